#pragma once
// Row loops of the colour kernels on BGRA bytes, eight (or sixteen) pixels
// at once, built for each processor the SIMD library knows and picked at run
// time: the colour nodes' affine step, the look-up table and the white balance.

#include <cstdint>

namespace shaders {

// out = coefficients · (B, G, R, A) per colour byte (B, G, R), the
// coefficients given per input byte as `coef[input][output]`, bytes in and
// out as levels (0...255); each colour is clamped to [0, alpha] and rounded,
// alpha is kept. Premultiplied colour in and out.
void affineRowBGRA(const uint8_t* src, uint8_t* dst, uint32_t n, const float coef[4][3]);


// Recolours `n` premultiplied BGRA pixels of `src` into `dst` through a
// 512 × 512 BGRA table of 8 × 8 tiles of 64 × 64 (`table`, rows of
// `tableRowBytes`): blue picks the two nearest tiles, red and green the
// place in each, all interpolated linearly; `intensity` mixes the result
// with the picture. The arithmetic is the kernel's general path, in the
// same order, on straight colour.
void lookupRowBGRA(const uint8_t* src, uint8_t* dst, uint32_t n, const uint8_t* table, uint32_t tableRowBytes,
                   float intensity);

// The white balance of `n` premultiplied BGRA pixels: the tint moves the
// colour along the I-Q axis, the temperature mixes it towards a warm overlay;
// on straight colour, premultiplied again.
void whiteBalanceRowBGRA(const uint8_t* src, uint8_t* dst, uint32_t n, float temperature, float tint);

} // namespace shaders
