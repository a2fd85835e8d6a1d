#include "VEMetalShared.h"

#include "VEMetalTextureCache.h"

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Log.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/Library.h"

#include <mutex>

namespace {

// Guards the first creation of the device and the library; re-entrant, since
// making the library asks for the device while holding it. The lock, the
// device and the library are never destroyed: a worker thread may still ask
// for them while the exit handlers run.
std::recursive_mutex& creationLock()
{
    static auto* lock = new std::recursive_mutex;
    return *lock;
}

} // namespace

gpu::DevicePtr VEMetalShared::sharedDevice()
{
    std::lock_guard<std::recursive_mutex> guard(creationLock());
    static auto* device = new gpu::DevicePtr;
    if (!*device)
        *device = gpu::Device::createSystemDefaultDevice();
    return *device;
}

gpu::LibraryPtr VEMetalShared::sharedLibrary()
{
    std::lock_guard<std::recursive_mutex> guard(creationLock());
    static auto* library = new gpu::LibraryPtr;
    if (!*library) {
        const QString path = foundation::Resources::pathForResource(QStringLiteral("default"), QStringLiteral("metallib"));
        QString error;
        *library = sharedDevice()->newLibraryWithFile(path, &error);
        if (!*library)
            foundation::log("Metal", error, foundation::LogLevel::Error);
    }
    return *library;
}

QSize VEMetalShared::maxTextureSize()
{
    return QSize(4096, 4096);
}

VEMetalTextureCache* VEMetalShared::textureCache()
{
    return VEMetalTextureCache::defaultTextureCache();
}
