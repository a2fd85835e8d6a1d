/*
 * Checks the pop-up that sets a clip's speed or volume from the timeline. Input goes in through
 * speedChosen and volumeReported and comes out through one of two handlers: plain values with a
 * state, or a finished keyframe when the clip's volume is keyframed. Which of the two applies, and
 * which volume is shown, depends on the clip given to setSource and on the project's playhead. The
 * last test covers placing the pop-up and closing it.
 */
#include "timeline/TrackPopView.h"

#include "TimelineFixture.h"

#include "uikit/BasePopWindow.h"

#include "Core/Parameters/KeyValuesModel.h"
#include "Core/Parameters/VEAudioRenderParameter.h"
#include "Core/Parameters/VEKeyFramesParameter.h"
#include "Core/Project/VEKeyFramesPoint.h"

#include "platform/ui/BottomLeftFrame.h"

#include <gtest/gtest.h>

namespace {

// One call of the update handler. The defaulted comparison is exact, also for the double, which
// works because values are reported as they were passed in.
struct Report {
    unsigned popType, state;
    double value;
    bool operator==(const Report&) const = default;
};

std::shared_ptr<VEVideoSource> clipWithVolume(const std::shared_ptr<VEProject>& project, float volume)
{
    auto clip = timelinefixture::clipOn(project, 2, 2, 4);
    clip->audioRenderParameter()->setVolume(volume);
    return clip;
}

// The time counts from the start of the clip, not of the timeline: 1 on a clip that starts at 2 s
// is timeline second 3. A failed assertion in here ends only this helper, and the calling test
// runs on.
void addVolumeKeyframe(const std::shared_ptr<VESource>& clip, double time, double volume)
{
    // As the inspector stores a volume keyframe (kind 12).
    auto point = KeyValuesModel::fetchKeyFramesWithSource(*clip, time);
    point->audio()->volume = volume;
    point->setTime(time);
    KeyValuesModel::setKeyFrameParameterTime(time, *clip, 12, point, true);
    ASSERT_FALSE(clip->keyFramesParameter()->keyframePoints().empty());
}

} // namespace

TEST(TrackPopView, SpeedAndVolumeReportsCarryTheClipAndAKeyframedVolumeGoesToTheOwner)
{
    auto project = timelinefixture::makeProject(1, 2);
    auto plain = clipWithVolume(project, 0.8f);
    std::unique_ptr<TrackPopView> pop(TrackPopView::popViewWithType(TrackPopView::kPopSpeed));
    std::vector<Report> reports;
    pop->setUpdateHandle([&](TrackPopView* p, const std::shared_ptr<VESource>& s, unsigned type, unsigned state,
                             double value) {
        EXPECT_EQ(p, pop.get());
        // Stays in force for the whole test, so a report for the keyframed clip further down would
        // fail here too.
        EXPECT_EQ(s, plain);
        reports.push_back({type, state, value});
    });
    pop->setSource(plain);
    pop->speedChosen(2.5);
    // A chosen speed has no drag, so one call reports a begin (1) and an end (3) with the same
    // value.
    EXPECT_EQ(reports, (std::vector<Report>{{1, 1, 2.5}, {1, 3, 2.5}}));
    pop->deleteKeyup();

    // Without volume keyframes a drag is began, changed ..., ended.
    reports.clear();
    pop->setPopType(TrackPopView::kPopVolume);
    pop->setSource(plain);
    // The states that go in are 0, 1 and 2; they are reported as 1, 2 and 3.
    for (auto [state, v] : {std::pair{0, 0.7}, {1, 0.6}, {1, 0.5}, {2, 0.5}})
        pop->volumeReported(state, v);
    EXPECT_EQ(reports, (std::vector<Report>{{2, 1, 0.7}, {2, 2, 0.6}, {2, 2, 0.5}, {2, 3, 0.5}}));

    // With them: nothing reported while dragging; at the end a volume keyframe
    // at the playhead, in clip time, goes to the owner; the clip is untouched.
    auto keyed = clipWithVolume(project, 0.8f);
    addVolumeKeyframe(keyed, 1, 0.25);
    // The clip starts at 2 s, so the playhead is at 3.5 - 2 = 1.5 in clip time. These numbers are
    // exact in float, which lets the time be compared as a double below.
    project->setCurrentTime(3.5f);
    reports.clear();
    std::vector<std::shared_ptr<VEKeyFramesPoint>> keyframes;
    pop->setKeyframeHandle([&](TrackPopView*, const std::shared_ptr<VESource>& s,
                               const std::shared_ptr<VEKeyFramesPoint>& p) {
        EXPECT_EQ(s, keyed);
        keyframes.push_back(p);
    });
    pop->setSource(keyed);
    // The keyframe's 0.25 wins over the clip's own 0.8.
    EXPECT_DOUBLE_EQ(pop->volume(), 0.25);
    for (auto [state, v] : {std::pair{0, 0.4}, {1, 0.45}, {2, 0.5}})
        pop->volumeReported(state, v);
    EXPECT_TRUE(reports.empty());
    ASSERT_EQ(keyframes.size(), 1u);
    EXPECT_DOUBLE_EQ(keyframes[0]->time(), 1.5);
    EXPECT_DOUBLE_EQ(keyframes[0]->audio()->volume, 0.5);
    // The pop-up hands over a new point without storing it; adding it to the clip is left to the
    // handler.
    EXPECT_EQ(keyed->keyFramesParameter()->keyframePoints().size(), 1u);

    // The flag is this clip's: a reset (an end alone) on the plain clip after
    // the keyframed one reports as a plain end.
    pop->setSource(plain);
    pop->volumeReported(2, 1.0);
    EXPECT_EQ(reports, (std::vector<Report>{{2, 3, 1.0}}));
}

