// The viewer playing a project of a video clip and a title, seen through
// grabs of its window: also run on an X server (see tests/CMakeLists.txt).
#include "PreviewFixture.h"

#include "Core/Player/VEMetalImageView.h"
#include "Core/Player/VEPlayerRenderView.h"
#include "Core/Player/VEPreviewProgressSliderView.h"
#include "Core/Render/VEProjectRender.h"
#include "platform/ui/BottomLeftView.h"
#include "preview/FullScreenPreviewWindow.h"
#include "preview/PreviewProgressView.h"
#include "preview/PreviewToolBar.h"
#include "preview/PreviewView.h"
#include "uikit/BaseButton.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

#include "uikit/BasePopView.h"

#include <gtest/gtest.h>

#include <QFile>

#include <cmath>
#include <set>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

using namespace previewtest;

namespace {

// The picture the viewer shows now, as a grab of the picture's place in its window.
QImage shownPicture(PreviewView& view, VEPlayerPreviewView* player)
{
    // The grab is taken from the viewer and cut to the picture's rectangle, so a widget lying over
    // the picture would be in it too. mapTo needs the picture to be a descendant of the viewer.
    QWidget* picture = player->playerView();
    const QRect place(picture->mapTo(&view, QPoint(0, 0)), picture->size());
    // On a little-endian machine Format_ARGB32 lies in memory as B, G, R, A, the byte order in
    // which shownFrame hands the pixels on.
    return view.grab(place).toImage().convertToFormat(QImage::Format_ARGB32);
}

int shownFrame(PreviewView& view, VEPlayerPreviewView* player)
{
    // The image is kept in a local because constBits points into it; the pixels have to live until
    // the number has been read.
    const QImage picture = shownPicture(view, player);
    return mediafixture::frameNumberOfBGRA(picture.constBits(), int(picture.bytesPerLine()), picture.width(),
                                           picture.height());
}

// The frame FFmpeg decodes for a time of the file: the last picture whose
// stamp is not past it, read by the number its bars carry.
int frameAt(const QString& path, double time)
{
    // When the open fails, avformat_open_input leaves the context null, so there is nothing to
    // close before returning -1.
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
        return -1;
    avformat_find_stream_info(format, nullptr);
    const int index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    // -1 also stays the answer when the file has no video stream or no picture at or before the
    // time, which is why callers assert a result of at least 0 before they wait for it.
    int number = -1;
    if (index >= 0) {
        AVStream* stream = format->streams[index];
        const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
        AVCodecContext* context = avcodec_alloc_context3(codec);
        avcodec_parameters_to_context(context, stream->codecpar);
        avcodec_open2(context, codec, nullptr);
        AVPacket* packet = av_packet_alloc();
        AVFrame* frame = av_frame_alloc();
        bool past = false;
        const auto drain = [&] {
            while (!past && avcodec_receive_frame(context, frame) == 0) {
                // Frames leave the decoder in the order they are shown, so each one not past the
                // time replaces the number before it and the first one past it ends the search. At
                // 25 fps and 0.5 s, frame 12 (0.48 s) is kept and frame 13 (0.52 s) stops the
                // loop. The 1e-9 keeps a frame whose stamp equals the time, such as frame 59 at
                // 2.36 s, from being lost to rounding.
                if (frame->best_effort_timestamp * av_q2d(stream->time_base) > time + 1e-9)
                    past = true;
                else
                    number = mediafixture::frameNumberOf(frame->data[0], frame->linesize[0], frame->width,
                                                         frame->height);
            }
        };
        // Decoding starts at the beginning of the file and does not seek, so the answer does not
        // hang on where the key frames are. Packets of other streams are skipped, yet they are
        // unreferenced like the rest, since av_read_frame hands over a reference with every
        // packet.
        while (!past && av_read_frame(format, packet) >= 0) {
            if (packet->stream_index == index && avcodec_send_packet(context, packet) == 0)
                drain();
            av_packet_unref(packet);
        }
        // A null packet tells the decoder that the input has ended, and it gives out the frames it
        // still holds back. Without it a time near the end of the file could yield an earlier
        // number. If the search has already gone past the time, drain returns at once.
        avcodec_send_packet(context, nullptr);
        drain();
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&context);
    }
    avformat_close_input(&format);
    return number;
}

