// The timeline's waveform of a long many-channel file: the time and the
// peak memory of building its cache, beside ffmpeg's own waveform picture
// (showwavespic) of the same file in the same run.
//
//   bench_waveform [seconds=3600] [channels=6]
//
// The file (AAC in .m4a, a 1 kHz tone at -6 dBFS in every channel, 48 kHz)
// is made by ffmpeg once and kept in the temporary folder. The peak memory
// is the process's resident high-water mark over the build; ffmpeg's is its
// own, read from its exit.
// Last line: seconds=S channels=C values=N build_s=T build_peak_mb=M
//            ffmpeg_s=T ffmpeg_peak_mb=M load=L

#include "timeline/WaveformCache.h"

#include "BenchProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>

using benchprocess::loadAverage;
using benchprocess::runFFmpeg;

namespace {

double peakResidentMb(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

} // namespace

int main(int argc, char** argv)
{
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 3600;
    const int channels = argc > 2 ? std::atoi(argv[2]) : 6;
    // The cache and the probe's answers go to a scratch place, never the user's.
    QTemporaryDir scratch;
    qputenv("XDG_CACHE_HOME", QDir(scratch.path()).filePath(QStringLiteral("cache")).toUtf8());
    qputenv("XDG_DATA_HOME", QDir(scratch.path()).filePath(QStringLiteral("data")).toUtf8());
    QCoreApplication app(argc, argv);

    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    if (ffmpeg.isEmpty()) {
        std::fprintf(stderr, "bench_waveform: ffmpeg is needed to make the file\n");
        return 1;
    }
    const QString path = QDir::temp().filePath(QStringLiteral("tavlo-waveform-%1s-%2ch.m4a").arg(seconds).arg(channels));
    if (!QFileInfo::exists(path)) {
        QStringList tone;
        for (int c = 0; c < channels; ++c)
            tone << QStringLiteral("0.5012*sin(2*PI*1000*t)");
        const QString source = QStringLiteral("aevalsrc=%1:s=48000:d=%2").arg(tone.join(QLatin1Char('|'))).arg(seconds);
        const QString part = path + QStringLiteral(".part.m4a");
        if (!runFFmpeg(ffmpeg, {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), source,
                                QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-b:a"),
                                QStringLiteral("%1k").arg(64 * channels), part})
            || !QFile::rename(part, path)) {
            std::fprintf(stderr, "bench_waveform: could not make %s\n", qPrintable(path));
            return 1;
        }
    }

    const double before = peakResidentMb(RUSAGE_SELF);
    QElapsedTimer clock;
    clock.start();
    const auto peaks = timeline::WaveformCache::readPeaks(path);
    const double buildSeconds = clock.nsecsElapsed() / 1e9;
    const double buildPeak = peakResidentMb(RUSAGE_SELF);
    if (!peaks) {
        std::fprintf(stderr, "bench_waveform: no peaks for %s\n", qPrintable(path));
        return 1;
    }

    const QString picture = QDir(scratch.path()).filePath(QStringLiteral("waves.png"));
    clock.restart();
    const bool peerOk = runFFmpeg(ffmpeg, {QStringLiteral("-i"), path, QStringLiteral("-filter_complex"),
                                           QStringLiteral("showwavespic=s=1920x240"), QStringLiteral("-frames:v"),
                                           QStringLiteral("1"), picture});
    const double peerSeconds = clock.nsecsElapsed() / 1e9;
    const double peerPeak = peakResidentMb(RUSAGE_CHILDREN);

    std::printf("before_build_mb=%.1f\n", before);
    std::printf("seconds=%d channels=%d values=%zu build_s=%.2f build_peak_mb=%.1f ffmpeg_s=%.2f ffmpeg_peak_mb=%.1f "
                "ffmpeg_ok=%d load=%s\n",
                seconds, channels, peaks->values.size(), buildSeconds, buildPeak, peerSeconds, peerPeak, peerOk ? 1 : 0,
                qPrintable(loadAverage()));
    return 0;
}
