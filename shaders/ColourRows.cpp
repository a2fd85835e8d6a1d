// The colour kernels' row loops, written once with Highway and compiled for
// each of its targets (this file includes itself through foreach_target.h).

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "shaders/ColourRows.cpp"
// Also built for the processors with AVX-512's dot products, which sum the
// look-up table's weighted pairs into their totals in one instruction.
#define HWY_WANT_AVX3_DL
#define HWY_DISABLED_TARGETS HWY_SSSE3
#include "shaders/HighwayTargets.h"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"

#include "hwy/contrib/math/math-inl.h"
#include "shaders/HighwayHelpers-inl.h"
#include "shaders/ColourRows.h"

#include <algorithm>
#include <cmath>
#include <cstring>

HWY_BEFORE_NAMESPACE();
namespace shaders {
namespace HWY_NAMESPACE {

namespace hn = hwy::HWY_NAMESPACE;

// The table in floats, the general path's arithmetic in its order, on any
// pixels: vectors of df's lanes.
template <class DF>
HWY_INLINE void LookupFloat(DF df, const uint8_t* src, uint8_t* dst, uint32_t n, const uint8_t* table,
                            uint32_t tableRowBytes, float intensity)
{
    const hn::RebindToSigned<decltype(df)> di;
    const hn::RebindToUnsigned<decltype(df)> du;
    using VF = hn::Vec<decltype(df)>;
    using VU = hn::Vec<decltype(du)>;
    const uint32_t* words = reinterpret_cast<const uint32_t*>(table);
    const int32_t stride = int32_t(tableRowBytes / 4);

    const auto k = hn::Set(df, 1.0f / 255.0f);
    const auto zero = hn::Zero(df);
    const auto one = hn::Set(df, 1.0f);
    const auto k63 = hn::Set(df, 63.0f);
    const auto k64 = hn::Set(df, 64.0f);
    const auto half = hn::Set(df, 0.5f);
    const auto eighth = hn::Set(df, 0.125f);
    const auto k8 = hn::Set(df, 8.0f);
    const auto last = hn::Set(df, 511.0f);
    const auto lastI = hn::Set(di, 511);
    const auto strideI = hn::Set(di, stride);
    const auto k255 = hn::Set(df, 255.0f);
    const auto mix = hn::Set(df, intensity);
    const auto byteMask = hn::Set(du, 0xFFu);
    auto clamp01 = [&](VF v) { return hn::Min(hn::Max(v, zero), one); };
    auto channel = [&](VU w, int shift) {
        return hn::Mul(hn::ConvertTo(df, hn::BitCast(di, hn::And(hn::ShiftRightSame(w, shift), byteMask))), k);
    };

    // One tile's bilinear read at table position (x, y), as straight R, G, B in 0...1.
    struct RGB {
        VF r, g, b;
    };
    auto tile = [&](VF quad, VF rx, VF gy) {
        const auto ty = hn::Floor(hn::Mul(quad, eighth));
        const auto tx = hn::Sub(quad, hn::Mul(ty, k8));
        auto x = hn::Sub(hn::Add(hn::Mul(tx, k64), rx), half);
        auto y = hn::Sub(hn::Add(hn::Mul(ty, k64), gy), half);
        x = hn::Min(hn::Max(x, zero), last);
        y = hn::Min(hn::Max(y, zero), last);
        const auto x0 = hn::ConvertTo(di, x), y0 = hn::ConvertTo(di, y);
        const auto x1 = hn::Min(hn::Add(x0, hn::Set(di, 1)), lastI);
        const auto y1 = hn::Min(hn::Add(y0, hn::Set(di, 1)), lastI);
        const auto fx = hn::Sub(x, hn::ConvertTo(df, x0)), fy = hn::Sub(y, hn::ConvertTo(df, y0));
        const auto gx = hn::Sub(one, fx), gyw = hn::Sub(one, fy);
        const auto w00 = hn::Mul(gx, gyw), w10 = hn::Mul(fx, gyw), w01 = hn::Mul(gx, fy), w11 = hn::Mul(fx, fy);
        const auto row0 = hn::Mul(y0, strideI), row1 = hn::Mul(y1, strideI);
        const auto a = hn::GatherIndex(du, words, hn::Add(row0, x0));
        const auto b = hn::GatherIndex(du, words, hn::Add(row0, x1));
        const auto c = hn::GatherIndex(du, words, hn::Add(row1, x0));
        const auto d = hn::GatherIndex(du, words, hn::Add(row1, x1));
        auto blend = [&](int shift) {
            auto v = hn::Mul(hn::ConvertTo(df, hn::BitCast(di, hn::And(hn::ShiftRightSame(a, shift), byteMask))), w00);
            v = hn::Add(v, hn::Mul(hn::ConvertTo(df, hn::BitCast(di, hn::And(hn::ShiftRightSame(b, shift), byteMask))), w10));
            v = hn::Add(v, hn::Mul(hn::ConvertTo(df, hn::BitCast(di, hn::And(hn::ShiftRightSame(c, shift), byteMask))), w01));
            v = hn::Add(v, hn::Mul(hn::ConvertTo(df, hn::BitCast(di, hn::And(hn::ShiftRightSame(d, shift), byteMask))), w11));
            return hn::Mul(v, k);
        };
        return RGB{blend(16), blend(8), blend(0)};
    };
    auto toByte = [&](VF v) {
        v = hn::Min(hn::Max(hn::Add(hn::Mul(v, k255), half), zero), k255);
        return hn::BitCast(du, TruncatePositive(df, v));
    };

    ForEachPixelVector(du, src, dst, n, [&](const VU pixels) {
        auto b = channel(pixels, 0), g = channel(pixels, 8), r = channel(pixels, 16);
        const auto alpha = channel(pixels, 24);
        // Straight colour, as the general path divides it out.
        const auto opaque = hn::Ge(alpha, one);
        const auto inv = hn::IfThenElse(hn::Gt(alpha, zero), hn::Div(one, alpha), zero);
        r = hn::IfThenElse(opaque, r, hn::Mul(r, inv));
        g = hn::IfThenElse(opaque, g, hn::Mul(g, inv));
        b = hn::IfThenElse(opaque, b, hn::Mul(b, inv));

        const auto blue = hn::Mul(clamp01(b), k63);
        const auto q1 = hn::Floor(blue);
        const auto q2 = hn::IfThenElse(hn::Lt(q1, k63), hn::Add(q1, one), q1);
        const auto f = hn::Sub(blue, q1);
        const auto rx = hn::Add(half, hn::Mul(k63, clamp01(r)));
        const auto gy = hn::Add(half, hn::Mul(k63, clamp01(g)));
        const RGB c1 = tile(q1, rx, gy);
        const RGB c2 = tile(q2, rx, gy);
        auto look = [&](VF v, VF a1, VF a2) {
            const auto looked = hn::Add(a1, hn::Mul(hn::Sub(a2, a1), f));
            return hn::Add(v, hn::Mul(hn::Sub(looked, v), mix));
        };
        r = look(r, c1.r, c2.r);
        g = look(g, c1.g, c2.g);
        b = look(b, c1.b, c2.b);

        // Premultiplied again; opaque pixels keep alpha 1.
        const auto a = hn::IfThenElse(opaque, one, clamp01(alpha));
        r = hn::IfThenElse(opaque, r, hn::Mul(clamp01(r), a));
        g = hn::IfThenElse(opaque, g, hn::Mul(clamp01(g), a));
        b = hn::IfThenElse(opaque, b, hn::Mul(clamp01(b), a));
        auto word = toByte(b);
        word = hn::Or(word, hn::ShiftLeft<8>(toByte(g)));
        word = hn::Or(word, hn::ShiftLeft<16>(toByte(r)));
        word = hn::Or(word, hn::ShiftLeft<24>(toByte(a)));
        return word;
    });
}

#if HWY_TARGET <= HWY_AVX2
// The nearest integer to each lane, which lies well inside the int32 range:
// the processor's conversion with none of the general one's overflow fix-up.
template <class DF>
HWY_INLINE hn::Vec<hn::RebindToSigned<DF>> NearestInRange(DF, hn::Vec<DF> v)
{
    using VI = hn::Vec<hn::RebindToSigned<DF>>;
#if HWY_TARGET <= HWY_AVX3
    if constexpr (sizeof(v.raw) == 64)
        return VI{_mm512_cvtps_epi32(v.raw)};
    else
#endif
        return VI{_mm256_cvtps_epi32(v.raw)};
}

// The opaque runs' places in the table and weights for the kLanes pixels at src
// (the general path's arithmetic): each pixel's first pair in its two tiles
// in words (`words[0]` and `words[1]`; the second row's pairs are a row
// further on) or, with `cells`, its cell in the first tile (`words[0]`);
// and for each tile t and row y its pair of weights along red
// (`weights[t][y]`), the product of the three axes' weights as 16-bit
// integers to 2^15 (under a level in three hundred off the float weights),
// the first in the low half.
template <size_t kLanes>
struct LookupPlaces {
    LookupPlaces() = default;
    LookupPlaces(const uint8_t* src, int32_t stride, bool cells) { workOut(src, stride, cells); }
    // Works them out in place for the pixels at src: made in a temporary and
    // copied, they cost the sixteen-pixel runs a fortieth more of their time.
    void workOut(const uint8_t* src, int32_t stride, bool cells);
    alignas(64) int32_t words[2][kLanes];
    hn::Vec<hn::FixedTag<int32_t, kLanes>> weights[2][2];
};

template <size_t kLanes>
HWY_INLINE void LookupPlaces<kLanes>::workOut(const uint8_t* src, int32_t stride, bool cells)
{
    const hn::FixedTag<uint32_t, kLanes> du;
    const auto pixels = hn::LoadU(du, reinterpret_cast<const uint32_t*>(src));
    const hn::RebindToFloat<decltype(du)> df;
    const hn::RebindToSigned<decltype(du)> di;
    using VF = hn::Vec<decltype(df)>;
    const auto byteMask = hn::Set(du, 0xFFu);
    const VF unit = hn::Set(df, 1.0f / 255.0f), k63 = hn::Set(df, 63.0f), one = hn::Set(df, 1.0f);
    auto level = [&](int shift) {
        return hn::Mul(hn::ConvertTo(df, hn::BitCast(di, hn::And(hn::ShiftRightSame(pixels, shift), byteMask))), unit);
    };
    // The cell along red or green and the weight of the next; the last cell
    // of a tile (at 63) is read as the pair before it with all the weight on the second.
    auto place = [&](VF v, VF& weight) {
        const VF at = hn::Mul(k63, v);
        const VF cell = hn::Min(hn::Floor(at), hn::Set(df, 62.0f));
        weight = hn::Sub(at, cell);
        return cell;
    };
    VF fx, fy;
    const VF column = place(level(16), fx);
    const VF row = place(level(8), fy);
    const VF blue = hn::Mul(level(0), k63);
    const VF q1 = hn::Floor(blue);
    const VF fb = hn::Sub(blue, q1);
    if (cells) {
        // The second tile's cell is a tile of cells on (the last tile's
        // second is its copy, with no weight).
        const VF across = hn::Set(df, float(kLookupCellsAcross));
        hn::StoreU(NearestInRange(df, hn::MulAdd(hn::MulAdd(q1, across, row), across, column)), di, words[0]);
    } else {
        const VF q2 = hn::Min(hn::Add(q1, one), k63);
        const VF rowWords = hn::Set(df, float(stride));
        // A tile's corner in words: 64 rows down for each eight tiles, 64 columns across for the rest.
        auto tile = [&](VF q) {
            const VF down = hn::Floor(hn::Mul(q, hn::Set(df, 0.125f)));
            const VF across = hn::NegMulAdd(down, hn::Set(df, 8.0f), q);
            return hn::Mul(hn::Set(df, 64.0f), hn::MulAdd(down, rowWords, across));
        };
        const VF corner = hn::MulAdd(row, rowWords, column);
        hn::StoreU(NearestInRange(df, hn::Add(corner, tile(q1))), di, words[0]);
        hn::StoreU(NearestInRange(df, hn::Add(corner, tile(q2))), di, words[1]);
    }
    const VF full = hn::Set(df, 32768.0f);
    const VF alongBlue[2] = {hn::Mul(hn::Sub(one, fb), full), hn::Mul(fb, full)};
    const VF alongGreen[2] = {hn::Sub(one, fy), fy};
    const auto largest = hn::Set(di, 32767);
    // The first of a pair takes what the second leaves of their sum; a
    // weight of 1 (2^15) is held one short, which a 16-bit lane takes.
    for (int t = 0; t < 2; ++t)
        for (int y = 0; y < 2; ++y) {
            const VF w = hn::Mul(alongBlue[t], alongGreen[y]);
            const auto second = hn::Min(NearestInRange(df, hn::Mul(w, fx)), largest);
            const auto first = hn::Sub(NearestInRange(df, w), second);
#if HWY_TARGET <= HWY_AVX3
            if constexpr (kLanes == 16) {
                // The signed pack holds the first at 32767 as the min does, and leaves a block's four
                // firsts before its four seconds, which one shuffle pairs up: two steps for the min, the
                // shift and the or.
                const __m512i packed = _mm512_packs_epi32(first.raw, second.raw);
                weights[t][y].raw = _mm512_shuffle_epi8(
                    packed, _mm512_broadcast_i32x4(_mm_setr_epi8(0, 1, 8, 9, 2, 3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15)));
                continue;
            }
#endif
            weights[t][y] = hn::Or(hn::Min(first, largest), hn::ShiftLeft<16>(second));
        }
}
#endif

#if HWY_TARGET == HWY_AVX2
// Eight opaque pixels through the table. Each pixel reads four pairs of
// neighbours along red (its two tiles, two rows in each): two to a 128-bit
// load from the cells, where given, or one to a 64-bit load from the table.
// A pair's two texels are weighted and summed per channel by the
// processor's multiply-add of pairs. The sums are mixed with the picture by
// the intensity in floats.
HWY_INLINE void LookupOpaque8(const uint8_t* src, uint8_t* dst, const uint8_t* table, int32_t stride,
                              const uint8_t* cells, float intensity)
{
    const LookupPlaces<8> places(src, stride, cells != nullptr);
    const auto& words = places.words;
    const auto& pairWeights = places.weights;
    const __m256 half = _mm256_set1_ps(0.5f);
    const uint32_t* rows[2] = {reinterpret_cast<const uint32_t*>(table),
                               reinterpret_cast<const uint32_t*>(table) + stride};
    // Four pixels' pairs: pixels 0 and 1 in the low block, 2 and 3 in the high.
    auto pairsOf = [&](const uint32_t* texels, const int32_t* at) {
        auto two = [&](int32_t first, int32_t second) {
            const __m128i low = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(texels + first));
            return _mm_castpd_si128(_mm_loadh_pd(_mm_castsi128_pd(low), reinterpret_cast<const double*>(texels + second)));
        };
        return _mm256_inserti128_si256(_mm256_castsi128_si256(two(at[0], at[1])), two(at[2], at[3]), 1);
    };
    // Within each 64-bit pair B0 G0 R0 A0 B1 G1 R1 A1: B0 B1 G0 G1 R0 R1 A0 A1.
    const __m256i pairUp = _mm256_setr_epi8(0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15, 0, 4, 1, 5, 2, 6, 3,
                                            7, 8, 12, 9, 13, 10, 14, 11, 15);
    const __m256i zero = _mm256_setzero_si256();
    // Sums per half of four pixels: pixels 0 and 2 of the half in `even`, 1 and 3 in `odd`.
    __m256i even[2] = {zero, zero}, odd[2] = {zero, zero};
    // Adds the half's pairs of one tile and row, spread to 16-bit lanes (pixels 0 and 2, then 1 and 3),
    // weighted by each pixel's pair over its four channels.
    auto add = [&](int h, __m256i weights, __m256i evenPairs, __m256i oddPairs) {
        const __m256i offset = _mm256_set1_epi32(4 * h);
        const __m256i spreadEven = _mm256_add_epi32(_mm256_setr_epi32(0, 0, 0, 0, 2, 2, 2, 2), offset);
        const __m256i spreadOdd = _mm256_add_epi32(_mm256_setr_epi32(1, 1, 1, 1, 3, 3, 3, 3), offset);
        even[h] = _mm256_add_epi32(
            even[h], _mm256_madd_epi16(evenPairs, _mm256_permutevar8x32_epi32(weights, spreadEven)));
        odd[h] = _mm256_add_epi32(odd[h], _mm256_madd_epi16(oddPairs, _mm256_permutevar8x32_epi32(weights, spreadOdd)));
    };
    if (cells) {
        // Two pixels' cells, one to a block: each a pixel's pairs of both rows.
        for (int t = 0; t < 2; ++t) {
            const uint8_t* inTile = cells + t * size_t(kLookupCellsAcross) * kLookupCellsAcross * kLookupCellBytes;
            auto cellsOf = [&](int32_t first, int32_t second) {
                auto load = [&](int32_t i) {
                    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(inTile + size_t(i) * kLookupCellBytes));
                };
                return _mm256_inserti128_si256(_mm256_castsi128_si256(load(first)), load(second), 1);
            };
            // A cell holds each of its 16-bit lanes' first row in the low byte, the second in the high.
            const __m256i low = _mm256_set1_epi16(0xFF);
            for (int h = 0; h < 2; ++h) {
                const int32_t* cell = words[0] + 4 * h;
                const __m256i evenCells = cellsOf(cell[0], cell[2]), oddCells = cellsOf(cell[1], cell[3]);
                add(h, pairWeights[t][0].raw, _mm256_and_si256(evenCells, low), _mm256_and_si256(oddCells, low));
                add(h, pairWeights[t][1].raw, _mm256_srli_epi16(evenCells, 8), _mm256_srli_epi16(oddCells, 8));
            }
        }
    } else {
        for (int t = 0; t < 2; ++t)
            for (int y = 0; y < 2; ++y)
                for (int h = 0; h < 2; ++h) {
                    const __m256i pairs = _mm256_shuffle_epi8(pairsOf(rows[y], words[t] + 4 * h), pairUp);
                    add(h, pairWeights[t][y].raw, _mm256_unpacklo_epi8(pairs, zero), _mm256_unpackhi_epi8(pairs, zero));
                }
    }
    // out = v + (looked − v) · intensity, rounded; the picture's levels in the sums' order.
    const __m256 keep = _mm256_set1_ps(1.0f - intensity), take = _mm256_set1_ps(intensity / 32768.0f);
    __m256i out[2];
    for (int h = 0; h < 2; ++h) {
        const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 16 * h));
        const __m128i ordered = _mm_shuffle_epi32(four, _MM_SHUFFLE(3, 1, 2, 0));  // pixels 0, 2, 1, 3
        const __m256 vEven = _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(ordered));
        const __m256 vOdd = _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(_mm_srli_si128(ordered, 8)));
        auto mixed = [&](__m256i sums, __m256 v) {
            return _mm256_cvttps_epi32(_mm256_fmadd_ps(_mm256_cvtepi32_ps(sums), take, _mm256_fmadd_ps(v, keep, half)));
        };
        // 16-bit lanes per 128-bit block: [pixel 0, pixel 1] and [pixel 2, pixel 3].
        out[h] = _mm256_packus_epi32(mixed(even[h], vEven), mixed(odd[h], vOdd));
    }
    // Bytes per block: pixels 0, 1, 4, 5 and 2, 3, 6, 7.
    const __m256i bytes = _mm256_packus_epi16(out[0], out[1]);
    const __m256i inOrder = _mm256_permutevar8x32_epi32(bytes, _mm256_setr_epi32(0, 1, 4, 5, 2, 3, 6, 7));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst),
                        _mm256_or_si256(inOrder, _mm256_set1_epi32(int32_t(0xFF000000u))));
}
#endif

