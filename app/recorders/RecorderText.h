#pragma once
// A text of the recorder windows (camera, microphone, schedule, mirrored
// device) in the interface language the settings chose, looked up by its
// English text.

#include "shell/GeneralSettings.h"

inline QString recorderText(const QString& key)
{
    return GeneralSettings::defaults().localizedString(key);
}
