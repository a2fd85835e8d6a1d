#include "platform/foundation/DispatchQueue.h"

#include "platform/foundation/Log.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QRunnable>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include <semaphore.h>

namespace foundation {

namespace {

thread_local DispatchQueue* tCurrentQueue = nullptr;

// Each way the main queue can fail is logged the first time only.
void logOnce(std::atomic<bool>& logged, const char* message)
{
    if (!logged.exchange(true))
        log("dispatch", QString::fromLatin1(message), LogLevel::Error);
}
std::atomic<bool> gLoggedNoApplication{false};
std::atomic<bool> gLoggedLoopEnded{false};

// The main queue's blocks wait in a list of its own, guarded by its own
// mutex; the Qt event posted for each block carries nothing. So the hand-off
// from the posting thread is one the thread checker sees (Qt's own locks it
// does not).
struct MainLoopState {
    std::mutex mutex;
    std::condition_variable cond;
    // Lives on the main thread as a child of the application object; none
    // while there is no application object.
    QObject* receiver = nullptr;
    std::deque<Block> blocks;
    // The application whose event loop has ended; reset by every new one.
    QCoreApplication* endedApplication = nullptr;
};

MainLoopState& mainLoop()
{
    static auto* state = new MainLoopState; // lives for the process
    return *state;
}

QEvent::Type runBlockEvent()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

// The event posted for a block, made inside Qt as a copy of a prototype that
// is never posted, like the events Qt posts itself. One allocated by our code
// on the posting thread would be read on the main thread by any application
// event filter, after a hand-off through Qt's queue whose lock the thread
// checker cannot see.
QEvent* newRunBlockEvent()
{
    static const QEvent prototype(runBlockEvent());
    return prototype.clone();
}

bool loopEndedLocked()
{
    return mainLoop().endedApplication && mainLoop().endedApplication == QCoreApplication::instance();
}

// Runs the main queue's blocks, one for each event, in the order posted.
class MainQueueReceiver final : public QObject {
public:
    explicit MainQueueReceiver(QObject* application) : QObject(application) {}

    ~MainQueueReceiver() override
    {
        std::deque<Block> unrun;
        {
            std::lock_guard lock(mainLoop().mutex);
            if (mainLoop().receiver == this)
                mainLoop().receiver = nullptr;
            unrun.swap(mainLoop().blocks);
        }
        // Destroyed outside the lock: a waiting sync caller is let go by it.
    }

    bool event(QEvent* e) override
    {
        if (e->type() != runBlockEvent())
            return QObject::event(e);
        std::unique_lock lock(mainLoop().mutex);
        if (mainLoop().blocks.empty())
            return true;
        Block block = std::move(mainLoop().blocks.front());
        mainLoop().blocks.pop_front();
        lock.unlock();
        block();
        return true;
    }
};

// Called for every application object as it is made: the main queue gets its
// receiver on the main thread and learns when the event loop ends, so that
// waiting callers are let go.
void watchEventLoop()
{
    QCoreApplication* app = QCoreApplication::instance();
    auto* receiver = new MainQueueReceiver(app);
    {
        std::lock_guard lock(mainLoop().mutex);
        mainLoop().receiver = receiver;
        mainLoop().endedApplication = nullptr;
    }
    QObject::connect(
        app, &QCoreApplication::aboutToQuit, app,
        [app] {
            std::lock_guard lock(mainLoop().mutex);
            mainLoop().endedApplication = app;
            mainLoop().cond.notify_all();
        },
        Qt::DirectConnection);
}
Q_COREAPP_STARTUP_FUNCTION(watchEventLoop)

// The main queue: blocks run on the thread of the Qt event loop.
class MainQueue final : public DispatchQueue {
public:
    MainQueue() : DispatchQueue(Kind::Main, QStringLiteral("com.apple.main-thread")) {}

    bool async(Block block) override
    {
        if (!post([this, block = std::move(block)]() {
                CurrentScope scope(this);
                block();
            })) {
            logOnce(gLoggedNoApplication, "the main queue has no application object: blocks are dropped");
            return false;
        }
        return true;
    }

