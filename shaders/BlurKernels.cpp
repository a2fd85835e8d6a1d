// Blur kernels: the separable Gaussians (both passes over a band of rows, or
// two passes through a float scratch picture), the one-axis passes, the tap-table blurs of the background and
// the blur animations, the radial and directional blurs and the bilateral
// smoothing step.

#include "BlurRows.h"
#include "CompositeKernels.h"
#include "ShaderCommon.h"

using namespace shaders;

namespace {

// Gaussian weights at whole-pixel offsets −radius…radius, normalised.
void gaussianTaps(float sigma, int radius, std::vector<float>& weights, std::vector<float>& offsets)
{
    weights.clear();
    offsets.clear();
    if (radius <= 0 || sigma <= 0) {
        weights.push_back(1);
        offsets.push_back(0);
        return;
    }
    float sum = 0;
    for (int i = -radius; i <= radius; ++i) {
        const float w = std::exp(-float(i * i) / (2 * sigma * sigma));
        weights.push_back(w);
        offsets.push_back(float(i));
        sum += w;
    }
    for (float& w : weights)
        w /= sum;
}

// Pass 0 blurs each row of the input (at the output's size) into the scratch
// picture; pass 1 blurs the scratch picture's columns into the output. A
// kernel registered with one pass runs both over each band of rows instead. The
// vertical taps are added row by row, so both passes run along whole rows.
struct SeparableBlur {
    const TavloComputeArgs* a;
    const std::vector<float>& hw;
    const std::vector<float>& ho;
    const std::vector<float>& vw;
    const std::vector<float>& vo;
    bool zeroEdges;
    int input;

    TAVLO_INLINE void run(uint32_t y0, uint32_t y1) const
    {
        // Registered with one pass and no scratch: both passes over the band.
        if (!a->scratch && a->pass == 0) {
            runBand(y0, y1);
            return;
        }
        const OutputRows rows = outputRows(a, y0, y1);
        if (rows.begin >= rows.end || !a->scratch)
            return;
        float* scratch = reinterpret_cast<float*>(a->scratch);
        const size_t stride = size_t(a->gridWidth) * 4;
        if (a->pass == 0) {
            float* in = rowScratch(a, 0, size_t(rows.width) * 4);
            for (uint32_t y = rows.begin; y < rows.end; ++y) {
                sampleRow(a->textures[input], y, rows.width, rows.height, in);
                convolveRow(a, in, scratch + y * stride, rows.width, hw.data(), ho.data(), int(hw.size()), zeroEdges);
            }
            return;
        }
        float* out = rowScratch(a, 0, size_t(rows.width) * 4);
        const size_t n = size_t(rows.width) * 4;
        for (uint32_t y = rows.begin; y < rows.end; ++y) {
            std::fill(out, out + n, 0.0f);
            for (size_t i = 0; i < vw.size(); ++i) {
                const float pos = float(y) + vo[i];
                const float base = std::floor(pos);
                const float f = pos - base;
                for (int k = 0; k < 2; ++k) {
                    const float w = vw[i] * (k == 0 ? 1 - f : f);
                    if (w == 0)
                        continue;
                    int row = int(base) + k;
                    if (row < 0 || row >= int(rows.height)) {
                        if (zeroEdges)
                            continue;
                        row = std::min(std::max(row, 0), int(rows.height) - 1);
                    }
                    const float* src = scratch + size_t(row) * stride;
                    for (size_t j = 0; j < n; ++j)
                        out[j] += w * src[j];
                }
            }
            storeRow(a->textures[0], y, out, rows.width);
        }
    }

