/*
 * Shows textures from a render chain in a Qt widget. A request takes the texture handed in, draws
 * it on the main thread as a quad into one of two off-screen drawables, and the completed handler
 * marks that drawable as shown and queues a repaint. One draw runs at a time, and requests made
 * meanwhile are dropped. The recursive mutex_ guards the inputs and draw state, presentMutex_ the
 * drawables; where both are needed, mutex_ is taken first. Textures held here carry a pool lock
 * that has to be given back.
 */
#include "VEMetalImageView.h"

#include "Core/Metal/VEImageTexture.h"
#include "Core/Metal/VEMetalShared.h"
#include "Core/Metal/VEMetalTextureCache.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "platform/gpu/Buffer.h"
#include "platform/gpu/CommandBuffer.h"
#include "platform/gpu/CommandQueue.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/Fence.h"
#include "platform/gpu/Library.h"
#include "platform/gpu/RenderCommandEncoder.h"
#include "platform/gpu/Texture.h"

#include <QPainter>
#include <QPointer>
#include <QResizeEvent>

#include <chrono>
#include <cmath>
#include <thread>
#include <utility>

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

VEMetalTextureCache* pool()
{
    return VEMetalShared::textureCache();
}

// The half extent and texture span of one axis of the modes that do not scale.
void unscaledAxis(double t, double d, double& e, double& s)
{
    // With d = 600, t = 300 gives e 0.5 and s 1, half the axis showing the whole texture; t = 1200
    // gives e 1 and s 0.5, the full axis showing half the texture.
    if (t <= d)
        e = t / d, s = 1;
    else
        e = 1, s = d / t;
}

// The end of an axis the picture sticks to. Low is position -1 with texture coordinate 0, High is
// position 1 with texture coordinate 1; in the mode table below, vertical Low means top.
enum class Place { Centre, Low, High };

// Turns an extent e and span s into positions a to b and texture coordinates ta to tb. One of e
// and s is 1, so an axis is either partly covered or cropped.
void placeAxis(Place place, double e, double s, float& a, float& b, float& ta, float& tb)
{
    switch (place) {
    // e 0.5 covers -0.5 to 0.5; s 0.5 shows the texture from 0.25 to 0.75.
    case Place::Centre:
        a = float(-e), b = float(e), ta = float((1 - s) / 2), tb = float((1 + s) / 2);
        break;
    // e 0.5 covers -1 to 0; s 0.5 keeps the texture from 0 to 0.5, so cropping takes the far end.
    case Place::Low:
        a = -1, b = float(-1 + 2 * e), ta = 0, tb = float(s);
        break;
    // The mirror case: e 0.5 covers 0 to 1, and s 0.5 keeps the texture from 0.5 to 1.
    case Place::High:
        a = float(1 - 2 * e), b = 1, ta = float(1 - s), tb = 1;
        break;
    }
}

} // namespace

std::shared_ptr<VEMetalImageView> VEMetalImageView::initWithFrame(const QRectF& frame, QWidget* parent)
{
    return initWithFrame(frame, VEMetalShared::sharedDevice(), parent);
}

std::shared_ptr<VEMetalImageView> VEMetalImageView::initWithFrame(const QRectF& frame, const gpu::DevicePtr& device,
                                                                   QWidget* parent)
{
    // Widgets go away on the main thread, whichever thread lets the view go last.
    return std::shared_ptr<VEMetalImageView>(new VEMetalImageView(frame, device, parent), [](VEMetalImageView* view) {
        // deleteLater leaves the deletion to the event loop of the widget's own thread.
        if (foundation::isMainThread())
            delete view;
        else
            view->deleteLater();
    });
}

VEMetalImageView::VEMetalImageView(const QRectF& frame, gpu::DevicePtr device, QWidget* parent)
    : QWidget(parent), VEMetalImageTargetNode(VEMetalImageTargets::SharedLocation::Kept, true),
      device_(device ? std::move(device) : VEMetalShared::sharedDevice())
{
    setGeometry(frame.toRect());
    // paintEvent covers the whole widget, with black or with the fitted picture, so Qt need not
    // clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Has to run before loadRPS, which takes its shader functions from the library set here.
    initMTLData();
    loadRPS();
}

