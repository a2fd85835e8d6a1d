/*
 * Turns the gestures found by the drag base into delegate calls, with m_handleType remembering
 * which gesture is under way between press and release. The begin and end overrides run the base
 * method first and report only while m_canEdit holds, while changeDragged first lets the delegate
 * correct the rectangle. Copies are built through newCell, so the subclasses for tracks and clips
 * get their own type and add their model object.
 */
#include "Core/Timeline/VETrackTableViewCell.h"

#include "Core/Project/VESource.h"
#include "Core/Project/VETrackItem.h"
#include "Core/Timeline/VETrackTableViewProtocols.h"

VETrackTableViewCell::VETrackTableViewCell(QWidget* parent) : VETrackTableViewDragBaseCell(parent)
{
    // The look of a cell is built in code: a plain content view of the cell's bounds.
    m_contentView = new ui::BottomLeftView(this);
    m_contentView->setFrame(bounds());
    m_contentView->show();
    setOptions(kOptionMove | kOptionSelectable);
}

VETrackTableViewCell::~VETrackTableViewCell() = default;

// Locking also overwrites m_canEdit, so setLock(false) turns editing back on even after
// setCanEdit(false).
void VETrackTableViewCell::setLock(bool lock)
{
    m_lock = lock;
    m_canEdit = !lock;
}

void VETrackTableViewCell::setContentViewInset(const VEEdgeInsets& insets)
{
    m_contentViewInset = insets;
    updateContentViewFrame();
}

void VETrackTableViewCell::updateContentViewFrame()
{
    // The origin is bottom-left, so y takes the bottom inset. Bounds at (0, 0) of 200 by 60 with
    // insets top 4, left 10, bottom 6 and right 20 give a content frame at (10, 6) of 170 by 50.
    const QRectF b = bounds();
    m_contentView->setFrame(QRectF(b.x() + m_contentViewInset.left, b.y() + m_contentViewInset.bottom,
                                   b.width() - m_contentViewInset.left - m_contentViewInset.right,
                                   b.height() - m_contentViewInset.top - m_contentViewInset.bottom));
}

void VETrackTableViewCell::setFrame(const QRectF& frame)
{
    // The base must run first, because the content frame is computed from the new bounds.
    VETrackTableViewDragBaseCell::setFrame(frame);
    updateContentViewFrame();
}

QPixmap VETrackTableViewCell::screenshot()
{
    return grab();
}

// Delegate, index path, selection, lock and visibility are not carried over; the copy keeps its
// defaults until the caller sets them.
void VETrackTableViewCell::copyCellFieldsTo(VETrackTableViewCell& target) const
{
    target.setContentViewInset(m_contentViewInset);
    target.setStartRect(startRect());
}

VETrackTableViewCell* VETrackTableViewCell::copyCell() const
{
    // The static_casts in the subclasses' copyCell rely on newCell returning their own class or
    // one derived from it. The new cell has no parent, so the caller owns it.
    VETrackTableViewCell* cell = newCell();
    copyCellFieldsTo(*cell);
    return cell;
}

// mouseDown asks this before it records a start point or tests the trim handles, so with editing
// off a press does neither.
bool VETrackTableViewCell::canSelect()
{
    return m_canEdit && VETrackTableViewDragBaseCell::canSelect();
}

bool VETrackTableViewCell::canDoubleSelect()
{
    return m_canEdit && VETrackTableViewDragBaseCell::canDoubleSelect();
}

bool VETrackTableViewCell::canDrag()
{
    return m_canEdit && VETrackTableViewDragBaseCell::canDrag();
}

void VETrackTableViewCell::beginSelected(QMouseEvent* event)
{
    VETrackTableViewDragBaseCell::beginSelected(event);
    if (!m_canEdit)
        return;
    setSelected(true);
    m_handleType = VECellHandleSelect;
    if (m_delegate)
        m_delegate->trackTableViewCellDidSelected(this, event, VEGestureStateBegan);
}

void VETrackTableViewCell::beginDoubleSelected(QMouseEvent* event)
{
    VETrackTableViewDragBaseCell::beginDoubleSelected(event);
    if (!m_canEdit)
        return;
    // The start of a double press goes out through the same delegate call as a single one; the
    // handle type tells them apart.
    m_handleType = VECellHandleDoubleSelect;
    if (m_delegate)
        m_delegate->trackTableViewCellDidSelected(this, event, VEGestureStateBegan);
}

void VETrackTableViewCell::endSelected(QMouseEvent* event)
{
    VETrackTableViewDragBaseCell::endSelected(event);
    if (m_canEdit && m_delegate)
        m_delegate->trackTableViewCellDidSelected(this, event, VEGestureStateEnded);
}

void VETrackTableViewCell::endDoubleSelected(QMouseEvent* event)
{
    VETrackTableViewDragBaseCell::endDoubleSelected(event);
    if (m_canEdit && m_delegate && m_delegate->answersDidDoubleSelected())
        m_delegate->trackTableViewCellDidDoubleSelected(this, event, VEGestureStateEnded);
}

