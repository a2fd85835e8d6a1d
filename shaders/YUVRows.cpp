// The row loops between YCbCr and BGRA, written once with Highway and
// compiled for each of its targets (this file includes itself through
// foreach_target.h).

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "shaders/YUVRows.cpp"
#include "shaders/HighwayTargets.h"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"

#include "shaders/HighwayHelpers-inl.h"
#include "shaders/YUVRows.h"

#include <algorithm>
#include <cmath>
#include <cstring>

HWY_BEFORE_NAMESPACE();
namespace shaders {
namespace HWY_NAMESPACE {

namespace hn = hwy::HWY_NAMESPACE;

// The general path's arithmetic per pixel, in its order: samples over their
// full scale, offset and scaled, through the matrix, clamped, then rounded
// as a stored float is.
template <class T>
void YuvRow(const T* luma, const T* cb, const T* cr, bool interleaved, uint32_t w, const YuvDecode& d, uint8_t* out)
{
    const float unit = 1.0f / float(sizeof(T) == 1 ? 255 : 65535);
#if HWY_TARGET == HWY_SCALAR
    for (uint32_t x = 0; x < w; ++x) {
        const uint32_t c = x / 2;
        const float Y = (float(luma[x]) * unit - d.lumaOffset) * d.lumaScale;
        const float u = (float(interleaved ? cb[c * 2] : cb[c]) * unit - d.chromaCentre) * d.chromaScale;
        const float v = (float(interleaved ? cb[c * 2 + 1] : cr[c]) * unit - d.chromaCentre) * d.chromaScale;
        uint8_t* p = out + size_t(x) * 4;
        for (int k = 0; k < 3; ++k) {
            float f = d.m[k] * Y + d.m[3 + k] * u + d.m[6 + k] * v;
            f = std::min(1.0f, std::max(0.0f, f)) * 255.0f + 0.5f;
            p[2 - k] = uint8_t(int32_t(f));
        }
        p[3] = 255;
    }
#else
    const hn::ScalableTag<float> df;
    const hn::RebindToSigned<decltype(df)> di;
    const hn::RebindToUnsigned<decltype(df)> du;
    const hn::Rebind<T, decltype(di)> dt;
    using VF = hn::Vec<decltype(df)>;
    using VU = hn::Vec<decltype(du)>;
    const size_t N = hn::Lanes(df);
    const VF scale = hn::Set(df, unit);
    const VF lumaOffset = hn::Set(df, d.lumaOffset), lumaScale = hn::Set(df, d.lumaScale);
    const VF centre = hn::Set(df, d.chromaCentre), chromaScale = hn::Set(df, d.chromaScale);
    const VF zero = hn::Zero(df), one = hn::Set(df, 1.0f), k255 = hn::Set(df, 255.0f), half = hn::Set(df, 0.5f);
    VF m[9];
    for (int i = 0; i < 9; ++i)
        m[i] = hn::Set(df, d.m[i]);
    // Pixel p of a vector takes chroma sample p / 2: lanes 2(p / 2) and 2(p / 2) + 1 of interleaved pairs.
    const auto pairOf = hn::ShiftRight<1>(hn::Iota(di, 0));
    const auto cbLane = hn::IndicesFromVec(df, interleaved ? hn::ShiftLeft<1>(pairOf) : pairOf);
    const auto crLane = hn::IndicesFromVec(df, interleaved ? hn::Add(hn::ShiftLeft<1>(pairOf), hn::Set(di, 1)) : pairOf);
    auto load = [&](const T* p) { return hn::ConvertTo(df, hn::BitCast(di, hn::PromoteTo(du, hn::LoadU(dt, p)))); };
    auto toByte = [&](VF v) {
        return hn::BitCast(du, TruncatePositive(df, hn::MulAdd(hn::Min(hn::Max(v, zero), one), k255, half)));
    };
    auto lumaOf = [&](const T* y) { return hn::Mul(hn::Sub(hn::Mul(load(y), scale), lumaOffset), lumaScale); };
    auto chromaOf = [&](VF c) { return hn::Mul(hn::Sub(hn::Mul(c, scale), centre), chromaScale); };
    auto store = [&](VF Y, VF u, VF v, uint8_t* dst) {
        auto channel = [&](int k) { return hn::MulAdd(m[6 + k], v, hn::MulAdd(m[3 + k], u, hn::Mul(m[k], Y))); };
        VU word = hn::Set(du, 0xFF000000u);
        word = hn::Or(word, hn::ShiftLeft<16>(toByte(channel(0))));
        word = hn::Or(word, hn::ShiftLeft<8>(toByte(channel(1))));
        word = hn::Or(word, toByte(channel(2)));
        hn::StoreU(word, du, reinterpret_cast<uint32_t*>(dst));
    };
    // N pixels from luma at `y` and the chroma of their first pixel at `c` (and `r`).
    auto pixels = [&](const T* y, const T* c, const T* r, uint8_t* dst) {
        const VF first = chromaOf(load(c));
        const VF second = interleaved ? first : chromaOf(load(r));
        store(lumaOf(y), hn::TableLookupLanes(first, cbLane), hn::TableLookupLanes(second, crLane), dst);
    };
    const uint32_t cw = (w + 1) / 2;
    uint32_t x = 0;
    // Two planes: one load of chroma serves two vectors of pixels.
    if (!interleaved) {
        const auto upperLane = hn::IndicesFromVec(df, hn::Add(pairOf, hn::Set(di, int32_t(N / 2))));
        for (; x + 2 * N <= w && x / 2 + N <= cw; x += uint32_t(2 * N)) {
            const VF u = chromaOf(load(cb + x / 2)), v = chromaOf(load(cr + x / 2));
            store(lumaOf(luma + x), hn::TableLookupLanes(u, cbLane), hn::TableLookupLanes(v, crLane), out + size_t(x) * 4);
            store(lumaOf(luma + x + N), hn::TableLookupLanes(u, upperLane), hn::TableLookupLanes(v, upperLane),
                  out + size_t(x + N) * 4);
        }
    }
    // Whole vectors while the chroma a vector reads lies inside its row.
    for (; x + N <= w && (interleaved || x / 2 + N <= cw); x += uint32_t(N))
        pixels(luma + x, interleaved ? cb + x : cb + x / 2, interleaved ? nullptr : cr + x / 2, out + size_t(x) * 4);
    // The rest through padded copies.
    if (x < w) {
        constexpr size_t kMax = 64;
        alignas(64) T y[2 * kMax] = {}, c[2 * kMax] = {}, r[2 * kMax] = {};
        alignas(64) uint8_t bytes[2 * kMax * 4];
        const uint32_t n = w - x;
        std::memcpy(y, luma + x, size_t(n) * sizeof(T));
        const uint32_t samples = cw - x / 2;
        if (interleaved) {
            std::memcpy(c, cb + x, size_t(samples) * 2 * sizeof(T));
        } else {
            std::memcpy(c, cb + x / 2, size_t(samples) * sizeof(T));
            std::memcpy(r, cr + x / 2, size_t(samples) * sizeof(T));
        }
        for (uint32_t i = 0; i < n; i += uint32_t(N))
            pixels(y + i, interleaved ? c + i : c + i / 2, interleaved ? nullptr : r + i / 2, bytes + size_t(i) * 4);
        std::memcpy(out + size_t(x) * 4, bytes, size_t(n) * 4);
    }
#endif
}

#if HWY_TARGET != HWY_SCALAR
// The coefficients of the 8-bit row loop in fixed point: each term of a
// channel in 1/64 of a level, luma from y·128 times a 15-bit fraction of
// its weight over 2 (weights up to 2), chroma from (c − 128)·256 times a
// 15-bit fraction of its weight over 4 (up to 4); the luma offset and the
// rounding half folded into one constant. Matrices whose red takes no Cb
// and blue no Cr (every standard one) and whose three luma weights agree.
struct FixedDecode {
    int16_t luma, constant;
    int16_t redV, greenU, greenV, blueU;
};

bool fixedDecode(const YuvDecode& d, FixedDecode& f)
{
    const float levels = 255.0f;
    const float lumaWeight = d.m[0] * d.lumaScale;
    if (d.m[1] != d.m[0] || d.m[2] != d.m[0] || d.m[3] != 0.0f || d.m[8] != 0.0f)
        return false;
    // Levels of a chroma sample: (c − 128) · weight; of a luma sample: (y − offset) · weight.
    const float chroma[4] = {d.m[6] * d.chromaScale, d.m[4] * d.chromaScale, d.m[7] * d.chromaScale,
                             d.m[5] * d.chromaScale};
    if (!(std::fabs(lumaWeight) < 1.99f) || std::fabs(d.chromaCentre * levels - 128.0f) > 1e-3f)
        return false;
    for (float c : chroma)
        if (!(std::fabs(c) < 3.99f))
            return false;
    f.luma = int16_t(std::nearbyint(lumaWeight * 16384.0f));
    const float offset = d.lumaOffset * levels * lumaWeight * 64.0f;
    if (!(std::fabs(offset) < 16384.0f))
        return false;
    f.constant = int16_t(std::nearbyint(32.0f - offset));
    int16_t* out[4] = {&f.redV, &f.greenU, &f.greenV, &f.blueU};
    for (int i = 0; i < 4; ++i)
        *out[i] = int16_t(std::nearbyint(chroma[i] * 8192.0f));
    return true;
}

// Opaque BGRA from 8-bit planes in 16-bit fixed point, a vector of 16-bit
// lanes of pixels at a time; answers how many pixels it did (whole vectors
// whose chroma lies inside the row), the rest left to the float loop. Sums
// that leave the 16-bit range saturate, which the clamp to a byte hides.
uint32_t YuvRowFixed(const uint8_t* luma, const uint8_t* cb, const uint8_t* cr, bool interleaved, uint32_t w,
                     const FixedDecode& f, uint8_t* out)
{
    const hn::ScalableTag<int16_t> d16;
    const hn::RebindToUnsigned<decltype(d16)> du16;
    const hn::RepartitionToWide<decltype(du16)> du32;
    const hn::Rebind<uint8_t, decltype(d16)> d8;
    const hn::Rebind<uint8_t, decltype(du32)> d8Quarter;
    using V16 = hn::Vec<decltype(d16)>;
    const size_t N = hn::Lanes(d16);
    const V16 lumaWeight = hn::Set(d16, f.luma), constant = hn::Set(d16, f.constant);
    const V16 redV = hn::Set(d16, f.redV), greenU = hn::Set(d16, f.greenU), greenV = hn::Set(d16, f.greenV),
              blueU = hn::Set(d16, f.blueU);
    const auto centre = hn::Set(du16, 0x8000);
    const auto lowHalf = hn::Set(du32, 0xFFFFu);
    const auto opaque = hn::Set(d8, 255);
    // Chroma samples (c, as 32-bit lanes) spread over both 16-bit halves,
    // then (c − 128) · 256.
    auto centred = [&](hn::Vec<decltype(du32)> twice) {
        return hn::BitCast(d16, hn::Xor(hn::ShiftLeft<8>(hn::BitCast(du16, twice)), centre));
    };
    const uint32_t cw = (w + 1) / 2;
    uint32_t x = 0;
#if HWY_TARGET == HWY_AVX3
    // Chroma straight from its bytes: each sample (of a pair, interleaved)
    // widened to a 32-bit lane, moved to the high byte of both its halves and
    // recentred; the pixels packed to bytes and put in order with two byte
    // shuffles, two interleaves and two lane permutes.
    {
        auto spread = [](int byte) {
            const char b = char(byte);
            return _mm512_broadcast_i32x4(_mm_setr_epi8(-128, b, -128, b, -128, char(b + 4), -128, char(b + 4), -128,
                                                        char(b + 8), -128, char(b + 8), -128, char(b + 12), -128,
                                                        char(b + 12)));
        };
        const __m512i spreadFirst = spread(0), spreadSecond = spread(1);
        const __m512i toCentre = _mm512_set1_epi32(int32_t(0x80008000u));
        // Within each 128-bit lane: bytes of the first eight (B or R), then
        // of the second (G or A), taken alternately.
        const __m512i alternate = _mm512_broadcast_i32x4(_mm_setr_epi8(0, 8, 1, 9, 2, 10, 3, 11, 4, 12, 5, 13, 6, 14, 7, 15));
        const __m512i firstHalves = _mm512_setr_epi64(0, 1, 8, 9, 2, 3, 10, 11);
        const __m512i secondHalves = _mm512_setr_epi64(4, 5, 12, 13, 6, 7, 14, 15);
        const __m512i alpha = _mm512_set1_epi16(255);
        auto centred = [&](__m512i dwords, __m512i spreadOf) {
            return V16{_mm512_xor_si512(_mm512_shuffle_epi8(dwords, spreadOf), toCentre)};
        };
        for (; x + N <= w && (interleaved ? x + N <= 2 * cw : x / 2 + N / 2 <= cw); x += uint32_t(N)) {
            V16 u, v;
            if (interleaved) {
                const __m512i pairs = _mm512_cvtepu16_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(cb + x)));
                u = centred(pairs, spreadFirst), v = centred(pairs, spreadSecond);
            } else {
                u = centred(_mm512_cvtepu8_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(cb + x / 2))), spreadFirst);
                v = centred(_mm512_cvtepu8_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(cr + x / 2))), spreadFirst);
            }
            const V16 y = V16{_mm512_slli_epi16(_mm512_cvtepu8_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(luma + x))), 7)};
            const V16 base = hn::Add(hn::MulFixedPoint15(y, lumaWeight), constant);
            const V16 green = hn::Add(hn::MulFixedPoint15(u, greenU), hn::MulFixedPoint15(v, greenV));
            const __m512i r = _mm512_srai_epi16(hn::SaturatedAdd(base, hn::MulFixedPoint15(v, redV)).raw, 6);
            const __m512i g = _mm512_srai_epi16(hn::SaturatedAdd(base, green).raw, 6);
            const __m512i b = _mm512_srai_epi16(hn::SaturatedAdd(base, hn::MulFixedPoint15(u, blueU)).raw, 6);
            // Lane k: pixels 8k ... 8k + 7 as (B, G) and (R, A) byte pairs.
            const __m512i bg = _mm512_shuffle_epi8(_mm512_packus_epi16(b, g), alternate);
            const __m512i ra = _mm512_shuffle_epi8(_mm512_packus_epi16(r, alpha), alternate);
            const __m512i low = _mm512_unpacklo_epi16(bg, ra), high = _mm512_unpackhi_epi16(bg, ra);
            uint8_t* o = out + size_t(x) * 4;
            _mm512_storeu_si512(o, _mm512_permutex2var_epi64(low, firstHalves, high));
            _mm512_storeu_si512(o + 64, _mm512_permutex2var_epi64(low, secondHalves, high));
        }
        return x;
    }
