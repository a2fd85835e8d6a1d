/*
 * Turns mouse input into move, scale, rotate and select gestures on one view, and lays out the
 * handles that start them. A press sets m_operateType and records the starting geometry, drags
 * dispatch on that value, and the release runs one last step before clearing it. Steps work in
 * view-local coordinates, so each one measures what is left between the pointer and a view that
 * has already followed earlier steps. Layout runs beside this: loadOperateView creates the handles
 * once, and updateSelectViews places them again whenever the shown frame changes. Both halves
 * share the grid numbering, 3 × column + row from the bottom left, in which 8 - grid is the
 * opposite handle.
 */
#include "Core/Player/VEBaseSourceView.h"

#include "Core/Player/VEHexColor.h"
#include "Core/Player/VESourceoOperateView.h"
#include "platform/ui/BottomLeftFrame.h"

#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.141592653589793;

// The rotate handle: the named picture, or a drawn turn arrow when the
// resources have none.
class RotateHandleItem : public VETransformPlainItem {
public:
    using VETransformPlainItem::VETransformPlainItem;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        const QRectF b = bounds();
        // Loaded at the first paint and then shared by all handles of this type; a function-local
        // static also waits until the GUI application exists, which QPixmap needs.
        static const QPixmap image = ui::imageNamed(QStringLiteral("ic_player_rotating"));
        painter->save();
        // Item coordinates are y up; pictures are drawn upright.
        painter->translate(0, b.height());
        painter->scale(1, -1);
        if (!image.isNull()) {
            painter->drawPixmap(b, image, QRectF(image.rect()));
        } else {
            painter->setRenderHint(QPainter::Antialiasing);
            // Width is used for both sides so the shape stays round: an item 15 wide and 24 high
            // gets a circle 12 across, and the remaining height is left for the stem drawn below.
            const QRectF circle(1.5, 1.5, b.width() - 3, b.width() - 3);
            painter->setPen(QPen(QColor(0xC0, 0x4C, 0xF8), 2));
            painter->setBrush(Qt::white);
            painter->drawEllipse(circle);
            painter->setBrush(Qt::NoBrush);
            // Qt counts arc angles in sixteenths of a degree, so this starts at 30 degrees and
            // sweeps 270.
            painter->drawArc(circle.adjusted(3, 3, -3, -3), 30 * 16, 270 * 16);
            painter->setPen(QPen(Qt::white, 1.5));
            painter->drawLine(QPointF(b.width() / 2, b.width()), QPointF(b.width() / 2, b.height()));
        }
        painter->restore();
    }
};

// Grid positions in the order the handles are tried and stacked.
constexpr int kHandleOrder[] = {2, 1, 0, 8, 7, 6, 5, 3};

} // namespace

VEBaseSourceView::VEBaseSourceView(QGraphicsItem* parent) : VEBaseTransformView(parent)
{
    setAcceptedMouseButtons(Qt::LeftButton);
    // Virtual calls made from a constructor stop at this class, so a subclass's overrides do not
    // run here. The layout calls come before initData and therefore rely on the member
    // initialisers in the header.
    loadContentView();
    loadOperateView();
    initData();
}

VEBaseSourceView::~VEBaseSourceView() = default;

void VEBaseSourceView::initData()
{
    m_lineWidth = 1;
    m_lineSpacing = 6;
    m_lineLength = 9;
    m_lineColor = Qt::white;
    // Bits 1 and 2 together: quarter turns and level angles snap, diagonals do not.
    m_rotateAdsorbentType = 3;
    // About 10 degrees to each side of a snapping angle.
    m_adsorbentRadian = 0.17453292f;
    m_nodeWidth = 10;
    m_nodeColor = VEHexColor::colorWithHexString(QStringLiteral("#C04CF8")).value_or(QColor(0xC0, 0x4C, 0xF8));
    m_scaleWithAnchorPos = true;
    m_lockAspectRadio = true;
    m_currentScaleWithAnchorPos = true;
    m_currentLockAspectRadio = true;
    m_modelType = 0;
    // With an empty mask a press can only reach the last branch of view_mouseDown; moving, scaling
    // and rotating wait for setSelected or setAvailableOperateType to fill it.
    m_availableOperateType = 0;
}

// ---- Layout ---------------------------------------------------------------------------------

void VEBaseSourceView::loadContentView()
{
    // Half of the default node width of 10, so a handle centred on the content's edge starts at 5
    // - 5 = 0 and stays within the frame.
    m_contentEdgeInsets = QMarginsF(5, 5, 5, 5);
    if (m_operateView)
        m_operateView->setContentEdgeInsets(m_contentEdgeInsets);
    VEBaseTransformView::loadContentView();
}

