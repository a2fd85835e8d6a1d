// The media bin's requests to the editor: showing a folder, deleting a
// folder with everything below it, deleting items and the clips that use
// them, moving items between folders, and the item actions (preview, rename,
// the add button, adding at the playhead or at the head of the timeline,
// relinking to a moved file, the record menu and its help page).
#include "editor/EditViewController.h"
#include "platform/foundation/FileUtils.h"
#include "platform/foundation/FileNames.h"

#include "editor/EditTimelinePane.h"
#include "editor/EditViewerPane.h"
#include "editor/EditWindow.h"
#include "editor/TopBarView.h"

#include "Core/Parameters/VEFilterSource.h"
#include "Core/Project/SourceChangeModel.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VEProjectManager.h"
#include "Core/Project/VESource.h"
#include "Core/Project/VESourceInfo.h"
#include "Core/Project/VETrackItem.h"
#include "editing/ProjectEditManager.h"
#include "editing/VEUndoRedoManager.h"
#include "media/FileDragModel.h"
#include "media/TLDataManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "projects/ProjectEditorState.h"
#include "projects/TLFolder.h"
#include "projects/TLFolderManager.h"
#include "projects/TLMediaSource.h"
#include "uikit/Localized.h"
#include "uikit/OpenOutside.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <set>

namespace {

using MediaList = std::vector<std::shared_ptr<TLMediaSource>>;

// The help page of the editor's questions about recording; fixed here, never read from a setting.
const char* const kRecordHelpAddress = "https://www.tavlo.com/tavloeditor/faq?editor=9";

// Clip roles the edit service takes for a media kind: video 0, picture 1 (a GIF 2), sound 5.
int subTypeOf(const TLMediaSource& item)
{
    // Any sourceType other than 3 and 2, 0 included, falls through to the video role at the end.
    if (item.sourceType == 3)
        return VESourceSubTypeMusic;
    // The suffix alone tells a GIF from a still picture, whatever its case: "loop.GIF" gets the
    // GIF role, and the file itself is not opened.
    if (item.sourceType == 2)
        return QFileInfo(item.filePath).suffix().compare(QStringLiteral("gif"), Qt::CaseInsensitive) == 0
                   ? VESourceSubTypeGif
                   : VESourceSubTypeImage;
    return VESourceSubTypeVideo;
}

// Videos and pictures share the video track type. A result of 0 means the kind has no track type;
// mediaListViewShouldShowAddBtn tests for it before asking the edit service.
int64_t trackTypeOfMedia(int32_t sourceType)
{
    if (sourceType == 1 || sourceType == 2)
        return VETrackTypeVideo;
    if (sourceType == 3)
        return VETrackTypeAudio;
    return 0;
}

// Clips and media items are tied by file path alone, so two items with the same path are both used
// as soon as one clip plays that file. The comparison is exact, letter case included.
bool isUsed(const VEProject& project, const QString& path)
{
    const auto clips = project.allSources();
    return std::any_of(clips.begin(), clips.end(), [&](const auto& clip) { return clip && clip->filePath() == path; });
}

// Finds a track by the index it carries, not by its place in the list. Null means no track has
// that index, and the ripple in mediaListViewDidAddSourceAtHead then treats the clip as unlocked.
std::shared_ptr<VETrackItem> trackAt(const VEProject& project, int64_t index)
{
    for (const auto& track : project.tracks())
        if (track && track->trackIndex() == index)
            return track;
    return nullptr;
}

// The folder's id and those of every folder below it, expanded or not.
void collectFolderIDs(const TLFolder& folder, std::set<QString>& ids)
{
    ids.insert(folder.folderID);
    for (const auto& sub : folder.subFolders)
        if (sub)
            collectFolderIDs(*sub, ids);
}

} // namespace

// ---- Folders -------------------------------------------------------------------------------

void EditViewController::mediaFolderViewDidSelectFolder(MediaFolderView*, const std::shared_ptr<TLFolder>& folder)
{
    if (!mediaListView_)
        return;
    // The selection goes before the list changes folder, because a drag onto the folder view moves
    // whatever the list reports as selected.
    mediaListView_->cancelSelectFiles();
    mediaListView_->setTlFolder(folder);
}

