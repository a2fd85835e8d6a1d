// The editor window's menu bar and its edit tool bar, walked as a new user
// walks them: a 4 s 640 x 360 clip matched into a new project. Each menu of
// the bar opens by the pointer and closes by Escape. With nothing picked the
// clip commands (Cut, Copy, Delete, Ripple Delete, Split, Separate) show
// dimmed; with the clip picked and the playhead inside it they are lit, and
// Redo is dimmed until an edit is undone. Tools > Split splits the clip and
// Edit > Undo joins it again, Redo then lit; Tools > Add Mark sets a flag on
// the ruler and lights Remove All Marks, which takes it away. View's timeline
// zooms change the ruler's scale; View > Audio Table and Show/Hide Viewer show
// the meter and the inspector and their check marks follow each time. Edit >
// Delete takes the clip away, the clip commands then dimmed; Undo brings it.
// Windows from the menus (About, Rename Project, Keyboard Shortcuts, Quick
// Start) open once however often they are chosen, and close; Rename Project's
// opens as a sheet, across the editor's middle at its top, and its Cancel,
// Escape and the window manager's close each close it; View > Zoom
// Level sets the viewer's zoom; File > Project Management brings the start
// window in front of the editor, which stays; Hide Others
// minimises another program's window; Window > Zoom fills the screen and gives
// the editor its size back. The tool bar's zoom in and out, Fit, Locate,
// Meter (View's Audio Table ticked while it shows), Mark, Split, Separate and
// Link each do what they say, and the top bar's Viewer switch moves Show/Hide
// Viewer's tick. A track chosen by its header, View offers to lock and hide
// it (not to show a track in sight), and its Lock Track locks it. With no
// browser on the desktop, Help > Online Help says so, with the address.

#include "Journey.h"
#include "MediaCheck.h"
#include "Steps.h"

#include "support/MediaFixture.h"

#include <QDir>

#include <algorithm>
#include <cmath>
#include <map>

using namespace journey;

namespace {

const QString kVideo = QStringLiteral("TrackVideoSourceView");

// One menu of the bar as it showed: each entry's title, lit or dimmed, ticked or not.
struct Shown {
    std::map<QString, Entry> entries;
    bool has(const QString& title) const { return entries.count(title) > 0; }
    bool enabled(const QString& title) const { return has(title) && entries.at(title).enabled(); }
    bool checked(const QString& title) const { return has(title) && entries.at(title).checked(); }
};

} // namespace

class MenuWalk : public JourneyTest {
protected:
    void SetUp() override
    {
        JourneyTest::SetUp();
        mediafixture::Options clip = steps::fourSecondClip();
        clip.toneFrequency = 523;
        clip.toneAmplitude = 0.25;
        m_clip = scratch() + QStringLiteral("/Lighthouse.mp4");
        ASSERT_TRUE(mediafixture::write(m_clip, clip));
    }

    // The menu of the bar titled `title`, opened by the pointer: its entries once it shows.
    Shown openMenu(const QString& title)
    {
        steps::dismissGuides(*this);
        const Widget bar = activeMenuBar(QStringLiteral("to open ") + title);
        std::optional<Entry> top;
        for (const Entry& e : bar.actions())
            if (e.text() == title && e.rect().isValid())
                top = e;
        if (!top)
            fail(QStringLiteral("the menu bar has no \"%1\"").arg(title));
        click(*top);
        Shown shown;
        waitUntil(QStringLiteral("the menu \"%1\" to open").arg(title), [&] {
            for (const Widget& menu : widgets().all(isA(QStringLiteral("QMenu")) && journey::shown())) {
                if (menu.actions().empty())
                    continue;
                shown.entries.clear();
                for (const Entry& e : menu.actions())
                    if (!e.text().isEmpty() && e.rect().isValid())
                        shown.entries.emplace(e.text(), e);
                return !shown.entries.empty();
            }
            return false;
        }, 5);
        return shown;
    }

