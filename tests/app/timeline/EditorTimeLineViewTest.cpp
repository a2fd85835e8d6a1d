#include "timeline/EditorTimeLineView.h"
#include "projects/TrackMark.h"
#include "timeline/TrackMarkItemView.h"
#include "projects/TrackMarkManager.h"

#include "editing/ProjectEditManager.h"

#include "TimelineFixture.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <thread>

using timelinefixture::mouseAt;

namespace {

// A ruler 1000 points wide inside a window, so that it has a visible part.
struct ShownRuler {
    QWidget window;
    EditorTimeLineView* ruler;
    explicit ShownRuler(double fps = 30)
    {
        window.resize(1000, 50);
        ruler = new EditorTimeLineView(QRectF(0, 0, 1000, 50), &window);
        ruler->setFps(fps);
        window.show();
    }
};

void send(QWidget* widget, QEvent::Type type, QPointF at)
{
    auto event = mouseAt(widget, type, at);
    QApplication::sendEvent(widget, &event);
}

} // namespace

TEST(EditorTimeLineView, ZoomTableAndLabelsAtTheEditorsFrameRates)
{
    struct Case {
        double fps, zoom;
        int64_t lastType, type;
        double widthOfSecond;
    };
    // 29.97 takes the 30 fps row of the table; zoom 1 spans 180 points per big step of the last type.
    const Case cases[] = {
        {25, 1, 5, 5, 900},      {29.97, 1, 5, 5, 180 * 29.97 / 5}, {30, 1, 5, 5, 1080},
        {25, 0.5, 5, 65, 3.5758}, {29.97, 0.88, 5, 10, 80 / (10 / 29.97) + 29.97 / 10 * 100 * (0.88 - 9.0 / 11) * 10},
        {30, 0, 5, 72, 80.0 / 3600},
    };
    for (const auto& c : cases) {
        EditorTimeLineView ruler(QRectF(0, 0, 1000, 50));
        ruler.setFps(c.fps);
        ruler.setZoom(c.zoom);
        EXPECT_EQ(ruler.validTimeStepTypes().back(), c.lastType) << c.fps;
        EXPECT_EQ(ruler.currentTimeStepType(), c.type) << c.fps << " " << c.zoom;
        EXPECT_NEAR(ruler.widthOfSecond(), c.widthOfSecond, 1e-3) << c.fps << " " << c.zoom;
        // The ruler's scale is the one the timeline's views read.
        EXPECT_DOUBLE_EQ(ProjectEditManager::projectEditManager().widthOfSeconds(), ruler.widthOfSecond());
    }
    struct Label {
        double seconds, fps;
        const char* text;
    };
    // Frames count against the rounded rate, a half frame rounds up, and a full second carries.
    for (const auto& l : {Label{7 * 5 / 30.0, 30, "00:00:01:05"}, Label{7 * 5 / 29.97, 29.97, "00:00:01:05"},
                          Label{12.5, 25, "00:00:12:13"}, Label{59.99, 25, "00:01:00:00"},
                          Label{9.9999, 29.97, "00:00:10:00"}})
        EXPECT_EQ(VEEditorTimeLineView::labelForTime(l.seconds, l.fps), QString::fromLatin1(l.text)) << l.seconds;
}

TEST(EditorTimeLineView, AutoFitOfNoDurationAVeryShortOneAndAnHour)
{
    ShownRuler shown;
    EXPECT_DOUBLE_EQ(shown.ruler->trackAutoFitWithDuration(0), 0.5);
    EXPECT_DOUBLE_EQ(shown.ruler->trackAutoFitWithDuration(-2), 0.5);
    // Fits at every zoom: the most detailed zoom, not one step short of it.
    EXPECT_DOUBLE_EQ(shown.ruler->trackAutoFitWithDuration(0.05), 1.0);
    EXPECT_NEAR(shown.ruler->trackAutoFitWithDuration(600), 0.39, 1e-9);
    EXPECT_NEAR(shown.ruler->trackAutoFitWithDuration(3600), 0.25, 1e-9);
}

