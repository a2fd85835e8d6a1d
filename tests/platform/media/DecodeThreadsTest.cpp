#include "platform/media/AssetReader.h"
#include "platform/media/MediaInput.h"

#include "support/MediaFixture.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/cpu.h>
}

TEST(MediaDecodeThreads, ThreadsFollowTheProcessorsAsFfmpegsOwnChoice)
{
    const int processors = av_cpu_count();
    EXPECT_EQ(media::softwareDecodeThreads(), processors > 15 ? 16 : processors > 0 ? processors + 1 : 1);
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
        EXPECT_EQ(expected, o.frames);
    }
}
