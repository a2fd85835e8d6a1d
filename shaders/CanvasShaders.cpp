// The vertex and fragment functions of the textured quads: the canvas
// placement node, the drawing canvas's draw objects and the on-screen view.

#include "ShaderCommon.h"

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
// the editor's frames, and the rotation turns anticlockwise.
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
    const float x = params[4] + px * c - py * s;
    const float y = params[5] + px * s + py * c;
    position[0] = params[0] != 0 ? x / params[0] * 2 - 1 : 0;
    position[1] = params[1] != 0 ? y / params[1] * 2 - 1 : 0;
    position[2] = 0;
    position[3] = 1;
    varyings[0] = v.texCoord[0];
    varyings[1] = v.texCoord[1];
}

// Samples a span of texture 0 along the interpolated coordinates, weighted by `alpha`.
TAVLO_HOT void texturedSpan(const TavloTexture& t, const float* varyings, const float* step, uint32_t count, float alpha,
                  float* rgba)
{
    const float du = step[0], dv = step[1];
    // A span that walks the texture's own pixel centres one by one is a copy.
    const float x0 = varyings[0] * float(t.width) - 0.5f, y0 = varyings[1] * float(t.height) - 0.5f;
    const bool aligned = bound(t) && dv == 0 && std::fabs(du * float(t.width) - 1) < 1e-6f
                      && std::fabs(x0 - std::round(x0)) < 1e-3f && std::fabs(y0 - std::round(y0)) < 1e-3f
                      && x0 >= -0.5f && std::round(x0) + count <= float(t.width) && y0 >= -0.5f && y0 < float(t.height)
                      && t.pixelFormat == TAVLO_PIXEL_FORMAT_BGRA8_UNORM;
    if (aligned) {
        const uint8_t* p = t.bytes + size_t(std::round(y0)) * t.bytesPerRow + size_t(std::round(x0)) * 4;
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

void MetalImageCanvasFilter_fragment_func(const TavloFragmentArgs* args, const float* varyings, const float* step,
                                          uint32_t count, float* rgba)
{
    texturedSpan(args->textures[0], varyings, step, count, param<float>(args->buffers, 2, 1.0f), rgba);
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

const bool registered = registerFunctions({
    TavloShaderFunction{"MetalImageView_vertex_func", TAVLO_FUNCTION_VERTEX,
                        reinterpret_cast<void*>(&MetalImageView_vertex_func), 0, 0, 2},
    TavloShaderFunction{"MetalImageView_fragment_func", TAVLO_FUNCTION_FRAGMENT,
                        reinterpret_cast<void*>(&MetalImageView_fragment_func), 0, 0, 0},
    TavloShaderFunction{"MetalImageCanvasFilter_vertex_func", TAVLO_FUNCTION_VERTEX,
                        reinterpret_cast<void*>(&MetalImageCanvasFilter_vertex_func), 0, 0, 2},
    TavloShaderFunction{"MetalImageCanvasFilter_fragment_func", TAVLO_FUNCTION_FRAGMENT,
                        reinterpret_cast<void*>(&MetalImageCanvasFilter_fragment_func), 0, 0, 0},
    TavloShaderFunction{"VEDrawObject_vertex_func", TAVLO_FUNCTION_VERTEX,
                        reinterpret_cast<void*>(&VEDrawObject_vertex_func), 0, 0, 2},
    TavloShaderFunction{"VEDrawObject_fragment_func", TAVLO_FUNCTION_FRAGMENT,
                        reinterpret_cast<void*>(&VEDrawObject_fragment_func), 0, 0, 0},
});

} // namespace
