// Mosaic, mask, outline and feather kernels.

#include "ShaderCommon.h"

using namespace shaders;

namespace {

// A mosaic over a region (buffers 2–5: x, y from the top left, width,
// height, as fractions) turned by buffer 6 (radians) about its centre.
// Style 0 pixelates in cells of `strength` / 2 pixels; other styles blur
// with a radius of `strength` / 4 pixels. Buffer 1 fades the effect (0–100).
TAVLO_KERNEL void MetalImageMosaicFilter(const TavloComputeArgs* a, uint32_t y0, uint32_t y1)
{
    const float strength = param<float>(a->buffers, 0, 18);
    const float alpha = clamp01(param<float>(a->buffers, 1, 100) / 100.0f);
    const float rx = param<float>(a->buffers, 2, 0.1f), ry = param<float>(a->buffers, 3, 0.1f);
    const float rw = param<float>(a->buffers, 4, 0.1f), rh = param<float>(a->buffers, 5, 0.1f);
    const float radian = param<float>(a->buffers, 6, 0);
    const int32_t style = param<int32_t>(a->buffers, 7, 0);
    const TavloTexture& src = a->textures[1];
    const OutputRows rows = outputRows(a, y0, y1);
    if (rows.begin >= rows.end)
        return;
    const float W = float(rows.width), H = float(rows.height);
    // The region in pixels.
    const float cx = (rx + rw / 2) * W, cy = (ry + rh / 2) * H, hw = rw * W / 2, hh = rh * H / 2;
    const float s = std::sin(radian), c = std::cos(radian);
    const float cell = std::max(1.0f, strength / 2);
    const float blur = std::max(1.0f, strength / 4);
    float* row = rowScratch(a, 0, size_t(rows.width) * 4);
    for (uint32_t y = rows.begin; y < rows.end; ++y) {
        sampleRow(src, y, rows.width, rows.height, row);
        for (uint32_t x = 0; x < rows.width; ++x) {
            // The pixel in the region's own axes.
            const float dx = float(x) + 0.5f - cx, dy = float(y) + 0.5f - cy;
            const float lx = dx * c + dy * s, ly = -dx * s + dy * c;
            if (std::fabs(lx) > hw || std::fabs(ly) > hh)
                continue;
            float effect[4] = {0, 0, 0, 0};
            if (style == 0) {
                const float qx = (std::floor((lx + hw) / cell) + 0.5f) * cell - hw;
                const float qy = (std::floor((ly + hh) / cell) + 0.5f) * cell - hh;
                const float px = cx + qx * c - qy * s, py = cy + qx * s + qy * c;
                sample(src, px / W, py / H, effect);
            } else {
                float t[4];
                int n = 0;
                for (int j = -2; j <= 2; ++j)
                    for (int i = -2; i <= 2; ++i, ++n) {
                        sample(src, (float(x) + 0.5f + i * blur) / W, (float(y) + 0.5f + j * blur) / H, t);
                        for (int k = 0; k < 4; ++k)
                            effect[k] += t[k];
                    }
                for (int k = 0; k < 4; ++k)
                    effect[k] /= float(n);
            }
            float* p = row + x * 4;
            for (int k = 0; k < 4; ++k)
                p[k] += (effect[k] - p[k]) * alpha;
        }
        storeRow(a->textures[0], y, row, rows.width);
    }
}

// The mask (texture 4) placed by centre and scale (buffer 0: centre x, y,
// scale x, y as fractions, strength, invert byte), its brightness times its
// alpha giving the picture's coverage; the strength softens it in pixels.
TAVLO_KERNEL void MetalImageMaskFilter2(const TavloComputeArgs* a, uint32_t y0, uint32_t y1)
{
    const float cx = paramAt<float>(a->buffers, 0, 0, 0), cy = paramAt<float>(a->buffers, 0, 4, 0);
    const float sx = paramAt<float>(a->buffers, 0, 8, 1), sy = paramAt<float>(a->buffers, 0, 12, 1);
    const float strength = std::max(0.0f, paramAt<float>(a->buffers, 0, 16, 0));
    const bool invert = paramAt<uint8_t>(a->buffers, 0, 20, 0) != 0;
    const TavloTexture& mask = a->textures[4];
    const OutputRows rows = outputRows(a, y0, y1);
    float* row = rowScratch(a, 0, size_t(rows.width) * 4);
    for (uint32_t y = rows.begin; y < rows.end; ++y) {
        sampleRow(a->textures[1], y, rows.width, rows.height, row);
        const float v = (float(y) + 0.5f) / float(rows.height);
        for (uint32_t x = 0; x < rows.width; ++x) {
            const float u = (float(x) + 0.5f) / float(rows.width);
            float coverage = 1;
            if (bound(mask) && sx != 0 && sy != 0) {
                const float mu = (u - 0.5f) / sx - cx + 0.5f, mv = (v - 0.5f) / sy - cy + 0.5f;
                const float du = strength / float(rows.width) / std::fabs(sx), dv = strength / float(rows.height) / std::fabs(sy);
                const float offsets[5][2] = {{0, 0}, {du, 0}, {-du, 0}, {0, dv}, {0, -dv}};
                coverage = 0;
                for (const auto& o : offsets) {
                    float m[4];
                    sample(mask, mu + o[0], mv + o[1], m, true);
                    coverage += clamp01(luminance(m[0], m[1], m[2]));
                }
                coverage /= 5;
            }
            if (invert)
                coverage = 1 - coverage;
            for (int k = 0; k < 4; ++k)
                row[x * 4 + k] *= coverage;
        }
        storeRow(a->textures[0], y, row, rows.width);
    }
}

// Sobel magnitude of the brightness around each pixel, as grey.
void edgeMagnitude(const TavloComputeArgs* a, uint32_t y0, uint32_t y1, bool directional)
{
    const TavloTexture& src = a->textures[1];
    const OutputRows rows = outputRows(a, y0, y1);
    float* row = rowScratch(a, 0, size_t(rows.width) * 4);
    const float du = 1.0f / float(rows.width), dv = 1.0f / float(rows.height);
    for (uint32_t y = rows.begin; y < rows.end; ++y) {
        const float v = (float(y) + 0.5f) / float(rows.height);
        for (uint32_t x = 0; x < rows.width; ++x) {
            const float u = (float(x) + 0.5f) / float(rows.width);
            float l[3][3];
            for (int j = -1; j <= 1; ++j)
                for (int i = -1; i <= 1; ++i) {
                    float t[4];
                    sample(src, u + i * du, v + j * dv, t);
                    l[j + 1][i + 1] = luminance(t[0], t[1], t[2]);
                }
            const float gx = (l[0][2] + 2 * l[1][2] + l[2][2]) - (l[0][0] + 2 * l[1][0] + l[2][0]);
            const float gy = (l[2][0] + 2 * l[2][1] + l[2][2]) - (l[0][0] + 2 * l[0][1] + l[0][2]);
            const float magnitude = std::sqrt(gx * gx + gy * gy);
            float* p = row + x * 4;
            if (directional) {
                // Magnitude, then the gradient's direction rounded to 45° and moved into 0…1.
                float dx = 0, dy = 0;
                if (magnitude > 0) {
                    dx = std::round(gx / magnitude);
                    dy = std::round(gy / magnitude);
                }
                p[0] = magnitude, p[1] = (dx + 1) / 2, p[2] = (dy + 1) / 2;
            } else {
                p[0] = p[1] = p[2] = magnitude;
            }
            p[3] = 1;
        }
        storeRow(a->textures[0], y, row, rows.width);
    }
}

TAVLO_KERNEL void MetalImageOutlineFilter(const TavloComputeArgs* a, uint32_t y0, uint32_t y1)
{
    edgeMagnitude(a, y0, y1, false);
}

TAVLO_KERNEL void kDirectionalSobelEdgeDetection(const TavloComputeArgs* a, uint32_t y0, uint32_t y1)
{
    edgeMagnitude(a, y0, y1, true);
}

// Keeps the edge where it is the strongest along its gradient; between the
// lower and upper thresholds (buffers 1 and 0) its strength ramps up to 1.
TAVLO_KERNEL void kDirectionalNonmaximumSuppression(const TavloComputeArgs* a, uint32_t y0, uint32_t y1)
{
    const float upper = param<float>(a->buffers, 0, 0.4f), lower = param<float>(a->buffers, 1, 0.1f);
    const TavloTexture& src = a->textures[1];
    const OutputRows rows = outputRows(a, y0, y1);
    float* row = rowScratch(a, 0, size_t(rows.width) * 4);
    const float du = 1.0f / float(rows.width), dv = 1.0f / float(rows.height);
    for (uint32_t y = rows.begin; y < rows.end; ++y) {
        const float v = (float(y) + 0.5f) / float(rows.height);
        for (uint32_t x = 0; x < rows.width; ++x) {
            const float u = (float(x) + 0.5f) / float(rows.width);
            float centre[4], before[4], after[4];
            sample(src, u, v, centre);
            const float dx = std::round(centre[1] * 2 - 1), dy = std::round(centre[2] * 2 - 1);
            sample(src, u + dx * du, v + dy * dv, after);
            sample(src, u - dx * du, v - dy * dv, before);
            const float m = centre[0];
            float keep = (m >= before[0] && m >= after[0]) ? 1.0f : 0.0f;
            const float ramp = upper > lower ? clamp01((m - lower) / (upper - lower)) : (m >= upper ? 1.0f : 0.0f);
            keep *= ramp * ramp * (3 - 2 * ramp);
            float* p = row + x * 4;
            p[0] = p[1] = p[2] = keep;
            p[3] = 1;
        }
        storeRow(a->textures[0], y, row, rows.width);
    }
}

// The strongest edge among each pixel's eight neighbours and itself, so the
// smoothing keeps clear of edges by a pixel.
TAVLO_KERNEL void kNearbyTexelSamplingFilter(const TavloComputeArgs* a, uint32_t y0, uint32_t y1)
{
    const TavloTexture& src = a->textures[1];
    const OutputRows rows = outputRows(a, y0, y1);
    float* row = rowScratch(a, 0, size_t(rows.width) * 4);
    const float du = 1.0f / float(rows.width), dv = 1.0f / float(rows.height);
    for (uint32_t y = rows.begin; y < rows.end; ++y) {
        const float v = (float(y) + 0.5f) / float(rows.height);
        for (uint32_t x = 0; x < rows.width; ++x) {
            const float u = (float(x) + 0.5f) / float(rows.width);
            float strongest = 0;
            for (int j = -1; j <= 1; ++j)
                for (int i = -1; i <= 1; ++i) {
                    float t[4];
                    sample(src, u + i * du, v + j * dv, t);
                    strongest = std::max(strongest, t[0]);
                }
            float* p = row + x * 4;
            p[0] = p[1] = p[2] = strongest;
            p[3] = 1;
        }
        storeRow(a->textures[0], y, row, rows.width);
    }
}

// A 5 × 5 box average: soft mask edges.
TAVLO_KERNEL void VEMetalImageFeatherFilter(const TavloComputeArgs* a, uint32_t y0, uint32_t y1)
{
    const TavloTexture& src = a->textures[1];
    const OutputRows rows = outputRows(a, y0, y1);
    float* row = rowScratch(a, 0, size_t(rows.width) * 4);
    const float du = 1.0f / float(rows.width), dv = 1.0f / float(rows.height);
    for (uint32_t y = rows.begin; y < rows.end; ++y) {
        const float v = (float(y) + 0.5f) / float(rows.height);
        for (uint32_t x = 0; x < rows.width; ++x) {
            const float u = (float(x) + 0.5f) / float(rows.width);
            float sum[4] = {0, 0, 0, 0};
            for (int j = -2; j <= 2; ++j)
                for (int i = -2; i <= 2; ++i) {
                    float t[4];
                    sample(src, u + i * du, v + j * dv, t);
                    for (int k = 0; k < 4; ++k)
                        sum[k] += t[k];
                }
            for (int k = 0; k < 4; ++k)
                row[x * 4 + k] = sum[k] / 25;
        }
        storeRow(a->textures[0], y, row, rows.width);
    }
}

// Skin smoothing: the smoothed picture (texture 1) where there is no edge
// (texture 2), the unchanged picture (texture 3) on edges, by the degree of buffer 0.
TAVLO_KERNEL void kBeautifyFilter(const TavloComputeArgs* a, uint32_t y0, uint32_t y1)
{
    const float degree = clamp01(param<float>(a->buffers, 0, 0.5f));
    const OutputRows rows = outputRows(a, y0, y1);
    float* smooth = rowScratch(a, 0, size_t(rows.width) * 4);
    float* edges = rowScratch(a, 1, size_t(rows.width) * 4);
    float* original = rowScratch(a, 2, size_t(rows.width) * 4);
    for (uint32_t y = rows.begin; y < rows.end; ++y) {
        sampleRow(a->textures[1], y, rows.width, rows.height, smooth);
        sampleRow(a->textures[2], y, rows.width, rows.height, edges);
        sampleRow(a->textures[3], y, rows.width, rows.height, original);
        for (uint32_t x = 0; x < rows.width; ++x) {
            const float k = degree * (1 - clamp01(edges[x * 4]));
            for (int c = 0; c < 4; ++c)
                original[x * 4 + c] += (smooth[x * 4 + c] - original[x * 4 + c]) * k;
        }
        storeRow(a->textures[0], y, original, rows.width);
    }
}

const bool registered = registerFunctions({
    kernel("MetalImageMosaicFilter", MetalImageMosaicFilter),
    kernel("MetalImageMaskFilter2", MetalImageMaskFilter2),
    kernel("MetalImageOutlineFilter", MetalImageOutlineFilter),
    kernel("kDirectionalSobelEdgeDetection", kDirectionalSobelEdgeDetection),
    kernel("kDirectionalNonmaximumSuppression", kDirectionalNonmaximumSuppression),
    kernel("kNearbyTexelSamplingFilter", kNearbyTexelSamplingFilter),
    kernel("VEMetalImageFeatherFilter", VEMetalImageFeatherFilter),
    kernel("kBeautifyFilter", kBeautifyFilter),
});

} // namespace
