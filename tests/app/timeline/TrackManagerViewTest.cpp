#include "DropsTo.h"
#include "timeline/EditorTimeLineView.h"
#include "timeline/TrackAudioSourceView.h"
#include "timeline/TimeCursorLineView.h"
#include "timeline/TrackContentView.h"
#include "timeline/TrackIndexView.h"
#include "timeline/TrackIndexViewCell.h"
#include "timeline/TrackSourceContentView.h"
#include "timeline/TrackManagerView.h"
#include "projects/TrackMark.h"
#include "timeline/TrackMarkItemView.h"
#include "timeline/TrackSourceView.h"
#include "timeline/TrackTextSourceView.h"
#include "timeline/TrackTransitionView.h"
#include "timeline/TrackVideoSourceView.h"
#include "timeline/TrackView.h"
#include "timeline/TimelineDragPayload.h"

#include "editing/ProjectEditManager.h"

#include "Core/Parameters/VEKeyFramesParameter.h"
#include "Core/Player/VEImageCache.h"
#include "Core/Project/VEAudioSource.h"
#include "Core/Project/VEKeyFramesPoint.h"
#include "Core/Project/VETextSource.h"
#include "Core/Project/VEVideoSource.h"
#include "Core/Project/VETrackTransition.h"
#include "Core/Project/VETransitionParameter.h"

#include "TimelineFixture.h"
#include "engine/Player/StripCellsCheck.h"

#include "platform/ui/BottomLeftFrame.h"
#include "uikit/BaseButton.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QWindow>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <set>
#include <thread>

using timelinefixture::clipOn;
using timelinefixture::makeProject;
using timelinefixture::mouseAt;
using SourceList = std::vector<std::shared_ptr<VESource>>;

namespace {

void sendToTrack(QWidget* widget, QEvent::Type type, QPointF at, Qt::MouseButton button = Qt::LeftButton)
{
    auto event = mouseAt(widget, type, at, button);
    QApplication::sendEvent(widget, &event);
}

// A timeline 900 x 420 on screen: 704 points of visible rows after the 196-point column.
struct Timeline {
    TrackManagerView view;
    std::vector<std::pair<double, int64_t>> times;
    explicit Timeline(const std::shared_ptr<VEProject>& project)
    {
        view.setProject(project);
        view.show();
        view.handlers.timeChangeHandle = [this](double t, int64_t s) { times.emplace_back(t, s); };
    }
    double w() const { return ProjectEditManager::projectEditManager().widthOfSeconds(); }
};

} // namespace

TEST(TrackManagerView, AProjectWithoutClipsDisablesThePlayheadAndShowsTheHint)
{
    auto project = makeProject(1, 2);
    Timeline t(project);
    EXPECT_FALSE(t.view.timeCursorView()->isCursorEnabled());
    EXPECT_TRUE(t.view.trackView()->isEmptyViewShown());
    // A ruler click changes nothing and reports nothing.
    auto* ruler = t.view.editorTimeLineView();
    sendToTrack(ruler, QEvent::MouseButtonPress, QPointF(300, 25));
    sendToTrack(ruler, QEvent::MouseButtonRelease, QPointF(300, 25));
    EXPECT_TRUE(t.times.empty());
    EXPECT_EQ(t.view.currentTime(), 0);
    // A project of 0 s fits at zoom 0.5 and its document is exactly as wide as the rows.
    EXPECT_DOUBLE_EQ(t.view.trackAutoFit(), 0.5);
    EXPECT_EQ(t.view.trackView()->documentView()->width(), t.view.trackView()->width());
}

TEST(TrackManagerView, RulerClicksSeekToAFrameFromZero)
{
    auto project = makeProject(1, 2, 25);
    clipOn(project, 1, 0, 8);
    Timeline t(project);
    ASSERT_TRUE(t.view.timeCursorView()->isCursorEnabled());
    auto* ruler = t.view.editorTimeLineView();
    // 1.23 s at 25 fps rounds to 31 frames.
    sendToTrack(ruler, QEvent::MouseButtonPress, QPointF(1.23 * t.w(), 25));
    sendToTrack(ruler, QEvent::MouseButtonRelease, QPointF(1.23 * t.w(), 25));
    ASSERT_EQ(t.times.size(), 1u);
    EXPECT_NEAR(t.times[0].first, 31 / 25.0, 1e-9);
    EXPECT_EQ(t.times[0].second, 3);
    // Left of time 0: the playhead goes to 0.
    sendToTrack(ruler, QEvent::MouseButtonPress, QPointF(-20, 25));
    sendToTrack(ruler, QEvent::MouseButtonRelease, QPointF(-20, 25));
    EXPECT_EQ(t.times.back(), std::make_pair(0.0, int64_t(3)));
}

