#pragma once
// The neon look: the picture recoloured through one of ten look-up tables of
// the resource bundle (texture 4), with its own intensity at buffer 0.

#include "VEMetalImageOutput.h"

#include <QStringList>

class VEMetalImageNeonFilter : public VEMetalImageOutput {
public:
    bool loadCPS() override;
    float intensity() { return getLocked(intensity_); }
    void setIntensity(float intensity) { setLocked(intensity_, intensity); }
    QStringList lookUpArray() { return getLocked(lookUpArray_); }
    int64_t lookUpIndex() { return getLocked(lookUpIndex_); }
    // The index taken modulo the number of tables (as an unsigned number);
    // the table's picture becomes the look-up texture.
    void setLookUpIndex(int64_t index);
    gpu::TexturePtr lookUpTexture() { return getLocked(lookUpTexture_); }
    gpu::BufferPtr intensityBuffer() { return getLocked(intensityBuffer_); }
    // The table name an index selects.
    static QString tableNameForIndex(int64_t index);

    void updateParams() override;
    void updateParamsForEncoder(gpu::ComputeCommandEncoder* encoder, const gpu::TexturePtr& outputTexture) override;

private:
    float intensity_ = 1;
    QStringList lookUpArray_;
    int64_t lookUpIndex_ = 0;
    gpu::TexturePtr lookUpTexture_;
    gpu::BufferPtr intensityBuffer_;
};
