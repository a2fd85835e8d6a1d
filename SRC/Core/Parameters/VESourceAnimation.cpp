/*
 * Works out how a clip's animation looks at a given time, as a render node, a transform or a
 * shortened text. The time is first reduced to an aspect and a show type. The aspect runs from -1
 * to 0 while the clip comes in and upwards from 0 while it goes out, cycles or reveals text; the
 * show type picks the effect. The node path and the transform path both start from this pair, so
 * the two lookups have to branch alike. No state is kept between calls, but a caller may offer an
 * earlier node for reuse.
 */
#include "Core/Parameters/VESourceAnimation.h"

#include "Core/Metal/VEMetalImageAlphaAnimationFilter.h"
#include "Core/Metal/VEMetalImageBlurAnimationFilter.h"
#include "Core/Metal/VEMetalImageEnlargeAnimationFilter.h"
#include "Core/Metal/VEMetalImageHeartbeatAnimationFilter.h"
#include "Core/Metal/VEMetalImageHorizentalBlurAnimationFilter.h"
#include "Core/Metal/VEMetalImageJumpUpAnimationFilter.h"
#include "Core/Metal/VEMetalImageLightAnimationFilter.h"
#include "Core/Metal/VEMetalImagePositiveRotateZAnimationFilter.h"
#include "Core/Metal/VEMetalImagePrinterAnimationFilter.h"
#include "Core/Metal/VEMetalImageReverseRotateZAnimationFilter.h"
#include "Core/Metal/VEMetalImageRotateXAnimationFilter.h"
#include "Core/Metal/VEMetalImageRotateYAnimationFilter.h"
#include "Core/Metal/VEMetalImageScrollDownAnimationFilter.h"
#include "Core/Metal/VEMetalImageScrollLeftAnimationFilter.h"
#include "Core/Metal/VEMetalImageScrollRightAnimationFilter.h"
#include "Core/Metal/VEMetalImageScrollUpAnimationFilter.h"
#include "Core/Metal/VEMetalImageSeesawAnimationFilter.h"
#include "Core/Metal/VEMetalImageShakeAnimationFilter.h"
#include "Core/Metal/VEMetalImageShrinkAnimationFilter.h"
#include "Core/Metal/VEMetalImageSwingAnimationFilter.h"
#include "Core/Metal/VEMetalImageToDownAnimationFilter.h"
#include "Core/Metal/VEMetalImageToLeftAnimationFilter.h"
#include "Core/Metal/VEMetalImageToRightAnimationFilter.h"
#include "Core/Metal/VEMetalImageToUpAnimationFilter.h"
#include "Core/Parameters/VEAnimation.h"
#include "Core/Project/VESource.h"
#include "Core/Project/VETextSource.h"
#include "Core/Project/VETransformParameter.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <typeinfo>
#include <utility>

