// The track document: rows and their cells, the selection of an empty
// stretch, drops by payload kind, transition slots, and row reorders.

#include "DropsTo.h"
#include "timeline/TrackCell.h"
#include "timeline/TrackContentView.h"
#include "timeline/TrackSourceContentView.h"
#include "timeline/TrackSourceView.h"
#include "timeline/TrackTransitionView.h"

#include "editing/ProjectEditManager.h"

#include "Core/Project/VEAudioSource.h"
#include "Core/Project/VEImageSource.h"
#include "Core/Project/VETextSource.h"
#include "Core/Project/VETrackTransition.h"
#include "Core/Project/VETransitionParameter.h"

#include "platform/ui/BottomLeftFrame.h"

#include "TimelineFixture.h"

#include <QApplication>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>

#include <gtest/gtest.h>

#include <thread>

using timelinefixture::clipOn;
using timelinefixture::makeProject;
using timelinefixture::mouseAt;

namespace {

using Kind = TimelineDragPayload::Kind;
using SourceList = std::vector<std::shared_ptr<VESource>>;

// One report from the document to its delegate. The clip list arrives as a pointer and is copied
// here, so hadClips keeps apart "no list" and "an empty list".
struct Drop {
    bool hadClips = false;
    SourceList clips;
    std::shared_ptr<VETrackItem> track;
    Kind kind = Kind::kFile;
    double time = -1;
    std::shared_ptr<VETrackTransition> slot;
};

// Fixes the scale at 50 points a second before each test, so an x in these tests is seconds times
// 50: 150 is 3 s. The scale lives in the shared edit manager, which is why SetUp sets it anew each
// time.
class TrackContentViewTest : public ::testing::Test {
protected:
    void SetUp() override { ProjectEditManager::projectEditManager().setWidthOfSeconds(50); }
    // Hands the project's tracks to the document, then gives it a width of 2400 points, which is
    // 48 s. Tests place their clips and locks first, and any handler that should hear of reports
    // made during the build must be set before it as well.
    void build(const std::shared_ptr<VEProject>& p)
    {
        project = p;
        content.setTracks(project->tracks());
        content.updateTrackContentFrameWithWidth(2400);
        content.delegate = &dropsTo;
    }
    // A press on the document at a bottom-left point.
    void pressAt(QPointF p)
    {
        // Qt counts y from the top, while the tests count from the bottom as the rows do, so y is
        // turned over with the document's height. The position is measured in the document, but
        // the event goes straight to the view that holds the clips.
        auto press = mouseAt(&content, QEvent::MouseButtonPress, QPointF(p.x(), content.height() - p.y()));
        QApplication::sendEvent(content.sourceContentView(), &press);
        auto release = mouseAt(&content, QEvent::MouseButtonRelease, QPointF(p.x(), content.height() - p.y()));
        QApplication::sendEvent(content.sourceContentView(), &release);
        // Presses closer than 0.2 s would make a double click.
        std::this_thread::sleep_for(std::chrono::milliseconds(210));
    }

    std::shared_ptr<VEProject> project;
    TrackContentView content;
    std::vector<Drop> drops;
    // Records each drop and does nothing else, so the project stays unedited by the delegate and a
    // test can compare the reports one by one.
    DropsTo dropsTo{[this](const SourceList* clips, const std::shared_ptr<VETrackItem>& track,
                           const TimelineDragPayload& payload, double time,
                           const std::shared_ptr<VETrackTransition>& slot) {
        drops.push_back({clips != nullptr, clips ? *clips : SourceList{}, track, payload.kind(), time, slot});
    }};
};

} // namespace

TEST_F(TrackContentViewTest, RowsSeparatorAndCellShades)
{
    build(makeProject(2, 2));
    ASSERT_EQ(content.trackViewsArray().size(), 4u);
    // Rows are 76 points high and stack from the bottom. Two audio rows end at 152, the separator
    // takes 2 points, so the video rows start at 154 and 230 and the document ends at 306.
    const double ys[] = {0, 76, 154, 230};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(content.trackViewsArray()[i]->frame(), QRectF(0, ys[i], 2400, 76)) << i;
    ASSERT_NE(content.lineView(), nullptr);
    EXPECT_EQ(content.lineView()->frame(), QRectF(0, 152, 2400, 2));
    EXPECT_EQ(content.height(), 306);
    auto* cell = content.trackViewsArray()[1];
    EXPECT_EQ(content.trackViewsArray()[0]->rowColor(), QColor(29, 29, 29));
    EXPECT_EQ(cell->rowColor(), QColor(34, 34, 34));
    // With both flags set, the locked shade is the one expected.
    cell->setIsSelected(true);
    cell->setIsLock(true);
    EXPECT_EQ(cell->rowColor(), QColor(0, 0, 0, 128));

    // A track list that starts with a video track has no separator and no prompt.
    TrackContentView videoOnly;
    // The separator divides audio from video, so a list without audio has none. The prompt view
    // still exists here but has no parent, which keeps it out of the document.
    videoOnly.setTracks(makeProject(0, 2)->tracks());
    EXPECT_EQ(videoOnly.lineView(), nullptr);
    EXPECT_EQ(videoOnly.emptyInfoView()->parent(), nullptr);
}

