#include "shell/SingleInstance.h"

#include <QDataStream>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A message of file paths is bounded; a connection that sends more is dropped.
constexpr qsizetype kMessageLimit = 1 << 20;

// The socket file of a name, always a full path: a full path as it stands, a
// bare name in the temporary folder.
QByteArray socketPath(const QString& name)
{
    const QString path = QFileInfo(name).isAbsolute() ? name : QDir::tempPath() + QLatin1Char('/') + name;
    return QFile::encodeName(path);
}

// The address of a socket file. A path longer than an address holds (the
// runtime or temporary folder of a session whose home lies deep in the tree)
// is reached through a descriptor of its folder, as /proc/self/fd/<n>/<name>,
// which the kernel resolves to the folder itself: the socket is still made,
// and found, where its name says.
class SocketAddress {
public:
    explicit SocketAddress(const QByteArray& path)
    {
        address_.sun_family = AF_UNIX;
        QByteArray reachable = path;
        if (size_t(path.size()) >= sizeof(address_.sun_path)) {
            const qsizetype slash = path.lastIndexOf('/');
            if (slash < 0)
                return;
            folder_ = ::open(slash == 0 ? "/" : path.left(slash).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
            if (folder_ < 0)
                return;
            reachable = "/proc/self/fd/" + QByteArray::number(folder_) + path.mid(slash);
        }
        if (path.isEmpty() || size_t(reachable.size()) >= sizeof(address_.sun_path))
            return;
        std::memcpy(address_.sun_path, reachable.constData(), size_t(reachable.size()));
        valid_ = true;
    }
    ~SocketAddress()
    {
        if (folder_ >= 0)
            ::close(folder_);
    }
    SocketAddress(const SocketAddress&) = delete;
    SocketAddress& operator=(const SocketAddress&) = delete;

    bool valid() const { return valid_; }
    const sockaddr* get() const { return reinterpret_cast<const sockaddr*>(&address_); }
    socklen_t size() const { return sizeof(address_); }

private:
    sockaddr_un address_{};
    int folder_ = -1;
    bool valid_ = false;
};

// Whether the process at the other end of a connected socket is this user's: a
// socket of another user's at the name (the temporary folder is everyone's) is
// neither handed files nor heard.
bool ownUserAtOtherEnd(int socket)
{
    ucred peer{};
    socklen_t length = sizeof(peer);
    return ::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.uid == getuid();
}

// Waits up to the deadline for the socket to be ready for `events`.
bool waitFor(int socket, short events, const QDeadlineTimer& deadline)
{
    for (;;) {
        pollfd entry{socket, events, 0};
        const int ready = ::poll(&entry, 1, int(deadline.remainingTime()));
        if (ready > 0)
            return true;
        if (ready == 0 || errno != EINTR)
            return false;
    }
}

} // namespace

SingleInstance::SingleInstance(QString name, QObject* parent) : QObject(parent), name_(std::move(name)) {}

SingleInstance::~SingleInstance()
{
    for (auto& [socket, connection] : connections_) {
        delete connection.notifier;
        ::close(socket);
    }
    delete serverNotifier_;
    if (server_ >= 0) {
        ::close(server_);
        ::unlink(socketPath(name_).constData());
    }
}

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
    // Without one, the name in the temporary folder keeps the user and display apart.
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
    const SocketAddress address(socketPath(name_));
    if (!address.valid())
        return false;
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return false;
    // A socket file that nobody listens on (an editor that was killed) refuses at
    // once; an editor whose queue of connections is full is not waited for long.
    const timeval patience{0, 500 * 1000};
    ::setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &patience, sizeof(patience));
    if (::connect(socket, address.get(), address.size()) != 0 ||
        !ownUserAtOtherEnd(socket)) {
        ::close(socket);
        return false;
    }
    QByteArray message;
    QDataStream out(&message, QIODevice::WriteOnly);
    QStringList absolute;
    for (const QString& path : paths)
        absolute.append(QFileInfo(path).absoluteFilePath());
    out << absolute;
    // The running editor reads the message to its end, the closing of this side.
    const QDeadlineTimer deadline(1000);
    qsizetype sent = 0;
    while (sent < message.size()) {
        const ssize_t written = ::send(socket, message.constData() + sent, size_t(message.size() - sent),
                                       MSG_NOSIGNAL | MSG_DONTWAIT);
        if (written > 0) {
            sent += written;
        } else if (written < 0 && errno == EINTR) {
            continue;
        } else if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && waitFor(socket, POLLOUT, deadline)) {
            continue;
        } else {
            break;
        }
    }
    ::close(socket);
    // It answered: the files are its, even if it could not read them all.
    return true;
}

