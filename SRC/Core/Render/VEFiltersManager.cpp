/*
 * Builds the chain of GPU nodes that draws one clip at one moment, and runs single still pictures
 * through a filter node for previews. For a picture clip the stages run in a fixed order: crop,
 * animation, filters, colour adjustment, then canvas placement with an optional blurred
 * background. A stage takes the last node of the one before and returns its own last node, or its
 * input when it adds nothing. Nodes are kept between calls for reuse, and the stages read the
 * clip, time, orientation and render size from the manager, so these must be set first. The
 * previews use none of the chain's nodes.
 */
#include "Core/Render/VEFiltersManager.h"

#include "Core/Metal/VEMetalImageAdjustFilter.h"
#include "Core/Metal/VEMetalImageCanvasFilter.h"
#include "Core/Metal/VEMetalImageGaussianBlurFilter2.h"
#include "Core/Metal/VEMetalImageInput.h"
#include "Core/Metal/VEMetalImageLookupFilter.h"
#include "Core/Metal/VEMetalImageMosaicFilter.h"
#include "Core/Metal/VEMetalImageHorizontalClosing.h"
#include "Core/Metal/VEMetalImageOpening01.h"
#include "Core/Metal/VEMetalImageOpening02.h"
#include "Core/Metal/VEMetalImageProgressEffectFilter.h"
#include "Core/Metal/VEMetalImageShakeFilter.h"
#include "Core/Metal/VEMetalImageTailoringFilter.h"
#include "Core/Metal/VEMetalImageVerticleOpeningFilter.h"
#include "Core/Metal/VEMetalImageWhiteBalanceFilter.h"
#include "Core/Parameters/KeyValuesModel.h"
#include "Core/Parameters/VEBackgroundFilter.h"
#include "Core/Parameters/VECropFilter.h"
#include "Core/Parameters/VEEffectManager.h"
#include "Core/Parameters/VEFilterNodeKinds.h"
#include "Core/Parameters/VEFilterSource.h"
#include "Core/Parameters/VERemoveBackgroundFilter.h"
#include "Core/Parameters/VERenderParameter.h"
#include "Core/Parameters/VESourceAnimation.h"
#include "Core/Project/VEImageSource.h"
#include "Core/Project/VEKeyFramesPoint.h"
#include "Core/Parameters/VEKeyFramesParameter.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VETransformParameter.h"
#include "Core/Render/VEMetalImageTwoMergeFilter.h"
#include "Core/Render/VERenderLinks.h"

#include "platform/foundation/Log.h"

#include <algorithm>
#include <cmath>

namespace {

// The coordinate space of an image clip on a project whose canvas is not set yet.
const QSizeF kUnsetCanvasSize(1280, 720);

// Gives a video effect's node its progress through the clip: every timed
// effect (wipe down, wipe right, closing, vertical open, shaking) reads it.
void setEffectProgress(const std::shared_ptr<VEMetalImageOutput>& node, float progress)
{
    // The progress travels through setAspectRatio. A null node, or one of another class, is left
    // alone.
    if (auto effect = std::dynamic_pointer_cast<VEMetalImageProgressEffectFilter>(node))
        effect->setAspectRatio(progress);
}

// Creates the node at first use and returns the same one afterwards. If creation gives null the
// field stays null, so the next call tries again; callers therefore test the result.
template <class Node>
std::shared_ptr<Node> makeOnce(std::shared_ptr<Node>& field)
{
    if (!field)
        field = VEMetalImageOutput::create<Node>();
    return field;
}

} // namespace

VEFiltersManager::VEFiltersManager() = default;
VEFiltersManager::~VEFiltersManager() = default;

double VEFiltersManager::startTime() const
{
    return m_source ? m_source->startTime() : 0;
}

double VEFiltersManager::duration() const
{
    return m_source ? m_source->duration() : 0;
}

void VEFiltersManager::setCurrentTime(double time)
{
    // The upper bound is kept at 0 or more because std::clamp needs its bounds in order. In a 5 s
    // clip a time of 7 becomes 5; without a clip the time becomes 0.
    m_currentTime = std::clamp(time, 0.0, std::max(0.0, duration()));
}

