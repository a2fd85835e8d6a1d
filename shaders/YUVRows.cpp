// The YCbCr-to-BGRA row loop, written once with Highway and compiled for
// each of its targets (this file includes itself through foreach_target.h).

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "shaders/YUVRows.cpp"
#include "shaders/HighwayTargets.h"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"

#include "shaders/YUVRows.h"

#include <algorithm>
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
    // Cut to an integer through the mantissa of v + 2^23 once floored (v lies in 0.5...255.5),
    // cheaper than a checked conversion.
    const VF magic = hn::Set(df, 8388608.0f);
    const VU magicBits = hn::Set(du, 0x4B000000u);
    auto toByte = [&](VF v) {
        v = hn::Floor(hn::MulAdd(hn::Min(hn::Max(v, zero), one), k255, half));
        return hn::Sub(hn::BitCast(du, hn::Add(v, magic)), magicBits);
    };
    // N pixels from luma at `y` and the chroma of their first pixel at `c` (and `r`).
    auto pixels = [&](const T* y, const T* c, const T* r, uint8_t* dst) {
        const VF Y = hn::Mul(hn::Sub(hn::Mul(load(y), scale), lumaOffset), lumaScale);
        const VF first = load(c);
        const VF second = interleaved ? first : load(r);
        const VF u = hn::Mul(hn::Sub(hn::Mul(hn::TableLookupLanes(first, cbLane), scale), centre), chromaScale);
        const VF v = hn::Mul(hn::Sub(hn::Mul(hn::TableLookupLanes(second, crLane), scale), centre), chromaScale);
        auto channel = [&](int k) { return hn::MulAdd(m[6 + k], v, hn::MulAdd(m[3 + k], u, hn::Mul(m[k], Y))); };
        VU word = hn::Set(du, 0xFF000000u);
        word = hn::Or(word, hn::ShiftLeft<16>(toByte(channel(0))));
        word = hn::Or(word, hn::ShiftLeft<8>(toByte(channel(1))));
        word = hn::Or(word, toByte(channel(2)));
        hn::StoreU(word, du, reinterpret_cast<uint32_t*>(dst));
    };
    const uint32_t cw = (w + 1) / 2;
    uint32_t x = 0;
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

void YuvRow8(const uint8_t* luma, const uint8_t* cb, const uint8_t* cr, bool interleaved, uint32_t w,
             const YuvDecode& d, uint8_t* out)
{
    YuvRow(luma, cb, cr, interleaved, w, d, out);
}

void YuvRow16(const uint16_t* luma, const uint16_t* cb, const uint16_t* cr, bool interleaved, uint32_t w,
              const YuvDecode& d, uint8_t* out)
{
    YuvRow(luma, cb, cr, interleaved, w, d, out);
}

} // namespace HWY_NAMESPACE
} // namespace shaders
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace shaders {

HWY_EXPORT(YuvRow8);
HWY_EXPORT(YuvRow16);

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
