#include "Core/Project/VEVideoSource.h"

#include "Core/Parameters/VEAudioRenderParameter.h"
#include "Core/Parameters/VEKeyFramesParameter.h"
#include "Core/Project/VEKeyFramesPoint.h"
#include "Core/Project/VEPlistValue.h"
#include "Core/Project/VESourceInfo.h"
#include "Core/Project/VESpeedMap.h"
#include "Core/Render/VEVideoSourceReader.h"

#include "platform/foundation/DispatchQueue.h"

#include <algorithm>
#include <cmath>

using namespace veplist;

VEVideoSource::VEVideoSource()
    : m_audioRenderParameter(std::make_shared<VEAudioRenderParameter>())
{
    updateSpeedState();
}

VEVideoSource::~VEVideoSource() = default;

QStringList VEVideoSource::supportedFileTypes()
{
    return {QStringLiteral("mov"), QStringLiteral("mp4"), QStringLiteral("3GP"), QStringLiteral("MOV"),
            QStringLiteral("MP4")};
}

void VEVideoSource::readParameterDictionary(const QVariantMap& d, const QString& projectPath, bool fetchData)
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
    // The stored flag as it is: going through the setter would reset the speed.
    m_isRewind = boolValue(d.value(QStringLiteral("isRewind")));
    m_audioTailTransitionDuration = floatValue(d.value(QStringLiteral("audioTailTransitionDuration")));
    m_audioHeadTransitionDuration = floatValue(d.value(QStringLiteral("audioHeadTransitionDuration")));
    m_audioHeadTransitionEnabled = boolValue(d.value(QStringLiteral("audioHeadTransitionEnabled")));
    m_audioTailTransitionEnabled = boolValue(d.value(QStringLiteral("audioTailTransitionEnabled")));
    m_subtitleTrack = stringValue(d.value(QStringLiteral("subtitleTrack")));
    m_isSeparateAudio = boolValue(d.value(QStringLiteral("isSeparateAudio")));
}

QVariantMap VEVideoSource::dictionaryOfParameter() const
{
    QVariantMap d = VESource::dictionaryOfParameter();
    d.insert(QStringLiteral("isRewind"), m_isRewind);
    d.insert(QStringLiteral("speed"), m_speed);
    if (!m_subtitleTrack.isNull())
        d.insert(QStringLiteral("subtitleTrack"), m_subtitleTrack);
    d.insert(QStringLiteral("isSeparateAudio"), m_isSeparateAudio);
    d.insert(QStringLiteral("audioTailTransitionDuration"), m_audioTailTransitionDuration);
    d.insert(QStringLiteral("audioHeadTransitionDuration"), m_audioHeadTransitionDuration);
    d.insert(QStringLiteral("audioHeadTransitionEnabled"), m_audioHeadTransitionEnabled ? QStringLiteral("1") : QStringLiteral("0"));
    d.insert(QStringLiteral("audioTailTransitionEnabled"), m_audioTailTransitionEnabled ? QStringLiteral("1") : QStringLiteral("0"));
    d.insert(QStringLiteral("audioRenderParameter"), audioRenderParameter()->dictionaryOfParameter());
    return d;
}

std::shared_ptr<VESource> VEVideoSource::copy() const
{
    auto source = std::make_shared<VEVideoSource>();
    copySourceFieldsTo(*source);
    source->m_isRewind = m_isRewind;
    source->setThumbnail(thumbnail());
    // The speed itself, then the duration, so the copy covers the same media.
    source->m_speed = m_speed;
    source->updateSpeedState();
    source->setDuration(duration());
    source->m_subtitleTrack = m_subtitleTrack;
    source->m_isSeparateAudio = m_isSeparateAudio;
    source->m_audioHeadTransitionEnabled = m_audioHeadTransitionEnabled;
    source->m_audioTailTransitionEnabled = m_audioTailTransitionEnabled;
    source->m_audioHeadTransitionDuration = m_audioHeadTransitionDuration;
    source->m_audioTailTransitionDuration = m_audioTailTransitionDuration;
    source->setAudioRenderParameter(audioRenderParameter()->copy());
    return source;
}

