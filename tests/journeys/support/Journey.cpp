/*
 * Runs one journey as a GoogleTest fixture: it brings up the desktop, a sound server and the
 * editor with a probe library loaded into it. Widgets are found through the probe's snapshots and
 * acted on through the X server, as a user would. Waiting goes through polling loops that also
 * check the windows' painting and the journey's time limit. A failed step ends in fail(), which
 * writes down the state of things and throws. A watchdog thread covers the case where a step does
 * not come back to those checks.
 */
#include "Journey.h"

#include "PlainShare.h"

#include "support/PulseTestServer.h"
#include "support/TestSupport.h"

#include <QColor>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QRegularExpression>
#include <QStandardPaths>

#include <csignal>
#include <iostream>

#ifndef TAVLO_JOURNEY_EDITOR
#error "the journeys are built beside the editor (TAVLO_JOURNEY_EDITOR)"
#endif

namespace journey {

// Blocks the calling thread alone; the editor and the X server are processes of their own and go
// on meanwhile.
void settle(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

namespace {

QString outFolder()
{
    const QString dir = QStringLiteral(TAVLO_JOURNEY_OUT_DIR);
    QDir().mkpath(dir);
    return dir;
}

// Qt marks a mnemonic letter with an ampersand in the text, so "&File" has to lose it to equal
// "File".
QString withoutMnemonic(QString text)
{
    return text.remove(QLatin1Char('&')).trimmed();
}

// The first finding a sanitised editor wrote into its output, from the start
// of its line; empty when it wrote none.
QString sanitizerFinding(const QString& output)
{
    // Static, so the pattern is compiled once. Its last alternative has no fixed word at the start
    // of the line, because such a report begins with a source position.
    static const QRegularExpression finding(
        QStringLiteral("ERROR: (Address|Leak|Memory|Thread)Sanitizer|WARNING: ThreadSanitizer|: runtime error: "));
    const QRegularExpressionMatch found = finding.match(output);
    if (!found.hasMatch())
        return {};
    // On the first line of the output lastIndexOf gives -1, and adding 1 makes that 0, the start
    // of the text.
    const qsizetype line = output.lastIndexOf(QLatin1Char('\n'), found.capturedStart()) + 1;
    return output.mid(line, 4000);
}

// A window's visible part one colour on this share of its pixels or more
// shows nothing of what it holds.
constexpr double kFlatShare = 0.95;
// Smaller than this (its visible part, in pixels or on a side), a window is
// not judged: a splitter's handle, a window nearly covered by another. A
// tool tip of one line (some 20 pixels high) is judged.
constexpr long kSmallestJudged = 24 * 24;
// Needed beside the area limit: a handle of 5 by 600 pixels has 3000 of them, more than the 576
// asked for, and it is the side of 5 that leaves it out.
constexpr int kNarrowestJudged = 12;
// How long a window on the screen may stay one colour before it is said not
// to paint: a window paints within a few frames of its mapping; the slowest
// journeys' machines (two busy processors) take well under this.
constexpr double kPaintLimit = 4.0;
// See-through pixels of a window's own picture that the screen shows black,
// from this many on: where no compositing manager runs, the X server shows
// a see-through background black, and a window must paint it itself. The
// corners outside a rounding of 4 pixels come to some 14.
constexpr long kBlackSeeThrough = 12;

// How many pixels of `part` (root coordinates) the screen shows black, in
// `screen`, the grab of the rectangle at `box`.
long blackPixels(const QRegion& part, const QImage& screen, QPoint box)
{
    const QImage pixels = screen.convertToFormat(QImage::Format_RGB32);
    long black = 0;
    // The grab begins at `box`, so root coordinates are shifted by it. With box at (100, 50), the
    // root pixel (110, 60) is read at (10, 10). `part` must lie inside the grabbed rectangle.
    for (const QRect& r : part.translated(-box)) {
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                const QRgb p = pixels.pixel(x, y);
                // Near-black counts too, up to kPlainLevels in each channel. The comparison adds 1
                // or 0.
                black += qRed(p) <= kPlainLevels && qGreen(p) <= kPlainLevels && qBlue(p) <= kPlainLevels;
            }
    }
    return black;
}

// The parts a window's picture of itself leaves see-through (`clear`, in
// its own coordinates), on the screen for the window at `origin`.
QRegion seeThroughOnScreen(const QJsonArray& clear, QPoint origin)
{
    QRegion seeThrough;
    for (const QJsonValue& r : clear)
        seeThrough += rectOf(r).translated(origin);
    return seeThrough;
}

} // namespace

JourneyTest::JourneyTest() : JourneyTest(testsupport::SineSource::Blocks) {}

JourneyTest::JourneyTest(testsupport::SineSource sine) : m_sine(sine) {}

// Destroying a std::thread that is still joinable ends the process, so the watchdog is joined here
// in case TearDown() has not done it.
JourneyTest::~JourneyTest()
{
    m_finished = true;
    if (m_watchdog.joinable())
        m_watchdog.join();
}

// Names the output files and messages of this test. GoogleTest has no current test outside a
// running one, which is when the plain name is used.
QString JourneyTest::journeyName() const
{
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return info ? QStringLiteral("%1.%2").arg(QString::fromLatin1(info->test_suite_name()),
                                             QString::fromLatin1(info->name()))
                : QStringLiteral("journey");
}

void JourneyTest::SetUp()
{
    // The clock starts before the desktop does, so start-up counts towards the time limit.
    m_started = std::chrono::steady_clock::now();
    m_folder = testsupport::makeTempFolder(QStringLiteral("journey"));
    m_home = m_folder + QStringLiteral("/home");
    m_scratch = m_folder + QStringLiteral("/scratch");
    QDir().mkpath(m_home);
    QDir().mkpath(m_scratch);
    if (!m_desktop.start(m_folder, m_screenSize))
        FAIL() << "the desktop does not start: " << m_desktop.error().toStdString();
    // From here on, input first waits for the editor's windows to have painted. Until
    // startEditor() has made a probe, the look returns at once.
    m_desktop.setBeforeInput([this] { lookAtWindows(true); });
    m_pulse = std::make_unique<testsupport::PulseTestServer>(m_sine);
    if (!m_pulse->ready())
        FAIL() << "the sound server does not start: " << m_pulse->reason();
    // The waiting loops stop a journey at m_limit by throwing. This thread is for a step stuck in
    // a call that does not return to those loops, so it polls by itself every 200 ms.
    m_watchdog = std::thread([this] {
        while (!m_finished) {
            settle(200);
            const double spent =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - m_started).count();
            // The extra minute leaves the ordinary failure time to happen and to write its report:
            // with a limit of 120 s, this acts after 180 s.
            if (spent > m_limit + 60 && !m_finished) {
                std::cerr << "\njourney " << journeyName().toStdString() << " is past its time limit of " << m_limit
                          << " s and a step does not return: the editor's threads\n"
                          << editorStacks().toStdString() << std::endl;
                // An exception thrown on this thread would end in std::terminate, and _Exit runs
                // neither destructors nor TearDown(). The child programs are therefore stopped by
                // hand before the process leaves with status 3.
                m_editor.stop(1);
                m_pulse.reset();
                m_desktop.stop();
                std::_Exit(3);
            }
        }
    });
}

