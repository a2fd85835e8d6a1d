#include "Core/Project/VESourceInfo.h"

#include "Core/Project/NSStringGeometry.h"
#include "Core/Project/VEPlistValue.h"

using namespace veplist;

std::shared_ptr<VESourceInfo> VESourceInfo::initWithParameterDictionary(const std::optional<foundation::PlistDictView>& dictionary)
{
    auto info = std::make_shared<VESourceInfo>();
    if (!dictionary)
        return info;
    const foundation::PlistDictView& d = *dictionary;
    info->m_isContainAudio = boolValue(d.value(QStringLiteral("isContainAudio")));
    info->m_originalDuration = floatValue(d.value(QStringLiteral("originalDuration")));
    info->m_originalSize = sizeValue(stringValue(d.value(QStringLiteral("originalSize"))));
    info->m_volume = floatValue(d.value(QStringLiteral("volume")));
    info->m_fps = floatValue(d.value(QStringLiteral("fps")));
    info->m_videoCodec = stringValue(d.value(QStringLiteral("videoCodec")));
    info->m_audioCodec = stringValue(d.value(QStringLiteral("audioCodec")));
    info->m_audioSampleRate = intValue(d.value(QStringLiteral("audioSampleRate")));
    info->m_audioChannel = intValue(d.value(QStringLiteral("audioChannel")));
    info->m_assetName = stringValue(d.value(QStringLiteral("assetName")));
    info->m_tempTagName = stringValue(d.value(QStringLiteral("tempTagName")));
    info->m_videoBitRate = intValue(d.value(QStringLiteral("videoBitRate")));
    info->m_audioBitRate = intValue(d.value(QStringLiteral("audioBitRate")));
    return info;
}

foundation::PlistDictBuilder VESourceInfo::parameterDictionary() const
{
    foundation::PlistDictBuilder d{
        {QStringLiteral("isContainAudio"), m_isContainAudio},
        {QStringLiteral("originalDuration"), m_originalDuration},
        {QStringLiteral("originalSize"), stringFromSize(m_originalSize)},
        {QStringLiteral("volume"), m_volume},
        {QStringLiteral("fps"), m_fps},
        {QStringLiteral("audioSampleRate"), static_cast<qlonglong>(m_audioSampleRate)},
        {QStringLiteral("audioChannel"), static_cast<qlonglong>(m_audioChannel)},
        {QStringLiteral("videoBitRate"), static_cast<qlonglong>(m_videoBitRate)},
        {QStringLiteral("audioBitRate"), static_cast<qlonglong>(m_audioBitRate)},
    };
    auto putText = [&d](const char* key, const QString& text) {
        if (!text.isEmpty())
            d.insert(QLatin1String(key), text);
    };
    putText("videoCodec", m_videoCodec);
    putText("audioCodec", m_audioCodec);
    putText("assetName", m_assetName);
    putText("tempTagName", m_tempTagName);
    return d;
}

QVariantMap VESourceInfo::dictionaryOfParameter() const
{
    const foundation::PlistDictBuilder::AsMap asMap;
    return parameterDictionary().toMap();
}

std::shared_ptr<VESourceInfo> VESourceInfo::copy() const
{
    return std::make_shared<VESourceInfo>(*this);
}
