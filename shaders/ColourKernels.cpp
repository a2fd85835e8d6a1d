// Colour kernels: the colour-matrix adjust and HSB nodes, white balance,
// contrast, the preset looks and the look-up table. They work on straight
// (unpremultiplied) colour; the row loop premultiplies again.

#include "ColourRows.h"
#include "ColourSteps.h"
#include "ShaderCommon.h"

using namespace shaders;

namespace {

struct ColorMatrix {
    float m[4][4];  // m[row][column]: colour row vector (r, g, b, 1) times m
    // From four columns of four floats, as the nodes write them.
    static ColorMatrix fromColumns(const TavloBuffer& b, size_t offset)
    {
        ColorMatrix c{};
        float cols[16];
        if (b.bytes && b.length >= offset + sizeof(cols)) {
            std::memcpy(cols, b.bytes + offset, sizeof(cols));
            for (int j = 0; j < 4; ++j)
                for (int i = 0; i < 4; ++i)
                    c.m[i][j] = cols[j * 4 + i];
        } else {
            for (int i = 0; i < 4; ++i)
                c.m[i][i] = 1;
        }
        return c;
    }
    void apply(float* p, uint32_t w) const { applyAffine(p, w, 1.0f, 0.0f); }

    // The matrix followed by `(v + offset - 0.5) * scale + 0.5` on the colour
    // channels, folded into one affine step. All four channels go through the
    // same 4-wide expression (alpha with an identity row), which the compiler
    // turns into vector code for each pixel.
    void applyAffine(float* p, uint32_t w, float scale, float offset) const
    {
        float rows[4][4], add[4];
        for (int c = 0; c < 3; ++c) {
            for (int k = 0; k < 3; ++k)
                rows[k][c] = m[k][c] * scale;
            rows[3][c] = 0.0f;
            add[c] = (m[3][c] + offset - 0.5f) * scale + 0.5f;
        }
        rows[0][3] = rows[1][3] = rows[2][3] = 0.0f;
        rows[3][3] = 1.0f;
        add[3] = 0.0f;
        for (uint32_t x = 0; x < w; ++x) {
            float* q = p + x * 4;
            const float r = q[0], g = q[1], b = q[2], a = q[3];
            for (int c = 0; c < 4; ++c)
                q[c] = r * rows[0][c] + g * rows[1][c] + b * rows[2][c] + a * rows[3][c] + add[c];
        }
    }

