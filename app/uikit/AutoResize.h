#pragma once
// Frame accessors and fit operations with which windows lay their controls
// out in code. Frames are y up (platform/ui/BottomLeftFrame.h): a view's in its
// parent, a window's on the screen. The fit operations measure what a
// control's content needs and resize it, keeping the edges that its
// autoresizing mask pins.

#include <QSize>
#include <QSizeF>

class QTextEdit;
class QWidget;

namespace uikit {

// The autoresizing mask bits.
enum AutoresizingMask : int {
    kViewNotSizable = 0,
    kViewMinXMargin = 1,
    kViewWidthSizable = 2,
    kViewMaxXMargin = 4,
    kViewMinYMargin = 8,
    kViewHeightSizable = 16,
    kViewMaxYMargin = 32,
};
void setAutoresizingMask(QWidget* view, int mask);
int autoresizingMask(const QWidget* view);

float ar_minX(const QWidget* view);
float ar_maxX(const QWidget* view);
float ar_minY(const QWidget* view);
float ar_maxY(const QWidget* view);
float ar_width(const QWidget* view);
float ar_height(const QWidget* view);
float ar_midX(const QWidget* view);
float ar_midY(const QWidget* view);

// What the control's content needs within the bounds: text views measure
// their text, labels their text (wrapped when they wrap), other controls
// answer their size hint.
QSizeF sizeThatFits(const QWidget* control, const QSizeF& bounds);
// The bounding size of a text view's text laid out within the bounds; zero without text.
QSizeF tv_sizeThatFits(const QTextEdit* view, const QSizeF& bounds);

QSizeF aspectFitSize(const QWidget* control);
QSizeF aspectFitSizeInWidth(const QWidget* control, float width);
QSizeF aspectFitSizeInHeight(const QWidget* control, float height);
QSizeF aspectFitSizeInSize(const QWidget* control, const QSizeF& size);
void autoSizeFit(QWidget* control);

// A main window's first size and place: `wanted`, cut to the free area of the
// screen it opens on (less `frameHeight`, the window manager's title bar),
// never below the window's minimum size, and centred in that area.
void placeOnScreen(QWidget* window, const QSize& wanted, int frameHeight = 0);

} // namespace uikit
