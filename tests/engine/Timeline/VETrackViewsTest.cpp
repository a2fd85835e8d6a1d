/*
 * Checks the views around the track table: the header cell with its buttons, the header column,
 * the clip area and the container that joins them. Clicks, trims and moves are fed in by direct
 * calls, and small delegates record what is passed on. The fixture project keeps audio tracks in
 * section 0 and video tracks in section 1, while track indexes count through both. Moves and trims
 * carry a state number: 1 begins, 2 is a step and 3 is the release.
 */
#include "engine/Timeline/TimelineTestSupport.h"

#include "Core/Parameters/VEKeyFramesParameter.h"
#include "Core/Player/VEBaseButton.h"
#include "Core/Player/VEColorConfig.h"
#include "Core/Project/VEAudioSource.h"
#include "Core/Project/VEImageSource.h"
#include "Core/Project/VEKeyFramesPoint.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VEProjectManager.h"
#include "Core/Project/VEVideoSource.h"
#include "Core/Project/VEContextMenu.h"
#include "Core/Timeline/VEEditTrackView.h"
#include "Core/Timeline/VETimeCursorLineView.h"
#include "Core/Timeline/VEEditorTimeLineView.h"
#include "Core/Timeline/VETrackIndexView.h"
#include "Core/Timeline/VETrackIndexViewCell.h"
#include "Core/Timeline/VETrackView.h"

#include <QScrollArea>

#include <gtest/gtest.h>

using namespace timelinetest;

namespace {

std::shared_ptr<VETrackItem> trackAt(int64_t type, int64_t index)
{
    auto t = track(type);
    t->setTrackIndex(index);
    return t;
}

// The time counts from the clip's start: on a clip that starts at 2 s, a key at 8 stands at 10 s
// on the timeline.
std::shared_ptr<VEKeyFramesPoint> keyAt(double time)
{
    auto p = std::make_shared<VEKeyFramesPoint>();
    p->setTime(time);
    return p;
}

} // namespace

TEST(VETrackIndexViewCell, ButtonsByKindAndTheirReports)
{
    auto video = trackAt(VETrackTypeVideo, 1);
    auto withKeys = clip<VEVideoSource>(2, 5);
    withKeys->keyFramesParameter()->setKeyframePoints({keyAt(2), keyAt(8), keyAt(10)});
    video->setSources({withKeys});
    std::unique_ptr<VETrackIndexViewCell> cell(VETrackTableViewTrackCell::initWithTrackItem<VETrackIndexViewCell>(video));
    QWidget host;
    host.resize(195, 76);
    cell->setParent(&host);
    cell->setFrame(QRectF(0, 0, 195, 76));
    std::vector<int> tags;
    std::vector<double> xs;
    for (auto* b : cell->buttonsArray()) {
        tags.push_back(b->tag());
        xs.push_back(b->geometry().x());
        // QRect::bottom() is y + height - 1, hence the extra 1. Qt's y runs downwards, so this
        // gives the distance from the lower edge of the row.
        EXPECT_EQ(76 - b->geometry().bottom() - 1, 28) << "at y 28 in a 76-point row";
    }
    EXPECT_EQ(tags, (std::vector<int>{11, 26, 14, 18, 42}));
    EXPECT_EQ(xs, (std::vector<double>{15, 50, 85, 120, 155}));
    // keyAt() sets no source, so the way back from the point to its clip has been filled in since.
    EXPECT_EQ(withKeys->keyFramesParameter()->keyframePoints()[0]->source(), withKeys);

    std::vector<std::pair<bool, int64_t>> reports;
    cell->setTrackItemHandle([&](VETrackIndexViewCell*, const std::shared_ptr<VETrackItem>&, bool v, int64_t h) {
        reports.emplace_back(v, h);
    });
    // The report carries the wanted state, true for an unlocked track, and the number that tells
    // which flag is meant. Setting the flag is left to whoever handles the report.
    cell->buttonClick(cell->buttonWithTag(14));
    EXPECT_EQ(reports.back(), std::make_pair(true, int64_t(4)));
    EXPECT_FALSE(cell->isLock()) << "the cell changes no flag itself";

    // The jump takes the first point after the playhead (timeline 4, 10, 12), else the first.
    std::vector<double> jumps;
    cell->setKeyframeChange([&](VETrackIndexViewCell*, const std::shared_ptr<VETrackItem>&,
                                const std::shared_ptr<VESource>& s, const std::shared_ptr<VEKeyFramesPoint>& p) {
        jumps.push_back(s->startTime() + p->time());
    });
    // A point at the playhead itself does not count. At 10 s the points at 4 and 10 are passed
    // over and 12 is taken; at 12 s none is left, so the jump goes round to 4.
    cell->setCurrentTime(10);
    cell->buttonClick(cell->buttonWithTag(42));
    cell->setCurrentTime(12);
    cell->buttonClick(cell->buttonWithTag(42));
    EXPECT_EQ(jumps, (std::vector<double>{12, 4}));

    auto audio = trackAt(VETrackTypeAudio, 0);
    // The same cell is given another track, so its buttons have to be made anew for the new kind.
    cell->setTrackItem(audio);
    tags.clear();
    for (auto* b : cell->buttonsArray())
        tags.push_back(b->tag());
    EXPECT_EQ(tags, (std::vector<int>{12, 26, 14})) << "no show/hide and no jump without keyframes";
    cell->setTrackItem(trackAt(0, 3));
    EXPECT_EQ(cell->buttonsArray().size(), 3u) << "another kind keeps the buttons";
    // The host is declared after the cell and destroyed before it, and a QWidget deletes its
    // children. Without this line the cell would be deleted by the host and again by the
    // unique_ptr.
    cell->setParent(nullptr);
}

