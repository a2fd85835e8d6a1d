#pragma once
// Helpers shared by the kernels of the shader library: reading and writing
// rows of pixels as premultiplied RGBA floats, bilinear sampling with a
// sampler's rules, and the row loops every kernel runs. Kernels work on whole
// rows of floats so the compiler vectorises the per-pixel arithmetic.

#include "platform/gpu/ShaderModule.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

// Hot row loops get an AVX2 build beside the baseline one; the loader picks
// the one the processor runs.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define TAVLO_HOT __attribute__((target_clones("avx2", "default")))
#define TAVLO_INLINE __attribute__((always_inline)) inline
// Kernels inline everything they call, so their row loops and lambdas are
// built for each target too.
#define TAVLO_KERNEL __attribute__((target_clones("avx2", "default"), flatten))
#else
#define TAVLO_HOT
#define TAVLO_INLINE inline
#define TAVLO_KERNEL
#endif

namespace shaders {

// Adds the functions to the module's list; used once per family file.
bool registerFunctions(std::initializer_list<TavloShaderFunction> functions);
// The kernel registered under `name` (by any family file), or none; for
// kernels that run another family's kernel with their own bindings.
TavloKernelFunction kernelNamed(const char* name);

inline TavloShaderFunction kernel(const char* name, TavloKernelFunction fn, uint32_t passes = 1, uint32_t scratch = 0)
{
    return TavloShaderFunction{name, TAVLO_FUNCTION_KERNEL, reinterpret_cast<void*>(fn), passes, scratch, 0, 0, nullptr};
}

// The kernel as one that writes every pixel of its output texture.
inline TavloShaderFunction everyPixel(TavloShaderFunction f)
{
    f.flags |= TAVLO_KERNEL_WRITES_EVERY_PIXEL;
    return f;
}

// A bound parameter of type T at the start of buffer `index`, or `fallback` when none is bound.
template <class T>
T param(const TavloBuffer* buffers, int index, T fallback = T())
{
    const TavloBuffer& b = buffers[index];
    if (!b.bytes || b.length < sizeof(T))
        return fallback;
    T value;
    std::memcpy(&value, b.bytes, sizeof(T));
    return value;
}

template <class T>
T paramAt(const TavloBuffer* buffers, int index, size_t offset, T fallback = T())
{
    const TavloBuffer& b = buffers[index];
    if (!b.bytes || b.length < offset + sizeof(T))
        return fallback;
    T value;
    std::memcpy(&value, b.bytes + offset, sizeof(T));
    return value;
}

inline bool bound(const TavloTexture& t)
{
    return t.bytes && t.width && t.height;
}

inline float clamp01(float v)
{
    v = v > 0.0f ? v : 0.0f;
    return v < 1.0f ? v : 1.0f;
}

inline float luminance(float r, float g, float b)
{
    return 0.2125f * r + 0.7154f * g + 0.0721f * b;
}

// One pixel of a texture as RGBA floats in 0...1 (R8 and RG8 fill the other channels with 0, alpha 1).
inline void loadTexel(const TavloTexture& t, int x, int y, float* rgba)
{
    const uint8_t* p = t.bytes + size_t(y) * t.bytesPerRow + size_t(x) * t.bytesPerPixel * t.sampleCount;
    const float k = 1.0f / 255.0f;
    switch (t.pixelFormat) {
    case TAVLO_PIXEL_FORMAT_BGRA8_UNORM:
        rgba[0] = p[2] * k, rgba[1] = p[1] * k, rgba[2] = p[0] * k, rgba[3] = p[3] * k;
        break;
    case TAVLO_PIXEL_FORMAT_RGBA8_UNORM:
    case TAVLO_PIXEL_FORMAT_RGBA8_UINT:
        rgba[0] = p[0] * k, rgba[1] = p[1] * k, rgba[2] = p[2] * k, rgba[3] = p[3] * k;
        break;
    case TAVLO_PIXEL_FORMAT_R8_UNORM:
    case TAVLO_PIXEL_FORMAT_R8_UINT:
        rgba[0] = p[0] * k, rgba[1] = 0, rgba[2] = 0, rgba[3] = 1;
        break;
    case TAVLO_PIXEL_FORMAT_A8_UNORM:
        rgba[0] = rgba[1] = rgba[2] = 0, rgba[3] = p[0] * k;
        break;
    case TAVLO_PIXEL_FORMAT_RG8_UNORM:
    case TAVLO_PIXEL_FORMAT_RG8_UINT:
        rgba[0] = p[0] * k, rgba[1] = p[1] * k, rgba[2] = 0, rgba[3] = 1;
        break;
    default:
        rgba[0] = rgba[1] = rgba[2] = rgba[3] = 0;
    }
}

// Bilinear sample at normalised (u, v) with the texel centres at (i + 0.5) / size.
// Clamp-to-zero reads outside the picture as transparent black; other modes clamp to the edge.
TAVLO_INLINE void sample(const TavloTexture& t, float u, float v, float* rgba, bool zeroOutside = false)
{
    if (!bound(t)) {
        rgba[0] = rgba[1] = rgba[2] = rgba[3] = 0;
        return;
    }
    if (zeroOutside && !(u >= 0 && u <= 1 && v >= 0 && v <= 1)) {
        rgba[0] = rgba[1] = rgba[2] = rgba[3] = 0;
        return;
    }
    float x = u * float(t.width) - 0.5f, y = v * float(t.height) - 0.5f;
    x = x > 0.0f ? x : 0.0f;  // also catches NaN
    y = y > 0.0f ? y : 0.0f;
    x = x < float(t.width - 1) ? x : float(t.width - 1);
    y = y < float(t.height - 1) ? y : float(t.height - 1);
    const int x0 = int(x), y0 = int(y);
    const int x1 = x0 + 1 < int(t.width) ? x0 + 1 : x0, y1 = y0 + 1 < int(t.height) ? y0 + 1 : y0;
    const float fx = x - float(x0), fy = y - float(y0);
    if (t.pixelFormat == TAVLO_PIXEL_FORMAT_BGRA8_UNORM && t.sampleCount == 1) {
        // The common case, without the per-texel format switch.
        const uint8_t* r0 = t.bytes + size_t(y0) * t.bytesPerRow;
        const uint8_t* r1 = t.bytes + size_t(y1) * t.bytesPerRow;
        const uint8_t *a = r0 + x0 * 4, *b = r0 + x1 * 4, *c = r1 + x0 * 4, *d = r1 + x1 * 4;
        const float w00 = (1 - fx) * (1 - fy), w10 = fx * (1 - fy), w01 = (1 - fx) * fy, w11 = fx * fy;
        const float k = 1.0f / 255.0f;
        static const int order[4] = {2, 1, 0, 3};
        for (int i = 0; i < 4; ++i) {
            const int j = order[i];
            rgba[i] = (a[j] * w00 + b[j] * w10 + c[j] * w01 + d[j] * w11) * k;
        }
        return;
    }
    float a[4], b[4], c[4], d[4];
    loadTexel(t, x0, y0, a);
    loadTexel(t, x1, y0, b);
    loadTexel(t, x0, y1, c);
    loadTexel(t, x1, y1, d);
    for (int i = 0; i < 4; ++i) {
        const float top = a[i] + (b[i] - a[i]) * fx;
        const float bottom = c[i] + (d[i] - c[i]) * fx;
        rgba[i] = top + (bottom - top) * fy;
    }
}

// Reads row `y` of a `w` × `h` output grid sampled from `t` at pixel centres.
// A texture of the grid's size is read directly.
void sampleRow(const TavloTexture& t, uint32_t y, uint32_t w, uint32_t h, float* rgba);
// Writes `w` pixels of RGBA floats into row `y` of the texture (clamped, rounded).
void storeRow(const TavloTexture& t, uint32_t y, const float* rgba, uint32_t w);
// The same for `n` pixels from column x0 of the row.
void sampleSpan(const TavloTexture& t, uint32_t y, uint32_t x0, uint32_t n, uint32_t w, uint32_t h, float* rgba);
void storeSpan(const TavloTexture& t, uint32_t y, uint32_t x0, const float* rgba, uint32_t n);

// Whether every pixel of the row has alpha 1.
bool isOpaque(const float* rgba, uint32_t w);

// Scratch floats of the calling thread for a row of pixels (slots 0 to 3).
inline float* rowScratch(const TavloComputeArgs* a, int slot, size_t floats)
{
    return static_cast<float*>(a->threadScratch(slot & 3, floats * sizeof(float)));
}

// The rows [y0, y1) of the output at slot 0 that fall inside it, and its width.
struct OutputRows {
    uint32_t begin, end, width, height;
};
inline OutputRows outputRows(const TavloComputeArgs* a, uint32_t y0, uint32_t y1)
{
    const TavloTexture& out = a->textures[0];
    if (!bound(out))
        return {0, 0, 0, 0};
    const uint32_t w = std::min(out.width, a->gridWidth);
    const uint32_t h = std::min(out.height, a->gridHeight);
    return {std::min(y0, h), std::min(y1, h), w, h};
}

// Colour kernels: the input (at the output's size), unpremultiplied, goes
// through f(rgba, count, y, x0) in place, in spans of a row small enough to
// stay in the first-level cache, and is premultiplied and stored again.
template <class F>
TAVLO_INLINE void pointKernel(const TavloComputeArgs* a, uint32_t y0, uint32_t y1, F f, int input = 1)
{
    const OutputRows rows = outputRows(a, y0, y1);
    if (rows.begin >= rows.end)
        return;
    constexpr uint32_t kSpan = 256;
    float* span = rowScratch(a, 0, size_t(kSpan) * 4);
    for (uint32_t y = rows.begin; y < rows.end; ++y) {
        for (uint32_t x0 = 0; x0 < rows.width; x0 += kSpan) {
            const uint32_t n = std::min(kSpan, rows.width - x0);
            sampleSpan(a->textures[input], y, x0, n, rows.width, rows.height, span);
            // Opaque spans (most video) need no unpremultiplying.
            const bool opaque = isOpaque(span, n);
            if (!opaque) {
                for (uint32_t x = 0; x < n; ++x) {
                    float* p = span + x * 4;
                    const float inv = p[3] > 0 ? 1.0f / p[3] : 0.0f;
                    p[0] *= inv, p[1] *= inv, p[2] *= inv;
                }
            }
            f(span, n, y, x0);
            if (opaque) {
                // storeSpan clamps; alpha stays 1.
                for (uint32_t x = 0; x < n; ++x)
                    span[x * 4 + 3] = 1;
            } else {
                for (uint32_t x = 0; x < n; ++x) {
                    float* p = span + x * 4;
                    const float alpha = clamp01(p[3]);
                    p[0] = clamp01(p[0]) * alpha, p[1] = clamp01(p[1]) * alpha, p[2] = clamp01(p[2]) * alpha;
                    p[3] = alpha;
                }
            }
            storeSpan(a->textures[0], y, x0, span, n);
        }
    }
}

// Geometric kernels: for each output pixel at normalised (u, v), map(u, v, su, sv, k)
// gives the source point and a factor (opacity) for the sampled colour; a
// false answer leaves the pixel transparent.
template <class F>
TAVLO_INLINE void remapKernel(const TavloComputeArgs* a, uint32_t y0, uint32_t y1, F map, int input = 1)
{
    const OutputRows rows = outputRows(a, y0, y1);
    if (rows.begin >= rows.end)
        return;
    const TavloTexture& src = a->textures[input];
    float* row = rowScratch(a, 0, size_t(rows.width) * 4);
    const float iw = 1.0f / float(rows.width), ih = 1.0f / float(rows.height);
    for (uint32_t y = rows.begin; y < rows.end; ++y) {
        const float v = (float(y) + 0.5f) * ih;
        for (uint32_t x = 0; x < rows.width; ++x) {
            const float u = (float(x) + 0.5f) * iw;
            float su = u, sv = v, k = 1;
            float* p = row + x * 4;
            if (map(u, v, su, sv, k)) {
                sample(src, su, sv, p, true);
                p[0] *= k, p[1] *= k, p[2] *= k, p[3] *= k;
            } else {
                p[0] = p[1] = p[2] = p[3] = 0;
            }
        }
        storeRow(a->textures[0], y, row, rows.width);
    }
}

// Separable convolution of a row of RGBA floats with `taps` weights at pixel
// offsets offsets[i] (may be fractional), clamping at the ends (or reading
// transparent black with `zeroEdges`).
void convolveRow(const TavloComputeArgs* a, const float* in, float* out, uint32_t w, const float* weights,
                 const float* offsets, int taps, bool zeroEdges);

} // namespace shaders
