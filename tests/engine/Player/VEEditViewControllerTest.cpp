// The engine editor on small projects: links, splits, separation gating,
// zoom steps and what it writes when it goes away.

#include "Core/Player/VEEditPreviewView.h"
#include "Core/Player/VEEditViewCenterToolView.h"
#include "Core/Player/VEEditViewController.h"
#include "Core/Project/VEAudioSource.h"
#include "Core/Project/VEImageSource.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VEProjectManager.h"
#include "Core/Project/VESourceLink.h"
#include "Core/Project/VETrackItem.h"
#include "Core/Project/VEVideoSource.h"
#include "Core/Timeline/VEEditTrackView.h"
#include "support/TestSupport.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using SourceList = std::vector<std::shared_ptr<VESource>>;

// Creates a clip, gives it its length and puts it on a track. The length is set before adding, so
// the project gets the clip with its final extent.
template <class S>
std::shared_ptr<S> placed(const std::shared_ptr<VEProject>& project, double start, double duration, int64_t track)
{
    auto s = std::make_shared<S>();
    s->setDuration(duration);
    // EXPECT, because ASSERT needs a function that returns void. If the placement fails, the test
    // is marked failed but goes on with the clip it has.
    EXPECT_TRUE(project->addSource(s, start, track, VEProject::kHandleTypeOverwrite, {}));
    return s;
}

// Audio on track 0, two video tracks above it.
std::shared_ptr<VEProject> projectWithTracks()
{
    auto project = VEProject::init();
    project->setProjectPath(testsupport::makeTempFolder(QStringLiteral("editor")));
    // Starts from no tracks, so that the indexes 0, 1 and 2 below are exactly these three.
    project->setTracks({});
    project->addTrackAtIndex(0, VETrackTypeAudio);
    project->addTrackAtIndex(1, VETrackTypeVideo);
    project->addTrackAtIndex(2, VETrackTypeVideo);
    // Lets saves queued by the set-up finish now, so they do not land in the middle of a test.
    project->flushScheduledSaves();
    return project;
}

// A project without a link object counts as having no groups.
size_t groupCount(const std::shared_ptr<VEProject>& project)
{
    return project->sourceLink() ? project->sourceLink()->linkArray().size() : 0;
}

// A covers 0 to 4 and B 4.5 to 7.5 on track 1; C covers 1 to 3.5 on track 2. Times in the tests
// are chosen against these ranges. Members are built in the order they are declared, so the
// project must stay first and the controller last, which also makes the controller go away first.
struct Editor {
    std::shared_ptr<VEProject> project = projectWithTracks();
    std::shared_ptr<VEVideoSource> a = placed<VEVideoSource>(project, 0, 4, 1);
    std::shared_ptr<VEVideoSource> b = placed<VEVideoSource>(project, 4.5, 3, 1);
    std::shared_ptr<VEVideoSource> c = placed<VEVideoSource>(project, 1, 2.5, 2);
    std::unique_ptr<VEEditViewController> controller = std::make_unique<VEEditViewController>();
    Editor()
    {
        if (!project->sourceLink())
            project->setSourceLink(std::make_shared<VESourceLink>());
        controller->resize(1000, 700);
        // Comes last, when the clips and the link object are already in place for the editor to
        // find.
        controller->setProject(project);
    }
    // Selects the clips, then presses Link. The same button undoes a link, so a second call with
    // the same clips removes their group.
    void link(const SourceList& sources)
    {
        controller->setCurrentSources(sources);
        controller->editToolButtonDidSelect(VEEditViewCenterToolView::kTagLink);
    }
};

} // namespace

TEST(VEEditViewController, OpensTheProjectItIsGiven)
{
    Editor e;
    EXPECT_EQ(e.controller->project(), e.project);
    EXPECT_EQ(e.controller->trackView()->project(), e.project);
    EXPECT_EQ(e.controller->previewView()->project(), e.project);
    EXPECT_EQ(VEProjectManager::defaultManager()->currentProject(), e.project);
}

