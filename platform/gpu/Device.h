#pragma once
// The GPU device: maker of textures, buffers, samplers, fences, command
// queues, libraries and pipelines. There is one device, and its work runs on
// the CPU: command buffers run one at a time in commit order on the device's
// executor, each compute dispatch and render pass split by rows across a
// worker pool sized to the cores, and completion handlers run in order after
// their buffer's work.

#include "platform/gpu/GPUTypes.h"

#include <QString>

#include <functional>

namespace gpu {

class SharedEvent;

class Device : public std::enable_shared_from_this<Device> {
public:
    // The system's default device; the same object on every call.
    static DevicePtr createSystemDefaultDevice();

    QString name() const;
    // Threads that share a dispatch (the cores).
    uint32_t workerCount() const;

    TexturePtr newTexture(const TextureDescriptor& descriptor);
    BufferPtr newBuffer(size_t length, ResourceOptions options = ResourceOptionsDefault);
    BufferPtr newBuffer(const void* bytes, size_t length, ResourceOptions options = ResourceOptionsDefault);
    // A buffer over memory the caller owns; `deallocator` is called when the buffer goes away.
    BufferPtr newBufferWithBytesNoCopy(void* bytes, size_t length, ResourceOptions options,
                                       std::function<void(void*, size_t)> deallocator);
    SamplerStatePtr newSamplerState(const SamplerDescriptor& descriptor);
    CommandQueuePtr newCommandQueue();
    FencePtr newFence();
    std::shared_ptr<SharedEvent> newSharedEvent();
    // The shader module at `path`; none, with `error` set, when it cannot be loaded.
    LibraryPtr newLibraryWithFile(const QString& path, QString* error = nullptr);
    ComputePipelineStatePtr newComputePipelineState(const FunctionPtr& function, QString* error = nullptr);
    RenderPipelineStatePtr newRenderPipelineState(const RenderPipelineDescriptor& descriptor, QString* error = nullptr);

private:
    Device() = default;
};

} // namespace gpu
