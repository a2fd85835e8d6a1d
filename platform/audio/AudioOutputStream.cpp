/*
 * Plays sound by pulling it from a render callback, one period at a time, on a thread that belongs
 * to the stream. open() checks the format and picks one of two streams: one paced by a clock that
 * drops the sound, the other driven by the sound server's requests for data. Both pass their
 * buffers through render(), which clears them, runs the callback and counts the frames. A stream
 * from open() is idle until start(), and stop() returns only when the callback can no longer run.
 * Because stop() waits for the thread that renders, it must not be called from the callback.
 */
#include "platform/audio/AudioOutputStream.h"

#include "platform/audio/AudioDevice.h"
#include "platform/audio/PulseConnection.h"
#include "platform/foundation/Log.h"

#include <pulse/pulseaudio.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace audio {

namespace {

// About a hundredth of a second per pull, rounded to a power of two (512 at 44100 Hz).
uint32_t periodFor(int sampleRate)
{
    uint32_t p = 64;
    // Doubles while the result still fits in an eightieth of the rate: 44100 / 80 is 551, so 64
    // grows to 512 and 1024 is too much; 96000 gives 1024. Rates too low to double at all keep 64.
    while (p * 2 <= uint32_t(sampleRate) / 80)
        p *= 2;
    return p;
}

// Consumes sound at the pace of real time: one period per period's length of time.
class SilentStream final : public AudioOutputStream {
public:
    // The base is built before the members, so m_periodFrames is already set when the buffer is
    // sized to one period.
    SilentStream(const StreamFormat& format, RenderCallback callback)
        : AudioOutputStream(format, std::move(callback), AudioDevices::kSilentDeviceID, true),
          m_buffer(size_t(m_periodFrames) * size_t(format.bytesPerFrame()))
    {
    }
    // Stopping has to happen here and not in the base: the thread uses this class's members, which
    // are gone by the time the base's destructor runs.
    ~SilentStream() override { stop(); }

    bool start(QString*) override
    {
        // Serialises start() and stop(), so two callers cannot both create or both join the
        // thread. The thread never takes this mutex, so stop() can hold it through the join.
        std::lock_guard<std::mutex> lock(m_control);
        if (m_thread.joinable())
            return true;
        m_stopping = false;
        m_thread = std::thread([this] { run(); });
        return true;
    }

