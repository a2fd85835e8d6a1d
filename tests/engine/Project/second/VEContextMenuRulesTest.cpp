/*
 * Checks the context menus of clips and tracks, the rules that allow or refuse track edits, and
 * the track bounds of the clip selection. A test builds a small project, makes it the manager's
 * current one and then asks the shared edit manager, so the current project, its current time and
 * the selection are inputs beside the arguments. The selection sits in a singleton and outlives a
 * test, so the tests that fill it empty it again at their end. Menus are compared as action
 * numbers, and chosen items go back through the handlers to see what the callback receives.
 */
#include "ProjectConsistency.h"

#include "Core/Parameters/VEAnimation.h"
#include "Core/Project/VEAudioSource.h"
#include "Core/Project/VEContextMenu.h"
#include "Core/Project/VEProjectEditManager.h"
#include "Core/Project/VEProjectManager.h"
#include "Core/Project/VESourceInfo.h"
#include "Core/Project/VESourceMultiSelectManager.h"
#include "Core/Project/VETextSource.h"
#include "Core/Project/VETrackItem.h"
#include "Core/Project/VETransitionParameter.h"
#include "Core/Project/VEVideoSource.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace projecttest;

namespace {

VEProjectEditManager& service()
{
    return VEProjectEditManager::projectEditManager();
}

// Makes the new project the current one, because calls such as trackMenu() take no project and can
// only work on the current one. The same object is returned, so later changes to it show up in the
// next menu.
std::shared_ptr<VEProject> current(int videoTracks, int audioTracks)
{
    auto project = makeProject(videoTracks, audioTracks);
    VEProjectManager::defaultManager()->setCurrentProject(project);
    return project;
}

// A file the clip can point at: the menus look only at whether it exists.
QString existingFile(const char* name)
{
    const QString path = QDir(testsupport::makeTempFolder("menu")).filePath(QString::fromLatin1(name));
    QFile file(path);
    // EXPECT and not ASSERT, since gtest's ASSERT macros return without a value and so don't
    // compile in a function that returns a QString.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    // QFile's destructor closes the file, so the byte is on disk by the time the caller has the
    // path.
    file.write("x");
    return path;
}

// Replaces the whole selection; an empty list clears it.
void select(std::vector<std::shared_ptr<VESource>> clips)
{
    VESourceMultiSelectManager::sourceMultiSelectManager().setCurrentSelectSources(std::move(clips));
}

// The menu as lists of action numbers, one list per group.
std::vector<std::vector<int>> actions(const VEContextMenu& menu)
{
    // Keeps the order of the groups and of the items in them, so comparing the result checks the
    // layout as well as the presence of an action.
    std::vector<std::vector<int>> out;
    for (const auto& group : menu.groups()) {
        std::vector<int> numbers;
        for (const QVariant& item : group)
            numbers.push_back(VEContextMenu::menuActionOfItem(item.toMap()));
        out.push_back(numbers);
    }
    return out;
}

// An action the menu lacks is looked up as an empty map, so tests that ask about presence check
// itemWithAction() for emptiness instead of calling this.
bool enabled(const VEContextMenu& menu, int action)
{
    return VEContextMenu::isItemEnabled(menu.itemWithAction(action));
}

} // namespace

