/*
 * Checks the keyframe store of a clip: one list of composite keyframes beside separate lists of
 * samples for anchor point, position, scale, rotation, opacity, audio level, tailor and speed. A
 * composite keyframe carries a sum of part bits and is found by its time written as text, so two
 * close times can count as the same. Removing, cutting and clearing have to keep the composite
 * list and the sample lists in step. Speeds stand apart: those operations leave them alone,
 * although they are saved and read like the other lists.
 */
#include "Core/Parameters/VEKeyFramesParameter.h"
#include "Core/Project/VAGeneral.h"
#include "Core/Project/VEKeyFramesPoint.h"

#include <gtest/gtest.h>

namespace {

// The last field has no padding, so frame 1 reads ".1" and frame 10 reads ".10". It counts frames
// and is not a decimal fraction.
const QString kFormat = QStringLiteral("%02zi:%02zi:%02zi.%zi");

std::shared_ptr<VEKeyFramesPoint> sample(double time, double value = 0)
{
    auto point = std::make_shared<VEKeyFramesPoint>();
    point->setTime(time);
    point->setValue(value);
    return point;
}

// The type is a sum of part bits: 1 for the transform values, 4 for audio, and 7 for a keyframe
// that has all the parts.
std::shared_ptr<VEKeyFramesPoint> keyframe(double time, int64_t type)
{
    auto point = sample(time);
    point->setKeyFramesPointType(type);
    return point;
}

// One sample per list at each time, composite keyframes of every part.
VEKeyFramesParameter parameterWithSamplesAt(std::initializer_list<double> times)
{
    VEKeyFramesParameter parameter;
    for (double t : times) {
        parameter.keyframePoints().push_back(keyframe(t, 7));
        // The value is ten times the time, so a test can tell which sample it holds: the one at
        // 1.25 has the value 12.5.
        for (auto* list : {&parameter.anchorPointArray(), &parameter.positionArray(), &parameter.scaleArray(),
                           &parameter.rotateArray(), &parameter.opacityArray(), &parameter.audioLevelArray(),
                           &parameter.tailorArray(), &parameter.speedArray()})
            list->push_back(sample(t, t * 10));
    }
    return parameter;
}

// Reduces a list to its times, so that one comparison covers length, order and shift of the
// samples together.
std::vector<double> timesOf(const VEKeyFramesPointList& list)
{
    std::vector<double> times;
    for (const auto& point : list)
        times.push_back(point->time());
    return times;
}

} // namespace

TEST(VEKeyFramesParameter, TenthAndFrameTexts)
{
    struct Case {
        double time;
        const char* tenth;
        const char* frame30;
    };
    // The fraction is rounded by itself and not carried into the seconds. For 1.96 the tenths are
    // 9.6, rounded to 10, which gives "00:00:01.10" and not "00:00:02.0"; for 1.99 at 30 frames,
    // 0.99 * 30 = 29.7 gives frame 30. In the last row 3725.25 splits into 1 h, 2 min and 5 s,
    // with 2.5 tenths rounded to 3 and 7.5 frames rounded to 8.
    const Case cases[] = {
        {1.0, "00:00:01.0", "00:00:01.0"},     {1.04, "00:00:01.0", "00:00:01.1"},
        {1.05, "00:00:01.0", "00:00:01.1"},    {1.06, "00:00:01.1", "00:00:01.2"},
        {1.96, "00:00:01.10", "00:00:01.29"},  {2.0, "00:00:02.0", "00:00:02.0"},
        {1.016, "00:00:01.0", "00:00:01.0"},   {1.017, "00:00:01.0", "00:00:01.1"},
        {1.99, "00:00:01.10", "00:00:01.30"},  {3725.25, "01:02:05.3", "01:02:05.8"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VAGeneral::timeStringWithSeconds(c.time), QLatin1String(c.tenth)) << c.time;
        EXPECT_EQ(VEKeyFramesParameter::timeIntervalToString(float(c.time), kFormat, 30), QLatin1String(c.frame30))
            << c.time;
    }
}

TEST(VEKeyFramesParameter, FrameTextFormatCannotReadBeyondItsFields)
{
    // Only the four integer fields are ever filled, whatever the format asks for.
    EXPECT_EQ(VEKeyFramesParameter::timeIntervalToString(61.5f, QStringLiteral("%s|%zi:%zi:%zi:%zi:%zi|%%"), 30),
              QStringLiteral("%s|0:1:1:15:0|%"));
}

