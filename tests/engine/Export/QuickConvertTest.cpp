// The quick single-file conversion and its parts: the audio merge, the
// asset decoder and the converter's decision and runs, on generated files.

#include "Core/Export/AVFrameData.h"
#include "Core/Export/AudioMerge.h"
#include "Core/Export/VEAssetDecode.h"
#include "Core/Export/VEConvert.h"
#include "Core/Export/VEConvertManager.h"
#include "Core/Export/VEQuickSingleFileConvert.h"
#include "Core/Project/VEKeyFramesPoint.h"
#include "Core/Project/VESource.h"

#include "ExportTestSupport.h"
#include "support/MediaFixture.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <mutex>

namespace {

// Builds a mono 16-bit frame whose samples count up from `first`, so a sample's value gives its
// place in the stream and shows whether a cut lost or repeated any. `duration` is stored as given
// and need not match the sample count.
std::shared_ptr<VEAudioFrame> block(int samples, double position, double duration, int first = 0)
{
    QByteArray bytes(samples * 2, Qt::Uninitialized);
    auto* pcm = reinterpret_cast<int16_t*>(bytes.data());
    for (int i = 0; i < samples; ++i)
        pcm[i] = int16_t(first + i);
    auto frame = VEAudioFrame::frame();
    frame->setSamplesAsData(bytes);
    frame->setPosition(position);
    frame->setDuration(duration);
    return frame;
}

// Frame number of a BGRA picture of the fixture's pattern.
int frameNumberOfBgra(const media::PixelBufferPtr& buffer)
{
    // -1 matches no expected frame number, so a missing buffer shows up as a failed comparison in
    // the caller.
    if (!buffer)
        return -1;
    const int w = buffer->width(), h = buffer->height();
    std::vector<uint8_t> grey(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Rows are stepped by bytesPerRow, since a buffer may pad them beyond w * 4 bytes. In
            // BGRA order px[0] is blue, px[1] green and px[2] red.
            const uint8_t* px = buffer->baseAddress() + size_t(y) * buffer->bytesPerRow() + size_t(x) * 4;
            // BT.601 video-range luma of the picture the decoder converted.
            grey[size_t(y) * w + x] = uint8_t(std::lround(16 + 0.257 * px[2] + 0.504 * px[1] + 0.098 * px[0]));
        }
    // The grey copy is packed without padding, so its stride and its width are both w.
    return mediafixture::frameNumberOf(grey.data(), w, w, h);
}

// A small clip of 25 pictures by default, one second at 0.04 s each. The gop of 5 gives it several
// groups of pictures.
mediafixture::Options clip(int frames = 25)
{
    mediafixture::Options o;
    o.width = 96;
    o.height = 40;
    o.frames = frames;
    o.gop = 5;
    return o;
}

// Runs one quick conversion and records what its callbacks report. The callbacks hold `this`, so
// the object has to stay in place until the conversion is over. The mutex covers the completion's
// fields, while progress is atomic and is counted without it.
struct Conversion {
    std::mutex mutex;
    int calls = 0;
    bool finished = false;
    QVariantMap error;
    std::atomic<int> progress{0};
    int supports = 0;
    bool supported = false;

    // Sound settings are the same for each run (AAC, 44100 Hz, stereo, 128), so the tests vary the
    // picture settings alone. The tests read `supports` and `supported` right after this returns,
    // so the support answer has to come during the call, not later.
    void start(const std::shared_ptr<VEQuickSingleFileConvert>& c, const QString& out, const QString& codec,
               QSizeF size, float fps, int64_t kbps, const std::function<void(float)>& onProgress = {})
    {
        c->convertFileWithOutputPath(
            out, codec, size, fps, kbps, "AAC", 44100, "Stereo", 128,
            [this, onProgress](float p) {
                // Counted before the caller's hook runs, so a report whose hook cancels the
                // conversion is included.
                ++progress;
                if (onProgress)
                    onProgress(p);
            },
            [this](bool ok, const QVariantMap& e) {
                std::lock_guard lock(mutex);
                ++calls;
                finished = ok;
                error = e;
            },
            [this](bool yes) {
                ++supports;
                supported = yes;
            });
    }
    // Waits for the completion or 30 seconds. A timeout isn't reported here: `calls` stays 0 and
    // the caller's check on it fails.
    void wait()
    {
        QDeadlineTimer deadline(30000);
        for (;;) {
            {
                std::lock_guard lock(mutex);
                if (calls > 0 || deadline.hasExpired())
                    break;
            }
            // Pumped with the mutex released: a completion delivered from here locks the same
            // mutex, which isn't recursive, and would hang if the loop still held it.
            testsupport::pumpMainOnce();
        }
        // Keeps pumping for a moment after the first completion, so that a wrong second one is
        // counted and breaks the callers' check for exactly one call.
        QDeadlineTimer grace(150);
        while (!grace.hasExpired())
            testsupport::pumpMainOnce();
    }
};

} // namespace

