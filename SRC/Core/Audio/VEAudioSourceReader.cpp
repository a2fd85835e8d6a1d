/*
 * Reads one clip's audio as 16-bit, float or 8-bit samples by passing requests to a decoder, while
 * keeping a clip-local position of its own. setSource takes a parked decoder for the same path and
 * rate or opens a new one, on a background queue when reading smoothly. Until adoptDecoder
 * installs it, sequential reads only move the position, and adoption then seeks the decoder to the
 * place reached. Range reads seek first and resample what the range holds to the frame count asked
 * for. m_mutex guards the position and the decoder pointer, and the destructor parks the decoder
 * for the next reader.
 */
#include "Core/Audio/VEAudioSourceReader.h"

#include "Core/Audio/VEAudioFilterManager.h"
#include "Core/Audio/VEAudioSampleMix.h"
#include "Core/Audio/VEAudioSourceDecoder.h"
#include "Core/Audio/VEAudioSourceDecoderCache.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VESource.h"
#include "platform/foundation/DispatchQueue.h"

#include <algorithm>
#include <cstring>
#include <shared_mutex>

using foundation::MediaTime;

namespace {

void shortsToFloats(const int16_t* in, float* out, int64_t count)
{
    // 32767 becomes exactly 1.0, so -32768 lands a hair below -1.0.
    constexpr float k = 1.0f / 32767.0f;
    for (int64_t i = 0; i < count; ++i)
        out[i] = float(in[i]) * k;
}

void shortsToBytes(const int16_t* in, uint8_t* out, int64_t count)
{
    for (int64_t i = 0; i < count; ++i)
        out[i] = float_to_byte_sample(short_sample_to_float(in[i]));
}

} // namespace

VEAudioSourceReader::VEAudioSourceReader(Passkey) {}

std::shared_ptr<VEAudioSourceReader> VEAudioSourceReader::sourceReaderForSource(std::shared_ptr<VESource> source,
                                                                                int32_t channels, int32_t sampleRate)
{
    // Not smooth, so the file is opened on the calling thread before this returns.
    return sourceReaderForSource(std::move(source), channels, sampleRate, time_make(0), false, nullptr);
}

std::shared_ptr<VEAudioSourceReader> VEAudioSourceReader::sourceReaderForSource(std::shared_ptr<VESource> source,
                                                                                int32_t channels, int32_t sampleRate,
                                                                                const MediaTime& currentTime,
                                                                                bool readSmooth,
                                                                                LoadHandler complention)
{
    auto reader = std::make_shared<VEAudioSourceReader>(Passkey{});
    reader->m_readSmooth = readSmooth;
    reader->m_currentTime = currentTime;
    reader->m_loadHander = std::move(complention);
    reader->m_channels = channels;
    reader->m_sampleRate = sampleRate;
    // Comes last because it clamps the start time and loads with the rate, mode and handler set
    // above. The load handler can run inside this call, before the caller has the reader. The
    // reader must already be held by a shared_ptr, as acquireDecoder calls shared_from_this.
    reader->setSource(std::move(source));
    return reader;
}

VEAudioSourceReader::~VEAudioSourceReader()
{
    std::shared_ptr<VEAudioSourceDecoder> decoder;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        decoder = std::move(m_audioDecoder);
    }
    // Parked outside m_mutex and under the rate adoptDecoder took from the decoder. A reader
    // created with rate 0 whose file gave 44100 is thus found by a later request for 44100.
    if (decoder)
        VEAudioSourceDecoderCache::defaultCache().addDecoder(std::move(decoder), m_sampleRate, m_path);
}

// ---- Clip and decoder -----------------------------------------------------------------

void VEAudioSourceReader::setSource(std::shared_ptr<VESource> source)
{
    m_source = std::move(source);
    {
        // This block ends the project's read lock before clamped() asks for it again through
        // duration().
        const auto read = readLockOf(m_source);
        m_path = m_source ? audio_expanded_path(m_source->filePath()) : QString();
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The new clip may be shorter, so the position is brought back inside it.
        m_currentTime = clamped(m_currentTime);
        if (m_audioDecoder)
            return;
    }
    acquireDecoder();
}