#if HWY_TARGET <= HWY_AVX3
// Sixteen opaque pixels through the table at their `places`, four at a
// time: each pixel's two rows of a tile in one 128-bit block (one load from the cells, where given,
// or a pair from each row of the table), spread to 16-bit lanes, weighted
// and summed per channel in that block by the multiply-add of pairs (the
// dot product where the processor has it); then mixed with the picture by
// the intensity in floats, and all sixteen narrowed to bytes together.
HWY_INLINE void LookupOpaque16(const LookupPlaces<16>& places, const uint8_t* src, uint8_t* dst, const uint8_t* table,
                               int32_t stride, const uint8_t* cells, float intensity)
{
    const auto& words = places.words;
    const auto& weights = places.weights;
    const uint32_t* texels = reinterpret_cast<const uint32_t*>(table);
    // A pixel's pair in a tile's first row, then the pair below it.
    auto twoRows = [&](int32_t word) {
        const __m128i low = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(texels + word));
        return _mm_castpd_si128(
            _mm_loadh_pd(_mm_castsi128_pd(low), reinterpret_cast<const double*>(texels + word + stride)));
    };
    // Spread to 16-bit lanes as B0 B1 G0 G1 R0 R1 A0 A1: the first row's pair, the second's.
    const __m512i firstRow = _mm512_broadcast_i32x4(_mm_setr_epi8(0, -1, 4, -1, 1, -1, 5, -1, 2, -1, 6, -1, 3, -1, 7, -1));
    const __m512i secondRow =
        _mm512_broadcast_i32x4(_mm_setr_epi8(8, -1, 12, -1, 9, -1, 13, -1, 10, -1, 14, -1, 11, -1, 15, -1));
    const __m512 keep = _mm512_set1_ps(1.0f - intensity), take = _mm512_set1_ps(intensity / 32768.0f);
    const __m512 half = _mm512_set1_ps(0.5f);
    const __m512i picture = _mm512_loadu_si512(src);
    // Register k holds pixels k, 4 + k, 8 + k and 12 + k, one to a block, so
    // that the packs of the four registers' levels leave them in order.
    __m512i levels[4];
    for (int k = 0; k < 4; ++k) {
        // Pixel 4j + k's levels to the 32-bit lanes of block j, from block j of the picture, which holds them.
        const __m512i ofK = _mm512_add_epi32(
            _mm512_broadcast_i32x4(_mm_setr_epi8(0, -1, -1, -1, 1, -1, -1, -1, 2, -1, -1, -1, 3, -1, -1, -1)),
            _mm512_set1_epi32(4 * k));
        // Pixel 4j + k's weight pair in block j.
        const __m512i spread = _mm512_add_epi32(_mm512_setr_epi32(0, 0, 0, 0, 4, 4, 4, 4, 8, 8, 8, 8, 12, 12, 12, 12),
                                                _mm512_set1_epi32(k));
        __m512i sums = _mm512_setzero_si512();
        for (int t = 0; t < 2; ++t) {
            __m512i pairs;
            if (cells) {
                const int32_t* cell = words[0] + k;
                const uint8_t* inTile = cells + t * size_t(kLookupCellsAcross) * kLookupCellsAcross * kLookupCellBytes;
                auto load = [&](int32_t i) {
                    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(inTile + size_t(i) * kLookupCellBytes));
                };
                // Two cells to each half by 256-bit inserts, then the halves together.
                const __m256i low = _mm256_inserti128_si256(_mm256_castsi128_si256(load(cell[0])), load(cell[4]), 1);
                const __m256i high = _mm256_inserti128_si256(_mm256_castsi128_si256(load(cell[8])), load(cell[12]), 1);
                pairs = _mm512_inserti64x4(_mm512_castsi256_si512(low), high, 1);
            } else {
                const int32_t* word = words[t] + k;
                pairs = _mm512_castsi128_si512(twoRows(word[0]));
                pairs = _mm512_inserti32x4(pairs, twoRows(word[4]), 1);
                pairs = _mm512_inserti32x4(pairs, twoRows(word[8]), 2);
                pairs = _mm512_inserti32x4(pairs, twoRows(word[12]), 3);
            }
            for (int y = 0; y < 2; ++y) {
                // A cell holds each of its 16-bit lanes' first row in the low byte, the second in the high.
                const __m512i spreadRow =
                    cells ? (y == 0 ? _mm512_and_si512(pairs, _mm512_set1_epi16(0xFF)) : _mm512_srli_epi16(pairs, 8))
                          : _mm512_shuffle_epi8(pairs, y == 0 ? firstRow : secondRow);
                const __m512i w = _mm512_permutexvar_epi32(spread, weights[t][y].raw);
#if HWY_TARGET == HWY_AVX3_DL
                // Highway's target enables only the dot products' shorter encodings.
                asm("vpdpwssd %2, %1, %0" : "+v"(sums) : "v"(spreadRow), "v"(w));
#else
                sums = _mm512_add_epi32(sums, _mm512_madd_epi16(spreadRow, w));
#endif
            }
        }
        // out = v + (looked − v) · intensity, rounded; the picture's levels as the sums have them.
        // At full intensity the picture's share, v · 0, is 0 whatever v is.
        const __m512 kept =
            intensity == 1.0f
                ? half
                : _mm512_fmadd_ps(_mm512_cvtepi32_ps(_mm512_shuffle_epi8(picture, ofK)), keep, half);
        levels[k] = _mm512_cvttps_epi32(_mm512_fmadd_ps(_mm512_cvtepi32_ps(sums), take, kept));
    }
    // The packs saturate as signed, to 16 bits and then to 0...255: a mix past the table (an intensity over
    // 1) that falls under 0 is held at 0, as the other paths hold it, not taken for a large level.
    const __m512i bytes = _mm512_packus_epi16(_mm512_packs_epi32(levels[0], levels[1]),
                                              _mm512_packs_epi32(levels[2], levels[3]));
    _mm512_storeu_si512(dst, _mm512_or_si512(bytes, _mm512_set1_epi32(int32_t(0xFF000000u))));
}

