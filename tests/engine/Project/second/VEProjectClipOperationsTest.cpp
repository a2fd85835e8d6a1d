/*
 * Runs timeline edits on projects built in memory and checks where the clips end up, with their
 * trim points, speed curves, transitions and links, and which changes are reported. putClip places
 * clips straight into the project's lists, so it sets up a scene without running the rules under
 * test; the edits then go through the project's own operations. Handle type 3 cuts or removes what
 * a placed clip covers and leaves the rest where it is. After an edit, most tests check the
 * project's consistency and compare its saved form with memory.
 */
#include "ProjectConsistency.h"

#include "Core/Parameters/VEKeyFramesParameter.h"
#include "Core/Project/SourceChangeModel.h"
#include "Core/Project/VEAudioSource.h"
#include "Core/Project/VEContainer.h"
#include "Core/Project/VEImageSource.h"
#include "Core/Project/VEKeyFramesPoint.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VESourceLink.h"
#include "Core/Project/VETextSource.h"
#include "Core/Project/VETrackItem.h"
#include "Core/Project/VETransitionParameter.h"
#include "Core/Project/VEVideoSource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace projecttest;

namespace {

// Keeps what an edit reported. A new report replaces the lists, so the counter is what shows that
// an edit reported twice or not at all.
struct Recorded {
    SourceChangeList added, removed, changed;
    int calls = 0;
    // The returned function holds a pointer to this object, which therefore has to stay in place
    // until the edit has called it.
    SourceChangeCallback callback()
    {
        return [this](const SourceChangeList& a, const SourceChangeList& r, const SourceChangeList& c) {
            added = a;
            removed = r;
            changed = c;
            ++calls;
        };
    }
};

// At speed 2 a clip uses two seconds of media per second of timeline, so 10 s from trim point 2
// play media 2 to 22. The values are set on the clip itself, which leaves other clips where they
// are.
std::shared_ptr<VEVideoSource> speedTwoTrimmedClip(VEProject& project, double start, double duration)
{
    auto clip = putClip<VEVideoSource>(project, start, 1, 0);
    clip->setSpeed(2);
    clip->setDuration(duration);
    clip->setTrimLocation(2);
    return clip;
}

// Speed points (media seconds from the trim point, speed from there on).
VEKeyFramesPointList speedPoints(std::initializer_list<std::pair<double, double>> points)
{
    VEKeyFramesPointList list;
    for (const auto& [time, speed] : points) {
        auto point = std::make_shared<VEKeyFramesPoint>();
        point->setTime(time);
        point->setValue(speed);
        list.push_back(point);
    }
    return list;
}

// Looks for the very same object, so a copy with equal values doesn't count.
bool inProject(const VEProject& project, const std::shared_ptr<VESource>& clip)
{
    const auto all = project.allSources();
    return std::find(all.begin(), all.end(), clip) != all.end();
}

} // namespace

