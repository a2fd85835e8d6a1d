// The whole timeline on a project of five tracks with transitions,
// keyframes, effects and a linked pair: it scrolls, zooms, moves a clip that
// snaps and drags a track, driven by mouse events. With TAVLO_SCREENSHOT_DIR
// set, the pictures of each step and of each part are written there.

#include "engine/Timeline/TimelineTestSupport.h"

#include "Core/Parameters/VEAnimation.h"
#include "Core/Parameters/VEFilterSource.h"
#include "Core/Parameters/VEKeyFramesParameter.h"
#include "Core/Parameters/VERenderParameter.h"
#include "Core/Project/VEAudioSource.h"
#include "Core/Project/VEImageSource.h"
#include "Core/Project/VEKeyFramesPoint.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VEProjectManager.h"
#include "Core/Project/VESourceInfo.h"
#include "Core/Project/VESourceLink.h"
#include "Core/Project/VETextSource.h"
#include "Core/Project/VETransitionParameter.h"
#include "Core/Project/VEVideoSource.h"
#include "Core/Timeline/VEEditTrackView.h"
#include "Core/Timeline/VEEditorTimeLineView.h"
#include "Core/Timeline/VETimeCursorLineView.h"
#include "Core/Timeline/VETrackIndexView.h"
#include "Core/Timeline/VETrackTableView.h"
#include "Core/Timeline/VETrackTransitionView.h"
#include "Core/Timeline/VETrackView.h"

#include <QDir>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

using namespace timelinetest;

namespace {

template <class S>
std::shared_ptr<S> named(double start, double duration, const char* name)
{
    auto s = clip<S>(start, duration);
    s->info()->setAssetName(QString::fromLatin1(name));
    return s;
}

std::shared_ptr<VETransition> half(int32_t type, double duration, int64_t location)
{
    auto t = std::make_shared<VETransition>();
    t->setTransitionType(type);
    t->setDuration(duration);
    t->setSourceLocationType(location);
    return t;
}

// The editor's part: moves and track moves are applied to the project and shown again.
struct Editor : VEEditTrackViewDelegate {
    VEEditTrackView* view = nullptr;
    std::shared_ptr<VEProject> project;
    int moveEnds = 0;
    std::vector<std::pair<int64_t, int64_t>> trackMoves;
    void editTrackViewSourceMove(VEEditTrackView*, const std::shared_ptr<VESource>& source, const SourceList&,
                                 double startTime, int64_t, int64_t, int64_t state) override
    {
        if (state != 3)
            return;
        ++moveEnds;
        source->setStartTime(startTime);
        view->updateSources({source});
    }
    void editTrackViewMoveTrackIndex(VEEditTrackView*, int64_t from, int64_t to) override
    {
        trackMoves.emplace_back(from, to);
    }
};

struct Scene {
    std::shared_ptr<VEProject> project = VEProject::init();
    std::shared_ptr<VEVideoSource> a = named<VEVideoSource>(0, 5, "harbour.mov"), b = named<VEVideoSource>(5, 4, "pier.mov"),
                                   c = named<VEVideoSource>(11, 6, "gulls.mov");
    std::shared_ptr<VEAudioSource> music = named<VEAudioSource>(0, 9, "theme.m4a"),
                                   voice = named<VEAudioSource>(3, 5.5, "voice-over.m4a");
    std::shared_ptr<VETextSource> title = clip<VETextSource>(1, 3);
    std::shared_ptr<VEImageSource> sticker = clip<VEImageSource>(6, 2.5);
    QDir shots;
    bool saving = false;

    Scene()
    {
        project->setTracks({});
        project->setFps(30);
        project->setDuration(17);
        auto a0 = trackAt(VETrackTypeAudio, 0), a1 = trackAt(VETrackTypeAudio, 1);
        auto v2 = trackAt(VETrackTypeVideo, 2), v3 = trackAt(VETrackTypeVideo, 3), v4 = trackAt(VETrackTypeVideo, 4);
        a0->setSources({music});
        a1->setSources({voice});
        v2->setSources({a, b});
        v3->setSources({c});
        title->setText(QStringLiteral("Opening title"));
        sticker->setSubType(VESourceSubTypeGif);
        v4->setSources({title, sticker});
        project->setTracks({a0, a1, v2, v3, v4});
        for (const auto& s : std::vector<std::shared_ptr<VESource>>{a, b, c, music, voice, title, sticker})
            s->setProject(project);
        // A shared blend of 1 s across the seam of A and B.
        a->transitionParameter()->setTailTransition(half(3, 0.5, VETransition::kSharedTail));
        b->transitionParameter()->setHeadTransition(half(3, 0.5, VETransition::kSharedHead));
        // Keyframes, a filter and in/out animations on C.
        std::vector<std::shared_ptr<VEKeyFramesPoint>> points;
        for (double t : {1.0, 2.5, 4.5}) {
            auto p = std::make_shared<VEKeyFramesPoint>();
            p->setTime(t);
            points.push_back(p);
        }
        c->keyFramesParameter()->setKeyframePoints(points);
        auto filter = std::make_shared<VEFilterSource>();
        filter->setFilterType(6);
        c->renderParameter()->setFilters({filter});
        c->animation()->setAnimationType(1);
        c->animation()->setInAnimationTypeBaseType(1);
        c->animation()->setOutAnimationTypeBaseType(2);
        c->setSpeed(2);
        c->setDuration(6);
        // A and the music are linked.
        project->setSourceLink(std::make_shared<VESourceLink>());
        auto group = std::make_shared<VESourceGroup>();
        group->addSources({a, music});
        a->setIsLink(true);
        music->setIsLink(true);
        project->sourceLink()->addSourceGroup(group);
        VEProjectManager::defaultManager()->setCurrentProject(project);

        const QByteArray dir = qgetenv("TAVLO_SCREENSHOT_DIR");
        saving = !dir.isEmpty();
        if (saving) {
            shots = QDir(QString::fromLocal8Bit(dir));
            shots.mkpath(QStringLiteral("."));
        }
    }
    ~Scene() { VEProjectManager::defaultManager()->setCurrentProject(nullptr); }

