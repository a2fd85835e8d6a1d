#pragma once
// The clip of a sound file: music (role 5), a recording (role 6) or any other
// sound on an audio track. Speed with speed keyframes, sound settings and
// fades; play time and media time convert as for the video clip.

#include "Core/Project/VESource.h"

class VEAudioRenderParameter;

class VEAudioSource : public VESource {
public:
    // Speed 1 with one speed point (0, 1), start 0, volume 1.
    VEAudioSource();
    ~VEAudioSource() override;

    int32_t sourceType() const override { return VESourceTypeAudio; }
    void readParameterDictionary(const QVariantMap& dictionary, const QString& projectPath, bool fetchData) override;
    QVariantMap dictionaryOfParameter() const override;
    std::shared_ptr<VESource> copy() const override;

    static QStringList supportedFileTypes();

    double speed() const { return m_speed; }
    // As for the video clip: refuses 0 or below.
    bool setSpeed(double speed);
    void updateSpeedState();
    std::shared_ptr<VEAudioRenderParameter> audioRenderParameter() const { return m_audioRenderParameter; }
    void setAudioRenderParameter(std::shared_ptr<VEAudioRenderParameter> value);
    bool audioHeadTransitionEnabled() const { return m_audioHeadTransitionEnabled; }
    void setAudioHeadTransitionEnabled(bool value) { m_audioHeadTransitionEnabled = value; }
    bool audioTailTransitionEnabled() const { return m_audioTailTransitionEnabled; }
    void setAudioTailTransitionEnabled(bool value) { m_audioTailTransitionEnabled = value; }
    float audioHeadTransitionDuration() const { return m_audioHeadTransitionDuration; }
    void setAudioHeadTransitionDuration(float value) { m_audioHeadTransitionDuration = value; }
    float audioTailTransitionDuration() const { return m_audioTailTransitionDuration; }
    void setAudioTailTransitionDuration(float value) { m_audioTailTransitionDuration = value; }

    // With speed points the media covered; without, the duration itself.
    float durationWithoutPlaybackSpeed() const;
    double videoTimeForPlayTime(double playTime) const;
    double playTimeForVideoTime(double videoTime) const;

private:
    double m_speed = 1.0;
    std::shared_ptr<VEAudioRenderParameter> m_audioRenderParameter; // never empty
    bool m_audioHeadTransitionEnabled = false;
    bool m_audioTailTransitionEnabled = false;
    float m_audioHeadTransitionDuration = 0;
    float m_audioTailTransitionDuration = 0;
};
