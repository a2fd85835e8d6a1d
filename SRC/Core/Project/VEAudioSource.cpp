#include "Core/Project/VEAudioSource.h"

#include "Core/Parameters/VEAudioRenderParameter.h"
#include "Core/Parameters/VEKeyFramesParameter.h"
#include "Core/Project/VEKeyFramesPoint.h"
#include "Core/Project/VEPlistValue.h"
#include "Core/Project/VESpeedMap.h"

#include <algorithm>
#include <cmath>

using namespace veplist;

VEAudioSource::VEAudioSource()
    : m_audioRenderParameter(std::make_shared<VEAudioRenderParameter>())
{
    setStartTime(0);
    m_audioRenderParameter->setVolume(1.0f);
    updateSpeedState();
}

VEAudioSource::~VEAudioSource() = default;

QStringList VEAudioSource::supportedFileTypes()
{
    return {QStringLiteral("wav"),  QStringLiteral("mp3"), QStringLiteral("aac"), QStringLiteral("ac3"),
            QStringLiteral("aiff"), QStringLiteral("aif"), QStringLiteral("aifc"), QStringLiteral("caf"),
            QStringLiteral("m4a"),  QStringLiteral("snd"), QStringLiteral("au"),  QStringLiteral("atds")};
}

void VEAudioSource::readParameterDictionary(const QVariantMap& d, const QString& projectPath, bool fetchData)
{
    VESource::readParameterDictionary(d, projectPath, fetchData);
    if (const auto older = parameterFileDictionary()) {
        setAudioRenderParameter(VEAudioRenderParameter::initWithParameterDictionary(older));
        m_speed = floatValue(older->value(QStringLiteral("speed")));
    } else {
        setAudioRenderParameter(VEAudioRenderParameter::initWithParameterDictionary(
            mapValue(d.value(QStringLiteral("audioRenderParameter")))));
        m_speed = std::max(0.0f, floatValue(d.value(QStringLiteral("speed"))));
    }
    updateSpeedState();
    m_audioTailTransitionDuration = floatValue(d.value(QStringLiteral("audioTailTransitionDuration")));
    m_audioHeadTransitionDuration = floatValue(d.value(QStringLiteral("audioHeadTransitionDuration")));
    m_audioHeadTransitionEnabled = boolValue(d.value(QStringLiteral("audioHeadTransitionEnabled")));
    m_audioTailTransitionEnabled = boolValue(d.value(QStringLiteral("audioTailTransitionEnabled")));
}

QVariantMap VEAudioSource::dictionaryOfParameter() const
{
    QVariantMap d = VESource::dictionaryOfParameter();
    d.insert(QStringLiteral("audioTailTransitionDuration"), m_audioTailTransitionDuration);
    d.insert(QStringLiteral("audioHeadTransitionDuration"), m_audioHeadTransitionDuration);
    d.insert(QStringLiteral("audioHeadTransitionEnabled"), m_audioHeadTransitionEnabled ? QStringLiteral("1") : QStringLiteral("0"));
    d.insert(QStringLiteral("audioTailTransitionEnabled"), m_audioTailTransitionEnabled ? QStringLiteral("1") : QStringLiteral("0"));
    d.insert(QStringLiteral("audioRenderParameter"), m_audioRenderParameter->dictionaryOfParameter());
    d.insert(QStringLiteral("speed"), m_speed);
    return d;
}

std::shared_ptr<VESource> VEAudioSource::copy() const
{
    auto source = std::make_shared<VEAudioSource>();
    copySourceFieldsTo(*source);
    source->m_audioHeadTransitionEnabled = m_audioHeadTransitionEnabled;
    source->m_audioTailTransitionEnabled = m_audioTailTransitionEnabled;
    source->m_audioHeadTransitionDuration = m_audioHeadTransitionDuration;
    source->m_audioTailTransitionDuration = m_audioTailTransitionDuration;
    source->setAudioRenderParameter(m_audioRenderParameter->copy());
    source->m_speed = m_speed;
    source->updateSpeedState();
    source->setDuration(duration());
    return source;
}

bool VEAudioSource::setSpeed(double speed)
{
    if (!(speed > 0) || !std::isfinite(speed))
        return false;
    if (speed == m_speed)
        return true;
    const double old = m_speed == 0 ? 1.0 : m_speed;
    setDuration(duration() * old / speed);
    m_speed = speed;
    updateSpeedState();
    return true;
}

void VEAudioSource::updateSpeedState()
{
    auto& speeds = keyFramesParameter()->speedArray();
    if (speeds.size() >= 2)
        return;
    auto point = std::make_shared<VEKeyFramesPoint>();
    point->setValue(m_speed);
    speeds = {point};
}

void VEAudioSource::setAudioRenderParameter(std::shared_ptr<VEAudioRenderParameter> value)
{
    m_audioRenderParameter = value ? std::move(value) : std::make_shared<VEAudioRenderParameter>();
}

float VEAudioSource::durationWithoutPlaybackSpeed() const
{
    if (!keyFramesParameter()->speedArray().empty())
        return static_cast<float>(videoTimeForPlayTime(duration()) - trimLocation());
    return static_cast<float>(duration());
}

double VEAudioSource::videoTimeForPlayTime(double playTime) const
{
    return vespeed::videoTimeForPlayTime(keyFramesParameter()->speedArray(), trimLocation(), playTime);
}

double VEAudioSource::playTimeForVideoTime(double videoTime) const
{
    return vespeed::playTimeForVideoTime(keyFramesParameter()->speedArray(), trimLocation(), videoTime);
}
