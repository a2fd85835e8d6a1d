#include "platform/media/PixelBuffer.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace media;

// Decoders, the GPU layer and views lock and unlock the same buffer from
// their own threads: no lock or unlock may be lost.
TEST(PixelBuffer, LockCountHoldsUnderConcurrentLocking)
{
    auto buffer = PixelBuffer::create(6, 4, PixelFormatType::NV12FullRange);
    ASSERT_TRUE(buffer);
    buffer->lockBaseAddress(PixelBuffer::LockReadOnly);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i) {
                buffer->lockBaseAddress();
                buffer->unlockBaseAddress();
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(buffer->lockCount(), 1);
    buffer->unlockBaseAddress(PixelBuffer::LockReadOnly);
    EXPECT_EQ(buffer->lockCount(), 0);
}