void VEBaseSourceView::loadOperateView()
{
    VEBaseTransformView::loadOperateView();
    // Setters such as setModelType and setCircleColor call this again, so existing items are kept
    // and only missing ones are made. Pointers handed out by the accessors stay valid across those
    // calls.
    for (int i = 0; i < 9; ++i) {
        if (!m_grid[i]) {
            m_grid[i] = new VETransformPlainItem(m_operateView);
            m_grid[i]->setFrame(QRectF());
        }
    }
    if (!m_rotateView) {
        m_rotateView = new RotateHandleItem(m_operateView);
        m_rotateView->setFrame(QRectF(0, 0, 15, 24));
    }
    applyVisibility();
    updateSelectViews();
    drawLineOfDashByCAShapeLayer();
    updatePointViewLayer();
}

void VEBaseSourceView::applyVisibility()
{
    for (auto* view : m_grid)
        if (view)
            view->setVisible(m_selected);
    if (m_rotateView)
        m_rotateView->setVisible(m_selected && m_modelType != 2 && (m_availableOperateType & OperateRotate));
}

void VEBaseSourceView::updateShowFrame()
{
    VEBaseTransformView::updateShowFrame();
    updateSelectViews();
    updatePointViewLayer();
}

void VEBaseSourceView::updateSelectViews()
{
    const double w = m_nodeWidth;
    const QMarginsF& in = m_contentEdgeInsets;
    const double fw = m_frame.width();
    const double fh = m_frame.height();
    const double cw = fw - in.left() - in.right();
    const double ch = fh - in.top() - in.bottom();
    drawLineOfDashByCAShapeLayer();
    // The handles are created together in loadOperateView, so the first one stands for all of
    // them, the rotate handle included.
    if (!m_grid[0])
        return;
    const double l = in.left(), b = in.bottom(), r = fw - in.right();
    // Listed column by column, bottom to top. For a 110 × 60 frame with insets of 5 the content is
    // 100 × 50, so entry 5, the top middle, is (55, 55) and its 10-wide handle starts at (50, 50).
    const QPointF centres[9] = {{l, b},          {l, b + ch / 2},          {l, b + ch},
                                {l + cw / 2, b}, {l + cw / 2, b + ch / 2}, {l + cw / 2, b + ch},
                                {r, b},          {r, b + ch / 2},          {r, b + ch}};
    for (int i = 0; i < 9; ++i) {
        if (i == 4)
            continue; // the centre marker is never laid out here
        m_grid[i]->setFrame(QRectF(centres[i].x() - w / 2, centres[i].y() - w / 2, w, w));
    }
    // Types 0 and 1 put the 15 × 24 handle about the content's centre; type 2 starts it 5 below
    // the top edge and lets it reach 19 above. Any other type, or a mask without the rotate bit,
    // leaves the previous frame in place.
    if (m_availableOperateType & OperateRotate) {
        if (m_rotationPostionType == 0 || m_rotationPostionType == 1)
            m_rotateView->setFrame(QRectF(l + cw / 2 - 7, b + ch / 2 - 12, 15, 24));
        else if (m_rotationPostionType == 2)
            m_rotateView->setFrame(QRectF(l + cw / 2 - 7, b + ch - 5, 15, 24));
    }
    // To the front, in the order lt, l, lb, rt, r, rb, t, b, rotate.
    double z = 1;
    // Later entries lie higher. view_mouseDown walks the same array and lets the last match win,
    // so the handle seen on top is also the one grabbed; keep the two loops on one order.
    for (int grid : kHandleOrder)
        m_grid[grid]->setZValue(z++);
    m_rotateView->setZValue(z);
}

QPointF VEBaseSourceView::contentPointForView(const VETransformPlainItem* view) const
{
    const int grid = gridOf(view);
    if (grid < 0)
        return {};
    const QRectF c = scaledContentRect();
    const QMarginsF& in = m_contentEdgeInsets;
    // Integer division gives the column and the remainder gives the row, each worth half the
    // content's size. Grid 7 has column 2 and row 1, which is the right edge at mid height.
    return {in.left() + (grid / 3) * c.width() / 2, in.bottom() + (grid % 3) * c.height() / 2};
}

