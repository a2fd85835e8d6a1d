// Particle overlays rendered into MPEG-4 videos: length, size, rate, no
// sound, moving particles of the kind's colours; from the main thread and
// from another one.

#include "Core/Player/VEParticleEffectExport.h"
#include "Core/Player/VEParticleEffectView.h"
#include "support/MediaFixture.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace {

struct Video {
    int streams = 0;
    int width = 0, height = 0;
    double frameRate = 0;
    std::vector<QImage> frames;
};

// Every picture of the file's video stream as RGB.
Video decode(const QString& path)
{
    Video video;
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.toUtf8().constData(), nullptr, nullptr) < 0)
        return video;
    avformat_find_stream_info(format, nullptr);
    video.streams = static_cast<int>(format->nb_streams);
    const int index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (index < 0) {
        avformat_close_input(&format);
        return video;
    }
    AVStream* stream = format->streams[index];
    video.frameRate = av_q2d(stream->avg_frame_rate);
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    AVCodecContext* context = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(context, stream->codecpar);
    avcodec_open2(context, codec, nullptr);
    video.width = context->width;
    video.height = context->height;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    // In the colours the stream says it holds (the writer's files are BT.709).
    auto drain = [&] {
        while (avcodec_receive_frame(context, frame) == 0)
            video.frames.push_back(mediafixture::rgbPictureOf(*frame));
    };
    while (av_read_frame(format, packet) >= 0) {
        if (packet->stream_index == index && avcodec_send_packet(context, packet) == 0)
            drain();
        av_packet_unref(packet);
    }
    avcodec_send_packet(context, nullptr);
    drain();
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&context);
    avformat_close_input(&format);
    return video;
}

struct Colours {
    int lit = 0, white = 0, red = 0, green = 0, ribbon = 0;
};

bool near(int r, int g, int b, QRgb colour)
{
    return std::abs(r - qRed(colour)) + std::abs(g - qGreen(colour)) + std::abs(b - qBlue(colour)) < 110;
}

Colours coloursOf(const QImage& image)
{
    Colours c;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            const int r = qRed(p), g = qGreen(p), b = qBlue(p);
            if (std::max({r, g, b}) < 48)
                continue;
            ++c.lit;
            if (std::min({r, g, b}) > 110 && std::max({r, g, b}) - std::min({r, g, b}) < 48)
                ++c.white;
            if (r > 2 * g && r > 2 * b)
                ++c.red;
            if (g > 2 * r && g > 2 * b)
                ++c.green;
            if (near(r, g, b, qRgb(0xFF, 0x00, 0x8B)) || near(r, g, b, qRgb(0xFB, 0xC5, 0x0D))
                || near(r, g, b, qRgb(0x32, 0xAA, 0xCF)))
                ++c.ribbon;
        }
    return c;
}

// Pixels whose brightness changed clearly between two frames.
int changedPixels(const QImage& a, const QImage& b)
{
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y))) > 24)
                ++n;
    return n;
}

// Runs the main queue until the flag is set or ten seconds pass.
bool waitFor(const std::atomic<bool>& flag)
{
    QElapsedTimer timer;
    timer.start();
    while (!flag.load() && timer.elapsed() < 10000)
        testsupport::pumpMainOnce();
    QCoreApplication::processEvents();
    return flag.load();
}

} // namespace

TEST(VEParticleEffectExport, KindNumbers)
{
    for (int type : {0, 9, -1})
        EXPECT_FALSE(VEParticleEffectExport::isParticleEffectWithType(type)) << type;
    for (int type : {1, 4, 8})
        EXPECT_TRUE(VEParticleEffectExport::isParticleEffectWithType(type)) << type;
}

TEST(VEParticleEffectExport, SnowFromTheMainThreadReplacesTheFile)
{
    // The picture is that of these seeds, not of the layers made before.
    VEParticleEffectView::setNextSeedForTesting(1);
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/snow.mp4");
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("not a video");
    old.close();

    std::atomic<bool> done{false};
    std::atomic<bool> ok{false};
    VEParticleEffectExport::generateParticelEffectVideoWithEffectType(1, 1.2f, QSizeF(320, 191), path, [&](bool success) {
        ok = success;
        done = true;
    });
    ASSERT_TRUE(waitFor(done));
    ASSERT_TRUE(ok);
    const Video video = decode(path);
    EXPECT_EQ(video.streams, 1); // no sound
    EXPECT_EQ(video.width, 320);
    EXPECT_EQ(video.height, 192); // an even height for the encoder
    EXPECT_NEAR(video.frameRate, 25, 0.01);
    ASSERT_EQ(video.frames.size(), 30u);
    // Moving white flakes on black.
    EXPECT_GT(changedPixels(video.frames[15], video.frames[29]), 10);
    const Colours late = coloursOf(video.frames[29]);
    EXPECT_GT(late.lit, 20);
    EXPECT_GT(late.white * 2, late.lit);
    EXPECT_EQ(coloursOf(video.frames[0]).lit, 0); // nothing emitted yet at the first frame
}

TEST(VEParticleEffectExport, RibbonsFromAnotherThreadWaitForTheMainQueue)
{
    // The picture is that of these seeds, not of the layers made before.
    VEParticleEffectView::setNextSeedForTesting(1);
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/ribbons.mp4");
    std::atomic<bool> returned{false};
    std::atomic<bool> done{false};
    std::atomic<bool> ok{false};
    std::thread caller([&] {
        VEParticleEffectExport::generateParticelEffectVideoWithEffectType(6, 2.0f, QSizeF(384, 216), path, [&](bool success) {
            ok = success;
            done = true;
        });
        returned = true;
    });
    // The call returns only once the main queue has made the view.
    ASSERT_TRUE(waitFor(returned));
    caller.join();
    ASSERT_TRUE(waitFor(done));
    ASSERT_TRUE(ok);
    const Video video = decode(path);
    EXPECT_EQ(video.width, 384);
    EXPECT_EQ(video.height, 216);
    ASSERT_EQ(video.frames.size(), 50u);
    // Falling strips of the three ribbon colours, no white.
    Colours all;
    for (size_t i = 25; i < video.frames.size(); ++i) {
        const Colours c = coloursOf(video.frames[i]);
        all.lit += c.lit;
        all.white += c.white;
        all.ribbon += c.ribbon;
    }
    EXPECT_GT(all.lit, 100);
    EXPECT_GT(all.ribbon * 3, all.lit); // chroma subsampling blurs the small strips
    // Greyish pixels only where subsampled chroma mixes neighbouring strips
    // (snow is more than half white).
    EXPECT_LT(all.white * 5, all.lit);
    EXPECT_GT(changedPixels(video.frames[30], video.frames[40]), 10);
}

TEST(VEParticleEffectExport, AnUnknownKindFails)
{
    std::atomic<bool> done{false};
    std::atomic<bool> ok{true};
    VEParticleEffectExport::generateParticelEffectVideoWithEffectType(0, 1, QSizeF(64, 48), QDir::tempPath() + "/never.mp4",
                                                                      [&](bool success) {
                                                                          ok = success;
                                                                          done = true;
                                                                      });
    ASSERT_TRUE(waitFor(done));
    EXPECT_FALSE(ok);
    EXPECT_FALSE(QFile::exists(QDir::tempPath() + "/never.mp4"));
}
