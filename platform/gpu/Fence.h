#pragma once
// A fence orders GPU work between encoders. Command buffers run one after
// another in commit order on one executor, so every fence a later encoder
// waits for has already been passed; fences are kept for the shape of the
// code that uses them and record whether they were updated.

#include "platform/gpu/GPUTypes.h"

#include <atomic>

namespace gpu {

class Fence {
public:
    explicit Fence(DevicePtr device) : device_(std::move(device)) {}
    DevicePtr device() const { return device_; }
    // True once an encoder that updates the fence has run.
    bool hasBeenUpdated() const { return updated_.load(); }
    void markUpdated() { updated_.store(true); }

private:
    DevicePtr device_;
    std::atomic<bool> updated_{false};
};

} // namespace gpu