TEST_F(TrackContentViewTest, APressBetweenClipsSelectsTheGapElseTogglesTheRow)
{
    auto p = makeProject(1, 2);
    clipOn(p, 1, 0, 2);
    // The row has clips from 0 to 2 s and from 5 to 6 s, so it holds one closed gap of 3 s and
    // open space after 6 s.
    auto closing = clipOn(p, 1, 5, 1);
    build(p);
    std::vector<std::pair<std::shared_ptr<VETrackItem>, bool>> rows;
    TrackSourceView* selectedBox = nullptr;
    content.handlers.trackDidSelected = [&](TrackContentView*, const std::shared_ptr<VETrackItem>& t, bool on) {
        rows.emplace_back(t, on);
    };
    content.handlers.sourceViewDidSelected = [&](TrackContentView*, TrackSourceView* v) { selectedBox = v; };
    // x 150 at 50 points per second is 3 s: the gap from 2 s to 5 s.
    pressAt(QPointF(150, 76 + 40));
    // A gap is reported through the same handler as a clip, with the document's own selection box
    // passed as the view.
    ASSERT_NE(selectedBox, nullptr);
    EXPECT_EQ(selectedBox, content.trackSelectView());
    // The box reaches 10 points past the gap on both sides: 2 * 50 - 10 = 90 and 3 * 50 + 20 =
    // 170. Its y is 78 because row 1 lies above the 76 points of audio and the separator.
    EXPECT_EQ(selectedBox->frame(), QRectF(90, 78, 170, 76));
    // The box carries a source describing the gap, with its start, length and track, so a listener
    // can treat the gap like a clip.
    EXPECT_DOUBLE_EQ(selectedBox->source()->startTime(), 2);
    EXPECT_DOUBLE_EQ(selectedBox->source()->duration(), 3);
    EXPECT_EQ(selectedBox->source()->trackIndex(), closing->trackIndex());
    // Selecting a gap must leave the row's own selection alone.
    EXPECT_TRUE(rows.empty());
    // After the last clip there is no gap: the row's selection toggles.
    pressAt(QPointF(400, 76 + 40));
    // x 400 is 8 s, past the last clip's end at 6 s.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].first, p->tracks()[1]);
    EXPECT_TRUE(rows[0].second);
    // A locked row takes no press.
    p->tracks()[2]->setLock(true);
    // The lock is set on the track after the build, so the document is told to take up the change
    // before the press.
    content.updateTrackWithTrackItem(p->tracks()[2]);
    pressAt(QPointF(400, 2 * 76 + 40));
    EXPECT_EQ(rows.size(), 1u);
}

