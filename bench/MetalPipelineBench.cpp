// Times one 1920 × 1080 frame through each of the clip's main nodes —
// pass-through, the colour adjust, a look-up table, a Gaussian blur,
// placement on the canvas (full frame, turned, picture in picture) — the
// nodes chained, and the YUV ends of the pipeline (a decoded frame into the
// texture source and its converter, the composed frame into YUV planes).
//
// Every case is measured against the floor, a streaming copy of the frame on
// every core the process may run on, between two buffers that stay in the
// last-level cache, as the node cases' input and pooled output do (the copy
// over a set of frames larger than the cache is printed beside it, as
// floor_memory, for scale), and where FFmpeg does the same work against it,
// in the same process on the same frames: libavfilter's eq, lut3d, gblur and
// scale + overlay, and libswscale's conversions, with as many threads as the
// nodes get (eq works on one). Times are the process's CPU time per frame
// (the work, whatever else the machine runs);
// wall-clock time is printed beside it. One line per case:
//   case=NAME ms=T x_floor=R [x_peer=R peer_ms=T] wall_ms=T
// and a last summary line of key=value pairs.
//
// Options: --quick runs fewer frames per case; --frames=N runs exactly N
// timed frames per case (for profiles and counts of context switches);
// --case=NAME runs the cases whose name contains NAME; --no-peer leaves the
// peers out (for profiling).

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
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/frame.h>
#include <libavutil/opt.h>
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

#include <QCoreApplication>
#include <QImage>
#include <QTemporaryDir>

#include <sched.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr uint32_t kWidth = 1920, kHeight = 1080;
bool quick = false;
bool peers = true;
int fixedFrames = 0;

// CPU time of the whole process (all threads), in milliseconds.
double processCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
         + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// The cores this process may run on, as the engine's executor counts them:
// under a taskset the floor and the peers get as many threads as the nodes
// do, not one per core of the machine crowded onto the few allowed.
unsigned benchCores()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0)
        return unsigned(CPU_COUNT(&allowed));
    return std::max(1u, std::thread::hardware_concurrency());
}

double wallMs()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct Timing {
    double cpuMs = 0;
    double wallMs = 0;
};

// Runs `frame` a few times to warm up, then for at least a fixed number of
// frames and a fixed time; answers the mean CPU and wall time of one frame.
Timing timeFrames(const std::function<void()>& frame, bool fixedCount = true)
{
    const int fixedFrames = fixedCount ? ::fixedFrames : 0;
    for (int i = 0; i < 3; ++i)
        frame();
    const int minFrames = fixedFrames > 0 ? fixedFrames : quick ? 5 : 20;
    const double minMs = fixedFrames > 0 ? 0 : quick ? 150 : 600;
    const double cpu0 = processCpuMs(), wall0 = wallMs();
    int frames = 0;
    while (frames < minFrames || wallMs() - wall0 < minMs) {
        if (fixedFrames > 0 && frames >= fixedFrames)
            break;
        frame();
        if (++frames >= 400 && fixedFrames == 0)
            break;
    }
    return Timing{(processCpuMs() - cpu0) / frames, (wallMs() - wall0) / frames};
}

// A streaming copy of a frame, split by rows over one thread per core. With
// one frame, its source and destination are the same every time, as each
// node case reads one input and writes one pooled output, so both stay in the
// last-level cache as the nodes' frames do; with a set of frames the copy
// goes through memory.
class CopyOnAllCores {
public:
    explicit CopyOnAllCores(unsigned frames = 1)
        : threads_(benchCores()), frames_(std::max(1u, frames)),
          from_(frameBytes() * frames_, 1), to_(frameBytes() * frames_)
    {
        for (unsigned i = 1; i < threads_; ++i)
            workers_.emplace_back([this, i] { loop(i); });
    }
    ~CopyOnAllCores()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
            ++generation_;
        }
        wake_.notify_all();
        for (auto& t : workers_)
            t.join();
    }
    void run()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            frame_ = (frame_ + 1) % frames_;
            pending_ = threads_ - 1;
            ++generation_;
        }
        wake_.notify_all();
        copyPart(0);
        std::unique_lock<std::mutex> lock(mutex_);
        done_.wait(lock, [&] { return pending_ == 0; });
    }
    const uint8_t* result() const { return to_.data(); }

