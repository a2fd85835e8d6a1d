// The track document's transition slots: built from the clips' head and
// tail transitions on every change, one slot view each while in sight
// (hidden while the slot holds no transition), and the writes of a chosen
// transition. A slot view joins the document only once it first shows: most
// slots are empty, and a hidden child still costs every paint of the
// timeline a visit; an empty slot's view answers drops by its frame alone.

#include "timeline/TrackContentView.h"

#include "timeline/TimelineGeometry.h"
#include "timeline/TrackSourceContentView.h"
#include "timeline/TrackTransitionView.h"


#include "Core/Project/VEProject.h"
#include "Core/Project/VEProjectEditManager.h"
#include "Core/Project/VEProjectManager.h"
#include "Core/Project/VESource.h"
#include "Core/Project/VETrackItem.h"
#include "Core/Project/VETrackTransition.h"
#include "Core/Project/VETransitionParameter.h"
#include "Core/Timeline/VETrackTableView.h"
#include "Core/Timeline/VETrackTransitionView.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

double projectFps()
{
    const auto project = VEProjectManager::defaultManager()->currentProject();
    return project && project->fps() > 0 ? project->fps() : 25;
}

int32_t typeOf(const std::shared_ptr<VETransition>& t)
{
    return t ? t->transitionType() : 0;
}

} // namespace

std::vector<std::shared_ptr<VETrackTransition>> TrackContentView::fetchTransitionItems(
    const SourceList& sources, std::vector<VEStrayTransitionHalf>* stray)
{
    // Clips share a slot when they lie less than a frame apart; stray halves are only listed.
    return VETrackTableView::fetchTransitionItems(sources, false, 1.0 / projectFps(), stray);
}

void TrackContentView::resetTransitionInfo()
{
    // The slots are made again from the clips; their views are kept to show
    // the new slots in sight (a view whose click made the owner rebuild too:
    // it is not deleted, only given another slot).
    for (TrackTransitionView* view : m_transitionViews)
        dropTransitionView(view);
    m_transitionViews.clear();
    m_slotsHidden = false;
    addTrackTransitionView();
}

void TrackContentView::addTrackTransitionView()
{
    std::vector<VEStrayTransitionHalf> stray;
    m_transitionSlots.clear();
    for (const auto& track : m_dataArray)
        for (const auto& item : fetchTransitionItems(track->sources(), &stray))
            m_transitionSlots.push_back({track->trackIndex(), track, item});
    for (const VEStrayTransitionHalf& half : std::exchange(m_pulledApart, {}))
        if (std::none_of(stray.begin(), stray.end(),
                         [&](const auto& s) { return s.source == half.source && s.isHead == half.isHead; }))
            stray.push_back(half);
    updateTransitionFrame();
    if (!stray.empty() && handlers.strayTransitionHalves)
        handlers.strayTransitionHalves(this, stray);
}

TrackTransitionView* TrackContentView::makeTransitionView(const TransitionSlot& slot)
{
    QPointer<TrackContentView> self(this);
    TrackTransitionView* view = nullptr;
    // A slot that shows takes a kept view that is in the document already,
    // an empty one a view outside it: the document holds no more views than
    // there have been badges to show.
    const bool shows = slot.item && slot.item->transitionType != 0;
    const auto spare = std::find_if(m_spareTransitionViews.rbegin(), m_spareTransitionViews.rend(),
                                    [this, shows](TrackTransitionView* v) { return (v->parentWidget() == this) == shows; });
    if (spare != m_spareTransitionViews.rend()) {
        view = *spare;
        m_spareTransitionViews.erase(std::next(spare).base());
    } else if (!m_spareTransitionViews.empty()) {
        view = m_spareTransitionViews.back();
        m_spareTransitionViews.pop_back();
    } else {
        // Outside the document until it shows (`showTransitionView`).
        view = new TrackTransitionView(m_slotsOutside);
        view->hide();
    }
    view->setTrackIndex(slot.trackIndex);
    if (shows)
        adoptTransitionView(view);
    view->setTrackTransition(slot.item);
    const auto& track = slot.track;
    view->setDidSelected([self, track](TrackTransitionView* v, const std::shared_ptr<VETrackTransition>& t,
                                       QWidget* sender) {
        if (self && !track->isLock() && self->handlers.transitionSelBlock)
            self->handlers.transitionSelBlock(v, t, sender);
    });
    view->setDidDoubleClicked([self, track](TrackTransitionView* v, const std::shared_ptr<VETrackTransition>& t,
                                            QWidget* sender) {
        if (self && !track->isLock() && self->handlers.transitionDoubleClickedBlock)
            self->handlers.transitionDoubleClickedBlock(v, t, sender);
    });
    view->selectSourcesChanged();
    return view;
}