// The watchdog is joined first, so that it cannot act on members while they are taken down. The
// editor stops before the sound server and the display it uses, and its output is read after it
// has stopped, so that a report written on the way out is seen.
void JourneyTest::TearDown()
{
    m_finished = true;
    if (m_watchdog.joinable())
        m_watchdog.join();
    m_probe.reset();
    m_editor.stop(5);
    m_fileSource.stop();
    checkSanitizerFindings();
    m_pulse.reset();
    m_desktop.stop();
}

// Counts from SetUp(), not from this call.
void JourneyTest::setTimeLimit(double seconds)
{
    m_limit = seconds;
}

// Records a failure without throwing, so that TearDown() goes on to stop the remaining programs.
void JourneyTest::checkSanitizerFindings()
{
    const QString finding = sanitizerFinding(editorOutput());
    if (!finding.isEmpty())
        ADD_FAILURE() << "the sanitised editor reported:\n" << finding.toStdString();
}

// Points the editor's home, settings, cache, runtime and temporary folders into the journey's own
// folder, so that a run neither reads nor changes the files of the person running it.
QStringList JourneyTest::editorEnvironment() const
{
    const QString runtime = m_home + QStringLiteral("/run");
    QDir().mkpath(runtime);
    // The XDG base directory specification wants the runtime folder open to its owner alone.
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QDir().mkpath(m_folder + QStringLiteral("/tmp"));
    // chooseMenu() compares visible texts, so the language is fixed. An ASAN_OPTIONS value from
    // the surroundings is put last, where it overrides the same option set before it.
    return {
        QStringLiteral("DISPLAY=") + m_desktop.display(),
        QStringLiteral("QT_QPA_PLATFORM=xcb"),
        QStringLiteral("HOME=") + m_home,
        QStringLiteral("XDG_DATA_HOME=") + m_home + QStringLiteral("/.local/share"),
        QStringLiteral("XDG_CONFIG_HOME=") + m_home + QStringLiteral("/.config"),
        QStringLiteral("XDG_CACHE_HOME=") + m_home + QStringLiteral("/.cache"),
        QStringLiteral("XDG_RUNTIME_DIR=") + runtime,
        QStringLiteral("TMPDIR=") + m_folder + QStringLiteral("/tmp"),
        QStringLiteral("LANGUAGE=en"),
        // A sanitised editor: the probe is loaded before the sanitizer's runtime.
        QStringLiteral("ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0:abort_on_error=1:") +
            qEnvironmentVariable("ASAN_OPTIONS"),
    };
}

