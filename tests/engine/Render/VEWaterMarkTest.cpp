/*
 * Checks where a watermark is placed for a given render size. A helper builds a mark from an image
 * size, a size rule, a location, a margin and a scale, and a table of cases compares the rectangle
 * it returns with one worked out by hand. The size rule picks a box, the picture is fitted into it
 * at its own proportions, and the location then picks the corner that the margin is measured from.
 */
#include "Core/Render/VEWaterMark.h"

#include <gtest/gtest.h>

namespace {

VEWaterMark mark(QSize imageSize, int64_t sizeType, int32_t location, double space, QSizeF scale = {})
{
    VEWaterMark m;
    QImage image(imageSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    m.setImage(image);
    m.setWaterSizeType(sizeType);
    m.setLocation(location);
    m.setSpace(space);
    m.setSizeScale(scale);
    return m;
}

TEST(WaterMarkTest, RectangleKeepsTheImageProportionsInTheBoxOfItsRule)
{
    struct Case {
        QSize image;
        int64_t sizeType;
        int32_t location;
        double space;
        QSizeF scale;
        QSizeF render;
        QRectF expected;
    };
    // Rules 0, 1 and 2 give boxes of 10, 5 and 20 % of the render size. Rows count from the top:
    // location 3 is top right, so x = 1920 - 192 - 20 = 1708 and y = 20, while location 0 is
    // bottom left with y = 1080 - 48 - 20 = 1012.
    const Case cases[] = {
        // A wide picture fills the box's width: 192 × 48 in a 192 × 108 box.
        {{400, 100}, 0, 3, 20, {}, {1920, 1080}, {1708, 20, 192, 48}},
        {{400, 100}, 0, 0, 20, {}, {1920, 1080}, {20, 1012, 192, 48}},
        {{400, 100}, 0, 1, 20, {}, {1920, 1080}, {1708, 1012, 192, 48}},
        {{400, 100}, 0, 4, 20, {}, {1920, 1080}, {1708, 1012, 192, 48}},
        {{400, 100}, 0, 2, 20, {}, {1920, 1080}, {20, 20, 192, 48}},
        // Another location keeps the origin.
        {{400, 100}, 0, 5, 20, {}, {1920, 1080}, {0, 0, 192, 48}},
        // A tall picture fills the box's height: the 5 % box of 1280 × 720 is 64 × 36.
        {{100, 300}, 1, 2, 4, {}, {1280, 720}, {4, 4, 12, 36}},
        {{300, 100}, 2, 3, 0, {}, {1000, 500}, {800, 0, 200, 66.666666666666671}},
        // Rule 3: the box is the given fraction, 640 × 180 of 1280 × 720.
        {{640, 90}, 3, 2, 0, {0.5, 0.25}, {1280, 720}, {0, 0, 640, 90}},
        {{200, 100}, 3, 2, 0, {0.5, 0.25}, {1280, 720}, {0, 0, 360, 180}},
        // Any other rule: the whole render size.
        {{200, 100}, 9, 2, 0, {}, {1280, 720}, {0, 0, 1280, 640}},
    };
    for (const Case& c : cases) {
        const QRectF r = mark(c.image, c.sizeType, c.location, c.space, c.scale).fetchFrameWithSize(c.render);
        EXPECT_NEAR(r.x(), c.expected.x(), 1e-9) << c.sizeType << "/" << c.location;
        EXPECT_NEAR(r.y(), c.expected.y(), 1e-9) << c.sizeType << "/" << c.location;
        EXPECT_NEAR(r.width(), c.expected.width(), 1e-9) << c.sizeType << "/" << c.location;
        EXPECT_NEAR(r.height(), c.expected.height(), 1e-9) << c.sizeType << "/" << c.location;
    }
}

TEST(WaterMarkTest, NoImageGivesTheEmptyRectangle)
{
    // Margin and location are set, so a result of all zeros shows that neither shifts the
    // rectangle when there is no picture.
    VEWaterMark m;
    m.setSpace(20);
    m.setLocation(3);
    EXPECT_EQ(m.fetchFrameWithSize(QSizeF(1920, 1080)), QRectF(0, 0, 0, 0));
}

} // namespace
