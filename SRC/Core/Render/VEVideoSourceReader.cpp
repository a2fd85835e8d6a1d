#include "Core/Render/VEVideoSourceReader.h"

#include "Core/Project/VESource.h"

#include "platform/foundation/DispatchQueue.h"

#include <QFile>
#include <QFileInfo>

#include <cmath>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

VEVideoSourceReader::VEVideoSourceReader(std::shared_ptr<VESource> source, const QSizeF& renderSize)
    : VESourceReader(std::move(source), renderSize)
{
}

void VEVideoSourceReader::clear()
{
    m_cleared = true;
}

void VEVideoSourceReader::generateCGImagesAsynchronouslyForTimes(const QList<double>& times,
                                                                 std::function<void(const QImage&)> completionHandler)
{
    const QString path = m_source ? m_source->filePath() : QString();
    const QSizeF size = m_renderSize;
    foundation::DispatchQueue::global()->async([path, size, times, completionHandler = std::move(completionHandler)] {
        for (double time : times) {
            const QImage image = imageAtTime(path, time, size);
            if (completionHandler)
                completionHandler(image);
        }
    });
}

QImage VEVideoSourceReader::imageAtTime(const QString& path, double seconds, const QSizeF& renderSize)
{
    if (!QFileInfo(path).isFile())
        return {};
    AVFormatContext* format = nullptr;
    const QByteArray localPath = QFile::encodeName(path);
    if (avformat_open_input(&format, localPath.constData(), nullptr, nullptr) != 0)
        return {};
    QImage result;
    AVCodecContext* codec = nullptr;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    do {
        if (avformat_find_stream_info(format, nullptr) < 0)
            break;
        const AVCodec* decoder = nullptr;
        const int index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
        if (index < 0 || !decoder)
            break;
        AVStream* stream = format->streams[index];
        codec = avcodec_alloc_context3(decoder);
        if (!codec || avcodec_parameters_to_context(codec, stream->codecpar) < 0
            || avcodec_open2(codec, decoder, nullptr) < 0)
            break;
        const double base = av_q2d(stream->time_base);
        const int64_t target = base > 0 && std::isfinite(seconds) ? static_cast<int64_t>(std::max(0.0, seconds) / base) : 0;
        if (target > 0)
            av_seek_frame(format, index, target, AVSEEK_FLAG_BACKWARD);

        AVFrame* picture = nullptr;
        bool draining = false;
        while (!picture) {
            if (!draining) {
                const int read = av_read_frame(format, packet);
                if (read < 0) {
                    draining = true;
                    avcodec_send_packet(codec, nullptr);
                } else {
                    if (packet->stream_index == index)
                        avcodec_send_packet(codec, packet);
                    av_packet_unref(packet);
                }
            }
            int received;
            while ((received = avcodec_receive_frame(codec, frame)) == 0) {
                const int64_t pts = frame->best_effort_timestamp;
                if (pts == AV_NOPTS_VALUE || pts >= target || draining) {
                    picture = frame;
                    break;
                }
            }
            if (!picture && draining)
                break;
        }
        if (!picture || picture->width <= 0 || picture->height <= 0)
            break;
        int width = picture->width;
        int height = picture->height;
        if (renderSize.width() >= 1 && renderSize.height() >= 1) {
            width = static_cast<int>(std::lround(renderSize.width()));
            height = static_cast<int>(std::lround(renderSize.height()));
        }
        SwsContext* scaler = sws_getContext(picture->width, picture->height, static_cast<AVPixelFormat>(picture->format),
                                            width, height, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!scaler)
            break;
        QImage image(width, height, QImage::Format_ARGB32);
        uint8_t* planes[4] = {image.bits(), nullptr, nullptr, nullptr};
        int strides[4] = {static_cast<int>(image.bytesPerLine()), 0, 0, 0};
        sws_scale(scaler, picture->data, picture->linesize, 0, picture->height, planes, strides);
        sws_freeContext(scaler);
        result = image;
    } while (false);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
    return result;
}
