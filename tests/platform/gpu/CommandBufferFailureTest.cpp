/*
 * Checks what a command buffer reports when its work cannot be done, and when its completed
 * handlers run. The first test encodes a table of work the layer does not implement, each entry in
 * two buffers, and reads their status and error and the lines a temporary log sink caught; the
 * helpers build the textures, kernel passes and draws it needs. The other two tests add handlers
 * before, during and after completion and hold the wait against them. Handlers may run on another
 * thread, so what they share with the test is kept under a mutex or in atomics.
 */
#include "platform/gpu/BlitCommandEncoder.h"
#include "platform/gpu/CommandBuffer.h"
#include "platform/gpu/CommandQueue.h"
#include "platform/gpu/ComputeCommandEncoder.h"
#include "platform/gpu/ComputePipelineState.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/Library.h"
#include "platform/gpu/RenderCommandEncoder.h"
#include "platform/gpu/RenderPipelineState.h"
#include "platform/gpu/SamplerState.h"
#include "platform/gpu/Texture.h"

#include "platform/foundation/Log.h"

#include <QCoreApplication>
#include <QStringList>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace {

gpu::DevicePtr device()
{
    return gpu::Device::createSystemDefaultDevice();
}

gpu::TexturePtr texture(gpu::PixelFormat format, uint32_t w, uint32_t h, uint32_t samples = 1, bool mipmapped = false)
{
    auto d = gpu::TextureDescriptor::texture2DDescriptor(format, w, h, mipmapped);
    d.sampleCount = samples;
    d.textureType = samples > 1 ? gpu::TextureType::Type2DMultisample : gpu::TextureType::Type2D;
    d.usage = 7;
    return device()->newTexture(d);
}

gpu::FunctionPtr function(const char* name)
{
    // Loaded on the first call and kept for the process. A failed load is kept as well: every
    // later call then returns null.
    static auto library = device()->newLibraryWithFile(QCoreApplication::applicationDirPath()
                                                       + QStringLiteral("/resources/default.metallib"));
    return library ? library->newFunctionWithName(QString::fromLatin1(name)) : nullptr;
}

// The pass-through kernel from `in` into `out`, with an optional sampler.
void passThrough(const gpu::CommandBufferPtr& buffer, const gpu::TexturePtr& out, const gpu::TexturePtr& in,
                 const gpu::SamplerStatePtr& sampler = nullptr)
{
    auto encoder = buffer->computeCommandEncoder();
    encoder->setComputePipelineState(device()->newComputePipelineState(function("MetalImageOutput")));
    encoder->setTexture(out, 0);
    encoder->setTexture(in, 1);
    encoder->setSamplerState(sampler, 0);
    encoder->dispatchThreads(gpu::Threads{out->width(), out->height(), 1}, gpu::Threads{1, 1, 1});
    encoder->endEncoding();
}

// A quad over the whole target, drawn as the given primitives.
void drawQuad(const gpu::CommandBufferPtr& buffer, const gpu::TexturePtr& target, gpu::PrimitiveType type)
{
    gpu::RenderPipelineDescriptor d;
    d.vertexFunction = function("VEDrawObject_vertex_func");
    d.fragmentFunction = function("VEDrawObject_fragment_func");
    // Taken from the target so that pipeline and attachment agree; a rejected format is then the
    // reason for the failure, not a mismatch.
    d.colorAttachments[0].pixelFormat = target->pixelFormat();
    // Four vertices of eight floats: position x, y, 0, 1, then texture coordinates and two zeros.
    // They go top-left, bottom-left, top-right, bottom-right, the order a triangle strip needs to
    // cover the target with two triangles.
    const float vertices[32] = {-1, 1, 0, 1, 0, 0, 0, 0, -1, -1, 0, 1, 0, 1, 0, 0,
                                1,  1, 0, 1, 1, 0, 0, 0, 1,  -1, 0, 1, 1, 1, 0, 0};
    gpu::RenderPassDescriptor pass;
    pass.colorAttachments[0].texture = target;
    pass.colorAttachments[0].loadAction = gpu::LoadAction::Clear;
    pass.colorAttachments[0].storeAction = gpu::StoreAction::Store;
    auto encoder = buffer->renderCommandEncoder(pass);
    encoder->setRenderPipelineState(device()->newRenderPipelineState(d));
    encoder->setVertexBytes(vertices, sizeof(vertices), 0);
    // Its pixels are never filled in: the tests read status and log, not the picture.
    encoder->setFragmentTexture(texture(gpu::PixelFormat::BGRA8Unorm, 3, 2), 0);
    encoder->drawPrimitives(type, 0, 4);
    encoder->endEncoding();
}

