/*
 * Encodes pictures and sound into two temporary files, each with its own AssetWriter, and joins
 * them into the export file at the end. The order of calls is exportWithPath, the session starts,
 * the submissions, then finishSessionWithHander. A submission puts a numbered entry into its
 * track's backlog and queues pump on that track's serial queue, which appends in number order; a
 * full backlog makes the submitter wait. Each track's mutex guards its writer and backlog, while
 * m_stateMutex guards the error text, the temporary paths and the ending.
 */
#include "Core/Export/VevuAssetEncoder.h"

#include "Core/Project/VEVideoGeneral.h"

#include "platform/foundation/Log.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <cmath>
#include <map>

namespace {

// Frames and blocks that may wait for their writer before a submission waits.
constexpr size_t kMaximumPending = 6;
// The longest a submission waits for its writer before the track counts as stalled.
constexpr auto kStallLimit = std::chrono::seconds(30);

QString folderForTemporaryFiles()
{
    return media::privateTemporaryFolder(QStringLiteral("ExportTempFile"));
}

} // namespace

// The writer and backlog of one temporary file. Submissions take their number from processIndex,
// and currentIndex moves up after each write: with 8 and 5, the entries 5, 6 and 7 are not yet
// written. An entry holds either a picture or a sound block.
struct VevuAssetEncoder::Track {
    struct Entry {
        VideoBufferObjectPtr video;
        AudioBufferObjectPtr audio;
        double seconds = 0;
    };
    std::shared_ptr<media::AssetWriter> writer;
    std::mutex mutex;
    std::condition_variable changed;
    std::map<uint64_t, Entry> pending; // by submission index
    uint64_t processIndex = 0;         // next submission index
    uint64_t currentIndex = 0;         // next index to write
    bool isStop = false;               // no more entries are taken
    bool isMarkFinished = false;
    bool writing = false;              // an entry is being appended
};

std::shared_ptr<VevuAssetEncoder> VevuAssetEncoder::create()
{
    return std::shared_ptr<VevuAssetEncoder>(new VevuAssetEncoder());
}

VevuAssetEncoder::~VevuAssetEncoder()
{
    // Queued jobs hold a reference to the encoder, so none is left when this runs. A writer still
    // in the writing state was never finished; it is cancelled before its file is removed.
    for (Track* track : {m_video.get(), m_audio.get()})
        if (track && track->writer && track->writer->status() == media::AssetWriter::Status::Writing)
            track->writer->cancelWriting();
    removeTempFiles();
}

bool VevuAssetEncoder::isSupportWithFormat(const QString& extension, const QString& videoCodec,
                                           const QString& audioCodec)
{
    if (videoCodec.isEmpty())
        return false;
    const QString lower = extension.toLower();
    if (lower != "mov" && lower != "mp4" && lower != "m4v")
        return false;
    const QString prores = QStringLiteral("Apple ProRes");
    // The ProRes name has to be longer than the bare family name: "Apple ProRes 422" passes,
    // "Apple ProRes" does not.
    const bool video = videoCodec == "H264" || videoCodec == "H265" ||
                       (videoCodec.size() > prores.size() && videoCodec.contains(prores));
    return video && (audioCodec == "AAC" || audioCodec == "Linear PCM");
}

bool VevuAssetEncoder::exportWithPath(const QString& path, const QSizeF& outputSize, float fps,
                                      const QString& videoCodec, int videoBitRate, const QString& audioCodec,
                                      int audioBitRate, int sampleRate, int channel, int, bool)
{
    // Nothing is opened here: the values are kept for the session starts, which return at once
    // until m_configured is set.
    if (!videoCodec.isEmpty() && !VEVideoGeneral::isNormalSize(outputSize))
        return false;
    m_videoWriteQueue = foundation::DispatchQueue::serial(QStringLiteral("videoWriteQueue"));
    m_audioWriteQueue = foundation::DispatchQueue::serial(QStringLiteral("audioWriteQueue"));
    m_sampleRate = sampleRate;
    // A sample rate of 0 means an export without sound: startAudioSession does nothing and the
    // join gets no audio path.
    m_isHadAudioTrack = sampleRate != 0;
    m_channels = channel;
    m_exportPath = path;
    m_videoCodec = videoCodec;
    m_audioCodec = audioCodec;
    m_exportSize = outputSize;
    m_fps = fps == 0 ? 25 : fps;
    m_videoBitRate = videoBitRate;
    m_audioBitRate = audioBitRate;
    m_video = std::make_unique<Track>();
    m_audio = std::make_unique<Track>();
    m_configured = true;
    return true;
}

