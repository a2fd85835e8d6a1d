/*
 * Brings dropped files into the project's media bin and carries out what the bin's folders and
 * items ask for. A picture is measured on the main thread and read on a serial worker queue;
 * anything else waits in `needFetchMediaSources_` and is probed one at a time. Both paths meet in
 * `mediaListViewDidImportFileFinish`, which holds back until neither has work left, then reports
 * errors and saves. Workers hand results to the main queue, where items are changed. Later
 * requests (preview, add, rename, delete, relink) tie an item to its clips by comparing file
 * paths, so the two must stay equal.
 */
#include "editor/EditMediaController.h"

#include "editor/DeleteQuestion.h"
#include "editor/EditViewController.h"
#include "platform/foundation/FileUtils.h"
#include "platform/foundation/FileNames.h"

#include "editor/EditWindow.h"
#include "editor/ImportBigImagesController.h"
#include "editor/MediaThumbnailPass.h"

#include "media/FileDragModel.h"
#include "stock/ThirdSourceManager.h"

#include "Core/Export/VEConvert.h"
#include "Core/Export/VEConvertManager.h"
#include "Core/Export/VEMediaProbe.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VESource.h"
#include "projects/TLFolder.h"
#include "media/ImportProgressWindow.h"
#include "projects/TLFolderManager.h"
#include "shell/TLMediaModel.h"
#include "projects/TLMediaSource.h"
#include "projects/ProjectEditorState.h"
#include "uikit/Localized.h"
#include "uikit/TLAlertView.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPointer>
#include <QSaveFile>
#include <QTimer>

#include <algorithm>
#include <cmath>

// From the bin's requests.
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

// Inclusive, and tested on each side separately: 5000 x 5000 stays whole, while 5001 x 100 is
// replaced in the project by a reduced copy.
constexpr int kLargestImageSide = 5000;
// The most a picture may take whole while it is read: a reader that cannot
// decode at a reduced size, or falls back to a whole decode for a kind it
// cannot scale as it reads (Qt's PNG reader for grey, palette, interlaced or
// 16-bit pictures), holds the picture at four bytes a pixel, and its scaled
// copy beside it. A picture beyond it is refused.
constexpr int kLargestWholePictureMB = 96;
// Added at every timer tick, so the bar moves by 0.1 a second and takes about ten seconds to reach
// 0.99, however fast the probes answer.
constexpr double kProgressTick = 0.001;
constexpr int kProgressIntervalMs = 10;

// One flag for the whole process, shared by all editors, so two windows never probe together. It
// is returned by reference because callers both test and set it; whoever sets it must also record
// that in `ownsFetch_`.
bool& fetchingFlag()
{
    static bool fetching = false;
    return fetching;
}

// Probes on the global pool; the answer is handed to the main thread.
void probeWithConvert(const QString& path, std::function<void(const EditMediaController::ProbeResult&)> done)
{
    // The closure owns its copies of the path and the callback, since the caller has returned by
    // the time the pool runs it. `done` itself runs on the main thread, so it may touch items and
    // windows.
    foundation::startOnThreadPool([path, done = std::move(done)] {
        EditMediaController::ProbeResult result;
        QVariantMap error;
        const auto convert = VEConvert::initWithInputPath(path, &error);
        const auto source = convert ? convert->source() : nullptr;
        // Only video and sound pass. A picture, or a source of another kind, is refused even when
        // the converter opened it without an error.
        if (!convert || !error.isEmpty() || !source ||
            (source->sourceType() != VESourceTypeVideo && source->sourceType() != VESourceTypeAudio)) {
            // Callers recognise a failure by a non-empty error, so "refused" stands in when the
            // converter gave no message. What the user reads comes from `reason`, not from this
            // text.
            result.error = error.value(QStringLiteral("message"), QStringLiteral("refused")).toString();
            result.reason = media::unreadableReason(path);
        } else {
            result.sourceType = source->sourceType();
            result.encodeInfo = convert->inputSourceInfo();
        }
        foundation::DispatchQueue::main()->async([result, done] { done(result); });
    });
}

// Writes the picture in the format its file name's extension names.
bool savePicture(const QImage& image, const QString& path)
{
    const QByteArray format = QFileInfo(path).suffix().toLower().toLatin1();
    // The picture goes to a temporary file that replaces `path` only on commit. A failed or
    // interrupted write therefore leaves no half-written picture under the final name.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QImageWriter writer(&file, format);
    return writer.write(image) && file.commit();
}

// Whether the picture of `size` pixels is more than a whole decode may hold.
bool tooLargeWhole(QSize size)
{
    // Widened to 64 bits before multiplying, so large sides cannot overflow an int. The bound is
    // 100,663,296 bytes: 6000 x 4000 needs 96,000,000 and passes, 6000 x 4200 needs 100,800,000
    // and does not.
    return qint64(size.width()) * size.height() * 4 > qint64(kLargestWholePictureMB) << 20;
}

// The picture at `size`. A reader that can decode at a reduced size (PNG row
// by row, JPEG by its own scaling) never holds the whole picture; any other
// decodes it whole within a bound, and a picture beyond it is refused:
// `tooLarge` says so when that was why it gave nothing.
QImage readReduced(const QString& path, QSize size, QSize whole, bool* tooLarge)
{
    *tooLarge = false;
    QFile file;
    if (!foundation::openForReading(file, path))
        return {};
    QImageReader reader(&file);
    reader.setAutoTransform(true);
    // Qt counts this limit in megabytes and gives a null picture when a decode would need more,
    // which is how a reader that falls back to a whole decode is stopped.
    reader.setAllocationLimit(kLargestWholePictureMB);
    if (reader.supportsOption(QImageIOHandler::ScaledSize)) {
        // The reader scales the picture as it is stored, before it turns it upright.
        if (reader.transformation() & QImageIOHandler::TransformationRotate90)
            size.transpose();
        // `size` is for the upright picture, so for one stored with a quarter turn a wanted 1000 x
        // 1500 is requested as 1500 x 1000. The automatic transform then turns the result back.
        reader.setScaledSize(size);
        const QImage picture = reader.read();
        *tooLarge = picture.isNull() && tooLargeWhole(whole);
        return picture;
    }
    // Decided before any pixel is read, because this reader has no way to decode less than the
    // whole picture.
    if (tooLargeWhole(whole)) {
        *tooLarge = true;
        return {};
    }
    const QImage picture = reader.read();
    // The aspect ratio can be ignored because the caller worked out `size` in the picture's own
    // proportions. A null picture is passed on unscaled, so the caller can look up why the read
    // failed.
    return picture.isNull() ? picture : picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// The import's pictures are read on one worker, one after another: a batch
// of large pictures holds at most what its largest one needs, not the sum.
const std::shared_ptr<foundation::DispatchQueue>& pictureQueue()
{
    // Created on first use and kept for the life of the process, so imports from several editors
    // share the one worker and its memory bound.
    static const std::shared_ptr<foundation::DispatchQueue> queue =
        foundation::DispatchQueue::serial(QStringLiteral("importPictures"));
    return queue;
}

// What the user is told of a file the import could not take.
QString unreadableMessage(const QString& path, media::UnreadableReason reason)
{
    const char* text = "";
    switch (reason) {
    case media::UnreadableReason::Missing:
        text = "\u201C%1\u201D could not be found.";
        break;
    case media::UnreadableReason::NotAFile:
        text = "\u201C%1\u201D is not a file that can be imported.";
        break;
    case media::UnreadableReason::NoPermission:
        text = "You have no permission to read \u201C%1\u201D.";
        break;
    case media::UnreadableReason::NotMedia:
        text = "\u201C%1\u201D is not a video, sound or picture file.";
        break;
    case media::UnreadableReason::Damaged:
        text = "\u201C%1\u201D is damaged. Please select another file.";
        break;
    }
    // The text is translated while it still holds its placeholder, because the unfilled sentence
    // is the lookup key. Filling in the name first would leave nothing to match.
    return uikit::localizedString(QString::fromUtf8(text)).arg(foundation::shownFileName(QFileInfo(path).fileName()));
}

// What the user is told of a picture too large to be read.
QString tooLargeMessage(const QString& path, QSize size)
{
    return uikit::localizedString(QStringLiteral("\u201C%1\u201D is too large to import (%2 \u00D7 %3 pixels)."))
        .arg(foundation::shownFileName(QFileInfo(path).fileName()))
        .arg(size.width())
        .arg(size.height());
}

} // namespace

