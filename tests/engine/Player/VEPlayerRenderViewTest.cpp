/*
 * Drives a player view with small two-colour projects and an encoded clip, and checks what it
 * shows by grabbing the widget and reading pixels. Frames arrive asynchronously, so the picture
 * tests pump the main loop until a colour or frame number appears instead of reading it straight
 * after a seek. The marks and the clock in VETimeMarker::shared() are process-wide, so tests that
 * replace the clock rely on the fixture to put it back. Other cases cover render size, audio
 * pulls, timer ticks, cache lifetime and view geometry.
 */
#include "engine/Render/RenderTestSupport.h"

#include "Core/Audio/VEAudioOutput.h"
#include "Core/Audio/VEAudioProjectRender.h"
#include "Core/Player/VEMetalImageView.h"
#include "Core/Player/VEPlayerRenderView.h"
#include "Core/Render/VEProjectRender.h"
#include "Core/Render/VELayerRender.h"
#include "Core/Render/VESourceRender.h"
#include "Core/Render/VETimeMarker.h"
#include "Core/Render/VEVideoSourcePlayer.h"
#include "Core/Render/VEVideoSourcePlayerCache.h"
#include "Core/Render/VEVideoSourceReader.h"
#include "Core/Project/VEVideoSource.h"

#include "support/MediaFixture.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

using namespace rendertest;

namespace {

const QColor kRed(200, 30, 40), kBlue(20, 40, 220);

bool near(const QColor& a, const QColor& b, int tolerance = 6)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
           && std::abs(a.blue() - b.blue()) <= tolerance;
}

// A 5 : 3 project: red for 2 s, then blue for 2 s.
std::shared_ptr<VEProject> twoClipProject(double fps = 25)
{
    auto project = VEProject::init();
    project->setVideoSize(QSizeF(80, 48));
    project->setFps(fps);
    imageClip(project, solidPicture(16, 9, kRed), 0, 2);
    imageClip(project, solidPicture(16, 9, kBlue), 2, 2);
    return project;
}

// Keeps the reported times with their end flags in order of arrival. The view is given its bare
// address, so it has to be detached before it is destroyed.
struct RenderRecorder : VEPlayerRenderViewDelegate {
    std::vector<std::pair<double, bool>> calls;
    void playerRenderViewPlayAtTime(VEPlayerRenderView*, double time, bool isEnd) override
    {
        calls.emplace_back(time, isEnd);
    }
};

class PlayerRenderViewTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The clock may be a lambda that refers to a local of the test body, which is gone by now,
        // while the marker outlives the test. A preview mark left behind could also hold back the
        // first preview of the next test that scrubs.
        VETimeMarker::shared().setClock(nullptr);
        VETimeMarker::shared().clearMark(VEPlayerRenderView::kPreviewMark);
        metaltest::drainGPU();
    }
};

} // namespace

TEST_F(PlayerRenderViewTest, RenderSizeNeverExceeds1920)
{
    struct Case {
        QSizeF project;
        QSize render;
    };
    // Non-zero sizes with both sides up to 1920 pass unchanged, as 1920 x 1920 shows. Larger ones
    // come out below 1920 with their proportions kept to about a pixel, 2560 x 1440 as 1866 x
    // 1050, and a zero width makes both sides zero.
    for (const Case& c : {Case{{1920, 1080}, {1920, 1080}}, Case{{2560, 1440}, {1866, 1050}},
                          Case{{3840, 2160}, {1837, 1033}}, Case{{4096, 4096}, {1763, 1763}},
                          Case{{1920, 1920}, {1920, 1920}}, Case{{0, 720}, {0, 0}}})
        EXPECT_EQ(VEPlayerRenderView::renderSizeForVideoSize(c.project), c.render) << c.project.width();
}

TEST_F(PlayerRenderViewTest, ShowsTheProjectFittedOnBlackAtTheSoughtTime)
{
    VEPlayerRenderView view(twoClipProject());
    view.resize(200, 100); // wider than 5 : 3: black bands left and right
    view.show();
    struct Case {
        double time;
        QColor colour;
    };
    for (const Case& c : {Case{1.0, kRed}, Case{3.5, kBlue}, Case{0.5, kRed}}) {
        view.seekToTime(c.time, 3);
        EXPECT_DOUBLE_EQ(view.currentTime(), c.time);
        ASSERT_TRUE(testsupport::pumpMainUntil([&] {
            const QImage shot = view.grab().toImage();
            return near(shot.pixelColor(100, 50), c.colour);
        })) << c.time;
        // The picture is 100 x 80 / 48 = 166.7 wide, which leaves bands of about 16.7 on each
        // side: x 4 and 195 lie in them, x 30 in the picture. The sample at y 5 shows that no band
        // runs along the top.
        const QImage shot = view.grab().toImage();
        EXPECT_TRUE(near(shot.pixelColor(4, 50), Qt::black)) << "fitted: the picture is 167 wide";
        EXPECT_TRUE(near(shot.pixelColor(195, 50), Qt::black));
        EXPECT_TRUE(near(shot.pixelColor(30, 5), c.colour));
    }
    view.seekToTime(0, 0);
    EXPECT_DOUBLE_EQ(view.currentTime(), 0.001) << "time 0 becomes 0.001";
}

