#pragma once
// The editor's media bin: the one road into a project's bin, and what the
// bin asks of the editor. Chosen or dropped files, finished recordings and
// snapshots become media items in a bin folder. Pictures are read here (an
// oversized one is reduced once to a copy in the project folder); every
// other file is probed, one at a time, behind a progress sheet. A probe that
// does not answer in time counts as refused, so one stuck file never holds
// up the imports after it. The end of an import names the files that could
// not be read, offers the reduced pictures and writes "mediaSource.plist".
//
// The bin's requests: showing a folder, deleting a folder with everything
// below it, deleting items and the clips that use them, moving items between
// folders, and the item actions (preview, rename, the add button, adding at
// the playhead or at the head of the timeline, relinking to a moved file,
// the record menu and its help page).

#include "editor/EditContext.h"
#include "media/MediaFolderView.h"
#include "media/MediaListViewDelegate.h"
#include "platform/media/MediaInput.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class ImportBigImagesController;
class MediaFolderView;
class MediaListView;
class QImage;
class QTimer;
class TLFolder;
struct FileDragModel;
struct TLMediaSource;
class VESource;
class VETrackItem;

// The media bin's delegate: the folder column and the item list report here.
class EditMediaController : public QObject, public MediaListViewDelegate, public MediaFolderViewDelegate {
public:
    using Sources = MediaListViewDelegate::Sources;
    using SourceList = std::vector<std::shared_ptr<VESource>>;
    using TrackList = std::vector<std::shared_ptr<VETrackItem>>;

    explicit EditMediaController(const EditContext& context) : context_(context) {}

    // A file dropped from another program goes through the import's check
    // first: `accepted` runs once it reads as media; otherwise the user is
    // told why, as the import tells it, and nothing is added.
    void checkDroppedFile(const QString& path, std::function<void()> accepted);
    // A downloaded stock file as the project keeps it: copied into the project folder, in a folder of its
    // stock kind. Empty (and said) when the copy fails; the path itself for a file from elsewhere.
    QString stockFileInProject(const QString& path);
    // A stock file into the media bin's folder, from the project's copy, once it is downloaded.
    void importStockFile(const FileDragModel& file);
    // The folder new items go into: the sidebar's, else the stored, else "Project Media".
    std::shared_ptr<TLFolder> importTargetFolder() const;
    void mediaListViewDidImportFiles(MediaListView* view, const QList<QUrl>& urls) override;
    void mediaListViewDidDropStockFile(MediaListView* view, const FileDragModel& file) override;
    // At most one item for the file; none when the folder has it already or an image reads as empty.
    void createMediaSourceFromPath(const QString& path, const std::shared_ptr<TLFolder>& folder);
    // A picture of the import has been read on the pictures' worker: an
    // oversized one's reduced copy written, or the picture refused with
    // `refusal` (the line the import's message gives it); a picture kept
    // whole, already in the bin, has its thumbnail (none when it could not
    // be made).
    void pictureRead(const std::shared_ptr<TLMediaSource>& item, bool reduced, const QString& refusal,
                     const QImage& thumbnail, const QString& thumbnailPath);
    // Probes the item, then every waiting one; `completion` runs once the queue is done. A request
    // made while a probe runs waits for it.
    void reloadMediaSourceInfo(const std::shared_ptr<TLMediaSource>& item, std::function<void()> completion);
    void mediaListViewDidImportFileFinish(MediaListView* view);
    QWidget* importProgressWindow() const;
    // The progress sheet's fraction.
    double importProgress() const;
    // The id a new item gets: the candidate, counted up past every id the lists hold.
    static QString uniqueMediaSourceID(qint64 candidate, const std::vector<std::shared_ptr<TLMediaSource>>& items,
                                       const std::vector<std::shared_ptr<TLMediaSource>>& bigImages);
    // The reduced size of an oversized picture (a side above 5000): fitted into 3840 x 2160 (portrait
    // 2160 x 3840), then halved.
    static QSize reducedImageSize(QSize size);
    static bool isFetchingMediaSourceInfo();

