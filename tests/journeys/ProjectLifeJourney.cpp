// A project's life across starts, as a user lives it.
//
// Open Recent: three projects saved one after the other, each with a clip of
// its own in its bin; after a quit and a new start, with one renamed in the
// start window, the File menu's Open Recent lists them newest first by their
// names of now, and the oldest chosen there opens that very
// project (its own clip in the bin, its name in the title). The editor's own
// Open Recent lists the same; another chosen there opens in its place. A
// recent project whose package was taken away behind the editor's back says
// it cannot be found, over the editor, and opens nothing. Each project packed
// again as it closes goes to the front of the list, once.
//
// Project Settings: a 4:3 clip on the timeline of a 16:9 project stands
// pillar-boxed in the viewer; the dialog marks which of "Keep Project
// Settings" and "Match to Media" is chosen, and the mark follows a click; it
// offers the aspect ratios, and with
// 9:16 at 720P saved the viewer's canvas stands upright with the clip fitted
// to its width and centred; the export is 720 x 1280 with the clip 540 high in
// its middle, and the project keeps its shape and its settings when it is
// opened again; Cancel, Escape and the window manager's close leave them. The top bar's own choice of 1:1 then squares the canvas and
// the export (720 x 720, the clip 540 high).
//
// A kill (SIGKILL) with the work unsaved: a saved project opened again,
// renamed and given a clip on its timeline, and a project never saved, each
// killed once the editor has written the edit to its working folder. The next
// start packs the folder left behind into the project's package (the saved
// one's own, under the name it was given, the new one's under the name the
// editor gave it), the start window lists it
// once, with the length and size of what it holds now, and opened it holds
// the clip in its bin and on its timeline.

#include "Journey.h"
#include "MediaCheck.h"
#include "Steps.h"

#include "platform/foundation/PropertyList.h"
#include "support/MediaFixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <csignal>

using namespace journey;

namespace {

// The first and last point of the line from `from` to `to` (a row or a column) whose pixel passes
// `test`, or an empty rectangle when none does.
QRect span(const QImage& picture, QPoint from, QPoint to, const std::function<bool(QRgb)>& test)
{
    const QPoint step((to.x() > from.x()) - (to.x() < from.x()), (to.y() > from.y()) - (to.y() < from.y()));
    std::optional<QPoint> first, last;
    for (QPoint at = from;; at += step) {
        if (picture.valid(at) && test(picture.pixel(at))) {
            if (!first)
                first = at;
            last = at;
        }
        if (at == to)
            break;
    }
    if (!first)
        return {};
    return QRect(*first, *last);
}

// The media fixture's pattern shows in colour even where its bars are dark; the canvas is black.
bool pictured(QRgb c)
{
    return std::max({qRed(c), qGreen(c), qBlue(c)}) > 40;
}

// Where the canvas and the clip on it stand in a grab of the viewer `view`: the canvas is what
// differs from the viewer's own background around it, the clip what shows colour on the canvas.
struct Framing {
    QRect canvas, clip;
};

Framing framing(const QImage& shot, const QRect& view)
{
    const QRgb background = shot.pixel(view.left() + 2, view.top() + 2);
    const auto canvasPixel = [background](QRgb c) {
        return std::abs(qRed(c) - qRed(background)) + std::abs(qGreen(c) - qGreen(background)) +
                   std::abs(qBlue(c) - qBlue(background)) > 12;
    };
    const QPoint middle = view.center();
    const QRect across = span(shot, QPoint(view.left(), middle.y()), QPoint(view.right(), middle.y()), canvasPixel);
    const QRect down = span(shot, QPoint(middle.x(), view.top()), QPoint(middle.x(), view.bottom()), canvasPixel);
    Framing out;
    out.canvas = QRect(QPoint(across.left(), down.top()), QPoint(across.right(), down.bottom()));
    const QPoint centre = out.canvas.center();
    const QRect clipAcross = span(shot, QPoint(out.canvas.left(), centre.y()), QPoint(out.canvas.right(), centre.y()), pictured);
    const QRect clipDown = span(shot, QPoint(centre.x(), out.canvas.top()), QPoint(centre.x(), out.canvas.bottom()), pictured);
    out.clip = QRect(QPoint(clipAcross.left(), clipDown.top()), QPoint(clipAcross.right(), clipDown.bottom()));
    return out;
}

QString describe(const QRect& r)
{
    return QStringLiteral("%1x%2 at %3,%4").arg(r.width()).arg(r.height()).arg(r.left()).arg(r.top());
}

} // namespace

