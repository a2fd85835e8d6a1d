/*
 * Recycles textures by kind. A fetch takes a parked texture from the top slot of its kind or makes
 * a new one, and hands it out locked; giving back the last lock parks it again. Parked textures
 * are keyed by kind and slot, while counts and marks are keyed by texture identity. The pool's
 * mutex is recursive because the methods call one another while holding it, and the count and mark
 * mutexes are held only around their own tables.
 */
#include "VEMetalTextureCache.h"

#include "VEMetalShared.h"

#include "platform/gpu/Device.h"
#include "platform/gpu/Texture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

VEMetalTextureCache* VEMetalTextureCache::defaultTextureCache()
{
    // Never destroyed: nodes living in other process-wide objects may still
    // give textures back while the process ends.
    static VEMetalTextureCache* cache = new VEMetalTextureCache();
    return cache;
}

namespace {

// A side of a texture of that size, in whole pixels (0 for none).
uint32_t pixels(double side)
{
    // The upper bound keeps the cast defined, since 2^32 does not fit a uint32_t; NaN fails the
    // first comparison and gives 0 too. 1919.7 becomes 1919 and 0.5 becomes 0.
    return side >= 1 && side < 4294967296.0 ? uint32_t(side) : 0;
}

} // namespace

// Whatever makes two textures not interchangeable has to be part of this key: fetch hands out a
// match without looking at the texture itself. A size of 1920.5 by 1080 gives a key beginning
// "1920x1080".
QString VEMetalTextureCache::hashForSize(const QSizeF& size, gpu::PixelFormat formart, gpu::StorageMode storageMode,
                                         uint32_t usage, int sampleCount, bool mipmapped) const
{
    // Whole pixels, cut as the texture's own size is cut, so a texture parks
    // under the key it is fetched by.
    return QString::asprintf("%ux%u %lu:%lu:%lu:%d:%d", pixels(size.width()), pixels(size.height()),
                             static_cast<unsigned long>(formart), static_cast<unsigned long>(storageMode),
                             static_cast<unsigned long>(usage), sampleCount, mipmapped ? 1 : 0);
}

QString VEMetalTextureCache::identityKey(const gpu::TexturePtr& texture)
{
    // The texture's own identity, unique for the whole process; an address
    // could be reused by a later texture and inherit stale counts.
    return QString::asprintf("%llu-%llu", static_cast<unsigned long long>(texture->identity()),
                             static_cast<unsigned long long>(texture->hash()));
}

void VEMetalTextureCache::clearTexture(const gpu::TexturePtr& texture)
{
    // Zero every pixel, however large the texture: a reused texture must not
    // show what an earlier frame left in it. The rows are set in place: a
    // zero buffer shared by all callers would be freed by the exit handlers
    // while a render thread still clears a texture.
    const size_t rowBytes = size_t(texture->width()) * texture->pixelBytes() * texture->sampleCount();
    uint8_t* pixels = texture->contents(0);
    if (!pixels || rowBytes == 0)
        return;
    // Rows may be padded, so the step between rows is the stride while only rowBytes are zeroed.
    // At 100 pixels of 4 bytes and a stride of 512, 400 bytes are cleared in each row.
    const size_t stride = texture->bytesPerRow(0);
    for (uint32_t y = 0; y < texture->height(); ++y)
        std::memset(pixels + y * stride, 0, rowBytes);
}

gpu::TexturePtr VEMetalTextureCache::fetchTextureForSize(const QSizeF& size, gpu::PixelFormat formart,
                                                         gpu::StorageMode storageMode, uint32_t usage,
                                                         int sampleCount, bool mipmapped)
{
    return fetch(size, formart, storageMode, usage, sampleCount, mipmapped, true);
}

gpu::TexturePtr VEMetalTextureCache::fetchOverwrittenTextureForSize(const QSizeF& size, gpu::PixelFormat formart,
                                                                    gpu::StorageMode storageMode, uint32_t usage,
                                                                    bool mipmapped)
{
    // Fixed at one sample; the final false skips the clearing, so cleared_ does not grow either.
    return fetch(size, formart, storageMode, usage, 1, mipmapped, false);
}

