// The project's clip and transition operations: placing, moving, cutting,
// removing, ripple deletion, replacing, exchanging and speed changes, with
// the overwrite rule that resolves overlaps on a track.

#include "Core/Project/VEProject.h"

#include "Core/Parameters/VEFilterSource.h"
#include "Core/Parameters/VEKeyFramesParameter.h"
#include "Core/Project/SourceChangeModel.h"
#include "Core/Project/SourceOrder.h"
#include "Core/Project/VEAudioSource.h"
#include "Core/Project/VEContainer.h"
#include "Core/Project/VEParticleViewRemoval.h"
#include "Core/Project/VESource.h"
#include "Core/Project/VESourceLink.h"
#include "Core/Project/VETrackItem.h"
#include "Core/Project/VETransitionParameter.h"
#include "Core/Project/VEPlaybackSource.h"
#include "Core/Project/VEVideoSource.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace {

// The three project lists a clip can live in: m_assetClips, m_filterSources and m_annotations.
// listOf() picks one, and appendToClipList, updateSourceOrder and replaceSource switch on the
// result, so a further list needs a branch in each of them.
enum class ClipList { Assets, Filters, Annotations };

// The order of the tests matters: isClipSource() wins over the source type, and a source that is
// neither a clip source nor a filter lands with the annotations. No kind is refused, which is why
// fetchAnnotationsAtTime has to tell text, sticker and audio types apart within that one list.
ClipList listOf(const VESource& source)
{
    if (source.isClipSource())
        return ClipList::Assets;
    if (source.sourceType() == VESourceTypeFilter)
        return ClipList::Filters;
    return ClipList::Annotations;
}

// Compares the shared pointers, so identity counts: a copy() of a listed clip is a different item,
// even with the same times and media.
template <typename List, typename T>
bool containsItem(const List& list, const std::shared_ptr<T>& item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}

using sourceorder::sortByStart;

// Drops the first `cut` seconds of timeline from the clip's media: video and
// sound advance by the media those seconds played under their speed points;
// pictures and filters have no media position and start again at 0.
void trimHead(VESource& source, double cut)
{
    if (auto* played = dynamic_cast<VEPlaybackSource*>(&source)) {
        played->trimPlayedHead(cut);
        return;
    }
    switch (source.sourceType()) {
    case VESourceTypeImage:
    case VESourceTypeFilter:
        source.setTrimLocation(0);
        break;
    default:
        source.setTrimLocation(source.trimLocation() + cut);
        break;
    }
}

// updateSourceOrder without the copy of the list it returns, for the
// operations here, which call it on every edit and ignore the list. Both
// ordered lists are brought up to date whatever the clip's kind: placing an
// annotation may cut the video clips under it. Only the clips reported
// since the last time are placed again.
void sortListOf(VEProject& project, const VESource& /*source*/)
{
    project.sortClipListsByStart();
}

// Takes the "before" half of a change record, so call it before the clip is edited;
// recordCurrent() after the edit takes the "after" half. Called late, it would report the new
// values as the old ones.
std::shared_ptr<SourceChangeModel> changeOf(const std::shared_ptr<VESource>& source)
{
    return SourceChangeModel::recordOriginal(source);
}

} // namespace

// ---- Lists ----------------------------------------------------------------------------------

void VEProject::appendToClipList(const std::shared_ptr<VESource>& source)
{
    // A clip that is already listed returns early, before clipListChanged, so a repeated append
    // neither duplicates it nor reports a second addition. The filter list holds VEFilterSource
    // pointers, so a source with the filter type but another class is not added, and the caller is
    // not told.
    switch (listOf(*source)) {
    case ClipList::Assets:
        if (containsItem(m_assetClips, source))
            return;
        m_assetClips.push_back(source);
        break;
    case ClipList::Filters: {
        auto filter = std::dynamic_pointer_cast<VEFilterSource>(source);
        if (!filter || containsItem(m_filterSources, filter))
            return;
        m_filterSources.push_back(filter);
        break;
    }
    case ClipList::Annotations:
        if (containsItem(m_annotations, source))
            return;
        m_annotations.push_back(source);
        break;
    }
    clipListChanged(*source, true);
}

bool VEProject::eraseFromClipList(const std::shared_ptr<VESource>& source)
{
    auto erase = [](auto& list, const auto& item) {
        auto it = std::find(list.begin(), list.end(), item);
        if (it == list.end())
            return false;
        list.erase(it);
        return true;
    };
    // The first two lists share an element type and can be searched with the pointer as it is; the
    // filter list needs the cast first. The search stops at the first list that held the clip,
    // since appendToClipList puts a clip in one list only. False means the clip was in none of
    // them, and then nothing is reported.
    bool erased = erase(m_assetClips, source) || erase(m_annotations, source);
    if (!erased)
        if (auto filter = std::dynamic_pointer_cast<VEFilterSource>(source))
            erased = erase(m_filterSources, filter);
    if (erased)
        clipListChanged(*source, false);
    return erased;
}

void VEProject::resetTrackSources(int64_t trackIndex)
{
    // An index outside the tracks is ignored, so callers can hand over a clip's track index
    // without checking it first.
    if (trackIndex >= 0 && trackIndex < static_cast<int64_t>(m_tracks.size()))
        m_tracks[static_cast<size_t>(trackIndex)]->resetSources();
}

// A clip's container holds its place on its track (VETrackItem::resetSources
// numbers it), the place the editor shows and saves. The whole lists are
// ordered here without numbering them: that touched every clip of a large
// project on every edit, only for the track numbering to replace it.
void VEProject::resortClipLists()
{
    sortClipListsByStart();
}

