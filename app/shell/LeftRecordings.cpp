#include "shell/LeftRecordings.h"

#include "shell/RecordingNames.h"

#include "platform/foundation/Log.h"
#include "platform/media/LeftRecording.h"

#include <QFileInfo>

#include <mutex>

namespace shell {

namespace {

struct Waiting {
    std::mutex mutex;
    std::vector<LeftRecording> recordings;
};

Waiting& waiting()
{
    static Waiting w;
    return w;
}

} // namespace

void LeftRecordings::complete(const QString& path, const QString& project)
{
    // The time it was cut off is the last it was written.
    const QDateTime cutOff = QFileInfo(path).lastModified();
    QString error;
    LeftRecording left{path, project, media::completeLeftRecording(path, &error)};
    if (!left.kept) {
        foundation::log("LeftByKilledRuns", QStringLiteral("recording %1: %2").arg(path, error),
                        foundation::LogLevel::Error);
        // One that could not be read stays where it is, unmentioned; one that held nothing is gone.
        if (QFileInfo::exists(path))
            return;
    } else if (hasWorkingRecordingName(path)) {
        left.path = renameRecording(path, cutOff);
    }
    Waiting& w = waiting();
    std::lock_guard lock(w.mutex);
    w.recordings.push_back(std::move(left));
}

std::vector<LeftRecording> LeftRecordings::takeFor(const QString& project)
{
    Waiting& w = waiting();
    std::lock_guard lock(w.mutex);
    std::vector<LeftRecording> taken;
    std::erase_if(w.recordings, [&](const LeftRecording& left) {
        if (left.project.isEmpty() || left.project != project)
            return false;
        taken.push_back(left);
        return true;
    });
    return taken;
}

} // namespace shell
