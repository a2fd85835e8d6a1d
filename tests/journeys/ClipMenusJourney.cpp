// The timeline's own menus, as a new user tries them: a 4 s 640 x 360 clip
// that shows its frame number as bars, with a tone, matched into a new
// project. The add-track button's menu adds video rows up to five and audio
// rows up to ten; at each limit its entry shows dimmed and a click on it adds
// nothing. A track header's menu deletes an empty row and the clip's own row
// (the clip goes with it, and the viewer shows it no more); Ctrl+Z brings each
// back, the clip with its row; with two video rows neither may be deleted.
// Every menu opens at the pointer. The clip's own menu lists the commands of
// a video clip; Split, Ripple Delete, Hide Clip and Show Clip, Delete Clip,
// Cut, Copy and a row's Paste (at the time under the pointer, on that row),
// Separate Video and Audio, Edit Clip (dimmed while the inspector is open),
// Clip Info and Mark In & Out each do what they say. The viewer's Speed
// pop-over at 0.5x stays open showing it and makes the clip 8 s long on the
// timeline, in the viewer and in the exported file, and Ctrl+Z takes it back;
// its Volume pop-over at a quarter makes the file's tone that much quieter. A
// second click on either button closes its pop-over.

#include "Journey.h"
#include "MediaCheck.h"
#include "Steps.h"

#include "support/MediaFixture.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

using namespace journey;

namespace {

constexpr double kFps = 25;
constexpr double kTone = 523;
constexpr double kToneLevel = 0.25;
const QString kVideo = QStringLiteral("TrackVideoSourceView");
const QString kSound = QStringLiteral("TrackAudioSourceView");

} // namespace

class ClipMenus : public JourneyTest {
protected:
    void SetUp() override
    {
        JourneyTest::SetUp();
        mediafixture::Options clip = steps::fourSecondClip();
        clip.videoCodec = mediafixture::VideoCodec::H264;
        clip.toneFrequency = kTone;
        clip.toneAmplitude = kToneLevel;
        m_clip = scratch() + QStringLiteral("/Breakwater.mp4");
        ASSERT_TRUE(mediafixture::write(m_clip, clip));
    }

    int rowsOf(bool audio)
    {
        int n = 0;
        for (const steps::Row& row : steps::trackRows(*this))
            n += row.audio == audio;
        return n;
    }

    std::vector<QRect> videoRows()
    {
        std::vector<QRect> out;
        for (const steps::Row& row : steps::trackRows(*this))
            if (!row.audio)
                out.push_back(row.cell.rect());
        return out;
    }

    // The header beside the row at `row`.
    Widget headerOf(const QRect& row)
    {
        return waitFor(QStringLiteral("the row's header"), [&](const Widget& w) {
            return w.visible() && w.is(QStringLiteral("TrackIndexViewCell")) && w.rect().top() == row.top();
        });
    }

    // A header's menu, by a right click near its top right corner (its
    // buttons stand at its left, and the lowest row may lie half in sight).
    void headerMenu(const QRect& row)
    {
        const QRect header = headerOf(row).rect();
        click(QPoint(header.right() - 8, header.top() + 10), 3);
        entry(QStringLiteral("Delete Track"));
        settle(200);
    }

    // A menu row's title, shown.
    Widget entry(const QString& title)
    {
        return waitFor(QStringLiteral("the menu's \"") + title + QLatin1Char('"'),
                       isA(QStringLiteral("QLabel")) && hasText(title) && shown() && [](const Widget& w) {
                           return w.is(QStringLiteral("QLabel"));
                       });
    }

    std::optional<Widget> entryNow(const QString& title)
    {
        return widgets().first(isA(QStringLiteral("QLabel")) && hasText(title) && shown());
    }

    // Whether a menu row's title shows in full white (a dimmed one shows grey).
    bool lit(const Widget& title)
    {
        const QImage grab = desktop().grab();
        int brightest = 0;
        const QRect r = title.rect();
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                brightest = std::max(brightest, qGray(grab.pixel(x, y)));
        return brightest > 180;
    }

    void closeMenu(const QString& title)
    {
        if (entryNow(title)) {
            desktop().key(QStringLiteral("Escape"));
            waitGone(QStringLiteral("the menu"), isA(QStringLiteral("QLabel")) && hasText(title) && shown());
        }
    }