TEST_F(PlayerRenderViewTest, AnEditsFrameShedByADrawInFlightIsComposedAgain)
{
    auto project = VEProject::init();
    project->setVideoSize(QSizeF(80, 48));
    project->setFps(25);
    const auto red = imageClip(project, solidPicture(16, 9, kRed), 0, 2);
    VEPlayerRenderView view(project);
    view.resize(200, 100);
    view.show();
    const auto centre = [&] { return view.grab().toImage().pixelColor(100, 50); };
    view.seekToTime(1.0, 3);
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return near(centre(), kRed); }));
    // Past the seek's own repeat.
    testsupport::pumpMainFor(0.5);
    // The view must be idle before the GPU is held; with a draw still running, the test's own draw
    // could be shed instead of the edit's frame.
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return !view.metalView()->isDrawing(); }));
    metaltest::drainGPU();
    {
        // The view draws the old picture again, held on the GPU, when the
        // edit's rebuild hands it the new frame: the view sheds that frame,
        // and nothing else asks for one.
        metaltest::ExecutorHold hold;
        // Starts a draw without a completion handler. With the executor held it can't finish, so
        // isDrawing() stays true while the edit comes in.
        view.metalView()->processImageWithHander(nullptr);
        ASSERT_TRUE(view.metalView()->isDrawing());
        {
            // The lock's scope ends before the update and before the hold is released, so the edit
            // is complete while the draw is still in flight. The clip then covers 3.5 s to 5.5 s
            // and leaves nothing at 1 s.
            VEProject::EditLock edit(*project);
            red->setStartTime(3.5);
        }
        view.update();
    }
    EXPECT_TRUE(testsupport::pumpMainUntil([&] { return near(centre(), Qt::black); }, 5))
        << "the red clip moved away from 1 s: the picture follows the edit";
}

TEST_F(PlayerRenderViewTest, ASeekShowsItsTimeAlsoWhenTheSharedTimeGateShedsItsRenders)
{
    VEPlayerRenderView view(twoClipProject());
    view.resize(200, 100);
    view.show();
    const auto centre = [&] { return view.grab().toImage().pixelColor(100, 50); };
    view.seekToTime(1.0, 3);
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return near(centre(), kRed); }));
    // Requests of another player keep the process-wide gate shut: the
    // clock stands still just after a mark, so the seek's render and its
    // repeat are both shed.
    auto& marks = VETimeMarker::shared();
    // The lambda keeps a copy of this reading, so from then on the shared clock gives one value
    // and the mark set below stays zero seconds old however long the test pumps.
    const double now = marks.now();
    marks.setClock([now] { return now; });
    marks.mark(VEProjectRender::kUpdateRenderForTime);
    view.seekToTime(3.0, 3);
    EXPECT_TRUE(testsupport::pumpMainUntil([&] { return near(centre(), kBlue); }, 5))
        << "the picture at 3 s is the blue clip's";
}

