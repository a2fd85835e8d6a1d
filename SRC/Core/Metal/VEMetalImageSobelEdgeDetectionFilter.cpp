/*
 * Makes the edge detection compute pipeline and turns autoSize_ on, even if making it failed.
 */
#include "VEMetalImageSobelEdgeDetectionFilter.h"

bool VEMetalImageSobelEdgeDetectionFilter::loadCPS()
{
    const bool made = makeComputePipeline(QStringLiteral("kDirectionalSobelEdgeDetection"), false);
    autoSize_ = true;
    return made;
}
