/*
 * Gathers helpers for time text, geometry, bitmaps, pixel buffers and main-thread calls, plus one
 * shared object whose switches the GPU checks read at each call. Scaled bitmaps come from
 * createContextWithSize, which caps the sides and refuses with a null image; the compression
 * functions end in it, so their callers have to test for null. The check of a video file answers
 * through a handler, either at once on the calling thread or later on the main queue.
 */
#include "Core/Project/VEVideoGeneral.h"

#include "Core/Export/VEMediaProbe.h"
#include "Core/Metal/VEMetalShared.h"
#include "Core/Project/ThreadTools.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/media/PixelBuffer.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QVariantMap>

#include <algorithm>
#include <cstring>

#include <QStringList>

#include <cmath>
#include <cstdio>

double VEVideoGeneral::timeWithString(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(':'));
    // Hours, minutes and seconds must all be there: "01:30" gives 0, not 90, while "01:02:03.7"
    // gives 3600 + 120 + 3 = 3723. Fields after the third are ignored.
    if (parts.size() < 3)
        return 0;
    // Integer values of the fields, as an integer scan reads them: "02.7" is 2.
    auto field = [](const QString& part) {
        const QString trimmed = part.trimmed();
        int end = 0;
        if (end < trimmed.size() && (trimmed[end] == QLatin1Char('-') || trimmed[end] == QLatin1Char('+')))
            ++end;
        while (end < trimmed.size() && trimmed[end].isDigit())
            ++end;
        bool ok = false;
        // Fails for a field without leading digits, for a lone sign and for a number beyond 64
        // bits; each counts as 0.
        const long long v = trimmed.left(end).toLongLong(&ok);
        return ok ? static_cast<double>(v) : 0.0;
    };
    return field(parts[0]) * 3600 + field(parts[1]) * 60 + field(parts[2]);
}

QString VEVideoGeneral::stringFromTime(float seconds)
{
    // Converting NaN, infinity or a number outside the int range to int is undefined, so these
    // become 0 first. The limit lies just under 2147483647.
    if (!std::isfinite(seconds) || std::fabs(seconds) > 2.0e9f)
        seconds = 0;
    // The fraction is cut off, not rounded: 3725.9 gives "01:02:05". Hours do not wrap at a day,
    // so 360000 gives "100:00:00".
    const int whole = static_cast<int>(seconds);
    // Three ints of at most 11 characters, two colons and the end mark need 36 bytes.
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", whole / 3600, (whole % 3600) / 60, whole % 60);
    return QString::fromLatin1(buffer);
}

QRectF VEVideoGeneral::rect(const QRectF& r, float scale)
{
    return rect(r, scale, scale);
}

QRectF VEVideoGeneral::rect(const QRectF& r, double scaleX, double scaleY)
{
    return {r.x() * scaleX, r.y() * scaleY, r.width() * scaleX, r.height() * scaleY};
}

QPointF VEVideoGeneral::point(const QPointF& p, float scale)
{
    return point(p, scale, scale);
}

QPointF VEVideoGeneral::point(const QPointF& p, double scaleX, double scaleY)
{
    return {p.x() * scaleX, p.y() * scaleY};
}

bool VEVideoGeneral::isNormalRect(const QRectF& r)
{
    if (std::isnan(r.x()) || std::isnan(r.y()))
        return false;
    return isNormalSize(r.size());
}

bool VEVideoGeneral::isNormalSize(const QSizeF& size)
{
    const float w = static_cast<float>(size.width());
    const float h = static_cast<float>(size.height());
    // Both limits are exclusive: 1 × 1 is refused, 1.5 × 2 passes.
    return std::isfinite(w) && std::isfinite(h) && w > 1 && h > 1;
}

// ---- Shared switches -----------------------------------------------------------------------

VEVideoGeneral& VEVideoGeneral::defaultGeneral()
{
    // Created once, even when threads race for the first call, and never deleted, so it can still
    // be used while other statics are destroyed at exit.
    static VEVideoGeneral* shared = new VEVideoGeneral();
    return *shared;
}