void VEFiltersManager::setOrientation(int32_t orientation)
{
    m_orientation = orientation;
    // An existing crop node is turned at once; one made later gets the stored value in the clip
    // stage.
    if (m_cropFilter)
        m_cropFilter->setOrientation(orientation);
}

VEMetalImageOutputPtr VEFiltersManager::appendRenderPipelForTime(double time, const VEMetalImageOutputPtr& input)
{
    // The time is taken as given, without the clamp that setCurrentTime applies.
    m_currentTime = time;
    return appendRenderPipelForInput(input);
}

VEMetalImageOutputPtr VEFiltersManager::appendRenderPipelForInput(const VEMetalImageOutputPtr& input)
{
    // The results of the previous call are reset first, so that an early return or a clip kind
    // without a canvas does not leave old canvas state behind.
    m_input = input;
    m_output = input;
    m_usesCanvas = false;
    m_shownPictureSize = QSize();
    if (!m_source)
        return m_output;
    switch (m_source->sourceType()) {
    // A filter clip works on the picture handed in, so it has no crop, animation or canvas stage;
    // with no picture its output is null.
    case VESourceTypeFilter:
        // The effect stage adds no node.
        m_output = input ? appendFilterStage(input) : nullptr;
        break;
    case VESourceTypeAudio:
        break;
    default: {
        VEMetalImageOutputPtr node = appendClipStage(input);
        // Without an input the crop node is still set up and returned, but the later stages are
        // skipped, as they have nothing to link from.
        if (input) {
            node = appendAnimationStage(node);
            node = appendFilterStage(node);
            node = appendAdjustmentStage(node);
            node = appendCanvasStage(node);
        }
        // The output must be stored before the size is worked out, because that check compares it
        // with the canvas node.
        m_output = node;
        m_shownPictureSize = pictureSizeDrawnPixelForPixel();
    }
    }
    return m_output;
}

std::shared_ptr<VEMetalImageOutput> VEFiltersManager::filterForFilterSource(
    const std::shared_ptr<VEFilterSource>& filterSource, const std::shared_ptr<VEMetalImageOutput>& reuseFilter)
{
    return VEFilterSource::filterForFilterSource(filterSource, reuseFilter);
}

std::shared_ptr<VEMetalImageOutput> VEFiltersManager::animationFilterWithReuseFilter(
    const std::shared_ptr<VEMetalImageOutput>& reuseFilter)
{
    // The result replaces the stored node even when it is null, so a clip whose animation has
    // ended no longer counts as animated in the picture-size check.
    m_animationFilter = m_source ? VESourceAnimation::updateAnimationFilterWithTime(*m_source, m_currentTime, reuseFilter)
                                 : nullptr;
    return m_animationFilter;
}

void VEFiltersManager::adjustFilter(VEMetalImageAdjustFilter& node, const VESource& source)
{
    source.renderParameter()->updateAdjustFilter(node);
}

// Clip stage: crop and orientation.
VEMetalImageOutputPtr VEFiltersManager::appendClipStage(const VEMetalImageOutputPtr& input)
{
    auto crop = makeOnce(m_cropFilter);
    if (!crop)
        return input;
    const auto& cropFilter = m_source->renderParameter()->cropFilter();
    const int32_t cropType = cropFilter ? cropFilter->cropType() : 0;
    QRectF rect(0, 0, 1, 1);
    bool fit = true;
    // Type 2 reads a keyframed rectangle for the current time and keeps the automatic fit. Other
    // non-zero types use the stored rectangle, and of these only type 3 fits. Type 0 keeps the
    // whole picture, 0, 0, 1, 1, with the fit on.
    if (cropType == 2)
        rect = KeyValuesModel::fetchKeyValueRect(*m_source, KeyValuesModel::kCropRect, m_currentTime);
    else if (cropType != 0) {
        rect = cropFilter->cropRect();
        fit = cropType == 3;
    }
    crop->setCropRect(rect);
    crop->setIsAutoFit(fit);
    crop->setOrientation(m_orientation);
    if (input && !verender::linkOnly(input, crop) && crop->outputSize() != input->outputSize())
        crop->updateOutputSize(input->outputSize());
    return crop;
}

