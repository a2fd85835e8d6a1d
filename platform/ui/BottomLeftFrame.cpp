/*
 * Turns rectangles and points between a y-up space measured from the bottom left and Qt's top-left
 * pixels, and loads the named pictures of the resources. The flip subtracts y, and for a rectangle
 * its height too, from the height of the enclosing space: the parent for a child, the primary
 * screen for a window, the document for a scroll area. That height is read at the time of the
 * call, so a frame placed earlier has to be placed again when its parent's height changes.
 */
#include "platform/ui/BottomLeftFrame.h"

#include "platform/foundation/AppFolders.h"

#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSvgRenderer>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace ui {

// A frame (10, 20, 100, 30) in a parent 200 high gives top 200 - 20 - 30 = 150, so (10, 150, 100,
// 30). Position and size are rounded separately: x 10.4 with width 20.4 ends at 30, not at the 31
// that the exact edge 30.8 would round to.
QRect widgetRectFromFrame(const QRectF& frame, double parentHeight)
{
    const double top = parentHeight - frame.y() - frame.height();
    return QRect(int(std::lround(frame.x())), int(std::lround(top)), int(std::lround(frame.width())),
                 int(std::lround(frame.height())));
}

// The same flip undone, without rounding.
QRectF frameFromWidgetRect(const QRectF& rect, double parentHeight)
{
    return QRectF(rect.x(), parentHeight - rect.y() - rect.height(), rect.width(), rect.height());
}

QPointF bottomLeftPoint(const QPointF& topLeft, double height)
{
    return QPointF(topLeft.x(), height - topLeft.y());
}

void setBottomLeftFrame(QWidget* widget, const QRectF& frame)
{
    if (!widget)
        return;
    const double parentHeight = widget->parentWidget() ? widget->parentWidget()->height() : frame.height();
    // Without a parent the frame's own upper edge serves as the height, which makes the top 0.
    QRect r = widgetRectFromFrame(frame, widget->parentWidget() ? parentHeight : frame.y() + frame.height());
    r.setWidth(std::max(0, r.width()));
    r.setHeight(std::max(0, r.height()));
    widget->setGeometry(r);
}

double screenSpaceHeight()
{
    const QScreen* primary = QGuiApplication::primaryScreen();
    // QRect::bottom() is the last row inside, y + height - 1: a screen 1080 high at y 0 has bottom
    // 1079, hence the 1 added.
    return primary ? primary->geometry().bottom() + 1 : 0;
}

QRectF frame(const QWidget* widget)
{
    if (!widget)
        return {};
    if (widget->isWindow())
        return frameFromWidgetRect(QRectF(widget->geometry()), screenSpaceHeight());
    const QWidget* parent = widget->parentWidget();
    return frameFromWidgetRect(QRectF(widget->geometry()), parent ? parent->height() : 0);
}

void setFrame(QWidget* widget, const QRectF& frame)
{
    if (!widget)
        return;
    // Asks isWindow() rather than for a parent, because a dialog can have a parent and still be
    // placed on the screen.
    if (!widget->isWindow()) {
        setBottomLeftFrame(widget, frame);
        return;
    }
    widget->setGeometry(widgetRectFromFrame(frame, screenSpaceHeight()));
}

QRectF bounds(const QWidget* widget)
{
    return widget ? QRectF(0, 0, widget->width(), widget->height()) : QRectF();
}

QRect rectInsideAncestors(const QWidget* widget)
{
    if (!widget || !widget->isVisible())
        return {};
    QRect inside = widget->rect();
    // The widget's origin in the coordinates of the ancestor reached so far.
    QPoint origin;
    for (const QWidget* w = widget; !w->isWindow() && w->parentWidget(); w = w->parentWidget()) {
        origin += w->pos();
        // The ancestor's rectangle is brought into the widget's coordinates before the cut. A 50 x
        // 20 widget at (-10, 5) in a 100 x 100 parent meets (10, -5, 100, 100) and keeps (10, 0,
        // 40, 20).
        inside &= w->parentWidget()->rect().translated(-origin);
        if (inside.isEmpty())
            return {};
    }
    return inside;
}

QRectF rectOnScreen(const QWidget* widget, const QRectF& rect)
{
    if (!widget)
        return {};
    // Flipped twice: with the widget's height to reach Qt's coordinates, then with the screen's
    // height after the mapping.
    const QRectF local = frameFromWidgetRect(rect, widget->height());
    const QPointF topLeft = widget->mapToGlobal(local.topLeft());
    return frameFromWidgetRect(QRectF(topLeft, local.size()), screenSpaceHeight());
}

QRectF visibleFrame(const QScreen* screen)
{
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    return frameFromWidgetRect(QRectF(screen->availableGeometry()), screenSpaceHeight());
}

QTransform bottomLeftSceneTransform(double height)
{
    return QTransform(1, 0, 0, -1, 0, height);
}

QString imagePathNamed(const QString& name)
{
    if (name.isEmpty())
        return {};
    const QString file = QStringLiteral("Images/") + name;
    const QString png = foundation::Resources::pathForResource(file, QStringLiteral("png"));
    return png.isEmpty() ? foundation::Resources::pathForResource(file, QStringLiteral("svg")) : png;
}

QPixmap imageNamed(const QString& name)
{
    if (name.isEmpty())
        return {};
    // Pictures stay for the life of the process. A name that gave nothing is kept as a null
    // pixmap, so its file is not searched for again.
    static QHash<QString, QPixmap> cache;
    auto it = cache.constFind(name);
    if (it != cache.constEnd())
        return *it;
    QPixmap pixmap;
    const QString path = imagePathNamed(name);
    if (path.endsWith(QLatin1String(".png"))) {
        pixmap.load(path);
    } else if (!path.isEmpty()) {
        // Drawn at the size the picture names, as a bitmap of that size would be.
        QSvgRenderer renderer(path);
        const QSize size = renderer.defaultSize();
        if (renderer.isValid() && !size.isEmpty()) {
            QImage image(size, QImage::Format_ARGB32_Premultiplied);
            // A new QImage holds undefined pixels, and the drawing may leave some of them
            // untouched.
            image.fill(Qt::transparent);
            QPainter painter(&image);
            renderer.render(&painter);
            painter.end();
            pixmap = QPixmap::fromImage(image);
        }
    }
    cache.insert(name, pixmap);
    return pixmap;
}

QRectF documentVisibleRect(const QScrollArea* scrollArea)
{
    const QWidget* document = scrollArea->widget();
    const QSize viewport = scrollArea->viewport()->size();
    if (!document)
        return QRectF(0, 0, viewport.width(), viewport.height());
    const double x = scrollArea->horizontalScrollBar()->value();
    const double top = scrollArea->verticalScrollBar()->value();
    // For a document 1000 high in a viewport of 300, scroll value 0 gives y 700 and value 700
    // gives y 0. A document 200 high would give -100, which becomes 0.
    const double y = std::max(0.0, document->height() - top - viewport.height());
    return QRectF(x, y, viewport.width(), viewport.height());
}

void scrollPoint(QScrollArea* scrollArea, const QPointF& point)
{
    const QWidget* document = scrollArea->widget();
    scrollArea->horizontalScrollBar()->setValue(int(std::lround(point.x())));
    if (document) {
        // The inverse of documentVisibleRect: y 700 in that 1000 high document scrolls to 0.
        // setValue keeps the result within the bar's range.
        const double top = document->height() - scrollArea->viewport()->height() - point.y();
        scrollArea->verticalScrollBar()->setValue(int(std::lround(top)));
    }
}

} // namespace ui