int VEBaseSourceView::gridOf(const VETransformPlainItem* view) const
{
    // Tested first because an unset grid entry is null too and would otherwise match. The rotate
    // handle and the content view also yield -1.
    if (!view)
        return -1;
    for (int i = 0; i < 9; ++i)
        if (m_grid[i] == view)
            return i;
    return -1;
}

QRectF VEBaseSourceView::scaledContentRect() const
{
    return scaledInnerRect();
}

void VEBaseSourceView::drawLineOfDashByCAShapeLayer()
{
    // An exact zero selects the fallback; other values lose their fraction, so 6.9 becomes 6.
    auto whole = [](float value, int fallback) { return value == 0 ? fallback : static_cast<int>(value); };
    const int length = whole(m_lineLength, 4);
    const int spacing = whole(m_lineSpacing, 2);
    const int width = whole(m_lineWidth, 1);
    drawLineOfDashByCAShapeLayer(this, length, spacing, width, 0, Qt::white, 1);
    drawLineOfDashByCAShapeLayer(this, length, spacing, width, 9, Qt::black, 2);
}

// Empty here: the dashes appear only if a subclass overrides this overload, which is called once
// per colour with its own phase and layer number.
void VEBaseSourceView::drawLineOfDashByCAShapeLayer(VEBaseSourceView*, int, int, int, int, const QColor&, int) {}

// ---- Properties -----------------------------------------------------------------------------

void VEBaseSourceView::setSelected(bool selected)
{
    m_selected = selected;
    m_operateView->setSelect(selected);
    applyVisibility();
    if (selected) {
        // Selecting replaces whatever mask was set before: type 1 gives 2 + 4 + 8 + 16 = 30, type
        // 2 gives 22 without rotation. Type 0 keeps the caller's mask, and deselecting leaves the
        // mask alone.
        if (m_modelType == 1)
            m_availableOperateType = OperateMove | OperateScale | OperateRotate | OperateSelect;
        else if (m_modelType == 2)
            m_availableOperateType = OperateMove | OperateScale | OperateSelect;
    }
    updateSelectViews();
    drawLineOfDashByCAShapeLayer();
    updatePointViewLayer();
}

void VEBaseSourceView::setModelType(int64_t type)
{
    m_modelType = type;
    removeShapeLayer();
    // Overrides an earlier setLockAspectRadio. The running mode m_currentLockAspectRadio follows
    // at the next press, and the operation mask at the next setSelected(true).
    m_lockAspectRadio = type != 2;
    loadOperateView();
}

void VEBaseSourceView::setRotationPostionType(int64_t type)
{
    m_rotationPostionType = type;
    updateSelectViews();
}

void VEBaseSourceView::setLineLength(float length)
{
    m_lineLength = length;
    drawLineOfDashByCAShapeLayer();
}

void VEBaseSourceView::setLineSpacing(float spacing)
{
    m_lineSpacing = spacing;
    drawLineOfDashByCAShapeLayer();
}

void VEBaseSourceView::setLineWidth(float width)
{
    m_lineWidth = width;
    updateSelectViews();
}

void VEBaseSourceView::setLineColor(const QColor& color)
{
    m_lineColor = color;
    drawLineOfDashByCAShapeLayer();
}

void VEBaseSourceView::setCircleColor(const QColor& color)
{
    m_circleColor = color;
    loadOperateView();
}

void VEBaseSourceView::setCircleBorderColor(const QColor& color)
{
    m_circleBorderColor = color;
    loadOperateView();
}

QRectF VEBaseSourceView::boundingRect() const
{
    return bounds();
}

// ---- Events ---------------------------------------------------------------------------------

void VEBaseSourceView::storeModifiers(Qt::KeyboardModifiers modifiers)
{
    // Keys can only switch a mode on. With the settings from initData both are already on and the
    // keys change nothing; after setModelType(2) the ratio is free and Shift locks it.
    m_currentScaleWithAnchorPos = m_scaleWithAnchorPos || (modifiers & Qt::ControlModifier);
    m_currentLockAspectRadio = m_lockAspectRadio || (modifiers & Qt::ShiftModifier);
}

QPointF VEBaseSourceView::localPosition(const QGraphicsSceneMouseEvent* event) const
{
    // Mapped now: a handle moves under the pointer within its own gesture,
    // and the event's own item position may lag behind that move.
    return mapFromScene(event->scenePos());
}

