#pragma once
// Named notifications posted synchronously on the poster's thread to every
// observer registered for the name (or for all names), optionally filtered by
// the posting object.

#include <QString>
#include <QVariantMap>

#include <any>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace foundation {

struct Notification {
    QString name;
    // What the poster passed as the notification's object: a QVariantMap, a
    // std::shared_ptr of a model object, or nothing.
    std::any object;
    // Identity of the poster's object, matched against observers' filters.
    const void* sender = nullptr;
    QVariantMap userInfo;

    template <class T>
    std::shared_ptr<T> objectAs() const
    {
        if (auto p = std::any_cast<std::shared_ptr<T>>(&object))
            return *p;
        return nullptr;
    }
    QVariantMap objectMap() const
    {
        if (auto p = std::any_cast<QVariantMap>(&object))
            return *p;
        return {};
    }
};

class NotificationCenter {
public:
    using Token = quint64;
    using Handler = std::function<void(const Notification&)>;

    static NotificationCenter& defaultCenter();

    // Registers `handler` for `name` (empty: every name). When `object` is set,
    // only posts whose sender is that object reach the handler. `owner` lets
    // an observer remove all of its registrations at once.
    Token addObserver(const QString& name, Handler handler, const void* object = nullptr,
                      const void* owner = nullptr);
    // A removed handler is never called again. Removal waits for deliveries
    // to it still running on other threads (not for one it is called from),
    // so that what the handler uses may be destroyed right after.
    void removeObserver(Token token);
    // Removes every registration made with this owner, waiting as above.
    void removeObserversOwnedBy(const void* owner);

    void post(const QString& name, std::any object = {}, const QVariantMap& userInfo = {},
              const void* sender = nullptr);
    template <class T>
    void post(const QString& name, const std::shared_ptr<T>& object, const QVariantMap& userInfo = {})
    {
        post(name, std::any(object), userInfo, object.get());
    }

private:
    struct Entry {
        Token token;
        QString name;
        const void* object;
        const void* owner;
        Handler handler;
        bool removed = false;
        int deliveries = 0; // calls of the handler running now, on any thread
    };
    // Waits until the matching registrations' deliveries on other threads are over.
    void waitForDeliveries(std::unique_lock<std::mutex>& lock, const std::function<bool(const Entry&)>& matches);

    std::mutex mutex_;
    std::condition_variable delivered_;
    std::vector<std::shared_ptr<Entry>> entries_;
    // Registrations, removed or not, whose handlers are running now.
    std::vector<std::shared_ptr<Entry>> inFlight_;
    Token nextToken_ = 1;
};

} // namespace foundation
