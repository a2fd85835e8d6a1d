#include "Core/Player/VESourceItemViewConfig.h"
#include "Core/Player/VESourceViewConfig.h"
#include "Core/Player/VESourceoOperateView.h"
#include "Core/Player/VEVideoCustomConfig.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// Draws the view into a picture its size, y up as the canvas shows it.
QImage render(VESourceoOperateView& view)
{
    QImage image(view.bounds().size().toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.translate(0, image.height());
    painter.scale(1, -1);
    view.paint(&painter, nullptr, nullptr);
    return image;
}

// The colour at a y-up point of the picture.
QColor at(const QImage& image, double x, double y)
{
    return image.pixelColor(static_cast<int>(x), image.height() - 1 - static_cast<int>(y));
}

int countOpaque(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixelColor(x, y).alpha() > 0;
    return n;
}

// Restores the shared style after a test changed it.
struct StyleGuard {
    VESourceItemViewConfig saved = VEVideoCustomConfig::sourceItemViewConfig();
    ~StyleGuard() { VEVideoCustomConfig::sourceItemViewConfig() = saved; }
};

} // namespace

TEST(VESourceoOperateView, StyleDefaults)
{
    const VESourceItemViewConfig& style = VESourceItemViewConfig::defaultConfig();
    EXPECT_EQ(&style, &VEVideoCustomConfig::sourceItemViewConfig());
    EXPECT_EQ(style.frameNodeType, 5);
    EXPECT_EQ(style.nodeOuterCircle, QColor(0xC0, 0x4C, 0xF8));
    EXPECT_DOUBLE_EQ(style.lineWidth, 1);
    EXPECT_TRUE(style.isDotted && style.isAntLine && style.isNeedAnchor);
    const VESourceViewConfig config;
    EXPECT_EQ(config.contentEdgeInsets, QMarginsF(30, 30, 30, 30));
    EXPECT_FLOAT_EQ(config.nodeWidth, 30);
    EXPECT_EQ(config.lineNodeType, 1);
}

TEST(VESourceoOperateView, AnUnselectedViewDrawsNothing)
{
    VESourceoOperateView view(QRectF(0, 0, 130, 70));
    view.setContentEdgeInsets(QMarginsF(5, 5, 5, 5));
    EXPECT_EQ(countOpaque(render(view)), 0);
}

TEST(VESourceoOperateView, DefaultNodesAreVioletDiscsWithWhiteMiddles)
{
    VESourceoOperateView view(QRectF(0, 0, 130, 70));
    // left 5, top 10, right 5, bottom 5
    view.setContentEdgeInsets(QMarginsF(5, 10, 5, 5));
    view.setSelect(true);
    const QImage image = render(view);
    // Frame F = (5, 5, 120, 55).
    ASSERT_EQ(view.points().size(), 9);
    EXPECT_EQ(view.points()[0], QPointF(5, 5));
    EXPECT_EQ(view.points()[8], QPointF(125, 60));
    EXPECT_EQ(view.points()[4], QPointF(65, 32.5));
    // Outer disc 10 across, inner 4 across.
    const QColor outer = at(image, 125 + 3.5, 60);
    EXPECT_NEAR(outer.red(), 0xC0, 8);
    EXPECT_NEAR(outer.blue(), 0xF8, 8);
    EXPECT_EQ(at(image, 125, 60), QColor(Qt::white));
    // The centre of the frame has no node.
    EXPECT_EQ(at(image, 65, 32.5).alpha(), 0);
    // The frame line has both dash colours.
    bool white = false, black = false;
    for (int x = 20; x < 110; ++x) {
        const QColor c = at(image, x, 5);
        white |= c.alpha() > 60 && c.red() > 200;
        black |= c.alpha() > 60 && c.red() < 60;
    }
    EXPECT_TRUE(white && black);
}

TEST(VESourceoOperateView, NodeTypeZeroDrawsOnlyTheLines)
{
    StyleGuard guard;
    VEVideoCustomConfig::sourceItemViewConfig().frameNodeType = 0;
    VESourceoOperateView view(QRectF(0, 0, 130, 70));
    view.setContentEdgeInsets(QMarginsF(5, 5, 5, 5));
    view.setSelect(true);
    const QImage image = render(view);
    EXPECT_GT(countOpaque(image), 0);
    // Where the right middle node would be.
    EXPECT_EQ(at(image, 125 + 3, 36).alpha(), 0);
    EXPECT_TRUE(view.points().isEmpty());
}

TEST(VESourceoOperateView, AWiderNodeWidthMakesWiderNodes)
{
    StyleGuard guard;
    VEVideoCustomConfig::sourceItemViewConfig().nodeWidth = 20;
    VESourceoOperateView view(QRectF(0, 0, 160, 90));
    view.setContentEdgeInsets(QMarginsF(10, 10, 10, 10));
    view.setSelect(true);
    const QImage image = render(view);
    // Outer disc 18 across, inner 8 across, about the corner (150, 80).
    EXPECT_GT(at(image, 150 + 7.5, 80).alpha(), 200);
    EXPECT_EQ(at(image, 150 + 2, 80), QColor(Qt::white));
    EXPECT_NE(at(image, 150 + 5.5, 80), QColor(Qt::white));
}

TEST(VESourceoOperateView, CropModeMarksTheCornersAndEdgesButNotTheCentre)
{
    VESourceoOperateView view(QRectF(0, 0, 130, 70));
    view.setContentEdgeInsets(QMarginsF(5, 5, 5, 5));
    view.setSelect(true);
    view.setHandleModelState(3);
    const QImage image = render(view);
    // Bottom-left mark runs right and up from (5, 5).
    EXPECT_GT(at(image, 12, 5).alpha(), 200);
    EXPECT_GT(at(image, 5, 12).alpha(), 200);
    // Top-right mark runs left and down from (125, 65).
    EXPECT_GT(at(image, 118, 65).alpha(), 200);
    // The centre of the frame gets no mark.
    EXPECT_EQ(at(image, 65, 35).alpha(), 0);
}

TEST(VESourceoOperateView, UnsoundFramesAreIgnored)
{
    VESourceoOperateView view(QRectF(0, 0, 130, 70));
    view.setFrame(QRectF(0, 0, 0.5, 100));
    EXPECT_EQ(view.frame(), QRectF(0, 0, 130, 70));
    view.setFrame(QRectF(qInf(), 0, 50, 100));
    EXPECT_EQ(view.frame(), QRectF(0, 0, 130, 70));
    view.setFrame(QRectF(3, 4, 50, 100));
    EXPECT_EQ(view.frame(), QRectF(3, 4, 50, 100));
}
