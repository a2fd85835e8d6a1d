// The colour kernels' row loops, written once with Highway and compiled for
// each of its targets (this file includes itself through foreach_target.h).

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "shaders/ColourRows.cpp"
// The module's other hot loops stop at AVX2; so does this one, which keeps
// the build short and the rounding the same as theirs.
#ifndef HWY_DISABLED_TARGETS
#define HWY_DISABLED_TARGETS (HWY_AVX3 | HWY_AVX3_DL)
#endif
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"

#include "shaders/ColourRows.h"

#include <cstring>

HWY_BEFORE_NAMESPACE();
namespace shaders {
namespace HWY_NAMESPACE {

namespace hn = hwy::HWY_NAMESPACE;

void AffineRowBGRA(const uint8_t* src, uint8_t* dst, uint32_t n, const float coef[4][4])
{
    const hn::ScalableTag<float> df;
    const hn::RebindToSigned<decltype(df)> di;
    const hn::RebindToUnsigned<decltype(df)> du;
    using VF = hn::Vec<decltype(df)>;
    using VU = hn::Vec<decltype(du)>;
    const size_t N = hn::Lanes(df);
    const auto zero = hn::Zero(df);
    const auto k = hn::Set(df, 1.0f / 255.0f);
    const auto k255 = hn::Set(df, 255.0f);
    const auto half = hn::Set(df, 0.5f);
    const auto byteMask = hn::Set(du, 0xFFu);
    auto channel = [&](VU w, int shift) {
        return hn::ConvertTo(df, hn::BitCast(di, hn::And(hn::ShiftRightSame(w, shift), byteMask)));
    };
    alignas(64) uint32_t in[64];
    alignas(64) uint32_t out[64];
    for (uint32_t x = 0; x < n; x += uint32_t(N)) {
        const uint32_t m = uint32_t(std::min<size_t>(N, n - x));
        const bool whole = m == N;
        if (!whole) {
            std::memset(in, 0, sizeof(in));
            std::memcpy(in, src + size_t(x) * 4, size_t(m) * 4);
        }
        const VU pixels = whole ? hn::LoadU(du, reinterpret_cast<const uint32_t*>(src + size_t(x) * 4)) : hn::Load(du, in);
        const VF c[4] = {channel(pixels, 0), channel(pixels, 8), channel(pixels, 16), channel(pixels, 24)};
        const VF alpha = hn::Mul(c[3], k);
        VU word = hn::Zero(du);
        for (int oc = 0; oc < 4; ++oc) {
            VF v = hn::Mul(c[0], hn::Set(df, coef[0][oc]));
            v = hn::Add(v, hn::Mul(c[1], hn::Set(df, coef[1][oc])));
            v = hn::Add(v, hn::Mul(c[2], hn::Set(df, coef[2][oc])));
            v = hn::Add(v, hn::Mul(c[3], hn::Set(df, coef[3][oc])));
            v = hn::Min(hn::Max(v, zero), alpha);
            const VU b = hn::BitCast(du, hn::ConvertTo(di, hn::Add(hn::Mul(v, k255), half)));
            word = hn::Or(word, hn::ShiftLeftSame(b, oc * 8));
        }
        if (whole) {
            hn::StoreU(word, du, reinterpret_cast<uint32_t*>(dst + size_t(x) * 4));
        } else {
            hn::Store(word, du, out);
            std::memcpy(dst + size_t(x) * 4, out, size_t(m) * 4);
        }
    }
}

void LookupRowBGRA(const uint8_t* src, uint8_t* dst, uint32_t n, const uint8_t* table, uint32_t tableRowBytes,
                   float intensity)
{
    const hn::ScalableTag<float> df;
    const hn::RebindToSigned<decltype(df)> di;
    const hn::RebindToUnsigned<decltype(df)> du;
    using VF = hn::Vec<decltype(df)>;
    using VU = hn::Vec<decltype(du)>;
    const size_t N = hn::Lanes(df);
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
        return hn::BitCast(du, hn::ConvertTo(di, v));
    };

    alignas(64) uint32_t in[64];
    alignas(64) uint32_t out[64];
    for (uint32_t x = 0; x < n; x += uint32_t(N)) {
        const uint32_t m = uint32_t(std::min<size_t>(N, n - x));
        // The last, partial vector goes through a padded copy.
        const bool whole = m == N;
        if (!whole) {
            std::memset(in, 0, sizeof(in));
            std::memcpy(in, src + size_t(x) * 4, size_t(m) * 4);
        }
        const auto pixels = whole ? hn::LoadU(du, reinterpret_cast<const uint32_t*>(src + size_t(x) * 4))
                                  : hn::Load(du, in);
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
        if (whole) {
            hn::StoreU(word, du, reinterpret_cast<uint32_t*>(dst + size_t(x) * 4));
        } else {
            hn::Store(word, du, out);
            std::memcpy(dst + size_t(x) * 4, out, size_t(m) * 4);
        }
    }
}

} // namespace HWY_NAMESPACE
} // namespace shaders
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace shaders {

HWY_EXPORT(AffineRowBGRA);
HWY_EXPORT(LookupRowBGRA);

void affineRowBGRA(const uint8_t* src, uint8_t* dst, uint32_t n, const float coef[4][4])
{
    HWY_DYNAMIC_DISPATCH(AffineRowBGRA)(src, dst, n, coef);
}

void lookupRowBGRA(const uint8_t* src, uint8_t* dst, uint32_t n, const uint8_t* table, uint32_t tableRowBytes,
                   float intensity)
{
    HWY_DYNAMIC_DISPATCH(LookupRowBGRA)(src, dst, n, table, tableRowBytes, intensity);
}

} // namespace shaders
#endif
