#include "uikit/ViewAlpha.h"

#include <QGraphicsOpacityEffect>
#include <QWidget>

namespace uikit {

void setViewAlpha(QWidget* view, double alpha)
{
    if (!view)
        return;
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(view->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(view);
        view->setGraphicsEffect(effect);
    }
    effect->setOpacity(alpha);
}

} // namespace uikit
