// A project folder as the editor keeps one: "data.plist" written by the
// project's own writer beside media made here with the FFmpeg libraries (an
// H.264 clip of colour bars, a still picture, a GIF whose frames each have
// their own delay, a title), opened again from the folder and composed on
// the export's path. Every checked pixel is worked out here from the
// fixtures' own colours.

#include "engine/Render/RenderTestSupport.h"
#include "support/MediaFixture.h"

#include "Core/Parameters/VERenderParameter.h"
#include "Core/Project/VETextParameter.h"
#include "Core/Project/VETextSource.h"
#include "Core/Project/VEVideoSource.h"
#include "Core/Render/VELayerRender.h"
#include "Core/Render/VEProjectRender.h"
#include "Core/Render/VESourceReader.h"
#include "Core/Render/VESourceRender.h"
#include "Core/Render/VETimeMarker.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <list>
#include <optional>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

using namespace rendertest;

namespace {

// 5 : 3; the colour-bar clip is 7 : 3 and the GIF 22 : 15, so no picture
// matches the canvas's shape or another's.
const QSizeF kFolderCanvas(160, 96);
constexpr int kBarsWidth = 112, kBarsHeight = 48, kBarsFrames = 60, kBarsFps = 25;
const std::array<QColor, 7> kBars = {QColor(180, 180, 180), QColor(180, 180, 40), QColor(40, 180, 180),
                                     QColor(40, 180, 40),   QColor(180, 40, 180), QColor(180, 40, 40),
                                     QColor(40, 40, 180)};
const QColor kStill(60, 90, 200);
const QColor kField(250, 250, 240);
const std::array<QColor, 4> kGifFrames = {QColor(250, 210, 30), QColor(30, 220, 240), QColor(210, 50, 220),
                                          QColor(245, 245, 245)};
const std::array<int, 4> kGifDelays = {10, 60, 20, 30}; // hundredths of a second
// On the canvas, y up.
const QRectF kPictureInPicture(100, 12, 44, 30);
const QRectF kTitle(14, 58, 52, 20);
constexpr double kGifStart = 0.2, kTitleStart = 1.0, kTitleLength = 2.5, kCut = 2.0;

// ---- Fixtures ------------------------------------------------------------------------------

bool sendAndWrite(AVFormatContext* format, AVCodecContext* codec, AVStream* stream, AVFrame* frame)
{
    if (avcodec_send_frame(codec, frame) < 0)
        return false;
    AVPacket* packet = av_packet_alloc();
    int ret;
    while ((ret = avcodec_receive_packet(codec, packet)) == 0) {
        av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
        packet->stream_index = stream->index;
        av_interleaved_write_frame(format, packet);
    }
    av_packet_free(&packet);
    return ret == AVERROR(EAGAIN) || ret == AVERROR_EOF;
}

// Writes `frames` pictures; `fill` paints frame n (BGRA, or palette indexes
// for a paletted encoder), `ticks` gives each frame's start in the codec's
// time base.
struct Encoding {
    const char* encoder;
    AVPixelFormat encodedFormat;
    AVRational timeBase;
    int width, height, frames;
    std::function<void(AVFrame*, int)> fill;
    std::function<int64_t(int)> ticks;
    std::function<void(AVCodecContext*)> configure;
    std::function<void(AVFormatContext*)> configureMuxer;
};

bool encode(const QString& path, const Encoding& e)
{
    av_log_set_level(AV_LOG_ERROR);
    const QByteArray file = QFile::encodeName(path);
    AVFormatContext* format = nullptr;
    if (avformat_alloc_output_context2(&format, nullptr, nullptr, file.constData()) < 0 || !format)
        return false;
    const AVCodec* codec = avcodec_find_encoder_by_name(e.encoder);
    AVCodecContext* context = codec ? avcodec_alloc_context3(codec) : nullptr;
    AVStream* stream = context ? avformat_new_stream(format, nullptr) : nullptr;
    AVFrame* frame = av_frame_alloc();
    bool ok = stream && frame;
    if (ok) {
        context->width = e.width;
        context->height = e.height;
        context->pix_fmt = e.encodedFormat;
        context->time_base = e.timeBase;
        context->thread_count = 1;
        if (e.configure)
            e.configure(context);
        if (format->oformat->flags & AVFMT_GLOBALHEADER)
            context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        ok = avcodec_open2(context, codec, nullptr) >= 0
             && avcodec_parameters_from_context(stream->codecpar, context) >= 0;
        stream->time_base = context->time_base;
    }
    if (ok) {
        frame->format = e.encodedFormat;
        frame->width = e.width;
        frame->height = e.height;
        ok = av_frame_get_buffer(frame, 0) >= 0;
    }
    if (ok && e.configureMuxer)
        e.configureMuxer(format);
    ok = ok && avio_open(&format->pb, file.constData(), AVIO_FLAG_WRITE) >= 0;
    ok = ok && avformat_write_header(format, nullptr) >= 0;
    for (int n = 0; ok && n < e.frames; ++n) {
        ok = av_frame_make_writable(frame) >= 0;
        e.fill(frame, n);
        frame->pts = e.ticks(n);
        frame->pkt_duration = e.ticks(n + 1) - e.ticks(n);
        ok = ok && sendAndWrite(format, context, stream, frame);
    }
    ok = ok && sendAndWrite(format, context, stream, nullptr);
    ok = ok && av_write_trailer(format) >= 0;
    av_frame_free(&frame);
    avcodec_free_context(&context);
    if (format->pb)
        avio_closep(&format->pb);
    avformat_free_context(format);
    return ok;
}

// Seven vertical bars of equal width, the same in every frame, coded
// nearly without loss.
bool writeColourBars(const QString& path)
{
    QImage bars(kBarsWidth, kBarsHeight, QImage::Format_ARGB32);
    for (int x = 0; x < kBarsWidth; ++x)
        for (int y = 0; y < kBarsHeight; ++y)
            bars.setPixelColor(x, y, kBars[size_t(x * 7 / kBarsWidth)]);
    SwsContext* toYuv = sws_getContext(kBarsWidth, kBarsHeight, AV_PIX_FMT_BGRA, kBarsWidth, kBarsHeight,
                                       AV_PIX_FMT_YUV420P, SWS_POINT, nullptr, nullptr, nullptr);
    if (!toYuv)
        return false;
    Encoding e{"libx264", AV_PIX_FMT_YUV420P, AVRational{1, kBarsFps}, kBarsWidth, kBarsHeight, kBarsFrames,
               [&](AVFrame* f, int) {
                   const uint8_t* planes[1] = {bars.constBits()};
                   const int lines[1] = {int(bars.bytesPerLine())};
                   sws_scale(toYuv, planes, lines, 0, kBarsHeight, f->data, f->linesize);
               },
               [](int n) { return int64_t(n); },
               [](AVCodecContext* c) {
                   c->framerate = AVRational{kBarsFps, 1};
                   c->gop_size = 10;
                   av_opt_set(c->priv_data, "preset", "superfast", 0);
                   av_opt_set(c->priv_data, "qp", "2", 0);
               },
               {}};
    const bool ok = encode(path, e);
    sws_freeContext(toYuv);
    return ok;
}

// Four flat frames from one palette, each shown for its own delay.
bool writeGif(const QString& path)
{
    Encoding e{"gif", AV_PIX_FMT_PAL8, AVRational{1, 100}, 22, 15, int(kGifFrames.size()),
               [](AVFrame* f, int n) {
                   for (int y = 0; y < f->height; ++y)
                       std::memset(f->data[0] + ptrdiff_t(y) * f->linesize[0], n, size_t(f->width));
                   auto* palette = reinterpret_cast<uint32_t*>(f->data[1]);
                   std::fill(palette, palette + 256, 0xff000000u);
                   for (size_t i = 0; i < kGifFrames.size(); ++i)
                       palette[i] = 0xff000000u | kGifFrames[i].rgb();
               },
               [](int n) {
                   int64_t t = 0;
                   for (int i = 0; i < n; ++i)
                       t += kGifDelays[size_t(i % int(kGifDelays.size()))];
                   return t;
               },
               [](AVCodecContext* c) { av_opt_set_int(c->priv_data, "gifflags", 0, 0); },
               [](AVFormatContext* f) { av_opt_set_int(f->priv_data, "final_delay", kGifDelays.back(), 0); }};
    return encode(path, e);
}

// ---- Expected colours --------------------------------------------------------------------------

struct Rgb {
    double r, g, b;
};

Rgb rgbOf(const QColor& c)
{
    return {double(c.red()), double(c.green()), double(c.blue())};
}

// The colour clip A's adjustment makes of a colour: saturation 72 (a factor
// of 1.4, taken once), then lightness 8 as an offset of 0.08 and contrast
// 0.25 as a scale of 1.25 about mid grey.
Rgb adjusted(const Rgb& c)
{
    const double r = c.r / 255, g = c.g / 255, b = c.b / 255;
    const double l = 0.3 * r + 0.59 * g + 0.11 * b;
    auto one = [&](double v) {
        const double saturated = l + 1.4 * (v - l);
        return std::clamp((saturated + 0.08 - 0.5) * 1.25 + 0.5, 0.0, 1.0) * 255;
    };
    return {one(r), one(g), one(b)};
}

Rgb mix(const Rgb& a, const Rgb& b, double k)
{
    return {a.r + (b.r - a.r) * k, a.g + (b.g - a.g) * k, a.b + (b.b - a.b) * k};
}

::testing::AssertionResult looksLike(const Pixel& got, const Rgb& want, int tolerance)
{
    const double channels[3][2] = {{double(got[2]), want.r}, {double(got[1]), want.g}, {double(got[0]), want.b}};
    for (const auto& c : channels)
        if (std::fabs(c[0] - c[1]) > tolerance || got[3] != 255)
            return ::testing::AssertionFailure()
                   << "got " << int(got[2]) << ", " << int(got[1]) << ", " << int(got[0]) << " (alpha " << int(got[3])
                   << "), want " << want.r << ", " << want.g << ", " << want.b;
    return ::testing::AssertionSuccess();
}

// The texture pixel whose centre is the canvas point (x, y), y up.
std::pair<uint32_t, uint32_t> pixelOf(double x, double y)
{
    return {uint32_t(std::floor(x)), uint32_t(std::floor(kFolderCanvas.height() - y))};
}

class ProjectFolderRenderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        metaltest::drainGPU();
        VETimeMarker::shared().clearMark(VEProjectRender::kUpdateRenderForTime);
    }
    void TearDown() override { metaltest::drainGPU(); }

    // Track 0: the bars (0 to 2 s, adjusted) then the still (2 to 4 s,
    // under an adjustment that changes nothing), joined by a shared cross
    // fade of 1 s. Track 1: the GIF over a small rectangle from 0.2 s.
    // Track 2: a title's field from 1 s to 3.5 s.
    QString writeFolder()
    {
        const QString media = testsupport::makeTempFolder(QStringLiteral("media"));
        const QString bars = mediafixture::uniquePath(QStringLiteral("bars"), QStringLiteral("mp4"));
        const QString gif = QDir(media).filePath(QStringLiteral("frames.gif"));
        const QString still = QDir(media).filePath(QStringLiteral("still.png"));
        if (!writeColourBars(bars) || !writeGif(gif))
            return {};
        QImage picture(30, 17, QImage::Format_ARGB32);
        picture.fill(kStill);
        if (!picture.save(still))
            return {};

        const QString folder = testsupport::makeTempFolder(QStringLiteral("project"));
        auto project = VEProject::init();
        project->setProjectPath(folder);
        project->setVideoSize(kFolderCanvas);
        project->setBackgroundColor(QColor(10, 20, 30));
        std::optional<VEProject::EditLock> edit(std::in_place, *project);
        project->addTrack();
        project->addTrack();

        auto a = std::dynamic_pointer_cast<VEVideoSource>(VESource::sourceWithFilePath(bars));
        auto b = std::dynamic_pointer_cast<VEImageSource>(VESource::sourceWithFilePath(still));
        auto g = std::dynamic_pointer_cast<VEImageSource>(VESource::sourceWithFilePath(gif));
        if (!a || !b || !g)
            return {};
        auto place = [&](const std::shared_ptr<VESource>& clip, double start, double length, int64_t track,
                         const QRectF& frame) {
            clip->setDuration(length);
            clip->setBaseFrame(frame);
            project->addSource(clip, start, track, VEProject::kHandleTypeOverwrite, nullptr);
            clip->setStartTime(start);
            clip->setDuration(length);
            clip->setBaseFrame(frame);
        };
        const QRectF whole(QPointF(0, 0), kFolderCanvas);
        place(a, 0, kCut, 0, whole);
        b->setIsFillMode(true);
        place(b, kCut, 2, 0, whole);
        g->setIsFillMode(true);
        place(g, kGifStart, 4 - kGifStart, 1, kPictureInPicture);

        auto title = std::make_shared<VETextSource>();
        title->setText(QStringLiteral(" "));
        title->textParameter()->setFieldColor(kField);
        title->textParameter()->setThickness(0);
        place(title, kTitleStart, kTitleLength, 2, kTitle);

        auto& adjust = *a->renderParameter();
        adjust.setIsSupportHue(true); // hue 0: the saturation still applies once
        adjust.setIsSupportBrightness(true);
        adjust.setSaturation(72);
        adjust.setLightness(8);
        adjust.setContrast(0.25);
        auto& neutral = *b->renderParameter();
        neutral.setIsSupportHue(true);
        neutral.setIsSupportBrightness(true);
        neutral.setHue(360);
        a->transitionParameter()->setTailTransition(transition(3, 0.5, VETransition::kSharedTail));
        b->transitionParameter()->setHeadTransition(transition(3, 0.5, VETransition::kSharedHead));
        edit.reset();
        return project->save() ? folder : QString();
    }
};

