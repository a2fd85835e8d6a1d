/*
 * Pins down the life of a pooled texture: a fetch gives it one lock, further locks add to the
 * count, the last unlock parks it, and a later fetch of the same kind returns it cleared. The kind
 * key, built from size, format, storage, usage, samples and mipmaps, decides which parked texture
 * a fetch can find. Tests share the one default pool, so the fixture purges it before and after
 * each of them. Textures that the pool does not count pass through lock and unlock unchanged.
 */
#include "MetalTestSupport.h"

#include <gtest/gtest.h>

using namespace metaltest;

namespace {

// Usage is part of the kind key, so the fetches here and the keys they are compared with must use
// one value.
constexpr uint32_t kUsage = 7;

class TextureCacheTest : public ::testing::Test {
protected:
    void SetUp() override { pool->purgeAllUnassignedFramebuffers(); }
    void TearDown() override { pool->purgeAllUnassignedFramebuffers(); }
    VEMetalTextureCache* pool = VEMetalTextureCache::defaultTextureCache();
};

TEST_F(TextureCacheTest, KindKeyNamesSizeFormatStorageUsageSamplesAndMipmaps)
{
    // After the size the key lists format 80, storage 1, usage 7, 1 sample and 0 for no mipmaps.
    EXPECT_EQ(pool->hashForSize(QSizeF(1920, 1080), gpu::PixelFormat::BGRA8Unorm, gpu::StorageMode::Managed, kUsage,
                                1, false),
              QStringLiteral("1920x1080 80:1:7:1:0"));
    EXPECT_EQ(pool->hashForSize(QSizeF(16.4, 8), gpu::PixelFormat::R8Unorm, gpu::StorageMode::Shared, 1, 4, true),
              QStringLiteral("16x8 10:0:1:4:1"));
}

TEST_F(TextureCacheTest, ReturnedTextureComesBackClearedWithOneLock)
{
    auto first = pool->fetchTextureForSize(QSizeF(8, 8), gpu::PixelFormat::BGRA8Unorm, kUsage);
    ASSERT_TRUE(first);
    EXPECT_EQ(pool->lockCountForTexture(first), 1);
    // Non-zero bytes, so that zeros read back later can come from the clearing alone.
    const std::vector<uint8_t> dirty(8 * 8 * 4, 0xAB);
    first->replaceRegion(gpu::Region::make2D(0, 0, 8, 8), 0, dirty.data(), 32);
    // Null from unlockTexture means the last lock is gone and the texture is parked.
    EXPECT_EQ(pool->unlockTexture(first), nullptr);
    EXPECT_TRUE(pool->isTextureParked(first));

    auto second = pool->fetchTextureForSize(QSizeF(8, 8), gpu::PixelFormat::BGRA8Unorm, kUsage);
    EXPECT_EQ(second, first);
    EXPECT_EQ(pool->lockCountForTexture(second), 1);
    EXPECT_FALSE(pool->isTextureParked(second));
    for (uint8_t b : readTexture(second))
        ASSERT_EQ(b, 0);
}

TEST_F(TextureCacheTest, FractionalSizesParkUnderTheKeyTheyAreFetchedBy)
{
    // Sizes just above and below a half: the texture is 100 × 50 either way.
    for (const QSizeF size : {QSizeF(100.6, 50.5), QSizeF(100.2, 50.7)}) {
        auto first = pool->fetchTextureForSize(size, gpu::PixelFormat::BGRA8Unorm, kUsage);
        ASSERT_TRUE(first);
        // 100.6 and 50.7 would round up to 101 and 51, so the texture's sides are cut off, not
        // rounded.
        EXPECT_EQ(first->width(), 100u);
        EXPECT_EQ(first->height(), 50u);
        EXPECT_EQ(pool->unlockTexture(first), nullptr);
        const QString kind = pool->hashForSize(size, gpu::PixelFormat::BGRA8Unorm, gpu::StorageMode::Managed, kUsage, 1, false);
        // The key is made from the size as requested, and the parked texture must be filed there,
        // or the next fetch would miss it.
        EXPECT_EQ(pool->slotCountForKind(kind), 1);
        EXPECT_EQ(pool->fetchTextureForSize(size, gpu::PixelFormat::BGRA8Unorm, kUsage), first);
        // The second fetch still holds the texture; the purge drops its count, so the next size
        // starts from an empty pool.
        pool->purgeAllUnassignedFramebuffers();
    }
}

TEST_F(TextureCacheTest, ParksOnceAtTheLastUnlock)
{
    auto t = pool->fetchTextureForSize(QSizeF(4, 4), gpu::PixelFormat::BGRA8Unorm, kUsage);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(pool->lockTexture(t), t);
    // One lock from the fetch and three from the loop. The next three unlocks return the texture,
    // the fourth returns null.
    EXPECT_EQ(pool->lockCountForTexture(t), 4);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(pool->unlockTexture(t), t);
    EXPECT_FALSE(pool->isTextureParked(t));
    EXPECT_EQ(pool->unlockTexture(t), nullptr);
    EXPECT_TRUE(pool->isTextureParked(t));
    EXPECT_EQ(pool->parkedTextureCount(), 1);
    // A surplus unlock of a parked texture does not park it twice.
    pool->unlockTexture(t);
    EXPECT_EQ(pool->parkedTextureCount(), 1);
    const QString kind = pool->hashForSize(QSizeF(4, 4), gpu::PixelFormat::BGRA8Unorm, gpu::StorageMode::Managed, kUsage, 1, false);
    EXPECT_EQ(pool->slotCountForKind(kind), 1);
}

TEST_F(TextureCacheTest, PurgeLeavesHeldTexturesUncounted)
{
    auto held = pool->fetchTextureForSize(QSizeF(4, 4), gpu::PixelFormat::BGRA8Unorm, kUsage);
    auto parked = pool->fetchTextureForSize(QSizeF(4, 4), gpu::PixelFormat::BGRA8Unorm, kUsage);
    pool->unlockTexture(parked);
    // The purge drops the counts of held textures too. From then on lock and unlock leave held
    // alone: the count stays 0 and it is not parked.
    pool->purgeAllUnassignedFramebuffers();
    EXPECT_EQ(pool->parkedTextureCount(), 0);
    EXPECT_FALSE(pool->isEnableReferenceCountingForTexture(held));
    pool->lockTexture(held);
    EXPECT_EQ(pool->lockCountForTexture(held), 0);
    EXPECT_EQ(pool->unlockTexture(held), held);
    EXPECT_EQ(pool->unlockTexture(held), held);
    EXPECT_FALSE(pool->isTextureParked(held));
    // The next fetch makes a new texture: nothing was parked.
    auto next = pool->fetchTextureForSize(QSizeF(4, 4), gpu::PixelFormat::BGRA8Unorm, kUsage);
    // held and parked are still referenced here, so a new texture cannot have the address of
    // either.
    EXPECT_NE(next, held);
    EXPECT_NE(next, parked);
}

TEST_F(TextureCacheTest, EmptySizeGivesNothingAndChangesNoCount)
{
    EXPECT_EQ(pool->fetchTextureForSize(QSizeF(0, 8), gpu::PixelFormat::BGRA8Unorm, kUsage), nullptr);
    EXPECT_EQ(pool->fetchTextureForSize(QSizeF(8, 0), gpu::PixelFormat::BGRA8Unorm, kUsage), nullptr);
    const QString kind = pool->hashForSize(QSizeF(0, 8), gpu::PixelFormat::BGRA8Unorm, gpu::StorageMode::Managed, kUsage, 1, false);
    EXPECT_EQ(pool->slotCountForKind(kind), 0);
}

TEST_F(TextureCacheTest, ReusedTexturesAreClearedBeyondTheSizeLimit)
{
    // Wider than 4096: every column must come back zero, not only the first 4096.
    auto t = pool->fetchTextureForSize(QSizeF(4100, 2), gpu::PixelFormat::BGRA8Unorm, kUsage);
    ASSERT_TRUE(t);
    const std::vector<uint8_t> dirty(4100 * 2 * 4, 0xFF);
    t->replaceRegion(gpu::Region::make2D(0, 0, 4100, 2), 0, dirty.data(), 4100 * 4);
    pool->unlockTexture(t);
    auto again = pool->fetchTextureForSize(QSizeF(4100, 2), gpu::PixelFormat::BGRA8Unorm, kUsage);
    // A newly made texture would say nothing about clearing, so the test goes on only with the
    // same one.
    ASSERT_EQ(again, t);
    const auto bytes = readTexture(again);
    EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b == 0; }));
}

