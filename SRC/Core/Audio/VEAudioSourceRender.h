#pragma once
// The audio of one clip in clip time (0 is the clip's start on the
// timeline). It owns the clip's reader, which turns clip time into decoded
// samples, and the clip's filter chain, which applies the clip's effects and
// converts to the channel count, rate and length the caller asks for. Each
// block advances its clip time by the block's length.
//
// Reads work in one conversion buffer made with the clip; a block whose
// media needs more than it holds is served in parts, so nothing is allocated
// per block. The chain runs under the render's lock, which the reader's load
// completion also takes when it hands the chain the reader's format.

#include "Core/Audio/VEAudioTypes.h"

#include <QByteArray>

#include <memory>
#include <mutex>
#include <vector>

class VESource;
class VEAudioSourceReader;
class VEAudioFilterManager;

class VEAudioSourceRender : public std::enable_shared_from_this<VEAudioSourceRender> {
    struct Passkey {};

public:
    static constexpr int64_t kTempDataBytes = 1152000;

    // Rate 0 gives 48000 and channels 0 give 2. The time is set before the
    // clip, which then keeps it within the clip.
    static std::shared_ptr<VEAudioSourceRender> renderForSource(std::shared_ptr<VESource> source,
                                                                int32_t sampleRate = 48000, int32_t channels = 2);
    static std::shared_ptr<VEAudioSourceRender> renderForSource(std::shared_ptr<VESource> source,
                                                                int32_t sampleRate, int32_t channels,
                                                                const foundation::MediaTime& currentTime,
                                                                bool readSmooth = true);

    explicit VEAudioSourceRender(Passkey);
    ~VEAudioSourceRender();
    VEAudioSourceRender(const VEAudioSourceRender&) = delete;
    VEAudioSourceRender& operator=(const VEAudioSourceRender&) = delete;

    const std::shared_ptr<VESource>& source() const { return m_source; }
    // Another clip: kept within it, the chain follows it (its delaying stages
    // emptied) and a new reader is made.
    void setSource(std::shared_ptr<VESource> source);
    void reloadSource();
    void updateSource();
    const std::shared_ptr<VEAudioSourceReader>& sourceReader() const { return m_sourceReader; }
    VEAudioFilterManager* filtersManager() const { return m_filtersManager.get(); }

    // The clip's start on the timeline and its duration, as media times.
    foundation::MediaTime startTime() const;
    foundation::MediaTime duration() const;

    int32_t sampleRate() const { return m_sampleRate; }
    void setSampleRate(int32_t value);
    int32_t channels() const { return m_channels; }
    void setChannels(int32_t value);
    bool readSmooth() const { return m_readSmooth; }
    void setReadSmooth(bool value);
    foundation::MediaTime currentTime() const { return m_currentTime; }
    // Within [0, duration]; the reader follows. A jump (anything but the
    // continuation of the last block) empties the chain's delaying stages.
    void setCurrentTime(const foundation::MediaTime& time);
    void seekToTime(const foundation::MediaTime& time);

    // ---- Next block: frames written into the buffer ------------------------------------
    int64_t readShortSamples(int16_t* buffer, int64_t frames, int32_t channels = 0, int32_t sampleRate = 0);
    int64_t readFloatSamples(float* buffer, int64_t frames, int32_t channels = 0, int32_t sampleRate = 0);
    int64_t readByteSamples(uint8_t* buffer, int64_t frames, int32_t channels = 0, int32_t sampleRate = 0);
    QByteArray nextDataForSampleFrames(int64_t frames, int32_t channels, int32_t sampleRate, int32_t dataType);
    QByteArray nextDataForSampleFrames(int64_t frames, int32_t dataType) { return nextDataForSampleFrames(frames, 0, 0, dataType); }

    // ---- A clip-time range stretched into the frames -------------------------------------
    int64_t readShortSamples(int16_t* buffer, int64_t frames, int32_t channels, int32_t sampleRate,
                             const VEAudioTimeRange& range);
    int64_t readFloatSamples(float* buffer, int64_t frames, int32_t channels, int32_t sampleRate,
                             const VEAudioTimeRange& range);
    int64_t readByteSamples(uint8_t* buffer, int64_t frames, int32_t channels, int32_t sampleRate,
                            const VEAudioTimeRange& range);
    int64_t readShortSamples(int16_t* buffer, int64_t frames, const VEAudioTimeRange& range) { return readShortSamples(buffer, frames, 0, 0, range); }
    int64_t readFloatSamples(float* buffer, int64_t frames, const VEAudioTimeRange& range) { return readFloatSamples(buffer, frames, 0, 0, range); }
    int64_t readByteSamples(uint8_t* buffer, int64_t frames, const VEAudioTimeRange& range) { return readByteSamples(buffer, frames, 0, 0, range); }
    QByteArray dataForSampleFrames(int64_t frames, int32_t channels, int32_t sampleRate,
                                   const VEAudioTimeRange& range, int32_t dataType);

private:
    template <class T>
    int64_t readNext(T* buffer, int64_t frames, int32_t channels, int32_t sampleRate);
    template <class T>
    int64_t readRange(T* buffer, int64_t frames, int32_t channels, int32_t sampleRate,
                      const VEAudioTimeRange& range);
    // Reads `count` reader frames for the clip-time span [start, start + length)
    // and turns them into `frames` frames of C channels at R in `out`;
    // returns the frames written. Works in parts when the buffer is too small.
    template <class T>
    int64_t convertSpan(T* out, int64_t frames, int32_t channels, int32_t sampleRate,
                        const foundation::MediaTime& start, const foundation::MediaTime& length, int64_t count);
    template <class T>
    int64_t convertPart(T* out, int64_t frames, int32_t channels, int32_t sampleRate,
                        const foundation::MediaTime& start, int64_t count);
    QByteArray dataRead(int64_t frames, int32_t channels, int32_t sampleRate, int32_t dataType,
                        const VEAudioTimeRange* range);
    void setChainTime(const foundation::MediaTime& time);
    foundation::MediaTime clamped(const foundation::MediaTime& time) const;

    std::shared_ptr<VEAudioSourceReader> m_sourceReader;
    std::shared_ptr<VESource> m_source;
    std::unique_ptr<VEAudioFilterManager> m_filtersManager;
    std::vector<uint8_t> m_tTempData; // made with the first clip
    // The reader's format as its chain was last told it (the reader's load
    // completion updates both together).
    int32_t m_readerChannels = 0;
    int32_t m_readerRate = 0;
    int32_t m_sampleRate = 0;
    int32_t m_channels = 0;
    bool m_readSmooth = true;
    foundation::MediaTime m_currentTime;
    std::recursive_mutex m_lock;
};
