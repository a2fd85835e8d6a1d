/*
 * Makes the feather kernel's pipeline; the base does the rest.
 */
#include "VEMetalImageFeatherFilter.h"

bool VEMetalImageFeatherFilter::loadCPS()
{
    const bool made = makeComputePipeline(QStringLiteral("VEMetalImageFeatherFilter"), true);
    return made;
}
