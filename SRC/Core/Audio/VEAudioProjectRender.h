#pragma once
// The audio of a whole project on demand: a consumer asks for the next N
// frames (or N frames from a time, or N frames covering a time range) in a
// channel count, rate and sample type; the mixer asks every audible track for
// the same, sums the tracks with an adaptive gain per track and advances its
// own time. The player's mixer (read-smooth mode) runs at 44100 Hz whatever
// it is asked; the export's runs at the export's rate.
//
// One recursive lock guards every read, seek and rebuild. An edit on the main
// thread does not wait for it: scheduleUpdate() builds the new track list on a
// worker thread, and the next caller that holds the lock (a read, a seek, a
// query) swaps it in at the mixer's time. Track 0 is read
// straight into the caller's buffer, each further track into one scratch
// buffer of a second of stereo floats, made with the mixer; a larger request
// is served in parts of that size, so a read allocates nothing. A mixer
// without a rate or channel count refuses reads.
//
// Do not call a mixer while holding the project's edit lock: its reads take
// the project's shared lock under the mixer's own.

#include "Core/Audio/VEAudioTrackMixTools.h"
#include "Core/Audio/VEAudioTypes.h"

#include <QByteArray>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class VEProject;
class VEAudioTrackRender;

class VEAudioProjectRender {
public:
    // Unconfigured: no project, rate or channel count (reads return 0 until set).
    VEAudioProjectRender();
    // Read-smooth on; rate and channels of 0 take the project's, else 48000 and 2.
    explicit VEAudioProjectRender(std::shared_ptr<VEProject> project, int32_t sampleRate = 0, int32_t channels = 0);
    VEAudioProjectRender(std::shared_ptr<VEProject> project, int32_t sampleRate, int32_t channels, bool readSmooth);
    ~VEAudioProjectRender();
    VEAudioProjectRender(const VEAudioProjectRender&) = delete;
    VEAudioProjectRender& operator=(const VEAudioProjectRender&) = delete;

    static std::unique_ptr<VEAudioProjectRender> render() { return std::make_unique<VEAudioProjectRender>(); }
    static std::unique_ptr<VEAudioProjectRender> renderForProject(std::shared_ptr<VEProject> project,
                                                                  int32_t sampleRate = 0, int32_t channels = 0)
    {
        return std::make_unique<VEAudioProjectRender>(std::move(project), sampleRate, channels);
    }
    static std::unique_ptr<VEAudioProjectRender> renderForProject(std::shared_ptr<VEProject> project,
                                                                  int32_t sampleRate, int32_t channels,
                                                                  bool readSmooth)
    {
        return std::make_unique<VEAudioProjectRender>(std::move(project), sampleRate, channels, readSmooth);
    }

    std::shared_ptr<VEProject> project() const;
    // Builds the track list anew (all gains back to 1); the tracks are not positioned.
    void setProject(std::shared_ptr<VEProject> project);
    int32_t sampleRate() const;
    // 44100 whenever read-smooth is on.
    void setSampleRate(int32_t sampleRate);
    int32_t channels() const;
    void setChannels(int32_t channels);
    bool readSmooth() const;
    void setReadSmooth(bool value);
    foundation::MediaTime currentTime() const;
    void setCurrentTime(const foundation::MediaTime& time);

    // Rebuilds the track list from the project and seeks it to the current time.
    void update();
    // The same, built on a worker thread; returns at once. A later update, a
    // synchronous one or a new project supersedes a list still being built.
    void scheduleUpdate();
    void seekToTime(const foundation::MediaTime& time);
    // Calls the handler with true when the time repeats the last one within 10 ms.
    void previewForTime(double seconds, const std::function<void(bool)>& handler);
    float lastPreviewTime() const;
    float isPreviewing() const;

    int64_t trackRenderCount() const;
    std::vector<float> trackGains() const;
    std::vector<foundation::MediaTime> trackTimes() const;

