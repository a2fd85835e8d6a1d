/*
 * Sends mouse events and direct requests to a TrackManagerView and checks what ends up selected.
 * The selection lives in the process-wide VESourceMultiSelectManager, while each clip's view shows
 * its own selected state, so the tests compare both. Modifier keys are flags on that same manager,
 * set before the events are sent. The sourceViewDidSelected handler collects reports, which
 * separates clicks, which report, from requests made in code, which do not.
 */
#include "timeline/TrackManagerView.h"
#include "timeline/TrackSourceView.h"
#include "timeline/TrackView.h"

#include "Core/Project/VEAudioSource.h"
#include "Core/Project/VESourceLink.h"
#include "Core/Project/VESourceMultiSelectManager.h"

#include "TimelineFixture.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <thread>

using timelinefixture::clipOn;
using timelinefixture::makeProject;
using timelinefixture::mouseAt;

namespace {

using SourceList = std::vector<std::shared_ptr<VESource>>;

// A video clip linked to its sound, and one clip on its own.
class SelectionTest : public ::testing::Test {
protected:
    // Track 0 holds the sound and tracks 1 and 2 the video clips. Only video and sound share a
    // link group, so other shows what happens to a clip without links.
    void SetUp() override
    {
        project = makeProject(1, 3);
        video = clipOn(project, 1, 2.5, 3);
        sound = clipOn<VEAudioSource>(project, 0, 2.5, 3);
        other = clipOn(project, 2, 7.25, 2);
        project->sourceLink()->addGroupWithSources({video, sound});
        view.setProject(project);
        view.show();
        view.handlers.sourceViewDidSelected = [this](TrackManagerView*, const std::shared_ptr<VESource>& s, bool on) {
            reports.emplace_back(s, on);
        };
        manager().currentSelectSources().clear();
    }
    // The manager outlives the fixture, so a held key or leftover clip would carry into the next
    // test.
    void TearDown() override
    {
        manager().setHoldCommand(false);
        manager().setHoldShift(false);
        manager().currentSelectSources().clear();
    }
    static VESourceMultiSelectManager& manager() { return VESourceMultiSelectManager::sourceMultiSelectManager(); }
    // A press and release on the clip's view; presses on one view closer than 0.2 s would be a double click.
    void click(const std::shared_ptr<VESource>& clip, bool command = false, bool shift = false)
    {
        // Both flags are written on each click, so a modifier lasts until the next click or
        // TearDown, not just for the one press.
        manager().setHoldCommand(command);
        manager().setHoldShift(shift);
        auto* v = view.trackView()->sourceViewFor(clip);
        const QPointF at(v->width() / 2.0, 60);
        auto press = mouseAt(v, QEvent::MouseButtonPress, at);
        QApplication::sendEvent(v, &press);
        auto release = mouseAt(v, QEvent::MouseButtonRelease, at);
        QApplication::sendEvent(v, &release);
        std::this_thread::sleep_for(std::chrono::milliseconds(210));
    }
    bool shownSelected(const std::shared_ptr<VESource>& clip) const
    {
        return view.trackView()->sourceViewFor(clip)->isSelected();
    }
    SourceList selection() const { return manager().currentSelectSources(); }

    std::shared_ptr<VEProject> project;
    std::shared_ptr<VESource> video, sound, other;
    TrackManagerView view;
    std::vector<std::pair<std::shared_ptr<VESource>, bool>> reports;
};

} // namespace

TEST_F(SelectionTest, PlainClicksSelectLinkedPairsAndKeepAMultiSelection)
{
    click(video);
    // The expected lists are ordered: the clicked clip comes first, then the one its link brings
    // in.
    EXPECT_EQ(selection(), (SourceList{video, sound}));
    EXPECT_TRUE(shownSelected(sound));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], std::make_pair(video, true));
    // A plain click on a member of the pair keeps the pair, so it can be dragged together.
    click(sound);
    EXPECT_EQ(selection(), (SourceList{video, sound}));
    EXPECT_EQ(reports.back(), std::make_pair(sound, true));
    click(other);
    EXPECT_EQ(selection(), SourceList{other});
    EXPECT_FALSE(shownSelected(video));
    EXPECT_FALSE(shownSelected(sound));
    // Clicking the only selected clip again changes nothing and still reports it.
    click(other);
    EXPECT_EQ(selection(), SourceList{other});
    EXPECT_EQ(reports.back(), std::make_pair(other, true));
}

