// The Effects tab's mask rows: a mask's placement and edge softness follow
// every step of a gesture under the project's edit lock, and the gesture's
// end files one undo step back to the values its began carried; the invert
// flag, flipped by the row, files a step of its own.
//
// A mask that is a clip of its own is also a frame on the canvas, which the
// viewer's handle shows and moves, and from which the handle reads the mask's
// place back: a row's gesture moves and sizes that frame too, so the picture,
// the handle and the row keep to one place.
#include "editor/EditInspectorController.h"

#include "editor/EditViewController.h"

#include "editor/EditInspectorPane.h"
#include "preview/PreviewView.h"

#include "Core/Parameters/VEMaskFilter.h"
#include "Core/Parameters/VERenderParameter.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VEProjectManager.h"
#include "Core/Project/VESource.h"
#include "Core/Project/VETransformParameter.h"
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

// Everything a mask gesture changes, for its undo step.
struct MaskState {
    QRectF placement;
    double strength = 0;
    QRectF frame;
    QPointF scale;
};

MaskState stateOf(const VEMaskFilter& mask)
{
    return {placementOf(mask), mask.blurStrength(), mask.baseFrame(), mask.transformParameter()->scalePoint()};
}

// The canvas the mask's frame lies on.
QSizeF canvasOf(const VEMaskFilter& mask, const std::shared_ptr<VEProject>& fallback)
{
    auto project = mask.project();
    if (!project)
        project = VEProjectManager::defaultManager()->currentProject();
    if (!project)
        project = fallback;
    return project ? project->videoSize() : QSizeF();
}

// A mask clip's frame and scale for the row's placement, from those at the gesture's begin
// (frame `began`, placement `from`): a resize keeps the shape's centre where it was, a move
// puts the centre at x (or y) shape widths (heights) from the canvas centre. Then the mask's
// values are read back from the frame as the viewer's handle reads them.
void placeMaskClip(VEMaskFilter& mask, const QRectF& placement, const QRectF& from, const QRectF& began,
                   const QSizeF& canvas)
{
    const double w = canvas.width(), h = canvas.height();
    if (!(w > 0 && h > 0 && began.width() > 0 && began.height() > 0 && placement.width() != 0
          && placement.height() != 0))
        return;
    const double sx = placement.width(), sy = placement.height();
    mask.transformParameter()->setScalePoint(QPointF(w * sx / began.width(), h * sy / began.height()));
    QRectF frame = began;
    const double shownW = w * sx, shownH = h * sy;
    frame.moveLeft(sx != from.width() ? began.x() - w * (sx - from.width()) / 2
                                      : w / 2 + w * sx * placement.x() - shownW / 2);
    frame.moveTop(sy != from.height() ? began.y() - h * (sy - from.height()) / 2
                                      : h / 2 + h * sy * placement.y() - shownH / 2);
    mask.setBaseFrame(frame);
    mask.setScaleX(float(sx));
    mask.setScaleY(float(sy));
    mask.setX(float(((shownW / 2 + frame.x() - w / 2) / w) / sx));
    mask.setY(float(((shownH / 2 + frame.y() - h / 2) / h) / sy));
}

// One step that gives the mask `before` back; replaying it files the step
// that gives back what it replaced, so redo follows undo.
void fileMaskStep(const std::shared_ptr<VESource>& clip, const std::shared_ptr<VEMaskFilter>& mask,
                  const std::shared_ptr<VEProject>& project, const MaskState& before,
                  const QPointer<EditViewController>& controller)
{
    VEUndoRedoManager& history = VEUndoRedoManager::shareInstance();
    history.registerUndo([=] {
        fileMaskStep(clip, mask, project, stateOf(*mask), controller);
        {
            MaskWrite write(clip, mask, project);
            writeMask(*mask, before.placement, before.strength);
            mask->setBaseFrame(before.frame);
            mask->transformParameter()->setScalePoint(before.scale);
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

void EditInspectorController::videoEditsViewDidUpdateMaskFilter(const std::shared_ptr<VESource>& source,
                                                           const std::shared_ptr<VEMaskFilter>& mask,
                                                           const QRectF& placement, double strength, int state)
{
    if (!mask)
        return;
    if (gestureBegins(state)) {
        // Began brings the values from before; a lone end keeps the mask's own.
        staticEditRect_ = state == 1 ? placement : placementOf(*mask);
        staticEditValue_ = state == 1 ? strength : mask->blurStrength();
        staticMaskFrame_ = mask->baseFrame();
        staticMaskScale_ = mask->transformParameter()->scalePoint();
        if (state == 1)
            beginGesture();
    }
    // The inspector shows the mask clip itself when the clip it shows has no filters.
    const bool ownClip = !source || source->renderParameter()->filters().empty();
    {
        MaskWrite write(source, mask, context_.project());
        writeMask(*mask, placement, strength);
        if (ownClip)
            placeMaskClip(*mask, placement, staticEditRect_, staticMaskFrame_, canvasOf(*mask, context_.project()));
    }
    seekState(state);
    if (state != 3)
        return;
    endGesture();
    const MaskState before{staticEditRect_, staticEditValue_, staticMaskFrame_, staticMaskScale_};
    const MaskState after = stateOf(*mask);
    if (before.placement != after.placement || float(before.strength) != float(after.strength)
        || before.frame != after.frame || before.scale != after.scale)
        fileMaskStep(source, mask, context_.project(), before, &editor());
    saveProjectInfo();
}

void EditInspectorController::videoEditsViewDidUpdateMaskInvert(const std::shared_ptr<VESource>&,
                                                           const std::shared_ptr<VEMaskFilter>& mask)
{
    if (!mask)
        return;
    VEUndoRedoManager::shareInstance().updateSource(mask, 25, !mask->invertMask());
    seekState(3);
    saveProjectInfo();
}
