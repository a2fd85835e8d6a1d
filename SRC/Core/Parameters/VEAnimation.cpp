#include "Core/Parameters/VEAnimation.h"

#include "Core/Project/VEPlistValue.h"

using namespace foundation::plistKeyLiterals;

using namespace veplist;

namespace {

// The special text type that means "no text animation".
constexpr int64_t kSpecialTextNone = 14;
} // namespace

VEAnimation::VEAnimation()
    : m_inAnimationDuration(1)
    , m_outAnimationDuration(1)
    , m_cycleAnimationDuration(1)
    , m_intervalDuration(0)
    , m_specialTextDuration(1)
{
}

int64_t VEAnimation::animationType() const
{
    if (m_animationTypeCycleType == 0 && m_inAnimationTypeBaseType == 0 && m_outAnimationTypeBaseType == 0
        && m_specialTextType == kSpecialTextNone)
        return 0;
    return m_animationType;
}

std::shared_ptr<VEAnimation> VEAnimation::initWithParameterDictionary(const std::optional<foundation::PlistDictView>& dictionary)
{
    // Reading starts from a bare object: an absent key is 0 or off, durations included.
    auto animation = std::shared_ptr<VEAnimation>(new VEAnimation(Bare{}));
    if (!dictionary)
        return animation;
    const foundation::PlistDictView& d = *dictionary;
    animation->m_animationType = int64At(d, "animationType");
    animation->m_inAnimationTypeBaseType = int64At(d, "inAnimationTypeBaseType");
    animation->m_outAnimationTypeBaseType = int64At(d, "outAnimationTypeBaseType");
    animation->m_animationTypeCycleType = int64At(d, "animationTypeCycleType");
    animation->m_specialTextType = int64At(d, "specialTextType");
    animation->m_hiddenInAnimation = boolAt(d, "hiddenInAnimation");
    animation->m_hiddenOutAnimation = boolAt(d, "hiddenOutAnimation");
    animation->m_hiddenCycleAnimation = boolAt(d, "hiddenCycleAnimation");
    animation->m_hiddenSpecialTextAnimation = boolAt(d, "hiddenSpecialTextAnimation");
    animation->m_isEntrance = boolAt(d, "isEntrance");
    // Durations travel through single precision.
    animation->m_inAnimationDuration = floatAt(d, "inAnimationDuration");
    animation->m_outAnimationDuration = floatAt(d, "outAnimationDuration");
    animation->m_cycleAnimationDuration = floatAt(d, "cycleAnimationDuration");
    animation->m_intervalDuration = floatAt(d, "intervalDuration");
    animation->m_specialTextDuration = floatAt(d, "specialTextDuration");
    return animation;
}

void VEAnimation::putParameters(foundation::PlistDictWriter& d) const
{
    d.insert("animationType"_plistKey, qint64(animationType()));
    d.insert("animationTypeCycleType"_plistKey, qint64(m_animationTypeCycleType));
    d.insert("cycleAnimationDuration"_plistKey, m_cycleAnimationDuration);
    d.insert("hiddenCycleAnimation"_plistKey, m_hiddenCycleAnimation);
    d.insert("hiddenInAnimation"_plistKey, m_hiddenInAnimation);
    d.insert("hiddenOutAnimation"_plistKey, m_hiddenOutAnimation);
    d.insert("hiddenSpecialTextAnimation"_plistKey, m_hiddenSpecialTextAnimation);
    d.insert("inAnimationDuration"_plistKey, m_inAnimationDuration);
    d.insert("inAnimationTypeBaseType"_plistKey, qint64(m_inAnimationTypeBaseType));
    d.insert("intervalDuration"_plistKey, m_intervalDuration);
    d.insert("isEntrance"_plistKey, m_isEntrance);
    d.insert("outAnimationDuration"_plistKey, m_outAnimationDuration);
    d.insert("outAnimationTypeBaseType"_plistKey, qint64(m_outAnimationTypeBaseType));
    d.insert("specialTextDuration"_plistKey, m_specialTextDuration);
    d.insert("specialTextType"_plistKey, qint64(m_specialTextType));
}

QVariantMap VEAnimation::dictionaryOfParameter() const
{
    return foundation::PlistDictWriter::map([this](foundation::PlistDictWriter& d) { putParameters(d); });
}

std::shared_ptr<VEAnimation> VEAnimation::copy() const
{
    auto animation = std::make_shared<VEAnimation>(*this);
    animation->m_animationType = animationType();
    return animation;
}
