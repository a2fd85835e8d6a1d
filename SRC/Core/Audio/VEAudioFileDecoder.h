#pragma once
// The decoder object as the clip decoder drives it: probe a file's sound,
// open it converted to interleaved signed 16-bit at a chosen channel count
// and rate, decode packet by packet forward, seek. The engine's own decoder
// (over FFmpeg) is the one `make()` hands out; tests may install another
// maker, for example one that plays generated tones.

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// One decoded packet: interleaved 16-bit frames at the opened format.
struct VEAudioFilePacket {
    std::vector<int16_t> samples;
    int64_t frames = 0;
    double timestamp = 0; // media seconds from the start of the audio stream
    double duration = 0;  // seconds of the source packet
};

class VEAudioFileDecoder {
public:
    struct Facts {
        int32_t audioCodec = 0; // 0: no audio stream
        int32_t sampleRate = 0;
        int32_t channels = 0;
    };
    using Maker = std::function<std::unique_ptr<VEAudioFileDecoder>()>;

    virtual ~VEAudioFileDecoder() = default;

    // Reads the file's sound facts only (audio alone: no video stream needed).
    // Whatever was measured before a failure stays in `facts`.
    virtual bool probe(const QString& path, Facts& facts) = 0;
    // Opens the file with its sound converted to `channels` at `sampleRate`.
    // True when a stream decoder opened; `audioAbsent()` tells whether the
    // sound is missing.
    virtual bool open(const QString& path, int32_t channels, int32_t sampleRate) = 0;
    virtual bool audioAbsent() const = 0;
    // Decodes the next packet forward into `packets` (usually one); false,
    // with nothing added, at the end of the sound.
    virtual bool readAudio(std::vector<VEAudioFilePacket>& packets) = 0;
    // The next readAudio returns the packets that follow `seconds` of media.
    virtual void seekAudio(double seconds) = 0;
    virtual void close() = 0;

    // A new decoder from the installed maker; none when no decoder is available.
    static std::unique_ptr<VEAudioFileDecoder> make();
    // Installs a maker (an empty one restores the engine's own) and returns the previous.
    static Maker setMaker(Maker maker);
};
