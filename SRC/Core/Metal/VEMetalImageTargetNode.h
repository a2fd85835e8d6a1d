#pragma once
// What the source of a chain (VEMetalImageInput), every node
// (VEMetalImageOutput) and the view at its end (VEMetalImageView) keep
// alike: the owner's re-entrant lock, the targets with their locations
// (VEMetalImageTargets; the view has none), and the auto-render flag and the
// fences a render waits for, each read and written under the lock.

#include "VEMetalImageOutputProtocal.h"
#include "VEMetalImageTargets.h"

#include <mutex>
#include <vector>

class VEMetalImageTargetNode : public VEMetalImageOutputProtocal {
public:
    // A target not held yet, at the location it offers next.
    void addTarget(const VEMetalImageOutputPtr& target) override;
    using VEMetalImageOutputProtocal::addTarget;
    int64_t textureLocationForTarget(const VEMetalImageOutputPtr& target) override;
    void removeTarget(const VEMetalImageOutputPtr& target) override;
    void removeAllTargets() override;
    std::vector<VEMetalImageOutputPtr> targets();
    std::vector<int64_t> targetTextureIndices();

    bool autoRender() override;
    void setAutoRender(bool autoRender) override;
    gpu::Fences waitFences() override;
    void setWaitFences(const gpu::Fences& fences) override;

protected:
    VEMetalImageTargetNode(VEMetalImageTargets::SharedLocation sharedLocation, bool autoRender)
        : autoRender_(autoRender), targets_(mutex_, sharedLocation)
    {
    }

    mutable std::recursive_mutex mutex_;
    bool autoRender_;
    gpu::Fences waitFences_;
    VEMetalImageTargets targets_;
};
