#include "Core/Project/ThreadTools.h"

#include "platform/foundation/DispatchQueue.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace {

// Counts its own copies, so a test can see when the runner let go of the block.
struct Tracker {
    explicit Tracker(std::shared_ptr<int> alive) : alive(std::move(alive)) {}
    std::shared_ptr<int> alive;
};

} // namespace

TEST(ThreadTools, MainThreadRunnersRunInlineOnTheMainThread)
{
    int runs = 0;
    ThreadTools::runInMainThread([&] { ++runs; });
    EXPECT_EQ(runs, 1);
    ThreadTools::syncInMainThread([&] { ++runs; });
    EXPECT_EQ(runs, 2);
    runInMainThread([&] { ++runs; });
    syncInMainThread([&] { ++runs; });
    EXPECT_EQ(runs, 4);
}

TEST(ThreadTools, AsyncInMainThreadAlwaysQueues)
{
    bool ran = false;
    ThreadTools::asyncInMainThread([&] { ran = true; });
    EXPECT_FALSE(ran);
    EXPECT_TRUE(testsupport::pumpMainUntil([&] { return ran; }));
}

TEST(ThreadTools, FromAWorkerTheBlocksReachTheMainThread)
{
    std::atomic<bool> asyncOnMain{false};
    std::atomic<bool> syncOnMain{false};
    std::atomic<bool> workerDone{false};
    std::thread worker([&] {
        ThreadTools::runInMainThread([&] { asyncOnMain = foundation::isMainThread(); });
        // The worker waits for the main thread, which is pumping below.
        ThreadTools::syncInMainThread([&] { syncOnMain = foundation::isMainThread(); });
        workerDone = true;
    });
    EXPECT_TRUE(testsupport::pumpMainUntil([&] { return workerDone.load(); }));
    worker.join();
    EXPECT_TRUE(asyncOnMain);
    EXPECT_TRUE(syncOnMain);
}

TEST(ThreadTools, GlobalRunnersRunOnTheGlobalQueueAndReleaseTheBlock)
{
    auto alive = std::make_shared<int>(0);
    bool onGlobal = false;
    {
        Tracker tracker(alive);
        // As with dispatch, a synchronous block may run on the caller's
        // thread, but always as a block of the global queue, before the return.
        ThreadTools::syncInGlobalThread(
            [tracker, &onGlobal] { onGlobal = foundation::DispatchQueue::global()->isCurrent(); });
    }
    EXPECT_TRUE(onGlobal);
    EXPECT_EQ(alive.use_count(), 1) << "the block is released once it has run";

    std::atomic<bool> offMain{false};
    std::atomic<bool> ran{false};
    {
        Tracker tracker(alive);
        asyncInGlobalThread([tracker, &ran, &offMain] {
            offMain = !foundation::isMainThread();
            ran = true;
        });
    }
    EXPECT_TRUE(testsupport::pumpMainUntil([&] { return ran.load() && alive.use_count() == 1; }));
    EXPECT_TRUE(offMain);
}

TEST(ThreadTools, EmptyBlocksAreIgnored)
{
    ThreadTools::runInMainThread({});
    ThreadTools::syncInMainThread({});
    ThreadTools::asyncInMainThread({});
    ThreadTools::syncInGlobalThread({});
    ThreadTools::asyncInGlobalThread({});
    testsupport::pumpMainFor(0.01);
}
