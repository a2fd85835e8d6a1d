// The kernels that lay pictures over each other in the project render: the
// two-input merge of the track layers and clip backgrounds, and the export's
// track mix (BGRA or Y, U, V and UV planes) and blend.

#include "CompositeKernels.h"
#include "CompositeRows.h"
#include "TrackMixRows.h"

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

// The part of the upper picture that can hold anything but zero bytes, from
// buffer 0 (the TavloDrawnArea its render pass wrote), clipped to w × h; the
// whole picture when the buffer says nothing.
struct UpperArea {
    uint32_t x0, y0, x1, y1;
};

UpperArea upperArea(const TavloComputeArgs* a, uint32_t w, uint32_t h)
{
    const TavloBuffer& b = a->buffers[0];
    TavloDrawnArea area{};
    if (b.bytes && b.length >= sizeof(area))
        std::memcpy(&area, b.bytes, sizeof(area));
    if (!area.known)
        return {0, 0, w, h};
    auto clip = [](int32_t v, uint32_t hi) { return uint32_t(std::clamp<int64_t>(v, 0, hi)); };
    UpperArea u{clip(area.x0, w), clip(area.y0, h), clip(area.x1, w), clip(area.y1, h)};
    if (u.x1 <= u.x0 || u.y1 <= u.y0)
        u = {0, 0, 0, 0};
    return u;
}

