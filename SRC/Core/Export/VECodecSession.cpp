#include "Core/Export/VECodecSession.h"

#include "Core/Export/FFmpegLocalFile.h"

#include "platform/media/AssetWriter.h"
#include "platform/media/AudioResampler.h"
#include "platform/media/MediaInput.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/display.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace {

void setError(VECodecSession* s, const std::string& text)
{
    std::lock_guard lock(s->errorLock);
    if (s->error.empty())
        s->error = text;
}

std::string averror(int code)
{
    char buffer[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, buffer, sizeof buffer);
    return buffer;
}

// Frame rate as a fraction close to the given number (29.97 -> 2997/100), so
// fractional rates keep their exact frame times.
AVRational rateFraction(float fps)
{
    if (!(fps > 0) || !std::isfinite(fps))
        return {25, 1};
    return av_d2q(fps, 100000);
}

bool isYuv420(AVPixelFormat format)
{
    return format == AV_PIX_FMT_YUV420P;
}

AVPixelFormat supportedFormat(const AVCodec* codec, AVPixelFormat wanted)
{
    if (!codec->pix_fmts)
        return wanted;
    for (const AVPixelFormat* f = codec->pix_fmts; *f != AV_PIX_FMT_NONE; ++f)
        if (*f == wanted)
            return wanted;
    return codec->pix_fmts[0];
}

int supportedRate(const AVCodec* codec, int wanted)
{
    if (!codec->supported_samplerates)
        return wanted;
    int best = 0;
    for (const int* r = codec->supported_samplerates; *r; ++r) {
        if (*r == wanted)
            return wanted;
        if (!best || std::abs(*r - wanted) < std::abs(best - wanted))
            best = *r;
    }
    return best ? best : wanted;
}

// Sends one frame (or the flush request when null) and writes every packet
// the encoder gives back.
bool encodeAndWrite(VECodecSession* s, AVCodecContext* encoder, AVStream* stream, AVFrame* frame)
{
    int result = avcodec_send_frame(encoder, frame);
    if (result < 0 && !(frame == nullptr && result == AVERROR_EOF)) {
        setError(s, "FFmpeg encode failed: " + averror(result));
        return false;
    }
    AVPacket* packet = av_packet_alloc();
    bool ok = true;
    for (;;) {
        result = avcodec_receive_packet(encoder, packet);
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
            break;
        if (result < 0) {
            setError(s, "FFmpeg encode failed: " + averror(result));
            ok = false;
            break;
        }
        packet->stream_index = stream->index;
        av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
        packet->pos = -1;
        int written;
        {
            std::lock_guard lock(s->writeLock);
            written = av_interleaved_write_frame(s->outputContext, packet);
        }
        av_packet_unref(packet);
        if (written < 0) {
            setError(s, "FFmpeg write frame failed: " + averror(written));
            ok = false;
            break;
        }
    }
    av_packet_free(&packet);
    return ok;
}

bool fail(VECodecSession* s, VECodecSessionCallback callback, void* owner, const std::string& text,
          const char* line = nullptr)
{
    if (line)
        std::printf("%s\n", line);
    setError(s, text);
    const std::string path = s->outputPath;
    const bool created = s->outputContext && s->outputContext->pb;
    codec_session_close(s);
    if (created) {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }
    if (callback)
        callback(owner, 0, 1, text.c_str(), 0);
    return false;
}

// Moves what the FIFO holds to the audio encoder in whole encoder frames;
// before a gap (`final`), the short remainder too, padded with silence when
// the encoder takes fixed frames. At the end of the sound (`last`) the
// remainder goes as the short frame it is: an encoder that takes a short
// last frame (MP3, AAC) pads it itself and tells the muxer how much, so the
// file states the sound's own length; libavcodec pads it for the others.
bool drainFifo(VECodecSession* s, bool final, bool last = false)
{
    AVCodecContext* enc = s->audioEncoder;
    const int frameSize = enc->frame_size > 0 ? enc->frame_size : 1024;
    const bool variable = enc->codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE;
    final = final || last;
    bool ok = true;
    while (ok && (av_audio_fifo_size(s->fifo) >= frameSize || (final && av_audio_fifo_size(s->fifo) > 0))) {
        const int available = std::min(frameSize, av_audio_fifo_size(s->fifo));
        AVFrame* frame = av_frame_alloc();
        frame->nb_samples = (variable || enc->frame_size == 0 || last) ? available : frameSize;
        frame->format = enc->sample_fmt;
        frame->sample_rate = enc->sample_rate;
        av_channel_layout_copy(&frame->ch_layout, &enc->ch_layout);
        if (av_frame_get_buffer(frame, 0) < 0) {
            av_frame_free(&frame);
            setError(s, "FFmpeg audio frame allocation failed");
            return false;
        }
        av_samples_set_silence(frame->extended_data, 0, frame->nb_samples, enc->ch_layout.nb_channels,
                               enc->sample_fmt);
        av_audio_fifo_read(s->fifo, reinterpret_cast<void**>(frame->extended_data), available);
        frame->pts = s->nextAudioPts;
        s->nextAudioPts += frame->nb_samples;
        ok = encodeAndWrite(s, enc, s->outputAudioStream, frame);
        av_frame_free(&frame);
    }
    return ok;
}

