// Exports a project folder through the export driver to an H.264 + AAC file
// at the project's size and frame rate, and times it. The folder is opened in
// place and never written: the export renders a copy whose writes are off.
// Beside it, in the same run, ffmpeg's own command line (the installed
// program, else the tree's in-process ffmpeg) encodes a composition of the
// same size, rate, length and settings (two layers: the adjusted picture, a
// second at half size in the top right corner at partial opacity, a title
// box), so the two times can be compared. Its layers are the project's own
// media on its first two tracks: video clips decoded from their in-points
// with the decoder threads the engine's readers use, pictures shown still
// for the whole length; a track with neither takes a test source. Every peer
// holds its video to the rate as the export's writer does (within a buffer of
// one second's worth of it), not to the average alone.
//
//   bench_export_project FOLDER OUTPUT [--video-bitrate RATE] [--x264-preset NAME] [--peer transcode|x264|none] [--load N]
//                        [--peer-keyint ours|N]
//
// RATE is read as ffmpeg reads "-b:v": bits per second with an optional SI
// suffix ("8M", "8000k" and "8000000" are the same rate); anything else, or
// a rate under 1 kb/s, is refused.
//
// The peer encodes at ffmpeg's own key-frame interval unless --peer-keyint
// says otherwise: "ours" is the export's own (a key frame every quarter of a
// second of frames), a number is that many frames.
//
// With --load N, N busy threads run beside each side while it runs (their
// own time left out of its figures): a machine whose cores are partly taken.
// With --peer transcode the peer is ffmpeg's plain transcode of the first
// video clip's file instead (the same codecs, rates and length): the figure
// for a one-clip project. With --peer x264 the peer is x264 alone on our own
// export's pictures (decoded from OUTPUT, at our key-frame interval unless
// --peer-keyint says otherwise, no sound): the encoder's own floor on this
// machine. With --peer none only our side runs (for repeated runs of the
// start; the peer's figures read 0).
//
// The line before it: where the frame loop's time went, per frame in
// milliseconds (request: how long the call asking for a frame holds the
// loop; render: asking until the frame's handler runs; read-back: the
// handler's copy of the planes; hand-off: giving them to the writer; loop:
// the whole loop's time after the first frame).
//
// Last line: frames=N seconds=T fps=F ffmpeg_seconds=T2 ratio=R peer=program|in-process|none
//            cpu_seconds=C ffmpeg_cpu_seconds=C2 cpu_ratio=R2 first_frame_seconds=S
//            ffmpeg_first_frame_seconds=S2 load=N peer_keyint=K video_kbps=V ffmpeg_video_kbps=V2
//            peak_rss_mb=M ffmpeg_peak_rss_mb=M2
// (K: the peer's key-frame interval, 0 for ffmpeg's own. V: the real rate of
// each file's pictures, their packets' bytes over the stream's length. M:
// the process's peak resident memory after our export, the program peer's
// own peak, read while it runs; the in-process peer's reads 0, its memory
// being ours.)
// (CPU time of every thread over each side's run; the program peer's is its
// children's time. S runs from the export's start to its first frame; S2
// from the program's launch to its first encoded frame, by its own progress
// reports, so it includes the program's own loading; -1 for the in-process peer.)

#include "Core/Export/VevuVideoExport.h"
#include "Core/FFmpegCodec/Command/ffmpeg_run.h"
#include "Core/Project/VEProject.h"

#include "BenchProcess.h"

#include <sys/prctl.h>
#include "BusyLoad.h"
#include "PeerClips.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <memory>
#include <cstdio>
#include <vector>

extern "C" {
#include <libavdevice/avdevice.h>
#include <libavformat/avformat.h>
#include <libavutil/eval.h>
}

using benchprocess::childrenCpuSeconds;
using benchprocess::peakRssMb;
using benchprocess::processCpuSeconds;