// Eight opaque pixels through the sixteen-pixel step, by way of a block
// that holds them twice (each pixel's bytes are its own alone).
HWY_INLINE void LookupOpaque8(const uint8_t* src, uint8_t* dst, const uint8_t* table, int32_t stride,
                              const uint8_t* cells, float intensity)
{
    alignas(64) uint8_t in[64], out[64];
    std::memcpy(in, src, 32);
    std::memcpy(in + 32, src, 32);
    LookupOpaque16(LookupPlaces<16>(in, stride, cells != nullptr), in, out, table, stride, cells, intensity);
    std::memcpy(dst, out, 32);
}
#endif

#if HWY_TARGET <= HWY_AVX2
// The eight pixels from x of a row.
template <class DU>
HWY_INLINE hn::Vec<DU> LoadPixels(DU du, const uint8_t* row, uint32_t x)
{
    return hn::LoadU(du, reinterpret_cast<const uint32_t*>(row + size_t(x) * 4));
}

// The general path for the coloured pixels of groups that hold clear ones
// too, worked out together, a few hundred at a time. A placed picture's
// rows begin and end inside such a group, a couple of them a row between
// long opaque runs: each alone, the general path's long chain of steps
// (a division, the table's places, their reads, the mix) is waited out
// once for every group, where in a batch the processor overlaps the
// groups' chains. A clear pixel comes out clear whatever the path, and the
// path works each pixel in a lane of its own, so a pixel's bytes do not
// depend on the others it is worked with.
class LookupWaiting {
public:
    LookupWaiting(const uint8_t* table, uint32_t tableRowBytes, float intensity)
        : table_(table), tableRowBytes_(tableRowBytes), intensity_(intensity)
    {
    }
    ~LookupWaiting() { flush(); }

