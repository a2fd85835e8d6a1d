/*
 * Turns a track's clip list into blocks of sound by steering up to three clip renders from one
 * track time. The reads share a shape: copy the track's flags under the lock, then either move the
 * time on silently or bring the renders into position, let the current render fill the front and
 * the next render the part after its start, and store the block's end as the new time. That last
 * step runs updateSources, which reassigns the slots and realigns the renders for the following
 * read. The lock is taken in short scopes and is not held here while samples are read.
 */
#include "Core/Audio/VEAudioTrackRender.h"

#include "Core/Audio/VEAudioSourceRender.h"
#include "Core/Parameters/VEAudioRenderParameter.h"
#include "Core/Project/VEPlaybackSource.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VESource.h"
#include "Core/Project/VETrackItem.h"
#include "Core/Project/VEVideoSource.h"

#include <algorithm>
#include <array>
#include <shared_mutex>
#include <type_traits>

using foundation::MediaTime;

namespace {

bool playsSound(const VESource& clip)
{
    const int32_t type = clip.sourceType();
    return type == VESourceTypeAudio || type == VESourceTypeVideo;
}

// A null clip and a clip that is not a video source both give false, since dynamic_cast yields
// null for either. trackState relies on this when no clip is current.
bool separated(const VESource* clip)
{
    const auto* video = dynamic_cast<const VEVideoSource*>(clip);
    return video && video->isSeparateAudio();
}

// A clip that is not a playback source has no mute flag to ask and counts as not muted.
bool muted(const VESource& clip)
{
    const auto* playback = dynamic_cast<const VEPlaybackSource*>(&clip);
    return playback && playback->audioRenderParameter()->isMute();
}

// The buffer's element type selects the typed read at compile time, so readNext and readRange are
// written once for all three formats. Anything but int16_t and float takes the byte branch.
template <class T>
int64_t renderRead(VEAudioSourceRender& render, T* buffer, int64_t frames, int32_t channels, int32_t rate)
{
    if constexpr (std::is_same_v<T, int16_t>)
        return render.readShortSamples(buffer, frames, channels, rate);
    else if constexpr (std::is_same_v<T, float>)
        return render.readFloatSamples(buffer, frames, channels, rate);
    else
        return render.readByteSamples(buffer, frames, channels, rate);
}

template <class T>
int64_t renderRead(VEAudioSourceRender& render, T* buffer, int64_t frames, int32_t channels, int32_t rate,
                   const VEAudioTimeRange& range)
{
    if constexpr (std::is_same_v<T, int16_t>)
        return render.readShortSamples(buffer, frames, channels, rate, range);
    else if constexpr (std::is_same_v<T, float>)
        return render.readFloatSamples(buffer, frames, channels, rate, range);
    else
        return render.readByteSamples(buffer, frames, channels, rate, range);
}

// Bytes per sample, with which the byte-array reads turn sizes into frames: 400 bytes of 16-bit
// stereo are 400 / (2 * 2) = 100 frames.
int32_t sampleWidthOf(int32_t dataType)
{
    return dataType == VEAudioDataTypeShort || dataType == VEAudioDataTypeByte ? dataType : 4;
}

MediaTime blockLength(int64_t frames, int32_t rate)
{
    return time_make_positive(audio_frames_ticks(frames, rate));
}

} // namespace

// ---- Creation ---------------------------------------------------------------------------

std::vector<std::shared_ptr<VEAudioTrackRender>> VEAudioTrackRender::rendersForProject(
    const std::shared_ptr<VEProject>& project, int32_t sampleRate, int32_t channels, bool readSmooth)
{
    std::vector<std::shared_ptr<VEAudioTrackRender>> renders;
    if (!project)
        return renders;
    // The tracks are only collected under the lock. Their renders are built after it is released,
    // because setTrackItem takes the lock again through readLockOf and the same thread would then
    // hold it twice.
    std::vector<std::shared_ptr<VETrackItem>> tracks;
    {
        const auto read = project->readLock();
        // Resolved once for all tracks. Should the project report 0 as well, the defaults in
        // renderForTrackItem still apply.
        if (sampleRate == 0)
            sampleRate = project->sampleRate();
        if (channels == 0)
            channels = project->channels();
        for (const auto& track : project->tracks())
            if (track && (track->trackType() == VETrackTypeVideo || track->trackType() == VETrackTypeAudio) &&
                !track->sources().empty())
                tracks.push_back(track);
    }
    for (auto& track : tracks)
        renders.push_back(renderForTrackItem(std::move(track), sampleRate, channels, readSmooth));
    return renders;
}