#endif
    for (; x + N <= w && (interleaved ? x + N <= 2 * cw : x / 2 + N / 2 <= cw); x += uint32_t(N)) {
        V16 u, v;
        if (interleaved) {
            // Pairs (Cb, Cr) as 32-bit lanes, each sample spread over its lane.
            const auto pairs = hn::BitCast(du32, hn::PromoteTo(du16, hn::LoadU(d8, cb + x)));
            const auto first = hn::And(pairs, lowHalf), second = hn::ShiftRight<16>(pairs);
            u = centred(hn::Or(first, hn::ShiftLeft<16>(first)));
            v = centred(hn::Or(second, hn::ShiftLeft<16>(second)));
        } else {
            const auto first = hn::PromoteTo(du32, hn::LoadU(d8Quarter, cb + x / 2));
            const auto second = hn::PromoteTo(du32, hn::LoadU(d8Quarter, cr + x / 2));
            u = centred(hn::Or(first, hn::ShiftLeft<16>(first)));
            v = centred(hn::Or(second, hn::ShiftLeft<16>(second)));
        }
        const V16 y = hn::BitCast(d16, hn::ShiftLeft<7>(hn::PromoteTo(du16, hn::LoadU(d8, luma + x))));
        const V16 base = hn::Add(hn::MulFixedPoint15(y, lumaWeight), constant);
        const V16 green = hn::Add(hn::MulFixedPoint15(u, greenU), hn::MulFixedPoint15(v, greenV));
        auto toByte = [&](V16 sum) { return hn::DemoteTo(d8, hn::ShiftRight<6>(sum)); };
        const auto r = toByte(hn::SaturatedAdd(base, hn::MulFixedPoint15(v, redV)));
        const auto g = toByte(hn::SaturatedAdd(base, green));
        const auto b = toByte(hn::SaturatedAdd(base, hn::MulFixedPoint15(u, blueU)));
        hn::StoreInterleaved4(b, g, r, opaque, d8, out + size_t(x) * 4);
    }
    return x;
}
#endif

