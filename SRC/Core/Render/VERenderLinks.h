#pragma once
// The one way the render's builders wire a node behind another: a link is
// left alone when it is already the only one, so a steady sequence of frames
// builds no new graph edges and clears no target's texture.

#include "Core/Metal/VEMetalImageOutputProtocal.h"

#include <vector>

namespace verender {

// The node's current targets (texture sources and filter nodes list theirs).
std::vector<VEMetalImageOutputPtr> targetsOf(const VEMetalImageOutputPtr& node);

// Whether `from` feeds exactly one target, `to`, at `location`.
bool feedsOnly(const VEMetalImageOutputPtr& from, const VEMetalImageOutputPtr& to, int64_t location = 0);

// Makes `to` the only target of `from`, at `location`, unless it already is;
// answers whether the links changed.
bool linkOnly(const VEMetalImageOutputPtr& from, const VEMetalImageOutputPtr& to, int64_t location = 0);

} // namespace verender