// Can be called again within a journey to start the editor anew, with the same home folder.
// Returns once the probe answers, and fails the journey if that takes more than 30 s.
void JourneyTest::startEditor(const QStringList& arguments, const QStringList& environment)
{
    // The output of the editor's earlier run, which this start writes over.
    checkSanitizerFindings();
    // A socket's path holds 107 bytes at most, wherever the journey's folder lies.
    if (m_probeFolder.isEmpty())
        m_probeFolder = testsupport::makeSocketFolder(QStringLiteral("probe"));
    // A fresh name for each start, so that the socket file of an earlier run cannot pass the
    // existence test below. m_step is shared with runAnotherEditor(), so the numbers may skip.
    m_probeName = m_probeFolder + QStringLiteral("/probe-%1.sock").arg(++m_step);
    QStringList env = editorEnvironment();
    // The dynamic linker loads the probe library into the editor, and the second variable hands
    // over the path of the socket.
    env << QStringLiteral("LD_PRELOAD=") + QStringLiteral(TAVLO_JOURNEY_PROBE_LIBRARY)
        << QStringLiteral("TAVLO_JOURNEY_PROBE=") + m_probeName;
    env += environment;
    // Both belong to the earlier run: its connection, and what was noted about windows that are
    // gone.
    m_probe.reset();
    m_windows.clear();
    if (!m_editor.start(QStringLiteral(TAVLO_JOURNEY_EDITOR), arguments,
                        m_folder + QStringLiteral("/editor.log"), env))
        fail(QStringLiteral("the editor does not start"));
    m_probe = std::make_unique<Probe>(m_probeName);
    waitUntil(QStringLiteral("the editor to answer"),
              [this] { return QFile::exists(m_probeName) && m_probe->ping(1); }, 30);
}

// Starts a helper program with a window of its own, replacing an earlier one. The place goes to it
// as one argument: QPoint(40, 60) becomes "40,60", followed by the files.
ManagedWindow JourneyTest::startFileSource(const QString& title, QPoint at, const QStringList& files)
{
    m_fileSource.stop();
    const QStringList env{QStringLiteral("DISPLAY=") + m_desktop.display(), QStringLiteral("QT_QPA_PLATFORM=xcb"),
                          QStringLiteral("HOME=") + m_home, QStringLiteral("XDG_RUNTIME_DIR=") + m_home + QStringLiteral("/run")};
    if (!m_fileSource.start(QStringLiteral(TAVLO_JOURNEY_FILE_SOURCE), QStringList{title, QStringLiteral("%1,%2").arg(at.x()).arg(at.y())} + files,
                            m_folder + QStringLiteral("/file-source.log"), env))
        fail(QStringLiteral("the file source program does not start"));
    ManagedWindow found;
    // The probe speaks for the editor alone, so another program's window is looked for in the
    // window manager's list. An exact title, a mapped state and a valid frame are asked for, as
    // the entry can be there before the window is.
    waitUntil(QStringLiteral("the window '%1' of another program").arg(title), [&] {
        for (const ManagedWindow& w : m_desktop.stacking())
            if (w.title == title && w.mapped && w.frame.isValid()) {
                found = w;
                return true;
            }
        return false;
    });
    return found;
}

