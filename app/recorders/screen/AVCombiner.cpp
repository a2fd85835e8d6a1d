/*
 * Runs movie joins, sound extraction and re-encoding off the calling thread and hands each outcome
 * back as a path and an error text. Object-bound work goes through run() on m_worker, and its
 * result is posted to m_context, where finish() clears m_running and calls the stored completion.
 * compressVideoPath() is static and keeps its whole state in captured values, so it uses the
 * thread pool and the application object instead. Both routes end in joinInto(), which relies on
 * the partial file helpers of AVAuidoConverter.
 */
#include "recorders/screen/AVCombiner.h"

#include "recorders/screen/AVAuidoConverter.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/media/AssetReader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QPointer>

#include <cmath>

#include <atomic>
#include <cstdio>

namespace {

constexpr double kShortestTrack = 0.1;

QString fileNameOf(const QString& path)
{
    return QFileInfo(path).fileName();
}

void post(QObject* context, std::function<void()> call)
{
    foundation::postTo(context, std::move(call));
}

} // namespace

AVCombiner::AVCombiner() : m_context(std::make_unique<QObject>()), m_running(std::make_shared<std::atomic<bool>>(false))
{
}

// The worker captures `this`, so it must end before the members go. Destroying a std::thread that
// is still joinable would also terminate the process.
AVCombiner::~AVCombiner()
{
    if (m_worker.joinable())
        m_worker.join();
}

bool AVCombiner::isRunning() const
{
    return *m_running;
}

QString AVCombiner::outputPathForVideo(const QString& videoPath)
{
    const QFileInfo info(videoPath);
    // completeBaseName() cuts at the last dot only: "a.b.mov" becomes "a.b-final.mov". Both parts
    // are filled in by one arg() call, so a "%2" inside the file name stays as it is.
    return info.dir().filePath(QStringLiteral("%1-final.%2").arg(info.completeBaseName(), info.suffix()));
}

media::FileType AVCombiner::fileTypeForPathExtention(const QString& extension)
{
    if (extension == QLatin1String("mov") || extension == QLatin1String("MOV") || extension == QLatin1String("qt") ||
        extension == QLatin1String("QT"))
        return media::FileType::QuickTimeMovie;
    if (extension == QLatin1String("m4v") || extension == QLatin1String("M4V"))
        return media::FileType::AppleM4V;
    return media::FileType::MPEG4;
}

// The flag falls before the completion is called, so isRunning() is already false inside it.
void AVCombiner::finish(const QString& output, const QString& error)
{
    *m_running = false;
    if (m_complention)
        m_complention(output, error);
}

QString AVCombiner::joinInto(const QString& videoPath, const QString& audioPath, const QString& destination,
                            const std::function<void(float)>& progress)
{
    const QString partial = AVAuidoConverter::partialFileFor(destination);
    if (partial.isEmpty())
        return QStringLiteral("%1 cannot be written").arg(fileNameOf(destination));
    media::JoinOptions options;
    options.clipAudioToVideo = true;
    options.minimumTrackSeconds = kShortestTrack;
    // joinTracks() is an argument here, so the join is over before finishPartialFile() starts. The
    // text it returns decides whether the partial file is removed or takes the destination's name.
    return AVAuidoConverter::finishPartialFile(
        partial, destination,
        media::joinTracks(videoPath, audioPath, partial, media::FileType::QuickTimeMovie, progress, options));
}

void AVCombiner::run(std::function<void()> work)
{
    // Assigning to a std::thread that is still joinable terminates the process, so even a worker
    // that has finished must be joined first. If it is still busy, the caller blocks here.
    if (m_worker.joinable())
        m_worker.join(); // callers start a join once the last one has reported
    *m_running = true;
    m_worker = std::thread(std::move(work));
}

