#pragma once
// The row loops between YCbCr and BGRA, eight (or sixteen) pixels at once,
// built for each processor the SIMD library knows and picked at run time.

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

// BGRA (or RGBA) to YCbCr in fixed point: 14 fractional bits over 8-bit
// components, the coefficients per red, green and blue; the offsets are in
// output levels with the rounding half folded in.
struct YuvEncode {
    int32_t y[3], cb[3], cr[3];
    int32_t yOffset, cOffset;
};

// The luma of `w` pixels: (Σ y · component + yOffset) >> 14, held to a byte.
void encodeLumaRow(const uint8_t* row, uint32_t w, bool rgba, const YuvEncode& e, uint8_t* luma);
// The chroma of `n` whole 2 × 2 blocks of two rows, from the sums of their
// four pixels: (Σ c · sum + 4 · cOffset) >> 16, held to a byte.
void encodeChromaRow(const uint8_t* row0, const uint8_t* row1, uint32_t n, bool rgba, const YuvEncode& e, uint8_t* cb,
                     uint8_t* cr);

} // namespace shaders
