#include "recorders/devices/VEAudioRecorder.h"

#include "platform/audio/AudioCaptureStream.h"
#include "platform/audio/SoundDevices.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/UnfinishedFiles.h"
#include "platform/media/AssetWriter.h"

#include <QDir>
#include <QFile>
#include <QTimer>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUuid>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace {

double steadyClockSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace

// The file side of one recording: blocks queued by the sound server's
// thread, encoded and written on the writer's own thread.
struct VEAudioRecorder::Writer {
    static constexpr uint64_t kOpen = UINT64_MAX;
    // A stretch of the stream's samples, by their index since the stream opened.
    struct Range {
        uint64_t from;
        uint64_t to;
    };

    std::shared_ptr<media::AssetWriter> file;
    std::thread thread;
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::vector<float>> blocks;
    int channels = kChannels;
    // What the recording keeps: the samples from its start to a pause, and
    // from each resume to the next pause or the stop. The start is known
    // once the first block arrives after it.
    std::vector<Range> ranges;
    bool anchored = false;
    double started = 0; // steady-clock seconds of the recording's start, which its first kept sample stands for
    bool paused = false;
    bool finishing = false;
    QString error;
    uint64_t framesAccepted = 0;
    uint64_t maxFrames = 0;      // the length limit; 0: none
    uint64_t stopIndex = kOpen;  // the stop's sample, still arriving
    uint64_t delivered = 0;      // the stream's samples seen so far
    uint64_t queuedFrames = 0;   // in `blocks`
    // What a burst brought ahead of the clock stays queued, and a quarter
    // second more, so a stop can still take back what came after it; what is
    // older goes into the file, whose fragments of a quarter second are on
    // disk as they are made, so a recording killed loses at most about the
    // last second.
    static constexpr uint64_t kHoldBack = uint64_t(kSampleRate) / 4;
    static constexpr double kFragmentSeconds = 0.25;
    // The recording's record while it is written: the next start makes a killed one whole.
    uint64_t unfinished = 0;

    // The stream's sample for this moment. Blocks come late, and on a busy
    // machine or right after the stream opens in bursts of older sound or
    // with a pause; counted from the recording's first sample, a moment maps
    // to the sample its wall-clock time since the start gives, so the file
    // is as long as the time recorded once those samples have come.
    uint64_t indexNow() const
    {
        const Range& first = ranges.front();
        return first.from + uint64_t(std::llround(std::max(0.0, steadyClockSeconds() - started) * kSampleRate));
    }

    // Takes the part of one block (`frames` samples from stream index `at`)
    // that the recording keeps.
    void accept(const std::vector<float>& block, uint64_t at, uint32_t frames)
    {
        std::lock_guard lock(mutex);
        delivered = std::max(delivered, at + frames);
        if (finishing)
            return;
        if (!anchored) {
            // Of the first block only its last fragment is this moment's sound; the rest came before the start.
            const uint64_t fresh = std::min<uint64_t>(frames, kSampleRate / 50);
            anchored = true;
            ranges = {{at + frames - fresh, paused ? at + frames - fresh : kOpen}};
        }
        std::vector<float> kept;
        bool reachedLimit = false;
        for (const Range& r : ranges) {
            const uint64_t from = std::max(r.from, at);
            uint64_t to = std::min({r.to, at + frames, stopIndex});
            if (to <= from)
                continue;
            if (maxFrames > 0 && framesAccepted + (to - from) >= maxFrames) {
                to = from + (maxFrames - framesAccepted);
                reachedLimit = true;
            }
            kept.insert(kept.end(), block.begin() + ptrdiff_t((from - at) * uint64_t(channels)),
                        block.begin() + ptrdiff_t((to - at) * uint64_t(channels)));
            framesAccepted += to - from;
            if (reachedLimit)
                break;
        }
        if (!kept.empty()) {
            queuedFrames += kept.size() / size_t(channels);
            blocks.push_back(std::move(kept));
        }
        if (reachedLimit) {
            finishing = true;
            error = kMaximumDurationReached;
        } else if (delivered >= stopIndex) {
            finishing = true;
        }
        wake.notify_one();
    }

    void setPaused(bool pause)
    {
        std::lock_guard lock(mutex);
        if (pause == paused)
            return;
        paused = pause;
        if (!anchored)
            return;
        const uint64_t index = indexNow();
        if (pause)
            ranges.back().to = std::max(ranges.back().from, index);
        else
            ranges.push_back({std::max(ranges.back().to, index), kOpen});
    }