    // Both passes over the rows [y0, y1): the horizontally blurred rows the
    // band needs are kept in a ring just tall enough for the vertical taps,
    // so the work stays in cache. Outside the fixed-point case the arithmetic,
    // and its order, is that of the two passes above, so the pixels are the same.
    // Weights at whole offsets in fractions of 1 << 15, centred on index `radius`;
    // false for fractional offsets, negative or whole weights, or a reach past 64.
    static bool fixedTaps(const std::vector<float>& weights, const std::vector<float>& offsets, int16_t* q, int& radius)
    {
        radius = 0;
        for (size_t i = 0; i < offsets.size(); ++i) {
            if (offsets[i] != std::floor(offsets[i]) || std::fabs(offsets[i]) > 64 || !(weights[i] >= 0))
                return false;
            radius = std::max(radius, int(std::fabs(offsets[i])));
        }
        float dense[129] = {};
        for (size_t i = 0; i < offsets.size(); ++i)
            dense[int(offsets[i]) + radius] += weights[i];
        int32_t sum = 0, largest = 0;
        for (int i = 0; i <= 2 * radius; ++i) {
            const long v = std::lround(double(dense[i]) * 32768.0);
            if (v < 0 || v >= 32768)
                return false;
            q[i] = int16_t(v);
            sum += q[i];
            if (q[i] > q[largest])
                largest = i;
        }
        // Whole weights sum to one exactly; the largest takes the rounding.
        const int32_t fixedLargest = q[largest] + (32768 - sum);
        if (std::fabs(double(sum) / 32768.0 - 1.0) > 1e-3 || fixedLargest < 0 || fixedLargest >= 32768)
            return false;
        q[largest] = int16_t(fixedLargest);
        return true;
    }

    // The common case, whole-pixel taps over a BGRA picture of the output's
    // size, in 16-bit fixed point on the bytes (within a level of the floats).
    TAVLO_INLINE bool fixedPointBand(const OutputRows& rows) const
    {
        const TavloTexture& in = a->textures[input];
        const TavloTexture& out = a->textures[0];
        if (!isDirectBGRA(in, rows.width, rows.height) || !isDirectBGRA(out, rows.width, rows.height))
            return false;
        int16_t hq[129], vq[129];
        int hr = 0, vr = 0;
        if (!fixedTaps(hw, ho, hq, hr) || !fixedTaps(vw, vo, vq, vr))
            return false;
        auto* scratch = static_cast<int16_t*>(a->threadScratch(4, blurBandScratch(rows.width, hr, vr) * sizeof(int16_t)));
        blurBandBGRA(in.bytes, in.bytesPerRow, out.bytes, out.bytesPerRow, rows.width, rows.height, rows.begin, rows.end,
                     hq, hr, vq, vr, zeroEdges, scratch);
        return true;
    }