VEMetalImageView::~VEMetalImageView()
{
    Lock lock(mutex_);
    // Gives back the pool locks of the two texture members. A draw still running holds a lock of
    // its own, which its completed handler releases without the view.
    pool()->unlockTexture(inputTexture1_);
    inputTexture1_.reset();
    setPTexture1(nullptr);
}

void VEMetalImageView::initMTLData()
{
    autoRender_ = true;
    commandQueue_ = device_->newCommandQueue();
    defaultLibrary_ = VEMetalShared::sharedLibrary();
    bgColor_ = Qt::black;
}

bool VEMetalImageView::loadRPS()
{
    gpu::RenderPipelineDescriptor d;
    if (defaultLibrary_) {
        d.vertexFunction = defaultLibrary_->newFunctionWithName(QStringLiteral("MetalImageView_vertex_func"));
        d.fragmentFunction = defaultLibrary_->newFunctionWithName(QStringLiteral("MetalImageView_fragment_func"));
    }
    d.sampleCount = 1;
    auto& a = d.colorAttachments[0];
    a.pixelFormat = gpu::PixelFormat::BGRA8Unorm;
    // Factors One and Zero make the result the source alone, alpha included: the texture replaces
    // the background instead of mixing with it.
    a.blendingEnabled = true;
    a.rgbBlendOperation = a.alphaBlendOperation = gpu::BlendOperation::Add;
    a.sourceRGBBlendFactor = a.sourceAlphaBlendFactor = gpu::BlendFactor::One;
    a.destinationRGBBlendFactor = a.destinationAlphaBlendFactor = gpu::BlendFactor::Zero;
    QString error;
    // Without both functions no pipeline is attempted, the error text stays empty and the log
    // falls back to "no view functions".
    rps_ = d.vertexFunction && d.fragmentFunction ? device_->newRenderPipelineState(d, &error) : nullptr;
    if (!rps_)
        foundation::log("Metal", QStringLiteral("RPS:%1").arg(error.isEmpty() ? QStringLiteral("no view functions") : error),
                        foundation::LogLevel::Error);
    gpu::SamplerDescriptor s;
    s.normalizedCoordinates = true;
    s.minFilter = s.magFilter = gpu::SamplerMinMagFilter::Linear;
    sampler_ = device_->newSamplerState(s);
    // Loading again also resets the content mode to 0, which stretches the texture over the whole
    // drawable.
    metalContentMode_ = 0;
    return rps_ != nullptr;
}

// Content modes

VEMetalImageView::Quad VEMetalImageView::quadForContentMode(int64_t mode, const QSizeF& texture, const QSizeF& drawable)
{
    // Positions run from -1 to 1 and texture coordinates from 0 to 1. This full quad is the answer
    // for mode 0, for modes outside 1 to 12 and for an empty texture or drawable.
    Quad q{-1, 1, -1, 1, 0, 1, 0, 1};
    const double tw = texture.width(), th = texture.height(), dw = drawable.width(), dh = drawable.height();
    if (!(tw > 0 && th > 0 && dw > 0 && dh > 0) || mode <= 0 || mode > 12)
        return q;
    // Fit, with bands: 1920 by 1080 on 1000 by 1000 has rx 1.92, ry 1.08 and m 1.92, so x runs
    // from -1 to 1 and y from -0.5625 to 0.5625.
    if (mode == 1) {
        const double rx = tw / dw, ry = th / dh, m = std::max(rx, ry);
        q.xa = float(-rx / m), q.xb = float(rx / m), q.ya = float(-ry / m), q.yb = float(ry / m);
        return q;
    }
    // Fill, with cropping: for the same sizes m is 1.08, fx 0.5625 and fy 1, so the quad stays
    // full and the texture is read from u 0.21875 to 0.78125.
    if (mode == 2) {
        const double rx = tw / dw, ry = th / dh, m = std::min(rx, ry);
        const double fx = m / rx, fy = m / ry;
        q.ua = float((1 - fx) / 2), q.ub = float((1 - fx) / 2 + fx);
        q.va = float((1 - fy) / 2), q.vb = float((1 - fy) / 2 + fy);
        return q;
    }
    // Modes 3 to 12 map one texture pixel to one drawable pixel, and each axis is worked out
    // alone: a picture can be cropped across and have bands above and below.
    double ex, sx, ey, sy;
    unscaledAxis(tw, dw, ex, sx);
    unscaledAxis(th, dh, ey, sy);
    // Indexed by mode, horizontal place first. The three leading rows are padding, as modes 0 to 2
    // have returned by now.
    static const Place places[13][2] = {
        {}, {}, {},
        {Place::Centre, Place::Centre}, {Place::Centre, Place::Centre},  // 3, 4 centre
        {Place::Centre, Place::Low}, {Place::Centre, Place::High},       // 5 top, 6 bottom
        {Place::Low, Place::Centre}, {Place::High, Place::Centre},       // 7 left, 8 right
        {Place::Low, Place::Low}, {Place::High, Place::Low},             // 9, 10 top left and right
        {Place::Low, Place::High}, {Place::High, Place::High},           // 11, 12 bottom left and right
    };
    placeAxis(places[mode][0], ex, sx, q.xa, q.xb, q.ua, q.ub);
    placeAxis(places[mode][1], ey, sy, q.ya, q.yb, q.va, q.vb);
    return q;
}

