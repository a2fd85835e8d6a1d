/*
 * Sums the tracks of a project into PCM and keeps one mixer time for them all. Setters, seeks and
 * reads work under m_lock; a read first adopts a track list finished in the background, then reads
 * and mixes the tracks in order and moves the mixer's time on. Settings cross to the worker, and
 * finished lists come back, through the shared Updates block, whose generation number decides
 * whether a list still counts. Methods ending in Locked expect m_lock to be held already.
 * m_trackRenders and m_mixTools run in parallel, so the two are replaced together.
 */
#include "Core/Audio/VEAudioProjectRender.h"

#include "Core/Audio/VEAudioSourceDecoderCache.h"
#include "Core/Audio/VEAudioTrackRender.h"
#include "Core/Project/VEProject.h"

#include "platform/foundation/DispatchQueue.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <type_traits>

using foundation::MediaTime;

namespace {

// Counts samples, not frames, so callers multiply by the channel count. Unsigned bytes rest at
// 127, the value readData fills with too; for 16-bit and float samples all-zero bytes already mean
// 0.
template <class T>
void fillSilence(T* buffer, int64_t count)
{
    if constexpr (std::is_same_v<T, uint8_t>)
        std::memset(buffer, 127, size_t(count));
    else
        std::memset(buffer, 0, size_t(count) * sizeof(T));
}

// Picks the mixing call for the sample type at compile time. The tools object carries the track's
// gain from one call to the next, so a track must be mixed with the entry at its own index.
template <class T>
void mixInto(VEAudioTrackMixTools& tools, const T* source, T* destination, int64_t count)
{
    if constexpr (std::is_same_v<T, int16_t>)
        tools.mixShortBuffer(source, destination, count);
    else if constexpr (std::is_same_v<T, float>)
        tools.mixFloatBuffer(source, destination, count);
    else
        tools.mixByteBuffer(source, destination, count);
}

} // namespace

// What a background update builds from and leaves behind, under its own
// mutex, which is taken after the mixer's lock and never before it.
struct VEAudioProjectRender::Updates {
    // A copy of what a build needs, so the worker never touches the mixer or its lock. The shared
    // pointer keeps the project alive while the list is built.
    struct Settings {
        std::shared_ptr<VEProject> project;
        int32_t sampleRate = 0;
        int32_t channels = 0;
        bool readSmooth = false;
        MediaTime time;
    };
    std::mutex mutex;
    Settings settings;
    // Raised by every update and rebuild: a list built for an older one is dropped.
    uint64_t generation = 0;
    // Empty means that no list is waiting. A list with no tracks is a real result, as for a
    // project without audio, and must still replace the old one; the optional tells the two apart.
    std::optional<std::vector<std::shared_ptr<VEAudioTrackRender>>> built;
    // Meaningful only while `built` holds a list; adoptUpdateLocked compares it with the mixer's
    // settings to see what changed since the build began.
    Settings builtWith;
};

// ---- Creation -------------------------------------------------------------------------

VEAudioProjectRender::VEAudioProjectRender() : m_updates(std::make_shared<Updates>())
{
    // With the rate still 0 this makes the minimum buffer, sized for 44100 Hz.
    makeScratchLocked();
}

VEAudioProjectRender::VEAudioProjectRender(std::shared_ptr<VEProject> project, int32_t sampleRate, int32_t channels)
    : VEAudioProjectRender(std::move(project), sampleRate, channels, true)
{
}

// The order of the steps matters: read-smooth is set before the rate, because setSampleRate looks
// at it, and rate and channels before the project, because the track list is built with them.
// setProject does not position the tracks, so setCurrentTime follows.
VEAudioProjectRender::VEAudioProjectRender(std::shared_ptr<VEProject> project, int32_t sampleRate, int32_t channels,
                                           bool readSmooth)
    : m_updates(std::make_shared<Updates>())
{
    int32_t projectRate = 0, projectChannels = 0;
    // The project's shared lock is held for these two reads only and released before any setter
    // takes m_lock, so the two are never nested in the wrong order here.
    if (project) {
        const auto read = project->readLock();
        projectRate = project->sampleRate();
        projectChannels = project->channels();
    }
    m_readSmooth = readSmooth;
    // The argument wins, then the project's rate, then 48000. With no argument and a project at
    // 32000 the call passes 32000, which read-smooth mode still turns into 44100.
    setSampleRate(sampleRate ? sampleRate : projectRate ? projectRate : 48000);
    setChannels(channels ? channels : projectChannels ? projectChannels : 2);
    setProject(std::move(project));
    setCurrentTime(time_make(0));
    m_lastPreviewTime = 0;
    m_isPreviewing = 0;
}

