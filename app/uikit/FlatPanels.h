#pragma once
// Panels and controls that paint themselves in a few fills, without the
// style: a style sheet costs a rule match for every widget under it when the
// window is first shown and again on each paint, which the start window
// cannot afford. Each draws what the style sheet it stands for drew, to the
// pixel: the same rounded outline, fill and text.

#include <QColor>
#include <QPainter>
#include <QLineEdit>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollBar>
#include <QWidget>

namespace uikit {

// The outline a style sheet's "border-radius" gives a box without a border:
// the rectangle's four edges joined by quarter circles of the radius, or the
// plain rectangle where two corners do not fit along a side.
QPainterPath roundedPanelPath(const QRectF& rect, qreal radius);

// The one colour `fill` makes over the solid ground `widget` is drawn on (the
// nearest ancestor that fills its background, else the window's), or `fill`
// itself where that ground is not one opaque colour. Opaque fills are copied
// on the painting thread; translucent ones of more than a few rows are
// blended in the paint engine's worker threads, and waiting for them holds up
// the paint, most of all on a busy machine.
QColor colorOverGround(const QWidget* widget, const QColor& fill);

// Fills that outline of the rectangle with the colour, its edges smoothed,
// for a widget painting onto its ground (see colorOverGround): the same
// pixels as filling the outline translucent, but only the corners' squares
// are blended and the rest is copied in the ground's colour. Over a known
// ground the blended corners of each radius are drawn once and copied.
void fillPanel(QPainter& painter, const QWidget* onto, const QRect& rect, const QColor& fill, qreal radius);

} // namespace uikit

// A push button drawn as a rounded fill with its title centred in the
// button's font: the same whether hovered, pressed or focused.
class FilledButton : public QPushButton {
    Q_OBJECT
public:
    FilledButton(const QColor& fill, qreal radius, const QColor& title, QWidget* parent = nullptr);

    QColor fillColor() const { return fill_; }
    QColor titleColor() const { return title_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor fill_;
    qreal radius_;
    QColor title_;
};

// A bar of `thickness` points that shows only its handle, a rounded light
// bar over whatever lies behind it, at least `minimumHandle` points long.
class ThinScrollBar : public QScrollBar {
    Q_OBJECT
public:
    explicit ThinScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QRect handleRect() const;

    static constexpr int thickness = 8;
    static constexpr int minimumHandle = 24;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int valueAt(int position) const;
    int grabOffset_ = -1;
};

// A frameless line field on a rounded fill, its hint in its text colour at
// half that colour's opacity. Its height is the text's and the text margins',
// with nothing for a frame.
class RoundedLineEdit : public QLineEdit {
    Q_OBJECT
public:
    RoundedLineEdit(const QColor& fill, qreal radius, QWidget* parent = nullptr);

    void setTextColor(const QColor& color);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor fill_;
    qreal radius_;
};
