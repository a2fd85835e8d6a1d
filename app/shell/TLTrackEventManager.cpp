/*
 * Passes usage events to the shared analytics service. trackOnceEvent goes through trackEvent, so
 * a null name is dropped in both and repeated events are not filtered.
 */
#include "shell/TLTrackEventManager.h"

#include "shell/AnalyticsService.h"

TLTrackEventManager& TLTrackEventManager::manager()
{
    static TLTrackEventManager shared;
    return shared;
}

void TLTrackEventManager::trackEvent(const QString& name, const std::optional<QVariantMap>& properties)
{
    if (name.isNull())
        return;
    AnalyticsService::shared().trackEvent(name, properties);
}

void TLTrackEventManager::trackOnceEvent(const QString& name, const std::optional<QVariantMap>& properties)
{
    trackEvent(name, properties);
}