void VEAudioSourceReader::acquireDecoder()
{
    if (!m_source)
        return;
    // The match is by path and rate, not channel count; the reader adopts whatever count the
    // decoder has. A rate of 0 matches nothing, so it leads to a fresh open.
    if (auto parked = VEAudioSourceDecoderCache::defaultCache().decoderForPath(m_path, m_sampleRate)) {
        adoptDecoder(std::move(parked), true);
        return;
    }
    // Passes 0 channels, which leaves the count to the file; the count given to the factory is
    // replaced on adoption.
    auto make = [](const std::shared_ptr<VEAudioSourceReader>& self) {
        auto decoder = VEAudioSourceDecoder::decoderForSource(self->m_source, 0, self->m_sampleRate,
                                                              self->currentTime());
        self->adoptDecoder(std::move(decoder), false);
    };
    // The queued block owns a reference to the reader. If the owner lets go meanwhile, the reader
    // lives until the load is done, and its destructor then parks the newly opened decoder.
    if (m_readSmooth) {
        // Opening a file is never done on the thread that feeds the device.
        foundation::DispatchQueue::global()->async([self = shared_from_this(), make] { make(self); });
        return;
    }
    make(shared_from_this());
}

void VEAudioSourceReader::adoptDecoder(std::shared_ptr<VEAudioSourceDecoder> decoder, bool fromCache)
{
    if (!decoder)
        return;
    decoder->setDecodeSmooth(m_readSmooth);
    // A parked decoder still has its last clip's trim and speed points. They must be replaced
    // before the seek below, which maps play time to media time through them.
    if (fromCache)
        decoder->updateInfoWithSource(m_source);
    LoadHandler handler;
    int32_t channels, rate;
    {
        // The seek and the installation share one lock, so no read can move the position between
        // them. If reads advanced to 0.5 s while the file was opening, the decoder starts at 0.5
        // s. The decoder's own lock is taken inside m_mutex here.
        std::lock_guard<std::mutex> lock(m_mutex);
        channels = decoder->channels();
        rate = decoder->sampleRate();
        decoder->seekTime(m_currentTime, true);
        m_channels = channels;
        m_sampleRate = rate;
        m_audioDecoder = std::move(decoder);
        handler = m_loadHander;
    }
    // Called after unlocking, because a handler that asks for currentTime() would otherwise
    // deadlock on m_mutex. In a smooth load it runs on the background queue's thread.
    if (handler)
        handler(*this, channels, rate);
}

std::shared_ptr<VEAudioSourceDecoder> VEAudioSourceReader::audioDecoder() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The returned reference keeps the decoder alive for the caller without holding m_mutex during
    // a read, which may wait for decoding.
    return m_audioDecoder;
}

void VEAudioSourceReader::setReadSmooth(bool value)
{
    m_readSmooth = value;
    if (auto decoder = audioDecoder())
        decoder->setDecodeSmooth(value);
}

void VEAudioSourceReader::setLoadHander(LoadHandler handler)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // adoptDecoder copies the handler as it installs the decoder, so one set later is not called
    // for that load.
    m_loadHander = std::move(handler);
}

bool VEAudioSourceReader::hasMagicSpeed() const
{
    const auto decoder = audioDecoder();
    return decoder && decoder->hasMagicSpeed();
}

int64_t VEAudioSourceReader::sampleCountForRange(const VEAudioTimeRange& range) const
{
    const auto decoder = audioDecoder();
    return decoder ? decoder->sampleCountForRange(range) : 0;
}

// ---- Time -------------------------------------------------------------------------------

MediaTime VEAudioSourceReader::startTime() const
{
    const auto read = readLockOf(m_source);
    return audio_time_with_seconds(m_source ? m_source->startTime() : 0.0);
}

MediaTime VEAudioSourceReader::duration() const
{
    const auto read = readLockOf(m_source);
    return audio_time_with_seconds(m_source ? m_source->duration() : 0.0);
}

MediaTime VEAudioSourceReader::clamped(const MediaTime& time) const
{
    if (!m_source)
        return time;
    // In a 5 s clip, 7 s becomes 5 s and -1 s becomes 0. The lower bound is applied last, so the
    // result is not negative even if the duration is.
    return audio_time_max(audio_time_min(time, duration()), time_make(0));
}

MediaTime VEAudioSourceReader::currentTime() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_currentTime;
}

void VEAudioSourceReader::setCurrentTime(const MediaTime& time)
{
    const MediaTime t = clamped(time);
    std::shared_ptr<VEAudioSourceDecoder> decoder;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_currentTime = t;
        decoder = m_audioDecoder;
    }
    // The decoder ignores moves of 1 ms or less, so the two positions may differ by that much.
    // With no decoder yet, the stored time is used at adoption.
    if (decoder)
        decoder->setCurrentTime(t);
}

