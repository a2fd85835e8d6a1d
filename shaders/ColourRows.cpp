// The colour kernels' row loops, written once with Highway and compiled for
// each of its targets (this file includes itself through foreach_target.h).

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "shaders/ColourRows.cpp"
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

// Runs `shade` (a vector of BGRA words to the words written) along a row of
// `n` pixels. The last, partial vector reads zeros past the row's end and
// writes only the row's own pixels.
template <class DU, class Shade>
HWY_INLINE void ForEachPixelVector(DU du, const uint8_t* src, uint8_t* dst, uint32_t n, const Shade& shade)
{
    const size_t N = hn::Lanes(du);
    uint32_t x = 0;
    // Whole vectors in a loop of their own, so it carries no test for the last one.
    for (; x + N <= n; x += uint32_t(N))
        hn::StoreU(shade(hn::LoadU(du, reinterpret_cast<const uint32_t*>(src + size_t(x) * 4))), du,
                   reinterpret_cast<uint32_t*>(dst + size_t(x) * 4));
    if (x == n)
        return;
    alignas(64) uint32_t in[64] = {};
    alignas(64) uint32_t out[64];
    std::memcpy(in, src + size_t(x) * 4, size_t(n - x) * 4);
    hn::Store(shade(hn::Load(du, in)), du, out);
    std::memcpy(dst + size_t(x) * 4, out, size_t(n - x) * 4);
}

