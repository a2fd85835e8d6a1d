#pragma once
// Turns a bi-planar YUV 4:2:0 pixel buffer (NV12) into a BGRA texture. The
// planes are wrapped as textures without copying, and one pass of
// "kCVPixelBufferYUV2RGBFilter" converts them, waiting for the GPU. A
// standalone converter, not a node: no targets, no input checks, no lock;
// load and process are called in turn from one thread.

#include "VEPixelBufferTextureCache.h"
#include "VEYUVColorSpace.h"

#include <QSizeF>

namespace media {
class PixelBuffer;
}

class VEMetalImagePixelBufferYUV2RGBFilter {
public:
    // The pipeline from the shared library, the converter's queue and its matrix; none when the kernel is missing.
    static std::shared_ptr<VEMetalImagePixelBufferYUV2RGBFilter> create();
    ~VEMetalImagePixelBufferYUV2RGBFilter();

    // Stores the size and makes a zero-filled BGRA output of it on the device.
    void setOutputSize(const QSizeF& size);
    QSizeF outputSize() const { return outputSize_; }
    // Wraps the luma and chroma planes and takes the buffer's range and
    // matrix; the first buffer fixes the output size (scaled down to fit 2000
    // pixels when larger).
    void loadTextureFormPixelBuffer(const std::shared_ptr<media::PixelBuffer>& pixelBuffer);
    // Converts the loaded planes into the output and waits until done.
    void process();

    gpu::TexturePtr outputTexture() const { return outputTexture_; }
    gpu::TexturePtr yTexure() const { return yTexure_; }
    gpu::TexturePtr uvTexture() const { return uvTexture_; }
    gpu::BufferPtr buffer() const { return buffer_; }
    gpu::ComputePipelineStatePtr cps() const { return cps_; }
    gpu::CommandQueuePtr commandQueue() const { return commandQueue_; }
    std::shared_ptr<VEPixelBufferTextureCache> textureCache() const { return textureCache_; }
    // The range and matrix of the last buffer loaded.
    VEYUVColorSpace colorSpace() const { return colorSpace_; }

private:
    VEMetalImagePixelBufferYUV2RGBFilter() = default;

    gpu::TexturePtr outputTexture_;
    gpu::TexturePtr yTexure_;
    gpu::TexturePtr uvTexture_;
    gpu::BufferPtr buffer_;
    gpu::ComputePipelineStatePtr cps_;
    std::shared_ptr<VEPixelBufferTextureCache> textureCache_;
    gpu::CommandQueuePtr commandQueue_;
    QSizeF outputSize_ = QSizeF(0, 0);
    VEYUVColorSpace colorSpace_;
};