VEAudioProjectRender::~VEAudioProjectRender()
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        {
            // A list still being built is dropped by its worker.
            std::lock_guard<std::mutex> updates(m_updates->mutex);
            // A worker compares this number before and after building, so raising it makes the
            // worker discard its list even if it finishes after the mixer is gone.
            ++m_updates->generation;
            m_updates->built.reset();
        }
        // The readers park their decoders as the tracks go; then the parked ones are dropped.
        m_trackRenders.clear();
        m_mixTools.clear();
    }
    VEAudioSourceDecoderCache::defaultCache().clearAllDecoder();
}

void VEAudioProjectRender::makeScratchLocked()
{
    // Two channels of four bytes for one second: 352800 bytes at 44100 Hz or below, 384000 at
    // 48000 Hz. The buffer only grows, so going back to a lower rate keeps the larger one.
    const size_t bytes = size_t(std::max(m_sampleRate, 44100)) * 2 * 4;
    if (m_tCacheData.size() < bytes)
        m_tCacheData.assign(bytes, 0);
}

// ---- Configuration ---------------------------------------------------------------------

std::shared_ptr<VEProject> VEAudioProjectRender::project() const
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_project;
}

// Builds on the calling thread with m_lock held, so reads wait until it is done. It neither
// positions the tracks nor publishes settings; callers do that.
void VEAudioProjectRender::rebuildLocked()
{
    {
        std::lock_guard<std::mutex> updates(m_updates->mutex);
        // Raised before the build, so a list begun for the old state can no longer be handed over
        // and later replace the one made here.
        ++m_updates->generation;
        m_updates->built.reset();
    }
    m_trackRenders = VEAudioTrackRender::rendersForProject(m_project, m_sampleRate, m_channels, m_readSmooth);
    m_mixTools.assign(m_trackRenders.size(), VEAudioTrackMixTools());
}

// Copies the settings to where a worker can read them under the Updates mutex alone. Each setter
// of a value in Settings must end here or in publishTimeLocked, or the next background build uses
// old values.
void VEAudioProjectRender::publishLocked()
{
    std::lock_guard<std::mutex> updates(m_updates->mutex);
    m_updates->settings = {m_project, m_sampleRate, m_channels, m_readSmooth, m_currentTime};
}

// The short form for reads and time changes, which leave the project and format as they were.
void VEAudioProjectRender::publishTimeLocked()
{
    std::lock_guard<std::mutex> updates(m_updates->mutex);
    m_updates->settings.time = m_currentTime;
}

// Called at the start of reads, seeks and queries, so that they see the newest finished list. It
// is const because queries call it, and the members it replaces are mutable.
void VEAudioProjectRender::adoptUpdateLocked() const
{
    std::optional<std::vector<std::shared_ptr<VEAudioTrackRender>>> built;
    Updates::Settings with;
    {
        std::lock_guard<std::mutex> updates(m_updates->mutex);
        // Taking the list out under the mutex leaves the slot empty, so each list is adopted once;
        // the slower work on the tracks then runs without blocking scheduleUpdate or a worker.
        built.swap(m_updates->built);
        with = m_updates->builtWith;
    }
    if (!built)
        return;
    // Built and positioned with the settings of its time; the sound went on
    // meanwhile, so it moves on to where the mixer stands now.
    for (const auto& track : *built) {
        // A setter may have run between the worker's copy of the settings and this point. The
        // project needs no such check, since setProject raises the generation.
        if (with.sampleRate != m_sampleRate)
            track->setSampleRate(m_sampleRate);
        if (with.channels != m_channels)
            track->setChannels(m_channels);
        track->setReadSmooth(m_readSmooth);
        // If the list was built for 10.0 s and playback has reached 10.2 s, the tracks are moved
        // to 10.2 s before they are heard.
        track->seekToTime(m_currentTime);
    }
    // The old tracks move into the local list and are released on return, still under m_lock but
    // outside the Updates mutex. New mixing tools mean that the gains start again at 1.
    m_trackRenders.swap(*built);
    m_mixTools.assign(m_trackRenders.size(), VEAudioTrackMixTools());
}