// Picks the folder to show once `folder` is gone: the sibling before it, or the parent if it is
// the first. With siblings A, B, C, deleting C shows B and deleting A shows the parent. A folder
// without a parent leads to the default media folder. It must run while `folder` is still in its
// parent's list, or the search finds nothing and the parent is returned.
std::shared_ptr<TLFolder> EditViewController::folderAfterDeleting(const std::shared_ptr<TLFolder>& folder) const
{
    const auto parent = folder ? folder->upperFolder.lock() : nullptr;
    if (!parent) {
        // Both branches yield a shared_ptr by value, so the const reference keeps that copy alive
        // until the return.
        const auto& manager = project_ ? ProjectEditorState::of(*project_).folderManager : nullptr;
        return manager ? manager->defaultMediaFolder() : nullptr;
    }
    const auto& siblings = parent->subFolders;
    const auto at = std::find(siblings.begin(), siblings.end(), folder);
    if (at == siblings.end() || at == siblings.begin())
        return parent;
    return *(at - 1);
}

// Asks first, then takes the media items out, deletes their clips where the question said so,
// removes the folder and files the undo step. Until the answer is yes nothing in the project has
// changed, so cancelling needs no clean-up.
void EditViewController::mediaFolderViewDidDeleteFolder(MediaFolderView* view, const std::shared_ptr<TLFolder>& chosen)
{
    // Held here: `chosen` may be the view's own selection, which moves on to
    // the next folder as this one goes, and the undo step must keep this one.
    const std::shared_ptr<TLFolder> folder = chosen;
    if (!project_ || !folder)
        return;
    ProjectEditorState& state = ProjectEditorState::of(*project_);
    if (!state.folderManager)
        return;
    // The folder and every folder below it, however deep.
    std::set<QString> ids;
    collectFolderIDs(*folder, ids);
    MediaList items;
    for (const auto& item : state.mediaSources)
        if (item && ids.count(item->folderID))
            items.push_back(item);
    // `used` counts the items whose file a clip plays; `shared` counts those among them whose file
    // is also in the bin outside the folders being deleted.
    int used = 0;
    int shared = 0;
    for (const auto& item : items) {
        if (!isUsed(*project_, item->filePath))
            continue;
        ++used;
        // A twin has the same path but another mediaSourceID and lives outside every folder in
        // `ids`. A copy in a subfolder doesn't count, since it goes as well.
        const bool twin = std::any_of(state.mediaSources.begin(), state.mediaSources.end(), [&](const auto& other) {
            return other && other->filePath == item->filePath && other->mediaSourceID != item->mediaSourceID &&
                   !ids.count(other->folderID);
        });
        shared += twin ? 1 : 0;
    }
    // Worked out before the removal, because folderAfterDeleting looks the folder up among its
    // siblings.
    const std::shared_ptr<TLFolder> next = folderAfterDeleting(folder);
    // Shared by the empty and the confirmed path. The selection is set before the reload, and the
    // select handler is called directly so that the media list follows to the same folder.
    auto removeAndShow = [&] {
        state.folderManager->removeFolders({folder}, [](const QStringList&) {});
        if (mediaFolderView_) {
            mediaFolderView_->setSelFolder(next);
            mediaFolderView_->reloadData();
        }
        mediaFolderViewDidSelectFolder(view, next);
    };
    // With no media in the whole subtree there is nothing to warn about, so the folder goes
    // without a question and its undo step carries an empty item list.
    if (items.empty()) {
        removeAndShow();
        VEUndoRedoManager::shareInstance().deleteTLFolder(folder, {}, project_);
        return;
    }
    // Message 1 leaves the timeline alone and message 2 deletes clips too. With 3 items, none
    // used, 0 equals 0 and gives 1; with 2 used and both having twins, 2 equals 2 gives 1; with 2
    // used and one twin, 1 against 2 gives 2.
    const int message = shared == used ? 1 : 2;
    bool confirmed = false;
    // When folderDeleteQuestion is set it stands in for the message box: it gets the message
    // number and its answer decides.
    if (folderDeleteQuestion) {
        confirmed = folderDeleteQuestion(message);
    } else {
        const QString text = uikit::localizedString(
            message == 1 ? QStringLiteral("The files in the folder will be deleted at the same time, sure to delete?")
                         : QStringLiteral("The files in the folder have been added to the track, and deleting the "
                                          "folder will also delete the clips in the track. Sure to delete it?"));
        QMessageBox box(QMessageBox::Warning, QString(), text, QMessageBox::NoButton, window_);
        QAbstractButton* remove = box.addButton(uikit::localizedString(QStringLiteral("Delete")), QMessageBox::AcceptRole);
        box.addButton(uikit::localizedString(QStringLiteral("Cancel")), QMessageBox::RejectRole);
        box.setWindowModality(Qt::WindowModal);
        box.exec();
        // Only the Delete button confirms; closing the box in another way leaves a different
        // button, or none, and counts as a cancel.
        confirmed = box.clickedButton() == remove;
    }
    if (!confirmed)
        return;
    // `items` holds its own references, so the media sources outlive their removal here and can be
    // handed to the undo step below.
    for (const auto& item : items)
        ProjectEditorState::deleteMeidaSource(*project_, item);
    // Clips are deleted only for message 2, the one that warned about them. Their undo step is
    // filed inside this call, ahead of the folder's own.
    deleteMediaSources(items, true, message == 2);
    removeAndShow();
    VEUndoRedoManager::shareInstance().deleteTLFolder(folder, items, project_);
    TLDataManager::defaultManager().saveLater();
}

