/*
 * Checks how a project keeps its track list, the track numbers and the clips on those tracks in
 * step. Clips refer to their track by number, so inserting, moving or removing a track has to
 * renumber both. A track also holds its own clip list, which resetSources rebuilds from the
 * project's lists; tests that read this list call resetSources after placing clips. A new project
 * already has one track, so tests needing more add them first.
 */
#include "Core/Parameters/VEFilterSource.h"
#include "Core/Project/VEAudioSource.h"
#include "Core/Project/VEContainer.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VETextSource.h"
#include "Core/Project/VETrackItem.h"
#include "Core/Project/VEVideoSource.h"

#include "support/TestSupport.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// Files the clip under the project list that isClipSource selects and gives it a length of 1 s. It
// makes no call on the track, so a test that reads the track's sources must call resetSources
// afterwards.
std::shared_ptr<VESource> addClip(const std::shared_ptr<VEProject>& project, std::shared_ptr<VESource> clip,
                                  int64_t track, double start)
{
    clip->setTrackIndex(track);
    clip->setStartTime(start);
    clip->setDuration(1);
    clip->setProject(project);
    if (clip->isClipSource())
        project->assetClips().push_back(clip);
    else
        project->annotations().push_back(clip);
    return clip;
}

// Reads the numbers in list order, so one comparison with {0, 1, 2} proves both the numbering and
// the order.
std::vector<int64_t> trackIndexes(const VEProject& project)
{
    std::vector<int64_t> indexes;
    for (const auto& track : project.tracks())
        indexes.push_back(track->trackIndex());
    return indexes;
}

} // namespace

TEST(VETrackItem, DictionaryFormAndDefaults)
{
    VETrackItem track;
    EXPECT_TRUE(track.isVisible());
    track.setTrackIndex(2);
    track.setTrackType(VETrackTypeAudio);
    track.setLock(true);
    track.setMute(true);
    track.setHighlight(true);
    track.setSelected(true);
    // The round trip keeps lock, mute, highlight and visibility but drops the selection, which was
    // set to true above.
    const auto read = VETrackItem::initWithParameterDictionary(track.dictionaryOfParameter());
    EXPECT_EQ(read->trackIndex(), 2);
    EXPECT_EQ(read->trackType(), VETrackTypeAudio);
    EXPECT_TRUE(read->isLock() && read->isMute() && read->isHighlight() && read->isVisible());
    EXPECT_FALSE(read->isSelected());

    // Three inputs are told apart: a dictionary without the key gives a visible track, an explicit
    // false hides it, and no dictionary at all also gives a hidden one.
    EXPECT_TRUE(VETrackItem::initWithParameterDictionary(QVariantMap{})->isVisible());
    EXPECT_FALSE(VETrackItem::initWithParameterDictionary(QVariantMap{{"visible", false}})->isVisible());
    EXPECT_FALSE(VETrackItem::initWithParameterDictionary(std::nullopt)->isVisible());
}

TEST(VETrackItem, ClipListGathersEveryKindByStartTime)
{
    auto project = VEProject::init();
    auto track = project->tracks()[0];
    // Plain auto takes a copy of the list, so the check further down still sees the state before
    // any clip was added.
    const auto before = track->sources();
    auto late = addClip(project, std::make_shared<VEVideoSource>(), 0, 5);
    auto text = addClip(project, std::make_shared<VETextSource>(), 0, 1);
    // Filters live in a project list of their own that addClip doesn't fill, so this one is added
    // by hand. Its start of 3 puts it between the text at 1 and the video at 5.
    auto filter = VEFilterSource::filterWithType(3);
    filter->setTrackIndex(0);
    filter->setStartTime(3);
    filter->setProject(project);
    project->filterSources().push_back(filter);
    // With a start of 0 this clip would come first if the track number were ignored while
    // gathering.
    addClip(project, std::make_shared<VEVideoSource>(), 4, 0); // on no track

    track->resetSources();
    const auto& list = track->sources();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0], text);
    EXPECT_EQ(list[1], filter);
    EXPECT_EQ(list[2], late);
    // The container's index is the clip's position in the sorted list: the third clip gets 2.
    EXPECT_EQ(late->container()->index(), 2);
    EXPECT_TRUE(before.empty());

    // The lists compare shared pointers, so the copied track refers to the same clips instead of
    // cloning them.
    auto copy = track->copy();
    EXPECT_EQ(copy->sources(), list);
    EXPECT_EQ(copy->project(), project);
}

TEST(VEProjectTracks, InsertingRenumbersTracksAndClips)
{
    auto project = VEProject::init();
    project->addTrack();
    auto first = addClip(project, std::make_shared<VEVideoSource>(), 0, 0);
    auto second = addClip(project, std::make_shared<VEVideoSource>(), 1, 0);
    // Inserting at 0 pushes both existing tracks up by one, and their clips must follow: 0 becomes
    // 1 and 1 becomes 2.
    auto added = project->addTrackAtIndex(0);
    ASSERT_TRUE(added);
    ASSERT_EQ(project->tracks().size(), 3u);
    EXPECT_EQ(project->tracks()[0], added);
    EXPECT_EQ(trackIndexes(*project), (std::vector<int64_t>{0, 1, 2}));
    EXPECT_EQ(first->trackIndex(), 1);
    EXPECT_EQ(second->trackIndex(), 2);
    // With three tracks, 7 and -1 are outside the list; the call returns an empty pointer.
    EXPECT_FALSE(project->addTrackAtIndex(7));
    EXPECT_FALSE(project->addTrackAtIndex(-1));

    auto audio = project->addTrackWithType(VETrackTypeAudio);
    EXPECT_EQ(audio->trackIndex(), 3);
    EXPECT_EQ(audio->trackType(), VETrackTypeAudio);
}

