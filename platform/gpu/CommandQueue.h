#pragma once
// A command queue hands out command buffers. Every queue feeds the device's
// one executor, so work of all queues runs in commit order.

#include "platform/gpu/GPUTypes.h"

#include <QString>

namespace gpu {

class CommandQueue : public std::enable_shared_from_this<CommandQueue> {
public:
    explicit CommandQueue(DevicePtr device) : device_(std::move(device)) {}
    CommandBufferPtr commandBuffer();
    DevicePtr device() const { return device_; }
    const QString& label() const { return label_; }
    void setLabel(const QString& label) { label_ = label; }

private:
    DevicePtr device_;
    QString label_;
};

} // namespace gpu