    bool sync(Block block) override
    {
        if (isMainThread()) {
            CurrentScope scope(this);
            block();
            return true;
        }
        // The caller waits until the main thread has run the block, or the
        // event loop has ended first, or the block was thrown away unrun (the
        // application object went); a block not started by then never runs.
        MainLoopState& loop = mainLoop();
        auto call = std::make_shared<SyncCall>();
        {
            std::lock_guard lock(loop.mutex);
            if (loopEndedLocked()) {
                call->state = SyncCall::Dropped;
            }
        }
        if (call->state == SyncCall::Dropped) {
            logOnce(gLoggedLoopEnded, "the main event loop has ended: a sync block is dropped");
            return false;
        }
        const bool posted = post([this, ticket = std::make_shared<Ticket>(call), &block]() {
            {
                std::lock_guard lock(mainLoop().mutex);
                if (ticket->call->state != SyncCall::Waiting)
                    return;
                ticket->call->state = SyncCall::Running;
            }
            {
                CurrentScope scope(this);
                block();
            }
            std::lock_guard lock(mainLoop().mutex);
            ticket->call->state = SyncCall::Done;
            mainLoop().cond.notify_all();
        });
        if (!posted) {
            logOnce(gLoggedNoApplication, "the main queue has no application object: blocks are dropped");
            return false;
        }
        std::unique_lock lock(loop.mutex);
        loop.cond.wait(lock, [&] {
            return call->state == SyncCall::Done || call->state == SyncCall::Dropped ||
                   (call->state == SyncCall::Waiting && loopEndedLocked());
        });
        if (call->state == SyncCall::Done)
            return true;
        call->state = SyncCall::Dropped;
        lock.unlock();
        logOnce(gLoggedLoopEnded, "the main event loop has ended: a sync block is dropped");
        return false;
    }

private:
    // Queues the block and posts its event; false without an application object.
    static bool post(Block block)
    {
        std::lock_guard lock(mainLoop().mutex);
        if (!mainLoop().receiver)
            return false;
        mainLoop().blocks.push_back(std::move(block));
        QCoreApplication::postEvent(mainLoop().receiver, newRunBlockEvent());
        return true;
    }

    struct SyncCall {
        enum State { Waiting, Running, Done, Dropped };
        State state = Waiting; // guarded by the main loop state's mutex
    };
    // Held only by the posted block: when the block goes away unrun, its
    // caller stops waiting.
    struct Ticket {
        explicit Ticket(std::shared_ptr<SyncCall> c) : call(std::move(c)) {}
        ~Ticket()
        {
            std::lock_guard lock(mainLoop().mutex);
            if (call->state != SyncCall::Waiting)
                return;
            call->state = SyncCall::Dropped;
            mainLoop().cond.notify_all();
        }
        std::shared_ptr<SyncCall> call;
    };
};

// A serial queue: one worker thread drains the blocks in order. A sync call
// parks the worker at its turn and runs the block on the caller's thread; on
// an idle queue it runs the block at once, the worker kept off meanwhile.
// The worker keeps what it needs in a block of its own, so that it can finish
// the queued blocks after the queue object is gone.
class SerialQueue final : public DispatchQueue {
public:
    explicit SerialQueue(const QString& label) : DispatchQueue(Kind::Serial, label), state_(std::make_shared<State>())
    {
        state_->queue = this;
    }

    ~SerialQueue() override
    {
        std::thread worker;
        {
            std::lock_guard lock(state_->mutex);
            state_->stopping = true;
            state_->queue = nullptr;
            worker = std::move(state_->worker);
        }
        state_->cond.notify_all();
        if (worker.joinable()) {
            if (worker.get_id() == std::this_thread::get_id())
                worker.detach(); // the last reference went away inside one of our own blocks
            else
                worker.join();
        }
    }

    bool async(Block block) override
    {
        std::lock_guard lock(state_->mutex);
        startLocked();
        state_->tasks.push_back(Task{std::move(block), nullptr});
        state_->cond.notify_all();
        return true;
    }

