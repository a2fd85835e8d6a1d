// The separable blur's band loop, written once with Highway and compiled for
// each of its targets (this file includes itself through foreach_target.h).

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "shaders/BlurRows.cpp"
#include "shaders/HighwayTargets.h"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"

#include "shaders/BlurRows.h"

#include <algorithm>
#include <cstring>

// Compiled once, though the file is included once per target.
#ifndef TAVLO_BLUR_ROWS_SHARED
#define TAVLO_BLUR_ROWS_SHARED
namespace shaders {

// The loops read and write four vectors at a time, up to 128 values past a row's end.
constexpr size_t kRowSlack = 128;

// A row of w pixels padded by `pad` pixels on each side, with room for whole vectors of any target.
inline size_t paddedValues(uint32_t w, int pad)
{
    return (size_t(w) + 2 * size_t(pad)) * 4 + kRowSlack;
}

// A horizontally blurred row in the ring, in whole groups of four vectors.
inline size_t ringRowValues(uint32_t w)
{
    return (size_t(w) * 4 + kRowSlack) & ~(kRowSlack - 1);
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
    const size_t rowValues = ringRowValues(w);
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
        for (int i = 0; i < hRadius; ++i) {
            int16_t* before = padded + size_t(i) * 4;
            int16_t* after = padded + (size_t(w) + size_t(hRadius) + size_t(i)) * 4;
            for (int c = 0; c < 4; ++c) {
                before[c] = zeroEdges ? 0 : int16_t(in[c] << 7);
                after[c] = zeroEdges ? 0 : int16_t(in[size_t(w - 1) * 4 + c] << 7);
            }
        }
        int16_t* middle = padded + size_t(hRadius) * 4;
        size_t j = 0;
        for (; j + N <= n; j += N)
            hn::StoreU(hn::ShiftLeft<7>(hn::PromoteTo(d, hn::LoadU(d8, in + j))), d, middle + j);
        for (; j < n; ++j)
            middle[j] = int16_t(in[j] << 7);
        // Four vectors per pass over the taps keep the tap loop's cost off each vector.
        for (j = 0; j < n; j += 4 * N) {
            V acc0 = hn::Zero(d), acc1 = acc0, acc2 = acc0, acc3 = acc0;
            const int16_t* p = padded + j;
            for (int i = 0; i <= 2 * hRadius; ++i, p += 4) {
                const V weight = hn::Set(d, hTaps[i]);
                acc0 = hn::Add(acc0, hn::MulFixedPoint15(hn::LoadU(d, p), weight));
                acc1 = hn::Add(acc1, hn::MulFixedPoint15(hn::LoadU(d, p + N), weight));
                acc2 = hn::Add(acc2, hn::MulFixedPoint15(hn::LoadU(d, p + 2 * N), weight));
                acc3 = hn::Add(acc3, hn::MulFixedPoint15(hn::LoadU(d, p + 3 * N), weight));
            }
            hn::StoreU(acc0, d, out + j);
            hn::StoreU(acc1, d, out + j + N);
            hn::StoreU(acc2, d, out + j + 2 * N);
            hn::StoreU(acc3, d, out + j + 3 * N);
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
        auto store = [&](V acc, size_t j) {
            const auto bytes = hn::DemoteTo(d8, hn::ShiftRight<7>(hn::Add(acc, round)));
            if (j + N <= n) {
                hn::StoreU(bytes, d8, out + j);
            } else if (j < n) {
                hn::StoreU(bytes, d8, tail);
                std::memcpy(out + j, tail, n - j);
            }
        };
        for (size_t j = 0; j < n; j += 4 * N) {
            V acc0 = hn::Zero(d), acc1 = acc0, acc2 = acc0, acc3 = acc0;
            for (int k = 0; k < count; ++k) {
                const V weight = hn::Set(d, weights[k]);
                const int16_t* p = rows[k] + j;
                acc0 = hn::Add(acc0, hn::MulFixedPoint15(hn::LoadU(d, p), weight));
                acc1 = hn::Add(acc1, hn::MulFixedPoint15(hn::LoadU(d, p + N), weight));
                acc2 = hn::Add(acc2, hn::MulFixedPoint15(hn::LoadU(d, p + 2 * N), weight));
                acc3 = hn::Add(acc3, hn::MulFixedPoint15(hn::LoadU(d, p + 3 * N), weight));
            }
            store(acc0, j);
            store(acc1, j + N);
            store(acc2, j + 2 * N);
            store(acc3, j + 3 * N);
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
    return paddedValues(w, hRadius) + ringRowValues(w) * size_t(std::min(2 * vRadius + 1, 256));
}

} // namespace shaders
#endif
