/*
 * Decodes a clip's sound ahead of its reader and hands it out as interleaved 16-bit frames
 * addressed by play time. A serial queue fills m_cacheAudioPackets batch by batch, and
 * readShortSamples empties it; a seek clears the list and queues a move of the file decoder behind
 * the running batch. m_lock guards the reader's position, m_infoLock the clip's facts and
 * m_listLock the list and the pending seeks. m_lock is taken before either of the others, and the
 * decode queue's blocks do not take it, because a reader may hold it while waiting for them.
 */
#include "Core/Audio/VEAudioSourceDecoder.h"

#include "Core/Audio/VEAudioData.h"
#include "Core/Audio/VEAudioFileDecoder.h"
#include "Core/Parameters/VEKeyFramesParameter.h"
#include "Core/Project/VEKeyFramesPoint.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VESource.h"
#include "Core/Project/VEVideoSource.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/DispatchSemaphore.h"
#include "platform/foundation/Log.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <shared_mutex>

using foundation::MediaTime;

namespace {

// The limit is tested between batches, so the list can pass it by what one batch yields.
constexpr size_t kMaxChunksAhead = 40;
// A paused chain is restarted by playback reads only once this few are left,
// so that the device's thread queues work (which allocates) now and then,
// not on every block.
constexpr size_t kResumeBelow = 20;
// A file that would not open is tried again at most this often; one that
// opened without sound is not.
constexpr auto kLoadRetryInterval = std::chrono::seconds(1);

// Seconds of a seek target; a time never set counts as 0.
double seekSeconds(const MediaTime& t)
{
    if (t.timescale == 0 && t.flags == 0)
        return 0;
    return time_seconds(t);
}

} // namespace

// ---- Creation and clip ---------------------------------------------------------------

VEAudioSourceDecoder::VEAudioSourceDecoder(Passkey) {}

std::shared_ptr<VEAudioSourceDecoder> VEAudioSourceDecoder::decoderForSource(std::shared_ptr<VESource> source,
                                                                             int32_t channels, int32_t sampleRate)
{
    return decoderForSource(std::move(source), channels, sampleRate, time_make(0));
}

std::shared_ptr<VEAudioSourceDecoder> VEAudioSourceDecoder::decoderForSource(std::shared_ptr<VESource> source,
                                                                             int32_t channels, int32_t sampleRate,
                                                                             const MediaTime& currentTime)
{
    // The object needs a shared owner before setSource runs, because loading a file queues blocks
    // through weak_from_this.
    auto decoder = std::make_shared<VEAudioSourceDecoder>(Passkey{});
    decoder->m_currentTime = currentTime;
    // Set before setSource, which opens the file in this very format; a 0 in either value lets
    // loadDecode take it from the file.
    decoder->m_channels = channels;
    decoder->m_sampleRate = sampleRate;
    decoder->setSource(std::move(source));
    {
        std::lock_guard<std::recursive_mutex> lock(decoder->m_lock);
        decoder->m_needAdjustPosition = true;
        decoder->m_dataTolerance = 0;
    }
    decoder->m_decodeSmooth = true;
    return decoder;
}

VEAudioSourceDecoder::~VEAudioSourceDecoder()
{
    // No lock is needed here: queued blocks hold only weak references, and one that is running
    // owns the object, so none can be inside it now.
    if (m_videoDecode)
        m_videoDecode->close();
    // The last owner may be a block of our own queue; a queue is never
    // released from its own thread.
    if (m_decodeAudioQueue && m_decodeAudioQueue->isCurrent())
        foundation::DispatchQueue::global()->async([queue = std::move(m_decodeAudioQueue)] {});
}

std::shared_ptr<VESource> VEAudioSourceDecoder::source() const
{
    // The caller gets a shared reference of its own, so the clip stays alive after the lock is
    // released even if setSource replaces it.
    std::lock_guard<std::mutex> info(m_infoLock);
    return m_source;
}

void VEAudioSourceDecoder::setSource(std::shared_ptr<VESource> source)
{
    {
        std::lock_guard<std::mutex> info(m_infoLock);
        m_source = std::move(source);
        // A null source is stored, but the path, the times and an open decoder stay as they were.
        if (!m_source)
            return;
    }
    updateSource();
}

