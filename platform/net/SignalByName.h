#pragma once
// Connections to the signals of Qt Network's objects, named by their
// signatures (SIGNAL(finished())) instead of by member pointers. The editor
// loads Qt Network at its first call into it, after the first window is up,
// through entry points of its own: a member-pointer connection refers to the
// class's meta-object, data the loader would have to bind before main, and
// the pointer it passes is the entry point's, which Qt would not find among
// the class's signals.
//
// Each behaves as QObject::connect(sender, &Class::signal, context, slot):
// `slot` runs in `context`'s thread, and the connection ends when either
// object goes. Called in `context`'s thread.

#include <QObject>

#include <functional>

namespace net {

// What the connections below lead to: a child of the context that goes with the sender.
class SignalRelay final : public QObject {
    Q_OBJECT
public:
    SignalRelay(QObject* sender, QObject* context);

    std::function<void()> plain;
    std::function<void(qint64, qint64)> counts;

public Q_SLOTS:
    void relay();
    void relayCounts(qint64 first, qint64 second);

private:
    // Ends the relay when the sender goes. The thread checker's suppressions
    // name this function alone (tests/tsan.supp): Qt may free this
    // connection's slot object on the sender's thread.
    Q_NEVER_INLINE void goWithSender(QObject* sender);
};

QMetaObject::Connection connectByName(QObject* sender, const char* signal, QObject* context,
                                      std::function<void()> slot);
// For a signal that carries two counts (downloadProgress(qint64,qint64)).
QMetaObject::Connection connectByName(QObject* sender, const char* signal, QObject* context,
                                      std::function<void(qint64, qint64)> slot);

} // namespace net
