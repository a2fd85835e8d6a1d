#include "airplay/H264VideoDecoder.h"

#include "platform/media/FrameColour.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/mem.h>
}

#include <cstring>

namespace airplay {

H264VideoDecoder::H264VideoDecoder() : m_packet(av_packet_alloc()), m_frame(av_frame_alloc()) {}

H264VideoDecoder::~H264VideoDecoder()
{
    clean();
    av_packet_free(&m_packet);
    av_frame_free(&m_frame);
}

QByteArray H264VideoDecoder::configurationRecord(const QByteArray& sps, const QByteArray& pps)
{
    if (sps.size() < 4 || sps.size() > 0xffff || pps.size() > 0xffff)
        return {};
    QByteArray record;
    record += char(1);
    record += sps.mid(1, 3); // profile, compatibility, level
    record += char(0xff);    // 4-byte NAL lengths
    record += char(0xe1);    // one SPS
    record += char(sps.size() >> 8);
    record += char(sps.size() & 0xff);
    record += sps;
    record += char(1); // one PPS
    record += char(pps.size() >> 8);
    record += char(pps.size() & 0xff);
    record += pps;
    return record;
}

void H264VideoDecoder::setupWithSPS(const QByteArray& sps, const QByteArray& pps)
{
    if (m_context && sps == m_sps && pps == m_pps)
        return;
    clean();
    const QByteArray record = configurationRecord(sps, pps);
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_H264);
    if (record.isEmpty() || !codec || !m_packet || !m_frame)
        return;
    AVCodecContext* context = avcodec_alloc_context3(codec);
    if (!context)
        return;
    // A mirrored screen is shown as it arrives: no pictures held back for reordering,
    // and slice threads only, since frame threads delay every picture by their count.
    context->flags |= AV_CODEC_FLAG_LOW_DELAY;
    context->thread_type = FF_THREAD_SLICE;
    context->extradata = static_cast<uint8_t*>(av_mallocz(size_t(record.size()) + AV_INPUT_BUFFER_PADDING_SIZE));
    if (!context->extradata) {
        avcodec_free_context(&context);
        return;
    }
    std::memcpy(context->extradata, record.constData(), size_t(record.size()));
    context->extradata_size = int(record.size());
    if (avcodec_open2(context, codec, nullptr) < 0) {
        avcodec_free_context(&context);
        return;
    }
    m_context = context;
    m_sps = sps;
    m_pps = pps;
    ++m_sessions;
}

void H264VideoDecoder::decodeFrame(const uint8_t* frame, int64_t length)
{
    if (!m_context || !frame || length <= 0 || length > INT32_MAX - AV_INPUT_BUFFER_PADDING_SIZE)
        return;
    // libavcodec reads a little past the end of what it is given: the packet gets its
    // own padded copy.
    if (av_new_packet(m_packet, int(length)) < 0)
        return;
    std::memcpy(m_packet->data, frame, size_t(length));
    const int sent = avcodec_send_packet(m_context, m_packet);
    av_packet_unref(m_packet);
    if (sent < 0 && sent != AVERROR(EAGAIN))
        return;
    receivePictures();
}

void H264VideoDecoder::receivePictures()
{
    while (avcodec_receive_frame(m_context, m_frame) == 0) {
        const QSize size(m_frame->width, m_frame->height);
        if (!m_converter || m_converter->outputSize() != size)
            m_converter = std::make_unique<media::BGRAFrameConverter>(size, 4);
        const media::PixelBufferPtr picture = m_converter->convert(m_frame);
        av_frame_unref(m_frame);
        if (picture && m_newFrameAvailable)
            m_newFrameAvailable(picture);
    }
}

void H264VideoDecoder::clean()
{
    if (m_context) {
        // Pictures still inside the old decoder belong to the stream: they come out first.
        if (avcodec_send_packet(m_context, nullptr) == 0)
            receivePictures();
        avcodec_free_context(&m_context);
    }
    m_sps.clear();
    m_pps.clear();
}

} // namespace airplay