    // The step `(c · m + offset − 0.5) · scale + 0.5` as one affine map of straight colour.
    Affine affine(float scale, float offset) const;
};

Affine ColorMatrix::affine(float scale, float offset) const
{
    Affine f;
    for (int i = 0; i < 3; ++i)
        for (int o = 0; o < 3; ++o)
            f.a[i][o] = m[i][o];
    for (int o = 0; o < 3; ++o)
        f.add[o] = m[3][o];
    return f.then(scale, offset);
}

// Brightness is an offset; contrast an amount, 0 leaving the picture unchanged.
void brightnessContrast(float* p, uint32_t w, float brightness, float contrast)
{
    const float k = std::max(0.0f, 1.0f + contrast);
    for (uint32_t x = 0; x < w; ++x)
        for (int c = 0; c < 3; ++c) {
            float& v = p[x * 4 + c];
            v = (v + brightness - 0.5f) * k + 0.5f;
        }
}

void mixRows(float* p, const float* original, uint32_t w, float amount)
{
    for (uint32_t i = 0; i < w * 4; ++i)
        p[i] = original[i] + (p[i] - original[i]) * amount;
}

TAVLO_KERNEL void MetalImageAdjustFilter(const TavloComputeArgs* a, uint32_t y0, uint32_t y1)
{
    const float brightness = paramAt<float>(a->buffers, 0, 0, 0);
    const float contrast = paramAt<float>(a->buffers, 0, 4, 0);
    const ColorMatrix m = ColorMatrix::fromColumns(a->buffers[0], 16);
    // Brightness is an offset and contrast a scale about mid grey, both
    // applied after the matrix.
    const float scale = std::max(0.0f, 1.0f + contrast);
    if (affineBytes(a, y0, y1, m.affine(scale, brightness)))
        return;
    pointKernel(a, y0, y1, [&](float* p, uint32_t w, uint32_t, uint32_t) { m.applyAffine(p, w, scale, brightness); });
}

TAVLO_KERNEL void MetalImageHSBFilter(const TavloComputeArgs* a, uint32_t y0, uint32_t y1)
{
    const ColorMatrix m = ColorMatrix::fromColumns(a->buffers[0], 0);
    const float intensity = param<float>(a->buffers, 7, 1.0f);
    if (affineBytes(a, y0, y1, m.affine(1.0f, 0.0f).mixed(intensity)))
        return;
    pointKernel(a, y0, y1, [&](float* p, uint32_t w, uint32_t, uint32_t) {
        float* original = rowScratch(a, 1, size_t(w) * 4);
        std::memcpy(original, p, size_t(w) * 16);
        m.apply(p, w);
        if (intensity != 1.0f)
            mixRows(p, original, w, intensity);
    });
}

// The warming overlay of the usual white balance: tint moves along the
// I-Q axis, temperature mixes towards (or away from) a warm overlay.
TAVLO_KERNEL void MetalImageWhiteBalanceFilter(const TavloComputeArgs* a, uint32_t y0, uint32_t y1)
{
    const float temperature = param<float>(a->buffers, 0, 0);
    const float tint = param<float>(a->buffers, 1, 0);
    if (directRowsBGRA(a, y0, y1, [&](const uint8_t* src, uint8_t* dst, uint32_t width) {
            whiteBalanceRowBGRA(src, dst, width, temperature, tint);
        }))
        return;
    pointKernel(a, y0, y1, [&](float* p, uint32_t w, uint32_t, uint32_t) {
        for (uint32_t x = 0; x < w; ++x) {
            float* q = p + x * 4;
            float yy = 0.299f * q[0] + 0.587f * q[1] + 0.114f * q[2];
            float ii = 0.596f * q[0] - 0.274f * q[1] - 0.322f * q[2];
            float qq = 0.212f * q[0] - 0.523f * q[1] + 0.311f * q[2];
            qq = std::min(0.5226f, std::max(-0.5226f, qq + tint * 0.5226f * 0.1f));
            float rgb[3] = {yy + 0.956f * ii + 0.621f * qq, yy - 0.272f * ii - 0.647f * qq,
                            yy - 1.106f * ii + 1.703f * qq};
            static const float warm[3] = {0.93f, 0.54f, 0.0f};
            for (int c = 0; c < 3; ++c) {
                const float v = rgb[c];
                const float overlay = v < 0.5f ? 2 * v * warm[c] : 1 - 2 * (1 - v) * (1 - warm[c]);
                q[c] = v + (overlay - v) * temperature;
            }
        }
    });
}

TAVLO_KERNEL void MetalImageContrastFilter(const TavloComputeArgs* a, uint32_t y0, uint32_t y1)
{
    const float contrast = param<float>(a->buffers, 0, 1.0f);
    if (affineBytes(a, y0, y1, Affine().then(contrast, 0.0f)))
        return;
    pointKernel(a, y0, y1, [&](float* p, uint32_t w, uint32_t, uint32_t) {
        for (uint32_t x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c)
                p[x * 4 + c] = (p[x * 4 + c] - 0.5f) * contrast + 0.5f;
    });
}

// The looks apply inside the preview rectangle (buffer 1: x, y, width,
// height as fractions, from the top left) and pass the picture through
// outside it; the intensity (buffer 7) mixes the look with the picture.
struct LookFrame {
    float rect[4] = {0, 0, 1, 1};
    float intensity = 1;
    explicit LookFrame(const TavloComputeArgs* a)
    {
        if (a->buffers[1].bytes && a->buffers[1].length >= sizeof(rect))
            std::memcpy(rect, a->buffers[1].bytes, sizeof(rect));
        intensity = param<float>(a->buffers, 7, 1.0f);
    }
    // A look that is affine on straight colour, straight on the bytes when they allow.
    template <class F>
    void run(const TavloComputeArgs* a, uint32_t y0, uint32_t y1, const Affine& affine, F look) const
    {
        if (!affineBytes(a, y0, y1, affine.mixed(intensity), rect))
            run(a, y0, y1, look);
    }
    template <class F>
    void run(const TavloComputeArgs* a, uint32_t y0, uint32_t y1, F look) const
    {
        const OutputRows all = outputRows(a, 0, a->gridHeight);
        pointKernel(a, y0, y1, [&](float* p, uint32_t n, uint32_t y, uint32_t x0) {
            float* original = rowScratch(a, 1, size_t(n) * 4);
            std::memcpy(original, p, size_t(n) * 16);
            look(p, n);
            const float v = (float(y) + 0.5f) / float(all.height);
            const bool rowInside = v >= rect[1] && v <= rect[1] + rect[3];
            for (uint32_t x = 0; x < n; ++x) {
                const float u = (float(x0 + x) + 0.5f) / float(all.width);
                const bool inside = rowInside && u >= rect[0] && u <= rect[0] + rect[2];
                const float k = inside ? intensity : 0.0f;
                for (int c = 0; c < 3; ++c)
                    p[x * 4 + c] = original[x * 4 + c] + (p[x * 4 + c] - original[x * 4 + c]) * k;
            }
        });
    }
};

// Look 01: a soft warm film look.
TAVLO_KERNEL void MetalImageCustomFilter01(const TavloComputeArgs* a, uint32_t y0, uint32_t y1)
{
    Affine f;
    f.a[0][0] = 0.9f, f.a[1][0] = 0.1f, f.a[2][0] = 0.0f, f.add[0] = 0.05f;
    f.a[0][1] = 0.05f, f.a[1][1] = 0.9f, f.a[2][1] = 0.05f, f.add[1] = 0.02f;
    f.a[0][2] = 0.0f, f.a[1][2] = 0.1f, f.a[2][2] = 0.8f, f.add[2] = 0.0f;
    LookFrame(a).run(a, y0, y1, f, [](float* p, uint32_t w) {
        for (uint32_t x = 0; x < w; ++x) {
            float* q = p + x * 4;
            const float r = q[0], g = q[1], b = q[2];
            q[0] = 0.9f * r + 0.1f * g + 0.05f;
            q[1] = 0.05f * r + 0.9f * g + 0.05f * b + 0.02f;
            q[2] = 0.1f * g + 0.8f * b;
        }
    });
}

// Colour-matrix looks: matrix, then brightness and contrast (buffer 0, the adjust layout).
TAVLO_KERNEL void matrixLook(const TavloComputeArgs* a, uint32_t y0, uint32_t y1)
{
    const float brightness = paramAt<float>(a->buffers, 0, 0, 0);
    const float contrast = paramAt<float>(a->buffers, 0, 4, 0);
    const ColorMatrix m = ColorMatrix::fromColumns(a->buffers[0], 16);
    const Affine f = m.affine(std::max(0.0f, 1.0f + contrast), brightness);
    LookFrame(a).run(a, y0, y1, f, [&](float* p, uint32_t w) {
        m.apply(p, w);
        brightnessContrast(p, w, brightness, contrast);
    });
}

void MetalImageCustomFilter02(const TavloComputeArgs* a, uint32_t y0, uint32_t y1) { matrixLook(a, y0, y1); }
void MetalImageCustomFilter08(const TavloComputeArgs* a, uint32_t y0, uint32_t y1) { matrixLook(a, y0, y1); }

// "B&W": grey, then brightness and contrast (buffer 0: two floats).
TAVLO_KERNEL void MetalImageCustomFilter03(const TavloComputeArgs* a, uint32_t y0, uint32_t y1)
{
    const float brightness = paramAt<float>(a->buffers, 0, 0, 0);
    const float contrast = paramAt<float>(a->buffers, 0, 4, 0);
    Affine grey;
    static constexpr float kLuma[3] = {0.2125f, 0.7154f, 0.0721f};
    for (int i = 0; i < 3; ++i)
        for (int o = 0; o < 3; ++o)
            grey.a[i][o] = kLuma[i];
    LookFrame(a).run(a, y0, y1, grey.then(std::max(0.0f, 1.0f + contrast), brightness), [&](float* p, uint32_t w) {
        for (uint32_t x = 0; x < w; ++x) {
            float* q = p + x * 4;
            q[0] = q[1] = q[2] = luminance(q[0], q[1], q[2]);
        }
        brightnessContrast(p, w, brightness, contrast);
    });
}

// A 512 × 512 table of 8 × 8 tiles of 64 × 64 (texture 4): blue picks the
// tile (blending the two nearest), red and green the place in it.
TAVLO_KERNEL void MetalImageLookupFilter(const TavloComputeArgs* a, uint32_t y0, uint32_t y1)
{
    const TavloTexture& table = a->textures[4];
    const float intensity = param<float>(a->buffers, 7, 1.0f);
    if (!bound(table)) {
        pointKernel(a, y0, y1, [](float*, uint32_t, uint32_t, uint32_t) {});
        return;
    }
    // The usual case, a 512 × 512 table and a picture of the output's size,
    // runs straight on the bytes.
    // The band's rows go in one call, which works out the table's places once for them.
    const TavloTexture& in = a->textures[1];
    const TavloTexture& out = a->textures[0];
    const OutputRows rows = outputRows(a, y0, y1);
    if (table.width == 512 && table.height == 512 && table.sampleCount == 1
        && table.pixelFormat == TAVLO_PIXEL_FORMAT_BGRA8_UNORM && table.bytesPerRow % 4 == 0
        && isDirectBGRA(in, rows.width, rows.height) && isDirectBGRA(out, rows.width, rows.height)) {
        // The node's cells of this table (MetalImageLookupCells), where it made them.
        const TavloBuffer& cells = a->buffers[8];
        if (rows.end > rows.begin)
            lookupRowsBGRA(in.bytes + size_t(rows.begin) * in.bytesPerRow, in.bytesPerRow,
                           out.bytes + size_t(rows.begin) * out.bytesPerRow, out.bytesPerRow, rows.width,
                           rows.end - rows.begin, table.bytes, table.bytesPerRow,
                           cells.bytes && cells.length >= kLookupCellsBytes ? cells.bytes : nullptr, intensity);
        return;
    }
    const float tw = float(table.width), th = float(table.height);
    pointKernel(a, y0, y1, [&](float* p, uint32_t w, uint32_t, uint32_t) {
        for (uint32_t x = 0; x < w; ++x) {
            float* q = p + x * 4;
            const float blue = clamp01(q[2]) * 63.0f;
            const float q1 = std::floor(blue);
            const float q2 = q1 < 63.0f ? q1 + 1 : q1;
            const float f = blue - q1;
            // Place inside a tile, in table pixels from the tile's corner (texel centres at 0.5 … 63.5).
            const float rx = 0.5f + 63.0f * clamp01(q[0]), gy = 0.5f + 63.0f * clamp01(q[1]);
            float c1[4], c2[4];
            for (int t = 0; t < 2; ++t) {
                const float quad = t == 0 ? q1 : q2;
                const float ty = std::floor(quad * 0.125f), tx = quad - ty * 8.0f;
                sample(table, (tx * 64.0f + rx) / tw * (tw / 512.0f), (ty * 64.0f + gy) / th * (th / 512.0f),
                       t == 0 ? c1 : c2);
            }
            for (int c = 0; c < 3; ++c) {
                const float looked = c1[c] + (c2[c] - c1[c]) * f;
                q[c] = q[c] + (looked - q[c]) * intensity;
            }
        }
    });
}

// The look-up table (texture 4, 512 × 512 BGRA) re-laid into the cells its
// opaque runs read (buffer 8, of lookupCellsBGRA's size), a line of cells to
// each row of the grid. The node runs it once for each table it is given.
TAVLO_KERNEL void MetalImageLookupCells(const TavloComputeArgs* a, uint32_t y0, uint32_t y1)
{
    const TavloTexture& table = a->textures[4];
    const TavloBuffer& cells = a->buffers[8];
    if (!bound(table) || table.width != 512 || table.height != 512 || table.sampleCount != 1
        || table.pixelFormat != TAVLO_PIXEL_FORMAT_BGRA8_UNORM || table.bytesPerRow % 4 != 0 || !cells.bytes
        || cells.length < kLookupCellsBytes)
        return;
    const uint32_t end = std::min(y1, a->gridHeight);
    if (end > y0)
        lookupCellsBGRA(table.bytes, table.bytesPerRow, y0, end - y0, cells.bytes);
}

const bool registered = registerFunctions({
    everyPixel(kernel("MetalImageAdjustFilter", MetalImageAdjustFilter)),
    everyPixel(kernel("MetalImageHSBFilter", MetalImageHSBFilter)),
    everyPixel(kernel("MetalImageWhiteBalanceFilter", MetalImageWhiteBalanceFilter)),
    everyPixel(kernel("MetalImageContrastFilter", MetalImageContrastFilter)),
    everyPixel(kernel("MetalImageCustomFilter01", MetalImageCustomFilter01)),
    everyPixel(kernel("MetalImageCustomFilter02", MetalImageCustomFilter02)),
    everyPixel(kernel("MetalImageCustomFilter03", MetalImageCustomFilter03)),
    everyPixel(kernel("MetalImageCustomFilter08", MetalImageCustomFilter08)),
    everyPixel(kernel("MetalImageLookupFilter", MetalImageLookupFilter)),
    kernel("MetalImageLookupCells", MetalImageLookupCells),
});

} // namespace
