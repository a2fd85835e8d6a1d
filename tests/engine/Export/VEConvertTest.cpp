/*
 * Checks the conversion job around the encoder: probing an input into an info map, accepting sound
 * files as sources, thinning out progress reports, and laying projects and single clips end to end
 * for one export. Handlers are given the main queue to run on, which the tests pump for a fixed
 * time before they look at results. The last test uses a render callback that delivers no picture,
 * as it is about the layout and not about the written file.
 */
#include "Core/Export/VEConvert.h"
#include "Core/Export/VEConvertManager.h"
#include "Core/Project/VEAudioSource.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VEVideoSource.h"

#include "ExportTestSupport.h"
#include "support/MediaFixture.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>

#include <gtest/gtest.h>

namespace {

// Pumps for the whole time and does not stop at the first result, so an unwanted second call has a
// chance to arrive as well.
void spin(int milliseconds)
{
    QDeadlineTimer deadline(milliseconds);
    while (!deadline.hasExpired())
        testsupport::pumpMainOnce();
}

// Builds a project with one clip and a sound half as long. The duration is reset last, once both
// sources are in their lists.
std::shared_ptr<VEProject> projectWithClip(double duration)
{
    auto project = VEProject::init();
    auto clip = std::make_shared<VEVideoSource>();
    clip->setDuration(duration);
    project->assetClips().push_back(clip);
    auto sound = std::make_shared<VEAudioSource>();
    sound->setDuration(duration / 2);
    project->annotations().push_back(sound);
    project->resetDuration();
    return project;
}

} // namespace

TEST(VEConvert, ProbesAFileIntoTheEncodeInfoOnce)
{
    const QString path = QDir(testsupport::makeTempFolder()).filePath("probe.mkv");
    ASSERT_EQ(exporttest::writeJob(path, {"mkv", "MPEG-4", "AAC", 112, 64, 25, 60, 48000, "Mono"}), "");
    auto job = VEConvert::init();
    job->setInputPath(path);
    const QVariantMap info = job->inputSourceInfo();
    EXPECT_EQ(info.value(EncodeInfoVideoSize).toSizeF(), QSizeF(112, 64));
    EXPECT_EQ(info.value(EncodeInfoVideoCodec).toString(), "MPEG-4");
    EXPECT_EQ(info.value(EncodeInfoAudioCodec).toString(), "AAC");
    EXPECT_EQ(info.value(EncodeInfoSample).toInt(), 48000);
    // The file was written with one channel, but the encode info is expected to say 2.
    EXPECT_EQ(info.value(EncodeInfoNumberChannels).toInt(), 2);
    EXPECT_EQ(info.value(EncodeInfoVideoType).toString(), "MKV");
    // 60 frames at 25 fps last 2.4 s, while the info is expected to give 2, without the fraction.
    EXPECT_FLOAT_EQ(info.value(EncodeInfoDuration).toFloat(), 2);
    EXPECT_FLOAT_EQ(info.value(EncodeInfoKeyFrameInterval).toFloat(), 10);
    // With the file gone a new probe would fail, so an equal map proves that the first result was
    // kept.
    QFile::remove(path);
    EXPECT_EQ(job->inputSourceInfo(), info);

    QVariantMap error;
    auto missing = VEConvert::initWithInputPath("/nonexistent/none.mov", &error);
    EXPECT_EQ(error.value("info").toString(), "input file no exist");
    // A missing input still yields a job object; the failure shows in the error map and in the
    // null source.
    EXPECT_EQ(missing->source(), nullptr);
}

TEST(VEConvert, SoundFilesOfEveryKindAreDecodable)
{
    // FLAC and PCM streams carry no bit rate of their own; the file's is theirs.
    const QString folder = testsupport::makeTempFolder();
    for (const char* name : {"tone.flac", "tone.wav", "tone.mp3", "tone.m4a"}) {
        const QString path = QDir(folder).filePath(QLatin1String(name));
        mediafixture::Options options;
        options.video = false;
        // 30 frames at 25 fps set the 1.2 s expected below, even though no picture is written.
        options.frames = 30;
        options.sampleRate = 48000;
        ASSERT_TRUE(mediafixture::write(path, options)) << name;
        QVariantMap error;
        const auto job = VEConvert::initWithInputPath(path, &error);
        EXPECT_TRUE(error.isEmpty()) << name << ": " << error.value("info").toString().toStdString();
        // Fatal, since the next checks go through this pointer.
        ASSERT_NE(job->source(), nullptr) << name;
        EXPECT_EQ(job->source()->sourceType(), VESourceTypeAudio) << name;
        EXPECT_NEAR(job->source()->duration(), 1.2, 0.05) << name;
    }
}

