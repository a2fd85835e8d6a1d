/*
 * Converts a two-plane YUV buffer to a BGRA texture in one blocking compute pass. The factory
 * builds the pipeline and matrix; each load then wraps the planes and records their colour space,
 * and process() binds whatever was loaded last. A load must therefore come before process(), and
 * one that is turned away leaves the previous planes in place. The output texture is kept from
 * frame to frame and replaced only by setOutputSize(), which a load calls itself when there is no
 * output yet.
 */
#include "VEMetalImagePixelBufferYUV2RGBFilter.h"

#include "VEMetalShared.h"

#include "platform/foundation/Log.h"
#include "platform/gpu/BlitCommandEncoder.h"
#include "platform/gpu/Buffer.h"
#include "platform/gpu/CommandBuffer.h"
#include "platform/gpu/CommandQueue.h"
#include "platform/gpu/ComputeCommandEncoder.h"
#include "platform/gpu/ComputePipelineState.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/Library.h"
#include "platform/gpu/Texture.h"
#include "platform/media/PixelBuffer.h"

#include <algorithm>
#include <vector>

std::shared_ptr<VEMetalImagePixelBufferYUV2RGBFilter> VEMetalImagePixelBufferYUV2RGBFilter::create()
{
    auto library = VEMetalShared::sharedLibrary();
    auto device = VEMetalShared::sharedDevice();
    // A missing library or kernel passes down as null, so the single check on the pipeline covers
    // both.
    auto function = library ? library->newFunctionWithName(QStringLiteral("kCVPixelBufferYUV2RGBFilter")) : nullptr;
    auto pipeline = function ? device->newComputePipelineState(function, nullptr) : nullptr;
    if (!pipeline)
        return nullptr;
    // The constructor is private, so std::make_shared could not reach it.
    std::shared_ptr<VEMetalImagePixelBufferYUV2RGBFilter> filter(new VEMetalImagePixelBufferYUV2RGBFilter());
    filter->cps_ = pipeline;
    filter->commandQueue_ = device->newCommandQueue();
    // Three columns of four floats (the fourth is padding): luma, first chroma, second chroma.
    const float matrix[12] = {1.0f, 1.0f, 1.0f, 0, 0.0f, -0.343f, 1.765f, 0, 1.4f, -0.711f, 0.0f, 0};
    // Taken by columns, luma 0.5 with first chroma 0 and second chroma 0.1 gives red 0.5 + 1.4 ×
    // 0.1 = 0.64, green 0.5 - 0.711 × 0.1 = 0.4289 and blue 0.5.
    filter->buffer_ = device->newBuffer(matrix, sizeof(matrix));
    return filter;
}

VEMetalImagePixelBufferYUV2RGBFilter::~VEMetalImagePixelBufferYUV2RGBFilter()
{
    // There is no cache when no load was ever tried.
    if (textureCache_)
        textureCache_->flush();
    textureCache_.reset();
}

void VEMetalImagePixelBufferYUV2RGBFilter::setOutputSize(const QSizeF& size)
{
    outputSize_ = size;
    // Fractions are cut off for the texture while outputSize_ keeps them: 719.6 makes a texture
    // 719 wide.
    const uint32_t w = uint32_t(size.width()), h = uint32_t(size.height());
    gpu::TextureDescriptor d = gpu::TextureDescriptor::texture2DDescriptor(gpu::PixelFormat::BGRA8Unorm, w, h, false);
    d.usage = gpu::TextureUsageShaderRead | gpu::TextureUsageShaderWrite | gpu::TextureUsageRenderTarget;
    d.storageMode = gpu::StorageMode::Managed;
    outputTexture_ = VEMetalShared::sharedDevice()->newTexture(d);
    if (outputTexture_) {
        // Four bytes a pixel: 1920 × 1080 takes rows of 7680 bytes, 8,294,400 in all.
        std::vector<uint8_t> zeros(size_t(w) * 4 * h, 0);
        outputTexture_->replaceRegion(gpu::Region::make2D(0, 0, w, h), 0, zeros.data(), size_t(w) * 4);
    }
}