    bool sync(Block block) override
    {
        // Shared with the worker, which may still be waking on it after we return.
        std::shared_ptr<SyncTurn> turn;
        {
            std::lock_guard lock(state_->mutex);
            if (state_->tasks.empty() && !state_->held) {
                // Nothing queued or running: the caller holds the queue at
                // once, without the two thread switches of a turn through the
                // worker (a render's request syncs on a queue for each clip).
                state_->held = true;
            } else {
                turn = std::make_shared<SyncTurn>();
                startLocked();
                state_->tasks.push_back(Task{nullptr, turn});
                state_->cond.notify_all();
            }
        }
        if (!turn) {
            {
                CurrentScope scope(this);
                block();
            }
            {
                std::lock_guard lock(state_->mutex);
                state_->held = false;
            }
            state_->cond.notify_all(); // for the blocks queued meanwhile
            return true;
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
            turn->cond.notify_all();
        }
        return true;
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
    // Owned jointly by the queue and its worker thread.
    struct State {
        std::mutex mutex;
        std::condition_variable cond;
        std::deque<Task> tasks;
        bool stopping = false;
        // A block runs: the worker's, a sync call's (parked at its turn or
        // run at once on an idle queue).
        bool held = false;
        DispatchQueue* queue = nullptr; // cleared when the queue object goes away
        std::thread worker;
    };

    void startLocked()
    {
        if (!state_->worker.joinable())
            state_->worker = std::thread([state = state_, name = label().left(15).toUtf8()] { run(state, name); });
    }

    static void run(const std::shared_ptr<State>& state, const QByteArray& name)
    {
        pthread_setname_np(pthread_self(), name.constData());
        for (;;) {
            Task task;
            DispatchQueue* queue = nullptr;
            {
                std::unique_lock lock(state->mutex);
                state->cond.wait(lock,
                                 [&] { return !state->held && (state->stopping || !state->tasks.empty()); });
                if (state->tasks.empty())
                    return; // stopping with nothing left
                task = std::move(state->tasks.front());
                state->tasks.pop_front();
                queue = state->queue;
                state->held = true;
            }
            if (task.turn) {
                std::unique_lock lock(task.turn->mutex);
                task.turn->started = true;
                task.turn->cond.notify_all();
                task.turn->cond.wait(lock, [&] { return task.turn->finished; });
            } else {
                CurrentScope scope(queue);
                Block block = std::move(task.block);
                block(); // may drop the last reference to the queue
            }
            std::lock_guard lock(state->mutex);
            state->held = false;
        }
    }

    std::shared_ptr<State> state_;
};

// The global concurrent queue: a fixed pool with one thread per core.
class ConcurrentQueue final : public DispatchQueue {
public:
    ConcurrentQueue() : DispatchQueue(Kind::Concurrent, QStringLiteral("com.apple.root.default-qos"))
    {
        sem_init(&wakeups_, 0, 0);
        const unsigned n = std::max(1u, std::thread::hardware_concurrency());
        for (unsigned i = 0; i < n; ++i)
            workers_.emplace_back([this] { run(); });
    }

    ~ConcurrentQueue() override
    {
        size_t parked = 0;
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            parked = workers_.size();
            wakes_ += parked;
        }
        for (size_t i = 0; i < parked; ++i)
            sem_post(&wakeups_);
        for (auto& t : workers_)
            t.join();
        sem_destroy(&wakeups_);
    }

    bool async(Block block) override
    {
        bool wake = false;
        {
            std::lock_guard lock(mutex_);
            tasks_.push_back(std::move(block));
            // A worker is woken only while more sleep than have been woken
            // already: a woken worker takes the blocks queued after its own
            // before it sleeps again, and each wake is a system call (the
            // timeline asks for the pictures of each strip it shows).
            wake = idle_ > wakes_;
            if (wake)
                ++wakes_;
        }
        // A semaphore rather than a condition variable: signalling one can
        // wait for the last worker it woke to get a processor, which on a
        // machine whose cores are all busy holds the caller (a render handing
        // on its frame) for a scheduler's time slice. The C library's, not
        // std::counting_semaphore: the standard library's of g++ 12 can
        // leave a waiter asleep while a unit is free (its release wakes
        // nobody when the count was above zero, though a waiter that lost
        // the unit to another has gone to sleep on that count), and every
        // later block would then wait for a worker that never wakes.
        if (wake)
            sem_post(&wakeups_);
        return true;
    }

    bool sync(Block block) override
    {
        CurrentScope scope(this);
        block();
        return true;
    }

