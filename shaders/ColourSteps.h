#pragma once
// Colour steps that are affine on straight colour, run straight on
// premultiplied BGRA bytes where the textures allow: the colour nodes, the
// looks, brightness and the iOS-style blur's colour step share them.

#include "CompositeKernels.h"
#include "ShaderCommon.h"

namespace shaders {

// A colour step that is affine on straight colour, out = c · a + add, with c
// and out as (r, g, b) in 0...1.
struct Affine {
    float a[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};  // [input][output]
    float add[3] = {0, 0, 0};

    // The step mixed with the picture by `k`: c + (step(c) − c) · k.
    Affine mixed(float k) const
    {
        Affine m;
        for (int i = 0; i < 3; ++i) {
            for (int o = 0; o < 3; ++o)
                m.a[i][o] = (i == o ? 1.0f : 0.0f) + (a[i][o] - (i == o ? 1.0f : 0.0f)) * k;
            m.add[i] = add[i] * k;
        }
        return m;
    }
    // Then `(v + offset − 0.5) · scale + 0.5` on each channel.
    Affine then(float scale, float offset) const
    {
        Affine m;
        for (int o = 0; o < 3; ++o) {
            for (int i = 0; i < 3; ++i)
                m.a[i][o] = a[i][o] * scale;
            m.add[o] = (add[o] + offset - 0.5f) * scale + 0.5f;
        }
        return m;
    }
};

// Runs `row(src, dst, width)` over the rows [y0, y1) of the output when the
// input (slot 1) and the output (slot 0) are both BGRA bytes of the output's
// size, the case a row loop on bytes serves. Answers false, having done
// nothing, when they are not.
template <class Row>
bool directRowsBGRA(const TavloComputeArgs* args, uint32_t y0, uint32_t y1, const Row& row)
{
    const TavloTexture& in = args->textures[1];
    const TavloTexture& out = args->textures[0];
    const OutputRows rows = outputRows(args, y0, y1);
    if (!isDirectBGRA(in, rows.width, rows.height) || !isDirectBGRA(out, rows.width, rows.height))
        return false;
    for (uint32_t y = rows.begin; y < rows.end; ++y)
        row(in.bytes + size_t(y) * in.bytesPerRow, out.bytes + size_t(y) * out.bytesPerRow, rows.width);
    return true;
}

// The step straight on premultiplied BGRA bytes, for the common case of an
// input texture of the output's size. On premultiplied colour the step is
// `c · a + add · alpha`, so no division is needed; results are clamped to
// [0, alpha] as the general path clamps before premultiplying. With `rect`
// (x, y, width, height as fractions from the top left) the step applies to
// the pixels whose centres lie inside it and the others are copied, as the
// general path passes them through. Answers false when the textures do not
// fit that case.
bool affineBytes(const TavloComputeArgs* args, uint32_t y0, uint32_t y1, const Affine& f, const float* rect = nullptr);

} // namespace shaders