class ProjectLife : public JourneyTest {
protected:
    // A clip of its own size, so that each project's bin tells it apart.
    QString clip(const QString& name, int width, int height, int frames = 40)
    {
        mediafixture::Options o;
        o.width = width;
        o.height = height;
        o.fps = 25;
        o.frames = frames;
        const QString path = scratch() + QLatin1Char('/') + name;
        if (!mediafixture::write(path, o))
            fail(QStringLiteral("could not write the fixture ") + path);
        return path;
    }


    // File > Open Recent opened by pointer: the projects it lists, joined by commas; the menu left open.
    std::string openRecentMenu()
    {
        // The menu bar of the window that has come to the front.
        std::optional<Entry> file;
        for (const Entry& e : activeMenuBar(QStringLiteral("for Open Recent")).actions())
            if (e.text() == QLatin1String("File") && e.rect().isValid())
                file = e;
        if (!file)
            fail(QStringLiteral("the active window's menu bar has no File"));
        click(*file);
        std::optional<Entry> recent;
        waitUntil(QStringLiteral("the File menu's Open Recent"), [&] {
            for (const Widget& menu : widgets().all(isA(QStringLiteral("QMenu")) && shown()))
                for (const Entry& e : menu.actions())
                    if (e.text() == QLatin1String("Open Recent"))
                        recent = e;
            return recent.has_value();
        });
        desktop().moveTo(recent->center());
        QStringList names;
        waitUntil(QStringLiteral("the Open Recent submenu"), [&] {
            names.clear();
            for (const Widget& menu : widgets().all(isA(QStringLiteral("QMenu")) && shown())) {
                if (menu.rect().left() <= recent->rect().right() - 4)
                    continue;
                // The projects, down to the separator over "Clear Menu".
                for (const Entry& e : menu.actions()) {
                    if (e.text().isEmpty())
                        break;
                    names << e.text();
                }
            }
            return !names.isEmpty();
        });
        return names.join(QStringLiteral(", ")).toStdString();
    }

    // The entry `name` of the open Open Recent submenu, by pointer.
    void chooseRecent(const QString& name)
    {
        for (const Widget& menu : widgets().all(isA(QStringLiteral("QMenu")) && shown())) {
            for (const Entry& e : menu.actions()) {
                if (e.text() == name) {
                    // Along the submenu's own row first, so the parent menu does not take the pointer back.
                    desktop().moveTo(QPoint(menu.rect().left() + 8, e.center().y()));
                    settle(200);
                    click(e);
                    return;
                }
            }
        }
        fail(QStringLiteral("Open Recent has no entry \"%1\"").arg(name));
    }

    // The clip onto the first video row, the project kept as it is.
    void putOnTimeline(const QString& fileName)
    {
        std::optional<steps::Row> video;
        for (const steps::Row& row : steps::trackRows(*this)) {
            if (!row.audio && !video)
                video = row;
        }
        if (!video)
            fail(QStringLiteral("the timeline has no video row"));
        desktop().dragAlong({steps::binTile(*this, fileName).center(),
                             QPoint(video->cell.rect().left() + 150, video->cell.rect().top() - 40),
                             QPoint(video->cell.rect().left() + 150, video->cell.rect().center().y())});
        click(waitFor(QStringLiteral("the question to match the media"),
                      isA(QStringLiteral("QLabel")) && hasText(QStringLiteral("Keep Project Settings"))));
        waitUntil(QStringLiteral("the clip on the timeline"),
                  [&] { return steps::clipViews(*this, QStringLiteral("TrackVideoSourceView")).size() == 1; });
        settle(800);
    }

