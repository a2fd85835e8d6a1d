#pragma once
// What the render's frame requests hand back: the node that ended the
// frame's graph, that node's output texture (none when it delivers Y, U and
// V planes) and the frame time in seconds. It runs once per completed
// frame, on the thread that finished it.

#include "Core/Metal/VEMetalImageOutputProtocal.h"

#include <atomic>
#include <functional>
#include <memory>

using VEFrameComplention =
    std::function<void(const VEMetalImageOutputPtr& node, const gpu::TexturePtr& texture, double time)>;

namespace verender {

// A graph callback that calls `complention` with the time at most once,
// however many of the sources it is handed to finish the frame.
inline VEMetalImageHander onceHander(const VEFrameComplention& complention, double time)
{
    if (!complention)
        return {};
    auto called = std::make_shared<std::atomic<bool>>(false);
    return [called, complention, time](const VEMetalImageOutputPtr& node, const gpu::TexturePtr& texture) {
        if (!called->exchange(true))
            complention(node, texture, time);
    };
}

} // namespace verender
