/*
 * Turns images, pixel buffers and byte blocks into textures, keeps them as the current frame and
 * hands that frame to a list of targets. isYUVTexture_, set by the loads, decides whether a push
 * sends the planes or the colour texture. The render overloads run down to one push, which first
 * gives every target its input and then renders the ones that render by themselves. Loads, field
 * getters and pushes share a semaphore of count 1; it is not recursive, so code that holds it must
 * not call a method here that takes it.
 */
#include "VEMetalImageInput.h"

#include "VEImageTexture.h"
#include "VEMetalImageOutput.h"
#include "VEMetalImageYUV2RGBFilter.h"
#include "VEMetalShared.h"
#include "VEPixelBufferTextureCache.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/DispatchSemaphore.h"
#include "platform/foundation/Log.h"
#include "platform/gpu/Buffer.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/Texture.h"
#include "platform/media/PixelBuffer.h"

#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

// The first character lands in the highest byte: "420f" gives 0x34323066. Going through uint8_t
// keeps a character above 127 from sign-extending over the bytes beside it. The array reference of
// 5 takes four characters and the terminator, so a literal of another length does not compile.
constexpr uint32_t fourCC(const char (&code)[5])
{
    return uint32_t(uint8_t(code[0])) << 24 | uint32_t(uint8_t(code[1])) << 16 | uint32_t(uint8_t(code[2])) << 8
         | uint32_t(uint8_t(code[3]));
}

const uint32_t kPlaneUsage = gpu::TextureUsageShaderRead | gpu::TextureUsageRenderTarget;
const uint32_t kRGBAUsage = gpu::TextureUsageShaderRead | gpu::TextureUsageShaderWrite | gpu::TextureUsageRenderTarget;

// Holds `dataAccess` for the scope of a load.
class Hold {
public:
    // Taken here and given back in the destructor, so the early returns in the loads release it
    // too.
    explicit Hold(foundation::DispatchSemaphore& s) : s_(s) { s_.wait(); }
    ~Hold() { s_.signal(); }

private:
    foundation::DispatchSemaphore& s_;
};

// Copies rows of `rowBytes` from a packed block into a texture.
void upload(const gpu::TexturePtr& texture, const QByteArray& bytes, size_t rowBytes)
{
    texture->replaceRegion(gpu::Region::make2D(0, 0, texture->width(), texture->height()), 0, bytes.constData(),
                           rowBytes);
}

// A plane texture over the bytes of `bytes` itself, or none when they cannot
// be taken as they are: bytes the array does not own (raw data, which their
// owner may change at any time) or samples off their alignment. The texture
// holds a reference to the array's bytes for its life; a caller that writes to
// its array afterwards gets bytes of its own (copy on write), so a frame
// already handed on stays as it was.
gpu::TexturePtr wrappedPlane(const gpu::TexturePtr& slot, const QByteArray& bytes, gpu::PixelFormat format,
                             uint32_t width, uint32_t height, size_t rowBytes)
{
    // The address has to be a multiple of one whole pixel: any address will do for R8Unorm, one
    // divisible by 4 is needed for RG16Unorm. The reuse test further down can go by the address
    // because the slot's texture keeps its block alive, so no other array can have been given the
    // same one meanwhile.
    const uint32_t sample = gpu::bytesPerPixel(format);
    // A second reference to the same bytes (raw data has no block of its own).
    QByteArray held = bytes;
    if (!held.data_ptr().isMutable() || sample == 0 || reinterpret_cast<uintptr_t>(bytes.constData()) % sample != 0)
        return nullptr;
    // The same bytes again: the texture over them still shows them.
    if (slot && slot->buffer() && slot->contents() == reinterpret_cast<const uint8_t*>(bytes.constData())
        && slot->width() == width && slot->height() == height && slot->pixelFormat() == format
        && slot->bytesPerRow() == rowBytes)
        return slot;
    // The deallocator owns the extra reference, so the bytes live as long as the buffer. Pointer
    // and size are read from `bytes` rather than `held`, because `held` is moved from in the same
    // call and the order in which arguments are evaluated is not fixed.
    gpu::BufferPtr buffer = VEMetalShared::sharedDevice()->newBufferWithBytesNoCopy(
        const_cast<char*>(bytes.constData()), size_t(bytes.size()), gpu::ResourceOptionsDefault,
        [held = std::move(held)](void*, size_t) { (void)held; });
    if (!buffer)
        return nullptr;
    gpu::TextureDescriptor d = gpu::TextureDescriptor::texture2DDescriptor(format, width, height, false);
    d.usage = kPlaneUsage;
    return buffer->newTexture(d, 0, rowBytes);
}