    void closeMenu()
    {
        desktop().key(QStringLiteral("Escape"));
        waitGone(QStringLiteral("the menu to close"), isA(QStringLiteral("QMenu")) && journey::shown(), 5);
        settle(150);
    }

    // Opens a menu, reads it and closes it again.
    Shown look(const QString& title)
    {
        Shown shown = openMenu(title);
        closeMenu();
        return shown;
    }

    // Where an entry is lit or dimmed as it should be, and the failures as one message.
    void expectStates(const Shown& menu, const QString& which, const std::map<QString, bool>& expected)
    {
        for (const auto& [title, lit] : expected) {
            EXPECT_TRUE(menu.has(title)) << which.toStdString() << " has no \"" << title.toStdString() << "\"";
            if (menu.has(title))
                EXPECT_EQ(menu.enabled(title), lit)
                    << which.toStdString() << ": \"" << title.toStdString() << "\" is " << (lit ? "dimmed" : "lit");
        }
    }

    std::vector<Widget> clips() { return steps::clipViews(*this, kVideo); }
    double pixelsPerSecond() { return steps::timeScale(*this).pixelsPerSecond; }

    std::vector<Widget> windowsOf(const QString& className)
    {
        return widgets().all(steps::shownWindow(className));
    }

    // A window chosen from a menu twice: shown once, in front, then closed by its frame.
    void opensOnceAndCloses(const QStringList& path, const QString& className)
    {
        chooseMenu(path);
        const Widget window = waitFor(path.join(QStringLiteral(" > ")), steps::shownWindow(className));
        waitUntil(path.join(QStringLiteral(" > ")) + QStringLiteral(" in front"), [&] { return onTop(window); });
        settle(300);
        // The window has no menu bar of its own: back in the editor, the same entry once more.
        // Its title bar's right end: windows opened at the screen's top left leave it in sight.
        const Widget editor = steps::editorWindow(*this);
        click(QPoint(editor.rect().right() - 200, editor.rect().top() + 8));
        waitUntil(QStringLiteral("the editor active"), [&] { return desktop().activeWindow() == editor.xid(); });
        chooseMenu(path);
        settle(800);
        EXPECT_EQ(windowsOf(className).size(), 1u) << path.join(QStringLiteral(" > ")).toStdString() << " chosen twice";
        shot(className);
        steps::closeByWindowManager(*this, windowsOf(className).front());
        waitGone(path.join(QStringLiteral(" > ")) + QStringLiteral(" to close"), steps::shownWindow(className));
        waitUntil(QStringLiteral("the editor active again"), [&] { return desktop().activeWindow() == editor.xid(); });
    }

    QString m_clip;
    int m_margin = 0;
};