    // The working folders: one for each project open, or left behind by a kill.
    QFileInfoList workingFolders() const
    {
        return QDir(home() + QStringLiteral("/.local/share/Tavlo Editor/tempProject"))
            .entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot);
    }

    // The project packages in the home folder, by file name.
    QStringList packages() const
    {
        QStringList found;
        for (QDirIterator files(home(), {QStringLiteral("*.tvpj")}, QDir::Files, QDirIterator::Subdirectories); files.hasNext();)
            found << QFileInfo(files.next()).fileName();
        found.sort();
        return found;
    }

    // Waits until the open project's own file holds `clips` clips (the editor writes it as the
    // user works), then ends the editor as a crash does: nothing is saved or closed.
    void killOnceWritten(int clips)
    {
        const QFileInfoList working = workingFolders();
        if (working.size() != 1)
            fail(QStringLiteral("%1 working folders while one project is open").arg(working.size()));
        const QString plist = working.front().filePath() + QStringLiteral("/data.plist");
        waitUntil(QStringLiteral("the edit in the project's file"), [&] {
            const auto saved = foundation::PropertyList::readDictionary(plist);
            return saved && saved->value(QStringLiteral("assets")).toList().size() == clips;
        });
        shot(QStringLiteral("before-the-kill"));
        if (::kill(editorPid(), SIGKILL) != 0)
            fail(QStringLiteral("the editor could not be killed"));
        killEditor();
    }

    // The project `name` opened from the start window: `binFiles` in its bin, and on its timeline
    // `fileName`'s clip from the start, `seconds` long.
    void opensWithItsClip(const QString& name, const QStringList& binFiles, const QString& fileName, double seconds)
    {
        desktop().doubleClick(steps::savedProjectTile(*this, name));
        const Widget editor = steps::editorWindow(*this);
        steps::dismissGuides(*this);
        EXPECT_TRUE(editor.title().startsWith(name)) << editor.title().toStdString();
        for (const QString& file : binFiles)
            steps::binTile(*this, file);
        EXPECT_EQ(steps::binTiles(*this).size(), size_t(binFiles.size()));
        std::pair<double, double> spanned{-1, -1};
        const bool onTimeline = eventually([&] {
            const std::vector<Widget> clips = steps::clipViews(*this, QStringLiteral("TrackVideoSourceView"));
            if (clips.size() != 1u)
                return false;
            spanned = steps::clipSpan(*this, clips.front());
            return true;
        }, 5);
        shot(QStringLiteral("recovered-opened"));
        EXPECT_TRUE(onTimeline) << "the recovered project's timeline does not hold " << fileName.toStdString();
        EXPECT_NEAR(spanned.first, 0.0, 0.1);
        EXPECT_NEAR(spanned.second, seconds, 0.1) << "the clip on the timeline is not " << fileName.toStdString();
    }

    // The start window's list of projects (its list, not its grid): the name, length and size it
    // gives the project `name`.
    std::string listedAs(const QString& name)
    {
        if (const std::optional<Widget> mode = widgets().first(named(QStringLiteral("ic_fileType_list")) && shown()))
            click(*mode);
        QStringList cells;
        waitUntil(QStringLiteral("the list's row of ") + name, [&] {
            cells.clear();
            for (const Widget& list : widgets().all(isA(QStringLiteral("QTableView")) && shown())) {
                int row = -1;
                const std::vector<Entry> items = list.items();
                for (const Entry& e : items)
                    if (e.json.value(QStringLiteral("column")).toInt() == 0 && e.text() == name)
                        row = e.json.value(QStringLiteral("row")).toInt();
                for (const Entry& e : items)
                    if (row >= 0 && e.json.value(QStringLiteral("row")).toInt() == row && e.json.value(QStringLiteral("column")).toInt() < 3)
                        cells << e.text();
            }
            return cells.size() == 3;
        });
        shot(QStringLiteral("listed"));
        return cells.join(QStringLiteral(", ")).toStdString();
    }

    // Another new 16:9 project with `path` in its bin, from the start window that is up: as
    // steps::createProjectWithMedia, without its wait for the welcome window of a first start.
    void createAnotherProjectWithMedia(const QString& path)
    {
        click(waitFor(QStringLiteral("the start window's 16:9 tile"),
                      isA(QStringLiteral("CreateProjectItem")) && shown() &&
                          [](const Widget& w) { return w.toolTip().startsWith(QStringLiteral("Create 16:9 Project")); }));
        steps::editorWindow(*this);
        steps::dismissGuides(*this);
        steps::importByDialog(*this, path);
        waitUntil(QFileInfo(path).fileName() + QStringLiteral(" in the bin"), [&] { return steps::binTiles(*this).size() == 1; }, 20);
        waitUntil(QStringLiteral("the import to end"), [&] { return widgets().modal.isEmpty(); });
        settle(500);
    }

    // File > Project Settings: its window and its three choices, top to bottom (aspect ratio,
    // resolution, frame rate).
    std::pair<Widget, std::vector<Widget>> openSettings()
    {
        chooseMenu({QStringLiteral("File"), QStringLiteral("Project Settings")});
        const Widget window = waitFor(QStringLiteral("the project settings"), steps::shownWindow(QStringLiteral("ProjectSettingWindow")));
        std::vector<Widget> choices;
        waitUntil(QStringLiteral("the settings' three choices"), [&] {
            choices = widgets().inside(window, isA(QStringLiteral("QComboBox")) && shown());
            return choices.size() == 3;
        });
        std::sort(choices.begin(), choices.end(), [](const Widget& a, const Widget& b) { return a.rect().top() < b.rect().top(); });
        return {window, choices};
    }

    // A button of the settings window, and the window gone.
    void closeSettings(const Widget& window, const QString& button)
    {
        click(waitFor(QStringLiteral("the settings' ") + button, [&](const Widget& w) {
            return w.is(QStringLiteral("QPushButton")) && w.text() == button && w.visible() && widgets().within(w, window);
        }));
        waitGone(QStringLiteral("the settings to close"), steps::shownWindow(QStringLiteral("ProjectSettingWindow")));
    }

    // The exported file's size and, in its picture at 1 s, where the clip stands across its middle
    // row and down its middle column.
    struct Exported {
        QSize size;
        QRect across, down;
    };
    Exported exported()
    {
        const QString path = steps::exportThroughDialog(*this, QString(), QStringLiteral("mp4")).path;
        keep(path);
        const media::Facts facts = media::probe(path);
        if (!facts.opened)
            fail(QStringLiteral("the export cannot be read: ") + path);
        const QImage picture = media::frameAt(path, 1.0);
        if (picture.isNull())
            fail(QStringLiteral("the export has no picture at 1 s: ") + path);
        const int w = picture.width(), h = picture.height();
        return {QSize(facts.width, facts.height), span(picture, QPoint(0, h / 2), QPoint(w - 1, h / 2), pictured),
                span(picture, QPoint(w / 2, 0), QPoint(w / 2, h - 1), pictured)};
    }

    void closeMenus()
    {
        for (int i = 0; i < 3 && widgets().first(isA(QStringLiteral("QMenu")) && shown()); ++i) {
            desktop().key(QStringLiteral("Escape"));
            settle(200);
        }
    }
};