// ---- Tables ------------------------------------------------------------------------------

media::FileType VevuAssetEncoder::fetchFileTypeWithVideoCodec(const QString& videoCodec, const QString& filePath)
{
    const QString extension = QFileInfo(filePath).suffix();
    if (!videoCodec.isEmpty()) {
        if (extension == "mov")
            return media::FileType::QuickTimeMovie;
        if (extension == "m4v")
            return media::FileType::AppleM4V;
    }
    return media::FileType::MPEG4;
}

media::VideoCodecType VevuAssetEncoder::fetchVideoCodecWithVideoCodec(const QString& videoCodec)
{
    if (videoCodec == "H265")
        return media::VideoCodecType::HEVC;
    const QString prores422 = QStringLiteral("Apple ProRes 422");
    if (videoCodec.size() >= prores422.size() && videoCodec.contains(prores422)) {
        // The variants are tried before plain 422, because their names contain it too: "Apple
        // ProRes 422 HQ" would otherwise come out as plain 422.
        if (videoCodec.contains("HQ"))
            return media::VideoCodecType::ProRes422HQ;
        if (videoCodec.contains("LT"))
            return media::VideoCodecType::ProRes422LT;
        if (videoCodec.contains("Proxy"))
            return media::VideoCodecType::ProRes422Proxy;
        return media::VideoCodecType::ProRes422;
    }
    if (videoCodec == "Apple ProRes 4444")
        return media::VideoCodecType::ProRes4444;
    return media::VideoCodecType::H264;
}

media::VideoSettings VevuAssetEncoder::fetchOutputSettingsWithVideoCodec(const QString& videoCodec, float fps,
                                                                         const QSizeF& size, int videoBitRate)
{
    media::VideoSettings settings;
    settings.codec = fetchVideoCodecWithVideoCodec(videoCodec);
    settings.width = int(size.width());
    settings.height = int(size.height());
    settings.frameRate = fps;
    const bool prores = settings.codec != media::VideoCodecType::H264 && settings.codec != media::VideoCodecType::HEVC;
    if (!prores) {
        // Widened before the multiplication, because a 32-bit product would overflow from 2147484
        // kbit/s on.
        settings.averageBitRate = int64_t(videoBitRate) * 1000;
        // A key frame about every quarter second: 25 fps gives 6.25, so 6, and 30 fps gives 7.5,
        // which rounds to the even 8. ProRes needs no interval, as it codes each picture on its
        // own.
        settings.maxKeyFrameInterval = int(std::nearbyint(fps * 0.25));
    }
    return settings;
}

// ---- Sessions ----------------------------------------------------------------------------

void VevuAssetEncoder::startVideoSession()
{
    if (!m_configured)
        return;
    const QString path = media::makePrivateTemporaryFile(folderForTemporaryFiles(), QFileInfo(m_exportPath).suffix());
    if (path.isEmpty())
        return fail(QStringLiteral("no private temporary folder"));
    auto writer = media::AssetWriter::create(path, fetchFileTypeWithVideoCodec(m_videoCodec, m_exportPath));
    if (!m_videoCodec.isEmpty()) {
        media::VideoSettings settings = fetchOutputSettingsWithVideoCodec(m_videoCodec, m_fps, m_exportSize, m_videoBitRate);
        settings.preset = m_preset;
        writer->addVideoInput(settings);
    }
    startSession(*m_video, writer, path, QStringLiteral("the video writer cannot start: "));
}

