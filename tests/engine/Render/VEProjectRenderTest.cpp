#include "engine/Render/RenderTestSupport.h"

#include "Core/Metal/VEMetalImageInput.h"
#include "Core/Project/VEProjectBackground.h"
#include "Core/Project/VETextParameter.h"
#include "Core/Project/VETextSource.h"
#include "Core/Project/VETransformParameter.h"
#include "Core/Render/VELayerRender.h"
#include "Core/Render/VEMetalImageTrackMixFilter.h"
#include "Core/Metal/VEMetalImageCanvasFilter.h"
#include "Core/Render/VEFiltersManager.h"
#include "Core/Render/VEProjectRender.h"
#include "Core/Render/VESourceReader.h"
#include "Core/Render/VESourceRender.h"
#include "Core/Render/VETimeMarker.h"
#include "Core/Render/VEWaterMark.h"
#include "Core/Parameters/VEFilterSource.h"
#include "Core/Parameters/VELightNessFilter.h"

#include "platform/foundation/DispatchSemaphore.h"

#include "support/MediaFixture.h"

#include <gtest/gtest.h>

#include <thread>
#include <tuple>

using namespace rendertest;

namespace {

// A canvas of 5 : 3, so rows and columns cannot be swapped unnoticed.
const QSizeF kCanvas(80, 48);
const QColor kBackground(10, 20, 30);
const QColor kRed(200, 30, 40), kBlue(20, 40, 220), kGreen(0, 200, 0);

Pixel bgra(const QColor& c)
{
    return Pixel{uint8_t(c.blue()), uint8_t(c.green()), uint8_t(c.red()), uint8_t(c.alpha())};
}

// The frame number of the test pattern in a BGRA frame, seen as grey.
int frameNumberOfPicture(CompletionWaiter& waiter)
{
    const std::vector<uint8_t> bytes = waiter.bytes();
    return mediafixture::frameNumberOfBGRA(bytes.data(), int(waiter.width()) * 4, int(waiter.width()),
                                           int(waiter.height()));
}

class ProjectRenderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        metaltest::drainGPU();
        VETimeMarker::shared().clearMark(VEProjectRender::kUpdateRenderForTime);
        project = VEProject::init();
        project->setVideoSize(kCanvas);
        project->setBackgroundColor(kBackground);
    }
    void TearDown() override
    {
        VETimeMarker::shared().setClock(nullptr);
        VETimeMarker::shared().clearMark(VEProjectRender::kUpdateRenderForTime);
        metaltest::drainGPU();
    }

    // Track 0: red then blue with a shared cross-fade of 2 s at 10 s.
    // Track 1: green at half opacity in the bottom-right quarter.
    // Track 2: a title with a white field at (8, 30, 30 × 12), 2 s to 7 s.
    void buildProject()
    {
        auto a = imageClip(project, solidPicture(16, 9, kRed), 0, 10);
        auto b = imageClip(project, solidPicture(16, 9, kBlue), 10, 4);
        a->transitionParameter()->setTailTransition(transition(3, 1.0, VETransition::kSharedTail));
        b->transitionParameter()->setHeadTransition(transition(3, 1.0, VETransition::kSharedHead));
        {
            VEProject::EditLock edit(*project);
            project->addTrack();
            project->addTrack();
        }
        auto pip = imageClip(project, solidPicture(16, 9, kGreen), 0, 14, 1, QRectF(40, 0, 40, 24));
        pip->transformParameter()->setOpacity(0.5);
        title = std::make_shared<VETextSource>();
        title->setProject(project);
        title->setText(QStringLiteral(" "));
        title->setDuration(5);
        title->setBaseFrame(QRectF(8, 30, 30, 12));
        title->textParameter()->setFieldColor(QColor(255, 255, 255));
        title->textParameter()->setThickness(0);
        {
            VEProject::EditLock edit(*project);
            project->addSource(title, 2, 2, VEProject::kHandleTypeOverwrite, nullptr);
        }
        title->setStartTime(2);
        title->setDuration(5);
    }

    // A watermark of one colour.
    static std::shared_ptr<VEWaterMark> watermark(int w, int h)
    {
        auto mark = std::make_shared<VEWaterMark>();
        QImage picture(w, h, QImage::Format_ARGB32);
        picture.fill(QColor(250, 0, 250));
        mark->setImage(picture);
        return mark;
    }

    // A video clip of the file over the whole canvas from `start` for `length` on track 0; none when refused.
    std::shared_ptr<VESource> addVideoClip(const QString& path, double start, double length)
    {
        auto clip = VESource::sourceWithFilePath(path);
        if (!clip)
            return nullptr;
        VEProject::EditLock edit(*project);
        clip->setProject(project);
        clip->setDuration(length);
        if (!project->addSource(clip, start, 0, VEProject::kHandleTypeOverwrite, nullptr))
            return nullptr;
        clip->setStartTime(start);
        clip->setDuration(length);
        clip->setBaseFrame(QRectF(QPointF(0, 0), kCanvas));
        return clip;
    }

    std::shared_ptr<VEMetalImageOutput> endNode()
    {
        auto node = VEMetalImageOutput::create<VEMetalImageOutput>();
        node->setAutoSize(false);
        node->updateOutputSize(kCanvas);
        return node;
    }

    std::shared_ptr<VEProject> project;
    std::shared_ptr<VETextSource> title; // of buildProject
};