    TAVLO_INLINE void runBand(uint32_t y0, uint32_t y1) const
    {
        const OutputRows rows = outputRows(a, y0, y1);
        if (rows.begin >= rows.end || fixedPointBand(rows))
            return;
        int lo = 0, hi = 0;
        for (float o : vo) {
            lo = std::min(lo, int(std::floor(o)));
            hi = std::max(hi, int(std::floor(o)) + 1);
        }
        const int ringRows = hi - lo + 1;
        const size_t n = size_t(rows.width) * 4;
        float* in = rowScratch(a, 0, n);
        float* ring = rowScratch(a, 1, n * size_t(ringRows));
        float* out = rowScratch(a, 2, n);
        std::vector<int> held(size_t(ringRows), -1);  // the picture row in each ring slot
        auto blurredRow = [&](int row) -> const float* {
            const size_t slot = size_t(row % ringRows);
            float* dst = ring + slot * n;
            if (held[slot] != row) {
                sampleRow(a->textures[input], uint32_t(row), rows.width, rows.height, in);
                convolveRow(a, in, dst, rows.width, hw.data(), ho.data(), int(hw.size()), zeroEdges);
                held[slot] = row;
            }
            return dst;
        };
        for (uint32_t y = rows.begin; y < rows.end; ++y) {
            std::fill(out, out + n, 0.0f);
            for (size_t i = 0; i < vw.size(); ++i) {
                const float pos = float(y) + vo[i];
                const float base = std::floor(pos);
                const float f = pos - base;
                for (int k = 0; k < 2; ++k) {
                    const float w = vw[i] * (k == 0 ? 1 - f : f);
                    if (w == 0)
                        continue;
                    int row = int(base) + k;
                    if (row < 0 || row >= int(rows.height)) {
                        if (zeroEdges)
                            continue;
                        row = std::min(std::max(row, 0), int(rows.height) - 1);
                    }
                    const float* src = blurredRow(row);
                    for (size_t j = 0; j < n; ++j)
                        out[j] += w * src[j];
                }
            }
            storeRow(a->textures[0], y, out, rows.width);
        }
    }
};

// Buffer 0: sample radius (int), sigma, texel spacing (two floats).
TAVLO_KERNEL void MetalImageGaussianBlurFilter(const TavloComputeArgs* a, uint32_t y0, uint32_t y1)
{
    const int32_t radius = paramAt<int32_t>(a->buffers, 0, 0, 0);
    const float sigma = paramAt<float>(a->buffers, 0, 4, 0);
    const float spacingX = paramAt<float>(a->buffers, 0, 8, 1);
    const float spacingY = paramAt<float>(a->buffers, 0, 12, 1);
    std::vector<float> w, o;
    gaussianTaps(sigma, radius, w, o);
    std::vector<float> ox(o), oy(o);
    for (size_t i = 0; i < o.size(); ++i)
        ox[i] = o[i] * spacingX, oy[i] = o[i] * spacingY;
    SeparableBlur{a, w, ox, w, oy, false, 1}.run(y0, y1);
}

// The platform-style blur: buffer 0 holds sigma and the edge mode (1 clamp, 0 transparent black outside).
TAVLO_KERNEL void MPSImageGaussianBlur(const TavloComputeArgs* a, uint32_t y0, uint32_t y1)
{
    const float sigma = paramAt<float>(a->buffers, 0, 0, 0);
    const uint32_t clamp = paramAt<uint32_t>(a->buffers, 0, 4, 1);
    std::vector<float> w, o;
    gaussianTaps(sigma, int(std::ceil(3 * sigma)), w, o);
    SeparableBlur{a, w, o, w, o, clamp == 0, 1}.run(y0, y1);
}

// One axis: 50 weights, the used radius and the direction byte (buffer 0).
// The used weights are the leading non-zero ones, centred on the pixel.
TAVLO_KERNEL void MetalImageGaussianLinearBlurFilter(const TavloComputeArgs* a, uint32_t y0, uint32_t y1)
{
    float weights[50] = {1};
    if (a->buffers[0].bytes && a->buffers[0].length >= 200)
        std::memcpy(weights, a->buffers[0].bytes, 200);
    const bool horizontal = paramAt<uint8_t>(a->buffers, 0, 204, 1) != 0;
    int n = 0;
    while (n < 50 && weights[n] > 0)
        ++n;
    n = std::max(n, 1);
    std::vector<float> w(weights, weights + n), o(n);
    for (int i = 0; i < n; ++i)
        o[i] = float(i) - float(n - 1) / 2;
    const std::vector<float> one{1}, zero{0};
    if (horizontal)
        SeparableBlur{a, w, o, one, zero, false, 1}.run(y0, y1);
    else
        SeparableBlur{a, one, zero, w, o, false, 1}.run(y0, y1);
}

// A table of taps (u, v, weight; 16 bytes each) on a grid of offsets is the
// product of one weight per column and one per row; the blur then runs as
// two one-axis passes. `horizontalOnly` keeps the horizontal pass.
struct TapGrid {
    std::vector<float> hw, ho, vw, vo;
    bool valid = false;

    TapGrid(const TavloBuffer& table, int32_t count)
    {
        if (!table.bytes || count <= 0 || table.length < uint64_t(count) * 16)
            return;
        const int n = int(std::lround(std::sqrt(double(count))));
        if (n * n != count)
            return;
        auto tap = [&](int i, int k) {
            float v;
            std::memcpy(&v, table.bytes + 16 * size_t(i) + 4 * k, 4);
            return v;
        };
        // Marginals: the first offset runs slowest.
        ho.assign(n, 0), hw.assign(n, 0), vo.assign(n, 0), vw.assign(n, 0);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                const float w = tap(i * n + j, 2);
                hw[i] += w;
                vw[j] += w;
                ho[i] = tap(i * n + j, 0);
                vo[j] = tap(i * n + j, 1);
            }
        valid = true;
    }
};

