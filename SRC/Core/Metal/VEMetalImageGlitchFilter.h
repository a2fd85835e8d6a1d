#pragma once
// The glitch effect: the picture shifted and split into colour channels; the
// render index picks one of nine glitch steps.

#include "VEMetalImageOutput.h"

#include <QPointF>

class VEMetalImageGlitchFilter : public VEMetalImageOutput {
public:
    bool loadCPS() override;
    // The base's setter, then the step's offsets.
    void setRenderIndex(int64_t index) override;
    QPointF pointOffset() { return getLocked(pointOffset_); }
    void setPointOffset(const QPointF& offset) { setLocked(pointOffset_, offset); }
    float colorOffset() { return getLocked(colorOffset_); }
    void setColorOffset(float offset) { setLocked(colorOffset_, offset); }
    gpu::BufferPtr offsetBuffer() { return getLocked(offsetBuffer_); }
    gpu::BufferPtr colorOffsetBuffer() { return getLocked(colorOffsetBuffer_); }

    void updateParams() override;
    void updateParamsForEncoder(gpu::ComputeCommandEncoder* encoder, const gpu::TexturePtr& outputTexture) override;

private:
    QPointF pointOffset_;
    float colorOffset_ = 0;
    gpu::BufferPtr offsetBuffer_;
    gpu::BufferPtr colorOffsetBuffer_;
};
