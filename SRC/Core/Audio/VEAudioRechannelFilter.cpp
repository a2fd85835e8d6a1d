/*
 * Runs one template, rechannel, over the frames in order for all three sample types; the public
 * methods only hand it the pair mix of their type. m_gains carries state between calls, so the
 * blocks of one stream have to come in order, and two streams need an object each.
 */
#include "Core/Audio/VEAudioRechannelFilter.h"

#include "Core/Audio/VEAudioSampleMix.h"

#include <algorithm>

template <class T, class Mix>
void VEAudioRechannelFilter::rechannel(const T* input, int32_t a, T* output, int32_t b, int64_t frames, Mix mix)
{
    if (!input || !output || a <= 0 || b <= 0 || frames <= 0)
        return;
    a = std::min(a, int32_t(kMaxChannels));
    for (int64_t f = 0; f < frames; ++f) {
        const T* in = input + f * a;
        T* out = output + f * b;
        if (a < b) {
            for (int32_t j = 0; j < b; ++j)
                out[j] = in[j % a];
            continue;
        }
        for (int32_t j = 0; j < b; ++j)
            out[j] = in[j];
        // The first b inputs are already copied, so input j is mixed on top of what output j % b
        // holds: with 6 channels in and 2 out, output 0 takes inputs 0, 2 and 4 in that order.
        // Only the gains from index b up are used here.
        for (int32_t j = b; j < a; ++j)
            out[j % b] = mix(out[j % b], in[j], &m_gains[size_t(j)]);
    }
}

void VEAudioRechannelFilter::rechannelShortSamples(const int16_t* input, int32_t inChannels, int16_t* output,
                                                   int32_t outChannels, int64_t frames)
{
    rechannel(input, inChannels, output, outChannels, frames,
              [](int16_t x, int16_t y, float* g) { return mix_short_pair_scaled(x, y, g); });
}

void VEAudioRechannelFilter::rechannelFloatSamples(const float* input, int32_t inChannels, float* output,
                                                   int32_t outChannels, int64_t frames)
{
    rechannel(input, inChannels, output, outChannels, frames,
              [](float x, float y, float* g) { return mix_float_pair_scaled(g, x, y); });
}

void VEAudioRechannelFilter::rechannelByteSamples(const uint8_t* input, int32_t inChannels, uint8_t* output,
                                                  int32_t outChannels, int64_t frames)
{
    rechannel(input, inChannels, output, outChannels, frames,
              [](uint8_t x, uint8_t y, float* g) { return mix_byte_pair_scaled(x, y, g); });
}