std::shared_ptr<VEAudioTrackRender> VEAudioTrackRender::renderForTrackItem(std::shared_ptr<VETrackItem> trackItem,
                                                                           int32_t sampleRate, int32_t channels,
                                                                           bool readSmooth)
{
    auto render = std::make_shared<VEAudioTrackRender>();
    // Rate, channels and smoothing must be in place before setTrackItem, which opens clip renders
    // with these values.
    render->m_sampleRate = sampleRate ? sampleRate : 48000;
    render->m_channels = channels ? channels : 2;
    render->m_readSmooth = readSmooth;
    render->setTrackItem(std::move(trackItem));
    return render;
}

std::shared_ptr<VEAudioTrackRender> VEAudioTrackRender::renderForProject(const std::shared_ptr<VEProject>& project,
                                                                         int64_t trackIndex, int32_t sampleRate,
                                                                         int32_t channels, bool readSmooth)
{
    std::shared_ptr<VETrackItem> track;
    // With no project or an index out of range the track stays null. The caller still gets a
    // render, whose reads return 0 or an empty array.
    if (project) {
        const auto read = project->readLock();
        if (trackIndex >= 0 && trackIndex < int64_t(project->tracks().size()))
            track = project->tracks()[size_t(trackIndex)];
    }
    auto render = renderForTrackItem(std::move(track), sampleRate, channels, readSmooth);
    // Until this call the time is unset and matches no clip; setting it to zero makes the first
    // real choice of clips.
    render->setCurrentTime(time_make(0));
    return render;
}

void VEAudioTrackRender::setTrackItem(std::shared_ptr<VETrackItem> trackItem)
{
    // For the same track, updateSources keeps the open renders of clips that still hold a slot, so
    // an edit to the track need not reopen them. A different track gets new renders throughout.
    if (trackItem == m_trackItem) {
        updateSources();
        return;
    }
    m_trackItem = std::move(trackItem);
    reloadSources();
}

int64_t VEAudioTrackRender::layerIndex() const
{
    const auto read = readLockOf(m_trackItem);
    return m_trackItem ? m_trackItem->trackIndex() : 0;
}

// ---- Choosing the clips ----------------------------------------------------------------

std::shared_ptr<VEAudioSourceRender> VEAudioTrackRender::makeRender(const std::shared_ptr<VESource>& clip,
                                                                    double start) const
{
    // A clip render counts time from the clip's own start: track time 12.5 s with a clip starting
    // at 10 s gives 2.5 s. The start is passed in because the caller has already read it under the
    // lock.
    const MediaTime clipTime = m_currentTime - audio_time_with_seconds(start);
    return VEAudioSourceRender::renderForSource(clip, m_sampleRate, m_channels, clipTime, m_readSmooth);
}

