#include "platform/foundation/DispatchSemaphore.h"

#include <chrono>

namespace foundation {

void DispatchSemaphore::signal()
{
    // Notified under the lock: a waiter cannot return, and destroy the
    // semaphore, before this call is done with it.
    std::lock_guard lock(mutex_);
    ++count_;
    cond_.notify_one();
}

bool DispatchSemaphore::wait(double timeoutSeconds)
{
    std::unique_lock lock(mutex_);
    if (timeoutSeconds < 0) {
        cond_.wait(lock, [&] { return count_ > 0; });
    } else if (!cond_.wait_for(lock, std::chrono::duration<double>(timeoutSeconds), [&] { return count_ > 0; })) {
        return false;
    }
    --count_;
    return true;
}

} // namespace foundation