#if HWY_TARGET == HWY_AVX3 || HWY_TARGET == HWY_AVX2 || HWY_TARGET == HWY_SSE4
// The affine step in fixed point, where every output's coefficients fit 16
// bits at a scale of at least 2^10: each output byte's four products summed
// two at a time by one multiply-add instruction, rounded by a shift, and the
// three outputs packed into bytes with the processor's saturating packs,
// which clamp below at 0; the clamp to alpha is a byte minimum. Each output
// keeps the largest scale its coefficients allow (2^14 for coefficients
// under 2), so a sum is off the float one by at most 4 · 255 · 2^-15 of a
// level and rounds the same but for a few levels in a thousand. The
// coefficients are worked out once for all `rows` rows. Answers false,
// having done nothing, where they are too large.
template <class DU>
HWY_INLINE bool AffineFixedRowsBGRA(DU du, const uint8_t* src, size_t srcStride, uint8_t* dst, size_t dstStride,
                                    uint32_t n, uint32_t rows, const float coef[4][3])
{
    const hn::RebindToSigned<decltype(du)> di;
    using VU = hn::Vec<decltype(du)>;
    using VI = hn::Vec<decltype(di)>;
    // Per output: the pair (B, R) and the pair (G, A) of coefficients, as one 32-bit word each.
    int32_t pairBR[3], pairGA[3], rounding[3];
    int shift[3];
    for (int o = 0; o < 3; ++o) {
        float largest = 0;
        for (int i = 0; i < 4; ++i)
            largest = std::max(largest, std::fabs(coef[i][o]));
        // Sums stay under 4 · 255 · 32 levels, inside the signed 16 bits the byte pack reads.
        if (!(largest < 32.0f))
            return false;
        int s = 15;
        while (s > 10 && std::lround(largest * float(1 << s)) > 32767)
            --s;
        shift[o] = s;
        rounding[o] = 1 << (s - 1);
        auto fixed = [&](int i) { return uint32_t(uint16_t(int16_t(std::lround(coef[i][o] * float(1 << s))))); };
        pairBR[o] = int32_t(fixed(0) | fixed(2) << 16);
        pairGA[o] = int32_t(fixed(1) | fixed(3) << 16);
    }
    constexpr size_t kBytes = sizeof(VU().raw);
    auto madd = [&](VI a, VI b) {
#if HWY_TARGET == HWY_AVX3
        if constexpr (kBytes == 64)
            return VI{_mm512_madd_epi16(a.raw, b.raw)};
        else
#endif
#if HWY_TARGET != HWY_SSE4
        if constexpr (kBytes == 32)
            return VI{_mm256_madd_epi16(a.raw, b.raw)};
        else
#endif
            return VI{_mm_madd_epi16(a.raw, b.raw)};
    };
    // Within each 128-bit block: four 32-bit lanes of a and of b into eight unsigned 16-bit ones, saturated.
    auto pack32 = [&](VI a, VI b) {
#if HWY_TARGET == HWY_AVX3
        if constexpr (kBytes == 64)
            return VI{_mm512_packus_epi32(a.raw, b.raw)};
        else
#endif
#if HWY_TARGET != HWY_SSE4
        if constexpr (kBytes == 32)
            return VI{_mm256_packus_epi32(a.raw, b.raw)};
        else
#endif
            return VI{_mm_packus_epi32(a.raw, b.raw)};
    };
    // Within each 128-bit block: eight signed 16-bit lanes of a and of b into sixteen bytes, saturated.
    auto pack16 = [&](VI a, VI b) {
#if HWY_TARGET == HWY_AVX3
        if constexpr (kBytes == 64)
            return VU{_mm512_packus_epi16(a.raw, b.raw)};
        else
#endif
#if HWY_TARGET != HWY_SSE4
        if constexpr (kBytes == 32)
            return VU{_mm256_packus_epi16(a.raw, b.raw)};
        else
#endif
            return VU{_mm_packus_epi16(a.raw, b.raw)};
    };
    const hn::Repartition<uint8_t, decltype(du)> d8;
    // The packs leave each block as B0..B3 G0..G3 R0..R3 A0..A3; these put the pixels together again.
    alignas(64) static constexpr uint8_t kInterleave[64] = {
        0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15,
        0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15};
    alignas(64) static constexpr uint8_t kAlphaEverywhere[64] = {
        3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15, 3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15,
        3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15, 3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15};
    const auto interleave = hn::Load(d8, kInterleave);
    const auto alphaEverywhere = hn::Load(d8, kAlphaEverywhere);
    const VU lowBytes = hn::Set(du, 0x00FF00FFu);
    VI kBR[3], kGA[3], add[3];
    for (int o = 0; o < 3; ++o) {
        kBR[o] = hn::Set(di, pairBR[o]);
        kGA[o] = hn::Set(di, pairGA[o]);
        add[o] = hn::Set(di, rounding[o]);
    }
    auto shade = [&](const VU pixels) {
        const VI br = hn::BitCast(di, hn::And(pixels, lowBytes));
        const VI ga = hn::BitCast(di, hn::ShiftRight<8>(hn::BitCast(hn::Repartition<uint16_t, decltype(du)>(), pixels)));
        VI out[3];
        for (int o = 0; o < 3; ++o)
            out[o] = hn::ShiftRightSame(hn::Add(hn::Add(madd(br, kBR[o]), madd(ga, kGA[o])), add[o]), shift[o]);
        const VI alpha = hn::BitCast(di, hn::ShiftRight<24>(pixels));
        const VU bytes = pack16(pack32(out[0], out[1]), pack32(out[2], alpha));
        const auto ordered = hn::TableLookupBytes(hn::BitCast(d8, bytes), interleave);
        const auto alphas = hn::TableLookupBytes(hn::BitCast(d8, pixels), alphaEverywhere);
        return hn::BitCast(du, hn::Min(ordered, alphas));
    };
    for (uint32_t y = 0; y < rows; ++y)
        ForEachPixelVector(du, src + y * srcStride, dst + y * dstStride, n, shade);
    return true;
}
#endif

void AffineRowBGRA(const uint8_t* src, uint8_t* dst, uint32_t n, const float coef[4][3]);

void AffineRowsBGRA(const uint8_t* src, size_t srcStride, uint8_t* dst, size_t dstStride, uint32_t n, uint32_t rows,
                    const float coef[4][3])
{
#if HWY_TARGET == HWY_AVX3 || HWY_TARGET == HWY_AVX2 || HWY_TARGET == HWY_SSE4
    if (AffineFixedRowsBGRA(hn::ScalableTag<uint32_t>(), src, srcStride, dst, dstStride, n, rows, coef))
        return;
#endif
    for (uint32_t y = 0; y < rows; ++y)
        AffineRowBGRA(src + y * srcStride, dst + y * dstStride, n, coef);
}

