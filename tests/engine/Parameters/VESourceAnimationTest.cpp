/*
 * Checks how a clip's animation settings and a time turn into the kind shown, its aspect, a
 * transform and a filter node. The show type and the aspect are worked out first from the
 * animation's timings; animationTransform and fetchAnimationFilterWithType then take that kind and
 * aspect. renderAnimationTransformWithTime and updateAnimationFilterWithTime run the whole path
 * from a clip and a time. The animation type picks the timing rules: 1 for in and out phases, 2
 * for cycles, 3 for text. Each clip shares its animation with the test, so a setting changed
 * through the returned pointer affects the next call on the clip.
 */
#include "Core/Parameters/VEAnimation.h"
#include "Core/Parameters/VESourceAnimation.h"
#include "Core/Project/VESource.h"
#include "Core/Project/VETextSource.h"
#include "Core/Project/VETransformParameter.h"

#include "Core/Metal/VEMetalImageBlurAnimationFilter.h"
#include "Core/Metal/VEMetalImageHorizentalBlurAnimationFilter.h"
#include "Core/Metal/VEMetalImageEnlargeAnimationFilter.h"
#include "Core/Metal/VEMetalImageLightAnimationFilter.h"
#include "Core/Metal/VEMetalImageSeesawAnimationFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using SA = VESourceAnimation;

// A clip of the given length whose own animation is returned for set-up.
std::shared_ptr<VEAnimation> animatedClip(VESource& clip, double duration)
{
    clip.setDuration(duration);
    // This frame supplies the 200 by 100 size from which the clip's movements are measured.
    clip.setBaseFrame(QRectF(0, 0, 200, 100));
    return clip.animation();
}

// Compares the six affine entries one by one with a small tolerance, because the sines and
// products behind them are rounded. The text in what names the failing case.
void expectTransform(const QTransform& actual, const QTransform& expected, const char* what)
{
    EXPECT_NEAR(actual.m11(), expected.m11(), 1e-9) << what;
    EXPECT_NEAR(actual.m12(), expected.m12(), 1e-9) << what;
    EXPECT_NEAR(actual.m21(), expected.m21(), 1e-9) << what;
    EXPECT_NEAR(actual.m22(), expected.m22(), 1e-9) << what;
    EXPECT_NEAR(actual.dx(), expected.dx(), 1e-9) << what;
    EXPECT_NEAR(actual.dy(), expected.dy(), 1e-9) << what;
}

} // namespace

TEST(VESourceAnimation, InAndOutPhasesOfAFourSecondClip)
{
    VESource clip;
    auto animation = animatedClip(clip, 4);
    animation->setAnimationType(1);
    animation->setInAnimationTypeBaseType(SA::Enlarge);
    animation->setOutAnimationTypeBaseType(SA::Shrink);

    struct Case {
        double t;
        int64_t showType;
        double aspect;
    };
    // Each phase lasts one second here. The in aspect climbs from -1 to 0, so 0.5 s gives 0.5 - 1
    // = -0.5; the out aspect climbs from 0 to 1, so 3.5 s gives 3.5 - 3 = 0.5. Both phases include
    // their inner edge, at 1 s and 3 s, and the gap between them shows no kind with aspect 1.
    for (const Case& c : {Case{0, SA::Enlarge, -1}, Case{0.5, SA::Enlarge, -0.5}, Case{1, SA::Enlarge, 0},
                          Case{2, SA::None, 1}, Case{3, SA::Shrink, 0}, Case{3.5, SA::Shrink, 0.5},
                          Case{4, SA::Shrink, 1}}) {
        EXPECT_EQ(SA::fetchAnimationShowTypeWithAnimation(clip, *animation, c.t), c.showType) << c.t;
        EXPECT_DOUBLE_EQ(SA::fetchAspectWithAimation(clip, *animation, c.t), c.aspect) << c.t;
    }
    expectTransform(SA::renderAnimationTransformWithTime(clip, 2), QTransform(), "between the phases");
    // At the in duration every in/out movement is at rest, the horizontal blur stretched by 1.5.
    for (int64_t kind = 1; kind <= 12; ++kind)
        expectTransform(SA::animationTransform(kind, 0, 200, 100), QTransform(), "at rest");
    EXPECT_NEAR(SA::animationTransform(SA::HorizentalBlur, 0, 200, 100).m11(), 1.5, 1e-12);

    // Types outside 1 to 13 play nothing.
    animation->setInAnimationTypeBaseType(14);
    EXPECT_EQ(SA::fetchAnimationShowTypeWithAnimation(clip, *animation, 0.5), SA::None);
}