void VEBaseSourceView::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    storeModifiers(event->modifiers());
    // The handle of the clip on the highest track under the click takes it;
    // among equal tracks the one stacked on top.
    VEBaseSourceView* best = nullptr;
    if (scene()) {
        // The scene lists items from the top of the stack down, and the strict comparison keeps
        // the first one met. With tracks 1, 3 and 3 from top to bottom, the upper of the two 3s
        // wins.
        for (QGraphicsItem* item : scene()->items(event->scenePos())) {
            auto* view = dynamic_cast<VEBaseSourceView*>(item);
            if (!view || !view->isVisible() || !view->bounds().contains(view->mapFromScene(event->scenePos())))
                continue;
            if (!best || view->sourceTrackIndex() > best->sourceTrackIndex())
                best = view;
        }
    } else {
        best = this;
    }
    // Qt offers an ignored press to the next item below, where this search runs again with the
    // same result until the winner gets it. If the winner then starts no gesture, the handles
    // under it decline as well.
    if (best != this) {
        // Travels on to what lies below.
        event->ignore();
        return;
    }
    view_mouseDown(localPosition(event));
    // Tests the gesture kind and not the return value of view_mouseDown, which is false for a
    // select. The select must still be accepted, or Qt would not send the release that completes
    // it.
    if (m_operateType == 0)
        event->ignore();
    else
        event->accept();
}

void VEBaseSourceView::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    if (m_isLock)
        return;
    const QPointF local = localPosition(event);
    view_mouseDrag(local);
    // The position is mapped afresh because the drag step above may have moved, resized or turned
    // the view, which makes the earlier local point stale.
    updateModifiers(event->modifiers(), localPosition(event));
}

void VEBaseSourceView::updateModifiers(Qt::KeyboardModifiers modifiers, const QPointF& local)
{
    const bool anchor = m_scaleWithAnchorPos || (modifiers & Qt::ControlModifier);
    const bool lock = m_lockAspectRadio || (modifiers & Qt::ShiftModifier);
    // Matters only during a scale, where the anchor and the ratio shape the stored vector. The
    // restart through view_mouseDown measures both from the present geometry, so the change does
    // not make the view jump. Other gestures pick up the keys at their next press.
    if ((anchor != m_currentScaleWithAnchorPos || lock != m_currentLockAspectRadio) && m_operateType == OperateScale) {
        m_currentScaleWithAnchorPos = anchor;
        m_currentLockAspectRadio = lock;
        view_mouseDown(local);
    }
}

void VEBaseSourceView::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    view_mouseUp(localPosition(event));
}

// ---- The gesture machine --------------------------------------------------------------------

bool VEBaseSourceView::view_mouseDown(const QPointF& p)
{
    if (!bounds().contains(p))
        return false;
    // Set again by each press inside the bounds, so setAutoFlipWhenScale(false) does not outlast
    // it; a start hook, which runs later, can still turn it off for the gesture.
    m_autoFlipWhenScale = true;
    m_gestureDidChange = false;
    if (m_availableOperateType & OperateScale) {
        // There is no break: where handles overlap, each later match overwrites the state of the
        // earlier one, so the topmost wins. startScale may also refuse a handle, which leaves an
        // earlier match in force.
        for (int grid : kHandleOrder) {
            VETransformPlainItem* handle = m_grid[grid];
            if (handle->frame().contains(p) && handle->isVisible() && viewShouldStartScale(p))
                startScale(handle, grid, p);
        }
    }
    // The test for 0 gives resize handles priority over the rotate handle. It also keeps a scale
    // that updateModifiers is restarting from turning into another gesture.
    if ((m_availableOperateType & OperateRotate) && m_operateType == 0 && m_rotateView->frame().contains(p)
        && m_rotateView->isVisible() && viewShouldStartRotate(p)) {
        m_dragView = m_rotateView;
        m_startPoint = p;
        m_operateType = OperateRotate;
    }
    // Moving needs a selected view and selecting an unselected one, so the first press on a clip
    // can only select it and a further press is needed to drag it.
    const bool inContent = m_contentView->frame().contains(p) && m_contentView->isVisible();
    if ((m_availableOperateType & OperateMove) && m_operateType == 0 && m_selected && inContent
        && viewShouldStartMove(p)) {
        m_dragView = m_contentView;
        m_startPoint = p;
        m_operateType = OperateMove;
    }
    if ((m_availableOperateType & OperateSelect) && m_operateType == 0 && !m_selected && inContent
        && viewShouldStartSelect(p)) {
        m_dragView = m_contentView;
        m_startPoint = p;
        m_operateType = OperateSelect;
    }
    // Without any allowed operation the press still counts as a possible click. The start hook is
    // called but its answer is not used; viewShouldSelect decides at the release, and its default
    // refuses while the mask is empty.
    if (m_availableOperateType == 0 && m_operateType == 0 && inContent) {
        viewShouldStartSelect(p);
        m_dragView = m_contentView;
        m_startPoint = p;
        m_operateType = OperateSelect;
    }
    return m_operateType == OperateMove || m_operateType == OperateScale || m_operateType == OperateRotate;
}

