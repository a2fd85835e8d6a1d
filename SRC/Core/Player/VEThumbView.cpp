#include "Core/Player/VEThumbView.h"

#include "Core/Player/VEImageCache.h"
#include "Core/Project/VEImageSource.h"
#include "Core/Project/VEPlaybackSource.h"
#include "Core/Project/VESource.h"
#include "Core/Render/VEVideoSourceReader.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/TextHelpers.h"
#include "platform/ui/BottomLeftFrame.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QPainter>
#include <QPointer>
#include <QTimer>

#include <cmath>

void VEImageView::setImage(const QImage& image)
{
    // The same picture again (or none again) changes nothing: an image clip's
    // cells are given its picture at every refresh, and a new pixmap would be
    // scaled again at the next paint.
    if (image.cacheKey() == m_image.cacheKey() && image.isNull() == m_image.isNull())
        return;
    m_image = image;
    m_pixmap = QPixmap::fromImage(image);
    m_scaled = QPixmap();
}

void VEImageView::paint(QPainter& painter) const
{
    if (m_pixmap.isNull() || m_geometry.isEmpty())
        return;
    // Stretched to the cell, smoothly, as a scaled label shows a picture.
    const QSize size = m_geometry.size() * painter.device()->devicePixelRatio();
    if (m_scaled.size() != size) {
        m_scaled = m_pixmap.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        m_scaled.setDevicePixelRatio(painter.device()->devicePixelRatio());
    }
    painter.drawPixmap(m_geometry.topLeft(), m_scaled);
}

void VEThumbView::Caches::save(const QImage& image, const QString& key)
{
    std::lock_guard lock(imageCachedMutex);
    // Past the limit the oldest picture goes, so the cache never holds more than 51.
    if (imageCached.size() > kMemoryCacheLimit && !cachedOrder.isEmpty())
        imageCached.remove(cachedOrder.takeFirst());
    if (!imageCached.contains(key))
        cachedOrder.append(key);
    imageCached.insert(key, image);
}

VEThumbView::VEThumbView(const QRectF& frame, QWidget* parent) : BottomLeftView(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    BottomLeftView::setFrame(frame);
}

VEThumbView::~VEThumbView()
{
    qDeleteAll(m_thumbViews);
    {
        std::lock_guard lock(m_caches->thumbsInfoMutex);
        m_caches->thumbsInfo.clear();
    }
    {
        std::lock_guard lock(m_caches->imageCachedMutex);
        m_caches->imageCached.clear();
        m_caches->cachedOrder.clear();
    }
    if (m_sourceReader) {
        m_sourceReader->cancelAllCGImageGeneration();
        m_sourceReader->freeSource();
    }
}

void VEThumbView::forgetSource()
{
    if (!m_source)
        return;
    forgetPictures();
    m_source.reset();
    m_fileMD5String.clear();
}

void VEThumbView::forgetPictures()
{
    // The caches are keyed by time alone: another clip starts with its own.
    // A request still under way fills the old ones, which it holds weakly.
    // The clip's reader goes as a strip's reader goes, and the next clip gets
    // a reader of its own, as a new strip would.
    if (m_sourceReader) {
        m_sourceReader->cancelAllCGImageGeneration();
        m_sourceReader->freeSource();
        m_sourceReader.reset();
    }
    m_caches = std::make_shared<Caches>();
    for (VEImageView* cell : m_thumbViews) {
        cell->setImage(QImage());
        cell->setTime(-1);
    }
    m_imageTimeArray.clear();
    update();
}

void VEThumbView::paintCells(QPainter& painter) const
{
    if (m_thumbViews.isEmpty())
        return;
    painter.save();
    painter.setClipRect(m_cellsClip & rect(), Qt::IntersectClip);
    for (const VEImageView* cell : m_thumbViews)
        cell->paint(painter);
    painter.restore();
}

void VEThumbView::paintEvent(QPaintEvent* event)
{
    BottomLeftView::paintEvent(event);
    if (m_paintedByOwner || m_thumbViews.isEmpty())
        return;
    QPainter painter(this);
    paintCells(painter);
}