TEST(AudioMerge, FetchesOneFramePerTrackAtItsLocationAndRecutsBlocks)
{
    AudioMerge merge;
    merge.setFrameSize(1024);
    merge.setSampleRate(44100);
    EXPECT_NEAR(merge.frameDuration(), 0.02322, 1e-5);

    // 30-sample frames at 1000 Hz: one fetch moves the location to 0.03 s.
    AudioMerge picks;
    picks.setFrameSize(30);
    picks.setSampleRate(1000);
    // With no tracks there is nothing to fetch, yet the location still moves on by one frame, from
    // 0 to 0.03 s.
    EXPECT_TRUE(picks.fetchNextFrameAudioDatas().empty());
    EXPECT_NEAR(picks.location(), 0.03, 1e-6);
    const QString a = picks.newTrackIdWithSource(std::make_shared<VESource>());
    const QString b = picks.newTrackIdWithSource(std::make_shared<VESource>());
    EXPECT_NE(a, b) << "two tracks made in the same second keep their own queues";
    // The next fetch covers 0.03 to 0.06 s. Track a's first two blocks end at 0.01 and 0.03 and
    // are passed over, so its block at 0.05 is the one returned; track b gives the one at 0.031.
    picks.addAudioDatas({block(10, 0.00, 0.01), block(10, 0.02, 0.01), block(10, 0.05, 0.01, 500)}, a);
    picks.addAudioDatas({block(10, 0.031, 0.01, 900)}, b);
    const VEAudioFrames got = picks.fetchNextFrameAudioDatas();
    ASSERT_EQ(got.size(), 2u);
    // Nothing stays queued: the passed-over blocks are dropped along with the one handed out.
    EXPECT_EQ(picks.cacheAudioDataNumberWithId(a), 0);
    EXPECT_NEAR(picks.location(), 0.06, 1e-6);
    // Sorted because the test doesn't rely on the order in which the tracks are returned.
    std::vector<double> positions{got[0]->position(), got[1]->position()};
    std::sort(positions.begin(), positions.end());
    EXPECT_DOUBLE_EQ(positions[0], 0.031);
    EXPECT_DOUBLE_EQ(positions[1], 0.05);

    // 3 x 1500 samples cut into 1024-sample frames: 4 frames, 404 samples
    // wait. Each frame carries the time of its first sample at 44.1 kHz,
    // whatever span the blocks claim.
    const double frame = 1024.0 / 44100.0;
    const VEAudioFrames cut =
        merge.audioBytecontrolWithFrames({block(1500, 1.0, 0.5, 0), block(1500, 1.5, 0.5, 1500), block(1500, 2.0, 0.5, 3000)});
    ASSERT_EQ(cut.size(), 4u);
    for (size_t j = 0; j < cut.size(); ++j) {
        // dataLength counts samples, not bytes: these 1024 samples take 2048 bytes.
        EXPECT_EQ(cut[j]->dataLength(), 1024);
        EXPECT_NEAR(cut[j]->position(), 1.0 + frame * double(j), 1e-6);
        EXPECT_NEAR(cut[j]->duration(), frame, 1e-6);
        // The three blocks count on from 0 to 4499, so frame j must open with 1024 * j. Frame 1
        // starts at 1024 inside the first block, and frame 2 at 2048 inside the second.
        EXPECT_EQ(static_cast<const int16_t*>(cut[j]->data())[0], int16_t(1024 * j));
    }
    // The waiting samples open the next frame, which starts that much
    // before the new block.
    const VEAudioFrames rest = merge.audioBytecontrolWithFrames({block(620, 2.5, 0.2, 4500)});
    ASSERT_EQ(rest.size(), 1u);
    EXPECT_NEAR(rest[0]->position(), 2.5 - 404.0 / 44100.0, 1e-6);
    // 4096 is the first sample left from the earlier call (4 * 1024), and 5119 the last of the new
    // block (4500 + 619), so the joint between the calls is seamless.
    EXPECT_EQ(static_cast<const int16_t*>(rest[0]->data())[0], 4096);
    EXPECT_EQ(static_cast<const int16_t*>(rest[0]->data())[1023], 5119);
    EXPECT_TRUE(merge.audioBytecontrolWithFrames({}).empty());
    EXPECT_TRUE(merge.processAudioDataSoundTouch(nullptr, 512, 0, 0).empty());
}

