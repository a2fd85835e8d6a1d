#include "platform/gpu/Executor.h"

#include "platform/gpu/CommandBuffer.h"

#include "platform/foundation/DispatchQueue.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace gpu {

namespace {

// A FIFO drained by one thread.
class SerialWorker {
public:
    explicit SerialWorker(std::function<void(const CommandBufferPtr&)> run) : run_(std::move(run))
    {
        std::thread([this] { loop(); }).detach();
    }
    void push(const CommandBufferPtr& buffer)
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            queue_.push_back(buffer);
        }
        cv_.notify_one();
    }

private:
    void loop()
    {
        for (;;) {
            CommandBufferPtr next;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                cv_.wait(lock, [&] { return !queue_.empty(); });
                next = std::move(queue_.front());
                queue_.pop_front();
            }
            run_(next);
        }
    }
    std::function<void(const CommandBufferPtr&)> run_;
    std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<CommandBufferPtr> queue_;
};

} // namespace

// One parallelRows call: bands of rows taken by index. Helpers hold it by
// reference count, so one that starts after the last band is taken finds
// nothing to do and never touches the (by then returned) caller's function.
struct RowJob {
    const std::function<void(uint32_t, uint32_t)>* fn = nullptr;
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
        const auto busy = std::chrono::steady_clock::now() - start;
        std::lock_guard<std::mutex> lock(mutex);
        busyNanoseconds += uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(busy).count());
        finished += ran;
        if (finished == bands)
            done.notify_all();
    }
};

struct Executor::State {
    uint32_t workers = 1;
    std::unique_ptr<SerialWorker> completion;
    std::unique_ptr<SerialWorker> executor;
    // The last time each named work took, for the threads it gets next time.
    std::mutex costsMutex;
    std::unordered_map<uint64_t, uint64_t> costs;
};

namespace {

// A thread is woken for work only when it gets at least this much of it.
// Waking a pool thread and putting it back to sleep was measured at some
// 15-20 microseconds of processor time on an idle machine of virtual
// processors (and several times that on a busy one), so the hand-off stays
// within about a tenth of the work; a frame's light passes (copies, colour
// steps, conversions) run on one to four threads, the heavy ones on all.
constexpr uint64_t kWorkPerThreadNanoseconds = 200'000;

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
    state_->workers = std::max(1u, std::thread::hardware_concurrency());
    state_->completion = std::make_unique<SerialWorker>([](const CommandBufferPtr& b) { b->runCompletedHandlers(); });
    state_->executor = std::make_unique<SerialWorker>([s = state_](const CommandBufferPtr& b) {
        b->execute();
        s->completion->push(b);
    });
}

void Executor::submit(const CommandBufferPtr& buffer)
{
    state_->executor->push(buffer);
}

uint32_t Executor::workerCount() const
{
    return state_->workers;
}

void Executor::parallelRows(uint32_t rows, uint32_t minimumBand, const std::function<void(uint32_t, uint32_t)>& fn,
                            uint64_t bytesPerRow, uint64_t workKey)
{
    if (rows == 0)
        return;
    const uint32_t workers = state_->workers;
    // Four bands per core balance uneven rows; a band is never smaller than
    // about kMinimumBandBytes of output, so small work wakes fewer threads
    // and tiny work stays on the calling thread.
    constexpr uint64_t kMinimumBandBytes = 96 * 1024;
    uint32_t band = std::max<uint32_t>(1, minimumBand);
    if (bytesPerRow > 0)
        band = std::max<uint32_t>(band, uint32_t(std::min<uint64_t>(rows, (kMinimumBandBytes + bytesPerRow - 1) / bytesPerRow)));
    band = std::max<uint32_t>(band, (rows + workers * 4 - 1) / (workers * 4));
    if (workers == 1 || rows <= band) {
        fn(0, rows);
        return;
    }
    auto job = std::make_shared<RowJob>();
    job->fn = &fn;
    job->rows = rows;
    job->band = band;
    job->bands = (rows + band - 1) / band;
    // The helpers come from the global queue's pool, the process's one set of
    // workers, so GPU work and queued blocks share the cores instead of each
    // having a thread per core. The calling thread takes bands too, so the
    // job finishes even when every pool thread is busy elsewhere.
    uint32_t helpers = std::min(workers - 1, job->bands - 1);
    if (workKey != 0) {
        std::lock_guard<std::mutex> lock(state_->costsMutex);
        const auto known = state_->costs.find(workKey);
        if (known != state_->costs.end())
            helpers = std::min(helpers, threadsForWork(known->second, workers) - 1);
    }
    auto pool = foundation::DispatchQueue::global();
    for (uint32_t i = 0; i < helpers; ++i)
        pool->async([job] { job->runBands(); });
    job->runBands();
    std::unique_lock<std::mutex> lock(job->mutex);
    job->done.wait(lock, [&] { return job->finished == job->bands; });
    const uint64_t busy = job->busyNanoseconds;
    lock.unlock();
    if (workKey != 0) {
        std::lock_guard<std::mutex> costsLock(state_->costsMutex);
        if (state_->costs.size() >= kMaximumCosts && !state_->costs.count(workKey))
            state_->costs.clear();
        state_->costs[workKey] = busy;
    }
}

} // namespace gpu