void tapBlur(const TavloComputeArgs* a, uint32_t y0, uint32_t y1, bool horizontalOnly)
{
    const int32_t count = param<int32_t>(a->buffers, 2, 0);
    TapGrid grid(a->buffers[1], count);
    const std::vector<float> one{1}, zero{0};
    if (!grid.valid)
        SeparableBlur{a, one, zero, one, zero, false, 1}.run(y0, y1);
    else if (horizontalOnly)
        SeparableBlur{a, grid.hw, grid.ho, one, zero, false, 1}.run(y0, y1);
    else
        SeparableBlur{a, grid.hw, grid.ho, grid.vw, grid.vo, false, 1}.run(y0, y1);
}

TAVLO_KERNEL void MetalImageBlurAnimationFilter(const TavloComputeArgs* a, uint32_t y0, uint32_t y1)
{
    tapBlur(a, y0, y1, false);
}

// The horizontal blur animation: blurred along x and faded as the progress leaves 0.
TAVLO_KERNEL void MetalImageHorizentalBlurAnimationFilter(const TavloComputeArgs* a, uint32_t y0, uint32_t y1)
{
    tapBlur(a, y0, y1, true);
    if (a->pass != 1)
        return;
    const float k = clamp01(1 - std::fabs(param<float>(a->buffers, 0, 0)));
    const OutputRows rows = outputRows(a, y0, y1);
    const TavloTexture& out = a->textures[0];
    for (uint32_t y = rows.begin; y < rows.end; ++y) {
        uint8_t* p = out.bytes + size_t(y) * out.bytesPerRow;
        for (uint32_t i = 0; i < rows.width * 4; ++i)
            p[i] = uint8_t(float(p[i]) * k + 0.5f);
    }
}

// The clip background: the input cropped to the clip rectangle (buffer 4)
// and mirrored (buffers 2, 3) fills the output, blurred with the tap table
// (buffers 0, 1) in output pixels.
TAVLO_KERNEL void MetalImageGaussianBlurFilter2(const TavloComputeArgs* a, uint32_t y0, uint32_t y1)
{
    const int32_t count = param<int32_t>(a->buffers, 1, 0);
    TapGrid grid(a->buffers[0], count);
    const std::vector<float> one{1}, zero{0};
    const bool mirrorH = param<uint8_t>(a->buffers, 2, 0) != 0;
    const bool mirrorV = param<uint8_t>(a->buffers, 3, 0) != 0;
    float clip[4] = {0, 0, 1, 1};
    if (a->buffers[4].bytes && a->buffers[4].length >= sizeof(clip))
        std::memcpy(clip, a->buffers[4].bytes, sizeof(clip));
    const OutputRows rows = outputRows(a, y0, y1);
    if (rows.begin >= rows.end || !a->scratch)
        return;
    if (a->pass == 0) {
        // The cropped and mirrored picture goes into the output first; the blur reads it back.
        const TavloTexture& src = a->textures[1];
        float* row = rowScratch(a, 1, size_t(rows.width) * 4);
        for (uint32_t y = rows.begin; y < rows.end; ++y) {
            float v = (float(y) + 0.5f) / float(rows.height);
            if (mirrorV)
                v = 1 - v;
            for (uint32_t x = 0; x < rows.width; ++x) {
                float u = (float(x) + 0.5f) / float(rows.width);
                if (mirrorH)
                    u = 1 - u;
                sample(src, clip[0] + u * clip[2], clip[1] + v * clip[3], row + x * 4);
            }
            storeRow(a->textures[0], y, row, rows.width);
        }
        return;
    }
    TavloComputeArgs blurArgs = *a;
    blurArgs.pass = a->pass - 1;
    blurArgs.textures[1] = a->textures[0];
    if (grid.valid)
        SeparableBlur{&blurArgs, grid.hw, grid.ho, grid.vw, grid.vo, false, 1}.run(y0, y1);
    else
        SeparableBlur{&blurArgs, one, zero, one, zero, false, 1}.run(y0, y1);
}

