// Exports of a real project through the export's own project render and
// mixer (no stand-in), read back with the engine's decoder.

#include "Core/Export/VevuVideoExport.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VESource.h"
#include "Core/Project/VEVideoSource.h"
#include "Core/Render/VEMediaDecoder.h"

#include "ExportTestSupport.h"
#include "support/MediaFixture.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The canvas is 12 : 5 like the clip, which fills it at twice its size.
const QSizeF kProjectCanvas(192, 80);
constexpr double kClipStart = 0.42;   // the clip's first frame is export frame 11 (0.44 s)
constexpr double kClipLength = 0.76;  // to 1.18 s
constexpr double kProjectLength = 1.4;

struct Picture {
    bool ok = false;
    int frameNumber = -1;
    double meanLuma = 0;
};

// The file's pictures at the given times (ascending), decoded forward.
std::vector<Picture> picturesAt(const QString& path, std::initializer_list<double> times)
{
    std::vector<Picture> pictures;
    VEMediaDecoder d;
    d.useHardwareDecoding = false;
    const bool opened = d.media_decoder_open(path, 2, 48000);
    for (const double t : times) {
        Picture p;
        if (opened && d.media_decoder_video_frame_at(t)) {
            VEFrameData r = d.media_decoder_take_video_frame();
            if (r.planeY && r.width > 0 && r.height > 0) {
                p.ok = true;
                const int w = int(r.width), h = int(r.height);
                p.frameNumber = mediafixture::frameNumberOf(r.planeY, r.lineY, w, h);
                double sum = 0;
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x)
                        sum += r.planeY[size_t(y) * r.lineY + x];
                p.meanLuma = sum / (double(w) * h);
            }
            d.media_decoder_release_frame(r);
        }
        pictures.push_back(p);
    }
    return pictures;
}

// The first channel of the file's sound at 48 kHz, placed by the packets' times.
std::vector<float> soundOf(const QString& path)
{
    std::vector<float> sound;
    VEMediaDecoder d;
    d.videoUnavailable = true;
    if (!d.media_decoder_open(path, 2, 48000))
        return sound;
    for (;;) {
        int32_t n = 0;
        VEFrameData* records = d.media_decoder_read_audio(&n, false);
        if (!records || n <= 0)
            break;
        const auto* s = static_cast<const int16_t*>(records[0].data);
        const int64_t first = std::llround(records[0].time * 48000);
        if (s && first >= 0 && records[0].length > 0) {
            sound.resize(std::max(sound.size(), size_t(first + records[0].length)), 0.0f);
            for (int32_t i = 0; i < records[0].length; ++i)
                sound[size_t(first + i)] = float(s[i * 2]) / 32768.0f;
        }
        VEMediaDecoder::media_decoder_free_audio(records, n);
    }
    return sound;
}

double level(const std::vector<float>& sound, double from, double to)
{
    const size_t a = size_t(from * 48000), b = std::min(sound.size(), size_t(to * 48000));
    if (b <= a)
        return -1;
    double sum = 0;
    for (size_t i = a; i < b; ++i)
        sum += double(sound[i]) * sound[i];
    return std::sqrt(sum / double(b - a));
}

struct ProjectOutcome {
    int calls = 0;
    bool finished = false;
    QString message;
};

ProjectOutcome exportProject(const std::shared_ptr<VEProject>& project, const QString& path, const QString& video,
                      const QString& audio)
{
    ProjectOutcome outcome;
    auto exporter = VevuVideoExport::initWithProject(project);
    exporter->setDisableAutoSize(true);
    exporter->exportWithPath(path, kProjectCanvas, 25, video, 800, audio, 128, 48000, "Stereo", [](float, float) {},
                             [&outcome](bool finished, const QVariantMap& error) {
                                 ++outcome.calls;
                                 outcome.finished = finished;
                                 outcome.message = error.value("message").toString();
                             });
    QDeadlineTimer deadline(60000);
    while (outcome.calls == 0 && !deadline.hasExpired())
        testsupport::pumpMainOnce();
    return outcome;
}

struct Container {
    const char* name;
    const char* video;
    const char* audio;
    const char* videoCodec;
    const char* audioCodec;
};

