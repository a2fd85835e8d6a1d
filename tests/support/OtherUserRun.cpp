/*
 * Prepares a folder under /tmp that another user can reach, then runs the current test binary from
 * it as that user through setpriv. The constructor does all the preparation and stops at the first
 * failure, leaving its cause in m_reason; an empty m_reason is what ready() reports as success.
 * run() depends on that state and refuses to start without it. Runs of one object share the
 * folder, the binary and the rewritten sanitizer options, and the destructor removes them.
 */
#include "support/OtherUserRun.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

namespace {

// Serves as both user and group id, for the owner of the temporary folder and for setpriv; if the
// two differed, the run could not enter its 0700 TMPDIR.
constexpr uid_t kNobody = 65534;

} // namespace

OtherUserRun::OtherUserRun()
{
    if (!QFileInfo::exists(QStringLiteral("/usr/bin/setpriv"))) {
        m_reason = "setpriv (util-linux) is not installed";
        return;
    }
    // Not the temporary folder the test was given: that may lie where only its own user reaches.
    QByteArray folder = "/tmp/tavlo-other-user-XXXXXX";
    // mkdtemp fills in the X's in place and creates the folder with mode 0700, so the chmod is
    // what lets the other user in.
    if (!::mkdtemp(folder.data()) || ::chmod(folder.constData(), 0755) != 0) {
        m_reason = "no folder of its own in /tmp";
        return;
    }
    // Set only once the folder exists: the destructor takes an empty name to mean there is nothing
    // to remove.
    m_folder = QFile::decodeName(folder);
    const QByteArray shared = folder + "/shared";
    const QByteArray temporary = folder + "/tmp";
    // mkdir's mode is cut by the umask (0755 under 077 becomes 0700), hence the chmod after it.
    if (::mkdir(shared.constData(), 0755) != 0 || ::chmod(shared.constData(), 0755) != 0 ||
        ::mkdir(temporary.constData(), 0700) != 0 || ::chown(temporary.constData(), kNobody, kNobody) != 0) {
        m_reason = "the run's folders cannot be made";
        return;
    }
    // A link where the file system allows one: a sanitised binary is large.
    const QString binary = QCoreApplication::applicationFilePath();
    m_program = QDir(m_folder).filePath(QFileInfo(binary).fileName());
    // A hard link cannot cross file systems, so a binary outside /tmp's falls back to a copy.
    if (::link(QFile::encodeName(binary).constData(), QFile::encodeName(m_program).constData()) != 0 &&
        !QFile::copy(binary, m_program)) {
        m_reason = "the test binary cannot be copied";
        return;
    }
    ::chmod(QFile::encodeName(m_program).constData(), 0755);
    m_environment = {QStringLiteral("TMPDIR=") + QFile::decodeName(temporary),
                     // Its own home and folders, not inside its parent's, which the other user cannot write
                     // (TestMain.cpp).
                     QStringLiteral("TAVLO_TEST_HOME="), QStringLiteral("TAVLO_TEST_SANDBOX="),
                     QStringLiteral("TAVLO_TEST_RUNTIME=")};
    for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS", "TSAN_OPTIONS"}) {
        if (qEnvironmentVariableIsSet(name)) {
            const QByteArray options = withCopiedFiles(qgetenv(name));
            // An empty result may also come from an empty variable, so failure is read from
            // m_reason.
            if (!ready())
                return;
            m_environment.append(QString::fromLatin1(name) + QLatin1Char('=') + QString::fromLocal8Bit(options));
        }
    }
}

OtherUserRun::~OtherUserRun()
{
    // The child goes first, as it may still be writing into the folder.
    m_child.stop();
    if (!m_folder.isEmpty())
        QDir(m_folder).removeRecursively();
}

QString OtherUserRun::sharedFolder() const
{
    return m_folder.isEmpty() ? QString() : QDir(m_folder).filePath(QStringLiteral("shared"));
}

QByteArray OtherUserRun::withCopiedFiles(const QByteArray& options)
{
    // The sanitizers part their options at any of these.
    static const QRegularExpression separators(QStringLiteral("[:,\\s]+"));
    QStringList rewritten;
    for (const QString& option : QString::fromLocal8Bit(options).split(separators, Qt::SkipEmptyParts)) {
        const qsizetype equals = option.indexOf(QLatin1Char('='));
        const QString value = equals < 0 ? QString() : option.mid(equals + 1);
        if (value.startsWith(QLatin1Char('/')) && QFileInfo(value).isFile()) {
            // The option's position keeps equal file names apart: in "a=/x/s.txt:b=/y/s.txt" the
            // copies are 0-s.txt and 1-s.txt.
            const QString copy = QDir(m_folder).filePath(QStringLiteral("%1-%2").arg(rewritten.size()).arg(QFileInfo(value).fileName()));
            if (!QFile::copy(value, copy) || ::chmod(QFile::encodeName(copy).constData(), 0644) != 0) {
                m_reason = "cannot copy " + value.toStdString();
                return {};
            }
            rewritten.append(option.left(equals + 1) + copy);
        } else {
            rewritten.append(option);
        }
    }
    return rewritten.join(QLatin1Char(':')).toLocal8Bit();
}

int OtherUserRun::run(const QString& filter, const QStringList& environment, double timeoutSeconds)
{
    if (!ready())
        return -1;
    const QString log = QDir(m_folder).filePath(QStringLiteral("run.log"));
    QFile::remove(log);
    // Root's supplementary groups would otherwise still grant access; "--" ends setpriv's own
    // options.
    if (!m_child.start(QStringLiteral("/usr/bin/setpriv"),
                       {QStringLiteral("--reuid=%1").arg(kNobody), QStringLiteral("--regid=%1").arg(kNobody),
                        QStringLiteral("--clear-groups"), QStringLiteral("--"), m_program,
                        QStringLiteral("--gtest_filter=") + filter},
                       log, environment + m_environment))
        return -1;
    return m_child.wait(timeoutSeconds);
}

} // namespace testsupport