TEST_F(TrackContentViewTest, DropsLandByKindTrackAndWhatLiesUnderThePoint)
{
    // Rows: audio 0, video 1 and 2 (row 2 locked), at 50 points per second.
    auto p = makeProject(1, 3);
    // In points, this clip covers 100 to 250, the sticker 400 to 500 and the GIF 600 to 700, all
    // on row 1; the animated text covers 50 to 150 on row 3. The cases pick their x from these
    // spans, with 300 as an empty stretch.
    auto video = clipOn(p, 1, 2, 3);
    auto sticker = clipOn<VEImageSource>(p, 1, 8, 2);
    sticker->setSubType(VESourceSubTypeGif);
    // Sticker and GIF have the same class and sub-type; only the path sets them apart. A filter is
    // refused over this one.
    sticker->setFilePath(QStringLiteral("/downloads/PexelsModel/cat.gif"));
    auto gif = clipOn<VEImageSource>(p, 1, 12, 2);
    gif->setSubType(VESourceSubTypeGif);
    auto animated = clipOn<VETextSource>(p, 3, 1, 2);
    animated->setSubType(VESourceSubTypeAnimatedText);
    p->tracks()[2]->setLock(true);
    build(p);
    // By the cases below, 1 stands for a video file, 3 for sound and 0 for no kind at all.
    const auto file = [](int type) { return TimelineDragPayload::make(Kind::kFile, {{"SourceType", type}}); };
    struct Case {
        const char* what;
        TimelineDragPayload payload;
        QPointF point;
        bool accepted;
    };
    // Points are x and bottom-left y. With the separator the rows start at 0, 78, 154 and 230, so
    // 76 + 30 = 106 falls in row 1 and 9 * 76 = 684 is far above the top at 306.
    const Case cases[] = {
        {"video file, empty video row", file(1), {300, 76 + 30}, true},
        {"video file over a clip", file(1), {150, 76 + 30}, false},
        {"video file over the audio row", file(1), {300, 30}, false},
        {"video file over a locked row", file(1), {300, 2 * 76 + 30}, false},
        {"video file above the top row", file(1), {300, 9 * 76}, false},
        {"video file left of the origin", file(1), {-5, 76 + 30}, false},
        {"sound file, audio row", file(3), {300, 30}, true},
        {"file of no kind", file(0), {300, 76 + 30}, false},
        {"filter over a video clip", TimelineDragPayload::make(Kind::kFilter), {150, 76 + 30}, true},
        {"filter over the audio row", TimelineDragPayload::make(Kind::kFilter), {300, 30}, false},
        {"filter over a stock sticker", TimelineDragPayload::make(Kind::kFilter), {450, 76 + 30}, false},
        {"mask over a GIF", TimelineDragPayload::make(Kind::kMaskFilter), {650, 76 + 30}, false},
        {"animation over an empty stretch", TimelineDragPayload::make(Kind::kAnimation), {300, 76 + 30}, false},
        {"animation over a GIF", TimelineDragPayload::make(Kind::kAnimation), {650, 76 + 30}, true},
        {"animation over animated text", TimelineDragPayload::make(Kind::kAnimation), {100, 3 * 76 + 30}, false},
        {"sound effect on the audio row", TimelineDragPayload::make(Kind::kSound), {300, 30}, true},
        {"text on a video row", TimelineDragPayload::make(Kind::kText), {1000, 76 + 30}, true},
        {"transition where no slot lies", TimelineDragPayload::make(Kind::kTransition), {300, 76 + 30}, false},
    };
    // These calls only ask. The count of three drops further down also proves that no question was
    // reported as a drop.
    for (const auto& c : cases)
        EXPECT_EQ(content.allowAccept(c.payload, c.point), c.accepted) << c.what;

    // The drop reports the row's track, the time and the clips concerned.
    ASSERT_TRUE(content.addSourceWithPoint({250, 76 + 30}, file(1)));
    // x 150 is 3 s, inside the video clip, so that clip is passed along. The next drop, at 20 s,
    // meets no clip: the filter is still taken, but without a clip list.
    ASSERT_TRUE(content.addSourceWithPoint({150, 76 + 30}, TimelineDragPayload::make(Kind::kFilter)));
    ASSERT_TRUE(content.addSourceWithPoint({1000, 76 + 30}, TimelineDragPayload::make(Kind::kFilter)));
    ASSERT_EQ(drops.size(), 3u);
    EXPECT_FALSE(drops[0].hadClips);
    EXPECT_EQ(drops[0].track, p->tracks()[1]);
    // x 250 is exactly where the video clip ends (2 + 3 = 5 s), so a clip's end point already
    // counts as free.
    EXPECT_DOUBLE_EQ(drops[0].time, 5.0);
    EXPECT_EQ(drops[0].kind, Kind::kFile);
    EXPECT_EQ(drops[1].clips, SourceList{video});
    EXPECT_FALSE(drops[2].hadClips);
}