TEST_F(ProjectRenderTest, TheTimeGateAdmitsPlayAndScrubRequestsByTheRefreshRate)
{
    double now = 100;
    VETimeMarker::shared().setClock([&] { return now; });
    auto render = VEProjectRender::renderForProject(project, endNode());
    render->setPlayState(1);
    struct Row {
        bool normalRate;
        int64_t playState;
        std::vector<bool> admitted; // at 0, 1/30, 2/30, 3/30 s
    };
    const std::vector<Row> rows = {
        {false, 1, {true, false, false, true}},
        {true, 1, {true, false, true, false}},
        {false, 2, {true, false, true, false}},
    };
    for (const auto& row : rows) {
        VETimeMarker::shared().clearMark(VEProjectRender::kUpdateRenderForTime);
        render->setUseNormalRefreshRate(row.normalRate);
        render->setPlayState(row.playState);
        now += 10;
        const double start = now;
        for (int i = 0; i < 4; ++i) {
            now = start + i / 30.0;
            render->renderForTime(i / 30.0);
            const bool passed = VETimeMarker::shared().intervalSinceMark(VEProjectRender::kUpdateRenderForTime) == 0;
            EXPECT_EQ(passed, row.admitted[size_t(i)]) << row.normalRate << " " << row.playState << " " << i;
        }
    }
    // Exactly 0.05 s after the mark passes.
    now += 0.05;
    render->previewForTime(1);
    EXPECT_EQ(VETimeMarker::shared().intervalSinceMark(VEProjectRender::kUpdateRenderForTime), 0);
    EXPECT_TRUE(VEProjectRender::canUseNormalRefreshRate());
}

TEST_F(ProjectRenderTest, ABusyRenderShedsRequestsButTheGateStillMarksThem)
{
    double now = 100;
    VETimeMarker::shared().setClock([&] { return now; });
    buildProject();
    auto render = VEProjectRender::renderForProject(project, endNode(), kCanvas);
    auto mark = watermark(8, 4);

    // A rebuild waits behind work that holds the render's queue, busy.
    foundation::DispatchSemaphore entered(0), release(0);
    std::thread holder([&] { render->syncRunRenderVideoQueue([&] { entered.signal(); release.wait(); }); });
    entered.wait();
    std::thread rebuild([&] { render->update(); });
    while (!render->isProcessing())
        std::this_thread::yield();

    struct Row {
        const char* name;
        std::function<void(const VEFrameComplention&)> ask;
        bool marks;
    };
    const Row rows[] = {
        {"play", [&](const VEFrameComplention& c) { render->renderForTime(5, c); }, true},
        {"scrub", [&](const VEFrameComplention& c) { render->previewForTime(6, c); }, true},
        {"export with a watermark", [&](const VEFrameComplention& c) { render->encoderForTime(7, mark, false, c); },
         false},
        {"export of planes", [&](const VEFrameComplention& c) { render->encoderForTime(8, nullptr, true, c); }, false},
    };
    std::vector<std::unique_ptr<CompletionWaiter>> waiters;
    for (const Row& row : rows) {
        now += 1;
        VETimeMarker::shared().mark(VEProjectRender::kUpdateRenderForTime);
        now += 0.5;
        waiters.push_back(std::make_unique<CompletionWaiter>());
        row.ask(waiters.back()->complention());
        // Past the gate the mark is renewed even though the busy flag sheds the frame.
        const double since = VETimeMarker::shared().intervalSinceMark(VEProjectRender::kUpdateRenderForTime);
        EXPECT_EQ(since, row.marks ? 0 : 0.5) << row.name;
    }
    release.signal();
    holder.join();
    rebuild.join();
    metaltest::drainGPU();
    for (size_t i = 0; i < waiters.size(); ++i)
        EXPECT_EQ(waiters[i]->calls(), 0) << rows[i].name;

    // Export requests pass no gate: one right after another is served.
    for (double t : {5.0, 5.04}) {
        now += 0.001;
        CompletionWaiter waiter;
        render->encoderForTime(t, mark, false, waiter.complention());
        EXPECT_TRUE(waiter.wait()) << t;
    }
}

