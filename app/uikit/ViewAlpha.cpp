/*
 * Hands a widget's alpha unchanged to the platform layer's opacity setter.
 */
#include "uikit/ViewAlpha.h"

#include "platform/ui/ViewOpacity.h"

namespace uikit {

void setViewAlpha(QWidget* view, double alpha)
{
    ui::setViewOpacity(view, alpha);
}

} // namespace uikit
