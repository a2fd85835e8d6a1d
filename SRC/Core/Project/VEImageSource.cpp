#include "Core/Project/VEImageSource.h"

#include "Core/Project/VEBrush.h"
#include "Core/Project/VEPlistValue.h"

#include "platform/foundation/FileUtils.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

using namespace foundation::plistKeyLiterals;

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

void VEImageSource::readParameterDictionary(const foundation::PlistDictView& d, const QString& projectPath, bool fetchData)
{
    m_isFetchData = fetchData;
    VESource::readParameterDictionary(d, projectPath, fetchData);
    m_isFillMode = boolAt(d, "isFillMode");
    setSketchParameter(VESketchParameter::initWithParameterDictionary(d.dict(QStringLiteral("sketchParameter"))));
}

void VEImageSource::putKindParameters(foundation::PlistDictWriter& d, KindPlace place) const
{
    VESource::putKindParameters(d, place);
    if (place == KindPlace::AfterInfo)
        d.insert("isFillMode"_plistKey, m_isFillMode);
    else if (place == KindPlace::AfterRenderParameter)
        d.insertDictionary("sketchParameter"_plistKey,
                           [this](foundation::PlistDictWriter& c) { m_sketchParameter->putParameters(c); });
}

std::shared_ptr<VESource> VEImageSource::copy() const
{
    auto source = std::make_shared<VEImageSource>();
    copySourceFieldsTo(*source);
    source->m_isFillMode = m_isFillMode;
    source->m_sketchParameter = m_sketchParameter->copy();
    source->m_image = m_image;
    {
        std::lock_guard lock(m_thumbnailMutex);
        source->m_thumbnail = m_thumbnail;
        source->m_thumbnailSource = m_thumbnailSource;
        source->m_thumbnailOfGifFrame = m_thumbnailOfGifFrame;
    }
    // The copy is drawn like the original (an export renders copies), so it
    // shares the decoded frames; images are shared until one is changed.
    source->m_isGif = m_isGif;
    source->m_gifcount = m_gifcount;
    source->m_gifDuration = m_gifDuration;
    source->m_gifImageDeleyTime = m_gifImageDeleyTime;
    source->m_gifImageArray = m_gifImageArray;
    source->m_gifFrameDelays = m_gifFrameDelays;
    return source;
}

void VEImageSource::setSketchParameter(std::shared_ptr<VESketchParameter> value)
{
    m_sketchParameter = value ? std::move(value) : std::make_shared<VESketchParameter>();
    markChanged();
}

bool VEImageSource::sharesParts() const
{
    return VESource::sharesParts() || m_sketchParameter.use_count() > 1;
}

