#pragma once
// A private avahi daemon on a private message bus for as long as the object lives:
// the bus serves the address DBUS_SYSTEM_BUS_ADDRESS names (the test main points it
// at a socket of the test's own that nobody else serves), so the receiver's
// publisher and the test's own browser reach this daemon and never the machine's.
// libdbus reads that address once per process: a bus at another address would go
// unseen by a process that used the system bus before. Where the process
// may make namespaces (as root) the daemon runs in a network namespace of its own,
// whose loopback carries all its traffic, with a private runtime folder, so it meets
// neither the machine's daemon nor its network; elsewhere it answers on the
// loopback interface alone.

#include "support/ChildProcess.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QStandardPaths>
#include <QString>

#include <cstdlib>
#include <unistd.h>

namespace testsupport {

class AvahiTestServer {
public:
    AvahiTestServer()
    {
        m_folder = testsupport::makeTempFolder(QStringLiteral("avahi"));
        const QByteArray own = qgetenv("DBUS_SYSTEM_BUS_ADDRESS");
        const QString socket = own.startsWith("unix:path=") ? QFile::decodeName(own.mid(10))
                                                            : m_folder + QStringLiteral("/bus");
        // A bus of an earlier test may have left its socket behind.
        QFile::remove(socket);
        if (!writeFile(QStringLiteral("bus.conf"),
                       QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                                      " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                                      "<busconfig><type>session</type><listen>unix:path=%1</listen>"
                                      // A daemon in a user namespace of its own names itself root there,
                                      // which the bus, outside, does not see: it is let in without a name.
                                      "<auth>EXTERNAL</auth><auth>ANONYMOUS</auth><allow_anonymous/>"
                                      "<policy context=\"default\">"
                                      "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                                      "<allow own=\"*\"/><allow user=\"*\"/></policy></busconfig>\n")
                           .arg(socket))
            || !writeFile(QStringLiteral("avahi.conf"),
                          QStringLiteral("[server]\nhost-name=tavlo-test\nuse-ipv4=yes\nuse-ipv6=no\n"
                                         "allow-interfaces=lo\nenable-dbus=yes\nratelimit-burst=1000\n"
                                         "[wide-area]\nenable-wide-area=no\n"
                                         "[publish]\npublish-hinfo=no\npublish-workstation=no\n"))) {
            m_reason = "the configuration could not be written";
            return;
        }
        const QString dbus = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        const QString avahi = QStandardPaths::findExecutable(QStringLiteral("avahi-daemon"),
                                                             {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin")});
        if (dbus.isEmpty() || avahi.isEmpty()) {
            m_reason = "dbus-daemon or avahi-daemon is not installed (scripts/install-deps.sh installs them)";
            return;
        }
        if (!m_bus.start(dbus, {QStringLiteral("--nofork"), QStringLiteral("--config-file=") + m_folder + QStringLiteral("/bus.conf")},
                         m_folder + QStringLiteral("/bus.log"))
            || !testsupport::pumpMainUntil([&] { return QFile::exists(socket); }, 10)) {
            m_reason = "dbus-daemon did not start: " + m_bus.output().toStdString();
            return;
        }
        m_address = "unix:path=" + QFile::encodeName(socket);
        m_previousAddress = own;
        setenv("DBUS_SYSTEM_BUS_ADDRESS", m_address.constData(), 1);

        const QString daemon = QStringLiteral("exec '%1' -f '%2/avahi.conf' --no-drop-root --no-chroot --no-rlimits")
                                   .arg(avahi, m_folder);
        const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
        const QString ip = QStandardPaths::findExecutable(QStringLiteral("ip"), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin"), QStringLiteral("/usr/bin")});
        QString program = QStandardPaths::findExecutable(QStringLiteral("sh"));
        QStringList arguments{QStringLiteral("-c"), daemon};
        if (!unshare.isEmpty() && !ip.isEmpty()) {
            // The daemon's pid file has one fixed place per machine (/run/avahi-daemon, which
            // only root may make): a private /run is mounted inside the namespace.
            program = unshare;
            arguments = {QStringLiteral("--net"), QStringLiteral("--mount")};
            QString setUp = QStringLiteral("'%1' link set lo up && mount -t tmpfs tmpfs /run && mkdir /run/avahi-daemon").arg(ip);
            if (::geteuid() != 0) {
                // Another user is root in a user namespace of its own, where only its own id is
                // mapped: the daemon's user, whom it hands that folder to, is that root there too.
                arguments = QStringList{QStringLiteral("--user"), QStringLiteral("--map-root-user")} + arguments;
                setUp += QStringLiteral(
                    " && sed 's/^avahi:[^:]*:[0-9]*:[0-9]*:/avahi:x:0:0:/' /etc/passwd >/run/passwd"
                    " && sed 's/^avahi:[^:]*:[0-9]*:/avahi:x:0:/' /etc/group >/run/group"
                    " && mount --bind /run/passwd /etc/passwd && mount --bind /run/group /etc/group");
            }
            arguments << QStringLiteral("sh") << QStringLiteral("-c") << setUp + QStringLiteral(" && ") + daemon;
            m_isolated = true;
        }
        if (!m_avahi.start(program, arguments, m_folder + QStringLiteral("/avahi.log"))
            || !testsupport::pumpMainUntil(
                   [&] { return m_avahi.output().contains("Server startup complete") || !m_avahi.running(); }, 20)
            || !m_avahi.output().contains("Server startup complete")) {
            m_reason = "avahi-daemon did not start: " + m_avahi.output().toStdString();
            return;
        }
        m_running = true;
    }

    ~AvahiTestServer()
    {
        m_avahi.stop(5);
        m_bus.stop(5);
        if (!m_address.isEmpty()) {
            if (m_previousAddress.isEmpty())
                unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
            else
                setenv("DBUS_SYSTEM_BUS_ADDRESS", m_previousAddress.constData(), 1);
        }
    }

    bool isRunning() const { return m_running; }
    // True when the daemon has a network namespace of its own.
    bool isIsolated() const { return m_isolated; }
    const std::string& reason() const { return m_reason; }

private:
    bool writeFile(const QString& name, const QString& text)
    {
        QFile file(m_folder + QLatin1Char('/') + name);
        return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) > 0;
    }

    QString m_folder;
    QByteArray m_address;
    QByteArray m_previousAddress;
    // Started with posix_spawn, as every helper program of the suites (see ChildProcess.h).
    ChildProcess m_bus;
    ChildProcess m_avahi;
    bool m_running = false;
    bool m_isolated = false;
    std::string m_reason;
};

} // namespace testsupport
