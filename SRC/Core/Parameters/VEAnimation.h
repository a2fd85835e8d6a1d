#pragma once
// A clip's choice of animation: an in/out pair, a repeating cycle or a special
// text animation, with the durations that time them. The clip evaluates it at
// every frame; this object only stores the choice.

#include "platform/foundation/PlistDictWriter.h"
#include "platform/foundation/PlistView.h"
#include <QVariantMap>

#include <cstdint>
#include <memory>
#include <optional>

class VEAnimation {
public:
    // A new object's defaults: no animation, every duration 1 s, no interval.
    VEAnimation();

    // std::nullopt reads from nothing: every field 0 or off, durations included.
    static std::shared_ptr<VEAnimation> initWithParameterDictionary(const std::optional<foundation::PlistDictView>& dictionary);
    QVariantMap dictionaryOfParameter() const;
    // The same, put as it is made (written straight into a file).
    void putParameters(foundation::PlistDictWriter& d) const;
    std::shared_ptr<VEAnimation> copy() const;

    // 0 none, 1 in/out, 2 cycle, 3 special text. A stored kind reads as 0 when
    // nothing is chosen and the special text type is the "none" text type 14.
    int64_t animationType() const;
    void setAnimationType(int64_t value) { m_animationType = value; }

    int64_t inAnimationTypeBaseType() const { return m_inAnimationTypeBaseType; }
    void setInAnimationTypeBaseType(int64_t value) { m_inAnimationTypeBaseType = value; }
    int64_t outAnimationTypeBaseType() const { return m_outAnimationTypeBaseType; }
    void setOutAnimationTypeBaseType(int64_t value) { m_outAnimationTypeBaseType = value; }
    int64_t animationTypeCycleType() const { return m_animationTypeCycleType; }
    void setAnimationTypeCycleType(int64_t value) { m_animationTypeCycleType = value; }
    int64_t specialTextType() const { return m_specialTextType; }
    void setSpecialTextType(int64_t value) { m_specialTextType = value; }

    bool isHiddenInAnimation() const { return m_hiddenInAnimation; }
    void setHiddenInAnimation(bool value) { m_hiddenInAnimation = value; }
    bool isHiddenOutAnimation() const { return m_hiddenOutAnimation; }
    void setHiddenOutAnimation(bool value) { m_hiddenOutAnimation = value; }
    // Switches off the cycle animation and the special text animation alike.
    bool isHiddenCycleType() const { return m_hiddenCycleAnimation; }
    void setHiddenCycleAnimation(bool value) { m_hiddenCycleAnimation = value; }
    // Kept for the application; the evaluation does not read it.
    bool isHiddenSpecialTextType() const { return m_hiddenSpecialTextAnimation; }
    void setHiddenSpecialTextAnimation(bool value) { m_hiddenSpecialTextAnimation = value; }
    bool isEntrance() const { return m_isEntrance; }
    void setIsEntrance(bool value) { m_isEntrance = value; }

    double inAnimationDuration() const { return m_inAnimationDuration; }
    void setInAnimationDuration(double value) { m_inAnimationDuration = value; }
    double outAnimationDuration() const { return m_outAnimationDuration; }
    void setOutAnimationDuration(double value) { m_outAnimationDuration = value; }
    double cycleAnimationDuration() const { return m_cycleAnimationDuration; }
    void setCycleAnimationDuration(double value) { m_cycleAnimationDuration = value; }
    double intervalDuration() const { return m_intervalDuration; }
    void setIntervalDuration(double value) { m_intervalDuration = value; }
    double specialTextDuration() const { return m_specialTextDuration; }
    void setSpecialTextDuration(double value) { m_specialTextDuration = value; }

private:
    struct Bare {};
    explicit VEAnimation(Bare) {}

    int64_t m_animationType = 0;
    int64_t m_inAnimationTypeBaseType = 0;
    int64_t m_outAnimationTypeBaseType = 0;
    int64_t m_animationTypeCycleType = 0;
    int64_t m_specialTextType = 0;
    bool m_hiddenInAnimation = false;
    bool m_hiddenOutAnimation = false;
    bool m_hiddenCycleAnimation = false;
    bool m_hiddenSpecialTextAnimation = false;
    bool m_isEntrance = false;
    double m_inAnimationDuration = 0;
    double m_outAnimationDuration = 0;
    double m_cycleAnimationDuration = 0;
    double m_intervalDuration = 0;
    double m_specialTextDuration = 0;
};