TEST_F(ProjectRenderTest, SizesTheRenderForItsOutputAndHoldsTheFrameRate)
{
    struct Fit {
        QSizeF project, view, render;
    };
    const Fit fits[] = {
        {{1920, 1080}, {800, 600}, {800, 450}},
        {{1080, 1920}, {800, 600}, {338, 600}},
        {{1000, 333}, {500, 500}, {500, 166}}, // 166.5 goes to the even neighbour
        {{640, 360}, {1280, 1000}, {1280, 720}},
    };
    for (const Fit& f : fits)
        EXPECT_EQ(VEProjectRender::fitSize(f.project, f.view), f.render) << f.project.width() << " x " << f.project.height();

    auto render = VEProjectRender::renderForProject(project, endNode());
    EXPECT_EQ(render->renderSize(), kCanvas);
    EXPECT_EQ(render->fps(), 25);
    EXPECT_EQ(render->layerRenders().size(), project->tracks().size());
    const std::vector<std::pair<double, double>> rates = {{0, 1}, {120, 60}, {29.97, 29.97}};
    for (const auto& [asked, stored] : rates) {
        render->setFps(asked);
        EXPECT_DOUBLE_EQ(render->fps(), stored);
        EXPECT_DOUBLE_EQ(render->layerRenders()[0]->fps(), stored);
    }
    // A fixed size stays, whatever the project or output says later.
    // The size the render already has still fixes it.
    auto same = VEProjectRender::renderForProject(project, endNode());
    same->setRenderSize(kCanvas + QSizeF(0.4, -0.3));
    EXPECT_EQ(same->renderSize(), kCanvas);
    EXPECT_TRUE(same->customRenderSize());
    render->setRenderSize(QSizeF(1919.5, 1080.5));
    EXPECT_EQ(render->renderSize(), QSizeF(1920, 1080));
    project->setVideoSize(QSizeF(640, 360));
    render->setOutput(endNode());
    render->setProject(project);
    EXPECT_EQ(render->renderSize(), QSizeF(1920, 1080));

    // Nothing to take a size from.
    EXPECT_EQ(VEProjectRender::renderForProject(nullptr, endNode())->renderSize(), QSizeF(1080, 720));
}

TEST_F(ProjectRenderTest, APlayRequestWithoutTracksComposesTheBackgroundOnce)
{
    {
        VEProject::EditLock edit(*project);
        project->removeTrackAtIndex(0);
    }
    auto render = VEProjectRender::renderForProject(project, endNode());
    EXPECT_TRUE(render->layerRenders().empty());
    CompletionWaiter waiter;
    render->renderForTime(1.5, waiter.complention());
    ASSERT_TRUE(waiter.wait());
    EXPECT_TRUE(near(waiter.pixel(5, 5), bgra(kBackground)));
    EXPECT_DOUBLE_EQ(waiter.time(), 1.5);
    metaltest::drainGPU();
    EXPECT_EQ(waiter.calls(), 1);
    EXPECT_FALSE(render->isProcessing());
}

