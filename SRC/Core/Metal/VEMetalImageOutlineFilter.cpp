#include "VEMetalImageOutlineFilter.h"

bool VEMetalImageOutlineFilter::loadCPS()
{
    const bool made = makeComputePipeline(QStringLiteral("MetalImageOutlineFilter"), true);
    return made;
}
