/*
 * Builds mask views by type number and samples the alpha of the pictures they render. Sample
 * points lie a pixel or two either side of an expected edge, and loose thresholds such as 100
 * tolerate partly covered edge pixels.
 */
#include "Core/Player/PolygonView.h"
#include "Core/Player/RoundMaskView.h"
#include "Core/Player/TriangleView.h"
#include "Core/Player/VEMaskView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <typeinfo>

namespace {

// Alpha at a y-up pixel of the picture.
int alphaAt(const QImage& image, int x, int y)
{
    // QImage counts rows from the top, so in a picture 50 high y = 0 reads row 49.
    return qAlpha(image.pixel(x, image.height() - 1 - y));
}

int opaquePixels(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += qAlpha(image.pixel(x, y)) > 0;
    return n;
}

} // namespace

TEST(VEMaskView, TheTypeChoosesTheShape)
{
    const QRectF frame(0, 0, 100, 50);
    EXPECT_EQ(typeid(*VEMaskView::initWithFrame(frame, 1)), typeid(RoundMaskView));
    EXPECT_EQ(typeid(*VEMaskView::initWithFrame(frame, 4)), typeid(PolygonView));
    // 0 and 5 lie just outside the shaped types used here and give the base class, whose mask has
    // the frame's size but is fully transparent.
    for (int type : {0, 5}) {
        const auto plain = VEMaskView::initWithFrame(frame, type);
        EXPECT_EQ(typeid(*plain), typeid(VEMaskView));
        const QImage image = plain->maskImage();
        EXPECT_EQ(image.size(), QSize(100, 50));
        EXPECT_EQ(opaquePixels(image), 0);
    }
}

TEST(VEMaskView, TheTriangleStandsOnItsBaseWithTheApexAtTheTopMiddle)
{
    const QImage image = VEMaskView::initWithFrame(QRectF(0, 0, 100, 50), 3)->maskImage();
    EXPECT_GT(alphaAt(image, 1, 0), 100);
    EXPECT_GT(alphaAt(image, 98, 0), 100);
    EXPECT_GT(alphaAt(image, 50, 48), 100);
    // Near the apex the triangle is only about 3 pixels wide, around x = 50, so 10 and 90 are
    // clear.
    EXPECT_EQ(alphaAt(image, 10, 48), 0);
    EXPECT_EQ(alphaAt(image, 90, 48), 0);
    EXPECT_EQ(qRed(image.pixel(50, 25)), 0) << "black";
}

TEST(VEMaskView, RoundAndPolygonShapesSitInTheCentredSquare)
{
    const QImage round = VEMaskView::initWithFrame(QRectF(0, 0, 100, 60), 1)->maskImage();
    EXPECT_GT(alphaAt(round, 50, 30), 200);
    // The centred square of a 100 x 60 frame spans x = 20 to 80, so the circle has radius 30 and
    // its left edge falls between 19 and 21.
    EXPECT_EQ(alphaAt(round, 19, 30), 0);
    EXPECT_GT(alphaAt(round, 21, 30), 100);
    EXPECT_EQ(alphaAt(round, 25, 5), 0) << "outside the circle in the square's corner";

    const QImage hexagon = VEMaskView::initWithFrame(QRectF(0, 0, 100, 60), 4)->maskImage();
    // a is about 3.18, which puts the left side at x = 23.18; the samples below are 25, inside,
    // and 21, outside.
    const double a = 30 * 0.10590432388190468;
    // The side corners at x = 20 + a and 80 - a, between y = 15 and 45.
    EXPECT_GT(alphaAt(hexagon, static_cast<int>(std::ceil(20 + a)) + 1, 30), 100);
    EXPECT_EQ(alphaAt(hexagon, static_cast<int>(20 + a) - 2, 30), 0);
    EXPECT_GT(alphaAt(hexagon, 50, 58), 100) << "a corner at the top middle";
    EXPECT_EQ(alphaAt(hexagon, 25, 57), 0);
}