TEST(VESourceAnimation, OverlappingPhasesOnAShortClip)
{
    VESource clip;
    auto animation = animatedClip(clip, 1.5);
    animation->setAnimationType(1);
    animation->setInAnimationTypeBaseType(SA::Alpha);
    animation->setOutAnimationTypeBaseType(SA::ToLeft);
    // The in phase covers 0 to 1 s and the out phase 0.5 to 1.5 s, so 0.75 s falls in both and the
    // in phase wins.
    EXPECT_EQ(SA::fetchAnimationShowTypeWithAnimation(clip, *animation, 0.75), SA::Alpha);
    animation->setHiddenInAnimation(true);
    // A hidden in phase still holds its time: nothing plays at 0.75 s, and the out movement does
    // not step in early. At 1.25 s only the out phase is left.
    EXPECT_EQ(SA::fetchAnimationShowTypeWithAnimation(clip, *animation, 0.75), SA::None);
    EXPECT_EQ(SA::fetchAnimationShowTypeWithAnimation(clip, *animation, 1.25), SA::ToLeft);
}

TEST(VESourceAnimation, CyclesWithIntervals)
{
    VESource clip;
    auto animation = animatedClip(clip, 10);
    animation->setAnimationType(2);
    // Cycle types have a numbering of their own: 6 selects the seesaw, and 11 further down selects
    // nothing.
    animation->setAnimationTypeCycleType(6);
    animation->setCycleAnimationDuration(1);
    animation->setIntervalDuration(0.5);
    EXPECT_EQ(SA::fetchAnimationShowTypeWithAnimation(clip, *animation, 1), SA::Seesaw);
    // One round is a 1 s cycle plus a 0.5 s pause, 1.5 s in all. 1.25 s is in the pause, which
    // holds the finished aspect 1; 1.75 s is 0.25 into the second round; 7.9 s is 7.9 - 5 × 1.5 =
    // 0.4 into the sixth.
    EXPECT_DOUBLE_EQ(SA::fetchAspectWithAimation(clip, *animation, 1.25), 1);
    EXPECT_DOUBLE_EQ(SA::fetchAspectWithAimation(clip, *animation, 1.75), 0.25);
    EXPECT_NEAR(SA::fetchAspectWithAimation(clip, *animation, 7.9), 0.4, 1e-9);

    animation->setHiddenCycleAnimation(true);
    EXPECT_EQ(SA::fetchAnimationShowTypeWithAnimation(clip, *animation, 1), SA::None);
    animation->setHiddenCycleAnimation(false);
    animation->setAnimationTypeCycleType(11);
    EXPECT_EQ(SA::fetchAnimationShowTypeWithAnimation(clip, *animation, 1), SA::None);
}

