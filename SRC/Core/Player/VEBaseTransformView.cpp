#include "Core/Player/VEBaseTransformView.h"

#include "Core/Player/VESourceoOperateView.h"
#include "Core/Project/VEVideoGeneral.h"

#include <algorithm>
#include <cmath>

VETransformPlainItem::VETransformPlainItem(QGraphicsItem* parent) : QGraphicsObject(parent)
{
    setAcceptedMouseButtons(Qt::NoButton);
}

void VETransformPlainItem::setFrame(const QRectF& frame)
{
    if (frame == m_frame)
        return;
    prepareGeometryChange();
    m_frame = frame;
    setPos(frame.topLeft());
}

VEBaseTransformView::VEBaseTransformView(QGraphicsItem* parent) : QGraphicsObject(parent)
{
    // As the frame initialiser with a zero rectangle, then the defaults.
    m_scale = 1;
    loadContentView();
    loadOperateView();
    resetWithBaseFrame(QRectF(), m_radian);
    m_anchorPos = 4;
    m_anchorPoint = QPointF(0.5, 0.5);
    m_radian = 0;
    m_flip = {};
    m_contentEdgeInsets = QMarginsF(5, 5, 5, 5);
    m_operateView->setContentEdgeInsets(m_contentEdgeInsets);
    setAcceptedMouseButtons(Qt::NoButton);
}

VEBaseTransformView::~VEBaseTransformView() = default;

void VEBaseTransformView::initWithBaseFrame(const QRectF& baseFrame)
{
    m_scale = 1;
    loadContentView();
    loadOperateView();
    resetWithBaseFrame(baseFrame, m_radian);
}

void VEBaseTransformView::initWithShowFrame(const QRectF& showFrame)
{
    m_scale = 1;
    loadContentView();
    loadOperateView();
    resetWithShowFrame(showFrame, m_radian);
}

// ---- Children -------------------------------------------------------------------------------

void VEBaseTransformView::loadContentView()
{
    const QMarginsF& in = m_contentEdgeInsets;
    const QRectF frame(in.left(), in.bottom(), m_frame.width() - in.left() - in.right(),
                       m_frame.height() - in.top() - in.bottom());
    if (!m_contentView) {
        m_contentView = new VETransformPlainItem(this);
        m_contentView->setZValue(0);
    }
    m_contentView->setFrame(frame);
}

void VEBaseTransformView::loadOperateView()
{
    if (!m_operateView) {
        m_operateView = new VESourceoOperateView(bounds(), this);
        // Above the content.
        m_operateView->setZValue(1);
    }
    m_operateView->setFrame(bounds());
}

void VEBaseTransformView::layout()
{
    updateContentShowFrame();
}

QRectF VEBaseTransformView::boundingRect() const
{
    return bounds();
}

void VEBaseTransformView::turnTo(double degrees)
{
    // Qt marks the item's area for a repaint on every turn it is given, the same one too; the
    // handles are laid out again on each played frame.
    if (rotation() != degrees)
        setRotation(degrees);
}

void VEBaseTransformView::applyFrame(const QRectF& frame, double degrees)
{
    if (frame.size() != m_frame.size())
        prepareGeometryChange();
    m_frame = frame;
    m_frameRotation = degrees;
    setPos(frame.topLeft());
    turnTo(degrees);
    // The content and the operate view follow the size.
    if (m_operateView)
        m_operateView->setFrame(bounds());
    if (m_contentView) {
        const QMarginsF& in = m_contentEdgeInsets;
        m_contentView->setFrame(QRectF(in.left(), in.bottom(), frame.width() - in.left() - in.right(),
                                       frame.height() - in.top() - in.bottom()));
    }
    updateContentShowFrame();
}

// ---- Setters --------------------------------------------------------------------------------

void VEBaseTransformView::setAnchorPos(int32_t pos)
{
    if (pos == m_anchorPos)
        return;
    m_anchorPos = pos;
    setAnchorPoint(anchorPointForAnchorPos(pos));
}