VESourceList VEProject::updateSourceOrder(const std::shared_ptr<VESource>& source)
{
    if (!source)
        return {};
    EditLock lock(*this);
    // Sorting comes before the switch because the list is returned by value: the caller gets a
    // snapshot in start order that later edits do not change. A null source gives an empty list
    // and sorts nothing.
    sortListOf(*this, *source);
    switch (listOf(*source)) {
    case ClipList::Assets:
        return m_assetClips;
    case ClipList::Filters:
        return VESourceList(m_filterSources.begin(), m_filterSources.end());
    case ClipList::Annotations:
        return m_annotations;
    }
    return {};
}

void VEProject::updateSourceLink()
{
    // Without groups there is no mark to bring in step: most edits of a
    // large project look at none of its clips here.
    if (!m_sourceLink || m_sourceLink->linkArray().empty())
        return;
    // Gathers the address of each clip the project still lists, so the link object can look clips
    // up by hash and not search three lists for each member of a group. The addresses are used
    // only during the call below.
    std::unordered_set<const VESource*> present;
    present.reserve(m_assetClips.size() + m_annotations.size() + m_filterSources.size());
    for (const auto& source : m_assetClips)
        present.insert(source.get());
    for (const auto& source : m_annotations)
        present.insert(source.get());
    for (const auto& source : m_filterSources)
        present.insert(source.get());
    m_sourceLink->updateSourceLink(present);
}

void VEProject::addLibraryCopy(const std::shared_ptr<VESource>& source)
{
    // Bound like the library clips the reader loads.
    auto copy = source->copy();
    copy->setProject(shared_from_this());
    m_sourceLibrary.push_back(std::move(copy));
}

// ---- Queries ----------------------------------------------------------------------------------

VESourceList VEProject::fetchSourcesAtTrackIndex(int64_t trackIndex) const
{
    // Collects from the three lists in turn and sorts at the end, because the result mixes kinds:
    // a filter at 2 s must come between video clips at 0 s and 5 s. The speed changes and the
    // ripple on one track rely on this order to find what follows a clip.
    VESourceList list;
    auto collect = [&](const auto& clips) {
        for (const auto& clip : clips)
            if (clip->trackIndex() == trackIndex)
                list.push_back(clip);
    };
    collect(m_assetClips);
    collect(m_filterSources);
    collect(m_annotations);
    sortByStart(list);
    return list;
}

VESourceList VEProject::fetchClipSourcesAtTrackIndex(int64_t trackIndex)
{
    VESourceList list;
    // Like fetchSourcesAtTrackIndex but limited to m_assetClips. Transitions and exchangeSource
    // count neighbours in this list, so a text or filter lying between two video clips does not
    // separate them.
    for (const auto& clip : m_assetClips)
        if (clip->trackIndex() == trackIndex)
            list.push_back(clip);
    sortByStart(list);
    return list;
}

int64_t VEProject::fetchSourceIndex(const std::shared_ptr<VESource>& source, int64_t trackIndex) const
{
    const VESourceList list = fetchSourcesAtTrackIndex(trackIndex);
    // A clip that is not on the track gives the list's size, not -1: with three clips on the track
    // the answer is 3. Check against the size before using the result as a position.
    return std::find(list.begin(), list.end(), source) - list.begin();
}

VESourceList VEProject::fetchAnnotationsAtTime(double time) const
{
    const VEPreviewLayerConfig& config = m_previewLayerConfig;
    VESourceList list;
    for (const auto& clip : m_annotations) {
        // Both ends are inclusive: a clip from 2 s to 5 s is returned at 2 and at 5, so at the
        // instant where two clips meet both are in the result.
        if (clip->startTime() > time || clip->endTime() < time)
            continue;
        const int32_t type = clip->sourceType();
        const int32_t role = clip->subType();
        if ((type == VESourceTypeText && config.isTextInvisible)
            || ((role == VESourceSubTypeGif || role == VESourceSubTypeSticker) && config.isStickerInvisible)
            || (type == VESourceTypeAudio && role == VESourceSubTypeMusic && config.isMusicInvisible)
            || (type == VESourceTypeAudio && role == VESourceSubTypeRecord && config.isRecordInvisible))
            continue;
        list.push_back(clip);
    }
    // Highest layer index first. The sort is stable, so clips with the same index keep their order
    // from m_annotations and do not change places between calls.
    std::stable_sort(list.begin(), list.end(),
                     [](const auto& a, const auto& b) { return a->annotaionLayerIndex() > b->annotaionLayerIndex(); });
    return list;
}

// ---- Overlaps ------------------------------------------------------------------------------------

void VEProject::updateSourceWithStartTime(double startTime, const std::shared_ptr<VESource>& source,
                                          const VESourceList& multiSources, int64_t handleType,
                                          const SourceChangeCallback& callBack)
{
    updateSourceWithStartTime(startTime, source, multiSources, handleType, false, callBack);
}

