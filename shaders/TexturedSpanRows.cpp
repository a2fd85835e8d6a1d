// The textured quads' span loop, written once with Highway and compiled for
// each of its targets (this file includes itself through foreach_target.h).

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "shaders/TexturedSpanRows.cpp"
// The module's other hot loops stop at AVX2; so does this one.
#ifndef HWY_DISABLED_TARGETS
#define HWY_DISABLED_TARGETS (HWY_AVX3 | HWY_AVX3_DL)
#endif
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"

#include "shaders/TexturedSpanRows.h"

#include <cstring>

HWY_BEFORE_NAMESPACE();
namespace shaders {
namespace HWY_NAMESPACE {

namespace hn = hwy::HWY_NAMESPACE;

void TexturedSpanBGRA(const uint8_t* bytes, uint32_t width, uint32_t height, uint32_t bytesPerRow, float u0, float v0,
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

    alignas(64) uint32_t tail[64];
    for (uint32_t i = 0; i < count; i += uint32_t(N)) {
        const auto index = hn::Add(hn::Set(df, float(i)), lane);
        const auto u = hn::MulAdd(index, stepU, hn::Set(df, u0));
        const auto v = hn::MulAdd(index, stepV, hn::Set(df, v0));
        auto x = hn::Sub(hn::Mul(u, w), half), y = hn::Sub(hn::Mul(v, h), half);
        // Max first also turns NaN into 0, as the general sampler does.
        x = hn::Min(hn::Max(x, zero), lastX);
        y = hn::Min(hn::Max(y, zero), lastY);
        const auto x0 = hn::ConvertTo(di, x), y0 = hn::ConvertTo(di, y);
        const auto x1 = hn::Min(hn::Add(x0, hn::Set(di, 1)), lastXi);
        const auto y1 = hn::Min(hn::Add(y0, hn::Set(di, 1)), lastYi);
        const auto fx = hn::Sub(x, hn::ConvertTo(df, x0)), fy = hn::Sub(y, hn::ConvertTo(df, y0));
        const auto gx = hn::Sub(one, fx), gy = hn::Sub(one, fy);
        const auto w00 = hn::Mul(gx, gy), w10 = hn::Mul(fx, gy), w01 = hn::Mul(gx, fy), w11 = hn::Mul(fx, fy);
        const auto row0 = hn::Mul(y0, stride), row1 = hn::Mul(y1, stride);
        const auto a = hn::GatherIndex(du32, words, hn::Add(row0, x0));
        const auto b = hn::GatherIndex(du32, words, hn::Add(row0, x1));
        const auto c = hn::GatherIndex(du32, words, hn::Add(row1, x0));
        const auto d = hn::GatherIndex(du32, words, hn::Add(row1, x1));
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

} // namespace HWY_NAMESPACE
} // namespace shaders
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace shaders {

HWY_EXPORT(TexturedSpanBGRA);

void texturedSpanBGRA(const uint8_t* bytes, uint32_t width, uint32_t height, uint32_t bytesPerRow, float u0, float v0,
                      float du, float dv, uint32_t count, float alpha, uint8_t* out)
{
    HWY_DYNAMIC_DISPATCH(TexturedSpanBGRA)(bytes, width, height, bytesPerRow, u0, v0, du, dv, count, alpha, out);
}

} // namespace shaders
#endif
