// The files users bring, as they bring them, each imported through the
// bin's file dialog. A phone's portrait video, stored on its side with a
// quarter turn in its display matrix, shows upright and in its own shape in
// the bin's tile, the viewer and the export, which is portrait; a movie cut
// off before its index is refused with a message that names it, the bin stays
// empty and the editor goes on. A clip with 5.1 sound (a tone of its own in
// the front left, the centre and the back right) and a sound file at the
// start of the sound row are heard together in the sound server's sink and
// mixed down into the export's two channels; the sound file's row draws its
// waveform where it sounds and a flat line where it is silent; a clip of
// variable frame rate lasts on the timeline as long as its pictures and shows
// each at its own time in the export. Over a video without sound, a PNG whose
// right half is clear stands 4 s and lets the video through that half in the
// viewer and the export, and an animated GIF stands as long as its pictures'
// delays, changing colour and clear where it is clear. A FLAC sound file
// comes in, lies on the sound row as long as it lasts and sounds in the export.
// A camcorder's clip of wide pixels (720 x 576 shown 16:9) keeps that shape
// in the viewer, and a project matched to it exports 1024 x 576. A phone's
// portrait photo, stored on its side with its orientation mark, stands
// upright in its tile, the viewer and the export, and the bin's list gives
// the size it is shown at.

#include "Journey.h"
#include "MediaCheck.h"
#include "SinkRecording.h"
#include "Steps.h"

#include "support/ChildProcess.h"
#include "support/MediaFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>
#include <functional>
#include <tuple>

using namespace journey;

namespace {

bool red(QColor c) { return c.red() > 170 && c.green() < 90 && c.blue() < 90; }
bool blue(QColor c) { return c.blue() > 170 && c.red() < 90 && c.green() < 90; }
bool green(QColor c) { return c.green() > 170 && c.red() < 90 && c.blue() < 90; }
bool yellow(QColor c) { return c.red() > 170 && c.green() > 170 && c.blue() < 90; }

// The box that the pixels of an area passing `test` fill.
QRect boxOf(const QImage& image, const QRect& area, const std::function<bool(QColor)>& test)
{
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    const QRect within = area & image.rect();
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x)
            if (test(QColor(image.pixel(x, y)))) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    return left > right ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// The part of a box from (fx0, fy0) to (fx1, fy1), in fractions of its sides.
QRect part(const QRect& box, double fx0, double fy0, double fx1, double fy1)
{
    return QRect(QPoint(box.left() + int(box.width() * fx0), box.top() + int(box.height() * fy0)),
                 QPoint(box.left() + int(box.width() * fx1) - 1, box.top() + int(box.height() * fy1) - 1));
}

} // namespace

// The tones of the 5.1 clip (Hz), each at this peak, and the sound file's.
constexpr double kSurroundLevel = 0.25;
constexpr int kFrontLeft = 500, kCentre = 1000, kBackRight = 1500, kMemo = 2200;

