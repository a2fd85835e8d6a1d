#include "platform/media/AssetWriter.h"

#include "support/CountedProcessors.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace {

constexpr int kPictureWidth = 192;
constexpr int kPictureHeight = 108;
constexpr int kPictures = 153; // 25 key-frame intervals of 6 and a short 26th

// Each picture one flat grey of its own, far from its neighbours'.
int pictureGrey(int picture)
{
    return 24 + (picture * 53) % 200;
}

// Picture `picture` of the files: its own flat grey, in BGRA.
media::PixelBufferPtr greyPicture(int picture)
{
    auto buffer = media::PixelBuffer::create(kPictureWidth, kPictureHeight, media::PixelFormatType::BGRA32);
    if (buffer)
        for (int y = 0; y < kPictureHeight; ++y)
            std::memset(buffer->baseAddress() + size_t(y) * buffer->bytesPerRow(), pictureGrey(picture),
                        kPictureWidth * 4);
    return buffer;
}

// A writer of an MPEG-4 file at `path` with the tests' H.264 track (25 fps,
// 1000 kb/s, a key frame at least every 6 pictures), started; null if it
// did not start.
std::shared_ptr<media::AssetWriter> startedWriter(const QString& path)
{
    auto writer = media::AssetWriter::create(path, media::FileType::MPEG4);
    media::VideoSettings video;
    video.width = kPictureWidth;
    video.height = kPictureHeight;
    video.frameRate = 25;
    video.averageBitRate = 1000000;
    video.maxKeyFrameInterval = 6;
    if (!writer->addVideoInput(video) || !writer->startWriting())
        return nullptr;
    return writer;
}

struct ReadBack {
    AVRational timeBase{0, 1};
    std::vector<int64_t> pts, dts;
    std::vector<bool> key;
    std::vector<double> luma; // each decoded picture's mean, in display order
    bool decodedAll = false;
};

ReadBack readBack(const QString& path)
{
    ReadBack read;
    AVFormatContext* format = nullptr;
    const QByteArray local = QFile::encodeName(path);
    if (avformat_open_input(&format, local.constData(), nullptr, nullptr) < 0)
        return read;
    avformat_find_stream_info(format, nullptr);
    const int video = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    read.timeBase = format->streams[video]->time_base;
    const AVCodec* codec = avcodec_find_decoder(format->streams[video]->codecpar->codec_id);
    AVCodecContext* decoder = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(decoder, format->streams[video]->codecpar);
    avcodec_open2(decoder, codec, nullptr);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    auto take = [&] {
        while (avcodec_receive_frame(decoder, frame) >= 0) {
            double sum = 0;
            for (int y = 0; y < frame->height; ++y)
                for (int x = 0; x < frame->width; ++x)
                    sum += frame->data[0][y * frame->linesize[0] + x];
            read.luma.push_back(sum / (frame->width * frame->height));
        }
    };
    bool ok = true;
    while (av_read_frame(format, packet) >= 0) {
        if (packet->stream_index == video) {
            read.pts.push_back(packet->pts);
            read.dts.push_back(packet->dts);
            read.key.push_back(packet->flags & AV_PKT_FLAG_KEY);
            ok &= avcodec_send_packet(decoder, packet) >= 0;
            take();
        }
        av_packet_unref(packet);
    }
    avcodec_send_packet(decoder, nullptr);
    take();
    read.decodedAll = ok;
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&decoder);
    avformat_close_input(&format);
    return read;
}

// A file's pictures, coded on one encoder's frame threads or by two taking
// runs in turn, read back as one stream: every packet in decoding order,
// every picture in its place and at its time (a gap of three pictures'
// time in the middle stays), key frames at most an interval apart.
TEST(AssetWriterH264, ThePicturesMakeOneStreamEachInItsPlace)
{
    const QString folder = testsupport::makeTempFolder(QStringLiteral("h264"));
    for (const int processors : {2, 12}) {
        SCOPED_TRACE(processors);
        // Two processors give one encoder, twelve give two taking runs in turn.
        const testsupport::CountedProcessors counted(processors);
        const QString path = QDir(folder).filePath(QStringLiteral("pictures%1.mp4").arg(processors));
        const auto writer = startedWriter(path);
        ASSERT_TRUE(writer);
        auto shownAt = [](int picture) { return picture + (picture >= 70 ? 3 : 0); }; // in 25ths of a second
        for (int i = 0; i < kPictures; ++i) {
            const auto picture = greyPicture(i);
            ASSERT_TRUE(picture);
            ASSERT_TRUE(writer->appendPixelBuffer(picture, shownAt(i) / 25.0)) << writer->errorText().toStdString();
        }
        ASSERT_TRUE(writer->finishWriting()) << writer->errorText().toStdString();

        const ReadBack read = readBack(path);
        ASSERT_TRUE(read.decodedAll);
        ASSERT_EQ(read.pts.size(), size_t(kPictures));
        for (size_t i = 1; i < read.dts.size(); ++i)
            EXPECT_LT(read.dts[i - 1], read.dts[i]) << "packet " << i;
        for (size_t i = 0; i < read.pts.size(); ++i)
            EXPECT_LE(read.dts[i], read.pts[i]) << "packet " << i;
        std::vector<int64_t> shown = read.pts;
        std::sort(shown.begin(), shown.end());
        EXPECT_EQ(std::adjacent_find(shown.begin(), shown.end()), shown.end());
        for (int i = 0; i < kPictures; ++i)
            EXPECT_EQ(av_rescale_q(shown[size_t(i)] - shown.front(), read.timeBase, AVRational{1, 25}), shownAt(i))
                << "picture " << i;
        // The first picture is a key frame, and no key frame is further than
        // the interval from the last (each flat grey here reads as a cut, so
        // the encoder places some of them earlier).
        std::vector<bool> keyShown(shown.size(), false);
        for (size_t i = 0; i < read.pts.size(); ++i)
            keyShown[size_t(std::lower_bound(shown.begin(), shown.end(), read.pts[i]) - shown.begin())] = read.key[i];
        EXPECT_TRUE(keyShown.front());
        for (size_t place = 0, last = 0; place < keyShown.size(); ++place) {
            if (keyShown[place])
                last = place;
            EXPECT_LT(place - last, 6u) << "picture " << place;
        }
        ASSERT_EQ(read.luma.size(), size_t(kPictures));
        for (int i = 0; i < kPictures; ++i) {
            // BGRA grey g is luma 16 + g * 219 / 255 at video range.
            EXPECT_NEAR(read.luma[size_t(i)], 16 + pictureGrey(i) * 219.0 / 255.0, 4.0) << "picture " << i;
        }
    }
}