// Catches error lines for as long as it lives by taking over the log sink. Its end leaves an empty
// sink, not the one before, so two of these must not overlap: the later one would silence the
// earlier.
class LogLines {
public:
    LogLines()
    {
        foundation::setLogSink([this](const char* category, const QString& message, foundation::LogLevel level) {
            std::lock_guard<std::mutex> lock(mutex_);
            if (level == foundation::LogLevel::Error)
                lines_ << QString::fromLatin1(category) + QStringLiteral(": ") + message;
        });
    }
    // Takes the sink away while the members its lambda uses still exist.
    ~LogLines() { foundation::setLogSink({}); }
    QStringList lines()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return lines_;
    }

private:
    std::mutex mutex_;
    QStringList lines_;
};

struct Case {
    const char* name;
    std::function<void(const gpu::CommandBufferPtr&)> encode;
};

TEST(CommandBufferFailureTest, UnimplementedWorkFailsTheBufferAndIsLoggedOnce)
{
    using F = gpu::PixelFormat;
    gpu::SamplerDescriptor mipmapping;
    mipmapping.mipFilter = gpu::SamplerMipFilter::Linear;
    const auto mipSampler = device()->newSamplerState(mipmapping);
    // Each row must count as a kind of its own in the once-only logging. Were two rows to share
    // one, the later would log nothing and miss the single line expected of it.
    const Case cases[] = {
        {"render target R8", [](auto& b) { drawQuad(b, texture(F::R8Unorm, 6, 4), gpu::PrimitiveType::TriangleStrip); }},
        {"render target RGBA32Float", [](auto& b) { drawQuad(b, texture(F::RGBA32Float, 6, 4), gpu::PrimitiveType::Triangle); }},
        {"points", [](auto& b) { drawQuad(b, texture(F::BGRA8Unorm, 6, 4), gpu::PrimitiveType::Point); }},
        {"line strip", [](auto& b) { drawQuad(b, texture(F::BGRA8Unorm, 6, 4), gpu::PrimitiveType::LineStrip); }},
        {"kernel into A8", [](auto& b) { passThrough(b, texture(F::A8Unorm, 6, 4), texture(F::BGRA8Unorm, 6, 4)); }},
        {"kernel into RGBA8Uint", [](auto& b) { passThrough(b, texture(F::RGBA8Uint, 6, 4), texture(F::BGRA8Unorm, 6, 4)); }},
        {"kernel into R32Float", [](auto& b) { passThrough(b, texture(F::R32Float, 6, 4), texture(F::R32Float, 6, 4)); }},
        {"mip level sampled", [&](auto& b) {
             // A mipmapped input, with levels 12 x 8, 6 x 4, 3 x 2 and 1 x 1, under a sampler that
             // filters between them; the other kernel rows pass a null sampler.
             passThrough(b, texture(F::BGRA8Unorm, 6, 4), texture(F::BGRA8Unorm, 12, 8, 1, true), mipSampler);
         }},
        {"copy of a multisample texture", [](auto& b) {
             auto blit = b->blitCommandEncoder();
             blit->copyFromTexture(texture(F::BGRA8Unorm, 6, 4, 4), 0, 0, gpu::Origin{}, gpu::Size3{6, 4, 1},
                                   texture(F::BGRA8Unorm, 6, 4), 0, 0, gpu::Origin{});
             blit->endEncoding();
         }},
        {"mipmaps of a float texture", [](auto& b) {
             auto blit = b->blitCommandEncoder();
             blit->generateMipmapsForTexture(texture(F::RGBA32Float, 6, 4, 1, true));
             blit->endEncoding();
         }},
    };
    // Each kind is logged once a process: start from none logged, so the
    // test holds when it runs again in the same process.
    gpu::CommandBuffer::forgetLoggedUnsupportedForTesting();
    auto queue = device()->newCommandQueue();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogLines log;
        for (int round = 0; round < 2; ++round) {
            auto buffer = queue->commandBuffer();
            c.encode(buffer);
            buffer->commit();
            buffer->waitUntilCompleted();
            EXPECT_EQ(buffer->status(), gpu::CommandBufferStatus::Error);
            EXPECT_FALSE(buffer->error().isEmpty());
        }
        // Once for the two rounds.
        const QStringList lines = log.lines();
        ASSERT_EQ(lines.size(), 1) << lines.join(QStringLiteral(" | ")).toStdString();
        EXPECT_TRUE(lines[0].startsWith(QStringLiteral("GPU: "))) << lines[0].toStdString();
    }
    // Work the layer does implement completes without a word.
    LogLines log;
    // Same queue as the failures above, so it also shows that a failed buffer does not spoil those
    // after it.
    auto buffer = queue->commandBuffer();
    passThrough(buffer, texture(F::BGRA8Unorm, 6, 4), texture(F::BGRA8Unorm, 6, 4));
    drawQuad(buffer, texture(F::RGBA8Unorm, 6, 4), gpu::PrimitiveType::TriangleStrip);
    buffer->commit();
    buffer->waitUntilCompleted();
    EXPECT_EQ(buffer->status(), gpu::CommandBufferStatus::Completed);
    EXPECT_TRUE(buffer->error().isEmpty());
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST(CommandBufferFailureTest, HandlersAddedWhileOrAfterHandlersRunAreCalled)
{
    // The queue is a temporary the test does not hold on to; the buffer has to work without that.
    auto buffer = device()->newCommandQueue()->commandBuffer();
    std::mutex m;
    std::condition_variable cv;
    std::vector<int> calls;
    auto record = [&](int i) {
        std::lock_guard<std::mutex> lock(m);
        calls.push_back(i);
        cv.notify_all();
    };
    // Adds 3 while 1 runs and 2 is already waiting, so the order expected is 1, 2, 3: a handler
    // added during the round goes behind those already there.
    buffer->addCompletedHandler([&](const gpu::CommandBufferPtr& done) {
        record(1);
        done->addCompletedHandler([&](const gpu::CommandBufferPtr& inner) {
            // Its buffer is complete when it runs.
            EXPECT_EQ(inner->status(), gpu::CommandBufferStatus::Completed);
            record(3);
        });
    });
    buffer->addCompletedHandler([&](const gpu::CommandBufferPtr&) { record(2); });
    buffer->commit();
    {
        std::unique_lock<std::mutex> lock(m);
        // wait_for releases m while it sleeps, which lets record get in; the limit turns a lost
        // handler into a failure, not a hang.
        ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(5), [&] { return calls.size() >= 3; }));
        EXPECT_EQ(calls, (std::vector<int>{1, 2, 3}));
    }
    // Long after the round: called as well.
    buffer->waitUntilCompleted();
    // Added without holding m: a handler called right here, on this thread, would take the lock in
    // record and never get it if the test had it already.
    buffer->addCompletedHandler([&](const gpu::CommandBufferPtr&) { record(4); });
    std::unique_lock<std::mutex> lock(m);
    ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(5), [&] { return calls.size() >= 4; }));
    EXPECT_EQ(calls.back(), 4);
}

