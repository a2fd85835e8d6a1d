#include "Core/Project/VETextSource.h"

#include "Core/Project/VEPlistValue.h"

using namespace veplist;

VETextSource::VETextSource()
{
    setDuration(4.0);
}

VETextSource::~VETextSource() = default;

void VETextSource::readParameterDictionary(const QVariantMap& d, const QString& projectPath, bool fetchData)
{
    VESource::readParameterDictionary(d, projectPath, fetchData);
    const auto older = parameterFileDictionary();
    m_textParameterDictionary = older ? *older : mapValue(d.value(QStringLiteral("textParameter"))).value_or(QVariantMap());
    m_animationTextType = intValue(d.value(QStringLiteral("animationTextType")));
    m_text = stringValue(d.value(QStringLiteral("text")));
}

QVariantMap VETextSource::dictionaryOfParameter() const
{
    QVariantMap d = VESource::dictionaryOfParameter();
    d.insert(QStringLiteral("animationTextType"), static_cast<qulonglong>(static_cast<uint32_t>(m_animationTextType)));
    if (!m_text.isNull())
        d.insert(QStringLiteral("text"), m_text);
    d.insert(QStringLiteral("textParameter"), m_textParameterDictionary);
    return d;
}

std::shared_ptr<VESource> VETextSource::copy() const
{
    auto source = std::make_shared<VETextSource>();
    copySourceFieldsTo(*source);
    source->m_animationTextType = m_animationTextType;
    source->m_text = m_text;
    source->m_textParameterDictionary = m_textParameterDictionary;
    return source;
}