TEST(QuickSingleFileConvert, DecisionTablesAndTheBlockMerge)
{
    // The width limits the fit: 1000 / 1920 of 1080 is 562.5, and the result is the whole number
    // 562.
    EXPECT_EQ(VEQuickSingleFileConvert::fitSize({1920, 1080}, {1000, 1000}), QSizeF(1000, 562));
    EXPECT_EQ(VEQuickSingleFileConvert::fitSize({1920, 1080}, {1280, 720}), QSizeF(1280, 720));

    const QVariantMap info{{EncodeInfoVideoCodec, "H264"}, {EncodeInfoVideoSize, QSizeF(640, 360)},
                           {EncodeInfoVideoBitRate, 1500}, {EncodeInfoFrameRate, 25.0}};
    struct Row {
        QString codec;
        QSizeF size;
        int64_t kbps;
        float fps;
        bool copied;
    };
    // The first row is just inside each tolerance: 9 pixels off in width and height, 99 in bit
    // rate and 0.9 in frame rate. The later rows each break one condition, by a difference of
    // exactly 10 pixels, 100 kbps or 1 fps, or by another codec, so the limits themselves already
    // rule out a copy.
    for (const Row& r : {Row{"H264", {649, 351}, 1599, 25.9f, true}, Row{"H264", {650, 360}, 1500, 25, false},
                         Row{"H264", {640, 350}, 1500, 25, false}, Row{"H264", {640, 360}, 1600, 25, false},
                         Row{"H264", {640, 360}, 1500, 26, false}, Row{"H265", {640, 360}, 1500, 25, false}})
        EXPECT_EQ(VEQuickSingleFileConvert::canCopyVideo(info, r.codec, r.size, r.kbps, r.fps), r.copied)
            << r.codec.toStdString() << " " << r.size.width() << "x" << r.size.height() << " " << r.kbps << " " << r.fps;

    const QVariantMap sound{{EncodeInfoAudioCodec, "AAC"}, {EncodeInfoSample, 44100}, {EncodeInfoAudioBitRate, 128},
                            {EncodeInfoNumberChannels, 2}};
    // Rate and bit rate are both 99 off (44199 against 44100, 227 against 128) and still count as
    // matching. A rate 100 off does not, nor does a mono request for a two-channel source.
    EXPECT_TRUE(VEQuickSingleFileConvert::canCopyAudio(sound, "AAC", 44199, 227, "Stereo"));
    EXPECT_FALSE(VEQuickSingleFileConvert::canCopyAudio(sound, "AAC", 44200, 128, "Stereo"));
    EXPECT_FALSE(VEQuickSingleFileConvert::canCopyAudio(sound, "AAC", 44100, 128, "Mono"));

    // Blocks of unequal length: the merged result is as long as the longer one, and the sum is
    // divided by the number of records.
    std::vector<int16_t> a{-3, 7, 9}, b(1500, 4);
    AVFrameData records[2];
    records[0].data = reinterpret_cast<uint8_t*>(a.data());
    records[0].sampleCount = 3;
    records[1].data = reinterpret_cast<uint8_t*>(b.data());
    records[1].sampleCount = 1500;
    const std::vector<int16_t> merged = VEQuickSingleFileConvert::mergeAudioData(records, 2);
    ASSERT_EQ(merged.size(), 1500u);
    EXPECT_EQ(merged[0], 0);  // (-3 + 4) / 2 truncates to 0
    // (7 + 4) / 2 is 5.5, cut to 5.
    EXPECT_EQ(merged[1], 5);
    // Past its end the short block counts as silence but still counts in the divisor: (0 + 4) / 2.
    EXPECT_EQ(merged[3], 2);  // the short block adds nothing past its end
    // No records give one block of 1024 silent samples, not an empty result.
    EXPECT_EQ(VEQuickSingleFileConvert::mergeAudioData(nullptr, 0), std::vector<int16_t>(1024, 0));
}