// Drags the slider by real mouse events, from and to fractions of its track, and runs the event
// loop between them so that the viewer handles the moves as they come.
void scrub(PreviewView& view, double fromFraction, double toFraction)
{
    VEPreviewProgressSliderView* slider = view.previewProgressView()->progressView();
    // Fractions are measured on the track's own geometry inside the slider, not on the slider's
    // full width, so 0 and 1 fall on the track's ends.
    const QRectF track = slider->backgroundView()->geometry();
    const auto at = [&](double f) { return QPointF(track.x() + f * track.width(), slider->height() / 2.0); };
    // The last argument is the state of the buttons after the event, as Qt reports it: left still
    // held for the press and the moves, none for the release.
    const auto send = [&](QEvent::Type type, double f, Qt::MouseButtons buttons) {
        QMouseEvent e(type, at(f), slider->mapToGlobal(at(f)), Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(slider, &e);
    };
    // A hand's pace: a step every 50 ms, a moment's rest before letting go.
    send(QEvent::MouseButtonPress, fromFraction, Qt::LeftButton);
    // From 0.2 to 0.705 the moves go to 0.32625, 0.4525, 0.57875 and 0.705. The last move is
    // already at the target, and the release repeats it.
    for (int step = 1; step <= 4; ++step) {
        testsupport::pumpMainFor(0.05);
        send(QEvent::MouseMove, fromFraction + (toFraction - fromFraction) * step / 4, Qt::LeftButton);
    }
    testsupport::pumpMainFor(0.1);
    send(QEvent::MouseButtonRelease, toFraction, Qt::NoButton);
}

// The fixture is declared before the viewer, so it is built first and destroyed last, and the
// viewer does not outlive it. A constructor cannot use ASSERT, so tests that need the clip check
// f.video themselves.
struct Viewer {
    Fixture f = makeProject();
    PreviewView view;
    Viewer()
    {
        view.resize(640, 480);
        view.setProject(f.project);
        view.setDuration(f.project->duration());
        view.show();
    }
};

} // namespace

