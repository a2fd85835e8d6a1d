#pragma once
// The usage event of one of the editor's tools ("Features", with the tool's
// name under "M_Tools"), the one form the editor's panels, its viewer and the
// edit service report a tool in.

#include "shell/TLTrackEventManager.h"

inline void trackTool(const QString& tool)
{
    TLTrackEventManager::manager().trackOnceEvent(QStringLiteral("Features"),
                                                  QVariantMap{{QStringLiteral("M_Tools"), tool}});
}
