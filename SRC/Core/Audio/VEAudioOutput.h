#pragma once
// Plays PCM on the default output device. The device's thread calls the
// output for every device buffer; the output asks its delegate for that many
// frames (in parts no larger than its staging buffer), silences the channels
// its mask switches off, measures the level of what it plays and posts it as
// "DBDataNotification". Float output is what the player uses; 16-bit output
// exists for 16-bit sources. A device failure is returned as an error.

#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace audio {
class AudioOutputStream;
}

// The PCM source of an output; called on the device's thread.
class FillDataOutputDelegate {
public:
    virtual ~FillDataOutputDelegate() = default;
    // Frames written, interleaved 16-bit.
    virtual uint32_t fillAudioData(int16_t* buffer, uint32_t numFrames, int numChannels)
    {
        (void)buffer, (void)numFrames, (void)numChannels;
        return 0;
    }
    // Frames written, interleaved float.
    virtual uint32_t fillFloatAudioData(float* buffer, uint32_t numFrames, int numChannels)
    {
        (void)buffer, (void)numFrames, (void)numChannels;
        return 0;
    }
};

// A linear PCM stream description.
struct AudioStreamBasicDescription {
    double mSampleRate = 0;
    uint32_t mFormatID = 0;
    uint32_t mFormatFlags = 0;
    uint32_t mBytesPerPacket = 0;
    uint32_t mFramesPerPacket = 0;
    uint32_t mBytesPerFrame = 0;
    uint32_t mChannelsPerFrame = 0;
    uint32_t mBitsPerChannel = 0;
    uint32_t mReserved = 0;
};

inline constexpr uint32_t kAudioFormatLinearPCM = 0x6c70636d; // 'lpcm'
inline constexpr QLatin1StringView kDBDataNotification{"DBDataNotification"};

class AudioStreamBaseDescriptionTool {
public:
    static AudioStreamBasicDescription intFormatWithNumberOfChannels(uint32_t channels, float sampleRate,
                                                                     bool isInterleaved,
                                                                     uint32_t formatID = kAudioFormatLinearPCM);
    static AudioStreamBasicDescription floatFormatWithNumberOfChannels(uint32_t channels, float sampleRate,
                                                                       bool isInterleaved);
};

class VEAudioOutput {
public:
    // dataType 2 gives 16-bit output, any other value float output. The
    // bytes-per-sample argument is not used.
    VEAudioOutput(int channels, int sampleRate, int bytesPerSample, int dataType,
                  std::weak_ptr<FillDataOutputDelegate> delegate);
    ~VEAudioOutput();
    VEAudioOutput(const VEAudioOutput&) = delete;
    VEAudioOutput& operator=(const VEAudioOutput&) = delete;

    // Starts the device pulling; false with `error()` when the device cannot
    // be opened or started. Playing already: nothing changes.
    bool play();
    // Float output releases its stream (the next play opens a new one);
    // 16-bit output keeps it and stops it.
    void stop();
    bool isPlaying() const;
    // The last failure, empty when none.
    QString error() const;

    int sampleRate() const { return m_sampleRate; }
    int channels() const { return m_channels; }
    int audioDataType() const { return m_audioDataType; }
    // Bit 0 keeps the even channels (left), bit 1 the odd ones (right).
    int audioChannel() const { return m_audioChannel.load(); }
    void setAudioChannel(int mask) { m_audioChannel = mask; }
    std::shared_ptr<FillDataOutputDelegate> delegate() const { return m_delegate.lock(); }
    // Whether the stream plays to the silent device (no sound server).
    bool isSilentDevice() const;
    // How many times a stream was opened (one per play in float mode).
    int streamsOpened() const { return m_streamsOpened; }

    // The device-thread work for one device buffer of `frames` interleaved
    // frames; public so the level and mask rules can be driven directly.
    void renderFloatData(float* buffer, uint32_t frames);
    void renderData(int16_t* buffer, uint32_t frames);
    // 16-bit level: mean magnitude of the even-indexed samples, in whole dB; 0 for silence.
    static int getPCMData(const int16_t* samples, int64_t size);
    static void printAudioStreamBasicDescription(const AudioStreamBasicDescription& description);

private:
    bool openStream();

    int m_channels;
    int m_sampleRate;
    int m_audioDataType;
    std::atomic<int> m_audioChannel{3};
    std::weak_ptr<FillDataOutputDelegate> m_delegate;
    std::vector<float> m_floatStaging;
    std::vector<int16_t> m_shortStaging;
    std::unique_ptr<audio::AudioOutputStream> m_stream;
    mutable std::mutex m_mutex;
    QString m_error;
    int m_streamsOpened = 0;
};