// Contents stamps: never 0, never given twice.
uint64_t newContentsStamp()
{
    // One counter for the whole process, so sources loading on different threads still get
    // different numbers. Incrementing before returning makes the first stamp 1 and leaves 0 free
    // to mean no promise.
    static std::atomic<uint64_t> last{0};
    return ++last;
}

} // namespace

// The count of 1 means free at the start. The semaphore is shared rather than a plain member
// because the task a push queues may signal it after the source is gone.
VEMetalImageInput::VEMetalImageInput()
    : VEMetalImageTargetNode(VEMetalImageTargets::SharedLocation::Replaced, false), dataAccess_(std::make_shared<foundation::DispatchSemaphore>(1)) {}

VEMetalImageInput::~VEMetalImageInput()
{
    for (const auto& target : targets_.targets())
        removeTarget(target);
    imageTexture_.reset();
    yuvPixelBuffer_.reset();
    textureCache_.reset();
}

std::shared_ptr<VEMetalImageInput> VEMetalImageInput::init()
{
    return std::shared_ptr<VEMetalImageInput>(new VEMetalImageInput());
}

std::shared_ptr<VEMetalImageInput> VEMetalImageInput::initWithPath(const QString& path)
{
    auto input = init();
    // A load that takes nothing still leaves a source to return. As with the other factories, the
    // result is never null, and didInit() tells whether a frame is there.
    input->loadTextureWithImagePath(path);
    return input;
}

std::shared_ptr<VEMetalImageInput> VEMetalImageInput::initWithImage(const QImage& image)
{
    auto input = init();
    input->loadTextureWithImage(image);
    return input;
}

std::shared_ptr<VEMetalImageInput> VEMetalImageInput::initWithCVPixBuffer(const std::shared_ptr<media::PixelBuffer>& buffer)
{
    auto input = init();
    input->loadTextureWithCVPixBuffer(buffer);
    return input;
}

std::shared_ptr<VEMetalImageInput> VEMetalImageInput::initWithTextureSize(const QSizeF& size, const QByteArray& yData,
                                                                          const QByteArray& uData,
                                                                          const QByteArray& vData,
                                                                          const VEYUVColorSpace& colorSpace)
{
    auto input = init();
    input->loadTextureTextureSize(size, yData, uData, vData, colorSpace);
    return input;
}

std::shared_ptr<VEMetalImageInput> VEMetalImageInput::initWithTextureSize(const QSizeF& size, const QByteArray& rgbaData)
{
    auto input = init();
    input->loadTextureSize(size, rgbaData);
    return input;
}

// Format tests

bool VEMetalImageInput::is8BitYUVForPixelFormat(uint32_t f)
{
    static const uint32_t codes[] = {
        fourCC("2vuy"), fourCC("420f"), fourCC("420v"), fourCC("422f"), fourCC("422v"), fourCC("444f"),
        fourCC("444v"), fourCC("a2vy"), fourCC("f420"), fourCC("r408"), fourCC("v308"), fourCC("v408"),
        fourCC("y408"), fourCC("y420"), fourCC("yuvf"), fourCC("yuvs"), fourCC("v0a8"),
    };
    return std::find(std::begin(codes), std::end(codes), f) != std::end(codes);
}

