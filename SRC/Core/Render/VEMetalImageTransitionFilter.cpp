/*
 * Draws a track's outgoing and incoming pictures as one transition frame. Setters store the type,
 * progress, placements and masks under the node lock; updateParams packs the numbers into a buffer
 * and updateTextureToRender fixes the masks for the pass. renderToTextureAtTime gathers fences
 * until both inputs are ready, then leaves the pass to the base, which these overrides supply with
 * parameters and bindings. When nothing would alter the first picture, inputPassedOn offers it in
 * place of a drawn result.
 */
#include "Core/Render/VEMetalImageTransitionFilter.h"

#include "Core/Metal/VEImageTexture.h"
#include "Core/Render/VETwoInputFrame.h"

#include "platform/foundation/AppFolders.h"
#include "platform/gpu/ComputeCommandEncoder.h"
#include "platform/gpu/Texture.h"

#include <algorithm>

namespace {

// The parameter block as the kernel reads it.
constexpr size_t kBufferLength = 80;
// Each side takes 32 bytes: two floats of centre, two of size, four of colour. The first runs from
// 16 to 48 and the second from 48 to 80, the end of the block. Moving one offset means moving
// those after it and the kernel's layout.
constexpr size_t kFirstCenter = 16, kFirstSize = 24, kFirstColor = 32;
constexpr size_t kSecondCenter = 48, kSecondSize = 56, kSecondColor = 64;

} // namespace

bool VEMetalImageTransitionFilter::loadCPS()
{
    const bool ok = makeComputePipeline(QStringLiteral("MetalImageTransitionFilter"), true);
    transitionType_ = 0;
    aspect_ = 0;
    firstImageCenter_ = secondImageCenter_ = QPointF(0, 0);
    // A zero size counts as the whole frame in inputPassedOn, so a freshly loaded node can pass
    // its first picture on.
    firstImageSize_ = secondImageSize_ = QSizeF(0, 0);
    firstAlpha_ = secondAlpha_ = 1;
    firstColor_ = secondColor_ = QColor();
    return ok;
}

int64_t VEMetalImageTransitionFilter::nextAvailableTextureIndex()
{
    // Stays at 1 even after the second input is set, so further sources are directed to that slot.
    return hasSetFirstTexture() ? 1 : 0;
}

QString VEMetalImageTransitionFilter::transitionMaskPathForType(int32_t type)
{
    const char* name = nullptr;
    switch (type) {
    case 47:
        name = "Evaporate_Painted Lines_mask";
        break;
    case 48:
        name = "Evaporate_Ripple_2_mask";
        break;
    case 49:
        name = "Sift_2_mask";
        break;
    default:
        // The empty path makes setTransitionType drop the mask of the previous type.
        return {};
    }
    return foundation::Resources::pathForResource(
        QStringLiteral("VadadIRESource.bundle/%1").arg(QLatin1String(name)), QStringLiteral("png"));
}

void VEMetalImageTransitionFilter::setTransitionType(int32_t type)
{
    std::lock_guard<std::recursive_mutex> lock(nodeLock());
    if (type == transitionType_)
        return;
    transitionType_ = type;
    const QString path = transitionMaskPathForType(type);
    // The picture is read only when the type changes to one that has one.
    transitionMaskTexture_ = path.isEmpty() ? nullptr : VEImageTexture::textureWithImage(QImage(path));
}

void VEMetalImageTransitionFilter::setAspect(double aspect)
{
    setLocked(aspect_, std::clamp(aspect, 0.0, 1.0));
}

void VEMetalImageTransitionFilter::setMaskImage(const QImage& image)
{
    std::lock_guard<std::recursive_mutex> lock(nodeLock());
    // QImage compares pixel contents, so an equal picture in another object keeps the existing
    // texture and avoids an upload.
    if (image == maskImage_)
        return;
    maskImage_ = image;
    maskTexture_ = VEImageTexture::textureWithImage(image);
}

