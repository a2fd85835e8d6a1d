#pragma once
// The crash-report and usage-event service. Exceptions caught by the event
// loop are written to a crash log in the application-support folder. Usage
// events are handed to a backend: a local log file when the user has allowed
// usage events ("AllowUsageEvents" in the user defaults, off by default), a
// backend that keeps nothing otherwise. Nothing is ever sent off the machine.

#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class AnalyticsService {
public:
    // Whoever keeps the events; the default is chosen by the user's consent.
    using Backend = std::function<void(const QString& name, const std::optional<QVariantMap>& properties)>;

    static AnalyticsService& shared();

    // Starts the service with the application's secret (never written anywhere) and its services.
    void start(const QString& secret, bool crashReports, bool analytics);
    bool isStarted() const { return started_; }
    // The second service, started with its default configuration.
    void startDefault() { defaultStarted_ = true; }

    // A named event with a property dictionary, or none.
    void trackEvent(const QString& name, const std::optional<QVariantMap>& properties = std::nullopt);
    // Writes an exception into the crash log.
    void reportException(const QString& what);

    // Replaces the backend (tests record events with it); empty restores the consent rule.
    void setBackend(Backend backend) { backend_ = std::move(backend); }
    static bool usageEventsAllowed();
    static void setUsageEventsAllowed(bool allowed);
    static QString usageLogPath();
    static QString crashLogPath();

private:
    Backend backend_;
    bool started_ = false;
    bool defaultStarted_ = false;
    bool analytics_ = false;
};
