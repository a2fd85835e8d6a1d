// A short H.264 or HEVC file keeps to the rate chosen for it: four seconds
// of pictures that could take any number of bits (fresh noise in every
// picture), a key picture every quarter second, written at 600 kb/s, hold
// at most 5 % over it. Left to their own average the encoders spent 1038
// (H.264) and 650 kb/s (HEVC) on it.

#include "platform/media/AssetWriter.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <gtest/gtest.h>

extern "C" {
#include <libavformat/avformat.h>
}

namespace {

constexpr int kNoiseWidth = 320;
constexpr int kNoiseHeight = 184;
constexpr int kNoisePictures = 100; // 4 s at 25 a second
constexpr int64_t kChosenRate = 600000;

// The bits a second the file's video packets hold over its pictures' time.
double videoBitsPerSecond(const QString& path)
{
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
        return -1;
    avformat_find_stream_info(format, nullptr);
    const int video = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    AVPacket* packet = av_packet_alloc();
    int64_t bytes = 0;
    int packets = 0;
    while (av_read_frame(format, packet) >= 0) {
        if (packet->stream_index == video) {
            bytes += packet->size;
            ++packets;
        }
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    avformat_close_input(&format);
    return packets == kNoisePictures ? bytes * 8.0 / (kNoisePictures / 25.0) : -1;
}

TEST(AssetWriterRate, AShortFileKeepsToItsChosenRate)
{
    const QDir folder(testsupport::makeTempFolder(QStringLiteral("rate")));
    for (const auto codec : {media::VideoCodecType::H264, media::VideoCodecType::HEVC}) {
        const bool hevc = codec == media::VideoCodecType::HEVC;
        SCOPED_TRACE(hevc ? "HEVC" : "H.264");
        const QString path = folder.filePath(hevc ? QStringLiteral("noise-hevc.mp4") : QStringLiteral("noise-h264.mp4"));
        auto writer = media::AssetWriter::create(path, media::FileType::MPEG4);
        media::VideoSettings video;
        video.codec = codec;
        video.width = kNoiseWidth;
        video.height = kNoiseHeight;
        video.frameRate = 25;
        video.averageBitRate = kChosenRate;
        video.maxKeyFrameInterval = 6;
        ASSERT_TRUE(writer->addVideoInput(video) && writer->startWriting()) << writer->errorText().toStdString();
        QRandomGenerator noise(104);
        for (int i = 0; i < kNoisePictures; ++i) {
            auto picture = media::PixelBuffer::create(kNoiseWidth, kNoiseHeight, media::PixelFormatType::BGRA32);
            ASSERT_TRUE(picture);
            for (int y = 0; y < kNoiseHeight; ++y) {
                auto* row = reinterpret_cast<quint32*>(picture->baseAddress() + size_t(y) * picture->bytesPerRow());
                noise.fillRange(row, kNoiseWidth);
            }
            ASSERT_TRUE(writer->appendPixelBuffer(picture, i / 25.0)) << writer->errorText().toStdString();
        }
        ASSERT_TRUE(writer->finishWriting()) << writer->errorText().toStdString();
        const double rate = videoBitsPerSecond(path);
        ASSERT_GT(rate, 0) << "the file does not hold its " << kNoisePictures << " pictures";
        std::printf("%s: %.0f kb/s written at %lld kb/s\n", hevc ? "HEVC" : "H.264", rate / 1000, kChosenRate / 1000);
        EXPECT_LT(rate, kChosenRate * 1.05);
        EXPECT_GT(rate, kChosenRate * 0.5);
    }
}

} // namespace