void VEImageSource::setFilePath(const QString& value)
{
    VESource::setFilePath(value);
    if (value.isEmpty())
        return;
    m_isFetchData = true;
    m_isGif = isGifPath(value);
    if (m_isGif)
        readGif(value, true);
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

namespace {

// Picture files larger than this are not taken.
constexpr qint64 kMaximumPictureFileSize = qint64(512) << 20;

// The bytes of a picture file, read only from a regular file.
QByteArray pictureFileBytes(const QString& path)
{
    return foundation::readRegularFile(path, kMaximumPictureFileSize).value_or(QByteArray());
}

// Pictures decoded lately, each with the file bytes it was decoded from: a
// project names one picture from many clips (every clip and its library
// copy, a logo on every scene), and decoding it again for each is most of
// opening such a project. A picture is shared, so the clips hold one copy;
// the bytes are compared whole, so a changed file is always decoded anew.
class PictureCache {
public:
    std::optional<QImage> find(const QString& path, bool limitSides, const QByteArray& bytes)
    {
        std::lock_guard lock(m_mutex);
        for (const Entry& entry : m_entries)
            if (entry.limitSides == limitSides && entry.path == path && entry.bytes == bytes)
                return entry.picture;
        return std::nullopt;
    }

    void add(const QString& path, bool limitSides, const QByteArray& bytes, const QImage& picture)
    {
        const qsizetype cost = picture.sizeInBytes() + bytes.size();
        if (picture.isNull() || cost > kMaximumBytes / 4)
            return;
        std::lock_guard lock(m_mutex);
        m_entries.push_back({path, limitSides, bytes, picture, cost});
        m_bytes += cost;
        while (m_entries.size() > kMaximumEntries || m_bytes > kMaximumBytes) {
            m_bytes -= m_entries.front().cost;
            m_entries.pop_front();
        }
    }

private:
    static constexpr size_t kMaximumEntries = 32;
    static constexpr qsizetype kMaximumBytes = qsizetype(96) << 20;
    struct Entry {
        QString path;
        bool limitSides;
        QByteArray bytes;
        QImage picture;
        qsizetype cost;
    };
    std::mutex m_mutex;
    std::deque<Entry> m_entries;
    qsizetype m_bytes = 0;
};

PictureCache& pictureCache()
{
    // Never destroyed: a render or preview on a worker thread may still read
    // a picture while the exit handlers run.
    static auto* cache = new PictureCache();
    return *cache;
}

// The pictures read while a hold lives, by path. A read counts only when it
// began under the latest hold: one begun before (the file may have changed
// since) is not given to the clips read under it, so a hold begun while
// another lives starts afresh.
struct HeldPictures {
    std::mutex mutex;
    int holders = 0;
    uint64_t hold = 0;  // the latest living hold's number, 0 while none lives
    uint64_t holds = 0; // the holds made so far
    std::map<std::pair<QString, bool>, QImage> pictures;
};

HeldPictures& heldPictures()
{
    static auto* held = new HeldPictures();
    return *held;
}

} // namespace

VEImageSource::PictureReadHold::PictureReadHold()
{
    HeldPictures& held = heldPictures();
    std::map<std::pair<QString, bool>, QImage> released;
    std::lock_guard lock(held.mutex);
    ++held.holders;
    held.hold = ++held.holds;
    released.swap(held.pictures);
}

VEImageSource::PictureReadHold::~PictureReadHold()
{
    HeldPictures& held = heldPictures();
    std::map<std::pair<QString, bool>, QImage> released;
    std::lock_guard lock(held.mutex);
    if (--held.holders == 0) {
        held.hold = 0;
        released.swap(held.pictures);
    }
}

QImage VEImageSource::imageWithPath(const QString& path)
{
    return readPicture(path, false);
}

QImage VEImageSource::pictureWithPath(const QString& path)
{
    return readPicture(path, true);
}

QImage VEImageSource::readPicture(const QString& path, bool limitSides)
{
    HeldPictures& held = heldPictures();
    uint64_t hold = 0;
    {
        std::lock_guard lock(held.mutex);
        hold = held.hold;
        if (hold) {
            const auto it = held.pictures.find({path, limitSides});
            if (it != held.pictures.end())
                return it->second;
        }
    }
    QImage picture = readPictureFile(path, limitSides);
    if (hold) {
        std::lock_guard lock(held.mutex);
        // Two clips of one file read at once: both take the first one kept.
        if (held.hold == hold)
            return held.pictures.try_emplace({path, limitSides}, picture).first->second;
    }
    return picture;
}

QImage VEImageSource::readPictureFile(const QString& path, bool limitSides)
{
    QByteArray bytes = pictureFileBytes(path);
    if (bytes.isEmpty())
        return {};
    if (auto known = pictureCache().find(path, limitSides, bytes))
        return *known;
    QImage picture = decodePicture(bytes, limitSides);
    pictureCache().add(path, limitSides, bytes, picture);
    return picture;
}

QImage VEImageSource::decodePicture(QByteArray bytes, bool limitSides)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    // Upright, as the camera's orientation mark says: a phone writes a
    // portrait photo as a landscape one turned a quarter. The scaled size
    // below is the stored picture's, which the turn follows.
    reader.setAutoTransform(true);
    // A large picture (a phone's 48 megapixels) is decoded already scaled:
    // at its full size it passes the image loader's allocation limit and
    // would not load at all.
    const auto limited = [limitSides](QSize size) {
        const int w = size.width();
        const int h = size.height();
        if (!limitSides || (w <= kMaximumSide && h <= kMaximumSide))
            return QSize();
        const float scale = static_cast<float>(std::min(double(kMaximumSide) / w, double(kMaximumSide) / h));
        return QSize(std::max(1, static_cast<int>(std::lround(w * scale))),
                     std::max(1, static_cast<int>(std::lround(h * scale))));
    };
    QSize target = limited(reader.size());
    if (target.isValid())
        reader.setScaledSize(target);
    QImage picture = reader.read();
    // A loader that reads without the scaled size still gives the picture at
    // its own, and one may give another size than it said before the read
    // (a GIF's screen against its first frame's): the bound holds for the
    // picture read.
    if (!target.isValid())
        target = limited(picture.size());
    if (target.isValid() && !picture.isNull() && picture.size() != target)
        picture = picture.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return picture;
}

void VEImageSource::fetchImage()
{
    if (!m_isFetchData)
        return;
    m_image = pictureWithPath(filePath());
    fetchThumbnail();
    m_isFetchData = false;
}

void VEImageSource::fetchThumbnail()
{
    setOriginalSize(m_image.size());
    if (m_image.width() > 0 && m_image.height() > 0) {
        std::lock_guard lock(m_thumbnailMutex);
        m_thumbnailOfGifFrame = m_isGif && !m_gifImageArray.isEmpty();
        m_thumbnailSource = m_thumbnailOfGifFrame ? m_gifImageArray.last() : m_image;
    }
}

