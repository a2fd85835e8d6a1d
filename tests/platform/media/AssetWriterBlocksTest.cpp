/*
 * Writes flat grey pictures through media::AssetWriter into MP4 files and checks what is left on
 * disk. The first test finishes its files, reads each back with libavformat and libavcodec, and
 * compares timestamps, key frames and brightness with what went in. The other two cancel instead,
 * once from the appending thread and once from another, and expect a Cancelled status and no file.
 * The grey is worked out from the picture's number alone, so the check after decoding needs no
 * stored copy of the input.
 */
#include "platform/media/AssetWriter.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace {

constexpr int kBlocksWidth = 192;
constexpr int kBlocksHeight = 108;
constexpr int kBlocksPictures = 153; // 25 blocks of 6 and a short 26th

// Each picture one flat grey of its own, far from its neighbours'.
int blockPictureGrey(int picture)
{
    // Stays within 24 to 223. 53 and 200 share no factor, so greys repeat only after 200 pictures
    // and all 153 differ. Pictures 0 to 4 give 24, 77, 130, 183 and 36: neighbours are 53 or 147
    // apart.
    return 24 + (picture * 53) % 200;
}

// pts, dts and key grow together, one entry per video packet in file order. luma follows display
// order, so the same index in pts and luma may mean different pictures.
struct BlocksReadBack {
    std::vector<int64_t> pts, dts;
    std::vector<bool> key;
    std::vector<double> luma; // each decoded picture's mean, in display order
    // Stays false when the file can't be opened, so an empty result can't pass for a good one.
    bool decodedAll = false;
};