TEST_F(MenuWalk, EntriesFollowTheProjectAndDoWhatTheySay)
{
    m_margin = steps::projectWithClipAtZero(*this, m_clip);
    shot(QStringLiteral("placed"));

    // Every menu of the bar opens by the pointer and closes by Escape.
    for (const QString& title : {QStringLiteral("Tavlo Editor"), QStringLiteral("Window"), QStringLiteral("Help")}) {
        const Shown menu = look(title);
        EXPECT_GE(menu.entries.size(), 3u) << title.toStdString() << " shows " << menu.entries.size() << " entries";
    }
    expectStates(look(QStringLiteral("File")), QStringLiteral("File, a clip in place"),
                 {{QStringLiteral("Import"), true}, {QStringLiteral("Export"), true}, {QStringLiteral("Save"), true},
                  {QStringLiteral("Rename Project"), true}, {QStringLiteral("Show in Folder"), false}});
    const Shown view = look(QStringLiteral("View"));
    expectStates(view, QStringLiteral("View, a clip in place"),
                 {{QStringLiteral("Play/Pause"), true}, {QStringLiteral("Snapshot"), true},
                  {QStringLiteral("Zoom In Timeline"), true}, {QStringLiteral("Zoom Out Timeline"), true},
                  {QStringLiteral("Zoom to Fit Timeline"), true}});
    EXPECT_FALSE(view.checked(QStringLiteral("Audio Table"))) << "Audio Table is ticked with no meter in sight";

    // The clip picked, the playhead at its start: its commands lit but Split; the match is an
    // edit, so Undo is lit and Redo dimmed.
    steps::clickClip(*this, clips().front());
    expectStates(look(QStringLiteral("Edit")), QStringLiteral("Edit, the clip picked"),
                 {{QStringLiteral("Undo"), true}, {QStringLiteral("Redo"), false}, {QStringLiteral("Cut"), true},
                  {QStringLiteral("Copy"), true}, {QStringLiteral("Paste"), false}, {QStringLiteral("Delete"), true},
                  {QStringLiteral("Ripple Delete"), true}, {QStringLiteral("Select All"), true}});
    const Shown tools = look(QStringLiteral("Tools"));
    expectStates(tools, QStringLiteral("Tools, the clip picked at its start"),
                 {{QStringLiteral("Split"), false}, {QStringLiteral("Separate Video and Audio"), true},
                  {QStringLiteral("Add Mark"), true}, {QStringLiteral("Remove Mark"), false},
                  {QStringLiteral("Remove All Marks"), false}, {QStringLiteral("Remove Key Frame"), false},
                  {QStringLiteral("Remove All Key Frames"), false}});
    // An "&" in a title shows as itself.
    EXPECT_TRUE(tools.has(QStringLiteral("Clear In & Out"))) << "Tools shows no \"Clear In & Out\"";
    // The playhead inside it: Split lit.
    steps::clickRuler(*this, 1.5);
    shot(QStringLiteral("clip-picked"));
    expectStates(look(QStringLiteral("Tools")), QStringLiteral("Tools, the playhead inside the clip"), {{QStringLiteral("Split"), true}});

    // Tools > Split: two clips; Edit > Undo: one again, and Redo lit.
    chooseMenu({QStringLiteral("Tools"), QStringLiteral("Split")});
    steps::expectClipSpans(*this, kVideo, m_margin, {{0, 1.5}, {1.5, 4}}, "Tools > Split", 0.06);
    chooseMenu({QStringLiteral("Edit"), QStringLiteral("Undo")});
    steps::expectClipSpans(*this, kVideo, m_margin, {{0, 4}}, "Edit > Undo of the split", 0.06);
    expectStates(look(QStringLiteral("Edit")), QStringLiteral("Edit, the split undone"), {{QStringLiteral("Redo"), true}});

    // Edit > Delete: no clip, nothing picked, so the clip commands are dimmed; Undo brings it back.
    steps::clickClip(*this, clips().front());
    chooseMenu({QStringLiteral("Edit"), QStringLiteral("Delete")});
    waitUntil(QStringLiteral("Edit > Delete to take the clip away"), [&] { return clips().empty(); }, 5);
    expectStates(look(QStringLiteral("Edit")), QStringLiteral("Edit, the clip deleted"),
                 {{QStringLiteral("Undo"), true}, {QStringLiteral("Cut"), false}, {QStringLiteral("Copy"), false},
                  {QStringLiteral("Ripple Delete"), false}});
    expectStates(look(QStringLiteral("Tools")), QStringLiteral("Tools, the clip deleted"),
                 {{QStringLiteral("Split"), false}, {QStringLiteral("Separate Video and Audio"), false}});
    chooseMenu({QStringLiteral("Edit"), QStringLiteral("Undo")});
    steps::expectClipSpans(*this, kVideo, m_margin, {{0, 4}}, "Edit > Undo of the delete", 0.06);

    // Tools > Add Mark: a flag at the playhead; Remove All Marks lit, and it takes the flag away.
    steps::clickRuler(*this, 2.2);
    chooseMenu({QStringLiteral("Tools"), QStringLiteral("Add Mark")});
    const Widget flag = waitFor(QStringLiteral("the mark's flag after Tools > Add Mark"), isA(QStringLiteral("TrackMarkItemView")) && shown(), 5);
    EXPECT_NEAR(steps::timeScale(*this).seconds(flag.rect().center().x()), 2.2, 0.1) << "the flag is not at the playhead";
    expectStates(look(QStringLiteral("Tools")), QStringLiteral("Tools, a mark set"), {{QStringLiteral("Remove All Marks"), true}});
    shot(QStringLiteral("marked"));
    chooseMenu({QStringLiteral("Tools"), QStringLiteral("Remove All Marks")});
    waitGone(QStringLiteral("Tools > Remove All Marks to take the flag away"), isA(QStringLiteral("TrackMarkItemView")) && shown(), 5);
    expectStates(look(QStringLiteral("Tools")), QStringLiteral("Tools, the marks removed"), {{QStringLiteral("Remove All Marks"), false}});

    // View's zooms of the timeline.
    double before = pixelsPerSecond();
    chooseMenu({QStringLiteral("View"), QStringLiteral("Zoom In Timeline")});
    EXPECT_TRUE(eventually([&] { return pixelsPerSecond() > before * 1.2; }, 3)) << "View > Zoom In Timeline";
    before = pixelsPerSecond();
    chooseMenu({QStringLiteral("View"), QStringLiteral("Zoom Out Timeline")});
    EXPECT_TRUE(eventually([&] { return pixelsPerSecond() < before / 1.2; }, 3)) << "View > Zoom Out Timeline";
    chooseMenu({QStringLiteral("View"), QStringLiteral("Zoom In Timeline")});
    chooseMenu({QStringLiteral("View"), QStringLiteral("Zoom In Timeline")});
    settle(300);
    before = pixelsPerSecond();
    chooseMenu({QStringLiteral("View"), QStringLiteral("Zoom to Fit Timeline")});
    EXPECT_TRUE(eventually([&] { return std::abs(pixelsPerSecond() - before) > before * 0.1; }, 3)) << "View > Zoom to Fit Timeline";

    // The meter and the inspector from View, their check marks following, twice over.
    for (int round = 0; round < 2; ++round) {
        chooseMenu({QStringLiteral("View"), QStringLiteral("Audio Table")});
        waitFor(QStringLiteral("the meter after View > Audio Table"), isA(QStringLiteral("VEBigAudioTableView")) && shown(), 5);
        EXPECT_TRUE(look(QStringLiteral("View")).checked(QStringLiteral("Audio Table"))) << "the meter shows, Audio Table is not ticked";
        chooseMenu({QStringLiteral("View"), QStringLiteral("Audio Table")});
        waitGone(QStringLiteral("the meter to go after View > Audio Table"), isA(QStringLiteral("VEBigAudioTableView")) && shown(), 5);
        EXPECT_FALSE(look(QStringLiteral("View")).checked(QStringLiteral("Audio Table"))) << "the meter is gone, Audio Table is ticked";
    }
    const auto inspectorShown = [&] {
        const std::optional<Widget> top = widgets().first(named(QStringLiteral("checkBtn")) && shown());
        return top && top->checked();
    };
    const bool open = inspectorShown();
    for (int round = 0; round < 2; ++round) {
        chooseMenu({QStringLiteral("View"), QStringLiteral("Show/Hide Viewer")});
        settle(500);
        const bool now = look(QStringLiteral("View")).checked(QStringLiteral("Show/Hide Viewer"));
        EXPECT_EQ(now, (round == 0) != open) << "Show/Hide Viewer's tick after it was chosen " << round + 1 << " times";
    }
    shot(QStringLiteral("walked"));
}

