/*
 * Checks the audio render settings through their public surface: the trip into a QVariantMap and
 * back, the semitones derived from the shift degree, and the independence of copies. Most
 * comparisons set one whole dictionary against another, with single getters added for gains, mute
 * and volume.
 */
#include "Core/Parameters/VEAudioRenderParameter.h"

#include <gtest/gtest.h>

TEST(VEAudioRenderParameter, RoundTripsAndReadsMissingKeysAsZero)
{
    VEAudioRenderParameter parameter;
    EXPECT_EQ(parameter.volume(), 1);
    parameter.setEnableEQFilter(true);
    parameter.setGains({1, 2, 3, 4, 5, 6, 7, 8, 9, 10.5f});
    parameter.setShiftDegree(4.7f);
    parameter.setDenoiseLevel(3);
    parameter.setAudioPeakEffectType(11);
    parameter.setMute(true);

    const QVariantMap dictionary = parameter.dictionaryOfParameter();
    // This is the number of saved keys, so adding or dropping a key in dictionaryOfParameter has
    // to change it too.
    EXPECT_EQ(dictionary.size(), 18);
    EXPECT_FLOAT_EQ(dictionary.value("shiftDegree").toFloat(), 4.7f);
    const auto read = VEAudioRenderParameter::initWithParameterDictionary(dictionary);
    EXPECT_EQ(read->dictionaryOfParameter(), dictionary);
    EXPECT_EQ(read->gains()[9], 10.5f);
    EXPECT_TRUE(read->isMute());

    EXPECT_EQ(VEAudioRenderParameter::initWithParameterDictionary(VEAudioRenderParameter().dictionaryOfParameter())
                  ->volume(),
              1);
    // A dictionary that lacks the volume key gives 0, whereas no dictionary leaves the 1 of a new
    // object; callers rely on the two cases staying apart.
    EXPECT_EQ(VEAudioRenderParameter::initWithParameterDictionary(QVariantMap{{"mute", false}})->volume(), 0);
    EXPECT_EQ(VEAudioRenderParameter::initWithParameterDictionary(std::nullopt)->volume(), 1);
    EXPECT_EQ(VEAudioRenderParameter::defaultAudioRenderParameter()->dictionaryOfParameter(),
              VEAudioRenderParameter().dictionaryOfParameter());
}

TEST(VEAudioRenderParameter, PitchShiftAppliesWholeSemitones)
{
    VEAudioRenderParameter parameter;
    parameter.setShiftDegree(4.7f);
    EXPECT_EQ(parameter.appliedSemitones(), 4);
    parameter.setShiftDegree(-2.5f);
    // The fraction is cut toward zero: -2.5 gives -2, where rounding down would give -3.
    EXPECT_EQ(parameter.appliedSemitones(), -2);
}

TEST(VEAudioRenderParameter, CopyIsIndependent)
{
    VEAudioRenderParameter parameter;
    parameter.setS1KGain(3);
    const auto copy = parameter.copy();
    EXPECT_EQ(copy->dictionaryOfParameter(), parameter.dictionaryOfParameter());
    copy->setS1KGain(-3);
    copy->setVolume(0.2f);
    EXPECT_EQ(parameter.s1KGain(), 3);
    EXPECT_EQ(parameter.volume(), 1);
}
