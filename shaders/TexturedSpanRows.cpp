// The textured quads' span loop, written once with Highway and compiled for
// each of its targets (this file includes itself through foreach_target.h).

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "shaders/TexturedSpanRows.cpp"
// With the dot products of pairs the turned span adds each row's weighted
// texels into the sum in the same step.
#define HWY_WANT_AVX3_DL
#define HWY_DISABLED_TARGETS HWY_SSSE3
#include "shaders/HighwayTargets.h"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"

#include "shaders/TexturedSpanRows.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

HWY_BEFORE_NAMESPACE();
namespace shaders {
namespace HWY_NAMESPACE {

namespace hn = hwy::HWY_NAMESPACE;

void TexturedSpanFloat(const uint8_t* bytes, uint32_t width, uint32_t height, uint32_t bytesPerRow, float u0, float v0,
                       float du, float dv, uint32_t count, float alpha, uint8_t* out)
{
    const hn::ScalableTag<float> df;
    const hn::RebindToSigned<decltype(df)> di;
    const hn::RebindToUnsigned<decltype(df)> du32;
    using VF = hn::Vec<decltype(df)>;
    using VU = hn::Vec<decltype(du32)>;
    const size_t N = hn::Lanes(df);
    const uint32_t* words = reinterpret_cast<const uint32_t*>(bytes);

    const auto zero = hn::Zero(df);
    const auto one = hn::Set(df, 1.0f);
    const auto half = hn::Set(df, 0.5f);
    const auto k255 = hn::Set(df, 255.0f);
    const auto k = hn::Set(df, 1.0f / 255.0f);
    const auto scale = hn::Set(df, alpha);
    const auto w = hn::Set(df, float(width)), h = hn::Set(df, float(height));
    const auto lastX = hn::Set(df, float(width - 1)), lastY = hn::Set(df, float(height - 1));
    const auto lastXi = hn::Set(di, int32_t(width - 1)), lastYi = hn::Set(di, int32_t(height - 1));
    const auto stride = hn::Set(di, int32_t(bytesPerRow / 4));
    const auto byteMask = hn::Set(du32, 0xFFu);
    const auto lane = hn::ConvertTo(df, hn::Iota(di, 0));
    const auto stepU = hn::Set(df, du), stepV = hn::Set(df, dv);

    auto toByte = [&](VF v) {
        v = hn::Add(hn::Mul(v, k255), half);
        v = hn::Min(hn::Max(v, zero), k255);
        return hn::BitCast(du32, hn::ConvertTo(di, v));
    };
    auto channel = [&](VU word, int shift) {
        return hn::ConvertTo(df, hn::BitCast(di, hn::And(hn::ShiftRightSame(word, shift), byteMask)));
    };

    // Horizontal neighbours are adjacent words: one 64-bit load reads both.
    const bool pairs = width >= 2;
    const auto lastPairI = hn::Set(di, int32_t(width) - 2);

    alignas(64) uint32_t tail[64];
    for (uint32_t i = 0; i < count; i += uint32_t(N)) {
        const auto index = hn::Add(hn::Set(df, float(i)), lane);
        const auto u = hn::MulAdd(index, stepU, hn::Set(df, u0));
        const auto v = hn::MulAdd(index, stepV, hn::Set(df, v0));
        auto x = hn::Sub(hn::Mul(u, w), half), y = hn::Sub(hn::Mul(v, h), half);
        // Max first also turns NaN into 0, as the general sampler does.
        x = hn::Min(hn::Max(x, zero), lastX);
        y = hn::Min(hn::Max(y, zero), lastY);
        const auto y0 = hn::ConvertTo(di, y);
        const auto y1 = hn::Min(hn::Add(y0, hn::Set(di, 1)), lastYi);
        const auto row0 = hn::Mul(y0, stride), row1 = hn::Mul(y1, stride);
        VU a, b, c, d;
        hn::Vec<decltype(df)> fx;
        if (pairs) {
            // Texel pairs read one by one: on processors where a gather is
            // microcoded (this one's) it costs twice the loads it stands for.
            const auto x0 = hn::Min(hn::ConvertTo(di, x), lastPairI);
            fx = hn::Sub(x, hn::ConvertTo(df, x0));
            alignas(64) int32_t top[64], bottom[64];
            alignas(64) uint32_t av[64], bv[64], cv[64], dv2[64];
            hn::Store(hn::Add(row0, x0), di, top);
            hn::Store(hn::Add(row1, x0), di, bottom);
            for (size_t j = 0; j < N; ++j) {
                uint64_t p, q;
                std::memcpy(&p, words + top[j], 8);
                std::memcpy(&q, words + bottom[j], 8);
                av[j] = uint32_t(p), bv[j] = uint32_t(p >> 32);
                cv[j] = uint32_t(q), dv2[j] = uint32_t(q >> 32);
            }
            a = hn::Load(du32, av), b = hn::Load(du32, bv), c = hn::Load(du32, cv), d = hn::Load(du32, dv2);
        } else {
            const auto x0 = hn::ConvertTo(di, x);
            const auto x1 = hn::Min(hn::Add(x0, hn::Set(di, 1)), lastXi);
            fx = hn::Sub(x, hn::ConvertTo(df, x0));
            a = hn::GatherIndex(du32, words, hn::Add(row0, x0));
            b = hn::GatherIndex(du32, words, hn::Add(row0, x1));
            c = hn::GatherIndex(du32, words, hn::Add(row1, x0));
            d = hn::GatherIndex(du32, words, hn::Add(row1, x1));
        }
        const auto fy = hn::Sub(y, hn::ConvertTo(df, y0));
        const auto gx = hn::Sub(one, fx), gy = hn::Sub(one, fy);
        const auto w00 = hn::Mul(gx, gy), w10 = hn::Mul(fx, gy), w01 = hn::Mul(gx, fy), w11 = hn::Mul(fx, fy);
        VU word = hn::Zero(du32);
        for (int shift = 0; shift < 32; shift += 8) {
            auto s = hn::Mul(channel(a, shift), w00);
            s = hn::Add(s, hn::Mul(channel(b, shift), w10));
            s = hn::Add(s, hn::Mul(channel(c, shift), w01));
            s = hn::Add(s, hn::Mul(channel(d, shift), w11));
            s = hn::Mul(hn::Mul(s, k), scale);
            word = hn::Or(word, hn::ShiftLeftSame(toByte(s), shift));
        }
        const uint32_t m = uint32_t(std::min<size_t>(N, count - i));
        if (m == N) {
            hn::StoreU(word, du32, reinterpret_cast<uint32_t*>(out + size_t(i) * 4));
        } else {
            hn::Store(word, du32, tail);
            std::memcpy(out + size_t(i) * 4, tail, size_t(m) * 4);
        }
    }
}

// The nearest integer to a float of moderate size, inline (lround is a
// library call, which a span of a few dozen pixels notices).
HWY_INLINE int64_t nearest(float v)
{
    return int64_t(v + (v >= 0.0f ? 0.5f : -0.5f));
}

#if HWY_TARGET <= HWY_AVX2
// The nearest integer to v (ties to even), for v well inside the 32-bit
// range: one conversion under the default rounding, without the checks a
// general conversion makes for out-of-range values.
template <class DF>
HWY_INLINE hn::Vec<hn::RebindToSigned<DF>> SmallToInt(DF, hn::Vec<DF> v)
{
#if HWY_TARGET <= HWY_AVX3
    if constexpr (hn::MaxLanes(DF()) == 16)
        return hn::Vec<hn::RebindToSigned<DF>>{_mm512_cvtps_epi32(v.raw)};
    else
#endif
        return hn::Vec<hn::RebindToSigned<DF>>{_mm256_cvtps_epi32(v.raw)};
}

// The lower eight lanes of a vector of 32-bit integers (the vector itself
// when it has eight).
template <class V>
HWY_INLINE hn::Vec<hn::FixedTag<int32_t, 8>> LowerEight(V v)
{
    if constexpr (hn::MaxLanes(hn::DFromV<V>()) == 8)
        return v;
    else
        return hn::LowerHalf(hn::FixedTag<int32_t, 8>(), v);
}

// The float sampler's positions and weights, a vector of pixels at a time
// (eight or sixteen), the opacity folded into the weights, in fixed point
// with 14 fractional bits. Each pixel reads two texel pairs (64-bit loads of
// horizontal neighbours, one per row); the left and right texel of each
// channel are put side by side as 16-bit values, so one multiply-add of pairs
// weights a row of two pixels at once (four with AVX-512), and the rows are
// added and rounded once at the end. The two rows are always neighbours (the
// last row's pair starts one row up, with all the weight below), so one
// index finds both. Without `kClamp` the span's texel positions are known
// to lie inside the picture's last column and the row pair above the last
// (so a pixel's pair may be read with the two texels after it), and they
// are not clamped.
template <bool kClamp>
void TexturedSpanFixed(const uint8_t* bytes, uint32_t width, uint32_t height, uint32_t bytesPerRow, float startX,
                       float startY, float stepX, float stepY, uint32_t from, uint32_t count, float alpha,
                       uint8_t* out, int64_t ahead)
{
    const hn::ScalableTag<float> df;
    const hn::RebindToSigned<decltype(df)> di;
    using VF = hn::Vec<decltype(df)>;
    using VI = hn::Vec<decltype(di)>;
    constexpr size_t N = hn::MaxLanes(df);
    static_assert(N == 8 || N == 16, "eight or sixteen lanes");
    const uint8_t* texels = bytes;
    const int32_t stride = int32_t(bytesPerRow / 4);

    const VF zero = hn::Zero(df);
    const VF one = hn::Set(df, 1.0f);
    const VF lastX = hn::Set(df, float(width - 1)), lastY = hn::Set(df, float(height - 1));
    const VF lastPair = hn::Set(df, float(width - 2)), lastRowPair = hn::Set(df, float(height - 2));
    const VF lanes = hn::Set(df, float(N));
    const VF x0s = hn::Set(df, startX), y0s = hn::Set(df, startY);
    const VF stepXs = hn::Set(df, stepX), stepYs = hn::Set(df, stepY);
    const VF strideF = hn::Set(df, float(stride));
    const VF scale = hn::Set(df, alpha * 16384.0f);
    // Within each pixel's eight bytes (left texel, right texel) the channels
    // of the two side by side: B B G G R R A A.
    const __m128i sideBySide = _mm_setr_epi8(0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15);
#if HWY_TARGET <= HWY_AVX3
    const __m512i round16 = _mm512_set1_epi32(1 << 13);
    const __m256i sideBySide2 = _mm256_broadcastsi128_si256(sideBySide);
    // The same from a pixel's sixteen bytes, the channels spread to 16 bits
    // (a byte of -1 is a zero).
    const __m512i spreadPair =
        _mm512_broadcast_i32x4(_mm_setr_epi8(0, -1, 4, -1, 1, -1, 5, -1, 2, -1, 6, -1, 3, -1, 7, -1));
#else
    const __m256i round = _mm256_set1_epi32(1 << 13);
    // Packing two rounds of four pixels leaves them in the order 0 2 4 6 1 3 5 7.
    const __m256i inOrder = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    // Lanes j and j + 1 spread over the two halves of eight.
    const VI spread = hn::ShiftRight<2>(hn::And(hn::Iota(di, 0), hn::Set(di, 7)));
#endif

    alignas(64) uint8_t tail[N * 4];
    const uint8_t* below = texels + bytesPerRow;
    const VF lastIndex = hn::Set(df, float(count - 1));
    // The texel offsets and weights of the round of pixels from i (at
    // `index`), its offsets stored to `top`.
    auto positions = [&](uint32_t i, VF index, int32_t* top, VI& upper, VI& lower) {
        // The last round's lanes past the span read the span's last pixel
        // again (or are clamped, as the others are).
        const VF at = !kClamp && count - i < N ? hn::Min(index, lastIndex) : index;
        VF x = hn::MulAdd(at, stepXs, x0s), y = hn::MulAdd(at, stepYs, y0s);
        VF x0, y0;
        if (kClamp) {
            // Max first also turns NaN into 0, as the general sampler does.
            x = hn::Min(hn::Max(x, zero), lastX);
            y = hn::Min(hn::Max(y, zero), lastY);
            // The pair read starts one short of the last column, where the
            // fraction is 1; so do the two rows, and the lower row is always
            // the next one.
            x0 = hn::Min(hn::Floor(x), lastPair);
            y0 = hn::Min(hn::Floor(y), lastRowPair);
        } else {
            x0 = hn::Floor(x);
            y0 = hn::Floor(y);
        }
        const VF fx = hn::Sub(x, x0), fy = hn::Sub(y, y0);
        const VF hx = hn::Mul(fx, scale), gx = hn::NegMulAdd(fx, scale, scale);
        const VF gy = hn::Sub(one, fy);
        // Each row's (left, right) weights as the two 16-bit halves of a lane.
        upper = hn::Or(SmallToInt(df, hn::Mul(gx, gy)), hn::ShiftLeft<16>(SmallToInt(df, hn::Mul(hx, gy))));
        lower = hn::Or(SmallToInt(df, hn::Mul(gx, fy)), hn::ShiftLeft<16>(SmallToInt(df, hn::Mul(hx, fy))));
        hn::Store(hn::ShiftLeft<2>(SmallToInt(df, hn::MulAdd(y0, strideF, x0))), di, top);
    };
    // A piece of the span at a time, first the positions of all its rounds,
    // then their texel reads: a round's reads wait on its offsets (a store
    // and its loads back), and with each round's positions worked out in
    // the round that wait lies on every round's path, which the processor
    // then overlaps too little.
    constexpr uint32_t kPiece = 16 * N;
    alignas(64) int32_t tops[kPiece], uppers[kPiece], lowers[kPiece];
    VF index = hn::Add(hn::ConvertTo(df, hn::Iota(di, 0)), hn::Set(df, float(from)));
    for (uint32_t piece = from; piece < count; piece += kPiece) {
        const uint32_t pieceEnd = count - piece > kPiece ? piece + kPiece : count;
        for (uint32_t i = piece, r = 0; i < pieceEnd; i += uint32_t(N), r += uint32_t(N)) {
            VI upper, lower;
            positions(i, index, tops + r, upper, lower);
            hn::Store(upper, di, uppers + r);
            hn::Store(lower, di, lowers + r);
            index = hn::Add(index, lanes);
        }
        for (uint32_t i = piece, r = 0; i < pieceEnd; i += uint32_t(N), r += uint32_t(N)) {
            const int32_t* top = tops + r;
            const VI upper = hn::Load(di, uppers + r), lower = hn::Load(di, lowers + r);
            // The loads below take their indices from memory: taken out of the
            // vector one by one instead, they cost the vector unit two steps each.
            asm volatile("" : : "r"(top) : "memory");
            if (ahead != 0)
                for (size_t j = 0; j < N; j += 4)
                    __builtin_prefetch(reinterpret_cast<const void*>(uintptr_t(below) + uintptr_t(top[j] + ahead)));
            const uint32_t m = std::min<uint32_t>(uint32_t(N), count - i);
            uint8_t* o = m == N ? out + size_t(i) * 4 : tail;
#if HWY_TARGET <= HWY_AVX3
            // Sixteen lanes: four pixels a step, k, k + 4, k + 8 and k + 12, one
            // to each 128-bit quarter, where an in-lane shuffle finds their
            // weights (the weights of pixels 4q to 4q + 3 are quarter q's); the
            // four steps then pack into the sixteen pixels in order.
            auto quad = [&](auto which) {
                constexpr int k = decltype(which)::value;
                auto texelPairs = [&](const uint8_t* rows) {
                    if constexpr (!kClamp) {
                        // Sixteen bytes from each pair (the pair and the two
                        // texels after it, which lie inside the picture here), so
                        // each pixel is one load into its quarter, and one
                        // in-lane shuffle spreads its channels.
                        auto at = [&](int j) { return reinterpret_cast<const __m128i*>(rows + top[j]); };
                        const __m256i ab = _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(at(k))),
                                                                   _mm_loadu_si128(at(k + 4)), 1);
                        const __m256i cd = _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(at(k + 8))),
                                                                   _mm_loadu_si128(at(k + 12)), 1);
                        return _mm512_shuffle_epi8(_mm512_inserti64x4(_mm512_castsi256_si512(ab), cd, 1), spreadPair);
                    } else {
                        const __m128i a = _mm_castpd_si128(_mm_loadh_pd(
                            _mm_castsi128_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(rows + top[k]))),
                            reinterpret_cast<const double*>(rows + top[k + 4])));
                        const __m128i b = _mm_castpd_si128(_mm_loadh_pd(
                            _mm_castsi128_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(rows + top[k + 8]))),
                            reinterpret_cast<const double*>(rows + top[k + 12])));
                        return _mm512_cvtepu8_epi16(
                            _mm256_shuffle_epi8(_mm256_inserti128_si256(_mm256_castsi128_si256(a), b, 1), sideBySide2));
                    }
                };
                constexpr _MM_PERM_ENUM spreadK = _MM_PERM_ENUM(k * 0x55);
