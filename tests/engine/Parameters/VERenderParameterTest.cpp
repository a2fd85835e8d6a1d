/*
 * Checks how a render parameter travels to and from a QVariantMap, how it is copied and how it
 * sets up the adjust node. dictionaryOfParameter writes the map and initWithParameterDictionary
 * reads it back, so several tests build a map, read it and compare the getters or a second map.
 * Crop, background and remove-background settings live in holder objects reached through the
 * parameter. The last test passes in a VEMetalImageAdjustFilter and inspects the values written to
 * it.
 */
#include "Core/Parameters/VEBackgroundFilter.h"
#include "Core/Parameters/VECropFilter.h"
#include "Core/Parameters/VEFilterSource.h"
#include "Core/Parameters/VERemoveBackgroundFilter.h"
#include "Core/Parameters/VERenderParameter.h"

#include "Core/Metal/VEMetalImageAdjustFilter.h"

#include <gtest/gtest.h>

TEST(VERenderParameter, DefaultsSurviveARoundTripButMissingKeysReadAsZero)
{
    VERenderParameter parameter;
    parameter.setHue(12.5);
    parameter.setIsSupportHue(true);
    parameter.setSpecialEffectType(3);
    parameter.setEnableRemoveBgFilter(true);
    const QVariantMap dictionary = parameter.dictionaryOfParameter();

    const auto read = VERenderParameter::initWithParameterDictionary(dictionary);
    EXPECT_EQ(read->highlight(), 1);
    EXPECT_EQ(read->colorTemp(), 5000);
    EXPECT_TRUE(read->isSupportFilter());
    EXPECT_TRUE(read->isSupportHue());
    EXPECT_EQ(read->hue(), 12.5);
    EXPECT_EQ(read->specialEffectType(), 3);
    EXPECT_TRUE(read->enableRemoveBgFilter());
    EXPECT_EQ(read->cropFilter()->cropRect(), QRectF(0, 0, 1, 1));
    // Comparing whole maps also covers the keys that have no getter check above.
    EXPECT_EQ(read->dictionaryOfParameter(), dictionary);

    // A map that is present is read key by key, so an absent highlight becomes 0, not the
    // constructed 1. The crop rectangle is an exception: without its key it is still the full unit
    // square, not an empty one.
    const auto sparse = VERenderParameter::initWithParameterDictionary(QVariantMap{{"hue", 1}});
    EXPECT_EQ(sparse->highlight(), 0);
    EXPECT_EQ(sparse->colorTemp(), 0);
    EXPECT_FALSE(sparse->isSupportFilter());
    EXPECT_EQ(sparse->cropFilter()->cropRect(), QRectF(0, 0, 1, 1));
    EXPECT_FALSE(sparse->backgroundFilter()->color().isValid());

    const auto none = VERenderParameter::initWithParameterDictionary(std::nullopt);
    EXPECT_EQ(none->highlight(), 1);
    EXPECT_TRUE(none->isSupportFilter());
}

TEST(VERenderParameter, ReadsLegacyMirrorAndFilterKeys)
{
    const auto mirrored = VERenderParameter::initWithParameterDictionary(
        QVariantMap{{"isMirror", true}, {"mirrorType", 2}});
    // A true isMirror outranks mirrorType, so the stored 2 gives way to 1. Without that flag the 2
    // is kept.
    EXPECT_EQ(mirrored->mirrorType(), 1);
    EXPECT_EQ(VERenderParameter::initWithParameterDictionary(QVariantMap{{"mirrorType", 2}})->mirrorType(), 2);

    QVariantList filters;
    filters.append(VEFilterSource::filterWithType(1)->filterParameter());
    filters.append(VEFilterSource::filterWithType(28)->filterParameter());
    const auto read = VERenderParameter::initWithParameterDictionary(
        QVariantMap{{"filterType", 7}, {"filters", filters}});
    ASSERT_EQ(read->filters().size(), 3u);
    EXPECT_EQ(read->filters()[0]->filterType(), 7);
    EXPECT_EQ(read->filters()[1]->filterType(), 1);
    EXPECT_EQ(read->filters()[2]->filterType(), 28);
    // Only the list is written back.
    EXPECT_EQ(read->dictionaryOfParameter().value("filters").toList().size(), 3);
    // Were this key kept beside the list, the next read would put filter 7 in front a second time.
    EXPECT_FALSE(read->dictionaryOfParameter().contains("filterType"));
}

TEST(VERenderParameter, MirrorBitsAreIndependent)
{
    VERenderParameter parameter;
    // The horizontal flag is worth 1 and the vertical 2: setting horizontal turns 2 into 3, and
    // clearing vertical leaves 1.
    parameter.setMirrorType(2);
    parameter.setIsHorizontalMirror(true);
    EXPECT_EQ(parameter.mirrorType(), 3);
    parameter.setIsVerticalMirror(false);
    EXPECT_EQ(parameter.mirrorType(), 1);
    EXPECT_TRUE(parameter.isHorizontalMirror());
    EXPECT_FALSE(parameter.isVerticalMirror());
}

