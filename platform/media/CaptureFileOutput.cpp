#include "platform/media/CaptureFileOutput.h"

#include "platform/audio/AudioCaptureStream.h"
#include "platform/foundation/UnfinishedFiles.h"
#include "platform/media/ScreenCapture.h"

#include <QFile>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace media {

namespace {

using Clock = std::chrono::steady_clock;

class ScreenSoundFileOutput final : public CaptureFileOutput {
public:
    explicit ScreenSoundFileOutput(const CaptureSettings& settings) : m_settings(settings)
    {
        if (m_settings.fps < 1)
            m_settings.fps = 30;
    }

    ~ScreenSoundFileOutput() override
    {
        stopRecording();
        std::thread finisher;
        {
            std::lock_guard lock(m_mutex);
            finisher = std::move(m_finisher);
        }
        if (finisher.joinable())
            finisher.join();
    }

    bool startRecording(const QString& path, Finished finished, QString* error) override
    {
        auto fail = [&](const QString& text) {
            m_streams.clear();
            m_capture.reset();
            if (m_writer)
                m_writer->cancelWriting();
            m_writer.reset();
            if (error)
                *error = text;
            return false;
        };
        if (m_started)
            return fail(QStringLiteral("the output is already recording"));
        const bool picture = !m_settings.area.isEmpty();
        if (!picture && m_settings.audioSources.isEmpty())
            return fail(QStringLiteral("nothing to record"));
        QString reason;
        if (picture) {
            m_capture = m_settings.screenStream
                            ? ScreenCapture::openStream(m_settings.screenStream, m_settings.area, &reason)
                            : ScreenCapture::open(m_settings.area, m_settings.captureCursor, &reason);
            if (!m_capture)
                return fail(reason);
            m_capture->setDrawClicks(m_settings.captureClicks);
        }
        m_writer = AssetWriter::create(path, m_settings.fileType);
        if (picture) {
            VideoSettings video = m_settings.video;
            if (video.width <= 0 || video.height <= 0) {
                video.width = m_capture->area().width();
                video.height = m_capture->area().height();
            }
            video.width &= ~1;
            video.height &= ~1;
            video.frameRate = m_settings.fps;
            video.expectsMediaDataInRealTime = true;
            if (!m_writer->addVideoInput(video))
                return fail(m_writer->errorText());
        }
        if (!m_settings.audioSources.isEmpty() && !m_writer->addAudioInput(m_settings.audio))
            return fail(m_writer->errorText());
        m_writer->setFragmentInterval(m_settings.fragmentSeconds);
        if (!m_writer->startWriting())
            return fail(m_writer->errorText());

        m_channels = m_settings.audio.channels;
        m_fifos.assign(size_t(m_settings.audioSources.size()), {});
        m_delivered.assign(m_fifos.size(), 0);
        m_lost.assign(m_fifos.size(), false);
        for (int i = 0; i < m_settings.audioSources.size(); ++i) {
            auto stream = audio::AudioCaptureStream::open(
                m_settings.audioSources[i], m_settings.audio.sampleRate, m_channels,
                [this, i](const float* samples, uint32_t frames) { takeSound(size_t(i), samples, frames); }, &reason,
                [this, i](const QString& why) { soundLost(size_t(i), why); },
                [this, i](const QString& why) { soundLeft(size_t(i), why); });
            if (!stream)
                return fail(reason);
            if (size_t(i) < m_settings.audioVolumes.size())
                stream->setVolume(m_settings.audioVolumes[size_t(i)]);
            m_streams.push_back(std::move(stream));
        }
        m_finished = std::move(finished);
        m_path = path;
        m_started = true;
        // Until it is complete, the next start makes whole what a kill leaves of it.
        m_unfinished = foundation::UnfinishedFiles::begin(path, foundation::UnfinishedFiles::Kind::Recording,
                                                          m_settings.unfinishedNote);
        {
            // The streams deliver from their own thread from now on.
            std::scoped_lock state(m_soundMutex, m_mutex);
            m_recording = true;
            m_soundOpen = true;
            m_begin = Clock::now();
        }
        if (picture) {
            // Held while the thread is made: the picture thread, which may end
            // the recording by itself, starts by taking the lock, so it sees its own handle.
            std::lock_guard lock(m_mutex);
            m_video = std::thread([this] { runPicture(); });
        }
        return true;
    }

