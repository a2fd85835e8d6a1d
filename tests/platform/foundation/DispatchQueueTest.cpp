#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/DispatchSemaphore.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QObject>
#include <QThread>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

using namespace foundation;

TEST(DispatchQueue, SerialQueueRunsBlocksInOrderOnOneThread)
{
    auto queue = DispatchQueue::serial(QStringLiteral("ordering"));
    std::vector<int> order;
    std::set<std::thread::id> threads;
    DispatchSemaphore done;
    for (int i = 0; i < 200; ++i) {
        queue->async([&, i] {
            order.push_back(i); // no lock: a serial queue never runs two blocks at once
            threads.insert(std::this_thread::get_id());
            if (i == 199)
                done.signal();
        });
    }
    ASSERT_TRUE(done.wait(5));
    ASSERT_EQ(order.size(), 200u);
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(order[i], i);
    EXPECT_EQ(threads.size(), 1u);
    EXPECT_EQ(threads.count(std::this_thread::get_id()), 0u);
}

TEST(DispatchQueue, SyncRunsOnCallingThreadAfterPendingBlocks)
{
    auto queue = DispatchQueue::serial(QStringLiteral("sync"));
    std::atomic<int> finished{0};
    for (int i = 0; i < 10; ++i)
        queue->async([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            ++finished;
        });
    std::thread::id ranOn;
    bool wasCurrent = false;
    int seen = -1;
    queue->sync([&] {
        ranOn = std::this_thread::get_id();
        wasCurrent = queue->isCurrent();
        seen = finished.load();
    });
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_TRUE(wasCurrent);
    EXPECT_EQ(seen, 10);
    EXPECT_FALSE(queue->isCurrent());

    // Blocks queued after the sync call still run, after it.
    std::atomic<bool> later{false};
    queue->async([&] { later = true; });
    queue->sync([] {});
    EXPECT_TRUE(later);
}

// Syncs from two threads on a queue that is now idle, now draining blocks
// queued from a third: never two blocks at once, each thread's blocks in
// its order, and a block queued from inside a sync runs after that sync.
TEST(DispatchQueue, SyncsAndQueuedBlocksTakeTurnsWhetherTheQueueIsIdleOrBusy)
{
    auto queue = DispatchQueue::serial(QStringLiteral("turns"));
    std::atomic<int> running{0};
    std::atomic<bool> overlapped{false};
    std::vector<int> seen[3]; // each thread's numbers, as the blocks ran
    auto enter = [&](int who, int n) {
        if (running.fetch_add(1) != 0)
            overlapped = true;
        seen[who].push_back(n); // no lock: the queue runs one block at a time
        if (n % 7 == 0)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        running.fetch_sub(1);
    };
    std::atomic<int> innerAfter{0};
    std::atomic<bool> syncDone{false};
    std::thread poster([&] {
        for (int n = 0; n < 300; ++n) {
            queue->async([&, n] { enter(0, n); });
            if (n % 50 == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(2)); // let the queue go idle
        }
    });
    std::thread syncer([&] {
        for (int n = 0; n < 300; ++n)
            queue->sync([&, n] { enter(1, n); });
    });
    for (int n = 0; n < 300; ++n) {
        bool inner = false;
        queue->sync([&, n] {
            syncDone = false;
            enter(2, n);
            if (n % 30 == 0) {
                queue->async([&] {
                    if (syncDone)
                        ++innerAfter;
                });
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            inner = queue->isCurrent();
            syncDone = true;
        });
        EXPECT_TRUE(inner) << n;
    }
    poster.join();
    syncer.join();
    queue->sync([] {});
    EXPECT_FALSE(overlapped.load());
    for (const auto& numbers : seen) {
        ASSERT_EQ(numbers.size(), 300u);
        for (int n = 0; n < 300; ++n)
            EXPECT_EQ(numbers[n], n);
    }
    EXPECT_EQ(innerAfter.load(), 10);
}

TEST(DispatchQueue, IsCurrentTellsQueuesApart)
{
    auto a = DispatchQueue::serial(QStringLiteral("a"));
    auto b = DispatchQueue::serial(QStringLiteral("b"));
    bool aOnA = false, bOnA = true, mainOnA = true;
    a->sync([&] {
        aOnA = a->isCurrent();
        bOnA = b->isCurrent();
        mainOnA = DispatchQueue::main()->isCurrent();
    });
    EXPECT_TRUE(aOnA);
    EXPECT_FALSE(bOnA);
    EXPECT_FALSE(mainOnA);
    EXPECT_TRUE(DispatchQueue::main()->isCurrent()); // the test body runs on the main thread
    EXPECT_TRUE(isMainThread());
}

TEST(DispatchQueue, MainQueueRunsPostedBlocksFromOtherThreadsInOrder)
{
    std::vector<int> order;
    std::atomic<bool> allOnMain{true};
    auto worker = DispatchQueue::serial(QStringLiteral("poster"));
    worker->async([&] {
        for (int i = 0; i < 20; ++i)
            DispatchQueue::main()->async([&, i] {
                order.push_back(i);
                if (!isMainThread() || !DispatchQueue::main()->isCurrent())
                    allOnMain = false;
            });
    });
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return order.size() == 20; }));
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(order[i], i);
    EXPECT_TRUE(allOnMain);
}

