#pragma once
// What the timeline tells its owner, the editor, which makes the edits: the
// owner gives it to `TrackManagerView::setDelegate`, and the rows' document
// (`TrackContentView`) reports to it straight, without relays on the way up.
// Main thread only; the owner outlives the timeline or takes itself off.

#include <memory>
#include <vector>

class TimelineDragPayload;
class VESource;
class VETrackItem;
class VETrackTransition;

class TimelineDelegate {
public:
    using SourceList = std::vector<std::shared_ptr<VESource>>;

    virtual ~TimelineDelegate() = default;
    // A library drag dropped on the rows: the clips it concerns (the clip
    // under a filter, mask or animation, the two clips of a transition's slot;
    // none for the other kinds), the row's track, the payload, the time it
    // lands at and the slot (transitions only).
    virtual void timelineDidDrop(const SourceList* clips, const std::shared_ptr<VETrackItem>& track,
                                 const TimelineDragPayload& payload, double time,
                                 const std::shared_ptr<VETrackTransition>& slot) = 0;
};
