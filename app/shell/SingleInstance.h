#pragma once
// One editor per user session: a second start hands its files to the first
// over a local socket and ends.

#include <QObject>
#include <QStringList>

#include <functional>

class QLocalServer;

class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(QString name = defaultName(), QObject* parent = nullptr);
    ~SingleInstance() override;
    // The socket name of this user's editor.
    static QString defaultName();
    // True when another instance took the files.
    bool handToRunningInstance(const QStringList& paths);
    // Starts listening; `received` gets the files of every later start.
    bool listen(std::function<void(const QStringList&)> received);

private:
    QString name_;
    QLocalServer* server_ = nullptr;
};