void VEBaseTransformView::setAnchorPoint(const QPointF& point)
{
    m_anchorPoint = point;
    updateShowFrame();
}

void VEBaseTransformView::setScale(float scale)
{
    m_scale = scale;
    updateShowFrame();
}

void VEBaseTransformView::setBaseFrame(const QRectF& frame)
{
    m_baseFrame = frame;
    m_showFrame = showFrameWithBaseFrame(frame);
    updateShowFrame();
}

void VEBaseTransformView::setShowFrame(const QRectF& frame)
{
    m_showFrame = frame;
    m_baseFrame = baseFrameWithShowFrame(frame);
    updateShowFrame();
}

void VEBaseTransformView::setRadian(double radian)
{
    m_radian = radian;
    updateShowFrame();
}

void VEBaseTransformView::setFlip(const VEFlip& flip)
{
    m_flip = flip;
    updateContentShowFrame();
}

void VEBaseTransformView::setPreviewRect(const QRectF& rect)
{
    if (rect == m_previewRect)
        return;
    m_previewRect = rect;
    updateShowFrame();
}

void VEBaseTransformView::setContentEdgeInsets(const QMarginsF& insets)
{
    if (insets == m_contentEdgeInsets && !m_isReset)
        return;
    m_contentEdgeInsets = insets;
    if (m_operateView)
        m_operateView->setContentEdgeInsets(insets);
    if (m_contentView)
        m_contentView->setFrame(QRectF(insets.left(), insets.bottom(),
                                       m_frame.width() - insets.left() - insets.right(),
                                       m_frame.height() - insets.top() - insets.bottom()));
    m_showFrame = showFrameWithBaseFrame(m_baseFrame);
    updateShowFrame();
}

QSizeF VEBaseTransformView::minSize() const
{
    const QMarginsF& in = m_contentEdgeInsets;
    return {in.left() + in.right(), in.bottom() + in.top()};
}

// ---- Resets ---------------------------------------------------------------------------------

void VEBaseTransformView::resetWithBaseFrame(const QRectF& frame, double radian, const VEFlip& flip)
{
    m_baseFrame = frame;
    m_showFrame = showFrameWithBaseFrame(frame);
    m_flip = flip;
    m_radian = radian;
    updateShowFrame();
}

void VEBaseTransformView::resetWithShowFrame(const QRectF& frame, double radian, const VEFlip& flip)
{
    m_showFrame = frame;
    m_baseFrame = baseFrameWithShowFrame(frame);
    m_flip = flip;
    m_radian = radian;
    updateShowFrame();
}

void VEBaseTransformView::resetWithBaseFrame(const QRectF& frame, double radian)
{
    resetWithBaseFrame(frame, radian, m_flip);
}

void VEBaseTransformView::resetWithShowFrame(const QRectF& frame, double radian)
{
    resetWithShowFrame(frame, radian, m_flip);
}

void VEBaseTransformView::resetWithBaseFrame(const QRectF& frame)
{
    resetWithBaseFrame(frame, m_radian);
}

void VEBaseTransformView::resetWithShowFrame(const QRectF& frame)
{
    resetWithShowFrame(frame, m_radian);
}

// ---- Moves, scaling, rotation ---------------------------------------------------------------

QPointF VEBaseTransformView::translateWithOutOffset(const QPointF& offset)
{
    const QRectF moved = m_showFrame.translated(offset);
    m_showFrame = viewFrameDidChange(moved);
    m_baseFrame = baseFrameWithShowFrame(m_showFrame);
    updateShowFrame();
    return offset;
}

QPointF VEBaseTransformView::translateWithInOffset(const QPointF& offset)
{
    const double c = std::cos(m_radian);
    const double s = std::sin(m_radian);
    return translateWithOutOffset(QPointF(offset.x() * c - offset.y() * s, offset.x() * s + offset.y() * c));
}