// Premultiplied "over": upper (texture 2) over lower (texture 1), each read
// at the output's size; a missing input is transparent. Where the upper
// picture is known to be clear (buffer 0, see upperArea) the lower one is
// copied as it is, which is what "over" makes of zero bytes.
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
        const UpperArea area = directUpper ? upperArea(a, rows.width, rows.height) : UpperArea{0, 0, 0, 0};
        for (uint32_t y = rows.begin; y < rows.end; ++y) {
            uint8_t* o = out.bytes + size_t(y) * out.bytesPerRow;
            const uint8_t* lo = directLower ? lower.bytes + size_t(y) * lower.bytesPerRow : nullptr;
            const bool inside = y >= area.y0 && y < area.y1;
            const uint8_t* up = inside ? upper.bytes + size_t(y) * upper.bytesPerRow : nullptr;
            if (!up && !lo)
                std::memset(o, 0, rowBytes);
            else if (!up) {
                if (o != lo) // an output written into the lower picture holds it already
                    std::memcpy(o, lo, rowBytes);
            } else if (!lo)
                std::memcpy(o, up, rowBytes);
            else {
                // Lower bytes on both sides of the area, "over" inside it.
                const size_t left = size_t(area.x0) * 4, right = size_t(area.x1) * 4;
                if (o != lo) {
                    std::memcpy(o, lo, left);
                    std::memcpy(o + right, lo + right, rowBytes - right);
                }
                overBytes(lo + left, up + left, o + left, area.x1 - area.x0);
            }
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

// Whether every pixel of a BGRA row is opaque: "over" anything it is itself.
bool opaqueRow(const uint8_t* row, uint32_t pixels)
{
    uint32_t all = 0xFFFFFFFFu;
    for (uint32_t x = 0; x < pixels; ++x) {
        uint32_t p;
        std::memcpy(&p, row + size_t(x) * 4, 4);
        all &= p;
    }
    return (all >> 24) == 0xFFu;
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
    const uint8_t* picture = nullptr; // the picture over the background, `out` or a row read
    if (c && o) {
        overBytes(c, o, out, w);
        picture = out;
    } else if (c || o) {
        picture = c ? c : o;
    }
    if (background[3] == 0 || (picture && opaqueRow(picture, w))) {
        if (!picture)
            std::memset(out, 0, rowBytes);
        else if (picture != out)
            std::memcpy(out, picture, rowBytes);
        return;
    }
    // Under the background colour: out = picture + background × (1 − picture alpha).
    uint8_t* fill = static_cast<uint8_t*>(a->threadScratch(1, rowBytes)); // slots 4 to 7 hold rows already
    for (uint32_t x = 0; x < w; ++x)
        std::memcpy(fill + size_t(x) * 4, background, 4);
    if (picture)
        overBytes(fill, picture, out, w);
    else
        std::memcpy(out, fill, rowBytes);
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

// The mixed row y: the composed picture's own row when nothing lies over
// or under it, else the mix in `scratch`.
const uint8_t* mixedRow(const TavloComputeArgs* a, uint32_t y, uint32_t w, uint32_t h, const uint8_t* background,
                        uint8_t* scratch)
{
    const TavloTexture& composed = a->textures[4];
    if (!bound(a->textures[5]) && isDirectBGRA(composed, w, h)) {
        // An opaque row hides the background colour.
        const uint8_t* row = composed.bytes + size_t(y) * composed.bytesPerRow;
        if (background[3] == 0 || opaqueRow(row, w))
            return row;
    }
    mixRow(a, y, w, h, background, scratch);
    return scratch;
}

// YUV mix: one grid thread per chroma sample. Writes the Y plane (texture 0),
// U and V (1, 2) and interleaved UV (3) from the mixed picture, with the
// RGB to YCbCr matrix at buffer 1: three columns (R, G, B) of four floats,
// the range's scale folded into the coefficients, the fourth float of the R
// column the luma offset and of the G column the chroma centre (0...1; a
// centre of 0, a matrix without one, means 128). An odd last row or column
// of luma is written with the last chroma sample's rows.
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
    float m[12] = {0.299f, -0.16874f, 0.5f, 0, 0.587f, -0.33126f, -0.41869f, 128.0f / 255.0f, 0.114f, 0.5f, -0.08131f, 0};
    if (a->buffers[1].bytes && a->buffers[1].length >= sizeof(m))
        std::memcpy(m, a->buffers[1].bytes, sizeof(m));
    // Fixed point with 16 fractional bits, on bytes.
    YCbCrCoefficients k{};
    for (int c = 0; c < 3; ++c) {
        k.y[c] = int32_t(std::lround(m[c * 4 + 0] * 65536.0f));
        k.cb[c] = int32_t(std::lround(m[c * 4 + 1] * 65536.0f));
        k.cr[c] = int32_t(std::lround(m[c * 4 + 2] * 65536.0f));
    }
    const float lumaOffset = std::isfinite(m[3]) ? std::clamp(m[3], 0.0f, 1.0f) : 0.0f;
    const float centre = std::isfinite(m[7]) && m[7] > 0 ? std::min(m[7], 1.0f) : 128.0f / 255.0f;
    k.yAdd = int32_t(std::lround(lumaOffset * 255.0f * 65536.0f)) + 32768;
    k.cAdd = int32_t(std::lround(centre * 255.0f * 65536.0f)) + 32768;
    uint8_t background[4];
    backgroundBytes(a, background);
    uint8_t* scratchA = static_cast<uint8_t*>(a->threadScratch(6, size_t(w) * 4));
    uint8_t* scratchB = static_cast<uint8_t*>(a->threadScratch(7, size_t(w) * 4));
    auto lumaRow = [&](const uint8_t* src, uint32_t y) { lumaRowBGRA(src, Y.bytes + size_t(y) * Y.bytesPerRow, w, k); };
    for (uint32_t cy = std::min(y0, ch); cy < std::min(y1, ch); ++cy) {
        const uint32_t ya = cy * 2, yb = std::min(ya + 1, h - 1);
        // The odd last luma row below the chroma grid.
        if (cy + 1 == ch && h > 2 * ch)
            lumaRow(mixedRow(a, h - 1, w, h, background, scratchB), h - 1);
        const uint8_t* rowA = mixedRow(a, ya, w, h, background, scratchA);
        const uint8_t* rowB = mixedRow(a, yb, w, h, background, scratchB);
        lumaRow(rowA, ya);
        if (yb != ya)
            lumaRow(rowB, yb);
        chromaRowsBGRA(rowA, rowB, w, cw, U.bytes + size_t(cy) * U.bytesPerRow, V.bytes + size_t(cy) * V.bytesPerRow,
                       bound(UV) ? UV.bytes + size_t(cy) * UV.bytesPerRow : nullptr, k);
    }
}

const bool registered = registerFunctions({
    everyPixel(kernel("MetalImageTwoMergeFilter", MetalImageTwoMergeFilter)),
    kernel("MetalImageTrackMixFilter", MetalImageTrackMixFilter),
    everyPixel(kernel("MetalImageTrackMixFilter1", MetalImageTrackMixFilter1)),
    everyPixel(kernel("VEMetalBlendFilter", VEMetalBlendFilter)),
});

} // namespace
