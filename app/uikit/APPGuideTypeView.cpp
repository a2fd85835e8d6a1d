/*
 * Reads the guide's rectangles and points from text and paints them. The setters only store their
 * list and ask for a repaint; paintEvent parses the texts each time and flips y against the
 * current height, so a resize needs no new lists. Dimming, outlines, dashed line and arrowhead are
 * painted in that order, each over the one before.
 */
#include "uikit/APPGuideTypeView.h"

#include "uikit/SystemColorManager.h"

#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>

namespace {

// The numbers of a text in order, up to `count`; missing ones are 0.
QList<double> numbersIn(const QString& text, int count)
{
    // Braces and commas are skipped, not checked: "{{10, 20}, {30, 40}}" gives 10, 20, 30, 40.
    // Signs, exponents and forms such as .5 are read too.
    static const QRegularExpression number(QStringLiteral("[-+]?(?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][-+]?\\d+)?"));
    QList<double> values;
    if (!text.trimmed().startsWith(QLatin1Char('{')))
        return QList<double>(count, 0.0);
    auto it = number.globalMatch(text);
    while (it.hasNext() && values.size() < count)
        values.append(it.next().captured().toDouble());
    // Padding makes the list exactly `count` long, so the callers can index it without a size
    // check.
    while (values.size() < count)
        values.append(0.0);
    return values;
}

} // namespace

APPGuideTypeView::APPGuideTypeView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

QRectF APPGuideTypeView::rectFromString(const QString& text)
{
    const QList<double> v = numbersIn(text, 4);
    return QRectF(v[0], v[1], v[2], v[3]);
}

QPointF APPGuideTypeView::pointFromString(const QString& text)
{
    const QList<double> v = numbersIn(text, 2);
    return QPointF(v[0], v[1]);
}

void APPGuideTypeView::setCropRectStrArr(const QStringList& rects)
{
    cropRectStrArr_ = rects;
    update();
}

void APPGuideTypeView::setCropRectLineStrArr(const QStringList& rects)
{
    cropRectLineStrArr_ = rects;
    update();
}

void APPGuideTypeView::setLinePointStrArr(const QStringList& points)
{
    linePointStrArr_ = points;
    update();
}

void APPGuideTypeView::paintEvent(QPaintEvent*)
{
    const qreal h = height();
    const auto toQt = [h](QPointF p) { return QPointF(p.x(), h - p.y()); };
    // A rectangle's y is its lower edge, so the height comes off as well: in a view 100 high, y 10
    // and height 20 give a top of 70.
    const auto rectToQt = [h](const QRectF& r) { return QRectF(r.x(), h - r.y() - r.height(), r.width(), r.height()); };

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Everything dimmed but the cut-outs, which are left unpainted so the
    // content under the overlay shows through unchanged.
    QPainterPath dimmed;
    dimmed.addRect(QRectF(rect()));
    QPainterPath cutOuts;
    for (const QString& text : cropRectStrArr_)
        cutOuts.addRect(rectToQt(rectFromString(text)));
    painter.fillPath(dimmed.subtracted(cutOuts), QColor::fromRgbF(0, 0, 0, 0.75f));

    const QColor accent = SystemColorManager::systemColorManager().mainColor();
    QPen outline(accent, 2);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(outline);
    for (const QString& text : cropRectLineStrArr_)
        painter.drawRoundedRect(rectToQt(rectFromString(text)), 2, 2);

    // The first() and last() calls below need a list that is not empty.
    if (linePointStrArr_.isEmpty())
        return;
    QPen dashed(accent, 2);
    dashed.setJoinStyle(Qt::RoundJoin);
    // Dashes of 3 on, 3 off, in points (Qt counts them in pen widths).
    dashed.setDashPattern({1.5, 1.5});
    painter.setPen(dashed);
    QPainterPath line;
    line.moveTo(toQt(pointFromString(linePointStrArr_.first())));
    for (qsizetype i = 1; i < linePointStrArr_.size(); ++i) {
        const QPointF p = pointFromString(linePointStrArr_[i]);
        // Points after the first are raised by 20, so the line stops at the arrowhead's base: a
        // last point of (50, 30) ends it at y 50, leaving the tip at 30.
        line.lineTo(toQt(QPointF(p.x(), p.y() + 20)));
    }
    painter.drawPath(line);

    // The arrowhead: its tip on the last point, its base where the line ends.
    const QPointF tip = pointFromString(linePointStrArr_.last());
    QPainterPath head;
    head.moveTo(toQt(QPointF(tip.x(), tip.y() + 20)));
    head.lineTo(toQt(QPointF(tip.x() - 10, tip.y() + 20)));
    head.lineTo(toQt(tip));
    head.lineTo(toQt(QPointF(tip.x() + 10, tip.y() + 20)));
    head.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.fillPath(head, accent);
}
