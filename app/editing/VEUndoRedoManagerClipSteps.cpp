// The history's steps that put clips on the timeline, take them off or
// change where they lie. They restore times, track indexes and split parts
// themselves; whole clips go in and out through the replay (VEUndoRedoReplay)
// with recording off.
#include "editing/VEUndoRedoManager.h"

#include "Core/Project/ClipLists.h"
#include "Core/Project/SourceChangeModel.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VEProjectManager.h"
#include "Core/Project/VESource.h"
#include "Core/Project/VETrackItem.h"
#include "Core/Project/VETransitionParameter.h"

#include <algorithm>
#include <optional>

namespace {

// Falls back to the current project when the clip is null or belongs to no project. The result can
// still be null, which trackAt and ClipEdit both accept.
std::shared_ptr<VEProject> projectOf(const std::shared_ptr<VESource>& source)
{
    auto project = source ? source->project() : nullptr;
    return project ? project : VEProjectManager::defaultManager()->currentProject();
}

// Returns null instead of failing when there is no project or no such track: with three tracks, 0
// to 2 give a track, while -1 and 3 give null. The sign is tested before the cast, since a
// negative index would turn into a huge size_t.
std::shared_ptr<VETrackItem> trackAt(const std::shared_ptr<VEProject>& project, int64_t index)
{
    if (!project || index < 0 || index >= static_cast<int64_t>(project->tracks().size()))
        return nullptr;
    return project->tracks()[static_cast<size_t>(index)];
}

bool holds(const std::vector<std::shared_ptr<VESource>>& list, const std::shared_ptr<VESource>& source)
{
    return std::find(list.begin(), list.end(), source) != list.end();
}


// The render thread reads clip times and track lists for every frame.
struct ClipEdit {
    // Holds the project's edit lock until the object goes out of scope. The lock sits in an
    // optional because it needs a project to refer to; with a null project nothing is locked and
    // the edit goes ahead.
    explicit ClipEdit(const std::shared_ptr<VEProject>& project)
    {
        if (project)
            lock.emplace(*project);
    }
    std::optional<VEProject::EditLock> lock;
};

void clearTransitionType(const std::shared_ptr<VETransition>& transition)
{
    if (transition && transition->transitionType() != 0)
        transition->setTransitionType(0);
}

} // namespace