void VEAudioSourceDecoder::updateSource()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    {
        std::lock_guard<std::mutex> info(m_infoLock);
        if (!m_source)
            return;
        // The source's read lock is held across all the reads, so trim, duration and speed points
        // belong to the same state of the clip. It is taken inside m_infoLock, here and in
        // updateInfoWithSource.
        const auto read = readLockOf(m_source);
        m_path = audio_expanded_path(m_source->filePath());
        m_trimTime = m_source->trimLocation();
        m_clipDuration = m_source->duration();
        m_speeds.clear();
        for (const auto& point : m_source->keyFramesParameter()->speedArray())
            m_speeds.push_back({point->time(), point->value()});
    }
    // m_infoLock is released by now and has to be, since loadDecode takes it again and it is not
    // recursive.
    setCurrentTime(time_make(0));
    loadDecode();
}

void VEAudioSourceDecoder::updateInfoWithSource(const std::shared_ptr<VESource>& source)
{
    if (!source)
        return;
    std::lock_guard<std::mutex> info(m_infoLock);
    const auto read = readLockOf(source);
    // The open decoder and the decoded list are kept, so only a source that uses the same file may
    // replace the facts.
    if (audio_expanded_path(source->filePath()) != m_path)
        return;
    m_source = source;
    m_trimTime = source->trimLocation();
    m_clipDuration = source->duration();
    m_speeds.clear();
    for (const auto& point : source->keyFramesParameter()->speedArray())
        m_speeds.push_back({point->time(), point->value()});
}

double VEAudioSourceDecoder::trimTime() const
{
    std::lock_guard<std::mutex> info(m_infoLock);
    return m_trimTime;
}

// ---- Loading --------------------------------------------------------------------------

void VEAudioSourceDecoder::loadDecode()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    QString path;
    {
        std::lock_guard<std::mutex> info(m_infoLock);
        // An open decoder is left alone, which makes it harmless for a retry to arrive after
        // another load has succeeded.
        if (m_videoDecode || !m_source || m_path.isEmpty())
            return;
        path = m_path;
    }
    m_lastLoadAttempt = std::chrono::steady_clock::now();
    std::unique_ptr<VEAudioFileDecoder> decoder = VEAudioFileDecoder::make();
    bool hasAudio = decoder != nullptr;
    m_soundless = false;
    // The file is probed only when the caller left part of the format open. A probe that succeeds
    // and finds no sound sets m_soundless, which stops the retries; a failed probe does not.
    if (decoder && (m_sampleRate == 0 || m_channels == 0)) {
        VEAudioFileDecoder::Facts facts;
        const bool read = decoder->probe(path, facts);
        hasAudio = facts.audioCodec != 0 && facts.sampleRate != 0 && facts.channels != 0;
        m_soundless = read && !hasAudio;
        if (m_sampleRate < 1)
            m_sampleRate = facts.sampleRate;
        // Seven or more channels become stereo, even if the caller had asked for a count.
        // Otherwise only an open count is filled in: 6 stays 6, while mono becomes 2.
        if (facts.channels >= 7)
            m_channels = 2;
        if (m_channels < 1)
            m_channels = facts.channels >= 3 ? facts.channels : 2;
    }
    if (m_channels == 0)
        m_channels = 2;
    if (m_sampleRate <= 0)
        m_sampleRate = 48000;
    // The format is settled by the first attempt, so a file that opens on a
    // later attempt delivers what the reader was told.
    if (!decoder)
        return;
    const bool opened = decoder->open(path, m_channels, m_sampleRate);
    // A file that opened with its picture alone has no sound to decode either.
    const bool visible = opened && hasAudio && !decoder->audioAbsent();
    m_hasAudio = hasAudio;
    // m_videoDecode is left empty, so reads keep reporting no sound and a later loadDecode may try
    // again.
    if (!visible) {
        decoder->close();
        return;
    }
    m_videoDecode = std::move(decoder);
    if (!m_decodeAudioQueue) {
        m_decodeAudioQueue = foundation::DispatchQueue::serial(QStringLiteral("audioFrameDecode"));
        m_decodeAudioSemaphore = std::make_shared<foundation::DispatchSemaphore>(1);
    }
    // Has to come before the seek, which does nothing on an invisible decoder. The seek is forced
    // because its target equals m_currentTime, and its block also starts the first decode batch.
    m_isVisiable = true;
    seekTime(m_currentTime, true);
}

