// The main of every test executable: points the home folder and every XDG
// place at a scratch folder (a child run of a test: its parent's), turns on Qt's test mode for the standard paths,
// sets the interface language to English, and runs the tests inside a
// QApplication on the offscreen platform.

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NumericLocale.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <system_error>

#include <stdlib.h>
#include <sys/stat.h>

namespace {

// A folder of the run's own, removed with all it holds when the process
// ends, also through std::exit (a death test's child ends so). It is removed
// by its bytes: Qt's removal gives up on a file whose name is not text, and
// some suites make such names on purpose.
class RunFolder {
public:
    RunFolder() = default;
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;
    ~RunFolder()
    {
        std::error_code ignored;
        if (!path_.isEmpty())
            std::filesystem::remove_all(path_.constData(), ignored);
    }
    // Made inside `parent`, private to the user; false where it cannot be.
    bool makeIn(const QByteArray& parent, const char* prefix)
    {
        if (parent.isEmpty())
            return false;
        QByteArray pattern = parent + '/' + prefix + "-XXXXXX";
        if (!::mkdtemp(pattern.data()))
            return false;
        path_ = pattern;
        return true;
    }
    const QByteArray& path() const { return path_; }

private:
    QByteArray path_;
};

// Where a run's folders go: inside its parent run's where it has one (and
// may write there), so that a child killed on purpose, or ended through
// _exit, leaves nothing behind once its parent is done; else in `fallback`.
bool makeRunFolder(RunFolder& folder, const char* parentVariable, const QByteArray& fallback, const char* prefix)
{
    return folder.makeIn(qgetenv(parentVariable), prefix) || folder.makeIn(fallback, prefix);
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);

    // Static, as the runtime folder below: gone at exit, also when a death
    // test's child ends through std::exit.
    static RunFolder sandbox;
    const QByteArray temporary = QFile::encodeName(QDir::tempPath());
    if (!makeRunFolder(sandbox, "TAVLO_TEST_SANDBOX", temporary, "tavlo-test"))
        return 2;
    setenv("TAVLO_TEST_SANDBOX", sandbox.path().constData(), 1);
    const QByteArray ownHome = sandbox.path() + "/home";
    if (::mkdir(ownHome.constData(), 0700) != 0)
        return 2;
    // A test's child process (the test binary run again for one test, given
    // TAVLO_TEST_HOME) shares its parent's home and folders, as a second run
    // of the program shares the user's.
    const QByteArray given = qgetenv("TAVLO_TEST_HOME");
    const QByteArray home = given.isEmpty() ? ownHome : given;
    setenv("HOME", home.constData(), 1);
    setenv("XDG_DATA_HOME", (home + "/.local/share").constData(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/.config").constData(), 1);
    setenv("XDG_CACHE_HOME", (home + "/.cache").constData(), 1);
    // The runtime folder is short, as a session's is (/run/user/<uid>), wherever
    // the temporary folder lies: the sound, bus and screen-sharing servers of
    // the tests make their sockets there, whose paths hold 107 bytes at most.
    // A child run given its parent's home shares its parent's; any other
    // makes its own inside its parent's.
    QByteArray runtime = given.isEmpty() ? QByteArray() : qgetenv("XDG_RUNTIME_DIR");
    static RunFolder ownRuntime;
    if (runtime.isEmpty()) {
        if (!makeRunFolder(ownRuntime, "TAVLO_TEST_RUNTIME", "/tmp", "tavlo-run"))
            return 2;
        runtime = ownRuntime.path();
    }
    setenv("XDG_RUNTIME_DIR", runtime.constData(), 1);
    setenv("TAVLO_TEST_RUNTIME", runtime.constData(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The editor starts the mirroring receiver, which publishes itself over the system
    // bus: a test reaches only a bus of its own (tests that publish start one), never
    // the machine's.
    setenv("DBUS_SYSTEM_BUS_ADDRESS", ("unix:path=" + runtime + "/no-system-bus").constData(), 1);
    // Nor the desktop's session: its bus would reach the user's own portal
    // (a screen recording would ask the real desktop to share its screen).
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + runtime + "/no-session-bus").constData(), 1);
    // Nor the maker's services on the network, as on a machine offline: their requests go to a
    // closed port here, never through the name server, while the suites' own servers on
    // 127.0.0.1 are reached directly. The editors the journeys start inherit it.
    setenv("http_proxy", "http://127.0.0.1:9", 1);
    setenv("https_proxy", "http://127.0.0.1:9", 1);
    setenv("no_proxy", "127.0.0.1,localhost", 1);
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("XDG_SESSION_TYPE");
    // The suites check the English texts, so the interface speaks English on any
    // machine (a Chinese one would get the Chinese tables); LANGUAGE picks only the
    // language, so numbers, dates and times keep the machine's own conventions.
    setenv("LANGUAGE", "en", 1);

    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    // As the application does: numbers in files keep the C conventions.
    foundation::keepCNumericLocale();
    QApplication::setApplicationName(QStringLiteral("Tavlo Editor"));
    QApplication::setOrganizationName(QStringLiteral("Tavlo"));

    const int result = RUN_ALL_TESTS();
    // As the application does before its application object goes: blocks a
    // test left on the global queue finish first.
    foundation::waitForGlobalQueue(std::chrono::seconds(5));
    // Objects let go on other threads were handed to deleteLater (a preview's
    // image view whose last holder was a render block), which the tests'
    // pumping, outside any event loop, never carries out: they go now, while
    // the application object is there, as the editor's own loop lets them go.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return result;
}