void TrackContentView::adoptTransitionView(TrackTransitionView* view)
{
    if (view->parentWidget() == this)
        return;
    view->setParent(this);
    view->applyFrame();
}

void TrackContentView::showTransitionView(TrackTransitionView* view, bool shown)
{
    if (shown)
        adoptTransitionView(view);
    view->setVisible(shown);
}

void TrackContentView::dropTransitionView(TrackTransitionView* view)
{
    // Kept hidden for the next slot that comes into sight.
    view->hide();
    m_spareTransitionViews.push_back(view);
}

void TrackContentView::updateTransitionFrame()
{
    updateTransitionViewsInSight(true);
    removeTrackSelectView();
}

void TrackContentView::updateTransitionViewsInSight(bool relayout)
{
    // Every slot is listed; like the clips, only the slots in sight have a view.
    const double w = timeline::widthOfSeconds();
    // Each slot's view, found by its slot in a sorted list (no allocation per view).
    std::vector<std::pair<const VETrackTransition*, TrackTransitionView*>> existing;
    existing.reserve(m_transitionViews.size());
    for (TrackTransitionView* view : m_transitionViews)
        existing.emplace_back(view->trackTransition().get(), view);
    std::sort(existing.begin(), existing.end());
    auto viewOf = [&](const VETrackTransition* item) -> TrackTransitionView* {
        auto found = std::lower_bound(existing.begin(), existing.end(), std::make_pair(item, (TrackTransitionView*)nullptr));
        for (; found != existing.end() && found->first == item; ++found)
            if (found->second)
                return std::exchange(found->second, nullptr);
        return nullptr;
    };
    std::vector<TrackTransitionView*> views;
    views.reserve(m_transitionViews.size());
    for (const auto& slot : m_transitionSlots) {
        TrackTransitionView* view = viewOf(slot.item.get());
        const bool rowExists = slot.trackIndex >= 0 && slot.trackIndex < int64_t(m_dataArray.size());
        const VETrackItem* track = rowExists ? m_dataArray[size_t(slot.trackIndex)].get() : nullptr;
        if (!track) {
            // A slot of a row the document no longer has keeps its view as it is.
            if (view)
                views.push_back(view);
            continue;
        }
        const auto placement = VETrackTransitionView::placementForTransition(*slot.item, w);
        const QRectF frame(placement.x, timeline::kRowHeight * double(slot.trackIndex) + 26, placement.width, 24);
        if (!m_sourceContentView->isInSight(frame)) {
            if (view)
                dropTransitionView(view);
            continue;
        }
        const bool made = !view;
        if (made)
            view = makeTransitionView(slot);
        views.push_back(view);
        if (!made && !relayout)
            continue;
        view->setIsEnable(track->isVisible() && !track->isLock());
        view->setShowType(placement.showType);
        view->setFrame(frame);
        showTransitionView(view, !m_slotsHidden && slot.item->transitionType != 0);
    }
    for (const auto& [item, view] : existing)
        if (view)
            dropTransitionView(view);
    m_transitionViews = std::move(views);
    // No more kept than there are slots in sight, as for the clip views.
    // One outside the document was never shown, so no click of its own is
    // being handled: it goes at once.
    while (m_spareTransitionViews.size() > m_transitionViews.size()) {
        TrackTransitionView* spare = m_spareTransitionViews.back();
        m_spareTransitionViews.pop_back();
        if (spare->parentWidget() == this)
            spare->deleteLater();
        else
            delete spare;
    }
}

