// A view at an opacity, as a locked track's clip is drawn: a long clip's view
// runs far past the window, and a step of the playhead repaints a sliver of
// it. The view and its children draw at the opacity over what lies beneath,
// and a sliver repainted is all that is drawn of them (Qt's own effect drew
// the whole view, half a million pixels wide, at every paint).

#include "platform/ui/ViewOpacity.h"

#include "support/TestSupport.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <vector>

namespace {

// A child that fills what it is asked to paint and notes how much that was.
class Strip : public QWidget {
public:
    using QWidget::QWidget;
    std::vector<QRect> painted;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        painted.push_back(event->rect());
        QPainter(this).fillRect(event->rect(), QColor(240, 20, 10));
    }
};

bool near(QRgb pixel, QColor want, int tolerance = 3)
{
    return std::abs(qRed(pixel) - want.red()) <= tolerance && std::abs(qGreen(pixel) - want.green()) <= tolerance &&
           std::abs(qBlue(pixel) - want.blue()) <= tolerance;
}

} // namespace

TEST(ViewOpacity, AViewFarWiderThanItsWindowDrawsOnlyWhatIsRepaintedAtItsOpacity)
{
    QWidget window;
    window.resize(420, 90);
    window.setAutoFillBackground(true);
    QPalette ground = window.palette();
    ground.setColor(QPalette::Window, QColor(20, 40, 200));
    window.setPalette(ground);
    // Scrolled far into it, as a zoomed-in timeline shows a long clip.
    auto* view = new QWidget(&window);
    view->setGeometry(-300000, 10, 600000, 60);
    auto* strip = new Strip(view);
    strip->setGeometry(0, 0, 600000, 60);
    ui::setViewOpacity(view, 0.25);
    EXPECT_DOUBLE_EQ(ui::viewOpacity(view), 0.25);
    window.show();
    for (int i = 0; i < 50 && !window.windowHandle()->isExposed(); ++i)
        testsupport::pumpMainOnce();
    ASSERT_TRUE(window.windowHandle()->isExposed());

    // Drawn at a quarter over the ground: 0.25 × (240, 20, 10) + 0.75 × (20, 40, 200).
    const QImage seen = window.grab().toImage();
    EXPECT_TRUE(near(seen.pixel(210, 40), QColor(75, 35, 153))) << std::hex << seen.pixel(210, 40);
    EXPECT_TRUE(near(seen.pixel(210, 5), QColor(20, 40, 200))) << std::hex << seen.pixel(210, 5);

    // A sliver repainted, as the playhead's step does: no more than the window's width is drawn.
    strip->painted.clear();
    strip->update(QRect(300000 + 200, 0, 3, 60));
    for (int i = 0; i < 20 && strip->painted.empty(); ++i)
        testsupport::pumpMainOnce();
    ASSERT_FALSE(strip->painted.empty());
    for (const QRect& r : strip->painted)
        EXPECT_LE(r.width(), window.width()) << r.x() << " " << r.width();

    // Opaque again: no effect is left.
    ui::setViewOpacity(view, 1);
    EXPECT_EQ(view->graphicsEffect(), nullptr);
    EXPECT_DOUBLE_EQ(ui::viewOpacity(view), 1);
}
