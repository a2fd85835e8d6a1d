/*
 * Re-cuts mono 16-bit audio into frames of a fixed sample count, and separately queues frames per
 * track for a running location. Blocks, or the output of a SoundTouch object, go into a
 * first-in-first-out store, and whole frames come back out with time stamps worked out from the
 * frame size and rate. The first re-cutting call creates the store, so the frame size and sample
 * rate must be set before it. The track queues and their location do not use the store.
 */
#include "Core/Export/AudioMerge.h"

#include "Core/Project/VESource.h"

#include <soundtouch/SoundTouch.h>

#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <cstring>

extern "C" {
#include <libavutil/audio_fifo.h>
#include <libavutil/samplefmt.h>
}

// ---- The sample store ---------------------------------------------------------------------

bool audio_byte_control_init(AudioByteControl* control, int channels, int sampleRate, int frameSize)
{
    control->channels = channels;
    control->sampleRate = sampleRate;
    control->frameSize = frameSize;
    // Needs the size and rate set above: 1024 samples at 44100 Hz give about 0.0232 s.
    control->frameDuration = audio_byte_control_frame_duration(control);
    // Room for one frame is only a start, as `writeToStore` grows the store. An earlier `fifo` is
    // not freed here, so free it before a second init.
    control->fifo = channels > 0 && frameSize > 0 ? av_audio_fifo_alloc(AV_SAMPLE_FMT_S16, channels, frameSize)
                                                  : nullptr;
    return control->fifo != nullptr;
}

float audio_byte_control_frame_duration(const AudioByteControl* control)
{
    return control->sampleRate > 0 ? float(control->frameSize) * (1.0f / float(control->sampleRate)) : 0.0f;
}

namespace {

bool writeToStore(AudioByteControl* control, const int16_t* samples, int count)
{
    if (!control->fifo || !samples || count <= 0)
        return false;
    if (av_audio_fifo_realloc(control->fifo, av_audio_fifo_size(control->fifo) + count) < 0)
        return false;
    // Interleaved samples take one plane whatever the channel count. The store only reads from it,
    // which is why the const can be cast away.
    void* planes[1] = {const_cast<int16_t*>(samples)};
    return av_audio_fifo_write(control->fifo, planes, count) == count;
}

std::vector<QByteArray> readFrames(AudioByteControl* control)
{
    std::vector<QByteArray> frames;
    if (!control->fifo || control->frameSize <= 0)
        return frames;
    const qsizetype bytes = qsizetype(control->frameSize) * control->channels * 2;
    // With 2500 samples stored and frames of 1024, two frames come out and 452 samples stay for
    // the next call.
    while (av_audio_fifo_size(control->fifo) >= control->frameSize) {
        QByteArray frame(bytes, Qt::Uninitialized);
        void* planes[1] = {frame.data()};
        if (av_audio_fifo_read(control->fifo, planes, control->frameSize) != control->frameSize)
            break;
        frames.push_back(std::move(frame));
    }
    return frames;
}

} // namespace

std::vector<QByteArray> audio_byte_control_cut_frames(AudioByteControl* control, const int16_t* const* blocks,
                                                      const int* sampleCounts, int count)
{
    for (int i = 0; i < count; ++i)
        writeToStore(control, blocks[i], sampleCounts[i]); // a block that does not fit is dropped
    return readFrames(control);
}

std::vector<QByteArray> audio_byte_control_drain_soundtouch(AudioByteControl* control,
                                                            soundtouch::SoundTouch* soundTouch, int sampleCount)
{
    if (soundTouch && sampleCount > 0 && control->channels > 0) {
        const int channels = control->channels;
        std::vector<soundtouch::SAMPLETYPE> batch(size_t(sampleCount) * channels);
        std::vector<int16_t> converted(batch.size());
        // More than one batch may be ready, so ask until nothing comes. SoundTouch is not flushed:
        // samples it is still working on stay inside for a later call.
        for (;;) {
            const unsigned got = soundTouch->receiveSamples(batch.data(), unsigned(sampleCount));
            if (got == 0)
                break;
            // Full scale is 1.0: 0.5 becomes 16384, and 1.2 would be 39320 but is held at 32767
            // instead of wrapping to a negative sample.
            for (size_t i = 0; i < size_t(got) * channels; ++i)
                converted[i] = int16_t(std::clamp(std::lrint(double(batch[i]) * 32767.0), -32768L, 32767L));
            writeToStore(control, converted.data(), int(got));
        }
    }
    return readFrames(control);
}

void audio_byte_control_free_fifo(AudioByteControl* control)
{
    if (control->fifo)
        av_audio_fifo_free(control->fifo);
    // Cleared so that a second call does not free the store again.
    control->fifo = nullptr;
}

// ---- AudioMerge ---------------------------------------------------------------------------

namespace {

std::shared_ptr<VEAudioFrame> frameOf(QByteArray samples, double position, double duration)
{
    auto frame = VEAudioFrame::frame();
    frame->setType(1);
    frame->setSamplesAsData(samples);
    frame->setPosition(position);
    frame->setDuration(duration);
    return frame;
}

} // namespace

AudioMerge::AudioMerge() = default;

