/*
 * Begins with look 02's brightness of 20/255 and contrast of 40/255 but carries no colour matrix;
 * updateParams fills the base's buffers, then packs both values as floats into eight bytes.
 */
#include "VEMetalImageCustomFilter03.h"

bool VEMetalImageCustomFilter03::loadCPS()
{
    const bool made = makeComputePipeline(QStringLiteral("MetalImageCustomFilter03"), true);
    brightness_ = 0;
    contrast_ = 1;
    intensity_ = 1;
    brightness_ = 20.0 / 255.0;
    contrast_ = 40.0 / 255.0;
    return made;
}

void VEMetalImageCustomFilter03::updateParams()
{
    VEMetalImageCustomFilter01::updateParams();
    const float values[2] = {float(brightness_), float(contrast_)};
    if (!buffer_)
        buffer_ = newBuffer(8);
    write(buffer_, 0, values);
}
