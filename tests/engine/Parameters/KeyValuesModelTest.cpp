/*
 * Checks how KeyValuesModel reads a clip's value at a given time and writes one back. Helpers
 * build points and clips with known numbers, and expectValues compares fetched scalars with
 * expected ones. Reads take a kind's keyframe samples ahead of the clip's static setting, and
 * fades then scale the audio level. Writes change the static setting while a kind has no samples,
 * and go into its sample list once it has some or the caller forces it. Steps within a test build
 * on the same clip, so their order matters.
 */
#include "Core/Parameters/KeyValuesModel.h"
#include "Core/Parameters/VEAudioRenderParameter.h"
#include "Core/Parameters/VECropFilter.h"
#include "Core/Parameters/VEKeyFramesParameter.h"
#include "Core/Parameters/VERenderParameter.h"
#include "Core/Project/VEAudioSource.h"
#include "Core/Project/VEKeyFramesPoint.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VETextSource.h"
#include "Core/Project/VETransformParameter.h"
#include "Core/Project/VEVideoSource.h"

#include <gtest/gtest.h>

namespace {

// Only the time and the scalar are set, which is enough for kinds read as a number; the point and
// rectangle kinds need setValuePoint or setValueRect.
std::shared_ptr<VEKeyFramesPoint> sample(double time, double value)
{
    auto point = std::make_shared<VEKeyFramesPoint>();
    point->setTime(time);
    point->setValue(value);
    return point;
}

struct Sample {
    double time;
    double expected;
};

// EXPECT_NEAR lets the loop go on after a mismatch, and the message names the failing time. The
// 1e-6 tolerance also absorbs single precision inputs such as 0.8f, which is about 1e-8 away from
// 0.8.
void expectValues(const VESource& clip, int kind, std::initializer_list<Sample> samples)
{
    for (const Sample& s : samples)
        EXPECT_NEAR(KeyValuesModel::fetchKeyValue(clip, kind, s.time), s.expected, 1e-6) << "at " << s.time;
}

// A 10 s audio clip at volume 0.8 with a 2 s fade-in and a 3 s fade-out.
std::shared_ptr<VEAudioSource> fadingAudioClip(bool fades = true)
{
    auto clip = std::make_shared<VEAudioSource>();
    clip->setDuration(10);
    clip->audioRenderParameter()->setVolume(0.8f);
    clip->setAudioHeadTransitionEnabled(fades);
    clip->setAudioHeadTransitionDuration(2);
    clip->setAudioTailTransitionEnabled(fades);
    clip->setAudioTailTransitionDuration(3);
    return clip;
}

// The time is left unset because setKeyFrameParameterTime stamps it. Both a transform part and a
// volume are filled in, so a test can show that just the part belonging to the requested kind is
// used.
std::shared_ptr<VEKeyFramesPoint> transformKeyframe(double rotate)
{
    auto point = std::make_shared<VEKeyFramesPoint>();
    auto& t = *point->transform();
    t.anchor = {1, 2};
    t.position = {10, 20};
    t.scale = {1.5, 1.5};
    t.rotate = rotate;
    t.opacity = 0.5;
    point->audio()->volume = 0.7;
    return point;
}

} // namespace

