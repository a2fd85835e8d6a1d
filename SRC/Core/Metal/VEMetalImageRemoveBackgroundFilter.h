#pragma once
// Makes the pixels near a key colour transparent; the key goes to buffer 0
// as red, green, blue and alpha floats. The default key, fully transparent,
// removes nothing.

#include "VEMetalImageOutput.h"

#include <QColor>

#include <array>

class VEMetalImageRemoveBackgroundFilter : public VEMetalImageOutput {
public:
    bool loadCPS() override;
    QColor color() { return getLocked(color_); }
    void setColor(const QColor& color) { setLocked(color_, color); }
    gpu::BufferPtr colorBuffer() { return getLocked(colorBuffer_); }
    // The four floats of a key colour.
    static std::array<float, 4> keyComponents(const QColor& color);

    void updateParams() override;
    void updateParamsForEncoder(gpu::ComputeCommandEncoder* encoder, const gpu::TexturePtr& outputTexture) override;

private:
    QColor color_ = QColor(0, 0, 0, 0);
    gpu::BufferPtr colorBuffer_;
};