bool VEBaseSourceView::view_mouseDrag(const QPointF& p)
{
    const bool consumes =
        m_operateType == OperateMove || m_operateType == OperateScale || m_operateType == OperateRotate;
    if (!consumes)
        return false;
    if (m_operateType == OperateScale) {
        scaleStep(p);
    } else if (m_operateType == OperateRotate) {
        // The pointer where it was pressed turns nothing (and snaps nothing).
        if (p != m_startPoint)
            rotateStep(p);
    } else if (m_scale != 0 && p != m_startPoint) {
        // A pointer that has not left its place on the view is no step: a
        // press and release without a drag changes nothing.
        const QPointF offset((p.x() - m_startPoint.x()) / m_scale, (p.y() - m_startPoint.y()) / m_scale);
        // The offset is in unscaled units: 10 to the right on the view at m_scale 0.5 is an offset
        // of 20. m_startPoint stays fixed, because a view that has followed the pointer brings it
        // back to the same local point.
        if (viewShouldMove(offset)) {
            translateWithInOffset(offset);
            m_gestureDidChange = true;
            viewDidMove(offset);
        }
    }
    return consumes;
}

bool VEBaseSourceView::view_mouseUp(const QPointF& p)
{
    bool consumed = false;
    if (!m_isLock) {
        // Applies the release position as a last step, so movement since the last move event is
        // not lost. A locked view skips this and the end hooks.
        consumed = view_mouseDrag(p);
        if (consumed) {
            // The end hooks run even if no step changed the view; gestureDidChange tells the
            // difference. They receive what the last did hook stored, which for move and scale is
            // the last step alone, not the gesture's total.
            if (m_operateType == OperateMove)
                viewEndMove(m_changeOffest);
            else if (m_operateType == OperateScale)
                viewEndScale(m_changeScale);
            else if (m_operateType == OperateRotate)
                viewEndRotate(static_cast<float>(m_changeRadian));
        }
    }
    // A click may stray less than 10 units on each axis: (9, 9) still selects, (10, 0) does not.
    // This lies outside the lock test, so a locked view can be selected.
    if (m_operateType == OperateSelect && std::abs(p.x() - m_startPoint.x()) < 10
        && std::abs(p.y() - m_startPoint.y()) < 10 && viewShouldSelect(true)) {
        setSelected(true);
        viewEndSelect(m_selected);
    }
    // Cleared on every path, locked or not, because the next press starts a rotate, move or select
    // only when this is 0.
    m_operateType = 0;
    m_dragView = nullptr;
    return consumed;
}

// ---- Scale ----------------------------------------------------------------------------------

void VEBaseSourceView::startScale(VETransformPlainItem* handle, int grid, const QPointF& p)
{
    int anchor;
    if (m_currentScaleWithAnchorPos) {
        // The handle sitting on the anchor would give a vector of zero length with nothing to
        // scale, so it is refused before any state is touched.
        if (grid == m_anchorPos)
            return;
        anchor = m_anchorPos;
    } else {
        // The opposite handle stays put: grabbing 2, the top left, anchors 6, the bottom right.
        anchor = 8 - grid;
    }
    m_dragView = handle;
    m_originAnchorPos = anchor;
    const QRectF c = scaledContentRect();
    // The ratio is taken once per start, so rounding in later steps cannot make it drift.
    m_lockAPSize = c.size();
    // 2 scales the width only, 3 the height only, 1 both.
    m_scaleType = (grid == 1 || grid == 7) ? 2 : (grid == 3 || grid == 5) ? 3 : 1;
    const QPointF unit = anchorPointForAnchorPos(anchor);
    const QMarginsF& in = m_contentEdgeInsets;
    const QPointF a(in.left() + c.width() * unit.x(), in.bottom() + c.height() * unit.y());
    // For a scale this is the grab point inside the handle, not the press position the other
    // gestures store. scaleStep subtracts it so the handle does not jump to the pointer.
    m_startPoint = p - handle->frame().topLeft();
    const QPointF point = contentPointForView(handle);
    // The signed vector from the anchor to the handle, which every step extends. With 100 × 50
    // content and the top right handle it is (100, 50) from the bottom left, but (50, 25) from the
    // centre.
    m_originOffsetSize = m_currentOffsetSize = QSizeF(point.x() - a.x(), point.y() - a.y());
    const QPointF placed = affineTransformForSize(c.size()).map(a);
    // Where the anchor sits once the view's transform is applied. It stays fixed during the
    // gesture, and scaleStep builds each new rectangle around it.
    m_scaleOrigin = QPointF(c.x() - in.left() + placed.x(), c.y() - in.bottom() + placed.y());
    m_operateType = OperateScale;
    if (m_autoFlipWhenScale)
        m_originFlip = m_flip;
}

