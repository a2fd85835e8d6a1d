/*
 * Checks which observers a post reaches, in what order, and what removing one guarantees while a
 * post is under way. Most handlers append to a log or bump a counter, which is compared once post
 * returns, so these tests rely on delivery happening inside the post call. The last test posts
 * from a second thread and uses a semaphore to catch the handler in the middle of its work.
 */
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/DispatchSemaphore.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

using namespace foundation;

namespace {
// The default of 0 differs from the -1 logged when a notification carries no Model.
struct Model {
    int value = 0;
};
} // namespace

TEST(NotificationCenter, DeliversByNameAndObjectWithUserInfo)
{
    NotificationCenter center;
    auto model = std::make_shared<Model>();
    model->value = 7;
    auto other = std::make_shared<Model>();

    QStringList log;
    center.addObserver(QStringLiteral("Changed"), [&](const Notification& n) {
        log << QStringLiteral("any:%1:%2").arg(n.objectAs<Model>() ? n.objectAs<Model>()->value : -1).arg(n.userInfo.value("k").toInt());
    });
    // The filter is the object's address: the post with other skips this observer although its
    // name and type match.
    center.addObserver(QStringLiteral("Changed"), [&](const Notification&) { log << QStringLiteral("filtered"); }, model.get());
    // An empty name subscribes to every name, so this observer also hears Other.
    center.addObserver(QString(), [&](const Notification& n) { log << QStringLiteral("all:") + n.name; });

    center.post(QStringLiteral("Changed"), model, QVariantMap{{QStringLiteral("k"), 3}});
    center.post(QStringLiteral("Changed"), other);
    center.post(QStringLiteral("Other"), QVariantMap{{QStringLiteral("a"), 1}});

    // Within each post, observers run in the order they were registered. The second post has no
    // user info, so k reads as 0.
    EXPECT_EQ(log, (QStringList{QStringLiteral("any:7:3"), QStringLiteral("filtered"), QStringLiteral("all:Changed"),
                                         QStringLiteral("any:0:0"), QStringLiteral("all:Changed"), QStringLiteral("all:Other")}));
}

TEST(NotificationCenter, ObjectMapCarriesDictionaries)
{
    NotificationCenter center;
    QVariantMap got;
    center.addObserver(QStringLiteral("N"), [&](const Notification& n) { got = n.objectMap(); });
    center.post(QStringLiteral("N"), QVariantMap{{QStringLiteral("x"), 1}});
    EXPECT_EQ(got.value("x").toInt(), 1);
}

TEST(NotificationCenter, RemovalDuringPostIsSafe)
{
    NotificationCenter center;
    std::vector<int> calls;
    // Declared ahead of the handlers, which capture them by reference and read the tokens only
    // when the post runs, after both are assigned.
    NotificationCenter::Token second = 0, self = 0;
    // The first observer removes the second before it is reached, then itself.
    self = center.addObserver(QStringLiteral("N"), [&](const Notification&) {
        calls.push_back(1);
        center.removeObserver(second);
        center.removeObserver(self);
    });
    second = center.addObserver(QStringLiteral("N"), [&](const Notification&) { calls.push_back(2); });
    center.addObserver(QStringLiteral("N"), [&](const Notification&) {
        calls.push_back(3);
        // Registering during a post takes effect from the next post.
        center.addObserver(QStringLiteral("N"), [&](const Notification&) { calls.push_back(4); });
    });

    center.post(QStringLiteral("N"));
    EXPECT_EQ(calls, (std::vector<int>{1, 3}));
    calls.clear();
    center.post(QStringLiteral("N"));
    // The third handler registers another observer on this post too, but that one would first run
    // on a third post, so 4 appears once.
    EXPECT_EQ(calls, (std::vector<int>{3, 4}));
}

TEST(NotificationCenter, RemovesEverythingAnOwnerRegistered)
{
    NotificationCenter center;
    // Only the address of owner serves as the tag; its value is not used.
    int owner = 0;
    int count = 0;
    center.addObserver(QStringLiteral("A"), [&](const Notification&) { ++count; }, nullptr, &owner);
    center.addObserver(QStringLiteral("B"), [&](const Notification&) { ++count; }, nullptr, &owner);
    center.addObserver(QStringLiteral("A"), [&](const Notification&) { count += 10; });
    center.removeObserversOwnedBy(&owner);
    center.post(QStringLiteral("A"));
    center.post(QStringLiteral("B"));
    // Both owned observers are gone, under A and B alike; the one without an owner adds its 10.
    EXPECT_EQ(count, 10);
}

// An owner removes its observer while another thread's post is inside the
// handler, then goes away: removal returns only once that delivery is over.
TEST(NotificationCenter, RemovalWaitsForDeliveryOnAnotherThread)
{
    NotificationCenter center;
    auto owner = std::make_unique<int>(0);
    int* seen = owner.get();
    DispatchSemaphore entered;
    std::atomic<bool> finished{false};
    const auto token = center.addObserver(QStringLiteral("N"), [&, seen](const Notification&) {
        // Signalled before the sleep, so the main thread calls removeObserver while this handler
        // is still running.
        entered.signal();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ++*seen; // the owner's memory: must still be there
        finished = true;
    });
    std::thread poster([&] { center.post(QStringLiteral("N")); });
    ASSERT_TRUE(entered.wait(5));
    center.removeObserver(token);
    // The handler sets finished last, so seeing it true here shows that removal waited for the
    // whole handler.
    EXPECT_TRUE(finished) << "removal returned while the handler was still running";
    EXPECT_EQ(*owner, 1);
    // Freed before the join on purpose: the return of removeObserver alone must be enough to let
    // the memory go.
    owner.reset();
    poster.join();

    // The same for everything an owner registered; a handler may remove its
    // own registrations without waiting for itself.
    int tag = 0;
    std::atomic<int> calls{0};
    center.addObserver(QStringLiteral("M"), [&](const Notification&) {
        // Runs on the delivering thread, inside the very delivery being removed; waiting for that
        // delivery here would deadlock.
        center.removeObserversOwnedBy(&tag);
        entered.signal();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ++calls;
    }, nullptr, &tag);
    std::thread second([&] { center.post(QStringLiteral("M")); });
    ASSERT_TRUE(entered.wait(5));
    // The handler has already dropped the registration, yet this call must still wait for the
    // running delivery. Returning early would leave calls at 0 on the next line.
    center.removeObserversOwnedBy(&tag);
    EXPECT_EQ(calls.load(), 1);
    second.join();
    // No observer of M is left, so the count stays at 1.
    center.post(QStringLiteral("M"));
    EXPECT_EQ(calls.load(), 1);
}
