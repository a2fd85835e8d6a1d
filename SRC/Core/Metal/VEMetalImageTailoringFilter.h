#pragma once
// The first node of every clip's chain: crops the decoded picture to the
// clip's crop rectangle and turns it upright by the decoded frame's
// orientation, with an optional mask, in one pass of "MetalTailoringFilter".

#include "VEMetalImageOutput.h"

#include <QImage>

class VEMetalImageTailoringFilter : public VEMetalImageOutput {
public:
    bool loadCPS() override;
    // The output always follows the size its feeder pushes down.
    bool autoSize() override { return true; }

    QRectF cropRect();
    void setCropRect(const QRectF& rect);
    bool isAutoFit();
    void setIsAutoFit(bool fit);
    // 1 none, 2 half turn, 3 quarter turn, 4 quarter turn the other way, 0 any other angle.
    int32_t orientation();
    void setOrientation(int32_t orientation);
    QImage maskImage();
    void setMaskImage(const QImage& image);
    gpu::TexturePtr maskTexture() { return getLocked(maskTexture_); }
    void setMaskTexture(const gpu::TexturePtr& texture) { setLocked(maskTexture_, texture); }
    gpu::TexturePtr pMaskTexture() { return getLocked(pMaskTexture_); }
    gpu::BufferPtr cropRectBuffer() { return getLocked(cropRectBuffer_); }
    gpu::BufferPtr isFullBuffer() { return getLocked(isFullBuffer_); }
    gpu::BufferPtr orientationBuffer() { return getLocked(orientationBuffer_); }

    void updateTextureToRender() override;
    void updateParams() override;
    void updateParamsForEncoder(gpu::ComputeCommandEncoder* encoder, const gpu::TexturePtr& outputTexture) override;

protected:
    QSizeF renderOutputSize() override;
    // The whole picture, upright and without a mask, goes on as it is.
    gpu::TexturePtr inputPassedOn() override;

private:
    bool isAutoFit_ = false;
    int32_t orientation_ = 1;
    QImage maskImage_;
    gpu::BufferPtr cropRectBuffer_;
    gpu::BufferPtr isFullBuffer_;
    gpu::TexturePtr maskTexture_;
    gpu::BufferPtr orientationBuffer_;
    gpu::TexturePtr pMaskTexture_;
    QRectF cropRect_ = QRectF(0, 0, 1, 1);
};
