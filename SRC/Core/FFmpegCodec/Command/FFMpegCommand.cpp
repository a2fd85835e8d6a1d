/*
 * Builds ffmpeg command lines as text, runs them inside the process through ffmpeg_command_main
 * and reports progress and the end on the main queue. An operation first refuses bad input,
 * calling the completion at once, then registers the command with its handlers and reaches runCmd,
 * either on the caller's thread or on a serial queue. Cutting a range out of a video chains
 * several runs of one command, each started from the completion of the one before, because a
 * command holds a single set of handlers. A mutex guards the tag and the handlers.
 */
#include "FFMpegCommand.h"
#include "platform/foundation/FileNames.h"

#include "FFMpegCommandManager.h"
#include "ffmpeg_run.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "platform/media/AssetWriter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

extern "C" {
#include <libavformat/avformat.h>
}

namespace {

// Stands between the arguments of a command text in place of a space, so paths with spaces need no
// quoting. runCmd splits at it again, which is why refuseArguments turns away arguments that
// contain it.
const QString kSep = QStringLiteral("!#$");

FFMpegError makeError(const QString& message, const QString& domain = QStringLiteral("VadadIRE"))
{
    return FFMpegError{domain, 0, message};
}

// Calls the completion directly, on the caller's thread. It is used before registerRun, so a
// refused call leaves the command's stored handlers and progress as they were.
void fail(const FFMpegCommand::CompletionBlock& completion, const QString& message,
          const QString& domain = QStringLiteral("VadadIRE"))
{
    if (completion)
        completion(makeError(message, domain));
}

QString secondsText(double s)
{
    return QString::asprintf("%f", s);
}

QString rangePart(const FFMpegTimeRange& range)
{
    // A length of zero means the whole file, and then the start is left out too. Start 2 and
    // length 3 give -ss 2.000000 -t 3.000000; the trailing separator lets the caller append the
    // next option directly.
    if (range.duration.seconds() > 0)
        return "-ss" + kSep + secondsText(range.start.seconds()) + kSep + "-t" + kSep +
               secondsText(range.duration.seconds()) + kSep;
    return {};
}

// The channels of the file's first sound stream; 0 when it cannot be read.
int soundChannelsOf(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return 0;
    AVFormatContext* ctx = nullptr;
    AVDictionary* opts = nullptr;
    // Only local files may be opened, so a playlist or a similar input cannot make the library
    // reach for the network.
    av_dict_set(&opts, "protocol_whitelist", "file", 0);
    const int opened = avformat_open_input(&ctx, foundation::fileSystemName(path).constData(), nullptr, &opts);
    // The library leaves the options it did not use in the dictionary, so it is freed whether or
    // not the opening worked.
    av_dict_free(&opts);
    if (opened < 0)
        return 0;
    int channels = 0;
    if (avformat_find_stream_info(ctx, nullptr) >= 0) {
        const int index = av_find_best_stream(ctx, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
        if (index >= 0)
            channels = ctx->streams[index]->codecpar->ch_layout.nb_channels;
    }
    avformat_close_input(&ctx);
    return channels;
}

// The sound's options. A mono source made stereo is two copies of its one
// channel, as everywhere else in the program, not the -3 dB pair that
// ffmpeg's own up-mix gives.
QString audioPart(const QString& codecName, int sampleRate, int bitRate, const QString& channel, const QString& in)
{
    // Without a codec the sound is copied as it is, and the sample rate, bit rate and channel are
    // ignored.
    if (codecName.isEmpty())
        return "-acodec" + kSep + "copy" + kSep;
    // Anything but exactly "Mono" gives two channels, an empty text included.
    const int channels = channel == QLatin1String("Mono") ? 1 : 2;
    QString part = "-acodec" + kSep + codecName + kSep + "-ar" + kSep + QString::number(sampleRate) + kSep + "-ab" +
                   kSep + QString::number(bitRate) + "k" + kSep + "-ac" + kSep + QString::number(channels) + kSep;
    // The input is opened for its channel count only when stereo is asked for. A count of 0, from
    // a file that cannot be read, adds no filter and leaves it to the run to fail.
    if (channels == 2 && soundChannelsOf(in) == 1)
        part += "-af" + kSep + "pan=stereo|c0=c0|c1=c0" + kSep;
    return part;
}

// A private folder for the pieces of a chained conversion, inside the
// process's own temporary folder so that what a killed run leaves is removed
// by the next one.
QString makePrivateFolder()
{
    const QString parent = media::privateTemporaryFolder(QStringLiteral("ffmpeg-run"));
    if (parent.isEmpty())
        return {};
    // mkdtemp replaces the six X in place and creates the folder for this user alone, so
    // afterwards the array holds the real name.
    QByteArray templ = foundation::fileSystemName(parent + "/XXXXXX");
    if (!mkdtemp(templ.data()))
        return {};
    return QFile::decodeName(templ);
}

// One serial queue per label for the life of the process.
std::shared_ptr<foundation::DispatchQueue> queueFor(const char* label)
{
    // Runs under one label follow each other in the order they were queued; runs under different
    // labels do not wait for each other here.
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<foundation::DispatchQueue>> queues;
    std::lock_guard<std::mutex> lock(mutex);
    auto& q = queues[label];
    if (!q)
        q = foundation::DispatchQueue::serial(QString::fromLatin1(label));
    return q;
}

void postMain(std::function<void()> block)
{
    foundation::DispatchQueue::main()->async(std::move(block));
}

bool fileExists(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

} // namespace

FFMpegTimeRange FFMpegTimeRange::seconds(double start, double length)
{
    FFMpegTimeRange r;
    r.start = foundation::MediaTime::withSeconds(start);
    r.duration = foundation::MediaTime::withSeconds(length);
    return r;
}

// A command has to live in a shared_ptr: queued runs and posted blocks hold it through
// shared_from_this().
std::shared_ptr<FFMpegCommand> FFMpegCommand::create()
{
    return std::shared_ptr<FFMpegCommand>(new FFMpegCommand());
}

QString FFMpegCommand::processTag() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return processTag_;
}

void FFMpegCommand::setProcessTag(const QString& tag)
{
    std::lock_guard<std::mutex> lock(mutex_);
    processTag_ = tag;
}

// Hands out a copy, so the handler is called without the lock held and may itself set handlers
// without a deadlock.
FFMpegCommand::ProcessBlock FFMpegCommand::processHandler() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return processHandler_;
}

