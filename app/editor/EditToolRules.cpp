/*
 * Decides which edits a clip allows at the playhead and works out where clips go when the canvas
 * changes size. The split and separation tests just read the clip. For a new canvas,
 * updateProjectSourcesFrame walks the project's clips and refit handles each one: fitKindOf picks
 * the sizing rule, refitFrame does the arithmetic on plain numbers, and the result becomes the
 * clip's base frame.
 */
#include "editor/EditToolRules.h"

#include "Core/Parameters/VEFilterSource.h"
#include "Core/Project/VETransformParameter.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VESource.h"
#include "Core/Project/VESourceInfo.h"
#include "Core/Project/VEVideoSource.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace {
// Filter clips of these kinds sit on the canvas: masks and mosaics.
constexpr int32_t kMaskSubType = 9;
constexpr int32_t kMosaicSubType = 8;
// A still image, as opposed to a sticker or a moving picture.
constexpr int32_t kStillImageSubType = 1;

// A clip without a transform counts as scale 1. The area test matters because refitFrame divides
// by the shown size and by the scale.
void refit(VESource& clip, QSizeF newSize, QSizeF oldSize)
{
    const auto transform = clip.transformParameter();
    const QPointF scale = transform ? transform->scalePoint() : QPointF(1, 1);
    const QRectF base = clip.baseFrame();
    // A clip shown without area has no size to carry over.
    if (!(base.width() * scale.x() != 0) || !(base.height() * scale.y() != 0))
        return;
    clip.setBaseFrame(EditToolRules::refitFrame(base, scale, oldSize, newSize, EditToolRules::fitKindOf(clip)));
}
} // namespace

// Both comparisons are strict, so each side must hold more than one frame. At 25 fps a frame is
// 0.04 s: a clip from 0 to 2 can be split at 1.0 but not at 0.03 or at 1.97.
bool EditToolRules::canSplitAt(double start, double end, double time, double fps)
{
    // Written as a negation so that a NaN rate is refused together with zero and negative ones.
    if (!(fps > 0))
        return false;
    const double frame = 1 / fps;
    return start < time - frame && end > time + frame;
}

bool EditToolRules::canSplit(const VESource& clip, double time)
{
    const auto project = clip.project();
    return project && canSplitAt(clip.startTime(), clip.endTime(), time, project->fps());
}

bool EditToolRules::canSeparateAudio(const VESource& clip)
{
    if (clip.sourceType() != VESourceTypeVideo)
        return false;
    const auto info = clip.info();
    // The flag for sound already separated belongs to the video class, so a clip that is not a
    // VEVideoSource is refused.
    const auto* video = dynamic_cast<const VEVideoSource*>(&clip);
    return info && info->isContainAudio() && video && !video->isSeparateAudio() &&
           QFileInfo(clip.filePath()).suffix().toLower() != QLatin1String("mkv");
}

EditToolRules::FitKind EditToolRules::fitKindOf(const VESource& clip)
{
    switch (clip.sourceType()) {
    case VESourceTypeText:
        return FitKind::KeepSize;
    case VESourceTypeVideo:
    case VESourceTypeFilter:
        return FitKind::FitWhenCentred;
    case VESourceTypeImage:
        return clip.subType() == kStillImageSubType ? FitKind::FitWhenCentred : FitKind::Scale;
    default:
        return FitKind::Scale;
    }
}

QRectF EditToolRules::refitFrame(const QRectF& base, QPointF scale, QSizeF oldSize, QSizeF newSize, FitKind kind)
{
    const QSizeF shown(base.width() * scale.x(), base.height() * scale.y());
    // The vector from the centre of the old canvas to the centre of the shown clip; scaling it per
    // axis gives the clip's place on the new canvas.
    const QPointF offset(base.x() + shown.width() / 2 - oldSize.width() / 2,
                         base.y() + shown.height() / 2 - oldSize.height() / 2);
    const QPointF scaled(offset.x() * newSize.width() / oldSize.width(),
                         offset.y() * newSize.height() / oldSize.height());
    const QPointF centre(scaled.x() + newSize.width() / 2, scaled.y() + newSize.height() / 2);
    const double length = std::hypot(offset.x(), offset.y());
    const bool centred = length == 0;

    // This size also stands for a centred clip of kind Scale, which has no offset to derive a
    // factor from.
    QSizeF size = shown;
    if (kind == FitKind::KeepSize) {
        // A text keeps what it shows.
    } else if (centred && kind == FitKind::FitWhenCentred) {
        // Going from 1920x1080 to 1080x1080, a centred full-canvas clip of scale 1 gets k = 0.5625
        // and ends at (0, 236.25) with a size of 1080x607.5.
        const double k = std::min(newSize.width() / shown.width(), newSize.height() / shown.height());
        size = QSizeF(scale.x() * k * shown.width(), scale.y() * k * shown.height());
    } else if (!centred) {
        // The size grows by the same factor as the distance from the centre: an offset of (100, 0)
        // on a canvas that doubles in width becomes (200, 0), so the clip doubles as well.
        size = shown * (std::hypot(scaled.x(), scaled.y()) / length);
    }
    // The transform scale is applied on top of the base frame, so it is divided out again here.
    return QRectF(centre.x() - size.width() / 2, centre.y() - size.height() / 2, size.width() / scale.x(),
                  size.height() / scale.y());
}

bool EditToolRules::updateProjectSourcesFrame(VEProject& project, QSizeF newSize, QSizeF oldSize)
{
    if (!(oldSize.width() > 0) || !(oldSize.height() > 0))
        return false;
    if (newSize == oldSize)
        return true;
    for (const auto& clip : project.assetClips())
        if (clip)
            refit(*clip, newSize, oldSize);
    for (const auto& clip : project.annotations())
        if (clip)
            refit(*clip, newSize, oldSize);
    // Filter clips of any other sub type keep their frames.
    for (const auto& clip : project.filterSources())
        if (clip && (clip->subType() == kMaskSubType || clip->subType() == kMosaicSubType))
            refit(*clip, newSize, oldSize);
    return true;
}