// Returns the handle that is now at the pointer, which changes when the drag crosses the anchor: a
// right edge pulled to w = -20 becomes the left edge. A zero component counts as negative.
VETransformPlainItem* VEBaseSourceView::activeHandle(double w, double h) const
{
    VETransformPlainItem* lt = m_grid[2];
    VETransformPlainItem* lb = m_grid[0];
    VETransformPlainItem* rt = m_grid[8];
    VETransformPlainItem* rb = m_grid[6];
    if (m_scaleType == 3)
        return h > 0 ? m_grid[5] : m_grid[3];
    if (m_scaleType == 2)
        return w > 0 ? m_grid[7] : m_grid[1];
    if (m_currentLockAspectRadio) {
        // With the ratio locked both components change sign together, so the handle stays on its
        // diagonal and the sign of w is enough.
        if (m_dragView == lt || m_dragView == rb)
            return w > 0 ? rb : lt;
        return w > 0 ? rt : lb;
    }
    VETransformPlainItem* corners[4] = {lb, lt, rb, rt};
    // The sign of h adds 1 and that of w adds 2: w > 0 with h < 0 gives 2, the bottom right.
    return corners[(h > 0 ? 1 : 0) + 2 * (w > 0 ? 1 : 0)];
}

void VEBaseSourceView::scaleStep(const QPointF& p)
{
    const QRectF c = scaledContentRect();
    const double w = m_currentOffsetSize.width();
    const double h = m_currentOffsetSize.height();
    VETransformPlainItem* active = activeHandle(w, h);
    // How far the handle still is from the pointer, measured from its present frame, so the result
    // is added to the current vector and not to the original one.
    const double ox = p.x() - active->frame().x() - m_startPoint.x();
    const double oy = p.y() - active->frame().y() - m_startPoint.y();
    const int grabbed = gridOf(m_dragView);
    const bool edgeLR = grabbed == 1 || grabbed == 7;
    const bool edgeTB = grabbed == 3 || grabbed == 5;
    const double k = m_lockAPSize.width() != 0 ? m_lockAPSize.height() / m_lockAPSize.width() : 1;
    double w2 = w, h2 = h;
    if (edgeLR) {
        w2 = w + ox;
    } else if (edgeTB) {
        h2 = h + oy;
    } else if (m_currentLockAspectRadio && (grabbed == 2 || grabbed == 6)) {
        // On this diagonal the components have opposite signs, so h moves against w. With 100 × 50
        // content and vector (100, -50), an ox of 20 gives (120, -60).
        w2 = w + ox;
        h2 = h - ox * k;
    } else if (m_currentLockAspectRadio) {
        // The smaller movement drives both sides to keep the ratio: from (100, 50), ox 20 and oy 8
        // give (108, 54).
        const double d = std::min(ox, oy);
        w2 = w + d;
        h2 = h + d * k;
    } else {
        w2 = w + ox;
        h2 = h + oy;
    }
    // The handle where it was: no step.
    if (w2 == w && h2 == h)
        return;
    translateWithInOffset(QPointF(0, 0));
    const QSizeF proposed = viewScaleDidChange(QSizeF(w2, h2));
    w2 = proposed.width();
    h2 = proposed.height();
    // A side collapsing to nothing, or a vector that is not finite, is no
    // step: the factors of the next step would divide by zero.
    const bool scalesX = !edgeTB;
    const bool scalesY = !edgeLR;
    if (!std::isfinite(w2) || !std::isfinite(h2) || (scalesX && std::abs(w2) < 1e-9)
        || (scalesY && std::abs(h2) < 1e-9))
        return;
    const double fx = w == 0 ? 1 : w2 / w;
    const double fy = h == 0 ? 1 : h2 / h;
    if (!viewShouldScale(QPointF(fx, fy)))
        return;
    const QPointF s = m_scaleOrigin;
    QRectF n;
    // A corner anchor spans from the origin to the vector's tip, whichever way it points: origin
    // (0, 0) and vector (-30, 20) give x -30 to 0 and y 0 to 20. An edge anchor keeps the other
    // side's length, centred on the origin. From the centre the vector is only half the size, so
    // it is doubled.
    switch (m_originAnchorPos) {
    case 0: case 2: case 6: case 8:
        n = QRectF(std::min(s.x(), s.x() + w2), std::min(s.y(), s.y() + h2), std::abs(w2), std::abs(h2));
        break;
    case 3: case 5:
        n = QRectF(s.x() - c.width() / 2, std::min(s.y(), s.y() + h2), c.width(), std::abs(h2));
        break;
    case 1: case 7:
        n = QRectF(std::min(s.x(), s.x() + w2), s.y() - c.height() / 2, std::abs(w2), c.height());
        break;
    default:
        if (m_scaleType == 3)
            n = QRectF(s.x() - c.width() / 2, std::min(s.y() - h2, s.y() + h2), c.width(), 2 * std::abs(h2));
        else if (m_scaleType == 2)
            n = QRectF(std::min(s.x() - w2, s.x() + w2), s.y() - c.height() / 2, 2 * std::abs(w2), c.height());
        else
            n = QRectF(std::min(s.x() - w2, s.x() + w2), std::min(s.y() - h2, s.y() + h2), 2 * std::abs(w2),
                       2 * std::abs(h2));
        break;
    }
    // After a crossing the fixed point lies on the other side of the new rectangle. A right handle
    // pulled past anchor 1 makes handle 1 active, so the anchor becomes 7.
    const int newAnchor = m_originAnchorPos == 4 ? 4 : 8 - gridOf(activeHandle(w2, h2));
    const QPointF unit = anchorPointForAnchorPos(newAnchor);
    const QMarginsF& in = m_contentEdgeInsets;
    const QPointF a2(n.width() * unit.x() + in.left(), n.height() * unit.y() + in.bottom());
    // The shift that the transform gives the anchor at the new size. Subtracting it from the
    // preview puts the transformed anchor back on m_scaleOrigin, so a turned view does not wander
    // while it scales.
    const QPointF d = affineTransformForSize(n.size()).map(a2) - a2;
    m_currentOffsetSize = QSizeF(w2, h2);
    const QRectF preview(n.x() - d.x() - in.left(), n.y() - d.y() - in.bottom(), n.width() + in.left() + in.right(),
                         n.height() + in.top() + in.bottom());
    if (m_scale != 0)
        setShowFrame(showFrameWithPreviewFrame(preview));
    m_gestureDidChange = true;
    if (m_autoFlipWhenScale) {
        VEFlip wanted;
        // Compared with the vector and flip at the start of the scale, not with the last step, so
        // crossing back restores the flip. From width 100 to -20 the product is negative and flipX
        // is reversed.
        wanted.flipX = w2 * m_originOffsetSize.width() > 0 ? m_originFlip.flipX : !m_originFlip.flipX;
        wanted.flipY = h2 * m_originOffsetSize.height() > 0 ? m_originFlip.flipY : !m_originFlip.flipY;
        if ((!(wanted == m_flip) || std::abs(w2) < 10 || std::abs(h2) < 10) && viewShouldUpdateFlip(wanted)) {
            setFlip(wanted);
            viewDidUpdateFlip(m_flip);
        }
    }
    viewDidScale(QPointF(fx, fy));
}

