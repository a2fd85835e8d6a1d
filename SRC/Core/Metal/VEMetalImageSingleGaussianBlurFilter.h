#pragma once
// One direction of a small Gaussian blur, stepping one pixel along x (layer
// index 0) or y (any other index).

#include "VEMetalImageOutput.h"

#include <QPointF>

class VEMetalImageSingleGaussianBlurFilter : public VEMetalImageOutput {
public:
    bool loadCPS() override;
    // The base's size handling, then the step from the size asked for.
    void updateOutputSize(const QSizeF& size) override;
    int64_t layerIndex() { return getLocked(layerIndex_); }
    void setLayerIndex(int64_t index) { setLocked(layerIndex_, index); }
    QPointF stepOffset() { return getLocked(stepOffset_); }
    void setStepOffset(const QPointF& offset) { setLocked(stepOffset_, offset); }
    gpu::BufferPtr offsetBuffer() { return getLocked(offsetBuffer_); }

    void updateParams() override;
    void updateParamsForEncoder(gpu::ComputeCommandEncoder* encoder, const gpu::TexturePtr& outputTexture) override;

private:
    int64_t layerIndex_ = 0;
    QPointF stepOffset_;
    gpu::BufferPtr offsetBuffer_;
};