    bool waitUntilIdle(std::chrono::milliseconds limit)
    {
        std::unique_lock lock(mutex_);
        ++idleWaiters_;
        const bool idle = idleCond_.wait_for(lock, limit, [this] { return running_ == 0 && tasks_.empty(); });
        --idleWaiters_;
        return idle;
    }

private:
    void run()
    {
        pthread_setname_np(pthread_self(), "global-queue");
        bool ranOne = false;
        for (;;) {
            Block block;
            {
                std::unique_lock lock(mutex_);
                // The block run last is counted out under the lock taken for
                // the next one anyway.
                if (ranOne) {
                    --running_;
                    if (idleWaiters_ > 0 && running_ == 0 && tasks_.empty())
                        idleCond_.notify_all();
                }
                while (!stopping_ && tasks_.empty()) {
                    ++idle_;
                    lock.unlock();
                    while (sem_wait(&wakeups_) != 0) {
                        // Interrupted by a signal: wait again.
                    }
                    lock.lock();
                    --idle_;
                    --wakes_;
                }
                if (stopping_)
                    return;
                block = std::move(tasks_.front());
                tasks_.pop_front();
                ++running_;
                ranOne = true;
            }
            CurrentScope scope(this);
            block();
        }
    }

    std::mutex mutex_;
    sem_t wakeups_;
    std::deque<Block> tasks_;
    // Workers asleep or on their way to sleep, and the wakes given them and
    // not yet taken (under `mutex_`).
    size_t idle_ = 0;
    size_t wakes_ = 0;
    // Blocks taken and not yet done, and the callers of waitUntilIdle (under `mutex_`).
    size_t running_ = 0;
    size_t idleWaiters_ = 0;
    std::condition_variable idleCond_;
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
        bool earliest = false;
        {
            std::lock_guard lock(mutex_);
            // The new entry is placed before it is compared with the first:
            // the two sides of one comparison are evaluated in no set order,
            // and the first of a list that was empty is its end, which no
            // entry equals. The thread then slept on without a deadline.
            const auto placed = pending_.emplace(due, Entry{std::move(queue), std::move(block)});
            earliest = placed == pending_.begin();
        }
        // The thread sleeps until the earliest block is due and looks at the
        // list again under the lock before it sleeps: only a new earliest
        // block needs it woken. A view made for each clip in sight schedules
        // one, and each wake is a system call.
        if (earliest)
            cond_.notify_one();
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
    // Never destroyed, as the global queue: a worker's late completion may
    // still hand a block to the main queue while static objects go away at
    // exit (the block is dropped then, as without an application object).
    static auto* queue = new std::shared_ptr<DispatchQueue>(std::make_shared<MainQueue>());
    return *queue;
}

namespace {
// Set once the global queue is made: a process that never used it has
// nothing to wait for, and no pool of threads is started to find that out.
std::atomic<bool> globalQueueMade{false};
} // namespace

std::shared_ptr<DispatchQueue> DispatchQueue::global()
{
    // Never destroyed: blocks may still be running when static objects go away.
    static auto* queue = [] {
        auto* made = new std::shared_ptr<DispatchQueue>(std::make_shared<ConcurrentQueue>());
        globalQueueMade.store(true, std::memory_order_release);
        return made;
    }();
    return *queue;
}

bool waitForGlobalQueue(std::chrono::milliseconds limit)
{
    if (!globalQueueMade.load(std::memory_order_acquire))
        return true;
    return static_cast<ConcurrentQueue&>(*DispatchQueue::global()).waitUntilIdle(limit);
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

namespace {

// The callable a queued call carries: the block, behind a pointer that is
// stored with release as the call is made (its last write) and taken with
// acquire before the block runs, so that the thread checker orders the
// posting thread's writes before the receiving thread's reads. The block
// runs and goes on the receiving thread; Qt may destroy the callable on
// either thread, after the run or without one, and finds the pointer taken
// or takes it itself.
class HandedBlock {
public:
    explicit HandedBlock(Block block) { m_block.store(new Block(std::move(block)), std::memory_order_release); }
    HandedBlock(HandedBlock&& other) noexcept
    {
        m_block.store(other.m_block.exchange(nullptr, std::memory_order_acq_rel), std::memory_order_release);
    }
    HandedBlock(const HandedBlock&) = delete;
    HandedBlock& operator=(const HandedBlock&) = delete;
    HandedBlock& operator=(HandedBlock&&) = delete;
    ~HandedBlock() { delete take(); }

    void operator()()
    {
        const std::unique_ptr<Block> block(take());
        if (block)
            (*block)();
    }

private:
    Block* take()
    {
        // The acquiring load first: the checker orders the exchange after
        // the pointer's first, plain, write only once it has acquired.
        (void)m_block.load(std::memory_order_acquire);
        return m_block.exchange(nullptr, std::memory_order_acq_rel);
    }

    std::atomic<Block*> m_block{nullptr};
};

// A pool task with its block handed over as above; the pool runs and then
// deletes it on one of its threads.
class HandedRunnable final : public QRunnable {
public:
    explicit HandedRunnable(Block block) : m_block(std::move(block)) {}
    void run() override { m_block(); }

private:
    HandedBlock m_block;
};

} // namespace

void startOnThreadPool(Block block)
{
    QThreadPool::globalInstance()->start(new HandedRunnable(std::move(block)));
}

void postTo(QObject* context, Block block)
{
    QMetaObject::invokeMethod(context, HandedBlock(std::move(block)), Qt::QueuedConnection);
}

bool postToAndWait(QObject* context, Block block)
{
    if (context->thread() == QThread::currentThread()) {
        block();
        return true;
    }
    // Signalled as the posted block goes away, whether it ran or not.
    struct Waiter {
        std::mutex mutex;
        std::condition_variable cond;
        bool finished = false;
        bool ran = false;
    };
    struct Finish {
        std::shared_ptr<Waiter> waiter;
        ~Finish()
        {
            std::lock_guard lock(waiter->mutex);
            waiter->finished = true;
            waiter->cond.notify_all();
        }
    };
    auto waiter = std::make_shared<Waiter>();
    auto finish = std::shared_ptr<Finish>(new Finish{waiter});
    postTo(context, [&block, finish = std::move(finish)] {
        block();
        std::lock_guard lock(finish->waiter->mutex);
        finish->waiter->ran = true;
    });
    std::unique_lock lock(waiter->mutex);
    waiter->cond.wait(lock, [&] { return waiter->finished; });
    return waiter->ran;
}

void runOnMain(Block block)
{
    if (isMainThread())
        block();
    else
        DispatchQueue::main()->async(std::move(block));
}

namespace {

// One apply call: indexes taken one at a time by count. Helpers hold it by
// reference, so one that starts after the last index is taken finds nothing
// to do and never touches the (by then returned) caller's block.
struct ApplyJob {
    const std::function<void(size_t)>* block = nullptr;
    size_t count = 0;
    std::atomic<size_t> next{0};
    std::mutex mutex;
    std::condition_variable done;
    size_t finished = 0;

    void run()
    {
        size_t ran = 0;
        for (size_t i = next.fetch_add(1); i < count; i = next.fetch_add(1)) {
            (*block)(i);
            ++ran;
        }
        if (ran == 0)
            return;
        std::lock_guard lock(mutex);
        finished += ran;
        if (finished == count)
            done.notify_all();
    }
};

} // namespace

void apply(size_t count, const std::function<void(size_t)>& block, size_t mostHelpers)
{
    if (count == 0)
        return;
    // As many helpers as the pool has threads, even where the process may
    // run on fewer processors: fewer would each time be taken by other
    // threads of the pool, and what a helper made lives in its thread's own
    // heap, where what the last helper freed is not reused (opening a large
    // project over and over under a taskset of two took twice the memory).
    const size_t helpers =
        std::min({count - 1, size_t(std::max(1u, std::thread::hardware_concurrency()) - 1), mostHelpers});
    if (helpers == 0) {
        for (size_t i = 0; i < count; ++i)
            block(i);
        return;
    }
    auto job = std::make_shared<ApplyJob>();
    job->block = &block;
    job->count = count;
    const auto pool = DispatchQueue::global();
    for (size_t i = 0; i < helpers; ++i)
        pool->async([job] { job->run(); });
    job->run();
    std::unique_lock lock(job->mutex);
    job->done.wait(lock, [&] { return job->finished == job->count; });
}

} // namespace foundation