void VEMetalImageView::updateParamsForTexture(const gpu::TexturePtr& texture)
{
    const QSizeF t = texture ? QSizeF(texture->width(), texture->height()) : QSizeF();
    const Quad q = quadForContentMode(metalContentMode(), t, QSizeF(drawableSize()));
    // Four corners of eight floats: a position of four, a texture coordinate of two and two of
    // padding. Their order suits the triangle strip in draw, which shares the middle two corners
    // between its triangles.
    const float vertices[32] = {
        q.xa, q.ya, 0, 1, q.ua, q.va, 0, 0,  //
        q.xb, q.ya, 0, 1, q.ub, q.va, 0, 0,  //
        q.xa, q.yb, 0, 1, q.ua, q.vb, 0, 0,  //
        q.xb, q.yb, 0, 1, q.ub, q.vb, 0, 0,
    };
    Lock lock(mutex_);
    // A new buffer rather than new contents in the old one, which a draw already committed may
    // still be reading.
    vertBuffer_ = device_->newBuffer(vertices, sizeof(vertices));
}

gpu::BufferPtr VEMetalImageView::vertBuffer()
{
    Lock lock(mutex_);
    return vertBuffer_;
}

int64_t VEMetalImageView::metalContentMode()
{
    Lock lock(mutex_);
    return metalContentMode_;
}

// Stores the mode without asking for a draw; it takes effect when the next draw builds its
// vertices.
void VEMetalImageView::setMetalContentMode(int64_t mode)
{
    Lock lock(mutex_);
    metalContentMode_ = mode;
}

QColor VEMetalImageView::bgColor()
{
    Lock lock(mutex_);
    return bgColor_;
}

// Stored for the next draw, which clears the drawable to it. It shows where the quad leaves bands
// and does not affect the black that paintEvent lays down.
void VEMetalImageView::setBgColor(const QColor& color)
{
    Lock lock(mutex_);
    bgColor_ = color;
}

void VEMetalImageView::setClearColor(double red, double green, double blue, double alpha)
{
    setBgColor(QColor::fromRgbF(float(red), float(green), float(blue), float(alpha)));
}

// Drawable and layout

QSize VEMetalImageView::drawableSize()
{
    Lock lock(mutex_);
    return drawableSize_;
}

void VEMetalImageView::setDrawableSize(const QSize& size)
{
    Lock lock(mutex_);
    drawableSize_ = size;
}

void VEMetalImageView::layoutDrawable()
{
    // Rounded to whole pixels: a widget of 400 by 301 gets a drawable of 680 by 512, from 511.7.
    setDrawableSize(QSize(int(std::nearbyint(width() * 1.7)), int(std::nearbyint(height() * 1.7))));
    Lock lock(mutex_);
    // Nothing handed in yet: nothing to draw again, and no failure either.
    if (!inputTexture1_)
        return;
    // A draw in flight would drop the request, and the picture would stay
    // at the old drawable's size, stretched: the redraw follows that draw.
    if (pHasReceivedFirstFrame_) {
        // endDraw picks this up and lays out again, so several resizes during one draw cost a
        // single redraw at the latest size.
        relayoutPending_ = true;
        return;
    }
    // Draws the kept input again at the new size. The request locks mutex_ once more, which works
    // because it is recursive.
    processImageWithHander(nullptr);
}

void VEMetalImageView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutDrawable();
}

