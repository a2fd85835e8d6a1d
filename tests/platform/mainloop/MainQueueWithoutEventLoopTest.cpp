// The main queue when no event loop will run its blocks: before there is an
// application object, and once its event loop has ended. The tests make their
// own application object, so this executable has a main of its own.

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/DispatchSemaphore.h"
#include "platform/foundation/Log.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <thread>

using namespace foundation;

namespace {

// Counts the errors the dispatch layer logs while it lives.
class DispatchErrors {
public:
    DispatchErrors()
    {
        setLogSink([this](const char* category, const QString&, LogLevel level) {
            if (level == LogLevel::Error && QByteArray(category) == "dispatch")
                ++count_;
        });
    }
    ~DispatchErrors() { setLogSink({}); }
    int count() const { return count_.load(); }

private:
    std::atomic<int> count_{0};
};

} // namespace

TEST(MainQueueWithoutEventLoop, RefusesBlocksWithoutAnApplicationObject)
{
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    DispatchErrors errors;
    std::atomic<int> ran{0};
    EXPECT_FALSE(DispatchQueue::main()->async([&] { ++ran; }));
    auto worker = DispatchQueue::serial(QStringLiteral("no-app"));
    std::atomic<bool> synced{true};
    DispatchSemaphore done;
    worker->async([&] {
        synced = DispatchQueue::main()->sync([&] { ++ran; });
        done.signal();
    });
    ASSERT_TRUE(done.wait(5)) << "sync without an application object never returned";
    EXPECT_FALSE(synced);
    EXPECT_FALSE(DispatchQueue::main()->async([&] { ++ran; }));
    EXPECT_EQ(ran.load(), 0);
    // Once a process: a run of this test again in the same process logs nothing more.
    static int logged = 0;
    logged += errors.count();
    EXPECT_EQ(logged, 1) << "logged once";
}

TEST(MainQueueWithoutEventLoop, WorkerSyncFailsOnceTheEventLoopHasEnded)
{
    auto worker = DispatchQueue::serial(QStringLiteral("after-loop")); // outlives the application object
    int argc = 1;
    char name[] = "tests";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    DispatchErrors errors;

    // While the loop runs, a worker's sync runs on the main thread. The next
    // one is posted behind the quit: it either runs or reports that it did not.
    std::atomic<bool> duringRan{false}, duringResult{false};
    std::atomic<bool> behindRan{false}, behindResult{true};
    DispatchSemaphore both;
    QTimer::singleShot(0, &app, [&] {
        worker->async([&] {
            duringResult = DispatchQueue::main()->sync([&] { duringRan = isMainThread(); });
            DispatchQueue::main()->async([] { QCoreApplication::quit(); });
            behindResult = DispatchQueue::main()->sync([&] { behindRan = true; });
            both.signal();
        });
    });
    app.exec();
    ASSERT_TRUE(both.wait(5)) << "a sync waiting as the loop ended was never let go";
    EXPECT_TRUE(duringResult);
    EXPECT_TRUE(duringRan);
    EXPECT_EQ(behindResult.load(), behindRan.load());

    // After the loop has ended, a worker's sync fails at once and its block
    // never runs, however the main thread goes on.
    std::atomic<bool> afterRan{false}, afterResult{true};
    DispatchSemaphore after;
    worker->async([&] {
        afterResult = DispatchQueue::main()->sync([&] { afterRan = true; });
        after.signal();
    });
    ASSERT_TRUE(after.wait(5)) << "sync after the event loop ended never returned";
    QCoreApplication::processEvents();
    EXPECT_FALSE(afterResult);
    EXPECT_FALSE(afterRan);
    static int logged = 0;
    logged += errors.count();
    EXPECT_EQ(logged, 1) << "logged once";
    // On the main thread itself sync still runs inline.
    bool inlineRan = false;
    EXPECT_TRUE(DispatchQueue::main()->sync([&] { inlineRan = true; }));
    EXPECT_TRUE(inlineRan);
}

TEST(MainQueueWithoutEventLoopDeathTest, AWorkerMayStillPostWhileTheProcessEnds)
{
    // A render's late completion hands its result to the main queue while
    // static objects go away at exit: the block is dropped, nothing crashes.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::atomic<bool> started{false};
            std::thread([&started] {
                for (;;) {
                    DispatchQueue::main()->async([] {});
                    started = true;
                }
            }).detach();
            while (!started)
                std::this_thread::yield();
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return RUN_ALL_TESTS();
}