bool VEVideoSource::setSpeed(double speed)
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

void VEVideoSource::updateSpeedState()
{
    auto& speeds = keyFramesParameter()->speedArray();
    if (speeds.size() >= 2)
        return;
    auto point = std::make_shared<VEKeyFramesPoint>();
    point->setTime(0);
    point->setValue(m_speed);
    speeds = {point};
}

void VEVideoSource::setIsRewind(bool value)
{
    m_isRewind = value;
    if (value)
        m_speed = 1.0;
}

std::shared_ptr<VEAudioRenderParameter> VEVideoSource::audioRenderParameter() const
{
    return m_audioRenderParameter;
}

void VEVideoSource::setAudioRenderParameter(std::shared_ptr<VEAudioRenderParameter> value)
{
    m_audioRenderParameter = value ? std::move(value) : std::make_shared<VEAudioRenderParameter>();
}

float VEVideoSource::fps() const
{
    return info()->fps();
}

float VEVideoSource::durationWithoutPlaybackSpeed() const
{
    const auto& speeds = keyFramesParameter()->speedArray();
    if (!speeds.empty())
        return static_cast<float>(videoTimeForPlayTime(duration()) - trimLocation());
    return static_cast<float>(duration() * m_speed);
}

void VEVideoSource::resetDuration()
{
    const auto& speeds = keyFramesParameter()->speedArray();
    if (!speeds.empty())
        setDuration(playTimeForVideoTime(originalDuration()));
    else
        setDuration(originalDuration() - trimLocation());
}

double VEVideoSource::videoTimeForPlayTime(double playTime) const
{
    return vespeed::videoTimeForPlayTime(keyFramesParameter()->speedArray(), trimLocation(), playTime);
}

double VEVideoSource::playTimeForVideoTime(double videoTime) const
{
    return vespeed::playTimeForVideoTime(keyFramesParameter()->speedArray(), trimLocation(), videoTime);
}

void VEVideoSource::modifyKeyFramesPositionWhenSpeedChange(float factor)
{
    const auto keyframes = keyFramesParameter();
    for (auto* list : {&keyframes->anchorPointArray(), &keyframes->positionArray(), &keyframes->scaleArray(),
                       &keyframes->rotateArray(), &keyframes->opacityArray()}) {
        for (const auto& point : *list)
            point->setTime(static_cast<float>(point->time() * factor));
    }
}

QImage VEVideoSource::thumbnail() const
{
    std::lock_guard lock(m_thumbnailMutex);
    return m_thumbnail;
}

void VEVideoSource::setThumbnail(const QImage& value)
{
    std::lock_guard lock(m_thumbnailMutex);
    m_thumbnail = value;
}

void VEVideoSource::fetchVideoThumbnailComplete(std::function<void(const QImage&)> complete)
{
    std::weak_ptr<VESource> weak = weak_from_this();
    fetchVideoImageWithTime(0, QSizeF(240, 240), [weak, complete = std::move(complete)](const QImage& image) {
        foundation::DispatchQueue::main()->async([weak, complete, image] {
            if (!image.isNull())
                if (auto self = std::static_pointer_cast<VEVideoSource>(weak.lock()))
                    self->setThumbnail(image);
            if (complete)
                complete(image);
        });
    });
}

void VEVideoSource::fetchVideoImageWithTime(double time, const QSizeF& size,
                                            std::function<void(const QImage&)> complete)
{
    const QSizeF original = originalSize();
    QSizeF renderSize(0, 0);
    if (original.width() > 0 && original.height() > 0) {
        const double scale = std::min(size.width() / original.width(), size.height() / original.height());
        renderSize = original * scale;
    }
    auto reader = std::dynamic_pointer_cast<VEVideoSourceReader>(
        VESourceReader::sourceReaderForSource(weak_from_this().lock(), renderSize));
    if (!reader) {
        if (complete)
            complete(QImage());
        return;
    }
    reader->generateCGImagesAsynchronouslyForTimes({time}, [reader, complete = std::move(complete)](const QImage& image) {
        if (complete)
            complete(image);
        reader->clear();
    });
}
