#include "Core/Audio/VEAudioFileDecoder.h"

#include "Core/Render/VEFrameData.h"
#include "Core/Render/VEMediaDecoder.h"

#include <algorithm>
#include <mutex>

namespace {

std::mutex& makerMutex()
{
    static std::mutex mutex;
    return mutex;
}

VEAudioFileDecoder::Maker& installedMaker()
{
    static VEAudioFileDecoder::Maker maker;
    return maker;
}

// The engine's own file decoder: VEMediaDecoder's audio side (FFmpeg through
// the media layer), opened without its video side.
//
// A seek is kept until the next read, which asks the media decoder for the
// packet that covers the seek time (`media_decoder_read_audio_at`): its own
// audio seek skips the first packet at or after the time, which would drop
// the packet at 0 when a clip starts at the beginning of its file. Reads
// after that one go on packet by packet.
class MediaFileDecoder final : public VEAudioFileDecoder {
public:
    bool probe(const QString& path, Facts& facts) override
    {
        VEMediaDecoder probe;
        probe.videoUnavailable = true; // sound facts only
        const bool ok = probe.media_decoder_probe(path).isEmpty();
        facts.audioCodec = probe.hasAudio ? probe.audioCodecId : 0;
        facts.sampleRate = probe.sampleRate;
        facts.channels = probe.channels;
        probe.media_decoder_close();
        return ok;
    }
    bool open(const QString& path, int32_t channels, int32_t sampleRate) override
    {
        close();
        auto decoder = std::make_unique<VEMediaDecoder>();
        decoder->videoUnavailable = true;
        if (channels <= 0 || sampleRate <= 0 || !decoder->media_decoder_open(path, channels, sampleRate))
            return false;
        m_decoder = std::move(decoder);
        m_channels = channels;
        m_seekPending = false;
        return true;
    }
    bool audioAbsent() const override { return !m_decoder || m_decoder->audioUnavailable; }
    bool readAudio(std::vector<VEAudioFilePacket>& packets) override
    {
        if (!m_decoder)
            return false;
        int32_t count = 0;
        VEFrameData* records = m_seekPending ? m_decoder->media_decoder_read_audio_at(&count, false, m_seekTime)
                                             : m_decoder->media_decoder_read_audio(&count, false);
        m_seekPending = false;
        if (!records || count <= 0) {
            VEMediaDecoder::media_decoder_free_audio(records, count);
            return false;
        }
        for (int32_t i = 0; i < count; ++i) {
            const VEFrameData& r = records[i];
            VEAudioFilePacket packet;
            packet.frames = std::max<int64_t>(r.length, 0);
            packet.timestamp = r.time;
            packet.duration = r.frameDuration;
            if (r.data && packet.frames > 0) {
                const auto* samples = static_cast<const int16_t*>(r.data);
                packet.samples.assign(samples, samples + size_t(packet.frames) * size_t(m_channels));
            }
            packets.push_back(std::move(packet));
        }
        VEMediaDecoder::media_decoder_free_audio(records, count);
        return true;
    }
    void seekAudio(double seconds) override
    {
        if (!m_decoder)
            return;
        m_seekTime = std::max(seconds, 0.0);
        m_seekPending = true;
    }
    void close() override
    {
        if (m_decoder)
            m_decoder->media_decoder_close();
        m_decoder.reset();
        m_seekPending = false;
    }

private:
    std::unique_ptr<VEMediaDecoder> m_decoder;
    int32_t m_channels = 0;
    double m_seekTime = 0;
    bool m_seekPending = false;
};

std::unique_ptr<VEAudioFileDecoder> makeEngineDecoder()
{
    return std::make_unique<MediaFileDecoder>();
}

} // namespace

std::unique_ptr<VEAudioFileDecoder> VEAudioFileDecoder::make()
{
    Maker maker;
    {
        std::lock_guard<std::mutex> lock(makerMutex());
        maker = installedMaker();
    }
    return maker ? maker() : makeEngineDecoder();
}

VEAudioFileDecoder::Maker VEAudioFileDecoder::setMaker(Maker maker)
{
    std::lock_guard<std::mutex> lock(makerMutex());
    Maker previous = std::move(installedMaker());
    installedMaker() = std::move(maker);
    return previous;
}
