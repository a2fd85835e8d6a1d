/*
 * Checks that keyframe points and transform parameters survive being written to a dictionary and
 * read back, and what is lost on the way. Numbers come back at single precision, and points and
 * rectangles travel as text. The tests also fix the difference between a fresh object, whose scale
 * and opacity are usable, and one read from a dictionary with gaps, whose missing values are zero.
 * Copies must be deep, since a point holds its transform, tailor and audio parts through pointers.
 */
#include "Core/Project/VEKeyFramesPoint.h"
#include "Core/Project/VETransformParameter.h"

#include <gtest/gtest.h>

TEST(VEKeyFramesPoint, RoundTripRoundsNumbersToSinglePrecision)
{
    VEKeyFramesPoint point;
    point.setTime(1.23456789);
    point.setValue(1.23456789);
    point.setValuePoint(QPointF(12.5, 300));
    point.setValueRect(QRectF(0, 0, 1920, 1080));
    point.setKeyFramesPointType(5);
    point.transform()->anchor = QPointF(1, 2);
    point.transform()->position = QPointF(3, 4);
    point.transform()->scale = QPointF(1.5, 0.75);
    point.transform()->rotate = 1.23456789;
    point.transform()->opacity = 0.5;
    point.tailor()->tailor = QRectF(10.12345, 0, 100, 50);
    point.audio()->volume = 1.23456789;

    const QVariantMap dictionary = point.dictionaryOfParameter();
    EXPECT_EQ(dictionary.value("point").toString(), "{12.5, 300}");
    EXPECT_EQ(dictionary.value("rect").toString(), "{{0, 0}, {1920, 1080}}");
    // This rectangle is written with three decimals, unlike "rect" above, so 10.12345 is already
    // cut to 10.123 in the text.
    EXPECT_EQ(dictionary.value("tailor").toMap().value("tailor").toString(), "{10.123,0.000,100.000,50.000}");

    const auto read = VEKeyFramesPoint::initWithParameterDictionary(dictionary);
    // The double nearest to 1.23456789 does not come back: the value passes through a float, and
    // the float's exact value is what is compared.
    EXPECT_EQ(read->time(), 1.2345678806304932);
    EXPECT_EQ(read->value(), 1.2345678806304932);
    EXPECT_EQ(read->valuePoint(), QPointF(12.5, 300));
    EXPECT_EQ(read->valueRect(), QRectF(0, 0, 1920, 1080));
    EXPECT_EQ(read->keyFramesPointType(), 5);
    EXPECT_EQ(read->transform()->scale, QPointF(1.5, 0.75));
    EXPECT_EQ(read->transform()->rotate, 1.2345678806304932);
    // Two losses add up: the text keeps 10.123, and the float nearest to that is
    // 10.123000144958496.
    EXPECT_EQ(read->tailor()->tailor.x(), 10.123000144958496);
    EXPECT_EQ(read->audio()->volume, 1.2345678806304932);
}

TEST(VEKeyFramesPoint, MissingPartsReadAsZeroParts)
{
    const auto read = VEKeyFramesPoint::initWithParameterDictionary(QVariantMap{{"time", 2.0}});
    // The parts exist even when the dictionary has none of them, so callers may follow these
    // pointers after a read without checking.
    ASSERT_TRUE(read->transform() && read->tailor() && read->audio());
    EXPECT_EQ(read->transform()->scale, QPointF(0, 0));
    EXPECT_EQ(read->transform()->opacity, 0);
    EXPECT_EQ(read->audio()->volume, 0);
    EXPECT_EQ(read->tailor()->tailor, QRectF());
    // Mistyped values read as zero rather than failing.
    const auto odd = VEKeyFramesPoint::initWithParameterDictionary(
        QVariantMap{{"time", QVariantList{}}, {"transform", "text"}, {"keyFramesPointType", "7"}});
    // A list cannot become a number and gives 0, while the text "7" is converted and gives 7.
    EXPECT_EQ(odd->time(), 0);
    EXPECT_EQ(odd->keyFramesPointType(), 7);
}

TEST(VEKeyFramesPoint, ACopySharesNoPartWithItsOriginal)
{
    VEKeyFramesPoint point;
    point.setTime(2);
    point.transform()->opacity = 0.5;
    point.tailor()->tailor = QRectF(1, 3, 2, 5);
    point.audio()->volume = 0.8;

    const auto copy = point.copy();
    // Each part is changed through the copy's own pointer; a copy that shared its parts would
    // change the original's values checked below.
    copy->transform()->opacity = 1;
    copy->tailor()->tailor = QRectF();
    copy->audio()->volume = 0;
    copy->setTime(3);

    EXPECT_EQ(point.transform()->opacity, 0.5);
    EXPECT_EQ(point.tailor()->tailor, QRectF(1, 3, 2, 5));
    EXPECT_EQ(point.audio()->volume, 0.8);
    EXPECT_EQ(point.time(), 2);
    EXPECT_FALSE(copy->source());
}

TEST(VETransformParameter, DefaultsMissingKeysAndTextForm)
{
    const auto fresh = VETransformParameter::initWithParameterDictionary(VETransformParameter().dictionaryOfParameter());
    // The defaults must be written out, because a missing key would read as 0 and make the clip
    // vanish.
    EXPECT_EQ(fresh->scalePoint(), QPointF(1, 1));
    EXPECT_EQ(fresh->anchorPoint(), QPointF(0, 0));
    EXPECT_EQ(fresh->rotate(), 0);
    EXPECT_EQ(fresh->opacity(), 1);
    EXPECT_TRUE(fresh->isSupportTransform());

    const auto onlyRotate = VETransformParameter::initWithParameterDictionary(QVariantMap{{"rotate", 90}});
    EXPECT_EQ(onlyRotate->rotate(), 90);
    // A dictionary that lacks a key gives 0 for it, not the default of 1 that a fresh object has.
    EXPECT_EQ(onlyRotate->scalePoint(), QPointF(0, 0));
    EXPECT_EQ(onlyRotate->opacity(), 0);
    EXPECT_FALSE(onlyRotate->isSupportTransform());

    // No dictionary at all differs from one without the key: here the flag is true, above it was
    // false.
    EXPECT_TRUE(VETransformParameter::initWithParameterDictionary(std::nullopt)->isSupportTransform());

    VETransformParameter scaled;
    scaled.setScalePoint(QPointF(1.5, 0.75));
    EXPECT_EQ(scaled.dictionaryOfParameter().value("scalePoint").toString(), "{1.5, 0.75}");
    auto copy = scaled.copy();
    copy->setScalePoint(QPointF(2, 2));
    EXPECT_EQ(scaled.scalePoint(), QPointF(1.5, 0.75));
}
