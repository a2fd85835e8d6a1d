#pragma once
// Cuts the picture with a shape. The mask image is turned, once per change,
// into a look-up texture by a small chain of nodes (grey, outline, the mask
// laid over its outline, a Gaussian blur of sigma blurStrength); every frame
// the kernel "MetalImageMaskFilter" places that texture by x, y, ScaleX and
// ScaleY over the picture and keeps the picture where it is bright (or,
// inverted, where it is dark).
//
// One chain run at a time: a run waits for the previous one, which releases
// it when its last node completes, and also when the run ends early because
// a node of the chain could not render, so a waiting caller is never held
// by a run that will not complete.

#include "Core/Metal/VEMetalImageOutput.h"

#include "platform/foundation/DispatchSemaphore.h"

#include <QImage>
#include <QStringList>

#include <atomic>

class VEGaussianMPSFilter;
class VEMetalImageFeatherFilter;
class VEMetalImageGrayscaleFilter;
class VEMetalImageOutlineFilter;
class VEMetalImageTwoMergeFilter;

class VEMetalImageMaskFilter : public VEMetalImageOutput {
public:
    ~VEMetalImageMaskFilter() override;
    bool init() override;
    bool loadCPS() override;

    QImage maskImage() { return getLocked(maskImage_); }
    // Under the node's lock: nothing for the image already held; otherwise
    // holds it, makes its texture (or drops both textures for no image) and
    // runs the chain.
    void setMaskImage(const QImage& image);
    gpu::TexturePtr maskTexture() { return getLocked(maskTexture_); }
    gpu::TexturePtr lookUpTexture();
    // Holds the texture locked in the pool, giving back the one it replaces.
    void setLookUpTexture(const gpu::TexturePtr& texture);
    gpu::TexturePtr blurWeightTexture() { return getLocked(blurWeightTexture_); }
    float x() { return getLocked(x_); }
    void setX(float x) { setLocked(x_, x); }
    float y() { return getLocked(y_); }
    void setY(float y) { setLocked(y_, y); }
    float ScaleX() { return getLocked(scaleX_); }
    void setScaleX(float scale) { setLocked(scaleX_, scale); }
    float ScaleY() { return getLocked(scaleY_); }
    void setScaleY(float scale) { setLocked(scaleY_, scale); }
    float blurStrength() { return getLocked(blurStrength_); }
    // A change of more than 0.001 is stored and runs the chain.
    void setBlurStrength(float strength);
    bool invertMask() { return getLocked(invertMask_); }
    void setInvertMask(bool invert) { setLocked(invertMask_, invert); }
    QStringList lookUpArray() { return getLocked(lookUpArray_); }
    int64_t lookUpIndex() { return getLocked(lookUpIndex_); }
    // Stores the index modulo the list's length and loads the bundle's
    // "Masks/08.png" as the look-up texture (whatever the index).
    void setLookUpIndex(int64_t index);
    // Chain runs started so far.
    int chainRuns() { return getLocked(chainRuns_); }

    std::shared_ptr<VEMetalImageGrayscaleFilter> grascaleFilter1() { return grascaleFilter1_; }
    std::shared_ptr<VEMetalImageOutlineFilter> outlineFilter() { return outlineFilter_; }
    std::shared_ptr<VEMetalImageTwoMergeFilter> blendFilter() { return blendFilter_; }
    std::shared_ptr<VEGaussianMPSFilter> mpsFilter() { return mpsFilter_; }
    std::shared_ptr<VEMetalImageFeatherFilter> featherFilter() { return featherFilter_; }
    gpu::BufferPtr invertTaskBuffer() { return getLocked(invertTaskBuffer_); }
    gpu::BufferPtr xBuffer() { return getLocked(xBuffer_); }
    gpu::BufferPtr yBuffer() { return getLocked(yBuffer_); }
    gpu::BufferPtr scaleXBuffer() { return getLocked(scaleXBuffer_); }
    gpu::BufferPtr scaleYBuffer() { return getLocked(scaleYBuffer_); }

    void updateTextureToRender() override;
    void updateParams() override;
    void updateParamsForEncoder(gpu::ComputeCommandEncoder* encoder, const gpu::TexturePtr& outputTexture) override;

private:
    void generateFilter();

    QImage maskImage_;
    gpu::TexturePtr maskTexture_;
    std::mutex lookUpMutex_;  // the completion of a chain run sets the texture without the node's lock
    gpu::TexturePtr lookUpTexture_;
    gpu::TexturePtr pLookUpTexture_;
    gpu::TexturePtr blurWeightTexture_;
    float x_ = 0;
    float y_ = 0;
    float scaleX_ = 1;
    float scaleY_ = 1;
    float blurStrength_ = 0;
    bool invertMask_ = false;
    int chainRuns_ = 0;
    std::shared_ptr<VEMetalImageGrayscaleFilter> grascaleFilter1_;
    std::shared_ptr<VEMetalImageOutlineFilter> outlineFilter_;
    std::shared_ptr<VEMetalImageTwoMergeFilter> blendFilter_;
    std::shared_ptr<VEGaussianMPSFilter> mpsFilter_;
    std::shared_ptr<VEMetalImageFeatherFilter> featherFilter_;
    std::shared_ptr<foundation::DispatchSemaphore> semaphore_;
    QStringList lookUpArray_;
    int64_t lookUpIndex_ = 0;
    gpu::BufferPtr invertTaskBuffer_;
    gpu::BufferPtr xBuffer_;
    gpu::BufferPtr yBuffer_;
    gpu::BufferPtr scaleXBuffer_;
    gpu::BufferPtr scaleYBuffer_;
};
