// The conversion job's FFmpeg jobs on files generated here.

#include "Core/Export/VEConvert.h"

#include "ExportTestSupport.h"
#include "support/MediaFixture.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// Outcome of one job. The count starts at 0, which is what waitFor looks for, and goes on counting
// so that a second completion would show.
struct Done {
    int calls = 0;
    bool success = false;
    QVariantMap error;
    float lastProgress = -1;
};

// Runs the main queue until the completion came (or 30 s passed).
void waitFor(const Done& done)
{
    // When the time runs out the loop just ends, and the caller's checks fail on a success flag
    // that is still false instead of the test hanging.
    QDeadlineTimer deadline(30000);
    while (done.calls == 0 && !deadline.hasExpired())
        testsupport::pumpMainOnce();
}

// The handler keeps a reference, so the Done passed in must outlive the job's completion.
VEConvert::CompletionHandler record(Done& done)
{
    return [&done](bool success, const QVariantMap& error) {
        ++done.calls;
        done.success = success;
        done.error = error;
    };
}

mediafixture::Options clipOptions(bool video, bool audio)
{
    mediafixture::Options o;
    o.width = 80;
    o.height = 48;
    // The sources and expected lengths below build on this: frames divided by 25 give the seconds.
    o.frames = 20; // 0.8 s at 25 fps
    o.video = video;
    o.audio = audio;
    return o;
}

} // namespace

TEST(VEConvertJobs, MergeTwoStreamsEndToEndAndAVideoWithAnotherFilesSound)
{
    const QString a = mediafixture::make("first", "ts", clipOptions(true, true));
    const QString b = mediafixture::make("second", "ts", clipOptions(true, true));
    const QString silent = mediafixture::make("picture", "mp4", clipOptions(true, false));
    const QString sound = mediafixture::make("sound", "m4a", clipOptions(false, true));
    // An empty path means that a clip could not be generated, and without its inputs the test
    // can't go on.
    ASSERT_FALSE(a.isEmpty() || b.isEmpty() || silent.isEmpty() || sound.isEmpty());
    const QDir folder(testsupport::makeTempFolder());
    auto job = VEConvert::init();

    Done joined;
    const QString both = folder.filePath("both.ts");
    job->mergeVideoWithVideosPaths({a, b}, both, [&](float p) { joined.lastProgress = p; }, record(joined));
    EXPECT_TRUE(job->command());
    waitFor(joined);
    EXPECT_EQ(joined.calls, 1);
    ASSERT_TRUE(joined.success) << joined.error.value("message").toString().toStdString();
    const exporttest::MediaFacts facts = exporttest::readBack(both);
    // Two clips of 20 frames give 40, which last 1.6 s at 25 fps.
    EXPECT_EQ(facts.videoFrames, 40);
    EXPECT_NEAR(facts.videoDuration, 1.6, 0.1);

    Done muxed;
    const QString movie = folder.filePath("muxed.mp4");
    // Started only after the first merge has completed, as both run on the same job object.
    job->mergeVideoWithVideoPath(silent, sound, movie, {}, record(muxed));
    waitFor(muxed);
    ASSERT_TRUE(muxed.success) << muxed.error.value("message").toString().toStdString();
    const exporttest::MediaFacts mux = exporttest::readBack(movie);
    EXPECT_EQ(mux.videoCodec, "mpeg4");
    EXPECT_EQ(mux.audioCodec, "aac");
    EXPECT_EQ(mux.width, 80);

    // A missing input is refused at once with the runner's error.
    Done refused;
    job->mergeVideoWithVideoPath(silent, folder.filePath("none.m4a"), folder.filePath("x.mp4"), {}, record(refused));
    // There is no waitFor before this check, so the refusal must reach the handler before the call
    // returns.
    EXPECT_EQ(refused.calls, 1);
    EXPECT_FALSE(refused.success);
    EXPECT_EQ(refused.error.value("message").toString(), "videoPath or audioPath not exist");
    EXPECT_FALSE(QFileInfo::exists(folder.filePath("x.mp4")));
}

TEST(VEConvertJobs, TrimKeepsOrCutsOutTheRangeAndSeparationWritesTheSound)
{
    mediafixture::Options o = clipOptions(true, true);
    // The same length is passed to the trim as 1.6f, so the two have to be changed together.
    o.frames = 40; // 1.6 s
    const QString clip = mediafixture::make("clip", "mp4", o);
    ASSERT_FALSE(clip.isEmpty());
    const QDir folder(testsupport::makeTempFolder());
    auto job = VEConvert::init();
    struct Case {
        bool keep;
        const char* name;
        double duration;
    };
    // The range 0.4 s + 0.6 s: kept it lasts 0.6 s, cut out the file keeps 1.0 s.
    for (const Case& c : {Case{true, "kept.mp4", 0.6}, Case{false, "cut.ts", 1.0}}) {
        SCOPED_TRACE(c.name);
        // A fresh Done for each pass; with an old one the count would already be 1 and waitFor
        // would return at once.
        Done done;
        const QString out = folder.filePath(c.name);
        job->trimVideoWithVideoPath(clip, FFMpegTimeRange::seconds(0.4, 0.6), c.keep, 1.6f, out, {}, record(done));
        waitFor(done);
        EXPECT_EQ(done.calls, 1);
        ASSERT_TRUE(done.success) << done.error.value("message").toString().toStdString();
        const exporttest::MediaFacts facts = exporttest::readBack(out);
        // Frames are 0.04 s long, so the tolerance allows for a cut up to three frames off.
        EXPECT_NEAR(facts.videoDuration, c.duration, 0.13);
    }

    int calls = 0;
    // Starts filled, so an empty map at the end can only have come from the handler.
    QVariantMap error{{"message", "unset"}};
    const QString sound = folder.filePath("sound.m4a");
    // This handler gets just an error map, with no success flag, and an empty map stands for
    // success. It doesn't fit record(), hence the separate counter and wait loop.
    job->separateWithVideoPath(clip, sound, {}, [&](const QVariantMap& e) {
        ++calls;
        error = e;
    });
    QDeadlineTimer deadline(30000);
    while (calls == 0 && !deadline.hasExpired())
        testsupport::pumpMainOnce();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(error.isEmpty()) << error.value("message").toString().toStdString();
    const exporttest::MediaFacts facts = exporttest::readBack(sound);
    EXPECT_EQ(facts.audioCodec, "aac");
    // The picture must be left out, not merely ignored: no video stream may be found.
    EXPECT_TRUE(facts.videoCodec.empty());
    EXPECT_NEAR(facts.audioDuration, 1.6, 0.06);
}
