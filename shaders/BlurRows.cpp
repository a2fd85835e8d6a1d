// The separable blur's band loop, written once with Highway and compiled for
// each of its targets (this file includes itself through foreach_target.h).

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "shaders/BlurRows.cpp"
#include "shaders/HighwayTargets.h"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/cache_control.h"
#include "hwy/highway.h"

#include "shaders/BlurRows.h"

#include <algorithm>
#include <cstring>
#include <utility>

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

// The most rows the mirrored loop blurs down the columns at once.
constexpr uint32_t kMostMirroredRows = 8;

// A column-blurred row of the mirrored loop: its pixels start on a 64-byte
// boundary with a whole 512-bit vector of room before its left padding
// (`lead` values from the row's start), so the loop can read whole aligned
// vectors on both sides of each one; the row's length keeps the next one aligned.
inline size_t alignedLead(int pad)
{
    return (size_t(pad) * 4 + 32 + 31) & ~size_t(31);
}
inline size_t alignedPaddedValues(uint32_t w, int pad)
{
    return (alignedLead(pad) + size_t(w) * 4 + size_t(pad) * 4 + kRowSlack + 31) & ~size_t(31);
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

// Rows blurred down the columns at once: as many as keep their two windows
// of source rows and their sums in the registers, 32 with 512-bit vectors
// and 16 with narrower ones.
constexpr uint32_t kMirroredRows = HWY_TARGET <= HWY_AVX3 ? kMostMirroredRows : 4;
static_assert(kMirroredRows <= kMostMirroredRows);

// The longest reach down the columns whose loop is spelled out (and so can
// widen the source rows as it reads them).
constexpr int kMostColumnReach = 8;

// Whether the column loop reads the source bytes and widens them itself, in
// place of a ring of rows widened ahead: the ring's stores, and its reads
// back from the second-level cache, cost more than widening every row each
// time it is read. With 16 registers the widening spills the windows, and
// costs more than a pass of its own.
constexpr bool kColumnsFromBytes = HWY_TARGET <= HWY_AVX3;

// Levels from values in 7-bit fixed point, rounded: (acc · 256 + 2^14) >> 15,
// that is (acc + 64) >> 7, in one instruction where that took two.
template <class D>
HWY_INLINE hn::Vec<D> RoundedLevels(D d, hn::Vec<D> acc)
{
    return hn::MulFixedPoint15(acc, hn::Set(d, 256));
}

// Values j … j + N of a row of n bytes from a vector in 7-bit fixed point,
// rounded; the part of a vector past the row's end is not written.
template <class D>
HWY_INLINE void StoreLevels(D d, hn::Vec<D> acc, uint8_t* out, size_t j, size_t n)
{
    const hn::Rebind<uint8_t, D> d8;
    const size_t N = hn::Lanes(d);
    const auto bytes = hn::DemoteTo(d8, RoundedLevels(d, acc));
    if (j + N <= n) {
        hn::StoreU(bytes, d8, out + j);
    } else if (j < n) {
        alignas(64) uint8_t tail[64];
        hn::StoreU(bytes, d8, tail);
        std::memcpy(out + j, tail, n - j);
    }
}

// The pixels [begin, end) of a row of w BGRA pixels from its first to its
// last that is not clear (all four bytes 0); begin = end = 0 for a clear row.
// Each end is looked for from its side, four vectors at a time past the
// first pixel, so a row whose ends are not clear costs two loads.
struct RowSpan {
    uint32_t begin, end;
};

inline RowSpan UnclearSpan(const uint8_t* row, uint32_t w)
{
    if (w == 0)
        return {0, 0};
    const hn::ScalableTag<uint8_t> d8;
    const size_t N8 = hn::Lanes(d8);
    const size_t n = size_t(w) * 4;
    auto clearPixel = [&](size_t x) {
        uint32_t v;
        std::memcpy(&v, row + x * 4, 4);
        return v == 0;
    };
    auto clearBlock = [&](size_t j) HWY_ATTR {
        const auto any = hn::Or(hn::Or(hn::LoadU(d8, row + j), hn::LoadU(d8, row + j + N8)),
                                hn::Or(hn::LoadU(d8, row + j + 2 * N8), hn::LoadU(d8, row + j + 3 * N8)));
        return hn::AllTrue(d8, hn::Eq(any, hn::Zero(d8)));
    };
    size_t begin = 0;
    if (clearPixel(0)) {
        size_t j = 0;
        while (j + 4 * N8 <= n && clearBlock(j))
            j += 4 * N8;
        begin = j / 4;
        while (begin < w && clearPixel(begin))
            ++begin;
        if (begin == w)
            return {0, 0};
    }
    size_t end = w;
    if (clearPixel(w - 1)) {
        size_t j = n;
        while (j >= size_t(begin) * 4 + 4 * N8 && clearBlock(j - 4 * N8))
            j -= 4 * N8;
        end = (j + 3) / 4;
        while (clearPixel(end - 1))
            --end;
    }
    return {uint32_t(begin), uint32_t(end)};
}

// Taps that mirror about the centre, each side tap doubled for the folded
// loops below (which take the rounded mean of a mirrored pair of values, so
// one multiply serves two taps); false when the taps do not mirror or a
// doubled weight does not fit.
inline bool FoldedTaps(const int16_t* taps, int radius, int16_t* folded)
{
    folded[0] = taps[radius];
    for (int k = 1; k <= radius; ++k) {
        if (taps[radius - k] != taps[radius + k] || taps[radius + k] > 16383)
            return false;
        folded[k] = int16_t(2 * taps[radius + k]);
    }
    return true;
}

// (a + b) / 2 · doubled, for a and b of 0 … 32767: the pair's rounded mean
// cannot overflow.
template <class D>
HWY_INLINE hn::Vec<D> MirroredPair(D d, hn::Vec<D> a, hn::Vec<D> b, hn::Vec<D> doubled)
{
    const hn::RebindToUnsigned<D> du;
    return hn::MulFixedPoint15(hn::BitCast(d, hn::AverageRound(hn::BitCast(du, a), hn::BitCast(du, b))), doubled);
}

// f(0), f(1), … f(Count − 1), spelled out, so that arrays of vectors indexed
// by the calls' arguments stay in registers.
template <uint32_t Count, class F>
HWY_INLINE void ForEachIndex(F f)
{
    [&]<uint32_t... i>(std::integer_sequence<uint32_t, i...>) __attribute__((always_inline)) {
        (f(i), ...);
    }(std::make_integer_sequence<uint32_t, Count>());
}

// As ForEachIndex, each index given as a constant of its own type (for
// the instructions that take an immediate).
template <uint32_t Count, class F>
HWY_INLINE void ForEachConstant(F f)
{
    [&]<uint32_t... i>(std::integer_sequence<uint32_t, i...>) __attribute__((always_inline)) {
        (f(std::integral_constant<uint32_t, i>()), ...);
    }(std::make_integer_sequence<uint32_t, Count>());
}

// f(`reach` as a constant of its own type) for a reach of 1 … Most, so each
// has a loop of its own; false, without a call, for any other.
template <int Most, class F>
HWY_INLINE bool WithReach(int reach, F f)
{
    bool taken = false;
    ForEachConstant<uint32_t(Most)>([&](auto i) {
        constexpr int r = int(decltype(i)::value) + 1;
        if (reach == r) {
            f(std::integral_constant<int, r>());
            taken = true;
        }
    });
    return taken;
}

// Vector j of the rows y + t, t = 0 … T − 1, blurred down the columns from
// the source rows at[i] = y + i with the folded taps, into mid[t]. Row y + t
// takes the pairs (low_t, high_t) = (y + t − k, y + t + k): each step of k
// moves both windows by a row, so it loads one new row into each. With a
// reach R known here the steps are spelled out, so the windows move by
// renaming registers rather than by copies; R = 0 takes vRadius.
//
// With `Bytes` the rows are read from the source bytes, bytes[i] (for i =
// −R … R + T − 1), and widened here; `at` is not used.
template <uint32_t T, int R, bool Bytes, class D>
HWY_INLINE void ColumnRows(D d, int16_t* const* at, int16_t* const* mid, size_t j, const int16_t* vFolded, int vRadius,
                           const uint8_t* const* bytes)
{
    static_assert(R > 0 || !Bytes);
    using V = hn::Vec<D>;
    const hn::Rebind<uint8_t, D> d8;
    auto row = [&](int i) HWY_ATTR __attribute__((always_inline)) {
        if constexpr (Bytes)
            return hn::ShiftLeft<7>(hn::PromoteTo(d, hn::LoadU(d8, bytes[i] + j)));
        else
            return hn::LoadU(d, at[i] + j);
    };
    V low[T], high[T], acc[T];
    const V centre = hn::Set(d, vFolded[0]);
    ForEachIndex<T>([&](uint32_t t) {
        low[t] = high[t] = row(int(t));
        acc[t] = hn::MulFixedPoint15(low[t], centre);
    });
    auto step = [&](int k) HWY_ATTR __attribute__((always_inline)) {
        const V weight = hn::Set(d, vFolded[k]);
        ForEachIndex<T - 1>([&](uint32_t t) { low[T - 1 - t] = low[T - 2 - t]; });
        low[0] = row(-k);
        ForEachIndex<T - 1>([&](uint32_t t) { high[t] = high[t + 1]; });
        high[T - 1] = row(int(T) - 1 + k);
        ForEachIndex<T>([&](uint32_t t) { acc[t] = hn::Add(acc[t], MirroredPair(d, low[t], high[t], weight)); });
    };
    if constexpr (R > 0) {
#pragma clang loop unroll(full)
        for (int k = 1; k <= R; ++k)
            step(k);
    } else {
        for (int k = 1; k <= vRadius; ++k)
            step(k);
    }
    ForEachIndex<T>([&](uint32_t t) { hn::StoreU(acc[t], d, mid[t] + j); });
}

// The band loop for taps that mirror, vertical pass first: each source row
// is widened once into a ring (or, where kColumnsFromBytes, as the column
// loop reads it), kMirroredRows output rows at a time are
// blurred down the columns (ColumnRows, two source rows loaded per tap for
// all of them), then each is blurred along itself. So the horizontal pass
// runs once per output row rather than once per source row of each band,
// whose bands overlap by the vertical reach. `hFolded` and `vFolded` are FoldedTaps' weights.
void BlurBandMirroredBGRA(const uint8_t* src, size_t srcStride, uint8_t* dst, size_t dstStride, uint32_t w,
                          uint32_t h, uint32_t y0, uint32_t y1, const int16_t* hFolded, int hRadius,
                          const int16_t* vFolded, int vRadius, bool zeroEdges, int16_t* scratch)
{
    const hn::ScalableTag<int16_t> d;
    const hn::Rebind<uint8_t, decltype(d)> d8;
    using V = hn::Vec<decltype(d)>;
    const size_t N = hn::Lanes(d);
    const size_t n = size_t(w) * 4;
    const size_t rowValues = ringRowValues(w);
    scratch = reinterpret_cast<int16_t*>((reinterpret_cast<uintptr_t>(scratch) + 63) & ~uintptr_t(63));
    const size_t paddedRow = alignedPaddedValues(w, hRadius);
    int16_t* across[kMirroredRows];  // column-blurred rows, padded
    for (uint32_t t = 0; t < kMirroredRows; ++t)
        across[t] = scratch + t * paddedRow + alignedLead(hRadius) - size_t(hRadius) * 4;
    int16_t* zeros = scratch + kMirroredRows * paddedRow;  // the row beyond transparent edges
    int16_t* ring = zeros + rowValues;                     // widened source rows
    const int ringCount = std::min(2 * vRadius + int(kMirroredRows), 256);
    int held[256];
    std::fill(held, held + ringCount, -1);
    // The pixels of source row `row` that are not clear: clamped, or none
    // outside with transparent edges.
    auto rowSpan = [&](int row) -> RowSpan {
        if (row < 0 || row >= int(h)) {
            if (zeroEdges)
                return {0, 0};
            row = std::clamp(row, 0, int(h) - 1);
        }
        return UnclearSpan(src + size_t(row) * srcStride, w);
    };

    bool zerosSet = zeroEdges;
    if (zeroEdges)
        std::fill(zeros, zeros + rowValues, int16_t(0));

    // Source row `row` in 7-bit fixed point: clamped, or zeros outside with
    // transparent edges.
    auto sourceRow = [&](int row) -> int16_t* {
        if (row < 0 || row >= int(h)) {
            if (zeroEdges)
                return zeros;
            row = std::clamp(row, 0, int(h) - 1);
        }
        int16_t* out = ring + size_t(row % ringCount) * rowValues;
        if (held[row % ringCount] == row)
            return out;
        held[row % ringCount] = row;
        const uint8_t* in = src + size_t(row) * srcStride;
        size_t j = 0;
        for (; j + N <= n; j += N)
            hn::StoreU(hn::ShiftLeft<7>(hn::PromoteTo(d, hn::LoadU(d8, in + j))), d, out + j);
        for (; j < n; ++j)
            out[j] = int16_t(in[j] << 7);
        return out;
    };

    auto store = [&](uint8_t* out, V acc, size_t j) { StoreLevels(d, acc, out, j, n); };
    // One column-blurred row along itself into the output values [from, to)
    // (from a whole number of vectors), its ends padded first.
    auto blurAlong = [&](int16_t* padded, uint8_t* out, size_t from, size_t to) {
        int16_t* middle = padded + size_t(hRadius) * 4;
        if (size_t(hRadius) * 4 <= N) {
            // A vector of the edge pixel on each side covers the padding
            // (and, on the left, some of the room before it, which the loops
            // read but do not use).
            const hn::Repartition<uint64_t, decltype(d)> d64;
            uint64_t first, last;
            std::memcpy(&first, middle, 8);
            std::memcpy(&last, middle + n - 4, 8);
            hn::StoreU(zeroEdges ? hn::Zero(d) : hn::BitCast(d, hn::Set(d64, first)), d, middle - N);
            hn::StoreU(zeroEdges ? hn::Zero(d) : hn::BitCast(d, hn::Set(d64, last)), d, middle + n);
        } else {
            for (int i = 0; i < hRadius; ++i)
                for (int c = 0; c < 4; ++c) {
                    padded[size_t(i) * 4 + c] = zeroEdges ? 0 : middle[c];
                    middle[n + size_t(i) * 4 + c] = zeroEdges ? 0 : middle[n - 4 + c];
                }
        }
        const V centre = hn::Set(d, hFolded[0]);
#if HWY_TARGET <= HWY_AVX3
        // A vector holds eight pixels, one to each 64-bit lane, so the
        // neighbours k pixels away are two aligned vectors shifted by k
        // lanes: one aligned load per vector in place of two unaligned ones,
        // each across two cache lines, per tap.
        // Each reach has its own loop, so the taps past it cost no test. The
        // neighbours k lanes to the right of a vector are those 8 − k lanes
        // to the left of the next one, so each shift of a pair of vectors
        // serves both, and is carried to the next vector. The shifts share
        // two of the four vector pipes with the multiplies and run short of
        // them, while the loads have room: the shifts by two to four lanes are
        // loaded (across two cache lines) instead, which costs less than shifting.
        auto alongWithin = [&](auto reach) HWY_ATTR {
            constexpr int R = decltype(reach)::value;
            static_assert(R >= 1 && R <= 7);
            V weights[R + 1];
            for (int k = 0; k <= R; ++k)
                weights[k] = hn::Set(d, hFolded[k]);
            // shifted[m] = the vector m lanes on from `here` (whose values
            // start at `at`), for the m either use takes.
            auto shifts = [&](V here, V next, const int16_t* at, V* shifted) HWY_ATTR __attribute__((always_inline)) {
                ForEachConstant<8>([&](auto lanes) {
                    constexpr int m = int(decltype(lanes)::value);
                    if constexpr (m >= 2 && m <= 4 && (m <= R || m >= 8 - R))
                        shifted[m] = hn::LoadU(d, at + 4 * m);
                    else if constexpr (m >= 1 && (m <= R || m >= 8 - R))
                        shifted[m] = V{_mm512_alignr_epi64(next.raw, here.raw, m)};
                });
            };
            // One vector from its own shifts and those of the vector before.
            auto along = [&](V here, const V* before, const V* after) HWY_ATTR __attribute__((always_inline)) {
                V acc = hn::MulFixedPoint15(here, centre);
                ForEachIndex<R>([&](uint32_t i) {
                    const int k = int(i) + 1;
                    acc = hn::Add(acc, MirroredPair(d, before[8 - k], after[k], weights[k]));
                });
                return acc;
            };
            // Two vectors of levels packed into bytes at once: the pack works
            // within 128-bit blocks, so the blocks are put in order after it.
            const __m512i blockOrder = _mm512_setr_epi64(0, 2, 4, 6, 1, 3, 5, 7);
            V here = hn::Load(d, middle + from);
            // Set throughout, as the shifts neither use are copied with the rest.
            V behind[8], ahead[8], further[8];
            for (int m = 0; m < 8; ++m)
                behind[m] = ahead[m] = further[m] = hn::Zero(d);
            shifts(hn::Load(d, middle + from - N), here, middle + from - N, behind);
            // Vectors j and j + N from the shifts of vector j − N (`behind`),
            // leaving those of vector j + N in `further`.
            auto twoVectors = [&](size_t j, V* behind, V* further) HWY_ATTR __attribute__((always_inline)) {
                const V next = hn::Load(d, middle + j + N), after = hn::Load(d, middle + j + 2 * N);
                shifts(here, next, middle + j, ahead);
                shifts(next, after, middle + j + N, further);
                const V first = RoundedLevels(d, along(here, behind, ahead));
                const V second = RoundedLevels(d, along(next, ahead, further));
                const __m512i bytes = _mm512_packus_epi16(first.raw, second.raw);
                _mm512_storeu_si512(out + j, _mm512_permutexvar_epi64(blockOrder, bytes));
                here = after;
            };
            size_t j = from;
            // Four vectors a turn, the two sets of shifts trading places, so
            // none is copied from one to the other.
            for (; j + 4 * N <= to; j += 4 * N) {
                twoVectors(j, behind, further);
                twoVectors(j + 2 * N, further, behind);
            }
            if (j + 2 * N <= to) {
                twoVectors(j, behind, further);
                std::copy(further, further + 8, behind);
                j += 2 * N;
            }
            for (; j < to; j += N) {
                const V next = hn::Load(d, middle + j + N);
                shifts(here, next, middle + j, ahead);
                store(out, along(here, behind, ahead), j);
                here = next;
                std::copy(ahead, ahead + 8, behind);
            }
        };
        if (WithReach<7>(hRadius, alongWithin))
            return;
#endif
        for (size_t j = from; j < to; j += 4 * N) {
            const int16_t* c = middle + j;
            V acc0 = hn::MulFixedPoint15(hn::LoadU(d, c), centre);
            V acc1 = hn::MulFixedPoint15(hn::LoadU(d, c + N), centre);
            V acc2 = hn::MulFixedPoint15(hn::LoadU(d, c + 2 * N), centre);
            V acc3 = hn::MulFixedPoint15(hn::LoadU(d, c + 3 * N), centre);
            for (int k = 1; k <= hRadius; ++k) {
                const V weight = hn::Set(d, hFolded[k]);
                const int16_t* l = c - 4 * k;
                const int16_t* r = c + 4 * k;
                acc0 = hn::Add(acc0, MirroredPair(d, hn::LoadU(d, l), hn::LoadU(d, r), weight));
                acc1 = hn::Add(acc1, MirroredPair(d, hn::LoadU(d, l + N), hn::LoadU(d, r + N), weight));
                acc2 = hn::Add(acc2, MirroredPair(d, hn::LoadU(d, l + 2 * N), hn::LoadU(d, r + 2 * N), weight));
                acc3 = hn::Add(acc3, MirroredPair(d, hn::LoadU(d, l + 3 * N), hn::LoadU(d, r + 3 * N), weight));
            }
            store(out, acc0, j);
            store(out, acc1, j + N);
            store(out, acc2, j + 2 * N);
            store(out, acc3, j + 3 * N);
        }
    };

    // The column pass over the whole vectors from `from` to `to` (both
    // whole numbers of vectors) of a step's rows from the ring (asking for
    // the bytes of the rows at `ahead` as it goes, but with 512-bit vectors,
    // where the asking cost time); a reach of up to kMostColumnReach has its own loop.
    auto columns = [&](int16_t* const* at, int16_t* const* mid, const uint8_t* const* ahead, size_t from,
                       size_t to) HWY_ATTR {
        auto within = [&](auto reach) HWY_ATTR {
            constexpr int R = decltype(reach)::value;
            for (size_t j = from; j < to; j += N) {
                if constexpr (!kColumnsFromBytes) {
                    if (j % 64 == 0)
                        for (uint32_t t = 0; t < kMirroredRows; ++t)
                            hwy::Prefetch(ahead[t] + j);
                }
                ColumnRows<kMirroredRows, R, false>(d, at, mid, j, vFolded, vRadius, nullptr);
            }
        };
        if (!WithReach<kMostColumnReach>(vRadius, within))
            within(std::integral_constant<int, 0>());
    };
    // The same from the source bytes (rows bytes[i], i = −vRadius …), for a
    // reach the loop spells out, `rowCount` rows at once.
    auto columnsFromBytes = [&](auto rowCount, const uint8_t* const* bytes, int16_t* const* mid, size_t from,
                                size_t to) HWY_ATTR {
        WithReach<kMostColumnReach>(vRadius, [&](auto reach) HWY_ATTR {
            constexpr int R = decltype(reach)::value;
            for (size_t j = from; j < to; j += N)
                ColumnRows<decltype(rowCount)::value, R, true>(d, nullptr, mid, j, vFolded, vRadius, bytes);
        });
    };
    const bool fromBytes = kColumnsFromBytes && vRadius >= 1 && vRadius <= kMostColumnReach;
    // The row loop over the values [from, to) works whole turns of
    // alongTurn values from `from`, and reads alongReach values either side
    // of them: the 512-bit loops for a reach of up to 7 a vector a turn and
    // the aligned vector either side, the others four vectors a turn and the
    // taps' reach.
    const bool alongByShifts = HWY_TARGET <= HWY_AVX3 && hRadius >= 1 && hRadius <= 7;
    const size_t alongTurn = alongByShifts ? N : 4 * N;
    const size_t alongReach = alongByShifts ? N : size_t(hRadius) * 4;
    // The row beyond transparent edges, as bytes.
    const uint8_t* zeroBytes = reinterpret_cast<const uint8_t*>(zeros);

    // Where the last part of a vector starts.
    const size_t tailStart = n / N * N;
    int16_t* rows[128 + kMirroredRows];
    // The spans of a step's source rows, y − vRadius … y + kMirroredRows − 1
    // + vRadius, each found once as the steps move down; and how many rows up
    // to the last of them are whole, with nothing clear at either end.
    const int spanCount = 2 * vRadius + int(kMirroredRows);
    RowSpan stepSpans[128 + kMirroredRows];
    int wholeRun = 0;
    // The span of row y − vRadius + i into stepSpans[i].
    auto spanInto = [&](int y, int i) {
        stepSpans[i] = rowSpan(y - vRadius + i);
        wholeRun = stepSpans[i].begin == 0 && stepSpans[i].end == w ? wholeRun + 1 : 0;
    };
    // The first step's, but for its new rows, where the steps slide them from.
    for (int i = int(kMirroredRows); i < spanCount; ++i)
        spanInto(int(y0) - int(kMirroredRows), i);
    for (uint32_t y = y0; y < y1; y += kMirroredRows) {
        int16_t* mid[kMirroredRows];
        for (uint32_t t = 0; t < kMirroredRows; ++t)
            mid[t] = across[t] + size_t(hRadius) * 4;
        // A blur of clear pixels is clear, to the last bit of the fixed
        // point (each product of a zero rounds to zero), so each output row
        // is worked only over the reach of the pixels that are not clear in
        // the source rows it takes, [from[t], to[t]) from a whole vector,
        // and zeros are stored beside it; the column pass covers what those
        // row loops read, [columnsFrom, columnsTo).
        size_t from[kMirroredRows], to[kMirroredRows];
        size_t columnsFrom = 0, columnsTo = n;
        // The ends of the next step's new source rows are asked for now, so
        // that finding their spans does not wait on memory.
        for (uint32_t t = 0; t < kMirroredRows; ++t) {
            const uint32_t row = y + 2 * kMirroredRows - 1 + uint32_t(vRadius) - t;
            if (row < h) {
                hwy::Prefetch(src + size_t(row) * srcStride);
                hwy::Prefetch(src + size_t(row) * srcStride + n - 4);
            }
        }
        std::copy(stepSpans + kMirroredRows, stepSpans + spanCount, stepSpans);
        for (int i = spanCount - int(kMirroredRows); i < spanCount; ++i)
            spanInto(int(y), i);
        if (wholeRun >= spanCount) {
            std::fill(from, from + kMirroredRows, size_t(0));
            std::fill(to, to + kMirroredRows, n);
        } else {
            columnsFrom = n, columnsTo = 0;
            for (uint32_t t = 0; t < kMirroredRows; ++t) {
                from[t] = to[t] = 0;
                if (y + t >= y1)
                    continue;
                uint32_t begin = w, end = 0;
                for (int i = 0; i <= 2 * vRadius; ++i) {
                    const RowSpan span = stepSpans[t + uint32_t(i)];
                    if (span.begin < span.end)
                        begin = std::min(begin, span.begin), end = std::max(end, span.end);
                }
                uint8_t* out = dst + size_t(y + t) * dstStride;
                if (begin >= end) {
                    std::memset(out, 0, n);
                    continue;
                }
                from[t] = size_t(begin > uint32_t(hRadius) ? begin - uint32_t(hRadius) : 0) * 4 / N * N;
                to[t] = size_t(std::min(w, end + uint32_t(hRadius))) * 4;
                std::memset(out, 0, from[t]);
                const size_t stored = std::min(n, (to[t] + N - 1) / N * N);
                std::memset(out + stored, 0, n - stored);
                const size_t turns = from[t] + (to[t] - from[t] + alongTurn - 1) / alongTurn * alongTurn;
                columnsFrom = std::min(columnsFrom, from[t] > alongReach ? (from[t] - alongReach) / N * N : 0);
                columnsTo = std::max(columnsTo, std::min(n, turns + alongReach));
            }
            if (columnsTo == 0)
                continue;
        }
        // The whole vectors of the column pass end before the last part of one.
        const size_t vectorsTo = std::min(tailStart, (columnsTo + N - 1) / N * N);
        if (fromBytes) {
            // bytes[i] is source row y + i, for i = −vRadius … vRadius + kMirroredRows − 1.
            const uint8_t* rowBytes[2 * kMostColumnReach + kMirroredRows];
            for (int i = -vRadius; i <= vRadius + int(kMirroredRows) - 1; ++i) {
                const int row = int(y) + i;
                rowBytes[i + vRadius] = (row < 0 || row >= int(h)) && zeroEdges
                                          ? zeroBytes
                                          : src + size_t(std::clamp(row, 0, int(h) - 1)) * srcStride;
            }
            const uint8_t* const* bytes = rowBytes + vRadius;
            // A band's last few rows are blurred four at a time: a band is
            // seldom a whole number of steps (68 rows of 1080 on two cores),
            // and the rows past its end would cost as much as its own.
            if (kMirroredRows > 4 && y1 - y <= 4)
                columnsFromBytes(std::integral_constant<uint32_t, 4>(), bytes, mid, columnsFrom, vectorsTo);
            else
                columnsFromBytes(std::integral_constant<uint32_t, kMirroredRows>(), bytes, mid, columnsFrom, vectorsTo);
            if (tailStart < columnsTo) {
                // The bytes past the row's end are not read: the rows' last
                // values are copied into a vector of zeros and widened from there.
                alignas(64) int16_t tail[(2 * kMostColumnReach + kMirroredRows) * 64];
                int16_t* tailRows[2 * kMostColumnReach + kMirroredRows];
                alignas(64) uint8_t part[64] = {};
                for (int i = 0; i < 2 * vRadius + int(kMirroredRows); ++i) {
                    tailRows[i] = tail + size_t(i) * N;
                    std::memcpy(part, rowBytes[i] + tailStart, n - tailStart);
                    hn::Store(hn::ShiftLeft<7>(hn::PromoteTo(d, hn::Load(d8, part))), d, tailRows[i]);
                }
                int16_t* tailMid[kMirroredRows];
                for (uint32_t t = 0; t < kMirroredRows; ++t)
                    tailMid[t] = mid[t] + tailStart;
                ColumnRows<kMirroredRows, 0, false>(d, tailRows + vRadius, tailMid, 0, vFolded, vRadius, nullptr);
            }
        } else {
            // at[i] is source row y + i, for i = −vRadius … vRadius + kMirroredRows − 1;
            // a clear row is the row of zeros, not widened.
            for (int i = 0; i < spanCount; ++i) {
                if (stepSpans[i].begin < stepSpans[i].end) {
                    rows[i] = sourceRow(int(y) - vRadius + i);
                    continue;
                }
                if (!zerosSet)
                    std::fill(zeros, zeros + rowValues, int16_t(0));
                zerosSet = true;
                rows[i] = zeros;
            }
            int16_t* const* at = rows + vRadius;
            // The rows the next step widens first, asked for while this one
            // works, so their first reads do not wait on memory.
            const uint8_t* ahead[kMirroredRows];
            for (uint32_t t = 0; t < kMirroredRows; ++t)
                ahead[t] = src + size_t(std::min(int(h) - 1, int(y + kMirroredRows + t) + vRadius)) * srcStride;
            columns(at, mid, ahead, columnsFrom, vectorsTo);
            if (tailStart < columnsTo)
                ColumnRows<kMirroredRows, 0, false>(d, at, mid, tailStart, vFolded, vRadius, nullptr);
        }
        for (uint32_t t = 0; t < kMirroredRows && y + t < y1; ++t)
            if (from[t] < to[t])
                blurAlong(across[t], dst + size_t(y + t) * dstStride, from[t], to[t]);
    }
}

void BlurBandBGRA(const uint8_t* src, size_t srcStride, uint8_t* dst, size_t dstStride, uint32_t w, uint32_t h,
                  uint32_t y0, uint32_t y1, const int16_t* hTaps, int hRadius, const int16_t* vTaps, int vRadius,
                  bool zeroEdges, int16_t* scratch)
{
    int16_t hFolded[65], vFolded[65];
    if (FoldedTaps(hTaps, hRadius, hFolded) && FoldedTaps(vTaps, vRadius, vFolded)) {
        BlurBandMirroredBGRA(src, srcStride, dst, dstStride, w, h, y0, y1, hFolded, hRadius, vFolded, vRadius,
                             zeroEdges, scratch);
        return;
    }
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
        auto store = [&](V acc, size_t j) { StoreLevels(d, acc, out, j, n); };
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
    // The mirrored loop's, the larger: room to align the start, its padded
    // rows, a row of zeros and a ring of 2 · vRadius + 4 rows.
    return 32 + kMostMirroredRows * alignedPaddedValues(w, hRadius)
         + ringRowValues(w) * (1 + size_t(std::min(2 * vRadius + int(kMostMirroredRows), 256)));
}

} // namespace shaders
#endif