// A small Gaussian (nine taps, sigma 2 in steps) along the step of buffer 0,
// on the red component, which the edge path uses as grey.
TAVLO_KERNEL void kSingleComponentGaussianBlurFilter(const TavloComputeArgs* a, uint32_t y0, uint32_t y1)
{
    const float stepX = paramAt<float>(a->buffers, 0, 0, 0);
    const float stepY = paramAt<float>(a->buffers, 0, 4, 0);
    static const float w[5] = {0.20236f, 0.179044f, 0.124009f, 0.067234f, 0.028532f};
    const TavloTexture& src = a->textures[1];
    const OutputRows rows = outputRows(a, y0, y1);
    float* row = rowScratch(a, 0, size_t(rows.width) * 4);
    for (uint32_t y = rows.begin; y < rows.end; ++y) {
        const float v = (float(y) + 0.5f) / float(rows.height);
        for (uint32_t x = 0; x < rows.width; ++x) {
            const float u = (float(x) + 0.5f) / float(rows.width);
            float s[4], sum = 0, alpha = 0;
            for (int k = -4; k <= 4; ++k) {
                sample(src, u + k * stepX, v + k * stepY, s);
                sum += w[std::abs(k)] * s[0];
                if (k == 0)
                    alpha = s[3];
            }
            float* p = row + x * 4;
            p[0] = p[1] = p[2] = sum;
            p[3] = alpha;
        }
        storeRow(a->textures[0], y, row, rows.width);
    }
}

// Edge-preserving smoothing along the step of buffer 0: neighbours that
// differ in colour count less, by the distance factor of buffer 1.
TAVLO_KERNEL void kBilateralFilter(const TavloComputeArgs* a, uint32_t y0, uint32_t y1)
{
    const float stepX = paramAt<float>(a->buffers, 0, 0, 0);
    const float stepY = paramAt<float>(a->buffers, 0, 4, 0);
    const float factor = param<float>(a->buffers, 1, 2.0f);
    static const float w[5] = {0.18f, 0.15f, 0.12f, 0.09f, 0.05f};
    const TavloTexture& src = a->textures[1];
    const OutputRows rows = outputRows(a, y0, y1);
    float* row = rowScratch(a, 0, size_t(rows.width) * 4);
    for (uint32_t y = rows.begin; y < rows.end; ++y) {
        const float v = (float(y) + 0.5f) / float(rows.height);
        for (uint32_t x = 0; x < rows.width; ++x) {
            const float u = (float(x) + 0.5f) / float(rows.width);
            float centre[4];
            sample(src, u, v, centre);
            float sum[4] = {centre[0] * w[0], centre[1] * w[0], centre[2] * w[0], centre[3] * w[0]};
            float total = w[0];
            for (int k = 1; k <= 4; ++k)
                for (int sgn = -1; sgn <= 1; sgn += 2) {
                    float s[4];
                    sample(src, u + sgn * k * stepX, v + sgn * k * stepY, s);
                    const float d = std::sqrt((s[0] - centre[0]) * (s[0] - centre[0]) + (s[1] - centre[1]) * (s[1] - centre[1])
                                              + (s[2] - centre[2]) * (s[2] - centre[2]));
                    const float weight = w[k] * (1 - std::min(d * factor, 1.0f));
                    for (int c = 0; c < 4; ++c)
                        sum[c] += s[c] * weight;
                    total += weight;
                }
            float* p = row + x * 4;
            for (int c = 0; c < 4; ++c)
                p[c] = sum[c] / total;
        }
        storeRow(a->textures[0], y, row, rows.width);
    }
}