TEST(EditorTimeLineView, ClickSeeksAndHorizontalDragProposesZooms)
{
    ShownRuler shown;
    auto* ruler = shown.ruler;
    ruler->setZoom(0.5);
    std::vector<std::pair<int64_t, double>> zooms;
    std::vector<double> seeks;
    int nilSelections = 0;
    ruler->setTrackMarkZoomHandle([&](EditorTimeLineView*, int64_t s, double z) { zooms.emplace_back(s, z); });
    ruler->setSelectHandle([&](double t) { seeks.push_back(t); });
    ruler->setTrackMarkSelHandle([&](EditorTimeLineView*, const std::shared_ptr<TrackMark>& m) { nilSelections += !m; });

    // A quick press and release, even with a move: a click at the time under the pointer.
    send(ruler, QEvent::MouseButtonPress, QPointF(357.6, 25));
    send(ruler, QEvent::MouseMove, QPointF(420, 25));
    send(ruler, QEvent::MouseButtonRelease, QPointF(357.6, 25));
    ASSERT_EQ(seeks.size(), 1u);
    EXPECT_NEAR(seeks[0], 357.6 / ruler->widthOfSecond(), 1e-4);
    EXPECT_EQ(nilSelections, 1);
    ASSERT_EQ(zooms.size(), 1u);
    EXPECT_EQ(zooms[0].first, 1);

    // After 0.15 s a drag of 30% of the width to the right proposes 0.5 + 0.3 x 1.5;
    // 90% to the left is held at 0.05. The ruler keeps its own zoom.
    zooms.clear();
    send(ruler, QEvent::MouseButtonPress, QPointF(100, 25));
    std::this_thread::sleep_for(std::chrono::milliseconds(170));
    send(ruler, QEvent::MouseMove, QPointF(400, 25));
    EXPECT_DOUBLE_EQ(ruler->zoom(), 0.5);
    send(ruler, QEvent::MouseButtonRelease, QPointF(400, 25));
    ASSERT_GE(zooms.size(), 2u);
    EXPECT_EQ(zooms[1].first, 2);
    EXPECT_NEAR(zooms[1].second, 0.95, 1e-9);
    EXPECT_EQ(zooms.back().first, 3);
    EXPECT_EQ(seeks.size(), 1u);

    zooms.clear();
    send(ruler, QEvent::MouseButtonPress, QPointF(950, 25));
    std::this_thread::sleep_for(std::chrono::milliseconds(170));
    send(ruler, QEvent::MouseMove, QPointF(50, 25));
    send(ruler, QEvent::MouseButtonRelease, QPointF(50, 25));
    ASSERT_EQ(zooms.size(), 3u);
    EXPECT_DOUBLE_EQ(zooms[1].second, 0.05);
}

TEST(EditorTimeLineView, MarkerFlagsPickDragByFramesAndSave)
{
    auto project = timelinefixture::makeProject(1, 2);
    auto mark = TrackMark::initWithInfo({{"markID", "a"}, {"markTime", "2.5"}, {"markColor", "#33CC66"}});
    timelinefixture::marksOf(project).addTrackMark(mark);
    ShownRuler shown;
    auto* ruler = shown.ruler;
    ruler->setProject(project);
    // The flag of a marker at 2.5 s is centred on 2.5 s of the scale (about 225 points a second).
    ruler->setZoom(0.8);
    const double w = ruler->widthOfSecond();
    ruler->refresh();
    auto flags = ruler->markItemViews();
    ASSERT_EQ(flags.size(), 1u);
    EXPECT_EQ(flags[0]->frame(), QRectF(2.5 * w - 5, 0, 10, 14));

    std::vector<std::pair<int64_t, double>> moves;
    std::shared_ptr<TrackMark> picked, updated;
    ruler->setTrackMarkSelectDurationHandle([&](int64_t s, double t) { moves.emplace_back(s, t); });
    ruler->setTrackMarkSelHandle([&](EditorTimeLineView*, const std::shared_ptr<TrackMark>& m) { picked = m; });
    ruler->setTrackMarkUpdateHandle([&](EditorTimeLineView*, const std::shared_ptr<TrackMark>& m) { updated = m; });

    // Pressed and released in place: picked, no new time, nothing saved.
    auto* flag = flags[0];
    send(flag, QEvent::MouseButtonPress, QPointF(5, 7));
    send(flag, QEvent::MouseButtonRelease, QPointF(5, 7));
    EXPECT_EQ(picked, mark);
    EXPECT_TRUE(flag->isSelected());
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].first, 1);
    EXPECT_NEAR(moves[0].second, 2.5, 1e-6);
    EXPECT_FALSE(updated);

    // Dragged to the right, each time from where it landed: it lands on the
    // nearest whole frame at 30 fps, the next one when nearer to it.
    // The pointer's places are taken in the flag layer, as the flag moves under it.
    QWidget* layer = ruler->markBGView();
    struct Case {
        double by;  // seconds' worth of pointer travel
        int frame;  // where it lands
    };
    const Case drags[] = {
        {1.234, 112}, // 2.5 s + 1.234 s = 112.02 frames
        {1.226, 149}, // 112 frames + 1.226 s = 148.78 frames: the next frame
        {0.516, 164}, // 149 frames + 0.516 s = 164.48 frames
    };
    for (const Case& c : drags) {
        moves.clear();
        updated.reset();
        flag = ruler->markItemViews()[0];
        const QPointF at = flag->mapTo(layer, QPointF(5, 7));
        auto sendAt = [&](QEvent::Type type, QPointF p) { send(flag, type, flag->mapFrom(layer, p)); };
        sendAt(QEvent::MouseButtonPress, at);
        sendAt(QEvent::MouseMove, at + QPointF(c.by * w, 0));
        sendAt(QEvent::MouseButtonRelease, at + QPointF(c.by * w, 0));
        ASSERT_EQ(moves.size(), 3u) << c.frame;
        EXPECT_NEAR(moves[2].second, c.frame / 30.0, 1e-5) << c.frame;
        EXPECT_EQ(moves[2].first, 3);
        EXPECT_EQ(updated, mark);
        EXPECT_NEAR(mark->markTime, c.frame / 30.0, 1e-5) << c.frame;
    }
}
