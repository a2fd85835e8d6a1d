#pragma once
// A one-pass two-dimensional Gaussian blur with a crop rectangle and mirror
// flags. Its main use is a clip's blurred background: the clip's picture,
// cropped to the canvas's aspect ratio, mirrored like the clip and blurred,
// at 300 × 300 whatever the render size. At most 10000 taps: the half-width
// 5 × blurRadius is capped at 49.5 pixels.

#include "VEMetalImageOutput.h"

#include <vector>

class VEMetalImageGaussianBlurFilter2 : public VEMetalImageOutput {
public:
    bool loadCPS() override;
    bool needMipmapped() override { return false; }

    bool isHorizontalMirror() { return getLocked(isHorizontalMirror_); }
    void setIsHorizontalMirror(bool mirror);
    bool isVerticalMirror() { return getLocked(isVerticalMirror_); }
    void setIsVerticalMirror(bool mirror);
    bool isFirstTexture() { return getLocked(isFirstTexture_); }
    void setIsFirstTexture(bool first) { setLocked(isFirstTexture_, first); }
    bool isBlurBackground() { return getLocked(isBlurBackground_); }
    void setIsBlurBackground(bool background) { setLocked(isBlurBackground_, background); }
    float blurRadius() { return getLocked(blurRadius_); }
    // Nothing for the current value; otherwise stores it and builds the taps at once.
    void setBlurRadius(float radius);
    int32_t lastNum() { return getLocked(lastNum_); }
    void setLastNum(int32_t count) { setLocked(lastNum_, count); }
    gpu::TexturePtr inputTexture() { return getLocked(inputTexture_); }
    void setInputTexture1(const gpu::TexturePtr& texture);
    QSizeF containerSize() { return getLocked(containerSize_); }
    void setContainerSize(const QSizeF& size) { setLocked(containerSize_, size); }
    QRectF clipRect() { return getLocked(clipRect_); }
    void setClipRect(const QRectF& rect);
    gpu::BufferPtr buffer2() { return getLocked(buffer2_); }
    gpu::BufferPtr buffer3() { return getLocked(buffer3_); }
    gpu::BufferPtr buffer4() { return getLocked(buffer4_); }
    gpu::BufferPtr buffer5() { return getLocked(buffer5_); }
    gpu::BufferPtr clipRectBufer() { return getLocked(clipRectBufer_); }
    // A copy of the texture through main memory (BGRA8, managed, usage 7).
    gpu::TexturePtr copyTexture(const gpu::TexturePtr& texture);

    // A new first input goes through setInputTexture1 (the aspect-fill crop).
    void setInputTexture(const gpu::TexturePtr& texture, uint64_t index,
                         VEMetalImageOutputProtocal* previousTarget) override;
    void updateParams() override;
    void updateParamsForEncoder(gpu::ComputeCommandEncoder* encoder, const gpu::TexturePtr& outputTexture) override;

    struct Tap {
        float u, v, weight;
    };
    static std::vector<Tap> buildKernel(float blurRadius);

protected:
    int64_t adjustedLocationForTarget(const VEMetalImageOutputPtr& target, int64_t location) override;

private:
    void writeTaps(const std::vector<Tap>& taps, gpu::BufferPtr& tapBuffer, gpu::BufferPtr& countBuffer);

    bool isHorizontalMirror_ = false;
    bool isVerticalMirror_ = false;
    bool isFirstTexture_ = true;
    bool isBlurBackground_ = false;
    float blurRadius_ = 0;
    int32_t lastNum_ = 0;
    gpu::TexturePtr inputTexture_;
    gpu::BufferPtr buffer2_;
    gpu::BufferPtr buffer3_;
    gpu::BufferPtr buffer4_;
    gpu::BufferPtr buffer5_;
    gpu::BufferPtr clipRectBufer_;
    QSizeF containerSize_ = QSizeF(0, 0);
    QRectF clipRect_ = QRectF(0, 0, 1, 1);
};
