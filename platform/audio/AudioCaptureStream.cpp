#include "platform/audio/AudioCaptureStream.h"

#include "platform/audio/PulseConnection.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <chrono>
#include <cstring>

namespace audio {

namespace {

// A first block that comes later than this after the stream began is a late
// start, not the ordinary wait for one block of a source that sends on time.
constexpr int64_t kLateStartUsec = 60000;
// Beyond this the server's count is not believed.
constexpr int64_t kLongestLateStartUsec = 10000000;
// What is held back while the server's answer is awaited, at most.
constexpr int kLongestWaitSeconds = 1;

int64_t microsecondsBetween(const timeval& from, const timeval& to)
{
    return (int64_t(to.tv_sec) - int64_t(from.tv_sec)) * 1000000 + (int64_t(to.tv_usec) - int64_t(from.tv_usec));
}

} // namespace

AudioCaptureStream::AudioCaptureStream(QString source, int sampleRate, int channels, Callback callback, Lost lost)
    : m_source(std::move(source)), m_sampleRate(sampleRate), m_channels(channels), m_callback(std::move(callback)),
      m_lost(std::move(lost))
{
}

std::unique_ptr<AudioCaptureStream> AudioCaptureStream::open(const QString& source, int sampleRate, int channels,
                                                             Callback callback, QString* error, Lost lost, Lost left)
{
    auto fail = [error](const QString& text) {
        if (error)
            *error = text;
        return std::unique_ptr<AudioCaptureStream>();
    };
    if (sampleRate <= 0 || channels <= 0 || channels > int(PA_CHANNELS_MAX))
        return fail(QStringLiteral("unsupported sound format"));
    std::unique_ptr<AudioCaptureStream> s(
        new AudioCaptureStream(source, sampleRate, channels, std::move(callback), std::move(lost)));
    s->m_left = std::move(left);
    s->m_connection = std::make_unique<PulseConnection>(2.0);
    if (!s->m_connection->isReady())
        return fail(s->m_connection->error());

    PulseConnection::Lock lock(*s->m_connection);
    pa_sample_spec spec;
    spec.format = PA_SAMPLE_FLOAT32LE;
    spec.rate = uint32_t(sampleRate);
    spec.channels = uint8_t(channels);
    pa_channel_map map;
    pa_channel_map_init_extend(&map, spec.channels, PA_CHANNEL_MAP_DEFAULT);
    s->m_stream = pa_stream_new(s->m_connection->context(), "Recording", &spec, &map);
    if (!s->m_stream)
        return fail(QStringLiteral("cannot create the recording stream"));
    pa_stream_set_state_callback(s->m_stream, onState, s.get());
    pa_stream_set_read_callback(s->m_stream, onRead, s.get());
    // Blocks of about 20 ms keep the level meter and the file close behind the sound.
    pa_buffer_attr attr;
    attr.maxlength = uint32_t(-1);
    attr.tlength = uint32_t(-1);
    attr.prebuf = uint32_t(-1);
    attr.minreq = uint32_t(-1);
    attr.fragsize = uint32_t(pa_usec_to_bytes(20000, &spec));
    const QByteArray name = source.toUtf8();
    // A stream of one named input stays on it: when that input goes, the
    // server would move it to another source (the sink's monitor, as often
    // as not), and the recording would go on with what the machine plays.
    // It ends as lost instead. The default input and the default monitor
    // follow the defaults, as they are asked to.
    const bool followsDefault = name.isEmpty() || name.startsWith("@DEFAULT_");
    const auto flags = pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY | (followsDefault ? 0 : PA_STREAM_DONT_MOVE));
    if (pa_stream_connect_record(s->m_stream, name.isEmpty() ? nullptr : name.constData(), &attr, flags) < 0)
        return fail(QString::fromUtf8(pa_strerror(pa_context_errno(s->m_connection->context()))));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    for (;;) {
        const pa_stream_state_t state = pa_stream_get_state(s->m_stream);
        if (state == PA_STREAM_READY) {
            s->m_ready = true;
            if (followsDefault) {
                s->m_device = pa_stream_get_device_index(s->m_stream);
                pa_stream_set_moved_callback(s->m_stream, onMoved, s.get());
            }
            return s;
        }
        if (!PA_STREAM_IS_GOOD(state))
            return fail(QStringLiteral("%1 cannot be recorded: %2")
                            .arg(describe(source),
                                 QString::fromUtf8(pa_strerror(pa_context_errno(s->m_connection->context())))));
        if (std::chrono::steady_clock::now() >= deadline)
            return fail(QStringLiteral("the sound source does not connect"));
        pa_threaded_mainloop_wait(s->m_connection->mainloop());
    }
}

