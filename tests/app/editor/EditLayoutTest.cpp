// The editor window's geometry: the middle band's columns, the timeline
// height a drag asks for, and the timeline length with its page fraction;
// the rules and the laid-out window.

#include "editor/EditCloseServices.h"
#include "editor/EditLayout.h"
#include "editor/EditViewController.h"
#include "editor/EditWindow.h"

#include "uikit/PercentageSliderView.h"
#include "support/TestSupport.h"

#include "preview/PreviewView.h"
#include "Core/Project/VEProject.h"
#include "timeline/TrackManagerView.h"
#include "editor/TopBarView.h"

#include <QCoreApplication>
#include <QPointer>

#include <gtest/gtest.h>

namespace {

TEST(EditLayout, MiddleBandColumns)
{
    // A band wider than it is high, far from any default size.
    struct Case {
        bool expand;
        int sourceType;
        std::optional<QRect> column, list;
        bool fullSize;
        QRect viewer;
        std::optional<QRect> inspector;
    };
    const int h = 437;
    const std::vector<Case> cases = {
        {true, 1, QRect(20, 0, 200, h), QRect(224, 0, 330, h), false, QRect(570, 0, 44, h), QRect(630, 0, 350, h)},
        {true, 3, QRect(20, 0, 200, h), QRect(224, 0, 330, h), false, QRect(570, 0, 44, h), QRect(630, 0, 350, h)},
        {false, 2, QRect(20, 0, 200, h), QRect(224, 0, 476, h), true, QRect(716, 0, 264, h), {}},
        {true, 0, {}, {}, false, QRect(20, 0, 594, h), QRect(630, 0, 350, h)},
        {false, 0, {}, {}, false, QRect(20, 0, 960, h), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "expand " << c.expand << " type " << c.sourceType);
        const EditLayout::Band band = EditLayout::middleBand(1000, h, c.expand, c.sourceType);
        EXPECT_EQ(band.panelColumn, c.column);
        EXPECT_EQ(band.panelList, c.list);
        EXPECT_EQ(band.panelListFullSize, c.fullSize);
        EXPECT_EQ(band.viewer, c.viewer);
        EXPECT_EQ(band.inspector, c.inspector);
    }
    // At the narrowest band the viewer has no width left, never less.
    EXPECT_EQ(EditLayout::middleBand(EditLayout::kMinimumBandWidth, h, true, 1).viewer.width(), 0);
}

TEST(EditLayout, TimelineHeightFollowsTheDragWithinItsLimits)
{
    struct Case {
        int state;
        double dy;
        int expected;
    };
    // Started at 333: a drag up (negative offset) grows the timeline.
    const std::vector<Case> cases = {
        {1, -50, 333},   // the beginning keeps the height
        {2, -50.5, 383}, // rounds toward the start height
        {3, 20, 313},    {2, -500, 400}, {2, 500, 280}, {3, -67, 400},
        {7, -50, 333},   // an unknown state keeps the height
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << c.state << " dy " << c.dy);
        EXPECT_EQ(EditLayout::timelineHeight(c.state, c.dy, 333, 333), c.expected);
    }
    // An out-of-range height is brought within the limits by any report.
    EXPECT_EQ(EditLayout::timelineHeight(1, 0, 0, 900), 400);
}

TEST(EditLayout, TimelineLengthAndPageFraction)
{
    struct Case {
        double visible, project, total, page;
    };
    for (const Case c : {Case{30, 10, 60, 0.5}, Case{30, 90, 120, 0.25}, Case{30, 30, 60, 0.5}, Case{12.5, 0, 25, 0.5},
                         Case{0, 0, 0, 1}}) {
        SCOPED_TRACE(testing::Message() << c.visible << " of " << c.project);
        const EditLayout::Length length = EditLayout::timelineLength(c.visible, c.project);
        EXPECT_DOUBLE_EQ(length.total, c.total);
        EXPECT_DOUBLE_EQ(length.pageFraction, c.page);
    }
}