VEMetalImageOutputPtr VEFiltersManager::appendAnimationStage(const VEMetalImageOutputPtr& input)
{
    // The previous call's node is offered for reuse. With no animation the stage hands its input
    // on and adds no link.
    auto node = animationFilterWithReuseFilter(m_animationFilter);
    if (!node)
        return input;
    verender::linkOnly(input, node);
    return node;
}

VEMetalImageOutputPtr VEFiltersManager::appendFilterStage(const VEMetalImageOutputPtr& input)
{
    const auto& parameter = m_source->renderParameter();
    // A copy of the list, since the entries added below must not end up in the clip's own
    // parameters.
    std::vector<std::shared_ptr<VEFilterSource>> list = parameter->filters();
    // A filter clip applies itself after the filters it carries. For other clips except text,
    // background removal goes first, so the filters that follow work on the picture it has
    // produced.
    if (auto self = std::dynamic_pointer_cast<VEFilterSource>(m_source))
        list.push_back(self);
    else if (parameter->removeBGFilter() && parameter->enableRemoveBgFilter()
             && m_source->sourceType() != VESourceTypeText)
        list.insert(list.begin(), parameter->removeBGFilter());

    // Filled afresh on each call: a filter that is removed, hidden or skipped is not entered, so
    // the cache drops its node when the call ends.
    QHash<QString, std::shared_ptr<VEMetalImageOutput>> cache;
    std::vector<std::shared_ptr<VEMetalImageOutput>> nodes;
    VEMetalImageOutputPtr p = input;
    for (const auto& filter : list) {
        if (!filter || filter->isFilterHidden())
            continue;
        // The filter object's address is the key, so the same object finds its node again on the
        // next frame.
        const QString key = QString::number(quintptr(filter.get()));
        const auto reuse = m_cacheFilters.value(key);
        const auto node = filterForFilterSource(filter, reuse);
        if (!node)
            continue;
        // A video effect's progress through the clip goes to its node; the
        // filter clip keeps its own value, since the render never writes the project.
        if (VEEffectManager::defaultManager().isSupportVideioAnimationWithType(filter->filterType())) {
            // 2 s into an 8 s clip gives 0.25. A clip of no length gives 0 instead of dividing by
            // zero.
            const double length = duration();
            setEffectProgress(node, length > 0 ? float(m_currentTime / length) : 0.0f);
        }
        // A lookup node without its table picture is left out before it is linked, and the next
        // filter joins on to the node before it.
        if (auto lookup = std::dynamic_pointer_cast<VEMetalImageLookupFilter>(node); lookup && lookup->loogupImage().isNull())
            continue;
        // Several targets are only logged; the chain is built on regardless.
        if (verender::targetsOf(p).size() > 1)
            foundation::log("Render", QStringLiteral("Output 输出对象不止一个"), foundation::LogLevel::Debug);
        verender::linkOnly(p, node);
        cache.insert(key, node);
        nodes.push_back(node);
        p = node;
    }
    // Replaced only after the loop, which reads the old cache for nodes to reuse.
    m_cacheFilters = std::move(cache);
    m_filters = std::move(nodes);
    return p;
}

VEMetalImageOutputPtr VEFiltersManager::appendAdjustmentStage(const VEMetalImageOutputPtr& input)
{
    const auto& parameter = m_source->renderParameter();
    std::vector<std::shared_ptr<VEMetalImageOutput>> chain;
    // The adjustment node comes before the white balance when both are needed. A node that is not
    // needed stays in its field for a later call but is not linked here.
    if (parameter->needsAdjustFilter()) {
        if (auto adjust = makeOnce(m_adjustFilter1)) {
            adjustFilter(*adjust, *m_source);
            chain.push_back(adjust);
        }
    }
    // Either flag brings in the node, and both values are then set, so a reused node does not keep
    // an old tint or temperature.
    if (parameter->isSupportColorTemp() != 0 || parameter->isSupportTint()) {
        if (auto balance = makeOnce(m_colorTmpFilter)) {
            balance->setTemperature(float(parameter->colorTemp()));
            balance->setTint(float(parameter->tint()));
            chain.push_back(balance);
        }
    }
    VEMetalImageOutputPtr p = input;
    for (const auto& node : chain) {
        verender::linkOnly(p, node);
        p = node;
    }
    return p;
}