void VEProject::updateSourceWithStartTime(double /*startTime*/, const std::shared_ptr<VESource>& source,
                                          const VESourceList& multiSources, int64_t handleType,
                                          bool /*isMoveAfterSource*/, const SourceChangeCallback& callBack)
{
    // The placed clip must already carry its final track, start and duration and be in the
    // project's lists, because the rule reads all of them from the clip; the start time passed in
    // is not used. A null source or a track index out of range returns without calling the
    // callback. In the other cases the callback runs, with empty lists if nothing overlapped, and
    // while the edit lock is still held.
    if (!source || source->trackIndex() < 0 || source->trackIndex() >= static_cast<int64_t>(m_tracks.size()))
        return;
    EditLock lock(*this);
    const auto track = m_tracks[static_cast<size_t>(source->trackIndex())];
    track->resetSources();
    // The track's clips as they are now, by address: the track's own list
    // changes as clips are cut away below. Each is held by the project's
    // lists until the rule takes it off, and is not looked at after.
    std::vector<VESource*> snapshot;
    snapshot.reserve(track->sources().size());
    for (const auto& clip : track->sources())
        snapshot.push_back(clip.get());
    SourceChangeList added, removed, changed;
    // Whether a clip of the track was taken off, added or started
    // elsewhere: only then is its list gathered again.
    bool resolved = false;

    // Overlaps are resolved only for kHandleTypeOverwrite; with another handle type the clips may
    // lie over each other. The placed clip must itself be among the track's clips, and there must
    // be at least one other to cut.
    if (snapshot.size() >= 2 && std::find(snapshot.begin(), snapshot.end(), source.get()) != snapshot.end()
        && handleType == kHandleTypeOverwrite) {
        const double S = source->startTime();
        const double E = source->endTime();
        for (VESource* address : snapshot) {
            // Skips the placed clip and the clips moved together with it, so a group never cuts
            // its own members.
            if (address == source.get()
                || std::any_of(multiSources.begin(), multiSources.end(),
                               [address](const auto& other) { return other.get() == address; }))
                continue;
            const double Cs = address->startTime();
            const double Ce = address->endTime();
            // Ends the whole loop, not just this step, which relies on the snapshot running in
            // order of start: once one clip begins at or after E, so do the rest. A clip that only
            // touches the end, Cs equal to E, is no overlap.
            if (Cs >= E)
                break;
            if (Cs < S && Ce <= S)
                continue; // over before the placed clip begins: untouched
            const std::shared_ptr<VESource> clip = address->shared_from_this();
            // The worked cases below take a placed clip from S = 4 to E = 7. A clip from 5 to 10
            // begins under it and sticks out: cut is 2, its duration drops from 5 to 3 and it now
            // starts at 7, so its end stays at 10. The media is trimmed by the same 2 s, which
            // keeps the visible rest showing what it showed before.
            if (Cs >= S) {
                resolved = true;
                if (Ce > E) {
                    // The clip begins under the placed one: its head goes.
                    auto change = changeOf(clip);
                    const double cut = E - Cs;
                    trimHead(*clip, cut);
                    clip->setDuration(clip->duration() - cut);
                    clip->setStartTime(E);
                    change->recordCurrent();
                    changed.push_back(change);
                } else {
                    // A clip from 5 to 6 is covered completely and goes. Its record is taken
                    // first, while the clip is still in the project, and removeSources then
                    // rebuilds the track's list, which is why the loop walks its own snapshot.
                    removed.push_back(changeOf(clip));
                    removeSources({clip}, kHandleTypeOverwrite);
                }
            } else if (Ce > S && Ce <= E) {
                // The clip runs into the placed one: its tail goes (its
                // start, and so the track's order, stays).
                auto change = changeOf(clip);
                // A clip from 2 to 6 keeps only 2 to 4, so its duration becomes S - Cs = 2. Its
                // media start does not move, so no trim is needed.
                clip->setDuration(S - Cs);
                change->recordCurrent();
                changed.push_back(change);
            } else if (Ce > E) {
                resolved = true;
                // The clip spans the placed one: a copy keeps the part before
                // it and the clip itself keeps the part after it.
                auto head = clip->copy();
                // A clip from 0 to 10 spans the placed one. The copy becomes 0 to 4; the clip
                // itself loses cut = 7 at its head and becomes 7 to 10. The copy has to be made
                // before trimHead, or it would start with the media of the later part.
                head->setStartTime(Cs);
                head->setDuration(S - Cs);
                head->setProject(shared_from_this());
                appendToClipList(head);
                // Recorded once the new clip has its final start and duration, so its "original"
                // values are those it was added with.
                added.push_back(changeOf(head));

                auto change = changeOf(clip);
                const double cut = E - Cs;
                trimHead(*clip, cut);
                clip->setDuration(clip->duration() - cut);
                clip->setStartTime(E);
                change->recordCurrent();
                changed.push_back(change);
                sortListOf(*this, *head);

                // The clip was linked and now exists as two parts, so the new head joins the same
                // group. This is done only when exactly one group holds the clip; with none or
                // several the head stays unlinked.
                if (clip->isLink() && m_sourceLink) {
                    const auto groups = m_sourceLink->fetchSourceGroupWithSources({clip});
                    if (groups.size() == 1)
                        groups.front()->addSources({head});
                }
            }
        }
    }
    if (resolved)
        track->resetSources();
    if (callBack)
        callBack(added, removed, changed);
}

// ---- Placing ----------------------------------------------------------------------------------------