    // The `k` (up to 8) pixels at src, going to dst: the clear ones written
    // clear now, the others kept for the general path. Out of line, so that
    // the opaque runs' loop around it is laid out as it is without it.
    HWY_NOINLINE void add(const uint8_t* src, uint8_t* dst, uint32_t k)
    {
        const hn::FixedTag<uint32_t, 8> du;
        const hn::RebindToSigned<decltype(du)> di;
        hn::Vec<decltype(du)> pixels;
        if (k == 8) {
            pixels = hn::LoadU(du, reinterpret_cast<const uint32_t*>(src));
            hn::StoreU(hn::Zero(du), du, reinterpret_cast<uint32_t*>(dst));
        } else {
            // The lanes past the pixels hold clear ones, which are not kept.
            alignas(32) uint32_t in[8] = {};
            std::memcpy(in, src, size_t(k) * 4);
            std::memset(dst, 0, size_t(k) * 4);
            pixels = hn::Load(du, in);
        }
        const auto coloured = hn::Ne(hn::And(pixels, hn::Set(du, 0xFF000000u)), hn::Zero(du));
        // Written as whole vectors: the lanes past the kept pixels are written over by the next.
        hn::StoreU(hn::Compress(pixels, coloured), du, words_ + count_);
        alignas(32) int32_t lanes[8];
        hn::StoreU(hn::Compress(hn::Iota(di, 0), hn::RebindMask(di, coloured)), di, lanes);
        for (int j = 0; j < 8; ++j)
            at_[count_ + j] = dst + size_t(lanes[j]) * 4;
        count_ += uint32_t(hn::CountTrue(du, coloured));
        if (count_ > kKept - 8)
            flush();
    }

private:
    static constexpr uint32_t kKept = 256;
    // The kept pixels through the general path, each to its place.
    HWY_NOINLINE void flush()
    {
        if (count_ == 0)
            return;
        LookupFloat(hn::FixedTag<float, 8>(), reinterpret_cast<const uint8_t*>(words_),
                    reinterpret_cast<uint8_t*>(looked_), count_, table_, tableRowBytes_, intensity_);
        for (uint32_t j = 0; j < count_; ++j)
            std::memcpy(at_[j], &looked_[j], 4);
        count_ = 0;
    }