TEST(KeyValuesModel, InterpolatesSamplesHeldAtTheEnds)
{
    VESource clip;
    auto& keys = *clip.keyFramesParameter();
    // Assigning through the accessor replaces the clip's whole sample list. Before 1 s the first
    // value holds, after 3 s the last one does, and 2 s lies halfway, giving 0.5.
    keys.opacityArray() = {sample(1, 0), sample(3, 1)};
    expectValues(clip, KeyValuesModel::kOpacity, {{0.5, 0}, {2, 0.5}, {4, 1}});

    // Angles move linearly between the stored degrees.
    keys.rotateArray() = {sample(0, 350), sample(1, 10)};
    // Halfway from 350 to 10 is (350 + 10) / 2 = 180; the shorter turn through 360 would give 0
    // instead.
    expectValues(clip, KeyValuesModel::kRotation, {{0.5, 180}});

    // Times match a sample when they agree to one decimal. 1.04 reads as 1.0 and returns that
    // sample's 0 exactly, while 1.06 reads as 1.1, matches nothing and is interpolated to 0.06.
    keys.opacityArray() = {sample(1.0, 0), sample(2.0, 1)};
    expectValues(clip, KeyValuesModel::kOpacity, {{1.04, 0}, {1.06, 0.06}, {2.0, 1}, {2.5, 1}});

    // A single sample has no neighbour to interpolate with, so its value holds before, at and
    // after its time.
    keys.rotateArray() = {sample(3, 45)};
    expectValues(clip, KeyValuesModel::kRotation, {{0, 45}, {3, 45}, {9, 45}});
}

TEST(KeyValuesModel, StaticValuesAndCropState)
{
    auto project = VEProject::init();
    auto clip = std::make_shared<VESource>();
    // The crop flag lives on the project, so the clip has to be attached for the flag to reach its
    // values.
    clip->setProject(project);
    clip->transformParameter()->setRotate(30);
    expectValues(*clip, KeyValuesModel::kRotation, {{1, 30}});
    project->setIsCropState(true);
    expectValues(*clip, KeyValuesModel::kRotation, {{1, 0}});
    // Crop state wins over keyframes as well as over the static 30 degrees: the rotation still
    // reads 0 with a sample of 45 in place.
    clip->keyFramesParameter()->rotateArray() = {sample(0, 45)};
    expectValues(*clip, KeyValuesModel::kRotation, {{1, 0}});
    EXPECT_EQ(KeyValuesModel::fetchKeyValue(*clip, 7, 1), 0);
}

TEST(KeyValuesModel, AudioLevelWithFades)
{
    // Fade-in at 1 s: 0.8 × 1 / 2 = 0.4. At 5 s neither fade applies. Fade-out at 8.5 s: 1.5 s
    // remain of 3, so 0.8 × 0.5 = 0.4.
    expectValues(*fadingAudioClip(), KeyValuesModel::kAudioLevel, {{1, 0.4}, {5, 0.8}, {8.5, 0.4}});
    expectValues(*fadingAudioClip(false), KeyValuesModel::kAudioLevel, {{1, 0.8}, {5, 0.8}, {8.5, 0.8}});

    // A text clip has no sound settings: level 1 whatever else is set.
    VETextSource text;
    expectValues(text, KeyValuesModel::kAudioLevel, {{0, 1}, {2, 1}});
}

TEST(KeyValuesModel, KeyframedLevelIsFadedAtSnappedTimesToo)
{
    auto clip = fadingAudioClip();
    clip->keyFramesParameter()->audioLevelArray() = {sample(1.0, 1.0), sample(3.0, 0.5)};
    // 1.02 s shares the keyframe's time text: its value, faded like its
    // neighbours (1.0 × 1.02 / 2), so the level does not jump at the keyframe.
    expectValues(*clip, KeyValuesModel::kAudioLevel, {{1.02, 0.51}, {1.5, 0.65625}, {5, 0.5}});
    const double justBefore = KeyValuesModel::fetchKeyValue(*clip, KeyValuesModel::kAudioLevel, 0.94);
    const double atKeyframe = KeyValuesModel::fetchKeyValue(*clip, KeyValuesModel::kAudioLevel, 1.0);
    // 0.94 s holds the first sample's 1.0 and fades it to 0.47; 1.0 s gives 0.5. The step of 0.03
    // is just the fade's slope over 0.06 s.
    EXPECT_NEAR(atKeyframe - justBefore, 0.03, 1e-6);
}