TEST(VEProjectTracks, MovingCarriesTheClips)
{
    auto project = VEProject::init();
    project->addTrack();
    project->addTrack();
    // The pointers are kept because a move changes the numbers, leaving identity as the way to
    // tell the tracks apart.
    const auto a = project->tracks()[0];
    const auto b = project->tracks()[1];
    const auto c = project->tracks()[2];
    auto clipA = addClip(project, std::make_shared<VEVideoSource>(), 0, 0);
    auto clipB = addClip(project, std::make_shared<VEVideoSource>(), 1, 0);
    auto clipC = addClip(project, std::make_shared<VEVideoSource>(), 2, 0);
    for (const auto& track : project->tracks())
        track->resetSources();

    // The second argument is the final position: {a, b, c} becomes {b, c, a}, so clips on 0, 1 and
    // 2 end on 2, 0 and 1.
    project->moveTrackIndex(0, 2);
    EXPECT_EQ(project->tracks(), (VETrackList{b, c, a}));
    EXPECT_EQ(trackIndexes(*project), (std::vector<int64_t>{0, 1, 2}));
    EXPECT_EQ(clipA->trackIndex(), 2);
    EXPECT_EQ(clipB->trackIndex(), 0);
    EXPECT_EQ(clipC->trackIndex(), 1);

    project->moveTrackIndex(2, 0);
    EXPECT_EQ(project->tracks(), (VETrackList{a, b, c}));
    EXPECT_EQ(clipA->trackIndex(), 0);
    project->moveTrackIndex(0, 9); // out of range: nothing happens
    EXPECT_EQ(project->tracks(), (VETrackList{a, b, c}));
}

TEST(VEProjectTracks, RemovingATrackRemovesItsClipsAndTheSelection)
{
    auto project = VEProject::init();
    project->addTrack();
    auto gone = addClip(project, std::make_shared<VEVideoSource>(), 0, 0);
    auto kept = addClip(project, std::make_shared<VEAudioSource>(), 1, 2);
    // Making a clip current also selects it; removing its track must undo both.
    project->setCurrentSource(gone);
    ASSERT_TRUE(gone->isSelected());
    project->tracks()[1]->resetSources();

    project->removeTrackAtIndex(0);
    ASSERT_EQ(project->tracks().size(), 1u);
    // The audio clip is still in the project, but under annotations, so this list is empty once
    // the video clip is gone.
    EXPECT_TRUE(project->assetClips().empty());
    EXPECT_FALSE(project->currentSource());
    EXPECT_FALSE(gone->isSelected());
    EXPECT_EQ(kept->trackIndex(), 0);
    // The remaining clip starts at 2 and lasts 1, so the project now ends at 3.
    EXPECT_EQ(project->duration(), 3);

    // Removing through the list leaves the (now removed) current clip selected.
    project->addTrack();
    project->setCurrentSource(kept);
    project->removeTracks({project->tracks()[0]});
    EXPECT_EQ(project->currentSource(), kept);
    EXPECT_TRUE(project->annotations().empty());
    EXPECT_EQ(trackIndexes(*project), (std::vector<int64_t>{0}));
    EXPECT_EQ(project->duration(), 0);
}

TEST(VEProjectTracks, RestoringATrackMakesRoomThenInserts)
{
    auto project = VEProject::init();
    project->addTrack();
    auto clip = addClip(project, std::make_shared<VEVideoSource>(), 1, 0);
    project->tracks()[1]->resetSources();

    auto restored = std::make_shared<VETrackItem>();
    restored->setTrackIndex(1);
    restored->setTrackType(VETrackTypeVideo);
    // Makes room only: the track count stays at 2 while the clip on track 1 moves to 2. The track
    // itself enters the list with addTracks below.
    project->addTrackWithItem(restored);
    ASSERT_EQ(project->tracks().size(), 2u);
    EXPECT_EQ(clip->trackIndex(), 2);
    project->addTracks({restored});
    EXPECT_EQ(project->tracks()[1], restored);
    EXPECT_EQ(trackIndexes(*project), (std::vector<int64_t>{0, 1, 2}));
    // Still 2, because the insertion must not shift the clips a second time.
    EXPECT_EQ(clip->trackIndex(), 2);
    EXPECT_EQ(project->tracks()[2]->sources().size(), 1u);

    // A taken index inserts before the holder and leaves both with it.
    auto twin = std::make_shared<VETrackItem>();
    twin->setTrackIndex(0);
    project->addTrack(twin);
    EXPECT_EQ(project->tracks()[0], twin);
    EXPECT_EQ(project->tracks()[1]->trackIndex(), 0);
}

TEST(VEProjectTracks, EveryTrackOperationSchedulesAWrite)
{
    const QString folder = testsupport::makeTempFolder();
    auto project = VEProject::init();
    project->setProjectPath(folder);
    int writes = 0;
    // Adding ok counts successful writes only, so a failed save keeps the count below 2 and the
    // wait below fails.
    project->save(true, [&](bool ok) { writes += ok; });
    project->addTrack();
    project->save(true, [&](bool ok) { writes += ok; });
    // The callbacks need the main loop to run, hence the pumping before the file is checked.
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return writes == 2; }));
    EXPECT_TRUE(QFileInfo::exists(folder + "/data.plist"));
}