#if HWY_TARGET == HWY_AVX3_DL
                // acc + a · b by pairs of 16-bit lanes, without saturation: the
                // same sums. Highway's target for the processors with the dot
                // products enables only their shorter encodings, so the 512-bit
                // one is written out.
                auto dot = [](__m512i acc, __m512i a, __m512i b) {
                    asm("vpdpwssd %2, %1, %0" : "+v"(acc) : "v"(a), "v"(b));
                    return acc;
                };
                const __m512i sum = dot(dot(round16, texelPairs(texels), _mm512_shuffle_epi32(upper.raw, spreadK)),
                                        texelPairs(below), _mm512_shuffle_epi32(lower.raw, spreadK));
                return _mm512_srai_epi32(sum, 14);
#else
                const __m512i upperSum =
                    _mm512_madd_epi16(texelPairs(texels), _mm512_shuffle_epi32(upper.raw, spreadK));
                const __m512i lowerSum =
                    _mm512_madd_epi16(texelPairs(below), _mm512_shuffle_epi32(lower.raw, spreadK));
                return _mm512_srai_epi32(_mm512_add_epi32(_mm512_add_epi32(upperSum, lowerSum), round16), 14);
#endif
            };
            const __m512i sixteen = _mm512_packus_epi16(
                _mm512_packs_epi32(quad(std::integral_constant<int, 0>()), quad(std::integral_constant<int, 1>())),
                _mm512_packs_epi32(quad(std::integral_constant<int, 2>()), quad(std::integral_constant<int, 3>())));
            _mm512_storeu_si512(o, sixteen);