    void stop() override
    {
        std::lock_guard<std::mutex> lock(m_control);
        if (!m_thread.joinable())
            return;
        {
            // Set under the mutex the thread waits with, so the change cannot fall between its
            // check of the flag and its going to sleep, where the wake-up would be lost.
            std::lock_guard<std::mutex> wake(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }

    bool isRunning() const override { return m_running.load(); }

private:
    void run()
    {
        using clock = std::chrono::steady_clock;
        m_running = true;
        const auto period = std::chrono::duration<double>(double(m_periodFrames) / m_format.sampleRate);
        const auto begin = clock::now();
        uint64_t periods = 0;
        std::unique_lock<std::mutex> lock(m_mutex);
        while (!m_stopping) {
            // Unlocked while the callback runs, so stop() can set the flag during a long render
            // instead of blocking on it.
            lock.unlock();
            render(m_buffer.data(), m_periodFrames);
            lock.lock();
            ++periods;
            // Counted from the beginning and not from the last wake-up, so small delays do not add
            // up. At 44100 Hz a period of 512 frames lasts about 11.6 ms and the 100th is due at
            // about 1161 ms; after a slow callback the waits return at once until the pace is
            // regained.
            const auto due = begin + std::chrono::duration_cast<clock::duration>(period * double(periods));
            m_wake.wait_until(lock, due, [this] { return m_stopping; });
        }
        m_running = false;
    }

    std::vector<uint8_t> m_buffer;
    std::mutex m_control;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    std::atomic<bool> m_running{false};
    std::thread m_thread;
};

class PulseStream final : public AudioOutputStream {
public:
    PulseStream(const StreamFormat& format, RenderCallback callback, const QString& sink,
                std::unique_ptr<PulseConnection> connection)
        : AudioOutputStream(format, std::move(callback), sink, false), m_connection(std::move(connection))
    {
    }
    // Runs before m_connection is destroyed, since the stream has to be released while its context
    // and loop still exist.
    ~PulseStream() override { stop(); }

    bool start(QString* error) override
    {
        // Held for the whole of start(), so no callback sees a half-prepared stream; the wait
        // below gives it up while sleeping. The lock may not be taken on the loop's own thread,
        // which rules out start(), stop() and isRunning() inside the render callback.
        PulseConnection::Lock lock(*m_connection);
        if (m_stream)
            return true;
        pa_sample_spec spec;
        switch (m_format.format) {
        case SampleFormat::Float32: spec.format = PA_SAMPLE_FLOAT32LE; break;
        case SampleFormat::Int16: spec.format = PA_SAMPLE_S16LE; break;
        case SampleFormat::Int24: spec.format = PA_SAMPLE_S24LE; break;
        case SampleFormat::Int32: spec.format = PA_SAMPLE_S32LE; break;
        }
        spec.rate = uint32_t(m_format.sampleRate);
        spec.channels = uint8_t(m_format.channels);
        pa_channel_map map;
        pa_channel_map_init_extend(&map, spec.channels, PA_CHANNEL_MAP_DEFAULT);
        m_stream = pa_stream_new(m_connection->context(), "Playback", &spec, &map);
        if (!m_stream)
            return fail(error, QStringLiteral("cannot create the sound stream"));
        pa_stream_set_state_callback(m_stream, onState, this);
        pa_stream_set_write_callback(m_stream, onWrite, this);
        const uint32_t periodBytes = m_periodFrames * uint32_t(m_format.bytesPerFrame());
        pa_buffer_attr attr;
        attr.maxlength = uint32_t(-1);
        // Four periods are kept queued and refilled in steps of at least one. For stereo floats at
        // 44100 Hz a period is 512 * 8 = 4096 bytes, so the target is 16384 bytes, about 46 ms.
        // Fields set to uint32_t(-1) are left to the server.
        attr.tlength = periodBytes * 4;
        attr.prebuf = uint32_t(-1);
        attr.minreq = periodBytes;
        attr.fragsize = uint32_t(-1);
        const QByteArray sink = m_deviceID.toUtf8();
        const auto flags = pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY | PA_STREAM_AUTO_TIMING_UPDATE |
                                             PA_STREAM_INTERPOLATE_TIMING);
        if (pa_stream_connect_playback(m_stream, sink.isEmpty() ? nullptr : sink.constData(), &attr, flags, nullptr,
                                       nullptr) < 0)
            return fail(error, QString::fromUtf8(pa_strerror(pa_context_errno(m_connection->context()))));
        // The connect call only sends the request. Each change of state signals the loop, and the
        // state is read again after every wake-up, as a signal may come for another reason.
        for (;;) {
            const pa_stream_state_t state = pa_stream_get_state(m_stream);
            if (state == PA_STREAM_READY)
                return true;
            if (!PA_STREAM_IS_GOOD(state))
                return fail(error, QString::fromUtf8(pa_strerror(pa_context_errno(m_connection->context()))));
            pa_threaded_mainloop_wait(m_connection->mainloop());
        }
    }

    void stop() override
    {
        PulseConnection::Lock lock(*m_connection);
        release();
    }

    bool isRunning() const override
    {
        PulseConnection::Lock lock(*m_connection);
        return m_stream && pa_stream_get_state(m_stream) == PA_STREAM_READY;
    }

private:
    // With the main loop locked.
    void release()
    {
        if (!m_stream)
            return;
        // The callbacks hold a bare pointer to this object, so they are removed before the
        // disconnect can cause another change of state. As they run under the loop's lock, none is
        // in progress here.
        pa_stream_set_write_callback(m_stream, nullptr, nullptr);
        pa_stream_set_state_callback(m_stream, nullptr, nullptr);
        pa_stream_disconnect(m_stream);
        pa_stream_unref(m_stream);
        m_stream = nullptr;
    }

    // Called with the loop locked. Releasing leaves m_stream null, so a later start() begins
    // afresh; the message is already a copy and outlives the stream.
    bool fail(QString* error, const QString& message)
    {
        release();
        foundation::log("audio", QStringLiteral("sound stream failed: %1").arg(message), foundation::LogLevel::Error);
        if (error)
            *error = message;
        return false;
    }

    static void onState(pa_stream* stream, void* userdata)
    {
        auto* self = static_cast<PulseStream*>(userdata);
        if (pa_stream_get_state(stream) == PA_STREAM_FAILED)
            foundation::log("audio", QStringLiteral("sound stream lost"), foundation::LogLevel::Error);
        pa_threaded_mainloop_signal(self->m_connection->mainloop(), 0);
    }

    // On the main loop's thread: the server asks for `bytes`; they are pulled one period at a time.
    static void onWrite(pa_stream* stream, size_t bytes, void* userdata)
    {
        auto* self = static_cast<PulseStream*>(userdata);
        const size_t frameBytes = size_t(self->m_format.bytesPerFrame());
        const size_t periodBytes = size_t(self->m_periodFrames) * frameBytes;
        // A request for 10000 bytes of stereo floats at 44100 Hz becomes blocks of 4096, 4096 and
        // 1808 bytes, the last being 226 frames. A remainder smaller than a frame is left
        // unwritten.
        while (bytes >= frameBytes) {
            size_t size = std::min(bytes, periodBytes);
            void* data = nullptr;
            if (pa_stream_begin_write(stream, &data, &size) < 0 || !data)
                return;
            // The server's library may change the size to what its buffer holds, so it is limited
            // to a period again and cut to whole frames: 1000 bytes of 6-byte frames become 996.
            size = std::min(size, periodBytes) / frameBytes * frameBytes;
            if (size == 0) {
                pa_stream_cancel_write(stream);
                return;
            }
            self->render(data, uint32_t(size / frameBytes));
            if (pa_stream_write(stream, data, size, nullptr, 0, PA_SEEK_RELATIVE) < 0)
                return;
            bytes -= size;
        }
    }

    std::unique_ptr<PulseConnection> m_connection;
    pa_stream* m_stream = nullptr;
};

} // namespace

AudioOutputStream::AudioOutputStream(const StreamFormat& format, RenderCallback callback, QString deviceID,
                                     bool silent)
    : m_format(format), m_callback(std::move(callback)), m_deviceID(std::move(deviceID)), m_silent(silent),
      m_periodFrames(periodFor(format.sampleRate))
{
}

void AudioOutputStream::render(void* buffer, uint32_t frames)
{
    // Zero is silence in all four sample formats, so a missing callback, or one that fills only
    // part of the block, leaves silence and not old data.
    std::memset(buffer, 0, size_t(frames) * size_t(m_format.bytesPerFrame()));
    if (m_callback)
        m_callback(buffer, frames);
    // Added after the callback, so during a call framesRendered() is still the position of the
    // block's first frame.
    m_framesRendered += frames;
}

std::unique_ptr<AudioOutputStream> AudioOutputStream::open(const StreamFormat& format, RenderCallback callback,
                                                          QString* error, const QString& deviceID)
{
    // Checked before anything is built, since later code divides by the rate and narrows the
    // channel count to eight bits.
    if (format.sampleRate < 1000 || format.sampleRate > 768000 || format.channels < 1 || format.channels > 32) {
        if (error)
            *error = QStringLiteral("unsupported stream format: %1 Hz, %2 channels")
                         .arg(format.sampleRate)
                         .arg(format.channels);
        return nullptr;
    }
    if (deviceID == AudioDevices::kSilentDeviceID)
        return std::make_unique<SilentStream>(format, std::move(callback));
    auto connection = std::make_unique<PulseConnection>();
    if (!connection->isReady()) {
        // Only a caller that named no device is moved to the silent one; a named device that
        // cannot be reached is an error, so the caller learns that its choice failed.
        if (deviceID.isEmpty()) {
            // Said once a process: every player opens its stream again on each play.
            static std::once_flag told;
            std::call_once(told, [&] {
                foundation::log("audio",
                                QStringLiteral("no sound server answers (%1): sound goes to the silent device")
                                    .arg(connection->error()),
                                foundation::LogLevel::Info);
            });
            return std::make_unique<SilentStream>(format, std::move(callback));
        }
        if (error)
            *error = QStringLiteral("sound device \"%1\" cannot be reached: %2").arg(deviceID, connection->error());
        return nullptr;
    }
    // The stream takes over the connection already made. The sink's name is first used in start(),
    // so a refusal of it is reported there.
    return std::make_unique<PulseStream>(format, std::move(callback), deviceID, std::move(connection));
}

} // namespace audio
