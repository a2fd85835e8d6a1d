/*
 * Converts the input picture to Y, U, V and interleaved UV planes in one compute pass.
 * updateOutputSize() must have made the planes before a frame can render; they are then reused
 * from frame to frame, with fences keeping a new frame from overwriting planes that targets still
 * read. When no target renders on its own, a second command buffer brings the planes back to the
 * CPU, and the data getters and YUVPixelBuffer() rely on that copy. The colour space drives the
 * matrix, the kernel's parameters and the tag on the pixel buffer.
 */
#include "VEMetalImageRGB2YUVFilter.h"

#include "VEMetalShared.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/gpu/BlitCommandEncoder.h"
#include "platform/gpu/Buffer.h"
#include "platform/gpu/CommandBuffer.h"
#include "platform/gpu/CommandQueue.h"
#include "platform/gpu/ComputeCommandEncoder.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/Library.h"
#include "platform/gpu/Texture.h"
#include "platform/media/PixelBuffer.h"

#include <QImage>

#include <cmath>
#include <cstring>

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

const uint32_t kPlaneUsage = gpu::TextureUsageShaderRead | gpu::TextureUsageShaderWrite | gpu::TextureUsageRenderTarget;

// The full-range BT.601 matrix as the node starts with it; chroma centred at 128/255.
const float kDefaultMatrix[12] = {0.299f, -0.16874f, 0.5f, 0, 0.587f, -0.33126f, -0.41869f, 128.0f / 255.0f,
                                  0.114f, 0.5f, -0.08131f, 0};

// Returns the plane with no padding between rows: a 960 × 540 RG8 plane has rows of 1920 bytes,
// 1,036,800 in all. Managed textures show the CPU only what a synchronizing blit has brought over,
// so call this after the completion handler of a frame that ended the chain.
QByteArray readPlane(const gpu::TexturePtr& t)
{
    if (!t)
        return {};
    const size_t row = size_t(t->width()) * t->pixelBytes();
    QByteArray bytes(qsizetype(row * t->height()), Qt::Uninitialized);
    t->getBytes(bytes.data(), row, gpu::Region::make2D(0, 0, t->width(), t->height()), 0);
    return bytes;
}

// Copies `rows` rows of `rowBytes` from a packed block to rows of `stride`.
void copyRows(uint8_t* dst, size_t stride, const char* src, size_t rowBytes, size_t rows)
{
    // With no padding the whole block goes in one copy. Otherwise each row is placed at its own
    // stride: 1918 bytes in a stride of 1920 leave the last two untouched.
    if (stride == rowBytes) {
        std::memcpy(dst, src, rowBytes * rows);
        return;
    }
    for (size_t r = 0; r < rows; ++r)
        std::memcpy(dst + r * stride, src + r * rowBytes, rowBytes);
}

} // namespace

bool VEMetalImageRGB2YUVFilter::loadCPS()
{
    makeComputePipeline(QStringLiteral("MetalImageRGB2YUVFilter"));
    // This matrix belongs to the colour space the node starts with, so matrix and parameters agree
    // until one of them is set.
    colorConversionMatrix_ = sharedDevice()->newBuffer(kDefaultMatrix, sizeof(kDefaultMatrix));
    return cps_ != nullptr;
}

void VEMetalImageRGB2YUVFilter::initialize1()
{
    warmUpKernel(QStringLiteral("MetalImageRGB2YUVFilter"));
}

// Replaces the planes rather than resizing them, so a texture fetched earlier is no longer the one
// the node writes. A picture of 1919 × 1079 gets chroma planes of 960 × 540.
void VEMetalImageRGB2YUVFilter::makePlanes(uint32_t width, uint32_t height)
{
    auto device = VEMetalShared::sharedDevice();
    auto make = [&](gpu::PixelFormat format, uint32_t w, uint32_t h) {
        gpu::TextureDescriptor d = gpu::TextureDescriptor::texture2DDescriptor(format, w, h, false);
        d.storageMode = gpu::StorageMode::Managed;
        d.usage = kPlaneUsage;
        return device->newTexture(d);
    };
    // Half the size, an odd side rounded up so its last column and row keep their chroma.
    const uint32_t cw = (width + 1) / 2, ch = (height + 1) / 2;
    yTexture_ = make(gpu::PixelFormat::R8Unorm, width, height);
    uTexture_ = make(gpu::PixelFormat::R8Unorm, cw, ch);
    vTexture_ = make(gpu::PixelFormat::R8Unorm, cw, ch);
    uvTexture_ = make(gpu::PixelFormat::RG8Unorm, cw, ch);
}

