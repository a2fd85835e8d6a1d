/*
 * Draws test pictures, encodes them with libavcodec and splits each packet into parameter sets and
 * the remaining units. make runs the whole path: it draws a picture, converts it to YUV, sends it
 * to the encoder and drains the packets before drawing the next. codecPayload packs the parameter
 * sets that make stored, so it needs a filled stream. psnr stands apart and scores how close two
 * pictures are.
 */
#include "H264TestStream.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <limits>

namespace testsupport {

namespace {

QImage pattern(int width, int height, int index, int seed)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // The ramp folds into a triangle, 255 at both 255 and 256 and 0 again at 511, so red
            // has no hard edge where it wraps.
            const int wave = (x + y + 6 * index + seed) % 512;
            row[x] = qRgb(wave < 256 ? wave : 511 - wave, 40 + 170 * y / height, 30 + 190 * x / width);
        }
    }
    // A flat block that moves 4 pixels a picture, on even coordinates.
    const int left = (8 + 4 * index) % (width - 40);
    // The remainder keeps the block inside the right edge, so only rows need clipping; the width
    // must be above 40. At 320 wide, index 67 gives 276 and index 68 starts over at 0.
    for (int y = 20; y < 52 && y < height; ++y)
        for (int x = left; x < left + 32; ++x)
            image.setPixel(x, y, qRgb(220, 60, 90));
    return image;
}

// The NAL units of an Annex B packet, without their start codes.
QList<QByteArray> nalUnits(const uint8_t* data, int size)
{
    QList<QByteArray> units;
    int start = -1;
    for (int i = 0; i + 2 < size; ++i) {
        if (data[i] == 0 && data[i + 1] == 0 && data[i + 2] == 1) {
            if (start >= 0) {
                int end = i;
                // A four-byte start code is matched at its last three bytes, which leaves its
                // first zero here. A NAL unit does not end in a zero byte, so trimming loses
                // nothing.
                while (end > start && data[end - 1] == 0)
                    --end;
                units.append(QByteArray(reinterpret_cast<const char*>(data) + start, end - start));
            }
            start = i + 3;
            i += 2;
        }
    }
    if (start >= 0 && start < size)
        units.append(QByteArray(reinterpret_cast<const char*>(data) + start, size - start));
    return units;
}

void appendUnit(QByteArray& accessUnit, const QByteArray& unit)
{
    const uint32_t n = uint32_t(unit.size());
    accessUnit += char(n >> 24);
    accessUnit += char(n >> 16);
    accessUnit += char(n >> 8);
    accessUnit += char(n);
    accessUnit += unit;
}

} // namespace

H264TestStream H264TestStream::make(int width, int height, int frames, int seed)
{
    H264TestStream stream;
    // The encoder's statistics would bury the tests' own output.
    av_log_set_level(AV_LOG_ERROR);
    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    AVCodecContext* context = codec ? avcodec_alloc_context3(codec) : nullptr;
    if (!context)
        return stream;
    context->width = width;
    context->height = height;
    context->pix_fmt = AV_PIX_FMT_YUV420P;
    context->time_base = {1, 30};
    context->gop_size = 30;
    context->max_b_frames = 0;
    // zerolatency makes x264 thread by slices, so more threads would cut a picture into more NAL
    // units.
    context->thread_count = 1;
    av_opt_set(context->priv_data, "preset", "veryfast", 0);
    av_opt_set(context->priv_data, "tune", "zerolatency", 0);
    av_opt_set(context->priv_data, "qp", "10", 0);
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    // Format_RGB32 keeps a pixel as one 32-bit number, which lies in memory as B, G, R, A on a
    // little-endian machine.
    SwsContext* scaler = sws_getContext(width, height, AV_PIX_FMT_BGRA, width, height, AV_PIX_FMT_YUV420P,
                                        SWS_BICUBIC, nullptr, nullptr, nullptr);
    // The free functions accept null, so one branch cleans up whichever step failed.
    if (avcodec_open2(context, codec, nullptr) < 0 || !frame || !packet || !scaler) {
        sws_freeContext(scaler);
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&context);
        return stream;
    }
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = width;
    frame->height = height;
    av_frame_get_buffer(frame, 0);

    auto take = [&]() {
        while (avcodec_receive_packet(context, packet) == 0) {
            QByteArray accessUnit;
            for (const QByteArray& unit : nalUnits(packet->data, packet->size)) {
                // The low five bits are the unit's type: 0x67 gives 7 and 0x68 gives 8. Parameter
                // sets stay out of the access unit, and a repeated one replaces the one before.
                const int type = unit.at(0) & 0x1f;
                if (type == 7)
                    stream.sps = unit;
                else if (type == 8)
                    stream.pps = unit;
                else
                    appendUnit(accessUnit, unit);
            }
            stream.accessUnits.append(accessUnit);
            av_packet_unref(packet);
        }
    };
    for (int i = 0; i < frames; ++i) {
        const QImage picture = pattern(width, height, i, seed);
        stream.pictures.append(picture);
        // The encoder may still hold a reference to the last picture's buffer; this gives the
        // frame its own copy before it is overwritten.
        av_frame_make_writable(frame);
        const uint8_t* source[] = {picture.constBits()};
        const int stride[] = {int(picture.bytesPerLine())};
        sws_scale(scaler, source, stride, 0, height, frame->data, frame->linesize);
        frame->pts = i;
        avcodec_send_frame(context, frame);
        take();
    }
    // A null frame starts the flush, so take can collect packets still held back.
    avcodec_send_frame(context, nullptr);
    take();
    sws_freeContext(scaler);
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&context);
    return stream;
}

QByteArray H264TestStream::codecPayload() const
{
    QByteArray payload;
    payload += char(1);
    payload += sps.mid(1, 3);
    // The low two bits hold the length size minus one: 3 means the 4-byte lengths that appendUnit
    // writes.
    payload += char(0xff);
    payload += char(0xe1);
    payload += char(sps.size() >> 8);
    payload += char(sps.size());
    payload += sps;
    payload += char(1);
    payload += char(pps.size() >> 8);
    payload += char(pps.size());
    payload += pps;
    return payload;
}

double psnr(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return 0;
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            const double dr = qRed(p[col]) - qRed(q[col]);
            const double dg = qGreen(p[col]) - qGreen(q[col]);
            const double db = qBlue(p[col]) - qBlue(q[col]);
            sum += dr * dr + dg * dg + db * db;
        }
    }
    const double mse = sum / (3.0 * x.width() * x.height());
    // Pictures that differ by 5 in every channel have an error of 25 and score about 34.2 dB.
    return mse == 0 ? std::numeric_limits<double>::infinity() : 10 * std::log10(255.0 * 255.0 / mse);
}

} // namespace testsupport