// No list is adopted first, because rebuildLocked discards a waiting one anyway.
void VEAudioProjectRender::setProject(std::shared_ptr<VEProject> project)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_project = std::move(project);
    rebuildLocked();
    publishLocked();
}

int32_t VEAudioProjectRender::sampleRate() const
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_sampleRate;
}

// The waiting list is adopted first, so the loop below reaches the tracks that will actually be
// read.
void VEAudioProjectRender::setSampleRate(int32_t sampleRate)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    adoptUpdateLocked();
    // With read-smooth on, the argument is ignored: asking for 48000 stores 44100.
    m_sampleRate = m_readSmooth ? 44100 : sampleRate;
    makeScratchLocked();
    for (const auto& track : m_trackRenders)
        track->setSampleRate(m_sampleRate);
    publishLocked();
}

int32_t VEAudioProjectRender::channels() const
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_channels;
}

void VEAudioProjectRender::setChannels(int32_t channels)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    adoptUpdateLocked();
    m_channels = channels;
    for (const auto& track : m_trackRenders)
        track->setChannels(channels);
    publishLocked();
}

bool VEAudioProjectRender::readSmooth() const
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_readSmooth;
}

// The tracks are not told here; each read and seek passes the flag to a track just before using
// it, and so does adopting a list.
void VEAudioProjectRender::setReadSmooth(bool value)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_readSmooth = value;
    publishLocked();
}

MediaTime VEAudioProjectRender::currentTime() const
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_currentTime;
}

void VEAudioProjectRender::setCurrentTime(const MediaTime& time)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    adoptUpdateLocked();
    m_currentTime = time;
    for (const auto& track : m_trackRenders)
        track->setCurrentTime(time);
    publishTimeLocked();
}

// seekToTime and, through it, setCurrentTime lock m_lock again on this thread, which works only
// because the mutex is recursive.
void VEAudioProjectRender::update()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    rebuildLocked();
    seekToTime(m_currentTime);
}

// Takes the Updates mutex but never m_lock, so the caller does not wait for a read in progress.
void VEAudioProjectRender::scheduleUpdate()
{
    uint64_t generation = 0;
    {
        std::lock_guard<std::mutex> updates(m_updates->mutex);
        generation = ++m_updates->generation;
    }
    // The job holds the Updates block, not `this`, so it can finish after the mixer has been
    // destroyed.
    foundation::DispatchQueue::global()->async([updates = m_updates, generation] {
        Updates::Settings with;
        {
            std::lock_guard<std::mutex> lock(updates->mutex);
            // A newer update is queued behind this one: it alone is built.
            if (updates->generation != generation)
                return;
            // Copied when the job starts rather than when it was queued, so the list is positioned
            // at the latest published time.
            with = updates->settings;
        }
        // Positioning makes each track's clip readers and opens their decoders:
        // the costly part of an update, done here rather than under the mixer's lock.
        auto built = VEAudioTrackRender::rendersForProject(with.project, with.sampleRate, with.channels,
                                                           with.readSmooth);
        for (const auto& track : built) {
            track->setReadSmooth(with.readSmooth);
            track->setCurrentTime(with.time);
        }
        std::lock_guard<std::mutex> lock(updates->mutex);
        // Checked again because an edit may have arrived during the build. If updates 5, 6 and 7
        // come quickly and 5 is already building, it is dropped here; 6 stops at the first check
        // if 7 was raised before it ran.
        if (updates->generation != generation)
            return;
        // Replaces an earlier finished list that no caller has adopted yet.
        updates->built = std::move(built);
        updates->builtWith = std::move(with);
    });
}

// The tracks seek first; setCurrentTime then stores the time, sets it on the tracks and publishes
// it for later builds.
void VEAudioProjectRender::seekToTime(const MediaTime& time)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    adoptUpdateLocked();
    for (const auto& track : m_trackRenders) {
        track->setReadSmooth(m_readSmooth);
        track->seekToTime(time);
    }
    setCurrentTime(time);
}