// ---- Rotate ---------------------------------------------------------------------------------

void VEBaseSourceView::rotateStep(const QPointF& p)
{
    const QRectF c = scaledContentRect();
    const QMarginsF& in = m_contentEdgeInsets;
    const QPointF a(in.left() + c.width() * m_anchorPoint.x(), in.bottom() + c.height() * m_anchorPoint.y());
    // Also covers a pointer right on the anchor, where no angle is defined.
    if (std::abs(p.x() - a.x()) <= 0.00001)
        return;
    // The quarter turn taken off both angles cancels out; only their difference is used. As the
    // start point turns with the view, that difference is what remains to be turned, and a pointer
    // moving on can therefore leave a snapped angle.
    const double a0 = std::atan2(m_startPoint.y() - a.y(), m_startPoint.x() - a.x()) - kPi / 2;
    const double a1 = std::atan2(p.y() - a.y(), p.x() - a.x()) - kPi / 2;
    double r = m_radian + (a1 - a0);
    // Must come before the loop below, which would not end for an infinite angle.
    if (!std::isfinite(r))
        return;
    while (r > 2 * kPi || r < 0)
        r += r > 2 * kPi ? -2 * kPi : 2 * kPi;
    const double e = m_adsorbentRadian;
    double target = r;
    bool matched = false;
    // The first match wins, so level angles go before quarter turns and those before diagonals;
    // the order matters once the tolerance exceeds 22.5 degrees and windows overlap. With the
    // defaults 1.5 is 0.07 from a quarter turn and snaps to it. Near a full turn the target is 2π,
    // not 0, which keeps the change small.
    if (m_rotateAdsorbentType & 2) {
        if (std::abs(r) < e) {
            target = 0;
            matched = true;
        } else if (std::abs(r - 2 * kPi) <= e) {
            target = 2 * kPi;
            matched = true;
        } else if (std::abs(r - kPi) <= e) {
            target = kPi;
            matched = true;
        }
    }
    if (!matched && (m_rotateAdsorbentType & 1)) {
        if (std::abs(r - kPi / 2) <= e) {
            target = kPi / 2;
            matched = true;
        } else if (std::abs(r - 3 * kPi / 2) <= e) {
            target = 3 * kPi / 2;
            matched = true;
        }
    }
    if (!matched && (m_rotateAdsorbentType & 4)) {
        for (double diagonal : {kPi / 4, 3 * kPi / 4, 5 * kPi / 4, 7 * kPi / 4}) {
            if (std::abs(r - diagonal) <= e) {
                target = diagonal;
                break;
            }
        }
    }
    const double change = target - m_radian;
    // The hook judges the change from the present angle, while viewDidRotate is told the resulting
    // angle.
    if (viewShouldRotate(static_cast<float>(change))) {
        setRadian(m_radian + change);
        m_gestureDidChange = true;
        viewDidRotate(static_cast<float>(m_radian));
    }
}