TEST(TrackManagerView, PlayheadDragLandsOnFramesAndStopsAtTheVisibleEdgeWhileDragging)
{
    auto project = makeProject(1, 2, 30);
    clipOn(project, 1, 0, 600);
    Timeline t(project);
    t.view.updateTrackWithZoom(1, 3, false); // 1080 points per second
    t.view.updateTimeCursorViewWithTime(0.1);
    auto* playhead = t.view.timeCursorView();
    // The pointer's places are taken in the playhead's superview, as the playhead moves under it.
    QWidget* superview = playhead->parentWidget();
    const QPointF at = playhead->mapTo(superview, QPointF(5, 100));
    auto sendAt = [&](QEvent::Type type, QPointF p) { sendToTrack(playhead, type, playhead->mapFrom(superview, p)); };
    // 7.4 frames to the right of 0.1 s: the playhead lands on frame 3 + 7 = 10.
    sendAt(QEvent::MouseButtonPress, at);
    sendAt(QEvent::MouseMove, at + QPointF(t.w() * 7.4 / 30, 0));
    ASSERT_EQ(t.times.size(), 2u);
    EXPECT_NEAR(t.times[0].first, 0.1, 1e-12);
    EXPECT_EQ(t.times[0].second, 1);
    EXPECT_NEAR(t.times[1].first, 10 / 30.0, 1e-9);
    EXPECT_EQ(t.times[1].second, 2);
    EXPECT_NEAR(t.view.timeCursorViewOriginX(), 196 + t.w() * 10 / 30.0 - 1, 1e-6);

    // Far past the right edge: held at the last visible time while dragging...
    sendAt(QEvent::MouseMove, at + QPointF(5000, 0));
    const double lastVisible = 704 / t.w();
    EXPECT_NEAR(t.times.back().first, std::nearbyint(float(lastVisible * 30)) / 30.0, 1e-9);
    // ...and taken from the raw offset at release, hidden and parked at the edge.
    sendAt(QEvent::MouseButtonRelease, at + QPointF(5000, 0));
    EXPECT_EQ(t.times.back().second, 3);
    EXPECT_NEAR(t.times.back().first, std::nearbyint(float((0.1 + 5000 / t.w()) * 30)) / 30.0, 1e-9);
    EXPECT_TRUE(playhead->isHiddenCursor());
    EXPECT_DOUBLE_EQ(t.view.timeCursorViewOriginX(), 196 + 704 - 1);
}

TEST(TrackManagerView, RulerZoomStatesApplyResizeAndCentre)
{
    auto project = makeProject(1, 2);
    clipOn(project, 1, 0, 120);
    Timeline t(project);
    std::vector<std::pair<double, int64_t>> zooms;
    t.view.handlers.zoomChange = [&](TrackManagerView*, double z, int64_t s) { zooms.emplace_back(z, s); };
    auto* ruler = t.view.editorTimeLineView();
    const int before = t.view.trackView()->documentView()->width();
    // A press (state 1) changes nothing.
    sendToTrack(ruler, QEvent::MouseButtonPress, QPointF(100, 25));
    EXPECT_TRUE(zooms.empty());
    EXPECT_DOUBLE_EQ(t.view.zoom(), 0.5);
    // State 2 applies the zoom but leaves the document as it was.
    std::this_thread::sleep_for(std::chrono::milliseconds(170));
    sendToTrack(ruler, QEvent::MouseMove, QPointF(100 + 0.3 * 704, 25));
    ASSERT_EQ(zooms.size(), 1u);
    EXPECT_NEAR(t.view.zoom(), 0.95, 1e-9);
    EXPECT_EQ(t.view.trackView()->documentView()->width(), before);
    // State 3 sizes the document for 120 s at the new scale.
    sendToTrack(ruler, QEvent::MouseButtonRelease, QPointF(100 + 0.3 * 704, 25));
    EXPECT_EQ(zooms.back().second, 3);
    EXPECT_EQ(t.view.trackView()->documentView()->width(), int(std::ceil(120 * t.w())));
}

TEST(TrackManagerView, ClipViewsSitAtTheirStartsTracksAndScale)
{
    // Five tracks: audio 0 and 1, video 2 to 4 (2 points higher than the audio rows).
    auto project = makeProject(2, 3);
    auto a = clipOn(project, 2, 2.5, 2);
    auto b = clipOn<VEAudioSource>(project, 1, 7.25, 1.5);
    auto c = clipOn(project, 4, 7.25, 0.0001);
    Timeline t(project);
    for (double zoom : {0.5, 1.0, 0.13}) {
        t.view.updateTrackWithZoom(zoom, 3, false);
        const double w = t.w();
        struct Case {
            std::shared_ptr<VESource> clip;
            QRectF frame;
        };
        const Case cases[] = {
            {a, QRectF(2.5 * w - 10, 2 * 76 + 2, std::max(2 * w, 1.0) + 20, 76)},
            // Narrower than a point at the widest zoom: a body a point wide.
            {b, QRectF(7.25 * w - 10, 76, std::max(1.5 * w, 1.0) + 20, 76)},
            {c, QRectF(7.25 * w - 10, 4 * 76 + 2, std::max(0.0001 * w, 1.0) + 20, 76)},
        };
        for (const auto& cs : cases) {
            EXPECT_EQ(t.view.trackView()->frameForSource(*cs.clip), cs.frame) << zoom;
            // A clip far out of sight has no view; at the widest zoom every clip is in sight.
            auto* view = t.view.trackView()->sourceViewFor(cs.clip);
            if (zoom < 0.5)
                ASSERT_NE(view, nullptr);
            if (!view)
                continue;
            EXPECT_EQ(view->frame(), cs.frame) << zoom;
            EXPECT_EQ(view->body().frame, QRectF(10, 0, cs.frame.width() - 20, 76)) << zoom;
        }
    }
}

