#include "platform/gpu/BlitCommandEncoder.h"
#include "platform/gpu/Buffer.h"
#include "platform/gpu/CommandBuffer.h"
#include "platform/gpu/CommandQueue.h"
#include "platform/gpu/ComputeCommandEncoder.h"
#include "platform/gpu/ComputePipelineState.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/Executor.h"
#include "platform/gpu/Fence.h"
#include "platform/gpu/Library.h"
#include "platform/gpu/RenderCommandEncoder.h"
#include "platform/gpu/RenderPipelineState.h"
#include "platform/gpu/SamplerState.h"
#include "platform/gpu/SharedEvent.h"
#include "platform/gpu/Texture.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

gpu::LibraryPtr shaderLibrary()
{
    return gpu::Device::createSystemDefaultDevice()->newLibraryWithFile(
        QCoreApplication::applicationDirPath() + QStringLiteral("/resources/default.metallib"));
}

gpu::TexturePtr texture(uint32_t w, uint32_t h, uint32_t samples = 1, uint8_t fill = 0)
{
    auto d = gpu::TextureDescriptor::texture2DDescriptor(gpu::PixelFormat::BGRA8Unorm, w, h, false);
    d.sampleCount = samples;
    d.textureType = samples > 1 ? gpu::TextureType::Type2DMultisample : gpu::TextureType::Type2D;
    d.usage = 7;
    auto t = gpu::Device::createSystemDefaultDevice()->newTexture(d);
    std::vector<uint8_t> bytes(size_t(w) * h * 4 * samples, fill);
    t->replaceRegion(gpu::Region::make2D(0, 0, w, h), 0, bytes.data(), size_t(w) * 4 * samples);
    return t;
}

std::vector<uint8_t> bytesOf(const gpu::TexturePtr& t)
{
    std::vector<uint8_t> bytes(size_t(t->width()) * t->height() * 4);
    t->getBytes(bytes.data(), size_t(t->width()) * 4, gpu::Region::make2D(0, 0, t->width(), t->height()), 0);
    return bytes;
}

TEST(ShaderLibraryTest, LoadsByFileAndAnswersNoneForAMissingOne)
{
    auto device = gpu::Device::createSystemDefaultDevice();
    QString error;
    EXPECT_FALSE(device->newLibraryWithFile(QStringLiteral("/nonexistent/default.metallib"), &error));
    EXPECT_FALSE(error.isEmpty());
    auto library = shaderLibrary();
    ASSERT_TRUE(library);
    EXPECT_TRUE(library->newFunctionWithName(QStringLiteral("MetalImageOutput")));
    EXPECT_FALSE(library->newFunctionWithName(QStringLiteral("NoSuchKernel")));
    EXPECT_GT(library->functionNames().size(), 50);
    // A vertex function is no kernel.
    EXPECT_FALSE(device->newComputePipelineState(library->newFunctionWithName(QStringLiteral("VEDrawObject_vertex_func")), &error));
}

// Large textures (memory in 2 MB pages) start as zero bytes and keep what is
// written at their far end, as small ones do; a mipmapped one's levels too.
TEST(TextureTest, LargeTexturesStartClearAndHoldTheirPixels)
{
    auto device = gpu::Device::createSystemDefaultDevice();
    for (const bool mipmapped : {false, true}) {
        auto d = gpu::TextureDescriptor::texture2DDescriptor(gpu::PixelFormat::BGRA8Unorm, 1283, 1031, mipmapped);
        d.usage = 7;
        auto t = device->newTexture(d);
        ASSERT_TRUE(t);
        const uint32_t levels = t->mipmapLevelCount();
        for (uint32_t level = 0; level < levels; ++level) {
            const uint32_t w = t->levelWidth(level), h = t->levelHeight(level);
            std::vector<uint8_t> bytes(size_t(w) * h * 4, 1);
            t->getBytes(bytes.data(), size_t(w) * 4, gpu::Region::make2D(0, 0, w, h), level);
            ASSERT_EQ(std::count(bytes.begin(), bytes.end(), uint8_t(0)), std::ptrdiff_t(bytes.size())) << level;
            const uint8_t pixel[4] = {9, 8, 7, uint8_t(level)};
            t->replaceRegion(gpu::Region::make2D(w - 1, h - 1, 1, 1), level, pixel, 4);
            uint8_t back[4] = {};
            t->getBytes(back, 4, gpu::Region::make2D(w - 1, h - 1, 1, 1), level);
            EXPECT_EQ(std::vector<uint8_t>(back, back + 4), std::vector<uint8_t>(pixel, pixel + 4)) << level;
        }
        EXPECT_EQ(levels > 1, mipmapped);
    }
}

