#pragma once
// Shifts the pitch of 16-bit blocks by whole semitones without changing their
// length, through SoundTouch. The processor runs with the block's real channel
// count, so interleaved channels are shifted each on its own. Its pipeline
// delays the sound by its latency; `clear` empties it (on a seek or a new
// clip), so nothing of an earlier position comes out later.

#include <cstdint>
#include <memory>
#include <vector>

namespace soundtouch {
class SoundTouch;
}

class VEAudioVoiceShiftFilter {
public:
    VEAudioVoiceShiftFilter();
    ~VEAudioVoiceShiftFilter();

    int32_t sampleRate() const { return m_sampleRate; }
    void setSampleRate(int32_t sampleRate);
    int32_t channels() const { return m_channels; }
    // Sets rate, channel count, pitch, tempo and rate change on the processor.
    void setChannels(int32_t channels);
    int32_t tones() const { return m_tones; }
    void setTones(int32_t tones);
    float tempoChange() const { return m_tempoChange; }
    void setTempoChange(float percent);
    float rateChange() const { return m_rateChange; }
    void setRateChange(float percent);
    float pitchSemiTones() const { return m_pitchSemiTones; }
    // Stored only; takes effect at the next setChannels.
    void setPitchSemiTones(float semitones) { m_pitchSemiTones = semitones; }

    // Hands `count` interleaved samples to the processor and writes as many
    // processed samples as it has ready (at most `count`) to the front of
    // `output`; the rest of `output` is silence. `output` may be `input`.
    void applyVoiceShift(const int16_t* input, int16_t* output, int64_t count);
    // The same on float samples (-1..1), for blocks that never were 16-bit.
    void applyVoiceShiftFloat(const float* input, float* output, int64_t count);
    // Drops what the pipeline holds.
    void clear();

private:
    int32_t processorChannels() const { return m_channels > 0 ? m_channels : 1; }
    void ensureScratch(int64_t count);

    int32_t m_sampleRate = 0;
    int32_t m_channels = 0;
    int32_t m_tones = 0;
    float m_tempoChange = 0;
    float m_pitchSemiTones = 0;
    float m_rateChange = 0;
    std::unique_ptr<soundtouch::SoundTouch> m_soundTouch;
    std::vector<float> m_scratch;
};
