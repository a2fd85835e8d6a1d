#pragma once
// What the Effects tab reports. The rows have already toggled an item's
// hidden flag when they report a visibility change; every other report asks
// the receiver to apply the change. Every method is optional.

#include <QRectF>

#include <cstdint>
#include <memory>

class VEFilterSource;
class VEMaskFilter;
class VESource;
class VideoEdit_EffectView;

class VideoEditEffectViewDelegate {
public:
    virtual ~VideoEditEffectViewDelegate() = default;

    // A row was opened or closed, or an animation was deleted: show the tab again.
    virtual void effectViewDidRefreshView(VideoEdit_EffectView*) {}
    virtual void effectViewDidDeleteAllEffect(VideoEdit_EffectView*) {}
    // Strength 0 to 1; a filter row's reset reports 1, ended.
    virtual void effectViewDidUpdateFilterSource(VideoEdit_EffectView*, const std::shared_ptr<VEFilterSource>&,
                                                 double /*strength*/, int /*state*/)
    {
    }
    // Kind 3 in, 4 out, 5 cycle; seconds.
    virtual void effectViewDidUpdateSourceAnimationDuration(VideoEdit_EffectView*, const std::shared_ptr<VESource>&,
                                                            unsigned /*kind*/, double /*seconds*/, int /*state*/)
    {
    }
    virtual void effectViewDidSourceInfoVisiableStatusUpdated(VideoEdit_EffectView*, const std::shared_ptr<VESource>&,
                                                              unsigned /*kind*/)
    {
    }
    // Code 1 cycle, 2 in, 3 out.
    virtual void effectViewDidDeleteSourceAnimationWithType(VideoEdit_EffectView*, int32_t /*code*/) {}
    // The clip's own transitions, side 1 head and 2 tail: a length in seconds
    // (a gesture), a deletion (of the tab's clip) and the visibility switches.
    virtual void effectViewDidUpdateSourceTransitionDuration(VideoEdit_EffectView*, const std::shared_ptr<VESource>&,
                                                             unsigned /*side*/, double /*seconds*/, int /*state*/)
    {
    }
    virtual void effectViewDidDeleteSourceTransition(VideoEdit_EffectView*, int64_t /*side*/) {}
    virtual void effectViewDidSourceHeadTranstionVisiableStatusUpdated(VideoEdit_EffectView*,
                                                                       const std::shared_ptr<VESource>&)
    {
    }
    virtual void effectViewDidSourceTailTranstionVisiableStatusUpdated(VideoEdit_EffectView*,
                                                                       const std::shared_ptr<VESource>&)
    {
    }
    virtual void effectViewDidDeleteFilterSource(VideoEdit_EffectView*, const std::shared_ptr<VEFilterSource>&) {}
    virtual void effectViewDidFilterSourceVisiableStatusUpdated(VideoEdit_EffectView*,
                                                                const std::shared_ptr<VEFilterSource>&)
    {
    }
    // A mask row's gesture: the mask's whole placement after the step (x and
    // y −1 to 1 as the rectangle's origin, zoom x and y 0 to 2 as its size)
    // and its edge softness 0 to 20. Began carries the values from before.
    virtual void effectViewDidUpdateMaskFilter(VideoEdit_EffectView*, const std::shared_ptr<VEMaskFilter>&,
                                               const QRectF& /*placement*/, double /*strength*/, int /*state*/)
    {
    }
    // The row has flipped the mask's invert flag already.
    virtual void effectViewDidUpdateMaskInvert(VideoEdit_EffectView*, const std::shared_ptr<VEMaskFilter>&) {}
};
