#include "VEMetalImageOutput.h"

#include "VEImageTexture.h"
#include "VEMetalShared.h"
#include "VEMetalTextureCache.h"

#include "platform/foundation/DispatchQueue.h"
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
#include <cmath>
#include <typeinfo>

#include <cxxabi.h>

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

VEMetalTextureCache* pool()
{
    return VEMetalTextureCache::defaultTextureCache();
}

QString className(const std::type_info& type)
{
    int status = 0;
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    QString text = QString::fromLatin1(status == 0 && name ? name : type.name());
    std::free(name);
    return text;
}

const uint32_t kOutputUsage = gpu::TextureUsageShaderRead | gpu::TextureUsageShaderWrite | gpu::TextureUsageRenderTarget;

} // namespace

VEMetalImageOutput::~VEMetalImageOutput()
{
    // Each target gives back the texture this node delivered to it.
    for (const auto& target : targets_.targets())
        removeTarget(target);
    setPTexture1(nullptr);
    setPTexture2(nullptr);
    setPTexture3(nullptr);
    pool()->unlockTexture(inputTexture1_);
    pool()->unlockTexture(inputTexture2_);
    pool()->unlockTexture(inputTexture3_);
}

bool VEMetalImageOutput::init()
{
    targets_.clear();
    autoSize_ = true;
    autoRender_ = true;
    previewRect_ = QRectF(0, 0, 1, 1);
    loadMTKData();
    if (loadRPS())
        return true;
    return loadCPS();
}

void VEMetalImageOutput::loadMTKData()
{
    auto device = sharedDevice();
    commandQueue_ = device->newCommandQueue();
    defaultLibrary_ = VEMetalShared::sharedLibrary();
    gpu::SamplerDescriptor d;
    d.normalizedCoordinates = true;
    d.sAddressMode = d.tAddressMode = d.rAddressMode = gpu::SamplerAddressMode::ClampToEdge;
    d.minFilter = d.magFilter = gpu::SamplerMinMagFilter::Linear;
    d.mipFilter = gpu::SamplerMipFilter::NotMipmapped;
    sampler_ = device->newSamplerState(d);
}

gpu::DevicePtr VEMetalImageOutput::sharedDevice()
{
    Lock lock(mutex_);
    return VEMetalShared::sharedDevice();
}

bool VEMetalImageOutput::makeComputePipelineFromLibrary(const gpu::LibraryPtr& library, const QString& kernelName,
                                                        bool logError)
{
    gpu::FunctionPtr function = library ? library->newFunctionWithName(kernelName) : nullptr;
    QString error;
    gpu::ComputePipelineStatePtr state =
        function ? VEMetalShared::sharedDevice()->newComputePipelineState(function, &error) : nullptr;
    if (!function)
        error = QStringLiteral("no function \"%1\" in the shader library").arg(kernelName);
    if (!state && logError)
        foundation::log("Metal", error, foundation::LogLevel::Error);
    if (state)
        cps_ = state;
    return state != nullptr;
}

bool VEMetalImageOutput::makeComputePipeline(const QString& kernelName, bool logError)
{
    return makeComputePipelineFromLibrary(defaultLibrary_, kernelName, logError);
}

gpu::BufferPtr VEMetalImageOutput::newBuffer(size_t length)
{
    return VEMetalShared::sharedDevice()->newBuffer(length);
}

size_t VEMetalImageOutput::bufferLength(const gpu::BufferPtr& buffer)
{
    return buffer ? buffer->length() : 0;
}

void* VEMetalImageOutput::bufferContents(const gpu::BufferPtr& buffer)
{
    return buffer ? buffer->contents() : nullptr;
}

bool VEMetalImageOutput::loadRPS()
{
    return false;
}

bool VEMetalImageOutput::loadCPS()
{
    return makeComputePipeline(QStringLiteral("MetalImageOutput"));
}

// A. Targets


void VEMetalImageOutput::addTarget(const VEMetalImageOutputPtr& target, int64_t textureLocation)
{
    if (!target)
        return;
    QSizeF size;
    {
        Lock lock(mutex_);
        targets_.add(target, adjustedLocationForTarget(target, textureLocation));
        size = outputSize_;
    }
    if (target->autoSize())
        target->updateOutputSize(size);
}

int64_t VEMetalImageOutput::adjustedLocationForTarget(const VEMetalImageOutputPtr&, int64_t location)
{
    return location;
}




int64_t VEMetalImageOutput::nextAvailableTextureIndex()
{
    return 0;
}



std::vector<VEMetalImageOutputPtr> VEMetalImageOutput::pTargets()
{
    Lock lock(mutex_);
    return pTargets_;
}

std::vector<int64_t> VEMetalImageOutput::pTargetTextureIndices()
{
    Lock lock(mutex_);
    return pTargetTextureIndices_;
}

// B, C. Inputs