// Works out the clip's placement and sets up the canvas node with it. False means that no canvas
// node is to be used, either because the picture already covers the canvas unchanged or because
// the node could not be made; the caller does the linking.
bool VEFiltersManager::canvasFilterForSource()
{
    const VESource& clip = *m_source;
    const double t = m_currentTime;
    const auto project = clip.project();
    const auto& parameter = clip.renderParameter();
    const int32_t cropType = parameter->cropFilter() ? parameter->cropFilter()->cropType() : 0;
    // Video fills its frame, an image follows its own fill mode, and other clips such as text do
    // not fill.
    bool fill = false;
    if (auto image = dynamic_cast<const VEImageSource*>(&clip))
        fill = image->isFillMode();
    else if (clip.sourceType() == VESourceTypeVideo)
        fill = true;

    QTransform transform = VESourceAnimation::renderAnimationTransformWithTime(clip, t);
    const auto keyframe = KeyValuesModel::fetchKeyFramesWithSource(clip, t);
    const VEKeyFramesTransform& q = *keyframe->transform();
    const QRectF c = keyframe->tailor()->tailor;
    // The centre of the kept part, as fractions of the picture; for the whole picture it is 0.5,
    // 0.5 and the offsets below vanish.
    const double gx = c.x() + c.width() / 2, gy = c.y() + c.height() / 2;
    const QRectF base = clip.baseFrame();
    const double W = base.width(), H = base.height();
    const double sx = q.scale.x(), sy = q.scale.y();
    if (cropType != 0) {
        // The shift comes before the scale, since a QTransform would otherwise scale the shift
        // too. For the right half of a picture 1000 wide at scale 1, c.x is 0.5 and gx 0.75, so
        // the shift is 1000 × (0.5 − 0.25) = 250, and with no animation 0 to 1000 maps to 250 to
        // 750.
        transform.translate(W * sx * (c.x() - (gx - 0.5)), H * sy * (c.y() - (gy - 0.5)));
        transform.scale(c.width(), c.height());
    }

    // The canvas of an image clip's project that has none yet is taken as
    // 1280 × 720 for the placement; the project itself is left as it is.
    QSizeF canvas = project ? project->videoSize() : m_renderSize;
    if (project && clip.sourceType() == VESourceTypeImage && (canvas.width() == 0 || canvas.height() == 0))
        canvas = kUnsetCanvasSize;

    // A scaled clip is placed even when its frame covers the canvas.
    const bool passThrough = transform.isIdentity() && fill && base == QRectF(QPointF(0, 0), canvas)
        && std::fabs(q.opacity - 1) < 0.001 && std::fabs(q.rotate) < 0.001 && parameter->mirrorType() == 0
        && cropType == 0 && clip.keyFramesParameter()->keyframePoints().empty() && std::fabs(sx - 1) < 0.001
        && std::fabs(sy - 1) < 0.001;
    // One keyframe is enough to keep the node, even at moments when its values are neutral. The
    // base frame must equal the canvas, while opacity, rotation and scale may be off by less than
    // 0.001.
    if (passThrough)
        return false;

    auto node = makeOnce(m_canvasFilter);
    if (!node)
        return false;
    node->setAutoSize(false);
    node->setProjectSize(canvas);
    // A clip without a project (the export watermark) is placed in render pixels.
    const QSizeF videoSize = project ? project->videoSize() : m_renderSize;
    const bool renderUnset = m_renderSize.width() == 0 || m_renderSize.height() == 0;
    // The smaller size is chosen by width. A 1920 × 1080 project rendered at 1280 × 720 is drawn
    // at 1280 × 720; rendered at 3840 × 2160 it stays at 1920 × 1080. With no render size the
    // project's size is used.
    node->updateOutputSize(renderUnset || videoSize.width() <= m_renderSize.width() ? videoSize : m_renderSize);

    const QPointF position = KeyValuesModel::fetchKeyValuePoint(clip, KeyValuesModel::kPosition, t);
    // The frame keeps the uncropped size but is moved so that its centre is the centre of the kept
    // part, the point it turns about. With the right half of a 1000-wide picture at position 0 it
    // runs from 250 to 1250, centred on 750; the transform's 250 to 750 then lies at 500 to 1000,
    // where that half was before cropping.
    node->setFrame(QRectF(position.x() + (gx - 0.5) * W * sx, position.y() + (gy - 0.5) * H * sy, W * sx, H * sy));
    node->setRenderTransform(transform);
    node->setAlpha(float(q.opacity));
    // The picture turns about its frame's centre, where the clip's handle on
    // the canvas turns it, whatever anchor the clip carries.
    node->setAnchor(QPointF(0.5, 0.5));
    node->setRotate(float(q.rotate));
    node->setMirrorType(parameter->mirrorType());
    node->setIsFill(fill);
    return true;
}