TEST_F(MenuWalk, WindowsFromTheMenusOpenOnceAndClose)
{
    m_margin = steps::projectWithClipAtZero(*this, m_clip);
    opensOnceAndCloses({QStringLiteral("Help"), QStringLiteral("Keyboard Shortcuts")}, QStringLiteral("ProjectShorcutWindow"));
    opensOnceAndCloses({QStringLiteral("Help"), QStringLiteral("Quick Start")}, QStringLiteral("HelpWindow"));

    // About: a box with its OK; chosen once it closes by OK.
    chooseMenu({QStringLiteral("Tavlo Editor"), QStringLiteral("About Tavlo Editor")});
    const Widget about = waitFor(QStringLiteral("the About box"), steps::shownWindow(QStringLiteral("QMessageBox")));
    shot(QStringLiteral("about"));
    click(waitFor(QStringLiteral("the About box's OK"), steps::shownButton(QStringLiteral("OK"))));
    waitGone(QStringLiteral("the About box to close"), steps::shownWindow(QStringLiteral("QMessageBox")));
    (void)about;

    // Rename Project: its window, left by its Cancel or frame.
    chooseMenu({QStringLiteral("File"), QStringLiteral("Rename Project")});
    const Widget rename = waitFor(QStringLiteral("the rename window"), steps::shownWindow(QStringLiteral("RenameWindow")));
    settle(300);
    {
        // A sheet on the editor: across its middle, at its top, in front.
        const QRect editor = steps::editorWindow(*this).rect();
        const QRect sheet = rename.rect();
        EXPECT_TRUE(editor.contains(sheet)) << "the rename window lies outside the editor";
        EXPECT_NEAR(sheet.center().x(), editor.center().x(), 4) << "the rename window is not across the editor's middle";
        EXPECT_LT(sheet.top() - editor.top(), 60) << "the rename window is not at the editor's top";
        EXPECT_TRUE(onTop(rename)) << "the rename window is behind the editor";
    }
    {
        // Its title whole: no letter runs to the label's right edge and is cut there.
        const QImage seen = shot(QStringLiteral("rename"));
        const std::vector<Widget> title =
            widgets().inside(rename, isA(QStringLiteral("QLabel")) && hasText(QStringLiteral("Project Name")) && shown());
        ASSERT_FALSE(title.empty()) << "the rename window has no \"Project Name\"";
        const QRect r = title.front().rect();
        EXPECT_LT(media::contrast(seen, QRect(r.right() - 2, r.top(), 3, r.height())), 60)
            << "the rename window's \"Project Name\" is cut at its end";
    }
    const std::vector<Widget> cancel = widgets().inside(rename, steps::shownButton(QStringLiteral("Cancel")));
    if (!cancel.empty())
        click(cancel.front());
    else
        steps::closeByWindowManager(*this, rename);
    waitGone(QStringLiteral("the rename window to close"), steps::shownWindow(QStringLiteral("RenameWindow")));
    // Escape cancels it too, and so does the window manager's close.
    for (const bool byEscape : {true, false}) {
        chooseMenu({QStringLiteral("File"), QStringLiteral("Rename Project")});
        const Widget again = waitFor(QStringLiteral("the rename window again"), steps::shownWindow(QStringLiteral("RenameWindow")));
        if (byEscape)
            steps::leaveByEscape(*this, again, QStringLiteral("the rename window"));
        else
            steps::leaveByWindowManagersKey(*this, again, QStringLiteral("the rename window"));
        waitGone(QStringLiteral("the rename window to close"), steps::shownWindow(QStringLiteral("RenameWindow")));
    }

    // View > Zoom Level > 50%: the viewer's zoom choice reads it.
    chooseMenu({QStringLiteral("View"), QStringLiteral("Zoom Level"), QStringLiteral("50%")});
    waitFor(QStringLiteral("the viewer's zoom choice at 50%"), isA(QStringLiteral("QLabel")) && hasText(QStringLiteral("50%")) && shown(), 5);

    // Hide Others minimises another program's window and leaves the editor in sight.
    const unsigned long other = desktop().showWindow(QRect(1300, 100, 500, 300), qRgb(40, 90, 200), qRgb(200, 90, 40), QStringLiteral("Other program"));
    ASSERT_NE(other, 0ul);
    waitUntil(QStringLiteral("the other program's window mapped"), [&] { return desktop().window(other).mapped && !desktop().window(other).hidden; });
    click(QPoint(steps::editorWindow(*this).rect().left() + 300, steps::editorWindow(*this).rect().top() + 8));
    waitUntil(QStringLiteral("the editor active"), [&] { return desktop().activeWindow() == steps::editorWindow(*this).xid(); });
    chooseMenu({QStringLiteral("Tavlo Editor"), QStringLiteral("Hide Others")});
    EXPECT_TRUE(eventually([&] { return desktop().window(other).hidden; }, 5)) << "Hide Others leaves the other program's window in sight";
    EXPECT_FALSE(desktop().window(steps::editorWindow(*this).xid()).hidden) << "Hide Others hid the editor";
    shot(QStringLiteral("others-hidden"));
    desktop().closeWindow(other);

    // Window > Zoom fills the screen and gives the editor back its size the second time.
    const Widget editor = steps::editorWindow(*this);
    const QRect normal = editor.rect();
    chooseMenu({QStringLiteral("Window"), QStringLiteral("Zoom")});
    EXPECT_TRUE(eventually([&] { return steps::editorWindow(*this).rect().width() >= desktop().size().width() - 4; }, 5))
        << "Window > Zoom leaves the editor " << steps::editorWindow(*this).rect().width() << " wide";
    chooseMenu({QStringLiteral("Window"), QStringLiteral("Zoom")});
    EXPECT_TRUE(eventually([&] { return steps::editorWindow(*this).rect().size() == normal.size(); }, 5))
        << "Window > Zoom twice does not give the editor its size back";
    shot(QStringLiteral("zoomed-back"));

    // File > Project Management: the start window in front, the editor still open.
    chooseMenu({QStringLiteral("File"), QStringLiteral("Project Management")});
    const Widget start = waitFor(QStringLiteral("the start window"), steps::shownWindow(QStringLiteral("MainWindow")), 5);
    waitUntil(QStringLiteral("the start window in front"), [&] { return onTop(start); });
    EXPECT_EQ(windowsOf(QStringLiteral("MainWindow")).size(), 1u);
    EXPECT_EQ(windowsOf(QStringLiteral("EditWindow")).size(), 1u) << "the editor went with Project Management";
    shot(QStringLiteral("project-management"));
}