// The codes here and in the 8-bit list do not overlap. A code in neither is taken by
// loadTextureWithCVPixBuffer as a single BGRA picture, so a further YUV format has to be entered
// in the list that matches its sample size.
bool VEMetalImageInput::is16BitYUVForPixelFormat(uint32_t f)
{
    static const uint32_t codes[] = {
        fourCC("v210"), fourCC("v216"), fourCC("v410"), fourCC("x420"), fourCC("x422"),
        fourCC("x444"), fourCC("xf20"), fourCC("xf22"), fourCC("y416"), fourCC("xf44"),
    };
    return std::find(std::begin(codes), std::end(codes), f) != std::end(codes);
}

// Loads

void VEMetalImageInput::dropTextureCache()
{
    if (textureCache_)
        textureCache_->flush();
    textureCache_.reset();
}

void VEMetalImageInput::flushMetalTextureCache()
{
    dropTextureCache();
}

void VEMetalImageInput::loadTextureWithImagePath(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return;
    // Decoding happens before the semaphore is taken, so a slow file does not hold up a push. A
    // file that is no readable picture gives a null QImage, which the load turns away.
    loadTextureWithImage(QImage(path));
}

void VEMetalImageInput::loadTextureWithImage(const QImage& image)
{
    Hold hold(*dataAccess_);
    loadImageLocked(image);
}

void VEMetalImageInput::loadImageLocked(const QImage& image)
{
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return;
    // Made before any field is touched, so a failure keeps the earlier frame whole.
    gpu::TexturePtr texture = VEImageTexture::texture(image);
    if (!texture)
        return;
    dropTextureCache();
    imageTexture_ = texture;
    // A new texture, written once above and by nobody after.
    contentsStamp_ = newContentsStamp();
    outputSize_ = QSizeF(texture->width(), texture->height());
    didInit_ = true;
    isYUVTexture_ = false;
}

void VEMetalImageInput::loadImageTexture(const gpu::TexturePtr& texture)
{
    if (!texture)
        return;
    Hold hold(*dataAccess_);
    dropTextureCache();
    imageTexture_ = texture;
    contentsStamp_ = 0; // its owner may write it again
    didInit_ = true;
    isYUVTexture_ = false;
}

void VEMetalImageInput::loadTextureWithCVPixBuffer(const std::shared_ptr<media::PixelBuffer>& buffer)
{
    Hold hold(*dataAccess_);
    if (!buffer || buffer == yuvPixelBuffer_)
        return;
    const uint32_t code = uint32_t(buffer->pixelFormatType());
    yuvPixelBuffer_ = buffer;
    contentsStamp_ = 0; // a pooled buffer's memory is written again when it comes back
    if (!textureCache_)
        textureCache_ = std::make_shared<VEPixelBufferTextureCache>(VEMetalShared::sharedDevice());
    const int width = buffer->widthOfPlane(0), height = buffer->heightOfPlane(0);
    outputSize_ = QSizeF(width, height);
    const bool eight = is8BitYUVForPixelFormat(code);
    if (eight || is16BitYUVForPixelFormat(code)) {
        // The sample size comes from the format: a row's padding says nothing about it.
        const gpu::PixelFormat one = eight ? gpu::PixelFormat::R8Unorm : gpu::PixelFormat::R16Unorm;
        const gpu::PixelFormat two = eight ? gpu::PixelFormat::RG8Unorm : gpu::PixelFormat::RG16Unorm;
        auto wrap = [&](gpu::TexturePtr& slot, gpu::PixelFormat format, int plane) {
            if (auto t = textureCache_->createTextureFromImage(buffer, format, uint32_t(buffer->widthOfPlane(plane)),
                                                               uint32_t(buffer->heightOfPlane(plane)), plane,
                                                               kPlaneUsage))
                slot = t;
        };
        wrap(yTexture_, one, 0);
        if (buffer->widthOfPlane(2) > 0) {
            wrap(uTexture_, one, 1);
            wrap(vTexture_, one, 2);
        } else {
            wrap(uTexture_, two, 1);
            // Without this the V plane of an earlier planar frame would still go out at location +
            // 2.
            vTexture_.reset();
        }
        colorSpace_ = VEYUVColorSpace::ofPixelBuffer(*buffer).resolvedForSize(width, height);
        didInit_ = true;
        isYUVTexture_ = true;
        return;
    }
    if (auto t = textureCache_->createTextureFromImage(buffer, gpu::PixelFormat::BGRA8Unorm, uint32_t(width),
                                                       uint32_t(height), 0, kPlaneUsage)) {
        imageTexture_ = t;
        isYUVTexture_ = false;
        didInit_ = true;
        return;
    }
    foundation::log("Metal", QStringLiteral("VEMetalImageInput: no texture for a pixel buffer of format %1")
                                 .arg(code, 8, 16, QLatin1Char('0')), foundation::LogLevel::Error);
}