// Handles what hangs on the items rather than the items themselves: the clips that play their
// files, if deleteProjectSource is set, and a preview of one of those files. With the flag off no
// clip is touched.
void EditViewController::deleteMediaSources(const MediaList& items, bool needUndo, bool deleteProjectSource)
{
    if (!project_)
        return;
    SourceList clips;
    for (const auto& item : items) {
        if (!item)
            continue;
        // Two items can share a path, so a clip already collected is skipped; otherwise it would
        // be deleted and filed for undo twice.
        if (deleteProjectSource)
            for (const auto& clip : project_->allSources())
                if (clip && clip->filePath() == item->filePath &&
                    std::find(clips.begin(), clips.end(), clip) == clips.end())
                    clips.push_back(clip);
        // Mode 3 is the viewer showing a media item, and previewedPath_ is the file that
        // mediaListViewDidSelectSources put there. The preview is closed if that file is among
        // those going.
        if (viewerPane_ && viewerPane_->editModelType() == 3 && previewedPath_ == item->filePath)
            restorePreviewEditModel();
    }
    if (!clips.empty()) {
        // Deletion comes first and the step is filed here, because needUndo belongs to the caller.
        // One call covers all the clips, so they share a single step however many items they came
        // from.
        deleteSources(clips, false);
        if (needUndo)
            VEUndoRedoManager::shareInstance().deleteSources(clips);
    }
}

void EditViewController::mediaListViewDidDeleteMediaSources(MediaListView*, const Sources& items, bool needUndo,
                                                            bool deleteProjectSource)
{
    if (!project_)
        return;
    // The clips' undo step, if there is one, is filed before the items' step.
    deleteMediaSources(items, needUndo, deleteProjectSource);
    if (needUndo)
        VEUndoRedoManager::shareInstance().deleteMediaSources(items, project_);
}