void VEMetalImageView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const qreal ratio = devicePixelRatioF();
    // Device pixels, rounded up so the last part pixel is covered: 301 points at ratio 1.5 make
    // 452.
    const QSize pixels(int(std::ceil(width() * ratio)), int(std::ceil(height() * ratio)));
    {
        // Held while the drawable's memory is read. The completed handler needs this lock to
        // change shown_, so the picture being read cannot become the next draw's target meanwhile.
        std::lock_guard<std::mutex> lock(presentMutex_);
        const gpu::TexturePtr shown = presented_ ? drawables_[shown_] : nullptr;
        if (!shown) {
            painter.fillRect(rect(), Qt::black);
            return;
        }
        // The drawable is fitted to the widget once per presented frame; the
        // paints in between (the handles laid over the picture, exposes) show
        // that picture as it is.
        if (screenGeneration_ != presentGeneration_ || screen_.size() != pixels
            || screen_.devicePixelRatio() != ratio) {
            // The same memory every frame while the size holds.
            if (screen_.size() != pixels)
                screen_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
            else
                screen_.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
            // Set before the painter opens, so that rect(), which is in points, spans the image's
            // full pixel size.
            screen_.setDevicePixelRatio(ratio);
            QPainter fit(&screen_);
            fit.fillRect(rect(), Qt::black);
            // Wraps the drawable's memory without copying it; the local pointer keeps that memory
            // alive until the fit is done.
            const QImage picture(shown->contents(), int(shown->width()), int(shown->height()),
                                 int(shown->bytesPerRow()), QImage::Format_ARGB32_Premultiplied);
            fit.setRenderHint(QPainter::SmoothPixmapTransform);
            fit.drawImage(QRectF(rect()), picture);
            fit.end();
            // Over black every pixel is opaque: painted as such, a paint is a plain copy.
            screen_.reinterpretAsFormat(QImage::Format_RGB32);
            // Remembers which frame was fitted; a later paint at the same size and ratio skips the
            // scaling.
            screenGeneration_ = presentGeneration_;
        }
    }
    // Needs no lock: screen_ is the widget's own copy, and painting happens on the main thread.
    painter.drawImage(QPointF(0, 0), screen_);
}

// Inputs

void VEMetalImageView::setInputTexture(const gpu::TexturePtr& texture, uint64_t, VEMetalImageOutputProtocal*)
{
    Lock lock(mutex_);
    // The same texture again changes nothing, not even the received flag or the pool locks.
    if (texture == inputTexture1_)
        return;
    // The new texture is locked before the old lock is given back, and the member changes last, so
    // the stored texture is a locked one.
    pool()->lockTexture(texture);
    pool()->unlockTexture(inputTexture1_);
    inputTexture1_ = texture;
    // Marks the new input as not yet taken, so the single-input check can accept it.
    hasReceivedFirstFrame_ = false;
}

// The index is ignored, as the view stores one input. A draw already started is not disturbed,
// since it holds its own texture and pool lock.
void VEMetalImageView::clearTextureAtIndex(uint64_t)
{
    Lock lock(mutex_);
    pool()->unlockTexture(inputTexture1_);
    inputTexture1_.reset();
    hasSetFirstTexture_ = false;
    hasReceivedFirstFrame_ = false;
}

void VEMetalImageView::clearAllTextures()
{
    Lock lock(mutex_);
    pool()->unlockTexture(inputTexture1_);
    inputTexture1_.reset();
    hasSetFirstTexture_ = false;
    hasReceivedFirstFrame_ = hasReceivedSecondFrame_ = hasReceivedThirdFrame_ = false;
}

gpu::TexturePtr VEMetalImageView::inputTexture1()
{
    Lock lock(mutex_);
    return inputTexture1_;
}

gpu::TexturePtr VEMetalImageView::pTexture1()
{
    Lock lock(mutex_);
    return pTexture1_;
}

// Moves the pool lock along with the texture, so passing null is how the held texture is released.
void VEMetalImageView::setPTexture1(const gpu::TexturePtr& texture)
{
    Lock lock(mutex_);
    if (texture == pTexture1_)
        return;
    pool()->lockTexture(texture);
    pool()->unlockTexture(pTexture1_);
    pTexture1_ = texture;
}

// Input checks: only the single-input check gates the draw; the others keep the node rules.

