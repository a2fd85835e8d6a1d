/*
 * Adds a mask texture and a mix value to the colour-matrix look. loadCPS sets the preset and tries
 * the bundled mask, which a caller's image or path can replace. updateTextureToRender copies the
 * current mask to pMaskTexture_, and that copy is what the encoder receives at index 4.
 */
#include "VEMetalImageCustomFilter06.h"

#include "VEImageTexture.h"

#include "platform/foundation/AppFolders.h"
#include "platform/gpu/Buffer.h"
#include "platform/gpu/ComputeCommandEncoder.h"

#include <QFileInfo>

bool VEMetalImageCustomFilter06::loadCPS()
{
    const bool made = makeComputePipeline(QStringLiteral("MetalImageCustomFilter06"), true);
    brightness_ = 0;
    contrast_ = 1;
    mix_ = 1;
    intensity_ = 1;
    matrix_.reset();
    brightness_ = 14.0 / 255.0;
    contrast_ = 40.0 / 255.0;
    matrix_.adjustSaturation(1.3f);
    const QString mask =
        foundation::Resources::pathForResource(QStringLiteral("VadadIRESource.bundle/shadowMask"), QStringLiteral("png"));
    if (!mask.isEmpty())
        setMaskImage(QImage(mask));
    return made;
}

std::shared_ptr<VEMetalImageCustomFilter06> VEMetalImageCustomFilter06::initWithMaskImage(const QImage& image)
{
    auto node = create<VEMetalImageCustomFilter06>();
    if (node)
        node->setMaskImage(image);
    return node;
}

std::shared_ptr<VEMetalImageCustomFilter06> VEMetalImageCustomFilter06::initWithMaskImagePath(const QString& path)
{
    auto node = create<VEMetalImageCustomFilter06>();
    if (node)
        node->setMaskImagePath(path);
    return node;
}

// A null image is stored, but the mask texture already in place stays in use.
void VEMetalImageCustomFilter06::setMaskImage(const QImage& image)
{
    std::lock_guard<std::recursive_mutex> lock(nodeLock());
    maskImage_ = image;
    if (!image.isNull())
        maskTexture_ = VEImageTexture::textureWithImage(image);
}

// The path is remembered before the file is checked, so a second call with the same path returns
// at once whatever the first one found. A path that is no file, or an image that gives no texture,
// leaves the earlier mask in place.
void VEMetalImageCustomFilter06::setMaskImagePath(const QString& path)
{
    std::lock_guard<std::recursive_mutex> lock(nodeLock());
    if (path == maskImagePath_)
        return;
    maskImagePath_ = path;
    if (!QFileInfo(path).isFile())
        return;
    if (auto texture = VEImageTexture::textureWithImage(QImage(path)))
        maskTexture_ = texture;
}

void VEMetalImageCustomFilter06::updateTextureToRender()
{
    VEMetalImageCustomFilter02::updateTextureToRender();
    pMaskTexture_ = maskTexture_;
}

void VEMetalImageCustomFilter06::updateParams()
{
    // Calls look 01's version directly, since look 02's would create an 80-byte block, too short
    // for the mix value.
    VEMetalImageCustomFilter01::updateParams();
    if (!buffer_)
        buffer_ = newBuffer(96);
    write(buffer_, 0, float(brightness_));
    write(buffer_, 4, float(contrast_));
    matrix_.writeColumns(static_cast<uint8_t*>(buffer_->contents()) + 16);
    // The matrix ends at byte 80, so the mix takes bytes 80 to 83; 96 is the next multiple of 16.
    write(buffer_, 80, float(mix_));
}

void VEMetalImageCustomFilter06::updateParamsForEncoder(gpu::ComputeCommandEncoder* encoder,
                                                        const gpu::TexturePtr& outputTexture)
{
    encoder->setTexture(outputTexture, 0);
    encoder->setTexture(pTexture1_, 1);
    encoder->setTexture(pMaskTexture_, 4);
    encoder->setBuffer(buffer_, 0, 0);
    encoder->setBuffer(intensityBuffer_, 0, 7);
    encoder->setSamplerState(sampler_, 0);
}
