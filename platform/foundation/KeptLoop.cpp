#include "platform/foundation/KeptLoop.h"

#include "platform/foundation/DispatchQueue.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

#include <atomic>
#include <thread>

namespace foundation {

void runKeepingMainLoop(const std::function<void()>& work)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread() || QCoreApplication::closingDown()) {
        work();
        return;
    }
    QEventLoop loop;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        work();
        done = true;
        // Queued, so it also reaches a loop that has not begun yet.
        postTo(&loop, [&loop] { loop.quit(); });
    });
    // The loop turns at least once, also when the work is done before it
    // starts: what was posted to the main thread before the work still runs
    // beside it, as it would beside a longer one. The quit is posted once,
    // after the work, so this loop returns once.
    do
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    while (!done);
    worker.join();
}

} // namespace foundation
