#pragma once
// A sampler: how kernels read a texture between and beyond its pixels.

#include "platform/gpu/GPUTypes.h"
#include "platform/gpu/Texture.h"

namespace gpu {

class SamplerState {
public:
    explicit SamplerState(const SamplerDescriptor& descriptor) : descriptor_(descriptor) {}
    const SamplerDescriptor& descriptor() const { return descriptor_; }
    TavloSampler binding() const
    {
        TavloSampler s{};
        s.bound = 1;
        s.normalizedCoordinates = descriptor_.normalizedCoordinates ? 1 : 0;
        s.sAddressMode = static_cast<uint8_t>(descriptor_.sAddressMode);
        s.tAddressMode = static_cast<uint8_t>(descriptor_.tAddressMode);
        s.rAddressMode = static_cast<uint8_t>(descriptor_.rAddressMode);
        s.minFilter = static_cast<uint8_t>(descriptor_.minFilter);
        s.magFilter = static_cast<uint8_t>(descriptor_.magFilter);
        s.mipFilter = static_cast<uint8_t>(descriptor_.mipFilter);
        return s;
    }

private:
    SamplerDescriptor descriptor_;
};

// Whether the bindings ask for mip levels above 0, which kernels and
// fragment functions never read: a sampler with a mip filter beside a
// texture that has more than one level.
template <class Samplers, class Textures>
bool readsMipLevels(const Samplers& samplers, const Textures& textures)
{
    bool mipSampler = false;
    for (const auto& s : samplers)
        mipSampler = mipSampler || (s && s->descriptor().mipFilter != SamplerMipFilter::NotMipmapped);
    if (!mipSampler)
        return false;
    for (const auto& t : textures)
        if (t && t->mipmapLevelCount() > 1)
            return true;
    return false;
}

} // namespace gpu
