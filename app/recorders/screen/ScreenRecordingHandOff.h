#pragma once
// Where a finished screen recording goes, standing in for the editor's
// recording hand-off until the editor has it: a separate sound file is
// joined to the video beside it ("<name>-final.<ext>"), and the movie the
// editor would import is returned (empty when there is none: no video file
// on disk, or a join that failed, with the reason in `error`).

#include <QString>
#include <QUrl>

QString screenRecordingHandOff(const QUrl& video, const QUrl& audio, QString* error = nullptr);