#else
            // Two pixels, j and j + 1, one to each 128-bit half.
            auto pair = [&](int j) {
                const auto at = hn::IndicesFromVec(di, hn::Add(spread, hn::Set(di, j)));
                const __m128i a = _mm_castpd_si128(_mm_loadh_pd(
                    _mm_castsi128_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(texels + top[j]))),
                    reinterpret_cast<const double*>(texels + top[j + 1])));
                const __m128i c = _mm_castpd_si128(_mm_loadh_pd(
                    _mm_castsi128_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(below + top[j]))),
                    reinterpret_cast<const double*>(below + top[j + 1])));
                const __m256i upperSum = _mm256_madd_epi16(_mm256_cvtepu8_epi16(_mm_shuffle_epi8(a, sideBySide)),
                                                           LowerEight(hn::TableLookupLanes(upper, at)).raw);
                const __m256i lowerSum = _mm256_madd_epi16(_mm256_cvtepu8_epi16(_mm_shuffle_epi8(c, sideBySide)),
                                                           LowerEight(hn::TableLookupLanes(lower, at)).raw);
                return _mm256_srai_epi32(_mm256_add_epi32(_mm256_add_epi32(upperSum, lowerSum), round), 14);
            };
            for (int j = 0; j < int(N); j += 8) {
                const __m256i first = _mm256_packs_epi32(pair(j), pair(j + 2));
                const __m256i second = _mm256_packs_epi32(pair(j + 4), pair(j + 6));
                const __m256i eight = _mm256_permutevar8x32_epi32(_mm256_packus_epi16(first, second), inOrder);
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(o + size_t(j) * 4), eight);
            }
