#pragma once
// Records sound from one input of the sound server into AAC in an M4A file,
// and meanwhile reports a live level and the raw samples for a waveform.
// One record stream serves both: every block it delivers is metered (as
// mono float samples at 44100 Hz) while the session runs, and while a
// recording runs and is not paused it also goes, with each channel's volume
// and switch applied, to the file's writer on a thread of its own, so the
// sound server's thread never waits for the encoder. The recorded length
// is counted in samples, so a pause leaves no gap and a length limit ends
// the file at exactly that many samples.
//
// The owner calls everything on the main thread; the finished and power
// handlers run there. Levels and volumes cross the threads as atomics.

#include "platform/audio/AudioDevice.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace audio {
class AudioCaptureStream;
}

class VEAudioRecorder {
public:
    using Device = audio::AudioDeviceInfo;
    using PowerHander = std::function<void(const QByteArray& samples, float level)>;
    using FinishedHander = std::function<void(const QUrl& file, const QString& error)>;
    using SessionHander = std::function<void(bool ok)>;

    static constexpr int kSampleRate = 44100;
    static constexpr int kChannels = 2;
    static constexpr int kBitRate = 128000;
    static constexpr int kMaxChannels = 8;
    // The error a recording that reached its length limit finishes with; the file is complete.
    static inline const QString kMaximumDurationReached = QStringLiteral("The recording reached its maximum length.");

    static std::shared_ptr<VEAudioRecorder> recorder();
    VEAudioRecorder();
    ~VEAudioRecorder();
    VEAudioRecorder(const VEAudioRecorder&) = delete;
    VEAudioRecorder& operator=(const VEAudioRecorder&) = delete;

    // --- devices: the sound server's inputs
    static std::vector<Device> audioDevices();
    static std::optional<Device> defaultAudioDevice();

    // --- folders: "Tavlo Editor/Cache Files" in the Movies and the Music
    // folder, made with their parents on every call.
    static QString videoCachePath();
    static QString audioCachePath();
    static QString videoPathForName(const QString& name, const QString& extention);
    static QString audioPathForName(const QString& name, const QString& extention);

    // The level of one block from the average powers (dB, 0 at full scale) of
    // the channels that count: each channel adds (L + 100), never less than
    // 0, so -100 dB and quieter (and -inf) add silence; the sum over 2n (2 for
    // none); a result beyond 500 reads 0.
    static float levelForPowers(const std::vector<float>& averagePowerDb);

    // --- session
    // Opens the record stream on the device (replacing any open one) and
    // tells `complention` whether it opened. Refused while recording or
    // without a device: `complention` hears false and nothing changes.
    bool startSessionWithAudio(const std::optional<Device>& device, SessionHander complention);
    bool exchangeSessionWithAudio(const std::optional<Device>& device, SessionHander complention)
    {
        return startSessionWithAudio(device, std::move(complention));
    }
    void stopSession();
    bool isRunning() const;
    const std::optional<Device>& device() const { return m_device; }

    // --- channels: the recording's volume clamped to 0...1, the meter's as given
    unsigned audioChannelCount() const;
    void setVolume(float volume);
    void setVolume(float volume, unsigned channel);
    void setEnabled(bool enabled);
    void setEnabled(bool enabled, unsigned channel);
    float volumeForChannel(unsigned channel) const;
    bool enabledForChannel(unsigned channel) const;
    // The meter's channel volume, as the level sees it.
    float meteringVolumeForChannel(unsigned channel) const;
    float peakPowerForChannel(unsigned channel) const;
    float averagePowerForChannel(unsigned channel) const;
    float averagePower() const { return m_averagePower.load(); }

    // --- recording
    // Seconds; 0 or less for none. Applies to a running recording at once.
    void setMaxRecordedDuration(double seconds);
    double maxRecordedDuration() const { return m_maxSeconds; }
    // Kept with a recording while it is unfinished (the project it is for).
    void setUnfinishedNote(const QString& note) { m_unfinishedNote = note; }
    // Records to the file (a new UUID-named "m4a" in the audio cache folder
    // for an empty URL). Ignored while recording. Every recording ends in
    // one call of `complention` with the file and the error or nothing. A
    // block the file cannot take (a full disk) ends the recording at once:
    // the file keeps what was written whole, and the error says why.
    void startRecordWithURL(const QUrl& url, FinishedHander complention);
    void startRecordWithComplention(FinishedHander complention) { startRecordWithURL({}, std::move(complention)); }
    void pauseRecording();
    void resumeRecording();
    void stopRecording();
    bool isRecording() const { return m_isRecording; }
    bool isPaused() const { return m_isPaused; }
    double duration() const;
    const QUrl& outputURL() const { return m_outputURL; }

    void setPowerHander(PowerHander hander)
    {
        m_hasPowerHander = static_cast<bool>(hander);
        m_powerHander = std::move(hander);
    }

    // One block as the record stream delivers it (public for the tests):
    // meters it and hands it to a running recording.
    void processSamples(const float* samples, uint32_t frames, int channels);

private:
    struct Writer;
    void fileFinished(const QString& error);

    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    std::unique_ptr<audio::AudioCaptureStream> m_stream;
    std::optional<Device> m_device;
    SessionHander m_sessionHander;
    PowerHander m_powerHander;
    FinishedHander m_finishedHander;
    QUrl m_outputURL;
    double m_maxSeconds = 0;
    QString m_unfinishedNote;
    bool m_isRecording = false;
    bool m_isPaused = false;

    std::atomic<int> m_channels{kChannels};
    std::array<std::atomic<float>, kMaxChannels> m_volumes;
    std::array<std::atomic<float>, kMaxChannels> m_meterVolumes;
    std::array<std::atomic<bool>, kMaxChannels> m_enabled;
    std::array<std::atomic<bool>, kMaxChannels> m_meterEnabled;
    std::array<std::atomic<float>, kMaxChannels> m_peakPower;
    std::array<std::atomic<float>, kMaxChannels> m_channelPower;
    std::atomic<float> m_averagePower{0};
    // Read on the sound server's thread, so no block is posted for nobody.
    std::atomic<bool> m_hasPowerHander{false};
    // Samples the open stream delivered.
    std::atomic<uint64_t> m_streamFrames{0};

    // Set and cleared on the main thread, read on the sound server's.
    mutable std::mutex m_writerMutex;
    std::shared_ptr<Writer> m_writer;
};
