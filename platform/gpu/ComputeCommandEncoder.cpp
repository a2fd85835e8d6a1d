#include "platform/gpu/ComputeCommandEncoder.h"

#include "platform/gpu/Buffer.h"
#include "platform/gpu/CommandBuffer.h"
#include "platform/gpu/ComputePipelineState.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/Executor.h"
#include "platform/gpu/Fence.h"
#include "platform/gpu/SamplerState.h"
#include "platform/gpu/Texture.h"

#include <algorithm>

namespace gpu {

namespace {

// Output formats the kernels' store helpers do not write.
bool isWritableOutput(PixelFormat format)
{
    switch (format) {
    case PixelFormat::A8Unorm:
    case PixelFormat::R8Uint:
    case PixelFormat::RG8Uint:
    case PixelFormat::RGBA8Uint:
    case PixelFormat::R32Float:
    case PixelFormat::RGBA32Float:
        return false;
    default:
        return true;
    }
}

// Scratch shared by the passes of one dispatch; dispatches run one at a time
// (command buffers never overlap, whichever thread runs them), so one growing
// block serves them all.
uint8_t* dispatchScratch(uint64_t length)
{
    static std::unique_ptr<uint8_t[]> block;
    static uint64_t capacity = 0;
    if (length > capacity) {
        block.reset(new uint8_t[length]);
        capacity = length;
    }
    return block.get();
}

// Per-thread blocks the kernels borrow for rows of pixels.
void* threadScratch(int slot, uint64_t bytes)
{
    thread_local std::vector<uint8_t> blocks[8];
    std::vector<uint8_t>& block = blocks[slot & 7];
    if (block.size() < bytes)
        block.resize(bytes);
    return block.data();
}

} // namespace

void ComputeCommandEncoder::setTexture(const TexturePtr& texture, uint32_t index)
{
    if (index < textures_.size())
        textures_[index] = texture;
}

void ComputeCommandEncoder::setBuffer(const BufferPtr& buffer, size_t offset, uint32_t index)
{
    if (index < buffers_.size()) {
        buffers_[index] = buffer;
        offsets_[index] = offset;
    }
}

void ComputeCommandEncoder::setBytes(const void* bytes, size_t length, uint32_t index)
{
    setBuffer(buffer_->device()->newBuffer(bytes, length), 0, index);
}

void ComputeCommandEncoder::setSamplerState(const SamplerStatePtr& sampler, uint32_t index)
{
    if (index < samplers_.size())
        samplers_[index] = sampler;
}

void ComputeCommandEncoder::waitForFence(const FencePtr&)
{
    // Earlier buffers have run before this one starts; nothing to wait for.
}

void ComputeCommandEncoder::updateFence(const FencePtr& fence)
{
    // Updated once the encoder's work has run.
    if (fence)
        updatedFences_.push_back(fence);
}

void ComputeCommandEncoder::dispatchThreads(Threads threads, Threads threadsPerThreadgroup)
{
    // Non-uniform grids: the grid is exactly the threads asked for.
    Threads groups{1, 1, 1};
    groups.width = threads.width;
    groups.height = threads.height;
    (void)threadsPerThreadgroup;
    dispatchThreadgroups(groups, Threads{1, 1, 1});
}

void ComputeCommandEncoder::dispatchThreadgroups(Threads threadgroups, Threads threadsPerThreadgroup)
{
    if (ended_ || !pipeline_)
        return;
    struct Dispatch {
        ComputePipelineStatePtr pipeline;
        std::array<TexturePtr, TAVLO_MAX_TEXTURES> textures;
        std::array<BufferPtr, TAVLO_MAX_BUFFERS> buffers;
        std::array<size_t, TAVLO_MAX_BUFFERS> offsets;
        std::array<SamplerStatePtr, TAVLO_MAX_SAMPLERS> samplers;
        uint32_t gridWidth;
        uint32_t gridHeight;
    };
    auto d = std::make_shared<Dispatch>(Dispatch{pipeline_, textures_, buffers_, offsets_, samplers_,
                                                 threadgroups.width * threadsPerThreadgroup.width,
                                                 threadgroups.height * threadsPerThreadgroup.height});
    // Commands are owned by their buffer, so the pointer outlives them.
    CommandBuffer* owner = buffer_.get();
    buffer_->appendCommand([d, owner] {
        const TavloShaderFunction& f = d->pipeline->function()->entry();
        auto kernel = reinterpret_cast<TavloKernelFunction>(f.entry);
        if (!kernel || d->gridWidth == 0 || d->gridHeight == 0)
            return;
        // Kernels write their output at slot 0.
        if (d->textures[0] && !isWritableOutput(d->textures[0]->pixelFormat())) {
            owner->failUnsupported(QStringLiteral("kernel output of pixel format %1")
                                       .arg(static_cast<uint32_t>(d->textures[0]->pixelFormat())));
            return;
        }
        if (readsMipLevels(d->samplers, d->textures)) {
            owner->failUnsupported(QStringLiteral("sampling mip levels above 0"));
            return;
        }
        TavloComputeArgs args{};
        for (size_t i = 0; i < d->textures.size(); ++i)
            if (d->textures[i])
                args.textures[i] = d->textures[i]->binding();
        for (size_t i = 0; i < d->buffers.size(); ++i)
            if (d->buffers[i] && d->offsets[i] <= d->buffers[i]->length()) {
                args.buffers[i].bytes = static_cast<uint8_t*>(d->buffers[i]->contents()) + d->offsets[i];
                args.buffers[i].length = d->buffers[i]->length() - d->offsets[i];
            }
        for (size_t i = 0; i < d->samplers.size(); ++i)
            if (d->samplers[i])
                args.samplers[i] = d->samplers[i]->binding();
        args.threadScratch = &threadScratch;
        args.gridWidth = d->gridWidth;
        args.gridHeight = d->gridHeight;
        if (f.scratchBytesPerPixel) {
            args.scratchLength = uint64_t(f.scratchBytesPerPixel) * d->gridWidth * d->gridHeight;
            args.scratch = dispatchScratch(args.scratchLength);
        }
        const uint32_t passes = f.passes ? f.passes : 1;
        // What a row of the grid writes, by the output's pixels (BGRA when none is bound).
        const uint64_t rowBytes = uint64_t(d->gridWidth) * (d->textures[0] ? std::max(1u, d->textures[0]->pixelBytes()) : 4u);
        for (uint32_t pass = 0; pass < passes; ++pass) {
            args.pass = pass;
            // The kernel's pass over this grid, for the threads it gets.
            const uint64_t work = workKey({reinterpret_cast<uintptr_t>(f.entry), pass, d->gridWidth, d->gridHeight});
            Executor::shared().parallelRows(d->gridHeight, 8, [&](uint32_t begin, uint32_t end) {
                kernel(&args, begin, end);
            }, rowBytes, work);
        }
    });
}

void ComputeCommandEncoder::endEncoding()
{
    if (ended_)
        return;
    ended_ = true;
    if (!updatedFences_.empty())
        buffer_->appendCommand([fences = std::move(updatedFences_)] {
            for (const auto& f : fences)
                f->markUpdated();
        });
}

} // namespace gpu