TEST(TrackPopView, TheVolumeShownIsTheKeyframedOneOnlyStrictlyInsideTheClip)
{
    auto project = timelinefixture::makeProject(1, 2);
    auto clip = clipWithVolume(project, 0.8f); // 2 s to 6 s
    addVolumeKeyframe(clip, 1, 0.25);
    TrackPopView pop;
    pop.setPopType(TrackPopView::kPopVolume);
    for (auto [playhead, volume] : {std::pair{1.0, 0.8}, {2.0, 0.8}, {6.0, 0.8}, {4.0, 0.25}}) {
        // Move the playhead before setSource, as the volume is worked out for the clip at that
        // position. Both ends, 2 and 6, count as outside and give the clip's own 0.8.
        project->setCurrentTime(float(playhead));
        pop.setSource(clip);
        // The clip stores 0.8 as a float, which is not equal to the double 0.8, hence the
        // tolerance.
        EXPECT_NEAR(pop.volume(), volume, 1e-6) << playhead;
        EXPECT_NEAR(pop.oldVolume(), volume, 1e-6) << playhead;
    }
}

TEST(TrackPopView, ShowsCentredAboveThePointAndASecondShowCloses)
{
    QWidget window;
    window.show();
    ui::setFrame(&window, QRectF(400, 300, 640, 480));
    TrackPopView pop;
    int disappeared = 0;
    pop.setDisapperHandle([&] { ++disappeared; });
    pop.showInWindow(&window, QPointF(100, 50));
    ASSERT_NE(pop.popWindow(), nullptr);
    ASSERT_TRUE(pop.popWindow()->isVisible());
    // The point (100, 50) in the window is (500, 350) on screen, with y growing upwards. The
    // pop-up is centred on it, 432 + 136 / 2 = 500, and its lower edge at 400 lies 50 above.
    EXPECT_EQ(ui::frame(pop.popWindow()), QRectF(432, 400, 136, 100));
    EXPECT_EQ(pop.parentWidget(), pop.popWindow());
    pop.showInWindow(&window, QPointF(100, 50));
    EXPECT_FALSE(pop.popWindow()->isVisible());
    EXPECT_EQ(disappeared, 1);
}