TEST_F(ProjectLife, ANewAspectRatioReshapesTheCanvasAndTheExport)
{
    // 4:3 in a 16:9 project: it stands pillar-boxed, and fills the width of a 9:16 canvas.
    const QString pier = clip(QStringLiteral("Pier.mp4"), 480, 360, 50);
    startEditor();
    steps::createProjectWithMedia(*this, QStringLiteral("16:9"), pier);
    putOnTimeline(QStringLiteral("Pier.mp4"));
    const Widget view = waitFor(QStringLiteral("the viewer"), isA(QStringLiteral("VEPlayerPreviewView")) && shown());
    Framing wide;
    const bool pillarBoxed = eventually([&] {
        wide = framing(shot(QStringLiteral("wide")), view.rect());
        return wide.clip.height() > 0 && std::abs(wide.clip.height() - wide.canvas.height()) <= 3;
    }, 5);
    EXPECT_TRUE(pillarBoxed) << "canvas " << describe(wide.canvas).toStdString() << ", clip " << describe(wide.clip).toStdString();
    EXPECT_NEAR(double(wide.canvas.width()) / wide.canvas.height(), 16.0 / 9, 0.03) << describe(wide.canvas).toStdString();
    EXPECT_NEAR(wide.clip.width(), wide.canvas.height() * 4.0 / 3, 3) << describe(wide.clip).toStdString();

    // File > Project Settings: the aspect ratios it offers; 9:16 at 720P chosen and saved.
    auto [settings, pops] = openSettings();
    EXPECT_EQ(pops[0].text(), QStringLiteral("16:9")) << "the aspect ratio the settings show";
    EXPECT_EQ(pops[1].text(), QStringLiteral("1080P")) << "the resolution the settings show";
    {
        // The standing choice for media that does not match shows its mark, in the accent, on one
        // of the pair; a click on the other moves the mark, and a click back returns it.
        const Widget window = settings;
        const auto pairButton = [&](const char* title) {
            return waitFor(QString::fromLatin1(title), [&](const Widget& w) {
                return w.is(QStringLiteral("QPushButton")) && w.text().trimmed() == QLatin1String(title) && w.visible() &&
                       widgets().within(w, window);
            });
        };
        // The mark stands beside the title; nothing else of a button is in the accent.
        const auto marked = [&](const Widget& button) {
            return media::share(desktop().grab(), button.rect(),
                                [](QColor c) { return c.red() > 150 && c.green() < 120 && c.blue() > 200; }) > 0.005;
        };
        const Widget keep = pairButton("Keep Project Settings");
        const Widget match = pairButton("Match to Media");
        settle(300);
        const bool keepChosen = marked(keep);
        EXPECT_NE(keepChosen, marked(match)) << "the pair does not show which of its two is chosen";
        click(keepChosen ? match : keep);
        EXPECT_TRUE(eventually([&] { return marked(keepChosen ? match : keep) && !marked(keepChosen ? keep : match); }, 3))
            << "the mark does not follow the click";
        click(keepChosen ? keep : match);
        EXPECT_TRUE(eventually([&] { return marked(keepChosen ? keep : match); }, 3)) << "the mark does not come back";
    }
    // One of a choice's rows, picked from its list: every row's text.
    const auto pick = [&](const Widget& pop, const QString& text) {
        click(pop);
        const Widget list = waitFor(QStringLiteral("the list of ") + pop.text(), isA(QStringLiteral("QAbstractItemView")) && shown() &&
                                                                                [](const Widget& w) { return w.items().size() >= 5; });
        QStringList rows;
        std::optional<Entry> wanted;
        for (const Entry& row : list.items()) {
            rows << row.text();
            if (row.text() == text)
                wanted = row;
        }
        shot(QStringLiteral("choices-") + pop.text().remove(QLatin1Char(':')));
        if (!wanted)
            fail(QStringLiteral("no \"%1\" among %2").arg(text, rows.join(QStringLiteral(", "))));
        click(*wanted);
        waitUntil(text + QStringLiteral(" chosen"), [&] {
            const std::optional<Widget> now = widgets().byId(pop.id());
            return now && now->text() == text;
        });
        return rows.join(QStringLiteral(", ")).toStdString();
    };
    EXPECT_EQ(pick(pops[0], QStringLiteral("9:16")), "Custom, 16:9, 9:16, 1:1, 4:3, 21:9");
    pick(pops[1], QStringLiteral("720P"));
    closeSettings(settings, QStringLiteral("Save"));

    // The viewer's canvas stands upright, the clip fitted to its width and centred on it.
    Framing upright;
    const bool reshaped = eventually([&] {
        upright = framing(shot(QStringLiteral("upright")), view.rect());
        return upright.canvas.width() > 0 && upright.canvas.height() > upright.canvas.width() &&
               upright.clip.height() > 0 && std::abs(upright.clip.width() - upright.canvas.width()) <= 3;
    }, 5);
    EXPECT_TRUE(reshaped) << "canvas " << describe(upright.canvas).toStdString() << ", clip " << describe(upright.clip).toStdString();
    EXPECT_NEAR(double(upright.canvas.width()) / upright.canvas.height(), 9.0 / 16, 0.03) << describe(upright.canvas).toStdString();
    EXPECT_NEAR(upright.clip.height(), upright.canvas.width() * 3.0 / 4, 3) << describe(upright.clip).toStdString();
    EXPECT_NEAR(upright.clip.center().y(), upright.canvas.center().y(), 3) << describe(upright.clip).toStdString();

    // The export takes the upright canvas at 720P, the clip as the viewer shows it: 720 wide, 540 high, in the middle.
    const Exported tall = exported();
    EXPECT_EQ(tall.size, QSize(720, 1280));
    EXPECT_EQ(tall.across.width(), 720) << "the clip across the exported picture: " << describe(tall.across).toStdString();
    EXPECT_NEAR(tall.down.height(), 540, 4) << "the clip down the exported picture: " << describe(tall.down).toStdString();
    EXPECT_NEAR(tall.down.top(), 370, 4) << "the clip down the exported picture: " << describe(tall.down).toStdString();

    // Saved, closed and opened again, the project keeps its upright canvas.
    steps::saveAndCloseEditor(*this, QStringLiteral("Upright cut"));
    desktop().doubleClick(steps::savedProjectTile(*this, QStringLiteral("Upright cut")));
    steps::editorWindow(*this);
    steps::dismissGuides(*this);
    const Widget reopenedView = waitFor(QStringLiteral("the viewer again"), isA(QStringLiteral("VEPlayerPreviewView")) && shown());
    Framing reopened;
    const bool kept = eventually([&] {
        reopened = framing(shot(QStringLiteral("reopened")), reopenedView.rect());
        return reopened.canvas.width() > 0 && std::abs(reopened.canvas.width() - upright.canvas.width()) <= 2 &&
               std::abs(reopened.canvas.height() - upright.canvas.height()) <= 2 &&
               std::abs(reopened.clip.height() - upright.clip.height()) <= 2;
    }, 5);
    EXPECT_TRUE(kept) << "reopened: canvas " << describe(reopened.canvas).toStdString() << ", clip "
                      << describe(reopened.clip).toStdString();
    // Its settings say so, and Cancel leaves them.
    auto [again, choices] = openSettings();
    EXPECT_EQ(choices[0].text(), QStringLiteral("9:16")) << "the aspect ratio the reopened project's settings show";
    EXPECT_EQ(choices[1].text(), QStringLiteral("720P")) << "the resolution the reopened project's settings show";
    shot(QStringLiteral("settings-again"));
    closeSettings(again, QStringLiteral("Cancel"));
    // Escape and the window manager's close are its Cancel too: it goes, and what it shows stays.
    for (const bool byEscape : {true, false}) {
        auto [window, shown] = openSettings();
        EXPECT_EQ(shown[0].text(), QStringLiteral("9:16"));
        if (byEscape)
            steps::leaveByEscape(*this, window, QStringLiteral("the project settings"));
        else
            steps::leaveByWindowManagersKey(*this, window, QStringLiteral("the project settings"));
        waitGone(QStringLiteral("the settings to close"), steps::shownWindow(QStringLiteral("ProjectSettingWindow")));
    }

    // The top bar's own aspect choice: 1:1, a square canvas the clip's width fills.
    {
        const Widgets now = widgets();
        const std::optional<Widget> bar = now.first(isA(QStringLiteral("TopBarView")));
        ASSERT_TRUE(bar.has_value());
        const std::vector<Widget> choice = now.inside(*bar, isA(QStringLiteral("BasePopView")) && shown());
        ASSERT_FALSE(choice.empty());
        click(choice.front());
    }
    click(waitFor(QStringLiteral("1:1 among the top bar's aspect ratios"), isA(QStringLiteral("QLabel")) && hasText(QStringLiteral("1:1")) && shown()));
    Framing square;
    const bool squared = eventually([&] {
        square = framing(shot(QStringLiteral("square")), reopenedView.rect());
        return square.canvas.width() > 0 && std::abs(square.canvas.width() - square.canvas.height()) <= 2 &&
               std::abs(square.clip.width() - square.canvas.width()) <= 3;
    }, 5);
    EXPECT_TRUE(squared) << "canvas " << describe(square.canvas).toStdString() << ", clip " << describe(square.clip).toStdString();
    EXPECT_NEAR(square.clip.height(), square.canvas.width() * 3.0 / 4, 3) << describe(square.clip).toStdString();
    // Its export: 720 x 720, the clip 540 high in the middle.
    const Exported even = exported();
    EXPECT_EQ(even.size, QSize(720, 720));
    EXPECT_EQ(even.across.width(), 720) << describe(even.across).toStdString();
    EXPECT_NEAR(even.down.height(), 540, 4) << describe(even.down).toStdString();
    EXPECT_NEAR(even.down.top(), 90, 4) << describe(even.down).toStdString();
}

