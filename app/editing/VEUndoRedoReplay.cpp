/*
 * Brings the project back in line with a history record after an undo or redo. A posted record
 * reaches `apply`, which picks the clip or the empty-track branch by the record's family; the clip
 * branch then runs a fixed order of removals, insertions and time changes for the step kind.
 * Nothing here reads the undo or redo flag: where direction matters, the code looks at what the
 * project holds at that moment, so one case can serve both ways. With a current project, each
 * record ends in settling the tracks.
 */
#include "editing/VEUndoRedoReplay.h"

#include "editing/ProjectEditManager.h"
#include "editing/VEUndoRedoManager.h"

#include "Core/Project/ClipLists.h"
#include "Core/Project/SourceChangeModel.h"
#include "Core/Project/VEAudioSource.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VEProjectManager.h"
#include "Core/Project/VESource.h"
#include "Core/Project/VETrackItem.h"
#include "Core/Project/VETransitionParameter.h"
#include "Core/Project/VEVideoSource.h"

#include "platform/foundation/NotificationCenter.h"

#include <algorithm>
#include <set>

namespace {

using SourceList = ProjectEditManager::SourceList;
using TrackList = ProjectEditManager::TrackList;

ProjectEditManager& service()
{
    return ProjectEditManager::projectEditManager();
}

bool holdsSource(const VEProject& project, const std::shared_ptr<VESource>& source)
{
    return cliplists::holds(project, source);
}

bool projectHoldsTrack(const VEProject& project, const std::shared_ptr<VETrackItem>& track)
{
    return track && std::find(project.tracks().begin(), project.tracks().end(), track) != project.tracks().end();
}

SourceList clipsOf(const SourceChangeList& records)
{
    SourceList clips;
    for (const auto& record : records) {
        if (record && record->source)
            clips.push_back(record->source);
    }
    return clips;
}

// One delete call for the whole list, after a filter drops the clips the project does not hold.
// With nothing left the service is not called, so removals that are already done have no effect
// here.
void remove(VEProject& project, const SourceList& clips)
{
    SourceList present;
    std::copy_if(clips.begin(), clips.end(), std::back_inserter(present),
                 [&](const auto& clip) { return holdsSource(project, clip); });
    if (!present.empty())
        service().deleteSources(present, false, {});
}

// One call per clip, so presence is checked afresh each time: a clip that an earlier delete in
// this loop took out is skipped.
void removeEach(VEProject& project, const SourceList& clips)
{
    for (const auto& clip : clips)
        remove(project, {clip});
}

// The check before each add sees the result of the adds before it. `insertAll` filters its list up
// front instead and makes one call, so a clip listed twice there would be passed twice.
void insertEach(VEProject& project, const SourceList& clips)
{
    for (const auto& clip : clips) {
        if (clip && !holdsSource(project, clip))
            service().addSource(clip, false, {});
    }
}

void insertAll(VEProject& project, const SourceList& clips)
{
    SourceList absent;
    std::copy_if(clips.begin(), clips.end(), std::back_inserter(absent),
                 [&](const auto& clip) { return clip && !holdsSource(project, clip); });
    if (!absent.empty())
        service().addSources(absent, nullptr, false, {});
}

// Gives each record's clip its current start (and, unless only the start
// moves, its duration and trim), then rebuilds the tracks where a clip
// starts elsewhere: a new length alone leaves a track's order as it was.
void applyRecords(VEProject& project, const SourceChangeList& records, bool startOnly = false)
{
    VEProject::EditLock lock(project);
    std::set<int64_t> tracks;
    for (const auto& record : records) {
        if (!record || !record->source)
            continue;
        // Compared before the new start is written, since afterwards the difference is gone. Two
        // clips of track 1 moving from 0 to 5 and from 5 to 10 mark track 1 once; a clip that only
        // gets shorter marks nothing.
        if (record->source->startTime() != record->startTime)
            tracks.insert(record->source->trackIndex());
        record->source->setStartTime(record->startTime);
        if (!startOnly) {
            record->source->setDuration(record->duration);
            record->source->setTrimLocation(record->trimTime);
        }
    }
    for (int64_t index : tracks) {
        // A clip may carry a track number the project does not have at this point, such as 2 when
        // there are two tracks; it is skipped, not used as an index.
        if (index >= 0 && index < static_cast<int64_t>(project.tracks().size()))
            project.tracks()[static_cast<size_t>(index)]->resetSources();
    }
    // Runs even when no track was marked, because a new clip length alone can change where the
    // project ends.
    project.resetDuration();
}

// Type 0 counts as no transition and gives null, so the caller leaves the other clip's tail as it
// is. The copy keeps two clips from sharing one transition object, where a change to one would
// show in the other.
std::shared_ptr<VETransition> typedCopy(const std::shared_ptr<VETransitionParameter>& parameter, bool tail)
{
    if (!parameter)
        return nullptr;
    const auto transition = tail ? parameter->tailTransition() : parameter->headTransition();
    return transition && transition->transitionType() != 0 ? transition->copy() : nullptr;
}

// The direction is read from the project: with the second part present the split was redone,
// otherwise undone. The step must therefore have placed or taken out the second part before its
// record gets here.
void replaySplit(VEProject& project, const std::shared_ptr<VESource>& first, const std::shared_ptr<VESource>& second)
{
    if (!first || !second)
        return;
    VEProject::EditLock lock(project);
    if (holdsSource(project, second)) {
        // Split again: the second part ends where the whole clip ended.
        if (auto tail = typedCopy(first->transitionParameter(), true); tail && second->transitionParameter())
            second->transitionParameter()->setTailTransition(tail);
    } else if (auto tail = typedCopy(second->transitionParameter(), true); tail && first->transitionParameter()) {
        // Split undone: the first part is the whole clip again and takes the end transition the
        // second part carried.
        first->transitionParameter()->setTailTransition(tail);
    }
}

// `data` is the video clip, `data2` the sound clip and `parameter` tells whether the separation
// has a track of its own. A sound clip found on its track means undo, otherwise redo. If `data` is
// not a video source, `video` is null and only the sound side is replayed.
void replaySeparation(VEProject& project, const VEUndoRedoModel& model)
{
    const auto video = std::dynamic_pointer_cast<VEVideoSource>(model.dataAs<std::shared_ptr<VESource>>());
    const auto audio = model.data2As<std::shared_ptr<VESource>>();
    const bool newTrack = model.parameterAs<bool>();
    if (!audio)
        return;
    const int64_t index = audio->trackIndex();
    const auto& tracks = project.tracks();
    const auto track = index >= 0 && index < static_cast<int64_t>(tracks.size()) ? tracks[static_cast<size_t>(index)]
                                                                                 : nullptr;
    const bool onTrack = track && std::find(track->sources().begin(), track->sources().end(), audio)
        != track->sources().end();
    if (onTrack) {
        // A track that belongs to the separation is deleted whole; on a shared track only the
        // sound clip goes, so the other clips stay.
        if (newTrack)
            service().deleteTracks({track}, false, {});
        else
            remove(project, {audio});
        if (video) {
            VEProject::EditLock lock(project);
            video->setIsSeparateAudio(false);
        }
        return;
    }
    // The track has to exist before the clip is added, since the clip already names its index.
    if (newTrack) {
        auto item = std::make_shared<VETrackItem>();
        item->setTrackIndex(index);
        item->setTrackType(VETrackTypeAudio);
        service().addTrackWithItems({item}, false, {});
    }
    service().addSource(audio, false, [&](bool ok, const SourceList&, const auto&, const auto&) {
        // The flag waits for the add to succeed, so a failed add does not mark the video as
        // separated from a sound clip that was not placed.
        if (ok && video) {
            VEProject::EditLock lock(project);
            video->setIsSeparateAudio(true);
        }
    });
}

// A clip's transition half that it shares with its neighbour gives the
// neighbour's matching half the same type.
void replayTransitions(VEProject& project, const std::shared_ptr<VESource>& clip)
{
    if (!clip || !clip->transitionParameter())
        return;
    const int64_t index = clip->trackIndex();
    if (index < 0 || index >= static_cast<int64_t>(project.tracks().size()))
        return;
    VEProject::EditLock lock(project);
    const auto& list = project.tracks()[static_cast<size_t>(index)]->sources();
    const auto at = std::find(list.begin(), list.end(), clip);
    if (at == list.end())
        return;
    const auto head = clip->transitionParameter()->headTransition();
    const auto tail = clip->transitionParameter()->tailTransition();
    // Only the type is passed on. With clips A, B, C and B replayed, a shared head of type 4 on B
    // sets A's tail to 4, and a shared tail sets C's head in the same way. The first clip has no
    // left neighbour and the last no right one, hence the checks before `at - 1` and `at + 1`.
    if (head && head->sourceLocationType() == 2 && at != list.begin()) {
        const auto previous = (*(at - 1))->transitionParameter();
        if (previous && previous->tailTransition())
            previous->tailTransition()->setTransitionType(head->transitionType());
    }
    if (tail && tail->sourceLocationType() == 1 && at + 1 != list.end()) {
        const auto next = (*(at + 1))->transitionParameter();
        if (next && next->headTransition())
            next->headTransition()->setTransitionType(tail->transitionType());
    }
}

void replayClipStep(VEProject& project, const VEUndoRedoModel& model)
{
    // Each form the payload can take is read up front. Asking for a type the record does not hold
    // gives an empty value: a record with a clip list yields a null `clip`, and one with a plain
    // record list hands `fromDictionary` an empty map.
    const SourceChangeSet set = SourceChangeSet::fromDictionary(model.parameterAs<QVariantMap>());
    const auto clip = model.dataAs<std::shared_ptr<VESource>>();
    const auto clips = model.dataAs<SourceList>();
    const auto track = model.data2As<std::shared_ptr<VETrackItem>>();
    switch (model.undoRedoModelSourceHandleType) {
    case VEUndoRedoModel::kSourcesAdded:
        // Clips that must go leave first, then the added ones come in, and the times follow, so a
        // track rebuild sees the clips just placed. The closing `insertAll` skips those the change
        // set already brought in.
        removeEach(project, clipsOf(set.removed));
        insertEach(project, clipsOf(set.added));
        applyRecords(project, set.changed);
        insertAll(project, clips);
        break;
    case VEUndoRedoModel::kSourcesDeleted:
        remove(project, clips);
        removeEach(project, clipsOf(set.added));
        insertEach(project, clipsOf(set.removed));
        applyRecords(project, set.changed);
        break;
    case VEUndoRedoModel::kHeadSourceAdded:
        if (track && !projectHoldsTrack(project, track))
            service().addTrackWithItems({track}, false, {});
        applyRecords(project, set.changed, true);
        insertEach(project, {clip});
        break;
    case VEUndoRedoModel::kHeadSourceRemoved:
        // The clip goes first and the track last: `applyRecords` finds tracks by index, and
        // deleting one earlier could shift those numbers.
        remove(project, {clip});
        applyRecords(project, set.changed, true);
        if (track && projectHoldsTrack(project, track))
            service().deleteTracks({track}, false, {});
        break;
    case VEUndoRedoModel::kSourceAdded:
        if (track && !projectHoldsTrack(project, track))
            service().addTrackWithItems({track}, false, {});
        insertEach(project, {clip});
        break;
    case VEUndoRedoModel::kSourceRemoved:
        remove(project, {clip});
        if (track && projectHoldsTrack(project, track))
            service().deleteTracks({track}, false, {});
        break;
    case VEUndoRedoModel::kMove:
    case VEUndoRedoModel::kTrim:
        // Here the times are written before the added clips go in, so these are placed among
        // neighbours that already stand at their recorded starts. Speed and in/out steps place
        // first and write times afterwards.
        remove(project, clipsOf(set.removed));
        applyRecords(project, set.changed);
        insertAll(project, clipsOf(set.added));
        break;
    case VEUndoRedoModel::kSpeed:
    case VEUndoRedoModel::kInOut:
        removeEach(project, clipsOf(set.removed));
        insertEach(project, clipsOf(set.added));
        applyRecords(project, set.changed);
        break;
    case VEUndoRedoModel::kRippleDelete: {
        applyRecords(project, model.parameterAs<SourceChangeList>());
        // Presence decides the direction: a clip the project holds is taken out, an absent one is
        // put back. For a clip of type `VESourceTypeNone` only the time changes apply.
        if (clip && clip->sourceType() != VESourceTypeNone) {
            if (holdsSource(project, clip))
                remove(project, {clip});
            else
                insertAll(project, {clip});
        }
        break;
    }
    case VEUndoRedoModel::kRippleGapDelete:
        applyRecords(project, model.parameterAs<SourceChangeList>());
        break;
    case VEUndoRedoModel::kSplit:
        replaySplit(project, clip, model.data2As<std::shared_ptr<VESource>>());
        break;
    case VEUndoRedoModel::kSoundSeparation:
        replaySeparation(project, model);
        break;
    case VEUndoRedoModel::kOwnTransitions:
        replayTransitions(project, clip);
        break;
    // Kinds such as `kFilter` or `kVolume` need no work here; `apply` still settles the tracks
    // after them.
    default:
        break;
    }
}

void replayEmptyTracks(VEProject& project, const TrackList& tracks)
{
    if (tracks.empty() || !tracks.front())
        return;
    // The first track speaks for the whole list: for A and B, both are deleted if the project
    // holds A, and both are added if it does not.
    if (projectHoldsTrack(project, tracks.front()))
        service().deleteTracks(tracks, false, {});
    else
        service().addTrackWithItems(tracks, false, {});
}

} // namespace