void VevuAssetEncoder::startAudioSession()
{
    if (!m_configured || !m_isHadAudioTrack)
        return;
    // A QuickTime file holds the sound until the join: FFmpeg's Core Audio
    // Format muxer takes no AAC.
    const QString path = media::makePrivateTemporaryFile(folderForTemporaryFiles(), QStringLiteral("mov"));
    if (path.isEmpty())
        return fail(QStringLiteral("no private temporary folder"));
    auto writer = media::AssetWriter::create(path, media::FileType::QuickTimeMovie);
    media::AudioSettings settings;
    // A codec name not listed here is encoded as AAC.
    if (m_audioCodec == "MP3")
        settings.format = media::AudioFormat::MP3;
    else if (m_audioCodec == "Linear PCM")
        settings.format = media::AudioFormat::LinearPCM;
    else if (m_audioCodec == "AMR")
        settings.format = media::AudioFormat::AMR;
    else if (m_audioCodec == "AC3")
        settings.format = media::AudioFormat::AC3;
    else
        settings.format = media::AudioFormat::AAC;
    settings.sampleRate = m_sampleRate;
    settings.channels = m_channels == 1 ? 1 : m_channels == 2 ? 2 : 6;
    settings.bitRate = m_audioBitRate;
    writer->addAudioInput(settings);
    startSession(*m_audio, writer, path, QStringLiteral("the audio writer cannot start: "));
}

// Starts a track's writer on its temporary file. The sessions start on the
// export's thread while a cancel may come from another: the writer and its
// file are the track's under their locks, and a cancel that came while the
// writer started stops it here.
void VevuAssetEncoder::startSession(Track& track, const std::shared_ptr<media::AssetWriter>& writer, const QString& path,
                                    const QString& failure)
{
    {
        std::lock_guard lock(m_stateMutex);
        // The track is recognised by its address. The path is stored before the writer starts, so
        // a cancel in the meantime still finds the file to remove.
        QString& file = &track == m_video.get() ? m_tempVideoPath : m_tempAudioPath;
        file = path;
    }
    const bool started = writer->startWriting();
    {
        std::lock_guard lock(track.mutex);
        // pump sees the writer only after startWriting has returned, so no append can come before
        // it. Entries submitted earlier are dropped and the numbering restarts at 0, so frames
        // must come after the session start.
        track.writer = writer;
        track.processIndex = track.currentIndex = 0;
        track.pending.clear();
    }
    if (!started)
        fail(failure + writer->errorText());
    // cancel() sets the flag and then takes the writer under the track's lock; this side stores
    // the writer under that lock and then reads the flag. Whichever gets the lock first, at least
    // one of them stops the writer.
    if (m_cancelled) {
        writer->cancelWriting();
        removeTempFiles();
    }
}

// ---- Submission and writing --------------------------------------------------------------

void VevuAssetEncoder::encodeFrameWithBuffer(const VideoBufferObjectPtr& buffer, foundation::MediaTime time)
{
    if (!buffer || !m_video)
        return;
    {
        std::unique_lock lock(m_video->mutex);
        if (m_video->isStop)
            return;
        // Blocks the caller while 6 pictures wait, which bounds the memory held by the backlog.
        if (!waitForRoom(*m_video, lock, kMaximumPending)) {
            // fail() locks each track in turn, this one included, and a std::mutex must not be
            // locked twice by one thread; the call would hang without the unlock.
            lock.unlock();
            fail(QStringLiteral("the video writer stalled"));
            return;
        }
        // The lock is released during the wait, so a failure or a cancel may have stopped the
        // track; waitForRoom returns true for that too.
        if (m_video->isStop)
            return;
        buffer->setDuration(float(time.seconds()));
        // The number is taken under the lock, so entries are written in the order in which they
        // got in here.
        m_video->pending[m_video->processIndex++] = {buffer, nullptr, double(float(time.seconds()))};
    }
    auto self = shared_from_this();
    m_videoWriteQueue->async([self] { self->pump(*self->m_video); });
}