TEST_F(ProjectLife, OpenRecentReopensTheLastSavedNewestFirst)
{
    const QString slipway = clip(QStringLiteral("Slipway.mp4"), 480, 272);
    const QString jetty = clip(QStringLiteral("Jetty.mp4"), 320, 240);
    const QString breakwater = clip(QStringLiteral("Breakwater.mp4"), 256, 144);
    startEditor();
    steps::createProjectWithMedia(*this, QStringLiteral("16:9"), slipway);
    steps::saveAndCloseEditor(*this, QStringLiteral("Harbour cut"));
    createAnotherProjectWithMedia(jetty);
    steps::saveAndCloseEditor(*this, QStringLiteral("Quay draft"));
    createAnotherProjectWithMedia(breakwater);
    steps::saveAndCloseEditor(*this, QStringLiteral("Dock final"));
    steps::quitEditor(*this);

    startEditor();
    steps::savedProjectTile(*this, QStringLiteral("Dock final"));
    // Renamed in the start window, typed in place.
    click(steps::savedProjectTile(*this, QStringLiteral("Quay draft")));
    desktop().key(QStringLiteral("Return"));
    waitFor(QStringLiteral("the name field of the rename"), isA(QStringLiteral("QLineEdit")) && shown() &&
                                                                [](const Widget& w) { return w.text() == QLatin1String("Quay draft"); });
    desktop().key(QStringLiteral("ctrl+a"));
    desktop().type(QStringLiteral("Quay & final"));
    desktop().key(QStringLiteral("Return"));
    steps::savedProjectTile(*this, QStringLiteral("Quay & final"));
    EXPECT_EQ(openRecentMenu(), "Dock final, Quay & final, Harbour cut") << "after a new start and a rename";
    shot(QStringLiteral("open-recent"));
    chooseRecent(QStringLiteral("Harbour cut"));
    const Widget editor = steps::editorWindow(*this);
    steps::dismissGuides(*this);
    steps::binTile(*this, QStringLiteral("Slipway.mp4"));
    EXPECT_EQ(steps::binTiles(*this).size(), 1u);
    EXPECT_TRUE(editor.title().startsWith(QStringLiteral("Harbour cut"))) << editor.title().toStdString();
    shot(QStringLiteral("oldest-reopened"));

    // The editor's own Open Recent: opening changed nothing in it; another chosen there opens in
    // place of the first, which is packed as it closes, untouched.
    EXPECT_EQ(openRecentMenu(), "Dock final, Quay & final, Harbour cut") << "in the editor";
    chooseRecent(QStringLiteral("Dock final"));
    steps::binTile(*this, QStringLiteral("Breakwater.mp4"));
    EXPECT_EQ(steps::binTiles(*this).size(), 1u);
    const Widget other = steps::editorWindow(*this);
    EXPECT_TRUE(other.title().startsWith(QStringLiteral("Dock final"))) << other.title().toStdString();
    shot(QStringLiteral("another-opened"));

    // A recent project whose package was taken away says so, over the editor, and opens nothing:
    // the editor keeps its project.
    const QString package = steps::packagePath(*this, QStringLiteral("Quay & final.tvpj"));
    ASSERT_FALSE(package.isEmpty());
    ASSERT_TRUE(QFile::remove(package));
    openRecentMenu();
    chooseRecent(QStringLiteral("Quay & final"));
    const Widget box = waitFor(QStringLiteral("the missing-package alert"), isA(QStringLiteral("QMessageBox")) && shown());
    EXPECT_TRUE(widgets().first(isA(QStringLiteral("QLabel")) && hasText(QStringLiteral("Can't Find The Project"))).has_value())
        << "the alert does not say the project cannot be found";
    EXPECT_TRUE(eventually([&] { return onTop(box); }, 3)) << "the alert is not in sight";
    shot(QStringLiteral("missing-package"));
    click(waitFor(QStringLiteral("the alert's OK"), steps::shownButton(QStringLiteral("OK"))));
    waitGone(QStringLiteral("the alert to go"), [id = box.id()](const Widget& w) { return w.id() == id; });
    settle(500);
    const std::optional<Widget> still = widgets().first(steps::shownWindow(QStringLiteral("EditWindow")));
    ASSERT_TRUE(still.has_value()) << "the editor closed for a missing package";
    EXPECT_TRUE(still->title().startsWith(QStringLiteral("Dock final"))) << still->title().toStdString();
    EXPECT_EQ(steps::binTiles(*this).size(), 1u);

    // Closed, it leads the list, the one packed before it next, each once; the missing one stays listed.
    click(waitFor(QStringLiteral("the editor's close button"), named(QStringLiteral("VEWindowCloseButton"))));
    waitGone(QStringLiteral("the editor to close"), steps::shownWindow(QStringLiteral("EditWindow")), 20);
    steps::savedProjectTile(*this, QStringLiteral("Dock final"));
    EXPECT_EQ(openRecentMenu(), "Dock final, Harbour cut, Quay & final") << "after two projects were packed again";
    shot(QStringLiteral("open-recent-after-close"));
    closeMenus();
}

