/*
 * Converts a clip's media facts to plist entries and back. The reader fills a fresh object from a
 * dictionary, and putParameters writes the same thirteen keys, so a new field needs a line in
 * both.
 */
#include "Core/Project/VESourceInfo.h"

#include "Core/Project/NSStringGeometry.h"
#include "Core/Project/VEPlistValue.h"

using namespace foundation::plistKeyLiterals;

using namespace veplist;

std::shared_ptr<VESourceInfo> VESourceInfo::initWithParameterDictionary(const std::optional<foundation::PlistDictView>& dictionary)
{
    auto info = std::make_shared<VESourceInfo>();
    // No dictionary and an empty one differ: without one fps stays 25, while an empty one sets it
    // to 0.
    if (!dictionary)
        return info;
    const foundation::PlistDictView& d = *dictionary;
    info->m_isContainAudio = boolAt(d, "isContainAudio");
    info->m_originalDuration = floatAt(d, "originalDuration");
    info->m_originalSize = engineSizeAt(d, QStringLiteral("originalSize"));
    info->m_volume = floatAt(d, "volume");
    info->m_fps = floatAt(d, "fps");
    info->m_videoCodec = stringValue(d.value(QStringLiteral("videoCodec")));
    info->m_audioCodec = stringValue(d.value(QStringLiteral("audioCodec")));
    info->m_audioSampleRate = intAt(d, "audioSampleRate");
    info->m_audioChannel = intAt(d, "audioChannel");
    info->m_assetName = stringValue(d.value(QStringLiteral("assetName")));
    info->m_tempTagName = stringValue(d.value(QStringLiteral("tempTagName")));
    info->m_videoBitRate = intAt(d, "videoBitRate");
    info->m_audioBitRate = intAt(d, "audioBitRate");
    return info;
}

void VESourceInfo::putParameters(foundation::PlistDictWriter& d) const
{
    // Empty text leaves its key out. The reader then gets no text for it, so a cleared codec does
    // not return as "H264".
    auto putText = [&d](const foundation::PlistKey& key, const QString& text) {
        if (!text.isEmpty())
            d.insert(key, text);
    };
    putText("assetName"_plistKey, m_assetName);
    d.insert("audioBitRate"_plistKey, static_cast<qlonglong>(m_audioBitRate));
    d.insert("audioChannel"_plistKey, static_cast<qlonglong>(m_audioChannel));
    putText("audioCodec"_plistKey, m_audioCodec);
    d.insert("audioSampleRate"_plistKey, static_cast<qlonglong>(m_audioSampleRate));
    d.insert("fps"_plistKey, m_fps);
    d.insert("isContainAudio"_plistKey, m_isContainAudio);
    d.insert("originalDuration"_plistKey, m_originalDuration);
    // The text is a temporary that lives until insert returns, so the view is valid for this call
    // only.
    d.insert("originalSize"_plistKey, engineSizeText(m_originalSize).view());
    putText("tempTagName"_plistKey, m_tempTagName);
    d.insert("videoBitRate"_plistKey, static_cast<qlonglong>(m_videoBitRate));
    putText("videoCodec"_plistKey, m_videoCodec);
    d.insert("volume"_plistKey, m_volume);
}

QVariantMap VESourceInfo::dictionaryOfParameter() const
{
    // Runs putParameters on a writer that builds a map, which keeps the keys of both forms the
    // same.
    return foundation::PlistDictWriter::map([this](foundation::PlistDictWriter& d) { putParameters(d); });
}

std::shared_ptr<VESourceInfo> VESourceInfo::copy() const
{
    // Member-wise copy: later changes to either object do not reach the other.
    return std::make_shared<VESourceInfo>(*this);
}