// Checks a file before it is used and calls `accepted` only if it can be read; otherwise the user
// gets a toast. The answer may come at once, for a file of the bin, or later on the main thread
// after a probe. Without a project, or when this controller is gone by then, neither happens, so a
// caller must not count on an answer.
void EditMediaController::checkDroppedFile(const QString& path, std::function<void()> accepted)
{
    if (!context_.project())
        return;
    // A file of the bin was checked when it came in.
    const auto& items = ProjectEditorState::of(*context_.project()).mediaSources;
    if (std::any_of(items.begin(), items.end(), [&](const auto& item) {
            return item && (item->filePath == path || item->originalFilePath == path);
        })) {
        accepted();
        return;
    }
    QPointer<EditMediaController> self(this);
    auto refuse = [self, path](media::UnreadableReason reason) {
        if (!self)
            return;
        // The text is recorded even when there is no window to show it on.
        self->context_.lastToast() = unreadableMessage(path, reason);
        if (self->context_.window())
            TLAlertView::alertView()->showFromView(self->context_.window(), self->context_.lastToast());
    };
    // The extension only chooses which check runs; the content decides whether the file is
    // accepted. Pictures need their own route because the converter probe refuses them.
    if (TLMediaModel::model().supportImageTypes().contains(QFileInfo(path).suffix())) {
        foundation::startOnThreadPool([self, path, accepted = std::move(accepted), refuse] {
            // Either reader recognising the file is enough. Both look at the file on the pool, so
            // a slow disk does not hold up the main thread.
            const bool picture = VEMediaProbe::pictureSize(path).isValid() || QImageReader(path).canRead();
            // The reason is looked up only for a file that failed. For a recognised picture the
            // value is a filler that is never shown.
            const media::UnreadableReason reason = picture ? media::UnreadableReason::Damaged : media::unreadableReason(path);
            foundation::DispatchQueue::main()->async([self, picture, reason, accepted, refuse] {
                if (!self)
                    return;
                if (picture)
                    accepted();
                else
                    refuse(reason);
            });
        });
        return;
    }
    auto answer = [self, accepted = std::move(accepted), refuse](const ProbeResult& result) {
        if (!self)
            return;
        if (result.error.isEmpty())
            accepted();
        else
            refuse(result.reason);
    };
    // An installed prober takes the place of the converter, and its answer goes through the same
    // handler, so it has to fill in `error` and `reason` in the same way.
    if (prober_)
        prober_(path, answer);
    else
        probeWithConvert(path, answer);
}

bool EditMediaController::isFetchingMediaSourceInfo()
{
    return fetchingFlag();
}

// Clears the shared flag only if this editor set it, so closing one editor cannot release a probe
// that another has under way. A second call does nothing.
void EditMediaController::releaseFetch()
{
    // An editor that closes while its probe runs never hears the answer: the next editor's
    // imports must not wait for it.
    if (ownsFetch_)
        fetchingFlag() = false;
    ownsFetch_ = false;
}

QWidget* EditMediaController::importProgressWindow() const
{
    return importProgressWindow_;
}

// Picks the folder for new items: the one selected in the folder view, then the manager's own
// selection, then the default media folder. It is null without a project or a folder manager, and
// items made then carry an empty folder id.
std::shared_ptr<TLFolder> EditMediaController::importTargetFolder() const
{
    if (editor().mediaFolderView() && editor().mediaFolderView()->selFolder())
        return editor().mediaFolderView()->selFolder();
    if (!context_.project())
        return nullptr;
    const auto& manager = ProjectEditorState::of(*context_.project()).folderManager;
    if (!manager)
        return nullptr;
    return manager->selectFolder() ? manager->selectFolder() : manager->defaultMediaFolder();
}

// Returns the first free number from `candidate` upwards. With 100 and 102 in the bin and 101 held
// by a large picture, a candidate of 100 becomes 103. Large pictures count although they are not
// in the bin yet, because ids also name the copies and thumbnails on disk, and a shared id would
// overwrite them.
QString EditMediaController::uniqueMediaSourceID(qint64 candidate,
                                                 const std::vector<std::shared_ptr<TLMediaSource>>& items,
                                                 const std::vector<std::shared_ptr<TLMediaSource>>& bigImages)
{
    // Counted up until no item of either list has it: one pass may step onto an id it passed.
    auto taken = [&](qint64 id) {
        // An id that is not a number converts to 0 with `ok` false. Testing `ok` keeps such an
        // item from blocking the id 0.
        auto has = [id](const std::shared_ptr<TLMediaSource>& item) {
            bool ok = false;
            return item && item->mediaSourceID.toLongLong(&ok) == id && ok;
        };
        return std::any_of(items.begin(), items.end(), has) || std::any_of(bigImages.begin(), bigImages.end(), has);
    };
    while (taken(candidate))
        ++candidate;
    return QString::number(candidate);
}

// Fits the picture into 3840 x 2160, or 2160 x 3840 when it is taller than wide, then halves both
// sides. For 7680 x 5760 the scale is the smaller of 0.5 and 0.375, giving 2880 x 2160 and finally
// 1440 x 1080. Both sides must be above zero, since they are divisors; the import turns empty
// sizes away before calling this.
QSize EditMediaController::reducedImageSize(QSize size)
{
    const double w = size.width();
    const double h = size.height();
    double s = std::min(3840.0 / w, 2160.0 / h);
    if (h > w)
        s = std::min(2160.0 / w, 3840.0 / h);
    return QSize(int(w * s) / 2, int(h * s) / 2);
}

// Queues every file first and starts the work afterwards, so the whole drop ends in one report.
// Files found inside a folder are filtered by extension, while a file dropped by itself goes in
// unfiltered and is left to its probe to refuse.
void EditMediaController::mediaListViewDidImportFiles(MediaListView*, const QList<QUrl>& urls)
{
    if (!context_.project())
        return;
    const QStringList& importable = TLMediaModel::model().supportDragTypes();
    bool importedFolder = false;
    for (const QUrl& url : urls) {
        const std::shared_ptr<TLFolder> folder = importTargetFolder();
        const QString path = foundation::localFileOfUrl(url);
        const QFileInfo info(path);
        if (info.isDir()) {
            importedFolder = true;
            // One level, in listing order; sub-folders are not entered.
            const QFileInfoList entries = QDir(path).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
            for (const QFileInfo& entry : entries)
                if (importable.contains(entry.suffix()))
                    createMediaSourceFromPath(entry.absoluteFilePath(), folder);
        } else {
            createMediaSourceFromPath(path, folder);
        }
    }
    if (editor().mediaFolderView())
        editor().mediaFolderView()->reloadData();
    // After a folder import the target folder is opened and selected, and selecting it hands the
    // folder to the media list. Without a folder among the files, a plain reload of the list is
    // enough.
    if (importedFolder && editor().mediaFolderView()) {
        if (const auto folder = importTargetFolder()) {
            folder->isExpand = true;
            editor().mediaFolderView()->setSelFolder(folder);
            mediaFolderViewDidSelectFolder(editor().mediaFolderView(), folder);
        }
    } else if (editor().mediaListView()) {
        editor().mediaListView()->reloadData();
    }
    // Only the first item is started here; each finished probe starts the next. With nothing to
    // probe, as when everything was a picture or a duplicate, the finish step is called directly,
    // and it returns early while pictures are still being read.
    if (!needFetchMediaSources_.empty())
        reloadMediaSourceInfo(needFetchMediaSources_.front(), [] {});
    else
        mediaListViewDidImportFileFinish(editor().mediaListView());
}

