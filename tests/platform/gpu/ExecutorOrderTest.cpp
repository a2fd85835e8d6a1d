// The order promises of command buffers, whichever thread runs them: a
// buffer may run on the thread that waits for it, and its handlers on the
// thread that ran it, but work still goes in commit order, handlers in commit
// order after their buffer's work, and a wait returns after the handlers.

#include "platform/gpu/CommandBuffer.h"
#include "platform/gpu/CommandQueue.h"
#include "platform/gpu/Device.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

namespace {

// What ran, in order: work as the buffer's number, handlers as 1000 + it.
struct Log {
    std::mutex m;
    std::condition_variable cv;
    std::vector<int> events;
    void add(int v)
    {
        std::lock_guard<std::mutex> lock(m);
        events.push_back(v);
        cv.notify_all();
    }
    bool waitFor(size_t n)
    {
        std::unique_lock<std::mutex> lock(m);
        return cv.wait_for(lock, std::chrono::seconds(20), [&] { return events.size() >= n; });
    }
    std::vector<int> split(bool handlers)
    {
        std::lock_guard<std::mutex> lock(m);
        std::vector<int> out;
        for (int v : events)
            if ((v >= 1000) == handlers)
                out.push_back(handlers ? v - 1000 : v);
        return out;
    }
    // Each handler comes after its own buffer's work.
    bool handlersFollowWork()
    {
        std::lock_guard<std::mutex> lock(m);
        for (size_t i = 0; i < events.size(); ++i)
            if (events[i] >= 1000
                && std::find(events.begin(), events.begin() + long(i), events[i] - 1000) == events.begin() + long(i))
                return false;
        return true;
    }
};

gpu::CommandBufferPtr loggedBuffer(const gpu::CommandQueuePtr& queue, Log& log, int n, bool handler)
{
    auto b = queue->commandBuffer();
    b->appendCommand([&log, n] { log.add(n); });
    if (handler)
        b->addCompletedHandler([&log, n](const gpu::CommandBufferPtr&) { log.add(1000 + n); });
    return b;
}

std::vector<int> upTo(int n)
{
    std::vector<int> v(static_cast<size_t>(n));
    std::iota(v.begin(), v.end(), 0);
    return v;
}

} // namespace

// Two threads commit at once, one waiting for each of its buffers (which it
// may then run itself), the other not; numbers are taken under the lock the
// commit is made under, so they are the commit order.
TEST(ExecutorOrderTest, TwoCommittingThreadsKeepCommitOrderForWorkAndHandlers)
{
    struct Case {
        const char* name;
        bool firstWaits, secondWaits;
        int handlerEvery;  // every n-th buffer has a handler
    };
    const Case cases[] = {
        {"one waits, one does not, every buffer handled", true, false, 1},
        {"both wait, every third handled", true, true, 3},
        {"neither waits, every other handled", false, false, 2},
    };
    auto queue = gpu::Device::createSystemDefaultDevice()->newCommandQueue();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log log;
        std::mutex commitLock;
        int next = 0;
        std::vector<int> handled;
        const int perThread = 150;
        auto commitMany = [&](bool waits) {
            for (int i = 0; i < perThread; ++i) {
                gpu::CommandBufferPtr b;
                {
                    std::lock_guard<std::mutex> lock(commitLock);
                    const int n = next++;
                    const bool withHandler = n % c.handlerEvery == 0;
                    if (withHandler)
                        handled.push_back(n);
                    b = loggedBuffer(queue, log, n, withHandler);
                    b->commit();
                }
                if (waits)
                    b->waitUntilCompleted();
            }
        };
        std::thread first(commitMany, c.firstWaits);
        std::thread second(commitMany, c.secondWaits);
        first.join();
        second.join();
        ASSERT_TRUE(log.waitFor(size_t(2 * perThread + handled.size())));
        EXPECT_EQ(log.split(false), upTo(2 * perThread));
        EXPECT_EQ(log.split(true), handled);
        EXPECT_TRUE(log.handlersFollowWork());
    }
}

