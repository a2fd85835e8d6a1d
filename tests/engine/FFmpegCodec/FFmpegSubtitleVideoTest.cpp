// Subtitles drawn onto video by the in-process command: bitmap subtitle
// streams as inputs of filter graphs, and text subtitles burnt in by a filter.

#include "MediaFixture.h"
#include "RunHelpers.h"
#include "support/TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using runhelpers::run;

namespace {

// Cleared in SetUp and again at the start of each looped case, so a search in it sees only what
// came after the last clear.
std::string& g_subtitleMessages = runhelpers::messages();

// The literals "96x54", "r=12" and "d=2.5" in blackVideo(), and the box script's PlayResX and
// PlayResY, repeat these values and must change with them: 30 frames / 12 per second = 2.5 s.
constexpr int kW = 96, kH = 54, kFps = 12, kFrames = 30; // 2.5 s

// Raw RGB frames of an output written with -f rawvideo -pix_fmt rgb24.
struct RawFrames {
    QByteArray data;
    // One frame takes 96 * 54 * 3 = 15552 bytes. The division drops an incomplete last frame.
    int count() const { return data.size() / (kW * kH * 3); }
    // The brightest channel of the pixel.
    int level(int frame, int x, int y) const
    {
        // Rows are packed without padding. Pixel (20,14) of frame 6 is pixel number 6 * 5184 + 14
        // * 96 + 20 = 32468, so its bytes start at 97404. The indices are not checked here, which
        // is why the tests assert count() before they read pixels.
        const auto* p = reinterpret_cast<const unsigned char*>(data.constData()) + (size_t(frame) * kW * kH + size_t(y) * kW + size_t(x)) * 3;
        return std::max({p[0], p[1], p[2]});
    }
};

// A file that does not open gives no data and count() 0, so the caller's frame count assertion
// reports it.
RawFrames readRaw(const std::string& path)
{
    QFile f(QString::fromStdString(path));
    RawFrames r;
    if (f.open(QIODevice::ReadOnly))
        r.data = f.readAll();
    return r;
}

class FFmpegSubtitleVideoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_subtitleMessages.clear();
        ffcmd::setMessageSink(runhelpers::captureSink);
        dir = testsupport::makeTempFolder("ffsubvid").toStdString();
    }
    void TearDown() override { ffcmd::setMessageSink(nullptr); }

    // Two subtitles with a gap: a rectangle at (10,8) 20x12 from 0.5 s to
    // 1.5 s, and one at (60,30) 16x10 from 2.0 s to 2.25 s.
    std::string subtitles(int canvasW = 0, int canvasH = 0)
    {
        // The name carries only the canvas width, so a second call with the same width writes over
        // the first file.
        const std::string path = dir + "/subs" + std::to_string(canvasW) + ".mkv";
        // A canvas of 0 makes the fixture leave the size out of the stream, which the 720x576 case
        // depends on. Both rectangles are opaque white, to stand out against the black video.
        EXPECT_TRUE(fixture::makeBitmapSubtitles(QString::fromStdString(path), canvasW, canvasH,
                                                 {{0.5, 1.5, 10, 8, 20, 12, 0xffffffff},
                                                  {2.0, 2.25, 60, 30, 16, 10, 0xffffffff}}));
        return path;
    }
    // Black video of kFrames frames, alone or with the subtitles in the same file.
    std::string blackVideo(const std::string& subs)
    {
        // Two names, because the overlay test keeps both files in one folder at once.
        const std::string path = dir + (subs.empty() ? "/black.mkv" : "/black_subs.mkv");
        std::vector<std::string> a = {"ffmpeg"};
        if (!subs.empty())
            a.insert(a.end(), {"-i", subs});
        // The picture is generated inside the graph, so the subtitle file, when there is one, is
        // input 0 and "0:s" finds it.
        a.insert(a.end(), {"-filter_complex", "color=c=black:s=96x54:r=12:d=2.5,format=yuv420p[v]", "-map", "[v]"});
        if (!subs.empty())
            a.insert(a.end(), {"-map", "0:s", "-c:s", "copy"});
        // FFV1 is lossless, so the black stays black for the brightness checks.
        a.insert(a.end(), {"-c:v", "ffv1", "-y", path});
        EXPECT_EQ(run(a), 0) << g_subtitleMessages;
        return path;
    }
    std::string dir;
};

} // namespace

// The null filter passes the subtitle canvas through unchanged, so the size of the output video is
// the canvas size chosen for the stream. The three cases cover a stream with no size at all, a
// size given on the command line, and a size taken from the video in the same file.
TEST_F(FFmpegSubtitleVideoTest, CanvasTakesTheGivenDecoderOrVideoSize)
{
    const std::string bare = subtitles();
    const std::string withVideo = blackVideo(bare);
    struct Case {
        std::vector<std::string> inputArgs;
        int w, h;
        bool defaultMessage;
    } cases[] = {
        {{"-i", bare}, 720, 576, true},
        {{"-canvas_size", "160x90", "-i", bare}, 160, 90, false},
        {{"-i", withVideo}, kW, kH, false},
    };
    int n = 0;
    for (auto& c : cases) {
        g_subtitleMessages.clear();
        const std::string out = dir + "/canvas" + std::to_string(n++) + ".mkv";
        std::vector<std::string> a = {"ffmpeg"};
        a.insert(a.end(), c.inputArgs.begin(), c.inputArgs.end());
        // Only the size is examined, so two frames are enough.
        a.insert(a.end(), {"-filter_complex", "[0:s]null[v]", "-map", "[v]", "-frames:v", "2", "-c:v", "ffv1", "-y", out});
        ASSERT_EQ(run(a), 0) << c.inputArgs[1] << g_subtitleMessages;
        const auto p = fixture::probe(QString::fromStdString(out));
        EXPECT_EQ(p.width, c.w) << c.inputArgs[1];
        EXPECT_EQ(p.height, c.h) << c.inputArgs[1];
        // Checked both ways: the message about the default canvas must appear in the first case
        // and must be absent from the other two.
        EXPECT_EQ(g_subtitleMessages.find("sub2video: using 720x576 canvas") != std::string::npos, c.defaultMessage)
            << c.inputArgs[1];
    }
}

