// The clip layer's drag rules on a small project: rows, locks, trims against
// the media, snapping, the covered-clip preview and the rubber band.

#include "timeline/BoxToChooseView.h"
#include "timeline/TrackContentView.h"
#include "timeline/TrackSourceContentView.h"
#include "timeline/TrackSourceView.h"

#include "editing/ProjectEditManager.h"

#include "Core/Project/VEAudioSource.h"
#include "Core/Project/VEImageSource.h"
#include "Core/Project/VESourceInfo.h"
#include "Core/Project/VESourceMultiSelectManager.h"
#include "Core/Project/VETextSource.h"

#include "TimelineFixture.h"

#include <QApplication>

#include <gtest/gtest.h>

using timelinefixture::clipOn;
using timelinefixture::makeProject;
using timelinefixture::mouseAt;

namespace {

using SourceList = std::vector<std::shared_ptr<VESource>>;

SourceList& selection()
{
    return VESourceMultiSelectManager::sourceMultiSelectManager().currentSelectSources();
}

// Rows: audio 0 and 1, video 2 to 6; W = 100 points per second.
class ClipLayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        project = makeProject(2, 5, 25);
        ProjectEditManager::projectEditManager().setWidthOfSeconds(100);
        selection().clear();
    }
    void TearDown() override { selection().clear(); }
    void build()
    {
        content.setTracks(project->tracks());
        content.updateTrackContentFrameWithWidth(3000);
        layer = content.sourceContentView();
    }
    TrackSourceView* viewOf(const std::shared_ptr<VESource>& clip) { return layer->fetchSourceViewWithSource(clip); }
    // An event with the pointer at a bottom-left point of the layer.
    QMouseEvent at(QPointF p, QEvent::Type type = QEvent::MouseMove)
    {
        return mouseAt(layer, type, QPointF(p.x(), layer->height() - p.y()));
    }
    // The frame the layer gives a move of the clip's view to the proposed frame, pointer at that frame's middle.
    QRectF moveTo(TrackSourceView* view, QRectF proposed, std::optional<double> pointerY = {})
    {
        auto press = at(view->frame().center(), QEvent::MouseButtonPress);
        layer->sourceView(view, view->frame(), {}, BaseDraggedSourceView::kMove, &press, 1);
        auto move = at(QPointF(proposed.center().x(), pointerY.value_or(proposed.center().y())));
        const QPointF offset = proposed.topLeft() - view->frame().topLeft();
        return *layer->sourceView(view, proposed, offset, BaseDraggedSourceView::kMove, &move, 2);
    }
    QRectF trim(TrackSourceView* view, int64_t handle, QRectF proposed)
    {
        auto move = at(proposed.center());
        return *layer->sourceView(view, proposed, {}, handle, &move, 2);
    }

    std::shared_ptr<VEProject> project;
    TrackContentView content;
    TrackSourceContentView* layer = nullptr;
};

} // namespace

TEST_F(ClipLayerTest, ClipViewsSitOnTheirRowsAndANarrowClipKeepsAPoint)
{
    auto video = clipOn(project, 2, 1.5, 2);
    auto sound = clipOn<VEAudioSource>(project, 1, 0.25, 0.01);
    build();
    EXPECT_EQ(viewOf(video)->frame(), QRectF(140, 154, 220, 76));
    // 0.01 s at 100 points per second is one point: 21 points with the margins.
    EXPECT_EQ(viewOf(sound)->frame(), QRectF(15, 76, 21, 76));
    layer->addSources({video});
    EXPECT_EQ(layer->sourceViewsArray().size(), 2u);
    content.setTracks({});
    EXPECT_TRUE(layer->sourceViewsArray().empty());
}

TEST_F(ClipLayerTest, ASingleClipFollowsThePointerToRowsOfItsKindOnly)
{
    auto video = clipOn(project, 3, 2, 1);
    build();
    auto* v = viewOf(video);
    struct Case {
        double pointerY;
        double expectedY;
    };
    const Case cases[] = {
        {5 * 76 + 1, 5 * 76 + 2}, // the row under the pointer, as soon as it is crossed
        {76 + 40, 3 * 76 + 2},    // over an audio row: stays on the last video row it reached
        {9000, 6 * 76 + 2},       // above the top row: the top row
        {2 * 76 + 75, 2 * 76 + 2},
    };
    for (const auto& c : cases) {
        const QRectF r = moveTo(v, QRectF(300 - 10, 0, 120, 76), c.pointerY);
        // Each case presses again, so each starts from the clip's own row.
        EXPECT_EQ(r.y(), c.expectedY) << c.pointerY;
        EXPECT_EQ(r.x(), 290);
    }
    // Nothing starts before time 0, and no clip is shorter than 4 points.
    EXPECT_EQ(moveTo(v, QRectF(-300, 0, 120, 76), 3 * 76 + 30).x(), -10);
}