// The buttons' tips are the interface language's, as every other text of the program, and follow their state.
TEST(VETrackIndexViewCell, TipsInTheInterfaceLanguage)
{
    // Installed before the cell is made, so that tips set while it is being built are already in
    // this language.
    InstalledLanguage chinese(QStringLiteral("zh-Hans"));
    ASSERT_TRUE(chinese.installed());
    auto video = trackAt(VETrackTypeVideo, 2);
    std::unique_ptr<VETrackIndexViewCell> cell(VETrackTableViewTrackCell::initWithTrackItem<VETrackIndexViewCell>(video));
    cell->setFrame(QRectF(0, 0, 195, 76));
    const auto tip = [&](int tag) { return cell->buttonWithTag(tag)->toolTip(); };
    EXPECT_EQ(tip(11), chinese.text("Video Track"));
    // If a translation were lacking, text() could return the English source and the check above
    // would still pass. Comparing with the English words rules that out.
    EXPECT_NE(tip(11), QStringLiteral("Video Track"));
    // The tip names what a click will do, not the present state, so a locked track offers to
    // unlock.
    cell->setLock(true);
    EXPECT_EQ(tip(14), chinese.text("Unlock Track"));
    cell->setLock(false);
    EXPECT_EQ(tip(14), chinese.text("Lock Track"));
    cell->setCellVisible(false);
    EXPECT_EQ(tip(18), chinese.text("Show Track"));
    EXPECT_NE(chinese.text("Show Track"), QStringLiteral("Show Track"));
}

namespace {

// Video, audio, audio, video; each video track holds a clip.
struct ProjectFixture {
    std::shared_ptr<VEProject> project = VEProject::init();
    ProjectFixture()
    {
        // Removes any tracks the new project came with, so the positions used by the tests are
        // exactly those set below.
        project->setTracks({});
        project->setFps(30);
        auto a0 = trackAt(VETrackTypeAudio, 0), a1 = trackAt(VETrackTypeAudio, 1);
        auto v2 = trackAt(VETrackTypeVideo, 2), v3 = trackAt(VETrackTypeVideo, 3);
        v2->setSources({clip<VEVideoSource>(2, 3)});
        v3->setSources({clip<VEVideoSource>(0, 1), clip<VEVideoSource>(4, 2)});
        a0->setSources({});
        a1->setSources({});
        // Positions in this array are not track indexes: tracks()[0] is the video track with index
        // 2 and tracks()[1] the audio track with index 0. The views have to group by type.
        project->setTracks({v2, a0, a1, v3});
        VEProjectManager::defaultManager()->setCurrentProject(project);
    }
    // The manager is shared by the whole process. Without the reset, a later test would still find
    // this project as the current one.
    ~ProjectFixture() { VEProjectManager::defaultManager()->setCurrentProject(nullptr); }
};

} // namespace

