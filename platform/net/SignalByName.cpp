/*
 * Puts a small QObject between a signal named by a string and a std::function, since such a
 * connection needs a real slot on its receiver.
 */
#include "platform/net/SignalByName.h"

namespace net {

// As the context's child the relay lives in its thread, so a signal emitted on another thread is
// queued there.
SignalRelay::SignalRelay(QObject* sender, QObject* context) : QObject(context)
{
    goWithSender(sender);
}

void SignalRelay::goWithSender(QObject* sender)
{
    connect(sender, &QObject::destroyed, this, &QObject::deleteLater);
}

void SignalRelay::relay()
{
    plain();
}

void SignalRelay::relayCounts(qint64 first, qint64 second)
{
    counts(first, second);
}

QMetaObject::Connection connectByName(QObject* sender, const char* signal, QObject* context,
                                      std::function<void()> slot)
{
    auto* relay = new SignalRelay(sender, context);
    relay->plain = std::move(slot);
    // relay() takes no arguments, so it also fits a signal that carries some; Qt drops them.
    return QObject::connect(sender, signal, relay, SLOT(relay()));
}

QMetaObject::Connection connectByName(QObject* sender, const char* signal, QObject* context,
                                      std::function<void(qint64, qint64)> slot)
{
    auto* relay = new SignalRelay(sender, context);
    relay->counts = std::move(slot);
    return QObject::connect(sender, signal, relay, SLOT(relayCounts(qint64,qint64)));
}

} // namespace net
