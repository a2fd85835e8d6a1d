// Decodes every video frame of a file through VEMediaDecoder into the 4:2:0
// planes the render consumes (take and give back each frame), against
// ffmpeg's own decode of the same file to nothing, measured in the same run.
//
//   bench_decode FILE
//
// Before the last line: ffmpeg_frames=N ffmpeg_seconds=T ffmpeg_fps=F ffmpeg_cpu_seconds=C (when
// ffmpeg is on the PATH).
// Last line: frames=N seconds=T fps=F cpu_seconds=C cpu_ratio=R loadavg=L
// (processor time of every thread of each side over its run; R is ours over ffmpeg's.)

#include "Core/Render/VEMediaDecoder.h"

#include "BenchProcess.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>

#include <cstdio>

using benchprocess::processCpuSeconds;
using benchprocess::childrenCpuSeconds;
using benchprocess::loadAverage;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_decode FILE\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);

    int64_t peerFrames = 0;
    double peerSeconds = 0, peerCpu = 0;
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    if (!ffmpeg.isEmpty()) {
        QProcess process;
        QElapsedTimer timer;
        timer.start();
        const double childStart = childrenCpuSeconds();
        process.start(ffmpeg, {QStringLiteral("-nostdin"), QStringLiteral("-hide_banner"), QStringLiteral("-threads"),
                               QStringLiteral("0"), QStringLiteral("-i"), path, QStringLiteral("-an"),
                               QStringLiteral("-f"), QStringLiteral("null"), QStringLiteral("-")});
        process.waitForFinished(-1);
        peerSeconds = timer.nsecsElapsed() / 1e9;
        peerCpu = childrenCpuSeconds() - childStart;
        // "frame=  N" in ffmpeg's last progress line.
        const QString log = QString::fromLocal8Bit(process.readAllStandardError());
        const int at = log.lastIndexOf(QStringLiteral("frame="));
        if (at >= 0)
            peerFrames = log.mid(at + 6).trimmed().section(QLatin1Char(' '), 0, 0).toLongLong();
    }

    QElapsedTimer timer;
    timer.start();
    const double cpuStart = processCpuSeconds();
    VEMediaDecoder decoder;
    int64_t frames = 0;
    if (decoder.media_decoder_open(path, 2, 44100) && !decoder.videoUnavailable
        && decoder.media_decoder_video_frame_at(0)) {
        do {
            VEFrameData record = decoder.media_decoder_take_video_frame();
            if (record.planeY || record.pixelBuffer)
                ++frames;
            decoder.media_decoder_release_frame(record);
        } while (decoder.media_decoder_next_video_frame());
    }
    decoder.media_decoder_close();
    const double seconds = timer.nsecsElapsed() / 1e9;
    const double cpu = processCpuSeconds() - cpuStart;

    if (!ffmpeg.isEmpty())
        std::printf("ffmpeg_frames=%lld ffmpeg_seconds=%.3f ffmpeg_fps=%.1f ffmpeg_cpu_seconds=%.3f\n",
                    static_cast<long long>(peerFrames), peerSeconds, peerSeconds > 0 ? peerFrames / peerSeconds : 0.0,
                    peerCpu);
    std::printf("frames=%lld seconds=%.3f fps=%.1f cpu_seconds=%.3f cpu_ratio=%.3f loadavg=%s\n",
                static_cast<long long>(frames), seconds, seconds > 0 ? frames / seconds : 0.0, cpu,
                peerCpu > 0 ? cpu / peerCpu : 0.0, qPrintable(loadAverage()));
    return frames > 0 ? 0 : 1;
}
