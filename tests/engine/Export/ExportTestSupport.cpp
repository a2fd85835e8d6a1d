/*
 * Makes small export files and measures files for the export tests. writeJob() sends pictures from
 * testPicture() and sound from tone() through a codec session; readBack() opens a file with FFmpeg
 * and gathers what it finds in MediaFacts. Both signals are computed from an index or a start
 * sample, so each run produces the same input. Failures come back as values: facts without the
 * opened flag, or an error text.
 */
#include "ExportTestSupport.h"

#include "Core/Export/VECodecSession.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace exporttest {

// Goes through the file once, packet by packet. Video packets are counted and timed but not
// decoded. Audio is decoded only when decodeAudio is set; otherwise audioSamples and audioPeak
// keep their initial values.
MediaFacts readBack(const QString& path, bool decodeAudio)
{
    MediaFacts facts;
    AVFormatContext* format = nullptr;
    const QByteArray local = QFile::encodeName(path);
    // avformat_open_input frees the context itself when it fails, so only the later exits have to
    // close it.
    if (avformat_open_input(&format, local.constData(), nullptr, nullptr) != 0)
        return facts;
    if (avformat_find_stream_info(format, nullptr) < 0) {
        avformat_close_input(&format);
        return facts;
    }
    facts.opened = true;
    facts.container = format->iformat->name;
    // An unknown duration is AV_NOPTS_VALUE, a negative number, and is reported as 0.
    facts.duration = format->duration > 0 ? double(format->duration) / AV_TIME_BASE : 0;
    // Negative when the file has no such stream. Packets carry indexes from 0 up, so the
    // comparisons in the read loop then never match.
    const int video = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const int audio = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    AVCodecContext* decoder = nullptr;
    if (video >= 0) {
        const AVStream* s = format->streams[video];
        facts.videoCodec = avcodec_get_name(s->codecpar->codec_id);
        facts.width = s->codecpar->width;
        facts.height = s->codecpar->height;
        facts.profile = s->codecpar->profile;
        facts.videoTimeBase = av_q2d(s->time_base);
    }
    if (audio >= 0) {
        const AVStream* s = format->streams[audio];
        facts.audioCodec = avcodec_get_name(s->codecpar->codec_id);
        facts.sampleRate = s->codecpar->sample_rate;
        facts.channels = s->codecpar->ch_layout.nb_channels;
        if (decodeAudio) {
            const AVCodec* codec = avcodec_find_decoder(s->codecpar->codec_id);
            decoder = avcodec_alloc_context3(codec);
            avcodec_parameters_to_context(decoder, s->codecpar);
            avcodec_open2(decoder, codec, nullptr);
        }
    }
    int64_t videoEnd = 0;
    int64_t audioEnd = 0;
    int64_t videoStart = INT64_MAX;
    // INT64_MAX also marks that no audio packet was seen, which the duration below checks.
    int64_t audioStart = INT64_MAX;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    const auto peakOf = [&](AVFrame* f) {
        facts.audioSamples += f->nb_samples;
        for (int c = 0; c < f->ch_layout.nb_channels; ++c)
            for (int i = 0; i < f->nb_samples; ++i) {
                double v = 0;
                // Planar formats have one plane per channel. Interleaved ones keep all channels in
                // plane 0, so sample 5 of channel 1 in stereo is at 5 * 2 + 1 = 11.
                const int plane = av_sample_fmt_is_planar(AVSampleFormat(f->format)) ? c : 0;
                const int index = av_sample_fmt_is_planar(AVSampleFormat(f->format)) ? i : i * f->ch_layout.nb_channels + c;
                // Integer samples are scaled to the float range of -1 to 1. Other formats leave v
                // at 0, so they add to audioSamples but not to the peak.
                switch (f->format) {
                case AV_SAMPLE_FMT_FLTP:
                case AV_SAMPLE_FMT_FLT: v = reinterpret_cast<const float*>(f->extended_data[plane])[index]; break;
                case AV_SAMPLE_FMT_S16P:
                case AV_SAMPLE_FMT_S16: v = reinterpret_cast<const int16_t*>(f->extended_data[plane])[index] / 32768.0; break;
                case AV_SAMPLE_FMT_S32P:
                case AV_SAMPLE_FMT_S32: v = reinterpret_cast<const int32_t*>(f->extended_data[plane])[index] / 2147483648.0; break;
                default: break;
                }
                facts.audioPeak = std::max(facts.audioPeak, std::fabs(v));
            }
    };
    while (av_read_frame(format, packet) >= 0) {
        if (packet->stream_index == video) {
            ++facts.videoFrames;
            const int64_t pts = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
            facts.videoPts.push_back(pts);
            // Packets arrive in decoding order, which differs from display order when there are
            // B-frames, so start and end are kept as minimum and maximum.
            videoStart = std::min(videoStart, pts);
            videoEnd = std::max(videoEnd, pts + packet->duration);
        } else if (packet->stream_index == audio) {
            const int64_t pts = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
            audioStart = std::min(audioStart, pts);
            audioEnd = std::max(audioEnd, pts + packet->duration);
            if (decoder && avcodec_send_packet(decoder, packet) >= 0)
                while (avcodec_receive_frame(decoder, frame) >= 0) {
                    peakOf(frame);
                    av_frame_unref(frame);
                }
        }
        av_packet_unref(packet);
    }
    std::sort(facts.videoPts.begin(), facts.videoPts.end());
    if (video >= 0 && facts.videoFrames > 0)
        facts.videoDuration = (videoEnd - videoStart) * av_q2d(format->streams[video]->time_base);
    // Encoder priming can give the first packet a negative time, such as -1024 for AAC. That part
    // is not meant to be heard, so the length counts from 0.
    if (audio >= 0 && audioStart != INT64_MAX)
        facts.audioDuration = (audioEnd - std::max<int64_t>(audioStart, 0)) * av_q2d(format->streams[audio]->time_base);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&decoder);
    // The streams belong to this context, so their time bases have to be read before it is closed.
    avformat_close_input(&format);
    return facts;
}