bool VEProject::addSource(const std::shared_ptr<VESource>& source, double startTime, int64_t trackIndex,
                          int64_t handleType, const SourceChangeCallback& callBack)
{
    // With no tracks there is nowhere to put the clip, and the clamp below would get an upper
    // bound of -1 under its lower bound of 0, which std::clamp does not allow.
    if (!source || m_tracks.empty())
        return false;
    {
        // EditLock has to nest: the overlap rule called below takes its own while this one is
        // held, and removeSources takes a third when a clip is covered.
        EditLock lock(*this);
        // The length has to be known before the overlap rule runs, because the rule reads the
        // clip's end to see what it covers.
        if (source->duration() == 0)
            source->setDuration(kDefaultClipDuration);
        source->setStartTime(startTime);
        source->setProject(shared_from_this());
        // An index outside the tracks is brought to the nearest one rather than refused: with
        // three tracks, -1 becomes 0 and 5 becomes 2. moveSource differs here, as it refuses the
        // move.
        source->setTrackIndex(std::clamp<int64_t>(trackIndex, 0, static_cast<int64_t>(m_tracks.size()) - 1));
        appendToClipList(source);
        // The overlap rule gathers the track (the callbacks only collect
        // what they are handed).
        updateSourceWithStartTime(startTime, source, {}, handleType, callBack);
        sortListOf(*this, *source);
        addLibraryCopy(source);
        updateSourceLink();
        resetDuration();
    }
    scheduleSave();
    return true;
}

bool VEProject::moveSource(const std::shared_ptr<VESource>& source, double startTime, int64_t trackIndex,
                           int64_t toTrackIndex, int64_t handleType, const SourceChangeCallback& callBack)
{
    return moveSource(source, {}, startTime, trackIndex, toTrackIndex, handleType, false, callBack);
}

bool VEProject::moveSource(const std::shared_ptr<VESource>& source, double startTime, int64_t trackIndex,
                           int64_t toTrackIndex, int64_t handleType, bool isMoveAfterSource,
                           const SourceChangeCallback& callBack)
{
    return moveSource(source, {}, startTime, trackIndex, toTrackIndex, handleType, isMoveAfterSource, callBack);
}

bool VEProject::moveSource(const std::shared_ptr<VESource>& source, const VESourceList& multiSources,
                           double startTime, int64_t trackIndex, int64_t toTrackIndex, int64_t handleType,
                           bool /*isMoveAfterSource*/, const SourceChangeCallback& callBack)
{
    // Moves the clip and its companions by one common time and track offset, so their layout
    // relative to each other is kept. Every target track is checked before the first clip is
    // touched, so a refused move returns false with nothing changed. A null or repeated companion
    // is dropped, and the primary clip joins the group even if the caller left it out.
    if (!source)
        return false;
    VESourceList working;
    for (const auto& clip : multiSources)
        if (clip && !containsItem(working, clip))
            working.push_back(clip);
    sortByStart(working);
    if (!containsItem(working, source))
        working.push_back(source);

    // Only the difference of the two indices is used. From track 1 to track 3 each clip goes up by
    // two, whatever track it is on; it is not gathered onto track 3.
    const int64_t trackOffset = toTrackIndex - trackIndex;
    double timeOffset = startTime - source->startTime();
    const int64_t trackCount = static_cast<int64_t>(m_tracks.size());
    double earliest = source->startTime();
    for (const auto& clip : working) {
        const int64_t target = clip->trackIndex() + trackOffset;
        if (target < 0 || target >= trackCount)
            return false; // a clip would leave the tracks: the whole move is refused
        // Finds the start that limits a move to the left. With the primary at 5 s asked to go to 1
        // s, the offset is -4; a companion at 2 s allows only -2, so the primary lands at 3 s and
        // the companion at 0.
        earliest = std::min(earliest, clip->startTime());
    }
    // No clip of the group starts before the timeline does.
    timeOffset = std::max(timeOffset, -std::max(earliest, 0.0));

    SourceChangeSet merged;
    {
        EditLock lock(*this);
        // Clips are placed one at a time, and each runs the overlap rule against clips outside the
        // group. The rule hands its results to the lambda, which merges them, so the caller's own
        // callback gets a single report for the whole group.
        for (const auto& clip : working) {
            const double oldStart = clip->startTime();
            const int64_t oldTrack = clip->trackIndex();
            clip->setTrackIndex(oldTrack + trackOffset);
            clip->setStartTime(oldStart + timeOffset);
            // The clips moved together never cut each other, the primary included.
            updateSourceWithStartTime(clip->startTime(), clip, working, handleType,
                                      [&](const SourceChangeList& a, const SourceChangeList& r,
                                          const SourceChangeList& c) { merged.merge(a, r, c); });
            // The clip's new track was gathered by the overlap rule above.
            if (oldTrack != clip->trackIndex())
                resetTrackSources(oldTrack);
            // Companions are reported as changed; the primary is not, since the caller named its
            // move. Start time is the only original value kept from before: the group is exempt
            // from cutting, so duration and trim are the same before and after and are copied from
            // the current values.
            if (clip != source) {
                auto record = std::make_shared<SourceChangeModel>();
                record->source = clip;
                record->originalStartTime = oldStart;
                record->recordCurrent();
                record->originalDuration = record->duration;
                record->originalTrimTime = record->trimTime;
                merged.changed.push_back(record);
            }
        }
        for (const auto& clip : working)
            sortListOf(*this, *clip);
    }
    // Runs between the two lock scopes, so the caller's code is not called with this function's
    // lock held. The link groups and the project duration get their final refresh only after it
    // returns.
    if (callBack)
        callBack(merged.added, merged.removed, merged.changed);
    {
        EditLock lock(*this);
        updateSourceLink();
        resetDuration();
    }
    scheduleSave();
    return true;
}