TEST(VETrackIndexView, SectionsMovesAndReports)
{
    ProjectFixture p;
    struct Delegate : VETrackIndexViewDelegate {
        std::vector<std::tuple<int64_t, int64_t, int64_t>> moves;
        std::vector<std::pair<char, bool>> flags;
        void trackIndexViewMoveTrackIndex(VETrackIndexView*, int64_t f, int64_t t, int64_t s) override
        {
            moves.emplace_back(f, t, s);
        }
        void trackIndexViewDidChangedTrackVisible(VETrackIndexView*, const std::shared_ptr<VETrackItem>&, bool v) override
        {
            flags.emplace_back('v', v);
        }
        void trackIndexViewDidChangedTrackMute(VETrackIndexView*, const std::shared_ptr<VETrackItem>&, bool v) override
        {
            flags.emplace_back('m', v);
        }
    } delegate;
    VETrackIndexView column(QRectF(0, 0, 195, 400));
    column.setDelegate(&delegate);
    column.setProject(p.project);
    ASSERT_EQ(column.dataArray().size(), 2u);
    EXPECT_EQ(column.dataArray()[0].size(), 2u);
    EXPECT_EQ(column.dataArray()[1][0], p.project->tracks()[0]);
    EXPECT_EQ(column.dataArray()[1][1], p.project->tracks()[3]);

    // Indexes 0 and 1 are the two audio tracks. The check relies on the project's own array
    // keeping its order, so that tracks()[2] is still the second audio track.
    column.moveTrackIndex(1, 0);
    EXPECT_EQ(column.dataArray()[0][0], p.project->tracks()[2]) << "the audio rows swap";
    auto added = trackAt(VETrackTypeVideo, 4);
    // Index 4 less the two audio rows is row 2 of the video section. Index 40 would be row 38, far
    // beyond the end.
    column.addTracks({added});
    EXPECT_EQ(column.dataArray()[1].size(), 3u);
    EXPECT_EQ(column.dataArray()[1][2], added);
    auto far = trackAt(VETrackTypeVideo, 40);
    column.addTracks({far});
    EXPECT_EQ(column.dataArray()[1].back(), far) << "a row past the end is appended";

    // The show/hide value arrives reversed: true from the button means hide, so the delegate hears
    // visible = false. Mute is passed on unchanged.
    column.trackItemHandle(p.project->tracks()[0], VETrackIndexViewCell::kShowHide, true);
    column.trackItemHandle(p.project->tracks()[0], VETrackIndexViewCell::kMute, true);
    EXPECT_EQ(delegate.flags, (std::vector<std::pair<char, bool>>{{'v', false}, {'m', true}}));

    // Rows within a section become track indexes by adding the two audio rows before them: 2 + 0 =
    // 2 and 2 + 1 = 3. The last number is the state, passed through as it came.
    column.exchangeTrackIndex(column.tableView(), VEIndexPath::trackPath(0, 1), VEIndexPath::trackPath(1, 1), 2);
    EXPECT_EQ(delegate.moves.back(), std::make_tuple(int64_t(2), int64_t(3), int64_t(2)));
}