TEST(VEConvert, TheProgressReporterPassesOnlyRealSteps)
{
    auto job = VEConvert::init();
    std::vector<float> seen;
    int completions = 0;
    bool success = true;
    job->setProgressHandler([&](float p, float) { seen.push_back(p); });
    job->setCompletionHandler([&](bool ok, const QVariantMap&) {
        ++completions;
        success = ok;
    });
    // The first five values are too small a step to be passed on; 0.006 is the first that gets
    // through.
    for (float p : {0.001f, 0.002f, 0.003f, 0.004f, 0.005f, 0.006f})
        job->showConvertStatusWithProgress(p, false, false, {});
    job->showConvertStatusWithProgress(0.1f, false, false, {});
    // Only 0.005 above the 0.1 before it, so it is dropped. The 1.7 that follows must not show up
    // as such: the list ends with a single 1.0.
    job->showConvertStatusWithProgress(0.105f, false, false, {});
    job->showConvertStatusWithProgress(1.7f, false, false, {});
    // The two flags end the run as a failure, so the completion handler gets false.
    job->showConvertStatusWithProgress(1.0f, true, true, {{"message", "x"}});
    spin(100);
    EXPECT_EQ(seen, (std::vector<float>{0.006f, 0.1f, 1.0f}));
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(success);
}

TEST(VEConvert, ItemsFollowEachOtherAndSizesAreChecked)
{
    const QDir folder(testsupport::makeTempFolder());
    auto job = VEConvert::init();
    auto first = projectWithClip(10);
    auto second = projectWithClip(5);
    auto tail = std::make_shared<VEVideoSource>();
    tail->setDuration(2);
    // Whole projects and a bare clip may be mixed in one list.
    job->mergeItems({first, second, tail});
    int completions = 0;
    QVariantMap error;
    // A width of 1 is refused through the completion handler, and no joined project may be left
    // behind.
    job->convertFileWithOutputPath(folder.filePath("joined.mp4"), "H264", QSizeF(1, 720), 25, 2000, "AAC", 44100,
                                   "Stereo", 128, {}, [&](bool, const QVariantMap& e) {
                                       ++completions;
                                       error = e;
                                   });
    spin(100);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(error.value("message").toString(), "Output size error");
    EXPECT_EQ(job->project(), nullptr);

    // A stand-in render: the joined project is exported as it was laid out.
    VevuExportSources sources;
    // Answers each frame request at once with a null picture, so no real renderer is needed.
    sources.renderFrame = [](double, bool, VevuExportSources::FrameHandler handler) { handler(nullptr); };
    job->setExportSources(sources);
    // Clears the completion handler before the second run, which passes none of its own.
    job->setCompletionHandler({});
    job->convertFileWithOutputPath(folder.filePath("joined.mp4"), "H264", QSizeF(64, 36), 25, 2000, "AAC", 44100,
                                   "Stereo", 320);
    ASSERT_NE(job->project(), nullptr);
    // The first project takes 10 s and the second 5 s, so the second starts at 10, the tail at 15,
    // and the total is 10 + 5 + 2 = 17. The shift shows on the original objects, so joining moves
    // the sources it was given.
    EXPECT_EQ(second->assetClips().front()->startTime(), 10);
    EXPECT_EQ(second->annotations().front()->startTime(), 10);
    EXPECT_EQ(tail->startTime(), 15);
    // One clip from each of the two projects and the tail itself.
    EXPECT_EQ(job->project()->assetClips().size(), 3u);
    EXPECT_DOUBLE_EQ(job->project()->duration(), 17);
    // The export is not waited for, so it is called off before the test's objects go away.
    job->cancel();
}
