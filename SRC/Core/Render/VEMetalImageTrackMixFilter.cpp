/*
 * Lays an overlay over a picture on the GPU, as one colour texture or as separate planes.
 * renderToTextureAtTime is the entry: it parks fences until both inputs have arrived, then hands
 * colour output to the base's compute pass, which is fed by the overrides here, or sends plane
 * output through renderPlanes, which encodes, commits and notifies targets by itself. The planes
 * come from updateOutputSize, so a valid size must be set before a plane frame can succeed. Shared
 * state is guarded by the node's recursive lock, which is released before targets are resized.
 */
#include "Core/Render/VEMetalImageTrackMixFilter.h"

#include "Core/Metal/VEMetalShared.h"
#include "Core/Metal/VEMetalTextureCache.h"
#include "Core/Render/VETwoInputFrame.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "platform/gpu/BlitCommandEncoder.h"
#include "platform/gpu/CommandBuffer.h"
#include "platform/gpu/CommandQueue.h"
#include "platform/gpu/ComputeCommandEncoder.h"
#include "platform/gpu/ComputePipelineState.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/Library.h"
#include "platform/gpu/SharedEvent.h"
#include "platform/gpu/Texture.h"

#include <cmath>

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

const uint32_t kPlaneUsage = gpu::TextureUsageShaderRead | gpu::TextureUsageShaderWrite | gpu::TextureUsageRenderTarget;

} // namespace

bool VEMetalImageTrackMixFilter::loadCPS()
{
    VEMetalImageRGB2YUVFilter::loadCPS();
    // The base's load may have filled cps_; clearing it keeps that pipeline from standing in for
    // the mix kernel if the next build yields none.
    cps_ = nullptr;
    makeComputePipeline(QStringLiteral("MetalImageTrackMixFilter"), true);
    auto yuv = cps_;
    makeComputePipeline(QStringLiteral("MetalImageTrackMixFilter1"), true);
    // makeComputePipeline leaves its result in cps_, so the plane pipeline is set aside in a local
    // while the colour one is built and moved to cps1_.
    cps1_ = cps_;
    cps_ = yuv;
    isYUVOutput_ = true;
    backgroundColor_ = QColor(0, 0, 0, 0);
    // One pipeline is enough to succeed: each render path checks its own and fails the frame if
    // that one is missing.
    return cps_ || cps1_;
}

void VEMetalImageTrackMixFilter::initialize1()
{
    // The pipeline built here is discarded and no node is touched, so loadCPS must still run for
    // every node.
    foundation::DispatchQueue::global()->async([] {
        if (auto library = VEMetalShared::sharedLibrary())
            VEMetalShared::sharedDevice()->newComputePipelineState(
                library->newFunctionWithName(QStringLiteral("MetalImageTrackMixFilter")), nullptr);
    });
}

bool VEMetalBlendFilter::loadCPS()
{
    cps_ = nullptr;
    makeComputePipeline(QStringLiteral("VEMetalBlendFilter"), true);
    // The kernel goes into cps1_ because the colour path binds that one.
    cps1_ = cps_;
    isYUVOutput_ = false;
    backgroundColor_ = QColor();
    return cps1_ != nullptr;
}

std::array<float, 4> VEMetalImageTrackMixFilter::colorComponents(const QColor& color)
{
    // An invalid QColor still reports full alpha, so without this test "no colour" would come out
    // as opaque black.
    if (!color.isValid())
        return {0, 0, 0, 0};
    const QColor rgb = color.toRgb();
    return {float(rgb.redF()), float(rgb.greenF()), float(rgb.blueF()), float(rgb.alphaF())};
}

std::array<uint32_t, 2> VEMetalImageTrackMixFilter::threadgroupSize(uint32_t executionWidth, uint32_t maxThreads)
{
    // Half the execution width, but at least 1, so the division below is defined. Execution width
    // 32 with a maximum of 512 gives groups of 16 by 32.
    const uint32_t w = executionWidth >= 2 ? executionWidth / 2 : 1;
    return {w, std::max(1u, maxThreads / w)};
}

void VEMetalImageTrackMixFilter::setIsYUVOutput(bool yuv)
{
    QSizeF size;
    {
        Lock lock(nodeLock());
        isYUVOutput_ = yuv;
        size = outputSize_;
    }
    // Sending the current size through again makes or drops the planes for the new mode. The lock
    // is already released, so targets are not called while it is held.
    updateOutputSize(size);
}

void VEMetalImageTrackMixFilter::dropPlanes()
{
    yTexture_ = uTexture_ = vTexture_ = uvTexture_ = nullptr;
}