void FFMpegCommand::setProcessHandler(ProcessBlock handler)
{
    std::lock_guard<std::mutex> lock(mutex_);
    processHandler_ = std::move(handler);
}

FFMpegCommand::CompletionBlock FFMpegCommand::completionHandler() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return completionHandler_;
}

void FFMpegCommand::setCompletionHandler(CompletionBlock handler)
{
    std::lock_guard<std::mutex> lock(mutex_);
    completionHandler_ = std::move(handler);
}

void FFMpegCommand::setProcess(float fraction)
{
    // Written as a negation so that NaN, for which every comparison is false, becomes 0 as well.
    if (!(fraction >= 0))
        fraction = 0;
    if (fraction > 1)
        fraction = 1;
    process_.store(fraction);
    isProcess_.store(true);
    if (!processHandler())
        return;
    auto self = shared_from_this();
    // The handler is looked up again on the main queue, because the run may have ended and dropped
    // it since the block was posted.
    postMain([self, fraction] {
        if (auto h = self->processHandler())
            h(fraction);
    });
}

void FFMpegCommand::registerRun(ProcessBlock p, CompletionBlock c)
{
    // The start of each run, after its checks have passed: progress goes back to zero and the
    // handlers of an earlier run are replaced. stopRequested_ is left alone on purpose of order: a
    // stop asked for before the command had a tag must still reach runCmd.
    FFMpegCommandManager::defaultManager().registerCommand(shared_from_this());
    isProcess_.store(false);
    process_.store(0);
    duration_.store(0);
    setProcessHandler(std::move(p));
    setCompletionHandler(std::move(c));
}

