/*
 * Serves one clip's sound block by block, in the caller's sample type, channel count, rate and
 * length. Typed reads pass through readNext or readRange: when reader and caller agree on the
 * format, float and 8-bit samples land straight in the caller's buffer and are filtered in place,
 * otherwise convertSpan and convertPart go through the conversion buffer. Data reads follow the
 * same choice in dataRead with arrays of their own. The recursive lock guards the clip time, the
 * chain and the reader's known format, which the load completion may change from another thread.
 * setSource must have built the chain before any read uses it.
 */
#include "Core/Audio/VEAudioSourceRender.h"

#include "Core/Audio/VEAudioFilterManager.h"
#include "Core/Audio/VEAudioSourceReader.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VESource.h"
#include "platform/foundation/Log.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

using foundation::MediaTime;

namespace {

// A clip time that moved by more than this is a jump, not the next block.
constexpr double kJumpSeconds = 0.001;

// Picks the reader's overload at compile time; a type other than int16_t and float takes the 8-bit
// branch. Passing the channel count lets the reader refuse to write when its format has changed,
// so it can't overrun a buffer sized for the old count.
template <class T>
int64_t readerRead(VEAudioSourceReader& reader, T* buffer, int64_t frames, int32_t channels)
{
    if constexpr (std::is_same_v<T, int16_t>)
        return reader.readShortSamples(buffer, frames, channels);
    else if constexpr (std::is_same_v<T, float>)
        return reader.readFloatSamples(buffer, frames, channels);
    else
        return reader.readByteSamples(buffer, frames, channels);
}

template <class T>
void chainInPlace(VEAudioFilterManager& chain, T* samples, int64_t frames)
{
    if constexpr (std::is_same_v<T, int16_t>)
        chain.processShortSamples(samples, frames);
    else if constexpr (std::is_same_v<T, float>)
        chain.processFloatSamples(samples, frames);
    else
        chain.processByteSamples(samples, frames);
}

// `frames` counts the input and `outFrames` the output, so the chain stretches or shrinks the
// block between the two lengths. `channels` and `rate` describe the output side.
template <class T>
void chainConvert(VEAudioFilterManager& chain, T* in, int64_t frames, T* out, int64_t outFrames, int32_t channels,
                  int32_t rate)
{
    if constexpr (std::is_same_v<T, int16_t>)
        chain.processShortSamples(in, frames, out, outFrames, channels, rate);
    else if constexpr (std::is_same_v<T, float>)
        chain.processFloatSamples(in, frames, out, outFrames, channels, rate);
    else
        chain.processByteSamples(in, frames, out, outFrames, channels);
}

} // namespace

// ---- Creation and clip ---------------------------------------------------------------

VEAudioSourceRender::VEAudioSourceRender(Passkey) {}

// Defaulted here because the header only forward-declares the filter manager, and its unique_ptr
// needs the complete type to delete it.
VEAudioSourceRender::~VEAudioSourceRender() = default;

std::shared_ptr<VEAudioSourceRender> VEAudioSourceRender::renderForSource(std::shared_ptr<VESource> source,
                                                                          int32_t sampleRate, int32_t channels)
{
    return renderForSource(std::move(source), sampleRate, channels, time_make(0), true);
}

// The clip goes in last: setSource clamps the time against the clip and creates the reader from
// the values stored here. Until then there is no reader or chain, so the setters just store, and
// the time is kept unclamped.
std::shared_ptr<VEAudioSourceRender> VEAudioSourceRender::renderForSource(std::shared_ptr<VESource> source,
                                                                          int32_t sampleRate, int32_t channels,
                                                                          const MediaTime& currentTime,
                                                                          bool readSmooth)
{
    auto render = std::make_shared<VEAudioSourceRender>(Passkey{});
    render->setCurrentTime(currentTime);
    render->setSampleRate(sampleRate ? sampleRate : 48000);
    render->setChannels(channels ? channels : 2);
    render->setReadSmooth(readSmooth);
    render->setSource(std::move(source));
    return render;
}

