#pragma once
// The colour a recolourable sticker starts from: the picture's colour at its
// centre, or, when the centre is black or transparent, the colour most of its
// visible pixels have. Colours are read premultiplied, as the picture is drawn.

#include <QColor>
#include <QImage>
#include <QPointF>

#include <functional>
#include <optional>

class QObject;

class StickerColorScan {
public:
    // The red, green and blue of the pixel under the point (alpha 255); none
    // outside the picture. The point is in the picture's own coordinates, y
    // down, and the pixel read is the one it falls in.
    static std::optional<QColor> pixelColorWithImage(const QImage& image, const QPointF& point);
    // The most frequent colour among the pixels that are not fully transparent
    // (black, pure red and pure blue count like any other); on a tie the one
    // met first, row by row from the top. Black when no pixel counts; none for
    // a picture that cannot be read.
    static std::optional<QColor> dominantColor(const QImage& image);
    // Runs the dominant-colour count off the main thread and hands the result
    // to `done` on the main thread, unless `context` is gone by then.
    static void getImageSubjectColor(const QImage& image, QObject* context,
                                     std::function<void(std::optional<QColor>)> done);
    // The sticker's start colour: clear for a picture without a centre, the
    // centre's colour, or the dominant colour (delivered later) when the centre is black.
    static void seedColor(const QImage& image, QObject* context, std::function<void(const QColor&)> setOriginalColor);
};