// True means the completion has already been called with the error, so the caller must return
// without calling it again.
bool FFMpegCommand::refuseArguments(const QStringList& args, const CompletionBlock& completion)
{
    for (const QString& a : args) {
        if (a.contains(kSep)) {
            fail(completion, QStringLiteral("argument contains \"!#$\": %1").arg(a));
            return true;
        }
    }
    return false;
}

QString FFMpegCommand::timeText(double seconds)
{
    if (!(seconds > 0))
        seconds = 0;
    // Rounded to whole milliseconds before it is split, so a carry reaches the higher fields:
    // 59.9996 s becomes 60000 ms and reads 00:01:00.000, not 00:00:60.000. Likewise 3661.5 s reads
    // 01:01:01.500.
    const int64_t ms = int64_t(std::llround(seconds * 1000.0));
    const int64_t h = ms / 3600000, m = (ms / 60000) % 60, s = (ms / 1000) % 60, f = ms % 1000;
    return QString::asprintf("%02lld:%02lld:%02lld.%03lld", (long long)h, (long long)m, (long long)s, (long long)f);
}

QStringList FFMpegCommand::splitCommand(const QString& command)
{
    return command.split(kSep);
}

QString FFMpegCommand::audioCodecString(const QString& name)
{
    // Accepts file type names as well as codec names, in any case, and gives the name for -acodec.
    // A name not listed passes through in lower case: "AAC" gives "aac".
    const QString n = name.toLower();
    if (n == QLatin1String("ac-3"))
        return QStringLiteral("ac3");
    if (n == QLatin1String("mpeg audio"))
        return QStringLiteral("mp2");
    if (n == QLatin1String("pcm") || n == QLatin1String("wav") || n == QLatin1String("au") || n == QLatin1String("aiff"))
        return QStringLiteral("pcm_s16le");
    if (n == QLatin1String("wma"))
        return QStringLiteral("wmav1");
    if (n == QLatin1String("m4a") || n == QLatin1String("m4b"))
        return QStringLiteral("aac");
    if (n == QLatin1String("ogg"))
        return QStringLiteral("flac");
    if (n == QLatin1String("amr"))
        return QStringLiteral("amr_nb");
    return n;
}

// Tells whether the container can be opened, which reads its header; it does not promise that the
// streams in it can be decoded.
bool FFMpegCommand::streamCanbeLoadedByFFMPEG(const QString& path)
{
    if (!fileExists(path))
        return false;
    AVFormatContext* ctx = avformat_alloc_context();
    if (!ctx)
        return false;
    AVDictionary* opts = nullptr;
    av_dict_set(&opts, "protocol_whitelist", "file", 0);
    const QByteArray p = foundation::fileSystemName(path);
    const int ret = avformat_open_input(&ctx, p.constData(), nullptr, &opts);
    av_dict_free(&opts);
    if (ret < 0)
        return false; // the library freed the context
    avformat_close_input(&ctx);
    return true;
}

// ---- command texts ----

QString FFMpegCommand::speedConvertCommand(const QString& in, const QString& out, const QString& codec, int sampleRate,
                                           int bitRate, const QString& channel, const FFMpegTimeRange& range)
{
    // The pictures are copied unchanged, so only the sound costs encoding time, and with an empty
    // codec not even that. The range stands after -i and so applies to the output.
    QString name = codec.toLower();
    if (name == QLatin1String("ac-3"))
        name = QStringLiteral("ac3");
    else if (name == QLatin1String("mpeg audio"))
        name = QStringLiteral("mp2");
    else if (name == QLatin1String("pcm"))
        name = QStringLiteral("pcm_s16le");
    return "ffmpeg" + kSep + "-i" + kSep + in + kSep + "-vcodec" + kSep + "copy" + kSep + rangePart(range) +
           audioPart(codec.isEmpty() ? QString() : name, sampleRate, bitRate, channel, in) + "-y" + kSep + out;
}