// Works in three steps: set the held renders aside under their clip IDs, choose a clip for each
// slot at the current time, then give each chosen clip its old render or a new one. Matching by ID
// instead of by slot lets the next clip's open render become the current one when the time reaches
// it.
void VEAudioTrackRender::updateSources()
{
    struct Kept {
        QString id;
        std::shared_ptr<VEAudioSourceRender> render;
    };
    std::array<Kept, 3> kept;
    {
        const std::array<std::pair<std::shared_ptr<VESource>*, std::shared_ptr<VEAudioSourceRender>*>, 3> held = {
            {{&m_preSource, &m_preRender}, {&m_currentSource, &m_curRender}, {&m_nextSource, &m_nextRender}}};
        const auto read = readLockOf(m_trackItem);
        for (size_t i = 0; i < 3; ++i) {
            if (*held[i].first && *held[i].second)
                kept[i] = {(*held[i].first)->sourceID(), std::move(*held[i].second)};
            held[i].first->reset();
            held[i].second->reset();
        }
    }

    const double t = audio_time_seconds(m_currentTime); // not-a-number matches no clip
    std::array<std::shared_ptr<VESource>, 3> chosen;
    std::array<QString, 3> ids;
    std::array<double, 3> starts{};
    if (m_trackItem) {
        // IDs and start times are copied along with the clips while the lock is held, so the
        // renders can be matched and opened after it is released.
        const auto read = readLockOf(m_trackItem);
        for (const std::shared_ptr<VESource>& clip : m_trackItem->sources()) {
            if (!clip || !playsSound(*clip) || clip->hidden() || muted(*clip) || separated(clip.get()))
                continue;
            const double s = clip->startTime();
            const double e = clip->endTime();
            size_t slot;
            // The end is exclusive. With clips at 0-4, 4-8 and 10-12 s and a time of 4 s, the
            // first is previous, the second current and the third next. A later match overwrites
            // its slot, so the previous clip is the last one that has ended.
            if (t >= e)
                slot = 0;
            else if (s <= t && t < e)
                slot = 1;
            else if (s > t)
                slot = 2;
            else
                continue;
            chosen[slot] = clip;
            ids[slot] = clip->sourceID();
            starts[slot] = s;
            // The first clip that starts later is the next one. Stopping here relies on the list
            // being in start order; otherwise a nearer or current clip further on would be missed.
            if (slot == 2)
                break;
        }
    }

    std::shared_ptr<VEAudioSourceRender>* renders[3] = {&m_preRender, &m_curRender, &m_nextRender};
    std::shared_ptr<VESource>* sources[3] = {&m_preSource, &m_currentSource, &m_nextSource};
    for (size_t i = 0; i < 3; ++i) {
        *sources[i] = chosen[i];
        if (!chosen[i])
            continue;
        // A render that has been handed out is null in kept, so the null test stops two clips with
        // the same ID from sharing one render. A reused render is then moved to the track time
        // less its start, because the track time may have jumped since it last read.
        auto found = std::find_if(kept.begin(), kept.end(), [&](const Kept& k) { return k.render && k.id == ids[i]; });
        if (found != kept.end()) {
            *renders[i] = std::move(found->render);
            (*renders[i])->setCurrentTime(m_currentTime - (*renders[i])->startTime());
        } else {
            *renders[i] = makeRender(chosen[i], starts[i]);
        }
    }
    // Renders whose clip took no slot are released with `kept`.
}

// Chooses from scratch and opens every render anew, reusing none. The choice here looks only at
// the clip's type and times; hidden, muted and separated clips are sorted out when updateSources
// next runs. An unset time fails all the comparisons and leaves the three slots empty.
void VEAudioTrackRender::reloadSources()
{
    m_preSource.reset();
    m_currentSource.reset();
    m_nextSource.reset();
    const double t = audio_time_seconds(m_currentTime);
    std::array<double, 3> starts{};
    if (m_trackItem) {
        const auto read = readLockOf(m_trackItem);
        for (const std::shared_ptr<VESource>& clip : m_trackItem->sources()) {
            if (!clip || !playsSound(*clip))
                continue;
            const double s = clip->startTime();
            const double e = clip->endTime();
            if (t > e) {
                m_preSource = clip;
                starts[0] = s;
            } else if (s <= t && t < e) {
                m_currentSource = clip;
                starts[1] = s;
            } else if (s > t) {
                m_nextSource = clip;
                starts[2] = s;
                break;
            }
        }
    }
    // The renders are opened after the lock scope has closed, each at the track time less its
    // clip's start.
    m_preRender = makeRender(m_preSource, starts[0]);
    m_curRender = makeRender(m_currentSource, starts[1]);
    m_nextRender = makeRender(m_nextSource, starts[2]);
}

// ---- Time ----------------------------------------------------------------------------------

void VEAudioTrackRender::setCurrentTime(const MediaTime& time)
{
    // The time has to be stored before updateSources, which reads it to choose the clips and
    // position their renders. That work also settles any silent advance, hence the cleared flag.
    m_currentTime = time;
    m_stale = false;
    updateSources();
}

void VEAudioTrackRender::seekToTime(const MediaTime& time)
{
    // A seek to the time already held leaves clips and renders untouched, so reads that each start
    // where the last one ended run on without choosing twice. Only a time reached silently still
    // needs its clips chosen.
    if (MediaTime::compare(time, m_currentTime) != 0)
        setCurrentTime(time);
    else if (m_stale)
        catchUp();
}

// Moves the time without touching clips or renders, which keeps a silent track cheap. From here
// until catchUp or setCurrentTime the slots belong to an older time.
void VEAudioTrackRender::advanceSilently(const MediaTime& time)
{
    m_currentTime = time;
    m_stale = true;
}

// Must run before a render is used after silence. If a track was muted from 2 s to 5 s, its
// renders still stand at 2 s, and reading them directly would play sound three seconds late.
void VEAudioTrackRender::catchUp()
{
    if (m_stale)
        setCurrentTime(m_currentTime);
}

