#pragma once
// The track mix kernel's YCbCr row loops on BGRA bytes, several pixels at
// once, built for each processor the SIMD library knows and picked at run
// time. Fixed point with 16 fractional bits: the coefficients are the
// matrix's, scaled by 65536 and rounded; `add` holds the offset (and the
// rounding half) in the same units.

#include <cstdint>

namespace shaders {

struct YCbCrCoefficients {
    int32_t y[3];  // R, G, B
    int32_t cb[3];
    int32_t cr[3];
    int32_t yAdd;  // luma offset × 65536 + 32768
    int32_t cAdd;  // chroma centre × 65536 + 32768
};

// y[x] = clamp((y·(R, G, B) + yAdd) / 65536) for `pixels` BGRA pixels.
void lumaRowBGRA(const uint8_t* bgra, uint8_t* y, uint32_t pixels, const YCbCrCoefficients& k);

// The chroma of 2 × 2 blocks of two rows: for block i, the sums R, G, B of
// pixels 2i and 2i + 1 of both rows (the last pixel stands in for a missing
// right neighbour when `width` is odd); u[i] = clamp(((cb·(R, G, B)) >> 2 +
// cAdd) / 65536), v[i] likewise, uv[2i], uv[2i + 1] = u[i], v[i] when `uv`
// is set. `chroma` blocks, `width` pixels a row.
void chromaRowsBGRA(const uint8_t* rowA, const uint8_t* rowB, uint32_t width, uint32_t chroma, uint8_t* u,
                    uint8_t* v, uint8_t* uv, const YCbCrCoefficients& k);

} // namespace shaders