// Returns the path to use in the project: the same path for a file outside the download folder,
// the project's copy for a stock download, or an empty string when copying failed and the user has
// been told.
QString EditMediaController::stockFileInProject(const QString& path)
{
    const QFileInfo downloaded(path);
    // The closing slash makes this a test for being inside the folder. Without it a neighbouring
    // folder whose name merely begins the same way would match.
    const QString downloads = QDir(ThirdSourceManager::manager().rootFolder()).absolutePath() + QLatin1Char('/');
    if (!context_.project() || !downloaded.absoluteFilePath().startsWith(downloads))
        return path;
    // The project keeps its own copy, in a folder of the stock kind, so its package is whole.
    const QString projectPath = context_.project()->projectPath();
    // The download's parent folder names the kind, so "video/a.mp4" among the downloads becomes
    // "video/texture/a.mp4" in the project.
    const QDir folder(QDir(projectPath).filePath(downloaded.absoluteDir().dirName() + QStringLiteral("/texture")));
    const QString copy = folder.filePath(downloaded.fileName());
    // A copy already there is this same download.
    if (!foundation::fileExists(copy) && (!QDir().mkpath(folder.path()) || !QFile::copy(path, copy))) {
        // Removes whatever a failed copy left behind. A partial file would satisfy the existence
        // test next time and be taken for the finished copy.
        QFile::remove(copy);
        editor().timelineEdits().showToast(QStringLiteral("The file could not be copied into the project."));
        return {};
    }
    return copy;
}

void EditMediaController::importStockFile(const FileDragModel& file)
{
    if (!context_.project() || !file.isThirdSource || file.filePath.isEmpty())
        return;
    if (!foundation::fileExists(file.filePath)) {
        // Into the bin once its download is there.
        editor().waitingAddSources().append(QVariantMap{{QStringLiteral("filePath"), file.filePath},
                                              {QStringLiteral("dragModel"), file.info()},
                                              {QStringLiteral("toMediaBin"), true}});
        ThirdSourceManager::manager().downloadSourceModelWithPath(file.filePath);
        return;
    }
    // An empty result means the copy failed and a toast is already up, so nothing more is said
    // here. A good copy then takes the same route as any dropped file.
    const QString copy = stockFileInProject(file.filePath);
    if (!copy.isEmpty())
        mediaListViewDidImportFiles(editor().mediaListView(), {QUrl::fromLocalFile(copy)});
}

void EditMediaController::mediaListViewDidDropStockFile(MediaListView*, const FileDragModel& file)
{
    importStockFile(file);
}

// Makes the bin item for one file and queues its reading. Pictures start at once on the worker
// queue, but other files only join `needFetchMediaSources_`, so the caller has to start the
// probing afterwards. A file already in the same folder is skipped silently, also when the bin
// holds a reduced copy made from it; the same file in another folder gets an item of its own.
void EditMediaController::createMediaSourceFromPath(const QString& path, const std::shared_ptr<TLFolder>& folder)
{
    if (!context_.project() || path.isEmpty())
        return;
    auto& items = ProjectEditorState::of(*context_.project()).mediaSources;
    const QString folderID = folder ? folder->folderID : QString();
    // The same file once per folder.
    for (const auto& item : items)
        if (item && item->folderID == folderID &&
            (item->filePath == path || (!item->originalFilePath.isEmpty() && item->originalFilePath == path)))
            return;

    auto item = TLMediaSource::init();
    // Pictures still being read and those waiting for the notice may be absent from the bin, yet
    // their ids are taken, so both lists are searched for clashes.
    std::vector<std::shared_ptr<TLMediaSource>> bigImages = importedBigImgFiles_;
    bigImages.insert(bigImages.end(), reducingPictures_.begin(), reducingPictures_.end());
    item->mediaSourceID = uniqueMediaSourceID(item->mediaSourceID.toLongLong(), items, bigImages);
    item->filePath = path;
    item->fileName = QFileInfo(path).fileName();
    item->createDateStr = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));

    // The item appears in the bin before its kind and length are known; the probe fills them in,
    // or takes the item out again if it refuses the file.
    if (!TLMediaModel::model().supportImageTypes().contains(QFileInfo(path).suffix())) {
        item->folderID = folderID;
        items.push_back(item);
        needFetchMediaSources_.push_back(item);
        return;
    }
    // Measured from its header: no pixel is decoded on the main thread.
    const QSize size = VEMediaProbe::pictureSize(path);
    item->sourceType = 2;
    item->sourceSize = QSizeF(size);
    item->folderID = folderID;
    const bool whole = size.isValid() && size.width() <= kLargestImageSide && size.height() <= kLargestImageSide;
    // A picture kept whole is in the bin at once, in the import's order; its thumbnail follows.
    if (whole)
        items.push_back(item);
    // Named by the item's id rather than the picture's name, so two pictures called the same in
    // different folders do not overwrite each other's copy.
    const QString copyPath =
        QDir(context_.project()->projectPath()).filePath(item->mediaSourceID + QStringLiteral(".png"));
    const QString thumbnailPath = ProjectEditorState::thumbnailPath(*context_.project(), item->mediaSourceID);
    // Registered before the read is queued. The finish step waits for this list to empty, and an
    // item added later could let the import end too early.
    reducingPictures_.push_back(item);
    QPointer<EditMediaController> self(this);
    // Held by the read: a read still running at exit hands its answer to this
    // main queue, which drops it once the application has gone.
    std::shared_ptr<foundation::DispatchQueue> main = foundation::DispatchQueue::main();
    pictureQueue()->async([self, main, item, path, copyPath, thumbnailPath, size, whole] {
        if (!QCoreApplication::instance())
            return;
        // Stays empty unless the picture itself could not be taken. A thumbnail that fails is not
        // a refusal: the item remains in the bin without one.
        QString refusal;
        QImage thumbnail;
        bool reduced = false;
        if (!size.isValid() || size.isEmpty()) {
            refusal = unreadableMessage(path, media::unreadableReason(path));
        } else if (whole) {
            bool written = false;
            thumbnail = TLMediaSource::writeThumbImg(path, thumbnailPath, &written);
            if (!written)
                thumbnail = {};
        } else {
            // Reduced once, so the rest of the editor only ever reads the copy.
            bool tooLarge = false;
            const QImage copy = readReduced(path, reducedImageSize(size), size, &tooLarge);
            // All three must hold, in this order: the picture was decoded, the copy was written,
            // and a regular file is found at its path. Only then is the item pointed at the copy.
            reduced = !copy.isNull() && savePicture(copy, copyPath) && foundation::isRegularFile(copyPath);
            if (reduced) {
                bool written = false;
                thumbnail = TLMediaSource::writeThumbImg(copyPath, thumbnailPath, &written);
                if (!written)
                    thumbnail = {};
            } else {
                // Size is blamed only when it was the cause; otherwise the file is examined for
                // the real reason, so a small damaged picture is not reported as too large.
                refusal = tooLarge ? tooLargeMessage(path, size) : unreadableMessage(path, media::unreadableReason(path));
            }
        }
        main->async([self, item, reduced, refusal, thumbnail, copyPath, thumbnailPath, path] {
            if (!self)
                return;
            // The item changes over to the copy on the main thread, where the rest of the editor
            // reads it. Its original path is kept so that importing the same picture again is
            // recognised.
            if (reduced) {
                item->filePath = copyPath;
                item->originalFilePath = path;
            }
            self->pictureRead(item, reduced, refusal, thumbnail, thumbnailPath);
        });
    });
}

