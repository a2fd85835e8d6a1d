// Transitions in the track table: runtime items built track by track from
// the clips' head and tail transitions, one marker per item over its row,
// and the write-back of a chosen type. Every write goes through the engine's
// edit service, so the project is marked changed; laying out never writes.

#include "Core/Timeline/VETrackTableView.h"

#include "Core/Project/VEProjectEditManager.h"
#include "Core/Project/VESource.h"
#include "Core/Project/VETrackItem.h"
#include "Core/Project/VETrackTransition.h"
#include "Core/Project/VETransitionParameter.h"
#include "Core/Timeline/VETrackTransitionView.h"

#include <QCoreApplication>

#include <cmath>

namespace {

// Dereferences both the clip and its transitionParameter() without a check, so callers pass a
// non-null clip that has a parameter object. The returned half may itself be null, which is why
// types are read through typeOf.
std::shared_ptr<VETransition> headOf(const std::shared_ptr<VESource>& s)
{
    return s->transitionParameter()->headTransition();
}

std::shared_ptr<VETransition> tailOf(const std::shared_ptr<VESource>& s)
{
    return s->transitionParameter()->tailTransition();
}

// Folds "no transition object" and "type 0" into one answer. A non-zero result therefore proves
// that the pointer is non-null, and the item builders below rely on this before they read
// duration().
int32_t typeOf(const std::shared_ptr<VETransition>& t)
{
    return t ? t->transitionType() : 0;
}

// A shared half is one side of a transition that spans a join: kSharedTail sits on the earlier
// clip, kSharedHead on the later one, as transitionSourceChange writes them.
bool isSharedHalf(const std::shared_ptr<VETransition>& t)
{
    return t && (t->sourceLocationType() == VETransition::kSharedTail ||
                 t->sourceLocationType() == VETransition::kSharedHead);
}

// A shared half whose partner no longer qualifies, and not cleared yet.
bool isBrokenHalf(const std::shared_ptr<VETransition>& t)
{
    // Both type and duration must be 0 to count as cleared. The location type stays shared after
    // clearing, so without this test the same half would be written again on every pass. A half
    // with type 0 but a duration of 0.5 still counts as broken.
    return isSharedHalf(t) && !(t->transitionType() == 0 && t->duration() == 0);
}

// A shared half whose partner no longer qualifies stops being a transition.
void clearBrokenHalf(const std::shared_ptr<VESource>& source, bool isHead)
{
    const auto t = isHead ? headOf(source) : tailOf(source);
    if (!isBrokenHalf(t))
        return;
    // Changes go into a copy that is handed to the edit manager, so the object the clip currently
    // holds is not altered behind the edit service.
    auto cleared = t->copy();
    cleared->setTransitionType(0);
    cleared->setDuration(0);
    VEProjectEditManager::projectEditManager().setTransition(cleared, isHead, source);
}

} // namespace

bool VETrackTableView::isCanAddTransitionWithSource(const std::shared_ptr<VESource>& source)
{
    if (!source)
        return false;
    // Videos qualify whatever their subtype, while an image source also needs the plain image
    // subtype. A null source is refused, so callers can pass pointers unchecked.
    return source->sourceType() == VESourceTypeVideo ||
           (source->sourceType() == VESourceTypeImage && source->subType() == VESourceSubTypeImage);
}

QString VETrackTableView::transitionStrWithType(int32_t type)
{
    static const char* const names[] = {"Fade to White", "Fade to Black", "Blend",          "Spin",
                                        "Wipe Right",    "Wipe Left",     "Horizontal Blur", "Vertical Blur",
                                        "Cross Zoom",    "Spotlight",     "Clock Wipe"};
    // Types count from 1 and the array from 0, so type 3 reads names[2], "Blend". Type 0 and
    // anything outside 1 to 11 gets the generic label; a new type needs both a new name here and a
    // wider bound.
    const char* text = type >= 1 && type <= 11 ? names[type - 1] : "Transitions";
    return QCoreApplication::translate("Localizable", text);
}