void VEAudioSourceReader::advance(int64_t frames)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Not clamped, unlike setCurrentTime: reading on past the clip's end carries the position
    // beyond it.
    m_currentTime = time_add(m_currentTime, time_make(audio_frames_ticks(frames, m_sampleRate)));
}

// ---- Reads ----------------------------------------------------------------------------------

int16_t* VEAudioSourceReader::shortScratch(int64_t samples)
{
    // Grows and does not shrink. Only the requested part is cleared, since the decoder expects
    // silence and skips over gaps. A later call may move the storage, so the pointer is good for
    // one read.
    if (int64_t(m_scratch.size()) < samples)
        m_scratch.resize(size_t(samples));
    std::memset(m_scratch.data(), 0, size_t(samples) * sizeof(int16_t));
    return m_scratch.data();
}

template <class T>
int64_t VEAudioSourceReader::readSamples(T* buffer, int64_t frames, int32_t channels)
{
    std::shared_ptr<VEAudioSourceDecoder> decoder = audioDecoder();
    // Without a decoder of the same channel count the buffer stays untouched, yet the time moves
    // and all frames are reported, keeping the clip in step. The result therefore does not prove
    // that sound was written, and callers must pass in silence.
    if (!decoder || !buffer || frames <= 0 || decoder->channels() != channels || channels <= 0) {
        advance(frames);
        return frames;
    }
    int64_t n;
    if constexpr (std::is_same_v<T, int16_t>) {
        n = decoder->readShortSamples(buffer, frames);
    } else {
        // The whole request is converted, not just the n frames delivered, so the rest of the
        // output becomes converted silence.
        int16_t* shorts = shortScratch(frames * channels);
        n = decoder->readShortSamples(shorts, frames);
        if constexpr (std::is_same_v<T, float>)
            shortsToFloats(shorts, buffer, frames * channels);
        else
            shortsToBytes(shorts, buffer, frames * channels);
    }
    // Moves by the full request even after a short read, as the decoder does with its own time.
    advance(frames);
    return n;
}

int64_t VEAudioSourceReader::readShortSamples(int16_t* buffer, int64_t frames)
{
    return readSamples(buffer, frames, channels());
}

int64_t VEAudioSourceReader::readFloatSamples(float* buffer, int64_t frames)
{
    return readSamples(buffer, frames, channels());
}

int64_t VEAudioSourceReader::readByteSamples(uint8_t* buffer, int64_t frames)
{
    return readSamples(buffer, frames, channels());
}

int64_t VEAudioSourceReader::readShortSamples(int16_t* buffer, int64_t frames, int32_t channels)
{
    return readSamples(buffer, frames, channels);
}

int64_t VEAudioSourceReader::readFloatSamples(float* buffer, int64_t frames, int32_t channels)
{
    return readSamples(buffer, frames, channels);
}

int64_t VEAudioSourceReader::readByteSamples(uint8_t* buffer, int64_t frames, int32_t channels)
{
    return readSamples(buffer, frames, channels);
}

QByteArray VEAudioSourceReader::nextDataForSampleFrames(int64_t frames, int32_t dataType)
{
    const int32_t ch = channels();
    if (!audioDecoder() || frames <= 0 || ch <= 0) {
        advance(frames);
        return {};
    }
    // The short and byte type values serve as their sample widths in bytes; any other type is read
    // as 4-byte float.
    const int32_t width = dataType == VEAudioDataTypeShort || dataType == VEAudioDataTypeByte ? dataType : 4;
    // Unsigned bytes rest at mid-range, so their silence is 127 rather than 0.
    QByteArray data(qsizetype(frames * ch * width), dataType == VEAudioDataTypeByte ? char(127) : '\0');
    int64_t n;
    if (dataType == VEAudioDataTypeShort)
        n = readSamples(reinterpret_cast<int16_t*>(data.data()), frames, ch);
    else if (dataType == VEAudioDataTypeByte)
        n = readSamples(reinterpret_cast<uint8_t*>(data.data()), frames, ch);
    else
        n = readSamples(reinterpret_cast<float*>(data.data()), frames, ch);
    // Cuts the data to the frames accounted for: 300 of 512 stereo float frames leave 300 * 2 * 4
    // = 2400 bytes.
    data.truncate(qsizetype(std::clamp<int64_t>(n, 0, frames) * ch * width));
    return data;
}

// ---- Time-range reads --------------------------------------------------------------------