void VEMetalImageOutput::setInputTexture(const gpu::TexturePtr& texture, uint64_t index, VEMetalImageOutputProtocal*)
{
    Lock lock(mutex_);
    pool()->lockTexture(texture);
    inputDrawnAreas_[std::min<uint64_t>(index, 2)] = nullptr;
    inputHandedOver_[std::min<uint64_t>(index, 2)] = false;
    inputContentsStamps_[std::min<uint64_t>(index, 2)] = 0;
    if (index == 0) {
        pool()->unlockTexture(inputTexture1_);
        inputTexture1_ = texture;
        hasSetFirstTexture_ = true;
        hasReceivedFirstFrame_ = false;
    } else if (index == 1) {
        pool()->unlockTexture(inputTexture2_);
        inputTexture2_ = texture;
        hasSetSecondTexture_ = true;
        hasReceivedSecondFrame_ = false;
    } else {
        pool()->unlockTexture(inputTexture3_);
        inputTexture3_ = texture;
        hasReceivedThirdFrame_ = false;
    }
}

void VEMetalImageOutput::setInputDrawnArea(uint64_t index, const gpu::BufferPtr& area)
{
    Lock lock(mutex_);
    inputDrawnAreas_[std::min<uint64_t>(index, 2)] = area;
}

void VEMetalImageOutput::setInputContentsStamp(uint64_t index, uint64_t stamp)
{
    Lock lock(mutex_);
    inputContentsStamps_[std::min<uint64_t>(index, 2)] = stamp;
}

void VEMetalImageOutput::setInputHandedOver(uint64_t index)
{
    Lock lock(mutex_);
    inputHandedOver_[std::min<uint64_t>(index, 2)] = true;
}

void VEMetalImageOutput::clearTextureAtIndex(uint64_t index)
{
    Lock lock(mutex_);
    inputDrawnAreas_[std::min<uint64_t>(index, 2)] = nullptr;
    inputHandedOver_[std::min<uint64_t>(index, 2)] = false;
    inputContentsStamps_[std::min<uint64_t>(index, 2)] = 0;
    if (index == 0) {
        if (inputTexture1_) {
            if (!pool()->unlockTexture(inputTexture1_) && inputTexture1_ == pTexture1_)
                foundation::log("Metal", QStringLiteral("错误%1 - 4").arg(className(typeid(*this))),
                                foundation::LogLevel::Error);
        }
        inputTexture1_.reset();
        hasSetFirstTexture_ = false;
        hasReceivedFirstFrame_ = false;
    } else if (index == 1) {
        pool()->unlockTexture(inputTexture2_);
        inputTexture2_.reset();
        hasSetSecondTexture_ = false;
        hasReceivedSecondFrame_ = false;
    } else {
        pool()->unlockTexture(inputTexture3_);
        inputTexture3_.reset();
        hasReceivedThirdFrame_ = false;
    }
}

void VEMetalImageOutput::clearAllTextures()
{
    Lock lock(mutex_);
    clearTextureAtIndex(0);
    clearTextureAtIndex(1);
    clearTextureAtIndex(2);
    hasSetFirstTexture_ = hasSetSecondTexture_ = false;
    hasReceivedFirstFrame_ = hasReceivedSecondFrame_ = hasReceivedThirdFrame_ = false;
}

gpu::TexturePtr VEMetalImageOutput::inputTexture1()
{
    Lock lock(mutex_);
    return inputTexture1_;
}

gpu::TexturePtr VEMetalImageOutput::inputTexture2()
{
    Lock lock(mutex_);
    return inputTexture2_;
}

gpu::TexturePtr VEMetalImageOutput::inputTexture3()
{
    Lock lock(mutex_);
    return inputTexture3_;
}

// D. Input checks

void VEMetalImageOutput::disableFirstFrameCheck()
{
    Lock lock(mutex_);
    firstFrameCheckDisabled_ = true;
}

void VEMetalImageOutput::enableFirstFrameCheck()
{
    Lock lock(mutex_);
    firstFrameCheckDisabled_ = false;
}

void VEMetalImageOutput::disableSecondFrameCheck()
{
    Lock lock(mutex_);
    secondFrameCheckDisabled_ = true;
}

void VEMetalImageOutput::enableSecondFrameCheck()
{
    Lock lock(mutex_);
    secondFrameCheckDisabled_ = false;
}

void VEMetalImageOutput::disableThirdFrameCheck()
{
    Lock lock(mutex_);
    thirdFrameCheckDisabled_ = true;
}

void VEMetalImageOutput::enableThirdFrameCheck()
{
    Lock lock(mutex_);
    thirdFrameCheckDisabled_ = false;
}

bool VEMetalImageOutput::canRenderOneInputForTextureIndex(uint64_t)
{
    if (pHasReceivedFirstFrame_ || hasReceivedFirstFrame_)
        return false;
    hasReceivedFirstFrame_ = true;
    return true;
}