    const uint8_t* table_;
    uint32_t tableRowBytes_;
    float intensity_;
    // Room for a whole vector after the last kept.
    alignas(32) uint32_t words_[kKept + 8];
    alignas(32) uint32_t looked_[kKept + 8];
    uint8_t* at_[kKept + 8];
    uint32_t count_ = 0;
};
#endif

void LookupRowsBGRA(const uint8_t* src, size_t srcStride, uint8_t* dst, size_t dstStride, uint32_t n, uint32_t rows,
                    const uint8_t* table, uint32_t tableRowBytes, const uint8_t* cells, float intensity)
{
#if HWY_TARGET <= HWY_AVX2
    const int32_t stride = int32_t(tableRowBytes / 4);
    // The opaque runs work their places out in floats, exact for a table of rows up to 2^14 words.
    const bool opaqueRuns = stride <= 16384;
    const hn::FixedTag<uint32_t, 8> du;
    const auto opaque = hn::Set(du, 0xFF000000u);
    // Clear pixels written in place are left as they are where they are zeros already.
    const bool inPlace = src == dst && srcStride == dstStride;
    LookupWaiting waiting(table, tableRowBytes, intensity);
#if HWY_TARGET <= HWY_AVX3
    const __m512i opaque16 = _mm512_set1_epi32(int32_t(0xFF000000u));
#endif
    for (uint32_t row = 0; row < rows; ++row, src += srcStride, dst += dstStride) {
        uint32_t x = 0;
#if HWY_TARGET <= HWY_AVX3
        auto opaqueRun = [&](uint32_t at) {
            return opaqueRuns && at + 16 <= n
                   && _mm512_cmpneq_epi32_mask(_mm512_and_si512(_mm512_loadu_si512(src + size_t(at) * 4), opaque16),
                                               opaque16) == 0;
        };
        // A run's places are worked out while the run before it is summed, so
        // that its loads from the table need not wait on them.
        LookupPlaces<16> places[2];
        int current = 0;
        bool ahead = false;
#endif
        while (x + 8 <= n) {
#if HWY_TARGET <= HWY_AVX3
            if (ahead || opaqueRun(x)) {
                if (!ahead)
                    places[current].workOut(src + size_t(x) * 4, stride, cells != nullptr);
                ahead = opaqueRun(x + 16);
                if (ahead)
                    places[current ^ 1].workOut(src + size_t(x + 16) * 4, stride, cells != nullptr);
                LookupOpaque16(places[current], src + size_t(x) * 4, dst + size_t(x) * 4, table, stride, cells,
                               intensity);
                current ^= 1;
                x += 16;
                continue;
            }
#endif
            const auto pixels = hn::LoadU(du, reinterpret_cast<const uint32_t*>(src + size_t(x) * 4));
            const auto alpha = hn::And(pixels, opaque);
            if (opaqueRuns && hn::AllTrue(du, hn::Eq(alpha, opaque)))
                LookupOpaque8(src + size_t(x) * 4, dst + size_t(x) * 4, table, stride, cells, intensity);
            else {
                const auto clear = hn::Eq(alpha, hn::Zero(du));
                if (hn::AllTrue(du, clear)) {
                    // Clear pixels stay clear: their colour is multiplied by an alpha of 0.
                    if (!inPlace || !hn::AllTrue(du, hn::Eq(pixels, hn::Zero(du)))) {
                        hn::StoreU(hn::Zero(du), du, reinterpret_cast<uint32_t*>(dst + size_t(x) * 4));
                    } else {
                        // In place, the zeros after them are passed over sixteen pixels at a time, to
                        // where a group would start: taken group by group, a placed picture's clear
                        // took an eighth of the kernel's time.
                        while (x + 24 <= n
                               && hn::AllTrue(du, hn::Eq(hn::Or(LoadPixels(du, src, x + 8), LoadPixels(du, src, x + 16)),
                                                         hn::Zero(du))))
                            x += 16;
                    }
                } else if (hn::AllFalse(du, clear)) {
                    LookupFloat(hn::FixedTag<float, 8>(), src + size_t(x) * 4, dst + size_t(x) * 4, 8, table,
                                tableRowBytes, intensity);
                } else {
                    waiting.add(src + size_t(x) * 4, dst + size_t(x) * 4, 8);
                }
            }
            x += 8;
        }
        if (x < n)
            waiting.add(src + size_t(x) * 4, dst + size_t(x) * 4, n - x);
    }
#else
    (void)cells;
    for (uint32_t row = 0; row < rows; ++row, src += srcStride, dst += dstStride)
        LookupFloat(hn::ScalableTag<float>(), src, dst, n, table, tableRowBytes, intensity);
#endif
}

