/*
 * Converts samples between bytes, 16-bit values and floats, and mixes them singly or in blocks.
 * The integer mixes go to float, call the float mix and come back, so the level rules live in
 * mix_float_pair and mix_float_pair_scaled alone. The scaled mixes hold no state: the caller owns
 * the gain and passes the same one for successive samples of a stream.
 */
#include "Core/Audio/VEAudioSampleMix.h"

#include <algorithm>

// Positive 16-bit values scale by 32768 and negative ones by 32767 in both
// directions, so an unclipped sample survives the round trip unchanged.

float byte_sample_to_float(uint8_t u)
{
    // Silence is 127, not 128, so the two sides differ in length: 0 gives -127/127 = -1 and 255
    // gives 128/128 = 1.
    const int v = int(u) - 127;
    return u <= 126 ? float(v) / 127.0f : float(v) / 128.0f;
}

uint8_t float_to_byte_sample(float x)
{
    const int v = x > 0 ? int(x * 128.0f) : int(x * 127.0f);
    return static_cast<uint8_t>(std::clamp(v + 127, 0, 255));
}

float short_sample_to_float(int16_t s)
{
    return s >= 0 ? float(double(s) / 32768.0) : float(s) / 32767.0f;
}

int16_t float_to_short_sample(float x)
{
    const int v = x > 0 ? int(x * 32768.0f) : int(x * 32767.0f);
    return static_cast<int16_t>(std::clamp(v, -32768, 32767));
}

float mix_float_pair(float a, float b)
{
    // The product pulls the sum back toward zero: 0.5 and 0.5 give 0.75, and -0.5 and -0.5 give
    // -0.75.
    if (a < 0 && b < 0)
        return a + b + a * b;
    return a + b - a * b;
}

int16_t mix_short_pair(int16_t a, int16_t b)
{
    return float_to_short_sample(mix_float_pair(short_sample_to_float(a), short_sample_to_float(b)));
}

uint8_t mix_byte_pair(uint8_t a, uint8_t b)
{
    return float_to_byte_sample(mix_float_pair(byte_sample_to_float(a), byte_sample_to_float(b)));
}

float mix_float_pair_scaled(float* gain, float a, float b)
{
    float g = *gain;
    float v = (a + b) * g;
    if (v > 1.0f || v < -1.0f) {
        const float limit = v > 0 ? 1.0f : -1.0f;
        // From gain 1, two samples of 0.8 sum to 1.6: the output is held at 1, the gain falls to
        // 0.625, and the recovery step below lifts it to about 0.637 for the next pair.
        g = limit / v;
        v = limit;
    }
    if (g < 1.0f)
        g += (1.0f - g) * 0.03125f;
    *gain = g;
    return v;
}

int16_t mix_short_pair_scaled(int16_t a, int16_t b, float* gain)
{
    return float_to_short_sample(mix_float_pair_scaled(gain, short_sample_to_float(a), short_sample_to_float(b)));
}

uint8_t mix_byte_pair_scaled(uint8_t a, uint8_t b, float* gain)
{
    return float_to_byte_sample(mix_float_pair_scaled(gain, byte_sample_to_float(a), byte_sample_to_float(b)));
}

void mix_floats_into(float* destination, const float* source, int64_t count)
{
    if (!destination || !source)
        return;
    for (int64_t i = 0; i < count; ++i)
        destination[i] = mix_float_pair(destination[i], source[i]);
}

void mix_shorts_into(int16_t* destination, const int16_t* source, int64_t count)
{
    if (!destination || !source)
        return;
    for (int64_t i = 0; i < count; ++i)
        destination[i] = mix_short_pair(destination[i], source[i]);
}

void mix_bytes_into(uint8_t* destination, const uint8_t* source, int64_t count)
{
    if (!destination || !source)
        return;
    for (int64_t i = 0; i < count; ++i)
        destination[i] = mix_byte_pair(destination[i], source[i]);
}
