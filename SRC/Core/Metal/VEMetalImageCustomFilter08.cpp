/*
 * Loads the look's kernel with an 80-byte block and sets its values, even when the kernel fails.
 */
#include "VEMetalImageCustomFilter08.h"

bool VEMetalImageCustomFilter08::loadCPS()
{
    buffer_ = newBuffer(80);
    const bool made = loadLook(QStringLiteral("MetalImageCustomFilter08"));
    brightness_ = 10.0 / 255.0;
    contrast_ = 15.0 / 255.0;
    matrix_.rotateHue(-20);
    matrix_.adjustSaturation(1.2f);
    matrix_.adjustBrightness(0.95f);
    return made;
}
