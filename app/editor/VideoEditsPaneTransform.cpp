// The inspector pane's forwarding of the transform tab's key frame button and
// resets, its crop and speed sections, and the sound tab's speed row.
#include "editor/VideoEditsPane.h"

#include "editor/EditViewController.h"

void VideoEditsPane::videoEditsViewEditSourceRemoveKeyframePoint(VideoEditsView*, const std::shared_ptr<VESource>& clip,
                                                                 const std::shared_ptr<VEKeyFramesPoint>& point, int type)
{
    // Nothing on the playhead's frame: nothing to remove and no step to file.
    if (m_controller && point)
        m_controller->videoEditsViewEditSourceRemoveKeyframePoint(clip, point, type);
}

void VideoEditsPane::videoEditsViewDidResetSourceTransform(VideoEditsView*, const std::shared_ptr<VESource>& clip,
                                                           const QRectF& oldBaseFrame, QPointF oldScale,
                                                           double oldRotate, double oldOpacity)
{
    if (m_controller)
        m_controller->videoEditsViewDidResetSourceTransform(clip, oldBaseFrame, oldScale, oldRotate, oldOpacity);
}

void VideoEditsPane::videoEditsViewDidResetKeyFramesPoint(VideoEditsView*, const std::shared_ptr<VESource>& clip,
                                                          const std::shared_ptr<VEKeyFramesPoint>& point,
                                                          const std::shared_ptr<VEKeyFramesPoint>& before)
{
    if (m_controller)
        m_controller->videoEditsViewDidResetKeyFramesPoint(clip, point, before);
}

void VideoEditsPane::videoEditsViewDidUpdateSourceCropRect(VideoEditsView*, const std::shared_ptr<VESource>& clip,
                                                           const QRectF& rect, int state)
{
    if (m_controller)
        m_controller->videoEditsViewDidUpdateSourceCropRect(clip, rect, state);
}

void VideoEditsPane::videoEditsViewDidResetSourceCropRect(VideoEditsView*, const std::shared_ptr<VESource>& clip)
{
    if (m_controller)
        m_controller->videoEditsViewDidResetSourceCropRect(clip);
}

void VideoEditsPane::videoEditsViewDidAddedTailorKeyFramesPoint(VideoEditsView*,
                                                                const std::shared_ptr<VEKeyFramesPoint>& point)
{
    if (m_controller)
        m_controller->videoEditsViewDidAddedTailorKeyFramesPoint(point);
}

void VideoEditsPane::videoEditsViewDidResetTailorKeyFramesPoint(VideoEditsView*,
                                                                const std::shared_ptr<VEKeyFramesPoint>& point)
{
    if (m_controller)
        m_controller->videoEditsViewDidResetTailorKeyFramesPoint(point);
}

void VideoEditsPane::videoEditsViewDidUpdateTailorKeyFramesPoint(VideoEditsView*,
                                                                 const std::shared_ptr<VEKeyFramesPoint>& point,
                                                                 const QRectF& rect, int state)
{
    if (m_controller)
        m_controller->videoEditsViewDidUpdateTailorKeyFramesPoint(point, rect, state);
}

void VideoEditsPane::videoEditsViewDidUpdateSourceSpeed(VideoEditsView*, const std::shared_ptr<VESource>& clip,
                                                        double speed, int state)
{
    if (m_controller)
        m_controller->videoEditsViewDidUpdateSourceSpeed(clip, speed, state);
}
