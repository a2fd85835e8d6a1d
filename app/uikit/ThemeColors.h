#pragma once
// The theme colours the windows and alert views share.

#include <QColor>

namespace uikit {

QColor f_windowBackgroundColor();
// Background of the camera and device recorder windows and of their error view.
QColor f_alertViewBGColor();
// The palette's accent colour.
QColor cellHighlightColor();

} // namespace uikit
