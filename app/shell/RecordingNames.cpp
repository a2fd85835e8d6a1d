/*
 * Picks an unused name beside a recording and moves the file there with link and unlink, retrying
 * when another file takes the name in between.
 */
#include "shell/RecordingNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <unistd.h>

namespace shell {

namespace {
constexpr int kMaximumNameTries = 1000;
}

// For stem "x" and an mp4 file this tries x.mp4, x-2.mp4 and so on up to x-999.mp4. That last name
// is returned even if taken, so a caller must still create the file in a way that fails on an
// existing one.
QString freeRecordingPath(const QString& path, const QString& stem)
{
    const QFileInfo info(path);
    const QString suffix = info.suffix().isEmpty() ? QString() : QStringLiteral(".") + info.suffix();
    const QDir folder = info.dir();
    QString candidate = folder.filePath(stem + suffix);
    for (int n = 2; QFileInfo::exists(candidate) && n < kMaximumNameTries; ++n)
        candidate = folder.filePath(QStringLiteral("%1-%2%3").arg(stem).arg(n).arg(suffix));
    return candidate;
}

QString renameRecording(const QString& path, const QDateTime& when)
{
    if (path.isEmpty() || !QFileInfo::exists(path))
        return path;
    const QString stem = when.toString(QStringLiteral("yyyy-MM-dd_HHmmss"));
    // A hard link fails when the name is there already, so a file taken in the same second is
    // never replaced; the next free name is tried instead.
    for (int attempt = 0; attempt < kMaximumNameTries; ++attempt) {
        const QString target = freeRecordingPath(path, stem);
        if (QFileInfo(target).absoluteFilePath() == QFileInfo(path).absoluteFilePath())
            return path;
        const QByteArray from = QFile::encodeName(path);
        const QByteArray to = QFile::encodeName(target);
        if (::link(from.constData(), to.constData()) == 0) {
            ::unlink(from.constData());
            return target;
        }
        // Only a taken name is worth another try; other errors, such as a file system without hard
        // links, leave the recording under its old path.
        if (errno != EEXIST)
            break;
    }
    return path;
}

bool hasWorkingRecordingName(const QString& path)
{
    static const QRegularExpression working(
        QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}-\\d+$"));
    return working.match(QFileInfo(path).completeBaseName()).hasMatch();
}

} // namespace shell