    // A stop: the file waits for the samples up to this moment; true when it has them already.
    bool stopNow()
    {
        std::lock_guard lock(mutex);
        if (finishing)
            return true;
        const uint64_t index = anchored ? indexNow() : 0;
        if (!anchored || paused || delivered >= index) {
            // A burst may have brought sound from after the stop: it leaves the file unwritten.
            if (anchored && !paused)
                dropNewest(delivered - index);
            finishing = true;
            wake.notify_one();
            return true;
        }
        stopIndex = index;
        return false;
    }

    void dropNewest(uint64_t frames)
    {
        while (frames > 0 && !blocks.empty()) {
            std::vector<float>& last = blocks.back();
            const uint64_t n = last.size() / size_t(channels);
            const uint64_t drop = std::min(n, frames);
            last.resize(size_t(n - drop) * size_t(channels));
            if (last.empty())
                blocks.pop_back();
            frames -= drop;
            queuedFrames -= drop;
            framesAccepted -= drop;
        }
    }

    void finish()
    {
        std::lock_guard lock(mutex);
        finishing = true;
        wake.notify_one();
    }

    // The source went (its server died): the file ends with what it has, and the error says why.
    void lose(const QString& why)
    {
        std::lock_guard lock(mutex);
        if (error.isEmpty())
            error = why;
        if (finishing)
            return;
        // As a stop now, but without waiting for what the source still owed: it never comes.
        if (anchored && !paused && delivered > indexNow())
            dropNewest(delivered - indexNow());
        finishing = true;
        wake.notify_one();
    }

    // The writer thread: encodes until finished, then completes the file.
    QString run()
    {
        QString failure;
        for (;;) {
            std::vector<float> block;
            {
                std::unique_lock lock(mutex);
                // The hold-back stays queued until the stop; the clock moves
                // on between blocks, so it is looked at again every 50 ms.
                const auto ready = [this] {
                    if (finishing)
                        return true;
                    if (blocks.empty())
                        return false;
                    const uint64_t now = anchored ? indexNow() : 0;
                    const uint64_t ahead = delivered > now ? delivered - now : 0;
                    return queuedFrames >= ahead + kHoldBack + blocks.front().size() / size_t(channels);
                };
                while (!ready())
                    wake.wait_for(lock, std::chrono::milliseconds(50));
                if (blocks.empty())
                    break;
                block = std::move(blocks.front());
                blocks.pop_front();
                queuedFrames -= block.size() / size_t(channels);
            }
            const int frames = int(block.size() / size_t(channels));
            if (!file->appendAudioSamples(block.data(), frames, true, kSampleRate, channels)) {
                // The file takes no more (a full disk): the recording ends
                // now with what it has, rather than run on into nothing
                // until the user stops it.
                failure = file->errorText();
                std::lock_guard lock(mutex);
                finishing = true;
                break;
            }
        }
        if (!file->finishWriting() && failure.isEmpty())
            failure = file->errorText();
        foundation::UnfinishedFiles::finished(unfinished);
        std::lock_guard lock(mutex);
        return failure.isEmpty() ? error : failure;
    }
};

namespace {

QString cacheFolder(QStandardPaths::StandardLocation location)
{
    QString base = QStandardPaths::writableLocation(location);
    if (base.isEmpty())
        base = QDir::homePath();
    const QString path = QDir(base).filePath(QStringLiteral("Tavlo Editor/Cache Files"));
    QDir().mkpath(path);
    return path;
}

QString pathInFolder(const QString& folder, const QString& name, const QString& extention)
{
    QString path = QDir(folder).filePath(name);
    if (!extention.isEmpty())
        path += QStringLiteral(".") + extention;
    return path;
}

float powerDb(double sumOfSquares, uint32_t frames)
{
    const double mean = frames ? sumOfSquares / frames : 0;
    return mean > 0 ? float(10.0 * std::log10(mean)) : -INFINITY;
}

} // namespace

std::shared_ptr<VEAudioRecorder> VEAudioRecorder::recorder()
{
    return std::make_shared<VEAudioRecorder>();
}