// With no program on the desktop to take an address (no browser, no opener
// on the PATH), Help > Online Help says so over the editor, with the
// address to copy, in place of doing nothing.
TEST_F(MenuWalk, AHandOffWithNoProgramForItSaysSo)
{
    const QString empty = scratch() + QStringLiteral("/no-programs");
    ASSERT_TRUE(QDir().mkpath(empty));
    startEditor({}, {QStringLiteral("PATH=") + empty, QStringLiteral("BROWSER="), QStringLiteral("DEFAULT_BROWSER=")});
    steps::createProject(*this, QStringLiteral("16:9"));
    const Widget editor = steps::editorWindow(*this);
    chooseMenu({QStringLiteral("Help"), QStringLiteral("Online Help")});
    const Widget notice = waitFor(QStringLiteral("the notice that nothing opened the help"),
                                  steps::shownWindow(QStringLiteral("QMessageBox")));
    const std::vector<Widget> texts = widgets().inside(notice, isA(QStringLiteral("QLabel")) && textContains(QStringLiteral("://")));
    ASSERT_FALSE(texts.empty()) << "the notice gives no address to copy";
    EXPECT_TRUE(texts.front().text().contains(QStringLiteral("No web browser"))) << texts.front().text().toStdString();
    EXPECT_TRUE(editor.rect().intersects(notice.rect())) << "the notice is away from the editor";
    click(waitFor(QStringLiteral("the notice's OK"), steps::shownButton(QStringLiteral("OK"))));
    waitGone(QStringLiteral("the notice to close"), steps::shownWindow(QStringLiteral("QMessageBox")));
}