// Unlike speedConvertCommand it takes codec names through audioCodecString and says nothing about
// pictures, which leaves their handling to ffmpeg's defaults for the output type.
QString FFMpegCommand::convertAudioCommand(const QString& in, const QString& out, const QString& codec, int sampleRate,
                                           int bitRate, const QString& channel, const FFMpegTimeRange& range)
{
    return "ffmpeg" + kSep + "-i" + kSep + in + kSep + rangePart(range) +
           audioPart(codec.isEmpty() ? QString() : audioCodecString(codec), sampleRate, bitRate, channel, in) + "-y" +
           kSep + out;
}

namespace {

// The QuickTime family (MP4, MOV, M4V) carries timed text only as mov_text, so
// a script is converted for it; containers that take ASS keep the script's
// own stream.
QString subtitleCodecFor(const QString& out)
{
    const QString ext = QFileInfo(out).suffix().toLower();
    if (ext == QLatin1String("mp4") || ext == QLatin1String("mov") || ext == QLatin1String("m4v"))
        return QStringLiteral("mov_text");
    return QStringLiteral("copy");
}

} // namespace

QString FFMpegCommand::subtitlesCommand(const QString& in, const QList<FFMpegSubtitleInput>& subs, const QString& out)
{
    QString c = "ffmpeg" + kSep + "-i" + kSep + in + kSep;
    for (const auto& s : subs)
        c += "-i" + kSep + s.outputPath + kSep;
    // Once a -map is given ffmpeg takes only what is mapped, so the first two streams of the input
    // are named beside the scripts. Two scripts give -map 0:0 -map 0:1 -map 1 -map 2, since input
    // 0 is the media file.
    c += "-map" + kSep + "0:0" + kSep + "-map" + kSep + "0:1" + kSep;
    for (int n = 1; n <= subs.size(); n++)
        c += "-map" + kSep + QString::number(n) + kSep;
    c += "-c:a" + kSep + "copy" + kSep + "-c:v" + kSep + "copy" + kSep + "-c:s" + kSep + subtitleCodecFor(out) + kSep;
    // Subtitle streams of the output count from 0 while the script inputs count from 1, so input 1
    // gets its language through s:s:0.
    for (int k = 0; k < subs.size(); k++)
        c += QStringLiteral("-metadata:s:s:%1").arg(k) + kSep + "language=" + subs[k].language + kSep;
    // The builder says -y: the output of a run is always replaced, never asked about.
    c += "-y" + kSep + out;
    return c;
}

QString FFMpegCommand::mergeVideosCommand(const QStringList& paths, const QString& out)
{
    // The concat protocol joins the files byte by byte, which suits streams such as MPEG-TS that
    // may simply follow each other. It splits its list at "|", so mergeVideos refuses paths with
    // that character.
    return "ffmpeg" + kSep + "-i" + kSep + "concat:" + paths.join('|') + kSep + "-c" + kSep + "copy" + kSep + "-y" +
           kSep + out;
}

QString FFMpegCommand::mergeVideoAudioCommand(const QString& video, const QString& audio, const QString& out)
{
    return "ffmpeg" + kSep + "-i" + kSep + video + kSep + "-i" + kSep + audio + kSep + "-vcodec" + kSep + "copy" +
           kSep + "-acodec" + kSep + "copy" + kSep + "-y" + kSep + out;
}