TEST(TrackManagerView, OnlyClipsAndSlotsNearTheShownPartHaveViewsAndAScrollMakesTheRest)
{
    // Sixty 3 s clips every 4 s on the top row, far longer than a page at the detailed zoom.
    auto project = makeProject(1, 2);
    std::vector<std::shared_ptr<VEVideoSource>> clips;
    for (int i = 0; i < 60; ++i)
        clips.push_back(clipOn(project, 2, 4.0 * i + 0.5, 3));
    // A fade on the head of a clip near the end: its slot is out of sight at first.
    auto fade = std::make_shared<VETransition>();
    fade->setTransitionType(3);
    fade->setDuration(0.5);
    fade->setSourceLocationType(VETransition::kOwn);
    clips[57]->transitionParameter()->setHeadTransition(fade);
    Timeline t(project);
    t.view.updateTrackWithZoom(1, 3, false);
    auto* rows = t.view.trackView()->scrollView();
    auto check = [&](const char* when) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QRectF shown = ui::documentVisibleRect(rows);
        ASSERT_LT(shown.width(), 60 * 4 * t.w() / 3) << when;
        size_t expected = 0;
        for (const auto& clip : clips) {
            const QRectF frame = t.view.trackView()->frameForSource(*clip);
            const bool near = frame.right() > shown.left() - 100 && frame.left() < shown.right() + 100;
            expected += near;
            EXPECT_EQ(t.view.trackView()->sourceViewFor(clip) != nullptr, near) << when << " " << frame.x();
        }
        EXPECT_EQ(t.view.trackView()->sourceViews().size(), expected) << when;
        for (TrackTransitionView* slot : t.view.trackView()->transitionViews())
            EXPECT_TRUE(slot->frame().intersects(shown.adjusted(-100, -76, 100, 76))) << when << " " << slot->frame().x();
    };
    auto fadeSlot = [&]() -> TrackTransitionView* {
        for (TrackTransitionView* slot : t.view.trackView()->transitionViews())
            if (slot->trackTransition()->transitionType == 3)
                return slot;
        return nullptr;
    };
    check("at the start");
    EXPECT_EQ(fadeSlot(), nullptr);
    // One page on, then to the fade: views follow, and the fade's badge shows.
    ui::scrollPoint(rows, QPointF(ui::documentVisibleRect(rows).right(), ui::documentVisibleRect(rows).y()));
    check("a page on");
    ui::scrollPoint(rows, QPointF(clips[57]->startTime() * t.w() - 200, ui::documentVisibleRect(rows).y()));
    check("at the fade");
    TrackTransitionView* badge = fadeSlot();
    ASSERT_NE(badge, nullptr);
    EXPECT_FALSE(badge->isHidden());
    EXPECT_EQ(badge->trackTransition()->transitionSources.front(), clips[57]);
}

