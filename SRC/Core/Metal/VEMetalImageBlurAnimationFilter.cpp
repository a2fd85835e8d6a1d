/*
 * Blurs a picture with a table of weighted offsets worked out on the CPU, along with an animation
 * progress. updateParams rebuilds the table from the current radius and uploads it with its count;
 * updateParamsForEncoder then binds the table, count and progress for the kernel.
 */
#include "VEMetalImageBlurAnimationFilter.h"

#include "VEMetalShared.h"

#include "platform/gpu/Buffer.h"
#include "platform/gpu/ComputeCommandEncoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

std::vector<VEMetalImageBlurAnimationFilter::Sample> VEMetalImageBlurAnimationFilter::sampleTable(float blurRadius)
{
    std::vector<Sample> samples;
    // A half-width of 49.5 gives 100 offsets per axis, the 10000 samples the kernel plans for.
    float r = std::min(5.0f * blurRadius, 49.5f);
    // False for a negative radius and for NaN, which both give an empty table.
    if (!(r >= -r))
        return samples;
    // A zero radius would divide by zero in the weight formula; one centre sample of weight 1
    // stands for no blur.
    if (r == 0) {
        samples.push_back({0, 0, 1});
        return samples;
    }
    // The half-width r is also the Gaussian's sigma. A radius of 0.2 gives r = 1, so u and v each
    // take −1, 0 and 1: nine samples, the centre weighing about 0.159 before scaling.
    float sum = 0;
    const double rr = double(r) * r;
    for (float u = -r; u <= r; u += 1) {
        for (float v = -r; v <= r; v += 1) {
            const float w = float(std::exp(-(double(v) * v + double(u) * u) / (2 * rr)) / (2 * M_PI * rr));
            samples.push_back({u, v, w});
            sum += w;
        }
    }
    // The grid cuts off the Gaussian's tails, so the weights are scaled to add up to 1 and keep
    // the brightness. In the nine-sample case the sum is about 0.78 and the centre becomes about
    // 0.20.
    for (auto& s : samples)
        s.weight /= sum;
    return samples;
}

bool VEMetalImageBlurAnimationFilter::loadCPS()
{
    return loadTablePipeline(true);
}

bool VEMetalImageBlurAnimationFilter::loadTablePipeline(bool logError)
{
    const bool made = makeComputePipelineFromLibrary(VEMetalShared::sharedLibrary(), kernelName(), logError);
    // The state is reset whether or not the pipeline was made.
    progress_ = 0;
    lastNum_ = 0;
    blurRadius_ = 0;
    return made;
}

void VEMetalImageBlurAnimationFilter::setBlurRadius(float radius)
{
    std::lock_guard<std::recursive_mutex> lock(nodeLock());
    if (radius != blurRadius_)
        blurRadius_ = radius;
}

namespace {

// The shared upload of the blur-shaped animation nodes: the table (remade
// when its size changes), its count and the progress.
template <class Sample>
void uploadTable(const std::vector<Sample>& samples, int32_t& lastNum, gpu::BufferPtr& table, gpu::BufferPtr& count,
                 const std::function<gpu::BufferPtr(size_t)>& make)
{
    const int32_t n = int32_t(samples.size());
    // The buffer is replaced only when the count changes, but its contents are rewritten on each
    // call. Its size is at least one entry, so an empty table still has a buffer to bind.
    if (!table || n != lastNum) {
        lastNum = n;
        table = make(size_t(std::max(1, n)) * 16);
    }
    auto* bytes = static_cast<uint8_t*>(table->contents());
    for (int32_t i = 0; i < n; ++i) {
        const float values[3] = {samples[i].u, samples[i].v, samples[i].weight};
        // Each entry takes 16 bytes, of which the 12 for u, v and weight are written; 36 samples
        // need 576 bytes.
        std::memcpy(bytes + 16 * i, values, sizeof(values));
    }
    if (!count)
        count = make(4);
    std::memcpy(count->contents(), &n, 4);
}

} // namespace

void VEMetalImageBlurAnimationFilter::updateParams()
{
    uploadTable(sampleTable(blurRadius_), lastNum_, buffer2_, buffer3_, [this](size_t n) { return newBuffer(n); });
    upload(progressBuffer_, progress_);
}

void VEMetalImageBlurAnimationFilter::updateParamsForEncoder(gpu::ComputeCommandEncoder* encoder,
                                                             const gpu::TexturePtr& outputTexture)
{
    // The kernel reads the count from buffer 2 to know how many entries of buffer 1 are valid.
    encoder->setTexture(outputTexture, 0);
    encoder->setTexture(pTexture1_, 1);
    encoder->setBuffer(progressBuffer_, 0, 0);
    encoder->setBuffer(buffer2_, 0, 1);
    encoder->setBuffer(buffer3_, 0, 2);
    encoder->setSamplerState(sampler_, 0);
}