TEST(VESourceAnimation, DamagedTimingsNeitherHangNorDivideByZero)
{
    VESource clip;
    // The clip is this long so that 5e8 s still lies inside it.
    auto animation = animatedClip(clip, 1e9);
    animation->setAnimationType(2);
    animation->setAnimationTypeCycleType(1);
    struct Case {
        double cycle;
        double interval;
        double t;
        double aspect;
    };
    // A cycle of 1e-12 s would need 5e20 rounds to reach 5e8 s, so walking round by round would
    // not end. A zero cycle, or an interval of -1 that cancels the cycle, leaves a round of no
    // length and gives 1. With an interval of -3 the first cycle still counts normally, 0.5 / 1 =
    // 0.5.
    for (const Case& c : {Case{1e-12, 0, 5e8, 1}, Case{0, 0, 3, 1}, Case{1, -1, 5e8, 1}, Case{1, -3, 0.5, 0.5},
                          Case{1, 0, 5e8 + 0.5, 0.5}}) {
        animation->setCycleAnimationDuration(c.cycle);
        animation->setIntervalDuration(c.interval);
        const double aspect = SA::fetchAspectWithAimation(clip, *animation, c.t);
        EXPECT_TRUE(std::isfinite(aspect)) << c.cycle << " " << c.interval;
        // Near 5e8 neighbouring doubles are about 6e-8 apart, so a tighter tolerance than this
        // could fail on rounding alone.
        EXPECT_NEAR(aspect, c.aspect, 1e-6) << c.cycle << " " << c.interval;
    }

    animation->setAnimationType(1);
    animation->setInAnimationTypeBaseType(SA::Alpha);
    // Phases of no length would divide 0 by 0. The in phase then counts as arrived, aspect 0, and
    // the out phase at the clip's end as complete, aspect 1.
    animation->setInAnimationDuration(0);
    animation->setOutAnimationDuration(0);
    EXPECT_EQ(SA::fetchAspectWithAimation(clip, *animation, 0), 0);
    EXPECT_EQ(SA::fetchAspectWithAimation(clip, *animation, 1e9), 1);

    animation->setAnimationType(3);
    animation->setSpecialTextType(15);
    // A text duration of zero or less counts as finished, whatever the time.
    animation->setSpecialTextDuration(0);
    EXPECT_EQ(SA::fetchAspectWithAimation(clip, *animation, 0), 1);
    animation->setSpecialTextDuration(-2);
    EXPECT_EQ(SA::fetchAspectWithAimation(clip, *animation, 3), 1);
}

TEST(VESourceAnimation, SpecialTextTypes)
{
    VESource clip;
    auto animation = animatedClip(clip, 5);
    animation->setAnimationType(3);
    animation->setSpecialTextDuration(2);
    const std::pair<int64_t, int64_t> types[] = {{15, SA::Printer}, {17, SA::Move}, {19, SA::CyclicRotation},
                                                 {16, SA::None},    {14, SA::None}};
    for (const auto& [text, show] : types) {
        animation->setSpecialTextType(text);
        EXPECT_EQ(SA::fetchAnimationShowTypeWithAnimation(clip, *animation, 1), show) << text;
    }
    animation->setSpecialTextType(15);
    // The text aspect is time over duration: 0.7 / 2 = 0.35. It is not held at 1, so 5 s gives
    // 2.5, and typewriterCharacterCount has to cap the count itself.
    EXPECT_DOUBLE_EQ(SA::fetchAspectWithAimation(clip, *animation, 0.7), 0.35);
    EXPECT_DOUBLE_EQ(SA::fetchAspectWithAimation(clip, *animation, 5), 2.5);
    // The cycle switch governs text animations; their own flag does not.
    animation->setHiddenSpecialTextAnimation(true);
    EXPECT_EQ(SA::fetchAnimationShowTypeWithAnimation(clip, *animation, 1), SA::Printer);
    animation->setHiddenCycleAnimation(true);
    EXPECT_EQ(SA::fetchAnimationShowTypeWithAnimation(clip, *animation, 1), SA::None);
}

TEST(VESourceAnimation, TypewriterCounts)
{
    struct Case {
        qsizetype length;
        double aspect;
        qsizetype shown;
    };
    // The count is length times aspect rounded up, held between 0 and the length: 5 × 0.35 = 1.75
    // shows 2, and 5 × 0.01 = 0.05 already shows 1. Infinity and NaN need handling before the
    // conversion, since casting either to an integer is undefined in C++.
    for (const Case& c : {Case{5, 0.35, 2}, Case{5, 1, 5}, Case{5, 2.5, 5}, Case{5, 0, 0}, Case{5, 0.01, 1},
                          Case{5, -1, 0}, Case{0, 1, 0}, Case{5, std::numeric_limits<double>::infinity(), 5},
                          Case{5, std::nan(""), 0}})
        EXPECT_EQ(SA::typewriterCharacterCount(c.length, c.aspect), c.shown) << c.length << " " << c.aspect;
}

