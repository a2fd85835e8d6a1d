/*
 * Encodes small synthetic media files with libavcodec and libavformat: a sliding gray ramp for the
 * picture and a 440 Hz tone for the sound. write sets up a Stream for the picture, the sound or
 * both, writes the header, then keeps feeding the stream that is behind in time, and drain carries
 * the encoded packets into the container. The next counters in the two Streams are the clocks that
 * decide whose turn it is and when to stop. A failed step clears ok, which skips the later
 * encoding steps but still reaches the cleanup at the end.
 */
#include "MediaFixture.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QUuid>

#include <cmath>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/display.h>
#include <libavutil/opt.h>
}

namespace mediafixture {

namespace {

// The format context owns stream, while codec and frame belong to this struct and are released by
// close. A null codec marks a stream the file does not have. next counts in the codec's time base:
// frames for video, samples for audio.
struct Stream {
    AVStream* stream = nullptr;
    AVCodecContext* codec = nullptr;
    AVFrame* frame = nullptr;
    int64_t next = 0;
};

// A null frame flushes the encoder. EAGAIN (it wants more input) and EOF (the flush is complete)
// are the normal ends of the loop; another error makes the result false.
bool drain(AVFormatContext* format, Stream& s, AVFrame* frame)
{
    if (avcodec_send_frame(s.codec, frame) < 0)
        return false;
    AVPacket* packet = av_packet_alloc();
    int ret;
    while ((ret = avcodec_receive_packet(s.codec, packet)) == 0) {
        // avformat_write_header may replace the stream's time base, so the two can differ: frame 3
        // at 25 fps becomes 3 * 512 = 1536 in a base of 1/12800.
        av_packet_rescale_ts(packet, s.codec->time_base, s.stream->time_base);
        packet->stream_index = s.stream->index;
        // This call takes over the packet's data and leaves it blank, so the loop can reuse it
        // without an unref.
        av_interleaved_write_frame(format, packet);
    }
    av_packet_free(&packet);
    return ret == AVERROR(EAGAIN) || ret == AVERROR_EOF;
}

void close(Stream& s)
{
    av_frame_free(&s.frame);
    avcodec_free_context(&s.codec);
}

} // namespace

QString uniquePath(const QString& stem, const QString& extension)
{
    const QString tag = QUuid::createUuid().toString(QUuid::Id128).left(12);
    return QDir(testsupport::makeTempFolder()).filePath(stem + QLatin1Char('_') + tag + QLatin1Char('.') + extension);
}

bool write(const QString& path, const Options& o)
{
    QFile::remove(path);
    const QByteArray file = QFile::encodeName(path);
    AVFormatContext* format = nullptr;
    if (avformat_alloc_output_context2(&format, nullptr, nullptr, file.constData()) < 0 || !format)
        return false;
    const bool wav = path.endsWith(QLatin1String(".wav"));
    Stream video, audio;
    bool ok = true;

    if (o.video) {
        const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
        video.stream = avformat_new_stream(format, nullptr);
        video.codec = avcodec_alloc_context3(encoder);
        video.codec->width = o.width;
        video.codec->height = o.height;
        video.codec->pix_fmt = AV_PIX_FMT_YUV420P;
        // One tick is one frame, so a frame's pts is simply its number.
        video.codec->time_base = AVRational{1, o.fps};
        video.codec->framerate = AVRational{o.fps, 1};
        video.codec->gop_size = 5;
        video.codec->bit_rate = 200000;
        // Must be set before avcodec_open2, which then puts the codec headers into extradata for
        // the container's header.
        if (format->oformat->flags & AVFMT_GLOBALHEADER)
            video.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        ok = ok && avcodec_open2(video.codec, encoder, nullptr) >= 0;
        ok = ok && avcodec_parameters_from_context(video.stream->codecpar, video.codec) >= 0;
        video.stream->time_base = video.codec->time_base;
        video.stream->avg_frame_rate = video.codec->framerate;
        if (ok && o.rotation) {
            auto* matrix = reinterpret_cast<int32_t*>(
                av_stream_new_side_data(video.stream, AV_PKT_DATA_DISPLAYMATRIX, 9 * sizeof(int32_t)));
            // As a phone writes a portrait clip: the matrix reads back as
            // -rotation, the clockwise turn that shows the picture upright.
            if (matrix)
                av_display_rotation_set(matrix, o.rotation);
        }
        video.frame = av_frame_alloc();
        video.frame->format = AV_PIX_FMT_YUV420P;
        video.frame->width = o.width;
        video.frame->height = o.height;
        ok = ok && av_frame_get_buffer(video.frame, 0) >= 0;
    }
    if (o.audio && ok) {
        const AVCodec* encoder = avcodec_find_encoder(wav ? AV_CODEC_ID_PCM_S16LE : AV_CODEC_ID_AAC);
        audio.stream = avformat_new_stream(format, nullptr);
        audio.codec = avcodec_alloc_context3(encoder);
        audio.codec->sample_rate = o.sampleRate;
        av_channel_layout_default(&audio.codec->ch_layout, o.channels);
        audio.codec->sample_fmt = wav ? AV_SAMPLE_FMT_S16 : AV_SAMPLE_FMT_FLTP;
        audio.codec->bit_rate = 64000;
        audio.codec->time_base = AVRational{1, o.sampleRate};
        if (format->oformat->flags & AVFMT_GLOBALHEADER)
            audio.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        ok = ok && avcodec_open2(audio.codec, encoder, nullptr) >= 0;
        ok = ok && avcodec_parameters_from_context(audio.stream->codecpar, audio.codec) >= 0;
        audio.stream->time_base = audio.codec->time_base;
        audio.frame = av_frame_alloc();
        audio.frame->format = audio.codec->sample_fmt;
        av_channel_layout_copy(&audio.frame->ch_layout, &audio.codec->ch_layout);
        audio.frame->sample_rate = o.sampleRate;
        // PCM reports a frame size of 0 because it takes blocks of any length, hence the fallback.
        audio.frame->nb_samples = audio.codec->frame_size > 0 ? audio.codec->frame_size : 1024;
        ok = ok && av_frame_get_buffer(audio.frame, 0) >= 0;
    }
    if (ok && !(format->oformat->flags & AVFMT_NOFILE))
        ok = avio_open(&format->pb, file.constData(), AVIO_FLAG_WRITE) >= 0;
    ok = ok && avformat_write_header(format, nullptr) >= 0;

    // o.frames sets the length even when there is only sound.
    const double seconds = static_cast<double>(o.frames) / o.fps;
    while (ok) {
        // A missing stream gets a time far past the end, so it counts as finished and is not
        // picked.
        const double videoTime = video.codec ? video.next / double(o.fps) : 1e9;
        const double audioTime = audio.codec ? audio.next / double(o.sampleRate) : 1e9;
        // Video stops at exactly o.frames, but sound ends on a whole block: 2 s at 44100 Hz takes
        // 87 blocks of 1024, or 89088 samples instead of 88200.
        if (videoTime >= seconds && audioTime >= seconds)
            break;
        if (videoTime <= audioTime) {
            // The encoder may still hold a reference to the last buffer, which must not change
            // under it.
            av_frame_make_writable(video.frame);
            const int n = static_cast<int>(video.next);
            // The ramp repeats every 64 pixels and moves 2 pixels left per frame, so the luma
            // repeats after 32 frames.
            for (int y = 0; y < o.height; ++y)
                for (int x = 0; x < o.width; ++x)
                    video.frame->data[0][y * video.frame->linesize[0] + x] = static_cast<uint8_t>((x * 4 + n * 8) & 0xFF);
            for (int y = 0; y < o.height / 2; ++y)
                for (int x = 0; x < o.width / 2; ++x) {
                    video.frame->data[1][y * video.frame->linesize[1] + x] = static_cast<uint8_t>(128 + y);
                    video.frame->data[2][y * video.frame->linesize[2] + x] = static_cast<uint8_t>(64 + x);
                }
            video.frame->pts = video.next++;
            ok = drain(format, video, video.frame);
        } else {
            av_frame_make_writable(audio.frame);
            for (int i = 0; i < audio.frame->nb_samples; ++i) {
                // Time comes from the absolute sample index, so the sine runs on unbroken across
                // blocks.
                const double t = double(audio.next + i) / o.sampleRate;
                const float v = static_cast<float>(0.3 * std::sin(2 * M_PI * 440 * t));
                for (int c = 0; c < o.channels; ++c) {
                    // S16 interleaves the channels in one plane; FLTP has a plane per channel.
                    if (wav)
                        reinterpret_cast<int16_t*>(audio.frame->data[0])[i * o.channels + c] = static_cast<int16_t>(v * 32767);
                    else
                        reinterpret_cast<float*>(audio.frame->data[c])[i] = v;
                }
            }
            audio.frame->pts = audio.next;
            audio.next += audio.frame->nb_samples;
            ok = drain(format, audio, audio.frame);
        }
    }
    // Encoders may hold packets back, so both are flushed before the trailer closes the file.
    if (ok) {
        if (video.codec)
            drain(format, video, nullptr);
        if (audio.codec)
            drain(format, audio, nullptr);
        ok = av_write_trailer(format) >= 0;
    }
    close(video);
    close(audio);
    // pb is still null when setup failed before avio_open, and it must be closed while the context
    // that holds it exists.
    if (format->pb && !(format->oformat->flags & AVFMT_NOFILE))
        avio_closep(&format->pb);
    avformat_free_context(format);
    return ok;
}

} // namespace mediafixture
