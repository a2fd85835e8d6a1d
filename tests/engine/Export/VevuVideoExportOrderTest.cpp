// The export renders the next frame while the writers still encode the last
// ones; these exports of a real project check that no frame is lost, doubled
// or swapped on the way: every written picture is decoded and its own frame
// number read back. And the planes the render makes for each writer are the
// ones its file says: the colours are read back as YCbCr.

#include "Core/Export/VevuVideoExport.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VESource.h"
#include "Core/Project/VEVideoSource.h"

#include "support/MediaFixture.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace {

// A 50 fps clip, each frame carrying its number, fills a 12 : 5 canvas.
const QSizeF kCanvas(192, 80);
constexpr int kClipFps = 50;
constexpr double kLength = 2.0;

struct Shown {
    double seconds = 0;
    int number = -1;
};

// Decodes the file's video stream, handing each picture in presentation
// order to `visit` until it answers false or the stream ends.
void forEachPicture(const QString& path, const std::function<bool(const AVFrame*, double seconds)>& visit)
{
    AVFormatContext* format = nullptr;
    const QByteArray file = QFile::encodeName(path);
    if (avformat_open_input(&format, file.constData(), nullptr, nullptr) < 0)
        return;
    const AVCodec* codec = nullptr;
    const int index = avformat_find_stream_info(format, nullptr) >= 0
                          ? av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0)
                          : -1;
    AVCodecContext* decoder = index >= 0 ? avcodec_alloc_context3(codec) : nullptr;
    if (decoder && avcodec_parameters_to_context(decoder, format->streams[index]->codecpar) >= 0 &&
        avcodec_open2(decoder, codec, nullptr) >= 0) {
        const double base = av_q2d(format->streams[index]->time_base);
        AVPacket* packet = av_packet_alloc();
        AVFrame* frame = av_frame_alloc();
        bool more = true;
        const auto receive = [&] {
            while (more && avcodec_receive_frame(decoder, frame) >= 0) {
                more = visit(frame, double(frame->best_effort_timestamp) * base);
                av_frame_unref(frame);
            }
        };
        while (more && av_read_frame(format, packet) >= 0) {
            if (packet->stream_index == index && avcodec_send_packet(decoder, packet) >= 0)
                receive();
            av_packet_unref(packet);
        }
        avcodec_send_packet(decoder, nullptr);
        receive();
        av_frame_free(&frame);
        av_packet_free(&packet);
    }
    avcodec_free_context(&decoder);
    avformat_close_input(&format);
}

// Every picture of the file's video stream in presentation order.
std::vector<Shown> picturesOf(const QString& path)
{
    std::vector<Shown> shown;
    forEachPicture(path, [&](const AVFrame* frame, double seconds) {
        shown.push_back({seconds, mediafixture::frameNumberOf(frame->data[0], frame->linesize[0], frame->width,
                                                              frame->height)});
        return true;
    });
    return shown;
}

// The centre sample of each plane of the file's first picture.
struct Centre {
    bool ok = false;
    int y = 0, cb = 0, cr = 0;
};

Centre centreOf(const QString& path)
{
    Centre c;
    forEachPicture(path, [&](const AVFrame* frame, double) {
        const int x = frame->width / 2, y = frame->height / 2;
        c = {true, frame->data[0][y * frame->linesize[0] + x], frame->data[1][(y / 2) * frame->linesize[1] + x / 2],
             frame->data[2][(y / 2) * frame->linesize[2] + x / 2]};
        return false;
    });
    return c;
}

struct OrderCase {
    const char* name;
    const char* video;
    float fps;
    int frames; // k / fps below the project's length
};

class VevuVideoExportOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(VevuVideoExportOrder, EveryFrameOnceInOrderAtItsTime)
{
    const OrderCase c = GetParam();
    mediafixture::Options o;
    o.width = 96;
    o.height = 40;
    o.fps = kClipFps;
    o.frames = int(kLength * kClipFps);
    o.gop = 7;
    o.audio = false;
    const QString clipPath = mediafixture::make("numbered", "mp4", o);
    ASSERT_FALSE(clipPath.isEmpty());
    auto project = VEProject::init();
    project->setVideoSize(kCanvas);
    auto clip = VESource::sourceWithFilePath(clipPath);
    ASSERT_TRUE(std::dynamic_pointer_cast<VEVideoSource>(clip));
    {
        VEProject::EditLock edit(*project);
        clip->setProject(project);
        clip->setDuration(kLength);
        ASSERT_TRUE(project->addSource(clip, 0, 0, VEProject::kHandleTypeOverwrite, nullptr));
        clip->setStartTime(0);
        clip->setDuration(kLength);
        clip->setBaseFrame(QRectF(QPointF(0, 0), kCanvas));
        project->setDuration(kLength);
    }