namespace {

// The machine's model name, as the firmware reports it.
QString machineModelName()
{
    // The first file that gives a non-empty name wins. Device-tree strings end in zero bytes, and
    // removing those joins several entries into one string.
    for (const char* path : {"/sys/firmware/devicetree/base/compatible", "/sys/class/dmi/id/product_name"}) {
        QFile file(QString::fromLatin1(path));
        if (file.open(QIODevice::ReadOnly)) {
            QString name = QString::fromLatin1(file.read(256)).trimmed();
            name.remove(QChar(0));
            if (!name.isEmpty())
                return name;
        }
    }
    return {};
}

} // namespace

bool VEVideoGeneral::isSupportMetal()
{
    if (defaultGeneral().isUseOpenGL())
        return false;
    // Read from disk once per run; the switch above is tested on each call, so changing it takes
    // effect at once.
    static const QString model = machineModelName();
    if (model == QLatin1String("MacPro5,1"))
        return false;
    return VEMetalShared::sharedDevice() != nullptr;
}

bool VEVideoGeneral::isCanRunGPUImage()
{
    // False only when GPU processing is switched on and Metal cannot be used.
    return isSupportMetal() || !defaultGeneral().isGPUProcessing();
}

// ---- Images ---------------------------------------------------------------------------------

QImage VEVideoGeneral::createContextWithSize(const QSizeF& size)
{
    const int width = static_cast<int>(std::lround(size.width()));
    const int height = static_cast<int>(std::lround(size.height()));
    // Tested after rounding, so a side of 0.4 counts as 0 and is refused.
    if (width <= 0 || height <= 0 || width > kMaximumContextSide || height > kMaximumContextSide)
        return {};
    QImage image(width, height, QImage::Format_RGBA8888_Premultiplied);
    // A new QImage holds undefined pixels, so it must be cleared before anything is blended onto
    // it.
    image.fill(Qt::transparent);
    return image;
}

QImage VEVideoGeneral::generationImageWithImage(const QImage& image, const QSizeF& size)
{
    // Only a size with both sides 0 stops here; one zero side is refused by createContextWithSize.
    if (image.isNull() || (size.width() == 0 && size.height() == 0))
        return {};
    QImage canvas = createContextWithSize(size);
    if (canvas.isNull())
        return {};
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Fills the canvas at its rounded size and does not keep the proportions; a caller that wants
    // them kept passes a matching size.
    painter.drawImage(QRectF(QPointF(0, 0), QSizeF(canvas.size())), image);
    return canvas;
}

QImage VEVideoGeneral::imageCompressionWithFilePath(const QString& path, double minSize)
{
    if (!QFileInfo(path).isFile())
        return {};
    QImageReader reader(path);
    // The file's content decides, so an image with the wrong extension is still read.
    reader.setDecideFormatFromContent(true);
    return imageCompressionWithImage(reader.read(), minSize);
}

QImage VEVideoGeneral::imageCompressionWithImage(const QImage& image, double minSize)
{
    if (image.isNull())
        return {};
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    // JPEG has no alpha channel, so images with one go through PNG, which loses nothing. The
    // others take JPEG at quality 0, the smallest and coarsest, and the result keeps that loss.
    if (image.hasAlphaChannel())
        image.save(&buffer, "PNG");
    else
        image.save(&buffer, "JPEG", 0);
    buffer.close();
    QImage decoded = QImage::fromData(data);
    // Also catches a failed save, which leaves no data that can be decoded.
    if (decoded.isNull())
        return {};
    const double width = decoded.width();
    const double height = decoded.height();
    if (width < minSize && height < minSize)
        return decoded;
    // The smaller ratio fits both sides: 4000 × 3000 with minSize 1000 takes 0.25 and gives 1000 ×
    // 750. At least one side reaches minSize here, so the factor never exceeds 1 and nothing is
    // enlarged.
    const float factor = static_cast<float>(std::min(minSize / width, minSize / height));
    return generationImageWithImage(decoded, QSizeF(width * factor, height * factor));
}