TEST(KeyValuesModel, FadesTouchOnlyTheAudioLevel)
{
    VEVideoSource clip;
    clip.setDuration(6);
    clip.setAudioHeadTransitionEnabled(true);
    clip.setAudioHeadTransitionDuration(2);
    clip.keyFramesParameter()->opacityArray() = {sample(0, 0.2), sample(4, 1.0)};
    // Both times lie inside the 2 s fade-in range, yet opacity is plain interpolation: 0.2 + 0.8 ×
    // 2 / 4 = 0.6. The level at 1 s is halved from the default volume of 1.
    expectValues(clip, KeyValuesModel::kOpacity, {{2, 0.6}, {1, 0.4}});
    expectValues(clip, KeyValuesModel::kAudioLevel, {{1, 0.5}});
}

TEST(KeyValuesModel, PointsRectanglesAndTheWholeKeyframe)
{
    VEVideoSource clip;
    clip.setBaseFrame(QRectF(100, 50, 400, 300));
    clip.transformParameter()->setScalePoint({2, 0.5});
    clip.transformParameter()->setAnchorPoint({10, 5});
    clip.renderParameter()->cropFilter()->setCropRect(QRectF(0.1, 0.2, 0.5, 0.3));

    // Without samples the position is the base frame's origin. Qt compares QPointF and QRectF
    // fuzzily, so rounding in the fractions does not fail these checks.
    EXPECT_EQ(KeyValuesModel::fetchKeyValuePoint(clip, KeyValuesModel::kPosition, 1), QPointF(100, 50));
    EXPECT_EQ(KeyValuesModel::fetchKeyValuePoint(clip, KeyValuesModel::kScale, 1), QPointF(2, 0.5));
    // A kind that holds no point yields the default QPointF, and likewise an unsuitable kind
    // yields an empty rectangle below.
    EXPECT_EQ(KeyValuesModel::fetchKeyValuePoint(clip, KeyValuesModel::kRotation, 1), QPointF());
    EXPECT_EQ(KeyValuesModel::fetchKeyValueRect(clip, KeyValuesModel::kCropRect, 1), QRectF(0.1, 0.2, 0.5, 0.3));
    EXPECT_EQ(KeyValuesModel::fetchKeyValueRect(clip, 8, 1), QRectF());

    auto a = std::make_shared<VEKeyFramesPoint>();
    a->setTime(0);
    a->setValuePoint({0, 0});
    a->setValueRect(QRectF(0, 0, 1, 1));
    auto b = std::make_shared<VEKeyFramesPoint>();
    b->setTime(2);
    b->setValuePoint({200, 100});
    b->setValueRect(QRectF(0.5, 0.3, 0.4, 0.6));
    // Both lists share the same two points; the kind asked for decides whether the point or the
    // rectangle is read. At 1 s, halfway, the crop width is (1 + 0.4) / 2 = 0.7.
    clip.keyFramesParameter()->positionArray() = {a, b};
    clip.keyFramesParameter()->tailorArray() = {a, b};
    EXPECT_EQ(KeyValuesModel::fetchKeyValuePoint(clip, KeyValuesModel::kPosition, 1), QPointF(100, 50));
    EXPECT_EQ(KeyValuesModel::fetchKeyValueRect(clip, KeyValuesModel::kCropRect, 1), QRectF(0.25, 0.15, 0.7, 0.8));

    // Before rotation: keyframed origin less the anchor, size times scale.
    EXPECT_EQ(KeyValuesModel::fetchBeforeRotatePointWithSource(clip, 1, true), QRectF(90, 45, 800, 150));
    EXPECT_EQ(KeyValuesModel::fetchBeforeRotatePointWithSource(clip, 1, false), QRectF(100, 50, 800, 150));

    const auto whole = KeyValuesModel::fetchKeyFramesWithSource(clip, 1);
    // The combined result carries the values at 1 s, but its own time and type stay at 0.
    EXPECT_EQ(whole->time(), 0);
    EXPECT_EQ(whole->keyFramesPointType(), 0);
    EXPECT_EQ(whole->transform()->position, QPointF(100, 50));
    EXPECT_EQ(whole->transform()->scale, QPointF(2, 0.5));
    EXPECT_EQ(whole->transform()->opacity, 1);
    EXPECT_EQ(whole->audio()->volume, 1);
    EXPECT_EQ(whole->tailor()->tailor, QRectF(0.25, 0.15, 0.7, 0.8));

    const QVariantMap values = KeyValuesModel::fetchKeySource(clip, 1);
    EXPECT_EQ(values.value("opacity").toDouble(), 1);
    EXPECT_EQ(values.value("volume").toDouble(), 1);
    EXPECT_EQ(values.value("anchorPoint").toPointF(), QPointF(10, 5));

    clip.transformParameter()->setSupportTransform(false);
    // With transforms unsupported the base frame comes back untouched, even though an anchor, a
    // scale and position samples are set.
    EXPECT_EQ(KeyValuesModel::fetchBeforeRotatePointWithSource(clip, 1, true), QRectF(100, 50, 400, 300));
}

