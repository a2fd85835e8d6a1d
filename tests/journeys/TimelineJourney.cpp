// The timeline as a user meets it. A new project's rows invite the user to
// drag media and effects there. A sound file whose sound is only on its
// right channel, imported through the bin and dragged straight down onto the
// sound row, lands and draws its waveform (not a flat line); the invitation
// goes; added instead by its bin tile's "+", it draws its waveform as it
// lands. A marker set with the tool bar's Mark button at a time clicked on
// the ruler opens its edit window on a double click on its flag: a colour
// chosen there shows on the flag at once and goes back when the window is
// closed by its close button; a name typed and Save write
// the markers file; Delete takes the flag away and Ctrl+Z brings it back.
//
// Drags from the libraries decide where they may land as they go, not where
// they first reach the rows, and the playhead standing over the rows takes
// none away. A video held over its row draws the snap line where it would
// land, and the line follows it; dropped on the playhead, it lands. On the
// clip, split in two at the playhead: a filter that reaches the rows over the
// sound row (where a filter cannot land) and goes on up onto the first half
// lands there; a transition dragged diagonally from its browser onto the
// middle of the first half (no seam there) and on along the row onto the
// seam, under the playhead, lands on the seam.

#include "Journey.h"
#include "Steps.h"

#include "support/MediaFixture.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

using namespace journey;

namespace {

const QString kPrompt = QStringLiteral("Drag media and effects here to create your video.");

// The share of an area's pixels near `colour`.
double shareNear(const QImage& shot, const QRect& area, QColor colour, int tolerance = 40)
{
    int near = 0, all = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x, ++all) {
            const QColor p = shot.pixelColor(x, y);
            near += std::abs(p.red() - colour.red()) < tolerance && std::abs(p.green() - colour.green()) < tolerance &&
                    std::abs(p.blue() - colour.blue()) < tolerance;
        }
    }
    return all ? double(near) / all : 0;
}

// The rows of an area where the colour fills at least a third of the row.
int rowsOf(const QImage& shot, const QRect& area, QColor colour)
{
    int rows = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        rows += shareNear(shot, QRect(area.left(), y, area.width(), 1), colour, 50) > 0.33;
    return rows;
}

// The column of the timeline's rows, within a few pixels of the pointer
// (the snap line stands just right of it), most of whose pixels are white,
// away from the drag's picture under the pointer; -1 when there is none.
int whiteColumnNear(const QImage& shot, const QRect& rows, QPoint pointer)
{
    for (int x = pointer.x() - 2; x <= pointer.x() + 10; ++x) {
        int white = 0, all = 0;
        for (int y = rows.top(); y <= rows.bottom(); ++y) {
            // The drag's picture hangs below the pointer.
            if (y > pointer.y() - 20 && y < pointer.y() + 140)
                continue;
            ++all;
            white += qGray(shot.pixel(x, y)) > 235;
        }
        if (all > 40 && white > all * 0.8)
            return x;
    }
    return -1;
}

} // namespace

class Timeline : public JourneyTest {
protected:
    void SetUp() override
    {
        JourneyTest::SetUp();
        // 4 s of a loud 440 Hz tone in the right channel only.
        mediafixture::Options sound;
        sound.video = false;
        sound.fps = 25;
        sound.frames = 100;
        sound.channels = 2;
        sound.toneAmplitude = 0.8;
        sound.toneChannel = 1;
        m_sound = scratch() + QStringLiteral("/Right only.wav");
        ASSERT_TRUE(mediafixture::write(m_sound, sound));
    }