    // Chooses `title` in the menu open now, waiting for it to show lit.
    void choose(const QString& title)
    {
        const Widget e = entry(title);
        ASSERT_TRUE(eventually([&] { return lit(entry(title)); }, 2)) << "\"" << title.toStdString() << "\" is dimmed";
        click(e);
        waitGone(QStringLiteral("the menu"), isA(QStringLiteral("QLabel")) && hasText(title) && shown());
        settle(300);
    }

    void addTrackMenu()
    {
        click(waitFor(QStringLiteral("the timeline's add-track button"), isA(QStringLiteral("QPushButton")) && hasText(QStringLiteral("+"))));
        entry(QStringLiteral("Add Video Track"));
        settle(200);
    }

    // A menu opened by a right click at `at` opens there: its first entry
    // `first` stands just right of and below the pointer.
    void expectMenuAt(QPoint at, const QString& first, const char* what)
    {
        // Below the pointer, or above it where the screen ends first.
        const QRect e = entry(first).rect();
        EXPECT_TRUE(e.left() >= at.x() && e.left() - at.x() < 40 && e.top() < at.y() + 40 && e.top() > at.y() - 420)
            << what << " opened by a right click at " << at.x() << "," << at.y() << " shows its first entry at "
            << e.left() << "," << e.top();
    }

    // The clip's menu: the clip picked, then a right click on its title band.
    void clipMenu(const Widget& clip)
    {
        // Near its start, which is in sight.
        const QPoint at(clip.rect().left() + std::min(clip.rect().width() / 2, 80), clip.rect().top() + 12);
        click(at);
        settle(200);
        click(at, 3);
        entry(QStringLiteral("Delete Clip"));
        settle(200);
        if (entryNow(QStringLiteral("Split")))
            expectMenuAt(at, QStringLiteral("Split"), "the clip's menu");
    }

    void rowMenu(QPoint at)
    {
        click(at, 3);
        expectMenuAt(at, QStringLiteral("Paste"), "a row's menu");
        settle(200);
    }

    std::vector<std::pair<double, double>> spans(const QString& kind) { return steps::clipSpans(*this, kind, m_margin); }
    void expectSpans(const QString& kind, const std::vector<std::pair<double, double>>& expected, const char* after)
    {
        steps::expectClipSpans(*this, kind, m_margin, expected, after, 0.08);
    }
    void clickRuler(double seconds) { steps::clickRuler(*this, seconds); }

    QRect view() { return waitFor(QStringLiteral("the viewer's picture"), isA(QStringLiteral("VEMetalImageView"))).rect(); }
    int frameShown() { return steps::shownFrame(desktop().grab(), view()); }
    double clock() { return steps::timecode(steps::transport(*this).current.text(), kFps); }
    // The viewer shows the frame of a clip that starts at `start` on the
    // timeline and `trim` into its file, at the playhead's time.
    void expectFrame(double start, double trim, const char* when, double speed = 1)
    {
        const auto expected = [&] { return int(std::floor(((clock() - start) * speed + trim) * kFps + 1e-6)); };
        EXPECT_TRUE(eventually([&] { return frameShown() == expected(); }, 5))
            << when << ": the viewer at " << steps::transport(*this).current.text().toStdString() << " shows frame "
            << frameShown() << ", not " << expected();
    }

    // A second click on the viewer's button that opened it closes its pop-over, for good.
    void closePopOver(const QString& button, const QString& popOver)
    {
        click(waitFor(QStringLiteral("the viewer's ") + button, hasToolTip(button) && shown()));
        waitGone(QStringLiteral("the pop-over"), isA(popOver) && shown());
        settle(600);
        EXPECT_FALSE(widgets().first(isA(popOver) && shown())) << "the pop-over opens again after its button's second click";
    }

    QString m_clip;
    int m_margin = 0;
};