TEST(VERenderParameter, CropAndBackgroundTexts)
{
    const auto read = VERenderParameter::initWithParameterDictionary(QVariantMap{
        {"cropRect", "{0.100,0.200,0.500,0.500}"}, {"cropType", 2}, {"backgroundColor", "#FF000080"},
        {"backgroundBlurRadius", 4.5}, {"enableBackGround", true}, {"isSupportColorTemp", 1.0}});
    EXPECT_EQ(read->cropFilter()->cropType(), 2);
    // The numbers are read in float precision. A double 0.1 differs from 0.1f by about 1.5e-9,
    // more than QRectF's comparison tolerates.
    EXPECT_EQ(read->cropFilter()->cropRect(), QRectF(0.1f, 0.2f, 0.5f, 0.5f));
    // Alpha comes last in this text, so 80 hex is an alpha of 128. QColor's own eight-digit form
    // puts alpha first and would read another colour.
    EXPECT_EQ(read->backgroundFilter()->color(), QColor(255, 0, 0, 128));
    EXPECT_EQ(read->backgroundFilter()->blurRadius(), 4.5);
    EXPECT_TRUE(read->backgroundFilter()->enableBackGround());
    EXPECT_EQ(read->isSupportColorTemp(), 1);

    const QVariantMap written = read->dictionaryOfParameter();
    EXPECT_EQ(written.value("cropRect").toString(), QStringLiteral("{0.100,0.200,0.500,0.500}"));
    EXPECT_EQ(written.value("backgroundColor").toString(), QStringLiteral("#FF000080"));
    // The switch is stored as a number, and comparing values alone would not notice a change to
    // bool.
    EXPECT_EQ(written.value("isSupportColorTemp").typeId(), QMetaType::Double);
}

TEST(VERenderParameter, CopyOwnsItsFiltersAndHolders)
{
    VERenderParameter parameter;
    parameter.filters().push_back(VEFilterSource::filterWithType(5));
    parameter.cropFilter()->setCropRect(QRectF(0.1, 0.2, 0.5, 0.3));
    parameter.backgroundFilter()->setColor(Qt::blue);
    parameter.removeBGFilter()->setTolerance(0.5f);
    parameter.setCustomParameter(QVariantMap{{"a", 1}});
    parameter.setSaturation(20);

    const auto copy = parameter.copy();
    ASSERT_EQ(copy->filters().size(), 1u);
    EXPECT_NE(copy->filters()[0], parameter.filters()[0]);
    EXPECT_EQ(copy->filters()[0]->filterType(), 5);
    EXPECT_EQ(copy->cropFilter()->cropRect(), QRectF(0.1, 0.2, 0.5, 0.3));
    EXPECT_EQ(copy->backgroundFilter()->color(), QColor(Qt::blue));
    EXPECT_EQ(copy->saturation(), 20);
    EXPECT_EQ(copy->customParameter(), parameter.customParameter());
    // The remove-background holder starts anew.
    EXPECT_EQ(copy->removeBGFilter()->tolerance(), 0);

    // Changing the copy after the checks above shows that no holder, filter or list is shared: the
    // original must keep its rectangle, its one filter and that filter's intensity.
    copy->cropFilter()->setCropRect(QRectF(0, 0, 0.2, 0.2));
    copy->filters()[0]->setIntensity(0.1f);
    copy->filters().clear();
    EXPECT_EQ(parameter.cropFilter()->cropRect(), QRectF(0.1, 0.2, 0.5, 0.3));
    ASSERT_EQ(parameter.filters().size(), 1u);
    EXPECT_EQ(parameter.filters()[0]->intensity(), 1.0f);
}

TEST(VERenderParameter, AdjustNodeTakesSaturationOnce)
{
    VERenderParameter parameter;
    EXPECT_FALSE(parameter.needsAdjustFilter());
    parameter.setContrast(0.005);
    EXPECT_FALSE(parameter.needsAdjustFilter());
    parameter.setSaturation(90); // factor 1.5
    EXPECT_TRUE(parameter.needsAdjustFilter());

    // The hue switch must not add a second saturation step. Applied twice, the factor would be 1.5
    // × 1.5 = 2.25 and the first entry 0.3 × (1 - 2.25) + 2.25 = 1.875 instead of 1.35.
    for (bool hueOn : {false, true}) {
        parameter.setIsSupportHue(hueOn);
        VEMetalImageAdjustFilter node;
        node.adjustSaturation(3); // stale state from an earlier frame is reset
        parameter.updateAdjustFilter(node);
        // One saturation step of 1.5: red keeps 0.3 × (1 - 1.5) + 1.5 of itself.
        EXPECT_NEAR(node.matrix().at(0, 0), 1.35, 1e-5) << hueOn;
        EXPECT_NEAR(node.matrix().at(0, 1), -0.15, 1e-5) << hueOn;
    }

    parameter.setIsSupportBrightness(true);
    parameter.setLightness(20);
    parameter.setContrast(1.5);
    VEMetalImageAdjustFilter node;
    parameter.updateAdjustFilter(node);
    // Lightness 20 reaches the node as 0.2, while contrast passes through unscaled.
    EXPECT_DOUBLE_EQ(node.brightness(), 0.2);
    EXPECT_DOUBLE_EQ(node.contrast(), 1.5);
}
