/*
 * Keeps the area's position and its bounding size in step with one frame.
 */
#include "Core/Player/VETextView.h"

VETextView::VETextView(const QRectF& frame, QGraphicsItem* parent) : QGraphicsObject(parent)
{
    setAcceptedMouseButtons(Qt::NoButton);
    setFrame(frame);
}

VETextView::~VETextView() = default;

void VETextView::setSource(const std::shared_ptr<VETextSource>& source)
{
    m_source = source;
    update();
}

void VETextView::setFrame(const QRectF& frame)
{
    // Must come before m_frame changes, since boundingRect() is computed from it.
    prepareGeometryChange();
    m_frame = frame;
    setPos(frame.topLeft());
}
