// The timeline's edit commands as a new user meets them. A 4 s clip, split at
// 1.5 s: Shift+Delete on its first part ripple-deletes it, the second part
// closing the gap (it starts at 0, the viewer shows the clip's frame 1.5 s
// later than the clock); Ctrl+Z brings both parts back where they were,
// Edit > Redo takes the first away again. Ctrl+C on the clip, the other video
// track chosen by its header and the playhead put at 3 s: Ctrl+V lays a copy
// there, on that track, and the viewer shows its first picture; Edit > Undo
// takes it away, Shift+Ctrl+Z brings it back. Edit > Ripple Delete on the
// first clip closes up the copy on the other track by the clip's length;
// Ctrl+Z puts it back. Edit > Select All selects the media bin's item, Edit >
// Deselect All lets it go.
//
// Tools > Separate Video and Audio lays the clip's sound on an audio track
// with the clip's span; Ctrl+Z takes it away, and the tool bar's Separate
// (enabled again: the clip has its own sound back) lays it there once more;
// Ctrl+Z and Shift+Ctrl+Z. The exported file holds the clip's pictures and
// its tone as loud as in the clip's own file (heard once, not twice, not
// silent). The video and its sound picked with Ctrl held and linked by
// Ctrl+L: a drag of the video moves the sound with it; Edit > Undo puts both
// back; Ctrl+L again unlinks them, and the video then moves alone; the move
// and the unlink undone, the sound follows the video again.

#include "Journey.h"
#include "MediaCheck.h"
#include "Steps.h"

#include "support/MediaFixture.h"

#include <QFileInfo>

using namespace journey;

namespace {

constexpr double kFps = 25;
constexpr double kTone = 523;
constexpr double kToneLevel = 0.25;

} // namespace

class TimelineEdits : public JourneyTest {
protected:
    void SetUp() override
    {
        JourneyTest::SetUp();
        // The four seconds with a tone.
        mediafixture::Options clip = steps::fourSecondClip();
        clip.videoCodec = mediafixture::VideoCodec::H264;
        clip.toneFrequency = kTone;
        clip.toneAmplitude = kToneLevel;
        m_clip = scratch() + QStringLiteral("/Harbour.mp4");
        ASSERT_TRUE(mediafixture::write(m_clip, clip));
    }

    std::vector<std::pair<double, double>> spans(const QString& kind) { return steps::clipSpans(*this, kind, m_margin); }
    void expectSpans(const QString& kind, const std::vector<std::pair<double, double>>& expected, const char* after)
    {
        steps::expectClipSpans(*this, kind, m_margin, expected, after, 0.06);
    }
    void clickRuler(double seconds) { steps::clickRuler(*this, seconds); }

    double clock() { return steps::timecode(steps::transport(*this).current.text(), kFps); }

    QString m_clip;
    int m_margin = 0;
};

