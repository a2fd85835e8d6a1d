#include "MediaFixture.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

#include <QFile>

#include <cmath>
#include <cstring>
#include <string>

namespace fixture {

namespace {

struct Enc {
    AVCodecContext* ctx = nullptr;
    AVStream* st = nullptr;
};

bool drain(AVFormatContext* oc, Enc& e, AVFrame* frame)
{
    if (avcodec_send_frame(e.ctx, frame) < 0)
        return false;
    AVPacket* pkt = av_packet_alloc();
    int ret;
    while ((ret = avcodec_receive_packet(e.ctx, pkt)) >= 0) {
        av_packet_rescale_ts(pkt, e.ctx->time_base, e.st->time_base);
        pkt->stream_index = e.st->index;
        av_interleaved_write_frame(oc, pkt);
    }
    av_packet_free(&pkt);
    return ret == AVERROR(EAGAIN) || ret == AVERROR_EOF;
}

bool write(const QString& path, const VideoSpec* video, double seconds, int sampleRate, int channels, bool audio)
{
    const QByteArray p = path.toUtf8();
    AVFormatContext* oc = nullptr;
    if (avformat_alloc_output_context2(&oc, nullptr, nullptr, p.constData()) < 0 || !oc)
        return false;
    Enc v, a;
    bool ok = true;
    if (video) {
        const AVCodec* c = avcodec_find_encoder_by_name("libx264");
        v.st = avformat_new_stream(oc, nullptr);
        v.ctx = avcodec_alloc_context3(c);
        v.ctx->width = video->width;
        v.ctx->height = video->height;
        v.ctx->pix_fmt = AV_PIX_FMT_YUV420P;
        v.ctx->time_base = AVRational{1, video->fps};
        v.ctx->framerate = AVRational{video->fps, 1};
        v.ctx->gop_size = video->fps; // a key frame every second
        if (oc->oformat->flags & AVFMT_GLOBALHEADER)
            v.ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        av_opt_set(v.ctx->priv_data, "preset", "ultrafast", 0);
        ok = ok && avcodec_open2(v.ctx, c, nullptr) >= 0;
        ok = ok && avcodec_parameters_from_context(v.st->codecpar, v.ctx) >= 0;
        v.st->time_base = v.ctx->time_base;
    }
    if (audio) {
        const bool wav = path.endsWith(".wav");
        const AVCodec* c = avcodec_find_encoder(wav ? AV_CODEC_ID_PCM_S16LE : AV_CODEC_ID_AAC);
        a.st = avformat_new_stream(oc, nullptr);
        a.ctx = avcodec_alloc_context3(c);
        a.ctx->sample_rate = sampleRate;
        a.ctx->sample_fmt = c->sample_fmts[0];
        av_channel_layout_default(&a.ctx->ch_layout, channels);
        a.ctx->bit_rate = 64000;
        a.ctx->time_base = AVRational{1, sampleRate};
        if (oc->oformat->flags & AVFMT_GLOBALHEADER)
            a.ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        ok = ok && avcodec_open2(a.ctx, c, nullptr) >= 0;
        ok = ok && avcodec_parameters_from_context(a.st->codecpar, a.ctx) >= 0;
        a.st->time_base = a.ctx->time_base;
    }
    ok = ok && avio_open(&oc->pb, p.constData(), AVIO_FLAG_WRITE) >= 0;
    ok = ok && avformat_write_header(oc, nullptr) >= 0;
    if (ok) {
        AVFrame* f = av_frame_alloc();
        const int64_t nbFrames = video ? int64_t(std::llround(seconds * video->fps)) : 0;
        const int64_t nbSamples = audio ? int64_t(std::llround(seconds * sampleRate)) : 0;
        int64_t vi = 0, ai = 0;
        const int chunk = audio ? (a.ctx->frame_size > 0 ? a.ctx->frame_size : 1024) : 0;
        while (ok && (vi < nbFrames || ai < nbSamples)) {
            const double vt = vi < nbFrames ? double(vi) / video->fps : 1e9;
            const double at = ai < nbSamples ? double(ai) / sampleRate : 1e9;
            if (vt <= at) {
                av_frame_unref(f);
                f->format = AV_PIX_FMT_YUV420P;
                f->width = video->width;
                f->height = video->height;
                av_frame_get_buffer(f, 0);
                for (int y = 0; y < f->height; y++)
                    for (int x = 0; x < f->width; x++)
                        f->data[0][y * f->linesize[0] + x] = uint8_t((x * 3 + y + vi * 7) & 0xff);
                for (int y = 0; y < f->height / 2; y++)
                    for (int x = 0; x < f->width / 2; x++) {
                        f->data[1][y * f->linesize[1] + x] = uint8_t(128 + y);
                        f->data[2][y * f->linesize[2] + x] = uint8_t(64 + x);
                    }
                f->pts = vi++;
                ok = drain(oc, v, f);
            } else {
                av_frame_unref(f);
                const int n = int(std::min<int64_t>(chunk, nbSamples - ai));
                f->format = a.ctx->sample_fmt;
                f->sample_rate = sampleRate;
                av_channel_layout_copy(&f->ch_layout, &a.ctx->ch_layout);
                f->nb_samples = a.ctx->frame_size > 0 ? a.ctx->frame_size : n;
                av_frame_get_buffer(f, 0);
                for (int i = 0; i < f->nb_samples; i++) {
                    const double s = i < n ? 0.3 * std::sin(2 * M_PI * 440.0 * double(ai + i) / sampleRate) : 0.0;
                    for (int c = 0; c < channels; c++) {
                        if (a.ctx->sample_fmt == AV_SAMPLE_FMT_FLTP)
                            reinterpret_cast<float*>(f->data[c])[i] = float(s);
                        else
                            reinterpret_cast<int16_t*>(f->data[0])[i * channels + c] = int16_t(s * 32767);
                    }
                }
                f->pts = ai;
                ai += n;
                ok = drain(oc, a, f);
            }
        }
        if (v.ctx)
            drain(oc, v, nullptr);
        if (a.ctx)
            drain(oc, a, nullptr);
        av_frame_free(&f);
        ok = ok && av_write_trailer(oc) >= 0;
    }
    avcodec_free_context(&v.ctx);
    avcodec_free_context(&a.ctx);
    if (oc->pb)
        avio_closep(&oc->pb);
    avformat_free_context(oc);
    return ok;
}

} // namespace

bool makeVideo(const QString& path, const VideoSpec& spec)
{
    return write(path, &spec, spec.seconds, spec.sampleRate, spec.channels, spec.audio);
}

bool makeAudio(const QString& path, double seconds, int sampleRate, int channels)
{
    return write(path, nullptr, seconds, sampleRate, channels, true);
}

bool makeAss(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write("[Script Info]\nScriptType: v4.00+\nPlayResX: 96\nPlayResY: 54\n\n"
            "[V4+ Styles]\nFormat: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, BackColour, "
            "Bold, Italic, Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, BorderStyle, Outline, Shadow, "
            "Alignment, MarginL, MarginR, MarginV, Encoding\n"
            "Style: Default,Arial,20,&H00FFFFFF,&H000000FF,&H00000000,&H00000000,0,0,0,0,100,100,0,0,1,1,0,2,10,10,10,1\n\n"
            "[Events]\nFormat: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n"
            "Dialogue: 0,0:00:00.50,0:00:01.50,Default,,0,0,0,,Hello\n");
    return true;
}

bool makeBitmapSubtitles(const QString& path, int canvasWidth, int canvasHeight,
                         const std::vector<BitmapSubtitle>& subtitles)
{
    const QByteArray p = path.toUtf8();
    AVFormatContext* oc = nullptr;
    if (avformat_alloc_output_context2(&oc, nullptr, "matroska", p.constData()) < 0 || !oc)
        return false;
    const AVCodec* c = avcodec_find_encoder(AV_CODEC_ID_DVD_SUBTITLE);
    AVCodecContext* ctx = c ? avcodec_alloc_context3(c) : nullptr;
    bool ok = ctx != nullptr;
    AVStream* st = avformat_new_stream(oc, nullptr);
    if (ok) {
        // The encoder needs a canvas; without one the stream is written without its size.
        ctx->width = canvasWidth ? canvasWidth : 720;
        ctx->height = canvasHeight ? canvasHeight : 576;
        ctx->time_base = AVRational{1, 1000};
        ok = avcodec_open2(ctx, c, nullptr) >= 0 && avcodec_parameters_from_context(st->codecpar, ctx) >= 0;
        st->time_base = ctx->time_base;
        if (ok && !canvasWidth) {
            st->codecpar->width = st->codecpar->height = 0;
            std::string header(reinterpret_cast<const char*>(st->codecpar->extradata),
                               size_t(st->codecpar->extradata_size));
            const size_t at = header.find("size:");
            if (at != std::string::npos)
                header.erase(at, header.find('\n', at) + 1 - at);
            av_freep(&st->codecpar->extradata);
            st->codecpar->extradata = static_cast<uint8_t*>(av_mallocz(header.size() + AV_INPUT_BUFFER_PADDING_SIZE));
            memcpy(st->codecpar->extradata, header.data(), header.size());
            st->codecpar->extradata_size = int(header.size());
        }
    }
    ok = ok && avio_open(&oc->pb, p.constData(), AVIO_FLAG_WRITE) >= 0;
    ok = ok && avformat_write_header(oc, nullptr) >= 0;
    std::vector<uint8_t> buf(1 << 16);
    AVPacket* pkt = av_packet_alloc();
    for (const BitmapSubtitle& s : subtitles) {
        if (!ok)
            break;
        // Every pixel takes palette entry 1, the colour; entry 0 is transparent.
        std::vector<uint8_t> pixels(size_t(s.w * s.h), 1);
        uint32_t palette[256] = {0, s.argb};
        AVSubtitleRect rect{};
        rect.x = s.x;
        rect.y = s.y;
        rect.w = s.w;
        rect.h = s.h;
        rect.nb_colors = 2;
        rect.type = SUBTITLE_BITMAP;
        rect.data[0] = pixels.data();
        rect.linesize[0] = s.w;
        rect.data[1] = reinterpret_cast<uint8_t*>(palette);
        AVSubtitleRect* rects[] = {&rect};
        AVSubtitle sub{};
        sub.num_rects = 1;
        sub.rects = rects;
        sub.pts = int64_t(std::llround(s.start * AV_TIME_BASE));
        sub.start_display_time = 0;
        sub.end_display_time = uint32_t(std::llround((s.end - s.start) * 1000));
        const int n = avcodec_encode_subtitle(ctx, buf.data(), int(buf.size()), &sub);
        ok = n > 0 && av_new_packet(pkt, n) >= 0;
        if (!ok)
            break;
        memcpy(pkt->data, buf.data(), size_t(n));
        pkt->pts = pkt->dts = av_rescale_q(sub.pts, AV_TIME_BASE_Q, st->time_base);
        pkt->duration = av_rescale_q(sub.end_display_time, AVRational{1, 1000}, st->time_base);
        pkt->flags |= AV_PKT_FLAG_KEY;
        pkt->stream_index = st->index;
        ok = av_interleaved_write_frame(oc, pkt) >= 0;
    }
    av_packet_free(&pkt);
    ok = ok && av_write_trailer(oc) >= 0;
    avcodec_free_context(&ctx);
    if (oc->pb)
        avio_closep(&oc->pb);
    avformat_free_context(oc);
    return ok;
}

Probe probe(const QString& path)
{
    Probe r;
    AVFormatContext* ic = nullptr;
    const QByteArray p = path.toUtf8();
    if (avformat_open_input(&ic, p.constData(), nullptr, nullptr) < 0)
        return r;
    if (avformat_find_stream_info(ic, nullptr) < 0) {
        avformat_close_input(&ic);
        return r;
    }
    r.ok = true;
    r.formatName = ic->iformat->name;
    r.duration = ic->duration > 0 ? ic->duration / 1e6 : 0;
    for (unsigned i = 0; i < ic->nb_streams; i++) {
        AVCodecParameters* par = ic->streams[i]->codecpar;
        r.streams << QString("%1:%2").arg(av_get_media_type_string(par->codec_type), avcodec_get_name(par->codec_id));
        if (par->codec_type == AVMEDIA_TYPE_VIDEO && !r.width) {
            r.width = par->width;
            r.height = par->height;
        }
        if (par->codec_type == AVMEDIA_TYPE_AUDIO && !r.sampleRate) {
            r.sampleRate = par->sample_rate;
            r.channels = par->ch_layout.nb_channels;
        }
        if (par->codec_type == AVMEDIA_TYPE_SUBTITLE && r.language.isEmpty()) {
            if (const AVDictionaryEntry* e = av_dict_get(ic->streams[i]->metadata, "language", nullptr, 0))
                r.language = e->value;
        }
    }
    avformat_close_input(&ic);
    return r;
}

} // namespace fixture