// A bright bar, a quarter of the width, moves 4 pixels to the left per index and wraps around: at
// width 64 it covers columns 0 to 15, then 0 to 11 and 60 to 63. The rest shades from 40 to 103
// every 64 rows. Width and height have to be even for the halved chroma planes to cover the
// picture.
YuvPicture testPicture(int width, int height, int index)
{
    YuvPicture p;
    p.width = width;
    p.height = height;
    p.y.resize(size_t(width) * height);
    p.u.assign(size_t(width / 2) * (height / 2), 90);
    p.v.assign(size_t(width / 2) * (height / 2), 170);
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c)
            p.y[size_t(r) * width + c] = uint8_t(((c + index * 4) % width) < width / 4 ? 220 : 40 + (r % 64));
    return p;
}

// start is the position within the whole tone, so blocks made one after another join without a
// jump in phase. All channels carry the same signal.
std::vector<int16_t> tone(int frames, int channels, int sampleRate, int64_t start, double amplitude)
{
    std::vector<int16_t> samples(size_t(frames) * channels);
    for (int i = 0; i < frames; ++i) {
        const double v = amplitude * std::sin(2 * M_PI * 440.0 * double(start + i) / sampleRate);
        for (int c = 0; c < channels; ++c)
            samples[size_t(i) * channels + c] = int16_t(std::lround(v * 32767));
    }
    return samples;
}

// Writes `frames` pictures and the matching tone in blocks of the session's
// audio frame size; returns the finish result (empty = complete).
std::string writeJob(const QString& path, const Job& job, std::string* openError)
{
    auto session = std::make_unique<VECodecSession>();
    codec_session_construct(session.get());
    const QByteArray local = path.toUtf8();
    if (!codec_session_open_output(session.get(), local.constData(), job.videoCodec, 800, job.audioCodec,
                                   job.sampleRate, float(job.width), float(job.height), job.fps, job.layout, 128,
                                   nullptr, nullptr)) {
        if (openError)
            *openError = codec_session_error(session.get());
        return "open failed";
    }
    const double seconds = job.frames / job.fps;
    // A null videoCodec skips the pictures; frames and fps still set the length of the sound.
    for (int i = 0; job.videoCodec && i < job.frames; ++i) {
        exporttest::YuvPicture p = exporttest::testPicture(job.width, job.height, i);
        AVFrameData record;
        record.time = i / double(job.fps);
        record.width = p.width;
        record.height = p.height;
        record.pixelFormat = 3;
        // The record only points into p, so p has to live until the encode call returns.
        record.yData = p.y.data();
        record.uData = p.u.data();
        record.vData = p.v.data();
        if (!codec_session_encode_video(session.get(), record))
            return codec_session_error(session.get());
    }
    // Read after the output is open, and it must be above 0 for the loop to advance. Whole blocks
    // are sent, so the sound can run past the pictures: 48000 samples in blocks of 1024 take 47
    // blocks, 48128 samples.
    const int block = session->audioFrameSize;
    const int channels = std::string(job.layout) == "Mono" ? 1 : 2;
    for (int64_t start = 0; start < int64_t(seconds * job.sampleRate); start += block) {
        std::vector<int16_t> samples = exporttest::tone(block, channels, job.sampleRate, start);
        if (!codec_session_encode_samples(session.get(), samples.data(), block, job.sampleRate, channels,
                                          float(double(start) / job.sampleRate)))
            return codec_session_error(session.get());
    }
    return codec_session_finish(session.get());
}

} // namespace exporttest
