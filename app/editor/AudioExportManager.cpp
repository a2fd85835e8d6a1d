/*
 * Runs an ffmpeg command on a pool thread to write a media file's sound and gives the answer on
 * the main thread. The run and a timer share one `RunState`: whichever takes the mutex first sets
 * `decided` and takes the completion, and the other finds nothing left to answer. Output goes to a
 * partial file, which is renamed onto the target only if the run succeeded and came first.
 */
#include "editor/AudioExportManager.h"
#include "platform/foundation/FileUtils.h"
#include "platform/foundation/FileNames.h"

#include "Core/FFmpegCodec/Command/FFMpegCommandManager.h"
#include "Core/FFmpegCodec/Command/ffmpeg_run.h"
#include "platform/foundation/DispatchQueue.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>
#include <QUuid>

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {
int runInProcess(const QStringList& arguments, const QString& tag)
{
    std::vector<std::string> args;
    args.reserve(size_t(arguments.size()));
    for (const QString& a : arguments)
        args.push_back(a.toUtf8().toStdString());
    // These pointers lead into the strings of `args`, which must not change until the command
    // returns. The closing null is not counted: six arguments give a count of 6 and seven
    // pointers.
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const QByteArray tagBytes = tag.toUtf8();
    return ffmpeg_command_main(int(args.size()), argv.data(), tagBytes.constData());
}

AudioExportManager::Runner& runnerSlot()
{
    static AudioExportManager::Runner runner;
    return runner;
}

// One run's outcome, decided once: by the run's end or by the time limit.
struct RunState {
    // Guards `decided` and `complete`; the tag is set before the run starts and only read
    // afterwards.
    std::mutex mutex;
    bool decided = false;
    QString tag;
    std::function<void(const QString&)> complete;
};

void onMain(std::function<void()> block)
{
    foundation::DispatchQueue::main()->async(std::move(block));
}
} // namespace

void AudioExportManager::setRunner(Runner runner)
{
    runnerSlot() = std::move(runner);
}

QStringList AudioExportManager::separateArguments(const QString& mediaPath, const QString& exportPath)
{
    // This form has no `-y`, so it relies on the output not existing yet; `separateWithVideoPath`
    // passes a fresh partial name.
    if (QFileInfo(exportPath).suffix().compare(QLatin1String("mp3"), Qt::CaseInsensitive) == 0)
        return {QStringLiteral("ffmpeg"), QStringLiteral("-i"), mediaPath, QStringLiteral("-f"), QStringLiteral("mp3"),
                exportPath};
    return {QStringLiteral("ffmpeg"), QStringLiteral("-i"), mediaPath, QStringLiteral("-vn"), QStringLiteral("-y"),
            QStringLiteral("-acodec"), QStringLiteral("copy"), exportPath};
}

bool AudioExportManager::hasAudioStream(const QString& path)
{
    AVFormatContext* context = nullptr;
    const QByteArray name = foundation::fileSystemName(path);
    // On failure `avformat_open_input` frees the context itself, so this return needs no close.
    if (avformat_open_input(&context, name.constData(), nullptr, nullptr) < 0)
        return false;
    bool audio = false;
    if (avformat_find_stream_info(context, nullptr) >= 0)
        audio = av_find_best_stream(context, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0) >= 0;
    avformat_close_input(&context);
    return audio;
}

void AudioExportManager::separateWithVideoPath(const QString& mediaPath, const QString& exportPath,
                                               std::function<void(const QString& path)> complete, int timeoutMs)
{
    if (!foundation::isRegularFile(mediaPath)) {
        onMain([complete] {
            if (complete)
                complete(QString());
        });
        return;
    }
    // For "/out/a.b.mp3" the partial file is "/out/.a.b.partial-" plus eight random hex digits and
    // ".mp3". Staying in the target's folder lets a plain rename finish the job.
    const QFileInfo target(exportPath);
    // The partial file keeps the extension, which chooses the container.
    const QString partial = target.dir().filePath(
        QStringLiteral(".%1.partial-%2.%3")
            .arg(target.completeBaseName(), QUuid::createUuid().toString(QUuid::Id128).left(8), target.suffix()));
    auto state = std::make_shared<RunState>();
    state->tag = FFMpegCommandManager::randomString();
    state->complete = std::move(complete);
    const Runner runner = runnerSlot() ? runnerSlot() : Runner(runInProcess);

    // The parent lives on the main thread, so this method has to be called there. The `QPointer`
    // turns null once the timer is deleted, which the run's last block checks.
    QPointer<QTimer> timer = new QTimer(QCoreApplication::instance());
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, timer, [state, timer] {
        timer->deleteLater();
        std::function<void(const QString&)> complete;
        {
            std::lock_guard<std::mutex> lock(state->mutex);
            if (state->decided)
                return;
            state->decided = true;
            complete = std::move(state->complete);
        }
        // This only asks the run to stop. The caller is answered at once, while the pool block
        // goes on until the runner returns and then removes the partial file.
        ffmpeg_command_request_stop(state->tag.toUtf8().constData());
        if (complete)
            complete(QString());
    });
    timer->start(timeoutMs);

    foundation::startOnThreadPool([state, runner, mediaPath, exportPath, partial, timer] {
        const int status = runner(separateArguments(mediaPath, partial), state->tag);
        FFMpegCommandManager::defaultManager().unregisterTag(state->tag);
        const bool written = status == 0 && hasAudioStream(partial);
        QString result;
        std::function<void(const QString&)> complete;
        {
            std::lock_guard<std::mutex> lock(state->mutex);
            // A run past its time limit has been answered already and replaces nothing.
            if (!state->decided) {
                state->decided = true;
                complete = std::move(state->complete);
                // Renamed while the lock is held, so the time limit cannot report a failure while
                // the target is being replaced. If the rename fails, the result stays empty.
                if (written && std::rename(foundation::fileSystemName(partial).constData(),
                                           foundation::fileSystemName(exportPath).constData()) == 0)
                    result = exportPath;
            }
        }
        // After a successful rename nothing is left under this name; otherwise this clears what
        // the run wrote.
        QFile::remove(partial);
        if (!complete)
            return;
        // A `QTimer` may be stopped only from its own thread, so that happens in the main-thread
        // block.
        onMain([complete, result, timer] {
            if (timer) {
                timer->stop();
                timer->deleteLater();
            }
            complete(result);
        });
    });
}