TEST(CommandBufferFailureTest, WaitingForCompletionOutlastsTheCompletedHandlers)
{
    // Shared with the handlers, which outlive a failed test.
    struct Seen {
        std::atomic<bool> slowHandlerDone{false};
        std::atomic<bool> innerWorkDone{false};
    };
    const auto seen = std::make_shared<Seen>();
    const auto queue = device()->newCommandQueue();
    auto buffer = queue->commandBuffer();
    // Holds the queue and the flags by value, so both last as long as the handler even when the
    // test has returned.
    buffer->addCompletedHandler([seen, queue](const gpu::CommandBufferPtr&) {
        // A synchronous commit inside a handler: its handlers queue behind
        // this one on the completion thread, so the wait covers the work alone.
        auto inner = queue->commandBuffer();
        // Empty, but it gives the inner buffer a handler that cannot run before this one returns.
        // A wait that covered it too would never end.
        inner->addCompletedHandler([seen](const gpu::CommandBufferPtr&) {});
        inner->commit();
        inner->waitUntilCompleted();
        seen->innerWorkDone = inner->status() == gpu::CommandBufferStatus::Completed;
        // Leaves a wait that returns too early time to reach the checks while the flag is still
        // false.
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        seen->slowHandlerDone = true;
    });
    buffer->commit();
    buffer->waitUntilCompleted();
    EXPECT_TRUE(seen->slowHandlerDone) << "waitUntilCompleted returned before the completed handlers ran";
    EXPECT_TRUE(seen->innerWorkDone);
}

} // namespace
