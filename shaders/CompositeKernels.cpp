// The kernels that lay pictures over each other in the project render: the
// two-input merge of the track layers and clip backgrounds, and the export's
// track mix (BGRA or Y, U, V and UV planes) and blend.

#include "CompositeKernels.h"
#include "CompositeRows.h"

using namespace shaders;

namespace shaders {

void overBytes(const uint8_t* lower, const uint8_t* upper, uint8_t* out, uint32_t pixels)
{
    overRowBGRA(lower, upper, out, pixels);
}

bool isDirectBGRA(const TavloTexture& t, uint32_t w, uint32_t h)
{
    return bound(t) && t.width == w && t.height == h && t.sampleCount == 1
        && t.pixelFormat == TAVLO_PIXEL_FORMAT_BGRA8_UNORM;
}

} // namespace shaders

namespace {

// Premultiplied "over": upper (texture 2) over lower (texture 1), each read
// at the output's size; a missing input is transparent.
TAVLO_KERNEL void MetalImageTwoMergeFilter(const TavloComputeArgs* a, uint32_t y0, uint32_t y1)
{
    const OutputRows rows = outputRows(a, y0, y1);
    if (rows.begin >= rows.end)
        return;
    const TavloTexture& out = a->textures[0];
    const TavloTexture& lower = a->textures[1];
    const TavloTexture& upper = a->textures[2];
    const bool directLower = isDirectBGRA(lower, rows.width, rows.height);
    const bool directUpper = isDirectBGRA(upper, rows.width, rows.height);
    const size_t rowBytes = size_t(rows.width) * 4;
    if ((directLower || !bound(lower)) && (directUpper || !bound(upper))) {
        for (uint32_t y = rows.begin; y < rows.end; ++y) {
            uint8_t* o = out.bytes + size_t(y) * out.bytesPerRow;
            const uint8_t* lo = directLower ? lower.bytes + size_t(y) * lower.bytesPerRow : nullptr;
            const uint8_t* up = directUpper ? upper.bytes + size_t(y) * upper.bytesPerRow : nullptr;
            if (!up && !lo)
                std::memset(o, 0, rowBytes);
            else if (!up)
                std::memcpy(o, lo, rowBytes);
            else if (!lo)
                std::memcpy(o, up, rowBytes);
            else
                overBytes(lo, up, o, rows.width);
        }
        return;
    }
    // Inputs of another size or format: resampled as floats.
    float* lo = rowScratch(a, 0, size_t(rows.width) * 4);
    float* up = rowScratch(a, 1, size_t(rows.width) * 4);
    for (uint32_t y = rows.begin; y < rows.end; ++y) {
        sampleRow(lower, y, rows.width, rows.height, lo);
        sampleRow(upper, y, rows.width, rows.height, up);
        for (uint32_t x = 0; x < rows.width; ++x) {
            const float keep = 1.0f - up[x * 4 + 3];
            for (int c = 0; c < 4; ++c)
                lo[x * 4 + c] = up[x * 4 + c] + lo[x * 4 + c] * keep;
        }
        storeRow(out, y, lo, rows.width);
    }
}

// The background colour of the mix kernels: straight RGBA at buffer 0, as
// premultiplied bytes in B, G, R, A order.
void backgroundBytes(const TavloComputeArgs* a, uint8_t* bgra)
{
    const float r = paramAt<float>(a->buffers, 0, 0, 0), g = paramAt<float>(a->buffers, 0, 4, 0);
    const float b = paramAt<float>(a->buffers, 0, 8, 0), alpha = clamp01(paramAt<float>(a->buffers, 0, 12, 0));
    auto byte = [](float v) { return uint8_t(clamp01(v) * 255.0f + 0.5f); };
    bgra[0] = byte(b * alpha), bgra[1] = byte(g * alpha), bgra[2] = byte(r * alpha), bgra[3] = byte(alpha);
}

// One row of the mixed picture: the overlay (texture 5) over the composed
// picture (texture 4), over the background colour.
void mixRow(const TavloComputeArgs* a, uint32_t y, uint32_t w, uint32_t h, const uint8_t* background, uint8_t* out)
{
    const TavloTexture& composed = a->textures[4];
    const TavloTexture& overlay = a->textures[5];
    const size_t rowBytes = size_t(w) * 4;
    uint8_t* lower = static_cast<uint8_t*>(a->threadScratch(4, rowBytes));
    uint8_t* upper = static_cast<uint8_t*>(a->threadScratch(5, rowBytes));
    float* floats = rowScratch(a, 0, size_t(w) * 4);
    auto read = [&](const TavloTexture& t, uint8_t* into) -> const uint8_t* {
        if (!bound(t))
            return nullptr;
        if (isDirectBGRA(t, w, h))
            return t.bytes + size_t(y) * t.bytesPerRow;
        sampleRow(t, y, w, h, floats);
        // storeSpan writes BGRA bytes into a texture's row; a scratch row stands in.
        TavloTexture row{into, w, 1, uint32_t(rowBytes), 4, TAVLO_PIXEL_FORMAT_BGRA8_UNORM, 1};
        storeRow(row, 0, floats, w);
        return into;
    };
    const uint8_t* c = read(composed, lower);
    const uint8_t* o = read(overlay, upper);
    if (c && o)
        overBytes(c, o, out, w);
    else if (c || o)
        std::memcpy(out, c ? c : o, rowBytes);
    else
        std::memset(out, 0, rowBytes);
    if (background[3] == 0)
        return;
    // Under the background colour: out = out + background × (1 − out alpha).
    uint8_t* fill = lower;
    for (uint32_t x = 0; x < w; ++x)
        std::memcpy(fill + size_t(x) * 4, background, 4);
    overBytes(fill, out, out, w);
}

// BGRA mix: output at texture 0.
TAVLO_KERNEL void MetalImageTrackMixFilter1(const TavloComputeArgs* a, uint32_t y0, uint32_t y1)
{
    const OutputRows rows = outputRows(a, y0, y1);
    const TavloTexture& out = a->textures[0];
    uint8_t background[4];
    backgroundBytes(a, background);
    for (uint32_t y = rows.begin; y < rows.end; ++y)
        mixRow(a, y, rows.width, rows.height, background, out.bytes + size_t(y) * out.bytesPerRow);
}

// The same mix for the blend node.
TAVLO_KERNEL void VEMetalBlendFilter(const TavloComputeArgs* a, uint32_t y0, uint32_t y1)
{
    MetalImageTrackMixFilter1(a, y0, y1);
}

// YUV mix: one grid thread per chroma sample. Writes the Y plane (texture 0),
// U and V (1, 2) and interleaved UV (3) from the mixed picture, with the
// RGB to YCbCr matrix at buffer 1 (three columns of four floats) and chroma
// centred at 128. An odd last row or column of luma is written with the last
// chroma sample's rows.
TAVLO_KERNEL void MetalImageTrackMixFilter(const TavloComputeArgs* a, uint32_t y0, uint32_t y1)
{
    const TavloTexture& Y = a->textures[0];
    const TavloTexture& U = a->textures[1];
    const TavloTexture& V = a->textures[2];
    const TavloTexture& UV = a->textures[3];
    if (!bound(Y) || !bound(U) || !bound(V))
        return;
    const uint32_t w = Y.width, h = Y.height;
    const uint32_t cw = std::min(U.width, a->gridWidth), ch = std::min(U.height, a->gridHeight);
    float m[12] = {0.299f, -0.16874f, 0.5f, 0, 0.587f, -0.33126f, -0.41869f, 0, 0.114f, 0.5f, -0.08131f, 0};
    if (a->buffers[1].bytes && a->buffers[1].length >= sizeof(m))
        std::memcpy(m, a->buffers[1].bytes, sizeof(m));
    // Fixed point with 16 fractional bits, on bytes.
    int32_t k[9];
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            k[r * 3 + c] = int32_t(std::lround(m[c * 4 + r] * 65536.0f));
    uint8_t background[4];
    backgroundBytes(a, background);
    uint8_t* rowA = static_cast<uint8_t*>(a->threadScratch(6, size_t(w) * 4));
    uint8_t* rowB = static_cast<uint8_t*>(a->threadScratch(7, size_t(w) * 4));
    auto luma = [&](const uint8_t* p) {
        const int32_t v = (k[0] * p[2] + k[1] * p[1] + k[2] * p[0] + 32768) >> 16;
        return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
    };
    auto lumaRow = [&](const uint8_t* src, uint32_t y) {
        uint8_t* dst = Y.bytes + size_t(y) * Y.bytesPerRow;
        for (uint32_t x = 0; x < w; ++x)
            dst[x] = luma(src + size_t(x) * 4);
    };
    for (uint32_t cy = std::min(y0, ch); cy < std::min(y1, ch); ++cy) {
        const uint32_t ya = cy * 2, yb = std::min(ya + 1, h - 1);
        mixRow(a, ya, w, h, background, rowA);
        mixRow(a, yb, w, h, background, rowB);
        lumaRow(rowA, ya);
        lumaRow(rowB, yb);
        // The odd last luma row below the chroma grid.
        if (cy + 1 == ch && h > 2 * ch) {
            mixRow(a, h - 1, w, h, background, rowB);
            lumaRow(rowB, h - 1);
            mixRow(a, yb, w, h, background, rowB);
        }
        uint8_t* u = U.bytes + size_t(cy) * U.bytesPerRow;
        uint8_t* v = V.bytes + size_t(cy) * V.bytesPerRow;
        uint8_t* uv = bound(UV) ? UV.bytes + size_t(cy) * UV.bytesPerRow : nullptr;
        for (uint32_t cx = 0; cx < cw; ++cx) {
            const uint32_t xa = cx * 2, xb = std::min(xa + 1, w - 1);
            int32_t r = 0, g = 0, b = 0;
            for (const uint8_t* p : {rowA + xa * 4, rowA + xb * 4, rowB + xa * 4, rowB + xb * 4})
                b += p[0], g += p[1], r += p[2];
            // Sums of four: the average with the coefficients' rounding.
            const int32_t cb = ((k[3] * r + k[4] * g + k[5] * b) >> 2) + (128 << 16) + 32768;
            const int32_t cr = ((k[6] * r + k[7] * g + k[8] * b) >> 2) + (128 << 16) + 32768;
            const uint8_t ub = uint8_t(std::clamp(cb >> 16, 0, 255)), vb = uint8_t(std::clamp(cr >> 16, 0, 255));
            u[cx] = ub;
            v[cx] = vb;
            if (uv)
                uv[cx * 2] = ub, uv[cx * 2 + 1] = vb;
        }
    }
}

const bool registered = registerFunctions({
    kernel("MetalImageTwoMergeFilter", MetalImageTwoMergeFilter),
    kernel("MetalImageTrackMixFilter", MetalImageTrackMixFilter),
    kernel("MetalImageTrackMixFilter1", MetalImageTrackMixFilter1),
    kernel("VEMetalBlendFilter", VEMetalBlendFilter),
});

} // namespace
