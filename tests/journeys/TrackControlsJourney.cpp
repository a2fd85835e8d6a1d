// The track headers' eye and lock, as a user uses them: a clip on the top
// video row, a red picture under it on the next row. The viewer shows the
// clip, which covers the picture; the top row's Hide Track shows the picture
// through, and the file exported so is the picture's red; Show Track brings
// the clip back. With the top row locked, a drag of its clip moves nothing
// and Delete takes nothing away; unlocked, the same drag moves it a second
// on, to start where the playhead stands: the viewer shows the clip's first
// picture there, and again when the playhead comes back from later in it.
//
// A clip of five minutes, the timeline zoomed in as far as Ctrl+= goes (its
// view is then some hundred thousand pixels wide) and its row locked: it
// shows dimmed, and the project plays in time, the clock keeping pace with
// the wall (each step of the playhead drew the whole dimmed clip, and the
// clock crawled at a fifth of the pace).

#include "Journey.h"
#include "MediaCheck.h"
#include "Steps.h"

#include "support/MediaFixture.h"

#include <QFileInfo>

#include <chrono>


using namespace journey;

namespace {

// The share of an area's pixels that are a strong red.
double redShare(const QImage& image, const QRect& area)
{
    int red = 0, all = 0;
    for (int y = area.top(); y <= area.bottom(); y += 3) {
        for (int x = area.left(); x <= area.right(); x += 3, ++all) {
            const QRgb p = image.pixel(x, y);
            red += qRed(p) > 180 && qGreen(p) < 80 && qBlue(p) < 80;
        }
    }
    return all ? double(red) / all : 0;
}

} // namespace

class TrackControls : public JourneyTest {
protected:
    // The button of the header of the row at `rowTop` whose tool tip is `tip`.
    Widget headerButton(int rowTop, const QString& tip)
    {
        return waitFor(QStringLiteral("the row's \"") + tip + QLatin1Char('"'), [&](const Widget& w) {
            if (!w.visible() || !w.is(QStringLiteral("QAbstractButton")) || w.toolTip() != tip)
                return false;
            for (const Widget& header : widgets().all(isA(QStringLiteral("TrackIndexViewCell"))))
                if (header.rect().top() == rowTop && widgets().within(w, header))
                    return true;
            return false;
        });
    }

    QRect pictureRect() { return waitFor(QStringLiteral("the viewer's picture"), isA(QStringLiteral("VEMetalImageView"))).rect(); }

    // The middle of the viewer's picture, where both layers cover the canvas.
    QRect pictureMiddle()
    {
        const QRect picture = pictureRect();
        return picture.adjusted(picture.width() / 4, picture.height() / 4, -picture.width() / 4, -picture.height() / 4);
    }

    // The frame number the clip's pattern shows in a picture that it fills:
    // eight bars across its upper half, the most significant on the left.
    static int shownFrame(const QImage& grab, const QRect& picture)
    {
        int number = 0;
        for (int bar = 0; bar < 8; ++bar) {
            const QPoint at(picture.left() + picture.width() * (2 * bar + 1) / 16, picture.top() + picture.height() / 4);
            number = number * 2 + (qGray(grab.pixel(at)) > 160 ? 1 : 0);
        }
        return number;
    }
};