bool VEAudioSourceDecoder::isLoaded() const
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_videoDecode != nullptr;
}

void VEAudioSourceDecoder::retryLoadLocked()
{
    // Called with m_lock held, on reads that find no open decoder.
    const auto now = std::chrono::steady_clock::now();
    if (m_soundless || now - m_lastLoadAttempt < kLoadRetryInterval)
        return;
    // Stamped before the load is queued, so that the reads that follow within the interval do not
    // queue further ones.
    m_lastLoadAttempt = now;
    if (!m_decodeSmooth) {
        loadDecode();
        return;
    }
    // Playback never opens files on the thread that feeds the device.
    std::weak_ptr<VEAudioSourceDecoder> weak = weak_from_this();
    foundation::DispatchQueue::global()->async([weak] {
        if (auto self = weak.lock())
            self->loadDecode();
    });
}

// ---- Decode-ahead chain ------------------------------------------------------------

void VEAudioSourceDecoder::runOnDecodeQueue(std::function<void()> block, bool wait)
{
    // The block holds its own reference to the semaphore, because running it may release the last
    // owner of this object and the signal still has to work after that.
    auto guarded = [semaphore = m_decodeAudioSemaphore, block = std::move(block)] {
        semaphore->wait();
        block();
        semaphore->signal();
    };
    // Waiting must not be asked for from a block on this queue: that block holds the semaphore, so
    // the new one could never get past its wait and both would hang.
    if (wait)
        m_decodeAudioQueue->sync(guarded);
    else
        m_decodeAudioQueue->async(guarded);
}

void VEAudioSourceDecoder::asyncDecodeAudioData()
{
    // Blocks the caller until one batch has been decoded, along with whatever was queued before
    // it; the batches after that run on their own. Returns at once if a batch is under way or the
    // list is full.
    startBatch(Batch::Wait);
}

void VEAudioSourceDecoder::syncDecodeAudioData()
{
    // Only queues the batch and returns, so a caller that needs the sound has to wait on
    // m_listChanged.
    startBatch(Batch::Queue);
}

void VEAudioSourceDecoder::startBatch(Batch mode)
{
    if (m_isDecoding || !m_isVisiable || !m_decodeAudioQueue)
        return;
    {
        std::lock_guard<std::mutex> list(m_listLock);
        // A full list ends the chain here. It stays stopped until a read finds fewer than
        // kResumeBelow chunks or a seek starts it again.
        if (m_cacheAudioPackets.size() >= kMaxChunksAhead) {
            m_isPreDecoding = false;
            return;
        }
    }
    bool idle = false;
    // Two threads can both pass the first test; the exchange lets one of them through, so at most
    // one batch is queued or running.
    if (!m_isDecoding.compare_exchange_strong(idle, true))
        return;
    m_isPreDecoding = false;
    std::weak_ptr<VEAudioSourceDecoder> weak = weak_from_this();
    runOnDecodeQueue(
        [weak] {
            if (auto self = weak.lock())
                self->decodeAudioData();
        },
        mode == Batch::Wait);
}

void VEAudioSourceDecoder::decodeAudioData()
{
    // m_packets is reused from batch to batch and needs no lock, since it is touched only on the
    // decode queue.
    m_packets.clear();
    const bool got = m_videoDecode && m_videoDecode->readAudio(m_packets) && !m_packets.empty();
    for (const VEAudioFilePacket& packet : m_packets) {
        std::shared_ptr<VEAudioData> chunk = VEAudioData::audioDataWithFrameData(packet, m_channels, m_sampleRate);
        if (!chunk)
            continue;
        // Locked per chunk and after the conversion, so a reader waits for no more than a push.
        std::lock_guard<std::mutex> list(m_listLock);
        m_cacheAudioPackets.push_back(std::move(chunk));
    }
    // Nothing read counts as the end of the sound and breaks the chain. A waiting export read
    // gives up only when it sees m_endOfAudio set and m_isDecoding cleared, so both are settled
    // before the wake-up.
    if (!got) {
        m_isPreDecoding = false;
        m_endOfAudio = true;
        m_isDecoding = false;
        m_listChanged.notify_all();
        return;
    }
    m_listChanged.notify_all();
    // The chain goes on on this queue, batch after batch, until the list is
    // full: the next batch is queued behind what came meanwhile (a seek), not
    // handed to the pool to be handed back, which woke two threads a batch.
    m_isPreDecoding = true;
    // Cleared before startBatch, which would otherwise take this finished batch for a running one
    // and end the chain.
    m_isDecoding = false;
    startBatch(Batch::Queue);
}

