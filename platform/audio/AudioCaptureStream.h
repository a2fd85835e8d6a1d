#pragma once
// A record stream from one PulseAudio source: a microphone, any named
// source, or the default sink's monitor (the sound the machine plays).
// Blocks of interleaved 32-bit float samples arrive on the sound server's
// thread as the server delivers them; gaps the server reports come as
// silence, so the count of frames follows the stream's own clock. A source
// that starts sending only some time after the stream began (a sink's
// monitor while nothing plays waits for the sink's next block, up to two
// seconds) has that time as silence in front, by the server's own count of
// what it took in: frame 0 stands for the moment the stream began, and a
// source that sends on time but is read late gets nothing added. The
// stream's gain is applied here, in the process: nothing on the server
// (a source's own volume, the default devices) is changed.

#include <QString>

#include <sys/time.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

struct pa_stream;
struct pa_operation;
struct pa_timing_info;
struct pa_context;
struct pa_source_info;

namespace audio {

class PulseConnection;

class AudioCaptureStream {
public:
    // Interleaved samples of `frames` frames at the stream's rate and channels.
    using Callback = std::function<void(const float* samples, uint32_t frames)>;
    // Called once, on the sound server's thread, when a running stream ends
    // by itself (the server went away, the source was removed), with the
    // reason naming the source.
    using Lost = std::function<void(const QString& reason)>;

    // The source name that stands for the default sink's monitor.
    static inline const QString kSystemSoundSource = QStringLiteral("@DEFAULT_MONITOR@");

    // A connected, running stream from the source (empty: the default
    // source), or none with the reason in `error` when there is no server,
    // no such source, or the stream does not become ready within the wait.
    // `left` (optional) is called once, on the sound server's thread, when
    // the source a stream of the default input or monitor reads from is
    // removed: the server moves such a stream to another source (the sink's
    // monitor, as often as not), which is not what the user chose to record.
    // The stream then delivers nothing more, and stays open.
    static std::unique_ptr<AudioCaptureStream> open(const QString& source, int sampleRate, int channels,
                                                    Callback callback, QString* error = nullptr, Lost lost = {},
                                                    Lost left = {});
    ~AudioCaptureStream();
    AudioCaptureStream(const AudioCaptureStream&) = delete;
    AudioCaptureStream& operator=(const AudioCaptureStream&) = delete;

    // Ends the stream; no callback runs once this returns.
    void close();
    // The source as the user knows it: "the default input", "the system sound" or its name.
    static QString describe(const QString& source);

    const QString& source() const { return m_source; }
    int sampleRate() const { return m_sampleRate; }
    int channels() const { return m_channels; }
    // Linear gain applied to every sample, 0 and up.
    void setVolume(float volume) { m_volume.store(volume < 0 ? 0 : volume); }
    float volume() const { return m_volume.load(); }
    // Frames delivered since the stream opened.
    uint64_t framesCaptured() const { return m_frames.load(); }

private:
    AudioCaptureStream(QString source, int sampleRate, int channels, Callback callback, Lost lost);
    static void onRead(pa_stream* stream, size_t bytes, void* self);
    static void onState(pa_stream* stream, void* self);
    static void onTiming(pa_stream* stream, int success, void* self);
    static void onMoved(pa_stream* stream, void* self);
    static void onFormerSource(pa_context* context, const pa_source_info* info, int eol, void* self);
    void deliver(const float* samples, size_t frames);
    void startRunning(const pa_timing_info* info);

    QString m_source;
    int m_sampleRate;
    int m_channels;
    Callback m_callback;
    Lost m_lost;
    Lost m_left;
    bool m_ready = false;
    // The source the stream reads from, and whether it went (see `left`).
    uint32_t m_device = UINT32_MAX;
    bool m_gone = false;
    pa_operation* m_formerSourceCheck = nullptr;
    std::unique_ptr<PulseConnection> m_connection;
    pa_stream* m_stream = nullptr;
    std::atomic<float> m_volume{1.0f};
    std::atomic<uint64_t> m_frames{0};
    std::unique_ptr<float[]> m_scratch;
    size_t m_scratchFrames = 0;
    // Until the server says when the first block was taken in, the blocks
    // are held back, so that a late start's silence can go before them.
    enum class Start { Waiting, Asking, Running };
    Start m_start = Start::Waiting;
    timeval m_readyAt{};
    pa_operation* m_timing = nullptr;
    std::vector<float> m_held;
};

} // namespace audio
