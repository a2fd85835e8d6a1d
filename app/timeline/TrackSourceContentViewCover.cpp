// The clip layer's previews during a gesture: the clips the dragged ones
// cover, shown as the part that stays uncovered (with a remainder view for
// the piece after a dragged clip lying wholly inside another), and the
// rubber band over the layer's empty parts.

#include "timeline/TrackSourceContentView.h"

#include "timeline/BoxToChooseView.h"
#include "timeline/TimelineGeometry.h"
#include "timeline/TrackSourceView.h"


#include "Core/Project/VESource.h"

#include "platform/ui/BottomLeftFrame.h"

#include <QMouseEvent>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kInset = timeline::kClipInset;

// A view's frame reaches kInset past its clip on both sides. Without that margin the rect is the
// clip's time span in pixels, so neighbours that only share an edge do not count as overlapping.
QRectF clipRect(const TrackSourceView* view)
{
    const QRectF f = view->frame();
    return QRectF(f.x() + kInset, f.y(), f.width() - 2 * kInset, f.height());
}

} // namespace

// Clearing the pointer along with the delete keeps a dragged view from pointing at a dead widget.
// A view without a remainder passes through unchanged.
void TrackSourceContentView::dropRemainder(TrackSourceView* view)
{
    if (!view)
        return;
    delete view->tempSourceView();
    view->setTempSourceView(nullptr);
}

// State 1 notes the views that stay put, state 2 works out their uncovered part, and state 3
// removes the remainder views. State 3 leaves the frames of the covered views as the last step set
// them.
void TrackSourceContentView::changeOtherSourceViewFrameWithSourceViews(const ViewList& dragged, int64_t, int64_t state)
{
    auto isDragged = [&](const TrackSourceView* v) { return std::find(dragged.begin(), dragged.end(), v) != dragged.end(); };
    if (state == 1) {
        m_otherViews.clear();
        for (TrackSourceView* view : m_sourceViews)
            if (view->isVisible() && !isDragged(view))
                m_otherViews.emplace_back(view);
        return;
    }
    if (state == 3) {
        for (TrackSourceView* d : dragged)
            dropRemainder(d);
        return;
    }
    if (state != 2)
        return;
    const double w = timeline::widthOfSeconds();
    for (const auto& other : m_otherViews) {
        if (!other || !other->source())
            continue;
        const auto& o = other->source();
        // Taken from the source's times, not from the frame, which earlier steps have already cut.
        // Each step thus starts from the whole clip, and the view grows back as the dragged clip
        // moves off.
        const QRectF r0(o->startTime() * w, other->frame().y(), o->duration() * w, other->frame().height());
        QRectF r = r0;
        std::vector<TrackSourceView*> hits;
        for (TrackSourceView* d : dragged)
            if (clipRect(d).intersects(r0))
                hits.push_back(d);
        // Below, "first", "next" and "last" mean left to right, which this order supplies whatever
        // the order of selection.
        std::stable_sort(hits.begin(), hits.end(), [](const TrackSourceView* a, const TrackSourceView* b) {
            return a->source()->startTime() < b->source()->startTime();
        });
        auto ownsRemainder = [&](const TrackSourceView* d) {
            return d->tempSourceView() && d->tempSourceView()->tempSource() == o;
        };
        // A dragged clip that has left this one altogether never enters the loop below, so its
        // remainder goes here.
        if (hits.empty())
            for (TrackSourceView* d : dragged)
                if (ownsRemainder(d))
                    dropRemainder(d);
        for (size_t i = 0; i < hits.size(); ++i) {
            TrackSourceView* d = hits[i];
            const QRectF dr = clipRect(d);
            const TrackSourceView* next = i + 1 < hits.size() ? hits[i + 1] : nullptr;
            const QRectF overlap = dr.intersected(r0);
            // The one pixel of slack keeps rounding from making a clip that fits exactly count as
            // sticking out.
            const bool inside = overlap.width() >= dr.width() - 1;
            if (ownsRemainder(d)) {
                if (!inside)
                    dropRemainder(d);
            } else if (inside) {
                // A dragged view holds one remainder at a time, so one made for another clip gives
                // way first.
                dropRemainder(d);
                auto copy = o->copy();
                if (TrackSourceView* piece = TrackSourceView::sourceViewWithSource(copy, this)) {
                    piece->setDelegate(this);
                    piece->setSource(copy);
                    piece->setAttribute(Qt::WA_TransparentForMouseEvents);
                    // Placed before use, as the frame set further down keeps the piece's own y and
                    // height.
                    updateSourceViewFrame(piece);
                    piece->setTempSource(o);
                    d->setTempSourceView(piece);
                }
            }
            if (TrackSourceView* piece = d->tempSourceView()) {
                double u = 0;
                if (dr.x() > r.x()) {
                    // Example: a clip at 100 to 300 with a dragged one at 150 to 200 leaves 200 -
                    // 50 - 50 = 100, shown from 200 to 300. A next dragged clip on the same track,
                    // starting at 230, shortens that to 30.
                    u = r0.width() - std::max(dr.x() - r0.x(), 0.0) - dr.width();
                    if (next && next->source()->trackIndex() == d->source()->trackIndex())
                        u = std::max(0.0, std::min(u, clipRect(next).x() - (dr.x() + dr.width())));
                }
                // Shown in every row, the bottom row too.
                piece->setFrame(QRectF(dr.x() + dr.width() - kInset, piece->frame().y(), u + 2 * kInset,
                                       piece->frame().height()));
                piece->show();
                piece->raise();
            }
            // Cuts the covered part off r. With r0 at 100 to 300, a dragged clip at 150 to 200
            // leaves 100 to 150, one at 80 to 140 leaves 140 to 300, and one reaching past both
            // ends leaves width 0. The last hit takes the smaller width: after a first hit at 150,
            // a last one at 230 would otherwise widen the 50 back to 130.
            auto cut = [&](bool last) {
                if (dr.x() > r.x())
                    r.setWidth(last ? std::min(r.width(), dr.x() - r0.x()) : dr.x() - r0.x());
                else if (dr.x() + dr.width() > r.x() + r.width())
                    r.setWidth(0);
                else {
                    r.setX(dr.x() + dr.width());
                    r.setWidth(r0.width() - dr.width() - (dr.x() - r0.x()));
                }
            };
            if (i == 0)
                cut(false);
            if (i + 1 == hits.size())
                cut(true);
        }
        // Puts the margins back that clipRect takes off. A fully covered clip keeps a frame of
        // just the two margins.
        other->setFrame(QRectF(r.x() - kInset, r.y(), r.width() + 2 * kInset, r.height()));
    }
}