// ---- Seeking -----------------------------------------------------------------------------

MediaTime VEAudioSourceDecoder::currentTime() const
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_currentTime;
}

bool VEAudioSourceDecoder::needAdjustPosition() const
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_needAdjustPosition;
}

int32_t VEAudioSourceDecoder::dataTolerance() const
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_dataTolerance;
}

int64_t VEAudioSourceDecoder::cachedChunkCount() const
{
    std::lock_guard<std::mutex> list(m_listLock);
    return int64_t(m_cacheAudioPackets.size());
}

void VEAudioSourceDecoder::setCurrentTime(const MediaTime& time)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (!m_videoDecode) {
        // Kept, so that a file opened later starts where the reader stands.
        m_currentTime = time;
        return;
    }
    // Steps of up to a millisecond are ignored and leave the position as it is, so small jitter in
    // the caller's clock does not throw away decoded sound.
    if (std::fabs(time_seconds(time) - time_seconds(m_currentTime)) > 0.001)
        seekTime(time);
}

void VEAudioSourceDecoder::seekTime(const MediaTime& time, bool force)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    // With force unset and an equal time there is nothing to move, and without a usable decoder
    // there is nothing to move it in; the time alone is kept for a later load.
    if (!(force || MediaTime::compare(time, m_currentTime) != 0) || !m_videoDecode || !m_isVisiable) {
        m_currentTime = time;
        return;
    }
    m_currentTime = time;
    m_currentData.reset();
    m_currentReadMark = 0;
    m_needAdjustPosition = true;
    {
        // What is held belongs to the old place; until the decoder object has
        // moved, nothing in the list is read.
        std::lock_guard<std::mutex> list(m_listLock);
        m_cacheAudioPackets.clear();
        // A count rather than a flag, because seeks can pile up: with two queued, the list stays
        // closed to readers after the first block has run and opens after the second.
        ++m_seeksPending;
    }
    m_endOfAudio = false;
    std::weak_ptr<VEAudioSourceDecoder> weak = weak_from_this();
    runOnDecodeQueue(
        [weak, time] {
            if (auto self = weak.lock())
                self->seekBlock(time);
        },
        false);
}

void VEAudioSourceDecoder::seekBlock(const MediaTime& time)
{
    if (m_hasAudio && m_videoDecode && !m_videoDecode->audioAbsent()) {
        const double media = videoTimeForPlayTime(seekSeconds(time));
        // Aims 0.1 s early, but not before 0, so that decoding begins ahead of the target: 5.0
        // becomes 4.9 and 0.04 becomes 0. readShortSamples drops the surplus while
        // m_needAdjustPosition is set.
        m_videoDecode->seekAudio(std::max(media, 0.1) - 0.1);
    }
    {
        std::lock_guard<std::mutex> list(m_listLock);
        // Cleared a second time, because a batch that was running when seekTime emptied the list
        // may have added chunks from the old place since. Such a batch may also have set
        // m_endOfAudio, which is why that is reset again below.
        m_cacheAudioPackets.clear();
        --m_seeksPending;
    }
    m_endOfAudio = false;
    m_listChanged.notify_all();
    // Whether or not a chain was running, decoding resumes from the new place
    // (a running chain simply ignores the request).
    std::weak_ptr<VEAudioSourceDecoder> weak = weak_from_this();
    // Goes through the global queue because asyncDecodeAudioData waits for the decode queue, and
    // this block is still occupying it.
    foundation::DispatchQueue::global()->async([weak] {
        if (auto self = weak.lock())
            self->asyncDecodeAudioData();
    });
}

// ---- Reading ------------------------------------------------------------------------------

void VEAudioSourceDecoder::advanceLocked(int64_t frames)
{
    // Callers pass the frames asked for, not those delivered, so the position keeps pace with the
    // reader through gaps and missing sound.
    m_currentTime = time_add(m_currentTime, time_make(audio_frames_ticks(frames, m_sampleRate)));
}

