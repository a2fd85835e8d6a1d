// Renders every frame of a project range through the project render on the
// path the export uses (Y, U and V planes through the track mix node), reads
// each frame back, and times it; beside it, in the same run, libavfilter's
// own graph composes the same picture (two layers, a colour adjustment on
// the first, the second scaled to a corner at partial opacity, a title box)
// and hands out the same planes.
//
//   bench_render_project FOLDER [--from S] [--to S] [--size WxH] [--load N]
//       opens the project folder in place (it is never written) and renders it.
//   bench_render [--seconds S] [--size WxH]
//       builds its own two-track 1080p25 project of 20 s in a scratch folder
//       (colour bars with a colour adjustment, a second picture at a quarter
//       size in a corner at 60 % opacity, a title for the first 5 s) and
//       renders it.
//   bench_render --keep FOLDER [--seconds S] [--size WxH]
//       writes that fixture project into FOLDER (for bench_export_project) and stops.
//   --video (with either form of bench_render)
//       the same project with H.264 clips (made at run time, a key frame
//       every second) in place of the two pictures.
//   --moving (with --video)
//       the clips are ffmpeg's moving test pattern (testsrc2, the second
//       turned in hue), made by the installed ffmpeg: an export of them
//       codes at about its chosen rate, where the still pattern of --video
//       codes at a few hundred kb/s whatever rate is chosen.
//   --load N (with any form)
//       after the plain run, renders the range again and runs the peer again
//       while N threads of the benchmark's own keep cores busy, so the two
//       sides are compared with and without a background load in one run.
// Whenever the project's first two tracks hold video clips (the --video
// fixture, or a folder's own), libavfilter decodes those same files from the
// same point, with ffmpeg's own decoder threads; a track
// without one is a colour source in the peer.
//
// Last line: frames=N seconds=T fps=F peak_rss_mb=M ffmpeg_fps=F cpu_ms=C ffmpeg_cpu_ms=C2
//            [load=N load_fps=F load_ffmpeg_fps=F load_cpu_ms=C load_ffmpeg_cpu_ms=C2]
// (cpu_ms: the process's CPU time per frame, all threads but the load's, over
// each side's run; steadier than the wall time on a shared machine).

#include "Core/Parameters/VERenderParameter.h"
#include "Core/Project/VEImageSource.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VETextParameter.h"
#include "Core/Project/VETextSource.h"
#include "Core/Project/VETransformParameter.h"
#include "Core/Project/VEVideoSource.h"
#include "Core/Metal/VEMetalImageRGB2YUVFilter.h"
#include "Core/Render/VEProjectRender.h"

#include "platform/gpu/Texture.h"

#include "support/MediaFixture.h"

#include "BenchProcess.h"
#include "BusyLoad.h"
#include "PeerClips.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QStandardPaths>
#include <QTemporaryDir>


#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavutil/avstring.h>
#include <libavutil/mem.h>
#include <libavutil/frame.h>
}

using benchprocess::peakRssMb;
using benchprocess::processCpuSeconds;

