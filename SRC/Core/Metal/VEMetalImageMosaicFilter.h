#pragma once
// A mosaic over a rectangle of the picture: style 0 "Mosaic" (square cells),
// any other style "Blurriness" (a blur of the region); the region may be
// turned, and the effect faded by its alpha (0 to 100).

#include "VEMetalImageOutput.h"

class VEMetalImageMosaicFilter : public VEMetalImageOutput {
public:
    bool loadCPS() override;
    float strength() { return getLocked(strength_); }
    void setStrength(float strength) { setLocked(strength_, strength); }
    float alpha() { return getLocked(alpha_); }
    void setAlpha(float alpha) { setLocked(alpha_, alpha); }
    float startX() { return getLocked(startX_); }
    void setStartX(float x) { setLocked(startX_, x); }
    float startY() { return getLocked(startY_); }
    void setStartY(float y) { setLocked(startY_, y); }
    float width() { return getLocked(width_); }
    void setWidth(float width) { setLocked(width_, width); }
    float height() { return getLocked(height_); }
    void setHeight(float height) { setLocked(height_, height); }
    float rotation() { return getLocked(rotation_); }
    void setRotation(float degrees) { setLocked(rotation_, degrees); }
    int32_t mosaicType() { return getLocked(mosaicType_); }
    void setMosaicType(int32_t type) { setLocked(mosaicType_, type); }
    // The eight parameter buffers, in binding order 0 to 7.
    std::vector<gpu::BufferPtr> buffers();

    void updateParams() override;
    void updateParamsForEncoder(gpu::ComputeCommandEncoder* encoder, const gpu::TexturePtr& outputTexture) override;

private:
    float strength_ = 18;
    float alpha_ = 100;
    float startX_ = 0.1f;
    float startY_ = 0.1f;
    float width_ = 0.1f;
    float height_ = 0.1f;
    float rotation_ = 0;
    int32_t mosaicType_ = 0;
    gpu::BufferPtr strengthBuffer_, alphaBuffer_, startXBuffer_, startYBuffer_, widthBuffer_, heightBuffer_,
        radianBuffer_, buffer_;
};
