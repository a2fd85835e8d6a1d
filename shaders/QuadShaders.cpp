// The full-target quads of the sharpen node and of the render-pipeline
// Gaussian blur.

#include "ShaderCommon.h"

using namespace shaders;

namespace {

// A vertex of `stride` bytes starting with a float4 position and a float2
// texture coordinate.
bool readVertex(const TavloBuffer& buffer, uint32_t id, size_t stride, float* position, float* texCoord)
{
    // The end is computed in 64 bits so a large id cannot wrap past the check. The whole stride
    // must fit although only its first 24 bytes are read.
    if (!buffer.bytes || buffer.length < (uint64_t(id) + 1) * stride)
        return false;
    std::memcpy(position, buffer.bytes + size_t(id) * stride, 16);
    std::memcpy(texCoord, buffer.bytes + size_t(id) * stride + 16, 8);
    return true;
}

// Varyings: the texture coordinate, one texel's step along x and y
// (1 / width, 1 / height of buffers 1 and 2) and the sharpness (buffer 3).
void Sharpen_vertex_func(const TavloVertexArgs* args, uint32_t id, float* position, float* varyings)
{
    if (!readVertex(args->buffers[0], id, 32, position, varyings))
        return;
    const float w = param<float>(args->buffers, 1, 0), h = param<float>(args->buffers, 2, 0);
    // A missing or zero size gives a step of 0 instead of infinity. With both steps 0 the four
    // neighbours coincide with the centre, and c · (1 + 4s) − 4c · s returns the pixel
    // unsharpened.
    varyings[2] = w > 0 ? 1 / w : 0;
    varyings[3] = h > 0 ? 1 / h : 0;
    varyings[4] = param<float>(args->buffers, 3, 0);
}

// centre · (1 + 4s) − (left + right + up + down) · s, on premultiplied colour.
void Sharpen_fragment_func(const TavloFragmentArgs* args, const float* varyings, const float* step, uint32_t count,
                           float* rgba)
{
    const TavloTexture& t = args->textures[0];
    const float du = varyings[2], dv = varyings[3], s = varyings[4];
    if (!bound(t)) {
        std::fill(rgba, rgba + size_t(count) * 4, 0.0f);
        return;
    }
    // Texel coordinates of the first pixel, with texel centres on whole numbers: u = 10.5 / 100 in
    // a texture 100 wide gives x0 = 10.
    const float x0 = varyings[0] * float(t.width) - 0.5f, y0 = varyings[1] * float(t.height) - 0.5f;
    // A span walking the texture's own pixels with one-texel neighbours reads
    // bytes directly, its neighbours clamped at the edges.
    const bool aligned = t.pixelFormat == TAVLO_PIXEL_FORMAT_BGRA8_UNORM && t.sampleCount == 1 && step[1] == 0
                         && std::fabs(step[0] * float(t.width) - 1) < 1e-6f && std::fabs(du * float(t.width) - 1) < 1e-6f
                         && std::fabs(dv * float(t.height) - 1) < 1e-6f && std::fabs(x0 - std::round(x0)) < 1e-3f
                         && std::fabs(y0 - std::round(y0)) < 1e-3f && x0 >= -0.5f && y0 >= -0.5f
                         && std::round(x0) + count <= float(t.width) && std::round(y0) < float(t.height);
    if (aligned) {
        // x0 is at least -0.5 and within 0.001 of a whole number here, so x cannot be negative. At
        // texel centres a bilinear sample reduces to one texel, so plain byte reads agree with the
        // other branch up to the tolerances.
        const int y = int(std::round(y0)), x = int(std::round(x0)), last = int(t.width) - 1;
        const uint8_t* row = t.bytes + size_t(y) * t.bytesPerRow;
        const uint8_t* up = t.bytes + size_t(std::max(y - 1, 0)) * t.bytesPerRow;
        const uint8_t* down = t.bytes + size_t(std::min(y + 1, int(t.height) - 1)) * t.bytesPerRow;
        // The byte scale is folded into both weights. With s = 0.5 a flat area of 100 stays 300 −
        // 200 = 100, while 200 among 100s becomes 600 − 200 = 400, out of range until the final
        // clamp.
        const float k = 1.0f / 255.0f, centre = (1 + 4 * s) * k, side = s * k;
        static const int order[4] = {2, 1, 0, 3};
        for (uint32_t i = 0; i < count; ++i) {
            const int xi = x + int(i);
            const size_t c = size_t(xi) * 4, l = size_t(std::max(xi - 1, 0)) * 4, r = size_t(std::min(xi + 1, last)) * 4;
            for (int ch = 0; ch < 4; ++ch) {
                const int j = order[ch];
                rgba[i * 4 + ch] = row[c + j] * centre - (row[l + j] + row[r + j] + up[c + j] + down[c + j]) * side;
            }
        }
    } else {
        float u = varyings[0], v = varyings[1];
        for (uint32_t i = 0; i < count; ++i, u += step[0], v += step[1]) {
            float c[4], l[4], r[4], a[4], b[4];
            sample(t, u, v, c);
            sample(t, u - du, v, l);
            sample(t, u + du, v, r);
            sample(t, u, v - dv, a);
            sample(t, u, v + dv, b);
            for (int ch = 0; ch < 4; ++ch)
                rgba[i * 4 + ch] = c[ch] * (1 + 4 * s) - (l[ch] + r[ch] + a[ch] + b[ch]) * s;
        }
    }
    // Premultiplied: colour within [0, alpha].
    for (uint32_t i = 0; i < count; ++i) {
        float* p = rgba + i * 4;
        // Alpha is sharpened like the colours, so it is clamped first to serve as their upper
        // limit: colour 0.7 over alpha 0.5 becomes 0.5.
        p[3] = clamp01(p[3]);
        for (int ch = 0; ch < 3; ++ch)
            p[ch] = std::min(std::max(p[ch], 0.0f), p[3]);
    }
}

// Varyings: the texture coordinate and the two tap steps of buffer 1.
void Gaussian_vertex_func(const TavloVertexArgs* args, uint32_t id, float* position, float* varyings)
{
    if (!readVertex(args->buffers[0], id, 80, position, varyings))
        return;
    // Each float falls back to 0 on its own when buffer 1 is too short. A step of (0, 0) puts its
    // seven taps on the pixel itself.
    for (int i = 0; i < 4; ++i)
        varyings[2 + i] = paramAt<float>(args->buffers, 1, size_t(i) * 4, 0);
}

// Averages two seven-tap blurs around the same point, one along (ax, ay) and one along (bx, by).
// An unbound texture needs no test, because sample then yields zeros.
void Gaussian_fragment_func(const TavloFragmentArgs* args, const float* varyings, const float* step, uint32_t count,
                            float* rgba)
{
    static const float kWeights[7] = {1 / 64.0f, 6 / 64.0f, 15 / 64.0f, 20 / 64.0f, 15 / 64.0f, 6 / 64.0f, 1 / 64.0f};
    const TavloTexture& t = args->textures[0];
    const float ax = varyings[2], ay = varyings[3], bx = varyings[4], by = varyings[5];
    float u = varyings[0], v = varyings[1];
    for (uint32_t i = 0; i < count; ++i, u += step[0], v += step[1]) {
        float sum[4] = {0, 0, 0, 0}, tap[4];
        for (int k = -3; k <= 3; ++k) {
            // The seven weights add up to 64/64; halving them makes both directions together sum
            // to 1. None is negative, so the result needs no clamp.
            const float w = kWeights[k + 3] * 0.5f;
            sample(t, u + k * ax, v + k * ay, tap);
            for (int c = 0; c < 4; ++c)
                sum[c] += tap[c] * w;
            sample(t, u + k * bx, v + k * by, tap);
            for (int c = 0; c < 4; ++c)
                sum[c] += tap[c] * w;
        }
        std::memcpy(rgba + i * 4, sum, sizeof(sum));
    }
}

// Initialising this constant is what adds the functions to the list. The last number of each
// vertex entry equals the floats its function writes to varyings: 2 + 3 = 5 and 2 + 4 = 6.
const bool registered = registerFunctions({
    TavloShaderFunction{"Sharpen_vertex_func", TAVLO_FUNCTION_VERTEX, reinterpret_cast<void*>(&Sharpen_vertex_func), 0, 0, 5},
    TavloShaderFunction{"Sharpen_fragment_func", TAVLO_FUNCTION_FRAGMENT, reinterpret_cast<void*>(&Sharpen_fragment_func), 0, 0, 0},
    TavloShaderFunction{"Gaussian_vertex_func", TAVLO_FUNCTION_VERTEX, reinterpret_cast<void*>(&Gaussian_vertex_func), 0, 0, 6},
    TavloShaderFunction{"Gaussian_fragment_func", TAVLO_FUNCTION_FRAGMENT,
                        reinterpret_cast<void*>(&Gaussian_fragment_func), 0, 0, 0},
});

} // namespace