TEST(VEKeyFramesParameter, LooksUpSamplesByTextAndNeighboursByMargin)
{
    const VEKeyFramesPointList list = {sample(1.0, 1), sample(1.9, 2), sample(2.0, 3), sample(3.0, 4)};
    // Samples are matched by their text in tenths: 1.04 and 1.0 both read "00:00:01.0", so the
    // first sample is found. The text for 1.5 fits none of them.
    EXPECT_EQ(VEKeyFramesParameter::currentParameterWithCurrentTime(1.04, list), list[0]);
    EXPECT_EQ(VEKeyFramesParameter::currentParameterWithCurrentTime(1.5, list), nullptr);
    // 2.0 is closer than 1 ms to 2.0005 and does not count as earlier.
    EXPECT_EQ(VEKeyFramesParameter::previousParameterWithCurrentTime(2.0005, list), list[1]);
    EXPECT_EQ(VEKeyFramesParameter::previousParameterWithCurrentTime(1.0, list), nullptr);
    // The margin works in this direction too: 2.0 lies just 0.5 ms after 1.9995 and does not count
    // as later, so the answer is the sample at 3.0.
    EXPECT_EQ(VEKeyFramesParameter::nextParameterWithCurrentTime(1.9995, list), list[3]);
    EXPECT_EQ(VEKeyFramesParameter::nextParameterWithCurrentTime(3.0, list), nullptr);
    // A time of -1 or less never counts as a previous sample.
    EXPECT_EQ(VEKeyFramesParameter::previousParameterWithCurrentTime(0.5, {sample(-1.0), sample(-2.0)}), nullptr);
}

TEST(VEKeyFramesParameter, FindsCompositeKeyframesByFrameTextAndPart)
{
    VEKeyFramesParameter parameter;
    // Both keyframes read as frame 0 of second 1, since 0.01 * 30 = 0.3 rounds down, as does 0.48
    // for the 1.016 asked below. The part has to tell them apart: 10 finds the one with bit 1, 12
    // the one with bit 4, and 11 finds neither.
    const auto transform = keyframe(1.0, 1);
    const auto audio = keyframe(1.01, 4);
    parameter.keyframePoints() = {transform, audio};
    EXPECT_EQ(parameter.fetchKeyframePointWithTime(1.016, 10), transform);
    EXPECT_EQ(parameter.fetchKeyframePointWithTime(1.016, 12), audio);
    EXPECT_EQ(parameter.fetchKeyframePointWithTime(1.016, 11), nullptr);
    // With no part given, the first keyframe in list order wins.
    EXPECT_EQ(parameter.fetchKeyframePointWithTime(1.016), transform);
    // One millisecond more is enough to miss: 0.017 * 30 = 0.51 rounds to frame 1, and the text no
    // longer matches.
    EXPECT_EQ(parameter.fetchKeyframePointWithTime(1.017), nullptr);
    EXPECT_EQ(parameter.fetchKeyframePointWithTime(1.0, 30, 14), nullptr);
}

TEST(VEKeyFramesParameter, RemovesOnePartAtATime)
{
    VEKeyFramesParameter parameter = parameterWithSamplesAt({2.0});
    const auto point = parameter.keyframePoints().front();
    // 5 is 1 + 4, transform and audio. Removing part 10 takes the 1 away and leaves 4, so the
    // keyframe has to stay in its list.
    point->setKeyFramesPointType(5);

    EXPECT_TRUE(parameter.removeKeyframePoint(point, 10));
    EXPECT_EQ(point->keyFramesPointType(), 4);
    ASSERT_EQ(parameter.keyframePoints().size(), 1u);
    // These five lists belong together as part 10 and lose their sample at this time in a single
    // call.
    for (const auto* list : {&parameter.anchorPointArray(), &parameter.positionArray(), &parameter.scaleArray(),
                             &parameter.rotateArray(), &parameter.opacityArray()})
        EXPECT_TRUE(list->empty());
    EXPECT_EQ(parameter.audioLevelArray().size(), 1u);
    EXPECT_EQ(parameter.tailorArray().size(), 1u);

    // Taking away the last part leaves no bits, so the composite keyframe goes too. The tailor
    // sample stays because neither of the two removals covers its list.
    EXPECT_TRUE(parameter.removeKeyframePoint(point, 12));
    EXPECT_TRUE(parameter.keyframePoints().empty());
    EXPECT_TRUE(parameter.audioLevelArray().empty());
    EXPECT_EQ(parameter.tailorArray().size(), 1u);
}

