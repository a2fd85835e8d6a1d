// The recording hot keys and the tray item, as a user meets them.
//
// A screen recording driven from another program: a new 16:9 project; the
// screen recorder opened by its key from the keyboard-shortcut list
// (Meta+Ctrl+N, Meta being the Super key); an area dragged out and Record.
// While it records, the user clicks a window of another program to give it
// the keyboard, and the editor holds Ctrl+1 and Ctrl+2 (and their keypad
// twins) as global grabs of the root window; Ctrl+1 pauses (the control
// window and the tray item's recording look offer Resume, the look's running
// time readable on its ground), Ctrl+keypad 1 resumes, Ctrl+2 stops, all
// pressed while the other program has the keyboard. The movie lands in the
// bin at the area's size, and the four grabs are let go. Idle, and with an
// area chosen but not yet recording, the editor grabs none. A second
// recording grabs them again; Ctrl+1 pauses it and Ctrl+keypad 2 stops it
// while paused; it lands at its area's size and the grabs are let go.
//
// The tray item, once a panel with a tray (the journey's own XEmbed tray)
// comes to a desktop that had none when the editor started: the editor's
// icon docks in it, drawn. The keyboard-shortcut list of the Help menu shows
// every action's name whole, its keys named as the menus name them, and
// lists Import (Ctrl+I), New Screen Recording (Meta+Ctrl+N), New Audio
// Recording (Ctrl+Shift+N) and Zoom In (Ctrl++); the editor answers
// each: the import dialog; the timeline zoomed in by Control with the
// keypad's "+" and with the main row's "+"; the area picker, whose recording
// replaces the icon by the recording look until that look's Stop ends it and
// the movie lands in the bin; and the audio recorder. The audio
// recording, started on the recorder's window, shows its running time in the
// tray item's menu; that row stops it, the recording lands in the bin with
// the sound server's sine, and the row leaves the menu, whose Preferences row
// opens the preferences.

#include "Journey.h"
#include "MediaCheck.h"
#include "Steps.h"
#include "TrayHost.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

using namespace journey;

namespace {

const QRgb kLeft = qRgb(0x30, 0x80, 0xd0);
const QRgb kRight = qRgb(0xd0, 0xa0, 0x20);

// A shortcut as the list names it ("Ctrl+Shift+N", "Ctrl++") in the keys
// sent through the X server ("ctrl+shift+n"): "Meta" is the Super key.
QString combinationOf(const QString& listed)
{
    QStringList keys;
    QStringList parts = listed.split(QLatin1Char('+'));
    // "Ctrl++": the last key is "+" itself.
    if (listed.endsWith(QStringLiteral("++"))) {
        parts.removeLast();
        parts.last() = QStringLiteral("plus");
    }
    for (const QString& part : parts)
        keys << (part == QStringLiteral("Meta") ? QStringLiteral("super") : part.toLower());
    return keys.join(QLatin1Char('+'));
}

} // namespace

class HotKeys : public JourneyTest {
protected:
    void openEditor()
    {
        startEditor();
        steps::createProject(*this, QStringLiteral("16:9"));
        steps::dismissGuides(*this);
    }

    // Whether another client than the journey holds the combination on the root window.
    bool grabbed(const QString& key) { return keyGrabbedElsewhere(desktop().display(), key, QStringLiteral("ctrl")); }

    // The editor's windows may take the keyboard as they come; the user gives it back to the other program.
    void focusOther(unsigned long other, const QRect& frame)
    {
        if (desktop().activeWindow() != other)
            click(frame.center());
        waitUntil(QStringLiteral("the other program with the keyboard"),
                  [&] { return desktop().activeWindow() == other; });
    }

