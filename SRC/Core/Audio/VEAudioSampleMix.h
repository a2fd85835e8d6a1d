#pragma once
// Sample conversions between the three sample types, and the two ways of
// summing samples: the sign-aware sum (no gain; two inputs in -1..1 stay in
// -1..1) and the adaptive-gain sum, which clips an overloaded sum to +-1 and
// lowers a running gain that then recovers by 1/32 of its distance to 1 per
// sample. Integer samples are mixed in float.

#include <cstdint>

float byte_sample_to_float(uint8_t u);
uint8_t float_to_byte_sample(float x);
float short_sample_to_float(int16_t s);
int16_t float_to_short_sample(float x);

float mix_float_pair(float a, float b);
int16_t mix_short_pair(int16_t a, int16_t b);
uint8_t mix_byte_pair(uint8_t a, uint8_t b);

float mix_float_pair_scaled(float* gain, float a, float b);
int16_t mix_short_pair_scaled(int16_t a, int16_t b, float* gain);
uint8_t mix_byte_pair_scaled(uint8_t a, uint8_t b, float* gain);

// destination[i] = pair(destination[i], source[i]); nothing when a pointer is null.
void mix_floats_into(float* destination, const float* source, int64_t count);
void mix_shorts_into(int16_t* destination, const int16_t* source, int64_t count);
void mix_bytes_into(uint8_t* destination, const uint8_t* source, int64_t count);
