/*
 * Checks that a flat colour comes back from a written MPEG-4 file with the BT.709 video-range
 * values it should have, whatever kind of picture went in. The test fills a BGRA, a full-range and
 * a video-range buffer with the same colour; each is written to a file of its own, and that file's
 * first picture is decoded and sampled at its centre. One expected sample, worked out from the
 * formula, serves all three. A failure on the way travels as a sample whose ok is false, which the
 * comparison reports.
 */
#include "platform/media/AssetWriter.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace {

using media::PixelBuffer;
using media::PixelFormatType;

// Both even, so the halved chroma planes come out at exactly 32 by 24.
constexpr int kW = 64, kH = 48;

struct Sample {
    bool ok = false;
    int y = 0, cb = 0, cr = 0;
};

// The centre sample of the file's first picture, as its stream stores it.
Sample firstCentre(const QString& path)
{
    Sample s;
    AVFormatContext* format = nullptr;
    const QByteArray local = QFile::encodeName(path);
    if (avformat_open_input(&format, local.constData(), nullptr, nullptr) < 0)
        return s;
    const AVCodec* codec = nullptr;
    const int stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    AVCodecContext* decoder = stream >= 0 ? avcodec_alloc_context3(codec) : nullptr;
    if (decoder && avcodec_parameters_to_context(decoder, format->streams[stream]->codecpar) >= 0 &&
        avcodec_open2(decoder, codec, nullptr) >= 0) {
        AVPacket* packet = av_packet_alloc();
        AVFrame* frame = av_frame_alloc();
        bool flushed = false;
        // Each turn feeds one packet, or the end of the stream, then asks for one picture. A
        // decoder that needs more input gives neither a picture nor the end, and the loop goes
        // round again.
        while (!s.ok) {
            if (!flushed && av_read_frame(format, packet) >= 0) {
                if (packet->stream_index == stream)
                    avcodec_send_packet(decoder, packet);
                av_packet_unref(packet);
            } else if (!flushed) {
                // A null packet starts draining: a decoder that holds pictures back gives them up
                // only after it.
                avcodec_send_packet(decoder, nullptr);
                flushed = true;
            }
            const int got = avcodec_receive_frame(decoder, frame);
            if (got == 0) {
                // Chroma is halved both ways, so at 64 by 48 luma is read at (32, 24) and chroma
                // at (16, 12).
                const int x = frame->width / 2, y = frame->height / 2;
                s = {true, frame->data[0][y * frame->linesize[0] + x],
                     frame->data[1][(y / 2) * frame->linesize[1] + x / 2],
                     frame->data[2][(y / 2) * frame->linesize[2] + x / 2]};
            } else if (flushed && got == AVERROR_EOF) {
                break;
            }
        }
        av_frame_free(&frame);
        av_packet_free(&packet);
    }
    // Also reached with a null decoder, which this call accepts.
    avcodec_free_context(&decoder);
    avformat_close_input(&format);
    return s;
}

// BT.709 values of an RGB colour (0...255) at full or video range.
Sample bt709(double r, double g, double b, bool fullRange)
{
    const double kr = 0.2126, kb = 0.0722;
    const double y = kr * r + (1 - kr - kb) * g + kb * b;
    // The divisors bring both differences to within 127.5 either side of zero.
    const double cb = (b - y) / (2 * (1 - kb)), cr = (r - y) / (2 * (1 - kr));
    if (fullRange)
        return {true, int(std::lround(y)), int(std::lround(128 + cb)), int(std::lround(128 + cr))};
    // Red 230, green 40, blue 60 has y 81.8, cb -11.8 and cr 94.1: 86, 118, 211 here, against 82,
    // 116, 222 at full range.
    return {true, int(std::lround(16 + y * 219 / 255)), int(std::lround(128 + cb * 224 / 255)),
            int(std::lround(128 + cr * 224 / 255))};
}

void fill(PixelBuffer& buffer, const Sample& s)
{
    const int values[3] = {s.y, s.cb, s.cr};
    // Goes row by row because a plane's rows may be longer in memory than its width.
    for (int plane = 0; plane < 3; ++plane)
        for (int row = 0; row < buffer.heightOfPlane(plane); ++row)
            std::memset(buffer.baseAddressOfPlane(plane) + size_t(row) * buffer.bytesPerRowOfPlane(plane),
                        values[plane], size_t(buffer.widthOfPlane(plane)));
}

// Writes three copies of the picture; the first picture's centre as the file holds it.
Sample written(const media::PixelBufferPtr& picture, const QString& name)
{
    const QString path = QDir(testsupport::makeTempFolder(QStringLiteral("colour"))).filePath(name);
    auto writer = media::AssetWriter::create(path, media::FileType::MPEG4);
    media::VideoSettings settings;
    settings.width = kW;
    settings.height = kH;
    settings.frameRate = 25;
    settings.averageBitRate = 2000000;
    if (!writer->addVideoInput(settings) || !writer->startWriting())
        return {};
    for (int k = 0; k < 3; ++k)
        if (!writer->appendPixelBuffer(picture, k / 25.0))
            return {};
    if (!writer->finishWriting())
        return {};
    return firstCentre(path);
}

void expectNear(const Sample& got, const Sample& want)
{
    // Leaves only this function, so the test goes on to its next kind of picture.
    ASSERT_TRUE(got.ok);
    // The tolerance leaves room for lossy coding, yet is less than the 4 in luma and 11 in cr
    // between the two ranges.
    EXPECT_NEAR(got.y, want.y, 2);
    EXPECT_NEAR(got.cb, want.cb, 2);
    EXPECT_NEAR(got.cr, want.cr, 2);
}

TEST(AssetWriterColour, EveryKindOfPictureIsStoredAsBT709AtVideoRange)
{
    const double r = 230, g = 40, b = 60;
    const Sample video = bt709(r, g, b, false);

    auto bgra = PixelBuffer::create(kW, kH, PixelFormatType::BGRA32);
    ASSERT_TRUE(bgra);
    for (int row = 0; row < kH; ++row) {
        uint8_t* p = bgra->baseAddress() + size_t(row) * bgra->bytesPerRow();
        for (int x = 0; x < kW; ++x, p += 4) {
            p[0] = uint8_t(b);
            p[1] = uint8_t(g);
            p[2] = uint8_t(r);
            p[3] = 255;
        }
    }
    {
        SCOPED_TRACE("BGRA");
        expectNear(written(bgra, "bgra.mp4"), video);
    }

    auto full = PixelBuffer::create(kW, kH, PixelFormatType::I420FullRange);
    ASSERT_TRUE(full);
    // These planes must be rescaled on the way: stored unchanged, their luma of 82 would miss the
    // expected 86.
    fill(*full, bt709(r, g, b, true));
    full->setYCbCrMatrix(media::YCbCrMatrix::ITU_R_709);
    {
        SCOPED_TRACE("full-range planes");
        expectNear(written(full, "full.mp4"), video);
    }

    auto planes = PixelBuffer::create(kW, kH, PixelFormatType::I420);
    ASSERT_TRUE(planes);
    // Already the expected values, so a second range conversion would show here.
    fill(*planes, video);
    planes->setYCbCrMatrix(media::YCbCrMatrix::ITU_R_709);
    {
        SCOPED_TRACE("video-range planes");
        expectNear(written(planes, "video.mp4"), video);
    }
}

} // namespace