std::shared_ptr<VESource> VEProject::cutSource(const std::shared_ptr<VESource>& source, double atTime,
                                               int64_t handleType)
{
    // A cut at or beyond either end would leave a part of no length.
    if (!source || !(atTime > 0) || !(atTime < source->duration()))
        return nullptr;
    // The clip itself becomes the first part and a copy becomes the second. A clip at 10 s lasting
    // 6 s, cut at 2, ends as 10 to 12 and a new clip from 12 to 16. The remaining length is read
    // from the source, so it has to be computed before the source is shortened.
    std::shared_ptr<VESource> second;
    {
        EditLock lock(*this);
        second = source->copy();
        second->setStartTime(source->startTime() + atTime);
        second->setDuration(source->duration() - atTime);
        second->setTrackIndex(source->trackIndex());
        // The second part starts at the media the first part ends with.
        if (auto played = std::dynamic_pointer_cast<VEPlaybackSource>(second))
            played->trimPlayedHead(atTime);
        source->setDuration(atTime);
        // The first part is already shortened, so it ends where the second begins and the overlap
        // rule passes over it. addSource also binds the new part to the project, lists it and puts
        // a copy in the library.
        addSource(second, second->startTime(), second->trackIndex(), handleType, {});

        // Nothing fades across the cut itself.
        for (const auto& transition :
             {source->transitionParameter()->tailTransition(), second->transitionParameter()->headTransition()}) {
            // The halves on either side of the cut are set to type 0 and no length, where they
            // exist. The outer two, the first part's head and the second part's tail, are left as
            // they are.
            if (transition) {
                transition->setTransitionType(0);
                transition->setDuration(0);
            }
        }
        second->keyFramesParameter()->updateKeyframePointWithTime(atTime);
        source->keyFramesParameter()->removeKeyframePointWithTime(atTime);
    }
    scheduleSave();
    return second;
}

// ---- Removing -----------------------------------------------------------------------------------------

void VEProject::removeSource(const std::shared_ptr<VESource>& source, int64_t handleType)
{
    if (source)
        removeSources({source}, handleType);
}

void VEProject::removeSources(const VESourceList& sources, int64_t /*handleType*/)
{
    // An empty list returns before the save is scheduled. The handle type is accepted but has no
    // effect on removal.
    if (sources.empty())
        return;
    {
        EditLock lock(*this);
        const VESourceList given = sources; // the caller may hand us one of our own lists
        for (const auto& source : given) {
            if (!source)
                continue;
            // The clip's overlay leaves the screen with it: the player may
            // still hold the view, so letting go of it is not enough.
            if (const auto overlay = source->particleView()) {
                source->setParticleView(nullptr);
                VEParticleViewRemoval::removeFromSuperview(*overlay);
            }
            removeFileWithSource(source);
            // Has to come before the clip is erased: it finds the neighbours by the clip's
            // position in the track's list, and a clip that has left the project no longer has
            // one.
            releaseSharedTransitions(source);
            eraseFromClipList(source);
            if (source->trackIndex() >= 0 && source->trackIndex() < static_cast<int64_t>(m_tracks.size())) {
                // Rebuilt for each clip and not once at the end, so the next clip's neighbours are
                // looked up on a track that no longer shows this one.
                resetTrackSources(source->trackIndex());
                sortListOf(*this, *source);
            }
        }
        // Link groups and duration depend on the final lists, so one refresh after the loop is
        // enough for a removal of many clips.
        updateSourceLink();
        resetDuration();
    }
    scheduleSave();
}

void VEProject::rippleDeleteWithSource(const std::shared_ptr<VESource>& source, const SourceChangeCallback& callBack)
{
    // Removes the clip and then closes up later clips on all unlocked tracks by one common amount,
    // so they stay in step with each other. That amount is the clip's duration at most and shrinks
    // to the smallest free room found on an unlocked track, so no shifted clip runs into an
    // earlier one.
    if (!source)
        return;
    SourceChangeList removed, changed;
    {
        EditLock lock(*this);
        // A source of type VESourceTypeNone stands for an empty stretch: nothing is removed or
        // recorded, and only its start and duration are used to close the gap.
        if (source->sourceType() != VESourceTypeNone) {
            removeSources({source}, kHandleTypeOverwrite);
            auto record = std::make_shared<SourceChangeModel>();
            record->source = source;
            removed.push_back(record);
        }
        // Still readable after the removal, as the caller's pointer keeps the clip alive and
        // removeSources changes neither value.
        const double T = source->startTime();
        double G = source->duration();
        std::vector<VESourceList> unlocked;
        for (const auto& track : m_tracks) {
            if (track->isLock())
                continue;
            // The lists are gathered after the removal, so the hole the clip left already counts
            // as free room on its own track.
            track->resetSources();
            const VESourceList& clips = track->sources();
            // Keeps a copy of the list for the second pass: the shift can only begin once all
            // tracks have had their say in G.
            unlocked.push_back(clips);
            auto first = std::find_if(clips.begin(), clips.end(), [&](const auto& clip) { return clip->startTime() > T; });
            if (first == clips.end())
                continue;
            // A track gives no more than the room in front of its first later clip.
            G = std::min(G, first == clips.begin() ? (*first)->startTime()
                                                     : (*first)->startTime() - (*(first - 1))->endTime());
        }
        // With no room on some track, or clips already overlapping there, G is zero or negative
        // and nothing moves, though the clip stays removed.
        if (G > 0) {
            for (const auto& clips : unlocked) {
                for (const auto& clip : clips) {
                    // The same test as in the search above: a clip starting exactly at T is not a
                    // later clip and stays.
                    if (clip->startTime() <= T)
                        continue;
                    auto change = changeOf(clip);
                    clip->setStartTime(clip->startTime() - G);
                    change->recordCurrent();
                    changed.push_back(change);
                }
            }
        }
        // Locked tracks stay put, so the lists' order by start can change.
        for (const auto& track : m_tracks)
            track->resetSources();
        resortClipLists();
        resetDuration();
    }
    if (callBack)
        callBack({}, removed, changed);
    scheduleSave();
}

