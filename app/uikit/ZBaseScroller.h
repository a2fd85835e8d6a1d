#pragma once
// A scroll bar that draws only a slim rounded knob in "#696677" on a clear track.

#include <QRectF>
#include <QScrollBar>

class ZBaseScroller : public QScrollBar {
    Q_OBJECT
public:
    explicit ZBaseScroller(Qt::Orientation orientation, QWidget* parent = nullptr);

    // The knob as drawn: the style's knob rectangle, slimmed to 4.5 points.
    QRectF knobRect() const;
    static int zeroWidth() { return 0; }

protected:
    void paintEvent(QPaintEvent* event) override;
};
