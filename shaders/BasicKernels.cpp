// The pass-through, grey and tailoring kernels.

#include "ShaderCommon.h"
#include "TexturedSpanRows.h"

using namespace shaders;

namespace {

// Output = input 0, resampled to the output's size.
TAVLO_KERNEL void MetalImageOutput(const TavloComputeArgs* a, uint32_t y0, uint32_t y1)
{
    const OutputRows rows = outputRows(a, y0, y1);
    const TavloTexture& in = a->textures[1];
    const TavloTexture& out = a->textures[0];
    if (rows.begin >= rows.end)
        return;
    if (bound(in) && in.width == rows.width && in.height == rows.height && in.pixelFormat == out.pixelFormat
        && in.sampleCount == 1) {
        for (uint32_t y = rows.begin; y < rows.end; ++y)
            std::memcpy(out.bytes + size_t(y) * out.bytesPerRow, in.bytes + size_t(y) * in.bytesPerRow,
                        size_t(rows.width) * out.bytesPerPixel);
        return;
    }
    float* row = rowScratch(a, 0, size_t(rows.width) * 4);
    for (uint32_t y = rows.begin; y < rows.end; ++y) {
        sampleRow(in, y, rows.width, rows.height, row);
        storeRow(out, y, row, rows.width);
    }
}

TAVLO_KERNEL void MetalImageGrayscaleFilter(const TavloComputeArgs* a, uint32_t y0, uint32_t y1)
{
    pointKernel(a, y0, y1, [](float* p, uint32_t w, uint32_t, uint32_t) {
        for (uint32_t x = 0; x < w; ++x) {
            float* q = p + x * 4;
            const float l = luminance(q[0], q[1], q[2]);
            q[0] = q[1] = q[2] = l;
        }
    });
}

// The tailoring kernel without a mask on BGRA bytes: the kept part lies
// inside the picture, so every output pixel samples it. An upright picture
// of the output's size copies rows; a half turn or a scaled crop walks one
// line of the picture per row; a quarter turn walks one column.
bool tailorBytes(const TavloComputeArgs* a, uint32_t y0, uint32_t y1, const float crop[4], int32_t orientation)
{
    const OutputRows rows = outputRows(a, y0, y1);
    const TavloTexture& in = a->textures[1];
    const TavloTexture& out = a->textures[0];
    const bool inside = crop[0] >= 0 && crop[1] >= 0 && crop[2] > 0 && crop[3] > 0 && crop[0] + crop[2] <= 1
                     && crop[1] + crop[3] <= 1;
    if (!inside || !bound(in) || !bound(out) || in.pixelFormat != TAVLO_PIXEL_FORMAT_BGRA8_UNORM
        || out.pixelFormat != TAVLO_PIXEL_FORMAT_BGRA8_UNORM || in.sampleCount != 1 || in.bytesPerRow % 4 != 0
        || orientation < 1 || orientation > 4)
        return false;
    if (rows.begin >= rows.end)
        return true;
    const size_t rowBytes = size_t(rows.width) * 4;
    const bool whole = crop[0] == 0 && crop[1] == 0 && crop[2] == 1 && crop[3] == 1;
    const float iw = 1.0f / float(rows.width), ih = 1.0f / float(rows.height);
    for (uint32_t y = rows.begin; y < rows.end; ++y) {
        uint8_t* o = out.bytes + size_t(y) * out.bytesPerRow;
        if (orientation == 1 && whole && in.width == rows.width && in.height == rows.height) {
            std::memcpy(o, in.bytes + size_t(y) * in.bytesPerRow, rowBytes);
            continue;
        }
        // (su, sv) at the row's first pixel and its step along the row.
        const float cu0 = crop[0] + 0.5f * iw * crop[2], dcu = crop[2] * iw;
        const float cv = crop[1] + (float(y) + 0.5f) * ih * crop[3];
        float su = cu0, sv = cv, du = dcu, dv = 0;
        // How (su, sv) moves from this row to the next.
        float next[2] = {0, ih * crop[3]};
        switch (orientation) {
        case 2:
            su = 1 - cu0, sv = 1 - cv, du = -dcu;
            next[1] = -next[1];
            break;
        case 3:
            su = cv, sv = 1 - cu0, du = 0, dv = -dcu;
            next[0] = ih * crop[3], next[1] = 0;
            break;
        case 4:
            su = 1 - cv, sv = cu0, du = 0, dv = dcu;
            next[0] = -ih * crop[3], next[1] = 0;
            break;
        default:
            break;
        }
        if (dv == 0)
            scaledSpanBGRA(in.bytes, in.width, in.height, in.bytesPerRow, su, sv, du, rows.width, 1.0f, o);
        else
            texturedSpanBGRA(in.bytes, in.width, in.height, in.bytesPerRow, su, sv, du, dv, rows.width, 1.0f, o, next);
    }
    return true;
}

// Crop (buffer 0: x, y from the top, width, height of the part kept), fit
// flag (buffer 1) and orientation (buffer 2); mask at texture 4. The kept
// part fills the output, turned upright.
TAVLO_KERNEL void MetalTailoringFilter(const TavloComputeArgs* a, uint32_t y0, uint32_t y1)
{
    float crop[4] = {0, 0, 1, 1};
    if (a->buffers[0].bytes && a->buffers[0].length >= sizeof(crop))
        std::memcpy(crop, a->buffers[0].bytes, sizeof(crop));
    const int32_t orientation = param<int32_t>(a->buffers, 2, 1);
    const TavloTexture& mask = a->textures[4];
    const bool hasMask = bound(mask);
    if (!hasMask && tailorBytes(a, y0, y1, crop, orientation))
        return;
    remapKernel(a, y0, y1, [&](float u, float v, float& su, float& sv, float& k) {
        // The output is the upright picture: u, v walk the kept part of it.
        const float cu = crop[0] + u * crop[2];
        const float cv = crop[1] + v * crop[3];
        switch (orientation) {
        case 2:  // half turn
            su = 1 - cu, sv = 1 - cv;
            break;
        case 3:  // a quarter turn: the stored picture is turned back clockwise
            su = cv, sv = 1 - cu;
            break;
        case 4:  // a quarter turn the other way
            su = 1 - cv, sv = cu;
            break;
        default:
            su = cu, sv = cv;
        }
        if (hasMask) {
            float m[4];
            sample(mask, u, v, m);
            k = clamp01(luminance(m[0], m[1], m[2]));
        }
        return true;
    });
}

const bool registered = registerFunctions({
    everyPixel(kernel("MetalImageOutput", MetalImageOutput)),
    everyPixel(kernel("MetalImageGrayscaleFilter", MetalImageGrayscaleFilter)),
    everyPixel(kernel("MetalTailoringFilter", MetalTailoringFilter)),
});

} // namespace
