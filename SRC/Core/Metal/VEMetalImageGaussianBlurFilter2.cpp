/*
 * Builds a square table of weighted taps on the CPU and hands it to a single-pass kernel with the
 * mirror flags and crop. A new first input recomputes the crop from the container size, so the
 * container is set before the texture. Setters write their buffers at once, while updateParams
 * rebuilds the contents from the fields and fills in what is still absent. It therefore runs
 * before updateParamsForEncoder, which binds the five buffers at 0 to 4.
 */
#include "VEMetalImageGaussianBlurFilter2.h"

#include "VEMetalShared.h"

#include "platform/gpu/Buffer.h"
#include "platform/gpu/ComputeCommandEncoder.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/Texture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Checks the sizes as floats, the precision the crop scale uses; NaN, infinity and anything up to
// 1 are refused.
bool isNormalSize(double w, double h)
{
    const float fw = float(w), fh = float(h);
    return std::isfinite(fw) && std::isfinite(fh) && fw > 1 && fh > 1;
}

} // namespace

bool VEMetalImageGaussianBlurFilter2::loadCPS()
{
    const bool made = makeComputePipelineFromLibrary(VEMetalShared::sharedLibrary(),
                                                     QStringLiteral("MetalImageGaussianBlurFilter2"), false);
    // The fields are set directly, not through the setters, so loading builds no buffers.
    autoSize_ = false;
    blurRadius_ = 0;
    isHorizontalMirror_ = isVerticalMirror_ = false;
    outputSize_ = QSizeF(300, 300);
    clipRect_ = QRectF(0, 0, 1, 1);
    isFirstTexture_ = true;
    lastNum_ = 0;
    return made;
}

std::vector<VEMetalImageGaussianBlurFilter2::Tap> VEMetalImageGaussianBlurFilter2::buildKernel(float blurRadius)
{
    std::vector<Tap> taps;
    // A half-width of 49.5 gives 100 offsets per axis: the 10000 taps the kernel plans for.
    const float b = std::min(5.0f * blurRadius, 49.5f);
    // The first test catches a negative radius, the second NaN. An infinite positive radius has
    // already been capped to 49.5.
    if (b < -b || !std::isfinite(b))
        return taps;
    if (b == 0) {
        // No spread: the picture itself.
        taps.push_back({0, 0, 1});
        return taps;
    }
    // Sigma equals the half-width, so the square is cut off one deviation from the centre.
    const double sigma = b;
    const double norm = 1.0 / (2 * M_PI * sigma * sigma);
    float sum = 0;
    // Offsets start at -b and step by whole pixels: radius 1 gives -5 to 5, 11 per axis and 121
    // taps; radius 0.1 gives -0.5 and 0.5, so 4 taps.
    for (float u = -b; u <= b; u += 1)
        for (float v = -b; v <= b; v += 1) {
            const double w = std::exp(-(double(v) * v + double(u) * u) / (2 * sigma * sigma)) * norm;
            taps.push_back({u, v, float(w)});
            sum += float(w);
        }
    // The cut-off square holds less than half of the full Gaussian's weight; dividing by the sum
    // brings the total back to 1, so the blur does not darken the picture.
    for (auto& t : taps)
        t.weight /= sum;
    return taps;
}

// Expects tapBuffer to have room for 16 bytes per tap; only the count buffer is made here when
// absent.
void VEMetalImageGaussianBlurFilter2::writeTaps(const std::vector<Tap>& taps, gpu::BufferPtr& tapBuffer,
                                                gpu::BufferPtr& countBuffer)
{
    auto* bytes = static_cast<uint8_t*>(tapBuffer->contents());
    for (size_t i = 0; i < taps.size(); ++i) {
        const float values[3] = {taps[i].u, taps[i].v, taps[i].weight};
        // Three floats take 12 bytes of each 16-byte slot; the last 4 are left unwritten.
        std::memcpy(bytes + 16 * i, values, sizeof(values));
    }
    if (!countBuffer)
        countBuffer = newBuffer(4);
    write(countBuffer, 0, int32_t(taps.size()));
}

void VEMetalImageGaussianBlurFilter2::setBlurRadius(float radius)
{
    std::lock_guard<std::recursive_mutex> lock(nodeLock());
    if (radius == blurRadius_)
        return;
    // lastNum_ stays as it was, so updateParams makes buffer2_ again if the count differs from the
    // one it last saw.
    blurRadius_ = radius;
    const auto taps = buildKernel(radius);
    // At least one slot, so that an empty table still gets a real buffer.
    buffer2_ = newBuffer(std::max<size_t>(1, taps.size()) * 16);
    buffer3_ = newBuffer(4);
    writeTaps(taps, buffer2_, buffer3_);
}

void VEMetalImageGaussianBlurFilter2::setIsHorizontalMirror(bool mirror)
{
    std::lock_guard<std::recursive_mutex> lock(nodeLock());
    isHorizontalMirror_ = mirror;
    buffer4_ = newBuffer(1);
    write(buffer4_, 0, uint8_t(mirror ? 1 : 0));
}

void VEMetalImageGaussianBlurFilter2::setIsVerticalMirror(bool mirror)
{
    std::lock_guard<std::recursive_mutex> lock(nodeLock());
    isVerticalMirror_ = mirror;
    buffer5_ = newBuffer(1);
    write(buffer5_, 0, uint8_t(mirror ? 1 : 0));
}

