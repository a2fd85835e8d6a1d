#pragma once
// One direction of an edge-preserving smoothing; used in pairs, horizontal
// (layer index 0) then vertical (any other index).

#include "VEMetalImageOutput.h"

#include <QPointF>

class VEMetalImageBilateralFilter : public VEMetalImageOutput {
public:
    bool loadCPS() override;
    // The base's size handling, then the step: 4 pixels along the layer's axis.
    void updateOutputSize(const QSizeF& size) override;
    int64_t layerIndex() { return getLocked(layerIndex_); }
    void setLayerIndex(int64_t index) { setLocked(layerIndex_, index); }
    QPointF stepOffset() { return getLocked(stepOffset_); }
    void setStepOffset(const QPointF& offset) { setLocked(stepOffset_, offset); }
    float distanceFactor() { return getLocked(distanceFactor_); }
    void setDistanceFactor(float factor) { setLocked(distanceFactor_, factor); }
    gpu::BufferPtr offsetBuffer() { return getLocked(offsetBuffer_); }
    gpu::BufferPtr distanceBuffer() { return getLocked(distanceBuffer_); }

    void updateParams() override;
    void updateParamsForEncoder(gpu::ComputeCommandEncoder* encoder, const gpu::TexturePtr& outputTexture) override;

private:
    int64_t layerIndex_ = 0;
    QPointF stepOffset_;
    float distanceFactor_ = 2.0f;
    gpu::BufferPtr offsetBuffer_;
    gpu::BufferPtr distanceBuffer_;
};
