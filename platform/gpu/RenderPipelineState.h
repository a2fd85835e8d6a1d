#pragma once
// A render pipeline: a vertex and a fragment function with the colour
// attachment's format and blending.

#include "platform/gpu/Library.h"

namespace gpu {

class RenderPipelineState {
public:
    RenderPipelineState(const RenderPipelineDescriptor& descriptor, DevicePtr device)
        : descriptor_(descriptor), device_(std::move(device)) {}
    const RenderPipelineDescriptor& descriptor() const { return descriptor_; }
    DevicePtr device() const { return device_; }

private:
    RenderPipelineDescriptor descriptor_;
    DevicePtr device_;
};

} // namespace gpu