TEST_F(TextureCacheTest, MipmappedTexturesAreFiledAsPlainOnes)
{
    auto mip = pool->fetchTextureForSize(QSizeF(8, 8), gpu::PixelFormat::BGRA8Unorm, kUsage, true);
    ASSERT_TRUE(mip);
    EXPECT_GT(mip->mipmapLevelCount(), 1u);
    pool->unlockTexture(mip);
    auto mipAgain = pool->fetchTextureForSize(QSizeF(8, 8), gpu::PixelFormat::BGRA8Unorm, kUsage, true);
    // The mipmapped request misses, as the parked texture is filed under the plain kind; the plain
    // request below then finds it. The order matters: a plain fetch first would take the texture
    // away and the miss would prove nothing.
    EXPECT_NE(mipAgain, mip);
    auto plain = pool->fetchTextureForSize(QSizeF(8, 8), gpu::PixelFormat::BGRA8Unorm, kUsage, false);
    EXPECT_EQ(plain, mip);
}

TEST_F(TextureCacheTest, TexturesFromElsewhereAreLeftAlone)
{
    auto outside = solidTexture(4, 4, {1, 2, 3, 4});
    EXPECT_FALSE(pool->isEnableReferenceCountingForTexture(outside));
    EXPECT_EQ(pool->lockTexture(outside), outside);
    // Hands back the texture it was given, where the last unlock of a pooled texture returns null.
    EXPECT_EQ(pool->unlockTexture(outside), outside);
    EXPECT_FALSE(pool->isTextureParked(outside));
    EXPECT_EQ(pool->parkedTextureCount(), 0);
    EXPECT_EQ(pool->unlockTexture(nullptr), nullptr);
    EXPECT_FALSE(pool->isEnableReferenceCountingForTexture(nullptr));
}

