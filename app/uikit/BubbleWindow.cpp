/*
 * Draws the arrow as a filled triangle and ties a bubble to another window while it shows. attach
 * sets the frame, then the transient parent, then shows the bubble; detach drops the tie and hides
 * it.
 */
#include "uikit/BubbleWindow.h"
#include "platform/ui/SeeThroughBackground.h"

#include "platform/ui/BottomLeftFrame.h"

#include <QPainter>
#include <QPainterPath>
#include <QWindow>

BubbleArrow::BubbleArrow(QWidget* parent) : QWidget(parent), color_(Qt::white)
{
    resize(kWidth, kHeight);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void BubbleArrow::setColor(const QColor& color)
{
    color_ = color;
    update();
}

void BubbleArrow::setMirrored(bool mirrored)
{
    mirrored_ = mirrored;
    update();
}

void BubbleArrow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal w = width(), h = height();
    QPainterPath path;
    if (!mirrored_) {
        // At 20 by 12 the tip is at (10, 4) over a base along y = 12; mirrored, it is at (10, 8)
        // under a base along y = 0.
        path.moveTo(w / 2, 4);
        path.lineTo(w, h);
        path.lineTo(0, h);
    } else {
        path.moveTo(w / 2, h - 4);
        path.lineTo(w, 0);
        path.lineTo(0, 0);
    }
    path.closeSubpath();
    painter.fillPath(path, color_);
}

BubbleWindow::BubbleWindow(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint)
{
    ui::setSeeThroughBackground(this);
    setAttribute(Qt::WA_ShowWithoutActivating);
}

QRectF BubbleWindow::viewRectOnScreen(const QWidget* view)
{
    return ui::rectOnScreen(view, ui::bounds(view));
}

void BubbleWindow::attach(QWidget* view, const QRectF& screenFrame)
{
    ui::setFrame(this, screenFrame);
    QWidget* window = view ? view->window() : nullptr;
    // Asking for the id creates the native window; before a first showing windowHandle() would
    // otherwise be null and the transient parent would not be set.
    winId();
    if (windowHandle())
        windowHandle()->setTransientParent(window && window->windowHandle() ? window->windowHandle() : nullptr);
    show();
    pWindow_ = window;
}

void BubbleWindow::detach()
{
    if (windowHandle())
        windowHandle()->setTransientParent(nullptr);
    pWindow_ = nullptr;
    hide();
}