void VEMetalImageTransitionFilter::updateParams()
{
    std::lock_guard<std::recursive_mutex> lock(nodeLock());
    if (!buffer_)
        buffer_ = newBuffer(kBufferLength);
    // The type fills bytes 0 to 3 and the progress bytes 4 to 7; bytes 8 to 15 are not written
    // here.
    write(buffer_, 0, transitionType_);
    write(buffer_, 4, float(aspect_));
    auto point = [&](size_t offset, double x, double y) {
        const float v[2] = {float(x), float(y)};
        write(buffer_, offset, v);
    };
    // A side without a colour has no background: its floats are cleared, so
    // a colour of the clip shown before does not stay behind this one.
    auto colour = [&](size_t offset, const QColor& c, double alpha) {
        const QColor rgb = c.isValid() ? c.toRgb() : QColor();
        // Opacity scales the alpha alone: a colour alpha of 0.5 at opacity 0.5 is written as 0.25,
        // with red, green and blue unscaled. Validity is tested again because an invalid QColor
        // reports full alpha.
        const float v[4] = {c.isValid() ? float(rgb.redF()) : 0.0f, c.isValid() ? float(rgb.greenF()) : 0.0f,
                            c.isValid() ? float(rgb.blueF()) : 0.0f,
                            c.isValid() ? float(rgb.alphaF() * alpha) : 0.0f};
        write(buffer_, offset, v);
    };
    point(kFirstCenter, firstImageCenter_.x(), firstImageCenter_.y());
    point(kFirstSize, firstImageSize_.width(), firstImageSize_.height());
    colour(kFirstColor, firstColor_, firstAlpha_);
    point(kSecondCenter, secondImageCenter_.x(), secondImageCenter_.y());
    point(kSecondSize, secondImageSize_.width(), secondImageSize_.height());
    colour(kSecondColor, secondColor_, secondAlpha_);
}

void VEMetalImageTransitionFilter::updateTextureToRender()
{
    std::lock_guard<std::recursive_mutex> lock(nodeLock());
    VEMetalImageOutput::updateTextureToRender();
    // The encoder binds these copies, so a mask set after this point first shows in a later frame.
    pMaskTexture_ = maskTexture_;
    pTransitionMaskTexture_ = transitionMaskTexture_;
}

void VEMetalImageTransitionFilter::updateParamsForEncoder(gpu::ComputeCommandEncoder* encoder,
                                                          const gpu::TexturePtr& outputTexture)
{
    encoder->setTexture(outputTexture, 0);
    encoder->setTexture(pTexture1_, 1);
    encoder->setTexture(pTexture2_, 2);
    encoder->setTexture(pTexture3_, 3);
    encoder->setTexture(pMaskTexture_, 4);
    // Null for types without a mask picture.
    encoder->setTexture(pTransitionMaskTexture_, 5);
    encoder->setBuffer(buffer_, 0, 0);
    encoder->setSamplerState(sampler(), 0);
}

bool VEMetalImageTransitionFilter::hasUsableInputs()
{
    return vetwoinput::usableInputs(pTexture1_, pFirstFrameCheckDisabled_, pTexture2_, pSecondFrameCheckDisabled_);
}

gpu::Fences VEMetalImageTransitionFilter::renderToTextureAtTime(const foundation::MediaTime& time,
                                                                const gpu::Fences& fences, uint64_t textureIndex,
                                                                const VEMetalImageHander& hander)
{
    std::lock_guard<std::recursive_mutex> lock(nodeLock());
    // An input that comes before its partner draws nothing; its fences are kept so the pass that
    // completes the pair can wait for them.
    if (!canRenderTwoInputForTextureIndex(textureIndex)) {
        vetwoinput::addOnce(inputFences_, fences);
        return {};
    }
    gpu::Fences collected;
    // Taken out before the pass, so the next frame starts with an empty list.
    collected.swap(inputFences_);
    return renderComputePass(time, fences, hander, collected, true);
}

gpu::TexturePtr VEMetalImageTransitionFilter::inputPassedOn()
{
    // Type 0 shows the first picture unchanged when nothing would change it:
    // no second picture, no background, the whole frame.
    const bool wholeFrame = firstImageSize_.width() <= 0 || firstImageSize_.height() <= 0
        || (firstImageCenter_ == QPointF(0.5, 0.5) && firstImageSize_ == QSizeF(1, 1));
    // A null result means the pass has to be drawn. Centre (0.5, 0.5) with size (1, 1) passes the
    // placement test, while size (0.5, 1) fails it. A second picture forces a pass even for type
    // 0.
    if (transitionType_ != 0 || pTexture2_ || !pTexture1_ || !wholeFrame)
        return nullptr;
    // A background matters only if it would be visible: a colour with alpha 0, or any colour at
    // opacity 0, does not stop the picture from being passed on.
    if (firstColor_.isValid() && firstColor_.alpha() != 0 && firstAlpha_ != 0)
        return nullptr;
    return pTexture1_;
}