void AffineRowBGRA(const uint8_t* src, uint8_t* dst, uint32_t n, const float coef[4][3])
{
    const hn::ScalableTag<float> df;
    const hn::RebindToSigned<decltype(df)> di;
    const hn::RebindToUnsigned<decltype(df)> du;
    using VF = hn::Vec<decltype(df)>;
    using VU = hn::Vec<decltype(du)>;
    const auto half = hn::Set(df, 0.5f);
    const auto byteMask = hn::Set(du, 0xFFu);
    const auto alphaMask = hn::Set(du, 0xFF000000u);
    VF c[4][3];
    for (int i = 0; i < 4; ++i)
        for (int o = 0; o < 3; ++o)
            c[i][o] = hn::Set(df, coef[i][o]);
    auto channel = [&](VU w, int shift) {
        return hn::ConvertTo(df, hn::BitCast(di, hn::And(hn::ShiftRightSame(w, shift), byteMask)));
    };
    ForEachPixelVector(du, src, dst, n, [&](const VU pixels) {
        const VF b = channel(pixels, 0), g = channel(pixels, 8), r = channel(pixels, 16);
        const VF a = hn::ConvertTo(df, hn::BitCast(di, hn::ShiftRight<24>(pixels)));
        // Rounded by adding a half and cutting, so the clamp to [0, alpha] moves up by the half too.
        const VF top = hn::Add(a, half);
        VU word = hn::And(pixels, alphaMask);
        for (int o = 0; o < 3; ++o) {
            VF v = hn::MulAdd(b, c[0][o], half);
            v = hn::MulAdd(g, c[1][o], v);
            v = hn::MulAdd(r, c[2][o], v);
            v = hn::MulAdd(a, c[3][o], v);
            v = hn::Min(hn::Max(v, half), top);
            word = hn::Or(word, hn::ShiftLeftSame(hn::BitCast(du, TruncatePositive(df, v)), o * 8));
        }
        return word;
    });
}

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
// The nearest integer to v, for v in [0, 2^23]: the float's mantissa after
// adding 2^23 (cheaper than a checked conversion).
template <class DF>
HWY_INLINE hn::Vec<hn::RebindToSigned<DF>> SmallToInt(DF df, hn::Vec<DF> v)
{
    const hn::RebindToSigned<DF> di;
    return hn::Sub(hn::BitCast(di, hn::Add(v, hn::Set(df, 8388608.0f))), hn::Set(di, 0x4B000000));
}

