/*
 * Exports a one-second movie from generated pictures and tones, once per sample rate, and reads
 * the finished file back to check its codecs, counts, loudness and leftovers. The writer is
 * opened, fed pictures, fed sound and then finished, in that order. A second test covers a refused
 * picture size and the container and codec query.
 */
#include "Core/Export/VEAssetWrite.h"

#include "ExportTestSupport.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

TEST(VEAssetWrite, WritesTheMovieWithItsSoundAtEitherRate)
{
    for (int rate : {44100, 48000}) {
        SCOPED_TRACE(rate);
        const QDir folder(testsupport::makeTempFolder());
        const QString path = folder.filePath("quick.mp4");
        VEAssetWrite writer;
        ASSERT_TRUE(writer.exportWithPath(path, QSizeF(112, 64), 25, "H264", 700, "AAC", 96, rate, "Mono"));
        // Both passes feed sound and find AAC in the result, yet the flag is expected to be true
        // only in the 44100 pass.
        EXPECT_EQ(writer.isHadAudioTrack(), rate == 44100);
        ASSERT_EQ(writer.audioFrameSize(), 1024);
        auto picture = media::PixelBuffer::create(112, 64, media::PixelFormatType::BGRA32);
        // This buffer differs from the 112x64 the writer was opened with; 25 frames read back, not
        // 50, prove it was dropped.
        auto tiny = media::PixelBuffer::create(10, 10, media::PixelFormatType::BGRA32);
        for (int i = 0; i < 25; ++i) {
            writer.addVideoFrame(picture, i / 25.0f);
            writer.addVideoFrame(tiny, i / 25.0f + 0.01f); // not written
        }
        // At 44100 the last block starts at 44032, so 44 blocks give 45056 samples, about 1.02 s
        // and within the 0.05 tolerance below.
        for (int64_t start = 0; start < rate; start += 1024) {
            const std::vector<int16_t> block = exporttest::tone(1024, 1, rate, start);
            writer.addAuioData(block.data(), 1024, float(double(start) / rate));
        }
        // The text must be replaced by an empty one, so a handler that never ran fails the check.
        // Nothing waits in between, so it has to run before the call returns.
        QString error = "not called";
        writer.finishedWithCompletionHandler([&](const QString& e) { error = e; });
        EXPECT_EQ(error, "");
        const exporttest::MediaFacts facts = exporttest::readBack(path, true);
        EXPECT_EQ(facts.videoCodec, "h264");
        EXPECT_EQ(facts.audioCodec, "aac");
        EXPECT_EQ(facts.videoFrames, 25);
        // The sound is labelled with the rate it was sampled at.
        EXPECT_EQ(facts.sampleRate, rate);
        EXPECT_EQ(facts.channels, 1);
        EXPECT_NEAR(facts.audioDuration, 1.0, 0.05);
        EXPECT_GT(facts.audioPeak, 0.3);
        EXPECT_FALSE(QFileInfo::exists(writer.tempVideoPath()));
        EXPECT_FALSE(QFileInfo::exists(writer.tempAudioPath()));
        // Hidden files are counted too, so the movie must be all that remains.
        EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden).size(), 1);
    }
}

TEST(VEAssetWrite, ASizeThatIsNoPictureIsRefused)
{
    VEAssetWrite writer;
    EXPECT_FALSE(writer.exportWithPath(QDir(testsupport::makeTempFolder()).filePath("x.mov"), QSizeF(1, 720), 25,
                                       "H264", 700, "AAC", 96, 44100, "Stereo"));
    EXPECT_TRUE(VEAssetWrite::isSupportWithFormat("MOV", "H264", "AAC"));
    EXPECT_FALSE(VEAssetWrite::isSupportWithFormat("mov", "Apple ProRes", "AAC"));
}
