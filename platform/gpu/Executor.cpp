#include "platform/gpu/Executor.h"

#include "platform/gpu/CommandBuffer.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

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

struct Executor::State {
    // The row pool: one job at a time, split into bands taken by index.
    std::mutex jobMutex;  // one parallelRows at a time
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable done;
    const std::function<void(uint32_t, uint32_t)>* job = nullptr;
    uint32_t rows = 0;
    uint32_t band = 1;
    uint32_t bands = 0;
    std::atomic<uint32_t> nextBand{0};
    uint32_t finishedBands = 0;
    uint32_t active = 0;
    uint64_t generation = 0;
    uint32_t workers = 1;

    std::unique_ptr<SerialWorker> completion;
    std::unique_ptr<SerialWorker> executor;

    // Runs bands of the current job until none is left. Called with `active`
    // counted, so the job cannot be replaced while this runs.
    void runBands()
    {
        uint32_t finished = 0;
        for (;;) {
            const uint32_t b = nextBand.fetch_add(1);
            if (b >= bands)
                break;
            const uint32_t begin = b * band;
            const uint32_t end = std::min(rows, begin + band);
            (*job)(begin, end);
            ++finished;
        }
        std::lock_guard<std::mutex> lock(mutex);
        finishedBands += finished;
        --active;
        if (finishedBands == bands && active == 0)
            done.notify_all();
    }

    void workerLoop()
    {
        uint64_t seen = 0;
        for (;;) {
            {
                std::unique_lock<std::mutex> lock(mutex);
                wake.wait(lock, [&] { return generation != seen; });
                seen = generation;
                if (!job)
                    continue;
                ++active;
            }
            runBands();
        }
    }
};

Executor& Executor::shared()
{
    // Made once and kept to the end of the process: its threads never stop,
    // so it is never destroyed.
    static Executor* executor = new Executor();
    return *executor;
}

Executor::Executor() : state_(new State())
{
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    state_->workers = cores;
    for (unsigned i = 1; i < cores; ++i)
        std::thread([s = state_] { s->workerLoop(); }).detach();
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

void Executor::parallelRows(uint32_t rows, uint32_t minimumBand, const std::function<void(uint32_t, uint32_t)>& fn)
{
    if (rows == 0)
        return;
    State& s = *state_;
    // Four bands per core balance uneven rows; tiny jobs stay on the calling thread.
    uint32_t band = std::max<uint32_t>(std::max<uint32_t>(1, minimumBand), (rows + s.workers * 4 - 1) / (s.workers * 4));
    if (s.workers == 1 || rows <= band) {
        fn(0, rows);
        return;
    }
    std::lock_guard<std::mutex> jobLock(s.jobMutex);
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.job = &fn;
        s.rows = rows;
        s.band = band;
        s.bands = (rows + band - 1) / band;
        s.nextBand.store(0);
        s.finishedBands = 0;
        s.active = 1;
        ++s.generation;
    }
    s.wake.notify_all();
    s.runBands();
    std::unique_lock<std::mutex> lock(s.mutex);
    s.done.wait(lock, [&] { return s.finishedBands == s.bands && s.active == 0; });
    s.job = nullptr;
}

} // namespace gpu
