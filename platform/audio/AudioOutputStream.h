#pragma once
// An output stream that pulls interleaved PCM from a render callback on a
// thread of its own, in blocks of at most `periodFrames()` frames: through the
// PulseAudio server when the chosen device is one of its sinks, or through the
// silent device, which calls back at the pace of real time and discards the
// sound. Failures are returned as errors; nothing here ends the process.

#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

namespace audio {

// Little-endian samples; Int24 is packed in three bytes.
enum class SampleFormat { Float32, Int16, Int24, Int32 };

struct StreamFormat {
    int sampleRate = 44100;
    int channels = 2;
    SampleFormat format = SampleFormat::Float32;
    int bytesPerSample() const
    {
        switch (format) {
        case SampleFormat::Int16: return 2;
        case SampleFormat::Int24: return 3;
        case SampleFormat::Float32:
        case SampleFormat::Int32: break;
        }
        return 4;
    }
    int bytesPerFrame() const { return channels * bytesPerSample(); }
};

class AudioOutputStream {
public:
    // Fills `frames` interleaved frames at `buffer` (already zeroed); runs on the stream's thread.
    using RenderCallback = std::function<void(void* buffer, uint32_t frames)>;

    virtual ~AudioOutputStream() = default;

    // A stream on the device (empty: the default device). None, with the
    // reason in `error`, for a bad format or a device that cannot be reached.
    static std::unique_ptr<AudioOutputStream> open(const StreamFormat& format, RenderCallback callback,
                                                   QString* error = nullptr, const QString& deviceID = {});

    // Starts pulling; true when running (also when it already was).
    virtual bool start(QString* error = nullptr) = 0;
    // Stops pulling and waits until the callback has returned for the last time.
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;

    const StreamFormat& format() const { return m_format; }
    const QString& deviceID() const { return m_deviceID; }
    bool isSilent() const { return m_silent; }
    uint32_t periodFrames() const { return m_periodFrames; }
    // Frames handed to the device since the stream was opened.
    uint64_t framesRendered() const { return m_framesRendered.load(); }

protected:
    AudioOutputStream(const StreamFormat& format, RenderCallback callback, QString deviceID, bool silent);
    // Runs the callback for `frames` frames into `buffer`, which it clears first.
    void render(void* buffer, uint32_t frames);

    StreamFormat m_format;
    RenderCallback m_callback;
    QString m_deviceID;
    bool m_silent;
    uint32_t m_periodFrames;
    std::atomic<uint64_t> m_framesRendered{0};
};

} // namespace audio