TEST_F(ClipMenus, TracksAddedToTheLimitsAndDeleted)
{
    m_margin = steps::projectWithClipAtZero(*this, m_clip);
    const int video = rowsOf(false), audio = rowsOf(true);
    ASSERT_GE(video, 2);
    ASSERT_GE(audio, 1);

    // Video rows up to five: then the entry is dimmed and adds nothing.
    for (int n = video; n < 5; ++n) {
        addTrackMenu();
        choose(QStringLiteral("Add Video Track"));
        EXPECT_TRUE(eventually([&] { return rowsOf(false) == n + 1; }, 3)) << "Add Video Track gave " << rowsOf(false) << " video rows, not " << n + 1;
    }
    addTrackMenu();
    shot(QStringLiteral("five-video-rows"));
    EXPECT_FALSE(lit(entry(QStringLiteral("Add Video Track")))) << "Add Video Track is offered with five video rows";
    EXPECT_TRUE(lit(entry(QStringLiteral("Add Audio Track")))) << "Add Audio Track is dimmed with " << audio << " audio rows";
    click(entry(QStringLiteral("Add Video Track")));
    settle(500);
    closeMenu(QStringLiteral("Add Video Track"));
    EXPECT_EQ(rowsOf(false), 5) << "a sixth video row was added";

    // An empty row's header: Delete Track takes it; Ctrl+Z brings it back.
    const QRect clipRow = steps::clipViews(*this, kVideo).front().rect();
    std::vector<QRect> rows = videoRows();
    const auto empty = std::find_if(rows.begin(), rows.end(), [&](const QRect& r) { return !r.contains(r.center().x(), clipRow.center().y()); });
    ASSERT_NE(empty, rows.end());
    headerMenu(*empty);
    EXPECT_FALSE(entryNow(QStringLiteral("Paste"))) << "a header's menu offers Paste";
    choose(QStringLiteral("Delete Track"));
    EXPECT_TRUE(eventually([&] { return rowsOf(false) == 4; }, 3)) << "Delete Track left " << rowsOf(false) << " video rows";
    EXPECT_EQ(steps::clipViews(*this, kVideo).size(), 1u) << "deleting an empty row took the clip";
    desktop().key(QStringLiteral("ctrl+z"));
    EXPECT_TRUE(eventually([&] { return rowsOf(false) == 5; }, 3)) << "Ctrl+Z of the deleted row left " << rowsOf(false) << " video rows";

    // The clip's own row: the clip goes with it; Ctrl+Z brings both back.
    clickRuler(1.5);
    expectFrame(0, 0, "the clip at 1.5 s");
    rows = videoRows();
    const auto own = std::find_if(rows.begin(), rows.end(), [&](const QRect& r) {
        return r.contains(r.center().x(), steps::clipViews(*this, kVideo).front().rect().center().y());
    });
    ASSERT_NE(own, rows.end());
    headerMenu(*own);
    choose(QStringLiteral("Delete Track"));
    EXPECT_TRUE(eventually([&] { return rowsOf(false) == 4 && steps::clipViews(*this, kVideo).empty(); }, 3))
        << "Delete Track on the clip's row left " << rowsOf(false) << " video rows and " << steps::clipViews(*this, kVideo).size() << " clips";
    EXPECT_TRUE(eventually([&] { return frameShown() < 0; }, 4)) << "the viewer still shows the deleted row's clip";
    shot(QStringLiteral("clip-row-deleted"));
    desktop().key(QStringLiteral("ctrl+z"));
    EXPECT_TRUE(eventually([&] { return rowsOf(false) == 5 && steps::clipViews(*this, kVideo).size() == 1; }, 3))
        << "Ctrl+Z of the clip's row left " << rowsOf(false) << " video rows and " << steps::clipViews(*this, kVideo).size() << " clips";
    expectSpans(kVideo, {{0, 4}}, "Ctrl+Z of the clip's row");
    clickRuler(1.5);
    expectFrame(0, 0, "the clip's row brought back, at 1.5 s");
    shot(QStringLiteral("clip-row-back"));

    // Audio rows up to ten: then that entry is dimmed.
    for (int n = audio; n < 10; ++n) {
        addTrackMenu();
        choose(QStringLiteral("Add Audio Track"));
    }
    addTrackMenu();
    shot(QStringLiteral("ten-audio-rows"));
    EXPECT_FALSE(lit(entry(QStringLiteral("Add Audio Track")))) << "Add Audio Track is offered with ten audio rows";
    EXPECT_FALSE(lit(entry(QStringLiteral("Add Video Track")))) << "Add Video Track is offered with five video rows";
    closeMenu(QStringLiteral("Add Audio Track"));
}

