#include "platform/gpu/Executor.h"

#include "platform/gpu/CommandBuffer.h"

#include "platform/foundation/DispatchQueue.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include <pthread.h>
#include <sched.h>

namespace gpu {

// One parallelRows call: bands of rows taken by index. Helpers hold it by
// reference count, so one that starts after the last band is taken finds
// nothing to do and never touches the (by then returned) caller's function.
struct RowJob {
    const std::function<void(uint32_t, uint32_t)>* fn = nullptr;
    // Every job's band time, for the cores the passes have been getting.
    std::atomic<uint64_t>* passNanoseconds = nullptr;
    uint32_t rows = 0;
    uint32_t band = 1;
    uint32_t bands = 0;
    std::atomic<uint32_t> next{0};
    std::mutex mutex;
    std::condition_variable done;
    uint32_t finished = 0;
    // The bands' time, one after another (under `mutex`).
    uint64_t busyNanoseconds = 0;

    void runBands()
    {
        uint32_t ran = 0;
        const auto start = std::chrono::steady_clock::now();
        for (;;) {
            const uint32_t b = next.fetch_add(1);
            if (b >= bands)
                break;
            const uint32_t begin = b * band;
            (*fn)(begin, std::min(rows, begin + band));
            ++ran;
        }
        if (ran == 0)
            return;
        const auto busy = uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                       std::chrono::steady_clock::now() - start)
                                       .count());
        passNanoseconds->fetch_add(busy, std::memory_order_relaxed);
        std::lock_guard<std::mutex> lock(mutex);
        busyNanoseconds += busy;
        finished += ran;
        if (finished == bands)
            done.notify_all();
    }
};

// The cores a pass can count on: the idle time of the cores this process may
// run on, plus the time the passes themselves took, over the last tenth of a
// second or so (from /proc/stat). Threads busy elsewhere, in this process or
// another, are not counted, so a pass does not wake helpers that would only
// wait for a core while the others wait for their bands.
class FreeCores {
public:
    explicit FreeCores(const cpu_set_t& allowed, uint32_t cores) : allowed_(allowed), cores_(cores), free_(cores) {}

    uint32_t now(std::atomic<uint64_t>& passNanoseconds)
    {
        const int64_t at = std::chrono::duration_cast<std::chrono::nanoseconds>(
                               std::chrono::steady_clock::now().time_since_epoch())
                               .count();
        if (at - lastSample_.load(std::memory_order_relaxed) >= kSampleNanoseconds && mutex_.try_lock()) {
            sample(at, passNanoseconds.load(std::memory_order_relaxed));
            mutex_.unlock();
        }
        return free_.load(std::memory_order_relaxed);
    }

private:
    static constexpr int64_t kSampleNanoseconds = 100'000'000;

    void sample(int64_t at, uint64_t passes)
    {
        uint64_t idle = 0, total = 0;
        if (!readTicks(idle, total)) {
            lastSample_.store(at, std::memory_order_relaxed);
            return;
        }
        if (sampled_ && total > total_ && at > lastSample_.load(std::memory_order_relaxed)) {
            const double idleCores = double(idle - idle_) / double(total - total_) * cores_;
            const double passCores = double(passes - passes_) / double(at - lastSample_.load(std::memory_order_relaxed));
            // At least two while there are two, so a machine busy with other
            // work still gets a second thread to compete for its share.
            const double cores = std::round(idleCores + passCores);
            free_.store(uint32_t(std::clamp(cores, double(std::min(2u, cores_)), double(cores_))),
                        std::memory_order_relaxed);
        }
        sampled_ = true;
        idle_ = idle;
        total_ = total;
        passes_ = passes;
        lastSample_.store(at, std::memory_order_relaxed);
    }

