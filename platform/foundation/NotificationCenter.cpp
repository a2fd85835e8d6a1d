#include "platform/foundation/NotificationCenter.h"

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

void NotificationCenter::removeObserver(Token token)
{
    std::lock_guard lock(mutex_);
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if ((*it)->token == token) {
            (*it)->removed = true;
            entries_.erase(it);
            return;
        }
    }
}

void NotificationCenter::removeObserversOwnedBy(const void* owner)
{
    if (!owner)
        return;
    std::lock_guard lock(mutex_);
    std::erase_if(entries_, [owner](const std::shared_ptr<Entry>& e) {
        if (e->owner != owner)
            return false;
        e->removed = true;
        return true;
    });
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
            if (e->object && e->object != sender)
                continue;
            targets.push_back(e);
        }
    }
    for (const auto& e : targets) {
        {
            std::lock_guard lock(mutex_);
            if (e->removed)
                continue;
        }
        e->handler(note);
    }
}

} // namespace foundation