bool VEMetalImageOutput::canRenderTwoInputForTextureIndex(uint64_t index)
{
    return canRenderInputs(index, 2);
}

bool VEMetalImageOutput::canRenderThreeInputForTextureIndex(uint64_t index)
{
    return canRenderInputs(index, 3);
}

bool VEMetalImageOutput::canRenderInputs(uint64_t index, int count)
{
    const bool latched[3] = {pHasReceivedFirstFrame_, pHasReceivedSecondFrame_, pHasReceivedThirdFrame_};
    bool* received[3] = {&hasReceivedFirstFrame_, &hasReceivedSecondFrame_, &hasReceivedThirdFrame_};
    const bool disabled[3] = {firstFrameCheckDisabled_, secondFrameCheckDisabled_, thirdFrameCheckDisabled_};
    auto all = [count](auto flag) {
        for (int i = 0; i < count; ++i)
            if (!flag(i))
                return false;
        return true;
    };
    if (all([&](int i) { return latched[i]; }) || all([&](int i) { return *received[i]; }))
        return false;
    *received[std::min<uint64_t>(index, 2)] = true;
    for (int i = 0; i < 3; ++i)
        if (disabled[i])
            *received[i] = true;
    return all([&](int i) { return *received[i]; });
}

gpu::Fences VEMetalImageOutput::renderWhenInputsArrive(int count, const foundation::MediaTime& time,
                                                       const gpu::Fences& fences, uint64_t textureIndex,
                                                       const VEMetalImageHander& hander)
{
    Lock lock(mutex_);
    if (!canRenderInputs(textureIndex, count)) {
        // Kept, each once, until the input that completes the frame arrives.
        for (const auto& f : fences)
            if (std::find(inputFences_.begin(), inputFences_.end(), f) == inputFences_.end())
                inputFences_.push_back(f);
        return {};
    }
    gpu::Fences saved;
    saved.swap(inputFences_);
    return renderComputePass(time, fences, hander, saved, true);
}

bool VEMetalImageOutput::isFrameInFlight()
{
    Lock lock(mutex_);
    return pHasReceivedFirstFrame_ || pHasReceivedSecondFrame_ || pHasReceivedThirdFrame_;
}

// E. Render

void VEMetalImageOutput::processImageWithHander(const VEMetalImageHander& hander)
{
    processImageAtTime(foundation::MediaTime::invalid(), hander);
}

void VEMetalImageOutput::processImageAtTime(const foundation::MediaTime&, const VEMetalImageHander& hander)
{
    renderToTextureAtTime(foundation::MediaTime::invalid(), hander);
}

void VEMetalImageOutput::renderToTextureAtTime(const foundation::MediaTime&, const VEMetalImageHander& hander)
{
    const gpu::Fences fences = renderToTextureAtTime(foundation::MediaTime::invalid(), waitFences(), hander);
    setWaitFences(fences);
}

gpu::Fences VEMetalImageOutput::renderToTextureAtTime(const foundation::MediaTime& time, const gpu::Fences& fences,
                                                      const VEMetalImageHander& hander)
{
    return renderToTextureAtTime(time, fences, uint64_t(0), hander);
}

void VEMetalImageOutput::renderToTextureAtTime(const foundation::MediaTime&, uint64_t textureIndex,
                                               const VEMetalImageHander& hander)
{
    const gpu::Fences fences = renderToTextureAtTime(foundation::MediaTime::invalid(), waitFences(), textureIndex, hander);
    setWaitFences(fences);
}

gpu::Fences VEMetalImageOutput::renderToTextureAtTime(const foundation::MediaTime& time, const gpu::Fences& fences,
                                                      uint64_t textureIndex, const VEMetalImageHander& hander)
{
    Lock lock(mutex_);
    if (!canRenderOneInputForTextureIndex(textureIndex))
        return {};
    return renderComputePass(time, fences, hander);
}

bool VEMetalImageOutput::hasUsableInputs()
{
    return pTexture1_ && pTexture1_->width() > 0 && pTexture1_->height() > 0;
}

void VEMetalImageOutput::logRenderFailure()
{
    foundation::log("Metal", QStringLiteral("%1 渲染失败").arg(className(typeid(*this))), foundation::LogLevel::Error);
}

bool VEMetalImageOutput::anyTargetAutoRenders()
{
    for (const auto& t : pTargets_)
        if (t && t->autoRender())
            return true;
    return false;
}

void VEMetalImageOutput::dispatchOver(gpu::ComputeCommandEncoder* encoder, const gpu::TexturePtr& outputTexture)
{
    const uint32_t w = cps_->threadExecutionWidth();
    const uint32_t h = cps_->maxTotalThreadsPerThreadgroup() / w;
    encoder->dispatchThreadgroups(gpu::Threads{(outputTexture->width() + w - 1) / w,
                                               (outputTexture->height() + h - 1) / h, 1},
                                  gpu::Threads{w, h, 1});
}