// Gives the picture's size in output pixels when the crop node feeds the canvas directly and the
// frame lands on whole pixels, or an empty size when any condition fails. It reads the nodes and
// links as the stages left them, so it must run after they are built.
QSize VEFiltersManager::pictureSizeDrawnPixelForPixel() const
{
    if (!m_usesCanvas || !m_canvasFilter || !m_cropFilter || m_output != VEMetalImageOutputPtr(m_canvasFilter)
        || m_animationFilter || !m_filters.empty() || !m_source->keyFramesParameter()->keyframePoints().empty())
        return {};
    const VEMetalImageOutputPtr crop = m_cropFilter;
    // The canvas as the crop node's only target rules out adjustment nodes and the blurred
    // background, which would take the picture as well.
    const auto targets = verender::targetsOf(crop);
    if (targets.size() != 1 || targets.front() != VEMetalImageOutputPtr(m_canvasFilter)
        || m_cropFilter->cropRect() != QRectF(0, 0, 1, 1) || m_cropFilter->orientation() != 1
        || m_cropFilter->maskTexture())
        return {};
    VEMetalImageCanvasFilter& canvas = *m_canvasFilter;
    if (!canvas.isFill() || canvas.rotate() != 0 || !canvas.renderTransform().isIdentity())
        return {};
    const QSizeF project = canvas.projectSize(), output = canvas.outputSize();
    if (project.isEmpty() || output.isEmpty())
        return {};
    const QRectF frame = canvas.frame();
    const double sx = output.width() / project.width(), sy = output.height() / project.height();
    // The edges are taken from project units to output pixels and must lie within 0.001 of a whole
    // pixel. With a 1920-wide project drawn at 1280, a frame from 0 to 960 ends at 640 and passes,
    // while one starting at 100 begins at 66.67 and fails.
    const double edges[4] = {frame.left() * sx, frame.right() * sx, frame.top() * sy, frame.bottom() * sy};
    for (const double edge : edges)
        if (!std::isfinite(edge) || std::fabs(edge - std::nearbyint(edge)) > 1e-3)
            return {};
    const QSize size(int(std::nearbyint(edges[1] - edges[0])), int(std::nearbyint(edges[3] - edges[2])));
    return size.isEmpty() ? QSize() : size;
}

