#pragma once
// Helpers of the GPU node tests: small BGRA fixtures, read-back, waiting
// for a frame's handler, and holding the executor to keep a frame in flight.

#include "Core/Metal/VEMetalImageOutput.h"
#include "Core/Metal/VEMetalShared.h"
#include "Core/Metal/VEMetalTextureCache.h"

#include "platform/foundation/Log.h"
#include "platform/gpu/CommandBuffer.h"
#include "platform/gpu/CommandQueue.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/SharedEvent.h"
#include "platform/gpu/Texture.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace metaltest {

using Pixel = std::array<uint8_t, 4>;  // B, G, R, A as stored

inline gpu::TexturePtr makeTexture(uint32_t w, uint32_t h, const std::function<Pixel(uint32_t x, uint32_t y)>& fill)
{
    gpu::TextureDescriptor d = gpu::TextureDescriptor::texture2DDescriptor(gpu::PixelFormat::BGRA8Unorm, w, h, false);
    d.usage = 7;
    auto t = VEMetalShared::sharedDevice()->newTexture(d);
    std::vector<uint8_t> bytes(size_t(w) * h * 4);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            const Pixel p = fill(x, y);
            std::copy(p.begin(), p.end(), bytes.begin() + (size_t(y) * w + x) * 4);
        }
    t->replaceRegion(gpu::Region::make2D(0, 0, w, h), 0, bytes.data(), size_t(w) * 4);
    return t;
}

inline gpu::TexturePtr solidTexture(uint32_t w, uint32_t h, Pixel p)
{
    return makeTexture(w, h, [p](uint32_t, uint32_t) { return p; });
}

inline std::vector<uint8_t> readTexture(const gpu::TexturePtr& t)
{
    std::vector<uint8_t> bytes(size_t(t->width()) * t->height() * 4);
    t->getBytes(bytes.data(), size_t(t->width()) * 4, gpu::Region::make2D(0, 0, t->width(), t->height()), 0);
    return bytes;
}

inline Pixel pixelAt(const std::vector<uint8_t>& bytes, uint32_t width, uint32_t x, uint32_t y)
{
    const size_t i = (size_t(y) * width + x) * 4;
    return {bytes[i], bytes[i + 1], bytes[i + 2], bytes[i + 3]};
}

// Counts handler calls and keeps the last node and texture; wait() blocks until `count` calls.
// The handler keeps what it writes alive: after a wait that timed out it may
// still run, once the waiter and its test are gone.
class FrameWaiter {
public:
    VEMetalImageHander hander()
    {
        return [state = state_](const VEMetalImageOutputPtr& node, const gpu::TexturePtr& texture) {
            std::vector<uint8_t> bytes = texture ? readTexture(texture) : std::vector<uint8_t>();
            std::lock_guard<std::mutex> lock(state->mutex);
            ++state->calls;
            state->node = node;
            state->texture = texture;
            if (texture)
                state->bytes = std::move(bytes);
            state->cv.notify_all();
        };
    }
    bool wait(int count = 1, double seconds = 10)
    {
        std::unique_lock<std::mutex> lock(state_->mutex);
        return state_->cv.wait_for(lock, std::chrono::duration<double>(seconds),
                                   [&] { return state_->calls >= count; });
    }
    int calls()
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        return state_->calls;
    }
    VEMetalImageOutputPtr node()
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        return state_->node;
    }
    gpu::TexturePtr texture()
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        return state_->texture;
    }
    // The output's pixels as they were when the handler ran.
    std::vector<uint8_t> bytes()
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        return state_->bytes;
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable cv;
        int calls = 0;
        VEMetalImageOutputPtr node;
        gpu::TexturePtr texture;
        std::vector<uint8_t> bytes;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

// Waits until every completion handler committed so far has run: buffers
// complete in commit order and their handlers run in that order.
inline void drainGPU()
{
    auto queue = VEMetalShared::sharedDevice()->newCommandQueue();
    auto buffer = queue->commandBuffer();
    // Shared with the handler: after a time-out it still runs, later, and
    // must not write into the stack of whatever test runs by then.
    struct Wait {
        std::mutex m;
        std::condition_variable cv;
        bool done = false;
    };
    const auto wait = std::make_shared<Wait>();
    buffer->addCompletedHandler([wait](const gpu::CommandBufferPtr&) {
        std::lock_guard<std::mutex> lock(wait->m);
        wait->done = true;
        wait->cv.notify_all();
    });
    buffer->commit();
    std::unique_lock<std::mutex> lock(wait->m);
    if (!wait->cv.wait_for(lock, std::chrono::seconds(10), [&] { return wait->done; }))
        ADD_FAILURE() << "the GPU did not finish its work in 10 s";
}

// Holds the executor until release(): work committed meanwhile stays in flight.
class ExecutorHold {
public:
    ExecutorHold()
    {
        event_ = VEMetalShared::sharedDevice()->newSharedEvent();
        auto buffer = VEMetalShared::sharedDevice()->newCommandQueue()->commandBuffer();
        buffer->encodeWaitForEvent(event_, 1);
        buffer->commit();
    }
    ~ExecutorHold() { release(); }
    void release() { event_->setSignaledValue(1); }

private:
    std::shared_ptr<gpu::SharedEvent> event_;
};

// Collects log lines for the scope.
class LogCapture {
public:
    LogCapture()
    {
        foundation::setLogSink([this](const char*, const QString& message, foundation::LogLevel) {
            std::lock_guard<std::mutex> lock(mutex_);
            lines_ << message;
        });
    }
    ~LogCapture() { foundation::setLogSink({}); }
    bool contains(const QString& text)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const auto& l : lines_)
            if (l.contains(text))
                return true;
        return false;
    }

private:
    std::mutex mutex_;
    QStringList lines_;
};

// Runs one frame through `node` from `input` at index 0 and waits for the
// handler. Earlier frames finish first: a node in flight drops a new frame,
// and a node ends its frame in flight just before its handler runs.
inline bool renderOnce(const std::shared_ptr<VEMetalImageOutput>& node, const gpu::TexturePtr& input,
                       FrameWaiter& waiter, int expectedCalls = 1)
{
    drainGPU();
    node->setInputTexture(input, 0, nullptr);
    node->renderToTextureAtTime(foundation::MediaTime::invalid(), gpu::Fences{}, uint64_t(0), waiter.hander());
    return waiter.wait(expectedCalls);
}

inline bool waitUntil(const std::function<bool()>& condition, double seconds = 10)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// An end node that keeps the first picture of its last frame, to tell a
// node that hands its input on from one that renders a copy.
class InputRecorder : public VEMetalImageOutput {
public:
    gpu::TexturePtr received()
    {
        std::lock_guard<std::recursive_mutex> lock(nodeLock());
        return received_;
    }

protected:
    void updateTextureToRender() override
    {
        VEMetalImageOutput::updateTextureToRender();
        received_ = pTexture1_;
    }

private:
    gpu::TexturePtr received_;
};

} // namespace metaltest