// After a call with 2.0, a call with 2.005 lies within the limit: the flag becomes 0 and the
// handler runs. A call with 2.5 sets the flag to 1 and leaves the handler uncalled. The handler
// runs with m_lock held, so it may call the mixer on the same thread, but other threads wait until
// it returns.
void VEAudioProjectRender::previewForTime(double seconds, const std::function<void(bool)>& handler)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (std::fabs(seconds - double(m_lastPreviewTime)) < 0.01) {
        m_isPreviewing = 0.0f;
        if (handler)
            handler(true);
    } else {
        m_isPreviewing = 1.0f;
    }
    // Stored on every call, so each time is compared with the previous call, not with the last one
    // that differed. The first call is compared with 0.
    m_lastPreviewTime = float(seconds);
}

float VEAudioProjectRender::lastPreviewTime() const
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_lastPreviewTime;
}

float VEAudioProjectRender::isPreviewing() const
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_isPreviewing;
}

int64_t VEAudioProjectRender::trackRenderCount() const
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    adoptUpdateLocked();
    return int64_t(m_trackRenders.size());
}

std::vector<float> VEAudioProjectRender::trackGains() const
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    // Adopting a list here resets the gains, so the answer describes the tracks that the next read
    // will use.
    adoptUpdateLocked();
    std::vector<float> gains;
    for (const auto& tools : m_mixTools)
        gains.push_back(tools.scale());
    return gains;
}

std::vector<MediaTime> VEAudioProjectRender::trackTimes() const
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    adoptUpdateLocked();
    std::vector<MediaTime> times;
    for (const auto& track : m_trackRenders)
        times.push_back(track->currentTime());
    return times;
}

// ---- Reads -------------------------------------------------------------------------------

void VEAudioProjectRender::advanceLocked(int64_t frames, int32_t rate, const Request& request)
{
    // Measured from the frames requested, not from what the tracks delivered, so time also passes
    // through silence and past the end of the tracks.
    const MediaTime length = time_make(audio_frames_ticks(frames, rate));
    switch (request.addressing) {
    case Addressing::Next:
        m_currentTime = time_add(m_currentTime, length);
        break;
    case Addressing::FromTime:
        m_currentTime = time_add(request.fromTime, length);
        break;
    case Addressing::Range:
        // The range sets the new time, whatever the frame count: 4800 frames at 48000 Hz last 0.1
        // s, but if they cover a range of 0.2 s the time moves to the end of those 0.2 s.
        m_currentTime = request.range.end();
        break;
    }
    publishTimeLocked();
}

namespace {

// One track read in the addressing of the request (0 next, 1 from a time, 2 a range).
template <class T>
int64_t trackRead(VEAudioTrackRender& track, T* b, int64_t n, int32_t c, int32_t r, int addressing,
                  const MediaTime& from, const VEAudioTimeRange& range)
{
    // `if constexpr` drops the branches for the other sample types, whose calls would not accept
    // this buffer type.
    if constexpr (std::is_same_v<T, int16_t>) {
        if (addressing == 1)
            return track.readShortSamples(b, n, c, r, from);
        return addressing == 2 ? track.readShortSamples(b, n, c, r, range) : track.readShortSamples(b, n, c, r);
    } else if constexpr (std::is_same_v<T, float>) {
        if (addressing == 1)
            return track.readFloatSamples(b, n, c, r, from);
        return addressing == 2 ? track.readFloatSamples(b, n, c, r, range) : track.readFloatSamples(b, n, c, r);
    } else {
        if (addressing == 1)
            return track.readByteSamples(b, n, c, r, from);
        return addressing == 2 ? track.readByteSamples(b, n, c, r, range) : track.readByteSamples(b, n, c, r);
    }
}

} // namespace

