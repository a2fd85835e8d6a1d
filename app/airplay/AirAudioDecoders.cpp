#include "airplay/AirAudioDecoders.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cstring>
#include <vector>

namespace airplay {

// A libavcodec decoder context with its packet and frame; libavcodec reads past the
// end of its input, so every packet goes through a padded copy.
class AvPacketDecoder
{
public:
    static std::unique_ptr<AvPacketDecoder> open(AVCodecID codecId, const uint8_t* extradata, int extradataSize,
        int channels)
    {
        const AVCodec* codec = avcodec_find_decoder(codecId);
        if (!codec)
            return nullptr;
        std::unique_ptr<AvPacketDecoder> decoder(new AvPacketDecoder);
        AVCodecContext* context = decoder->m_context = avcodec_alloc_context3(codec);
        decoder->m_packet = av_packet_alloc();
        decoder->m_frame = av_frame_alloc();
        if (!context || !decoder->m_packet || !decoder->m_frame)
            return nullptr;
        context->extradata = static_cast<uint8_t*>(av_mallocz(size_t(extradataSize) + AV_INPUT_BUFFER_PADDING_SIZE));
        if (!context->extradata)
            return nullptr;
        std::memcpy(context->extradata, extradata, size_t(extradataSize));
        context->extradata_size = extradataSize;
        context->sample_rate = 44100;
        av_channel_layout_default(&context->ch_layout, channels);
        if (avcodec_open2(context, codec, nullptr) < 0)
            return nullptr;
        return decoder;
    }

    ~AvPacketDecoder()
    {
        av_frame_free(&m_frame);
        av_packet_free(&m_packet);
        avcodec_free_context(&m_context);
    }

    // The decoded frame (valid until the next call), or none.
    const AVFrame* decode(const uint8_t* data, int length)
    {
        av_frame_unref(m_frame);
        if (length <= 0)
            return nullptr;
        m_input.assign(data, data + length);
        m_input.resize(size_t(length) + AV_INPUT_BUFFER_PADDING_SIZE, 0);
        m_packet->data = m_input.data();
        m_packet->size = length;
        const int sent = avcodec_send_packet(m_context, m_packet);
        m_packet->data = nullptr;
        m_packet->size = 0;
        if (sent < 0 || avcodec_receive_frame(m_context, m_frame) < 0 || m_frame->nb_samples <= 0)
            return nullptr;
        return m_frame;
    }

private:
    AvPacketDecoder() = default;

    AVCodecContext* m_context = nullptr;
    AVPacket* m_packet = nullptr;
    AVFrame* m_frame = nullptr;
    std::vector<uint8_t> m_input;
};

namespace {

uint32_t readBe32(const uint8_t* bytes)
{
    return (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | bytes[3];
}

// The record as libavcodec reads it: a 12-byte atom head ("alac" and a version),
// then the 24 bytes of configuration, here with the channel count given.
std::vector<uint8_t> alacExtradata(const uint8_t* configuration, int channels)
{
    std::vector<uint8_t> extradata(36, 0);
    extradata[3] = 36;
    std::memcpy(extradata.data() + 4, "alac", 4);
    std::memcpy(extradata.data() + 12, configuration, 24);
    extradata[12 + 9] = uint8_t(channels);
    return extradata;
}

// The sender's AAC-ELD stream: object type 39, 44100 Hz, two channels, 480-sample frames.
const uint8_t kAacEldConfig[] = {0xf8, 0xe8, 0x50, 0x00};

} // namespace

AlacDecoder::AlacDecoder(int sampleSize, int channelCount)
    : m_sampleSize(sampleSize)
    , m_channelCount(channelCount)
{
}

AlacDecoder::~AlacDecoder() = default;

bool AlacDecoder::configure(const uint8_t record[48])
{
    const uint8_t* configuration = record + 24;
    const uint32_t frameLength = readBe32(configuration);
    m_stereo.reset();
    m_mono.reset();
    m_frameLength = 0;
    if (m_sampleSize != 16 || configuration[5] != 16 || frameLength == 0 || frameLength > 65536)
        return false;
    // A two-channel stream may still send single-channel frames, which libavcodec's
    // two-channel decoder refuses: those go through a decoder of their own.
    if (m_channelCount == 2) {
        const std::vector<uint8_t> stereo = alacExtradata(configuration, 2);
        m_stereo = AvPacketDecoder::open(AV_CODEC_ID_ALAC, stereo.data(), int(stereo.size()), 2);
        if (!m_stereo)
            return false;
    }
    const std::vector<uint8_t> mono = alacExtradata(configuration, 1);
    m_mono = AvPacketDecoder::open(AV_CODEC_ID_ALAC, mono.data(), int(mono.size()), 1);
    if (!m_mono) {
        m_stereo.reset();
        return false;
    }
    m_frameLength = int(frameLength);
    return true;
}

int AlacDecoder::silence(uint8_t* out, int capacity) const
{
    const int bytes = std::min(m_frameLength * 4, capacity / 4 * 4);
    std::memset(out, 0, size_t(bytes));
    return bytes;
}

int AlacDecoder::decode(const uint8_t* input, int length, uint8_t* out, int capacity)
{
    if (!m_mono || capacity < 4 || length <= 0)
        return 0;
    const int tag = input[0] >> 5; // 0 a single channel, 1 a channel pair
    AvPacketDecoder* decoder = tag == 0 ? m_mono.get() : tag == 1 ? m_stereo.get() : nullptr;
    if (!decoder)
        return silence(out, capacity);
    const AVFrame* frame = decoder->decode(input, length);
    if (!frame || frame->format != AV_SAMPLE_FMT_S16P)
        return 0;
    const int samples = std::min(frame->nb_samples, capacity / 4);
    const auto* left = reinterpret_cast<const int16_t*>(frame->extended_data[0]);
    const auto* right = frame->ch_layout.nb_channels > 1 ? reinterpret_cast<const int16_t*>(frame->extended_data[1])
                                                         : left;
    auto* pcm = reinterpret_cast<int16_t*>(out);
    for (int i = 0; i < samples; ++i) {
        pcm[2 * i] = left[i];
        pcm[2 * i + 1] = right[i];
    }
    return samples * 4;
}

AacEldDecoder::AacEldDecoder()
    : m_decoder(AvPacketDecoder::open(AV_CODEC_ID_AAC, kAacEldConfig, sizeof kAacEldConfig, 2))
{
}

AacEldDecoder::~AacEldDecoder()
{
    swr_free(&m_converter);
}

int AacEldDecoder::decode(const uint8_t* input, int length, uint8_t* out, int capacity)
{
    if (!m_decoder)
        return 0;
    const AVFrame* frame = m_decoder->decode(input, length);
    if (!frame)
        return 0;
    // The resampler only converts the sample layout, never the rate.
    if (!m_converter) {
        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        if (swr_alloc_set_opts2(&m_converter, &stereo, AV_SAMPLE_FMT_S16, frame->sample_rate, const_cast<AVChannelLayout*>(&frame->ch_layout),
                static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0, nullptr) < 0
            || swr_init(m_converter) < 0) {
            swr_free(&m_converter);
            return 0;
        }
    }
    uint8_t* planes[1] = {out};
    const int samples = swr_convert(m_converter, planes, capacity / 4,
        const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
    // Nothing of a frame cut to the slot is carried into the next packet's slot.
    swr_convert(m_converter, nullptr, 0, nullptr, 0);
    return samples > 0 ? samples * 4 : 0;
}

} // namespace airplay
