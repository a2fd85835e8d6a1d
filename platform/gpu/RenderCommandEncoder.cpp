#include "platform/gpu/RenderCommandEncoder.h"

#include "platform/gpu/Buffer.h"
#include "platform/gpu/CommandBuffer.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/Executor.h"
#include "platform/gpu/Fence.h"
#include "platform/gpu/RenderPipelineState.h"
#include "platform/gpu/SamplerState.h"
#include "platform/gpu/Texture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace gpu {

struct RenderCommandEncoder::Draw {
    RenderPipelineStatePtr pipeline;
    Viewport viewport;
    bool hasViewport = false;
    std::array<BufferPtr, TAVLO_MAX_BUFFERS> vertexBuffers;
    std::array<size_t, TAVLO_MAX_BUFFERS> vertexOffsets;
    std::array<BufferPtr, TAVLO_MAX_BUFFERS> fragmentBuffers;
    std::array<size_t, TAVLO_MAX_BUFFERS> fragmentOffsets;
    std::array<TexturePtr, TAVLO_MAX_TEXTURES> fragmentTextures;
    std::array<SamplerStatePtr, TAVLO_MAX_SAMPLERS> fragmentSamplers;
    PrimitiveType type = PrimitiveType::TriangleStrip;
    uint32_t vertexStart = 0;
    uint32_t vertexCount = 0;
};

namespace {

TavloBuffer bindBuffer(const BufferPtr& buffer, size_t offset)
{
    TavloBuffer b{};
    if (buffer && offset <= buffer->length()) {
        b.bytes = static_cast<uint8_t*>(buffer->contents()) + offset;
        b.length = buffer->length() - offset;
    }
    return b;
}

struct Color {
    float r, g, b, a;
};

// Reads and writes one pixel (or sample) of the render target.
struct TargetFormat {
    bool bgra = true;
    bool supported = false;
    explicit TargetFormat(PixelFormat f)
    {
        bgra = f == PixelFormat::BGRA8Unorm;
        supported = bgra || f == PixelFormat::RGBA8Unorm;
    }
    Color read(const uint8_t* p) const
    {
        const float k = 1.0f / 255.0f;
        return bgra ? Color{p[2] * k, p[1] * k, p[0] * k, p[3] * k} : Color{p[0] * k, p[1] * k, p[2] * k, p[3] * k};
    }
    static uint8_t unorm(float v)
    {
        v = std::clamp(v, 0.0f, 1.0f);
        return uint8_t(v * 255.0f + 0.5f);
    }
    void write(uint8_t* p, const Color& c) const
    {
        if (bgra) {
            p[0] = unorm(c.b), p[1] = unorm(c.g), p[2] = unorm(c.r), p[3] = unorm(c.a);
        } else {
            p[0] = unorm(c.r), p[1] = unorm(c.g), p[2] = unorm(c.b), p[3] = unorm(c.a);
        }
    }
};

float factor(BlendFactor f, float sc, float sa, float dc, float da)
{
    switch (f) {
    case BlendFactor::Zero: return 0;
    case BlendFactor::One: return 1;
    case BlendFactor::SourceColor: return sc;
    case BlendFactor::OneMinusSourceColor: return 1 - sc;
    case BlendFactor::SourceAlpha: return sa;
    case BlendFactor::OneMinusSourceAlpha: return 1 - sa;
    case BlendFactor::DestinationColor: return dc;
    case BlendFactor::OneMinusDestinationColor: return 1 - dc;
    case BlendFactor::DestinationAlpha: return da;
    case BlendFactor::OneMinusDestinationAlpha: return 1 - da;
    }
    return 0;
}

// Blending that keeps the source as it is (one times the source plus zero
// times the target) writes what an unblended draw writes.
bool replacesTarget(const RenderPipelineColorAttachment& a)
{
    return !a.blendingEnabled
           || (a.rgbBlendOperation == BlendOperation::Add && a.alphaBlendOperation == BlendOperation::Add
               && a.sourceRGBBlendFactor == BlendFactor::One && a.sourceAlphaBlendFactor == BlendFactor::One
               && a.destinationRGBBlendFactor == BlendFactor::Zero
               && a.destinationAlphaBlendFactor == BlendFactor::Zero);
}

float combine(BlendOperation op, float s, float d)
{
    switch (op) {
    case BlendOperation::Add: return s + d;
    case BlendOperation::Subtract: return s - d;
    case BlendOperation::ReverseSubtract: return d - s;
    case BlendOperation::Min: return std::min(s, d);
    case BlendOperation::Max: return std::max(s, d);
    }
    return s;
}

Color blend(const RenderPipelineColorAttachment& a, const Color& s, const Color& d)
{
    auto channel = [&](float sc, float dc) {
        return combine(a.rgbBlendOperation, sc * factor(a.sourceRGBBlendFactor, sc, s.a, dc, d.a),
                       dc * factor(a.destinationRGBBlendFactor, sc, s.a, dc, d.a));
    };
    Color out;
    out.r = channel(s.r, d.r);
    out.g = channel(s.g, d.g);
    out.b = channel(s.b, d.b);
    out.a = combine(a.alphaBlendOperation, s.a * factor(a.sourceAlphaBlendFactor, s.a, s.a, d.a, d.a),
                    d.a * factor(a.destinationAlphaBlendFactor, s.a, s.a, d.a, d.a));
    return out;
}

// Sample positions inside a pixel; four samples use the usual rotated grid.
void samplePositions(uint32_t count, float* sx, float* sy)
{
    static const float four[4][2] = {{0.375f, 0.125f}, {0.875f, 0.375f}, {0.125f, 0.625f}, {0.625f, 0.875f}};
    for (uint32_t i = 0; i < count; ++i) {
        if (count == 1) {
            sx[i] = sy[i] = 0.5f;
        } else if (count == 4) {
            sx[i] = four[i][0];
            sy[i] = four[i][1];
        } else {
            sx[i] = (i + 0.5f) / count;
            sy[i] = ((i * 3) % count + 0.5f) / count;
        }
    }
}

struct WindowVertex {
    float x, y;
    float varyings[TAVLO_MAX_VARYINGS];
};

struct Triangle {
    // Edges with endpoints ordered by y, so two triangles that share an edge
    // work out the same crossings and never both cover a pixel on it.
    struct Edge {
        float x0, y0, x1, y1;
    } edges[3];
    float ymin, ymax;
    // The varyings' planes, v = a·x + b·y + c: `ab` holds a, then b from
    // TAVLO_MAX_VARYINGS on, the steps a fragment function takes.
    float ab[2 * TAVLO_MAX_VARYINGS], c[TAVLO_MAX_VARYINGS];