void YuvRow8(const uint8_t* luma, const uint8_t* cb, const uint8_t* cr, bool interleaved, uint32_t w,
             const YuvDecode& d, uint8_t* out)
{
#if HWY_TARGET != HWY_SCALAR
    FixedDecode f;
    if (fixedDecode(d, f)) {
        const uint32_t done = YuvRowFixed(luma, cb, cr, interleaved, w, f, out);
        if (done >= w)
            return;
        // The rest (done is even) through the float loop.
        luma += done, out += size_t(done) * 4, w -= done;
        if (interleaved)
            cb += done;
        else
            cb += done / 2, cr += done / 2;
    }
#endif
    YuvRow(luma, cb, cr, interleaved, w, d, out);
}

void YuvRow16(const uint16_t* luma, const uint16_t* cb, const uint16_t* cr, bool interleaved, uint32_t w,
              const YuvDecode& d, uint8_t* out)
{
    YuvRow(luma, cb, cr, interleaved, w, d, out);
}


// The channel at `shift` of each 32-bit pixel.
template <class DU>
HWY_INLINE hn::Vec<hn::RebindToSigned<DU>> Channel(DU du, hn::Vec<DU> pixels, int shift)
{
    const hn::RebindToSigned<DU> di;
    return hn::BitCast(di, hn::And(hn::ShiftRightSame(pixels, shift), hn::Set(du, 0xFFu)));
}