namespace {

constexpr double kPi = std::numbers::pi;

// Periods shorter than this are treated as no period at all: reducing by them
// would take forever or divide by next to nothing.
constexpr double kMinimumPeriod = 1e-6;

// The largest blur radius the blur animations are given: their strongest
// setting, well inside the node's sample table.
constexpr float kMaxAnimationBlurRadius = 3.0f;

using Curve = std::initializer_list<std::pair<double, double>>;

// A piecewise-linear function through the points, held at the first value
// before the first point and at the last value after the last one.
double curveValue(Curve points, double x)
{
    // The list needs at least one point, with x rising. On the points (0, 0.3) and (0.3, 0.95), x
    // = 0.15 gives 0.3 + 0.15 * 0.65 / 0.3 = 0.625.
    const auto* first = points.begin();
    if (x <= first->first)
        return first->second;
    for (const auto* p = first; p + 1 != points.end(); ++p) {
        const auto& [x0, y0] = *p;
        const auto& [x1, y1] = *(p + 1);
        if (x <= x1)
            return x1 == x0 ? y1 : y0 + (x - x0) * (y1 - y0) / (x1 - x0);
    }
    return (points.end() - 1)->second;
}

// The shift px * (1 - s) keeps the pivot in place: scaling by 2 about x = 100 shifts by -100, so
// 100 maps to 200 - 100 = 100.
QTransform scaleAbout(double s, double px, double py)
{
    return QTransform(s, 0, 0, s, px * (1 - s), py * (1 - s));
}

// QTransform maps x to c * x - s * y + dx, and the two shifts are chosen so that (px, py) maps to
// itself.
QTransform rotationAbout(double theta, double px, double py)
{
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    return QTransform(c, s, -s, c, px - px * c + py * s, py - px * s - py * c);
}

// The in phase has a ≤ 0 and in-progress f = 1 - |a|; the out phase a > 0.
bool isInPhase(double aspect)
{
    return aspect <= 0;
}

// Runs from 0 to 1 as the aspect goes from -1 to 0, so the in curves below can be read from left
// to right; -0.7 gives 0.3.
double inProgress(double aspect)
{
    return 1 - std::fabs(aspect);
}

QTransform slideTransform(int64_t showType, double aspect, double width, double height)
{
    const bool alongX = showType == VESourceAnimation::ToRight || showType == VESourceAnimation::ToLeft;
    const double k = (showType == VESourceAnimation::ToRight || showType == VESourceAnimation::ToUp) ? 1 : -1;
    const double h = (alongX ? width : height) / 2;
    double o;
    if (isInPhase(aspect))
        o = curveValue({{0, -k * h}, {0.3, -k * 0.1 * h}, {1, 0}}, inProgress(aspect));
    else
        o = aspect > 1 ? k * h : curveValue({{0, 0}, {0.7, k * 0.1 * h}, {1, k * h}}, aspect);
    return alongX ? QTransform::fromTranslate(o, 0) : QTransform::fromTranslate(0, o);
}

// Comes in from 0.3 of its size and goes out growing to 1.7, with most of the change at the outer
// ends. Past 1 the scale returns to 1, while shrinkTransform() holds its end value of 0.3.
QTransform enlargeTransform(double aspect, double width, double height)
{
    double s;
    if (isInPhase(aspect))
        s = curveValue({{0, 0.3}, {0.3, 0.95}, {1, 1}}, inProgress(aspect));
    else
        s = aspect > 1 ? 1 : curveValue({{0, 1}, {0.7, 1.05}, {1, 1.7}}, aspect);
    return scaleAbout(s, width / 2, height / 2);
}

QTransform shrinkTransform(double aspect, double width, double height)
{
    double s;
    if (isInPhase(aspect))
        s = curveValue({{0, 1.7}, {0.3, 1.05}, {1, 1}}, inProgress(aspect));
    else
        s = aspect > 1 ? 0.3 : curveValue({{0, 1}, {0.7, 0.95}, {1, 0.3}}, aspect);
    return scaleAbout(s, width / 2, height / 2);
}

QTransform horizentalBlurTransform(double aspect, double width)
{
    // A horizontal stretch by 1 + d/2 about the line x = W/2.
    const double d = aspect > 0 ? aspect : 1 - aspect;
    return QTransform(1 + d / 2, 0, 0, 1, -d * width / 4, 0);
}

// At height 100 the offset goes to 5, swings to -30 halfway and returns through 5 to 0, so one
// cycle follows another without a jump.
QTransform jumpUpTransform(double aspect, double height)
{
    const double v = aspect > 0.99 ? 0
                                   : curveValue({{0, 0}, {0.1, 0.05 * height}, {0.37, -0.25 * height},
                                                 {0.5, -0.3 * height}, {0.73, -0.25 * height},
                                                 {0.9, 0.05 * height}, {0.99, 0}},
                                                aspect);
    return QTransform::fromTranslate(0, v);
}

QTransform seesawTransform(double aspect, double width, double height)
{
    const double theta =
        aspect > 1 ? 0 : curveValue({{0, 0}, {0.25, -kPi / 16}, {0.75, kPi / 16}, {1, 0}}, aspect);
    return rotationAbout(theta, width / 2, height / 2);
}

QTransform shakeTransform(double aspect, double height)
{
    // Offsets held over tenths of the cycle, all in fractions of the height.
    struct Step {
        double below;
        double u;
        double v;
    };
    static constexpr Step kSteps[] = {
        {0.05, 0, 0},      {0.1, 0, -0.25},     {0.2, 0.25, 0.25},   {0.3, 0.35, 0.15},
        {0.4, -0.1, 0.25}, {0.5, -0.1, -0.25},  {0.6, 0, -0.15},     {0.7, 0.5, -0.2},
        {0.8, 0.25, -0.15}, {0.9, 0.15, -0.1},
    };
    // The first bound above the aspect wins, so the table has to stay in rising order. At height
    // 100 an aspect of 0.15 takes the 0.2 row, a shift of (25, 25). From 0.9 on the clip rests in
    // place.
    for (const Step& step : kSteps) {
        if (aspect < step.below)
            return QTransform::fromTranslate(step.u * height, step.v * height);
    }
    return QTransform();
}

QTransform heartbeatTransform(double aspect, double width, double height)
{
    const double e = aspect > 1 ? 0
                                : curveValue({{0, 0}, {0.2, -0.03}, {0.3, 0.47}, {0.5, 0.5}, {0.7, 0.47},
                                              {0.8, -0.03}, {1, 0}},
                                             aspect);
    return scaleAbout(1 + e, width / 2, height / 2);
}

QTransform swingTransform(double aspect, double width, double height)
{
    const double phi = aspect > 1 ? 0
                                  : curveValue({{0, 0}, {0.1, -0.175 * kPi}, {0.25, -0.25 * kPi},
                                                {0.4, -0.175 * kPi}, {0.5, 0}, {0.6, 0.175 * kPi},
                                                {0.75, 0.25 * kPi}, {0.9, 0.175 * kPi}, {1, 0}},
                                               aspect);
    // The pivot is 1.5 heights from the clip's centre, so the clip sweeps along an arc instead of
    // spinning in place, by at most 45 degrees each way.
    return rotationAbout(phi, width / 2, 2 * height);
}

bool isFiniteNonZero(double value)
{
    return std::isfinite(value) && value != 0;
}

} // namespace

