/*
 * Appends usage events and caught exceptions to two text files in the application-support folder,
 * one record after another. An event goes to the installed backend if there is one, otherwise to
 * the usage log if the stored consent allows it. Exceptions go to the crash log without a consent
 * check.
 */
#include "shell/AnalyticsService.h"

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/UserDefaults.h"

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
const QString kConsentKey = QStringLiteral("AllowUsageEvents");

// A file that cannot be opened drops the line, and the caller is not told.
void appendLine(const QString& path, const QByteArray& line)
{
    QFile file(path);
    if (file.open(QIODevice::Append | QIODevice::WriteOnly))
        file.write(line + '\n');
}
} // namespace

AnalyticsService& AnalyticsService::shared()
{
    static AnalyticsService service;
    return service;
}

void AnalyticsService::start(const QString&, bool, bool analytics)
{
    // The secret identifies the application to a remote service; with everything
    // kept on the machine it is only checked for being present.
    started_ = true;
    analytics_ = analytics;
}

bool AnalyticsService::usageEventsAllowed()
{
    return foundation::UserDefaults::standardUserDefaults().boolForKey(kConsentKey);
}

void AnalyticsService::setUsageEventsAllowed(bool allowed)
{
    auto& store = foundation::UserDefaults::standardUserDefaults();
    store.setBool(allowed, kConsentKey);
    store.synchronize();
}

QString AnalyticsService::usageLogPath()
{
    return foundation::AppFolders::applicationSupport() + QStringLiteral("/usage-events.log");
}

QString AnalyticsService::crashLogPath()
{
    return foundation::AppFolders::applicationSupport() + QStringLiteral("/crash.log");
}

void AnalyticsService::trackEvent(const QString& name, const std::optional<QVariantMap>& properties)
{
    if (name.isEmpty())
        return;
    // An installed backend takes the event before consent is looked at, and the log file is then
    // left alone.
    if (backend_) {
        backend_(name, properties);
        return;
    }
    if (!usageEventsAllowed())
        return;
    QJsonObject entry{{QStringLiteral("time"), QDateTime::currentDateTimeUtc().toString(Qt::ISODate)},
                      {QStringLiteral("event"), name}};
    if (properties)
        entry.insert(QStringLiteral("properties"), QJsonObject::fromVariantMap(*properties));
    // Compact JSON holds no line breaks, so an event stays on one line, with its keys in sorted
    // order: {"event":"NewUser","time":"..."}.
    appendLine(usageLogPath(), QJsonDocument(entry).toJson(QJsonDocument::Compact));
}

void AnalyticsService::reportException(const QString& what)
{
    const QString line = QDateTime::currentDateTimeUtc().toString(Qt::ISODate) + QStringLiteral(" uncaught exception: ") + what;
    appendLine(crashLogPath(), line.toUtf8());
}
