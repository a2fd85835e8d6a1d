// The inspector pane's forwarding of the transform tab's key frame button and
// resets, its crop and speed sections, the sound tab's speed row and the
// Effects tab's mask rows.
#include "editor/VideoEditsPane.h"

#include "editor/EditViewController.h"

// The one forwarder in this file that tests an argument as well as reachable(). The clip is passed
// on unchecked.
void VideoEditsPane::videoEditsViewEditSourceRemoveKeyframePoint(VideoEditsView*, const std::shared_ptr<VESource>& clip,
                                                                 const std::shared_ptr<VEKeyFramesPoint>& point, int type)
{
    // Nothing on the playhead's frame: nothing to remove and no step to file.
    if (reachable() && point)
        m_controller->inspectorEdits().videoEditsViewEditSourceRemoveKeyframePoint(clip, point, type);
}

// The old frame, scale, rotation and opacity go along in the same call, so the receiver need not
// look for them in the clip. Rotation and opacity are both plain doubles, so their order has to be
// kept by hand.
void VideoEditsPane::videoEditsViewDidResetSourceTransform(VideoEditsView*, const std::shared_ptr<VESource>& clip,
                                                           const QRectF& oldBaseFrame, QPointF oldScale,
                                                           double oldRotate, double oldOpacity)
{
    if (reachable())
        m_controller->inspectorEdits().videoEditsViewDidResetSourceTransform(clip, oldBaseFrame, oldScale, oldRotate,
                                                                             oldOpacity);
}

// The point and its earlier state have the same type, so swapping them would still compile. Keep
// the point first and the earlier state last.
void VideoEditsPane::videoEditsViewDidResetKeyFramesPoint(VideoEditsView*, const std::shared_ptr<VESource>& clip,
                                                          const std::shared_ptr<VEKeyFramesPoint>& point,
                                                          const std::shared_ptr<VEKeyFramesPoint>& before)
{
    if (reachable())
        m_controller->inspectorEdits().videoEditsViewDidResetKeyFramesPoint(clip, point, before);
}

// The rectangle is passed on as given, without being normalised or cut to the picture's bounds.
void VideoEditsPane::videoEditsViewDidUpdateSourceCropRect(VideoEditsView*, const std::shared_ptr<VESource>& clip,
                                                           const QRectF& rect, int state)
{
    if (reachable())
        m_controller->inspectorEdits().videoEditsViewDidUpdateSourceCropRect(clip, rect, state);
}

// Unlike the transform reset, this one hands over no old value, only the clip.
void VideoEditsPane::videoEditsViewDidResetSourceCropRect(VideoEditsView*, const std::shared_ptr<VESource>& clip)
{
    if (reachable())
        m_controller->inspectorEdits().videoEditsViewDidResetSourceCropRect(clip);
}

// The point travels without its clip, so the receiver has to know by other means which clip it
// belongs to.
void VideoEditsPane::videoEditsViewDidAddedTailorKeyFramesPoint(VideoEditsView*,
                                                                const std::shared_ptr<VEKeyFramesPoint>& point)
{
    if (reachable())
        m_controller->inspectorEdits().videoEditsViewDidAddedTailorKeyFramesPoint(point);
}

// Has the same arguments as the added report above, and unlike
// videoEditsViewDidResetKeyFramesPoint it passes no earlier state.
void VideoEditsPane::videoEditsViewDidResetTailorKeyFramesPoint(VideoEditsView*,
                                                                const std::shared_ptr<VEKeyFramesPoint>& point)
{
    if (reachable())
        m_controller->inspectorEdits().videoEditsViewDidResetTailorKeyFramesPoint(point);
}

// The rectangle is an argument of its own beside the point. This step does not write it into the
// point; that is left to the receiver.
void VideoEditsPane::videoEditsViewDidUpdateTailorKeyFramesPoint(VideoEditsView*,
                                                                 const std::shared_ptr<VEKeyFramesPoint>& point,
                                                                 const QRectF& rect, int state)
{
    if (reachable())
        m_controller->inspectorEdits().videoEditsViewDidUpdateTailorKeyFramesPoint(point, rect, state);
}

// Sets no limits on the speed: a value of 2.0 goes on as 2.0, and the state goes with it unread.
void VideoEditsPane::videoEditsViewDidUpdateSourceSpeed(VideoEditsView*, const std::shared_ptr<VESource>& clip,
                                                        double speed, int state)
{
    if (reachable())
        m_controller->inspectorEdits().videoEditsViewDidUpdateSourceSpeed(clip, speed, state);
}

// Placement and strength share one report, so a change to either sends both. The receiver gets a
// full set of values each time and need not merge partial ones.
void VideoEditsPane::videoEditsViewDidUpdateMaskFilter(VideoEditsView*, const std::shared_ptr<VESource>& clip,
                                                       const std::shared_ptr<VEMaskFilter>& mask, const QRectF& placement,
                                                       double strength, int state)
{
    if (reachable())
        m_controller->inspectorEdits().videoEditsViewDidUpdateMaskFilter(clip, mask, placement, strength, state);
}

// Passes no inverted flag; the receiver learns only which clip and which mask are meant.
void VideoEditsPane::videoEditsViewDidUpdateMaskInvert(VideoEditsView*, const std::shared_ptr<VESource>& clip,
                                                       const std::shared_ptr<VEMaskFilter>& mask)
{
    if (reachable())
        m_controller->inspectorEdits().videoEditsViewDidUpdateMaskInvert(clip, mask);
}
