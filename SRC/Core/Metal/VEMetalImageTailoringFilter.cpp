/*
 * Crops and turns a clip's picture, with an optional mask, in one compute pass. For a frame the
 * mask is first latched, then the crop, fit flag and orientation are uploaded and bound.
 * Orientation also decides the output's shape, and a picture needing no change can skip the pass.
 */
#include "VEMetalImageTailoringFilter.h"

#include "VEImageTexture.h"

#include "platform/gpu/ComputeCommandEncoder.h"

bool VEMetalImageTailoringFilter::loadCPS()
{
    // The values below go back to their defaults even if the pipeline fails, so settings made
    // before loading are lost.
    const bool made = makeComputePipeline(QStringLiteral("MetalTailoringFilter"));
    isAutoFit_ = false;
    cropRect_ = QRectF(0, 0, 1, 1);
    orientation_ = 1;
    return made;
}

QRectF VEMetalImageTailoringFilter::cropRect() { return getLocked(cropRect_); }
void VEMetalImageTailoringFilter::setCropRect(const QRectF& rect) { setLocked(cropRect_, rect); }
bool VEMetalImageTailoringFilter::isAutoFit() { return getLocked(isAutoFit_); }
void VEMetalImageTailoringFilter::setIsAutoFit(bool fit) { setLocked(isAutoFit_, fit); }
int32_t VEMetalImageTailoringFilter::orientation() { return getLocked(orientation_); }
void VEMetalImageTailoringFilter::setOrientation(int32_t orientation) { setLocked(orientation_, orientation); }
QImage VEMetalImageTailoringFilter::maskImage() { return getLocked(maskImage_); }

void VEMetalImageTailoringFilter::setMaskImage(const QImage& image)
{
    // Held across both assignments, so no reader under the lock sees the new image with the old
    // texture.
    std::lock_guard<std::recursive_mutex> lock(nodeLock());
    maskImage_ = image;
    if (!image.isNull())
        maskTexture_ = VEImageTexture::textureWithImage(image);
}

void VEMetalImageTailoringFilter::updateTextureToRender()
{
    VEMetalImageOutput::updateTextureToRender();
    // The encoder and inputPassedOn read this latched texture, so a mask set later takes effect
    // from the next latch.
    pMaskTexture_ = maskTexture_;
}

void VEMetalImageTailoringFilter::updateParams()
{
    // The kernel's vertical axis runs the other way.
    const float crop[4] = {float(cropRect_.x()), float(1 - (cropRect_.y() + cropRect_.height())),
                           float(cropRect_.width()), float(cropRect_.height())};
    // Four floats of 4 bytes fill the 16 bytes. A crop with y 0.1 and height 0.5 is written with y
    // 1 - 0.6 = 0.4.
    if (!cropRectBuffer_)
        cropRectBuffer_ = newBuffer(16);
    write(cropRectBuffer_, 0, crop);
    upload(isFullBuffer_, uint8_t(isAutoFit_ ? 1 : 0));
    upload(orientationBuffer_, orientation_);
}

void VEMetalImageTailoringFilter::updateParamsForEncoder(gpu::ComputeCommandEncoder* encoder,
                                                         const gpu::TexturePtr& outputTexture)
{
    VEMetalImageOutput::updateParamsForEncoder(encoder, outputTexture);
    if (pMaskTexture_)
        encoder->setTexture(pMaskTexture_, 4);
    encoder->setBuffer(cropRectBuffer_, 0, 0);
    encoder->setBuffer(isFullBuffer_, 0, 1);
    encoder->setBuffer(orientationBuffer_, 0, 2);
}

QSizeF VEMetalImageTailoringFilter::renderOutputSize()
{
    // A quarter turn swaps the sides: 1920 × 1080 comes out as 1080 × 1920.
    if (orientation_ == 3 || orientation_ == 4)
        return QSizeF(outputSize_.height(), outputSize_.width());
    return outputSize_;
}

gpu::TexturePtr VEMetalImageTailoringFilter::inputPassedOn()
{
    // A mask, a turn or a partial crop each needs the kernel, and null says there is no input to
    // pass on.
    if (pMaskTexture_ || orientation_ != 1 || cropRect_ != QRectF(0, 0, 1, 1))
        return nullptr;
    return pTexture1_;
}