TEST(VETrackView, RowsRectanglesCellsAndReports)
{
    ProjectFixture p;
    auto audio = clip<VEAudioSource>(1, 2);
    auto image3 = clip<VEImageSource>(0, 1);
    // This image remains clip row 1 of its track but must get no cell, so the table has to cope
    // with a path that has none.
    image3->setSubType(3);
    p.project->tracks()[1]->setSources({audio, image3});
    VETrackView area(QRectF(0, 0, 700, 400));
    area.setWidthOfSeconds(50);
    area.setProject(p.project);
    ASSERT_EQ(area.dataArray().size(), 2u);
    EXPECT_EQ(area.dataArray()[0].size(), 2u);
    EXPECT_EQ(area.dataArray()[1].size(), 2u);
    // At 50 points per second a clip from 2 s lasting 3 s gives x 100 - 5 = 95 and width 150 + 10
    // = 160.
    EXPECT_EQ(area.rectForSourceAtIndexPath(area.tableView(), VEIndexPath::indexPathForSourceRow(0, 0, 1)),
              QRectF(95, 0, 160, 76));
    auto* table = area.tableView();
    EXPECT_EQ(table->cellForTrackRowAtIndexPath(VEIndexPath::trackPath(0, 0))->backgroundColor(),
              VEColorConfig::config().trackBG1());
    // The colour goes with the section: audio rows take the first and video rows the second.
    EXPECT_EQ(table->cellForTrackRowAtIndexPath(VEIndexPath::trackPath(0, 1))->backgroundColor(),
              VEColorConfig::config().trackBG2());
    EXPECT_NE(table->cellForSourceRowAtIndexPath(VEIndexPath::indexPathForSourceRow(0, 0, 0)), nullptr);
    EXPECT_EQ(table->cellForSourceRowAtIndexPath(VEIndexPath::indexPathForSourceRow(1, 0, 0)), nullptr)
        << "an image of role 3 gets no cell";

    struct Delegate : VETrackViewDelegate {
        // The order is start time, trim, duration and state.
        std::vector<std::tuple<double, double, double, int64_t>> trims;
        int moves = 0;
        void trackViewSourceTrim(VETrackView*, const std::shared_ptr<VESource>&, double s, double t, double d,
                                 int64_t state) override
        {
            trims.emplace_back(s, t, d, state);
        }
        void trackViewSourceMove(VETrackView*, const std::shared_ptr<VESource>&, const std::vector<std::shared_ptr<VESource>>&,
                                 double, int64_t, int64_t, int64_t) override
        {
            ++moves;
        }
    } delegate;
    area.setDelegate(&delegate);

    // A step without a begin is ignored.
    auto* cell = table->cellForSourceRowAtIndexPath(VEIndexPath::indexPathForSourceRow(0, 0, 1));
    area.moveSourceCell(table, cell, cell->indexPath(), cell->indexPath(), {cell->indexPath()}, 2);
    area.trimSourceCell(table, cell, 7, 2);
    EXPECT_EQ(delegate.moves, 0);
    EXPECT_TRUE(delegate.trims.empty());

    // Left trims: 1 s later on a clip trimmed by 0.5 s; then 2 s earlier, clamped at the media start as one.
    cell->source()->setTrimLocation(0.5);
    // Takes the starting values, start 2, trim 0.5 and duration 3, against which the later steps
    // are measured.
    area.trimSourceCell(table, cell, 7, 1);
    cell->setFrame(QRectF(145, 0, 110, 76));
    // The content now begins at 150 points, which is 3 s, and is 2 s long. The start moved by 1 s,
    // so the trim becomes 0.5 + 1 = 1.5 and the clip still ends at 5 s.
    area.trimSourceCell(table, cell, 7, 2);
    EXPECT_NEAR(std::get<0>(delegate.trims.back()), 3, 1e-9);
    EXPECT_NEAR(std::get<1>(delegate.trims.back()), 1.5, 1e-9);
    EXPECT_NEAR(std::get<2>(delegate.trims.back()), 2, 1e-9);
    cell->setFrame(QRectF(-5, 0, 260, 76));
    // The frame asks for a start at 0 s, but only 0.5 s of media lies before the trim. The start
    // stops at 2 - 0.5 = 1.5, the trim at 0, and the duration grows to 3.5, so the end stays at 5
    // s.
    area.trimSourceCell(table, cell, 7, 3);
    EXPECT_NEAR(std::get<0>(delegate.trims.back()), 1.5, 1e-9) << "the start stops where the media begins";
    EXPECT_NEAR(std::get<1>(delegate.trims.back()), 0, 1e-9);
    EXPECT_NEAR(std::get<2>(delegate.trims.back()), 3.5, 1e-9);

    area.moveTrackIndex(0, 7);
    EXPECT_EQ(area.dataArray()[0][0]->trackItem, p.project->tracks()[1]) << "an index beyond the rows does nothing";
    // This clip has the same start and length as the first one on the last track but is another
    // object. Nothing may go, since deletion is by object and not by times.
    area.deleteSources({clip<VEVideoSource>(0, 1)});
    EXPECT_EQ(area.dataArray()[1][1]->sources.size(), 2u);
    area.deleteSources({p.project->tracks()[3]->sources()[0]});
    EXPECT_EQ(area.dataArray()[1][1]->sources.size(), 1u);
}

namespace {

struct EditorDelegate : VEEditTrackViewDelegate {
    std::vector<std::pair<double, int64_t>> times;
    std::vector<std::tuple<int64_t, int64_t>> trackMoves;
    // Both count clips and not calls.
    int deleted = 0, added = 0;
    std::vector<int> sourceMenuActions;
    void editTrackViewTimeChange(VEEditTrackView*, double t, int64_t s) override { times.emplace_back(t, s); }
    void editTrackViewMoveTrackIndex(VEEditTrackView*, int64_t f, int64_t t) override { trackMoves.emplace_back(f, t); }
    void editTrackViewDeleteSources(VEEditTrackView*, const SourceList& s) override { deleted += int(s.size()); }
    void editTrackViewAddSources(VEEditTrackView*, const SourceList& s) override { added += int(s.size()); }
    void editTrackViewSourceMenuAction(VEEditTrackView*, const std::shared_ptr<VESource>&, int a) override
    {
        sourceMenuActions.push_back(a);
    }
};

} // namespace

