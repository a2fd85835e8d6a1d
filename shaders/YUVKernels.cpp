// The colour-conversion kernels between YCbCr planes and BGRA.
//
// YCbCr to BGRA ("MetalImageYUV2RGBFilter", "kCVPixelBufferYUV2RGBFilter"):
// output at texture 0, luma at 1, chroma at 2 (two channels when texture 3
// is not bound) and the second chroma plane at 3; 8-bit (R8/RG8) or 16-bit
// (R16/RG16) samples, chroma at half size rounded up. Buffer 0 holds the
// 48-byte YCbCr -> RGB matrix (three columns of four floats) and buffer 1 the
// colour space {int32 matrix, int32 full range}. The grid's rows are the
// output's rows.
//
// BGRA to YCbCr ("MetalImageRGB2YUVFilter"): Y, U, V and interleaved UV at
// textures 0 to 3, the picture at 4; buffer 0 the 48-byte RGB -> YCbCr matrix
// (the fourth float of the first column is the luma offset, of the second the
// chroma centre) and buffer 1 the colour space. The grid's rows are the
// chroma rows: each covers two picture rows.
//
// Pictures whose planes match the output go through a vector row loop for
// each layout and sample size (YCbCr to BGRA) or libyuv's converters (BGRA
// to the BT.601 planes); everything else (an output of another size, planes
// too small, other matrices into YCbCr) takes the row loops here.

#include "ShaderCommon.h"
#include "YUVRows.h"

#include <libyuv/convert_from_argb.h>
#include <libyuv/planar_functions.h>

using namespace shaders;