void TrackContentView::transitionSourceChange(TrackTransitionView* view, int32_t transitionType)
{
    setTransition(view ? view->trackTransition() : nullptr, transitionType);
}

void TrackContentView::setTransition(const std::shared_ptr<VETrackTransition>& item, int32_t transitionType)
{
    if (item && !item->transitionSources.empty()) {
        auto& manager = VEProjectEditManager::projectEditManager();
        auto transition = std::make_shared<VETransition>();
        transition->setTransitionType(transitionType);
        const auto& first = item->transitionSources.front();
        const auto& last = item->transitionSources.back();
        switch (item->transitionLocationType) {
        case VETrackTransition::kBetweenSources: {
            transition->setDuration(item->duration / 2);
            transition->setSourceLocationType(VETransition::kSharedTail);
            auto head = transition->copy();
            head->setSourceLocationType(VETransition::kSharedHead);
            manager.setTransition(transition, false, first);
            manager.setTransition(head, true, last);
            break;
        }
        case VETrackTransition::kTail:
            transition->setDuration(item->duration);
            manager.setTransition(transition, false, last);
            break;
        case VETrackTransition::kHead:
            transition->setDuration(item->duration);
            manager.setTransition(transition, true, first);
            break;
        default:
            break;
        }
    }
    resetTransitionInfo();
}

void TrackContentView::updateTransitionWithSource(const std::shared_ptr<VESource>& source, int64_t handleType)
{
    // The halves go to the owner with the next rebuild's stray ones, which
    // clears them as part of the gesture's edit.
    auto zeroType = [&](const std::shared_ptr<VESource>& clip, bool isHead) {
        const auto t = isHead ? clip->transitionParameter()->headTransition() : clip->transitionParameter()->tailTransition();
        if (typeOf(t) != 0)
            m_pulledApart.push_back({clip, isHead});
    };
    for (const auto& slot : m_transitionSlots) {
        const auto& item = slot.item;
        if (!item || item->transitionLocationType != VETrackTransition::kBetweenSources ||
            item->transitionSources.size() != 2)
            continue;
        const auto& a = item->transitionSources[0];
        const auto& b = item->transitionSources[1];
        if (!(std::abs(b->startTime() - a->endTime()) > 0.1))
            continue;
        const bool move = handleType == BaseDraggedSourceView::kMove;
        if ((a == source && (move || handleType == BaseDraggedSourceView::kTrimRight)) ||
            (b == source && (move || handleType == BaseDraggedSourceView::kTrimLeft))) {
            zeroType(a, false);
            zeroType(b, true);
        }
    }
}

bool TrackContentView::isCanAddTransition(const QPointF& point) const
{
    const TrackTransitionView* view = fetchTrackTransitionViewWithPoint(point);
    if (!view)
        return false;
    for (const auto& s : view->trackTransition()->transitionSources)
        if (VETrackTableView::isCanAddTransitionWithSource(s))
            return true;
    return false;
}

TrackTransitionView* TrackContentView::fetchTrackTransitionViewWithPoint(const QPointF& point) const
{
    for (TrackTransitionView* view : m_transitionViews) {
        const QRectF f = view->frame();
        // The whole row's height, whatever the slot view's own.
        const QRectF column(f.x(), timeline::kRowHeight * double(view->trackIndex()), f.width(), timeline::kRowHeight);
        if (column.contains(point) && view->trackTransition())
            return view;
    }
    return nullptr;
}
