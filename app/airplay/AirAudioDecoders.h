#pragma once

// The two sound decoders of the jitter buffer: one packet in, interleaved 16-bit
// stereo PCM out, written straight into a slot of known capacity. Decoding itself
// is libavcodec's; these classes fix the stream configuration, the sizes reported
// and what a frame the stream does not describe turns into.

#include <cstdint>
#include <memory>

struct SwrContext;

namespace airplay {

class AvPacketDecoder;

// One Apple Lossless frame per call, from the sender's 48-byte configuration record.
class AlacDecoder
{
public:
    static constexpr int kFrameLength = 352;

    // Only 16-bit samples are decoded; the channel count is the one output frames
    // are described with (the jitter buffer always asks for two).
    AlacDecoder(int sampleSize, int channelCount);
    ~AlacDecoder();
    AlacDecoder(const AlacDecoder&) = delete;
    AlacDecoder& operator=(const AlacDecoder&) = delete;

    // Reads the 48-byte record (24 leading bytes skipped, then the big-endian
    // configuration); false when no decoder can be made from it.
    bool configure(const uint8_t record[48]);
    // Decodes the first `length` bytes of `input` into `out` and returns the bytes
    // written, never more than `capacity` (a frame that declares more samples than
    // fit is cut to the slot); 0 for a frame that does not decode. A single-channel
    // frame is written to both channels; a frame with any other channel tag gives the
    // configured frame length of silence, so the stream's timing holds.
    int decode(const uint8_t* input, int length, uint8_t* out, int capacity);
    // The samples a packet of this stream carries.
    int frameLength() const { return m_frameLength; }

private:
    int silence(uint8_t* out, int capacity) const;

    int m_sampleSize;
    int m_channelCount;
    int m_frameLength = 0;
    std::unique_ptr<AvPacketDecoder> m_stereo;
    std::unique_ptr<AvPacketDecoder> m_mono;
};

// The sender's AAC-ELD: 44100 Hz, two channels, 480 samples a packet.
class AacEldDecoder
{
public:
    static constexpr int kFrameLength = 480;

    AacEldDecoder();
    ~AacEldDecoder();
    AacEldDecoder(const AacEldDecoder&) = delete;
    AacEldDecoder& operator=(const AacEldDecoder&) = delete;

    // False when libavcodec has no decoder for the stream's configuration.
    bool isValid() const { return m_decoder != nullptr; }
    // The bytes written into `out` (at most `capacity`, 1920 for a whole packet);
    // 0 for a payload that does not decode.
    int decode(const uint8_t* input, int length, uint8_t* out, int capacity);
    int frameLength() const { return kFrameLength; }

private:
    std::unique_ptr<AvPacketDecoder> m_decoder;
    SwrContext* m_converter = nullptr;
};

} // namespace airplay