TEST(VEEditViewController, LinksAndUnlinks)
{
    {
        Editor e;
        e.link({e.a, e.b});
        ASSERT_EQ(groupCount(e.project), 1u);
        EXPECT_TRUE(e.project->sourceLink()->linkArray().front()->sourceGroupIsSameWithSources({e.a, e.b}));
        EXPECT_TRUE(e.a->isLink());
        EXPECT_TRUE(e.b->isLink());
        // The same two again: exactly that group goes.
        e.link({e.b, e.a});
        // The order of the selection does not matter: B, A matches the group made from A, B.
        EXPECT_EQ(groupCount(e.project), 0u);
        EXPECT_FALSE(e.a->isLink());
        EXPECT_FALSE(e.b->isLink());
    }
    {
        // A linked with C, then A + B: C is unlinked, A and B form the one group.
        Editor e;
        e.link({e.a, e.c});
        e.link({e.a, e.b});
        ASSERT_EQ(groupCount(e.project), 1u);
        EXPECT_TRUE(e.project->sourceLink()->linkArray().front()->sourceGroupIsSameWithSources({e.a, e.b}));
        // A clip belongs to one group at a time. C had no partner but A, so it is freed and not
        // left as a group of one.
        EXPECT_FALSE(e.c->isLink());
        EXPECT_TRUE(e.a->isLink());
    }
    {
        // One clip links nothing.
        Editor e;
        e.link({e.a, e.b});
        e.link({e.a});
        // The group of A and B survives, although A, one of its members, was the clip selected.
        EXPECT_EQ(groupCount(e.project), 1u);
    }
}

// A step is 1 / 11 of the range. From 0.95 a full step would reach about 1.04, so it stops at 1;
// from 0.5 one step out gives about 0.409. At either end the button changes nothing.
TEST(VEEditViewController, ZoomStepsStayWithinZeroAndOne)
{
    struct Case {
        double from;
        int64_t tag;
        double to;
    };
    for (const Case& c : {Case{1, VEEditViewCenterToolView::kTagZoomIn, 1},
                          Case{0, VEEditViewCenterToolView::kTagZoomOut, 0},
                          Case{0.95, VEEditViewCenterToolView::kTagZoomIn, 1},
                          Case{0.5, VEEditViewCenterToolView::kTagZoomOut, 0.5 - 1.0 / 11}}) {
        Editor e;
        e.controller->trackView()->updateTrackWithZoom(c.from, 3, false);
        e.controller->editToolButtonDidSelect(c.tag);
        EXPECT_NEAR(e.controller->trackView()->zoom(), c.to, 1e-9) << c.from;
    }
}

// A split needs one selected clip and a time after its start and before its end. The edges 0 and 4
// are refused, as they would leave an empty piece.
TEST(VEEditViewController, SplitsOnlyOneClipStrictlyInsideIt)
{
    struct Case {
        int selected; // 0 none, 1 A alone, 2 A and B
        double time;
        bool splits;
    };
    // With A and B selected, 2 lies inside A and still nothing is cut. Time 5 lies inside B, but A
    // is the one selected.
    for (const Case& c : {Case{0, 2, false}, Case{2, 2, false}, Case{1, 0, false}, Case{1, 4, false},
                          Case{1, 5, false}, Case{1, -1, false}, Case{1, 1.5, true}}) {
        Editor e;
        SourceList selection;
        if (c.selected >= 1)
            selection.push_back(e.a);
        if (c.selected == 2)
            selection.push_back(e.b);
        e.controller->setCurrentSources(selection);
        // Split cuts at the editor's current time, so the time has to be set before the button is
        // pressed.
        e.controller->editTrackViewTimeChange(e.controller->trackView(), c.time, 3);
        const size_t before = e.project->assetClips().size();
        e.controller->editToolButtonDidSelect(VEEditViewCenterToolView::kTagSplit);
        if (!c.splits) {
            EXPECT_EQ(e.project->assetClips().size(), before) << c.selected << " at " << c.time;
            EXPECT_DOUBLE_EQ(e.a->duration(), 4);
            continue;
        }
        ASSERT_EQ(e.project->assetClips().size(), before + 1);
        // A keeps 0 to 1.5 and the new piece takes 1.5 to 4, a length of 2.5. Both are then
        // selected, the original first.
        EXPECT_DOUBLE_EQ(e.a->duration(), 1.5);
        ASSERT_EQ(e.controller->currentSources().size(), 2u);
        const auto piece = e.controller->currentSources()[1];
        EXPECT_DOUBLE_EQ(piece->startTime(), 1.5);
        EXPECT_DOUBLE_EQ(piece->duration(), 2.5);
    }
}