TEST(TextureTest, RegionsAndBufferBackedTextures)
{
    auto t = texture(4, 3);
    const uint8_t pixel[4] = {1, 2, 3, 4};
    t->replaceRegion(gpu::Region::make2D(3, 2, 1, 1), 0, pixel, 4);
    uint8_t back[4] = {};
    t->getBytes(back, 4, gpu::Region::make2D(3, 2, 1, 1), 0);
    EXPECT_EQ(std::vector<uint8_t>(back, back + 4), std::vector<uint8_t>(pixel, pixel + 4));
    // A region past the edge is refused, not written.
    t->replaceRegion(gpu::Region::make2D(3, 2, 2, 1), 0, pixel, 8);
    EXPECT_NE(t->identity(), texture(1, 1)->identity());

    auto device = gpu::Device::createSystemDefaultDevice();
    std::vector<uint8_t> memory(2 * 16, 9);
    bool freed = false;
    {
        auto buffer = device->newBufferWithBytesNoCopy(memory.data(), memory.size(), gpu::ResourceOptionsDefault,
                                                       [&](void*, size_t) { freed = true; });
        auto d = gpu::TextureDescriptor::texture2DDescriptor(gpu::PixelFormat::R8Unorm, 10, 2, false);
        auto over = buffer->newTexture(d, 0, 16);
        ASSERT_TRUE(over);
        memory[16 + 3] = 77;
        uint8_t v = 0;
        over->getBytes(&v, 1, gpu::Region::make2D(3, 1, 1, 1), 0);
        EXPECT_EQ(v, 77);
        EXPECT_FALSE(buffer->newTexture(d, 0, 8));  // rows shorter than the width
    }
    EXPECT_TRUE(freed);
}

TEST(CommandBufferTest, RunsInCommitOrderAndCallsHandlersInOrder)
{
    auto device = gpu::Device::createSystemDefaultDevice();
    auto queueA = device->newCommandQueue();
    auto queueB = device->newCommandQueue();
    std::mutex m;
    std::vector<int> order;
    std::vector<gpu::CommandBufferPtr> buffers;
    for (int i = 0; i < 6; ++i) {
        auto b = (i % 2 ? queueA : queueB)->commandBuffer();
        b->appendCommand([&, i] {
            std::lock_guard<std::mutex> lock(m);
            order.push_back(i);
        });
        b->addCompletedHandler([&, i](const gpu::CommandBufferPtr& done) {
            EXPECT_EQ(done->status(), gpu::CommandBufferStatus::Completed);
            std::lock_guard<std::mutex> lock(m);
            order.push_back(100 + i);
        });
        buffers.push_back(b);
    }
    for (auto& b : buffers)
        b->commit();
    buffers.back()->waitUntilCompleted();
    auto last = queueA->commandBuffer();
    std::condition_variable cv;
    bool done = false;
    last->addCompletedHandler([&](const gpu::CommandBufferPtr&) {
        std::lock_guard<std::mutex> lock(m);
        done = true;
        cv.notify_all();
    });
    last->commit();
    std::unique_lock<std::mutex> lock(m);
    ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(10), [&] { return done; }));
    std::vector<int> work, handlers;
    for (int v : order)
        (v >= 100 ? handlers : work).push_back(v);
    EXPECT_EQ(work, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(handlers, (std::vector<int>{100, 101, 102, 103, 104, 105}));
}