namespace {

struct ColorSpace {
    int32_t matrix = 0;
    int32_t fullRange = 0;
};

ColorSpace colorSpaceParam(const TavloComputeArgs* a)
{
    ColorSpace c;
    const TavloBuffer& b = a->buffers[1];
    if (b.bytes && b.length >= sizeof(c))
        std::memcpy(&c, b.bytes, sizeof(c));
    return c;
}

bool is16Bit(const TavloTexture& t)
{
    return t.pixelFormat == TAVLO_PIXEL_FORMAT_R16_UNORM || t.pixelFormat == TAVLO_PIXEL_FORMAT_RG16_UNORM;
}

// ---------------------------------------------------------------------------
// YCbCr to BGRA

// The YCbCr -> RGB step of the row loop: RGB = M · (Y·ys − yo, C − co) in
// normalised units.
struct DecodeMatrix {
    float m[9];  // column-major: luma, Cb, Cr columns of (R, G, B)
    float lumaOffset = 0;
    float lumaScale = 1;
    float chromaCentre = 128.0f / 255.0f;
    float chromaScale = 1;
};

DecodeMatrix decodeMatrix(const TavloComputeArgs* a, const ColorSpace& c, bool sixteen)
{
    DecodeMatrix d;
    if (c.matrix == 0) {
        // The matrix as bound, applied to full-range samples.
        float m[12] = {1, 1, 1, 0, 0, -0.343f, 1.765f, 0, 1.4f, -0.711f, 0, 0};
        if (a->buffers[0].bytes && a->buffers[0].length >= sizeof(m))
            std::memcpy(m, a->buffers[0].bytes, sizeof(m));
        for (int col = 0; col < 3; ++col)
            for (int row = 0; row < 3; ++row)
                d.m[col * 3 + row] = m[col * 4 + row];
    } else {
        double kr = 0.299, kb = 0.114;
        if (c.matrix == 709)
            kr = 0.2126, kb = 0.0722;
        else if (c.matrix == 2020)
            kr = 0.2627, kb = 0.0593;
        const double kg = 1 - kr - kb;
        const double m[9] = {1, 1, 1, 0, -2 * (1 - kb) * kb / kg, 2 * (1 - kb), 2 * (1 - kr), -2 * (1 - kr) * kr / kg, 0};
        for (int i = 0; i < 9; ++i)
            d.m[i] = float(m[i]);
    }
    // 16-bit samples carry the 8-bit levels in their high byte.
    const float unit = sixteen ? 256.0f / 65535.0f : 1.0f / 255.0f;
    d.chromaCentre = 128 * unit;
    if (!c.fullRange && c.matrix != 0) {
        d.lumaOffset = 16 * unit;
        d.lumaScale = 1.0f / (219 * unit);
        d.chromaScale = 1.0f / (224 * unit);
    }
    return d;
}

template <class T>
inline float sampleAt(const TavloTexture& t, uint32_t x, uint32_t y, int channel, float scale)
{
    const T* row = reinterpret_cast<const T*>(t.bytes + size_t(y) * t.bytesPerRow);
    const uint32_t channels = t.bytesPerPixel / sizeof(T);
    return float(row[size_t(x) * channels + uint32_t(channel)]) * scale;
}

// Nearest-sample row loop for any sizes and any matrix.
template <class T>
void decodeRows(const TavloComputeArgs* a, const OutputRows& rows, const DecodeMatrix& d)
{
    const TavloTexture& luma = a->textures[1];
    const TavloTexture& chroma = a->textures[2];
    const TavloTexture& second = a->textures[3];
    const bool planar = bound(second);
    const float scale = 1.0f / float(sizeof(T) == 1 ? 255 : 65535);
    float* out = rowScratch(a, 0, size_t(rows.width) * 4);
    for (uint32_t y = rows.begin; y < rows.end; ++y) {
        const uint32_t ly = std::min(luma.height - 1, uint32_t(uint64_t(y) * luma.height / rows.height));
        const uint32_t cy = std::min(chroma.height - 1, uint32_t(uint64_t(ly) * chroma.height / luma.height));
        for (uint32_t x = 0; x < rows.width; ++x) {
            const uint32_t lx = std::min(luma.width - 1, uint32_t(uint64_t(x) * luma.width / rows.width));
            const uint32_t cx = std::min(chroma.width - 1, uint32_t(uint64_t(lx) * chroma.width / luma.width));
            const float Y = (sampleAt<T>(luma, lx, ly, 0, scale) - d.lumaOffset) * d.lumaScale;
            float cb, cr;
            if (planar) {
                cb = sampleAt<T>(chroma, cx, cy, 0, scale);
                const uint32_t vx = std::min(second.width - 1, cx), vy = std::min(second.height - 1, cy);
                cr = sampleAt<T>(second, vx, vy, 0, scale);
            } else {
                cb = sampleAt<T>(chroma, cx, cy, 0, scale);
                cr = sampleAt<T>(chroma, cx, cy, 1, scale);
            }
            cb = (cb - d.chromaCentre) * d.chromaScale;
            cr = (cr - d.chromaCentre) * d.chromaScale;
            float* p = out + x * 4;
            for (int k = 0; k < 3; ++k)
                p[k] = clamp01(d.m[k] * Y + d.m[3 + k] * cb + d.m[6 + k] * cr);
            p[3] = 1;
        }
        storeRow(a->textures[0], y, out, rows.width);
    }
}

bool planesMatchOutput(const TavloComputeArgs* a, uint32_t w, uint32_t h)
{
    const TavloTexture& out = a->textures[0];
    const TavloTexture& luma = a->textures[1];
    const TavloTexture& chroma = a->textures[2];
    const TavloTexture& second = a->textures[3];
    if (out.pixelFormat != TAVLO_PIXEL_FORMAT_BGRA8_UNORM || out.sampleCount != 1 || luma.width != w
        || luma.height != h)
        return false;
    const uint32_t cw = (w + 1) / 2, ch = (h + 1) / 2;
    const bool sixteen = is16Bit(luma);
    const uint32_t one = sixteen ? TAVLO_PIXEL_FORMAT_R16_UNORM : TAVLO_PIXEL_FORMAT_R8_UNORM;
    const uint32_t two = sixteen ? TAVLO_PIXEL_FORMAT_RG16_UNORM : TAVLO_PIXEL_FORMAT_RG8_UNORM;
    if (luma.pixelFormat != one || chroma.width < cw || chroma.height < ch)
        return false;
    if (bound(second))
        return chroma.pixelFormat == one && second.pixelFormat == one && second.width >= cw && second.height >= ch;
    return chroma.pixelFormat == two;
}

TAVLO_KERNEL void MetalImageYUV2RGBFilter(const TavloComputeArgs* a, uint32_t y0, uint32_t y1)
{
    const OutputRows rows = outputRows(a, y0, y1);
    const TavloTexture& luma = a->textures[1];
    const TavloTexture& chroma = a->textures[2];
    if (rows.begin >= rows.end)
        return;
    if (!bound(luma) || !bound(chroma)) {
        // Without planes the output is transparent black: the kernel writes every pixel.
        const TavloTexture& out = a->textures[0];
        for (uint32_t y = rows.begin; y < rows.end; ++y)
            std::memset(out.bytes + size_t(y) * out.bytesPerRow, 0, size_t(rows.width) * out.bytesPerPixel);
        return;
    }
    const ColorSpace c = colorSpaceParam(a);
    if (planesMatchOutput(a, rows.width, rows.height)) {
        // Planes of the output's size (chroma at half of it): the row loop for each layout and sample size,
        // with the general path's arithmetic.
        const bool sixteen = is16Bit(luma);
        const DecodeMatrix m = decodeMatrix(a, c, sixteen);
        YuvDecode d;
        std::memcpy(d.m, m.m, sizeof(d.m));
        d.lumaOffset = m.lumaOffset, d.lumaScale = m.lumaScale;
        d.chromaCentre = m.chromaCentre, d.chromaScale = m.chromaScale;
        const TavloTexture& out = a->textures[0];
        const TavloTexture& second = a->textures[3];
        const bool interleaved = !bound(second);
        for (uint32_t y = rows.begin; y < rows.end; ++y) {
            const uint8_t* l = luma.bytes + size_t(y) * luma.bytesPerRow;
            const uint8_t* u = chroma.bytes + size_t(y / 2) * chroma.bytesPerRow;
            const uint8_t* v = interleaved ? nullptr : second.bytes + size_t(y / 2) * second.bytesPerRow;
            uint8_t* o = out.bytes + size_t(y) * out.bytesPerRow;
            if (sixteen)
                yuvRowToBGRA(reinterpret_cast<const uint16_t*>(l), reinterpret_cast<const uint16_t*>(u),
                             reinterpret_cast<const uint16_t*>(v), interleaved, rows.width, d, o);
            else
                yuvRowToBGRA(l, u, v, interleaved, rows.width, d, o);
        }
        return;
    }
    const bool sixteen = is16Bit(luma);
    const DecodeMatrix d = decodeMatrix(a, c, sixteen);
    if (sixteen)
        decodeRows<uint16_t>(a, rows, d);
    else
        decodeRows<uint8_t>(a, rows, d);
}

// ---------------------------------------------------------------------------
// BGRA to YCbCr

using EncodeMatrix = YuvEncode;

EncodeMatrix encodeMatrix(const TavloComputeArgs* a)
{
    // The full-range BT.601 matrix with chroma centred at 128, unless bound.
    float m[12] = {0.299f, -0.16874f, 0.5f, 0, 0.587f, -0.33126f, -0.41869f, 128.0f / 255.0f,
                   0.114f, 0.5f, -0.08131f, 0};
    if (a->buffers[0].bytes && a->buffers[0].length >= sizeof(m))
        std::memcpy(m, a->buffers[0].bytes, sizeof(m));
    EncodeMatrix e;
    const float one = 1 << 14;
    for (int col = 0; col < 3; ++col) {
        e.y[col] = int32_t(std::lround(m[col * 4 + 0] * one));
        e.cb[col] = int32_t(std::lround(m[col * 4 + 1] * one));
        e.cr[col] = int32_t(std::lround(m[col * 4 + 2] * one));
    }
    // Offsets in output levels, with the rounding half folded in.
    e.yOffset = int32_t(std::lround(m[3] * 255 * one)) + (1 << 13);
    e.cOffset = int32_t(std::lround(m[7] * 255 * one)) + (1 << 13);
    return e;
}

// One chroma row of the planes from a pair of picture rows (the second may
// be the first again, for an odd height): `cw` chroma samples are written,
// at most (w + 1) / 2; a last half block of an odd width takes its one
// column twice.
void encodeRowPair(const EncodeMatrix& e, const uint8_t* row0, const uint8_t* row1, bool second, uint32_t w,
                   uint32_t cw, uint8_t* y0, uint8_t* y1, uint8_t* u, uint8_t* v, bool rgba)
{
    encodeLumaRow(row0, w, rgba, e, y0);
    if (second)
        encodeLumaRow(row1, w, rgba, e, y1);
    cw = std::min(cw, (w + 1) / 2);
    const uint32_t whole = std::min(cw, w / 2);
    encodeChromaRow(row0, row1, whole, rgba, e, u, v);
    if (whole < cw) {
        // The last column as a block of its own pixels doubled.
        const uint8_t* a0 = row0 + size_t(w - 1) * 4;
        const uint8_t* a1 = row1 + size_t(w - 1) * 4;
        uint8_t block0[8], block1[8];
        std::memcpy(block0, a0, 4), std::memcpy(block0 + 4, a0, 4);
        std::memcpy(block1, a1, 4), std::memcpy(block1 + 4, a1, 4);
        encodeChromaRow(block0, block1, 1, rgba, e, u + whole, v + whole);
    }
}

TAVLO_KERNEL void MetalImageRGB2YUVFilter(const TavloComputeArgs* a, uint32_t c0, uint32_t c1)
{
    const TavloTexture& Y = a->textures[0];
    const TavloTexture& U = a->textures[1];
    const TavloTexture& V = a->textures[2];
    const TavloTexture& UV = a->textures[3];
    const TavloTexture& in = a->textures[4];
    if (!bound(Y) || !bound(U) || !bound(V) || !bound(in))
        return;
    const uint32_t w = Y.width, h = Y.height;
    const uint32_t cw = std::min(U.width, V.width), ch = std::min(U.height, V.height);
    c1 = std::min({c1, ch, (h + 1) / 2});
    if (c0 >= c1)
        return;
    const uint32_t r0 = c0 * 2, r1 = std::min(h, c1 * 2);
    const bool direct = in.width == w && in.height == h && in.sampleCount == 1 && cw >= (w + 1) / 2
                     && (in.pixelFormat == TAVLO_PIXEL_FORMAT_BGRA8_UNORM
                         || in.pixelFormat == TAVLO_PIXEL_FORMAT_RGBA8_UNORM);
    const ColorSpace cs = colorSpaceParam(a);
    if (direct && in.pixelFormat == TAVLO_PIXEL_FORMAT_BGRA8_UNORM && cs.matrix == 601) {
        const uint8_t* src = in.bytes + size_t(r0) * in.bytesPerRow;
        auto convert = cs.fullRange ? libyuv::ARGBToJ420 : libyuv::ARGBToI420;
        convert(src, int(in.bytesPerRow), Y.bytes + size_t(r0) * Y.bytesPerRow, int(Y.bytesPerRow),
                U.bytes + size_t(c0) * U.bytesPerRow, int(U.bytesPerRow), V.bytes + size_t(c0) * V.bytesPerRow,
                int(V.bytesPerRow), int(w), int(r1 - r0));
    } else {
        const EncodeMatrix e = encodeMatrix(a);
        // Other sizes read the picture resampled to the planes' size, a pair of rows at a time.
        uint8_t* pair = direct ? nullptr : static_cast<uint8_t*>(a->threadScratch(4, size_t(w) * 8));
        float* floats = direct ? nullptr : rowScratch(a, 0, size_t(w) * 4);
        for (uint32_t c = c0; c < c1; ++c) {
            const uint32_t ya = c * 2, yb = std::min(h - 1, c * 2 + 1);
            const uint8_t *row0, *row1;
            if (direct) {
                row0 = in.bytes + size_t(ya) * in.bytesPerRow;
                row1 = in.bytes + size_t(yb) * in.bytesPerRow;
            } else {
                for (int i = 0; i < 2; ++i) {
                    sampleRow(in, i == 0 ? ya : yb, w, h, floats);
                    uint8_t* dst = pair + size_t(i) * w * 4;
                    for (uint32_t x = 0; x < w; ++x) {
                        // As BGRA bytes.
                        dst[x * 4 + 0] = uint8_t(clamp01(floats[x * 4 + 2]) * 255 + 0.5f);
                        dst[x * 4 + 1] = uint8_t(clamp01(floats[x * 4 + 1]) * 255 + 0.5f);
                        dst[x * 4 + 2] = uint8_t(clamp01(floats[x * 4 + 0]) * 255 + 0.5f);
                        dst[x * 4 + 3] = uint8_t(clamp01(floats[x * 4 + 3]) * 255 + 0.5f);
                    }
                }
                row0 = pair;
                row1 = pair + size_t(w) * 4;
            }
            encodeRowPair(e, row0, row1, yb != ya, w, cw, Y.bytes + size_t(ya) * Y.bytesPerRow,
                          Y.bytes + size_t(yb) * Y.bytesPerRow, U.bytes + size_t(c) * U.bytesPerRow,
                          V.bytes + size_t(c) * V.bytesPerRow,
                          direct && in.pixelFormat == TAVLO_PIXEL_FORMAT_RGBA8_UNORM);
        }
    }
    if (bound(UV) && UV.width >= cw && UV.height >= c1)
        libyuv::MergeUVPlane(U.bytes + size_t(c0) * U.bytesPerRow, int(U.bytesPerRow),
                             V.bytes + size_t(c0) * V.bytesPerRow, int(V.bytesPerRow),
                             UV.bytes + size_t(c0) * UV.bytesPerRow, int(UV.bytesPerRow), int(cw), int(c1 - c0));
}

const bool registered = registerFunctions({
    everyPixel(kernel("MetalImageYUV2RGBFilter", MetalImageYUV2RGBFilter)),
    everyPixel(kernel("kCVPixelBufferYUV2RGBFilter", MetalImageYUV2RGBFilter)),
    kernel("MetalImageRGB2YUVFilter", MetalImageRGB2YUVFilter),
});

} // namespace