void EditViewController::mediaFolderViewDidDragMediaSource(MediaFolderView*, const std::shared_ptr<TLMediaSource>& dragged,
                                                           const Sources& selected,
                                                           const std::shared_ptr<TLFolder>& folder)
{
    if (!folder)
        return;
    // Without a selection the dragged item moves alone; with one, exactly the selected items move.
    const bool alone = selected.empty();
    const Sources moved = alone ? Sources{dragged} : selected;
    // The folder shown in the folder view decides whether this is a drag out of the favourites;
    // the items themselves are not asked.
    const bool fromFavourites =
        mediaFolderView_ && mediaFolderView_->selFolder() &&
        mediaFolderView_->selFolder()->folderID == TLFolderManager::kFavoriteFolderID;
    for (const auto& item : moved) {
        if (!item)
            continue;
        if (fromFavourites) {
            // Leaving the favourites for a folder gives the item that folder and clears its
            // favourite mark. A selected item that already lives in the target folder is passed
            // over and keeps the mark, while an item dragged alone is not.
            if (alone || item->folderID != folder->folderID) {
                item->folderID = folder->folderID;
                item->isCollected = false;
            }
        } else if (folder->folderID == TLFolderManager::kFavoriteFolderID) {
            // Favourites is a mark, not a home: folderID stays as it was, so the item still
            // belongs to its own folder.
            item->isCollected = true;
        } else if (alone || item->folderID != folder->folderID) {
            // A move between ordinary folders leaves isCollected alone, so a favourite stays one.
            item->folderID = folder->folderID;
        }
    }
    if (mediaListView_)
        mediaListView_->reloadData();
}

void EditViewController::mediaFolderViewDidDragMediaSource(MediaFolderView* view,
                                                           const std::shared_ptr<TLMediaSource>& dragged,
                                                           const std::shared_ptr<TLFolder>& folder)
{
    // Without a media list the selection is empty, and the other overload then moves the dragged
    // item alone.
    mediaFolderViewDidDragMediaSource(view, dragged, mediaListView_ ? mediaListView_->selectMediaSources() : Sources(),
                                      folder);
}

// ---- Item actions ----------------------------------------------------------------------------

bool EditViewController::mediaListViewCanReloadData(MediaListView*)
{
    // Reloading is refused while the viewer is full screen; without a viewer it is allowed.
    return !(viewerPane_ && viewerPane_->isFullScreenMode());
}

void EditViewController::mediaListViewDidSelectSources(MediaListView*, const Sources& items)
{
    if (items.empty() || !items.front() || !viewerPane_)
        return;
    // However many items are selected, the first one is previewed.
    const auto& item = items.front();
    // A missing file stops here with the viewer's notice; previewedPath_, the timeline selection
    // and the current source keep their values.
    if (!foundation::isRegularFile(item->filePath)) {
        viewerPane_->showMissingFile(item->filePath);
        return;
    }
    // The viewer needs a clip, so one is built just for the preview; nothing here adds it to the
    // project.
    const auto clip = VESource::sourceWithFilePath(item->filePath);
    if (!clip)
        return;
    clip->info()->setAssetName(item->fileName);
    if (item->sourceType == 2)
        clip->setSubType(1);
    // Remembered so that deleteMediaSources can tell whether the file being deleted is the one on
    // show.
    previewedPath_ = item->filePath;
    viewerPane_->showMediaItem(clip, false);
    if (topBar_)
        topBar_->setAspectTypeEnabled(false);
    // The viewer now shows a media item rather than the timeline, so the selected clips, the
    // current track and the current source are all let go together.
    if (timelinePane_) {
        timelinePane_->cancelAllSelectedSourceView();
        timelinePane_->setCurrentTrackItem(nullptr);
    }
    setCurrentSource(nullptr);
}

void EditViewController::mediaListViewDidDoubleClicked(MediaListView* view, const std::shared_ptr<TLMediaSource>& item)
{
    if (!item || !viewerPane_)
        return;
    // In mode 3 a media item is already on show and is not loaded again; from another mode it is
    // loaded before play().
    if (viewerPane_->editModelType() != 3)
        mediaListViewDidSelectSources(view, {item});
    viewerPane_->play();
}

void EditViewController::mediaListViewDidUnSelectedFiles(MediaListView*)
{
    restorePreviewEditModel();
}

void EditViewController::mediaListViewDidRenameFinish(MediaListView*, const std::shared_ptr<TLMediaSource>& item,
                                                      const QString& originalName)
{
    mediaListViewDidRenameFinish(item, originalName);
}

