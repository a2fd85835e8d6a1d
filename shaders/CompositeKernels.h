#pragma once
// Byte-level helpers of the render's composing kernels (merge, mix,
// transitions): premultiplied BGRA "over" in fixed point, and whether a
// texture can be read straight at the output's size.

#include "ShaderCommon.h"

namespace shaders {

// out = upper + lower × (1 − upper alpha), per channel, rounded; rows of `pixels` BGRA pixels.
void overBytes(const uint8_t* lower, const uint8_t* upper, uint8_t* out, uint32_t pixels);

// A single-sample BGRA8 texture of exactly w × h.
bool isDirectBGRA(const TavloTexture& t, uint32_t w, uint32_t h);

} // namespace shaders
