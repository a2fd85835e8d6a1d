#include "shell/SingleInstance.h"

#include <QDataStream>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

#include <unistd.h>

SingleInstance::SingleInstance(QString name, QObject* parent) : QObject(parent), name_(std::move(name)) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::nameFor(unsigned userID, const QString& runtimeFolder, const QString& display)
{
    // A display such as "localhost:10.0" or "wayland-0" becomes a plain part of a file name.
    QString session = display.isEmpty() ? QStringLiteral("nodisplay") : display;
    for (QChar& c : session) {
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('.') && c != QLatin1Char('-'))
            c = QLatin1Char('_');
    }
    const QString name = QStringLiteral("tavlo-editor-%1-%2").arg(userID).arg(session.left(40));
    // The runtime folder is the user's own, made per login: a full path there.
    // Without one, Qt's name in the temporary folder keeps the user and display apart.
    const QFileInfo folder(runtimeFolder);
    if (!runtimeFolder.isEmpty() && folder.isAbsolute() && folder.isDir())
        return folder.absoluteFilePath() + QLatin1Char('/') + name;
    return name;
}

QString SingleInstance::defaultName()
{
    QString display = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (display.isEmpty())
        display = qEnvironmentVariable("DISPLAY");
    return nameFor(getuid(), qEnvironmentVariable("XDG_RUNTIME_DIR"), display);
}

bool SingleInstance::handToRunningInstance(const QStringList& paths)
{
    QLocalSocket socket;
    socket.connectToServer(name_);
    if (!socket.waitForConnected(500))
        return false;
    QByteArray message;
    QDataStream out(&message, QIODevice::WriteOnly);
    QStringList absolute;
    for (const QString& path : paths)
        absolute.append(QFileInfo(path).absoluteFilePath());
    out << absolute;
    socket.write(message);
    socket.flush();
    socket.waitForBytesWritten(1000);
    socket.disconnectFromServer();
    return true;
}

bool SingleInstance::listen(std::function<void(const QStringList&)> received)
{
    server_ = new QLocalServer(this);
    // Only this user may hand files over.
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(name_)) {
        QLocalServer::removeServer(name_);
        if (!server_->listen(name_))
            return false;
    }
    connect(server_, &QLocalServer::newConnection, this, [this, received] {
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            auto buffer = std::make_shared<QByteArray>();
            connect(socket, &QLocalSocket::readyRead, socket, [socket, buffer] { buffer->append(socket->readAll()); });
            connect(socket, &QLocalSocket::disconnected, this, [socket, buffer, received] {
                buffer->append(socket->readAll());
                socket->deleteLater();
                // A bounded message of file paths; anything else is dropped.
                if (buffer->size() > (1 << 20))
                    return;
                QDataStream in(*buffer);
                QStringList paths;
                in >> paths;
                if (in.status() == QDataStream::Ok && received)
                    received(paths);
            });
        }
    });
    return true;
}
