// The colour nodes' affine step, written once with Highway and compiled for
// each of its targets (this file includes itself through foreach_target.h).
// Beside the targets every row loop has, this one is built for the
// processors with AVX-512's dot products as well.

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "shaders/AffineRows.cpp"
#define HWY_WANT_AVX3_DL
#define HWY_DISABLED_TARGETS HWY_SSSE3
#include "shaders/HighwayTargets.h"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"

#include "hwy/cache_control.h"
#include "shaders/HighwayHelpers-inl.h"
#include "shaders/AffineRows.h"

#include <algorithm>
#include <cmath>
#include <cstring>

HWY_BEFORE_NAMESPACE();
namespace shaders {
namespace HWY_NAMESPACE {

namespace hn = hwy::HWY_NAMESPACE;

#if HWY_TARGET == HWY_AVX3_DL || HWY_TARGET == HWY_AVX3 || HWY_TARGET == HWY_AVX2 || HWY_TARGET == HWY_SSE4
// As ForEachPixelVector, with the whole vectors stored past the cache: the
// pixels before the destination's first whole vector and after its last go
// through the row walker's partial vector. The caller flushes the stores.
template <class DU, class Shade>
HWY_INLINE void StreamPixelVectors(DU du, const uint8_t* src, uint8_t* dst, uint32_t n, const Shade& shade)
{
    const size_t N = hn::Lanes(du), vectorBytes = N * 4;
    const size_t misplaced = reinterpret_cast<uintptr_t>(dst) % vectorBytes;
    if (misplaced % 4 != 0) {
        ForEachPixelVector(du, src, dst, n, shade);
        return;
    }
    const uint32_t head = std::min<uint32_t>(n, uint32_t((vectorBytes - misplaced) % vectorBytes / 4));
    ForEachPixelVector(du, src, dst, head, shade);
    uint32_t x = head;
    for (; x + N <= n; x += uint32_t(N))
        hn::Stream(shade(hn::LoadU(du, reinterpret_cast<const uint32_t*>(src + size_t(x) * 4))), du,
                   reinterpret_cast<uint32_t*>(dst + size_t(x) * 4));
    ForEachPixelVector(du, src + size_t(x) * 4, dst + size_t(x) * 4, n - x, shade);
}

// The affine step in fixed point, where every output's coefficients fit 16
// bits at a scale of at least 2^10: each output byte's four products summed
// two at a time by one multiply-add instruction, rounded by a shift, and the
// three outputs packed into bytes with the processor's saturating packs,
// which clamp below at 0; the clamp to alpha is a byte minimum. Each output
// keeps the largest scale its coefficients allow (2^14 for coefficients
// under 2), so a sum is off the float one by at most 4 · 255 · 2^-15 of a
// level and rounds the same but for a few levels in a thousand. The
// coefficients are worked out once for all `rows` rows. With `stream` the
// output goes past the cache. Answers false, having done nothing, where they
// are too large.
template <class DU>
HWY_INLINE bool AffineFixedRowsBGRA(DU du, const uint8_t* src, size_t srcStride, uint8_t* dst, size_t dstStride,
                                    uint32_t n, uint32_t rows, const float coef[4][3], bool stream)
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
#if HWY_TARGET == HWY_AVX3_DL || HWY_TARGET == HWY_AVX3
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
    // acc + a · b by pairs of 16-bit lanes, without saturation: the same sum in
    // either form. Highway's target for the processors with the dot products
    // enables only their shorter encodings, so the 512-bit one is written out.
    auto dot = [&](VI acc, VI a, VI b) {
#if HWY_TARGET == HWY_AVX3_DL
        if constexpr (kBytes == 64) {
            asm("vpdpwssd %2, %1, %0" : "+v"(acc.raw) : "v"(a.raw), "v"(b.raw));
            return acc;
        } else
#endif
            return hn::Add(acc, madd(a, b));
    };
    // Within each 128-bit block: four 32-bit lanes of a and of b into eight unsigned 16-bit ones, saturated.
    auto pack32 = [&](VI a, VI b) {
#if HWY_TARGET == HWY_AVX3_DL || HWY_TARGET == HWY_AVX3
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
#if HWY_TARGET == HWY_AVX3_DL || HWY_TARGET == HWY_AVX3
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
            out[o] = hn::ShiftRightSame(dot(dot(add[o], br, kBR[o]), ga, kGA[o]), shift[o]);
        const VI alpha = hn::BitCast(di, hn::ShiftRight<24>(pixels));
        const VU bytes = pack16(pack32(out[0], out[1]), pack32(out[2], alpha));
        const auto ordered = hn::TableLookupBytes(hn::BitCast(d8, bytes), interleave);
        const auto alphas = hn::TableLookupBytes(hn::BitCast(d8, pixels), alphaEverywhere);
        return hn::BitCast(du, hn::Min(ordered, alphas));
    };
    if (src == dst && srcStride == dstStride && !stream) {
        // In place, as a node writing into the picture it was handed: zeros
        // (clear pixels, which a placed picture has around it) come out as
        // zeros, so in a row that begins or ends clear, four vectors of them
        // are left as they are, unstored. Other rows take the plain loop: a
        // test of every four vectors costs an opaque row a tenth more.
        const size_t N = hn::Lanes(du);
        auto zeros = [&](VU v) { return hn::AllTrue(du, hn::Eq(v, hn::Zero(du))); };
        for (uint32_t y = 0; y < rows; ++y) {
            uint32_t* row = reinterpret_cast<uint32_t*>(dst + y * dstStride);
            uint32_t x = 0;
            if (n >= 4 * N && (zeros(hn::LoadU(du, row)) || zeros(hn::LoadU(du, row + n - N))))
                for (; x + 4 * N <= n; x += uint32_t(4 * N)) {
                    const VU p0 = hn::LoadU(du, row + x), p1 = hn::LoadU(du, row + x + N);
                    const VU p2 = hn::LoadU(du, row + x + 2 * N), p3 = hn::LoadU(du, row + x + 3 * N);
                    if (zeros(hn::Or(hn::Or(p0, p1), hn::Or(p2, p3))))
                        continue;
                    hn::StoreU(shade(p0), du, row + x);
                    hn::StoreU(shade(p1), du, row + x + N);
                    hn::StoreU(shade(p2), du, row + x + 2 * N);
                    hn::StoreU(shade(p3), du, row + x + 3 * N);
                }
            ForEachPixelVector(du, reinterpret_cast<const uint8_t*>(row + x), reinterpret_cast<uint8_t*>(row + x),
                               n - x, shade);
        }
        return true;
    }
    if (!stream) {
        for (uint32_t y = 0; y < rows; ++y)
            ForEachPixelVector(du, src + y * srcStride, dst + y * dstStride, n, shade);
        return true;
    }
    for (uint32_t y = 0; y < rows; ++y)
        StreamPixelVectors(du, src + y * srcStride, dst + y * dstStride, n, shade);
    // Before the band is handed back, and another thread reads it.
    hwy::FlushStream();
    return true;
}
#endif

void AffineRowBGRA(const uint8_t* src, uint8_t* dst, uint32_t n, const float coef[4][3]);

void AffineRowsBGRA(const uint8_t* src, size_t srcStride, uint8_t* dst, size_t dstStride, uint32_t n, uint32_t rows,
                    const float coef[4][3], bool stream)
{
#if HWY_TARGET == HWY_AVX3_DL || HWY_TARGET == HWY_AVX3 || HWY_TARGET == HWY_AVX2 || HWY_TARGET == HWY_SSE4
    if (AffineFixedRowsBGRA(hn::ScalableTag<uint32_t>(), src, srcStride, dst, dstStride, n, rows, coef, stream))
        return;
#else
    (void)stream;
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

} // namespace HWY_NAMESPACE
} // namespace shaders
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace shaders {

HWY_EXPORT(AffineRowsBGRA);

void affineRowsBGRA(const uint8_t* src, size_t srcStride, uint8_t* dst, size_t dstStride, uint32_t n, uint32_t rows,
                    const float coef[4][3], bool stream)
{
    HWY_DYNAMIC_DISPATCH(AffineRowsBGRA)(src, srcStride, dst, dstStride, n, rows, coef, stream);
}

} // namespace shaders
#endif
