/*
 * Holds the blur's centre, width, angle and strength as plain values, read and changed through
 * getLocked and setLocked. A new value reaches the kernel only after updateParams has copied it
 * into its buffer and updateParamsForEncoder has bound that buffer.
 */
#pragma once
// A directional blur along an angle in degrees.

#include "VEMetalImageOutput.h"

#include <QPointF>

class VEMetalImageLinearBlurFilter : public VEMetalImageOutput {
public:
    bool loadCPS() override;
    QPointF center() { return getLocked(center_); }
    void setCenter(const QPointF& center) { setLocked(center_, center); }
    float width() { return getLocked(width_); }
    void setWidth(float width) { setLocked(width_, width); }
    float angle() { return getLocked(angle_); }
    void setAngle(float angle) { setLocked(angle_, angle); }
    int32_t strength() { return getLocked(strength_); }
    void setStrength(int32_t strength) { setLocked(strength_, strength); }
    gpu::BufferPtr centerBuffer() { return getLocked(centerBuffer_); }
    gpu::BufferPtr angleBuffer() { return getLocked(angleBuffer_); }
    gpu::BufferPtr widthBuffer() { return getLocked(widthBuffer_); }
    gpu::BufferPtr strengthBuffer() { return getLocked(strengthBuffer_); }

    void updateParams() override;
    void updateParamsForEncoder(gpu::ComputeCommandEncoder* encoder, const gpu::TexturePtr& outputTexture) override;

private:
    // These starting values repeat the ones loadCPS assigns, so a change of default belongs in
    // both places.
    QPointF center_ = QPointF(0.5, 0.5);
    float width_ = 0;
    float angle_ = 0;
    int32_t strength_ = 60;
    // Null until updateParams first runs, then kept for later passes.
    gpu::BufferPtr centerBuffer_;
    gpu::BufferPtr angleBuffer_;
    gpu::BufferPtr widthBuffer_;
    gpu::BufferPtr strengthBuffer_;
};
