#pragma once
// The one entry through which the editor, the start window and the stock
// browser report usage events.

#include <QString>
#include <QVariantMap>

#include <optional>

class TLTrackEventManager {
public:
    static TLTrackEventManager& manager();
    // An empty name sends nothing; no dictionary sends the event by name alone.
    void trackEvent(const QString& name, const std::optional<QVariantMap>& properties);
    // The same as trackEvent: every call sends.
    void trackOnceEvent(const QString& name, const std::optional<QVariantMap>& properties);
};
