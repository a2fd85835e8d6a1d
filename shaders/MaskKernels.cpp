// Mosaic, mask, outline and feather kernels.

#include "ShaderCommon.h"

using namespace shaders;

namespace {

// A mosaic over a region (buffers 2–5: x, y from the top left, width,
// height, as fractions) turned by buffer 6 (radians) about its centre, in
// cells of `strength` / 2 pixels (buffer 0). Styles (buffer 7): 0 square
// pixels; 1 round: a disc of each cell's centre colour, the picture between
// the discs; 2 hexagons of their centre's colour; 4 grainy: each pixel takes
// the colour of a point scattered within half a cell of it; any other style
// a box blur of `strength` / 4 pixels. Buffer 1 fades the effect (0–100).
struct MosaicFrame {
    float W, H, cx, cy, hw, hh, s, c;
    // A point in the region's own axes back to picture pixels.
    void toPicture(float lx, float ly, float& px, float& py) const
    {
        px = cx + lx * c - ly * s, py = cy + lx * s + ly * c;
    }
};

// A repeatable value in [0, 1) for a pixel.
float grain(uint32_t x, uint32_t y, uint32_t salt)
{
    uint32_t n = x * 374761393u + y * 668265263u + salt * 2246822519u;
    n = (n ^ (n >> 13)) * 1274126177u;
    return float((n ^ (n >> 16)) & 0xFFFFu) / 65536.0f;
}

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
    MosaicFrame f;
    f.W = float(rows.width), f.H = float(rows.height);
    // The region in pixels.
    f.cx = (rx + rw / 2) * f.W, f.cy = (ry + rh / 2) * f.H, f.hw = rw * f.W / 2, f.hh = rh * f.H / 2;
    f.s = std::sin(radian), f.c = std::cos(radian);
    const float cell = std::max(1.0f, strength / 2);
    const float blur = std::max(1.0f, strength / 4);
    // Hexagons of circumradius r: two rectangular lattices of centres, offset by half a step.
    const float r = cell / 2, hexX = r * 1.7320508f, hexY = r * 3;
    float* row = rowScratch(a, 0, size_t(rows.width) * 4);
    for (uint32_t y = rows.begin; y < rows.end; ++y) {
        sampleRow(src, y, rows.width, rows.height, row);
        for (uint32_t x = 0; x < rows.width; ++x) {
            // The pixel in the region's own axes.
            const float dx = float(x) + 0.5f - f.cx, dy = float(y) + 0.5f - f.cy;
            const float lx = dx * f.c + dy * f.s, ly = -dx * f.s + dy * f.c;
            if (std::fabs(lx) > f.hw || std::fabs(ly) > f.hh)
                continue;
            float* p = row + x * 4;
            float effect[4] = {p[0], p[1], p[2], p[3]};
            float px, py;
            if (style == 0 || style == 1) {
                const float qx = (std::floor((lx + f.hw) / cell) + 0.5f) * cell - f.hw;
                const float qy = (std::floor((ly + f.hh) / cell) + 0.5f) * cell - f.hh;
                if (style == 0 || (lx - qx) * (lx - qx) + (ly - qy) * (ly - qy) <= r * r) {
                    f.toPicture(qx, qy, px, py);
                    sample(src, px / f.W, py / f.H, effect);
                }
            } else if (style == 2) {
                const float ax = std::round((lx + f.hw) / hexX) * hexX, ay = std::round((ly + f.hh) / hexY) * hexY;
                const float bx = (std::floor((lx + f.hw) / hexX) + 0.5f) * hexX;
                const float by = (std::floor((ly + f.hh) / hexY) + 0.5f) * hexY;
                const float ex = lx + f.hw, ey = ly + f.hh;
                const bool nearA = (ex - ax) * (ex - ax) + (ey - ay) * (ey - ay) <= (ex - bx) * (ex - bx) + (ey - by) * (ey - by);
                f.toPicture((nearA ? ax : bx) - f.hw, (nearA ? ay : by) - f.hh, px, py);
                sample(src, px / f.W, py / f.H, effect);
            } else if (style == 4) {
                const float angle = grain(x, y, 1) * 6.2831853f, reach = grain(x, y, 2) * r;
                f.toPicture(lx + std::cos(angle) * reach, ly + std::sin(angle) * reach, px, py);
                sample(src, px / f.W, py / f.H, effect);
            } else {
                float t[4];
                int n = 0;
                effect[0] = effect[1] = effect[2] = effect[3] = 0;
                for (int j = -2; j <= 2; ++j)
                    for (int i = -2; i <= 2; ++i, ++n) {
                        sample(src, (float(x) + 0.5f + i * blur) / f.W, (float(y) + 0.5f + j * blur) / f.H, t);
                        for (int k = 0; k < 4; ++k)
                            effect[k] += t[k];
                    }
                for (int k = 0; k < 4; ++k)
                    effect[k] /= float(n);
            }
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

// The neighbourhood loops of the edge, thinning and feather kernels: the
// rows y − R … y + R of the input at the output's size are read as whole
// rows; at(i, j) is the pixel i columns and j rows from the current one,
// clamped to the picture. f(at, x, out) writes the output pixel.
template <int R>
struct Neighbourhood {
    const float* rows[2 * R + 1];
    uint32_t width;
    uint32_t x = 0;
    TAVLO_INLINE const float* at(int i, int j) const
    {
        const int xi = std::min(std::max(int(x) + i, 0), int(width) - 1);
        return rows[j + R] + size_t(xi) * 4;
    }
};

template <int R, class F>
TAVLO_INLINE void neighbourhoodKernel(const TavloComputeArgs* a, uint32_t y0, uint32_t y1, F f)
{
    const OutputRows rows = outputRows(a, y0, y1);
    if (rows.begin >= rows.end)
        return;
    const size_t n = size_t(rows.width) * 4;
    float* block = rowScratch(a, 0, n * (2 * R + 2));
    float* out = block + n * (2 * R + 1);
    Neighbourhood<R> nb;
    nb.width = rows.width;
    for (uint32_t y = rows.begin; y < rows.end; ++y) {
        for (int j = -R; j <= R; ++j) {
            const int yj = std::min(std::max(int(y) + j, 0), int(rows.height) - 1);
            float* row = block + n * size_t(j + R);
            sampleRow(a->textures[1], uint32_t(yj), rows.width, rows.height, row);
            nb.rows[j + R] = row;
        }
        for (uint32_t x = 0; x < rows.width; ++x) {
            nb.x = x;
            f(nb, out + size_t(x) * 4);
        }
        storeRow(a->textures[0], y, out, rows.width);
    }
}

// Sobel magnitude of the brightness around each pixel, as grey.
void edgeMagnitude(const TavloComputeArgs* a, uint32_t y0, uint32_t y1, bool directional)
{
    neighbourhoodKernel<1>(a, y0, y1, [directional](const Neighbourhood<1>& nb, float* p) {
        float l[3][3];
        for (int j = -1; j <= 1; ++j)
            for (int i = -1; i <= 1; ++i) {
                const float* t = nb.at(i, j);
                l[j + 1][i + 1] = luminance(t[0], t[1], t[2]);
            }
        const float gx = (l[0][2] + 2 * l[1][2] + l[2][2]) - (l[0][0] + 2 * l[1][0] + l[2][0]);
        const float gy = (l[2][0] + 2 * l[2][1] + l[2][2]) - (l[0][0] + 2 * l[0][1] + l[0][2]);
        const float magnitude = std::sqrt(gx * gx + gy * gy);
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
    });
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
    neighbourhoodKernel<1>(a, y0, y1, [=](const Neighbourhood<1>& nb, float* p) {
        const float* centre = nb.at(0, 0);
        const int dx = int(std::round(centre[1] * 2 - 1)), dy = int(std::round(centre[2] * 2 - 1));
        const float m = centre[0];
        float keep = (m >= nb.at(-dx, -dy)[0] && m >= nb.at(dx, dy)[0]) ? 1.0f : 0.0f;
        const float ramp = upper > lower ? clamp01((m - lower) / (upper - lower)) : (m >= upper ? 1.0f : 0.0f);
        keep *= ramp * ramp * (3 - 2 * ramp);
        p[0] = p[1] = p[2] = keep;
        p[3] = 1;
    });
}

// The strongest edge among each pixel's eight neighbours and itself, so the
// smoothing keeps clear of edges by a pixel.
TAVLO_KERNEL void kNearbyTexelSamplingFilter(const TavloComputeArgs* a, uint32_t y0, uint32_t y1)
{
    neighbourhoodKernel<1>(a, y0, y1, [](const Neighbourhood<1>& nb, float* p) {
        float strongest = 0;
        for (int j = -1; j <= 1; ++j)
            for (int i = -1; i <= 1; ++i)
                strongest = std::max(strongest, nb.at(i, j)[0]);
        p[0] = p[1] = p[2] = strongest;
        p[3] = 1;
    });
}

// A 5 × 5 box average: soft mask edges.
TAVLO_KERNEL void VEMetalImageFeatherFilter(const TavloComputeArgs* a, uint32_t y0, uint32_t y1)
{
    neighbourhoodKernel<2>(a, y0, y1, [](const Neighbourhood<2>& nb, float* p) {
        float sum[4] = {0, 0, 0, 0};
        for (int j = -2; j <= 2; ++j)
            for (int i = -2; i <= 2; ++i) {
                const float* t = nb.at(i, j);
                for (int k = 0; k < 4; ++k)
                    sum[k] += t[k];
            }
        for (int k = 0; k < 4; ++k)
            p[k] = sum[k] / 25;
    });
}

// The shape mask: the look-up texture (texture 4, the processed mask) placed
// with its centre moved by (x, y) (buffers 1, 2: fractions of the shape's
// size, y downwards) and scaled by (ScaleX, ScaleY) (buffers 3, 4: fractions
// of the picture); the picture keeps the fraction of itself that the mask's
// brightness times its alpha gives, none outside the mask, the complement
// with the invert byte (buffer 0). Without a look-up texture the picture passes.
TAVLO_KERNEL void MetalImageMaskFilter(const TavloComputeArgs* a, uint32_t y0, uint32_t y1)
{
    const bool invert = param<uint8_t>(a->buffers, 0, 0) != 0;
    const float cx = param<float>(a->buffers, 1, 0), cy = param<float>(a->buffers, 2, 0);
    const float sx = param<float>(a->buffers, 3, 1), sy = param<float>(a->buffers, 4, 1);
    const TavloTexture& mask = a->textures[4];
    const OutputRows rows = outputRows(a, y0, y1);
    if (rows.begin >= rows.end)
        return;
    const bool placed = bound(mask) && sx != 0 && sy != 0;
    float* row = rowScratch(a, 0, size_t(rows.width) * 4);
    for (uint32_t y = rows.begin; y < rows.end; ++y) {
        sampleRow(a->textures[1], y, rows.width, rows.height, row);
        if (placed) {
            const float v = (float(y) + 0.5f) / float(rows.height);
            const float mv = (v - 0.5f) / sy - cy + 0.5f;
            for (uint32_t x = 0; x < rows.width; ++x) {
                const float u = (float(x) + 0.5f) / float(rows.width);
                float m[4];
                sample(mask, (u - 0.5f) / sx - cx + 0.5f, mv, m, true);
                // Premultiplied, so the brightness already carries the alpha.
                float coverage = clamp01(luminance(m[0], m[1], m[2]));
                if (invert)
                    coverage = 1 - coverage;
                for (int k = 0; k < 4; ++k)
                    row[x * 4 + k] *= coverage;
            }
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
    kernel("MetalImageMaskFilter", MetalImageMaskFilter),
    kernel("MetalImageOutlineFilter", MetalImageOutlineFilter),
    kernel("kDirectionalSobelEdgeDetection", kDirectionalSobelEdgeDetection),
    kernel("kDirectionalNonmaximumSuppression", kDirectionalNonmaximumSuppression),
    kernel("kNearbyTexelSamplingFilter", kNearbyTexelSamplingFilter),
    kernel("VEMetalImageFeatherFilter", VEMetalImageFeatherFilter),
    kernel("kBeautifyFilter", kBeautifyFilter),
});

} // namespace
