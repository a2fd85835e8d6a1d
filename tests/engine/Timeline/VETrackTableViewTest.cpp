/*
 * Drives the timeline's track table through direct calls and compares cell frames, selections and
 * transition items with worked-out values. Most tests fill the fixture's owner with sections, call
 * reload() to have cells made, then act on the table and read either its cells or what the owner
 * recorded. The default scale is 100 points per second, and a clip's cell reaches 5 points beyond
 * its content on both sides. Drag tests send a Began state before any Changed or Ended one,
 * because the table works from what it took at the start of the move.
 */
#include "engine/Timeline/TimelineTestSupport.h"

#include "Core/Project/VEAudioSource.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VESourceLink.h"
#include "Core/Project/VETrackTransition.h"
#include "Core/Project/VETransitionParameter.h"
#include "Core/Project/VEVideoSource.h"
#include "Core/Timeline/VETrackTransitionView.h"

#include <QScrollArea>

#include <gtest/gtest.h>

#include <set>

using namespace timelinetest;

TEST(VEIndexPath, TrackPathsUseTheSignedTrackRow)
{
    // The arguments run from the inside out: clip row, track row, section. A clip row of -1 marks
    // the path of the track itself.
    const auto track = VEIndexPath::indexPathForSourceRow(VEIndexPath::kTrackRow, 2, 1);
    EXPECT_TRUE(track.isTrackPath());
    // The sign matters for sorting: stored as an unsigned number, -1 would become the largest
    // value and put the track path after its clips.
    EXPECT_EQ(track.sourceRow, -1);
    EXPECT_EQ(track, VEIndexPath::trackPath(2, 1));
    EXPECT_NE(track, VEIndexPath::indexPathForSourceRow(0, 2, 1));
    // Ordered as signed numbers: the track path comes before its clips.
    EXPECT_LT(track, VEIndexPath::indexPathForSourceRow(0, 2, 1));
}

TEST(VETrackTableViewSection, RecordsReplaceTheirArraysWhole)
{
    VETrackTableViewSection section;
    const double heights[] = {76, 30.5, 2};
    section.setNumberOfRows(3, heights);
    // The pointer is moved on by one element, so the single row must read 30.5. Reading 76 would
    // mean an old entry had survived, and a size of 3 that the second call had only overwritten
    // part of the array.
    section.setNumberOfRows(1, heights + 1);
    EXPECT_EQ(section.numberOfRows(), 1);
    EXPECT_EQ(section.rowHeights(), std::vector<double>{30.5});
    // The total is set by hand here. With no header height given, the section height is the rows'
    // height alone.
    section.rowsHeight = 30.5;
    EXPECT_DOUBLE_EQ(section.sectionHeight(), 30.5);
    VETrackTableViewTrack track;
    // A track without clips has no values to point at, so a count of 0 has to go together with a
    // null array.
    track.setNumberOfRows(0, nullptr);
    EXPECT_EQ(track.numberOfRows(), 0);
}

