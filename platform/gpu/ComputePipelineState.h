#pragma once
// A compute pipeline: one kernel made ready to dispatch.

#include "platform/gpu/Library.h"

namespace gpu {

class ComputePipelineState {
public:
    ComputePipelineState(FunctionPtr function, DevicePtr device)
        : function_(std::move(function)), device_(std::move(device)) {}
    // The kernel runs rows of threads; these numbers give the usual
    // threadgroup of 32 × 32 threads.
    uint32_t threadExecutionWidth() const { return 32; }
    uint32_t maxTotalThreadsPerThreadgroup() const { return 1024; }
    const FunctionPtr& function() const { return function_; }
    DevicePtr device() const { return device_; }

private:
    FunctionPtr function_;
    DevicePtr device_;
};

} // namespace gpu