TEST_F(SelectionTest, ControlClicksToggleOneClipAndAddItsLinks)
{
    click(other);
    click(video, true);
    EXPECT_EQ(selection(), (SourceList{other, video, sound}));
    EXPECT_EQ(reports.back(), std::make_pair(video, true));
    // Off again: only that clip leaves; its link and the rest stay.
    click(video, true);
    // Taking video out of {other, video, sound} leaves the others in their order. Links are
    // followed when a clip is added, not when it is removed.
    EXPECT_EQ(selection(), (SourceList{other, sound}));
    EXPECT_FALSE(shownSelected(video));
    EXPECT_EQ(reports.back(), std::make_pair(video, false));
    click(other, true);
    click(sound, true);
    // Other and then sound are toggled off one at a time, which empties the list without video
    // coming back through its link.
    EXPECT_TRUE(selection().empty());
    EXPECT_EQ(reports.back(), std::make_pair(sound, false));
}

TEST_F(SelectionTest, ShiftClickTakesOneClipOfAPairAndReportsItOnce)
{
    click(other);
    // The plain click on other has already reported once; clearing here lets the count below cover
    // the shift click alone.
    reports.clear();
    click(sound, false, true);
    EXPECT_EQ(selection(), SourceList{sound});
    EXPECT_FALSE(shownSelected(video));
    // The shift-clicked clip becomes the anchor kept in shiftSource.
    EXPECT_EQ(view.shiftSource(), sound);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], std::make_pair(sound, true));
    // A plain click on the anchor keeps it alone; on another clip it clears the anchor.
    click(sound);
    EXPECT_EQ(selection(), SourceList{sound});
    EXPECT_EQ(view.shiftSource(), sound);
    click(video);
    EXPECT_EQ(view.shiftSource(), nullptr);
    // With the anchor gone the link rule applies again, so video brings sound with it.
    EXPECT_EQ(selection(), (SourceList{video, sound}));
}

TEST_F(SelectionTest, EditorRequestsAndTheBackgroundChangeTheSelectionSilently)
{
    view.didSelectedSource(other, true);
    EXPECT_EQ(selection(), SourceList{other});
    manager().setHoldCommand(true);
    view.didSelectedSource(video, true);
    // The held command key makes the request add to the selection instead of replacing it. Unlike
    // a click, it does not bring in the linked sound.
    EXPECT_EQ(selection(), (SourceList{other, video}));
    view.didSelectedSource(other, false);
    EXPECT_EQ(selection(), SourceList{video});
    manager().setHoldCommand(false);
    EXPECT_TRUE(reports.empty());
    // The rubber band selects exactly the views it names, without their links.
    view.didSelectedSourceViews({view.trackView()->sourceViewFor(sound)});
    EXPECT_EQ(selection(), SourceList{sound});
    EXPECT_FALSE(shownSelected(video));
    // The press is sent to the manager view itself, not to a clip's view, and clears the selection
    // without waiting for a release.
    auto press = mouseAt(&view, QEvent::MouseButtonPress, QPointF(5, 5));
    QApplication::sendEvent(&view, &press);
    EXPECT_TRUE(selection().empty());
    EXPECT_FALSE(shownSelected(sound));
}

TEST_F(SelectionTest, ASelectedTrackIsTheViewsStateAndNotWrittenToTheProject)
{
    const auto track = project->tracks()[1];
    view.didSelectedTrackItem(track, true);
    EXPECT_EQ(view.trackView()->selectedTrack(), track);
    // The selected track is kept by the track view; the project's own track object stays unmarked.
    EXPECT_FALSE(track->isSelected());
    view.didSelectedTrackItem(project->tracks()[2], false);
    // Deselecting a track that is not the selected one leaves the current choice in place.
    EXPECT_EQ(view.trackView()->selectedTrack(), track);
    view.cancelAllSelectedTrackView();
    EXPECT_EQ(view.trackView()->selectedTrack(), nullptr);
}