void VEThumbView::setSource(const std::shared_ptr<VESource>& source)
{
    if (!source || !source->isClipSource() || source == m_source)
        return;
    if (m_source)
        forgetPictures();
    m_source = source;
    m_thumbSize = fetchThumSize();
    if (source->sourceType() == VESourceTypeVideo) {
        addSourceRender();
        // One look at the file gives both its size, for the key, and whether it is there.
        const QFileInfo file(source->filePath());
        const bool exists = file.isFile();
        setFileMD5String(fileKey(source->filePath(), exists ? file.size() : 0), exists);
    }
    updateImageWithState(3);
}

void VEThumbView::setWidthOfSeconds(double value, bool askForPictures)
{
    // A new zoom shows other times: their pictures are asked for, not only looked up.
    const bool zoomed = value != m_widthOfSeconds;
    m_widthOfSeconds = value;
    updateImageWithState(zoomed && askForPictures ? 3 : 2);
}

void VEThumbView::showEvent(QShowEvent* event)
{
    BottomLeftView::showEvent(event);
    // A strip is made and given its clip before it shows, when it has no
    // visible part to fill; it fills once it is laid out on screen.
    QTimer::singleShot(0, this, [this] { updateImageWithState(3); });
}

void VEThumbView::setFrame(const QRectF& newFrame)
{
    if (newFrame == frame() || !m_source)
        return;
    BottomLeftView::setFrame(newFrame);
    m_cellsClip = QRect(0, 0, int(newFrame.width()), int(newFrame.height()));
    updateImageWithState(2);
}

QSizeF VEThumbView::fetchThumSize() const
{
    const double h = static_cast<float>(frame().height());
    const QSizeF original = m_source ? m_source->originalSize() : QSizeF();
    if (original.width() > 0 && original.height() > 0)
        return {original.width() * h / original.height(), h};
    return {h, h};
}

void VEThumbView::addSourceRender()
{
    const QSizeF size = m_thumbSize * 1.5;
    if (!m_sourceReader) {
        m_sourceReader = std::dynamic_pointer_cast<VEVideoSourceReader>(
            VESourceReader::sourceReaderForSource(m_source, size, 0, true));
        return;
    }
    if (m_sourceReader->source() != m_source)
        m_sourceReader->setSource(m_source);
    if (m_sourceReader->renderSize() != size)
        m_sourceReader->setRenderSize(size);
}

QString VEThumbView::fileKeyForPath(const QString& path)
{
    const QFileInfo info(path);
    return fileKey(path, info.isFile() ? info.size() : 0);
}

QString VEThumbView::fileKey(const QString& path, qint64 size)
{
    return foundation::MD5String(QStringLiteral("Path:%1-FileSize:%2").arg(path).arg(size)).value_or(QString());
}

