#include "platform/ui/ViewOpacity.h"

#include <QGraphicsEffect>
#include <QPaintEngine>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

namespace ui {

namespace {

class PaintedPartOpacity final : public QGraphicsEffect {
    Q_OBJECT
public:
    explicit PaintedPartOpacity(QWidget* view) : QGraphicsEffect(view), m_view(view) {}

    double opacity() const { return m_opacity; }
    void setOpacity(double opacity)
    {
        if (opacity == m_opacity)
            return;
        m_opacity = opacity;
        update();
    }

protected:
    void draw(QPainter* painter) override
    {
        if (m_opacity <= 0)
            return;
        // The painter stands at the view's origin; what is to be painted is
        // the paint engine's system clip, in device pixels (none when the
        // view is rendered whole, into a picture of its own).
        QRect part = m_view->rect();
        if (const QPaintEngine* engine = painter->paintEngine(); engine && !engine->systemClip().isEmpty())
            part &= painter->deviceTransform().inverted().mapRect(engine->systemClip().boundingRect());
        if (part.isEmpty())
            return;
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
        QPixmap picture(part.size() * ratio);
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::transparent);
        // Drawn from inside the view's own paint, the view renders without this effect.
        m_view->render(&picture, QPoint(), QRegion(part), QWidget::DrawChildren);
        painter->save();
        painter->setOpacity(painter->opacity() * m_opacity);
        painter->drawPixmap(part.topLeft(), picture);
        painter->restore();
    }

private:
    QWidget* m_view;
    double m_opacity = 1;
};

} // namespace

void setViewOpacity(QWidget* widget, double opacity)
{
    if (!widget)
        return;
    auto* effect = qobject_cast<PaintedPartOpacity*>(widget->graphicsEffect());
    // An opaque view draws without an effect: an effect at full opacity drew
    // its view with the window's own painter, and an effect of a part inside
    // it then found that painter busy and drew nothing (the dim part of a
    // slider's track vanished once the slider was enabled).
    if (opacity >= 1.0) {
        if (widget->graphicsEffect())
            widget->setGraphicsEffect(nullptr);
        return;
    }
    if (!effect) {
        effect = new PaintedPartOpacity(widget);
        widget->setGraphicsEffect(effect);
    }
    effect->setOpacity(opacity);
}

double viewOpacity(const QWidget* widget)
{
    const auto* effect = widget ? qobject_cast<const PaintedPartOpacity*>(widget->graphicsEffect()) : nullptr;
    return effect ? effect->opacity() : 1.0;
}

} // namespace ui

#include "ViewOpacity.moc"
