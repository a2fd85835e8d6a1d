/*
 * Passes each scale and time-text call straight to the shared project edit manager and stores
 * nothing here, so all callers work with the same current scale.
 */
#include "timeline/TimelineGeometry.h"

#include "editing/ProjectEditManager.h"

namespace timeline {

double widthOfSeconds()
{
    return ProjectEditManager::projectEditManager().widthOfSeconds();
}

void setWidthOfSeconds(double pointsPerSecond)
{
    ProjectEditManager::projectEditManager().setWidthOfSeconds(pointsPerSecond);
}

void setZoom(double zoom)
{
    ProjectEditManager::projectEditManager().setZoom(zoom);
}

QString timeStringWithSeconds(double seconds)
{
    return ProjectEditManager::projectEditManager().timeStringWithSeconds(seconds);
}

} // namespace timeline