void VEMetalImageOutput::encodeComputePass(gpu::ComputeCommandEncoder* encoder, const gpu::TexturePtr& outputTexture)
{
    dispatchOver(encoder, outputTexture);
    encoder->endEncoding();
}

gpu::Fences VEMetalImageOutput::renderComputePass(const foundation::MediaTime& time, const gpu::Fences& fences,
                                                  const VEMetalImageHander& hander, const gpu::Fences& extraWaits,
                                                  bool sharedCommit)
{
    Lock lock(mutex_);
    updateTextureToRender();
    if (const gpu::TexturePtr through = forwardableInput())
        return passInputOn(through, time, fences, extraWaits, hander);
    gpu::Fences produced;
    gpu::CommandBufferPtr buffer = commandQueue_ ? commandQueue_->commandBuffer() : nullptr;
    std::shared_ptr<gpu::ComputeCommandEncoder> encoder = buffer ? buffer->computeCommandEncoder() : nullptr;
    const QSizeF size = renderOutputSize();
    const gpu::ComputePipelineStatePtr pass = passPipeline();
    gpu::TexturePtr output;
    if (buffer && encoder && pass && hasUsableInputs() && isVisiable(size)) {
        // A kernel that writes every pixel of its output needs no cleared texture.
        if (const gpu::TexturePtr inPlace = outputInPlace())
            output = pool()->lockTexture(inPlace); // the lock a fetched output would come with
        else if ((pass->function()->entry().flags & TAVLO_KERNEL_WRITES_EVERY_PIXEL) && !needMipmapped())
            output = pool()->fetchOverwrittenTextureForSize(size, gpu::PixelFormat::BGRA8Unorm, gpu::StorageMode::Managed,
                                                            kOutputUsage, needMipmapped());
        else
            output = pool()->fetchTextureForSize(size, gpu::PixelFormat::BGRA8Unorm, gpu::StorageMode::Managed,
                                                 kOutputUsage, needMipmapped());
    }
    if (!output) {
        logRenderFailure();
        if (encoder)
            encoder->endEncoding();
        clearRenderCache();
        return {};
    }
    const bool anyAuto = anyTargetAutoRenders();
    encoder->setComputePipelineState(pass);
    updateParams();
    updateParamsForEncoder(encoder.get(), output);
    buffer->enqueue();
    for (const auto& f : fences)
        encoder->waitForFence(f);
    for (const auto& f : extraWaits)
        encoder->waitForFence(f);
    for (const auto& f : waitFences_)
        encoder->waitForFence(f);
    auto fence = sharedDevice()->newFence();
    encoder->updateFence(fence);
    produced.push_back(fence);
    encodeComputePass(encoder.get(), output);

    gpu::Fences passedOn;
    if (sharedCommit) {
        commitWithBuffer(buffer, encoder, output, hander);
        passedOn = produced;
    } else if (anyAuto) {
        encodeAfterPass(buffer, output);
        appendCompletedBuffer(buffer, encoder, output, nullptr);
        buffer->commit();
        passedOn = produced;
    } else {
        // The node ends the chain (or its targets wait to be told): make its
        // output visible to the CPU and call the handler once that is done.
        buffer->commit();
        gpu::CommandBufferPtr blitBuffer = commandQueue_->commandBuffer();
        auto blit = blitBuffer->blitCommandEncoder();
        blitBuffer->enqueue();
        for (const auto& f : produced)
            blit->waitForFence(f);
        auto blitFence = sharedDevice()->newFence();
        blit->updateFence(blitFence);
        passedOn.push_back(blitFence);
        blit->synchronizeTexture(output, 0, 0);
        blit->endEncoding();
        encodeAfterPass(blitBuffer, output);
        VEMetalImageHander wrapper;
        if (hander)
            wrapper = [hander](const VEMetalImageOutputPtr& node, const gpu::TexturePtr& texture) { hander(node, texture); };
        appendCompletedBuffer(blitBuffer, blit, output, wrapper);
        blitBuffer->commit();
    }
    // Handed over only when no handler of this pass reads the output.
    outputHandedOver_ = handsOutputOver() && anyAuto && !isSyncCommit_;
    waitFences_ = informTargetsAboutNewFrameAtTime(time, passedOn, output, hander);
    outputHandedOver_ = false;
    pool()->unlockTexture(output);
    return passedOn;
}

bool VEMetalImageOutput::isPixelForPixel(const gpu::TexturePtr& texture)
{
    return texture && texture->pixelFormat() == gpu::PixelFormat::BGRA8Unorm && texture->sampleCount() == 1
        && texture->textureType() == gpu::TextureType::Type2D && texture->mipmapLevelCount() == 1
        && QSizeF(texture->width(), texture->height()) == renderOutputSize();
}