// One clip C of 10 s at speed 2 and trim 2, at [10, 20) on track 0; a clip
// P is placed over it and the overwrite rule resolves the overlap.
TEST(VEProjectClipOperations, OverwriteTable)
{
    struct Case {
        const char* name;
        double start, duration;             // the placed clip
        size_t added, removed, changed;     // change-set sizes
        double cStart, cDuration, cTrim;    // C afterwards (ignored when removed)
        double headDuration;                // the split's head part, when added
    };
    // Timeline lost at C's head moves its trim by twice as much. Split: P at [12, 15) leaves a
    // head of 2 s, and C goes on at 15 with 5 s and trim 2 + 5 × 2 = 12. Over the head: P ends at
    // 13, so C keeps 7 s and its trim is 2 + 3 × 2 = 8. Over the tail: only the duration shrinks,
    // to 7. Clips that merely touch, at 10 or at 20, don't overlap.
    const Case cases[] = {
        {"adjacent before", 5, 5, 0, 0, 0, 10, 10, 2, 0},
        {"adjacent after", 20, 5, 0, 0, 0, 10, 10, 2, 0},
        {"inside: split", 12, 3, 1, 0, 1, 15, 5, 12, 2},
        {"over the head", 7, 6, 0, 0, 1, 13, 7, 8, 0},
        {"over the tail", 17, 8, 0, 0, 1, 10, 7, 2, 0},
        {"covering", 8, 14, 0, 1, 0, 0, 0, 0, 0},
        {"exactly on it", 10, 10, 0, 1, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto project = makeProject(1);
        auto clip = speedTwoTrimmedClip(*project, 10, 10);
        auto placed = std::make_shared<VEVideoSource>();
        placed->setDuration(c.duration);
        Recorded changes;
        ASSERT_TRUE(project->addSource(placed, c.start, 0, VEProject::kHandleTypeOverwrite, changes.callback()));
        // One report is made even in the adjacent rows, where its three lists are empty.
        EXPECT_EQ(changes.calls, 1);
        EXPECT_EQ(changes.added.size(), c.added);
        ASSERT_EQ(changes.removed.size(), c.removed);
        ASSERT_EQ(changes.changed.size(), c.changed);
        EXPECT_EQ(placed->startTime(), c.start);
        EXPECT_EQ(placed->duration(), c.duration) << "the placed clip stays whole";
        if (c.removed) {
            EXPECT_FALSE(inProject(*project, clip));
            EXPECT_EQ(changes.removed[0]->source, clip);
            EXPECT_EQ(changes.removed[0]->originalStartTime, 10);
            EXPECT_EQ(changes.removed[0]->originalDuration, 10);
        } else {
            EXPECT_TRUE(inProject(*project, clip));
            EXPECT_DOUBLE_EQ(clip->startTime(), c.cStart);
            EXPECT_DOUBLE_EQ(clip->duration(), c.cDuration);
            EXPECT_DOUBLE_EQ(clip->trimLocation(), c.cTrim);
        }
        if (c.changed) {
            // A record holds the values before and after the edit, while the clip itself shows
            // only the result.
            const auto& record = *changes.changed[0];
            EXPECT_EQ(record.source, clip);
            EXPECT_EQ(record.originalStartTime, 10);
            EXPECT_EQ(record.originalDuration, 10);
            EXPECT_EQ(record.originalTrimTime, 2);
            EXPECT_DOUBLE_EQ(record.startTime, c.cStart);
            EXPECT_DOUBLE_EQ(record.duration, c.cDuration);
            EXPECT_DOUBLE_EQ(record.trimTime, c.cTrim);
            EXPECT_EQ(record.containerIndex, 0);
            EXPECT_EQ(record.originalContainerIndex, 0);
        }
        if (c.added) {
            // In an overwrite split the clip object lives on as the part after P. The part before
            // P is a new clip with its own ID, which takes over the old start and trim.
            const auto head = changes.added[0]->source;
            ASSERT_TRUE(inProject(*project, head));
            EXPECT_NE(head->sourceID(), clip->sourceID());
            EXPECT_EQ(head->startTime(), 10);
            EXPECT_DOUBLE_EQ(head->duration(), c.headDuration);
            EXPECT_EQ(head->trimLocation(), 2);
        }
        expectConsistent(*project);
        expectSavedLikeMemory(*project);
    }
}

TEST(VEProjectClipOperations, PlacementDefaultsAndTrimOfStillPictures)
{
    auto project = makeProject(2);
    // No duration is set, so the clip gets 4 s, and the track -3 is brought up to 0. Further down,
    // track 9 is brought down to 1, the highest of the two.
    auto zero = std::make_shared<VESource>();
    ASSERT_TRUE(project->addSource(zero, 1, -3, 3, {}));
    EXPECT_EQ(zero->duration(), 4.0);
    EXPECT_EQ(zero->trackIndex(), 0);
    auto beyond = std::make_shared<VESource>();
    beyond->setDuration(2);
    project->addSource(beyond, 0, 9, 3, {});
    EXPECT_EQ(beyond->trackIndex(), 1);
    // Just the two clips that came in through addSource are in the library.
    EXPECT_EQ(project->sourceLibrary().size(), 2u);

    // A picture has no media position: losing its head starts it at 0 again.
    auto picture = putClip<VEImageSource>(*project, 10, 10, 1);
    picture->setTrimLocation(3);
    auto placed = std::make_shared<VESource>();
    placed->setDuration(5);
    // Placed at [8, 13), it takes 3 s off the front of the picture at [10, 20). A video's trim
    // would move forward here, whereas the picture's goes from 3 to 0.
    project->addSource(placed, 8, 1, 3, {});
    EXPECT_EQ(picture->startTime(), 13);
    EXPECT_EQ(picture->trimLocation(), 0);
    expectConsistent(*project);

    auto empty = VEProject::init();
    // With no tracks left there is no index that an out-of-range track could be brought to, so the
    // placement is refused.
    empty->removeTracks(empty->tracks());
    EXPECT_FALSE(empty->addSource(std::make_shared<VESource>(), 0, 0, 3, {})) << "no track to place on";
}

TEST(VEProjectClipOperations, SplittingALinkedClipKeepsTheHeadInItsGroup)
{
    auto project = makeProject(2);
    auto clip = putClip<VEVideoSource>(*project, 0, 10, 0);
    auto partner = putClip<VEVideoSource>(*project, 0, 10, 1);
    const auto group = project->sourceLink()->addGroupWithSources({clip, partner});
    // The clip placed at [4, 6) splits [0, 10), and the part before it is a new clip. It has to
    // join the group, or the partner would stay linked to the later part alone.
    auto placed = std::make_shared<VEVideoSource>();
    placed->setDuration(2);
    Recorded changes;
    project->addSource(placed, 4, 0, 3, changes.callback());
    ASSERT_EQ(changes.added.size(), 1u);
    const auto& members = group->allSources();
    EXPECT_NE(std::find(members.begin(), members.end(), changes.added[0]->source), members.end());
    EXPECT_TRUE(changes.added[0]->source->isLink());
}

TEST(VEProjectClipOperations, CutSplitsAtTheOffset)
{
    auto project = makeProject(1);
    auto clip = speedTwoTrimmedClip(*project, 1, 10);
    auto tail = std::make_shared<VETransition>();
    tail->setTransitionType(3);
    tail->setDuration(1);
    clip->transitionParameter()->setTailTransition(tail);
    auto keyframe = [](double time) {
        auto point = std::make_shared<VEKeyFramesPoint>();
        point->setTime(time);
        return point;
    };
    // The times count from the clip's start. The cut at 4 below falls exactly on the second point,
    // which tests the side it goes to.
    clip->keyFramesParameter()->setKeyframePoints({keyframe(1), keyframe(4), keyframe(7)});

    // Offsets 0 and 10 are the clip's two ends, where one part would be empty; the answer is null.
    EXPECT_EQ(project->cutSource(clip, 0, 3), nullptr);
    EXPECT_EQ(project->cutSource(clip, 10, 3), nullptr);
    // Here the original keeps the first part and the new clip is the second, the reverse of an
    // overwrite split. The clip is at [1, 11), so the second part starts at 1 + 4 = 5, lasts 6 s
    // and has trim 2 + 4 × 2 = 10.
    const auto second = project->cutSource(clip, 4, 3);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(clip->duration(), 4);
    EXPECT_EQ(second->startTime(), 5);
    EXPECT_EQ(second->duration(), 6);
    EXPECT_EQ(second->trimLocation(), 10);
    EXPECT_EQ(std::dynamic_pointer_cast<VEVideoSource>(second)->speed(), 2);
    // The tail transition belongs to the end of the material and goes with the second part. The
    // first part keeps a transition object, but with type 0.
    EXPECT_EQ(clip->transitionParameter()->tailTransition()->transitionType(), 0);
    EXPECT_EQ(second->transitionParameter()->tailTransition()->transitionType(), 3);
    ASSERT_EQ(clip->keyFramesParameter()->keyframePoints().size(), 1u);
    ASSERT_EQ(second->keyFramesParameter()->keyframePoints().size(), 2u);
    EXPECT_NEAR(second->keyFramesParameter()->keyframePoints()[0]->time(), 0, 1e-6) << "the point at the cut starts the second part";
    expectConsistent(*project);
    expectSavedLikeMemory(*project);
}

TEST(VEProjectClipOperations, RippleDeleteClosesNoMoreThanEveryUnlockedTrackAllows)
{
    auto project = makeProject(4);
    // Deleting b at [5, 10) would free 5 s, but the later clips on the unlocked tracks move
    // together by what the tightest of them allows. On track 0 there are 7 s between a and c once
    // b is gone; on track 1 there is only 6 - 5.5 = 0.5 s between d and e. So c goes to 11.5 and e
    // to 5.5.
    auto a = putClip<VEVideoSource>(*project, 0, 5, 0);
    auto b = putClip<VEVideoSource>(*project, 5, 5, 0);
    auto c = putClip<VEVideoSource>(*project, 12, 3, 0);
    auto d = putClip<VEVideoSource>(*project, 0, 5.5, 1);
    auto e = putClip<VEVideoSource>(*project, 6, 2, 1);
    auto f = putClip<VEVideoSource>(*project, 7, 2, 2);
    project->tracks()[2]->setLock(true);
    // Starts exactly where the deleted clip starts, with only 0.2 s free in
    // front of it: not later than the deleted clip, so it neither moves nor
    // limits the shift.
    auto h = putClip<VEVideoSource>(*project, 0, 4.8, 3);
    auto g = putClip<VEVideoSource>(*project, 5, 3, 3);

    Recorded changes;
    project->rippleDeleteWithSource(b, changes.callback());
    EXPECT_FALSE(inProject(*project, b));
    ASSERT_EQ(changes.removed.size(), 1u);
    EXPECT_EQ(changes.removed[0]->source, b);
    EXPECT_TRUE(changes.added.empty());
    EXPECT_DOUBLE_EQ(c->startTime(), 11.5);
    EXPECT_DOUBLE_EQ(e->startTime(), 5.5);
    EXPECT_EQ(f->startTime(), 7) << "a locked track never moves";
    EXPECT_EQ(g->startTime(), 5) << "a clip starting at the deleted clip's start stays";
    EXPECT_EQ(h->startTime(), 0);
    EXPECT_EQ(a->startTime(), 0);
    EXPECT_EQ(d->startTime(), 0);
    // The records are for c and e; clips that stayed put are not reported as changed.
    EXPECT_EQ(changes.changed.size(), 2u);
    expectConsistent(*project);
    expectSavedLikeMemory(*project);

    // A gap record removes nothing and only closes the gap.
    auto gap = std::make_shared<VESource>();
    gap->setStartTime(5);
    gap->setDuration(2);
    Recorded gapChanges;
    project->rippleDeleteWithSource(gap, gapChanges.callback());
    EXPECT_TRUE(gapChanges.removed.empty());
    EXPECT_DOUBLE_EQ(e->startTime(), 5.5) << "track 1 has only 0 s of room after 5 s";
    expectConsistent(*project);
}

TEST(VEProjectClipOperations, DeletingAGapMovesOnlyItsTrack)
{
    auto project = makeProject(2);
    auto a = putClip<VESource>(*project, 0, 2, 0);
    auto b = putClip<VESource>(*project, 5, 2, 0);
    auto other = putClip<VESource>(*project, 5, 2, 1);
    // The gap [2, 5) is described by a clip outside the project. Its track index matters, as only
    // that track closes up: b moves 3 s to 2, while the clip at the same time on track 1 stays.
    // rippleDeleteWithSource, by contrast, shifts all unlocked tracks.
    auto gap = std::make_shared<VESource>();
    gap->setStartTime(2);
    gap->setDuration(3);
    gap->setTrackIndex(0);
    Recorded changes;
    project->deleteRippleSource(gap, changes.callback());
    EXPECT_EQ(b->startTime(), 2);
    EXPECT_EQ(other->startTime(), 5);
    ASSERT_EQ(changes.changed.size(), 1u);
    EXPECT_EQ(changes.changed[0]->originalStartTime, 5);
    expectConsistent(*project);
    expectSavedLikeMemory(*project);
}

TEST(VEProjectClipOperations, GroupMoveMergesTheChangesOfOneClip)
{
    auto project = makeProject(2);
    auto x = putClip<VESource>(*project, 0, 10, 0);
    auto primary = putClip<VESource>(*project, 18, 4, 1);
    auto companion = putClip<VESource>(*project, 19, 2, 1);

    Recorded changes;
    // The companion lands on [9, 11) and the primary, moved last, on [8, 12):
    // both cut X's tail, which is reported once, from before the move.
    ASSERT_TRUE(project->moveSource(primary, {companion}, 8, 1, 0, 3, true, changes.callback()));
    EXPECT_EQ(x->duration(), 8);
    EXPECT_EQ(primary->startTime(), 8);
    EXPECT_EQ(companion->startTime(), 9);
    EXPECT_EQ(companion->trackIndex(), 0);
    EXPECT_EQ(companion->duration(), 2) << "moved clips never cut each other";
    // The two records are those of X and the companion. The primary, whose move the caller asked
    // for, is not among them.
    ASSERT_EQ(changes.changed.size(), 2u);
    auto recordOf = [&](const std::shared_ptr<VESource>& clip) {
        auto it = std::find_if(changes.changed.begin(), changes.changed.end(),
                               [&](const auto& record) { return record->source == clip; });
        return it == changes.changed.end() ? nullptr : *it;
    };
    ASSERT_NE(recordOf(x), nullptr);
    ASSERT_NE(recordOf(companion), nullptr);
    // The reference stays valid after the temporary pointer is gone, because the change list still
    // owns the record.
    const auto& xRecord = *recordOf(x);
    EXPECT_EQ(xRecord.originalStartTime, 0);
    EXPECT_EQ(xRecord.originalDuration, 10);
    EXPECT_EQ(xRecord.duration, 8);
    const auto& companionRecord = *recordOf(companion);
    EXPECT_EQ(companionRecord.originalStartTime, 19);
    EXPECT_EQ(companionRecord.startTime, 9);
    EXPECT_EQ(companionRecord.originalDuration, companionRecord.duration);
    expectConsistent(*project, false);
    expectSavedLikeMemory(*project);
}

TEST(VEProjectClipOperations, MovesNeverLeaveTheTimelineOrTheTracks)
{
    auto project = makeProject(2);
    auto first = putClip<VESource>(*project, 2, 2, 0);
    auto second = putClip<VESource>(*project, 6, 2, 1);
    Recorded changes;
    // One track up, the second clip would need track 2, which doesn't exist. The first clip could
    // have moved, but the group is refused as a whole and the callback is not called.
    EXPECT_FALSE(project->moveSource(second, {first}, 6, 1, 2, 3, true, changes.callback()));
    EXPECT_EQ(changes.calls, 0);
    EXPECT_EQ(first->trackIndex(), 0);
    EXPECT_EQ(second->trackIndex(), 1);

    // Moving the group 5 s earlier would start the first clip at -3: the
    // move stops at the timeline's start.
    ASSERT_TRUE(project->moveSource(second, {first}, 1, 1, 1, 3, true, changes.callback()));
    EXPECT_EQ(first->startTime(), 0);
    EXPECT_EQ(second->startTime(), 4);
    expectConsistent(*project);
}

TEST(VEProjectClipOperations, ReplaceTakesThePlaceAndTheShorterLength)
{
    auto project = makeProject(1);
    auto old = putClip<VEVideoSource>(*project, 0, 10, 0);
    auto next = putClip<VEVideoSource>(*project, 10, 5, 0);
    old->container()->setIndex(0);
    auto replacement = std::make_shared<VEVideoSource>();
    replacement->setDuration(6);
    // The lengths are 10 and 6, and the shorter one wins. The space up to the next clip at 10
    // stays empty.
    project->replaceSource(old, replacement, 3);
    EXPECT_FALSE(inProject(*project, old));
    EXPECT_EQ(project->assetClips().front(), replacement);
    EXPECT_EQ(replacement->startTime(), 0);
    EXPECT_EQ(replacement->duration(), 6);
    EXPECT_EQ(next->startTime(), 10) << "handle type 3 leaves the later clips";
    expectConsistent(*project);

    auto longer = std::make_shared<VEVideoSource>();
    longer->setDuration(8);
    // Handle type 4 moves the later clips, by the difference between the incoming length and the
    // old one: 8 - 6 = 2, so from 10 to 12. The new clip itself is then cut to 4 s, and the shift
    // doesn't shrink with it.
    project->replaceSource(replacement, longer, 4);
    EXPECT_EQ(longer->duration(), 4) << "kept length, 4 s for a clip without a file";
    EXPECT_EQ(next->startTime(), 12) << "later clips follow the length it came in with";
    expectConsistent(*project);

    auto text = putClip<VETextSource>(*project, 20, 3, 0);
    auto otherText = std::make_shared<VETextSource>();
    otherText->setDuration(9);
    // The old clip is the shorter one this time, so the text of 9 s is cut to its 3 s.
    project->replaceSource(text, otherText, 3);
    EXPECT_EQ(otherText->duration(), 3);
    expectConsistent(*project);
    expectSavedLikeMemory(*project);
}

TEST(VEProjectClipOperations, ExchangeStaysOnTheClipsTrack)
{
    auto project = makeProject(2);
    auto a = putClip<VESource>(*project, 0, 3, 0);
    auto b = putClip<VESource>(*project, 3, 5, 0);
    auto c = putClip<VESource>(*project, 8, 2, 0);
    auto other = putClip<VESource>(*project, 0, 4, 1);
    Recorded changes;
    // The numbers are positions in the track's start order. Swapping 0 and 2 gives c, b, a, laid
    // end to end with lengths 2, 5 and 3, so they start at 0, 2 and 7.
    project->exchangeSource(a, 0, 2, changes.callback());
    EXPECT_EQ(c->startTime(), 0);
    EXPECT_EQ(b->startTime(), 2);
    EXPECT_EQ(a->startTime(), 7);
    EXPECT_EQ(other->startTime(), 0) << "another track's clips are not part of the sequence";
    // Three clips have a new start, yet the change list holds two records.
    EXPECT_EQ(changes.changed.size(), 2u);
    expectConsistent(*project);
    expectSavedLikeMemory(*project);

    Recorded none;
    // Position 5 is beyond the three clips, so nothing happens and the callback isn't called,
    // unlike an overwrite without effect, which reports empty lists.
    project->exchangeSource(a, 0, 5, none.callback());
    EXPECT_EQ(none.calls, 0);
}

TEST(VEProjectClipOperations, SpeedChangesMoveTheLaterClips)
{
    auto project = makeProject(1);
    auto clip = putClip<VEVideoSource>(*project, 0, 10, 0);
    auto later = putClip<VESource>(*project, 12, 3, 0);
    // The 10 s of media take 5 s at speed 2. The later clip moves by the same 5 s, from 12 to 7,
    // and the gap of 2 s between them remains.
    project->modifyClipSourceSpeed(2, clip);
    EXPECT_DOUBLE_EQ(clip->duration(), 5);
    EXPECT_DOUBLE_EQ(later->startTime(), 7);
    expectConsistent(*project);

    // Shortening by exactly one second is a shift like any other.
    project->modifyClipSourceSpeed(2.5, clip);
    EXPECT_DOUBLE_EQ(clip->duration(), 4);
    EXPECT_DOUBLE_EQ(later->startTime(), 6);
    expectConsistent(*project);
    expectSavedLikeMemory(*project);

    // The explicit close-up request lays the later clips end to end.
    project->updateSourceWithStartTime(0, clip, -1.0f);
    EXPECT_DOUBLE_EQ(later->startTime(), 4);
}

TEST(VEProjectClipOperations, ReapplyingOrRefusingASpeedKeepsTheClipPlayingAsBefore)
{
    auto project = makeProject(1);
    auto clip = putClip<VEVideoSource>(*project, 0, 10, 0);
    auto later = putClip<VESource>(*project, 12, 3, 0);
    project->modifyClipSourceSpeed(2, clip);
    // The second call must not halve the clip again. The curve also has to stay at a single point,
    // or the speed would be counted twice in playback.
    project->modifyClipSourceSpeed(2, clip);
    EXPECT_EQ(clip->speed(), 2);
    EXPECT_DOUBLE_EQ(clip->duration(), 5);
    ASSERT_EQ(clip->keyFramesParameter()->speedArray().size(), 1u);
    EXPECT_EQ(clip->keyFramesParameter()->speedArray()[0]->value(), 2);
    EXPECT_DOUBLE_EQ(clip->videoTimeForPlayTime(5), 10) << "still plays its 10 s of media at 2x";
    EXPECT_DOUBLE_EQ(later->startTime(), 7);

    // A refused speed changes nothing, the speed curve included.
    project->modifyClipSourceSpeeds(speedPoints({{0, 2.0}, {4, 0.5}}), clip);
    // Read after the curve is applied, so the check doesn't depend on how the curve's length is
    // worked out.
    const double duration = clip->duration();
    for (double refused : {0.0, -1.5}) {
        SCOPED_TRACE(refused);
        project->modifyClipSourceSpeed(refused, clip);
        EXPECT_EQ(clip->keyFramesParameter()->speedArray().size(), 2u);
        EXPECT_EQ(clip->duration(), duration);
        // While a curve with several points is in force, the clip's plain speed reads 1.
        EXPECT_EQ(clip->speed(), 1);
    }
    expectConsistent(*project);
}

// A video clip of 7 s at [1, 8) under the curve 2x for its first 4 s of media,
// then 1x, covers 4 + 5 = 9 s of media after its trim point 0.5. Losing its
// first 3 s of timeline (2 s at 2x, then 1 s at 1x) starts the rest at media
// 0.5 + 5, playing 1x from there to the same last frame.
TEST(VEProjectClipOperations, CutsAndOverwritesFollowTheSpeedCurve)
{
    struct Case {
        const char* name;
        bool audio;
        bool overwrite; // a clip placed over the head, else a cut
    };
    const Case cases[] = {
        {"video cut", false, false},
        {"audio cut", true, false},
        {"video head overwritten", false, true},
        {"audio head overwritten", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto project = makeProject(1);
        // Held by the common base class, so the same steps run on audio and video clips.
        std::shared_ptr<VEPlaybackSource> clip;
        if (c.audio)
            clip = putClip<VEAudioSource>(*project, 1, 7, 0);
        else
            clip = putClip<VEVideoSource>(*project, 1, 7, 0);
        clip->setTrimLocation(0.5);
        project->modifyClipSourceSpeeds(speedPoints({{0, 2.0}, {4, 1.0}}), clip);
        // Set after the curve, so that the clip has exactly 7 s whatever length applying the curve
        // gave it. The next line confirms the end: 0.5 + 4 + 5 = 9.5.
        clip->setDuration(7);
        ASSERT_DOUBLE_EQ(clip->videoTimeForPlayTime(7), 9.5);

        // After an overwrite the clip object itself is what remains, whereas a cut returns the
        // remainder as a new clip.
        std::shared_ptr<VEPlaybackSource> rest = clip;
        if (c.overwrite) {
            auto placed = std::make_shared<VESource>();
            placed->setDuration(3);
            ASSERT_TRUE(project->addSource(placed, 1, 0, VEProject::kHandleTypeOverwrite, {}));
        } else {
            rest = std::dynamic_pointer_cast<VEPlaybackSource>(project->cutSource(clip, 3, 3));
            ASSERT_TRUE(rest);
            EXPECT_DOUBLE_EQ(clip->videoTimeForPlayTime(3), 5.5) << "the first part ends where the second starts";
        }
        EXPECT_DOUBLE_EQ(rest->startTime(), 4);
        EXPECT_DOUBLE_EQ(rest->duration(), 4);
        EXPECT_DOUBLE_EQ(rest->trimLocation(), 5.5);
        EXPECT_DOUBLE_EQ(rest->videoTimeForPlayTime(0), 5.5);
        EXPECT_DOUBLE_EQ(rest->videoTimeForPlayTime(4), 9.5) << "the same last frame";
        EXPECT_EQ(rest->speed(), 1);
        // The rest starts 5 s into the media, past the curve's second point at 4. The curve
        // shrinks to one point at its start with the speed in force there, 1x.
        ASSERT_EQ(rest->keyFramesParameter()->speedArray().size(), 1u);
        EXPECT_EQ(rest->keyFramesParameter()->speedArray()[0]->time(), 0);
        EXPECT_EQ(rest->keyFramesParameter()->speedArray()[0]->value(), 1);
        expectConsistent(*project);
    }

    // Cut before the curve's second point, the rest keeps both speeds.
    auto project = makeProject(1);
    auto clip = putClip<VEVideoSource>(*project, 0, 7, 0);
    project->modifyClipSourceSpeeds(speedPoints({{0, 2.0}, {4, 1.0}}), clip);
    clip->setDuration(7);
    // Half a second at 2x uses 1 s of media, which becomes the trim. The second point moves from 4
    // to 4 - 1 = 3. Of the remaining 6.5 s, 1.5 s at 2x reach media 4 and 5 s at 1x reach 9.
    auto rest = std::dynamic_pointer_cast<VEVideoSource>(project->cutSource(clip, 0.5, 3));
    ASSERT_TRUE(rest);
    EXPECT_DOUBLE_EQ(rest->trimLocation(), 1);
    ASSERT_EQ(rest->keyFramesParameter()->speedArray().size(), 2u);
    EXPECT_EQ(rest->keyFramesParameter()->speedArray()[1]->time(), 3);
    EXPECT_DOUBLE_EQ(rest->videoTimeForPlayTime(6.5), 9) << "the same last frame";
    expectSavedLikeMemory(*project);
}

TEST(VEProjectClipOperations, RemovingAClipClearsItsNeighboursSharedHalves)
{
    auto project = makeProject(1);
    auto first = putClip<VESource>(*project, 0, 4, 0);
    auto middle = putClip<VESource>(*project, 4, 3, 0);
    auto last = putClip<VESource>(*project, 7, 5, 0);
    auto far = putClip<VESource>(*project, 12, 2, 0);
    // The two flags choose the head and the tail. The clips touch, so a tail transition is also
    // the head of the next clip: 3 joins first and middle, 5 middle and last, 9 last and far. Type
    // 7 is at the head of the first clip, which has no clip before it.
    project->addTransitionWithType(3, 1.0f, false, true, first);
    project->addTransitionWithType(5, 0.5f, false, true, middle);
    project->addTransitionWithType(7, 0.25f, true, false, first);
    project->addTransitionWithType(9, 0.75f, false, true, last);
    // Makes sure the shared half exists before the removal, as the null check below would
    // otherwise prove nothing.
    ASSERT_TRUE(last->transitionParameter()->headTransition());

    // Transitions 3 and 5 lose one of their two clips and have to go from the neighbour too, or a
    // clip would blend with one that is no longer there.
    project->removeSource(middle, VEProject::kHandleTypeOverwrite);
    EXPECT_EQ(first->transitionParameter()->tailTransition(), nullptr);
    EXPECT_EQ(last->transitionParameter()->headTransition(), nullptr);
    ASSERT_TRUE(first->transitionParameter()->headTransition()) << "a clip's own transition stays";
    EXPECT_EQ(first->transitionParameter()->headTransition()->transitionType(), 7);
    ASSERT_TRUE(last->transitionParameter()->tailTransition()) << "halves shared with others stay";
    ASSERT_TRUE(far->transitionParameter()->headTransition());
    EXPECT_EQ(far->transitionParameter()->headTransition()->transitionType(), 9);
    expectConsistent(*project, false);
    expectSavedLikeMemory(*project);
}

TEST(VEProjectClipOperations, RemovingKeepsTheLibraryAndTheLinks)
{
    auto project = makeProject(1);
    // Added through addSource and not putClip, because the clips have to be in the library. With
    // the default 4 s they lie end to end.
    auto a = std::make_shared<VESource>();
    auto b = std::make_shared<VESource>();
    auto c = std::make_shared<VESource>();
    project->addSource(a, 0, 0, 3, {});
    project->addSource(b, 4, 0, 3, {});
    project->addSource(c, 8, 0, 3, {});
    const auto group = project->sourceLink()->addGroupWithSources({a, b, c});
    project->removeSources({a, b}, 3);
    EXPECT_TRUE(group->sources().empty());
    EXPECT_FALSE(c->isLink()) << "a group left with one clip links nothing";
    // The group's current list is empty, but its dictionary still names the three members.
    EXPECT_EQ(group->dictionaryOfParameter().value("sources").toList().size(), 3);
    EXPECT_EQ(project->sourceLibrary().size(), 3u);
    expectConsistent(*project);
    expectSavedLikeMemory(*project);
}

TEST(VEProjectClipOperations, Queries)
{
    auto project = makeProject(2);
    // By start the clips come as sticker 0, video 1, text 2 and still 4, which is not the order
    // they are put in. The layer numbers differ from that order too, so the two queries can't pass
    // by accident.
    auto text = putClip<VETextSource>(*project, 2, 3, 1);
    auto sticker = putClip<VEImageSource>(*project, 0, 5, 1, VESourceSubTypeGif);
    auto still = putClip<VEImageSource>(*project, 4, 2, 1, VESourceSubTypeSticker);
    text->setAnnotaionLayerIndex(1);
    sticker->setAnnotaionLayerIndex(2);
    still->setAnnotaionLayerIndex(3);
    auto video = putClip<VEVideoSource>(*project, 1, 1, 1);

    EXPECT_EQ(project->fetchSourcesAtTrackIndex(1), (VESourceList{sticker, video, text, still}));
    EXPECT_EQ(project->fetchSourceIndex(text, 1), 2);
    // The text clip isn't on track 0, and the answer is 0, the same as for a first clip; the index
    // alone doesn't prove that a clip is on the track.
    EXPECT_EQ(project->fetchSourceIndex(text, 0), 0);
    // At 5 the sticker and the text are just ending and still count. The layers 3, 2 and 1 put the
    // still first, and the video is left out.
    EXPECT_EQ(project->fetchAnnotationsAtTime(5), (VESourceList{still, sticker, text})) << "ends included, top layer first";
    // The config is returned by reference, so this switches the project itself. It covers the GIF
    // and the sticker subtype, while text stays visible.
    project->previewLayerConfig().isStickerInvisible = true;
    EXPECT_EQ(project->fetchAnnotationsAtTime(5), (VESourceList{text})) << "both sticker roles hide";
    EXPECT_TRUE(still->hidden());
}

// The lists an edit keeps from what the clips report (the start order, each
// track's list and numbers, the duration) against the same lists made again
// from every clip: random edits of every kind, clips of equal starts (which
// keep their list order), and changes made to the lists from outside the
// project's operations.
TEST(VEProjectClipOperations, ListsKeptFromReportedChangesMatchListsMadeAgain)
{
    auto project = makeProject(3, 2);
    // A fixed seed makes a failing step repeatable. The standard fixes mt19937's numbers but not
    // those of the distributions, so a plain remainder is used.
    std::mt19937 random(20261219);
    auto pick = [&](int n) { return int(random() % unsigned(n)); };
    for (int i = 0; i < 24; ++i) {
        // Tracks 0 and 1 are audio, 2 to 4 video. Starts are multiples of 1.5 and lengths 1.25, so
        // audio and video clips on one track either share a start or don't overlap; the longer
        // text clips bring in partial overlaps.
        const int track = pick(5);
        if (track < 2)
            putClip<VEAudioSource>(*project, 1.5 * pick(12), 1.25, track);
        else if (i % 3 == 0)
            putClip<VETextSource>(*project, 0.5 * pick(8), 2.5, track);
        else
            putClip<VEVideoSource>(*project, 1.5 * pick(12), 1.25, track);
    }
    // putClip doesn't go through the project's operations, so the start order has to be made
    // before the first check.
    project->sortClipListsByStart();
    expectConsistent(*project, false);
    auto anyClip = [&]() -> std::shared_ptr<VESource> {
        const VESourceList all = project->allSources();
        // An empty project gives null, since picking from no clips would divide by zero.
        return all.empty() ? nullptr : all[size_t(pick(int(all.size())))];
    };
    for (int step = 0; step < 160; ++step) {
        SCOPED_TRACE(step);
        const auto clip = anyClip();
        ASSERT_TRUE(clip);
        // Read before the edit, which may move the clip to another track.
        const int64_t track = clip->trackIndex();
        const int op = pick(8);
        SCOPED_TRACE(op);
        switch (op) {
        case 0: // a move along the track or to another of the same kind
            // Audio clips go to track 0 or 1 and others to 2 to 4, so a move stays within its
            // block.
            project->moveSource(clip, 0.5 * pick(30), track, track < 2 ? pick(2) : 2 + pick(3),
                                VEProject::kHandleTypeOverwrite, {});
            break;
        case 1:
            // Half the length is strictly inside the clip, so this isn't refused the way a cut at
            // an end would be.
            project->cutSource(clip, clip->duration() * 0.5, VEProject::kHandleTypeOverwrite);
            break;
        case 2:
            // Removal stops at eight clips, so the later steps still have something to work on.
            if (project->allSources().size() > 8)
                project->removeSource(clip, VEProject::kHandleTypeOverwrite);
            break;
        case 3: { // a new clip through the operations
            auto added = std::make_shared<VEVideoSource>();
            added->setDuration(0.75);
            project->addSource(added, 0.25 * pick(40), 2 + pick(3), VEProject::kHandleTypeOverwrite, {});
            break;
        }
        case 4: // a trim by setters, as the editor's handles do, then the overlap rule
            clip->setStartTime(clip->startTime() + 0.5);
            clip->setDuration(clip->duration() + 0.25);
            project->updateSourceWithStartTime(clip->startTime(), clip, {}, VEProject::kHandleTypeOverwrite, {});
            project->sortClipListsByStart();
            break;
        case 5: // a clip of the same start as another on its track
            if (const auto other = project->fetchSourcesAtTrackIndex(track); !other.empty()) {
                // The first clip may be the picked one itself, in which case nothing changes.
                clip->setStartTime(other.front()->startTime());
                project->sortClipListsByStart();
            }
            break;
        case 6: // a clip put into the lists from outside
            putClip<VEImageSource>(*project, 0.5 * pick(20), 1.5, 2 + pick(3));
            project->sortClipListsByStart();
            break;
        default: // a clip taken out of the lists from outside
            if (auto& list = project->annotations(); list.size() > 2) {
                // Erasing straight from the list tells the project nothing, so the tracks' lists
                // and the duration are reset by hand right after.
                list.erase(list.begin() + pick(int(list.size())));
                for (const auto& t : project->tracks())
                    t->resetSources();
                project->resetDuration();
            }
            break;
        }
        // Run after every step, whatever the edit was, so that changes made by setters or from
        // outside reach the track lists and the duration before the check.
        for (const auto& t : project->tracks())
            t->resetSources();
        project->resetDuration();
        expectConsistent(*project, false);
        // Stops at the first broken step; the later ones would build on wrong lists and bury the
        // cause under repeated failures.
        if (HasFailure())
            return;
    }
}
