#pragma once
// What the benches measure a side's run by: the processor time of this
// process and of its waited-for children, the machine's load, and ffmpeg run
// quietly as a peer.

#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <sys/prctl.h>
#include <sys/resource.h>
#include <time.h>

namespace benchprocess {

// The processor time of the whole process so far, every thread, in seconds.
inline double processCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + t.tv_nsec / 1e9;
}

// The processor time of the waited-for children so far, in seconds.
inline double childrenCpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// The process's peak resident memory so far, in MB.
inline double peakRssMb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024.0;
}

// The load average of the last minute, as the machine reports it.
inline QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    return QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 0);
}

// ffmpeg's video rate arguments for libx264 as the export sets its rate
// (AssetWriter's keepToAverageRate): `kbps` on average, held within a buffer
// of one second's worth of it that is half full at the start. A peer left to
// its average alone codes with less work than the export does.
inline QStringList x264RateArguments(int kbps)
{
    const QString rate = QString::number(kbps) + QLatin1Char('k');
    return {QStringLiteral("-b:v"),     rate, QStringLiteral("-maxrate"), rate, QStringLiteral("-bufsize"), rate,
            QStringLiteral("-rc_init_occupancy"), QString::number(int64_t(kbps) * 500)};
}

// Has `process` start with the system's own memory settings: the asset
// writer turns transparent huge pages off for its process, and a child would
// inherit that, where ffmpeg run by a user has them.
inline void startAsTheSystemWould(QProcess& process)
{
    process.setChildProcessModifier([] { prctl(PR_SET_THP_DISABLE, 0, 0, 0, 0); });
}

// Runs ffmpeg with `arguments` (no questions, errors only, outputs
// overwritten) and waits for it; true when it ended well.
inline bool runFFmpeg(const QString& ffmpeg, const QStringList& arguments)
{
    QProcess process;
    startAsTheSystemWould(process);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(ffmpeg, QStringList{QStringLiteral("-nostdin"), QStringLiteral("-hide_banner"),
                                      QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-y")}
                              + arguments);
    return process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace benchprocess