QString FFMpegCommand::keepRangeCommand(const QString& in, const FFMpegTimeRange& range, const QString& out)
{
    // With -ss before -i ffmpeg seeks in the input, and -t after it limits the length of the
    // output. Encoding the pictures anew lets the cut fall between key frames, which a plain copy
    // could not do.
    return "ffmpeg" + kSep + "-ss" + kSep + timeText(range.start.seconds()) + kSep + "-i" + kSep + in + kSep + "-t" +
           kSep + timeText(range.duration.seconds()) + kSep + "-c:v" + kSep + "libx264" + kSep + "-c:a" + kSep +
           "aac" + kSep + "-strict" + kSep + "experimental" + kSep + "-y" + kSep + out;
}

QString FFMpegCommand::convertVideoStreamCommand(const QString& in, const QString& out)
{
    // MP4 stores H.264 with length prefixes, while a transport stream needs start codes; the
    // bitstream filter rewrites them without encoding again. The pieces made this way can then be
    // joined by mergeVideosCommand.
    return "ffmpeg" + kSep + "-i" + kSep + in + kSep + "-vcodec" + kSep + "copy" + kSep + "-acodec" + kSep + "copy" +
           kSep + "-vbsf" + kSep + "h264_mp4toannexb" + kSep + "-y" + kSep + out;
}

QString FFMpegCommand::separateCommand(const QString& in, const QString& out)
{
    // An mp3 output is encoded, whatever the source's sound is. For other types the sound stream
    // is copied, so the output's container has to accept the source's codec.
    if (QFileInfo(out).suffix().toLower() == QLatin1String("mp3"))
        return "ffmpeg" + kSep + "-i" + kSep + in + kSep + "-f" + kSep + "mp3" + kSep + "-y" + kSep + out;
    return "ffmpeg" + kSep + "-i" + kSep + in + kSep + "-vn" + kSep + "-y" + kSep + "-acodec" + kSep + "copy" + kSep +
           out;
}

// ---- the run ----

void FFMpegCommand::runCmd(const QString& command)
{
    QElapsedTimer timer;
    timer.start();
    const QStringList pieces = splitCommand(command);
    // args owns the bytes that argv points into and must outlive the run. argv is filled only once
    // args is complete, and ends with a null that is not counted, as for a main().
    std::vector<std::string> args;
    args.reserve(size_t(pieces.size()));
    for (const QString& p : pieces)
        args.push_back(p.toUtf8().toStdString());
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    const QString tag = processTag();
    const QByteArray tagBytes = tag.toUtf8();
    // Passes on a stop that came before the command had a tag. The exchange clears it at the same
    // time, so it cannot end a later run too.
    if (stopRequested_.exchange(false))
        ffmpeg_command_request_stop(tagBytes.constData());
    // Holds this thread until the run is over, so runCmd returns only after the work is done.
    const int status = ffmpeg_command_main(int(args.size()), argv.data(), tagBytes.constData());
    lastStatus_.store(status);
    foundation::log("FFMpegCommand", QString::asprintf("convered time:%f", timer.elapsed() / 1000.0));
    FFMpegCommandManager::defaultManager().unregisterTag(tag);
    // A finished run has done all its work, whatever its last status line said.
    if (status == 0)
        setProcess(1.0f);

    if (!completionHandler())
        return;
    std::optional<FFMpegError> result;
    // Every non-zero status gives this one message; the number itself is kept in lastStatus_.
    if (status != 0)
        result = makeError(QStringLiteral("unknown error."));
    auto self = shared_from_this();
    postMain([self, result, tag] {
        auto c = self->completionHandler();
        // The run is over: its handlers go (a chained step's handlers hold the
        // command), unless a later run of the command has set its own already.
        if (self->processTag() == tag) {
            // Cleared before the completion is called, not after: a chained completion may start
            // the next run of this command, and clearing later could take away the handlers that
            // run has just set. The local copy keeps the completion alive.
            self->setCompletionHandler(nullptr);
            self->setProcessHandler(nullptr);
        }
        if (c)
            c(result);
    });
}

