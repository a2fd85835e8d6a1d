/*
 * Checks the transition badges between clips: their size and place worked out from clip lengths,
 * their slots in a whole TrackView, and a single badge's images and clicks. placementForTransition
 * turns a zone in seconds into points and picks one of three sizes, which the badge takes as its
 * show type. In the rows, a badge's image also follows the selection held by the shared
 * EditorSelectManager, read again on selectSourcesChanged.
 */
#include "timeline/EditorSelectManager.h"
#include "timeline/TrackTransitionView.h"
#include "timeline/TrackView.h"

#include "Core/Project/VETrackTransition.h"
#include "Core/Project/VETransitionParameter.h"
#include "Core/Timeline/VETrackTransitionView.h"

#include "editing/ProjectEditManager.h"

#include "TimelineFixture.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <thread>

using timelinefixture::clipOn;
using timelinefixture::makeProject;
using timelinefixture::mouseAt;

TEST(TrackTransitionView, BadgeSizeAndPlaceFollowTheShorterClipAndTheSeam)
{
    auto shortClip = std::make_shared<VEVideoSource>();
    auto longClip = std::make_shared<VEVideoSource>();
    longClip->setDuration(10);
    // Far longer than the other clip in each case, so the size has to come from the shorter one.
    // The short clip is second in the list, so taking the first would fail.
    struct Case {
        double shorter, widthOfSeconds;
        int64_t location;
        int64_t showType;
        double width, x;
    };
    // The zone starts at 4.5 s and lasts 1 s.
    const Case cases[] = {
        {0.2, 100, VETrackTransition::kBetweenSources, 2, 4, 500 - 2},   // 20 points: small
        {0.21, 100, VETrackTransition::kBetweenSources, 1, 10, 500 - 5}, // just over 20: medium
        {0.4, 100, VETrackTransition::kHead, 1, 10, 452},                // 40 points: medium
        {0.5, 100, VETrackTransition::kTail, 0, 24, 550 - 24 - 2},       // full
        {3, 7.5, VETrackTransition::kBetweenSources, 1, 10, 37.5 - 5},   // 22.5 points
        {6, 7.5, VETrackTransition::kBetweenSources, 0, 24, 37.5 - 12},
    };
    for (const auto& c : cases) {
        shortClip->setDuration(c.shorter);
        VETrackTransition item;
        item.startTime = 4.5;
        item.duration = 1;
        item.transitionLocationType = c.location;
        item.transitionSources = {longClip, shortClip};
        // The shorter clip's length times the width of a second picks the size: 0.4 x 100 = 40 is
        // still medium, 6 x 7.5 = 45 is full. Between clips the badge is centred on the zone's
        // middle, 5 s; at a head it starts 2 points after the zone's start (450 + 2), at a tail it
        // ends 2 points before its end.
        const auto p = VETrackTransitionView::placementForTransition(item, c.widthOfSeconds);
        EXPECT_EQ(p.showType, c.showType) << c.shorter;
        EXPECT_DOUBLE_EQ(p.width, c.width) << c.shorter;
        EXPECT_DOUBLE_EQ(p.x, c.x) << c.shorter;
    }
}

TEST(TrackTransitionView, RowsPlaceBadgesOverTheSeamAndShowTheSelection)
{
    auto project = makeProject(1, 2);
    auto a = clipOn(project, 2, 0, 4);
    auto b = clipOn(project, 2, 4, 2.5);
    auto tail = std::make_shared<VETransition>();
    tail->setTransitionType(3);
    tail->setDuration(0.5);
    tail->setSourceLocationType(VETransition::kSharedTail);
    auto head = std::make_shared<VETransition>();
    head->setTransitionType(3);
    head->setDuration(0.5);
    head->setSourceLocationType(VETransition::kSharedHead);
    // The two halves meet at the seam at 4 s: half a second on the first clip's tail and half a
    // second on the second clip's head give one zone and one badge.
    a->transitionParameter()->setTailTransition(tail);
    b->transitionParameter()->setHeadTransition(head);
    // Set before the tracks are handed over, since badge places are worked out from it.
    ProjectEditManager::projectEditManager().setWidthOfSeconds(50);
    TrackView rows;
    rows.setFrame(QRectF(0, 0, 600, 300));
    // Shown, so its scroll view has its size and the rows their part in sight.
    rows.show();
    rows.setTracks(project->tracks());
    // Three slots (a's head, the seam, b's tail); only the seam's holds a transition and shows.
    std::vector<TrackTransitionView*> shown;
    for (TrackTransitionView* slot : rows.transitionViews())
        if (!slot->isHidden())
            shown.push_back(slot);
    ASSERT_EQ(rows.transitionViews().size(), 3u);
    ASSERT_EQ(shown.size(), 1u);
    auto* badge = shown[0];
    // The zone 3.5 s to 4.5 s, centred: x = 4 x 50 - 12, y = 2 x 76 + 26.
    EXPECT_EQ(badge->frame(), QRectF(188, 178, 24, 24));
    EXPECT_EQ(badge->shownImageName(), QStringLiteral("transition_blend01_nor"));
    EditorSelectManager::manager().setSelectedData(badge->trackTransition());
    rows.selectSourcesChanged();
    EXPECT_EQ(badge->shownImageName(), QStringLiteral("transition_blend01_sel"));
    // Selecting a clip's effect button deselects every badge.
    EditorSelectManager::manager().setSelectedData(EffectButtonSelection{a});
    rows.selectSourcesChanged();
    EXPECT_FALSE(badge->isSelected());
    // The manager outlives this test, so the selection is emptied for the tests after it.
    EditorSelectManager::manager().setSelectedData({});
}

TEST(TrackTransitionView, TypesSizesAndATripleClick)
{
    TrackTransitionView badge;
    badge.setFrame(QRectF(0, 0, 24, 24));
    auto item = std::make_shared<VETrackTransition>();
    badge.setTrackTransition(item);
    EXPECT_EQ(badge.state(), 0);
    EXPECT_FALSE(badge.isVisibleTo(nullptr) && badge.isVisible());
    // The badge shares the item, so the same pointer is set again to make it read the new type and
    // move from state 0 to 1.
    item->transitionType = 12;
    badge.setTrackTransition(item);
    EXPECT_EQ(badge.state(), 1);
    EXPECT_EQ(badge.shownImageName(), QStringLiteral("ic_sidebar_transitions_nor"));
    badge.setShowType(1);
    EXPECT_DOUBLE_EQ(badge.imageBackgroundWidth(), 8);
    badge.setShowType(2);
    EXPECT_EQ(badge.shownImageName(), QStringLiteral("ic_sidebar_transitions_small"));
    // Back to the full size, so the middle of the 24 point badge is on its image for the clicks.
    badge.setShowType(0);

    int clicks = 0, doubles = 0;
    badge.setDidSelected([&](TrackTransitionView*, const std::shared_ptr<VETrackTransition>&, QWidget*) { ++clicks; });
    badge.setDidDoubleClicked([&](TrackTransitionView*, const std::shared_ptr<VETrackTransition>&, QWidget*) { ++doubles; });
    QWidget* image = badge.childAt(12, 12);
    ASSERT_NE(image, nullptr);
    // The order Qt uses for three quick clicks: the second press arrives as a double click and the
    // third as a plain press. Counting each release would give three clicks, yet one click and one
    // double click are expected.
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                              QEvent::MouseButtonRelease, QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        auto event = mouseAt(image, type, QPointF(5, 5));
        QApplication::sendEvent(image, &event);
    }
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(doubles, 1);
}
