// Plays a generated two-clip 1080p25 project (two H.264 clips with sound,
// one after the other) in the player surface with clip handles, shown in a
// window, sound going to the default device (the silent device when no sound
// server runs), and counts the frames the picture actually shows per second
// of playback: a paint counts when the picture it shows carries another frame
// number than the paint before (the view also repaints for the handles laid
// over it and between frames, which the paint count shows). Beside it, in the
// same run, libavcodec decodes the same clip alone on one thread: the decode
// rate that playback builds on.
//
//   bench_player_preview [--seconds S] [--gop N] [--screenshot PATH]      (run it under xvfb-run -a)
//       --gop: frames from one key frame to the next in the clips (5 unless
//       given; cameras and encoders' defaults lie far wider apart, 25 to 250).
//       with --screenshot, a title turned 30° is laid over the clips on a
//       second track, selected in move mode, and the window saved to PATH
//       after the run.
//
// Last line: frames_shown=N seconds=T fps_shown=F paints=N cpu_ms_per_frame=C project_fps=25 gate_fps=G decode_fps=F
// (cpu_ms_per_frame: processor time of all threads during playback per frame
// shown; gate_fps: the most frames a second the player asks for and the
// project render admits: the 30 Hz play timer's ticks that are at least the
// render's play gate apart)

#include "Core/Player/VEMetalImageView.h"
#include "Core/Player/VEPlayerPreviewView.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VESource.h"
#include "Core/Project/VETextParameter.h"
#include "Core/Project/VETextSource.h"
#include "Core/Project/VETransformParameter.h"

#include "platform/gpu/Texture.h"

#include "support/MediaFixture.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace {

constexpr int kFps = 25;
// The player's play tick and the project render's gate on play requests (the
// shorter gate holds on this platform).
constexpr double kPlayTick = 1.0 / 30;
constexpr double kPlayGate = 0.05;

// The frame number the pattern's bars carry in the picture the view shows, or
// -1. Reads two rows of the presented drawable (BGRA): the bars near the top,
// clear of the title, and the grey of the lower half.
int shownFrameNumber(VEMetalImageView* view)
{
    const gpu::TexturePtr texture = view->outputTexture();
    if (!texture || texture->width() < 8 || texture->height() < 16)
        return -1;
    const uint32_t w = uint32_t(texture->width()), h = uint32_t(texture->height());
    std::vector<uint8_t> bars(size_t(w) * 4), grey(size_t(w) * 4);
    texture->getBytes(bars.data(), bars.size(), gpu::Region::make2D(0, h / 16 + h / 32, w, 1), 0);
    texture->getBytes(grey.data(), grey.size(), gpu::Region::make2D(0, h * 3 / 4, w, 1), 0);
    auto luma = [](const uint8_t* p) { return (29 * p[0] + 150 * p[1] + 77 * p[2]) >> 8; };
    if (std::abs(luma(&grey[size_t(w / 2) * 4]) - 128) > 40)
        return -1;
    int n = 0;
    for (uint32_t bit = 0; bit < 8; ++bit) {
        const uint32_t x = (bit * w / 8 + (bit + 1) * w / 8) / 2;
        n = (n << 1) | (luma(&bars[size_t(x) * 4]) >= 128 ? 1 : 0);
    }
    return n;
}

// Counts the paints of the picture, and those that show a new frame.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(VEMetalImageView* view) : m_view(view) {}
    int paints = 0;
    int frames = 0;
    void reset()
    {
        paints = frames = 0;
        m_last = -2;
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints;
            const int number = shownFrameNumber(m_view);
            if (number >= 0 && number != m_last)
                ++frames;
            m_last = number;
        }
        return false;
    }

private:
    VEMetalImageView* m_view;
    int m_last = -2;
};

// Frames per second of a plain single-threaded decode of the file's video.
double decodeFps(const QString& path)
{
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.toUtf8().constData(), nullptr, nullptr) < 0)
        return 0;
    avformat_find_stream_info(format, nullptr);
    const int stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (stream < 0) {
        avformat_close_input(&format);
        return 0;
    }
    const AVCodec* codec = avcodec_find_decoder(format->streams[stream]->codecpar->codec_id);
    AVCodecContext* context = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(context, format->streams[stream]->codecpar);
    context->thread_count = 1;
    avcodec_open2(context, codec, nullptr);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    int frames = 0;
    QElapsedTimer timer;
    timer.start();
    auto drain = [&] {
        while (avcodec_receive_frame(context, frame) == 0)
            ++frames;
    };
    while (av_read_frame(format, packet) >= 0) {
        if (packet->stream_index == stream && avcodec_send_packet(context, packet) == 0)
            drain();
        av_packet_unref(packet);
    }
    avcodec_send_packet(context, nullptr);
    drain();
    const double seconds = timer.nsecsElapsed() / 1e9;
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&context);
    avformat_close_input(&format);
    return seconds > 0 ? frames / seconds : 0;
}