TEST_F(ClipMenus, ClipMenuSplitsHidesDeletesCutsAndCopies)
{
    m_margin = steps::projectWithClipAtZero(*this, m_clip);
    clickRuler(1.5);
    expectFrame(0, 0, "the clip at 1.5 s");

    // A picked video clip's menu, in its order; Add Link is dimmed with one clip picked.
    clipMenu(steps::clipViews(*this, kVideo).front());
    shot(QStringLiteral("clip-menu"));
    const QStringList expected{QStringLiteral("Split"), QStringLiteral("Edit Clip"), QStringLiteral("Copy"), QStringLiteral("Cut"),
                               QStringLiteral("Delete Clip"), QStringLiteral("Ripple Delete"), QStringLiteral("Mark In & Out"),
                               QStringLiteral("Separate Video and Audio"), QStringLiteral("Add Link"), QStringLiteral("Hide Clip"),
                               QStringLiteral("Clip Info")};
    int lastY = -1;
    for (const QString& title : expected) {
        const std::optional<Widget> e = entryNow(title);
        EXPECT_TRUE(e) << "the clip's menu has no \"" << title.toStdString() << "\"";
        if (!e)
            continue;
        EXPECT_GT(e->rect().top(), lastY) << "\"" << title.toStdString() << "\" out of its place in the clip's menu";
        lastY = e->rect().top();
    }
    EXPECT_FALSE(lit(entry(QStringLiteral("Add Link")))) << "Add Link is offered for one clip";

    // Split at the playhead; Ripple Delete of the first part closes the gap.
    choose(QStringLiteral("Split"));
    expectSpans(kVideo, {{0, 1.5}, {1.5, 4}}, "the menu's Split");
    clipMenu(steps::clipViews(*this, kVideo).front());
    choose(QStringLiteral("Ripple Delete"));
    expectSpans(kVideo, {{0, 2.5}}, "the menu's Ripple Delete of the first part");
    clickRuler(0.5);
    expectFrame(0, 1.5, "after the ripple delete, at 0.5 s");
    desktop().key(QStringLiteral("ctrl+z"));
    expectSpans(kVideo, {{0, 1.5}, {1.5, 4}}, "Ctrl+Z of the ripple delete");
    desktop().key(QStringLiteral("ctrl+z"));
    expectSpans(kVideo, {{0, 4}}, "Ctrl+Z of the split");

    // Hide Clip: the viewer shows the clip no more, and its menu offers Show Clip.
    clickRuler(1.5);
    clipMenu(steps::clipViews(*this, kVideo).front());
    choose(QStringLiteral("Hide Clip"));
    EXPECT_TRUE(eventually([&] { return frameShown() < 0; }, 4)) << "the hidden clip still shows in the viewer";
    shot(QStringLiteral("hidden"));
    clipMenu(steps::clipViews(*this, kVideo).front());
    EXPECT_FALSE(entryNow(QStringLiteral("Hide Clip"))) << "the hidden clip's menu offers Hide Clip";
    choose(QStringLiteral("Show Clip"));
    expectFrame(0, 0, "Show Clip");

    // Delete Clip, and Ctrl+Z.
    clipMenu(steps::clipViews(*this, kVideo).front());
    choose(QStringLiteral("Delete Clip"));
    expectSpans(kVideo, {}, "the menu's Delete Clip");
    desktop().key(QStringLiteral("ctrl+z"));
    expectSpans(kVideo, {{0, 4}}, "Ctrl+Z of Delete Clip");

    // Copy, the playhead at 1 s, and a right click on the other video row at
    // 2.5 s and its Paste: a copy there, on that row; the original, on the
    // row above, covers it in the viewer.
    const QRect clipRow = steps::clipViews(*this, kVideo).front().rect();
    std::vector<QRect> rows = videoRows();
    const auto other = std::find_if(rows.begin(), rows.end(), [&](const QRect& r) { return !r.contains(r.center().x(), clipRow.center().y()); });
    ASSERT_NE(other, rows.end());
    clickRuler(1);
    clipMenu(steps::clipViews(*this, kVideo).front());
    choose(QStringLiteral("Copy"));
    expectSpans(kVideo, {{0, 4}}, "the menu's Copy");
    rowMenu(QPoint(steps::timeScale(*this).x(2.5), other->center().y()));
    // Two video rows are the fewest there are: neither may be deleted.
    EXPECT_FALSE(lit(entry(QStringLiteral("Delete Track")))) << "Delete Track is offered with two video rows";
    choose(QStringLiteral("Paste"));
    expectSpans(kVideo, {{0, 4}, {2.5, 6.5}}, "a row's Paste of the copied clip at 2.5 s");
    const auto onOther = [&] {
        for (const Widget& clip : steps::clipViews(*this, kVideo))
            if (std::abs(steps::clipSpan(*this, clip).first - 2.5) < 0.1)
                return other->contains(other->center().x(), clip.rect().center().y());
        return false;
    };
    EXPECT_TRUE(eventually(onOther, 3)) << "the pasted clip is not on the row it was pasted on";
    clickRuler(4.2);
    expectFrame(2.5, 0, "the copy from 2.5 s, at 4.2 s");
    shot(QStringLiteral("pasted"));

    // Cut of the copy, and Paste on the same row at 1.5 s: it lies there.
    std::vector<Widget> clips = steps::clipViews(*this, kVideo);
    const auto copy = std::find_if(clips.begin(), clips.end(), [&](const Widget& c) { return steps::clipSpan(*this, c).first > 1; });
    ASSERT_NE(copy, clips.end());
    clipMenu(*copy);
    choose(QStringLiteral("Cut"));
    expectSpans(kVideo, {{0, 4}}, "the menu's Cut of the copy");
    rowMenu(QPoint(steps::timeScale(*this).x(1.5), other->center().y()));
    choose(QStringLiteral("Paste"));
    expectSpans(kVideo, {{0, 4}, {1.5, 5.5}}, "a row's Paste of the cut clip at 1.5 s");
    clickRuler(4.2);
    expectFrame(1.5, 0, "the cut clip pasted at 1.5 s, at 4.2 s");
}

