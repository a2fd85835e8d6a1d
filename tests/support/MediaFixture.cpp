/*
 * Writes small media files whose frames carry their own number, and reads numbers and pictures
 * back. write() opens up to two encoders, then encodes whichever stream is behind in time, passing
 * what it draws through drain() into the muxer. frameNumberOf() reads the same eight bands that
 * drawPattern() paints, so the two must change together. Pattern, tone and noise are computed from
 * frame and sample numbers, so equal options give the encoders equal input. The rest turns decoded
 * frames into images and makes still pictures that carry an orientation.
 */
#include "support/MediaFixture.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QUuid>

#include <libheif/heif.h>

#include <algorithm>
#include <cmath>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/display.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace mediafixture {

namespace {

// One output stream: its encoder and the frame that is refilled for each send. The muxer's context
// owns `stream`, so close() frees just the other two. A null `codec` tells write() that the file
// has no such stream.
struct Stream {
    AVStream* stream = nullptr;
    AVCodecContext* codec = nullptr;
    AVFrame* frame = nullptr;
    // Counts frames for video and samples for audio, and so gives the time of what is encoded
    // next.
    int64_t next = 0;
};

// Sends one frame, or null to flush, then writes out all packets the encoder has ready. EAGAIN (it
// wants more input) and EOF (the flush is complete) are the two normal ways for the loop to end.
bool drain(AVFormatContext* format, Stream& s, AVFrame* frame)
{
    if (avcodec_send_frame(s.codec, frame) < 0)
        return false;
    AVPacket* packet = av_packet_alloc();
    int ret;
    while ((ret = avcodec_receive_packet(s.codec, packet)) == 0) {
        // The muxer may choose another time base for the stream when the header is written. With
        // 1/15360 there and 1/30 in the encoder, tick 2 becomes 1024.
        av_packet_rescale_ts(packet, s.codec->time_base, s.stream->time_base);
        packet->stream_index = s.stream->index;
        // Takes over the packet's data and leaves the packet blank, ready for the next round.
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

AVCodecID videoCodecId(VideoCodec codec)
{
    switch (codec) {
    case VideoCodec::H264: return AV_CODEC_ID_H264;
    case VideoCodec::HEVC: return AV_CODEC_ID_HEVC;
    case VideoCodec::GIF: return AV_CODEC_ID_GIF;
    default: return AV_CODEC_ID_MPEG4;
    }
}

// H264 and HEVC are looked up by library name because write() sets options that belong to x264 and
// x265. The result is null when FFmpeg was built without the encoder, which canEncode() reports.
const AVCodec* videoEncoder(VideoCodec codec)
{
    switch (codec) {
    case VideoCodec::H264: return avcodec_find_encoder_by_name("libx264");
    case VideoCodec::HEVC: return avcodec_find_encoder_by_name("libx265");
    default: return avcodec_find_encoder(videoCodecId(codec));
    }
}

// Ticks of 1 / fps from the start to frame n.
int64_t frameTicks(const Options& o, int64_t n)
{
    // The integer half makes the steps uneven: frames 0, 1, 2, 3, 4 fall on ticks 0, 1, 3, 4, 6,
    // so they last 1, 2, 1, 2 ticks.
    return o.variableFrameRate ? n + n / 2 : n;
}

// The pattern of frame n into a planar 4:2:0 frame.
void drawPattern(AVFrame* frame, int n, bool fullRange)
{
    const int w = frame->width;
    const int h = frame->height;
    // Limited range has white at 235 and black at 16. In both ranges the two values lie far to
    // either side of the 128 that frameNumberOf() compares with.
    const uint8_t bright = fullRange ? 255 : 235;
    const uint8_t dark = fullRange ? 0 : 16;
    for (int y = 0; y < h; ++y) {
        uint8_t* row = frame->data[0] + static_cast<ptrdiff_t>(y) * frame->linesize[0];
        if (y >= h / 2) {
            std::memset(row, 128, w);
            continue;
        }
        // The upper half holds n as eight vertical bands, highest bit at the left, bright for 1.
        // At width 320 and n = 5, the bands starting at 200 and 280 are bright. Just the low eight
        // bits are drawn, so frame 256 looks like frame 0.
        for (int bit = 0; bit < 8; ++bit) {
            const int x0 = bit * w / 8;
            // Computed as the next band's start, so no column is left out when the width is not a
            // multiple of 8: at width 100 the bands begin at 0, 12, 25, 37.
            const int x1 = (bit + 1) * w / 8;
            std::memset(row + x0, ((n >> (7 - bit)) & 1) ? bright : dark, x1 - x0);
        }
    }
    // Chroma planes have half the size, rounded up so that an odd last column or row has its
    // colour too.
    const int cw = (w + 1) / 2;
    const int ch = (h + 1) / 2;
    for (int y = 0; y < ch; ++y) {
        uint8_t* u = frame->data[1] + static_cast<ptrdiff_t>(y) * frame->linesize[1];
        uint8_t* v = frame->data[2] + static_cast<ptrdiff_t>(y) * frame->linesize[2];
        // U differs between the left and right halves while V is the same throughout, so colour
        // tells the two sides apart.
        std::memset(u, 60, cw / 2);
        std::memset(u + cw / 2, 200, cw - cw / 2);
        std::memset(v, 170, cw);
    }
}

// Noise of frame n over the bottom of the luma plane (below the row that
// frameNumberOf checks for the flat half).
void drawNoise(AVFrame* frame, int n)
{
    // Seeded from n alone: a frame has the same noise on each run, and its neighbours have other
    // noise.
    uint32_t state = 0x9e3779b9u * uint32_t(n + 1);
    // At height 240 the noise starts at row 195, while frameNumberOf() checks row 180.
    for (int y = frame->height * 13 / 16; y < frame->height; ++y) {
        uint8_t* row = frame->data[0] + static_cast<ptrdiff_t>(y) * frame->linesize[0];
        for (int x = 0; x < frame->width; ++x) {
            state = state * 1664525u + 1013904223u;
            // The remainder is 0 to 219, so the luma stays within the limited range, 16 to 235.
            row[x] = uint8_t(16 + (state >> 24) % 220);
        }
    }
}

// A white picture: a sync mark.
void drawFlash(AVFrame* frame, bool fullRange)
{
    // Covers the bands and the grey half alike, so frameNumberOf() gives -1 for a flash: 235 is
    // 107 away from the 128 it expects.
    for (int y = 0; y < frame->height; ++y)
        std::memset(frame->data[0] + static_cast<ptrdiff_t>(y) * frame->linesize[0], fullRange ? 255 : 235,
                    frame->width);
    // 128 is neutral chroma; with the pattern's colours left in place the picture would be tinted.
    for (int plane = 1; plane < 3; ++plane) {
        for (int y = 0; y < (frame->height + 1) / 2; ++y)
            std::memset(frame->data[plane] + static_cast<ptrdiff_t>(y) * frame->linesize[plane], 128,
                        (frame->width + 1) / 2);
    }
}

} // namespace

QString uniquePath(const QString& stem, const QString& extension)
{
    // Twelve hex digits of a fresh UUID keep two files with the same stem apart.
    const QString tag = QUuid::createUuid().toString(QUuid::Id128).left(12);
    return QDir(testsupport::makeTempFolder()).filePath(stem + QLatin1Char('_') + tag + QLatin1Char('.') + extension);
}

QString make(const QString& stem, const QString& extension, const Options& options)
{
    const QString path = uniquePath(stem, extension);
    // A null string tells the caller that the file could not be written.
    return write(path, options) ? path : QString();
}

bool canEncode(VideoCodec codec)
{
    return videoEncoder(codec) != nullptr;
}

double frameTime(const Options& options, int n)
{
    // The time before `videoStart` is added. With a variable rate at 30 fps, frame 3 is on tick 4,
    // at 0.133 s.
    return static_cast<double>(frameTicks(options, n)) / options.fps;
}

int frameNumberOfBGRA(const uint8_t* bgra, int bytesPerRow, int width, int height)
{
    if (!bgra)
        return -1;
    // Format_ARGB32 lies in memory as B, G, R, A on a little-endian machine. The grey copy has a
    // row length of its own, so that one is passed on and not `bytesPerRow`.
    const QImage grey = QImage(bgra, width, height, static_cast<qsizetype>(bytesPerRow), QImage::Format_ARGB32)
                            .convertToFormat(QImage::Format_Grayscale8);
    return frameNumberOf(grey.constBits(), static_cast<int>(grey.bytesPerLine()), grey.width(), grey.height());
}

int frameNumberOf(const uint8_t* luma, int bytesPerRow, int width, int height)
{
    // Below eight columns some bands would have no pixel to read.
    if (!luma || width < 8 || height < 4)
        return -1;
    const uint8_t* row = luma + static_cast<ptrdiff_t>(height / 4) * bytesPerRow;
    int n = 0;
    for (int bit = 0; bit < 8; ++bit) {
        // Reads the middle of the band, away from edges that scaling and compression blur: at
        // width 320, band 5 runs from 200 to 240 and is read at 220.
        const int x = (bit * width / 8 + (bit + 1) * width / 8) / 2;
        n = (n << 1) | (row[x] >= 128 ? 1 : 0);
    }
    // The lower half is flat grey; anything else is not the pattern.
    const uint8_t grey = luma[static_cast<ptrdiff_t>(height * 3 / 4) * bytesPerRow + width / 2];
    // Accepts 88 to 168, which leaves room for lossy coding but shuts out black at 16 and white at
    // 235.
    return std::abs(int(grey) - 128) <= 40 ? n : -1;
}

// The container follows from the path's extension. Once the context exists there is one way out: a
// failure clears `ok`, which skips the encoding and the trailer, and the cleanup at the end runs
// in either case, since its freeing calls accept null. A file already at `path` is removed first.
bool write(const QString& path, const Options& o)
{
    av_log_set_level(AV_LOG_ERROR);
    QFile::remove(path);
    const QByteArray file = QFile::encodeName(path);
    AVFormatContext* format = nullptr;
    if (avformat_alloc_output_context2(&format, nullptr, nullptr, file.constData()) < 0 || !format)
        return false;
    const bool wav = path.endsWith(QLatin1String(".wav"));
    const bool gif = path.endsWith(QLatin1String(".gif"));
    const bool mp3 = path.endsWith(QLatin1String(".mp3"));
    const bool avi = path.endsWith(QLatin1String(".avi"));
    const bool flac = path.endsWith(QLatin1String(".flac"));
    const bool movFamily = path.endsWith(QLatin1String(".mp4")) || path.endsWith(QLatin1String(".mov"))
                           || path.endsWith(QLatin1String(".m4v"));
    // A codec named in the options wins over the extension; `Default` becomes GIF for .gif and
    // MPEG4 for other names.
    const VideoCodec videoKind = o.videoCodec != VideoCodec::Default ? o.videoCodec
                                 : gif                               ? VideoCodec::GIF
                                                                     : VideoCodec::MPEG4;
    const AudioCodec audioKind = o.audioCodec != AudioCodec::Default ? o.audioCodec
                                 : wav                               ? AudioCodec::PCM
                                 : mp3 || avi                        ? AudioCodec::MP3
                                 : flac                              ? AudioCodec::FLAC
                                                                     : AudioCodec::AAC;
    Stream video, audio;
    bool ok = true;
    SwsContext* toGif = nullptr;
    AVFrame* gifFrame = nullptr;

    if (o.video) {
        const AVCodec* encoder = videoEncoder(videoKind);
        ok = encoder != nullptr;
        if (ok) {
            video.stream = avformat_new_stream(format, nullptr);
            video.codec = avcodec_alloc_context3(encoder);
            video.codec->width = o.width;
            video.codec->height = o.height;
            if (o.pixelAspect.num > 0)
                video.codec->sample_aspect_ratio = AVRational{o.pixelAspect.num, o.pixelAspect.den};
            // The GIF encoder takes packed RGB8, so its pictures are converted from the drawn
            // 4:2:0 frame. The J format is the full-range variant of 4:2:0.
            video.codec->pix_fmt = videoKind == VideoCodec::GIF ? AV_PIX_FMT_RGB8
                                   : o.fullRange && videoKind == VideoCodec::H264 ? AV_PIX_FMT_YUVJ420P
                                                                                  : AV_PIX_FMT_YUV420P;
            if (o.fullRange)
                video.codec->color_range = AVCOL_RANGE_JPEG;
            // One tick is 1 / fps, the unit in which frameTicks() counts, so its results go into
            // pts unconverted.
            video.codec->time_base = AVRational{1, o.fps};
            if (!o.variableFrameRate)
                video.codec->framerate = AVRational{o.fps, 1};
            video.codec->gop_size = o.gop;
            video.codec->thread_count = 1;
            if (videoKind == VideoCodec::MPEG4) {
                // Asks for a constant quantiser of 2 instead of a bit rate. global_quality is in
                // lambda units, hence the factor.
                video.codec->flags |= AV_CODEC_FLAG_QSCALE;
                video.codec->global_quality = FF_QP2LAMBDA * 2;
            } else if (videoKind == VideoCodec::H264) {
                av_opt_set(video.codec->priv_data, "preset", "superfast", 0);
                av_opt_set(video.codec->priv_data, "crf", "12", 0);
                // Key frames exactly every `gop` frames.
                const QByteArray params = QStringLiteral("scenecut=0:keyint=%1:min-keyint=%1").arg(o.gop).toLatin1();
                av_opt_set(video.codec->priv_data, "x264-params", params.constData(), 0);
                // Variable frame rates keep their durations only without reordering.
                video.codec->max_b_frames = o.variableFrameRate ? 0 : 2;
            } else if (videoKind == VideoCodec::HEVC) {
                av_opt_set(video.codec->priv_data, "preset", "ultrafast", 0);
                av_opt_set(video.codec->priv_data, "crf", "12", 0);
                const QByteArray params = QStringLiteral("log-level=none:keyint=%1:min-keyint=%1:scenecut=0:pools=1:frame-threads=1")
                                              .arg(o.gop)
                                              .toLatin1();
                av_opt_set(video.codec->priv_data, "x265-params", params.constData(), 0);
                // hvc1 says that the parameter sets are in the file's header; the muxer's default
                // tag, hev1, is refused by some players.
                if (movFamily)
                    video.codec->codec_tag = MKTAG('h', 'v', 'c', '1');
            }
            // Has to be set before the encoder is opened: containers such as MP4 keep the codec's
            // header once, in the file header, and get it from the parameters copied after the
            // opening.
            if (format->oformat->flags & AVFMT_GLOBALHEADER)
                video.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
            ok = avcodec_open2(video.codec, encoder, nullptr) >= 0;
            ok = ok && avcodec_parameters_from_context(video.stream->codecpar, video.codec) >= 0;
            video.stream->time_base = video.codec->time_base;
            video.stream->sample_aspect_ratio = video.codec->sample_aspect_ratio;
            if (!o.variableFrameRate)
                video.stream->avg_frame_rate = AVRational{o.fps, 1};
        }
        // The matrix is nine 32-bit numbers and must be on the stream before
        // avformat_write_header().
        if (ok && o.rotation) {
            auto* matrix = reinterpret_cast<int32_t*>(
                av_stream_new_side_data(video.stream, AV_PKT_DATA_DISPLAYMATRIX, 9 * sizeof(int32_t)));
            // As a phone writes a portrait clip: the matrix reads back as
            // -rotation, the clockwise turn that shows the picture upright.
            if (matrix)
                av_display_rotation_set(matrix, o.rotation);
        }
        if (ok) {
            // Pictures are drawn in 4:2:0 for all codecs, so the drawing functions deal with one
            // layout.
            video.frame = av_frame_alloc();
            video.frame->format = AV_PIX_FMT_YUV420P;
            video.frame->width = o.width;
            video.frame->height = o.height;
            ok = av_frame_get_buffer(video.frame, 0) >= 0;
        }
        if (ok && videoKind == VideoCodec::GIF) {
            gifFrame = av_frame_alloc();
            gifFrame->format = AV_PIX_FMT_RGB8;
            gifFrame->width = o.width;
            gifFrame->height = o.height;
            ok = av_frame_get_buffer(gifFrame, 0) >= 0;
            toGif = sws_getContext(o.width, o.height, AV_PIX_FMT_YUV420P, o.width, o.height, AV_PIX_FMT_RGB8,
                                   SWS_POINT, nullptr, nullptr, nullptr);
            ok = ok && toGif;
        }
    }
    if (o.audio && ok) {
        const AVCodec* encoder = audioKind == AudioCodec::PCM   ? avcodec_find_encoder(AV_CODEC_ID_PCM_S16LE)
                                 : audioKind == AudioCodec::MP3 ? avcodec_find_encoder_by_name("libmp3lame")
                                 : audioKind == AudioCodec::FLAC ? avcodec_find_encoder(AV_CODEC_ID_FLAC)
                                                                : avcodec_find_encoder(AV_CODEC_ID_AAC);
        ok = encoder != nullptr;
        if (ok) {
            audio.stream = avformat_new_stream(format, nullptr);
            audio.codec = avcodec_alloc_context3(encoder);
            audio.codec->sample_rate = o.sampleRate;
            av_channel_layout_default(&audio.codec->ch_layout, o.channels);
            // PCM and FLAC get interleaved 16-bit samples, AAC and MP3 planar floats. The loop
            // that fills the frame chooses its layout by this field.
            audio.codec->sample_fmt =
                audioKind == AudioCodec::PCM || audioKind == AudioCodec::FLAC ? AV_SAMPLE_FMT_S16 : AV_SAMPLE_FMT_FLTP;
            audio.codec->bit_rate = 64000;
            audio.codec->time_base = AVRational{1, o.sampleRate};
            if (format->oformat->flags & AVFMT_GLOBALHEADER)
                audio.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
            ok = avcodec_open2(audio.codec, encoder, nullptr) >= 0;
            ok = ok && avcodec_parameters_from_context(audio.stream->codecpar, audio.codec) >= 0;
            audio.stream->time_base = audio.codec->time_base;
            audio.frame = av_frame_alloc();
            audio.frame->format = audio.codec->sample_fmt;
            av_channel_layout_copy(&audio.frame->ch_layout, &audio.codec->ch_layout);
            audio.frame->sample_rate = o.sampleRate;
            // AAC and MP3 fix the number of samples per frame when they are opened, so the frame
            // is sized after that. PCM reports 0 and gets 1024.
            audio.frame->nb_samples = audio.codec->frame_size > 0 ? audio.codec->frame_size : 1024;
            ok = ok && av_frame_get_buffer(audio.frame, 0) >= 0;
        }
    }
    if (ok && !(format->oformat->flags & AVFMT_NOFILE))
        ok = avio_open(&format->pb, file.constData(), AVIO_FLAG_WRITE) >= 0;
    // Both streams must be complete here, as the header describes them and none can be added
    // later.
    ok = ok && avformat_write_header(format, nullptr) >= 0;

    // The end of the last frame, not its start: 30 frames at 30 fps give 1 s, or with a variable
    // rate tick 45 and 1.5 s.
    const double seconds = frameTime(o, o.frames);
    while (ok) {
        // The large time stands for a stream that is absent or finished, so the other one is
        // picked. Sound is sent in whole frames and may run past the end: for 1 s at 44100 Hz, 44
        // frames of 1024 make 45056 samples.
        const double videoTime = video.codec && video.next < o.frames ? frameTime(o, int(video.next)) : 1e9;
        const double audioTime = audio.codec ? audio.next / double(o.sampleRate) : 1e9;
        if (videoTime >= seconds && audioTime >= seconds)
            break;
        if (videoTime <= audioTime) {
            // The encoder may still hold a reference to the picture sent before; this copies the
            // buffer in that case, so drawing does not change a picture waiting to be encoded.
            av_frame_make_writable(video.frame);
            const int n = static_cast<int>(video.next);
            drawPattern(video.frame, n, o.fullRange);
            if (o.movingNoise)
                drawNoise(video.frame, n);
            if (std::find(o.flashFrames.begin(), o.flashFrames.end(), n) != o.flashFrames.end())
                drawFlash(video.frame, o.fullRange);
            AVFrame* out = video.frame;
            if (gifFrame) {
                av_frame_make_writable(gifFrame);
                sws_scale(toGif, video.frame->data, video.frame->linesize, 0, o.height, gifFrame->data,
                          gifFrame->linesize);
                out = gifFrame;
            }
            // `videoStart` moves the pictures against the sound, 15 ticks for 0.5 s at 30 fps. The
            // choice of the next stream goes by the time without it.
            out->pts = frameTicks(o, n) + std::llround(o.videoStart * o.fps);
            // With uneven steps the length is the distance to the next frame: frame 1 runs from
            // tick 1 to 3 and lasts 2.
            if (o.variableFrameRate)
                out->pkt_duration = frameTicks(o, n + 1) - frameTicks(o, n);
            video.next++;
            ok = drain(format, video, out);
        } else {
            av_frame_make_writable(audio.frame);
            const int samples = audio.frame->nb_samples;
            for (int i = 0; i < samples; ++i) {
                const int64_t index = audio.next + i;
                // Taken from the sample's place in the whole file, so the tone runs on without a
                // jump from one audio frame to the next.
                const double t = double(index) / o.sampleRate;
                float tone = static_cast<float>(o.toneAmplitude * std::sin(2 * M_PI * o.toneFrequency * t));
                for (const int flash : o.flashFrames) {
                    const double at = frameTime(o, flash);
                    // The tone stops before the flash and returns with it: for a flash at 1 s and
                    // 0.2 s of silence, samples from 0.8 up to but not including 1 are muted.
                    // Noise is added afterwards and sounds in the gap too.
                    if (t >= at - o.silenceBeforeFlash && t < at)
                        tone = 0;
                }
                if (o.noiseAmplitude > 0) {
                    // A hash of the sample's index: the same noise on every run.
                    uint32_t r = uint32_t(index) * 2654435761u;
                    r ^= r >> 16;
                    r *= 2246822519u;
                    r ^= r >> 13;
                    // The upper 24 bits divided by 2^23, less 1, lie from -1 up to just below 1,
                    // before the amplitude scales them.
                    tone += static_cast<float>(o.noiseAmplitude * (double(r >> 8) / double(1u << 23) - 1));
                }
                for (int c = 0; c < o.channels; ++c) {
                    // A negative `toneChannel` puts the sound on all channels; otherwise the
                    // others stay silent.
                    const float here = o.toneChannel < 0 || o.toneChannel == c ? tone : 0.0f;
                    int16_t pcm = static_cast<int16_t>(here * 32767);
                    float value = here;
                    // The ramp replaces tone and noise. Channels after the first carry its
                    // negative, so swapped channels can be told apart.
                    if (o.rampAudio) {
                        pcm = c == 0 ? rampValue(index) : static_cast<int16_t>(-rampValue(index));
                        value = pcm / 32768.0f;
                    }
                    // Interleaved samples share one array, where sample 3 of channel 1 in stereo
                    // is element 7; planar ones have an array per channel.
                    if (audio.codec->sample_fmt == AV_SAMPLE_FMT_S16)
                        reinterpret_cast<int16_t*>(audio.frame->data[0])[i * o.channels + c] = pcm;
                    else
                        reinterpret_cast<float*>(audio.frame->data[c])[i] = value;
                }
            }
            // AVI has no edit lists: its sound starts at 0 rather than at the
            // encoder's negative priming, which would shift every stream.
            audio.frame->pts = audio.next + (avi ? audio.codec->initial_padding : 0);
            audio.next += samples;
            ok = drain(format, audio, audio.frame);
        }
    }
    // Encoders hold frames back for reordering or lookahead, and the null frame makes them give
    // these up. That has to happen before the trailer, which closes the file's index.
    if (ok) {
        if (video.codec)
            drain(format, video, nullptr);
        if (audio.codec)
            drain(format, audio, nullptr);
        ok = av_write_trailer(format) >= 0;
    }
    close(video);
    close(audio);
    av_frame_free(&gifFrame);
    sws_freeContext(toGif);
    // Freeing the context does not close the file, so that comes first. `pb` is null when the file
    // was not opened.
    if (format->pb && !(format->oformat->flags & AVFMT_NOFILE))
        avio_closep(&format->pb);
    avformat_free_context(format);
    return ok;
}

QImage rgbPictureOf(const AVFrame& frame)
{
    SwsContext* scaler = sws_getContext(frame.width, frame.height, AVPixelFormat(frame.format), frame.width,
                                        frame.height, AV_PIX_FMT_RGB24, SWS_BILINEAR, nullptr, nullptr, nullptr);
    AVFrame* rgb = av_frame_alloc();
    QImage picture;
    if (scaler && rgb) {
        // Frames not marked BT.709, unmarked ones included, use the default BT.601 coefficients.
        // The frame's range mark decides whether 16 to 235 is stretched to the full 0 to 255 of
        // the result.
        const int* matrix = sws_getCoefficients(frame.colorspace == AVCOL_SPC_BT709 ? SWS_CS_ITU709 : SWS_CS_DEFAULT);
        sws_setColorspaceDetails(scaler, matrix, frame.color_range == AVCOL_RANGE_JPEG, matrix, 1, 0, 1 << 16,
                                 1 << 16);
        // libswscale writes packed RGB rows in blocks of pixels, past the end
        // of a row of another length and past the last row: into a frame's
        // own buffer, whose rows and end are padded for that, never straight
        // into an image's rows.
        rgb->format = AV_PIX_FMT_RGB24;
        rgb->width = frame.width;
        rgb->height = frame.height;
        if (av_frame_get_buffer(rgb, 0) >= 0
            && sws_scale(scaler, frame.data, frame.linesize, 0, frame.height, rgb->data, rgb->linesize) > 0) {
            picture = QImage(frame.width, frame.height, QImage::Format_RGB888);
            // Copied row by row because the two buffers pad their rows differently.
            for (int y = 0; y < frame.height; ++y)
                std::memcpy(picture.scanLine(y), rgb->data[0] + qsizetype(y) * rgb->linesize[0],
                            size_t(frame.width) * 3);
        }
    }
    av_frame_free(&rgb);
    sws_freeContext(scaler);
    return picture;
}

// Decodes from the start, without seeking, to the first picture at or after `seconds`. The image
// is null when the file cannot be opened, has no video or ends earlier.
QImage decodedPictureAt(const QString& path, double seconds)
{
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
        return {};
    QImage picture;
    AVCodecContext* codec = nullptr;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    const int stream = avformat_find_stream_info(format, nullptr) >= 0
        ? av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0)
        : -1;
    if (stream >= 0) {
        const AVCodecParameters* parameters = format->streams[stream]->codecpar;
        const AVCodec* decoder = avcodec_find_decoder(parameters->codec_id);
        codec = decoder ? avcodec_alloc_context3(decoder) : nullptr;
        if (codec && avcodec_parameters_to_context(codec, parameters) >= 0 && avcodec_open2(codec, decoder, nullptr) >= 0) {
            const AVRational base = format->streams[stream]->time_base;
            bool draining = false;
            while (picture.isNull()) {
                if (!draining) {
                    // The null packet tells the decoder that no more input comes, so it hands out
                    // the frames it still holds; without it the last pictures of a file with
                    // reordered frames would be missed.
                    if (av_read_frame(format, packet) < 0) {
                        draining = true;
                        avcodec_send_packet(codec, nullptr);
                    } else {
                        if (packet->stream_index == stream)
                            avcodec_send_packet(codec, packet);
                        av_packet_unref(packet);
                    }
                }
                int got = avcodec_receive_frame(codec, frame);
                while (got >= 0 && picture.isNull()) {
                    // The millisecond allows for times rounded to the stream's base: at 1/1000, a
                    // frame due at 0.0333 s is stored as 0.033 and still matches. Frames without a
                    // time are passed over.
                    if (frame->best_effort_timestamp != AV_NOPTS_VALUE
                        && frame->best_effort_timestamp * av_q2d(base) >= seconds - 1e-3)
                        picture = rgbPictureOf(*frame);
                    av_frame_unref(frame);
                    if (picture.isNull())
                        got = avcodec_receive_frame(codec, frame);
                }
                // While packets still come, a failed receive mostly means that the decoder needs
                // another one, so the loop goes on. EOF after the flush means that the last frame
                // is out.
                if (draining && got == AVERROR_EOF)
                    break;
            }
        }
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
    return picture;
}

QByteArray withOrientationMark(const QByteArray& jpeg, int orientation)
{
    // Orientation (0x0112), a short, in a little-endian TIFF of one entry;
    // its value at byte 24.
    QByteArray exif("Exif\0\0II*\0\x08\0\0\0\x01\0\x12\x01\x03\0\x01\0\0\0\0\0\0\0\0\0\0\0", 32);
    exif[24] = char(orientation);
    QByteArray segment("\xff\xe1", 2);
    // The length is big-endian and includes its own two bytes: 32 + 2 = 34, written as 0x00 0x22.
    segment.append(char((exif.size() + 2) >> 8)).append(char((exif.size() + 2) & 0xff)).append(exif);
    // The segment goes right behind the two-byte start marker, with which a JPEG has to begin.
    return jpeg.left(2) + segment + jpeg.mid(2);
}

QByteArray encodeHeic(const QImage& source, int orientation)
{
    const QImage picture = source.convertToFormat(QImage::Format_RGB888);
    heif_context* context = heif_context_alloc();
    heif_encoder* encoder = nullptr;
    // A null picture is caught before an encoder is asked for, so there is just the context to
    // free on this path.
    if (picture.isNull() ||
        heif_context_get_encoder_for_format(context, heif_compression_HEVC, &encoder).code != heif_error_Ok) {
        heif_context_free(context);
        return {};
    }
    heif_encoder_set_lossy_quality(encoder, 95);
    heif_image* image = nullptr;
    heif_image_create(picture.width(), picture.height(), heif_colorspace_RGB, heif_chroma_interleaved_RGB, &image);
    heif_image_add_plane(image, heif_channel_interleaved, picture.width(), picture.height(), 8);
    int stride = 0;
    uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
    // libheif picks its own stride, which may exceed three bytes per pixel, so rows are copied one
    // at a time.
    for (int y = 0; y < picture.height(); ++y)
        std::memcpy(plane + qsizetype(y) * stride, picture.constScanLine(y), size_t(picture.width()) * 3);
    heif_encoding_options* options = heif_encoding_options_alloc();
    // libheif numbers orientations as Exif does, 1 to 8, so the same value means the same turn
    // here and in withOrientationMark(). The pixels themselves are not turned.
    options->image_orientation = static_cast<heif_orientation>(orientation);
    const heif_error encoded = heif_context_encode_image(context, image, encoder, options, nullptr);
    heif_encoding_options_free(options);
    heif_image_release(image);
    heif_encoder_release(encoder);
    QByteArray bytes;
    if (encoded.code == heif_error_Ok) {
        heif_writer writer;
        writer.writer_api_version = 1;
        // libheif takes a plain function pointer, so the lambda captures nothing and reaches
        // `bytes` through `userdata`. If encoding fails, `bytes` stays empty.
        writer.write = [](heif_context*, const void* data, size_t size, void* userdata) {
            static_cast<QByteArray*>(userdata)->append(static_cast<const char*>(data), qsizetype(size));
            return heif_error{heif_error_Ok, heif_suberror_Unspecified, ""};
        };
        heif_context_write(context, &writer, &bytes);
    }
    heif_context_free(context);
    return bytes;
}

} // namespace mediafixture
