#pragma once
// The process-wide GPU objects of the engine: the device every GPU object is
// made on, the shader library every kernel is looked up in, and the texture
// pool every intermediate texture comes from.

#include "platform/gpu/GPUTypes.h"

#include <QSize>

class VEMetalTextureCache;

class VEMetalShared {
public:
    VEMetalShared() = delete;

    // The system's default device, made on the first call.
    static gpu::DevicePtr sharedDevice();
    // The library "default.metallib" found among the application's
    // resources; none while it cannot be loaded, and every call without a
    // library tries again.
    static gpu::LibraryPtr sharedLibrary();
    // 4096 × 4096, the largest texture the pipeline plans for.
    static QSize maxTextureSize();
    // The process's texture pool.
    static VEMetalTextureCache* textureCache();
};
