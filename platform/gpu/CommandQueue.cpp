/*
 * Makes command buffers that refer back to this queue and its device.
 */
#include "platform/gpu/CommandQueue.h"

#include "platform/gpu/CommandBuffer.h"

namespace gpu {

CommandBufferPtr CommandQueue::commandBuffer()
{
    return std::make_shared<CommandBuffer>(shared_from_this(), device_);
}

} // namespace gpu
