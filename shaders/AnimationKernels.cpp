// The clip animations. Each kernel reads one progress value (buffer 0):
// −1 to 0 while a clip enters, 0 to 1 while it leaves or through a cycle; 0
// shows the picture as it is. The kinds whose motion the placement node
// already draws from the clip's animation transform (slides, enlarge and
// shrink, jump, the turns, seesaw, shake, heartbeat, swing) only fade or pass
// the picture through here, so that the motion is drawn once.

#include "ShaderCommon.h"

using namespace shaders;

namespace {

float progressOf(const TavloComputeArgs* a)
{
    return param<float>(a->buffers, 0, 0);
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
ANIMATION(MetalImageScrollRightAnimationFilter, { su = u - p, sv = v; return true; })
ANIMATION(MetalImageScrollLeftAnimationFilter, { su = u + p, sv = v; return true; })
ANIMATION(MetalImageScrollUpAnimationFilter, { su = u, sv = v + p; return true; })
ANIMATION(MetalImageScrollDownAnimationFilter, { su = u, sv = v - p; return true; })
ANIMATION(MetalImagePrinterAnimationFilter, { su = u, sv = v; return v <= 1 - std::fabs(p); })

// The kinds the placement node moves: a fade with the progress, or the picture unchanged.
void fadeOnly(const TavloComputeArgs* a, uint32_t y0, uint32_t y1)
{
    MetalImageAlphaAnimationFilter(a, y0, y1);
}
void passThrough(const TavloComputeArgs* a, uint32_t y0, uint32_t y1)
{
    static const TavloKernelFunction copy = kernelNamed("MetalImageOutput");
    if (copy)
        copy(a, y0, y1);
}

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
    everyPixel(kernel("MetalImageAlphaAnimationFilter", MetalImageAlphaAnimationFilter)),
    everyPixel(kernel("MetalImageEnlargeAnimationFilter", passThrough)),
    everyPixel(kernel("MetalImageShrinkAnimationFilter", fadeOnly)),
    everyPixel(kernel("MetalImageScrollRightAnimationFilter", MetalImageScrollRightAnimationFilter)),
    everyPixel(kernel("MetalImageScrollLeftAnimationFilter", MetalImageScrollLeftAnimationFilter)),
    everyPixel(kernel("MetalImageScrollUpAnimationFilter", MetalImageScrollUpAnimationFilter)),
    everyPixel(kernel("MetalImageScrollDownAnimationFilter", MetalImageScrollDownAnimationFilter)),
    everyPixel(kernel("MetalImageToRightAnimationFilter", fadeOnly)),
    everyPixel(kernel("MetalImageToLeftAnimationFilter", fadeOnly)),
    everyPixel(kernel("MetalImageToUpAnimationFilter", fadeOnly)),
    everyPixel(kernel("MetalImageToDownAnimationFilter", fadeOnly)),
    everyPixel(kernel("MetalImageReverseRotateZAnimationFilter", passThrough)),
    everyPixel(kernel("MetalImagePositiveRotateZAnimationFilter", passThrough)),
    everyPixel(kernel("MetalImageSeesawAnimationFilter", passThrough)),
    everyPixel(kernel("MetalImageSwingAnimationFilter", passThrough)),
    everyPixel(kernel("MetalImagePrinterAnimationFilter", MetalImagePrinterAnimationFilter)),
    everyPixel(kernel("MetalImageJumpUpAnimationFilter", passThrough)),
    everyPixel(kernel("MetalImageShakeAnimationFilter", passThrough)),
    everyPixel(kernel("MetalImageHeartbeatAnimationFilter", passThrough)),
    everyPixel(kernel("MetalImageRotateYAnimationFilter", passThrough)),
    everyPixel(kernel("MetalImageRotateXAnimationFilter", passThrough)),
    everyPixel(kernel("MetalImageLightAnimationFilter", MetalImageLightAnimationFilter)),
});

} // namespace
