/*
 * Loads, saves and copies a clip's transition settings. The outer object holds up to two halves
 * and passes each step on to them, so a half's keys are known only to VETransition. Both output
 * forms of each class go through its putParameters.
 */
#include "Core/Project/VETransitionParameter.h"

#include "Core/Project/VEPlistValue.h"

using namespace foundation::plistKeyLiterals;

using namespace veplist;

std::shared_ptr<VETransition> VETransition::initWithParameterDictionary(const std::optional<foundation::PlistDictView>& dictionary)
{
    auto transition = std::make_shared<VETransition>();
    // Gives an object of type 0 rather than null, which is why both halves are set once the outer
    // object has been read from a dictionary.
    if (!dictionary)
        return transition;
    const foundation::PlistDictView& d = *dictionary;
    transition->m_transitionType = intAt(d, "transitionType");
    transition->m_duration = floatAt(d, "duration");
    transition->m_sourceLocationType = int64At(d, "sourceLocationType");
    transition->m_hidden = boolAt(d, "hidden");
    return transition;
}

void VETransition::putParameters(foundation::PlistDictWriter& d) const
{
    d.insert("duration"_plistKey, m_duration);
    d.insert("hidden"_plistKey, m_hidden);
    d.insert("sourceLocationType"_plistKey, static_cast<qlonglong>(m_sourceLocationType));
    // Goes through the unsigned 32-bit form: 7 stays 7, while −1 would be written as 4294967295.
    d.insert("transitionType"_plistKey, static_cast<qulonglong>(static_cast<uint32_t>(m_transitionType)));
}

QVariantMap VETransition::dictionaryOfParameter() const
{
    return foundation::PlistDictWriter::map([this](foundation::PlistDictWriter& d) { putParameters(d); });
}

std::shared_ptr<VETransition> VETransition::copy() const
{
    return std::make_shared<VETransition>(*this);
}

std::shared_ptr<VETransitionParameter> VETransitionParameter::initWithParameterDictionary(
    const std::optional<foundation::PlistDictView>& dictionary)
{
    auto parameter = std::make_shared<VETransitionParameter>();
    // The constructor turns support on; it is cleared here so that the early return below gives
    // support off.
    parameter->m_supportTransition = false;
    if (!dictionary)
        return parameter;
    const foundation::PlistDictView& d = *dictionary;
    parameter->m_supportTransition = boolAt(d, "supportTransition");
    parameter->m_headTransition = VETransition::initWithParameterDictionary(d.dict(QStringLiteral("headTransition")));
    parameter->m_tailTransition = VETransition::initWithParameterDictionary(d.dict(QStringLiteral("tailTransition")));
    return parameter;
}

void VETransitionParameter::putParameters(foundation::PlistDictWriter& d) const
{
    // A null half writes no key. Saving and loading therefore turns null into a transition of type
    // 0, so test the type as well as the pointer.
    if (m_headTransition)
        d.insertDictionary("headTransition"_plistKey,
                           [this](foundation::PlistDictWriter& c) { m_headTransition->putParameters(c); });
    d.insert("supportTransition"_plistKey, m_supportTransition);
    if (m_tailTransition)
        d.insertDictionary("tailTransition"_plistKey,
                           [this](foundation::PlistDictWriter& c) { m_tailTransition->putParameters(c); });
}

QVariantMap VETransitionParameter::dictionaryOfParameter() const
{
    return foundation::PlistDictWriter::map([this](foundation::PlistDictWriter& d) { putParameters(d); });
}

std::shared_ptr<VETransitionParameter> VETransitionParameter::copy() const
{
    // Built field by field, because copying the whole object would copy the shared pointers and
    // leave both clips editing the same halves.
    auto parameter = std::make_shared<VETransitionParameter>();
    parameter->m_supportTransition = m_supportTransition;
    parameter->m_headTransition = m_headTransition ? m_headTransition->copy() : nullptr;
    parameter->m_tailTransition = m_tailTransition ? m_tailTransition->copy() : nullptr;
    return parameter;
}