// A frame is handed on from its buffer's completed handler, so that handler
// must never run while the buffer's drawing is still under way. The work
// here waits (a while, at most) for a handler to start: on a layer that
// keeps the order it never does, and the handler then finds the work done.
TEST(CommandBufferTest, CompletedHandlersRunOnlyOnceTheBuffersWorkHasRun)
{
    auto device = gpu::Device::createSystemDefaultDevice();
    auto queue = device->newCommandQueue();
    struct Seen {
        std::mutex m;
        std::condition_variable cv;
        bool handlerStarted = false;
        int workDone = 0;
        std::vector<int> doneWhenHandled;
    };
    auto seen = std::make_shared<Seen>();
    std::vector<gpu::CommandBufferPtr> buffers;
    for (int i = 0; i < 3; ++i) {
        auto b = queue->commandBuffer();
        b->appendCommand([seen] {
            std::unique_lock<std::mutex> lock(seen->m);
            seen->cv.wait_for(lock, std::chrono::milliseconds(300), [&] { return seen->handlerStarted; });
            ++seen->workDone;
        });
        b->addCompletedHandler([seen](const gpu::CommandBufferPtr& done) {
            EXPECT_EQ(done->status(), gpu::CommandBufferStatus::Completed);
            std::lock_guard<std::mutex> lock(seen->m);
            seen->handlerStarted = true;
            seen->doneWhenHandled.push_back(seen->workDone);
            seen->cv.notify_all();
        });
        buffers.push_back(b);
    }
    for (auto& b : buffers)
        b->commit();
    buffers.back()->waitUntilCompleted();
    std::unique_lock<std::mutex> lock(seen->m);
    ASSERT_TRUE(seen->cv.wait_for(lock, std::chrono::seconds(10), [&] { return seen->doneWhenHandled.size() == 3; }));
    // Each handler saw its own buffer's work done (and the ones before it);
    // a later buffer's work may already have run.
    for (int i = 0; i < 3; ++i)
        EXPECT_GE(seen->doneWhenHandled[size_t(i)], i + 1) << "buffer " << i;
}

// Whether both of the executor's threads are asleep: each is found by its
// name, and is in state S (waiting, which it does only for work or, for a
// moment, for the executor's lock).
bool executorThreadsAsleep()
{
    int asleep = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::string name;
        std::getline(std::ifstream(task.path() / "comm"), name);
        if (name != "gpu-executor" && name != "gpu-completion")
            continue;
        std::string stat;
        std::getline(std::ifstream(task.path() / "stat"), stat);
        const size_t end = stat.rfind(')');
        if (end == std::string::npos || end + 2 >= stat.size() || stat[end + 2] != 'S')
            return false;
        ++asleep;
    }
    return asleep == 2;
}

// Until both threads have been asleep for 20 ms on end, so that neither is
// on its way back to sleep with a chance to take the next buffer itself.
bool waitForExecutorThreadsAsleep()
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int quietPolls = 0;
    while (quietPolls < 20) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        quietPolls = executorThreadsAsleep() ? quietPolls + 1 : 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Frame after frame, with the executor idle between them, the work runs on