TEST(TrackManagerView, ViewsOfClipsThatLeftSightShowTheClipsThatComeIntoIt)
{
    // Rows: sound 0, video 1 and 2. Forty 3 s clips every 4 s on each; the
    // first ten of each row carry what a view must not keep for another clip:
    // a missing sound file's cover, animated text, a 2x speed badge.
    auto project = makeProject(1, 2);
    std::vector<std::shared_ptr<VEAudioSource>> sounds;
    std::vector<std::shared_ptr<VETextSource>> texts;
    std::vector<std::shared_ptr<VEVideoSource>> videos;
    for (int i = 0; i < 40; ++i) {
        const bool marked = i < 10;
        sounds.push_back(clipOn<VEAudioSource>(project, 0, 4.0 * i + 0.5, 3));
        sounds.back()->setIsFileExist(!marked);
        videos.push_back(clipOn<VEVideoSource>(project, 1, 4.0 * i + 0.5, 3));
        videos.back()->setSpeed(marked ? 2 : 1);
        texts.push_back(clipOn<VETextSource>(project, 2, 4.0 * i + 0.5, 3));
        texts.back()->setText(QStringLiteral("text %1").arg(i));
        if (marked)
            texts.back()->setSubType(VESourceSubTypeAnimatedText);
    }
    Timeline t(project);
    t.view.updateTrackWithZoom(1, 3, false);
    auto* rows = t.view.trackView()->scrollView();
    auto* track = t.view.trackView();
    std::set<TrackSourceView*> firstPage;
    for (TrackSourceView* v : track->sourceViews()) {
        firstPage.insert(v);
        v->updateFileState();
    }
    ASSERT_FALSE(track->sourceViewFor(sounds[10])) << "a page is less than ten clips";
    auto* firstSound = dynamic_cast<TrackAudioSourceView*>(track->sourceViewFor(sounds[0]));
    ASSERT_TRUE(firstSound);
    ASSERT_TRUE(firstSound->showsFileLost());

    // Past the marked clips, then back.
    for (const double at : {30 * 4.0, 0.0}) {
        ui::scrollPoint(rows, QPointF(at * t.w(), ui::documentVisibleRect(rows).y()));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        size_t reused = 0;
        for (int i = 0; i < 40; ++i) {
            const bool marked = i < 10;
            auto* sound = dynamic_cast<TrackAudioSourceView*>(track->sourceViewFor(sounds[size_t(i)]));
            auto* video = track->sourceViewFor(videos[size_t(i)]);
            auto* text = dynamic_cast<TrackTextSourceView*>(track->sourceViewFor(texts[size_t(i)]));
            if (!sound || !video || !text)
                continue;
            reused += firstPage.count(sound) + firstPage.count(video) + firstPage.count(text);
            // As on a new view: the cover shows once the view is told the file is missing.
            EXPECT_FALSE(sound->showsFileLost()) << at << " " << i;
            EXPECT_EQ(sound->body().backgroundColor, TrackSourceView::colorsForSource(*sounds[size_t(i)]).first) << i;
            EXPECT_EQ(text->titleText(), marked ? QString() : QStringLiteral("text %1").arg(i)) << at << " " << i;
            EXPECT_EQ(text->subTitleText(), marked ? QStringLiteral("text %1").arg(i) : QString()) << at << " " << i;
            EXPECT_EQ(video->speedContentView() && !video->speedContentView()->isHidden(), marked) << at << " " << i;
            EXPECT_FALSE(video->isSelected());
        }
        if (at > 0)
            EXPECT_GT(reused, 0u) << "the views of the first page show the clips of the last";
    }

    // Out to every clip in sight, then in again: no more views are kept than are in sight.
    t.view.updateTrackWithZoom(0, 3, false);
    ASSERT_EQ(track->sourceViews().size(), 120u);
    t.view.updateTrackWithZoom(1, 3, false);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const auto made = track->trackContentView()->sourceContentView()->findChildren<TrackSourceView*>(
        QString(), Qt::FindDirectChildrenOnly);
    EXPECT_LE(made.size(), 2 * track->sourceViews().size());
}

TEST(TrackManagerView, SnapLineFollowsStatesAndHidesLeftOfTheVisibleArea)
{
    auto project = makeProject(1, 2);
    clipOn(project, 1, 0, 300);
    Timeline t(project);
    t.view.updateTrackWithZoom(0.7, 3, false);
    t.view.scrollToTime(10);
    const double scrolled = ui::documentVisibleRect(t.view.trackView()->scrollView()).x();
    ASSERT_GT(scrolled, 0);
    auto* line = t.view.adsorptionLineView();
    t.view.updateAdsorptionLineViewWithStartTime(12, 2);
    EXPECT_TRUE(line->isVisibleTo(&t.view));
    EXPECT_NEAR(t.view.adsorptionLineViewOriginX(), 12 * t.w() - scrolled + 201, 1e-6);
    // State 1 left of the visible part moves the line but leaves it shown.
    t.view.updateAdsorptionLineViewWithStartTime(1, 1);
    EXPECT_TRUE(line->isVisibleTo(&t.view));
    EXPECT_NEAR(t.view.adsorptionLineViewOriginX(), t.w() - scrolled + 201, 1e-6);
    t.view.updateAdsorptionLineViewWithStartTime(1, 2);
    EXPECT_FALSE(line->isVisibleTo(&t.view));
    t.view.updateAdsorptionLineViewWithStartTime(12, 2);
    t.view.updateAdsorptionLineViewWithStartTime(12, 3);
    EXPECT_FALSE(line->isVisibleTo(&t.view));
}