// Only asks for the stop; the end still arrives through the run's completion. Without a tag there
// is nothing to address yet, so the wish is kept for the next runCmd.
void FFMpegCommand::stopRuning()
{
    const QString tag = processTag();
    if (tag.isEmpty()) {
        stopRequested_.store(true);
        return;
    }
    ffmpeg_command_request_stop(tag.toUtf8().constData());
}

void FFMpegCommand::runOnQueue(const char* label, const QString& command)
{
    // Held by the queued block, so the command survives until its run is over even if the caller
    // lets go of it.
    auto self = shared_from_this();
    queueFor(label)->async([self, command] { self->runCmd(command); });
}

// ---- builders ----

void FFMpegCommand::runConversion(const QString& inputPath, const QStringList& args, const QString& command,
                                  ProcessBlock processBlock, CompletionBlock completionBlock)
{
    // Unlike the operations that use runOnQueue, this one holds the caller until the conversion
    // ends. Called on the main thread, it also holds back the progress blocks, which wait on the
    // main queue until it returns.
    if (!fileExists(inputPath)) {
        fail(completionBlock, QStringLiteral("input file not exist"), QStringLiteral("com.vadadire"));
        return;
    }
    if (refuseArguments(args, completionBlock))
        return;
    registerRun(std::move(processBlock), std::move(completionBlock));
    runCmd(command);
}

void FFMpegCommand::speedConvertVideoWithInputPath(const QString& inputPath, const QString& outputPath,
                                                   const QString& audioCodec, int sampleRate, int audioBitRate,
                                                   const QString& channel, const FFMpegTimeRange& timeRange,
                                                   ProcessBlock processBlock, CompletionBlock completionBlock)
{
    // The command text is built before runConversion checks the input. That works for a missing
    // file too, since soundChannelsOf then answers 0.
    runConversion(inputPath, {inputPath, outputPath, audioCodec, channel},
                  speedConvertCommand(inputPath, outputPath, audioCodec, sampleRate, audioBitRate, channel, timeRange),
                  std::move(processBlock), std::move(completionBlock));
}

void FFMpegCommand::convertAudioWithInputPath(const QString& inputPath, const QString& outputPath,
                                              const QString& audioCodec, int sampleRate, int audioBitRate,
                                              const QString& channel, const FFMpegTimeRange& timeRange,
                                              ProcessBlock processBlock, CompletionBlock completionBlock)
{
    runConversion(inputPath, {inputPath, outputPath, audioCodec, channel},
                  convertAudioCommand(inputPath, outputPath, audioCodec, sampleRate, audioBitRate, channel, timeRange),
                  std::move(processBlock), std::move(completionBlock));
}

void FFMpegCommand::addSubtitlesWithInputPath(const QString& inputPath, const QList<FFMpegSubtitleInput>& assFiles,
                                              const QString& outputPath, ProcessBlock processBlock,
                                              CompletionBlock completionBlock)
{
    // Each script's outputPath is read here as an input file, and its language becomes part of the
    // command, so both are checked for the separator. The run itself happens on the caller's
    // thread.
    QStringList args{inputPath, outputPath};
    for (const auto& s : assFiles)
        args << s.outputPath << s.language;
    if (refuseArguments(args, completionBlock))
        return;
    registerRun(std::move(processBlock), std::move(completionBlock));
    runCmd(subtitlesCommand(inputPath, assFiles, outputPath));
}

void FFMpegCommand::mergeVideos(const QStringList& paths, const QString& outputPath, ProcessBlock processBlock,
                                CompletionBlock completionBlock)
{
    if (refuseArguments(paths + QStringList{outputPath}, completionBlock))
        return;
    for (const QString& p : paths) {
        if (p.contains('|')) {
            fail(completionBlock, QStringLiteral("%1 can not be merged: \"|\" in its name").arg(p));
            return;
        }
    }
    // Every input is checked before anything of the output is touched.
    for (const QString& p : paths) {
        if (!fileExists(p)) {
            fail(completionBlock, QStringLiteral("%1 is not exist!").arg(p));
            return;
        }
        if (!streamCanbeLoadedByFFMPEG(p)) {
            fail(completionBlock, QStringLiteral("stream can not be opened"));
            return;
        }
    }
    // ffmpeg does not create missing folders for its output. This comes after the checks, so a
    // refused merge creates nothing.
    QDir().mkpath(QFileInfo(outputPath).absolutePath());
    registerRun(std::move(processBlock), std::move(completionBlock));
    runOnQueue("mergeVideosQueue", mergeVideosCommand(paths, outputPath));
}

