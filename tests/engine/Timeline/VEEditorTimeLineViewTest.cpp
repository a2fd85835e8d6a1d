#include "engine/Timeline/TimelineTestSupport.h"

#include "Core/Player/VEColorConfig.h"
#include "Core/Player/VEFontConfig.h"
#include "Core/Timeline/VEEditorTimeLineView.h"
#include "Core/Timeline/VETimeCursorLineView.h"

#include <QLabel>
#include <QPointer>

#include <gtest/gtest.h>

using namespace timelinetest;

TEST(VEEditorTimeLineView, ZoomTableAtThirtyAndTwentyFiveFrames)
{
    struct Case {
        double fps, zoom;
        int64_t type;
        double widthOfSecond;
    };
    const Case cases[] = {
        {30, 0, 72, 80.0 / 3600}, {30, 0.5, 65, 3.5758}, {30, 1, 5, 1080}, {25, 1, 5, 900},
        {30, 1.7, 5, 1080},       {30, -3, 72, 80.0 / 3600},
    };
    for (const auto& cs : cases) {
        VEEditorTimeLineView ruler(QRectF(0, 0, 1000, 50));
        ruler.setFps(cs.fps);
        ruler.setZoom(cs.zoom);
        EXPECT_EQ(ruler.currentTimeStepType(), cs.type) << cs.fps << " " << cs.zoom;
        EXPECT_NEAR(ruler.widthOfSecond(), cs.widthOfSecond, 1e-4) << cs.fps << " " << cs.zoom;
        EXPECT_GE(ruler.zoom(), 0);
        EXPECT_LE(ruler.zoom(), 1);
    }
    VEEditorTimeLineView ruler;
    ruler.setFps(25);
    EXPECT_EQ(ruler.validTimeStepTypes().back(), 5);
    ruler.setFps(std::nan(""));
    EXPECT_EQ(ruler.validTimeStepTypes().size(), 9u);
}

TEST(VEEditorTimeLineView, LabelsCarryFramesIntoSecondsAndNeverWrapHours)
{
    struct Case {
        double seconds;
        const char* text;
    };
    for (const auto& cs : {Case{35.0 / 30, "00:00:01:05"}, Case{3725, "01:02:05:00"}, Case{90000, "25:00:00:00"},
                           Case{59.999, "00:01:00:00"}})
        EXPECT_EQ(VEEditorTimeLineView::labelForTime(cs.seconds, 30), QString::fromLatin1(cs.text)) << cs.seconds;
}

TEST(VEEditorTimeLineView, AutoFitPicksTheClosestFittingZoom)
{
    QWidget window;
    window.resize(1000, 50);
    auto* ruler = new VEEditorTimeLineView(QRectF(0, 0, 1000, 50), &window);
    window.show();
    EXPECT_DOUBLE_EQ(ruler->trackAutoFitWithDuration(0), 0.5);
    const double z = ruler->trackAutoFitWithDuration(60);
    EXPECT_NEAR(z, 0.63, 1e-9);
    ruler->setZoom(z);
    EXPECT_NEAR(ruler->widthOfSecond(), 12.23, 0.01);
    // A project that fits even at the finest zoom gets the finest zoom tried, not the widest.
    EXPECT_GT(ruler->trackAutoFitWithDuration(0.1), 0.98);
}

TEST(VEEditorTimeLineView, DrawsLabelsForTheVisiblePartAndReusesThem)
{
    QWidget window;
    window.resize(600, 50);
    auto* ruler = new VEEditorTimeLineView(QRectF(0, 0, 600, 50), &window);
    window.show();
    ruler->setFps(30);
    ruler->setZoom(1); // 5-frame steps of 180 points
    const size_t count = ruler->textViews().size();
    EXPECT_EQ(count, size_t(600 / 180 + 1 + 600 / 180));
    EXPECT_EQ(ruler->textViews()[1]->text(), QStringLiteral("00:00:00:05"));
    QLabel* first = ruler->textViews()[0];
    // Labels start 3 points before their tick, but time zero's starts at the edge, where it is not cut.
    EXPECT_EQ(first->geometry().x(), 0);
    EXPECT_EQ(ruler->textViews()[1]->geometry().x(), 177);
    const QPointer<QLabel> kept(first);
    ruler->refreshWithState(2);
    EXPECT_EQ(ruler->textViews()[0], first) << "labels are reused";
    EXPECT_FALSE(kept.isNull());
    ruler->refresh();
    // Made anew: the allocator may give a new label the old one's address.
    EXPECT_TRUE(kept.isNull());

    std::vector<std::pair<double, int64_t>> clicks;
    ruler->setSelectHandle([&](double t, int64_t s) { clicks.emplace_back(t, s); });
    auto press = mouseAt(ruler, QEvent::MouseButtonPress, QPointF(540, 20));
    ruler->view_mouseDown(&press);
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_NEAR(clicks[0].first, 0.5, 1e-6);
    EXPECT_EQ(clicks[0].second, 1);
}