#define VE_VIEW_SWITCH(name, field, value)                                                                           \
    void VEMetalImageView::name()                                                                                    \
    {                                                                                                                \
        Lock lock(mutex_);                                                                                           \
        field = value;                                                                                               \
    }
// Each line makes one method. While a check is disabled, markReceived counts that input as
// received when any accepted input arrives.
VE_VIEW_SWITCH(disableFirstFrameCheck, firstFrameCheckDisabled_, true)
VE_VIEW_SWITCH(enableFirstFrameCheck, firstFrameCheckDisabled_, false)
VE_VIEW_SWITCH(disableSecondFrameCheck, secondFrameCheckDisabled_, true)
VE_VIEW_SWITCH(enableSecondFrameCheck, secondFrameCheckDisabled_, false)
VE_VIEW_SWITCH(disableThirdFrameCheck, thirdFrameCheckDisabled_, true)
VE_VIEW_SWITCH(enableThirdFrameCheck, thirdFrameCheckDisabled_, false)
#undef VE_VIEW_SWITCH

bool VEMetalImageView::canRenderOneInputForTextureIndex(uint64_t)
{
    Lock lock(mutex_);
    // The p flag stays set from the moment a draw takes its texture until it ends. A request in
    // between is refused, not queued.
    if (pHasReceivedFirstFrame_ || hasReceivedFirstFrame_)
        return false;
    hasReceivedFirstFrame_ = true;
    return true;
}

bool VEMetalImageView::canRenderTwoInputForTextureIndex(uint64_t index)
{
    return markReceived(index, false);
}

bool VEMetalImageView::canRenderThreeInputForTextureIndex(uint64_t index)
{
    return markReceived(index, true);
}

bool VEMetalImageView::markReceived(uint64_t index, bool three)
{
    Lock lock(mutex_);
    // Two inputs need the first two flags, three inputs need the third as well.
    auto complete = [&] { return hasReceivedFirstFrame_ && hasReceivedSecondFrame_ && (!three || hasReceivedThirdFrame_); };
    // Refuses once the set is complete or a two-input draw is under way, so one set of inputs
    // starts one draw.
    if ((pHasReceivedFirstFrame_ && pHasReceivedSecondFrame_) || complete())
        return false;
    (index == 0 ? hasReceivedFirstFrame_ : index == 1 ? hasReceivedSecondFrame_ : hasReceivedThirdFrame_) = true;
    // Disabled checks are filled in after the arrival. For two inputs, index 0 alone gives false
    // and index 1 then gives true; with the second check disabled, index 0 alone gives true.
    hasReceivedFirstFrame_ = hasReceivedFirstFrame_ || firstFrameCheckDisabled_;
    hasReceivedSecondFrame_ = hasReceivedSecondFrame_ || secondFrameCheckDisabled_;
    hasReceivedThirdFrame_ = hasReceivedThirdFrame_ || thirdFrameCheckDisabled_;
    return complete();
}

// Moves the received state into the p fields, which belong to the draw, and clears the originals
// so that the next frame can be collected. Setting the first p flag is what makes isDrawing true.
void VEMetalImageView::updateTextureToRender()
{
    Lock lock(mutex_);
    pHasReceivedFirstFrame_ = hasReceivedFirstFrame_;
    pHasReceivedSecondFrame_ = hasReceivedSecondFrame_;
    pHasReceivedThirdFrame_ = hasReceivedThirdFrame_;
    pFirstFrameCheckDisabled_ = firstFrameCheckDisabled_;
    pSecondFrameCheckDisabled_ = secondFrameCheckDisabled_;
    pThirdFrameCheckDisabled_ = thirdFrameCheckDisabled_;
    setPTexture1(inputTexture1_);
    hasReceivedFirstFrame_ = hasReceivedSecondFrame_ = hasReceivedThirdFrame_ = false;
}

// Abandons a draw that failed: its texture is released and the p flags drop, without which later
// requests would be refused for good.
void VEMetalImageView::clearRenderCache()
{
    Lock lock(mutex_);
    setPTexture1(nullptr);
    pHasReceivedFirstFrame_ = pHasReceivedSecondFrame_ = pHasReceivedThirdFrame_ = false;
}

bool VEMetalImageView::isDrawing()
{
    Lock lock(mutex_);
    return pHasReceivedFirstFrame_;
}

