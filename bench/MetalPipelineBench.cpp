// Times one 1920 × 1080 frame through the clip's main nodes — placement on
// the canvas, the colour adjust, a look-up table and a Gaussian blur — each
// alone and chained, a preset look alone, against copying the frame in memory; and the YUV ends of
// the pipeline (a decoded frame into the texture source and its converter,
// the composed frame into YUV planes) against libswscale doing the same
// conversions on every core.

#include "Core/Metal/VEMetalImageAdjustFilter.h"
#include "Core/Metal/VEMetalImageCanvasFilter.h"
#include "Core/Metal/VEMetalImageCustomFilter05.h"
#include "Core/Metal/VEMetalImageGaussianBlurFilter.h"
#include "Core/Metal/VEMetalImageInput.h"
#include "Core/Metal/VEMetalImageLookupFilter.h"
#include "Core/Metal/VEMetalImageRGB2YUVFilter.h"
#include "Core/Metal/VEMetalImageYUV2RGBFilter.h"
#include "Core/Metal/VEMetalShared.h"
#include "Core/Metal/VEMetalTextureCache.h"

#include "platform/gpu/Device.h"
#include "platform/gpu/Texture.h"
#include "platform/media/PixelBuffer.h"

extern "C" {
#include <libavutil/opt.h>
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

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
    case 5:
        // A preset look: colour matrix, brightness and contrast, mixed by its intensity.
        return VEMetalImageOutput::create<VEMetalImageCustomFilter05>();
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

const char* const kNames[] = {"placement", "adjust", "lookup", "gaussian blur", "pass-through", "look 05"};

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
BENCHMARK(BM_Node)->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->UseRealTime();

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

std::shared_ptr<media::PixelBuffer> decodedFrame(media::PixelFormatType format, uint8_t seed)
{
    auto buffer = media::PixelBuffer::create(int(kWidth), int(kHeight), format);
    buffer->setYCbCrMatrix(media::YCbCrMatrix::ITU_R_709);
    for (int p = 0; p < buffer->planeCount(); ++p)
        for (int y = 0; y < buffer->heightOfPlane(p); ++y) {
            uint8_t* row = buffer->baseAddressOfPlane(p) + size_t(y) * buffer->bytesPerRowOfPlane(p);
            for (size_t x = 0; x < buffer->bytesPerRowOfPlane(p); ++x)
                row[x] = uint8_t(16 + (x + size_t(y) + seed) % 220);
        }
    return buffer;
}

const char* const kInputNames[] = {"NV12 BT.601 video range", "NV12 BT.709 video range", "NV12 BT.709 full range",
                                   "16-bit bi-planar BT.709 video range", "I420 planes (copied) BT.709 video range"};

// A decoded frame loaded into the texture source and converted to BGRA, as a video clip's reader does each frame.
void BM_YUVInput(benchmark::State& state)
{
    const int kind = int(state.range(0));
    const media::PixelFormatType format = kind == 2   ? media::PixelFormatType::NV12FullRange
                                        : kind == 3   ? media::PixelFormatType::P016VideoRange
                                        : kind == 4   ? media::PixelFormatType::I420
                                                      : media::PixelFormatType::NV12VideoRange;
    // Two frames in turn, so every load is a new one.
    std::shared_ptr<media::PixelBuffer> frames[2] = {decodedFrame(format, 0), decodedFrame(format, 7)};
    if (kind == 0)
        for (auto& f : frames)
            f->setYCbCrMatrix(media::YCbCrMatrix::ITU_R_601);
    QByteArray planes[2][3];
    for (int i = 0; i < 2; ++i)
        for (int p = 0; p < frames[i]->planeCount(); ++p)
            planes[i][p] = QByteArray(reinterpret_cast<const char*>(frames[i]->baseAddressOfPlane(p)),
                                      qsizetype(frames[i]->bytesPerRowOfPlane(p) * frames[i]->heightOfPlane(p)));
    auto input = VEMetalImageInput::init();
    auto converter = VEMetalImageOutput::create<VEMetalImageYUV2RGBFilter>();
    auto load = [&](int i) {
        if (kind == 4)
            input->loadTextureTextureSize(QSizeF(kWidth, kHeight), planes[i][0], planes[i][1], planes[i][2],
                                          VEYUVColorSpace{VEYUVColorSpace::BT709, false});
        else
            input->loadTextureWithCVPixBuffer(frames[i]);
    };
    load(1);
    input->addTarget(converter);
    auto push = [&] {
        std::mutex m;
        std::condition_variable cv;
        bool done = false;
        input->processImageWithHander([&](const VEMetalImageOutputPtr&, const gpu::TexturePtr&) {
            std::lock_guard<std::mutex> lock(m);
            done = true;
            cv.notify_all();
        });
        std::unique_lock<std::mutex> lock(m);
        cv.wait(lock, [&] { return done; });
        lock.unlock();
        while (converter->isFrameInFlight())
            std::this_thread::sleep_for(std::chrono::microseconds(20));
    };
    push();
    int i = 0;
    const double cpu0 = processCpuMs();
    for (auto _ : state) {
        load(i ^= 1);
        push();
    }
    state.counters["cpu_ms"] = (processCpuMs() - cpu0) / double(state.iterations());
    state.SetLabel(kInputNames[kind]);
}
BENCHMARK(BM_YUVInput)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->UseRealTime();

// The composed frame into Y, U, V and UV planes read back, as the export does each frame.
void BM_YUVOutput(benchmark::State& state)
{
    auto node = VEMetalImageOutput::create<VEMetalImageRGB2YUVFilter>();
    node->setYUVColorSpace(state.range(0) == 0 ? VEYUVColorSpace{VEYUVColorSpace::BT601, true}
                                               : VEYUVColorSpace{VEYUVColorSpace::BT709, false});
    node->updateOutputSize(QSizeF(kWidth, kHeight));
    const auto input = frameTexture();
    renderFrame(node, node, input);
    const double cpu0 = processCpuMs();
    for (auto _ : state) {
        renderFrame(node, node, input);
        benchmark::DoNotOptimize(node->yData());
        benchmark::DoNotOptimize(node->uData());
        benchmark::DoNotOptimize(node->vData());
    }
    state.counters["cpu_ms"] = (processCpuMs() - cpu0) / double(state.iterations());
    state.SetLabel(state.range(0) == 0 ? "BGRA to planes, BT.601 full range" : "BGRA to planes, BT.709 video range");
}
BENCHMARK(BM_YUVOutput)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The peer: libswscale converting the same frames on every core.
void BM_SwscalePeer(benchmark::State& state)
{
    const bool toRGB = state.range(0) == 0;
    const AVPixelFormat yuv = toRGB ? AV_PIX_FMT_NV12 : AV_PIX_FMT_YUV420P;
    SwsContext* sws = sws_alloc_context();
    av_opt_set_int(sws, "srcw", kWidth, 0);
    av_opt_set_int(sws, "srch", kHeight, 0);
    av_opt_set_int(sws, "dstw", kWidth, 0);
    av_opt_set_int(sws, "dsth", kHeight, 0);
    av_opt_set_int(sws, "src_format", toRGB ? yuv : AV_PIX_FMT_BGRA, 0);
    av_opt_set_int(sws, "dst_format", toRGB ? AV_PIX_FMT_BGRA : yuv, 0);
    av_opt_set_int(sws, "sws_flags", SWS_POINT, 0);
    av_opt_set_int(sws, "threads", VEMetalShared::sharedDevice()->workerCount(), 0);
    if (sws_init_context(sws, nullptr, nullptr) < 0) {
        state.SkipWithError("libswscale context");
        return;
    }
    sws_setColorspaceDetails(sws, sws_getCoefficients(SWS_CS_ITU709), 0, sws_getCoefficients(SWS_CS_ITU709), 0, 0,
                             1 << 16, 1 << 16);
    std::vector<uint8_t> bgra(size_t(kWidth) * kHeight * 4, 100), y(size_t(kWidth) * kHeight, 100),
        c(size_t(kWidth) * kHeight / 2, 120);
    const uint8_t* rgbSrc[1] = {bgra.data()};
    const int rgbStride[1] = {int(kWidth) * 4};
    uint8_t* yuvPlanes[3] = {y.data(), c.data(), c.data() + c.size() / 2};
    const int yuvStrides[3] = {int(kWidth), toRGB ? int(kWidth) : int(kWidth) / 2, int(kWidth) / 2};
    for (auto _ : state) {
        if (toRGB) {
            uint8_t* dst[1] = {bgra.data()};
            sws_scale(sws, yuvPlanes, yuvStrides, 0, int(kHeight), dst, rgbStride);
        } else {
            sws_scale(sws, rgbSrc, rgbStride, 0, int(kHeight), yuvPlanes, yuvStrides);
        }
        benchmark::ClobberMemory();
    }
    sws_freeContext(sws);
    state.SetLabel(toRGB ? "libswscale NV12 to BGRA, BT.709 video range" : "libswscale BGRA to I420, BT.709 video range");
}
BENCHMARK(BM_SwscalePeer)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->UseRealTime();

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