void VEProject::deleteRippleSource(const std::shared_ptr<VESource>& source, const SourceChangeCallback& callBack)
{
    // Closes up one track only and by the clip's full duration, without measuring free room or
    // looking at the track's lock. The clip itself stays in its list; the caller gets just the
    // shifted clips, in the changed list.
    if (!source)
        return;
    SourceChangeList changed;
    {
        EditLock lock(*this);
        const double T = source->startTime();
        const double G = source->duration();
        if (G > 0) {
            for (const auto& clip : fetchSourcesAtTrackIndex(source->trackIndex())) {
                // Unlike in rippleDeleteWithSource, clips that start at the same moment as the
                // given one move too. The loop runs over a fetched copy of the track, so changing
                // start times does not disturb it.
                if (clip == source || clip->startTime() < T)
                    continue;
                auto change = changeOf(clip);
                clip->setStartTime(clip->startTime() - G);
                change->recordCurrent();
                changed.push_back(change);
            }
        }
        resetTrackSources(source->trackIndex());
        resortClipLists();
        resetDuration();
    }
    if (callBack)
        callBack({}, {}, changed);
    scheduleSave();
}

// ---- Replacing and exchanging ----------------------------------------------------------------------

void VEProject::replaceSource(const std::shared_ptr<VESource>& source, const std::shared_ptr<VESource>& withSource,
                              int64_t handleType)
{
    // The incoming clip takes over the old one's track, container index and start. Replacing a
    // clip by itself is refused, as the steps below would go on to drop the file of the clip that
    // stays.
    if (!source || !withSource || source == withSource)
        return;
    {
        EditLock lock(*this);
        // Both durations are read before the new clip's is changed below, since the later steps
        // need the values from before the replacement.
        const double oldDuration = source->duration();
        const double incoming = withSource->duration();
        withSource->setProject(shared_from_this());
        withSource->setTrackIndex(source->trackIndex());
        withSource->container()->setIndex(source->container()->index());
        withSource->setStartTime(source->startTime());
        if (withSource->sourceType() == VESourceTypeVideo) {
            if (handleType == kHandleTypeReplaceKeepDuration) {
                if (withSource->filePath().isEmpty())
                    withSource->setDuration(kDefaultClipDuration);
            } else {
                // A video never outgrows the place it fills: one of 8 s put in for a clip of 5 s
                // is cut to 5 s, while one of 3 s keeps its 3 s and leaves a gap. Kinds without
                // this rule take the old duration as it is.
                withSource->setDuration(std::min(oldDuration, incoming));
            }
        } else {
            withSource->setDuration(oldDuration);
        }

        // Gathered while the old clip is still listed, because its position marks where the later
        // clips begin. If it is not on the track the list is empty and nothing follows.
        const VESourceList later = [&] {
            VESourceList list = fetchSourcesAtTrackIndex(source->trackIndex());
            auto it = std::find(list.begin(), list.end(), source);
            return it == list.end() ? VESourceList() : VESourceList(it + 1, list.end());
        }();
        removeFileWithSource(source);
        // Writes the new clip into the old one's slot. It reports false if the old clip is not in
        // the list or if the new one is null, which happens when the cast to VEFilterSource fails.
        auto replaceIn = [&](auto& list, const auto& from, const auto& to) {
            auto it = std::find(list.begin(), list.end(), from);
            if (it == list.end() || !to)
                return false;
            *it = to;
            return true;
        };
        bool replaced = false;
        if (listOf(*source) == listOf(*withSource)) {
            switch (listOf(*source)) {
            case ClipList::Assets:
                replaced = replaceIn(m_assetClips, source, withSource);
                break;
            case ClipList::Annotations:
                replaced = replaceIn(m_annotations, source, withSource);
                break;
            case ClipList::Filters:
                replaced = replaceIn(m_filterSources, std::dynamic_pointer_cast<VEFilterSource>(source),
                                     std::dynamic_pointer_cast<VEFilterSource>(withSource));
                break;
            }
        }
        // Reached when the two clips belong to different lists, such as a picture replaced by a
        // text, or when the slot could not be filled. The old clip is then taken out and the new
        // one appended to the list of its own kind.
        if (!replaced) {
            eraseFromClipList(source);
            appendToClipList(withSource);
        }
        if (listOf(*withSource) != ClipList::Annotations && handleType == kHandleTypeReplaceKeepDuration)
            for (const auto& clip : later)
                clip->setStartTime(clip->startTime() + incoming - oldDuration);
        // Every kind's track list is rebuilt, so the track never lists the old clip.
        resetTrackSources(withSource->trackIndex());
        sortListOf(*this, *withSource);
        resetDuration();
        addLibraryCopy(withSource);
    }
    scheduleSave();
}