namespace {

// A library drag as the window gets it from the platform: the entry (always
// followed by a move), moves and the drop, each at a point of the rows
// (bottom-left), the move carrying the window's last answer as the platform
// does. What the drop handler was given is recorded.
struct LibraryDrag {
    TrackManagerView& view;
    QMimeData data;
    bool accepted = false;
    LibraryDrag(TrackManagerView& v, const TimelineDragPayload& payload) : view(v)
    {
        data.setData(TimelineDragPayload::mimeType(), payload.json());
    }
    QPointF inWindow(QPointF rows) const
    {
        TrackContentView* content = view.trackView()->trackContentView();
        return content->mapTo(&view, QPointF(rows.x(), content->height() - rows.y()));
    }
    void enter(QPointF rows)
    {
        QDragEnterEvent entry(inWindow(rows).toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view.windowHandle(), &entry);
        accepted = entry.isAccepted() && entry.dropAction() != Qt::IgnoreAction;
        move(rows);
    }
    bool move(QPointF rows)
    {
        QDragMoveEvent step(inWindow(rows).toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        step.setDropAction(accepted ? Qt::CopyAction : Qt::IgnoreAction);
        step.setAccepted(accepted);
        QCoreApplication::sendEvent(view.windowHandle(), &step);
        accepted = step.isAccepted();
        return accepted;
    }
    bool drop(QPointF rows)
    {
        QDropEvent drop(inWindow(rows), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view.windowHandle(), &drop);
        return drop.isAccepted();
    }
};

} // namespace

TEST(TrackManagerView, LibraryDragsAreDecidedAtEachMoveAndAtTheDropWithTheSnapLineFollowing)
{
    using Kind = TimelineDragPayload::Kind;
    // Audio row 0; video row 1 with two touching clips, 2 to 5 s and 5 to 8 s.
    auto project = makeProject(1, 2, 25);
    auto first = clipOn(project, 1, 2, 3);
    auto second = clipOn(project, 1, 5, 3);
    Timeline t(project);
    t.view.updateTrackWithZoom(0.7, 3, false);
    const double w = t.w();
    ASSERT_GT(1.5 * w, 24) << "a clip's middle lies clear of its transition slots";
    struct Dropped {
        Kind kind;
        std::shared_ptr<VETrackItem> track;
        SourceList clips;
        double time = 0;
        std::shared_ptr<VETrackTransition> slot;
    };
    std::vector<Dropped> dropped;
    DropsTo dropsTo([&](const SourceList* clips, const std::shared_ptr<VETrackItem>& track,
                        const TimelineDragPayload& payload, double time, const std::shared_ptr<VETrackTransition>& slot) {
        dropped.push_back({payload.kind(), track, clips ? *clips : SourceList{}, time, slot});
    });
    t.view.setDelegate(&dropsTo);
    // Whole points, as the pointer stands.
    auto at = [w](double seconds, double y) { return QPointF(std::round(seconds * w), y); };
    const auto audioRow = project->tracks()[0];
    const auto videoRow = project->tracks()[1];
    struct Case {
        const char* what;
        TimelineDragPayload payload;
        std::vector<QPointF> refused; // the entry, then moves where it may not land
        QPointF lands;
        std::shared_ptr<VETrackItem> track;
        SourceList clips;
    };
    const Case cases[] = {
        {"a sound dragged straight down from the video row", TimelineDragPayload::make(Kind::kSound),
         {at(10, 76 + 40), at(10, 76 + 10)}, at(10, 30), audioRow, {}},
        {"a transition dragged diagonally from the audio row onto the seam",
         TimelineDragPayload::make(Kind::kTransition, {{"TransitionName", "Blend"}}),
         {at(3.5, 30), at(3.5, 76 + 40), at(4.2, 76 + 45)}, at(5, 76 + 50), videoRow, {first, second}},
        {"a filter dragged up from the audio row onto a clip", TimelineDragPayload::make(Kind::kFilter),
         {at(3.5, 30), at(3.5, 60)}, at(3.5, 76 + 40), videoRow, {first}},
    };
    for (const Case& c : cases) {
        dropped.clear();
        LibraryDrag drag(t.view, c.payload);
        drag.enter(c.refused.front());
        EXPECT_FALSE(drag.accepted) << c.what << ": may not land where it entered";
        for (size_t i = 1; i < c.refused.size(); ++i)
            EXPECT_FALSE(drag.move(c.refused[i])) << c.what << ", move " << i;
        EXPECT_TRUE(drag.move(c.lands)) << c.what;
        if (c.payload.kind() == Kind::kSound) {
            // The snap line stands at the time the drop would land at.
            EXPECT_TRUE(t.view.adsorptionLineView()->isVisibleTo(&t.view)) << c.what;
            EXPECT_NEAR(t.view.adsorptionLineViewOriginX(), c.lands.x() + 201, 1e-6) << c.what;
        }
        EXPECT_TRUE(drag.drop(c.lands)) << c.what;
        ASSERT_EQ(dropped.size(), 1u) << c.what;
        EXPECT_EQ(dropped[0].kind, c.payload.kind()) << c.what;
        EXPECT_EQ(dropped[0].track, c.track) << c.what;
        EXPECT_EQ(dropped[0].clips, c.clips) << c.what;
        EXPECT_NEAR(dropped[0].time, c.lands.x() / w, 1e-9) << c.what;
        EXPECT_EQ(dropped[0].slot != nullptr, c.payload.kind() == Kind::kTransition) << c.what;
        EXPECT_FALSE(t.view.adsorptionLineView()->isVisibleTo(&t.view)) << c.what << ": hidden after the drop";
    }
    // Refused at the drop itself, wherever the last move was taken: nothing lands.
    dropped.clear();
    LibraryDrag late(t.view, TimelineDragPayload::make(Kind::kSound));
    late.enter(at(10, 30));
    ASSERT_TRUE(late.accepted);
    EXPECT_FALSE(late.drop(at(10, 76 + 40)));
    EXPECT_TRUE(dropped.empty());
}

TEST(TrackManagerView, AMarkerUnderThePlayheadTakesItsOwnDoubleClick)
{
    auto project = makeProject(1, 2, 25);
    clipOn(project, 1, 0, 20);
    auto mark = TrackMark::initWithInfo({{"markID", "m"}, {"markTime", "4.0"}, {"markColor", "#F58929"}});
    timelinefixture::marksOf(project).addTrackMark(mark);
    Timeline t(project);
    t.view.updateTrackWithZoom(0.7, 3, false);
    std::vector<std::shared_ptr<TrackMark>> edited;
    t.view.handlers.trackMarkEditHandle = [&](TrackManagerView*, const std::shared_ptr<TrackMark>& m) {
        edited.push_back(m);
    };
    // Through the window, which hands each press to the widget under it.
    auto pressAt = [&](QEvent::Type type, QPoint at) {
        const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(at), QPointF(at), QPointF(t.view.mapToGlobal(at)), Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(t.view.windowHandle(), &event);
    };
    struct Case {
        const char* what;
        double playhead;
    };
    // The first press brings the playhead onto the flag, whichever time it stood at.
    for (const Case c : {Case{"the playhead elsewhere", 1.0}, Case{"the playhead on the marker", 4.0}}) {
        edited.clear();
        t.view.seekToTime(c.playhead);
        const auto flags = t.view.editorTimeLineView()->markItemViews();
        ASSERT_EQ(flags.size(), 1u) << c.what;
        const QPoint middle = flags[0]->mapTo(&t.view, QPoint(5, 7));
        // As the platform hands a double click over: the second press, then the double click.
        pressAt(QEvent::MouseButtonPress, middle);
        pressAt(QEvent::MouseButtonRelease, middle);
        pressAt(QEvent::MouseButtonPress, middle);
        pressAt(QEvent::MouseButtonDblClick, middle);
        pressAt(QEvent::MouseButtonRelease, middle);
        EXPECT_NEAR(t.view.currentTime(), 4.0, 1e-9) << c.what;
        ASSERT_EQ(edited.size(), 1u) << c.what;
        EXPECT_EQ(edited[0], mark) << c.what;
    }
    // Away from the flags the needle still takes its own drag.
    t.view.seekToTime(10.0);
    EXPECT_TRUE(t.view.timeCursorView()->mask().isEmpty());
}

TEST(TrackManagerView, ReordersKeepTheViewsTrackListSoLaterInsertsLandRight)
{
    auto project = makeProject(2, 3);
    Timeline t(project);
    const auto tracks = project->tracks();
    t.view.exChangeTrackIndex(2, 4);
    const std::vector<std::shared_ptr<VETrackItem>> moved{tracks[0], tracks[1], tracks[3], tracks[4], tracks[2]};
    EXPECT_EQ(t.view.dataArray(), moved);
    EXPECT_EQ(t.view.trackIndexView()->dataArray(), moved);
    t.view.moveupTrack(0);
    EXPECT_EQ(t.view.dataArray()[0], tracks[1]);
    auto added = std::make_shared<VETrackItem>();
    added->setTrackType(VETrackTypeVideo);
    added->setTrackIndex(3);
    t.view.addTracks({added});
    EXPECT_EQ(t.view.dataArray()[3], added);
    EXPECT_EQ(t.view.dataArray()[4], tracks[4]);
    EXPECT_EQ(t.view.trackIndexView()->dataArray(), t.view.dataArray());
}

TEST(TrackManagerView, ScrollingToATrackLeavesAPartlyVisibleRowAlone)
{
    auto project = makeProject(5, 5);
    Timeline t(project);
    auto* rows = t.view.trackView()->scrollView();
    // About five of the ten rows show.
    const double shown = rows->viewport()->height();
    ui::scrollPoint(rows, QPointF(0, 0));
    t.view.scroolToTrackIndex(4); // partly visible at the top
    EXPECT_DOUBLE_EQ(ui::documentVisibleRect(rows).y(), 0);
    t.view.scroolToTrackIndex(8);
    EXPECT_DOUBLE_EQ(ui::documentVisibleRect(rows).y(), std::min(8 * 76.0, 10 * 76 + 2 - shown));
    // The column follows the rows.
    EXPECT_EQ(ui::documentVisibleRect(t.view.trackIndexView()->scrollView()).y(), ui::documentVisibleRect(rows).y());
}

TEST(TrackManagerView, DeletingTheLastClipsReturnsThePlayheadToZero)
{
    auto project = makeProject(1, 2);
    auto a = clipOn(project, 1, 0, 4);
    Timeline t(project);
    t.view.updateTimeCursorViewWithTime(3);
    project->removeSources({a}, VEProject::kHandleTypeOverwrite);
    project->resetDuration();
    t.view.deleteSources({a});
    EXPECT_EQ(t.view.currentTime(), 0);
    EXPECT_FALSE(t.view.timeCursorView()->isCursorEnabled());
    EXPECT_EQ(t.view.trackView()->sourceViewFor(a), nullptr);
}

TEST(TrackManagerView, TheWheelScrollsTheRowsAndZoomsWithControl)
{
    auto project = makeProject(5, 5);
    clipOn(project, 6, 0, 300);
    Timeline t(project);
    std::vector<std::pair<double, int64_t>> zooms;
    t.view.handlers.zoomChange = [&](TrackManagerView*, double z, int64_t s) { zooms.emplace_back(z, s); };
    auto* rows = t.view.trackView()->scrollView();
    auto wheel = [&](QWidget* target, int dy, Qt::KeyboardModifiers modifiers) {
        QWheelEvent event(QPointF(50, 50), target->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, dy), Qt::NoButton,
                          modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &event);
    };
    // The rows open at their top (the video rows); the wheel turned towards the user goes down.
    const double top = ui::documentVisibleRect(rows).y();
    wheel(rows->viewport(), -120, Qt::NoModifier);
    EXPECT_LT(ui::documentVisibleRect(rows).y(), top);
    EXPECT_EQ(ui::documentVisibleRect(t.view.trackIndexView()->scrollView()).y(), ui::documentVisibleRect(rows).y());
    // Shift turns it across; the ruler follows the rows.
    wheel(rows->viewport(), -240, Qt::ShiftModifier);
    EXPECT_GT(ui::documentVisibleRect(rows).x(), 0);
    EXPECT_EQ(ui::documentVisibleRect(t.view.timelineScrollView()).x(), ui::documentVisibleRect(rows).x());
    // Control zooms a hundredth a notch and says so with state 3.
    wheel(rows->viewport(), 240, Qt::ControlModifier);
    EXPECT_NEAR(t.view.zoom(), 0.52, 1e-9);
    ASSERT_EQ(zooms.size(), 1u);
    EXPECT_EQ(zooms[0].second, 3);
    EXPECT_DOUBLE_EQ(t.w(), t.view.editorTimeLineView()->widthOfSecond());
}

