// The Effects tab's mask rows: a mask's placement and edge softness follow
// every step of a gesture under the project's edit lock, and the gesture's
// end files one undo step back to the values its began carried; the invert
// flag, flipped by the row, files a step of its own.
#include "editor/EditViewController.h"

#include "editor/EditInspectorPane.h"
#include "preview/PreviewView.h"

#include "Core/Parameters/VEMaskFilter.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VESource.h"
#include "editing/VEUndoRedoManager.h"

#include <QPointer>

#include <optional>

namespace {

// The lock of the project the mask's clip belongs to.
struct MaskWrite {
    MaskWrite(const std::shared_ptr<VESource>& clip, const std::shared_ptr<VEMaskFilter>& mask,
              const std::shared_ptr<VEProject>& fallback)
    {
        auto project = clip ? clip->project() : nullptr;
        if (!project && mask)
            project = mask->project();
        if (!project)
            project = fallback;
        if (project)
            lock.emplace(*project);
    }
    std::optional<VEProject::EditLock> lock;
};

QRectF placementOf(const VEMaskFilter& mask)
{
    return QRectF(mask.x(), mask.y(), mask.scaleX(), mask.scaleY());
}

void writeMask(VEMaskFilter& mask, const QRectF& placement, double strength)
{
    mask.setX(float(placement.x()));
    mask.setY(float(placement.y()));
    mask.setScaleX(float(placement.width()));
    mask.setScaleY(float(placement.height()));
    mask.setBlurStrength(float(strength));
}

// One step that gives the mask `placement` and `strength` back; replaying it
// files the step that gives back what it replaced, so redo follows undo.
void fileMaskStep(const std::shared_ptr<VESource>& clip, const std::shared_ptr<VEMaskFilter>& mask,
                  const std::shared_ptr<VEProject>& project, const QRectF& placement, double strength,
                  const QPointer<EditViewController>& controller)
{
    VEUndoRedoManager& history = VEUndoRedoManager::shareInstance();
    history.registerUndo([=] {
        fileMaskStep(clip, mask, project, placementOf(*mask), mask->blurStrength(), controller);
        {
            MaskWrite write(clip, mask, project);
            writeMask(*mask, placement, strength);
        }
        if (controller) {
            if (controller->inspector())
                controller->inspector()->updateSourceState(3);
            if (controller->previewView())
                controller->previewView()->seekToTime(controller->currentTime(), 3);
        }
    });
    history.updateStatus();
}

} // namespace

void EditViewController::videoEditsViewDidUpdateMaskFilter(const std::shared_ptr<VESource>& source,
                                                           const std::shared_ptr<VEMaskFilter>& mask,
                                                           const QRectF& placement, double strength, int state)
{
    if (!mask)
        return;
    if (gestureBegins(state)) {
        // Began brings the values from before; a lone end keeps the mask's own.
        staticEditRect_ = state == 1 ? placement : placementOf(*mask);
        staticEditValue_ = state == 1 ? strength : mask->blurStrength();
        if (state == 1)
            beginGesture();
    }
    {
        MaskWrite write(source, mask, project_);
        writeMask(*mask, placement, strength);
    }
    seekState(state);
    if (state != 3)
        return;
    endGesture();
    if (staticEditRect_ != placementOf(*mask) || float(staticEditValue_) != mask->blurStrength())
        fileMaskStep(source, mask, project_, staticEditRect_, staticEditValue_, this);
    saveProjectInfo();
}

void EditViewController::videoEditsViewDidUpdateMaskInvert(const std::shared_ptr<VESource>&,
                                                           const std::shared_ptr<VEMaskFilter>& mask)
{
    if (!mask)
        return;
    VEUndoRedoManager::shareInstance().updateSource(mask, 25, !mask->invertMask());
    seekState(3);
    saveProjectInfo();
}
