// Drops onto the track document: each payload kind lands only where it may
// (the row's kind, a clip or an empty stretch under the point, a transition
// slot), the drag's progress is reported for the drop preview, and the drop
// becomes one request to the editor.

#include "timeline/TrackContentView.h"

#include "timeline/TimelineDelegate.h"
#include "timeline/TimelineGeometry.h"
#include "timeline/TrackCell.h"
#include "timeline/TrackTransitionView.h"

#include "shell/TLMediaModel.h"

#include "Core/Parameters/VEEffectManager.h"
#include "Core/Project/VEImageSource.h"
#include "Core/Project/VESource.h"
#include "Core/Project/VETrackItem.h"
#include "Core/Project/VETrackTransition.h"

#include "platform/ui/BottomLeftFrame.h"

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>

#include <algorithm>

namespace {

using Kind = TimelineDragPayload::Kind;

bool isVideoTrack(const std::shared_ptr<VETrackItem>& track)
{
    return track && track->trackType() == VETrackTypeVideo;
}

bool isAudioTrack(const std::shared_ptr<VETrackItem>& track)
{
    return track && track->trackType() == VETrackTypeAudio;
}

// Downloaded stock files sit in folders named after their library.
bool isStockFile(const QString& path)
{
    for (const char* name : {"GIPHYModel", "UnsplashModel", "PexelsModel", "PixabayModel"})
        if (path.contains(QLatin1String(name)))
            return true;
    return false;
}

bool acceptsFilter(const TimelineDragPayload& payload, const std::shared_ptr<VETrackItem>& track,
                   const std::shared_ptr<VESource>& clip)
{
    if (!clip)
        return isVideoTrack(track);
    if (clip->sourceType() == VESourceTypeImage && clip->subType() == VESourceSubTypeGif) {
        if (isStockFile(clip->filePath()) || payload.kind() != Kind::kFilter || !isVideoTrack(track))
            return false;
        const auto& effects = VEEffectManager::defaultManager();
        const QString name = effects.filterNameFromFilterType(payload.filterType());
        return !effects.supportedVideoAnimationTypesWithName().contains(name) &&
               !TLMediaModel::specialFilterNameArr().contains(name);
    }
    return isVideoTrack(track) && clip->isClipSource();
}

} // namespace

TrackCell* TrackContentView::fetchTrackCellWithPoint(const QPointF& point) const
{
    for (TrackCell* cell : m_trackViews)
        if (cell->frame().contains(point))
            return cell;
    return nullptr;
}

std::shared_ptr<VESource> TrackContentView::fetchSourceWithTrackItem(const std::shared_ptr<VETrackItem>& track,
                                                                     const QPointF& point) const
{
    if (!track)
        return nullptr;
    const double w = timeline::widthOfSeconds();
    for (const auto& s : track->sources()) {
        const QRectF r(w * s->startTime(), timeline::rowY(s->trackIndex(), isVideoTrack(track)), w * s->duration(),
                       timeline::kRowHeight);
        if (r.contains(point))
            return s;
    }
    return nullptr;
}

bool TrackContentView::allowAccept(const TimelineDragPayload& payload, const QPointF& point) const
{
    const TrackCell* cell = fetchTrackCellWithPoint(point);
    const auto track = cell ? cell->trackItem() : nullptr;
    if (!track || track->isLock())
        return false;
    const auto clip = fetchSourceWithTrackItem(track, point);
    switch (payload.kind()) {
    case Kind::kFilter:
    case Kind::kMaskFilter:
        return acceptsFilter(payload, track, clip);
    case Kind::kAnimation:
        return isVideoTrack(track) && clip &&
               ((clip->sourceType() == VESourceTypeText && clip->subType() != VESourceSubTypeAnimatedText) ||
                (clip->sourceType() == VESourceTypeImage && clip->subType() == VESourceSubTypeGif));
    case Kind::kSound:
        return isAudioTrack(track) && !clip;
    case Kind::kFile: {
        const int type = payload.sourceType();
        const bool rowFits = (type == 1 || type == 2) ? isVideoTrack(track) : type == 3 && isAudioTrack(track);
        return rowFits && !clip;
    }
    case Kind::kSticker:
    case Kind::kText:
        return isVideoTrack(track) && !clip;
    case Kind::kTransition:
        return isVideoTrack(track) && isCanAddTransition(point);
    }
    return false;
}

