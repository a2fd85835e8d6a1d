#include "platform/media/FrameColour.h"

#include "platform/media/PixelBufferPool.h"

extern "C" {
#include <libavutil/frame.h>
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

PixelBufferPtr BGRAFrameConverter::convert(const AVFrame* frame)
{
    if (!m_pool) {
        PixelBufferPoolAttributes attributes;
        attributes.width = m_outputSize.width();
        attributes.height = m_outputSize.height();
        attributes.pixelFormatType = PixelFormatType::BGRA32;
        attributes.maximumBufferCount = m_pooledBuffers;
        attributes.bytesPerRowAlignment = kScalerRowAlignment;
        m_pool = PixelBufferPool::create(attributes);
    }
    auto buffer = m_pool ? m_pool->createPixelBuffer() : nullptr;
    const auto format = static_cast<AVPixelFormat>(withoutRangeTag(frame->format));
    m_scaler = sws_getCachedContext(m_scaler, frame->width, frame->height, format, m_outputSize.width(),
                                    m_outputSize.height(), AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!buffer || !m_scaler)
        return nullptr;
    const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(format);
    if (descriptor && !(descriptor->flags & AV_PIX_FMT_FLAG_RGB)) {
        const Details wanted{frame->width, frame->height, format, scalerMatrixOf(frame), isFullRangeFrame(frame)};
        if (!(wanted == m_details)) {
            const int* coefficients = sws_getCoefficients(wanted.matrix);
            sws_setColorspaceDetails(m_scaler, coefficients, wanted.fullRange ? 1 : 0, coefficients, 1, 0, 1 << 16,
                                     1 << 16);
            m_details = wanted;
        }
    }
    uint8_t* planes[4] = {buffer->baseAddress(), nullptr, nullptr, nullptr};
    const int lines[4] = {static_cast<int>(buffer->bytesPerRow()), 0, 0, 0};
    sws_scale(m_scaler, frame->data, frame->linesize, 0, frame->height, planes, lines);
    return buffer;
}

} // namespace media