TEST_F(ProjectLife, ASavedProjectKilledWithUnsavedEditsComesBackWithThem)
{
    const QString dunes = clip(QStringLiteral("Dunes.mp4"), 400, 224, 50);
    const QString sandbar = clip(QStringLiteral("Sandbar.mp4"), 368, 208, 75);
    startEditor();
    steps::createProjectWithMedia(*this, QStringLiteral("16:9"), dunes);
    steps::saveAndCloseEditor(*this, QStringLiteral("Harbour cut"));

    // Opened again and edited: renamed by File > Rename Project, a second clip imported and put on
    // the timeline (three seconds), and the editor killed before any save.
    desktop().doubleClick(steps::savedProjectTile(*this, QStringLiteral("Harbour cut")));
    steps::editorWindow(*this);
    steps::dismissGuides(*this);
    chooseMenu({QStringLiteral("File"), QStringLiteral("Rename Project")});
    const Widget rename = waitFor(QStringLiteral("the rename sheet"), steps::shownWindow(QStringLiteral("RenameWindow")));
    click(waitFor(QStringLiteral("the rename sheet's name field"), isA(QStringLiteral("QPlainTextEdit")) && shown()));
    desktop().key(QStringLiteral("ctrl+a"));
    desktop().type(QStringLiteral("Harbour dusk"));
    click(widgets().inside(rename, steps::shownButton(QStringLiteral("Done"))).front());
    waitUntil(QStringLiteral("the editor titled with the new name"),
              [&] { return steps::editorWindow(*this).title() == QLatin1String("Harbour dusk.tvpj"); });
    steps::importByDialog(*this, sandbar);
    waitUntil(QStringLiteral("both clips in the bin"), [&] { return steps::binTiles(*this).size() == 2; }, 20);
    putOnTimeline(QStringLiteral("Sandbar.mp4"));
    killOnceWritten(1);

    // The next start packs what was left into the project's own package, under the name it was
    // given, and lists it once.
    startEditor();
    waitUntil(QStringLiteral("the left working folder packed"), [&] { return workingFolders().isEmpty(); }, 20);
    steps::savedProjectTile(*this, QStringLiteral("Harbour dusk"));
    settle(500);
    shot(QStringLiteral("listed-after-the-kill"));
    EXPECT_EQ(steps::savedProjects(*this), QStringList{QStringLiteral("Harbour dusk")});
    EXPECT_EQ(packages(), QStringList{QStringLiteral("Harbour dusk.tvpj")});
    EXPECT_EQ(listedAs(QStringLiteral("Harbour dusk")), "Harbour dusk, 00:00:03, 1920x1080") << "the project's listing";
    opensWithItsClip(QStringLiteral("Harbour dusk"), {QStringLiteral("Dunes.mp4"), QStringLiteral("Sandbar.mp4")},
                     QStringLiteral("Sandbar.mp4"), 3.0);
}