gpu::TexturePtr VEMetalImageInput::planeTexture(const gpu::TexturePtr& slot, gpu::PixelFormat format, uint32_t width,
                                                uint32_t height, uint32_t usage)
{
    // A texture with a buffer behind it may lie over a caller's array, and writing to it would
    // change those bytes, so it is not reused. Usage is not compared: the plane slots are created
    // with kPlaneUsage throughout, and the RGBA load passes no slot.
    if (slot && slot->width() == width && slot->height() == height && slot->pixelFormat() == format
        && !slot->buffer())
        return slot;
    gpu::TextureDescriptor d = gpu::TextureDescriptor::texture2DDescriptor(format, width, height, false);
    d.usage = usage;
    return VEMetalShared::sharedDevice()->newTexture(d);
}

void VEMetalImageInput::loadTextureTextureSize(const QSizeF& size, const QByteArray& yData, const QByteArray& uData,
                                               const QByteArray& vData, const VEYUVColorSpace& colorSpace)
{
    Hold hold(*dataAccess_);
    const double fw = std::nearbyint(size.width()), fh = std::nearbyint(size.height());
    // Written as a negated "all in range" so that a NaN side, for which each comparison is false,
    // is turned away too. The bounds also keep the casts to uint32_t below defined.
    if (!(fw >= 1 && fh >= 1 && fw <= 16384 && fh <= 16384) || yData.isEmpty())
        return;
    const uint32_t w = uint32_t(fw), h = uint32_t(fh);
    const size_t pixels = size_t(w) * h;
    // The sample size is read off the length of Y alone, by whole-number division. A 4 × 2 frame
    // has 8 pixels: 8 to 15 bytes give 1, 16 or more give 2. Fewer than 8 also give 1 and then
    // fail the length test.
    const size_t k = size_t(yData.size()) / pixels < 2 ? 1 : 2;
    // An odd side keeps its last chroma sample: the planes are rounded up, as decoders lay them out.
    const uint32_t w2 = (w + 1) / 2, h2 = (h + 1) / 2;
    const bool planar = !vData.isEmpty();
    // A 5 × 3 frame has w2 = 3 and h2 = 2, so 8-bit chroma takes 6 bytes a plane, or 12 when U and
    // V are interleaved; 16-bit samples double both.
    const size_t chromaBytes = size_t(w2) * h2 * k * (planar ? 1 : 2);
    if (size_t(yData.size()) < pixels * k || size_t(uData.size()) < chromaBytes
        || (planar && size_t(vData.size()) < chromaBytes)) {
        foundation::log("Metal", QStringLiteral("VEMetalImageInput: planes too short for %1 × %2").arg(w).arg(h),
                        foundation::LogLevel::Error);
        return;
    }
    // Forgetting the buffer matters beyond its memory: the pixel buffer load skips the buffer it
    // finds here, so a leftover would stop the same one from being shown again after this frame.
    yuvPixelBuffer_.reset();
    contentsStamp_ = 0;
    outputSize_ = QSizeF(w, h);
    const gpu::PixelFormat one = k == 1 ? gpu::PixelFormat::R8Unorm : gpu::PixelFormat::R16Unorm;
    const gpu::PixelFormat two = k == 1 ? gpu::PixelFormat::RG8Unorm : gpu::PixelFormat::RG16Unorm;
    // Each plane is taken over the caller's bytes where it can be, and
    // copied into a texture of the source's own otherwise.
    auto load = [&](gpu::TexturePtr& slot, const QByteArray& bytes, gpu::PixelFormat format, uint32_t width,
                    uint32_t height, size_t rowBytes) {
        if (gpu::TexturePtr wrapped = wrappedPlane(slot, bytes, format, width, height, rowBytes)) {
            slot = wrapped;
            return;
        }
        // The copy may go into the very texture the last load filled, which a target can still
        // hold; that is why no stamp is given on this path.
        slot = planeTexture(slot, format, width, height, kPlaneUsage);
        upload(slot, bytes, rowBytes);
    };
    load(yTexture_, yData, one, w, h, size_t(w) * k);
    if (planar) {
        load(uTexture_, uData, one, w2, h2, size_t(w2) * k);
        load(vTexture_, vData, one, w2, h2, size_t(w2) * k);
    } else {
        load(uTexture_, uData, two, w2, h2, size_t(w2) * 2 * k);
        vTexture_.reset();
    }
    colorSpace_ = colorSpace.resolvedForSize(int(w), int(h));
    isYUVTexture_ = true;
    didInit_ = true;
}

