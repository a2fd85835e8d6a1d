/*
 * Draws the selection frame and its node marks over a clip, accepting no mouse buttons itself. The
 * setters store frame, selection and mode and ask for a repaint only when the value differs. paint
 * then reads the shared style afresh, lays nine points on the inset frame, draws the lines with
 * gaps and puts nodes or crop marks into them. Coordinates run y up, so the smaller y of a
 * rectangle is its visual bottom.
 */
#include "Core/Player/VESourceoOperateView.h"

#include "Core/Player/VESourceItemViewConfig.h"
#include "Core/Player/VESourceViewConfig.h"
#include "Core/Player/VEVideoCustomConfig.h"
#include "Core/Project/VEVideoGeneral.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

VESourceoOperateView::VESourceoOperateView(const QRectF& frame, QGraphicsItem* parent) : QGraphicsItem(parent)
{
    setAcceptedMouseButtons(Qt::NoButton);
    setFrame(frame);
}

VESourceoOperateView::~VESourceoOperateView() = default;

void VESourceoOperateView::setFrame(const QRectF& frame)
{
    if (!VEVideoGeneral::isNormalRect(frame) || !std::isfinite(frame.x()) || !std::isfinite(frame.y()))
        return;
    // Laid out again on every played frame: the same frame repaints nothing.
    if (frame == m_frame)
        return;
    // Qt requires this call before the bounding rectangle changes; made later, it would leave the
    // scene's index with outdated bounds.
    prepareGeometryChange();
    m_frame = frame;
    setPos(frame.topLeft());
    update();
}

void VESourceoOperateView::setSelect(bool select)
{
    if (select == m_select)
        return;
    m_select = select;
    update();
}

void VESourceoOperateView::setHandleModelState(int64_t state)
{
    if (state == m_handleModelState)
        return;
    m_handleModelState = state;
    update();
}

void VESourceoOperateView::update()
{
    QGraphicsItem::update();
}

QRectF VESourceoOperateView::boundingRect() const
{
    return bounds();
}

namespace {

QPen dashedPen(const QColor& color, double width, bool dotted, double on, double off, double phase)
{
    QPen pen(color, width);
    // Square or round caps would lengthen each dash and eat into the gaps.
    pen.setCapStyle(Qt::FlatCap);
    // A zero width would divide by zero below, so such a pen stays solid.
    if (dotted && width > 0) {
        // Qt measures dashes in pen widths.
        pen.setDashPattern({on / width, off / width});
        // Scaled like the dashes: at width 2, a length of 5 and a phase of 5 both become 2.5, so
        // the drawn lengths do not depend on the width.
        pen.setDashOffset(phase / width);
    }
    return pen;
}

} // namespace

void VESourceoOperateView::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (!m_select)
        return;
    const VESourceItemViewConfig& style = VEVideoCustomConfig::sourceItemViewConfig();
    const QMarginsF& in = m_contentEdgeInsets;
    const QRectF b = bounds();
    // y starts at the bottom inset because y runs up. A 200 x 100 view with insets left 10, top
    // 20, right 10 and bottom 10 gives (10, 10) of 180 x 70.
    const QRectF f(in.left(), in.bottom(), b.width() - in.left() - in.right(), b.height() - in.top() - in.bottom());

    // The nine node centres, row by row from the bottom.
    QList<QPointF> points;
    // The index is row * 3 + column: 0 is bottom left, 4 the centre, 8 top right. The loops below
    // and drawCropMark depend on this order.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            points.append(QPointF(f.x() + f.width() * column / 2.0, f.y() + f.height() * row / 2.0));
    const double radius = style.nodeWidth > 0 ? style.nodeWidth / 2.0 : style.lineWidth + 5;
    const bool nodes = style.frameNodeType != 0;
    const bool crop = m_handleModelState == 3;

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The view lies over the picture: instead of clearing the places of the
    // nodes (which would punch holes into what is shown below), the frame
    // lines leave them out.
    if (nodes) {
        QPainterPath keep;
        keep.addRect(b);
        QPainterPath holes;
        for (int i = 0; i < points.size(); ++i) {
            // The centre lies on no frame line and carries no mark.
            if (i == 4)
                continue;
            const QPointF& p = points[i];
            holes.addRect(crop ? QRectF(p.x(), p.y(), 10, 10) : QRectF(p.x() - radius, p.y() - radius, 2 * radius, 2 * radius));
        }
        painter->setClipPath(keep.subtracted(holes));
    }
    painter->setBrush(Qt::NoBrush);
    // Both patterns repeat every 10 but start 5 apart, so the second colour's dashes fill the
    // first one's gaps. Undotted, the second rectangle lies over the first.
    painter->setPen(dashedPen(style.lineColor, style.lineWidth, style.isDotted, 5, 5, 5));
    painter->drawRect(f);
    if (style.isAntLine) {
        painter->setPen(dashedPen(style.antLineColor, style.lineWidth, style.isDotted, 5, 5, 0));
        painter->drawRect(f);
    }
    // The nodes go exactly where the clip path was cut out, so they would vanish if clipping
    // stayed on.
    painter->setClipping(false);
    if (!nodes) {
        painter->restore();
        return;
    }
    m_points = points;
    for (int i = 0; i < m_points.size(); ++i) {
        if (i == 4)
            continue;
        if (crop)
            drawCropMark(painter, i, m_points[i]);
        else
            drawNormalNode(painter, m_points[i], radius);
    }
    painter->restore();
}