    // Back into the editor's bin by a click, once the import of the last recording is over: while
    // its sheet shows, the editor takes none of its keys, though a click on the editor gives the
    // editor the keyboard (on a busy machine the sheet still showed then, and the key the user pressed
    // next went unanswered).
    void clickIntoTheBin()
    {
        waitGone(QStringLiteral("the import to end"), textContains(QStringLiteral("Importing")) && shown(), 20);
        const Widget bin = waitFor(QStringLiteral("the media bin"), isA(QStringLiteral("MediaListView")) && shown());
        click(QPoint(bin.rect().center().x(), bin.rect().bottom() - 30));
        const Widget editor = steps::editorWindow(*this);
        waitUntil(QStringLiteral("the editor with the keyboard"), [&] { return desktop().activeWindow() == editor.xid(); });
    }

    // The keys the keyboard-shortcut list shows for an action: its row's other label.
    QString listedKeys(const Widget& window, const QString& action)
    {
        const Widgets now = widgets();
        for (const Widget& row : now.inside(window, isA(QStringLiteral("ProjectShortcutItem")) && shown())) {
            const std::vector<Widget> labels = now.inside(row, isA(QStringLiteral("QLabel")) && shown());
            bool named = false;
            QString keys;
            for (const Widget& label : labels) {
                if (label.text() == action)
                    named = true;
                else if (!label.text().isEmpty())
                    keys = label.text();
            }
            if (named)
                return keys;
        }
        return {};
    }
};