// Files of one picture, of a run and one, and of two runs less one, each
// coded by the two run encoders: the last run, however short, is written
// whole at the finish, and the second encoder may have had nothing at all.
TEST(AssetWriterH264, AFileEndingInsideARunHasAllItsPictures)
{
    const QString folder = testsupport::makeTempFolder(QStringLiteral("h264"));
    const testsupport::CountedProcessors counted(12);
    for (const int pictures : {1, 7, 11}) {
        SCOPED_TRACE(pictures);
        const QString path = QDir(folder).filePath(QStringLiteral("short%1.mp4").arg(pictures));
        const auto writer = startedWriter(path);
        ASSERT_TRUE(writer);
        for (int i = 0; i < pictures; ++i) {
            const auto picture = greyPicture(i);
            ASSERT_TRUE(picture);
            ASSERT_TRUE(writer->appendPixelBuffer(picture, i / 25.0)) << writer->errorText().toStdString();
        }
        ASSERT_TRUE(writer->finishWriting()) << writer->errorText().toStdString();
        const ReadBack read = readBack(path);
        ASSERT_TRUE(read.decodedAll);
        ASSERT_EQ(read.luma.size(), size_t(pictures));
        for (int i = 0; i < pictures; ++i)
            EXPECT_NEAR(read.luma[size_t(i)], 16 + pictureGrey(i) * 219.0 / 255.0, 4.0) << "picture " << i;
    }
}

// A file cancelled while the encoder's threads are still coding: they stop
// before the file is finished off and removed.
TEST(AssetWriterH264, ACancelStopsTheEncoderBeforeTheFileGoes)
{
    const QString path = QDir(testsupport::makeTempFolder(QStringLiteral("h264"))).filePath(QStringLiteral("cancel.mp4"));
    const auto writer = startedWriter(path);
    ASSERT_TRUE(writer);
    for (int i = 0; i < 100; ++i) {
        const auto picture = greyPicture(i);
        ASSERT_TRUE(picture);
        ASSERT_TRUE(writer->appendPixelBuffer(picture, i / 25.0));
    }
    writer->cancelWriting();
    EXPECT_EQ(writer->status(), media::AssetWriter::Status::Cancelled);
    EXPECT_FALSE(QFile::exists(path));
}

// A cancel from another thread while pictures are going in, early and late
// in the file: the appending thread meets a writer that has stopped (its
// append fails), never an encoder the cancel has freed, and no file stays.
TEST(AssetWriterH264, ACancelWhilePicturesGoInStopsTheAppends)
{
    const QString folder = testsupport::makeTempFolder(QStringLiteral("h264"));
    for (int round = 0; round < 10; ++round) {
        const QString path = QDir(folder).filePath(QStringLiteral("race%1.mp4").arg(round));
        const auto writer = startedWriter(path);
        ASSERT_TRUE(writer);
        std::atomic<int> appended{0};
        std::thread appending([&] {
            for (int i = 0;; ++i) {
                auto picture = media::PixelBuffer::create(kPictureWidth, kPictureHeight, media::PixelFormatType::BGRA32);
                if (!picture || !writer->appendPixelBuffer(picture, i / 25.0))
                    return;
                ++appended;
            }
        });
        while (appended.load() < 2 + round % 5)
            std::this_thread::yield();
        writer->cancelWriting();
        appending.join();
        EXPECT_EQ(writer->status(), media::AssetWriter::Status::Cancelled);
        EXPECT_FALSE(QFile::exists(path));
    }
}

} // namespace
