// The later preset looks, the neon look, the iOS-style blur and the small
// colour nodes (brightness, highlights and shadows, two-picture mix). Looks
// that share another family's arithmetic run that family's kernel with their
// own bindings.

#include "ColourRows.h"
#include "ColourSteps.h"
#include "ShaderCommon.h"

using namespace shaders;

namespace {

// Runs the kernel registered under `name`; nothing when it is missing.
void runNamed(const char* name, const TavloComputeArgs* a, uint32_t y0, uint32_t y1)
{
    if (TavloKernelFunction f = kernelNamed(name))
        f(a, y0, y1);
}

// Looks 04, 05 and 07 are the colour-matrix look with their own presets.
void MetalImageCustomFilter04(const TavloComputeArgs* a, uint32_t y0, uint32_t y1)
{
    static const TavloKernelFunction look = kernelNamed("MetalImageCustomFilter02");
    if (look)
        look(a, y0, y1);
}
void MetalImageCustomFilter05(const TavloComputeArgs* a, uint32_t y0, uint32_t y1) { MetalImageCustomFilter04(a, y0, y1); }
void MetalImageCustomFilter07(const TavloComputeArgs* a, uint32_t y0, uint32_t y1) { MetalImageCustomFilter04(a, y0, y1); }

// Look 10: the HSB matrix (buffer 0) mixed with the picture by the intensity (buffer 7).
void MetalImageCustomFilter10(const TavloComputeArgs* a, uint32_t y0, uint32_t y1)
{
    runNamed("MetalImageHSBFilter", a, y0, y1);
}

// Look 06: the colour-matrix look (buffer 0: brightness, contrast, matrix
// from 16, mix at 80), then darkened by the mask (texture 4, stretched over
// the picture): a pixel keeps the fraction 1 − mix · intensity · (1 − m) of
// its colour, m being the mask's brightness there. Without a mask the look
// alone.
TAVLO_KERNEL void MetalImageCustomFilter06(const TavloComputeArgs* a, uint32_t y0, uint32_t y1)
{
    runNamed("MetalImageCustomFilter02", a, y0, y1);
    const TavloTexture& mask = a->textures[4];
    const float amount = clamp01(paramAt<float>(a->buffers, 0, 80, 1)) * clamp01(param<float>(a->buffers, 7, 1));
    const OutputRows rows = outputRows(a, y0, y1);
    if (!bound(mask) || amount == 0 || rows.begin >= rows.end)
        return;
    float* out = rowScratch(a, 0, size_t(rows.width) * 4);
    float* m = rowScratch(a, 1, size_t(rows.width) * 4);
    for (uint32_t y = rows.begin; y < rows.end; ++y) {
        sampleRow(a->textures[0], y, rows.width, rows.height, out);
        sampleRow(mask, y, rows.width, rows.height, m);
        for (uint32_t x = 0; x < rows.width; ++x) {
            const float* q = m + x * 4;
            const float keep = 1 - amount * (1 - clamp01(luminance(q[0], q[1], q[2])));
            float* p = out + x * 4;
            p[0] *= keep, p[1] *= keep, p[2] *= keep;
        }
        storeRow(a->textures[0], y, out, rows.width);
    }
}

// The neon look is the look-up table (texture 4) with its intensity at buffer 0.
void MetalImageNeonFilter(const TavloComputeArgs* a, uint32_t y0, uint32_t y1)
{
    static const TavloKernelFunction lookup = kernelNamed("MetalImageLookupFilter");
    if (!lookup)
        return;
    TavloComputeArgs moved = *a;
    moved.buffers[7] = a->buffers[0];
    moved.buffers[0] = TavloBuffer{nullptr, 0};
    lookup(&moved, y0, y1);
}

// The iOS-style blur: the Gaussian blur (buffer 0 as the Gaussian's), then on
// the blurred colour a saturation change (buffer 0 at 16, 1 keeping colour)
// and a luminance range reduction (at 20): every channel moves by
// (0.5 − luminance) · factor, so dark and light parts both approach mid grey.
TAVLO_KERNEL void MetalImageiOSBlurFilter(const TavloComputeArgs* a, uint32_t y0, uint32_t y1)
{
    static const TavloKernelFunction blur = kernelNamed("MetalImageGaussianBlurFilter");
    if (!blur)
        return;
    blur(a, y0, y1);
    if (a->pass != 1)
        return;
    const float saturation = paramAt<float>(a->buffers, 0, 16, 1);
    const float range = paramAt<float>(a->buffers, 0, 20, 0);
    TavloComputeArgs self = *a;
    self.textures[1] = a->textures[0];
    // Affine on straight colour: c · s + l · (1 − s − range) + range / 2,
    // run in place on the blurred bytes where they allow.
    static constexpr float kLuma[3] = {0.2125f, 0.7154f, 0.0721f};
    Affine step;
    for (int i = 0; i < 3; ++i) {
        for (int o = 0; o < 3; ++o)
            step.a[i][o] = (i == o ? saturation : 0.0f) + kLuma[i] * (1 - saturation - range);
        step.add[i] = 0.5f * range;
    }
    if (affineBytes(&self, y0, y1, step))
        return;
    pointKernel(&self, y0, y1, [&](float* p, uint32_t n, uint32_t, uint32_t) {
        for (uint32_t x = 0; x < n; ++x) {
            float* q = p + x * 4;
            const float l = luminance(q[0], q[1], q[2]);
            const float shift = (0.5f - l) * range;
            for (int c = 0; c < 3; ++c)
                q[c] = l + (q[c] - l) * saturation + shift;
        }
    });
}

// Brightness (buffer 0) added to every colour channel.
TAVLO_KERNEL void MetalImageBrightnessFilter(const TavloComputeArgs* a, uint32_t y0, uint32_t y1)
{
    const float brightness = param<float>(a->buffers, 0, 0);
    Affine step;
    step.add[0] = step.add[1] = step.add[2] = brightness;
    if (affineBytes(a, y0, y1, step))
        return;
    pointKernel(a, y0, y1, [&](float* p, uint32_t n, uint32_t, uint32_t) {
        for (uint32_t i = 0; i < n * 4; i += 4)
            p[i] += brightness, p[i + 1] += brightness, p[i + 2] += brightness;
    });
}

// Shadows (buffer 0, 0 neutral, up to 1 lifting the dark parts) and
// highlights (buffer 1, 1 neutral, down to 0 darkening the light parts) move
// the luminance l = 0.3 r + 0.3 g + 0.4 b along two curves; the colour keeps
// its ratios.
TAVLO_KERNEL void VEMetalImageHighLightShadowFilter(const TavloComputeArgs* a, uint32_t y0, uint32_t y1)
{
    const float shadows = param<float>(a->buffers, 0, 0);
    const float highlights = param<float>(a->buffers, 1, 1);
    const float se = 1.0f / (shadows + 1.0f), he = 1.0f / (2.0f - highlights);
    if (directRowsBGRA(a, y0, y1, [&](const uint8_t* src, uint8_t* dst, uint32_t width) {
            highlightShadowRowBGRA(src, dst, width, se, he);
        }))
        return;
    pointKernel(a, y0, y1, [&](float* p, uint32_t n, uint32_t, uint32_t) {
        for (uint32_t x = 0; x < n; ++x) {
            float* q = p + x * 4;
            const float l = 0.3f * q[0] + 0.3f * q[1] + 0.4f * q[2];
            if (l <= 0)
                continue;
            const float shadow = clamp01(std::pow(l, se) - 0.76f * std::pow(l, 2 * se) - l);
            const float inv = 1 - l;
            const float lifted = 1 - (std::pow(inv, he) - 0.8f * std::pow(inv, 2 * he)) - l;
            const float highlight = std::min(0.0f, std::max(-1.0f, lifted));
            const float k = (l + shadow + highlight) / l;
            q[0] *= k, q[1] *= k, q[2] *= k;
        }
    });
}

// The second picture (texture 2) over the first (texture 1) by the mix
// (buffer 0): out = first · (1 − mix) + second · mix on premultiplied colour.
// Without a second picture the first passes through.
TAVLO_KERNEL void MetalImageAlphaBlendFilter(const TavloComputeArgs* a, uint32_t y0, uint32_t y1)
{
    const float mix = clamp01(param<float>(a->buffers, 0, 0));
    const OutputRows rows = outputRows(a, y0, y1);
    if (rows.begin >= rows.end)
        return;
    const bool second = bound(a->textures[2]);
    float* first = rowScratch(a, 0, size_t(rows.width) * 4);
    float* other = rowScratch(a, 1, size_t(rows.width) * 4);
    const size_t n = size_t(rows.width) * 4;
    for (uint32_t y = rows.begin; y < rows.end; ++y) {
        sampleRow(a->textures[1], y, rows.width, rows.height, first);
        if (second) {
            sampleRow(a->textures[2], y, rows.width, rows.height, other);
            for (size_t i = 0; i < n; ++i)
                first[i] += (other[i] - first[i]) * mix;
        }
        storeRow(a->textures[0], y, first, rows.width);
    }
}

const bool registered = registerFunctions({
    everyPixel(kernel("MetalImageCustomFilter04", MetalImageCustomFilter04)),
    everyPixel(kernel("MetalImageCustomFilter05", MetalImageCustomFilter05)),
    everyPixel(kernel("MetalImageCustomFilter06", MetalImageCustomFilter06)),
    everyPixel(kernel("MetalImageCustomFilter07", MetalImageCustomFilter07)),
    everyPixel(kernel("MetalImageCustomFilter10", MetalImageCustomFilter10)),
    everyPixel(kernel("MetalImageNeonFilter", MetalImageNeonFilter)),
    kernel("MetalImageiOSBlurFilter", MetalImageiOSBlurFilter, 2, 16),
    everyPixel(kernel("MetalImageBrightnessFilter", MetalImageBrightnessFilter)),
    everyPixel(kernel("VEMetalImageHighLightShadowFilter", VEMetalImageHighLightShadowFilter)),
    everyPixel(kernel("MetalImageAlphaBlendFilter", MetalImageAlphaBlendFilter)),
});

} // namespace
