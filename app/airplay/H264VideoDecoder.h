#pragma once

// The mirrored screen's H.264 decoder: libavcodec with low delay and no frame
// threading, so every access unit handed in comes out as its picture before the call
// returns, converted to a BGRA pixel buffer.

#include "platform/media/PixelBuffer.h"

#include <QByteArray>

#include <cstdint>
#include <functional>
#include <memory>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;

namespace media {
class BGRAFrameConverter;
}

namespace airplay {

class H264VideoDecoder
{
public:
    using FrameCallback = std::function<void(const media::PixelBufferPtr& picture)>;

    H264VideoDecoder();
    ~H264VideoDecoder();
    H264VideoDecoder(const H264VideoDecoder&) = delete;
    H264VideoDecoder& operator=(const H264VideoDecoder&) = delete;

    const FrameCallback& newFrameAvailable() const { return m_newFrameAvailable; }
    void setNewFrameAvailable(FrameCallback callback) { m_newFrameAvailable = std::move(callback); }

    // The same pair again keeps the running decoder; a new pair drains the old one
    // (its last pictures still come out) and starts a new one. A pair the decoder
    // cannot open leaves it empty until the next.
    void setupWithSPS(const QByteArray& sps, const QByteArray& pps);
    // One access unit of NAL units, each after its 4-byte big-endian length.
    void decodeFrame(const uint8_t* frame, int64_t length);
    // Drains and ends the decoder.
    void clean();
    bool isReady() const { return m_context != nullptr; }
    // Decoders made so far (a repeated parameter-set pair makes none).
    int sessionCount() const { return m_sessions; }

    // The ISO/IEC 14496-15 decoder configuration with 4-byte lengths for one SPS and
    // one PPS; empty for an SPS shorter than its 4-byte head.
    static QByteArray configurationRecord(const QByteArray& sps, const QByteArray& pps);

private:
    void receivePictures();

    FrameCallback m_newFrameAvailable;
    AVCodecContext* m_context = nullptr;
    AVPacket* m_packet = nullptr;
    AVFrame* m_frame = nullptr;
    std::unique_ptr<media::BGRAFrameConverter> m_converter;
    QByteArray m_sps;
    QByteArray m_pps;
    int m_sessions = 0;
};

} // namespace airplay
