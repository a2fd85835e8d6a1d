// A layer drawn from the kept pictures looks as the layer drawn as a path:
// over a patterned ground, at odd offsets, in every width from narrower than
// its corners to many kept middles wide, one look after another of the same
// size (a picture kept for one look is never drawn for another). Where a
// pixel is drawn whole (the picture opaque or empty there) it is the same;
// in an antialiased corner, or on a see-through edge, drawing the picture over the ground rounds
// once where the path rounds twice, so it may differ by three levels.

#include "platform/ui/LayerShapes.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

struct Look {
    QColor background;
    QColor border;
    double borderWidth;
    double cornerRadius;
};

QImage layerShapesGround(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb((x * 37) & 255, (y * 11 + 60) & 255, ((x ^ y) * 5) & 255));
    return image;
}

// The layer over the ground at `at`, through a painter moved by `shift`.
QImage layerShapesDrawn(bool kept, const QSize& size, const Look& look, QPoint at, const QTransform& shift)
{
    QImage image = layerShapesGround(size.width() + 31, size.height() + 17);
    QPainter painter(&image);
    painter.setTransform(shift);
    const QRectF rect(at, QSizeF(size));
    if (kept) {
        EXPECT_TRUE(ui::LayerShapes::shared().paint(painter, rect, look.background, look.border, look.borderWidth,
                                                     look.cornerRadius));
    } else {
        ui::LayerShapes::paintPath(painter, rect, look.background, look.border, look.borderWidth, look.cornerRadius);
    }
    return image;
}

// The layer alone, on nothing: where it is opaque or empty no rounding differs.
QImage layerShapesAlone(const QSize& size, const Look& look)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    ui::LayerShapes::paintPath(painter, QRectF(QPointF(0, 0), QSizeF(size)), look.background, look.border,
                               look.borderWidth, look.cornerRadius);
    return image;
}

int layerShapesChannelGap(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b)),
                     std::abs(qAlpha(a) - qAlpha(b))});
}

} // namespace

TEST(LayerShapes, KeptPicturesDrawAsThePathInEveryWidthAndLook)
{
    const Look looks[] = {
        {QColor(0x2e, 0x5b, 0x8c), QColor(0x9f, 0xc4, 0xe8), 1, 6},      // a clip's body
        {QColor(0x2e, 0x5b, 0x8c), QColor(0xe8, 0x40, 0x10), 1, 6},      // the same but its border
        {QColor(0x2e, 0x5b, 0x8c), QColor(0xe8, 0x40, 0x10), 2.5, 6},    // a thicker border
        {QColor(0x2e, 0x5b, 0x8c), QColor(0xe8, 0x40, 0x10), 2.5, 3.5},  // smaller corners
        {QColor(153, 153, 153, 77), QColor(153, 153, 153), 1, 6},        // a see-through fill
        {QColor(200, 30, 90, 180), QColor(10, 240, 40, 110), 1.5, 4},    // both see-through
        {QColor(250, 170, 20), QColor(), 0, 5},                          // no border
        {QColor(Qt::transparent), QColor(255, 255, 255), 1, 6},          // a border alone
        {QColor(90, 10, 200), QColor(255, 255, 255), 1, 0},              // square corners
        {QColor(40, 200, 120), QColor(), 0, 0},                          // a plain rectangle
        {QColor(40, 200, 120, 90), QColor(), 0, 0},                      // a see-through one
    };
    // Taller ones too, as the timeline's own rounded ground is.
    const QSize sizes[] = {{11, 76}, {17, 76}, {18, 76}, {19, 23}, {53, 76}, {300, 41}, {125, 9}, {41, 203}, {13, 130}};
    const QPoint offsets[] = {{0, 0}, {7, 3}};
    for (const QSize& size : sizes) {
        for (const Look& look : looks) {
            for (const QPoint& at : offsets) {
                const QTransform shift = QTransform::fromTranslate(at.y() * 2 + 1, at.x() - 1);
                const QImage path = layerShapesDrawn(false, size, look, at, shift);
                const QImage kept = layerShapesDrawn(true, size, look, at, shift);
                const QImage alone = layerShapesAlone(size, look);
                const QPoint origin = at + QPoint(int(shift.dx()), int(shift.dy()));
                // Inside the border and clear of the corners, every look is one fill drawn
                // over the ground; along the straight edges an opaque look's pixels are whole.
                const int band = int(std::ceil(look.borderWidth)) + 1;
                const int corner = int(std::ceil(look.borderWidth + look.cornerRadius)) + 2;
                const QRect across = alone.rect().adjusted(band, corner, -band, -corner);
                const QRect down = alone.rect().adjusted(corner, band, -corner, -band);
                const bool opaque = look.background.alpha() == 255 && (!look.border.isValid() || look.border.alpha() == 255);
                int rounded = 0, whole = 0;
                for (int y = 0; y < path.height(); ++y) {
                    for (int x = 0; x < path.width(); ++x) {
                        const QPoint inLayer = QPoint(x, y) - origin;
                        const int alpha = alone.rect().contains(inLayer) ? qAlpha(alone.pixel(inLayer)) : 0;
                        const int gap = layerShapesChannelGap(path.pixel(x, y), kept.pixel(x, y));
                        const bool inCorner = (inLayer.x() < corner || inLayer.x() >= size.width() - corner) &&
                                              (inLayer.y() < corner || inLayer.y() >= size.height() - corner);
                        const bool drawnWhole = alpha == 0 || (opaque && !inCorner) ||
                                                (across.isValid() && across.contains(inLayer)) ||
                                                (down.isValid() && down.contains(inLayer));
                        whole += drawnWhole && gap != 0;
                        rounded += gap > 3;
                    }
                }
                EXPECT_EQ(whole, 0) << size.width() << "x" << size.height() << " border " << look.borderWidth
                                    << " radius " << look.cornerRadius << " at " << at.x();
                EXPECT_EQ(rounded, 0) << size.width() << "x" << size.height() << " border " << look.borderWidth
                                      << " radius " << look.cornerRadius << " at " << at.x();
            }
        }
    }
}

