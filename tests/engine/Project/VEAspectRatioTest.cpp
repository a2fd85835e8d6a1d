/*
 * Checks how a canvas size follows from an aspect type, a resolution type and a custom ratio, and
 * when an explicit size takes its place. The setters feed one computed result, videoSize(), so
 * their order matters: a later change of type switches an explicit size off again. The stored form
 * is checked by a round trip through a dictionary, and by reading a partly filled one and none at
 * all.
 */
#include "Core/Project/VEAspectRatio.h"

#include <gtest/gtest.h>

TEST(VEAspectRatio, CanvasSizesByShapeAndResolution)
{
    struct Case {
        int64_t aspect;
        int64_t resolution;
        double custom;
        QSizeF size;
    };
    // In the rows with resolution 5 the shorter side is 1080 and the ratio stretches the other
    // one. Custom ratio 0.8 gives a height of 1080 / 0.8 = 1350, and 2.35 gives a width of 1080 *
    // 2.35 = 2538. Resolution 99 comes out with a shorter side of 1920.
    const Case cases[] = {
        {0, 5, 1.0, {1080, 1080}},  {2, 5, 1.0, {1920, 1080}},  {2, 10, 1.0, {3840, 2160}},
        {2, 4, 1.0, {1280, 720}},   {2, 3, 1.0, {960, 540}},    {10, 5, 1.0, {2520, 1080}},
        {0, 5, 0.8, {1080, 1350}},  {0, 5, 2.35, {2538, 1080}}, {3, 5, 1.0, {1080, 1920}},
        {6, 5, 1.0, {1080, 1620}},  {8, 5, 1.0, {1080, 1350}},  {13, 5, 1.0, {1080, 1080}},
        {2, 99, 1.0, {1920 / 9.0 * 16, 1920}},
    };
    for (const Case& c : cases) {
        VEAspectRatio ratio;
        ratio.setAspectRatioType(c.aspect);
        ratio.setResolutionType(c.resolution);
        ratio.setCustomAspect(c.custom);
        EXPECT_EQ(ratio.videoSize(), c.size) << c.aspect << " " << c.resolution << " " << c.custom;
    }
    EXPECT_EQ(VEAspectRatio().videoSize(), QSizeF(1080, 1080));
}

TEST(VEAspectRatio, CustomSizeSwitchesAndStoredForm)
{
    VEAspectRatio ratio;
    ratio.setIsCustomVideoSize(true);
    // The explicit size is 1920 x 1080 before one has been set.
    EXPECT_EQ(ratio.videoSize(), QSizeF(1920, 1080));
    ratio.setAspectRatioType(12);
    // Setting either type turns the explicit size off, so code that wants both must set the types
    // first.
    EXPECT_FALSE(ratio.isCustomVideoSize());
    ratio.setIsCustomVideoSize(true);
    ratio.setResolutionType(0);
    EXPECT_FALSE(ratio.isCustomVideoSize());

    ratio.setBaseWidth(4000);
    // The setter clamps: 4000 is held as 2160.
    EXPECT_EQ(ratio.baseWidth(), 2160);

    // "isCustomVideoSize" is applied last, so the stored switch stands.
    const auto read = VEAspectRatio::initWithParameterDictionary(QVariantMap{
        {"isCustomVideoSize", true}, {"resolutionType", 0}, {"customVideoSize", "{1000.000,500.000}"},
        {"baseWidth", 1000.7}});
    EXPECT_TRUE(read->isCustomVideoSize());
    EXPECT_EQ(read->videoSize(), QSizeF(1000, 500));
    // The fraction is dropped, not rounded: 1000.7 reads as 1000.
    EXPECT_EQ(read->baseWidth(), 1000);

    VEAspectRatio original;
    original.setAspectRatioType(2);
    original.setCustomAspect(1.5);
    const auto back = VEAspectRatio::initWithParameterDictionary(original.dictionaryOfParameter());
    EXPECT_EQ(back->aspectRatioType(), 2);
    EXPECT_EQ(back->resolutionType(), 5);
    EXPECT_EQ(back->customAspect(), 1.5);
    EXPECT_EQ(back->videoSize(), QSizeF(1920, 1080));

    auto copy = original.copy();
    copy->setAspectRatioType(3);
    EXPECT_EQ(original.aspectRatioType(), 2);
}

TEST(VEAspectRatio, PresetsAndAnEmptyRecord)
{
    VEAspectRatio ratio;
    ratio.setVideoCreatSizeType(0);
    EXPECT_EQ(ratio.videoSize(), QSizeF(1080, 1920));
    ratio.setVideoCreatSizeType(1);
    EXPECT_EQ(ratio.videoSize(), QSizeF(1440, 1080));
    // A preset number without a size leaves the former canvas standing, here that of preset 1.
    ratio.setVideoCreatSizeType(9);
    EXPECT_EQ(ratio.videoSize(), QSizeF(1440, 1080));
    // The static lookup has sizes of its own: 1 means 1600 x 1200 here but 1440 x 1080 through the
    // setter.
    EXPECT_EQ(VEAspectRatio::fetchSizeWithCreatType(1), QSizeF(1600, 1200));
    EXPECT_EQ(VEAspectRatio::fetchSizeWithCreatType(7), QSizeF(0, 0));

    // Read from nothing every field is 0; the canvas is degenerate but finite.
    const QSizeF empty = VEAspectRatio::initWithParameterDictionary(std::nullopt)->videoSize();
    EXPECT_EQ(empty, QSizeF(0, 0));
}