void VEAudioSourceRender::setSource(std::shared_ptr<VESource> source)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    // Setting the same clip again changes nothing and keeps the reader. A null clip on a new
    // render also ends here, leaving it without chain and reader, which is why reads check for
    // both a reader and a clip.
    if (source == m_source)
        return;
    m_source = std::move(source);
    // Must follow the assignment, since clamped() measures against m_source; a time beyond a
    // shorter new clip falls back to its end.
    m_currentTime = clamped(m_currentTime);
    if (!m_filtersManager)
        m_filtersManager = std::make_unique<VEAudioFilterManager>(m_source);
    else
        m_filtersManager->setSource(m_source); // the new clip's settings, its pipeline emptied
    // The render's own format is a starting value that the load completion replaces with the
    // reader's. Setting it after reloadSource could overwrite what a completion had already
    // reported.
    m_filtersManager->setSampleRate(m_sampleRate);
    m_filtersManager->setChannels(m_channels);
    if (m_source && m_tTempData.empty())
        m_tTempData.assign(size_t(kTempDataBytes), 0);
    reloadSource();
}

void VEAudioSourceRender::reloadSource()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    // Assumed until the decoder is ready. Set before the reader is created, so a completion that
    // runs during the creation isn't overwritten.
    m_readerChannels = m_channels;
    m_readerRate = m_sampleRate;
    // The render owns the reader and the reader holds this handler, so a shared pointer would keep
    // both alive in a cycle. With a weak one, a completion that arrives after the render is gone
    // skips the update.
    std::weak_ptr<VEAudioSourceRender> weak = weak_from_this();
    auto loaded = [weak](VEAudioSourceReader& reader, int32_t channels, int32_t sampleRate) {
        if (auto self = weak.lock()) {
            // Chain and stored format change under one lock, so a read sees both old or both new.
            // The mutex is recursive, so a completion on the thread that is inside reloadSource
            // can enter too.
            std::lock_guard<std::recursive_mutex> lock(self->m_lock);
            if (self->m_filtersManager) {
                self->m_filtersManager->setChannels(channels);
                self->m_filtersManager->setSampleRate(sampleRate);
            }
            self->m_readerChannels = channels;
            self->m_readerRate = sampleRate;
        }
        reader.setLoadHander(nullptr);
    };
    // The reader takes channels before rate, the reverse of renderForSource; both are int32_t, so
    // a swap would compile silently.
    m_sourceReader = VEAudioSourceReader::sourceReaderForSource(m_source, m_channels, m_sampleRate, m_currentTime,
                                                                m_readSmooth, loaded);
    m_sourceReader->setReadSmooth(m_readSmooth);
}

void VEAudioSourceRender::updateSource()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (m_sourceReader)
        m_sourceReader->updateSource();
}

// The clip's read lock is held until the return value is made. Without a clip the time is zero.
MediaTime VEAudioSourceRender::startTime() const
{
    const auto read = readLockOf(m_source);
    return audio_time_with_seconds(m_source ? m_source->startTime() : 0.0);
}

MediaTime VEAudioSourceRender::duration() const
{
    const auto read = readLockOf(m_source);
    return audio_time_with_seconds(m_source ? m_source->duration() : 0.0);
}

// ---- Format and time ---------------------------------------------------------------------

void VEAudioSourceRender::setSampleRate(int32_t value)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (value == m_sampleRate)
        return;
    m_sampleRate = value;
    if (m_sourceReader)
        m_sourceReader->setSampleRate(value);
}

void VEAudioSourceRender::setChannels(int32_t value)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (value == m_channels)
        return;
    m_channels = value;
    if (m_sourceReader)
        m_sourceReader->setChannels(value);
}

void VEAudioSourceRender::setReadSmooth(bool value)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_readSmooth = value;
    if (m_sourceReader)
        m_sourceReader->setReadSmooth(value);
}

// The lower bound is applied last, so the result is never below zero. In a 5 s clip, 7 s becomes 5
// s and -1 s becomes 0; without a clip the time passes unchanged.
MediaTime VEAudioSourceRender::clamped(const MediaTime& time) const
{
    if (!m_source)
        return time;
    return audio_time_max(audio_time_min(time, duration()), time_make(0));
}

void VEAudioSourceRender::setCurrentTime(const MediaTime& time)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (MediaTime::compare(time, m_currentTime) == 0)
        return;
    // The jump is measured after clamping: at the end of a 5 s clip, a request for 6 s gives 5 s
    // again and leaves the chain alone. From 2 s, a move to 2.0005 s also keeps the chain's held
    // sound, while 2.5 s empties it.
    const MediaTime t = clamped(time);
    // A jump: the pitch shifter and the suppressor hold sound of the old place.
    if (m_filtersManager && m_currentTime.isValid() &&
        std::fabs(time_seconds(t) - time_seconds(m_currentTime)) > kJumpSeconds)
        m_filtersManager->clear();
    m_currentTime = t;
    if (m_sourceReader)
        m_sourceReader->setCurrentTime(t);
}