class RealFiles : public JourneyTest {
protected:
    // The system's ffmpeg, quiet, writing over what is there; whether it worked.
    bool ffmpeg(const QStringList& arguments)
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
        if (program.isEmpty()) {
            ADD_FAILURE() << "no ffmpeg";
            return false;
        }
        testsupport::ChildProcess run;
        const QString log = QDir(scratch()).filePath(QStringLiteral("ffmpeg.log"));
        if (!run.start(program, QStringList{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y")} + arguments, log))
            return false;
        const int code = run.wait(60);
        if (code != 0)
            ADD_FAILURE() << "ffmpeg " << arguments.join(QLatin1Char(' ')).toStdString() << ":\n" << run.output().toStdString();
        return code == 0;
    }

    QString path(const QString& name) const { return QDir(scratch()).filePath(name); }

    // A silent H.264 clip of FFmpeg's picture source `graph`.
    bool videoClip(const QString& graph, const QString& out)
    {
        return ffmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), graph, QStringLiteral("-c:v"),
                       QStringLiteral("libx264"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), out});
    }

    // A portrait picture, 240 x 416 upright: blue, a red band over its top
    // quarter and a yellow block in its lower left corner. Stored turned a
    // quarter to the left, as a phone's sensor writes it, with the display
    // matrix's quarter turn to the right that shows it upright.
    QString portraitVideo()
    {
        const QString stored = path(QStringLiteral("stored.mp4")), phone = path(QStringLiteral("Phone portrait.mp4"));
        if (!videoClip(QStringLiteral("color=c=blue:s=240x416:d=3:r=25,"
                                      "drawbox=x=0:y=0:w=240:h=104:color=red:t=fill,"
                                      "drawbox=x=0:y=312:w=80:h=104:color=yellow:t=fill,transpose=cclock"),
                       stored) ||
            !ffmpeg({QStringLiteral("-i"), stored, QStringLiteral("-c"), QStringLiteral("copy"),
                     QStringLiteral("-metadata:s:v:0"), QStringLiteral("rotate=270"), phone}))
            return {};
        return phone;
    }

    // Expects the portrait picture upright in `area` of a grab or a frame, its sides as the upright
    // picture's: the red band along its top, the yellow block in its lower left corner alone.
    void expectUpright(const QImage& image, const QRect& area, const char* where)
    {
        const QRect box = boxOf(image, area, [](QColor c) { return red(c) || blue(c) || yellow(c); });
        ASSERT_FALSE(box.isEmpty()) << where << ": no picture";
        EXPECT_NEAR(double(box.width()) / box.height(), 240.0 / 416.0, 0.06)
            << where << ": the picture is " << box.width() << " x " << box.height();
        EXPECT_GT(media::share(image, part(box, 0, 0, 1, 0.25), red), 0.7) << where << ": the red band is not along the top";
        EXPECT_LT(media::share(image, part(box, 0, 0.3, 1, 1), red), 0.05) << where << ": red below the top";
        EXPECT_GT(media::share(image, part(box, 0, 0.75, 0.33, 1), yellow), 0.3) << where << ": no yellow in the lower left corner";
        EXPECT_LT(media::share(image, part(box, 0.4, 0, 1, 1), yellow) + media::share(image, part(box, 0, 0, 1, 0.7), yellow), 0.05)
            << where << ": yellow outside the lower left corner";
    }
};

TEST_F(RealFiles, APhoneVideoStandsUprightAndACutOffMovieIsRefused)
{
    const QString phone = portraitVideo();
    ASSERT_FALSE(phone.isEmpty());
    // A movie cut off part of the way, as an interrupted copy leaves it: its index, written last, is lost.
    const QString whole = path(QStringLiteral("whole.mp4")), broken = path(QStringLiteral("Broken clip.mp4"));
    ASSERT_TRUE(videoClip(QStringLiteral("testsrc2=s=320x240:d=2:r=25"), whole));
    {
        QFile file(whole);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QFile cut(broken);
        ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
        cut.write(file.read(file.size() * 3 / 5));
    }

    startEditor();
    steps::createProject(*this, QStringLiteral("16:9"));
    steps::dismissGuides(*this);

    // The broken file: a message that names it, and the bin as empty as before.
    steps::importByDialog(*this, broken);
    waitFor(QStringLiteral("the message that the file is damaged"),
            textContains(QStringLiteral("Broken clip.mp4")) && textContains(QStringLiteral("damaged")) && shown(), 5);
    shot(QStringLiteral("damaged"));
    EXPECT_TRUE(widgets().first(isA(QStringLiteral("MediaEmptyView")) && shown()).has_value())
        << "the bin is not empty after the damaged file";

    // The editor goes on: the phone's video, on the timeline and the project matched to it.
    steps::placeMatchedClip(*this, phone, 0);
    const QRect tile = steps::binTile(*this, QFileInfo(phone).fileName()).rect();
    const QRect viewer = waitFor(QStringLiteral("the viewer's picture"), isA(QStringLiteral("VEMetalImageView"))).rect();
    QImage seen;
    EXPECT_TRUE(eventually([&] {
        seen = desktop().grab();
        return !boxOf(seen, tile, yellow).isEmpty() && !boxOf(seen, viewer, yellow).isEmpty();
    }, 5)) << "the tile or the viewer shows no picture of the video";
    shot(QStringLiteral("placed"));
    expectUpright(seen, tile, "the bin's tile");
    expectUpright(seen, viewer, "the viewer");

    const steps::Exported exported = steps::exportThroughDialog(*this, QString(), QStringLiteral("mp4"));
    keep(exported.path);
    const media::Facts facts = media::probe(exported.path);
    ASSERT_TRUE(facts.opened);
    EXPECT_LT(facts.width, facts.height) << "the export is " << facts.width << " x " << facts.height;
    const QImage frame = media::frameAt(exported.path, 1.0);
    ASSERT_FALSE(frame.isNull());
    expectUpright(frame, frame.rect(), "the export");
}