VEMetalImageOutputPtr VEFiltersManager::appendCanvasStage(const VEMetalImageOutputPtr& input)
{
    // This must come first, as it prepares the canvas node that the choice below depends on.
    // Without it the placed picture is the input itself.
    m_usesCanvas = canvasFilterForSource();
    const VEMetalImageOutputPtr placed = m_usesCanvas ? VEMetalImageOutputPtr(m_canvasFilter) : input;
    const auto& parameter = m_source->renderParameter();
    const auto& background = parameter->backgroundFilter();
    const bool blurred = background && background->blurRadius() > 0 && m_source->canUseBackBlur()
        && background->enableBackGround();
    auto blur = blurred ? makeOnce(m_gaussianBlurFilter) : nullptr;
    auto blend = blurred ? makeOnce(m_blendFilter) : nullptr;
    // Without a blur, or when one of its nodes could not be made, the placed picture is the
    // result. It is linked only when the canvas node is used, because otherwise the input would be
    // linked to itself.
    if (!blur || !blend) {
        if (m_usesCanvas)
            verender::linkOnly(input, placed);
        return placed;
    }

    blur->setIsBlurBackground(true);
    blur->setBlurRadius(float(background->blurRadius()));
    blur->setIsHorizontalMirror(parameter->isHorizontalMirror());
    blur->setIsVerticalMirror(parameter->isVerticalMirror());
    blur->setContainerSize(m_renderSize);
    blur->setIsFirstTexture(true);
    blend->setAutoSize(false);
    blend->updateOutputSize(m_renderSize);
    // Only locations 0 and 1 are fed below, so the check for a third frame is turned off.
    blend->enableFirstFrameCheck();
    blend->enableSecondFrameCheck();
    blend->disableThirdFrameCheck();
    // The input feeds the blur and the placed picture; the blend lays the
    // placed picture (1) over the blurred copy (0).
    const VEMetalImageOutputPtr blurNode = blur, blendNode = blend;
    // Links that are already right are kept from frame to frame. The input must have exactly two
    // targets: the blur, and either the canvas node at location 0 or, without a canvas, the blend
    // at location 1.
    const bool wired = verender::feedsOnly(blurNode, blendNode, 0) && verender::targetsOf(input).size() == 2
        && input->textureLocationForTarget(blurNode) >= 0
        && (m_usesCanvas ? verender::feedsOnly(placed, blendNode, 1) && input->textureLocationForTarget(placed) == 0
                         : input->textureLocationForTarget(blendNode) == 1);
    if (!wired) {
        // Both are cleared before any link is added. Without a canvas, placed is the input itself,
        // and clearing it later would remove the new link to the blur.
        input->removeAllTargets();
        placed->removeAllTargets();
        if (m_usesCanvas)
            input->addTarget(placed, 0);
        input->addTarget(blurNode);
        blur->removeAllTargets();
        blur->addTarget(blendNode, 0);
        // Without a canvas this links the input straight to the blend, beside its link to the
        // blur.
        placed->addTarget(blendNode, 1);
    }
    return blend;
}

// ---- Still-image previews ---------------------------------------------------------------

namespace {

// Runs the picture through the node once; the unfiltered picture when there is no node.
void runPreview(const QImage& image, const std::shared_ptr<VEMetalImageOutput>& node,
                const VEFiltersManager::PreviewHandler& completeHandler)
{
    // A null image, a missing node or a source that did not initialise ends in the branch below,
    // where the handler gets the original picture at once on the caller's thread.
    auto input = node && !image.isNull() ? VEMetalImageInput::initWithImage(image) : nullptr;
    if (!input || !input->didInit()) {
        if (completeHandler)
            completeHandler(image);
        return;
    }
    input->addTarget(node);
    // The handler keeps the source and the node until the frame is done.
    input->processImageWithHander([input, node, completeHandler](const VEMetalImageOutputPtr& end,
                                                                 const gpu::TexturePtr& texture) {
        const QImage filtered = end ? end->imageWithTexture(texture) : QImage();
        if (completeHandler)
            completeHandler(filtered);
        // The source is unlinked only after the picture has been read. This matters for timed
        // effects, whose nodes the manager keeps and hands to later previews.
        input->removeAllTargets();
    });
}

// Types 1 to 38 except 21 and 25. Type 21 is handled separately by the preview methods, and a type
// outside the ranges ends up with a pass-through node.
bool hasPreviewNode(int32_t type)
{
    return (type >= 1 && type <= 20) || (type >= 22 && type <= 24) || (type >= 26 && type <= 38);
}

} // namespace

std::shared_ptr<VEMetalImageOutput> VEFiltersManager::cutsomFilterWithFilterType(int32_t filterType, float intensity)
{
    auto node = cutsomFilterWithFilterType(filterType);
    // The intensity is set only on types that take one; other types ignore the argument.
    if (VEFilterNodeKinds::takesIntensity(filterType))
        VEFilterNodeKinds::setLookIntensity(node, intensity);
    return node;
}

std::shared_ptr<VEMetalImageOutput> VEFiltersManager::cutsomFilterWithFilterType(int32_t filterType)
{
    std::shared_ptr<VEMetalImageOutput> node = hasPreviewNode(filterType) ? VEFilterNodeKinds::makeNode(filterType)
                                                                          : nullptr;
    // A type without a node of its own gets the pass-through, so the caller has a node to run in
    // either case.
    return node ? node : VEFilterNodeKinds::makePassThrough();
}

