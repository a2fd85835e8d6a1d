/*
 * Makes the media files the tests feed to the command, and reads files back as plain values for
 * them to compare. Video and audio clips are described as options and handed to the shared clip
 * writer, the text script is written as it stands, and bitmap subtitles are encoded and muxed here
 * with libavcodec and libavformat. The reading side opens a file, copies out stream facts or
 * decoded subtitle text, and closes it again. The functions share no state, and they report
 * failure by their result: false, a Probe whose ok is not set, or an empty list.
 */
#include "MediaFixture.h"

#include "support/MediaFixture.h"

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

// The moving picture and the tone come from the shared test clips, as H.264
// with a key frame every second and AAC (PCM in WAV).
mediafixture::Options clipOptions(const QString& path, int fps, double seconds)
{
    mediafixture::Options o;
    o.fps = fps;
    // Rounded, not cut: 0.29 s at 100 per second comes to 28.999... in floating point and must
    // give 29 frames.
    o.frames = int(std::llround(seconds * fps));
    o.videoCodec = mediafixture::VideoCodec::H264;
    o.gop = fps;
    o.audioCodec = path.endsWith(".wav") ? mediafixture::AudioCodec::PCM : mediafixture::AudioCodec::AAC;
    return o;
}

} // namespace

bool makeVideo(const QString& path, const VideoSpec& spec)
{
    mediafixture::Options o = clipOptions(path, spec.fps, spec.seconds);
    o.width = spec.width;
    o.height = spec.height;
    o.audio = spec.audio;
    o.sampleRate = spec.sampleRate;
    o.channels = spec.channels;
    return mediafixture::write(path, o);
}

bool makeAudio(const QString& path, double seconds, int sampleRate, int channels)
{
    // With the picture off, the rate serves only as the unit of length: 1.25 s becomes 125 frames.
    mediafixture::Options o = clipOptions(path, 100, seconds); // lengths to the hundredth of a second
    o.video = false;
    o.sampleRate = sampleRate;
    o.channels = channels;
    return mediafixture::write(path, o);
}

// Holds a single line of dialogue, "Hello", shown from 0.5 s to 1.5 s.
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