TEST_F(RealFiles, AClipOfWidePixelsKeepsTheShapeItIsShownIn)
{
    // 720 x 576 stored, its pixels 64:45 wide, as a PAL camcorder writes it:
    // shown 1024 x 576 (16:9). Red left half, blue right half.
    const QString wide = path(QStringLiteral("Camcorder.mp4"));
    ASSERT_TRUE(videoClip(
        QStringLiteral("color=c=red:s=720x576:d=3:r=25,drawbox=x=360:y=0:w=360:h=576:color=blue:t=fill,setsar=64/45"), wide));
    // The project matched to it: its canvas takes the shape the clip is shown in.
    steps::projectWithMatchedClip(*this, wide);
    const QRect viewer = waitFor(QStringLiteral("the viewer's picture"), isA(QStringLiteral("VEMetalImageView"))).rect();
    const auto picture = [](QColor c) { return red(c) || blue(c); };
    QRect box;
    EXPECT_TRUE(eventually([&] {
        box = boxOf(desktop().grab(), viewer, picture);
        return !box.isEmpty() && std::abs(double(box.width()) / box.height() - 16.0 / 9) < 0.05;
    }, 5)) << "the viewer shows the clip " << box.width() << " x " << box.height();
    shot(QStringLiteral("placed"));

    const steps::Exported exported = steps::exportThroughDialog(*this, QString(), QStringLiteral("mp4"));
    keep(exported.path);
    const media::Facts facts = media::probe(exported.path);
    ASSERT_TRUE(facts.opened);
    EXPECT_EQ(QSize(facts.width, facts.height), QSize(1024, 576));
    const QImage frame = media::frameAt(exported.path, 1.0);
    ASSERT_FALSE(frame.isNull());
    EXPECT_GT(media::share(frame, part(frame.rect(), 0.02, 0.1, 0.45, 0.9), red), 0.95) << "the export's left half";
    EXPECT_GT(media::share(frame, part(frame.rect(), 0.55, 0.1, 0.98, 0.9), blue), 0.95) << "the export's right half";
}

TEST_F(RealFiles, APhonesPortraitPhotoStandsUpright)
{
    // Stored 400 x 200, red left half and blue right, with the orientation
    // mark a phone writes for a portrait photo (6: turn a quarter clockwise
    // to show it): shown 200 x 400, red above blue.
    const QString stored = path(QStringLiteral("stored.jpg"));
    ASSERT_TRUE(ffmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                        QStringLiteral("color=c=red:s=400x200,drawbox=x=200:y=0:w=200:h=200:color=blue:t=fill"),
                        QStringLiteral("-frames:v"), QStringLiteral("1"), QStringLiteral("-q:v"), QStringLiteral("2"), stored}));
    const QString photo = path(QStringLiteral("IMG_0417.jpg"));
    {
        QFile in(stored);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        const QByteArray jpeg = in.readAll();
        ASSERT_TRUE(jpeg.startsWith("\xff\xd8"));
        QFile out(photo);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(mediafixture::withOrientationMark(jpeg, 6));
    }
    startEditor();
    steps::createProjectWithMedia(*this, QStringLiteral("16:9"), photo);
    const QRect row = steps::videoRow(*this, 0);
    const Entry tile = steps::binTile(*this, QFileInfo(photo).fileName());
    const auto upright = [](const QImage& image, const QRect& area, const char* where) {
        const QRect box = boxOf(image, area, [](QColor c) { return red(c) || blue(c); });
        ASSERT_FALSE(box.isEmpty()) << where << ": no picture";
        EXPECT_NEAR(double(box.width()) / box.height(), 0.5, 0.05) << where << ": the picture is " << box.width() << " x " << box.height();
        EXPECT_GT(media::share(image, part(box, 0.05, 0.05, 0.95, 0.45), red), 0.9) << where << ": red is not on top";
        EXPECT_GT(media::share(image, part(box, 0.05, 0.55, 0.95, 0.95), blue), 0.9) << where << ": blue is not below";
    };
    QImage seen;
    EXPECT_TRUE(eventually([&] {
        seen = desktop().grab();
        return !boxOf(seen, tile.rect(), red).isEmpty();
    }, 5)) << "the tile shows no picture";
    upright(seen, tile.rect(), "the bin's tile");
    // The bin's list gives the size it is shown at, and back to the tiles.
    click(waitFor(QStringLiteral("the bin's list button"), named(QStringLiteral("ic_fileType_list")) && shown()));
    QString listed;
    waitUntil(QStringLiteral("the bin's list with the photo's size"), [&] {
        const std::optional<Widget> list = widgets().first(isA(QStringLiteral("QTableWidget")) && shown());
        for (const Entry& cell : list ? list->items() : std::vector<Entry>())
            if (cell.text().contains(QLatin1Char('x')) && cell.text().front().isDigit())
                listed = cell.text();
        return !listed.isEmpty();
    });
    EXPECT_EQ(listed, QStringLiteral("200x400")) << "the bin's list";
    click(waitFor(QStringLiteral("the bin's tiles button"), named(QStringLiteral("ic_fileType_suolvetu")) && shown()));
    waitFor(QStringLiteral("the bin's tiles"), isA(QStringLiteral("QListWidget")) && shown());
    const int x = std::max(steps::timeScale(*this).x(0) + 4, row.left() + 12);
    desktop().dragAlong({tile.center(), QPoint(tile.center().x() + 40, row.top() - 40), QPoint(x, row.center().y())});
    waitUntil(QStringLiteral("the photo on the timeline"),
              [&] { return steps::clipViews(*this, QStringLiteral("TrackImageSourceView")).size() == 1; });
    steps::clickRuler(*this, 1.0);
    const QRect viewer = waitFor(QStringLiteral("the viewer's picture"), isA(QStringLiteral("VEMetalImageView"))).rect();
    EXPECT_TRUE(eventually([&] {
        seen = desktop().grab();
        const QRect top = boxOf(seen, viewer, red), bottom = boxOf(seen, viewer, blue);
        return !top.isEmpty() && !bottom.isEmpty() && top.center().y() < bottom.center().y();
    }, 5)) << "the viewer does not show the photo's red above its blue";
    shot(QStringLiteral("placed"));
    upright(seen, viewer, "the viewer");

    const steps::Exported exported = steps::exportThroughDialog(*this, QString(), QStringLiteral("mp4"));
    keep(exported.path);
    const QImage frame = media::frameAt(exported.path, 1.0);
    ASSERT_FALSE(frame.isNull());
    upright(frame, frame.rect(), "the export");
}