TEST(AssetDecode, RefusesWhatItCannotReadAndPicksTheFirstFrameAtOrAfterEachTime)
{
    const QString path = mediafixture::make("source", "mp4", clip());
    ASSERT_FALSE(path.isEmpty());
    // The same bytes under another extension, so the refusal comes from the name. The upper case
    // shows that the check doesn't depend on lower-case spelling.
    const QString ts = path.left(path.size() - 3) + "TS";
    ASSERT_TRUE(QFile::copy(path, ts));
    EXPECT_FALSE(VEAssetDecode::initWithFilePath(ts, 44100, 1024));
    EXPECT_FALSE(VEAssetDecode::initWithFilePath(path + ".none", 44100, 1024));
    mediafixture::Options tiny = clip(1);
    tiny.audio = false;
    const QString shortFile = mediafixture::make("tiny", "mp4", tiny); // 0.04 s
    EXPECT_FALSE(VEAssetDecode::initWithFilePath(shortFile, 44100, 1024));

    struct Case {
        std::vector<float> times;
        std::vector<int> frames;
    };
    // Pictures lie 0.04 s apart. Time 0.01 takes frame 1 at 0.04, and 0.02 gets that same frame
    // again because it is still the first at or after it; 0.05 moves on to frame 2 at 0.08. In the
    // second case 0.1 jumps over frames 1 and 2 to frame 3 at 0.12.
    for (const Case& c : {Case{{0, 0.01f, 0.02f, 0.05f}, {0, 1, 1, 2}}, Case{{0, 0.1f}, {0, 3}}}) {
        auto d = VEAssetDecode::initWithFilePath(path, 48000, 1024);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->orientation(), 1);
        EXPECT_EQ(d->videoSize(), QSizeF(96, 40));
        EXPECT_EQ(d->audioReadRate(), 48000) << "the sound is read at the rate it is written at";
        d->start();
        for (size_t i = 0; i < c.times.size(); ++i) {
            d->setCurrentTime(c.times[i]);
            // Starts as true so that the check below proves the call wrote false.
            bool finished = true;
            const auto frame = d->readNextVideoDataAndIsFinished(&finished);
            ASSERT_TRUE(frame);
            EXPECT_FALSE(finished);
            EXPECT_EQ(frameNumberOfBgra(frame->pixelBuffer()), c.frames[i]) << "time " << c.times[i];
            // The position is the picture's own time, not the one asked for: a request for 0.01
            // returns 0.04.
            EXPECT_NEAR(frame->framePosition(), c.frames[i] * 0.04, 1e-6);
        }
    }

    auto d = VEAssetDecode::initWithFilePath(path, QSizeF(48, 20), 22050, 512);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->audioReadRate(), 22050);
    auto point = std::make_shared<VEKeyFramesPoint>();
    // A single point of value 2 means double speed throughout, so 3 s of play cover 6 s of the
    // source, and the inverse leads back to 3.
    point->setTime(0);
    point->setValue(2.0);
    d->setSpeeds({point});
    EXPECT_DOUBLE_EQ(d->videoTimeForPlayTime(3), 6);
    EXPECT_DOUBLE_EQ(d->playTimeForVideoTime(6), 3);
    // The speed is cleared before decoding starts, so the positions checked below are at normal
    // speed.
    d->setSpeeds({});
    d->setAudioLastPosition(0.5f);
    d->start();
    d->setCurrentTime(0.2f);
    const auto scaled = d->readNextVideoDataAndIsFinished(nullptr);
    ASSERT_TRUE(scaled);
    EXPECT_EQ(scaled->pixelBuffer()->width(), 48);
    EXPECT_EQ(scaled->pixelBuffer()->height(), 20);
    // Frames of 512 samples over the first 0.3 s; nothing after the last position.
    const VEAudioFrames first = d->readNextAudioWithMaxTime(0.3f);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first[0]->dataLength(), 512);
    // The tolerance is a little over one frame, 512 / 22050 = 0.023 s.
    EXPECT_NEAR(first[0]->position(), 0, 0.03);
    int16_t peak = 0;
    for (const auto& f : first)
        for (int i = 0; i < f->dataLength(); ++i)
            peak = std::max<int16_t>(peak, static_cast<const int16_t*>(f->data())[i]);
    // A tone of 0.3 peaks near 9830 in 16 bits, so 6000 leaves room for codec loss but fails on
    // silence.
    EXPECT_GT(peak, 6000); // the fixture's 440 Hz tone at 0.3
    // Reading up to 1.0 s runs past the last position of 0.5 s, which is what stops the decoder.
    d->readNextAudioWithMaxTime(1.0f);
    EXPECT_TRUE(d->isStopDecode());
    auto empty = d->readNextAudioData();
    // Once stopped, either a null result or an empty list is accepted.
    ASSERT_TRUE(!empty || empty->empty());
}