void VEAudioSourceRender::seekToTime(const MediaTime& time)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (m_source) {
        double start;
        {
            // Scoped so that the clip's lock is released before the logging and before
            // setCurrentTime, which takes it again through duration().
            const auto read = readLockOf(m_source);
            start = m_source->startTime();
        }
        if (start < 1.0)
            foundation::log("audio", QString::asprintf("Seek:%f", time_seconds(m_currentTime)));
    }
    if (MediaTime::compare(time, m_currentTime) == 0)
        return;
    if (m_sourceReader)
        m_sourceReader->seekToTime(time);
    // Emptied however short the move, whereas setCurrentTime spares moves of up to 1 ms. A seek to
    // exactly the current time has returned above and keeps the chain's state.
    if (m_filtersManager)
        m_filtersManager->clear();
    setCurrentTime(time);
}

// Callers must hold the lock and have a chain. Reads meet this by checking m_source first, since
// setSource creates the chain along with the first clip.
void VEAudioSourceRender::setChainTime(const MediaTime& time)
{
    m_filtersManager->setCurrentTime(float(time_seconds(time)));
}

// ---- Conversion ------------------------------------------------------------------------------

template <class T>
int64_t VEAudioSourceRender::convertPart(T* out, int64_t frames, int32_t channels, int32_t sampleRate,
                                         const MediaTime& start, int64_t count)
{
    // The buffer is laid out in the reader's channel count, not the caller's; the chain converts
    // between them. convertSpan has made sure that `count` frames fit.
    const int32_t rc = m_readerChannels;
    T* tmp = reinterpret_cast<T*>(m_tTempData.data());
    // Without a decoder the reader writes nothing yet returns the full count. Cleared first, the
    // buffer then feeds zeros to the chain instead of the previous block's sound.
    std::memset(tmp, 0, size_t(count * rc) * sizeof(T));
    const int64_t n = readerRead(*m_sourceReader, tmp, count, rc);
    if (n <= 0 || count < 1)
        return 0;
    // Output shrinks with a short read, so the sound keeps its speed instead of being stretched
    // over the block. For 480 frames wanted from 441, a read of 220 gives 480 * 220 / 441 = 239;
    // the rest of `out` is left untouched.
    const int64_t outFrames = frames * n / count;
    if (outFrames <= 0)
        return 0;
    setChainTime(start);
    chainConvert(*m_filtersManager, tmp, n, out, outFrames, channels, sampleRate);
    return outFrames;
}

template <class T>
int64_t VEAudioSourceRender::convertSpan(T* out, int64_t frames, int32_t channels, int32_t sampleRate,
                                         const MediaTime& start, const MediaTime& length, int64_t count)
{
    const int32_t rc = m_readerChannels;
    if (count < 1 || rc <= 0 || !m_filtersManager)
        return 0;
    // Reader frames that fit in the buffer. For float stereo this is 1152000 / (2 * 4) = 144000;
    // it is 0 while the buffer has not been made.
    const int64_t room = int64_t(m_tTempData.size()) / (int64_t(rc) * int64_t(sizeof(T)));
    if (room < 1)
        return 0;
    if (count <= room)
        return convertPart(out, frames, channels, sampleRate, start, count);
    // More media than the buffer holds: the block in equal parts of output,
    // each over its own share of the span.
    const int64_t parts = (count + room - 1) / room + 1;
    // An invalid length counts as zero, which puts each part at `start`.
    const int64_t ticks = length.isValid() ? length.value : 0;
    int64_t written = 0;
    // Rounding up and adding one keeps an even share below the room: 200000 frames with room for
    // 144000 give 2 + 1 = 3 parts of about 66667. The parts must run in order, because each read
    // continues from where the reader stopped.
    for (int64_t i = 0; i < parts; ++i) {
        // Both edges come from the whole block, so rounding leaves no gap or overlap: 1000 frames
        // in 3 parts split at 333 and 666. With fewer frames than parts some are empty and get
        // skipped.
        const int64_t f0 = frames * i / parts;
        const int64_t f1 = frames * (i + 1) / parts;
        if (f1 <= f0)
            continue;
        // Ticks times frames can exceed 64 bits on a long span, so the product is formed in 128
        // bits before the division.
        const MediaTime s = time_add(start, time_make(int64_t(__int128(ticks) * f0 / frames)));
        const MediaTime l = time_make(int64_t(__int128(ticks) * (f1 - f0) / frames));
        // Asked of the reader for this part's own times, not divided from `count`, as a speed
        // change can spread media unevenly. The cap keeps the read inside the buffer whatever the
        // answer.
        const int64_t c = std::min(m_sourceReader->sampleCountForRange({s, l}), room);
        const int64_t w = c >= 1 ? convertPart(out + f0 * channels, f1 - f0, channels, sampleRate, s, c) : 0;
        // Everything before f0 is known to be filled, because a short part ends the loop. Carrying
        // on after one would leave a hole inside the frames reported as written.
        written = f0 + w;
        if (w < f1 - f0)
            break;
    }
    return written;
}

