/*
 * Turns a decoded packet into a chunk that owns its samples, so the chunk can outlive the packet;
 * timestamp and duration are taken over unchanged.
 */
#include "Core/Audio/VEAudioData.h"

#include "Core/Audio/VEAudioFileDecoder.h"

#include <algorithm>

std::shared_ptr<VEAudioData> VEAudioData::audioDataWithFrameData(const VEAudioFilePacket& packet, int32_t channels,
                                                                 int32_t sampleRate)
{
    if (packet.frames <= 0 || channels <= 0)
        return nullptr;
    // Never more than the packet holds, whatever its frame count says.
    const int64_t count = std::min<int64_t>(packet.frames * channels, int64_t(packet.samples.size()));
    auto chunk = std::make_shared<VEAudioData>();
    chunk->m_channels = channels;
    chunk->m_sampleRate = sampleRate;
    // Two bytes per sample: 1024 stereo frames make 2048 samples, hence 4096 bytes.
    chunk->m_data = QByteArray(reinterpret_cast<const char*>(packet.samples.data()), qsizetype(count * 2));
    chunk->m_timestamp = packet.timestamp;
    chunk->m_duration = packet.duration;
    return chunk;
}