TEST_F(MenuWalk, ToolBarButtonsActOnTheClip)
{
    m_margin = steps::projectWithClipAtZero(*this, m_clip);
    const auto button = [&](const QString& name) {
        return waitFor(QStringLiteral("the tool bar's ") + name, named(name) && shown() && [](const Widget& w) { return w.enabled(); }, 5);
    };

    // Zoom in and out by the tool bar.
    double before = pixelsPerSecond();
    click(button(QStringLiteral("increaseBtn")));
    EXPECT_TRUE(eventually([&] { return pixelsPerSecond() > before * 1.2; }, 3)) << "the zoom-in button";
    before = pixelsPerSecond();
    click(button(QStringLiteral("decreaseBtn")));
    EXPECT_TRUE(eventually([&] { return pixelsPerSecond() < before / 1.2; }, 3)) << "the zoom-out button";
    // Fit: zoomed in past the rows' width, the whole clip back in them.
    for (int step = 0; step < 3; ++step) {
        click(button(QStringLiteral("increaseBtn")));
        settle(200);
    }
    before = pixelsPerSecond();
    const QRect rows = waitFor(QStringLiteral("the timeline"), named(QStringLiteral("Timeline")) && shown()).rect();
    click(button(QStringLiteral("adaptBtn")));
    EXPECT_TRUE(eventually([&] { return pixelsPerSecond() < before / 1.2 && clips().front().rect().right() < rows.right(); }, 3))
        << "the Fit button leaves " << pixelsPerSecond() << " pixels a second, zoomed in " << before << ", the clip ending at x "
        << clips().front().rect().right() << " of " << rows.right();
    // Locate: the frame-by-frame zoom about the playhead.
    steps::clickRuler(*this, 2.0);
    before = pixelsPerSecond();
    click(button(QStringLiteral("detailZoomBtn")));
    EXPECT_TRUE(eventually([&] { return pixelsPerSecond() > before * 1.2; }, 3)) << "the Locate button";
    shot(QStringLiteral("located"));
    click(button(QStringLiteral("adaptBtn")));
    settle(300);

    // Meter: the level meter shows, and goes at the second press.
    click(button(QStringLiteral("audioBtn")));
    waitFor(QStringLiteral("the meter after the Meter button"), isA(QStringLiteral("VEBigAudioTableView")) && shown(), 5);
    EXPECT_TRUE(look(QStringLiteral("View")).checked(QStringLiteral("Audio Table"))) << "the meter shows, Audio Table is not ticked";
    click(button(QStringLiteral("audioBtn")));
    waitGone(QStringLiteral("the meter to go at the second press"), isA(QStringLiteral("VEBigAudioTableView")) && shown(), 5);
    EXPECT_FALSE(look(QStringLiteral("View")).checked(QStringLiteral("Audio Table"))) << "the meter is gone, Audio Table is ticked";

    // The top bar's Viewer switch: View > Show/Hide Viewer's tick follows it.
    const Widget viewer = waitFor(QStringLiteral("the top bar's Viewer switch"), named(QStringLiteral("checkBtn")) && shown());
    const bool wasOpen = viewer.checked();
    for (int round = 1; round <= 2; ++round) {
        click(viewer);
        settle(400);
        steps::dismissGuides(*this);
        EXPECT_EQ(look(QStringLiteral("View")).checked(QStringLiteral("Show/Hide Viewer")), (round == 1) != wasOpen)
            << "Show/Hide Viewer's tick after the Viewer switch was pressed " << round << " times";
    }

    // The clip's row chosen by its header: View's track entries say what they will do to it,
    // and Lock Track locks it (its header's lock then offers to unlock it) and is Unlock Track then.
    const QRect clipRow = clips().front().rect();
    const Widget header = waitFor(QStringLiteral("the clip's row's header"), [&](const Widget& w) {
        return w.visible() && w.is(QStringLiteral("TrackIndexViewCell")) && w.rect().contains(w.rect().center().x(), clipRow.center().y());
    });
    click(QPoint(header.rect().right() - 8, header.rect().center().y()));
    settle(300);
    Shown view = look(QStringLiteral("View"));
    EXPECT_TRUE(view.enabled(QStringLiteral("Lock Track"))) << "a track chosen, View has no lit Lock Track";
    EXPECT_TRUE(view.enabled(QStringLiteral("Hide Track"))) << "a shown track chosen, View has no lit Hide Track";
    const auto lockTip = [&] {
        const std::vector<Widget> locks = widgets().inside(header, [](const Widget& w) {
            return w.visible() && (w.toolTip() == QStringLiteral("Lock Track") || w.toolTip() == QStringLiteral("Unlock Track"));
        });
        return locks.empty() ? QString() : locks.front().toolTip();
    };
    chooseMenu({QStringLiteral("View"), QStringLiteral("Lock Track")});
    EXPECT_TRUE(eventually([&] { return lockTip() == QStringLiteral("Unlock Track"); }, 3))
        << "after View > Lock Track the header's lock offers \"" << lockTip().toStdString() << "\"";
    // Locked, the track is let go (nothing on it stays chosen); its header's lock unlocks it.
    const std::vector<Widget> lock = widgets().inside(header, hasToolTip(QStringLiteral("Unlock Track")) && shown());
    ASSERT_FALSE(lock.empty());
    click(lock.front());
    EXPECT_TRUE(eventually([&] { return lockTip() == QStringLiteral("Lock Track"); }, 3))
        << "after the header's lock the header offers \"" << lockTip().toStdString() << "\"";

    // Mark: a flag at the playhead.
    steps::clickRuler(*this, 1.2);
    click(button(QStringLiteral("markBtn")));
    const Widget flag = waitFor(QStringLiteral("the flag after the Mark button"), isA(QStringLiteral("TrackMarkItemView")) && shown(), 5);
    EXPECT_NEAR(steps::timeScale(*this).seconds(flag.rect().center().x()), 1.2, 0.1);

    // Split and Separate on the picked clip; Link then joins the video and its sound.
    steps::clickClip(*this, clips().front());
    steps::clickRuler(*this, 2.5);
    click(button(QStringLiteral("cutBtn")));
    steps::expectClipSpans(*this, kVideo, m_margin, {{0, 2.5}, {2.5, 4}}, "the Split button", 0.06);
    desktop().key(QStringLiteral("ctrl+z"));
    steps::expectClipSpans(*this, kVideo, m_margin, {{0, 4}}, "Ctrl+Z of the split", 0.06);
    steps::clickClip(*this, clips().front());
    click(button(QStringLiteral("separateBtn")));
    steps::expectClipSpans(*this, QStringLiteral("TrackAudioSourceView"), m_margin, {{0, 4}}, "the Separate button", 0.06);
    steps::clickClip(*this, clips().front());
    desktop().keyDown(QStringLiteral("ctrl"));
    steps::clickClip(*this, steps::clipViews(*this, QStringLiteral("TrackAudioSourceView")).front());
    desktop().keyUp(QStringLiteral("ctrl"));
    settle(300);
    const Widget link = button(QStringLiteral("linkSourceBtn"));
    const QString unlinked = link.toolTip();
    click(link);
    EXPECT_TRUE(eventually([&] { return widgets().first(named(QStringLiteral("linkSourceBtn")))->toolTip() != unlinked; }, 3))
        << "the Link button's tip stays \"" << unlinked.toStdString() << "\" after it linked the clips";
    // Linked, a drag of the video takes its sound along.
    const steps::TimeScale scale = steps::timeScale(*this);
    const int soundAt = steps::clipViews(*this, QStringLiteral("TrackAudioSourceView")).front().rect().left();
    const Widget clip = clips().front();
    const QPoint from(clip.rect().center().x(), clip.rect().top() + 12);
    desktop().drag(from, from + QPoint(int(scale.pixelsPerSecond * 1), 0), 20, 30);
    EXPECT_TRUE(eventually([&] {
        return std::abs(steps::clipViews(*this, QStringLiteral("TrackAudioSourceView")).front().rect().left() - soundAt -
                        scale.pixelsPerSecond) < scale.pixelsPerSecond * 0.15;
    }, 4)) << "the linked sound did not move with its video";
    shot(QStringLiteral("linked-moved"));
}
