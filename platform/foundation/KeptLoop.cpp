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
    while (!done)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker.join();
}

} // namespace foundation
