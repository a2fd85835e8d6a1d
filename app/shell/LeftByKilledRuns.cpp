/*
 * Runs the clearing of what dead runs left, either on the calling thread or on a worker that
 * reports back on the main queue.
 */
#include "shell/LeftByKilledRuns.h"

#include "shell/LeftRecordings.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UnfinishedFiles.h"

namespace shell {

int clearLeftByKilledRunsNow()
{
    // The callback hands each recording to LeftRecordings, where it waits for its project's
    // editor.
    return foundation::UnfinishedFiles::clearLeftWithNotes(
        [](const QString& path, const QString& project) { LeftRecordings::complete(path, project); });
}

void clearLeftByKilledRuns(std::function<void(int cleared)> done)
{
    foundation::DispatchQueue::global()->async([done = std::move(done)] {
        const int cleared = clearLeftByKilledRunsNow();
        // The notification goes out even when nothing was cleared, and ahead of `done`.
        foundation::DispatchQueue::main()->async([done, cleared] {
            // An editor already open takes in what was left for its project.
            foundation::NotificationCenter::defaultCenter().post(LeftRecordings::kFoundNotification);
            if (done)
                done(cleared);
        });
    });
}

} // namespace shell