void FFMpegCommand::mergeVideoWithVideoPath(const QString& videoPath, const QString& audioPath,
                                            const QString& outputPath, ProcessBlock processBlock,
                                            CompletionBlock completionBlock)
{
    if (refuseArguments({videoPath, audioPath, outputPath}, completionBlock))
        return;
    if (!fileExists(videoPath) || !fileExists(audioPath)) {
        fail(completionBlock, QStringLiteral("videoPath or audioPath not exist"));
        return;
    }
    // Opening both files first, on the caller's thread, gives a clear message where the run itself
    // could only report "unknown error.".
    if (!streamCanbeLoadedByFFMPEG(videoPath) || !streamCanbeLoadedByFFMPEG(audioPath)) {
        fail(completionBlock, QStringLiteral("videoStream or audioStream can not be opened"));
        return;
    }
    registerRun(std::move(processBlock), std::move(completionBlock));
    runOnQueue("mergeVideoAudioQueue", mergeVideoAudioCommand(videoPath, audioPath, outputPath));
}

void FFMpegCommand::trimVideoWithPath(const QString& path, const FFMpegTimeRange& timeRange, int cropType,
                                      float originDuration, const QString& outputPath, ProcessBlock processBlock,
                                      CompletionBlock completionBlock)
{
    if (refuseArguments({path, outputPath}, completionBlock))
        return;
    if (!fileExists(path)) {
        fail(completionBlock, QStringLiteral("videoPath not exist"));
        return;
    }
    // Type 0 keeps the range in a single run; any other type removes it and joins the rest.
    // originDuration matters only for the removal.
    if (cropType == 0) {
        registerRun(std::move(processBlock), std::move(completionBlock));
        runOnQueue("cropVideoQueue", keepRangeCommand(path, timeRange, outputPath));
        return;
    }

    // Cut the range out: the part before it and the part after it, joined.
    const double s = timeRange.start.seconds();
    const double d = timeRange.duration.seconds();
    const double D = originDuration;
    const QString folder = makePrivateFolder();
    if (folder.isEmpty()) {
        fail(completionBlock, QStringLiteral("temporary folder can not be created"));
        return;
    }
    // The pieces are transport streams because mergeVideos joins them byte by byte.
    const QString first = folder + "/" + FFMpegCommandManager::randomString() + ".ts";
    const QString second = folder + "/" + FFMpegCommandManager::randomString() + "b.ts";
    auto self = shared_from_this();
    ProcessBlock P = std::move(processBlock);
    CompletionBlock C = std::move(completionBlock);
    // Both pieces lie in this folder, so each way out of the chain has to call it, and only after
    // the merge has finished reading them.
    auto cleanup = [folder] { QDir(folder).removeRecursively(); };

    // The three steps share the progress as 0.48, 0.48 and 0.04, so half of the second piece
    // reports 0.48 + 0.24 = 0.72. With a 10 s video and a range from 3 s lasting 2 s, this first
    // piece covers 0 to 3 s.
    exportVideostreamWithFilePath(
        path, 0, float(s), first, [P](float p) { if (P) P(float(p * 0.48)); },
        [self, P, C, cleanup, path, s, d, D, first, second, outputPath](const std::optional<FFMpegError>& e1) {
            if (e1) {
                cleanup();
                if (C)
                    C(e1);
                return;
            }
            // The second piece begins where the range ends: in the same example at 5 s, lasting 10
            // - 5 = 5 s, which leaves 8 s in the joined file.
            self->exportVideostreamWithFilePath(
                path, float(s + d), float(D - (s + d)), second,
                [P](float p) { if (P) P(float(0.48 + p * 0.48)); },
                [self, P, C, cleanup, first, second, outputPath](const std::optional<FFMpegError>& e2) {
                    if (e2) {
                        cleanup();
                        if (C)
                            C(e2);
                        return;
                    }
                    // If mergeVideos refuses a piece, it calls this same completion, so the folder
                    // is removed on that way too.
                    self->mergeVideos({first, second}, outputPath,
                                      [P](float p) { if (P) P(float(0.96 + p * 0.04)); },
                                      [C, cleanup](const std::optional<FFMpegError>& e3) {
                                          cleanup();
                                          if (C)
                                              C(e3);
                                      });
                });
        });
}