// Fills the caller's buffer part by part, and within a part track by track. A refused request
// returns 0 and leaves the buffer and the mixer's time unchanged.
template <class T>
int64_t VEAudioProjectRender::read(T* buffer, int64_t frames, int32_t channels, int32_t sampleRate,
                                   const Request& request)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    adoptUpdateLocked();
    // A channel count or rate of 0 means the mixer's own.
    const int32_t C = channels ? channels : m_channels;
    const int32_t R = sampleRate ? sampleRate : m_sampleRate;
    // A mixer without a format has nothing to read at (the time would divide by 0).
    if (!buffer || frames <= 0 || C <= 0 || R <= 0)
        return 0;
    // Done before any track is read, so a project without tracks gives silence.
    fillSilence(buffer, frames * C);
    // The number of frames that fit the scratch buffer in this format: 384000 bytes hold 48000
    // frames of stereo float, or 192000 frames of mono 16-bit.
    const int64_t part = std::max<int64_t>(1, int64_t(m_tCacheData.size()) / (int64_t(C) * int64_t(sizeof(T))));
    T* scratch = reinterpret_cast<T*>(m_tCacheData.data());
    const int64_t rangeTicks = request.range.duration.isValid() ? request.range.duration.value : 0;

    for (int64_t done = 0; done < frames; done += part) {
        const int64_t n = std::min(part, frames - done);
        T* destination = buffer + done * C;
        // Later parts continue where the tracks stand; a range is shared out in proportion.
        int addressing = 0;
        VEAudioTimeRange range;
        if (request.addressing == Addressing::FromTime && done == 0) {
            addressing = 1;
        } else if (request.addressing == Addressing::Range) {
            addressing = 2;
            // Both ends of a part are computed from the start of the request, so rounding never
            // adds up and parts meet without gaps. 1000 ticks over 3 parts of one frame are cut at
            // 0, 333, 666 and 1000, giving 333, 333 and 334. The 128-bit product keeps long ranges
            // with many frames from overflowing.
            const int64_t a = int64_t(__int128(rangeTicks) * done / frames);
            const int64_t b = int64_t(__int128(rangeTicks) * (done + n) / frames);
            range = {time_add(request.range.start, time_make(a)), time_make(b - a)};
            // The first part uses the caller's start as given instead of the result of an
            // addition.
            if (done == 0)
                range.start = request.range.start;
        }
        for (size_t i = 0; i < m_trackRenders.size(); ++i) {
            VEAudioTrackRender& track = *m_trackRenders[i];
            track.setReadSmooth(m_readSmooth);
            // The first track lands directly in the silenced buffer, so it needs neither the
            // scratch copy nor its mixing tool; readData, by contrast, mixes this track too.
            if (i == 0) {
                trackRead(track, destination, n, C, R, addressing, request.fromTime, range);
                continue;
            }
            // Clears what the previous track left behind in the shared scratch buffer.
            fillSilence(scratch, n * C);
            const int64_t got = trackRead(track, scratch, n, C, R, addressing, request.fromTime, range);
            // The result counts frames while the mixing call takes samples, so 100 stereo frames
            // become 200. The cap keeps mixing inside the current part.
            if (got > 0)
                mixInto(m_mixTools[i], scratch, destination, std::min(got * C, n * C));
        }
    }
    // Done once for the whole request; within the loop the tracks keep their own positions from
    // part to part.
    advanceLocked(frames, R, request);
    // Returns the full count even when the tracks delivered less, because the rest is already
    // silence.
    return frames;
}

// Unlike read, this asks each track for the whole request at once and receives a new byte array
// from it, so it allocates and does not use the scratch buffer. A refused request gives an empty
// array and leaves the time alone.
QByteArray VEAudioProjectRender::readData(int64_t frames, int32_t channels, int32_t sampleRate, int32_t dataType,
                                          const Request& request)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    adoptUpdateLocked();
    const int32_t C = channels ? channels : m_channels;
    const int32_t R = sampleRate ? sampleRate : m_sampleRate;
    if (frames <= 0 || C <= 0 || R <= 0)
        return {};
    const int32_t W = audio_sample_width(dataType);
    // Sized in bytes, frames times channels times sample width: 100 stereo frames of 2-byte
    // samples take 400. The silent content is what every track, including the first, is mixed
    // onto.
    QByteArray result(qsizetype(frames * C * W), dataType == VEAudioDataTypeByte ? char(127) : '\0');
    for (size_t i = 0; i < m_trackRenders.size(); ++i) {
        VEAudioTrackRender& track = *m_trackRenders[i];
        track.setReadSmooth(m_readSmooth);
        QByteArray d;
        switch (request.addressing) {
        case Addressing::Next:
            d = track.nextDataForSampleFrames(frames, C, R, dataType);
            break;
        case Addressing::FromTime:
            d = track.dataForSampleFrames(frames, C, R, request.fromTime, dataType);
            break;
        case Addressing::Range:
            d = track.dataForSampleFrames(frames, C, R, request.range, dataType);
            break;
        }
        // A track that returns nothing is skipped, and its gain stays as it was.
        if (!d.isEmpty())
            m_mixTools[i].mixData(d, result, dataType);
    }
    advanceLocked(frames, R, request);
    return result;
}