    // Crossing span [left, right) of the line y; false when the line misses.
    bool span(float y, float& left, float& right) const
    {
        float xs[3];
        int n = 0;
        for (const Edge& e : edges) {
            if (y >= e.y0 && y < e.y1)
                xs[n++] = e.x0 + (y - e.y0) * (e.x1 - e.x0) / (e.y1 - e.y0);
        }
        if (n < 2)
            return false;
        left = std::min(xs[0], xs[1]);
        right = std::max(xs[0], xs[1]);
        return true;
    }
};

bool makeTriangle(const WindowVertex& p0, const WindowVertex& p1, const WindowVertex& p2, uint32_t varyings,
                  Triangle& t)
{
    const double det = double(p1.x - p0.x) * (p2.y - p0.y) - double(p2.x - p0.x) * (p1.y - p0.y);
    if (!std::isfinite(det) || std::fabs(det) < 1e-12)
        return false;
    const WindowVertex* v[3] = {&p0, &p1, &p2};
    for (int i = 0; i < 3; ++i) {
        const WindowVertex* p = v[i];
        const WindowVertex* q = v[(i + 1) % 3];
        if (q->y < p->y || (q->y == p->y && q->x < p->x))
            std::swap(p, q);
        t.edges[i] = {p->x, p->y, q->x, q->y};
    }
    t.ymin = std::min({p0.y, p1.y, p2.y});
    t.ymax = std::max({p0.y, p1.y, p2.y});
    for (uint32_t k = 0; k < varyings; ++k) {
        const double a0 = p0.varyings[k], a1 = p1.varyings[k], a2 = p2.varyings[k];
        const double A = ((a1 - a0) * (p2.y - p0.y) - (a2 - a0) * (p1.y - p0.y)) / det;
        const double B = ((a2 - a0) * (p1.x - p0.x) - (a1 - a0) * (p2.x - p0.x)) / det;
        t.ab[k] = float(A);
        t.ab[TAVLO_MAX_VARYINGS + k] = float(B);
        t.c[k] = float(a0 - A * p0.x - B * p0.y);
    }
    return true;
}

QString formatName(PixelFormat format)
{
    return QStringLiteral("pixel format %1").arg(static_cast<uint32_t>(format));
}

// A draw with its vertices run and its triangles set up, ready to be
// rasterised band by band.
struct PreparedDraw {
    TavloFragmentArgs fargs{};
    TavloFragmentFunction fragmentFn = nullptr;
    TavloFragmentBytesFunction bytesFn = nullptr;
    uint32_t varyingCount = 0;
    std::vector<Triangle> triangles;
    int clipX0 = 0, clipY0 = 0, clipX1 = 0, clipY1 = 0;
    RenderPipelineColorAttachment attachment;
};

// Runs the draw's vertices and sets up its triangles; false when it draws nothing.
bool prepareDraw(const RenderCommandEncoder::Draw& draw, const TexturePtr& target, CommandBuffer* owner,
                 PreparedDraw& out)
{
    const RenderPipelineDescriptor& pd = draw.pipeline->descriptor();
    auto vertexFn = reinterpret_cast<TavloVertexFunction>(pd.vertexFunction->entry().entry);
    out.fragmentFn = reinterpret_cast<TavloFragmentFunction>(pd.fragmentFunction->entry().entry);
    out.bytesFn = reinterpret_cast<TavloFragmentBytesFunction>(pd.fragmentFunction->entry().bytesEntry);
    out.varyingCount = pd.vertexFunction->entry().varyingCount;
    out.attachment = pd.colorAttachments[0];
    if (draw.type != PrimitiveType::Triangle && draw.type != PrimitiveType::TriangleStrip) {
        owner->failUnsupported(draw.type == PrimitiveType::Point  ? QStringLiteral("drawing points")
                               : draw.type == PrimitiveType::Line ? QStringLiteral("drawing lines")
                                                                  : QStringLiteral("drawing line strips"));
        return false;
    }
    if (readsMipLevels(draw.fragmentSamplers, draw.fragmentTextures)) {
        owner->failUnsupported(QStringLiteral("sampling mip levels above 0"));
        return false;
    }
    if (!vertexFn || !out.fragmentFn)
        return false;

    TavloVertexArgs vargs{};
    for (size_t i = 0; i < draw.vertexBuffers.size(); ++i)
        vargs.buffers[i] = bindBuffer(draw.vertexBuffers[i], draw.vertexOffsets[i]);
    TavloFragmentArgs& fargs = out.fargs;
    for (size_t i = 0; i < draw.fragmentBuffers.size(); ++i)
        fargs.buffers[i] = bindBuffer(draw.fragmentBuffers[i], draw.fragmentOffsets[i]);
    for (size_t i = 0; i < draw.fragmentTextures.size(); ++i)
        if (draw.fragmentTextures[i])
            fargs.textures[i] = draw.fragmentTextures[i]->binding();
    for (size_t i = 0; i < draw.fragmentSamplers.size(); ++i)
        if (draw.fragmentSamplers[i])
            fargs.samplers[i] = draw.fragmentSamplers[i]->binding();
    fargs.targetWidth = target->width();
    fargs.targetHeight = target->height();

    Viewport vp = draw.viewport;
    if (!draw.hasViewport)
        vp = Viewport{0, 0, double(target->width()), double(target->height()), 0, 1};

    std::vector<WindowVertex> vertices(draw.vertexCount);
    for (uint32_t i = 0; i < draw.vertexCount; ++i) {
        float pos[4] = {0, 0, 0, 1};
        WindowVertex& w = vertices[i];
        std::fill(std::begin(w.varyings), std::end(w.varyings), 0.0f);
        vertexFn(&vargs, draw.vertexStart + i, pos, w.varyings);
        const float iw = pos[3] != 0 ? 1.0f / pos[3] : 0.0f;
        w.x = float(vp.originX + (pos[0] * iw + 1.0) * 0.5 * vp.width);
        w.y = float(vp.originY + (1.0 - pos[1] * iw) * 0.5 * vp.height);
    }
    const uint32_t step = draw.type == PrimitiveType::TriangleStrip ? 1 : 3;
    for (uint32_t i = 0; i + 2 < draw.vertexCount; i += step) {
        Triangle t{};
        if (makeTriangle(vertices[i], vertices[i + 1], vertices[i + 2], out.varyingCount, t))
            out.triangles.push_back(t);
    }
    out.clipX0 = std::max(0, int(std::floor(vp.originX)));
    out.clipY0 = std::max(0, int(std::floor(vp.originY)));
    out.clipX1 = std::min<int>(int(target->width()), int(std::ceil(vp.originX + vp.width)));
    out.clipY1 = std::min<int>(int(target->height()), int(std::ceil(vp.originY + vp.height)));
    return !out.triangles.empty() && out.clipX0 < out.clipX1 && out.clipY0 < out.clipY1;
}

// Converts `count` premultiplied RGBA floats into 8-bit pixels of the
// target's order, rounded as TargetFormat::write rounds.
void storeFloats(const float* rgba, uint32_t count, bool bgra, uint8_t* out)
{
    for (uint32_t i = 0; i < count; ++i) {
        const float* f = rgba + size_t(i) * 4;
        uint8_t* p = out + size_t(i) * 4;
        for (int c = 0; c < 4; ++c) {
            // Scaled, then clamped with selects: this form vectorises.
            float v = f[c] * 255.0f + 0.5f;
            v = v > 0.0f ? v : 0.0f;
            v = v < 255.0f ? v : 255.0f;
            p[bgra && c < 3 ? 2 - c : c] = uint8_t(int32_t(v));
        }
    }
}

// One scanline piece of a triangle: pixels [lo, hi) of a row, every sample covered.
struct Span {
    int lo, hi;
    const PreparedDraw* draw;
    const Triangle* triangle;
};

// Shades the pixels [lo, hi) of row y through the draw's plane `t`, writing
// them straight: as bytes by the function itself when it can.
void shadeStraight(const PreparedDraw& d, const Triangle& t, const TargetFormat& format, uint8_t* row, int y, int lo,
                   int hi, std::vector<float>& rgba, uint32_t px)
{
    // Every varying, used or not (a triangle's unused planes are zero): the
    // loop becomes a few vector stores, from which the function's first
    // loads of its varyings, often two at once, are forwarded. Stored one
    // by one, a load spanning two stores waits for both to reach the cache,
    // which costs each span's call more than the varyings do.
    float v0[TAVLO_MAX_VARYINGS];
    const uint32_t count = uint32_t(hi - lo);
    const float px0 = float(lo) + 0.5f, py0 = float(y) + 0.5f;
    for (uint32_t k = 0; k < TAVLO_MAX_VARYINGS; ++k)
        v0[k] = t.ab[k] * px0 + t.ab[TAVLO_MAX_VARYINGS + k] * py0 + t.c[k];
    if (format.bgra && d.bytesFn) {
        d.bytesFn(&d.fargs, v0, t.ab, count, row + size_t(lo) * 4);
        return;
    }
    rgba.resize(size_t(count) * 4);
    d.fragmentFn(&d.fargs, v0, t.ab, count, rgba.data());
    storeFloats(rgba.data(), count, format.bgra, row + size_t(lo) * px);
}

// Whether two triangles interpolate their varyings by the same plane (the
// two halves of a parallelogram), so one span can walk both.
bool samePlane(const Triangle& p, const Triangle& q, uint32_t varyings)
{
    for (uint32_t k = 0; k < varyings; ++k) {
        const float scale = 1e-6f * (1.0f + std::fabs(p.c[k]));
        if (std::fabs(p.ab[k] - q.ab[k]) > 1e-9f
            || std::fabs(p.ab[TAVLO_MAX_VARYINGS + k] - q.ab[TAVLO_MAX_VARYINGS + k]) > 1e-9f
            || std::fabs(p.c[k] - q.c[k]) > scale)
            return false;
    }
    return true;
}

// Rasterises the rows [yBegin, yEnd) of the draw into the target.
void rasteriseRows(const PreparedDraw& d, const TexturePtr& target, const TargetFormat& format, int yBegin, int yEnd,
                   std::vector<float>& rgba)
{
    const uint32_t samples = target->sampleCount();
    float sx[16], sy[16];
    samplePositions(std::min<uint32_t>(samples, 16), sx, sy);
    const uint32_t px = target->pixelBytes();
    uint8_t* base = target->contents();
    const size_t rowBytes = target->bytesPerRow();
    float left[16], right[16];
    int first[16], last[16];
    yBegin = std::max(yBegin, d.clipY0);
    yEnd = std::min(yEnd, d.clipY1);
    for (const Triangle& t : d.triangles) {
        const int rowBegin = std::max<int>(yBegin, int(std::floor(t.ymin)));
        const int rowEnd = std::min<int>(yEnd, int(std::ceil(t.ymax)) + 1);
        for (int y = rowBegin; y < rowEnd; ++y) {
            int lo = d.clipX1, hi = d.clipX0;
            for (uint32_t s = 0; s < samples && s < 16; ++s) {
                first[s] = last[s] = 0;
                if (!t.span(float(y) + sy[s], left[s], right[s]))
                    continue;
                first[s] = std::max(d.clipX0, int(std::ceil(left[s] - sx[s])));
                last[s] = std::min(d.clipX1, int(std::ceil(right[s] - sx[s])));
                if (first[s] < last[s]) {
                    lo = std::min(lo, first[s]);
                    hi = std::max(hi, last[s]);
                }
            }
            if (lo >= hi)
                continue;
            const uint32_t count = uint32_t(hi - lo);
            uint8_t* row = base + size_t(y) * rowBytes;
            rgba.resize(size_t(count) * 4);
            float v0[TAVLO_MAX_VARYINGS];
            for (uint32_t k = 0; k < d.varyingCount; ++k)
                v0[k] = t.ab[k] * (float(lo) + 0.5f) + t.ab[TAVLO_MAX_VARYINGS + k] * (float(y) + 0.5f) + t.c[k];
            d.fragmentFn(&d.fargs, v0, t.ab, count, rgba.data());
            for (int x = lo; x < hi; ++x) {
                const float* f = &rgba[size_t(x - lo) * 4];
                const Color src{f[0], f[1], f[2], f[3]};
                for (uint32_t s = 0; s < samples && s < 16; ++s) {
                    if (x < first[s] || x >= last[s])
                        continue;
                    uint8_t* p = row + (size_t(x) * samples + s) * px;
                    format.write(p, d.attachment.blendingEnabled ? blend(d.attachment, src, format.read(p)) : src);
                }
            }
        }
    }
}

// Fills the pixels [x0, x1) of a row (every sample) with one pixel.
void fillPixels(uint8_t* row, uint32_t samples, const uint8_t pixel[4], size_t x0, size_t x1)
{
    if (x1 <= x0)
        return;
    uint8_t* p = row + x0 * samples * 4;
    const size_t bytes = (x1 - x0) * samples * 4;
    if (pixel[0] == pixel[1] && pixel[1] == pixel[2] && pixel[2] == pixel[3]) {
        std::memset(p, pixel[0], bytes);
        return;
    }
    uint32_t word;
    std::memcpy(&word, pixel, 4);
    for (size_t i = 0; i < bytes; i += 4)
        std::memcpy(p + i, &word, 4);
}

// Fills the rows [yBegin, yEnd) of the target (every sample) with one pixel.
void clearRows(const TexturePtr& target, const uint8_t pixel[4], uint32_t yBegin, uint32_t yEnd)
{
    for (uint32_t y = yBegin; y < yEnd; ++y)
        fillPixels(target->contents() + size_t(y) * target->bytesPerRow(), target->sampleCount(), pixel, 0,
                   target->width());
}

// Single-sample draws without blending, row by row: every pixel a triangle
// covers is written straight, so a clear only needs the pixels no triangle
// covers, and each pixel of the target is written once. The halves of a
// parallelogram are walked as one span.
void rasteriseStraightRows(const std::vector<PreparedDraw>& draws, const TexturePtr& target,
                           const TargetFormat& format, const uint8_t* clearPixel, int yBegin, int yEnd,
                           std::vector<float>& rgba)
{
    const uint32_t px = target->pixelBytes();
    const int width = int(target->width());
    std::vector<Span> spans;
    std::vector<uint64_t> covered;
    // The band's spans, merged, each with its row.
    std::vector<std::pair<int, Span>> band;
    bool diagonal = false;
    for (int y = yBegin; y < yEnd; ++y) {
        uint8_t* row = target->contents() + size_t(y) * target->bytesPerRow();
        spans.clear();
        for (const PreparedDraw& d : draws) {
            if (y < d.clipY0 || y >= d.clipY1)
                continue;
            for (const Triangle& t : d.triangles) {
                if (float(y) + 0.5f < t.ymin || float(y) + 0.5f >= t.ymax)
                    continue;
                float left, right;
                if (!t.span(float(y) + 0.5f, left, right))
                    continue;
                const int lo = std::max(d.clipX0, int(std::ceil(left - 0.5f)));
                const int hi = std::min(d.clipX1, int(std::ceil(right - 0.5f)));
                if (lo < hi)
                    spans.push_back(Span{lo, hi, &d, &t});
            }
        }
        if (clearPixel) {
            // The clear fills what no span covers. Each span's ends are one
            // word, lo above hi (both at least 0), so they sort as pairs
            // would, and each is read back as it was written: a pair of
            // ints written one by one and read as one stalls the read.
            covered.clear();
            for (const Span& s : spans)
                covered.push_back(uint64_t(uint32_t(s.lo)) << 32 | uint32_t(s.hi));
            std::sort(covered.begin(), covered.end());
            int x = 0;
            for (const uint64_t ends : covered) {
                const int lo = int(ends >> 32), hi = int(uint32_t(ends));
                if (lo > x)
                    fillPixels(row, 1, clearPixel, size_t(x), size_t(std::min(lo, width)));
                x = std::max(x, hi);
            }
            fillPixels(row, 1, clearPixel, size_t(std::min(x, width)), size_t(width));
        }
        for (size_t i = 0; i < spans.size(); ++i) {
            Span s = spans[i];
            // A parallelogram's second half continuing the first: one span.
            while (i + 1 < spans.size() && spans[i + 1].draw == s.draw
                   && (spans[i + 1].lo == s.hi || spans[i + 1].hi == s.lo)
                   && samePlane(*s.triangle, *spans[i + 1].triangle, s.draw->varyingCount)) {
                const Span& next = spans[++i];
                s.lo = std::min(s.lo, next.lo);
                s.hi = std::max(s.hi, next.hi);
            }
            for (uint32_t k = 0; k < s.draw->varyingCount; ++k)
                diagonal = diagonal || (s.triangle->ab[k] != 0 && s.triangle->ab[TAVLO_MAX_VARYINGS + k] != 0);
            band.emplace_back(y, s);
        }
    }
    // Spans are shaded in draw order, so where they overlap the later draw's
    // pixels stay. A turned picture is read along diagonals, so a band's rows
    // are shaded a column strip at a time: the texels a strip of 256 columns
    // reads stay in the core's cache for the strip's next rows. (Narrower
    // strips cost more in calls a span than they save in the cache.)
    constexpr int kStrip = 256;
    const int strip = diagonal ? kStrip : std::max(width, 1);
    for (int x0 = 0; x0 < width; x0 += strip) {
        const int x1 = std::min(width, x0 + strip);
        for (const auto& [y, s] : band) {
            const int lo = std::max(s.lo, x0), hi = std::min(s.hi, x1);
            if (lo < hi)
                shadeStraight(*s.draw, *s.triangle, format, target->contents() + size_t(y) * target->bytesPerRow(), y,
                              lo, hi, rgba, px);
        }
    }
}

// Writes what the pass draws into `buffer` (a TavloDrawnArea): the box of its
// triangles within their clip, a pixel wider on every side, since a pixel is
// drawn when its centre lies inside; known only over a target cleared to zero.
void noteDrawnArea(const BufferPtr& buffer, const std::vector<PreparedDraw>& draws, const TexturePtr& target,
                   bool clearedToZero)
{
    if (buffer->length() < sizeof(TavloDrawnArea))
        return;
    TavloDrawnArea area{};
    if (clearedToZero) {
        area.known = 1;
        area.x0 = int32_t(target->width());
        area.y0 = int32_t(target->height());
        for (const PreparedDraw& d : draws) {
            for (const Triangle& t : d.triangles) {
                float xmin = t.edges[0].x0, xmax = xmin;
                for (const Triangle::Edge& e : t.edges)
                    for (const float x : {e.x0, e.x1}) {
                        xmin = std::min(xmin, x);
                        xmax = std::max(xmax, x);
                    }
                if (!std::isfinite(xmin) || !std::isfinite(xmax) || !std::isfinite(t.ymin) || !std::isfinite(t.ymax)) {
                    area.x0 = area.y0 = 0;
                    area.x1 = int32_t(target->width());
                    area.y1 = int32_t(target->height());
                    continue;
                }
                auto clampTo = [](double v, int lo, int hi) { return int32_t(std::clamp(v, double(lo), double(hi))); };
                area.x0 = std::min(area.x0, clampTo(std::floor(xmin) - 1, d.clipX0, d.clipX1));
                area.x1 = std::max(area.x1, clampTo(std::ceil(xmax) + 1, d.clipX0, d.clipX1));
                area.y0 = std::min(area.y0, clampTo(std::floor(t.ymin) - 1, d.clipY0, d.clipY1));
                area.y1 = std::max(area.y1, clampTo(std::ceil(t.ymax) + 1, d.clipY0, d.clipY1));
            }
        }
        if (area.x1 <= area.x0 || area.y1 <= area.y0)
            area.x0 = area.y0 = area.x1 = area.y1 = 0;
    }
    std::memcpy(buffer->contents(), &area, sizeof area);
}

// The pass's clear and draws, row band by row band, so each band is
// cleared and drawn over while it is in cache. Draws touch no row but their
// own, so the pixels are those of clearing and drawing one after another.
void runPass(const RenderPassColorAttachment& a, const std::vector<std::shared_ptr<RenderCommandEncoder::Draw>>& draws,
             CommandBuffer* owner)
{
    const TexturePtr& target = a.texture;
    const TargetFormat format(target->pixelFormat());
    std::vector<PreparedDraw> prepared;
    for (const auto& d : draws) {
        PreparedDraw p;
        if (prepareDraw(*d, target, owner, p))
            prepared.push_back(std::move(p));
    }
    const bool clears = a.loadAction == LoadAction::Clear;
    uint8_t pixel[4];
    format.write(pixel, Color{float(a.clearColor.red), float(a.clearColor.green), float(a.clearColor.blue),
                              float(a.clearColor.alpha)});
    if (a.drawnArea) {
        const bool clearedToZero = clears && target->sampleCount() == 1 && !(pixel[0] | pixel[1] | pixel[2] | pixel[3]);
        noteDrawnArea(a.drawnArea, prepared, target, clearedToZero);
    }
    if (!clears && prepared.empty())
        return;
    bool straight = target->sampleCount() == 1 && !prepared.empty();
    for (const PreparedDraw& d : prepared)
        straight = straight && replacesTarget(d.attachment);
    // The pass's draws into a target of this size, for the threads it gets:
    // each draw by its function, the area it covers (to 1/256 of the target)
    // and whether it reads the texture along diagonals.
    std::vector<uint64_t> parts = {target->width(), target->height(), target->sampleCount(), clears};
    const double unit = std::max(1.0, double(target->width()) * target->height() / 256.0);
    for (const PreparedDraw& d : prepared) {
        double area = 0;
        bool diagonal = false;
        for (const Triangle& t : d.triangles) {
            const Triangle::Edge& e = t.edges[0];
            const Triangle::Edge& f = t.edges[1];
            area += std::fabs(double(e.x1 - e.x0) * (f.y1 - f.y0) - double(f.x1 - f.x0) * (e.y1 - e.y0)) / 2;
            for (uint32_t k = 0; k < d.varyingCount; ++k)
                diagonal = diagonal || (t.ab[k] != 0 && t.ab[TAVLO_MAX_VARYINGS + k] != 0);
        }
        parts.push_back(reinterpret_cast<uintptr_t>(d.fragmentFn));
        parts.push_back(uint64_t(std::min(area / unit, 1e6)));
        parts.push_back(diagonal);
    }
    const uint64_t work = workKey(parts);
    Executor::shared().parallelRows(target->height(), 16, [&](uint32_t begin, uint32_t end) {
        std::vector<float> rgba;
        if (straight) {
            rasteriseStraightRows(prepared, target, format, clears ? pixel : nullptr, int(begin), int(end), rgba);
            return;
        }
        if (clears)
            clearRows(target, pixel, begin, end);
        for (const PreparedDraw& d : prepared)
            rasteriseRows(d, target, format, int(begin), int(end), rgba);
    }, target->bytesPerRow(), work);
}

void resolve(const TexturePtr& source, const TexturePtr& destination, CommandBuffer* owner)
{
    if (source->pixelFormat() != destination->pixelFormat() || destination->sampleCount() != 1) {
        owner->fail(QStringLiteral("a multisample resolve into a texture of another format or with several samples"));
        return;
    }
    const uint32_t n = source->sampleCount();
    const uint32_t w = std::min(source->width(), destination->width());
    const uint32_t h = std::min(source->height(), destination->height());
    Executor::shared().parallelRows(h, 16, [&](uint32_t begin, uint32_t end) {
        for (uint32_t y = begin; y < end; ++y) {
            const uint8_t* src = source->contents() + size_t(y) * source->bytesPerRow();
            uint8_t* dst = destination->contents() + size_t(y) * destination->bytesPerRow();
            for (uint32_t x = 0; x < w; ++x)
                for (uint32_t c = 0; c < 4; ++c) {
                    unsigned sum = 0;
                    for (uint32_t s = 0; s < n; ++s)
                        sum += src[(size_t(x) * n + s) * 4 + c];
                    dst[size_t(x) * 4 + c] = uint8_t((sum + n / 2) / n);
                }
        }
    }, source->bytesPerRow());
}

} // namespace