void VEMetalImageInput::loadTextureSize(const QSizeF& size, const QByteArray& rgbaData)
{
    Hold hold(*dataAccess_);
    // Fractions are cut off here, where the plane load rounds: 639.6 becomes 639 here and 640
    // there.
    const double fw = std::trunc(size.width()), fh = std::trunc(size.height());
    if (!(fw >= 1 && fh >= 1 && fw <= 16384 && fh <= 16384))
        return;
    const uint32_t w = uint32_t(fw), h = uint32_t(fh);
    if (size_t(rgbaData.size()) < size_t(w) * h * 4) {
        foundation::log("Metal", QStringLiteral("VEMetalImageInput: RGBA bytes too short for %1 × %2").arg(w).arg(h),
                        foundation::LogLevel::Error);
        return;
    }
    outputSize_ = QSizeF(w, h);
    contentsStamp_ = 0; // the next load writes the same texture again
    // The texture is written in place when size and format fit. The BGRA texture of a pixel buffer
    // fails the format test, and passing nullptr makes planeTexture allocate a new one.
    if (!imageTexture_ || imageTexture_->width() != w || imageTexture_->height() != h
        || imageTexture_->pixelFormat() != gpu::PixelFormat::RGBA8Unorm || imageTexture_->buffer())
        imageTexture_ = planeTexture(nullptr, gpu::PixelFormat::RGBA8Unorm, w, h, kRGBAUsage);
    upload(imageTexture_, rgbaData, size_t(w) * 4);
    isYUVTexture_ = false;
    didInit_ = true;
}

// Targets


void VEMetalImageInput::addTarget(const VEMetalImageOutputPtr& target, int64_t location)
{
    if (!target)
        return;
    targets_.add(target, location);
    // The size goes out once, when the target is added; the loads do not send it again.
    // outputSize() takes the semaphore, so this waits for a running load or push.
    if (target->autoSize())
        target->updateOutputSize(outputSize());
}






// Push

void VEMetalImageInput::processImageWithHander(const VEMetalImageHander& hander)
{
    processImageAtTime(foundation::MediaTime::invalid(), hander);
}

void VEMetalImageInput::processImageAtTime(const foundation::MediaTime& time, const VEMetalImageHander& hander)
{
    renderToTextureAtTime(time, hander);
}