int64_t VEAudioSourceDecoder::readShortSamples(int16_t* buffer, int64_t frames)
{
    if (!buffer || frames <= 0)
        return 0;
    std::shared_ptr<VESource> clip = source();
    {
        const auto read = readLockOf(clip);
        const auto* video = dynamic_cast<const VEVideoSource*>(clip.get());
        // A clip whose sound is kept separately reads as silence and is reported as fully
        // delivered.
        if (video && video->isSeparateAudio()) {
            std::memset(buffer, 0, size_t(frames) * size_t(std::max(m_channels, 0)) * sizeof(int16_t));
            return frames;
        }
    }
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (!m_videoDecode || !m_isVisiable) {
        // The position moves on even without a decoder, so a file that opens later starts where
        // the reader has got to.
        advanceLocked(frames);
        retryLoadLocked();
        return 0;
    }
    const bool smooth = m_decodeSmooth;
    // A paused chain starts again before the list runs dry. A read that
    // waits for its sound queues it; it does not wait for a batch it may not need yet.
    if (cachedChunkCount() < int64_t(kResumeBelow))
        smooth ? asyncDecodeAudioData() : syncDecodeAudioData();

    const int32_t rate = m_sampleRate;
    const int32_t ch = m_channels;
    double clipDuration;
    {
        std::lock_guard<std::mutex> info(m_infoLock);
        // Copied out first, because videoTimeForPlayTime below takes m_infoLock itself.
        clipDuration = m_clipDuration;
    }
    const double ct = time_seconds(m_currentTime);
    const double mediaEnd = videoTimeForPlayTime(clipDuration);
    int64_t written = 0;

    // The oldest chunk of the list, or none while a seek has not moved the decoder yet.
    auto oldest = [this]() -> std::shared_ptr<VEAudioData> {
        // Only looks at the chunk without removing it, since one that starts after the whole
        // request has to stay for a later read.
        std::lock_guard<std::mutex> list(m_listLock);
        if (m_seeksPending > 0 || m_cacheAudioPackets.empty())
            return nullptr;
        return m_cacheAudioPackets.front();
    };
    auto popOldest = [this](const std::shared_ptr<VEAudioData>& chunk) {
        std::lock_guard<std::mutex> list(m_listLock);
        // The lock was released between looking and removing, so the chunk is removed only if it
        // is still the first.
        if (!m_cacheAudioPackets.empty() && m_cacheAudioPackets.front() == chunk)
            m_cacheAudioPackets.pop_front();
    };

    for (;;) {
        if (!(m_currentData && m_currentReadMark < m_currentData->samplesCount())) {
            m_currentData = oldest();
            m_currentReadMark = 0;
            // After a seek the first chunk rarely starts exactly at the position, so it is lined
            // up once; later chunks simply follow on.
            if (m_currentData && m_needAdjustPosition) {
                const double s0 = playTimeForVideoTime(m_currentData->timestamp());
                const double s1 = playTimeForVideoTime(m_currentData->endTime());
                if (ct + double(frames) / rate <= s0) {
                    // The whole request lies before the chunk: it stays first in the list.
                    m_currentData.reset();
                    // m_needAdjustPosition stays set, so the next read compares its own, later
                    // position with the same chunk.
                    advanceLocked(frames);
                    return 0;
                }
                if (ct <= s0) {
                    m_needAdjustPosition = false;
                    // The gap before the chunk counts as written but is not filled: the buffer
                    // keeps what the caller put there, so it should arrive zeroed. At 48000, a
                    // position of 1.0 and a chunk starting at 1.005 leave 240 such frames.
                    written = std::lrint(rate * (s0 - ct));
                    popOldest(m_currentData);
                } else if (ct < s1) {
                    m_needAdjustPosition = false;
                    // The chunk started earlier, so its head is skipped: at 48000 and normal
                    // speed, a position of 1.0 in a chunk from 0.99 starts at frame 480.
                    m_currentReadMark = std::lrint(rate * (ct - s0));
                    popOldest(m_currentData);
                } else {
                    // The chunk ends before the position, as those from the 0.1 s of early
                    // decoding do; it is dropped and the next one is tried.
                    popOldest(m_currentData);
                    m_currentData.reset();
                    continue;
                }
            } else if (m_currentData) {
                popOldest(m_currentData);
            }
        }

        if (!m_currentData) {
            ++m_dataTolerance;
            // Playback returns what it has instead of making the device's thread wait.
            if (smooth)
                break;
            // Export: wait for the decoder until the audio arrives or the file's sound ends.
            std::unique_lock<std::mutex> list(m_listLock);
            if (m_seeksPending == 0 && m_cacheAudioPackets.empty() && m_endOfAudio && !m_isDecoding)
                break;
            // Released for the call, because startBatch takes m_listLock too and it is not
            // recursive.
            list.unlock();
            syncDecodeAudioData();
            list.lock();
            // The wait is short and repeated because m_endOfAudio and m_isDecoding change without
            // m_listLock, so a wake-up can slip in between the test and the wait.
            m_listChanged.wait_for(list, std::chrono::milliseconds(5), [this] {
                return (m_seeksPending == 0 && !m_cacheAudioPackets.empty()) || (m_endOfAudio && !m_isDecoding);
            });
            continue;
        }

        if (m_dataTolerance > 0)
            --m_dataTolerance;
        const int64_t count = m_currentData->samplesCount();
        int64_t limit = count;
        // The chunk that reaches the clip's end is cut there: from 9.98 to 10.02 with the end at
        // 10.0, 960 of its 1920 frames remain at 48000. A chunk that starts past the end gives a
        // limit below zero, and nothing is copied.
        if (m_currentData->endTime() >= mediaEnd)
            limit = std::min<int64_t>(limit, std::lrint(rate * (mediaEnd - m_currentData->timestamp())));
        if (written < frames && m_currentReadMark < limit) {
            const int64_t k = std::min(frames - written, limit - m_currentReadMark);
            std::memcpy(buffer + written * ch, m_currentData->samples() + m_currentReadMark * ch,
                        size_t(k * ch) * sizeof(int16_t));
            m_currentReadMark += k;
            written += k;
        }
        if (written >= frames)
            break;
        // An uncut chunk has merely run out, so the loop fetches the next. A cut one marks the
        // clip's end and stays current, so further reads stop here too.
        if (limit == count)
            continue;
        foundation::log("audio", QStringLiteral("数据剩余字节不足:%1").arg(m_path));
        break;
    }
    advanceLocked(frames);
    return std::min(written, frames);
}