namespace {

QImage colourBars(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    const QColor bars[] = {Qt::white, Qt::yellow, Qt::cyan, Qt::green, Qt::magenta, Qt::red, Qt::blue};
    QPainter p(&image);
    for (int i = 0; i < 7; ++i)
        p.fillRect(QRect(i * w / 7, 0, (i + 1) * w / 7 - i * w / 7, h), bars[i]);
    return image;
}

// The media of the fixture project in `folder`: two pictures, or two H.264
// clips of `seconds` at 25 fps (the test pattern) with `video`, ffmpeg's
// moving one with `moving`.
struct FixtureMedia {
    QString first, second;
};

// A clip of ffmpeg's moving test pattern at `path`, at the rate a camera
// would give it, a key frame every second.
bool writeMovingClip(const QString& path, const QSizeF& size, double seconds, const QString& look)
{
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    if (ffmpeg.isEmpty()) {
        std::fprintf(stderr, "--moving needs ffmpeg on the PATH\n");
        return false;
    }
    const int w = int(size.width()), h = int(size.height());
    return benchprocess::runFFmpeg(
        ffmpeg, {"-f", "lavfi", "-i",
                 QStringLiteral("testsrc2=size=%1x%2:rate=25:duration=%3,%4").arg(w).arg(h).arg(seconds).arg(look),
                 "-c:v", "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p", "-b:v",
                 QString::number(std::max(2000, w * h / 170)) + "k", "-g", "25", "-an", path});
}

FixtureMedia writeMedia(const QString& folder, const QSizeF& size, double seconds, bool video, bool moving)
{
    FixtureMedia media;
    if (video && moving) {
        media.first = QDir(folder).filePath(QStringLiteral("bars.mp4"));
        media.second = QDir(folder).filePath(QStringLiteral("corner.mp4"));
        if (!writeMovingClip(media.first, size, seconds, QStringLiteral("null"))
            || !writeMovingClip(media.second, size, seconds, QStringLiteral("hue=h=90")))
            return {};
        return media;
    }
    if (video) {
        mediafixture::Options o;
        o.width = int(size.width());
        o.height = int(size.height());
        o.fps = 25;
        o.frames = int(std::ceil(seconds * 25));
        o.gop = 25;
        o.audio = false;
        o.videoCodec = mediafixture::VideoCodec::H264;
        media.first = QDir(folder).filePath(QStringLiteral("bars.mp4"));
        media.second = QDir(folder).filePath(QStringLiteral("corner.mp4"));
        if (!mediafixture::write(media.first, o) || !mediafixture::write(media.second, o))
            return {};
        return media;
    }
    media.first = QDir(folder).filePath(QStringLiteral("bars.png"));
    media.second = QDir(folder).filePath(QStringLiteral("corner.png"));
    colourBars(int(size.width()), int(size.height())).save(media.first);
    QImage corner(int(size.width()), int(size.height()), QImage::Format_ARGB32);
    corner.fill(QColor(30, 90, 200));
    corner.save(media.second);
    return media;
}

// A clip of the file: a picture, or a video clip of the whole file.
std::shared_ptr<VESource> clipOf(const std::shared_ptr<VEProject>& project, const QString& path, double seconds,
                                 bool video)
{
    std::shared_ptr<VESource> clip;
    if (video) {
        clip = VESource::sourceWithFilePath(path);
    } else {
        auto picture = std::make_shared<VEImageSource>();
        picture->setFilePath(path);
        picture->setIsFillMode(true);
        clip = picture;
    }
    if (!clip)
        return nullptr;
    clip->setProject(project);
    clip->setDuration(seconds);
    return clip;
}

// The fixture project: written once into `folder`, then opened from there like any other.
bool makeFixture(const QString& folder, const QSizeF& size, double seconds, bool video, bool moving)
{
    const FixtureMedia media = writeMedia(folder, size, seconds, video, moving);
    if (media.first.isEmpty())
        return false;
    auto project = VEProject::init();
    project->setProjectPath(folder);
    project->setVideoSize(size);
    project->setFps(25);
    VEProject::EditLock edit(*project);
    project->addTrack();
    project->addTrack();
    auto bars = clipOf(project, media.first, seconds, video);
    auto pip = clipOf(project, media.second, seconds, video);
    if (!bars || !pip)
        return false;
    bars->setBaseFrame(QRectF(QPointF(0, 0), size));
    bars->renderParameter()->setIsSupportSaturation(true);
    bars->renderParameter()->setSaturation(60);
    bars->renderParameter()->setIsSupportBrightness(true);
    bars->renderParameter()->setLightness(10);
    project->addSource(bars, 0, 0, VEProject::kHandleTypeOverwrite, nullptr);
    pip->setBaseFrame(QRectF(size.width() / 2, 0, size.width() / 2, size.height() / 2));
    pip->transformParameter()->setOpacity(0.6f);
    project->addSource(pip, 0, 1, VEProject::kHandleTypeOverwrite, nullptr);
    for (const auto& clip : {bars, pip}) {
        clip->setStartTime(0);
        clip->setDuration(seconds);
    }
    auto title = std::make_shared<VETextSource>();
    title->setProject(project);
    title->setText(QStringLiteral("A title over the picture"));
    title->setDuration(5);
    title->setBaseFrame(QRectF(100, size.height() - 300, 900, 160));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(64);
    title->textParameter()->setTextFont(font);
    title->textParameter()->setTextColor(Qt::white);
    project->addSource(title, 0, 2, VEProject::kHandleTypeOverwrite, nullptr);
    return project->save();
}

struct Frame {
    std::mutex mutex;
    std::condition_variable done;
    bool arrived = false;
    qint64 bytes = 0;
};

// A filter option's value inside a graph description: escaped for the
// option parser, then for the graph parser, so any file name stays one value.
QString graphValue(const QString& value)
{
    char* option = nullptr;
    char* graph = nullptr;
    QString escaped;
    if (av_escape(&option, value.toUtf8().constData(), ":=", AV_ESCAPE_MODE_BACKSLASH, 0) >= 0
        && av_escape(&graph, option, "[],;", AV_ESCAPE_MODE_BACKSLASH, 0) >= 0)
        escaped = QString::fromUtf8(graph);
    av_free(option);
    av_free(graph);
    return escaped;
}

// The clip decoded from the file time shown at `from` (empty when its name
// cannot be written into a description).
QString movieSource(const peerclips::Clip& clip, double from)
{
    const QString name = graphValue(clip.path);
    if (name.isEmpty())
        return {};
    // One pass over the pattern: a '%' in the file name stays as it is.
    return QStringLiteral("movie=filename=%1:dec_threads=%2:sp=%3")
        .arg(name, QString::number(peerclips::decodeThreads()), QString::number(clip.fileTimeAt(from), 'f', 6));
}

// libavfilter composing the same picture into the same planes; from the
// project's clips where it has them, else from colour sources like its pictures.
double ffmpegFps(const QSizeF& size, int frames, const peerclips::Clips& clips, double from)
{
    const int w = int(size.width()), h = int(size.height());
    const QString length = QString::number(frames / 25.0 + 1);
    const QString firstClip = clips.first.isEmpty() ? QString() : movieSource(clips.first, from);
    const QString secondClip = clips.second.isEmpty() ? QString() : movieSource(clips.second, from);
    if (firstClip.isEmpty() != clips.first.isEmpty() || secondClip.isEmpty() != clips.second.isEmpty())
        return 0;
    const QString first = clips.first.isEmpty()
        ? QStringLiteral("color=c=0x808080:s=%1x%2:r=25:d=%3,drawgrid=w=%4:h=%2:t=%4:c=white@1")
              .arg(w)
              .arg(h)
              .arg(length)
              .arg(w / 7)
        : firstClip + QStringLiteral(",scale=%1:%2").arg(w).arg(h); // the clip fills the canvas
    const QString second = clips.second.isEmpty()
        ? QStringLiteral("color=c=0x1e5ac8:s=%1x%2:r=25:d=%3").arg(w).arg(h).arg(length)
        : secondClip;
    const QString description = first + QStringLiteral(",eq=saturation=1.33:brightness=0.1,format=rgba[a];") + second
        + QStringLiteral(",scale=%1:%2,format=rgba,colorchannelmixer=aa=0.6[b];"
                         "[a][b]overlay=x=%1:y=0:format=auto,drawbox=x=100:y=%3:w=900:h=160:color=white@0.8:t=fill,"
                         "format=yuv420p,buffersink")
              .arg(w / 2)
              .arg(h / 2)
              .arg(h - 300);
    AVFilterGraph* graph = avfilter_graph_alloc();
    AVFilterInOut* inputs = nullptr;
    AVFilterInOut* outputs = nullptr;
    if (avfilter_graph_parse2(graph, description.toUtf8().constData(), &inputs, &outputs) < 0
        || avfilter_graph_config(graph, nullptr) < 0) {
        avfilter_inout_free(&inputs);
        avfilter_inout_free(&outputs);
        avfilter_graph_free(&graph);
        return 0;
    }
    AVFilterContext* sink = nullptr;
    for (unsigned i = 0; i < graph->nb_filters; ++i)
        if (QByteArray(graph->filters[i]->filter->name) == "buffersink")
            sink = graph->filters[i];
    AVFrame* frame = av_frame_alloc();
    QByteArray planes(qsizetype(w) * h * 3 / 2, Qt::Uninitialized);
    QElapsedTimer timer;
    timer.start();
    int got = 0;
    while (got < frames && sink && av_buffersink_get_frame(sink, frame) >= 0) {
        // The same read-back as the render's: the three planes, rows packed.
        char* out = planes.data();
        for (int p = 0; p < 3; ++p) {
            const int pw = p ? (w + 1) / 2 : w, ph = p ? (h + 1) / 2 : h;
            for (int y = 0; y < ph; ++y, out += pw)
                memcpy(out, frame->data[p] + y * frame->linesize[p], size_t(pw));
        }
        av_frame_unref(frame);
        ++got;
    }
    const double seconds = timer.nsecsElapsed() / 1e9;
    av_frame_free(&frame);
    avfilter_inout_free(&inputs);
    avfilter_inout_free(&outputs);
    avfilter_graph_free(&graph);
    return got > 0 && seconds > 0 ? got / seconds : 0;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    const bool ownFixture = QFileInfo(args.value(0)).fileName() == QLatin1String("bench_render");
    QString folder, keep;
    bool video = false;
    bool moving = false;
    int load = 0;
    double from = 0, to = -1;
    QSizeF size;
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--from") && i + 1 < args.size())
            from = args[++i].toDouble();
        else if ((args[i] == QLatin1String("--to") || args[i] == QLatin1String("--seconds")) && i + 1 < args.size())
            to = args[++i].toDouble();
        else if (args[i] == QLatin1String("--size") && i + 1 < args.size()) {
            const QStringList wh = args[++i].split(QLatin1Char('x'));
            size = QSizeF(wh.value(0).toDouble(), wh.value(1).toDouble());
        } else if (args[i] == QLatin1String("--keep") && i + 1 < args.size())
            keep = args[++i];
        else if (args[i] == QLatin1String("--video"))
            video = true;
        else if (args[i] == QLatin1String("--moving"))
            moving = true;
        else if (args[i] == QLatin1String("--load") && i + 1 < args.size())
            load = std::max(0, args[++i].toInt());
        else
            folder = args[i];
    }
    if (ownFixture && !keep.isEmpty()) {
        if (!QDir().mkpath(keep)
            || !makeFixture(keep, size.isEmpty() ? QSizeF(1920, 1080) : size, to > 0 ? to : 20, video, moving)) {
            std::fprintf(stderr, "could not write the fixture project into %s\n", qPrintable(keep));
            return 1;
        }
        return 0;
    }
    QTemporaryDir scratch;
    if (ownFixture) {
        folder = scratch.path();
        if (!makeFixture(folder, size.isEmpty() ? QSizeF(1920, 1080) : size, to > 0 ? to : 20, video, moving)) {
            std::fprintf(stderr, "could not write the fixture project\n");
            return 1;
        }
    }
    if (folder.isEmpty()) {
        std::fprintf(stderr, "usage: bench_render_project FOLDER [--from S] [--to S] [--size WxH] [--load N]\n");
        return 2;
    }
    auto project = VEProject::initWithFilePath(folder);
    if (!project) {
        std::fprintf(stderr, "no project in %s\n", qPrintable(folder));
        return 1;
    }
    double fps = 25, duration = 0;
    QSizeF renderSize;
    {
        auto hold = project->readLock();
        fps = project->fps();
        duration = project->duration();
        renderSize = size.isEmpty() ? project->videoSize() : size;
    }
    if (to < 0 || to > duration)
        to = duration;
    auto render = VEProjectRender::renderForProject(project, nullptr, renderSize);
    render->setFps(fps);