TEST_F(ClipMenus, ClipMenuSeparatesEditsInformsAndMarks)
{
    m_margin = steps::projectWithClipAtZero(*this, m_clip);
    clickRuler(1.5);

    // Separate Video and Audio: the clip's sound on an audio row; offered no more.
    clipMenu(steps::clipViews(*this, kVideo).front());
    choose(QStringLiteral("Separate Video and Audio"));
    expectSpans(kSound, {{0, 4}}, "the menu's Separate Video and Audio");
    clipMenu(steps::clipViews(*this, kVideo).front());
    EXPECT_FALSE(lit(entry(QStringLiteral("Separate Video and Audio")))) << "Separate Video and Audio is offered again for the separated clip";
    shot(QStringLiteral("separated"));

    // Edit Clip: the inspector opens on the clip's own page; while it is open, Edit Clip is dimmed.
    choose(QStringLiteral("Edit Clip"));
    waitFor(QStringLiteral("the clip's page in the inspector"), isA(QStringLiteral("VideoEdit_SpeedView")) && shown());
    steps::dismissGuides(*this);
    shot(QStringLiteral("edit-clip"));
    clipMenu(steps::clipViews(*this, kVideo).front());
    EXPECT_FALSE(lit(entry(QStringLiteral("Edit Clip")))) << "Edit Clip is offered with the inspector open";

    // Clip Info: the inspector's info page, naming the clip's file.
    choose(QStringLiteral("Clip Info"));
    EXPECT_TRUE(eventually([&] {
        const Widgets now = widgets();
        const std::optional<Widget> info = now.first(isA(QStringLiteral("VideoEdit_InfoView")) && shown());
        if (!info)
            return false;
        for (const Widget& w : now.all(shown()))
            if (now.within(w, *info) && w.text().contains(QStringLiteral("Breakwater")))
                return true;
        return false;
    }, 5)) << "Clip Info shows no info page naming the clip";
    shot(QStringLiteral("clip-info"));

    // Mark In & Out: the viewer shows the clip alone, with its In and Out marks to set.
    clipMenu(steps::clipViews(*this, kVideo).front());
    choose(QStringLiteral("Mark In & Out"));
    waitFor(QStringLiteral("the viewer's Mark In"), hasToolTip(QStringLiteral("Mark In (I)")) && shown() && [](const Widget& w) { return w.enabled(); });
    waitFor(QStringLiteral("the viewer's Mark Out"), hasToolTip(QStringLiteral("Mark Out (O)")) && shown() && [](const Widget& w) { return w.enabled(); });
    shot(QStringLiteral("marks"));
}