// The second editor shares the home and runtime folders with the first, but gets no probe. It can
// be judged by the result of wait() and by its log, not by its widgets.
int JourneyTest::runAnotherEditor(const QStringList& arguments, double seconds)
{
    testsupport::ChildProcess another;
    if (!another.start(QStringLiteral(TAVLO_JOURNEY_EDITOR), arguments,
                       m_folder + QStringLiteral("/another-editor-%1.log").arg(++m_step), editorEnvironment()))
        fail(QStringLiteral("another editor does not start"));
    return another.wait(seconds);
}

bool JourneyTest::editorRunning()
{
    return m_editor.running();
}

// Has a loop of its own because waitUntil() takes the editor's end for a failure while there is a
// probe. The wait(0) at the end finds the process already over and fetches its result.
int JourneyTest::waitForEditorExit(double seconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (m_editor.running() && std::chrono::steady_clock::now() < deadline)
        settle(50);
    if (m_editor.running())
        fail(QStringLiteral("the editor did not end within %1 s").arg(seconds));
    return m_editor.wait(0);
}

// The probe goes first: without one, waitUntil() does not treat the editor's end as a failure and
// lookAtWindows() returns at once, so the journey can go on.
void JourneyTest::killEditor()
{
    m_probe.reset();
    m_editor.stop(0);
}

QString JourneyTest::editorOutput() const
{
    return QString::fromLocal8Bit(m_editor.output());
}

// The limit is for the journey as a whole, so a wait with seconds to spare still fails here once
// the total is used up. fail() throws, so a caller goes on only within the limit.
void JourneyTest::checkTimeLimit(const QString& what)
{
    const double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_started).count();
    if (spent > m_limit)
        fail(QStringLiteral("the journey is over its limit of %1 s, waiting for %2").arg(m_limit).arg(what));
}

// Gives a snapshot of the editor's widgets, taken anew at each call. Without an answer it tells an
// editor that has ended from one that hangs. fail() does not return, so there is a value to hand
// out at the end.
Widgets JourneyTest::widgets(bool all)
{
    if (!m_probe)
        fail(QStringLiteral("the editor is not running"));
    std::optional<Widgets> now = m_probe->widgets(all, 10);
    if (!now) {
        if (!m_editor.running())
            fail(QStringLiteral("the editor has ended"));
        fail(QStringLiteral("the editor does not answer for 10 s: its main thread is busy or hung"));
    }
    return *now;
}

// The widget returned is a snapshot too and can have moved since; click() looks its place up again
// through onScreen().
Widget JourneyTest::waitFor(const QString& what, const WidgetTest& test, double seconds)
{
    std::optional<Widget> found;
    waitUntil(what, [&] {
        found = widgets().first(test);
        return found.has_value();
    }, seconds);
    return *found;
}

// The condition is tested before anything else, so one that already holds returns at once, and it
// is tested at least once even with 0 seconds. The condition may itself fail the journey, as
// widgets() does when the editor is gone.
void JourneyTest::waitUntil(const QString& what, const std::function<bool()>& done, double seconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        // With false the look makes one pass and does not wait for painting, which would hold up
        // the condition waited for.
        lookAtWindows(false);
        checkTimeLimit(what);
        if (std::chrono::steady_clock::now() > deadline)
            fail(QStringLiteral("waited %1 s for %2").arg(seconds).arg(what));
        // Without a probe there may rightly be no editor, as before startEditor() or after
        // killEditor(), so its absence counts only while a probe exists.
        if (!m_editor.running() && m_probe)
            fail(QStringLiteral("the editor ended while waiting for %1").arg(what));
        settle(50);
    }
}

// Like waitUntil(), but running out of time gives false for the caller to judge. The journey's own
// limit still throws.
bool JourneyTest::eventually(const std::function<bool()>& done, double seconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        lookAtWindows(false);
        checkTimeLimit(QStringLiteral("a check"));
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        settle(50);
    }
    return true;
}