private:
    static size_t frameBytes() { return size_t(kWidth) * kHeight * 4; }
    void copyPart(unsigned i)
    {
        const size_t rows = (kHeight + threads_ - 1) / threads_;
        const size_t begin = std::min<size_t>(kHeight, rows * i), end = std::min<size_t>(kHeight, rows * (i + 1));
        const size_t rowBytes = size_t(kWidth) * 4;
        const size_t offset = frameBytes() * frame_ + begin * rowBytes;
        std::memcpy(to_.data() + offset, from_.data() + offset, (end - begin) * rowBytes);
    }
    void loop(unsigned i)
    {
        uint64_t seen = 0;
        for (;;) {
            {
                std::unique_lock<std::mutex> lock(mutex_);
                wake_.wait(lock, [&] { return generation_ != seen; });
                seen = generation_;
                if (stop_)
                    return;
            }
            copyPart(i);
            std::lock_guard<std::mutex> lock(mutex_);
            if (--pending_ == 0)
                done_.notify_all();
        }
    }
    unsigned threads_;
    unsigned frames_;
    unsigned frame_ = 0;  // the frame being copied, set under the lock before the workers wake
    std::vector<uint8_t> from_, to_;
    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    uint64_t generation_ = 0;
    unsigned pending_ = 0;
    bool stop_ = false;
};

// A smooth picture, as video frames mostly are: B, G, R, A bytes.
std::vector<uint8_t> framePixels()
{
    std::vector<uint8_t> bytes(size_t(kWidth) * kHeight * 4);
    for (uint32_t y = 0; y < kHeight; ++y)
        for (uint32_t x = 0; x < kWidth; ++x) {
            uint8_t* p = &bytes[(size_t(y) * kWidth + x) * 4];
            p[0] = uint8_t(x * 255 / kWidth), p[1] = uint8_t(y * 255 / kHeight);
            p[2] = uint8_t((x + y) * 255 / (kWidth + kHeight)), p[3] = 255;
        }
    return bytes;
}

gpu::TexturePtr frameTexture()
{
    auto d = gpu::TextureDescriptor::texture2DDescriptor(gpu::PixelFormat::BGRA8Unorm, kWidth, kHeight, false);
    d.usage = 7;
    auto t = VEMetalShared::sharedDevice()->newTexture(d);
    const auto bytes = framePixels();
    t->replaceRegion(gpu::Region::make2D(0, 0, kWidth, kHeight), 0, bytes.data(), size_t(kWidth) * 4);
    return t;
}

// The identity table: tile (by * 8 + bx) holds blue level, red across, green down.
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