void EditViewController::mediaListViewDidRenameFinish(const std::shared_ptr<TLMediaSource>& item,
                                                      const QString& originalName)
{
    if (!project_ || !item)
        return;
    SourceList renamed;
    auto rename = [&](const SourceList& clips) {
        // A clip follows the rename only while it still bears the item's old name. If "a.mp4"
        // becomes "intro", a clip called "a.mp4" turns into "intro", but one the user named
        // "Opening" keeps its name though it plays the same file.
        for (const auto& clip : clips)
            if (clip && clip->filePath() == item->filePath && clip->info()->assetName() == originalName) {
                clip->info()->setAssetName(item->fileName);
                renamed.push_back(clip);
            }
    };
    rename(project_->assetClips());
    rename(project_->annotations());
    if (timelinePane_ && !renamed.empty())
        timelinePane_->updateSources(renamed);
}

void EditViewController::mediaListViewDidChooseRecordWithType(MediaListView*, int type,
                                                              const MediaRecordDevice& device)
{
    // Other values are dropped here, before recorderStarter is consulted, so a starter sees just
    // 1, 2, 4 or 8.
    if (type != 1 && type != 2 && type != 4 && type != 8)
        return;
    if (recorderStarter)
        recorderStarter(type, device);
    else if (type == 1)
        screenRecord();
    else if (type == 2)
        cameraRecord();
    else if (type == 8)
        audioRecord();
    else {
        // Type 4 records from a device. If neither an air nor a USB device came with the request
        // the device menu is refreshed, and deviceRecord is called with the same `device` in both
        // cases.
        if (!device.airDevice && !device.usbDevice)
            reloadDevicesMenu();
        deviceRecord(device);
    }
}

bool EditViewController::mediaListViewShouldShowAddBtn(MediaListView*, const std::shared_ptr<TLMediaSource>& item)
{
    if (!item)
        return false;
    const int64_t kind = trackTypeOfMedia(item->sourceType);
    // A kind with no track type gives the edit service nothing to judge, so the button stays
    // visible.
    if (!kind)
        return true;
    // For the other kinds the button shows if the service offers a track for the item's length at
    // the playhead, or if one more track of that kind may be added.
    return ProjectEditManager::needAddTrack(kind, currentTime_, item->sourceDuration) != nullptr ||
           ProjectEditManager::isCanAddTrack(kind);
}

void EditViewController::mediaListViewDidAddSourceToProject(MediaListView*, const FileDragModel& model, double)
{
    if (model.filePath.isEmpty() || !project_)
        return;
    // A media preview is paused and closed first, so the viewer is back on the project before the
    // clip is added and currentTime_ is read below.
    if (viewerPane_ && viewerPane_->editModelType() == 3) {
        previewViewPause();
        restorePreviewEditModel();
    }
    if (mediaListView_)
        mediaListView_->cancelSelectFiles();
    // A temporary item that carries just the path and kind subTypeOf reads; it does not join the
    // media bin. The clip goes in at the playhead, and the position passed by the list is not
    // used.
    TLMediaSource item;
    item.filePath = model.filePath;
    item.sourceType = model.sourceType;
    addSourceFilePath(model.filePath, subTypeOf(item), nullptr, currentTime_);
}