void JourneyTest::waitGone(const QString& what, const WidgetTest& test, double seconds)
{
    waitUntil(what, [&] { return !widgets().first(test).has_value(); }, seconds);
}

// Asks again for the widget's place until the editor and the window manager agree on where its
// window lies. If the frame stands at (100, 120) while the editor still reports (0, 0), a click at
// the reported place would miss. After 3 s the latest place is returned as it is.
QRect JourneyTest::onScreen(const Widget& widget)
{
    // A window maps first and is placed by the window manager a moment later; the editor
    // learns the place after that. Until then its widgets are reported where they are not.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    QRect place = widget.rect();
    for (;;) {
        const Widgets now = widgets(true);
        const std::optional<Widget> current = now.byId(widget.id());
        // The widget has gone from the snapshot, so its last known place is the best there is.
        if (!current)
            return place;
        place = current->rect();
        const std::optional<Widget> window = now.byId(current->window());
        const std::optional<ManagedWindow> client = window ? managed(*window) : std::nullopt;
        // Menus and pop-ups place themselves; the window manager has no client for them.
        if (!client || (client->mapped && client->frame.topLeft() == window->rect().topLeft()) ||
            std::chrono::steady_clock::now() > deadline)
            return place;
        settle(50);
    }
}

void JourneyTest::click(const Widget& widget, int button)
{
    const QRect screen(QPoint(0, 0), m_desktop.size());
    // A widget partly off the screen is clicked in the middle of what shows: one from x 1900 to
    // 1959 on a screen 1920 wide is cut to 1900 to 1919 and clicked at 1909.
    const QRect place = onScreen(widget).intersected(screen);
    if (place.isEmpty())
        fail(QStringLiteral("%1 '%2' is off the screen at %3,%4")
                 .arg(widget.className(), widget.text())
                 .arg(widget.rect().x())
                 .arg(widget.rect().y()));
    click(place.center(), button);
}

void JourneyTest::click(const Entry& entry)
{
    click(entry.center());
}

void JourneyTest::click(QPoint at, int button)
{
    m_desktop.click(at, button);
}

void JourneyTest::doubleClick(const Widget& widget)
{
    m_desktop.doubleClick(onScreen(widget).center());
}

// Which window is active can change a moment after a dialog closes, so the bar is looked for over
// 5 s. eventually() is used so that the failure can say what the menu bar was wanted for.
Widget JourneyTest::activeMenuBar(const QString& purpose)
{
    std::optional<Widget> bar;
    eventually(
        [&] {
            const Widgets now = widgets();
            bar = now.first([&](const Widget& w) { return w.is(QStringLiteral("QMenuBar")) && w.window() == now.active; });
            return bar.has_value();
        },
        5);
    if (!bar)
        fail(QStringLiteral("the active window has no menu bar (%1)").arg(purpose));
    return *bar;
}

// Follows the path as a user does. For {"File", "Export", "Image"} it clicks File in the menu bar,
// rests the pointer on Export and clicks Image. A path of one name just opens that menu, and an
// empty one does nothing.
void JourneyTest::chooseMenu(const QStringList& path)
{
    if (path.isEmpty())
        return;
    const Widget bar = activeMenuBar(QStringLiteral("to choose %1").arg(path.join(QStringLiteral(" > "))));
    const auto entryNamed = [](const std::vector<Entry>& entries, const QString& text) -> std::optional<Entry> {
        for (const Entry& e : entries) {
            // An entry without a valid rectangle has no place to be clicked, so it is passed over
            // even if its text fits.
            if (withoutMnemonic(e.text()) == withoutMnemonic(text) && e.rect().isValid())
                return e;
        }
        return std::nullopt;
    };
    const std::optional<Entry> top = entryNamed(bar.actions(), path.first());
    if (!top)
        fail(QStringLiteral("the menu bar has no \"%1\"").arg(path.first()));
    click(*top);
    for (int level = 1; level < path.size(); ++level) {
        std::optional<Entry> entry;
        waitUntil(QStringLiteral("the menu entry \"%1\"").arg(path[level]), [&] {
            // Menus opened earlier on the path are still in sight and are searched too; the first
            // entry whose text fits is taken.
            for (const Widget& menu : widgets().all(isA(QStringLiteral("QMenu")))) {
                entry = entryNamed(menu.actions(), path[level]);
                if (entry)
                    return true;
            }
            return false;
        });
        // Clicking a disabled entry would do nothing and show up much later as some other wait
        // running out, so it is reported here.
        if (!entry->enabled())
            fail(QStringLiteral("the menu entry \"%1\" is disabled").arg(path[level]));
        if (level + 1 < path.size()) {
            // A submenu opens on hover.
            m_desktop.moveTo(entry->center());
            // Gives the submenu time to open before the next entry is looked for.
            settle(300);
        } else {
            click(*entry);
        }
    }
}

