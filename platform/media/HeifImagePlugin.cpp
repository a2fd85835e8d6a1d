/*
 * Turns HEIF bytes from a QIODevice into a QImage and offers this to Qt's image readers. The
 * plugin answers by format name or, without one, by the first bytes, and makes a handler for the
 * device. In the handler, read() and option(Size) both go through load(), which reads the device
 * to its end once and keeps the parsed context, the primary image's handle and its size. m_loaded
 * and m_valid remember the outcome, so later calls do not go back to the device. Pixels are
 * decoded in read() alone, from the kept handle.
 */
#include "platform/media/HeifImagePlugin.h"

#include <QIODevice>
#include <QImage>
#include <QVariant>

#include <libheif/heif.h>

#include <cstring>
#include <memory>
#include <mutex>

namespace media {

namespace {

void initialiseHeif()
{
    // libheif counts its users; it stays set up for the whole process.
    static std::once_flag once;
    std::call_once(once, [] { heif_init(nullptr); });
}

struct ImageFree {
    void operator()(heif_image* image) const { heif_image_release(image); }
};
using HeifImagePtr = std::unique_ptr<heif_image, ImageFree>;

}  // namespace

// A head of 00 00 00 18, "ftyp", "heic" passes the test on the bytes: four bytes of box size, four
// of box type, four of major brand, which is why fewer than 12 are refused.
bool HeifImageHandler::canRead(QIODevice* device)
{
    if (!device)
        return false;
    // The "ftyp" box and its brands fit in the first few dozen bytes.
    const QByteArray head = device->peek(64);
    // Without that box first it is no HEIF file: libheif, and the codecs it
    // loads, stay unloaded while other pictures are told apart by their bytes.
    if (head.size() < 12 || head.mid(4, 4) != "ftyp")
        return false;
    initialiseHeif();
    const heif_filetype_result type =
        heif_check_filetype(reinterpret_cast<const uint8_t*>(head.constData()), int(head.size()));
    // A brand that libheif knows but cannot decode, or is unsure of, counts as not readable.
    return type == heif_filetype_yes_supported;
}

bool HeifImageHandler::canRead() const
{
    // After load() the device stands at its end and a peek would find nothing, so the remembered
    // result answers.
    if (m_loaded)
        return m_valid;
    if (!canRead(device()))
        return false;
    setFormat("heic");
    return true;
}

bool HeifImageHandler::load()
{
    if (m_loaded)
        return m_valid;
    // Set before the first step that can fail, so a failure is remembered too. The device must
    // therefore be set before the first call.
    m_loaded = true;
    if (!device())
        return false;
    initialiseHeif();
    m_bytes = device()->readAll();
    m_context.reset(heif_context_alloc(), heif_context_free);
    if (!m_context)
        return false;
    heif_error error = heif_context_read_from_memory_without_copy(m_context.get(), m_bytes.constData(),
                                                                   size_t(m_bytes.size()), nullptr);
    if (error.code != heif_error_Ok) {
        qWarning("HEIF picture not read: %s", error.message);
        return false;
    }
    heif_image_handle* handle = nullptr;
    error = heif_context_get_primary_image_handle(m_context.get(), &handle);
    if (error.code != heif_error_Ok || !handle) {
        qWarning("HEIF picture has no primary image: %s", error.message);
        return false;
    }
    m_handle.reset(handle, heif_image_handle_release);
    m_size = QSize(heif_image_handle_get_width(handle), heif_image_handle_get_height(handle));
    // A width or height of zero makes the file invalid even though it parsed.
    m_valid = !m_size.isEmpty();
    return m_valid;
}

bool HeifImageHandler::read(QImage* image)
{
    if (!image || !load())
        return false;
    const bool alpha = heif_image_handle_has_alpha_channel(m_handle.get());
    heif_image* decoded = nullptr;
    // The file's own rotation, mirroring and crop are applied by the decoder.
    const heif_error error = heif_decode_image(m_handle.get(), &decoded, heif_colorspace_RGB,
                                               alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB,
                                               nullptr);
    // Owned before the error check, so the decoded image is released on each return below.
    HeifImagePtr picture(decoded);
    if (error.code != heif_error_Ok || !picture) {
        qWarning("HEIF picture not decoded: %s", error.message);
        return false;
    }
    int stride = 0;
    const uint8_t* plane = heif_image_get_plane_readonly(picture.get(), heif_channel_interleaved, &stride);
    const int width = heif_image_get_width(picture.get(), heif_channel_interleaved);
    const int height = heif_image_get_height(picture.get(), heif_channel_interleaved);
    if (!plane || width <= 0 || height <= 0 || stride <= 0)
        return false;
    const QImage::Format format = alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888;
    QImage result;
    // Refuses what passes the image loaders' allocation limit, as Qt's own readers do.
    if (!QImageIOHandler::allocateImage(QSize(width, height), format, &result))
        return false;
    // Rows are copied one by one because either side may pad them: 1001 RGB pixels are 3003 bytes,
    // while QImage rounds its scan line up to 3004.
    const qsizetype rowBytes = qsizetype(width) * (alpha ? 4 : 3);
    for (int y = 0; y < height; ++y)
        std::memcpy(result.scanLine(y), plane + qsizetype(y) * stride, size_t(rowBytes));
    // Unset, m_scaledSize is invalid and the picture keeps its own size. A set one is met exactly,
    // even if that distorts the picture.
    if (m_scaledSize.isValid() && !m_scaledSize.isEmpty() && m_scaledSize != result.size())
        result = result.scaled(m_scaledSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    *image = std::move(result);
    return true;
}

QVariant HeifImageHandler::option(ImageOption option) const
{
    if (option == Size) {
        // The size may be asked for before read(), and option() is const; load() parses the file
        // here and keeps it for the later decode.
        auto* self = const_cast<HeifImageHandler*>(this);
        if (self->load())
            return m_size;
        return {};
    }
    if (option == ScaledSize)
        return m_scaledSize;
    return {};
}

bool HeifImageHandler::supportsOption(ImageOption option) const
{
    return option == Size || option == ScaledSize;
}

void HeifImageHandler::setOption(ImageOption option, const QVariant& value)
{
    // A value that holds no size becomes an invalid QSize, which turns scaling off in read().
    if (option == ScaledSize)
        m_scaledSize = value.toSize();
}

}  // namespace media

QImageIOPlugin::Capabilities HeifImagePlugin::capabilities(QIODevice* device, const QByteArray& format) const
{
    // A given name decides alone: "HEIC" is accepted without a look at the device, "jpg" is
    // refused. The bytes are examined when the name is empty.
    const QByteArray lower = format.toLower();
    if (lower == "heic" || lower == "heif")
        return CanRead;
    if (!format.isEmpty() || !device || !device->isOpen() || !device->isReadable())
        return {};
    return media::HeifImageHandler::canRead(device) ? Capabilities(CanRead) : Capabilities();
}

QImageIOHandler* HeifImagePlugin::create(QIODevice* device, const QByteArray& format) const
{
    // Ownership of the handler passes to the caller.
    auto* handler = new media::HeifImageHandler;
    handler->setDevice(device);
    handler->setFormat(format.isEmpty() ? QByteArray("heic") : format);
    return handler;
}