int64_t VEAudioSourceDecoder::readShortSamples(int16_t* buffer, int64_t frames, const MediaTime& fromTime)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (m_videoDecode && m_isVisiable) {
        // Reads that follow each other do not seek, because the previous one left m_currentTime at
        // the next start. Unlike setCurrentTime, this has no tolerance: a time that compares
        // unequal empties the list.
        seekTime(fromTime);
        return readShortSamples(buffer, frames);
    }
    m_currentTime = time_add(fromTime, time_make(audio_frames_ticks(frames, m_sampleRate)));
    return 0;
}

QByteArray VEAudioSourceDecoder::shortDataToTime(const MediaTime& time)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    QByteArray data;
    if (m_videoDecode && m_isVisiable && MediaTime::compare(time, m_currentTime) > 0) {
        const int64_t frames = std::lrint((time_seconds(time) - time_seconds(m_currentTime)) * m_sampleRate);
        if (frames > 0) {
            // Two bytes per sample, zeroed in advance: a read that falls short leaves silence, and
            // the block keeps its full length.
            data = QByteArray(qsizetype(frames * m_channels * 2), '\0');
            readShortSamples(reinterpret_cast<int16_t*>(data.data()), frames);
        }
    }
    // Set to the exact time, as the read moved on by a rounded number of frames and that error
    // would add up from call to call.
    m_currentTime = time;
    return data;
}

QByteArray VEAudioSourceDecoder::shortDataForTimeRange(const VEAudioTimeRange& range)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    QByteArray data;
    if (m_videoDecode && m_isVisiable) {
        seekTime(range.start);
        // Both ends are rounded as absolute frame numbers, so adjoining ranges meet without a gap
        // or overlap: at 44100, steps of 0.0101 s end at frames 445 and 891, giving blocks of 445
        // and 446.
        const int64_t first = std::lrint(time_seconds(range.start) * m_sampleRate);
        const int64_t last = std::lrint(time_seconds(range.end()) * m_sampleRate);
        if (first < last) {
            data = QByteArray(qsizetype((last - first) * m_channels * 2), '\0');
            readShortSamples(reinterpret_cast<int16_t*>(data.data()), last - first);
        }
    }
    m_currentTime = range.end();
    return data;
}