    void pauseRecording() override
    {
        std::lock_guard lock(m_mutex);
        if (!m_recording || m_paused)
            return;
        m_paused = true;
        m_pausedAt = Clock::now();
    }

    void resumeRecording() override
    {
        {
            std::lock_guard lock(m_mutex);
            if (!m_recording || !m_paused)
                return;
            m_paused = false;
            m_pausedTotal += Clock::now() - m_pausedAt;
        }
        m_wake.notify_all();
    }

    bool isRecordingPaused() const override
    {
        std::lock_guard lock(m_mutex);
        return m_paused;
    }

    bool isRecording() const override
    {
        std::lock_guard lock(m_mutex);
        return m_recording;
    }

    void stopRecording() override
    {
        {
            std::lock_guard lock(m_mutex);
            if (!m_recording)
                return;
            m_recording = false;
            if (m_paused)
                m_pausedTotal += Clock::now() - m_pausedAt;
            m_paused = false;
            m_stoppedAt = Clock::now();
            // The file is completed off the caller's thread: draining the
            // encoders takes a while. Made under the lock: the picture thread
            // may end the recording while the owner does.
            m_finisher = std::thread([this] { finish(); });
        }
        m_wake.notify_all();
    }

    // The clock's time, not the written pictures' or samples': on a busy
    // machine pictures are skipped and sound comes late, and the recording
    // still lasts as long as it ran.
    double recordedDuration() const override
    {
        std::lock_guard lock(m_mutex);
        if (!m_started)
            return 0;
        return std::max(0.0, recordedSeconds(m_recording ? Clock::now() : m_stoppedAt));
    }

    void setSampleObserver(SampleObserver observer) override { m_observer = std::move(observer); }
    void setSourceLeftObserver(SourceLeft observer) override { m_sourceLeft = std::move(observer); }

    void setAudioVolume(int source, float volume) override
    {
        if (source < 0)
            return;
        if (size_t(source) >= m_settings.audioVolumes.size())
            m_settings.audioVolumes.resize(size_t(source) + 1, 1.0f);
        m_settings.audioVolumes[size_t(source)] = volume;
        if (size_t(source) < m_streams.size())
            m_streams[size_t(source)]->setVolume(volume);
    }

private:
    // Frame n is due n / fps seconds of recorded time after the start; slots
    // the grab or the encoder missed are skipped, so the movie keeps the wall
    // clock's length at a lower rate instead of running slow.
    void runPicture()
    {
        const auto period = std::chrono::duration<double>(1.0 / m_settings.fps);
        int64_t next = 0;
        std::unique_lock lock(m_mutex);
        while (m_recording) {
            if (m_paused) {
                m_wake.wait(lock, [this] { return !m_recording || !m_paused; });
                continue;
            }
            const auto due =
                m_begin + m_pausedTotal + std::chrono::duration_cast<Clock::duration>(period * double(next));
            if (Clock::now() < due) {
                m_wake.wait_until(lock, due);
                continue;
            }
            next = std::max(next, int64_t(recordedSeconds(Clock::now()) * m_settings.fps));
            lock.unlock();
            const PixelBufferPtr frame = m_capture->grab();
            QString failure;
            if (!frame)
                failure = m_capture->errorText();
            else if (!m_writer->appendPixelBuffer(frame, double(next) / m_settings.fps))
                failure = m_writer->errorText();
            lock.lock();
            if (!failure.isEmpty()) {
                // A picture that cannot be taken (the shared screen is gone) or
                // written (a full disk): the recording ends with what it has.
                noteError(failure);
                lock.unlock();
                stopRecording();
                return;
            }
            ++next;
        }
    }

