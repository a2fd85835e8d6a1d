#pragma once
// Views whose frames are given with the origin at the bottom left and y
// growing upward, inside Qt's top-left widgets. The numbers stay as they are
// given; the conversion happens only here, where a frame meets a widget.

#include <QPixmap>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QString>

class QWidget;

namespace ui {

// The Qt rectangle of a bottom-left frame inside a parent of the given height.
QRect widgetRectFromFrame(const QRectF& frame, double parentHeight);
// The bottom-left frame of a Qt rectangle inside a parent of the given height.
QRectF frameFromWidgetRect(const QRectF& rect, double parentHeight);
// A point in `widget`'s own top-left coordinates, as a bottom-left point.
QPointF bottomLeftPoint(const QPointF& topLeft, double height);

// Places the widget at the bottom-left frame inside its parent (nothing
// without a parent but the size).
void setBottomLeftFrame(QWidget* widget, const QRectF& frame);

// The named picture of the resources ("Images/<name>.png"); a null pixmap
// when there is none.
QPixmap imageNamed(const QString& name);

} // namespace ui