TEST_F(ProjectRenderTest, ComposesTracksTransitionsAPictureInPictureAndATitle)
{
    buildProject();
    auto render = VEProjectRender::renderForProject(project, endNode());
    ASSERT_EQ(render->layerRenders().size(), 3u);

    auto frameAt = [&](double t, CompletionWaiter& waiter) {
        VETimeMarker::shared().clearMark(VEProjectRender::kUpdateRenderForTime);
        render->previewForTime(t, waiter.complention());
        return waiter.wait();
    };
    // Rows from the top: the picture-in-picture covers rows 24 to 47 and
    // columns 40 to 79; the title rows 6 to 17 and columns 8 to 37.
    const Pixel pipOverRed = {uint8_t(std::lround(40 * 0.5)), uint8_t(std::lround(200 * 0.5 + 30 * 0.5)),
                              uint8_t(std::lround(200 * 0.5)), 255};
    {
        CompletionWaiter waiter;
        ASSERT_TRUE(frameAt(5, waiter));
        EXPECT_EQ(waiter.width(), 80u);
        EXPECT_EQ(waiter.height(), 48u);
        EXPECT_TRUE(near(waiter.pixel(60, 2), bgra(kRed))) << int(waiter.pixel(60, 2)[2]);
        EXPECT_TRUE(near(waiter.pixel(60, 36), pipOverRed, 4));
        EXPECT_TRUE(near(waiter.pixel(20, 12), bgra(QColor(255, 255, 255))));
        EXPECT_TRUE(near(waiter.pixel(20, 30), bgra(kRed)));
    }
    {
        // At the cut the shared cross-fade stands at 0.5; the title has ended.
        CompletionWaiter waiter;
        ASSERT_TRUE(frameAt(10, waiter));
        const Pixel half = {uint8_t((40 + 220) / 2), uint8_t((30 + 40) / 2), uint8_t((200 + 20) / 2), 255};
        EXPECT_TRUE(near(waiter.pixel(20, 12), half, 4));
        EXPECT_TRUE(near(waiter.pixel(5, 40), half, 4));
    }
}

// A picture in picture scaled by 1.5 across and 0.75 down keeps its frame's
// corner and spans its base frame's width and height times those factors.
// The title and the still picture in picture are drawn on the canvas once
// while nothing about them changes; the frames after show the same pixels,
// and an edit of the title shows in the next frame.
TEST_F(ProjectRenderTest, UnchangingClipsAreDrawnOnceAndAnEditShowsInTheNextFrame)
{
    buildProject();
    auto render = VEProjectRender::renderForProject(project, endNode(), kCanvas);
    auto canvasOf = [&](int track) -> std::shared_ptr<VEMetalImageCanvasFilter> {
        const auto layers = render->layerRenders();
        const auto clip = size_t(track) < layers.size() ? layers[size_t(track)]->currentRender() : nullptr;
        return clip && clip->filtersManager() ? clip->filtersManager()->canvasFilter() : nullptr;
    };
    std::vector<uint8_t> first;
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const bool edited = i >= 4;
        if (i == 4) {
            VEProject::EditLock edit(*project);
            title->textParameter()->setFieldColor(kGreen);
        }
        CompletionWaiter waiter;
        render->encoderForTime(3 + i * 0.04, nullptr, false, waiter.complention());
        ASSERT_TRUE(waiter.wait());
        metaltest::drainGPU();
        ASSERT_TRUE(canvasOf(1) && canvasOf(2));
        EXPECT_EQ(canvasOf(1)->reusedDrawing(), i > 0);
        EXPECT_EQ(canvasOf(2)->reusedDrawing(), i > 0 && i != 4);
        if (i == 0)
            first = waiter.bytes();
        else if (!edited)
            EXPECT_EQ(waiter.bytes(), first);
        EXPECT_TRUE(near(waiter.pixel(20, 12), bgra(edited ? kGreen : QColor(255, 255, 255))));
        EXPECT_TRUE(near(waiter.pixel(60, 2), bgra(kRed)));
    }
}

TEST_F(ProjectRenderTest, APictureInPictureScaledUnequallySpansItsScaledFrame)
{
    imageClip(project, solidPicture(16, 9, kBlue), 0, 4);
    {
        VEProject::EditLock edit(*project);
        project->addTrack();
    }
    // y up: the base frame is 24 x 16 at (10, 6), so 36 x 12 once scaled.
    auto pip = imageClip(project, solidPicture(7, 5, kGreen), 0, 4, 1, QRectF(10, 6, 24, 16));
    pip->transformParameter()->setScalePoint(QPointF(1.5, 0.75));
    auto render = VEProjectRender::renderForProject(project, endNode(), kCanvas);
    CompletionWaiter waiter;
    render->encoderForTime(1, nullptr, false, waiter.complention());
    ASSERT_TRUE(waiter.wait());
    // Rows from the top: 48 - 18 = 30 to 41; columns 10 to 45.
    for (const auto& [x, y] : {std::pair{10u, 30u}, std::pair{45u, 30u}, std::pair{10u, 41u}, std::pair{45u, 41u}})
        EXPECT_TRUE(near(waiter.pixel(x, y), bgra(kGreen))) << "inside at " << x << ", " << y;
    for (const auto& [x, y] : {std::pair{9u, 35u}, std::pair{46u, 35u}, std::pair{27u, 29u}, std::pair{27u, 42u}})
        EXPECT_TRUE(near(waiter.pixel(x, y), bgra(kBlue))) << "outside at " << x << ", " << y;
}