TEST(VETrackTableView, SectionGeometryStacksFromTheBottom)
{
    TableFixture f;
    // Section 0: one 80-point row; section 1: two 76-point rows under a 2-point header.
    f.owner.sections = {{Row{track(VETrackTypeAudio), {}}}, {Row{track(), {}}, Row{track(), {}}}};
    f.owner.headerHeights = {0, 2};
    f.owner.rowHeight = 80;
    f.table->updateSectionsCache();
    // Row heights are asked per row; make section 1's rows 76.
    f.owner.rowHeight = 76;
    // The second update must replace the first one's heights, not add to them: section 0 reads 76
    // afterwards, neither 80 nor 156.
    f.table->updateSectionsCache();
    ASSERT_EQ(f.table->sections().size(), 2u);
    EXPECT_DOUBLE_EQ(f.table->sections()[0]->sectionHeight(), 76);

    // 80 and 154: section 0 one 80-point row without header.
    f.owner.rowHeight = 80;
    // Section 1 now has no rows, so its header is all of its height and the content comes to 80 +
    // 154 = 234.
    f.owner.sections[1] = {};
    f.owner.headerHeights = {0, 154};
    f.owner.giveHeaderViews = true;
    f.table->updateSectionsCache();
    EXPECT_DOUBLE_EQ(f.table->offsetForSection(0), 0);
    EXPECT_DOUBLE_EQ(f.table->offsetForSection(1), 80);
    EXPECT_EQ(f.table->rectForHeaderInSection(1), QRectF(0, 80, 1000, 154));
    // Read before setContentSize() so that the later comparison shows the call changing the height
    // and leaving the width.
    const double width = f.table->documentView()->frame().width();
    f.table->setContentSize();
    EXPECT_DOUBLE_EQ(f.table->documentView()->frame().height(), 234);
    EXPECT_DOUBLE_EQ(f.table->documentView()->frame().width(), width);

    // A header height without a header view counts as no header.
    f.owner.giveHeaderViews = false;
    // Section 0 asks for 5 points without supplying a view. They must vanish from the geometry
    // too, so its only row still covers y 0 to 80.
    f.owner.headerHeights = {5, 0};
    f.table->updateSectionsCache();
    EXPECT_DOUBLE_EQ(f.table->sections()[0]->headerHeight, 0);
    EXPECT_EQ(f.table->rectForTrackCellWithIndexPath(VEIndexPath::trackPath(0, 0)), QRectF(0, 0, 1000, 80));
    // Track row 3 and section 7 do not exist. Both lookups must answer with an empty rectangle
    // instead of reading beyond the cached sections.
    EXPECT_EQ(f.table->rectForTrackCellWithIndexPath(VEIndexPath::trackPath(3, 0)), QRectF());
    EXPECT_EQ(f.table->rectForSection(7), QRectF());
}

TEST(VETrackTableView, DefaultsWithoutAnswers)
{
    // Overrides a single method, so the other questions get the interface's default answers: one
    // section with one track row of 43 points and no clips. Only the section cache is built in
    // this test, with no reload.
    struct Bare : VETrackTableViewDataSource {
        VETrackTableViewTrackCell* cellForTrackAtIndexPath(VETrackTableView*, const VEIndexPath&) override
        {
            return nullptr;
        }
    } bare;
    VETrackTableView table(QRectF(0, 0, 300, 100));
    EXPECT_TRUE(table.sections().empty());
    table.setDataSource(&bare);
    table.updateSectionsCache();
    ASSERT_EQ(table.sections().size(), 1u);
    EXPECT_EQ(table.sections()[0]->numberOfRows(), 1);
    EXPECT_DOUBLE_EQ(table.sections()[0]->rowHeights()[0], 43.0);
    EXPECT_EQ(table.sections()[0]->tracks[0]->numberOfRows(), 0);
}

TEST(VETrackTableView, OneClipFewerKeepsEveryCellOnItsPathAndParksTheLast)
{
    TableFixture f;
    // The contents span 50 to 150, 200 to 300 and 350 to 450. The first cell therefore has x 50 -
    // 5 = 45 and width 100 + 10 = 110.
    auto a = clip<VEVideoSource>(0.5, 1), b = clip<VEVideoSource>(2, 1), c = clip<VEVideoSource>(3.5, 1);
    f.owner.sections = {{Row{track(), {a, b, c}}}};
    f.reload();
    // cell() takes section, track row and clip row, the reverse of the order in
    // indexPathForSourceRow().
    auto* first = f.cell(0, 0, 0);
    auto* second = f.cell(0, 0, 1);
    auto* third = f.cell(0, 0, 2);
    ASSERT_TRUE(first && second && third);
    EXPECT_EQ(f.owner.sourceCellsMade, 3);
    EXPECT_EQ(first->frame(), QRectF(45, 0, 110, 76));

    // Without b, clip c moves from row 2 to row 1. Cells belong to paths and not to clips, so the
    // cell that showed b now stands at c's place, 3.5 s or 350 - 5 = 345, and the cell of row 2
    // has no path left.
    f.owner.sections[0][0].sources = {a, c};
    f.table->updateAllSource();
    EXPECT_EQ(f.owner.sourceCellsMade, 3) << "the remaining paths keep their cells";
    EXPECT_EQ(f.cell(0, 0, 0), first);
    EXPECT_EQ(f.cell(0, 0, 1), second);
    EXPECT_EQ(f.cell(0, 0, 1)->frame(), QRectF(345, 0, 110, 76)) << "placed at the new geometry";
    ASSERT_EQ(f.table->reusableSourceCells().size(), 1u);
    EXPECT_EQ(f.table->reusableSourceCells()[0], third);
    EXPECT_TRUE(third->isHidden()) << "a parked cell is not on screen";

    // Scrolling lays out again and never brings the parked cell back.
    f.table->setContentOffset(QPointF(200, 0));
    f.table->layoutTableView();
    EXPECT_TRUE(third->isHidden());

    f.reload();
    EXPECT_TRUE(f.table->reusableSourceCells().empty());
    EXPECT_TRUE(f.table->reusableTrackCells().empty());
    // The reload has emptied both pools, so there is nothing to hand out even for a clip that had
    // a cell a moment ago.
    EXPECT_EQ(f.table->dequeueReusableCellWithSource(c), nullptr);
    EXPECT_NE(f.cell(0, 0, 1), second) << "a reload asks the data source for every cell";
}

