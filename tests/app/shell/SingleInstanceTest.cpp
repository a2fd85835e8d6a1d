#include "shell/SingleInstance.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <csignal>
#include <cstring>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Empty (refused by bind and connect) when the path is longer than an address holds.
sockaddr_un addressOf(const QString& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray bytes = QFile::encodeName(path);
    if (size_t(bytes.size()) < sizeof(address.sun_path))
        std::memcpy(address.sun_path, bytes.constData(), size_t(bytes.size()));
    return address;
}

// The listening editor's socket at the name is open to the user alone, and
// nothing else is left in its folder.
void expectThePrivateSocketAlone(const QString& name)
{
    struct stat info{};
    ASSERT_EQ(::stat(QFile::encodeName(name).constData(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(QDir(QFileInfo(name).path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QFileInfo(name).fileName()});
}

// The files the running editor was handed, once it has any (or after 5 s).
QStringList heard(const QStringList& received)
{
    QDeadlineTimer deadline(5000);
    while (received.isEmpty() && !deadline.hasExpired())
        testsupport::pumpMainOnce();
    return received;
}

} // namespace

TEST(SingleInstance, TheSocketIsKeyedByUserRuntimeFolderAndDisplay)
{
    const QString runtime = testsupport::makeTempFolder(QStringLiteral("runtime"));
    const QString name = SingleInstance::nameFor(1000, runtime, QStringLiteral(":0"));
    EXPECT_EQ(QFileInfo(name).absolutePath(), runtime);
    const QStringList names{
        name,
        SingleInstance::nameFor(1000, runtime, QStringLiteral(":1")),
        SingleInstance::nameFor(1001, runtime, QStringLiteral(":0")),
        SingleInstance::nameFor(1000, testsupport::makeTempFolder(QStringLiteral("runtime")), QStringLiteral(":0")),
        SingleInstance::nameFor(1000, runtime, QString()),
        SingleInstance::nameFor(1000, runtime, QStringLiteral("wayland-0")),
    };
    for (int i = 0; i < names.size(); ++i)
        for (int j = i + 1; j < names.size(); ++j)
            EXPECT_NE(names[i], names[j]) << i << " " << j;
    // A display never adds a folder of its own to the path.
    EXPECT_EQ(QFileInfo(SingleInstance::nameFor(7, runtime, QStringLiteral("../host:10.0"))).absolutePath(), runtime);
    // Without a runtime folder the name alone still holds the user and the display.
    EXPECT_EQ(SingleInstance::nameFor(7, QString(), QStringLiteral(":3")), QStringLiteral("tavlo-editor-7-_3"));
    EXPECT_EQ(SingleInstance::nameFor(7, QStringLiteral("/no/such/folder"), QStringLiteral(":3")),
              QStringLiteral("tavlo-editor-7-_3"));
}

TEST(SingleInstance, TwoSessionsKeepTheirFilesApart)
{
    const QString runtime = testsupport::makeTempFolder(QStringLiteral("runtime"));
    SingleInstance first(SingleInstance::nameFor(getuid(), runtime, QStringLiteral(":5")));
    QStringList received;
    ASSERT_TRUE(first.listen([&received](const QStringList& paths) { received = paths; }));

    // Another display, same user and runtime folder: nobody takes the file.
    SingleInstance otherDisplay(SingleInstance::nameFor(getuid(), runtime, QStringLiteral(":6")));
    EXPECT_FALSE(otherDisplay.handToRunningInstance({QStringLiteral("/tmp/other.tvpj")}));
    SingleInstance sameSession(SingleInstance::nameFor(getuid(), runtime, QStringLiteral(":5")));
    EXPECT_TRUE(sameSession.handToRunningInstance({QStringLiteral("/tmp/mine.tvpj")}));
    EXPECT_EQ(heard(received), QStringList{QStringLiteral("/tmp/mine.tvpj")});
}

TEST(SingleInstance, ARuntimeFolderDeeperThanASocketAddressHoldsStillHasOneEditor)
{
    // A socket's address holds 107 bytes: a session whose runtime (or
    // temporary) folder lies deeper than that still has its socket there.
    const QString runtime = testsupport::makeTempFolder(QStringLiteral("runtime")) + QLatin1Char('/') +
                            QString(130, QLatin1Char('d'));
    ASSERT_TRUE(QDir().mkpath(runtime));
    const QString name = SingleInstance::nameFor(getuid(), runtime, QStringLiteral(":5"));
    ASSERT_GT(QFile::encodeName(name).size(), qsizetype(sizeof(sockaddr_un::sun_path)));
    QStringList received;
    {
        SingleInstance first(name);
        ASSERT_TRUE(first.listen([&received](const QStringList& paths) { received = paths; }));
        expectThePrivateSocketAlone(name);
        SingleInstance second(name);
        EXPECT_TRUE(second.handToRunningInstance({QStringLiteral("/tmp/deep.tvpj")}));
        EXPECT_EQ(heard(received), QStringList{QStringLiteral("/tmp/deep.tvpj")});
    }
    // The first has ended and taken its socket with it.
    EXPECT_FALSE(QFileInfo::exists(name));
    SingleInstance third(name);
    EXPECT_FALSE(third.handToRunningInstance({QStringLiteral("/tmp/late.tvpj")}));
}

TEST(SingleInstance, ASocketLeftByAKilledEditorIsTakenOverForTheUserAlone)
{
    // The test's own sockets at the name: a folder whose path an address holds.
    const QString runtime = testsupport::makeSocketFolder(QStringLiteral("runtime"));
    const QString name = SingleInstance::nameFor(getuid(), runtime, QStringLiteral(":7"));
    // A killed editor leaves its socket file, which nobody listens on.
    {
        const int stale = ::socket(AF_UNIX, SOCK_STREAM, 0);
        const sockaddr_un address = addressOf(name);
        ASSERT_EQ(::bind(stale, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
        ::close(stale);
    }
    SingleInstance second(name);
    EXPECT_FALSE(second.handToRunningInstance({QStringLiteral("/tmp/a.tvpj")}));

    QStringList received;
    ASSERT_TRUE(second.listen([&received](const QStringList& paths) { received = paths; }));
    expectThePrivateSocketAlone(name);

    // A message past its bound is dropped; the next start is heard all the same.
    {
        const int flood = ::socket(AF_UNIX, SOCK_STREAM, 0);
        const sockaddr_un address = addressOf(name);
        ASSERT_EQ(::connect(flood, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
        const QByteArray junk((1 << 20) + 4096, 'x');
        qsizetype sent = 0;
        QDeadlineTimer deadline(5000);
        while (sent < junk.size() && !deadline.hasExpired()) {
            const ssize_t n = ::send(flood, junk.constData() + sent, size_t(junk.size() - sent), MSG_DONTWAIT | MSG_NOSIGNAL);
            if (n > 0)
                sent += n;
            else
                testsupport::pumpMainOnce();
        }
        ::close(flood);
    }
    SingleInstance third(name);
    EXPECT_TRUE(third.handToRunningInstance({QStringLiteral("/tmp/b.tvpj")}));
    EXPECT_EQ(heard(received), QStringList{QStringLiteral("/tmp/b.tvpj")});
}

TEST(SingleInstance, AnotherUsersSocketAtTheNameIsHandedNothing)
{
    if (getuid() != 0)
        GTEST_SKIP() << "needs to start a process as another user";
    // A folder anyone may write in, as the temporary folder is (the test's own
    // folders are closed to other users).
    QByteArray folder = "/tmp/tavlo-shared-XXXXXX";
    ASSERT_TRUE(::mkdtemp(folder.data()));
    const QString shared = QFile::decodeName(folder);
    const auto removeShared = qScopeGuard([shared] { QDir(shared).removeRecursively(); });
    ASSERT_EQ(::chmod(folder.constData(), 01777), 0);
    const QString name = shared + QStringLiteral("/tavlo-editor-0-_9");
    const QByteArray path = QFile::encodeName(name);
    const sockaddr_un address = addressOf(name);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t other = ::fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
        // Another user listens at this user's name, open to all.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(1);
        const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
            ::chmod(path.constData(), 0777) != 0 || ::listen(socket, 4) != 0)
            ::_exit(2);
        (void)!::write(ready[1], "r", 1);
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char byte = 0;
    const bool listening = ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);
    if (listening) {
        SingleInstance second(name);
        EXPECT_FALSE(second.handToRunningInstance({QStringLiteral("/tmp/private.tvpj")}));
    }
    ::kill(other, SIGKILL);
    ::waitpid(other, nullptr, 0);
    ASSERT_TRUE(listening);
}