// Draw requests

void VEMetalImageView::processImageWithHander(const VEMetalImageHander& hander)
{
    processImageAtTime(foundation::MediaTime::invalid(), hander);
}

// The time plays no part in drawing; it is accepted for the node interface and replaced by an
// invalid one on the way down.
void VEMetalImageView::processImageAtTime(const foundation::MediaTime&, const VEMetalImageHander& hander)
{
    renderToTextureAtTime(foundation::MediaTime::invalid(), hander);
}

void VEMetalImageView::renderToTextureAtTime(const foundation::MediaTime&, const VEMetalImageHander& hander)
{
    // The result becomes the view's own wait fences. For a draw made on the main thread, that is
    // the fence the draw has just set.
    setWaitFences(renderToTextureAtTime(foundation::MediaTime::invalid(), waitFences(), hander));
}

void VEMetalImageView::renderToTextureAtTime(const foundation::MediaTime&, uint64_t textureIndex,
                                             const VEMetalImageHander& hander)
{
    setWaitFences(renderToTextureAtTime(foundation::MediaTime::invalid(), waitFences(), textureIndex, hander));
}

gpu::Fences VEMetalImageView::renderToTextureAtTime(const foundation::MediaTime& time, const gpu::Fences& fences,
                                                    const VEMetalImageHander& hander)
{
    return renderToTextureAtTime(time, fences, uint64_t(0), hander);
}

// The request the other overloads end in. It takes the input under the lock, then draws at once on
// the main thread or queues the draw there. The returned fences are empty when the request is
// dropped, fails its texture check or is queued.
gpu::Fences VEMetalImageView::renderToTextureAtTime(const foundation::MediaTime&, const gpu::Fences& fences,
                                                    uint64_t textureIndex, const VEMetalImageHander& hander)
{
    Lock lock(mutex_);
    // Kept also when the request is dropped: the snapshots read the texture
    // handed in, once the work these fences mark has run.
    inputFences_ = fences;
    if (!canRenderOneInputForTextureIndex(textureIndex))
        return {};
    updateTextureToRender();
    // The draw holds exactly one pool lock on the texture it takes.
    const gpu::TexturePtr texture = pTexture1_;
    // Taken before the next line releases pTexture1_'s lock, so the texture is not without one in
    // between. From here draw is responsible for giving it back.
    pool()->lockTexture(texture);
    setPTexture1(nullptr);
    if (!texture || texture->width() == 0 || texture->height() == 0) {
        foundation::log("Metal", QStringLiteral("VEMetalImageView 渲染失败"), foundation::LogLevel::Error);
        // This path never reaches draw, so the lock and the in-flight flag are undone here.
        pool()->unlockTexture(texture);
        clearRenderCache();
        return {};
    }
    if (foundation::isMainThread()) {
        draw(texture, fences, hander);
        return waitFences_;
    }
    // Weak, so a queued draw does not keep a closed view alive; if the view is gone, the block
    // still returns the texture's pool lock.
    std::weak_ptr<VEMetalImageOutputProtocal> weak = weak_from_this();
    foundation::DispatchQueue::main()->async([weak, texture, fences, hander] {
        auto self = std::static_pointer_cast<VEMetalImageView>(weak.lock());
        if (!self) {
            pool()->unlockTexture(texture);
            return;
        }
        // draw reads the shared state without locking mutex_ itself, so both of its callers hold
        // it.
        Lock lock(self->mutex_);
        self->draw(texture, fences, hander);
    });
    // The queued draw has not made its fence yet, so there is nothing to hand back.
    return {};
}

void VEMetalImageView::endDraw()
{
    bool redraw = false;
    {
        Lock lock(mutex_);
        pHasReceivedFirstFrame_ = pHasReceivedSecondFrame_ = pHasReceivedThirdFrame_ = false;
        // Read and cleared in one step under the lock, so a resize arriving later sets a new
        // request instead of being lost.
        redraw = std::exchange(relayoutPending_, false);
    }
    if (!redraw)
        return;
    // layoutDrawable reads the widget's size, which belongs to the main thread, while completed
    // handlers may run on another.
    std::weak_ptr<VEMetalImageOutputProtocal> weak = weak_from_this();
    foundation::DispatchQueue::main()->async([weak] {
        if (auto self = std::static_pointer_cast<VEMetalImageView>(weak.lock()))
            self->layoutDrawable();
    });
}