bool AVCombiner::combinerWithVideoPath(const QString& videoPath, const QString& audioPath, bool, const QString&,
                                       Progress progress, Complention complention)
{
    if (m_worker.joinable())
        m_worker.join();
    m_complention = std::move(complention);
    *m_running = true;
    const QString output = outputPathForVideo(videoPath);
    QObject* context = m_context.get();
    // Each outcome below goes through this one closure, from the calling thread or from the
    // worker. It holds the output path by value and only posts, so finish() runs in the context's
    // thread.
    auto report = [this, context, output](const QString& error) {
        post(context, [this, output, error] { finish(output, error); });
    };
    if (!audioPath.isEmpty() && !QFileInfo(audioPath).isFile()) {
        // A sound that was recorded and is gone is a failed join, not a silent movie.
        report(QStringLiteral("the sound file %1 is missing").arg(fileNameOf(audioPath)));
        return false;
    }
    if (audioPath.isEmpty()) {
        // No sound: the picture alone, copied whole before it takes the name.
        report(AVAuidoConverter::copyFile(videoPath, output));
        return false;
    }
    run([videoPath, audioPath, output, progress, context, report] {
        // The fractions arise on the worker and are posted one by one. The callback is copied into
        // each post because this function has long returned by then.
        report(joinInto(videoPath, audioPath, output, [progress, context](float fraction) {
            if (progress)
                post(context, [progress, fraction] { progress(fraction); });
        }));
    });
    return true;
}

// For 1920 x 1080 at 30 fps, level 1 gives 2,073,600 x 30 x 0.05 = 3,110,400 bits per second and
// level 2 gives 1,244,160. The sides are rounded to whole pixels first, as they are for the
// encoder, and multiplied in 64 bits so that large frames do not overflow.
int64_t AVCombiner::bitRateForCompress(const QSizeF& videoSize, float fps, unsigned compress)
{
    const auto pixels = int64_t(std::nearbyint(videoSize.width())) * int64_t(std::nearbyint(videoSize.height()));
    const double factor = compress == 1 ? 0.05 : 0.02;
    return int64_t(double(pixels) * (double(fps) * factor));
}

