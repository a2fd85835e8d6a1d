#pragma once
// The composing kernels' row loop on BGRA bytes, eight (or sixteen) pixels
// at once, built for each processor the SIMD library knows and picked at run
// time.

#include <cstdint>

namespace shaders {

// Premultiplied "over" of `pixels` BGRA pixels: out = upper + lower × (1 −
// upper alpha) per channel, the product rounded as t = lower·keep + 128,
// (t + t / 256) / 256, the sum held to 255. `out` may be `lower` or `upper`.
void overRowBGRA(const uint8_t* lower, const uint8_t* upper, uint8_t* out, uint32_t pixels);

} // namespace shaders