void VEProject::exchangeSource(const std::shared_ptr<VESource>& source, int64_t containerIndex,
                               int64_t toContainerIndex, const SourceChangeCallback& callBack)
{
    // The clip serves only to name the track; the two clips to exchange are given by their
    // positions among the track's m_assetClips, in order of start.
    if (!source)
        return;
    SourceChangeList changed;
    {
        EditLock lock(*this);
        // The positions are those of the clip's own track, which is the
        // sequence the user sees; other tracks are not touched.
        VESourceList list = fetchClipSourcesAtTrackIndex(source->trackIndex());
        // Ordering the two positions lets the caller give them either way round. A position
        // outside the list returns at once, with no callback and no save.
        const int64_t lo = std::min(containerIndex, toContainerIndex);
        const int64_t hi = std::max(containerIndex, toContainerIndex);
        if (lo < 0 || hi >= static_cast<int64_t>(list.size()))
            return;
        // Example: A from 0 to 2, B from 2 to 5, C from 5 to 6, exchanging positions 0 and 1. B
        // takes start 0, and A is then placed at B's end, 3, and C at A's end, 5. The clips differ
        // in length, so swapping the two start times alone would leave an overlap or a gap.
        const double start = list[static_cast<size_t>(lo)]->startTime();
        list[static_cast<size_t>(lo)]->setStartTime(list[static_cast<size_t>(hi)]->startTime());
        list[static_cast<size_t>(hi)]->setStartTime(start);
        std::swap(list[static_cast<size_t>(lo)], list[static_cast<size_t>(hi)]);
        // Each clip starts where the one before it ends, to the end of the track. This also closes
        // any gaps that were there after the lower position. It has to run forwards, as each start
        // depends on the end just set.
        for (size_t i = static_cast<size_t>(lo) + 1; i < list.size(); ++i) {
            auto change = changeOf(list[i]);
            list[i]->setStartTime(list[i - 1]->endTime());
            change->recordCurrent();
            changed.push_back(change);
        }
        resetTrackSources(source->trackIndex());
    }
    if (callBack)
        callBack({}, {}, changed);
    {
        EditLock lock(*this);
        sortListOf(*this, *source);
        resetDuration();
    }
    scheduleSave();
}

// ---- Speed ------------------------------------------------------------------------------------------------

void VEProject::modifyClipSourceSpeed(double speed, const std::shared_ptr<VESource>& source)
{
    // A null source or one that does not play media gives a null cast and is refused with the bad
    // speeds. Written as !(speed > 0), the test also catches NaN, which a plain speed <= 0 would
    // let through.
    const auto played = std::dynamic_pointer_cast<VEPlaybackSource>(source);
    // A refused speed leaves the clip as it was, its speed curve included.
    if (!played || !(speed > 0) || !std::isfinite(speed))
        return;
    EditLock lock(*this);
    // Taken before the speed changes: the difference between the new end and this one is how far
    // the later clips have to move.
    const float endBefore = static_cast<float>(source->endTime());
    played->keyFramesParameter()->speedArray().clear();
    // Also rebuilds the speed point when the speed stays what it was.
    played->setSpeed(speed);
    shiftFollowingSources(source, source->endTime() - endBefore);
}

void VEProject::modifyClipSourceSpeeds(const std::vector<std::shared_ptr<VEKeyFramesPoint>>& speeds,
                                       const std::shared_ptr<VESource>& source)
{
    if (!source)
        return;
    EditLock lock(*this);
    const float endBefore = static_cast<float>(source->endTime());
    const auto played = std::dynamic_pointer_cast<VEPlaybackSource>(source);
    if (!played)
        return;
    // The curve goes in first and the plain speed is then set to 1, so the curve alone decides how
    // fast the clip plays.
    played->keyFramesParameter()->setSpeedArray(speeds);
    played->setSpeed(1);
    shiftFollowingSources(source, source->endTime() - endBefore);
}

void VEProject::updateSourceWithStartTime(double /*startTime*/, const std::shared_ptr<VESource>& source, float offset)
{
    // Moves the clips after the given one without touching the clip itself. It does not rebuild
    // the track's list, refresh the duration or schedule a save, unlike shiftFollowingSources.
    if (!source)
        return;
    EditLock lock(*this);
    const VESourceList clips = fetchSourcesAtTrackIndex(source->trackIndex());
    auto it = std::find(clips.begin(), clips.end(), source);
    if (it == clips.end())
        return;
    for (auto later = it + 1; later != clips.end(); ++later) {
        // An offset of -1 is a marker, not a distance: it packs the later clips end to end. After
        // a clip that ends at 5, clips at 8 to 10 and 12 to 13 become 5 to 7 and 7 to 8. Other
        // offsets shift each clip by that many seconds and keep the gaps.
        if (offset == -1)
            (*later)->setStartTime((*(later - 1))->endTime());
        else
            (*later)->setStartTime((*later)->startTime() + offset);
    }
}

void VEProject::shiftFollowingSources(const std::shared_ptr<VESource>& source, double offset)
{
    // The speed changes move the later clips by the change of the clip's
    // end, whatever it is: an offset of exactly -1 s is a real shift here,
    // not the close-up request of updateSourceWithStartTime.
    const VESourceList clips = fetchSourcesAtTrackIndex(source->trackIndex());
    auto it = std::find(clips.begin(), clips.end(), source);
    // All kinds of clip on the track move, texts and filters included. With no offset, or if the
    // clip is not on the track, nothing moves, but the lists and duration are still refreshed and
    // the save scheduled, because the clip's speed has changed anyway.
    if (it != clips.end() && offset != 0)
        for (auto later = it + 1; later != clips.end(); ++later)
            (*later)->setStartTime((*later)->startTime() + offset);
    resetTrackSources(source->trackIndex());
    resortClipLists();
    resetDuration();
    scheduleSave();
}

// ---- Transitions --------------------------------------------------------------------------------------------

