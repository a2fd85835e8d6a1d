#pragma once
// A text of the media bin's views in the interface language the settings
// chose, looked up by its English text.

#include "shell/GeneralSettings.h"

inline QString mediaText(const QString& key)
{
    return GeneralSettings::defaults().localizedString(key);
}