TEST(TrackManagerView, AHeaderKeyframeJumpSeeksMarksThePointAndReportsTheTimeThenTheKeyframe)
{
    auto project = makeProject(1, 2, 25);
    auto clip = clipOn(project, 1, 2.5, 4.75);
    std::vector<std::shared_ptr<VEKeyFramesPoint>> points;
    for (double at : {1.5, 3.26}) {
        points.push_back(std::make_shared<VEKeyFramesPoint>());
        points.back()->setTime(at);
        clip->keyFramesParameter()->keyframePoints().push_back(points.back());
    }
    Timeline t(project);
    std::vector<std::shared_ptr<VEKeyFramesPoint>> picked;
    t.view.handlers.keyframeSelected = [&](TrackIndexViewCell*, const std::shared_ptr<VETrackItem>& track,
                                           const std::shared_ptr<VESource>& source,
                                           const std::shared_ptr<VEKeyFramesPoint>& point) {
        EXPECT_EQ(track, project->tracks()[1]);
        EXPECT_EQ(source, clip);
        // The time is reported before the keyframe.
        EXPECT_EQ(t.times.size(), 2u);
        picked.push_back(point);
    };
    TrackIndexViewCell* header = nullptr;
    for (TrackIndexViewCell* cell : t.view.trackIndexView()->cellsArray())
        if (cell->trackItem() == project->tracks()[1])
            header = cell;
    ASSERT_NE(header, nullptr);
    auto* jump = header->buttonOfType(TrackIndexViewCell::kKeyframeJump);
    ASSERT_NE(jump, nullptr);
    // From exactly the first point's time the next one is taken: 2.5 + 3.26 = 5.76 s, frame 144.
    t.view.seekToTime(4.0);
    jump->click();
    EXPECT_NEAR(t.view.currentTime(), 5.76, 1e-9);
    EXPECT_EQ(t.times, (std::vector<std::pair<double, int64_t>>{{t.view.currentTime(), 1}, {t.view.currentTime(), 3}}));
    EXPECT_EQ(picked, std::vector<std::shared_ptr<VEKeyFramesPoint>>{points[1]});
    EXPECT_EQ(t.view.currentKeyframePoints(), std::vector<std::shared_ptr<VEKeyFramesPoint>>{points[1]});
    TrackSourceView* view = t.view.trackView()->trackContentView()->sourceContentView()->fetchSourceViewWithSource(clip);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->keyframePointViewsArray().size(), 2u);
    EXPECT_FALSE(view->keyframePointViewsArray()[0]->isSelected());
    EXPECT_TRUE(view->keyframePointViewsArray()[1]->isSelected());
    // Past the last point the jump wraps to the first.
    t.times.clear();
    jump->click();
    EXPECT_NEAR(t.view.currentTime(), 4.0, 1e-9);
    EXPECT_EQ(picked.back(), points[0]);
    EXPECT_TRUE(view->keyframePointViewsArray()[0]->isSelected());
    EXPECT_FALSE(view->keyframePointViewsArray()[1]->isSelected());
}

