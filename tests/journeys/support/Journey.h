#pragma once
// The base of every user journey: a desktop of its own (Xvfb and openbox), a
// PulseAudio daemon with a null sink and a sine source, and the editor as its
// users start it, the optimised program of this tree with a home folder of
// its own. The journey finds widgets through the probe and reaches them only
// through the X server; it checks what the user gets: grabs of the root
// window, the window manager's view, the files written.
//
// Every wait has a time limit. When one runs out the journey prints what the
// editor's threads were doing (gdb), the end of the editor's output and the
// widgets in sight, saves the last screenshot under journeys-out/ of the
// build tree, and fails. With TAVLO_JOURNEY_SHOTS set to a folder, every step
// saves a screenshot there ("<journey>/NN-step.png").

#include "Desktop.h"
#include "Probe.h"

#include "support/ChildProcess.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <thread>

namespace testsupport {
class PulseTestServer;
enum class SineSource;
}

namespace journey {

// Thrown by a failed step: the test ends there, reported by GoogleTest.
struct StepFailed : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class JourneyTest : public ::testing::Test {
protected:
    JourneyTest();
    // The sound server's sine as a journey's constructor chooses it (support/PulseTestServer.h).
    explicit JourneyTest(testsupport::SineSource sine);
    ~JourneyTest() override;
    void SetUp() override;
    void TearDown() override;

public:
    // What a journey and its shared steps (Steps.h) do.

    // The whole journey's limit; a journey that needs longer sets it first.
    void setTimeLimit(double seconds);
    // The desktop's screen (1920 x 1080 unless a journey's constructor sets another).
    void setScreenSize(QSize size) { m_screenSize = size; }

    // Starts the editor (again, after a quit: the home folder stays).
    void startEditor(const QStringList& arguments = {}, const QStringList& environment = {});
    bool editorRunning();
    // Starts the editor once more beside the one running, as a file manager
    // does (without the probe): its exit code, or -1 when it has not ended
    // within `seconds` (it is stopped then).
    int runAnotherEditor(const QStringList& arguments, double seconds = 15);
    // Waits for the editor to end by itself: its exit code.
    int waitForEditorExit(double seconds);
    void killEditor();
    QString editorOutput() const;
    // The editor's process id while it runs, else -1.
    pid_t editorPid() const { return m_editor.pid(); }

    // The editor's home, and folders under it as the editor sees them.
    QString home() const { return m_home; }
    // A scratch folder for the journey's own files (media to import).
    QString scratch() const { return m_scratch; }

    // The widgets now; a failed step when the editor does not answer.
    Widgets widgets(bool all = false);
    // Waits until a widget passes `test`.
    Widget waitFor(const QString& what, const WidgetTest& test, double seconds = 10);
    // Waits until `done` holds (asked again every 50 ms).
    void waitUntil(const QString& what, const std::function<bool()>& done, double seconds = 10);
    // Whether `done` comes to hold within `seconds`: for checks that let the
    // journey go on when they fail (EXPECT_TRUE(eventually(...))).
    bool eventually(const std::function<bool()>& done, double seconds = 10);
    // Waits until no widget passes `test`.
    void waitGone(const QString& what, const WidgetTest& test, double seconds = 10);

    // Input at widgets and entries (their centres, or a point inside); a widget
    // is reached where it stands once its window has been placed.
    void click(const Widget& widget, int button = 1);
    void click(const Entry& entry);
    void click(QPoint at, int button = 1);
    void doubleClick(const Widget& widget);
    // A menu path of the window's menu bar, by pointer: {"File", "Export..."}.
    void chooseMenu(const QStringList& path);
    // The active window's menu bar, once there is one (5 s at most: a window
    // that comes back as another goes is active a moment later); the journey
    // fails without one, saying what it was wanted `for`.
    Widget activeMenuBar(const QString& purpose);
    Desktop& desktop() { return m_desktop; }

    // A step: saves a screenshot when asked to (TAVLO_JOURNEY_SHOTS) and keeps
    // the grab as the last one.
    QImage shot(const QString& step);
    // Fails the journey with everything that tells why.
    [[noreturn]] void fail(const QString& why);
    // Writes the widgets in sight and a screenshot to journeys-out/, to
    // find one's way while writing a journey.
    void dump(const QString& name);
    // Keeps a copy of a file the editor wrote beside the journey's
    // screenshots in journeys-out/ ("<journey>-<name>"), for a person to look at.
    void keep(const QString& path);
    // Every thread's stack in the editor, from gdb.
    QString editorStacks();

    // Another program's window, titled `title`, at `at` on the screen, holding
    // `files`: pressed and moved, it drags them as a file manager does
    // (text/uri-list). Once the window manager shows it; it goes with the journey.
    ManagedWindow startFileSource(const QString& title, QPoint at, const QStringList& files);

    // The window manager's client for a widget's window, and whether that
    // client is mapped and on top of every other client it overlaps.
    std::optional<ManagedWindow> managed(const Widget& window);
    bool onTop(const Widget& window);

private:
    QString journeyName() const;
    // What the editor is started in: the journey's display, home and folders.
    QStringList editorEnvironment() const;
    // The widget's place on the screen once the window manager has placed its window.
    QRect onScreen(const Widget& widget);
    void checkTimeLimit(const QString& what);
    // Fails the journey when a sanitised editor wrote a finding.
    void checkSanitizerFindings();
    // Looks at every window of the editor on the screen that has not been
    // seen painted since it was last shown: a window whose visible part is
    // one flat colour on the screen, while its own picture of itself is not,
    // has not painted. With `waiting`, waits for such a window to paint, and
    // fails the journey naming it when it has not within kPaintLimit of
    // being seen; without, only looks.
    void lookAtWindows(bool waiting);
    // A window on the screen, as lookAtWindows keeps it between two looks.
    struct LookedAt {
        int shown = 0;          // the probe's count of its shows
        bool painted = false;   // seen painted (or plain of its own) since that show
        std::chrono::steady_clock::time_point since;   // first seen on the screen since that show
    };

    Desktop m_desktop;
    QSize m_screenSize{1920, 1080};
    testsupport::SineSource m_sine;
    std::unique_ptr<testsupport::PulseTestServer> m_pulse;
    testsupport::ChildProcess m_editor;
    testsupport::ChildProcess m_fileSource;
    std::unique_ptr<Probe> m_probe;
    QString m_folder;
    QString m_home;
    QString m_scratch;
    QString m_probeFolder;
    QString m_probeName;
    QImage m_lastShot;
    int m_step = 0;
    std::chrono::steady_clock::time_point m_started;
    // Read by the watchdog, which runs from SetUp on; a journey may set it later.
    std::atomic<double> m_limit{300};
    // The backstop: ends the process when a step itself hangs.
    std::map<QString, LookedAt> m_windows;   // by the probe's id
    bool m_looking = false;
    std::thread m_watchdog;
    std::atomic<bool> m_finished{false};
};

// Input with a pause that lets the editor take it in before the next step.
void settle(int ms = 150);

} // namespace journey