TEST(DispatchQueue, MainSyncFromWorkerWaitsForTheMainThread)
{
    std::atomic<bool> done{false};
    std::atomic<bool> ranOnMain{false};
    auto worker = DispatchQueue::serial(QStringLiteral("main-sync"));
    worker->async([&] {
        DispatchQueue::main()->sync([&] { ranOnMain = isMainThread(); });
        done = true;
    });
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return done.load(); }));
    EXPECT_TRUE(ranOnMain);
}

TEST(DispatchQueue, AfterRunsDelayedBlocksInDueOrder)
{
    std::vector<int> order;
    QElapsedTimer timer;
    timer.start();
    qint64 firstAt = -1;
    after(0.15, DispatchQueue::main(), [&] { order.push_back(2); });
    after(0.05, DispatchQueue::main(), [&] {
        firstAt = timer.elapsed();
        order.push_back(1);
    });
    DispatchQueue::main()->after(0.0, [&] { order.push_back(0); });
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return order.size() == 3; }));
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    EXPECT_GE(firstAt, 45); // never early

    auto serial = DispatchQueue::serial(QStringLiteral("after"));
    DispatchSemaphore fired;
    bool onSerial = false;
    serial->after(0.01, [&] {
        onSerial = serial->isCurrent();
        fired.signal();
    });
    ASSERT_TRUE(fired.wait(5));
    EXPECT_TRUE(onSerial);
}

// The timer thread sleeps without a deadline once it has nothing left, and
// until the first entry's time otherwise: a new entry must wake it when it
// comes first, in both states.
TEST(DispatchQueue, AfterWakesTheTimerWhetherItHadNothingOrSomethingLater)
{
    auto serial = DispatchQueue::serial(QStringLiteral("timer wakes"));
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        // Whatever was due has run; the timer is left with nothing, or with
        // an entry far in the future (odd rounds).
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        auto late = std::make_shared<std::atomic<bool>>(false);
        if (round % 2)
            after(600, serial, [late] { late->store(true); });
        auto fired = std::make_shared<DispatchSemaphore>(0);
        after(0.02, serial, [fired] { fired->signal(); });
        ASSERT_TRUE(fired->wait(10)) << "the delayed block did not run";
        EXPECT_FALSE(late->load());
    }
}

TEST(DispatchQueue, GlobalQueueRunsBlocksConcurrently)
{
    auto global = DispatchQueue::global();
    const int n = static_cast<int>(std::max(2u, std::thread::hardware_concurrency()));
    if (std::thread::hardware_concurrency() < 2)
        GTEST_SKIP() << "one core";
    // Every block waits until all of them have started: only possible when
    // they run side by side.
    std::atomic<int> started{0};
    DispatchSemaphore done;
    for (int i = 0; i < n; ++i)
        global->async([&] {
            ++started;
            while (started.load() < n)
                std::this_thread::yield();
            done.signal();
        });
    for (int i = 0; i < n; ++i)
        ASSERT_TRUE(done.wait(10));
}

// Waiting for the global queue covers a block that is running and the
// blocks it queues, and gives up at its limit while one is held.
TEST(DispatchQueue, WaitForGlobalQueueCoversRunningAndChainedBlocksAndGivesUpAtItsLimit)
{
    auto global = DispatchQueue::global();
    std::atomic<bool> chainedRan{false};
    DispatchSemaphore started;
    global->async([&] {
        started.signal();
        std::this_thread::sleep_for(std::chrono::milliseconds(120));
        DispatchQueue::global()->async([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(60));
            chainedRan = true;
        });
    });
    ASSERT_TRUE(started.wait(10));
    EXPECT_TRUE(waitForGlobalQueue(std::chrono::seconds(10)));
    EXPECT_TRUE(chainedRan.load());

    DispatchSemaphore release;
    DispatchSemaphore held;
    global->async([&] {
        held.signal();
        release.wait(10);
    });
    ASSERT_TRUE(held.wait(10));
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(waitForGlobalQueue(std::chrono::milliseconds(150)));
    EXPECT_GE(clock.elapsed(), 140);
    release.signal();
    EXPECT_TRUE(waitForGlobalQueue(std::chrono::seconds(10)));
}