// Settles one picture on the main thread. A reduced one waits in `importedBigImgFiles_` for the
// notice, a refused one leaves a line for the toast, and one kept whole is already in the bin and
// only announces its new thumbnail.
void EditMediaController::pictureRead(const std::shared_ptr<TLMediaSource>& item, bool reduced, const QString& refusal,
                                      const QImage& thumbnail, const QString& thumbnailPath)
{
    // Taken off the list first, because the test at the end asks whether this was the last
    // picture.
    reducingPictures_.erase(std::remove(reducingPictures_.begin(), reducingPictures_.end(), item), reducingPictures_.end());
    if (!thumbnail.isNull()) {
        item->thumbImg = thumbnail;
        item->thumbImg_FilePath = thumbnailPath;
    }
    if (reduced) {
        importedBigImgFiles_.push_back(item);
    } else if (!refusal.isEmpty()) {
        importErrors_ << refusal;
    } else if (!thumbnail.isNull()) {
        foundation::NotificationCenter::defaultCenter().post(
            TLMediaSource::kInfoUpdateNotification, QVariantMap{{QStringLiteral("filePath"), item->filePath}});
    }
    if (reducingPictures_.empty())
        mediaListViewDidImportFileFinish(editor().mediaListView());
}

// Probes one item, or parks the request while any editor is probing. `completion` runs after this
// editor's whole queue has drained, not right after this item, and a null item returns without
// running it.
void EditMediaController::reloadMediaSourceInfo(const std::shared_ptr<TLMediaSource>& item,
                                                std::function<void()> completion)
{
    if (!item)
        return;
    if (fetchingFlag()) {
        // Runs once the probe under way is done (a relink waits for its probe).
        pendingProbes_.emplace_back(item, std::move(completion));
        return;
    }
    fetchingFlag() = true;
    ownsFetch_ = true;
    probeCompletion_ = std::move(completion);
    // The sheet is opened by the first probe of a batch and stays for the following ones, so it
    // does not flicker between files. The timer below is kept in the same way.
    if (!importProgressWindow_ && context_.window()) {
        auto* sheet = ImportProgressWindow::progressWindow(context_.window());
        sheet->setWindowModality(Qt::WindowModal);
        importProgress_ = 0;
        sheet->open();
        importProgressWindow_ = sheet;
    }
    if (!progressTimer_) {
        progressTimer_ = new QTimer(this);
        connect(progressTimer_, &QTimer::timeout, this, [this] { updateLoadProgress(); });
        progressTimer_->start(kProgressIntervalMs);
    }
    // Each probe gets its own number, which both its answer and its timeout carry. `probeFinished`
    // uses it to tell the current probe from an older one.
    const unsigned number = ++probeNumber_;
    QPointer<EditMediaController> self(this);
    auto answer = [self, item, number](const ProbeResult& result) {
        if (self)
            self->probeFinished(item, number, result);
    };
    // `probeTimeout_` is in seconds. A file that never answers would otherwise keep the shared
    // flag set and block every later import.
    QTimer::singleShot(int(probeTimeout_ * 1000), this, [answer] {
        ProbeResult late;
        late.error = QStringLiteral("The file did not answer in time.");
        late.timedOut = true;
        answer(late);
    });
    if (prober_)
        prober_(item->filePath, answer);
    else
        probeWithConvert(item->filePath, answer);
}

// Takes whichever comes first, the answer or the timeout, stores the result in the item and moves
// the queue on. Every path past the first test must reach `continueProbing`, or the remaining
// files are never probed and the progress sheet stays open.
void EditMediaController::probeFinished(const std::shared_ptr<TLMediaSource>& item, unsigned number,
                                        const ProbeResult& result)
{
    // A late answer (after the timeout, or the other way round) is dropped.
    if (number != probeNumber_ || !fetchingFlag())
        return;
    // Makes the other answer stale. If probe 5 answers, the number becomes 6, so the timeout still
    // carrying 5 is dropped, and the next probe runs as 7.
    ++probeNumber_;
    fetchingFlag() = false;
    ownsFetch_ = false;
    needFetchMediaSources_.erase(std::remove(needFetchMediaSources_.begin(), needFetchMediaSources_.end(), item),
                                 needFetchMediaSources_.end());
    // With the project gone there is no bin to update, but the queue is still drained so that the
    // sheet closes and the completion runs.
    if (!context_.project() || context_.isClosed()) {
        continueProbing();
        return;
    }
    if (!result.error.isEmpty()) {
        // A refused item leaves the bin. The relink relies on this: it looks for its item there to
        // learn whether the new file was accepted.
        ProjectEditorState::deleteMeidaSource(*context_.project(), item);
        importErrors_ << (result.timedOut ? uikit::localizedString(QStringLiteral("\u201C%1\u201D did not answer in time."))
                                                .arg(foundation::shownFileName(QFileInfo(item->filePath).fileName()))
                                          : unreadableMessage(item->filePath, result.reason));
        continueProbing();
        return;
    }
    item->sourceType = result.sourceType;
    item->configWithConvertInfo(result.encodeInfo);
    // A video stored with a quarter turn is shown upright, so its sides change places: 1920 x 1080
    // at 90 or 270 degrees becomes 1080 x 1920, while 0 and 180 leave it alone.
    if (item->sourceType == 1 && result.encodeInfo.value(EncodeInfoVideoAngle).toInt() % 180 == 90)
        item->sourceSize.transpose();
    continueProbing();
    foundation::NotificationCenter::defaultCenter().post(
        TLMediaSource::kInfoUpdateNotification, QVariantMap{{QStringLiteral("filePath"), item->filePath}});
}

// Starts the next queued item, or closes the batch when none is left. The completion is handed
// from probe to probe and runs once, at the end.
void EditMediaController::continueProbing()
{
    if (!needFetchMediaSources_.empty()) {
        reloadMediaSourceInfo(needFetchMediaSources_.front(), std::move(probeCompletion_));
        return;
    }
    mediaListViewDidImportFileFinish(editor().mediaListView());
    // Moved out of the field now, because a new probe may start during the delay below and put its
    // own completion there.
    auto completion = std::move(probeCompletion_);
    probeCompletion_ = nullptr;
    QPointer<EditMediaController> self(this);
    QTimer::singleShot(100, this, [self, completion] {
        if (self)
            self->removeProgressWindow();
        if (completion)
            completion();
        // A re-probe asked for while this queue ran goes next, with its own completion.
        if (self && !self->pendingProbes_.empty() && !fetchingFlag()) {
            // Taken off the list before it is started, since starting it may add to the same list.
            // One request is released per drained queue; the others follow as that one ends.
            auto next = std::move(self->pendingProbes_.front());
            self->pendingProbes_.erase(self->pendingProbes_.begin());
            self->reloadMediaSourceInfo(next.first, std::move(next.second));
        }
    });
}

