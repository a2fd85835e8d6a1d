#include "recorders/screen/AVCombiner.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QPointer>
#include <QTemporaryFile>

#include <atomic>
#include <cstdio>

namespace {

constexpr double kShortestTrack = 0.1;

// A file beside `output` that no other join uses; empty when the folder takes none.
QString partialPathFor(const QString& output)
{
    const QFileInfo info(output);
    QTemporaryFile file(info.dir().filePath(QStringLiteral(".%1-XXXXXX.%2").arg(info.completeBaseName(),
                                                                                   info.suffix())));
    file.setAutoRemove(false);
    if (!file.open())
        return {};
    return file.fileName();
}

// Gives `partial` the output's name in one step: an earlier output stays whole until then.
QString moveInPlace(const QString& partial, const QString& output)
{
    if (std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(output).constData()) != 0) {
        QFile::remove(partial);
        return QStringLiteral("%1 cannot be written").arg(QFileInfo(output).fileName());
    }
    return {};
}

} // namespace

AVCombiner::AVCombiner() : m_context(std::make_unique<QObject>()), m_running(std::make_shared<std::atomic<bool>>(false))
{
}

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

void AVCombiner::finish(const QString& output, const QString& error)
{
    *m_running = false;
    if (m_complention)
        m_complention(output, error);
}

bool AVCombiner::combinerWithVideoPath(const QString& videoPath, const QString& audioPath, bool, const QString&,
                                       Progress progress, Complention complention)
{
    if (m_worker.joinable())
        m_worker.join(); // callers start a join once the last one has reported
    m_complention = std::move(complention);
    *m_running = true;
    const QString output = outputPathForVideo(videoPath);
    QObject* context = m_context.get();
    auto post = [context](std::function<void()> call) {
        QMetaObject::invokeMethod(context, std::move(call), Qt::QueuedConnection);
    };
    auto report = [this, post, output](const QString& error) { post([this, output, error] { finish(output, error); }); };

    const QString partial = partialPathFor(output);
    if (partial.isEmpty()) {
        report(QStringLiteral("%1 cannot be written").arg(QFileInfo(output).fileName()));
        return !audioPath.isEmpty() && QFileInfo(audioPath).isFile();
    }
    if (!audioPath.isEmpty() && !QFileInfo(audioPath).isFile()) {
        // A sound that was recorded and is gone is a failed join, not a silent movie.
        QFile::remove(partial);
        report(QStringLiteral("the sound file %1 is missing").arg(QFileInfo(audioPath).fileName()));
        return false;
    }
    if (audioPath.isEmpty()) {
        // No sound: the picture alone, copied whole before it takes the name.
        QFile::remove(partial);
        QString error;
        if (!QFile::copy(videoPath, partial)) {
            QFile::remove(partial);
            error = QStringLiteral("%1 cannot be copied").arg(QFileInfo(videoPath).fileName());
        } else {
            error = moveInPlace(partial, output);
        }
        report(error);
        return false;
    }
    m_worker = std::thread([videoPath, audioPath, partial, output, progress, post, report] {
        media::JoinOptions options;
        options.clipAudioToVideo = true;
        options.minimumTrackSeconds = kShortestTrack;
        const QString error = media::joinTracks(
            videoPath, audioPath, partial, media::FileType::QuickTimeMovie,
            [progress, post](float fraction) {
                if (progress)
                    post([progress, fraction] { progress(fraction); });
            },
            options);
        if (!error.isEmpty()) {
            QFile::remove(partial);
            report(error);
            return;
        }
        report(moveInPlace(partial, output));
    });
    return true;
}
