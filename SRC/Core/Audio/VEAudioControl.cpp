/*
 * Feeds a mono float output stream from the host's block. The constructor opens the stream, play
 * starts it, and the stream then calls renderFrames for each buffer, which is filled, scaled and
 * measured. The gains and the playing flag are atomics because callers and the render callback
 * share them, while m_mutex guards the block. Without a successful activation play does nothing.
 */
#include "Core/Audio/VEAudioControl.h"

#include "Core/Audio/VEAudioEffectManager.h"
#include "Core/Audio/VEAudioOutput.h"
#include "platform/audio/AudioOutputStream.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"

#include <QVariantMap>

#include <cmath>
#include <cstring>

VEAudioControl& VEAudioControl::defaultControl()
{
    static VEAudioControl instance;
    return instance;
}

VEAudioControl::VEAudioControl() : m_staging(8192, 0.0f)
{
    activateAudioSession();
}

VEAudioControl::~VEAudioControl()
{
    if (m_stream)
        m_stream->stop();
}

void VEAudioControl::setOutputBlock(OutputBlock block)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_outputBlock = std::move(block);
}

bool VEAudioControl::activateAudioSession()
{
    // A failed setup leaves m_activated false, so a later call tries to open the stream again;
    // after a success it is never reopened.
    if (!m_activated && setupAudio())
        m_activated = true;
    return m_activated;
}

bool VEAudioControl::setupAudio()
{
    m_numOutputChannels = 1;
    m_numBytesPerSample = 2;
    QString error;
    audio::StreamFormat format{int(m_samplingRate), 1, audio::SampleFormat::Float32};
    m_stream = audio::AudioOutputStream::open(
        format, [this](void* buffer, uint32_t frames) { renderFrames(frames, static_cast<float*>(buffer)); },
        &error);
    if (!m_stream)
        foundation::log("audio", QStringLiteral("AudioUnitSetProperty eror with status:%1").arg(error),
                        foundation::LogLevel::Error);
    return m_stream != nullptr;
}

bool VEAudioControl::play()
{
    if (m_playing || !m_activated || !m_stream)
        return m_playing;
    m_inputVolume = 1.0f;
    m_playing = m_stream->start();
    return m_playing;
}

void VEAudioControl::pause()
{
    m_inputVolume = 0.0f;
    m_playing = false;
    std::weak_ptr<int> alive = m_alive;
    // The stop is delayed so that the zero gain can reach the output first. A play within the 10
    // ms sets m_playing again and the task gives up; the weak token keeps it from touching a
    // destroyed player.
    foundation::after(0.01, foundation::DispatchQueue::main(), [this, alive] {
        if (!alive.lock() || m_playing)
            return;
        if (m_stream)
            m_stream->stop();
        m_inputVolume = 1.0f;
    });
}

void VEAudioControl::renderFrames(uint32_t frames, float* buffer)
{
    const uint32_t part = uint32_t(m_staging.size());
    if (m_playing) {
        // The block runs under the lock, so it must not call setOutputBlock itself: the mutex is
        // not recursive.
        std::lock_guard<std::mutex> lock(m_mutex);
        for (uint32_t done = 0; m_outputBlock && done < frames;) {
            // The staging buffer caps each pull: 10000 frames arrive as 8192, then 1808.
            const uint32_t n = std::min(part, frames - done);
            m_outputBlock(m_staging.data(), n, m_numOutputChannels);
            std::memcpy(buffer + done, m_staging.data(), size_t(n) * sizeof(float));
            done += n;
        }
    }
    VEAudioEffectManager::defaultManager();
    const float gain = m_inputVolume.load() * m_volume.load();
    if (gain != 1.0f)
        for (uint32_t i = 0; i < frames; ++i)
            buffer[i] *= gain;
    double sum = 0;
    for (uint32_t i = 0; i < frames; ++i)
        sum += double(buffer[i]) * buffer[i];
    const double rms = frames > 0 ? std::sqrt(sum / frames) : 0.0;
    // Silence has no finite level, so nothing is posted for it. An RMS of 0.5 gives about -6.02
    // dB, sent for both channels since the signal is mono.
    if (rms != 0) {
        const double db = 20.0 * std::log10(rms);
        for (const char* channel : {"left", "right"}) {
            QVariantMap info;
            info.insert(QStringLiteral("dbvalue"), db);
            info.insert(QStringLiteral("channel"), QString::fromLatin1(channel));
            foundation::NotificationCenter::defaultCenter().post(QString(kDBDataNotification), {}, info);
        }
    }
}
