#pragma once
// One editor per user session: a second start hands its files to the first
// over a local socket and ends. The socket is keyed by the user and the
// session: it lives in the session's XDG runtime folder when there is one and
// its name carries the display, so another desktop session (or a headless run
// beside one) has an editor of its own.

#include <QObject>
#include <QStringList>

#include <functional>

class QLocalServer;

class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(QString name = defaultName(), QObject* parent = nullptr);
    ~SingleInstance() override;
    // The socket of this user's editor in this session.
    static QString defaultName();
    // The socket for a user, a runtime folder (empty: none) and a display
    // (empty: none, as on a headless platform).
    static QString nameFor(unsigned userID, const QString& runtimeFolder, const QString& display);
    // True when another instance took the files.
    bool handToRunningInstance(const QStringList& paths);
    // Starts listening; `received` gets the files of every later start.
    bool listen(std::function<void(const QStringList&)> received);

private:
    QString name_;
    QLocalServer* server_ = nullptr;
};