void VESourceoOperateView::drawNormalNode(QPainter* painter, const QPointF& c, double r) const
{
    const VESourceItemViewConfig& style = VEVideoCustomConfig::sourceItemViewConfig();
    // n matches the hole cut in the lines, n1 stays 1 inside it, and n2 is the inner disc. With
    // the default radius of 6 they are 12, 10 and 4 wide.
    const QRectF n(c.x() - r, c.y() - r, 2 * r, 2 * r);
    const QRectF n1 = n.adjusted(1, 1, -1, -1);
    const QRectF n2 = n1.adjusted(r / 2, r / 2, -r / 2, -r / 2);
    painter->setBrush(Qt::NoBrush);
    switch (style.frameNodeType) {
    case 1: painter->fillRect(n1, style.nodeColor); break;
    case 2:
        painter->setPen(dashedPen(style.nodeColor, 1, style.nodeIsDotted, 3, 1.5, 3));
        painter->drawRect(n1);
        break;
    case 3:
        // The pen left from the frame lines would otherwise outline the disc.
        painter->setPen(Qt::NoPen);
        painter->setBrush(style.nodeColor);
        painter->drawEllipse(n1);
        break;
    case 4:
        painter->setPen(dashedPen(style.nodeColor, 1, style.nodeIsDotted, 3, 1.5, 3));
        painter->drawEllipse(n1);
        break;
    case 5:
        painter->setPen(Qt::NoPen);
        painter->setBrush(style.nodeOuterCircle);
        painter->drawEllipse(n1);
        painter->setBrush(style.nodeColor);
        painter->drawEllipse(n2);
        break;
    case 6:
        painter->setPen(dashedPen(style.nodeOuterCircle, 1, style.nodeOuterIsDotted, 3, 1.5, 3));
        painter->drawEllipse(n1);
        painter->setPen(dashedPen(style.nodeColor, 1, style.nodeIsDotted, 3, 1.5, 3));
        painter->drawEllipse(n2);
        break;
    case 7:
        if (!style.nodeImage.isNull()) {
            // The item's coordinates are y up: the picture is drawn upright.
            painter->save();
            // Moves the origin to the node's visual top left before the flip, so the picture's
            // first row lands at the top.
            painter->translate(n1.left(), n1.bottom());
            painter->scale(1, -1);
            painter->drawImage(QRectF(0, 0, n1.width(), n1.height()), style.nodeImage);
            painter->restore();
        }
        break;
    default: break;
    }
}

// Corner arms run 10 inward along the two edges that meet there; middle marks reach 5 each way
// along their edge. frameNodeType only matters here by being non-zero.
void VESourceoOperateView::drawCropMark(QPainter* painter, int index, const QPointF& p) const
{
    const VESourceItemViewConfig& style = VEVideoCustomConfig::sourceItemViewConfig();
    QPen pen(style.nodeOuterCircle, 3);
    pen.setCapStyle(Qt::RoundCap);
    painter->setPen(pen);
    const double x = p.x();
    const double y = p.y();
    auto line = [painter](double x0, double y0, double x1, double y1) {
        painter->drawLine(QPointF(x0, y0), QPointF(x1, y1));
    };
    switch (index) {
    case 0: line(x, y, x + 10, y); line(x, y, x, y + 10); break;       // bottom-left
    case 2: line(x - 10, y, x, y); line(x, y, x, y + 10); break;       // bottom-right
    case 6: line(x, y - 10, x, y); line(x, y, x + 10, y); break;       // top-left
    case 8: line(x, y, x - 10, y); line(x, y, x, y - 10); break;       // top-right
    case 1: case 7: line(x - 5, y, x + 5, y); break;                   // bottom and top middle
    case 3: case 5: line(x, y - 5, x, y + 5); break;                   // left and right middle
    default: break;
    }
}