TEST(PreviewViewPlayback, PlaysPausesAndScrubsToTheFrameAtTheTime)
{
    Viewer v;
    ASSERT_TRUE(v.f.video);
    VEPlayerPreviewView* player = v.view.previewPlayerView();
    v.view.seekToTime(0.5, 3);
    // 0.5 s times 25 is 12.5, in the middle of frame 12. The fixed 12 tests frameAt itself before
    // its answers serve as the measure for the viewer.
    const int first = frameAt(v.f.path, 0.5);
    ASSERT_EQ(first, 12) << "FFmpeg's frame at 0.5 s of a 25 fps file";
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return shownFrame(v.view, player) == first; }, 5))
        << "shown " << shownFrame(v.view, player);

    v.view.play();
    EXPECT_TRUE(v.view.isPlaying());
    EXPECT_TRUE(v.view.previewToolBar()->playButton()->isSelected());
    std::vector<int> frames;
    std::vector<QString> labels;
    for (int i = 0; i < 5; ++i) {
        testsupport::pumpMainFor(0.25);
        frames.push_back(shownFrame(v.view, player));
        labels.push_back(v.view.previewProgressView()->currentTimeLabel()->text());
    }
    const std::set<int> distinct(frames.begin(), frames.end());
    // Grabs 0.25 s apart are about six frames apart at 25 fps, so four different numbers out of
    // five leave room for one late picture. The sorted check allows that repeat but no step
    // backwards.
    EXPECT_GE(distinct.size(), 4u) << "the picture changes over a second";
    EXPECT_TRUE(std::is_sorted(frames.begin(), frames.end()));
    EXPECT_GT(frames.back(), first);
    EXPECT_NE(labels.front(), labels.back()) << "the time label advances";
    // Playback began at 0.5 s and ran for at least 1.25 s of waiting, so 1.0 leaves a slow machine
    // plenty of slack.
    EXPECT_GT(v.view.currentTime(), 1.0);

    v.view.pause();
    EXPECT_FALSE(v.view.isPlaying());
    // The frames asked for before the pause land first: on a loaded machine
    // a clip's fetch can take longer than the pause's first moment.
    const auto landed = [&] {
        // Render, picture fetch and drawing must all be idle, for a picture in one of them could
        // still change the view. A null render counts as not landed.
        const auto render = player->playerView()->projectRender();
        return render && !render->isProcessing() && !render->isFetchingPictures()
               && !player->playerView()->metalView()->isDrawing();
    };
    EXPECT_TRUE(testsupport::pumpMainUntil(landed, 5));
    testsupport::pumpMainFor(0.2);
    // Time and picture are taken once things have settled and compared 0.4 s later. The time must
    // match exactly, since a clock still running would move it.
    const double stopped = v.view.currentTime();
    const int still = shownFrame(v.view, player);
    testsupport::pumpMainFor(0.4);
    EXPECT_DOUBLE_EQ(v.view.currentTime(), stopped) << "pause stops it";
    EXPECT_EQ(shownFrame(v.view, player), still);

    // A drag of the scrub slider to 0.705 of the project shows FFmpeg's frame of the file at that time.
    scrub(v.view, 0.2, 0.705);
    const double time = v.view.currentTime();
    // 0.705 of a 4 s project is 2.82 s, the middle of frame 70, which lasts from 2.80 to 2.84 s.
    // An error within the 0.01 s allowed here stays inside that frame.
    EXPECT_NEAR(time, 0.705 * v.f.project->duration(), 0.01);
    // The expected frame is taken for the time the viewer reports, not for the fraction asked, so
    // the slider's rounding cannot turn into a wrong frame.
    const int expected = frameAt(v.f.path, time);
    ASSERT_GE(expected, 0);
    EXPECT_TRUE(testsupport::pumpMainUntil([&] { return shownFrame(v.view, player) == expected; }, 10))
        << "shown " << shownFrame(v.view, player) << ", FFmpeg's frame at " << time << " is " << expected;
    EXPECT_FALSE(v.view.isPlaying()) << "a scrub that began paused leaves it paused";
}

// Playback that reaches the project's end stops there, and the play button
// shows Play again: a press on it plays again from the start.
TEST(PreviewViewPlayback, ReachingTheEndShowsPlayAndPlayStartsAgain)
{
    Viewer v;
    const double end = v.f.project->duration();
    v.view.seekToTime(end - 0.2, 3);
    v.view.play();
    ASSERT_TRUE(v.view.previewToolBar()->playButton()->isSelected());
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return !v.view.isPlaying(); }, 5)) << "playback runs past the end";
    EXPECT_DOUBLE_EQ(v.view.currentTime(), end);
    EXPECT_FALSE(v.view.previewToolBar()->playButton()->isSelected()) << "the play button still shows Pause";
    EXPECT_EQ(v.view.previewToolBar()->playerState(), 2);
    v.view.play();
    EXPECT_TRUE(v.view.isPlaying());
    // The earlier playback began at end - 0.2, so a time below end - 0.3 can come only from a jump
    // back. Playing on from the end would not reach it.
    EXPECT_TRUE(testsupport::pumpMainUntil([&] { return v.view.currentTime() < end - 0.3; }, 2)) << "Play at the end";
    v.view.pause();
}

