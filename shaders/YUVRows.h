#pragma once
// The YCbCr-to-BGRA row loop, eight (or sixteen) pixels at once, built for
// each processor the SIMD library knows and picked at run time.

#include <cstdint>

namespace shaders {

// How samples become colour: with s the sample over its full scale (255 or
// 65535), Y' = (s − lumaOffset) · lumaScale and C' = (s − chromaCentre) ·
// chromaScale, and (R, G, B) = m · (Y', Cb', Cr') clamped to 0...1; `m` is
// column-major (the luma, Cb and Cr columns of R, G, B).
struct YuvDecode {
    float m[9];
    float lumaOffset, lumaScale, chromaCentre, chromaScale;
};

// One row of `w` opaque BGRA pixels from a row of luma and the chroma row
// that covers it, at half the width (pixel x takes chroma sample x / 2). With
// `interleaved` the chroma is one row of Cb, Cr pairs at `cb` (and `cr` is
// unused); otherwise two rows. 8-bit and 16-bit samples.
void yuvRowToBGRA(const uint8_t* luma, const uint8_t* cb, const uint8_t* cr, bool interleaved, uint32_t w,
                  const YuvDecode& d, uint8_t* out);
void yuvRowToBGRA(const uint16_t* luma, const uint16_t* cb, const uint16_t* cr, bool interleaved, uint32_t w,
                  const YuvDecode& d, uint8_t* out);

} // namespace shaders