    // Under m_mutex: seconds of the recording's clock at `at`, pauses left out.
    double recordedSeconds(Clock::time_point at) const
    {
        Clock::duration paused = m_pausedTotal;
        if (m_paused)
            paused += at - m_pausedAt;
        return std::chrono::duration<double>(at - m_begin - paused).count();
    }

    // A source that ended by itself (its server died): the recording ends
    // with what it has, and says which source went.
    void soundLost(size_t index, const QString& reason)
    {
        {
            std::lock_guard lock(m_soundMutex);
            m_lost[index] = true;
            m_soundArrived.notify_all();
        }
        {
            std::lock_guard lock(m_mutex);
            noteError(reason);
        }
        stopRecording();
    }

    // A source whose device went: the others and the picture go on without it.
    void soundLeft(size_t index, const QString& reason)
    {
        {
            std::lock_guard lock(m_soundMutex);
            m_lost[index] = true;
            // What the others gave meanwhile need not wait for it any more.
            if (m_soundOpen)
                mixAvailable(false);
            m_soundArrived.notify_all();
        }
        if (m_sourceLeft)
            m_sourceLeft(reason);
    }

    // Each source's frames wait in their own queue until every source has
    // given as many, then go into the file summed: sources at one rate
    // started together keep step by their own sample counts, however unevenly
    // the server hands their blocks over (a source may deliver seconds at a
    // time). A source that falls five seconds behind counts as silent for
    // what it owes, so one stalled source cannot hold the others' sound back
    // without bound.
    void takeSound(size_t index, const float* samples, uint32_t frames)
    {
        std::lock_guard lock(m_soundMutex);
        if (!m_soundOpen)
            return;
        {
            // After the stop request the sources' late blocks still belong to the recording.
            std::lock_guard state(m_mutex);
            if (m_paused)
                return;
        }
        m_fifos[index].insert(m_fifos[index].end(), samples, samples + size_t(frames) * size_t(m_channels));
        m_delivered[index] += frames;
        mixAvailable(false);
        m_soundArrived.notify_all();
    }

    void mixAvailable(bool flushAll)
    {
        // A source that is gone holds no one back.
        size_t ready = SIZE_MAX, most = 0;
        for (size_t i = 0; i < m_fifos.size(); ++i) {
            if (!m_lost[i])
                ready = std::min(ready, m_fifos[i].size());
            most = std::max(most, m_fifos[i].size());
        }
        if (ready == SIZE_MAX)
            ready = most;
        const size_t lag = 5 * size_t(m_settings.audio.sampleRate) * size_t(m_channels);
        if (flushAll || most - ready > lag)
            ready = most;
        {
            // Sources may hand over blocks rendered ahead of the clock: the
            // file's sound never runs ahead of the recorded time, and ends
            // where the recording does.
            std::lock_guard state(m_mutex);
            uint64_t limit = m_soundLimit;
            if (!flushAll) {
                const Clock::time_point end = m_recording ? Clock::now() : m_stoppedAt;
                const double recorded = recordedSeconds(end);
                limit = std::min(limit, uint64_t(std::max(0.0, recorded) * m_settings.audio.sampleRate));
            }
            if (m_soundFrames >= limit)
                return;
            ready = std::min(ready, size_t(limit - m_soundFrames) * size_t(m_channels));
        }
        ready -= ready % size_t(m_channels);
        if (ready == 0)
            return;
        m_mix.assign(ready, 0.0f);
        for (auto& fifo : m_fifos) {
            const size_t take = std::min(ready, fifo.size());
            for (size_t i = 0; i < take; ++i)
                m_mix[i] += fifo[i];
            fifo.erase(fifo.begin(), fifo.begin() + std::ptrdiff_t(take));
        }
        for (float& v : m_mix)
            v = std::clamp(v, -1.0f, 1.0f);
        const int frames = int(ready / size_t(m_channels));
        if (m_observer)
            m_observer(m_mix.data(), frames, m_channels);
        if (!m_writer->appendAudioSamples(m_mix.data(), frames, true, m_settings.audio.sampleRate, m_channels)) {
            {
                std::lock_guard state(m_mutex);
                noteError(m_writer->errorText());
            }
            // The file cannot take more (a full disk): the recording ends with what it has.
            stopRecording();
            return;
        }
        std::lock_guard state(m_mutex);
        m_soundFrames += uint64_t(frames);
    }

