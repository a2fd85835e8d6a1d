/*
 * Pins down the sample arithmetic of the mixer: conversion between short, byte and float samples,
 * the stateless pair mix, and the adaptive mix whose gain lives in a VEAudioTrackMixTools object.
 * The conversions divide by a different number on each side of zero, and the expected mix values
 * follow from that. Because the adaptive gain persists between calls, each independent case uses
 * its own tools object.
 */
#include "Core/Audio/VEAudioSampleMix.h"
#include "Core/Audio/VEAudioTrackMixTools.h"

#include <gtest/gtest.h>

TEST(AudioSampleMix, ConversionsFollowTheSignConvention)
{
    struct ShortCase {
        int16_t s;
        float f;
    };
    // Positive samples divide by 32768 and negative ones by 32767. So 16384 gives exactly 0.5 and
    // -32767 exactly -1, while 32767 stays just below 1 and -32768 falls just beyond -1.
    for (const ShortCase c : {ShortCase{16384, 0.5f}, ShortCase{-32767, -1.0f}, ShortCase{32767, 32767.0f / 32768},
                              ShortCase{-32768, -32768.0f / 32767}, ShortCase{0, 0.0f}})
        EXPECT_FLOAT_EQ(short_sample_to_float(c.s), c.f) << c.s;
    EXPECT_EQ(float_to_short_sample(1.0f), 32767);
    EXPECT_EQ(float_to_short_sample(-1.0f), -32767);
    EXPECT_EQ(float_to_short_sample(3.0f), 32767);
    EXPECT_EQ(float_to_short_sample(-3.0f), -32768);
    // Unclipped samples survive the round trip.
    for (int s : {-32767, -12345, -1, 0, 1, 777, 16384, 32767})
        EXPECT_EQ(float_to_short_sample(short_sample_to_float(int16_t(s))), s);

    EXPECT_FLOAT_EQ(byte_sample_to_float(0), -1.0f);
    EXPECT_FLOAT_EQ(byte_sample_to_float(127), 0.0f);
    EXPECT_FLOAT_EQ(byte_sample_to_float(255), 1.0f);
    // Silence is 127. Bytes above it divide by 128 and bytes below by 127: (191 - 127) / 128 =
    // 0.5.
    EXPECT_FLOAT_EQ(byte_sample_to_float(191), 0.5f);
    for (int u : {0, 1, 60, 126, 127, 128, 200, 255})
        EXPECT_EQ(float_to_byte_sample(byte_sample_to_float(uint8_t(u))), u);
}

TEST(AudioSampleMix, SignAwareSumStaysInRange)
{
    EXPECT_FLOAT_EQ(mix_float_pair(0.5f, 0.5f), 0.75f);
    EXPECT_FLOAT_EQ(mix_float_pair(-0.5f, -0.5f), -0.75f);
    // The product is subtracted from the sum unless both inputs are negative, when it is added:
    // -0.5 + 0.25 + 0.125 = -0.125, but -1 + 0.25 = -0.75 for two halves below zero.
    EXPECT_FLOAT_EQ(mix_float_pair(-0.5f, 0.25f), -0.125f);
    EXPECT_FLOAT_EQ(mix_float_pair(1.0f, 1.0f), 1.0f);
    // Two halves mix to 0.75, and 0.75 x 32768 = 24576.
    EXPECT_EQ(mix_short_pair(16384, 16384), 24576);
    EXPECT_EQ(mix_byte_pair(127, 127), 127);

    float dst[3] = {0.5f, -0.5f, 0.0f};
    const float src[3] = {0.5f, -0.5f, 0.25f};
    mix_floats_into(dst, src, 3);
    EXPECT_FLOAT_EQ(dst[0], 0.75f);
    EXPECT_FLOAT_EQ(dst[1], -0.75f);
    EXPECT_FLOAT_EQ(dst[2], 0.25f);
    mix_floats_into(nullptr, src, 3); // no effect, no crash
}

TEST(AudioSampleMix, AdaptiveGainClipsAndRecovers)
{
    VEAudioTrackMixTools tools;
    float dst[4] = {1.0f, 0.25f, 0.25f, 0.0f};
    const float src[4] = {1.0f, 0.25f, 0.25f, 0.0f};
    tools.mixFloatBuffer(src, dst, 1);
    EXPECT_FLOAT_EQ(dst[0], 1.0f);
    // The sum 2.0 clips, so the gain drops to 1 / 2 and then recovers by a 32nd of the way to 1 in
    // the same step: 0.5 + 0.5 / 32 = 0.515625.
    EXPECT_FLOAT_EQ(tools.scale(), 0.515625f);
    // The next samples are scaled by the lowered gain, which climbs by 1/32 of its distance to 1.
    tools.mixFloatBuffer(src + 1, dst + 1, 1);
    EXPECT_FLOAT_EQ(dst[1], 0.5f * 0.515625f);
    EXPECT_FLOAT_EQ(tools.scale(), 0.515625f + (1 - 0.515625f) / 32);

    VEAudioTrackMixTools negative;
    float n = -0.75f;
    const float m = -0.75f;
    negative.mixFloatBuffer(&m, &n, 1);
    EXPECT_FLOAT_EQ(n, -1.0f);
    // The sum is -1.5, so the gain falls to 1 / 1.5 before the same recovery step; the magnitude
    // counts, not the sign.
    EXPECT_FLOAT_EQ(negative.scale(), 1.0f / 1.5f + (1 - 1.0f / 1.5f) / 32);

    VEAudioTrackMixTools shorts;
    int16_t a = 30000;
    const int16_t b = 30000;
    shorts.mixShortBuffer(&b, &a, 1);
    EXPECT_EQ(a, 32767);
    EXPECT_LT(shorts.scale(), 1.0f);

    QByteArray source(4 * sizeof(float), 0), destination(2 * sizeof(float), 0);
    reinterpret_cast<float*>(source.data())[0] = 0.25f;
    // Element 2 lies past the two floats of the destination, so it must not be mixed in.
    reinterpret_cast<float*>(source.data())[2] = 0.5f;
    VEAudioTrackMixTools data;
    data.mixData(source, destination, VEAudioDataTypeFloat);
    EXPECT_FLOAT_EQ(reinterpret_cast<const float*>(destination.constData())[0], 0.25f);
    EXPECT_EQ(destination.size(), int(2 * sizeof(float))); // the shorter length bounds the mix

    uint8_t bytes[2] = {127, 255};
    const uint8_t more[2] = {127, 255};
    VEAudioTrackMixTools::mixByteBufferStatic(more, bytes, 2);
    EXPECT_EQ(bytes[0], 127);
    EXPECT_EQ(bytes[1], 255);
}
