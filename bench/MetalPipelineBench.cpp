// Times one 1920 × 1080 frame through the clip's main nodes — placement on
// the canvas, the colour adjust, a look-up table and a Gaussian blur — each
// alone and chained, against copying the frame in memory.

#include "Core/Metal/VEMetalImageAdjustFilter.h"
#include "Core/Metal/VEMetalImageCanvasFilter.h"
#include "Core/Metal/VEMetalImageGaussianBlurFilter.h"
#include "Core/Metal/VEMetalImageLookupFilter.h"
#include "Core/Metal/VEMetalShared.h"
#include "Core/Metal/VEMetalTextureCache.h"

#include "platform/gpu/Device.h"
#include "platform/gpu/Texture.h"

#include <QCoreApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr uint32_t kWidth = 1920, kHeight = 1080;

gpu::TexturePtr frameTexture()
{
    auto d = gpu::TextureDescriptor::texture2DDescriptor(gpu::PixelFormat::BGRA8Unorm, kWidth, kHeight, false);
    d.usage = 7;
    auto t = VEMetalShared::sharedDevice()->newTexture(d);
    std::vector<uint8_t> bytes(size_t(kWidth) * kHeight * 4);
    for (uint32_t y = 0; y < kHeight; ++y)
        for (uint32_t x = 0; x < kWidth; ++x) {
            uint8_t* p = &bytes[(size_t(y) * kWidth + x) * 4];
            // A smooth picture, as video frames mostly are.
            p[0] = uint8_t(x * 255 / kWidth), p[1] = uint8_t(y * 255 / kHeight);
            p[2] = uint8_t((x + y) * 255 / (kWidth + kHeight)), p[3] = 255;
        }
    t->replaceRegion(gpu::Region::make2D(0, 0, kWidth, kHeight), 0, bytes.data(), size_t(kWidth) * 4);
    return t;
}

QImage identityTable()
{
    QImage image(512, 512, QImage::Format_ARGB32);
    for (int by = 0; by < 8; ++by)
        for (int bx = 0; bx < 8; ++bx)
            for (int g = 0; g < 64; ++g)
                for (int r = 0; r < 64; ++r)
                    image.setPixel(bx * 64 + r, by * 64 + g, qRgb(r * 255 / 63, g * 255 / 63, (by * 8 + bx) * 255 / 63));
    return image;
}

// Renders one frame through `first` (whose chain ends in `last`) and waits
// until the whole chain has completed and ended its frame in flight.
void renderFrame(const std::shared_ptr<VEMetalImageOutput>& first, const std::shared_ptr<VEMetalImageOutput>& last,
                 const gpu::TexturePtr& input)
{
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    first->setInputTexture(input, 0, nullptr);
    first->renderToTextureAtTime(foundation::MediaTime::invalid(), gpu::Fences{}, uint64_t(0),
                                 [&](const VEMetalImageOutputPtr&, const gpu::TexturePtr&) {
                                     std::lock_guard<std::mutex> lock(m);
                                     done = true;
                                     cv.notify_all();
                                 });
    std::unique_lock<std::mutex> lock(m);
    cv.wait(lock, [&] { return done; });
    lock.unlock();
    while (last->isFrameInFlight() || first->isFrameInFlight())
        std::this_thread::sleep_for(std::chrono::microseconds(20));
}

std::shared_ptr<VEMetalImageOutput> makeNode(int kind)
{
    switch (kind) {
    case 0: {
        auto canvas = VEMetalImageOutput::create<VEMetalImageCanvasFilter>();
        canvas->setProjectSize(QSizeF(kWidth, kHeight));
        canvas->setRenderTransform(QTransform());
        canvas->setAnchor(QPointF(0.5, 0.5));
        canvas->setAlpha(1);
        canvas->setIsFill(false);
        // A clip turned by 10° and scaled into part of the canvas: every pixel is resampled.
        canvas->setFrame(QRectF(200, 100, 1400, 800));
        canvas->setRotate(10);
        return canvas;
    }
    case 1: {
        auto adjust = VEMetalImageOutput::create<VEMetalImageAdjustFilter>();
        adjust->reset();
        adjust->rotateHue(15);
        adjust->adjustSaturation(1.2f);
        adjust->setBrightness(0.05);
        adjust->setContrast(0.1);
        return adjust;
    }
    case 2: {
        auto lookup = VEMetalImageLookupFilter::initWithLookupImage(identityTable());
        lookup->setIntensity(0.8f);
        return lookup;
    }
    case 3: {
        auto blur = VEMetalImageOutput::create<VEMetalImageGaussianBlurFilter>();
        blur->setBlurRadiusInPixels(2);
        return blur;
    }
    default:
        return VEMetalImageOutput::create<VEMetalImageOutput>();
    }
}

// CPU time of the whole process (all threads), in milliseconds: the work a
// frame costs, whatever else the machine is running.
double processCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
         + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

const char* const kNames[] = {"placement", "adjust", "lookup", "gaussian blur", "pass-through"};

void BM_Node(benchmark::State& state)
{
    auto node = makeNode(int(state.range(0)));
    node->updateOutputSize(QSizeF(kWidth, kHeight));
    const auto input = frameTexture();
    renderFrame(node, node, input);  // warm the pool
    const double cpu0 = processCpuMs();
    for (auto _ : state)
        renderFrame(node, node, input);
    state.counters["cpu_ms"] = (processCpuMs() - cpu0) / double(state.iterations());
    state.SetLabel(kNames[state.range(0)]);
    state.counters["cores"] = double(VEMetalShared::sharedDevice()->workerCount());
}
BENCHMARK(BM_Node)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Chain(benchmark::State& state)
{
    std::vector<std::shared_ptr<VEMetalImageOutput>> nodes;
    for (int kind = 0; kind < 4; ++kind)
        nodes.push_back(makeNode(kind));
    nodes[0]->updateOutputSize(QSizeF(kWidth, kHeight));
    for (size_t i = 0; i + 1 < nodes.size(); ++i)
        nodes[i]->addTarget(nodes[i + 1], 0);
    const auto input = frameTexture();
    renderFrame(nodes.front(), nodes.back(), input);
    const double cpu0 = processCpuMs();
    for (auto _ : state)
        renderFrame(nodes.front(), nodes.back(), input);
    state.counters["cpu_ms"] = (processCpuMs() - cpu0) / double(state.iterations());
    state.SetLabel("placement + adjust + lookup + gaussian blur");
}
BENCHMARK(BM_Chain)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reference: copying the frame's bytes once in memory, on one thread.
void BM_CopyFrame(benchmark::State& state)
{
    std::vector<uint8_t> from(size_t(kWidth) * kHeight * 4, 1), to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetLabel("memcpy of one BGRA frame");
}
BENCHMARK(BM_CopyFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