// Says "Don't Save" to everything, so an editor closes without a package.
class DiscardingServices : public EditCloseServices {
public:
    void deleteProject(const std::shared_ptr<VEProject>&) override {}
    bool packProject(const std::shared_ptr<VEProject>&) override { return false; }
    void dropWorkingFolder(const std::shared_ptr<VEProject>&) override {}
    void dropTemporaryCopy(const std::shared_ptr<VEProject>&) override {}
    void askSaveOrDiscard(QWidget*, std::function<void(Answer)> reply) override { reply(Answer::DontSave); }
    void askSavePath(QWidget*, const QString&, const QString&, std::function<void(std::optional<QString>)> reply) override
    {
        reply(std::nullopt);
    }
    void reportSaveFailure(QWidget*) override {}
    QString defaultProjectPath() const override { return {}; }
    void setDefaultProjectPath(const QString&) override {}
};

TEST(EditWindowLayout, PanesFollowTheSwitchesAndTheDrag)
{
    QPointer<EditViewController> controller = new EditViewController;
    controller->setCloseServices(std::make_shared<DiscardingServices>());
    auto project = VEProject::init();
    project->setDuration(10);
    controller->setProject(project);
    EditWindow* window = controller->editWindow();
    window->resize(1500, 900);
    window->show();
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return controller->sourceType() == 1; }))
        << "binding opens the media panel";
    QWidget* band = controller->middleBand();
    // The band spans the window inside its resize border.
    const int wide = window->contentsRect().width();
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return band->width() == wide; }));
    EXPECT_GE(window->minimumWidth(), EditLayout::kMinimumBandWidth);

    EXPECT_TRUE(controller->panelList(1)->isVisible());
    EXPECT_FALSE(controller->inspectorPane()->isVisible());
    EXPECT_EQ(controller->viewerPane()->geometry(), QRect(716, 0, wide - 736, band->height()));

    controller->setIsExpand(true);
    EXPECT_TRUE(controller->inspectorPane()->isVisible());
    EXPECT_TRUE(controller->topBar()->isExpand());
    EXPECT_EQ(controller->viewerPane()->geometry().x(), 570);
    EXPECT_EQ(controller->viewerPane()->width(), wide - 956);
    EXPECT_EQ(controller->inspectorPane()->geometry().x(), wide - 370);

    controller->setSourceType(0);
    EXPECT_FALSE(controller->panelList(1)->isVisible());
    EXPECT_EQ(controller->viewerPane()->geometry(), QRect(20, 0, wide - 406, band->height()));
    controller->setSourceType(3);
    EXPECT_TRUE(controller->panelColumn(3)->isVisible());
    EXPECT_FALSE(controller->panelColumn(1)->isVisible());
    EXPECT_EQ(controller->topBar()->sourceType(), 3);

    // A window resize keeps the columns to the rules; the viewer fills its column.
    window->resize(1214, 900);
    const int narrower = window->contentsRect().width();
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return band->width() == narrower; }));
    EXPECT_EQ(controller->viewerPane()->width(), narrower - 956);
    EXPECT_EQ(controller->previewView()->size(), controller->viewerPane()->size());

    const int start = controller->timelineHeight();
    controller->updateTrackManagerViewHeightConstraint(QPointF(13, 0), 1);
    controller->updateTrackManagerViewHeightConstraint(QPointF(13, -45), 2);
    EXPECT_EQ(controller->timelineHeight(), std::min(start + 45, 400));
    controller->updateTrackManagerViewHeightConstraint(QPointF(0, 900), 3);
    EXPECT_EQ(controller->timelineHeight(), 280);
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return controller->trackManagerView()->height() == 280; }))
        << "the timeline fills its pane";
    EXPECT_EQ(controller->trackManagerView()->geometry(), controller->timelinePane()->rect());

    // One visible width of empty time follows the longer of the project and the view.
    const double visible = controller->trackManagerView()->trackViewDuration();
    ASSERT_GT(visible, 0);
    controller->updateProjectTotalTime();
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return controller->timelineLength() > 0; }));
    EXPECT_DOUBLE_EQ(controller->timelineLength(), std::max(visible, 10.0) + visible);
    EXPECT_DOUBLE_EQ(controller->scrollBar()->percentOfPage(), std::min(visible / controller->timelineLength(), 1.0));
    // The timeline's rows are sized for that length, so that they scroll.
    EXPECT_DOUBLE_EQ(controller->trackManagerView()->totalDuration(), controller->timelineLength());

    controller->close();
    testsupport::pumpMainFor(0.01);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(controller);
}

} // namespace