TEST(VEKeyFramesParameter, RemovingAllTakesThePointWhateverItsParts)
{
    VEKeyFramesParameter parameter = parameterWithSamplesAt({2.0});
    const auto point = parameter.keyframePoints().front();
    // With type 0 a removal guided by the part bits would find nothing to do. Without a part
    // argument, keyframe and samples have to go regardless.
    point->setKeyFramesPointType(0);
    EXPECT_TRUE(parameter.removeKeyframePoint(point));
    EXPECT_TRUE(parameter.keyframePoints().empty());
    EXPECT_TRUE(parameter.tailorArray().empty());
    EXPECT_TRUE(parameter.audioLevelArray().empty());
    EXPECT_EQ(parameter.speedArray().size(), 1u);

    // An equal point that is another object is not one of the keyframes.
    VEKeyFramesParameter other = parameterWithSamplesAt({2.0});
    EXPECT_FALSE(other.removeKeyframePoint(keyframe(2.0, 7)));
    EXPECT_EQ(other.keyframePoints().size(), 1u);
}

TEST(VEKeyFramesParameter, CutSplitsEveryListButTheSpeeds)
{
    VEKeyFramesParameter first = parameterWithSamplesAt({1, 3, 5});
    // The copy has to be taken before the first half is trimmed, because it must still hold the
    // samples at 3 and 5.
    const auto secondPart = first.copy();
    first.removeKeyframePointWithTime(3);
    // The second half drops what lies before the cut and moves the rest to start at zero: 3
    // becomes 0 and 5 becomes 2. The sample exactly at the cut goes to this half and is gone from
    // the first.
    secondPart->updateKeyframePointWithTime(3);

    for (const auto* list : {&first.keyframePoints(), &first.anchorPointArray(), &first.positionArray(),
                             &first.scaleArray(), &first.rotateArray(), &first.opacityArray(),
                             &first.audioLevelArray(), &first.tailorArray()})
        EXPECT_EQ(timesOf(*list), std::vector<double>({1}));
    const VEKeyFramesParameter& second = *secondPart;
    for (const auto* list : {&second.keyframePoints(), &second.anchorPointArray(), &second.positionArray(),
                             &second.scaleArray(), &second.rotateArray(), &second.opacityArray(),
                             &second.audioLevelArray(), &second.tailorArray()})
        EXPECT_EQ(timesOf(*list), std::vector<double>({0, 2}));
    EXPECT_EQ(timesOf(first.speedArray()), std::vector<double>({1, 3, 5}));
    // Speed samples are neither split nor shifted, so both halves keep the full list with its old
    // times.
    EXPECT_EQ(timesOf(second.speedArray()), std::vector<double>({1, 3, 5}));
}

TEST(VEKeyFramesParameter, ClearingKeepsSpeedsAndOptionallyOpacity)
{
    VEKeyFramesParameter cleared = parameterWithSamplesAt({1, 2});
    cleared.clearKeyFrames();
    EXPECT_TRUE(cleared.keyframePoints().empty());
    EXPECT_TRUE(cleared.opacityArray().empty());
    EXPECT_EQ(cleared.speedArray().size(), 2u);

    VEKeyFramesParameter values = parameterWithSamplesAt({1, 2});
    // Unlike clearKeyFrames, this spares the opacity samples, so the two calls are not
    // interchangeable.
    values.removeAllKeyValue();
    EXPECT_TRUE(values.rotateArray().empty());
    EXPECT_EQ(values.opacityArray().size(), 2u);
    EXPECT_EQ(values.speedArray().size(), 2u);
}

TEST(VEKeyFramesParameter, MarkTimesAreDistinctInListOrder)
{
    VEKeyFramesParameter parameter;
    parameter.anchorPointArray() = {sample(2.0)};
    parameter.rotateArray() = {sample(1.04), sample(2.0)};
    parameter.tailorArray() = {sample(0.5)};
    parameter.speedArray() = {sample(9.0)};
    // Marks are texts in tenths, so 1.04 becomes "1.0". The 2.0 found in two lists appears once,
    // at its first place, and the order follows the lists and not the time. The speed sample at
    // 9.0 leaves no mark.
    EXPECT_EQ(parameter.markTimesOfKeyFrame(), QStringList({"2.0", "1.0", "0.5"}));
}

