#pragma once
// A transition zone as the timelines lay it out from a track's clip list:
// one clip's head or tail transition, or the transition shared by two
// touching clips. Built whenever transitions are laid out; never saved.

#include <cstdint>
#include <memory>
#include <vector>

class VESource;

class VETrackTransition {
public:
    // Where the zone lies. These numbers differ from a transition half's
    // location: here 1 is a clip's own tail.
    enum TransitionLocationType : int64_t { kHead = 0, kTail = 1, kBetweenSources = 2 };

    int32_t transitionType = 0;
    // Start of the zone on the timeline.
    double startTime = 0;
    // For a shared transition the sum of the two halves.
    double duration = 0;
    int64_t transitionLocationType = kHead;
    // The one clip, or the outgoing and then the incoming clip.
    std::vector<std::shared_ptr<VESource>> transitionSources;
    // Position in the track's clip list; for a shared zone the incoming clip's.
    int64_t index = 0;
};

// A shared transition half found where its clip shares no zone with a neighbour.
struct VEStrayTransitionHalf {
    std::shared_ptr<VESource> source;
    bool isHead = false;
};