AudioMerge::~AudioMerge()
{
    audio_byte_control_free_fifo(&m_control);
}

void AudioMerge::setSampleRate(int sampleRate)
{
    m_sampleRate = sampleRate;
    // A temporary record lends the duration formula without touching `m_control`, which may
    // already hold samples.
    AudioByteControl scratch;
    scratch.frameSize = m_frameSize;
    scratch.sampleRate = sampleRate;
    m_frameDuration = audio_byte_control_frame_duration(&scratch);
}

QString AudioMerge::newTrackIdWithSource(const std::shared_ptr<VESource>& source)
{
    const long seconds = long(QDateTime::currentSecsSinceEpoch());
    QString id;
    do
        id = QString::asprintf("%ld_%lld", seconds, static_cast<long long>(m_nextTrackNumber++));
    while (m_trackDict.count(id));
    m_trackDict[id] = Track{{}, source};
    return id;
}

void AudioMerge::addAudioDatas(const VEAudioFrames& frames, const QString& trackId)
{
    auto it = m_trackDict.find(trackId);
    if (it == m_trackDict.end() || frames.empty())
        return;
    // Null frames are left out because `fetchNextFrameAudioDatas` reads positions without
    // checking.
    for (const auto& frame : frames)
        if (frame)
            it->second.datas.push_back(frame);
}

int64_t AudioMerge::cacheAudioDataNumberWithId(const QString& trackId) const
{
    auto it = m_trackDict.find(trackId);
    return it == m_trackDict.end() ? 0 : int64_t(it->second.datas.size());
}

VEAudioFrames AudioMerge::fetchNextFrameAudioDatas()
{
    VEAudioFrames result;
    for (auto& [id, track] : m_trackDict) {
        const double start = track.source ? track.source->startTime() : 0.0;
        // A track whose clip has not started yet keeps its queue untouched.
        if (track.datas.empty() || !(m_location + m_cropTime >= start))
            continue;
        // The time within the clip: location 2.0, crop 0.5 and start 1.0 give 1.5. Of frames at
        // 1.48 and 1.51, the first is dropped and the second handed out.
        const float target = float(m_location + m_cropTime - start);
        auto it = track.datas.begin();
        while (it != track.datas.end() && float((*it)->position()) < target)
            ++it;
        if (it != track.datas.end()) {
            result.push_back(*it);
            ++it;
        }
        // Removes the frames passed over and the one handed out; when no frame reaches the target,
        // this empties the queue.
        track.datas.erase(track.datas.begin(), it);
    }
    // Moves on even when no track gave a frame.
    m_location += m_frameDuration;
    return result;
}

bool AudioMerge::ensureByteControl()
{
    // Set up once: a later change of size or rate does not reach the store. A failed init is tried
    // again on the next call.
    if (!m_hasControl)
        m_hasControl = audio_byte_control_init(&m_control, 1, m_sampleRate, m_frameSize);
    return m_hasControl;
}

VEAudioFrames AudioMerge::audioBytecontrolWithFrames(const VEAudioFrames& frames)
{
    VEAudioFrames result;
    if (frames.empty() || !ensureByteControl())
        return result;
    std::vector<const int16_t*> blocks;
    std::vector<int> counts;
    for (const auto& frame : frames) {
        // Borrowed pointers: `frames` keeps the samples alive until they are written to the store.
        // Its entries must not be null.
        blocks.push_back(static_cast<const int16_t*>(frame->data()));
        counts.push_back(frame->data() ? frame->dataLength() : 0);
    }
    // Each frame is stamped with the time of its first sample. The samples
    // left in the store by the last call come before the new blocks, so the
    // first frame starts that much earlier; spreading the frames evenly over
    // the blocks' span instead would stamp them late and the sound would be
    // picked up to a frame early.
    const double rate = m_control.sampleRate;
    // Read before cutting, which changes the store's size. With 441 samples left at 44100 Hz (0.01
    // s), a block at 1.0 gives a first frame at 0.99.
    const double queued = rate > 0 ? double(av_audio_fifo_size(m_control.fifo)) / rate : 0;
    std::vector<QByteArray> cut = audio_byte_control_cut_frames(&m_control, blocks.data(), counts.data(), int(blocks.size()));
    const double first = frames.front()->position() - queued;
    const double step = audio_byte_control_frame_duration(&m_control);
    for (size_t j = 0; j < cut.size(); ++j)
        result.push_back(frameOf(std::move(cut[j]), first + double(j) * step, step));
    return result;
}

VEAudioFrames AudioMerge::processAudioDataSoundTouch(soundtouch::SoundTouch* soundTouch, int sampleCount,
                                                     float position, float)
{
    VEAudioFrames result;
    if (!ensureByteControl())
        return result;
    std::vector<QByteArray> cut = audio_byte_control_drain_soundtouch(&m_control, soundTouch, sampleCount);
    const float step = audio_byte_control_frame_duration(&m_control);
    for (size_t i = 0; i < cut.size(); ++i)
        result.push_back(frameOf(std::move(cut[i]), double(float(i) * step + position), step));
    return result;
}

void AudioMerge::free()
{
    // The sample store, the location and the id counter stay as they are.
    m_trackDict.clear();
}