// ---- Reads -------------------------------------------------------------------------------------

template <class T>
int64_t VEAudioSourceRender::readNext(T* buffer, int64_t frames, int32_t channels, int32_t sampleRate)
{
    if (frames <= 0)
        return 0;
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    // Zero for channels or rate means the render's own value.
    const int32_t C = channels ? channels : m_channels;
    const int32_t R = sampleRate ? sampleRate : m_sampleRate;
    // The block's length follows the caller's rate: 480 frames at 48000 advance the clip by 10 ms,
    // however many media frames they take.
    const MediaTime L = time_make(audio_frames_ticks(frames, R));
    const MediaTime T1 = time_add(m_currentTime, L);
    // Nothing can be delivered, but the time still moves on, so a later block starts where it
    // should. The reader is moved explicitly, as no read has advanced it.
    if (!buffer || !m_sourceReader || !m_source) {
        m_currentTime = clamped(T1);
        if (m_sourceReader)
            m_sourceReader->setCurrentTime(m_currentTime);
        return 0;
    }
    int64_t result;
    // The direct path needs one reader frame per output frame. 16-bit reads are excluded here and
    // go through convertSpan even when the formats match.
    const bool direct = !std::is_same_v<T, int16_t> && C == m_readerChannels && R == m_readerRate &&
                        !m_sourceReader->hasMagicSpeed();
    if (direct) {
        result = readerRead(*m_sourceReader, buffer, frames, m_readerChannels);
        setChainTime(m_currentTime);
        if (result > 0)
            chainInPlace(*m_filtersManager, buffer, std::min(result, frames));
    } else {
        // Media frames behind this span of clip time. The number differs from `frames` when the
        // rates differ, and convertSpan makes up the difference.
        const int64_t count = m_sourceReader->sampleCountForRange({m_currentTime, L});
        result = convertSpan(buffer, frames, C, R, m_currentTime, L, count);
    }
    // The reader has moved by itself; the clip time follows the block.
    m_currentTime = T1;
    return result;
}

template <class T>
int64_t VEAudioSourceRender::readRange(T* buffer, int64_t frames, int32_t channels, int32_t sampleRate,
                                       const VEAudioTimeRange& range)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    const int32_t C = channels ? channels : m_channels;
    const int32_t R = sampleRate ? sampleRate : m_sampleRate;
    if (frames <= 0)
        return 0;
    if (!buffer || !m_sourceReader || !m_source) {
        // Goes through setCurrentTime, so the end is clamped, the reader follows, and a move of
        // more than 1 ms empties the chain.
        setCurrentTime(range.end());
        return 0;
    }
    const int64_t count = m_sourceReader->sampleCountForRange(range);
    int64_t result;
    // A range has its own length, so equal formats aren't enough: a 10 ms range at 48000 holds 480
    // frames, and a request for 960 has to be stretched by convertSpan.
    if (!std::is_same_v<T, int16_t> && C == m_readerChannels && R == m_readerRate && count == frames &&
        !m_sourceReader->hasMagicSpeed()) {
        result = readerRead(*m_sourceReader, buffer, frames, m_readerChannels);
        setChainTime(range.start);
        if (result > 0)
            chainInPlace(*m_filtersManager, buffer, std::min(result, frames));
    } else {
        result = convertSpan(buffer, frames, C, R, range.start, range.duration, count);
    }
    // Assigned directly, not through setCurrentTime, which would take the finished block for a
    // jump and empty the chain's delaying stages.
    m_currentTime = range.end();
    return result;
}

