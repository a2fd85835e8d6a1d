#include "platform/media/AssetWriter.h"

#include "support/SmallDisk.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cstdint>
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

// A picture of noise (it does not compress), different for every `seed`.
media::PixelBufferPtr noisePicture(int width, int height, uint32_t seed)
{
    auto picture = media::PixelBuffer::create(width, height, media::PixelFormatType::BGRA32);
    uint32_t state = seed * 2654435761u + 1;
    for (int y = 0; y < height; ++y) {
        uint8_t* row = picture->baseAddress() + size_t(y) * picture->bytesPerRow();
        for (int x = 0; x < width * 4; ++x) {
            state = state * 1664525u + 1013904223u;
            row[x] = uint8_t(state >> 24);
        }
    }
    return picture;
}

// On a disk that fills, the append that meets the full disk fails with the
// system's reason. A file written in fragments keeps the whole fragments
// before it, and they play; a file indexed at its end cannot play without its
// index and goes.
TEST(AssetWriterOnSmallDisk, AFragmentedFileKeepsWhatWasWrittenAndAnIndexedOneGoes)
{
    const QString folder = testsupport::smallDiskFolder();
    if (folder.isEmpty())
        GTEST_SKIP() << "run by AssetWriterFullDisk on a disk of its own";
    struct Case {
        const char* name;
        double fragmentSeconds;
        bool keepsFile;
    };
    for (const Case& c : {Case{"in fragments", 0.5, true}, Case{"indexed at the end", 0, false}}) {
        SCOPED_TRACE(c.name);
        const QString path = QDir(folder).filePath(QStringLiteral("capture.mp4"));
        auto writer = media::AssetWriter::create(path, media::FileType::MPEG4);
        media::VideoSettings video;
        video.width = 160;
        video.height = 90;
        video.frameRate = 30;
        video.expectsMediaDataInRealTime = true;
        ASSERT_TRUE(writer->addVideoInput(video));
        writer->setFragmentInterval(c.fragmentSeconds);
        ASSERT_TRUE(writer->startWriting());
        int failedAt = -1;
        for (int i = 0; i < 30 * 120 && failedAt < 0; ++i)
            if (!writer->appendPixelBuffer(noisePicture(160, 90, uint32_t(i)), i / 30.0))
                failedAt = i;
        ASSERT_GE(failedAt, 0) << "the disk never filled";
        EXPECT_EQ(writer->status(), media::AssetWriter::Status::Failed);
        EXPECT_TRUE(writer->errorText().contains(QStringLiteral("No space left on device")))
            << writer->errorText().toStdString();
        EXPECT_FALSE(writer->finishWriting());
        ASSERT_EQ(QFileInfo::exists(path), c.keepsFile);
        if (c.keepsFile) {
            const OnDisk kept = picturesOnDisk(path);
            // At least one whole fragment, and nothing from after the failure.
            EXPECT_GE(kept.pictures, 15) << "failed at picture " << failedAt;
            EXPECT_LE(kept.pictures, failedAt);
            EXPECT_NEAR(kept.last, (kept.pictures - 1) / 30.0, 1e-3);
        }
        QFile::remove(path);
    }
}

TEST(AssetWriterFullDisk, AFileOnADiskThatFills)
{
    const testsupport::SmallDiskRun run =
        testsupport::runOnSmallDisk(1024 * 1024, QStringLiteral("AssetWriterOnSmallDisk.*"));
    EXPECT_TRUE(run.passed) << run.output.toStdString();
}

} // namespace