    // Idle and total ticks of the allowed cores.
    bool readTicks(uint64_t& idle, uint64_t& total)
    {
        FILE* file = std::fopen("/proc/stat", "re");
        if (!file)
            return false;
        char line[512];
        bool any = false;
        while (std::fgets(line, sizeof line, file)) {
            if (std::strncmp(line, "cpu", 3) != 0)
                break;
            unsigned cpu = 0;
            unsigned long long v[8] = {};
            if (std::sscanf(line, "cpu%u %llu %llu %llu %llu %llu %llu %llu %llu", &cpu, &v[0], &v[1], &v[2], &v[3],
                            &v[4], &v[5], &v[6], &v[7])
                    != 9
                || cpu >= CPU_SETSIZE || !CPU_ISSET(cpu, &allowed_))
                continue; // the summary line, or a core this process may not use
            for (unsigned long long t : v)
                total += t;
            idle += v[3] + v[4]; // idle and waiting for input
            any = true;
        }
        std::fclose(file);
        return any;
    }

    cpu_set_t allowed_;
    uint32_t cores_;
    std::atomic<uint32_t> free_;
    std::atomic<int64_t> lastSample_{0};
    std::mutex mutex_;
    bool sampled_ = false;
    uint64_t idle_ = 0, total_ = 0, passes_ = 0;
};

struct Executor::State {
    uint32_t workers = 1;
    std::unique_ptr<FreeCores> freeCores;
    std::atomic<uint64_t> passNanoseconds{0};
    // The last time each named work took, for the threads it gets next time.
    std::mutex costsMutex;
    std::unordered_map<uint64_t, uint64_t> costs;

    // Committed buffers run one at a time in commit order ("running" is
    // held by the thread running one), and their completed handlers run one
    // buffer at a time in the same order ("completing"). Two threads take
    // whichever of the two is free and has work, so the thread that ran a
    // frame's last buffer calls its handlers too, without waking another
    // thread on another core to do it, while a handler that blocks (or waits
    // for a later buffer) still leaves a thread to run the work behind it.
    std::mutex mutex;
    std::deque<CommandBufferPtr> committed;
    std::deque<CommandBufferPtr> ran;
    bool running = false;
    bool completing = false;
    // A thread of the two, asleep until it is woken.
    struct Sleeper {
        std::condition_variable wake;
        bool woken = false;
    };
    // Threads asleep, the last to sleep on top: it is the one woken, so a
    // frame's work after another's runs on the thread (and core) whose
    // caches hold the last frame's textures, where waking the other would
    // move every frame's output between cores. And how many of the threads
    // are woken but not yet up: a thread on its way takes the work there is
    // and wakes another for what is left, so a buffer committed just after
    // another wakes no second thread for it.
    std::vector<Sleeper*> asleep;
    uint32_t woken = 0;

    void work();
    // After a buffer's work: its handlers are called at once when their turn
    // has come and there are none or nothing else is committed, else queued.
    // Answers whether the caller now holds "completing" for it.
    bool finishRun(const CommandBufferPtr& buffer, std::unique_lock<std::mutex>& lock, bool callHandlersHere);
    // Calls the buffer's handlers and those queued behind it, then lets go of "completing".
    void complete(CommandBufferPtr buffer, std::unique_lock<std::mutex>& lock, bool drainQueued);
    // The thread to wake for work nobody is on (under the mutex), which
    // counts as woken from then on; null when there is none to wake, or no
    // such work. It is to be notified off the mutex.
    Sleeper* wantsHelp()
    {
        return (!running && !committed.empty()) || (!completing && !ran.empty()) ? wakeOne() : nullptr;
    }
    Sleeper* wakeOne()
    {
        if (asleep.empty() || woken > 0)
            return nullptr;
        Sleeper* sleeper = asleep.back();
        asleep.pop_back();
        sleeper->woken = true;
        ++woken;
        return sleeper;
    }
    static void notify(Sleeper* sleeper)
    {
        if (sleeper)
            sleeper->wake.notify_one();
    }
};

namespace {

// A thread is woken for work only when it gets at least this much of it.
// Waking a pool thread and putting it back to sleep was measured at some
// 15-20 microseconds of processor time on an idle machine of virtual
// processors (and several times that on a busy one). And most passes go at
// the speed of memory rather than of arithmetic: past a few threads each
// one more mostly waits on the others' reads. On 15 processors, a 1080p
// frame through a chain of four image nodes took 1.7 times the processor
// time with half this share as it takes with this one, for a frame a third
// sooner. At this share a frame's light passes (copies, colour steps,
// conversions) run on one or two threads, the heavy ones on a few.
constexpr uint64_t kWorkPerThreadNanoseconds = 400'000;

// Named work seen at most this often is forgotten, so the table stays small.
constexpr size_t kMaximumCosts = 4096;

} // namespace