void EditMediaController::updateLoadProgress()
{
    if (!importProgressWindow_)
        return;
    // The bar runs on time, held back by the number of files left: with four waiting it stops near
    // 0.25, with two near 0.5, and with one it may go on to about 0.99. The final step to 1 is
    // left to `removeProgressWindow`.
    const double ceiling = needFetchMediaSources_.empty() ? 1.0 : 1.0 / double(needFetchMediaSources_.size());
    importProgress_ = std::min(importProgress_, ceiling);
    if (importProgress_ <= 0.99)
        importProgress_ += kProgressTick;
    if (auto* sheet = qobject_cast<ImportProgressWindow*>(importProgressWindow_.data()))
        sheet->setProgress(importProgress_);
}

double EditMediaController::importProgress() const
{
    return importProgress_;
}

void EditMediaController::removeProgressWindow()
{
    if (progressTimer_) {
        progressTimer_->stop();
        progressTimer_->deleteLater();
        progressTimer_ = nullptr;
    }
    if (!importProgressWindow_)
        return;
    importProgress_ = 1;
    if (auto* shown = qobject_cast<ImportProgressWindow*>(importProgressWindow_.data()))
        shown->setProgress(1);
    // The field is cleared at once while the old sheet shows a full bar for another 100 ms. An
    // import starting in that moment therefore opens its own sheet instead of using one about to
    // be deleted.
    QPointer<QWidget> sheet = importProgressWindow_;
    importProgressWindow_ = nullptr;
    QTimer::singleShot(100, this, [sheet] {
        if (sheet) {
            sheet->hide();
            sheet->deleteLater();
        }
    });
}

// The common end of an import, called from both the probe queue and the picture queue. Whichever
// ends first returns at the test below, and the later one does the work. It also runs when nothing
// was queued, so each step has to cope with empty lists.
void EditMediaController::mediaListViewDidImportFileFinish(MediaListView*)
{
    if (!needFetchMediaSources_.empty() || !reducingPictures_.empty() || !context_.project())
        return;
    if (!importedBigImgFiles_.empty()) {
        QPointer<EditMediaController> self(this);
        showImportBigImagesNotice([self] {
            if (!self || !self->context_.project())
                return;
            // The bin is looked up again here instead of being captured, because this may run long
            // after the import, once the user has closed the notice.
            auto& items = ProjectEditorState::of(*self->context_.project()).mediaSources;
            items.insert(items.end(), self->importedBigImgFiles_.begin(), self->importedBigImgFiles_.end());
            self->importedBigImgFiles_.clear();
            if (self->editor().mediaListView())
                self->editor().mediaListView()->reloadData();
        });
    }
    if (!importErrors_.isEmpty()) {
        // One toast per import, a line for every file that could not be read, naming it and why.
        const QString text = importErrors_.join(u'\n');
        // Cleared before the toast is shown, so the next import does not repeat these lines.
        importErrors_.clear();
        context_.lastToast() = text;
        if (context_.window())
            TLAlertView::alertView()->showFromView(context_.window(), text);
    }
    ProjectEditorState::save_MediaSourceInfo(*context_.project());
    if (editor().mediaListView())
        editor().mediaListView()->reloadData();
    // Video items get their bin pictures one after another.
    editor().thumbnails()->reloadMediaSourceImage(context_.project());
}

namespace {

using MediaList = std::vector<std::shared_ptr<TLMediaSource>>;

// The help page of the editor's questions about recording; fixed here, never read from a setting.
const char* const kRecordHelpAddress = "https://www.tavlo.com/tavloeditor/faq?editor=9";

// Clip roles the edit service takes for a media kind: video 0, picture 1 (a GIF 2), sound 5.
int subTypeOf(const TLMediaSource& item)
{
    if (item.sourceType == 3)
        return VESourceSubTypeMusic;
    if (item.sourceType == 2)
        return QFileInfo(item.filePath).suffix().compare(QStringLiteral("gif"), Qt::CaseInsensitive) == 0
                   ? VESourceSubTypeGif
                   : VESourceSubTypeImage;
    return VESourceSubTypeVideo;
}

int64_t trackTypeOfMedia(int32_t sourceType)
{
    if (sourceType == 1 || sourceType == 2)
        return VETrackTypeVideo;
    if (sourceType == 3)
        return VETrackTypeAudio;
    // An unknown kind, such as an item not probed yet, gives 0, which callers read as having no
    // track rule.
    return 0;
}

bool isUsed(const VEProject& project, const QString& path)
{
    const auto clips = project.allSources();
    return std::any_of(clips.begin(), clips.end(), [&](const auto& clip) { return clip && clip->filePath() == path; });
}

std::shared_ptr<VETrackItem> trackAt(const VEProject& project, int64_t index)
{
    // Compares the track's own index, not its position in the list; the two need not agree.
    for (const auto& track : project.tracks())
        if (track && track->trackIndex() == index)
            return track;
    return nullptr;
}

// The folder's id and those of every folder below it, expanded or not.
void collectFolderIDs(const TLFolder& folder, std::set<QString>& ids)
{
    // A set, because callers only ask whether an item's folder is among these. The folder itself
    // is included even when it has no sub-folders.
    ids.insert(folder.folderID);
    for (const auto& sub : folder.subFolders)
        if (sub)
            collectFolderIDs(*sub, ids);
}

} // namespace

// ---- Folders -------------------------------------------------------------------------------

void EditMediaController::mediaFolderViewDidSelectFolder(MediaFolderView*, const std::shared_ptr<TLFolder>& folder)
{
    if (!editor().mediaListView())
        return;
    editor().mediaListView()->cancelSelectFiles();
    editor().mediaListView()->setTlFolder(folder);
}

// Chooses what to select once `folder` is gone: the sibling before it, the parent if it was the
// first, or the default folder if it had no parent. Among A, B and C, deleting C selects B and
// deleting A selects the parent. It has to be asked before the removal, while the folder still
// stands among its siblings.
std::shared_ptr<TLFolder> EditMediaController::folderAfterDeleting(const std::shared_ptr<TLFolder>& folder) const
{
    const auto parent = folder ? folder->upperFolder.lock() : nullptr;
    if (!parent) {
        const auto& manager = context_.project() ? ProjectEditorState::of(*context_.project()).folderManager : nullptr;
        return manager ? manager->defaultMediaFolder() : nullptr;
    }
    const auto& siblings = parent->subFolders;
    const auto at = std::find(siblings.begin(), siblings.end(), folder);
    if (at == siblings.end() || at == siblings.begin())
        return parent;
    return *(at - 1);
}

