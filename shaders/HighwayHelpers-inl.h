// Small vector helpers shared by the row loops, compiled once per target by
// each file that includes it (after hwy/highway.h).

#if defined(SHADERS_HIGHWAY_HELPERS_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef SHADERS_HIGHWAY_HELPERS_INL_H_
#undef SHADERS_HIGHWAY_HELPERS_INL_H_
#else
#define SHADERS_HIGHWAY_HELPERS_INL_H_
#endif

#include "hwy/highway.h"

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
#if HWY_TARGET == HWY_AVX3 || HWY_TARGET == HWY_AVX2 || HWY_TARGET == HWY_SSE4
    using VI = hwy::HWY_NAMESPACE::Vec<hwy::HWY_NAMESPACE::RebindToSigned<DF>>;
    constexpr size_t kBytes = sizeof(v.raw);
#if HWY_TARGET == HWY_AVX3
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

} // namespace HWY_NAMESPACE
} // namespace shaders
HWY_AFTER_NAMESPACE();

#endif