void FFMpegCommand::exportVideostreamWithFilePath(const QString& path, float startTime, float duration,
                                                  const QString& outputPath, ProcessBlock processBlock,
                                                  CompletionBlock completionBlock)
{
    // Works in two runs: the range is encoded into a temporary MP4, which is then rewritten as a
    // stream at outputPath. The folder is its own, apart from the one trimVideoWithPath made for
    // the pieces.
    const QString folder = makePrivateFolder();
    if (folder.isEmpty()) {
        fail(completionBlock, QStringLiteral("temporary folder can not be created"));
        return;
    }
    const QString temp = folder + "/" + FFMpegCommandManager::randomString() + ".mp4";
    auto self = shared_from_this();
    ProcessBlock P = std::move(processBlock);
    CompletionBlock C = std::move(completionBlock);
    auto cleanup = [folder] { QDir(folder).removeRecursively(); };
    // Type 0 takes the single-run branch of trimVideoWithPath, so the two methods calling each
    // other end here; the 0 for originDuration is not read. Encoding counts for 0.8 of the
    // progress and rewriting for 0.2.
    trimVideoWithPath(
        path, FFMpegTimeRange::seconds(startTime, duration), 0, 0, temp, [P](float p) { if (P) P(float(p * 0.8)); },
        [self, P, C, cleanup, temp, outputPath](const std::optional<FFMpegError>& e) {
            if (e) {
                cleanup();
                if (C)
                    C(e);
                return;
            }
            self->convertVideoStreamWithFilePath(temp, outputPath, [P](float p) { if (P) P(float(0.8 + p * 0.2)); },
                                                 [C, cleanup, outputPath](const std::optional<FFMpegError>& e2) {
                                                     cleanup();
                                                     // outputPath lies outside this method's temporary
                                                     // folder, so a half-written stream has to be removed
                                                     // separately. When the first run fails, nothing has
                                                     // been written there yet.
                                                     if (e2)
                                                         QFile::remove(outputPath);
                                                     if (C)
                                                         C(e2);
                                                 });
        });
}

void FFMpegCommand::convertVideoStreamWithFilePath(const QString& path, const QString& outputPath,
                                                   ProcessBlock processBlock, CompletionBlock completionBlock)
{
    if (refuseArguments({path, outputPath}, completionBlock))
        return;
    // The input's existence is not checked beforehand, so a missing file shows up as a failed run,
    // through the completion on the main queue.
    registerRun(std::move(processBlock), std::move(completionBlock));
    runOnQueue("exportVideoStream", convertVideoStreamCommand(path, outputPath));
}

void FFMpegCommand::separateWithVideoPath(const QString& videoPath, const QString& outputPath,
                                          ProcessBlock processBlock, CompletionBlock completionBlock)
{
    if (refuseArguments({videoPath, outputPath}, completionBlock))
        return;
    // Returns as soon as the run is queued; as above, a missing video is reported by the run and
    // not by a check here.
    registerRun(std::move(processBlock), std::move(completionBlock));
    runOnQueue("seperateAudioStream", separateCommand(videoPath, outputPath));
}
