/*
 * Keeps the library's list of shader functions and implements the row routines that kernels read,
 * filter and write pixels with. Registration appends to one shared list, which kernelNamed
 * searches and tavlo_shader_module publishes on its first call, so registration has to be complete
 * by then. Pixels travel as RGBA floats: sampleSpan produces them from texture bytes, convolveRow
 * filters a row of them, and storeSpan clamps and rounds them back into bytes.
 */
#include "ShaderCommon.h"

#include <mutex>

namespace shaders {

namespace {

// The list is created on first use, so initialisers in other source files can register before this
// file's own have run.
std::vector<TavloShaderFunction>& functionList()
{
    // Never destroyed: a worker thread that loads the library while the
    // process ends still reads it after the exit handlers have run.
    static auto* list = new std::vector<TavloShaderFunction>();
    return *list;
}

} // namespace

bool registerFunctions(std::initializer_list<TavloShaderFunction> functions)
{
    for (const auto& f : functions)
        functionList().push_back(f);
    return true;
}

TavloKernelFunction kernelNamed(const char* name)
{
    // The kind is tested because only a kernel's entry may be cast to this type. If a name is
    // registered twice, the earlier entry wins.
    for (const auto& f : functionList())
        if (f.kind == TAVLO_FUNCTION_KERNEL && std::strcmp(f.name, name) == 0)
            return reinterpret_cast<TavloKernelFunction>(f.entry);
    return nullptr;
}

namespace {

// Exchanges bytes 0 and 2 of every 32-bit pixel (BGRA <-> RGBA) as whole
// words, which the compiler vectorises where a byte shuffle would not be.
TAVLO_HOT void swapRedBlue(const uint8_t* from, uint8_t* to, uint32_t pixels)
{
    for (uint32_t x = 0; x < pixels; ++x) {
        uint32_t v;
        std::memcpy(&v, from + size_t(x) * 4, 4);
        // On a little-endian processor bytes 11 22 33 44 load as 0x44332211 and become 0x44112233,
        // stored as 33 22 11 44. The exchange is its own inverse, so it serves both reading and
        // writing.
        v = (v & 0xFF00FF00u) | ((v >> 16) & 0xFFu) | ((v & 0xFFu) << 16);
        std::memcpy(to + size_t(x) * 4, &v, 4);
    }
}

} // namespace

TAVLO_HOT void sampleSpan(const TavloTexture& t, uint32_t y, uint32_t x0, uint32_t n, uint32_t w, uint32_t h,
                          float* rgba)
{
    if (!bound(t)) {
        std::fill(rgba, rgba + size_t(n) * 4, 0.0f);
        return;
    }
    const float k = 1.0f / 255.0f;
    if (t.width == w && t.height == h && t.sampleCount == 1 && x0 + n <= w
        && (t.pixelFormat == TAVLO_PIXEL_FORMAT_BGRA8_UNORM || t.pixelFormat == TAVLO_PIXEL_FORMAT_RGBA8_UNORM)) {
        // Row y is not checked on this path; the caller must keep it below h.
        const uint8_t* p = t.bytes + size_t(y) * t.bytesPerRow + size_t(x0) * 4;
        if (t.pixelFormat == TAVLO_PIXEL_FORMAT_RGBA8_UNORM) {
            for (uint32_t i = 0; i < n * 4; ++i)
                rgba[i] = float(p[i]) * k;
            return;
        }
        uint8_t swapped[256 * 4];
        for (uint32_t done = 0; done < n; done += 256) {
            const uint32_t m = std::min<uint32_t>(256, n - done);
            swapRedBlue(p + size_t(done) * 4, swapped, m);
            float* out = rgba + size_t(done) * 4;
            for (uint32_t i = 0; i < m * 4; ++i)
                out[i] = float(swapped[i]) * k;
        }
        return;
    }
    // Pixel centres of the grid map to texture coordinates. For a 100-wide grid over a 200-wide
    // texture, pixel 0 has u = 0.005, which sample turns into x = 0.5, the mean of texels 0 and 1.
    const float v = (float(y) + 0.5f) / float(h);
    for (uint32_t x = 0; x < n; ++x)
        sample(t, (float(x0 + x) + 0.5f) / float(w), v, rgba + x * 4);
}

void sampleRow(const TavloTexture& t, uint32_t y, uint32_t w, uint32_t h, float* rgba)
{
    sampleSpan(t, y, 0, w, w, h, rgba);
}

void storeRow(const TavloTexture& t, uint32_t y, const float* rgba, uint32_t w)
{
    storeSpan(t, y, 0, rgba, w);
}

TAVLO_HOT void storeSpan(const TavloTexture& t, uint32_t y, uint32_t x0, const float* rgba, uint32_t w)
{
    if (!bound(t) || y >= t.height || x0 >= t.width)
        return;
    // x0 is already known to be below the width, so this subtraction cannot wrap.
    w = std::min(w, t.width - x0);
    uint8_t* p = t.bytes + size_t(y) * t.bytesPerRow + size_t(x0) * t.bytesPerPixel;
    const bool bgra = t.pixelFormat == TAVLO_PIXEL_FORMAT_BGRA8_UNORM;
    if (bgra || t.pixelFormat == TAVLO_PIXEL_FORMAT_RGBA8_UNORM) {
        uint8_t chunk[256 * 4];
        for (uint32_t done = 0; done < w; done += 256) {
            const uint32_t m = std::min<uint32_t>(256, w - done);
            uint8_t* bytes = bgra ? chunk : p + size_t(done) * 4;
            const float* in = rgba + size_t(done) * 4;
            for (uint32_t i = 0; i < m * 4; ++i) {
                // Scaled first, then clamped with selects: this form vectorises.
                float v = in[i] * 255.0f + 0.5f;
                // NaN fails the comparison and becomes 0. Full intensity reaches 255.5 and is cut
                // to 255; 0.5 gives 128.
                v = v > 0.0f ? v : 0.0f;
                v = v < 255.0f ? v : 255.0f;
                bytes[i] = uint8_t(int32_t(v));
            }
            if (bgra)
                swapRedBlue(chunk, p + size_t(done) * 4, m);
        }
        return;
    }
    auto u8 = [](float v) { return uint8_t(std::min(1.0f, std::max(0.0f, v)) * 255.0f + 0.5f); };
    if (t.pixelFormat == TAVLO_PIXEL_FORMAT_R8_UNORM) {
        for (uint32_t x = 0; x < w; ++x)
            p[x] = u8(rgba[x * 4]);
    } else if (t.pixelFormat == TAVLO_PIXEL_FORMAT_RG8_UNORM) {
        for (uint32_t x = 0; x < w; ++x)
            p[x * 2] = u8(rgba[x * 4]), p[x * 2 + 1] = u8(rgba[x * 4 + 1]);
    }
}

TAVLO_HOT bool isOpaque(const float* rgba, uint32_t w)
{
    // A count rather than an early exit, so the loop vectorises.
    uint32_t below = 0;
    // The strict test works for stored pixels because 255 times the float 1/255 rounds to exactly
    // 1.
    for (uint32_t x = 0; x < w; ++x)
        below += rgba[x * 4 + 3] < 1.0f ? 1u : 0u;
    return below == 0;
}

TAVLO_HOT void convolveRow(const TavloComputeArgs* a, const float* in, float* out, uint32_t w, const float* weights,
                           const float* offsets, int taps, bool zeroEdges)
{
    // Pad the row so every tap reads inside one contiguous block.
    float lo = 0, hi = 0;
    // Offsets -1.5 and 1.5 give lo = -2 and hi = 3. The extra pixel on the right leaves room for
    // the second texel of a fractional tap.
    for (int i = 0; i < taps; ++i) {
        lo = std::min(lo, std::floor(offsets[i]));
        hi = std::max(hi, std::ceil(offsets[i]) + 1);
    }
    const int pad0 = int(-lo), pad1 = int(hi);
    const size_t padded = size_t(w) + pad0 + pad1;
    // Slot 3 is taken here, so the caller's in and out must not live in it.
    float* buf = rowScratch(a, 3, padded * 4);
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
    // The input has been copied whole by now, so out may be the same row as in.
    std::fill(out, out + size_t(w) * 4, 0.0f);
    for (int i = 0; i < taps; ++i) {
        const float base = std::floor(offsets[i]);
        const float f = offsets[i] - base;
        // A fractional tap is split between two neighbours: offset -1.25 with weight 0.4 has base
        // -2 and f = 0.75, giving 0.1 to pixel -2 and 0.3 to pixel -1.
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
        // The count and the pointer are taken once. A later registration would not be counted and
        // could move the vector's storage, leaving the pointer dangling.
        const auto& list = shaders::functionList();
        module.abiVersion = TAVLO_SHADER_ABI_VERSION;
        module.functionCount = uint32_t(list.size());
        module.functions = list.data();
    });
    return &module;
}
