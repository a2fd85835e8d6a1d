// A long clip on its own: a 60 s H.264 clip of each size exported alone
// through the export driver at its own size, beside ffmpeg's transcode of the
// same file with the export's encoder settings (libx264 at the same preset,
// profile, rate, rate buffer and key-frame interval, AAC at the same rate), and a scrub to
// a frame in the middle of a key-frame interval through the clip's player,
// beside ffmpeg seeking there and decoding that one frame. Both sides run in
// the same minutes, one after the other.
//
//   bench_long_clip [--seconds S] [--sizes WxH,WxH] [--load N] [--no-export] [--no-scrub]
//
// The clips (testsrc2 with a tone, 25 fps, a key frame every 10 s, made by
// ffmpeg once and kept in the temporary folder) are 1920x1080 and 3840x2160
// unless --sizes says otherwise. The scrub goes to the middle of three
// intervals in turn (far apart, so each is a jump), with a player opened at
// the start beforehand, as the viewer holds one; ffmpeg's figure is its whole
// command (start, probe, seek, decode), as a user waiting for it sees it.
// With --load N, N busy threads run beside each side (their own time left out).
//
// One line per size:
//   size=WxH frames=N export_s=T ffmpeg_transcode_s=T2 ratio=R cpu_s=C ffmpeg_cpu_s=C2 cpu_ratio=R2
//   scrub_ms=A,B,C ffmpeg_seek_ms=A2,B2,C2 scrub_max_ms=M ffmpeg_seek_min_ms=M2 load=N loadavg=L
// Last line: the worst of the sizes: export_ratio=R scrub_ratio=S (scrub: our slowest over ffmpeg's fastest).

#include "Core/Export/VevuVideoExport.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VESource.h"

#include "platform/media/Player.h"

#include "BusyLoad.h"
#include "BenchProcess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

using benchprocess::processCpuSeconds;
using benchprocess::childrenCpuSeconds;
using benchprocess::loadAverage;
using benchprocess::runFFmpeg;

