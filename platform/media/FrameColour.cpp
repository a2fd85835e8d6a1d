/*
 * Turns decoded frames into BGRA buffers, choosing the YUV matrix and range from each frame's own
 * tags. A conversion first settles the size to come out at, replaces the buffer pool if that size
 * changed, fetches a scaler for the frame's shape and sets its colour details. The scaler works at
 * the full output size; a picture shown smaller goes through a scratch buffer and a second,
 * shrinking step. Pool, scaler and scratch memory are kept from frame to frame, which is why one
 * converter must not be used from two threads at once.
 */
#include "platform/media/FrameColour.h"

#include "platform/media/PixelBufferPool.h"

#include <libyuv/scale_argb.h>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/mem.h>
#include <libavutil/pixdesc.h>
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

namespace media {

namespace {

// libswscale's YUV to BGRA writes whole blocks of 16 pixels a row: rows of a
// multiple of 64 bytes keep those writes inside them.
constexpr int kScalerRowAlignment = 64;

// The libswscale matrix of a frame: the one it names, else the rule for
// untagged pictures, so the player's BGRA and the decoder path's planes
// agree on every file.
int scalerMatrixOf(const AVFrame* frame)
{
    switch (frame->colorspace) {
    case AVCOL_SPC_BT709: return SWS_CS_ITU709;
    case AVCOL_SPC_FCC: return SWS_CS_FCC;
    case AVCOL_SPC_BT470BG:
    case AVCOL_SPC_SMPTE170M: return SWS_CS_ITU601;
    case AVCOL_SPC_SMPTE240M: return SWS_CS_SMPTE240M;
    case AVCOL_SPC_BT2020_NCL:
    case AVCOL_SPC_BT2020_CL: return SWS_CS_BT2020;
    default:
        return untaggedYCbCrMatrix(frame->width, frame->height) == YCbCrMatrix::ITU_R_709 ? SWS_CS_ITU709
                                                                                          : SWS_CS_ITU601;
    }
}

} // namespace

// The YUVJ formats mean full range by themselves, so they win over the range tag; other formats
// count as full range only when tagged so, and an untagged frame is limited.
bool isFullRangeFrame(const AVFrame* frame)
{
    switch (frame->format) {
    case AV_PIX_FMT_YUVJ420P:
    case AV_PIX_FMT_YUVJ422P:
    case AV_PIX_FMT_YUVJ444P:
    case AV_PIX_FMT_YUVJ440P:
    case AV_PIX_FMT_YUVJ411P: return true;
    default: return frame->color_range == AVCOL_RANGE_JPEG;
    }
}

int withoutRangeTag(int format)
{
    switch (format) {
    case AV_PIX_FMT_YUVJ420P: return AV_PIX_FMT_YUV420P;
    case AV_PIX_FMT_YUVJ422P: return AV_PIX_FMT_YUV422P;
    case AV_PIX_FMT_YUVJ444P: return AV_PIX_FMT_YUV444P;
    case AV_PIX_FMT_YUVJ440P: return AV_PIX_FMT_YUV440P;
    case AV_PIX_FMT_YUVJ411P: return AV_PIX_FMT_YUV411P;
    default: return format;
    }
}

BGRAFrameConverter::BGRAFrameConverter(QSize outputSize, int pooledBuffers)
    : m_outputSize(outputSize), m_pooledBuffers(pooledBuffers)
{
}

BGRAFrameConverter::~BGRAFrameConverter()
{
    sws_freeContext(m_scaler);
}

// The memory comes from av_malloc, so it has to go back through av_free and not delete.
void BGRAFrameConverter::Free::operator()(uint8_t* bytes) const
{
    av_free(bytes);
}

void BGRAFrameConverter::setShownSize(QSize size)
{
    m_shownSize = size;
}

// With an output of 1920x1080, a shown size of 960x540 is used as it is, while 1280x1200 is too
// tall and gives 1920x1080. Both sides must fit.
QSize BGRAFrameConverter::pictureSize() const
{
    const bool smaller = !m_shownSize.isEmpty() && m_shownSize != m_outputSize
        && m_shownSize.width() <= m_outputSize.width() && m_shownSize.height() <= m_outputSize.height();
    return smaller ? m_shownSize : m_outputSize;
}

PixelBufferPtr BGRAFrameConverter::convert(const AVFrame* frame)
{
    const QSize size = pictureSize();
    // The pool is made on the first frame and again whenever the size to come out at has changed,
    // so a new shown size takes effect here and not when it is set.
    if (!m_pool || QSize(int(m_pool->attributes().width), int(m_pool->attributes().height)) != size) {
        // Buffers of the pool before stay good for their holders.
        PixelBufferPoolAttributes attributes;
        attributes.width = size.width();
        attributes.height = size.height();
        attributes.pixelFormatType = PixelFormatType::BGRA32;
        attributes.maximumBufferCount = m_pooledBuffers;
        attributes.bytesPerRowAlignment = kScalerRowAlignment;
        m_pool = PixelBufferPool::create(attributes);
    }
    auto buffer = m_pool ? m_pool->createPixelBuffer() : nullptr;
    const auto format = static_cast<AVPixelFormat>(withoutRangeTag(frame->format));
    // The target is the output size even for a picture shown smaller, so changing the shown size
    // does not cost a new scaler. The call may free the scaler passed in and return another, so
    // the result has to replace the member.
    m_scaler = sws_getCachedContext(m_scaler, frame->width, frame->height, format, m_outputSize.width(),
                                    m_outputSize.height(), AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!buffer || !m_scaler)
        return nullptr;
    const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(format);
    // RGB input has no YUV matrix or range to set.
    if (descriptor && !(descriptor->flags & AV_PIX_FMT_FLAG_RGB)) {
        const Details wanted{frame->width, frame->height, format, scalerMatrixOf(frame), isFullRangeFrame(frame)};
        if (!(wanted == m_details)) {
            const int* coefficients = sws_getCoefficients(wanted.matrix);
            // The BGRA side is full range whatever the source's range is. Brightness 0 and 1 << 16
            // for contrast and saturation, which is 1.0 in 16.16 fixed point, leave the picture
            // unadjusted.
            sws_setColorspaceDetails(m_scaler, coefficients, wanted.fullRange ? 1 : 0, coefficients, 1, 0, 1 << 16,
                                     1 << 16);
            m_details = wanted;
        }
    }
    // A picture shown smaller is converted whole into memory kept for it, then shrunk into the buffer.
    const bool shrinks = size != m_outputSize;
    // Rounds the row up to the alignment: 1366 pixels are 5464 bytes, which become 5504.
    const size_t wholeRowBytes = (size_t(m_outputSize.width()) * 4 + kScalerRowAlignment - 1) / kScalerRowAlignment
        * kScalerRowAlignment;
    // Allocated on the first shrink only; the output size never changes after construction, so the
    // memory fits every later frame.
    if (shrinks && !m_whole)
        m_whole.reset(static_cast<uint8_t*>(av_malloc(wholeRowBytes * size_t(m_outputSize.height()))));
    if (shrinks && !m_whole)
        return nullptr;
    // BGRA is packed, so only the first plane is used. Without a shrink the scaler writes straight
    // into the pooled buffer, using that buffer's own row length.
    uint8_t* planes[4] = {shrinks ? m_whole.get() : buffer->baseAddress(), nullptr, nullptr, nullptr};
    const int lines[4] = {static_cast<int>(shrinks ? wholeRowBytes : buffer->bytesPerRow()), 0, 0, 0};
    sws_scale(m_scaler, frame->data, frame->linesize, 0, frame->height, planes, lines);
    if (shrinks
        && libyuv::ARGBScale(m_whole.get(), int(wholeRowBytes), m_outputSize.width(), m_outputSize.height(),
                             buffer->baseAddress(), int(buffer->bytesPerRow()), size.width(), size.height(),
                             libyuv::kFilterBilinear)
               != 0)
        return nullptr;
    return buffer;
}

} // namespace media
