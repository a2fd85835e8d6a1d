#pragma once
// The interface's named images as icons, found as `ui::imageNamed` finds
// them ("Images/<name>.png", else ".svg", among the resources); an SVG stays
// sharp at any size. A name without a file gives an empty icon, and the
// control then shows its text instead.

#include <QIcon>
#include <QString>

namespace editimages {
QIcon named(const QString& name);
} // namespace editimages
