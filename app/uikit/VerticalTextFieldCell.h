#pragma once
// A label whose text is drawn, edited and selected centred vertically.

#include <QFont>
#include <QLabel>
#include <QRectF>

class VerticalTextFieldCell : public QLabel {
    Q_OBJECT
public:
    explicit VerticalTextFieldCell(QWidget* parent = nullptr);

    // The rectangle inset at top and bottom by floor(height / 2 - (ascender + descender)) + 2.
    static QRectF adjustedFrameToVerticallyCenterText(const QRectF& rect, qreal ascender, qreal descender);
    QRectF adjustedFrameToVerticallyCenterText(const QRectF& rect) const;

protected:
    void paintEvent(QPaintEvent* event) override;
};