TEST(VEContextMenuRules, ClipMenuGroupsFollowTheSelection)
{
    auto project = current(2, 1);
    // Start 2 and duration 4 put the clip at [2, 6) on track 1: time 3 lies inside it, and 2 and 6
    // are the edges tried further down.
    auto clip = putClip<VEVideoSource>(*project, 2, 4, 1);
    clip->setFilePath(existingFile("clip.mp4"));
    clip->info()->setIsContainAudio(true);
    project->setCurrentTime(3);

    // With nothing selected the clip still gets its menu, but in three groups and without Split,
    // although the current time is inside the clip.
    select({});
    auto menu = service().sourceViewMenuWithSource(clip);
    ASSERT_TRUE(menu.has_value());
    using A = VEClipMenuAction;
    EXPECT_EQ(actions(*menu), (std::vector<std::vector<int>>{
                                  {A::VEClipMenuActionCopy, A::VEClipMenuActionCut},
                                  {A::VEClipMenuActionMarkInOut, A::VEClipMenuActionSeparateVideoAndAudio,
                                   A::VEClipMenuActionLink, A::VEClipMenuActionHideOrShowClip},
                                  {A::VEClipMenuActionDeleteClip, A::VEClipMenuActionClipInfo}}));
    EXPECT_FALSE(enabled(*menu, VEClipMenuActionLink)) << "linking needs two clips";
    EXPECT_EQ(menu->itemWithAction(VEClipMenuActionLink).value("ItemTitleKey").toString(), "Add Link");

    select({clip});
    // A non-zero animation type and a head transition with a type supply the two removal entries
    // expected in group 4. Selecting the clip is what brings in Split as the first group.
    clip->animation()->setAnimationType(2);
    auto transition = std::make_shared<VETransition>();
    transition->setTransitionType(5);
    clip->transitionParameter()->setHeadTransition(transition);
    menu = service().sourceViewMenuWithSource(clip);
    ASSERT_TRUE(menu.has_value());
    EXPECT_EQ(actions(*menu).size(), 6u);
    EXPECT_EQ(actions(*menu)[0], std::vector<int>{VEClipMenuActionSplit});
    EXPECT_TRUE(enabled(*menu, VEClipMenuActionSplit));
    EXPECT_EQ(actions(*menu)[4], (std::vector<int>{VEClipMenuActionRemoveAnimation, VEClipMenuActionRemoveTransition}));
    EXPECT_TRUE(enabled(*menu, VEClipMenuActionSeparateVideoAndAudio));

    // Split needs a time strictly between 2 and 6, as a split at either edge would leave one part
    // empty. The menu is fetched anew after each change of time.
    project->setCurrentTime(2);
    EXPECT_FALSE(enabled(*service().sourceViewMenuWithSource(clip), VEClipMenuActionSplit)) << "not at the clip's start";
    project->setCurrentTime(6);
    EXPECT_FALSE(enabled(*service().sourceViewMenuWithSource(clip), VEClipMenuActionSplit)) << "nor at its end";

    auto other = putClip<VEVideoSource>(*project, 8, 2, 1);
    clip->setIsLink(true);
    // The selection holds three entries but two different clips. Split and the removal entries go,
    // leaving three groups, and the link entry changes its title because the clip is now linked.
    select({clip, other, clip});
    menu = service().sourceViewMenuWithSource(clip);
    EXPECT_EQ(actions(*menu).size(), 3u);
    EXPECT_TRUE(menu->itemWithAction(VEClipMenuActionSplit).isEmpty());
    EXPECT_TRUE(enabled(*menu, VEClipMenuActionLink));
    EXPECT_EQ(menu->itemWithAction(VEClipMenuActionLink).value("ItemTitleKey").toString(), "Remove Link");
    select({});
}

TEST(VEContextMenuRules, ClipKindsAndFiles)
{
    auto project = current(2, 1);
    select({});
    // No file path is set on the text clip, yet it gets a menu; for the video clip below, a path
    // that leads nowhere means no menu at all.
    auto text = putClip<VETextSource>(*project, 0, 4, 1);
    select({text});
    const auto textMenu = service().sourceViewMenuWithSource(text);
    ASSERT_TRUE(textMenu.has_value());
    for (int absent : {VEClipMenuActionMarkInOut, VEClipMenuActionClipInfo, VEClipMenuActionSeparateVideoAndAudio})
        EXPECT_TRUE(textMenu->itemWithAction(absent).isEmpty()) << absent;
    EXPECT_FALSE(textMenu->itemWithAction(VEClipMenuActionEditClip).isEmpty());

    auto missing = putClip<VEVideoSource>(*project, 5, 4, 1);
    // The folder is real but nothing is written to it, so only the file itself is missing.
    missing->setFilePath(QDir(testsupport::makeTempFolder("menu")).filePath("gone.mp4"));
    EXPECT_FALSE(service().sourceViewMenuWithSource(missing).has_value()) << "no menu for a missing file";

    auto mkv = putClip<VEVideoSource>(*project, 10, 4, 1);
    // The clip contains audio and is selected, as the mp4 clip was in the test above where
    // separating was enabled. Here the container type turns the entry off, and the upper-case
    // extension must not hide it.
    mkv->setFilePath(existingFile("film.MKV"));
    mkv->info()->setIsContainAudio(true);
    select({mkv});
    EXPECT_FALSE(enabled(*service().sourceViewMenuWithSource(mkv), VEClipMenuActionSeparateVideoAndAudio));

    // The chosen item comes back with its number, whatever its title says.
    QVariantMap chosen = VEContextMenu::itemWithTitle("Copy", true, VEClipMenuActionCopy);
    chosen.insert(VEContextMenu::kItemTitleKey, QStringLiteral("Kopieren"));
    // Starts at -1, which is neither the expected action nor the fallback 0, so a callback that
    // didn't run would show.
    int action = -1;
    service().sourceViewRightMouseDown(chosen, mkv, nullptr, [&](bool, const std::shared_ptr<VESource>&, int a, QEvent*) { action = a; });
    EXPECT_EQ(action, VEClipMenuActionCopy);
    // The variable still holds the Copy action from the call before, so a 0 afterwards must come
    // from this call.
    service().sourceViewRightMouseDown({}, mkv, nullptr, [&](bool, const std::shared_ptr<VESource>&, int a, QEvent*) { action = a; });
    EXPECT_EQ(action, 0) << "an unknown item still answers, with 0";
    select({});
}

