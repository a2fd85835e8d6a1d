#pragma once
// Turns the composed picture into 8-bit YCbCr planes the CPU can read back:
// a full-size Y plane, U and V planes and an interleaved UV plane of half
// the size, rounded up for an odd side (the layout encoders expect). The
// planes replace the node's single output texture; a target at location L
// receives Y at L, U at L + 1 and V at L + 2.
//
// The conversion follows `yuvColorSpace` (full-range BT.601 after
// creation, chroma centred at 128/255); `colorConversionMatrix` holds the
// matrix of the current colour space (see VEYUVColorSpace::rgbToYCbCrMatrix).
// The kernel "MetalImageRGB2YUVFilter" reads the picture at texture 4 and
// writes Y, U, V and UV at 0 to 3; the grid covers the chroma rows.

#include "VEMetalImageOutput.h"
#include "VEYUVColorSpace.h"

class VEMetalImageRGB2YUVFilter : public VEMetalImageOutput {
public:
    bool loadCPS() override;
    // A warm-up that builds the pipeline ahead of the first frame.
    static void initialize1();

    // Rounds to whole pixels (ties to even); new planes when the size changed;
    // every auto-sizing target gets the size.
    void updateOutputSize(const QSizeF& size) override;
    gpu::Fences renderToTextureAtTime(const foundation::MediaTime& time, const gpu::Fences& fences,
                                      uint64_t textureIndex, const VEMetalImageHander& hander) override;
    gpu::Fences informTargetsAboutNewFrameAtTime(const foundation::MediaTime& time, const gpu::Fences& fences,
                                                 const VEMetalImageHander& hander) override;
    using VEMetalImageOutput::informTargetsAboutNewFrameAtTime;
    using VEMetalImageOutput::renderToTextureAtTime;

    // Read-back of the last completed frame, rows packed; empty without planes.
    QByteArray yData() override;
    QByteArray uData() override;
    QByteArray vData() override;
    QByteArray uvData();
    // A bi-planar 4:2:0 buffer of the Y and UV planes ('420v', or '420f' for
    // a full-range colour space), tagged with the matrix; none when it cannot be made.
    std::shared_ptr<media::PixelBuffer> YUVPixelBuffer();
    // The input that has arrived and not yet been rendered.
    QImage image() override;

    gpu::TexturePtr yTexture();
    gpu::TexturePtr uTexture();
    gpu::TexturePtr vTexture();
    gpu::TexturePtr uvTexture();
    gpu::BufferPtr colorConversionMatrix();
    void setColorConversionMatrix(const gpu::BufferPtr& matrix);
    VEYUVColorSpace yuvColorSpace();
    // Rewrites the matrix for the colour space.
    void setYUVColorSpace(const VEYUVColorSpace& colorSpace);
    // Kept for the node's users; the node does not read it.
    std::shared_ptr<void> pixelBufferPool() { return getLocked(pixelBufferPool_); }
    void setPixelBufferPool(const std::shared_ptr<void>& pool) { setLocked(pixelBufferPool_, pool); }

protected:
    // The four planes at the output size; the track mix makes its own.
    virtual void makePlanes(uint32_t width, uint32_t height);
    void encodePlanes(gpu::ComputeCommandEncoder* encoder);

    gpu::TexturePtr yTexture_;
    gpu::TexturePtr uTexture_;
    gpu::TexturePtr vTexture_;
    gpu::TexturePtr uvTexture_;
    gpu::BufferPtr colorConversionMatrix_;
    gpu::BufferPtr colorSpaceBuffer_;
    VEYUVColorSpace colorSpace_{VEYUVColorSpace::BT601, true};
    std::shared_ptr<void> pixelBufferPool_;
};