void VEMetalImageRGB2YUVFilter::updateOutputSize(const QSizeF& size)
{
    // The targets are copied under the lock and called after it is released, so this node's lock
    // is not held while a target updates itself and its own targets.
    std::vector<VEMetalImageOutputPtr> targets;
    QSizeF newSize;
    {
        Lock lock(nodeLock());
        // In the default rounding mode 1080.5 becomes 1080 and 1081.5 becomes 1082.
        newSize = QSizeF(std::nearbyint(size.width()), std::nearbyint(size.height()));
        setOutputSizeOnly(newSize);
        // A size that fails this test is still stored and passed on, but the existing planes stay
        // as they are.
        const bool valid = isVisiable(newSize) && newSize.width() <= 16384 && newSize.height() <= 16384;
        const uint32_t w = valid ? uint32_t(newSize.width()) : 0, h = valid ? uint32_t(newSize.height()) : 0;
        // Comparing the Y plane is enough, because the chroma sizes follow from it.
        if (valid && (!yTexture_ || yTexture_->width() != w || yTexture_->height() != h))
            makePlanes(w, h);
        targets = targets_.targets();
    }
    for (const auto& target : targets)
        if (target && target->autoSize())
            target->updateOutputSize(newSize);
}

// Expects the caller to have checked the pipeline, the input and the planes. The parameters are
// uploaded here for each frame, so a colour space set between frames takes effect on the next one.
void VEMetalImageRGB2YUVFilter::encodePlanes(gpu::ComputeCommandEncoder* encoder)
{
    upload(colorSpaceBuffer_, colorSpace_.params());
    encoder->setComputePipelineState(cps_);
    encoder->setTexture(yTexture_, 0);
    encoder->setTexture(uTexture_, 1);
    encoder->setTexture(vTexture_, 2);
    encoder->setTexture(uvTexture_, 3);
    encoder->setTexture(pTexture1_, 4);
    encoder->setBuffer(colorConversionMatrix_, 0, 0);
    encoder->setBuffer(colorSpaceBuffer_, 0, 1);
    encoder->setSamplerState(sampler_, 0);
}

