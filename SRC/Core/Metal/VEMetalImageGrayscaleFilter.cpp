/*
 * Makes the grey kernel's pipeline; no parameters are added here.
 */
#include "VEMetalImageGrayscaleFilter.h"

bool VEMetalImageGrayscaleFilter::loadCPS()
{
    const bool made = makeComputePipeline(QStringLiteral("MetalImageGrayscaleFilter"), true);
    return made;
}