gpu::TexturePtr VEMetalImageOutput::handedOverInputToWrite()
{
    Lock lock(mutex_);
    const gpu::TexturePtr& input = pTexture1_;
    if (!input || !pInputHandedOver(0) || needMipmapped() || !isPixelForPixel(input)
        || !(input->usage() & gpu::TextureUsageShaderWrite) || !pool()->isEnableReferenceCountingForTexture(input))
        return nullptr;
    return input;
}

gpu::TexturePtr VEMetalImageOutput::pixelwiseOutputInPlace()
{
    Lock lock(mutex_);
    // A kernel that leaves pixels alone would leave the input's there, not a cleared output's.
    const gpu::ComputePipelineStatePtr pass = passPipeline();
    if (!pass || !(pass->function()->entry().flags & TAVLO_KERNEL_WRITES_EVERY_PIXEL))
        return nullptr;
    return handedOverInputToWrite();
}

gpu::TexturePtr VEMetalImageOutput::forwardableInput()
{
    Lock lock(mutex_);
    const gpu::TexturePtr texture = inputPassedOn();
    if (!texture || needMipmapped() || !anyTargetAutoRenders())
        return nullptr;
    if (texture->pixelFormat() != gpu::PixelFormat::BGRA8Unorm || texture->sampleCount() != 1
        || texture->textureType() != gpu::TextureType::Type2D
        || QSizeF(texture->width(), texture->height()) != renderOutputSize())
        return nullptr;
    return texture;
}

gpu::Fences VEMetalImageOutput::passInputOn(const gpu::TexturePtr& texture, const foundation::MediaTime& time,
                                            const gpu::Fences& fences, const gpu::Fences& extraWaits,
                                            const VEMetalImageHander& hander)
{
    Lock lock(mutex_);
    gpu::Fences passedOn = fences;
    for (const auto& f : extraWaits)
        if (std::find(passedOn.begin(), passedOn.end(), f) == passedOn.end())
            passedOn.push_back(f);
    // What the input came with goes on with it: where its pass drew,
    // whether it was handed over (this node lets go of it right after) and
    // its contents stamp.
    const gpu::TexturePtr inputs[3] = {pTexture1_, pTexture2_, pTexture3_};
    for (int i = 0; i < 3; ++i)
        if (inputs[i] == texture) {
            outputDrawnArea_ = pInputDrawnAreas_[i];
            outputHandedOver_ = pInputHandedOver_[i];
            outputContentsStamp_ = pInputContentsStamps_[i];
            break;
        }
    // The targets lock the texture as their input before the snapshot lets go of it.
    waitFences_ = informTargetsAboutNewFrameAtTime(time, passedOn, texture, hander);
    outputDrawnArea_ = nullptr;
    outputHandedOver_ = false;
    outputContentsStamp_ = 0;
    clearRenderCache();
    return passedOn;
}

void VEMetalImageOutput::updateParamsForEncoder(gpu::ComputeCommandEncoder* encoder, const gpu::TexturePtr& outputTexture)
{
    encoder->setTexture(outputTexture, 0);
    encoder->setTexture(pTexture1_, 1);
    encoder->setSamplerState(sampler_, 0);
}

void VEMetalImageOutput::updateTextureToRender()
{
    Lock lock(mutex_);
    pHasReceivedFirstFrame_ = hasReceivedFirstFrame_;
    pHasReceivedSecondFrame_ = hasReceivedSecondFrame_;
    pHasReceivedThirdFrame_ = hasReceivedThirdFrame_;
    setPTexture1(inputTexture1_);
    setPTexture2(inputTexture2_);
    setPTexture3(inputTexture3_);
    pool()->unlockTexture(inputTexture1_);
    pool()->unlockTexture(inputTexture2_);
    pool()->unlockTexture(inputTexture3_);
    inputTexture1_.reset();
    inputTexture2_.reset();
    inputTexture3_.reset();
    pInputDrawnAreas_ = inputDrawnAreas_;
    inputDrawnAreas_ = {};
    pInputHandedOver_ = inputHandedOver_;
    inputHandedOver_ = {};
    pInputContentsStamps_ = inputContentsStamps_;
    inputContentsStamps_ = {};
    pTargets_ = targets_.targets();
    pTargetTextureIndices_ = targets_.locations();
    pFirstFrameCheckDisabled_ = firstFrameCheckDisabled_;
    pSecondFrameCheckDisabled_ = secondFrameCheckDisabled_;
    pThirdFrameCheckDisabled_ = thirdFrameCheckDisabled_;
    hasReceivedFirstFrame_ = hasReceivedSecondFrame_ = hasReceivedThirdFrame_ = false;
}