TEST_F(TimelineEdits, RippleDeleteCopyPasteOntoAnotherTrackAndSelectAll)
{
    m_margin = steps::projectWithClipAtZero(*this, m_clip);
    const QString video = QStringLiteral("TrackVideoSourceView");
    const std::vector<steps::Row> rows = steps::trackRows(*this);
    std::vector<QRect> videoRows;
    for (const steps::Row& row : rows)
        if (!row.audio)
            videoRows.push_back(row.cell.rect());
    ASSERT_GE(videoRows.size(), 2u);
    // The clip lies on the lower video row (the one above the sound's).
    const QRect clipRow = steps::clipViews(*this, video).front().rect();
    const auto otherRow = std::find_if(videoRows.begin(), videoRows.end(), [&](const QRect& r) {
        return !r.contains(r.center().x(), clipRow.center().y());
    });
    ASSERT_NE(otherRow, videoRows.end());

    // Split at 1.5 s.
    steps::clickClip(*this, steps::clipViews(*this, video).front());
    clickRuler(1.5);
    click(waitFor(QStringLiteral("the Split button"), named(QStringLiteral("cutBtn")) && [](const Widget& w) { return w.enabled(); }));
    expectSpans(video, {{0, 1.5}, {1.5, 4}}, "the split");

    // Shift+Delete on the first part: the second closes the gap.
    steps::clickClip(*this, steps::clipViews(*this, video).front());
    desktop().key(QStringLiteral("shift+Delete"));
    expectSpans(video, {{0, 2.5}}, "Shift+Delete on the first part");
    const QRect view = waitFor(QStringLiteral("the viewer's picture"), isA(QStringLiteral("VEMetalImageView"))).rect();
    const auto frameAtClock = [&](double shift) { return int(std::floor((clock() + shift) * kFps + 1e-6)); };
    EXPECT_TRUE(eventually([&] { return steps::shownFrame(desktop().grab(), view) == frameAtClock(1.5); }, 5))
        << "after the ripple delete the viewer at " << steps::transport(*this).current.text().toStdString()
        << " shows frame " << steps::shownFrame(desktop().grab(), view) << ", not " << frameAtClock(1.5);
    shot(QStringLiteral("ripple-deleted"));

    desktop().key(QStringLiteral("ctrl+z"));
    expectSpans(video, {{0, 1.5}, {1.5, 4}}, "Ctrl+Z of the ripple delete");
    shot(QStringLiteral("ripple-undone"));
    // Shift let go before Delete: still one ripple delete, as the keys were pressed, and no plain one after it.
    steps::clickClip(*this, steps::clipViews(*this, video).front());
    desktop().keyDown(QStringLiteral("shift"));
    desktop().keyDown(QStringLiteral("Delete"));
    settle(200);
    desktop().keyUp(QStringLiteral("shift"));
    settle(200);
    desktop().keyUp(QStringLiteral("Delete"));
    expectSpans(video, {{0, 2.5}}, "Shift+Delete with Shift let go first");
    settle(500);
    expectSpans(video, {{0, 2.5}}, "a moment after Shift+Delete with Shift let go first");
    desktop().key(QStringLiteral("ctrl+z"));
    expectSpans(video, {{0, 1.5}, {1.5, 4}}, "Ctrl+Z of that ripple delete");
    chooseMenu({QStringLiteral("Edit"), QStringLiteral("Redo")});
    expectSpans(video, {{0, 2.5}}, "Edit > Redo of the ripple delete");

    // Copy, the upper track chosen, the playhead at 3 s, paste: a copy there, on that track.
    steps::clickClip(*this, steps::clipViews(*this, video).front());
    desktop().key(QStringLiteral("ctrl+c"));
    settle(200);
    const std::optional<Widget> header = widgets().first([&](const Widget& w) {
        return w.is(QStringLiteral("TrackIndexViewCell")) && w.rect().top() == otherRow->top();
    });
    ASSERT_TRUE(header) << "no header beside the upper video row";
    // The header's buttons stand at its left; its right end chooses the track.
    click(QPoint(header->rect().right() - 8, header->rect().center().y()));
    settle(300);
    clickRuler(3);
    desktop().key(QStringLiteral("ctrl+v"));
    expectSpans(video, {{0, 2.5}, {3, 5.5}}, "Ctrl+V at 3 s");
    // The viewer at 3 s shows the copy's first picture, the clip's at 1.5 s.
    EXPECT_TRUE(eventually([&] { return steps::shownFrame(desktop().grab(), view) == 37; }, 5))
        << "after the paste the viewer at 3 s shows frame " << steps::shownFrame(desktop().grab(), view) << ", not 37";
    for (const Widget& clip : steps::clipViews(*this, video)) {
        if (std::abs(steps::clipSpan(*this, clip).first - 3) < 0.1)
            EXPECT_TRUE(otherRow->contains(otherRow->center().x(), clip.rect().center().y()))
                << "the pasted clip is not on the chosen track";
    }
    shot(QStringLiteral("pasted"));
    chooseMenu({QStringLiteral("Edit"), QStringLiteral("Undo")});
    expectSpans(video, {{0, 2.5}}, "Edit > Undo of the paste");
    desktop().key(QStringLiteral("shift+ctrl+z"));
    expectSpans(video, {{0, 2.5}, {3, 5.5}}, "Shift+Ctrl+Z of the paste");

    // Edit > Ripple Delete on the first clip: the copy on the other track closes up by its length.
    steps::clickClip(*this, steps::clipViews(*this, video).front());
    chooseMenu({QStringLiteral("Edit"), QStringLiteral("Ripple Delete")});
    expectSpans(video, {{0.5, 3}}, "Edit > Ripple Delete of the first clip");
    shot(QStringLiteral("ripple-deleted-across"));
    desktop().key(QStringLiteral("ctrl+z"));
    expectSpans(video, {{0, 2.5}, {3, 5.5}}, "Ctrl+Z of the ripple delete across the tracks");

    // Select All and Deselect All act on the media bin.
    chooseMenu({QStringLiteral("Edit"), QStringLiteral("Select All")});
    EXPECT_TRUE(eventually([&] { return steps::binTile(*this, QFileInfo(m_clip).fileName()).selected(); }, 3))
        << "Edit > Select All selects nothing in the bin";
    shot(QStringLiteral("selected-all"));
    chooseMenu({QStringLiteral("Edit"), QStringLiteral("Deselect All")});
    EXPECT_TRUE(eventually([&] { return !steps::binTile(*this, QFileInfo(m_clip).fileName()).selected(); }, 3))
        << "Edit > Deselect All leaves the bin's item selected";
}