TEST(VETrackTableView, KeyStateFollowsTheKeysAndResetsOnFocusLoss)
{
    VETrackTableView table;
    // Qt reports the Command key as ControlModifier on macOS and the Ctrl key elsewhere, so this
    // one flag drives holdCommand() on each platform.
    table.modifierFlagsChanged(Qt::ControlModifier);
    EXPECT_TRUE(table.holdCommand());
    table.modifierFlagsChanged(Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(table.holdCommand()) << "Shift added while Ctrl is down keeps Ctrl";
    EXPECT_TRUE(table.holdShift());
    table.modifierFlagsChanged(Qt::NoModifier);
    EXPECT_FALSE(table.holdCommand());
    EXPECT_FALSE(table.holdShift());

    // While the count of ordinary keys is above 0, a modifier that arrives is not taken as held.
    table.keyDown();
    table.modifierFlagsChanged(Qt::ControlModifier);
    EXPECT_FALSE(table.holdCommand()) << "an ordinary key is held";
    table.keyUp();
    // The count goes from 1 to 0 and must stay there. At -1, the next press would only bring it
    // back to 0 and that key would not count as held.
    table.keyUp(); // its press came before the application saw events
    EXPECT_EQ(table.keyCount(), 0);
    table.modifierFlagsChanged(Qt::ShiftModifier);
    EXPECT_TRUE(table.holdShift());
    // After a focus loss the key release goes to another window, so the state must be cleared
    // without waiting for it.
    table.resetKeyState();
    EXPECT_FALSE(table.holdShift());
}

namespace {

// Two linked clips A and B on rows 0 and 1, and C alone on row 0.
struct SelectionFixture : TableFixture {
    std::shared_ptr<VEProject> project = VEProject::init();
    std::shared_ptr<VEVideoSource> a = clip<VEVideoSource>(0, 2), b = clip<VEVideoSource>(0, 2),
                                   c = clip<VEVideoSource>(4, 1.5);
    SelectionFixture()
    {
        for (const auto& s : {a, b, c})
            s->setProject(project);
        // A link is stated in two places: both clips carry the link flag, and the project's source
        // link holds the group that names them. The source link is installed first, since the
        // group is added through it.
        project->setSourceLink(std::make_shared<VESourceLink>());
        auto group = std::make_shared<VESourceGroup>();
        group->addSources({a, b});
        a->setIsLink(true);
        b->setIsLink(true);
        project->sourceLink()->addSourceGroup(group);
        owner.sections = {{Row{track(), {a, c}}, Row{track(), {b}}}};
        reload();
    }
    VETrackTableViewSourceCell* of(const std::shared_ptr<VESource>& s) { return table->cellForSourceRowAtSource(s); }
    // Collects clips in a set, so order and duplicates do not count here; the number of clips told
    // to the owner is compared separately. Entries of the array can be null and are skipped.
    std::set<VESource*> selection()
    {
        std::set<VESource*> result;
        for (const auto& cell : table->multiSelectedSourceCellArray())
            if (cell)
                result.insert(cell->source().get());
        return result;
    }
    void press(const std::shared_ptr<VESource>& s, Qt::KeyboardModifiers mods)
    {
        // The modifiers go in first because the press carries no mouse event: the table can only
        // go by the keys it already knows to be held.
        table->modifierFlagsChanged(mods);
        table->trackTableViewCellDidSelected(of(s), nullptr, VEGestureStateBegan);
    }
};

} // namespace

TEST(VETrackTableView, SelectionByModifierSelectionAndLink)
{
    struct Case {
        const char* name;
        std::vector<std::pair<char, Qt::KeyboardModifiers>> presses;
        std::set<char> expected;
    };
    const Qt::KeyboardModifiers none = Qt::NoModifier, shift = Qt::ShiftModifier, cmd = Qt::ControlModifier;
    // The clips a and b form a link group and c stands alone. In the case that ends with c
    // removed, the plain press on a gives {a, b}, Command on c gives {a, b, c}, and Command on c
    // again gives {a, b}. Shift leaves the link out of account and ends with a alone.
    const Case cases[] = {
        {"plain on a linked clip takes its group", {{'a', none}}, {'a', 'b'}},
        {"plain on an unlinked clip replaces", {{'a', none}, {'c', none}}, {'c'}},
        {"plain on a selected clip keeps the selection", {{'a', none}, {'c', cmd}, {'c', none}}, {'a', 'b', 'c'}},
        {"shift on a linked clip takes it alone", {{'c', none}, {'a', shift}}, {'a'}},
        {"shift on a selected clip keeps only it", {{'a', none}, {'a', shift}}, {'a'}},
        {"command adds an unlinked clip", {{'a', none}, {'c', cmd}}, {'a', 'b', 'c'}},
        {"command removes a selected unlinked clip", {{'a', none}, {'c', cmd}, {'c', cmd}}, {'a', 'b'}},
        {"command on a selected linked clip brings its group back", {{'a', none}, {'c', cmd}, {'a', cmd}},
         {'a', 'b', 'c'}},
    };
    for (const auto& cs : cases) {
        // A new fixture for each case keeps held keys and selected cells from passing into the
        // next one.
        SelectionFixture f;
        auto byName = [&](char n) { return n == 'a' ? f.a : n == 'b' ? f.b : f.c; };
        for (const auto& [n, mods] : cs.presses)
            f.press(byName(n), mods);
        std::set<VESource*> expected;
        for (char n : cs.expected)
            expected.insert(byName(n).get());
        EXPECT_EQ(f.selection(), expected) << cs.name;
        // Three records of the selection have to agree: the table's own array, the list the owner
        // was told, and the flag on each cell. A cell that was dropped but still drawn as selected
        // would fail only the last check.
        EXPECT_EQ(f.owner.selectedSources.size(), expected.size()) << cs.name;
        for (char n : {'a', 'b', 'c'})
            EXPECT_EQ(f.of(byName(n))->isSelected(), cs.expected.count(n) == 1) << cs.name << " cell " << n;
    }
}

TEST(VETrackTableView, TrackPressTogglesAndClearsTheClipSelection)
{
    SelectionFixture f;
    // Selects a clip first so that the press on the track has a selection to clear.
    f.press(f.c, Qt::NoModifier);
    auto* row = f.table->cellForTrackRowAtIndexPath(VEIndexPath::trackPath(1, 0));
    f.table->trackTableViewCellDidSelected(row, nullptr, VEGestureStateBegan);
    EXPECT_TRUE(f.selection().empty());
    EXPECT_EQ(f.owner.selectedTracks, VEIndexPathList{VEIndexPath::trackPath(1, 0)});
    // The same call on the same row must now undo the selection, both in the owner's list and in
    // the cell's flag.
    f.table->trackTableViewCellDidSelected(row, nullptr, VEGestureStateBegan);
    EXPECT_TRUE(f.owner.selectedTracks.empty());
    EXPECT_FALSE(row->isSelected());
}

namespace {

std::shared_ptr<VETransition> transition(int32_t type, double duration, int64_t location)
{
    auto t = std::make_shared<VETransition>();
    t->setTransitionType(type);
    t->setDuration(duration);
    t->setSourceLocationType(location);
    return t;
}

} // namespace

TEST(VETrackTableView, TransitionItemsOfATrack)
{
    VETrackTableView table;
    auto a = clip<VEVideoSource>(0, 5), b = clip<VEVideoSource>(5, 4);
    // The clips touch at 5 s, so the tail of a and the head of b become one item. With the head of
    // a and the tail of b that makes three.
    auto items = table.fetchTransitionItems({a, b});
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0]->transitionLocationType, VETrackTransition::kHead);
    EXPECT_EQ(items[0]->index, 0);
    EXPECT_DOUBLE_EQ(items[0]->duration, 1.0);
    EXPECT_EQ(items[1]->transitionLocationType, VETrackTransition::kBetweenSources);
    // Untouched clips get 1 s on each side of the seam: 5 - 1 = 4 for the start and 2 s in all.
    // The tail of b starts at 9 - 1 = 8.
    EXPECT_DOUBLE_EQ(items[1]->startTime, 4.0);
    EXPECT_DOUBLE_EQ(items[1]->duration, 2.0);
    EXPECT_EQ(items[1]->index, 1);
    EXPECT_EQ(items[1]->transitionSources.size(), 2u);
    EXPECT_EQ(items[2]->transitionLocationType, VETrackTransition::kTail);
    EXPECT_DOUBLE_EQ(items[2]->startTime, 8.0);
    EXPECT_EQ(items[2]->index, 1);

    // A shared transition of type 3: 0.75 s on each side of the seam.
    a->transitionParameter()->setTailTransition(transition(3, 0.75, VETransition::kSharedTail));
    // Each clip stores its own half. The fetch joins them into one item that starts at 5 - 0.75 =
    // 4.25 and lasts 0.75 + 0.75 = 1.5.
    b->transitionParameter()->setHeadTransition(transition(3, 0.75, VETransition::kSharedHead));
    items = table.fetchTransitionItems({a, b});
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[1]->transitionType, 3);
    EXPECT_DOUBLE_EQ(items[1]->startTime, 4.25);
    EXPECT_DOUBLE_EQ(items[1]->duration, 1.5);

    // Moved half a second apart: four single items, and the broken halves are cleared.
    b->setStartTime(5.5);
    items = table.fetchTransitionItems({a, b});
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[1]->transitionLocationType, VETrackTransition::kTail);
    // The tail of a has the same index here as the shared item had at this seam, although a is
    // clip 0.
    EXPECT_EQ(items[1]->index, 1);
    EXPECT_EQ(items[2]->transitionLocationType, VETrackTransition::kHead);
    // Fetching is not a plain read: it writes type 0 and duration 0 into a shared half whose
    // partner is no longer adjacent.
    EXPECT_EQ(a->transitionParameter()->tailTransition()->transitionType(), 0);
    EXPECT_DOUBLE_EQ(a->transitionParameter()->tailTransition()->duration(), 0);
    EXPECT_EQ(items[1]->transitionType, 0);

    // Audio clips never share.
    auto m = clip<VEAudioSource>(0, 2), n = clip<VEAudioSource>(2, 2);
    // These clips touch at 2 s just as a and b touched at 5 s, so their kind alone explains four
    // items in place of three.
    items = table.fetchTransitionItems({m, n});
    EXPECT_EQ(items.size(), 4u);
    EXPECT_EQ(VETrackTableView::transitionStrWithType(12), QStringLiteral("Transitions"));
    EXPECT_EQ(VETrackTableView::transitionStrWithType(4), QStringLiteral("Spin"));
}

