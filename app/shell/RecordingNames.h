#pragma once
// The names finished recordings get: the date and time they were taken
// ("yyyy-MM-dd_HHmmss"), counted on ("-2") when taken already, never
// replacing a file.

#include <QDateTime>
#include <QString>

namespace shell {

// The free name of the stem beside `path`, with `path`'s suffix.
QString freeRecordingPath(const QString& path, const QString& stem);
// Renames the recording at `path` to the name of `when`: the new path, or `path` when it stays.
QString renameRecording(const QString& path, const QDateTime& when);
// Whether `path` still has the working name a recorder gives a file while it records
// ("<UUID>-<seconds>").
bool hasWorkingRecordingName(const QString& path);

} // namespace shell
