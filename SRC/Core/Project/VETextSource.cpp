#include "Core/Project/VETextSource.h"

#include "Core/Project/VEPlistValue.h"
#include "Core/Project/VETextParameter.h"

using namespace veplist;

VETextSource::VETextSource()
    : m_textParameter(std::make_shared<VETextParameter>())
{
    setDuration(4.0);
}

VETextSource::~VETextSource() = default;

void VETextSource::setTextParameter(std::shared_ptr<VETextParameter> value)
{
    m_textParameter = value ? std::move(value) : std::make_shared<VETextParameter>();
}

void VETextSource::readParameterDictionary(const QVariantMap& d, const QString& projectPath, bool fetchData)
{
    VESource::readParameterDictionary(d, projectPath, fetchData);
    if (const auto older = parameterFileDictionary()) {
        setTextParameter(VETextParameter::initWithParameterDictionary(older));
        m_textParameter->setIsSupportAnimationText(boolValue(older->value(QStringLiteral("isSupportAnimationText"))));
    } else {
        setTextParameter(VETextParameter::initWithParameterDictionary(mapValue(d.value(QStringLiteral("textParameter")))));
    }
    m_animationTextType = intValue(d.value(QStringLiteral("animationTextType")));
    m_text = stringValue(d.value(QStringLiteral("text")));
}

QVariantMap VETextSource::dictionaryOfParameter() const
{
    QVariantMap d = VESource::dictionaryOfParameter();
    d.insert(QStringLiteral("animationTextType"), static_cast<qulonglong>(static_cast<uint32_t>(m_animationTextType)));
    if (!m_text.isNull())
        d.insert(QStringLiteral("text"), m_text);
    d.insert(QStringLiteral("textParameter"), m_textParameter->dictionaryOfParameter());
    return d;
}

std::shared_ptr<VESource> VETextSource::copy() const
{
    auto source = std::make_shared<VETextSource>();
    copySourceFieldsTo(*source);
    source->m_animationTextType = m_animationTextType;
    source->m_text = m_text;
    source->m_textParameter = m_textParameter->copy();
    return source;
}