TEST_F(TrackControls, HideShowsTheRowBelowAndLockKeepsTheClipInPlace)
{
    mediafixture::Options clip;
    clip.width = 640;
    clip.height = 360;
    clip.fps = 25;
    clip.frames = 75; // 3 s
    clip.audio = false;
    const QString clipPath = scratch() + QStringLiteral("/Jetty.mp4");
    ASSERT_TRUE(mediafixture::write(clipPath, clip));
    const QString picturePath = scratch() + QStringLiteral("/Red buoy.png");
    QImage red(480, 270, QImage::Format_RGB32);
    red.fill(qRgb(220, 20, 20));
    ASSERT_TRUE(red.save(picturePath));

    steps::projectWithMatchedClip(*this, clipPath);
    steps::importByDialog(*this, picturePath);
    waitUntil(QStringLiteral("the picture in the bin"), [&] { return steps::binTiles(*this).size() == 2; }, 20);

    // The picture onto the second video row, from 0 s.
    std::vector<QRect> videoRows;
    for (const steps::Row& row : steps::trackRows(*this))
        if (!row.audio)
            videoRows.push_back(row.cell.rect());
    ASSERT_GE(videoRows.size(), 2u);
    const QRect top = videoRows[0], below = videoRows[1];
    const QPoint tile = steps::binTile(*this, QFileInfo(picturePath).fileName()).center();
    const int x0 = std::max(steps::timeScale(*this).x(0), below.left() + 12);
    desktop().dragAlong({tile, QPoint(x0, top.top() - 40), QPoint(x0, below.center().y())});
    waitUntil(QStringLiteral("the picture on the timeline"),
              [&] { return steps::clipViews(*this, QStringLiteral("TrackImageSourceView")).size() == 1; });
    const Widget pictureClip = steps::clipViews(*this, QStringLiteral("TrackImageSourceView")).front();
    ASSERT_NEAR(pictureClip.rect().center().y(), below.center().y(), below.height() / 2) << "the picture landed on another row";

    // The viewer at 1 s: the clip covers the picture.
    const Widget ruler = waitFor(QStringLiteral("the ruler"), isA(QStringLiteral("EditorTimeLineView")));
    steps::clickRuler(*this, 1);
    settle(800);
    EXPECT_LT(redShare(shot(QStringLiteral("clip-on-top")), pictureMiddle()), 0.05) << "the picture shows through the clip";

    // Hide Track on the top row: the picture shows through, in the viewer and in the file.
    click(headerButton(top.top(), QStringLiteral("Hide Track")));
    headerButton(top.top(), QStringLiteral("Show Track"));
    EXPECT_TRUE(eventually([&] { return redShare(desktop().grab(), pictureMiddle()) > 0.9; }, 4))
        << "the viewer does not show the row below once the top row is hidden";
    shot(QStringLiteral("top-row-hidden"));
    const steps::Exported exported = steps::exportThroughDialog(*this, QString(), QStringLiteral("mp4"));
    const QImage frame = media::frameAt(exported.path, 1.5);
    ASSERT_FALSE(frame.isNull()) << exported.path.toStdString();
    EXPECT_GT(redShare(frame, frame.rect().adjusted(frame.width() / 4, frame.height() / 4, -frame.width() / 4, -frame.height() / 4)), 0.9)
        << "the exported picture shows the hidden row";

    // Show Track: the clip again.
    click(headerButton(top.top(), QStringLiteral("Show Track")));
    EXPECT_TRUE(eventually([&] { return redShare(desktop().grab(), pictureMiddle()) < 0.05; }, 4))
        << "the viewer still shows the row below once the top row is shown again";

    // Locked, the top row's clip neither moves nor goes.
    click(headerButton(top.top(), QStringLiteral("Lock Track")));
    headerButton(top.top(), QStringLiteral("Unlock Track"));
    const auto clipOnTop = [&] { return steps::clipViews(*this, QStringLiteral("TrackVideoSourceView")); };
    ASSERT_EQ(clipOnTop().size(), 1u);
    const std::pair<double, double> before = steps::clipSpan(*this, clipOnTop().front());
    const steps::TimeScale scale = steps::timeScale(*this);
    const QPoint grip(scale.x(1.5), clipOnTop().front().rect().top() + 8);
    desktop().drag(grip, grip + QPoint(int(scale.pixelsPerSecond), 0));
    settle(600);
    EXPECT_NEAR(steps::clipSpan(*this, clipOnTop().front()).first, before.first, 0.05) << "the locked clip moved";
    steps::clickClip(*this, clipOnTop().front());
    desktop().key(QStringLiteral("Delete"));
    settle(600);
    EXPECT_EQ(clipOnTop().size(), 1u) << "Delete took the locked clip away";
    shot(QStringLiteral("locked"));

    // Unlocked, the same drag moves it a second on.
    click(headerButton(top.top(), QStringLiteral("Unlock Track")));
    desktop().drag(grip, grip + QPoint(int(scale.pixelsPerSecond), 0));
    EXPECT_TRUE(eventually([&] { return std::abs(steps::clipSpan(*this, clipOnTop().front()).first - (before.first + 1)) < 0.15; }, 3))
        << "the unlocked clip starts at " << steps::clipSpan(*this, clipOnTop().front()).first << " s after the drag";
    shot(QStringLiteral("unlocked-and-moved"));

    // The playhead stands where the moved clip now starts: the viewer shows its first picture.
    EXPECT_TRUE(eventually([&] { return shownFrame(desktop().grab(), pictureRect()) == 0; }, 4))
        << "the viewer shows the clip's picture " << shownFrame(desktop().grab(), pictureRect())
        << " at its start once it was moved there";
    // Later in it, and back at its start by the ruler.
    const int rulerY = ruler.rect().center().y();
    click(QPoint(steps::timeScale(*this).x(2.5), rulerY));
    EXPECT_TRUE(eventually([&] { return shownFrame(desktop().grab(), pictureRect()) == 37; }, 4))
        << "at 2.5 s the viewer shows the picture " << shownFrame(desktop().grab(), pictureRect());
    click(QPoint(steps::timeScale(*this).x(1.0), rulerY));
    EXPECT_TRUE(eventually([&] { return shownFrame(desktop().grab(), pictureRect()) == 0; }, 4))
        << "back at the clip's start the viewer shows the picture " << shownFrame(desktop().grab(), pictureRect());
    shot(QStringLiteral("back-at-the-start"));
}