TEST_F(TrackContentViewTest, PayloadsAreReadOnlyFromTheirOwnTypeAndKnownKinds)
{
    QMimeData text;
    // The content is a valid payload but travels as plain text, so it must be turned down for its
    // type alone.
    text.setText(QString::fromUtf8(TimelineDragPayload::make(Kind::kText).json()));
    EXPECT_FALSE(TimelineDragPayload::fromMimeData(&text));
    QMimeData unknown;
    // Right type and well-formed JSON, but a kind the timeline does not know.
    unknown.setData(TimelineDragPayload::mimeType(), R"({"MediaDrag_TypeKey":"ScriptDragModel"})");
    EXPECT_FALSE(TimelineDragPayload::fromMimeData(&unknown));
    QMimeData broken;
    broken.setData(TimelineDragPayload::mimeType(), "{not json");
    EXPECT_FALSE(TimelineDragPayload::fromMimeData(&broken));
    QMimeData ours;
    ours.setData(TimelineDragPayload::mimeType(),
                 TimelineDragPayload::make(Kind::kTransition, {{"TransitionName", "Blend"}}).json());
    const auto payload = TimelineDragPayload::fromMimeData(&ours);
    ASSERT_TRUE(payload);
    EXPECT_EQ(payload->kind(), Kind::kTransition);
    EXPECT_EQ(payload->transitionName(), QStringLiteral("Blend"));

    // A refused drop says so to its source.
    build(makeProject(1, 1));
    QMimeData sticker;
    sticker.setData(TimelineDragPayload::mimeType(), TimelineDragPayload::make(Kind::kSticker).json());
    // Drop events count y from the top, so 30 points above the bottom is written as height minus
    // 30, which is the audio row.
    QDropEvent onAudio(QPointF(300, content.height() - 30), Qt::CopyAction, &sticker, Qt::LeftButton, Qt::NoModifier);
    // Straight to the view: the application routes drops only to drop sites on screen.
    static_cast<QObject&>(content).event(&onAudio);
    EXPECT_FALSE(onAudio.isAccepted());
    QDropEvent onVideo(QPointF(300, content.height() - 76 - 30), Qt::CopyAction, &sticker, Qt::LeftButton,
                       Qt::NoModifier);
    // The cast is needed to call event() from outside: it is public in QObject but protected in
    // QWidget. The call is virtual, so the document's own handling still runs.
    static_cast<QObject&>(content).event(&onVideo);
    EXPECT_TRUE(onVideo.isAccepted());
    // One entry after two drops: the refused one never reached the delegate.
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(drops[0].kind, Kind::kSticker);
}

TEST_F(TrackContentViewTest, SlotsShareACutWithinOneFrame)
{
    auto p = makeProject(0, 1, 25);
    auto a = clipOn(p, 0, 0, 3);
    auto b = clipOn(p, 0, 3, 3);
    build(p);
    struct Case {
        double gap;
        size_t count;
        bool shared;
    };
    // At 25 frames a second a frame is 0.04 s. A gap of 0.03 s still counts as a cut, giving three
    // slots: the first head, the shared one and the last tail. At 0.05 s both clips get their own
    // slots at the gap, which makes four.
    const Case cases[] = {{0, 3, true}, {0.03, 3, true}, {0.05, 4, false}};
    for (const auto& c : cases) {
        b->setStartTime(3 + c.gap);
        const auto items = content.fetchTransitionItems({a, b}, nullptr);
        ASSERT_EQ(items.size(), c.count) << c.gap;
        EXPECT_EQ(items[1]->transitionLocationType == VETrackTransition::kBetweenSources, c.shared) << c.gap;
    }
    // Puts the clip back on the cut before the slots are fetched again; the loop left it at 3.05
    // s.
    b->setStartTime(3);
    const auto items = content.fetchTransitionItems({a, b}, nullptr);
    // The shared slot takes one second from each side of the cut at 3 s, so it runs from 2 to 4 s.
    // The tail slot is the last second of the second clip, from 5 to 6 s.
    EXPECT_DOUBLE_EQ(items[1]->startTime, 2.0);
    EXPECT_DOUBLE_EQ(items[1]->duration, 2.0);
    EXPECT_EQ(items[1]->index, 1);
    EXPECT_DOUBLE_EQ(items[2]->startTime, 5.0);

    // A transition dropped on the shared slot of two 3 s clips lasts 1 s, half in each clip.
    content.resetTransitionInfo();
    const QPointF seam(3 * 50, 40);
    ASSERT_TRUE(content.isCanAddTransition(seam));
    ASSERT_TRUE(content.addSourceWithPoint(seam, TimelineDragPayload::make(Kind::kTransition, {{"TransitionName", "Cross"}})));
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(drops[0].clips, (SourceList{a, b}));
    // The drop is written into the clips themselves: the earlier one holds a tail half and the
    // later one a head half, 0.5 s each.
    const auto tail = a->transitionParameter()->tailTransition();
    const auto head = b->transitionParameter()->headTransition();
    ASSERT_TRUE(tail && head);
    // Type 0 marks an empty slot, so any other number shows that the dropped transition took
    // effect.
    EXPECT_NE(tail->transitionType(), 0);
    EXPECT_DOUBLE_EQ(tail->duration(), 0.5);
    EXPECT_EQ(tail->sourceLocationType(), VETransition::kSharedTail);
    EXPECT_EQ(head->sourceLocationType(), VETransition::kSharedHead);
    // Shown centred on the cut.
    TrackTransitionView* shown = nullptr;
    // The document is never shown in this test, so isVisible would be false for all slots.
    // isHidden looks only at the slot's own flag and still tells them apart.
    for (auto* v : content.transitionViewsArray())
        if (!v->isHidden())
            shown = v;
    ASSERT_NE(shown, nullptr);
    EXPECT_DOUBLE_EQ(shown->frame().center().x(), 3 * 50);
    // It sits in the document where its frame says; the two empty slots'
    // views (they took the drop by their frames) never joined it.
    EXPECT_EQ(shown->parentWidget(), &content);
    // The frame counts from the bottom left and the widget's geometry from the top left; the
    // helper converts with the document's height, so both must describe the same place.
    EXPECT_EQ(shown->geometry(), ui::widgetRectFromFrame(shown->frame(), content.height()));
    EXPECT_EQ(content.transitionViewsArray().size(), 3u);
    int slotsInside = 0;
    // Counts the slot views that are real children of the document, since the view array lists all
    // three whether they joined it or not.
    for (QObject* child : content.children())
        slotsInside += dynamic_cast<TrackTransitionView*>(child) ? 1 : 0;
    EXPECT_EQ(slotsInside, 1);
}