namespace {

// A running process's peak resident memory so far (its VmHWM), in MB; 0 when
// it cannot be read. A child's own rusage peak would start from ours: it is
// counted from the fork, and kept across the exec.
double processPeakMb(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// The real rate of a file's pictures in kb/s: their packets' bytes over the
// time from the first picture to the end of the last; 0 when it cannot be read.
double videoKilobits(const QString& path)
{
    AVFormatContext* format = nullptr;
    const QByteArray url = "file:" + QFile::encodeName(path);
    if (avformat_open_input(&format, url.constData(), nullptr, nullptr) < 0)
        return 0;
    double kbps = 0;
    const int video = avformat_find_stream_info(format, nullptr) >= 0
                          ? av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0)
                          : -1;
    if (video >= 0) {
        const AVStream* stream = format->streams[video];
        AVPacket* packet = av_packet_alloc();
        int64_t bytes = 0, first = INT64_MAX, end = INT64_MIN;
        while (av_read_frame(format, packet) >= 0) {
            if (packet->stream_index == video && packet->pts != AV_NOPTS_VALUE) {
                bytes += packet->size;
                first = std::min(first, packet->pts);
                end = std::max(end, packet->pts + std::max<int64_t>(packet->duration, 1));
            }
            av_packet_unref(packet);
        }
        av_packet_free(&packet);
        const double seconds = end > first ? double(end - first) * av_q2d(stream->time_base) : 0;
        if (seconds > 0)
            kbps = double(bytes) * 8 / seconds / 1000;
    }
    avformat_close_input(&format);
    return kbps;
}

// A rate as ffmpeg's "-b:v" takes it, in kb/s; 0 when the text is not one.
int kilobitsOfRate(const QString& text)
{
    const QByteArray bytes = text.trimmed().toLatin1();
    if (bytes.isEmpty())
        return 0;
    char* tail = nullptr;
    const double bits = av_strtod(bytes.constData(), &tail);
    if (tail != bytes.constData() + bytes.size() || !std::isfinite(bits) || bits < 1000 || bits > 1e12)
        return 0;
    return int(std::lround(bits / 1000));
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: bench_export_project FOLDER OUTPUT [--video-bitrate RATE] [--x264-preset NAME] "
                             "[--peer transcode|x264|none] [--load N] [--peer-keyint ours|N]\n");
        return 2;
    }
    const QString folder = args[1];
    const QString output = args[2];
    int kbps = 0;
    QString preset;
    bool transcodePeer = false;
    bool noPeer = false;
    bool encoderPeer = false;
    int load = 0;
    QString peerKeyint;
    for (int i = 3; i < args.size(); i += 2) {
        if (i + 1 == args.size()) {
            std::fprintf(stderr, "%s needs a value\n", qPrintable(args[i]));
            return 2;
        }
        if (args[i] == "--video-bitrate") {
            kbps = kilobitsOfRate(args[i + 1]);
            if (kbps <= 0) {
                std::fprintf(stderr, "cannot read the rate \"%s\" (say 8M, 8000k or 8000000)\n",
                             qPrintable(args[i + 1]));
                return 2;
            }
        } else if (args[i] == "--x264-preset") {
            preset = args[i + 1];
        } else if (args[i] == "--peer" && args[i + 1] == "transcode") {
            transcodePeer = true;
        } else if (args[i] == "--peer" && args[i + 1] == "x264") {
            encoderPeer = true;
        } else if (args[i] == "--peer" && args[i + 1] == "none") {
            noPeer = true;
        } else if (args[i] == "--peer-keyint") {
            peerKeyint = args[i + 1];
            if (peerKeyint != "ours" && peerKeyint.toInt() <= 0) {
                std::fprintf(stderr, "--peer-keyint takes \"ours\" or a number of frames\n");
                return 2;
            }
        } else if (args[i] == "--load") {
            load = std::max(0, args[i + 1].toInt());
        } else {
            std::fprintf(stderr, "unknown option %s\n", qPrintable(args[i]));
            return 2;
        }
    }

    auto opened = VEProject::initWithFilePath(folder);
    if (!opened) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(folder));
        return 1;
    }
    auto project = opened->copyProjectWithIsCopySourcePath(false);
    const QSizeF size = project->videoSize();
    const double fps = project->fps() > 0 ? project->fps() : 25;
    if (kbps <= 0) // the export's own default: the catalogue's suggestion at full quality
        kbps = int(size.width() * size.height() * fps * 24 / 1000 / 80 * 0.75);

    // The export's own interval, as its H.264 writer sets it.
    const int ownKeyint = int(std::nearbyint(fps * 0.25));
    const int keyint = peerKeyint.isEmpty() ? (encoderPeer ? ownKeyint : 0)
                       : peerKeyint == "ours" ? ownKeyint
                                              : peerKeyint.toInt();

    auto exporter = VevuVideoExport::initWithProject(project);
    exporter->setDisableAutoSize(true);
    if (!preset.isEmpty())
        exporter->setEncoderPreset(preset);
    bool done = false;
    bool finished = false;
    QString message;
    // The main thread sleeps in its event loop until the export ends: a
    // polling loop would take a core from the export it times.
    QEventLoop loop;
    QElapsedTimer timer;
    timer.start();
    const double cpuStart = processCpuSeconds();
    auto ownLoad = std::make_unique<benchload::BusyLoad>(load);
    // The first report comes with the first frame: the launch's share of the time.
    double firstFrame = -1;
    auto progress = [&](float, float) {
        if (firstFrame < 0)
            firstFrame = timer.elapsed() / 1000.0;
    };
    exporter->exportWithPath(output, size, float(fps), "H264", kbps, "AAC", 128, 48000, "Stereo", progress,
                             [&](bool ok, const QVariantMap& error) {
                                 finished = ok;
                                 message = error.value("message").toString();
                                 done = true;
                                 loop.quit();
                             });
    if (!done)
        loop.exec();
    const double seconds = timer.elapsed() / 1000.0;
    const double ownLoadCpu = ownLoad->stop();
    const double cpuSeconds = processCpuSeconds() - cpuStart - ownLoadCpu;
    const double peakMb = peakRssMb();
    if (!finished) {
        std::fprintf(stderr, "export failed: %s\n", qPrintable(message));
        return 1;
    }
    const int64_t frames = exporter->framesWritten();
    const VevuVideoExport::FrameLoopTimes stages = exporter->frameLoopTimes();

    // The peer: ffmpeg's own command line, the same size, rate, length and
    // settings; the installed program when there is one, else the same
    // command through the tree's in-process ffmpeg (the same libraries).
    double ffmpegSeconds = 0, ffmpegCpu = 0, ffmpegFirstFrame = -1, ffmpegKbps = 0, ffmpegPeakMb = 0;
    const char* peerKind = "none";
    {
        QTemporaryDir scratch;
        const QString w = QString::number(int(size.width()));
        const QString h = QString::number(int(size.height()));
        const QString duration = QString::number(project->duration(), 'f', 3);
        const QString rate = QString::number(fps, 'f', 3);
        // A layer's input: the project's clip on that track, else a test
        // source of the project's length (the in-process run stops when its
        // inputs end).
        const peerclips::Clips clips = peerclips::withPicturesOfProject(project);
        const QString threads = QString::number(peerclips::decodeThreads());
        auto layer = [&](const peerclips::Clip& clip, const QString& testSource) -> QStringList {
            if (clip.isEmpty())
                return {"-f", "lavfi", "-i", QStringLiteral("%1=size=%2x%3:rate=%4:duration=%5")
                                                 .arg(testSource, w, h, rate, duration)};
            // A picture is decoded once; the graph repeats it (see stillLoop).
            if (clip.still)
                return {"-i", QStringLiteral("file:") + clip.path};
            QStringList input{"-threads", threads};
            if (clip.fileTimeAt(0) > 0)
                input << "-ss" << QString::number(clip.fileTimeAt(0), 'f', 6);
            // "file:" keeps a colon in the name from reading as a protocol.
            return input << "-i" << QStringLiteral("file:") + clip.path;
        };
        // A still layer repeats its one picture at the project's rate, as the
        // project shows it, instead of decoding the file again for each frame.
        auto stillLoop = [&](const peerclips::Clip& clip) {
            return clip.still ? QStringLiteral("loop=loop=-1:size=1:start=0,setpts=N/(%1*TB),").arg(rate) : QString();
        };
        QStringList command{"-nostdin", "-v", "error", "-y"};
        command << layer(clips.first, QStringLiteral("testsrc2")) << layer(clips.second, QStringLiteral("smptehdbars"));
        command << QStringList{
            "-f", "lavfi", "-i", QStringLiteral("sine=frequency=440:sample_rate=48000:duration=%1").arg(duration),
            "-filter_complex",
            // The picture at the project's size (a test source has it already).
            // The project's composition: the adjusted picture, the second at half
            // size in the top right corner at 60 %, a title box for the first 5 s.
            // Composed in 4:2:0 throughout (the corner with an alpha plane), the
            // cheapest way the graph can do it.
            QStringLiteral("[0:v]%6scale=%1:%2,eq=saturation=1.33:brightness=0.1[base];[1:v]%7scale=%3:%4,"
                           "format=yuva420p,colorchannelmixer=aa=0.6[corner];[base][corner]overlay=x=%3:y=0,"
                           "drawbox=x=100:y=%5:w=900:h=160:color=white@0.8:t=fill:enable='lt(t,5)',format=yuv420p[v]")
                .arg(w, h, QString::number(int(size.width()) / 2), QString::number(int(size.height()) / 2),
                     QString::number(int(size.height()) - 300), stillLoop(clips.first), stillLoop(clips.second)),
            "-map", "[v]", "-map", "2:a", "-t", duration,
            "-c:v", "libx264", "-preset", preset.isEmpty() ? QStringLiteral("veryfast") : preset}
            + benchprocess::x264RateArguments(kbps)
            + QStringList{"-c:a", "aac", "-b:a", "128k", scratch.filePath("peer.mp4")};
        if (transcodePeer && !clips.first.isEmpty() && !clips.first.still)
            command = QStringList{"-nostdin", "-v", "error", "-y"} << layer(clips.first, QString())
                      << QStringList{"-t", duration, "-c:v", "libx264", "-preset",
                                     preset.isEmpty() ? QStringLiteral("veryfast") : preset}
                      << benchprocess::x264RateArguments(kbps)
                      << QStringList{"-c:a", "aac", "-b:a", "128k", scratch.filePath("peer.mp4")};
        if (encoderPeer)
            command = QStringList{"-nostdin", "-v", "error", "-y", "-threads", threads, "-i", QStringLiteral("file:") + output,
                                  "-map", "0:v", "-c:v", "libx264", "-preset",
                                  preset.isEmpty() ? QStringLiteral("veryfast") : preset}
                      << benchprocess::x264RateArguments(kbps) << scratch.filePath("peer.mp4");
        if (keyint > 0) { // before the output file, the last argument
            command.insert(command.size() - 1, QStringLiteral("-g"));
            command.insert(command.size() - 1, QString::number(keyint));
        }
        const QString ffmpeg = noPeer ? QString() : QStandardPaths::findExecutable("ffmpeg");
        QElapsedTimer peer;
        peer.start();
        const double ownStart = processCpuSeconds(), childStart = childrenCpuSeconds();
        auto peerLoad = std::make_unique<benchload::BusyLoad>(load);
        if (!ffmpeg.isEmpty()) {
            QProcess process;
            benchprocess::startAsTheSystemWould(process);
            process.setProgram(ffmpeg);
            // Its progress every 10 ms on standard output: the first report
            // with a frame gives its time to the first encoded frame.
            process.setArguments(QStringList{"-stats_period", "0.01", "-progress", "pipe:1"} << command);
            process.setReadChannel(QProcess::StandardOutput);
            process.start();
            do {
                ffmpegPeakMb = std::max(ffmpegPeakMb, processPeakMb(process.processId()));
                while (process.canReadLine()) {
                    const QByteArray line = process.readLine().trimmed();
                    if (ffmpegFirstFrame < 0 && line.startsWith("frame=") && line.mid(6).toLongLong() > 0)
                        ffmpegFirstFrame = peer.elapsed() / 1000.0;
                }
            } while (process.waitForReadyRead(-1));
            process.waitForFinished(-1);
            if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0) {
                ffmpegSeconds = peer.elapsed() / 1000.0;
                ffmpegCpu = childrenCpuSeconds() - childStart;
                peerKind = "program";
            }
        } else if (!noPeer) {
            avdevice_register_all(); // the lavfi input is a device
            prctl(PR_SET_THP_DISABLE, 0, 0, 0, 0); // as startAsTheSystemWould, for this process's own peer
            std::vector<QByteArray> bytes{QByteArrayLiteral("ffmpeg")};
            for (const QString& a : command)
                bytes.push_back(a.toUtf8());
            std::vector<char*> argv;
            for (QByteArray& b : bytes)
                argv.push_back(b.data());
            argv.push_back(nullptr);
            if (ffmpeg_command_main(int(bytes.size()), argv.data(), "bench_export_project") == 0) {
                ffmpegSeconds = peer.elapsed() / 1000.0;
                const double peerLoadCpu = peerLoad->stop();
                ffmpegCpu = processCpuSeconds() - ownStart - peerLoadCpu;
                peerKind = "in-process";
            }
        }
        if (ffmpegSeconds > 0)
            ffmpegKbps = videoKilobits(scratch.filePath("peer.mp4"));
    }
    const double perFrame = frames > 0 ? 1000.0 / double(frames) : 0.0;
    std::printf("frame_request_ms=%.3f frame_render_ms=%.3f frame_readback_ms=%.3f frame_handoff_ms=%.3f "
                "frame_loop_ms=%.3f\n",
                stages.request * perFrame, stages.render * perFrame, stages.readBack * perFrame, stages.handOff * perFrame,
                (seconds - firstFrame) * perFrame);
    std::printf("frames=%lld seconds=%.3f fps=%.2f ffmpeg_seconds=%.3f ratio=%.3f peer=%s cpu_seconds=%.3f "
                "ffmpeg_cpu_seconds=%.3f cpu_ratio=%.3f first_frame_seconds=%.3f ffmpeg_first_frame_seconds=%.3f "
                "load=%d peer_keyint=%d video_kbps=%.0f ffmpeg_video_kbps=%.0f peak_rss_mb=%.0f "
                "ffmpeg_peak_rss_mb=%.0f\n",
                static_cast<long long>(frames), seconds, seconds > 0 ? frames / seconds : 0.0, ffmpegSeconds,
                ffmpegSeconds > 0 ? seconds / ffmpegSeconds : 0.0, peerKind, cpuSeconds, ffmpegCpu,
                ffmpegCpu > 0 ? cpuSeconds / ffmpegCpu : 0.0, firstFrame, ffmpegFirstFrame, load, keyint,
                videoKilobits(output), ffmpegKbps, peakMb, ffmpegPeakMb);
    return 0;
}
