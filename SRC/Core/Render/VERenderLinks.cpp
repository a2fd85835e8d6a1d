/*
 * Compares a node's current target list with the one link wanted and rewires only on a difference;
 * feedsOnly makes that decision for linkOnly.
 */
#include "Core/Render/VERenderLinks.h"

#include "Core/Metal/VEMetalImageOutput.h"

namespace verender {

std::vector<VEMetalImageOutputPtr> targetsOf(const VEMetalImageOutputPtr& node)
{
    if (auto* output = dynamic_cast<VEMetalImageOutput*>(node.get()))
        return output->targets();
    return {};
}

bool feedsOnly(const VEMetalImageOutputPtr& from, const VEMetalImageOutputPtr& to, int64_t location)
{
    if (!from || !to)
        return false;
    const auto targets = targetsOf(from);
    return targets.size() == 1 && targets.front() == to && from->textureLocationForTarget(to) == location;
}

bool linkOnly(const VEMetalImageOutputPtr& from, const VEMetalImageOutputPtr& to, int64_t location)
{
    if (!from || !to || feedsOnly(from, to, location))
        return false;
    // All old targets go first, so a node that fed two others, or the right one at location 1
    // instead of 0, ends with a single link.
    from->removeAllTargets();
    from->addTarget(to, location);
    return true;
}

} // namespace verender