void VEMetalImageTrackMixFilter::updateOutputSize(const QSizeF& size)
{
    std::vector<VEMetalImageOutputPtr> targets;
    QSizeF newSize;
    {
        Lock lock(nodeLock());
        // Halves go to the even neighbour in the default rounding mode: 1080.5 becomes 1080 and
        // 1081.5 becomes 1082.
        newSize = QSizeF(std::nearbyint(size.width()), std::nearbyint(size.height()));
        setOutputSizeOnly(newSize);
        // An invisible size, or a side above 16384, is still recorded as the output size but
        // counts as 0 by 0 here, so the planes are dropped and renderPlanes then refuses the
        // frame.
        const bool valid = isVisiable(newSize) && newSize.width() <= 16384 && newSize.height() <= 16384;
        const uint32_t w = valid ? uint32_t(newSize.width()) : 0, h = valid ? uint32_t(newSize.height()) : 0;
        if (isYUVOutput_) {
            // Planes of the right size are kept. The Y plane stands for the set's size, and
            // uvTexture_ is not required.
            const bool keep = yTexture_ && uTexture_ && vTexture_ && yTexture_->width() == w && yTexture_->height() == h;
            if (!keep) {
                if (outputTexture_) {
                    VEMetalTextureCache::defaultTextureCache()->unlockTexture(outputTexture_);
                    outputTexture_ = nullptr;
                }
                if (valid)
                    makePlanes(w, h);
                else
                    dropPlanes();
            }
        } else {
            dropPlanes();
        }
        targets = targets_.targets();
    }
    // Works on the list copied under the lock, so a target's own resizing runs after this method
    // has let the lock go.
    for (const auto& target : targets)
        if (target && target->autoSize())
            target->updateOutputSize(newSize);
}

void VEMetalImageTrackMixFilter::updateParams()
{
    Lock lock(nodeLock());
    if (!colorBuffer_)
        colorBuffer_ = newBuffer(16);
    const auto c = colorComponents(backgroundColor_);
    for (size_t i = 0; i < 4; ++i)
        write(colorBuffer_, i * 4, c[i]);
}

int64_t VEMetalImageTrackMixFilter::nextAvailableTextureIndex()
{
    // The second input is tested first: once it is set the answer is 2, meaning no free slot,
    // whatever the state of the first.
    Lock lock(nodeLock());
    if (hasSetSecondTexture_)
        return 2;
    return hasSetFirstTexture_ ? 1 : 0;
}

bool VEMetalImageTrackMixFilter::hasUsableInputs()
{
    return vetwoinput::usableInputs(pTexture1_, pFirstFrameCheckDisabled_, pTexture2_, pSecondFrameCheckDisabled_);
}

void VEMetalImageTrackMixFilter::updateParamsForEncoder(gpu::ComputeCommandEncoder* encoder,
                                                        const gpu::TexturePtr& outputTexture)
{
    // Slots 1 to 3 stay unset because they belong to the plane kernel; the inputs keep slots 4 and
    // 5 in both modes.
    encoder->setComputePipelineState(cps1_);
    encoder->setTexture(outputTexture, 0);
    encoder->setTexture(pTexture1_, 4);
    encoder->setTexture(pTexture2_, 5);
    encoder->setBuffer(colorBuffer_, 0, 0);
    encoder->setBuffer(colorConversionMatrix_, 0, 1);
    encoder->setSamplerState(sampler_, 0);
}

void VEMetalImageTrackMixFilter::encodeComputePass(gpu::ComputeCommandEncoder* encoder,
                                                   const gpu::TexturePtr& outputTexture)
{
    const auto group = threadgroupSize(cps1_->threadExecutionWidth(), cps1_->maxTotalThreadsPerThreadgroup());
    // Group counts round up so the right and bottom edges are covered: 1920 by 1080 with groups of
    // 16 by 32 gives 120 by 34, the last row reaching past the picture.
    encoder->dispatchThreadgroups(gpu::Threads{(outputTexture->width() + group[0] - 1) / group[0],
                                               (outputTexture->height() + group[1] - 1) / group[1], 1},
                                  gpu::Threads{group[0], group[1], 1});
    encoder->endEncoding();
}

gpu::Fences VEMetalImageTrackMixFilter::renderToTextureAtTime(const foundation::MediaTime& time,
                                                              const gpu::Fences& fences, uint64_t textureIndex,
                                                              const VEMetalImageHander& hander)
{
    Lock lock(nodeLock());
    if (!canRenderTwoInputForTextureIndex(textureIndex)) {
        vetwoinput::addOnce(inputFences_, fences);
        return {};
    }
    gpu::Fences collected;
    // The swap empties the member, so fences of this frame cannot leak into the next one, even if
    // rendering fails below.
    collected.swap(inputFences_);
    if (!isYUVOutput_) {
        if (!cps1_) {
            logRenderFailure();
            clearAllTextures();
            return {};
        }
        return renderComputePass(time, fences, hander, collected, false);
    }
    return renderPlanes(time, fences, collected, hander);
}

