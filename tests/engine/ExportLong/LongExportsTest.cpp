// Exports of long clips run to their end: late frames of a long clip cost
// more than early ones (its pictures are read from further into the file,
// key frames far apart), and no frame may be given up for taking long.
// Clips are made at test time with a key frame every 250 pictures, as
// cameras and screen recorders write them.

#include "../ExportRuns/ExportRunsSupport.h"
#include "../Export/ExportTestSupport.h"
#include "Core/Project/VEProject.h"

#include "support/MediaFixture.h"
#include "support/TestSupport.h"

#include <QDir>

#include <gtest/gtest.h>

#include <thread>

namespace {

constexpr int kFps = 25;

mediafixture::Options longClipOptions(int width, int height, double seconds)
{
    mediafixture::Options o;
    o.videoCodec = mediafixture::VideoCodec::H264;
    o.width = width;
    o.height = height;
    o.fps = kFps;
    o.frames = int(seconds * kFps);
    o.gop = 250;
    o.sampleRate = 48000;
    return o;
}

// Exports the project and checks that every frame of its length is in the file.
void exportsToTheEnd(const std::shared_ptr<VEProject>& project, const QString& name, int kbps)
{
    ASSERT_TRUE(project);
    const QString path = QDir(testsupport::makeTempFolder()).filePath(name);
    const exportruns::Outcome outcome = exportruns::exportProject(project, path, kbps, 780);
    ASSERT_TRUE(outcome.inTime) << "the export did not end within its time";
    EXPECT_EQ(outcome.calls, 1);
    ASSERT_TRUE(outcome.finished) << outcome.message.toStdString();
    const exporttest::MediaFacts facts = exporttest::readBack(path);
    ASSERT_TRUE(facts.opened);
    EXPECT_EQ(facts.videoFrames, int(project->duration() * kFps));
    EXPECT_NEAR(facts.duration, project->duration(), 0.05);
    EXPECT_NEAR(facts.audioDuration, project->duration(), 0.05);
}

} // namespace

// A minute of two 1080p clips, a picture in the corner over a full-frame one.
TEST(LongExportTwoClips, AMinuteOfAPictureInPictureOverAFullFrameClip)
{
    // The two clips are written side by side (each fixture encodes on one thread).
    const mediafixture::Options o = longClipOptions(1920, 1080, 60);
    const QString full = mediafixture::uniquePath("full", "mp4");
    const QString corner = mediafixture::uniquePath("corner", "mp4");
    bool cornerWritten = false;
    std::thread writer([&] { cornerWritten = mediafixture::write(corner, o); });
    const bool fullWritten = mediafixture::write(full, o);
    writer.join();
    ASSERT_TRUE(fullWritten && cornerWritten);
    const QSizeF canvas(1920, 1080);
    exportsToTheEnd(exportruns::projectOf(canvas, kFps,
                                          {{full, 0, 60, 0, {}}, {corner, 0, 60, 1, QRectF(1152, 72, 672, 378)}}),
                    "minute.mp4", 8000);
}

// Three minutes of one 640 x 360 clip.
TEST(LongExportOneClip, ThreeMinutesOfOneSmallClip)
{
    const QString clip = mediafixture::make("small", "mp4", longClipOptions(640, 360, 180));
    ASSERT_FALSE(clip.isEmpty());
    exportsToTheEnd(exportruns::projectOf(QSizeF(640, 360), kFps, {{clip, 0, 180, 0, {}}}), "three-minutes.mp4", 1500);
}