    Frame frame;
    // The export's read-back: the three planes, copied out in the completion
    // into memory of the reader's own, kept from frame to frame.
    std::vector<uint8_t> planes;
    auto complention = [&frame, &planes](const VEMetalImageOutputPtr& node, const gpu::TexturePtr&, double) {
        qint64 n = 0;
        if (const auto mix = std::dynamic_pointer_cast<VEMetalImageRGB2YUVFilter>(node)) {
            const gpu::TexturePtr y = mix->yTexture(), u = mix->uTexture(), v = mix->vTexture();
            if (y && u && v) {
                const size_t ySize = size_t(y->width()) * y->height(), cSize = size_t(u->width()) * u->height();
                planes.resize(ySize + 2 * cSize);
                y->getBytes(planes.data(), y->width(), gpu::Region::make2D(0, 0, y->width(), y->height()), 0);
                u->getBytes(planes.data() + ySize, u->width(), gpu::Region::make2D(0, 0, u->width(), u->height()), 0);
                v->getBytes(planes.data() + ySize + cSize, v->width(),
                            gpu::Region::make2D(0, 0, v->width(), v->height()), 0);
                n = qint64(planes.size());
            }
        }
        std::lock_guard<std::mutex> lock(frame.mutex);
        frame.bytes += n;
        frame.arrived = true;
        frame.done.notify_all();
    };
    // As the export does: the timing starts once the clips show their first pictures.
    {
        std::lock_guard<std::mutex> lock(frame.mutex);
        frame.arrived = false;
    }
    render->callWhenSourcesReady(5.0, [&frame] {
        std::lock_guard<std::mutex> lock(frame.mutex);
        frame.arrived = true;
        frame.done.notify_all();
    });
    {
        std::unique_lock<std::mutex> lock(frame.mutex);
        frame.done.wait_for(lock, std::chrono::seconds(6), [&] { return frame.arrived; });
    }
    const int first = int(std::ceil(from * fps - 1e-9));
    const int last = int(std::ceil(to * fps - 1e-9));
    const peerclips::Clips peer = peerclips::ofProject(project);
    struct Run {
        int frames = 0, lost = 0;
        double seconds = 0, cpu = 0, peerFps = 0, peerCpu = 0;
    };
    // The range through the render, then the same picture through the peer,
    // with `busy` threads of load running over each.
    auto run = [&](int busy) {
        Run r;
        auto ownLoad = std::make_unique<benchload::BusyLoad>(busy);
        QElapsedTimer timer;
        timer.start();
        const double cpuStart = processCpuSeconds();
        for (int i = first; i < last; ++i) {
            {
                std::lock_guard<std::mutex> lock(frame.mutex);
                frame.arrived = false;
            }
            render->encoderForTime(i / fps, nullptr, true, complention);
            std::unique_lock<std::mutex> lock(frame.mutex);
            if (frame.done.wait_for(lock, std::chrono::seconds(5), [&] { return frame.arrived; }))
                ++r.frames;
            else
                ++r.lost;
        }
        r.seconds = timer.nsecsElapsed() / 1e9;
        r.cpu = processCpuSeconds() - cpuStart - ownLoad->stop();
        auto peerLoad = std::make_unique<benchload::BusyLoad>(busy);
        const double peerStart = processCpuSeconds();
        r.peerFps = ffmpegFps(renderSize, std::max(r.frames, 1), peer, first / fps);
        r.peerCpu = processCpuSeconds() - peerStart - peerLoad->stop();
        return r;
    };
    const Run plain = run(0);
    const double ours = plain.seconds > 0 ? plain.frames / plain.seconds : 0;
    std::printf("render: %d frames of %gx%g in %.3f s (%d lost), %.1f fps; libavfilter %.1f fps\n", plain.frames,
                renderSize.width(), renderSize.height(), plain.seconds, plain.lost, ours, plain.peerFps);
    QString loaded;
    int lost = plain.lost;
    if (load > 0) {
        const Run busy = run(load);
        const double busyFps = busy.seconds > 0 ? busy.frames / busy.seconds : 0;
        std::printf("with %d busy threads: %d frames in %.3f s (%d lost), %.1f fps; libavfilter %.1f fps\n", load,
                    busy.frames, busy.seconds, busy.lost, busyFps, busy.peerFps);
        loaded = QStringLiteral(" load=%1 load_fps=%2 load_ffmpeg_fps=%3 load_cpu_ms=%4 load_ffmpeg_cpu_ms=%5")
                     .arg(load)
                     .arg(busyFps, 0, 'f', 2)
                     .arg(busy.peerFps, 0, 'f', 2)
                     .arg(1000 * busy.cpu / std::max(busy.frames, 1), 0, 'f', 2)
                     .arg(1000 * busy.peerCpu / std::max(busy.frames, 1), 0, 'f', 2);
        lost += busy.lost;
    }
    std::printf("frames=%d seconds=%.3f fps=%.2f peak_rss_mb=%.1f ffmpeg_fps=%.2f cpu_ms=%.2f ffmpeg_cpu_ms=%.2f%s\n",
                plain.frames, plain.seconds, ours, peakRssMb(), plain.peerFps,
                1000 * plain.cpu / std::max(plain.frames, 1), 1000 * plain.peerCpu / std::max(plain.frames, 1),
                qPrintable(loaded));
    return lost ? 1 : 0;
}
