#include "platform/media/AssetWriter.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cstring>

extern "C" {
#include <libavformat/avformat.h>
}

namespace {

struct OnDisk {
    int pictures = 0;
    double last = -1; // seconds
};

// The pictures of the file as it is on disk now, its writer still running.
OnDisk picturesOnDisk(const QString& path)
{
    OnDisk found;
    AVFormatContext* format = nullptr;
    const QByteArray local = QFile::encodeName(path);
    if (avformat_open_input(&format, local.constData(), nullptr, nullptr) < 0)
        return found;
    AVPacket* packet = av_packet_alloc();
    while (av_read_frame(format, packet) >= 0) {
        const AVStream* stream = format->streams[packet->stream_index];
        if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
            ++found.pictures;
            found.last = double(packet->pts) * av_q2d(stream->time_base);
        }
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    avformat_close_input(&format);
    return found;
}

// A capture in fragments of half a second: while the writer runs, the file
// holds every picture before the last fragment's start, so a writer killed
// now loses that fragment only (the encoder holds no picture back).
TEST(AssetWriterFragments, ACaptureIsOnDiskUpToItsLastFragmentWhileWriting)
{
    const QString path = QDir(testsupport::makeTempFolder(QStringLiteral("fragments"))).filePath(QStringLiteral("capture.mp4"));
    auto writer = media::AssetWriter::create(path, media::FileType::MPEG4);
    media::VideoSettings video;
    video.width = 160;
    video.height = 90;
    video.frameRate = 30;
    video.expectsMediaDataInRealTime = true;
    ASSERT_TRUE(writer->addVideoInput(video));
    writer->setFragmentInterval(0.5);
    ASSERT_TRUE(writer->startWriting());
    // 2.5 s at 30 pictures a second; the picture at 2.5 s closes the fifth fragment.
    for (int i = 0; i <= 75; ++i) {
        auto picture = media::PixelBuffer::create(160, 90, media::PixelFormatType::BGRA32);
        ASSERT_TRUE(picture);
        for (int y = 0; y < 90; ++y)
            std::memset(picture->baseAddress() + size_t(y) * picture->bytesPerRow(), (i * 7 + y) & 0xff, 160 * 4);
        ASSERT_TRUE(writer->appendPixelBuffer(picture, i / 30.0));
    }
    const OnDisk now = picturesOnDisk(path);
    EXPECT_EQ(now.pictures, 75);
    EXPECT_NEAR(now.last, 74 / 30.0, 1e-3);
    writer->cancelWriting();
}

} // namespace