TEST_F(ProjectRenderTest, AYUVExportWithoutWatermarkCompletesEveryFrame)
{
    buildProject();
    auto render = VEProjectRender::renderForProject(project, endNode(), kCanvas);
    for (double t : {0.0, 0.04, 0.08}) {
        CompletionWaiter waiter;
        render->encoderForTime(t, nullptr, true, waiter.complention());
        ASSERT_TRUE(waiter.wait()) << t;
        EXPECT_EQ(waiter.node(), VEMetalImageOutputPtr(render->waterMarkBlendFilter()));
        EXPECT_EQ(waiter.width(), 0u);
        ASSERT_EQ(waiter.yData().size(), 80 * 48);
        EXPECT_EQ(waiter.uData().size(), 40 * 24);
        // Red over the background: Y of (200, 30, 40) in full-range BT.601.
        const int y = static_cast<uint8_t>(waiter.yData()[2 * 80 + 60]);
        EXPECT_NEAR(y, std::lround(0.299 * 200 + 0.587 * 30 + 0.114 * 40), 3);
    }
    EXPECT_FALSE(render->waterMarkRender());
}

TEST_F(ProjectRenderTest, AnExportWithAWatermarkLaysItAtItsRectangle)
{
    buildProject();
    auto render = VEProjectRender::renderForProject(project, endNode(), kCanvas);
    auto mark = watermark(40, 10);
    mark->setWaterSizeType(3);
    mark->setSizeScale(QSizeF(0.5, 0.5));
    mark->setLocation(2);
    mark->setSpace(4);
    CompletionWaiter waiter;
    render->encoderForTime(5, mark, false, waiter.complention());
    ASSERT_TRUE(waiter.wait());
    EXPECT_EQ(waiter.node(), VEMetalImageOutputPtr(render->waterMarkBlendFilter()));
    ASSERT_EQ(waiter.width(), 80u);
    // The rectangle (4, 4, 40 × 10), y up: rows 34 to 43 from the top, columns 4 to 43.
    EXPECT_TRUE(near(waiter.pixel(20, 38), bgra(QColor(250, 0, 250))));
    EXPECT_TRUE(near(waiter.pixel(20, 30), bgra(kRed)));
    EXPECT_TRUE(near(waiter.pixel(60, 2), bgra(kRed)));
}

TEST_F(ProjectRenderTest, ARebuildCallsItsCompletionOnceItsFrameIsDone)
{
    buildProject();
    auto render = VEProjectRender::renderForProject(project, endNode());
    render->setCurrentTime(5);
    CompletionWaiter waiter;
    render->updateWithComplention(waiter.complention());
    ASSERT_TRUE(waiter.wait());
    CompletionWaiter layer;
    render->updateLayer(1, layer.complention());
    ASSERT_TRUE(layer.wait());
    // A layer index past the list removes nothing.
    render->updateForDeleteLayer(7);
    EXPECT_EQ(render->layerRenders().size(), 3u);
    metaltest::drainGPU();
    EXPECT_EQ(waiter.calls(), 1);
    EXPECT_FALSE(render->isProcessing());
}

TEST_F(ProjectRenderTest, ARequestMadeFromAFramesCompletionIsServed)
{
    buildProject();
    auto render = VEProjectRender::renderForProject(project, endNode(), kCanvas);
    for (bool yuv : {true, false}) {
        std::mutex m;
        std::condition_variable cv;
        int done = 0, busyInCompletion = 0;
        std::function<void(int)> request = [&](int k) {
            render->encoderForTime(0.04 * k, nullptr, yuv,
                                   [&, k](const VEMetalImageOutputPtr&, const gpu::TexturePtr&, double) {
                                       const bool busy = render->isProcessing();
                                       {
                                           // Told under the lock: the waiter cannot return and
                                           // end the loop's condition while it is still told.
                                           std::lock_guard<std::mutex> lock(m);
                                           busyInCompletion += busy ? 1 : 0;
                                           ++done;
                                           cv.notify_all();
                                       }
                                       if (k < 3)
                                           request(k + 1);
                                   });
        };
        request(0);
        std::unique_lock<std::mutex> lock(m);
        EXPECT_TRUE(cv.wait_for(lock, std::chrono::seconds(10), [&] { return done == 4; })) << yuv << " " << done;
        EXPECT_EQ(busyInCompletion, 0) << yuv;
    }
    metaltest::drainGPU();
    EXPECT_FALSE(render->isProcessing());
}

