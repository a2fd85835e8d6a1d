#include "platform/foundation/DispatchQueue.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace foundation {

namespace {

thread_local DispatchQueue* tCurrentQueue = nullptr;

// The main queue: blocks are posted to the application object and so run on
// the thread of the Qt event loop.
class MainQueue final : public DispatchQueue {
public:
    MainQueue() : DispatchQueue(Kind::Main, QStringLiteral("com.apple.main-thread")) {}

    void async(Block block) override
    {
        QCoreApplication* app = QCoreApplication::instance();
        if (!app)
            return; // no event loop any more: nothing would ever run it
        QMetaObject::invokeMethod(
            app, [this, block = std::move(block)]() {
                CurrentScope scope(this);
                block();
            },
            Qt::QueuedConnection);
    }

    void sync(Block block) override
    {
        if (isMainThread()) {
            CurrentScope scope(this);
            block();
            return;
        }
        QCoreApplication* app = QCoreApplication::instance();
        if (!app)
            return;
        QMetaObject::invokeMethod(
            app, [this, &block]() {
                CurrentScope scope(this);
                block();
            },
            Qt::BlockingQueuedConnection);
    }
};

// A serial queue: one worker thread drains the blocks in order. A sync call
// parks the worker at its turn and runs the block on the caller's thread.
class SerialQueue final : public DispatchQueue {
public:
    explicit SerialQueue(const QString& label) : DispatchQueue(Kind::Serial, label) {}

    ~SerialQueue() override
    {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        cond_.notify_all();
        if (worker_.joinable()) {
            if (worker_.get_id() == std::this_thread::get_id()) {
                // The last reference went away inside one of our own blocks:
                // the worker leaves without touching the queue again.
                gone_->store(true);
                worker_.detach();
            } else
                worker_.join();
        }
    }

    void async(Block block) override
    {
        std::lock_guard lock(mutex_);
        startLocked();
        tasks_.push_back(Task{std::move(block), nullptr});
        cond_.notify_all();
    }

    void sync(Block block) override
    {
        // Shared with the worker, which may still be waking on it after we return.
        auto turn = std::make_shared<SyncTurn>();
        {
            std::lock_guard lock(mutex_);
            startLocked();
            tasks_.push_back(Task{nullptr, turn});
            cond_.notify_all();
        }
        {
            std::unique_lock lock(turn->mutex);
            turn->cond.wait(lock, [&] { return turn->started; });
        }
        {
            CurrentScope scope(this);
            block();
        }
        {
            std::lock_guard lock(turn->mutex);
            turn->finished = true;
        }
        turn->cond.notify_all();
    }

private:
    struct SyncTurn {
        std::mutex mutex;
        std::condition_variable cond;
        bool started = false;
        bool finished = false;
    };
    struct Task {
        Block block;
        std::shared_ptr<SyncTurn> turn;
    };

    void startLocked()
    {
        if (!worker_.joinable())
            worker_ = std::thread([this, gone = gone_] { run(gone); });
    }

    void run(const std::shared_ptr<std::atomic<bool>>& gone)
    {
        const QByteArray name = label().left(15).toUtf8();
        pthread_setname_np(pthread_self(), name.constData());
        for (;;) {
            {
                Task task;
                {
                    std::unique_lock lock(mutex_);
                    cond_.wait(lock, [&] { return stopping_ || !tasks_.empty(); });
                    if (tasks_.empty())
                        return; // stopping with nothing left
                    task = std::move(tasks_.front());
                    tasks_.pop_front();
                }
                if (task.turn) {
                    std::unique_lock lock(task.turn->mutex);
                    task.turn->started = true;
                    task.turn->cond.notify_all();
                    task.turn->cond.wait(lock, [&] { return task.turn->finished; });
                } else {
                    CurrentScope scope(this);
                    task.block();
                }
            } // the task (and what its block held) is released here
            if (gone->load())
                return;
        }
    }

    std::mutex mutex_;
    std::condition_variable cond_;
    std::deque<Task> tasks_;
    bool stopping_ = false;
    std::thread worker_;
    std::shared_ptr<std::atomic<bool>> gone_ = std::make_shared<std::atomic<bool>>(false);
};

// The global concurrent queue: a fixed pool with one thread per core.
class ConcurrentQueue final : public DispatchQueue {
public:
    ConcurrentQueue() : DispatchQueue(Kind::Concurrent, QStringLiteral("com.apple.root.default-qos"))
    {
        const unsigned n = std::max(1u, std::thread::hardware_concurrency());
        for (unsigned i = 0; i < n; ++i)
            workers_.emplace_back([this] { run(); });
    }