RenderCommandEncoder::RenderCommandEncoder(CommandBufferPtr buffer, const RenderPassDescriptor& descriptor)
    : buffer_(std::move(buffer)), descriptor_(descriptor)
{
}

void RenderCommandEncoder::setVertexBuffer(const BufferPtr& buffer, size_t offset, uint32_t index)
{
    if (index < vertexBuffers_.size()) {
        vertexBuffers_[index] = buffer;
        vertexOffsets_[index] = offset;
    }
}

void RenderCommandEncoder::setVertexBytes(const void* bytes, size_t length, uint32_t index)
{
    setVertexBuffer(buffer_->device()->newBuffer(bytes, length), 0, index);
}

void RenderCommandEncoder::setFragmentBuffer(const BufferPtr& buffer, size_t offset, uint32_t index)
{
    if (index < fragmentBuffers_.size()) {
        fragmentBuffers_[index] = buffer;
        fragmentOffsets_[index] = offset;
    }
}

void RenderCommandEncoder::setFragmentBytes(const void* bytes, size_t length, uint32_t index)
{
    setFragmentBuffer(buffer_->device()->newBuffer(bytes, length), 0, index);
}

void RenderCommandEncoder::setFragmentTexture(const TexturePtr& texture, uint32_t index)
{
    if (index < fragmentTextures_.size())
        fragmentTextures_[index] = texture;
}