gpu::TexturePtr VEMetalTextureCache::fetch(const QSizeF& size, gpu::PixelFormat formart, gpu::StorageMode storageMode,
                                           uint32_t usage, int sampleCount, bool mipmapped, bool cleared)
{
    // Held for the whole fetch, so no other thread sees the texture between leaving its slot and
    // getting its lock.
    std::lock_guard<std::recursive_mutex> guard(mutex_);
    const uint32_t width = pixels(size.width());
    const uint32_t height = pixels(size.height());
    if (width == 0 || height == 0)
        return nullptr;
    const QString kind = hashForSize(size, formart, storageMode, usage, sampleCount, mipmapped);
    // The stored number is one past the highest filled slot: 3 means slots 0 to 2 are taken.
    const int64_t n = textureTypeCounts.value(kind, 0);
    gpu::TexturePtr texture;
    if (n >= 1) {
        // The texture parked last goes out first. With a count of 3, slot 2 is tried first, and
        // taking it stores 2 as the new count, which is the slot the next return will fill.
        for (int64_t slot = n - 1; slot >= 0; --slot) {
            const QString slotKey = QString::asprintf("%s-%ld", kind.toUtf8().constData(), long(slot));
            auto it = textureCache.find(slotKey);
            if (it != textureCache.end()) {
                texture = it.value();
                textureCache.erase(it);
                // Must leave parked_ together with its slot; a stale entry would make
                // returnTextureToCache ignore this texture when it comes back.
                parked_.remove(identityKey(texture));
                textureTypeCounts.insert(kind, slot);
                break;
            }
        }
        if (!texture)
            textureTypeCounts.insert(kind, 0);
    }
    if (texture) {
        if (cleared) {
            clearTexture(texture);
            ++cleared_;
        }
    } else {
        gpu::TextureDescriptor d = gpu::TextureDescriptor::texture2DDescriptor(formart, width, height, mipmapped);
        d.storageMode = storageMode;
        // Counts below 1 are raised to 1, and more than one sample calls for the multisample
        // texture type.
        d.sampleCount = uint32_t(std::max(1, sampleCount));
        d.textureType = d.sampleCount > 1 ? gpu::TextureType::Type2DMultisample : gpu::TextureType::Type2D;
        d.usage = usage;
        texture = VEMetalShared::sharedDevice()->newTexture(d);
        if (!texture)
            return nullptr;
        // A new texture is zero bytes already; nothing to clear.
        enableReferenceCountingForTexture(texture);
    }
    // Brings the count from 0 to 1 for the caller. A new texture has to be marked as counted
    // before this, because lockTexture passes over unmarked ones.
    lockTexture(texture);
    return texture;
}

gpu::TexturePtr VEMetalTextureCache::fetchTextureForSize(const QSizeF& size, gpu::PixelFormat formart,
                                                         gpu::StorageMode storageMode, uint32_t usage, bool mipmapped)
{
    return fetchTextureForSize(size, formart, storageMode, usage, 1, mipmapped);
}

gpu::TexturePtr VEMetalTextureCache::fetchTextureForSize(const QSizeF& size, gpu::PixelFormat formart, uint32_t usage,
                                                         bool mipmapped)
{
    return fetchTextureForSize(size, formart, gpu::StorageMode::Managed, usage, 1, mipmapped);
}

gpu::TexturePtr VEMetalTextureCache::fetchTextureForSize(const QSizeF& size, gpu::PixelFormat formart, uint32_t usage)
{
    return fetchTextureForSize(size, formart, gpu::StorageMode::Managed, usage, 1, false);
}

gpu::TexturePtr VEMetalTextureCache::lockTexture(const gpu::TexturePtr& texture)
{
    std::lock_guard<std::recursive_mutex> guard(mutex_);
    // The mark test has released its mutex by the time the count mutex is taken; no method here
    // holds both at once.
    if (texture && isEnableReferenceCountingForTexture(texture)) {
        std::lock_guard<std::mutex> counts(lockInfoMutex_);
        const QString key = identityKey(texture);
        lockInfo.insert(key, lockInfo.value(key, 0) + 1);
    }
    return texture;
}

gpu::TexturePtr VEMetalTextureCache::unlockTexture(const gpu::TexturePtr& texture)
{
    std::lock_guard<std::recursive_mutex> guard(mutex_);
    if (!texture)
        return nullptr;
    if (!isEnableReferenceCountingForTexture(texture))
        return texture;
    const QString key = identityKey(texture);
    bool last = false;
    {
        std::lock_guard<std::mutex> counts(lockInfoMutex_);
        const int32_t count = lockInfo.value(key, 0);
        // A counted texture without an entry reads as 0 and is treated like one with a single
        // lock. From 2 the count drops to 1 and the texture stays out; from 1 it is parked.
        if (count <= 1)
            last = true;
        else
            lockInfo.insert(key, count - 1);
    }
    if (last) {
        // Has to wait until the block above has released lockInfoMutex_: returnTextureToCache
        // takes that mutex again, and it is not recursive.
        returnTextureToCache(texture);
        return nullptr;
    }
    return texture;
}