TEST_F(ClipMenus, SpeedPopOverHalvesTheClipInTheViewerAndTheFile)
{
    m_margin = steps::projectWithClipAtZero(*this, m_clip);
    steps::clickClip(*this, steps::clipViews(*this, kVideo).front());
    click(waitFor(QStringLiteral("the viewer's Speed"), hasToolTip(QStringLiteral("Speed")) && shown() && [](const Widget& w) { return w.enabled(); }));
    const Widget slower = waitFor(QStringLiteral("the pop-over's slower step"), isA(QStringLiteral("QPushButton")) && hasText(QStringLiteral("\u2212")) && shown());
    click(slower);
    // The pop-over stays open for the next step, and shows the speed chosen.
    EXPECT_TRUE(eventually([&] {
        const Widgets now = widgets();
        const std::optional<Widget> pop = now.first(isA(QStringLiteral("Track_SpeedPopView")) && shown());
        if (!pop)
            return false;
        for (const Widget& w : now.all(isA(QStringLiteral("QLabel")) && shown()))
            if (now.within(w, *pop) && w.text() == QStringLiteral("0.5x"))
                return true;
        return false;
    }, 3)) << "the speed pop-over does not stay open showing 0.5x after its slower step";
    shot(QStringLiteral("half-speed"));
    expectSpans(kVideo, {{0, 8}}, "the pop-over's 0.5x");
    closePopOver(QStringLiteral("Speed"), QStringLiteral("Track_SpeedPopView"));

    // The viewer at 3 s: the clip's picture of 1.5 s.
    clickRuler(3);
    expectFrame(0, 0, "the clip at half speed", 0.5);

    const steps::Exported exported = steps::exportThroughDialog(*this, QString(), QStringLiteral("mp4"));
    keep(exported.path);
    const media::Facts facts = media::probe(exported.path);
    EXPECT_NEAR(facts.videoDuration, 8, 0.2) << "the exported clip at half speed";
    for (const double at : {1.0, 6.0}) {
        const QImage picture = media::frameAt(exported.path, at + 0.001);
        ASSERT_FALSE(picture.isNull()) << at;
        const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
        EXPECT_NEAR(mediafixture::frameNumberOf(grey.constBits(), int(grey.bytesPerLine()), grey.width(), grey.height()),
                    int(at * 0.5 * kFps), 1)
            << "the exported picture at " << at << " s";
    }

    // Ctrl+Z: the clip at its own speed again.
    desktop().key(QStringLiteral("ctrl+z"));
    expectSpans(kVideo, {{0, 4}}, "Ctrl+Z of the pop-over's 0.5x");
    clickRuler(3);
    expectFrame(0, 0, "the clip back at its own speed");
}

TEST_F(ClipMenus, VolumePopOverQuietensTheFile)
{
    m_margin = steps::projectWithClipAtZero(*this, m_clip);
    steps::clickClip(*this, steps::clipViews(*this, kVideo).front());
    clickRuler(2);
    steps::clickClip(*this, steps::clipViews(*this, kVideo).front());
    click(waitFor(QStringLiteral("the viewer's Volume"), hasToolTip(QStringLiteral("Volume")) && shown() && [](const Widget& w) { return w.enabled(); }));
    const Widget pop = waitFor(QStringLiteral("the volume pop-over"), isA(QStringLiteral("Track_VolumnPopView")) && shown());
    const Widget bar = waitFor(QStringLiteral("the volume bar"), [&](const Widget& w) {
        return w.is(QStringLiteral("ProgressView")) && w.visible() && widgets().within(w, pop);
    });
    // A quarter along the bar, whose ends keep 5 pixels each.
    const QRect r = bar.rect();
    click(QPoint(r.left() + 5 + (r.width() - 10) / 4, r.center().y()));
    EXPECT_TRUE(eventually([&] {
        const Widgets now = widgets();
        for (const Widget& w : now.all(isA(QStringLiteral("QLabel")) && shown()))
            if (now.within(w, pop) && w.text().trimmed().toInt() >= 22 && w.text().trimmed().toInt() <= 28)
                return true;
        return false;
    }, 3)) << "the pop-over does not show a quarter of the volume";
    shot(QStringLiteral("quarter-volume"));
    closePopOver(QStringLiteral("Volume"), QStringLiteral("Track_VolumnPopView"));

    const steps::Exported exported = steps::exportThroughDialog(*this, QString(), QStringLiteral("mp4"));
    keep(exported.path);
    int rate = 0, clipRate = 0;
    const double level = media::toneLevel(media::sound(exported.path, &rate), rate, kTone, 0.5, 3.5);
    const double own = media::toneLevel(media::sound(m_clip, &clipRate), clipRate, kTone, 0.5, 3.5);
    ASSERT_GT(own, kToneLevel * 0.5) << "the clip's own file";
    EXPECT_NEAR(level, own * 0.25, own * 0.08) << "the tone in the export after the pop-over's quarter volume, against the clip's file";
}