// Deletes a folder with everything below it. The items are gathered and counted first, because the
// question depends on whether clips use them; nothing is changed until the user agrees. The undo
// step is recorded last, with the folder and items held here.
void EditMediaController::mediaFolderViewDidDeleteFolder(MediaFolderView* view, const std::shared_ptr<TLFolder>& chosen)
{
    // Held here: `chosen` may be the view's own selection, which moves on to
    // the next folder as this one goes, and the undo step must keep this one.
    const std::shared_ptr<TLFolder> folder = chosen;
    if (!context_.project() || !folder)
        return;
    ProjectEditorState& state = ProjectEditorState::of(*context_.project());
    if (!state.folderManager)
        return;
    // The folder and every folder below it, however deep.
    std::set<QString> ids;
    collectFolderIDs(*folder, ids);
    MediaList items;
    for (const auto& item : state.mediaSources)
        if (item && ids.count(item->folderID))
            items.push_back(item);
    // `used` counts the items whose file is on the timeline, `shared` those of them whose file is
    // also in the bin outside the deleted folders.
    int used = 0;
    int shared = 0;
    for (const auto& item : items) {
        if (!isUsed(*context_.project(), item->filePath))
            continue;
        ++used;
        const bool twin = std::any_of(state.mediaSources.begin(), state.mediaSources.end(), [&](const auto& other) {
            return other && other->filePath == item->filePath && other->mediaSourceID != item->mediaSourceID &&
                   !ids.count(other->folderID);
        });
        shared += twin ? 1 : 0;
    }
    const std::shared_ptr<TLFolder> next = folderAfterDeleting(folder);
    auto removeAndShow = [&] {
        state.folderManager->removeFolders({folder}, [](const QStringList&) {});
        if (editor().mediaFolderView()) {
            editor().mediaFolderView()->setSelFolder(next);
            editor().mediaFolderView()->reloadData();
        }
        mediaFolderViewDidSelectFolder(view, next);
    };
    // An empty folder goes without a question, since no file or clip is lost with it.
    if (items.empty()) {
        removeAndShow();
        VEUndoRedoManager::shareInstance().deleteTLFolder(folder, {}, context_.project());
        return;
    }
    // Equal counts, zero included, mean every used file stays reachable through another folder, so
    // the clips can remain. With three used and two shared the answer is 2, and the clips of all
    // the folder's items go with it.
    const int message = shared == used ? 1 : 2;
    bool confirmed = false;
    if (folderDeleteQuestion) {
        confirmed = folderDeleteQuestion(message);
    } else {
        const QString text = uikit::localizedString(
            message == 1 ? QStringLiteral("The files in the folder will be deleted at the same time, sure to delete?")
                         : QStringLiteral("The files in the folder have been added to the track, and deleting the "
                                          "folder will also delete the clips in the track. Sure to delete it?"));
        confirmed = editor::askToDelete(context_.window(), text);
    }
    if (!confirmed)
        return;
    for (const auto& item : items)
        ProjectEditorState::deleteMeidaSource(*context_.project(), item);
    deleteMediaSources(items, true, message == 2);
    removeAndShow();
    VEUndoRedoManager::shareInstance().deleteTLFolder(folder, items, context_.project());
    TLDataManager::defaultManager().saveLater();
}

// Removes what depends on the items, namely their clips when asked and a preview that shows one of
// them. It does not take the items out of the bin; the caller sees to that.
void EditMediaController::deleteMediaSources(const MediaList& items, bool needUndo, bool deleteProjectSource)
{
    if (!context_.project())
        return;
    // Clips are collected first and deleted together afterwards, so the project's list does not
    // change while it is walked and one undo step covers them all. Two items with the same file
    // add its clips once.
    SourceList clips;
    for (const auto& item : items) {
        if (!item)
            continue;
        if (deleteProjectSource)
            for (const auto& clip : context_.project()->allSources())
                if (clip && clip->filePath() == item->filePath &&
                    std::find(clips.begin(), clips.end(), clip) == clips.end())
                    clips.push_back(clip);
        // The preview is left before its item disappears, but only if the player is in mode 3 and
        // shows this very file; a preview of another item is kept.
        if (context_.player() && context_.player()->editModelType() == 3 && previewedPath_ == item->filePath)
            editor().restorePreviewEditModel();
    }
    if (!clips.empty()) {
        editor().deleteSources(clips, false);
        if (needUndo)
            VEUndoRedoManager::shareInstance().deleteSources(clips);
    }
}

void EditMediaController::mediaListViewDidDeleteMediaSources(MediaListView*, const Sources& items, bool needUndo,
                                                             bool deleteProjectSource)
{
    if (!context_.project())
        return;
    deleteMediaSources(items, needUndo, deleteProjectSource);
    if (needUndo)
        VEUndoRedoManager::shareInstance().deleteMediaSources(items, context_.project());
}

void EditMediaController::mediaFolderViewDidDragMediaSource(MediaFolderView*,
                                                            const std::shared_ptr<TLMediaSource>& dragged,
                                                            const Sources& selected,
                                                            const std::shared_ptr<TLFolder>& folder)
{
    if (!folder)
        return;
    const bool alone = selected.empty();
    // With a selection it is the selection that moves, and the dragged item counts only if it is
    // part of it. Without one the dragged item moves alone.
    const Sources moved = alone ? Sources{dragged} : selected;
    const bool fromFavourites =
        editor().mediaFolderView() && editor().mediaFolderView()->selFolder() &&
        editor().mediaFolderView()->selFolder()->folderID == TLFolderManager::kFavoriteFolderID;
    for (const auto& item : moved) {
        if (!item)
            continue;
        if (fromFavourites) {
            // Leaving the favourites gives the item a real folder and removes its mark. A lone
            // item loses the mark even if it already belonged to the target, whereas in a
            // selection such an item is left as it is.
            if (alone || item->folderID != folder->folderID) {
                item->folderID = folder->folderID;
                item->isCollected = false;
            }
        } else if (folder->folderID == TLFolderManager::kFavoriteFolderID) {
            // Favourites work as a mark, not a place: the item keeps its folder and is shown in
            // both.
            item->isCollected = true;
        } else if (alone || item->folderID != folder->folderID) {
            item->folderID = folder->folderID;
        }
    }
    if (editor().mediaListView())
        editor().mediaListView()->reloadData();
}

void EditMediaController::mediaFolderViewDidDragMediaSource(MediaFolderView* view,
                                                            const std::shared_ptr<TLMediaSource>& dragged,
                                                            const std::shared_ptr<TLFolder>& folder)
{
    MediaListView* list = editor().mediaListView();
    mediaFolderViewDidDragMediaSource(view, dragged, list ? list->selectMediaSources() : Sources(), folder);
}

// ---- Item actions ----------------------------------------------------------------------------

bool EditMediaController::mediaListViewCanReloadData(MediaListView*)
{
    // Reloading is held off while the player fills the screen. Without a player it is allowed.
    return !(context_.player() && context_.player()->isFullScreenMode());
}

// Shows the first selected item in the player in place of the project. The timeline's selection
// and current track are cleared, so a later command does not act on a clip that is no longer what
// the user is looking at.
void EditMediaController::mediaListViewDidSelectSources(MediaListView*, const Sources& items)
{
    if (items.empty() || !items.front() || !context_.player())
        return;
    const auto& item = items.front();
    if (!foundation::isRegularFile(item->filePath)) {
        context_.player()->showMissingFile(item->filePath);
        return;
    }
    const auto clip = VESource::sourceWithFilePath(item->filePath);
    if (!clip)
        return;
    clip->info()->setAssetName(item->fileName);
    if (item->sourceType == 2)
        clip->setSubType(1);
    // Remembered so that deleting this item from the bin can tell that the player is showing it
    // and go back to the project.
    previewedPath_ = item->filePath;
    context_.player()->showMediaItem(clip, false);
    if (editor().topBar())
        editor().topBar()->setAspectTypeEnabled(false);
    if (editor().timeline()) {
        editor().timeline()->cancelAllSelectedSourceView();
        editor().timeline()->setCurrentTrackItem(nullptr);
    }
    editor().setCurrentSource(nullptr);
}