void VEMetalTextureCache::returnTextureToCache(const gpu::TexturePtr& texture)
{
    std::lock_guard<std::recursive_mutex> guard(mutex_);
    if (!texture)
        return;
    const QString key = identityKey(texture);
    // A second return of the same texture ends here. Filing it in two slots would hand one texture
    // to two fetches.
    if (parked_.contains(key))
        return;
    {
        std::lock_guard<std::mutex> counts(lockInfoMutex_);
        // Sets the count to 0 whatever it was, so a direct call to this method drops all locks
        // still counted.
        lockInfo.insert(key, 0);
    }
    // Filed as not mipmapped: fetches without mipmaps may take it up.
    const QString kind = hashForSize(QSizeF(texture->width(), texture->height()), texture->pixelFormat(),
                                     texture->storageMode(), texture->usage(), int(texture->sampleCount()), false);
    // n is the first free slot: with a count of 2 the texture goes into slot 2 and the count
    // becomes 3. Slots stay gapless from 0 because fetch takes from the top.
    const int64_t n = textureTypeCounts.value(kind, 0);
    textureCache.insert(QString::asprintf("%s-%ld", kind.toUtf8().constData(), long(n)), texture);
    parked_.insert(key);
    textureTypeCounts.insert(kind, n + 1);
}

void VEMetalTextureCache::purgeAllUnassignedFramebuffers()
{
    // The swap moves the pool's references into this local, which is declared outside the locked
    // block so that it outlives the guard.
    QHash<QString, gpu::TexturePtr> released;
    {
        std::lock_guard<std::recursive_mutex> guard(mutex_);
        released.swap(textureCache);
        // Cleared along with the slots, as a count without its textures would point at empty
        // slots.
        textureTypeCounts.clear();
        parked_.clear();
        {
            std::lock_guard<std::mutex> counts(lockInfoMutex_);
            lockInfo.clear();
        }
        {
            std::lock_guard<std::mutex> marks(referenceCountingMutex_);
            // With its mark gone, a texture still in use is handed straight back by unlockTexture
            // and no longer parks itself on its last unlock.
            referenceCountingEnableInfo.clear();
        }
    }
    // The parked textures are released here, outside the pool's lock.
}

void VEMetalTextureCache::enableReferenceCountingForTexture(const gpu::TexturePtr& texture)
{
    if (!texture)
        return;
    std::lock_guard<std::mutex> marks(referenceCountingMutex_);
    referenceCountingEnableInfo.insert(identityKey(texture), true);
}

void VEMetalTextureCache::disableReferenceCountingForTexture(const gpu::TexturePtr& texture)
{
    if (!texture)
        return;
    std::lock_guard<std::mutex> marks(referenceCountingMutex_);
    // Stores false where removal would read the same, since a missing entry also means uncounted.
    // The lock count is left as it stands.
    referenceCountingEnableInfo.insert(identityKey(texture), false);
}

bool VEMetalTextureCache::isEnableReferenceCountingForTexture(const gpu::TexturePtr& texture)
{
    if (!texture)
        return false;
    std::lock_guard<std::mutex> marks(referenceCountingMutex_);
    return referenceCountingEnableInfo.value(identityKey(texture), false);
}

int32_t VEMetalTextureCache::lockCountForTexture(const gpu::TexturePtr& texture)
{
    if (!texture)
        return 0;
    std::lock_guard<std::recursive_mutex> guard(mutex_);
    std::lock_guard<std::mutex> counts(lockInfoMutex_);
    return lockInfo.value(identityKey(texture), 0);
}

bool VEMetalTextureCache::isTextureParked(const gpu::TexturePtr& texture)
{
    std::lock_guard<std::recursive_mutex> guard(mutex_);
    // The null test comes first because identityKey dereferences the texture.
    return texture && parked_.contains(identityKey(texture));
}

int64_t VEMetalTextureCache::slotCountForKind(const QString& kind)
{
    std::lock_guard<std::recursive_mutex> guard(mutex_);
    // Equals the number of parked textures of that kind, given a key as hashForSize builds it; an
    // unknown kind gives 0.
    return textureTypeCounts.value(kind, 0);
}

int VEMetalTextureCache::parkedTextureCount()
{
    std::lock_guard<std::recursive_mutex> guard(mutex_);
    return int(textureCache.size());
}

int64_t VEMetalTextureCache::clearedTextureCount()
{
    std::lock_guard<std::recursive_mutex> guard(mutex_);
    // New textures and overwritten fetches do not add to this, and a purge does not reset it.
    return cleared_;
}
