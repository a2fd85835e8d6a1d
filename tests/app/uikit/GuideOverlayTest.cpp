#include "uikit/APPGuideTypeView.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

QImage render(APPGuideTypeView& view)
{
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// A y-up point of the view as a pixel of the image.
QColor at(const QImage& image, int x, int yUp)
{
    return image.pixelColor(x, image.height() - 1 - yUp);
}

} // namespace

TEST(APPGuideTypeView, DimsAllButTheCutOut)
{
    APPGuideTypeView view;
    view.resize(420, 260);
    view.setCropRectStrArr({QStringLiteral("{{40, 30}, {100, 50}}")});
    const QImage image = render(view);
    const QColor inside = at(image, 90, 55);
    EXPECT_EQ(inside.alpha(), 0);
    const QColor outside = at(image, 300, 200);
    EXPECT_NEAR(outside.alphaF(), 0.75, 0.01);
    EXPECT_EQ(outside.red(), 0);
    // The cut-out's edges: y up, so its top lies at 80.
    EXPECT_EQ(at(image, 41, 79).alpha(), 0);
    EXPECT_GT(at(image, 41, 81).alpha(), 180);
    // Painting twice gives the same picture: nothing piles up.
    EXPECT_EQ(render(view), image);

    // Laid over a window's content, the cut-out shows that content unchanged.
    QWidget content;
    content.resize(420, 260);
    QPalette palette = content.palette();
    palette.setColor(QPalette::Window, QColor(90, 127, 168));
    content.setPalette(palette);
    content.setAutoFillBackground(true);
    view.setParent(&content);
    view.move(0, 0);
    const QImage shot = content.grab().toImage();
    EXPECT_EQ(shot.pixelColor(90, 260 - 1 - 55), QColor(90, 127, 168));
    const QColor dim = shot.pixelColor(300, 260 - 1 - 200);
    EXPECT_NEAR(dim.red(), 90 / 4, 2);
    EXPECT_NEAR(dim.blue(), 168 / 4, 2);
    view.setParent(nullptr);
}

TEST(APPGuideTypeView, GuideLineEndsInAnArrowhead)
{
    APPGuideTypeView view;
    view.resize(420, 260);
    view.setLinePointStrArr({QStringLiteral("{100, 50}"), QStringLiteral("{300, 200}")});
    const QImage image = render(view);
    const auto isAccent = [](QColor c) { return c.alpha() == 255 && c.red() > 150 && c.green() < 120 && c.blue() > 200; };
    // The arrowhead: tip at (300, 200), base from 290 to 310 at y 220.
    EXPECT_TRUE(isAccent(at(image, 300, 203)));
    EXPECT_TRUE(isAccent(at(image, 292, 219)));
    EXPECT_TRUE(isAccent(at(image, 308, 219)));
    EXPECT_FALSE(isAccent(at(image, 300, 196)));
    EXPECT_FALSE(isAccent(at(image, 287, 219)));
    EXPECT_FALSE(isAccent(at(image, 313, 219)));
    // The dashed line runs from (100, 50) towards (300, 220); some of it is drawn, some is not.
    int lit = 0, dark = 0;
    for (int i = 5; i < 95; ++i) {
        const double t = i / 100.0;
        const QColor c = at(image, int(100 + 200 * t), int(50 + 170 * t));
        (c.red() > 120 ? lit : dark)++;
    }
    EXPECT_GT(lit, 10);
    EXPECT_GT(dark, 10);

    // One point: no line, still the arrowhead.
    view.setLinePointStrArr({QStringLiteral("{60, 40}")});
    const QImage single = render(view);
    EXPECT_TRUE(isAccent(at(single, 60, 45)));
    EXPECT_EQ(APPGuideTypeView::pointFromString(QStringLiteral("nonsense")), QPointF(0, 0));
    EXPECT_EQ(APPGuideTypeView::rectFromString(QStringLiteral("{{1.5, -2}, {30, 4e1}}")), QRectF(1.5, -2, 30, 40));
}
