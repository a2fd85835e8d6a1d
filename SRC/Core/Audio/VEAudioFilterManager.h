#pragma once
// The effect chain of one clip's sound: noise suppression, ten-band
// equaliser, pitch shift and volume (the clip's keyframed level with its fades
// times the project's master volume), in that order and in place, then the
// conversion to the rate, channel count and length the caller wants. Settings
// are read from the clip for every block (under the project's shared lock),
// so an edit is heard from the next block on.
//
// Every sample type runs through the clip's own filters, so each clip keeps
// its filter state to itself; float blocks stay float where a stage allows.
// Scratch space grows to the largest block seen and is then reused.

#include "Core/Audio/VEAudioTypes.h"

#include <QByteArray>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class VESource;
class VEAudioEQFilter;
class VEAudioDenoiseFilter;
class VEAudioVoiceShiftFilter;
class VEAudioVolumeFilter;
class VEAudioResampleFilter;
class VEAudioRechannelFilter;

class VEAudioFilterManager {
public:
    // A chain without clip, filters, rate or channel count: its effect stages
    // do nothing and its conversions refuse a rate of 0.
    VEAudioFilterManager();
    explicit VEAudioFilterManager(std::shared_ptr<VESource> source);
    ~VEAudioFilterManager();
    VEAudioFilterManager(const VEAudioFilterManager&) = delete;
    VEAudioFilterManager& operator=(const VEAudioFilterManager&) = delete;

    const std::shared_ptr<VESource>& source() const { return m_source; }
    // Another clip: its settings from the next block on; the pitch pipeline is emptied.
    void setSource(std::shared_ptr<VESource> source);
    int32_t sampleRate() const { return m_sampleRate; }
    void setSampleRate(int32_t sampleRate);
    int32_t channels() const { return m_channels; }
    void setChannels(int32_t channels);
    // Clip time (seconds) at which the next block's level is evaluated.
    float currentTime() const { return m_currentTime; }
    void setCurrentTime(float seconds) { m_currentTime = seconds; }
    int32_t lastPacktLength() const { return m_lastPacktLength; }
    // Empties the pipelines that delay sound (pitch shifter, noise-suppression
    // frames): after a seek nothing of the old position comes out.
    void clear();

    // ---- Effects in place ---------------------------------------------------------
    void processShortSamples(int16_t* samples, int64_t frames);
    void processFloatSamples(float* samples, int64_t frames);
    void processByteSamples(uint8_t* samples, int64_t frames);
    void processData(QByteArray& data, int32_t dataType);

    // ---- Effects, then conversion -------------------------------------------------
    // 0 for the output channels or rate means the chain's own.
    void processShortSamples(int16_t* samples, int64_t frames, int16_t* outSamples, int64_t outFrames,
                             int32_t outChannels = 0, int32_t outSampleRate = 0);
    void processFloatSamples(float* samples, int64_t frames, float* outSamples, int64_t outFrames,
                             int32_t outChannels = 0, int32_t outSampleRate = 0);
    void processByteSamples(uint8_t* samples, int64_t frames, uint8_t* outSamples, int64_t outFrames,
                            int32_t outChannels = 0);
    void processData(QByteArray& data, QByteArray& outputData, int32_t outChannels, int32_t dataType);

    // ---- Conversion alone ------------------------------------------------------------
    void resampleShortSamples(const int16_t* samples, int64_t frames, int16_t* outSamples, int64_t outFrames,
                              int32_t outChannels, int32_t outSampleRate = 0);
    void resampleFloatSamples(const float* samples, int64_t frames, float* outSamples, int64_t outFrames,
                              int32_t outChannels, int32_t outSampleRate = 0);
    void resampleByteSamples(const uint8_t* samples, int64_t frames, uint8_t* outSamples, int64_t outFrames,
                             int32_t outChannels, int32_t outSampleRate = 0);

    // ---- Single stages (block, frames) ---------------------------------------------
    void denoiseShortSamples(int16_t* samples, int64_t frames);
    void denoiseFloatSamples(float* samples, int64_t frames);
    void denoiseByteSamples(uint8_t* samples, int64_t frames);
    void eqFilterShortSamples(int16_t* samples, int64_t frames);
    void eqFilterFloatSamples(float* samples, int64_t frames);
    void eqFilterByteSamples(uint8_t* samples, int64_t frames);
    void pitchShiftShortSamples(int16_t* samples, int64_t frames);
    void pitchShiftFloatSamples(float* samples, int64_t frames);
    void pitchShiftByteSamples(uint8_t* samples, int64_t frames);
    void adjustShortVolumeSamples(int16_t* samples, int64_t frames, float volumeRate);
    void adjustFloatVolumeSamples(float* samples, int64_t frames, float volumeRate);
    void adjustByteVolumeSamples(uint8_t* samples, int64_t frames, float volumeRate);

    // The chain's sample conversions.
    static int16_t floatToShort(float x);
    static float shortToFloat(int16_t v);
    static int16_t byteToShort(uint8_t u);
    static uint8_t shortToByte(int16_t v);
    static float shortToEqFloat(int16_t v);
    static int16_t eqFloatToShort(float y);
    static float byteToEqFloat(uint8_t u);
    static uint8_t eqFloatToByte(float y);

    const VEAudioEQFilter* eqFilter() const { return m_eqFilter.get(); }
    const VEAudioDenoiseFilter* denoiseFilter() const { return m_denoiseFilter.get(); }
    const VEAudioVoiceShiftFilter* voiceShiftFilter() const { return m_voiceShiftFilter.get(); }
    const VEAudioResampleFilter* resampleFilter() const { return m_resampleFilter.get(); }

private:
    // What one block needs of the clip, copied under the project's lock.
    struct Settings {
        bool valid = false;
        bool enableDenoise = false;
        int32_t denoiseLevel = 0;
        bool enableEQFilter = false;
        int32_t audioPeakEffectType = 0;
        std::array<float, 10> gains{};
        bool enablePitchShift = false;
        int32_t tones = 0;
        float volumeRate = 1.0f;
    };
    Settings readSettings() const;
    void prepareEqualiser(const Settings& settings);
    void denoiseShort(const Settings& s, int16_t* samples, int64_t count);
    void eqShort(int16_t* samples, int64_t count);
    void pitchShort(const Settings& s, int16_t* samples, int64_t count);
    int16_t* shortScratch(int64_t count);
    template <class T>
    T* scratch(int64_t count);
    template <class T, class Resample, class Rechannel>
    void convert(const T* in, int64_t a, T* out, int64_t b, int32_t c, int32_t d, Resample resample,
                 Rechannel rechannel);

    std::shared_ptr<VESource> m_source;
    int32_t m_sampleRate = 0;
    int32_t m_channels = 0;
    float m_currentTime = 0;
    int32_t m_lastPacktLength = 0;
    std::vector<uint8_t> m_cache;
    std::vector<int16_t> m_shortCache;
    std::unique_ptr<VEAudioEQFilter> m_eqFilter;
    std::unique_ptr<VEAudioDenoiseFilter> m_denoiseFilter;
    std::unique_ptr<VEAudioVoiceShiftFilter> m_voiceShiftFilter;
    std::unique_ptr<VEAudioVolumeFilter> m_volumeFilter;
    std::unique_ptr<VEAudioResampleFilter> m_resampleFilter;
    std::unique_ptr<VEAudioRechannelFilter> m_reChannelFilter;
};