// Takes copies of the transition parameters of the given clips and of their direct neighbours,
// plus each clip's position among the annotations. It finds these through the project's live
// lists, so it has to run while the clips are still in place; a clip without a project is skipped.
VEUndoRedoManager::KeptPlaces VEUndoRedoManager::keepPlaces(const SourceList& sources)
{
    KeptPlaces kept;
    auto keep = [&kept](const std::shared_ptr<VESource>& clip) {
        const auto& list = kept.transitions;
        // The first copy of a clip wins. When two adjacent clips A and B are both given, each is
        // also the other's neighbour, and this test keeps a single entry for either.
        const bool known = std::any_of(list.begin(), list.end(), [&](const auto& entry) { return entry.first == clip; });
        if (clip && clip->transitionParameter() && !known)
            kept.transitions.emplace_back(clip, clip->transitionParameter()->copy());
    };
    for (const auto& source : sources) {
        const auto project = source ? source->project() : nullptr;
        if (!project)
            continue;
        const auto& layers = project->annotations();
        // The position is noted before the track lookup, so an annotation clip with no valid track
        // still keeps its place among the layers.
        if (const auto at = std::find(layers.begin(), layers.end(), source); at != layers.end())
            kept.layers.emplace_back(source, static_cast<size_t>(at - layers.begin()));
        const auto track = trackAt(project, source->trackIndex());
        if (!track)
            continue;
        const auto& list = track->sources();
        const auto at = std::find(list.begin(), list.end(), source);
        if (at == list.end())
            continue;
        keep(source);
        // A neighbour is part of the record because a transition is shared across the join, so
        // taking this clip away can affect the parameters on both sides.
        if (at != list.begin())
            keep(*(at - 1));
        if (at + 1 != list.end())
            keep(*(at + 1));
    }
    // restorePlaces walks this list front to back and relies on the ascending order made here.
    std::sort(kept.layers.begin(), kept.layers.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    return kept;
}

// Counterpart of keepPlaces, to be called once the clips are back in the project. Clips the
// project does not hold at that moment are passed over, whether they are restored clips or
// neighbours that have since gone. The entries need no null test, as keepPlaces stores no null
// clips.
void VEUndoRedoManager::restorePlaces(const KeptPlaces& places)
{
    auto present = [](const std::shared_ptr<VESource>& clip) {
        const auto project = clip->project();
        if (!project)
            return std::shared_ptr<VEProject>();
        return cliplists::holds(*project, clip) ? project : nullptr;
    };
    for (const auto& [clip, parameter] : places.transitions) {
        if (const auto project = present(clip)) {
            VEProject::EditLock lock(*project);
            // The clip gets a copy of its own, so later edits to its transitions cannot alter the
            // kept record.
            clip->setTransitionParameter(parameter->copy());
        }
    }
    // Lowest positions first, so each lands where it was among the others.
    for (const auto& [clip, index] : places.layers) {
        const auto project = present(clip);
        if (!project)
            continue;
        VEProject::EditLock lock(*project);
        auto& layers = project->annotations();
        const auto at = std::find(layers.begin(), layers.end(), clip);
        if (at == layers.end())
            continue;
        // The clip is taken out first and put in again at its kept index, so it never appears
        // twice. For example, with layers [a, c, d, b] and b kept at 1, erasing gives [a, c, d]
        // and inserting gives [a, b, c, d].
        layers.erase(at);
        // The index is capped at the size after the erase: if fewer annotations exist now than
        // when it was kept, the clip goes to the end.
        layers.insert(layers.begin() + static_cast<std::ptrdiff_t>(std::min(index, layers.size())), clip);
        // Its place among the annotations orders its track's clips of the same start.
        project->sourcePlacementChanged(clip.get(), clip->trackIndex(), clip->trackIndex());
    }
}

// ---- Insert and delete ------------------------------------------------------------------------

void VEUndoRedoManager::addSources(const SourceList& sources, const QVariantMap& parameter)
{
    // The lambda holds its own copy of the list, and the shared pointers in it keep the clips
    // alive while they are off the timeline. No places are recorded here, since backDeleteSources
    // takes them when it runs and so sees the neighbours of that moment.
    registerUndo([sources, parameter] { shareInstance().backDeleteSources(sources, parameter); });
    updateStatus();
}

void VEUndoRedoManager::deleteSources(const SourceList& sources)
{
    const SourceList kept = sources;
    // Must be taken while the clips still lie on their tracks; afterwards their neighbours and
    // layer positions could no longer be looked up.
    const KeptPlaces transitions = keepPlaces(sources);
    registerUndo([kept, transitions] { shareInstance().backAddSources(kept, QVariantMap(), transitions); });
    updateStatus();
}

// Takes the clips off again. The places are kept before the step is posted, because the replay
// removes the clips in answer to the post, and they travel with the opposite step to
// backAddSources.
void VEUndoRedoManager::backDeleteSources(const SourceList& sources, const QVariantMap& parameter)
{
    const KeptPlaces transitions = keepPlaces(sources);
    registerUndo([sources, parameter, transitions] { shareInstance().backAddSources(sources, parameter, transitions); });
    // The same parameter is handed to both directions, so no reversed copy is made here as the
    // move and trim steps do.
    swapRecords(parameter);
    postClipStep(VEUndoRedoModel::kSourcesDeleted, sources, parameter);
}

// Puts the clips back. Here the name states what the step does, unlike backAddSource and
// backAddSourceAtTrackHead, which undo an add and therefore take the clip out.
void VEUndoRedoManager::backAddSources(const SourceList& sources, const QVariantMap& parameter,
                                       const KeptPlaces& transitions)
{
    registerUndo([sources, parameter] { shareInstance().backDeleteSources(sources, parameter); });
    swapRecords(parameter);
    auto model = record(1);
    model->undoRedoModelSourceHandleType = VEUndoRedoModel::kSourcesAdded;
    model->data = sources;
    model->parameter = parameter;
    post(model);
    // The replay has put the clips back by now.
    restorePlaces(transitions);
    updateStatus();
}

void VEUndoRedoManager::addSourceAtTrackHead(const std::shared_ptr<VESource>& source,
                                             const std::shared_ptr<VETrackItem>& trackItem,
                                             const QVariantMap& parameter)
{
    registerUndo(
        [source, trackItem, parameter] { shareInstance().backAddSourceAtTrackHead(source, trackItem, parameter); });
    updateStatus();
}

// Undoes an add at the track head, so it posts a removal. It and backDeleteSourceAtTrackHead
// register each other with the same arguments, which lets undo and redo alternate without end.
void VEUndoRedoManager::backAddSourceAtTrackHead(const std::shared_ptr<VESource>& source,
                                                 const std::shared_ptr<VETrackItem>& trackItem,
                                                 const QVariantMap& parameter)
{
    registerUndo([source, trackItem, parameter] {
        shareInstance().backDeleteSourceAtTrackHead(source, trackItem, parameter);
    });
    swapRecords(parameter, true);
    postClipStep(VEUndoRedoModel::kHeadSourceRemoved, source, parameter, trackItem);
}

void VEUndoRedoManager::backDeleteSourceAtTrackHead(const std::shared_ptr<VESource>& source,
                                                    const std::shared_ptr<VETrackItem>& trackItem,
                                                    const QVariantMap& parameter)
{
    registerUndo(
        [source, trackItem, parameter] { shareInstance().backAddSourceAtTrackHead(source, trackItem, parameter); });
    swapRecords(parameter, true);
    postClipStep(VEUndoRedoModel::kHeadSourceAdded, source, parameter, trackItem);
}

void VEUndoRedoManager::addSource(const std::shared_ptr<VESource>& source,
                                  const std::shared_ptr<VETrackItem>& trackItem)
{
    registerUndo([source, trackItem] { shareInstance().backAddSource(source, trackItem); });
    updateStatus();
}

// Undoes addSource by posting a removal; backRemoveSource is the reverse and posts an add. The
// pair carries no change records, so there is nothing to swap.
void VEUndoRedoManager::backAddSource(const std::shared_ptr<VESource>& source,
                                      const std::shared_ptr<VETrackItem>& trackItem)
{
    registerUndo([source, trackItem] { shareInstance().backRemoveSource(source, trackItem); });
    postClipStep(VEUndoRedoModel::kSourceRemoved, source, {}, trackItem);
}

void VEUndoRedoManager::backRemoveSource(const std::shared_ptr<VESource>& source,
                                         const std::shared_ptr<VETrackItem>& trackItem)
{
    registerUndo([source, trackItem] { shareInstance().backAddSource(source, trackItem); });
    postClipStep(VEUndoRedoModel::kSourceAdded, source, {}, trackItem);
}

// ---- Move, trim, in and out ---------------------------------------------------------------------

void VEUndoRedoManager::moveSource(const std::shared_ptr<VESource>& source, const SourceList& multiSources,
                                   double startTime, int64_t trackIndex, int64_t toTrackIndex,
                                   const QVariantMap& parameter)
{
    const SourceList others = multiSources;
    // startTime and trackIndex are the values to go back to, and toTrackIndex is the track the
    // move ended on.
    registerUndo([=] { shareInstance().backMoveSource(source, others, startTime, trackIndex, toTrackIndex, parameter); });
    updateStatus();
}

// Moves the clip to startTime on trackIndex and shifts the other clips by the same number of
// tracks. The opposite step gets the present start time and the two track indexes exchanged.
void VEUndoRedoManager::backMoveSource(const std::shared_ptr<VESource>& source, const SourceList& multiSources,
                                       double startTime, int64_t trackIndex, int64_t toTrackIndex,
                                       const QVariantMap& parameter)
{
    const QVariantMap reversed = reversedChangeSet(parameter);
    // Read before anything is set, as this is the start time the opposite step must bring back.
    const double present = source ? source->startTime() : 0;
    // Registered ahead of the null test, so the history keeps a step in the other direction even
    // when there is no clip to move.
    registerUndo([=] {
        shareInstance().backMoveSource(source, multiSources, present, toTrackIndex, trackIndex, reversed);
    });
    if (!source) {
        updateStatus();
        return;
    }
    const auto project = projectOf(source);
    {
        ClipEdit edit(project);
        source->setStartTime(startTime);
        source->setTrackIndex(trackIndex);
        std::vector<int64_t> touched;
        // Collects each affected track once, so that a track shared by several clips is reset a
        // single time.
        auto touch = [&touched](int64_t index) {
            if (std::find(touched.begin(), touched.end(), index) == touched.end())
                touched.push_back(index);
        };
        touch(trackIndex);
        touch(toTrackIndex);
        for (const auto& other : multiSources) {
            // The moved clip already has its final track index; shifting it again along with the
            // others would put it on the wrong track.
            if (!other || other == source)
                continue;
            // Noted both before and after the shift, because the track that loses the clip needs
            // its list reset as much as the one that gains it.
            touch(other->trackIndex());
            // Relative shift: undoing a move from track 2 to track 4 adds 2 - 4 = -2, so a
            // companion on track 5 returns to 3. Redo arrives with the indexes exchanged and adds
            // 2.
            other->setTrackIndex(other->trackIndex() + (trackIndex - toTrackIndex));
            touch(other->trackIndex());
        }
        // Runs after all indexes are set, so each track is reset against the final layout. An
        // index outside the track list is skipped.
        for (int64_t index : touched) {
            if (const auto track = trackAt(project, index))
                track->resetSources();
        }
    }
    postClipStep(VEUndoRedoModel::kMove, source, reversed);
}

void VEUndoRedoManager::trimSource(const std::shared_ptr<VESource>& source, double startTime, double trimTime,
                                   double duration, const QVariantMap& parameter)
{
    registerUndo([=] { shareInstance().backTrimSource(source, startTime, trimTime, duration, parameter); });
    updateStatus();
}

// Sets start, trim and duration together and hands the values they replace to the opposite step.
// If a trim took a clip from start 4, trim 0, duration 10 to 6, 2, 8, undo sets 4, 0, 10 and
// registers 6, 2, 8 for redo.
void VEUndoRedoManager::backTrimSource(const std::shared_ptr<VESource>& source, double startTime, double trimTime,
                                       double duration, const QVariantMap& parameter)
{
    const QVariantMap reversed = reversedChangeSet(parameter);
    const double presentStart = source ? source->startTime() : 0;
    const double presentTrim = source ? source->trimLocation() : 0;
    const double presentDuration = source ? source->duration() : 0;
    registerUndo([=] {
        shareInstance().backTrimSource(source, presentStart, presentTrim, presentDuration, reversed);
    });
    if (!source) {
        updateStatus();
        return;
    }
    const auto project = projectOf(source);
    {
        ClipEdit edit(project);
        source->setStartTime(startTime);
        source->setDuration(duration);
        source->setTrimLocation(trimTime);
        if (const auto track = trackAt(project, source->trackIndex())) {
            // Comes before the neighbours are looked up, so that they are read from the list as it
            // stands after the new times.
            track->resetSources();
            const auto& list = track->sources();
            const auto at = std::find(list.begin(), list.end(), source);
            if (at != list.end()) {
                // A trimmed clip no longer meets its neighbours where their
                // shared transitions were made.
                if (at != list.begin() && (*(at - 1))->transitionParameter())
                    clearTransitionType((*(at - 1))->transitionParameter()->tailTransition());
                if (at + 1 != list.end() && (*(at + 1))->transitionParameter())
                    clearTransitionType((*(at + 1))->transitionParameter()->headTransition());
            }
        }
    }
    postClipStep(VEUndoRedoModel::kTrim, source, reversed);
}

void VEUndoRedoManager::changeSourceInOut(const std::shared_ptr<VESource>& source, double trimTime, double duration,
                                          const QVariantMap& parameter)
{
    registerUndo([=] { shareInstance().backChangeSourceInOut(source, trimTime, duration, parameter); });
    updateStatus();
}

// Changes which part of the source is shown and for how long, leaving the start time and track as
// they are. The present trim and duration are read first and become the arguments of the opposite
// step.
void VEUndoRedoManager::backChangeSourceInOut(const std::shared_ptr<VESource>& source, double trimTime,
                                              double duration, const QVariantMap& parameter)
{
    const QVariantMap reversed = reversedChangeSet(parameter);
    const double presentTrim = source ? source->trimLocation() : 0;
    const double presentDuration = source ? source->duration() : 0;
    registerUndo([=] { shareInstance().backChangeSourceInOut(source, presentTrim, presentDuration, reversed); });
    if (source) {
        ClipEdit edit(projectOf(source));
        source->setTrimLocation(trimTime);
        source->setDuration(duration);
    }
    postClipStep(VEUndoRedoModel::kInOut, source, reversed);
}

// ---- Split, visibility, separation --------------------------------------------------------------

void VEUndoRedoManager::cutSource(const std::shared_ptr<VESource>& source,
                                  const std::shared_ptr<VESource>& otherSource, double cutTime)
{
    registerUndo([=] { shareInstance().backCutSource(source, otherSource, cutTime); });
    updateStatus();
}

// Serves both undo and redo with the same arguments. The direction comes from the timeline itself:
// if the second part is on the track the two are joined, otherwise the clip is split again.
void VEUndoRedoManager::backCutSource(const std::shared_ptr<VESource>& source,
                                      const std::shared_ptr<VESource>& otherSource, double cutTime)
{
    registerUndo([=] { shareInstance().backCutSource(source, otherSource, cutTime); });
    const auto project = projectOf(source);
    const auto track = source ? trackAt(project, source->trackIndex()) : nullptr;
    if (track && otherSource) {
        ClipEdit edit(project);
        if (holds(track->sources(), otherSource)) {
            // A clip at 10 lasting 8 and cut at 13 has parts of 3 and 5; joining gives 3 + 5 = 8
            // and takes the second part out.
            source->setDuration(source->duration() + otherSource->duration());
            project->removeSource(otherSource, VEProject::kHandleTypeOverwrite);
        } else {
            // cutTime is a timeline position, so the first part's length is its distance from the
            // clip's start: 13 - 10 = 3. The second part kept its own start time while it was off
            // the track and goes back there.
            source->setDuration(cutTime - source->startTime());
            project->addSource(otherSource, otherSource->startTime(), source->trackIndex(),
                               VEProject::kHandleTypeOverwrite, {});
        }
    }
    postClipStep(VEUndoRedoModel::kSplit, source, {}, otherSource);
}

void VEUndoRedoManager::changeSourcesVisible(const SourceList& sources, const std::vector<bool>& hidden)
{
    const SourceList kept = sources;
    registerUndo([kept, hidden] { shareInstance().backChangeSourcesVisible(kept, hidden); });
    updateStatus();
}

// The flags mean hidden, not visible, and pair with the clips by position. Present flags are
// collected before any are changed and given to the opposite step, so each run exchanges the two
// states.
void VEUndoRedoManager::backChangeSourcesVisible(const SourceList& sources, const std::vector<bool>& hidden)
{
    std::vector<bool> present;
    present.reserve(sources.size());
    // A null clip still adds a false entry, which keeps the flags lined up with the clips after
    // it.
    for (const auto& source : sources)
        present.push_back(source && source->ownHidden());
    const SourceList kept = sources;
    registerUndo([kept, present] { shareInstance().backChangeSourcesVisible(kept, present); });
    {
        ClipEdit edit(VEProjectManager::defaultManager()->currentProject());
        // Stops at the shorter of the two lists, so clips without a flag keep their present state.
        for (size_t i = 0; i < sources.size() && i < hidden.size(); ++i) {
            if (sources[i])
                sources[i]->setHidden(hidden[i]);
        }
    }
    postClipStep(VEUndoRedoModel::kVisibility, sources);
}

void VEUndoRedoManager::separateVideoSource(const std::shared_ptr<VESource>& videoSource,
                                            const std::shared_ptr<VESource>& audioSource, int64_t trackIndex,
                                            bool isAddTrack)
{
    registerUndo([=] { shareInstance().backSeparateVideoSource(videoSource, audioSource, trackIndex, isAddTrack); });
    updateStatus();
}

// Changes no clip itself and registers the same arguments each time, so whoever handles the posted
// step has to work out from the project whether to separate or to rejoin.
void VEUndoRedoManager::backSeparateVideoSource(const std::shared_ptr<VESource>& videoSource,
                                                const std::shared_ptr<VESource>& audioSource, int64_t trackIndex,
                                                bool isAddTrack)
{
    registerUndo([=] { shareInstance().backSeparateVideoSource(videoSource, audioSource, trackIndex, isAddTrack); });
    postClipStep(VEUndoRedoModel::kSoundSeparation, videoSource, isAddTrack, audioSource);
}

// ---- Ripple delete and gap removal --------------------------------------------------------------

void VEUndoRedoManager::rippleDeleteWithSource(const std::shared_ptr<VESource>& source,
                                               const ChangeRecords& changeSources,
                                               const KeptPlaces& transitions)
{
    // The places come from the caller here, whereas deleteSources gathers them itself.
    registerUndo([=] { shareInstance().backRippleDeleteWithSource(source, changeSources, transitions); });
    updateStatus();
}

void VEUndoRedoManager::backRippleDeleteWithSource(const std::shared_ptr<VESource>& source,
                                                   const ChangeRecords& changeSources,
                                                   const KeptPlaces& transitions)
{
    // The replay takes the clip out when the project holds it, else puts it back.
    const auto project = projectOf(source);
    // Must be read before the post, since the replay turns it round: a clip held now is gone
    // afterwards, and the other way about.
    const bool present = project && cliplists::holds(*project, source);
    // Places are kept only when the clip is about to leave. When it is coming back there is
    // nothing to look up, and the next run will remove it and keep fresh ones.
    const KeptPlaces next = present ? keepPlaces({source}) : KeptPlaces();
    registerUndo([=] { shareInstance().backRippleDeleteWithSource(source, changeSources, next); });
    swapRecords(changeSources);
    auto model = record(1);
    model->undoRedoModelSourceHandleType = VEUndoRedoModel::kRippleDelete;
    model->data = source;
    model->parameter = changeSources;
    post(model);
    // Uses the places kept by the run that took the clip out, and only after the post has put it
    // back.
    if (!present)
        restorePlaces(transitions);
    updateStatus();
}

void VEUndoRedoManager::deleteRippleSource(const std::shared_ptr<VESource>& source,
                                           const ChangeRecords& changeSources)
{
    registerUndo([=] { shareInstance().backDeleteRippleSource(source, changeSources); });
    updateStatus();
}

// Undo and redo are the same call with the same records, swapped on each run. No places are kept,
// unlike in backRippleDeleteWithSource.
void VEUndoRedoManager::backDeleteRippleSource(const std::shared_ptr<VESource>& source,
                                               const ChangeRecords& changeSources)
{
    registerUndo([=] { shareInstance().backDeleteRippleSource(source, changeSources); });
    swapRecords(changeSources);
    postClipStep(VEUndoRedoModel::kRippleGapDelete, source, changeSources);
}