void VevuAssetEncoder::encodeAudioFrameWithBuffer(const AudioBufferObjectPtr& buffer, foundation::MediaTime time)
{
    if (!buffer || !m_audio)
        return;
    {
        std::unique_lock lock(m_audio->mutex);
        if (m_audio->isStop)
            return;
        // Sound may queue up to 24 blocks, against 6 pictures.
        if (!waitForRoom(*m_audio, lock, 4 * kMaximumPending)) {
            lock.unlock();
            fail(QStringLiteral("the audio writer stalled"));
            return;
        }
        if (m_audio->isStop)
            return;
        buffer->setDuration(time.seconds());
        m_audio->pending[m_audio->processIndex++] = {nullptr, buffer, time.seconds()};
    }
    auto self = shared_from_this();
    m_audioWriteQueue->async([self] { self->pump(*self->m_audio); });
}

// Waits, with the track's lock held, while `limit` entries wait for the
// writer; false once the writer has written none of them for the stall
// limit (a slow writer that makes headway is waited for).
bool VevuAssetEncoder::waitForRoom(Track& track, std::unique_lock<std::mutex>& lock, size_t limit)
{
    for (;;) {
        // Read anew in each round, so each written entry restarts the 30 seconds. A writer that
        // takes 20 s per entry is waited for, while one that finishes nothing in 30 s ends the
        // wait with false.
        const uint64_t written = track.currentIndex;
        if (!track.changed.wait_for(lock, kStallLimit, [&] {
                return track.isStop || track.pending.size() < limit || track.currentIndex != written;
            }))
            return false;
        if (track.isStop || track.pending.size() < limit)
            return true;
    }
}

// Writes the entries that are next in index order; runs on the track's queue.
void VevuAssetEncoder::pump(Track& track)
{
    for (;;) {
        Track::Entry entry;
        {
            std::lock_guard lock(track.mutex);
            // Only the exact next number is taken. If it is absent, an earlier run has already
            // written the entry or a stop has cleared it, and this run has nothing to do.
            const auto it = track.pending.find(track.currentIndex);
            if (it == track.pending.end() || !track.writer)
                return;
            // The entry leaves the backlog under the lock, but the append runs without it, so
            // submitters are not held up by a slow writer.
            entry = std::move(it->second);
            track.pending.erase(it);
            track.writing = true;
        }
        bool written = false;
        // A picture at 0.5 s gets 1073741824 / 2147483647, a hair above 0.5. The product needs 64
        // bits, since it passes the 32-bit range from 1 s on.
        if (entry.video) {
            // Rebuilt at the engine's timescale, as the writer's clock reads it.
            const double seconds = double(int64_t(float(entry.seconds) * 2147483648.0f)) / 2147483647.0;
            m_currentTime = float(seconds);
            written = track.writer->appendPixelBuffer(entry.video->pixBuffer(), seconds);
        } else if (entry.audio && entry.audio->sampleBuffer()) {
            const media::SampleBufferPtr& sample = entry.audio->sampleBuffer();
            m_currentTime = float(sample->presentationTime);
            // The data is interleaved 16-bit sound: 4096 bytes in stereo are 2048 samples or 1024
            // frames. Without channels the count is 0 instead of a division by zero.
            const int frames = sample->audioChannels > 0
                                   ? int(sample->audioData.size() / qsizetype(sizeof(int16_t)) / sample->audioChannels)
                                   : 0;
            written = track.writer->appendAudioSamples(sample->audioData.constData(), frames, false,
                                                       sample->audioSampleRate, sample->audioChannels);
        }
        {
            std::lock_guard lock(track.mutex);
            track.writing = false;
            // Counted only after the append, because waitForRoom takes a change of this number as
            // the sign of headway.
            ++track.currentIndex;
        }
        track.changed.notify_all();
        // An entry with neither a picture nor a sound sample also lands here, as nothing was
        // written for it.
        if (!written) {
            const QString text = entry.video ? QStringLiteral("测试日志:视频编码失败:%1")
                                             : QStringLiteral("测试日志:音频编码失败:%1");
            foundation::log("VevuAssetEncoder", text.arg(track.writer->errorText()), foundation::LogLevel::Error);
            fail(track.writer->errorText().isEmpty() ? QStringLiteral("writing failed") : track.writer->errorText());
            return;
        }
    }
}