void VEMetalImageOutput::clearRenderCache()
{
    Lock lock(mutex_);
    setPTexture1(nullptr);
    setPTexture2(nullptr);
    setPTexture3(nullptr);
    pInputDrawnAreas_ = {};
    pInputHandedOver_ = {};
    pInputContentsStamps_ = {};
    pHasReceivedFirstFrame_ = pHasReceivedSecondFrame_ = pHasReceivedThirdFrame_ = false;
}

namespace {

void storeSnapshot(gpu::TexturePtr& slot, const gpu::TexturePtr& texture)
{
    if (slot == texture)
        return;
    pool()->lockTexture(texture);
    pool()->unlockTexture(slot);
    slot = texture;
}

} // namespace

void VEMetalImageOutput::setPTexture1(const gpu::TexturePtr& texture)
{
    Lock lock(mutex_);
    storeSnapshot(pTexture1_, texture);
}

void VEMetalImageOutput::setPTexture2(const gpu::TexturePtr& texture)
{
    Lock lock(mutex_);
    storeSnapshot(pTexture2_, texture);
}

void VEMetalImageOutput::setPTexture3(const gpu::TexturePtr& texture)
{
    Lock lock(mutex_);
    storeSnapshot(pTexture3_, texture);
}

gpu::TexturePtr VEMetalImageOutput::pTexture1()
{
    Lock lock(mutex_);
    return pTexture1_;
}

gpu::TexturePtr VEMetalImageOutput::pTexture2()
{
    Lock lock(mutex_);
    return pTexture2_;
}

gpu::TexturePtr VEMetalImageOutput::pTexture3()
{
    Lock lock(mutex_);
    return pTexture3_;
}

// F. Commits and completion

void VEMetalImageOutput::appendCompletedBuffer(const gpu::CommandBufferPtr& buffer, const std::shared_ptr<void>&,
                                               const gpu::TexturePtr& outputTexture, const VEMetalImageHander& hander)
{
    Lock lock(mutex_);
    pool()->lockTexture(outputTexture);
    pool()->lockTexture(outputTexture);
    gpu::TexturePtr kept1 = pool()->lockTexture(pTexture1_);
    gpu::TexturePtr kept2 = pool()->lockTexture(pTexture2_);
    gpu::TexturePtr kept3 = pool()->lockTexture(pTexture3_);
    setPTexture1(nullptr);
    setPTexture2(nullptr);
    setPTexture3(nullptr);
    auto self = std::static_pointer_cast<VEMetalImageOutput>(shared_from_this());
    buffer->addCompletedHandler([self, kept1, kept2, kept3, outputTexture, hander](const gpu::CommandBufferPtr&) {
        for (const auto& kept : {kept1, kept2, kept3})
            if (kept)
                pool()->unlockTexture(kept);
        {
            // The frame leaves flight before the handler runs, so a handler
            // may render the node's next frame.
            Lock nodeLock(self->mutex_);
            self->pHasReceivedFirstFrame_ = self->pHasReceivedSecondFrame_ = self->pHasReceivedThirdFrame_ = false;
        }
        if (hander)
            hander(self, outputTexture);
        Lock nodeLock(self->mutex_);
        pool()->unlockTexture(outputTexture);
        pool()->unlockTexture(outputTexture);
    });
}

void VEMetalImageOutput::commitWithBuffer(const gpu::CommandBufferPtr& buffer, const std::shared_ptr<void>& encoder,
                                          const gpu::TexturePtr& outputTexture, const VEMetalImageHander& hander)
{
    Lock lock(mutex_);
    const bool anyAuto = anyTargetAutoRenders();
    if (isSyncCommit_) {
        buffer->commit();
        buffer->waitUntilCompleted();
        if (!anyAuto && hander)
            hander(shared_from_this(), outputTexture);
        clearRenderCache();
    } else {
        appendCompletedBuffer(buffer, encoder, outputTexture, anyAuto ? VEMetalImageHander() : hander);
        buffer->commit();
        buffer->waitUntilScheduled();
    }
}

// G. Informing the targets

gpu::Fences VEMetalImageOutput::informTargetsAboutNewFrameAtTime(const foundation::MediaTime& time,
                                                                 const gpu::Fences& fences,
                                                                 const VEMetalImageHander& hander)
{
    return informTargetsAboutNewFrameAtTime(time, fences, outputTexture(), hander);
}