namespace {

uint64_t mixParts(const uint64_t* parts, size_t n)
{
    uint64_t h = 0x9E3779B97F4A7C15ull;
    for (size_t i = 0; i < n; ++i) {
        h ^= parts[i] + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
        h *= 0xBF58476D1CE4E5B9ull;
        h ^= h >> 31;
    }
    return h == 0 ? 1 : h;
}

} // namespace

uint64_t workKey(std::initializer_list<uint64_t> parts)
{
    return mixParts(parts.begin(), parts.size());
}

uint64_t workKey(const std::vector<uint64_t>& parts)
{
    return mixParts(parts.data(), parts.size());
}

uint32_t Executor::threadsForWork(uint64_t busyNanoseconds, uint32_t workers)
{
    const uint64_t threads = busyNanoseconds / kWorkPerThreadNanoseconds;
    return uint32_t(std::clamp<uint64_t>(threads, 1, std::max(1u, workers)));
}

Executor& Executor::shared()
{
    // Made once and kept to the end of the process: its threads never stop,
    // so it is never destroyed.
    static Executor* executor = new Executor();
    return *executor;
}

Executor::Executor() : state_(new State())
{
    // The cores this process may run on, which a taskset or a container may
    // make fewer than the machine's.
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0) {
        state_->workers = uint32_t(CPU_COUNT(&allowed));
    } else {
        state_->workers = std::max(1u, std::thread::hardware_concurrency());
        for (uint32_t i = 0; i < state_->workers && i < CPU_SETSIZE; ++i)
            CPU_SET(i, &allowed);
    }
    state_->freeCores = std::make_unique<FreeCores>(allowed, state_->workers);
    for (const char* name : {"gpu-executor", "gpu-completion"})
        std::thread([s = state_, name] {
            pthread_setname_np(pthread_self(), name);
            s->work();
        }).detach();
}

void Executor::submit(const CommandBufferPtr& buffer)
{
    State::Sleeper* wake = nullptr;
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        state_->committed.push_back(buffer);
        if (!state_->running)
            wake = state_->wakeOne();
    }
    State::notify(wake);
}

bool Executor::runWaitedBuffer(const CommandBufferPtr& buffer, bool inCompletedHandlers)
{
    State& s = *state_;
    std::unique_lock<std::mutex> lock(s.mutex);
    if (s.running || s.committed.empty() || s.committed.front() != buffer)
        return false;
    s.committed.pop_front();
    s.running = true;
    lock.unlock();
    buffer->execute();
    lock.lock();
    // A handler waiting here holds "completing" itself: the buffer's own
    // handlers come after it, so they are queued for its round.
    if (s.finishRun(buffer, lock, !inCompletedHandlers))
        s.complete(buffer, lock, false);
    State::Sleeper* help = s.wantsHelp();
    lock.unlock();
    State::notify(help);
    return true;
}

bool Executor::State::finishRun(const CommandBufferPtr& buffer, std::unique_lock<std::mutex>&, bool callHandlersHere)
{
    running = false;
    if (callHandlersHere && !completing && ran.empty()
        && (committed.empty() || !buffer->hasCompletedHandlers())) {
        completing = true;
        return true;
    }
    ran.push_back(buffer);
    return false;
}

void Executor::State::complete(CommandBufferPtr buffer, std::unique_lock<std::mutex>& lock, bool drainQueued)
{
    for (;;) {
        // Work committed meanwhile is not held up behind the handlers (a
        // buffer without any is done at once: no thread is woken for that).
        Sleeper* help = buffer->hasCompletedHandlers() ? wantsHelp() : nullptr;
        lock.unlock();
        notify(help);
        buffer->runCompletedHandlers();
        buffer.reset();  // what the handlers held goes with them, off the lock
        lock.lock();
        if (!drainQueued || ran.empty())
            break;
        buffer = std::move(ran.front());
        ran.pop_front();
    }
    completing = false;
}