#endif
            if (m < N)
                std::memcpy(out + size_t(i) * 4, tail, size_t(m) * 4);
        }
    }
}
#endif

#if HWY_TARGET <= HWY_AVX2
// The pixels [first, last) of a span whose texel positions (pixel i's at
// start + i · step, as the span loop works them out) lie where a pair is
// whole and the row below is not the last; first == last when there are
// none worth the cut. The positions are affine in i and rounding keeps their
// order, so those pixels are one run, and when its first and last pixel lie
// inside so does every one between (NaN fails the test).
HWY_INLINE std::pair<uint32_t, uint32_t> unclampedPixels(uint32_t width, uint32_t height, float startX, float startY,
                                                         float stepX, float stepY, uint32_t count)
{
    auto inside = [&](uint32_t i) {
        const float x = std::fma(float(i), stepX, startX), y = std::fma(float(i), stepY, startY);
        return x >= 0.0f && x < float(width - 1) && y >= 0.0f && y < float(height - 2);
    };
    if (count == 0)
        return {0, 0};
    if (inside(0) && inside(count - 1))
        return {0, count};
    // Where each axis enters and leaves its range, estimated in doubles and
    // then settled pixel by pixel on the positions themselves.
    double lo = 0.0, hi = double(count);
    auto within = [&](double start, double step, double limit) {
        if (step == 0.0) {
            if (!(start >= 0.0 && start < limit))
                hi = lo;
            return;
        }
        const double a = (0.0 - start) / step, b = (limit - start) / step;
        lo = std::max(lo, std::floor(std::min(a, b)));
        hi = std::min(hi, std::ceil(std::max(a, b)) + 1.0);
    };
    within(startX, stepX, double(width - 1));
    within(startY, stepY, double(height - 2));
    if (!(lo < hi) || !std::isfinite(lo) || !std::isfinite(hi))
        return {0, 0};
    uint32_t first = uint32_t(lo), last = uint32_t(std::min(hi, double(count)));
    // A few steps settle the estimate; a run that takes more is not worth it.
    for (int n = 0; first < last && !inside(first); ++first)
        if (++n > 4)
            return {0, 0};
    for (int n = 0; last > first && !inside(last - 1); --last)
        if (++n > 4)
            return {0, 0};
    if (last - first < 16)
        return {0, 0};
    return {first, last};
}
#endif