TEST_F(TimelineEdits, SeparateTheSoundAndLinkIt)
{
    m_margin = steps::projectWithClipAtZero(*this, m_clip);
    const QString video = QStringLiteral("TrackVideoSourceView");
    const QString sound = QStringLiteral("TrackAudioSourceView");
    ASSERT_TRUE(steps::clipViews(*this, sound).empty());

    steps::clickClip(*this, steps::clipViews(*this, video).front());
    chooseMenu({QStringLiteral("Tools"), QStringLiteral("Separate Video and Audio")});
    expectSpans(sound, {{0, 4}}, "Separate Video and Audio");
    shot(QStringLiteral("separated"));
    desktop().key(QStringLiteral("ctrl+z"));
    expectSpans(sound, {}, "Ctrl+Z of the separation");
    // The undone clip has its own sound again: the tool bar's Separate takes it off once more.
    steps::clickClip(*this, steps::clipViews(*this, video).front());
    click(waitFor(QStringLiteral("the Separate button"), named(QStringLiteral("separateBtn")) && [](const Widget& w) { return w.enabled(); }, 3));
    expectSpans(sound, {{0, 4}}, "the Separate button after the undone separation");
    desktop().key(QStringLiteral("ctrl+z"));
    expectSpans(sound, {}, "Ctrl+Z of the second separation");
    desktop().key(QStringLiteral("shift+ctrl+z"));
    expectSpans(sound, {{0, 4}}, "Shift+Ctrl+Z of the separation");

    // The export holds the tone once.
    const steps::Exported exported = steps::exportThroughDialog(*this, QString(), QStringLiteral("mp4"));
    keep(exported.path);
    int rate = 0;
    const std::vector<float> samples = media::sound(exported.path, &rate);
    const double level = media::toneLevel(samples, rate, kTone, 0.5, 3.5);
    // As loud as in the clip's own file, measured the same way: heard twice it would be twice that.
    int clipRate = 0;
    const double own = media::toneLevel(media::sound(m_clip, &clipRate), clipRate, kTone, 0.5, 3.5);
    ASSERT_GT(own, kToneLevel * 0.5) << "the clip's own file";
    EXPECT_NEAR(level, own, own * 0.3) << "the clip's tone in the export after the separation, against its file";
    const QImage picture = media::frameAt(exported.path, 2.0 + 0.001);
    ASSERT_FALSE(picture.isNull());
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    EXPECT_NEAR(mediafixture::frameNumberOf(grey.constBits(), int(grey.bytesPerLine()), grey.width(), grey.height()), 50, 1)
        << "the exported picture at 2 s";

    // The video and its sound picked with Ctrl held, linked by Ctrl+L.
    steps::clickClip(*this, steps::clipViews(*this, video).front());
    desktop().keyDown(QStringLiteral("ctrl"));
    steps::clickClip(*this, steps::clipViews(*this, sound).front());
    desktop().keyUp(QStringLiteral("ctrl"));
    settle(300);
    shot(QStringLiteral("both-picked"));
    desktop().key(QStringLiteral("ctrl+l"));
    settle(300);
    const steps::TimeScale scale = steps::timeScale(*this);
    const auto leftOf = [&](const QString& kind) {
        const std::vector<Widget> clips = steps::clipViews(*this, kind);
        return clips.empty() ? -100000 : clips.front().rect().left();
    };
    const int videoAt = leftOf(video), soundAt = leftOf(sound);
    const auto dragVideo = [&](double seconds) {
        const Widget clip = steps::clipViews(*this, video).front();
        // By its title band: its picture strip takes its own presses.
        const QPoint from(clip.rect().center().x(), clip.rect().top() + 12);
        desktop().drag(from, from + QPoint(int(scale.pixelsPerSecond * seconds), 0), 20, 30);
    };
    // How far a clip lies from where it started, in seconds, once it has been still for a moment.
    const auto expectMoved = [&](const QString& kind, int from, double seconds, const char* after) {
        EXPECT_TRUE(eventually([&] { return std::abs((leftOf(kind) - from) / scale.pixelsPerSecond - seconds) < 0.12; }, 4))
            << (kind == video ? "the video" : "the sound") << " lies " << (leftOf(kind) - from) / scale.pixelsPerSecond
            << " s from where it started after " << after << ", not " << seconds << " s";
    };
    dragVideo(1);
    expectMoved(video, videoAt, 1, "the linked video was dragged 1 s on");
    expectMoved(sound, soundAt, 1, "the linked video was dragged 1 s on");
    EXPECT_NEAR(leftOf(sound) - soundAt, leftOf(video) - videoAt, 1) << "the linked sound moved by another distance";
    shot(QStringLiteral("linked-moved"));
    chooseMenu({QStringLiteral("Edit"), QStringLiteral("Undo")});
    expectSpans(video, {{0, 4}}, "Edit > Undo of the linked move");
    expectSpans(sound, {{0, 4}}, "Edit > Undo of the linked move");

    // Ctrl+L on the linked pair unlinks it: the video moves alone.
    steps::clickClip(*this, steps::clipViews(*this, video).front());
    settle(300);
    desktop().key(QStringLiteral("ctrl+l"));
    settle(300);
    shot(QStringLiteral("unlinked"));
    // Both stay picked; a click on an empty row lets them go, then the video alone is dragged.
    QPoint emptyRow;
    for (const steps::Row& row : steps::trackRows(*this)) {
        if (!row.audio && !row.cell.rect().contains(row.cell.rect().center().x(), steps::clipViews(*this, video).front().rect().center().y())) {
            emptyRow = QPoint(scale.x(2), row.cell.rect().center().y());
            break;
        }
    }
    ASSERT_FALSE(emptyRow.isNull()) << "no empty video row";
    click(emptyRow);
    settle(300);
    dragVideo(1);
    expectMoved(video, videoAt, 1, "the unlinked video was dragged 1 s on");
    expectMoved(sound, soundAt, 0, "the unlinked video was dragged 1 s on");
    shot(QStringLiteral("unlinked-moved"));

    // Undone, the move and then the unlink: linked again, the sound follows the video once more.
    chooseMenu({QStringLiteral("Edit"), QStringLiteral("Undo")});
    expectSpans(video, {{0, 4}}, "Edit > Undo of the unlinked move");
    desktop().key(QStringLiteral("ctrl+z"));
    settle(300);
    click(emptyRow);
    settle(300);
    dragVideo(1);
    expectMoved(video, videoAt, 1, "the unlink was undone and the video dragged 1 s on");
    expectMoved(sound, soundAt, 1, "the unlink was undone and the video dragged 1 s on");
    shot(QStringLiteral("relinked-moved"));
}
