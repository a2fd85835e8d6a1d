#pragma once
// What the video and audio clips share: media played at a speed (with speed
// keyframes), the clip's sound settings and its sound fades, and the
// conversion between play time and media time.

#include "Core/Project/VESource.h"

class VEAudioRenderParameter;

class VEPlaybackSource : public VESource {
public:
    ~VEPlaybackSource() override;

    // The clip base's keys, then "speed", "audioRenderParameter" and the fade
    // keys (the older per-clip parameter file first, as for the base).
    void readParameterDictionary(const foundation::PlistDictView& dictionary, const QString& projectPath, bool fetchData) override;

    double speed() const { return m_speed; }
    // Rescales the duration so the clip keeps covering the same media, then
    // brings the speed keyframes in line (also when the speed is unchanged, so
    // an emptied speed list gets its point back). A speed of 0 or below is
    // refused (returns false) and changes nothing: the time maps divide by it.
    bool setSpeed(double speed);
    // Leaves a speed curve (two or more points) alone; otherwise one point (0, speed).
    void updateSpeedState();
    std::shared_ptr<VEAudioRenderParameter> audioRenderParameter() const
    {
        markChanged();
        return m_audioRenderParameter;
    }
    void setAudioRenderParameter(std::shared_ptr<VEAudioRenderParameter> value);
    bool audioHeadTransitionEnabled() const { return m_audioHeadTransitionEnabled; }
    void setAudioHeadTransitionEnabled(bool value)
    {
        m_audioHeadTransitionEnabled = value;
        markChanged();
    }
    bool audioTailTransitionEnabled() const { return m_audioTailTransitionEnabled; }
    void setAudioTailTransitionEnabled(bool value)
    {
        m_audioTailTransitionEnabled = value;
        markChanged();
    }
    float audioHeadTransitionDuration() const { return m_audioHeadTransitionDuration; }
    void setAudioHeadTransitionDuration(float value)
    {
        m_audioHeadTransitionDuration = value;
        markChanged();
    }
    float audioTailTransitionDuration() const { return m_audioTailTransitionDuration; }
    void setAudioTailTransitionDuration(float value)
    {
        m_audioTailTransitionDuration = value;
        markChanged();
    }

    double videoTimeForPlayTime(double playTime) const;
    double playTimeForVideoTime(double videoTime) const;
    // Drops the first `playTime` seconds of what the clip plays: the trim
    // point advances by the media those seconds played under the speed
    // points, and the speed points move with it, so the rest of the clip
    // plays the same media at the same speeds as before.
    void trimPlayedHead(double playTime);

protected:
    bool sharesParts() const override;
    // Its speed state makes a lone point again from the clip's speed.
    bool keepsLoneSpeedPoint() const override { return false; }
    void putKindParameters(foundation::PlistDictWriter& d, KindPlace place) const override;
    // Speed 1 with one speed point (0, 1) and default sound settings.
    VEPlaybackSource();
    // Gives `target` the clip base's fields, this clip's sound settings (its
    // own copy of the parameter object), the speed and then the duration, so
    // the copy covers the same media.
    void copyPlaybackFieldsTo(VEPlaybackSource& target) const;

    double m_speed = 1.0;

private:
    std::shared_ptr<VEAudioRenderParameter> m_audioRenderParameter; // never empty
    bool m_audioHeadTransitionEnabled = false;
    bool m_audioTailTransitionEnabled = false;
    float m_audioHeadTransitionDuration = 0;
    float m_audioTailTransitionDuration = 0;
};
