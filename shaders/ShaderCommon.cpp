#include "ShaderCommon.h"

#include <mutex>

namespace shaders {

namespace {

std::vector<TavloShaderFunction>& functionList()
{
    static std::vector<TavloShaderFunction> list;
    return list;
}

} // namespace

bool registerFunctions(std::initializer_list<TavloShaderFunction> functions)
{
    for (const auto& f : functions)
        functionList().push_back(f);
    return true;
}

float* rowScratch(int slot, size_t floats)
{
    thread_local std::vector<float> rows[4];
    std::vector<float>& r = rows[slot & 3];
    if (r.size() < floats)
        r.resize(floats);
    return r.data();
}

void sampleRow(const TavloTexture& t, uint32_t y, uint32_t w, uint32_t h, float* rgba)
{
    if (!bound(t)) {
        std::fill(rgba, rgba + size_t(w) * 4, 0.0f);
        return;
    }
    const float k = 1.0f / 255.0f;
    if (t.width == w && t.height == h && t.sampleCount == 1
        && (t.pixelFormat == TAVLO_PIXEL_FORMAT_BGRA8_UNORM || t.pixelFormat == TAVLO_PIXEL_FORMAT_RGBA8_UNORM)) {
        const uint8_t* p = t.bytes + size_t(y) * t.bytesPerRow;
        if (t.pixelFormat == TAVLO_PIXEL_FORMAT_BGRA8_UNORM) {
            for (uint32_t x = 0; x < w; ++x) {
                rgba[x * 4 + 0] = p[x * 4 + 2] * k;
                rgba[x * 4 + 1] = p[x * 4 + 1] * k;
                rgba[x * 4 + 2] = p[x * 4 + 0] * k;
                rgba[x * 4 + 3] = p[x * 4 + 3] * k;
            }
        } else {
            for (uint32_t x = 0; x < w * 4; ++x)
                rgba[x] = p[x] * k;
        }
        return;
    }
    const float v = (float(y) + 0.5f) / float(h);
    for (uint32_t x = 0; x < w; ++x)
        sample(t, (float(x) + 0.5f) / float(w), v, rgba + x * 4);
}

void storeRow(const TavloTexture& t, uint32_t y, const float* rgba, uint32_t w)
{
    if (!bound(t) || y >= t.height)
        return;
    w = std::min(w, t.width);
    uint8_t* p = t.bytes + size_t(y) * t.bytesPerRow;
    auto u8 = [](float v) { return uint8_t(std::min(1.0f, std::max(0.0f, v)) * 255.0f + 0.5f); };
    switch (t.pixelFormat) {
    case TAVLO_PIXEL_FORMAT_BGRA8_UNORM:
        for (uint32_t x = 0; x < w; ++x) {
            p[x * 4 + 0] = u8(rgba[x * 4 + 2]);
            p[x * 4 + 1] = u8(rgba[x * 4 + 1]);
            p[x * 4 + 2] = u8(rgba[x * 4 + 0]);
            p[x * 4 + 3] = u8(rgba[x * 4 + 3]);
        }
        break;
    case TAVLO_PIXEL_FORMAT_RGBA8_UNORM:
        for (uint32_t x = 0; x < w * 4; ++x)
            p[x] = u8(rgba[x]);
        break;
    case TAVLO_PIXEL_FORMAT_R8_UNORM:
        for (uint32_t x = 0; x < w; ++x)
            p[x] = u8(rgba[x * 4]);
        break;
    case TAVLO_PIXEL_FORMAT_RG8_UNORM:
        for (uint32_t x = 0; x < w; ++x)
            p[x * 2] = u8(rgba[x * 4]), p[x * 2 + 1] = u8(rgba[x * 4 + 1]);
        break;
    default:
        break;
    }
}

void convolveRow(const float* in, float* out, uint32_t w, const float* weights, const float* offsets, int taps,
                 bool zeroEdges)
{
    // Pad the row so every tap reads inside one contiguous block.
    float lo = 0, hi = 0;
    for (int i = 0; i < taps; ++i) {
        lo = std::min(lo, std::floor(offsets[i]));
        hi = std::max(hi, std::ceil(offsets[i]) + 1);
    }
    const int pad0 = int(-lo), pad1 = int(hi);
    const size_t padded = size_t(w) + pad0 + pad1;
    float* buf = rowScratch(3, padded * 4);
    for (int x = -pad0; x < int(w) + pad1; ++x) {
        float* d = buf + size_t(x + pad0) * 4;
        if (x >= 0 && x < int(w)) {
            std::memcpy(d, in + size_t(x) * 4, 16);
        } else if (zeroEdges) {
            d[0] = d[1] = d[2] = d[3] = 0;
        } else {
            std::memcpy(d, in + size_t(std::min(std::max(x, 0), int(w) - 1)) * 4, 16);
        }
    }
    std::fill(out, out + size_t(w) * 4, 0.0f);
    for (int i = 0; i < taps; ++i) {
        const float base = std::floor(offsets[i]);
        const float f = offsets[i] - base;
        const float w0 = weights[i] * (1 - f), w1 = weights[i] * f;
        const float* s0 = buf + size_t(int(base) + pad0) * 4;
        const float* s1 = s0 + 4;
        const size_t n = size_t(w) * 4;
        if (w1 == 0) {
            for (size_t k = 0; k < n; ++k)
                out[k] += w0 * s0[k];
        } else {
            for (size_t k = 0; k < n; ++k)
                out[k] += w0 * s0[k] + w1 * s1[k];
        }
    }
}

} // namespace shaders

extern "C" __attribute__((visibility("default"))) const TavloShaderModule* tavlo_shader_module(void)
{
    static TavloShaderModule module{};
    static std::once_flag once;
    std::call_once(once, [] {
        const auto& list = shaders::functionList();
        module.abiVersion = TAVLO_SHADER_ABI_VERSION;
        module.functionCount = uint32_t(list.size());
        module.functions = list.data();
    });
    return &module;
}