bool TrackContentView::addSourceWithPoint(const QPointF& at, const TimelineDragPayload& payload)
{
    const QPointF point(std::max(0.0, at.x()), std::max(0.0, at.y()));
    const double w = timeline::widthOfSeconds();
    const double time = w > 0 ? point.x() / w : 0;
    const TrackCell* cell = fetchTrackCellWithPoint(point);
    const auto track = cell ? cell->trackItem() : nullptr;
    const auto clip = fetchSourceWithTrackItem(track, point);
    auto report = [&](const SourceList* clips, const std::shared_ptr<VETrackTransition>& slot) {
        if (delegate)
            delegate->timelineDidDrop(clips, track, payload, time, slot);
    };
    switch (payload.kind()) {
    case Kind::kFilter:
    case Kind::kMaskFilter: {
        const SourceList clips = clip ? SourceList{clip} : SourceList{};
        report(clip ? &clips : nullptr, nullptr);
        return true;
    }
    case Kind::kAnimation: {
        if (!clip)
            return false;
        const SourceList clips{clip};
        report(&clips, nullptr);
        return true;
    }
    case Kind::kFile:
    case Kind::kSticker:
    case Kind::kText:
    case Kind::kSound:
        report(nullptr, nullptr);
        return true;
    case Kind::kTransition: {
        QPointer<TrackTransitionView> view = fetchTrackTransitionViewWithPoint(point);
        if (!view)
            return false;
        const auto slot = view->trackTransition();
        const int32_t type = VEEffectManager::defaultManager().transitionTypeWithName(payload.transitionName());
        // Reported while the slot still holds its old type and duration.
        const SourceList clips = slot->transitionSources;
        report(&clips, slot);
        if (!view)
            return true;
        slot->transitionType = type;
        const bool long_ = std::all_of(clips.begin(), clips.end(), [](const auto& c) { return c->duration() > 1; });
        slot->duration = long_ ? 1.0 : 0.1;
        // The slot itself: an owner that rebuilt meanwhile may have given its view another slot.
        setTransition(slot, type);
        return true;
    }
    }
    return false;
}

// ---- The platform's drag and drop --------------------------------------------------------------------------

QPointF TrackContentView::dropPoint(const QPointF& pointer) const
{
    // Qt does not say where the drag picture lies: the pointer stands for its left edge.
    return ui::bottomLeftPoint(pointer, height());
}

void TrackContentView::dragEnterEvent(QDragEnterEvent* event)
{
    // Every payload of ours is taken on entry, wherever it enters: the
    // application sends the moves and the drop of a pass only to a view that
    // took its entry, so a drag that first crossed a spot where it may not
    // land would be refused everywhere after. Where it may land is decided
    // at each move (one follows the entry at once) and again at the drop.
    const auto payload = TimelineDragPayload::fromMimeData(event->mimeData());
    if (!payload) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    if (!allowAccept(*payload, dropPoint(event->position())))
        return;
    m_draggedData = payload;
    if (handlers.addSourceWithDrag)
        handlers.addSourceWithDrag(this, event, 1);
}

void TrackContentView::dragMoveEvent(QDragMoveEvent* event)
{
    const auto payload = TimelineDragPayload::fromMimeData(event->mimeData());
    if (!payload || !allowAccept(*payload, dropPoint(event->position()))) {
        event->ignore();
        if (handlers.addSourceWithDrag)
            handlers.addSourceWithDrag(this, event, 3);
        return;
    }
    m_draggedData = payload;
    event->acceptProposedAction();
    const bool quiet = payload->kind() == Kind::kAnimation || payload->kind() == Kind::kTransition;
    if (!quiet && handlers.addSourceWithDrag)
        handlers.addSourceWithDrag(this, event, 2);
}

void TrackContentView::dragLeaveEvent(QDragLeaveEvent*)
{
    if (handlers.addSourceWithDrag)
        handlers.addSourceWithDrag(this, nullptr, 3);
}

void TrackContentView::dropEvent(QDropEvent* event)
{
    const QPointF point = dropPoint(event->position());
    const auto payload = TimelineDragPayload::fromMimeData(event->mimeData());
    // The drop tells its source whether it was taken.
    QPointer<TrackContentView> self(this);
    const bool taken = payload && allowAccept(*payload, point) && addSourceWithPoint(point, *payload);
    if (taken)
        event->acceptProposedAction();
    else
        event->ignore();
    if (self && handlers.addSourceWithDrag)
        handlers.addSourceWithDrag(this, event, 3);
}
