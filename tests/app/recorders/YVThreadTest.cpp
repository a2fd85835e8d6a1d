// The worker thread: it runs its work once, reports itself, keeps itself
// alive while it runs and lets go when done; one never started goes with
// its owner; a second start is refused.

#include "recorders/devices/YVThread.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

bool waitFor(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

} // namespace

TEST(YVThread, RunsTheWorkThenReportsItselfOnTheWorkerThread)
{
    std::atomic<int> order{0};
    std::atomic<int> contentAt{-1}, finishedAt{-1};
    std::thread::id contentThread, finishedThread;
    std::shared_ptr<YVThread> reported;
    std::mutex mutex;
    auto thread = YVThread::startThreadWithContent(
        [&] {
            contentThread = std::this_thread::get_id();
            contentAt = order++;
        },
        [&](const std::shared_ptr<YVThread>& t) {
            std::lock_guard lock(mutex);
            finishedThread = std::this_thread::get_id();
            finishedAt = order++;
            reported = t;
        });
    thread->setKey(QStringLiteral("encode-7"));
    EXPECT_FALSE(thread->isExecuting());
    ASSERT_TRUE(thread->start());
    // Started once only: neither while it runs nor after.
    EXPECT_FALSE(thread->start());
    ASSERT_TRUE(waitFor([&] { return thread->isFinished(); }));
    EXPECT_FALSE(thread->start());
    EXPECT_EQ(contentAt, 0);
    EXPECT_EQ(finishedAt, 1);
    EXPECT_EQ(contentThread, finishedThread);
    EXPECT_NE(contentThread, std::this_thread::get_id());
    EXPECT_TRUE(thread->isCancelled());
    std::lock_guard lock(mutex);
    EXPECT_EQ(reported, thread);
    EXPECT_EQ(reported->key(), QStringLiteral("encode-7"));
    reported.reset();
}

TEST(YVThread, WithoutCallbacksEndsAtOnceAndThreadMainRunsInline)
{
    auto thread = YVThread::startThreadWithContent({}, {});
    ASSERT_TRUE(thread->start());
    ASSERT_TRUE(waitFor([&] { return thread->isFinished(); }));

    std::thread::id ranOn;
    auto inlineThread = YVThread::startThreadWithContent([&] { ranOn = std::this_thread::get_id(); }, {});
    inlineThread->threadMain();
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST(YVThread, NeverStartedGoesWithItsOwnerAndStartedOnesLiveUntilDone)
{
    std::weak_ptr<YVThread> idle;
    {
        auto thread = YVThread::startThreadWithContent([] {}, [](const std::shared_ptr<YVThread>&) {});
        idle = thread;
    }
    EXPECT_TRUE(idle.expired());

    std::mutex mutex;
    std::condition_variable wake;
    bool release = false;
    std::atomic<bool> ran{false};
    std::weak_ptr<YVThread> running;
    {
        auto thread = YVThread::startThreadWithContent(
            [&] {
                std::unique_lock lock(mutex);
                wake.wait(lock, [&] { return release; });
                ran = true;
            },
            {});
        running = thread;
        ASSERT_TRUE(thread->start());
    }
    // Nobody holds it but its own work.
    EXPECT_FALSE(running.expired());
    {
        std::lock_guard lock(mutex);
        release = true;
    }
    wake.notify_all();
    ASSERT_TRUE(waitFor([&] { return running.expired(); }));
    EXPECT_TRUE(ran);
}