TEST_F(PlayerRenderViewTest, ASeekWhileAnOlderFetchIsLateShowsTheNewestTime)
{
    mediafixture::Options o;
    o.width = 160;
    o.height = 96;
    o.frames = 100;
    o.audio = false;
    o.videoCodec = mediafixture::canEncode(mediafixture::VideoCodec::H264) ? mediafixture::VideoCodec::H264
                                                                           : mediafixture::VideoCodec::MPEG4;
    const QString path = mediafixture::make(QStringLiteral("late_fetch"), QStringLiteral("mp4"), o);
    ASSERT_FALSE(path.isEmpty());
    auto project = VEProject::init();
    project->setVideoSize(QSizeF(160, 96));
    project->setFps(25);
    auto clip = VESource::sourceWithFilePath(path);
    ASSERT_TRUE(clip);
    {
        VEProject::EditLock edit(*project);
        clip->setProject(project);
        clip->setDuration(4);
        clip->setBaseFrame(QRectF(0, 0, 160, 96));
        ASSERT_TRUE(project->addSource(clip, 0, 0, VEProject::kHandleTypeOverwrite, nullptr));
        clip->setBaseFrame(QRectF(0, 0, 160, 96));
    }
    VEPlayerRenderView view(project);
    view.resize(200, 120); // the project's 5 : 3, no bands
    view.show();
    const auto shown = [&] {
        const QImage shot = view.grab().toImage().convertToFormat(QImage::Format_ARGB32);
        return mediafixture::frameNumberOfBGRA(shot.constBits(), int(shot.bytesPerLine()), shot.width(), shot.height());
    };
    view.seekToTime(0.5, 3);
    // The frame number is the time x 25, rounded down: 0.5 s gives 12.5, hence 12, and 2.9 s gives
    // 72.5, hence 72.
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return shown() == 12; }, 10)) << "shown " << shown();
    const auto layers = view.projectRender()->layerRenders();
    ASSERT_FALSE(layers.empty());
    const auto reader = std::dynamic_pointer_cast<VEVideoSourceReader>(layers[0]->currentRender()->sourceReader());
    ASSERT_TRUE(reader);

    // The clip's decode queue is held, so the fetch for 1.1 s comes late and
    // the frames for 2.9 s wait for it; it brings the picture of 1.1 s.
    struct Hold {
        std::mutex mutex;
        std::condition_variable cv;
        bool released = false;
        void release()
        {
            std::lock_guard lock(mutex);
            released = true;
            cv.notify_all();
        }
    };
    // Shared with the closure on the decode queue, which may still be waiting when a failed
    // assertion ends the test body early.
    const auto hold = std::make_shared<Hold>();
    reader->asyncRunDecodeVideoQueue([hold] {
        std::unique_lock lock(hold->mutex);
        // The predicate covers a release that comes before the wait begins, and wakeups without a
        // notice. The ten seconds keep a test that failed early from blocking the decode queue for
        // good.
        hold->cv.wait_for(lock, std::chrono::seconds(10), [&] { return hold->released; });
    });
    view.seekToTime(1.1, 3);
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return reader->isUpdating(); }, 5));
    testsupport::pumpMainFor(0.3);
    view.seekToTime(2.9, 3);
    testsupport::pumpMainFor(0.3);
    EXPECT_TRUE(reader->isUpdating()) << "held: the fetch for 1.1 s is still under way";
    hold->release();
    // A late picture of 1.1 s would read 27, from 1.1 x 25 = 27.5. The wait succeeds once the view
    // has moved on to the newer time.
    EXPECT_TRUE(testsupport::pumpMainUntil([&] { return shown() == 72; }, 5))
        << "shown " << shown() << ", the frame at 2.9 s is 72";
}

TEST_F(PlayerRenderViewTest, ScrubsAreThrottledByTheFrameRateOnTheSharedMark)
{
    double clock = 100;
    VETimeMarker::shared().setClock([&] { return clock; });
    VETimeMarker::shared().clearMark(VEPlayerRenderView::kPreviewMark);
    VEPlayerRenderView view(twoClipProject(25));
    auto& marks = VETimeMarker::shared();
    struct Step {
        double clock;
        double time;
        bool previews;
    };
    // 25 fps: one preview per 0.04 s; 10 ms later nothing, 40 ms after the first again.
    for (const Step& s : {Step{100, 1.0, true}, Step{100.01, 1.01, false}, Step{100.04, 1.02, true},
                          Step{100.05, 1.5, false}}) {
        clock = s.clock;
        view.seekToTime(s.time, 1);
        EXPECT_DOUBLE_EQ(view.currentTime(), s.time);
        // A preview sets the mark at the current reading, so an interval of exactly 0 means this
        // step drew one. At 100.01 the interval is 0.01, and the seek moves the time without a
        // preview.
        EXPECT_EQ(marks.intervalSinceMark(VEPlayerRenderView::kPreviewMark) == 0, s.previews) << s.clock;
        metaltest::drainGPU();
    }
    VEPlayerRenderView slow(twoClipProject(5));
    clock = 200;
    slow.seekToTime(1, 2);
    clock = 200.09;
    slow.seekToTime(1.2, 2);
    // A preview at 200.09 would have reset the interval to 0; 0.09 shows that the mark still dates
    // from 200.
    EXPECT_NEAR(marks.intervalSinceMark(VEPlayerRenderView::kPreviewMark), 0.09, 1e-9) << "5 fps: 0.1 s";
}

