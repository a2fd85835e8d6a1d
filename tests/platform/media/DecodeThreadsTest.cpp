/*
 * Checks how software video decoders share the processor's threads, and that a reader with fewer
 * of them still gives correct pictures. The expected thread numbers are worked out from the
 * machine's processor count. The count of open decoders is shared between readers and follows
 * their lifetimes, so it is compared with its value at the start of the test, not with zero. The
 * last test reads one file to its end, then seeks back and reads on with the same reader.
 */
#include "platform/media/AssetReader.h"
#include "platform/media/MediaInput.h"

#include "support/MediaFixture.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/cpu.h>
}

TEST(MediaDecodeThreads, ADecoderAloneTakesFfmpegsChoiceAndOneBesideOthersHalf)
{
    const int processors = av_cpu_count();
    // With 8 processors a lone decoder gets 9 threads and one beside others 5; from 16 processors
    // on it is 16 and 8. Rounding the half up keeps it at 1 or more.
    const int alone = processors > 15 ? 16 : processors > 0 ? processors + 1 : 1;
    const int half = (alone + 1) / 2;
    // The number open includes the decoder that asks, so 0 and 1 both mean alone. The share is not
    // cut further as more open: 40 still give half.
    const struct {
        int open;
        int threads;
    } cases[] = {{0, alone}, {1, alone}, {2, half}, {3, half}, {40, half}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.open);
        EXPECT_EQ(media::softwareDecodeThreads(c.open), c.threads);
    }
    EXPECT_EQ(media::softwareDecodeThreads(), alone);
}

TEST(MediaDecodeThreads, AReaderCountsItsVideoDecoderWhileItIsOpen)
{
    mediafixture::Options o;
    o.width = 96;
    o.height = 40;
    o.frames = 10;
    o.audio = true;
    o.videoCodec = mediafixture::VideoCodec::H264;
    const QString path = mediafixture::make("share", "mp4", o);
    ASSERT_FALSE(path.isEmpty());
    const int before = media::VideoDecoderShare::open();
    {
        // The inner block closes the readers at its end, which the check after it needs.
        media::AssetReaderSettings soundOnly;
        soundOnly.video = false;
        const auto sound = media::AssetReader::open(path, soundOnly);
        ASSERT_TRUE(sound && sound->hasAudioTrack());
        EXPECT_EQ(media::VideoDecoderShare::open(), before) << "a sound decoder holds no frame threads";
        const auto first = media::AssetReader::open(path);
        const auto second = media::AssetReader::open(path);
        ASSERT_TRUE(first && first->hasVideoTrack() && second && second->hasVideoTrack());
        EXPECT_EQ(media::VideoDecoderShare::open(), before + 2);
        ASSERT_TRUE(second->copyNextVideoSample()) << "a reader of a smaller share still decodes";
    }
    EXPECT_EQ(media::VideoDecoderShare::open(), before);
    {
        // Each share counts itself. The first is asked only after the second exists, yet must keep
        // the number it got when it was made.
        const media::VideoDecoderShare a;
        const media::VideoDecoderShare b;
        EXPECT_EQ(a.threads(), media::softwareDecodeThreads(before + 1));
        EXPECT_EQ(b.threads(), media::softwareDecodeThreads(before + 2));
    }
    EXPECT_EQ(media::VideoDecoderShare::open(), before);
}

TEST(MediaDecodeThreads, FrameThreadsHandOutEveryPictureOnceInOrderAfterAJump)
{
    // A reader whose frame threads hold pictures back: every picture comes
    // out once, in order, at its own time, from the start and after a seek.
    mediafixture::Options o;
    o.width = 96;
    o.height = 40;
    o.frames = 60;
    o.gop = 12;
    o.audio = false;
    o.videoCodec = mediafixture::VideoCodec::H264;
    const QString path = mediafixture::make("threads", "mp4", o);
    ASSERT_FALSE(path.isEmpty());
    media::AssetReaderSettings settings;
    settings.audio = false;
    auto reader = media::AssetReader::open(path, settings);
    ASSERT_TRUE(reader);
    // A negative start means no seek. With key pictures 12 apart, picture 24 is one, and reading
    // is expected to resume there.
    for (const auto& [from, first] : {std::pair{-1.0, 0}, std::pair{1.3, 24}}) {
        SCOPED_TRACE(from);
        if (from >= 0)
            ASSERT_TRUE(reader->seek(from));
        int expected = first;
        while (const auto sample = reader->copyNextVideoSample()) {
            const auto& image = sample->imageBuffer;
            ASSERT_TRUE(image);
            EXPECT_NEAR(sample->presentationTime, mediafixture::frameTime(o, expected), 1e-6);
            EXPECT_EQ(mediafixture::frameNumberOfBGRA(image->baseAddress(), int(image->bytesPerRow()), image->width(),
                                                      image->height()),
                      expected);
            ++expected;
        }
        // Shows that no picture stayed behind in the frame threads at the end: 60 come out in the
        // first pass and 36 after the seek.
        EXPECT_EQ(expected, o.frames);
    }
}