TEST(QuickSingleFileConvert, CopiesMatchingStreamsRewritesOthersAndDeclinesRotatedOnes)
{
    mediafixture::Options o = clip();
    o.videoCodec = mediafixture::VideoCodec::H264;
    const QString source = mediafixture::make("h264", "mp4", o);
    ASSERT_FALSE(source.isEmpty());
    const QDir folder(testsupport::makeTempFolder());

    // Stream copy: the source's own codec, size, bit rate and rate.
    {
        auto probe = VEQuickSingleFileConvert::initWithInputPath(source);
        const QString out = folder.filePath("copy.mp4");
        // The probe's answer decides; its bit rate is the one asked for.
        const int64_t kbps =
            VEConvert::initWithInputPath(source, nullptr)->inputEncodeInfo().value(EncodeInfoVideoBitRate).toLongLong();
        Conversion copy;
        copy.start(probe, out, "H264", {96, 40}, 25, kbps);
        EXPECT_EQ(copy.supports, 1);
        ASSERT_TRUE(copy.supported);
        copy.wait();
        EXPECT_EQ(copy.calls, 1);
        ASSERT_TRUE(copy.finished) << copy.error.value("message").toString().toStdString();
        // command() is set when the picture is stream-copied; the decode-and-write run below
        // expects it to be null.
        EXPECT_TRUE(probe->command());
        const exporttest::MediaFacts facts = exporttest::readBack(out);
        EXPECT_EQ(facts.videoCodec, "h264");
        // A copy keeps the packets as they are, so the count is exactly the source's 25, unlike
        // the re-encoded file below, which is allowed 25 to 27.
        EXPECT_EQ(facts.videoFrames, 25);
        EXPECT_EQ(facts.width, 96);
    }

    // Decode and write: another size through the asset writer.
    {
        auto c = VEQuickSingleFileConvert::initWithInputPath(source);
        Conversion run;
        const QString out = folder.filePath("smaller.mp4");
        run.start(c, out, "H264", {48, 20}, 25, 300);
        ASSERT_TRUE(run.supported);
        EXPECT_FALSE(c->command());
        run.wait();
        EXPECT_EQ(run.calls, 1);
        ASSERT_TRUE(run.finished) << run.error.value("message").toString().toStdString();
        EXPECT_GT(run.progress.load(), 10);
        // The sound is decoded as well because audioPeak is checked below: the 0.3 tone has to
        // stay above 0.2 after encoding.
        const exporttest::MediaFacts facts = exporttest::readBack(out, true);
        EXPECT_EQ(facts.videoCodec, "h264");
        EXPECT_EQ(facts.audioCodec, "aac");
        EXPECT_EQ(facts.width, 48);
        EXPECT_EQ(facts.height, 20);
        EXPECT_NEAR(facts.videoFrames, 26, 1);
        EXPECT_NEAR(facts.audioDuration, 1.0, 0.1);
        EXPECT_GT(facts.audioPeak, 0.2);
    }

    // A cancel at the first progress: one completion, the cancel error, no file.
    {
        auto c = VEQuickSingleFileConvert::initWithInputPath(source);
        Conversion run;
        const QString out = folder.filePath("cancelled.mp4");
        // The hook holds the converter weakly: a shared pointer in a callback that the converter
        // may keep would make it own itself. The cancel is made from inside the progress callback,
        // so it has to work there.
        run.start(c, out, "H264", {48, 20}, 25, 300, [weak = std::weak_ptr<VEQuickSingleFileConvert>(c)](float) {
            if (auto c = weak.lock())
                c->cancelConvert();
        });
        ASSERT_TRUE(run.supported);
        run.wait();
        EXPECT_EQ(run.calls, 1);
        EXPECT_FALSE(run.finished);
        EXPECT_EQ(run.error.value("message").toString(), "canle converted.");
        EXPECT_EQ(run.error.value("domain").toString(), "com.morvek.vadadire");
        EXPECT_FALSE(QFile::exists(out));
    }

    // A rotated source is declined at once, with nothing after.
    {
        mediafixture::Options turned = clip(10);
        turned.rotation = 90;
        auto c = VEQuickSingleFileConvert::initWithInputPath(mediafixture::make("turned", "mp4", turned));
        Conversion run;
        // The size asked for is the picture as turned, 40 by 96, so the rotation is what gets it
        // declined rather than a mismatched shape.
        run.start(c, folder.filePath("turned.mp4"), "H264", {40, 96}, 25, 300);
        EXPECT_EQ(run.supports, 1);
        EXPECT_FALSE(run.supported);
        // Pumps for a fixed time instead of calling wait(), which would run to its 30-second
        // deadline as no completion is expected.
        QDeadlineTimer grace(200);
        while (!grace.hasExpired())
            testsupport::pumpMainOnce();
        EXPECT_EQ(run.calls, 0);
        EXPECT_EQ(run.progress.load(), 0);
    }
}

