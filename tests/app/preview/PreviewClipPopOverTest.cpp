// The viewer's speed and volume buttons open the clip pop-over for the
// current clip; its choices leave through the clip-value handler as whole
// gestures (kind 512 speed, 1024 volume), one per press, and the volume's
// reset begins with the volume it replaces.

#include "PreviewFixture.h"

#include "Core/Parameters/KeyValuesModel.h"
#include "Core/Parameters/VEAudioRenderParameter.h"
#include "Core/Parameters/VEKeyFramesParameter.h"
#include "Core/Project/VEKeyFramesPoint.h"
#include "Core/Project/VEProject.h"
#include "inspector/Track_SpeedPopView.h"
#include "inspector/Track_VolumnPopView.h"
#include "preview/PreviewToolBar.h"
#include "preview/PreviewView.h"
#include "timeline/TrackPopView.h"
#include "uikit/BaseButton.h"

#include <QPushButton>

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

using previewtest::Fixture;
using previewtest::makeProject;

TEST(PreviewClipPopOver, SpeedAndVolumeButtonsOpenThePopOverWhoseChoicesAreWholeGestures)
{
    Fixture f = makeProject();
    ASSERT_TRUE(f.video);
    // A volume other than 1 lets the reset show in the reports: it has 0.6 to replace and 1 to put
    // in its place, so the two values of its gesture differ.
    f.video->audioRenderParameter()->setVolume(0.6f);
    PreviewView view;
    view.resize(640, 480);
    view.setProject(f.project);
    view.selectSources({f.video});
    ASSERT_EQ(view.currentSource(), f.video);
    std::vector<std::tuple<int64_t, int64_t, double>> reports;
    view.setSourceInfoChange([&](PreviewView*, const std::shared_ptr<VESource>& source, int64_t kind, int64_t state,
                                 double value, double) {
        EXPECT_EQ(source, f.video);
        reports.emplace_back(kind, state, value);
    });

    view.toolBarButtonAction(view.previewToolBar()->speedButton(), PreviewToolBar::TagSpeed);
    auto* pop = dynamic_cast<TrackPopView*>(view.trackPopView());
    ASSERT_TRUE(pop);
    auto* speed = dynamic_cast<Track_SpeedPopView*>(pop->panel());
    ASSERT_TRUE(speed);
    EXPECT_DOUBLE_EQ(speed->speed(), 1);
    // From speed 1 the press goes up to 1.5, and the gesture's first report (state 1) carries the
    // new 1.5 just as its last (state 3) does. The volume reset below differs in that: its first
    // report holds the old value.
    speed->upBtn()->click();
    EXPECT_EQ(reports, (std::vector<std::tuple<int64_t, int64_t, double>>{{512, 1, 1.5}, {512, 3, 1.5}}))
        << "one press, one whole gesture";

    reports.clear();
    view.toolBarButtonAction(view.previewToolBar()->volumeButton(), PreviewToolBar::TagVolume);
    // The speed pop-over has not been removed at this point, so the view's pop-over is fetched
    // again; the cast of its panel shows that it now holds the volume panel.
    pop = dynamic_cast<TrackPopView*>(view.trackPopView());
    ASSERT_TRUE(pop);
    auto* volume = dynamic_cast<Track_VolumnPopView*>(pop->panel());
    ASSERT_TRUE(volume);
    // 0.6f widens to about 0.60000002 as a double, an error near 2.4e-8, hence a tolerance of 1e-6
    // and not EXPECT_DOUBLE_EQ.
    EXPECT_NEAR(volume->volume(), 0.6, 1e-6);
    volume->rebackBtn()->click();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(std::get<0>(reports[0]), 1024);
    EXPECT_EQ(std::get<1>(reports[0]), 1);
    EXPECT_NEAR(std::get<2>(reports[0]), 0.6, 1e-6) << "the reset's began holds the volume it replaces";
    EXPECT_EQ(reports[1], std::make_tuple(int64_t(1024), int64_t(3), 1.0));

    view.removetrackPopView();
    EXPECT_FALSE(view.trackPopView());
}

TEST(PreviewClipPopOver, OnAClipWithVolumeKeyframesTheVolumePopOverHandsOutTheKeyframeAtThePlayhead)
{
    Fixture f = makeProject();
    ASSERT_TRUE(f.video);
    // Fetch, change, write back: the point fetched for 0.5 s gets a volume of 0.9 and is stored at
    // that time as an audio keyframe, which makes the clip's volume a keyframed one for the rest
    // of the test.
    auto existing = KeyValuesModel::fetchKeyFramesWithSource(*f.video, 0.5);
    existing->audio()->volume = 0.9;
    KeyValuesModel::setKeyFrameParameterTime(0.5, *f.video, VEKeyFramesParameter::kKindAudio, existing, true);
    PreviewView view;
    view.resize(640, 480);
    view.setProject(f.project);
    view.selectSources({f.video});
    // 1.5 s into the clip lies a second past the keyframe, so the handed point's time tells the
    // two apart: 1.5 is the playhead within the clip, 0.5 would be the stored keyframe.
    f.project->setCurrentTime(f.video->startTime() + 1.5);
    int plain = 0;
    view.setSourceInfoChange([&](PreviewView*, const std::shared_ptr<VESource>&, int64_t, int64_t, double, double) { ++plain; });
    std::vector<std::shared_ptr<VEKeyFramesPoint>> handed;
    view.setVolumeKeyframeHandle([&](PreviewView*, const std::shared_ptr<VESource>& source,
                                     const std::shared_ptr<VEKeyFramesPoint>& point) {
        EXPECT_EQ(source, f.video);
        handed.push_back(point);
    });
    view.toolBarButtonAction(view.previewToolBar()->volumeButton(), PreviewToolBar::TagVolume);
    auto* pop = dynamic_cast<TrackPopView*>(view.trackPopView());
    ASSERT_TRUE(pop);
    auto* volume = dynamic_cast<Track_VolumnPopView*>(pop->panel());
    ASSERT_TRUE(volume);
    volume->rebackBtn()->click();
    EXPECT_EQ(plain, 0) << "a keyframed volume is not the clip's own";
    // One point for the press, where the plain clip's reset gives two reports.
    ASSERT_EQ(handed.size(), 1u);
    ASSERT_TRUE(handed[0]->audio());
    EXPECT_DOUBLE_EQ(handed[0]->audio()->volume, 1);
    EXPECT_NEAR(handed[0]->time(), 1.5, 1e-9);
}