gpu::Fences VEMetalImageOutput::informTargetsAboutNewFrameAtTime(const foundation::MediaTime& time,
                                                                 const gpu::Fences& fences,
                                                                 const gpu::TexturePtr& texture,
                                                                 const VEMetalImageHander& hander)
{
    Lock lock(mutex_);
    const auto targets = pTargets_;
    const auto indices = pTargetTextureIndices_;
    // An output drawn for one target that renders it at once is that target's alone.
    const bool handOver = outputHandedOver_ && targets.size() == 1 && indices.size() == 1 && targets[0]->autoRender();
    for (size_t i = 0; i < targets.size() && i < indices.size(); ++i) {
        const uint64_t index = uint64_t(std::max<int64_t>(0, indices[i]));
        targets[i]->setInputTexture(texture, index, this);
        if (outputDrawnArea_ || handOver || outputContentsStamp_)
            if (auto* node = dynamic_cast<VEMetalImageOutput*>(targets[i].get())) {
                if (outputDrawnArea_)
                    node->setInputDrawnArea(index, outputDrawnArea_);
                if (handOver)
                    node->setInputHandedOver(index);
                if (outputContentsStamp_)
                    node->setInputContentsStamp(index, outputContentsStamp_);
            }
    }
    gpu::Fences collected;
    for (size_t i = 0; i < targets.size() && i < indices.size(); ++i) {
        const auto& target = targets[i];
        if (target->autoRender()) {
            const gpu::Fences answered =
                target->renderToTextureAtTime(time, fences, uint64_t(std::max<int64_t>(0, indices[i])), hander);
            collected.insert(collected.end(), answered.begin(), answered.end());
        } else if (!fences.empty()) {
            gpu::Fences waits = target->waitFences();
            waits.insert(waits.end(), fences.begin(), fences.end());
            target->setWaitFences(waits);
        }
    }
    return collected;
}

// H. Sizes

QSizeF VEMetalImageOutput::roundedOutputSize(const QSizeF& size)
{
    // Nearest whole numbers, ties to even; no size at all means the default frame.
    QSizeF rounded(std::nearbyint(size.width()), std::nearbyint(size.height()));
    if (rounded.width() == 0 && rounded.height() == 0)
        rounded = QSizeF(1920, 1080);
    return rounded;
}

void VEMetalImageOutput::updateOutputSize(const QSizeF& size)
{
    std::vector<VEMetalImageOutputPtr> targets;
    QSizeF newSize;
    {
        Lock lock(mutex_);
        outputSize_ = roundedOutputSize(size);
        newSize = outputSize_;
        // The current targets, so a size set on a wired chain before its
        // first frame reaches the whole chain.
        targets = targets_.targets();
    }
    for (const auto& target : targets)
        if (target && target->autoSize() && target->outputSize() != newSize)
            target->updateOutputSize(newSize);
}

QSizeF VEMetalImageOutput::outputSize()
{
    Lock lock(mutex_);
    return outputSize_;
}

bool VEMetalImageOutput::isVisiable(const QSizeF& size)
{
    return std::isfinite(size.width()) && std::isfinite(size.height()) && size.width() > 0 && size.height() > 0;
}

void VEMetalImageOutput::createBlankTextureWithOutputSize(const QSizeF& size)
{
    Lock lock(mutex_);
    outputSize_ = roundedOutputSize(size);
    if (outputTexture_)
        return;
    gpu::TextureDescriptor d = gpu::TextureDescriptor::texture2DDescriptor(
        gpu::PixelFormat::BGRA8Unorm, uint32_t(outputSize_.width()), uint32_t(outputSize_.height()), false);
    d.storageMode = gpu::StorageMode::Managed;
    d.usage = kOutputUsage;
    outputTexture_ = sharedDevice()->newTexture(d);
    if (outputTexture_) {
        const size_t row = size_t(outputTexture_->width()) * 4;
        std::vector<uint8_t> zeros(row * outputTexture_->height(), 0);
        outputTexture_->replaceRegion(gpu::Region::make2D(0, 0, outputTexture_->width(), outputTexture_->height()), 0,
                                      zeros.data(), row);
    }
}

// Read-back

gpu::TexturePtr VEMetalImageOutput::outputTexture()
{
    Lock lock(mutex_);
    return outputTexture_;
}

void VEMetalImageOutput::setOutputTexture(const gpu::TexturePtr& texture)
{
    Lock lock(mutex_);
    outputTexture_ = texture;
}

QByteArray VEMetalImageOutput::data()
{
    const gpu::TexturePtr texture = outputTexture();
    if (!texture)
        return {};
    const size_t row = size_t(texture->width()) * 4;
    QByteArray bytes(qsizetype(row * texture->height()), Qt::Uninitialized);
    texture->getBytes(bytes.data(), row, gpu::Region::make2D(0, 0, texture->width(), texture->height()), 0);
    return bytes;
}

std::shared_ptr<media::PixelBuffer> VEMetalImageOutput::pixbuffer()
{
    const gpu::TexturePtr texture = outputTexture();
    if (!texture)
        return nullptr;
    auto buffer = media::PixelBuffer::create(int(texture->width()), int(texture->height()),
                                             media::PixelFormatType::BGRA32, 16);
    if (!buffer)
        return nullptr;
    const QByteArray bytes = data();
    const size_t row = size_t(texture->width()) * 4;
    buffer->lockBaseAddress();
    for (uint32_t y = 0; y < texture->height(); ++y)
        std::memcpy(buffer->baseAddress() + y * buffer->bytesPerRow(), bytes.constData() + y * row, row);
    buffer->unlockBaseAddress();
    return buffer;
}