VEUndoRedoReplay::VEUndoRedoReplay()
{
    // The handler captures nothing and calls a static method, so it uses no state of this object;
    // the token serves to end the subscription. A notification without a `VEUndoRedoModel` is
    // ignored.
    m_token = foundation::NotificationCenter::defaultCenter().addObserver(
        VEUndoRedoManager::kUndoRedoNotification, [](const foundation::Notification& note) {
            if (const auto model = note.objectAs<VEUndoRedoModel>())
                apply(*model);
        });
}

VEUndoRedoReplay::~VEUndoRedoReplay()
{
    foundation::NotificationCenter::defaultCenter().removeObserver(m_token);
}

void VEUndoRedoReplay::apply(const VEUndoRedoModel& model)
{
    const auto project = VEProjectManager::defaultManager()->currentProject();
    if (!project)
        return;
    if (model.undoRedoModelType == 1) {
        // Clips that come back are no new media: the library keeps the
        // copies it took when they were first placed, and no more.
        const size_t library = project->sourceLibrary().size();
        replayClipStep(*project, model);
        VEProject::EditLock lock(*project);
        // This relies on new copies being appended. With 5 entries before and 7 after the replay,
        // the last two are erased; if the library did not grow, nothing is.
        auto& copies = project->sourceLibrary();
        if (copies.size() > library)
            copies.erase(copies.begin() + static_cast<std::ptrdiff_t>(library), copies.end());
    } else if (model.undoRedoModelType == 3 && model.undoRedoModelProjectHandleType == 3) {
        replayEmptyTracks(*project, model.dataAs<TrackList>());
    }
    // The steps and the service gather the tracks they change again; what
    // is left is the numbering and the order of the project's lists.
    ProjectEditManager::settleTracks(*project, {});
}