// The piece joins the group of the clip it was cut from, so that group grows from two to three and
// no second one appears.
TEST(VEEditViewController, ASplitPieceKeepsTheClipsLinks)
{
    Editor e;
    e.link({e.a, e.c});
    e.controller->setCurrentSources({e.a});
    e.controller->editTrackViewTimeChange(e.controller->trackView(), 2.5, 3);
    e.controller->editToolButtonDidSelect(VEEditViewCenterToolView::kTagSplit);
    ASSERT_EQ(e.controller->currentSources().size(), 2u);
    const auto piece = e.controller->currentSources()[1];
    const auto groups = e.project->sourceLink()->fetchSourceGroupWithSources({piece});
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_TRUE(groups.front()->sourceGroupIsSameWithSources({e.a, e.c, piece}));

    // An unlinked clip's piece stays unlinked.
    e.controller->setCurrentSources({e.b});
    // 6 lies inside B, which covers 4.5 to 7.5.
    e.controller->editTrackViewTimeChange(e.controller->trackView(), 6, 3);
    e.controller->editToolButtonDidSelect(VEEditViewCenterToolView::kTagSplit);
    ASSERT_EQ(e.controller->currentSources().size(), 2u);
    EXPECT_TRUE(e.project->sourceLink()->fetchSourceGroupWithSources({e.controller->currentSources()[1]}).empty());
}

// isSeparatingAudio() is static, so a running separation is seen by every editor. The test waits
// for its own to end, or it would block those that follow.
TEST(VEEditViewController, SeparatesOnlyAVideoNotYetSeparatedAndOneAtATime)
{
    Editor e;
    auto sound = placed<VEAudioSource>(e.project, 0, 3, 0);
    auto picture = placed<VEImageSource>(e.project, 8, 2, 2);
    // A video like A and B, refused just because it is already marked as separated. It starts at
    // 9, clear of B's end at 7.5.
    auto done = placed<VEVideoSource>(e.project, 9, 2, 1);
    done->setIsSeparateAudio(true);
    for (const auto& clip : SourceList{sound, picture, done}) {
        e.controller->setCurrentSources({clip});
        e.controller->editToolButtonDidSelect(VEEditViewCenterToolView::kTagSeparateAudio);
        EXPECT_FALSE(VEEditViewController::isSeparatingAudio());
    }
    e.controller->setCurrentSources({e.a, e.b});
    e.controller->editToolButtonDidSelect(VEEditViewCenterToolView::kTagSeparateAudio);
    // A and B would each qualify alone; two at once do not, and the button is disabled as well.
    EXPECT_FALSE(VEEditViewController::isSeparatingAudio());
    EXPECT_FALSE(e.controller->editCenterToolView()->button(VEEditViewCenterToolView::kTagSeparateAudio)->isEnabled());

    // A has no readable file: the separation runs, fails, and frees the next one.
    e.a->setFilePath(QDir(e.project->projectPath()).filePath(QStringLiteral("missing.mov")));
    e.controller->setCurrentSources({e.a});
    EXPECT_TRUE(e.controller->editCenterToolView()->button(VEEditViewCenterToolView::kTagSeparateAudio)->isEnabled());
    e.controller->editToolButtonDidSelect(VEEditViewCenterToolView::kTagSeparateAudio);
    // The flag is up as soon as the button returns; the failure follows later through the main
    // loop.
    EXPECT_TRUE(VEEditViewController::isSeparatingAudio());
    EXPECT_FALSE(VEEditViewController::canSeparateAudio(e.b)) << "one separation at a time";
    // ASSERT, because the checks below mean nothing while the separation is still running.
    ASSERT_TRUE(testsupport::pumpMainUntil([] { return !VEEditViewController::isSeparatingAudio(); }));
    EXPECT_FALSE(e.a->isSeparateAudio());
    EXPECT_TRUE(VEEditViewController::canSeparateAudio(e.a)) << "a failed separation may be tried again";
    // The one clip on the audio track is the sound placed above.
    EXPECT_TRUE(e.project->fetchSourcesAtTrackIndex(0).size() == 1u) << "no sound clip was added";
}

// States 1 and 2 are the moves under way: B stays at 4.5 in the project. State 3 ends the gesture
// and writes the new start, 6.
TEST(VEEditViewController, TimelineGesturesReachTheProjectOnlyWhenTheyEnd)
{
    Editor e;
    for (int64_t state : {1, 2}) {
        e.controller->editTrackViewSourceMove(e.controller->trackView(), e.b, {e.b}, 6, 1, 1, state);
        EXPECT_DOUBLE_EQ(e.b->startTime(), 4.5);
    }
    e.controller->editTrackViewSourceMove(e.controller->trackView(), e.b, {e.b}, 6, 1, 1, 3);
    EXPECT_DOUBLE_EQ(e.b->startTime(), 6);
}

