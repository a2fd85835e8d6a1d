#pragma once
// The strip of thumbnails inside a clip on a timeline. For a video clip the
// cells show the frames of the clip's media at regular times along the
// strip; an image clip shows its own thumbnail in every cell. Only the
// visible part of the strip, and six cells more up to the strip's end, has
// cells. The time key of a strip time t is "%.1f" of the media time
// trim + speed x t.
//
// A video strip's pictures come from the one reader of its file
// (VEThumbFileReader), shared by every strip of the file: it reads them from
// the disk cache ("Thumbs/<file key>/<time key>.jpg" of VEImageCache) or
// decodes them, off the main thread, and hands each over, at the cells'
// size, as soon as it is made. The strip keeps them in a memory cache of its
// own (at most 51 pictures) and shows each when it arrives.
//
// States of a refresh: 1 and 2 lay out from the memory cache, 3 also asks
// the reader for the pictures missing there; a strip asks when it shows and
// at a new zoom. Main thread only.

#include "platform/ui/BottomLeftView.h"

#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QSizeF>
#include <QStringList>

#include <memory>
#include <vector>

class VESource;
class VEThumbFileReader;

class QPainter;

// One cell: the picture of a media time (−1 without one), stretched over its
// place in the strip. Not a widget: the strip paints its cells, since a
// timeline shows hundreds of strips.
class VEImageView {
public:
    double time() const { return m_time; }
    void setTime(double time) { m_time = time; }
    QImage image() const { return m_image; }
    void setImage(const QImage& image);
    // In the strip's top-left coordinates.
    QRect geometry() const { return m_geometry; }
    void setGeometry(const QRect& rect) { m_geometry = rect; }
    void paint(QPainter& painter) const;

private:
    double m_time = -1;
    QImage m_image;
    QPixmap m_pixmap;
    QRect m_geometry;
    // The picture scaled to the cell, made at the first paint of each size.
    mutable QPixmap m_scaled;
};

class VEThumbView : public ui::BottomLeftView {
public:
    static constexpr int kMemoryCacheLimit = 50;

    explicit VEThumbView(const QRectF& frame = QRectF(), QWidget* parent = nullptr);
    ~VEThumbView() override;

    const std::shared_ptr<VESource>& source() const { return m_source; }
    // Only a clip of the main clip list; none, other clips and the clip shown
    // already are ignored. A strip given another clip forgets the pictures of
    // the one before.
    void setSource(const std::shared_ptr<VESource>& source);
    // Lets the clip go with its pictures, its requests and its reader: a
    // strip kept for another clip does no work for one out of sight.
    void forgetSource();
    double widthOfSeconds() const { return m_widthOfSeconds; }
    // A new scale lays the cells out again and asks for the pictures of
    // their new times, unless the owner asks for them itself later.
    void setWidthOfSeconds(double value, bool askForPictures = true);
    // Ignored when unchanged or without a clip.
    void setFrame(const QRectF& frame) override;
    // A frame and a scale that come together (a clip's view laid out at a
    // zoom) lay the cells out once, for both, and ask for no pictures: the
    // owner asks for them once the zoom settles.
    void setFrameAndWidthOfSeconds(const QRectF& frame, double widthOfSeconds);
    void updateImageWithState(int64_t state);
    // How many refreshes did work, and the state of the last one.
    int refreshCount() const { return m_refreshCount; }
    int64_t lastState() const { return m_lastState; }

    // The cell size (fixed when the clip is set) and the cells.
    QSizeF thumbSize() const { return m_thumbSize; }
    const QList<VEImageView*>& thumbViews() const { return m_thumbViews; }
    QStringList imageTimeArray() const { return m_imageTimeArray; }
    int64_t beginCount() const { return m_beginCount; }
    QString fileMD5String() const { return m_fileMD5String; }
    // The reader of the clip's file (video clips only).
    const std::shared_ptr<VEThumbFileReader>& fileReader() const { return m_fileReader; }
    // Whether there is no reader to ask: requests are dropped then.
    bool isProgress() const;

    // The media time of a strip time, its key and its file in the cache folder.
    double mediaTimeForStripTime(double stripTime) const;
    static QString fetchTimeString(double time);
    QString fileNameForTime(double mediaTime) const;
    // The file key: the MD5 of "Path:<path>-FileSize:<bytes>".
    static QString fileKeyForPath(const QString& path);

    // The memory cache's picture of a media time (none when it holds none).
    QImage fetchImageWithTime(double mediaTime) const;
    void saveImageInCached(const QImage& image, const QString& key);
    int memoryCacheCount() const;
    // Whether the file's reader knows the key's picture on disk.
    bool hasThumbInfo(const QString& key) const;
    // The size pictures are asked for: a cell in device pixels.
    QSize cellPixelSize() const;
    void updateImageViewData();
    // The cells, in the strip's top-left coordinates, clipped to it. A strip
    // whose owner paints it (under parts of its own drawn above the cells)
    // paints nothing itself.
    void paintCells(QPainter& painter) const;
    void setPaintedByOwner(bool owner) { m_paintedByOwner = owner; }

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QSizeF fetchThumSize() const;
    void forgetPictures();
    // The reader of the clip's file, when the file is there.
    void addSourceRender();
    // The key of a path and the file's size (0 without a file).
    static QString fileKey(const QString& path, qint64 size);
    // Asks for the pictures of the cells' times that the memory cache lacks.
    void fetchImageDataWithTimes();
    // A picture arrived: the cells are filled once this turn's arrivals are in.
    void pictureArrived();

    std::shared_ptr<VESource> m_source;
    double m_widthOfSeconds = 0;
    int m_refreshCount = 0;
    int64_t m_lastState = 0;
    bool m_paintedByOwner = false;
    // Where the cells show: the strip's size when its clip last framed it.
    QRect m_cellsClip;
    QString m_fileMD5String;
    // The memory cache; a request under way fills the one it was made for.
    struct Caches {
        QHash<QString, QImage> imageCached;
        QList<QString> cachedOrder; // keys in the order they were stored
        void save(const QImage& image, const QString& key);
    };
    std::shared_ptr<Caches> m_caches = std::make_shared<Caches>();
    bool m_fillQueued = false;
    QList<VEImageView*> m_thumbViews; // owned
    QStringList m_imageTimeArray;
    // The same times as numbers, as their texts read.
    std::vector<double> m_imageTimes;
    std::shared_ptr<VEThumbFileReader> m_fileReader;
    int64_t m_beginCount = 0;
    QSizeF m_thumbSize;
};