void VEBaseTransformView::rotate(double radian)
{
    setRadian(m_radian + radian);
}

QSizeF VEBaseTransformView::updateScale(const QSizeF& factors)
{
    return updateScale(factors, m_anchorPos);
}

QSizeF VEBaseTransformView::updateContentSize(const QSizeF& size)
{
    return updateContentSize(size, m_anchorPos);
}

QSizeF VEBaseTransformView::updateScale(const QSizeF& factors, int32_t anchorPos)
{
    if (std::abs(factors.width()) <= 0.00001 || std::abs(factors.height()) <= 0.00001 || m_scale == 0)
        return {1, 1};
    const QRectF inner = scaledInnerRect();
    const QMarginsF& in = m_contentEdgeInsets;
    const double w = std::max(minSize().width() - in.left() - in.right(), factors.width() * inner.width());
    const double h = std::max(minSize().height() - in.bottom() - in.top(), factors.height() * inner.height());
    return updateContentSize(QSizeF(w / m_scale, h / m_scale), anchorPos);
}

QSizeF VEBaseTransformView::updateContentSize(const QSizeF& size, int32_t anchorPos)
{
    const QRectF inner = scaledInnerRect();
    const QMarginsF& in = m_contentEdgeInsets;
    const double s = m_scale;
    const double w = std::max(minSize().width() - in.left() - in.right(), size.width() * s);
    const double h = std::max(minSize().height() - in.bottom() - in.top(), size.height() * s);
    const QPointF p = anchorPointForAnchorPos(anchorPos);
    const QPointF m1 = affineTransformForSize(inner.size())
                           .map(QPointF(p.x() * inner.width() + in.left(), p.y() * inner.height() + in.bottom()));
    const QPointF m2 = affineTransformForSize(QSizeF(w, h)).map(QPointF(p.x() * w + in.left(), p.y() * h + in.bottom()));
    // Nothing divides by a zero scale; a content side of zero gives the factor 1.
    if (s == 0)
        return {1, 1};
    const QRectF show((inner.x() + m1.x() - m2.x()) / s - in.left(), (inner.y() + m1.y() - m2.y()) / s - in.bottom(),
                      w / s + in.left() + in.right(), h / s + in.bottom() + in.top());
    m_showFrame = show;
    m_baseFrame = baseFrameWithShowFrame(show);
    updateShowFrame();
    return {inner.width() == 0 ? 1.0 : w / inner.width(), inner.height() == 0 ? 1.0 : h / inner.height()};
}

// ---- Conversions ----------------------------------------------------------------------------

QRectF VEBaseTransformView::showFrameWithBaseFrame(const QRectF& r) const
{
    const QMarginsF& in = m_contentEdgeInsets;
    return {r.x() - in.left(), r.y() - in.bottom(), r.width() + in.left() + in.right(),
            r.height() + in.top() + in.bottom()};
}

QRectF VEBaseTransformView::baseFrameWithShowFrame(const QRectF& r) const
{
    const QMarginsF& in = m_contentEdgeInsets;
    return {r.x() + in.left(), r.y() + in.bottom(), r.width() - in.left() - in.right(),
            r.height() - in.top() - in.bottom()};
}

QRectF VEBaseTransformView::previewFrameWithShowFrame(const QRectF& r) const
{
    const QMarginsF& in = m_contentEdgeInsets;
    const double s = m_scale;
    const double l = in.left(), b = in.bottom(), lr = in.left() + in.right(), tb = in.top() + in.bottom();
    return {s * (r.x() + l) - l, s * (r.y() + b) - b, s * (r.width() - lr) + lr, s * (r.height() - tb) + tb};
}

