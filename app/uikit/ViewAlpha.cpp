#include "uikit/ViewAlpha.h"

#include <QGraphicsOpacityEffect>
#include <QWidget>

namespace uikit {

void setViewAlpha(QWidget* view, double alpha)
{
    if (!view)
        return;
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(view->graphicsEffect());
    // An opaque view draws without an effect. Qt's opacity effect at full
    // opacity draws its view with the window's own painter, and an opacity
    // effect of a part inside it then finds that painter busy and draws
    // nothing (the dim part of a slider's track vanished once the slider
    // was enabled).
    if (alpha >= 1.0) {
        if (effect)
            view->setGraphicsEffect(nullptr);
        return;
    }
    if (!effect) {
        effect = new QGraphicsOpacityEffect(view);
        view->setGraphicsEffect(effect);
    }
    effect->setOpacity(alpha);
}

} // namespace uikit
