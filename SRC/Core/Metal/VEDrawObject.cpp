/*
 * Places a textured quad on a canvas in two stages. Most setters only store, but setRotate also
 * turns the frame, fill flag, anchor, texture size and canvas size into vertices, so those are set
 * first or vertexBuffer is called again. render then reads opacity and mirroring afresh, encodes
 * one pass and has the canvas commit it.
 */
#include "VEDrawObject.h"

#include "VECanvas.h"
#include "VEMetalShared.h"

#include "platform/gpu/Buffer.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/Library.h"
#include "platform/gpu/RenderCommandEncoder.h"
#include "platform/gpu/Texture.h"

#include <algorithm>
#include <cmath>

VEDrawObject::VEDrawObject()
{
    if (auto library = VEMetalShared::sharedLibrary()) {
        gpu::RenderPipelineDescriptor d;
        d.vertexFunction = library->newFunctionWithName(QStringLiteral("VEDrawObject_vertex_func"));
        d.fragmentFunction = library->newFunctionWithName(QStringLiteral("VEDrawObject_fragment_func"));
        // Has to agree with the canvas's 4× multisample target. Without a library rps_ stays null
        // and render draws nothing.
        d.sampleCount = 4;
        auto& a = d.colorAttachments[0];
        a.pixelFormat = gpu::PixelFormat::BGRA8Unorm;
        a.blendingEnabled = true;
        a.rgbBlendOperation = a.alphaBlendOperation = gpu::BlendOperation::Add;
        // Colours count as premultiplied: result = source + destination × (1 - source alpha).
        // Half-opaque white (0.5, 0.5, 0.5, 0.5) over opaque black gives 0.5 grey with alpha 1.
        a.sourceRGBBlendFactor = a.sourceAlphaBlendFactor = gpu::BlendFactor::One;
        a.destinationRGBBlendFactor = a.destinationAlphaBlendFactor = gpu::BlendFactor::OneMinusSourceAlpha;
        rps_ = VEMetalShared::sharedDevice()->newRenderPipelineState(d, nullptr);
    }
    mirrorType_ = 0;
}

bool VEDrawObject::isNormalRect(const QRectF& rect)
{
    const float w = float(rect.width()), h = float(rect.height());
    return !std::isnan(rect.x()) && !std::isnan(rect.y()) && std::isfinite(w) && std::isfinite(h) && w > 1 && h > 1;
}

void VEDrawObject::setRotate(float degrees)
{
    rotate_ = degrees;
    // Plain geometry: computed on the caller's thread.
    vertexBuffer();
}

QPointF VEDrawObject::convertVectorPoint(const QPointF& point) const
{
    // On an output 1920 pixels wide hw is 960, so x = 0 maps to -1, 480 to -0.5 and 1920 to 1.
    // Callers must rule out zero sizes, as vertexBuffer does.
    const gpu::TexturePtr output = canvas_ ? canvas_->outputTexture() : nullptr;
    const float hw = output ? float(output->width()) / 2 : 1;
    const float hh = output ? float(output->height()) / 2 : 1;
    return QPointF((point.x() - hw) / hw, (point.y() - hh) / hh);
}

bool VEDrawObject::hasDrawableCanvas() const
{
    const gpu::TexturePtr output = canvas_ ? canvas_->outputTexture() : nullptr;
    return output && output->width() > 0 && output->height() > 0;
}

void VEDrawObject::vertexBuffer()
{
    // A canvas without area has no coordinate space: dividing by its half size would give no numbers.
    if (!isNormalRect(frame_) || !texture_ || texture_->width() == 0 || texture_->height() == 0
        || !hasDrawableCanvas())
        return;
    double w = frame_.width(), h = frame_.height();
    double ox = 0, oy = 0;
    if (!isFill_) {
        // The smaller ratio keeps the whole texture inside the frame: 200 × 100 in a 400 × 300
        // frame gives s = 2, a 400 × 200 picture, ox = 0 and oy = 50.
        const float s = float(std::min(frame_.width() / texture_->width(), frame_.height() / texture_->height()));
        w = s * double(texture_->width());
        h = s * double(texture_->height());
        ox = float((frame_.width() - w) / 2);
        oy = float((frame_.height() - h) / 2);
    }
    const QPointF origin = frame_.topLeft();  // the box's origin; y runs up on the canvas
    const QPointF pivot = origin + QPointF(anchor_.x() * w, anchor_.y() * h);
    // Triangle-strip order, matched index by index with tex below. Texture row 0 is the top, hence
    // v = 0 at the larger y.
    const QPointF corners[4] = {
        origin + QPointF(ox, oy + h),      // top-left
        origin + QPointF(ox, oy),          // bottom-left
        origin + QPointF(ox + w, oy + h),  // top-right
        origin + QPointF(ox + w, oy),      // bottom-right
    };
    const double angle = double(rotate_) / 180.0 * M_PI;
    const double c = std::cos(angle), s = std::sin(angle);
    const float tex[4][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
    float vertices[32] = {};
    for (int i = 0; i < 4; ++i) {
        const QPointF d = corners[i] - pivot;
        // Turned in pixels, before conversion: device coordinates scale x and y differently on a
        // canvas that is not square, which would skew the quad.
        const QPointF turned = pivot + QPointF(d.x() * c - d.y() * s, d.x() * s + d.y() * c);
        const QPointF ndc = convertVectorPoint(turned);
        // Eight floats a vertex: position x, y, z, w, then texture u, v; the last two stay zero.
        float* v = vertices + i * 8;
        v[0] = float(ndc.x());
        v[1] = float(ndc.y());
        v[2] = 0;
        v[3] = 1;
        v[4] = tex[i][0];
        v[5] = tex[i][1];
    }
    vertex_buffer_ = VEMetalShared::sharedDevice()->newBuffer(vertices, sizeof(vertices));
}

void VEDrawObject::updataParams()
{
    auto device = VEMetalShared::sharedDevice();
    alpha_buffer_ = device->newBuffer(&alpha_, 4);
    // Bit 0 mirrors horizontally and bit 1 vertically, so 3 does both and 0 neither.
    const uint8_t horizontal = (mirrorType_ & 1) ? 1 : 0;
    const uint8_t vertical = (mirrorType_ & 2) ? 1 : 0;
    horizontalMirror_buffer_ = device->newBuffer(&horizontal, 1);
    verticalMirror_buffer_ = device->newBuffer(&vertical, 1);
}

void VEDrawObject::render()
{
    // Checked before prepareRender, so returning here leaves no encoder open. vertex_buffer_ is
    // null until vertexBuffer has passed its own checks once.
    if (!isNormalRect(frame_) || !hasDrawableCanvas() || !rps_ || !vertex_buffer_)
        return;
    auto encoder = canvas_->prepareRender();
    encoder->setRenderPipelineState(rps_);
    updataParams();
    encoder->setVertexBuffer(vertex_buffer_, 0, 0);
    encoder->setVertexBuffer(scale_buffer_, 0, 1);
    encoder->setVertexBuffer(rotate_buffer_, 0, 2);
    encoder->setVertexBuffer(horizontalMirror_buffer_, 0, 3);
    encoder->setVertexBuffer(verticalMirror_buffer_, 0, 4);
    encoder->setFragmentTexture(texture_, 0);
    encoder->setFragmentTexture(canvas_->outputTexture(), 1);
    encoder->setFragmentBuffer(alpha_buffer_, 0, 0);
    encoder->drawPrimitives(gpu::PrimitiveType::TriangleStrip, 0, 4);
    encoder->endEncoding();
    canvas_->commit();
}
