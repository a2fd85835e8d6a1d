#pragma once
// A clip's sound settings: volume, ten-band equaliser (a preset number or the
// clip's own gains), pitch shift and noise suppression. The audio engine reads
// them for every block it produces for the clip.

#include "platform/foundation/PlistDictWriter.h"
#include "platform/foundation/PlistView.h"
#include <QVariantMap>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

class VEAudioRenderParameter {
public:
    // Equaliser preset number that plays the parameter's own ten gains.
    static constexpr int32_t kCustomEffectType = 11;

    VEAudioRenderParameter() = default;
    static std::shared_ptr<VEAudioRenderParameter> defaultAudioRenderParameter();

    // Starts from the defaults; with a dictionary every field comes from its key
    // (a missing key reads as off or 0, the volume included).
    static std::shared_ptr<VEAudioRenderParameter> initWithParameterDictionary(
        const std::optional<foundation::PlistDictView>& dictionary);
    QVariantMap dictionaryOfParameter() const;
    // The same, put as it is made (written straight into a file).
    void putParameters(foundation::PlistDictWriter& d) const;
    std::shared_ptr<VEAudioRenderParameter> copy() const;

    // Saved but not applied: sound is silenced through the track's mute.
    bool isMute() const { return m_mute; }
    void setMute(bool value) { m_mute = value; }
    float volume() const { return m_volume; }
    void setVolume(float value) { m_volume = value; }

    bool enableEQFilter() const { return m_enableEQFilter; }
    void setEnableEQFilter(bool value) { m_enableEQFilter = value; }
    float s31Gain() const { return m_s31Gain; }
    void setS31Gain(float value) { m_s31Gain = value; }
    float s62Gain() const { return m_s62Gain; }
    void setS62Gain(float value) { m_s62Gain = value; }
    float s125Gain() const { return m_s125Gain; }
    void setS125Gain(float value) { m_s125Gain = value; }
    float s250Gain() const { return m_s250Gain; }
    void setS250Gain(float value) { m_s250Gain = value; }
    float s500Gain() const { return m_s500Gain; }
    void setS500Gain(float value) { m_s500Gain = value; }
    float s1KGain() const { return m_s1KGain; }
    void setS1KGain(float value) { m_s1KGain = value; }
    float s2KGain() const { return m_s2KGain; }
    void setS2KGain(float value) { m_s2KGain = value; }
    float s4KGain() const { return m_s4KGain; }
    void setS4KGain(float value) { m_s4KGain = value; }
    float s8KGain() const { return m_s8KGain; }
    void setS8KGain(float value) { m_s8KGain = value; }
    float s16KGain() const { return m_s16KGain; }
    void setS16KGain(float value) { m_s16KGain = value; }

    bool enablePitchShift() const { return m_enablePitchShift; }
    void setEnablePitchShift(bool value) { m_enablePitchShift = value; }
    // Semitones; the audio engine applies the whole part (toward zero).
    float shiftDegree() const { return m_shiftDegree; }
    void setShiftDegree(float value) { m_shiftDegree = value; }
    // The shift applied to the sound: whole semitones, truncated toward zero.
    int32_t appliedSemitones() const { return static_cast<int32_t>(m_shiftDegree); }

    bool enableDenoise() const { return m_enableDenoise; }
    void setEnableDenoise(bool value) { m_enableDenoise = value; }
    int32_t denoiseLevel() const { return m_denoiseLevel; }
    void setDenoiseLevel(int32_t value) { m_denoiseLevel = value; }

    // 0 "EQEffectDefault" to 11 "EQEffectCustom".
    int32_t audioPeakEffectType() const { return m_audioPeakEffectType; }
    void setAudioPeakEffectType(int32_t value) { m_audioPeakEffectType = value; }

    // The ten gains in band order, 31 Hz first.
    std::array<float, 10> gains() const;
    void setGains(const std::array<float, 10>& gains);

private:
    bool m_mute = false;
    float m_volume = 1.0f;
    bool m_enableEQFilter = false;
    float m_s31Gain = 0, m_s62Gain = 0, m_s125Gain = 0, m_s250Gain = 0, m_s500Gain = 0;
    float m_s1KGain = 0, m_s2KGain = 0, m_s4KGain = 0, m_s8KGain = 0, m_s16KGain = 0;
    bool m_enablePitchShift = false;
    float m_shiftDegree = 0;
    bool m_enableDenoise = false;
    int32_t m_denoiseLevel = 0;
    int32_t m_audioPeakEffectType = 0;
};
