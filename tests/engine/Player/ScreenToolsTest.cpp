/*
 * Runs ScreenTools against a screen saver service on a D-Bus daemon started for the test, and
 * checks that one inhibit is held at a time and released with its own cookie. Calls go from the
 * client connection through the daemon to the fake's slots, and answers come back the same way, so
 * the main loop is pumped before anything that depends on an answer is checked. The connection
 * belongs to the class, not to an object, so each test sets the one it needs.
 */
#include "Core/Player/ScreenTools.h"

#include "support/ChildProcess.h"
#include "support/TestSupport.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QObject>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

// A stand-in screen saver on a private bus: counts inhibits and releases.
class FakeScreenSaver : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    int inhibits = 0;
    QList<uint> released;
    QString lastReason;
public slots:
    uint Inhibit(const QString&, const QString& reason)
    {
        ++inhibits;
        lastReason = reason;
        // The first cookie is 41 and the second 42, so a release shows which inhibit it belongs
        // to. None is 0, the value assertionID has when nothing is held.
        return 40 + static_cast<uint>(inhibits);
    }
    void UnInhibit(uint cookie) { released.append(cookie); }
};

// Not a QProcess: see ChildProcess.h.
struct PrivateBus {
    QTemporaryDir folder;
    testsupport::ChildProcess daemon;
    QString address;
    // The address stays empty when the program is not found, the start fails or no address appears
    // within five seconds; the test is then skipped.
    PrivateBus()
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (program.isEmpty() || !folder.isValid() ||
            !daemon.start(program,
                          {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")},
                          folder.filePath(QStringLiteral("bus.log"))))
            return;
        // The daemon writes its address once it listens; its warnings share the log.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < deadline && daemon.running()) {
            const QByteArray output = daemon.output();
            // Only text before the last newline is searched, so an address still being written is
            // not taken cut short.
            for (const QByteArray& line : output.left(output.lastIndexOf('\n')).split('\n'))
                if (line.contains("guid=")) {
                    address = QString::fromUtf8(line).trimmed();
                    return;
                }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
};

} // namespace

TEST(ScreenTools, OneInhibitAtATimeOverTheBus)
{
    PrivateBus bus;
    if (bus.address.isEmpty())
        GTEST_SKIP() << "no dbus-daemon";
    QDBusConnection service = QDBusConnection::connectToBus(bus.address, QStringLiteral("screensaver-service"));
    QDBusConnection client = QDBusConnection::connectToBus(bus.address, QStringLiteral("screensaver-client"));
    // Connections are the process's, by name: they go with this bus, or a run
    // again would be handed them, connected to nothing, for its own bus.
    const auto disconnect = qScopeGuard([] {
        // The guard is declared after the bus, so it runs before the bus is destroyed, also when
        // an assertion ends the test early.
        ScreenTools::setConnection(QDBusConnection(QString()));
        QDBusConnection::disconnectFromBus(QStringLiteral("screensaver-service"));
        QDBusConnection::disconnectFromBus(QStringLiteral("screensaver-client"));
    });
    ASSERT_TRUE(service.isConnected() && client.isConnected());
    FakeScreenSaver saver;
    ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.ScreenSaver")));
    ASSERT_TRUE(service.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &saver,
                                       QDBusConnection::ExportAllSlots));
    ScreenTools::setConnection(client);

    // A stop without a held inhibit does nothing.
    ScreenTools::stopPreventSystemSleep();
    EXPECT_EQ(ScreenTools::assertionID(), 0u);

    ScreenTools::preventSystemSleep();
    // This call comes before the first has its answer, while the ID is still 0, and must not send
    // another request.
    ScreenTools::preventSystemSleep();
    ASSERT_TRUE(testsupport::pumpMainUntil([] { return ScreenTools::assertionID() != 0; }));
    EXPECT_EQ(ScreenTools::assertionID(), 41u);
    ScreenTools::preventSystemSleep();
    // The condition never holds, so this waits the full 0.2 seconds and gives an extra call time
    // to arrive.
    testsupport::pumpMainUntil([] { return false; }, 0.2);
    EXPECT_EQ(saver.inhibits, 1) << "a second inhibit is a no-op";
    EXPECT_EQ(saver.lastReason, QStringLiteral("Play Video"));

    ScreenTools::stopPreventSystemSleep();
    // The ID drops at once, without pumping; the release reaches the service later.
    EXPECT_EQ(ScreenTools::assertionID(), 0u);
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return !saver.released.isEmpty(); }));
    EXPECT_EQ(saver.released, QList<uint>{41});
    ScreenTools::stopPreventSystemSleep();
    testsupport::pumpMainUntil([] { return false; }, 0.1);
    EXPECT_EQ(saver.released.size(), 1);

    // Stopped before the answer came: the inhibit is released when it comes.
    ScreenTools::preventSystemSleep();
    ScreenTools::stopPreventSystemSleep();
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return saver.released.size() == 2; }));
    EXPECT_EQ(saver.released.last(), 42u);
    EXPECT_EQ(ScreenTools::assertionID(), 0u);
    ScreenTools::setConnection(QDBusConnection(QString()));
}

TEST(ScreenTools, WithoutAScreenSaverNothingIsHeld)
{
    // No connection has this name, so the object is not connected and the outcome is checked at
    // once, without pumping.
    ScreenTools::setConnection(QDBusConnection(QStringLiteral("no-such-connection")));
    ScreenTools::preventSystemSleep();
    EXPECT_EQ(ScreenTools::assertionID(), 0u);
    EXPECT_FALSE(ScreenTools::isPreventing());
    ScreenTools::stopPreventSystemSleep();
    EXPECT_EQ(ScreenTools::assertionID(), 0u);
}

#include "ScreenToolsTest.moc"