TEST_F(HotKeys, PauseResumeAndStopReachAScreenRecordingFromAnotherProgramsWindow)
{
    setTimeLimit(200);
    openEditor();
    for (const QString& key : {QStringLiteral("1"), QStringLiteral("2")})
        EXPECT_FALSE(grabbed(key)) << "Ctrl+" << key.toStdString() << " is grabbed with no recording";

    // The listed key of a new screen recording, in the editor.
    desktop().key(QStringLiteral("super+ctrl+n"));
    const Widget picker = waitFor(QStringLiteral("the area picker"), isA(QStringLiteral("SelectRectView")) && shown());
    waitUntil(QStringLiteral("the picker on top"), [&] { return onTop(picker); });
    settle(500);
    const QRect area(240, 160, 720, 450);
    desktop().drag(area.topLeft(), area.bottomRight() + QPoint(1, 1));
    waitFor(QStringLiteral("the settings window"), isA(QStringLiteral("ScreenRecorderWindow")) && shown());
    settle(300);
    // An area chosen is no recording yet: the keys stay free.
    EXPECT_FALSE(grabbed(QStringLiteral("2"))) << "Ctrl+2 is grabbed before the recording starts";
    click(waitFor(QStringLiteral("the Record button"), named(QStringLiteral("recordBtn")) && shown()));
    const WidgetTest pauseButton = named(QStringLiteral("rcPauseBtn")) && shown();
    waitFor(QStringLiteral("the control window's Pause"),
            pauseButton && hasText(QStringLiteral("Pause")) && [](const Widget& w) { return w.enabled(); }, 20);

    // Another program's window, given the keyboard by a click.
    const QRect frame(1300, 620, 420, 260);
    const unsigned long other = desktop().showWindow(frame, kLeft, kRight, QStringLiteral("Another Program"));
    ASSERT_NE(other, 0u);
    waitUntil(QStringLiteral("the other program's window"), [&] { return desktop().window(other).mapped; });
    focusOther(other, frame);
    shot(QStringLiteral("other-program"));
    for (const QString& key : {QStringLiteral("1"), QStringLiteral("KP_1"), QStringLiteral("2"), QStringLiteral("KP_2")})
        EXPECT_TRUE(grabbed(key)) << "Ctrl+" << key.toStdString() << " is not grabbed while recording";

    desktop().key(QStringLiteral("ctrl+1"));
    waitFor(QStringLiteral("Resume on the control window after Ctrl+1"), pauseButton && hasText(QStringLiteral("Resume")));
    // The tray item's recording look says the same, its running time readable.
    const Widget look = waitFor(QStringLiteral("the tray item's recording look"), named(QStringLiteral("TavloStatusBarControl")) && shown());
    waitUntil(QStringLiteral("Resume in the tray item's recording look"), [&] {
        return !widgets().inside(look, isA(QStringLiteral("QPushButton")) && hasText(QStringLiteral("Resume")) && shown()).empty();
    });
    settle(300);
    const QImage paused = shot(QStringLiteral("paused"));
    const std::vector<Widget> times = widgets().inside(look, isA(QStringLiteral("QLabel")) && shown() && [](const Widget& w) {
        return QRegularExpression(QStringLiteral("^\\d{2,}:\\d{2}:\\d{2}$")).match(w.text()).hasMatch();
    });
    ASSERT_EQ(times.size(), 1u);
    EXPECT_GT(media::contrast(paused, times.front().rect()), 100) << "the running time does not stand out from the recording look's background";
    settle(800);
    focusOther(other, frame);
    desktop().key(QStringLiteral("ctrl+KP_1"));
    // The resume counts down before the recording goes on.
    waitFor(QStringLiteral("Pause again after Ctrl+keypad 1"), pauseButton && hasText(QStringLiteral("Pause")), 15);
    settle(1200);
    focusOther(other, frame);
    desktop().key(QStringLiteral("ctrl+2"));

    const QString path = steps::waitBinFile(*this, QStringLiteral("the recording in the bin after Ctrl+2"),
                                            QRegularExpression(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}_\\d{6}(-\\d+)?\\.mp4$")), 60);
    shot(QStringLiteral("landed"));
    const media::Facts facts = media::probe(path);
    ASSERT_TRUE(facts.opened) << path.toStdString();
    EXPECT_EQ(facts.width, area.width());
    EXPECT_EQ(facts.height, area.height());
    for (const QString& key : {QStringLiteral("1"), QStringLiteral("KP_1"), QStringLiteral("2"), QStringLiteral("KP_2")})
        EXPECT_TRUE(eventually([&] { return !grabbed(key); }, 5)) << "Ctrl+" << key.toStdString() << " is still grabbed";

    // A second recording, by the listed key once the first is imported and the user has clicked back
    // into the editor's bin: the keys are grabbed again, and Ctrl+keypad 2 stops it while it is paused.
    clickIntoTheBin();
    desktop().key(QStringLiteral("super+ctrl+n"));
    const Widget again = waitFor(QStringLiteral("the area picker again"), isA(QStringLiteral("SelectRectView")) && shown());
    waitUntil(QStringLiteral("the picker on top"), [&] { return onTop(again); });
    settle(500);
    const QRect second(320, 240, 560, 330);
    desktop().drag(second.topLeft(), second.bottomRight() + QPoint(1, 1));
    waitFor(QStringLiteral("the settings window"), isA(QStringLiteral("ScreenRecorderWindow")) && shown());
    settle(300);
    click(waitFor(QStringLiteral("the Record button"), named(QStringLiteral("recordBtn")) && shown()));
    waitFor(QStringLiteral("the control window's Pause"),
            pauseButton && hasText(QStringLiteral("Pause")) && [](const Widget& w) { return w.enabled(); }, 20);
    settle(1000);
    focusOther(other, frame);
    EXPECT_TRUE(grabbed(QStringLiteral("1")) && grabbed(QStringLiteral("KP_2"))) << "the keys are not grabbed for the second recording";
    desktop().key(QStringLiteral("ctrl+1"));
    waitFor(QStringLiteral("Resume after Ctrl+1"), pauseButton && hasText(QStringLiteral("Resume")));
    settle(500);
    focusOther(other, frame);
    desktop().key(QStringLiteral("ctrl+KP_2"));
    const QString secondPath = steps::waitBinFile(
        *this, QStringLiteral("the second recording in the bin after Ctrl+keypad 2"),
        QRegularExpression(QStringLiteral("^(?!%1$)\\d{4}-\\d{2}-\\d{2}_\\d{6}(-\\d+)?\\.mp4$").arg(QRegularExpression::escape(QFileInfo(path).fileName()))), 60);
    const media::Facts secondFacts = media::probe(secondPath);
    ASSERT_TRUE(secondFacts.opened) << secondPath.toStdString();
    EXPECT_EQ(secondFacts.width, second.width());
    EXPECT_EQ(secondFacts.height, second.height());
    for (const QString& key : {QStringLiteral("1"), QStringLiteral("KP_1"), QStringLiteral("2"), QStringLiteral("KP_2")})
        EXPECT_TRUE(eventually([&] { return !grabbed(key); }, 5)) << "Ctrl+" << key.toStdString() << " is still grabbed after the second";
}

TEST_F(HotKeys, TheTrayItemStopsAnAudioRecordingAndTheListedKeysAnswer)
{
    setTimeLimit(200);
    openEditor();
    // The panel with the tray comes after the editor, as a panel that starts late or again does.
    TrayHost tray;
    const QRect strip(desktop().size().width() - 240, desktop().size().height() - 40, 240, 40);
    ASSERT_TRUE(tray.start(desktop().display(), strip));
    waitUntil(QStringLiteral("the editor's icon in the tray"), [&] { return !tray.icons().empty(); });
    settle(300);
    // The icon is drawn there, not the tray's bare ground.
    EXPECT_GT(media::contrast(shot(QStringLiteral("tray")), tray.icons().front()), 60) << "the tray shows no icon";

    // The list, from the Help menu.
    chooseMenu({QStringLiteral("Help"), QStringLiteral("Keyboard Shortcuts")});
    const Widget list = waitFor(QStringLiteral("the keyboard-shortcut list"), steps::shownWindow(QStringLiteral("ProjectShorcutWindow")));
    settle(300);
    const QImage listed = shot(QStringLiteral("shortcut-list"));
    // Every action's name is seen whole: none runs to the end of its place and is cut there.
    QStringList cut;
    {
        const Widgets now = widgets();
        for (const Widget& row : now.inside(list, isA(QStringLiteral("ProjectShortcutItem")) && shown())) {
            std::vector<Widget> labels = now.inside(row, isA(QStringLiteral("QLabel")) && shown());
            if (labels.empty())
                continue;
            const Widget name = *std::min_element(labels.begin(), labels.end(), [](const Widget& a, const Widget& b) {
                return a.rect().left() < b.rect().left();
            });
            const QRect end(name.rect().right() - 2, name.rect().top(), 3, name.rect().height());
            if (media::contrast(listed, end) > 60)
                cut << name.text();
        }
    }
    EXPECT_TRUE(cut.isEmpty()) << "names cut off in the list: " << cut.join(QStringLiteral(", ")).toStdString();
    const QString import = listedKeys(list, QStringLiteral("Import"));
    const QString audio = listedKeys(list, QStringLiteral("New Audio Recording"));
    const QString screen = listedKeys(list, QStringLiteral("New Screen Recording"));
    // The keys as the menus name them on this desktop, not in another's symbols.
    EXPECT_EQ(import, QStringLiteral("Ctrl+I"));
    EXPECT_EQ(audio, QStringLiteral("Ctrl+Shift+N"));
    EXPECT_EQ(screen, QStringLiteral("Meta+Ctrl+N"));
    const QString zoomIn = listedKeys(list, QStringLiteral("Zoom In"));
    EXPECT_EQ(zoomIn, QStringLiteral("Ctrl++"));
    EXPECT_EQ(listedKeys(list, QStringLiteral("Ripple Delete")), QStringLiteral("Shift+Backspace"));
    {
        QStringList symbols;
        const Widgets now = widgets();
        for (const Widget& label : now.inside(list, isA(QStringLiteral("QLabel")) && shown()))
            if (label.text().contains(QRegularExpression(QStringLiteral("[\\x{2318}\\x{21E7}\\x{2325}\\x{2303}\\x{232B}]"))))
                symbols << label.text();
        EXPECT_TRUE(symbols.isEmpty()) << "keys in another desktop's symbols: " << symbols.join(QStringLiteral(", ")).toStdString();
    }
    steps::closeByWindowManager(*this, list);
    waitGone(QStringLiteral("the list to close"), steps::shownWindow(QStringLiteral("ProjectShorcutWindow")));
    const Widget editor = steps::editorWindow(*this);
    waitUntil(QStringLiteral("the editor with the keyboard"), [&] { return desktop().activeWindow() == editor.xid(); });

    // Import: the file dialog, left by Escape.
    desktop().key(combinationOf(import));
    steps::leaveByEscape(*this,
                         waitFor(QStringLiteral("the import dialog after ") + combinationOf(import),
                                 steps::shownWindow(QStringLiteral("QFileDialog"))),
                         QStringLiteral("the import dialog"));

    // Zoom In, "Ctrl++": Control with the keypad's "+", and with the main row's (Shift and "="), each
    // zooms the timeline in.
    for (const QString& plus : {QStringLiteral("ctrl+KP_Add"), QStringLiteral("shift+ctrl+equal")}) {
        const double before = steps::timeScale(*this).pixelsPerSecond;
        desktop().key(plus);
        EXPECT_TRUE(eventually([&] { return steps::timeScale(*this).pixelsPerSecond > 1.5 * before; }, 3))
            << plus.toStdString() << " does not zoom the timeline in";
    }

    // A new screen recording: the picker, an area, Record. While it records the tray item takes its
    // recording look instead of the icon, and that look's Stop ends the recording.
    waitUntil(QStringLiteral("the editor with the keyboard"), [&] { return desktop().activeWindow() == editor.xid(); });
    desktop().key(combinationOf(screen));
    const Widget picker = waitFor(QStringLiteral("the area picker after ") + combinationOf(screen),
                                  isA(QStringLiteral("SelectRectView")) && shown());
    waitUntil(QStringLiteral("the picker on top"), [&] { return onTop(picker); });
    settle(300);
    // Not 16:9: such an area is recorded a point narrower.
    const QRect area(300, 200, 720, 400);
    desktop().drag(area.topLeft(), area.bottomRight() + QPoint(1, 1));
    waitFor(QStringLiteral("the settings window"), isA(QStringLiteral("ScreenRecorderWindow")) && shown());
    settle(300);
    click(waitFor(QStringLiteral("the Record button"), named(QStringLiteral("recordBtn")) && shown()));
    const Widget look = waitFor(QStringLiteral("the tray item's recording look"), named(QStringLiteral("TavloStatusBarControl")) && shown(), 20);
    std::optional<Widget> lookStop;
    waitUntil(QStringLiteral("the recording look's Stop, enabled"), [&] {
        const std::vector<Widget> found = widgets().inside(
            look, isA(QStringLiteral("QPushButton")) && hasText(QStringLiteral("Stop")) && shown() && [](const Widget& w) { return w.enabled(); });
        if (!found.empty())
            lookStop = found.front();
        return lookStop.has_value();
    }, 20);
    EXPECT_TRUE(eventually([&] { return tray.icons().empty(); }, 3)) << "the tray icon stays beside the recording look";
    settle(1200);
    shot(QStringLiteral("recording-look"));
    // Clicked where the look stands on the screen, as the user sees it: on a busy machine the toolkit's own idea of
    // the look's place lagged behind the window manager's placing (0, 0 while it stood at the top right).
    const std::optional<ManagedWindow> placed = managed(look);
    ASSERT_TRUE(placed) << "the recording look is not on the screen";
    click(placed->frame.topLeft() + (lookStop->rect().center() - look.rect().topLeft()));
    // The stop's first sign: the look's buttons are let go of until the recorder is done.
    waitUntil(QStringLiteral("the look's Stop to take the click"), [&] {
        const std::optional<Widget> now = widgets().byId(lookStop->id());
        return !now || !now->enabled();
    }, 10);
    const QString movie = steps::waitBinFile(*this, QStringLiteral("the screen recording in the bin after the look's Stop"),
                                             QRegularExpression(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}_\\d{6}(-\\d+)?\\.mp4$")), 60);
    const media::Facts movieFacts = media::probe(movie);
    ASSERT_TRUE(movieFacts.opened) << movie.toStdString();
    EXPECT_EQ(movieFacts.width, area.width());
    EXPECT_EQ(movieFacts.height, area.height());
    waitUntil(QStringLiteral("the editor's icon back in the tray"), [&] { return !tray.icons().empty(); });

    // A new audio recording, started on its window, once the screen recorder and the import of its
    // movie are gone and the user has clicked back into the bin.
    waitGone(QStringLiteral("the screen recorder to go"), isA(QStringLiteral("ScreenRecorderWindow")) && shown());
    clickIntoTheBin();
    desktop().key(combinationOf(audio));
    const Widget recorder = waitFor(QStringLiteral("the audio recorder after ") + combinationOf(audio),
                                    steps::shownWindow(QStringLiteral("AudioRecorderWindow")));
    // Inside the recorder's window.
    const auto inRecorder = [&](const QString& what, const WidgetTest& test, double seconds) {
        std::optional<Widget> found;
        waitUntil(what, [&] {
            const Widgets now = widgets();
            for (const Widget& w : now.all(test))
                if (now.within(w, recorder))
                    found = w;
            return found.has_value();
        }, seconds);
        return *found;
    };
    click(inRecorder(QStringLiteral("the recorder's Record button, enabled"),
                     steps::shownButton(QStringLiteral("Record")) && [](const Widget& w) { return w.enabled(); }, 20));
    inRecorder(QStringLiteral("the recorder's clock past two seconds"), isA(QStringLiteral("QLabel")) && [](const Widget& w) {
        return QRegularExpression(QStringLiteral("^00:00:0[2-9]$")).match(w.text()).hasMatch();
    }, 15);

    // The tray item's menu: the running recorder's row, with its time; a click on it stops it.
    const QRegularExpression rowTitle(QStringLiteral("^Audio Recording\\(00:00:0[2-9]\\)$"));
    const auto audioRow = [&]() -> std::optional<Entry> {
        for (const Widget& menu : widgets().all(isA(QStringLiteral("QMenu")) && shown()))
            for (const Entry& entry : menu.actions())
                if (entry.text().startsWith(QStringLiteral("Audio Recording(")) && entry.rect().isValid())
                    return entry;
        return std::nullopt;
    };
    const QRect docked = tray.icons().front();
    click(docked.center(), 3);
    std::optional<Entry> row;
    waitUntil(QStringLiteral("the tray menu's audio recording row"), [&] { return (row = audioRow()).has_value(); });
    shot(QStringLiteral("tray-menu"));
    EXPECT_TRUE(rowTitle.match(row->text()).hasMatch()) << row->text().toStdString();
    click(*row);

    const QString path = steps::waitBinFile(*this, QStringLiteral("the audio recording in the bin"),
                                            QRegularExpression(QStringLiteral("^\\d{14}(-\\d+)?\\.m4a$")), 30);
    waitGone(QStringLiteral("the recorder window to go"), steps::shownWindow(QStringLiteral("AudioRecorderWindow")));
    shot(QStringLiteral("audio-landed"));
    steps::expectServerSine(path);

    // The row has left the tray menu.
    settle(300);
    click(docked.center(), 3);
    const Widget menu = waitFor(QStringLiteral("the tray menu"), isA(QStringLiteral("QMenu")) && shown() &&
                                                                    [](const Widget& w) { return w.actions().size() > 3; });
    EXPECT_FALSE(audioRow()) << "the stopped recorder's row is still in the tray menu";
    // Its Preferences row opens the preferences.
    std::optional<Entry> preferences;
    for (const Entry& entry : menu.actions())
        if (entry.text() == QStringLiteral("Preferences...") && entry.rect().isValid())
            preferences = entry;
    ASSERT_TRUE(preferences) << "the tray menu has no Preferences row";
    click(*preferences);
    const Widget window = waitFor(QStringLiteral("the preferences from the tray menu"),
                                  steps::shownWindow(QStringLiteral("GeneralSettingWindow")));
    waitUntil(QStringLiteral("the preferences on top"), [&] { return onTop(window); });
    shot(QStringLiteral("preferences"));
}
