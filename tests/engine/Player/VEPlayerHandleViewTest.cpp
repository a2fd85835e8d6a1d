/*
 * Drives the handle layer over the preview by seeking in time and by sending Qt mouse events, then
 * checks which handles it shows and what it reports. Each test builds a project with a 1280 x 720
 * canvas and puts a Layer fixture over it at half scale, so canvas points are half the clips' own
 * coordinates. Seeking decides which handles are in the scene; handles that leave are kept for
 * reuse. Presses and drags pass through the canvas to the layer, which reports to a delegate
 * according to the edit mode in force.
 */
#include "engine/Render/RenderTestSupport.h"

#include "Core/Parameters/VECropFilter.h"
#include "Core/Player/VEAssetHandleView.h"
#include "Core/Player/VEPlayerHandleView.h"
#include "Core/Player/VEPreviewAdsorptionView.h"
#include "Core/Player/VEStickerHandleView.h"
#include "Core/Player/VETextHandleView.h"
#include "Core/Project/VETextSource.h"
#include "Core/Project/VETransformParameter.h"

#include <QApplication>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QMouseEvent>

#include <cmath>

#include <gtest/gtest.h>

using namespace rendertest;

namespace {

std::shared_ptr<VEProject> projectOf(QSizeF size)
{
    auto project = VEProject::init();
    project->setVideoSize(size);
    return project;
}

// Keeps just the state number of each report, in order of arrival. In the gestures tested here 1
// opens a gesture and 3 closes it, and a click on empty ground reports a lone 3.
struct Reports : VEPlayerHandleViewDelegate {
    QList<int64_t> selects, moves, scales, crops;
    void playerHandleViewDidSelectSources(VEPlayerHandleView*, const QList<std::shared_ptr<VESource>>&,
                                          int64_t state) override
    {
        selects.append(state);
    }
    void playerHandleViewMoveSource(VEPlayerHandleView*, const std::shared_ptr<VESource>&,
                                    const QList<std::shared_ptr<VESource>>&, const std::shared_ptr<VESource>&,
                                    int64_t state) override
    {
        moves.append(state);
    }
    void playerHandleViewScaleSource(VEPlayerHandleView*, const std::shared_ptr<VESource>&,
                                     const std::shared_ptr<VESource>&, int64_t state) override
    {
        scales.append(state);
    }
    void playerHandleViewCropRectChange(VEPlayerHandleView*, const std::shared_ptr<VESource>&,
                                        const std::shared_ptr<VECropFilter>& origin,
                                        const std::shared_ptr<VECropFilter>& crop, int64_t state) override
    {
        EXPECT_TRUE(origin && crop);
        crops.append(state);
    }
};

// The layer over a 640 x 360 picture of a 1280 x 720 canvas.
struct Layer {
    // The fixture's numbers depend on each other: 1280 * 0.5 = 640 and 720 * 0.5 = 360 give the
    // view size and the preview rectangle. A project with another canvas size would need other
    // values.
    VEPlayerHandleView view;
    explicit Layer(const std::shared_ptr<VEProject>& project)
    {
        view.resize(640, 360);
        view.setProject(project);
        view.setScale(0.5);
        view.setPreviewRect(QRectF(0, 0, 640, 360));
        view.show();
    }
    // Mouse events at a point of the canvas (y up, view points).
    void send(QEvent::Type type, const QPointF& canvasPoint, Qt::MouseButtons buttons)
    {
        QGraphicsView* canvas = view.sourceContentView();
        // The view's own mapping takes care of the upward y axis, and it rounds to whole pixels.
        const QPointF at = canvas->mapFromScene(canvasPoint);
        QMouseEvent event(type, at, canvas->viewport()->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        // A graphics view takes its mouse input through its viewport, so the event goes there.
        // sendEvent returns after delivery, which is why tests can check the reports on the next
        // line.
        QApplication::sendEvent(canvas->viewport(), &event);
    }
    void press(const QPointF& p) { send(QEvent::MouseButtonPress, p, Qt::LeftButton); }
    void drag(const QPointF& p) { send(QEvent::MouseMove, p, Qt::LeftButton); }
    // The buttons passed are those still held after the event, hence none on release.
    void release(const QPointF& p) { send(QEvent::MouseButtonRelease, p, Qt::NoButton); }
};

} // namespace

TEST(VEPlayerHandleView, HandlesOfTheKindShowFromStartToJustBeforeTheEnd)
{
    auto project = projectOf({1280, 720});
    auto clip = imageClip(project, solidPicture(16, 9, Qt::red), 2, 3, 0, QRectF(100, 50, 400, 200)); // 2 s to 5 s
    Layer layer(project);
    // The start belongs to the clip and the end doesn't: a clip from 2 s to 5 s has its handle at
    // 2.0 and 4.999, but not at 5.0.
    for (const auto& [time, shown] : {std::pair{2.0, true}, std::pair{4.999, true}, std::pair{5.0, false}}) {
        layer.view.seekToTime(time, 0);
        VESourceView* view = layer.view.sourceViewForSource(clip);
        EXPECT_EQ(view != nullptr, shown) << time;
        if (view) {
            EXPECT_TRUE(dynamic_cast<VEAssetHandleView*>(view));
            EXPECT_EQ(view->scene(), layer.view.sourceScene());
            // The handle carries the layer's scale separately; its base frame stays in unscaled
            // canvas units.
            EXPECT_FLOAT_EQ(view->scale(), 0.5f);
            EXPECT_EQ(view->baseFrame(), QRectF(100, 50, 400, 200));
        }
    }
}

TEST(VEPlayerHandleView, HandlesOffScreenAreReusedNotPiledUp)
{
    auto project = projectOf({1280, 720});
    auto first = imageClip(project, solidPicture(16, 9, Qt::red), 0, 1);
    auto second = imageClip(project, solidPicture(16, 9, Qt::blue), 1, 1);
    Layer layer(project);
    layer.view.seekToTime(0.5, 0);
    VESourceView* made = layer.view.sourceViewForSource(first);
    ASSERT_TRUE(made);
    // Each round leaves the first clip for the second and comes back. After 20 rounds there must
    // still be one handle per clip, two in all, and the first clip must have the very same object.
    for (int i = 0; i < 20; ++i) {
        layer.view.seekToTime(1.5, 0);
        layer.view.seekToTime(0.5, 0);
    }
    EXPECT_EQ(layer.view.sourceViewForSource(first), made);
    EXPECT_EQ(layer.view.cacheSourceViewArray().size(), 2);
    int handlesInScene = 0;
    // The scene may hold other items too, so only those that really are source handles are
    // counted.
    for (QGraphicsItem* item : layer.view.sourceScene()->items())
        handlesInScene += dynamic_cast<VESourceView*>(item) != nullptr;
    EXPECT_EQ(handlesInScene, 1) << "only the shown handle is in the scene";
    EXPECT_EQ(layer.view.visibleSourceViewArray().size(), 1);
}

TEST(VEPlayerHandleView, ATextHandleThatLeftTheCanvasReturnsOnRefresh)
{
    auto project = projectOf({1280, 720});
    auto text = std::make_shared<VETextSource>();
    text->setProject(project);
    text->setBaseFrame(QRectF(200, 300, 500, 120));
    text->setDuration(4);
    {
        // The block limits the edit lock to the insertion, so it is released before the layer is
        // built over the project.
        VEProject::EditLock edit(*project);
        project->addSource(text, 0, 0, VEProject::kHandleTypeOverwrite, nullptr);
    }
    Layer layer(project);
    layer.view.seekToTime(1, 0);
    auto* handle = dynamic_cast<VETextHandleView*>(layer.view.sourceViewForSource(text));
    ASSERT_TRUE(handle);
    EXPECT_EQ(handle->textDelegate(), &layer.view);
    handle->setSourceHandleState(2);
    // Going from state 2 back to 0 takes the handle out of the scene although its clip is still on
    // screen. The next seek must put this same handle back, not make another.
    handle->setSourceHandleState(0);
    EXPECT_EQ(handle->scene(), nullptr);
    layer.view.seekToTime(1.5, 0);
    EXPECT_EQ(layer.view.sourceViewForSource(text), handle);
    EXPECT_EQ(handle->scene(), layer.view.sourceScene());
}

TEST(VEPlayerHandleView, ReportsFollowTheEditMode)
{
    auto project = projectOf({1280, 720});
    auto clip = imageClip(project, solidPicture(16, 9, Qt::red), 0, 4, 0, QRectF(100, 50, 400, 200));
    Layer layer(project);
    Reports reports;
    layer.view.setDelegate(&reports);
    layer.view.seekToTime(1, 0);
    // The clip covers (50, 25) to (250, 125) on the canvas.
    const QPointF inside(90, 60);

    layer.view.setEditHandleModelState(0);
    layer.press(inside);
    layer.release(inside);
    EXPECT_TRUE(reports.selects.isEmpty()) << "mode 0 reports nothing";

    // Mode 2 allows selecting and moving; mode 3, further down, turns the same kind of drag into
    // crop reports and sends no moves.
    layer.view.setEditHandleModelState(2);
    layer.press(inside);
    layer.release(inside);
    EXPECT_EQ(reports.selects, (QList<int64_t>{1, 3}));
    EXPECT_EQ(layer.view.multiSelectSourceArray(), QList<std::shared_ptr<VESource>>{clip});

    // A move that ends on the picture's centre still clears the guides.
    layer.press(inside);
    layer.drag(inside + QPointF(100, 90)); // the clip's centre (150, 75) to (250, 165): far from the centre
    EXPECT_EQ(layer.view.adsorptionContentView()->adsorptionOptions(), 0);
    // The centre ends up 5 points short of the middle on both axes, near enough to snap. Both
    // guides show, as bits 2 and 4 give 6.
    layer.drag(inside + QPointF(165, 100)); // to (315, 175): snapped onto (320, 180)
    EXPECT_EQ(layer.view.adsorptionContentView()->adsorptionOptions(), 6);
    layer.release(inside + QPointF(165, 100));
    // Only the first and last states are checked, as the number of reports in between depends on
    // the drag.
    EXPECT_EQ(reports.moves.first(), 1);
    EXPECT_EQ(reports.moves.last(), 3);
    EXPECT_EQ(layer.view.adsorptionContentView()->adsorptionOptions(), 0);
    // In the project's units the middle (320, 180) is doubled, because the layer runs at scale
    // 0.5.
    EXPECT_EQ(clip->baseFrame().center(), QPointF(640, 360)) << "snapped onto the centre";

    layer.view.setEditHandleModelState(3);
    reports.moves.clear();
    const QPointF centre(320, 180);
    // Relies on the move above: the clip now covers (220, 130) to (420, 230), so a press at the
    // centre hits it.
    layer.press(centre);
    layer.drag(centre + QPointF(-5, 3));
    layer.release(centre + QPointF(-5, 3));
    EXPECT_TRUE(reports.moves.isEmpty());
    EXPECT_EQ(reports.crops.first(), 1);
    EXPECT_EQ(reports.crops.last(), 3);

    // A press beside every handle reaches the layer: nothing is selected.
    reports.selects.clear();
    // This point lies outside the clip's new place, so no handle takes the press and the layer
    // clears the selection itself.
    layer.press(QPointF(620, 20));
    EXPECT_EQ(reports.selects, QList<int64_t>{3});
    EXPECT_TRUE(layer.view.multiSelectSourceArray().isEmpty());
    // The reports object is declared after the layer and so destroyed first; the layer must not
    // keep a pointer to it.
    layer.view.setDelegate(nullptr);
}

TEST(VEPlayerHandleView, LayingOutAgainUnchangedRepaintsNothing)
{
    auto project = projectOf({1280, 720});
    auto clip = imageClip(project, solidPicture(16, 9, Qt::red), 2, 3, 0, QRectF(100, 50, 400, 200));
    clip->transformParameter()->setRotate(30);
    Layer layer(project);
    layer.view.seekToTime(3.0, 0);
    // The scene emits its changed signal from the event loop. Handling the first layout's events
    // before connecting keeps them out of the list.
    QApplication::processEvents();
    VESourceView* handle = layer.view.sourceViewForSource(clip);
    ASSERT_TRUE(handle);
    const double turn = handle->rotation();
    QList<QRectF> dirty;
    QObject::connect(layer.view.sourceScene(), &QGraphicsScene::changed,
                     [&dirty](const QList<QRectF>& rects) { dirty += rects; });

    // Each played frame lays the handles out again at the new time.
    layer.view.seekToTime(3.5, 0);
    layer.view.setScale(0.5);
    QApplication::processEvents();
    EXPECT_TRUE(dirty.isEmpty()) << dirty.size();
    EXPECT_EQ(handle->rotation(), turn);
    // Makes sure the clip's rotation really reached the handle; with no turn, the
    // unchanged-rotation check would prove little.
    EXPECT_NE(std::fmod(turn, 360.0), 0.0);

    // The counterpart to the check above: a real change does arrive in the list, so its being
    // empty before meant something.
    layer.view.setScale(0.25);
    QApplication::processEvents();
    EXPECT_FALSE(dirty.isEmpty()) << "a new scale moves the handle";
}