// The type numbers come from the animation argument, but the lengths and the hidden switches from
// the source's own animation, so another animation can be shown with the clip's timing. Hidden and
// out-of-range types both give 0. The source must have an animation, since own is used without a
// test.
int64_t VESourceAnimation::fetchAnimationShowTypeWithAnimation(const VESource& source, const VEAnimation& animation,
                                                               double time)
{
    const auto own = source.animation();
    switch (animation.animationType()) {
    case 1: {
        const auto baseType = [](int64_t type) { return type >= 1 && type <= 13 ? type : 0; };
        // The in test goes first, so where the two overlap the in animation wins: in a 3 second
        // clip with 2 seconds each, time 1.5 is still in.
        if (time <= own->inAnimationDuration())
            return own->isHiddenInAnimation() ? 0 : baseType(animation.inAnimationTypeBaseType());
        if (time >= source.duration() - own->outAnimationDuration())
            return own->isHiddenOutAnimation() ? 0 : baseType(animation.outAnimationTypeBaseType());
        return 0;
    }
    case 2: {
        if (own->isHiddenCycleType())
            return 0;
        const int64_t cycle = animation.animationTypeCycleType();
        // Cycle numbers follow the 13 in and out types, so 1 to 10 become show types 14 to 23.
        return cycle >= 1 && cycle <= 10 ? cycle + 13 : 0;
    }
    case 3:
        // The cycle switch also governs the special text animations.
        if (own->isHiddenCycleType())
            return 0;
        switch (animation.specialTextType()) {
        case 15:
            return Printer;
        case 17:
            return Move;
        case 19:
            return CyclicRotation;
        default:
            return 0;
        }
    default:
        return 0;
    }
}