// Opaque pixels, eight at a time, through integer weights: each pixel's eight
// table entries (four pairs of neighbours along red, one 64-bit load each)
// are weighted along green and blue in 32-bit fixed point with 23 fractional
// bits, then along red in floats. The positions and fractions are the
// general path's, so the bytes are the same but for rounding.
HWY_INLINE void LookupOpaque8(const uint8_t* src, uint8_t* dst, const uint8_t* table, uint32_t tableRowBytes,
                              float intensity)
{
    const hn::FixedTag<float, 8> df;
    const hn::RebindToSigned<decltype(df)> di;
    const hn::RebindToUnsigned<decltype(df)> du;
    const hn::Rebind<uint8_t, decltype(di)> d8;
    using VF = hn::Vec<decltype(df)>;
    using VI = hn::Vec<decltype(di)>;
    const auto k = hn::Set(df, 1.0f / 255.0f);
    const auto zero = hn::Zero(df);
    const auto one = hn::Set(df, 1.0f);
    const auto k63 = hn::Set(df, 63.0f);
    const auto k64 = hn::Set(df, 64.0f);
    const auto half = hn::Set(df, 0.5f);
    const auto eighth = hn::Set(df, 0.125f);
    const auto k8 = hn::Set(df, 8.0f);
    const auto last = hn::Set(df, 511.0f);
    const auto byteMask = hn::Set(du, 0xFFu);
    const int32_t stride = int32_t(tableRowBytes / 4);

    const auto pixels = hn::LoadU(du, reinterpret_cast<const uint32_t*>(src));
    auto unit = [&](int shift) {
        return hn::Mul(hn::ConvertTo(df, hn::BitCast(di, hn::And(hn::ShiftRightSame(pixels, shift), byteMask))), k);
    };
    const VF b = unit(0), g = unit(8), r = unit(16);
    const VF blue = hn::Mul(b, k63);
    const VF q1 = hn::Floor(blue);
    const VF q2 = hn::IfThenElse(hn::Lt(q1, k63), hn::Add(q1, one), q1);
    const VF f = hn::Sub(blue, q1);
    const VF rx = hn::Add(half, hn::Mul(k63, r));
    const VF gy = hn::Add(half, hn::Mul(k63, g));
    // Place in the first tile as the general path works it out; the local
    // column and row stop one short of the tile's end, where the fraction is
    // 1. The second tile is read at the same place.
    auto corner = [&](VF quad, VF& ox, VF& oy) {
        const VF ty = hn::Floor(hn::Mul(quad, eighth));
        ox = hn::Mul(hn::Sub(quad, hn::Mul(ty, k8)), k64);
        oy = hn::Mul(ty, k64);
    };
    VF ox1, oy1, ox2, oy2;
    corner(q1, ox1, oy1);
    corner(q2, ox2, oy2);
    const VF x = hn::Min(hn::Max(hn::Sub(hn::Add(ox1, rx), half), zero), last);
    const VF y = hn::Min(hn::Max(hn::Sub(hn::Add(oy1, gy), half), zero), last);
    VF lx = hn::Sub(hn::Floor(x), ox1);
    VF ly = hn::Sub(hn::Floor(y), oy1);
    VF fx = hn::Sub(x, hn::Add(ox1, lx));
    VF fy = hn::Sub(y, hn::Add(oy1, ly));
    const auto endX = hn::Ge(lx, k63), endY = hn::Ge(ly, k63);
    lx = hn::IfThenElse(endX, hn::Set(df, 62.0f), lx);
    ly = hn::IfThenElse(endY, hn::Set(df, 62.0f), ly);
    fx = hn::IfThenElse(endX, one, fx);
    fy = hn::IfThenElse(endY, one, fy);
    const VF rowWords = hn::Set(df, float(stride));
    const VI word1 = SmallToInt(df, hn::MulAdd(hn::Add(oy1, ly), rowWords, hn::Add(ox1, lx)));
    const VI word2 = SmallToInt(df, hn::MulAdd(hn::Add(oy2, ly), rowWords, hn::Add(ox2, lx)));
    // Weights along green and blue for the four pairs: (g0, b0), (g1, b0), (g0, b1), (g1, b1).
    const VF scale = hn::Set(df, 8388608.0f);
    const VF gb0 = hn::Mul(hn::Sub(one, f), scale), gb1 = hn::Mul(f, scale);
    const VF g0 = hn::Sub(one, fy), g1 = fy;
    const VI weights[4] = {SmallToInt(df, hn::Mul(g0, gb0)), SmallToInt(df, hn::Mul(g1, gb0)),
                           SmallToInt(df, hn::Mul(g0, gb1)), SmallToInt(df, hn::Mul(g1, gb1))};
    alignas(32) int32_t words[2][8];
    hn::Store(word1, di, words[0]);
    hn::Store(word2, di, words[1]);
    // Along red, in floats, with the fixed point's scale taken out.
    const VF unscale = hn::Set(df, 1.0f / 8388608.0f);
    const VF red0 = hn::Mul(hn::Sub(one, fx), unscale), red1 = hn::Mul(fx, unscale);

    const uint32_t* t0 = reinterpret_cast<const uint32_t*>(table);
    const uint32_t* t1 = t0 + stride;
    const auto mix = hn::Set(df, intensity);
    alignas(32) static constexpr float kMixLanes[8] = {1, 1, 1, 0, 1, 1, 1, 0};
    const VF mixLanes = hn::Mul(hn::Load(df, kMixLanes), mix);
    const VF top = hn::Set(df, 255.0f);
    const VI halves = hn::ShiftRight<2>(hn::Iota(di, 0));  // 0, 0, 0, 0, 1, 1, 1, 1
    // Both of a pixel's halves: its pairs' first entries in the low half, second in the high.
    auto sums = [&](int j) {
        const auto pair = [&](const uint32_t* base, int32_t word) {
            return hn::PromoteTo(di, hn::LoadU(d8, reinterpret_cast<const uint8_t*>(base + word)));
        };
        // The pixel's weights spread from the registers (through memory they would wait on the stores).
        const auto lane = hn::IndicesFromVec(di, hn::Set(di, j));
        VI s = hn::Mul(pair(t0, words[0][j]), hn::TableLookupLanes(weights[0], lane));
        s = hn::Add(s, hn::Mul(pair(t1, words[0][j]), hn::TableLookupLanes(weights[1], lane)));
        s = hn::Add(s, hn::Mul(pair(t0, words[1][j]), hn::TableLookupLanes(weights[2], lane)));
        s = hn::Add(s, hn::Mul(pair(t1, words[1][j]), hn::TableLookupLanes(weights[3], lane)));
        return s;
    };
    for (int j = 0; j < 8; j += 2) {
        const VI a = sums(j), c = sums(j + 1);
        // [pixel j, pixel j + 1] of the first and of the second entries.
        const VF firsts = hn::ConvertTo(df, hn::ConcatLowerLower(di, c, a));
        const VF seconds = hn::ConvertTo(df, hn::ConcatUpperUpper(di, c, a));
        // Lanes j and j + 1 spread over the halves, worked out in registers
        // (a table filled per pixel would wait on its stores).
        const auto index = hn::IndicesFromVec(df, hn::Add(hn::Set(di, j), halves));
        const VF looked = hn::MulAdd(firsts, hn::TableLookupLanes(red0, index),
                                     hn::Mul(seconds, hn::TableLookupLanes(red1, index)));
        // The picture's two pixels as levels; alpha (255) stays.
        const VF v = hn::ConvertTo(df, hn::PromoteTo(di, hn::LoadU(d8, src + size_t(j) * 4)));
        VF out = hn::MulAdd(hn::Sub(looked, v), mixLanes, hn::Add(v, half));
        out = hn::Floor(hn::Min(hn::Max(out, zero), top));
        hn::StoreU(hn::DemoteTo(d8, SmallToInt(df, out)), d8, dst + size_t(j) * 4);
    }
}
#endif