QRectF VEBaseTransformView::showFrameWithPreviewFrame(const QRectF& r) const
{
    const QMarginsF& in = m_contentEdgeInsets;
    const double s = m_scale;
    const double l = in.left(), b = in.bottom(), lr = in.left() + in.right(), tb = in.top() + in.bottom();
    return {(r.x() + l) / s - l, (r.y() + b) / s - b, (r.width() - lr) / s + lr, (r.height() - tb) / s + tb};
}

QRectF VEBaseTransformView::previewFrameWithBaseFrame(const QRectF& r) const
{
    const QMarginsF& in = m_contentEdgeInsets;
    const double s = m_scale;
    return {s * r.x() - in.left(), s * r.y() - in.bottom(), s * r.width() + in.left() + in.right(),
            s * r.height() + in.top() + in.bottom()};
}

QRectF VEBaseTransformView::baseFrameWithPreviewFrame(const QRectF& r) const
{
    const QMarginsF& in = m_contentEdgeInsets;
    const double s = m_scale;
    return {(r.x() + in.left()) / s, (r.y() + in.bottom()) / s, (r.width() - in.left() - in.right()) / s,
            (r.height() - in.top() - in.bottom()) / s};
}

QTransform VEBaseTransformView::affineTransformForSize(const QSizeF& size) const
{
    const QMarginsF& in = m_contentEdgeInsets;
    const QPointF p(m_anchorPoint.x() * size.width() + in.left(), m_anchorPoint.y() * size.height() + in.bottom());
    QTransform rotation;
    rotation.rotateRadians(m_radian);
    return QTransform::fromTranslate(-p.x(), -p.y()) * rotation * QTransform::fromTranslate(p.x(), p.y());
}

QPointF VEBaseTransformView::anchorPointForAnchorPos(int32_t pos)
{
    if (pos < 0 || pos > 8)
        return {0.5, 0.5};
    return {(pos / 3) / 2.0, (pos % 3) / 2.0};
}

bool VEBaseTransformView::isNormalRect(const QRectF& rect)
{
    return VEVideoGeneral::isNormalRect(rect);
}

// ---- Layout ---------------------------------------------------------------------------------

QRectF VEBaseTransformView::scaledInnerRect() const
{
    const QMarginsF& in = m_contentEdgeInsets;
    const double s = m_scale;
    return {(m_showFrame.x() + in.left()) * s, (m_showFrame.y() + in.bottom()) * s,
            (m_showFrame.width() - in.left() - in.right()) * s, (m_showFrame.height() - in.bottom() - in.top()) * s};
}

void VEBaseTransformView::updateShowFrame()
{
    const QMarginsF& in = m_contentEdgeInsets;
    // A frame that is not sound leaves the view unrotated.
    m_frameRotation = 0;
    const QRectF inner = scaledInnerRect();
    const QRectF unrotated(m_previewRect.x() + inner.x() - in.left(), m_previewRect.y() + inner.y() - in.bottom(),
                           inner.width() + in.left() + in.right(), inner.height() + in.bottom() + in.top());
    const QPointF t = affineTransformForSize(inner.size()).map(QPointF(0, 0));
    if (!isNormalRect(unrotated) || !std::isfinite(m_radian) || !std::isfinite(t.x()) || !std::isfinite(t.y())) {
        turnTo(0);
        return;
    }
    applyFrame(unrotated.translated(t), m_radian / 3.141592653589793 * 180);
}

void VEBaseTransformView::updateContentShowFrame()
{
    if (!m_contentView)
        return;
    const QSizeF size = m_contentView->frame().size();
    if (!m_flip.flipX && !m_flip.flipY) {
        m_contentView->setTransform(QTransform());
        return;
    }
    QTransform mirror = QTransform::fromTranslate(-size.width() / 2, -size.height() / 2);
    if (m_flip.flipX)
        mirror *= QTransform::fromScale(-1, 1);
    if (m_flip.flipY)
        mirror *= QTransform::fromScale(1, -1);
    mirror *= QTransform::fromTranslate(size.width() / 2, size.height() / 2);
    m_contentView->setTransform(mirror);
}
