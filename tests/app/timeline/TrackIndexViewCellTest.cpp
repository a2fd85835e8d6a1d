/*
 * Drives a header cell directly, without the timeline around it, and checks it through its
 * buttons, its callbacks and its painted background. Each test builds a fixture project, hands the
 * cell one of its tracks and then its options, and reads back which buttons exist. Clicks go
 * through buttonClicked, and the callbacks only record what was asked, so the track changes only
 * when the test changes it. The cell takes up such a change when updateTrackWithTrackItem gives it
 * its own track again.
 */
#include "timeline/TrackIndexViewCell.h"

#include "TimelineFixture.h"

#include "uikit/BaseButton.h"
#include "uikit/SystemColorManager.h"

#include "Core/Parameters/VEKeyFramesParameter.h"
#include "Core/Project/VEKeyFramesPoint.h"

#include "platform/ui/BottomLeftFrame.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

// The time counts from the clip's start, so 4 in a clip that starts at 1 s stands at 5 s on the
// timeline. The point is appended unsorted, and the clip shares the returned object, which lets
// the tests compare points by pointer.
std::shared_ptr<VEKeyFramesPoint> keyAt(const std::shared_ptr<VESource>& clip, double time)
{
    auto point = std::make_shared<VEKeyFramesPoint>();
    point->setTime(time);
    clip->keyFramesParameter()->keyframePoints().push_back(point);
    return point;
}

// The buttons by their x, left to right.
std::vector<std::pair<int64_t, double>> placed(const TrackIndexViewCell& cell)
{
    std::vector<std::pair<int64_t, double>> out;
    using C = TrackIndexViewCell;
    // A type without a button is left out, so one comparison checks both which buttons exist and
    // where they stand.
    for (int64_t type : {C::kVideoIcon, C::kAudioIcon, C::kMute, C::kLock, C::kHide, C::kKeyframeJump})
        if (BaseButton* b = cell.buttonOfType(type))
            out.emplace_back(type, ui::frame(b).x());
    return out;
}

} // namespace

TEST(TrackIndexViewCell, ButtonsFollowTheKindAndTheKeyframesAndTheJumpWraps)
{
    using C = TrackIndexViewCell;
    // Audio at 0, video at 1 and 2.
    auto project = timelinefixture::makeProject(1, 2);
    const auto audio = project->tracks()[0];
    const auto video = project->tracks()[2];

    C videoCell;
    videoCell.setTrackItem(video);
    videoCell.setTrackIndexHandleOptions(61);
    EXPECT_EQ(placed(videoCell), (std::vector<std::pair<int64_t, double>>{
                                     {C::kVideoIcon, 15}, {C::kMute, 50}, {C::kLock, 85}, {C::kHide, 120}}));

    // Clip points at timeline times 2, 5 and 9 s, in the clips' order.
    auto first = timelinefixture::clipOn(project, 0, 1, 3);
    auto second = timelinefixture::clipOn(project, 0, 6, 5);
    const auto at2 = keyAt(first, 1);
    // This point lies past the clip's end (1 + 3 = 4 s) and is still expected as a jump target.
    const auto at5 = keyAt(first, 4);
    const auto at9 = keyAt(second, 3);
    C audioCell;
    audioCell.setTrackItem(audio);
    audioCell.setTrackIndexHandleOptions(62);
    // The jump button takes the fourth place, 15 + 3 * 35 = 120, where the video row has its hide
    // button.
    EXPECT_EQ(placed(audioCell), (std::vector<std::pair<int64_t, double>>{
                                     {C::kAudioIcon, 15}, {C::kMute, 50}, {C::kLock, 85}, {C::kKeyframeJump, 120}}));
    std::vector<std::shared_ptr<VEKeyFramesPoint>> jumps;
    audioCell.setKeyframeChange([&](C*, const std::shared_ptr<VETrackItem>& t, const std::shared_ptr<VESource>& s,
                                    const std::shared_ptr<VEKeyFramesPoint>& p) {
        EXPECT_EQ(t, audio);
        EXPECT_EQ(s, p == at9 ? second : first);
        jumps.push_back(p);
    });
    // A jump takes the first point strictly later than the playhead: from 2.0 it goes to at5, not
    // at2 again. At 9.0 and 30.0 nothing is later, so it wraps to at2.
    for (double playhead : {0.0, 2.0, 5.0, 9.0, 30.0}) {
        audioCell.setCurrentTime(playhead);
        audioCell.buttonClicked(C::kKeyframeJump);
    }
    EXPECT_EQ(jumps, (std::vector<std::shared_ptr<VEKeyFramesPoint>>{at2, at5, at9, at2, at2}));

    // The points gone: the button goes at the next rebuild.
    first->keyFramesParameter()->keyframePoints().clear();
    second->keyFramesParameter()->keyframePoints().clear();
    audioCell.updateTrackWithTrackItem(video); // not its track: nothing
    EXPECT_NE(audioCell.buttonOfType(C::kKeyframeJump), nullptr);
    audioCell.updateTrackWithTrackItem(audio);
    EXPECT_EQ(audioCell.buttonOfType(C::kKeyframeJump), nullptr);
}

TEST(TrackIndexViewCell, AClickAsksForTheNewStateAndTheRowWaitsForTheTrack)
{
    using C = TrackIndexViewCell;
    auto project = timelinefixture::makeProject(1, 3);
    const auto track = project->tracks()[3];
    // Muted before the cell gets the track, so the mute button starts out selected.
    track->setMute(true);
    C cell;
    cell.resize(196, 76);
    cell.setTrackItem(track);
    cell.setTrackIndexHandleOptions(61);
    cell.setIndex(3);
    EXPECT_TRUE(cell.buttonOfType(C::kMute)->isSelected());
    EXPECT_EQ(cell.buttonOfType(C::kMute)->toolTip(), QStringLiteral("Unmute"));

    std::vector<std::pair<int64_t, bool>> asked;
    cell.setTrackItemHandle([&](C*, const std::shared_ptr<VETrackItem>&, bool value, int64_t type) {
        asked.emplace_back(type, value);
    });
    cell.buttonClicked(C::kLock);
    cell.buttonClicked(C::kMute);
    // The value asked for is the opposite of the button's state: lock was off and asks for true,
    // mute was on and asks for false.
    EXPECT_EQ(asked, (std::vector<std::pair<int64_t, bool>>{{C::kLock, true}, {C::kMute, false}}));
    // The button flips on the click itself, though the track is not locked yet.
    EXPECT_TRUE(cell.buttonOfType(C::kLock)->isSelected());
    EXPECT_EQ(cell.buttonOfType(C::kMute)->toolTip(), QStringLiteral("Mute"));

    // Selected, odd row: the selection colour until the editor hands back the
    // locked track; a locked track never looks selected.
    const auto& colors = SystemColorManager::systemColorManager();
    cell.setIsSelected(true);
    // Renders the cell anew at each call. The pixel at x 190 is near the right edge, clear of the
    // buttons.
    auto background = [&] { return cell.grab().toImage().pixelColor(190, 4); };
    EXPECT_EQ(background(), colors.trackSelectedColor());
    track->setLock(true);
    cell.updateTrackWithTrackItem(track);
    EXPECT_EQ(background(), colors.trackBG2());
    EXPECT_EQ(cell.buttonOfType(C::kLock)->toolTip(), QStringLiteral("Unlock Track"));
}