// Converts samples through the resampler into the FIFO.
bool resampleIntoFifo(VECodecSession* s, const uint8_t** input, int inputSamples)
{
    AVCodecContext* enc = s->audioEncoder;
    const int capacity = swr_get_out_samples(s->resampler, inputSamples);
    if (capacity <= 0)
        return true;
    uint8_t** converted = nullptr;
    if (av_samples_alloc_array_and_samples(&converted, nullptr, enc->ch_layout.nb_channels, capacity, enc->sample_fmt,
                                           0) < 0) {
        setError(s, "FFmpeg audio buffer allocation failed");
        return false;
    }
    const int got = swr_convert(s->resampler, converted, capacity, input, inputSamples);
    bool ok = got >= 0;
    if (got > 0)
        ok = av_audio_fifo_write(s->fifo, reinterpret_cast<void**>(converted), got) == got;
    if (!ok)
        setError(s, "FFmpeg audio conversion failed");
    av_freep(&converted[0]);
    av_freep(&converted);
    return ok;
}

const char* kOpenLine = "打开输出文件失败";

} // namespace

// ---- Names ------------------------------------------------------------------------------

bool codec_name_contains(const char* text, const char* part)
{
    if (!text || !part || std::strlen(text) < std::strlen(part))
        return false;
    return std::strstr(text, part) != nullptr;
}

std::string file_extension(const char* path)
{
    if (!path)
        return {};
    const char* dot = std::strrchr(path, '.');
    return dot ? std::string(dot + 1) : std::string(path);
}

int codec_display_name(const char* name)
{
    if (!name)
        return AV_CODEC_ID_NONE;
    static const std::pair<const char*, AVCodecID> table[] = {
        {"H264", AV_CODEC_ID_H264},
        {"MPEG-4", AV_CODEC_ID_MPEG4},
        {"WMV2", AV_CODEC_ID_WMV2},
        {"FLV1", AV_CODEC_ID_FLV1},
        {"VP6", AV_CODEC_ID_VP6},
        {"MJPEG", AV_CODEC_ID_MJPEG},
        {"MPEG-2", AV_CODEC_ID_MPEG2VIDEO},
        {"MPEG2", AV_CODEC_ID_MPEG2VIDEO},
        {"H263", AV_CODEC_ID_H263},
        {"GIF", AV_CODEC_ID_GIF},
    };
    const std::string text(name);
    for (const auto& [n, id] : table)
        if (text == n)
            return id;
    if (codec_name_contains(name, "Apple ProRes"))
        return AV_CODEC_ID_PRORES;
    static const std::pair<const char*, AVCodecID> rest[] = {
        {"RV40", AV_CODEC_ID_RV40},
        {"COOK", AV_CODEC_ID_COOK},
        {"MPEG1", AV_CODEC_ID_MPEG1VIDEO},
        {"AAC", AV_CODEC_ID_AAC},
        {"MP3", AV_CODEC_ID_MP3},
        {"AC-3", AV_CODEC_ID_AC3},
        {"WMAV2", AV_CODEC_ID_WMAV2},
        {"WMAV1", AV_CODEC_ID_WMAV1},
        {"AAC Audio", AV_CODEC_ID_AAC},
        {"MPEG Audio", AV_CODEC_ID_MP2},
        {"Linear PCM", AV_CODEC_ID_PCM_S16LE},
        {"RAAC", AV_CODEC_ID_AAC},
        {"AC3", AV_CODEC_ID_AC3},
        {"WMA", AV_CODEC_ID_WMAV1},
        {"FLAC", AV_CODEC_ID_FLAC},
        {"MMF", AV_CODEC_ID_ADPCM_MTAF},
        {"ARM", AV_CODEC_ID_AVRN},
        {"M4A", AV_CODEC_ID_AAC},
        {"M4R", AV_CODEC_ID_AAC},
        {"OGG", AV_CODEC_ID_FLAC},
        {"MP2", AV_CODEC_ID_MP2},
        {"WAV", AV_CODEC_ID_PCM_S16LE},
        {"WV", AV_CODEC_ID_WAVPACK},
        {"PCM", AV_CODEC_ID_PCM_S16LE},
        {"AMR_NB", AV_CODEC_ID_AMR_NB},
        {"AMR_WB", AV_CODEC_ID_AMR_WB},
        {"WavPack", AV_CODEC_ID_WAVPACK},
        {"RV10", AV_CODEC_ID_RV10},
        {"RV20", AV_CODEC_ID_RV20},
        {"RV30", AV_CODEC_ID_RV30},
        {"DVVIDEO", AV_CODEC_ID_DVVIDEO},
        {"PCMS16LE", AV_CODEC_ID_PCM_S16LE},
        {"MSMPEG4", AV_CODEC_ID_MSMPEG4V1},
        {"VP8", AV_CODEC_ID_VP8},
        {"VP9", AV_CODEC_ID_VP9},
        {"THEORA", AV_CODEC_ID_THEORA},
        {"MPEG1VIDEO", AV_CODEC_ID_MPEG1VIDEO},
        {"MPEG2VIDEO", AV_CODEC_ID_MPEG2VIDEO},
        {"ADPCM_IMA_AMV", AV_CODEC_ID_ADPCM_IMA_AMV},
        {"AMV", AV_CODEC_ID_AMV},
        {"AMR", AV_CODEC_ID_AMR_NB},
        {"AU", AV_CODEC_ID_PCM_S16BE},
        {"DTS", AV_CODEC_ID_DTS},
        {"M4B", AV_CODEC_ID_AAC},
        {"AIFF", AV_CODEC_ID_PCM_S16BE},
        // The catalogue's "caf" entry: linear PCM in the Core Audio Format, as
        // the audio conversion writes CAF (FFmpeg's CAF muxer takes no AAC).
        {"caf", AV_CODEC_ID_PCM_S16LE},
        {"VORBIS", AV_CODEC_ID_VORBIS},
    };
    for (const auto& [n, id] : rest)
        if (text == n)
            return id;
    return AV_CODEC_ID_NONE;
}

