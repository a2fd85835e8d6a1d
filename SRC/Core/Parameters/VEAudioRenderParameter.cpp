#include "Core/Parameters/VEAudioRenderParameter.h"

#include "Core/Project/VEPlistValue.h"

using namespace foundation::plistKeyLiterals;

using namespace veplist;

std::shared_ptr<VEAudioRenderParameter> VEAudioRenderParameter::defaultAudioRenderParameter()
{
    auto parameter = std::make_shared<VEAudioRenderParameter>();
    parameter->m_mute = false;
    parameter->m_volume = 1.0f;
    parameter->m_enableEQFilter = false;
    parameter->setGains({});
    parameter->m_enablePitchShift = false;
    parameter->m_shiftDegree = 0;
    parameter->m_enableDenoise = false;
    parameter->m_denoiseLevel = 0;
    parameter->m_audioPeakEffectType = 0;
    return parameter;
}

std::shared_ptr<VEAudioRenderParameter> VEAudioRenderParameter::initWithParameterDictionary(
    const std::optional<foundation::PlistDictView>& dictionary)
{
    auto parameter = std::make_shared<VEAudioRenderParameter>();
    if (!dictionary)
        return parameter;
    const foundation::PlistDictView& d = *dictionary;
    VEAudioRenderParameter& p = *parameter;
    p.m_enableEQFilter = boolAt(d, "enableEQFilter");
    p.m_enableDenoise = boolAt(d, "enableDenoise");
    p.m_enablePitchShift = boolAt(d, "enablePitchShift");
    p.m_s31Gain = floatAt(d, "s31Gain");
    p.m_s62Gain = floatAt(d, "s62Gain");
    p.m_s125Gain = floatAt(d, "s125Gain");
    p.m_s250Gain = floatAt(d, "s250Gain");
    p.m_s500Gain = floatAt(d, "s500Gain");
    p.m_s1KGain = floatAt(d, "s1KGain");
    p.m_s2KGain = floatAt(d, "s2KGain");
    p.m_s4KGain = floatAt(d, "s4KGain");
    p.m_s8KGain = floatAt(d, "s8KGain");
    p.m_s16KGain = floatAt(d, "s16KGain");
    p.m_shiftDegree = floatAt(d, "shiftDegree");
    p.m_denoiseLevel = intAt(d, "denoiseLevel");
    p.m_audioPeakEffectType = intAt(d, "audioPeakEffectType");
    p.m_volume = floatAt(d, "volume");
    p.m_mute = boolAt(d, "mute");
    return parameter;
}

void VEAudioRenderParameter::putParameters(foundation::PlistDictWriter& d) const
{
    d.insert("audioPeakEffectType"_plistKey, qint64(m_audioPeakEffectType));
    d.insert("denoiseLevel"_plistKey, qint64(m_denoiseLevel));
    d.insert("enableDenoise"_plistKey, m_enableDenoise);
    d.insert("enableEQFilter"_plistKey, m_enableEQFilter);
    d.insert("enablePitchShift"_plistKey, m_enablePitchShift);
    d.insert("mute"_plistKey, m_mute);
    d.insert("s125Gain"_plistKey, double(m_s125Gain));
    d.insert("s16KGain"_plistKey, double(m_s16KGain));
    d.insert("s1KGain"_plistKey, double(m_s1KGain));
    d.insert("s250Gain"_plistKey, double(m_s250Gain));
    d.insert("s2KGain"_plistKey, double(m_s2KGain));
    d.insert("s31Gain"_plistKey, double(m_s31Gain));
    d.insert("s4KGain"_plistKey, double(m_s4KGain));
    d.insert("s500Gain"_plistKey, double(m_s500Gain));
    d.insert("s62Gain"_plistKey, double(m_s62Gain));
    d.insert("s8KGain"_plistKey, double(m_s8KGain));
    d.insert("shiftDegree"_plistKey, double(m_shiftDegree));
    d.insert("volume"_plistKey, double(m_volume));
}

QVariantMap VEAudioRenderParameter::dictionaryOfParameter() const
{
    return foundation::PlistDictWriter::map([this](foundation::PlistDictWriter& d) { putParameters(d); });
}

std::shared_ptr<VEAudioRenderParameter> VEAudioRenderParameter::copy() const
{
    return std::make_shared<VEAudioRenderParameter>(*this);
}

std::array<float, 10> VEAudioRenderParameter::gains() const
{
    return {m_s31Gain, m_s62Gain, m_s125Gain, m_s250Gain, m_s500Gain,
            m_s1KGain, m_s2KGain, m_s4KGain, m_s8KGain, m_s16KGain};
}

void VEAudioRenderParameter::setGains(const std::array<float, 10>& gains)
{
    float* fields[10] = {&m_s31Gain, &m_s62Gain, &m_s125Gain, &m_s250Gain, &m_s500Gain,
                         &m_s1KGain, &m_s2KGain, &m_s4KGain, &m_s8KGain, &m_s16KGain};
    for (size_t i = 0; i < gains.size(); ++i)
        *fields[i] = gains[i];
}
