/*
 * Keeps the current time between 0 and the duration on every change, while the in and out times
 * are only made finite and may fall outside 0 to 1.
 */
#include "platform/ui/ProgressTimes.h"

#include <algorithm>
#include <cmath>

namespace {

double finiteOrZero(double v)
{
    return std::isfinite(v) ? v : 0.0;
}

} // namespace

namespace ui {

void ProgressTimes::setCurrentTime(double time)
{
    // Needs the duration first: while that is still 0, a time of 5 is stored as 0.
    m_currentTime = std::max(0.0, std::min(finiteOrZero(time), m_duration));
}

void ProgressTimes::setDuration(double duration)
{
    m_duration = std::max(0.0, finiteOrZero(duration));
    m_currentTime = std::min(m_currentTime, m_duration);
}

void ProgressTimes::setInTime(double time)
{
    m_inTime = finiteOrZero(time);
}

void ProgressTimes::setOutTime(double time)
{
    m_outTime = finiteOrZero(time);
}

float ProgressTimes::valueForTime(double time, float whenEmpty) const
{
    // A bar of no length maps every time to its empty value.
    if (!(m_duration > 0))
        return whenEmpty;
    return float(time / m_duration);
}

} // namespace ui
