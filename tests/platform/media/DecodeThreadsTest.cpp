#include "platform/media/MediaInput.h"

#include <gtest/gtest.h>

#include <algorithm>

extern "C" {
#include <libavutil/cpu.h>
}

TEST(MediaDecodeThreads, OneFrameThreadUpTo1080pAndNeverAThreadACore)
{
    const int most = std::max(1, av_cpu_count() / 2);
    struct Case {
        int width, height, threads;
    };
    const Case cases[] = {
        {0, 0, 1},          // unknown size
        {321, 179, 1},      // a small, odd picture
        {1920, 1080, 1},    // 1080p
        {1080, 1920, 1},    // upright 1080p
        {2560, 1440, 1},    // under the first 4 Mpixels
        {3840, 2160, std::min(2, most)},
        {7680, 4320, std::min(8, most)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(media::softwareDecodeThreads(c.width, c.height), c.threads) << c.width << "x" << c.height;
}
