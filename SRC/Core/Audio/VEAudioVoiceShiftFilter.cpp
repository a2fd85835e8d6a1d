/*
 * Pitch-shifts interleaved blocks by pushing them into a SoundTouch processor and pulling out at
 * most as many samples as went in. The 16-bit entry converts to float, runs the float entry in
 * place and converts back. The setters store a value and pass it to the processor.
 */
#include "Core/Audio/VEAudioVoiceShiftFilter.h"

#include <soundtouch/SoundTouch.h>

#include <algorithm>
#include <cmath>
#include <cstring>

VEAudioVoiceShiftFilter::VEAudioVoiceShiftFilter() : m_soundTouch(std::make_unique<soundtouch::SoundTouch>())
{
    m_soundTouch->setSampleRate(48000);
    m_soundTouch->setChannels(1);
    // This pitch lasts until setTones or setChannels sets another.
    m_soundTouch->setPitchSemiTones(-12);
}

VEAudioVoiceShiftFilter::~VEAudioVoiceShiftFilter() = default;

void VEAudioVoiceShiftFilter::setSampleRate(int32_t sampleRate)
{
    m_sampleRate = sampleRate;
    if (sampleRate > 0)
        m_soundTouch->setSampleRate(uint(sampleRate));
}

void VEAudioVoiceShiftFilter::setChannels(int32_t channels)
{
    m_channels = channels;
    if (m_sampleRate > 0)
        m_soundTouch->setSampleRate(uint(m_sampleRate));
    // SoundTouch takes 1 to 16 channels.
    m_soundTouch->setChannels(uint(std::clamp(processorChannels(), 1, 16)));
    // This replaces a pitch given by setTones, so setTones has to come after setChannels to last.
    m_soundTouch->setPitchSemiTones(m_pitchSemiTones);
    m_soundTouch->setTempoChange(m_tempoChange);
    m_soundTouch->setRateChange(m_rateChange);
}

void VEAudioVoiceShiftFilter::setTones(int32_t tones)
{
    m_tones = tones;
    m_soundTouch->setPitchSemiTones(tones);
}

void VEAudioVoiceShiftFilter::setTempoChange(float percent)
{
    m_tempoChange = percent;
    m_soundTouch->setTempoChange(percent);
}

void VEAudioVoiceShiftFilter::setRateChange(float percent)
{
    m_rateChange = percent;
    m_soundTouch->setRateChange(percent);
}

void VEAudioVoiceShiftFilter::ensureScratch(int64_t count)
{
    if (int64_t(m_scratch.size()) < count)
        m_scratch.resize(size_t(count));
}

void VEAudioVoiceShiftFilter::applyVoiceShift(const int16_t* input, int16_t* output, int64_t count)
{
    if (!input || !output || count <= 0)
        return;
    ensureScratch(count);
    float* f = m_scratch.data();
    for (int64_t i = 0; i < count; ++i)
        f[i] = float(input[i]) * (1.0f / 32768.0f);
    applyVoiceShiftFloat(f, f, count);
    // A full-scale 1.0 scales to 32768, which the clamp brings to 32767 instead of letting it
    // wrap.
    for (int64_t i = 0; i < count; ++i)
        output[i] = static_cast<int16_t>(std::clamp(std::lrint(f[i] * 32768.0f), -32768L, 32767L));
}

void VEAudioVoiceShiftFilter::applyVoiceShiftFloat(const float* input, float* output, int64_t count)
{
    if (!input || !output || count <= 0)
        return;
    const int64_t ch = int64_t(m_soundTouch->numChannels());
    // Samples beyond the last whole frame are not processed: 1025 samples in 2 channels give 512
    // frames, and the last sample becomes silence.
    const int64_t frames = count / ch;
    if (frames > 0)
        m_soundTouch->putSamples(input, uint(frames));
    // The input is already inside the processor here, so writing the output over it loses nothing.
    const int64_t got = frames > 0 ? int64_t(m_soundTouch->receiveSamples(output, uint(frames))) : 0;
    std::memset(output + got * ch, 0, size_t(count - got * ch) * sizeof(float));
}

void VEAudioVoiceShiftFilter::clear()
{
    m_soundTouch->clear();
}