QImage VEImageSource::thumbnail() const
{
    std::lock_guard lock(m_thumbnailMutex);
    if (!m_thumbnailSource.isNull()) {
        m_thumbnail = m_thumbnailOfGifFrame
            ? m_thumbnailSource.scaled(kThumbnailSide, kThumbnailSide, Qt::KeepAspectRatio, Qt::SmoothTransformation)
            : scaledToFit(m_thumbnailSource, QSizeF(kThumbnailSide, kThumbnailSide));
        m_thumbnailSource = QImage();
    }
    return m_thumbnail;
}

QImage VEImageSource::thunbnailImageWithImageSize(const QSizeF& size) const
{
    return scaledToFit(m_image, size);
}

QImage VEImageSource::scaledToFit(const QImage& image, const QSizeF& size)
{
    if (image.isNull())
        return {};
    const float scale = static_cast<float>(std::min(size.width() / image.width(), size.height() / image.height()));
    return image.scaled(std::max(1, static_cast<int>(std::lround(image.width() * scale))),
                        std::max(1, static_cast<int>(std::lround(image.height() * scale))), Qt::IgnoreAspectRatio,
                        Qt::SmoothTransformation);
}

bool VEImageSource::isGifPath(const QString& path)
{
    return QFileInfo(path).suffix().compare(QLatin1String("gif"), Qt::CaseInsensitive) == 0;
}

double VEImageSource::durationForGifPath(const QString& path)
{
    readGif(path, false);
    return m_gifDuration;
}

void VEImageSource::gifImageArrayForGifPath(const QString& path)
{
    readGif(path, true);
}

namespace {

// The delay of every frame of a GIF file, in hundredths of a second, read
// from its Graphic Control Extensions without decoding a pixel: the image
// readers put a minimum on short delays, which would lengthen the clip.
// A damaged file gives the frames found up to the damage.
std::vector<int> gifFrameDelays(const QByteArray& bytes, int maximumFrames)
{
    std::vector<int> delays;
    const qint64 size = bytes.size();
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
    if (size < 13 || std::memcmp(data, "GIF8", 4) != 0)
        return delays;
    auto colourTableSize = [](uchar packed) { return (packed & 0x80) ? 3 * (2 << (packed & 0x07)) : 0; };
    // Skips a chain of sub-blocks; false when it runs past the end.
    auto skipSubBlocks = [&](qint64& at) {
        while (at < size) {
            const int length = data[at++];
            if (length == 0)
                return true;
            at += length;
        }
        return false;
    };
    qint64 at = 13 + colourTableSize(data[10]);
    int pendingDelay = 0;
    while (at < size && int(delays.size()) < maximumFrames) {
        const uchar block = data[at++];
        if (block == 0x3B)
            break;
        if (block == 0x21) {
            if (at >= size)
                break;
            const uchar label = data[at++];
            if (label == 0xF9 && at + 5 < size && data[at] >= 4)
                pendingDelay = data[at + 2] | (data[at + 3] << 8);
            if (!skipSubBlocks(at))
                break;
        } else if (block == 0x2C) {
            if (at + 9 > size)
                break;
            const uchar packed = data[at + 8];
            at += 9 + colourTableSize(packed) + 1; // descriptor, local colours, LZW code size
            if (!skipSubBlocks(at))
                break;
            delays.push_back(pendingDelay);
            pendingDelay = 0;
        } else {
            break;
        }
    }
    return delays;
}

} // namespace

void VEImageSource::readGif(const QString& path, bool keepFrames)
{
    QByteArray bytes = pictureFileBytes(path);
    const std::vector<int> delays = ::gifFrameDelays(bytes, kMaximumGifFrames);
    m_gifcount = static_cast<int64_t>(delays.size());
    m_gifDuration = 0;
    for (int delay : delays)
        m_gifDuration += delay / 100.0;
    m_gifImageDeleyTime = delays.empty() ? 0 : delays.back() / 100.0;
    m_gifFrameDelays.clear();
    for (int delay : delays)
        m_gifFrameDelays << delay / 100.0;
    if (!keepFrames)
        return;

    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    const QSize size = reader.size();
    if (size.isValid() && !delays.empty()) {
        const double bytes = double(delays.size()) * size.width() * size.height() * 4;
        if (bytes > kGifFrameMemoryBudget) {
            const double factor = std::sqrt(kGifFrameMemoryBudget / bytes);
            reader.setScaledSize(QSize(std::max(1, int(size.width() * factor)), std::max(1, int(size.height() * factor))));
        }
    }
    QList<QImage> frames;
    qint64 kept = 0;
    for (size_t k = 0; k < delays.size(); ++k) {
        const QImage frame = reader.read();
        if (frame.isNull() || kept + frame.sizeInBytes() > kGifFrameMemoryBudget)
            break;
        kept += frame.sizeInBytes();
        frames << frame;
    }
    m_gifImageArray = frames;
}