TEST_F(ProjectRenderTest, OverAClearBackgroundTheBottomLayerShowsAsItIs)
{
    project->setBackgroundColor(QColor(0, 0, 0, 0));
    imageClip(project, solidPicture(16, 9, kRed), 0, 4, 0, QRectF(40, 0, 40, 24));
    auto render = VEProjectRender::renderForProject(project, endNode(), kCanvas);
    CompletionWaiter waiter;
    render->encoderForTime(1, nullptr, false, waiter.complention());
    ASSERT_TRUE(waiter.wait());
    ASSERT_EQ(waiter.width(), 80u);
    // The clip's rectangle, y up: rows 24 to 47 from the top, columns 40 to 79.
    EXPECT_TRUE(near(waiter.pixel(60, 36), bgra(kRed)));
    EXPECT_TRUE(near(waiter.pixel(20, 36), Pixel{0, 0, 0, 0}));
    EXPECT_TRUE(near(waiter.pixel(60, 8), Pixel{0, 0, 0, 0}));
}

TEST_F(ProjectRenderTest, AWaiterForIdleRunsOnceTheRenderTakesRequests)
{
    buildProject();
    auto render = VEProjectRender::renderForProject(project, endNode(), kCanvas);
    std::mutex m;
    std::condition_variable cv;
    int idleCalls = 0;
    bool busyWhenCalled = false;
    auto idle = [&] {
        std::lock_guard<std::mutex> lock(m);
        busyWhenCalled = busyWhenCalled || render->isProcessing();
        ++idleCalls;
        cv.notify_all();
    };
    auto waitFor = [&](int calls) {
        std::unique_lock<std::mutex> lock(m);
        return cv.wait_for(lock, std::chrono::seconds(10), [&] { return idleCalls >= calls; });
    };
    // After the first build.
    render->callWhenIdle(idle);
    ASSERT_TRUE(waitFor(1));
    // Asked while a frame is on its way (or just done): once, never while busy.
    CompletionWaiter waiter;
    render->encoderForTime(0.04, nullptr, true, waiter.complention());
    render->callWhenIdle(idle);
    ASSERT_TRUE(waiter.wait());
    ASSERT_TRUE(waitFor(2));
    // Idle: at once, on this thread.
    render->callWhenIdle(idle);
    {
        std::lock_guard<std::mutex> lock(m);
        EXPECT_EQ(idleCalls, 3);
        EXPECT_FALSE(busyWhenCalled);
    }
    metaltest::drainGPU();
    EXPECT_EQ(waiter.calls(), 1);
}

TEST_F(ProjectRenderTest, TheSourcesAreReadyOnceTheFirstClipsShowTheirPictures)
{
    mediafixture::Options o;
    o.width = 80;
    o.height = 48;
    o.frames = 30;
    o.audio = false;
    o.videoCodec = mediafixture::VideoCodec::H264;
    const QString path = mediafixture::make("ready", "mp4", o);
    ASSERT_FALSE(path.isEmpty());
    ASSERT_TRUE(addVideoClip(path, 0, 1.2));
    auto render = VEProjectRender::renderForProject(project, endNode(), kCanvas);
    std::atomic<int> calls{0};
    std::atomic<bool> showing{false};
    render->callWhenSourcesReady(5.0, [&] {
        const auto layers = render->layerRenders();
        const auto source = layers.empty() ? nullptr : layers.front()->currentRender();
        showing = source && source->sourceReader() && source->sourceReader()->localInput();
        ++calls;
    });
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return calls.load() > 0; }, 10));
    EXPECT_TRUE(showing.load());
    metaltest::drainGPU();
    EXPECT_EQ(calls.load(), 1);
}

