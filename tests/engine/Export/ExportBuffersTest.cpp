/*
 * Checks the cache that keeps pixel buffers for reuse and the object that wraps a pixel or sample
 * buffer. The cache is a shared instance that holds four buffers, pushes out the oldest and gives
 * a buffer away when it is asked for, so a taken buffer is no longer in it.
 */
#include "Core/Export/VideoBufferObject.h"
#include "Core/Export/VideoPixelBufferCache.h"

#include <gtest/gtest.h>

using media::PixelBuffer;
using media::PixelFormatType;

TEST(VideoPixelBufferCache, KeepsFourAndHandsOutOnlyExactMatches)
{
    VideoPixelBufferCache& cache = VideoPixelBufferCache::cache();
    // Other code in the process uses the same instance, so leftovers have to go before the counts
    // below mean anything.
    cache.clearAllObjects();
    std::vector<media::PixelBufferPtr> buffers;
    for (int i = 0; i < 5; ++i)
        buffers.push_back(PixelBuffer::create(40 + 2 * i, 30, PixelFormatType::BGRA32));
    for (const auto& b : buffers)
        cache.addPixelBuffer(b);
    EXPECT_EQ(cache.count(), 4);
    const auto bgra = static_cast<uint32_t>(PixelFormatType::BGRA32);
    // The oldest (40 x 30) was pushed out.
    EXPECT_EQ(cache.newPixelBufferForType(bgra, QSizeF(40, 30)), nullptr);
    // Half a pixel more in height is no match, as the size is not rounded. Another pixel format at
    // the right size fails as well.
    EXPECT_EQ(cache.newPixelBufferForType(bgra, QSizeF(42, 30.5)), nullptr);
    EXPECT_EQ(cache.newPixelBufferForType(static_cast<uint32_t>(PixelFormatType::NV12VideoRange), QSizeF(42, 30)),
              nullptr);
    EXPECT_EQ(cache.newPixelBufferForType(bgra, QSizeF(42, 30)), buffers[1]);
    // Taken once: gone from the cache.
    EXPECT_EQ(cache.newPixelBufferForType(bgra, QSizeF(42, 30)), nullptr);
    EXPECT_EQ(cache.count(), 3);
    cache.addBufferObject(std::make_shared<VideoBufferObject>()); // no buffer: ignored
    EXPECT_EQ(cache.count(), 3);
    cache.clearAllObjects();
    EXPECT_EQ(cache.count(), 0);
}

TEST(VideoBufferObject, HoldsOneReferenceToPixelOrSampleBuffer)
{
    auto picture = PixelBuffer::create(22, 14, PixelFormatType::BGRA32);
    auto sample = std::make_shared<media::SampleBuffer>();
    sample->imageBuffer = picture;
    // Counted while the sample already holds the picture, so this is the value to come back to
    // once the object has let go.
    const long bare = picture.use_count();
    auto object = VideoBufferObject::objectForSampleBuffer(sample);
    EXPECT_EQ(object->pixBuffer(), picture);
    // Replacing the sample buffer with a pixel buffer lets the sample go.
    auto other = PixelBuffer::create(24, 14, PixelFormatType::BGRA32);
    object->setPixBuffer(other);
    EXPECT_EQ(object->sampleBuffer(), nullptr);
    EXPECT_EQ(object->pixBuffer(), other);
    // Only the local variable holds the sample now.
    EXPECT_EQ(sample.use_count(), 1);
    EXPECT_EQ(picture.use_count(), bare);
}