TEST_F(ClipLayerTest, AGroupKeepsItsRowDistancesAndStopsAtTimeZero)
{
    auto low = clipOn(project, 3, 2, 1);
    auto high = clipOn(project, 5, 4, 1);
    build();
    selection() = {low, high};
    auto* v = viewOf(low);
    // The dragged clip on row 3 reaches rows 2 to 4, so the other one stays within 4 to 6.
    EXPECT_EQ(moveTo(v, v->frame(), 0).y(), 2 * 76 + 2);
    EXPECT_EQ(moveTo(v, v->frame(), 6 * 76 + 10).y(), 4 * 76 + 2);
    // Leftwards the group stops where its earliest clip (low, at 2 s) starts at 0.
    const QRectF left = moveTo(v, v->frame().translated(-250, 0), 3 * 76 + 10);
    EXPECT_EQ(left.x(), (2 - 2) * 100 - 10);
    // Mixed audio and video clips move in time only.
    auto sound = clipOn<VEAudioSource>(project, 0, 5, 1);
    build();
    selection() = {low, sound};
    v = viewOf(low);
    EXPECT_EQ(moveTo(v, v->frame().translated(50, 0), 6 * 76 + 10).y(), 3 * 76 + 2);
}

TEST_F(ClipLayerTest, LockedRowsFreezeTheClipAndRowsOutsideCountAsLocked)
{
    auto video = clipOn(project, 3, 2, 1);
    auto other = clipOn(project, 6, 8, 1);
    build();
    project->tracks()[4]->setLock(true);
    selection() = {video};
    auto* v = viewOf(video);
    // Towards the locked row 4: the clip stays at its time and row.
    const QRectF r = moveTo(v, v->frame().translated(70, 76), 4 * 76 + 20);
    EXPECT_EQ(r.x(), 190);
    EXPECT_EQ(r.y(), 3 * 76 + 2);
    project->tracks()[4]->setLock(false);
    EXPECT_FALSE(layer->isExistLockTrack(3, 4));
    // A clip dragged while another one is selected: that clip's row plus the change lies outside the rows.
    selection() = {other};
    EXPECT_TRUE(layer->isExistLockTrack(3, 4));
    EXPECT_FALSE(layer->isExistLockTrack(3, 2));
    selection().clear();
    EXPECT_FALSE(layer->isExistLockTrack(3, 40));
}

