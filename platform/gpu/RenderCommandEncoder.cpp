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
    float a[TAVLO_MAX_VARYINGS], b[TAVLO_MAX_VARYINGS], c[TAVLO_MAX_VARYINGS];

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
        t.a[k] = float(A);
        t.b[k] = float(B);
        t.c[k] = float(a0 - A * p0.x - B * p0.y);
    }
    return true;
}

void runDraw(const RenderCommandEncoder::Draw& draw, const TexturePtr& target)
{
    const RenderPipelineDescriptor& pd = draw.pipeline->descriptor();
    auto vertexFn = reinterpret_cast<TavloVertexFunction>(pd.vertexFunction->entry().entry);
    auto fragmentFn = reinterpret_cast<TavloFragmentFunction>(pd.fragmentFunction->entry().entry);
    const uint32_t varyingCount = pd.vertexFunction->entry().varyingCount;
    const TargetFormat format(target->pixelFormat());
    if (!vertexFn || !fragmentFn || !format.supported)
        return;

    TavloVertexArgs vargs{};
    for (size_t i = 0; i < draw.vertexBuffers.size(); ++i)
        vargs.buffers[i] = bindBuffer(draw.vertexBuffers[i], draw.vertexOffsets[i]);
    TavloFragmentArgs fargs{};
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
    std::vector<Triangle> triangles;
    if (draw.type == PrimitiveType::TriangleStrip) {
        for (uint32_t i = 0; i + 2 < draw.vertexCount; ++i) {
            Triangle t;
            if (makeTriangle(vertices[i], vertices[i + 1], vertices[i + 2], varyingCount, t))
                triangles.push_back(t);
        }
    } else if (draw.type == PrimitiveType::Triangle) {
        for (uint32_t i = 0; i + 2 < draw.vertexCount; i += 3) {
            Triangle t;
            if (makeTriangle(vertices[i], vertices[i + 1], vertices[i + 2], varyingCount, t))
                triangles.push_back(t);
        }
    }
    if (triangles.empty())
        return;

    const int clipX0 = std::max(0, int(std::floor(vp.originX)));
    const int clipY0 = std::max(0, int(std::floor(vp.originY)));
    const int clipX1 = std::min<int>(int(target->width()), int(std::ceil(vp.originX + vp.width)));
    const int clipY1 = std::min<int>(int(target->height()), int(std::ceil(vp.originY + vp.height)));
    if (clipX0 >= clipX1 || clipY0 >= clipY1)
        return;

    const uint32_t samples = target->sampleCount();
    float sx[16], sy[16];
    samplePositions(std::min<uint32_t>(samples, 16), sx, sy);
    const uint32_t px = target->pixelBytes();
    const RenderPipelineColorAttachment& attachment = pd.colorAttachments[0];
    uint8_t* base = target->contents();
    const size_t rowBytes = target->bytesPerRow();

    Executor::shared().parallelRows(uint32_t(clipY1 - clipY0), 16, [&](uint32_t begin, uint32_t end) {
        std::vector<float> rgba;
        float left[16], right[16];
        int first[16], last[16];
        float v0[TAVLO_MAX_VARYINGS];
        for (const Triangle& t : triangles) {
            const int rowBegin = std::max<int>(clipY0 + int(begin), int(std::floor(t.ymin)));
            const int rowEnd = std::min<int>(clipY0 + int(end), int(std::ceil(t.ymax)) + 1);
            for (int y = rowBegin; y < rowEnd; ++y) {
                int lo = clipX1, hi = clipX0;
                for (uint32_t s = 0; s < samples && s < 16; ++s) {
                    first[s] = last[s] = 0;
                    if (!t.span(float(y) + sy[s], left[s], right[s]))
                        continue;
                    first[s] = std::max(clipX0, int(std::ceil(left[s] - sx[s])));
                    last[s] = std::min(clipX1, int(std::ceil(right[s] - sx[s])));
                    if (first[s] < last[s]) {
                        lo = std::min(lo, first[s]);
                        hi = std::max(hi, last[s]);
                    }
                }
                if (lo >= hi)
                    continue;
                const uint32_t count = uint32_t(hi - lo);
                rgba.resize(size_t(count) * 4);
                for (uint32_t k = 0; k < varyingCount; ++k)
                    v0[k] = t.a[k] * (float(lo) + 0.5f) + t.b[k] * (float(y) + 0.5f) + t.c[k];
                fragmentFn(&fargs, v0, t.a, count, rgba.data());
                uint8_t* row = base + size_t(y) * rowBytes;
                for (int x = lo; x < hi; ++x) {
                    const float* f = &rgba[size_t(x - lo) * 4];
                    const Color src{f[0], f[1], f[2], f[3]};
                    for (uint32_t s = 0; s < samples && s < 16; ++s) {
                        if (x < first[s] || x >= last[s])
                            continue;
                        uint8_t* p = row + (size_t(x) * samples + s) * px;
                        format.write(p, attachment.blendingEnabled ? blend(attachment, src, format.read(p)) : src);
                    }
                }
            }
        }
    });
}

void clearTarget(const TexturePtr& target, const ClearColor& color)
{
    const TargetFormat format(target->pixelFormat());
    if (!format.supported)
        return;
    uint8_t pixel[4];
    format.write(pixel, Color{float(color.red), float(color.green), float(color.blue), float(color.alpha)});
    const uint32_t perRow = target->width() * target->sampleCount();
    Executor::shared().parallelRows(target->height(), 16, [&](uint32_t begin, uint32_t end) {
        for (uint32_t y = begin; y < end; ++y) {
            uint8_t* row = target->contents() + size_t(y) * target->bytesPerRow();
            for (uint32_t i = 0; i < perRow; ++i)
                std::copy(pixel, pixel + 4, row + size_t(i) * 4);
        }
    });
}

void resolve(const TexturePtr& source, const TexturePtr& destination)
{
    if (source->pixelFormat() != destination->pixelFormat() || source->pixelBytes() != 4)
        return;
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
    });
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
    buffer_->appendCommand([descriptor = descriptor_, draws = std::move(draws_), fences = std::move(updatedFences_)] {
        const RenderPassColorAttachment& a = descriptor.colorAttachments[0];
        if (a.texture) {
            if (a.loadAction == LoadAction::Clear)
                clearTarget(a.texture, a.clearColor);
            for (const auto& d : draws)
                runDraw(*d, a.texture);
            const bool resolves = a.storeAction == StoreAction::MultisampleResolve
                               || a.storeAction == StoreAction::StoreAndMultisampleResolve;
            if (resolves && a.resolveTexture && a.texture->sampleCount() > 1)
                resolve(a.texture, a.resolveTexture);
        }
        for (const auto& f : fences)
            f->markUpdated();
    });
}

} // namespace gpu