// ---- Life cycle ----------------------------------------------------------------------------

void codec_session_construct(VECodecSession* s)
{
    codec_session_close(s);
    s->owner = nullptr;
    s->videoCodecId = s->audioCodecId = 0;
    s->width = s->height = 0;
    s->videoBitRate = s->audioBitRate = 0;
    s->frameRate = s->duration = s->keyFrameInterval = 0;
    s->exactDuration = 0;
    s->sampleRate = 0;
    s->channels = 2;
    s->rotation = 0;
    s->hasAudio = false;
    s->keyFrameIntervalSetting = 0;
    s->audioFrameSize = 0;
    s->noVideo = false;
    s->audioBlockCounter = -1;
    s->nextVideoPts = s->nextAudioPts = 0;
    s->lastVideoPts = INT64_MIN;
    s->lastProgress = 0;
    s->stop = false;
    s->error.clear();
}

void codec_session_close(VECodecSession* s)
{
    // A muxer frees what it buffers only in its trailer; an abandoned output
    // gets one too (its owner removes the file).
    if (s->outputContext && s->headerWritten) {
        std::lock_guard lock(s->writeLock);
        av_write_trailer(s->outputContext);
        s->headerWritten = false;
    }
    if (s->outputContext && s->outputContext->pb && !(s->outputContext->oformat->flags & AVFMT_NOFILE))
        avio_closep(&s->outputContext->pb);
    avcodec_free_context(&s->videoEncoder);
    avcodec_free_context(&s->audioEncoder);
    avcodec_free_context(&s->videoDecoder);
    avcodec_free_context(&s->audioDecoder);
    if (s->inputContext)
        avformat_close_input(&s->inputContext);
    if (s->outputContext) {
        avformat_free_context(s->outputContext);
        s->outputContext = nullptr;
    }
    if (s->fifo) {
        av_audio_fifo_free(s->fifo);
        s->fifo = nullptr;
    }
    swr_free(&s->resampler);
    sws_freeContext(s->scaler);
    s->scaler = nullptr;
    s->inputVideoStream = s->outputVideoStream = s->outputAudioStream = nullptr;
    s->inputAudioStreamIndex = -1;
    s->headerWritten = false;
}

void codec_session_request_stop(VECodecSession* s)
{
    s->stop = true;
}

std::string codec_session_error(VECodecSession* s)
{
    std::lock_guard lock(s->errorLock);
    return s->error;
}

// ---- Input --------------------------------------------------------------------------------

