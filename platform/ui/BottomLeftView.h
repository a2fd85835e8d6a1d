#pragma once
// A widget placed by a frame given from the bottom left of its parent, with
// the look of a layer: a background, a border, a corner radius and an
// opacity. Its children of the same kind follow when its height changes, so
// their frames keep meaning the same place.

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QWidget>

class QPainter;

namespace ui {

class BottomLeftView : public QWidget {
public:
    explicit BottomLeftView(QWidget* parent = nullptr);

    QRectF frame() const { return m_frame; }
    virtual void setFrame(const QRectF& frame);
    QRectF bounds() const { return QRectF(0, 0, m_frame.width(), m_frame.height()); }
    // Places the widget at its frame inside its current parent.
    void applyFrame();

    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& color);
    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor& color);
    double borderWidth() const { return m_borderWidth; }
    void setBorderWidth(double width);
    double cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double radius);
    double alphaValue() const { return m_alphaValue; }
    void setAlphaValue(double alpha);

    // A layer's look drawn into `rect`: the fill, then the border inside its
    // edge, with round corners (for views that paint such a layer themselves),
    // from the pictures `LayerShapes` keeps where the painter allows.
    static void paintLayer(QPainter& painter, const QRectF& rect, const QColor& background, const QColor& border,
                           double borderWidth, double cornerRadius);

    // update(), unless the view's frame resized it on screen since it last
    // had a paint: the resize repaints it whole already. Asking again would
    // queue it once more, and a zoom resizes hundreds of clip views and
    // strips at once, each queued view compared with every sibling above it
    // when the window paints.
    void updateUnlessResized();

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QRectF m_frame;
    // Resized on screen by its frame, with no paint since.
    bool m_resizedUnpainted = false;
    QColor m_backgroundColor;
    QColor m_borderColor;
    double m_borderWidth = 0;
    double m_cornerRadius = 0;
    double m_alphaValue = 1;
};

// A point of the window (Qt's top-left scene position) in the view's own
// bottom-left coordinates.
QPointF locationInView(const QWidget* view, const QPointF& scenePosition);
// A bottom-left rectangle of one view in the bottom-left coordinates of
// another view of the same window.
QRectF convertRect(const QRectF& rect, const QWidget* from, const QWidget* to);

} // namespace ui
