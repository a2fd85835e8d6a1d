// The one road into a project's media bin: chosen or dropped files, finished
// recordings and snapshots become media items in a bin folder. Pictures are
// read here (an oversized one is reduced once to a copy in the project
// folder); every other file is probed, one at a time, behind a progress
// sheet. A probe that does not answer in time counts as refused, so one
// stuck file never holds up the imports after it. The end of an import
// names the files that could not be read, offers the reduced pictures and
// writes "mediaSource.plist".
#include "editor/EditViewController.h"
#include "platform/foundation/FileUtils.h"
#include "platform/foundation/FileNames.h"

#include "editor/EditWindow.h"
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

namespace {

constexpr int kLargestImageSide = 5000;
// The most a picture may take whole while it is read: a reader that cannot
// decode at a reduced size, or falls back to a whole decode for a kind it
// cannot scale as it reads (Qt's PNG reader for grey, palette, interlaced or
// 16-bit pictures), holds the picture at four bytes a pixel, and its scaled
// copy beside it. A picture beyond it is refused.
constexpr int kLargestWholePictureMB = 96;
constexpr double kProgressTick = 0.001;
constexpr int kProgressIntervalMs = 10;

bool& fetchingFlag()
{
    static bool fetching = false;
    return fetching;
}

// Probes on the global pool; the answer is handed to the main thread.
void probeWithConvert(const QString& path, std::function<void(const EditViewController::ProbeResult&)> done)
{
    foundation::startOnThreadPool([path, done = std::move(done)] {
        EditViewController::ProbeResult result;
        QVariantMap error;
        const auto convert = VEConvert::initWithInputPath(path, &error);
        const auto source = convert ? convert->source() : nullptr;
        if (!convert || !error.isEmpty() || !source ||
            (source->sourceType() != VESourceTypeVideo && source->sourceType() != VESourceTypeAudio)) {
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
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QImageWriter writer(&file, format);
    return writer.write(image) && file.commit();
}

// Whether the picture of `size` pixels is more than a whole decode may hold.
bool tooLargeWhole(QSize size)
{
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
    reader.setAllocationLimit(kLargestWholePictureMB);
    if (reader.supportsOption(QImageIOHandler::ScaledSize)) {
        // The reader scales the picture as it is stored, before it turns it upright.
        if (reader.transformation() & QImageIOHandler::TransformationRotate90)
            size.transpose();
        reader.setScaledSize(size);
        const QImage picture = reader.read();
        *tooLarge = picture.isNull() && tooLargeWhole(whole);
        return picture;
    }
    if (tooLargeWhole(whole)) {
        *tooLarge = true;
        return {};
    }
    const QImage picture = reader.read();
    return picture.isNull() ? picture : picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// The import's pictures are read on one worker, one after another: a batch
// of large pictures holds at most what its largest one needs, not the sum.
const std::shared_ptr<foundation::DispatchQueue>& pictureQueue()
{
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

void EditViewController::checkDroppedFile(const QString& path, std::function<void()> accepted)
{
    if (!project_)
        return;
    // A file of the bin was checked when it came in.
    const auto& items = ProjectEditorState::of(*project_).mediaSources;
    if (std::any_of(items.begin(), items.end(), [&](const auto& item) {
            return item && (item->filePath == path || item->originalFilePath == path);
        })) {
        accepted();
        return;
    }
    QPointer<EditViewController> self(this);
    auto refuse = [self, path](media::UnreadableReason reason) {
        if (!self)
            return;
        self->lastToast_ = unreadableMessage(path, reason);
        if (self->window_)
            TLAlertView::alertView()->showFromView(self->window_, self->lastToast_);
    };
    if (TLMediaModel::model().supportImageTypes().contains(QFileInfo(path).suffix())) {
        foundation::startOnThreadPool([self, path, accepted = std::move(accepted), refuse] {
            const bool picture = VEMediaProbe::pictureSize(path).isValid() || QImageReader(path).canRead();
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
    if (prober_)
        prober_(path, answer);
    else
        probeWithConvert(path, answer);
}

bool EditViewController::isFetchingMediaSourceInfo()
{
    return fetchingFlag();
}

void EditViewController::releaseFetch()
{
    // An editor that closes while its probe runs never hears the answer: the next editor's
    // imports must not wait for it.
    if (ownsFetch_)
        fetchingFlag() = false;
    ownsFetch_ = false;
}

void EditViewController::setMediaViews(MediaFolderView* folders, MediaListView* list)
{
    mediaFolderView_ = folders;
    mediaListView_ = list;
    if (folders)
        folders->setDelegate(this);
    if (list)
        list->setDelegate(this);
}

QWidget* EditViewController::importProgressWindow() const
{
    return importProgressWindow_;
}

std::shared_ptr<TLFolder> EditViewController::importTargetFolder() const
{
    if (mediaFolderView_ && mediaFolderView_->selFolder())
        return mediaFolderView_->selFolder();
    if (!project_)
        return nullptr;
    const auto& manager = ProjectEditorState::of(*project_).folderManager;
    if (!manager)
        return nullptr;
    return manager->selectFolder() ? manager->selectFolder() : manager->defaultMediaFolder();
}

QString EditViewController::uniqueMediaSourceID(qint64 candidate,
                                                const std::vector<std::shared_ptr<TLMediaSource>>& items,
                                                const std::vector<std::shared_ptr<TLMediaSource>>& bigImages)
{
    // Counted up until no item of either list has it: one pass may step onto an id it passed.
    auto taken = [&](qint64 id) {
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

QSize EditViewController::reducedImageSize(QSize size)
{
    const double w = size.width();
    const double h = size.height();
    double s = std::min(3840.0 / w, 2160.0 / h);
    if (h > w)
        s = std::min(2160.0 / w, 3840.0 / h);
    return QSize(int(w * s) / 2, int(h * s) / 2);
}

void EditViewController::mediaListViewDidImportFiles(MediaListView*, const QList<QUrl>& urls)
{
    if (!project_)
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
    if (mediaFolderView_)
        mediaFolderView_->reloadData();
    if (importedFolder && mediaFolderView_) {
        if (const auto folder = importTargetFolder()) {
            folder->isExpand = true;
            mediaFolderView_->setSelFolder(folder);
            mediaFolderViewDidSelectFolder(mediaFolderView_, folder);
        }
    } else if (mediaListView_) {
        mediaListView_->reloadData();
    }
    if (!needFetchMediaSources_.empty())
        reloadMediaSourceInfo(needFetchMediaSources_.front(), [] {});
    else
        mediaListViewDidImportFileFinish(mediaListView_);
}

QString EditViewController::stockFileInProject(const QString& path)
{
    const QFileInfo downloaded(path);
    const QString downloads = QDir(ThirdSourceManager::manager().rootFolder()).absolutePath() + QLatin1Char('/');
    if (!project_ || !downloaded.absoluteFilePath().startsWith(downloads))
        return path;
    // The project keeps its own copy, in a folder of the stock kind, so its package is whole.
    const QDir folder(QDir(project_->projectPath()).filePath(downloaded.absoluteDir().dirName() + QStringLiteral("/texture")));
    const QString copy = folder.filePath(downloaded.fileName());
    // A copy already there is this same download.
    if (!foundation::fileExists(copy) && (!QDir().mkpath(folder.path()) || !QFile::copy(path, copy))) {
        QFile::remove(copy);
        showToast(QStringLiteral("The file could not be copied into the project."));
        return {};
    }
    return copy;
}

void EditViewController::importStockFile(const FileDragModel& file)
{
    if (!project_ || !file.isThirdSource || file.filePath.isEmpty())
        return;
    if (!foundation::fileExists(file.filePath)) {
        // Into the bin once its download is there.
        waitingAddSources_.append(QVariantMap{{QStringLiteral("filePath"), file.filePath},
                                              {QStringLiteral("dragModel"), file.info()},
                                              {QStringLiteral("toMediaBin"), true}});
        ThirdSourceManager::manager().downloadSourceModelWithPath(file.filePath);
        return;
    }
    const QString copy = stockFileInProject(file.filePath);
    if (!copy.isEmpty())
        mediaListViewDidImportFiles(mediaListView_, {QUrl::fromLocalFile(copy)});
}

void EditViewController::mediaListViewDidDropStockFile(MediaListView*, const FileDragModel& file)
{
    importStockFile(file);
}

void EditViewController::createMediaSourceFromPath(const QString& path, const std::shared_ptr<TLFolder>& folder)
{
    if (!project_ || path.isEmpty())
        return;
    auto& items = ProjectEditorState::of(*project_).mediaSources;
    const QString folderID = folder ? folder->folderID : QString();
    // The same file once per folder.
    for (const auto& item : items)
        if (item && item->folderID == folderID &&
            (item->filePath == path || (!item->originalFilePath.isEmpty() && item->originalFilePath == path)))
            return;

    auto item = TLMediaSource::init();
    std::vector<std::shared_ptr<TLMediaSource>> bigImages = importedBigImgFiles_;
    bigImages.insert(bigImages.end(), reducingPictures_.begin(), reducingPictures_.end());
    item->mediaSourceID = uniqueMediaSourceID(item->mediaSourceID.toLongLong(), items, bigImages);
    item->filePath = path;
    item->fileName = QFileInfo(path).fileName();
    item->createDateStr = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));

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
    const QString copyPath = QDir(project_->projectPath()).filePath(item->mediaSourceID + QStringLiteral(".png"));
    const QString thumbnailPath = ProjectEditorState::thumbnailPath(*project_, item->mediaSourceID);
    reducingPictures_.push_back(item);
    QPointer<EditViewController> self(this);
    // Held by the read: a read still running at exit hands its answer to this
    // main queue, which drops it once the application has gone.
    std::shared_ptr<foundation::DispatchQueue> main = foundation::DispatchQueue::main();
    pictureQueue()->async([self, main, item, path, copyPath, thumbnailPath, size, whole] {
        if (!QCoreApplication::instance())
            return;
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
            reduced = !copy.isNull() && savePicture(copy, copyPath) && foundation::isRegularFile(copyPath);
            if (reduced) {
                bool written = false;
                thumbnail = TLMediaSource::writeThumbImg(copyPath, thumbnailPath, &written);
                if (!written)
                    thumbnail = {};
            } else {
                refusal = tooLarge ? tooLargeMessage(path, size) : unreadableMessage(path, media::unreadableReason(path));
            }
        }
        main->async([self, item, reduced, refusal, thumbnail, copyPath, thumbnailPath, path] {
            if (!self)
                return;
            if (reduced) {
                item->filePath = copyPath;
                item->originalFilePath = path;
            }
            self->pictureRead(item, reduced, refusal, thumbnail, thumbnailPath);
        });
    });
}

void EditViewController::pictureRead(const std::shared_ptr<TLMediaSource>& item, bool reduced, const QString& refusal,
                                     const QImage& thumbnail, const QString& thumbnailPath)
{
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
        mediaListViewDidImportFileFinish(mediaListView_);
}

void EditViewController::reloadMediaSourceInfo(const std::shared_ptr<TLMediaSource>& item,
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
    if (!importProgressWindow_ && window_) {
        auto* sheet = ImportProgressWindow::progressWindow(window_);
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
    const unsigned number = ++probeNumber_;
    QPointer<EditViewController> self(this);
    auto answer = [self, item, number](const ProbeResult& result) {
        if (self)
            self->probeFinished(item, number, result);
    };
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

void EditViewController::probeFinished(const std::shared_ptr<TLMediaSource>& item, unsigned number,
                                       const ProbeResult& result)
{
    // A late answer (after the timeout, or the other way round) is dropped.
    if (number != probeNumber_ || !fetchingFlag())
        return;
    ++probeNumber_;
    fetchingFlag() = false;
    ownsFetch_ = false;
    needFetchMediaSources_.erase(std::remove(needFetchMediaSources_.begin(), needFetchMediaSources_.end(), item),
                                 needFetchMediaSources_.end());
    if (!project_ || closed_) {
        continueProbing();
        return;
    }
    if (!result.error.isEmpty()) {
        ProjectEditorState::deleteMeidaSource(*project_, item);
        importErrors_ << (result.timedOut ? uikit::localizedString(QStringLiteral("\u201C%1\u201D did not answer in time."))
                                                .arg(foundation::shownFileName(QFileInfo(item->filePath).fileName()))
                                          : unreadableMessage(item->filePath, result.reason));
        continueProbing();
        return;
    }
    item->sourceType = result.sourceType;
    item->configWithConvertInfo(result.encodeInfo);
    if (item->sourceType == 1 && result.encodeInfo.value(EncodeInfoVideoAngle).toInt() % 180 == 90)
        item->sourceSize.transpose();
    continueProbing();
    foundation::NotificationCenter::defaultCenter().post(
        TLMediaSource::kInfoUpdateNotification, QVariantMap{{QStringLiteral("filePath"), item->filePath}});
}

void EditViewController::continueProbing()
{
    if (!needFetchMediaSources_.empty()) {
        reloadMediaSourceInfo(needFetchMediaSources_.front(), std::move(probeCompletion_));
        return;
    }
    mediaListViewDidImportFileFinish(mediaListView_);
    auto completion = std::move(probeCompletion_);
    probeCompletion_ = nullptr;
    QPointer<EditViewController> self(this);
    QTimer::singleShot(100, this, [self, completion] {
        if (self)
            self->removeProgressWindow();
        if (completion)
            completion();
        // A re-probe asked for while this queue ran goes next, with its own completion.
        if (self && !self->pendingProbes_.empty() && !fetchingFlag()) {
            auto next = std::move(self->pendingProbes_.front());
            self->pendingProbes_.erase(self->pendingProbes_.begin());
            self->reloadMediaSourceInfo(next.first, std::move(next.second));
        }
    });
}

void EditViewController::updateLoadProgress()
{
    if (!importProgressWindow_)
        return;
    const double ceiling = needFetchMediaSources_.empty() ? 1.0 : 1.0 / double(needFetchMediaSources_.size());
    importProgress_ = std::min(importProgress_, ceiling);
    if (importProgress_ <= 0.99)
        importProgress_ += kProgressTick;
    if (auto* sheet = qobject_cast<ImportProgressWindow*>(importProgressWindow_.data()))
        sheet->setProgress(importProgress_);
}

double EditViewController::importProgress() const
{
    return importProgress_;
}

void EditViewController::removeProgressWindow()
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
    QPointer<QWidget> sheet = importProgressWindow_;
    importProgressWindow_ = nullptr;
    QTimer::singleShot(100, this, [sheet] {
        if (sheet) {
            sheet->hide();
            sheet->deleteLater();
        }
    });
}

void EditViewController::mediaListViewDidImportFileFinish(MediaListView*)
{
    if (!needFetchMediaSources_.empty() || !reducingPictures_.empty() || !project_)
        return;
    if (!importedBigImgFiles_.empty()) {
        QPointer<EditViewController> self(this);
        showImportBigImagesNotice([self] {
            if (!self || !self->project_)
                return;
            auto& items = ProjectEditorState::of(*self->project_).mediaSources;
            items.insert(items.end(), self->importedBigImgFiles_.begin(), self->importedBigImgFiles_.end());
            self->importedBigImgFiles_.clear();
            if (self->mediaListView_)
                self->mediaListView_->reloadData();
        });
    }
    if (!importErrors_.isEmpty()) {
        // One toast per import, a line for every file that could not be read, naming it and why.
        const QString text = importErrors_.join(u'\n');
        importErrors_.clear();
        lastToast_ = text;
        if (window_)
            TLAlertView::alertView()->showFromView(window_, text);
    }
    ProjectEditorState::save_MediaSourceInfo(*project_);
    if (mediaListView_)
        mediaListView_->reloadData();
    // Video items get their bin pictures one after another.
    thumbnails_->reloadMediaSourceImage(project_);
}
