// The separable blur's band loop, written once with Highway and compiled for
// each of its targets (this file includes itself through foreach_target.h).

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "shaders/BlurRows.cpp"
// The module's other hot loops stop at AVX2; so does this one.
#ifndef HWY_DISABLED_TARGETS
#define HWY_DISABLED_TARGETS (HWY_AVX3 | HWY_AVX3_DL)
#endif
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"

#include "shaders/BlurRows.h"

#include <algorithm>
#include <cstring>

// Compiled once, though the file is included once per target.
#ifndef TAVLO_BLUR_ROWS_SHARED
#define TAVLO_BLUR_ROWS_SHARED
namespace shaders {

// A row of w pixels padded by `pad` pixels on each side, with room for whole vectors of any target.
inline size_t paddedValues(uint32_t w, int pad)
{
    return (size_t(w) + 2 * size_t(pad)) * 4 + 64;
}

} // namespace shaders
#endif

HWY_BEFORE_NAMESPACE();
namespace shaders {
namespace HWY_NAMESPACE {

namespace hn = hwy::HWY_NAMESPACE;

void BlurBandBGRA(const uint8_t* src, size_t srcStride, uint8_t* dst, size_t dstStride, uint32_t w, uint32_t h,
                  uint32_t y0, uint32_t y1, const int16_t* hTaps, int hRadius, const int16_t* vTaps, int vRadius,
                  bool zeroEdges, int16_t* scratch)
{
    const hn::ScalableTag<int16_t> d;
    const hn::Rebind<uint8_t, decltype(d)> d8;
    using V = hn::Vec<decltype(d)>;
    const size_t N = hn::Lanes(d);
    const size_t n = size_t(w) * 4;                      // values of a row
    const size_t rowValues = (n + 64) & ~size_t(63);     // a ring row, whole vectors
    const int ringRows = 2 * vRadius + 1;
    int16_t* padded = scratch;                           // one input row, widened and padded
    int16_t* ring = scratch + paddedValues(w, hRadius);  // horizontally blurred rows
    int held[256];
    const int ringCount = std::min(ringRows, 256);
    std::fill(held, held + ringCount, -1);

    // Row `row` of the picture blurred horizontally, in 7-bit fixed point.
    auto blurredRow = [&](int row) -> const int16_t* {
        int16_t* out = ring + size_t(row % ringCount) * rowValues;
        if (held[row % ringCount] == row)
            return out;
        held[row % ringCount] = row;
        const uint8_t* in = src + size_t(row) * srcStride;
        // Edge pixels repeated (or zero) beyond both ends.
        for (int x = -hRadius; x < int(w) + hRadius; ++x) {
            int16_t* p = padded + size_t(x + hRadius) * 4;
            if (x >= 0 && x < int(w)) {
                continue;
            } else if (zeroEdges) {
                p[0] = p[1] = p[2] = p[3] = 0;
            } else {
                const uint8_t* e = in + size_t(x < 0 ? 0 : w - 1) * 4;
                for (int c = 0; c < 4; ++c)
                    p[c] = int16_t(e[c] << 7);
            }
        }
        int16_t* middle = padded + size_t(hRadius) * 4;
        size_t j = 0;
        for (; j + N <= n; j += N)
            hn::StoreU(hn::ShiftLeft<7>(hn::PromoteTo(d, hn::LoadU(d8, in + j))), d, middle + j);
        for (; j < n; ++j)
            middle[j] = int16_t(in[j] << 7);
        for (j = 0; j < n; j += N) {
            V acc = hn::Zero(d);
            for (int i = 0; i <= 2 * hRadius; ++i)
                acc = hn::Add(acc, hn::MulFixedPoint15(hn::LoadU(d, padded + j + size_t(i) * 4), hn::Set(d, hTaps[i])));
            hn::StoreU(acc, d, out + j);
        }
        return out;
    };

    alignas(64) uint8_t tail[64];
    const V round = hn::Set(d, 64);
    for (uint32_t y = y0; y < y1; ++y) {
        const int16_t* rows[513];
        int16_t weights[513];
        int count = 0;
        for (int i = -vRadius; i <= vRadius; ++i) {
            int row = int(y) + i;
            if (row < 0 || row >= int(h)) {
                if (zeroEdges)
                    continue;
                row = std::clamp(row, 0, int(h) - 1);
            }
            rows[count] = blurredRow(row);
            weights[count++] = vTaps[i + vRadius];
        }
        uint8_t* out = dst + size_t(y) * dstStride;
        for (size_t j = 0; j < n; j += N) {
            V acc = hn::Zero(d);
            for (int k = 0; k < count; ++k)
                acc = hn::Add(acc, hn::MulFixedPoint15(hn::LoadU(d, rows[k] + j), hn::Set(d, weights[k])));
            const auto bytes = hn::DemoteTo(d8, hn::ShiftRight<7>(hn::Add(acc, round)));
            if (j + N <= n) {
                hn::StoreU(bytes, d8, out + j);
            } else {
                hn::StoreU(bytes, d8, tail);
                std::memcpy(out + j, tail, n - j);
            }
        }
    }
}

} // namespace HWY_NAMESPACE
} // namespace shaders
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace shaders {

HWY_EXPORT(BlurBandBGRA);

void blurBandBGRA(const uint8_t* src, size_t srcStride, uint8_t* dst, size_t dstStride, uint32_t w, uint32_t h,
                  uint32_t y0, uint32_t y1, const int16_t* hTaps, int hRadius, const int16_t* vTaps, int vRadius,
                  bool zeroEdges, int16_t* scratch)
{
    HWY_DYNAMIC_DISPATCH(BlurBandBGRA)(src, srcStride, dst, dstStride, w, h, y0, y1, hTaps, hRadius, vTaps, vRadius,
                                       zeroEdges, scratch);
}

size_t blurBandScratch(uint32_t w, int hRadius, int vRadius)
{
    const size_t rowValues = (size_t(w) * 4 + 64) & ~size_t(63);
    return paddedValues(w, hRadius) + rowValues * size_t(std::min(2 * vRadius + 1, 256));
}

} // namespace shaders
#endif
