/*
 * Checks VEAnimation's defaults, its type reading under special text types, and its trip through a
 * parameter dictionary. Setters feed the object, dictionaryOfParameter writes it out and
 * initWithParameterDictionary builds a new one from that map. A missing entry does not fall back
 * to the constructor's default.
 */
#include "Core/Parameters/VEAnimation.h"

#include <gtest/gtest.h>

TEST(VEAnimation, NewAndReadFromNothing)
{
    VEAnimation animation;
    EXPECT_EQ(animation.animationType(), 0);
    EXPECT_EQ(animation.inAnimationDuration(), 1);
    EXPECT_EQ(animation.outAnimationDuration(), 1);
    EXPECT_EQ(animation.cycleAnimationDuration(), 1);
    EXPECT_EQ(animation.specialTextDuration(), 1);
    EXPECT_EQ(animation.intervalDuration(), 0);

    const auto bare = VEAnimation::initWithParameterDictionary(std::nullopt);
    // A fresh object starts with durations of 1, but one read from no dictionary, or from one
    // lacking the key, gets 0.
    EXPECT_EQ(bare->inAnimationDuration(), 0);
    EXPECT_EQ(bare->specialTextDuration(), 0);
    const auto sparse = VEAnimation::initWithParameterDictionary(QVariantMap{{"animationType", 2}});
    EXPECT_EQ(sparse->animationType(), 2);
    EXPECT_EQ(sparse->cycleAnimationDuration(), 0);
}

TEST(VEAnimation, TextTypeFourteenMeansNone)
{
    VEAnimation animation;
    animation.setAnimationType(3);
    animation.setSpecialTextType(14);
    // Type 14 masks the animation type on reading, and in the dictionary and the copy too. The
    // stored 3 survives, as setting 15 brings it back.
    EXPECT_EQ(animation.animationType(), 0);
    EXPECT_EQ(animation.dictionaryOfParameter().value("animationType").toInt(), 0);
    EXPECT_EQ(animation.copy()->animationType(), 0);
    animation.setSpecialTextType(15);
    EXPECT_EQ(animation.animationType(), 3);
    animation.setSpecialTextType(14);
    animation.setAnimationTypeCycleType(2);
    // Setting a cycle type also ends the masking, although 14 was set just before.
    EXPECT_EQ(animation.animationType(), 3);
}

TEST(VEAnimation, RoundTripKeepsSinglePrecisionDurations)
{
    VEAnimation animation;
    animation.setAnimationType(1);
    animation.setInAnimationTypeBaseType(6);
    animation.setOutAnimationTypeBaseType(7);
    animation.setInAnimationDuration(0.1);
    animation.setHiddenOutAnimation(true);
    animation.setHiddenSpecialTextAnimation(true);
    animation.setIsEntrance(true);
    const QVariantMap dictionary = animation.dictionaryOfParameter();
    EXPECT_EQ(dictionary.size(), 15);

    const auto read = VEAnimation::initWithParameterDictionary(dictionary);
    // This is 0.1 rounded to single precision and widened again; the value changes on the way
    // through the dictionary, as the original still reads exactly 0.1 below.
    EXPECT_EQ(read->inAnimationDuration(), 0.10000000149011612);
    EXPECT_EQ(read->inAnimationTypeBaseType(), 6);
    EXPECT_EQ(read->outAnimationTypeBaseType(), 7);
    EXPECT_TRUE(read->isHiddenOutAnimation());
    EXPECT_FALSE(read->isHiddenInAnimation());
    EXPECT_TRUE(read->isHiddenSpecialTextType());
    EXPECT_TRUE(read->isEntrance());
    // The untouched default of 1 was written out too, otherwise it would read back as 0.
    EXPECT_EQ(read->outAnimationDuration(), 1);

    const auto copy = animation.copy();
    EXPECT_EQ(copy->dictionaryOfParameter(), dictionary);
    // Changing the copy must leave the original's duration alone.
    copy->setInAnimationDuration(3);
    EXPECT_EQ(animation.inAnimationDuration(), 0.1);
}