TEST_F(ProjectRenderTest, ScrubAndExportFramesWaitForClipsThatHaveShownNothingYet)
{
    // Two clips cut at 0.2 s. A clip's reader asks for its first picture when
    // it is made (this thread never runs the main queue, so the reader's own
    // deferred update never comes); a frame made at once finds it without one.
    // A scrub onto a clip never shown; an export that starts on one and runs
    // on across the cut into the next.
    mediafixture::Options o;
    o.width = 80;
    o.height = 48;
    o.frames = 30;
    o.audio = false;
    o.videoCodec = mediafixture::VideoCodec::H264;
    const QString first = mediafixture::make("before_cut", "mp4", o);
    const QString second = mediafixture::make("after_cut", "mp4", o);
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());
    const int cut = 5; // frames
    for (const auto& [path, start, length] : {std::tuple{first, 0.0, cut / 25.0}, std::tuple{second, cut / 25.0, 0.8}})
        ASSERT_TRUE(addVideoClip(path, start, length));
    {
        auto render = VEProjectRender::renderForProject(project, endNode(), kCanvas);
        CompletionWaiter scrub;
        render->previewForTime(0.1, scrub.complention());
        ASSERT_TRUE(scrub.wait());
        ASSERT_EQ(scrub.width(), 80u);
        EXPECT_GE(frameNumberOfPicture(scrub), 0) << "the clip's picture, not the background alone";
    }
    auto render = VEProjectRender::renderForProject(project, endNode(), kCanvas);
    render->setFps(25);
    for (int k = 0; k < cut + 4; ++k) {
        SCOPED_TRACE(k);
        CompletionWaiter frame;
        render->encoderForTime(k / 25.0, nullptr, true, frame.complention());
        ASSERT_TRUE(frame.wait());
        const QByteArray luma = frame.yData();
        ASSERT_EQ(luma.size(), 80 * 48);
        const int shown = mediafixture::frameNumberOf(reinterpret_cast<const uint8_t*>(luma.constData()), 80, 80, 48);
        EXPECT_EQ(shown, k < cut ? k : k - cut);
    }
}

TEST_F(ProjectRenderTest, ExportFramesPastHalfAMinuteShowTheClipFrameOfTheirOwnTime)
{
    // Past 32 s a single-precision clip time lies up to 4 us before the
    // frame time it stands for (32.6 becomes 32.5999985), which is before
    // that frame's picture starts: the frame showed the picture before it.
    mediafixture::Options o;
    o.width = 80;
    o.height = 48;
    o.frames = 840; // 33.6 s
    o.gop = 25;
    o.audio = false;
    o.videoCodec = mediafixture::VideoCodec::H264;
    const QString path = mediafixture::make("long", "mp4", o);
    ASSERT_FALSE(path.isEmpty());
    ASSERT_TRUE(addVideoClip(path, 0, 33.6));
    auto render = VEProjectRender::renderForProject(project, endNode(), kCanvas);
    render->setFps(25);
    // 32.44 s and 32.6 s among them, both held a hair early in single precision.
    for (int k = 808; k < 820; ++k) {
        SCOPED_TRACE(k);
        CompletionWaiter frame;
        render->encoderForTime(k / 25.0, nullptr, true, frame.complention());
        ASSERT_TRUE(frame.wait());
        const QByteArray luma = frame.yData();
        ASSERT_EQ(luma.size(), 80 * 48);
        EXPECT_EQ(mediafixture::frameNumberOf(reinterpret_cast<const uint8_t*>(luma.constData()), 80, 80, 48), k % 256);
    }
}

