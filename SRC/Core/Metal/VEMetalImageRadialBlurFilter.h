/*
 * Keeps the centre, radius and strength of a zoom blur, each with a getter and setter that go
 * through the node's lock helpers. Each value has a GPU buffer beside it, and the two overrides
 * take part in the node's parameter and encoding steps.
 */
#pragma once
// A radial (zoom) blur around a centre given as fractions of the picture.

#include "VEMetalImageOutput.h"

#include <QPointF>

class VEMetalImageRadialBlurFilter : public VEMetalImageOutput {
public:
    bool loadCPS() override;
    QPointF center() { return getLocked(center_); }
    void setCenter(const QPointF& center) { setLocked(center_, center); }
    float radius() { return getLocked(radius_); }
    void setRadius(float radius) { setLocked(radius_, radius); }
    int32_t strength() { return getLocked(strength_); }
    void setStrength(int32_t strength) { setLocked(strength_, strength); }
    gpu::BufferPtr centerBuffer() { return getLocked(centerBuffer_); }
    gpu::BufferPtr radiusBuffer() { return getLocked(radiusBuffer_); }
    gpu::BufferPtr strengthBuffer() { return getLocked(strengthBuffer_); }

    void updateParams() override;
    void updateParamsForEncoder(gpu::ComputeCommandEncoder* encoder, const gpu::TexturePtr& outputTexture) override;

private:
    // The middle of the picture: at 1920 × 1080, (0.5, 0.5) is the point (960, 540).
    QPointF center_ = QPointF(0.5, 0.5);
    float radius_ = 0;
    int32_t strength_ = 50;
    gpu::BufferPtr centerBuffer_;
    gpu::BufferPtr radiusBuffer_;
    gpu::BufferPtr strengthBuffer_;
};