void VEMetalImageInput::renderToTextureAtTime(const foundation::MediaTime& time, const VEMetalImageHander& hander)
{
    renderToTextureAtTime(time, waitFences(), hander);
}

gpu::Fences VEMetalImageInput::renderToTextureAtTime(const foundation::MediaTime& time, const gpu::Fences& fences,
                                                     const VEMetalImageHander& hander)
{
    return renderToTextureAtTime(time, fences, uint64_t(0), hander);
}

void VEMetalImageInput::renderToTextureAtTime(const foundation::MediaTime& time, uint64_t textureIndex,
                                              const VEMetalImageHander& hander)
{
    renderToTextureAtTime(time, waitFences(), textureIndex, hander);
}

gpu::Fences VEMetalImageInput::renderToTextureAtTime(const foundation::MediaTime& time, const gpu::Fences&, uint64_t,
                                                     const VEMetalImageHander& hander)
{
    // The other render overloads end here. The targets get the source's own waitFences(); the
    // fences and index passed in are not read.
    return informTargetsAboutNewFrameAtTime(time, waitFences(), hander);
}

gpu::Fences VEMetalImageInput::informTargetsAboutNewFrameAtTime(const foundation::MediaTime& time,
                                                                const gpu::Fences& fences, const gpu::TexturePtr&,
                                                                const VEMetalImageHander& hander)
{
    return informTargetsAboutNewFrameAtTime(time, fences, hander);
}

gpu::Fences VEMetalImageInput::informTargetsAboutNewFrameAtTime(const foundation::MediaTime& time,
                                                                const gpu::Fences& fences,
                                                                const VEMetalImageHander& hander)
{
    Lock lock(mutex_);
    // A bare wait instead of a Hold, since the matching signal comes from the task queued at the
    // end. The mutex lets the same thread in twice, the semaphore does not: a target that loads
    // this source or asks for one of its fields from within the push would wait forever.
    dataAccess_->wait();
    // These are copies, so a target added or removed while the loops run does not disturb them.
    // Entry i of one list belongs to entry i of the other.
    const auto targets = targets_.targets();
    const auto indices = targets_.locations();
    for (size_t i = 0; i < targets.size(); ++i) {
        // A negative location counts as 0; cast directly, -1 would become 2^64 − 1.
        const uint64_t location = uint64_t(std::max<int64_t>(0, indices[i]));
        if (isYUVTexture_) {
            if (auto converter = std::dynamic_pointer_cast<VEMetalImageYUV2RGBFilter>(targets[i]))
                converter->setYUVColorSpace(colorSpace_);
            targets[i]->setInputTexture(yTexture_, location, nullptr);
            targets[i]->setInputTexture(uTexture_, location + 1, nullptr);
            targets[i]->setInputTexture(vTexture_, location + 2, nullptr);
        } else {
            targets[i]->setInputTexture(imageTexture_, location, nullptr);
            // 0 is not passed on. Only a VEMetalImageOutput takes a stamp, so other kinds of
            // target are left out.
            if (contentsStamp_)
                if (auto* node = dynamic_cast<VEMetalImageOutput*>(targets[i].get()))
                    node->setInputContentsStamp(location, contentsStamp_);
        }
    }
    gpu::Fences collected;
    // A second loop, because rendering one target may set off others: by now each target in the
    // list has been given this frame's textures.
    for (size_t i = 0; i < targets.size(); ++i) {
        const auto& target = targets[i];
        if (target->autoRender()) {
            const gpu::Fences answered =
                target->renderToTextureAtTime(time, fences, uint64_t(std::max<int64_t>(0, indices[i])), hander);
            collected.insert(collected.end(), answered.begin(), answered.end());
        } else if (!fences.empty()) {
            // A target rendered separately later has to wait for the same work, so the fences join
            // those it already has: {a} and {b} become {a, b}.
            gpu::Fences waits = target->waitFences();
            waits.insert(waits.end(), fences.begin(), fences.end());
            target->setWaitFences(waits);
        }
    }
    // The frame stays unchanged until the targets have taken it: the next
    // load waits for this task.
    foundation::DispatchQueue::global()->async([access = dataAccess_] { access->signal(); });
    return collected;
}