void TexturedSpanBGRA(const uint8_t* bytes, uint32_t width, uint32_t height, uint32_t bytesPerRow, float u0, float v0,
                      float du, float dv, uint32_t count, float alpha, uint8_t* out, const float* rowStep)
{
#if HWY_TARGET <= HWY_AVX2
    // The pairs need two columns and two rows. The weights fit 16 bits for
    // opacities up to 1, and texel indices up to 2^23 are exact in the
    // floats they are worked out in.
    if (width >= 2 && height >= 2 && alpha >= 0.0f && alpha <= 1.0f
        && uint64_t(bytesPerRow / 4) * height <= (uint64_t(1) << 23)) {
        // Texel positions, pixel i's at start + i · step.
        const float startX = u0 * float(width) - 0.5f, stepX = du * float(width);
        const float startY = v0 * float(height) - 0.5f, stepY = dv * float(height);
        // Four rows on, in bytes: a turned picture's rows start on new lines
        // of the texture, which the processor does not see coming. Behind
        // other nodes the picture comes from memory, not the cache, and two
        // rows on is too late for it.
        int64_t ahead = 0;
        if (rowStep) {
            const float rows = 4.0f * rowStep[1] * float(height), columns = 4.0f * rowStep[0] * float(width);
            if (std::fabs(rows) < 65536.0f && std::fabs(columns) < 65536.0f)
                ahead = nearest(rows) * int64_t(bytesPerRow) + nearest(columns) * 4;
        }
        // The pixels whose pairs lie inside the picture, read without clamps
        // (often all of them); the others with. The two kinds give the same
        // bytes, so where the span is cut does not show.
        const auto [first, last] = unclampedPixels(width, height, startX, startY, stepX, stepY, count);
        if (first > 0)
            TexturedSpanFixed<true>(bytes, width, height, bytesPerRow, startX, startY, stepX, stepY, 0, first, alpha,
                                    out, ahead);
        if (first < last)
            TexturedSpanFixed<false>(bytes, width, height, bytesPerRow, startX, startY, stepX, stepY, first, last,
                                     alpha, out, ahead);
        if (last < count)
            TexturedSpanFixed<true>(bytes, width, height, bytesPerRow, startX, startY, stepX, stepY,
                                    last, count, alpha, out, ahead);
        return;
    }
#endif
    (void)rowStep;
    TexturedSpanFloat(bytes, width, height, bytesPerRow, u0, v0, du, dv, count, alpha, out);
}