// The branches match those of fetchAnimationShowTypeWithAnimation(), so the aspect belongs to the
// type chosen for the same time. Between the in and out parts, where that method gives 0, the
// aspect is 1.
double VESourceAnimation::fetchAspectWithAimation(const VESource& source, const VEAnimation& animation, double time)
{
    const auto own = source.animation();
    switch (animation.animationType()) {
    case 1: {
        const double in = own->inAnimationDuration();
        const double out = own->outAnimationDuration();
        // With an in length of 2, time 0.5 gives -(1 - 0.25) = -0.75 and time 2 gives 0.
        if (time <= in) {
            // An in animation of no length is already at its end.
            return isFiniteNonZero(in) ? -(1 - std::fabs(time / in)) : 0;
        }
        const double outStart = source.duration() - out;
        if (time >= outStart)
            return isFiniteNonZero(out) ? (time - outStart) / out : 1;
        return 1;
    }
    case 2: {
        const double cycle = own->cycleAnimationDuration();
        if (!isFiniteNonZero(cycle))
            return 1;
        // The interval is a pause after each cycle. With a cycle of 2 and an interval of 1 the
        // period is 3: time 7 leaves 1 and gives 0.5, while time 5.5 leaves 2.5, falls in the
        // pause and gives 1.
        const double period = own->intervalDuration() + cycle;
        // Whole periods are dropped by a remainder; a period that is not
        // positive (a damaged file) leaves the time as it is.
        if (std::isfinite(period) && period >= kMinimumPeriod && time >= period)
            time = std::fmod(time, period);
        // At aspect 1 the jump, seesaw, heartbeat and swing curves are back at rest, so the clip
        // stands still through the pause.
        return time >= cycle ? 1 : time / cycle;
    }
    case 3: {
        // The result is not capped and exceeds 1 once the time passes the duration;
        // typewriterCharacterCount() then stops at the full length.
        const double duration = own->specialTextDuration();
        // A text animation of no length has revealed everything at once.
        return isFiniteNonZero(duration) && duration > 0 ? time / duration : 1;
    }
    default:
        return 0;
    }
}

std::shared_ptr<VEMetalImageOutput> VESourceAnimation::updateAnimationFilterWithTime(
    const VESource& source, double time, const std::shared_ptr<VEMetalImageOutput>& reuseFilter)
{
    return fetchAnimationFilterWithAnimation(source, *source.animation(), time, reuseFilter);
}

std::shared_ptr<VEMetalImageOutput> VESourceAnimation::fetchAnimationFilterWithAnimation(
    const VESource& source, const VEAnimation& animation, double time,
    const std::shared_ptr<VEMetalImageOutput>& reuseFilter)
{
    const double aspect = fetchAspectWithAimation(source, animation, time);
    const int64_t showType = fetchAnimationShowTypeWithAnimation(source, animation, time);
    return fetchAnimationFilterWithType(showType, aspect, time, reuseFilter);
}

QTransform VESourceAnimation::renderAnimationTransformWithTime(const VESource& source, double time)
{
    const auto animation = source.animation();
    const double aspect = fetchAspectWithAimation(source, *animation, time);
    const int64_t showType = fetchAnimationShowTypeWithAnimation(source, *animation, time);
    return fetchAnimationTransformWithType(source, showType, aspect, time);
}

QTransform VESourceAnimation::fetchAnimationTransformWithType(const VESource& source, int64_t showType,
                                                              double aspect, double)
{
    // Offsets are measured on the scaled size: a 200 by 100 frame at scale 1.5 counts as 300 by
    // 150.
    const QRectF frame = source.baseFrame();
    const QPointF scale = source.transformParameter()->scalePoint();
    return animationTransform(showType, aspect, frame.width() * scale.x(), frame.height() * scale.y());
}

QTransform VESourceAnimation::animationTransform(int64_t showType, double aspect, double width, double height)
{
    switch (showType) {
    case ToRight:
    case ToLeft:
    case ToUp:
    case ToDown:
        return slideTransform(showType, aspect, width, height);
    case Enlarge:
        return enlargeTransform(aspect, width, height);
    case Shrink:
        return shrinkTransform(aspect, width, height);
    case HorizentalBlur:
        return horizentalBlurTransform(aspect, width);
    case JumpUp:
        return jumpUpTransform(aspect, height);
    case PositiveRotateZ:
        return rotationAbout(-2 * kPi * aspect, width / 2, height / 2);
    case ReverseRotateZ:
        return rotationAbout(2 * kPi * aspect, width / 2, height / 2);
    case RotateY: {
        // A turn about the vertical centre line, flattened onto the canvas.
        const double c = std::cos(2 * kPi * aspect);
        // The centre line x = width / 2 stays fixed. At width 200 and aspect 0.5, c is -1 and the
        // shift 200, so the edge at 0 maps to 200 and the clip is mirrored.
        return QTransform(c, 0, 0, 1, width / 2 * (1 - c), 0);
    }
    case RotateX: {
        const double c = std::cos(2 * kPi * aspect);
        return QTransform(1, 0, 0, c, 0, height / 2 * (1 - c));
    }
    case Seesaw:
        return seesawTransform(aspect, width, height);
    case Shake:
        return shakeTransform(aspect, height);
    case Heartbeat:
        return heartbeatTransform(aspect, width, height);
    case Swing:
        return swingTransform(aspect, width, height);
    default: // None, Alpha, the scrolls, Blur, Light, Printer, Move, CyclicRotation and unknown numbers
        return QTransform();
    }
}