// The public overloads just fix the sample type. The templates are defined in this file, so these
// calls are what instantiates them.
int64_t VEAudioSourceRender::readShortSamples(int16_t* buffer, int64_t frames, int32_t channels, int32_t sampleRate)
{
    return readNext(buffer, frames, channels, sampleRate);
}

int64_t VEAudioSourceRender::readFloatSamples(float* buffer, int64_t frames, int32_t channels, int32_t sampleRate)
{
    return readNext(buffer, frames, channels, sampleRate);
}

int64_t VEAudioSourceRender::readByteSamples(uint8_t* buffer, int64_t frames, int32_t channels, int32_t sampleRate)
{
    return readNext(buffer, frames, channels, sampleRate);
}

int64_t VEAudioSourceRender::readShortSamples(int16_t* buffer, int64_t frames, int32_t channels, int32_t sampleRate,
                                              const VEAudioTimeRange& range)
{
    return readRange(buffer, frames, channels, sampleRate, range);
}

int64_t VEAudioSourceRender::readFloatSamples(float* buffer, int64_t frames, int32_t channels, int32_t sampleRate,
                                              const VEAudioTimeRange& range)
{
    return readRange(buffer, frames, channels, sampleRate, range);
}

int64_t VEAudioSourceRender::readByteSamples(uint8_t* buffer, int64_t frames, int32_t channels, int32_t sampleRate,
                                             const VEAudioTimeRange& range)
{
    return readRange(buffer, frames, channels, sampleRate, range);
}

// ---- Data reads -----------------------------------------------------------------------------

QByteArray VEAudioSourceRender::dataRead(int64_t frames, int32_t channels, int32_t sampleRate, int32_t dataType,
                                         const VEAudioTimeRange* range)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    const int32_t C = channels ? channels : m_channels;
    const int32_t R = sampleRate ? sampleRate : m_sampleRate;
    if (frames <= 0)
        return {};
    // A null range means the next block: it starts at the clip time and its length comes from the
    // frames at rate R.
    const MediaTime start = range ? range->start : m_currentTime;
    const MediaTime L = range ? range->duration : time_make(audio_frames_ticks(frames, R));
    const MediaTime end = range ? range->end() : time_add(m_currentTime, L);
    if (!m_sourceReader || !m_source) {
        setCurrentTime(end);
        return {};
    }
    const int32_t W = audio_sample_width(dataType);
    const int32_t rc = m_readerChannels;
    const int64_t count = m_sourceReader->sampleCountForRange({start, L});
    QByteArray result;
    // Unlike the typed reads, this takes 16-bit data directly as well. The frame comparison
    // matters for a range only, as a next block in the reader's own format and speed needs no
    // stretching.
    const bool direct = C == rc && R == m_readerRate && !m_sourceReader->hasMagicSpeed() &&
                        (!range || count == frames);
    setChainTime(start);
    if (direct) {
        result = m_sourceReader->nextDataForSampleFrames(frames, dataType);
        m_filtersManager->processData(result, dataType);
    } else if (count > 0) {
        QByteArray d = m_sourceReader->nextDataForSampleFrames(count, dataType);
        // Frames are worked out from the bytes delivered, so a short read is noticed and a
        // trailing partial frame is dropped. A channel count of 0 gives no frames instead of a
        // division by zero.
        const int64_t dFrames = rc > 0 ? d.size() / (int64_t(rc) * W) : 0;
        if (dFrames >= 1) {
            // Scaled by what arrived, as in convertPart: 294 of 441 frames for a block of 480 give
            // 320.
            const auto outFrames = int64_t(std::floor(double(dFrames) * double(frames) / double(count)));
            // Sized before the call, because processData receives no frame count and the arrays'
            // sizes are the only lengths handed to it.
            result = QByteArray(qsizetype(int64_t(W) * C * outFrames), '\0');
            m_filtersManager->processData(d, result, C, dataType);
        }
    }
    // The time reaches the block's end even when the result is short or empty, so missing sound
    // doesn't delay what follows.
    m_currentTime = end;
    return result;
}

QByteArray VEAudioSourceRender::nextDataForSampleFrames(int64_t frames, int32_t channels, int32_t sampleRate,
                                                        int32_t dataType)
{
    return dataRead(frames, channels, sampleRate, dataType, nullptr);
}

QByteArray VEAudioSourceRender::dataForSampleFrames(int64_t frames, int32_t channels, int32_t sampleRate,
                                                    const VEAudioTimeRange& range, int32_t dataType)
{
    return dataRead(frames, channels, sampleRate, dataType, &range);
}
