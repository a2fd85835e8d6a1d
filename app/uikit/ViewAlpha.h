#pragma once
// A view's alpha (its opacity with everything it draws), as layer-backed views have it.

class QWidget;

namespace uikit {

void setViewAlpha(QWidget* view, double alpha);

} // namespace uikit