TEST(VEEditorTimeLineView, LabelsKeepTheirFontAndColourUnderAStyleSheet)
{
    // The editor's ruler stands in a scroll view with a style sheet, which
    // keeps a parent's font and colours from its children.
    QWidget window;
    window.setStyleSheet(QStringLiteral("QWidget { background: transparent; }"));
    window.resize(700, 50);
    auto* ruler = new VEEditorTimeLineView(QRectF(0, 0, 700, 50), &window);
    window.show();
    ruler->setFps(25);
    ruler->setZoom(0.55);
    ruler->refreshWithState(2);
    ASSERT_FALSE(ruler->textViews().empty());
    const QFont font = VEFontConfig::config().subTitle2();
    for (const QLabel* label : ruler->textViews()) {
        EXPECT_EQ(label->font().pointSizeF(), font.pointSizeF());
        EXPECT_EQ(label->font().family(), font.family());
        EXPECT_EQ(label->palette().color(QPalette::WindowText), VEColorConfig::config().timelineLableColor());
        EXPECT_EQ(label->width(), label->sizeHint().width()) << label->text().toStdString();
    }
}

TEST(VETimeCursorLineView, ReportsOffsetsFromThePressPoint)
{
    QWidget parent;
    parent.resize(400, 200);
    auto* cursor = new VETimeCursorLineView(QRectF(95, 0, 16, 200), &parent);
    parent.show();
    std::vector<std::pair<QSizeF, int64_t>> reports;
    cursor->setDraggedHandle([&](const QSizeF& o, int64_t s) { reports.emplace_back(o, s); });
    {
        auto press = mouseAt(&parent, QEvent::MouseButtonPress, QPointF(100, 50));
        cursor->mouseDown(&press);
    }
    {
        // Events of one device share their point: each is made when it happens.
        auto release = mouseAt(&parent, QEvent::MouseButtonRelease, QPointF(130, 50));
        cursor->mouseUp(&release);
    }
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0], std::make_pair(QSizeF(0, 0), int64_t(1)));
    EXPECT_EQ(reports[1], std::make_pair(QSizeF(-30, 0), int64_t(3)));

    cursor->setIsEnabled(false);
    auto press = mouseAt(&parent, QEvent::MouseButtonPress, QPointF(100, 50));
    cursor->mouseDown(&press);
    EXPECT_FALSE(cursor->isDragged());
    EXPECT_EQ(reports.size(), 2u);
    cursor->setIsHiddenCursor(true);
    EXPECT_EQ(cursor->frame(), QRectF(95, 0, 16, 200));
}

TEST(VEEditorTimeLineView, LabelsNeverOverlapAtAnyZoom)
{
    QWidget window;
    window.resize(870, 50);
    auto* ruler = new VEEditorTimeLineView(QRectF(0, 0, 2600, 50), &window);
    window.show();
    for (double fps : {30.0, 25.0, 24.0}) {
        ruler->setFps(fps);
        for (int step = 0; step <= 100; ++step) {
            const double zoom = step / 100.0;
            ruler->setZoom(zoom);
            std::vector<QRect> shown;
            for (const QLabel* label : ruler->textViews())
                if (label->isVisible())
                    shown.push_back(label->geometry());
            ASSERT_FALSE(shown.empty()) << fps << " " << zoom;
            for (size_t i = 1; i < shown.size(); ++i)
                EXPECT_FALSE(shown[i - 1].intersects(shown[i])) << fps << " at zoom " << zoom;
            // Every label that shows names the time of its own tick, from time zero on.
            EXPECT_EQ(ruler->textViews().front()->text(), QStringLiteral("00:00:00:00"));
        }
    }
}

TEST(VEEditorTimeLineView, ARulerScrolledOnKeepsTimeZerosLabelAtItsOwnStart)
{
    // 150 points of the ruler scrolled out of sight on the left: time zero's
    // label stays at the ruler's start, out of sight, clear of the next one.
    QWidget window;
    window.resize(600, 50);
    auto* ruler = new VEEditorTimeLineView(QRectF(0, 0, 2600, 50), &window);
    ruler->move(-150, 0);
    window.show();
    ruler->setFps(30);
    ruler->setZoom(1); // 5-frame steps of 180 points
    ASSERT_GE(ruler->textViews().size(), 2u);
    const QLabel* zero = ruler->textViews()[0];
    const QLabel* next = ruler->textViews()[1];
    EXPECT_EQ(zero->text(), QStringLiteral("00:00:00:00"));
    // In the label layer, which stands over the part in sight.
    EXPECT_EQ(zero->geometry().x(), -150);
    EXPECT_EQ(next->geometry().x(), 180 - 150 - 3);
    EXPECT_FALSE(zero->geometry().intersects(next->geometry()));
}