TEST(VESourceAnimation, SpotValuesOfTheTransforms)
{
    const double W = 200, H = 100;
    const double pi = std::numbers::pi;
    const QPointF centre(W / 2, H / 2);
    // Scaling about the centre needs a shift of centre × (1 - s); for 0.3 that is 70 across and 35
    // down, which keeps the centre in place.
    auto scale = [&](double s) { return QTransform(s, 0, 0, s, centre.x() * (1 - s), centre.y() * (1 - s)); };

    expectTransform(SA::animationTransform(SA::Enlarge, -1, W, H), scale(0.3), "enlarge in, start");
    // On the way out the scale overshoots to 1.05 before it settles at 1. An aspect past the end,
    // such as 2, takes the settled value instead of running on.
    expectTransform(SA::animationTransform(SA::Enlarge, 0.7, W, H), scale(1.05), "enlarge out");
    expectTransform(SA::animationTransform(SA::Enlarge, 2, W, H), scale(1), "enlarge beyond");
    expectTransform(SA::animationTransform(SA::Shrink, -1, W, H), scale(1.7), "shrink in, start");
    expectTransform(SA::animationTransform(SA::Shrink, 2, W, H), scale(0.3), "shrink beyond");
    expectTransform(SA::animationTransform(SA::Enlarge, -0.85, W, H), scale(0.625), "enlarge in, halfway up");

    // A slide covers half the picture, 100 of the width or 50 of the height. At 0.7 the upward
    // exit is displaced by 5, a twentieth of the height.
    expectTransform(SA::animationTransform(SA::ToRight, -1, W, H), QTransform::fromTranslate(-100, 0), "right in");
    expectTransform(SA::animationTransform(SA::ToLeft, 1, W, H), QTransform::fromTranslate(-100, 0), "left out");
    expectTransform(SA::animationTransform(SA::ToUp, 0.7, W, H), QTransform::fromTranslate(0, 5), "up out");
    expectTransform(SA::animationTransform(SA::ToDown, 3, W, H), QTransform::fromTranslate(0, -50), "down beyond");

    // A quarter turn: −90° for the positive kind, +90° for the reverse one.
    const QPointF corner(0, 0);
    // The corner lies at (-100, -50) from the centre. Turned by -90° it moves to (-50, 100), which
    // is (50, 150) in the picture; turned by +90° it moves to (50, -100), which is (150, -50).
    EXPECT_NEAR(SA::animationTransform(SA::PositiveRotateZ, 0.25, W, H).map(corner).x(), 50, 1e-9);
    EXPECT_NEAR(SA::animationTransform(SA::PositiveRotateZ, 0.25, W, H).map(corner).y(), 150, 1e-9);
    EXPECT_NEAR(SA::animationTransform(SA::ReverseRotateZ, 0.25, W, H).map(corner).x(), 150, 1e-9);
    EXPECT_NEAR(SA::animationTransform(SA::ReverseRotateZ, 0.25, W, H).map(corner).y(), -50, 1e-9);

    // Half a turn about an axis in the picture plane flattens to a mirror image, and the shift by
    // the full width or height brings it back into the frame.
    expectTransform(SA::animationTransform(SA::RotateY, 0.5, W, H), QTransform(-1, 0, 0, 1, W, 0), "turn about y");
    expectTransform(SA::animationTransform(SA::RotateX, 0.5, W, H), QTransform(1, 0, 0, -1, 0, H), "turn about x");
    // The stretch falls from 1.5 at aspect 0 to 1.25 here, and the shift is 100 × (1 - 1.25) =
    // -25.
    expectTransform(SA::animationTransform(SA::HorizentalBlur, 0.5, W, H), QTransform(1.25, 0, 0, 1, -25, 0),
                    "stretch");
    expectTransform(SA::animationTransform(SA::JumpUp, 0.5, W, H), QTransform::fromTranslate(0, -30), "jump top");
    // The jump is back at rest shortly before the cycle ends, so an aspect this close to 1 must
    // not move the picture.
    expectTransform(SA::animationTransform(SA::JumpUp, 0.995, W, H), QTransform(), "jump beyond");
    expectTransform(SA::animationTransform(SA::Shake, 0.65, W, H), QTransform::fromTranslate(50, -20), "shake");
    expectTransform(SA::animationTransform(SA::Shake, 0.95, W, H), QTransform(), "shake end");
    expectTransform(SA::animationTransform(SA::Heartbeat, 0.5, W, H), scale(1.5), "heartbeat");

    const double seesaw = pi / 16;
    const QTransform tilted = SA::animationTransform(SA::Seesaw, 0.75, W, H);
    // For a pure rotation m12 is the sine of the angle, so this reads the tilt directly: π/16, or
    // 11.25°.
    EXPECT_NEAR(tilted.m12(), std::sin(seesaw), 1e-12);
    EXPECT_NEAR(tilted.map(centre).x(), centre.x(), 1e-9);

    // The swing turns about a point at twice the picture's height.
    const QTransform swing = SA::animationTransform(SA::Swing, 0.75, W, H);
    EXPECT_NEAR(swing.m12(), std::sin(0.25 * pi), 1e-12);
    // A pivot maps to itself, so the point (100, 200) staying put proves where the 45° swing
    // turns.
    EXPECT_NEAR(swing.map(QPointF(W / 2, 2 * H)).x(), W / 2, 1e-9);
    EXPECT_NEAR(swing.map(QPointF(W / 2, 2 * H)).y(), 2 * H, 1e-9);

    // Aspect 0.4 is away from the resting value 0, so identity here means that these kinds do not
    // move the picture at all. The unknown kind 99 is treated the same way.
    for (int64_t kind : {0, 1, 8, 9, 10, 11, 12, 23, 24, 26, 28, 25, 99})
        expectTransform(SA::animationTransform(kind, 0.4, W, H), QTransform(), "identity kinds");
}

