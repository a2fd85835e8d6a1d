// A window that asks for a see-through background around its rounded
// panel, where no compositing manager runs (the offscreen platform, as an
// X11 desktop without one): it is opaque, the colour it asked for behind its
// corners, its panel painted over it, and a colour asked for later is the
// one painted at its next paint.

#include "platform/ui/SeeThroughBackground.h"

#include <QPainter>
#include <QPainterPath>
#include <QWidget>

#include <gtest/gtest.h>

namespace seethrough {

const QColor kPanel(0x3F, 0x3D, 0x47);

// A panel with corners rounded by 12 px, as our pop-ups paint themselves.
class RoundedPanel : public QWidget {
public:
    RoundedPanel() : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint) { resize(173, 61); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath panel;
        panel.addRoundedRect(QRectF(rect()), 12, 12);
        painter.fillPath(panel, kPanel);
    }
};

bool isOpaque(QRgb pixel, QColor want)
{
    return std::abs(qRed(pixel) - want.red()) <= 2 && std::abs(qGreen(pixel) - want.green()) <= 2 &&
           std::abs(qBlue(pixel) - want.blue()) <= 2 && qAlpha(pixel) == 255;
}

} // namespace seethrough
using namespace seethrough;

TEST(SeeThroughBackground, WithoutACompositingManagerTheCornersAreTheOpaqueColourAskedFor)
{
    ASSERT_FALSE(ui::compositingManagerRuns());
    struct Case {
        QColor asked;
        QColor later;
    } cases[] = {{QColor(0x2F, 0x2F, 0x2F), QColor(0x2F, 0x2F, 0x2F)},
                 {QColor(54, 53, 61, 240), QColor(0xC0, 0x4C, 0xF8)}};
    for (const Case& c : cases) {
        RoundedPanel window;
        ui::setSeeThroughBackground(&window, c.asked);
        EXPECT_FALSE(window.testAttribute(Qt::WA_TranslucentBackground));
        EXPECT_FALSE(ui::hasSeeThroughBackground(&window));
        window.show();
        QImage picture = window.grab().toImage().convertToFormat(QImage::Format_ARGB32);
        QColor opaque = c.asked;
        opaque.setAlpha(255);
        // The corner's outermost pixel lies outside the rounding; the middle is the panel.
        EXPECT_TRUE(isOpaque(picture.pixel(0, 0), opaque)) << std::hex << picture.pixel(0, 0);
        EXPECT_TRUE(isOpaque(picture.pixel(172, 60), opaque)) << std::hex << picture.pixel(172, 60);
        EXPECT_TRUE(isOpaque(picture.pixel(86, 30), kPanel)) << std::hex << picture.pixel(86, 30);

        ui::setSeeThroughBackground(&window, c.later);
        picture = window.grab().toImage().convertToFormat(QImage::Format_ARGB32);
        EXPECT_TRUE(isOpaque(picture.pixel(0, 60), c.later)) << std::hex << picture.pixel(0, 60);
        EXPECT_TRUE(isOpaque(picture.pixel(86, 30), kPanel));
    }
}
