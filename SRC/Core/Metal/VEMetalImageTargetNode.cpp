/*
 * Gives chain sources, nodes and views their shared handling of targets, the auto-render flag and
 * wait fences. Target calls go on to targets_, which was built on this node's mutex_ and locks it
 * itself, while the flag and the fences are locked here.
 */
#include "VEMetalImageTargetNode.h"

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

} // namespace

void VEMetalImageTargetNode::addTarget(const VEMetalImageOutputPtr& target)
{
    // Null and targets already held are ignored, so adding a target again by this overload never
    // moves it.
    if (!target || textureLocationForTarget(target) >= 0)
        return;
    addTarget(target, target->nextAvailableTextureIndex());
}

int64_t VEMetalImageTargetNode::textureLocationForTarget(const VEMetalImageOutputPtr& target)
{
    return targets_.locationOf(target);
}

void VEMetalImageTargetNode::removeTarget(const VEMetalImageOutputPtr& target)
{
    targets_.remove(target);
}

void VEMetalImageTargetNode::removeAllTargets()
{
    targets_.clear();
}

std::vector<VEMetalImageOutputPtr> VEMetalImageTargetNode::targets()
{
    return targets_.targets();
}

std::vector<int64_t> VEMetalImageTargetNode::targetTextureIndices()
{
    return targets_.locations();
}

bool VEMetalImageTargetNode::autoRender()
{
    Lock lock(mutex_);
    return autoRender_;
}

void VEMetalImageTargetNode::setAutoRender(bool autoRender)
{
    Lock lock(mutex_);
    autoRender_ = autoRender;
}

gpu::Fences VEMetalImageTargetNode::waitFences()
{
    Lock lock(mutex_);
    // Returned by value, so the caller's fences stay as they were when setWaitFences replaces the
    // member's.
    return waitFences_;
}

void VEMetalImageTargetNode::setWaitFences(const gpu::Fences& fences)
{
    Lock lock(mutex_);
    waitFences_ = fences;
}
