/*
 * Copies the sound track of a video clip into a file of its own and marks the clip as separated.
 * separateAudio derives the target path, makes the folder and hands over to
 * separateAudioWithVideoPath. That one works on a serial queue in a partial file beside the
 * target, moves it into place on success, and goes to the main queue to set the mark and call the
 * completion.
 */
#include "Core/Export/VESourceAudioSeparation.h"

#include "Core/Project/VEProject.h"
#include "Core/Project/VESource.h"
#include "Core/Project/VESourceInfo.h"
#include "Core/Project/VEVideoSource.h"

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "platform/media/AssetWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

// One path component: no separators, never "." or "..", never empty.
QString safeComponent(QString text, const QString& fallback)
{
    text.replace(QLatin1Char('/'), QLatin1Char('_'));
    text.replace(QLatin1Char('\\'), QLatin1Char('_'));
    text.remove(QChar(0));
    // Tested last, because removing NUL characters can itself leave an empty text or "..". A name
    // like "../a" is ".._a" by now and passes as one component.
    if (text.isEmpty() || text == "." || text == "..")
        return fallback;
    return text;
}

QString clipName(const VESource& source)
{
    const auto info = source.info();
    QString name;
    if (info && !info->tempTagName().isEmpty())
        name = info->tempTagName();
    else if (info && !info->assetName().isEmpty())
        name = info->assetName();
    else
        name = QFileInfo(source.filePath()).fileName();
    // Only the last suffix and its dot are cut: "beach.day.mov" loses 4 characters and becomes
    // "beach.day".
    const QFileInfo file(name);
    return file.suffix().isEmpty() ? name : name.left(name.size() - file.suffix().size() - 1);
}

} // namespace

namespace vesourceaudio {

QString separatedAudioPath(const VESource& source)
{
    QString projectFolder;
    if (const auto project = source.project())
        projectFolder = QFileInfo(project->projectPath()).fileName();
    const QString folder = QDir(QDir(foundation::AppFolders::userLibrary()).filePath(QStringLiteral("SeparateAudio")))
                               .filePath(safeComponent(projectFolder, QStringLiteral("Project")));
    // One arg call fills both places at once, so a "%1" inside a clip name stays as text.
    const QString name = safeComponent(QStringLiteral("%1_%2").arg(source.sourceID(), clipName(source) + ".m4a"),
                                       QStringLiteral("audio.m4a"));
    return QDir(folder).filePath(name);
}

void separateAudio(const std::shared_ptr<VESource>& source, std::function<void(const QString&)> complete)
{
    if (!source)
        return;
    const QString output = separatedAudioPath(*source);
    // The folder must exist before the copy, since the partial file is made beside the target.
    QDir().mkpath(QFileInfo(output).path());
    foundation::log("VESource", QStringLiteral("导出地址 = %1").arg(output), foundation::LogLevel::Debug);
    // This wrapper is never empty, so the copy also runs for a caller without a completion; the
    // function called here refuses an empty one.
    separateAudioWithVideoPath(source, source->filePath(), output, [complete](const QString& path) {
        if (complete)
            complete(path);
    });
}

void separateAudioWithVideoPath(const std::shared_ptr<VESource>& source, const QString& videoPath,
                                const QString& exportPath, std::function<void(const QString&)> complete)
{
    auto video = std::dynamic_pointer_cast<VEVideoSource>(source);
    if (!video || video->sourceType() != 1 || video->isSeparateAudio() || !complete)
        return;
    // A clip that goes away during the copy is not kept alive; the file is still written and
    // reported.
    std::weak_ptr<VEVideoSource> weak = video;
    auto queue = foundation::DispatchQueue::serial(QStringLiteral("getVideoAudio"));
    // The job captures its own queue, because the local pointer ends when this function returns.
    queue->async([weak, videoPath, exportPath, complete, queue] {
        // The new file replaces an old one only once it is complete.
        QString error;
        const QFileInfo target(exportPath);
        // An output equal to the input gets no partial file and ends in an error, so the video is
        // not replaced by its own sound.
        const QString partial = QFileInfo(videoPath).absoluteFilePath() == target.absoluteFilePath()
                                    ? QString()
                                    : media::makeHiddenSiblingFile(exportPath);
        if (partial.isEmpty()) {
            error = QStringLiteral("the output cannot be made");
        } else {
            error = media::joinTracks(QString(), videoPath, partial, media::FileType::QuickTimeMovie);
            if (error.isEmpty() && !media::moveIntoPlace(partial, exportPath))
                error = QStringLiteral("the output cannot be put in place");
            if (!error.isEmpty())
                media::discardPartialFile(partial);
        }
        if (!error.isEmpty())
            foundation::log("VESource", error, foundation::LogLevel::Error);
        foundation::DispatchQueue::main()->async([weak, exportPath, complete, error] {
            if (!error.isEmpty()) {
                complete(QString());
                return;
            }
            // Marked before the completion runs, so the handler finds the clip already separated.
            if (auto clip = weak.lock())
                clip->setIsSeparateAudio(true);
            complete(exportPath);
        });
    });
}

} // namespace vesourceaudio