// The white balance on straight colour, the general path's arithmetic:
// tint along the I-Q axis, then temperature towards a warm overlay.
void WhiteBalanceRowBGRA(const uint8_t* src, uint8_t* dst, uint32_t n, float temperature, float tint)
{
    const hn::ScalableTag<float> df;
    const hn::RebindToSigned<decltype(df)> di;
    const hn::RebindToUnsigned<decltype(df)> du;
    using VF = hn::Vec<decltype(df)>;
    using VU = hn::Vec<decltype(du)>;
    const VF k = hn::Set(df, 1.0f / 255.0f);
    const VF zero = hn::Zero(df), one = hn::Set(df, 1.0f), half = hn::Set(df, 0.5f), two = hn::Set(df, 2.0f);
    const VF k255 = hn::Set(df, 255.0f);
    const VF limit = hn::Set(df, 0.5226f), shift = hn::Set(df, tint * 0.5226f * 0.1f);
    const VF amount = hn::Set(df, temperature);
    const VU byteMask = hn::Set(du, 0xFFu);
    auto channel = [&](VU w, int bits) {
        return hn::Mul(hn::ConvertTo(df, hn::BitCast(di, hn::And(hn::ShiftRightSame(w, bits), byteMask))), k);
    };
    auto clamp01 = [&](VF v) { return hn::Min(hn::Max(v, zero), one); };
    auto toByte = [&](VF v) {
        v = hn::Min(hn::Max(hn::MulAdd(v, k255, half), zero), k255);
        return hn::BitCast(du, TruncatePositive(df, v));
    };
    auto warmed = [&](VF v, float warm) {
        const VF w = hn::Set(df, warm);
        const VF low = hn::Mul(hn::Mul(two, v), w);
        const VF high = hn::Sub(one, hn::Mul(hn::Mul(two, hn::Sub(one, v)), hn::Sub(one, w)));
        const VF overlay = hn::IfThenElse(hn::Lt(v, half), low, high);
        return hn::Add(v, hn::Mul(hn::Sub(overlay, v), amount));
    };
    ForEachPixelVector(du, src, dst, n, [&](const VU pixels) {
        VF b = channel(pixels, 0), g = channel(pixels, 8), r = channel(pixels, 16);
        const VF alpha = channel(pixels, 24);
        const auto opaque = hn::Ge(alpha, one);
        const VF inv = hn::IfThenElse(hn::Gt(alpha, zero), hn::Div(one, alpha), zero);
        r = hn::IfThenElse(opaque, r, hn::Mul(r, inv));
        g = hn::IfThenElse(opaque, g, hn::Mul(g, inv));
        b = hn::IfThenElse(opaque, b, hn::Mul(b, inv));
        auto dot = [&](float cr, float cg, float cb) {
            return hn::Add(hn::Add(hn::Mul(hn::Set(df, cr), r), hn::Mul(hn::Set(df, cg), g)), hn::Mul(hn::Set(df, cb), b));
        };
        const VF yy = dot(0.299f, 0.587f, 0.114f);
        const VF ii = dot(0.596f, -0.274f, -0.322f);
        VF qq = dot(0.212f, -0.523f, 0.311f);
        qq = hn::Min(limit, hn::Max(hn::Neg(limit), hn::Add(qq, shift)));
        auto back = [&](float ci, float cq) {
            return hn::Add(hn::Add(yy, hn::Mul(hn::Set(df, ci), ii)), hn::Mul(hn::Set(df, cq), qq));
        };
        r = warmed(back(0.956f, 0.621f), 0.93f);
        g = warmed(back(-0.272f, -0.647f), 0.54f);
        b = warmed(back(-1.106f, 1.703f), 0.0f);
        const VF a = hn::IfThenElse(opaque, one, clamp01(alpha));
        r = hn::IfThenElse(opaque, r, hn::Mul(clamp01(r), a));
        g = hn::IfThenElse(opaque, g, hn::Mul(clamp01(g), a));
        b = hn::IfThenElse(opaque, b, hn::Mul(clamp01(b), a));
        VU word = toByte(b);
        word = hn::Or(word, hn::ShiftLeft<8>(toByte(g)));
        word = hn::Or(word, hn::ShiftLeft<16>(toByte(r)));
        word = hn::Or(word, hn::ShiftLeft<24>(toByte(a)));
        return word;
    });
}

