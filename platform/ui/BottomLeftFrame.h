#pragma once
// Views whose frames are given with the origin at the bottom left and y
// growing upward, inside Qt's top-left widgets. The numbers stay as they are
// given; the conversion happens only here, where a frame meets a widget.

#include <QPixmap>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QString>
#include <QTransform>

class QScreen;
class QScrollArea;
class QWidget;

namespace ui {

// The Qt rectangle of a bottom-left frame inside a parent of the given height.
QRect widgetRectFromFrame(const QRectF& frame, double parentHeight);
// The bottom-left frame of a Qt rectangle inside a parent of the given height.
QRectF frameFromWidgetRect(const QRectF& rect, double parentHeight);
// A point in `widget`'s own top-left coordinates, as a bottom-left point.
QPointF bottomLeftPoint(const QPointF& topLeft, double height);

// The transform a graphics view shows a y-up scene with: scene (x, y) lands
// at (x, height - y) of a viewport of that height. Items of such a scene keep
// bottom-left frames and turn counter-clockwise for positive angles.
QTransform bottomLeftSceneTransform(double height);

// Places the widget at the bottom-left frame inside its parent (nothing
// without a parent but the size).
void setBottomLeftFrame(QWidget* widget, const QRectF& frame);

// Windows measure from the bottom of the primary screen: the height that
// screen coordinates are turned against.
double screenSpaceHeight();

// The widget's bottom-left frame: a child's in its parent, a window's on the screen.
QRectF frame(const QWidget* widget);
// Places a child (in its parent) or a window (on the screen) at a bottom-left frame.
void setFrame(QWidget* widget, const QRectF& frame);
// The widget's own bounds, origin (0, 0).
QRectF bounds(const QWidget* widget);
// A bottom-left rectangle of the widget's own coordinates, on the screen.
QRectF rectOnScreen(const QWidget* widget, const QRectF& rect);
// The visible frame of a screen (without the desktop's panels), bottom left;
// the primary screen's for none.
QRectF visibleFrame(const QScreen* screen);
// The part of a widget inside all its ancestors, up to its window, in its own
// top-left coordinates; empty while it is not visible. Unlike
// QWidget::visibleRegion the opaque siblings drawn over it are not taken
// away: that is a pass over all the siblings per call, which a view among
// hundreds of siblings, asked after every zoom and scroll, cannot afford.
QRect rectInsideAncestors(const QWidget* widget);

// The part of a scroll area's document that shows, in the document's own
// bottom-left coordinates (a document shorter than the viewport shows from
// its bottom).
QRectF documentVisibleRect(const QScrollArea* scrollArea);
// Scrolls so that the document's bottom-left point is the visible part's
// origin, as far as the scroll bars reach.
void scrollPoint(QScrollArea* scrollArea, const QPointF& point);

// The file of a named picture of the resources: "Images/<name>.png", else
// "Images/<name>.svg"; empty when there is none.
QString imagePathNamed(const QString& name);
// The named picture of the resources (imagePathNamed), an SVG drawn at its
// own size; a null pixmap when there is none.
QPixmap imageNamed(const QString& name);

} // namespace ui
