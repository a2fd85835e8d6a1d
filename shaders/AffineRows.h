#pragma once
// The colour nodes' affine step on BGRA bytes, sixteen pixels at once, built
// for each processor the SIMD library knows and picked at run time. It has a
// file of its own because it alone is also built for the processors with
// AVX-512's dot products, which sum each output's products in two
// instructions where the plain multiply-adds take four.

#include <cstddef>
#include <cstdint>

namespace shaders {

// out = coefficients · (B, G, R, A) per colour byte (B, G, R), the
// coefficients given per input byte as `coef[input][output]`, bytes in and
// out as levels (0...255); each colour is clamped to [0, alpha] and rounded,
// alpha is kept. Premultiplied colour in and out; `n` pixels of each of
// `rows` rows, the rows `srcStride` and `dstStride` bytes apart. With
// `stream` the output is stored past the cache, for pictures too large to
// stay in it, so its memory is not read in before it is written; the bytes
// are the same.
void affineRowsBGRA(const uint8_t* src, size_t srcStride, uint8_t* dst, size_t dstStride, uint32_t n, uint32_t rows,
                    const float coef[4][3], bool stream);

} // namespace shaders