float VESourceAnimation::blurRadiusForAspect(double aspect)
{
    const double radius = 3 * std::fabs(aspect);
    // std::min would hand NaN through, because a comparison with it is false.
    if (std::isnan(radius))
        return 0;
    // In and out blur alike: -0.5 and 0.5 both give 1.5. The cap matters only for aspects beyond 1
    // either way.
    return std::min(static_cast<float>(radius), kMaxAnimationBlurRadius);
}

// Rises to 0.7 at a tenth, is full from 0.2 to 0.8 and falls back in mirror image, so 0.05 gives
// 0.35. An aspect of 0 or less gives 0.
float VESourceAnimation::lightProgress(double aspect)
{
    if (aspect >= 1)
        return 0;
    return static_cast<float>(curveValue({{0, 0}, {0.1, 0.7}, {0.2, 1}, {0.8, 1}, {0.9, 0.7}, {1, 0}}, aspect));
}

// Rounding up shows a character as soon as its share begins: 10 characters at 0.31 give 4.
// Narrowing to float first drops tiny double errors, so 3.0000000000000004 counts as 3 and not as
// 4.
qsizetype VESourceAnimation::typewriterCharacterCount(qsizetype length, double aspect)
{
    if (length <= 0 || std::isnan(aspect))
        return 0;
    // The product is formed in double precision and rounded up in single precision.
    const float shown = std::ceil(static_cast<float>(static_cast<double>(length) * aspect));
    const float all = static_cast<float>(length);
    // This comes before the integer cast, so a product too large for the cast, or infinite, ends
    // here with the full length.
    if (!(shown < all))
        return length;
    return shown > 0 ? static_cast<qsizetype>(shown) : 0;
}

// Gives nothing for a source that is not text, the whole text for one without the typewriter
// animation, and otherwise the part revealed so far.
std::optional<QString> VESourceAnimation::visibleTextForTime(const VESource& source, double time)
{
    const auto* text = dynamic_cast<const VETextSource*>(&source);
    if (!text)
        return std::nullopt;
    const QString whole = text->text();
    const auto animation = source.animation();
    if (animation->animationType() != 3 || animation->specialTextType() != 15)
        return whole;
    const double aspect = fetchAspectWithAimation(source, *animation, time);
    return whole.left(typewriterCharacterCount(whole.size(), aspect));
}

QRectF VESourceAnimation::renderRectForTime(const VESource& source, double)
{
    return source.baseFrame();
}

// ---- Nodes ---------------------------------------------------------------------

namespace {

// The offered node when it is exactly of the kind's class, else a new node
// of the class (none when its kernel is missing). Every kind derives from the
// fade node, so a looser test would let the fade keep another kind's kernel.
template <class Node>
std::shared_ptr<Node> reuseOrMake(const std::shared_ptr<VEMetalImageOutput>& offered)
{
    // The null test has to come first, because typeid on a dereferenced null pointer throws
    // std::bad_typeid.
    if (offered && typeid(*offered) == typeid(Node))
        return std::static_pointer_cast<Node>(offered);
    return VEMetalImageOutput::create<Node>();
}

// Progress is set on reused nodes too, since they still hold the value of their last use. A null
// node is returned as it is.
template <class Node>
std::shared_ptr<VEMetalImageOutput> progressNode(const std::shared_ptr<VEMetalImageOutput>& offered, double progress)
{
    auto node = reuseOrMake<Node>(offered);
    if (node)
        node->setProgress(static_cast<float>(progress));
    return node;
}

template <class Node>
std::shared_ptr<VEMetalImageOutput> blurNode(const std::shared_ptr<VEMetalImageOutput>& offered, double aspect,
                                             double progress)
{
    auto node = reuseOrMake<Node>(offered);
    if (node) {
        node->setBlurRadius(VESourceAnimation::blurRadiusForAspect(aspect));
        node->setProgress(static_cast<float>(progress));
    }
    return node;
}

} // namespace