gpu::Fences VEMetalImageTrackMixFilter::renderPlanes(const foundation::MediaTime& time, const gpu::Fences& fences,
                                                     const gpu::Fences& collected, const VEMetalImageHander& hander)
{
    updateTextureToRender();
    gpu::Fences produced;
    // Read once, because the wait before the pass and the lease after it must follow the same
    // decision.
    const bool anyAuto = anyTargetAutoRenders();
    gpu::CommandBufferPtr buffer = commandQueue_ ? commandQueue_->commandBuffer() : nullptr;
    // Frames read back by the completion: the planes are written once the
    // last frame's readers have let them go.
    if (buffer && !anyAuto) {
        if (!planesReleased_)
            planesReleased_ = sharedDevice()->newSharedEvent();
        // The wait is encoded before the encoder opens, so it holds back the whole pass. The first
        // frame waits for 0, which is already reached; the second waits for 1, signalled when the
        // first frame's lease ends.
        buffer->encodeWaitForEvent(planesReleased_, planeFrames_);
    }
    auto encoder = buffer ? buffer->computeCommandEncoder() : nullptr;
    if (!buffer || !encoder || !cps_ || !hasUsableInputs() || !isVisiable(outputSize_) || !yTexture_ || !uTexture_
        || !vTexture_) {
        // The encoder may already be open and has to be ended before it is dropped. planeFrames_
        // has not been raised yet, so the next frame does not wait for a lease that was never
        // made.
        logRenderFailure();
        if (encoder)
            encoder->endEncoding();
        clearRenderCache();
        return produced;
    }
    // Must come before the bindings, since it creates colorBuffer_ on first use.
    updateParams();
    encoder->setComputePipelineState(cps_);
    encoder->setTexture(yTexture_, 0);
    encoder->setTexture(uTexture_, 1);
    encoder->setTexture(vTexture_, 2);
    encoder->setTexture(uvTexture_, 3);
    encoder->setTexture(pTexture1_, 4);
    encoder->setTexture(pTexture2_, 5);
    encoder->setBuffer(colorBuffer_, 0, 0);
    encoder->setBuffer(colorConversionMatrix_, 0, 1);
    encoder->setSamplerState(sampler_, 0);
    buffer->enqueue();
    for (const auto& f : fences)
        encoder->waitForFence(f);
    for (const auto& f : collected)
        encoder->waitForFence(f);
    // These are what the targets returned for the previous frame, so the planes are not
    // overwritten while those passes still read them.
    for (const auto& f : waitFences_)
        encoder->waitForFence(f);
    auto fence = sharedDevice()->newFence();
    encoder->updateFence(fence);
    produced.push_back(fence);
    const auto group = threadgroupSize(cps_->threadExecutionWidth(), cps_->maxTotalThreadsPerThreadgroup());
    // The grid follows the U plane, not the output size: a 960 by 540 U plane with groups of 16 by
    // 32 needs 60 by 17 groups.
    encoder->dispatchThreadgroups(gpu::Threads{(uTexture_->width() + group[0] - 1) / group[0],
                                               (uTexture_->height() + group[1] - 1) / group[1], 1},
                                  gpu::Threads{group[0], group[1], 1});
    encoder->endEncoding();

    if (anyAuto) {
        appendCompletedBuffer(buffer, encoder, nullptr, nullptr);
        buffer->commit();
    } else {
        buffer->commit();
        // A second buffer makes the planes readable by the CPU. It is enqueued after the compute
        // buffer and waits for its fence, so it copies finished planes.
        gpu::CommandBufferPtr blitBuffer = commandQueue_->commandBuffer();
        auto blit = blitBuffer->blitCommandEncoder();
        blitBuffer->enqueue();
        for (const auto& f : produced)
            blit->waitForFence(f);
        for (const auto& t : {yTexture_, uTexture_, vTexture_, uvTexture_})
            if (t)
                blit->synchronizeTexture(t, 0, 0);
        blit->endEncoding();
        // The planes are readable when the handler runs, and after it while
        // the lease handed out there is held: the node's next frame waits
        // until its last holder lets it go (a completion that never runs
        // lets it go with its handler).
        struct Lease {
            std::shared_ptr<gpu::SharedEvent> released;
            uint64_t frame = 0;
            ~Lease() { released->setSignaledValue(frame); }
        };
        auto lease = std::make_shared<Lease>();
        lease->released = planesReleased_;
        // The raised count is both the value this lease signals and the value the next frame waits
        // for.
        lease->frame = ++planeFrames_;
        // Copies of the handler share this inner pointer. Moving the lease out of it ties the
        // lease to one run of the handler, not to the lifetime of the last copy.
        auto pending = std::make_shared<std::shared_ptr<Lease>>(std::move(lease));
        VEMetalImageHander done = [hander, pending](const VEMetalImageOutputPtr& node, const gpu::TexturePtr&) {
            std::shared_ptr<Lease> lease = std::move(*pending);
            const auto mix = std::dynamic_pointer_cast<VEMetalImageTrackMixFilter>(node);
            // Stored before the caller's handler runs, so that handler can take its own reference
            // through planesLease.
            if (mix && lease)
                mix->setLocked(mix->planesLease_, std::shared_ptr<void>(lease));
            if (hander)
                hander(node, nullptr);
            // Drops the node's reference. The local one goes on return, which signals the event
            // unless a reader still holds a lease.
            if (mix)
                mix->setLocked(mix->planesLease_, std::shared_ptr<void>());
        };
        appendCompletedBuffer(blitBuffer, blit, nullptr, done);
        blitBuffer->commit();
    }
    waitFences_ = informTargetsAboutNewFrameAtTime(time, produced, hander);
    return produced;
}