TEST(VEContextMenuRules, TrackRulesKeepTheBlocksAndTheMinimum)
{
    auto project = current(2, 1); // audio 0, video 1 and 2
    const auto audio = project->tracks()[0];
    const auto lowVideo = project->tracks()[1];
    const auto topVideo = project->tracks()[2];
    // Two video tracks and one audio track are the minimum, so not one of the three may be
    // deleted.
    for (const auto& track : project->tracks())
        EXPECT_FALSE(service().isCanDelete(track));
    EXPECT_FALSE(service().isCanDeleteEmptyTrack(audio)) << "even with every track empty";
    EXPECT_FALSE(service().isCanMoveUp(topVideo));
    EXPECT_TRUE(service().isCanMoveDown(topVideo));
    EXPECT_FALSE(service().isCanMoveDown(lowVideo)) << "not into the audio block";
    EXPECT_FALSE(service().isCanMoveUp(audio)) << "the highest audio track stays below the video";
    EXPECT_FALSE(service().isCanMoveDown(audio));

    // The new track goes in at index 0, so audio is now 0 and 1 and video 2 and 3. There is one
    // audio track more than needed, which allows a delete, and the two audio tracks can swap
    // places within their block.
    project->addTrackAtIndex(0, VETrackTypeAudio);
    EXPECT_TRUE(service().isCanDelete(project->tracks()[0]));
    // Null is a legal argument here, and the answer is yes once an audio track beyond the required
    // one exists.
    EXPECT_TRUE(service().isCanDeleteEmptyTrack(nullptr));
    EXPECT_TRUE(service().isCanMoveUp(project->tracks()[0]));
    EXPECT_TRUE(service().isCanMoveDown(project->tracks()[1]));
}

