#include "uikit/PercentageSliderView.h"
#include "uikit/ProgressView.h"
#include "uikit/VerticalProgressView.h"

#include "platform/ui/BottomLeftFrame.h"

#include "UiEvents.h"

#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

TEST(ProgressView, LaysOutAndMapsTheSameLength)
{
    ProgressView slider;
    slider.resize(220, 20);
    slider.setCurrentValue(0.5f);
    EXPECT_EQ(ui::frame(slider.leftView()).x(), 5);
    EXPECT_EQ(ui::frame(slider.leftView()).width(), 105);
    EXPECT_EQ(ui::frame(slider.rightView()).x(), 110);
    EXPECT_EQ(ui::frame(slider.rightView()).width(), 105);
    EXPECT_EQ(ui::frame(slider.barView()).center().x(), 110);

    std::vector<std::pair<int, float>> reports;
    slider.setValueHander([&](int s, float v) { reports.push_back({s, v}); });
    // A press reports the old value, the release the value under the pointer.
    uievents::press(&slider, QPointF(10, 10));
    uievents::release(&slider, QPointF(10, 10));
    EXPECT_EQ(reports, (std::vector<std::pair<int, float>>{{0, 0.5f}, {2, 0.0f}}));
    reports.clear();
    uievents::press(&slider, QPointF(3, 10));
    uievents::drag(&slider, QPointF(65, 10));
    uievents::release(&slider, QPointF(216, 10));
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_FLOAT_EQ(reports[1].second, 0.275f);
    EXPECT_EQ(reports[2], (std::pair<int, float>{2, 1.0f}));
    EXPECT_EQ(slider.state(), 2);

    slider.setEnabled(false);
    uievents::press(&slider, QPointF(100, 10));
    EXPECT_EQ(reports.size(), 3u);
    EXPECT_EQ(slider.currentValue(), 1.0f);

    // Vertical: the filled part from the bottom.
    ProgressView vertical;
    vertical.resize(20, 120);
    vertical.setIsVertical(true);
    vertical.setCurrentValue(0.25f);
    EXPECT_EQ(ui::frame(vertical.leftView()).y(), 5);
    EXPECT_EQ(ui::frame(vertical.leftView()).height(), 30);
    EXPECT_FLOAT_EQ(vertical.valueAt(QPointF(10, 120 - 60)), 0.5f);

    // Too short to travel: no division, the value at the start.
    ProgressView tiny;
    tiny.resize(20, 8);
    EXPECT_EQ(tiny.valueAt(QPointF(15, 4)), 0.0f);
    tiny.setCurrentValue(0.7f);
    EXPECT_EQ(ui::frame(tiny.barView()).center().x(), 10);
}

TEST(VerticalProgressView, ReportsWithTheBeginValue)
{
    VerticalProgressView slider;
    slider.resize(20, 110);
    std::vector<std::tuple<int, double, double>> reports;
    slider.setProgressHandle([&](int s, double v, double b) { reports.push_back({s, v, b}); });
    // The thumb's middle over value v lies at 5 + 100 v from the bottom.
    uievents::press(&slider, QPointF(10, 110 - 55));
    uievents::drag(&slider, QPointF(10, 110 - 85));
    uievents::release(&slider, QPointF(10, 0));
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_NEAR(std::get<1>(reports[0]), 0.5, 1e-6);
    EXPECT_NEAR(std::get<1>(reports[1]), 0.8, 1e-6);
    EXPECT_NEAR(std::get<2>(reports[1]), 0.5, 1e-6);
    EXPECT_EQ(std::get<0>(reports[2]), 3);
    EXPECT_NEAR(std::get<1>(reports[2]), 1.0, 1e-6);
    slider.setCurrentValue(0.5f);
    EXPECT_EQ(ui::frame(slider.barView()).y(), 50);
    EXPECT_EQ(ui::frame(slider.topView()).height(), 55);

    slider.setEnabled(false);
    uievents::press(&slider, QPointF(10, 100));
    EXPECT_EQ(reports.size(), 3u);
    EXPECT_EQ(slider.currentValue(), 0.5f);
}

// The unfilled part of the track shows at 30 % over what lies behind, with
// the slider enabled and at half again when it is disabled: a translucent
// part inside a translucent view is drawn (Qt draws no opacity effect inside
// another one). Drawn on a black window on screen, as the user sees it.
TEST(SliderLook, TheUnfilledTrackShowsInsideAnEnabledOrDisabledSlider)
{
    QWidget window;
    window.setAttribute(Qt::WA_StyledBackground);
    window.setStyleSheet(QStringLiteral("background: black;"));
    window.resize(90, 150);
    VerticalProgressView vertical(&window);
    vertical.setGeometry(10, 20, 20, 110);
    vertical.setCurrentValue(0.5f);
    ProgressView horizontal(&window);
    horizontal.setGeometry(40, 60, 45, 20);
    horizontal.setCurrentValue(0.f);
    window.show();
    // The unfilled parts: the vertical track's upper end, the horizontal track's right end.
    const QPoint dimVertical(10 + 10, 20 + 12);
    const QPoint dimHorizontal(40 + 36, 60 + 10);
    struct Case {
        bool enabled;
        int low, high; // 222/255 white at 30 %, and at half of that
    };
    for (const Case& c : {Case{true, 55, 80}, Case{false, 24, 42}}) {
        vertical.setEnabled(c.enabled);
        horizontal.setEnabled(c.enabled);
        const QImage shown = window.grab().toImage();
        for (const QPoint& at : {dimVertical, dimHorizontal}) {
            const int grey = qGray(shown.pixel(at));
            EXPECT_GE(grey, c.low) << "enabled " << c.enabled << " at " << at.x() << "," << at.y();
            EXPECT_LE(grey, c.high) << "enabled " << c.enabled << " at " << at.x() << "," << at.y();
        }
    }
}

TEST(PercentageSliderView, DragsTheBarWithinTheTrack)
{
    PercentageSliderView slider;
    slider.resize(400, 12);
    slider.setPercentOfPage(0.25);
    slider.setProgress(0.5);
    EXPECT_EQ(ui::frame(slider.sliderView()), QRectF(200, 4, 100, 4));
    std::vector<std::pair<int, double>> reports;
    slider.setHandle([&](int s, double p) { reports.push_back({s, p}); });

    uievents::press(&slider, QPointF(250, 6));
    uievents::release(&slider, QPointF(250, 6));
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_DOUBLE_EQ(reports[0].second, 200.0 / 300);
    EXPECT_EQ(reports[1], (std::pair<int, double>{3, reports[0].second}));

    reports.clear();
    uievents::press(&slider, QPointF(250, 6));
    uievents::drag(&slider, QPointF(390, 6));
    uievents::release(&slider, QPointF(390, 6));
    EXPECT_EQ(slider.sliderView()->x(), 300);
    EXPECT_EQ(reports[1], (std::pair<int, double>{2, 1.0}));
    EXPECT_EQ(reports[2], (std::pair<int, double>{3, 1.0}));
    EXPECT_EQ(slider.progress(), 0.5);

    // A bar as wide as the track reports 0 rather than dividing by nothing.
    slider.setPercentOfPage(1);
    slider.setProgress(0);
    reports.clear();
    uievents::press(&slider, QPointF(100, 6));
    EXPECT_EQ(reports[0].second, 0);
    slider.setProgress(3);
    EXPECT_EQ(slider.progress(), 1);
}