std::string codec_session_open_input(VECodecSession* s, const char* path, bool countKeyFrames)
{
    if (!path)
        return "File path not exist";
    s->inputPath = path;
    if (media::openLocalInput(path, &s->inputContext) < 0)
        return "FFmpeg open input failed";
    if (avformat_find_stream_info(s->inputContext, nullptr) < 0)
        return "FFmpeg find stream info failed";
    if (s->inputContext->duration > 0) {
        s->exactDuration = media::lengthTheStreamsHold(s->inputContext, double(s->inputContext->duration) / AV_TIME_BASE);
        s->duration = float(std::trunc(s->exactDuration));
    }

    if (!s->noVideo) {
        const int index = av_find_best_stream(s->inputContext, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        if (index < 0) {
            std::printf("没有找到第一个视频流\n");
            return "Find not video stream";
        }
        AVStream* stream = s->inputContext->streams[index];
        s->inputVideoStream = stream;
        const AVCodec* decoder = avcodec_find_decoder(stream->codecpar->codec_id);
        if (!decoder)
            return "FFmpeg findn't video decoder";
        int angle = 0;
        size_t size = 0;
        const uint8_t* matrix = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
        if (const AVDictionaryEntry* tag = av_dict_get(stream->metadata, "rotate", nullptr, 0))
            angle = std::atoi(tag->value);
        else if (matrix && size >= 9 * sizeof(int32_t)) {
            const double d = -av_display_rotation_get(reinterpret_cast<const int32_t*>(matrix));
            if (std::isfinite(d))
                angle = int(std::lround(d));
        }
        angle %= 360;
        if (angle < 0)
            angle += 360;
        s->rotation = angle;
        s->videoCodecId = stream->codecpar->codec_id;
        const int64_t bitRate = stream->codecpar->bit_rate;
        s->videoBitRate = std::llabs(bitRate) < 1000 ? 1000 : bitRate / 1000;
        s->width = float(stream->codecpar->width);
        s->height = float(stream->codecpar->height);
        s->videoDecoder = avcodec_alloc_context3(decoder);
        if (avcodec_parameters_to_context(s->videoDecoder, stream->codecpar) < 0 ||
            avcodec_open2(s->videoDecoder, decoder, nullptr) < 0)
            return "FFmpeg open video decoder failed";
        AVRational rate = stream->avg_frame_rate;
        if (!(rate.num > 0 && rate.den > 0))
            rate = stream->r_frame_rate;
        double fps = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 25.0;
        s->frameRate = float(std::min(fps, 60.0));

        if (countKeyFrames) {
            // Video packets up to the second key frame; bounded so a file with
            // one key frame is not read to its end.
            AVPacket* packet = av_packet_alloc();
            int keys = 0;
            int counted = 0;
            for (int read = 0; read < 5000 && av_read_frame(s->inputContext, packet) >= 0; ++read) {
                const bool video = packet->stream_index == index;
                const bool key = packet->flags & AV_PKT_FLAG_KEY;
                av_packet_unref(packet);
                if (!video)
                    continue;
                if (key && ++keys == 2)
                    break;
                ++counted;
            }
            av_packet_free(&packet);
            s->keyFrameInterval = float(counted);
            av_seek_frame(s->inputContext, -1, 0, AVSEEK_FLAG_BACKWARD);
        }
    }

    int audio = av_find_best_stream(s->inputContext, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (audio < 0 && s->inputContext->nb_streams == 2 &&
        s->inputContext->streams[1]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
        audio = 1;
    if (audio < 0)
        return {};
    AVStream* stream = s->inputContext->streams[audio];
    s->hasAudio = true;
    const AVCodec* decoder = avcodec_find_decoder(stream->codecpar->codec_id);
    s->audioCodecId = stream->codecpar->codec_id;
    s->sampleRate = stream->codecpar->sample_rate;
    s->channels = stream->codecpar->ch_layout.nb_channels;
    s->audioBitRate = stream->codecpar->bit_rate / 1000;
    if (!decoder) {
        std::printf("没有音频找到解码器\n");
        return "FFmpeg findn't audio decoder";
    }
    s->audioDecoder = avcodec_alloc_context3(decoder);
    if (avcodec_parameters_to_context(s->audioDecoder, stream->codecpar) < 0 ||
        avcodec_open2(s->audioDecoder, decoder, nullptr) < 0)
        return "FFmpeg open audio decoder failed";
    s->inputAudioStreamIndex = audio;
    const AVRational tb = stream->time_base.num && stream->time_base.den ? stream->time_base
                          : s->audioDecoder->time_base.num && s->audioDecoder->time_base.den
                              ? s->audioDecoder->time_base
                              : AVRational{1, 25};
    s->audioTimeBase = av_q2d(tb);
    if (s->audioDecoder->bit_rate > 0)
        s->audioBitRate = s->audioDecoder->bit_rate / 1000;
    s->channels = s->audioDecoder->ch_layout.nb_channels;
    return {};
}

// ---- Output ---------------------------------------------------------------------------------

bool codec_session_open_output(VECodecSession* s, const char* path, const char* videoCodec, int videoKbps,
                               const char* audioCodec, int sampleRate, float width, float height, float frameRate,
                               const char* channelLayout, int audioKbps, VECodecSessionCallback callback, void* owner)
{
    s->stop = false;
    s->owner = owner;
    s->noVideo = !videoCodec || !*videoCodec;
    s->videoCodecName = videoCodec ? videoCodec : "";
    s->audioCodecName = audioCodec ? audioCodec : "";
    s->channelLayoutName = channelLayout ? channelLayout : "";
    s->requestedWidth = width;
    s->requestedHeight = height;
    s->videoKbps = videoKbps;
    s->audioKbps = audioKbps;
    s->outputFrameRate = frameRate;
    s->outputSampleRate = sampleRate;
    s->audioBlockCounter = 0;
    s->nextAudioPts = 0;
    s->lastVideoPts = INT64_MIN;
    s->outputPath = path ? path : "";

    if (!path)
        return fail(s, callback, owner, "FFmpeg output filepath error", kOpenLine);
    const std::string extension = file_extension(path);
    const AVOutputFormat* format = av_guess_format(nullptr, path, nullptr);
    if (!format)
        return fail(s, callback, owner, "FFmpeg output format error");
    if (avformat_alloc_output_context2(&s->outputContext, format, nullptr, path) < 0 || !s->outputContext)
        return fail(s, callback, owner, "FFmpeg output format error");
    if (!ffmpeglocal::openOutput(&s->outputContext->pb, path))
        return fail(s, callback, owner, "FFmpeg output filepath error", kOpenLine);

    const AVRational fps = rateFraction(frameRate);
    if (!s->noVideo) {
        const int id = codec_display_name(videoCodec);
        const AVCodec* codec = id ? avcodec_find_encoder(AVCodecID(id)) : nullptr;
        if (!codec)
            return fail(s, callback, owner, "FFmpeg findn't video encoder", "找不到编码器");
        s->outputVideoStream = avformat_new_stream(s->outputContext, nullptr);
        AVCodecContext* enc = s->videoEncoder = avcodec_alloc_context3(codec);
        if (id == AV_CODEC_ID_H263) {
            enc->width = int(width);
            enc->height = int(height);
        } else {
            enc->width = (int(width) + 15) / 16 * 16;
            enc->height = int(std::trunc(height * 0.5f)) * 2;
        }
        // The exact rate as the time base: every frame time is a whole stamp.
        enc->time_base = av_inv_q(fps);
        enc->framerate = fps;
        enc->bit_rate = int64_t(videoKbps) * 1000;
        enc->gop_size = int(std::trunc(std::max(s->keyFrameIntervalSetting, 10.0f)));
        enc->max_b_frames = 0;
        enc->codec_tag = 0;
        enc->color_range = AVCOL_RANGE_MPEG;
        AVPixelFormat pixel = AV_PIX_FMT_YUV420P;
        if (id == AV_CODEC_ID_PRORES) {
            if (codec_name_contains(videoCodec, "Apple ProRes 422")) {
                pixel = AV_PIX_FMT_YUV422P10LE;
                enc->profile = 2;
                if (codec_name_contains(videoCodec, "LT"))
                    enc->profile = 1;
                else if (codec_name_contains(videoCodec, "Proxy"))
                    enc->profile = 0;
                else if (codec_name_contains(videoCodec, "HQ"))
                    enc->profile = 3;
            } else {
                pixel = AV_PIX_FMT_YUV444P10LE;
            }
        } else if (id == AV_CODEC_ID_MJPEG) {
            pixel = AV_PIX_FMT_YUVJ420P;
            enc->color_range = AVCOL_RANGE_JPEG;
        }
        enc->pix_fmt = supportedFormat(codec, pixel);
        if (id == AV_CODEC_ID_MPEG1VIDEO || id == AV_CODEC_ID_MPEG2VIDEO || extension == "mpeg") {
            enc->rc_max_rate = enc->bit_rate * 2;
            enc->rc_buffer_size = 230000;
        } else if ((id == AV_CODEC_ID_H264 || id == AV_CODEC_ID_HEVC) && enc->bit_rate > 0) {
            // Without look-ahead (the zero-latency tuning below) libx264
            // spends its rate to the last bit, and a little over it from a
            // buffer half full at the start: from 40 % it keeps 2 to 3 %
            // under it, room for the sound's own rate and the container's.
            media::keepToAverageRate(enc, enc->bit_rate, 0.4);
        }
        s->outputVideoStream->time_base = enc->time_base;
        if (extension == "swf" || extension == "avi")
            s->outputVideoStream->time_base = enc->time_base;
        if (s->outputContext->oformat->flags & AVFMT_GLOBALHEADER)
            enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        std::printf("%s\n", codec->name);
        if (id == AV_CODEC_ID_H264 || id == AV_CODEC_ID_HEVC)
            media::keepToSmallPages();
        AVDictionary* options = nullptr;
        if (id == AV_CODEC_ID_H264) {
            av_dict_set(&options, "preset", "slow", 0);
            av_dict_set(&options, "tune", "zerolatency", 0);
        }
        const int opened = avcodec_open2(enc, codec, &options);
        av_dict_free(&options);
        if (opened < 0) {
            char reason[AV_ERROR_MAX_STRING_SIZE] = {};
            av_strerror(opened, reason, sizeof reason);
            return fail(s, callback, owner,
                        "FFmpeg open video encoder failed: " + std::string(codec->name) + " at "
                            + std::to_string(enc->width) + " x " + std::to_string(enc->height) + ": " + reason);
        }
        avcodec_parameters_from_context(s->outputVideoStream->codecpar, enc);
        s->outputVideoStream->avg_frame_rate = fps;
    }

    {
        const int id = codec_display_name(audioCodec);
        const AVCodec* codec = id ? avcodec_find_encoder(AVCodecID(id)) : nullptr;
        if (!codec)
            return fail(s, callback, owner, "FFmpeg findn't audio encoder", "找不到音频编码器");
        s->outputAudioStream = avformat_new_stream(s->outputContext, nullptr);
        AVCodecContext* enc = s->audioEncoder = avcodec_alloc_context3(codec);
        enc->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
        enc->bit_rate = int64_t(audioKbps) * 1000;
        int rate = sampleRate;
        AVChannelLayout layout{};
        if (id == AV_CODEC_ID_MP2) {
            av_channel_layout_from_mask(&layout, AV_CH_LAYOUT_STEREO);
        } else if (id == AV_CODEC_ID_AMR_NB || id == AV_CODEC_ID_AMR_WB) {
            av_channel_layout_from_mask(&layout, AV_CH_LAYOUT_MONO);
            enc->bit_rate = 12000;
            rate = 8000;
        } else if (id == AV_CODEC_ID_COOK) {
            av_channel_layout_from_mask(&layout, AV_CH_LAYOUT_STEREO);
            rate = 11025;
        } else {
            media::channelLayoutForLayoutName(s->channelLayoutName, &layout);
        }
        // A rate the encoder cannot take is replaced by its nearest one; the
        // resampler converts to it, so the samples always match the label.
        enc->sample_rate = supportedRate(codec, rate > 0 ? rate : 44100);
        av_channel_layout_copy(&enc->ch_layout, &layout);
        av_channel_layout_uninit(&layout);
        enc->strict_std_compliance = FF_COMPLIANCE_EXPERIMENTAL;
        enc->frame_size = id == AV_CODEC_ID_WMAV1 ? 2048 : (id == AV_CODEC_ID_AMR_NB || id == AV_CODEC_ID_AMR_WB) ? 160
                                                                                                                 : 1024;
        enc->time_base = {1, enc->sample_rate};
        if (s->outputContext->oformat->flags & AVFMT_GLOBALHEADER)
            enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (avcodec_open2(enc, codec, nullptr) < 0)
            return fail(s, callback, owner, "FFmpeg open audio encoder failed", "找不到音频编码器");
        s->outputAudioStream->time_base = enc->time_base;
        avcodec_parameters_from_context(s->outputAudioStream->codecpar, enc);
        s->fifo = av_audio_fifo_alloc(enc->sample_fmt, enc->ch_layout.nb_channels, 4096);
        if (s->audioDecoder) {
            media::makeResampler(&s->resampler, &enc->ch_layout, enc->sample_fmt, enc->sample_rate,
                                 &s->audioDecoder->ch_layout, s->audioDecoder->sample_fmt, s->audioDecoder->sample_rate);
        }
    }

    // Files whose sound is written between the pictures store a block of
    // sound that starts at a picture's time before that picture (the muxer
    // puts packets of one time in the order of their streams, the picture's first).
    if (extension == "mkv" || extension == "flv")
        s->outputContext->audio_preload = 1;
    const int header = avformat_write_header(s->outputContext, nullptr);
    if (header < 0)
        return fail(s, callback, owner, "FFmpeg write header failed", "写入header 失败");
    s->headerWritten = true;
    s->audioFrameSize = s->audioEncoder->frame_size > 0 ? s->audioEncoder->frame_size : 1024;
    return true;
}

bool codec_session_encode_video(VECodecSession* s, const AVFrameData& record)
{
    if (s->stop)
        return true;
    AVCodecContext* enc = s->videoEncoder;
    if (!enc || !s->outputContext)
        return false;
    AVPixelFormat sourceFormat;
    uint8_t* planes[4] = {};
    int lines[4] = {};
    const int w = record.width;
    const int h = record.height;
    if (record.pixelFormat == 1 && record.data) {
        sourceFormat = AV_PIX_FMT_RGBA;
        planes[0] = record.data;
        lines[0] = w * 4;
    } else if (record.pixelFormat == 3 && record.yData && record.uData && record.vData) {
        sourceFormat = AV_PIX_FMT_YUV420P;
        planes[0] = record.yData;
        planes[1] = record.uData;
        planes[2] = record.vData;
        lines[0] = record.yLineSize > 0 ? record.yLineSize : w;
        lines[1] = record.uLineSize > 0 ? record.uLineSize : w / 2;
        lines[2] = record.vLineSize > 0 ? record.vLineSize : w / 2;
    } else {
        return false;
    }
    if (w <= 0 || h <= 0)
        return false;

    AVFrame* frame = av_frame_alloc();
    frame->format = enc->pix_fmt;
    frame->width = enc->width;
    frame->height = enc->height;
    if (sourceFormat == enc->pix_fmt && isYuv420(sourceFormat) && w == enc->width && h == enc->height) {
        // Handed over as it is; the encoder copies what it keeps.
        for (int i = 0; i < 3; ++i) {
            frame->data[i] = planes[i];
            frame->linesize[i] = lines[i];
        }
    } else {
        AVPixelFormat target = enc->pix_fmt == AV_PIX_FMT_YUVJ420P ? AV_PIX_FMT_YUV420P : enc->pix_fmt;
        s->scaler = sws_getCachedContext(s->scaler, w, h, sourceFormat, enc->width, enc->height, target,
                                         SWS_FAST_BILINEAR, nullptr, nullptr, nullptr);
        if (!s->scaler || av_frame_get_buffer(frame, 0) < 0) {
            av_frame_free(&frame);
            setError(s, "FFmpeg video conversion failed");
            return false;
        }
        sws_scale(s->scaler, planes, lines, 0, h, frame->data, frame->linesize);
    }
    int64_t pts = llround(record.time / av_q2d(enc->time_base));
    if (s->lastVideoPts != INT64_MIN && pts <= s->lastVideoPts)
        pts = s->lastVideoPts + 1;
    s->lastVideoPts = pts;
    frame->pts = pts;
    const bool ok = encodeAndWrite(s, enc, s->outputVideoStream, frame);
    av_frame_free(&frame);
    return ok;
}

bool codec_session_encode_audio(VECodecSession* s, const AVFrameData* records, int count, int sampleRate, int channels,
                                int frames, float time)
{
    if (s->stop)
        return true;
    if (count <= 0 || channels <= 0)
        return false;
    int length = frames;
    for (int i = 0; i < count; ++i)
        length = std::max(length, records[i].sampleCount);
    std::vector<int16_t> block(size_t(length) * channels, 0);
    if (count == 1) {
        const int n = std::min(length, records[0].sampleCount) * channels;
        if (records[0].data)
            std::memcpy(block.data(), records[0].data, size_t(n) * sizeof(int16_t));
    } else {
        for (size_t j = 0; j < block.size(); ++j) {
            int sum = 0;
            for (int i = 0; i < count; ++i) {
                const auto* samples = reinterpret_cast<const int16_t*>(records[i].data);
                if (samples && j < size_t(records[i].sampleCount) * channels)
                    sum += samples[j];
            }
            block[j] = int16_t(sum / count);
        }
    }
    return codec_session_encode_samples(s, block.data(), length, sampleRate, channels, time);
}

bool codec_session_encode_samples(VECodecSession* s, const int16_t* samples, int frames, int sampleRate, int channels,
                                  float time)
{
    if (s->stop)
        return true;
    AVCodecContext* enc = s->audioEncoder;
    if (!enc || !s->outputContext || frames <= 0 || sampleRate <= 0 || channels <= 0)
        return false;
    const float blockSeconds = float(frames) / float(sampleRate);
    const int64_t index = int64_t(std::trunc(time / blockSeconds));
    if (s->audioBlockCounter < index) {
        // A block that jumps ahead starts at its own time: the gap stays silent.
        const int64_t start = av_rescale(index * frames, enc->sample_rate, sampleRate);
        const int64_t queued = av_audio_fifo_size(s->fifo) + (s->resampler ? swr_get_delay(s->resampler, enc->sample_rate) : 0);
        if (s->audioBlockCounter >= 0 && start > s->nextAudioPts + queued) {
            if (!drainFifo(s, true))
                return false;
            s->nextAudioPts = std::max(s->nextAudioPts, start);
        } else if (s->audioBlockCounter <= 0 && s->nextAudioPts == 0 && queued == 0) {
            s->nextAudioPts = start;
        }
        s->audioBlockCounter = index;
    }
    if (!s->resampler || s->resamplerInputRate != sampleRate || s->resamplerInputChannels != channels) {
        swr_free(&s->resampler);
        AVChannelLayout in{};
        av_channel_layout_default(&in, channels);
        const bool made = media::makeResampler(&s->resampler, &enc->ch_layout, enc->sample_fmt, enc->sample_rate, &in,
                                               AV_SAMPLE_FMT_S16, sampleRate);
        av_channel_layout_uninit(&in);
        if (!made) {
            swr_free(&s->resampler);
            setError(s, "FFmpeg audio resampler failed");
            return false;
        }
        s->resamplerInputRate = sampleRate;
        s->resamplerInputChannels = channels;
    }
    const uint8_t* input[1] = {reinterpret_cast<const uint8_t*>(samples)};
    bool ok = resampleIntoFifo(s, input, frames) && drainFifo(s, false);
    ++s->audioBlockCounter;
    return ok;
}

std::string codec_session_finish(VECodecSession* s)
{
    if (s->outputContext && s->headerWritten) {
        if (!s->stop) {
            if (s->audioEncoder && s->resampler) {
                // The resampler's tail, the FIFO's remainder, then the encoder's own.
                resampleIntoFifo(s, nullptr, 0);
                drainFifo(s, true, true);
            }
            if (s->audioEncoder)
                encodeAndWrite(s, s->audioEncoder, s->outputAudioStream, nullptr);
            if (s->videoEncoder)
                encodeAndWrite(s, s->videoEncoder, s->outputVideoStream, nullptr);
        }
        int trailer;
        {
            std::lock_guard lock(s->writeLock);
            trailer = av_write_trailer(s->outputContext);
            s->headerWritten = false;
        }
        if (trailer < 0)
            setError(s, "FFmpeg write trailer failed: " + averror(trailer));
        if (s->outputContext->pb) {
            avio_flush(s->outputContext->pb);
            if (s->outputContext->pb->error < 0)
                setError(s, "FFmpeg write failed: " + averror(s->outputContext->pb->error));
            if (avio_closep(&s->outputContext->pb) < 0)
                setError(s, "FFmpeg close output failed");
        }
    }
    codec_session_close(s);
    return codec_session_error(s);
}

// ---- Conversion ---------------------------------------------------------------------------------

void codec_session_transcode(VECodecSession* s, const char* inputPath, const char* outputPath, const char* videoCodec,
                             int videoKbps, const char* audioCodec, float width, float height, float frameRate,
                             int sampleRate, const char* channelLayout, int audioKbps, VECodecSessionCallback callback,
                             void* owner)
{
    const std::string opened = codec_session_open_input(s, inputPath, false);
    if (!opened.empty()) {
        codec_session_close(s);
        if (callback)
            callback(owner, 0, 1, opened.c_str(), 0);
        return;
    }
    if (!s->audioDecoder) {
        codec_session_close(s);
        if (callback)
            callback(owner, 0, 1, "FFmpeg findn't audio stream", 0);
        return;
    }
    double duration = s->inputContext->duration > 0 ? double(s->inputContext->duration) / AV_TIME_BASE : -1;
    if (!codec_session_open_output(s, outputPath, videoCodec, videoKbps, audioCodec, sampleRate, width, height,
                                   frameRate, channelLayout, audioKbps, nullptr, owner)) {
        if (callback)
            callback(owner, 1, 1, codec_session_error(s).c_str(), 0);
        return;
    }
    if (!s->resampler) {
        codec_session_close(s);
        std::error_code ignored;
        std::filesystem::remove(outputPath, ignored);
        if (callback)
            callback(owner, 1, 1, "FFmpeg audio resampler failed", 0);
        return;
    }
    if (!(duration > 0) && s->inputContext->streams[s->inputAudioStreamIndex]->duration > 0) {
        const AVStream* stream = s->inputContext->streams[s->inputAudioStreamIndex];
        duration = stream->duration * av_q2d(stream->time_base);
    }

    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    bool stopped = false;
    bool ok = true;
    const auto convert = [&](AVFrame* decoded) {
        const double t = decoded->best_effort_timestamp != AV_NOPTS_VALUE
                             ? decoded->best_effort_timestamp * s->audioTimeBase
                             : 0;
        if (duration > 0) {
            const float progress = float(std::min(t / duration, 1.0));
            if (progress - s->lastProgress > 0.01f) {
                s->lastProgress = progress;
                if (callback)
                    callback(owner, 0, 0, "", progress);
            }
        }
        ok = resampleIntoFifo(s, const_cast<const uint8_t**>(decoded->extended_data), decoded->nb_samples) &&
             drainFifo(s, false);
    };
    while (ok) {
        if (s->stop) {
            stopped = true;
            break;
        }
        if (av_read_frame(s->inputContext, packet) < 0)
            break;
        if (packet->stream_index == s->inputAudioStreamIndex && avcodec_send_packet(s->audioDecoder, packet) >= 0)
            while (ok && avcodec_receive_frame(s->audioDecoder, frame) >= 0) {
                convert(frame);
                av_frame_unref(frame);
            }
        av_packet_unref(packet);
    }
    if (ok && !stopped) {
        avcodec_send_packet(s->audioDecoder, nullptr);
        while (ok && avcodec_receive_frame(s->audioDecoder, frame) >= 0) {
            convert(frame);
            av_frame_unref(frame);
        }
    }
    av_frame_free(&frame);
    av_packet_free(&packet);

    if (stopped) {
        const std::string path = s->outputPath;
        codec_session_close(s);
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        if (callback)
            callback(owner, 0, 1, "", 0);
        return;
    }
    const std::string error = codec_session_finish(s);
    if (!error.empty()) {
        std::error_code ignored;
        std::filesystem::remove(outputPath, ignored);
        if (callback)
            callback(owner, 1, 1, error.c_str(), 0);
        return;
    }
    if (callback)
        callback(owner, 1, 0, "", 1.0f);
}

void codec_session_extract_audio(VECodecSession* s, const char* inputPath, const char* outputPath,
                                 VECodecSessionCallback callback, void* owner)
{
    s->noVideo = true;
    codec_session_transcode(s, inputPath, outputPath, nullptr, 0, "PCM", 0, 0, 0, 44100, "Stereo", 1024, callback,
                            owner);
}