// A 96 x 40 clip with a 440 Hz tone at 0.3, placed at 0.42 s for 0.76 s in a
// 1.4 s project, exported and read back.
void exportsTheClip(const Container& c)
{
    mediafixture::Options o;
    o.width = 96;
    o.height = 40;
    const QString clipPath = mediafixture::make("clip", "mp4", o); // 1 s
    ASSERT_FALSE(clipPath.isEmpty());
    auto project = VEProject::init();
    project->setVideoSize(kProjectCanvas);
    auto clip = VESource::sourceWithFilePath(clipPath);
    ASSERT_TRUE(std::dynamic_pointer_cast<VEVideoSource>(clip));
    {
        VEProject::EditLock edit(*project);
        clip->setProject(project);
        clip->setDuration(kClipLength);
        ASSERT_TRUE(project->addSource(clip, kClipStart, 0, VEProject::kHandleTypeOverwrite, nullptr));
        clip->setStartTime(kClipStart);
        clip->setDuration(kClipLength);
        clip->setBaseFrame(QRectF(QPointF(0, 0), kProjectCanvas));
        project->setDuration(kProjectLength);
    }

    const QString path = QDir(testsupport::makeTempFolder()).filePath(c.name);
    const ProjectOutcome outcome = exportProject(project, path, c.video, c.audio);
    EXPECT_EQ(outcome.calls, 1);
    ASSERT_TRUE(outcome.finished) << outcome.message.toStdString();

    const exporttest::MediaFacts facts = exporttest::readBack(path);
    ASSERT_TRUE(facts.opened);
    EXPECT_EQ(facts.videoCodec, c.videoCodec);
    EXPECT_EQ(facts.audioCodec, c.audioCodec);
    EXPECT_EQ(facts.width, 192);
    EXPECT_EQ(facts.height, 80);
    EXPECT_EQ(facts.videoFrames, 35);
    EXPECT_NEAR(facts.duration, kProjectLength, 0.06);
    EXPECT_NEAR(facts.audioDuration, kProjectLength, 0.06);
    EXPECT_EQ(facts.sampleRate, 48000);

    // Before the clip: the black background. Under it: the clip's own frame
    // for the time (0.8 s is 0.38 s into the clip: its frame 9).
    const std::vector<Picture> pictures = picturesAt(path, {0.2, 0.8});
    ASSERT_TRUE(pictures[0].ok && pictures[1].ok);
    EXPECT_LT(pictures[0].meanLuma, 24);
    EXPECT_GT(pictures[1].meanLuma, 60);
    EXPECT_EQ(pictures[1].frameNumber, 9);

    // The clip's tone from its start to its end, silence around it.
    const std::vector<float> sound = soundOf(path);
    EXPECT_LT(level(sound, 0.0, 0.38), 0.01);
    EXPECT_NEAR(level(sound, 0.5, 1.1), 0.3 / std::sqrt(2.0), 0.04);
    EXPECT_LT(level(sound, 1.25, 1.38), 0.01);
}

} // namespace

// The asset writer's path: BGRA frames from the render's output node.
TEST(VevuVideoExportProject, AClipWithSoundExportsToMp4)
{
    exportsTheClip({"movie.mp4", "H264", "AAC", "h264", "aac"});
}

// The codec session's path: the track mix node's YUV planes, the sound
// written between the frames (Matroska).
TEST(VevuVideoExportProject, AClipWithSoundExportsToMatroska)
{
    exportsTheClip({"movie.mkv", "H264", "AAC", "h264", "aac"});
}

// 4:2:0 encoders take even sides only: a canvas of 161 x 91 exports at
// 162 x 92 (the nearest even sides, the rule the export window's sizes are
// decided by) through the asset writer, and at even sides through the
// session, instead of failing in the encoder.
TEST(VevuVideoExportProject, AnOddCanvasExportsAtEvenSides)
{
    mediafixture::Options o;
    o.width = 96;
    o.height = 40;
    o.frames = 10;
    const QString clipPath = mediafixture::make("odd", "mp4", o);
    ASSERT_FALSE(clipPath.isEmpty());
    const QSizeF odd(161, 91);
    auto project = VEProject::init();
    project->setVideoSize(odd);
    auto clip = VESource::sourceWithFilePath(clipPath);
    ASSERT_TRUE(clip);
    {
        VEProject::EditLock edit(*project);
        clip->setProject(project);
        ASSERT_TRUE(project->addSource(clip, 0, 0, VEProject::kHandleTypeOverwrite, nullptr));
        clip->setDuration(0.4);
        project->setDuration(0.4);
    }
    for (const char* name : {"odd.mp4", "odd.mkv"}) {
        SCOPED_TRACE(name);
        const QString path = QDir(testsupport::makeTempFolder()).filePath(name);
        ProjectOutcome outcome;
        auto exporter = VevuVideoExport::initWithProject(project);
        exporter->setDisableAutoSize(true);
        exporter->exportWithPath(path, odd, 25, "H264", 800, "AAC", 128, 48000, "Stereo", [](float, float) {},
                                 [&outcome](bool finished, const QVariantMap& error) {
                                     ++outcome.calls;
                                     outcome.finished = finished;
                                     outcome.message = error.value("message").toString();
                                 });
        QDeadlineTimer deadline(60000);
        while (outcome.calls == 0 && !deadline.hasExpired())
            testsupport::pumpMainOnce();
        ASSERT_TRUE(outcome.finished) << outcome.message.toStdString();
        const exporttest::MediaFacts facts = exporttest::readBack(path);
        ASSERT_TRUE(facts.opened);
        if (std::string(name) == "odd.mp4") {
            EXPECT_EQ(facts.width, 162);
            EXPECT_EQ(facts.height, 92);
        }
        // The session widens the rows to whole blocks of 32 and keeps the shape.
        EXPECT_EQ(facts.width % 2, 0);
        EXPECT_EQ(facts.height % 2, 0);
        EXPECT_EQ(facts.videoFrames, 10);
    }
}
