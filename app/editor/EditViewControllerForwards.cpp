// The controller's methods whose work is a feature's: each hands on to it.
#include "editor/EditViewController.h"

// ---- Media bin and import ----

void EditViewController::mediaListViewDidImportFiles(MediaListView* view, const QList<QUrl>& urls)
{
    // media_ is used unchecked, so it must be set before a view can call back. The view may be
    // null: importStockFile comes through here too and passes mediaListView_ without testing it.
    media_->mediaListViewDidImportFiles(view, urls);
}

// The import calls this once per file with the folder from importTargetFolder(), which can be
// null, so a null folder has to be passed on, not rejected here.
void EditViewController::createMediaSourceFromPath(const QString& path, const std::shared_ptr<TLFolder>& folder)
{
    media_->createMediaSourceFromPath(path, folder);
}

// Not only a view's callback: after a directory is imported the controller calls this itself,
// right after setSelFolder().
void EditViewController::mediaFolderViewDidSelectFolder(MediaFolderView* view, const std::shared_ptr<TLFolder>& folder)
{
    media_->mediaFolderViewDidSelectFolder(view, folder);
}

void EditViewController::mediaFolderViewDidDeleteFolder(MediaFolderView* view, const std::shared_ptr<TLFolder>& folder)
{
    media_->mediaFolderViewDidDeleteFolder(view, folder);
}

// The two flags are neighbouring bools, so swapping them still compiles; keep needUndo before
// deleteProjectSource here and in the call.
void EditViewController::mediaListViewDidDeleteMediaSources(MediaListView* view, const Sources& items, bool needUndo,
                                                            bool deleteProjectSource)
{
    media_->mediaListViewDidDeleteMediaSources(view, items, needUndo, deleteProjectSource);
}

void EditViewController::mediaFolderViewDidDragMediaSource(MediaFolderView* view,
                                                           const std::shared_ptr<TLMediaSource>& dragged,
                                                           const std::shared_ptr<TLFolder>& folder)
{
    media_->mediaFolderViewDidDragMediaSource(view, dragged, folder);
}

void EditViewController::mediaListViewDidChooseRecordWithType(MediaListView* view, int type,
                                                              const MediaRecordDevice& device)
{
    media_->mediaListViewDidChooseRecordWithType(view, type, device);
}

bool EditViewController::mediaListViewShouldShowAddBtn(MediaListView* view, const std::shared_ptr<TLMediaSource>& item)
{
    // The answer comes back to the view unchanged, so this has to stay a synchronous call.
    return media_->mediaListViewShouldShowAddBtn(view, item);
}

void EditViewController::mediaListViewDidAddSourceToProject(MediaListView* view, const FileDragModel& model,
                                                            double time)
{
    media_->mediaListViewDidAddSourceToProject(view, model, time);
}

void EditViewController::mediaListViewDidAddSourceAtHead(MediaListView* view, const FileDragModel& model)
{
    media_->mediaListViewDidAddSourceAtHead(view, model);
}

// Both paths are QStrings, and only their order tells the old one from the new.
void EditViewController::mediaListViewDidReconnect(MediaListView* view, const QString& oldPath, const QString& newPath)
{
    media_->mediaListViewDidReconnect(view, oldPath, newPath);
}

void EditViewController::mediaListViewDidReloadMediaSourceInfo(MediaListView* view,
                                                               const std::shared_ptr<TLMediaSource>& item,
                                                               const QString& originalFilePath)
{
    media_->mediaListViewDidReloadMediaSourceInfo(view, item, originalFilePath);
}

// ---- Clip operations ----

void EditViewController::addSoundWithPath(const QString& filePath, const QString& fileName,
                                          const std::shared_ptr<VETrackItem>& track, double startTime)
{
    // filePath comes before fileName; the compiler cannot catch a swap, as both are QStrings.
    timelineEdits_->addSoundWithPath(filePath, fileName, track, startTime);
}

void EditViewController::addTextSource(const TextDragModel& model, const std::shared_ptr<VETrackItem>& track,
                                       double startTime)
{
    timelineEdits_->addTextSource(model, track, startTime);
}

void EditViewController::addStickerSource(const StickerDragModel& model, const std::shared_ptr<VETrackItem>& track,
                                          double startTime)
{
    timelineEdits_->addStickerSource(model, track, startTime);
}

void EditViewController::addMaskSource(const MaskFilterDragModel& model, const std::shared_ptr<VESource>& source,
                                       const std::shared_ptr<VETrackItem>& track, double startTime)
{
    timelineEdits_->addMaskSource(model, source, track, startTime);
}

void EditViewController::deleteSources(SourceList sources, bool isUndoRedo)
{
    // The list was taken by value, so moving it saves a second copy and leaves an lvalue the
    // caller passed as it was. Nothing may read sources after this line.
    timelineEdits_->deleteSources(std::move(sources), isUndoRedo);
}

// A gap has the same pointer type as the source rippleDeleteWithSource() takes, so calling the
// wrong one of the two compiles. Only this one carries isUndoRedo.
void EditViewController::deleteRippleSource(const std::shared_ptr<VESource>& gap, bool isUndoRedo)
{
    timelineEdits_->deleteRippleSource(gap, isUndoRedo);
}

void EditViewController::rippleDeleteWithSource(const std::shared_ptr<VESource>& source)
{
    timelineEdits_->rippleDeleteWithSource(source);
}

void EditViewController::changeTrackTransition(const std::shared_ptr<VETrackTransition>& transition, int32_t type,
                                               int64_t locationType)
{
    // type is 32 bits wide and locationType 64; keep both widths along the way, since narrowing
    // locationType would silently cut large values.
    timelineEdits_->changeTrackTransition(transition, type, locationType);
}

// startTime and trackIndex convert to each other implicitly: swapped, a start of 2.5 would arrive
// as track 2 without an error.
void EditViewController::shortcutsPaste(const SourceList& sources, double startTime, int64_t trackIndex)
{
    timelineEdits_->shortcutsPaste(sources, startTime, trackIndex);
}