int64_t VEAudioSourceDecoder::sampleCountForRange(const VEAudioTimeRange& range) const
{
    const double from = videoTimeForPlayTime(time_seconds(range.start));
    const double to = videoTimeForPlayTime(time_seconds(range.end()));
    // Counts the file's samples that the range consumes, not those it plays: one second at speed 2
    // and 48000 gives 96000. The trim is part of both times and cancels out.
    return std::lrint(double(m_sampleRate) * (to - from));
}

// ---- Speed maps -----------------------------------------------------------------------------

double VEAudioSourceDecoder::videoTimeForPlayTime(double playTime) const
{
    // Point times are media seconds counted from the trim, in rising order, and the stretch before
    // the first point runs at speed 1. With speed 2 from 1 s and 0.5 from 3 s, play time 2.5 uses
    // 1 s for the lead and 1 s for the 2 media seconds up to the second point, and the last 0.5 s
    // covers 0.25: the result is 3.25 plus the trim.
    std::lock_guard<std::mutex> info(m_infoLock);
    const auto& points = m_speeds;
    if (points.empty())
        return m_trimTime + playTime;
    double remaining = playTime;
    double media = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        if (i == 0) {
            const double lead = std::min(points[0].time, playTime);
            remaining -= lead;
            media += lead;
        }
        if (remaining < 0.0001)
            break;
        // The floor of 0.01 keeps the division below defined for a speed of zero or less. The
        // other speed functions use the same floor, so that the two time maps stay inverse to each
        // other.
        const double speed = std::max(points[i].value, 0.01);
        double span;
        if (i + 1 < points.size()) {
            span = std::min(speed * remaining, points[i + 1].time - points[i].time);
            remaining -= span / speed;
        } else {
            span = speed * remaining;
            remaining = 0;
        }
        media += span;
    }
    return m_trimTime + media;
}

double VEAudioSourceDecoder::playTimeForVideoTime(double videoTime) const
{
    // The inverse of videoTimeForPlayTime: each media stretch is divided by its speed. With the
    // same two points, 3.25 s after the trim gives 1 + 2/2 + 0.25/0.5 = 2.5.
    std::lock_guard<std::mutex> info(m_infoLock);
    const auto& points = m_speeds;
    const double x = videoTime - m_trimTime;
    if (points.empty())
        return x;
    double play = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        if (i == 0)
            play += std::min(points[0].time, x);
        // Relies on the points being in order: once one lies beyond x, no later one can
        // contribute.
        if (x < points[i].time)
            break;
        const double g = i + 1 < points.size() ? std::min(x, points[i + 1].time) - points[i].time : x - points[i].time;
        play += g / std::max(points[i].value, 0.01);
    }
    return play;
}

double VEAudioSourceDecoder::speedForPlayTime(double playTime) const
{
    std::lock_guard<std::mutex> info(m_infoLock);
    const auto& points = m_speeds;
    if (points.empty())
        return 1;
    double remaining = playTime - std::min(points[0].time, playTime);
    double speed = 1;
    // Walks the sections as videoTimeForPlayTime does and keeps the speed of the last one entered.
    // A play time exactly on a point has nothing remaining and still gets the speed before it.
    for (size_t i = 0; i < points.size() && remaining >= 0.0001; ++i) {
        speed = std::max(points[i].value, 0.01);
        if (i + 1 < points.size()) {
            const double span = std::min(speed * remaining, points[i + 1].time - points[i].time);
            remaining -= span / speed;
        } else {
            remaining = 0;
        }
    }
    return speed;
}

double VEAudioSourceDecoder::speedForVideoTime(double videoTime) const
{
    std::lock_guard<std::mutex> info(m_infoLock);
    const double x = videoTime - m_trimTime;
    double speed = 1;
    // The last point at or before x decides, so a time exactly on a point already gets that
    // point's speed; before the first point the speed is 1.
    for (const SpeedPoint& point : m_speeds)
        if (point.time <= x)
            speed = std::max(point.value, 0.01);
    return speed;
}
