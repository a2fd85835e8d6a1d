#include "shell/VUAnalytics.h"

#include "platform/foundation/UserDefaults.h"
#include "shell/AnalyticsService.h"
#include "shell/BundleInfo.h"

namespace {
foundation::UserDefaults& store()
{
    return foundation::UserDefaults::standardUserDefaults();
}

void write(const QVariant& value, const QString& key)
{
    store().setObject(value, key);
    store().synchronize();
}

const QString kEnableKey = QStringLiteral("EnableRecordAnalytics");
const QString kNewUserKey = QStringLiteral("IsNewUser");
const QString kAppVersionKey = QStringLiteral("AppVersion");
const QString kLatestEventKey = QStringLiteral("LatestEvent");
} // namespace

VUAnalytics& VUAnalytics::defaultAnalytics()
{
    static VUAnalytics shared(QStringLiteral("VUAnalytics"));
    return shared;
}

QVariantMap VUAnalytics::info() const
{
    if (key_.isEmpty())
        return {};
    const QVariant stored = store().objectForKey(key_);
    if (stored.typeId() == QMetaType::QVariantMap)
        return stored.toMap();
    write(QVariantMap(), key_);
    return {};
}

void VUAnalytics::setInfo(const QVariantMap& info)
{
    if (!key_.isEmpty())
        write(info, key_);
}

void VUAnalytics::storeValue(const QVariant& value, const QString& key)
{
    QVariantMap progress = info();
    progress.insert(key, value);
    setInfo(progress);
}

void VUAnalytics::setValue(const QVariant& value, const QString& key)
{
    if (key.isEmpty() || !isValid())
        return;
    storeValue(value, key);
}

QVariant VUAnalytics::valueForKey(const QString& key) const
{
    return info().value(key);
}

void VUAnalytics::startEvent()
{
    if (enableRecordAnalytics())
        storeValue(true, QStringLiteral("startEvent"));
}

bool VUAnalytics::isValid() const
{
    return enableRecordAnalytics() && isNewUserForCurrentVersion();
}

void VUAnalytics::finishedEvent()
{
    write(QVariant(), key_);
    setEnableRecordAnalytics(false);
}

void VUAnalytics::cancelEvent()
{
    write(QVariant(), key_);
}

void VUAnalytics::setEnableRecordAnalytics(bool enable) { write(enable, kEnableKey); }
bool VUAnalytics::enableRecordAnalytics() { return store().boolForKey(kEnableKey); }

void VUAnalytics::setIsNewUser(bool isNew)
{
    store().setObject(isNew, kNewUserKey);
    write(BundleInfo::main().versionForRecords(), kAppVersionKey);
}

bool VUAnalytics::isNewUser() { return store().boolForKey(kNewUserKey); }

bool VUAnalytics::isNewUserForCurrentVersion()
{
    return isNewUser() && BundleInfo::main().versionForRecords() == store().stringForKey(kAppVersionKey);
}

void VUAnalytics::setLatestEvent(const QString& name) { write(name, kLatestEventKey); }

void VUAnalytics::finishedLatestEvent()
{
    const QString latest = store().stringForKey(kLatestEventKey);
    if (latest == QLatin1String("VUAnalyticsScreenRecord"))
        VUAnalyticsScreenRecord::defaultAnalytics().finishedEvent();
    else if (latest == QLatin1String("VUAnalyticsiOSRecord"))
        VUAnalyticsiOSRecord::defaultAnalytics().finishedEvent();
    else if (latest == QLatin1String("VUAnalyticsAudioRecord"))
        VUAnalyticsAudioRecord::defaultAnalytics().finishedEvent();
    else if (latest == QLatin1String("VUAnalyticsCameraRecord"))
        VUAnalyticsCameraRecord::defaultAnalytics().finishedEvent();
}

VUAnalyticsEdit& VUAnalyticsEdit::defaultAnalytics()
{
    static VUAnalyticsEdit shared;
    return shared;
}

void VUAnalyticsEdit::startEvent()
{
    VUAnalytics::startEvent();
    storeValue(true, QStringLiteral("Start-OnEdit"));
}

bool VUAnalyticsEdit::isValid() const
{
    return info().value(QStringLiteral("Start-OnEdit")).toBool() && isNewUserForCurrentVersion();
}

void VUAnalyticsEdit::finishedRecord(const QString& eventName)
{
    if (!isValid())
        return;
    storeValue(eventName, QStringLiteral("finishedRecord-Key"));
    storeValue(true, QStringLiteral("finishedRecord"));
}

void VUAnalyticsEdit::finishedEvent()
{
    const QString recorded = valueForKey(QStringLiteral("finishedRecord-Key")).toString();
    if (!isValid() || recorded.isEmpty())
        return;
    AnalyticsService::shared().trackEvent(QStringLiteral("OnEdit"), QVariantMap{{QStringLiteral("type"), recorded}});
    storeValue(false, QStringLiteral("Start-OnEdit"));
    VUAnalytics::finishedEvent();
}

bool VUAnalyticsEdit::didFinished()
{
    if (!isNewUserForCurrentVersion())
        return false;
    return !defaultAnalytics().isValid();
}

bool VUAnalyticsEdit::didFinishedRecord()
{
    if (didFinished() || !isNewUserForCurrentVersion())
        return true;
    return defaultAnalytics().valueForKey(QStringLiteral("finishedRecord-Key")).isValid();
}

void VUAnalyticsRecordFunnel::startRecord()
{
    setValue(true, QStringLiteral("startRecord"));
}

void VUAnalyticsRecordFunnel::startPlay()
{
    setValue(true, QStringLiteral("startPlay"));
    setLatestEvent(key());
}

void VUAnalyticsRecordFunnel::finishedEvent()
{
    if (!isValid())
        return;
    AnalyticsService::shared().trackEvent(eventName_, QVariantMap());
    VUAnalyticsEdit::defaultAnalytics().finishedRecord(eventName_);
    VUAnalytics::finishedEvent();
}

VUAnalyticsAudioRecord& VUAnalyticsAudioRecord::defaultAnalytics()
{
    static VUAnalyticsAudioRecord shared;
    return shared;
}

VUAnalyticsCameraRecord& VUAnalyticsCameraRecord::defaultAnalytics()
{
    static VUAnalyticsCameraRecord shared;
    return shared;
}

VUAnalyticsScreenRecord& VUAnalyticsScreenRecord::defaultAnalytics()
{
    static VUAnalyticsScreenRecord shared;
    return shared;
}

VUAnalyticsiOSRecord& VUAnalyticsiOSRecord::defaultAnalytics()
{
    static VUAnalyticsiOSRecord shared;
    return shared;
}