VEAudioRecorder::VEAudioRecorder()
{
    for (int c = 0; c < kMaxChannels; ++c) {
        m_volumes[size_t(c)] = 1.0f;
        m_meterVolumes[size_t(c)] = 1.0f;
        m_enabled[size_t(c)] = true;
        m_meterEnabled[size_t(c)] = true;
        m_peakPower[size_t(c)] = -INFINITY;
        m_channelPower[size_t(c)] = -INFINITY;
    }
}

VEAudioRecorder::~VEAudioRecorder()
{
    m_alive.reset();
    if (m_stream)
        m_stream->close();
    m_stream.reset();
    if (m_writer) {
        m_writer->finish();
        if (m_writer->thread.joinable())
            m_writer->thread.join();
    }
}

std::vector<VEAudioRecorder::Device> VEAudioRecorder::audioDevices()
{
    const audio::SoundServerState state = audio::SoundDevices::query();
    std::vector<Device> devices;
    for (const audio::SoundDeviceInfo& source : state.sources) {
        // A monitor is the sound the machine plays, not an input.
        if (!source.monitorOf.isEmpty())
            continue;
        Device d;
        d.id = source.name;
        d.name = source.description.isEmpty() ? source.name : source.description;
        d.channels = source.channels;
        d.sampleRate = source.sampleRate;
        d.isDefault = source.name == state.defaultSource;
        devices.push_back(d);
    }
    return devices;
}

std::optional<VEAudioRecorder::Device> VEAudioRecorder::defaultAudioDevice()
{
    const std::vector<Device> devices = audioDevices();
    for (const Device& d : devices)
        if (d.isDefault)
            return d;
    if (!devices.empty())
        return devices.front();
    return std::nullopt;
}

QString VEAudioRecorder::videoCachePath()
{
    return cacheFolder(QStandardPaths::MoviesLocation);
}

QString VEAudioRecorder::audioCachePath()
{
    return cacheFolder(QStandardPaths::MusicLocation);
}

QString VEAudioRecorder::videoPathForName(const QString& name, const QString& extention)
{
    return pathInFolder(videoCachePath(), name, extention);
}

QString VEAudioRecorder::audioPathForName(const QString& name, const QString& extention)
{
    return pathInFolder(audioCachePath(), name, extention);
}

float VEAudioRecorder::levelForPowers(const std::vector<float>& averagePowerDb)
{
    float power = 0;
    for (const float level : averagePowerDb)
        if (!std::isnan(level))
            power += std::max(0.0f, level + 100.0f);
    if (std::isinf(power))
        power = 0;
    power /= float(averagePowerDb.empty() ? 2 : 2 * averagePowerDb.size());
    return std::fabs(power) > 500 ? 0 : power;
}

bool VEAudioRecorder::startSessionWithAudio(const std::optional<Device>& device, SessionHander complention)
{
    if (m_isRecording || !device) {
        // A refused start answers its own caller; the handler of the open session keeps it.
        if (complention)
            complention(false);
        return false;
    }
    m_sessionHander = std::move(complention);
    m_device = device;
    if (m_stream)
        m_stream->close();
    m_stream.reset();
    m_streamFrames = 0;
    const std::weak_ptr<bool> alive = m_alive;
    m_stream = audio::AudioCaptureStream::open(
        device->id, kSampleRate, kChannels,
        [this, alive](const float* samples, uint32_t frames) {
            // close() waits for a running callback, so `this` outlives every call.
            if (!alive.expired())
                processSamples(samples, frames, kChannels);
        },
        nullptr,
        [this, alive](const QString& why) {
            if (alive.expired())
                return;
            std::lock_guard lock(m_writerMutex);
            if (m_writer)
                m_writer->lose(why);
        });
    const bool ok = m_stream != nullptr;
    if (ok)
        m_channels = m_stream->channels();
    if (m_sessionHander)
        m_sessionHander(ok);
    return ok;
}

void VEAudioRecorder::stopSession()
{
    if (!m_stream)
        return;
    if (m_isRecording)
        stopRecording();
    m_stream->close();
    m_stream.reset();
}

bool VEAudioRecorder::isRunning() const
{
    return m_stream != nullptr;
}

unsigned VEAudioRecorder::audioChannelCount() const
{
    return m_stream ? unsigned(m_channels.load()) : 0;
}

void VEAudioRecorder::setVolume(float volume, unsigned channel)
{
    if (channel >= audioChannelCount())
        return;
    m_volumes[channel] = std::clamp(volume, 0.0f, 1.0f);
    m_meterVolumes[channel] = volume;
}

