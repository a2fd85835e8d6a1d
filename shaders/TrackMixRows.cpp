// The track mix kernel's YCbCr row loops, written once with Highway and
// compiled for each of its targets (this file includes itself through
// foreach_target.h).

#undef HWY_TARGET_INCLUDE
// The path has to lead back to this same file, because foreach_target.h includes it again for each
// further target.
#define HWY_TARGET_INCLUDE "shaders/TrackMixRows.cpp"
// The module's other hot loops stop at AVX2; so does this one.
#ifndef HWY_DISABLED_TARGETS
#define HWY_DISABLED_TARGETS (HWY_AVX3 | HWY_AVX3_DL)
#endif
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"

#include "shaders/TrackMixRows.h"

#include <algorithm>

// Code from here to HWY_AFTER_NAMESPACE is built with the current target's instructions. The
// HWY_NAMESPACE inside is named per target, so the copies can sit in one binary without clashing.
HWY_BEFORE_NAMESPACE();
namespace shaders {
namespace HWY_NAMESPACE {

namespace hn = hwy::HWY_NAMESPACE;

namespace {

// Gives the scalar loops the same limits that the saturating DemoteTo gives the vector loops.
inline uint8_t clampByte(int32_t v)
{
    return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
}

// Coefficients run red, green, blue but the bytes run blue, green, red, hence the crossed indices.
// With a luma offset of 16, yAdd is 1081344, so a black pixel gives 1081344 >> 16 = 16.
inline uint8_t lumaOf(const uint8_t* p, const YCbCrCoefficients& k)
{
    return clampByte((k.y[0] * p[2] + k.y[1] * p[1] + k.y[2] * p[0] + k.yAdd) >> 16);
}

} // namespace

// One pixel a 32-bit lane: blue, green and red taken out by masks.
void LumaRowBGRA(const uint8_t* bgra, uint8_t* y, uint32_t pixels, const YCbCrCoefficients& k)
{
    // Shared by both loops: the scalar one carries on where the vector one stops.
    uint32_t x = 0;
#if HWY_TARGET != HWY_SCALAR
    const hn::ScalableTag<int32_t> d;
    const hn::RebindToUnsigned<decltype(d)> du;
    // As many byte lanes as d has 32-bit lanes, so one store writes exactly N results.
    const hn::Rebind<uint8_t, decltype(d)> d8;
    const uint32_t N = uint32_t(hn::Lanes(d));
    const auto mask = hn::Set(d, 0xFF);
    const auto kr = hn::Set(d, k.y[0]), kg = hn::Set(d, k.y[1]), kb = hn::Set(d, k.y[2]);
    const auto add = hn::Set(d, k.yAdd);
    for (; x + N <= pixels; x += N) {
        // Rows need no alignment. Blue lands in the low byte of each lane and alpha in the top
        // one.
        const auto p = hn::BitCast(d, hn::LoadU(du, reinterpret_cast<const uint32_t*>(bgra + size_t(x) * 4)));
        const auto b = hn::And(p, mask);
        const auto g = hn::And(hn::ShiftRight<8>(p), mask);
        // The signed shift can smear alpha's top bit downwards; the mask removes it.
        const auto r = hn::And(hn::ShiftRight<16>(p), mask);
        const auto s = hn::ShiftRight<16>(hn::Add(hn::Add(hn::Mul(r, kr), hn::Mul(g, kg)), hn::Add(hn::Mul(b, kb), add)));
        hn::StoreU(hn::DemoteTo(d8, s), d8, y + x);
    }
#endif
    for (; x < pixels; ++x)
        y[x] = lumaOf(bgra + size_t(x) * 4, k);
}

void ChromaRowsBGRA(const uint8_t* rowA, const uint8_t* rowB, uint32_t width, uint32_t chroma, uint8_t* u, uint8_t* v,
                    uint8_t* uv, const YCbCrCoefficients& k)
{
    uint32_t cx = 0;
#if HWY_TARGET != HWY_SCALAR
    const hn::ScalableTag<int32_t> d;
    const hn::RebindToUnsigned<decltype(d)> du;
    const hn::Rebind<uint8_t, decltype(d)> d8;
    const uint32_t N = uint32_t(hn::Lanes(d));
    const auto mask = hn::Set(d, 0xFF);
    const auto add = hn::Set(d, k.cAdd);
    auto load = [&](const uint8_t* row, uint32_t pixel) {
        return hn::BitCast(d, hn::LoadU(du, reinterpret_cast<const uint32_t*>(row + size_t(pixel) * 4)));
    };
    // ShiftRight takes its count at compile time, so the run-time shift has to choose among fixed
    // ones.
    auto channel = [&](decltype(hn::Zero(d)) p, int shift) {
        return hn::And(shift == 0 ? p : shift == 8 ? hn::ShiftRight<8>(p) : hn::ShiftRight<16>(p), mask);
    };
    // The sums cover four pixels, so the shift by 2 makes the average, after the multiply to keep
    // the fraction. For pure blue with a coefficient of 32768 and a centre of 128, 1020 × 32768 >>
    // 2 is 8355840; adding 8421376 and shifting gives 256, which DemoteTo saturates to 255.
    auto combine = [&](const int32_t c[3], decltype(hn::Zero(d)) r, decltype(hn::Zero(d)) g, decltype(hn::Zero(d)) b) {
        const auto s = hn::Add(hn::Add(hn::Mul(r, hn::Set(d, c[0])), hn::Mul(g, hn::Set(d, c[1]))),
                               hn::Mul(b, hn::Set(d, c[2])));
        return hn::DemoteTo(d8, hn::ShiftRight<16>(hn::Add(hn::ShiftRight<2>(s), add)));
    };
    // Whole blocks only: both pixels of every block lie inside the row.
    for (; cx + N <= chroma && 2 * (cx + N) <= width; cx += N) {
        const auto a0 = load(rowA, 2 * cx), a1 = load(rowA, 2 * cx + N);
        const auto b0 = load(rowB, 2 * cx), b1 = load(rowB, 2 * cx + N);
        decltype(hn::Zero(d)) sums[3];
        for (int c = 0; c < 3; ++c) {
            const int shift = 16 - 8 * c;  // red, green, blue
            const auto lo = hn::Add(channel(a0, shift), channel(b0, shift));
            const auto hi = hn::Add(channel(a1, shift), channel(b1, shift));
            // Adds horizontal neighbours. With N = 4, lo holds columns 0 to 3 and hi 4 to 7; the
            // evens 0, 2, 4, 6 plus the odds 1, 3, 5, 7 give blocks 0 to 3 in order.
            sums[c] = hn::Add(hn::ConcatEven(d, hi, lo), hn::ConcatOdd(d, hi, lo));
        }
        const auto cb = combine(k.cb, sums[0], sums[1], sums[2]);
        const auto cr = combine(k.cr, sums[0], sums[1], sums[2]);
        hn::StoreU(cb, d8, u + cx);
        hn::StoreU(cr, d8, v + cx);
    }
    // Interleaves from the planes just written, so u and v must be writable even when the caller
    // only wants uv.
    if (uv)
        for (uint32_t i = 0; i < cx; ++i)
            uv[2 * i] = u[i], uv[2 * i + 1] = v[i];
#endif
    for (; cx < chroma; ++cx) {
        // For width 5, block 2 has xa = 4 and xb = 4, so the last column counts twice and the
        // divisor stays four. Only xb is limited: chroma must not exceed half the width, rounded
        // up.
        const uint32_t xa = 2 * cx, xb = std::min(xa + 1, width - 1);
        int32_t r = 0, g = 0, b = 0;
        for (const uint8_t* p : {rowA + size_t(xa) * 4, rowA + size_t(xb) * 4, rowB + size_t(xa) * 4, rowB + size_t(xb) * 4})
            b += p[0], g += p[1], r += p[2];
        // Same order of shifts as combine, so a block's bytes don't depend on which loop handled
        // it.
        const uint8_t ub = clampByte((((k.cb[0] * r + k.cb[1] * g + k.cb[2] * b) >> 2) + k.cAdd) >> 16);
        const uint8_t vb = clampByte((((k.cr[0] * r + k.cr[1] * g + k.cr[2] * b) >> 2) + k.cAdd) >> 16);
        u[cx] = ub;
        v[cx] = vb;
        if (uv)
            uv[2 * cx] = ub, uv[2 * cx + 1] = vb;
    }
}

} // namespace HWY_NAMESPACE
} // namespace shaders
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace shaders {

// Builds the table of per-target versions that the dispatch below chooses from, so it must precede
// the wrappers.
HWY_EXPORT(LumaRowBGRA);
HWY_EXPORT(ChromaRowsBGRA);

void lumaRowBGRA(const uint8_t* bgra, uint8_t* y, uint32_t pixels, const YCbCrCoefficients& k)
{
    HWY_DYNAMIC_DISPATCH(LumaRowBGRA)(bgra, y, pixels, k);
}

void chromaRowsBGRA(const uint8_t* rowA, const uint8_t* rowB, uint32_t width, uint32_t chroma, uint8_t* u, uint8_t* v,
                    uint8_t* uv, const YCbCrCoefficients& k)
{
    HWY_DYNAMIC_DISPATCH(ChromaRowsBGRA)(rowA, rowB, width, chroma, u, v, uv, k);
}

} // namespace shaders
#endif
