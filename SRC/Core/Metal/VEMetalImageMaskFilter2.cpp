/*
 * Applies a mask texture with placement, strength and inversion packed into one buffer, and also
 * owns four helper nodes. init creates the helpers and linkFilters joins them with an input and a
 * blend node set from outside; the mask pass itself uses only maskTexture_ and buffer_.
 */
#include "VEMetalImageMaskFilter2.h"

#include "VEImageTexture.h"
#include "VEMetalImageFeatherFilter.h"
#include "VEMetalImageGaussianBlurFilter2.h"
#include "VEMetalImageGrayscaleFilter.h"
#include "VEMetalImageOutlineFilter.h"

#include "platform/gpu/ComputeCommandEncoder.h"

bool VEMetalImageMaskFilter2::init()
{
    if (!VEMetalImageOutput::init())
        return false;
    grayscaleFilter_ = create<VEMetalImageGrayscaleFilter>();
    outlineFilter_ = create<VEMetalImageOutlineFilter>();
    featherFilter_ = create<VEMetalImageFeatherFilter>();
    gaussianBlurFilter_ = create<VEMetalImageGaussianBlurFilter2>();
    // A helper that could not be created is left out of the array, and init still succeeds.
    for (const VEMetalImageOutputPtr& node : std::initializer_list<VEMetalImageOutputPtr>{
             grayscaleFilter_, outlineFilter_, featherFilter_, gaussianBlurFilter_})
        if (node)
            filterArray_.push_back(node);
    lastFilter_ = gaussianBlurFilter_;
    // Without an input and a blend node only grayscale to outline to feather is joined here. The
    // setters for those two nodes do not link, so linkFilters has to be called again after them.
    linkFilters();
    return true;
}

void VEMetalImageMaskFilter2::linkFilters()
{
    std::lock_guard<std::recursive_mutex> lock(nodeLock());
    auto link = [](const VEMetalImageOutputPtr& from, const VEMetalImageOutputPtr& to, int64_t location) {
        if (from && to)
            from->addTarget(to, location);
    };
    link(inputTarget_, grayscaleFilter_, 0);
    link(grayscaleFilter_, outlineFilter_, 0);
    link(outlineFilter_, featherFilter_, 0);
    link(featherFilter_, blendFilter_, 0);
    // The blend node takes the feathered result at location 0 and the untouched input at location
    // 1.
    link(inputTarget_, blendFilter_, 1);
    link(blendFilter_, gaussianBlurFilter_, 0);
}

bool VEMetalImageMaskFilter2::loadCPS()
{
    return makeComputePipeline(QStringLiteral("MetalImageMaskFilter2"));
}

void VEMetalImageMaskFilter2::setBlurStrength(float strength)
{
    std::lock_guard<std::recursive_mutex> lock(nodeLock());
    if (strength == strength_)
        return;
    strength_ = strength;
    if (gaussianBlurFilter_)
        gaussianBlurFilter_->setBlurRadius(strength);
}

QImage VEMetalImageMaskFilter2::maskImage()
{
    return getLocked(maskImage_);
}

void VEMetalImageMaskFilter2::setMaskImage(const QImage& image)
{
    std::lock_guard<std::recursive_mutex> lock(nodeLock());
    // QImage compares by content, so an equal copy does not cause a new texture.
    if (image == maskImage_)
        return;
    maskImage_ = image;
    maskTexture_ = VEImageTexture::textureWithImage(image);
}

void VEMetalImageMaskFilter2::updateParams()
{
    // Five floats fill bytes 0 to 19 and the invert flag is the single byte at 20; the last three
    // bytes are not written.
    if (!buffer_)
        buffer_ = newBuffer(24);
    const float values[5] = {float(center_.x()), float(center_.y()), float(scale_.x()), float(scale_.y()), strength_};
    write(buffer_, 0, values);
    write(buffer_, 20, uint8_t(invert_ ? 1 : 0));
}

void VEMetalImageMaskFilter2::updateParamsForEncoder(gpu::ComputeCommandEncoder* encoder,
                                                     const gpu::TexturePtr& outputTexture)
{
    VEMetalImageOutput::updateParamsForEncoder(encoder, outputTexture);
    encoder->setTexture(maskTexture_, 4);
    encoder->setBuffer(buffer_, 0, 0);
}