    static std::shared_ptr<VETrackItem> trackAt(int64_t type, int64_t index)
    {
        auto t = track(type);
        t->setTrackIndex(index);
        return t;
    }
    void save(QWidget* widget, const char* name)
    {
        const QPixmap picture = widget->grab();
        EXPECT_FALSE(picture.isNull()) << name;
        if (saving)
            picture.save(shots.filePath(QString::fromLatin1(name) + QStringLiteral(".png")));
    }
};

// Mouse steps on a cell, at points of its table's document view (bottom-left).
struct Mouse {
    QWidget* document;
    VETrackTableViewDragBaseCell* cell;
    void press(const QPointF& p)
    {
        auto e = mouseAt(document, QEvent::MouseButtonPress, p);
        cell->mouseDown(&e);
    }
    void drag(const QPointF& p)
    {
        auto e = mouseAt(document, QEvent::MouseMove, p);
        cell->mouseDragged(&e);
    }
    void release(const QPointF& p)
    {
        auto e = mouseAt(document, QEvent::MouseButtonRelease, p);
        cell->mouseUp(&e);
    }
};

} // namespace

TEST(VEEditTrackViewScene, ScrollsZoomsSnapsAClipAndDragsATrack)
{
    Scene scene;
    VEEditTrackView view(QRectF(0, 0, 1100, 470));
    Editor editor;
    editor.view = &view;
    editor.project = scene.project;
    view.setDelegate(&editor);
    view.show();
    view.setProject(scene.project);
    view.updateTrackWithZoom(0.62, 3, false); // about 10 points per second... then closer
    view.updateTrackWithZoom(0.7, 3, false);
    view.updateWithTime(3.5, 3);
    auto* area = view.trackView()->tableView();
    ASSERT_EQ(area->sections().size(), 2u);
    EXPECT_EQ(area->cachedSourceCells().size(), 7u);
    EXPECT_EQ(area->transitionViewsArray().size(), 13u);
    scene.save(&view, "1-timeline");
    scene.save(view.editorTimeLineView(), "part-ruler");
    scene.save(view.trackIndexView(), "part-header-column");
    scene.save(view.trackView(), "part-track-area");

    // Zoom in: the ruler's scale reaches the track area.
    view.updateTrackWithZoom(0.82, 3, false);
    EXPECT_DOUBLE_EQ(view.widthOfSeconds(), view.editorTimeLineView()->widthOfSecond());
    const double w = view.widthOfSeconds();
    auto* cellC = view.trackView()->tableView()->cellForSourceRowAtSource(scene.c);
    ASSERT_TRUE(cellC);
    EXPECT_NEAR(cellC->frame().x(), 11 * w - 5, 1e-6);
    scene.save(&view, "2-zoomed");

    // Scroll right: the ruler and the header column follow the track area.
    area->scrollView()->horizontalScrollBar()->setValue(int(4 * w));
    EXPECT_EQ(view.timelineScrollView()->horizontalScrollBar()->value(), int(4 * w));
    scene.save(&view, "3-scrolled");
    // Snap targets are the clip edges on screen: B's tail and C both show.
    area->scrollView()->horizontalScrollBar()->setValue(int(9 * w - 300));

    // Move C to the left until its head is 6 points past B's tail: it snaps onto it.
    auto* document = area->documentView();
    Mouse mouse{document, cellC};
    const QPointF grip(cellC->frame().x() + 40, cellC->frame().y() + 30);
    const double toGo = (11 - 9) * w - 6;
    mouse.press(grip);
    // The drag begins 10 points out; the clip moves from there.
    const QPointF begun = grip + QPointF(-10, 0);
    mouse.drag(begun);
    mouse.drag(begun + QPointF(-toGo + 3, 0));
    mouse.drag(begun + QPointF(-toGo, 0));
    EXPECT_TRUE(area->isHeadAdsorption());
    EXPECT_NEAR(cellC->frame().x() + 5, 9 * w, 1e-6) << "the head sits on B's tail";
    scene.save(&view, "4-moving-clip-snapped");
    mouse.release(begun + QPointF(-toGo, 0));
    EXPECT_EQ(editor.moveEnds, 1);
    EXPECT_NEAR(scene.c->startTime(), 9, 1e-9);

    // Drag the top video track's header down two rows.
    auto* column = view.trackIndexView()->tableView();
    auto* top = column->cellForTrackRowAtIndexPath(VEIndexPath::trackPath(2, 1));
    ASSERT_TRUE(top);
    Mouse header{column->documentView(), top};
    const QPointF hold(100, top->frame().y() + 38);
    header.press(hold);
    header.drag(hold + QPointF(0, -10));
    header.drag(hold + QPointF(0, -76));
    header.drag(hold + QPointF(0, -152));
    EXPECT_TRUE(view.trackView()->tableView()->isTrackDragging()) << "the track area follows";
    scene.save(&view, "5-dragging-track");
    header.release(hold + QPointF(0, -152));
    ASSERT_EQ(editor.trackMoves.size(), 1u);
    EXPECT_EQ(editor.trackMoves[0], std::make_pair(int64_t(4), int64_t(2)));
    EXPECT_FALSE(view.trackView()->tableView()->isTrackDragging());
    scene.save(&view, "6-track-dropped");
}