int VEVideoGeneral::fetchAngleWithInterfaceOrientation(int64_t orientation)
{
    switch (orientation) {
    case 2: return 180;
    case 3: return 90;
    case 4: return 270;
    default: return 0;
    }
}

QImage VEVideoGeneral::rotateImage(const QImage& image, int64_t orientation, bool isNeedChangeSize)
{
    // Orientations 0 and 1 return the image untouched, in its own format. A number above 4 passes
    // and is redrawn with angle 0.
    if (orientation <= 1 || image.isNull())
        return image;
    const int angle = fetchAngleWithInterfaceOrientation(orientation);
    const int width = image.width();
    const int height = image.height();
    const bool quarter = orientation == 3 || orientation == 4;
    const QSize canvasSize = quarter && isNeedChangeSize ? QSize(height, width) : QSize(width, height);
    QImage canvas(canvasSize, QImage::Format_RGBA8888_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The bitmap's y axis points down, so turning by minus the angle in the
    // bitmap's own (y-up) frame is turning by the angle here.
    painter.translate(canvasSize.width() / 2.0, canvasSize.height() / 2.0);
    painter.rotate(angle);
    // The target is measured along the turned axes, hence the swapped sides. A 400 × 300 image at
    // orientation 3 with a size change gets a 300 × 400 canvas and a 400 × 300 target, so it keeps
    // its shape. Without the change the canvas stays 400 × 300, the target is 300 × 400 and the
    // image is stretched to fill it.
    const QSizeF target = quarter ? QSizeF(canvasSize.height(), canvasSize.width()) : QSizeF(canvasSize);
    painter.drawImage(QRectF(QPointF(-target.width() / 2, -target.height() / 2), target), image);
    painter.end();
    return canvas;
}

// ---- Pixel buffers -------------------------------------------------------------------------

media::PixelBufferPtr VEVideoGeneral::pixelBufferFromCGImage(const QImage& image)
{
    if (image.isNull())
        return nullptr;
    auto buffer = media::PixelBuffer::create(image.width(), image.height(), media::PixelFormatType::BGRA32);
    if (!buffer)
        return nullptr;
    // BGRA bytes in memory are a little-endian 32-bit ARGB word; alpha is skipped (opaque).
    const QImage pixels = image.convertToFormat(QImage::Format_RGB32);
    buffer->lockBaseAddress();
    const size_t rowBytes = static_cast<size_t>(image.width()) * 4;
    // Copied row by row because the buffer's rows may be longer than width × 4 bytes.
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(buffer->baseAddress() + y * buffer->bytesPerRow(), pixels.constScanLine(y), rowBytes);
    buffer->unlockBaseAddress();
    return buffer;
}

QByteArray VEVideoGeneral::fetchImageDataWithYUVPixelBuffer(const media::PixelBufferPtr& pixelBuffer)
{
    // Expects a luma plane and a plane of interleaved chroma pairs; another plane count gives
    // empty data.
    if (!pixelBuffer || pixelBuffer->planeCount() != 2)
        return {};
    pixelBuffer->lockBaseAddress(media::PixelBuffer::LockReadOnly);
    // The result is an array of its own, so it stays valid after the unlock below.
    QByteArray data = defaultGeneral().makeImageData(pixelBuffer->baseAddressOfPlane(0), pixelBuffer->bytesPerRowOfPlane(0),
                                                     pixelBuffer->baseAddressOfPlane(1), pixelBuffer->bytesPerRowOfPlane(1),
                                                     pixelBuffer->width(), pixelBuffer->height());
    pixelBuffer->unlockBaseAddress(media::PixelBuffer::LockReadOnly);
    return data;
}

QByteArray VEVideoGeneral::makeImageData(const uint8_t* lumaPlane, size_t lumaBytesPerRow, const uint8_t* chromaPlane,
                                         size_t chromaBytesPerRow, int width, int height) const
{
    if (!lumaPlane || !chromaPlane || width <= 0 || height <= 0)
        return {};
    // Widening the width first keeps the product out of int arithmetic. The bytes may start
    // undefined because the loops write all four of every pixel.
    QByteArray data(qsizetype(width) * height * 4, Qt::Uninitialized);
    auto* out = reinterpret_cast<uint8_t*>(data.data());
    auto clampByte = [](double value) -> uint8_t {
        const long rounded = std::lround(value); // halves away from zero
        // Rounds before limiting: −3.2 gives 0, 254.5 gives 255.
        return rounded <= 0 ? 0 : (rounded > 254 ? 255 : static_cast<uint8_t>(rounded));
    };
    for (int y = 0; y < height; ++y) {
        const uint8_t* luma = lumaPlane + size_t(y) * lumaBytesPerRow;
        // One chroma row serves two luma rows, and one pair serves two columns: pixels 4 and 5 of
        // rows 2 and 3 all read bytes 4 and 5 of chroma row 1.
        const uint8_t* chroma = chromaPlane + size_t(y / 2) * chromaBytesPerRow;
        for (int x = 0; x < width; ++x) {
            const double Y = luma[x];
            // Chroma is stored around 128. With Y 100, u 20 and v −10 the bytes written are 135
            // (blue), 100 (green), 86 (red) and 255.
            const double u = chroma[(x / 2) * 2] - 128.0;
            const double v = chroma[(x / 2) * 2 + 1] - 128.0;
            *out++ = clampByte(Y + 1.765 * u);
            *out++ = clampByte(Y - 0.343 * u - 0.711 * v);
            *out++ = clampByte(Y + 1.4 * v);
            *out++ = 255;
        }
    }
    return data;
}

// ---- Main-queue runners --------------------------------------------------------------------

void VEVideoGeneral::mainTheadHandler(std::function<void()> block)
{
    ThreadTools::runInMainThread(std::move(block));
}

void VEVideoGeneral::syncMainThreadHandler(std::function<void()> block)
{
    ThreadTools::syncInMainThread(std::move(block));
}

// ---- Media ----------------------------------------------------------------------------------

void VEVideoGeneral::isSupportEditWithVideoPath(const QString& path, std::function<void(bool)> completeHandler)
{
    if (!completeHandler)
        return;
    if (!QFileInfo::exists(path)) {
        // This answer and the next come before the function returns, on the caller's thread; only
        // a swf file is answered later.
        completeHandler(false);
        return;
    }
    if (QFileInfo(path).suffix().toLower() != QLatin1String("swf")) {
        completeHandler(true);
        return;
    }
    // Flash files are editable unless their video is Sorenson Spark (FLV1).
    foundation::DispatchQueue::global()->async([path, completeHandler = std::move(completeHandler)]() mutable {
        QString codec;
        // The block writes to a local by reference and the codec is read straight after, so this
        // relies on the probe running the block before it returns.
        VEMediaProbe::fetchFileEncodeInfoFromPath(
            path, [&codec](const QVariantMap& info) { codec = info.value(QStringLiteral("BaseInfoVideoCodec")).toString(); });
        // The handler can be moved on only because the outer lambda is mutable. An empty codec, as
        // when the probe reports none, differs from FLV1 and counts as editable.
        foundation::DispatchQueue::main()->async(
            [codec, completeHandler = std::move(completeHandler)] { completeHandler(codec != QLatin1String("FLV1")); });
    });
}

QString VEVideoGeneral::SDKVersion() const
{
    // All five parts are filled in by one arg call, so a percent sign inside a part would not be
    // taken for a place mark.
    return QStringLiteral("%1_%2_%3_%4_%5")
        .arg(QStringLiteral("VEVadadIRE"), QStringLiteral("Tavlo_pro"), QStringLiteral("1.0.0"), QStringLiteral("release"),
             QStringLiteral("2021-03-09"));
}

QString VEVideoGeneral::updateInformation() const
{
    // Adjacent literals join into one string; each entry needs its own \n.
    return QStringLiteral(
        "Version 1.0.0\n"
        "1. Added the pixel mosaic filter.\n"
        "2. Updated the interface of the effect catalogue (VEEffectManager), 7 February.\n"
        "3. Updated the estimate of the video size, 19 February.\n");
}
