// The vertex and fragment functions of the textured quads: the canvas
// placement node, the drawing canvas's draw objects and the on-screen view.

#include "ShaderCommon.h"
#include "TexturedSpanRows.h"

using namespace shaders;

namespace {

struct Vertex {
    float position[4];
    float texCoord[2];
    float padding[2];
};

bool readVertex(const TavloBuffer& buffer, uint32_t id, Vertex& v)
{
    if (!buffer.bytes || buffer.length < (uint64_t(id) + 1) * sizeof(Vertex))
        return false;
    std::memcpy(&v, buffer.bytes + size_t(id) * sizeof(Vertex), sizeof(Vertex));
    return true;
}

// Positions come in frame units measured from the anchor (buffer 0); the
// parameters (buffer 1) give the canvas size, the frame size, the anchor's
// place on the canvas and the rotation. The canvas's y axis runs up, as in
// the editor's frames, and a positive rotation turns clockwise: the clip's
// handle on the canvas shows a clip of rotation r turned by 360° − r
// anticlockwise, and the picture turns with its handle.
void MetalImageCanvasFilter_vertex_func(const TavloVertexArgs* args, uint32_t id, float* position, float* varyings)
{
    Vertex v{};
    if (!readVertex(args->buffers[0], id, v))
        return;
    float params[7] = {1, 1, 1, 1, 0, 0, 0};
    if (args->buffers[1].bytes && args->buffers[1].length >= sizeof(params))
        std::memcpy(params, args->buffers[1].bytes, sizeof(params));
    const float px = v.position[0] * params[2], py = v.position[1] * params[3];
    const float s = std::sin(params[6]), c = std::cos(params[6]);
    const float x = params[4] + px * c + py * s;
    const float y = params[5] - px * s + py * c;
    position[0] = params[0] != 0 ? x / params[0] * 2 - 1 : 0;
    position[1] = params[1] != 0 ? y / params[1] * 2 - 1 : 0;
    position[2] = 0;
    position[3] = 1;
    varyings[0] = v.texCoord[0];
    varyings[1] = v.texCoord[1];
}

// The first texel when a span walks the texture's own pixel centres one by
// one (a copy); none otherwise.
const uint8_t* alignedSpan(const TavloTexture& t, const float* varyings, const float* step, uint32_t count)
{
    const float du = step[0], dv = step[1];
    const float x0 = varyings[0] * float(t.width) - 0.5f, y0 = varyings[1] * float(t.height) - 0.5f;
    const bool aligned = bound(t) && dv == 0 && std::fabs(du * float(t.width) - 1) < 1e-6f
                      && std::fabs(x0 - std::round(x0)) < 1e-3f && std::fabs(y0 - std::round(y0)) < 1e-3f
                      && x0 >= -0.5f && std::round(x0) + count <= float(t.width) && y0 >= -0.5f && y0 < float(t.height)
                      && t.pixelFormat == TAVLO_PIXEL_FORMAT_BGRA8_UNORM;
    return aligned ? t.bytes + size_t(std::round(y0)) * t.bytesPerRow + size_t(std::round(x0)) * 4 : nullptr;
}

// Samples a span of texture 0 along the interpolated coordinates, weighted by `alpha`.
TAVLO_HOT void texturedSpan(const TavloTexture& t, const float* varyings, const float* step, uint32_t count, float alpha,
                  float* rgba)
{
    const float du = step[0], dv = step[1];
    if (const uint8_t* p = alignedSpan(t, varyings, step, count)) {
        const float k = alpha / 255.0f;
        for (uint32_t i = 0; i < count; ++i) {
            rgba[i * 4 + 0] = p[i * 4 + 2] * k;
            rgba[i * 4 + 1] = p[i * 4 + 1] * k;
            rgba[i * 4 + 2] = p[i * 4 + 0] * k;
            rgba[i * 4 + 3] = p[i * 4 + 3] * k;
        }
        return;
    }
    float u = varyings[0], v = varyings[1];
    for (uint32_t i = 0; i < count; ++i, u += du, v += dv) {
        sample(t, u, v, rgba + i * 4);
        for (int c = 0; c < 4; ++c)
            rgba[i * 4 + c] *= alpha;
    }
}

// A byte of the target from a premultiplied float, as the layer rounds.
TAVLO_INLINE uint8_t unormByte(float f)
{
    float v = f * 255.0f + 0.5f;
    v = v > 0.0f ? v : 0.0f;
    v = v < 255.0f ? v : 255.0f;
    return uint8_t(int32_t(v));
}

// The same span written straight as BGRA bytes of the target.
TAVLO_HOT void texturedSpanBytes(const TavloTexture& t, const float* varyings, const float* step, uint32_t count,
                                 float alpha, uint8_t* out)
{
    if (const uint8_t* p = alignedSpan(t, varyings, step, count)) {
        // At full opacity each byte comes back as it was.
        if (alpha == 1.0f) {
            std::memcpy(out, p, size_t(count) * 4);
            return;
        }
        opacitySpanBytes(p, size_t(count) * 4, alpha, out);
        return;
    }
    if (bound(t) && t.pixelFormat == TAVLO_PIXEL_FORMAT_BGRA8_UNORM && t.sampleCount == 1 && t.bytesPerRow % 4 == 0) {
        // An unturned picture reads one line per span: separably.
        if (step[1] == 0 && std::isfinite(varyings[0]) && std::isfinite(varyings[1]) && std::isfinite(step[0])) {
            scaledSpanBGRA(t.bytes, t.width, t.height, t.bytesPerRow, varyings[0], varyings[1], step[0], count, alpha,
                           out);
            return;
        }
        texturedSpanBGRA(t.bytes, t.width, t.height, t.bytesPerRow, varyings[0], varyings[1], step[0], step[1], count,
                         alpha, out, step + TAVLO_MAX_VARYINGS);
        return;
    }
    // Other formats: through floats, a bounded piece at a time.
    constexpr uint32_t kPiece = 256;
    float rgba[kPiece * 4];
    float at[2] = {varyings[0], varyings[1]};
    for (uint32_t done = 0; done < count; done += kPiece) {
        const uint32_t n = std::min(kPiece, count - done);
        texturedSpan(t, at, step, n, alpha, rgba);
        for (uint32_t i = 0; i < n; ++i) {
            uint8_t* o = out + size_t(done + i) * 4;
            o[0] = unormByte(rgba[i * 4 + 2]), o[1] = unormByte(rgba[i * 4 + 1]);
            o[2] = unormByte(rgba[i * 4 + 0]), o[3] = unormByte(rgba[i * 4 + 3]);
        }
        at[0] += step[0] * float(n), at[1] += step[1] * float(n);
    }
}

void MetalImageCanvasFilter_fragment_func(const TavloFragmentArgs* args, const float* varyings, const float* step,
                                          uint32_t count, float* rgba)
{
    texturedSpan(args->textures[0], varyings, step, count, param<float>(args->buffers, 2, 1.0f), rgba);
}

void MetalImageCanvasFilter_fragment_bytes(const TavloFragmentArgs* args, const float* varyings, const float* step,
                                           uint32_t count, uint8_t* bgra)
{
    texturedSpanBytes(args->textures[0], varyings, step, count, param<float>(args->buffers, 2, 1.0f), bgra);
}

// Draw objects come in normalised device coordinates; buffers 3 and 4 mirror the texture.
void VEDrawObject_vertex_func(const TavloVertexArgs* args, uint32_t id, float* position, float* varyings)
{
    Vertex v{};
    if (!readVertex(args->buffers[0], id, v))
        return;
    std::memcpy(position, v.position, sizeof(v.position));
    const bool horizontal = param<uint8_t>(args->buffers, 3, 0) != 0;
    const bool vertical = param<uint8_t>(args->buffers, 4, 0) != 0;
    varyings[0] = horizontal ? 1 - v.texCoord[0] : v.texCoord[0];
    varyings[1] = vertical ? 1 - v.texCoord[1] : v.texCoord[1];
}

void VEDrawObject_fragment_func(const TavloFragmentArgs* args, const float* varyings, const float* step,
                                uint32_t count, float* rgba)
{
    texturedSpan(args->textures[0], varyings, step, count, param<float>(args->buffers, 0, 1.0f), rgba);
}

void VEDrawObject_fragment_bytes(const TavloFragmentArgs* args, const float* varyings, const float* step,
                                 uint32_t count, uint8_t* bgra)
{
    texturedSpanBytes(args->textures[0], varyings, step, count, param<float>(args->buffers, 0, 1.0f), bgra);
}

// The on-screen view's quad: y = −1 is the top of the drawable, where texture row 0 goes.
void MetalImageView_vertex_func(const TavloVertexArgs* args, uint32_t id, float* position, float* varyings)
{
    Vertex v{};
    if (!readVertex(args->buffers[0], id, v))
        return;
    position[0] = v.position[0];
    position[1] = -v.position[1];
    position[2] = v.position[2];
    position[3] = v.position[3];
    varyings[0] = v.texCoord[0];
    varyings[1] = v.texCoord[1];
}

void MetalImageView_fragment_func(const TavloFragmentArgs* args, const float* varyings, const float* step,
                                  uint32_t count, float* rgba)
{
    texturedSpan(args->textures[0], varyings, step, count, 1.0f, rgba);
}

void MetalImageView_fragment_bytes(const TavloFragmentArgs* args, const float* varyings, const float* step,
                                   uint32_t count, uint8_t* bgra)
{
    texturedSpanBytes(args->textures[0], varyings, step, count, 1.0f, bgra);
}

const bool registered = registerFunctions({
    TavloShaderFunction{"MetalImageView_vertex_func", TAVLO_FUNCTION_VERTEX,
                        reinterpret_cast<void*>(&MetalImageView_vertex_func), 0, 0, 2, 0, nullptr},
    TavloShaderFunction{"MetalImageView_fragment_func", TAVLO_FUNCTION_FRAGMENT,
                        reinterpret_cast<void*>(&MetalImageView_fragment_func), 0, 0, 0, 0,
                        reinterpret_cast<void*>(&MetalImageView_fragment_bytes)},
    TavloShaderFunction{"MetalImageCanvasFilter_vertex_func", TAVLO_FUNCTION_VERTEX,
                        reinterpret_cast<void*>(&MetalImageCanvasFilter_vertex_func), 0, 0, 2, 0, nullptr},
    TavloShaderFunction{"MetalImageCanvasFilter_fragment_func", TAVLO_FUNCTION_FRAGMENT,
                        reinterpret_cast<void*>(&MetalImageCanvasFilter_fragment_func), 0, 0, 0, 0,
                        reinterpret_cast<void*>(&MetalImageCanvasFilter_fragment_bytes)},
    TavloShaderFunction{"VEDrawObject_vertex_func", TAVLO_FUNCTION_VERTEX,
                        reinterpret_cast<void*>(&VEDrawObject_vertex_func), 0, 0, 2, 0, nullptr},
    TavloShaderFunction{"VEDrawObject_fragment_func", TAVLO_FUNCTION_FRAGMENT,
                        reinterpret_cast<void*>(&VEDrawObject_fragment_func), 0, 0, 0, 0,
                        reinterpret_cast<void*>(&VEDrawObject_fragment_bytes)},
});

} // namespace
