/*
 * Writes a mask's scale and offset from the frame of its on-canvas handle. A change of the
 * handle's frame leads to the conversion, which reads the frame at the clip time, checks it
 * against the canvas size and stores four values under the project's lock.
 */
#include "Core/Player/VEMaskHandleView.h"

#include "Core/Parameters/KeyValuesModel.h"
#include "Core/Parameters/VEMaskFilter.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VEProjectManager.h"

#include <cmath>

VEMaskHandleView::VEMaskHandleView(QGraphicsItem* parent) : VESourceView(parent) {}

VEMaskHandleView::~VEMaskHandleView() = default;

void VEMaskHandleView::setSource(const std::shared_ptr<VESource>& source)
{
    VESourceView::setSource(source);
    // Showing the handle leaves the mask as it is; only gestures write it.
    setAvailableOperateType(OperateMove | OperateScale | OperateSelect);
}

void VEMaskHandleView::baseFrameToMaskRect()
{
    // A source of another kind, or none, makes the cast null and nothing is written.
    auto mask = std::dynamic_pointer_cast<VEMaskFilter>(source());
    if (!mask)
        return;
    // The clip's own project first; the library's current one otherwise.
    std::shared_ptr<VEProject> project = mask->project();
    if (!project)
        project = VEProjectManager::defaultManager()->currentProject();
    if (!project)
        return;
    const QSizeF canvas = project->videoSize();
    const double w0 = canvas.width();
    const double h0 = canvas.height();
    if (w0 == 0 || h0 == 0)
        return;
    const QRectF f = KeyValuesModel::fetchBeforeRotatePointWithSource(*mask, clipTime(), true);
    const double scaleX = f.width() / w0;
    const double scaleY = f.height() / h0;
    // Both scales are divisors below, so a flat frame leaves the mask at its last values.
    if (scaleX == 0 || scaleY == 0)
        return;
    // The centre's distance from the canvas centre, in mask widths: canvas 1000, frame x 500 and
    // width 500 give scale 0.5, then 0.25 / 0.5 = 0.5.
    const double x = ((f.width() * 0.5 + f.x() - w0 * 0.5) / w0) / scaleX;
    const double y = ((f.height() * 0.5 + f.y() - h0 * 0.5) / h0) / scaleY;
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(scaleX) || !std::isfinite(scaleY))
        return;
    // The render thread reads the mask for every frame.
    VEProject::EditLock lock(*project);
    // One lock spans the four writes, so a reader under it never sees a new scale with an old
    // offset.
    mask->setScaleX(static_cast<float>(scaleX));
    mask->setScaleY(static_cast<float>(scaleY));
    mask->setX(static_cast<float>(x));
    mask->setY(static_cast<float>(y));
}