AudioCaptureStream::~AudioCaptureStream()
{
    close();
}

void AudioCaptureStream::close()
{
    if (!m_connection)
        return;
    {
        PulseConnection::Lock lock(*m_connection);
        if (m_timing) {
            pa_operation_cancel(m_timing);
            pa_operation_unref(m_timing);
            m_timing = nullptr;
        }
        if (m_formerSourceCheck) {
            pa_operation_cancel(m_formerSourceCheck);
            pa_operation_unref(m_formerSourceCheck);
            m_formerSourceCheck = nullptr;
        }
        if (m_stream) {
            pa_stream_set_moved_callback(m_stream, nullptr, nullptr);
            pa_stream_set_read_callback(m_stream, nullptr, nullptr);
            pa_stream_set_state_callback(m_stream, nullptr, nullptr);
            pa_stream_disconnect(m_stream);
            pa_stream_unref(m_stream);
            m_stream = nullptr;
        }
    }
    m_connection.reset();
}

QString AudioCaptureStream::describe(const QString& source)
{
    if (source.isEmpty())
        return QStringLiteral("the default input");
    if (source == kSystemSoundSource)
        return QStringLiteral("the system sound");
    return QStringLiteral("the sound source %1").arg(source);
}

void AudioCaptureStream::onState(pa_stream* stream, void* self)
{
    auto* s = static_cast<AudioCaptureStream*>(self);
    pa_threaded_mainloop_signal(s->m_connection->mainloop(), 0);
    const pa_stream_state_t state = pa_stream_get_state(stream);
    if (state == PA_STREAM_READY && s->m_start == Start::Waiting)
        pa_gettimeofday(&s->m_readyAt);
    // A stream that was running and is not any more: the server died or the source went.
    if (!s->m_ready || PA_STREAM_IS_GOOD(state))
        return;
    s->m_ready = false;
    if (s->m_lost) {
        const int code = pa_context_errno(s->m_connection->context());
        s->m_lost(QStringLiteral("%1 was lost: %2")
                      .arg(describe(s->m_source),
                           QString::fromUtf8(pa_strerror(code ? code : PA_ERR_CONNECTIONTERMINATED))));
    }
}

void AudioCaptureStream::onMoved(pa_stream* stream, void* self)
{
    auto* s = static_cast<AudioCaptureStream*>(self);
    const uint32_t former = s->m_device;
    s->m_device = pa_stream_get_device_index(stream);
    if (s->m_gone || former == PA_INVALID_INDEX || former == s->m_device)
        return;
    // Moved because the default changed, or because its source went: the server says which.
    if (s->m_formerSourceCheck) {
        pa_operation_cancel(s->m_formerSourceCheck);
        pa_operation_unref(s->m_formerSourceCheck);
    }
    s->m_formerSourceCheck =
        pa_context_get_source_info_by_index(s->m_connection->context(), former, onFormerSource, s);
}

void AudioCaptureStream::onFormerSource(pa_context*, const pa_source_info* info, int eol, void* self)
{
    auto* s = static_cast<AudioCaptureStream*>(self);
    if (info || eol == 0)
        return; // still there: the stream follows the default to another source, as asked
    if (s->m_formerSourceCheck) {
        pa_operation_unref(s->m_formerSourceCheck);
        s->m_formerSourceCheck = nullptr;
    }
    if (eol > 0 || s->m_gone)
        return;
    s->m_gone = true;
    if (s->m_left)
        s->m_left(QStringLiteral("%1 was lost: its device was removed").arg(describe(s->m_source)));
}