// Call on the main thread with mutex_ held and one pool lock taken on the texture. That lock is
// given back on each way out: at once on failure, in the completed handler otherwise.
void VEMetalImageView::draw(const gpu::TexturePtr& texture, const gpu::Fences& fences, const VEMetalImageHander& hander)
{
    const QSize size = drawableSize_;
    gpu::TexturePtr drawable;
    if (size.width() > 0 && size.height() > 0) {
        std::lock_guard<std::mutex> lock(presentMutex_);
        // Draws into the drawable that is not on screen: with drawable 0 shown, slot 1 is used.
        // Before the first frame is presented nothing is on screen, so slot shown_ itself will do.
        gpu::TexturePtr& slot = drawables_[presented_ ? 1 - shown_ : shown_];
        // A slot is replaced only when the size has changed, so after a resize the two can differ
        // in size until each has been drawn again.
        if (!slot || slot->width() != uint32_t(size.width()) || slot->height() != uint32_t(size.height())) {
            gpu::TextureDescriptor d = gpu::TextureDescriptor::texture2DDescriptor(
                gpu::PixelFormat::BGRA8Unorm, uint32_t(size.width()), uint32_t(size.height()), false);
            d.usage = gpu::TextureUsageShaderRead | gpu::TextureUsageRenderTarget;
            slot = device_->newTexture(d);
        }
        drawable = slot;
    }
    if (!drawable) {
        // A view not laid out yet has no drawable: the frame it keeps is drawn by its layout pass.
        const bool laidOut = size.width() > 0 && size.height() > 0;
        // Clears the in-flight flag, so the request made by the layout pass is accepted.
        endDraw();
        pool()->unlockTexture(texture);
        if (laidOut)
            foundation::log("Metal", QStringLiteral("Metal Image View 渲染失败 1"), foundation::LogLevel::Error);
        return;
    }
    updateParamsForTexture(texture);
    gpu::CommandBufferPtr buffer = commandQueue_->commandBuffer();
    gpu::RenderPassDescriptor pass;
    pass.colorAttachments[0].texture = drawable;
    // Clearing is needed because the drawable is reused: areas outside the quad would otherwise
    // keep an earlier frame.
    pass.colorAttachments[0].loadAction = gpu::LoadAction::Clear;
    pass.colorAttachments[0].storeAction = gpu::StoreAction::Store;
    pass.colorAttachments[0].clearColor =
        gpu::ClearColor{bgColor_.redF(), bgColor_.greenF(), bgColor_.blueF(), bgColor_.alphaF()};
    pass.depthAttachment.loadAction = gpu::LoadAction::Clear;
    pass.stencilAttachment.loadAction = gpu::LoadAction::Clear;
    auto encoder = buffer ? buffer->renderCommandEncoder(pass) : nullptr;
    if (!buffer || !encoder) {
        foundation::log("Metal", QStringLiteral("Metal Image View 渲染失败"), foundation::LogLevel::Error);
        if (encoder)
            encoder->endEncoding();
        clearRenderCache();
        pool()->unlockTexture(texture);
        return;
    }
    encoder->setViewport(gpu::Viewport{0, 0, double(drawable->width()), double(drawable->height()), 0, 0});
    encoder->setRenderPipelineState(rps_);
    encoder->setVertexBuffer(vertBuffer_, 0, 0);
    encoder->setFragmentTexture(texture, 0);
    encoder->setFragmentSamplerState(sampler_, 0);
    buffer->enqueue();
    // Holds back the fragment stage until the work that writes the texture is done.
    for (const auto& f : fences)
        encoder->waitForFence(f, gpu::RenderStageFragment);
    // Also waits for this view's previous draw. This has to come before waitFences_ is replaced,
    // or the draw would wait for its own fence.
    for (const auto& f : waitFences_)
        encoder->waitForFence(f, gpu::RenderStageFragment);
    auto fence = device_->newFence();
    encoder->updateFence(fence, gpu::RenderStageFragment);
    waitFences_ = gpu::Fences{fence};
    encoder->drawPrimitives(gpu::PrimitiveType::TriangleStrip, 0, 4);
    encoder->endEncoding();
    std::weak_ptr<VEMetalImageOutputProtocal> weak = weak_from_this();
    buffer->addCompletedHandler([weak, texture, drawable, hander](const gpu::CommandBufferPtr&) {
        auto self = std::static_pointer_cast<VEMetalImageView>(weak.lock());
        if (self) {
            {
                // Present: the drawn drawable is the one shown.
                std::lock_guard<std::mutex> lock(self->presentMutex_);
                // The slot is found by comparing pointers, and the captured drawable stays alive
                // until then.
                self->shown_ = self->drawables_[0] == drawable ? 0 : 1;
                self->presented_ = true;
                // Tells paintEvent that its fitted copy is out of date.
                ++self->presentGeneration_;
            }
            // By name, so that the queued call is made inside Qt and carries
            // nothing of ours through its queue, whose lock the thread checker
            // cannot see.
            QMetaObject::invokeMethod(self.get(), "update", Qt::QueuedConnection);
        }
        // Runs before the pool lock is released, so the texture is still held while the callback
        // uses it.
        if (hander && self)
            hander(self, texture);
        pool()->unlockTexture(texture);
        // Last, because it lets in the next draw: by now shown_ names the new drawable and that
        // draw picks the other one.
        if (self)
            self->endDraw();
    });
    // The completed handler is in place before the commit, so even a very quick draw finds it.
    buffer->commit();
}

