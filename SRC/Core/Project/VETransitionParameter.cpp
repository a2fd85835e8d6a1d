#include "Core/Project/VETransitionParameter.h"

#include "Core/Project/VEPlistValue.h"

using namespace veplist;

std::shared_ptr<VETransition> VETransition::initWithParameterDictionary(const std::optional<foundation::PlistDictView>& dictionary)
{
    auto transition = std::make_shared<VETransition>();
    if (!dictionary)
        return transition;
    const foundation::PlistDictView& d = *dictionary;
    transition->m_transitionType = intValue(d.value(QStringLiteral("transitionType")));
    transition->m_duration = floatValue(d.value(QStringLiteral("duration")));
    transition->m_sourceLocationType = int64Value(d.value(QStringLiteral("sourceLocationType")));
    transition->m_hidden = boolValue(d.value(QStringLiteral("hidden")));
    return transition;
}

foundation::PlistDictBuilder VETransition::parameterDictionary() const
{
    return {
        {QStringLiteral("transitionType"), static_cast<qulonglong>(static_cast<uint32_t>(m_transitionType))},
        {QStringLiteral("duration"), m_duration},
        {QStringLiteral("sourceLocationType"), static_cast<qlonglong>(m_sourceLocationType)},
        {QStringLiteral("hidden"), m_hidden},
    };
}

QVariantMap VETransition::dictionaryOfParameter() const
{
    const foundation::PlistDictBuilder::AsMap asMap;
    return parameterDictionary().toMap();
}

std::shared_ptr<VETransition> VETransition::copy() const
{
    return std::make_shared<VETransition>(*this);
}

std::shared_ptr<VETransitionParameter> VETransitionParameter::initWithParameterDictionary(
    const std::optional<foundation::PlistDictView>& dictionary)
{
    auto parameter = std::make_shared<VETransitionParameter>();
    parameter->m_supportTransition = false;
    if (!dictionary)
        return parameter;
    const foundation::PlistDictView& d = *dictionary;
    parameter->m_supportTransition = boolValue(d.value(QStringLiteral("supportTransition")));
    parameter->m_headTransition = VETransition::initWithParameterDictionary(d.dict(QStringLiteral("headTransition")));
    parameter->m_tailTransition = VETransition::initWithParameterDictionary(d.dict(QStringLiteral("tailTransition")));
    return parameter;
}

foundation::PlistDictBuilder VETransitionParameter::parameterDictionary() const
{
    foundation::PlistDictBuilder d{{QStringLiteral("supportTransition"), m_supportTransition}};
    if (m_headTransition)
        d.insert(QStringLiteral("headTransition"), m_headTransition->parameterDictionary());
    if (m_tailTransition)
        d.insert(QStringLiteral("tailTransition"), m_tailTransition->parameterDictionary());
    return d;
}

QVariantMap VETransitionParameter::dictionaryOfParameter() const
{
    const foundation::PlistDictBuilder::AsMap asMap;
    return parameterDictionary().toMap();
}

std::shared_ptr<VETransitionParameter> VETransitionParameter::copy() const
{
    auto parameter = std::make_shared<VETransitionParameter>();
    parameter->m_supportTransition = m_supportTransition;
    parameter->m_headTransition = m_headTransition ? m_headTransition->copy() : nullptr;
    parameter->m_tailTransition = m_tailTransition ? m_tailTransition->copy() : nullptr;
    return parameter;
}