void VEAudioRecorder::setVolume(float volume)
{
    for (unsigned c = 0; c < audioChannelCount(); ++c)
        setVolume(volume, c);
}

void VEAudioRecorder::setEnabled(bool enabled, unsigned channel)
{
    if (channel >= audioChannelCount())
        return;
    m_enabled[channel] = enabled;
    m_meterEnabled[channel] = enabled;
}

void VEAudioRecorder::setEnabled(bool enabled)
{
    for (unsigned c = 0; c < audioChannelCount(); ++c)
        setEnabled(enabled, c);
}

float VEAudioRecorder::volumeForChannel(unsigned channel) const
{
    return channel < audioChannelCount() ? m_volumes[channel].load() : 0.0f;
}

float VEAudioRecorder::meteringVolumeForChannel(unsigned channel) const
{
    return channel < audioChannelCount() ? m_meterVolumes[channel].load() : 0.0f;
}

bool VEAudioRecorder::enabledForChannel(unsigned channel) const
{
    return channel < audioChannelCount() && m_enabled[channel].load();
}

float VEAudioRecorder::peakPowerForChannel(unsigned channel) const
{
    return channel < audioChannelCount() ? m_peakPower[channel].load() : 0.0f;
}

float VEAudioRecorder::averagePowerForChannel(unsigned channel) const
{
    return channel < audioChannelCount() ? m_channelPower[channel].load() : 0.0f;
}

void VEAudioRecorder::setMaxRecordedDuration(double seconds)
{
    m_maxSeconds = seconds > 0 ? seconds : 0;
    if (!m_writer)
        return;
    std::lock_guard lock(m_writer->mutex);
    m_writer->maxFrames = uint64_t(std::llround(m_maxSeconds * kSampleRate));
}

void VEAudioRecorder::startRecordWithURL(const QUrl& url, FinishedHander complention)
{
    if (m_isRecording)
        return;
    m_finishedHander = std::move(complention);
    const QString path = url.isEmpty()
                             ? audioPathForName(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(), QStringLiteral("m4a"))
                             : url.toLocalFile();
    m_outputURL = QUrl::fromLocalFile(path);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile::remove(path);

    auto writer = std::make_shared<Writer>();
    writer->channels = kChannels;
    writer->ranges.push_back({Writer::kOpen, Writer::kOpen});
    writer->maxFrames = uint64_t(std::llround(m_maxSeconds * kSampleRate));
    writer->file = media::AssetWriter::create(path, media::FileType::MPEG4);
    writer->file->setFragmentInterval(Writer::kFragmentSeconds);
    media::AudioSettings settings;
    settings.format = media::AudioFormat::AAC;
    settings.sampleRate = kSampleRate;
    settings.channels = kChannels;
    settings.bitRate = kBitRate;
    QString failure;
    if (!m_stream)
        failure = QStringLiteral("No sound input is open.");
    else if (!writer->file->addAudioInput(settings) || !writer->file->startWriting())
        failure = writer->file->errorText();
    else
        writer->unfinished =
            foundation::UnfinishedFiles::begin(path, foundation::UnfinishedFiles::Kind::Recording, m_unfinishedNote);
    if (!failure.isEmpty()) {
        writer->file->cancelWriting();
        // The failure is reported as a recording that finished with it, on a later turn.
        const std::weak_ptr<bool> alive = m_alive;
        foundation::DispatchQueue::main()->async([this, alive, failure] {
            if (!alive.expired() && m_finishedHander)
                m_finishedHander(m_outputURL, failure);
        });
        return;
    }
    m_isRecording = true;
    m_isPaused = false;
    writer->thread = std::thread([writer, this, alive = std::weak_ptr<bool>(m_alive)] {
        const QString error = writer->run();
        foundation::DispatchQueue::main()->async([this, alive, error] {
            if (!alive.expired())
                fileFinished(error);
        });
    });
    // The recording starts when its writer can take blocks: the encoder's opening is not recorded time.
    writer->started = steadyClockSeconds();
    std::lock_guard lock(m_writerMutex);
    m_writer = writer;
}

void VEAudioRecorder::pauseRecording()
{
    if (!m_isRecording || m_isPaused || !m_writer)
        return;
    m_isPaused = true;
    m_writer->setPaused(true);
}