TEST_F(RealFiles, SurroundSoundAndASoundFileAreHeardAndMixedDownAndAVariableRateClipKeepsItsTimes)
{
    // A 5.1 clip: a tone of its own in the front left, the centre and the back right.
    const QString surround = path(QStringLiteral("Surround.mp4"));
    ASSERT_TRUE(ffmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("color=c=0x806040:s=384x216:d=4:r=25"),
                        QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                        QStringLiteral("aevalsrc=%1*sin(2*PI*%2*t)|0|%1*sin(2*PI*%3*t)|0|0|%1*sin(2*PI*%4*t):c=5.1:s=48000:d=4")
                            .arg(kSurroundLevel)
                            .arg(kFrontLeft)
                            .arg(kCentre)
                            .arg(kBackRight),
                        QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
                        QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-b:a"), QStringLiteral("256k"), QStringLiteral("-shortest"), surround}));
    // A sound file alone: a tone for its first half, silence for the rest.
    const QString memo = path(QStringLiteral("Voice memo.m4a"));
    ASSERT_TRUE(ffmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                        QStringLiteral("aevalsrc=if(lt(t\\,2)\\,0.5*sin(2*PI*%1*t)\\,0):s=44100:d=4").arg(kMemo),
                        memo}));
    // A clip of variable rate: 30 pictures a second for its first second, 5 after it;
    // red to 1.6 s, green to 3.2 s, blue to its end.
    const QString vfr = path(QStringLiteral("Variable rate.mp4"));
    ASSERT_TRUE(ffmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                        QStringLiteral("color=c=red:s=352x198:d=4.8:r=30,"
                                       "drawbox=x=0:y=0:w=352:h=198:color=lime:t=fill:enable='gte(t,1.6)',"
                                       "drawbox=x=0:y=0:w=352:h=198:color=blue:t=fill:enable='gte(t,3.2)',"
                                       "select='lt(t\\,1)+not(mod(n\\,6))'"),
                        QStringLiteral("-fps_mode"), QStringLiteral("vfr"), QStringLiteral("-c:v"), QStringLiteral("libx264"),
                        QStringLiteral("-bf"), QStringLiteral("0"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), vfr}));
    const double vfrLength = media::probe(vfr).duration;
    ASSERT_GT(vfrLength, 4.5);

    steps::projectWithMatchedClip(*this, surround);
    steps::importByDialog(*this, memo);
    steps::importByDialog(*this, vfr);
    waitUntil(QStringLiteral("three items in the bin"), [&] { return steps::binTiles(*this).size() == 3; }, 20);
    const int margin = steps::clipEdgeMargin(*this);
    const QRect videoRow = steps::videoRow(*this, 0), audioRow = steps::audioRow(*this, 0);
    // The sound file at the start of the sound row, the variable-rate clip after the surround clip.
    const steps::TimeScale scale = steps::timeScale(*this);
    const QPoint memoTile = steps::binTile(*this, QFileInfo(memo).fileName()).center();
    desktop().dragAlong({memoTile, QPoint(memoTile.x() + 30, audioRow.top() - 30), QPoint(scale.x(0) + 6, audioRow.center().y())});
    waitUntil(QStringLiteral("the sound file on the sound row"),
              [&] { return steps::clipViews(*this, QStringLiteral("TrackAudioSourceView")).size() == 1; });
    const QPoint vfrTile = steps::binTile(*this, QFileInfo(vfr).fileName()).center();
    desktop().dragAlong({vfrTile, QPoint(vfrTile.x() + 30, videoRow.top() - 30), QPoint(scale.x(4.1) + 6, videoRow.center().y())});
    waitUntil(QStringLiteral("the variable-rate clip on the video row"),
              [&] { return steps::clipViews(*this, QStringLiteral("TrackVideoSourceView")).size() == 2; });
    settle(1000);
    const QImage placed = shot(QStringLiteral("placed"));

    // The variable-rate clip as long as its pictures last.
    const steps::Spans videos = steps::clipSpans(*this, QStringLiteral("TrackVideoSourceView"), margin);
    ASSERT_EQ(videos.size(), 2u);
    const double vfrStart = videos[1].first;
    EXPECT_NEAR(videos[1].second - vfrStart, vfrLength, 0.1) << "the variable-rate clip's length on the timeline";

    // The sound file's waveform: a band in its first half (clear of its title), a line in its second.
    const Widget memoClip = steps::clipViews(*this, QStringLiteral("TrackAudioSourceView")).front();
    const QRect body = memoClip.rect().adjusted(margin + 4, 4, -margin - 4, -4);
    const QRgb base = media::meanColour(placed, QRect(body.right() - 8, body.top() + 4, 6, 4));
    // The waveform's mean height over a stretch of the clip, in pixels.
    const auto thickness = [&](double from, double to) {
        int marked = 0, columns = 0;
        for (int x = body.left() + int(body.width() * from); x <= body.left() + int(body.width() * to); ++x, ++columns)
            for (int y = body.top(); y <= body.bottom(); ++y)
                marked += media::colourDistance(placed.pixel(x, y), base) > 60;
        return columns ? double(marked) / columns : 0.0;
    };
    EXPECT_GT(thickness(0.2, 0.45), 6) << "no waveform where the sound file sounds";
    EXPECT_LT(thickness(0.55, 0.95), 3) << "a waveform where the sound file is silent";

    // Played from the start: every tone of the 5.1 clip in the sink, and the sound file's.
    SinkRecording sink(path(QStringLiteral("sink.f32")));
    ASSERT_TRUE(sink.start()) << "parec does not record the sink's monitor";
    waitUntil(QStringLiteral("the sink's monitor recorded"), [&] { return sink.mark() > 0; });
    const Widget play = waitFor(QStringLiteral("the viewer's play button"), hasToolTip(QStringLiteral("Play/Pause")));
    const QString before = steps::transport(*this).current.text();
    click(play);
    waitUntil(QStringLiteral("the viewer's clock to run"), [&] { return steps::transport(*this).current.text() != before; });
    const size_t from = sink.mark();
    settle(1500);
    const std::vector<float> heard = sink.between(from, sink.mark());
    click(play);
    sink.stop();
    shot(QStringLiteral("played"));
    const double seconds = double(heard.size()) / SinkRecording::kRate;
    ASSERT_GT(seconds, 1.0);
    // The sink's monitor gives the mean of its two channels: each 5.1 tone
    // at half its level or more as any down-mix places it, the sound file's
    // at its own (it is in both channels).
    for (const int tone : {kFrontLeft, kCentre, kBackRight})
        EXPECT_GT(media::toneLevel(heard, SinkRecording::kRate, tone, 0.1, seconds), kSurroundLevel * 0.3)
            << "the 5.1 clip's tone at " << tone << " Hz is not heard";
    EXPECT_GT(media::toneLevel(heard, SinkRecording::kRate, kMemo, 0.1, seconds), 0.5 * 0.7)
        << "the sound file at the start of its row is not heard";

    // The export: stereo, every tone in it, the variable-rate clip's colours at their times.
    const steps::Exported exported = steps::exportThroughDialog(*this, QString(), QStringLiteral("mp4"));
    keep(exported.path);
    const media::Facts facts = media::probe(exported.path);
    ASSERT_TRUE(facts.opened);
    EXPECT_EQ(facts.channels, 2);
    int rate = 0;
    const std::vector<float> mixed = media::sound(exported.path, &rate);
    // Read as both channels at 1/sqrt(2) each (MediaCheck.h).
    for (const int tone : {kFrontLeft, kCentre, kBackRight})
        EXPECT_GT(media::toneLevel(mixed, rate, tone, 0.3, 1.8), kSurroundLevel * 0.35)
            << "the 5.1 clip's tone at " << tone << " Hz is not in the export";
    EXPECT_GT(media::toneLevel(mixed, rate, kMemo, 0.3, 1.8), 0.5 * 0.7) << "the sound file is not in the export";
    // Red to 1.6 s of the clip, green to 3.2 s, blue after: at its pictures' own times.
    const std::pair<double, std::function<bool(QColor)>> colours[] = {
        {0.5, red}, {2.0, green}, {2.6, green}, {4.2, blue}};
    for (const auto& [t, expected] : colours) {
        const QImage frame = media::frameAt(exported.path, vfrStart + t);
        ASSERT_FALSE(frame.isNull()) << "no picture " << t << " s into the variable-rate clip";
        const QRgb seen = media::meanColour(frame, frame.rect().adjusted(8, 8, -8, -8), 4);
        EXPECT_TRUE(expected(QColor(seen))) << t << " s into the variable-rate clip the export shows "
                                            << media::describeColour(seen);
    }
}

