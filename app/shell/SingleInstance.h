#pragma once
// One editor per user session: a second start hands its files to the first
// over a local socket and ends. The socket is keyed by the user and the
// session: it lives in the session's XDG runtime folder when there is one and
// its name carries the display, so another desktop session (or a headless run
// beside one) has an editor of its own.
//
// The socket is a plain Unix socket, not Qt Network's: the check runs before
// the first window, and the editor loads Qt Network only at its first use.

#include <QByteArray>
#include <QObject>
#include <QStringList>

#include <functional>
#include <map>

class QSocketNotifier;

class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(QString name = defaultName(), QObject* parent = nullptr);
    ~SingleInstance() override;
    // The socket of this user's editor in this session.
    static QString defaultName();
    // The socket for a user, a runtime folder (empty: none) and a display
    // (empty: none, as on a headless platform). Without a runtime folder it is
    // a bare name, of a socket in the temporary folder.
    static QString nameFor(unsigned userID, const QString& runtimeFolder, const QString& display);
    // True when another instance took the files.
    bool handToRunningInstance(const QStringList& paths);
    // Starts listening; `received` gets the files of every later start.
    bool listen(std::function<void(const QStringList&)> received);

private:
    struct Connection {
        QSocketNotifier* notifier = nullptr;
        QByteArray message;
    };
    void acceptPending();
    void readFrom(int socket);
    void closeConnection(int socket);

    QString name_;
    int server_ = -1;
    QSocketNotifier* serverNotifier_ = nullptr;
    std::map<int, Connection> connections_;
    std::function<void(const QStringList&)> received_;
};
