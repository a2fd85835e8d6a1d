/*
 * Uploads eight parameters into a buffer each and binds them at indices 0 to 7 for the mosaic
 * kernel.
 */
#include "VEMetalImageMosaicFilter.h"

#include "platform/gpu/ComputeCommandEncoder.h"

#include <cmath>

bool VEMetalImageMosaicFilter::loadCPS()
{
    const bool made = makeComputePipeline(QStringLiteral("MetalImageMosaicFilter"));
    strength_ = 18;
    alpha_ = 100;
    // Rotation and style are not reset here and keep the values they had.
    startX_ = startY_ = width_ = height_ = 0.1f;
    autoSize_ = true;
    return made;
}

std::vector<gpu::BufferPtr> VEMetalImageMosaicFilter::buffers()
{
    std::lock_guard<std::recursive_mutex> lock(nodeLock());
    return {strengthBuffer_, alphaBuffer_, startXBuffer_, startYBuffer_, widthBuffer_, heightBuffer_, radianBuffer_,
            buffer_};
}

void VEMetalImageMosaicFilter::updateParams()
{
    upload(strengthBuffer_, strength_);
    upload(alphaBuffer_, alpha_);
    upload(startXBuffer_, startX_);
    upload(startYBuffer_, startY_);
    upload(widthBuffer_, width_);
    upload(heightBuffer_, height_);
    // The field is in degrees and the kernel gets radians: 90 becomes about 1.5708.
    upload(radianBuffer_, float(double(rotation_) / 180.0 * M_PI));
    upload(buffer_, mosaicType_);
}

void VEMetalImageMosaicFilter::updateParamsForEncoder(gpu::ComputeCommandEncoder* encoder,
                                                      const gpu::TexturePtr& outputTexture)
{
    VEMetalImageOutput::updateParamsForEncoder(encoder, outputTexture);
    // The position in this array is the binding index, so its order must match both the kernel and
    // buffers().
    const gpu::BufferPtr all[8] = {strengthBuffer_, alphaBuffer_, startXBuffer_, startYBuffer_,
                                   widthBuffer_,    heightBuffer_, radianBuffer_, buffer_};
    for (uint32_t i = 0; i < 8; ++i)
        encoder->setBuffer(all[i], 0, i);
}