void EncodeLuma(const uint8_t* row, uint32_t w, bool rgba, const YuvEncode& e, uint8_t* luma)
{
    const int red = rgba ? 0 : 16, blue = rgba ? 16 : 0;
    uint32_t x = 0;
#if HWY_TARGET != HWY_SCALAR
    const hn::ScalableTag<uint32_t> du;
    const hn::RebindToSigned<decltype(du)> di;
    const hn::Rebind<uint8_t, decltype(di)> d8;
    const size_t N = hn::Lanes(du);
    const auto cr = hn::Set(di, e.y[0]), cg = hn::Set(di, e.y[1]), cb = hn::Set(di, e.y[2]);
    const auto offset = hn::Set(di, e.yOffset);
    for (; x + N <= w; x += uint32_t(N)) {
        const auto p = hn::LoadU(du, reinterpret_cast<const uint32_t*>(row + size_t(x) * 4));
        auto s = hn::Add(hn::Mul(Channel(du, p, red), cr), offset);
        s = hn::Add(s, hn::Mul(Channel(du, p, 8), cg));
        s = hn::Add(s, hn::Mul(Channel(du, p, blue), cb));
        hn::StoreU(hn::DemoteTo(d8, hn::ShiftRight<14>(s)), d8, luma + x);
    }
#endif
    const int r = red / 8, b = blue / 8;
    for (; x < w; ++x) {
        const uint8_t* p = row + size_t(x) * 4;
        const int32_t v = (e.y[0] * p[r] + e.y[1] * p[1] + e.y[2] * p[b] + e.yOffset) >> 14;
        luma[x] = uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v));
    }
}