BlocksReadBack readBlocksBack(const QString& path)
{
    BlocksReadBack read;
    AVFormatContext* format = nullptr;
    const QByteArray local = QFile::encodeName(path);
    if (avformat_open_input(&format, local.constData(), nullptr, nullptr) < 0)
        return read;
    avformat_find_stream_info(format, nullptr);
    const int video = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const AVCodec* codec = avcodec_find_decoder(format->streams[video]->codecpar->codec_id);
    AVCodecContext* decoder = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(decoder, format->streams[video]->codecpar);
    avcodec_open2(decoder, codec, nullptr);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    // Empties the decoder of every picture it has ready. It runs after each packet because a
    // decoder with output still waiting may refuse the next one, which would turn ok false.
    auto take = [&] {
        while (avcodec_receive_frame(decoder, frame) >= 0) {
            double sum = 0;
            // Rows are stepped by linesize, which may be wider than the picture; the padding is
            // left out of the mean.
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
    // A null packet starts the flush: pictures the decoder held back for reordering come out in
    // the last take(). Without it luma could end up short.
    avcodec_send_packet(decoder, nullptr);
    take();
    read.decodedAll = ok;
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&decoder);
    avformat_close_input(&format);
    return read;
}

// A file's pictures coded by one encoder, or by several taking blocks of
// them in turn, read back as one stream: every packet in decoding order,
// every picture in its place, a key frame where each block starts.
TEST(AssetWriterBlocks, PicturesCodedInBlocksBySeveralEncodersMakeOneStream)
{
    const QString folder = testsupport::makeTempFolder(QStringLiteral("blocks"));
    for (const char* encoders : {"1", "2", "3"}) {
        SCOPED_TRACE(encoders);
        // Set before the writer is created and removed only after finishWriting, so the whole file
        // is made under this round's count.
        setenv("TAVLO_H264_ENCODERS", encoders, 1);
        const QString path = QDir(folder).filePath(QStringLiteral("blocks-%1.mp4").arg(QLatin1String(encoders)));
        auto writer = media::AssetWriter::create(path, media::FileType::MPEG4);
        media::VideoSettings video;
        video.width = kBlocksWidth;
        video.height = kBlocksHeight;
        video.frameRate = 25;
        video.averageBitRate = 1000000;
        video.maxKeyFrameInterval = 6;
        ASSERT_TRUE(writer->addVideoInput(video));
        ASSERT_TRUE(writer->startWriting());
        for (int i = 0; i < kBlocksPictures; ++i) {
            auto picture = media::PixelBuffer::create(kBlocksWidth, kBlocksHeight, media::PixelFormatType::BGRA32);
            ASSERT_TRUE(picture);
            // Filled row by row, since bytesPerRow may exceed width * 4. The memset gives blue,
            // green, red and alpha the same value.
            for (int y = 0; y < kBlocksHeight; ++y)
                std::memset(picture->baseAddress() + size_t(y) * picture->bytesPerRow(), blockPictureGrey(i), kBlocksWidth * 4);
            ASSERT_TRUE(writer->appendPixelBuffer(picture, i / 25.0)) << writer->errorText().toStdString();
        }
        ASSERT_TRUE(writer->finishWriting()) << writer->errorText().toStdString();
        unsetenv("TAVLO_H264_ENCODERS");

        const BlocksReadBack read = readBlocksBack(path);
        ASSERT_TRUE(read.decodedAll);
        // Checked before the loops below, so that they can't pass by having too few packets to
        // look at.
        ASSERT_EQ(read.pts.size(), size_t(kBlocksPictures));
        for (size_t i = 1; i < read.dts.size(); ++i)
            EXPECT_LT(read.dts[i - 1], read.dts[i]) << "packet " << i;
        for (size_t i = 0; i < read.pts.size(); ++i)
            EXPECT_LE(read.dts[i], read.pts[i]) << "packet " << i;
        // Sorted, the timestamps give the display order; two equal neighbours would mean two
        // pictures claiming one moment.
        std::vector<int64_t> shown = read.pts;
        std::sort(shown.begin(), shown.end());
        EXPECT_EQ(std::adjacent_find(shown.begin(), shown.end()), shown.end());
        // With blocks, every block's first picture (each 24th) is a key frame.
        for (size_t i = 0; i < read.pts.size() && std::strcmp(encoders, "1") != 0; ++i) {
            // Packets come in decoding order, so a picture's place is found by looking its pts up
            // in the sorted list, not taken from i.
            const auto place = std::lower_bound(shown.begin(), shown.end(), read.pts[i]) - shown.begin();
            // For 153 pictures these are places 0, 24, 48 and so on to 144, the last starting a
            // short run of 9.
            if (place % 24 == 0)
                EXPECT_TRUE(read.key[i]) << "picture " << place;
        }
        ASSERT_EQ(read.luma.size(), size_t(kBlocksPictures));
        // Picture 0, grey 24, should read about 36.6 and picture 1, grey 77, about 82.1.
        // Neighbours lie at least 45 apart, so the tolerance of 4 absorbs coding loss but still
        // catches two swapped neighbours.
        for (int i = 0; i < kBlocksPictures; ++i) {
            // BGRA grey g is luma 16 + g * 219 / 255 at video range.
            EXPECT_NEAR(read.luma[size_t(i)], 16 + blockPictureGrey(i) * 219.0 / 255.0, 4.0) << "picture " << i;
        }
    }
}

// A file cancelled while its encoders' threads are still coding and
// writing: the threads stop before the file is finished off and removed.
TEST(AssetWriterBlocks, ACancelStopsTheEncodersBeforeTheFileGoes)
{
    const QString path = QDir(testsupport::makeTempFolder(QStringLiteral("blocks"))).filePath(QStringLiteral("cancel.mp4"));
    setenv("TAVLO_H264_ENCODERS", "2", 1);
    auto writer = media::AssetWriter::create(path, media::FileType::MPEG4);
    media::VideoSettings video;
    video.width = kBlocksWidth;
    video.height = kBlocksHeight;
    video.frameRate = 25;
    video.averageBitRate = 1000000;
    video.maxKeyFrameInterval = 6;
    ASSERT_TRUE(writer->addVideoInput(video));
    ASSERT_TRUE(writer->startWriting());
    unsetenv("TAVLO_H264_ENCODERS");
    for (int i = 0; i < 100; ++i) {
        auto picture = media::PixelBuffer::create(kBlocksWidth, kBlocksHeight, media::PixelFormatType::BGRA32);
        ASSERT_TRUE(picture);
        for (int y = 0; y < kBlocksHeight; ++y)
            std::memset(picture->baseAddress() + size_t(y) * picture->bytesPerRow(), blockPictureGrey(i), kBlocksWidth * 4);
        ASSERT_TRUE(writer->appendPixelBuffer(picture, i / 25.0));
    }
    // Called straight after the last append, with no finishWriting, so coding may still be under
    // way.
    writer->cancelWriting();
    EXPECT_EQ(writer->status(), media::AssetWriter::Status::Cancelled);
    EXPECT_FALSE(QFile::exists(path));
}

// A cancel from another thread while pictures are going in, early and late
// in the file: the appending thread meets a writer that has stopped (its
// append fails), never an encoder the cancel has freed, and no file stays.
TEST(AssetWriterBlocks, ACancelWhilePicturesGoInStopsTheAppends)
{
    const QString folder = testsupport::makeTempFolder(QStringLiteral("blocks"));
    for (int round = 0; round < 10; ++round) {
        const QString path = QDir(folder).filePath(QStringLiteral("race%1.mp4").arg(round));
        auto writer = media::AssetWriter::create(path, media::FileType::MPEG4);
        media::VideoSettings video;
        video.width = kBlocksWidth;
        video.height = kBlocksHeight;
        video.frameRate = 25;
        video.averageBitRate = 1000000;
        video.maxKeyFrameInterval = 6;
        ASSERT_TRUE(writer->addVideoInput(video));
        ASSERT_TRUE(writer->startWriting());
        std::atomic<int> appended{0};
        std::thread appending([&] {
            // Has no end of its own: the thread leaves when an append fails, which is what the
            // cancel must bring about for join() to return.
            for (int i = 0;; ++i) {
                auto picture = media::PixelBuffer::create(kBlocksWidth, kBlocksHeight, media::PixelFormatType::BGRA32);
                if (!picture || !writer->appendPixelBuffer(picture, i / 25.0))
                    return;
                ++appended;
            }
        });
        // Waits for 2 to 6 appended pictures, depending on the round: round 7 waits for 4. Ten
        // rounds try each threshold twice.
        while (appended.load() < 2 + round % 5)
            std::this_thread::yield();
        writer->cancelWriting();
        // Joined before the checks and before the round ends, because the thread uses writer and
        // appended by reference.
        appending.join();
        EXPECT_EQ(writer->status(), media::AssetWriter::Status::Cancelled);
        EXPECT_FALSE(QFile::exists(path));
    }
}

} // namespace