// Waits for the windows to paint before the grab, so the picture does not catch one half drawn.
// The picture is kept in m_lastShot, so that fail() can save how things looked at the last good
// step.
QImage JourneyTest::shot(const QString& step)
{
    lookAtWindows(true);
    m_lastShot = m_desktop.grab();
    const QString dir = qEnvironmentVariable("TAVLO_JOURNEY_SHOTS");
    if (!dir.isEmpty()) {
        const QString folder = dir + QLatin1Char('/') + journeyName();
        QDir().mkpath(folder);
        // Counts over the whole process, so the files sort in the order they were taken. The
        // seventh, for the step "Open menu (2)", is called "07-Open-menu-2-.png".
        static int number = 0;
        QString name = step;
        name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]+")), QStringLiteral("-"));
        m_lastShot.save(QStringLiteral("%1/%2-%3.png").arg(folder).arg(++number, 2, 10, QLatin1Char('0')).arg(name));
    }
    return m_lastShot;
}

// Writes the screen and the list of widgets side by side under one name. It needs a running
// editor, since widgets() fails the journey without one, and a second dump of the same name
// replaces the first.
void JourneyTest::dump(const QString& name)
{
    const QString stem = outFolder() + QLatin1Char('/') + journeyName() + QLatin1Char('-') + name;
    m_desktop.grab().save(stem + QStringLiteral(".png"));
    QFile list(stem + QStringLiteral(".txt"));
    if (list.open(QIODevice::WriteOnly))
        list.write(widgets().describe(100000).toUtf8());
}

void JourneyTest::keep(const QString& path)
{
    const QString copy = outFolder() + QLatin1Char('/') + journeyName() + QLatin1Char('-') + QFileInfo(path).fileName();
    // QFile::copy does not overwrite, so a copy from an earlier run has to go first.
    QFile::remove(copy);
    QFile::copy(path, copy);
}

// Called while a failure is being reported, by fail() and by the watchdog, so a problem here comes
// back as a line of text in place of the stacks and does not raise a failure of its own.
QString JourneyTest::editorStacks()
{
    const pid_t pid = m_editor.pid();
    if (pid <= 0)
        return QStringLiteral("(the editor is not running)");
    const QString gdb = QStandardPaths::findExecutable(QStringLiteral("gdb"));
    if (gdb.isEmpty())
        return QStringLiteral("(gdb is not installed)");
    const QString log = m_folder + QStringLiteral("/stacks-%1.txt").arg(QDateTime::currentMSecsSinceEpoch());
    testsupport::ChildProcess debugger;
    // With -batch gdb leaves after its commands and lets the editor go on; -nx keeps personal
    // start-up files out of it. Up to 30 frames per thread are printed.
    if (!debugger.start(gdb,
                        {QStringLiteral("-p"), QString::number(pid), QStringLiteral("-batch"), QStringLiteral("-nx"),
                         QStringLiteral("-ex"), QStringLiteral("set pagination off"), QStringLiteral("-ex"),
                         QStringLiteral("thread apply all bt 30")},
                        log))
        return QStringLiteral("(gdb does not start)");
    debugger.wait(120);
    return QString::fromLocal8Bit(debugger.output());
}