TEST(VEEditTrackView, SetUpPlayheadDragsAndRulerClicks)
{
    VEEditTrackView container(QRectF(0, 0, 900, 420));
    EXPECT_DOUBLE_EQ(container.zoom(), 0.5);
    EXPECT_NEAR(container.widthOfSeconds(), 3.5758, 1e-4);
    EXPECT_DOUBLE_EQ(container.fps(), 30);
    container.show();

    EditorDelegate delegate;
    container.setDelegate(&delegate);
    // Begins the drag at 0. Offsets to the right have a negative width, which is why the step
    // below is negated.
    container.timeCursorDragged(QSizeF(0, 0), 1);
    // 1.016 s is 30.48 frames: the step reports frame 30.
    container.timeCursorDragged(QSizeF(-1.016 * container.widthOfSeconds(), 0), 2);
    EXPECT_DOUBLE_EQ(delegate.times.back().first, 1.0);
    EXPECT_EQ(delegate.times.back().second, 2);
    // Past the visible right edge a step stops at the edge, snapped.
    container.timeCursorDragged(QSizeF(-100000, 0), 2);
    const double edge = container.timelineScrollView()->width() / container.widthOfSeconds();
    // The edge rarely falls on a frame, so the expected time is rounded to a whole frame: 7.02 s
    // would be 210.6 frames and give 211 / 30. The rounding is done in float, because a value near
    // the half could go the other way in double.
    EXPECT_NEAR(delegate.times.back().first, double(std::nearbyint(float(30 * edge))) / 30, 1e-9);
    container.timeCursorDragged(QSizeF(100000, 0), 3);
    EXPECT_DOUBLE_EQ(delegate.times.back().first, 0) << "left of the start at the release";

    const size_t before = delegate.times.size();
    // A delegate that answers a time report with a seek would otherwise receive another report.
    container.seekToTime(0.5);
    EXPECT_EQ(delegate.times.size(), before) << "a seek tells nobody";
    container.updateTrackWithZoom(1, 3, false); // 1080 points per second
    container.scrollToTime(0.6, 3);
    // At this scale 0.5 s lies 540 points in, to the left of the 648 points that 0.6 s stands for.
    // The playhead is out of view, so it is held at the edge and hidden.
    container.updateTimeCursorViewWithTime(0.5);
    EXPECT_DOUBLE_EQ(container.timeCursorViewOriginX(), 195) << "pinned at the left edge";
    EXPECT_TRUE(container.timeCursorView()->isHiddenCursor());
}

TEST(VEEditTrackView, ContentMenusAndHeaderMoves)
{
    ProjectFixture p;
    VEEditTrackView container(QRectF(0, 0, 900, 420));
    container.show();
    EditorDelegate delegate;
    container.setDelegate(&delegate);
    p.project->setDuration(6);
    container.setProject(p.project);
    const auto clipA = p.project->tracks()[3]->sources()[0];
    // Without the second argument the clips are added quietly; only true has the delegate told.
    container.addSources({clipA});
    EXPECT_EQ(delegate.added, 0);
    container.addSources({clipA}, true);
    EXPECT_EQ(delegate.added, 1);
    container.sourceMenuChose(clipA, VEClipMenuActionCopy);
    EXPECT_EQ(delegate.sourceMenuActions, std::vector<int>{VEClipMenuActionCopy}) << "handed on, not dropped";
    // Delete reaches the delegate through its own call, with the clip in a list.
    container.sourceMenuChose(clipA, VEClipMenuActionDeleteClip);
    EXPECT_EQ(delegate.deleted, 1);

    // State 2 is a step of a header drag still going on and must not be passed on. Only the
    // release with state 3 moves the track, and it does so once.
    container.trackIndexViewMoveTrackIndex(container.trackIndexView(), 2, 3, 2);
    EXPECT_TRUE(delegate.trackMoves.empty());
    container.trackIndexViewMoveTrackIndex(container.trackIndexView(), 2, 3, 3);
    EXPECT_EQ(delegate.trackMoves.size(), 1u);

    // Auto fit of a short project is a detailed zoom, not the widest.
    const double z = container.trackAutoFit();
    // At the starting zoom of 0.5 the 6 s project would take about 21 points in a 900-point
    // container, so fitting it has to zoom in.
    EXPECT_GT(z, 0.5);
}