    // Under m_mutex.
    void noteError(const QString& text)
    {
        if (m_error.isEmpty())
            m_error = text;
    }

    void finish()
    {
        if (m_video.joinable())
            m_video.join();
        // The server hands sound over a little behind the clock: what the
        // sources still owe for the recorded time is waited for (a short
        // while at most), so the sound lasts as long as the recording.
        if (!m_streams.empty()) {
            Clock::time_point stoppedAt;
            double recorded = 0;
            {
                std::lock_guard lock(m_mutex);
                stoppedAt = m_stoppedAt;
                recorded = recordedSeconds(stoppedAt);
            }
            const auto owed = uint64_t(std::max(0.0, recorded) * m_settings.audio.sampleRate);
            std::unique_lock lock(m_soundMutex);
            m_soundArrived.wait_until(lock, stoppedAt + std::chrono::seconds(3), [&] {
                for (size_t i = 0; i < m_delivered.size(); ++i)
                    if (!m_lost[i] && m_delivered[i] < owed)
                        return false;
                return true;
            });
            m_soundOpen = false;
            // What came after the recorded time is not the recording's.
            std::lock_guard state(m_mutex);
            m_soundLimit = owed;
        }
        for (auto& stream : m_streams)
            stream->close();
        {
            std::lock_guard lock(m_soundMutex);
            if (!m_fifos.empty())
                mixAvailable(true);
        }
        m_streams.clear();
        m_capture.reset();
        const bool written = m_writer->finishWriting();
        foundation::UnfinishedFiles::finished(std::exchange(m_unfinished, 0));
        QString error;
        {
            std::lock_guard lock(m_mutex);
            if (!written)
                noteError(m_writer->errorText());
            error = m_error;
        }
        if (m_finished)
            m_finished(m_path, error);
    }

    CaptureSettings m_settings;
    std::unique_ptr<ScreenCapture> m_capture;
    std::shared_ptr<AssetWriter> m_writer;
    std::vector<std::unique_ptr<audio::AudioCaptureStream>> m_streams;
    Finished m_finished;
    SampleObserver m_observer;
    SourceLeft m_sourceLeft;
    QString m_path;
    bool m_started = false;
    uint64_t m_unfinished = 0; // the file's record of being unfinished

    mutable std::mutex m_mutex; // recording state, pause clock, counts, error
    std::condition_variable m_wake;
    bool m_recording = false;
    bool m_paused = false;
    Clock::time_point m_pausedAt;
    Clock::time_point m_stoppedAt;
    Clock::duration m_pausedTotal{};
    uint64_t m_soundFrames = 0;
    uint64_t m_soundLimit = UINT64_MAX;
    QString m_error;

    std::mutex m_soundMutex; // the sources' queues; taken before m_mutex
    std::condition_variable m_soundArrived;
    bool m_soundOpen = false;
    Clock::time_point m_begin;
    std::vector<uint64_t> m_delivered; // frames each source gave while not paused
    std::vector<bool> m_lost;          // the sources that ended by themselves
    int m_channels = 2;
    std::vector<std::vector<float>> m_fifos;
    std::vector<float> m_mix;

    std::thread m_video;
    std::thread m_finisher;
};

} // namespace

std::unique_ptr<CaptureFileOutput> CaptureFileOutput::create(const CaptureSettings& settings)
{
    return std::make_unique<ScreenSoundFileOutput>(settings);
}

} // namespace media