// A long clip of a real file, scrolled along and zoomed: the strip's cells
// show the pictures of their own times (or nothing, or the one just before,
// while theirs are on the way) at every step, and once the timeline rests,
// each its own picture at the cell's size.
TEST(TrackManagerView, AfterAScrollOrAZoomTheStripShowsThePicturesOfItsOwnTimes)
{
    VEImageCache::clearCache();
    // 20 s at 25 fps.
    const QString path = stripcheck::patternMovie(QStringLiteral("long_strip"), 96, 40, 500);
    ASSERT_FALSE(path.isEmpty());
    auto project = makeProject(0, 1, 25);
    auto clip = VESource::sourceWithFilePath(path);
    ASSERT_TRUE(clip);
    clip->setDuration(20);
    project->addSource(clip, 0, 0, VEProject::kHandleTypeOverwrite, {});
    project->resetDuration();
    Timeline t(project);
    t.view.setFrame(QRectF(0, 0, 900, 420));
    t.view.updateTrackWithZoom(0.72, 3, false);
    auto* clipView = dynamic_cast<TrackVideoSourceView*>(t.view.trackView()->sourceViewFor(clip));
    ASSERT_NE(clipView, nullptr);
    VEThumbView* strip = clipView->thumbView();
    // Pumps until the strip shows its own pictures, checking it at every turn.
    const auto rest = [&](const char* when) {
        SCOPED_TRACE(when);
        QStringList seen;
        const bool settled = testsupport::pumpMainUntil(
            [&] {
                seen << stripcheck::problems(*strip, 25, false);
                return !strip->thumbViews().isEmpty() && stripcheck::problems(*strip, 25, true).isEmpty();
            },
            120);
        seen.removeDuplicates();
        EXPECT_TRUE(seen.isEmpty()) << seen.join('\n').toStdString();
        EXPECT_TRUE(settled) << stripcheck::problems(*strip, 25, true).join('\n').toStdString();
    };
    rest("at the start");
    t.view.scrollToTime(9);
    rest("scrolled to 9 s");
    t.view.updateTrackWithZoom(0.85, 3, false);
    rest("zoomed in");
    t.view.scrollToTime(2.5);
    rest("scrolled back to 2.5 s");
    t.view.updateTrackWithZoom(0.6, 3, false);
    rest("zoomed out");
    VEImageCache::clearCache();
}