// A painter that does not put the layer one to one on whole pixels draws it
// as a path: a picture drawn scaled or between pixels would blur its edges.
TEST(LayerShapes, ScaledOrBetweenPixelsIsLeftToThePath)
{
    const Look look{QColor(0x2e, 0x5b, 0x8c), QColor(0xe8, 0x40, 0x10), 1, 6};
    struct Case {
        QTransform transform;
        QRectF rect;
        double opacity;
        bool kept;
    };
    const Case cases[] = {
        {QTransform::fromTranslate(3, 5), QRectF(2, 1, 60, 40), 1, true},
        {QTransform::fromScale(1.5, 1.5), QRectF(2, 1, 60, 40), 1, false},
        {QTransform::fromTranslate(0.5, 0), QRectF(2, 1, 60, 40), 1, false},
        {QTransform(), QRectF(2, 1.25, 60, 40), 1, false},
        {QTransform(), QRectF(2, 1, 60.5, 40), 1, false},
        {QTransform(), QRectF(2, 1, 60, 40), 0.5, false},
    };
    for (const Case& c : cases) {
        QImage image(90, 60, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        QPainter painter(&image);
        painter.setTransform(c.transform);
        painter.setOpacity(c.opacity);
        EXPECT_EQ(ui::LayerShapes::shared().paint(painter, c.rect, look.background, look.border, look.borderWidth,
                                                  look.cornerRadius),
                  c.kept)
            << c.rect.x() << "," << c.rect.y() << " " << c.rect.width() << " opacity " << c.opacity;
        painter.end();
        if (!c.kept)
            EXPECT_EQ(image.pixel(40, 30), qRgb(0, 0, 0)) << "nothing drawn when left to the path";
    }
}

// A layer far wider than what the painter draws into (a row of a long
// timeline) is drawn where the painter can draw, as the path draws it there,
// under a clip of the painter's own too.
TEST(LayerShapes, AFarWideLayerIsDrawnWhereThePainterDraws)
{
    const Look looks[] = {
        {QColor(0x2e, 0x5b, 0x8c), QColor(0xe8, 0x40, 0x10), 1, 6},
        {QColor(200, 30, 90, 180), QColor(10, 240, 40, 110), 1.5, 4},
    };
    struct Case {
        int left;
        QRect clip;
    };
    // The layer's left edge and the clip in the image's pixels.
    const Case cases[] = {{-60001, QRect()}, {-17, QRect()}, {-60001, QRect(33, 4, 51, 21)}, {5, QRect(90, 0, 3, 40)}};
    for (const Look& look : looks) {
        for (const Case& c : cases) {
            QImage images[2] = {layerShapesGround(123, 40), layerShapesGround(123, 40)};
            for (int kept = 0; kept < 2; ++kept) {
                QPainter painter(&images[kept]);
                painter.translate(60000, 0);
                if (!c.clip.isNull())
                    painter.setClipRect(c.clip.translated(-60000, 0));
                const QRectF rect(c.left - 60000, 3, 120007, 33);
                if (kept)
                    ASSERT_TRUE(ui::LayerShapes::shared().paint(painter, rect, look.background, look.border,
                                                                look.borderWidth, look.cornerRadius));
                else
                    ui::LayerShapes::paintPath(painter, rect, look.background, look.border, look.borderWidth,
                                               look.cornerRadius);
            }
            int rounded = 0;
            for (int y = 0; y < 40; ++y)
                for (int x = 0; x < 123; ++x)
                    rounded += layerShapesChannelGap(images[0].pixel(x, y), images[1].pixel(x, y)) > 3;
            EXPECT_EQ(rounded, 0) << c.left << " clip " << c.clip.width();
            // Clear of the corners and inside the border, every pixel is the same.
            EXPECT_EQ(images[0].copy(40, 9, 40, 21), images[1].copy(40, 9, 40, 21)) << c.left << " clip " << c.clip.width();
        }
    }
}
