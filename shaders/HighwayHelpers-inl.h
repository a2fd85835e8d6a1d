// Small vector helpers shared by the row loops, compiled once per target by
// each file that includes it (after hwy/highway.h).

#if defined(SHADERS_HIGHWAY_HELPERS_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef SHADERS_HIGHWAY_HELPERS_INL_H_
#undef SHADERS_HIGHWAY_HELPERS_INL_H_
#else
#define SHADERS_HIGHWAY_HELPERS_INL_H_
#endif

#include "hwy/highway.h"

#include <cstring>

HWY_BEFORE_NAMESPACE();
namespace shaders {
namespace HWY_NAMESPACE {

// The integer part of v, for v in 0...2^31: a plain truncation, since no lane
// can overflow none needs the general conversion's fix-up.
template <class DF>
HWY_INLINE hwy::HWY_NAMESPACE::Vec<hwy::HWY_NAMESPACE::RebindToSigned<DF>> TruncatePositive(DF df,
                                                                                            hwy::HWY_NAMESPACE::Vec<DF> v)
{
    (void)df;
#if HWY_TARGET == HWY_AVX3_DL || HWY_TARGET == HWY_AVX3 || HWY_TARGET == HWY_AVX2 || HWY_TARGET == HWY_SSE4
    using VI = hwy::HWY_NAMESPACE::Vec<hwy::HWY_NAMESPACE::RebindToSigned<DF>>;
    constexpr size_t kBytes = sizeof(v.raw);
#if HWY_TARGET == HWY_AVX3_DL || HWY_TARGET == HWY_AVX3
    if constexpr (kBytes == 64)
        return VI{_mm512_cvttps_epi32(v.raw)};
    else
#endif
#if HWY_TARGET != HWY_SSE4
    if constexpr (kBytes == 32)
        return VI{_mm256_cvttps_epi32(v.raw)};
    else
#endif
        return VI{_mm_cvttps_epi32(v.raw)};
#else
    return hwy::HWY_NAMESPACE::ConvertTo(hwy::HWY_NAMESPACE::RebindToSigned<DF>(), v);
#endif
}

// Runs `shade` (a vector of BGRA words to the words written) along a row of
// `n` pixels. The last, partial vector reads zeros past the row's end and
// writes only the row's own pixels.
template <class DU, class Shade>
HWY_INLINE void ForEachPixelVector(DU du, const uint8_t* src, uint8_t* dst, uint32_t n, const Shade& shade)
{
    namespace hn = hwy::HWY_NAMESPACE;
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

} // namespace HWY_NAMESPACE
} // namespace shaders
HWY_AFTER_NAMESPACE();

#endif
