/*
 * Loads, saves and copies a clip's static transform. Both output forms go through putParameters,
 * so a new field needs one line there and one in the reader under the same key.
 */
#include "Core/Project/VETransformParameter.h"

#include "Core/Project/NSStringGeometry.h"
#include "Core/Project/VEPlistValue.h"

using namespace foundation::plistKeyLiterals;

using namespace veplist;

std::shared_ptr<VETransformParameter> VETransformParameter::initWithParameterDictionary(
    const std::optional<foundation::PlistDictView>& dictionary)
{
    auto parameter = std::make_shared<VETransformParameter>();
    // No dictionary is not the same as an empty one: none keeps opacity 1 and scale {1, 1}, an
    // empty one gives opacity 0 and scale {0, 0}.
    if (!dictionary)
        return parameter;
    const foundation::PlistDictView& d = *dictionary;
    parameter->m_scalePoint = platformPointAt(d, QStringLiteral("scalePoint"));
    parameter->m_anchorPoint = platformPointAt(d, QStringLiteral("anchorPoint"));
    parameter->m_rotate = floatAt(d, "rotate");
    parameter->m_opacity = floatAt(d, "opacity");
    parameter->m_supportTransform = boolAt(d, "isSupportTransform");
    return parameter;
}

void VETransformParameter::putParameters(foundation::PlistDictWriter& d) const
{
    d.insert("anchorPoint"_plistKey, platformPointText(m_anchorPoint).view());
    d.insert("isSupportTransform"_plistKey, m_supportTransform);
    d.insert("opacity"_plistKey, static_cast<double>(m_opacity));
    d.insert("rotate"_plistKey, static_cast<double>(m_rotate));
    d.insert("scalePoint"_plistKey, platformPointText(m_scalePoint).view());
}

QVariantMap VETransformParameter::dictionaryOfParameter() const
{
    return foundation::PlistDictWriter::map([this](foundation::PlistDictWriter& d) { putParameters(d); });
}

std::shared_ptr<VETransformParameter> VETransformParameter::copy() const
{
    // The members are plain values, so the copy shares nothing with the original.
    return std::make_shared<VETransformParameter>(*this);
}