TEST_F(PlayerRenderViewTest, AudioPullsReadPlainAtRateOneElseAStretchedRange)
{
    VEPlayerRenderView view(twoClipProject());
    auto mixer = view.audioProjectRender();
    ASSERT_TRUE(mixer);
    std::vector<float> buffer(4800 * 2);
    // The pull runs at the mixer's rate (the player's mixer reads at its own).
    const double s = mixer->sampleRate();
    ASSERT_GT(s, 0);
    ASSERT_EQ(view.audioOutput()->sampleRate(), int(s));
    struct Case {
        double rate;
        double stretch; // project time per played time
    };
    // Within 0.0001 of 1 the plain read; otherwise a range of 4800 x rate / s seconds.
    for (const Case& c : {Case{1.00005, 1}, Case{1.001, 1.001}, Case{2, 2}, Case{0.5, 0.5}}) {
        view.setRate(c.rate);
        const double before = mixer->currentTime().seconds();
        EXPECT_EQ(view.fillFloatAudioData(buffer.data(), 4800, 2), 4800u);
        // At 48000 Hz, for instance, a pull covers 0.1 s at rate 1 and 0.2 s at rate 2. Rate
        // 1.00005 read as a stretched range would give 0.100005 s, which is 5e-6 off and beyond
        // the tolerance, so the plain read is told apart.
        EXPECT_NEAR(mixer->currentTime().seconds() - before, 4800 * c.stretch / s, 1e-6) << c.rate;
    }
}

TEST_F(PlayerRenderViewTest, PlaysTicksAtTheRateAndStopsAfterTheEnd)
{
    auto project = twoClipProject();
    VEPlayerRenderView view(project);
    RenderRecorder recorder;
    view.setDelegate(&recorder);
    view.setRate(2);
    view.seekToTime(3.7, 0);
    view.play();
    EXPECT_EQ(view.playState(), 1);
    EXPECT_TRUE(view.isTimerActive());
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return view.playState() == 2; }));
    EXPECT_FALSE(view.isTimerActive());
    ASSERT_GE(recorder.calls.size(), 2u);
    // Each tick moves 2 / 30 s: 3.7667, 3.8333, 3.9, 3.9667, then past 4 the end at 4.
    for (size_t i = 0; i + 1 < recorder.calls.size(); ++i) {
        EXPECT_NEAR(recorder.calls[i].first, 3.7 + (i + 1) * 2.0 / 30, 1e-9) << i;
        EXPECT_FALSE(recorder.calls[i].second);
    }
    // Four ticks lie before the end and the fifth reaches 3.7 + 5 x 2 / 30 = 4.0333. It is
    // reported as 4 with the end flag, while currentTime() keeps the 4.0333.
    EXPECT_EQ(recorder.calls.size(), 5u);
    EXPECT_DOUBLE_EQ(recorder.calls.back().first, project->duration());
    EXPECT_TRUE(recorder.calls.back().second);
    EXPECT_GT(view.currentTime(), project->duration()) << "the time stays past the end";

    view.play();
    EXPECT_EQ(view.playState(), 1);
    view.play(); // playing: pauses
    EXPECT_EQ(view.playState(), 2);
    EXPECT_FALSE(view.isTimerActive());
    // The recorder is declared after the view and so is destroyed first; without this the view
    // would hold a dangling delegate while it is torn down.
    view.setDelegate(nullptr);
}

TEST_F(PlayerRenderViewTest, ClosingOnePlayerLeavesTheSharedCachesToTheOther)
{
    auto* cache = VEVideoSourcePlayerCache::defaultCache();
    cache->clearAllPlayer();
    mediafixture::Options o;
    o.videoCodec = mediafixture::VideoCodec::H264;
    o.audio = false;
    const QString path = mediafixture::make("parked", "mp4", o);
    auto first = std::make_unique<VEPlayerRenderView>(twoClipProject());
    auto second = std::make_unique<VEPlayerRenderView>(twoClipProject());
    // Parks a player that belongs to neither view, so the count shows when closing the views
    // clears the cache.
    cache->addPlayer(VEVideoSourcePlayer::playerWithURL(path), path, 0.5, QSizeF(80, 48));
    ASSERT_EQ(cache->count(), 1u);
    first.reset();
    EXPECT_EQ(cache->count(), 1u) << "another player is still open";
    second.reset();
    EXPECT_EQ(cache->count(), 0u) << "the last player empties the caches";
}

TEST_F(PlayerRenderViewTest, FramesWithANaNAreIgnored)
{
    VEPlayerRenderView view(twoClipProject());
    view.setFrame(QRectF(10, 20, 160, 90));
    EXPECT_EQ(view.geometry(), QRect(10, 20, 160, 90));
    view.setFrame(QRectF(10, std::nan(""), 300, 90));
    // One NaN rejects the whole rectangle: the valid width of 300 is not taken over either.
    EXPECT_EQ(view.geometry(), QRect(10, 20, 160, 90));
    EXPECT_EQ(view.metalView()->geometry(), QRect(0, 0, 160, 90)) << "the picture fills the view";
}
