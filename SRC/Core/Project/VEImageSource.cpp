#include "Core/Project/VEImageSource.h"

#include "Core/Project/VEBrush.h"
#include "Core/Project/VEPlistValue.h"

#include <QFileInfo>
#include <QImageReader>

#include <algorithm>
#include <cmath>

using namespace veplist;

VEImageSource::VEImageSource()
    : m_sketchParameter(std::make_shared<VESketchParameter>())
{
    setSubType(VESourceSubTypeImage);
    setDuration(4.0);
}

VEImageSource::~VEImageSource() = default;

QStringList VEImageSource::supportedFileTypes()
{
    return {QStringLiteral("HEIC"), QStringLiteral("png"),  QStringLiteral("jpg"),       QStringLiteral("jpeg"),
            QStringLiteral("jpeg-2000"), QStringLiteral("OpenEXR"), QStringLiteral("tiff"), QStringLiteral("PNG"),
            QStringLiteral("JPG"),  QStringLiteral("JPEG"), QStringLiteral("JPEG-2000"), QStringLiteral("TIFF")};
}

void VEImageSource::readParameterDictionary(const QVariantMap& d, const QString& projectPath, bool fetchData)
{
    m_isFetchData = fetchData;
    VESource::readParameterDictionary(d, projectPath, fetchData);
    m_isFillMode = boolValue(d.value(QStringLiteral("isFillMode")));
    setSketchParameter(VESketchParameter::initWithParameterDictionary(mapValue(d.value(QStringLiteral("sketchParameter")))));
}

QVariantMap VEImageSource::dictionaryOfParameter() const
{
    QVariantMap d = VESource::dictionaryOfParameter();
    d.insert(QStringLiteral("isFillMode"), m_isFillMode);
    d.insert(QStringLiteral("sketchParameter"), m_sketchParameter->dictionaryOfParameter());
    return d;
}

std::shared_ptr<VESource> VEImageSource::copy() const
{
    auto source = std::make_shared<VEImageSource>();
    copySourceFieldsTo(*source);
    source->m_isFillMode = m_isFillMode;
    source->m_sketchParameter = m_sketchParameter->copy();
    source->m_image = m_image;
    source->m_thumbnail = m_thumbnail;
    source->m_isGif = m_isGif;
    return source;
}

void VEImageSource::setSketchParameter(std::shared_ptr<VESketchParameter> value)
{
    m_sketchParameter = value ? std::move(value) : std::make_shared<VESketchParameter>();
}

void VEImageSource::setFilePath(const QString& value)
{
    VESource::setFilePath(value);
    if (value.isEmpty())
        return;
    m_isFetchData = true;
    m_isGif = QFileInfo(value).suffix() == QLatin1String("gif");
    if (m_isGif) {
        m_gifDuration = durationForGifPath(value);
        gifImageArrayForGifPath(value);
    }
    fetchImage();
}

void VEImageSource::resetData()
{
    m_isFetchData = true;
    fetchImage();
}

QImage VEImageSource::image()
{
    if (m_image.isNull()) {
        m_isFetchData = true;
        fetchImage();
    }
    return m_image;
}

QImage VEImageSource::imageWithPath(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return {};
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    return reader.read();
}

void VEImageSource::fetchImage()
{
    if (!m_isFetchData)
        return;
    QImage picture = imageWithPath(filePath());
    const int w = picture.width();
    const int h = picture.height();
    if (w > kMaximumSide || h > kMaximumSide) {
        const float scale = static_cast<float>(std::min(double(kMaximumSide) / w, double(kMaximumSide) / h));
        picture = picture.scaled(static_cast<int>(std::lround(w * scale)), static_cast<int>(std::lround(h * scale)),
                                 Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    m_image = picture;
    fetchThumbnail();
    m_isFetchData = false;
}

void VEImageSource::fetchThumbnail()
{
    setOriginalSize(m_image.size());
    if (m_image.width() > 0 && m_image.height() > 0)
        m_thumbnail = m_isGif && !m_gifImageArray.isEmpty() ? m_gifImageArray.last()
                                                             : thunbnailImageWithImageSize(QSizeF(240, 240));
}

QImage VEImageSource::thunbnailImageWithImageSize(const QSizeF& size) const
{
    if (m_image.isNull())
        return {};
    const float scale = static_cast<float>(std::min(size.width() / m_image.width(), size.height() / m_image.height()));
    return m_image.scaled(std::max(1, static_cast<int>(std::lround(m_image.width() * scale))),
                          std::max(1, static_cast<int>(std::lround(m_image.height() * scale))), Qt::IgnoreAspectRatio,
                          Qt::SmoothTransformation);
}

double VEImageSource::durationForGifPath(const QString& path)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    m_gifcount = 0;
    double total = 0;
    // Each frame's delay is known once it is read; Qt reports it in
    // milliseconds. No minimum is applied: a frame of delay 0 adds nothing.
    while (m_gifcount < kMaximumGifFrames && !reader.read().isNull()) {
        ++m_gifcount;
        m_gifImageDeleyTime = std::max(0, reader.nextImageDelay()) / 1000.0;
        total += m_gifImageDeleyTime;
        if (!reader.canRead())
            break;
    }
    return total;
}

void VEImageSource::gifImageArrayForGifPath(const QString& path)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    QList<QImage> frames;
    for (int i = 0; i < kMaximumGifFrames; ++i) {
        const QImage frame = reader.read();
        if (frame.isNull())
            break;
        frames << frame;
        if (!reader.canRead())
            break;
    }
    m_gifImageArray = frames;
}
