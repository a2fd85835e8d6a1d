/*
 * Takes interleaved blocks apart, runs each channel through its own SoundTouch processor and
 * weaves the results back together. The three resample methods share one path: check the
 * arguments, copy straight through if nothing changes, otherwise work out tempo and rate and call
 * runChannel per channel. m_input, m_output and m_floatScratch are reused for one channel after
 * another, so an object can serve only one call at a time. setChannels and setSampleRate describe
 * the input and have to match a block before it is passed in.
 */
#include "Core/Audio/VEAudioResampleFilter.h"

#include "Core/Audio/VEAudioSampleMix.h"

#include <soundtouch/SoundTouch.h>

#include <algorithm>
#include <cmath>
#include <cstring>

VEAudioResampleFilter::VEAudioResampleFilter()
{
    m_channels = 2;
    m_sampleRate = 48000;
    m_input.assign(size_t(m_sampleRate) * 4, 0);
    m_output.assign(size_t(m_sampleRate) * 4, 0);
    // 1.0 is what a new SoundTouch object starts with, so a first block at neutral tempo and rate
    // causes no setting on these two slots. The other slots start at 0, which makes their first
    // block set both values.
    m_lastTempo[0] = m_lastTempo[1] = 1.0;
    m_lastRate[0] = m_lastRate[1] = 1.0;
}

VEAudioResampleFilter::~VEAudioResampleFilter() = default;

soundtouch::SoundTouch* VEAudioResampleFilter::processor(int c)
{
    auto& slot = m_processors[size_t(c)];
    // Created on first use, since the constructor makes no processors. Each one is mono, because
    // runChannel hands it a single channel that is already taken out of the interleaved block.
    if (!slot) {
        slot = std::make_unique<soundtouch::SoundTouch>();
        slot->setSampleRate(uint(std::max(m_sampleRate, 1)));
        slot->setChannels(1);
    }
    return slot.get();
}

void VEAudioResampleFilter::setChannels(int32_t channels)
{
    m_channels = std::clamp(channels, 0, kMaxChannels);
    for (int c = 0; c < m_channels; ++c) {
        soundtouch::SoundTouch* st = processor(c);
        if (m_sampleRate > 0)
            st->setSampleRate(uint(m_sampleRate));
        st->setChannels(1);
    }
}

void VEAudioResampleFilter::setSampleRate(int32_t sampleRate)
{
    m_sampleRate = sampleRate;
    for (int c = 0; c < m_channels; ++c)
        if (m_processors[size_t(c)] && sampleRate > 0)
            m_processors[size_t(c)]->setSampleRate(uint(sampleRate));
}

int16_t* VEAudioResampleFilter::inputDataForSize(int64_t size)
{
    // The size is in bytes and an odd one rounds up: 5 bytes need 3 samples. Growing replaces the
    // vector's storage, so a pointer from an earlier call is dead after a larger request.
    const size_t n = size_t((size + 1) / 2);
    if (m_input.size() < n)
        m_input.assign(n, 0);
    return m_input.data();
}

int16_t* VEAudioResampleFilter::outputDataForSize(int64_t size)
{
    const size_t n = size_t((size + 1) / 2);
    if (m_output.size() < n)
        m_output.assign(n, 0);
    return m_output.data();
}

// 0.0625 is the one sixteenth that leaves headroom: 1.0 becomes 2048, and 16.0 would give 32768
// and is held at 32767. The price is resolution, as one step of the 16-bit value is worth about
// 0.0005 after processorSampleToFloat multiplies by 16 again.
int16_t VEAudioResampleFilter::floatToProcessorSample(float x)
{
    if (x > 0)
        return static_cast<int16_t>(std::min(x * 32768.0f * 0.0625f, 32767.0f));
    return static_cast<int16_t>(std::max(x * 32767.0f * 0.0625f, -32767.0f));
}

float VEAudioResampleFilter::processorSampleToFloat(int16_t s)
{
    return s > 0 ? float(s) / 32768.0f * 16.0f : float(s) / 32767.0f * 16.0f;
}

void VEAudioResampleFilter::runChannel(int c, const int16_t* in, int64_t n, int16_t* out, int64_t m, double tempo,
                                       double rate)
{
    soundtouch::SoundTouch* st = processor(c);
    // The processor is touched only when a value really moves; rounding noise below 0.0001 between
    // blocks is ignored. The stored value is the last one set, so slow drift still adds up to a
    // new setting.
    if (std::abs(tempo - m_lastTempo[size_t(c)]) > 0.0001) {
        st->setTempo(tempo);
        m_lastTempo[size_t(c)] = tempo;
        ++m_settingsCount;
    }
    if (std::abs(rate - m_lastRate[size_t(c)]) > 0.0001) {
        st->setRate(rate);
        m_lastRate[size_t(c)] = rate;
        ++m_settingsCount;
    }
    // The library is built for float samples: 16-bit values are handed over
    // and taken back at the call.
    const size_t need = size_t(std::max(n, m));
    // One buffer serves both directions, so it has to hold the longer of the two: putSamples takes
    // its own copy of the input before receiveSamples overwrites it.
    if (m_floatScratch.size() < need)
        m_floatScratch.resize(need);
    float* f = m_floatScratch.data();
    for (int64_t i = 0; i < n; ++i)
        f[i] = float(in[i]) * (1.0f / 32768.0f);
    st->putSamples(f, uint(n));
    const int64_t k = int64_t(st->receiveSamples(f, uint(m)));
    // Stretched sound can overshoot the input's peaks, so the value is clamped before it is
    // narrowed to 16 bits.
    for (int64_t i = 0; i < k; ++i)
        out[i] = static_cast<int16_t>(std::clamp(std::lrint(f[i] * 32768.0f), -32768L, 32767L));
    if (k < m) {
        // With k = 0 the sample repeated is out[0], which is why the loops that pass the scratch
        // buffer clear it first: a processor that is still filling up then yields silence.
        const int16_t fill = out[std::max<int64_t>(k, 1) - 1];
        std::fill(out + k, out + m, fill);
    }
}