TEST(DispatchSemaphore, CountsAndTimesOut)
{
    DispatchSemaphore sem(2);
    EXPECT_TRUE(sem.wait(0));
    EXPECT_TRUE(sem.wait(0));
    EXPECT_FALSE(sem.wait(0.01));
    std::thread t([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        sem.signal();
    });
    EXPECT_TRUE(sem.wait(5));
    t.join();
}

// Where the last reference to a serial queue goes while blocks are still
// queued on it: every one of them runs, in order, either way.
TEST(DispatchQueue, ReleasedSerialQueueRunsEveryQueuedBlock)
{
    for (const bool insideOwnBlock : {false, true}) {
        SCOPED_TRACE(insideOwnBlock ? "dropped inside its own block" : "dropped by the caller");
        std::vector<int> order;
        DispatchSemaphore gate, done;
        std::atomic<bool> dropReturned{false};
        {
            auto queue = DispatchQueue::serial(QStringLiteral("released"));
            queue->async([&] { ASSERT_TRUE(gate.wait(5)); });
            if (insideOwnBlock)
                queue->async([held = queue, &dropReturned]() mutable {
                    held.reset();
                    dropReturned = true;
                });
            for (int i = 0; i < 7; ++i)
                queue->async([&, i] {
                    order.push_back(i);
                    if (i == 6)
                        done.signal();
                });
            if (insideOwnBlock) {
                queue.reset(); // the block's copy is the last one now
                gate.signal();
            } else {
                // The caller's drop waits for the queue to drain: open the gate from elsewhere.
                std::thread opener([&] {
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                    gate.signal();
                });
                queue.reset();
                EXPECT_EQ(order.size(), 7u) << "the drop returned before the queue drained";
                opener.join();
            }
        }
        ASSERT_TRUE(done.wait(5));
        EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
        if (insideOwnBlock) {
            EXPECT_TRUE(dropReturned);
        }
    }
}

// A waiter that returns from wait() destroys the semaphore on its stack at
// once; the signalling thread must be done with it by then.
TEST(DispatchSemaphore, WaiterMayDestroyItAsSoonAsWaitReturns)
{
    for (int i = 0; i < 300; ++i) {
        std::atomic<DispatchSemaphore*> slot{nullptr};
        std::thread signaller([&] {
            DispatchSemaphore* sem = nullptr;
            while (!(sem = slot.load()))
                std::this_thread::yield();
            sem->signal();
        });
        {
            DispatchSemaphore sem;
            slot = &sem;
            ASSERT_TRUE(sem.wait(5));
        }
        signaller.join();
    }
}

TEST(DispatchQueue, RunOnMainIsInlineOnMainThread)
{
    bool ran = false;
    runOnMain([&] { ran = true; });
    EXPECT_TRUE(ran);
}

// apply runs every index exactly once, also when called from the global
// queue's own threads (the caller takes indexes itself), and returns only
// when all have run.
TEST(DispatchQueue, ApplyRunsEveryIndexOnceAndReturnsWhenAllHaveRun)
{
    for (size_t count : {size_t(0), size_t(1), size_t(1013)}) {
        std::vector<std::atomic<int>> runs(count);
        apply(count, [&](size_t i) { runs[i].fetch_add(1); });
        for (size_t i = 0; i < count; ++i)
            ASSERT_EQ(runs[i].load(), 1) << "index " << i << " of " << count;
    }
    // Every pool thread busy with an apply of its own still finishes.
    const unsigned outer = std::max(2u, std::thread::hardware_concurrency()) * 2;
    std::atomic<int> total{0};
    std::atomic<unsigned> finished{0};
    for (unsigned k = 0; k < outer; ++k)
        DispatchQueue::global()->async([&] {
            apply(37, [&](size_t) { total.fetch_add(1); });
            finished.fetch_add(1);
        });
    QElapsedTimer timer;
    timer.start();
    while (finished.load() < outer && timer.elapsed() < 10000)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(finished.load(), outer);
    EXPECT_EQ(total.load(), int(outer * 37));
}