// Read-back

QImage VEMetalImageInput::image()
{
    Hold hold(*dataAccess_);
    if (isYUVTexture_ || !didInit_)
        return {};
    return VEImageTexture::imageWithTexture(imageTexture_);
}

QImage VEMetalImageInput::imageWithTexture(const gpu::TexturePtr& texture)
{
    if (isYUVTexture_ || !didInit_)
        return {};
    return VEImageTexture::imageWithTexture(texture);
}

QImage VEMetalImageInput::imageWithTexture(const gpu::TexturePtr& texture, const QRectF& rect)
{
    if (isYUVTexture_ || !didInit_)
        return {};
    return VEImageTexture::imageWithTexture(texture, rect);
}

QByteArray VEMetalImageInput::data()
{
    Hold hold(*dataAccess_);
    if (isYUVTexture_ || !imageTexture_)
        return {};
    // Four bytes a pixel are assumed: a 3 × 2 texture gives rows of 12 bytes and 24 in all. The
    // array can start uninitialised because getBytes fills the whole of it.
    const size_t row = size_t(imageTexture_->width()) * 4;
    QByteArray bytes(qsizetype(row * imageTexture_->height()), Qt::Uninitialized);
    imageTexture_->getBytes(bytes.data(), row,
                            gpu::Region::make2D(0, 0, imageTexture_->width(), imageTexture_->height()), 0);
    return bytes;
}

// Sizes and fields

QSizeF VEMetalImageInput::outputSize()
{
    Hold hold(*dataAccess_);
    // One side of 0 is enough to fall back on the texture: a stored 0 × 720 is not used. Setting 0
    // × 0 therefore makes the size follow the colour texture.
    if (outputSize_.width() != 0 && outputSize_.height() != 0)
        return outputSize_;
    return imageTexture_ ? QSizeF(imageTexture_->width(), imageTexture_->height()) : QSizeF(0, 0);
}

void VEMetalImageInput::setOutputSize(const QSizeF& size)
{
    Hold hold(*dataAccess_);
    // Lasts until the next load from an image, a pixel buffer or bytes, each of which stores its
    // own size.
    outputSize_ = size;
}

gpu::DevicePtr VEMetalImageInput::sharedDevice()
{
    return VEMetalShared::sharedDevice();
}

// Each getter takes the semaphore and returns a copy. Two calls are two separate holds, so a load
// may come between them: yTexture() and uTexture() asked one after the other can belong to
// different frames. Code already holding the semaphore has to read the fields directly.
#define VE_INPUT_FIELD(type, name, field)                                                                            \
    type VEMetalImageInput::name()                                                                                   \
    {                                                                                                                \
        Hold hold(*dataAccess_);                                                                                     \
        return field;                                                                                                \
    }
VE_INPUT_FIELD(gpu::TexturePtr, imageTexture, imageTexture_)
VE_INPUT_FIELD(gpu::TexturePtr, yTexture, yTexture_)
VE_INPUT_FIELD(gpu::TexturePtr, uTexture, uTexture_)
VE_INPUT_FIELD(gpu::TexturePtr, vTexture, vTexture_)
VE_INPUT_FIELD(bool, isYUVTexture, isYUVTexture_)
VE_INPUT_FIELD(bool, didInit, didInit_)
VE_INPUT_FIELD(uint64_t, contentsStamp, contentsStamp_)
VE_INPUT_FIELD(VEYUVColorSpace, colorSpace, colorSpace_)
VE_INPUT_FIELD(std::shared_ptr<media::PixelBuffer>, yuvPixelBuffer, yuvPixelBuffer_)
#undef VE_INPUT_FIELD