void Executor::State::work()
{
    Sleeper self;
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        if (!running && !committed.empty()) {
            CommandBufferPtr buffer = std::move(committed.front());
            committed.pop_front();
            running = true;
            Sleeper* help = !completing && !ran.empty() ? wakeOne() : nullptr;
            lock.unlock();
            notify(help);
            buffer->execute();
            lock.lock();
            if (finishRun(buffer, lock, true))
                complete(std::move(buffer), lock, true);
        } else if (!completing && !ran.empty()) {
            CommandBufferPtr buffer = std::move(ran.front());
            ran.pop_front();
            completing = true;
            complete(std::move(buffer), lock, true);
        } else {
            self.woken = false;
            asleep.push_back(&self);
            self.wake.wait(lock, [&] { return self.woken; });
            --woken;
        }
    }
}

uint32_t Executor::workerCount() const
{
    return state_->workers;
}

uint32_t Executor::freeWorkerCount()
{
    return state_->freeCores->now(state_->passNanoseconds);
}

void Executor::parallelRows(uint32_t rows, uint32_t minimumBand, const std::function<void(uint32_t, uint32_t)>& fn,
                            uint64_t bytesPerRow, uint64_t workKey)
{
    if (rows == 0)
        return;
    // The threads this pass gets: no more than the cores free now, and for
    // named work no more than its last time calls for.
    uint32_t threads = std::min(state_->workers, freeWorkerCount());
    if (workKey != 0) {
        std::lock_guard<std::mutex> lock(state_->costsMutex);
        const auto known = state_->costs.find(workKey);
        if (known != state_->costs.end())
            threads = std::min(threads, threadsForWork(known->second, state_->workers));
    }
    // Small bands, eight a thread, taken one at a time from the job's shared
    // count: a thread that is slow to start or is put off its core holds up
    // at most one small band while the others take the rest. A band is never
    // smaller than about kMinimumBandBytes of output, so tiny work stays on
    // the calling thread.
    constexpr uint64_t kMinimumBandBytes = 32 * 1024;
    constexpr uint32_t kBandsPerThread = 8;
    uint32_t band = std::max<uint32_t>(1, minimumBand);
    if (bytesPerRow > 0)
        band = std::max<uint32_t>(band, uint32_t(std::min<uint64_t>(rows, (kMinimumBandBytes + bytesPerRow - 1) / bytesPerRow)));
    band = std::max<uint32_t>(band, (rows + threads * kBandsPerThread - 1) / (threads * kBandsPerThread));
    if (threads == 1 || rows <= band) {
        // Timed all the same: the first run of named work tells the next how
        // many threads it pays for.
        const auto start = std::chrono::steady_clock::now();
        fn(0, rows);
        const uint64_t busy = uint64_t(
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count());
        state_->passNanoseconds.fetch_add(busy, std::memory_order_relaxed);
        rememberCost(workKey, busy);
        return;
    }
    auto job = std::make_shared<RowJob>();
    job->fn = &fn;
    job->passNanoseconds = &state_->passNanoseconds;
    job->rows = rows;
    job->band = band;
    job->bands = (rows + band - 1) / band;
    // The helpers come from the global queue's pool, the process's one set of
    // workers, so GPU work and queued blocks share the cores instead of each
    // having a thread per core. The calling thread takes bands too, so the
    // job finishes even when every pool thread is busy elsewhere; a helper
    // that starts after the last band is taken finds nothing and returns.
    const uint32_t helpers = std::min(threads - 1, job->bands - 1);
    auto pool = foundation::DispatchQueue::global();
    for (uint32_t i = 0; i < helpers; ++i)
        pool->async([job] { job->runBands(); });
    job->runBands();
    std::unique_lock<std::mutex> lock(job->mutex);
    job->done.wait(lock, [&] { return job->finished == job->bands; });
    const uint64_t busy = job->busyNanoseconds;
    lock.unlock();
    rememberCost(workKey, busy);
}

void Executor::rememberCost(uint64_t workKey, uint64_t busyNanoseconds)
{
    if (workKey == 0)
        return;
    std::lock_guard<std::mutex> lock(state_->costsMutex);
    if (state_->costs.size() >= kMaximumCosts && !state_->costs.count(workKey))
        state_->costs.clear();
    state_->costs[workKey] = busyNanoseconds;
}

} // namespace gpu
