// The history's track steps. They change the current project themselves and
// decide each time from what the project holds whether they put tracks in or
// take them out.
#include "editing/VEUndoRedoManager.h"

#include "Core/Project/VEProject.h"
#include "Core/Project/VEProjectManager.h"
#include "Core/Project/VESource.h"
#include "Core/Project/VETrackItem.h"
#include "Core/Project/VETransitionParameter.h"

#include <algorithm>

namespace {

// Looked up afresh by each replay instead of being kept in the step, so a replay acts on whichever
// project is current when it runs. The callers allow for a null result.
std::shared_ptr<VEProject> editedProject()
{
    return VEProjectManager::defaultManager()->currentProject();
}

// Compares pointers, so a track counts as held when this very object is in the project, not one
// with equal settings. A null track gives false.
bool holdsTrack(const VEProject& project, const std::shared_ptr<VETrackItem>& track)
{
    return track && std::find(project.tracks().begin(), project.tracks().end(), track) != project.tracks().end();
}

} // namespace

// Files the step and leaves the project as it is. The lambda copies the list, and its shared
// pointers keep the tracks alive for as long as the step is kept.
void VEUndoRedoManager::addTracks(const TrackList& tracks)
{
    registerUndo([tracks] { shareInstance().backAddTracks(tracks); });
    updateStatus();
}

// Undo and redo run this same method with the same list: no direction is stored, because the
// project's present tracks decide it.
void VEUndoRedoManager::backAddTracks(const TrackList& tracks)
{
    registerUndo([tracks] { shareInstance().backAddTracks(tracks); });
    const auto project = editedProject();
    if (project && !tracks.empty() && tracks.front()) {
        VEProject::EditLock lock(*project);
        // The first track decides for the whole list. With {A, B}, a project that holds A has both
        // passed to removeTracks; one that holds just B gets A back, since the copy below skips B
        // and null entries.
        if (holdsTrack(*project, tracks.front())) {
            project->removeTracks(tracks);
        } else {
            TrackList present;
            std::copy_if(tracks.begin(), tracks.end(), std::back_inserter(present),
                         [&](const auto& track) { return track && !holdsTrack(*project, track); });
            project->addTracks(present);
        }
    }
    auto model = record(2);
    model->undoRedoModelTrackHandleType = 1;
    model->data = tracks;
    post(model);
    updateStatus();
}

void VEUndoRedoManager::deleteTracks(const TrackList& tracks)
{
    // One clip list per track at the same index; a null track gets an empty list so that later
    // entries stay aligned. The flat list beside it holds the same clips for keepPlaces.
    std::vector<SourceList> sources;
    sources.reserve(tracks.size());
    SourceList all;
    for (const auto& track : tracks) {
        sources.push_back(track ? track->sources() : SourceList());
        all.insert(all.end(), sources.back().begin(), sources.back().end());
    }
    const KeptPlaces transitions = keepPlaces(all);
    registerUndo([tracks, sources, transitions] { shareInstance().backDeleteTracks(tracks, sources, transitions); });
    updateStatus();
}

void VEUndoRedoManager::backDeleteTracks(const TrackList& tracks, const std::vector<SourceList>& sources,
                                         const KeptPlaces& transitions)
{
    const auto project = editedProject();
    // Taken again for the tracks this pass takes out.
    SourceList leaving;
    // Collects clips just from tracks the project holds now, which are the ones the loop below
    // will remove. On a pass that puts every track back, the list stays empty.
    for (size_t i = 0; i < tracks.size() && i < sources.size(); ++i) {
        if (project && holdsTrack(*project, tracks[i]))
            leaving.insert(leaving.end(), sources[i].begin(), sources[i].end());
    }
    const KeptPlaces next = keepPlaces(leaving);
    // Two sets of places are in play: the one read just now, before any track moves, goes with the
    // opposite step, while the one passed in is put back at the end of this pass.
    registerUndo([tracks, sources, next] { shareInstance().backDeleteTracks(tracks, sources, next); });
    if (project) {
        VEProject::EditLock lock(*project);
        for (size_t i = 0; i < tracks.size(); ++i) {
            const auto& track = tracks[i];
            if (!track)
                continue;
            // Read again on each turn, because the turns before may have added or removed tracks.
            const int64_t count = static_cast<int64_t>(project->tracks().size());
            // Each track is decided on its own here, unlike in backAddTracks, where the first one
            // speaks for all.
            if (holdsTrack(*project, track)) {
                if (track->trackIndex() >= 0 && track->trackIndex() < count)
                    project->removeTrackAtIndex(track->trackIndex());
                continue;
            }
            // The kept index may no longer fit. With 3 tracks, 5 becomes 3, one past the last and
            // so an append, and -1 becomes 0.
            track->setTrackIndex(std::clamp<int64_t>(track->trackIndex(), 0, count));
            // Room first (the tracks above and their clips move up), then the track itself.
            project->addTrackWithItem(track);
            project->addTrack(track);
            if (i >= sources.size())
                continue;
            // The clips go back into the project's own lists, so they render
            // and save again, not only into the track's list; the library
            // keeps the copies it has of them.
            const size_t library = project->sourceLibrary().size();
            for (const auto& source : sources[i]) {
                if (!source)
                    continue;
                // The track may have landed on a clamped index, so its clips take the index it has
                // now.
                source->setTrackIndex(track->trackIndex());
                project->addSource(source, source->startTime(), track->trackIndex(),
                                   VEProject::kHandleTypeOverwrite, {});
            }
            auto& copies = project->sourceLibrary();
            // Entries past the size noted before the loop came from addSource: with 4 before and 6
            // after, the last two go. This relies on new copies being appended at the end.
            if (copies.size() > library)
                copies.erase(copies.begin() + static_cast<std::ptrdiff_t>(library), copies.end());
            track->resetSources();
        }
    }
    // Comes after the loop, when the returning clips are back in the project, and outside the edit
    // lock's block.
    restorePlaces(transitions);
    auto model = record(2);
    model->undoRedoModelTrackHandleType = 2;
    model->data = tracks;
    post(model);
    updateStatus();
}

