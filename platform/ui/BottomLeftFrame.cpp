#include "platform/ui/BottomLeftFrame.h"

#include "platform/foundation/AppFolders.h"

#include <QHash>
#include <QWidget>

#include <cmath>

namespace ui {

QRect widgetRectFromFrame(const QRectF& frame, double parentHeight)
{
    const double top = parentHeight - frame.y() - frame.height();
    return QRect(int(std::lround(frame.x())), int(std::lround(top)), int(std::lround(frame.width())),
                 int(std::lround(frame.height())));
}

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
    QRect r = widgetRectFromFrame(frame, widget->parentWidget() ? parentHeight : frame.y() + frame.height());
    r.setWidth(std::max(0, r.width()));
    r.setHeight(std::max(0, r.height()));
    widget->setGeometry(r);
}

QPixmap imageNamed(const QString& name)
{
    if (name.isEmpty())
        return {};
    static QHash<QString, QPixmap> cache;
    auto it = cache.constFind(name);
    if (it != cache.constEnd())
        return *it;
    const QString path = foundation::Resources::pathForResource(QStringLiteral("Images/") + name, QStringLiteral("png"));
    QPixmap pixmap;
    if (!path.isEmpty())
        pixmap.load(path);
    cache.insert(name, pixmap);
    return pixmap;
}

} // namespace ui