gpu::Fences VEMetalImageRGB2YUVFilter::renderToTextureAtTime(const foundation::MediaTime& time,
                                                             const gpu::Fences& fences, uint64_t textureIndex,
                                                             const VEMetalImageHander& hander)
{
    Lock lock(nodeLock());
    if (!canRenderOneInputForTextureIndex(textureIndex))
        return {};
    updateTextureToRender();
    gpu::Fences produced;
    gpu::CommandBufferPtr buffer = commandQueue_ ? commandQueue_->commandBuffer() : nullptr;
    auto encoder = buffer ? buffer->computeCommandEncoder() : nullptr;
    // The Y plane is missing until a valid size has arrived, so a frame that comes earlier ends
    // here and its inputs are cleared.
    if (!buffer || !encoder || !cps_ || !pTexture1_ || pTexture1_->width() == 0 || pTexture1_->height() == 0
        || !yTexture_) {
        logRenderFailure();
        if (encoder)
            encoder->endEncoding();
        clearRenderCache();
        return produced;
    }
    encodePlanes(encoder.get());
    // Reserves this buffer's place in the queue ahead of the work the targets will add.
    buffer->enqueue();
    for (const auto& f : fences)
        encoder->waitForFence(f);
    for (const auto& f : waitFences_)
        encoder->waitForFence(f);
    auto fence = sharedDevice()->newFence();
    encoder->updateFence(fence);
    produced.push_back(fence);
    // One thread a chroma sample; each covers a 2 × 2 block of the picture.
    encoder->dispatchThreads(gpu::Threads{uTexture_->width(), uTexture_->height(), 1}, gpu::Threads{1, 1, 1});
    encoder->endEncoding();

    // A target that renders by itself receives the handler through
    // informTargetsAboutNewFrameAtTime(), so no handler is registered here; otherwise it would run
    // at this node as well as further down.
    if (anyTargetAutoRenders()) {
        appendCompletedBuffer(buffer, encoder, nullptr, nullptr);
        buffer->commit();
    } else {
        // The node ends the chain: the CPU reads the planes once the handler has run.
        buffer->commit();
        gpu::CommandBufferPtr blitBuffer = commandQueue_->commandBuffer();
        auto blit = blitBuffer->blitCommandEncoder();
        // The blit is in its own command buffer, so it needs the fence to start after the planes
        // are written.
        for (const auto& f : produced)
            blit->waitForFence(f);
        for (const auto& t : {yTexture_, uTexture_, vTexture_, uvTexture_})
            blit->synchronizeTexture(t, 0, 0);
        // Left empty when there is no handler: wrapping an empty one would give a callable that
        // fails when run. The wrapped handler gets a null texture, since this node has four planes
        // and no single output.
        VEMetalImageHander done;
        if (hander)
            done = [hander](const VEMetalImageOutputPtr& node, const gpu::TexturePtr&) { hander(node, nullptr); };
        appendCompletedBuffer(blitBuffer, blit, nullptr, done);
        blit->endEncoding();
        blitBuffer->commit();
    }
    // The same planes are written again next frame, which will first wait on the fences of the
    // targets that read them.
    waitFences_ = informTargetsAboutNewFrameAtTime(time, produced, hander);
    return produced;
}

gpu::Fences VEMetalImageRGB2YUVFilter::informTargetsAboutNewFrameAtTime(const foundation::MediaTime& time,
                                                                        const gpu::Fences& fences,
                                                                        const VEMetalImageHander& hander)
{
    Lock lock(nodeLock());
    // Working on copies keeps the loops steady if a target changes the lists while it renders.
    const auto targets = pTargets_;
    const auto indices = pTargetTextureIndices_;
    for (size_t i = 0; i < targets.size() && i < indices.size(); ++i) {
        // A negative index counts as 0. Location 2 receives Y at 2, U at 3 and V at 4.
        const uint64_t location = uint64_t(std::max<int64_t>(0, indices[i]));
        targets[i]->setInputTexture(yTexture_, location, this);
        targets[i]->setInputTexture(uTexture_, location + 1, this);
        targets[i]->setInputTexture(vTexture_, location + 2, this);
    }
    gpu::Fences collected;
    // A second loop, so that all targets hold their planes before the first of them renders.
    for (size_t i = 0; i < targets.size() && i < indices.size(); ++i) {
        const auto& target = targets[i];
        if (target->autoRender()) {
            const gpu::Fences answered =
                target->renderToTextureAtTime(time, fences, uint64_t(std::max<int64_t>(0, indices[i])), hander);
            collected.insert(collected.end(), answered.begin(), answered.end());
        } else if (!fences.empty()) {
            // A target that is rendered later by someone else keeps these fences with its own, so
            // its pass still waits for the planes.
            gpu::Fences waits = target->waitFences();
            waits.insert(waits.end(), fences.begin(), fences.end());
            target->setWaitFences(waits);
        }
    }
    return collected;
}

QByteArray VEMetalImageRGB2YUVFilter::yData()
{
    return readPlane(yTexture());
}

QByteArray VEMetalImageRGB2YUVFilter::uData()
{
    return readPlane(uTexture());
}

QByteArray VEMetalImageRGB2YUVFilter::vData()
{
    return readPlane(vTexture());
}

QByteArray VEMetalImageRGB2YUVFilter::uvData()
{
    return readPlane(uvTexture());
}