namespace {

constexpr int kFps = 25;
constexpr int kKeyInterval = 250; // frames: 10 s

// The clip of that size and length, made once.
QString clipOf(const QString& ffmpeg, int w, int h, int seconds)
{
    const QString path = QDir(QDir::tempPath())
                             .filePath(QStringLiteral("tavlo-bench-long-clip-%1x%2-%3s.mp4").arg(w).arg(h).arg(seconds));
    if (QFileInfo(path).size() > 0)
        return path;
    const QString partial = path + QStringLiteral(".part.mp4");
    const QString size = QStringLiteral("%1x%2").arg(w).arg(h);
    const bool made = runFFmpeg(
        ffmpeg, {"-f", "lavfi", "-i", QStringLiteral("testsrc2=size=%1:rate=%2:duration=%3").arg(size).arg(kFps).arg(seconds),
                 "-f", "lavfi", "-i", QStringLiteral("sine=frequency=440:sample_rate=48000:duration=%1").arg(seconds),
                 "-c:v", "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p", "-b:v",
                 QString::number(std::max(2000, w * h / 200)) + "k", "-g", QString::number(kKeyInterval),
                 "-keyint_min", QString::number(kKeyInterval), "-sc_threshold", "0", "-c:a", "aac", "-b:a", "128k",
                 "-shortest", partial});
    if (!made || !QFile::rename(partial, path)) {
        QFile::remove(partial);
        return {};
    }
    return path;
}

// A project of the one clip at its own size, saved into `folder`.
bool writeProject(const QString& folder, const QString& clipPath, int w, int h, int seconds)
{
    auto project = VEProject::init();
    project->setProjectPath(folder);
    project->setVideoSize(QSizeF(w, h));
    project->setFps(kFps);
    VEProject::EditLock edit(*project);
    project->addTrack();
    auto clip = VESource::sourceWithFilePath(clipPath);
    if (!clip)
        return false;
    clip->setProject(project);
    clip->setDuration(seconds);
    clip->setBaseFrame(QRectF(0, 0, w, h));
    project->addSource(clip, 0, 0, VEProject::kHandleTypeOverwrite, nullptr);
    clip->setStartTime(0);
    clip->setDuration(seconds);
    return project->save();
}

struct ExportRun {
    bool ok = false;
    int64_t frames = 0;
    double seconds = 0, cpu = 0, peerSeconds = 0, peerCpu = 0;
};

ExportRun exportBoth(const QString& ffmpeg, const QString& folder, const QString& clipPath, int load)
{
    ExportRun run;
    auto opened = VEProject::initWithFilePath(folder);
    if (!opened)
        return run;
    auto project = opened->copyProjectWithIsCopySourcePath(false);
    const QSizeF size = project->videoSize();
    // The export's own default rate (the catalogue's suggestion at full
    // quality) and key-frame interval, as its H.264 writer sets them.
    const int kbps = int(size.width() * size.height() * kFps * 24 / 1000 / 80 * 0.75);
    const int keyint = int(std::nearbyint(kFps * 0.25));
    QTemporaryDir scratch;
    {
        auto exporter = VevuVideoExport::initWithProject(project);
        exporter->setDisableAutoSize(true);
        bool finished = false, done = false;
        QEventLoop loop;
        QElapsedTimer timer;
        timer.start();
        const double cpuStart = processCpuSeconds();
        benchload::BusyLoad busy(load);
        exporter->exportWithPath(scratch.filePath("ours.mp4"), size, float(kFps), "H264", kbps, "AAC", 128, 48000,
                                 "Stereo", [](float, float) {}, [&](bool ok, const QVariantMap& error) {
                                     finished = ok;
                                     if (!ok)
                                         std::fprintf(stderr, "export failed: %s\n",
                                                      qPrintable(error.value("message").toString()));
                                     done = true;
                                     loop.quit();
                                 });
        if (!done)
            loop.exec();
        run.seconds = timer.nsecsElapsed() / 1e9;
        const double busyCpu = busy.stop();
        run.cpu = processCpuSeconds() - cpuStart - busyCpu;
        run.frames = exporter->framesWritten();
        if (!finished)
            return run;
    }
    {
        const double duration = project->duration();
        QElapsedTimer timer;
        timer.start();
        const double childStart = childrenCpuSeconds();
        benchload::BusyLoad busy(load);
        const bool ok = runFFmpeg(ffmpeg, QStringList{"-i", QStringLiteral("file:") + clipPath, "-t", QString::number(duration, 'f', 3),
                                           "-c:v", "libx264", "-preset", "veryfast", "-profile:v", "high"}
                                              + benchprocess::x264RateArguments(kbps)
                                              + QStringList{"-g", QString::number(keyint), "-c:a", "aac", "-b:a", "128k",
                                                            "-ar", "48000", "-ac", "2", scratch.filePath("peer.mp4")});
        run.peerSeconds = timer.nsecsElapsed() / 1e9;
        run.peerCpu = childrenCpuSeconds() - childStart;
        run.ok = ok;
    }
    return run;
}

// A jump of the clip's player to `seconds` from where it stands, to the picture exactly there.
double scrubMs(media::Player& player, double seconds)
{
    QElapsedTimer timer;
    timer.start();
    player.seekToTime(seconds, 0, 0, nullptr);
    double shown = -1;
    const auto picture = player.copyPixelBufferForItemTime(seconds, &shown);
    const double ms = timer.nsecsElapsed() / 1e6;
    if (!picture || std::abs(shown - seconds) > 1.0 / kFps)
        std::fprintf(stderr, "scrub to %.3f s showed %.3f s\n", seconds, shown);
    return ms;
}

double ffmpegSeekMs(const QString& ffmpeg, const QString& clipPath, double seconds)
{
    QElapsedTimer timer;
    timer.start();
    runFFmpeg(ffmpeg, {"-threads", "0", "-ss", QString::number(seconds, 'f', 3), "-i", QStringLiteral("file:") + clipPath,
                       "-an", "-frames:v", "1", "-f", "null", "-"});
    return timer.nsecsElapsed() / 1e6;
}

QString joined(const std::vector<double>& values)
{
    QStringList parts;
    for (const double v : values)
        parts << QString::number(v, 'f', 1);
    return parts.join(QLatin1Char(','));
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    int seconds = 60, load = 0;
    bool exportSide = true, scrubSide = true;
    QList<QSize> sizes{QSize(1920, 1080), QSize(3840, 2160)};
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == "--seconds" && i + 1 < args.size()) {
            seconds = std::max(1, args[++i].toInt());
        } else if (args[i] == "--load" && i + 1 < args.size()) {
            load = std::max(0, args[++i].toInt());
        } else if (args[i] == "--sizes" && i + 1 < args.size()) {
            sizes.clear();
            for (const QString& s : args[++i].split(QLatin1Char(','), Qt::SkipEmptyParts))
                sizes << QSize(s.section('x', 0, 0).toInt(), s.section('x', 1, 1).toInt());
        } else if (args[i] == "--no-export") {
            exportSide = false;
        } else if (args[i] == "--no-scrub") {
            scrubSide = false;
        } else {
            std::fprintf(stderr, "usage: bench_long_clip [--seconds S] [--sizes WxH,WxH] [--load N] [--no-export] "
                                 "[--no-scrub]\n");
            return 2;
        }
    }
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    if (ffmpeg.isEmpty()) {
        std::fprintf(stderr, "bench_long_clip needs ffmpeg on the PATH for its clips and its peer\n");
        return 1;
    }
    double worstExport = 0, worstScrub = 0;
    for (const QSize& size : sizes) {
        if (size.isEmpty())
            continue;
        const QString clip = clipOf(ffmpeg, size.width(), size.height(), seconds);
        if (clip.isEmpty()) {
            std::fprintf(stderr, "could not make the %dx%d clip\n", size.width(), size.height());
            return 1;
        }
        ExportRun run;
        if (exportSide) {
            QTemporaryDir folder;
            if (!writeProject(folder.path(), clip, size.width(), size.height(), seconds)) {
                std::fprintf(stderr, "could not write the project\n");
                return 1;
            }
            run = exportBoth(ffmpeg, folder.path(), clip, load);
            if (!run.ok)
                return 1;
            worstExport = std::max(worstExport, run.seconds / run.peerSeconds);
        }
        std::vector<double> ours, theirs;
        if (scrubSide) {
            const auto player = media::Player::create(clip);
            if (player->status() != media::Player::Status::ReadyToPlay) {
                std::fprintf(stderr, "the player did not open %s\n", qPrintable(clip));
                return 1;
            }
            benchload::BusyLoad busy(load);
            // The middle of the intervals starting at 30, 10 and 50 s (of the clip's own, when shorter).
            const int intervals = std::max(1, seconds * kFps / kKeyInterval);
            for (const int n : {intervals / 2, 1, intervals - 1}) {
                const double key = std::min(n, intervals - 1) * double(kKeyInterval) / kFps;
                const double t = std::min(key + kKeyInterval / 2.0 / kFps, seconds - 1.0) + 0.5 / kFps;
                ours.push_back(scrubMs(*player, t));
                theirs.push_back(ffmpegSeekMs(ffmpeg, clip, t));
            }
            const double slowest = *std::max_element(ours.begin(), ours.end());
            const double fastest = *std::min_element(theirs.begin(), theirs.end());
            worstScrub = std::max(worstScrub, slowest / fastest);
        }
        std::printf("size=%dx%d frames=%lld export_s=%.3f ffmpeg_transcode_s=%.3f ratio=%.3f cpu_s=%.3f "
                    "ffmpeg_cpu_s=%.3f cpu_ratio=%.3f scrub_ms=%s ffmpeg_seek_ms=%s scrub_max_ms=%.1f "
                    "ffmpeg_seek_min_ms=%.1f load=%d loadavg=%s\n",
                    size.width(), size.height(), static_cast<long long>(run.frames), run.seconds, run.peerSeconds,
                    run.peerSeconds > 0 ? run.seconds / run.peerSeconds : 0.0, run.cpu, run.peerCpu,
                    run.peerCpu > 0 ? run.cpu / run.peerCpu : 0.0, qPrintable(joined(ours)), qPrintable(joined(theirs)),
                    ours.empty() ? 0.0 : *std::max_element(ours.begin(), ours.end()),
                    theirs.empty() ? 0.0 : *std::min_element(theirs.begin(), theirs.end()), load,
                    qPrintable(loadAverage()));
        std::fflush(stdout);
    }
    std::printf("export_ratio=%.3f scrub_ratio=%.3f\n", worstExport, worstScrub);
    return 0;
}