void EditMediaController::mediaListViewDidDoubleClicked(MediaListView* view, const std::shared_ptr<TLMediaSource>& item)
{
    if (!item || !context_.player())
        return;
    // A double click usually follows the click that already showed the item, so it is shown here
    // only if the player is not in mode 3.
    if (context_.player()->editModelType() != 3)
        mediaListViewDidSelectSources(view, {item});
    context_.player()->play();
}

void EditMediaController::mediaListViewDidUnSelectedFiles(MediaListView*)
{
    editor().restorePreviewEditModel();
}

void EditMediaController::mediaListViewDidRenameFinish(MediaListView*, const std::shared_ptr<TLMediaSource>& item,
                                                       const QString& originalName)
{
    mediaListViewDidRenameFinish(item, originalName);
}

// Carries a new bin name over to the item's clips, but only where a clip still has the item's
// former name. A clip the user named separately keeps its own.
void EditMediaController::mediaListViewDidRenameFinish(const std::shared_ptr<TLMediaSource>& item,
                                                       const QString& originalName)
{
    if (!context_.project() || !item)
        return;
    SourceList renamed;
    auto rename = [&](const SourceList& clips) {
        for (const auto& clip : clips)
            if (clip && clip->filePath() == item->filePath && clip->info()->assetName() == originalName) {
                clip->info()->setAssetName(item->fileName);
                renamed.push_back(clip);
            }
    };
    rename(context_.project()->assetClips());
    rename(context_.project()->annotations());
    if (editor().timeline() && !renamed.empty())
        editor().timeline()->updateSources(renamed);
}

void EditMediaController::mediaListViewDidChooseRecordWithType(MediaListView*, int type,
                                                               const MediaRecordDevice& device)
{
    // The types are single values, not a combination: 3 is ignored, not read as 1 and 2 together.
    if (type != 1 && type != 2 && type != 4 && type != 8)
        return;
    if (recorderStarter)
        recorderStarter(type, device);
    else if (type == 1)
        editor().screenRecord();
    else if (type == 2)
        editor().cameraRecord();
    else if (type == 8)
        editor().audioRecord();
    else {
        if (!device.airDevice && !device.usbDevice)
            editor().reloadDevicesMenu();
        editor().deviceRecord(device);
    }
}

bool EditMediaController::mediaListViewShouldShowAddBtn(MediaListView*, const std::shared_ptr<TLMediaSource>& item)
{
    if (!item)
        return false;
    const int64_t kind = trackTypeOfMedia(item->sourceType);
    if (!kind)
        return true;
    // The button shows if the item fits at the playhead on an existing track, or if another track
    // of its kind may still be made.
    return ProjectEditManager::needAddTrack(kind, context_.playhead(), item->sourceDuration) != nullptr ||
           ProjectEditManager::isCanAddTrack(kind);
}

void EditMediaController::mediaListViewDidAddSourceToProject(MediaListView*, const FileDragModel& model, double)
{
    if (model.filePath.isEmpty() || !context_.project())
        return;
    // The player is stopped and returned to the project first, since the clip is about to be added
    // there and not to the previewed item.
    if (context_.player() && context_.player()->editModelType() == 3) {
        editor().previewViewPause();
        editor().restorePreviewEditModel();
    }
    if (editor().mediaListView())
        editor().mediaListView()->cancelSelectFiles();
    // A temporary item that never enters the bin; it only carries the path and kind that
    // `subTypeOf` reads.
    TLMediaSource item;
    item.filePath = model.filePath;
    item.sourceType = model.sourceType;
    editor().timelineEdits().addSourceFilePath(model.filePath, subTypeOf(item), nullptr, context_.playhead());
}

// Inserts a clip at time zero and moves the others back to make room. It returns true only if the
// edit service took the clip. The target track is settled before anything moves, so a refusal at
// that stage leaves the project's clips untouched.
bool EditMediaController::mediaListViewDidAddSourceAtHead(const FileDragModel& model)
{
    if (model.filePath.isEmpty() || !context_.project())
        return false;
    const auto clip = VESource::sourceWithFilePath(model.filePath);
    if (!clip)
        return false;
    clip->setStartTime(0);
    if (clip->sourceType() == VESourceTypeImage) {
        clip->setSubType(1);
        // A picture has no length of its own and gets four seconds, which is also the distance the
        // other clips will move.
        clip->setDuration(4);
    }
    const int64_t kind = clip->sourceType() == VESourceTypeAudio ? VETrackTypeAudio
                         : (clip->sourceType() == VESourceTypeVideo || clip->sourceType() == VESourceTypeImage)
                             ? VETrackTypeVideo
                             : 0;
    // Uses the name the item has in the bin, which the user may have changed, instead of the
    // file's own.
    for (const auto& known : ProjectEditorState::of(*context_.project()).mediaSources)
        if (known && known->filePath == model.filePath) {
            clip->info()->setAssetName(known->fileName);
            break;
        }

    auto& service = ProjectEditManager::projectEditManager();
    std::shared_ptr<VETrackItem> target;
    std::shared_ptr<VETrackItem> addedTrack;
    EditTimelinePane* timeline = editor().timeline();
    const std::shared_ptr<VETrackItem> current = timeline ? timeline->currentTrackItem() : nullptr;
    if (current) {
        // A current track is binding: if it is of another kind or locked, the request fails
        // instead of looking for a different track.
        if (current->trackType() != kind || current->isLock())
            return false;
        target = current;
    } else {
        // The callback reports a track the service had to create. It writes to a local that is
        // read straight after the call, so this depends on the callback running before the call
        // returns.
        target = service.isCanAddSourceAtHeadWithTrackType(kind, [&](bool success, const TrackList& tracks) {
            if (success && !tracks.empty())
                addedTrack = tracks.front();
        });
        if (!target)
            return false;
        if (addedTrack)
            editor().addTracks({addedTrack}, false);
    }

    // Every clip of an unlocked track moves on by the new clip's length; locked tracks stay put.
    const double shift = clip->duration();
    SourceChangeList changes;
    SourceList moved;
    {
        // Held for the moves alone and released before the player and the timeline are told of
        // them.
        VEProject::EditLock lock(*context_.project());
        auto rippleList = [&](const auto& clips) {
            for (const auto& other : clips) {
                if (!other)
                    continue;
                // A clip whose track cannot be found moves along with the rest; only a track known
                // to be locked holds its clips back.
                const auto track = trackAt(*context_.project(), other->trackIndex());
                if (track && track->isLock())
                    continue;
                // The old state has to be recorded before the move and the new one after it, or
                // undo has nothing to return to. With a new clip of 4 seconds, one starting at 10
                // is recorded as going from 10 to 14.
                auto change = SourceChangeModel::recordOriginal(other);
                other->setStartTime(other->startTime() + shift);
                change->recordCurrent();
                changes.push_back(change);
                moved.push_back(other);
            }
        };
        rippleList(context_.project()->assetClips());
        rippleList(context_.project()->annotations());
        rippleList(context_.project()->filterSources());
    }
    if (!moved.empty()) {
        if (context_.player())
            context_.player()->updateSources(moved);
        if (editor().timeline())
            editor().timeline()->updateSources(moved);
    }
    clip->setTrackIndex(target->trackIndex());
    bool added = false;
    QPointer<EditMediaController> self(this);
    service.addSources({clip}, target, false,
                       [&](bool success, const SourceList& sources, const std::shared_ptr<VETrackItem>&,
                           const std::optional<QVariantMap>&) {
                           if (!success || sources.empty() || !self)
                               return;
                           added = true;
                           if (context_.player())
                               context_.player()->updateSources(sources);
                           if (editor().timeline())
                               editor().timeline()->addSources(sources);
                           editor().updateAddSources(sources);
                           SourceChangeSet set;
                           set.changed = changes;
                           // The new clip, a track created for it and all the moves go into a
                           // single undo step, so one undo restores the former arrangement.
                           VEUndoRedoManager::shareInstance().addSourceAtTrackHead(sources.back(), addedTrack,
                                                                                   set.dictionary());
                       });
    return added;
}

