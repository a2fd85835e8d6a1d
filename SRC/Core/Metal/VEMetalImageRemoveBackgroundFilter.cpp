/*
 * Runs the compute kernel that removes a key colour: the colour is turned into four floats,
 * uploaded by updateParams and bound for the kernel at encoding.
 */
#include "VEMetalImageRemoveBackgroundFilter.h"

#include "platform/gpu/ComputeCommandEncoder.h"

bool VEMetalImageRemoveBackgroundFilter::loadCPS()
{
    const bool made = makeComputePipeline(QStringLiteral("MetalImageRemoveBackgroundColor"));
    // Set whether or not the pipeline was made, so a key colour chosen before loading is lost.
    color_ = QColor(0, 0, 0, 0);
    return made;
}

std::array<float, 4> VEMetalImageRemoveBackgroundFilter::keyComponents(const QColor& color)
{
    // An invalid colour gives the same four zeros as the default key. Opaque red gives {1, 0, 0,
    // 1}.
    if (!color.isValid())
        return {0, 0, 0, 0};
    // Every colour Qt holds reads as red, green, blue and alpha.
    const QColor rgb = color.toRgb();
    return {float(rgb.redF()), float(rgb.greenF()), float(rgb.blueF()), float(rgb.alphaF())};
}

void VEMetalImageRemoveBackgroundFilter::updateParams()
{
    upload(colorBuffer_, keyComponents(color_));
}

void VEMetalImageRemoveBackgroundFilter::updateParamsForEncoder(gpu::ComputeCommandEncoder* encoder,
                                                                const gpu::TexturePtr& outputTexture)
{
    VEMetalImageOutput::updateParamsForEncoder(encoder, outputTexture);
    encoder->setBuffer(colorBuffer_, 0, 0);
}