    // The markers file of the project the editor has open (the only one).
    QByteArray markersFile()
    {
        QDirIterator it(home(), {QStringLiteral("trackmarkInfo.plist")}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        if (!it.hasNext())
            return {};
        QFile file(it.next());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    std::optional<Widget> flag() { return widgets().first(isA(QStringLiteral("TrackMarkItemView"))); }

    // The marker's window, opened by a double click on its flag and moved
    // aside by its title bar (it opens over the middle of the editor).
    Widget openMarkerWindow()
    {
        const std::optional<Widget> on = flag();
        if (!on)
            fail(QStringLiteral("no marker flag on the ruler"));
        doubleClick(*on);
        Widget window = waitFor(QStringLiteral("the marker's window"), steps::shownWindow(QStringLiteral("TrackMarkEditWindow")));
        waitUntil(QStringLiteral("the marker's window in front"), [&] { return onTop(window); });
        const QPoint title(window.rect().center().x(), window.rect().top() + 10);
        desktop().drag(title, title + QPoint(700, -250), 20, 20);
        waitUntil(QStringLiteral("the marker's window moved aside"), [&] {
            const std::optional<Widget> now = widgets().byId(window.id());
            return now && now->rect().left() > window.rect().left() + 600;
        });
        return *widgets().byId(window.id());
    }

    // The window's own close button, the first of the two at its top left.
    void closeMarkerWindow(const Widget& window)
    {
        std::vector<Widget> buttons = widgets().inside(window, isA(QStringLiteral("QToolButton")));
        std::sort(buttons.begin(), buttons.end(), [](const Widget& a, const Widget& b) { return a.rect().left() < b.rect().left(); });
        if (buttons.empty())
            fail(QStringLiteral("the marker's window has no close button"));
        click(buttons.front());
        waitGone(QStringLiteral("the marker's window"), steps::shownWindow(QStringLiteral("TrackMarkEditWindow")));
    }

    QString m_sound;
};

TEST_F(Timeline, PromptSoundOfOneChannelAndAMarkersWindow)
{
    startEditor();
    steps::createProject(*this, QStringLiteral("16:9"));
    steps::dismissGuides(*this);

    // The empty timeline's invitation, on its rows.
    const Widget prompt = waitFor(QStringLiteral("the empty timeline's prompt"),
                                  isA(QStringLiteral("QLabel")) && hasText(kPrompt) &&
                                      [](const Widget& w) { return w.visible() && !w.isWindow(); });
    const std::vector<steps::Row> rows = steps::trackRows(*this);
    ASSERT_GE(rows.size(), 3u);
    const auto inRows = [&rows](QPoint p) {
        return std::any_of(rows.begin(), rows.end(), [p](const steps::Row& r) { return r.cell.rect().contains(p); });
    };
    EXPECT_TRUE(inRows(prompt.center())) << "the prompt stands outside the timeline's rows";
    const QRect editorArea = steps::editorWindow(*this).rect();
    EXPECT_TRUE(editorArea.contains(prompt.rect()))
        << "the prompt runs past the editor window: " << prompt.rect().left() << " to " << prompt.rect().right()
        << " against " << editorArea.left() << " to " << editorArea.right();
    const QImage empty = shot(QStringLiteral("empty"));
    int lit = 0;
    for (int y = prompt.rect().top(); y <= prompt.rect().bottom(); ++y)
        for (int x = prompt.rect().left(); x <= prompt.rect().right(); ++x)
            lit += qGray(empty.pixel(x, y)) > 110;
    EXPECT_GT(lit, 200) << "no text of the prompt on the screen";

    // The sound, straight down from the bin onto the sound row.
    steps::importByDialog(*this, m_sound);
    waitUntil(QStringLiteral("the sound in the bin"), [&] { return steps::binTiles(*this).size() == 1; }, 20);
    QRect soundRow;
    for (const steps::Row& row : rows) {
        if (row.audio)
            soundRow = row.cell.rect();
    }
    ASSERT_FALSE(soundRow.isEmpty());
    const QPoint tile = steps::binTile(*this, QFileInfo(m_sound).fileName()).center();
    desktop().drag(tile, QPoint(tile.x(), soundRow.center().y()));
    const Widget clip = waitFor(QStringLiteral("the sound on its row"), isA(QStringLiteral("TrackAudioSourceView")), 5);
    waitGone(QStringLiteral("the prompt"), isA(QStringLiteral("QLabel")) && hasText(kPrompt) &&
                                               [](const Widget& w) { return w.visible(); });
    // Its waveform: the loud right channel fills the band, a flat line would be a row or two.
    EXPECT_TRUE(eventually([&] { return rowsOf(desktop().grab(), clip.rect(), QColor(0x29, 0xDB, 0xB7)) >= 10; }, 10))
        << "the waveform of the right channel's sound is " << rowsOf(desktop().grab(), clip.rect(), QColor(0x29, 0xDB, 0xB7))
        << " rows high";
    shot(QStringLiteral("sound"));

    // A marker at 1.5 s: a click on the ruler puts the playhead there, the Mark button sets it.
    const steps::TimeScale scale = steps::timeScale(*this);
    steps::clickRuler(*this, 1.5);
    settle(300);
    click(waitFor(QStringLiteral("the Mark button"), named(QStringLiteral("markBtn")) && [](const Widget& w) { return w.enabled(); }));
    waitUntil(QStringLiteral("the marker's flag"), [&] { return flag().has_value(); });
    EXPECT_NEAR(scale.seconds(flag()->rect().center().x()), 1.5, 0.1);
    const QColor first(0xF5, 0x89, 0x29);
    // The playhead stands over the new flag: it goes elsewhere first.
    steps::clickRuler(*this, 3);
    settle(300);
    EXPECT_GT(shareNear(shot(QStringLiteral("marker")), flag()->rect(), first), 0.2) << "the new flag is not orange";

    // A colour tried shows at once and goes back when the window closes without Save.
    Widget window = openMarkerWindow();
    auto colourButtons = [&] {
        std::vector<Widget> buttons = widgets().inside(window, [](const Widget& w) {
            return w.is(QStringLiteral("BaseButton")) && w.rect().width() < 30;
        });
        std::sort(buttons.begin(), buttons.end(), [](const Widget& a, const Widget& b) { return a.rect().left() < b.rect().left(); });
        return buttons;
    };
    ASSERT_EQ(colourButtons().size(), 6u);
    click(colourButtons()[1]);
    const QColor red(0xEF, 0x33, 0x33);
    EXPECT_TRUE(eventually([&] { return shareNear(desktop().grab(), flag()->rect(), red) > 0.2; }, 3))
        << "the colour chosen does not show on the flag";
    shot(QStringLiteral("colour-tried"));
    closeMarkerWindow(window);
    EXPECT_TRUE(eventually([&] { return shareNear(desktop().grab(), flag()->rect(), first) > 0.2; }, 3))
        << "the flag keeps the colour chosen without Save";

    // A name typed and Save: the markers file holds it.
    window = openMarkerWindow();
    click(widgets().inside(window, isA(QStringLiteral("QLineEdit"))).front());
    desktop().key(QStringLiteral("ctrl+a"));
    desktop().type(QStringLiteral("Harbour"));
    click(widgets().inside(window, isA(QStringLiteral("BaseButton")) && hasText(QStringLiteral("Save"))).front());
    waitGone(QStringLiteral("the marker's window"), steps::shownWindow(QStringLiteral("TrackMarkEditWindow")));
    EXPECT_TRUE(eventually([&] { return markersFile().contains("Harbour"); }, 3)) << "the markers file:\n"
                                                                                   << markersFile().toStdString();

    // Delete takes the flag away; Ctrl+Z brings it back.
    window = openMarkerWindow();
    click(widgets().inside(window, isA(QStringLiteral("BaseButton")) && hasText(QStringLiteral("Delete"))).front());
    waitGone(QStringLiteral("the marker's window"), steps::shownWindow(QStringLiteral("TrackMarkEditWindow")));
    waitGone(QStringLiteral("the deleted marker's flag"), isA(QStringLiteral("TrackMarkItemView")));
    EXPECT_FALSE(markersFile().contains("Harbour"));
    shot(QStringLiteral("deleted"));
    desktop().key(QStringLiteral("ctrl+z"));
    waitUntil(QStringLiteral("the flag back after Ctrl+Z"), [&] { return flag().has_value(); });
    EXPECT_NEAR(scale.seconds(flag()->rect().center().x()), 1.5, 0.1);
    EXPECT_TRUE(eventually([&] { return markersFile().contains("Harbour"); }, 3));
    shot(QStringLiteral("undone"));
}

// A sound added by its bin tile's "+" draws its waveform as it lands, with
// no zoom or scroll to lay the timeline out again.
TEST_F(Timeline, ASoundAddedByItsTileButtonDrawsItsWaveform)
{
    // A clip on the timeline first, so the sound's arrival changes neither the zoom nor the length shown.
    const QString film = scratch() + QStringLiteral("/Quay.mp4");
    mediafixture::Options longer = steps::fourSecondClip();
    longer.frames *= 3;
    ASSERT_TRUE(mediafixture::write(film, longer));
    startEditor();
    steps::createProject(*this, QStringLiteral("16:9"));
    steps::dismissGuides(*this);
    steps::importByDialog(*this, film);
    waitUntil(QStringLiteral("the clip in the bin"), [&] { return steps::binTiles(*this).size() == 1; }, 20);
    steps::addBinTileByItsButton(*this, QFileInfo(film).fileName());
    waitFor(QStringLiteral("the clip on its row"), isA(QStringLiteral("TrackVideoSourceView")), 10);
    steps::dismissGuides(*this);
    settle(1000);
    // A minute of sound: its waveform takes a moment to be read.
    mediafixture::Options minute;
    minute.video = false;
    minute.fps = 25;
    minute.frames = 25 * 60;
    minute.channels = 2;
    minute.toneAmplitude = 0.8;
    minute.toneChannel = 1;
    const QString sound = scratch() + QStringLiteral("/Minute.wav");
    ASSERT_TRUE(mediafixture::write(sound, minute));
    steps::importByDialog(*this, sound);
    waitUntil(QStringLiteral("the sound in the bin"), [&] { return steps::binTiles(*this).size() == 2; }, 20);
    steps::addBinTileByItsButton(*this, QFileInfo(sound).fileName());
    const Widget clip = waitFor(QStringLiteral("the sound on its row"), isA(QStringLiteral("TrackAudioSourceView")), 10);
    // Off the clip, so nothing under the pointer lays it out again.
    desktop().moveTo(steps::editorWindow(*this).rect().topLeft() + QPoint(400, 10));
    // The part of the clip in sight: a minute runs past the timeline's right edge.
    const QRect seen = clip.rect().intersected(steps::editorWindow(*this).rect().adjusted(0, 0, -20, 0));
    EXPECT_TRUE(eventually([&] { return rowsOf(desktop().grab(), seen, QColor(0x29, 0xDB, 0xB7)) >= 10; }, 10))
        << "the waveform of the added sound is " << rowsOf(desktop().grab(), seen, QColor(0x29, 0xDB, 0xB7))
        << " rows high";
    shot(QStringLiteral("added-sound"));
}

TEST_F(Timeline, LibraryDragsDecideWhereTheyLandAsTheyGo)
{
    // 4 s of a 960 x 540 video without sound.
    mediafixture::Options video;
    video.width = 960;
    video.height = 540;
    video.fps = 25;
    video.frames = 100;
    video.gop = 25;
    video.audio = false;
    video.videoCodec = mediafixture::VideoCodec::H264;
    const QString clipFile = scratch() + QStringLiteral("/Quay.mp4");
    ASSERT_TRUE(mediafixture::write(clipFile, video));

    startEditor();
    steps::createProject(*this, QStringLiteral("16:9"));
    steps::dismissGuides(*this);
    steps::importByDialog(*this, clipFile);
    waitUntil(QStringLiteral("the video in the bin"), [&] { return steps::binTiles(*this).size() == 1; }, 20);
    const std::vector<steps::Row> rows = steps::trackRows(*this);
    ASSERT_GE(rows.size(), 3u);
    QRect videoRow, soundRow, allRows = rows.front().cell.rect();
    for (const steps::Row& row : rows) {
        allRows |= row.cell.rect();
        if (row.audio && soundRow.isEmpty())
            soundRow = row.cell.rect();
        if (!row.audio && videoRow.isEmpty())
            videoRow = row.cell.rect();
    }
    ASSERT_FALSE(soundRow.isEmpty());
    ASSERT_FALSE(videoRow.isEmpty());

    // The video held over its row: the snap line stands where it would land
    // and follows it; dropped on the playhead, it lands.
    const steps::TimeScale empty = steps::timeScale(*this);
    const QPoint tile = steps::binTile(*this, QFileInfo(clipFile).fileName()).center();
    const QPoint over(empty.x(0) + 200, videoRow.center().y());
    desktop().pressAlong({tile, QPoint(tile.x() + 40, videoRow.top() - 40), over});
    int line = -1;
    EXPECT_TRUE(eventually([&] { return (line = whiteColumnNear(desktop().grab(), allRows, over)) >= 0; }, 3))
        << "no snap line by the pointer while the video is held over its row";
    shot(QStringLiteral("snap-line"));
    const QPoint further = over + QPoint(150, 0);
    desktop().moveAlong({over, further});
    int moved = -1;
    EXPECT_TRUE(eventually([&] { return (moved = whiteColumnNear(desktop().grab(), allRows, further)) >= 0; }, 3))
        << "the snap line does not follow the video 150 pixels further on";
    if (line >= 0 && moved >= 0)
        EXPECT_EQ(moved - line, further.x() - over.x()) << "the snap line moved by another distance than the pointer";
    const QPoint onPlayhead(empty.x(0) + 2, videoRow.center().y());
    desktop().moveAlong({further, onPlayhead});
    settle(250);
    desktop().release();
    steps::answerMatchQuestion(*this);
    waitUntil(QStringLiteral("the clip on the timeline"),
              [&] { return steps::clipViews(*this, QStringLiteral("TrackVideoSourceView")).size() == 1; });
    EXPECT_LT(whiteColumnNear(desktop().grab(), allRows, further), 0) << "the snap line stays after the drop";

    // Split at 2 s from the tool bar, where the playhead then stands.
    steps::clickClip(*this, steps::clipViews(*this, QStringLiteral("TrackVideoSourceView")).front());
    steps::TimeScale scale = steps::timeScale(*this);
    steps::clickRuler(*this, 2);
    settle(300);
    click(waitFor(QStringLiteral("the Split button"), named(QStringLiteral("cutBtn")) && [](const Widget& w) { return w.enabled(); }));
    waitUntil(QStringLiteral("the clip split in two"),
              [&] { return steps::clipViews(*this, QStringLiteral("TrackVideoSourceView")).size() == 2; });
    const auto firstHalf = [&] { return steps::clipViews(*this, QStringLiteral("TrackVideoSourceView")).front(); };
    const auto badges = [&] {
        return widgets().inside(firstHalf(), isA(QStringLiteral("SourceViewBottomView")));
    };
    ASSERT_TRUE(badges().empty()) << "the clip shows an effect before any was dropped on it";

    // A filter that reaches the rows over the sound row, then up onto the first half.
    click(steps::topTab(*this, QStringLiteral("Effects")));
    steps::dismissGuides(*this);
    const Widget filter = steps::firstEffect(*this, QStringLiteral("Filter"), QStringLiteral("FilterItemView"));
    scale = steps::timeScale(*this);
    const QPoint onFirstHalf(scale.x(1), videoRow.center().y());
    // Down beside the rows (over the track headers), into the sound row, up onto the clip.
    const int besideRows = allRows.left() - 60;
    desktop().dragAlong({filter.center(), QPoint(besideRows, filter.center().y()), QPoint(besideRows, soundRow.center().y()),
                         QPoint(scale.x(1), soundRow.center().y()), onFirstHalf});
    EXPECT_TRUE(eventually([&] { return !badges().empty(); }, 5))
        << "the filter that reached the rows over the sound row does not land on the clip";
    shot(QStringLiteral("filter"));

    // A transition, diagonally onto the middle of the first half, then along
    // the row onto the seam, under the playhead.
    const Widget transition = steps::firstEffect(*this, QStringLiteral("Transitions"), QStringLiteral("TransitionItemView"));
    scale = steps::timeScale(*this);
    const int seamX = scale.x(steps::clipSpan(*this, firstHalf()).second);
    ASSERT_NEAR(waitFor(QStringLiteral("the playhead"), isA(QStringLiteral("TimeCursorLineView"))).rect().center().x(), seamX, 3);
    ASSERT_TRUE(widgets().all(isA(QStringLiteral("TrackTransitionView"))).empty());
    desktop().dragAlong({transition.center(), onFirstHalf, QPoint(seamX, videoRow.center().y())}, 24);
    const auto badge = [&] {
        return widgets().first(isA(QStringLiteral("TrackTransitionView")));
    };
    EXPECT_TRUE(eventually([&] { return badge().has_value(); }, 5))
        << "the transition that reached the row over a clip's middle does not land on the seam under the playhead";
    if (const std::optional<Widget> on = badge())
        EXPECT_NEAR(on->rect().center().x(), seamX, 8) << "the transition's badge stands away from the seam";
    shot(QStringLiteral("transition"));
}
