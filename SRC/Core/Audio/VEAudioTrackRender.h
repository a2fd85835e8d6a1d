#pragma once
// The audio of one timeline track. It keeps a track time, chooses the clips
// before, under and after it (the previous, current and next clip), keeps one
// clip render for each, and answers block reads: the current clip writes its
// frames, and where it ends inside the block the next clip continues from the
// frame at which it begins. Every block advances the track time and chooses
// again, so the next clip's render is open before its first block comes.
//
// Sample reads never write silence: frames no clip covers stay as the caller
// supplied them (the mixer supplies cleared buffers). The clip list, the
// clips' times and flags and the track's flags are read under the project's
// shared lock. A muted or hidden track delivers nothing but its time keeps
// running, so unmuting resumes in step with the other tracks.

#include "Core/Audio/VEAudioTypes.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

class VEProject;
class VESource;
class VETrackItem;
class VEAudioSourceRender;

class VEAudioTrackRender {
public:
    // One sequencer per video or audio track that has clips, in track order.
    // A rate or channel count of 0 takes the project's.
    static std::vector<std::shared_ptr<VEAudioTrackRender>> rendersForProject(
        const std::shared_ptr<VEProject>& project, int32_t sampleRate = 0, int32_t channels = 0,
        bool readSmooth = true);
    // Rate 0 gives 48000, channels 0 give 2; the time stays unset.
    static std::shared_ptr<VEAudioTrackRender> renderForTrackItem(std::shared_ptr<VETrackItem> trackItem,
                                                                  int32_t sampleRate, int32_t channels,
                                                                  bool readSmooth = true);
    // The track at that index (none past the end), at time zero.
    static std::shared_ptr<VEAudioTrackRender> renderForProject(const std::shared_ptr<VEProject>& project,
                                                                int64_t trackIndex, int32_t sampleRate = 48000,
                                                                int32_t channels = 2, bool readSmooth = true);

    VEAudioTrackRender() = default;
    VEAudioTrackRender(const VEAudioTrackRender&) = delete;
    VEAudioTrackRender& operator=(const VEAudioTrackRender&) = delete;

    const std::shared_ptr<VETrackItem>& trackItem() const { return m_trackItem; }
    // The track already held chooses again; another track starts afresh.
    void setTrackItem(std::shared_ptr<VETrackItem> trackItem);
    const std::shared_ptr<VESource>& preSource() const { return m_preSource; }
    const std::shared_ptr<VESource>& currentSource() const { return m_currentSource; }
    const std::shared_ptr<VESource>& nextSource() const { return m_nextSource; }
    const std::shared_ptr<VEAudioSourceRender>& preRender() const { return m_preRender; }
    const std::shared_ptr<VEAudioSourceRender>& curRender() const { return m_curRender; }
    const std::shared_ptr<VEAudioSourceRender>& nextRender() const { return m_nextRender; }

    const foundation::MediaTime& currentTime() const { return m_currentTime; }
    // Stores the time and chooses the clips for it.
    void setCurrentTime(const foundation::MediaTime& time);
    // setCurrentTime when the time differs.
    void seekToTime(const foundation::MediaTime& time);
    int32_t sampleRate() const { return m_sampleRate; }
    void setSampleRate(int32_t value) { m_sampleRate = value; }
    int32_t channels() const { return m_channels; }
    void setChannels(int32_t value) { m_channels = value; }
    bool readSmooth() const { return m_readSmooth; }
    void setReadSmooth(bool value) { m_readSmooth = value; }

    void updateSources();
    void reloadSources();
    void update() {}
    int64_t layerIndex() const;

    // ---- Next block: N when the track took part, 0 otherwise --------------------------
    int64_t readShortSamples(int16_t* buffer, int64_t frames, int32_t channels = 0, int32_t sampleRate = 0);
    int64_t readFloatSamples(float* buffer, int64_t frames, int32_t channels = 0, int32_t sampleRate = 0);
    int64_t readByteSamples(uint8_t* buffer, int64_t frames, int32_t channels = 0, int32_t sampleRate = 0);
    QByteArray nextDataForSampleFrames(int64_t frames, int32_t channels, int32_t sampleRate, int32_t dataType);

    // ---- From a time: a seek, then the next block ---------------------------------------
    int64_t readShortSamples(int16_t* buffer, int64_t frames, int32_t channels, int32_t sampleRate,
                             const foundation::MediaTime& fromTime);
    int64_t readFloatSamples(float* buffer, int64_t frames, int32_t channels, int32_t sampleRate,
                             const foundation::MediaTime& fromTime);
    int64_t readByteSamples(uint8_t* buffer, int64_t frames, int32_t channels, int32_t sampleRate,
                            const foundation::MediaTime& fromTime);
    QByteArray dataForSampleFrames(int64_t frames, int32_t channels, int32_t sampleRate,
                                   const foundation::MediaTime& fromTime, int32_t dataType);

    // ---- A timeline range squeezed or stretched into the frames --------------------------
    int64_t readShortSamples(int16_t* buffer, int64_t frames, int32_t channels, int32_t sampleRate,
                             const VEAudioTimeRange& range);
    int64_t readFloatSamples(float* buffer, int64_t frames, int32_t channels, int32_t sampleRate,
                             const VEAudioTimeRange& range);
    int64_t readByteSamples(uint8_t* buffer, int64_t frames, int32_t channels, int32_t sampleRate,
                            const VEAudioTimeRange& range);
    QByteArray dataForSampleFrames(int64_t frames, int32_t channels, int32_t sampleRate,
                                   const VEAudioTimeRange& range, int32_t dataType);

private:
    // What a read needs of the track, copied under the project's lock.
    struct TrackState {
        bool audible = false;          // a track, not muted, visible
        bool currentSeparated = false; // the current clip's sound was moved to a clip of its own
    };
    TrackState trackState() const;
    void advanceSilently(const foundation::MediaTime& time);
    void catchUp();
    template <class T>
    int64_t readNext(T* buffer, int64_t frames, int32_t channels, int32_t sampleRate);
    template <class T>
    int64_t readRange(T* buffer, int64_t frames, int32_t channels, int32_t sampleRate,
                      const VEAudioTimeRange& range, bool checkSeparated);
    QByteArray dataNext(int64_t frames, int32_t channels, int32_t sampleRate, int32_t dataType);
    QByteArray dataRange(int64_t frames, int32_t channels, int32_t sampleRate, const VEAudioTimeRange& range,
                         int32_t dataType);
    std::shared_ptr<VEAudioSourceRender> makeRender(const std::shared_ptr<VESource>& clip, double start) const;

    std::shared_ptr<VETrackItem> m_trackItem;
    std::shared_ptr<VESource> m_preSource, m_currentSource, m_nextSource;
    std::shared_ptr<VEAudioSourceRender> m_preRender, m_curRender, m_nextRender;
    foundation::MediaTime m_currentTime;
    int32_t m_sampleRate = 0;
    int32_t m_channels = 0;
    bool m_readSmooth = true;
    // The time ran on while the track was silent; the clips are chosen and
    // positioned again before the next block that plays.
    bool m_stale = false;
};