// Walks the clips in order and emits one item for the first head, one or two per join, and one for
// the last tail. With clips A, B, C where only A and B share, the result is head A (index 0), A-B
// (1), tail B (2), head C (2), tail C (2). The clips are expected in time order, since each is
// compared only with its predecessor.
std::vector<std::shared_ptr<VETrackTransition>> VETrackTableView::fetchTransitionItems(
    const std::vector<std::shared_ptr<VESource>>& sources, bool clearBrokenHalves, double shareWithin,
    std::vector<StrayHalf>* strayHalves)
{
    std::vector<std::shared_ptr<VETrackTransition>> items;
    // The half as the zone reads it: a stray one reads as none when it is only listed.
    auto halfOf = [&](const std::shared_ptr<VESource>& c, bool isHead) -> std::shared_ptr<VETransition> {
        // Works in three modes. With clearBrokenHalves the stray half is written back as cleared;
        // with only strayHalves given it is recorded and read as none, leaving the project
        // untouched; with neither it is returned as stored. It is called only for edges that are
        // not shared, which is what makes a shared half there a stray.
        if (clearBrokenHalves)
            clearBrokenHalf(c, isHead);
        // Fetched after the clearing step, because that step submits a modified copy and a pointer
        // taken earlier would still show the old type.
        const auto t = isHead ? headOf(c) : tailOf(c);
        if (clearBrokenHalves || !strayHalves || !isBrokenHalf(t))
            return t;
        strayHalves->push_back({c, isHead});
        return nullptr;
    };
    auto headItem = [&](const std::shared_ptr<VESource>& c, int64_t k) {
        auto item = std::make_shared<VETrackTransition>();
        const auto t = halfOf(c, true);
        item->transitionType = typeOf(t);
        // An edge without a transition still gets an item, one second long, so that there is a
        // zone to drop a transition on.
        item->duration = item->transitionType != 0 ? t->duration() : 1.0;
        item->startTime = c->startTime();
        item->transitionLocationType = VETrackTransition::kHead;
        item->transitionSources = {c};
        item->index = k;
        items.push_back(item);
    };
    auto tailItem = [&](const std::shared_ptr<VESource>& c, int64_t k) {
        auto item = std::make_shared<VETrackTransition>();
        const auto t = halfOf(c, false);
        item->transitionType = typeOf(t);
        if (item->transitionType != 0) {
            item->duration = t->duration();
            // A tail is anchored to the clip's end: a clip ending at 10 with a 0.5 tail starts its
            // item at 9.5, and an empty tail zone starts at 9.
            item->startTime = c->endTime() - item->duration;
        } else {
            item->duration = 1.0;
            item->startTime = c->endTime() - 1;
        }
        item->transitionLocationType = VETrackTransition::kTail;
        item->transitionSources = {c};
        item->index = k;
        items.push_back(item);
    };
    const size_t n = sources.size();
    if (n == 0)
        return items;
    headItem(sources[0], 0);
    // The loop below starts at the second clip, so a lone clip needs its tail added here.
    if (n == 1)
        tailItem(sources[0], 0);
    for (size_t i = 1; i < n; ++i) {
        const auto& b = sources[i - 1];
        const auto& c = sources[i];
        // Two halves are joined when their types match, the gap or overlap is below shareWithin,
        // and both clips accept transitions. Types 0 and 0 also match, so an untouched join yields
        // one empty zone instead of a tail and a head. The halves' location types are not
        // consulted.
        const bool shared = typeOf(tailOf(b)) == typeOf(headOf(c)) && std::abs(b->endTime() - c->startTime()) < shareWithin &&
                            isCanAddTransitionWithSource(b) && isCanAddTransitionWithSource(c);
        if (shared) {
            auto item = std::make_shared<VETrackTransition>();
            item->transitionType = typeOf(tailOf(b));
            if (item->transitionType != 0) {
                // The two halves are added up and the item starts where the tail half begins. With
                // halves of 0.5 and 0.5 at a join at 10, it runs from 9.5 for 1.0. An empty join
                // gets 2.0 seconds, one on each side.
                item->duration = tailOf(b)->duration() + (headOf(c) ? headOf(c)->duration() : 0);
                item->startTime = b->endTime() - tailOf(b)->duration();
            } else {
                item->duration = 2.0;
                item->startTime = b->endTime() - 1;
            }
            item->transitionLocationType = VETrackTransition::kBetweenSources;
            item->transitionSources = {b, c};
            item->index = int64_t(i);
            items.push_back(item);
        } else {
            tailItem(b, int64_t(i));
            headItem(c, int64_t(i));
        }
        // Every join handles the tail of its earlier clip, so the last clip's tail has no later
        // join to emit it and is added once here.
        if (i == n - 1)
            tailItem(c, int64_t(i));
    }
    return items;
}

