/*
 * Builds media times at the engine's one timescale and adds them so that an invalid time counts as
 * nothing instead of spoiling the sum.
 */
#include "Core/Project/VEMediaTime.h"

foundation::MediaTime time_make(int64_t value)
{
    return foundation::MediaTime::make(value, kVEMediaTimescale);
}

double time_seconds(const foundation::MediaTime& time)
{
    return time.isValid() ? time.seconds() : 0.0;
}

foundation::MediaTime time_add(const foundation::MediaTime& a, const foundation::MediaTime& b)
{
    if (a.isValid() && b.isValid())
        return a + b;
    if (a.isValid())
        return a;
    if (b.isValid())
        return b;
    return time_make(0);
}
