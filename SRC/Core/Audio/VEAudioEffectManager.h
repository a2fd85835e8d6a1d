#pragma once
// One process-wide effect processor: a ten-band equaliser, a pitch shifter
// and sixteen noise suppressors in one object, set up for 44100 Hz. Its parts
// work exactly like a clip's own filters. It keeps state from block to block,
// so callers hold `guard()` for the whole of a block: two renderers never
// interleave their blocks through it.

#include "Core/Audio/VEAudioDenoiseFilter.h"
#include "Core/Audio/VEAudioEQFilter.h"
#include "Core/Audio/VEAudioVoiceShiftFilter.h"

#include <mutex>

class VEAudioEffectManager {
public:
    // The one instance, made on first call (thread-safe) and kept.
    static VEAudioEffectManager& defaultManager();

    VEAudioEffectManager();

    std::unique_lock<std::mutex> guard() { return std::unique_lock<std::mutex>(m_mutex); }

    int32_t sampleRate() const { return m_sampleRate; }
    // Retunes the bands and the pitch shifter; new suppressors take the rate.
    void setSampleRate(int32_t sampleRate);
    int32_t channels() const { return m_channels; }
    int32_t tones() const { return m_voiceShift.tones(); }

    // Equaliser.
    void initTenEqFilter();
    bool shouldInitEqFilter() const { return m_eq.shouldInitEqFilter(); }
    void selectCoefientsWithS31Gain(float s31, float s62, float s125, float s250, float s500, float s1k, float s2k,
                                    float s4k, float s8k, float s16k)
    {
        m_eq.selectCoefientsWithS31Gain(s31, s62, s125, s250, s500, s1k, s2k, s4k, s8k, s16k);
    }
    void setPeakEffectType(int32_t type) { m_eq.setPeakEffectType(type); }
    int32_t peakEffectType() const { return m_eq.peakEffectType(); }
    float doTenBandProcess(float sample, int channel) { return m_eq.doTenBandProcess(sample, channel); }
    const VEAudioEQFilter& equaliser() const { return m_eq; }

    // Pitch, on blocks of the given channel count.
    void setTones(int32_t tones) { m_voiceShift.setTones(tones); }
    void setPitchChannels(int32_t channels);
    void applyVoiceShift(const int16_t* input, int16_t* output, int64_t count)
    {
        m_voiceShift.applyVoiceShift(input, output, count);
    }

    // Noise suppression.
    bool webrtcDenoiseProcessWithAudioBuffer(int16_t* buffer, uint64_t bufferSize, int strength, int channels)
    {
        return m_denoise.webrtcDenoiseProcessWithAudioBuffer(buffer, bufferSize, strength, channels);
    }

private:
    std::mutex m_mutex;
    int32_t m_sampleRate = 44100;
    int32_t m_channels = 1;
    VEAudioEQFilter m_eq;
    VEAudioVoiceShiftFilter m_voiceShift;
    VEAudioDenoiseFilter m_denoise;
};
