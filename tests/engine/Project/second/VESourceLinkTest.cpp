/*
 * Checks the two ways clips are tied together in a project: link groups, which mark their members
 * as linked, and transitions, which can be shared by two adjoining clips. The group tests follow
 * the marks while groups are added, deleted and emptied, then through saving and reading back. The
 * transition test adds and deletes from either side of a cut and looks at both neighbours after
 * each step.
 */
#include "ProjectConsistency.h"

#include "Core/Project/VEProjectManager.h"
#include "Core/Project/VESourceLink.h"
#include "Core/Project/VETrackItem.h"
#include "Core/Project/VETransitionParameter.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace projecttest;

TEST(VESourceLink, LinkStatesOfSelections)
{
    auto project = makeProject(1);
    auto a = putClip<VESource>(*project, 0, 1, 0);
    auto b = putClip<VESource>(*project, 1, 1, 0);
    auto c = putClip<VESource>(*project, 2, 1, 0);
    auto d = putClip<VESource>(*project, 3, 1, 0);
    auto& link = *project->sourceLink();
    const auto group = link.addGroupWithSources({a, b, c});
    EXPECT_TRUE(a->isLink() && b->isLink() && c->isLink());
    // State 0 is a single clip, even a linked one. State 1 is a selection equal to the whole
    // group, in whatever order. State 2 is several clips that do not match it: {a, b} lacks c, and
    // {d, a} brings in an outsider.
    EXPECT_EQ(link.fetchLinkStateWithSources({a}), 0);
    EXPECT_EQ(link.fetchLinkStateWithSources({c, a, b}), 1);
    EXPECT_EQ(link.fetchLinkStateWithSources({a, b}), 2);
    EXPECT_EQ(link.fetchLinkStateWithSources({d, a}), 2);
    // Both b and a belong to the group, yet it is returned once; d adds nothing.
    EXPECT_EQ(link.fetchSourceGroupWithSources({d, b, a}), (std::vector<std::shared_ptr<VESourceGroup>>{group}));

    link.addSourceGroup(group);
    EXPECT_EQ(link.linkArray().size(), 1u) << "a group is not added twice";
    // Deleting clears the marks but the group object keeps its members, which is why adding it
    // again below can mark them anew.
    link.deleteGroupWithGroup(group);
    EXPECT_TRUE(link.linkArray().empty());
    EXPECT_FALSE(a->isLink());
    link.addSourceGroup(group);
    EXPECT_TRUE(a->isLink());
    group->removeAllSource();
    EXPECT_TRUE(group->allSources().empty());
    EXPECT_TRUE(a->isLink()) << "emptying a group leaves the marks";
}

TEST(VESourceLink, GroupsSurviveSavingWithoutTheirClips)
{
    auto project = makeProject(1);
    VEProjectManager::defaultManager()->setCurrentProject(project);
    auto a = putClip<VESource>(*project, 0, 1, 0);
    auto b = putClip<VESource>(*project, 1, 1, 0);
    project->sourceLink()->addGroupWithSources({a, b});
    ASSERT_TRUE(project->save());
    const QString gone = a->sourceID();
    project->removeSources({a}, 3);
    // Removing a leaves b with no partner, so its mark goes too.
    EXPECT_FALSE(b->isLink());
    ASSERT_TRUE(project->save());

    // The group still names both clips; reading keeps only the one that is there.
    const auto read = VEProject::initWithFilePath(project->projectPath());
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->sourceLink()->linkArray().size(), 1u);
    const auto& members = read->sourceLink()->linkArray()[0]->allSources();
    ASSERT_EQ(members.size(), 1u);
    // Reading builds new clip objects, so they are matched by ID and not by pointer.
    EXPECT_EQ(members[0]->sourceID(), b->sourceID());
    EXPECT_TRUE(read->sourceLink()->linkArray()[0]->sources().empty());
    EXPECT_TRUE(project->copyProjectWithIsCopySourcePath(false)->sourceLink()->linkArray().empty());
}

TEST(VEProjectTransitions, SharedTransitionsKeepBothHalvesInStep)
{
    auto project = makeProject(1);
    auto first = putClip<VESource>(*project, 0, 5, 0);
    auto second = putClip<VESource>(*project, 5, 5, 0);
    // The clips meet at 5 s. Sharing the tail of the first therefore also gives the second a head
    // of the same type and length.
    project->addTransitionWithType(3, 1.0f, false, true, first);
    const auto tail = first->transitionParameter()->tailTransition();
    const auto head = second->transitionParameter()->headTransition();
    ASSERT_TRUE(tail && head);
    EXPECT_EQ(tail->sourceLocationType(), VETransition::kSharedTail);
    EXPECT_EQ(head->transitionType(), 3);
    EXPECT_EQ(head->duration(), 1.0);
    EXPECT_EQ(head->sourceLocationType(), VETransition::kSharedHead);

    // Deleted from the other side than it was added, to show that either half removes both.
    project->deleteTransitionIsHead(true, second);
    EXPECT_EQ(second->transitionParameter()->headTransition(), nullptr);
    EXPECT_EQ(first->transitionParameter()->tailTransition(), nullptr);

    // A clip's own transition leaves the neighbour alone.
    project->addTransitionWithType(7, 0.5f, true, false, second);
    EXPECT_EQ(second->transitionParameter()->headTransition()->sourceLocationType(), VETransition::kOwn);
    EXPECT_EQ(first->transitionParameter()->tailTransition(), nullptr);
    // A shared head on the first clip has no neighbour to share with.
    project->addTransitionWithType(7, 0.5f, true, true, first);
    // The transition is still added, even though sharing was asked for.
    EXPECT_EQ(first->transitionParameter()->headTransition()->transitionType(), 7);
    expectSavedLikeMemory(*project);
}