TEST_F(TextureCacheTest, IdentityKeysNeverRepeat)
{
    // Textures made and dropped one after another may share an address; the
    // marks of a dropped texture must not carry over to the next one.
    uint64_t last = 0;
    for (int i = 0; i < 20; ++i) {
        auto t = solidTexture(2, 2, {0, 0, 0, 0});
        EXPECT_GT(t->identity(), last);
        last = t->identity();
        // Just the first texture is marked. It is dropped at the end of its turn, and later ones,
        // even at its old address, must come up unmarked.
        if (i == 0)
            pool->enableReferenceCountingForTexture(t);
        else
            EXPECT_FALSE(pool->isEnableReferenceCountingForTexture(t));
    }
}

TEST_F(TextureCacheTest, SharedObjectsAreMadeOnce)
{
    EXPECT_EQ(VEMetalShared::sharedDevice(), VEMetalShared::sharedDevice());
    ASSERT_TRUE(VEMetalShared::sharedLibrary());
    EXPECT_EQ(VEMetalShared::sharedLibrary(), VEMetalShared::sharedLibrary());
    EXPECT_EQ(VEMetalShared::textureCache(), VEMetalTextureCache::defaultTextureCache());
    EXPECT_EQ(VEMetalShared::maxTextureSize(), QSize(4096, 4096));
}

} // namespace