// the thread that ran the last one, whose caches hold its textures; waking
// the thread asleep the longest would move each frame between cores.
TEST(CommandBufferTest, BuffersCommittedToAnIdleExecutorRunOnTheThreadThatRanTheLast)
{
    auto device = gpu::Device::createSystemDefaultDevice();
    auto queue = device->newCommandQueue();
    std::mutex m;
    std::condition_variable cv;
    std::vector<pid_t> ranOn;
    // The executor's threads start with the first buffer of the process.
    queue->commandBuffer()->commit();
    for (int i = 0; i < 7; ++i) {
        ASSERT_TRUE(waitForExecutorThreadsAsleep()) << "before buffer " << i;
        auto b = queue->commandBuffer();
        b->appendCommand([&] {
            std::lock_guard<std::mutex> lock(m);
            ranOn.push_back(gettid());
        });
        bool done = false;
        b->addCompletedHandler([&](const gpu::CommandBufferPtr&) {
            std::lock_guard<std::mutex> lock(m);
            done = true;
            cv.notify_all();
        });
        b->commit();
        std::unique_lock<std::mutex> lock(m);
        ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(10), [&] { return done; }));
    }
    ASSERT_EQ(ranOn.size(), 7u);
    EXPECT_NE(ranOn[0], gettid());
    for (size_t i = 1; i < ranOn.size(); ++i)
        EXPECT_EQ(ranOn[i], ranOn[0]) << "buffer " << i;
}

TEST(CommandBufferTest, SharedEventHoldsLaterWorkAndFencesMarkTheirEncoder)
{
    auto device = gpu::Device::createSystemDefaultDevice();
    auto queue = device->newCommandQueue();
    auto event = device->newSharedEvent();
    auto waiting = queue->commandBuffer();
    waiting->encodeWaitForEvent(event, 1);
    waiting->commit();
    auto after = queue->commandBuffer();
    auto fence = device->newFence();
    auto blit = after->blitCommandEncoder();
    blit->updateFence(fence);
    blit->endEncoding();
    after->commit();
    after->waitUntilScheduled();
    EXPECT_NE(after->status(), gpu::CommandBufferStatus::Completed);
    EXPECT_FALSE(fence->hasBeenUpdated());
    event->setSignaledValue(1);
    after->waitUntilCompleted();
    EXPECT_TRUE(fence->hasBeenUpdated());
}

TEST(ComputeTest, DispatchCoversEveryRowOfALargeGrid)
{
    auto library = shaderLibrary();
    ASSERT_TRUE(library);
    auto device = gpu::Device::createSystemDefaultDevice();
    auto pipeline = device->newComputePipelineState(library->newFunctionWithName(QStringLiteral("MetalImageOutput")));
    ASSERT_TRUE(pipeline);
    EXPECT_EQ(pipeline->threadExecutionWidth(), 32u);
    auto in = texture(100, 333, 1, 0);
    std::vector<uint8_t> pattern(100 * 333 * 4);
    for (size_t i = 0; i < pattern.size(); ++i)
        pattern[i] = uint8_t(i * 7);
    in->replaceRegion(gpu::Region::make2D(0, 0, 100, 333), 0, pattern.data(), 400);
    auto out = texture(100, 333);
    auto buffer = device->newCommandQueue()->commandBuffer();
    auto encoder = buffer->computeCommandEncoder();
    encoder->setComputePipelineState(pipeline);
    encoder->setTexture(out, 0);
    encoder->setTexture(in, 1);
    encoder->dispatchThreadgroups(gpu::Threads{4, 11, 1}, gpu::Threads{32, 32, 1});
    encoder->endEncoding();
    buffer->commit();
    buffer->waitUntilCompleted();
    EXPECT_EQ(bytesOf(out), pattern);
    EXPECT_GE(device->workerCount(), 1u);
}