TEST(PreviewViewPlayback, ATrialItemPlaysInTheSecondPlayer)
{
    Viewer v;
    ASSERT_TRUE(v.f.video);
    // The item differs from the project's clip in frame rate, size and length (60 frames at 20
    // fps, 3 s against 4 s), so the duration checked below can only be the item's.
    mediafixture::Options options = clipOptions(20, 3);
    options.width = 128;
    options.height = 96;
    const QString itemPath = mediafixture::make(QStringLiteral("item"), QStringLiteral("mp4"), options);
    auto item = VESource::sourceWithFilePath(itemPath);
    ASSERT_TRUE(item);
    const size_t clips = v.f.project->assetClips().size();
    const double duration = v.f.project->duration();

    v.view.changeModelWithData(item, PreviewView::TrialModel, true);
    VEPlayerPreviewView* trial = v.view.temporaryPreviewPlayerView();
    EXPECT_TRUE(v.view.isPlaying());
    EXPECT_FALSE(trial->isHidden());
    EXPECT_NEAR(v.view.duration(), 3, 0.05);
    std::set<int> frames;
    for (int i = 0; i < 6; ++i) {
        testsupport::pumpMainFor(0.2);
        frames.insert(shownFrame(v.view, trial));
    }
    // -1 stands for a grab without a readable number and must not count as one of the different
    // frames.
    frames.erase(-1);
    EXPECT_GE(frames.size(), 3u) << "the item's own numbered frames play";
    EXPECT_NE(v.view.previewPlayerView()->playState(), 1);

    v.view.restorePreviewEditModel();
    EXPECT_EQ(v.view.editModelType(), PreviewView::ProjectModel);
    EXPECT_FALSE(v.view.isPlaying());
    EXPECT_EQ(v.f.project->assetClips().size(), clips) << "the project is left as it was";
    EXPECT_DOUBLE_EQ(v.f.project->duration(), duration);
    EXPECT_TRUE(v.view.temporaryProject()->assetClips().empty());
}

TEST(PreviewViewPlayback, FullScreenEntersAndLeavesOnEscape)
{
    Viewer v;
    FullScreenPreviewWindow* window = FullScreenPreviewWindow::window();
    ASSERT_EQ(window, FullScreenPreviewWindow::window()) << "one window for the process";
    v.view.zoomChoice(1.5);
    QWidget host;
    host.resize(640, 480);
    // The host stands in for the editor's window: the viewer needs a parent to come back to when
    // full screen ends.
    v.view.setParent(&host);
    // The editor's part: move the viewer in and out, and turn Escape into the toggle.
    const auto leave = [&] {
        window->hideView(&v.view);
        v.view.setParent(&host);
        v.view.show();
        v.view.setIsFullScreenMode(false);
    };
    window->setEscapeHandle(leave);
    const int64_t before = v.view.previewToolBar()->editModelType();
    // One event object serves both exits. sendEvent delivers it before returning, so the checks
    // can follow without running the event loop.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    window->showView(&v.view);
    v.view.setIsFullScreenMode(true);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(v.view.isFullScreenMode());
    EXPECT_EQ(v.view.handleModelState(), 0);
    EXPECT_EQ(v.view.previewToolBar()->editModelType(), 5);
    EXPECT_EQ(v.view.previewToolBar()->aspectPopView()->indexOfSelected(), 0u) << "fitted";
    QCoreApplication::sendEvent(window, &escape);
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(v.view.isFullScreenMode());
    EXPECT_EQ(v.view.parentWidget(), &host);
    EXPECT_EQ(v.view.handleModelState(), 1);
    EXPECT_EQ(v.view.previewToolBar()->editModelType(), before);
    EXPECT_DOUBLE_EQ(v.view.scale(), 1.5) << "the zoom before full screen returns";

    // Entering twice keeps the tool bar's state from before the first entry.
    window->showView(&v.view);
    v.view.setIsFullScreenMode(true);
    // By this second call the tool bar already shows 5, the full-screen state. Were the state
    // saved again here, Escape would bring back 5 and not the value in `before`.
    v.view.setIsFullScreenMode(true);
    QCoreApplication::sendEvent(window, &escape);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(v.view.previewToolBar()->editModelType(), before);
    // The window is shared by the whole process and outlives this test, while `leave` refers to
    // the test's locals, so the handler has to be cleared here.
    window->setEscapeHandle({});
    // The host is declared after the viewer and so is destroyed first, and a QWidget deletes its
    // children. The viewer is a member and not on the heap, so it must be detached before that.
    v.view.setParent(nullptr);
}