media::SampleBufferPtr VevuAssetEncoder::createAudioSample(const void* bytes, int frameNum, int, double position,
                                                           int audioDataType)
{
    if (!bytes || frameNum <= 0 || m_channels <= 0 || m_sampleRate <= 0)
        return nullptr;
    auto sample = std::make_shared<media::SampleBuffer>();
    // `bytes` has to hold this many interleaved values: 1024 frames in stereo are 2048.
    const qsizetype count = qsizetype(frameNum) * m_channels;
    sample->audioData.resize(count * qsizetype(sizeof(int16_t)));
    auto* out = reinterpret_cast<int16_t*>(sample->audioData.data());
    // Type 4 is read as float, anything else as 16-bit samples. 0.5 gives 16383.5, rounded to the
    // even 16384; 1.5 is clipped to 1 and gives 32767, where it would otherwise leave the 16-bit
    // range.
    if (audioDataType == 4) {
        // Float blocks are kept as 16-bit samples, rounded and clipped.
        const auto* in = static_cast<const float*>(bytes);
        for (qsizetype i = 0; i < count; ++i)
            out[i] = int16_t(std::lrint(std::clamp(in[i], -1.0f, 1.0f) * 32767.0f));
    } else {
        std::memcpy(out, bytes, size_t(count) * sizeof(int16_t));
    }
    sample->audioChannels = m_channels;
    sample->audioSampleRate = m_sampleRate;
    // The position is cut to whole steps of 1/2147483647 s; just past 1 s the step count already
    // needs more than 32 bits.
    sample->presentationTime = double(int64_t(position * 2147483647.0)) / 2147483647.0;
    sample->duration = double(frameNum) / m_sampleRate;
    return sample;
}

// ---- Ending ------------------------------------------------------------------------------

QString VevuAssetEncoder::errorText() const
{
    std::lock_guard lock(m_stateMutex);
    return m_error;
}

// Keeps the first error, so one that follows from the stop cannot hide it. The state lock is
// released before the track locks are taken one by one: no two of these locks are held together
// here, which rules out a deadlock by order. Callers must hold neither.
void VevuAssetEncoder::fail(const QString& text)
{
    {
        std::lock_guard lock(m_stateMutex);
        if (m_error.isEmpty())
            m_error = text;
    }
    // A failed track takes no more entries; waiting submitters go on.
    for (Track* track : {m_video.get(), m_audio.get()}) {
        if (!track)
            continue;
        {
            std::lock_guard lock(track->mutex);
            track->isStop = true;
            track->pending.clear();
        }
        track->changed.notify_all();
    }
}

void VevuAssetEncoder::removeTempFiles()
{
    std::lock_guard lock(m_stateMutex);
    // Can run more than once, from cancel, complete and the destructor: the paths stay set, and
    // removing a file that is gone just returns false.
    for (const QString& path : {m_tempVideoPath, m_tempAudioPath})
        if (!path.isEmpty())
            QFile::remove(path);
}

void VevuAssetEncoder::complete(const QString& error)
{
    FinishedHandler handler;
    {
        std::lock_guard lock(m_stateMutex);
        if (m_completed)
            return;
        m_completed = true;
        // Moved out so that it runs without the lock; a handler that asks for errorText would
        // otherwise block on m_stateMutex.
        handler = std::move(m_finishedHander);
    }
    removeTempFiles();
    if (handler)
        handler(m_exportPath, error);
}

