/*
 * Carries an index and two texts between a parameter dictionary and an object, and hands out
 * independent copies.
 */
#include "Core/Project/VEContainer.h"

#include "Core/Project/VEPlistValue.h"

using namespace foundation::plistKeyLiterals;

using namespace veplist;

std::shared_ptr<VEContainer> VEContainer::initWithParameterDictionary(const std::optional<foundation::PlistDictView>& dictionary)
{
    auto container = std::make_shared<VEContainer>();
    // No dictionary still gives a usable container, with index 0 and null texts, never a null
    // pointer.
    if (!dictionary)
        return container;
    container->m_index = int64Value(dictionary->value(QStringLiteral("index")));
    container->m_title = stringValue(dictionary->value(QStringLiteral("title")));
    container->m_describe = stringValue(dictionary->value(QStringLiteral("describe")));
    return container;
}

void VEContainer::putParameters(foundation::PlistDictWriter& d) const
{
    // Only a null text is left out; an empty but non-null one is still put.
    if (!m_describe.isNull())
        d.insert("describe"_plistKey, m_describe);
    // Put even when 0. The cast gives one type where int64_t may be long or long long.
    d.insert("index"_plistKey, static_cast<qlonglong>(m_index));
    if (!m_title.isNull())
        d.insert("title"_plistKey, m_title);
}

QVariantMap VEContainer::dictionaryOfParameter() const
{
    return foundation::PlistDictWriter::map([this](foundation::PlistDictWriter& d) { putParameters(d); });
}

std::shared_ptr<VEContainer> VEContainer::copy() const
{
    return std::make_shared<VEContainer>(*this);
}
