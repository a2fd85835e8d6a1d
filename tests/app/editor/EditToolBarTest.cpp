// The edit tool bar: button states and images, the commands a click reports,
// the rules its clip and project set, and the zoom slider's reports.

#include "editor/EditToolBar.h"

#include "Core/Project/VEProject.h"
#include "Core/Project/VEVideoSource.h"
#include "Core/Project/VETrackItem.h"

#include "Core/Audio/VEAudioOutput.h"
#include "platform/foundation/NotificationCenter.h"
#include "uikit/ProgressView.h"
#include "uikit/VESmallAuidoTableView.h"

#include "support/TestSupport.h"

#include <QToolButton>

#include <gtest/gtest.h>

namespace {

class EditToolBarTest : public ::testing::Test {
protected:
    void SetUp() override { bar.clickHandle = [this](unsigned command) { commands.push_back(command); }; }
    EditToolBar bar;
    std::vector<unsigned> commands;
};

TEST_F(EditToolBarTest, StatesShowImagesAndEnableButtons)
{
    EXPECT_EQ(EditToolBar::imageNameWithOperation(1), QStringLiteral("ic_toolbar_delect_"));
    EXPECT_EQ(EditToolBar::imageNameWithOperation(7), QStringLiteral("ic_toolbar_point_"));
    EXPECT_EQ(EditToolBar::imageNameWithOperation(16), QStringLiteral("ic_toolbar_audio_"));
    EXPECT_TRUE(EditToolBar::imageNameWithOperation(17).isEmpty());
    EXPECT_TRUE(EditToolBar::imageNameWithOperation(0).isEmpty());

    struct Case {
        int state;
        const char* suffix;
        bool enabled;
        const char* linkTip;
    };
    for (const Case c : {Case{-1, "ash", false, "Link Clips"}, Case{0, "nor", true, "Add Link"},
                         Case{1, "sel", true, "Remove Link"}, Case{-7, "ash", false, "Link Clips"}}) {
        bar.setOperation(6, c.state);
        bar.setOperation(4, c.state);
        EXPECT_EQ(bar.button(6)->toolTip(), QString::fromUtf8(c.linkTip)) << c.state;
        EXPECT_EQ(bar.button(6)->isEnabled(), c.enabled) << c.state;
        EXPECT_EQ(bar.button(4)->property("imageName").toString(),
                  QStringLiteral("ic_toolbar_jiandao_") + QString::fromLatin1(c.suffix));
    }
    // The link button keeps its state's tip through a language change.
    bar.updateLanguage();
    EXPECT_EQ(bar.button(6)->toolTip(), QStringLiteral("Link Clips"));

    // The meter and the marker change only whether they take clicks.
    bar.setOperation(17, -1);
    EXPECT_FALSE(bar.button(17)->isEnabled());
    EXPECT_FALSE(bar.isOperationEditing(17));
    EXPECT_TRUE(bar.button(17)->property("imageName").isNull());
}

TEST_F(EditToolBarTest, ClicksReportCommands)
{
    // Background toggles: 11, then 0; another click first ends its selected look.
    bar.buttonClicked(11);
    EXPECT_TRUE(bar.isOperationEditing(11));
    bar.buttonClicked(11);
    EXPECT_FALSE(bar.isOperationEditing(11));
    bar.buttonClicked(11);
    bar.buttonClicked(12);
    EXPECT_FALSE(bar.isOperationEditing(11));

    // Zoom buttons at the ends of the slider report 0 and keep the value.
    bar.setTimeSliderValue(0);
    bar.buttonClicked(14);
    bar.buttonClicked(15);
    bar.setTimeSliderValue(1.7);
    EXPECT_DOUBLE_EQ(bar.timeSliderValue(), 1);
    bar.buttonClicked(15);
    bar.buttonClicked(14);
    EXPECT_DOUBLE_EQ(bar.timeSliderValue(), 1);

    // The meter switch reports 16 when it goes on, 0 when off.
    bar.buttonClicked(16);
    EXPECT_TRUE(bar.isShowAudio());
    bar.buttonClicked(16);
    bar.buttonClicked(1);
    EXPECT_EQ(commands, (std::vector<unsigned>{11, 0, 11, 12, 0, 15, 0, 14, 16, 0, 1}));
}

TEST_F(EditToolBarTest, ClipAndProjectSetTheButtons)
{
    auto project = VEProject::init();
    project->setFps(25);
    bar.setProject(project);
    bar.projectSourcesUpdated();
    for (int operation : {12, 13, 14, 15, 17})
        EXPECT_LT(bar.operationState(operation), 0) << operation;
    EXPECT_FALSE(bar.timelineSliderView()->enabled());

    project->setTracks({});
    project->addTrackAtIndex(0, VETrackTypeVideo);
    auto clip = std::make_shared<VEVideoSource>();
    clip->setFilePath(QStringLiteral("/clips/Harbour.MKV"));
    clip->setDuration(4);
    ASSERT_TRUE(project->addSource(clip, 2, 0, VEProject::kHandleTypeOverwrite, {}));
    // Playhead 2.02 s into a clip from 2 s: less than one frame (0.04 s) before it.
    bar.setCurrentTime(4.02);
    bar.setSource(clip);
    EXPECT_EQ(bar.operationState(1), 0);
    EXPECT_EQ(bar.operationState(4), 0);
    EXPECT_EQ(bar.operationState(5), -1) << "an mkv file never separates";
    for (int operation : {8, 9, 10, 12, 13, 14, 15, 17})
        EXPECT_EQ(bar.operationState(operation), 0) << operation;
    EXPECT_TRUE(bar.timelineSliderView()->enabled());
    bar.setCurrentTime(2.02);
    EXPECT_EQ(bar.operationState(4), -1);
    bar.setCurrentTime(5.97);
    EXPECT_EQ(bar.operationState(4), -1);

    bar.setSource(nullptr);
    for (int operation : {1, 4, 5})
        EXPECT_EQ(bar.operationState(operation), -1) << operation;
}

TEST_F(EditToolBarTest, SliderReportsTheValueAtMouseDown)
{
    std::vector<std::tuple<double, double, int>> reports;
    bar.sliderHandle = [&](double value, double start, int state) { reports.emplace_back(value, start, state); };
    bar.sliderChanged(0.3, 0);
    bar.sliderChanged(0.45, 1);
    bar.sliderChanged(0.6, 2);
    EXPECT_DOUBLE_EQ(bar.timeSliderValue(), 0.6);
    EXPECT_EQ(reports, (std::vector<std::tuple<double, double, int>>{{0.3, 0.3, 0}, {0.45, 0.3, 1}, {0.6, 0.3, 2}}));
}

// The small meter in its frame beside the buttons follows the level reports;
// a reset empties it.
TEST_F(EditToolBarTest, TheSmallMeterFollowsTheLevelAndResets)
{
    bar.resize(1200, EditToolBar::kHeight);
    VESmallAuidoTableView* meter = bar.audioDBView();
    ASSERT_NE(meter, nullptr);
    ASSERT_NE(meter->parentWidget(), nullptr);
    EXPECT_EQ(meter->geometry(), meter->parentWidget()->rect()) << "the meter fills its frame";
    foundation::NotificationCenter::defaultCenter().post(
        QString(kDBDataNotification), {}, QVariantMap{{QStringLiteral("channel"), QStringLiteral("left")}, {QStringLiteral("dbvalue"), -20.0f}});
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return meter->rightDBView()->height() > 0; }, 2));
    bar.resetDBValue();
    EXPECT_EQ(meter->rightDBView()->height(), 0);
}

} // namespace
