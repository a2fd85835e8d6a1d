/*
 * Makes the layer's objects, passing each a shared reference to this device except samplers, which
 * are built from their descriptor alone. Textures, no-copy buffers and pipelines are checked first
 * and come back null when their input does not fit; pipelines also fill in an error text. The
 * device keeps no list of what it made, so an object's life is up to those who hold it.
 */
#include "platform/gpu/Device.h"

#include "platform/gpu/Buffer.h"
#include "platform/gpu/CommandQueue.h"
#include "platform/gpu/ComputePipelineState.h"
#include "platform/gpu/Executor.h"
#include "platform/gpu/Fence.h"
#include "platform/gpu/Library.h"
#include "platform/gpu/RenderPipelineState.h"
#include "platform/gpu/SamplerState.h"
#include "platform/gpu/SharedEvent.h"
#include "platform/gpu/Texture.h"

#include <mutex>

namespace gpu {

DevicePtr Device::createSystemDefaultDevice()
{
    // The constructor is private, so make_shared cannot reach it, while a lambda inside a member
    // can. The shared_ptr has to own the device before any maker runs, because shared_from_this
    // throws on an object nobody owns.
    static DevicePtr device = [] { return DevicePtr(new Device()); }();
    return device;
}

QString Device::name() const
{
    return QStringLiteral("Tavlo CPU Device");
}

uint32_t Device::workerCount() const
{
    return Executor::shared().workerCount();
}

TexturePtr Device::newTexture(const TextureDescriptor& descriptor)
{
    // A pixel size of 0 means the format is Invalid or a number outside the enum.
    if (descriptor.width == 0 || descriptor.height == 0 || bytesPerPixel(descriptor.pixelFormat) == 0)
        return nullptr;
    // Each side is held to 16384 on its own. At 16 bytes a pixel the largest level is 16384 ×
    // 16384 × 16 = 2^32 bytes, one more than 32 bits can count, so size arithmetic needs size_t.
    if (descriptor.width > 16384 || descriptor.height > 16384)
        return nullptr;
    return std::make_shared<Texture>(descriptor, shared_from_this());
}

BufferPtr Device::newBuffer(size_t length, ResourceOptions options)
{
    return std::make_shared<Buffer>(length, nullptr, options, shared_from_this());
}

BufferPtr Device::newBuffer(const void* bytes, size_t length, ResourceOptions options)
{
    return std::make_shared<Buffer>(length, bytes, options, shared_from_this());
}

BufferPtr Device::newBufferWithBytesNoCopy(void* bytes, size_t length, ResourceOptions options,
                                           std::function<void(void*, size_t)> deallocator)
{
    // This returns before the deallocator is handed on, so it is not called for a null pointer.
    if (!bytes)
        return nullptr;
    return std::make_shared<Buffer>(bytes, length, options, std::move(deallocator), shared_from_this());
}

SamplerStatePtr Device::newSamplerState(const SamplerDescriptor& descriptor)
{
    return std::make_shared<SamplerState>(descriptor);
}

CommandQueuePtr Device::newCommandQueue()
{
    return std::make_shared<CommandQueue>(shared_from_this());
}

FencePtr Device::newFence()
{
    return std::make_shared<Fence>(shared_from_this());
}

std::shared_ptr<SharedEvent> Device::newSharedEvent()
{
    return std::make_shared<SharedEvent>(shared_from_this());
}

LibraryPtr Device::newLibraryWithFile(const QString& path, QString* error)
{
    return Library::load(path, shared_from_this(), error);
}

ComputePipelineStatePtr Device::newComputePipelineState(const FunctionPtr& function, QString* error)
{
    // The null test comes first, as the others read through the pointer. A kernel whose entry
    // point is null is refused with the same text as a function of another type. On success the
    // error string is left as it was, so callers go by the returned pointer.
    if (!function || function->functionType() != TAVLO_FUNCTION_KERNEL || !function->entry().entry) {
        if (error)
            *error = function ? QStringLiteral("function %1 is not a kernel").arg(function->name())
                              : QStringLiteral("no function");
        return nullptr;
    }
    return std::make_shared<ComputePipelineState>(function, shared_from_this());
}

RenderPipelineStatePtr Device::newRenderPipelineState(const RenderPipelineDescriptor& descriptor, QString* error)
{
    const auto& v = descriptor.vertexFunction;
    const auto& f = descriptor.fragmentFunction;
    if (!v || v->functionType() != TAVLO_FUNCTION_VERTEX || !f || f->functionType() != TAVLO_FUNCTION_FRAGMENT) {
        if (error)
            *error = QStringLiteral("a render pipeline needs a vertex and a fragment function");
        return nullptr;
    }
    // Exactly TAVLO_MAX_VARYINGS is still accepted.
    if (v->entry().varyingCount > TAVLO_MAX_VARYINGS) {
        if (error)
            *error = QStringLiteral("too many varyings");
        return nullptr;
    }
    return std::make_shared<RenderPipelineState>(descriptor, shared_from_this());
}

} // namespace gpu
