/*
 * Checks that the files exist, lets media::joinTracks write the combined movie, and falls back to
 * the video's own path when there is no sound to add.
 */
#include "recorders/screen/ScreenRecordingHandOff.h"

#include "platform/foundation/Log.h"
#include "platform/media/AssetWriter.h"

#include <QFileInfo>

QString screenRecordingHandOff(const QUrl& video, const QUrl& audio, QString* error)
{
    const QString videoPath = video.toLocalFile();
    if (videoPath.isEmpty() || !QFileInfo(videoPath).isFile())
        return {};
    const QString audioPath = audio.toLocalFile();
    if (audioPath.isEmpty() || !QFileInfo(audioPath).isFile())
        return videoPath;
    const QFileInfo info(videoPath);
    // completeBaseName() cuts at the last dot only, so "/v/take.1.mov" becomes
    // "/v/take.1-final.mov".
    const QString joined = info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral("-final.") +
                           info.suffix();
    const media::FileType type = info.suffix().compare(QLatin1String("mov"), Qt::CaseInsensitive) == 0
                                     ? media::FileType::QuickTimeMovie
                                     : media::FileType::MPEG4;
    const QString failure = media::joinTracks(videoPath, audioPath, joined, type);
    // joinTracks answers with the reason it failed, so an empty string is success here; `error` is
    // left untouched unless the join fails.
    if (!failure.isEmpty()) {
        foundation::log("recorder", QStringLiteral("the recording's sound could not be joined: ") + failure,
                        foundation::LogLevel::Error);
        if (error)
            *error = failure;
        return {};
    }
    return joined;
}