std::shared_ptr<media::PixelBuffer> VEMetalImageRGB2YUVFilter::YUVPixelBuffer()
{
    const gpu::TexturePtr y = yTexture(), uv = uvTexture();
    if (!y || !uv)
        return nullptr;
    // Decides both the format and the tag, so set the colour space before the frame is rendered:
    // changing it afterwards would label the old planes wrongly.
    const VEYUVColorSpace space = yuvColorSpace();
    auto buffer = media::PixelBuffer::create(int(y->width()), int(y->height()),
                                             space.fullRange ? media::PixelFormatType::NV12FullRange
                                                             : media::PixelFormatType::NV12VideoRange,
                                             16);
    if (!buffer)
        return nullptr;
    switch (space.matrix) {
    case VEYUVColorSpace::BT709:
        buffer->setYCbCrMatrix(media::YCbCrMatrix::ITU_R_709);
        break;
    case VEYUVColorSpace::BT2020:
        buffer->setYCbCrMatrix(media::YCbCrMatrix::ITU_R_2020);
        break;
    default:
        buffer->setYCbCrMatrix(media::YCbCrMatrix::ITU_R_601);
    }
    const QByteArray luma = readPlane(y), chroma = readPlane(uv);
    // The plane addresses may be used only between lock and unlock.
    buffer->lockBaseAddress();
    copyRows(buffer->baseAddressOfPlane(0), buffer->bytesPerRowOfPlane(0), luma.constData(), y->width(), y->height());
    // The UV plane is as large as the buffer's chroma plane, an odd side included.
    const size_t rows = std::min<size_t>(uv->height(), size_t(buffer->heightOfPlane(1)));
    // Each UV sample takes two bytes, so 960 samples make a row of 1920. The smaller of the two
    // sizes keeps the copy inside the buffer's plane.
    const size_t rowBytes = std::min<size_t>(size_t(uv->width()) * 2, buffer->bytesPerRowOfPlane(1));
    copyRows(buffer->baseAddressOfPlane(1), buffer->bytesPerRowOfPlane(1), chroma.constData(), rowBytes, rows);
    buffer->unlockBaseAddress();
    return buffer;
}

QImage VEMetalImageRGB2YUVFilter::image()
{
    return imageWithTexture(inputTexture1());
}

gpu::TexturePtr VEMetalImageRGB2YUVFilter::yTexture()
{
    return getLocked(yTexture_);
}

gpu::TexturePtr VEMetalImageRGB2YUVFilter::uTexture()
{
    return getLocked(uTexture_);
}

gpu::TexturePtr VEMetalImageRGB2YUVFilter::vTexture()
{
    return getLocked(vTexture_);
}

gpu::TexturePtr VEMetalImageRGB2YUVFilter::uvTexture()
{
    return getLocked(uvTexture_);
}

gpu::BufferPtr VEMetalImageRGB2YUVFilter::colorConversionMatrix()
{
    return getLocked(colorConversionMatrix_);
}

// Changes the matrix alone; the parameters and the pixel buffer's tag still follow the colour
// space, and the next setYUVColorSpace() replaces this matrix.
void VEMetalImageRGB2YUVFilter::setColorConversionMatrix(const gpu::BufferPtr& matrix)
{
    setLocked(colorConversionMatrix_, matrix);
}

VEYUVColorSpace VEMetalImageRGB2YUVFilter::yuvColorSpace()
{
    return getLocked(colorSpace_);
}

void VEMetalImageRGB2YUVFilter::setYUVColorSpace(const VEYUVColorSpace& colorSpace)
{
    Lock lock(nodeLock());
    colorSpace_ = colorSpace;
    float m[12];
    // The starting colour space uses the constant table, so returning to it restores exactly the
    // matrix the node began with.
    if (colorSpace == VEYUVColorSpace{VEYUVColorSpace::BT601, true})
        std::memcpy(m, kDefaultMatrix, sizeof(m));
    else
        colorSpace.rgbToYCbCrMatrix(m);
    // A new buffer, so a frame in flight keeps the matrix it was encoded with.
    colorConversionMatrix_ = sharedDevice()->newBuffer(m, sizeof(m));
}