// Returns a copy so that the lock ends with this function. The reads go on to setCurrentTime,
// which takes the lock itself. Without a track the state stays at its defaults, not audible.
VEAudioTrackRender::TrackState VEAudioTrackRender::trackState() const
{
    TrackState state;
    if (!m_trackItem)
        return state;
    const auto read = readLockOf(m_trackItem);
    state.audible = !m_trackItem->isMute() && m_trackItem->isVisible();
    state.currentSeparated = separated(m_currentSource.get());
    return state;
}

// ---- Next-block reads ------------------------------------------------------------------------

template <class T>
int64_t VEAudioTrackRender::readNext(T* buffer, int64_t frames, int32_t channels, int32_t sampleRate)
{
    if (!m_trackItem)
        return 0;
    // A 0 argument takes the render's own value. If that is 0 or negative too, the read ends
    // without moving the time, since a block length cannot be worked out.
    const int32_t C = channels ? channels : m_channels;
    const int32_t R = sampleRate ? sampleRate : m_sampleRate;
    if (C <= 0 || R <= 0 || frames <= 0)
        return 0;
    const TrackState state = trackState();
    if (!state.audible || state.currentSeparated) {
        advanceSilently(time_add_valid(m_currentTime, blockLength(frames, R)));
        return 0;
    }
    catchUp();
    // A negative result counts as no frames, which lets the next clip still have its turn.
    int64_t n = m_curRender && buffer ? std::max<int64_t>(renderRead(*m_curRender, buffer, frames, C, R), 0) : 0;
    if (n < frames && m_nextSource && m_nextRender && buffer) {
        // The next clip is placed by its start on the timeline, not by where the current one
        // stopped. In a block of 24000 frames at 48000, a clip starting 0.25 s in begins at frame
        // 12000 and gets the remaining 12000. The frame offset is multiplied by the channels
        // because the samples are interleaved, and the floor of 0 keeps the pointer inside the
        // buffer.
        const MediaTime gap = m_nextRender->startTime() - m_currentTime;
        const auto u = std::max<int64_t>(int64_t(double(R) * time_seconds(gap)), 0);
        if (u < frames)
            renderRead(*m_nextRender, buffer + u * C, frames - u, C, R);
    }
    // The time moves by the whole block whatever the clips delivered, so gaps between clips take
    // their full length. It comes last because the gap above is measured from the block's start.
    setCurrentTime(time_add_valid(m_currentTime, blockLength(frames, R)));
    return frames;
}

int64_t VEAudioTrackRender::readShortSamples(int16_t* buffer, int64_t frames, int32_t channels, int32_t sampleRate)
{
    return readNext(buffer, frames, channels, sampleRate);
}

int64_t VEAudioTrackRender::readFloatSamples(float* buffer, int64_t frames, int32_t channels, int32_t sampleRate)
{
    return readNext(buffer, frames, channels, sampleRate);
}

int64_t VEAudioTrackRender::readByteSamples(uint8_t* buffer, int64_t frames, int32_t channels, int32_t sampleRate)
{
    return readNext(buffer, frames, channels, sampleRate);
}

// The byte-array form of readNext. The result holds only what the clips gave plus any gap between
// them, so it can be shorter than the request, or empty although the time moved on.
QByteArray VEAudioTrackRender::dataNext(int64_t frames, int32_t channels, int32_t sampleRate, int32_t dataType)
{
    if (!m_trackItem)
        return {};
    const int32_t C = channels ? channels : m_channels;
    const int32_t R = sampleRate ? sampleRate : m_sampleRate;
    if (C <= 0 || R <= 0 || frames <= 0)
        return {};
    const TrackState state = trackState();
    if (!state.audible || state.currentSeparated) {
        advanceSilently(time_add_valid(m_currentTime, blockLength(frames, R)));
        return {};
    }
    catchUp();
    const int32_t W = sampleWidthOf(dataType);
    QByteArray d;
    if (m_curRender)
        d = m_curRender->nextDataForSampleFrames(frames, C, R, dataType);
    // Whole frames delivered so far, worked out from the size because the clip render returns
    // bytes and no count.
    const int64_t k = d.size() / (int64_t(C) * W);
    if (k < frames && m_nextSource && m_nextRender) {
        const MediaTime gap = m_nextRender->startTime() - m_currentTime;
        const auto u = std::max<int64_t>(int64_t(double(R) * time_seconds(gap)), 0);
        if (u < frames) {
            const QByteArray next = m_nextRender->nextDataForSampleFrames(frames - u, C, R, dataType);
            if (!next.isEmpty()) {
                // An appended array has no position of its own, so the gap must be filled to put
                // the next clip at its frame. With k = 100, u = 150 and 16-bit stereo, 50 * 2 * 2
                // = 200 zero bytes go in. If the next clip gives nothing, no filling is added
                // either.
                if (k < u)
                    d.append(QByteArray(qsizetype((u - k) * C * W), '\0'));
                d.append(next);
            }
        }
    }
    setCurrentTime(time_add_valid(m_currentTime, blockLength(frames, R)));
    return d;
}

