/*
 * Draws the sharpened picture as a textured quad through a render pipeline. Loading makes the
 * pipeline and then the vertex buffer, updateParams uploads the size and sharpness, and encodeQuad
 * binds them all.
 */
#include "VEMetalImageSharpenFilter.h"

#include "platform/gpu/RenderCommandEncoder.h"

bool VEMetalImageSharpenFilter::loadRPS()
{
    if (!makeRenderPipeline(QStringLiteral("Sharpen_vertex_func"), QStringLiteral("Sharpen_fragment_func"), false))
        return false;
    get_Vertex_Buffer();
    return true;
}

void VEMetalImageSharpenFilter::get_Vertex_Buffer()
{
    struct Vertex {
        float position[4];
        float texCoord[2];
        float unused[2];
    };
    // Corners run top left, bottom left, top right, bottom right. Clip space y points up while the
    // texture's v runs down, so y = 1 pairs with v = 0.
    const Vertex quad[4] = {
        {{-1, 1, 0, 1}, {0, 0}, {0, 0}},
        {{-1, -1, 0, 1}, {0, 1}, {0, 0}},
        {{1, 1, 0, 1}, {1, 0}, {0, 0}},
        {{1, -1, 0, 1}, {1, 1}, {0, 0}},
    };
    vertexBuffer_ = newBuffer(sizeof(quad));
    write(vertexBuffer_, 0, quad);
}

void VEMetalImageSharpenFilter::updateParams()
{
    // Zero means not set. A first output of 1920 × 1080 stores 1920 and 1080, which later sizes
    // don't change; setting a field to 0 has it taken again.
    if (imageWidth_ == 0)
        imageWidth_ = float(outputSize_.width());
    if (imageHeight_ == 0)
        imageHeight_ = float(outputSize_.height());
    upload(imageWidthBuffer_, imageWidth_);
    upload(imageHeightBuffer_, imageHeight_);
    upload(sharpenNessBuffer_, sharpenNess_);
}

void VEMetalImageSharpenFilter::encodeQuad(gpu::RenderCommandEncoder* encoder, const gpu::TexturePtr&)
{
    encoder->setVertexBuffer(vertexBuffer_, 0, 0);
    encoder->setVertexBuffer(imageWidthBuffer_, 0, 1);
    encoder->setVertexBuffer(imageHeightBuffer_, 0, 2);
    encoder->setVertexBuffer(sharpenNessBuffer_, 0, 3);
    encoder->setFragmentTexture(pTexture1_, 0);
}