void RenderCommandEncoder::setFragmentSamplerState(const SamplerStatePtr& sampler, uint32_t index)
{
    if (index < fragmentSamplers_.size())
        fragmentSamplers_[index] = sampler;
}

void RenderCommandEncoder::waitForFence(const FencePtr&, uint32_t)
{
    // Earlier buffers have run before this one starts.
}

void RenderCommandEncoder::updateFence(const FencePtr& fence, uint32_t)
{
    if (fence)
        updatedFences_.push_back(fence);
}

void RenderCommandEncoder::drawPrimitives(PrimitiveType type, uint32_t vertexStart, uint32_t vertexCount)
{
    if (ended_ || !pipeline_)
        return;
    auto d = std::make_shared<Draw>();
    d->pipeline = pipeline_;
    d->viewport = viewport_;
    d->hasViewport = hasViewport_;
    d->vertexBuffers = vertexBuffers_;
    d->vertexOffsets = vertexOffsets_;
    d->fragmentBuffers = fragmentBuffers_;
    d->fragmentOffsets = fragmentOffsets_;
    d->fragmentTextures = fragmentTextures_;
    d->fragmentSamplers = fragmentSamplers_;
    d->type = type;
    d->vertexStart = vertexStart;
    d->vertexCount = vertexCount;
    draws_.push_back(std::move(d));
}

void RenderCommandEncoder::endEncoding()
{
    if (ended_)
        return;
    ended_ = true;
    // Commands are owned by their buffer, so the pointer outlives them.
    CommandBuffer* owner = buffer_.get();
    buffer_->appendCommand([owner, descriptor = descriptor_, draws = std::move(draws_), fences = std::move(updatedFences_)] {
        const RenderPassColorAttachment& a = descriptor.colorAttachments[0];
        if (a.texture && !TargetFormat(a.texture->pixelFormat()).supported) {
            // Only 8-bit BGRA and RGBA targets are drawn into.
            owner->failUnsupported(QStringLiteral("render target of ") + formatName(a.texture->pixelFormat()));
        } else if (a.texture) {
            runPass(a, draws, owner);
            const bool resolves = a.storeAction == StoreAction::MultisampleResolve
                               || a.storeAction == StoreAction::StoreAndMultisampleResolve;
            if (resolves && a.resolveTexture && a.texture->sampleCount() > 1)
                resolve(a.texture, a.resolveTexture, owner);
        }
        for (const auto& f : fences)
            f->markUpdated();
    });
}

} // namespace gpu