// The flag ok carries the first failure forward: later steps are skipped, but the clean-up at the
// end still runs. Subtitles must come in order of start time, since the muxer wants timestamps
// that do not go backwards. An empty list gives a file with a stream but no packets.
bool makeBitmapSubtitles(const QString& path, int canvasWidth, int canvasHeight,
                         const std::vector<BitmapSubtitle>& subtitles)
{
    const QByteArray p = path.toUtf8();
    AVFormatContext* oc = nullptr;
    // The format is named, so the file's extension plays no part.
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
        // The parameters are copied after opening because it is the opening that fills in the
        // encoder's extradata, the text header edited below.
        ok = avcodec_open2(ctx, c, nullptr) >= 0 && avcodec_parameters_from_context(st->codecpar, ctx) >= 0;
        st->time_base = ctx->time_base;
        // The width alone decides whether the size is left out. The size stands in two places, the
        // stream parameters and a "size:" line in the extradata, and a reader could pick it up
        // from either, so both are cleared.
        if (ok && !canvasWidth) {
            st->codecpar->width = st->codecpar->height = 0;
            std::string header(reinterpret_cast<const char*>(st->codecpar->extradata),
                               size_t(st->codecpar->extradata_size));
            const size_t at = header.find("size:");
            // Removes the whole line: "size: 720x576" is 13 characters, and the + 1 takes its
            // newline too, 14 in all.
            if (at != std::string::npos)
                header.erase(at, header.find('\n', at) + 1 - at);
            av_freep(&st->codecpar->extradata);
            // The stream parameters own this buffer and libavformat frees it, so it must come from
            // libav's allocator. The zeroed padding is required because readers may run past the
            // end of the data.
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
        // Colours are 32-bit ARGB values; entries after the second stay 0.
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
        // The rectangle points at local pixels and palette, so this subtitle must not be passed to
        // avsubtitle_free, which would try to free them.
        AVSubtitle sub{};
        sub.num_rects = 1;
        sub.rects = rects;
        // The start is in microseconds, while the display time below is in milliseconds counted
        // from that start: 0.5 s to 1.5 s gives pts 500000 and an end of 1000.
        sub.pts = int64_t(std::llround(s.start * AV_TIME_BASE));
        sub.start_display_time = 0;
        sub.end_display_time = uint32_t(std::llround((s.end - s.start) * 1000));
        const int n = avcodec_encode_subtitle(ctx, buf.data(), int(buf.size()), &sub);
        ok = n > 0 && av_new_packet(pkt, n) >= 0;
        if (!ok)
            break;
        memcpy(pkt->data, buf.data(), size_t(n));
        // Writing the header may have replaced the stream's time base, so times are converted to
        // its present value: at 1/1000, 500000 becomes 500.
        pkt->pts = pkt->dts = av_rescale_q(sub.pts, AV_TIME_BASE_Q, st->time_base);
        pkt->duration = av_rescale_q(sub.end_display_time, AVRational{1, 1000}, st->time_base);
        pkt->flags |= AV_PKT_FLAG_KEY;
        pkt->stream_index = st->index;
        // The muxer takes over the packet's data and leaves pkt blank, so the next round can fill
        // it again.
        ok = av_interleaved_write_frame(oc, pkt) >= 0;
    }
    av_packet_free(&pkt);
    ok = ok && av_write_trailer(oc) >= 0;
    avcodec_free_context(&ctx);
    // pb is null when the file was never opened. It has to be closed before the context that holds
    // it is freed.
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
    // A failed open frees the context itself, so there is nothing to close here.
    if (avformat_open_input(&ic, p.constData(), nullptr, nullptr) < 0)
        return r;
    if (avformat_find_stream_info(ic, nullptr) < 0) {
        avformat_close_input(&ic);
        return r;
    }
    r.ok = true;
    r.formatName = ic->iformat->name;
    // Durations come in microseconds, 2500000 for 2.5 s; an unknown one is negative and becomes 0.
    r.duration = ic->duration > 0 ? ic->duration / 1e6 : 0;
    for (unsigned i = 0; i < ic->nb_streams; i++) {
        AVCodecParameters* par = ic->streams[i]->codecpar;
        r.streams << QString("%1:%2").arg(av_get_media_type_string(par->codec_type), avcodec_get_name(par->codec_id));
        // The first video stream with a width supplies the size; later ones appear only in the
        // stream list. Sound and language below follow the same pattern.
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

// Decodes the best subtitle stream of the file into start, end and text. If the file does not
// open, or has no subtitle stream or no decoder for it, the list is empty.
std::vector<SubtitleLine> subtitleLines(const QString& path)
{
    std::vector<SubtitleLine> lines;
    AVFormatContext* ic = nullptr;
    const QByteArray p = path.toUtf8();
    if (avformat_open_input(&ic, p.constData(), nullptr, nullptr) < 0)
        return lines;
    const int s = avformat_find_stream_info(ic, nullptr) >= 0
                      ? av_find_best_stream(ic, AVMEDIA_TYPE_SUBTITLE, -1, -1, nullptr, 0)
                      : -1;
    const AVCodec* codec = s >= 0 ? avcodec_find_decoder(ic->streams[s]->codecpar->codec_id) : nullptr;
    AVCodecContext* dec = codec ? avcodec_alloc_context3(codec) : nullptr;
    if (dec && avcodec_parameters_to_context(dec, ic->streams[s]->codecpar) >= 0 &&
        avcodec_open2(dec, codec, nullptr) >= 0) {
        dec->pkt_timebase = ic->streams[s]->time_base;
        AVPacket* pkt = av_packet_alloc();
        while (av_read_frame(ic, pkt) >= 0) {
            if (pkt->stream_index == s) {
                AVSubtitle sub{};
                int got = 0;
                if (avcodec_decode_subtitle2(dec, &sub, &got, pkt) >= 0 && got) {
                    const double tb = av_q2d(ic->streams[s]->time_base);
                    for (unsigned i = 0; i < sub.num_rects; i++) {
                        // Bitmap rectangles carry no text and are passed over.
                        if (!sub.rects[i]->ass)
                            continue;
                        // "ReadOrder,Layer,Style,Name,MarginL,MarginR,MarginV,Effect,Text"
                        const QString event = QString::fromUtf8(sub.rects[i]->ass);
                        int at = 0;
                        // Steps past eight commas: "0,0,Default,,0,0,0,,Hello" leaves "Hello", and
                        // commas within the text survive. With fewer than eight, at becomes -1,
                        // the loop stops and the whole event is returned.
                        for (int field = 0; field < 8 && at >= 0; field++)
                            at = event.indexOf(',', at) < 0 ? -1 : event.indexOf(',', at) + 1;
                        // Times are taken from the packet: pts 500 and duration 1000 at a time
                        // base of 1/1000 give 0.5 and 1.5.
                        lines.push_back({pkt->pts * tb, (pkt->pts + pkt->duration) * tb,
                                         at < 0 ? event : event.mid(at)});
                    }
                    avsubtitle_free(&sub);
                }
            }
            // Runs for packets of other streams too; without it their data would leak at the next
            // read.
            av_packet_unref(pkt);
        }
        av_packet_free(&pkt);
    }
    avcodec_free_context(&dec);
    avformat_close_input(&ic);
    return lines;
}

} // namespace fixture