QByteArray VEAudioTrackRender::nextDataForSampleFrames(int64_t frames, int32_t channels, int32_t sampleRate,
                                                       int32_t dataType)
{
    return dataNext(frames, channels, sampleRate, dataType);
}

// ---- From a time ---------------------------------------------------------------------------

int64_t VEAudioTrackRender::readShortSamples(int16_t* buffer, int64_t frames, int32_t channels, int32_t sampleRate,
                                             const MediaTime& fromTime)
{
    // The seek comes first because readNext measures the next clip's offset from the track time.
    seekToTime(fromTime);
    return readNext(buffer, frames, channels, sampleRate);
}

int64_t VEAudioTrackRender::readFloatSamples(float* buffer, int64_t frames, int32_t channels, int32_t sampleRate,
                                             const MediaTime& fromTime)
{
    seekToTime(fromTime);
    return readNext(buffer, frames, channels, sampleRate);
}

int64_t VEAudioTrackRender::readByteSamples(uint8_t* buffer, int64_t frames, int32_t channels, int32_t sampleRate,
                                            const MediaTime& fromTime)
{
    seekToTime(fromTime);
    return readNext(buffer, frames, channels, sampleRate);
}

QByteArray VEAudioTrackRender::dataForSampleFrames(int64_t frames, int32_t channels, int32_t sampleRate,
                                                   const MediaTime& fromTime, int32_t dataType)
{
    seekToTime(fromTime);
    return dataNext(frames, channels, sampleRate, dataType);
}

// ---- Time-range reads ---------------------------------------------------------------------

template <class T>
int64_t VEAudioTrackRender::readRange(T* buffer, int64_t frames, int32_t channels, int32_t sampleRate,
                                      const VEAudioTimeRange& range, bool checkSeparated)
{
    if (!m_trackItem)
        return 0;
    const double Ds = time_seconds(range.duration);
    // The duration is a divisor below, so an empty range ends here and leaves the track time as it
    // was.
    if (Ds == 0)
        return 0;
    const TrackState state = trackState();
    if (!state.audible || (checkSeparated && state.currentSeparated)) {
        // A silent track still moves to the end of the range, to stay in step with tracks that
        // play.
        advanceSilently(range.end());
        return 0;
    }
    seekToTime(range.start);
    const int32_t C = channels ? channels : m_channels;
    const int32_t R = sampleRate ? sampleRate : m_sampleRate;
    // Nothing can be written, yet the range counts as played and the time goes to its end.
    if (C <= 0 || R <= 0 || frames <= 0 || !buffer) {
        setCurrentTime(range.end());
        return 0;
    }
    const MediaTime E = range.end();
    int64_t got = 0;
    if (m_curRender) {
        // The clip gives what it has left, at most the range's duration, and fills the same share
        // of the frames. For a 2 s range in 1000 frames with 0.5 s of clip left, f is 0.25 and 250
        // frames are asked for. The clamp turns a clip already past its end into zero frames.
        const MediaTime from = m_curRender->currentTime();
        const MediaTime m = audio_time_min(m_curRender->duration() - from, range.duration);
        const double f = std::clamp(time_seconds(m) / Ds, 0.0, 1.0);
        got = std::max<int64_t>(
            renderRead(*m_curRender, buffer, int64_t(double(frames) * f), C, R, VEAudioTimeRange{from, m}), 0);
    }
    if (got < frames && m_nextSource && m_nextRender) {
        const MediaTime nextStart = m_nextRender->startTime();
        // A clip that starts exactly at the end of the range belongs to the following block.
        if (MediaTime::compare(nextStart, E) < 0) {
            const MediaTime m2 = audio_time_min(E - nextStart, m_nextRender->duration());
            const double lead = time_seconds(nextStart - range.start);
            // Continuing that example, a clip starting 1 s into the range gets offset max(250,
            // 500) = 500, and its 1 s inside the range gives 500 frames. Taking the larger value
            // keeps the current clip's frames from being overwritten, and the limit of frames -
            // offset keeps the write inside the buffer. Frames 250 to 499 stay as the caller
            // supplied them.
            const int64_t offset = std::max<int64_t>(got, int64_t(lead * double(frames) / Ds));
            const int64_t count =
                std::min<int64_t>(int64_t(time_seconds(m2) * double(frames) / Ds), frames - offset);
            if (count > 0)
                renderRead(*m_nextRender, buffer + offset * C, count, C, R, VEAudioTimeRange{time_make(0), m2});
        }
    }
    setCurrentTime(E);
    return frames;
}