#if HWY_TARGET <= HWY_AVX2
// The column blend of a span along a blended line (`line`: the line's
// pixels from column `first`, each four 16-bit channels in levels with 7
// fractional bits), a vector of pixels at a time: each pixel's two columns
// are one 16-byte load, put side by side channel by channel and weighted
// with one multiply-add of pairs (14-bit weights, the opacity folded in),
// then rounded once.
void ScaledLinePairs(const uint16_t* line, int32_t first, int32_t last, uint32_t width, float u0, float du,
                     uint32_t count, float alpha, uint8_t* out)
{
    const hn::ScalableTag<float> df;
    const hn::RebindToSigned<decltype(df)> di;
    using VF = hn::Vec<decltype(df)>;
    using VI = hn::Vec<decltype(di)>;
    constexpr size_t N = hn::MaxLanes(df);
    static_assert(N == 8 || N == 16, "eight or sixteen lanes");
    const uint8_t* base = reinterpret_cast<const uint8_t*>(line);
    const VF zero = hn::Zero(df), one = hn::Set(df, 1.0f), half = hn::Set(df, 0.5f);
    const VF w = hn::Set(df, float(width)), lastX = hn::Set(df, float(width - 1));
    const VF lastPair = hn::Set(df, float(width - 2));
    const VF lane = hn::ConvertTo(df, hn::Iota(di, 0));
    const VF stepU = hn::Set(df, du), startU = hn::Set(df, u0);
    const VF scale = hn::Set(df, alpha * 16384.0f);
    const VI lo = hn::Set(di, first), hi = hn::Set(di, last - 1);
    const __m256i round = _mm256_set1_epi32(1 << 20);
    // The two pixels' channels side by side: B B G G R R A A, 16 bits each.
    const __m256i sideBySide = _mm256_setr_epi8(0, 1, 8, 9, 2, 3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15, 0, 1, 8, 9, 2,
                                                3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15);
    const __m256i inOrder = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    const VI spread = hn::ShiftRight<2>(hn::And(hn::Iota(di, 0), hn::Set(di, 7)));
    alignas(64) uint8_t tail[N * 4];
    alignas(64) int32_t at[N];
    for (uint32_t i = 0; i < count; i += uint32_t(N)) {
        const VF u = hn::MulAdd(hn::Add(hn::Set(df, float(i)), lane), stepU, startU);
        VF x = hn::Sub(hn::Mul(u, w), half);
        // Max first also turns NaN into 0, as the general sampler does.
        x = hn::Min(hn::Max(x, zero), lastX);
        // The pair read starts one short of the last column, where the fraction is 1.
        const VF x0 = hn::Min(hn::Floor(x), lastPair);
        const VF fx = hn::Sub(x, x0);
        const VI weights = hn::Or(SmallToInt(df, hn::Mul(hn::Sub(one, fx), scale)),
                                  hn::ShiftLeft<16>(SmallToInt(df, hn::Mul(fx, scale))));
        // Eight bytes a line pixel.
        hn::Store(hn::ShiftLeft<3>(hn::Sub(hn::Min(hn::Max(SmallToInt(df, x0), lo), hi), lo)), di, at);
        auto pair = [&](int j) {
            const auto which = hn::IndicesFromVec(di, hn::Add(spread, hn::Set(di, j)));
            const __m256i texels = _mm256_inserti128_si256(
                _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(base + at[j]))),
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + at[j + 1])), 1);
            const __m256i sum = _mm256_madd_epi16(_mm256_shuffle_epi8(texels, sideBySide),
                                                  LowerEight(hn::TableLookupLanes(weights, which)).raw);
            return _mm256_srai_epi32(_mm256_add_epi32(sum, round), 21);
        };
        const uint32_t m = std::min<uint32_t>(uint32_t(N), count - i);
        uint8_t* o = m == N ? out + size_t(i) * 4 : tail;
        for (int j = 0; j < int(N); j += 8) {
            const __m256i firstHalf = _mm256_packs_epi32(pair(j), pair(j + 2));
            const __m256i secondHalf = _mm256_packs_epi32(pair(j + 4), pair(j + 6));
            const __m256i eight = _mm256_permutevar8x32_epi32(_mm256_packus_epi16(firstHalf, secondHalf), inOrder);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(o + size_t(j) * 4), eight);
        }
        if (m < N)
            std::memcpy(out + size_t(i) * 4, tail, size_t(m) * 4);
    }
}
#endif