TEST_F(RealFiles, ALosslessSoundFileComesInAtItsLengthAndSoundsInTheExport)
{
    const QString clip = path(QStringLiteral("Harbour.mp4"));
    ASSERT_TRUE(videoClip(QStringLiteral("color=c=0x406080:s=320x180:d=3:r=25"), clip));
    // FLAC keeps no bit rate in its stream, only the file has one.
    const QString song = path(QStringLiteral("Sea shanty.flac"));
    ASSERT_TRUE(ffmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                        QStringLiteral("aevalsrc=0.5*sin(2*PI*%1*t):s=48000:d=2.5").arg(kMemo), song}));
    steps::projectWithMatchedClip(*this, clip);
    steps::importByDialog(*this, song);
    waitUntil(QStringLiteral("the FLAC file in the bin"), [&] { return steps::binTiles(*this).size() == 2; }, 20);
    const QRect audioRow = steps::audioRow(*this, 0);
    const steps::TimeScale scale = steps::timeScale(*this);
    const QPoint tile = steps::binTile(*this, QFileInfo(song).fileName()).center();
    desktop().dragAlong({tile, QPoint(tile.x() + 30, audioRow.top() - 30), QPoint(scale.x(0) + 6, audioRow.center().y())});
    waitUntil(QStringLiteral("the FLAC file on the sound row"),
              [&] { return steps::clipViews(*this, QStringLiteral("TrackAudioSourceView")).size() == 1; });
    shot(QStringLiteral("placed"));
    const steps::Spans sounds = steps::clipSpans(*this, QStringLiteral("TrackAudioSourceView"), steps::clipEdgeMargin(*this));
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_NEAR(sounds[0].second - sounds[0].first, 2.5, 0.1) << "the FLAC file's length on the timeline";

    const steps::Exported exported = steps::exportThroughDialog(*this, QString(), QStringLiteral("mp4"));
    keep(exported.path);
    int rate = 0;
    const std::vector<float> mixed = media::sound(exported.path, &rate);
    EXPECT_GT(media::toneLevel(mixed, rate, kMemo, 0.3, 2.2), 0.5 * 0.7) << "the FLAC file is not in the export";
}