// A zoom chosen and, at once, a seek or a frame step; a frame step back; a
// seek at once after a pause: the viewer ends on FFmpeg's frame of the new
// time, and stays there.
TEST(PreviewViewPlayback, AZoomAStepOrAPauseFollowedAtOnceByASeekShowsTheNewTime)
{
    enum class Then { Seek, StepForward, StepBack };
    struct Case {
        const char* name;
        double zoom; // 0: none chosen
        bool playFirst;
        Then then;
        double time; // the seek's time, or where the step starts
    };
    const Case cases[] = {
        {"zoom 75%, seek", 0.75, false, Then::Seek, 2.36},
        {"zoom 125%, seek back", 1.25, false, Then::Seek, 0.5},
        {"zoom to fit, seek", -1, false, Then::Seek, 3.12},
        {"zoom 50%, a frame forward", 0.5, false, Then::StepForward, 1.5},
        {"zoom 150%, a frame back", 1.5, false, Then::StepBack, 2.5},
        {"a frame back", 0, false, Then::StepBack, 1.5},
        {"pause, seek", 0, true, Then::Seek, 0.42},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new viewer for each case, so that no zoom, playhead or late picture carries over from
        // the one before.
        Viewer v;
        ASSERT_TRUE(v.f.video);
        VEPlayerPreviewView* player = v.view.previewPlayerView();
        // Seeks begin at 1.0 s, frame 25, which is no case's target, so the old picture cannot
        // pass for the new one. Steps begin at the case's own time.
        const double start = c.then == Then::Seek ? 1.0 : c.time;
        v.view.seekToTime(start, 3);
        ASSERT_TRUE(testsupport::pumpMainUntil([&] { return shownFrame(v.view, player) == frameAt(v.f.path, start); }, 5))
            << "shown " << shownFrame(v.view, player) << " at the start";
        if (c.playFirst) {
            v.view.play();
            testsupport::pumpMainFor(0.6);
            v.view.pause();
        }
        // The event loop does not run between the zoom or pause and the move that follows, so work
        // they have started is still open when the new time is asked for.
        if (c.zoom != 0)
            v.view.zoomChoice(c.zoom);
        double time = c.time;
        if (c.then == Then::Seek) {
            v.view.seekToTime(time, 3);
        } else {
            c.then == Then::StepForward ? v.view.nextFrames() : v.view.preFrames();
            time = v.view.currentTime();
            // One frame is 0.04 s: 1.5 goes forward to 1.54 (frame 38), 2.5 goes back to 2.46
            // (frame 61), and 1.5 back to 1.46 (frame 36).
            EXPECT_NEAR(time, c.time + (c.then == Then::StepForward ? 1 : -1) / 25.0, 1e-6);
        }
        const int expected = frameAt(v.f.path, time);
        ASSERT_GE(expected, 0);
        EXPECT_TRUE(testsupport::pumpMainUntil([&] { return shownFrame(v.view, player) == expected; }, 5))
            << "shown " << shownFrame(v.view, player) << ", FFmpeg's frame at " << time << " is " << expected;
        // The right picture may be followed by a late one of the old time, so the view is looked
        // at again after 0.6 s.
        testsupport::pumpMainFor(0.6);
        EXPECT_EQ(shownFrame(v.view, player), expected) << "the picture after a moment";
    }
}