void VEThumbView::setFileMD5String(const QString& key, bool fileExists)
{
    m_fileMD5String = key;
    // A clip without its file has the key of no size, under which nothing
    // was ever written: a reader makes no picture of a file that is not there.
    if (!fileExists || key.isEmpty())
        return;
    const QString folder = VEImageCache::imagePathWithAppendName(QStringLiteral("Thumbs/") + key);
    if (folder.isEmpty())
        return;
    // A missing folder lists nothing: no look at it first.
    std::lock_guard lock(m_caches->thumbsInfoMutex);
    QDirIterator it(folder, {QStringLiteral("*.jpg")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        m_caches->thumbsInfo.insert(it.fileInfo().completeBaseName(), key + QLatin1Char('/') + it.fileName());
    }
}

double VEThumbView::mediaTimeForStripTime(double stripTime) const
{
    const auto playback = std::dynamic_pointer_cast<VEPlaybackSource>(m_source);
    const double speed = playback ? playback->speed() : 1.0;
    const double trim = m_source ? m_source->trimLocation() : 0;
    return trim + speed * static_cast<float>(stripTime);
}

QString VEThumbView::fetchTimeString(double time)
{
    return QString::asprintf("%.1f", time);
}

QString VEThumbView::fileNameForTime(double mediaTime) const
{
    return QStringLiteral("/Thumbs/%1/%2.jpg").arg(m_fileMD5String, fetchTimeString(mediaTime));
}

bool VEThumbView::isProgress() const
{
    return !m_sourceReader || m_sourceReader->readerStatus() != 0;
}

void VEThumbView::updateImageWithState(int64_t state)
{
    // Inside the clip view and the timeline's viewport; the strips of
    // neighbouring clips never cover it.
    const QRect visible = ui::rectInsideAncestors(this);
    if (!m_source || m_source->duration() == 0 || m_widthOfSeconds == 0 || visible.width() == 0)
        return;
    // A strip given its clip before its height has no cell size yet: it is
    // taken from the first frame with a height (cells of width 0 would be
    // infinitely many).
    if (m_thumbSize.width() <= 0) {
        m_thumbSize = fetchThumSize();
        if (m_thumbSize.width() <= 0)
            return;
        if (m_source->sourceType() == VESourceTypeVideo)
            addSourceRender();
    }
    ++m_refreshCount;
    m_lastState = state;
    const double w = m_widthOfSeconds;
    const double c = m_thumbSize.width();
    const double start = std::max(0.0, visible.x() / w);
    const double interval = c / w;
    m_beginCount = static_cast<int32_t>(start / interval);
    // The visible cells and six more, but none past the strip's end: a clip
    // a few points wide on a zoomed-out timeline shows a part of one cell.
    const int cellsToEnd = static_cast<int>(std::ceil(width() / c)) - static_cast<int>(m_beginCount);
    const int n = std::max(0, std::min(static_cast<int>(std::floor(visible.width() / c + 6)), cellsToEnd));
    while (m_thumbViews.size() > n) {
        const VEImageView* cell = m_thumbViews.takeLast();
        if (!cell->image().isNull())
            update();
        delete cell;
    }
    if (m_thumbViews.isEmpty() && n > 0 && m_cellsClip.isNull())
        m_cellsClip = rect();
    while (m_thumbViews.size() < n)
        m_thumbViews.append(new VEImageView);
    QStringList times;
    for (int k = 0; k < n; ++k)
        times.append(fetchTimeString(std::max(0.0, (m_beginCount + k) * interval)));
    if (state == 3)
        fetchImageDataWithTimes(times);
    m_imageTimeArray = times;
    updateImageViewData();
}

bool VEThumbView::hasAnyPicture() const
{
    {
        std::lock_guard lock(m_caches->thumbsInfoMutex);
        if (!m_caches->thumbsInfo.isEmpty())
            return true;
    }
    std::lock_guard lock(m_caches->imageCachedMutex);
    return !m_caches->imageCached.isEmpty();
}

void VEThumbView::updateImageViewData()
{
    // A video strip with no picture in memory nor known on disk: no cell
    // finds one and none has one to forget, so its look-ups (six keys a
    // cell) are skipped. A picture stored meanwhile brings its own refresh.
    const bool video = m_source && m_source->sourceType() == VESourceTypeVideo && hasAnyPicture();
    const auto image = std::dynamic_pointer_cast<VEImageSource>(m_source);
    bool changed = false;
    for (int i = 0; i < m_imageTimeArray.size() && i < m_thumbViews.size(); ++i) {
        VEImageView* cell = m_thumbViews[i];
        if (video) {
            const double m = mediaTimeForStripTime(m_imageTimeArray[i].toDouble());
            if (m != cell->time()) {
                QImage picture = fetchImageWithTime(m);
                double shown = m;
                if (picture.isNull()) {
                    // The nearest earlier frame of the five tenths before; the
                    // frame of m itself is asked for again by the next request.
                    for (int step = 1; picture.isNull() && step <= 5; ++step) {
                        shown = m - 0.1 * step;
                        picture = fetchImageWithTime(shown);
                    }
                    const QString key = fetchTimeString(m);
                    {
                        std::lock_guard lock(m_caches->thumbsInfoMutex);
                        m_caches->thumbsInfo.remove(key);
                    }
                    std::lock_guard lock(m_caches->imageCachedMutex);
                    m_caches->imageCached.remove(key);
                    m_caches->cachedOrder.removeOne(key);
                }
                if (!picture.isNull()) {
                    cell->setImage(picture);
                    cell->setTime(shown);
                    changed = true;
                }
            }
        } else if (image) {
            cell->setImage(image->thumbnail());
            changed = true;
        }
        const QRect place = QRectF(QPointF((i + m_beginCount) * m_thumbSize.width(), 0), m_thumbSize).toRect();
        changed = changed || (place != cell->geometry() && !cell->image().isNull());
        cell->setGeometry(place);
    }
    // Cells without a picture paint nothing: moving them asks for no paint.
    if (changed)
        update();
}

void VEThumbView::fetchImageDataWithTimes(const QStringList& times)
{
    if (times.isEmpty() || isProgress() || !m_source || m_source->sourceType() != VESourceTypeVideo)
        return;
    QList<double> missing;
    {
        std::lock_guard lock(m_caches->thumbsInfoMutex);
        for (const QString& t : times)
            if (!m_caches->thumbsInfo.contains(fetchTimeString(mediaTimeForStripTime(t.toDouble()))))
                missing.append(t.toDouble());
    }
    if (missing.isEmpty())
        return;
    m_sourceReader->cancelAllCGImageGeneration();
    std::weak_ptr<Caches> weak = m_caches;
    QPointer<VEThumbView> self(this);
    const auto playback = std::dynamic_pointer_cast<VEPlaybackSource>(m_source);
    const double speed = playback ? playback->speed() : 1.0;
    const double trim = m_source->trimLocation();
    const QString fileKey = m_fileMD5String;
    m_sourceReader->generateCGImagesAsynchronouslyForTimes(
        missing, [weak, self, speed, trim, fileKey](const QImage& image, bool finished,
                                                   const std::optional<VEImageGeneratorError>&, double requested,
                                                   double) {
            auto caches = weak.lock();
            if (!caches || image.isNull() || image.width() == 0 || image.height() == 0)
                return;
            const double m = trim + speed * static_cast<float>(requested);
            const QString key = fetchTimeString(m);
            const QString name = QStringLiteral("/Thumbs/%1/%2.jpg").arg(fileKey, key);
            {
                std::lock_guard lock(caches->thumbsInfoMutex);
                caches->thumbsInfo.insert(key, name);
            }
            caches->save(image, key);
            foundation::DispatchQueue::global()->async([image, name, self] {
                VEImageCache::writeImage(image, name);
                foundation::after(0.1, foundation::DispatchQueue::main(), [self] {
                    if (self)
                        self->updateImageViewData();
                });
            });
            if (finished)
                foundation::DispatchQueue::main()->async([self] {
                    if (self)
                        self->updateImageViewData();
                });
        });
}

QImage VEThumbView::fetchImageWithTime(double mediaTime)
{
    const QString key = fetchTimeString(mediaTime);
    {
        std::lock_guard lock(m_caches->imageCachedMutex);
        const auto found = m_caches->imageCached.constFind(key);
        if (found != m_caches->imageCached.constEnd())
            return *found;
    }
    {
        // The disk is read only for pictures known to be there (found when the
        // clip was set, or made since): the others are still to be made, and
        // each cell asks for several times at every refresh.
        std::lock_guard lock(m_caches->thumbsInfoMutex);
        if (!m_caches->thumbsInfo.contains(key))
            return {};
    }
    const QImage image = VEImageCache::imageWithAppendName(fileNameForTime(mediaTime));
    if (!image.isNull())
        saveImageInCached(image, key);
    return image;
}

void VEThumbView::saveImageInCached(const QImage& image, const QString& key)
{
    m_caches->save(image, key);
}

int VEThumbView::memoryCacheCount() const
{
    std::lock_guard lock(m_caches->imageCachedMutex);
    return static_cast<int>(m_caches->imageCached.size());
}

bool VEThumbView::hasThumbInfo(const QString& key) const
{
    std::lock_guard lock(m_caches->thumbsInfoMutex);
    return m_caches->thumbsInfo.contains(key);
}