// Puts the file at time 0 and moves the clips of unlocked tracks along to make room. The track is
// settled first, then the others move, then the clip is added. The result is true only if the
// service reported the clip as added.
bool EditViewController::mediaListViewDidAddSourceAtHead(const FileDragModel& model)
{
    if (model.filePath.isEmpty() || !project_)
        return false;
    const auto clip = VESource::sourceWithFilePath(model.filePath);
    if (!clip)
        return false;
    clip->setStartTime(0);
    // A picture has no length of its own, so it gets 4, which is then also the distance the other
    // clips move.
    if (clip->sourceType() == VESourceTypeImage) {
        clip->setSubType(1);
        clip->setDuration(4);
    }
    const int64_t kind = clip->sourceType() == VESourceTypeAudio ? VETrackTypeAudio
                         : (clip->sourceType() == VESourceTypeVideo || clip->sourceType() == VESourceTypeImage)
                             ? VETrackTypeVideo
                             : 0;
    for (const auto& known : ProjectEditorState::of(*project_).mediaSources)
        if (known && known->filePath == model.filePath) {
            clip->info()->setAssetName(known->fileName);
            break;
        }

    auto& service = ProjectEditManager::projectEditManager();
    std::shared_ptr<VETrackItem> target;
    std::shared_ptr<VETrackItem> addedTrack;
    const std::shared_ptr<VETrackItem> current = timelinePane_ ? timelinePane_->currentTrackItem() : nullptr;
    // A current track is binding: if it is locked or of another type the request fails, and no
    // other track is tried. Without one, the service picks or makes a track, and the callback
    // tells which was new so that the timeline can show it.
    if (current) {
        if (current->trackType() != kind || current->isLock())
            return false;
        target = current;
    } else {
        target = service.isCanAddSourceAtHeadWithTrackType(kind, [&](bool success, const TrackList& tracks) {
            if (success && !tracks.empty())
                addedTrack = tracks.front();
        });
        if (!target)
            return false;
        if (addedTrack)
            addTracks({addedTrack}, false);
    }

    // Every clip of an unlocked track moves on by the new clip's length; locked tracks stay put.
    const double shift = clip->duration();
    SourceChangeList changes;
    SourceList moved;
    {
        // The lock spans just the ripple, and its block ends before the panes refresh and the
        // service adds the clip.
        VEProject::EditLock lock(*project_);
        auto rippleList = [&](const auto& clips) {
            for (const auto& other : clips) {
                if (!other)
                    continue;
                const auto track = trackAt(*project_, other->trackIndex());
                if (track && track->isLock())
                    continue;
                // The change record takes the start time before and after the write, so the two
                // calls must stay on either side of it. With a shift of 4, a clip at 2.5 is
                // recorded as going from 2.5 to 6.5.
                auto change = SourceChangeModel::recordOriginal(other);
                other->setStartTime(other->startTime() + shift);
                change->recordCurrent();
                changes.push_back(change);
                moved.push_back(other);
            }
        };
        // The new clip is not in these lists yet, so it keeps its start at 0.
        rippleList(project_->assetClips());
        rippleList(project_->annotations());
        rippleList(project_->filterSources());
    }
    if (!moved.empty()) {
        if (viewerPane_)
            viewerPane_->updateSources(moved);
        if (timelinePane_)
            timelinePane_->updateSources(moved);
    }
    clip->setTrackIndex(target->trackIndex());
    bool added = false;
    QPointer<EditViewController> self(this);
    // The callback uses locals by reference and `added` is returned straight after, so this relies
    // on addSources calling back before it returns.
    service.addSources({clip}, target, false,
                       [&](bool success, const SourceList& sources, const std::shared_ptr<VETrackItem>&,
                           const std::optional<QVariantMap>&) {
                           if (!success || sources.empty() || !self)
                               return;
                           added = true;
                           if (viewerPane_)
                               viewerPane_->updateSources(sources);
                           if (timelinePane_)
                               timelinePane_->addSources(sources);
                           updateAddSources(sources);
                           // The ripple's changes go into the same step as the new clip and its
                           // track, so one undo takes all of it back. addedTrack is null when an
                           // existing track was used.
                           SourceChangeSet set;
                           set.changed = changes;
                           VEUndoRedoManager::shareInstance().addSourceAtTrackHead(sources.back(), addedTrack,
                                                                                   set.dictionary());
                       });
    return added;
}

void EditViewController::mediaListViewDidAddSourceAtHead(MediaListView*, const FileDragModel& model)
{
    mediaListViewDidAddSourceAtHead(model);
}

void EditViewController::mediaListViewDidReconnect(MediaListView*, const QString& oldPath, const QString& newPath)
{
    mediaListViewDidReconnect(oldPath, newPath);
}

void EditViewController::mediaListViewDidReloadMediaSourceInfo(MediaListView*, const std::shared_ptr<TLMediaSource>& item,
                                                               const QString& originalFilePath)
{
    mediaListViewDidReloadMediaSourceInfo(item, originalFilePath);
}

