/*
 * Moves and deletes whole rows of the track table and checks which cell is filed under which row
 * afterwards. Two ways of moving are covered: moveTrackIndexPath follows a move given by its two
 * rows and refiles the cells, while trackViewMove drags one track, shifts the others and reports
 * to the owner. Both take a began, changed and ended state in that order. The owner's sections are
 * the data the table reloads from, and the fixture keeps the first cells so that later ones can be
 * told apart by pointer.
 */
#include "engine/Timeline/TimelineTestSupport.h"

#include "Core/Project/VEVideoSource.h"

#include <gtest/gtest.h>

using namespace timelinetest;

namespace {

// Four rows of one section, each with one clip; row r's clip starts at r seconds.
struct FourRows : TableFixture {
    // Cells by the row they had at the start. The lists are not updated when rows move, so
    // tracks[3] is always the track that began in row 3.
    std::vector<VETrackTableViewTrackCell*> tracks;
    std::vector<VETrackTableViewSourceCell*> clips;
    FourRows()
    {
        std::vector<Row> rows;
        for (int r = 0; r < 4; ++r)
            rows.push_back(Row{track(), {clip<VEVideoSource>(r, 0.5)}});
        owner.sections = {rows};
        reload();
        for (int r = 0; r < 4; ++r) {
            tracks.push_back(table->cellForTrackRowAtIndexPath(VEIndexPath::trackPath(r, 0)));
            clips.push_back(cell(0, r, 0));
        }
    }
};

} // namespace

TEST(VETrackTableView, FollowingATrackMoveRefilesTheRows)
{
    struct Case {
        int64_t from, to;
        std::vector<int> newOrder; // the old row now filed under rows 0..3
    };
    // Moving 3 to 1 puts old row 3 in row 1 and pushes old rows 1 and 2 up to 2 and 3. Moving 1 to
    // 3 brings old rows 2 and 3 down to 1 and 2. Row 0 is outside both moves and stays.
    for (const auto& cs : {Case{3, 1, {0, 3, 1, 2}}, Case{1, 3, {0, 2, 3, 1}}}) {
        FourRows f;
        const auto from = VEIndexPath::trackPath(cs.from, 0), to = VEIndexPath::trackPath(cs.to, 0);
        f.table->moveTrackIndexPath(from, to, VEGestureStateBegan);
        f.table->moveTrackIndexPath(from, to, VEGestureStateChanged);
        EXPECT_TRUE(f.table->isTrackDragging());
        for (int r = 0; r < 4; ++r) {
            EXPECT_EQ(f.table->cellForTrackRowAtIndexPath(VEIndexPath::trackPath(r, 0)), f.tracks[size_t(cs.newOrder[size_t(r)])])
                << cs.from << "->" << cs.to << " row " << r;
            EXPECT_EQ(f.cell(0, r, 0), f.clips[size_t(cs.newOrder[size_t(r)])]);
            EXPECT_FALSE(f.clips[size_t(r)]->isHidden()) << "every moved cell stays on screen";
        }
        EXPECT_TRUE(f.table->cellForTrackRowAtIndexPath(to)->isSelected());
        // Rows in their new places: row 0 lowest, 76 points each.
        EXPECT_DOUBLE_EQ(f.tracks[size_t(cs.from)]->frame().y(), 76.0 * double(cs.to));
        // The owner's sections still have the old order, so refiling from them now would undo the
        // move on screen.
        f.table->updateAllTrack();
        EXPECT_EQ(f.table->cellForTrackRowAtIndexPath(to), f.tracks[size_t(cs.from)])
            << "the cache is not refreshed while following";
        f.table->moveTrackIndexPath(from, to, VEGestureStateEnded);
        EXPECT_FALSE(f.table->isTrackDragging());
        EXPECT_FALSE(f.table->trackIndexPath().has_value());
    }
}

TEST(VETrackTableView, TrackDragMakesRoomAndReportsEveryRowChange)
{
    FourRows f;
    auto* dragged = f.tracks[3];
    dragged->setFrame(dragged->frame());
    f.table->trackViewMove(dragged, nullptr, VEGestureStateBegan);
    ASSERT_EQ(f.owner.exchanges.size(), 1u);
    EXPECT_EQ(f.owner.exchanges[0].from, VEIndexPath::trackPath(3, 0));
    // The pointer is over row 1.
    f.table->setDragIndexPath(VEIndexPath::trackPath(1, 0));
    // The event is null, so the row under the pointer comes from the drag index path set by hand
    // just above.
    f.table->trackViewMove(dragged, nullptr, VEGestureStateChanged);
    ASSERT_EQ(f.owner.exchanges.size(), 2u);
    EXPECT_EQ(f.owner.exchanges[1].to, VEIndexPath::trackPath(1, 0));
    // Row 3 has left its place, so the rows from the target up to it each rise by 76: row 1 from
    // 76 to 152, row 2 from 152 to 228. Row 0 lies below the target and keeps its place.
    EXPECT_DOUBLE_EQ(f.tracks[1]->frame().y(), 152) << "rows 1 and 2 move up by one row";
    EXPECT_DOUBLE_EQ(f.tracks[2]->frame().y(), 228);
    EXPECT_DOUBLE_EQ(f.tracks[0]->frame().y(), 0);
    f.table->trackViewMove(dragged, nullptr, VEGestureStateChanged);
    EXPECT_EQ(f.owner.exchanges.size(), 2u) << "the same row is not reported again";
    f.table->trackViewMove(dragged, nullptr, VEGestureStateEnded);
    EXPECT_EQ(f.owner.exchanges.back().state, VEGestureStateEnded);
    EXPECT_DOUBLE_EQ(dragged->alphaValue(), 1);
    EXPECT_FALSE(f.table->dragIndexPath().has_value());

    // The first step reports even when the pointer is over row 0.
    FourRows g;
    g.table->trackViewMove(g.tracks[2], nullptr, VEGestureStateBegan);
    g.table->setDragIndexPath(VEIndexPath::trackPath(0, 0));
    g.table->trackViewMove(g.tracks[2], nullptr, VEGestureStateChanged);
    // One report for the start and one for the first step.
    EXPECT_EQ(g.owner.exchanges.size(), 2u);
}

TEST(VETrackTableView, DeletingARowDropsItsCellsAndReloads)
{
    FourRows f;
    // The data goes first, because the table reloads from it during the deletion.
    f.owner.sections[0].erase(f.owner.sections[0].begin() + 1);
    // Row 9 does not exist and is passed over without harm to the rest.
    f.table->deleteRowWithIndexPaths({VEIndexPath::trackPath(1, 0), VEIndexPath::trackPath(9, 0)});
    EXPECT_EQ(f.table->cachedTrackCells().size(), 3u);
    EXPECT_EQ(f.table->cachedSourceCells().size(), 3u);
    // The old pointer is still read here, so the deleted row's track must be hidden and not
    // destroyed within the call. Its clip cell is not kept for reuse either.
    EXPECT_TRUE(f.tracks[1]->isHidden());
    EXPECT_TRUE(f.table->reusableSourceCells().empty());
}
