#pragma once
// Shared by the render's two-input nodes (transition, merge, track mix): the
// fences of an input that arrives before the other one of its frame are
// kept until the frame is complete, each fence once.

#include "platform/gpu/GPUTypes.h"
#include "platform/gpu/Texture.h"

#include <algorithm>

namespace vetwoinput {

inline void addOnce(gpu::Fences& list, const gpu::Fences& fences)
{
    for (const auto& f : fences)
        if (std::find(list.begin(), list.end(), f) == list.end())
            list.push_back(f);
}

// Whether the latched inputs hold what the pass needs: every input whose
// frame check is on is present and not empty.
inline bool usableInputs(const gpu::TexturePtr& first, bool firstCheckDisabled, const gpu::TexturePtr& second,
                         bool secondCheckDisabled)
{
    auto usable = [](const gpu::TexturePtr& t) { return t && t->width() > 0 && t->height() > 0; };
    return (firstCheckDisabled || usable(first)) && (secondCheckDisabled || usable(second));
}

} // namespace vetwoinput