// The same sampling for a span that stays on one line of the picture (an
// unturned picture, scaled or not), separably in fixed point: the two
// source rows are blended once over the columns the span reads, as 8.8
// fixed point (the row weight to 1/256), then each pixel blends its two
// columns of that line with 15-bit weights. Rounded once at the end, the
// bytes stay within one level of the float sampler.
// `line` is the caller's scratch for the blended line.
void ScaledSpanBGRA(const uint8_t* bytes, uint32_t width, uint32_t height, uint32_t bytesPerRow, float u0, float v0,
                    float du, uint32_t count, float alpha, uint8_t* out, std::vector<uint16_t>& line)
{
    if (count == 0)
        return;
    const hn::ScalableTag<float> df;
    const hn::RebindToSigned<decltype(df)> di;
    const hn::RebindToUnsigned<decltype(df)> du32;
    const hn::ScalableTag<uint16_t> d16;
    const hn::Rebind<uint8_t, decltype(d16)> d8;
    const size_t N = hn::Lanes(df);

    // The two rows and the weight of the lower one.
    float y = v0 * float(height) - 0.5f;
    y = y > 0.0f ? y : 0.0f;
    y = y < float(height - 1) ? y : float(height - 1);
    const uint32_t y0 = uint32_t(y), y1 = std::min(y0 + 1, height - 1);
    const uint16_t wy = uint16_t(std::lround((y - float(y0)) * 256.0f));

    // The columns the span reads: x is monotonic along it.
    auto column = [&](uint32_t i) {
        float x = (u0 + float(i) * du) * float(width) - 0.5f;
        x = x > 0.0f ? x : 0.0f;
        x = x < float(width - 1) ? x : float(width - 1);
        return int32_t(x);
    };
    const int32_t ends[2] = {column(0), column(count - 1)};
    const int32_t first = std::max(0, std::min(ends[0], ends[1]) - 1);
    const int32_t last = std::min(int32_t(width) - 1, std::max(ends[0], ends[1]) + 2);
    const size_t channels = size_t(last - first + 1) * 4;

#if HWY_TARGET <= HWY_AVX2
    // The column blend of pairs takes signed 16-bit values: the line is
    // halved (7 fractional bits), with weights within 2^14 for opacities up to 1.
    const bool pairs = width >= 2 && alpha >= 0.0f && alpha <= 1.0f;
#else
    const bool pairs = false;
#endif
    // Row blend: a·256 + (b − a)·wy, exact in 16 bits (wrapping arithmetic
    // lands on the true value, which is at most 255·256).
    if (line.size() < channels + 64)
        line.resize(channels + 64);
    const uint8_t* ra = bytes + size_t(y0) * bytesPerRow + size_t(first) * 4;
    const uint8_t* rb = bytes + size_t(y1) * bytesPerRow + size_t(first) * 4;
    const size_t N16 = hn::Lanes(d16);
    const auto weight = hn::Set(d16, wy);
    size_t k = 0;
    const int halve = pairs ? 1 : 0;
    for (; k + N16 <= channels; k += N16) {
        const auto a = hn::PromoteTo(d16, hn::LoadU(d8, ra + k));
        const auto b = hn::PromoteTo(d16, hn::LoadU(d8, rb + k));
        const auto blended = hn::Add(hn::ShiftLeft<8>(a), hn::Mul(hn::Sub(b, a), weight));
        hn::StoreU(hn::ShiftRightSame(blended, halve), d16, line.data() + k);
    }
    for (; k < channels; ++k)
        line[k] = uint16_t(uint16_t((uint32_t(ra[k]) << 8) + (uint32_t(rb[k]) - uint32_t(ra[k])) * wy) >> halve);
#if HWY_TARGET <= HWY_AVX2
    if (pairs) {
        ScaledLinePairs(line.data(), first, last, width, u0, du, count, alpha, out);
        return;
    }
#endif
    const uint32_t* words = reinterpret_cast<const uint32_t*>(line.data());

    const auto zero = hn::Zero(df);
    const auto half = hn::Set(df, 0.5f);
    const auto k255 = hn::Set(df, 255.0f);
    const auto w = hn::Set(df, float(width));
    const auto lastX = hn::Set(df, float(width - 1));
    const auto lo = hn::Set(di, first), hi = hn::Set(di, last);
    const auto lastXi = hn::Set(di, int32_t(width - 1));
    const auto one = hn::Set(di, 1);
    const auto full = hn::Set(du32, 32768u);
    const auto lowHalf = hn::Set(du32, 0xFFFFu);
    const auto scale = hn::Set(df, alpha / 8388608.0f);  // 2^-23: 8 + 15 fractional bits
    const auto lane = hn::ConvertTo(df, hn::Iota(di, 0));
    const auto stepU = hn::Set(df, du), startU = hn::Set(df, u0);
    auto toByte = [&](hn::Vec<decltype(du32)> sum) {
        auto f = hn::MulAdd(hn::ConvertTo(df, hn::BitCast(di, sum)), scale, half);
        f = hn::Min(hn::Max(f, zero), k255);
        return hn::BitCast(du32, hn::ConvertTo(di, f));
    };
    alignas(64) uint32_t tail[64];
    for (uint32_t i = 0; i < count; i += uint32_t(N)) {
        const auto u = hn::MulAdd(hn::Add(hn::Set(df, float(i)), lane), stepU, startU);
        auto x = hn::Sub(hn::Mul(u, w), half);
        x = hn::Min(hn::Max(x, zero), lastX);
        const auto x0 = hn::ConvertTo(di, x);
        const auto fx = hn::Sub(x, hn::ConvertTo(df, x0));
        const auto w1 = hn::BitCast(du32, hn::NearestInt(hn::Mul(fx, hn::Set(df, 32768.0f))));
        const auto w0 = hn::Sub(full, w1);
        const auto x1 = hn::Min(hn::Add(x0, one), lastXi);
        // Each pixel of the line is two words: (B, G) and (R, A).
        const auto i0 = hn::ShiftLeft<1>(hn::Sub(hn::Min(hn::Max(x0, lo), hi), lo));
        const auto i1 = hn::ShiftLeft<1>(hn::Sub(hn::Min(hn::Max(x1, lo), hi), lo));
        // A pixel of the line is 8 bytes: read with one load each (cheaper
        // than a gather here, as in the span above).
        alignas(64) int32_t left[64], right[64];
        alignas(64) uint32_t l0[64], l1[64], r0[64], r1[64];
        hn::Store(i0, di, left);
        hn::Store(i1, di, right);
        for (size_t j = 0; j < N; ++j) {
            uint64_t p, q;
            std::memcpy(&p, words + left[j], 8);
            std::memcpy(&q, words + right[j], 8);
            l0[j] = uint32_t(p), l1[j] = uint32_t(p >> 32), r0[j] = uint32_t(q), r1[j] = uint32_t(q >> 32);
        }
        const auto a0 = hn::Load(du32, l0), a1 = hn::Load(du32, l1);
        const auto b0 = hn::Load(du32, r0), b1 = hn::Load(du32, r1);
        auto blend = [&](hn::Vec<decltype(du32)> p, hn::Vec<decltype(du32)> q) {
            return toByte(hn::Add(hn::Mul(p, w0), hn::Mul(q, w1)));
        };
        const auto B = blend(hn::And(a0, lowHalf), hn::And(b0, lowHalf));
        const auto G = blend(hn::ShiftRight<16>(a0), hn::ShiftRight<16>(b0));
        const auto R = blend(hn::And(a1, lowHalf), hn::And(b1, lowHalf));
        const auto A = blend(hn::ShiftRight<16>(a1), hn::ShiftRight<16>(b1));
        const auto word = hn::Or(hn::Or(B, hn::ShiftLeft<8>(G)), hn::Or(hn::ShiftLeft<16>(R), hn::ShiftLeft<24>(A)));
        const uint32_t m = uint32_t(std::min<size_t>(N, count - i));
        if (m == N) {
            hn::StoreU(word, du32, reinterpret_cast<uint32_t*>(out + size_t(i) * 4));
        } else {
            hn::Store(word, du32, tail);
            std::memcpy(out + size_t(i) * 4, tail, size_t(m) * 4);
        }
    }
}

