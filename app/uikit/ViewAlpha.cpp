#include "uikit/ViewAlpha.h"

#include "platform/ui/ViewOpacity.h"

namespace uikit {

void setViewAlpha(QWidget* view, double alpha)
{
    // An opaque view draws without an effect: Qt's effects at full opacity
    // drew their view with the window's own painter, and an effect of a part
    // inside it then found that painter busy and drew nothing (the dim part of
    // a slider's track vanished once the slider was enabled).
    ui::setViewOpacity(view, alpha);
}

} // namespace uikit