// The number picks the setting: 8 visibility, 16 mute, 4 lock. For 8 the flag is reversed, so true
// hides the track. 2 is not another name for the lock, which stays on.
TEST(VEEditViewController, TrackInfoChangesByType)
{
    Editor e;
    auto track = e.project->tracks().at(1);
    e.controller->trackItemInfoChange(track, 8, true);
    EXPECT_FALSE(track->isVisible());
    e.controller->trackItemInfoChange(track, 16, true);
    EXPECT_TRUE(track->isMute());
    e.controller->trackItemInfoChange(track, 4, true);
    EXPECT_TRUE(track->isLock());
    e.controller->trackItemInfoChange(track, 2, false);
    EXPECT_TRUE(track->isLock());
}

// The editor writes when it is destroyed, so the inner blocks matter: the file is compared after
// the closing brace has ended the controller.
TEST(VEEditViewController, WritesTheProjectOnlyWhenItChanged)
{
    auto project = projectWithTracks();
    placed<VEVideoSource>(project, 0, 3, 1);
    project->flushScheduledSaves();
    ASSERT_TRUE(project->save());
    // Saves still waiting would change the file later and spoil the comparison, so they are
    // finished before it is read.
    project->flushScheduledSaves();
    const QString file = QDir(project->projectPath()).filePath(QStringLiteral("data.plist"));
    auto text = [&] {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray before = text();
    // text() gives an empty array when the file cannot be opened. Without this check, two failed
    // reads would pass as an unchanged file.
    ASSERT_FALSE(before.isEmpty());
    {
        VEEditViewController controller;
        controller.resize(900, 600);
        controller.setProject(project);
        EXPECT_FALSE(controller.hasChanges()) << "showing the project is no change";
    }
    EXPECT_EQ(text(), before) << "an untouched project is not written";
    {
        VEEditViewController controller;
        controller.setProject(project);
        controller.setCurrentSources({project->assetClips().front()});
        // The clip covers 0 to 3, so 1 is inside it and the split yields two clips.
        controller.editTrackViewTimeChange(controller.trackView(), 1, 3);
        controller.editToolButtonDidSelect(VEEditViewCenterToolView::kTagSplit);
        EXPECT_TRUE(controller.hasChanges());
    }
    // Reads the project into a new object, so the count comes from the file and not from memory.
    auto reread = VEProject::initWithFilePath(project->projectPath());
    ASSERT_TRUE(reread);
    EXPECT_EQ(reread->assetClips().size(), 2u) << "the split is on disk";
}

// The editor keeps its own selection, which can outlive a clip's place in the project. The clips
// stay alive here because Editor holds them, so a button could still act on a removed one.
TEST(VEEditViewController, EditButtonsActOnlyOnClipsStillInTheProject)
{
    Editor e;
    // 2 lies inside both A and C, so time alone would not stop either from being split.
    e.controller->editTrackViewTimeChange(e.controller->trackView(), 2, 3);
    // Deleted through the timeline: the clip leaves the selection, Split has nothing to cut.
    e.controller->setCurrentSources({e.a});
    e.controller->editTrackViewDeleteSources(e.controller->trackView(), {e.a});
    EXPECT_TRUE(e.controller->currentSources().empty());
    EXPECT_TRUE(e.controller->editCenterToolView()->currentSources().empty());
    // Removed behind the editor's back while selected: the buttons leave it alone too.
    e.controller->setCurrentSources({e.c});
    e.project->removeSources({e.c}, VEProject::kHandleTypeOverwrite);
    // Taken after the removal. The comparison below goes by pointer and order, so a clip put back
    // or swapped would show too.
    const auto clips = e.project->allSources();
    for (int64_t tag : {VEEditViewCenterToolView::kTagSplit, VEEditViewCenterToolView::kTagSeparateAudio,
                        VEEditViewCenterToolView::kTagLink}) {
        e.controller->editToolButtonDidSelect(tag);
        EXPECT_EQ(e.project->allSources(), clips) << tag;
        EXPECT_FALSE(VEEditViewController::isSeparatingAudio());
    }
    EXPECT_TRUE(e.controller->currentSources().empty()) << "the removed clip left the selection";
    // A clip still in the project splits as before.
    e.controller->setCurrentSources({e.b});
    e.controller->editTrackViewTimeChange(e.controller->trackView(), 6, 3);
    e.controller->editToolButtonDidSelect(VEEditViewCenterToolView::kTagSplit);
    // One more clip than in the list taken above: the refused presses have not blocked later
    // edits.
    EXPECT_EQ(e.project->allSources().size(), clips.size() + 1);
}