    ~ConcurrentQueue() override
    {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        cond_.notify_all();
        for (auto& t : workers_)
            t.join();
    }

    void async(Block block) override
    {
        {
            std::lock_guard lock(mutex_);
            tasks_.push_back(std::move(block));
        }
        cond_.notify_one();
    }

    void sync(Block block) override
    {
        CurrentScope scope(this);
        block();
    }

private:
    void run()
    {
        pthread_setname_np(pthread_self(), "global-queue");
        for (;;) {
            Block block;
            {
                std::unique_lock lock(mutex_);
                cond_.wait(lock, [&] { return stopping_ || !tasks_.empty(); });
                if (stopping_)
                    return;
                block = std::move(tasks_.front());
                tasks_.pop_front();
            }
            CurrentScope scope(this);
            block();
        }
    }

    std::mutex mutex_;
    std::condition_variable cond_;
    std::deque<Block> tasks_;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

// One thread keeps the delayed blocks and hands each to its queue when due.
class DelayTimer {
public:
    static DelayTimer& shared()
    {
        static DelayTimer* timer = new DelayTimer; // lives for the process
        return *timer;
    }

    void schedule(double seconds, std::shared_ptr<DispatchQueue> queue, Block block)
    {
        const auto due = std::chrono::steady_clock::now() +
                         std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                             std::chrono::duration<double>(std::max(0.0, seconds)));
        {
            std::lock_guard lock(mutex_);
            pending_.emplace(due, Entry{std::move(queue), std::move(block)});
        }
        cond_.notify_all();
    }

private:
    struct Entry {
        std::shared_ptr<DispatchQueue> queue;
        Block block;
    };

    DelayTimer()
    {
        std::thread([this] { run(); }).detach();
    }

    void run()
    {
        pthread_setname_np(pthread_self(), "dispatch-after");
        std::unique_lock lock(mutex_);
        for (;;) {
            if (pending_.empty()) {
                cond_.wait(lock);
                continue;
            }
            auto first = pending_.begin();
            if (std::chrono::steady_clock::now() < first->first) {
                cond_.wait_until(lock, first->first);
                continue;
            }
            Entry entry = std::move(first->second);
            pending_.erase(first);
            lock.unlock();
            entry.queue->async(std::move(entry.block));
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable cond_;
    std::multimap<std::chrono::steady_clock::time_point, Entry> pending_;
};

} // namespace

DispatchQueue::CurrentScope::CurrentScope(DispatchQueue* queue) : previous(tCurrentQueue)
{
    tCurrentQueue = queue;
}

DispatchQueue::CurrentScope::~CurrentScope()
{
    tCurrentQueue = previous;
}

std::shared_ptr<DispatchQueue> DispatchQueue::main()
{
    static std::shared_ptr<DispatchQueue> queue = std::make_shared<MainQueue>();
    return queue;
}

std::shared_ptr<DispatchQueue> DispatchQueue::global()
{
    // Never destroyed: blocks may still be running when static objects go away.
    static auto* queue = new std::shared_ptr<DispatchQueue>(std::make_shared<ConcurrentQueue>());
    return *queue;
}

std::shared_ptr<DispatchQueue> DispatchQueue::serial(const QString& label)
{
    return std::make_shared<SerialQueue>(label);
}

void DispatchQueue::after(double seconds, Block block)
{
    DelayTimer::shared().schedule(seconds, shared_from_this(), std::move(block));
}

bool DispatchQueue::isCurrent() const
{
    if (tCurrentQueue == this)
        return true;
    // Code running straight from the event loop is on the main queue too.
    return kind_ == Kind::Main && tCurrentQueue == nullptr && isMainThread();
}

DispatchQueue* DispatchQueue::current()
{
    if (!tCurrentQueue && isMainThread())
        return main().get();
    return tCurrentQueue;
}

void after(double seconds, const std::shared_ptr<DispatchQueue>& queue, Block block)
{
    if (queue)
        queue->after(seconds, std::move(block));
}

bool isMainThread()
{
    QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void runOnMain(Block block)
{
    if (isMainThread())
        block();
    else
        DispatchQueue::main()->async(std::move(block));
}

} // namespace foundation