// ---- Snapping -------------------------------------------------------------------------------

QRectF VEBaseSourceView::moveAutomaticCalibration(const QRectF& rect, const std::function<void(int64_t)>& complete)
{
    // Only proposes a position: the caller gets the adjusted rectangle back and must apply it.
    const QRectF b = baseFrameWithShowFrame(rect);
    const QRectF f = m_frame;
    const QRectF preview = m_previewRect;
    const double s = m_scale;
    const QMarginsF& in = m_contentEdgeInsets;
    const double x = s * b.x() + f.width() / 2 - in.left();
    const double y = s * b.y() + f.height() / 2 - in.bottom();
    QRectF result = rect;
    int64_t options = 0;
    if (s != 0 && std::abs(preview.width() / 2 - x) <= 10) {
        // Solves for the left edge that centres the content. With preview width 400, scale 2,
        // frame width 110, insets of 5 and b.x() 76, x is 202, within 10 of 200, and the new left
        // is (200 - 50) / 2 - 5 = 70.
        result.moveLeft((preview.width() / 2 - (f.width() - in.left() - in.right()) / 2) / s - in.left());
        // A rectangle that was already centred reports no snap, so the callback hears of it only
        // when the position really changes.
        if (std::abs(result.x() - rect.x()) >= 0.01)
            options = AdsorptionVerticalCentre;
    }
    if (s != 0 && std::abs(preview.height() / 2 - y) <= 10) {
        result.moveTop((preview.height() / 2 - (f.height() - in.top() - in.bottom()) / 2) / s - in.bottom());
        if (std::abs(result.y() - rect.y()) >= 0.01)
            options |= AdsorptionHorizontalCentre;
    }
    m_adsorptionOptions = options;
    if (complete)
        complete(options);
    return result;
}

// Snaps degrees to the nearest quarter turn, judged on the whole degrees: 93.7 gives remainder 3
// and becomes 90, 87.2 gives 87 and becomes 90, 84.9 gives 84 and is returned unchanged. Negative
// angles mirror this, so -87 becomes -90.
double VEBaseSourceView::rotateAutomaticCalibration(double x)
{
    const long long whole = static_cast<long long>(std::trunc(x));
    const long long a = whole % 90; // keeps the sign of x
    const long long quarters = whole / 90;
    if (a >= -5 && a <= 5)
        return static_cast<double>(quarters * 90);
    if (a >= -84 && a <= 84)
        return x;
    return static_cast<double>((a > 0 ? quarters + 1 : quarters - 1) * 90);
}