TEST(VEKeyFramesParameter, RoundTripsThroughItsDictionary)
{
    VEKeyFramesParameter parameter = parameterWithSamplesAt({0.5, 1.25});
    parameter.setIsShowKeyFrames(true);
    const QVariantMap dictionary = parameter.dictionaryOfParameter();
    for (const char* key : {"keyframePoints", "anchorPointKeyFrame", "scaleKeyFrame", "positionKeyFrame",
                            "rotateKeyFrame", "opacityKeyFrame", "audioLevelKeyFrame", "speeds",
                            "tailorPointKeyFrame"})
        EXPECT_EQ(dictionary.value(QLatin1String(key)).toList().size(), 2) << key;

    const auto read = VEKeyFramesParameter::initWithParameterDictionary(dictionary);
    EXPECT_EQ(read->dictionaryOfParameter(), dictionary);
    // The flag was set before saving and is false after reading, while both dictionaries are
    // equal: it is not saved at all.
    EXPECT_FALSE(read->isShowKeyFrames());
    EXPECT_EQ(timesOf(read->opacityArray()), std::vector<double>({0.5, 1.25}));
    EXPECT_DOUBLE_EQ(read->rotateArray()[1]->value(), 12.5);

    // A missing key empties the list it belongs to and leaves the others readable.
    QVariantMap withoutSpeeds = dictionary;
    withoutSpeeds.remove(QStringLiteral("speeds"));
    const auto partial = VEKeyFramesParameter::initWithParameterDictionary(withoutSpeeds);
    EXPECT_TRUE(partial->speedArray().empty());
    EXPECT_EQ(partial->scaleArray().size(), 2u);

    // No dictionary still gives a usable object with empty lists, so callers get no null here.
    const auto empty = VEKeyFramesParameter::initWithParameterDictionary(std::nullopt);
    EXPECT_TRUE(empty->keyframePoints().empty());
    EXPECT_EQ(empty->dictionaryOfParameter().value(QStringLiteral("speeds")).toList().size(), 0);
}

TEST(VEKeyFramesParameter, ReadsSamplesSortedByTime)
{
    // The evaluation walks samples as ascending time; a file written out of
    // order must not make it interpolate backwards.
    QVariantMap dictionary;
    QVariantList opacity;
    for (double t : {3.0, 1.0, 2.0})
        opacity.append(sample(t, t)->dictionaryOfParameter());
    dictionary.insert(QStringLiteral("opacityKeyFrame"), opacity);
    // The same unsorted entries go under a second key, because the composite keyframes are read
    // into a list of their own and need sorting as well.
    dictionary.insert(QStringLiteral("keyframePoints"), opacity);
    const auto read = VEKeyFramesParameter::initWithParameterDictionary(dictionary);
    EXPECT_EQ(timesOf(read->opacityArray()), std::vector<double>({1, 2, 3}));
    EXPECT_EQ(timesOf(read->keyframePoints()), std::vector<double>({1, 2, 3}));
}

TEST(VEKeyFramesParameter, CopySharesNothingWithTheOriginal)
{
    VEKeyFramesParameter parameter = parameterWithSamplesAt({1.0});
    // The transform hangs on the keyframe by pointer. Copying the list or the keyframe alone would
    // leave it shared, and the 90 set below would then show up in the original.
    parameter.keyframePoints().front()->transform()->rotate = 30;
    const auto copy = parameter.copy();

    copy->keyframePoints().front()->transform()->rotate = 90;
    copy->keyframePoints().front()->setTime(5);
    copy->opacityArray().front()->setValue(0.25);
    // Clearing a whole list checks that the lists themselves are separate, besides the points
    // inside them.
    copy->rotateArray().clear();

    EXPECT_EQ(parameter.keyframePoints().front()->transform()->rotate, 30);
    EXPECT_EQ(parameter.keyframePoints().front()->time(), 1.0);
    EXPECT_EQ(parameter.opacityArray().front()->value(), 10);
    EXPECT_EQ(parameter.rotateArray().size(), 1u);
}