// A wait returns after the buffer's handlers, including when the waiting
// thread ran the buffer, and when a handler before it is slow.
TEST(ExecutorOrderTest, AWaitReturnsAfterItsHandlersAndThoseBeforeRunFirst)
{
    auto queue = gpu::Device::createSystemDefaultDevice()->newCommandQueue();
    Log log;
    std::mutex gate;
    std::condition_variable opened;
    bool open = false;
    // Buffer 0's handler holds until buffer 2's work has run.
    auto slow = queue->commandBuffer();
    slow->appendCommand([&] { log.add(0); });
    slow->addCompletedHandler([&](const gpu::CommandBufferPtr&) {
        std::unique_lock<std::mutex> lock(gate);
        opened.wait_for(lock, std::chrono::seconds(20), [&] { return open; });
        log.add(1000);
    });
    slow->commit();
    auto bare = loggedBuffer(queue, log, 1, false);
    bare->commit();
    auto waited = queue->commandBuffer();
    waited->appendCommand([&] {
        log.add(2);
        std::lock_guard<std::mutex> lock(gate);
        open = true;
        opened.notify_all();
    });
    int seenByHandler = 0;
    waited->addCompletedHandler([&](const gpu::CommandBufferPtr&) {
        seenByHandler = 7;
        log.add(1002);
    });
    waited->commit();
    waited->waitUntilCompleted();
    EXPECT_EQ(seenByHandler, 7);
    EXPECT_EQ(log.split(false), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(log.split(true), (std::vector<int>{0, 2}));
    // Waiting once more for a buffer done long ago returns at once.
    bare->waitUntilCompleted();
    EXPECT_EQ(bare->status(), gpu::CommandBufferStatus::Completed);
}

// A handler commits a buffer and waits for it: the wait lasts for the work
// alone, and the new buffer's handlers run after the handler's round.
TEST(ExecutorOrderTest, AHandlerThatCommitsAndWaitsSeesTheWorkAndItsHandlersFollow)
{
    auto queue = gpu::Device::createSystemDefaultDevice()->newCommandQueue();
    Log log;
    std::vector<gpu::CommandBufferPtr> inner;
    for (int round = 0; round < 3; ++round) {
        const int n = round * 10;
        auto outer = loggedBuffer(queue, log, n, false);
        outer->addCompletedHandler([&, n](const gpu::CommandBufferPtr&) {
            auto b = loggedBuffer(queue, log, n + 1, true);
            inner.push_back(b);
            b->commit();
            b->waitUntilCompleted();
            EXPECT_EQ(b->status(), gpu::CommandBufferStatus::Completed);
            log.add(1000 + n);
        });
        outer->commit();
        if (round == 1)
            outer->waitUntilCompleted();  // the waiting thread may run this one, and its handler
        ASSERT_TRUE(log.waitFor(size_t(4 * (round + 1))));
    }
    EXPECT_EQ(log.split(false), (std::vector<int>{0, 1, 10, 11, 20, 21}));
    EXPECT_EQ(log.split(true), (std::vector<int>{0, 1, 10, 11, 20, 21}));
    EXPECT_TRUE(log.handlersFollowWork());
}

// A handler blocks until a buffer committed after it, from another thread,
// has run: the later work must not wait behind the handler.
TEST(ExecutorOrderTest, LaterWorkRunsWhileAHandlerBlocks)
{
    auto queue = gpu::Device::createSystemDefaultDevice()->newCommandQueue();
    for (int repeat = 0; repeat < 20; ++repeat) {
        Log log;
        std::mutex m;
        std::condition_variable cv;
        bool laterRan = false, handlerSawIt = false;
        auto first = loggedBuffer(queue, log, 0, false);
        first->addCompletedHandler([&](const gpu::CommandBufferPtr&) {
            std::unique_lock<std::mutex> lock(m);
            handlerSawIt = cv.wait_for(lock, std::chrono::seconds(20), [&] { return laterRan; });
        });
        first->commit();
        // Committed before the handler starts or after, and the first buffer
        // run by the waiting thread or not: every way, the later work runs.
        std::thread committer([&] {
            auto later = queue->commandBuffer();
            later->appendCommand([&] {
                std::lock_guard<std::mutex> lock(m);
                laterRan = true;
                cv.notify_all();
            });
            later->commit();
        });
        first->waitUntilCompleted();
        committer.join();
        EXPECT_TRUE(handlerSawIt) << "repeat " << repeat;
    }
}