void AudioCaptureStream::onRead(pa_stream* stream, size_t, void* self)
{
    auto* s = static_cast<AudioCaptureStream*>(self);
    const size_t frameBytes = sizeof(float) * size_t(s->m_channels);
    const void* data = nullptr;
    size_t bytes = 0;
    while (pa_stream_readable_size(stream) > 0) {
        if (pa_stream_peek(stream, &data, &bytes) < 0)
            return;
        if (bytes == 0)
            return; // nothing buffered after all
        const size_t frames = bytes / frameBytes;
        if (frames > s->m_scratchFrames) {
            s->m_scratch.reset(new float[frames * size_t(s->m_channels)]);
            s->m_scratchFrames = frames;
        }
        float* out = s->m_scratch.get();
        const size_t count = frames * size_t(s->m_channels);
        const float gain = s->m_volume.load();
        if (data) {
            const auto* in = static_cast<const float*>(data);
            for (size_t i = 0; i < count; ++i)
                out[i] = in[i] * gain;
        } else {
            // A hole in the stream: its length in silence keeps the clock.
            std::fill(out, out + count, 0.0f);
        }
        pa_stream_drop(stream);
        // After its source went, what the server moved the stream to is not the recording's.
        if (frames && !s->m_gone)
            s->deliver(out, frames);
    }
}

void AudioCaptureStream::deliver(const float* samples, size_t frames)
{
    if (m_start == Start::Running) {
        m_frames.fetch_add(frames);
        if (m_callback)
            m_callback(samples, uint32_t(frames));
        return;
    }
    m_held.insert(m_held.end(), samples, samples + frames * size_t(m_channels));
    if (m_start == Start::Waiting) {
        // The first block: the server says how much it has taken in since the stream began.
        m_timing = pa_stream_update_timing_info(m_stream, onTiming, this);
        if (m_timing) {
            m_start = Start::Asking;
            return;
        }
    } else if (m_held.size() < size_t(kLongestWaitSeconds) * size_t(m_sampleRate) * size_t(m_channels)) {
        return;
    }
    // No answer to wait for, or none in time: the blocks go on as they came.
    if (m_timing) {
        pa_operation_cancel(m_timing);
        pa_operation_unref(m_timing);
        m_timing = nullptr;
    }
    startRunning(nullptr);
}

void AudioCaptureStream::onTiming(pa_stream* stream, int success, void* self)
{
    auto* s = static_cast<AudioCaptureStream*>(self);
    if (s->m_timing) {
        pa_operation_unref(s->m_timing);
        s->m_timing = nullptr;
    }
    if (s->m_start == Start::Asking)
        s->startRunning(success ? pa_stream_get_timing_info(stream) : nullptr);
}

void AudioCaptureStream::startRunning(const pa_timing_info* info)
{
    m_start = Start::Running;
    // What the server took in reached it from the source's latency ago back
    // over its own length: where that begins after the stream did, the
    // source sent nothing for that long.
    if (info && m_readyAt.tv_sec) {
        const int64_t taken = int64_t(pa_bytes_to_usec(uint64_t(std::max<int64_t>(0, info->write_index)),
                                                       pa_stream_get_sample_spec(m_stream))) +
                              int64_t(info->source_usec);
        const int64_t late = microsecondsBetween(m_readyAt, info->timestamp) - taken;
        if (late > kLateStartUsec && late < kLongestLateStartUsec) {
            const size_t block = size_t(m_sampleRate / 50);
            const std::vector<float> silence(block * size_t(m_channels), 0.0f);
            for (int64_t owed = late * m_sampleRate / 1000000; owed > 0;) {
                const size_t frames = size_t(std::min<int64_t>(owed, int64_t(block)));
                deliver(silence.data(), frames);
                owed -= int64_t(frames);
            }
        }
    }
    std::vector<float> held;
    held.swap(m_held);
    if (!held.empty())
        deliver(held.data(), held.size() / size_t(m_channels));
}

} // namespace audio