// A zoom blur towards the centre (buffer 0); within `radius` (buffer 1) of
// it the picture stays sharp; `strength` (buffer 2) sets the streak length.
TAVLO_KERNEL void MetalImageRadiaBlurFilter(const TavloComputeArgs* a, uint32_t y0, uint32_t y1)
{
    const float cx = paramAt<float>(a->buffers, 0, 0, 0.5f), cy = paramAt<float>(a->buffers, 0, 4, 0.5f);
    const float radius = param<float>(a->buffers, 1, 0);
    const int32_t strength = param<int32_t>(a->buffers, 2, 50);
    const float amount = std::max(0, strength) / 500.0f;
    const TavloTexture& src = a->textures[1];
    const OutputRows rows = outputRows(a, y0, y1);
    float* row = rowScratch(a, 0, size_t(rows.width) * 4);
    const int samples = 12;
    for (uint32_t y = rows.begin; y < rows.end; ++y) {
        const float v = (float(y) + 0.5f) / float(rows.height);
        for (uint32_t x = 0; x < rows.width; ++x) {
            const float u = (float(x) + 0.5f) / float(rows.width);
            const float dx = u - cx, dy = v - cy;
            const float dist = std::sqrt(dx * dx + dy * dy);
            const float k = amount * clamp01((dist - radius) / 0.3f);
            float sum[4] = {0, 0, 0, 0}, s[4];
            for (int i = 0; i < samples; ++i) {
                const float t = 1 - k * float(i) / float(samples - 1);
                sample(src, cx + dx * t, cy + dy * t, s);
                for (int c = 0; c < 4; ++c)
                    sum[c] += s[c];
            }
            for (int c = 0; c < 4; ++c)
                row[x * 4 + c] = sum[c] / samples;
        }
        storeRow(a->textures[0], y, row, rows.width);
    }
}

// A directional blur along `angle` (buffer 2, degrees); a band of `width`
// (buffer 1) through the centre (buffer 0) stays sharp; `strength`
// (buffer 3) sets the streak length in pixels.
TAVLO_KERNEL void MetalImageLinearBlueFilter(const TavloComputeArgs* a, uint32_t y0, uint32_t y1)
{
    const float cx = paramAt<float>(a->buffers, 0, 0, 0.5f), cy = paramAt<float>(a->buffers, 0, 4, 0.5f);
    const float band = param<float>(a->buffers, 1, 0);
    const float angle = param<float>(a->buffers, 2, 0) * float(M_PI) / 180.0f;
    const int32_t strength = param<int32_t>(a->buffers, 3, 60);
    const TavloTexture& src = a->textures[1];
    const OutputRows rows = outputRows(a, y0, y1);
    float* row = rowScratch(a, 0, size_t(rows.width) * 4);
    const float dirX = std::cos(angle), dirY = std::sin(angle);
    const float length = std::max(0, strength) * 0.3f;
    const int samples = 12;
    for (uint32_t y = rows.begin; y < rows.end; ++y) {
        const float v = (float(y) + 0.5f) / float(rows.height);
        for (uint32_t x = 0; x < rows.width; ++x) {
            const float u = (float(x) + 0.5f) / float(rows.width);
            // Distance from the line through the centre along the blur direction.
            const float across = std::fabs(-(u - cx) * dirY + (v - cy) * dirX);
            const float k = clamp01((across - band / 2) / 0.2f);
            float sum[4] = {0, 0, 0, 0}, s[4];
            for (int i = 0; i < samples; ++i) {
                const float t = (float(i) / float(samples - 1) - 0.5f) * length * k;
                sample(src, u + dirX * t / float(rows.width), v + dirY * t / float(rows.height), s);
                for (int c = 0; c < 4; ++c)
                    sum[c] += s[c];
            }
            for (int c = 0; c < 4; ++c)
                row[x * 4 + c] = sum[c] / samples;
        }
        storeRow(a->textures[0], y, row, rows.width);
    }
}

const bool registered = registerFunctions({
    everyPixel(kernel("MetalImageGaussianBlurFilter", MetalImageGaussianBlurFilter)),
    everyPixel(kernel("MPSImageGaussianBlur", MPSImageGaussianBlur)),
    everyPixel(kernel("MetalImageGaussianLinearBlurFilter", MetalImageGaussianLinearBlurFilter)),
    everyPixel(kernel("MetalImageBlurAnimationFilter", MetalImageBlurAnimationFilter)),
    kernel("MetalImageHorizentalBlurAnimationFilter", MetalImageHorizentalBlurAnimationFilter, 2, 16),
    kernel("MetalImageGaussianBlurFilter2", MetalImageGaussianBlurFilter2, 3, 16),
    kernel("kSingleComponentGaussianBlurFilter", kSingleComponentGaussianBlurFilter),
    kernel("kBilateralFilter", kBilateralFilter),
    kernel("MetalImageRadiaBlurFilter", MetalImageRadiaBlurFilter),
    kernel("MetalImageLinearBlueFilter", MetalImageLinearBlueFilter),
});

} // namespace
