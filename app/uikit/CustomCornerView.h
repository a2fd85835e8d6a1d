#pragma once
// A view painted in one colour with its own radius at each corner; the side
// panels round only the corners that face the window's edge.

#include <QColor>
#include <QWidget>

#include <optional>

class CustomCornerView : public QWidget {
    Q_OBJECT
public:
    explicit CustomCornerView(QWidget* parent = nullptr);

    // Setting these does not repaint; refreshCorner does.
    std::optional<QColor> drawFillColor;
    double leftTopValue = 0;
    double leftBottomValue = 0;
    double rightBottomValue = 0;
    double rightTopValue = 0;

    void refreshCorner() { update(); }

protected:
    void paintEvent(QPaintEvent* event) override;
};
