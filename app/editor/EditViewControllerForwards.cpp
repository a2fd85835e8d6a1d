// The controller's methods whose work is a feature's: each hands on to it.
#include "editor/EditViewController.h"

// ---- Media bin and import ----

void EditViewController::checkDroppedFile(const QString& path, std::function<void()> accepted)
{
    media_->checkDroppedFile(path, std::move(accepted));
}

void EditViewController::mediaListViewDidImportFiles(MediaListView* view, const QList<QUrl>& urls)
{
    media_->mediaListViewDidImportFiles(view, urls);
}

void EditViewController::mediaListViewDidDropStockFile(MediaListView* view, const FileDragModel& file)
{
    media_->mediaListViewDidDropStockFile(view, file);
}

void EditViewController::createMediaSourceFromPath(const QString& path, const std::shared_ptr<TLFolder>& folder)
{
    media_->createMediaSourceFromPath(path, folder);
}

void EditViewController::pictureRead(const std::shared_ptr<TLMediaSource>& item, bool reduced, const QString& refusal,
                                     const QImage& thumbnail, const QString& thumbnailPath)
{
    media_->pictureRead(item, reduced, refusal, thumbnail, thumbnailPath);
}

void EditViewController::reloadMediaSourceInfo(const std::shared_ptr<TLMediaSource>& item,
                                               std::function<void()> completion)
{
    media_->reloadMediaSourceInfo(item, std::move(completion));
}

QString EditViewController::uniqueMediaSourceID(qint64 candidate,
                                                const std::vector<std::shared_ptr<TLMediaSource>>& items,
                                                const std::vector<std::shared_ptr<TLMediaSource>>& bigImages)
{
    return EditMediaController::uniqueMediaSourceID(candidate, items, bigImages);
}

void EditViewController::mediaFolderViewDidSelectFolder(MediaFolderView* view, const std::shared_ptr<TLFolder>& folder)
{
    media_->mediaFolderViewDidSelectFolder(view, folder);
}

void EditViewController::mediaFolderViewDidDeleteFolder(MediaFolderView* view, const std::shared_ptr<TLFolder>& folder)
{
    media_->mediaFolderViewDidDeleteFolder(view, folder);
}

void EditViewController::deleteMediaSources(const std::vector<std::shared_ptr<TLMediaSource>>& items, bool needUndo,
                                            bool deleteProjectSource)
{
    media_->deleteMediaSources(items, needUndo, deleteProjectSource);
}

void EditViewController::mediaListViewDidDeleteMediaSources(MediaListView* view, const Sources& items, bool needUndo,
                                                            bool deleteProjectSource)
{
    media_->mediaListViewDidDeleteMediaSources(view, items, needUndo, deleteProjectSource);
}

void EditViewController::mediaFolderViewDidDragMediaSource(MediaFolderView* view,
                                                           const std::shared_ptr<TLMediaSource>& dragged,
                                                           const Sources& selected,
                                                           const std::shared_ptr<TLFolder>& folder)
{
    media_->mediaFolderViewDidDragMediaSource(view, dragged, selected, folder);
}

void EditViewController::mediaFolderViewDidDragMediaSource(MediaFolderView* view,
                                                           const std::shared_ptr<TLMediaSource>& dragged,
                                                           const std::shared_ptr<TLFolder>& folder)
{
    media_->mediaFolderViewDidDragMediaSource(view, dragged, folder);
}

std::shared_ptr<TLFolder> EditViewController::folderAfterDeleting(const std::shared_ptr<TLFolder>& folder) const
{
    return media_->folderAfterDeleting(folder);
}

void EditViewController::mediaListViewDidSelectSources(MediaListView* view, const Sources& items)
{
    media_->mediaListViewDidSelectSources(view, items);
}

void EditViewController::mediaListViewDidDoubleClicked(MediaListView* view, const std::shared_ptr<TLMediaSource>& item)
{
    media_->mediaListViewDidDoubleClicked(view, item);
}

void EditViewController::mediaListViewDidUnSelectedFiles(MediaListView* view)
{
    media_->mediaListViewDidUnSelectedFiles(view);
}

void EditViewController::mediaListViewDidRenameFinish(const std::shared_ptr<TLMediaSource>& item,
                                                      const QString& originalName)
{
    media_->mediaListViewDidRenameFinish(item, originalName);
}

void EditViewController::mediaListViewDidRenameFinish(MediaListView* view, const std::shared_ptr<TLMediaSource>& item,
                                                      const QString& originalName)
{
    media_->mediaListViewDidRenameFinish(view, item, originalName);
}

void EditViewController::mediaListViewDidChooseRecordWithType(MediaListView* view, int type,
                                                              const MediaRecordDevice& device)
{
    media_->mediaListViewDidChooseRecordWithType(view, type, device);
}

bool EditViewController::mediaListViewShouldShowAddBtn(MediaListView* view, const std::shared_ptr<TLMediaSource>& item)
{
    return media_->mediaListViewShouldShowAddBtn(view, item);
}

void EditViewController::mediaListViewDidAddSourceToProject(MediaListView* view, const FileDragModel& model,
                                                            double time)
{
    media_->mediaListViewDidAddSourceToProject(view, model, time);
}

bool EditViewController::mediaListViewDidAddSourceAtHead(const FileDragModel& model)
{
    return media_->mediaListViewDidAddSourceAtHead(model);
}

void EditViewController::mediaListViewDidAddSourceAtHead(MediaListView* view, const FileDragModel& model)
{
    media_->mediaListViewDidAddSourceAtHead(view, model);
}

bool EditViewController::mediaListViewDidReconnect(const QString& oldPath, const QString& newPath)
{
    return media_->mediaListViewDidReconnect(oldPath, newPath);
}

void EditViewController::mediaListViewDidReconnect(MediaListView* view, const QString& oldPath, const QString& newPath)
{
    media_->mediaListViewDidReconnect(view, oldPath, newPath);
}

void EditViewController::mediaListViewDidReloadMediaSourceInfo(const std::shared_ptr<TLMediaSource>& item,
                                                               const QString& originalFilePath)
{
    media_->mediaListViewDidReloadMediaSourceInfo(item, originalFilePath);
}

void EditViewController::mediaListViewDidReloadMediaSourceInfo(MediaListView* view,
                                                               const std::shared_ptr<TLMediaSource>& item,
                                                               const QString& originalFilePath)
{
    media_->mediaListViewDidReloadMediaSourceInfo(view, item, originalFilePath);
}

void EditViewController::mediaListViewDidShowIOSecordMoreDetailInfo(MediaListView* view)
{
    media_->mediaListViewDidShowIOSecordMoreDetailInfo(view);
}
