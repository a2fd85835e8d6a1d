#pragma once
// A clip's animation evaluated at a clip-local time t (seconds from the
// clip's start): the GPU animation node its picture passes through, the
// affine transform of its placement and, for text clips, the text shown.
// The render pipeline asks at every frame, offering the previous frame's node
// for reuse. Everything here is stateless and reads the clip only.
//
// Show types: 0 nothing; 1 to 13 the base types (in or out phase); 14 to 23
// the cycle types plus 13; 24, 26 and 28 the special text types 15, 17, 19.
// The aspect says how far the animation has got: -1 to 0 in an in phase,
// 0 to 1 in an out phase or a cycle, 0 upwards for a special text animation.

#include <QRectF>
#include <QString>
#include <QTransform>

#include <cstdint>
#include <memory>
#include <optional>

class VEAnimation;
class VEMetalImageOutput;
class VESource;

class VESourceAnimation {
public:
    enum ShowType : int64_t {
        None = 0, Alpha = 1, ToRight = 2, ToLeft = 3, ToUp = 4, ToDown = 5, Enlarge = 6, Shrink = 7,
        ScrollRight = 8, ScrollLeft = 9, ScrollUp = 10, ScrollDown = 11, Blur = 12, HorizentalBlur = 13,
        JumpUp = 14, PositiveRotateZ = 15, ReverseRotateZ = 16, RotateY = 17, RotateX = 18, Seesaw = 19,
        Shake = 20, Heartbeat = 21, Swing = 22, Light = 23, Printer = 24, Move = 26, CyclicRotation = 28,
    };

    // The node for the clip's own animation at t, or none.
    static std::shared_ptr<VEMetalImageOutput> updateAnimationFilterWithTime(
        const VESource& source, double time, const std::shared_ptr<VEMetalImageOutput>& reuseFilter);
    // The type numbers come from `animation`; durations, interval and hidden
    // flags from the clip's own animation.
    static std::shared_ptr<VEMetalImageOutput> fetchAnimationFilterWithAnimation(
        const VESource& source, const VEAnimation& animation, double time,
        const std::shared_ptr<VEMetalImageOutput>& reuseFilter);
    static int64_t fetchAnimationShowTypeWithAnimation(const VESource& source, const VEAnimation& animation,
                                                       double time);
    static double fetchAspectWithAimation(const VESource& source, const VEAnimation& animation, double time);
    // The offered node is kept when it is exactly of the kind's class (a node
    // of another kind is never reused under the plain fade's class); otherwise
    // a new node of the class. None for show type 0 and unknown numbers.
    static std::shared_ptr<VEMetalImageOutput> fetchAnimationFilterWithType(
        int64_t showType, double aspect, double time, const std::shared_ptr<VEMetalImageOutput>& reuseFilter);

    // The placement transform for the clip's own animation at t.
    static QTransform renderAnimationTransformWithTime(const VESource& source, double time);
    // The identity for every number without a transform of its own.
    static QTransform fetchAnimationTransformWithType(const VESource& source, int64_t showType, double aspect,
                                                      double time);
    // The same, for a clip frame of W × H canvas pixels (scaled size).
    static QTransform animationTransform(int64_t showType, double aspect, double width, double height);

    // The blur radius the blur animation nodes get: 3 × |aspect|, held to the
    // range their sample tables are sized for.
    static float blurRadiusForAspect(double aspect);
    // The progress of the flash cycle at an aspect.
    static float lightProgress(double aspect);

    // The number of characters a typewriter text of `length` UTF-16 units
    // shows at an aspect: min(⌈length × aspect⌉, length), never below 0.
    static qsizetype typewriterCharacterCount(qsizetype length, double aspect);

    // The text a text clip shows at t: the whole text, or for a typewriter
    // animation its first characters; none for any other clip. The hidden
    // flags are not consulted: a hidden typewriter still reveals the text.
    // The text clip's drawing attributes (at scale 1, with or without the
    // outline) apply to it unchanged.
    static std::optional<QString> visibleTextForTime(const VESource& source, double time);

    // The clip's placement rectangle, whatever t is.
    static QRectF renderRectForTime(const VESource& source, double time);
};