// Processor seconds this process has used, all threads: a measure the load of
// the machine moves far less than the wall clock.
double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

} // namespace

int main(int argc, char** argv)
{
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    double seconds = 6;
    QString screenshot;
    int gop = 5;
    for (int i = 1; i + 1 < argc; ++i) {
        if (QString::fromUtf8(argv[i]) == QStringLiteral("--seconds"))
            seconds = QString::fromUtf8(argv[i + 1]).toDouble();
        if (QString::fromUtf8(argv[i]) == QStringLiteral("--gop"))
            gop = std::max(1, QString::fromUtf8(argv[i + 1]).toInt());
        if (QString::fromUtf8(argv[i]) == QStringLiteral("--screenshot"))
            screenshot = QString::fromUtf8(argv[i + 1]);
    }

    mediafixture::Options o;
    o.videoCodec = mediafixture::VideoCodec::H264;
    o.width = 1920;
    o.height = 1080;
    o.fps = kFps;
    o.frames = static_cast<int>(seconds / 2 * kFps) + kFps;
    o.audio = true;
    o.gop = gop;
    const QString first = mediafixture::make(QStringLiteral("preview_a"), QStringLiteral("mp4"), o);
    const QString second = mediafixture::make(QStringLiteral("preview_b"), QStringLiteral("mp4"), o);

    auto project = VEProject::init();
    project->setVideoSize(QSizeF(1920, 1080));
    project->setFps(kFps);
    {
        VEProject::EditLock edit(*project);
        auto a = VESource::sourceWithFilePath(first);
        auto b = VESource::sourceWithFilePath(second);
        if (!a || !b) {
            std::fprintf(stderr, "no clips\n");
            return 1;
        }
        project->addSource(a, 0, 0, VEProject::kHandleTypeOverwrite, nullptr);
        project->addSource(b, a->duration(), 0, VEProject::kHandleTypeOverwrite, nullptr);
    }
    std::shared_ptr<VETextSource> title;
    if (!screenshot.isEmpty()) {
        VEProject::EditLock edit(*project);
        project->addTrack();
        title = std::make_shared<VETextSource>();
        title->setProject(project);
        title->setText(QStringLiteral("Tavlo title"));
        title->setDuration(project->duration());
        title->setBaseFrame(QRectF(560, 300, 800, 220));
        // 30° counter-clockwise on screen.
        title->transformParameter()->setRotate(330);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSizeF(96);
        title->textParameter()->setTextFont(font);
        title->textParameter()->setTextColor(Qt::white);
        project->addSource(title, 0, 1, VEProject::kHandleTypeOverwrite, nullptr);
    }

    VEPlayerPreviewView view;
    view.setProject(project);
    view.resize(1280, 760);
    view.updatePreviewWithPositionType(2);
    view.show();
    VEMetalImageView* picture = view.playerView()->metalView().get();
    PaintCounter counter(picture);
    picture->installEventFilter(&counter);
    view.seekToTime(0, 3);
    testsupport::pumpMainFor(1.0);

    counter.reset();
    const double cpuBefore = cpuSeconds();
    QElapsedTimer timer;
    timer.start();
    view.play();
    const double playFor = std::min(seconds, project->duration() - 0.2);
    // The loop waits for events, so the processor time is the player's own,
    // not that of a loop polling for them; the beat wakes it when none come.
    QTimer beat;
    beat.start(20);
    while (timer.nsecsElapsed() / 1e9 < playFor && view.playState() == 1)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    beat.stop();
    const double elapsed = timer.nsecsElapsed() / 1e9;
    const int shown = counter.frames;
    const int paints = counter.paints;
    const double cpu = cpuSeconds() - cpuBefore;
    view.pause();

    if (title) {
        view.setEditHandleModelState(2);
        view.selectSources({title});
        view.seekToTime(1.0, 3);
        // The picture of 1 s shows frame 25 of the first clip; on a loaded machine it takes a while.
        testsupport::pumpMainUntil([&] { return shownFrameNumber(picture) == kFps; }, 10.0);
        testsupport::pumpMainFor(0.3);
        view.grab().save(screenshot);
    }

    const double decode = decodeFps(first);
    const double gateFps = 1.0 / (std::ceil(kPlayGate / kPlayTick - 1e-9) * kPlayTick);
    std::printf("frames_shown=%d seconds=%.3f fps_shown=%.2f paints=%d cpu_ms_per_frame=%.1f project_fps=%d "
                "gate_fps=%.1f decode_fps=%.1f\n",
                shown, elapsed, shown / elapsed, paints, shown > 0 ? cpu * 1000 / shown : 0.0, kFps,
                std::min<double>(gateFps, kFps), decode);
    return 0;
}
