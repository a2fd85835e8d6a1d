// Picture effects: flips and mirrors, walls, lens and wave distortions,
// triangles, glitch, particles, and the video-effect openings.

#include "ShaderCommon.h"

using namespace shaders;

namespace {

// Flips left to right. The lambda works backwards, from an output position (u, v) to the source
// position (su, sv) it shows, as do the other remapKernel lambdas below: output u = 0.2 shows
// source 0.8.
TAVLO_KERNEL void MetalImageFlipFilter(const TavloComputeArgs* a, uint32_t y0, uint32_t y1)
{
    remapKernel(a, y0, y1, [](float u, float v, float& su, float& sv, float&) {
        su = 1 - u, sv = v;
        return true;
    });
}

TAVLO_KERNEL void MetalImageMirrorFilter(const TavloComputeArgs* a, uint32_t y0, uint32_t y1)
{
    remapKernel(a, y0, y1, [](float u, float v, float& su, float& sv, float&) {
        // The right half reflects the left: u = 0.7 reads 0.3. Both branches give 0.5 at the
        // middle, so the halves join without a jump.
        su = u < 0.5f ? u : 1 - u, sv = v;
        return true;
    });
}

TAVLO_KERNEL void MetalImageTVWallFilter(const TavloComputeArgs* a, uint32_t y0, uint32_t y1)
{
    remapKernel(a, y0, y1, [](float u, float v, float& su, float& sv, float&) {
        // The fractional part restarts the picture in each third, giving a 3 × 3 wall: u = 0.4
        // becomes 1.2 and reads 0.2.
        su = u * 3 - std::floor(u * 3), sv = v * 3 - std::floor(v * 3);
        return true;
    });
}

TAVLO_KERNEL void MetalImageVideoWallFilter(const TavloComputeArgs* a, uint32_t y0, uint32_t y1)
{
    remapKernel(a, y0, y1, [](float u, float v, float& su, float& sv, float&) {
        // As the 3 × 3 wall but with halves, so 2 × 2 copies: u = 0.75 becomes 1.5 and reads 0.5.
        su = u * 2 - std::floor(u * 2), sv = v * 2 - std::floor(v * 2);
        return true;
    });
}

TAVLO_KERNEL void MetalImageSwirlFilter(const TavloComputeArgs* a, uint32_t y0, uint32_t y1)
{
    remapKernel(a, y0, y1, [](float u, float v, float& su, float& sv, float&) {
        const float dx = u - 0.5f, dy = v - 0.5f, r = std::sqrt(dx * dx + dy * dy);
        su = u, sv = v;
        // The turn is 2 radians at the centre and fades with the square of t, reaching 0 at radius
        // 0.5, where it meets the untouched surroundings without a seam. At r = 0.25, t is 0.5 and
        // the angle 0.5. Distances are in fractions of each side, so on a picture that isn't
        // square the swirl is an ellipse.
        if (r < 0.5f) {
            const float t = (0.5f - r) / 0.5f;
            const float angle = t * t * 2.0f;
            const float s = std::sin(angle), c = std::cos(angle);
            su = 0.5f + dx * c - dy * s;
            sv = 0.5f + dx * s + dy * c;
        }
        return true;
    });
}

TAVLO_KERNEL void MetalImageFishEyeFilter(const TavloComputeArgs* a, uint32_t y0, uint32_t y1)
{
    remapKernel(a, y0, y1, [](float u, float v, float& su, float& sv, float&) {
        // Doubled so that r = 1 touches the middle of each side; the halving below undoes it.
        const float dx = (u - 0.5f) * 2, dy = (v - 0.5f) * 2, r = std::sqrt(dx * dx + dy * dy);
        su = u, sv = v;
        // r > 0 keeps the division by r off zero at the exact centre, which stays in place. At r =
        // 1 the factor k would be 1, so the bulge meets the plain picture smoothly.
        if (r < 1 && r > 0) {
            // Bulge: points near the centre come from closer to it.
            const float k = std::pow(r, 1.6f) / r;
            // At r = 0.5, k is about 0.66, so the pixel reads from radius 0.33 and the middle
            // looks enlarged.
            su = 0.5f + dx * k / 2, sv = 0.5f + dy * k / 2;
        }
        return true;
    });
}

TAVLO_KERNEL void MetalImageWaveFilter(const TavloComputeArgs* a, uint32_t y0, uint32_t y1)
{
    remapKernel(a, y0, y1, [](float u, float v, float& su, float& sv, float&) {
        // Each axis is displaced by a sine of the other, both taken from the original u and v, not
        // from the shifted values.
        su = u + 0.015f * std::sin(v * 25.0f), sv = v + 0.01f * std::sin(u * 20.0f);
        // Near the borders the displacement can point outside the picture; clamping holds it at
        // the edge.
        su = std::min(1.0f, std::max(0.0f, su)), sv = std::min(1.0f, std::max(0.0f, sv));
        return true;
    });
}

// Triangles: each cell of a grid is split along its diagonal; every
// triangle takes the colour at its centre.
TAVLO_KERNEL void MetalImageTriangleFilter(const TavloComputeArgs* a, uint32_t y0, uint32_t y1)
{
    const OutputRows rows = outputRows(a, y0, y1);
    const float cells = 20;
    // The cell height is scaled by the aspect ratio so that cells are square in pixels: at 1920 ×
    // 1080, ch is about 0.089, giving 96 × 96 pixels. The max avoids dividing by a zero height.
    const float cw = 1.0f / cells, ch = cw * float(rows.width) / float(std::max(1u, rows.height));
    remapKernel(a, y0, y1, [&](float u, float v, float& su, float& sv, float&) {
        const float cx = std::floor(u / cw), cy = std::floor(v / ch);
        const float fx = u / cw - cx, fy = v / ch - cy;
        // Compares the position inside the cell with its diagonal; the two thirds and one third
        // below are the centroid of the half it falls in.
        const bool upper = fx > fy;
        su = (cx + (upper ? 2.0f / 3 : 1.0f / 3)) * cw;
        sv = (cy + (upper ? 1.0f / 3 : 2.0f / 3)) * ch;
        // The last row of cells may overhang the bottom: 1080 / 96 is 11.25 rows, so a centre
        // there can lie beyond 1.
        su = std::min(1.0f, su), sv = std::min(1.0f, sv);
        return true;
    });
}

// Glitch: the picture shifted vertically by the step's offset (buffer 0)
// and split into colour channels by the colour offset (buffer 1).
TAVLO_KERNEL void MetalImageGlitchFilter(const TavloComputeArgs* a, uint32_t y0, uint32_t y1)
{
    // The fallback of 1 is a whole turn, which the wrap below reduces to no shift.
    const float offsetY = paramAt<float>(a->buffers, 0, 4, 1.0f);
    const float split = param<float>(a->buffers, 1, 0);
    const TavloTexture& src = a->textures[1];
    const OutputRows rows = outputRows(a, y0, y1);
    float* row = rowScratch(a, 0, size_t(rows.width) * 4);
    for (uint32_t y = rows.begin; y < rows.end; ++y) {
        float v = (float(y) + 0.5f) / float(rows.height) + offsetY;
        // Wraps the shifted picture round, for negative offsets too: 0.9 + 0.3 reads 0.2.
        v -= std::floor(v);
        for (uint32_t x = 0; x < rows.width; ++x) {
            const float u = (float(x) + 0.5f) / float(rows.width);
            float r[4], g[4], b[4];
            sample(src, u + split, v, r);
            sample(src, u, v, g);
            sample(src, u - split, v, b);
            float* p = row + x * 4;
            // Red and blue come from opposite sides of the pixel, while green and alpha stay
            // unshifted, so the coverage follows the green picture.
            p[0] = r[0], p[1] = g[1], p[2] = b[2], p[3] = g[3];
        }
        storeRow(a->textures[0], y, row, rows.width);
    }
}

// Particles (texture 4) laid over the input, faded by the opacity (buffer 0).
TAVLO_KERNEL void MetalImageParticleFilter(const TavloComputeArgs* a, uint32_t y0, uint32_t y1)
{
    const float opacity = param<float>(a->buffers, 0, 1.0f);
    const TavloTexture& particles = a->textures[4];
    const OutputRows rows = outputRows(a, y0, y1);
    float* row = rowScratch(a, 0, size_t(rows.width) * 4);
    float* over = rowScratch(a, 1, size_t(rows.width) * 4);
    for (uint32_t y = rows.begin; y < rows.end; ++y) {
        sampleRow(a->textures[1], y, rows.width, rows.height, row);
        // Without particles the input row is stored as it was sampled.
        if (bound(particles)) {
            sampleRow(particles, y, rows.width, rows.height, over);
            for (uint32_t x = 0; x < rows.width; ++x) {
                float* p = row + x * 4;
                const float* q = over + x * 4;
                // Premultiplied "over" with the opacity scaling colour and alpha alike: alpha 0.5
                // at opacity 0.5 leaves 0.75 of the input.
                const float k = 1 - q[3] * opacity;
                for (int c = 0; c < 4; ++c)
                    p[c] = q[c] * opacity + p[c] * k;
            }
        }
        storeRow(a->textures[0], y, row, rows.width);
    }
}

// Mirrors by the flags of buffers 0 (top to bottom) and 1 (left to right).
TAVLO_KERNEL void VEMetalImageHVFlipFilter(const TavloComputeArgs* a, uint32_t y0, uint32_t y1)
{
    const bool vertical = param<uint8_t>(a->buffers, 0, 0) != 0;
    const bool horizontal = param<uint8_t>(a->buffers, 1, 0) != 0;
    remapKernel(a, y0, y1, [&](float u, float v, float& su, float& sv, float&) {
        // With both flags set the picture is turned by 180°; with neither it is unchanged.
        su = horizontal ? 1 - u : u, sv = vertical ? 1 - v : v;
        return true;
    });
}

// The openings: the picture appears through a gap that widens from the
// centre as the progress (buffer 0) runs from 0 to 1; outside the gap shows
// the second input when there is one.
template <bool Horizontal>
TAVLO_KERNEL void opening(const TavloComputeArgs* a, uint32_t y0, uint32_t y1)
{
    const float progress = clamp01(param<float>(a->buffers, 0, 0));
    const TavloTexture& first = a->textures[1];
    const TavloTexture& second = a->textures[2];
    const OutputRows rows = outputRows(a, y0, y1);
    float* row = rowScratch(a, 0, size_t(rows.width) * 4);
    for (uint32_t y = rows.begin; y < rows.end; ++y) {
        const float v = (float(y) + 0.5f) / float(rows.height);
        for (uint32_t x = 0; x < rows.width; ++x) {
            const float u = (float(x) + 0.5f) / float(rows.width);
            // Distance from the centre line, across the width or the height according to the
            // template argument, so the gap opens equally to both sides.
            const float d = std::fabs((Horizontal ? u : v) - 0.5f);
            float* p = row + x * 4;
            // Half the progress lies on each side: 0.5 shows the first input from 0.25 to 0.75. At
            // 1 the limit is 0.5, which covers the whole picture.
            if (d <= progress / 2)
                sample(first, u, v, p);
            else if (bound(second))
                sample(second, u, v, p);
            else
                p[0] = p[1] = p[2] = p[3] = 0;
        }
        storeRow(a->textures[0], y, row, rows.width);
    }
}

// Named wrappers give each direction its own entry in the table below; this one opens sideways,
// the next up and down.
void VEMetalImageOpening02(const TavloComputeArgs* a, uint32_t y0, uint32_t y1) { opening<true>(a, y0, y1); }
void VEMetalImageVerticleOpeningFilter(const TavloComputeArgs* a, uint32_t y0, uint32_t y1) { opening<false>(a, y0, y1); }

// Initialising this constant performs the registration. The functions are local to this file, so a
// new kernel also needs an entry here to be found by its name.
const bool registered = registerFunctions({
    kernel("MetalImageFlipFilter", MetalImageFlipFilter),
    kernel("MetalImageMirrorFilter", MetalImageMirrorFilter),
    kernel("MetalImageTVWallFilter", MetalImageTVWallFilter),
    kernel("MetalImageVideoWallFilter", MetalImageVideoWallFilter),
    kernel("MetalImageSwirlFilter", MetalImageSwirlFilter),
    kernel("MetalImageFishEyeFilter", MetalImageFishEyeFilter),
    kernel("MetalImageWaveFilter", MetalImageWaveFilter),
    kernel("MetalImageTriangleFilter", MetalImageTriangleFilter),
    kernel("MetalImageGlitchFilter", MetalImageGlitchFilter),
    kernel("MetalImageParticleFilter", MetalImageParticleFilter),
    kernel("VEMetalImageHVFlipFilter", VEMetalImageHVFlipFilter),
    kernel("VEMetalImageOpening02", VEMetalImageOpening02),
    kernel("VEMetalImageVerticleOpeningFilter", VEMetalImageVerticleOpeningFilter),
});

} // namespace
