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
// the media layer), opened alone on one container: no picture is demuxed or
// decoded. The probe opens it and keeps it, so an open of the same file that
// follows only sets the output format instead of reading the file again.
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
        close();
        auto decoder = std::make_unique<VEMediaDecoder>();
        m_probedPath = path;
        // A container that reads (its tags with it) without a sound that
        // decodes is a file without sound, not a failure.
        if (!decoder->media_decoder_open_audio(path, 2, 48000))
            return decoder->tagsRead;
        facts.audioCodec = decoder->audioStreamCodecId;
        facts.sampleRate = decoder->audioStreamSampleRate;
        facts.channels = decoder->audioStreamChannels;
        m_decoder = std::move(decoder);
        return true;
    }
    bool open(const QString& path, int32_t channels, int32_t sampleRate) override
    {
        if (channels <= 0 || sampleRate <= 0) {
            close();
            return false;
        }
        // What the probe of this file found: its open decoder, or no sound.
        const bool probed = !m_probedPath.isNull() && path == m_probedPath;
        m_probedPath.clear();
        if (probed && !m_decoder)
            return false;
        if (!probed || !m_decoder->media_decoder_set_audio_output(channels, sampleRate)) {
            close();
            auto decoder = std::make_unique<VEMediaDecoder>();
            if (!decoder->media_decoder_open_audio(path, channels, sampleRate))
                return false;
            m_decoder = std::move(decoder);
        }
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
        m_probedPath.clear();
        m_seekPending = false;
    }

private:
    std::unique_ptr<VEMediaDecoder> m_decoder;
    QString m_probedPath; // the file the open decoder was probed on, until the open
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