TEST(VETrackTableView, MarkerWidthsFollowTheShorterClip)
{
    struct Case {
        double shorter;
        double width;
        int64_t showType;
    };
    // At 30 points per second the shorter clip is 15, 30 or 60 points wide. The marker grows with
    // it from 4 to 10 to 24 points, while the show type falls from 2 to 0.
    for (const Case cs : {Case{0.5, 4, 2}, Case{1.0, 10, 1}, Case{2.0, 24, 0}}) {
        TableFixture f;
        f.owner.widthOfSeconds = 30;
        auto a = clip<VEVideoSource>(0, 6), b = clip<VEVideoSource>(6, cs.shorter);
        f.owner.sections = {{Row{track(), {a, b}}}};
        f.reload();
        // One marker each for the head of a, the seam and the tail of b, so index 1 is the seam.
        ASSERT_EQ(f.table->transitionViewsArray().size(), 3u);
        auto* shared = f.table->transitionViewsArray()[1];
        EXPECT_DOUBLE_EQ(shared->frame().width(), cs.width) << cs.shorter;
        EXPECT_EQ(shared->showType(), cs.showType) << cs.shorter;
        // Centred on the seam (start 5, 2 s) and in the row.
        EXPECT_DOUBLE_EQ(shared->frame().x(), 30 * 6 - cs.width / 2) << cs.shorter;
        // The vertical place is the same for all three widths, and the head marker keeps its x of
        // 2, so the clip's length affects only the seam marker's width and x.
        EXPECT_DOUBLE_EQ(shared->frame().y(), 26);
        EXPECT_DOUBLE_EQ(f.table->transitionViewsArray()[0]->frame().x(), 2);
    }
}