TEST(VESourceAnimation, TransformsUseTheScaledFrame)
{
    VESource clip;
    auto animation = animatedClip(clip, 4);
    clip.transformParameter()->setScalePoint({2, 3});
    animation->setAnimationType(1);
    animation->setInAnimationTypeBaseType(SA::ToRight);
    // The scale point turns the 200 by 100 frame into 400 by 300, and the slide starts half of
    // that width away, at -200.
    expectTransform(SA::renderAnimationTransformWithTime(clip, 0), QTransform::fromTranslate(-200, 0), "W = 400");
    // By 3 s the entrance is over, and the rectangle is the base frame without the scale point.
    EXPECT_EQ(SA::renderRectForTime(clip, 3), QRectF(0, 0, 200, 100));
}

TEST(VESourceAnimation, BlurRadiusAndFlash)
{
    // The radius is 3 × |aspect|, held to 3, with NaN giving 0. The sign must drop out because the
    // in phase runs on negative aspects.
    EXPECT_FLOAT_EQ(SA::blurRadiusForAspect(-1), 3);
    EXPECT_FLOAT_EQ(SA::blurRadiusForAspect(0.5), 1.5);
    EXPECT_FLOAT_EQ(SA::blurRadiusForAspect(1e6), 3);
    EXPECT_FLOAT_EQ(SA::blurRadiusForAspect(std::nan("")), 0);
    // The flash rises and falls with a slope of 7 and is held to 1: 0.05 × 7 = 0.35, and the same
    // again at 0.05 before the end.
    EXPECT_FLOAT_EQ(SA::lightProgress(0.05), 0.35f);
    EXPECT_FLOAT_EQ(SA::lightProgress(0.5), 1);
    EXPECT_FLOAT_EQ(SA::lightProgress(0.95), 0.35f);
    EXPECT_FLOAT_EQ(SA::lightProgress(1), 0);
}

