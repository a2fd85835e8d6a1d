// The transform tab's resets. The inspector has written a reset into the
// clip's static transform, or into its transform keyframe at the playhead,
// under the project's edit lock; here the keyframe's value lists follow, the
// views redraw and one undo step gives back everything the reset changed.
#include "editor/EditInspectorController.h"

#include "editor/EditViewController.h"
#include "editing/ClipEditLock.h"

#include "editor/EditTimelinePane.h"
#include "editor/EditViewerPane.h"

#include "Core/Parameters/KeyValuesModel.h"
#include "Core/Parameters/VEKeyFramesParameter.h"
#include "Core/Project/VEKeyFramesPoint.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VESource.h"
#include "Core/Project/VETransformParameter.h"
#include "editing/VEUndoRedoManager.h"

#include <optional>

void EditInspectorController::videoEditsViewDidResetSourceTransform(const std::shared_ptr<VESource>& source,
                                                               const QRectF& oldBaseFrame, QPointF oldScale,
                                                               double oldRotate, double oldOpacity)
{
    if (!source)
        return;
    VEUndoRedoManager& undo = VEUndoRedoManager::shareInstance();
    const auto transform = source->transformParameter();
    const double time = context_.playhead() - source->startTime();
    // Both steps join the one group of this click.
    if (source->baseFrame().topLeft() != oldBaseFrame.topLeft() || transform->scalePoint() != oldScale
        || transform->rotate() != float(oldRotate))
        undo.changeSourceTransiform(source, time, oldScale, oldBaseFrame.topLeft(), oldRotate, false);
    if (transform->opacity() != float(oldOpacity))
        undo.updateSource(source, 4, oldOpacity);
    refreshSource(source, true, true);
    seekState(3);
    saveProjectInfo();
}

void EditInspectorController::videoEditsViewDidResetKeyFramesPoint(const std::shared_ptr<VESource>& source,
                                                              const std::shared_ptr<VEKeyFramesPoint>& point,
                                                              const std::shared_ptr<VEKeyFramesPoint>& before)
{
    if (!source || !point || !point->transform())
        return;
    {
        ClipEditLock lock(source, context_.project());
        KeyValuesModel::setKeyFrameParameterTime(point->time(), *source, VEKeyFramesParameter::kKindTransform, point,
                                                 true);
    }
    if (before && before->transform()) {
        const auto& old = before->transform();
        VEUndoRedoManager& undo = VEUndoRedoManager::shareInstance();
        undo.changeSourceTransiform(source, point->time(), old->scale, old->position, old->rotate, true);
        if (old->opacity != point->transform()->opacity)
            undo.updateSource(source, point, 20, old->opacity);
    }
    refreshSource(source, true, true);
    seekState(3);
    saveProjectInfo();
}