void VEAudioResampleFilter::resampleShortSamples(const int16_t* input, int64_t frames, int16_t* output,
                                                 int64_t outFrames, int32_t outSampleRate)
{
    if (!input || !output || frames <= 0 || outFrames <= 0 || m_sampleRate <= 0)
        return;
    // This shortcut bypasses the processors, so whatever they still hold from earlier blocks stays
    // in them.
    if (frames == outFrames && outSampleRate == m_sampleRate) {
        std::memcpy(output, input, size_t(frames * m_channels) * sizeof(int16_t));
        return;
    }
    const double rate = double(outSampleRate) / double(m_sampleRate);
    // When both sample rates are equal, rate is 1 and tempo is just the ratio of lengths: 960
    // frames squeezed into 480 give tempo 2.
    const double tempo = rate * double(frames) / double(outFrames);
    // A single channel needs no taking apart, so the processor reads and writes the caller's
    // buffers directly.
    if (m_channels <= 1) {
        runChannel(0, input, frames, output, outFrames, tempo, rate);
        return;
    }
    for (int c = 0; c < m_channels; ++c) {
        int16_t* in = inputDataForSize(frames * 2);
        int16_t* out = outputDataForSize(outFrames * 2);
        std::fill(out, out + outFrames, int16_t(0));
        for (int64_t i = 0; i < frames; ++i)
            in[i] = input[i * m_channels + c];
        runChannel(c, in, frames, out, outFrames, tempo, rate);
        for (int64_t i = 0; i < outFrames; ++i)
            output[i * m_channels + c] = out[i];
    }
}

void VEAudioResampleFilter::resampleFloatSamples(const float* input, int64_t frames, float* output, int64_t outFrames,
                                                 int32_t outSampleRate)
{
    if (!input || !output || frames <= 0 || outFrames <= 0 || m_sampleRate <= 0)
        return;
    if (frames == outFrames && outSampleRate == m_sampleRate) {
        std::memcpy(output, input, size_t(frames * m_channels) * sizeof(float));
        return;
    }
    const double rate = double(outSampleRate) / double(m_sampleRate);
    const double tempo = rate * double(frames) / double(outFrames);
    // Unlike the copy above, the loop treats a channel count of 0 as one channel.
    const int channels = std::max(m_channels, 1);
    for (int c = 0; c < channels; ++c) {
        int16_t* in = inputDataForSize(frames * 2);
        int16_t* out = outputDataForSize(outFrames * 2);
        std::fill(out, out + outFrames, int16_t(0));
        for (int64_t i = 0; i < frames; ++i)
            in[i] = floatToProcessorSample(input[i * channels + c]);
        runChannel(c, in, frames, out, outFrames, tempo, rate);
        for (int64_t i = 0; i < outFrames; ++i)
            output[i * channels + c] = processorSampleToFloat(out[i]);
    }
}

void VEAudioResampleFilter::resampleByteSamples(const uint8_t* input, int64_t frames, uint8_t* output,
                                                int64_t outFrames, int32_t outSampleRate)
{
    if (!input || !output || frames <= 0 || outFrames <= 0 || m_sampleRate <= 0)
        return;
    if (frames == outFrames && outSampleRate == m_sampleRate) {
        std::memcpy(output, input, size_t(frames * m_channels));
        return;
    }
    const double rate = double(outSampleRate) / double(m_sampleRate);
    const double tempo = rate * double(frames) / double(outFrames);
    const int channels = std::max(m_channels, 1);
    for (int c = 0; c < channels; ++c) {
        int16_t* in = inputDataForSize(frames * 2);
        int16_t* out = outputDataForSize(outFrames * 2);
        std::fill(out, out + outFrames, int16_t(0));
        // Bytes cannot exceed full scale, so they use the whole 16-bit range here, without the
        // headroom of the float form.
        for (int64_t i = 0; i < frames; ++i)
            in[i] = float_to_short_sample(byte_sample_to_float(input[i * channels + c]));
        runChannel(c, in, frames, out, outFrames, tempo, rate);
        for (int64_t i = 0; i < outFrames; ++i)
            output[i * channels + c] = float_to_byte_sample(short_sample_to_float(out[i]));
    }
}