// Points the clips that play oldPath at newPath. All the checks come before the first write, so a
// false result means the project is unchanged.
bool EditViewController::mediaListViewDidReconnect(const QString& oldPath, const QString& newPath)
{
    if (!project_)
        return false;
    SourceList clips;
    for (const auto& clip : project_->allSources())
        if (clip && clip->filePath() == oldPath)
            clips.push_back(clip);
    if (clips.empty())
        return false;
    // The new file must be media of the clips' own kind.
    const auto probe = VESource::sourceWithFilePath(newPath);
    if (!probe || !VESource::isMediaFileAt(newPath))
        return false;
    // One clip of another kind refuses the whole relink, so clips of the same file never end up
    // split between two paths.
    for (const auto& clip : clips)
        if (clip->sourceType() != probe->sourceType())
            return false;
    std::shared_ptr<TLMediaSource> item;
    // Looked up for its duration, which caps the clips below. If the new file is not in the bin,
    // the clips keep their lengths.
    for (const auto& known : ProjectEditorState::of(*project_).mediaSources)
        if (known && known->filePath == newPath) {
            item = known;
            break;
        }
    {
        VEProject::EditLock lock(*project_);
        for (const auto& clip : clips) {
            // The clip takes the new file's name, suffix included, in place of whatever it was
            // called. The path is set before resetData so that the reset happens with the new file
            // in place.
            clip->info()->setAssetName(QFileInfo(newPath).fileName());
            clip->setFilePath(newPath);
            clip->resetData();
            // A clip can't outlast its file: one of length 12 relinked to a file of length 8 is
            // cut to 8, while one of 5 stays at 5. A duration of 0 counts as unknown and cuts
            // nothing.
            if (item && item->sourceDuration > 0 && clip->duration() > item->sourceDuration)
                clip->setDuration(item->sourceDuration);
        }
    }
    // A change of the project as any edit is: "data.plist" is written again, so a save or a quit keeps the new path.
    project_->save(true);
    foundation::NotificationCenter::defaultCenter().post(QStringLiteral("FileNotExistsNoti"),
                                                         QVariantMap{{QStringLiteral("filePath"), newPath}});
    if (viewerPane_)
        viewerPane_->setProject(project_);
    if (timelinePane_)
        timelinePane_->reloadData();
    QPointer<EditViewController> self(this);
    // The seek waits a second after the reloads and reads currentTime_ when it fires, so a
    // playhead moved meanwhile is respected. Having `this` as context drops the timer along with
    // the controller.
    QTimer::singleShot(1000, this, [self] {
        if (self && self->viewerPane_)
            self->viewerPane_->seekToTime(self->currentTime_, 3, false);
    });
    return true;
}

void EditViewController::mediaListViewDidReloadMediaSourceInfo(const std::shared_ptr<TLMediaSource>& item,
                                                               const QString& originalFilePath)
{
    if (!item)
        return;
    QPointer<EditViewController> self(this);
    // Copied now, because the item's path could change again before the probe answers. The item
    // already has its new path, while its clips still carry originalFilePath.
    const QString newPath = item->filePath;
    // The item joins the queue; a probe that refuses the new file takes the item out, and the
    // relink then refuses it too.
    if (std::find(needFetchMediaSources_.begin(), needFetchMediaSources_.end(), item) == needFetchMediaSources_.end())
        needFetchMediaSources_.push_back(item);
    reloadMediaSourceInfo(item, [self, item, originalFilePath, newPath] {
        if (!self || !self->project_)
            return;
        // The list is read when the probe answers, not when it starts, so an item deleted in
        // between is not relinked either.
        const auto& items = ProjectEditorState::of(*self->project_).mediaSources;
        if (std::find(items.begin(), items.end(), item) != items.end())
            self->mediaListViewDidReconnect(originalFilePath, newPath);
    });
}

QString EditViewController::recordHelpAddress()
{
    return QString::fromLatin1(kRecordHelpAddress);
}

void EditViewController::mediaListViewDidShowIOSecordMoreDetailInfo(MediaListView*)
{
    // The editor's window is brought forward before the help page is opened over it. helpOpener,
    // when set, receives the address in place of the system's own handler.
    if (window_)
        window_->activateWindow();
    if (helpOpener)
        helpOpener(recordHelpAddress());
    else
        uikit::openOutside(QUrl(recordHelpAddress()), window_);
}
