#pragma once
// Applies a mask image to the picture: the mask placed by a centre and a
// scale (fractions of the picture), softened by a strength, optionally
// inverted. Owns a small sub-chain (grayscale, outline, feather, blur) for
// preparing a mask; its input and blend nodes are supplied by whoever drives
// that chain.

#include "VEMetalImageOutput.h"

#include <QImage>
#include <QPointF>

class VEMetalImageFeatherFilter;
class VEMetalImageGaussianBlurFilter2;
class VEMetalImageGrayscaleFilter;
class VEMetalImageOutlineFilter;

class VEMetalImageMaskFilter2 : public VEMetalImageOutput {
public:
    bool init() override;
    bool loadCPS() override;

    bool isInvert() { return getLocked(invert_); }
    void setInvert(bool invert) { setLocked(invert_, invert); }
    float strength() { return getLocked(strength_); }
    void setStrength(float strength) { setLocked(strength_, strength); }
    // When the value differs from the strength: stores it and gives it to the blur node as its radius.
    void setBlurStrength(float strength);
    QImage maskImage();
    // Under the node's lock, when the image differs: holds it and makes the mask texture.
    void setMaskImage(const QImage& image);
    gpu::TexturePtr maskTexture() { return getLocked(maskTexture_); }
    QPointF center() { return getLocked(center_); }
    void setCenter(const QPointF& center) { setLocked(center_, center); }
    QPointF scale() { return getLocked(scale_); }
    void setScale(const QPointF& scale) { setLocked(scale_, scale); }
    gpu::BufferPtr buffer() { return getLocked(buffer_); }

    std::shared_ptr<VEMetalImageGrayscaleFilter> grayscaleFilter() { return grayscaleFilter_; }
    std::shared_ptr<VEMetalImageOutlineFilter> outlineFilter() { return outlineFilter_; }
    std::shared_ptr<VEMetalImageFeatherFilter> featherFilter() { return featherFilter_; }
    std::shared_ptr<VEMetalImageGaussianBlurFilter2> gaussianBlurFilter() { return gaussianBlurFilter_; }
    VEMetalImageOutputPtr blendFilter() { return getLocked(blendFilter_); }
    void setBlendFilter(const VEMetalImageOutputPtr& node) { setLocked(blendFilter_, node); }
    VEMetalImageOutputPtr inputTarget() { return getLocked(inputTarget_); }
    void setInputTarget(const VEMetalImageOutputPtr& node) { setLocked(inputTarget_, node); }
    VEMetalImageOutputPtr lastFilter() { return getLocked(lastFilter_); }
    std::vector<VEMetalImageOutputPtr> filterArray() { return getLocked(filterArray_); }
    // Makes the requested links of the sub-chain whose two nodes both exist.
    void linkFilters();

    void updateParams() override;
    void updateParamsForEncoder(gpu::ComputeCommandEncoder* encoder, const gpu::TexturePtr& outputTexture) override;

private:
    bool invert_ = false;
    float strength_ = 0;
    QImage maskImage_;
    gpu::TexturePtr maskTexture_;
    QPointF center_;
    QPointF scale_;
    gpu::BufferPtr buffer_;
    std::shared_ptr<VEMetalImageGrayscaleFilter> grayscaleFilter_;
    std::shared_ptr<VEMetalImageOutlineFilter> outlineFilter_;
    std::shared_ptr<VEMetalImageFeatherFilter> featherFilter_;
    std::shared_ptr<VEMetalImageGaussianBlurFilter2> gaussianBlurFilter_;
    VEMetalImageOutputPtr blendFilter_;
    VEMetalImageOutputPtr inputTarget_;
    VEMetalImageOutputPtr lastFilter_;
    std::vector<VEMetalImageOutputPtr> filterArray_;
};