    // ---- Next N frames at the current time --------------------------------------------
    int64_t readShortSamples(int16_t* buffer, int64_t frames, int32_t channels = 0, int32_t sampleRate = 0);
    int64_t readFloatSamples(float* buffer, int64_t frames, int32_t channels = 0, int32_t sampleRate = 0);
    int64_t readByteSamples(uint8_t* buffer, int64_t frames, int32_t channels = 0, int32_t sampleRate = 0);
    QByteArray nextDataForSampleFrames(int64_t frames, int32_t channels, int32_t sampleRate, int32_t dataType);
    QByteArray nextDataForSampleFrames(int64_t frames, int32_t dataType) { return nextDataForSampleFrames(frames, 0, 0, dataType); }

    // ---- N frames from a time ----------------------------------------------------------
    int64_t readShortSamples(int16_t* buffer, int64_t frames, int32_t channels, int32_t sampleRate,
                             const foundation::MediaTime& fromTime);
    int64_t readFloatSamples(float* buffer, int64_t frames, int32_t channels, int32_t sampleRate,
                             const foundation::MediaTime& fromTime);
    int64_t readByteSamples(uint8_t* buffer, int64_t frames, int32_t channels, int32_t sampleRate,
                            const foundation::MediaTime& fromTime);
    QByteArray dataForSampleFrames(int64_t frames, int32_t channels, int32_t sampleRate,
                                   const foundation::MediaTime& fromTime, int32_t dataType);
    int64_t readFloatSamples(float* buffer, int64_t frames, const foundation::MediaTime& fromTime) { return readFloatSamples(buffer, frames, 0, 0, fromTime); }

    // ---- N frames covering a time range --------------------------------------------------
    int64_t readShortSamples(int16_t* buffer, int64_t frames, int32_t channels, int32_t sampleRate,
                             const VEAudioTimeRange& range);
    int64_t readFloatSamples(float* buffer, int64_t frames, int32_t channels, int32_t sampleRate,
                             const VEAudioTimeRange& range);
    int64_t readByteSamples(uint8_t* buffer, int64_t frames, int32_t channels, int32_t sampleRate,
                            const VEAudioTimeRange& range);
    QByteArray dataForSampleFrames(int64_t frames, int32_t channels, int32_t sampleRate,
                                   const VEAudioTimeRange& range, int32_t dataType);
    int64_t readFloatSamples(float* buffer, int64_t frames, const VEAudioTimeRange& range) { return readFloatSamples(buffer, frames, 0, 0, range); }

private:
    enum class Addressing { Next, FromTime, Range };
    struct Request {
        Addressing addressing = Addressing::Next;
        foundation::MediaTime fromTime;
        VEAudioTimeRange range;
    };
    template <class T>
    int64_t read(T* buffer, int64_t frames, int32_t channels, int32_t sampleRate, const Request& request);
    QByteArray readData(int64_t frames, int32_t channels, int32_t sampleRate, int32_t dataType,
                        const Request& request);
    struct Updates;
    void rebuildLocked();
    void publishLocked();
    void publishTimeLocked();
    void adoptUpdateLocked() const;
    void advanceLocked(int64_t frames, int32_t rate, const Request& request);
    void makeScratchLocked();

    mutable std::recursive_mutex m_lock;
    std::shared_ptr<VEProject> m_project;
    int32_t m_sampleRate = 0;
    int32_t m_channels = 0;
    bool m_readSmooth = false;
    foundation::MediaTime m_currentTime;
    // Mutable: a query swaps in a list built in the background before it answers.
    mutable std::vector<std::shared_ptr<VEAudioTrackRender>> m_trackRenders;
    mutable std::vector<VEAudioTrackMixTools> m_mixTools;
    // Shared with the worker building a list, which may outlive the mixer.
    std::shared_ptr<Updates> m_updates;
    std::vector<uint8_t> m_tCacheData; // one second of stereo floats at the mixer's rate
    float m_lastPreviewTime = 0;
    float m_isPreviewing = 0;
};