TEST(VETrackTableView, ChosenTransitionTypeIsWrittenIntoBothClips)
{
    TableFixture f;
    auto a = clip<VEVideoSource>(0, 5), b = clip<VEVideoSource>(5, 4);
    f.owner.sections = {{Row{track(), {a, b}}}};
    f.reload();
    f.table->transitionSourceChange(f.table->transitionViewsArray()[1], 4);
    // The type has to reach both clips, since fetchTransitionItems() builds the shared item from
    // the two stored halves.
    const auto tail = a->transitionParameter()->tailTransition();
    const auto head = b->transitionParameter()->headTransition();
    ASSERT_TRUE(tail && head);
    EXPECT_EQ(tail->transitionType(), 4);
    EXPECT_EQ(head->sourceLocationType(), VETransition::kSharedHead);
    // Each half gets 1 s, which together fill the 2 s item around the seam.
    EXPECT_DOUBLE_EQ(tail->duration() + head->duration(), 2.0);
    ASSERT_EQ(f.table->transitionViewsArray().size(), 3u);
    // The marker is looked up again, as the views made before the change need not be the ones
    // shown after it.
    EXPECT_EQ(f.table->transitionViewsArray()[1]->transition()->transitionType, 4);
    // isVisibleTo() asks about the document view only, so the check does not depend on the window
    // being on screen.
    EXPECT_TRUE(f.table->transitionViewsArray()[1]->isVisibleTo(f.table->documentView()));
}

