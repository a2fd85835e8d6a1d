/*
 * Gives a texture its pixel memory and moves pixels in and out of it. A texture either owns one
 * zeroed block holding all its mip levels, or views the memory of a buffer as a single level. Both
 * constructors end in levels_, and the copies, the accessors and binding() find pixels through
 * that table alone. Nothing here locks the pixels, so callers must order their reads and writes
 * themselves.
 */
#include "platform/gpu/Texture.h"

#include "platform/gpu/Buffer.h"

#include <sys/mman.h>

#include <atomic>
#include <cstring>

namespace gpu {

namespace {
// Starts at 1, so identity 0 is not handed out at the start. Being atomic, it lets textures be
// created on several threads without sharing a number.
std::atomic<uint64_t> nextIdentity{1};

// Textures of at least this many bytes take their memory straight from the
// system in whole 2 MB pages where it gives them: kernels and the
// rasteriser read turned pictures along diagonals, which with 4 KB pages
// meets a new page every row or two.
constexpr size_t kLargePage = size_t(2) << 20;
// The limit is 4 MB: a 1280 × 720 picture of 4-byte pixels (3,686,400 bytes) stays on the heap, a
// 1920 × 1080 one (8,294,400 bytes) is mapped.
constexpr size_t kLargeTexture = 2 * kLargePage;

// Zero-filled memory of `length` bytes, 2 MB aligned; none when the system
// gives none.
uint8_t* mapLarge(size_t length)
{
    // Rounds up to whole large pages: 8,294,400 bytes become 8,388,608, four pages. The deleter
    // repeats this sum, so the two must change together.
    const size_t rounded = (length + kLargePage - 1) & ~(kLargePage - 1);
    // One page more than needed, so that a 2 MB boundary with the full rounded length after it
    // lies inside the mapping wherever the system puts it.
    void* p = mmap(nullptr, rounded + kLargePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        return nullptr;
    // Trimmed to a 2 MB boundary at both ends.
    const uintptr_t start = reinterpret_cast<uintptr_t>(p);
    const uintptr_t aligned = (start + kLargePage - 1) & ~uintptr_t(kLargePage - 1);
    if (aligned > start)
        munmap(p, aligned - start);
    const uintptr_t end = start + rounded + kLargePage;
    if (end > aligned + rounded)
        munmap(reinterpret_cast<void*>(aligned + rounded), end - (aligned + rounded));
    // Only a hint, so its result is ignored: without large pages the memory works the same on
    // ordinary ones.
    madvise(reinterpret_cast<void*>(aligned), rounded, MADV_HUGEPAGE);
    return reinterpret_cast<uint8_t*>(aligned);
}

} // namespace

void Texture::Storage::operator()(uint8_t* bytes) const
{
    if (!bytes)
        return;
    // After trimming, exactly the rounded length is still mapped, so that is what goes back, not
    // the bare `length`. Memory from new[] must take the other branch.
    if (mapped)
        munmap(bytes, (length + kLargePage - 1) & ~(kLargePage - 1));
    else
        delete[] bytes;
}

// Lays the levels out one after another, then allocates once for all of them. With 4-byte pixels
// and one sample, a 5 × 3 texture of two levels has 20-byte rows and 60 bytes in level 0, rounded
// up to 64; level 1 is 2 × 1 and starts at byte 64.
Texture::Texture(const TextureDescriptor& descriptor, DevicePtr device)
    : descriptor_(descriptor), device_(std::move(device)), identity_(nextIdentity.fetch_add(1)),
      bytesPerPixel_(bytesPerPixel(descriptor.pixelFormat))
{
    if (descriptor_.mipmapLevelCount == 0)
        descriptor_.mipmapLevelCount = 1;
    if (descriptor_.sampleCount == 0)
        descriptor_.sampleCount = 1;
    size_t total = 0;
    std::vector<size_t> offsets;
    uint32_t w = descriptor_.width, h = descriptor_.height;
    for (uint32_t level = 0; level < descriptor_.mipmapLevelCount; ++level) {
        Level l;
        l.width = w;
        l.height = h;
        // Only level 0 stores several samples per pixel; the smaller levels have one. The copy
        // methods repeat this rule when they work out a pixel's size.
        l.bytesPerRow = size_t(w) * bytesPerPixel_ * (level == 0 ? descriptor_.sampleCount : 1);
        offsets.push_back(total);
        total += l.bytesPerRow * h;
        total = (total + 63) & ~size_t(63);
        levels_.push_back(l);
        w = std::max<uint32_t>(1, w / 2);
        h = std::max<uint32_t>(1, h / 2);
    }
    // Fresh memory starts as zero bytes, so a new texture is transparent black.
    const size_t length = std::max<size_t>(total, 1);
    uint8_t* bytes = length >= kLargeTexture ? mapLarge(length) : nullptr;
    // When the mapping fails or the texture is small, value-initialised heap memory takes its
    // place, zeroed as well. The deleter records which of the two it was, since each is freed
    // differently.
    storage_ = std::unique_ptr<uint8_t[], Storage>(bytes ? bytes : new uint8_t[length](), Storage{length, bytes != nullptr});
    // The pointers can be set only now, as the block's size was not known until every level was
    // measured.
    for (size_t i = 0; i < levels_.size(); ++i)
        levels_[i].bytes = storage_.get() + offsets[i];
}

// Views the buffer's memory and holds buffer_ alongside; storage_ stays empty. The caller must
// choose an offset and row length that keep all rows inside the buffer. Without a buffer the
// level's pointer is null, which makes regionFits refuse every copy.
Texture::Texture(const TextureDescriptor& descriptor, BufferPtr buffer, size_t offset, size_t bytesPerRow)
    : descriptor_(descriptor), buffer_(std::move(buffer)), identity_(nextIdentity.fetch_add(1)),
      bytesPerPixel_(bytesPerPixel(descriptor.pixelFormat))
{
    descriptor_.mipmapLevelCount = 1;
    descriptor_.sampleCount = 1;
    device_ = buffer_ ? buffer_->device() : nullptr;
    Level l;
    l.width = descriptor_.width;
    l.height = descriptor_.height;
    l.bytesPerRow = bytesPerRow;
    l.bytes = buffer_ ? static_cast<uint8_t*>(buffer_->contents()) + offset : nullptr;
    levels_.push_back(l);
}

Texture::~Texture() = default;

// Multiplying by an odd number and folding in the shifted value can both be undone in 64 bits, so
// different identities give different hashes.
uint64_t Texture::hash() const
{
    // A mix of the identity, so that two textures never share identity and hash.
    uint64_t x = identity_ * 0x9E3779B97F4A7C15ull;
    return x ^ (x >> 29);
}

bool Texture::regionFits(const Region& region, uint32_t mipmapLevel) const
{
    if (mipmapLevel >= levels_.size() || !levels_[mipmapLevel].bytes)
        return false;
    const Level& l = levels_[mipmapLevel];
    // Added in 64 bits, because a 32-bit sum of 4294967295 and 2 would wrap to 1 and pass the
    // test.
    return uint64_t(region.origin.x) + region.size.width <= l.width
        && uint64_t(region.origin.y) + region.size.height <= l.height;
}

// A region that does not fit is ignored whole, with no partial copy. Rows are copied one by one,
// since source and texture may have different row lengths.
void Texture::replaceRegion(const Region& region, uint32_t mipmapLevel, const void* bytes, size_t bytesPerRow)
{
    if (!bytes || !regionFits(region, mipmapLevel))
        return;
    const Level& l = levels_[mipmapLevel];
    // A pixel counts all its samples at level 0: with four samples of 4 bytes it takes 16 bytes,
    // so column 3 starts at byte 48.
    const size_t pixel = size_t(bytesPerPixel_) * (mipmapLevel == 0 ? descriptor_.sampleCount : 1);
    const size_t rowBytes = size_t(region.size.width) * pixel;
    const auto* src = static_cast<const uint8_t*>(bytes);
    for (uint32_t row = 0; row < region.size.height; ++row)
        std::memcpy(l.bytes + (region.origin.y + row) * l.bytesPerRow + region.origin.x * pixel,
                    src + row * bytesPerRow, rowBytes);
}

// The mirror of replaceRegion, with the same checks. Bytes in the caller's rows beyond the copied
// width are left untouched.
void Texture::getBytes(void* bytes, size_t bytesPerRow, const Region& region, uint32_t mipmapLevel) const
{
    if (!bytes || !regionFits(region, mipmapLevel))
        return;
    const Level& l = levels_[mipmapLevel];
    const size_t pixel = size_t(bytesPerPixel_) * (mipmapLevel == 0 ? descriptor_.sampleCount : 1);
    const size_t rowBytes = size_t(region.size.width) * pixel;
    auto* dst = static_cast<uint8_t*>(bytes);
    for (uint32_t row = 0; row < region.size.height; ++row)
        std::memcpy(dst + row * bytesPerRow,
                    l.bytes + (region.origin.y + row) * l.bytesPerRow + region.origin.x * pixel, rowBytes);
}

uint8_t* Texture::contents(uint32_t mipmapLevel) const
{
    return mipmapLevel < levels_.size() ? levels_[mipmapLevel].bytes : nullptr;
}

size_t Texture::bytesPerRow(uint32_t mipmapLevel) const
{
    return mipmapLevel < levels_.size() ? levels_[mipmapLevel].bytesPerRow : 0;
}

uint32_t Texture::levelWidth(uint32_t mipmapLevel) const
{
    return mipmapLevel < levels_.size() ? levels_[mipmapLevel].width : 0;
}

uint32_t Texture::levelHeight(uint32_t mipmapLevel) const
{
    return mipmapLevel < levels_.size() ? levels_[mipmapLevel].height : 0;
}

// A plain view of level 0 for shader functions. It owns nothing, so its pointer is good only while
// the texture's memory lives.
TavloTexture Texture::binding() const
{
    TavloTexture t{};
    t.bytes = levels_.empty() ? nullptr : levels_[0].bytes;
    t.width = descriptor_.width;
    t.height = descriptor_.height;
    t.bytesPerRow = uint32_t(levels_.empty() ? 0 : levels_[0].bytesPerRow);
    t.bytesPerPixel = bytesPerPixel_;
    t.pixelFormat = static_cast<uint32_t>(descriptor_.pixelFormat);
    t.sampleCount = descriptor_.sampleCount;
    return t;
}

} // namespace gpu