TEST(VEContextMenuRules, TrackMenusHandBackTheTrackToActOn)
{
    auto project = current(3, 1); // audio 0, video 1 to 3
    const auto clicked = project->tracks()[2];
    const VEContextMenu menu = service().trackCellMenuWithTrackItem(clicked, true, {});
    EXPECT_EQ(actions(menu), (std::vector<std::vector<int>>{
                                 {VETrackMenuActionPaste},
                                 {VETrackMenuActionAddAbove, VETrackMenuActionAddBelow},
                                 {VETrackMenuActionMoveUp, VETrackMenuActionMoveDown},
                                 {VETrackMenuActionDeleteTrack, VETrackMenuActionDeleteEmptyTrack}}));
    EXPECT_FALSE(enabled(menu, VETrackMenuActionPaste)) << "nothing to paste";
    EXPECT_TRUE(enabled(menu, VETrackMenuActionDeleteTrack));
    // With the flag false the menu comes back one group shorter.
    EXPECT_EQ(service().trackCellMenuWithTrackItem(clicked, false, {}).groups().size(), 3u);

    // The last argument lists the clips to paste. An audio clip leaves Paste disabled on the
    // clicked video track just as an empty list does; a video clip enables it.
    auto audioClip = putClip<VEAudioSource>(*project, 0, 2, 0);
    EXPECT_FALSE(enabled(service().trackCellMenuWithTrackItem(clicked, true, {audioClip}), VETrackMenuActionPaste));
    auto videoClip = putClip<VEVideoSource>(*project, 0, 2, 1);
    EXPECT_TRUE(enabled(service().trackCellMenuWithTrackItem(clicked, true, {videoClip}), VETrackMenuActionPaste));

    // The fields index and type are read only when handsBack is true, so rows that expect no track
    // fill them with 0.
    struct Case {
        int action;
        std::shared_ptr<VETrackItem> track;
        bool handsBack;
        int64_t index, type;
    };
    // The project has four tracks and the clicked one is at 2. A new video track gets index 4,
    // behind the last, and a new audio track 0. Add Above gives 2 + 1 = 3, Add Below the clicked
    // index 2 itself. Moves, Paste and Delete hand back index 2, with no type for moves and Paste.
    // Track 3 can't go up, and track 1 can't go down into the audio track, so those rows hand back
    // nothing.
    const Case cases[] = {
        {VETrackMenuActionAddVideoTrack, nullptr, true, 4, VETrackTypeVideo},
        {VETrackMenuActionAddAudioTrack, nullptr, true, 0, VETrackTypeAudio},
        {VETrackMenuActionAddAbove, clicked, true, 3, VETrackTypeVideo},
        {VETrackMenuActionAddBelow, clicked, true, 2, VETrackTypeVideo},
        {VETrackMenuActionMoveUp, clicked, true, 2, VETrackTypeNone},
        {VETrackMenuActionMoveUp, project->tracks()[3], false, 0, 0},
        {VETrackMenuActionMoveDown, project->tracks()[1], false, 0, 0},
        {VETrackMenuActionDeleteTrack, clicked, true, 2, VETrackTypeVideo},
        {VETrackMenuActionPaste, clicked, true, 2, VETrackTypeNone},
        {9, clicked, false, 0, 0},
    };
    for (const Case& c : cases) {
        // Fresh for each row, so null afterwards means that this call gave no track, whether or
        // not the callback ran.
        std::shared_ptr<VETrackItem> handed;
        int action = -1;
        service().trackHandleWithType(c.action, c.track, nullptr,
                                      [&](bool, const std::shared_ptr<VETrackItem>& t, int a, QEvent*) {
                                          handed = t;
                                          action = a;
                                      });
        EXPECT_EQ(handed != nullptr, c.handsBack) << c.action;
        if (!handed)
            continue;
        EXPECT_EQ(action, c.action);
        EXPECT_EQ(handed->trackIndex(), c.index) << c.action;
        EXPECT_EQ(handed->trackType(), c.type) << c.action;
    }
    EXPECT_EQ(project->tracks().size(), 4u) << "the menus change nothing";

    const VEContextMenu header = service().trackMenu();
    EXPECT_EQ(actions(header), (std::vector<std::vector<int>>{{VETrackMenuActionAddVideoTrack, VETrackMenuActionAddAudioTrack}}));
    // Three video tracks plus these two make five, the count at which adding another is refused.
    project->addTrackWithType(VETrackTypeVideo);
    project->addTrackWithType(VETrackTypeVideo);
    EXPECT_FALSE(enabled(service().trackMenu(), VETrackMenuActionAddVideoTrack)) << "five video tracks";
}

TEST(VESourceMultiSelectManager, SelectionBounds)
{
    auto project = current(3, 0);
    auto& selection = VESourceMultiSelectManager::sourceMultiSelectManager();
    selection.setCurrentSelectSources({});
    // The bounds are read after reloadInfo(), which has to follow a change of the list; an empty
    // selection gives 0 as the lowest track.
    selection.reloadInfo();
    EXPECT_EQ(selection.minTrackIndex(), 0);
    auto a = putClip<VESource>(*project, 0, 1, 2);
    auto b = putClip<VESource>(*project, 0, 1, 0);
    selection.setCurrentSelectSources({a});
    selection.reloadInfo();
    EXPECT_EQ(selection.minTrackIndex(), 2);
    EXPECT_EQ(selection.maxTrackIndex(), 2);
    // currentSelectSources() returns a reference, so this grows the selection itself without the
    // setter. With clips on tracks 2 and 0 the bounds become 0 and 2.
    selection.currentSelectSources().push_back(b);
    selection.reloadInfo();
    EXPECT_EQ(selection.minTrackIndex(), 0);
    EXPECT_EQ(selection.maxTrackIndex(), 2);
    selection.setCurrentSelectSources({});
}