void VETrackTableViewCell::beginDragged(QMouseEvent* event, const QPointF& offset, const QRectF& dragRect)
{
    VETrackTableViewDragBaseCell::beginDragged(event, offset, dragRect);
    if (!m_canEdit)
        return;
    // The base has just added kOptionMove for trims as well, so the trim bits must be tested
    // before falling back to a move.
    if (currentOptions() & kOptionTrimRight)
        m_handleType = VECellHandleTrimRight;
    else if (currentOptions() & kOptionTrimLeft)
        m_handleType = VECellHandleTrimLeft;
    else
        m_handleType = VECellHandleMove;
    if (m_delegate)
        m_delegate->trackTableViewCellDrag(this, event, m_handleType, VEGestureStateBegan);
}

void VETrackTableViewCell::changeDragged(QMouseEvent* event, const QPointF& offset, const QRectF& dragRect)
{
    QRectF rect = dragRect;
    // An empty result keeps the dragged rectangle. The base applies the chosen one before the
    // Changed report, so the delegate then sees the new frame.
    if (m_canEdit && m_delegate)
        if (const auto corrected = m_delegate->trackTableViewCellDragRect(this, dragRect, m_handleType, event))
            rect = *corrected;
    VETrackTableViewDragBaseCell::changeDragged(event, offset, rect);
    if (m_canEdit && m_delegate)
        m_delegate->trackTableViewCellDrag(this, event, m_handleType, VEGestureStateChanged);
}

void VETrackTableViewCell::endDragged(QMouseEvent* event, const QPointF& offset, const QRectF& dragRect)
{
    VETrackTableViewDragBaseCell::endDragged(event, offset, dragRect);
    if (!m_canEdit)
        return;
    // The base has cleared currentOptions by now, so the gesture is known only from m_handleType.
    // A trim handle pressed and released without movement still has the select type and ends as a
    // selection.
    const int64_t type = m_handleType;
    if (m_delegate) {
        if (type == VECellHandleMove || type == VECellHandleTrimRight || type == VECellHandleTrimLeft)
            m_delegate->trackTableViewCellDrag(this, event, type, VEGestureStateEnded);
        else if (type == VECellHandleSelect)
            m_delegate->trackTableViewCellDidSelected(this, event, VEGestureStateEnded);
        else if (type == VECellHandleDoubleSelect && m_delegate->answersDidDoubleSelected())
            m_delegate->trackTableViewCellDidDoubleSelected(this, event, VEGestureStateEnded);
    }
    m_handleType = VECellHandleNone;
}

void VETrackTableViewCell::rightMouseDown(QMouseEvent* event)
{
    if (m_delegate)
        m_delegate->trackTableViewCellRightMouseDown(this, event);
}

// ---- Track cell ------------------------------------------------------------------------------------

VETrackTableViewTrackCell::VETrackTableViewTrackCell(QWidget* parent) : VETrackTableViewCell(parent) {}

void VETrackTableViewTrackCell::setTrackItem(const std::shared_ptr<VETrackItem>& track)
{
    m_trackItem = track;
    if (track) {
        setCellVisible(track->isVisible());
        setLock(track->isLock());
    }
}

VETrackTableViewCell* VETrackTableViewTrackCell::copyCell() const
{
    auto* cell = static_cast<VETrackTableViewTrackCell*>(VETrackTableViewCell::copyCell());
    // Assigned directly rather than through setTrackItem, so the copy does not take over the
    // track's visible and lock flags.
    cell->m_trackItem = m_trackItem ? m_trackItem->copy() : nullptr;
    return cell;
}

// ---- Clip cell -------------------------------------------------------------------------------------

VETrackTableViewSourceCell::VETrackTableViewSourceCell(QWidget* parent) : VETrackTableViewCell(parent) {}

void VETrackTableViewSourceCell::_setup()
{
    setOptions(kOptionMove | kOptionTrimRight | kOptionTrimLeft | kOptionSelectable);
}

void VETrackTableViewSourceCell::setCellVisible(bool visible)
{
    // The flag must be stored first, since the alpha is computed from it.
    VETrackTableViewCell::setCellVisible(visible);
    updateBackgroundColor();
}

void VETrackTableViewSourceCell::reloadData()
{
    updateBackgroundColor();
    updateBorderWidth();
}

void VETrackTableViewSourceCell::updateBorderWidth()
{
    contentView()->setCornerRadius(4);
    // VETrackTableViewCell::setSelected only stores the flag, so the wider border shows at the
    // next call here, for example through reloadData.
    contentView()->setBorderWidth(isSelected() ? 3 : 1);
}

void VETrackTableViewSourceCell::updateBackgroundColor()
{
    setAlphaValue(!isCellVisible() || isLock() ? 0.5 : 1.0);
    VETrackTableViewCell::updateBackgroundColor();
}

VETrackTableViewCell* VETrackTableViewSourceCell::copyCell() const
{
    auto* cell = static_cast<VETrackTableViewSourceCell*>(VETrackTableViewCell::copyCell());
    cell->m_isDragCut = m_isDragCut;
    cell->m_tempCell = m_tempCell;
    cell->m_originCell = m_originCell;
    // setSource is virtual, so a subclass's override also runs on the copy. This method does not
    // call _setup.
    cell->setSource(m_source ? m_source->copy() : nullptr);
    return cell;
}
