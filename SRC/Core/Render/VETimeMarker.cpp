/*
 * Stores the clock reading for each key under one mutex and reports the time elapsed since then.
 */
#include "Core/Render/VETimeMarker.h"

#include <cfloat>
#include <chrono>

VETimeMarker& VETimeMarker::shared()
{
    static VETimeMarker marker;
    return marker;
}

double VETimeMarker::now()
{
    std::function<double()> clock;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Copied so that the clock runs outside the lock; the mutex is not recursive, and a clock
        // using this object would otherwise deadlock.
        clock = m_clock;
    }
    if (clock)
        return clock();
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void VETimeMarker::mark(const QString& key)
{
    // Read before locking, because now() takes the same mutex.
    const double t = now();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_marks.insert(key, t);
}

double VETimeMarker::intervalSinceMark(const QString& key)
{
    const double t = now();
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_marks.constFind(key);
    if (it == m_marks.constEnd())
        return FLT_MAX;
    // Marked at 10.0 and asked at 12.5 gives 2.5.
    return t - it.value();
}

void VETimeMarker::clearMark(const QString& key)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_marks.remove(key);
}

void VETimeMarker::setClock(std::function<double()> clock)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_clock = std::move(clock);
}
