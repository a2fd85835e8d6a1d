#pragma once
// The editor's named images ("Images/<name>.svg" or ".png" among the
// resources). A name without a file gives an empty icon, and the control
// then shows its text instead.

#include <QIcon>
#include <QString>

namespace editimages {
QIcon named(const QString& name);
} // namespace editimages