int64_t VEAudioTrackRender::readShortSamples(int16_t* buffer, int64_t frames, int32_t channels, int32_t sampleRate,
                                             const VEAudioTimeRange& range)
{
    return readRange(buffer, frames, channels, sampleRate, range, false);
}

int64_t VEAudioTrackRender::readFloatSamples(float* buffer, int64_t frames, int32_t channels, int32_t sampleRate,
                                             const VEAudioTimeRange& range)
{
    // The float read passes true, so a separated current clip silences the block before any seek;
    // the short and byte reads pass false and go on to the seek.
    return readRange(buffer, frames, channels, sampleRate, range, true);
}

int64_t VEAudioTrackRender::readByteSamples(uint8_t* buffer, int64_t frames, int32_t channels, int32_t sampleRate,
                                            const VEAudioTimeRange& range)
{
    return readRange(buffer, frames, channels, sampleRate, range, false);
}

// Applies the proportions of readRange to a byte array, where pieces are appended and so the gap
// between clips has to be filled explicitly.
QByteArray VEAudioTrackRender::dataRange(int64_t frames, int32_t channels, int32_t sampleRate,
                                         const VEAudioTimeRange& range, int32_t dataType)
{
    if (!m_trackItem)
        return {};
    const double Ds = time_seconds(range.duration);
    if (Ds == 0)
        return {};
    const TrackState state = trackState();
    if (!state.audible || state.currentSeparated) {
        advanceSilently(range.end());
        return {};
    }
    seekToTime(range.start);
    const int32_t C = channels ? channels : m_channels;
    const int32_t R = sampleRate ? sampleRate : m_sampleRate;
    const int32_t W = sampleWidthOf(dataType);
    const MediaTime E = range.end();
    QByteArray d;
    if (C <= 0 || R <= 0 || frames <= 0) {
        // The seek has already moved the time to the range's start; this completes the step to its
        // end before the empty array is returned.
        setCurrentTime(E);
        return d;
    }
    if (m_curRender) {
        const MediaTime from = m_curRender->currentTime();
        const MediaTime m = audio_time_min(m_curRender->duration() - from, range.duration);
        const double f = std::clamp(time_seconds(m) / Ds, 0.0, 1.0);
        d.append(m_curRender->dataForSampleFrames(int64_t(double(frames) * f), C, R, VEAudioTimeRange{from, m},
                                                  dataType));
    }
    const int64_t k = d.size() / (int64_t(C) * W);
    if (k < frames && m_nextSource && m_nextRender) {
        const MediaTime nextStart = m_nextRender->startTime();
        if (MediaTime::compare(nextStart, E) < 0) {
            const MediaTime m2 = audio_time_min(E - nextStart, m_nextRender->duration());
            const double lead = time_seconds(nextStart - range.start);
            // Counted from k, the frames actually received, so a current clip that delivered less
            // than its share leaves a gap that is filled below rather than pulling the next clip
            // forward.
            const int64_t offset = std::max<int64_t>(k, int64_t(lead * double(frames) / Ds));
            const int64_t count =
                std::min<int64_t>(int64_t(time_seconds(m2) * double(frames) / Ds), frames - offset);
            if (count > 0) {
                const QByteArray next =
                    m_nextRender->dataForSampleFrames(count, C, R, VEAudioTimeRange{time_make(0), m2}, dataType);
                if (!next.isEmpty()) {
                    if (k < offset)
                        d.append(QByteArray(qsizetype((offset - k) * C * W), '\0'));
                    d.append(next);
                }
            }
        }
    }
    // Choosing again for the end of the range also realigns the renders, so a following range that
    // starts there needs no further seek.
    setCurrentTime(E);
    return d;
}

QByteArray VEAudioTrackRender::dataForSampleFrames(int64_t frames, int32_t channels, int32_t sampleRate,
                                                   const VEAudioTimeRange& range, int32_t dataType)
{
    return dataRange(frames, channels, sampleRate, range, dataType);
}