namespace {

// X's content spans 100 to 300; M's starts at 600 on the row above.
struct SnapFixture : TableFixture {
    std::shared_ptr<VEVideoSource> x = clip<VEVideoSource>(1, 2), m = clip<VEVideoSource>(6, 1);
    SnapFixture()
    {
        owner.sections = {{Row{track(), {x}}, Row{track(), {m}}}};
        reload();
        // Starts the move here, so each test asks for snapping in the middle of a drag.
        table->sourceViewMove(cell(0, 1, 0), VEGestureStateBegan);
    }
    // Takes and returns content coordinates. For 108 it passes a frame at 103, and a frame that
    // comes back at 95 is reported as 100. The candidate rectangle is only passed in; the helper
    // does not set the cell's frame.
    double snappedLeft(double contentLeft)
    {
        auto* moving = cell(0, 1, 0);
        const QRectF r(contentLeft - 5, moving->frame().y(), moving->frame().width(), 76);
        return table->sourceViewAdsorption(moving, r, VECellHandleMove).x() + 5;
    }
};

} // namespace

TEST(VETrackTableView, SnapsContentEdgesWithinTheMargin)
{
    SnapFixture f;
    // 108 is 8 points from X's head and snaps, while 111 is 11 points away and stays. The margin
    // therefore lies between these two distances.
    EXPECT_DOUBLE_EQ(f.snappedLeft(108), 100);
    EXPECT_TRUE(f.table->isHeadAdsorption());
    EXPECT_DOUBLE_EQ(f.snappedLeft(111), 111);
    // A miss has to clear the flag that the hit before it set, or the head would still be shown as
    // snapped.
    EXPECT_FALSE(f.table->isHeadAdsorption());
    EXPECT_FALSE(f.table->isTailAdsorption());
    EXPECT_DOUBLE_EQ(f.snappedLeft(4), 0) << "the start of the timeline";
    // The tail edge (content width 100) meets X's tail at 300.
    EXPECT_DOUBLE_EQ(f.snappedLeft(195), 200);
    // From 195 the tail lies at 295, 5 points short of 300, so the left edge moves by the same 5
    // points to 200.
    EXPECT_TRUE(f.table->isTailAdsorption());
}