TEST_F(TrackContentViewTest, StrayHalvesAreReportedNotWritten)
{
    auto p = makeProject(0, 1, 25);
    auto a = clipOn(p, 0, 0, 3);
    auto half = std::make_shared<VETransition>();
    half->setTransitionType(3);
    half->setDuration(0.5);
    // The half claims to share a cut, but the clip is alone on its track and no earlier clip holds
    // the matching tail. That makes it stray.
    half->setSourceLocationType(VETransition::kSharedHead);
    a->transitionParameter()->setHeadTransition(half);
    std::vector<VEStrayTransitionHalf> reported;
    // Set before the build, because the report comes while the tracks are being taken in.
    content.handlers.strayTransitionHalves = [&](TrackContentView*, const std::vector<VEStrayTransitionHalf>& s) {
        reported = s;
    };
    build(p);
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].source, a);
    EXPECT_TRUE(reported[0].isHead);
    // The clip keeps its data until the editor clears it; the slot reads as empty meanwhile.
    EXPECT_EQ(a->transitionParameter()->headTransition()->transitionType(), 3);
    // The slot shows type 0 although the clip still holds type 3, so what is displayed and what is
    // stored differ here on purpose.
    EXPECT_EQ(content.transitionViewsArray()[0]->trackTransition()->transitionType, 0);
}

TEST_F(TrackContentViewTest, AHeaderDragMovesItsRowThroughEveryRowBetween)
{
    auto p = makeProject(0, 4);
    std::vector<std::shared_ptr<VESource>> clips;
    // One clip per row, each with its own start, so a clip that lands on the wrong row can be told
    // from its neighbours.
    for (int i = 0; i < 4; ++i)
        clips.push_back(clipOn(p, i, 1 + i, 1));
    build(p);
    // Kept by pointer, because the track's index changes during the drag.
    const auto first = p->tracks()[0];
    // The last argument is the drag's state: 1 begins it, 2 moves and 3 ends it.
    content.trackCellDragWithIndex(0, 0, 1);
    // The pointer jumps from row 0 to row 3 in one step.
    content.trackCellDragWithIndex(0, 3, 2);
    content.trackCellDragWithIndex(0, 3, 3);
    ASSERT_EQ(content.dataArray().size(), 4u);
    EXPECT_EQ(content.dataArray()[3], first);
    // Three places must agree after the move: the index of each track, the index stored in its
    // clips, and the track shown by each cell. The other three rows each slide down by one.
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(content.dataArray()[i]->trackIndex(), int64_t(i));
        for (const auto& s : content.dataArray()[i]->sources())
            EXPECT_EQ(s->trackIndex(), int64_t(i));
        EXPECT_EQ(content.trackViewsArray()[i]->trackItem(), content.dataArray()[i]);
    }
    EXPECT_EQ(clips[0]->trackIndex(), 3);
    // An all-video document has no separator, yet the clip's view is expected 2 points above the
    // row's bottom: 3 * 76 + 2 = 230.
    EXPECT_EQ(content.sourceContentView()->fetchSourceViewWithSource(clips[0])->frame().y(), 3 * 76 + 2);
    // Positions outside the rows are ignored.
    content.moveupTrack(3);
    content.movedownTrack(0);
    // With four rows the last index is 3, so 9 names no row and the order must stand.
    content.exChangeTrackIndex(0, 9);
    EXPECT_EQ(content.dataArray()[3], first);
}