TEST(KeyValuesModel, AValueWithoutSamplesChangesTheStaticValue)
{
    VEVideoSource clip;
    clip.setBaseFrame(QRectF(0, 0, 640, 360));
    auto point = KeyValuesModel::setKeyFrameParameterWithValue(20, clip, KeyValuesModel::kRotation, 2, false);
    // A point is returned even when the write went to the static setting and no sample was stored.
    ASSERT_TRUE(point);
    EXPECT_EQ(clip.transformParameter()->rotate(), 20);
    EXPECT_TRUE(clip.keyFramesParameter()->rotateArray().empty());
    EXPECT_TRUE(clip.keyFramesParameter()->keyframePoints().empty());

    KeyValuesModel::setKeyFrameParameterWithValue(QPointF(5, 6), clip, KeyValuesModel::kPosition, 2, false);
    // Writing a position moves the base frame's origin and keeps its size.
    EXPECT_EQ(clip.baseFrame(), QRectF(5, 6, 640, 360));
    KeyValuesModel::setKeyFrameParameterWithValue(0.3, clip, KeyValuesModel::kAudioLevel, 2, false);
    EXPECT_FLOAT_EQ(clip.audioRenderParameter()->volume(), 0.3f);
    KeyValuesModel::setKeyFrameParameterWithValue(QRectF(0, 0, 0.5, 0.5), clip, KeyValuesModel::kCropRect, 2, false);
    EXPECT_EQ(clip.renderParameter()->cropFilter()->cropRect(), QRectF(0, 0, 0.5, 0.5));

    // Forced, the value becomes a sample; a later write at the same tenth replaces it.
    KeyValuesModel::setKeyFrameParameterWithValue(45, clip, KeyValuesModel::kRotation, 2, true);
    // Not forced, but the list already has a sample, so this becomes another one, placed before
    // the sample at 2 s.
    KeyValuesModel::setKeyFrameParameterWithValue(10, clip, KeyValuesModel::kRotation, 1, false);
    const auto sameTenth = KeyValuesModel::setKeyFrameParameterWithValue(50, clip, KeyValuesModel::kRotation, 2.04, false);
    const auto& rotations = clip.keyFramesParameter()->rotateArray();
    ASSERT_EQ(rotations.size(), 2u);
    EXPECT_EQ(rotations[0]->time(), 1);
    EXPECT_EQ(rotations[1], sameTenth);
    EXPECT_EQ(rotations[1]->value(), 50);
    // Once samples exist, writes leave the static rotation at the 20 set earlier.
    EXPECT_EQ(clip.transformParameter()->rotate(), 20);
}

