#include "inspector/StickerColorScan.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QObject>
#include <QPainter>

namespace {

// A 7 x 4 sticker on a transparent ground with a filled rectangle per colour.
QImage sticker(std::initializer_list<std::pair<QRect, QColor>> parts)
{
    QImage image(7, 4, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    for (const auto& [rect, color] : parts)
        painter.fillRect(rect, color);
    return image;
}

} // namespace

TEST(StickerColorScan, DominantColourCountsEveryVisiblePixelAndBreaksTiesTheSameWay)
{
    struct Case {
        const char* name;
        QImage image;
        QColor expected;
    };
    const Case cases[] = {
        {"red", sticker({{QRect(1, 1, 5, 2), QColor(255, 0, 0)}}), QColor(255, 0, 0)},
        {"black", sticker({{QRect(0, 0, 3, 4), QColor(0, 0, 0)}}), QColor(0, 0, 0)},
        // Blue covers 16 pixels, red 9: blue wins on count though red is met first.
        {"two colours", sticker({{QRect(0, 0, 4, 3), QColor(255, 0, 0)}, {QRect(3, 0, 4, 4), QColor(0, 0, 255)}}),
         QColor(0, 0, 255)},
        {"tie", sticker({{QRect(0, 0, 7, 1), QColor(0, 0, 255)}, {QRect(0, 3, 7, 1), QColor(240, 200, 10)}}),
         QColor(0, 0, 255)},
        {"empty", sticker({}), QColor(0, 0, 0)},
        {"half transparent", sticker({{QRect(0, 0, 7, 4), QColor(200, 100, 50, 128)}}), QColor(100, 50, 25, 128)},
    };
    for (const Case& c : cases) {
        const auto color = StickerColorScan::dominantColor(c.image);
        ASSERT_TRUE(color) << c.name;
        // Premultiplied bytes, give or take the rounding of the half-transparent fill.
        EXPECT_NEAR(color->red(), c.expected.red(), 1) << c.name;
        EXPECT_NEAR(color->green(), c.expected.green(), 1) << c.name;
        EXPECT_NEAR(color->blue(), c.expected.blue(), 1) << c.name;
        EXPECT_NEAR(color->alpha(), c.expected.alpha(), 1) << c.name;
    }
    EXPECT_FALSE(StickerColorScan::dominantColor(QImage()));
}

TEST(StickerColorScan, TheCentrePixelIsTheOneUnderThePointAndTheSeedFallsBackToTheScan)
{
    // Row 2 is yellow, row 1 green: the centre (3.5, 2) lies in row 2.
    const QImage striped = sticker({{QRect(0, 1, 7, 1), QColor(0, 255, 0)}, {QRect(0, 2, 7, 1), QColor(255, 255, 0)}});
    EXPECT_EQ(StickerColorScan::pixelColorWithImage(striped, QPointF(3.5, 2)), QColor(255, 255, 0));
    EXPECT_FALSE(StickerColorScan::pixelColorWithImage(striped, QPointF(7, 2)));
    EXPECT_FALSE(StickerColorScan::pixelColorWithImage(striped, QPointF(-0.5, 0)));

    QObject context;
    std::vector<QColor> seeds;
    auto record = [&](const QColor& color) { seeds.push_back(color); };
    StickerColorScan::seedColor(striped, &context, record);
    StickerColorScan::seedColor(QImage(), &context, record);
    ASSERT_EQ(seeds.size(), 2u);
    EXPECT_EQ(seeds[0], QColor(255, 255, 0));
    EXPECT_EQ(seeds[1].alpha(), 0) << "a picture without a centre gives clear";

    // A transparent centre: the scan's colour arrives later, on the main thread.
    const QImage ring = sticker({{QRect(0, 0, 7, 1), QColor(17, 161, 242)}});
    StickerColorScan::seedColor(ring, &context, record);
    EXPECT_EQ(seeds.size(), 2u);
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return seeds.size() == 3; }));
    EXPECT_EQ(seeds[2], QColor(17, 161, 242));
}