// The public reads differ only in sample type and addressing. They also instantiate the read
// template, whose body exists only in this source file. A default Request means that the tracks
// continue from where they stand.
int64_t VEAudioProjectRender::readShortSamples(int16_t* buffer, int64_t frames, int32_t channels, int32_t sampleRate)
{
    return read(buffer, frames, channels, sampleRate, Request{});
}

int64_t VEAudioProjectRender::readFloatSamples(float* buffer, int64_t frames, int32_t channels, int32_t sampleRate)
{
    return read(buffer, frames, channels, sampleRate, Request{});
}

int64_t VEAudioProjectRender::readByteSamples(uint8_t* buffer, int64_t frames, int32_t channels, int32_t sampleRate)
{
    return read(buffer, frames, channels, sampleRate, Request{});
}

QByteArray VEAudioProjectRender::nextDataForSampleFrames(int64_t frames, int32_t channels, int32_t sampleRate,
                                                         int32_t dataType)
{
    return readData(frames, channels, sampleRate, dataType, Request{});
}

int64_t VEAudioProjectRender::readShortSamples(int16_t* buffer, int64_t frames, int32_t channels, int32_t sampleRate,
                                               const MediaTime& fromTime)
{
    // The range stays at its default here, since it is looked at only for range addressing.
    return read(buffer, frames, channels, sampleRate, Request{Addressing::FromTime, fromTime, {}});
}

int64_t VEAudioProjectRender::readFloatSamples(float* buffer, int64_t frames, int32_t channels, int32_t sampleRate,
                                               const MediaTime& fromTime)
{
    return read(buffer, frames, channels, sampleRate, Request{Addressing::FromTime, fromTime, {}});
}

int64_t VEAudioProjectRender::readByteSamples(uint8_t* buffer, int64_t frames, int32_t channels, int32_t sampleRate,
                                              const MediaTime& fromTime)
{
    return read(buffer, frames, channels, sampleRate, Request{Addressing::FromTime, fromTime, {}});
}

QByteArray VEAudioProjectRender::dataForSampleFrames(int64_t frames, int32_t channels, int32_t sampleRate,
                                                     const MediaTime& fromTime, int32_t dataType)
{
    return readData(frames, channels, sampleRate, dataType, Request{Addressing::FromTime, fromTime, {}});
}

// Frame count and range are independent: the frames asked for are always filled, and the range
// says which stretch of time they stand for.
int64_t VEAudioProjectRender::readShortSamples(int16_t* buffer, int64_t frames, int32_t channels, int32_t sampleRate,
                                               const VEAudioTimeRange& range)
{
    return read(buffer, frames, channels, sampleRate, Request{Addressing::Range, {}, range});
}

int64_t VEAudioProjectRender::readFloatSamples(float* buffer, int64_t frames, int32_t channels, int32_t sampleRate,
                                               const VEAudioTimeRange& range)
{
    return read(buffer, frames, channels, sampleRate, Request{Addressing::Range, {}, range});
}

int64_t VEAudioProjectRender::readByteSamples(uint8_t* buffer, int64_t frames, int32_t channels, int32_t sampleRate,
                                              const VEAudioTimeRange& range)
{
    return read(buffer, frames, channels, sampleRate, Request{Addressing::Range, {}, range});
}

// Each track gets the range whole, not divided into parts as in read.
QByteArray VEAudioProjectRender::dataForSampleFrames(int64_t frames, int32_t channels, int32_t sampleRate,
                                                     const VEAudioTimeRange& range, int32_t dataType)
{
    return readData(frames, channels, sampleRate, dataType, Request{Addressing::Range, {}, range});
}