void VEMetalImagePixelBufferYUV2RGBFilter::loadTextureFormPixelBuffer(const std::shared_ptr<media::PixelBuffer>& pixelBuffer)
{
    if (!textureCache_) {
        textureCache_ = std::make_shared<VEPixelBufferTextureCache>(VEMetalShared::sharedDevice());
        if (!textureCache_) {
            foundation::log("Metal", QStringLiteral(">> ERROR: Could not create a texture cache"),
                            foundation::LogLevel::Error);
            return;
        }
    }
    // Eight-bit bi-planar buffers only: the planes are wrapped as R8 and RG8.
    if (!pixelBuffer || pixelBuffer->planeCount() != 2
        || pixelBuffer->pixelFormatType() == media::PixelFormatType::P016VideoRange)
        return;
    const int width = pixelBuffer->widthOfPlane(0), height = pixelBuffer->heightOfPlane(0);
    // A size set earlier through setOutputSize() stays, and later buffers of another size do not
    // change it.
    if (!outputTexture_) {
        QSizeF size(width, height);
        // The longer side sets one scale for both, which keeps the shape: 4000 × 3000 gives
        // min(0.5, 0.667) = 0.5, so 2000 × 1500.
        if (width > 2000 || height > 2000) {
            const float s = float(std::min(2000.0 / width, 2000.0 / height));
            size = QSizeF(int(float(width) * s), int(float(height) * s));
        }
        setOutputSize(size);
    }
    colorSpace_ = VEYUVColorSpace::ofPixelBuffer(*pixelBuffer).resolvedForSize(width, height);
    if (auto y = textureCache_->createTextureFromImage(pixelBuffer, gpu::PixelFormat::R8Unorm, uint32_t(width),
                                                       uint32_t(height), 0))
        yTexure_ = y;
    if (auto uv = textureCache_->createTextureFromImage(pixelBuffer, gpu::PixelFormat::RG8Unorm,
                                                        uint32_t(pixelBuffer->widthOfPlane(1)),
                                                        uint32_t(pixelBuffer->heightOfPlane(1)), 1))
        uvTexture_ = uv;
}

void VEMetalImagePixelBufferYUV2RGBFilter::process()
{
    gpu::CommandBufferPtr buffer = commandQueue_->commandBuffer();
    auto encoder = buffer->computeCommandEncoder();
    buffer->enqueue();
    if (outputTexture_) {
        encoder->setComputePipelineState(cps_);
        encoder->setTexture(outputTexture_, 0);
        encoder->setTexture(yTexure_, 1);
        encoder->setTexture(uvTexture_, 2);
        encoder->setBuffer(buffer_, 0, 0);
        const VEYUVColorSpace::Params params = colorSpace_.params();
        encoder->setBytes(&params, sizeof(params), 1);
        const uint32_t w = cps_->threadExecutionWidth();
        // Fills each group up to the pipeline's limit: a width of 32 and 512 threads give 32 × 16.
        // The group counts below round up so the last pixels are covered: 1080 rows need (1080 +
        // 15) / 16 = 68 groups, which reach 1088 rows.
        const uint32_t h = cps_->maxTotalThreadsPerThreadgroup() / w;
        encoder->dispatchThreadgroups(
            gpu::Threads{(outputTexture_->width() + w - 1) / w, (outputTexture_->height() + h - 1) / h, 1},
            gpu::Threads{w, h, 1});
    }
    encoder->endEncoding();
    buffer->commit();
    buffer->waitUntilCompleted();
    // The output is Managed, so the CPU sees the GPU's result only after this blit. Waiting for it
    // too means the texture can be read as soon as process() returns.
    gpu::CommandBufferPtr blitBuffer = commandQueue_->commandBuffer();
    auto blit = blitBuffer->blitCommandEncoder();
    if (outputTexture_)
        blit->synchronizeTexture(outputTexture_, 0, 0);
    blit->endEncoding();
    blitBuffer->commit();
    blitBuffer->waitUntilCompleted();
}