// An apply held to a few helpers runs every index once on no more threads
// than those and the caller, at no time more of them at once; held to none,
// it runs all on the caller.
TEST(DispatchQueue, ApplyHeldToAFewHelpersRunsOnNoMoreThreads)
{
    for (size_t most : {size_t(0), size_t(2)}) {
        constexpr size_t kCount = 301;
        std::vector<std::atomic<int>> runs(kCount);
        std::mutex mutex;
        std::set<std::thread::id> threads;
        std::atomic<size_t> running{0}, mostRunning{0};
        apply(kCount, [&](size_t i) {
            const size_t now = running.fetch_add(1) + 1;
            for (size_t seen = mostRunning.load(); now > seen && !mostRunning.compare_exchange_weak(seen, now);) {
            }
            {
                std::lock_guard lock(mutex);
                threads.insert(std::this_thread::get_id());
            }
            // Long enough for every helper asked for to join.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            runs[i].fetch_add(1);
            running.fetch_sub(1);
        }, most);
        for (size_t i = 0; i < kCount; ++i)
            ASSERT_EQ(runs[i].load(), 1) << "index " << i << " with " << most << " helpers";
        EXPECT_LE(threads.size(), most + 1);
        EXPECT_LE(mostRunning.load(), most + 1);
        if (most == 0)
            EXPECT_EQ(threads, std::set<std::thread::id>{std::this_thread::get_id()});
    }
}

// A block posted to an object on a thread of its own runs there, after what
// the posting thread wrote (plain memory: in the thread checker's tree any
// ordering missed fails the suite), and one posted to an object destroyed
// before its turn is destroyed unrun, with what it holds.
TEST(DispatchQueue, PostToRunsOnTheObjectsThreadOrIsDroppedWithTheObject)
{
    QThread thread;
    thread.start();
    auto* target = new QObject;
    target->moveToThread(&thread);

    struct Handed {
        std::vector<int> values;
        QThread* ranOn = nullptr;
    };
    auto handed = std::make_shared<Handed>();
    std::atomic<bool> ran{false};
    auto poster = DispatchQueue::serial(QStringLiteral("post-to"));
    poster->async([&, handed] {
        handed->values = {3, 1, 4, 1, 5};
        postTo(target, [&, handed] {
            handed->ranOn = QThread::currentThread();
            handed->values.push_back(9);
            ran = true;
        });
    });
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return ran.load(); }));
    poster.reset();
    EXPECT_EQ(handed->ranOn, &thread);
    EXPECT_EQ(handed->values, (std::vector<int>{3, 1, 4, 1, 5, 9}));

    // The target's thread is kept busy until the target is gone.
    DispatchSemaphore busy;
    DispatchSemaphore release;
    postTo(target, [&] {
        busy.signal();
        release.wait(5);
        delete target;
    });
    ASSERT_TRUE(busy.wait(5));
    auto held = std::make_shared<int>(7);
    std::weak_ptr<int> watch = held;
    std::atomic<bool> lateRan{false};
    postTo(target, [&lateRan, held = std::move(held)] { lateRan = true; });
    release.signal();
    EXPECT_TRUE(testsupport::pumpMainUntil([&] { return watch.expired(); }));
    EXPECT_FALSE(lateRan);
    thread.quit();
    thread.wait();
}

// postToAndWait returns once the block has run on the object's thread, with
// what it wrote seen by the caller, and runs it inline on the object's own
// thread.
TEST(DispatchQueue, PostToAndWaitReturnsOnceTheBlockHasRun)
{
    QObject onMain;
    std::atomic<bool> done{false};
    std::vector<QString> written;
    bool ranOnMain = false;
    bool answered = false;
    auto worker = DispatchQueue::serial(QStringLiteral("post-and-wait"));
    worker->async([&] {
        answered = postToAndWait(&onMain, [&] {
            written = {QStringLiteral("a"), QStringLiteral("b")};
            ranOnMain = isMainThread();
        });
        written.push_back(QStringLiteral("c")); // read and written here after the wait
        done = true;
    });
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return done.load(); }));
    worker.reset();
    EXPECT_TRUE(answered);
    EXPECT_TRUE(ranOnMain);
    EXPECT_EQ(written, (std::vector<QString>{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));

    bool inlineRan = false;
    EXPECT_TRUE(postToAndWait(&onMain, [&] { inlineRan = true; }));
    EXPECT_TRUE(inlineRan) << "ran before the call returned, with no event loop turning";
}