TEST_F(ProjectLife, ANeverSavedProjectKilledIsPackedAndListed)
{
    const QString reef = clip(QStringLiteral("Reef.mp4"), 352, 288, 50);
    startEditor();
    steps::createProjectWithMedia(*this, QStringLiteral("16:9"), reef);
    putOnTimeline(QStringLiteral("Reef.mp4"));
    // The name the editor gave it, which its title shows.
    QString name = steps::editorWindow(*this).title();
    name.chop(QStringLiteral(".tvpj").size());
    killOnceWritten(1);

    startEditor();
    waitUntil(QStringLiteral("the left working folder packed"), [&] { return workingFolders().isEmpty(); }, 20);
    const QStringList listed = [&] {
        QStringList names;
        waitUntil(QStringLiteral("the start window to list a project"), [&] { return !(names = steps::savedProjects(*this)).isEmpty(); }, 20);
        return names;
    }();
    shot(QStringLiteral("listed-after-the-kill"));
    ASSERT_EQ(listed.size(), 1) << listed.join(QStringLiteral(", ")).toStdString();
    EXPECT_EQ(listed.front(), name);
    EXPECT_EQ(packages(), QStringList{name + QStringLiteral(".tvpj")});
    EXPECT_EQ(listedAs(name), name.toStdString() + ", 00:00:02, 1920x1080") << "the project's listing";
    opensWithItsClip(listed.front(), {QStringLiteral("Reef.mp4")}, QStringLiteral("Reef.mp4"), 2.0);
}