TEST_F(ProjectRenderTest, ExportFramesShowTheBackgroundAroundAClipThatDoesNotCoverTheCanvas)
{
    imageClip(project, solidPicture(16, 9, kRed), 0, 4, 0, QRectF(40, 0, 40, 24));
    auto render = VEProjectRender::renderForProject(project, endNode(), kCanvas);
    // Planes: Y of the background beside Y of the clip (full-range BT.601).
    CompletionWaiter planes;
    render->encoderForTime(1, nullptr, true, planes.complention());
    ASSERT_TRUE(planes.wait());
    ASSERT_EQ(planes.yData().size(), 80 * 48);
    const auto luma = [](const QColor& c) { return std::lround(0.299 * c.red() + 0.587 * c.green() + 0.114 * c.blue()); };
    EXPECT_NEAR(static_cast<uint8_t>(planes.yData()[36 * 80 + 60]), luma(kRed), 2);
    EXPECT_NEAR(static_cast<uint8_t>(planes.yData()[36 * 80 + 20]), luma(kBackground), 2);
    EXPECT_NEAR(static_cast<uint8_t>(planes.yData()[8 * 80 + 60]), luma(kBackground), 2);
    // Colour with a watermark in the bottom-left corner (a render of its own): the same through the mix node.
    auto mark = std::make_shared<VEWaterMark>();
    QImage picture(20, 10, QImage::Format_ARGB32);
    picture.fill(QColor(250, 0, 250));
    mark->setImage(picture);
    mark->setWaterSizeType(3);
    mark->setSizeScale(QSizeF(0.5, 0.5));
    mark->setLocation(2);
    mark->setSpace(4);
    auto colourRender = VEProjectRender::renderForProject(project, endNode(), kCanvas);
    CompletionWaiter colour;
    colourRender->encoderForTime(1.04, mark, false, colour.complention());
    ASSERT_TRUE(colour.wait());
    ASSERT_EQ(colour.width(), 80u);
    EXPECT_TRUE(near(colour.pixel(60, 36), bgra(kRed)));
    EXPECT_TRUE(near(colour.pixel(30, 20), bgra(kBackground)));
    EXPECT_TRUE(near(colour.pixel(60, 8), bgra(kBackground)));
}

// A filter clip runs everything below it through its filter, the background
// around a clip included: an export frame through the mix node shows the
// filtered background as the plain frame does.
TEST_F(ProjectRenderTest, AFilterClipFiltersTheBackgroundInExportFramesThroughTheMixNode)
{
    imageClip(project, solidPicture(16, 9, kRed), 0, 4, 0, QRectF(40, 0, 40, 24));
    {
        VEProject::EditLock edit(*project);
        project->addTrack();
    }
    auto filter = std::dynamic_pointer_cast<VELightNessFilter>(VEFilterSource::filterWithType(39));
    ASSERT_TRUE(filter);
    filter->setLightness(1.6f);
    filter->setDuration(4);
    {
        VEProject::EditLock edit(*project);
        ASSERT_TRUE(project->addSource(filter, 0, 1, VEProject::kHandleTypeOverwrite, nullptr));
    }
    ASSERT_EQ(project->filterSources().size(), 1u);
    auto plainRender = VEProjectRender::renderForProject(project, endNode(), kCanvas);
    CompletionWaiter plain;
    plainRender->encoderForTime(1, nullptr, false, plain.complention());
    ASSERT_TRUE(plain.wait());
    const Pixel filteredBackground = plain.pixel(20, 36);
    ASSERT_FALSE(near(filteredBackground, bgra(kBackground), 6)) << "the filter changes the background";
    auto mixedRender = VEProjectRender::renderForProject(project, endNode(), kCanvas);
    CompletionWaiter mixed;
    mixedRender->encoderForTime(1, watermark(4, 4), false, mixed.complention());
    ASSERT_TRUE(mixed.wait());
    EXPECT_TRUE(near(mixed.pixel(20, 36), filteredBackground, 3));
    EXPECT_TRUE(near(mixed.pixel(60, 8), plain.pixel(60, 8), 3));
    EXPECT_TRUE(near(mixed.pixel(60, 36), plain.pixel(60, 36), 3));
}

// A player closing clears the render's layers on the main thread while a
// play tick may still be composing a frame from them on another: the clear
// waits for that frame, and frames after it compose the background alone.
TEST_F(ProjectRenderTest, ClearingWaitsForAFrameInFlight)
{
    buildProject();
    for (int round = 0; round < 10; ++round) {
        auto render = VEProjectRender::renderForProject(project, endNode());
        ASSERT_EQ(render->layerRenders().size(), 3u);
        std::atomic<bool> stop{false};
        std::atomic<int> frames{0};
        std::thread ticks([&] {
            while (!stop) {
                render->encoderForTime(5, nullptr, false, nullptr);
                ++frames;
            }
        });
        while (frames < 1 + round % 3)
            std::this_thread::yield();
        render->clear();
        EXPECT_TRUE(render->layerRenders().empty());
        const int cleared = frames;
        while (frames < cleared + 2)
            std::this_thread::yield();
        stop = true;
        ticks.join();
    }
    metaltest::drainGPU();
}

} // namespace