TEST_F(FFmpegSubtitleVideoTest, BitmapSubtitlesAreOverlaidForTheirTimeOnly)
{
    const std::string subs = subtitles();
    const std::string video = blackVideo("");
    const std::string both = blackVideo(subs);
    struct Case {
        const char* name;
        std::vector<std::string> inputs;
        const char* graph;
    } cases[] = {
        // From a file of their own: nothing but the subtitles moves the canvas on.
        {"separate", {"-i", video, "-i", subs}, "[0:v][1:s]overlay,format=rgb24[v]"},
        // In the video's file: the video's packets move the canvas on.
        {"same file", {"-i", both}, "[0:v][0:s]overlay,format=rgb24[v]"},
    };
    for (auto& c : cases) {
        g_subtitleMessages.clear();
        const std::string out = dir + "/burnt.rgb";
        std::vector<std::string> a = {"ffmpeg"};
        a.insert(a.end(), c.inputs.begin(), c.inputs.end());
        a.insert(a.end(), {"-filter_complex", c.graph, "-map", "[v]", "-f", "rawvideo", "-pix_fmt", "rgb24", "-y", out});
        ASSERT_EQ(run(a), 0) << c.name << g_subtitleMessages;
        const RawFrames f = readRaw(out);
        // The overlay must neither lengthen nor shorten the video, although the last subtitle ends
        // at 2.25 s, before the video does.
        ASSERT_EQ(f.count(), kFrames) << c.name;
        for (int i = 0; i < kFrames; i++) {
            const double t = double(i) / kFps;
            // The start counts and the end does not: the first rectangle covers frames 6 (0.5 s)
            // to 17, and frame 18 (1.5 s) is black again; the second covers frames 24 to 26. These
            // times are exact in binary, so the comparisons at the edges are reliable.
            const bool first = t >= 0.5 && t < 1.5, second = t >= 2.0 && t < 2.25;
            // (20,14) lies inside the first rectangle, x 10 to 29 and y 8 to 19; (67,34) lies
            // inside the second, x 60 to 75 and y 30 to 39. The wide gap between the limits 128
            // and 32 leaves room for rounding in the colour conversions.
            EXPECT_EQ(f.level(i, 20, 14) > 128, first) << c.name << " frame " << i;
            EXPECT_EQ(f.level(i, 67, 34) > 128, second) << c.name << " frame " << i;
            EXPECT_LT(f.level(i, 45, 45), 32) << c.name << " frame " << i; // never covered
        }
    }
}

TEST_F(FFmpegSubtitleVideoTest, TextSubtitlesAreBurntInByTheSubtitlesFilter)
{
    const std::string video = blackVideo("");
    // A drawn box needs no font: 24x14 at (40,20) from 1.0 s to 2.0 s.
    const std::string ass = dir + "/box.ass";
    {
        // The enclosing block destroys the QFile, which flushes and closes the script before the
        // command reads it.
        QFile f(QString::fromStdString(ass));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The script's resolution equals the video's, so its coordinates are pixels. Alignment 7
        // makes \pos the top left corner of the drawing, and with outline and shadow at 0 nothing
        // is painted outside the box.
        f.write("[Script Info]\nScriptType: v4.00+\nPlayResX: 96\nPlayResY: 54\n\n"
                "[V4+ Styles]\nFormat: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, "
                "BackColour, Bold, Italic, Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, BorderStyle, Outline, "
                "Shadow, Alignment, MarginL, MarginR, MarginV, Encoding\n"
                "Style: Default,Sans,20,&H00FFFFFF,&H000000FF,&H00000000,&H00000000,0,0,0,0,100,100,0,0,1,0,0,7,0,0,0,1\n\n"
                "[Events]\nFormat: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n"
                "Dialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,{\\pos(40,20)\\p1}m 0 0 l 24 0 24 14 0 14{\\p0}\n");
    }
    const std::string out = dir + "/text.rgb";
    ASSERT_EQ(run({"ffmpeg", "-i", video, "-vf", "subtitles=" + ass, "-f", "rawvideo", "-pix_fmt", "rgb24", "-y", out}),
              0)
        << g_subtitleMessages;
    const RawFrames f = readRaw(out);
    ASSERT_EQ(f.count(), kFrames);
    for (int i = 0; i < kFrames; i++) {
        const double t = double(i) / kFps;
        // (52,27) is in the middle of the box, which spans x 40 to 63 and y 20 to 33. It must be
        // lit for frames 12 to 23 and dark at frame 24, which is 2.0 s.
        EXPECT_EQ(f.level(i, 52, 27) > 128, t >= 1.0 && t < 2.0) << "frame " << i;
        EXPECT_LT(f.level(i, 10, 10), 32) << "frame " << i;
    }
}
