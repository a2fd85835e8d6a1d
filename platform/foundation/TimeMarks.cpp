/*
 * Stores the latest steady-clock time for each key in a mutex-guarded table and answers queries
 * with the seconds elapsed since.
 */
#include "platform/foundation/TimeMarks.h"

namespace foundation {

TimeMarks& TimeMarks::shared()
{
    static TimeMarks marks;
    return marks;
}

void TimeMarks::markWithKey(const QString& key)
{
    // Read before locking, so a wait for the mutex does not make the mark later.
    const auto now = std::chrono::steady_clock::now();
    std::lock_guard lock(mutex_);
    marks_.insert(key, now);
}

double TimeMarks::timeIntervalSinceLastMark(const QString& key) const
{
    const auto now = std::chrono::steady_clock::now();
    std::lock_guard lock(mutex_);
    const auto it = marks_.constFind(key);
    if (it == marks_.constEnd())
        return kNeverMarked;
    return std::chrono::duration<double>(now - it.value()).count();
}

} // namespace foundation
