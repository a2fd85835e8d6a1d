/*
 * Both accessors build their shared object on first use, thread-safely.
 */
#include "uikit/TimeMarker.h"

TimeMarker& TimeMarker::shareTimeMarker()
{
    static TimeMarker marker;
    return marker;
}

SystemConfig& SystemConfig::systemConfig()
{
    static SystemConfig config;
    return config;
}
