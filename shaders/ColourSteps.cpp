// The colour steps on bytes shared by the colour and look kernels.

#include "ColourSteps.h"

#include "AffineRows.h"

#include <algorithm>
#include <cstdio>

namespace shaders {

namespace {

// The size of the largest cache of the first processor, from the kernel's
// account of its caches, or 0 where the account is missing. (The C library's
// answer can be several times the real one: twelve times on a virtual
// machine of twelve-core groups.)
size_t lastLevelCacheBytes()
{
    size_t largest = 0;
    for (int index = 0; index < 8; ++index) {
        char path[96];
        std::snprintf(path, sizeof path, "/sys/devices/system/cpu/cpu0/cache/index%d/size", index);
        FILE* file = std::fopen(path, "re");
        if (!file)
            break;
        unsigned long size = 0;
        char unit = 0;
        const int read = std::fscanf(file, "%lu%c", &size, &unit);
        std::fclose(file);
        if (read < 1)
            continue;
        const size_t bytes = read == 2 && unit == 'K' ? size_t(size) << 10 : read == 2 && unit == 'M' ? size_t(size) << 20 : size;
        largest = std::max(largest, bytes);
    }
    return largest;
}

// Whether a picture's input and output together outrun the last-level cache:
// then the output is written past it, as the next reader finds it in memory
// all the same. Where the cache's size is not known, never.
bool outrunsLastLevelCache(size_t bytes)
{
    static const size_t cache = lastLevelCacheBytes();
    return cache > 0 && bytes > cache;
}

} // namespace

bool affineBytes(const TavloComputeArgs* args, uint32_t y0, uint32_t y1, const Affine& f, const float* rect)
{
    const TavloTexture& in = args->textures[1];
    const TavloTexture& out = args->textures[0];
    const OutputRows rows = outputRows(args, y0, y1);
    if (!isDirectBGRA(in, rows.width, rows.height) || !isDirectBGRA(out, rows.width, rows.height))
        return false;
    // Coefficients in byte order: output byte (B, G, R) from input bytes B, G, R and alpha, levels in and out.
    static constexpr int kRgbOf[3] = {2, 1, 0};
    float coef[4][3] = {};  // [input byte][output byte]
    for (int oc = 0; oc < 3; ++oc) {
        for (int ic = 0; ic < 3; ++ic)
            coef[ic][oc] = f.a[kRgbOf[ic]][kRgbOf[oc]];
        coef[3][oc] = f.add[kRgbOf[oc]];
    }
    // The columns inside the rectangle, by the general path's test of each centre.
    uint32_t xBegin = 0, xEnd = rows.width;
    if (rect) {
        auto inside = [&](uint32_t x) {
            const float u = (float(x) + 0.5f) / float(rows.width);
            return u >= rect[0] && u <= rect[0] + rect[2];
        };
        xBegin = 0;
        while (xBegin < rows.width && !inside(xBegin))
            ++xBegin;
        xEnd = xBegin;
        while (xEnd < rows.width && inside(xEnd))
            ++xEnd;
    }
    const bool stream =
        outrunsLastLevelCache(size_t(in.bytesPerRow) * rows.height + size_t(out.bytesPerRow) * rows.height);
    // Inside the rectangle's rows the step covers [xBegin, xEnd); the rest is copied.
    auto rowInside = [&](uint32_t y) {
        if (!rect)
            return true;
        const float v = (float(y) + 0.5f) / float(rows.height);
        return v >= rect[1] && v <= rect[1] + rect[3];
    };
    for (uint32_t y = rows.begin; y < rows.end;) {
        const bool inside = rowInside(y) && xEnd > xBegin;
        uint32_t end = y + 1;
        while (end < rows.end && (rowInside(end) && xEnd > xBegin) == inside)
            ++end;
        const uint32_t lo = inside ? xBegin : 0, hi = inside ? xEnd : 0;
        for (uint32_t r = y; r < end; ++r) {
            const uint8_t* src = in.bytes + size_t(r) * in.bytesPerRow;
            uint8_t* dst = out.bytes + size_t(r) * out.bytesPerRow;
            if (lo > 0)
                std::memcpy(dst, src, size_t(lo) * 4);
            if (hi < rows.width)
                std::memcpy(dst + size_t(hi) * 4, src + size_t(hi) * 4, size_t(rows.width - hi) * 4);
        }
        if (hi > lo)
            affineRowsBGRA(in.bytes + size_t(y) * in.bytesPerRow + size_t(lo) * 4, in.bytesPerRow,
                           out.bytes + size_t(y) * out.bytesPerRow + size_t(lo) * 4, out.bytesPerRow, hi - lo, end - y,
                           coef, stream);
        y = end;
    }
    return true;
}

} // namespace shaders
