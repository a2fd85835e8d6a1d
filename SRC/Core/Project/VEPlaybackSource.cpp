/*
 * Keeps a clip's speed and its speed keyframes consistent, and converts between play time and
 * media time. The speed array holds either a curve of two or more points or one lone point that
 * updateSpeedState makes from m_speed. Code that sets m_speed therefore calls updateSpeedState
 * afterwards, except trimPlayedHead, which takes m_speed from the point that remains. Both time
 * conversions read only the array and the trim location, so a stale array would give wrong times
 * even with m_speed right.
 */
#include "Core/Project/VEPlaybackSource.h"

#include "Core/Parameters/VEAudioRenderParameter.h"
#include "Core/Parameters/VEKeyFramesParameter.h"
#include "Core/Project/VEKeyFramesPoint.h"
#include "Core/Project/VEPlistValue.h"
#include "Core/Project/VESpeedMap.h"

#include <algorithm>
#include <cmath>

using namespace foundation::plistKeyLiterals;

using namespace veplist;

VEPlaybackSource::VEPlaybackSource() : m_audioRenderParameter(std::make_shared<VEAudioRenderParameter>())
{
    // A clip to be read gets its keyframes and then its speed state from the
    // read: a new clip's, made here, would only be let go.
    if (!madeToBeRead())
        updateSpeedState();
}

VEPlaybackSource::~VEPlaybackSource() = default;

void VEPlaybackSource::readParameterDictionary(const foundation::PlistDictView& d, const QString& projectPath, bool fetchData)
{
    VESource::readParameterDictionary(d, projectPath, fetchData);
    // Older parameters, when found, win over this dictionary for the sound settings and the speed;
    // the fade keys below come from the dictionary either way.
    if (const auto& older = readOlderParameters()) {
        setAudioRenderParameter(VEAudioRenderParameter::initWithParameterDictionary(older));
        m_speed = floatValue(older->value(QStringLiteral("speed")));
    } else {
        setAudioRenderParameter(VEAudioRenderParameter::initWithParameterDictionary(
            d.dict(QStringLiteral("audioRenderParameter"))));
        m_speed = std::max(0.0f, floatAt(d, "speed"));
    }
    // Needs m_speed and the keyframes already read: a stored curve stays, anything shorter becomes
    // one point at m_speed.
    updateSpeedState();
    m_audioTailTransitionDuration = floatAt(d, "audioTailTransitionDuration");
    m_audioHeadTransitionDuration = floatAt(d, "audioHeadTransitionDuration");
    m_audioHeadTransitionEnabled = boolAt(d, "audioHeadTransitionEnabled");
    m_audioTailTransitionEnabled = boolAt(d, "audioTailTransitionEnabled");
}

void VEPlaybackSource::putKindParameters(foundation::PlistDictWriter& d, KindPlace place) const
{
    VESource::putKindParameters(d, place);
    if (place == KindPlace::AfterAnimation) {
        // Flags are stored as the texts "1" and "0", which boolAt reads back as true and false.
        d.insert("audioHeadTransitionDuration"_plistKey, m_audioHeadTransitionDuration);
        d.insert("audioHeadTransitionEnabled"_plistKey, m_audioHeadTransitionEnabled ? QStringLiteral("1") : QStringLiteral("0"));
        d.insertDictionary("audioRenderParameter"_plistKey,
                           [this](foundation::PlistDictWriter& c) { m_audioRenderParameter->putParameters(c); });
        d.insert("audioTailTransitionDuration"_plistKey, m_audioTailTransitionDuration);
        d.insert("audioTailTransitionEnabled"_plistKey, m_audioTailTransitionEnabled ? QStringLiteral("1") : QStringLiteral("0"));
    } else if (place == KindPlace::AfterSourceID) {
        d.insert("speed"_plistKey, m_speed);
    }
}

void VEPlaybackSource::copyPlaybackFieldsTo(VEPlaybackSource& target) const
{
    copySourceFieldsTo(target);
    target.m_audioHeadTransitionEnabled = m_audioHeadTransitionEnabled;
    target.m_audioTailTransitionEnabled = m_audioTailTransitionEnabled;
    target.m_audioHeadTransitionDuration = m_audioHeadTransitionDuration;
    target.m_audioTailTransitionDuration = m_audioTailTransitionDuration;
    target.setAudioRenderParameter(m_audioRenderParameter->copy());
    // The speed itself, then the duration, so the copy covers the same media.
    target.m_speed = m_speed;
    // Comes after m_speed is set, because a lone point is made from the target's own speed.
    target.updateSpeedState();
    target.setDuration(duration());
}

bool VEPlaybackSource::setSpeed(double speed)
{
    // Written as a negated comparison so that not-a-number is refused too.
    if (!(speed > 0) || !std::isfinite(speed))
        return false;
    if (speed == m_speed) {
        updateSpeedState();
        return true;
    }
    // A stored speed of 0 counts as 1 here. Example: 10 seconds at speed 1 set to speed 2 become
    // 10 * 1 / 2 = 5 seconds.
    const double old = m_speed == 0 ? 1.0 : m_speed;
    setDuration(duration() * old / speed);
    m_speed = speed;
    updateSpeedState();
    markChanged();
    return true;
}

void VEPlaybackSource::updateSpeedState()
{
    // A reference into the keyframes parameter, so the assignment below replaces the clip's own
    // list.
    auto& speeds = keyFramesParameter()->speedArray();
    if (speeds.size() >= 2)
        return;
    auto point = std::make_shared<VEKeyFramesPoint>();
    point->setTime(0);
    point->setValue(m_speed);
    speeds = {point};
}

void VEPlaybackSource::setAudioRenderParameter(std::shared_ptr<VEAudioRenderParameter> value)
{
    // Null is replaced by default settings, since saving and copying use the pointer without a
    // check.
    m_audioRenderParameter = value ? std::move(value) : std::make_shared<VEAudioRenderParameter>();
    markChanged();
}

bool VEPlaybackSource::sharesParts() const
{
    // A second holder of the sound settings, such as a caller that kept the getter's result, can
    // change them without markChanged being called here.
    return VESource::sharesParts() || m_audioRenderParameter.use_count() > 1;
}

double VEPlaybackSource::videoTimeForPlayTime(double playTime) const
{
    return vespeed::videoTimeForPlayTime(keyFramesParameter()->speedArray(), trimLocation(), playTime);
}

double VEPlaybackSource::playTimeForVideoTime(double videoTime) const
{
    return vespeed::playTimeForVideoTime(keyFramesParameter()->speedArray(), trimLocation(), videoTime);
}

void VEPlaybackSource::trimPlayedHead(double playTime)
{
    auto& points = keyFramesParameter()->speedArray();
    // Measured with the old points and the old trim location, so it must come before both change.
    // Example: at constant speed 2 with the trim at 5, playTime 3 gives media 6 and a new trim of
    // 11. The duration is left to the caller.
    const double media = videoTimeForPlayTime(playTime) - trimLocation();
    const bool curve = points.size() >= 2;
    points = vespeed::pointsAfterMedia(points, media);
    setTrimLocation(trimLocation() + media);
    // A curve whose rest runs at one speed is a constant speed from here on.
    if (curve && points.size() == 1)
        m_speed = points.front()->value();
    markChanged();
}
