/*
 * Picks a sticker's start colour by sampling the centre pixel first and counting all visible
 * pixels only when that sample is black. The sample is read and reported at once in the caller's
 * thread; the count runs on the thread pool and reports through the main queue. Both read pixels
 * as premultiplied RGBA bytes, which is why a fully transparent centre also reads as black and
 * leads to the count.
 */
#include "inspector/StickerColorScan.h"

#include "platform/foundation/DispatchQueue.h"

#include <QHash>
#include <QObject>
#include <QPointer>

#include <cmath>
#include <cstring>

std::optional<QColor> StickerColorScan::pixelColorWithImage(const QImage& image, const QPointF& point)
{
    // Points are in logical units: a picture 200 pixels wide at ratio 2 is 100 units wide, and x =
    // 50 reads pixel 100.
    const double ratio = image.devicePixelRatio() > 0 ? image.devicePixelRatio() : 1;
    const QSizeF size = QSizeF(image.size()) / ratio;
    if (image.isNull() || point.x() < 0 || point.y() < 0 || point.x() >= size.width() || point.y() >= size.height())
        return std::nullopt;
    // The bounds check was made in logical units, so the clamp covers a product that rounds up to
    // the width itself.
    const int x = std::min(int(point.x() * ratio), image.width() - 1);
    const int y = std::min(int(point.y() * ratio), image.height() - 1);
    // Cutting out the one pixel first avoids converting the whole picture.
    const QImage pixel = image.copy(x, y, 1, 1).convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    const uchar* bytes = pixel.constBits();
    return QColor(bytes[0], bytes[1], bytes[2]);
}

std::optional<QColor> StickerColorScan::dominantColor(const QImage& image)
{
    if (image.isNull())
        return std::nullopt;
    const QImage bitmap = image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    // Each colour's count and where it was first met, so a tie goes the same way every run.
    struct Tally {
        qsizetype count = 0;
        qsizetype first = 0;
    };
    QHash<quint32, Tally> tallies;
    qsizetype visited = 0;
    for (int y = 0; y < bitmap.height(); ++y) {
        const uchar* row = bitmap.constScanLine(y);
        for (int x = 0; x < bitmap.width(); ++x, ++visited) {
            const uchar* p = row + 4 * x;
            if (p[3] == 0)
                continue;
            // The four bytes serve as one number for hashing only; they are copied in and back out
            // the same way, so the machine's byte order does not matter.
            quint32 key;
            std::memcpy(&key, p, 4);
            auto it = tallies.find(key);
            if (it == tallies.end())
                it = tallies.insert(key, Tally{0, visited});
            ++it->count;
        }
    }
    if (tallies.isEmpty())
        return QColor(Qt::black);
    // Every tally counts at least 1, so the first one examined replaces this start value. With two
    // colours at 5 pixels each, first met at positions 3 and 10, the one from 3 wins in whatever
    // order the hash is walked.
    quint32 best = 0;
    Tally top{0, 0};
    for (auto it = tallies.cbegin(); it != tallies.cend(); ++it)
        if (it->count > top.count || (it->count == top.count && it->first < top.first)) {
            top = *it;
            best = it.key();
        }
    uchar bytes[4];
    std::memcpy(bytes, &best, 4);
    return QColor(bytes[0], bytes[1], bytes[2], bytes[3]);
}

void StickerColorScan::getImageSubjectColor(const QImage& image, QObject* context,
                                            std::function<void(std::optional<QColor>)> done)
{
    // The guard is only read on the main thread, where the result is delivered.
    QPointer<QObject> guard(context);
    foundation::startOnThreadPool([image, guard = std::move(guard), done = std::move(done)]() mutable {
        const std::optional<QColor> color = dominantColor(image);
        foundation::DispatchQueue::main()->async([guard = std::move(guard), done = std::move(done), color] {
            if (guard)
                done(color);
        });
    });
}

void StickerColorScan::seedColor(const QImage& image, QObject* context,
                                 std::function<void(const QColor&)> setOriginalColor)
{
    const double ratio = image.devicePixelRatio() > 0 ? image.devicePixelRatio() : 1;
    const QSizeF size = QSizeF(image.size()) / ratio;
    const auto centre = pixelColorWithImage(image, QPointF(size.width() / 2, size.height() / 2));
    // Without a centre the callback still runs, synchronously, with a clear colour.
    if (!centre) {
        setOriginalColor(QColor(Qt::transparent));
        return;
    }
    if (centre->red() == 0 && centre->green() == 0 && centre->blue() == 0) {
        // This callback comes later, and not at all once the context is destroyed.
        getImageSubjectColor(image, context, [setOriginalColor](std::optional<QColor> color) {
            if (color)
                setOriginalColor(*color);
        });
        return;
    }
    setOriginalColor(*centre);
}