TEST(KeyValuesModel, CompositeKeyframesAndTheirSamples)
{
    VEVideoSource clip;
    auto first = transformKeyframe(30);
    KeyValuesModel::setKeyFrameParameterTime(2.0, clip, KeyValuesModel::kTransformKeyframe, first, true);
    auto& keys = *clip.keyFramesParameter();
    ASSERT_EQ(keys.keyframePoints().size(), 1u);
    // The keyframe list holds the very object passed in, now stamped with its time and type.
    EXPECT_EQ(keys.keyframePoints()[0], first);
    EXPECT_EQ(first->keyFramesPointType(), 1);
    EXPECT_EQ(first->time(), 2.0);
    // One transform keyframe is spread over five per-kind lists. The audio list stays empty
    // although the point carries a volume.
    for (const auto* list : {&keys.anchorPointArray(), &keys.positionArray(), &keys.scaleArray(),
                             &keys.rotateArray(), &keys.opacityArray()}) {
        ASSERT_EQ(list->size(), 1u);
        EXPECT_EQ(list->front()->time(), 2.0);
    }
    EXPECT_TRUE(keys.audioLevelArray().empty());

    // 2.04 s shares 2.0 s's tenth text: the samples are replaced, the
    // keyframe stays the same object at 2.0 s with the new transform part.
    auto second = transformKeyframe(60);
    KeyValuesModel::setKeyFrameParameterTime(2.04, clip, KeyValuesModel::kTransformKeyframe, second, false);
    ASSERT_EQ(keys.keyframePoints().size(), 1u);
    EXPECT_EQ(keys.keyframePoints()[0], first);
    EXPECT_EQ(first->time(), 2.0);
    // This compares pointers: the kept keyframe now shares the second point's transform object, so
    // a later change to either one's transform shows in both.
    EXPECT_EQ(first->transform(), second->transform());
    ASSERT_EQ(keys.rotateArray().size(), 1u);
    EXPECT_EQ(keys.rotateArray()[0]->time(), 2.04);
    EXPECT_EQ(keys.rotateArray()[0]->value(), 60);

    auto audio = transformKeyframe(0);
    KeyValuesModel::setKeyFrameParameterTime(2.0, clip, KeyValuesModel::kAudioKeyframe, audio, true);
    ASSERT_EQ(keys.keyframePoints().size(), 1u);
    // Types combine as bits: the transform's 1 plus 4 for audio makes 5, on the same keyframe
    // object.
    EXPECT_EQ(first->keyFramesPointType(), 5);
    ASSERT_EQ(keys.audioLevelArray().size(), 1u);
    EXPECT_FLOAT_EQ(float(keys.audioLevelArray()[0]->value()), 0.7f);

    // A keyframe at another time is appended in time order.
    KeyValuesModel::setKeyFrameParameterTime(1.0, clip, KeyValuesModel::kCropKeyframe, transformKeyframe(0), false);
    ASSERT_EQ(keys.keyframePoints().size(), 2u);
    EXPECT_EQ(keys.keyframePoints()[0]->time(), 1.0);
    EXPECT_EQ(keys.keyframePoints()[0]->keyFramesPointType(), 2);
}

TEST(KeyValuesModel, ReadOnlyTransformWritesNothing)
{
    VEVideoSource clip;
    clip.transformParameter()->setSupportTransform(false);
    // The flag blocks every kind tried here, including the audio level, yet each call still
    // returns a point.
    for (int kind : {1, 2, 3, 4, 5, 6, 9})
        EXPECT_TRUE(KeyValuesModel::setKeyFrameParameterWithValue(7, clip, kind, 1, true));
    for (int kind : {10, 11, 12})
        KeyValuesModel::setKeyFrameParameterTime(1, clip, kind, transformKeyframe(5), true);
    // Unforced and without samples, this write would normally change the static rotation, which
    // must stay at 0 here.
    KeyValuesModel::setKeyFrameParameterWithValue(7, clip, KeyValuesModel::kRotation, 1, false);
    const auto& keys = *clip.keyFramesParameter();
    EXPECT_TRUE(keys.keyframePoints().empty());
    EXPECT_TRUE(keys.rotateArray().empty());
    EXPECT_TRUE(keys.audioLevelArray().empty());
    EXPECT_EQ(clip.transformParameter()->rotate(), 0);
    EXPECT_EQ(clip.audioRenderParameter()->volume(), 1);
}
