/*
 * Turns a pair of decibel values into lit segments and paints them. An update stores both values
 * and schedules a repaint; the paint step counts the lit segments per column against the label
 * table, then fills the track and, over it, the lit colour. Rectangles are kept in bottom-left
 * points and converted to widget coordinates only while drawing.
 */
#include "recorders/devices/VerticleAudioTableView.h"

#include "platform/ui/BottomLeftFrame.h"

#include <QPainter>

#include <cmath>

namespace {

// Must stay in ascending order: the lit count is the position of the last label reached.
constexpr int kLabelDb[VerticleAudioTableView::kSegments] = {-50, -40, -30, -20, -15, -10, -5, 0};
constexpr int kLabelY[VerticleAudioTableView::kSegments] = {40, 75, 110, 145, 180, 215, 250, 285};
// Each segment is 30 high on a 35 step, leaving a gap of 5. A label's upper edge meets its
// segment's: 40 + 15 and 25 + 30 are both 55.
constexpr int kSegmentY[VerticleAudioTableView::kSegments] = {25, 60, 95, 130, 165, 200, 235, 270};
constexpr QSize kSize(80, 310);

} // namespace

VerticleAudioTableView::VerticleAudioTableView(QWidget* parent) : QWidget(parent)
{
    setFixedSize(kSize);
}

void VerticleAudioTableView::updateMeterWithLeftValue(double leftValue, double rightValue)
{
    m_leftValue = leftValue;
    m_rightValue = rightValue;
    update();
}

int VerticleAudioTableView::litSegments(double value)
{
    if (std::isnan(value))
        return 0;
    // For example, -18 reaches -50, -40, -30 and -20 but not -15, so 4 segments light; a value
    // above 0 lights all eight.
    int lit = 0;
    for (int k = 0; k < kSegments; ++k)
        if (value >= kLabelDb[k])
            lit = k + 1;
    return lit;
}

QRectF VerticleAudioTableView::segmentFrame(int column, int k)
{
    return QRectF(column == 0 ? 40 : 60, kSegmentY[k], 15, 30);
}

void VerticleAudioTableView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const double h = height();
    const auto rect = [h](const QRectF& frame) { return QRectF(ui::widgetRectFromFrame(frame, h)); };
    painter.fillRect(QWidget::rect(), QColor::fromRgbF(0.2f, 0.2f, 0.2f));
    QFont font = painter.font();
    font.setPixelSize(11);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(rect(QRectF(44, 6, 7, 13)), Qt::AlignCenter, QStringLiteral("L"));
    painter.drawText(rect(QRectF(64, 6, 7, 13)), Qt::AlignCenter, QStringLiteral("R"));
    for (int k = 0; k < kSegments; ++k)
        painter.drawText(rect(QRectF(15, kLabelY[k], 20, 15)), Qt::AlignRight | Qt::AlignVCenter,
                         QString::number(kLabelDb[k]));
    painter.save();
    const QColor track = QColor::fromRgbF(1, 1, 1, 0.08f);
    const QColor lit = QColor::fromRgb(40, 205, 65); // the platform's green
    const int litCount[2] = {litSegments(m_leftValue), litSegments(m_rightValue)};
    for (int column = 0; column < 2; ++column)
        for (int k = 0; k < kSegments; ++k) {
            const QRectF r = rect(segmentFrame(column, k));
            painter.fillRect(r, track);
            if (k < litCount[column])
                painter.fillRect(r, lit);
        }
    painter.restore();
}