void EncodeChroma(const uint8_t* row0, const uint8_t* row1, uint32_t n, bool rgba, const YuvEncode& e, uint8_t* cbOut,
                  uint8_t* crOut)
{
    const int red = rgba ? 0 : 16, blue = rgba ? 16 : 0;
    uint32_t k = 0;
#if HWY_TARGET != HWY_SCALAR
    const hn::ScalableTag<uint32_t> du;
    const hn::RebindToSigned<decltype(du)> di;
    const hn::Rebind<uint8_t, decltype(di)> d8;
    const size_t N = hn::Lanes(du);
    const auto offset = hn::Set(di, e.cOffset * 4);
    // A channel summed over the N blocks' four pixels each.
    auto sums = [&](hn::Vec<decltype(du)> a0, hn::Vec<decltype(du)> b0, hn::Vec<decltype(du)> a1,
                    hn::Vec<decltype(du)> b1, int shift) {
        const auto top = hn::Add(Channel(du, a0, shift), Channel(du, a1, shift));
        const auto next = hn::Add(Channel(du, b0, shift), Channel(du, b1, shift));
        return hn::Add(hn::ConcatEven(di, next, top), hn::ConcatOdd(di, next, top));
    };
    for (; k + N <= n; k += uint32_t(N)) {
        const auto* p0 = reinterpret_cast<const uint32_t*>(row0 + size_t(k) * 8);
        const auto* p1 = reinterpret_cast<const uint32_t*>(row1 + size_t(k) * 8);
        const auto a0 = hn::LoadU(du, p0), b0 = hn::LoadU(du, p0 + N);
        const auto a1 = hn::LoadU(du, p1), b1 = hn::LoadU(du, p1 + N);
        const auto r = sums(a0, b0, a1, b1, red), g = sums(a0, b0, a1, b1, 8), b = sums(a0, b0, a1, b1, blue);
        auto level = [&](const int32_t* c) {
            auto s = hn::Add(hn::Mul(r, hn::Set(di, c[0])), offset);
            s = hn::Add(s, hn::Mul(g, hn::Set(di, c[1])));
            s = hn::Add(s, hn::Mul(b, hn::Set(di, c[2])));
            return hn::DemoteTo(d8, hn::ShiftRight<16>(s));
        };
        hn::StoreU(level(e.cb), d8, cbOut + k);
        hn::StoreU(level(e.cr), d8, crOut + k);
    }
#endif
    const int ri = red / 8, bi = blue / 8;
    for (; k < n; ++k) {
        const uint8_t *a0 = row0 + size_t(k) * 8, *a1 = row1 + size_t(k) * 8;
        const int32_t r = a0[ri] + a0[4 + ri] + a1[ri] + a1[4 + ri];
        const int32_t g = a0[1] + a0[5] + a1[1] + a1[5];
        const int32_t b = a0[bi] + a0[4 + bi] + a1[bi] + a1[4 + bi];
        const int32_t u = (e.cb[0] * r + e.cb[1] * g + e.cb[2] * b + e.cOffset * 4) >> 16;
        const int32_t v = (e.cr[0] * r + e.cr[1] * g + e.cr[2] * b + e.cOffset * 4) >> 16;
        cbOut[k] = uint8_t(u < 0 ? 0 : (u > 255 ? 255 : u));
        crOut[k] = uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v));
    }
}

} // namespace HWY_NAMESPACE
} // namespace shaders
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace shaders {

HWY_EXPORT(YuvRow8);
HWY_EXPORT(YuvRow16);
HWY_EXPORT(EncodeLuma);
HWY_EXPORT(EncodeChroma);

void encodeLumaRow(const uint8_t* row, uint32_t w, bool rgba, const YuvEncode& e, uint8_t* luma)
{
    HWY_DYNAMIC_DISPATCH(EncodeLuma)(row, w, rgba, e, luma);
}

void encodeChromaRow(const uint8_t* row0, const uint8_t* row1, uint32_t n, bool rgba, const YuvEncode& e, uint8_t* cb,
                     uint8_t* cr)
{
    HWY_DYNAMIC_DISPATCH(EncodeChroma)(row0, row1, n, rgba, e, cb, cr);
}

void yuvRowToBGRA(const uint8_t* luma, const uint8_t* cb, const uint8_t* cr, bool interleaved, uint32_t w,
                  const YuvDecode& d, uint8_t* out)
{
    HWY_DYNAMIC_DISPATCH(YuvRow8)(luma, cb, cr, interleaved, w, d, out);
}

void yuvRowToBGRA(const uint16_t* luma, const uint16_t* cb, const uint16_t* cr, bool interleaved, uint32_t w,
                  const YuvDecode& d, uint8_t* out)
{
    HWY_DYNAMIC_DISPATCH(YuvRow16)(luma, cb, cr, interleaved, w, d, out);
}

} // namespace shaders
#endif