TEST_F(RealFiles, PicturesComeInAtTheirLengthsOverAVideoWithoutSound)
{
    // A video without sound: teal all over.
    const QString silent = path(QStringLiteral("Silent.mp4"));
    ASSERT_TRUE(videoClip(QStringLiteral("color=c=0x20a080:s=640x360:d=8:r=25"), silent));
    // A 4:3 picture whose left half is orange and right half clear.
    const QString picture = path(QStringLiteral("Half clear.png"));
    ASSERT_TRUE(ffmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                        QStringLiteral("color=c=black:s=480x360,format=rgba,geq=r='255':g='140':b='0':a='if(lt(X\\,240)\\,255\\,0)'"),
                        QStringLiteral("-frames:v"), QStringLiteral("1"), picture}));
    // A GIF of 16 pictures of 0.2 s: its upper half red for 1.6 s and blue after, its lower half clear.
    const QString gif = path(QStringLiteral("Blink.gif"));
    ASSERT_TRUE(ffmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                        QStringLiteral("color=c=black:s=320x200:d=3.2:r=5,format=rgba,"
                                       "geq=r='if(lt(T\\,1.6)\\,230\\,20)':g='30':b='if(lt(T\\,1.6)\\,20\\,230)':a='if(lt(Y\\,100)\\,255\\,0)'"),
                        QStringLiteral("-filter_complex"), QStringLiteral("[0]split[a][b];[a]palettegen=reserve_transparent=1[p];[b][p]paletteuse=alpha_threshold=128"),
                        gif}));

    // The video on the lower row (the project matched to it), the pictures over it on the upper one.
    startEditor();
    steps::createProject(*this, QStringLiteral("16:9"));
    steps::dismissGuides(*this);
    for (const QString& file : {silent, picture, gif})
        steps::importByDialog(*this, file);
    waitUntil(QStringLiteral("three items in the bin"), [&] { return steps::binTiles(*this).size() == 3; }, 20);
    std::vector<QRect> videoRows;
    for (const steps::Row& row : steps::trackRows(*this))
        if (!row.audio)
            videoRows.push_back(row.cell.rect());
    ASSERT_GE(videoRows.size(), 2u);
    const QPoint silentTile = steps::binTile(*this, QFileInfo(silent).fileName()).center();
    desktop().dragAlong({silentTile, QPoint(videoRows[1].left() + 12, videoRows[0].top() - 40),
                         QPoint(videoRows[1].left() + 12, videoRows[1].center().y())});
    steps::answerMatchQuestion(*this);
    waitUntil(QStringLiteral("the video on the timeline"),
              [&] { return steps::clipViews(*this, QStringLiteral("TrackVideoSourceView")).size() == 1; });
    settle(500);
    const int margin = steps::clipEdgeMargin(*this);
    // The rows where they stand now.
    videoRows.clear();
    for (const steps::Row& row : steps::trackRows(*this))
        if (!row.audio)
            videoRows.push_back(row.cell.rect());

    // The picture at the start of the upper row, the GIF after it.
    const steps::TimeScale scale = steps::timeScale(*this);
    const QPoint pictureTile = steps::binTile(*this, QFileInfo(picture).fileName()).center();
    desktop().dragAlong({pictureTile, QPoint(pictureTile.x() + 30, videoRows[0].top() - 30), QPoint(scale.x(0) + 6, videoRows[0].center().y())});
    waitUntil(QStringLiteral("the picture on the upper row"),
              [&] { return steps::clipViews(*this, QStringLiteral("TrackImageSourceView")).size() == 1; });
    const QPoint gifTile = steps::binTile(*this, QFileInfo(gif).fileName()).center();
    desktop().dragAlong({gifTile, QPoint(gifTile.x() + 30, videoRows[0].top() - 30), QPoint(scale.x(4.3) + 6, videoRows[0].center().y())});
    waitUntil(QStringLiteral("the GIF on the upper row"),
              [&] { return steps::clipViews(*this, QStringLiteral("TrackStickerSourceView")).size() == 1; });
    settle(800);
    shot(QStringLiteral("placed"));

    // A still picture stands 4 s; a GIF as long as its pictures' delays add up to.
    const steps::Spans pictures = steps::clipSpans(*this, QStringLiteral("TrackImageSourceView"), margin);
    const steps::Spans gifs = steps::clipSpans(*this, QStringLiteral("TrackStickerSourceView"), margin);
    ASSERT_EQ(pictures.size(), 1u);
    ASSERT_EQ(gifs.size(), 1u);
    EXPECT_NEAR(pictures[0].second - pictures[0].first, 4.0, 0.1) << "the picture's length on the timeline";
    EXPECT_NEAR(gifs[0].second - gifs[0].first, 3.2, 0.1) << "the GIF's length on the timeline";
    const auto teal = [](QColor c) { return std::abs(c.red() - 0x20) < 40 && std::abs(c.green() - 0xa0) < 40 && std::abs(c.blue() - 0x80) < 40; };
    const auto orange = [](QColor c) { return c.red() > 200 && std::abs(c.green() - 140) < 40 && c.blue() < 60; };

    // The viewer a second in: the picture's opaque half, as tall as the canvas, the video beside it and through its clear half.
    steps::clickRuler(*this, pictures[0].first + 1.0);
    const QRect viewer = waitFor(QStringLiteral("the viewer's picture"), isA(QStringLiteral("VEMetalImageView"))).rect();
    QRect opaque;
    QImage seen;
    const bool shownInViewer = eventually([&] {
        seen = desktop().grab();
        opaque = boxOf(seen, viewer, orange);
        return !opaque.isEmpty() && opaque.height() > 50;
    }, 5);
    shot(QStringLiteral("picture-in-viewer"));
    ASSERT_TRUE(shownInViewer) << "the viewer does not show the picture";
    EXPECT_NEAR(double(opaque.width()) / opaque.height(), 240.0 / 360.0, 0.06)
        << "the picture's opaque half in the viewer is " << opaque.width() << " x " << opaque.height();
    EXPECT_GT(media::share(seen, QRect(opaque.right() + 4, opaque.top() + 4, opaque.width() - 8, opaque.height() - 8), teal), 0.9)
        << "the video does not show through the picture's clear half in the viewer";

    // The export: the picture's orange half over the video, its clear half and
    // what it leaves free the video's teal; the GIF's upper half red and then
    // blue over the teal, its lower half clear.
    const steps::Exported exported = steps::exportThroughDialog(*this, QString(), QStringLiteral("mp4"));
    keep(exported.path);
    const media::Facts facts = media::probe(exported.path);
    ASSERT_TRUE(facts.opened);
    ASSERT_EQ(facts.width, 640);
    ASSERT_EQ(facts.height, 360);
    EXPECT_NEAR(facts.duration, 8.0, 0.1) << "the export's length";
    if (facts.hasAudio) {
        int rate = 0;
        const std::vector<float> sound = media::sound(exported.path, &rate);
        EXPECT_LT(media::rms(sound, rate, 0.2, 7.5), 0.001) << "sound in the export of a video without sound";
    }
    const auto gifRed = [](QColor c) { return c.red() > 170 && c.green() < 80 && c.blue() < 80; };
    const auto gifBlue = [](QColor c) { return c.blue() > 170 && c.red() < 80 && c.green() < 80; };
    const QImage still = media::frameAt(exported.path, pictures[0].first + 1.0);
    ASSERT_FALSE(still.isNull());
    // A 4:3 picture fitted into the 16:9 canvas stands from x 80 to 560.
    EXPECT_GT(media::share(still, QRect(92, 20, 216, 320), orange), 0.9) << "the picture's opaque half";
    EXPECT_GT(media::share(still, QRect(332, 20, 216, 320), teal), 0.9) << "the video through the picture's clear half";
    EXPECT_GT(media::share(still, QRect(8, 20, 60, 320), teal) + media::share(still, QRect(572, 20, 60, 320), teal), 1.8)
        << "the video beside the picture";
    for (const auto& [into, colour, name] : {std::tuple{0.8, std::function<bool(QColor)>(gifRed), "red"},
                                             std::tuple{2.4, std::function<bool(QColor)>(gifBlue), "blue"}}) {
        const QImage frame = media::frameAt(exported.path, gifs[0].first + into);
        ASSERT_FALSE(frame.isNull());
        const QRect gifBox = boxOf(frame, frame.rect(), colour);
        EXPECT_FALSE(gifBox.isEmpty()) << "the GIF's upper half is not " << name << " " << into << " s into it";
        if (gifBox.isEmpty())
            continue;
        // Its upper half as wide as 320 : 100 would have it; below it the clear half shows the video.
        EXPECT_NEAR(double(gifBox.width()) / gifBox.height(), 3.2, 0.25) << "the GIF's upper half is " << gifBox.width() << " x " << gifBox.height();
        const QRect below(gifBox.left() + 4, gifBox.bottom() + 4, gifBox.width() - 8, gifBox.height() - 8);
        EXPECT_GT(media::share(frame, below, teal), 0.9) << "the video through the GIF's clear half, " << into << " s into it";
    }
}
