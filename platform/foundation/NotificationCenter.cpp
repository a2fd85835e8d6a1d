/*
 * Keeps a mutex-guarded list of registrations and calls the matching handlers on the posting
 * thread, with the mutex released. Each running call is counted in its registration, which stays
 * in inFlight_ until the count returns to zero. Removal takes the registration off the list, marks
 * it removed, then waits on that count. Posts hold shared pointers, so a registration outlives its
 * removal while a post still refers to it.
 */
#include "platform/foundation/NotificationCenter.h"

#include <algorithm>

namespace foundation {

NotificationCenter& NotificationCenter::defaultCenter()
{
    static auto* center = new NotificationCenter; // lives for the process
    return *center;
}

NotificationCenter::Token NotificationCenter::addObserver(const QString& name, Handler handler, const void* object,
                                                          const void* owner)
{
    std::lock_guard lock(mutex_);
    auto entry = std::make_shared<Entry>(Entry{nextToken_++, name, object, owner, std::move(handler)});
    entries_.push_back(entry);
    return entry->token;
}

namespace {

// The registrations whose handlers the calling thread is inside, innermost last.
thread_local std::vector<const void*> tDelivering;

} // namespace

void NotificationCenter::waitForDeliveries(std::unique_lock<std::mutex>& lock, const std::function<bool(const Entry&)>& matches)
{
    delivered_.wait(lock, [&] {
        for (const auto& e : inFlight_) {
            // Calls this thread is itself inside cannot end while it waits, so they are
            // subtracted. A handler removing itself has deliveries 1 and own 1 and goes on; a
            // second thread in it makes 2 > 1 and is waited for.
            const auto own = std::count(tDelivering.begin(), tDelivering.end(), e.get());
            if (matches(*e) && e->deliveries > own)
                return false;
        }
        return true;
    });
}

void NotificationCenter::removeObserver(Token token)
{
    std::unique_lock lock(mutex_);
    std::erase_if(entries_, [&](const std::shared_ptr<Entry>& e) {
        if (e->token != token)
            return false;
        e->removed = true;
        return true;
    });
    // Also when the registration was gone already: its handler may still be running.
    waitForDeliveries(lock, [&](const Entry& e) { return e.token == token; });
}

void NotificationCenter::removeObserversOwnedBy(const void* owner)
{
    // Null means no owner, and matching it would remove every registration made without one.
    if (!owner)
        return;
    std::unique_lock lock(mutex_);
    std::erase_if(entries_, [&](const std::shared_ptr<Entry>& e) {
        if (e->owner != owner)
            return false;
        e->removed = true;
        return true;
    });
    waitForDeliveries(lock, [&](const Entry& e) { return e.owner == owner; });
}

void NotificationCenter::post(const QString& name, std::any object, const QVariantMap& userInfo, const void* sender)
{
    Notification note{name, std::move(object), sender, userInfo};
    // Deliver to a snapshot so observers may add or remove registrations
    // (their own or others') while the post is running; a registration removed
    // meanwhile is skipped.
    std::vector<std::shared_ptr<Entry>> targets;
    {
        std::lock_guard lock(mutex_);
        for (const auto& e : entries_) {
            if (!e->name.isEmpty() && e->name != name)
                continue;
            // An observer with an object filter does not get posts that have no sender.
            if (e->object && e->object != sender)
                continue;
            targets.push_back(e);
        }
    }
    for (const auto& e : targets) {
        {
            // The removed check and the count share one lock, so a removal either stops this call
            // or sees it counted and waits.
            std::lock_guard lock(mutex_);
            if (e->removed)
                continue;
            if (e->deliveries++ == 0)
                inFlight_.push_back(e);
        }
        tDelivering.push_back(e.get());
        // A destructor does the bookkeeping so that a handler that throws is still counted out and
        // cannot leave a removal waiting forever.
        struct Done {
            NotificationCenter* center;
            Entry* entry;
            ~Done()
            {
                tDelivering.pop_back();
                std::lock_guard lock(center->mutex_);
                if (--entry->deliveries == 0)
                    std::erase_if(center->inFlight_, [&](const std::shared_ptr<Entry>& e) { return e.get() == entry; });
                center->delivered_.notify_all();
            }
        } done{this, e.get()};
        e->handler(note);
    }
}

} // namespace foundation
