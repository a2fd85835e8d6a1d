#pragma once
// The header of the media bin's list. Every column's title sits on the
// panel's own background, inset from the column edge, and a pressed column
// darkens so the user sees which header the press or drag belongs to.
#include <QHeaderView>

class CustomHeaderCell : public QHeaderView {
    Q_OBJECT
public:
    explicit CustomHeaderCell(QWidget* parent = nullptr);

    // Horizontal inset of the titles from each column's edges; 0 keeps none.
    double offsetXValue() const { return m_offsetXValue; }
    void setOffsetXValue(double offset);

    // The rectangle a title is drawn in: inset by offsetXValue on both sides
    // and by floor(height / 2 - (ascent - descent)) of the header font on top
    // and bottom, so the text's baseline settles at the middle of the frame.
    QRectF adjustedFrameToVerticallyCenterText(const QRectF& frame) const;

    // The section under a press, drawn highlighted until the release; -1 when none.
    int highlightedSection() const { return m_highlighted; }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void setHighlighted(int logicalIndex);

    double m_offsetXValue = 0;
    int m_highlighted = -1;
};
