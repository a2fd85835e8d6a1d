#pragma once
// Recolours the picture through a look-up table: a 512 × 512 image of 8 × 8
// tiles of 64 × 64, blue choosing the tile, red and green the place in it.

#include "VEMetalImageOutput.h"

#include <QImage>

class VEMetalImageLookupFilter : public VEMetalImageOutput {
public:
    bool loadCPS() override;
    // A node with the table image (or the image of the file) already set.
    static std::shared_ptr<VEMetalImageLookupFilter> initWithLookupImage(const QImage& image);
    static std::shared_ptr<VEMetalImageLookupFilter> initWithLookupImagePath(const QString& path);

    QImage loogupImage();
    void setLoogupImage(const QImage& image);
    QString loogupImagePath();
    // Nothing when the path is the one held; otherwise holds it and, when a
    // file is there and the node holds no image yet, loads it.
    void setLoogupImagePath(const QString& path);
    float intensity() { return getLocked(intensity_); }
    void setIntensity(float intensity) { setLocked(intensity_, intensity); }
    gpu::TexturePtr lookupTexture() { return getLocked(lookupTexture_); }
    gpu::TexturePtr pLookupTexture() { return getLocked(pLookupTexture_); }
    gpu::BufferPtr intensityBuffer() { return getLocked(intensityBuffer_); }

    void updateTextureToRender() override;
    void updateParams() override;
    void updateParamsForEncoder(gpu::ComputeCommandEncoder* encoder, const gpu::TexturePtr& outputTexture) override;
    static void initialize1();

protected:
    bool handsOutputOver() override { return true; }
    // The pass reads each pixel only to write that pixel (its table and
    // cells are its own): a handed-over picture takes its output.
    gpu::TexturePtr outputInPlace() override { return pixelwiseOutputInPlace(); }
    void encodeComputePass(gpu::ComputeCommandEncoder* encoder, const gpu::TexturePtr& outputTexture) override;

private:
    float intensity_ = 1;
    QImage loogupImage_;
    QString loogupImagePath_;
    gpu::TexturePtr lookupTexture_;
    gpu::TexturePtr pLookupTexture_;
    gpu::BufferPtr intensityBuffer_;
    // The table re-laid for the kernel's opaque runs, made on the GPU by a
    // pass of its own the first time a table is rendered with, and the table
    // it was made from (held, so that no other table takes its place unseen).
    gpu::ComputePipelineStatePtr cellsPipeline_;
    gpu::BufferPtr cells_;
    gpu::TexturePtr cellsTable_;
};
