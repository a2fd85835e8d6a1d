/*
 * Runs a Gaussian blur as one compute pass on a command buffer that the caller owns and must
 * commit. The blur settings and the compiled pipeline travel together in a shared Kernel, which is
 * replaced as a unit when sigma changes. If no pipeline could be made, encoding leaves the command
 * buffer untouched.
 */
#include "GaussianBlurEncoder.h"

#include "VEMetalShared.h"

#include "platform/foundation/Log.h"
#include "platform/gpu/CommandBuffer.h"
#include "platform/gpu/ComputeCommandEncoder.h"
#include "platform/gpu/ComputePipelineState.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/Library.h"
#include "platform/gpu/Texture.h"

GaussianBlurEncoder::GaussianBlurEncoder() : gaussianBlurKernel_(makeKernel(0, true)) {}

// Without a shared library the kernel is still returned, with a null pipeline that
// encodeToCommandBuffer tests for.
std::shared_ptr<GaussianBlurEncoder::Kernel> GaussianBlurEncoder::makeKernel(float sigma, bool clampEdges)
{
    auto kernel = std::make_shared<Kernel>();
    kernel->sigma = sigma;
    kernel->clampEdges = clampEdges;
    if (auto library = VEMetalShared::sharedLibrary())
        kernel->pipeline = VEMetalShared::sharedDevice()->newComputePipelineState(
            library->newFunctionWithName(QStringLiteral("MPSImageGaussianBlur")), nullptr);
    return kernel;
}

// This also replaces a kernel installed through setGaussianBlurKernel, along with its edge mode.
void GaussianBlurEncoder::setSigma(float sigma)
{
    sigma_ = sigma;
    // A new kernel takes the default edge mode: outside the picture reads as transparent black.
    gaussianBlurKernel_ = makeKernel(sigma, false);
}

void GaussianBlurEncoder::encodeToCommandBuffer(const gpu::CommandBufferPtr& commandBuffer,
                                                const gpu::TexturePtr& srcTexture, const gpu::TexturePtr& dstTexture)
{
    if (!commandBuffer) {
        foundation::log("Metal", QStringLiteral("invalid commandBuffer"), foundation::LogLevel::Error);
        return;
    }
    if (!srcTexture || !dstTexture) {
        foundation::log("Metal", QStringLiteral("invalid texture"), foundation::LogLevel::Error);
        return;
    }
    if (srcTexture->width() != dstTexture->width() || srcTexture->height() != dstTexture->height()) {
        foundation::log("Metal", QStringLiteral("invalid size for blending"), foundation::LogLevel::Error);
        return;
    }
    if (!gaussianBlurKernel_ || !gaussianBlurKernel_->pipeline)
        return;
    auto encoder = commandBuffer->computeCommandEncoder();
    encoder->setComputePipelineState(gaussianBlurKernel_->pipeline);
    // Slot 0 is the destination and slot 1 the source; swapping them would write into the source.
    encoder->setTexture(dstTexture, 0);
    encoder->setTexture(srcTexture, 1);
    struct {
        float sigma;
        uint32_t clampEdges;
    } params{gaussianBlurKernel_->sigma, gaussianBlurKernel_->clampEdges ? 1u : 0u};
    encoder->setBytes(&params, sizeof(params), 0);
    // The group height is what remains of the thread limit: a width of 32 and a limit of 512 give
    // groups of 32 x 16.
    const uint32_t w = gaussianBlurKernel_->pipeline->threadExecutionWidth();
    const uint32_t h = gaussianBlurKernel_->pipeline->maxTotalThreadsPerThreadgroup() / w;
    // Group counts round up so the right and bottom edges are covered: with 32 x 16 groups, 1920 x
    // 1080 needs 60 x 68, the last row reaching past the picture.
    encoder->dispatchThreadgroups(gpu::Threads{(dstTexture->width() + w - 1) / w, (dstTexture->height() + h - 1) / h, 1},
                                  gpu::Threads{w, h, 1});
    encoder->endEncoding();
}
