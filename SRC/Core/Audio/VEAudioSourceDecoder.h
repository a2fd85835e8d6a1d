#pragma once
// Turns one clip's media file into interleaved signed 16-bit PCM at a chosen
// rate and channel count. Decoding runs ahead on the decoder's serial queue
// "audioFrameDecode" into a list of chunks (at most 40 ahead); reads take
// the chunks in order and align the first one after a seek to the time
// asked for. Play time (clip-local, after speed changes) maps to media time
// through the clip's trim point and speed points.
//
// Two modes: read-ahead (`decodeSmooth`, playback) reads wait for at most one
// decode batch and deliver what is there; synchronous reads (export) wait
// until the audio they need is decoded or the file's sound has ended. A
// chain paused at 40 chunks resumes once a read finds fewer than 20 left.
//
// Reads and seeks hold the decoder's lock; the decode queue never takes it.
// Everything read of the clip is copied under the project's shared lock.

#include "Core/Audio/VEAudioTypes.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

class VESource;
class VEAudioData;
class VEAudioFileDecoder;
struct VEAudioFilePacket;

namespace foundation {
class DispatchQueue;
class DispatchSemaphore;
} // namespace foundation

class VEAudioSourceDecoder : public std::enable_shared_from_this<VEAudioSourceDecoder> {
    struct Passkey {};

public:
    // A decoder for the clip, loaded at once. A channel count or rate of 0
    // is decided from the file.
    static std::shared_ptr<VEAudioSourceDecoder> decoderForSource(std::shared_ptr<VESource> source,
                                                                  int32_t channels = 0, int32_t sampleRate = 0);
    static std::shared_ptr<VEAudioSourceDecoder> decoderForSource(std::shared_ptr<VESource> source,
                                                                  int32_t channels, int32_t sampleRate,
                                                                  const foundation::MediaTime& currentTime);

    explicit VEAudioSourceDecoder(Passkey);
    ~VEAudioSourceDecoder();
    VEAudioSourceDecoder(const VEAudioSourceDecoder&) = delete;
    VEAudioSourceDecoder& operator=(const VEAudioSourceDecoder&) = delete;

    std::shared_ptr<VESource> source() const;
    // Stores the clip and (when there is one) runs updateSource.
    void setSource(std::shared_ptr<VESource> source);
    // Takes the clip's trim point, speed points and duration, moves to time
    // zero and loads.
    void updateSource();
    // The same file: the new clip, its trim point and speed points (a parked
    // decoder handed to a new reader). Another file changes nothing.
    void updateInfoWithSource(const std::shared_ptr<VESource>& source);
    // Opens the file (nothing when already open, without a clip or a path).
    void loadDecode();

    int32_t sampleRate() const { return m_sampleRate; }
    int32_t channels() const { return m_channels; }
    double trimTime() const;
    foundation::MediaTime currentTime() const;
    // Moves when the time differs by more than 1 ms from the current one.
    // Before the file is open the time is only kept for the load.
    void setCurrentTime(const foundation::MediaTime& time);
    void seekTime(const foundation::MediaTime& time) { seekTime(time, false); }
    void seekTime(const foundation::MediaTime& time, bool force);

    bool isLoaded() const;
    bool isVisiable() const { return m_isVisiable.load(); }
    bool hasAudio() const { return m_hasAudio.load(); }
    bool decodeSmooth() const { return m_decodeSmooth.load(); }
    void setDecodeSmooth(bool value) { m_decodeSmooth = value; }
    bool isDecoding() const { return m_isDecoding.load(); }
    bool isPreDecoding() const { return m_isPreDecoding.load(); }
    bool needAdjustPosition() const;
    int32_t dataTolerance() const;
    // Chunks decoded and not yet taken.
    int64_t cachedChunkCount() const;
    // The sound of the file has been decoded to its end (since the last seek).
    bool reachedEnd() const { return m_endOfAudio.load(); }

    // Fills `buffer` (N x channels samples, expected silent) from the current
    // time and advances the time by N frames. Returns the frames accounted
    // for: those written plus leading frames left silent before the first chunk.
    int64_t readShortSamples(int16_t* buffer, int64_t frames);
    int64_t readShortSamples(int16_t* buffer, int64_t frames, const foundation::MediaTime& fromTime);
    // The frames from the current time up to `time`; none when it lies before.
    QByteArray shortDataToTime(const foundation::MediaTime& time);
    QByteArray shortDataForTimeRange(const VEAudioTimeRange& range);

    // Media frames (at the decoder's rate) that a play-time range covers.
    int64_t sampleCountForRange(const VEAudioTimeRange& range) const;
    bool hasMagicSpeed() const { return true; }

    double videoTimeForPlayTime(double playTime) const;
    double playTimeForVideoTime(double videoTime) const;
    double speedForPlayTime(double playTime) const;
    double speedForVideoTime(double videoTime) const;

    // Decode control. asyncDecodeAudioData runs one batch and waits for it;
    // syncDecodeAudioData queues one. Both do nothing while a batch runs, and
    // only pause the chain while 40 chunks are held.
    void asyncDecodeAudioData();
    void syncDecodeAudioData();

private:
    struct SpeedPoint {
        double time;
        double value;
    };
    enum class Batch { Wait, Queue };

    void startBatch(Batch mode);
    void decodeAudioData();
    void runOnDecodeQueue(std::function<void()> block, bool wait);
    void seekBlock(const foundation::MediaTime& time);
    void advanceLocked(int64_t frames);
    void retryLoadLocked();

    mutable std::recursive_mutex m_lock; // reads, seeks, loading
    mutable std::mutex m_infoLock;       // clip facts read by both threads
    std::shared_ptr<VESource> m_source;
    QString m_path;
    double m_trimTime = 0;
    double m_clipDuration = 0;
    std::vector<SpeedPoint> m_speeds;

    int32_t m_sampleRate = 0;
    int32_t m_channels = 0;
    foundation::MediaTime m_currentTime;
    std::unique_ptr<VEAudioFileDecoder> m_videoDecode;
    std::atomic<bool> m_isVisiable{false};
    std::atomic<bool> m_hasAudio{false};
    std::atomic<bool> m_decodeSmooth{true};
    std::atomic<bool> m_isDecoding{false};
    std::atomic<bool> m_isPreDecoding{false};
    std::atomic<bool> m_endOfAudio{false};
    std::chrono::steady_clock::time_point m_lastLoadAttempt{};
    // The file was read and has no sound: nothing to try again.
    bool m_soundless = false;

    std::shared_ptr<foundation::DispatchQueue> m_decodeAudioQueue;
    std::shared_ptr<foundation::DispatchSemaphore> m_decodeAudioSemaphore;

    // The chunk list, under its own lock; `m_seeksPending` counts seeks whose
    // decoder repositioning has not run yet (chunks then belong to the old place).
    mutable std::mutex m_listLock;
    std::condition_variable m_listChanged;
    std::deque<std::shared_ptr<VEAudioData>> m_cacheAudioPackets;
    int m_seeksPending = 0;

    // Read position, under the decoder's lock.
    std::shared_ptr<VEAudioData> m_currentData;
    int64_t m_currentReadMark = 0;
    bool m_needAdjustPosition = true;
    int32_t m_dataTolerance = 0;
    std::vector<VEAudioFilePacket> m_packets; // decode-queue scratch
};