bool SingleInstance::listen(std::function<void(const QStringList&)> received)
{
    if (server_ >= 0)
        return false;
    const QByteArray path = socketPath(name_);
    if (!SocketAddress(path).valid())
        return false;
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return false;
    // Only this user may hand files over: the socket is made in a folder only
    // the user may enter, given the user's access alone, and then moved into
    // place, so that it is never open to others, whatever the file mode mask.
    // A socket file left by an editor that is gone is replaced.
    QByteArray folder = path.left(path.lastIndexOf('/')) + "/.tavlo-editor-XXXXXX";
    if (!::mkdtemp(folder.data())) {
        ::close(socket);
        return false;
    }
    const QByteArray made = folder + "/socket";
    const SocketAddress madeAddress(made);
    const bool placed = madeAddress.valid() && ::bind(socket, madeAddress.get(), madeAddress.size()) == 0 &&
                        ::chmod(made.constData(), S_IRUSR | S_IWUSR) == 0 && ::listen(socket, 16) == 0 &&
                        ::rename(made.constData(), path.constData()) == 0;
    ::unlink(made.constData());
    ::rmdir(folder.constData());
    if (!placed) {
        ::close(socket);
        return false;
    }
    server_ = socket;
    received_ = std::move(received);
    serverNotifier_ = new QSocketNotifier(server_, QSocketNotifier::Read, this);
    connect(serverNotifier_, &QSocketNotifier::activated, this, &SingleInstance::acceptPending);
    return true;
}

void SingleInstance::acceptPending()
{
    for (;;) {
        const int socket = ::accept4(server_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (socket < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return;
        }
        // The file mode keeps others out; the peer's own user is checked as well.
        if (!ownUserAtOtherEnd(socket)) {
            ::close(socket);
            continue;
        }
        Connection& connection = connections_[socket];
        connection.notifier = new QSocketNotifier(socket, QSocketNotifier::Read, this);
        connect(connection.notifier, &QSocketNotifier::activated, this, [this, socket] { readFrom(socket); });
    }
}

void SingleInstance::readFrom(int socket)
{
    const auto found = connections_.find(socket);
    if (found == connections_.end())
        return;
    QByteArray& message = found->second.message;
    char chunk[16384];
    for (;;) {
        const ssize_t got = ::recv(socket, chunk, sizeof(chunk), 0);
        if (got > 0) {
            message.append(chunk, got);
            if (message.size() > kMessageLimit) {
                closeConnection(socket);
                return;
            }
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        break; // the other start is done (or gone)
    }
    const QByteArray whole = std::move(message);
    closeConnection(socket);
    QDataStream in(whole);
    QStringList paths;
    in >> paths;
    if (in.status() == QDataStream::Ok && received_)
        received_(paths);
}

void SingleInstance::closeConnection(int socket)
{
    const auto found = connections_.find(socket);
    if (found == connections_.end())
        return;
    // It may be the notifier whose signal is being handled: it goes once that is done, and
    // watches no more (the descriptor's number may come back with the next connection).
    found->second.notifier->setEnabled(false);
    found->second.notifier->deleteLater();
    connections_.erase(found);
    ::close(socket);
}
