#include "Core/Parameters/VEAnimation.h"

#include "Core/Project/VEPlistValue.h"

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
    d.insert(QStringLiteral("animationType"), qint64(animationType()));
    d.insert(QStringLiteral("animationTypeCycleType"), qint64(m_animationTypeCycleType));
    d.insert(QStringLiteral("cycleAnimationDuration"), m_cycleAnimationDuration);
    d.insert(QStringLiteral("hiddenCycleAnimation"), m_hiddenCycleAnimation);
    d.insert(QStringLiteral("hiddenInAnimation"), m_hiddenInAnimation);
    d.insert(QStringLiteral("hiddenOutAnimation"), m_hiddenOutAnimation);
    d.insert(QStringLiteral("hiddenSpecialTextAnimation"), m_hiddenSpecialTextAnimation);
    d.insert(QStringLiteral("inAnimationDuration"), m_inAnimationDuration);
    d.insert(QStringLiteral("inAnimationTypeBaseType"), qint64(m_inAnimationTypeBaseType));
    d.insert(QStringLiteral("intervalDuration"), m_intervalDuration);
    d.insert(QStringLiteral("isEntrance"), m_isEntrance);
    d.insert(QStringLiteral("outAnimationDuration"), m_outAnimationDuration);
    d.insert(QStringLiteral("outAnimationTypeBaseType"), qint64(m_outAnimationTypeBaseType));
    d.insert(QStringLiteral("specialTextDuration"), m_specialTextDuration);
    d.insert(QStringLiteral("specialTextType"), qint64(m_specialTextType));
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