void VEMetalImageGaussianBlurFilter2::setClipRect(const QRectF& rect)
{
    std::lock_guard<std::recursive_mutex> lock(nodeLock());
    clipRect_ = rect;
    clipRectBufer_ = newBuffer(16);
    const float values[4] = {float(rect.x()), float(rect.y()), float(rect.width()), float(rect.height())};
    write(clipRectBufer_, 0, values);
}

void VEMetalImageGaussianBlurFilter2::setInputTexture(const gpu::TexturePtr& texture, uint64_t index,
                                                      VEMetalImageOutputProtocal* previousTarget)
{
    // The first input takes the cropping path, which does not pass previousTarget on.
    if (index == 0) {
        setInputTexture1(texture);
        return;
    }
    VEMetalImageOutput::setInputTexture(texture, index, previousTarget);
}

void VEMetalImageGaussianBlurFilter2::setInputTexture1(const gpu::TexturePtr& texture)
{
    std::lock_guard<std::recursive_mutex> lock(nodeLock());
    // The qualified call matters: going through the override with index 0 would come straight back
    // here without end.
    VEMetalImageOutput::setInputTexture(texture, 0, nullptr);
    if (!texture)
        return;
    const double cw = containerSize_.width(), ch = containerSize_.height();
    const double tw = texture->width(), th = texture->height();
    // With the default container of 0 × 0 the crop stays as it was. A container changed later
    // counts from the next texture on.
    if (!isNormalSize(cw, ch) || !isNormalSize(tw, th))
        return;
    // Fill the container keeping the picture's aspect ratio, cropping the overflow evenly.
    const float s = float(std::max(cw / tw, ch / th));
    // A 1920 × 1080 picture in a 1080 × 1080 container has scale 1 and an overflow of 420 on each
    // side, giving the crop (0.21875, 0, 0.5625, 1) in fractions of the picture.
    const double sw = s * tw, sh = s * th;
    const double ox = (sw - cw) * 0.5, oy = (sh - ch) * 0.5;
    // Takes the node lock a second time on this thread, which the recursive mutex allows.
    setClipRect(QRectF(ox / sw, oy / sh, cw / sw, ch / sh));
}

void VEMetalImageGaussianBlurFilter2::updateParams()
{
    const auto taps = buildKernel(blurRadius_);
    // The table is made anew only when the tap count changes; otherwise its contents are
    // overwritten in place.
    if (!buffer2_ || int32_t(taps.size()) != lastNum_) {
        lastNum_ = int32_t(taps.size());
        buffer2_ = newBuffer(std::max<size_t>(1, taps.size()) * 16);
    }
    writeTaps(taps, buffer2_, buffer3_);
    if (!clipRectBufer_)
        clipRectBufer_ = newBuffer(16);
    const float rect[4] = {float(clipRect_.x()), float(clipRect_.y()), float(clipRect_.width()),
                           float(clipRect_.height())};
    write(clipRectBufer_, 0, rect);
    upload(buffer4_, uint8_t(isHorizontalMirror_ ? 1 : 0));
    upload(buffer5_, uint8_t(isVerticalMirror_ ? 1 : 0));
}

void VEMetalImageGaussianBlurFilter2::updateParamsForEncoder(gpu::ComputeCommandEncoder* encoder,
                                                             const gpu::TexturePtr& outputTexture)
{
    VEMetalImageOutput::updateParamsForEncoder(encoder, outputTexture);
    encoder->setBuffer(buffer2_, 0, 0);
    encoder->setBuffer(buffer3_, 0, 1);
    encoder->setBuffer(buffer4_, 0, 2);
    encoder->setBuffer(buffer5_, 0, 3);
    encoder->setBuffer(clipRectBufer_, 0, 4);
}

int64_t VEMetalImageGaussianBlurFilter2::adjustedLocationForTarget(const VEMetalImageOutputPtr& target,
                                                                   int64_t location)
{
    // A blurred background feeding a transition goes to input 2 for the first clip and 3 for the
    // second; other targets keep the location asked for.
    if (isBlurBackground_ && target && target->isTransitionFilter())
        return isFirstTexture_ ? 2 : 3;
    return location;
}

gpu::TexturePtr VEMetalImageGaussianBlurFilter2::copyTexture(const gpu::TexturePtr& texture)
{
    if (!texture)
        return nullptr;
    gpu::TextureDescriptor d =
        gpu::TextureDescriptor::texture2DDescriptor(gpu::PixelFormat::BGRA8Unorm, texture->width(), texture->height(), false);
    d.storageMode = gpu::StorageMode::Managed;
    d.usage = gpu::TextureUsageShaderRead | gpu::TextureUsageShaderWrite | gpu::TextureUsageRenderTarget;
    gpu::TexturePtr copy = VEMetalShared::sharedDevice()->newTexture(d);
    if (!copy)
        return nullptr;
    // Rows are packed at 4 bytes a pixel, 1200 bytes for a width of 300. The bytes are not
    // converted, so the source needs a four-byte format in BGRA order to keep its colours.
    const size_t row = size_t(texture->width()) * 4;
    std::vector<uint8_t> bytes(row * texture->height());
    const auto region = gpu::Region::make2D(0, 0, texture->width(), texture->height());
    texture->getBytes(bytes.data(), row, region, 0);
    copy->replaceRegion(region, 0, bytes.data(), row);
    return copy;
}