// Work named by a key gets threads by the time it took before: every row is
// still run exactly once, on the first call (spread over every band) and on
// the later ones (on as few threads as its time calls for).
TEST(ExecutorTest, NamedWorkRunsEveryRowOnceWhateverThreadsItGets)
{
    auto& executor = gpu::Executor::shared();
    const uint32_t rows = 1013;
    const uint64_t key = gpu::workKey({7, rows, 3});
    EXPECT_NE(key, 0u);
    EXPECT_NE(key, gpu::workKey({7, rows, 4}));
    for (int call = 0; call < 3; ++call) {
        std::vector<std::atomic<int>> runs(rows);
        executor.parallelRows(rows, 3, [&](uint32_t begin, uint32_t end) {
            for (uint32_t y = begin; y < end; ++y)
                runs[y].fetch_add(1);
        }, 640, key);
        for (uint32_t y = 0; y < rows; ++y)
            ASSERT_EQ(runs[y].load(), 1) << "row " << y << ", call " << call;
    }
    // Threads by the work's time: one below twice a thread's share, all of them for much.
    const uint32_t workers = 8;
    EXPECT_EQ(gpu::Executor::threadsForWork(0, workers), 1u);
    EXPECT_EQ(gpu::Executor::threadsForWork(799'000, workers), 1u);
    EXPECT_EQ(gpu::Executor::threadsForWork(2'000'000, workers), 5u);
    EXPECT_EQ(gpu::Executor::threadsForWork(50'000'000, workers), workers);
    EXPECT_EQ(gpu::Executor::threadsForWork(50'000'000, 1), 1u);
}

gpu::RenderPipelineStatePtr quadPipeline(uint32_t samples, bool additive)
{
    auto library = shaderLibrary();
    gpu::RenderPipelineDescriptor d;
    d.vertexFunction = library->newFunctionWithName(QStringLiteral("VEDrawObject_vertex_func"));
    d.fragmentFunction = library->newFunctionWithName(QStringLiteral("VEDrawObject_fragment_func"));
    d.sampleCount = samples;
    d.colorAttachments[0].pixelFormat = gpu::PixelFormat::BGRA8Unorm;
    d.colorAttachments[0].blendingEnabled = additive;
    d.colorAttachments[0].destinationRGBBlendFactor = gpu::BlendFactor::One;
    d.colorAttachments[0].destinationAlphaBlendFactor = gpu::BlendFactor::One;
    return gpu::Device::createSystemDefaultDevice()->newRenderPipelineState(d);
}

// Draws a quad with corners in normalised device coordinates (top-left, bottom-left, top-right, bottom-right).
void drawQuad(const gpu::TexturePtr& target, const gpu::TexturePtr& resolve, const gpu::RenderPipelineStatePtr& pipeline,
              const float corners[4][2], const gpu::TexturePtr& picture, gpu::LoadAction load, float alpha = 1)
{
    auto device = gpu::Device::createSystemDefaultDevice();
    float vertices[32] = {};
    const float tex[4][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
    for (int i = 0; i < 4; ++i) {
        vertices[i * 8] = corners[i][0], vertices[i * 8 + 1] = corners[i][1], vertices[i * 8 + 3] = 1;
        vertices[i * 8 + 4] = tex[i][0], vertices[i * 8 + 5] = tex[i][1];
    }
    gpu::RenderPassDescriptor pass;
    pass.colorAttachments[0].texture = target;
    pass.colorAttachments[0].resolveTexture = resolve;
    pass.colorAttachments[0].loadAction = load;
    pass.colorAttachments[0].storeAction =
        resolve ? gpu::StoreAction::StoreAndMultisampleResolve : gpu::StoreAction::Store;
    auto buffer = device->newCommandQueue()->commandBuffer();
    auto encoder = buffer->renderCommandEncoder(pass);
    encoder->setRenderPipelineState(pipeline);
    encoder->setVertexBytes(vertices, sizeof(vertices), 0);
    encoder->setFragmentBytes(&alpha, 4, 0);
    encoder->setFragmentTexture(picture, 0);
    encoder->drawPrimitives(gpu::PrimitiveType::TriangleStrip, 0, 4);
    encoder->endEncoding();
    buffer->commit();
    buffer->waitUntilCompleted();
}

TEST(RenderTest, TrianglesSharingAnEdgeCoverEachPixelOnce)
{
    auto target = texture(16, 16);
    auto grey = texture(2, 2, 1, 60);
    // A turned quad: its diagonal crosses many pixel centres' rows.
    const float corners[4][2] = {{-0.9f, 0.3f}, {-0.2f, -0.95f}, {0.25f, 0.97f}, {0.93f, -0.4f}};
    drawQuad(target, nullptr, quadPipeline(1, true), corners, grey, gpu::LoadAction::Clear);
    int covered = 0;
    for (uint8_t b : bytesOf(target)) {
        ASSERT_TRUE(b == 0 || b == 60) << int(b);
        covered += b == 60;
    }
    EXPECT_GT(covered, 16 * 16);  // four channels of many pixels
}

TEST(RenderTest, MultisampledEdgesResolveBetweenInsideAndOutside)
{
    auto msaa = texture(8, 8, 4);
    auto resolved = texture(8, 8);
    auto white = texture(2, 2, 1, 255);
    // Left edge at x = 1.25 pixels: column 1 is partly covered.
    const float corners[4][2] = {{-1 + 2.5f / 8, 1}, {-1 + 2.5f / 8, -1}, {1, 1}, {1, -1}};
    drawQuad(msaa, resolved, quadPipeline(4, false), corners, white, gpu::LoadAction::Clear);
    const auto out = bytesOf(resolved);
    EXPECT_EQ(out[(4 * 8 + 0) * 4 + 3], 0);
    EXPECT_EQ(out[(4 * 8 + 4) * 4 + 3], 255);
    const uint8_t edge = out[(4 * 8 + 1) * 4 + 3];
    EXPECT_GT(edge, 0);
    EXPECT_LT(edge, 255);
}

// Into a BGRA target the quad's fragment writes bytes straight; into an RGBA
// one it goes through floats. The two agree within a level, for turned,
// scaled and pixel-for-pixel quads, translucent or not.
TEST(RenderTest, StraightByteSpansMatchTheFloatPath)
{
    auto device = gpu::Device::createSystemDefaultDevice();
    auto picture = texture(37, 23);
    std::vector<uint8_t> pattern(37 * 23 * 4);
    uint32_t seed = 12345;
    for (size_t i = 0; i < pattern.size(); i += 4) {
        seed = seed * 1103515245u + 12345u;
        const uint8_t a = (seed >> 24) % 3 == 0 ? uint8_t(seed >> 8) : 255;
        for (int c = 0; c < 3; ++c)
            pattern[i + c] = uint8_t(((seed >> (c * 5)) & 0xFF) * a / 255);
        pattern[i + 3] = a;
    }
    picture->replaceRegion(gpu::Region::make2D(0, 0, 37, 23), 0, pattern.data(), 37 * 4);
    struct Case {
        const char* name;
        float corners[4][2];
        uint32_t width, height;
        float alpha;
    };
    const Case cases[] = {
        {"turned", {{-0.9f, 0.3f}, {-0.2f, -0.95f}, {0.25f, 0.97f}, {0.93f, -0.4f}}, 50, 31, 1.0f},
        {"scaled translucent", {{-0.7f, 0.8f}, {-0.7f, -0.6f}, {0.9f, 0.8f}, {0.9f, -0.6f}}, 50, 31, 0.55f},
        {"pixel for pixel translucent", {{-1, 1}, {-1, -1}, {1, 1}, {1, -1}}, 37, 23, 0.6f},
        {"pixel for pixel", {{-1, 1}, {-1, -1}, {1, 1}, {1, -1}}, 37, 23, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto bgra = texture(c.width, c.height);
        auto d = gpu::TextureDescriptor::texture2DDescriptor(gpu::PixelFormat::RGBA8Unorm, c.width, c.height, false);
        d.usage = 7;
        auto rgba = device->newTexture(d);
        drawQuad(bgra, nullptr, quadPipeline(1, false), c.corners, picture, gpu::LoadAction::Clear, c.alpha);
        drawQuad(rgba, nullptr, quadPipeline(1, false), c.corners, picture, gpu::LoadAction::Clear, c.alpha);
        const auto fast = bytesOf(bgra), general = bytesOf(rgba);
        int covered = 0;
        for (size_t i = 0; i < fast.size(); i += 4) {
            covered += general[i + 3] != 0;
            const int order[4] = {2, 1, 0, 3};
            for (int k = 0; k < 4; ++k)
                ASSERT_LE(std::abs(int(fast[i + size_t(k)]) - int(general[i + size_t(order[k])])), 1)
                    << "pixel " << i / 4 << " channel " << k;
        }
        EXPECT_GT(covered, int(c.width * c.height / 4));
    }
}

// A blend of one times the source and zero times the target keeps the
// source: the draw writes what an unblended one writes, over a target that
// had pixels of its own as well, and what blending the source over a clear
// target through the general path writes.
TEST(RenderTest, ABlendThatKeepsTheSourceWritesAsNoBlend)
{
    auto device = gpu::Device::createSystemDefaultDevice();
    auto picture = texture(29, 17);
    std::vector<uint8_t> pattern(29 * 17 * 4);
    for (size_t i = 0; i < pattern.size(); i += 4) {
        const uint8_t a = (i / 4) % 5 == 0 ? 90 : 255;
        for (int c = 0; c < 3; ++c)
            pattern[i + size_t(c)] = uint8_t((i * 7 + size_t(c) * 41) % 256 * a / 255);
        pattern[i + 3] = a;
    }
    picture->replaceRegion(gpu::Region::make2D(0, 0, 29, 17), 0, pattern.data(), 29 * 4);
    auto pipeline = [&](bool blending, gpu::BlendFactor destination) {
        auto library = shaderLibrary();
        gpu::RenderPipelineDescriptor d;
        d.vertexFunction = library->newFunctionWithName(QStringLiteral("VEDrawObject_vertex_func"));
        d.fragmentFunction = library->newFunctionWithName(QStringLiteral("VEDrawObject_fragment_func"));
        d.colorAttachments[0].pixelFormat = gpu::PixelFormat::BGRA8Unorm;
        d.colorAttachments[0].blendingEnabled = blending;
        d.colorAttachments[0].destinationRGBBlendFactor = destination;
        d.colorAttachments[0].destinationAlphaBlendFactor = destination;
        return device->newRenderPipelineState(d);
    };
    // Scaled up and off centre, so part of the target stays uncovered.
    const float corners[4][2] = {{-0.8f, 0.9f}, {-0.8f, -0.55f}, {0.7f, 0.9f}, {0.7f, -0.55f}};
    auto plain = texture(53, 38, 1, 90);
    auto kept = texture(53, 38, 1, 90);
    drawQuad(plain, nullptr, pipeline(false, gpu::BlendFactor::Zero), corners, picture, gpu::LoadAction::Load);
    drawQuad(kept, nullptr, pipeline(true, gpu::BlendFactor::Zero), corners, picture, gpu::LoadAction::Load);
    EXPECT_EQ(bytesOf(kept), bytesOf(plain));
    const auto out = bytesOf(kept);
    EXPECT_EQ(out[(37 * 53 + 52) * 4], 90) << "outside the quad the target keeps its pixels";

    auto over = texture(53, 38);
    auto cleared = texture(53, 38, 1, 200);
    drawQuad(over, nullptr, pipeline(true, gpu::BlendFactor::OneMinusSourceAlpha), corners, picture,
             gpu::LoadAction::Clear);
    drawQuad(cleared, nullptr, pipeline(true, gpu::BlendFactor::Zero), corners, picture, gpu::LoadAction::Clear);
    const auto general = bytesOf(over), straight = bytesOf(cleared);
    int covered = 0;
    for (size_t i = 0; i < general.size(); ++i) {
        covered += general[i] != 0;
        ASSERT_LE(std::abs(int(general[i]) - int(straight[i])), 1) << "byte " << i;
    }
    EXPECT_GT(covered, 53 * 38);
}

} // namespace