TEST_F(ProjectFolderRenderTest, AnOpenedFolderComposesItsClipsTransitionAndAdjustments)
{
    if (!mediafixture::canEncode(mediafixture::VideoCodec::H264))
        GTEST_SKIP() << "no H.264 encoder";
    const QString folder = writeFolder();
    ASSERT_FALSE(folder.isEmpty());

    // As the editor opens a project folder.
    const auto project = VEProject::initWithFilePath(folder, false);
    ASSERT_TRUE(project);
    ASSERT_EQ(project->videoSize(), kFolderCanvas);
    ASSERT_EQ(project->tracks().size(), 3u);
    ASSERT_EQ(project->tracks()[0]->sources().size(), 2u);
    ASSERT_EQ(project->tracks()[1]->sources().size(), 1u);
    ASSERT_EQ(project->tracks()[2]->sources().size(), 1u);
    const auto gif = std::dynamic_pointer_cast<VEImageSource>(project->tracks()[1]->sources()[0]);
    ASSERT_TRUE(gif && gif->isGif());
    const QList<double> delays = gif->gifFrameDelayTimes();
    ASSERT_EQ(delays.size(), 4);
    for (size_t i = 0; i < kGifDelays.size(); ++i)
        ASSERT_NEAR(delays[qsizetype(i)], kGifDelays[i] / 100.0, 1e-9) << i;
    EXPECT_TRUE(project->tracks()[0]->sources()[0]->isFileExist());

    std::list<CompletionWaiter> scrubs; // outlives the render that may still answer one
    // The export's own render: a fixed size, a plain end node, export requests.
    auto end = VEMetalImageOutput::create<VEMetalImageOutput>();
    end->setAutoSize(false);
    end->updateOutputSize(kFolderCanvas);
    auto render = VEProjectRender::renderForProject(project, end, kFolderCanvas);
    render->setFps(kBarsFps);
    // A video reader that has shown nothing yet answers no frame request;
    // scrub frames at 0, as the export sends one first, have it load its
    // first picture, until one of them is answered. A busy render sheds a
    // request, an export one too: each is sent once the one before has left
    // the render.
    const QDeadlineTimer deadline(20000);
    auto idle = [&] {
        while (render->isProcessing() && !deadline.hasExpired())
            QThread::msleep(1);
        return !render->isProcessing();
    };
    bool shown = false;
    while (!shown && idle()) {
        CompletionWaiter& scrub = scrubs.emplace_back();
        render->previewForTime(0, scrub.complention());
        shown = scrub.wait(1, 0.5);
        if (!shown && deadline.hasExpired())
            break;
    }
    ASSERT_TRUE(shown);

    struct Row {
        double time;
        double stillShare;  // of track 0: 0 the bars, 1 the still
        int gifFrame;       // the frame whose own delay covers the GIF's clip time
        bool title;
    };
    const Row rows[] = {
        {0.25, 0, 0, false},  // GIF time 0.05
        {1.2, 0, 3, true},    // GIF time 1.0, in the last frame's 0.9 ... 1.2
        {kCut, 0.5, 1, true}, // at the cut the cross fade stands at one half; GIF time 1.8 loops to 0.6
        {3.35, 1, 2, true},   // GIF time 3.15 loops to 0.75
        {3.7, 1, 3, false},   // GIF time 3.5 loops to 1.1; the title has ended
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "at " << row.time << " s");
        ASSERT_TRUE(idle());
        ASSERT_TRUE(idle());
        CompletionWaiter frame;
        render->encoderForTime(row.time, nullptr, false, frame.complention());
        ASSERT_TRUE(frame.wait());
        ASSERT_EQ(frame.width(), uint32_t(kFolderCanvas.width()));
        ASSERT_EQ(frame.height(), uint32_t(kFolderCanvas.height()));

        // Track 0, bar by bar, on a line above every overlay and on one
        // between the title and the picture in picture.
        for (double y : {89.5, 50.5})
            for (size_t i = 0; i < kBars.size(); ++i) {
                const double x = (i + 0.5) * kFolderCanvas.width() / kBars.size();
                const Rgb want = mix(adjusted(rgbOf(kBars[i])), rgbOf(kStill), row.stillShare);
                const auto [px, py] = pixelOf(x, y);
                EXPECT_TRUE(looksLike(frame.pixel(px, py), want, 6)) << "bar " << i << " at y " << y;
            }

        // The GIF fills its rectangle, up to its edges and not past them.
        const Rgb gifColour = rgbOf(kGifFrames[size_t(row.gifFrame)]);
        for (const QPointF& inside : {kPictureInPicture.center(), kPictureInPicture.topLeft() + QPointF(0.5, 0.5),
                                      kPictureInPicture.bottomRight() - QPointF(0.5, 0.5)}) {
            const auto [px, py] = pixelOf(inside.x(), inside.y());
            EXPECT_TRUE(looksLike(frame.pixel(px, py), gifColour, 2)) << "inside at " << px << ", " << py;
        }
        for (const QPointF& outside : {QPointF(kPictureInPicture.left() - 0.5, kPictureInPicture.center().y()),
                                       QPointF(kPictureInPicture.right() + 0.5, kPictureInPicture.center().y()),
                                       QPointF(kPictureInPicture.center().x(), kPictureInPicture.bottom() + 0.5)}) {
            const auto [px, py] = pixelOf(outside.x(), outside.y());
            EXPECT_FALSE(looksLike(frame.pixel(px, py), gifColour, 30)) << "outside at " << px << ", " << py;
        }

        // The title's field at its place while the title plays.
        for (const QPointF& inside : {kTitle.center(), kTitle.topLeft() + QPointF(0.5, 0.5),
                                      kTitle.bottomRight() - QPointF(0.5, 0.5)}) {
            const auto [px, py] = pixelOf(inside.x(), inside.y());
            if (row.title)
                EXPECT_TRUE(looksLike(frame.pixel(px, py), rgbOf(kField), 2)) << "title at " << px << ", " << py;
            else
                EXPECT_FALSE(looksLike(frame.pixel(px, py), rgbOf(kField), 20)) << "no title at " << px << ", " << py;
        }
        const auto [lx, ly] = pixelOf(kTitle.left() - 0.5, kTitle.center().y());
        EXPECT_FALSE(looksLike(frame.pixel(lx, ly), rgbOf(kField), 20)) << "left of the title";
    }
    render.reset();
}

} // namespace