TEST_F(TrackControls, ALockedRowOfALongClipZoomedInPlaysInTime)
{
    setTimeLimit(300);
    mediafixture::Options clip;
    clip.width = 320;
    clip.height = 180;
    clip.fps = 25;
    clip.frames = 25 * 300;
    clip.gop = 250;
    clip.videoCodec = mediafixture::VideoCodec::H264;
    const QString clipPath = scratch() + QStringLiteral("/Long jetty.mp4");
    ASSERT_TRUE(mediafixture::write(clipPath, clip));
    steps::projectWithMatchedClip(*this, clipPath);
    for (int i = 0; i < 25; ++i) {
        desktop().key(QStringLiteral("ctrl+equal"));
        settle(60);
    }
    settle(500);
    const std::vector<Widget> clips = steps::clipViews(*this, QStringLiteral("TrackVideoSourceView"));
    ASSERT_EQ(clips.size(), 1u);
    ASSERT_GT(clips.front().rect().width(), 100000) << "the timeline does not zoom in that far";
    const QRect top = steps::videoRow(*this, 0);
    click(headerButton(top.top(), QStringLiteral("Lock Track")));
    headerButton(top.top(), QStringLiteral("Unlock Track"));
    settle(500);
    shot(QStringLiteral("locked-long"));

    const auto clock = [&] { return steps::timecode(steps::transport(*this).current.text(), 25); };
    const double before = clock();
    const auto started = std::chrono::steady_clock::now();
    desktop().key(QStringLiteral("space"));
    settle(4000);
    desktop().key(QStringLiteral("space"));
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    settle(300);
    const double played = clock() - before;
    shot(QStringLiteral("played-locked"));
    EXPECT_GT(played, 0.6 * wall) << "the clock moved " << played << " s in " << wall << " s of playing";
    EXPECT_LT(played, wall + 0.5) << "the clock moved " << played << " s in " << wall << " s of playing";
}
