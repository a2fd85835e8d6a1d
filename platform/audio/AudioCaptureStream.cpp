#include "platform/audio/AudioCaptureStream.h"

#include "platform/audio/PulseConnection.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <chrono>
#include <cstring>

namespace audio {

AudioCaptureStream::AudioCaptureStream(QString source, int sampleRate, int channels, Callback callback, Lost lost)
    : m_source(std::move(source)), m_sampleRate(sampleRate), m_channels(channels), m_callback(std::move(callback)),
      m_lost(std::move(lost))
{
}

std::unique_ptr<AudioCaptureStream> AudioCaptureStream::open(const QString& source, int sampleRate, int channels,
                                                             Callback callback, QString* error, Lost lost)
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
    if (pa_stream_connect_record(s->m_stream, name.isEmpty() ? nullptr : name.constData(), &attr,
                                 PA_STREAM_ADJUST_LATENCY) < 0)
        return fail(QString::fromUtf8(pa_strerror(pa_context_errno(s->m_connection->context()))));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    for (;;) {
        const pa_stream_state_t state = pa_stream_get_state(s->m_stream);
        if (state == PA_STREAM_READY) {
            s->m_ready = true;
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
        if (m_stream) {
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
    // A stream that was running and is not any more: the server died or the source went.
    const pa_stream_state_t state = pa_stream_get_state(stream);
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
        if (frames) {
            s->m_frames.fetch_add(frames);
            if (s->m_callback)
                s->m_callback(out, uint32_t(frames));
        }
    }
}

} // namespace audio
