#include "platform/gpu/Executor.h"

#include "platform/gpu/CommandBuffer.h"

#include "platform/foundation/DispatchQueue.h"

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

    void runBands()
    {
        uint32_t ran = 0;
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
        std::lock_guard<std::mutex> lock(mutex);
        finished += ran;
        if (finished == bands)
            done.notify_all();
    }
};

struct Executor::State {
    uint32_t workers = 1;
    std::unique_ptr<SerialWorker> completion;
    std::unique_ptr<SerialWorker> executor;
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
                            uint64_t bytesPerRow)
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
    const uint32_t helpers = std::min(workers - 1, job->bands - 1);
    auto pool = foundation::DispatchQueue::global();
    for (uint32_t i = 0; i < helpers; ++i)
        pool->async([job] { job->runBands(); });
    job->runBands();
    std::unique_lock<std::mutex> lock(job->mutex);
    job->done.wait(lock, [&] { return job->finished == job->bands; });
}

} // namespace gpu