TEST(VETrackTableView, TrackTargetingKeepsWidthAndRowsAndRespectsLocks)
{
    SnapFixture f;
    auto* moving = f.cell(0, 1, 0);
    // A narrow rectangle at a negative x, pointer over row 0.
    QMouseEvent over = mouseAt(f.table, QEvent::MouseMove, QPointF(300, 30));
    // The rectangle lies at y 90, on row 1, but the pointer is over row 0 and decides the row. The
    // x is held at 0 and the width of 12 is raised to 20.
    const QRectF r = f.table->correctionTrackFrame(QRectF(-30, 90, 12, 76), moving, &over);
    EXPECT_EQ(r, QRectF(0, 0, 20, 76));
    EXPECT_EQ(f.table->dragIndexPath()->trackRow, 0);

    // The lock is set on the track item and on its cell, so the two agree when the table looks for
    // a target row.
    f.owner.sections[0][0].track->setLock(true);
    f.table->cellForTrackRowAtIndexPath(VEIndexPath::trackPath(0, 0))->setLock(true);
    // The call above left the drag path on row 0. It is put back to the clip's own row so that the
    // locked case starts afresh.
    f.table->setDragIndexPath(moving->indexPath());
    const QRectF locked = f.table->correctionTrackFrame(QRectF(250, 90, 110, 76), moving, &over);
    EXPECT_DOUBLE_EQ(locked.x(), moving->startRect().x()) << "keeps its start x";
    EXPECT_DOUBLE_EQ(locked.y(), 76) << "stays on its row";
}

namespace {

// O's content spans 100 to 400 on row 0; M (60 wide) and N start on row 1.
struct CutFixture : TableFixture {
    std::shared_ptr<VEVideoSource> o = clip<VEVideoSource>(1, 3), m = clip<VEVideoSource>(8, 0.6),
                                   n = clip<VEVideoSource>(12, 0.5);
    CutFixture()
    {
        owner.sections = {{Row{track(), {o}}, Row{track(), {m, n}}}};
        reload();
    }
    VETrackTableViewSourceCell* other() { return cell(0, 0, 0); }
    // Puts a cell at a content position without telling the table, so a test has to send a Changed
    // state before it reads the preview.
    void place(VETrackTableViewSourceCell* c, double contentLeft, double y)
    {
        c->setFrame(QRectF(contentLeft - 5, y, c->frame().width(), 76));
    }
};

} // namespace

TEST(VETrackTableView, CutPreviewOfAClipInsideAnother)
{
    CutFixture f;
    auto* moving = f.cell(0, 1, 0);
    f.table->changeOtherSourceViewFrameWithSourceViews({moving}, VECellHandleMove, VEGestureStateBegan);
    // M covers 200 to 260 of O, whose content runs from 100 to 400. What is left on the two sides
    // needs two cells: O's own, shortened, and a temporary piece kept by the moving cell.
    f.place(moving, 200, 0);
    f.table->changeOtherSourceViewFrameWithSourceViews({moving}, VECellHandleMove, VEGestureStateChanged);
    EXPECT_EQ(f.other()->frame(), QRectF(95, 0, 110, 76)) << "shown from 100 to 200";
    EXPECT_TRUE(f.other()->isDragCut());
    auto* piece = moving->tempCell();
    ASSERT_TRUE(piece);
    EXPECT_EQ(piece->frame(), QRectF(255, 0, 150, 76)) << "the remainder from 260 to 400";
    EXPECT_EQ(piece->originCell(), f.other());
    EXPECT_NE(piece->source(), f.other()->source()) << "a copy of the clip";

    // Off the row again: the piece goes and the clip is whole.
    f.place(moving, 200, 76);
    f.table->changeOtherSourceViewFrameWithSourceViews({moving}, VECellHandleMove, VEGestureStateChanged);
    EXPECT_EQ(moving->tempCell(), nullptr);
    // The piece is read after tempCell() has become null, so leaving the moving cell must hide it
    // and not destroy it at once.
    EXPECT_TRUE(piece->isHidden());
    EXPECT_EQ(f.other()->frame(), QRectF(95, 0, 310, 76));

    // A piece still shown at the end of the move is gone with it.
    f.place(moving, 200, 0);
    f.table->changeOtherSourceViewFrameWithSourceViews({moving}, VECellHandleMove, VEGestureStateChanged);
    auto* last = moving->tempCell();
    ASSERT_TRUE(last);
    // The clip is still over O at this point, so the clean-up must follow from the Ended state and
    // not from the overlap going away.
    f.table->changeOtherSourceViewFrameWithSourceViews({moving}, VECellHandleMove, VEGestureStateEnded);
    EXPECT_TRUE(last->isHidden());
    EXPECT_FALSE(f.other()->isDragCut());
}

