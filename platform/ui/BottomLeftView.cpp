/*
 * A widget that keeps its place as a bottom-left frame and paints a background and a border. The
 * frame is stored unrounded, and applyFrame turns it into whole pixels against the parent's
 * current height. When a view's height changes, its resize event runs applyFrame on its direct
 * child views, so they keep their distance from the bottom. A flag notes that a resize has already
 * marked the whole view for repainting, until the next paint event clears it.
 */
#include "platform/ui/BottomLeftView.h"

#include "platform/ui/BottomLeftFrame.h"
#include "platform/ui/LayerShapes.h"
#include "platform/ui/ViewOpacity.h"

#include <QPainter>
#include <QResizeEvent>

namespace ui {

BottomLeftView::BottomLeftView(QWidget* parent) : QWidget(parent) {}

void BottomLeftView::setFrame(const QRectF& frame)
{
    m_frame = frame;
    applyFrame();
}

void BottomLeftView::applyFrame()
{
    if (parentWidget()) {
        const QSize before = size();
        setBottomLeftFrame(this, m_frame);
        // A child resized while it shows has its whole new area marked for
        // repainting by Qt (a move alone may be a copy of its old pixels).
        if (size() != before && isVisible() && !testAttribute(Qt::WA_StaticContents))
            m_resizedUnpainted = true;
    } else {
        resize(std::max(0, int(std::lround(m_frame.width()))), std::max(0, int(std::lround(m_frame.height()))));
    }
}

// A look set again unchanged asks for no paint: a timeline sets it on
// hundreds of views at each scroll.
void BottomLeftView::setBackgroundColor(const QColor& color)
{
    if (m_backgroundColor == color)
        return;
    m_backgroundColor = color;
    update();
}

void BottomLeftView::setBorderColor(const QColor& color)
{
    if (m_borderColor == color)
        return;
    m_borderColor = color;
    update();
}

void BottomLeftView::setBorderWidth(double width)
{
    if (m_borderWidth == width)
        return;
    m_borderWidth = width;
    update();
}

void BottomLeftView::setCornerRadius(double radius)
{
    if (m_cornerRadius == radius)
        return;
    m_cornerRadius = radius;
    update();
}

void BottomLeftView::setAlphaValue(double alpha)
{
    m_alphaValue = alpha;
    setViewOpacity(this, alpha);
}

void BottomLeftView::resizeEvent(QResizeEvent* event)
{
    // Sizes are compared after rounding, so a frame 100.4 wide keeps its fraction when its own
    // resize to 100 arrives here.
    QWidget::resizeEvent(event);
    // A size given by a layout or a scroll area becomes the frame's size.
    if (int(std::lround(m_frame.width())) != event->size().width() ||
        int(std::lround(m_frame.height())) != event->size().height())
        m_frame.setSize(QSizeF(event->size()));
    // A child 20 high at y 10 has its top at 70 in a view of 100 and at 120 once the view is 150
    // high. A change of width alone moves no child.
    if (event->oldSize().height() != event->size().height()) {
        for (QObject* child : children())
            if (auto* view = dynamic_cast<BottomLeftView*>(child))
                view->applyFrame();
    }
}

void BottomLeftView::updateUnlessResized()
{
    // The pending repaint covers the whole view already, so another request would add nothing.
    if (!m_resizedUnpainted)
        update();
}

bool BottomLeftView::event(QEvent* event)
{
    // Cleared here rather than in paintEvent, so a subclass with its own paintEvent need not do
    // it.
    if (event->type() == QEvent::Paint)
        m_resizedUnpainted = false;
    return QWidget::event(event);
}

void BottomLeftView::paintEvent(QPaintEvent*)
{
    const bool fill = m_backgroundColor.isValid() && m_backgroundColor.alpha() > 0;
    const bool stroke = m_borderWidth > 0 && m_borderColor.isValid();
    if (!fill && !stroke)
        return;
    QPainter painter(this);
    paintLayer(painter, rect(), m_backgroundColor, m_borderColor, m_borderWidth, m_cornerRadius);
}

void BottomLeftView::paintLayer(QPainter& painter, const QRectF& rect, const QColor& background, const QColor& border,
                                double borderWidth, double cornerRadius)
{
    // The path drawing is the fallback for whatever the shared shapes turn down by returning
    // false.
    if (!LayerShapes::shared().paint(painter, rect, background, border, borderWidth, cornerRadius))
        LayerShapes::paintPath(painter, rect, background, border, borderWidth, cornerRadius);
}

QPointF locationInView(const QWidget* view, const QPointF& scenePosition)
{
    if (!view)
        return scenePosition;
    // The position is taken as the window's top-left coordinates; only the result is y-up.
    const QPointF local = view->mapFrom(view->window(), scenePosition);
    return bottomLeftPoint(local, view->height());
}

QRectF convertRect(const QRectF& rect, const QWidget* from, const QWidget* to)
{
    if (!from || !to)
        return QRectF();
    // Only the top-left corner is mapped and the size is carried over. Both views must be in one
    // window, since the step between them uses window coordinates. From a view 100 high at (20,
    // 30), the rectangle (5, 10, 40, 20) has its corner at (25, 100) in the window; in a view 200
    // high at (0, 50) it becomes (25, 130, 40, 20).
    const QRectF topLeft(QPointF(rect.x(), from->height() - rect.y() - rect.height()), rect.size());
    const QPointF inWindow = from->mapTo(from->window(), topLeft.topLeft());
    const QPointF inTo = to->mapFrom(to->window(), inWindow);
    return QRectF(inTo.x(), to->height() - inTo.y() - rect.height(), rect.width(), rect.height());
}

} // namespace ui
