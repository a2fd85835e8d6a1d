#pragma once
// The two-input node that ends an export frame when the export asks for a
// watermark or for YUV output: the composed picture at input 0, the overlay
// at input 1, laid over a background colour, written either as one BGRA
// texture or as the Y, U, V and UV planes of its RGB to YUV base.
//
// Kernels: "MetalImageTrackMixFilter" (YUV: planes at textures 0 to 3, one
// grid thread per chroma sample) and "MetalImageTrackMixFilter1" (BGRA:
// output at texture 0); both read the picture at texture 4, the overlay at
// 5, the background colour (four floats r, g, b, a) at buffer 0 and the YUV
// kernel the conversion matrix at buffer 1.
//
// The planes of a frame are readable in its completion, and after it for as
// long as a lease taken there (planesLease) is held: the node's next frame
// writes its planes only once the last frame's completion has returned and
// its lease is let go, so a reader can copy them while the next frame is
// being composed.

#include "Core/Metal/VEMetalImageRGB2YUVFilter.h"

#include <QColor>

#include <array>

namespace gpu {
class SharedEvent;
}

class VEMetalImageTrackMixFilter : public VEMetalImageRGB2YUVFilter {
public:
    bool loadCPS() override;
    static void initialize1();

    bool isYUVOutput() { return getLocked(isYUVOutput_); }
    // Makes or drops the planes at once, through a size update.
    void setIsYUVOutput(bool yuv);
    QColor backgroundColor() { return getLocked(backgroundColor_); }
    void setBackgroundColor(const QColor& color) { setLocked(backgroundColor_, color); }
    gpu::ComputePipelineStatePtr cps1() { return getLocked(cps1_); }
    gpu::BufferPtr colorBuffer() { return getLocked(colorBuffer_); }
    gpu::Fences inputFences() { return getLocked(inputFences_); }

    // The colour buffer's four floats for a colour: an invalid colour gives zeros.
    static std::array<float, 4> colorComponents(const QColor& color);
    // Threadgroup width and height for a pipeline's execution width and maximum.
    static std::array<uint32_t, 2> threadgroupSize(uint32_t executionWidth, uint32_t maxThreads);

    // In the completion of a YUV frame: a lease that keeps the frame's planes
    // as they are until it is let go (the node's next frame waits for that).
    // Empty elsewhere.
    std::shared_ptr<void> planesLease() { return getLocked(planesLease_); }

    void updateOutputSize(const QSizeF& size) override;
    void updateParams() override;
    int64_t nextAvailableTextureIndex() override;
    using VEMetalImageRGB2YUVFilter::renderToTextureAtTime;
    gpu::Fences renderToTextureAtTime(const foundation::MediaTime& time, const gpu::Fences& fences,
                                      uint64_t textureIndex, const VEMetalImageHander& hander) override;

protected:
    void updateParamsForEncoder(gpu::ComputeCommandEncoder* encoder, const gpu::TexturePtr& outputTexture) override;
    void encodeComputePass(gpu::ComputeCommandEncoder* encoder, const gpu::TexturePtr& outputTexture) override;
    bool hasUsableInputs() override;
    // Colour output runs the colour kernel, whose flags then count.
    gpu::ComputePipelineStatePtr passPipeline() override { return isYUVOutput_ ? cps_ : cps1_; }
    void dropPlanes();

    bool isYUVOutput_ = true;
    gpu::ComputePipelineStatePtr cps1_;
    QColor backgroundColor_ = QColor(0, 0, 0, 0);
    gpu::BufferPtr colorBuffer_;
    gpu::Fences inputFences_;

private:
    // The planes' frames handed out so far; the event holds the last one
    // whose lease has gone (the node's own and any reader's).
    uint64_t planeFrames_ = 0;
    std::shared_ptr<gpu::SharedEvent> planesReleased_;
    std::shared_ptr<void> planesLease_;
    gpu::Fences renderPlanes(const foundation::MediaTime& time, const gpu::Fences& fences,
                             const gpu::Fences& collected, const VEMetalImageHander& hander);
};

// A mix node with a kernel of its own ("VEMetalBlendFilter"); it always
// renders BGRA over a background of zeros.
class VEMetalBlendFilter : public VEMetalImageTrackMixFilter {
public:
    bool loadCPS() override;
};
