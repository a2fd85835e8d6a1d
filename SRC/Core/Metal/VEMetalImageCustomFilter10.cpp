/*
 * Builds a look on the HSB node by swapping in its own kernel and adding an intensity. The base
 * load resets the matrix, so it runs before the saturation.
 */
#include "VEMetalImageCustomFilter10.h"

bool VEMetalImageCustomFilter10::loadCPS()
{
    VEMetalImageHSBFilter::loadCPS();
    const bool made = makeComputePipeline(QStringLiteral("MetalImageCustomFilter10"), true);
    intensity_ = 1;
    matrix_.adjustSaturation(1.7f);
    return made;
}

void VEMetalImageCustomFilter10::updateParams()
{
    VEMetalImageHSBFilter::updateParams();
    upload(intensityBuffer_, intensity_);
}

void VEMetalImageCustomFilter10::initialize1()
{
    warmUpKernel(QStringLiteral("MetalImageCustomFilter10"));
}
