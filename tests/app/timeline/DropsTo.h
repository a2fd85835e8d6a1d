/*
 * Forwards timelineDidDrop with its arguments unchanged to a callable given at construction, so a
 * test can record or check a drop in a lambda.
 */
#pragma once
// A timeline delegate that hands each drop to a test's block.

#include "timeline/TimelineDelegate.h"

#include <functional>

struct DropsTo : TimelineDelegate {
    using Block = std::function<void(const SourceList* clips, const std::shared_ptr<VETrackItem>& track,
                                     const TimelineDragPayload& payload, double time,
                                     const std::shared_ptr<VETrackTransition>& slot)>;
    explicit DropsTo(Block block) : block(std::move(block)) { }

    void timelineDidDrop(const SourceList* clips, const std::shared_ptr<VETrackItem>& track,
                         const TimelineDragPayload& payload, double time,
                         const std::shared_ptr<VETrackTransition>& slot) override
    {
        // The block must hold a callable: an empty std::function throws std::bad_function_call
        // here.
        block(clips, track, payload, time, slot);
    }

    Block block;
};