QByteArray VEAudioSourceReader::rangeShorts(int64_t frames, int32_t channels, const VEAudioTimeRange& range)
{
    // The decoder's samples for the range, stretched to `frames` frames of `channels`.
    setCurrentTime(range.start);
    std::shared_ptr<VEAudioSourceDecoder> decoder = audioDecoder();
    QByteArray out;
    if (decoder && frames > 0 && channels > 0) {
        const QByteArray in = decoder->shortDataForTimeRange(range);
        const int32_t ch = decoder->channels();
        // Two bytes per sample: 4096 bytes of stereo are 1024 frames.
        const int64_t got = ch > 0 ? in.size() / (2 * ch) : 0;
        if (got == frames && ch == channels) {
            out = in;
        } else if (got > 0) {
            // Reached when the frame or channel count differs, for example 2048 decoded frames
            // wanted as 1024. The manager is created on first need and kept for later ranges.
            if (!m_filtersManager) {
                m_filtersManager = std::make_unique<VEAudioFilterManager>();
            }
            m_filtersManager->setSampleRate(decoder->sampleRate());
            m_filtersManager->setChannels(ch);
            out = QByteArray(qsizetype(frames * channels * 2), '\0');
            m_filtersManager->resampleShortSamples(reinterpret_cast<const int16_t*>(in.constData()), got,
                                                   reinterpret_cast<int16_t*>(out.data()), frames, channels);
        }
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    // Set even when nothing was decoded, so a sequential read that follows continues after the
    // range.
    m_currentTime = range.end();
    return out;
}

int64_t VEAudioSourceReader::readShortSamples(int16_t* buffer, int64_t frames, const VEAudioTimeRange& range)
{
    return readShortSamples(buffer, frames, channels(), range);
}

int64_t VEAudioSourceReader::readShortSamples(int16_t* buffer, int64_t frames, int32_t channels,
                                              const VEAudioTimeRange& range)
{
    const QByteArray data = rangeShorts(frames, channels, range);
    // When the range gave no sound, the buffer keeps what it held and the full frame count is
    // still returned, so it must be silent beforehand.
    if (buffer && !data.isEmpty())
        std::memcpy(buffer, data.constData(), size_t(data.size()));
    return frames;
}

int64_t VEAudioSourceReader::readFloatSamples(float* buffer, int64_t frames, const VEAudioTimeRange& range)
{
    return readFloatSamples(buffer, frames, channels(), range);
}

int64_t VEAudioSourceReader::readFloatSamples(float* buffer, int64_t frames, int32_t channels,
                                              const VEAudioTimeRange& range)
{
    // Floats come in the reader's own channel count.
    (void)channels;
    // The buffer needs room for frames times the reader's own channels: 512 frames from a stereo
    // reader write 1024 floats, even if 1 channel was passed.
    const QByteArray data = rangeShorts(frames, this->channels(), range);
    if (buffer && !data.isEmpty())
        shortsToFloats(reinterpret_cast<const int16_t*>(data.constData()), buffer, data.size() / 2);
    return frames;
}

QByteArray VEAudioSourceReader::dataForSampleFrames(int64_t frames, const VEAudioTimeRange& range, int32_t dataType)
{
    return dataForSampleFrames(frames, channels(), range, dataType);
}

QByteArray VEAudioSourceReader::dataForSampleFrames(int64_t frames, int32_t channels, const VEAudioTimeRange& range,
                                                    int32_t dataType)
{
    // Bytes are not offered for ranges, unlike in nextDataForSampleFrames. The empty result still
    // moves the time to the range's end.
    if ((dataType != VEAudioDataTypeFloat && dataType != VEAudioDataTypeShort) || !audioDecoder()) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_currentTime = range.end();
        return {};
    }
    if (dataType == VEAudioDataTypeShort) {
        // Filled with zeros at full size and not truncated, so a range without sound comes back as
        // silence; a negative frame count gives an empty array.
        QByteArray data(qsizetype(std::max<int64_t>(frames, 0) * channels * 2), '\0');
        readShortSamples(reinterpret_cast<int16_t*>(data.data()), frames, channels, range);
        return data;
    }
    // Sized by the reader's count because readFloatSamples writes that many; a smaller count
    // passed by the caller would make the array too short.
    const int32_t ch = this->channels();
    QByteArray data(qsizetype(std::max<int64_t>(frames, 0) * ch * 4), '\0');
    readFloatSamples(reinterpret_cast<float*>(data.data()), frames, ch, range);
    return data;
}
