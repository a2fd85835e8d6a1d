/*
 * Lets a mosaic filter's region be moved and scaled by a handle over the preview. The handle's
 * frame, in preview units, is turned into fractions of the preview and written to the filter, with
 * the vertical axis flipped.
 */
#include "Core/Player/VEMosaicHandleView.h"

#include "Core/Parameters/KeyValuesModel.h"
#include "Core/Parameters/VEMosaicFilter.h"
#include "Core/Project/VEProject.h"

#include <cmath>
#include <optional>

VEMosaicHandleView::VEMosaicHandleView(QGraphicsItem* parent) : VESourceView(parent) {}

VEMosaicHandleView::~VEMosaicHandleView() = default;

void VEMosaicHandleView::setSource(const std::shared_ptr<VESource>& source)
{
    VESourceView::setSource(source);
    // Showing the handle leaves the region as it is; only gestures write it.
    setAvailableOperateType(OperateMove | OperateScale | OperateSelect);
}

void VEMosaicHandleView::baseFrameToMosaicRect()
{
    // With no source, or one of another type, the call does nothing.
    auto mosaic = std::dynamic_pointer_cast<VEMosaicFilter>(source());
    if (!mosaic)
        return;
    const double s = scale();
    const QSizeF preview = previewRect().size();
    if (preview.width() == 0 || preview.height() == 0)
        return;
    const QRectF f = KeyValuesModel::fetchBeforeRotatePointWithSource(*mosaic, clipTime(), true);
    const double width = f.width() * s / preview.width();
    const double height = f.height() * s / preview.height();
    const double startX = f.x() * s / preview.width();
    // The region's start is measured from the bottom edge, the frame's from the top. At scale 1 in
    // a preview 200 high, y 20 and height 60 give a height of 0.3 and a startY of 1 − 0.1 − 0.3 =
    // 0.6.
    const double startY = 1 - s * f.y() / preview.height() - height;
    // Checked before the first setter, so a bad value leaves the old region whole.
    if (!std::isfinite(width) || !std::isfinite(height) || !std::isfinite(startX) || !std::isfinite(startY))
        return;
    // The render thread reads the region for every frame.
    std::optional<VEProject::EditLock> hold;
    // Held until the function returns, so the four setters run under one lock; it stays empty when
    // the filter has no project.
    if (const auto project = mosaic->project())
        hold.emplace(*project);
    mosaic->setWidth(static_cast<float>(width));
    mosaic->setHeight(static_cast<float>(height));
    mosaic->setStartX(static_cast<float>(startX));
    mosaic->setStartY(static_cast<float>(startY));
}