// Touches no object state: isRunning() does not reflect this work, and no AVCombiner has to
// outlive it.
bool AVCombiner::compressVideoPath(const QString& videoPath, const QString& audioPath, const QString& toPath,
                                   const QSizeF& videoSize, float fps, unsigned compress, Progress progress,
                                   Complention complention)
{
    auto finished = [complention, toPath](const QString& error) {
        if (complention)
            complention(toPath, error);
    };
    const bool hasSound = !audioPath.isEmpty() && QFileInfo(audioPath).isFile();
    // Past this check a non-empty audioPath is known to name an existing file, so the code below
    // only tests whether the path is empty.
    if (!audioPath.isEmpty() && !hasSound) {
        finished(QStringLiteral("the sound file %1 is missing").arg(fileNameOf(audioPath)));
        return false;
    }
    QObject* context = QCoreApplication::instance();
    auto postProgress = [progress, context](float fraction) {
        if (progress)
            post(context, [progress, fraction] { progress(fraction); });
    };
    if (compress == 0) {
        if (!hasSound) {
            finished(AVAuidoConverter::copyFile(videoPath, toPath));
            return true;
        }
        // Joining without encoding can still take long, so it runs on the pool, and only the
        // completion returns to the application's thread.
        foundation::startOnThreadPool([videoPath, audioPath, toPath, postProgress, context, finished] {
            const QString error = joinInto(videoPath, audioPath, toPath, postProgress);
            post(context, [finished, error] { finished(error); });
        });
        return true;
    }

    media::AssetReaderSettings read;
    // Only the picture is decoded here; joinInto() later takes the sound from its own file.
    read.audio = false;
    std::shared_ptr<media::AssetReader> reader = media::AssetReader::open(videoPath, read);
    if (!reader || !reader->hasVideoTrack()) {
        finished(QStringLiteral("%1 holds no picture").arg(fileNameOf(videoPath)));
        return false;
    }
    // The encoded picture has a name of its own beside the destination.
    const QString intermediate = AVAuidoConverter::partialFileFor(toPath);
    std::shared_ptr<media::AssetWriter> writer =
        intermediate.isEmpty() ? nullptr : media::AssetWriter::create(intermediate, media::FileType::QuickTimeMovie);
    media::VideoSettings video;
    video.codec = media::VideoCodecType::HEVC;
    video.width = int(std::nearbyint(videoSize.width()));
    video.height = int(std::nearbyint(videoSize.height()));
    // A frame rate of zero or less is given to the encoder as 30.
    video.frameRate = fps > 0 ? fps : 30;
    video.averageBitRate = bitRateForCompress(videoSize, fps, compress);
    video.maxKeyFrameInterval = 300;
    video.expectsMediaDataInRealTime = true;
    // The conditions run from left to right: the input is added before writing starts, and a
    // missing writer stops the chain at once. The error is the writer's own text if it has one,
    // else a general one naming the destination.
    if (!writer || !writer->addVideoInput(video) || !writer->startWriting()) {
        const QString error = writer && !writer->errorText().isEmpty()
                                  ? writer->errorText()
                                  : QStringLiteral("%1 cannot be written").arg(fileNameOf(toPath));
        if (writer)
            writer->cancelWriting();
        if (!intermediate.isEmpty())
            media::discardPartialFile(intermediate);
        finished(error);
        return false;
    }
    // Without a sound of its own the picture keeps the video's sound, if it has one.
    QString sound = audioPath;
    // The second reader is opened without video just to learn whether the movie has sound. If it
    // has none, `sound` stays empty and joinInto() makes a movie with the picture alone.
    if (sound.isEmpty()) {
        media::AssetReaderSettings probe;
        probe.video = false;
        const auto own = media::AssetReader::open(videoPath, probe);
        if (own && own->hasAudioTrack())
            sound = videoPath;
    }
    // The closure shares ownership of reader and writer, which keeps them alive after this
    // function has returned.
    foundation::startOnThreadPool([reader, writer, intermediate, sound, toPath, postProgress, context,
                                   finished] {
        const double duration = reader->duration();
        QString error;
        while (const media::SampleBufferPtr sample = reader->copyNextVideoSample()) {
            if (!writer->appendPixelBuffer(sample->imageBuffer, sample->presentationTime)) {
                error = writer->errorText();
                break;
            }
            // The fraction is the sample's time over the whole length, so 3 s into a 12 s movie
            // reports 0.25. An unknown length of 0 reports nothing, which avoids the division, and
            // a timestamp past the end is held at 1.
            if (duration > 0)
                postProgress(float(std::min(1.0, sample->presentationTime / duration)));
        }
        if (!error.isEmpty())
            writer->cancelWriting();
        else if (!writer->finishWriting())
            error = writer->errorText();
        // The join needs a finished intermediate, so it is skipped after any writer error. It gets
        // no progress callback, because the encoding has already reported its way up to the end.
        if (error.isEmpty())
            error = joinInto(intermediate, sound, toPath, {});
        // Needed after success too: joinInto() writes to another partial file and leaves this one
        // in place.
        media::discardPartialFile(intermediate);
        post(context, [finished, error] { finished(error); });
    });
    return true;
}

QString AVCombiner::audioPathForVideo(const QString& videoPath)
{
    const QFileInfo info(videoPath);
    return info.dir().filePath(QStringLiteral("%1-final.m4a").arg(info.completeBaseName()));
}

bool AVCombiner::separateAudioFromVideo(const QString& videoPath, const QString& audioPath, Complention complention)
{
    // Returns before m_complention is replaced, so a refused call leaves the stored completion as
    // it was.
    if (!QFileInfo(videoPath).isFile())
        return false;
    m_complention = std::move(complention);
    const QString output = audioPath.isEmpty() ? audioPathForVideo(videoPath) : audioPath;
    QObject* context = m_context.get();
    run([this, videoPath, output, context] {
        media::AudioSettings settings;
        settings.format = media::AudioFormat::AAC;
        const QString error = AVAuidoConverter::writeAudio(videoPath, output, media::FileType::AppleM4A, settings);
        post(context, [this, output, error] { finish(output, error); });
    });
    return true;
}
