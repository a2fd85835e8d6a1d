#pragma once
// The pool of intermediate textures. Textures are recycled by kind (size,
// pixel format, storage mode, usage, sample count, mipmapping) and carry lock
// counts: a texture goes back into the pool when its last lock is given back,
// so it is reused only after every node that reads or writes it is done.
//
// Lock order: node lock, then the pool's lock, then the locks of its count
// tables; the pool never calls out while holding its lock.

#include "platform/gpu/GPUTypes.h"

#include <QHash>
#include <QSet>
#include <QSizeF>
#include <QString>

#include <mutex>

class VEMetalTextureCache {
public:
    // The process's pool, made on the first call and kept to the end of the process.
    static VEMetalTextureCache* defaultTextureCache();

    // A texture of that kind from the pool or newly made; it comes cleared to
    // zero bytes in full and with one lock. None for a zero width or height.
    gpu::TexturePtr fetchTextureForSize(const QSizeF& size, gpu::PixelFormat formart, gpu::StorageMode storageMode,
                                        uint32_t usage, int sampleCount, bool mipmapped);
    gpu::TexturePtr fetchTextureForSize(const QSizeF& size, gpu::PixelFormat formart, gpu::StorageMode storageMode,
                                        uint32_t usage, bool mipmapped);
    gpu::TexturePtr fetchTextureForSize(const QSizeF& size, gpu::PixelFormat formart, uint32_t usage, bool mipmapped);
    gpu::TexturePtr fetchTextureForSize(const QSizeF& size, gpu::PixelFormat formart, uint32_t usage);
    // The same for a caller that writes every pixel before anything reads
    // the texture: a reused texture keeps what it held, unlike the fetches
    // above, which clear it.
    gpu::TexturePtr fetchOverwrittenTextureForSize(const QSizeF& size, gpu::PixelFormat formart,
                                                   gpu::StorageMode storageMode, uint32_t usage, bool mipmapped);

    // Adds one lock to a counted texture; nothing for none or an uncounted one.
    gpu::TexturePtr lockTexture(const gpu::TexturePtr& texture);
    // Takes one lock away; parks the texture and answers none when that was
    // the last lock, answers the texture otherwise (also when uncounted).
    gpu::TexturePtr unlockTexture(const gpu::TexturePtr& texture);
    void returnTextureToCache(const gpu::TexturePtr& texture);
    // Forgets every parked texture, every count and every mark; textures
    // still held elsewhere become uncounted.
    void purgeAllUnassignedFramebuffers();

    void enableReferenceCountingForTexture(const gpu::TexturePtr& texture);
    void disableReferenceCountingForTexture(const gpu::TexturePtr& texture);
    bool isEnableReferenceCountingForTexture(const gpu::TexturePtr& texture);

    // The kind's key; sizes count in whole pixels, fractions cut off as the texture's size is.
    QString hashForSize(const QSizeF& size, gpu::PixelFormat formart, gpu::StorageMode storageMode, uint32_t usage,
                        int sampleCount, bool mipmapped) const;

    // Read access to the tables, for diagnostics and tests.
    int32_t lockCountForTexture(const gpu::TexturePtr& texture);
    bool isTextureParked(const gpu::TexturePtr& texture);
    int64_t slotCountForKind(const QString& kind);
    int parkedTextureCount();
    // How many reused textures were cleared on their way out of the pool.
    int64_t clearedTextureCount();

private:
    VEMetalTextureCache() = default;
    gpu::TexturePtr fetch(const QSizeF& size, gpu::PixelFormat formart, gpu::StorageMode storageMode, uint32_t usage,
                          int sampleCount, bool mipmapped, bool cleared);
    static QString identityKey(const gpu::TexturePtr& texture);
    void clearTexture(const gpu::TexturePtr& texture);

    std::recursive_mutex mutex_;
    std::mutex lockInfoMutex_;
    std::mutex referenceCountingMutex_;
    QHash<QString, int32_t> lockInfo;
    QHash<QString, bool> referenceCountingEnableInfo;
    QHash<QString, gpu::TexturePtr> textureCache;
    QHash<QString, int64_t> textureTypeCounts;
    QSet<QString> parked_;  // identity keys of the textures in `textureCache`
    int64_t cleared_ = 0;   // under mutex_
};
