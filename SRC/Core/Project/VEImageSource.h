#pragma once
// The clip of a still picture or an animated GIF. Role 1 stands on a video
// track like a video clip; roles 2 and 3 are GIFs and stickers among the
// annotations. The picture is loaded once, at most 2160 pixels on a side.

#include "Core/Project/VESource.h"

#include <QImage>
#include <QList>

#include <mutex>

class VESketchParameter;

class VEImageSource : public VESource {
public:
    static constexpr int kMaximumSide = 2160;
    // A bound on the frames read from one file, so a damaged file cannot run away.
    static constexpr int kMaximumGifFrames = 10000;
    // The decoded frames of one GIF together stay within this many bytes:
    // a longer or larger animation keeps every frame, scaled down to fit.
    static constexpr qint64 kGifFrameMemoryBudget = 256LL * 1024 * 1024;
    static constexpr int kThumbnailSide = 240;

    // Role 1, duration 4 s.
    VEImageSource();
    ~VEImageSource() override;

    int32_t sourceType() const override { return VESourceTypeImage; }
    void readParameterDictionary(const foundation::PlistDictView& dictionary, const QString& projectPath, bool fetchData) override;
    std::shared_ptr<VESource> copy() const override;
    // Loads the picture (and a GIF's frames and timing) of a non-empty path.
    void setFilePath(const QString& value) override;
    void resetData() override;

    static QStringList supportedFileTypes();

    bool isFillMode() const { return m_isFillMode; }
    void setIsFillMode(bool value)
    {
        m_isFillMode = value;
        markChanged();
    }
    std::shared_ptr<VESketchParameter> sketchParameter() const
    {
        markChanged();
        return m_sketchParameter;
    }
    void setSketchParameter(std::shared_ptr<VESketchParameter> value);

    // Loads the picture first when none is loaded yet.
    QImage image();
    // Scaled from the picture when first asked for: the image clips of a
    // large project all load their pictures on open.
    QImage thumbnail() const;
    bool isGif() const { return m_isGif; }
    int64_t gifcount() const { return m_gifcount; }
    double gifDuration() const { return m_gifDuration; }
    double gifImageDeleyTime() const { return m_gifImageDeleyTime; }
    const QList<QImage>& gifImageArray() const { return m_gifImageArray; }
    // Each frame's own delay in seconds, in file order.
    const QList<double>& gifFrameDelayTimes() const { return m_gifFrameDelays; }
    // The picture as loaded so far, without loading it (for the render threads).
    QImage loadedImage() const { return m_image; }
    // A picture made in memory (the export watermark); no file behind it.
    void setImage(const QImage& image)
    {
        m_image = image;
        m_isFetchData = false;
    }
    bool isFetchData() const { return m_isFetchData; }

    void fetchImage();
    void fetchThumbnail();
    QImage thunbnailImageWithImageSize(const QSizeF& size) const;
    static QImage imageWithPath(const QString& path);
    // The picture of a file as a clip keeps it: at most kMaximumSide on a side.
    static QImage pictureWithPath(const QString& path);
    // Sum of the frame delays; also sets `gifcount` and `gifImageDeleyTime`.
    double durationForGifPath(const QString& path);
    // Every frame in file order, within the memory budget.
    void gifImageArrayForGifPath(const QString& path);
    // A path names a GIF whatever the case of its extension.
    static bool isGifPath(const QString& path);
    // While one lives, a picture file that many clips name (every clip and
    // its library copy, a logo on every scene) is read once and its picture
    // shared, in place of a read for each clip: held while a project's clips
    // are read. The reads before and after it are each the file's own.
    class PictureReadHold {
    public:
        PictureReadHold();
        ~PictureReadHold();
        PictureReadHold(const PictureReadHold&) = delete;
        PictureReadHold& operator=(const PictureReadHold&) = delete;
    };

protected:
    bool sharesParts() const override;
    void putKindParameters(foundation::PlistDictWriter& d, KindPlace place) const override;

private:
    // The picture of a file, at most kMaximumSide on a side when `limitSides`.
    static QImage readPicture(const QString& path, bool limitSides);
    // The same, from the file itself or the cache of pictures decoded lately.
    static QImage readPictureFile(const QString& path, bool limitSides);
    // The picture of a file's bytes, as `readPicture` gives it.
    static QImage decodePicture(QByteArray bytes, bool limitSides);
    // `image` scaled to fit `size`, its sides rounded to whole pixels.
    static QImage scaledToFit(const QImage& image, const QSizeF& size);
    // One pass over the file: the timing, and the frames when asked for.
    void readGif(const QString& path, bool keepFrames);

    bool m_isFillMode = false;
    std::shared_ptr<VESketchParameter> m_sketchParameter; // never empty
    QImage m_image;
    // The thumbnail, or what it is still to be scaled from.
    mutable std::mutex m_thumbnailMutex;
    mutable QImage m_thumbnail;
    mutable QImage m_thumbnailSource;
    bool m_thumbnailOfGifFrame = false;
    bool m_isGif = false;
    int64_t m_gifcount = 0;
    double m_gifDuration = 0;
    double m_gifImageDeleyTime = 0;
    QList<QImage> m_gifImageArray;
    QList<double> m_gifFrameDelays;
    bool m_isFetchData = false;
};