// A zoom lays each strip in sight out once, at the new scale, with the frame
// its clip's view takes: no layout at the old scale first (the pictures of
// the new times are asked for once the zoom settles, as above).
TEST(TrackManagerView, AZoomLaysEachStripInSightOutOnceAtTheNewScale)
{
    VEImageCache::clearCache();
    const QString path = stripcheck::patternMovie(QStringLiteral("zoom_strips"), 96, 40, 250);
    ASSERT_FALSE(path.isEmpty());
    auto project = makeProject(0, 1, 25);
    const struct {
        double start;
        double duration;
    } clips[] = {{0, 4}, {4, 6.5}, {10.5, 2.5}};
    std::vector<std::shared_ptr<VESource>> sources;
    for (const auto& c : clips) {
        auto clip = VESource::sourceWithFilePath(path);
        ASSERT_TRUE(clip);
        clip->setDuration(c.duration);
        project->addSource(clip, c.start, 0, VEProject::kHandleTypeOverwrite, {});
        sources.push_back(clip);
    }
    project->resetDuration();
    Timeline t(project);
    t.view.setFrame(QRectF(0, 0, 900, 420));
    t.view.updateTrackWithZoom(0.72, 3, false);
    testsupport::pumpMainOnce();
    for (const double zoom : {0.85, 0.6, 0.655, 0.5}) {
        SCOPED_TRACE(zoom);
        std::vector<std::pair<VEThumbView*, int>> before;
        for (const auto& clip : sources) {
            auto* view = dynamic_cast<TrackVideoSourceView*>(t.view.trackView()->sourceViewFor(clip));
            before.emplace_back(view ? view->thumbView() : nullptr, view ? view->thumbView()->refreshCount() : 0);
        }
        t.view.updateTrackWithZoom(zoom, 2, false);
        const QRectF visible = ui::documentVisibleRect(t.view.trackView()->scrollView());
        int checked = 0;
        for (size_t i = 0; i < sources.size(); ++i) {
            auto* view = dynamic_cast<TrackVideoSourceView*>(t.view.trackView()->sourceViewFor(sources[i]));
            if (!view || view->thumbView() != before[i].first || !view->frame().intersects(visible))
                continue;
            ++checked;
            const VEThumbView* strip = view->thumbView();
            EXPECT_EQ(strip->widthOfSeconds(), t.view.widthOfSeconds()) << "clip " << i;
            EXPECT_EQ(strip->refreshCount() - before[i].second, 1) << "clip " << i;
            EXPECT_EQ(strip->lastState(), 2) << "clip " << i;
        }
        EXPECT_GE(checked, 1);
        testsupport::pumpMainOnce();
    }
    VEImageCache::clearCache();
}
