/*
 * Maps the render index to a vertical offset and a colour offset, which updateParams copies to the
 * kernel's two buffers. Loading sets both to 0; step 0 gives a vertical offset of 1 instead.
 */
#include "VEMetalImageGlitchFilter.h"

#include "platform/gpu/ComputeCommandEncoder.h"

bool VEMetalImageGlitchFilter::loadCPS()
{
    const bool made = makeComputePipeline(QStringLiteral("MetalImageGlitchFilter"));
    pointOffset_ = QPointF(0, 0);
    colorOffset_ = 0;
    return made;
}

void VEMetalImageGlitchFilter::setRenderIndex(int64_t index)
{
    // The two tables are read with the same step, so their entries must stay paired.
    static const float kY[9] = {1.0f, 0.965f, 0.9f, 0.9f, 0.9f, 0.6f, 0.8f, 0.5f, 0.5f};
    static const float kC[9] = {0.0f, 0.03f, 0.01f, 0.02f, 0.05f, 0.055f, 0.03f, 0.02f, 0.025f};
    std::lock_guard<std::recursive_mutex> lock(nodeLock());
    VEMetalImageOutput::setRenderIndex(index);
    // A negative index counts back from the end of the steps.
    const int step = int(((index % 9) + 9) % 9);
    // Index 10 is step 1 (0.965 and 0.03), index -1 is step 8 (0.5 and 0.025). Offsets set by hand
    // are overwritten here.
    pointOffset_ = QPointF(0, double(kY[step]));
    colorOffset_ = kC[step];
}

void VEMetalImageGlitchFilter::updateParams()
{
    const float offset[2] = {float(pointOffset_.x()), float(pointOffset_.y())};
    if (!offsetBuffer_)
        offsetBuffer_ = newBuffer(8);
    write(offsetBuffer_, 0, offset);
    upload(colorOffsetBuffer_, colorOffset_);
}

void VEMetalImageGlitchFilter::updateParamsForEncoder(gpu::ComputeCommandEncoder* encoder,
                                                      const gpu::TexturePtr& outputTexture)
{
    VEMetalImageOutput::updateParamsForEncoder(encoder, outputTexture);
    encoder->setBuffer(offsetBuffer_, 0, 0);
    encoder->setBuffer(colorOffsetBuffer_, 0, 1);
}