void VEAudioRecorder::resumeRecording()
{
    if (!m_isRecording || !m_isPaused || !m_writer)
        return;
    m_writer->setPaused(false);
    m_isPaused = false;
}

void VEAudioRecorder::stopRecording()
{
    if (!m_writer || m_writer->stopNow())
        return;
    // Blocks that never come (a source that went away) do not hold the file open for long.
    std::weak_ptr<Writer> writer = m_writer;
    QTimer::singleShot(5000, [writer] {
        if (auto w = writer.lock())
            w->finish();
    });
}

double VEAudioRecorder::duration() const
{
    if (!m_isRecording || !m_writer)
        return 0;
    std::lock_guard lock(m_writer->mutex);
    return double(m_writer->framesAccepted) / kSampleRate;
}

void VEAudioRecorder::fileFinished(const QString& error)
{
    std::shared_ptr<Writer> writer;
    {
        std::lock_guard lock(m_writerMutex);
        writer = std::move(m_writer);
    }
    if (writer && writer->thread.joinable())
        writer->thread.join();
    m_isRecording = false;
    m_isPaused = false;
    const std::weak_ptr<bool> alive = m_alive;
    if (m_finishedHander)
        m_finishedHander(m_outputURL, error);
    // The recorder is ready for the next recording on a fresh session.
    if (!alive.expired() && m_stream && !m_isRecording)
        startSessionWithAudio(m_device, m_sessionHander);
}

void VEAudioRecorder::processSamples(const float* samples, uint32_t frames, int channels)
{
    if (!samples || frames == 0 || channels <= 0)
        return;
    const int counted = std::min(channels, kMaxChannels);
    std::array<double, kMaxChannels> recordSum{};
    std::array<float, kMaxChannels> recordPeak{};
    std::array<double, kMaxChannels> meterSum{};
    std::array<float, kMaxChannels> gain{};
    std::array<float, kMaxChannels> meterGain{};
    for (int c = 0; c < counted; ++c) {
        gain[size_t(c)] = m_enabled[size_t(c)] ? m_volumes[size_t(c)].load() : 0.0f;
        meterGain[size_t(c)] = m_meterEnabled[size_t(c)] ? m_meterVolumes[size_t(c)].load() : 0.0f;
    }
    std::vector<float> recorded(size_t(frames) * size_t(channels));
    QByteArray data(qsizetype(frames * sizeof(float)), Qt::Uninitialized);
    auto* mono = reinterpret_cast<float*>(data.data());
    for (uint32_t f = 0; f < frames; ++f) {
        float mix = 0;
        for (int c = 0; c < channels; ++c) {
            const size_t i = size_t(f) * size_t(channels) + size_t(c);
            const float s = samples[i];
            if (c >= counted) {
                recorded[i] = 0;
                continue;
            }
            const float r = s * gain[size_t(c)];
            const float m = s * meterGain[size_t(c)];
            recorded[i] = r;
            recordSum[size_t(c)] += double(r) * r;
            recordPeak[size_t(c)] = std::max(recordPeak[size_t(c)], std::fabs(r));
            meterSum[size_t(c)] += double(m) * m;
            mix += s;
        }
        mono[f] = mix / float(channels);
    }
    std::vector<float> meterPowers;
    for (int c = 0; c < counted; ++c) {
        m_channelPower[size_t(c)] = powerDb(recordSum[size_t(c)], frames);
        m_peakPower[size_t(c)] = recordPeak[size_t(c)] > 0 ? 20.0f * std::log10(recordPeak[size_t(c)]) : -INFINITY;
        // A muted or switched-off channel drops out of the level; the waveform keeps the raw samples.
        if (m_meterEnabled[size_t(c)] && m_meterVolumes[size_t(c)] > 0.01f)
            meterPowers.push_back(powerDb(meterSum[size_t(c)], frames));
    }
    m_averagePower = levelForPowers(meterPowers);

    std::shared_ptr<Writer> writer;
    {
        std::lock_guard lock(m_writerMutex);
        writer = m_writer;
    }
    const uint64_t at = m_streamFrames.fetch_add(frames);
    if (writer)
        writer->accept(recorded, at, frames);

    if (!m_hasPowerHander)
        return;
    const std::weak_ptr<bool> alive = m_alive;
    foundation::DispatchQueue::main()->async([this, alive, data] {
        if (!alive.expired() && m_powerHander)
            m_powerHander(data, std::fabs(m_averagePower.load()));
    });
}