QImage VEMetalImageOutput::image()
{
    return imageWithTexture(outputTexture());
}

QImage VEMetalImageOutput::imageWithTexture(const gpu::TexturePtr& texture)
{
    return VEImageTexture::imageWithTexture(texture);
}

QImage VEMetalImageOutput::imageWithTexture(const gpu::TexturePtr& texture, const QRectF& rect)
{
    return VEImageTexture::imageWithTexture(texture, rect);
}

// Accessors





bool VEMetalImageOutput::autoSize()
{
    Lock lock(mutex_);
    return autoSize_;
}

void VEMetalImageOutput::setAutoSize(bool autoSize)
{
    Lock lock(mutex_);
    autoSize_ = autoSize;
}

QRectF VEMetalImageOutput::previewRect()
{
    Lock lock(mutex_);
    return previewRect_;
}

void VEMetalImageOutput::setPreviewRect(const QRectF& rect)
{
    Lock lock(mutex_);
    previewRect_ = rect;
}

// Warm-up

void VEMetalImageOutput::metalLibLoadingProgress(
    const std::function<void(int position, int count, const QString& name)>& progress,
    const std::function<void(bool finished)>& complention)
{
    static const char* const kNames[] = {
        "MetalImageYUV2RGBFilter", "MetalImageAdjustFilter", "MetalImageLookupFilter", "MetalImageContrastFilter",
        "MetalImageParticleFilter", "MetalImageRemoveBackgroundColor", "MetalTailoringFilter",
        "MetalImageiOSBlurFilter", "MetalImageGaussianBlurFilter", "MetalImageGrayscaleFilter",
        "MetalImageRGB2YUVFilter", "MetalImageTransitionFilter", "MetalImageWhiteBalanceFilter",
        "MetalImageAlphaBlendFilter", "MetalImageHSBFilter", "VEMetalImageHighLightShadowFilter",
        "MetalImageBrightnessFilter", "MetalImageTwoMergeFilter", "MetalImageOutlineFilter",
        "MetalImageTrackMixFilter", "MetalImageWaterRippleFilter", "MetalImageCustomFilter05",
        "MetalImageCustomFilter01", "MetalImageCustomFilter06", "MetalImageCustomFilter08",
        "MetalImageCustomFilter02", "MetalImageGaussianBlurFilter2", "MetalImageOutput", "MetalImageCustomFilter07",
        "kBilateralFilter", "kSingleComponentGaussianBlurFilter", "kDirectionalSobelEdgeDetection",
        "kDirectionalNonmaximumSuppression", "kNearbyTexelSamplingFilter", "kBeautifyFilter",
        "MetalImageCustomFilter03", "MetalImageGaussianBlurFilter", "MetalImageCustomFilter10",
        "MetalImageCustomFilter04", "MetalImageWhirlpoolFilter", "kCVPixelBufferYUV2RGBFilter",
        "VEMetalImageFeatherFilter", "MetalImageNeonFilter", "MetalImageMaskFilter", "MetalImageFilterGhost",
        "MetalImageRadiaBlurFilter", "MetalImageLinearBlueFilter", "VEMetalImageHVFlipFilter",
        "MetalImageMirrorFilter", "MetalImageMosaicFilter", "MetalImageTriangleFilter", "MetalImageSwirlFilter",
        "MetalImageFishEyeFilter", "MetalImageWaveFilter", "MetalImageTVWallFilter", "MetalImageVideoWallFilter",
        "VEMetalImageShakeFilter", "VEMetalImageOpening02", "VEMetalBlendFilter", "VEMetalImageOpening01",
        "MetalImageGlitchFilter", "VEMetalImageVerticleClosingRotateFilter", "VEMetalImageVerticleOpeningFilter",
    };
    const int count = int(sizeof(kNames) / sizeof(kNames[0]));
    auto device = VEMetalShared::sharedDevice();
    auto library = VEMetalShared::sharedLibrary();
    for (int i = 0; i < count; ++i) {
        const QString name = QString::fromLatin1(kNames[i]);
        foundation::log("Metal", QStringLiteral("lodingName %1").arg(name), foundation::LogLevel::Debug);
        if (library)
            device->newComputePipelineState(library->newFunctionWithName(name), nullptr);
        if (progress)
            progress(i + 1, count, name);
    }
    if (complention)
        complention(true);
}

void VEMetalImageOutput::initialize1()
{
    warmUpKernel(QStringLiteral("MetalImageOutput"));
}

void VEMetalImageOutput::warmUpKernel(const QString& kernelName)
{
    foundation::DispatchQueue::global()->async([kernelName] {
        if (auto library = VEMetalShared::sharedLibrary())
            VEMetalShared::sharedDevice()->newComputePipelineState(library->newFunctionWithName(kernelName), nullptr);
    });
}
