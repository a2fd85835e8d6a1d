#include "VEMetalImageOptimizedGaussianFilter.h"

#include "platform/gpu/RenderCommandEncoder.h"

bool VEMetalImageOptimizedGaussianFilter::loadRPS()
{
    if (!makeRenderPipeline(QStringLiteral("Gaussian_vertex_func"), QStringLiteral("Gaussian_fragment_func"), true))
        return false;
    update_Vertex_Buffer();
    return true;
}

void VEMetalImageOptimizedGaussianFilter::update_Vertex_Buffer()
{
    struct Vertex {
        float position[4];
        float texCoords[8][2];
    };
    const Vertex quad[4] = {
        {{-1, 1, 0, 1}, {{0, 0}}},
        {{-1, -1, 0, 1}, {{0, 1}}},
        {{1, 1, 0, 1}, {{1, 0}}},
        {{1, -1, 0, 1}, {{1, 1}}},
    };
    static_assert(sizeof(quad) == 320, "four vertices of 80 bytes");
    vertexBuffer_ = newBuffer(sizeof(quad));
    write(vertexBuffer_, 0, quad);
}

void VEMetalImageOptimizedGaussianFilter::updateParams()
{
    const float offset[4] = {float(blurRadiusOffset_.x()), float(blurRadiusOffset_.y()),
                             float(blurRadiusOffset_.width()), float(blurRadiusOffset_.height())};
    if (!blurOffsetBuffer_)
        blurOffsetBuffer_ = newBuffer(sizeof(offset));
    write(blurOffsetBuffer_, 0, offset);
}

void VEMetalImageOptimizedGaussianFilter::encodeQuad(gpu::RenderCommandEncoder* encoder, const gpu::TexturePtr&)
{
    encoder->setVertexBuffer(vertexBuffer_, 0, 0);
    encoder->setVertexBuffer(blurOffsetBuffer_, 0, 1);
    encoder->setFragmentTexture(pTexture1_, 0);
}
