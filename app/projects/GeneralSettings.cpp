/*
 * Looks up the interface language and texts, and settles the folder for new packages on first
 * request in one shared instance.
 */
#include "projects/GeneralSettings.h"

#include "uikit/Localized.h"

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/UserDefaults.h"

#include <QDir>

GeneralSettings& GeneralSettings::defaults()
{
    static GeneralSettings settings;
    return settings;
}

QString GeneralSettings::language() const
{
    const QString stored =
        foundation::UserDefaults::standardUserDefaults().stringForKey(QStringLiteral("kGeneralSettingsLanguageKey"));
    return stored.isEmpty() ? QStringLiteral("English") : stored;
}

QString GeneralSettings::localizedString(const QString& key, const QString& desc) const
{
    // Only a null key is caught here; an empty one still goes to the lookup.
    return key.isNull() ? QString::fromLatin1("") : uikit::localizedString(key, desc);
}

QString GeneralSettings::defaultProjectPath()
{
    // An empty path counts as unset, so setting one brings the default back. A path set by the
    // caller is returned without creating its folder.
    if (m_defaultProjectPath.isEmpty()) {
        m_defaultProjectPath = foundation::AppFolders::videos() + QStringLiteral("/Tavlo Editor/Project");
        QDir().mkpath(m_defaultProjectPath);
    }
    return m_defaultProjectPath;
}
