// The clip animations. Each kernel reads one progress value (buffer 0):
// −1 to 0 while a clip enters, 0 to 1 while it leaves or through a cycle; 0
// shows the picture as it is.

#include "ShaderCommon.h"

using namespace shaders;

namespace {

const float kTwoPi = 6.2831853f;

float progressOf(const TavloComputeArgs* a)
{
    return param<float>(a->buffers, 0, 0);
}

// Scales the picture about its centre by `s` (transparent around it).
bool scaled(float u, float v, float s, float& su, float& sv)
{
    if (s <= 1e-4f)
        return false;
    su = 0.5f + (u - 0.5f) / s, sv = 0.5f + (v - 0.5f) / s;
    return true;
}

// Turns the picture by `angle` radians (anticlockwise on screen) about (cx, cy), in pixels of an aspect `aspect`.
void turned(float u, float v, float angle, float cx, float cy, float aspect, float& su, float& sv)
{
    const float dx = (u - cx) * aspect, dy = v - cy;
    const float s = std::sin(angle), c = std::cos(angle);
    su = cx + (dx * c - dy * s) / aspect;
    sv = cy + (dx * s + dy * c);
}

float aspectOf(const TavloComputeArgs* a)
{
    const OutputRows r = outputRows(a, 0, 1);
    return r.height ? float(r.width) / float(r.height) : 1;
}

#define ANIMATION(name, ...)                                                                         \
    TAVLO_KERNEL void name(const TavloComputeArgs* a, uint32_t y0, uint32_t y1)                         \
    {                                                                                                \
        const float p = progressOf(a);                                                               \
        const float aspect = aspectOf(a);                                                            \
        (void)aspect;                                                                                \
        remapKernel(a, y0, y1,                                                                       \
                    [&]([[maybe_unused]] float u, [[maybe_unused]] float v, [[maybe_unused]] float& su, \
                        [[maybe_unused]] float& sv, [[maybe_unused]] float& k) __VA_ARGS__);          \
    }

ANIMATION(MetalImageAlphaAnimationFilter, { k = clamp01(1 - std::fabs(p)); return true; })
ANIMATION(MetalImageEnlargeAnimationFilter, { return scaled(u, v, 1 - std::fabs(p), su, sv); })
ANIMATION(MetalImageShrinkAnimationFilter, { k = clamp01(1 - std::fabs(p)); return scaled(u, v, 1 + std::fabs(p), su, sv); })
ANIMATION(MetalImageScrollRightAnimationFilter, { su = u - p, sv = v; return true; })
ANIMATION(MetalImageScrollLeftAnimationFilter, { su = u + p, sv = v; return true; })
ANIMATION(MetalImageScrollUpAnimationFilter, { su = u, sv = v + p; return true; })
ANIMATION(MetalImageScrollDownAnimationFilter, { su = u, sv = v - p; return true; })
ANIMATION(MetalImageToRightAnimationFilter, { k = clamp01(1 - std::fabs(p)); su = u - p, sv = v; return true; })
ANIMATION(MetalImageToLeftAnimationFilter, { k = clamp01(1 - std::fabs(p)); su = u + p, sv = v; return true; })
ANIMATION(MetalImageToUpAnimationFilter, { k = clamp01(1 - std::fabs(p)); su = u, sv = v + p; return true; })
ANIMATION(MetalImageToDownAnimationFilter, { k = clamp01(1 - std::fabs(p)); su = u, sv = v - p; return true; })
ANIMATION(MetalImageReverseRotateZAnimationFilter, { turned(u, v, -p * kTwoPi, 0.5f, 0.5f, aspect, su, sv); return true; })
ANIMATION(MetalImagePositiveRotateZAnimationFilter, { turned(u, v, p * kTwoPi, 0.5f, 0.5f, aspect, su, sv); return true; })
ANIMATION(MetalImageSeesawAnimationFilter, {
    turned(u, v, std::sin(p * kTwoPi) * 0.26f, 0.5f, 1.0f, aspect, su, sv);
    return true;
})
ANIMATION(MetalImageSwingAnimationFilter, {
    turned(u, v, std::sin(p * kTwoPi) * 0.26f, 0.5f, 0.0f, aspect, su, sv);
    return true;
})
ANIMATION(MetalImagePrinterAnimationFilter, { su = u, sv = v; return v <= 1 - std::fabs(p); })
ANIMATION(MetalImageJumpUpAnimationFilter, { su = u, sv = v + std::sin(clamp01(std::fabs(p)) * 3.14159265f) * 0.2f; return true; })
ANIMATION(MetalImageShakeAnimationFilter, { su = u + std::sin(p * kTwoPi * 4) * 0.04f, sv = v; return true; })
ANIMATION(MetalImageHeartbeatAnimationFilter, {
    return scaled(u, v, 1 + 0.1f * std::fabs(std::sin(p * kTwoPi * 2)), su, sv);
})
ANIMATION(MetalImageRotateYAnimationFilter, {
    const float c = std::cos(p * kTwoPi);
    if (std::fabs(c) < 1e-3f)
        return false;
    su = 0.5f + (u - 0.5f) / c, sv = v;
    return true;
})
ANIMATION(MetalImageRotateXAnimationFilter, {
    const float c = std::cos(p * kTwoPi);
    if (std::fabs(c) < 1e-3f)
        return false;
    su = u, sv = 0.5f + (v - 0.5f) / c;
    return true;
})

// The light loop brightens the picture towards white with the shaped progress.
TAVLO_KERNEL void MetalImageLightAnimationFilter(const TavloComputeArgs* a, uint32_t y0, uint32_t y1)
{
    const float p = clamp01(progressOf(a));
    pointKernel(a, y0, y1, [&](float* row, uint32_t w, uint32_t, uint32_t) {
        for (uint32_t x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c)
                row[x * 4 + c] += (1 - row[x * 4 + c]) * p * 0.6f;
    });
}

const bool registered = registerFunctions({
    kernel("MetalImageAlphaAnimationFilter", MetalImageAlphaAnimationFilter),
    kernel("MetalImageEnlargeAnimationFilter", MetalImageEnlargeAnimationFilter),
    kernel("MetalImageShrinkAnimationFilter", MetalImageShrinkAnimationFilter),
    kernel("MetalImageScrollRightAnimationFilter", MetalImageScrollRightAnimationFilter),
    kernel("MetalImageScrollLeftAnimationFilter", MetalImageScrollLeftAnimationFilter),
    kernel("MetalImageScrollUpAnimationFilter", MetalImageScrollUpAnimationFilter),
    kernel("MetalImageScrollDownAnimationFilter", MetalImageScrollDownAnimationFilter),
    kernel("MetalImageToRightAnimationFilter", MetalImageToRightAnimationFilter),
    kernel("MetalImageToLeftAnimationFilter", MetalImageToLeftAnimationFilter),
    kernel("MetalImageToUpAnimationFilter", MetalImageToUpAnimationFilter),
    kernel("MetalImageToDownAnimationFilter", MetalImageToDownAnimationFilter),
    kernel("MetalImageReverseRotateZAnimationFilter", MetalImageReverseRotateZAnimationFilter),
    kernel("MetalImagePositiveRotateZAnimationFilter", MetalImagePositiveRotateZAnimationFilter),
    kernel("MetalImageSeesawAnimationFilter", MetalImageSeesawAnimationFilter),
    kernel("MetalImageSwingAnimationFilter", MetalImageSwingAnimationFilter),
    kernel("MetalImagePrinterAnimationFilter", MetalImagePrinterAnimationFilter),
    kernel("MetalImageJumpUpAnimationFilter", MetalImageJumpUpAnimationFilter),
    kernel("MetalImageShakeAnimationFilter", MetalImageShakeAnimationFilter),
    kernel("MetalImageHeartbeatAnimationFilter", MetalImageHeartbeatAnimationFilter),
    kernel("MetalImageRotateYAnimationFilter", MetalImageRotateYAnimationFilter),
    kernel("MetalImageRotateXAnimationFilter", MetalImageRotateXAnimationFilter),
    kernel("MetalImageLightAnimationFilter", MetalImageLightAnimationFilter),
});

} // namespace