// A conversion job of one file with isOnlyConvertFile set hands it to the quick converter.
TEST(QuickSingleFileConvert, AConversionJobOfOneFileTakesTheQuickPath)
{
    mediafixture::Options o = clip(10);
    o.videoCodec = mediafixture::VideoCodec::H264;
    const QString source = mediafixture::make("job", "mp4", o);
    ASSERT_FALSE(source.isEmpty());
    auto job = VEConvert::initWithInputPath(source, nullptr);
    // Has to be set before the conversion starts, since that call chooses the path.
    job->setIsOnlyConvertFile(true);
    const QString out = QDir(testsupport::makeTempFolder()).filePath("quick.mp4");
    int calls = 0;
    bool success = false;
    // An empty progress callback is passed, so the job has to cope without one. The completion
    // writes to locals by reference, which stay valid because the test pumps below until it has
    // been called or the deadline passes.
    job->convertFileWithOutputPath(out, "H264", {48, 20}, 25, 300, "AAC", 44100, "Stereo", 128, {},
                                   [&](bool ok, const QVariantMap&) {
                                       ++calls;
                                       success = ok;
                                   });
    // The quick converter exists and the project exporter does not, which shows the path taken;
    // the output alone could not tell them apart.
    EXPECT_TRUE(job->quickConvert());
    EXPECT_FALSE(job->videoExport());
    QDeadlineTimer deadline(30000);
    while (calls == 0 && !deadline.hasExpired())
        testsupport::pumpMainOnce();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(success);
    // 48 is the width asked for, not the source's 96, so the file was really rewritten.
    EXPECT_EQ(exporttest::readBack(out).width, 48);
}