    // The bin's folders, deletion and item actions.
    void mediaFolderViewDidSelectFolder(MediaFolderView* view, const std::shared_ptr<TLFolder>& folder) override;
    void mediaFolderViewDidDeleteFolder(MediaFolderView* view, const std::shared_ptr<TLFolder>& folder) override;
    void deleteMediaSources(const std::vector<std::shared_ptr<TLMediaSource>>& items, bool needUndo,
                            bool deleteProjectSource);
    void mediaListViewDidDeleteMediaSources(MediaListView* view, const Sources& items, bool needUndo,
                                            bool deleteProjectSource) override;
    void mediaFolderViewDidDragMediaSource(MediaFolderView* view, const std::shared_ptr<TLMediaSource>& dragged,
                                           const Sources& selected, const std::shared_ptr<TLFolder>& folder);
    // A drop on a folder row: the bin's selection goes with the dropped item.
    void mediaFolderViewDidDragMediaSource(MediaFolderView* view, const std::shared_ptr<TLMediaSource>& dragged,
                                           const std::shared_ptr<TLFolder>& folder) override;
    // The folder shown after deleting `folder`.
    std::shared_ptr<TLFolder> folderAfterDeleting(const std::shared_ptr<TLFolder>& folder) const;
    bool mediaListViewCanReloadData(MediaListView* view) override;
    void mediaListViewDidSelectSources(MediaListView* view, const Sources& items) override;
    void mediaListViewDidDoubleClicked(MediaListView* view, const std::shared_ptr<TLMediaSource>& item) override;
    void mediaListViewDidUnSelectedFiles(MediaListView* view) override;
    void mediaListViewDidRenameFinish(const std::shared_ptr<TLMediaSource>& item, const QString& originalName);
    void mediaListViewDidRenameFinish(MediaListView* view, const std::shared_ptr<TLMediaSource>& item,
                                      const QString& originalName) override;
    void mediaListViewDidChooseRecordWithType(MediaListView* view, int type, const MediaRecordDevice& device) override;
    bool mediaListViewShouldShowAddBtn(MediaListView* view, const std::shared_ptr<TLMediaSource>& item) override;
    // The time is not used: the item goes in at the playhead.
    void mediaListViewDidAddSourceToProject(MediaListView* view, const FileDragModel& model, double time) override;
    // Puts the item's clip at 0 on the current (or a free) track and moves every unlocked track's
    // clips on by its length, as one undo step; false when nothing was added.
    bool mediaListViewDidAddSourceAtHead(const FileDragModel& model);
    void mediaListViewDidAddSourceAtHead(MediaListView* view, const FileDragModel& model) override;
    // Points the clips of the old file at the new one; false (nothing changed) when the new file is
    // of another kind or missing.
    bool mediaListViewDidReconnect(const QString& oldPath, const QString& newPath);
    void mediaListViewDidReconnect(MediaListView* view, const QString& oldPath, const QString& newPath) override;
    void mediaListViewDidReloadMediaSourceInfo(const std::shared_ptr<TLMediaSource>& item,
                                               const QString& originalFilePath);
    void mediaListViewDidReloadMediaSourceInfo(MediaListView* view, const std::shared_ptr<TLMediaSource>& item,
                                               const QString& originalFilePath) override;
    // The help page about recording phones and tablets, and the address it opens.
    void mediaListViewDidShowIOSecordMoreDetailInfo(MediaListView* view) override;
    static QString recordHelpAddress();

    std::vector<std::shared_ptr<TLMediaSource>>& needFetchMediaSources() { return needFetchMediaSources_; }
    const std::vector<std::shared_ptr<TLMediaSource>>& importedBigImgFiles() const { return importedBigImgFiles_; }
    // No file of the last import is still being probed, measured or reduced.
    bool isImportFinished() const
    {
        return needFetchMediaSources_.empty() && reducingPictures_.empty() && !isFetchingMediaSourceInfo();
    }
    // What a probe found: an error text, or the clip kind (1 video, 3 sound) and the encode information.
    struct ProbeResult {
        QString error;
        int32_t sourceType = 0;
        QVariantMap encodeInfo;
        // Why a refused file cannot be read, which the user is told; a probe past its time says so instead.
        media::UnreadableReason reason = media::UnreadableReason::Damaged;
        bool timedOut = false;
    };
    // Probes one file; `done` runs once, on the main thread. Tests put their own here.
    using Prober = std::function<void(const QString& path, std::function<void(const ProbeResult&)> done)>;
    void setProber(Prober prober) { prober_ = std::move(prober); }
    // A probe that has not answered by then counts as refused (seconds).
    void setProbeTimeout(double seconds) { probeTimeout_ = seconds; }
    // After an import that left pictures too large to import: the notice over
    // the window (unless the user asked not to be reminded), then `addItems`
    // adds the waiting items; without the notice they are added at once.
    void showImportBigImagesNotice(std::function<void()> addItems);
    ImportBigImagesController* bigImgWindowVC() const;
    // Lets go of the process's probe flag when this editor's probe holds it.
    void releaseFetch();

    // The folder question: 1 "files ... deleted at the same time", 2 "clips in the track" too; true deletes.
    std::function<bool(int message)> folderDeleteQuestion;
    // What a record choice or the help page opens; tests put their own here.
    std::function<void(int recorder, const MediaRecordDevice& device)> recorderStarter;
    std::function<void(const QString& address)> helpOpener;

private:
    EditViewController& editor() const { return context_.editor(); }
    void probeFinished(const std::shared_ptr<TLMediaSource>& item, unsigned number, const ProbeResult& result);
    void continueProbing();
    void updateLoadProgress();
    void removeProgressWindow();

    EditContext context_;
    std::vector<std::shared_ptr<TLMediaSource>> needFetchMediaSources_;
    std::vector<std::shared_ptr<TLMediaSource>> importedBigImgFiles_;
    // Pictures of the import still being read on the pictures' worker
    // (measured, thumbnailed, an oversized one reduced).
    std::vector<std::shared_ptr<TLMediaSource>> reducingPictures_;
    // One line per file an import could not take, naming it and why.
    QStringList importErrors_;
    QPointer<QWidget> importProgressWindow_;
    QPointer<QTimer> progressTimer_;
    double importProgress_ = 0;
    Prober prober_;
    double probeTimeout_ = 30;
    // Re-probes asked for while a probe ran, run after it.
    std::vector<std::pair<std::shared_ptr<TLMediaSource>, std::function<void()>>> pendingProbes_;
    std::function<void()> probeCompletion_;
    unsigned probeNumber_ = 0;
    // This editor's probe is the one running (the running flag is the process's).
    bool ownsFetch_ = false;
    // The file the viewer previews from the media bin.
    QString previewedPath_;
    QPointer<ImportBigImagesController> bigImgWindowVC_;
};