// Does not return: it ends by throwing StepFailed, and callers such as widgets() and waitFor()
// count on that when they use a value right after their check.
void JourneyTest::fail(const QString& why)
{
    const QString name = journeyName();
    std::cerr << "\n=== journey " << name.toStdString() << " failed: " << why.toStdString() << "\n";
    const QString out = outFolder();
    // The screen is taken before the probe and gdb are asked, as those can take many seconds and
    // the display would move on.
    const QImage now = m_desktop.grab();
    if (!now.isNull()) {
        const QString path = out + QLatin1Char('/') + name + QStringLiteral("-failure.png");
        now.save(path);
        std::cerr << "the screen now: " << path.toStdString() << "\n";
    }
    if (!m_lastShot.isNull()) {
        const QString path = out + QLatin1Char('/') + name + QStringLiteral("-last-step.png");
        m_lastShot.save(path);
        std::cerr << "the last step's screenshot: " << path.toStdString() << "\n";
    }
    if (m_editor.running()) {
        if (m_probe) {
            // A hung editor is an expected case here, so the wait is short and a missing answer is
            // itself reported; the stacks below then show where it hangs.
            if (const std::optional<Widgets> seen = m_probe->widgets(false, 3))
                std::cerr << "widgets in sight:\n" << seen->describe().toStdString();
            else
                std::cerr << "the editor's main thread does not answer\n";
            if (const std::optional<QStringList> taken = m_probe->presses()) {
                std::cerr << "the editor's last presses and releases:\n";
                for (const QString& line : *taken)
                    std::cerr << "  " << line.toStdString() << "\n";
            }
        }
        std::cerr << "the editor's threads:\n" << editorStacks().toStdString() << "\n";
    }
    std::cerr << "the window manager's windows (bottom to top):\n";
    for (const ManagedWindow& w : m_desktop.stacking())
        std::cerr << "  " << std::hex << w.id << std::dec << " '" << w.title.toStdString() << "' " << w.frame.x()
                  << "," << w.frame.y() << " " << w.frame.width() << "x" << w.frame.height()
                  << (w.mapped ? "" : " unmapped") << (w.hidden ? " hidden" : "") << "\n";
    std::cerr << "the editor's output (end):\n" << editorOutput().right(4000).toStdString() << std::endl;
    throw StepFailed(why.toStdString());
}

