/*
 * Works through a queue of video items, making, saving and announcing one thumbnail at a time.
 * reloadMediaSourceImage() fills the queue, beginSyncVideoSourceImage() asks the maker for the
 * first item's picture, and finished() handles it on the main thread and starts the next. pass_
 * ties a picture to the queue it was asked for, so the queue must not be refilled or cleared
 * without raising it.
 */
#include "editor/MediaThumbnailPass.h"

#include "Core/Project/VEProject.h"
#include "Core/Project/VESource.h"
#include "Core/Render/VEVideoSourceReader.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "projects/ProjectEditorState.h"
#include "projects/TLMediaSource.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>
#include <QSaveFile>

namespace {
constexpr double kThumbnailTime = 1.5;
constexpr double kLargeSide = 1000;

// QSaveFile replaces the target only on commit. A failed write thus leaves no partial file, which
// a later pass would take for a finished thumbnail.
bool writePNG(const QImage& image, const QString& path)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && image.save(&file, "PNG") && file.commit();
}
} // namespace

MediaThumbnailPass::MediaThumbnailPass(QObject* parent) : QObject(parent), maker_(&MediaThumbnailPass::makeWithReader)
{
}

MediaThumbnailPass::~MediaThumbnailPass() = default;

// One side above 1000 is enough to scale both: 3840 x 2160 becomes 1280 x 720, while 1000 x 1000
// stays as it is.
QSizeF MediaThumbnailPass::renderSizeFor(QSizeF size)
{
    if (size.width() > kLargeSide || size.height() > kLargeSide)
        return size / 3;
    return size;
}

void MediaThumbnailPass::makeWithReader(const QString& filePath, std::function<void(QImage)> done)
{
    foundation::DispatchQueue::global()->async([filePath, done = std::move(done)] {
        const std::shared_ptr<VESource> clip = VESource::sourceWithFilePath(filePath);
        const QSizeF size = clip ? renderSizeFor(clip->originalSize()) : QSizeF();
        auto reader = clip ? std::dynamic_pointer_cast<VEVideoSourceReader>(
                                 VESourceReader::sourceReaderForSource(clip, size))
                           : nullptr;
        // Reached when the file gives no clip or its reader is not a video reader. The null image
        // still has to be reported, as the queue waits for it.
        if (!reader) {
            done(QImage());
            return;
        }
        // The callback holds the reader, which keeps it alive until the picture has come.
        reader->generateCGImagesAsynchronouslyForTimes(
            {kThumbnailTime}, [reader, done](const QImage& image, bool, const auto&, double, double) {
                done(image);
                reader->clear();
            });
    });
}

void MediaThumbnailPass::reloadMediaSourceImage(const std::shared_ptr<VEProject>& project)
{
    // Makes a picture still on its way from the previous pass out of date before the queue is
    // refilled.
    ++pass_;
    waiting_.clear();
    project_ = project;
    if (!project)
        return;
    for (const auto& item : ProjectEditorState::of(*project).mediaSources) {
        if (!item || item->sourceType != 1)
            continue;
        // A recorded path outside the working folder is not written to: the item gets its own.
        if (item->thumbImg_FilePath.isEmpty() ||
            !ProjectEditorState::isInsideProjectFolder(*project, item->thumbImg_FilePath))
            item->thumbImg_FilePath = ProjectEditorState::thumbnailPath(*project, item->mediaSourceID);
        // No path means there is nowhere to write; an existing file means there is nothing to
        // make.
        if (item->thumbImg_FilePath.isEmpty() || QFileInfo::exists(item->thumbImg_FilePath))
            continue;
        waiting_.push_back(item);
    }
    beginSyncVideoSourceImage();
}

void MediaThumbnailPass::stop()
{
    ++pass_;
    waiting_.clear();
}

// The item stays at the front while its picture is made; finished() takes it off.
void MediaThumbnailPass::beginSyncVideoSourceImage()
{
    if (waiting_.empty())
        return;
    const std::shared_ptr<TLMediaSource> item = waiting_.front();
    const unsigned pass = pass_;
    // The maker can answer after this object is gone, so the pointer is guarded and tested on the
    // main thread.
    QPointer<MediaThumbnailPass> self(this);
    maker_(item->filePath, [self, pass](QImage image) {
        // Pictures come on any thread; the list belongs to the main thread.
        foundation::postTo(qApp, [self, pass, image] {
            if (self)
                self->finished(pass, image);
        });
    });
}

void MediaThumbnailPass::finished(unsigned pass, const QImage& image)
{
    // If pass 4 is stopped, pass_ becomes 5 and a picture arriving with 4 ends here, without
    // touching the queue or starting another item.
    if (pass != pass_ || waiting_.empty())
        return;
    const std::shared_ptr<TLMediaSource> item = waiting_.front();
    // Taken off before the outcome is known, so a file that fails does not hold up the ones behind
    // it.
    waiting_.erase(waiting_.begin());
    // The pass does not keep the project alive; once it is gone, nothing is written.
    const std::shared_ptr<VEProject> project = project_.lock();
    if (project && !image.isNull() && image.width() > 0 && image.height() > 0 &&
        writePNG(image, item->thumbImg_FilePath)) {
        // Set and announced only after the file is written, so observers find both the image and
        // its file.
        item->thumbImg = image;
        foundation::NotificationCenter::defaultCenter().post(TLMediaSource::kInfoUpdateNotification,
                                                             QVariantMap{{QStringLiteral("filePath"), item->filePath}});
    }
    beginSyncVideoSourceImage();
}