TEST(VETrackTableView, CutPreviewOfAHeadOverlapAndOfTwoClipsInside)
{
    {
        CutFixture f;
        auto* moving = f.cell(0, 1, 0);
        // The wider frame is set before Began, so the move starts from the 100-point content and
        // not from M's own 60.
        moving->setFrame(QRectF(45, 76, 110, 76)); // content 50 to 150
        f.table->changeOtherSourceViewFrameWithSourceViews({moving}, VECellHandleMove, VEGestureStateBegan);
        moving->setFrame(QRectF(45, 0, 110, 76));
        f.table->changeOtherSourceViewFrameWithSourceViews({moving}, VECellHandleMove, VEGestureStateChanged);
        EXPECT_EQ(f.other()->frame(), QRectF(145, 0, 260, 76)) << "shown from 150 to 400";
        // Nothing of O remains to the left of the moving clip, so O's own cell shows the whole
        // rest and no piece is needed.
        EXPECT_EQ(moving->tempCell(), nullptr);
    }
    {
        CutFixture f;
        auto* first = f.cell(0, 1, 0);
        auto* second = f.cell(0, 1, 1);
        // Both clips go in one call, because the cut depends on them together. O is left with 100
        // to 150 in its own cell, 210 to 300 after the first clip and 350 to 400 after the second.
        // A first piece reaching beyond 300 would cover the second clip.
        f.table->changeOtherSourceViewFrameWithSourceViews({first, second}, VECellHandleMove, VEGestureStateBegan);
        f.place(first, 150, 0);  // 150 to 210
        f.place(second, 300, 0); // 300 to 350
        f.table->changeOtherSourceViewFrameWithSourceViews({first, second}, VECellHandleMove, VEGestureStateChanged);
        ASSERT_TRUE(first->tempCell() && second->tempCell());
        EXPECT_LE(first->tempCell()->frame().width(), 300 - 210) << "up to the second clip";
        EXPECT_EQ(f.other()->frame(), QRectF(95, 0, 60, 76)) << "up to where the first begins";
    }
}

TEST(VETrackTableView, MoveReportsAndRefilesLeftToRight)
{
    CutFixture f;
    auto* moving = f.cell(0, 1, 1); // N, at 1200
    f.table->sourceViewMove(moving, VEGestureStateBegan);
    moving->setFrame(QRectF(595, 0, 60, 76)); // onto row 0, after O
    f.table->sourceViewMove(moving, VEGestureStateChanged);
    f.table->sourceViewMove(moving, VEGestureStateEnded);
    ASSERT_EQ(f.owner.moves.size(), 3u);
    EXPECT_EQ(f.owner.moves[0].state, VEGestureStateBegan);
    // Even the last report names the path from which the clip set out, so the owner can still find
    // it in its own data.
    EXPECT_EQ(f.owner.moves[2].from, VEIndexPath::indexPathForSourceRow(1, 1, 0));
    EXPECT_EQ(f.owner.moves[2].multi, VEIndexPathList{VEIndexPath::indexPathForSourceRow(1, 1, 0)});
    // No reload happens in between: the end of the move files the same cells under new paths by
    // their x. O at 95 comes before N at 595, and M is left as the only clip on row 1.
    EXPECT_EQ(f.cell(0, 0, 0), f.other());
    EXPECT_EQ(f.cell(0, 0, 1), moving) << "filed after O on row 0";
    EXPECT_EQ(f.cell(0, 1, 0)->source(), f.m);
}