// Judges whether the editor's windows have painted, by comparing the screen with what the editor
// says of them. With `waiting` it repeats until no window is left unpainted, without it one pass
// is made. A window that stays unpainted beyond kPaintLimit fails the journey.
void JourneyTest::lookAtWindows(bool waiting)
{
    if (m_looking || !m_probe || !m_editor.running())
        return;
    m_looking = true;
    // Clears the flag on each way out, the exception from fail() included; a flag left set would
    // switch off the later looks.
    struct Done {
        bool& looking;
        ~Done() { looking = false; }
    } done{m_looking};
    for (;;) {
        // A busy editor is looked at next time: the look never stands in the journey's way.
        const std::optional<QJsonObject> answer =
            m_probe->request(QJsonObject{{QStringLiteral("op"), QStringLiteral("windows")}}, 2);
        if (!answer)
            return;
        const auto now = std::chrono::steady_clock::now();
        // Built anew from the windows in this answer, so records of closed windows drop out when
        // it replaces m_windows.
        std::map<QString, LookedAt> seen;
        bool unpainted = false;
        for (const QJsonValue& value : answer->value(QStringLiteral("windows")).toArray()) {
            const Widget window{value.toObject()};
            const int shown = window.json.value(QStringLiteral("shown")).toInt();
            LookedAt looked;
            const auto earlier = m_windows.find(window.id());
            // The earlier record holds while the probe reports the same `shown` value. With
            // another value the window starts again as unpainted, with a new clock.
            if (earlier != m_windows.end() && earlier->second.shown == shown)
                looked = earlier->second;
            looked.shown = shown;
            if (!looked.painted) {
                const QRegion part = m_desktop.visiblePart(window.xid());
                const QRect box = part.boundingRect();
                long area = 0;
                // The rectangles of a QRegion do not overlap, so their areas add up to the number
                // of visible pixels.
                for (const QRect& r : part)
                    area += long(r.width()) * r.height();
                if (area < kSmallestJudged || box.width() < kNarrowestJudged || box.height() < kNarrowestJudged) {
                    // The clock is put back: a window that is uncovered later gets its full time
                    // from then on, not from when it was last seen.
                    looked.since = {};
                } else {
                    // A zero time point means the clock has not started. It runs from the first
                    // look at which enough of the window shows, not from its mapping.
                    if (looked.since == std::chrono::steady_clock::time_point{})
                        looked.since = now;
                    const QImage grabbed = m_desktop.grab(box);
                    const PlainShare screen = plainShare(grabbed, part.translated(-box.topLeft()));
                    // The window's picture of itself, where the screen is one colour or has black in it:
                    // whether it is plain of its own, and where it is see-through.
                    std::optional<QJsonObject> own;
                    // The editor is asked for its own picture only when the screen looks
                    // suspicious, which spares a request for the usual window.
                    if (screen.share >= kFlatShare || blackPixels(part, grabbed, box.topLeft()) >= kBlackSeeThrough)
                        own = m_probe->request(QJsonObject{{QStringLiteral("op"), QStringLiteral("look")},
                                                           {QStringLiteral("id"), window.id()}},
                                               2);
                    const bool looks = own && own->contains(QStringLiteral("share"));
                    QString why;
                    // A window that is plain by its own account is fine: 0.99 on the screen and
                    // 0.99 in its own picture passes, while 0.99 on the screen against 0.40 in its
                    // own means the drawing has not arrived.
                    if (screen.share >= kFlatShare && !(looks && own->value(QStringLiteral("share")).toDouble() >= kFlatShare))
                        why = QStringLiteral("%1 % of what shows of it is one colour (%2)")
                                  .arg(screen.share * 100, 0, 'f', 1)
                                  .arg(QColor::fromRgb(screen.colour).name());
                    // Counts black only where the window's own picture is see-through and the
                    // screen shows the window, so black that the window draws itself is left out.
                    // Without an answer from the editor the count is 0.
                    const long black =
                        looks ? blackPixels(seeThroughOnScreen(own->value(QStringLiteral("clear")).toArray(),
                                                               m_desktop.window(window.xid()).frame.topLeft()) &
                                                part,
                                            grabbed, box.topLeft())
                              : 0;
                    if (why.isEmpty() && black >= kBlackSeeThrough)
                        why = QStringLiteral("%1 pixels it leaves see-through show black, with no compositing manager "
                                             "to show what is behind them")
                                  .arg(black);
                    // Where a busy editor does not say how the window looks, the screen's word stands.
                    looked.painted = why.isEmpty();
                    if (!why.isEmpty()) {
                        const double waited = std::chrono::duration<double>(now - looked.since).count();
                        if (waited > kPaintLimit) {
                            // fail() throws, so the assignment after the loop would not be
                            // reached; the records made so far are stored here.
                            m_windows = seen;
                            fail(QStringLiteral("the window %1 '%2' at %3,%4 %5x%6 has not painted: %7 s after it showed, %8")
                                     .arg(window.className(), window.title())
                                     .arg(box.x())
                                     .arg(box.y())
                                     .arg(box.width())
                                     .arg(box.height())
                                     .arg(waited, 0, 'f', 1)
                                     .arg(why));
                        }
                        // Still within its time: a waiting look goes round again, the other kind
                        // leaves it for the next look.
                        unpainted = true;
                    }
                }
            }
            seen[window.id()] = looked;
        }
        m_windows = std::move(seen);
        if (!waiting || !unpainted)
            return;
        checkTimeLimit(QStringLiteral("a window to paint"));
        if (!m_editor.running())
            return;
        settle(50);
    }
}

// Matches by X window id. Pop-ups and menus are not in the window manager's list and give no
// value, which onScreen() relies on.
std::optional<ManagedWindow> JourneyTest::managed(const Widget& window)
{
    for (const ManagedWindow& w : m_desktop.stacking()) {
        if (w.id == window.xid())
            return w;
    }
    return std::nullopt;
}

// The list runs from bottom to top, so windows before this one lie beneath it and do not matter. A
// later one counts if it is visible and overlaps, so a window beside it does not. The frames
// compared are client areas, without decorations, and a window missing from the list is not on
// top.
bool JourneyTest::onTop(const Widget& window)
{
    const std::vector<ManagedWindow> stack = m_desktop.stacking();
    bool seen = false;
    QRect frame;
    for (const ManagedWindow& w : stack) {
        if (w.id == window.xid()) {
            if (!w.mapped || w.hidden)
                return false;
            seen = true;
            frame = w.frame;
        } else if (seen && w.mapped && !w.hidden && w.frame.intersects(frame)) {
            return false;
        }
    }
    return seen;
}

} // namespace journey