void VevuAssetEncoder::finishSessionWithHander(FinishedHandler handler, std::function<void(float)> progress)
{
    {
        std::lock_guard lock(m_stateMutex);
        // A second call returns here and its handler is never called.
        if (m_finishing)
            return;
        m_finishing = true;
        m_finishedHander = std::move(handler);
    }
    // These two cases answer on the caller's thread, the others on the audio write queue.
    if (!m_configured || m_cancelled) {
        complete(m_cancelled ? QStringLiteral("stop export") : QStringLiteral("the encoder was not configured"));
        return;
    }
    auto self = shared_from_this();
    // What is still pending is written first, in order, then each writer is
    // drained and closed; the audio track ends after the video track.
    const auto endTrack = [self](Track& track) {
        // pump stops at a missing number, hence the loop: with 7 and 8 pending and currentIndex at
        // 5, the index jumps to 7 and pump writes both. A failed write clears the backlog and so
        // ends the loop. Without a writer pump could write nothing, so the loop has to end there
        // as well.
        for (;;) {
            {
                std::lock_guard lock(track.mutex);
                if (track.pending.empty() || !track.writer)
                    break;
                // An entry that never arrived does not hold the rest back.
                if (!track.pending.count(track.currentIndex))
                    track.currentIndex = track.pending.begin()->first;
            }
            self->pump(track);
        }
        {
            std::lock_guard lock(track.mutex);
            // Set only after the backlog is written; submitters still waiting are then woken and
            // return.
            track.isStop = true;
            track.isMarkFinished = true;
        }
        track.changed.notify_all();
        if (track.writer && self->errorText().isEmpty() && !track.writer->finishWriting())
            self->fail(track.writer->errorText());
    };
    m_videoWriteQueue->async([self, endTrack, progress] {
        endTrack(*self->m_video);
        // Queued from inside the video job, so the video writer has been dealt with before the
        // sound is ended. The check and the join run here, once both tracks are done.
        self->m_audioWriteQueue->async([self, endTrack, progress] {
            if (self->m_isHadAudioTrack)
                endTrack(*self->m_audio);
            QString error = self->errorText();
            // An empty error text does not prove that there is a file: a session that was never
            // started leaves no writer and no error.
            if (error.isEmpty() && (!self->m_video->writer ||
                                    self->m_video->writer->status() != media::AssetWriter::Status::Completed))
                error = QStringLiteral("the video track was not written");
            if (error.isEmpty() && self->m_isHadAudioTrack &&
                (!self->m_audio->writer || self->m_audio->writer->status() != media::AssetWriter::Status::Completed))
                error = QStringLiteral("the audio track was not written");
            // The join reads the temporary files, so it has to come before complete(), which
            // removes them.
            if (error.isEmpty() && !self->m_cancelled) {
                error = media::joinTracks(self->tempVideoPath(), self->m_isHadAudioTrack ? self->tempAudioPath() : QString(),
                                          self->m_exportPath,
                                          fetchFileTypeWithVideoCodec(self->m_videoCodec, self->m_exportPath), progress);
                if (!error.isEmpty())
                    foundation::log("VevuAssetEncoder", error, foundation::LogLevel::Error);
            }
            // An error keeps its own text; a cancel without one is reported as "stop export".
            if (self->m_cancelled && error.isEmpty())
                error = QStringLiteral("stop export");
            self->complete(error);
        });
    });
}

void VevuAssetEncoder::cancel()
{
    // Set before the writers are taken, as startSession relies on that order. The finished handler
    // is not called from here; the ending comes from finishSessionWithHander.
    m_cancelled = true;
    for (Track* track : {m_video.get(), m_audio.get()}) {
        if (!track)
            continue;
        // The pointer is copied under the lock and the writer cancelled outside it, so pump and
        // submitters are not blocked meanwhile.
        std::shared_ptr<media::AssetWriter> writer;
        {
            std::lock_guard lock(track->mutex);
            track->isStop = true;
            track->isMarkFinished = true;
            track->pending.clear();
            writer = track->writer;
        }
        track->changed.notify_all();
        if (writer)
            writer->cancelWriting();
    }
    removeTempFiles();
}
