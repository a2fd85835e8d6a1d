/*
 * Extends the base compute pass with a picture and an opacity: delivery stores the picture under
 * the node lock, the snapshot step latches it, and encoding binds the latched one.
 */
#include "VEMetalImageParticleFilter.h"

#include "VEMetalTextureCache.h"

#include "platform/gpu/ComputeCommandEncoder.h"

// Resets the opacity to 1 even when no pipeline is made, overwriting a value set earlier.
bool VEMetalImageParticleFilter::loadCPS()
{
    const bool made = makeComputePipeline(QStringLiteral("MetalImageParticleFilter"));
    opacity_ = 1;
    return made;
}

VEMetalImageParticleFilter::~VEMetalImageParticleFilter()
{
    VEMetalTextureCache::defaultTextureCache()->unlockTexture(particleTexture_);
}

void VEMetalImageParticleFilter::setInputTexture(const gpu::TexturePtr& texture, uint64_t index,
                                                 VEMetalImageOutputProtocal* previousTarget)
{
    if (index != 3) {
        VEMetalImageOutput::setInputTexture(texture, index, previousTarget);
        return;
    }
    std::lock_guard<std::recursive_mutex> lock(nodeLock());
    auto* pool = VEMetalTextureCache::defaultTextureCache();
    // The new hold comes before the old is dropped, so redelivering the same picture never leaves
    // it unheld in between.
    pool->lockTexture(texture);
    pool->unlockTexture(particleTexture_);
    particleTexture_ = texture;
}

void VEMetalImageParticleFilter::updateTextureToRender()
{
    VEMetalImageOutput::updateTextureToRender();
    pParticleTexture_ = particleTexture_;
}

void VEMetalImageParticleFilter::updateParams()
{
    // The first call makes the buffer; later ones overwrite its single float.
    upload(buffer_, opacity_);
}

void VEMetalImageParticleFilter::updateParamsForEncoder(gpu::ComputeCommandEncoder* encoder,
                                                        const gpu::TexturePtr& outputTexture)
{
    VEMetalImageOutput::updateParamsForEncoder(encoder, outputTexture);
    // Binding index 4 differs from delivery location 3.
    encoder->setTexture(pParticleTexture_, 4);
    encoder->setBuffer(buffer_, 0, 0);
}