void EditMediaController::mediaListViewDidAddSourceAtHead(MediaListView*, const FileDragModel& model)
{
    mediaListViewDidAddSourceAtHead(model);
}

void EditMediaController::mediaListViewDidReconnect(MediaListView*, const QString& oldPath, const QString& newPath)
{
    mediaListViewDidReconnect(oldPath, newPath);
}

void EditMediaController::mediaListViewDidReloadMediaSourceInfo(MediaListView*,
                                                                const std::shared_ptr<TLMediaSource>& item,
                                                                const QString& originalFilePath)
{
    mediaListViewDidReloadMediaSourceInfo(item, originalFilePath);
}

// Points every clip of a missing file at its replacement. All checks come before the first change,
// so a false result means no clip was touched. One clip of a different kind is enough to refuse
// the whole relink.
bool EditMediaController::mediaListViewDidReconnect(const QString& oldPath, const QString& newPath)
{
    if (!context_.project())
        return false;
    SourceList clips;
    for (const auto& clip : context_.project()->allSources())
        if (clip && clip->filePath() == oldPath)
            clips.push_back(clip);
    if (clips.empty())
        return false;
    // The new file must be media of the clips' own kind.
    const auto probe = VESource::sourceWithFilePath(newPath);
    if (!probe || !VESource::isMediaFileAt(newPath))
        return false;
    for (const auto& clip : clips)
        if (clip->sourceType() != probe->sourceType())
            return false;
    std::shared_ptr<TLMediaSource> item;
    // Looks for the new file's bin item, whose probed length is used below; without one the clips
    // keep their lengths.
    for (const auto& known : ProjectEditorState::of(*context_.project()).mediaSources)
        if (known && known->filePath == newPath) {
            item = known;
            break;
        }
    {
        VEProject::EditLock lock(*context_.project());
        for (const auto& clip : clips) {
            clip->info()->setAssetName(QFileInfo(newPath).fileName());
            clip->setFilePath(newPath);
            // Comes after the new path is set, so that what the clip held of the old file is not
            // kept for the new one.
            clip->resetData();
            // Only shortens: a 10 second clip on a 6 second file becomes 6, and a 4 second clip
            // stays 4. A length of zero means it is not known, and nothing is cut.
            if (item && item->sourceDuration > 0 && clip->duration() > item->sourceDuration)
                clip->setDuration(item->sourceDuration);
        }
    }
    // A change of the project as any edit is: "data.plist" is written again, so a save or a quit keeps the new path.
    context_.project()->save(true);
    foundation::NotificationCenter::defaultCenter().post(QStringLiteral("FileNotExistsNoti"),
                                                         QVariantMap{{QStringLiteral("filePath"), newPath}});
    if (context_.player())
        context_.player()->setProject(context_.project());
    if (editor().timeline())
        editor().timeline()->reloadData();
    QPointer<EditMediaController> self(this);
    // Seeks again after a second, when the player has had time to take up the project it was just
    // given. The playhead is read at that moment, so a move in between is respected.
    QTimer::singleShot(1000, this, [self] {
        if (self && self->context_.player())
            self->context_.player()->seekToTime(self->context_.playhead(), 3, false);
    });
    return true;
}

void EditMediaController::mediaListViewDidReloadMediaSourceInfo(const std::shared_ptr<TLMediaSource>& item,
                                                                const QString& originalFilePath)
{
    if (!item)
        return;
    QPointer<EditMediaController> self(this);
    // Copied now, because the relink must use the path the user chose even if the item changes
    // while its probe waits in the queue.
    const QString newPath = item->filePath;
    // The item joins the queue; a probe that refuses the new file takes the item out, and the
    // relink then refuses it too.
    if (std::find(needFetchMediaSources_.begin(), needFetchMediaSources_.end(), item) == needFetchMediaSources_.end())
        needFetchMediaSources_.push_back(item);
    reloadMediaSourceInfo(item, [self, item, originalFilePath, newPath] {
        if (!self || !self->context_.project())
            return;
        // The bin itself tells the outcome: a refused item has been taken out, and then the clips
        // keep their old path.
        const auto& items = ProjectEditorState::of(*self->context_.project()).mediaSources;
        if (std::find(items.begin(), items.end(), item) != items.end())
            self->mediaListViewDidReconnect(originalFilePath, newPath);
    });
}

QString EditMediaController::recordHelpAddress()
{
    return QString::fromLatin1(kRecordHelpAddress);
}

void EditMediaController::mediaListViewDidShowIOSecordMoreDetailInfo(MediaListView*)
{
    if (context_.window())
        context_.window()->activateWindow();
    if (helpOpener)
        helpOpener(recordHelpAddress());
    else
        uikit::openOutside(QUrl(recordHelpAddress()), context_.window());
}

ImportBigImagesController* EditMediaController::bigImgWindowVC() const
{
    return bigImgWindowVC_;
}

// Tells the user that large pictures were reduced and runs `addItems` when the notice is closed.
// If the notice was switched off earlier, or one is already up, `addItems` runs at once, so a
// caller must be ready for either timing.
void EditMediaController::showImportBigImagesNotice(std::function<void()> addItems)
{
    const QString key = QStringLiteral("ImportBigImagesControllerShowKey");
    if (foundation::UserDefaults::standardUserDefaults().objectForKey(key).isValid() || bigImgWindowVC_) {
        if (addItems)
            addItems();
        return;
    }
    QPointer<EditMediaController> self(this);
    QTimer::singleShot(350, this, [self, key, addItems] {
        // Tested again because the editor may have closed during the delay.
        if (!self || !self->context_.window() || self->context_.isClosed())
            return;
        EditWindow* window = self->context_.window();
        // A dark sheet at 40 percent (102 of 255) over the whole editor window, kept in the
        // context so that closing the notice can remove it.
        auto* cover = new QWidget(window);
        cover->setStyleSheet(QStringLiteral("background: rgba(0, 0, 0, 102);"));
        cover->setGeometry(window->rect());
        cover->show();
        self->context_.cover() = cover;
        auto* notice = new ImportBigImagesController(window);
        const QPoint centre = window->geometry().center();
        notice->setGeometry(centre.x() - ImportBigImagesController::kWidth / 2,
                            centre.y() - ImportBigImagesController::kHeight / 2, ImportBigImagesController::kWidth,
                            ImportBigImagesController::kHeight);
        notice->setCloseHandle([self, key, addItems](ImportBigImagesController* shown) {
            if (shown->isSelectBtn()) {
                // The choice is stored only when the box is ticked. Later imports test whether the
                // key has a value at all, not what it says, so storing "NO" would silence the
                // notice just as well.
                auto& defaults = foundation::UserDefaults::standardUserDefaults();
                defaults.setObject(QStringLiteral("YES"), key);
                defaults.synchronize();
            }
            shown->setCloseHandle(nullptr);
            shown->close();
            shown->deleteLater();
            if (self && self->context_.cover())
                self->context_.cover()->deleteLater();
            if (addItems)
                addItems();
        });
        self->bigImgWindowVC_ = notice;
        notice->show();
        notice->raise();
        notice->activateWindow();
    });
}