void VETrackTableView::resetTransitionInfo()
{
    if (!m_dataSource || !m_dataSource->answersCellForSourceAtIndexPath())
        return;
    // Old markers go first, because addTrackTransitionView only appends and would otherwise leave
    // duplicates in the array.
    removeAllTransition();
    addTrackTransitionView();
}

void VETrackTableView::removeAllTransition()
{
    for (auto* marker : m_transitionViewsArray) {
        marker->hide();
        // Deletion waits for the event loop, so a marker that is still in use further up the call
        // stack, as in transitionSourceChange, stays valid until control returns. Hiding it takes
        // it off the screen at once.
        marker->deleteLater();
    }
    m_transitionViewsArray.clear();
}

void VETrackTableView::addTrackTransitionView()
{
    for (auto& [path, cell] : m_cachedTrackCells) {
        if (!cell->trackItem())
            continue;
        for (const auto& item : fetchTransitionItems(cell->trackItem()->sources())) {
            auto* marker = new VETrackTransitionView(QRectF(), m_documentView);
            marker->setIndexPath(path);
            // Items of type 0 get a marker too, but setTransition hides it. It stays in the array
            // because isCanAddTransition uses its frame as a drop zone.
            marker->setTransition(item);
            marker->setDidSelected([](VETrackTransitionView*, const std::shared_ptr<VETrackTransition>&,
                                      VEBaseButton*) {});
            m_transitionViewsArray.push_back(marker);
        }
    }
    updateTransitionFrame();
}

void VETrackTableView::updateTransitionFrame()
{
    for (auto* marker : m_transitionViewsArray) {
        auto* track = cellForTrackRowAtIndexPath(marker->indexPath());
        const auto& item = marker->transition();
        // A marker whose row has no cell, or whose item has no clips, keeps its previous frame.
        if (!track || !item || item->transitionSources.empty())
            continue;
        const double w = track->widthOfSeconds();
        const auto& trackItem = track->trackItem();
        marker->setIsEnable(trackItem && trackItem->isVisible() && !trackItem->isLock());
        const auto placement = VETrackTransitionView::placementForTransition(*item, w);
        if (placement.showType != 0)
            marker->setShowType(placement.showType);
        const QRectF row = track->frame();
        // Centres the 24-high marker in its row: a row 64 high puts it 20 above the row's y.
        const double y = row.y() + (row.height() - 24) * 0.5;
        const double x = placement.x;
        const double width = placement.width;
        marker->setFrame(QRectF(x, y, width, 24));
        marker->raise();
    }
}

bool VETrackTableView::isCanAddTransition(const QPointF& point) const
{
    for (auto* marker : m_transitionViewsArray) {
        const auto* track = cellForTrackRowAtIndexPath(marker->indexPath());
        const QRectF f = marker->frame();
        // Takes the marker's horizontal extent but the whole height of the row, so a point above
        // or below the icon still hits. Without a cell the height is 0 and the rectangle contains
        // no point. Visibility is not tested, so hidden markers of empty zones count.
        const QRectF test(f.x(), track ? track->frame().y() : 0, f.width(), track ? track->frame().height() : 0);
        if (!test.contains(point) || !marker->transition())
            continue;
        for (const auto& source : marker->transition()->transitionSources)
            if (isCanAddTransitionWithSource(source))
                return true;
    }
    return false;
}