    const QString path = QDir(testsupport::makeTempFolder()).filePath(c.name);
    int calls = 0;
    bool finished = false;
    QString message;
    auto exporter = VevuVideoExport::initWithProject(project);
    exporter->setDisableAutoSize(true);
    exporter->exportWithPath(path, kCanvas, c.fps, c.video, 900, "AAC", 128, 48000, "Stereo", {},
                             [&](bool ok, const QVariantMap& error) {
                                 ++calls;
                                 finished = ok;
                                 message = error.value("message").toString();
                             });
    QDeadlineTimer deadline(90000);
    while (calls == 0 && !deadline.hasExpired())
        testsupport::pumpMainOnce();
    ASSERT_EQ(calls, 1);
    ASSERT_TRUE(finished) << message.toStdString();
    EXPECT_EQ(exporter->framesWritten(), c.frames);

    const std::vector<Shown> shown = picturesOf(path);
    ASSERT_EQ(int(shown.size()), c.frames);
    for (int k = 0; k < c.frames; ++k) {
        SCOPED_TRACE(k);
        const double t = double(k) / double(c.fps);
        // Matroska starts every stream a little later, by the sound's priming.
        EXPECT_NEAR(shown[k].seconds - shown[0].seconds, t, 0.5 / c.fps);
        if (k > 0) {
            EXPECT_GT(shown[k].seconds, shown[k - 1].seconds);
            EXPECT_GT(shown[k].number, shown[k - 1].number);
        }
        // The clip frame for the time, or its neighbour where the time falls on a frame's edge.
        EXPECT_NEAR(shown[k].number, t * kClipFps, 1.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Writers, VevuVideoExportOrder,
                         ::testing::Values(OrderCase{"asset.mp4", "H264", 25.0f, 50},
                                           OrderCase{"ntsc.mov", "H264", 29.97f, 60},
                                           OrderCase{"session.mkv", "H264", 25.0f, 50}),
                         [](const ::testing::TestParamInfo<OrderCase>& info) {
                             return std::string(QString::fromLatin1(info.param.name).replace('.', '_').toLatin1());
                         });

// A flat background through the asset writer: its file is BT.709 at video
// range, as it says.
TEST(VevuVideoExportColour, ThePlanesAreWhatTheFileSays)
{
    struct ColourCase {
        const char* name;
        double kr, kb;
    };
    const QColor background(230, 40, 60);
    for (const ColourCase& c : {ColourCase{"colour.mp4", 0.2126, 0.0722}, ColourCase{"colour.mov", 0.2126, 0.0722}}) {
        SCOPED_TRACE(c.name);
        auto project = VEProject::init();
        project->setVideoSize(QSizeF(160, 96));
        {
            VEProject::EditLock edit(*project);
            project->setDuration(0.4);
            project->setBackgroundColor(background);
        }
        const QString path = QDir(testsupport::makeTempFolder()).filePath(c.name);
        int calls = 0;
        bool finished = false;
        auto exporter = VevuVideoExport::initWithProject(project);
        exporter->setDisableAutoSize(true);
        exporter->exportWithPath(path, QSizeF(160, 96), 25, "H264", 900, "AAC", 128, 48000, "Stereo", {},
                                 [&](bool ok, const QVariantMap&) {
                                     ++calls;
                                     finished = ok;
                                 });
        QDeadlineTimer deadline(60000);
        while (calls == 0 && !deadline.hasExpired())
            testsupport::pumpMainOnce();
        ASSERT_TRUE(finished);
        const Centre centre = centreOf(path);
        ASSERT_TRUE(centre.ok);
        const double r = background.redF(), g = background.greenF(), b = background.blueF();
        const double y = c.kr * r + (1 - c.kr - c.kb) * g + c.kb * b;
        EXPECT_NEAR(centre.y, 16 + 219 * y, 3);
        EXPECT_NEAR(centre.cb, 128 + 224 * (b - y) / (2 * (1 - c.kb)), 3);
        EXPECT_NEAR(centre.cr, 128 + 224 * (r - y) / (2 * (1 - c.kr)), 3);
    }
}

} // namespace
