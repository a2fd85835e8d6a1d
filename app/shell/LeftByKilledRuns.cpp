#include "shell/LeftByKilledRuns.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UnfinishedFiles.h"
#include "platform/media/LeftRecording.h"

namespace shell {

int clearLeftByKilledRunsNow()
{
    return foundation::UnfinishedFiles::clearLeft([](const QString& path) {
        QString error;
        if (!media::completeLeftRecording(path, &error))
            foundation::log("LeftByKilledRuns", QStringLiteral("recording %1: %2").arg(path, error),
                            foundation::LogLevel::Error);
    });
}

void clearLeftByKilledRuns(std::function<void(int cleared)> done)
{
    foundation::DispatchQueue::global()->async([done = std::move(done)] {
        const int cleared = clearLeftByKilledRunsNow();
        if (done)
            foundation::DispatchQueue::main()->async([done, cleared] { done(cleared); });
    });
}

} // namespace shell
