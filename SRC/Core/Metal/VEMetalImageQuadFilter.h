#pragma once
// The base of the single-input nodes drawn with a render pipeline: the
// frame's input drawn as one full-target quad (a triangle strip of four
// vertices) into a pooled output cleared to transparent black, waiting on the
// fences handed in and on the node's own before the fragment stage. A kind
// makes its pipeline in loadRPS and binds its buffers in encodeQuad.

#include "VEMetalImageOutput.h"

#include "platform/gpu/GPUTypes.h"

namespace gpu {
class RenderCommandEncoder;
}

class VEMetalImageQuadFilter : public VEMetalImageOutput {
public:
    bool loadCPS() override { return false; }
    gpu::RenderPassDescriptor rpd() { return getLocked(rpd_); }

    using VEMetalImageOutput::renderToTextureAtTime;
    gpu::Fences renderToTextureAtTime(const foundation::MediaTime& time, const gpu::Fences& fences,
                                      uint64_t textureIndex, const VEMetalImageHander& hander) override;

protected:
    // The pipeline of the two functions with one BGRA8 colour attachment,
    // blending on with the given destination factor.
    bool makeRenderPipeline(const QString& vertex, const QString& fragment, bool keepDestination);
    // Binds the kind's buffers and the input; called with the viewport set.
    virtual void encodeQuad(gpu::RenderCommandEncoder* encoder, const gpu::TexturePtr& output) = 0;
    gpu::RenderPassDescriptor rpd_;
};