// Returns null when the type has no node or the node could not be made. An offered node of another
// class is left untouched and a new one is made, so the caller has to keep the returned node, not
// the one it offered.
std::shared_ptr<VEMetalImageOutput> VESourceAnimation::fetchAnimationFilterWithType(
    int64_t showType, double aspect, double, const std::shared_ptr<VEMetalImageOutput>& reuseFilter)
{
    const auto& offered = reuseFilter;
    switch (showType) {
    case Alpha:
        return progressNode<VEMetalImageAlphaAnimationFilter>(offered, aspect);
    case ToRight:
        return progressNode<VEMetalImageToRightAnimationFilter>(offered, aspect);
    case ToLeft:
        return progressNode<VEMetalImageToLeftAnimationFilter>(offered, aspect);
    case ToUp:
        return progressNode<VEMetalImageToUpAnimationFilter>(offered, aspect);
    case ToDown:
        return progressNode<VEMetalImageToDownAnimationFilter>(offered, aspect);
    case Enlarge:
        return progressNode<VEMetalImageEnlargeAnimationFilter>(offered, aspect);
    case Shrink:
        return progressNode<VEMetalImageShrinkAnimationFilter>(offered, aspect);
    case ScrollRight:
        return progressNode<VEMetalImageScrollRightAnimationFilter>(offered, aspect);
    case ScrollLeft:
        return progressNode<VEMetalImageScrollLeftAnimationFilter>(offered, aspect);
    case ScrollUp:
        return progressNode<VEMetalImageScrollUpAnimationFilter>(offered, aspect);
    case ScrollDown:
        return progressNode<VEMetalImageScrollDownAnimationFilter>(offered, aspect);
    case Blur:
        // Progress is fixed at 1 here, so only the radius follows the aspect; the horizontal blur
        // below takes the aspect for both.
        return blurNode<VEMetalImageBlurAnimationFilter>(offered, aspect, 1);
    case HorizentalBlur:
        return blurNode<VEMetalImageHorizentalBlurAnimationFilter>(offered, aspect, aspect);
    case JumpUp:
        return progressNode<VEMetalImageJumpUpAnimationFilter>(offered, aspect);
    case PositiveRotateZ:
        return progressNode<VEMetalImagePositiveRotateZAnimationFilter>(offered, aspect);
    case ReverseRotateZ:
        return progressNode<VEMetalImageReverseRotateZAnimationFilter>(offered, aspect);
    case RotateY:
        return progressNode<VEMetalImageRotateYAnimationFilter>(offered, aspect);
    case RotateX:
        return progressNode<VEMetalImageRotateXAnimationFilter>(offered, aspect);
    case Seesaw:
        return progressNode<VEMetalImageSeesawAnimationFilter>(offered, aspect);
    case Shake:
        return progressNode<VEMetalImageShakeAnimationFilter>(offered, aspect);
    case Heartbeat:
        return progressNode<VEMetalImageHeartbeatAnimationFilter>(offered, aspect);
    case Swing:
        return progressNode<VEMetalImageSwingAnimationFilter>(offered, aspect);
    case Light:
        // This node gets the shaped rise and fall of lightProgress(), not the raw aspect.
        return progressNode<VEMetalImageLightAnimationFilter>(offered, lightProgress(aspect));
    case Printer:
        // No progress is set here: the typing shows in the shortened text that
        // visibleTextForTime() gives.
        return reuseOrMake<VEMetalImagePrinterAnimationFilter>(offered);
    case Move:
    case CyclicRotation:
        return reuseOrMake<VEMetalImageAlphaAnimationFilter>(offered);
    default:
        return nullptr;
    }
}
