#pragma once
// Every visible text of the kit goes through here with its English text as
// the key. The settings store installs the lookup of the chosen interface
// language; until it does, the English text is shown.

#include <QString>

#include <functional>

namespace uikit {

using LocalizedStringProvider = std::function<QString(const QString& key, const QString& desc)>;

QString localizedString(const QString& key, const QString& desc = {});
void setLocalizedStringProvider(LocalizedStringProvider provider);

// The notification posted when the interface language changes.
inline const char* const kLocalizedLanguageUpdateNotificationKey = "kLocalizedLanguageUpdateNotificationKey";

} // namespace uikit