// ---- The rubber band -------------------------------------------------------------------------------

void TrackSourceContentView::selectedSourceViewWithFrame(const QRectF& box, int64_t state)
{
    ViewList caught;
    for (TrackSourceView* view : m_sourceViews)
        if (!view->isLock() && clipRect(view).intersects(box))
            caught.push_back(view);
    // Reported also when empty, so a box that left every clip clears the selection.
    if (handlers.boxToChooseDrag)
        handlers.boxToChooseDrag(this, caught, state);
}

void TrackSourceContentView::mouseDown(QMouseEvent* event)
{
    // Only the start point is noted. The box itself waits for mouseDragged, so a plain click makes
    // none.
    m_isBoxToChoose = true;
    m_startPonit = ui::locationInView(this, event->scenePosition());
}

void TrackSourceContentView::mouseDragged(QMouseEvent* event)
{
    const QPointF p = ui::locationInView(this, event->scenePosition());
    const QPointF d = p - m_startPonit;
    // Up to 5 pixels from the press counts as a click. The test also holds once the box exists, so
    // coming back near the start leaves the box at its last size.
    if (!m_isBoxToChoose || std::hypot(d.x(), d.y()) <= 5)
        return;
    const QRectF box(std::min(m_startPonit.x(), p.x()), std::min(m_startPonit.y(), p.y()), std::abs(d.x()),
                     std::abs(d.y()));
    if (!m_boxToChooseView) {
        m_boxToChooseView = new BoxToChooseView(this);
        m_boxToChooseView->show();
    }
    m_boxToChooseView->setFrame(box);
    m_boxToChooseView->raise();
    selectedSourceViewWithFrame(box, 2);
}

void TrackSourceContentView::mouseUp(QMouseEvent*)
{
    m_isBoxToChoose = false;
    if (!m_boxToChooseView)
        return;
    // The selection follows the box as last drawn, not the release point. The frame is read before
    // the view is deleted, and the pointer is cleared before the handler runs.
    const QRectF box = m_boxToChooseView->frame();
    delete m_boxToChooseView;
    m_boxToChooseView = nullptr;
    selectedSourceViewWithFrame(box, 3);
}

void TrackSourceContentView::mousePressEvent(QMouseEvent* event)
{
    if (handlers.mouseEventPassedOn)
        handlers.mouseEventPassedOn(event);
    if (event->button() == Qt::LeftButton)
        mouseDown(event);
    event->accept();
}

void TrackSourceContentView::mouseMoveEvent(QMouseEvent* event)
{
    // A move event names no button of its own, so the held buttons are asked.
    if (event->buttons() & Qt::LeftButton)
        mouseDragged(event);
}

void TrackSourceContentView::mouseReleaseEvent(QMouseEvent* event)
{
    if (handlers.mouseEventPassedOn)
        handlers.mouseEventPassedOn(event);
    if (event->button() == Qt::LeftButton)
        mouseUp(event);
}