// The general path's arithmetic, a vector of pixels at a time: the powers
// through the logarithm and exponential (a few units in the last place of
// a float), each curve's square from its power.
void HighlightShadowRowBGRA(const uint8_t* src, uint8_t* dst, uint32_t n, float shadowPower, float highlightPower)
{
    const hn::ScalableTag<float> df;
    const hn::RebindToSigned<decltype(df)> di;
    const hn::RebindToUnsigned<decltype(df)> du;
    using VF = hn::Vec<decltype(df)>;
    using VU = hn::Vec<decltype(du)>;
    const VF zero = hn::Zero(df), one = hn::Set(df, 1.0f), half = hn::Set(df, 0.5f);
    const VF se = hn::Set(df, shadowPower), he = hn::Set(df, highlightPower);
    const VF keepShadow = hn::Set(df, 0.76f), keepHighlight = hn::Set(df, 0.8f);
    const VF redGreen = hn::Set(df, 0.3f), blueShare = hn::Set(df, 0.4f);
    const VU byteMask = hn::Set(du, 0xFFu), alphaMask = hn::Set(du, 0xFF000000u);
    auto channel = [&](VU w, int bits) {
        return hn::ConvertTo(df, hn::BitCast(di, hn::And(hn::ShiftRightSame(w, bits), byteMask)));
    };
    // v^p for v > 0; 0 elsewhere (where the caller does not use it or v is 0).
    auto power = [&](VF v, VF p) {
        const auto positive = hn::Gt(v, zero);
        const VF safe = hn::IfThenElse(positive, v, one);
        return hn::IfThenElseZero(positive, hn::Exp(df, hn::Mul(hn::Log(df, safe), p)));
    };
    ForEachPixelVector(du, src, dst, n, [&](const VU pixels) {
        const VF b = channel(pixels, 0), g = channel(pixels, 8), r = channel(pixels, 16);
        const VF a = hn::ConvertTo(df, hn::BitCast(di, hn::ShiftRight<24>(pixels)));
        // The straight luminance from the premultiplied levels.
        const VF inv = hn::IfThenElseZero(hn::Gt(a, zero), hn::Div(one, a));
        const VF l = hn::Mul(hn::MulAdd(blueShare, b, hn::Mul(redGreen, hn::Add(r, g))), inv);
        const VF p = power(l, se);
        const VF shadow = hn::Min(hn::Max(hn::Sub(hn::NegMulAdd(keepShadow, hn::Mul(p, p), p), l), zero), one);
        const VF t = hn::Sub(one, l);
        const VF q = power(t, he);
        const VF lifted = hn::Sub(hn::Sub(one, hn::NegMulAdd(keepHighlight, hn::Mul(q, q), q)), l);
        // Past white (colour above its alpha) the curve has no value and holds at −1, as the general path's does.
        const VF highlight = hn::IfThenElse(hn::Lt(t, zero), hn::Set(df, -1.0f),
                                            hn::Min(zero, hn::Max(hn::Set(df, -1.0f), lifted)));
        const auto lit = hn::Gt(l, zero);
        const VF k = hn::IfThenElse(lit, hn::Div(hn::Add(hn::Add(l, shadow), highlight), hn::IfThenElse(lit, l, one)), one);
        // Levels out, held to [0, alpha] and rounded.
        const VF top = hn::Add(a, half);
        auto level = [&](VF c) {
            return hn::BitCast(du, TruncatePositive(df, hn::Min(hn::Max(hn::MulAdd(c, k, half), half), top)));
        };
        VU word = hn::And(pixels, alphaMask);
        word = hn::Or(word, level(b));
        word = hn::Or(word, hn::ShiftLeft<8>(level(g)));
        word = hn::Or(word, hn::ShiftLeft<16>(level(r)));
        return word;
    });
}

} // namespace HWY_NAMESPACE
} // namespace shaders
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace shaders {

HWY_EXPORT(LookupRowsBGRA);
HWY_EXPORT(WhiteBalanceRowBGRA);
HWY_EXPORT(HighlightShadowRowBGRA);

void highlightShadowRowBGRA(const uint8_t* src, uint8_t* dst, uint32_t n, float shadowPower, float highlightPower)
{
    HWY_DYNAMIC_DISPATCH(HighlightShadowRowBGRA)(src, dst, n, shadowPower, highlightPower);
}

void whiteBalanceRowBGRA(const uint8_t* src, uint8_t* dst, uint32_t n, float temperature, float tint)
{
    HWY_DYNAMIC_DISPATCH(WhiteBalanceRowBGRA)(src, dst, n, temperature, tint);
}

void lookupRowsBGRA(const uint8_t* src, size_t srcStride, uint8_t* dst, size_t dstStride, uint32_t n, uint32_t rows,
                    const uint8_t* table, uint32_t tableRowBytes, const uint8_t* cells, float intensity)
{
    HWY_DYNAMIC_DISPATCH(LookupRowsBGRA)(src, srcStride, dst, dstStride, n, rows, table, tableRowBytes, cells, intensity);
}

void lookupCellsBGRA(const uint8_t* table, uint32_t tableRowBytes, uint32_t firstLine, uint32_t lines, uint8_t* cells)
{
    for (uint32_t line = firstLine; line < std::min(firstLine + lines, kLookupCellLines); ++line) {
        const uint32_t tile = std::min(line / kLookupCellsAcross, 63u), green = line % kLookupCellsAcross;
        const uint8_t* top = table + size_t(tile / 8 * 64 + green) * tableRowBytes + size_t(tile % 8) * 64 * 4;
        uint8_t* cell = cells + size_t(line) * kLookupCellsAcross * kLookupCellBytes;
        for (uint32_t red = 0; red < kLookupCellsAcross; ++red, cell += kLookupCellBytes) {
            const uint8_t* texels[2] = {top + red * 4, top + tableRowBytes + red * 4};
            // Channel by channel, each texel of the pair with the one below it.
            for (int c = 0; c < 4; ++c)
                for (int x = 0; x < 2; ++x)
                    for (int y = 0; y < 2; ++y)
                        cell[4 * c + 2 * x + y] = texels[y][4 * x + c];
        }
    }
}

} // namespace shaders
#endif