// Snapshots and the rest

gpu::TexturePtr VEMetalImageView::finishedInput()
{
    gpu::TexturePtr texture;
    gpu::Fences fences;
    {
        Lock lock(mutex_);
        // Prefers the texture a draw has taken, then the one last handed in, which stays available
        // after being drawn.
        texture = pTexture1_ ? pTexture1_ : inputTexture1_;
        fences = inputFences_;
    }
    if (!texture)
        return nullptr;
    // A texture is handed in once the work that draws it is committed, not
    // done: the executor may still be writing it. The wait is without the
    // view's lock, which completed handlers take, and bounded: work that is
    // never committed updates no fence.
    const auto due = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    // One deadline covers the whole list, not one second per fence. When it passes, the texture is
    // returned all the same.
    for (const gpu::FencePtr& fence : fences)
        while (fence && !fence->hasBeenUpdated() && std::chrono::steady_clock::now() < due)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    return texture;
}

// A picture of the input texture, not of the drawable, so the content mode and background colour
// do not show in it; data() gives the drawn result. It may block for up to a second.
QImage VEMetalImageView::image()
{
    return imageWithTexture(finishedInput());
}

QImage VEMetalImageView::imageWithRect(const QRectF& rect)
{
    return imageWithTexture(finishedInput(), rect);
}

QImage VEMetalImageView::imageWithTexture(const gpu::TexturePtr& texture)
{
    return VEImageTexture::imageWithTexture(texture);
}

QImage VEMetalImageView::imageWithTexture(const gpu::TexturePtr& texture, const QRectF& rect)
{
    return VEImageTexture::imageWithTexture(texture, rect);
}

gpu::TexturePtr VEMetalImageView::outputTexture()
{
    std::lock_guard<std::mutex> lock(presentMutex_);
    // Before the first frame is presented this is slot 0, which is null until a draw has filled
    // it.
    return presented_ ? drawables_[shown_] : drawables_[0];
}

QByteArray VEMetalImageView::data()
{
    const gpu::TexturePtr texture = outputTexture();
    if (!texture)
        return {};
    // Four bytes per pixel and no padding between rows: 680 by 512 gives rows of 2720 bytes,
    // 1392640 in total.
    const size_t row = size_t(texture->width()) * 4;
    QByteArray bytes(qsizetype(row * texture->height()), Qt::Uninitialized);
    // Taken only now because outputTexture locks the same mutex, which is not recursive.
    std::lock_guard<std::mutex> lock(presentMutex_);
    texture->getBytes(bytes.data(), row, gpu::Region::make2D(0, 0, texture->width(), texture->height()), 0);
    return bytes;
}

QSizeF VEMetalImageView::outputSize()
{
    // The widget's size in points, not the drawable's pixels and not the value kept by
    // updateOutputSize.
    return QSizeF(size());
}

void VEMetalImageView::updateOutputSize(const QSizeF& size)
{
    Lock lock(mutex_);
    outputSize_ = size;
}





gpu::DevicePtr VEMetalImageView::device()
{
    return device_;
}
