// The timed video effects (wipe down, closing, shaking), the whirlpool,
// relief and ghost pictures, the water ripple and the key-colour remover.

#include "ShaderCommon.h"

using namespace shaders;

namespace {

const float kTwoPi = 6.2831853f;

// Copies the rows of the input that `keep(u, v)` keeps and clears the others.
template <class F>
TAVLO_INLINE void cutKernel(const TavloComputeArgs* a, uint32_t y0, uint32_t y1, F keep)
{
    const OutputRows rows = outputRows(a, y0, y1);
    if (rows.begin >= rows.end)
        return;
    float* row = rowScratch(a, 0, size_t(rows.width) * 4);
    for (uint32_t y = rows.begin; y < rows.end; ++y) {
        sampleRow(a->textures[1], y, rows.width, rows.height, row);
        const float v = (float(y) + 0.5f) / float(rows.height);
        for (uint32_t x = 0; x < rows.width; ++x)
            if (!keep((float(x) + 0.5f) / float(rows.width), v))
                std::fill(row + x * 4, row + x * 4 + 4, 0.0f);
        storeRow(a->textures[0], y, row, rows.width);
    }
}

// "Wipe Down": the picture shows from the top down to the progress (buffer 0, 0 to 1).
TAVLO_KERNEL void VEMetalImageOpening01(const TavloComputeArgs* a, uint32_t y0, uint32_t y1)
{
    const float p = param<float>(a->buffers, 0, 0);
    cutKernel(a, y0, y1, [p](float, float v) { return v <= p; });
}

// Closing: the picture narrows from both sides to the vertical centre line as
// the progress (buffer 0) runs to 1.
TAVLO_KERNEL void VEMetalImageVerticleClosingRotateFilter(const TavloComputeArgs* a, uint32_t y0, uint32_t y1)
{
    const float half = 0.5f * (1 - clamp01(param<float>(a->buffers, 0, 0)));
    cutKernel(a, y0, y1, [half](float u, float) { return std::fabs(u - 0.5f) <= half; });
}

// Shaking: the picture moves by 3% of its width (buffer 0 non-zero) or height
// along sin(2π · 4 · progress) (buffer 1), clamping at the edges.
TAVLO_KERNEL void VEMetalImageShakeFilter(const TavloComputeArgs* a, uint32_t y0, uint32_t y1)
{
    const bool horizontal = param<float>(a->buffers, 0, 1) != 0;
    const float d = 0.03f * std::sin(kTwoPi * 4 * param<float>(a->buffers, 1, 0));
    remapKernel(a, y0, y1, [=](float u, float v, float& su, float& sv, float&) {
        su = horizontal ? clamp01(u - d) : u;
        sv = horizontal ? v : clamp01(v - d);
        return true;
    });
}

// Whirlpool: inside the circle of half the picture's height about the centre
// (in square pixels), a turn of π · t² where t runs from 1 at the centre to 0 at the rim.
TAVLO_KERNEL void MetalImageWhirlpoolFilter(const TavloComputeArgs* a, uint32_t y0, uint32_t y1)
{
    const OutputRows all = outputRows(a, 0, 1);
    const float aspect = all.height ? float(all.width) / float(all.height) : 1;
    remapKernel(a, y0, y1, [=](float u, float v, float& su, float& sv, float&) {
        const float dx = (u - 0.5f) * aspect, dy = v - 0.5f;
        const float r = std::sqrt(dx * dx + dy * dy);
        if (r < 0.5f) {
            const float t = 1 - r / 0.5f;
            const float angle = 3.14159265f * t * t;
            const float s = std::sin(angle), c = std::cos(angle);
            su = 0.5f + (dx * c - dy * s) / aspect;
            sv = 0.5f + dx * s + dy * c;
        }
        return true;
    });
}

// Relief: grey 0.5 plus the luminance of the difference between the pixel
// down-right and the pixel up-left (edges clamped); alpha of the pixel.
TAVLO_KERNEL void MetalImageReliefFilter(const TavloComputeArgs* a, uint32_t y0, uint32_t y1)
{
    const OutputRows rows = outputRows(a, y0, y1);
    if (rows.begin >= rows.end)
        return;
    const size_t n = size_t(rows.width) * 4;
    float* above = rowScratch(a, 0, n);
    float* here = rowScratch(a, 1, n);
    float* below = rowScratch(a, 2, n);
    const int H = int(rows.height), W = int(rows.width);
    for (uint32_t y = rows.begin; y < rows.end; ++y) {
        sampleRow(a->textures[1], uint32_t(std::max(int(y) - 1, 0)), rows.width, rows.height, above);
        sampleRow(a->textures[1], y, rows.width, rows.height, here);
        sampleRow(a->textures[1], uint32_t(std::min(int(y) + 1, H - 1)), rows.width, rows.height, below);
        for (int x = 0; x < W; ++x) {
            const float* up = above + std::max(x - 1, 0) * 4;
            const float* down = below + std::min(x + 1, W - 1) * 4;
            const float g = clamp01(0.5f + luminance(down[0] - up[0], down[1] - up[1], down[2] - up[2]));
            // Written into the row just read; `above` and `below` keep the neighbours.
            float* p = here + x * 4;
            p[0] = p[1] = p[2] = g * p[3];
        }
        storeRow(a->textures[0], y, here, rows.width);
    }
}

// Ghost: 60% of the picture over 40% of a copy moved right by (index + 1) · 2%
// of the width (buffer 0: index 0 to 3), the copy clamped at the left edge.
TAVLO_KERNEL void MetalImageFilterGhost(const TavloComputeArgs* a, uint32_t y0, uint32_t y1)
{
    const int32_t index = param<int32_t>(a->buffers, 0, 0) & 3;
    const OutputRows rows = outputRows(a, y0, y1);
    if (rows.begin >= rows.end)
        return;
    const float shift = float(index + 1) * 0.02f * float(rows.width);
    const int whole = int(std::floor(shift));
    const float f = shift - float(whole);
    float* row = rowScratch(a, 0, size_t(rows.width) * 4);
    float* out = rowScratch(a, 1, size_t(rows.width) * 4);
    for (uint32_t y = rows.begin; y < rows.end; ++y) {
        sampleRow(a->textures[1], y, rows.width, rows.height, row);
        for (int x = 0; x < int(rows.width); ++x) {
            // The copy at x − shift, between pixels x − whole − 1 and x − whole.
            const float* right = row + std::max(x - whole, 0) * 4;
            const float* left = row + std::max(x - whole - 1, 0) * 4;
            for (int c = 0; c < 4; ++c) {
                const float copy = right[c] + (left[c] - right[c]) * f;
                out[x * 4 + c] = 0.6f * row[x * 4 + c] + 0.4f * copy;
            }
        }
        storeRow(a->textures[0], y, out, rows.width);
    }
}

// Water ripple: each point reads from 1% away along waves that move with the time (buffer 0).
TAVLO_KERNEL void MetalImageWaterRippleFilter(const TavloComputeArgs* a, uint32_t y0, uint32_t y1)
{
    const float time = param<float>(a->buffers, 0, 0);
    remapKernel(a, y0, y1, [=](float u, float v, float& su, float& sv, float&) {
        su = clamp01(u + 0.01f * std::sin(v * 30.0f + time * 6.0f));
        sv = clamp01(v + 0.01f * std::cos(u * 30.0f + time * 6.0f));
        return true;
    });
}

// The key colour (buffer 0: red, green, blue, alpha) becomes transparent:
// a pixel at colour distance d from it keeps clamp((d − 0.1) / 0.1) of itself.
// A key without alpha removes nothing.
TAVLO_KERNEL void MetalImageRemoveBackgroundColor(const TavloComputeArgs* a, uint32_t y0, uint32_t y1)
{
    float key[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4; ++i)
        key[i] = paramAt<float>(a->buffers, 0, size_t(i) * 4, 0);
    const OutputRows rows = outputRows(a, y0, y1);
    if (rows.begin >= rows.end)
        return;
    float* row = rowScratch(a, 0, size_t(rows.width) * 4);
    for (uint32_t y = rows.begin; y < rows.end; ++y) {
        sampleRow(a->textures[1], y, rows.width, rows.height, row);
        if (key[3] > 0) {
            for (uint32_t x = 0; x < rows.width; ++x) {
                float* q = row + x * 4;
                if (!(q[3] > 0))
                    continue;
                // Compared in straight colour; the factor scales the premultiplied pixel.
                const float inv = 1.0f / q[3];
                const float dr = q[0] * inv - key[0], dg = q[1] * inv - key[1], db = q[2] * inv - key[2];
                const float keep = clamp01((std::sqrt(dr * dr + dg * dg + db * db) - 0.1f) / 0.1f);
                q[0] *= keep, q[1] *= keep, q[2] *= keep, q[3] *= keep;
            }
        }
        storeRow(a->textures[0], y, row, rows.width);
    }
}

const bool registered = registerFunctions({
    kernel("VEMetalImageOpening01", VEMetalImageOpening01),
    kernel("VEMetalImageVerticleClosingRotateFilter", VEMetalImageVerticleClosingRotateFilter),
    kernel("VEMetalImageShakeFilter", VEMetalImageShakeFilter),
    kernel("MetalImageWhirlpoolFilter", MetalImageWhirlpoolFilter),
    kernel("MetalImageReliefFilter", MetalImageReliefFilter),
    kernel("MetalImageFilterGhost", MetalImageFilterGhost),
    kernel("MetalImageWaterRippleFilter", MetalImageWaterRippleFilter),
    kernel("MetalImageRemoveBackgroundColor", MetalImageRemoveBackgroundColor),
});

} // namespace