// Turns a chosen type into stored halves and then rebuilds the markers. The rebuild can retire the
// marker passed in, so callers should not hold on to it afterwards.
void VETrackTableView::transitionSourceChange(VETrackTransitionView* marker, int32_t transitionType)
{
    if (!marker || !marker->transition() || marker->transition()->transitionSources.empty())
        return;
    const auto& item = *marker->transition();
    auto& manager = VEProjectEditManager::projectEditManager();
    const auto first = item.transitionSources.front();
    const auto last = item.transitionSources.back();
    auto transition = std::make_shared<VETransition>();
    transition->setTransitionType(transitionType);
    if (item.transitionLocationType == VETrackTransition::kBetweenSources) {
        // Splits the item's length evenly across the join. An empty join of 2.0 becomes two halves
        // of 1.0, which fetchTransitionItems adds back to 2.0 on the rebuild.
        transition->setDuration(item.duration * 0.5);
        transition->setSourceLocationType(VETransition::kSharedTail);
        // Each clip needs its own object, since the two halves differ in location type.
        auto other = transition->copy();
        other->setSourceLocationType(VETransition::kSharedHead);
        manager.setTransition(transition, false, first);
        manager.setTransition(other, true, last);
    } else if (item.transitionLocationType == VETrackTransition::kTail) {
        transition->setDuration(item.duration);
        manager.setTransition(transition, false, last);
    } else if (item.transitionLocationType == VETrackTransition::kHead) {
        transition->setDuration(item.duration);
        manager.setTransition(transition, true, first);
    }
    resetTransitionInfo();
}

// Called with the edited clip and the handle that was dragged. A join that has come apart loses
// its transition in the project, while an edge item of a moved clip only has its runtime start
// time shifted.
void VETrackTableView::updateTransitionWithSource(const std::shared_ptr<VESource>& source, int64_t handleType)
{
    if (!source)
        return;
    auto& manager = VEProjectEditManager::projectEditManager();
    auto zeroType = [&](const std::shared_ptr<VESource>& clip, bool isHead) {
        const auto t = isHead ? headOf(clip) : tailOf(clip);
        if (!t)
            return;
        auto changed = t->copy();
        // Only the type is reset and the duration is kept, so a shared half with a non-zero
        // duration still reads as broken to isBrokenHalf.
        changed->setTransitionType(0);
        manager.setTransition(changed, isHead, clip);
    };
    for (auto* marker : m_transitionViewsArray) {
        const auto& item = marker->transition();
        if (!item || item->transitionSources.empty())
            continue;
        const auto& clips = item->transitionSources;
        // The distance is absolute, so overlap counts like a gap. If the first clip ends at 5.0
        // and the second is moved to 5.3, the 0.3 exceeds 0.1 and both halves are zeroed.
        if (clips.size() == 2 && std::abs(clips[0]->endTime() - clips[1]->startTime()) > 0.1) {
            // Only edits that move the join itself qualify: a move of either clip, a right trim of
            // the first or a left trim of the second.
            const bool firstMoved = clips[0] == source && (handleType == VECellHandleMove || handleType == VECellHandleTrimRight);
            const bool secondMoved = clips[1] == source && (handleType == VECellHandleMove || handleType == VECellHandleTrimLeft);
            if (firstMoved || secondMoved) {
                zeroType(clips[0], false);
                zeroType(clips[1], true);
            }
        } else if (handleType == VECellHandleMove && clips.front() == source) {
            // Alters the item the marker holds, not the project. A clip moved to 4 with length 6
            // and a 1.0 tail puts the tail item at 9.
            if (item->transitionLocationType == VETrackTransition::kHead)
                item->startTime = source->startTime();
            else if (item->transitionLocationType == VETrackTransition::kTail)
                item->startTime = source->startTime() + source->duration() - item->duration;
        }
    }
    if (typeOf(headOf(source)) != 0 || typeOf(tailOf(source)) != 0)
        updateTransitionFrame();
}
