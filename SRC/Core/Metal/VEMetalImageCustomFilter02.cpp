/*
 * Packs brightness, contrast and a colour matrix into one block for the kernel. loadLook sets the
 * neutral values, loadPreset and loadCPS lay a preset over them, and the locked adjusters change
 * the matrix further. The block takes up such changes when updateParams next runs.
 */
#include "VEMetalImageCustomFilter02.h"

#include "platform/gpu/Buffer.h"

bool VEMetalImageCustomFilter02::loadLook(const QString& kernelName)
{
    const bool made = makeComputePipeline(kernelName, true);
    brightness_ = 0;
    contrast_ = 1;
    intensity_ = 1;
    matrix_.reset();
    return made;
}

// The preset goes in after loadLook, which would otherwise wipe it. Saturation starts from the
// identity matrix, so loading again does not compound it.
bool VEMetalImageCustomFilter02::loadPreset(const QString& kernelName, double brightness, double contrast,
                                            float saturation)
{
    const bool made = loadLook(kernelName);
    if (!buffer_)
        buffer_ = newBuffer(80);
    brightness_ = brightness;
    contrast_ = contrast;
    matrix_.adjustSaturation(saturation);
    return made;
}

bool VEMetalImageCustomFilter02::loadCPS()
{
    const bool made = loadLook(QStringLiteral("MetalImageCustomFilter02"));
    brightness_ = 20.0 / 255.0;
    contrast_ = 40.0 / 255.0;
    matrix_.adjustSaturation(1.15f);
    matrix_.adjustBrightness(1.15f);
    return made;
}

void VEMetalImageCustomFilter02::reset()
{
    std::lock_guard<std::recursive_mutex> lock(nodeLock());
    matrix_.reset();
}

// Works on the matrix as it stands, preset included; call reset first to start from the identity.
void VEMetalImageCustomFilter02::rotateHue(float degrees)
{
    std::lock_guard<std::recursive_mutex> lock(nodeLock());
    matrix_.rotateHue(degrees);
}

void VEMetalImageCustomFilter02::adjustSaturation(float factor)
{
    std::lock_guard<std::recursive_mutex> lock(nodeLock());
    matrix_.adjustSaturation(factor);
}

void VEMetalImageCustomFilter02::adjustBrightness(float factor)
{
    std::lock_guard<std::recursive_mutex> lock(nodeLock());
    matrix_.adjustBrightness(factor);
}

void VEMetalImageCustomFilter02::updateParams()
{
    VEMetalImageCustomFilter01::updateParams();
    if (!buffer_)
        buffer_ = newBuffer(80);
    write(buffer_, 0, float(brightness_));
    write(buffer_, 4, float(contrast_));
    // Starting at byte 16 keeps the matrix on the 16-byte alignment Metal gives a float4x4; its 64
    // bytes end at 80.
    matrix_.writeColumns(static_cast<uint8_t*>(buffer_->contents()) + 16);
}