void LookupRowBGRA(const uint8_t* src, uint8_t* dst, uint32_t n, const uint8_t* table, uint32_t tableRowBytes,
                   float intensity)
{
#if HWY_TARGET <= HWY_AVX2
    const hn::FixedTag<uint32_t, 8> du;
    const auto opaque = hn::Set(du, 0xFF000000u);
    uint32_t x = 0;
    while (x + 8 <= n) {
        const auto alpha = hn::And(hn::LoadU(du, reinterpret_cast<const uint32_t*>(src + size_t(x) * 4)), opaque);
        if (hn::AllTrue(du, hn::Eq(alpha, opaque)))
            LookupOpaque8(src + size_t(x) * 4, dst + size_t(x) * 4, table, tableRowBytes, intensity);
        else if (hn::AllTrue(du, hn::Eq(alpha, hn::Zero(du))))
            // Clear pixels stay clear: their colour is multiplied by an alpha of 0.
            hn::StoreU(hn::Zero(du), du, reinterpret_cast<uint32_t*>(dst + size_t(x) * 4));
        else
            LookupFloat(hn::FixedTag<float, 8>(), src + size_t(x) * 4, dst + size_t(x) * 4, 8, table, tableRowBytes,
                        intensity);
        x += 8;
    }
    if (x < n)
        LookupFloat(hn::FixedTag<float, 8>(), src + size_t(x) * 4, dst + size_t(x) * 4, n - x, table, tableRowBytes,
                    intensity);
#else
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

HWY_EXPORT(AffineRowsBGRA);
HWY_EXPORT(LookupRowBGRA);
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

void affineRowsBGRA(const uint8_t* src, size_t srcStride, uint8_t* dst, size_t dstStride, uint32_t n, uint32_t rows,
                    const float coef[4][3])
{
    HWY_DYNAMIC_DISPATCH(AffineRowsBGRA)(src, srcStride, dst, dstStride, n, rows, coef);
}

void lookupRowBGRA(const uint8_t* src, uint8_t* dst, uint32_t n, const uint8_t* table, uint32_t tableRowBytes,
                   float intensity)
{
    HWY_DYNAMIC_DISPATCH(LookupRowBGRA)(src, dst, n, table, tableRowBytes, intensity);
}

} // namespace shaders
#endif
