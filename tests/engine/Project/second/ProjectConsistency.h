#pragma once
// Helpers of the clip-operation tests: clips made without media, and the
// check that a project's lists, tracks, duration and saved file agree.

#include "Core/Project/VEProject.h"
#include "Core/Project/VESource.h"

#include <QString>

#include <memory>

namespace projecttest {

// A project with `videoTracks` video tracks (audio tracks first, at the
// lowest indexes), saving into a fresh folder.
std::shared_ptr<VEProject> makeProject(int videoTracks, int audioTracks = 0);

// A clip of the class placed straight into the project's lists, on the
// track, without the overwrite rule (a starting state, not an edit).
template <typename Clip>
std::shared_ptr<Clip> putClip(VEProject& project, double start, double duration, int64_t track,
                              int32_t subType = -1);

// Checks every invariant the clip operations keep; `noOverlaps` also
// requires that no two clips of a track overlap.
void expectConsistent(VEProject& project, bool noOverlaps = true);

// Runs the main queue until the scheduled saves have run, then checks that
// "data.plist" holds every clip with its placement.
void expectSavedLikeMemory(VEProject& project);

} // namespace projecttest