// Bytes scaled by an opacity, each as the layer rounds a float: the picture
// read pixel for pixel at partial opacity.
void OpacitySpanBytes(const uint8_t* in, size_t n, float alpha, uint8_t* out)
{
    const hn::ScalableTag<float> df;
    const hn::RebindToSigned<decltype(df)> di;
    const hn::Rebind<uint8_t, decltype(df)> d8;
    const size_t N = hn::Lanes(df);
    const auto k = hn::Set(df, alpha / 255.0f);
    const auto k255 = hn::Set(df, 255.0f);
    const auto half = hn::Set(df, 0.5f);
    const auto zero = hn::Zero(df);
    size_t i = 0;
    for (; i + N <= n; i += N) {
        const auto f = hn::Mul(hn::ConvertTo(df, hn::PromoteTo(di, hn::LoadU(d8, in + i))), k);
        const auto v = hn::Min(hn::Max(hn::Add(hn::Mul(f, k255), half), zero), k255);
        hn::StoreU(hn::DemoteTo(d8, hn::ConvertTo(di, v)), d8, out + i);
    }
    const float kk = alpha / 255.0f;
    for (; i < n; ++i) {
        float v = float(in[i]) * kk * 255.0f + 0.5f;
        v = v > 0.0f ? v : 0.0f;
        v = v < 255.0f ? v : 255.0f;
        out[i] = uint8_t(int32_t(v));
    }
}

} // namespace HWY_NAMESPACE
} // namespace shaders
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace shaders {

HWY_EXPORT(TexturedSpanBGRA);
HWY_EXPORT(ScaledSpanBGRA);
HWY_EXPORT(OpacitySpanBytes);

void opacitySpanBytes(const uint8_t* in, size_t n, float alpha, uint8_t* out)
{
    HWY_DYNAMIC_DISPATCH(OpacitySpanBytes)(in, n, alpha, out);
}

void texturedSpanBGRA(const uint8_t* bytes, uint32_t width, uint32_t height, uint32_t bytesPerRow, float u0, float v0,
                      float du, float dv, uint32_t count, float alpha, uint8_t* out, const float* rowStep)
{
    HWY_DYNAMIC_DISPATCH(TexturedSpanBGRA)(bytes, width, height, bytesPerRow, u0, v0, du, dv, count, alpha, out,
                                           rowStep);
}

void scaledSpanBGRA(const uint8_t* bytes, uint32_t width, uint32_t height, uint32_t bytesPerRow, float u0, float v0,
                    float du, uint32_t count, float alpha, uint8_t* out)
{
    // The scratch line is found here, in code built for the baseline
    // processor, and never in the per-target loops. A thread-local's address
    // comes from a call to __tls_get_addr, which clang (14 at least) takes to
    // leave xmm16-xmm31 alone, so AVX-512 code may keep values there across
    // it; but a thread's first access allocates and clears its block, and the
    // AVX-512 string functions that do it use those registers (under the
    // address sanitizer every thread's first span lost its opacity so).
    thread_local std::vector<uint16_t> line;
    HWY_DYNAMIC_DISPATCH(ScaledSpanBGRA)(bytes, width, height, bytesPerRow, u0, v0, du, count, alpha, out, line);
}

} // namespace shaders
#endif
