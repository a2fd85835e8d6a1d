#pragma once
// The separable blur's band loop on BGRA bytes in 16-bit fixed point,
// sixteen channel values at once, built for each processor the SIMD library
// knows and picked at run time.

#include <cstddef>
#include <cstdint>

namespace shaders {

// Blurs the rows [y0, y1) of a w × h premultiplied BGRA picture into `dst`:
// horizontally with `hTaps` weights at offsets −hRadius…hRadius, then
// vertically with `vTaps` at −vRadius…vRadius, edges clamped or (with
// `zeroEdges`) transparent outside. Weights are fractions of 1 << 15, each
// below 1 << 15. Values carry 7 fractional bits between the passes, so the
// result is within a level of the exact one. `scratch` holds at least
// blurBandScratch(w, hRadius, vRadius) values.
void blurBandBGRA(const uint8_t* src, size_t srcStride, uint8_t* dst, size_t dstStride, uint32_t w, uint32_t h,
                  uint32_t y0, uint32_t y1, const int16_t* hTaps, int hRadius, const int16_t* vTaps, int vRadius,
                  bool zeroEdges, int16_t* scratch);

size_t blurBandScratch(uint32_t w, int hRadius, int vRadius);

} // namespace shaders