TEST_F(ClipLayerTest, TrimsStopAtTheMediaAtTheClipsSpeedAndAtTimeZero)
{
    auto video = clipOn(project, 2, 5, 2);
    video->info()->setOriginalDuration(20);
    video->setTrimLocation(4);
    video->setSpeed(2); // the duration halves to 1 s: the clip shows 2 s of media from 4 s
    auto picture = clipOn<VEImageSource>(project, 3, 1.5, 2);
    picture->setSubType(VESourceSubTypeImage);
    build();
    auto* v = viewOf(video);
    auto* p = viewOf(picture);
    ASSERT_TRUE(v && p);
    using B = BaseDraggedSourceView;
    struct Case {
        TrackSourceView* view;
        int64_t handle;
        QRectF proposed;
        QRectF expected;
    };
    const Case cases[] = {
        // The head reaches back at most trim / speed = 2 s of timeline: to 3 s.
        {v, B::kTrimLeft, QRectF(90, 0, 620, 76), QRectF(290, 154, 320, 76)},
        // The head stays 4 points before the end (6 s).
        {v, B::kTrimLeft, QRectF(700, 0, 10, 76), QRectF(586, 154, 24, 76)},
        // The tail reaches the media's end: (20 - 4) / 2 = 8 s from the start.
        {v, B::kTrimRight, QRectF(490, 0, 2000, 76), QRectF(490, 154, 820, 76)},
        // A picture has no media length: its head stops at time 0, its tail anywhere.
        {p, B::kTrimLeft, QRectF(-500, 0, 860, 76), QRectF(-10, 230, 370, 76)},
        {p, B::kTrimRight, QRectF(140, 0, 5000, 76), QRectF(140, 230, 5000, 76)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(trim(c.view, c.handle, c.proposed), c.expected) << c.handle << " " << c.proposed.x();
    // During the trim the whole media shows, laid out at the clip's speed.
    layer->sourceViewTrim(v, B::kTrimRight, 1);
    ASSERT_NE(layer->trimCoverView(), nullptr);
    EXPECT_EQ(layer->trimCoverView()->frame(), QRectF(100 * (5 - 4 / 2.0), 154, 100 * 20 / 2.0, 76));
    layer->sourceViewTrim(v, B::kTrimRight, 3);
    EXPECT_EQ(layer->trimCoverView(), nullptr);
    layer->sourceViewTrim(p, B::kTrimRight, 1);
    EXPECT_EQ(layer->trimCoverView(), nullptr);
    // A speed of 0 (as a damaged file may give) refuses the trim: the frame stays the model's.
    QVariantMap stored = video->dictionaryOfParameter();
    stored.insert(QStringLiteral("speed"), 0);
    video->readParameterDictionary(stored, project->projectPath(), false);
    ASSERT_EQ(video->speed(), 0);
    EXPECT_EQ(trim(v, B::kTrimLeft, QRectF(90, 0, 620, 76)), layer->frameForSource(*video));
    EXPECT_EQ(trim(v, B::kTrimRight, QRectF(490, 0, 2000, 76)), layer->frameForSource(*video));
}

TEST_F(ClipLayerTest, MovesSnapToTheNearestPointLeftmostFirst)
{
    auto dragged = clipOn(project, 2, 10, 1);
    clipOn(project, 3, 3, 2);                        // a start at 300, an end at 500
    clipOn<VEAudioSource>(project, 0, 1.6, 1.5);     // a start at 160, an end at 310
    clipOn(project, 4, 1, 2);                        // an end at 300, level with the start at 300
    build();
    layer->setCurrentTime(7);
    content.setCurrentTime(7);
    auto* v = viewOf(dragged);
    struct Case {
        double head; // the proposed start, in points
        double snappedHead;
        bool byHead;
        bool byTail;
    };
    const Case cases[] = {
        {292, 300, true, false},  // near a start (and an end at the same x)
        {305, 300, true, false},  // between 300 and 310, both within reach: the left one
        {195, 200, false, true},  // the end at 295 snaps to 300
        {9.5, 0, true, false},    // time 0 catches up to 10 points
        {10, 10, false, false},
        {706, 700, true, false},  // the playhead at 7 s
        {850, 850, false, false},
    };
    for (const auto& c : cases) {
        const QRectF r = moveTo(v, QRectF(c.head - 10, v->frame().y(), 120, 76), v->frame().center().y());
        EXPECT_DOUBLE_EQ(r.x() + 10, c.snappedHead) << c.head;
        EXPECT_EQ(layer->isHeadAdsorption(), c.byHead) << c.head;
        EXPECT_EQ(layer->isTailAdsorption(), c.byTail) << c.head;
    }
    // Points stay fixed in pixels for the drag: a zoom in the middle moves none.
    const size_t points = layer->adsorptionPoints().size();
    ProjectEditManager::projectEditManager().setWidthOfSeconds(40);
    const QRectF r = *layer->sourceView(v, QRectF(295 - 10, v->frame().y(), 120, 76), {}, BaseDraggedSourceView::kMove,
                                        nullptr, 2);
    EXPECT_EQ(layer->adsorptionPoints().size(), points);
    EXPECT_DOUBLE_EQ(r.x() + 10, 300);
}

TEST_F(ClipLayerTest, SelectedClipsAttractNothing)
{
    auto dragged = clipOn(project, 2, 10, 1);
    auto partner = clipOn(project, 3, 15, 2);
    build();
    selection() = {dragged, partner};
    auto* v = viewOf(dragged);
    const QRectF r = moveTo(v, QRectF(293 - 10, v->frame().y(), 120, 76), v->frame().center().y());
    EXPECT_DOUBLE_EQ(r.x() + 10, 293);
    // Only time 0 and the playhead remain.
    EXPECT_EQ(layer->adsorptionPoints().size(), 2u);
}

TEST_F(ClipLayerTest, CoveredClipsOnTheBottomRowShowWhatStaysUncovered)
{
    // Row 0 is an audio row: its views sit at y 0.
    auto longClip = clipOn<VEAudioSource>(project, 0, 1, 5);
    auto dragged = clipOn<VEAudioSource>(project, 1, 8, 1);
    auto tail = clipOn<VEAudioSource>(project, 0, 7, 2);
    build();
    selection() = {dragged};
    auto* d = viewOf(dragged);
    auto* o = viewOf(longClip);
    layer->sourceViewMove(d, 1);
    struct Case {
        double x; // the dragged clip's start, in points
        QRectF covered;
        std::optional<QRectF> piece;
    };
    const Case cases[] = {
        {300, QRectF(90, 0, 220, 76), QRectF(390, 0, 220, 76)}, // inside: two pieces, the piece shown on row 0
        {50, QRectF(140, 0, 470, 76), std::nullopt},             // over the head
        {550, QRectF(90, 0, 470, 76), std::nullopt},             // over the tail
        {600, QRectF(90, 0, 520, 76), std::nullopt},             // touching the end only: no hit
    };
    for (const auto& c : cases) {
        d->setFrame(QRectF(c.x - 10, 0, 120, 76));
        layer->sourceViewMove(d, 2);
        EXPECT_EQ(o->frame(), c.covered) << c.x;
        TrackSourceView* piece = d->tempSourceView();
        EXPECT_EQ(bool(piece), c.piece.has_value()) << c.x;
        if (piece && c.piece) {
            EXPECT_EQ(piece->frame(), *c.piece);
            EXPECT_TRUE(piece->isVisibleTo(layer));
            EXPECT_EQ(piece->tempSource(), longClip);
        }
    }
    // Covering the later clip whole leaves its margins only, at its start.
    d->setFrame(QRectF(650, 0, 270, 76));
    layer->sourceViewMove(d, 2);
    EXPECT_EQ(viewOf(tail)->frame().width(), 20);
    layer->sourceViewMove(d, 3);
    EXPECT_EQ(d->tempSourceView(), nullptr);
}

TEST_F(ClipLayerTest, TheRubberBandCatchesClipsOnThreeTracksButNotLockedOnesOrMargins)
{
    auto sound = clipOn<VEAudioSource>(project, 0, 1, 2);
    auto video = clipOn(project, 2, 2, 1);
    auto text = clipOn<VETextSource>(project, 4, 3.5, 1);
    auto locked = clipOn(project, 3, 1, 3);
    project->tracks()[3]->setLock(true);
    build();
    for (auto* v : layer->sourceViewsArray())
        v->updateStateWithTrackItem(project->tracks()[size_t(v->source()->trackIndex())]);
    std::vector<std::pair<std::vector<TrackSourceView*>, int64_t>> reports;
    layer->handlers.boxToChooseDrag = [&](TrackSourceContentView*, const std::vector<TrackSourceView*>& views,
                                          int64_t state) { reports.emplace_back(views, state); };
    auto send = [&](QPointF p, QEvent::Type type) {
        auto e = at(p, type);
        QApplication::sendEvent(layer, &e);
    };
    // From the top right down to the left: the same box as the reverse drag.
    send(QPointF(460, 4 * 76 + 40), QEvent::MouseButtonPress);
    send(QPointF(455, 4 * 76 + 40), QEvent::MouseMove); // 5 points: no box yet
    EXPECT_TRUE(reports.empty());
    send(QPointF(250, 20), QEvent::MouseMove);
    ASSERT_EQ(reports.size(), 1u);
    ASSERT_NE(layer->boxToChooseView(), nullptr);
    EXPECT_EQ(layer->boxToChooseView()->frame(), QRectF(250, 20, 210, 4 * 76 + 20));
    const std::vector<TrackSourceView*> all{viewOf(sound), viewOf(video), viewOf(text)};
    EXPECT_EQ(reports.back().first, all);
    // A box reaching only the sound's and the video's margins (their bodies end at 300) leaves them out.
    send(QPointF(305, 20), QEvent::MouseMove);
    EXPECT_EQ(reports.back().first, (std::vector<TrackSourceView*>{viewOf(text)}));
    send(QPointF(305, 20), QEvent::MouseButtonRelease);
    EXPECT_EQ(reports.back().second, 3);
    EXPECT_EQ(layer->boxToChooseView(), nullptr);
    EXPECT_FALSE(layer->isBoxToChoose());
}

TEST_F(ClipLayerTest, RowChangesOutsideTheRowsAreIgnored)
{
    auto video = clipOn(project, 3, 2, 1);
    build();
    const size_t rows = layer->dataArray().size();
    layer->moveupTrack(int64_t(rows) - 1);
    layer->movedownTrack(0);
    auto extra = std::make_shared<VETrackItem>();
    extra->setTrackIndex(40);
    layer->addTrackItems({extra});
    EXPECT_EQ(layer->dataArray().size(), rows);
    EXPECT_EQ(viewOf(video)->frame().y(), 3 * 76 + 2);
}