// The same table as a .cube file for lut3d.
bool writeCube(const QString& path)
{
    FILE* f = std::fopen(path.toLocal8Bit().constData(), "w");
    if (!f)
        return false;
    std::fprintf(f, "LUT_3D_SIZE 64\n");
    for (int b = 0; b < 64; ++b)
        for (int g = 0; g < 64; ++g)
            for (int r = 0; r < 64; ++r)
                std::fprintf(f, "%.6f %.6f %.6f\n", (r * 255 / 63) / 255.0, (g * 255 / 63) / 255.0,
                             (b * 255 / 63) / 255.0);
    std::fclose(f);
    return true;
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

std::shared_ptr<VEMetalImageCanvasFilter> placement(const QRectF& frame, float degrees)
{
    auto canvas = VEMetalImageOutput::create<VEMetalImageCanvasFilter>();
    canvas->setProjectSize(QSizeF(kWidth, kHeight));
    canvas->setRenderTransform(QTransform());
    canvas->setAnchor(QPointF(0.5, 0.5));
    canvas->setAlpha(1);
    canvas->setIsFill(false);
    canvas->setFrame(frame);
    canvas->setRotate(degrees);
    return canvas;
}

std::shared_ptr<VEMetalImageOutput> adjustNode()
{
    auto adjust = VEMetalImageOutput::create<VEMetalImageAdjustFilter>();
    adjust->reset();
    adjust->rotateHue(15);
    adjust->adjustSaturation(1.2f);
    adjust->setBrightness(0.05);
    adjust->setContrast(0.1);
    return adjust;
}

std::shared_ptr<VEMetalImageOutput> lookupNode()
{
    auto lookup = VEMetalImageLookupFilter::initWithLookupImage(identityTable());
    lookup->setIntensity(0.8f);
    return lookup;
}

std::shared_ptr<VEMetalImageOutput> blurNode()
{
    auto blur = VEMetalImageOutput::create<VEMetalImageGaussianBlurFilter>();
    blur->setBlurRadiusInPixels(2);  // sigma 2
    return blur;
}

// A libavfilter graph from buffer sources (`sources` of them, each of the
// given size and format) through `description` into a buffer sink, on every core.
class FilterGraph {
public:
    struct Source {
        int width, height;
        AVPixelFormat format;
    };
    FilterGraph(const std::vector<Source>& sources, const char* description)
    {
        graph_ = avfilter_graph_alloc();
        graph_->nb_threads = int(benchCores());
        AVFilterInOut* outputs = nullptr;
        for (size_t i = 0; i < sources.size(); ++i) {
            char args[200];
            std::snprintf(args, sizeof(args), "video_size=%dx%d:pix_fmt=%d:time_base=1/25:pixel_aspect=1/1",
                          sources[i].width, sources[i].height, int(sources[i].format));
            AVFilterContext* src = nullptr;
            const std::string name = "in" + std::to_string(i);
            if (avfilter_graph_create_filter(&src, avfilter_get_by_name("buffer"), name.c_str(), args, nullptr, graph_) < 0)
                return;
            sources_.push_back(src);
            AVFilterInOut* out = avfilter_inout_alloc();
            out->name = av_strdup(name.c_str());
            out->filter_ctx = src;
            out->pad_idx = 0;
            out->next = outputs;
            outputs = out;
        }
        if (avfilter_graph_create_filter(&sink_, avfilter_get_by_name("buffersink"), "out", nullptr, nullptr, graph_) < 0)
            return;
        AVFilterInOut* inputs = avfilter_inout_alloc();
        inputs->name = av_strdup("out");
        inputs->filter_ctx = sink_;
        inputs->pad_idx = 0;
        inputs->next = nullptr;
        const bool parsed = avfilter_graph_parse_ptr(graph_, description, &inputs, &outputs, nullptr) >= 0;
        avfilter_inout_free(&inputs);
        avfilter_inout_free(&outputs);
        ok_ = parsed && avfilter_graph_config(graph_, nullptr) >= 0;
        result_ = av_frame_alloc();
    }
    ~FilterGraph()
    {
        av_frame_free(&result_);
        avfilter_graph_free(&graph_);
    }
    bool ok() const { return ok_; }
    // Pushes one frame into every source and pulls the result.
    bool run(const std::vector<AVFrame*>& frames)
    {
        for (size_t i = 0; i < sources_.size() && i < frames.size(); ++i) {
            frames[i]->pts = pts_;
            if (av_buffersrc_add_frame_flags(sources_[i], frames[i], AV_BUFFERSRC_FLAG_KEEP_REF) < 0)
                return false;
        }
        ++pts_;
        if (av_buffersink_get_frame(sink_, result_) < 0)
            return false;
        av_frame_unref(result_);
        return true;
    }

private:
    AVFilterGraph* graph_ = nullptr;
    std::vector<AVFilterContext*> sources_;
    AVFilterContext* sink_ = nullptr;
    AVFrame* result_ = nullptr;
    int64_t pts_ = 0;
    bool ok_ = false;
};

// The bench frame in `format`, converted once outside the timed loop.
AVFrame* peerFrame(AVPixelFormat format, int width = kWidth, int height = kHeight)
{
    AVFrame* frame = av_frame_alloc();
    frame->width = width;
    frame->height = height;
    frame->format = format;
    av_frame_get_buffer(frame, 64);
    const auto bgra = framePixels();
    SwsContext* sws = sws_getContext(kWidth, kHeight, AV_PIX_FMT_BGRA, width, height, format, SWS_BILINEAR, nullptr,
                                     nullptr, nullptr);
    const uint8_t* src[1] = {bgra.data()};
    const int stride[1] = {int(kWidth) * 4};
    sws_scale(sws, src, stride, 0, kHeight, frame->data, frame->linesize);
    sws_freeContext(sws);
    return frame;
}

// libswscale converting between BGRA and a YUV layout of the same size, on every core.
class SwscaleConversion {
public:
    SwscaleConversion(AVPixelFormat from, AVPixelFormat to, bool fullRange)
    {
        sws_ = sws_alloc_context();
        av_opt_set_int(sws_, "srcw", kWidth, 0);
        av_opt_set_int(sws_, "srch", kHeight, 0);
        av_opt_set_int(sws_, "dstw", kWidth, 0);
        av_opt_set_int(sws_, "dsth", kHeight, 0);
        av_opt_set_int(sws_, "src_format", from, 0);
        av_opt_set_int(sws_, "dst_format", to, 0);
        av_opt_set_int(sws_, "sws_flags", SWS_POINT, 0);
        av_opt_set_int(sws_, "threads", benchCores(), 0);
        ok_ = sws_init_context(sws_, nullptr, nullptr) >= 0;
        if (ok_) {
            const int* coefficients = sws_getCoefficients(SWS_CS_ITU709);
            const bool fromYUV = from != AV_PIX_FMT_BGRA;
            sws_setColorspaceDetails(sws_, coefficients, fromYUV && fullRange, coefficients, !fromYUV && fullRange, 0,
                                     1 << 16, 1 << 16);
        }
        in_ = peerFrame(from);
        out_ = av_frame_alloc();
        out_->width = kWidth;
        out_->height = kHeight;
        out_->format = to;
        av_frame_get_buffer(out_, 64);
    }
    ~SwscaleConversion()
    {
        sws_freeContext(sws_);
        av_frame_free(&in_);
        av_frame_free(&out_);
    }
    bool ok() const { return ok_; }
    void run() { sws_scale(sws_, in_->data, in_->linesize, 0, kHeight, out_->data, out_->linesize); }

private:
    SwsContext* sws_ = nullptr;
    AVFrame* in_ = nullptr;
    AVFrame* out_ = nullptr;
    bool ok_ = false;
};

std::shared_ptr<media::PixelBuffer> decodedFrame(media::PixelFormatType format, uint8_t seed, media::YCbCrMatrix matrix)
{
    auto buffer = media::PixelBuffer::create(int(kWidth), int(kHeight), format);
    buffer->setYCbCrMatrix(matrix);
    for (int p = 0; p < buffer->planeCount(); ++p)
        for (int y = 0; y < buffer->heightOfPlane(p); ++y) {
            uint8_t* row = buffer->baseAddressOfPlane(p) + size_t(y) * buffer->bytesPerRowOfPlane(p);
            for (size_t x = 0; x < buffer->bytesPerRowOfPlane(p); ++x)
                row[x] = uint8_t(16 + (x + size_t(y) + seed) % 220);
        }
    return buffer;
}

struct Report {
    double floorMs = 0;
    int cases = 0;
    std::vector<std::string> summary;

    void line(const char* name, const Timing& t, const Timing* peer)
    {
        std::printf("case=%s ms=%.3f x_floor=%.2f", name, t.cpuMs, t.cpuMs / floorMs);
        if (peer)
            std::printf(" x_peer=%.3f peer_ms=%.3f", t.cpuMs / peer->cpuMs, peer->cpuMs);
        std::printf(" wall_ms=%.3f\n", t.wallMs);
        std::fflush(stdout);
        ++cases;
        char entry[96];
        std::snprintf(entry, sizeof(entry), "%s=%.2f", name, t.cpuMs / floorMs);
        summary.push_back(entry);
    }
};

std::string filterName;

bool selected(const char* name)
{
    return filterName.empty() || std::string(name).find(filterName) != std::string::npos;
}

// A node case: the node alone on the bench frame, with an optional peer.
void nodeCase(Report& report, const char* name, const std::shared_ptr<VEMetalImageOutput>& node,
              const std::function<bool(Timing&)>& peer = {})
{
    if (!selected(name))
        return;
    if (!node) {
        std::printf("case=%s error=no_node\n", name);
        return;
    }
    if (!std::dynamic_pointer_cast<VEMetalImageCanvasFilter>(node))
        node->updateOutputSize(QSizeF(kWidth, kHeight));
    const auto input = frameTexture();
    const Timing t = timeFrames([&] { renderFrame(node, node, input); });
    Timing p;
    const bool hasPeer = peers && peer && peer(p);
    report.line(name, t, hasPeer ? &p : nullptr);
}

std::function<bool(Timing&)> graphPeer(std::vector<FilterGraph::Source> sources, std::string description)
{
    return [sources, description](Timing& t) {
        FilterGraph graph(sources, description.c_str());
        if (!graph.ok())
            return false;
        std::vector<AVFrame*> frames;
        for (const auto& s : sources)
            frames.push_back(peerFrame(s.format, s.width, s.height));
        bool ok = true;
        t = timeFrames([&] { ok = ok && graph.run(frames); });
        for (auto* f : frames)
            av_frame_free(&f);
        return ok;
    };
}

std::function<bool(Timing&)> swscalePeer(AVPixelFormat from, AVPixelFormat to, bool fullRange)
{
    return [=](Timing& t) {
        SwscaleConversion conversion(from, to, fullRange);
        if (!conversion.ok())
            return false;
        t = timeFrames([&] { conversion.run(); });
        return true;
    };
}

void yuvInputCase(Report& report, const char* name, media::PixelFormatType format, media::YCbCrMatrix matrix,
                  bool planes, AVPixelFormat peerFrom, bool fullRange)
{
    if (!selected(name))
        return;
    // Two frames in turn, so every load is a new one.
    std::shared_ptr<media::PixelBuffer> frames[2] = {decodedFrame(format, 0, matrix), decodedFrame(format, 7, matrix)};
    QByteArray bytes[2][3];
    for (int i = 0; i < 2; ++i)
        for (int p = 0; p < frames[i]->planeCount(); ++p)
            bytes[i][p] = QByteArray(reinterpret_cast<const char*>(frames[i]->baseAddressOfPlane(p)),
                                     qsizetype(frames[i]->bytesPerRowOfPlane(p) * frames[i]->heightOfPlane(p)));
    auto input = VEMetalImageInput::init();
    auto converter = VEMetalImageOutput::create<VEMetalImageYUV2RGBFilter>();
    auto load = [&](int i) {
        if (planes)
            input->loadTextureTextureSize(QSizeF(kWidth, kHeight), bytes[i][0], bytes[i][1], bytes[i][2],
                                          VEYUVColorSpace{VEYUVColorSpace::BT709, fullRange});
        else
            input->loadTextureWithCVPixBuffer(frames[i]);
    };
    input->addTarget(converter);
    int i = 0;
    const Timing t = timeFrames([&] {
        load(i ^= 1);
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
    });
    Timing p;
    const bool hasPeer = peers && swscalePeer(peerFrom, AV_PIX_FMT_BGRA, fullRange)(p);
    report.line(name, t, hasPeer ? &p : nullptr);
}

void yuvOutputCase(Report& report, const char* name, VEYUVColorSpace space)
{
    if (!selected(name))
        return;
    auto node = VEMetalImageOutput::create<VEMetalImageRGB2YUVFilter>();
    node->setYUVColorSpace(space);
    node->updateOutputSize(QSizeF(kWidth, kHeight));
    const auto input = frameTexture();
    const Timing t = timeFrames([&] { renderFrame(node, node, input); });
    Timing p;
    const bool hasPeer = peers && swscalePeer(AV_PIX_FMT_BGRA, AV_PIX_FMT_YUV420P, space.fullRange)(p);
    report.line(name, t, hasPeer ? &p : nullptr);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--quick")
            quick = true;
        else if (arg == "--no-peer")
            peers = false;
        else if (arg.rfind("--frames=", 0) == 0)
            fixedFrames = std::max(1, std::atoi(arg.c_str() + 9));
        else if (arg.rfind("--case=", 0) == 0)
            filterName = arg.substr(7);
    }
    Report report;
    {
        CopyOnAllCores copy;
        // The floor keeps its own count of frames, so counts per frame of a
        // case are those of the case.
        report.floorMs = timeFrames([&] { copy.run(); }, false).cpuMs;
        report.line("floor", Timing{report.floorMs, timeFrames([&] { copy.run(); }, false).wallMs}, nullptr);
    }
    double memoryFloorMs = 0;
    if (selected("floor_memory")) {
        // For scale: the same copy over a set of frames larger than the cache
        // (133 MB each way), which is what a frame costs that comes from memory.
        CopyOnAllCores copy(16);
        const Timing t = timeFrames([&] { copy.run(); });
        memoryFloorMs = t.cpuMs;
        std::printf("case=floor_memory ms=%.3f x_floor=%.2f wall_ms=%.3f\n", t.cpuMs, t.cpuMs / report.floorMs, t.wallMs);
    }
    QTemporaryDir scratch;
    const QString cube = scratch.filePath(QStringLiteral("table.cube"));
    const bool haveCube = writeCube(cube);
    const FilterGraph::Source bgra{int(kWidth), int(kHeight), AV_PIX_FMT_BGRA};

    nodeCase(report, "passthrough", VEMetalImageOutput::create<VEMetalImageOutput>());
    // eq and gblur work on planar pictures; they get theirs converted ahead.
    nodeCase(report, "adjust", adjustNode(),
             graphPeer({{int(kWidth), int(kHeight), AV_PIX_FMT_YUV444P}},
                       "[in0]eq=brightness=0.05:contrast=1.1:saturation=1.2[out]"));
    if (haveCube)
        nodeCase(report, "lookup", lookupNode(),
                 graphPeer({bgra}, "[in0]lut3d=file='" + cube.toStdString() + "':interp=trilinear[out]"));
    nodeCase(report, "gaussian_blur", blurNode(),
             graphPeer({{int(kWidth), int(kHeight), AV_PIX_FMT_GBRAP}}, "[in0]gblur=sigma=2[out]"));
    // A preset look: colour matrix, brightness and contrast, mixed by its intensity.
    nodeCase(report, "look05", VEMetalImageOutput::create<VEMetalImageCustomFilter05>());
    nodeCase(report, "placement_full", placement(QRectF(0, 0, kWidth, kHeight), 0),
             graphPeer({bgra, bgra}, "[in1][in0]overlay=x=0:y=0:format=rgb[out]"));
    nodeCase(report, "placement_rotated", placement(QRectF(200, 100, 1400, 800), 10));
    nodeCase(report, "placement_pip", placement(QRectF(1180, 620, 640, 360), 0),
             graphPeer({bgra, bgra}, "[in0]scale=640:360:flags=bilinear[s];[in1][s]overlay=x=1180:y=620:format=rgb[out]"));

    if (selected("chain")) {
        std::vector<std::shared_ptr<VEMetalImageOutput>> nodes = {placement(QRectF(200, 100, 1400, 800), 10),
                                                                   adjustNode(), lookupNode(), blurNode()};
        for (size_t i = 0; i + 1 < nodes.size(); ++i)
            nodes[i]->addTarget(nodes[i + 1], 0);
        const auto input = frameTexture();
        report.line("chain", timeFrames([&] { renderFrame(nodes.front(), nodes.back(), input); }), nullptr);
    }

    yuvInputCase(report, "yuv_in_nv12_709_video", media::PixelFormatType::NV12VideoRange, media::YCbCrMatrix::ITU_R_709,
                 false, AV_PIX_FMT_NV12, false);
    yuvInputCase(report, "yuv_in_nv12_601_video", media::PixelFormatType::NV12VideoRange, media::YCbCrMatrix::ITU_R_601,
                 false, AV_PIX_FMT_NV12, false);
    yuvInputCase(report, "yuv_in_nv12_709_full", media::PixelFormatType::NV12FullRange, media::YCbCrMatrix::ITU_R_709,
                 false, AV_PIX_FMT_NV12, true);
    yuvInputCase(report, "yuv_in_p016_709_video", media::PixelFormatType::P016VideoRange, media::YCbCrMatrix::ITU_R_709,
                 false, AV_PIX_FMT_P016LE, false);
    yuvInputCase(report, "yuv_in_i420_copied_709_video", media::PixelFormatType::I420, media::YCbCrMatrix::ITU_R_709,
                 true, AV_PIX_FMT_YUV420P, false);
    yuvOutputCase(report, "yuv_out_601_full", VEYUVColorSpace{VEYUVColorSpace::BT601, true});
    yuvOutputCase(report, "yuv_out_709_video", VEYUVColorSpace{VEYUVColorSpace::BT709, false});

    std::printf("floor_ms=%.3f floor_memory_ms=%.3f cores=%u cases=%d", report.floorMs, memoryFloorMs,
                VEMetalShared::sharedDevice()->workerCount(), report.cases);
    for (const auto& s : report.summary)
        std::printf(" %s", s.c_str());
    std::printf("\n");
    return 0;
}