TEST(VESourceAnimation, TheOfferedNodeIsReusedOnlyForItsOwnKind)
{
    VESource clip;
    auto animation = animatedClip(clip, 10);
    animation->setAnimationType(2);
    animation->setAnimationTypeCycleType(6);
    animation->setCycleAnimationDuration(2);
    const auto seesaw = std::make_shared<VEMetalImageSeesawAnimationFilter>();
    // An offered node of the right kind comes back as the same object with new progress, 0.5 / 2 =
    // 0.25, so playback need not build one for every frame.
    EXPECT_EQ(SA::updateAnimationFilterWithTime(clip, 0.5, seesaw), seesaw);
    EXPECT_FLOAT_EQ(seesaw->progress(), 0.25f);
    EXPECT_EQ(SA::updateAnimationFilterWithTime(clip, 1.5, seesaw), seesaw);
    EXPECT_FLOAT_EQ(seesaw->progress(), 0.75f);

    // Every kind derives from the fade node; the fade never keeps another kind's node.
    const std::shared_ptr<VEMetalImageOutput> enlarge = std::make_shared<VEMetalImageEnlargeAnimationFilter>();
    // A dynamic_cast to the fade node would also accept this enlarge node, so the reuse check has
    // to ask for the exact kind.
    EXPECT_NE(SA::fetchAnimationFilterWithType(SA::Alpha, -0.5, 0, enlarge), enlarge);
    // A kind without a node gives null even when one is offered.
    EXPECT_EQ(SA::fetchAnimationFilterWithType(SA::None, 0.5, 0, enlarge), nullptr);
    EXPECT_EQ(SA::fetchAnimationFilterWithType(25, 0.5, 0, enlarge), nullptr);

    const auto blur = std::make_shared<VEMetalImageBlurAnimationFilter>();
    EXPECT_EQ(SA::fetchAnimationFilterWithType(SA::Blur, -1, 0, blur), blur);
    // The horizontal blur shares the blur node's shape but never takes its node, nor gives up its own.
    EXPECT_NE(SA::fetchAnimationFilterWithType(SA::HorizentalBlur, -1, 0, blur), blur);
    const auto horizontal = std::make_shared<VEMetalImageHorizentalBlurAnimationFilter>();
    EXPECT_NE(SA::fetchAnimationFilterWithType(SA::Blur, -1, 0, horizontal), horizontal);
    // These values come from the Blur call at aspect -1; the two calls since then returned other
    // nodes and left this one alone.
    EXPECT_FLOAT_EQ(blur->blurRadius(), 3);
    EXPECT_FLOAT_EQ(blur->progress(), 1);
    // However far a damaged timing pushes the aspect, the radius stays in range.
    SA::fetchAnimationFilterWithType(SA::Blur, -5000, 0, blur);
    EXPECT_FLOAT_EQ(blur->blurRadius(), 3);

    const auto light = std::make_shared<VEMetalImageLightAnimationFilter>();
    SA::fetchAnimationFilterWithType(SA::Light, 0.1, 0, light);
    EXPECT_FLOAT_EQ(light->progress(), 0.7f);
}

TEST(VESourceAnimation, TypewriterRevealsTheText)
{
    VETextSource text;
    text.setText(QStringLiteral("Hello"));
    // With no text animation chosen the whole text is visible at once.
    EXPECT_EQ(SA::visibleTextForTime(text, 0.7), QStringLiteral("Hello"));
    auto animation = text.animation();
    animation->setAnimationType(3);
    animation->setSpecialTextType(15);
    animation->setSpecialTextDuration(2);
    struct Case {
        double t;
        const char* shown;
    };
    // At 0.7 s the aspect is 0.35 and 5 × 0.35 = 1.75 rounds up to two letters; at 7 s the aspect
    // is 3.5 and the count stops at five.
    for (const Case& c : {Case{0, ""}, Case{0.7, "He"}, Case{2, "Hello"}, Case{7, "Hello"}})
        EXPECT_EQ(SA::visibleTextForTime(text, c.t), QString::fromLatin1(c.shown)) << c.t;
    // Hidden, the printer node is gone but the text is still revealed.
    animation->setHiddenCycleAnimation(true);
    EXPECT_EQ(SA::visibleTextForTime(text, 0.7), QStringLiteral("He"));
    animation->setSpecialTextDuration(0);
    // A zero duration gives aspect 1, so the text is complete from the start.
    EXPECT_EQ(SA::visibleTextForTime(text, 0.01), QStringLiteral("Hello"));

    VESource other;
    // A source that is not text gives no value, which callers can tell apart from the empty string
    // of a text not yet begun.
    EXPECT_EQ(SA::visibleTextForTime(other, 1), std::nullopt);
}
