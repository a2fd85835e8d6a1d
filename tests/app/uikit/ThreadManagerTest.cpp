#include "uikit/YVThreadManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>

TEST(YVThreadManager, SlotsBlockAndKeysFinishOnce)
{
    YVThreadManager pool(2);
    EXPECT_EQ(pool.maxThreads(), 2);
    std::promise<void> release;
    std::shared_future<void> gate = release.get_future().share();
    std::atomic<int> started{0};
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(pool.startThreadWithContent([&, gate] {
            ++started;
            gate.wait();
        }, QStringLiteral("encode")));
    while (started < 2)
        std::this_thread::yield();
    EXPECT_EQ(pool.countOfThreads(), 2);

    // Both slots taken: the third start waits, and gives up after its limit.
    std::atomic<bool> thirdRan{false};
    EXPECT_FALSE(pool.startThreadWithContent([&] { thirdRan = true; }, {}, std::chrono::milliseconds(60)));
    EXPECT_FALSE(pool.startThreadWithContent(nullptr));

    std::atomic<int> finishedCalls{0};
    QString finishedKey;
    pool.setThreadFinishedHander([&](const QString& key) {
        finishedKey = key;
        ++finishedCalls;
    }, QStringLiteral("encode"));
    pool.setThreadFinishedHander(nullptr, QStringLiteral("encode"));
    pool.setThreadFinishedHander([&](const QString&) { ++finishedCalls; }, QString());

    release.set_value();
    // A start waiting for a slot gets one once a block is done.
    std::promise<void> third;
    EXPECT_TRUE(pool.startThreadWithContent([&] { third.set_value(); }, {}, std::chrono::seconds(5)));
    third.get_future().wait();
    while (pool.countOfThreads() > 0)
        std::this_thread::yield();
    EXPECT_FALSE(thirdRan);
    // The handler ran once, after the last "encode" block.
    for (int i = 0; i < 200 && finishedCalls == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(finishedCalls, 1);
    EXPECT_EQ(finishedKey, QStringLiteral("encode"));

    // A handler registered after its key's work is done waits for the next such block.
    std::atomic<int> late{0};
    pool.setThreadFinishedHander([&](const QString&) { ++late; }, QStringLiteral("encode"));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(late, 0);
    pool.startThreadWithContent([] {}, QStringLiteral("encode"));
    for (int i = 0; i < 400 && late == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(late, 1);
}

TEST(YVThreadManager, AStartDoesNotWaitForAThreadStillInItsKeysHandler)
{
    YVThreadManager pool(3);
    std::promise<void> inHandler;
    std::promise<void> letGo;
    std::shared_future<void> gate = letGo.get_future().share();
    pool.setThreadFinishedHander([&, gate](const QString&) {
        inHandler.set_value();
        gate.wait_for(std::chrono::seconds(5));
    }, QStringLiteral("k"));
    ASSERT_TRUE(pool.startThreadWithContent([] {}, QStringLiteral("k")));
    inHandler.get_future().wait();
    // The first thread has run its block and sits in its key's handler, its
    // slot not yet given back; a second start must not join it.
    auto second = std::async(std::launch::async,
                             [&] { return pool.startThreadWithContent([] {}, QStringLiteral("other")); });
    EXPECT_EQ(second.wait_for(std::chrono::seconds(2)), std::future_status::ready);
    letGo.set_value();
    EXPECT_TRUE(second.get());
    while (pool.countOfThreads() > 0)
        std::this_thread::yield();
}