void VEUndoRedoManager::exchangeTrack(int64_t trackIndex, int64_t toTrackIndex)
{
    registerUndo([trackIndex, toTrackIndex] { shareInstance().backExchangeTrack(trackIndex, toTrackIndex); });
    updateStatus();
}

// For a move from 1 to 3 the step is filed as (1, 3). Undo files (3, 1), moves 3 back to 1 and
// finds the track at 1; redo then runs with (3, 1) and moves 1 to 3.
void VEUndoRedoManager::backExchangeTrack(int64_t trackIndex, int64_t toTrackIndex)
{
    registerUndo([trackIndex, toTrackIndex] { shareInstance().backExchangeTrack(toTrackIndex, trackIndex); });
    const auto project = editedProject();
    std::shared_ptr<VETrackItem> moved;
    if (project) {
        VEProject::EditLock lock(*project);
        const int64_t count = static_cast<int64_t>(project->tracks().size());
        if (trackIndex >= 0 && trackIndex < count && toTrackIndex >= 0 && toTrackIndex < count) {
            project->moveTrackIndex(toTrackIndex, trackIndex);
            moved = project->tracks()[static_cast<size_t>(trackIndex)];
        }
    }
    auto model = record(2);
    model->undoRedoModelTrackHandleType = 3;
    // Stays null when either index is out of range. The value is a single track pointer, not a
    // TrackList as in the other track steps, so a reader must ask for that type.
    model->data = moved;
    // Names the move as this replay made it, hence the swap: undoing 1 to 3 reports 3 to 1.
    model->parameter = QVariantMap{{QStringLiteral("trackIndex"), QVariant::fromValue<qlonglong>(toTrackIndex)},
                                   {QStringLiteral("toTrackIndex"), QVariant::fromValue<qlonglong>(trackIndex)}};
    post(model);
    updateStatus();
}

void VEUndoRedoManager::changeTrackInfo(const std::shared_ptr<VETrackItem>& trackItem,
                                        const QVariantMap& trackItemInfo)
{
    registerUndo([trackItem, trackItemInfo] { shareInstance().backChangeTrackInfo(trackItem, trackItemInfo); });
    updateStatus();
}

void VEUndoRedoManager::backChangeTrackInfo(const std::shared_ptr<VETrackItem>& trackItem,
                                            const QVariantMap& trackItemInfo)
{
    const QVariantMap present = trackItem ? trackItem->dictionaryOfParameter() : QVariantMap();
    registerUndo([trackItem, present] { shareInstance().backChangeTrackInfo(trackItem, present); });
    if (trackItem) {
        // The dictionary is read into a temporary track item, from which three flags are copied.
        // Any other entry in it has no effect on the track.
        const auto saved = VETrackItem::initWithParameterDictionary(trackItemInfo);
        const auto project = editedProject();
        // The optional lets the lock be taken conditionally yet last to the end of the block;
        // without a current project the flags are still set.
        std::optional<VEProject::EditLock> lock;
        if (project)
            lock.emplace(*project);
        trackItem->setVisible(saved->isVisible());
        trackItem->setLock(saved->isLock());
        trackItem->setMute(saved->isMute());
    }
    auto model = record(2);
    model->undoRedoModelTrackHandleType = 5;
    model->data = TrackList{trackItem};
    post(model);
    updateStatus();
}

void VEUndoRedoManager::deleteSpaceTrack(const TrackList& tracks)
{
    registerUndo([tracks] { shareInstance().backDeleteSpaceTrack(tracks); });
    updateStatus();
}

// Does not touch the project: it files the same list again and posts it with its own handle type.
void VEUndoRedoManager::backDeleteSpaceTrack(const TrackList& tracks)
{
    registerUndo([tracks] { shareInstance().backDeleteSpaceTrack(tracks); });
    auto model = record(2);
    model->undoRedoModelTrackHandleType = 7;
    model->data = tracks;
    post(model);
    updateStatus();
}

void VEUndoRedoManager::changeTrackTimeLineWithTime(double /*time*/, double /*scale*/, double /*oldScale*/) {}

void VEUndoRedoManager::backChangeTrackTimeLineWithTime(double /*time*/, double /*scale*/, double /*oldScale*/) {}