void VEProject::releaseSharedTransitions(const std::shared_ptr<VESource>& source)
{
    if (!source->isClipSource())
        return;
    const int64_t index = source->trackIndex();
    if (index < 0 || index >= static_cast<int64_t>(m_tracks.size()))
        return;
    // The clip sources of the track next to it, from the track's list (kept
    // up to date), not from a gathering of every clip of the project.
    resetTrackSources(index);
    const VESourceList& list = m_tracks[static_cast<size_t>(index)]->sources();
    const auto it = std::find(list.begin(), list.end(), source);
    if (it == list.end())
        return;
    // Walks away from the clip until it meets a clip source, skipping others: with a video, a text
    // and then the removed clip, the search backwards passes the text and returns the video. Null
    // means there is no such clip on that side.
    auto neighbour = [&](auto from, auto end) -> std::shared_ptr<VESource> {
        for (; from != end; ++from)
            if ((*from)->isClipSource())
                return *from;
        return nullptr;
    };
    // The neighbours' halves of transitions shared with this clip would
    // otherwise fade into a clip that is gone.
    if (const auto before = neighbour(std::make_reverse_iterator(it), list.rend())) {
        const auto parameter = before->transitionParameter();
        const auto tail = parameter->tailTransition();
        // Only a half marked as shared is dropped; a transition the neighbour has of its own
        // stays.
        if (tail && tail->sourceLocationType() == VETransition::kSharedTail)
            parameter->setTailTransition(nullptr);
    }
    if (const auto after = neighbour(it + 1, list.end())) {
        const auto parameter = after->transitionParameter();
        const auto head = parameter->headTransition();
        if (head && head->sourceLocationType() == VETransition::kSharedHead)
            parameter->setHeadTransition(nullptr);
    }
}

void VEProject::addTransitionWithType(int32_t type, float duration, bool isHead, bool isBetweenTwoSources,
                                      const std::shared_ptr<VESource>& source)
{
    auto transition = std::make_shared<VETransition>();
    transition->setTransitionType(type);
    transition->setDuration(duration);
    // The location decides whether a neighbour is involved: addTransition and the two removal
    // paths look beyond this clip only for the shared kinds. For a transition that is not between
    // two clips, isHead still picks the end it is put on.
    transition->setSourceLocationType(!isBetweenTwoSources ? VETransition::kOwn
                                                           : (isHead ? VETransition::kSharedHead : VETransition::kSharedTail));
    addTransition(transition, isHead, source, duration);
}

void VEProject::addTransition(const std::shared_ptr<VETransition>& transition, bool isHead,
                              const std::shared_ptr<VESource>& source)
{
    if (transition)
        addTransition(transition, isHead, source, transition->duration());
}

void VEProject::addTransition(const std::shared_ptr<VETransition>& transition, bool isHead,
                              const std::shared_ptr<VESource>& source, double duration)
{
    // The duration passed in applies to the neighbour's half only; the transition given keeps its
    // own. Both callers above pass the same value for the two, so the halves match.
    if (!transition || !source)
        return;
    {
        EditLock lock(*this);
        const VESourceList list = fetchClipSourcesAtTrackIndex(source->trackIndex());
        const auto it = std::find(list.begin(), list.end(), source);
        // Builds the neighbour's half as a separate object with the same type. The two cannot be
        // one shared object, because each records its own location, and later edits to one clip
        // would change the other.
        auto half = [&](int64_t location) {
            auto other = std::make_shared<VETransition>();
            other->setTransitionType(transition->transitionType());
            other->setDuration(duration);
            other->setSourceLocationType(location);
            return other;
        };
        if (isHead) {
            source->transitionParameter()->setHeadTransition(transition);
            // The neighbour is touched only if there is one: the first clip of the track, or a
            // source that is not in m_assetClips, gets its own half and nothing else. The same
            // holds at the tail for the last clip.
            if (transition->sourceLocationType() == VETransition::kSharedHead && it != list.end() && it != list.begin())
                (*(it - 1))->transitionParameter()->setTailTransition(half(VETransition::kSharedTail));
        } else {
            source->transitionParameter()->setTailTransition(transition);
            if (transition->sourceLocationType() == VETransition::kSharedTail && it != list.end() && it + 1 != list.end())
                (*(it + 1))->transitionParameter()->setHeadTransition(half(VETransition::kSharedHead));
        }
    }
    scheduleSave();
}

void VEProject::deleteTransitionIsHead(bool isHead, const std::shared_ptr<VESource>& source)
{
    // Undoes addTransition at one end of the clip. For a shared transition both halves go, so the
    // neighbour is not left fading towards a clip that no longer fades.
    if (!source)
        return;
    {
        EditLock lock(*this);
        const VESourceList list = fetchClipSourcesAtTrackIndex(source->trackIndex());
        const auto it = std::find(list.begin(), list.end(), source);
        const auto parameter = source->transitionParameter();
        if (isHead) {
            // Read before it is cleared, since its location tells whether the previous clip holds
            // the other half.
            const auto head = parameter->headTransition();
            if (head && head->sourceLocationType() == VETransition::kSharedHead && it != list.end() && it != list.begin())
                (*(it - 1))->transitionParameter()->setTailTransition(nullptr);
            parameter->setHeadTransition(nullptr);
        } else {
            // Mirrors the head case with the next clip. An own transition, or a shared one on the
            // last clip, is cleared here alone.
            const auto tail = parameter->tailTransition();
            if (tail && tail->sourceLocationType() == VETransition::kSharedTail && it != list.end() && it + 1 != list.end())
                (*(it + 1))->transitionParameter()->setHeadTransition(nullptr);
            parameter->setTailTransition(nullptr);
        }
    }
    scheduleSave();
}