// Keeps one node per effect type and gives it the new progress on each call. Previews of the same
// type therefore share a node, and the latest progress replaces the one before.
std::shared_ptr<VEMetalImageOutput> VEFiltersManager::animationVideoEffectWithAspect(float aspect, int32_t filterType)
{
    if (!isSupportVideioAnimationWithType(filterType))
        return VEFilterNodeKinds::makePassThrough();
    // The horizontal closing stops at the end of its run.
    const float progress = filterType == 49 ? std::min(aspect, 1.0f) : aspect;
    // The value is stored after the limit: 1.4 is kept as 1.0 for type 49 and as 1.4 for the other
    // timed types.
    m_videoEffectProgress.insert(filterType, progress);
    // The reference points into the hash, where a missing type gets a null entry first, so a node
    // created below is stored by assigning to it. Nothing may be inserted into this hash while the
    // reference is in use.
    auto& node = m_videoEffects[filterType];
    if (!node) {
        if (filterType == 47)
            node = VEMetalImageOutput::create<VEMetalImageOpening01>();
        else if (filterType == 48)
            node = VEMetalImageOutput::create<VEMetalImageOpening02>();
        else if (filterType == 49)
            node = VEMetalImageOutput::create<VEMetalImageHorizontalClosing>();
        else if (filterType == 50)
            node = VEMetalImageOutput::create<VEMetalImageVerticleOpeningFilter>();
        else if (filterType == 51) // shaking along x, the node's own default
            node = VEMetalImageOutput::create<VEMetalImageShakeFilter>();
    }
    if (!node)
        return VEFilterNodeKinds::makePassThrough();
    setEffectProgress(node, progress);
    return node;
}

float VEFiltersManager::videoEffectProgress(int32_t filterType) const
{
    // A type that has not been run yet reads as 0.
    return m_videoEffectProgress.value(filterType, 0.0f);
}

void VEFiltersManager::filterWithImage(const QImage& image, int32_t filterType, double intensity,
                                       const PreviewHandler& completeHandler)
{
    // Here type 21 returns the picture unfiltered, while filterWithImageAspect builds a node for
    // it.
    if (filterType == 21) {
        foundation::log("Render", QStringLiteral("美颜滤镜..."), foundation::LogLevel::Debug);
        if (completeHandler)
            completeHandler(image);
        return;
    }
    // For a timed effect the intensity argument serves as its progress, so 0.5 shows the effect
    // halfway.
    auto node = isSupportVideioAnimationWithType(filterType)
        ? animationVideoEffectWithAspect(float(intensity), filterType)
        : cutsomFilterWithFilterType(filterType, float(intensity));
    runPreview(image, node, completeHandler);
}

void VEFiltersManager::filterWithImageAspect(const QImage& image, int32_t filterType, double aspect,
                                             const PreviewHandler& completeHandler)
{
    std::shared_ptr<VEMetalImageOutput> node;
    if (filterType == 21)
        node = VEFilterNodeKinds::makeNode(21);
    else if (isSupportVideioAnimationWithType(filterType))
        node = animationVideoEffectWithAspect(float(aspect), filterType);
    else
        node = cutsomFilterWithFilterType(filterType);
    runPreview(image, node, completeHandler);
}

void VEFiltersManager::filterCustomLookUpImage(const QImage& image, const QString& lookUpPath, double intensity,
                                               const PreviewHandler& completeHandler)
{
    auto node = VEMetalImageOutput::create<VEMetalImageLookupFilter>();
    // If the node could not be made, runPreview hands the original picture back. A table that does
    // not load is not set on the node, and the preview still runs.
    if (node) {
        node->setIntensity(float(intensity));
        const QImage table = VEImageSource::imageWithPath(lookUpPath);
        if (!table.isNull())
            node->setLoogupImage(table);
    }
    runPreview(image, node, completeHandler);
}

void VEFiltersManager::filterMosaicImage(const QImage& image, int32_t mosaicType, const PreviewHandler& completeHandler)
{
    // A new node for each preview, held by the handler in runPreview until the frame is done, so
    // two mosaic previews do not change each other's settings.
    auto node = VEMetalImageOutput::create<VEMetalImageMosaicFilter>();
    if (node) {
        node->setMosaicType(mosaicType);
        node->setStartX(0);
        node->setStartY(0);
        node->setWidth(1);
        node->setHeight(1);
    }
    runPreview(image, node, completeHandler);
}
