#pragma once
// A counting semaphore with dispatch semantics: wait() takes one unit,
// blocking until one is available or the time-out passes.

#include <condition_variable>
#include <mutex>

namespace foundation {

class DispatchSemaphore {
public:
    explicit DispatchSemaphore(long value = 0) : count_(value) {}

    // Returns one unit; wakes one waiter.
    void signal();
    // Waits for a unit. A negative time-out waits forever. Returns false when
    // the time-out passed first.
    bool wait(double timeoutSeconds = -1);

private:
    std::mutex mutex_;
    std::condition_variable cond_;
    long count_;
};

} // namespace foundation
