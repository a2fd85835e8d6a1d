#pragma once
// Hands one clip's decoded sound to the clip render as interleaved 16-bit,
// float or 8-bit samples, in clip-local play time. It owns the clip's
// decoder: a parked one for the same file and rate from the shared cache,
// or a new one (made on the global queue in playback mode, so the device's
// thread never opens a file), and parks it again when released. It applies
// no filters; its own chain serves only its time-range reads.

#include "Core/Audio/VEAudioTypes.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class VESource;
class VEAudioSourceDecoder;
class VEAudioFilterManager;

class VEAudioSourceReader : public std::enable_shared_from_this<VEAudioSourceReader> {
    struct Passkey {};

public:
    // Called once the decoder is ready, with the reader's channel count and rate.
    using LoadHandler = std::function<void(VEAudioSourceReader& reader, int32_t channels, int32_t sampleRate)>;

    // Channels and rate of 0 leave them to the file; read-ahead off, time zero.
    static std::shared_ptr<VEAudioSourceReader> sourceReaderForSource(std::shared_ptr<VESource> source,
                                                                      int32_t channels = 0, int32_t sampleRate = 0);
    static std::shared_ptr<VEAudioSourceReader> sourceReaderForSource(std::shared_ptr<VESource> source,
                                                                      int32_t channels, int32_t sampleRate,
                                                                      const foundation::MediaTime& currentTime,
                                                                      bool readSmooth, LoadHandler complention);

    explicit VEAudioSourceReader(Passkey);
    ~VEAudioSourceReader();
    VEAudioSourceReader(const VEAudioSourceReader&) = delete;
    VEAudioSourceReader& operator=(const VEAudioSourceReader&) = delete;

    const std::shared_ptr<VESource>& source() const { return m_source; }
    // Stores the clip, keeps the time within it, and acquires the decoder
    // when the reader has none.
    void setSource(std::shared_ptr<VESource> source);

    int32_t sampleRate() const { return m_sampleRate.load(); }
    void setSampleRate(int32_t value) { m_sampleRate = value; }
    int32_t channels() const { return m_channels.load(); }
    void setChannels(int32_t value) { m_channels = value; }
    bool readSmooth() const { return m_readSmooth.load(); }
    void setReadSmooth(bool value);
    void setLoadHander(LoadHandler handler);

    foundation::MediaTime currentTime() const;
    // Within 0 and the clip's duration (when a clip is set); the decoder moves
    // when the time moved by more than 1 ms.
    void setCurrentTime(const foundation::MediaTime& time);
    void seekToTime(const foundation::MediaTime& time) { setCurrentTime(time); }
    foundation::MediaTime startTime() const;
    foundation::MediaTime duration() const;

    std::shared_ptr<VEAudioSourceDecoder> audioDecoder() const;
    bool hasMagicSpeed() const;
    int64_t sampleCountForRange(const VEAudioTimeRange& range) const;
    void update() {}
    void updateSource() {}

    // Up to `frames` frames from the reader's place in its own channel count
    // and rate; the time advances by `frames` whatever was delivered. Without
    // a decoder nothing is written and `frames` is returned.
    int64_t readShortSamples(int16_t* buffer, int64_t frames);
    int64_t readFloatSamples(float* buffer, int64_t frames);
    int64_t readByteSamples(uint8_t* buffer, int64_t frames);
    // The same for a caller that sized its buffer for `channels` per frame:
    // a reader whose format changed since (a decoder that arrived late) then
    // writes nothing, as without a decoder.
    int64_t readShortSamples(int16_t* buffer, int64_t frames, int32_t channels);
    int64_t readFloatSamples(float* buffer, int64_t frames, int32_t channels);
    int64_t readByteSamples(uint8_t* buffer, int64_t frames, int32_t channels);
    // The same as a data object of the given type (empty without a decoder).
    QByteArray nextDataForSampleFrames(int64_t frames, int32_t dataType);

    // Reads that cover a clip-time range, stretched to `frames` when the
    // decoder's amount differs; the time ends at the range's end.
    int64_t readShortSamples(int16_t* buffer, int64_t frames, const VEAudioTimeRange& range);
    int64_t readShortSamples(int16_t* buffer, int64_t frames, int32_t channels, const VEAudioTimeRange& range);
    int64_t readFloatSamples(float* buffer, int64_t frames, const VEAudioTimeRange& range);
    int64_t readFloatSamples(float* buffer, int64_t frames, int32_t channels, const VEAudioTimeRange& range);
    QByteArray dataForSampleFrames(int64_t frames, const VEAudioTimeRange& range, int32_t dataType);
    QByteArray dataForSampleFrames(int64_t frames, int32_t channels, const VEAudioTimeRange& range,
                                   int32_t dataType);

private:
    void acquireDecoder();
    void adoptDecoder(std::shared_ptr<VEAudioSourceDecoder> decoder, bool fromCache);
    foundation::MediaTime clamped(const foundation::MediaTime& time) const;
    void advance(int64_t frames);
    template <class T>
    int64_t readSamples(T* buffer, int64_t frames, int32_t channels);
    int16_t* shortScratch(int64_t samples);
    QByteArray rangeShorts(int64_t frames, int32_t channels, const VEAudioTimeRange& range);

    std::shared_ptr<VESource> m_source;
    QString m_path;
    std::atomic<int32_t> m_sampleRate{0};
    std::atomic<int32_t> m_channels{0};
    std::atomic<bool> m_readSmooth{false};
    mutable std::mutex m_mutex; // decoder, handler and time, set from the loading queue too
    foundation::MediaTime m_currentTime;
    LoadHandler m_loadHander;
    std::shared_ptr<VEAudioSourceDecoder> m_audioDecoder;
    std::unique_ptr<VEAudioFilterManager> m_filtersManager;
    std::vector<int16_t> m_scratch; // grows to the largest block, then reused
};
