#pragma once
// One decoded chunk of a clip decoder: interleaved signed 16-bit samples
// with the media time of their first frame and the duration of the packet
// they came from.

#include <QByteArray>

#include <cstdint>
#include <memory>

struct VEAudioFilePacket;

class VEAudioData {
public:
    // None for a packet without samples; otherwise its samples are copied.
    static std::shared_ptr<VEAudioData> audioDataWithFrameData(const VEAudioFilePacket& packet, int32_t channels,
                                                               int32_t sampleRate);

    int32_t channels() const { return m_channels; }
    int32_t sampleRate() const { return m_sampleRate; }
    const QByteArray& data() const { return m_data; }
    const int16_t* samples() const { return reinterpret_cast<const int16_t*>(m_data.constData()); }
    double timestamp() const { return m_timestamp; }
    double duration() const { return m_duration; }
    // Frames held: bytes / (channels x 2).
    int64_t samplesCount() const { return m_channels > 0 ? m_data.size() / (int64_t(m_channels) * 2) : 0; }
    double endTime() const { return m_timestamp + m_duration; }

private:
    int32_t m_channels = 0;
    int32_t m_sampleRate = 0;
    QByteArray m_data;
    double m_timestamp = 0;
    double m_duration = 0;
};
