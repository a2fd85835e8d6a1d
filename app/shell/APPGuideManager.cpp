/*
 * Keeps guide flags in the user defaults, where the presence of a value, not its content, marks a
 * guide as shown. An empty key is not stored and reads as not shown.
 */
#include "shell/APPGuideManager.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"

APPGuideManager& APPGuideManager::manager()
{
    static APPGuideManager shared;
    return shared;
}

APPGuideManager::APPGuideManager()
{
    saveGuideForKey(QStringLiteral("Guide_Preview_TransformKey"));
}

bool APPGuideManager::guideForKey(const QString& key) const
{
    if (key.isEmpty())
        return false;
    return foundation::UserDefaults::standardUserDefaults().objectForKey(key).isValid();
}

void APPGuideManager::saveGuideForKey(const QString& key)
{
    if (key.isEmpty())
        return;
    auto& store = foundation::UserDefaults::standardUserDefaults();
    // Stored before the notification goes out, so an observer that asks guideForKey() finds the
    // new entry.
    store.setObject(QStringLiteral("YES"), key);
    store.synchronize();
    foundation::NotificationCenter::defaultCenter().post(QStringLiteral("GuideKeyStatusUpdateNoti"));
}
