#pragma once
// The textured quads' span loop on BGRA bytes: bilinear reads of eight (or
// sixteen) pixels at once with gathered texel reads, built for each
// processor the SIMD library knows and picked at run time.

#include <cstddef>
#include <cstdint>

namespace shaders {

// Samples `count` pixels of a single-sample BGRA texture (`bytes`, `width` ×
// `height`, rows of `bytesPerRow`, a multiple of 4) at normalised (u0 + i·du,
// v0 + i·dv), bilinearly with the edges clamped, scales them by `alpha` and
// writes premultiplied BGRA bytes rounded as the layer rounds floats.
// `rowStep`, when given, is the change of (u, v) from this span to the next
// row's, along which the texels four rows on are fetched ahead.
void texturedSpanBGRA(const uint8_t* bytes, uint32_t width, uint32_t height, uint32_t bytesPerRow, float u0, float v0,
                      float du, float dv, uint32_t count, float alpha, uint8_t* out, const float* rowStep = nullptr);

// The same for a span along one line of the picture (dv = 0), separably in
// fixed point; within one level of the above.
void scaledSpanBGRA(const uint8_t* bytes, uint32_t width, uint32_t height, uint32_t bytesPerRow, float u0, float v0,
                    float du, uint32_t count, float alpha, uint8_t* out);

// `n` bytes of premultiplied pixels times `alpha`, each rounded as the
// layer rounds floats (a picture read pixel for pixel at partial opacity).
void opacitySpanBytes(const uint8_t* in, size_t n, float alpha, uint8_t* out);

} // namespace shaders
