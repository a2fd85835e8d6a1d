#include "Core/Player/VEThumbView.h"

#include "Core/Player/VEThumbFileReader.h"
#include "Core/Project/VEImageSource.h"
#include "Core/Project/VEPlaybackSource.h"
#include "Core/Project/VESource.h"

#include "platform/foundation/TextHelpers.h"
#include "platform/ui/BottomLeftFrame.h"

#include <QFileInfo>
#include <QPainter>
#include <QPointer>
#include <QTimer>

#include <charconv>
#include <cmath>
#include <system_error>
#include <utility>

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
    // Stretched to the cell, smoothly, as a scaled label shows a picture; the
    // strip's reader hands pictures over at the cell's size already.
    const QSize size = m_geometry.size() * painter.device()->devicePixelRatio();
    if (m_pixmap.size() == size) {
        painter.drawPixmap(m_geometry, m_pixmap);
        return;
    }
    if (m_scaled.size() != size) {
        m_scaled = m_pixmap.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        m_scaled.setDevicePixelRatio(painter.device()->devicePixelRatio());
    }
    painter.drawPixmap(m_geometry.topLeft(), m_scaled);
}

void VEThumbView::Caches::save(const QImage& image, const QString& key)
{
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
    if (m_fileReader)
        m_fileReader->cancel(this);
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
    // The cache is keyed by time alone: another clip starts with its own.
    // Pictures still on their way fill the old one, which they hold weakly.
    // The strip lets its file's reader go; the next clip takes its own file's.
    if (m_fileReader) {
        m_fileReader->cancel(this);
        m_fileReader.reset();
    }
    m_caches = std::make_shared<Caches>();
    for (VEImageView* cell : m_thumbViews) {
        cell->setImage(QImage());
        cell->setTime(-1);
    }
    m_imageTimeArray.clear();
    m_imageTimes.clear();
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
    m_fileMD5String.clear();
    if (source->sourceType() == VESourceTypeVideo)
        addSourceRender();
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

void VEThumbView::setFrameAndWidthOfSeconds(const QRectF& newFrame, double widthOfSeconds)
{
    if (newFrame == frame() || !m_source) {
        if (widthOfSeconds != m_widthOfSeconds)
            setWidthOfSeconds(widthOfSeconds, false);
        return;
    }
    m_widthOfSeconds = widthOfSeconds;
    setFrame(newFrame);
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
    // One look at the file gives both its size, for the key, and whether it
    // is there: a reader makes no picture of a file that is not.
    const QFileInfo file(m_source->filePath());
    const bool exists = file.isFile();
    m_fileMD5String = fileKey(m_source->filePath(), exists ? file.size() : 0);
    if (exists && !m_fileMD5String.isEmpty())
        m_fileReader = VEThumbFileReader::readerFor(m_source->filePath(), m_fileMD5String);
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

double VEThumbView::mediaTimeForStripTime(double stripTime) const
{
    const auto playback = std::dynamic_pointer_cast<VEPlaybackSource>(m_source);
    const double speed = playback ? playback->speed() : 1.0;
    const double trim = m_source ? m_source->trimLocation() : 0;
    return trim + speed * static_cast<float>(stripTime);
}

namespace {

// "%.1f" of the time, as printf writes it in the C locale, without printf's
// format parsing: a strip makes a key for every cell at every refresh, and
// looks up six more per cell while its pictures come in. With the value the
// text reads as, when asked for.
QString thumbViewTimeText(double time, double* value = nullptr)
{
    char text[64];
    const auto written = std::to_chars(text, text + sizeof text, time, std::chars_format::fixed, 1);
    if (written.ec != std::errc()) {
        // A time of more digits than the buffer holds.
        const QString wide = QString::asprintf("%.1f", time);
        if (value)
            *value = wide.toDouble();
        return wide;
    }
    const QString key = QString::fromLatin1(text, written.ptr - text);
    if (value && std::from_chars(text, written.ptr, *value).ec != std::errc())
        *value = key.toDouble();
    return key;
}

} // namespace

QString VEThumbView::fetchTimeString(double time)
{
    return thumbViewTimeText(time);
}

QString VEThumbView::fileNameForTime(double mediaTime) const
{
    return QStringLiteral("/Thumbs/%1/%2.jpg").arg(m_fileMD5String, fetchTimeString(mediaTime));
}

bool VEThumbView::isProgress() const
{
    return !m_fileReader;
}

QSize VEThumbView::cellPixelSize() const
{
    const double ratio = devicePixelRatioF();
    return QSize(int(std::lround(m_thumbSize.width() * ratio)), int(std::lround(m_thumbSize.height() * ratio)));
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
            updateUnlessResized();
        delete cell;
    }
    if (m_thumbViews.isEmpty() && n > 0 && m_cellsClip.isNull())
        m_cellsClip = rect();
    while (m_thumbViews.size() < n)
        m_thumbViews.append(new VEImageView);
    QStringList times;
    times.reserve(n);
    m_imageTimes.resize(size_t(n));
    for (int k = 0; k < n; ++k)
        times.append(thumbViewTimeText(std::max(0.0, (m_beginCount + k) * interval), &m_imageTimes[size_t(k)]));
    m_imageTimeArray = times;
    if (state == 3)
        fetchImageDataWithTimes();
    updateImageViewData();
}

void VEThumbView::updateImageViewData()
{
    // A video strip with no picture in memory: no cell finds one and none
    // has one to forget, so its look-ups (six keys a cell) are skipped. A
    // picture that arrives brings its own refresh.
    const bool video = m_source && m_source->sourceType() == VESourceTypeVideo && !m_caches->imageCached.isEmpty();
    const auto image = std::dynamic_pointer_cast<VEImageSource>(m_source);
    bool changed = false;
    for (int i = 0; i < m_imageTimeArray.size() && i < m_thumbViews.size(); ++i) {
        VEImageView* cell = m_thumbViews[i];
        if (video) {
            const double m = mediaTimeForStripTime(m_imageTimes[size_t(i)]);
            if (m != cell->time()) {
                QImage picture = fetchImageWithTime(m);
                double shown = m;
                // Until its own arrives: the nearest earlier picture of the five tenths before.
                for (int step = 1; picture.isNull() && step <= 5; ++step) {
                    shown = m - 0.1 * step;
                    picture = fetchImageWithTime(shown);
                }
                if (!picture.isNull()) {
                    cell->setImage(picture);
                    cell->setTime(shown);
                    changed = true;
                } else if (!cell->image().isNull()) {
                    // A scroll or a zoom gave the cell another time: the
                    // picture of its old place would stand there as this
                    // time's until its own came, or for good if none does.
                    cell->setImage(QImage());
                    cell->setTime(-1);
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
        updateUnlessResized();
}

void VEThumbView::fetchImageDataWithTimes()
{
    if (m_imageTimes.empty() || isProgress() || !m_source || m_source->sourceType() != VESourceTypeVideo)
        return;
    QList<double> missing;
    for (const double t : m_imageTimes) {
        const double m = mediaTimeForStripTime(t);
        if (!m_caches->imageCached.contains(fetchTimeString(m)))
            missing.append(m);
    }
    if (missing.isEmpty()) {
        m_fileReader->cancel(this);
        return;
    }
    std::weak_ptr<Caches> weak = m_caches;
    QPointer<VEThumbView> self(this);
    m_fileReader->request(this, missing, cellPixelSize(), [weak, self](const QString& key, const QImage& image) {
        const auto caches = weak.lock();
        if (!caches || !self)
            return;
        caches->save(image, key);
        self->pictureArrived();
    });
}

void VEThumbView::pictureArrived()
{
    if (std::exchange(m_fillQueued, true))
        return;
    QTimer::singleShot(0, this, [this] {
        m_fillQueued = false;
        updateImageViewData();
    });
}

QImage VEThumbView::fetchImageWithTime(double mediaTime) const
{
    return m_caches->imageCached.value(fetchTimeString(mediaTime));
}

void VEThumbView::saveImageInCached(const QImage& image, const QString& key)
{
    m_caches->save(image, key);
}

int VEThumbView::memoryCacheCount() const
{
    return static_cast<int>(m_caches->imageCached.size());
}

bool VEThumbView::hasThumbInfo(const QString& key) const
{
    return m_fileReader && m_fileReader->hasPictureOnDisk(key);
}
