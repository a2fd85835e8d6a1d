// The composing row loop, written once with Highway and compiled for each of
// its targets (this file includes itself through foreach_target.h).

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "shaders/CompositeRows.cpp"
#include "shaders/HighwayTargets.h"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"

#include "shaders/CompositeRows.h"

#include <algorithm>
#include <cstring>

HWY_BEFORE_NAMESPACE();
namespace shaders {
namespace HWY_NAMESPACE {

namespace hn = hwy::HWY_NAMESPACE;

// Two channels per 32-bit lane (blue and red, then green and alpha), each in
// its own 16 bits: the products and the rounding never carry into the other.
void OverRowBGRA(const uint8_t* lower, const uint8_t* upper, uint8_t* out, uint32_t pixels)
{
#if HWY_TARGET == HWY_SCALAR
    for (uint32_t i = 0; i < pixels * 4; ++i) {
        const uint32_t t = uint32_t(lower[i]) * (255u - upper[(i & ~3u) + 3]) + 128u;
        const uint32_t v = uint32_t(upper[i]) + ((t + (t >> 8)) >> 8);
        out[i] = uint8_t(v < 255u ? v : 255u);
    }
#else
    const hn::ScalableTag<uint32_t> du;
    const hn::Repartition<uint8_t, decltype(du)> d8;
    const size_t N = hn::Lanes(du);
    const auto pair = hn::Set(du, 0x00FF00FFu);
    const auto round = hn::Set(du, 0x00800080u);
    const auto k255 = hn::Set(du, 255u);
    auto scaled = [&](hn::Vec<decltype(du)> channels, hn::Vec<decltype(du)> keep) {
        auto t = hn::Add(hn::Mul(channels, keep), round);
        t = hn::Add(t, hn::And(hn::ShiftRight<8>(t), pair));
        return hn::And(hn::ShiftRight<8>(t), pair);
    };
    alignas(64) uint32_t a[64], b[64], c[64];
    for (uint32_t x = 0; x < pixels; x += uint32_t(N)) {
        const uint32_t m = uint32_t(std::min<size_t>(N, pixels - x));
        const bool whole = m == N;
        const uint32_t* lo32 = reinterpret_cast<const uint32_t*>(lower + size_t(x) * 4);
        const uint32_t* up32 = reinterpret_cast<const uint32_t*>(upper + size_t(x) * 4);
        if (!whole) {
            std::memcpy(a, lower + size_t(x) * 4, size_t(m) * 4);
            std::memcpy(b, upper + size_t(x) * 4, size_t(m) * 4);
            lo32 = a, up32 = b;
        }
        const auto lo = hn::LoadU(du, lo32);
        const auto up = hn::LoadU(du, up32);
        const auto keep = hn::Sub(k255, hn::ShiftRight<24>(up));
        const auto under = hn::Or(scaled(hn::And(lo, pair), keep),
                                  hn::ShiftLeft<8>(scaled(hn::And(hn::ShiftRight<8>(lo), pair), keep)));
        const auto sum = hn::BitCast(du, hn::SaturatedAdd(hn::BitCast(d8, up), hn::BitCast(d8, under)));
        if (whole) {
            hn::StoreU(sum, du, reinterpret_cast<uint32_t*>(out + size_t(x) * 4));
        } else {
            hn::Store(sum, du, c);
            std::memcpy(out + size_t(x) * 4, c, size_t(m) * 4);
        }
    }
#endif
}

} // namespace HWY_NAMESPACE
} // namespace shaders
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace shaders {

HWY_EXPORT(OverRowBGRA);

void overRowBGRA(const uint8_t* lower, const uint8_t* upper, uint8_t* out, uint32_t pixels)
{
    HWY_DYNAMIC_DISPATCH(OverRowBGRA)(lower, upper, out, pixels);
}

} // namespace shaders
#endif
