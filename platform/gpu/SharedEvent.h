#pragma once
// A shared event: a counter that command buffers wait for and signal, and
// that the CPU can read and set. A buffer that waits for a value holds the
// executor (and every buffer committed after it) until the value is reached.

#include "platform/gpu/GPUTypes.h"

#include <condition_variable>
#include <mutex>

namespace gpu {

class SharedEvent {
public:
    explicit SharedEvent(DevicePtr device) : device_(std::move(device)) {}
    uint64_t signaledValue() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return value_;
    }
    void setSignaledValue(uint64_t value)
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            value_ = value;
        }
        changed_.notify_all();
    }
    void waitUntilSignaledValue(uint64_t value)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return value_ >= value; });
    }
    DevicePtr device() const { return device_; }

private:
    DevicePtr device_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    uint64_t value_ = 0;
};

} // namespace gpu
