// Filter graphs of a run: simple graphs between one decoded input stream and
// one encoder, complex graphs declared with -filter_complex, and the automatic
// filters around them (rotation, trimming, scaling, formats, volume, channel
// mapping, padding).

#include "ffmpeg_run.h"

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/avstring.h>
#include <libavutil/bprint.h>
#include <libavutil/channel_layout.h>
#include <libavutil/display.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
}

#include <cmath>
#include <cstring>

namespace ffcmd {

namespace {

// MJPEG formats offered when unofficial compliance is allowed: the full-range YUVJ formats plus
// the plain YUV ones. AV_PIX_FMT_NONE must stay last, because the loops over these lists stop
// there.
const enum AVPixelFormat kMjpegFormats[] = {AV_PIX_FMT_YUVJ420P, AV_PIX_FMT_YUVJ422P, AV_PIX_FMT_YUVJ444P,
                                            AV_PIX_FMT_YUV420P,  AV_PIX_FMT_YUV422P,  AV_PIX_FMT_YUV444P,
                                            AV_PIX_FMT_NONE};
const enum AVPixelFormat kLjpegFormats[] = {AV_PIX_FMT_BGR24,    AV_PIX_FMT_BGRA,     AV_PIX_FMT_BGR0,
                                            AV_PIX_FMT_YUVJ420P, AV_PIX_FMT_YUVJ444P, AV_PIX_FMT_YUVJ422P,
                                            AV_PIX_FMT_YUV420P,  AV_PIX_FMT_YUV444P,  AV_PIX_FMT_YUV422P,
                                            AV_PIX_FMT_NONE};

// Returns the list of pixel formats to offer for an encoder, which is null when the encoder
// publishes none. Both joinPixFmts and choose_pixel_fmt take their candidates from here, so the
// two stay in agreement.
const enum AVPixelFormat* encoderPixFmts(const AVCodec* codec, const AVCodecContext* enc_ctx)
{
    // Lower strict_std_compliance values are more permissive, so this branch needs unofficial or
    // experimental. With the normal level of 0 the encoder's own list is used.
    if (enc_ctx && enc_ctx->strict_std_compliance <= FF_COMPLIANCE_UNOFFICIAL) {
        if (codec->id == AV_CODEC_ID_MJPEG)
            return kMjpegFormats;
        if (codec->id == AV_CODEC_ID_LJPEG)
            return kLjpegFormats;
    }
    return codec->pix_fmts;
}

// Appends a trim or atrim filter after *last_filter and moves *last_filter and *pad_idx on to it.
// INT64_MAX as duration means no limit and AV_NOPTS_VALUE as start_time means no start. With both
// unset, nothing is inserted and the caller's position is unchanged. On failure the new filter
// still belongs to the graph and is released with it.
int insert_trim(int64_t start_time, int64_t duration, AVFilterContext** last_filter, int* pad_idx,
                const char* filter_name)
{
    AVFilterGraph* graph = (*last_filter)->graph;
    enum AVMediaType type = avfilter_pad_get_type((*last_filter)->output_pads, *pad_idx);
    // Trim handles video frames and atrim audio samples, so the type of the pad being extended
    // decides which one fits.
    const char* name = (type == AVMEDIA_TYPE_VIDEO) ? "trim" : "atrim";
    if (duration == INT64_MAX && start_time == AV_NOPTS_VALUE)
        return 0;
    const AVFilter* trim = avfilter_get_by_name(name);
    if (!trim) {
        rlog(AV_LOG_ERROR, "%s filter not present, cannot limit recording time.\n", name);
        return AVERROR_FILTER_NOT_FOUND;
    }
    // Allocation and initialisation are separate steps here because the options below must be set
    // before avfilter_init_str reads them.
    AVFilterContext* ctx = avfilter_graph_alloc_filter(graph, trim, filter_name);
    if (!ctx)
        return AVERROR(ENOMEM);
    int ret = 0;
    // Both options take microseconds. They live in the filter's private context, which
    // av_opt_set_int reaches from the filter context by searching its children.
    if (duration != INT64_MAX)
        ret = av_opt_set_int(ctx, "durationi", duration, AV_OPT_SEARCH_CHILDREN);
    if (ret >= 0 && start_time != AV_NOPTS_VALUE)
        ret = av_opt_set_int(ctx, "starti", start_time, AV_OPT_SEARCH_CHILDREN);
    if (ret < 0) {
        rlog(AV_LOG_ERROR, "Error configuring the %s filter", name);
        return ret;
    }
    ret = avfilter_init_str(ctx, nullptr);
    if (ret < 0)
        return ret;
    ret = avfilter_link(*last_filter, unsigned(*pad_idx), ctx, 0);
    if (ret < 0)
        return ret;
    *last_filter = ctx;
    *pad_idx = 0;
    return 0;
}

// Adds a filter after the last one (named after the filter unless an
// instance name is given) and makes it the last.
int insert_filter(AVFilterContext** last_filter, int* pad_idx, const char* filter_name, const char* args,
                  const char* instance_name = nullptr)
{
    AVFilterGraph* graph = (*last_filter)->graph;
    AVFilterContext* ctx;
    int ret = avfilter_graph_create_filter(&ctx, avfilter_get_by_name(filter_name),
                                           instance_name ? instance_name : filter_name, args, nullptr, graph);
    if (ret < 0)
        return ret;
    // The caller's position moves on after the link succeeds, so on an error it still names the
    // previous filter.
    ret = avfilter_link(*last_filter, unsigned(*pad_idx), ctx, 0);
    if (ret < 0)
        return ret;
    *last_filter = ctx;
    *pad_idx = 0;
    return 0;
}

// Builds a readable name for an open pad: the filter instance name, plus the pad name when the
// filter has several pads on that side. An overlay input gives something like
// "Parsed_overlay_0:main", while a single-input filter gives just its instance name. A non-zero in
// selects the input pads.
std::string describe_filter_link(AVFilterInOut* inout, int in)
{
    AVFilterContext* ctx = inout->filter_ctx;
    unsigned nb_pads = in ? ctx->nb_inputs : ctx->nb_outputs;
    std::string s = ctx->name;
    if (nb_pads > 1) {
        s += ":";
        s += avfilter_pad_get_name(in ? ctx->input_pads : ctx->output_pads, inout->pad_idx);
    }
    return s;
}

// Joins format names the way the format filter expects them, for example "yuv420p|yuv422p". A null
// or empty list gives an empty string, which the caller takes as no restriction.
std::string joinPixFmts(const enum AVPixelFormat* p)
{
    std::string s;
    for (; p && *p != AV_PIX_FMT_NONE; p++) {
        if (!s.empty())
            s += "|";
        s += av_get_pix_fmt_name(*p);
    }
    return s;
}

// The end of an output pad's chain: the trim to the output file's times, then the sink.
int trim_and_link_output(OutputFilter* ofilter, AVFilterContext* last_filter, int pad_idx)
{
    OutputStream* ost = ofilter->ost;
    OutputFile* of = g_run.output_files[size_t(ost->file_index)].get();
    char name[255];
    snprintf(name, sizeof(name), "trim for output stream %d:%d", ost->file_index, ost->index);
    // last_filter and pad_idx are local copies that insert_trim may advance, so the link below
    // starts from the trim if one was added and from the previous filter otherwise.
    int ret = insert_trim(of->start_time, of->recording_time, &last_filter, &pad_idx, name);
    if (ret < 0)
        return ret;
    return avfilter_link(last_filter, unsigned(pad_idx), ofilter->filter, 0);
}

// The end of an input pad's chain: the trim to the input's seek point (with
// accurate seeking) and recording time, then the graph's pad.
int trim_and_link_input(InputFilter* ifilter, AVFilterContext* last_filter, int pad_idx, AVFilterInOut* in)
{
    InputStream* ist = ifilter->ist;
    InputFile* f = g_run.input_files[size_t(ist->file_index)].get();
    int64_t tsoffset = 0;
    // With copy_ts the frames keep their source timestamps, so the trim start has to be expressed
    // on that scale. For a seek to 10000000 in a file whose own start is 1400000, the trim starts
    // at 11400000, or at 10000000 when start_at_zero is set. Without copy_ts it starts at 0.
    if (g_opt.copy_ts) {
        tsoffset = f->start_time == AV_NOPTS_VALUE ? 0 : f->start_time;
        if (!g_opt.start_at_zero && f->ctx->start_time != AV_NOPTS_VALUE)
            tsoffset += f->ctx->start_time;
    }
    char name[255];
    snprintf(name, sizeof(name), "trim for input stream %d:%d", ist->file_index, ist->st->index);
    // With no seek point, or with accurate seeking off, no start is passed and the recording time
    // alone can cause a trim.
    int ret = insert_trim(((f->start_time == AV_NOPTS_VALUE) || !f->accurate_seek) ? AV_NOPTS_VALUE : tsoffset,
                          f->recording_time, &last_filter, &pad_idx, name);
    if (ret < 0)
        return ret;
    return avfilter_link(last_filter, unsigned(pad_idx), in->filter_ctx, unsigned(in->pad_idx));
}

// Builds the tail of a video output in this order: optional scale, optional format, optional trim,
// buffersink. Each step extends last_filter and pad_idx, so reordering the calls reorders the
// processing.
int configure_output_video_filter(FilterGraph* fg, OutputFilter* ofilter, AVFilterInOut* out)
{
    OutputStream* ost = ofilter->ost;
    AVFilterContext* last_filter = out->filter_ctx;
    int pad_idx = out->pad_idx;
    char name[255];
    snprintf(name, sizeof(name), "output stream %d:%d", ost->file_index, ost->index);
    // The sink is created first but linked last: trim_and_link_output connects the finished chain
    // to ofilter->filter.
    int ret = avfilter_graph_create_filter(&ofilter->filter, avfilter_get_by_name("buffersink"), name, nullptr,
                                           nullptr, fg->graph);
    if (ret < 0)
        return ret;

    // One non-zero dimension is enough to add the scaler. The other is passed as 0, which scale
    // reads as keeping the input's size in that direction.
    if (ost->enc_ctx->width || ost->enc_ctx->height) {
        std::string args = std::to_string(ost->enc_ctx->width) + ":" + std::to_string(ost->enc_ctx->height);
        const AVDictionaryEntry* e = nullptr;
        // Handing the previous entry back to av_dict_get walks the whole dictionary. A size of
        // 1280x720 with a flags entry of bicubic gives "1280:720:flags=bicubic".
        while ((e = av_dict_get(ost->sws_dict, "", e, AV_DICT_IGNORE_SUFFIX)))
            args += std::string(":") + e->key + "=" + e->value;
        snprintf(name, sizeof(name), "scaler for output stream %d:%d", ost->file_index, ost->index);
        if ((ret = insert_filter(&last_filter, &pad_idx, "scale", args.c_str(), name)) < 0)
            return ret;
    }

    std::string pix_fmts;
    // The strict option has to reach enc_ctx before the formats are chosen, since encoderPixFmts
    // reads strict_std_compliance from it to pick the MJPEG and LJPEG lists.
    if (const AVDictionaryEntry* strict = av_dict_get(ost->encoder_opts, "strict", nullptr, 0))
        av_opt_set(ost->enc_ctx, "strict", strict->value, 0);
    if (ost->keep_pix_fmt) {
        // Turns off libavfilter's automatic conversion filters for the whole graph, so a format
        // mismatch makes configuration fail instead of being converted silently. A requested
        // format is then passed on as it is, without the substitution done by choose_pixel_fmt.
        avfilter_graph_set_auto_convert(fg->graph, AVFILTER_AUTO_CONVERT_NONE);
        if (ost->enc_ctx->pix_fmt != AV_PIX_FMT_NONE)
            pix_fmts = av_get_pix_fmt_name(ost->enc_ctx->pix_fmt);
    } else if (ost->enc_ctx->pix_fmt != AV_PIX_FMT_NONE) {
        // A requested format the encoder does not list is replaced by the closest one it does.
        pix_fmts = av_get_pix_fmt_name(choose_pixel_fmt(ost->st, ost->enc_ctx, ost->enc, ost->enc_ctx->pix_fmt));
    } else if (ost->enc) {
        // With no requested format, every format the encoder takes is offered and libavfilter
        // negotiates one of them.
        pix_fmts = joinPixFmts(encoderPixFmts(ost->enc, ost->enc_ctx));
    }
    if (!pix_fmts.empty() && (ret = insert_filter(&last_filter, &pad_idx, "format", pix_fmts.c_str())) < 0)
        return ret;
    return trim_and_link_output(ofilter, last_filter, pad_idx);
}

// Builds the tail of an audio output in this order: channel mapping, format restriction, padding,
// trim, abuffersink. The padding comes before the trim, so an output recording time also cuts the
// added silence.
int configure_output_audio_filter(FilterGraph* fg, OutputFilter* ofilter, AVFilterInOut* out)
{
    OutputStream* ost = ofilter->ost;
    OutputFile* of = g_run.output_files[size_t(ost->file_index)].get();
    AVCodecContext* codec = ost->enc_ctx;
    AVFilterContext* last_filter = out->filter_ctx;
    int pad_idx = out->pad_idx;
    char name[255];
    snprintf(name, sizeof(name), "output stream %d:%d", ost->file_index, ost->index);
    int ret = avfilter_graph_create_filter(&ofilter->filter, avfilter_get_by_name("abuffersink"), name, nullptr,
                                           nullptr, fg->graph);
    if (ret < 0)
        return ret;
    // Lets the sink accept any channel count, including layouts that have a count but no known
    // channel positions.
    if ((ret = av_opt_set_int(ofilter->filter, "all_channel_counts", 1, AV_OPT_SEARCH_CHILDREN)) < 0)
        return ret;

    // Turns the channel map into a pan description. Two mapped channels with the map {1, 0} give
    // "0x3|c0=c1|c1=c0", where 0x3 is the stereo mask. An entry of -1 adds no term, so that output
    // channel is silent: {1, -1} gives "0x3|c0=c1".
    if (ost->audio_channels_mapped) {
        AVChannelLayout layout{};
        av_channel_layout_default(&layout, ost->audio_channels_mapped);
        std::string pan = "0x" + [&] {
            char b[32];
            snprintf(b, sizeof b, "%llx", (unsigned long long)(layout.order == AV_CHANNEL_ORDER_NATIVE ? layout.u.mask : 0));
            return std::string(b);
        }();
        for (int i = 0; i < ost->audio_channels_mapped; i++)
            if (ost->audio_channels_map[size_t(i)] != -1)
                pan += "|c" + std::to_string(i) + "=c" + std::to_string(ost->audio_channels_map[size_t(i)]);
        rlog(AV_LOG_INFO, "-map_channel is forwarded to lavfi similarly to -af pan=%s.\n", pan.c_str());
        if ((ret = insert_filter(&last_filter, &pad_idx, "pan", pan.c_str())) < 0)
            return ret;
    }

    // A bare channel count is replaced by the default layout for that count, so 2 channels become
    // stereo and aformat below can be given a real layout name. The count is saved first because
    // uninit clears it.
    if (codec->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC && codec->ch_layout.nb_channels) {
        int n = codec->ch_layout.nb_channels;
        av_channel_layout_uninit(&codec->ch_layout);
        av_channel_layout_default(&codec->ch_layout, n);
    }

    // For each of the three properties, a value set on the encoder context wins and otherwise the
    // encoder's supported list is offered. A string left empty means that property is not
    // restricted.
    std::string sample_fmts, sample_rates, channel_layouts;
    if (codec->sample_fmt != AV_SAMPLE_FMT_NONE) {
        sample_fmts = av_get_sample_fmt_name(codec->sample_fmt);
    } else if (ost->enc && ost->enc->sample_fmts) {
        for (const enum AVSampleFormat* p = ost->enc->sample_fmts; *p != AV_SAMPLE_FMT_NONE; p++)
            sample_fmts += (sample_fmts.empty() ? "" : "|") + std::string(av_get_sample_fmt_name(*p));
    }
    if (codec->sample_rate) {
        sample_rates = std::to_string(codec->sample_rate);
    } else if (ost->enc && ost->enc->supported_samplerates) {
        // The encoder lists end differently: sample rates with 0, sample formats with
        // AV_SAMPLE_FMT_NONE, and layouts with an entry that has no channels.
        for (const int* p = ost->enc->supported_samplerates; *p; p++)
            sample_rates += (sample_rates.empty() ? "" : "|") + std::to_string(*p);
    }
    char buf[128];
    if (codec->ch_layout.nb_channels) {
        av_channel_layout_describe(&codec->ch_layout, buf, sizeof buf);
        channel_layouts = buf;
    } else if (ost->enc && ost->enc->ch_layouts) {
        for (const AVChannelLayout* p = ost->enc->ch_layouts; p->nb_channels; p++) {
            av_channel_layout_describe(p, buf, sizeof buf);
            channel_layouts += (channel_layouts.empty() ? "" : "|") + std::string(buf);
        }
    }
    // Produces, for example, "sample_fmts=fltp:sample_rates=48000:channel_layouts=stereo".
    if (!sample_fmts.empty() || !sample_rates.empty() || !channel_layouts.empty()) {
        std::string args;
        if (!sample_fmts.empty())
            args += "sample_fmts=" + sample_fmts + ":";
        if (!sample_rates.empty())
            args += "sample_rates=" + sample_rates + ":";
        if (!channel_layouts.empty())
            args += "channel_layouts=" + channel_layouts + ":";
        // Each part ends in a colon, so the last one is dropped. The enclosing condition
        // guarantees that at least one part was added, so args is not empty here.
        args.pop_back();
        snprintf(name, sizeof(name), "audio format for output stream %d:%d", ost->file_index, ost->index);
        if ((ret = insert_filter(&last_filter, &pad_idx, "aformat", args.c_str(), name)) < 0)
            return ret;
    }

    // Apad can produce silence without end, so it is added just when the file stops at its
    // shortest stream and also holds a video stream that can end it.
    if (!ost->apad.empty() && of->shortest) {
        bool has_video = false;
        for (unsigned i = 0; i < of->ctx->nb_streams; i++)
            if (of->ctx->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
                has_video = true;
        if (has_video) {
            rlog(AV_LOG_INFO, "-apad is forwarded to lavfi similarly to -af apad=%s.\n", ost->apad.c_str());
            if ((ret = insert_filter(&last_filter, &pad_idx, "apad", ost->apad.c_str())) < 0)
                return ret;
        }
    }

    return trim_and_link_output(ofilter, last_filter, pad_idx);
}

// Dispatches on the media type of the pad in the graph being built. An output must already be
// bound to a stream, by init_simple_filtergraph or init_output_filter; an unbound one ends the
// run.
int configure_output_filter(FilterGraph* fg, OutputFilter* ofilter, AVFilterInOut* out)
{
    if (!ofilter->ost) {
        rlog(AV_LOG_FATAL, "Filter %s has a unconnected output\n", ofilter->name.c_str());
        exit_program(1);
    }
    switch (avfilter_pad_get_type(out->filter_ctx->output_pads, out->pad_idx)) {
    case AVMEDIA_TYPE_VIDEO:
        return configure_output_video_filter(fg, ofilter, out);
    case AVMEDIA_TYPE_AUDIO:
        return configure_output_audio_filter(fg, ofilter, out);
    default:
        rlog(AV_LOG_FATAL, "Assertion %s failed at %s:%d\n", "0", "SRC/Core/FFmpegCodec/Command/ffmpeg_filter", __LINE__);
        exit_program(1);
    }
}

// Builds the head of a video input in this order: buffer source, rotation, forced frame rate,
// deinterlacing, trim, then the graph's own pad. Returns a negative error for audio streams;
// subtitle streams are accepted as rendered pictures.
int configure_input_video_filter(FilterGraph* fg, InputFilter* ifilter, AVFilterInOut* in)
{
    InputStream* ist = ifilter->ist;
    InputFile* f = g_run.input_files[size_t(ist->file_index)].get();
    if (ist->dec_ctx->codec_type == AVMEDIA_TYPE_AUDIO) {
        rlog(AV_LOG_ERROR, "Cannot connect video filter to audio input\n");
        return AVERROR(EINVAL);
    }
    // Must run before the source arguments are written, because the canvas size of a subtitle
    // input is settled at this stage and ifilter->width and height are read below.
    if (ist->dec_ctx->codec_type == AVMEDIA_TYPE_SUBTITLE) {
        int ret = sub2video_prepare(ist, ifilter);
        if (ret < 0)
            return ret;
    }
    // A forced frame rate also sets the time base to its inverse, so at 25/1 one tick of 1/25
    // second is one frame. The setpts step further down relies on this.
    AVRational tb = ist->framerate.num ? av_inv_q(ist->framerate) : ist->st->time_base;
    AVRational fr = ist->framerate;
    if (!fr.num)
        fr = av_guess_frame_rate(f->ctx, ist->st, nullptr);

    AVBufferSrcParameters* par = av_buffersrc_parameters_alloc();
    if (!par)
        return AVERROR(ENOMEM);
    // A zero denominator would be an invalid ratio, so it is replaced by 0/1, which means unknown.
    AVRational sar = ifilter->sample_aspect_ratio;
    if (!sar.den)
        sar = AVRational{0, 1};
    char args[512];
    snprintf(args, sizeof args, "video_size=%dx%d:pix_fmt=%d:time_base=%d/%d:pixel_aspect=%d/%d", ifilter->width,
             ifilter->height, ifilter->format, tb.num, tb.den, sar.num, sar.den);
    // The rate is left out when it could not be determined, since a zero numerator or denominator
    // is not a usable rate.
    if (fr.num && fr.den)
        av_strlcatf(args, sizeof(args), ":frame_rate=%d/%d", fr.num, fr.den);
    char name[255];
    snprintf(name, sizeof(name), "graph %d input from stream %d:%d", fg->index, ist->file_index, ist->st->index);
    int ret = avfilter_graph_create_filter(&ifilter->filter, avfilter_get_by_name("buffer"), name, args, nullptr,
                                           fg->graph);
    if (ret < 0) {
        av_free(par);
        return ret;
    }
    // The hardware frames context is a buffer reference and cannot go into the argument string, so
    // it is passed through the parameter struct. The buffer source takes its own reference, which
    // is why freeing just the struct is enough and ifilter keeps its own.
    par->hw_frames_ctx = ifilter->hw_frames_ctx;
    ret = av_buffersrc_parameters_set(ifilter->filter, par);
    av_free(par);
    if (ret < 0)
        return ret;

    AVFilterContext* last_filter = ifilter->filter;
    int pad_idx = 0;
    if (ist->autorotate) {
        // Angles within one degree of a quarter turn use the cheaper exact filters: 89.6 becomes a
        // clockwise transpose. Mirroring both ways equals a half turn. Other angles go through
        // rotate, so 45 gives "45.000000*PI/180", and an angle of 0.5 adds nothing.
        double theta = get_rotation(ist->st);
        if (fabs(theta - 90) < 1.0) {
            ret = insert_filter(&last_filter, &pad_idx, "transpose", "clock");
        } else if (fabs(theta - 180) < 1.0) {
            ret = insert_filter(&last_filter, &pad_idx, "hflip", nullptr);
            if (ret >= 0)
                ret = insert_filter(&last_filter, &pad_idx, "vflip", nullptr);
        } else if (fabs(theta - 270) < 1.0) {
            ret = insert_filter(&last_filter, &pad_idx, "transpose", "cclock");
        } else if (fabs(theta) > 1.0) {
            char rotate_buf[64];
            snprintf(rotate_buf, sizeof(rotate_buf), "%f*PI/180", theta);
            ret = insert_filter(&last_filter, &pad_idx, "rotate", rotate_buf);
        }
        if (ret < 0)
            return ret;
    }
    // Replaces each timestamp with the frame's number. Together with the time base of one frame
    // per tick, this gives evenly spaced frames whatever the source timestamps were.
    if (ist->framerate.num) {
        snprintf(name, sizeof(name), "force CFR for input from stream %d:%d", ist->file_index, ist->st->index);
        if ((ret = insert_filter(&last_filter, &pad_idx, "setpts", "N", name)) < 0)
            return ret;
    }
    if (g_opt.do_deinterlace) {
        snprintf(name, sizeof(name), "deinterlace input from stream %d:%d", ist->file_index, ist->st->index);
        if ((ret = insert_filter(&last_filter, &pad_idx, "yadif", "", name)) < 0)
            return ret;
    }
    return trim_and_link_input(ifilter, last_filter, pad_idx, in);
}

// Builds the head of an audio input in this order: abuffer source, resampling for sync, volume,
// trim, then the graph's own pad. Any other kind of stream is refused.
int configure_input_audio_filter(FilterGraph* fg, InputFilter* ifilter, AVFilterInOut* in)
{
    InputStream* ist = ifilter->ist;
    if (ist->dec_ctx->codec_type != AVMEDIA_TYPE_AUDIO) {
        rlog(AV_LOG_ERROR, "Cannot connect audio filter to non audio input\n");
        return AVERROR(EINVAL);
    }
    char args[512], name[255];
    // The time base is one tick per sample: at 48000 Hz, 48000 ticks make one second.
    snprintf(args, sizeof args, "time_base=%d/%d:sample_rate=%d:sample_fmt=%s", 1, ifilter->sample_rate,
             ifilter->sample_rate, av_get_sample_fmt_name(AVSampleFormat(ifilter->format)));
    // A known layout is passed by description; with an unspecified one, the channel count is all
    // there is to pass.
    if (ifilter->ch_layout.order != AV_CHANNEL_ORDER_UNSPEC) {
        char layout[128];
        av_channel_layout_describe(&ifilter->ch_layout, layout, sizeof layout);
        av_strlcatf(args, sizeof args, ":channel_layout=%s", layout);
    } else {
        av_strlcatf(args, sizeof args, ":channels=%d", ifilter->ch_layout.nb_channels);
    }
    snprintf(name, sizeof(name), "graph %d input from stream %d:%d", fg->index, ist->file_index, ist->st->index);
    int ret = avfilter_graph_create_filter(&ifilter->filter, avfilter_get_by_name("abuffer"), name, args, nullptr,
                                           fg->graph);
    if (ret < 0)
        return ret;
    AVFilterContext* last_filter = ifilter->filter;
    int pad_idx = 0;

    if (g_opt.audio_sync_method > 0) {
        char a[64];
        snprintf(a, sizeof a, "async=%d", g_opt.audio_sync_method);
        // The threshold is forwarded just when it differs from 0.1.
        if (g_opt.audio_drift_threshold != 0.1f)
            av_strlcatf(a, sizeof a, ":min_hard_comp=%f", g_opt.audio_drift_threshold);
        // Pinning the first timestamp to 0 makes aresample fill or cut at the start of the stream.
        // On a rebuild the input is already under way, and the same option would treat the elapsed
        // time as a gap to fill with silence. configure_filtergraph sets the flag after the first
        // success.
        if (!fg->reconfiguration)
            av_strlcatf(a, sizeof a, ":first_pts=0");
        rlog(AV_LOG_INFO, "-async is forwarded to lavfi similarly to -af aresample=%s.\n", a);
        snprintf(name, sizeof(name), "graph %d %s for input stream %d:%d", fg->index, "aresample", ist->file_index,
                 ist->st->index);
        if ((ret = insert_filter(&last_filter, &pad_idx, "aresample", a, name)) < 0)
            return ret;
    }
    // 256 stands for unchanged volume, so 128 becomes "0.500000" and 512 becomes "2.000000".
    if (g_opt.audio_volume != 256) {
        rlog(AV_LOG_WARNING, "-vol has been deprecated. Use the volume audio filter instead.\n");
        char a[64];
        snprintf(a, sizeof a, "%f", g_opt.audio_volume / 256.0);
        rlog(AV_LOG_INFO, "-vol is forwarded to lavfi similarly to -af volume=%s.\n", a);
        if ((ret = insert_filter(&last_filter, &pad_idx, "volume", a)) < 0)
            return ret;
    }
    return trim_and_link_input(ifilter, last_filter, pad_idx, in);
}

// Refuses a stream that has no decoder, then dispatches on the type of the graph's input pad. The
// pad decides, not the stream: a subtitle stream connected to a video pad takes the video path.
int configure_input_filter(FilterGraph* fg, InputFilter* ifilter, AVFilterInOut* in)
{
    if (!ifilter->ist->dec) {
        rlog(AV_LOG_ERROR, "No decoder for stream #%d:%d, filtering impossible\n", ifilter->ist->file_index,
             ifilter->ist->st->index);
        return AVERROR_DECODER_NOT_FOUND;
    }
    switch (avfilter_pad_get_type(in->filter_ctx->input_pads, in->pad_idx)) {
    case AVMEDIA_TYPE_VIDEO:
        return configure_input_video_filter(fg, ifilter, in);
    case AVMEDIA_TYPE_AUDIO:
        return configure_input_audio_filter(fg, ifilter, in);
    default:
        rlog(AV_LOG_FATAL, "Assertion %s failed at %s:%d\n", "0", "SRC/Core/FFmpegCodec/Command/ffmpeg_filter", __LINE__);
        exit_program(1);
    }
}

// Finds the input stream for one open input pad of a complex graph, marks it for decoding and adds
// an InputFilter to fg. Inputs are appended in the parser's order, which configure_filtergraph
// later relies on to pair them with pads. A pad that cannot be matched ends the run.
void init_input_filter(FilterGraph* fg, AVFilterInOut* in)
{
    enum AVMediaType type = avfilter_pad_get_type(in->filter_ctx->input_pads, in->pad_idx);
    InputStream* ist = nullptr;
    if (type != AVMEDIA_TYPE_VIDEO && type != AVMEDIA_TYPE_AUDIO) {
        rlog(AV_LOG_FATAL, "Only video and audio filters supported currently.\n");
        exit_program(1);
    }
    if (in->name) {
        char* p;
        // The label starts with a file index, and strtol leaves p at the rest. For "0:v", file_idx
        // is 0 and p is ":v", so the specifier checked below is "v".
        int file_idx = int(strtol(in->name, &p, 0));
        if (file_idx < 0 || file_idx >= int(g_run.input_files.size())) {
            rlog(AV_LOG_FATAL, "Invalid file index %d in filtergraph description %s.\n", file_idx,
                 fg->graph_desc.c_str());
            exit_program(1);
        }
        AVFormatContext* s = g_run.input_files[size_t(file_idx)]->ctx;
        unsigned i;
        for (i = 0; i < s->nb_streams; i++) {
            enum AVMediaType stream_type = s->streams[i]->codecpar->codec_type;
            // A stream must match the pad's type, except that subtitles may feed a video pad
            // because they are drawn onto a canvas.
            if (stream_type != type && !(stream_type == AVMEDIA_TYPE_SUBTITLE && type == AVMEDIA_TYPE_VIDEO))
                continue;
            if (check_stream_specifier(s, s->streams[i], *p == ':' ? p + 1 : p) == 1) {
                // input_streams is one flat list over all files, and ist_index is where this
                // file's streams begin. With ist_index 2, the file's stream 1 is entry 3.
                ist = g_run.input_streams[size_t(g_run.input_files[size_t(file_idx)]->ist_index) + i].get();
                break;
            }
        }
        if (i == s->nb_streams) {
            rlog(AV_LOG_FATAL, "Stream specifier '%s' in filtergraph description %s matches no streams.\n", p,
                 fg->graph_desc.c_str());
            exit_program(1);
        }
    } else {
        // An unlabeled pad takes the first stream of its type still marked discard. That mark is
        // cleared below, so two unlabeled video pads get two different streams, while a labeled
        // pad may name a stream already in use.
        for (auto& cand : g_run.input_streams) {
            if (cand->st->codecpar->codec_type == type && cand->discard) {
                ist = cand.get();
                break;
            }
        }
        if (!ist) {
            rlog(AV_LOG_FATAL, "Cannot find a matching stream for unlabeled input pad %d on filter %s\n", in->pad_idx,
                 in->filter_ctx->name);
            exit_program(1);
        }
    }
    ist->discard = 0;
    // Combined with OR so that other reasons for decoding the stream are kept.
    ist->decoding_needed |= 2; // DECODING_FOR_FILTER
    ist->st->discard = AVDISCARD_NONE;

    auto ifilter = std::make_unique<InputFilter>();
    ifilter->ist = ist;
    ifilter->graph = fg;
    ifilter->type = ist->st->codecpar->codec_type;
    ifilter->name = describe_filter_link(in, 1);
    // These come from the container and are a first estimate; ifilter_parameters_from_frame
    // replaces them with what a decoded frame actually has.
    ifilter_parameters_from_codecpar(ifilter.get(), ist->st->codecpar);
    if (ifilter->type == AVMEDIA_TYPE_SUBTITLE)
        ifilter->format = sub2video_format(); // the canvas; its size is set when the graph is configured
    // The stream keeps a plain pointer while fg->inputs owns the object, so the pointer has to be
    // taken before the move.
    ist->filters.push_back(ifilter.get());
    fg->inputs.push_back(std::move(ifilter));
}

} // namespace

// Returns target if the encoder accepts it, otherwise the nearest accepted format, with a warning.
// If yuv444p is requested and the list holds just yuv420p, the result is yuv420p. With no codec or
// no published list, target is returned unchecked.
enum AVPixelFormat choose_pixel_fmt(AVStream*, AVCodecContext* enc_ctx, const AVCodec* codec,
                                    enum AVPixelFormat target)
{
    if (codec && codec->pix_fmts) {
        const enum AVPixelFormat* p = encoderPixFmts(codec, enc_ctx);
        const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(target);
        // Guesses alpha from an even component count: yuva420p has 4 and grey with alpha has 2,
        // against 3 for yuv420p. The result tells the comparison below whether losing alpha
        // matters.
        int has_alpha = desc ? desc->nb_components % 2 == 0 : 0;
        enum AVPixelFormat best = AV_PIX_FMT_NONE;
        // best holds the closest format so far. An exact match leaves the loop early with p short
        // of the terminator, which is how the test below tells a match from a miss.
        for (; *p != AV_PIX_FMT_NONE; p++) {
            best = av_find_best_pix_fmt_of_2(best, *p, target, has_alpha, nullptr);
            if (*p == target)
                break;
        }
        if (*p == AV_PIX_FMT_NONE) {
            if (target != AV_PIX_FMT_NONE)
                rlog(AV_LOG_WARNING, "Incompatible pixel format '%s' for codec '%s', auto-selecting format '%s'\n",
                     av_get_pix_fmt_name(target), codec->name, av_get_pix_fmt_name(best));
            return best;
        }
    }
    return target;
}

// Copies the stream's declared parameters, giving the input a description before any frame is
// decoded.
void ifilter_parameters_from_codecpar(InputFilter* ifilter, const AVCodecParameters* par)
{
    ifilter->format = par->format;
    ifilter->width = par->width;
    ifilter->height = par->height;
    ifilter->sample_aspect_ratio = par->sample_aspect_ratio;
    ifilter->sample_rate = par->sample_rate;
    av_channel_layout_uninit(&ifilter->ch_layout);
    av_channel_layout_copy(&ifilter->ch_layout, &par->ch_layout);
}

// Tells whether a frame no longer fits the source filter the graph was built with. The source's
// arguments are fixed when the graph is configured, so a change in any of the compared values
// calls for a rebuild.
bool ifilter_needs_reconfig(const InputFilter* ifilter, const AVFrame* frame)
{
    // No source filter means the graph is not built, either because it was never configured or
    // because configuring it failed.
    if (!ifilter->filter)
        return true;
    if (ifilter->format != frame->format)
        return true;
    // Hardware contexts are compared by the data they point to, since two separate references to
    // the same context are different AVBufferRef objects.
    if (ifilter->type == AVMEDIA_TYPE_VIDEO)
        return ifilter->width != frame->width || ifilter->height != frame->height ||
               (ifilter->hw_frames_ctx ? ifilter->hw_frames_ctx->data : nullptr) !=
                   (frame->hw_frames_ctx ? frame->hw_frames_ctx->data : nullptr);
    return ifilter->sample_rate != frame->sample_rate ||
           av_channel_layout_compare(&ifilter->ch_layout, &frame->ch_layout) != 0;
}

// Takes over the parameters of a decoded frame for the next configure_filtergraph call. The input
// holds its own reference to the hardware frames context, so it does not depend on the frame's
// lifetime. On an error hw_frames_ctx is null, but the other fields may already have changed.
int ifilter_parameters_from_frame(InputFilter* ifilter, const AVFrame* frame)
{
    av_buffer_unref(&ifilter->hw_frames_ctx);
    ifilter->format = frame->format;
    ifilter->width = frame->width;
    ifilter->height = frame->height;
    ifilter->sample_aspect_ratio = frame->sample_aspect_ratio;
    ifilter->sample_rate = frame->sample_rate;
    av_channel_layout_uninit(&ifilter->ch_layout);
    int ret = av_channel_layout_copy(&ifilter->ch_layout, &frame->ch_layout);
    if (ret < 0)
        return ret;
    if (frame->hw_frames_ctx) {
        ifilter->hw_frames_ctx = av_buffer_ref(frame->hw_frames_ctx);
        if (!ifilter->hw_frames_ctx)
            return AVERROR(ENOMEM);
    }
    return 0;
}

// Creates the graph object joining one input stream to one output stream and registers it in
// g_run, without building any filters yet. graph_desc stays empty, which is what marks the graph
// as simple. Always returns 0.
int init_simple_filtergraph(InputStream* ist, OutputStream* ost)
{
    auto fg = std::make_unique<FilterGraph>();
    fg->index = int(g_run.filtergraphs.size());
    auto ofilter = std::make_unique<OutputFilter>();
    ofilter->ost = ost;
    ofilter->graph = fg.get();
    ofilter->type = ost->st->codecpar->codec_type;
    // The stream and the filter point at each other with plain pointers, and the graph owns the
    // filter. Moving the unique_ptrs transfers ownership without relocating the objects, so these
    // pointers and the ones to fg stay valid.
    ost->filter = ofilter.get();
    fg->outputs.push_back(std::move(ofilter));

    auto ifilter = std::make_unique<InputFilter>();
    ifilter->ist = ist;
    ifilter->graph = fg.get();
    ifilter->type = ist->st->codecpar->codec_type;
    ifilter_parameters_from_codecpar(ifilter.get(), ist->st->codecpar);
    ist->filters.push_back(ifilter.get());
    fg->inputs.push_back(std::move(ifilter));
    g_run.filtergraphs.push_back(std::move(fg));
    return 0;
}

// A complex graph carries its own description, while a simple one takes its text from the output
// stream's avfilter.
bool filtergraph_is_simple(const FilterGraph* fg)
{
    return fg->graph_desc.empty();
}

namespace {

// The parser's lists of open pads, freed however the function that holds
// them ends: a bad stream specifier ends the run with an exception.
struct PadLists {
    AVFilterInOut* inputs = nullptr;
    AVFilterInOut* outputs = nullptr;
    // Needed explicitly, because declaring the deleted copy constructor removes the implicit
    // default one. Copying is forbidden since two copies would free the same lists.
    PadLists() = default;
    PadLists(const PadLists&) = delete;
    PadLists& operator=(const PadLists&) = delete;
    ~PadLists()
    {
        avfilter_inout_free(&inputs);
        avfilter_inout_free(&outputs);
    }
};

// Deleter for unique_ptr. avfilter_graph_free wants the address of a pointer and clears it, so it
// is given the address of the local parameter.
struct GraphFree {
    void operator()(AVFilterGraph* graph) const { avfilter_graph_free(&graph); }
};

} // namespace

int init_complex_filtergraph(FilterGraph* fg)
{
    // Parsed once to learn the graph's inputs and outputs, then dropped.
    std::unique_ptr<AVFilterGraph, GraphFree> graph(avfilter_graph_alloc());
    if (!graph)
        return AVERROR(ENOMEM);
    // This graph is never run, so it needs no worker threads. The setting must come before
    // parsing, because threads are set up when the first filter is created.
    graph->nb_threads = 1;
    PadLists pads;
    int ret = avfilter_graph_parse2(graph.get(), fg->graph_desc.c_str(), &pads.inputs, &pads.outputs);
    if (ret < 0)
        return ret;
    for (AVFilterInOut* cur = pads.inputs; cur; cur = cur->next)
        init_input_filter(fg, cur);
    // Detaches the output pads one by one and gives each to an OutputFilter. The list head
    // advances before the entry changes owner, so the PadLists destructor frees just the entries
    // not yet handed over. The pad type and name are read first, while filter_ctx is still set.
    while (AVFilterInOut* cur = pads.outputs) {
        auto ofilter = std::make_unique<OutputFilter>();
        ofilter->graph = fg;
        ofilter->type = avfilter_pad_get_type(cur->filter_ctx->output_pads, cur->pad_idx);
        ofilter->name = describe_filter_link(cur, 0);
        ofilter->linklabel = cur->name ? cur->name : "";
        pads.outputs = cur->next;
        cur->next = nullptr;
        // Keep only what is needed after the temporary graph is gone.
        cur->filter_ctx = nullptr;
        // From here the OutputFilter is responsible for the entry until init_output_filter or
        // free_filtergraph releases it.
        ofilter->out_tmp = cur;
        fg->outputs.push_back(std::move(ofilter));
    }
    return 0;
}

// Creates an output stream for an open output of a complex graph and ties the two together. The
// stream goes into the most recently added output file, so that file must already be in
// g_run.output_files.
void init_output_filter(OutputFilter* ofilter, OptionsContext* o, int file_index)
{
    (void)file_index;
    AVFormatContext* oc = g_run.output_files.back()->ctx;
    OutputStream* ost = nullptr;
    if (ofilter->type != AVMEDIA_TYPE_VIDEO && ofilter->type != AVMEDIA_TYPE_AUDIO) {
        rlog(AV_LOG_FATAL, "Only video and audio filters are supported currently.\n");
        exit_program(1);
    }
    ost = new_stream_for_filter(o, oc, ofilter->type);
    ost->filter = ofilter;
    ofilter->ost = ost;
    // Filtered frames have to be encoded again, which copying packets cannot do, so this
    // combination ends the run.
    if (ost->stream_copy) {
        rlog(AV_LOG_ERROR,
             "Streamcopy requested for output stream %d:%d, which is fed from a complex filtergraph. Filtering and "
             "streamcopy cannot be used together.\n",
             ost->file_index, ost->index);
        exit_program(1);
    }
    // The pass-through filters null and anull, like an empty string, count as no filter; any other
    // per-stream chain conflicts with the complex graph.
    if (ost->avfilter != "null" && ost->avfilter != "anull" && !ost->avfilter.empty()) {
        rlog(AV_LOG_ERROR,
             "%s '%s' was specified through the %s option for output stream %d:%d, which is fed from a complex "
             "filtergraph.\n%s and -filter_complex cannot be used together for the same stream.\n",
             "Filtergraph", ost->avfilter.c_str(), "-vf/-af/-filter", ost->file_index, ost->index, "Filtergraph");
        exit_program(1);
    }
    // Freeing also clears the pointer, so the later call in free_filtergraph finds nothing left to
    // release.
    if (ofilter->out_tmp) {
        avfilter_inout_free(&ofilter->out_tmp);
    }
}

// Builds or rebuilds the real filter graph from its description, attaching the input and output
// chains to its open pads. It can be called again when input parameters change. Returns 0 or a
// negative error, and after an error the graph is null and all filter pointers are cleared.
int configure_filtergraph(FilterGraph* fg)
{
    PadLists pads;
    bool simple = filtergraph_is_simple(fg);
    std::string graph_desc = simple ? fg->outputs[0]->ost->avfilter : fg->graph_desc;

    // The filter contexts belong to the graph and go away with it, so the pointers to them are
    // cleared at once. This matters on a rebuild, when an old graph exists.
    avfilter_graph_free(&fg->graph);
    for (auto& i : fg->inputs)
        i->filter = nullptr;
    for (auto& o : fg->outputs)
        o->filter = nullptr;
    if (!(fg->graph = avfilter_graph_alloc()))
        return AVERROR(ENOMEM);

    int ret;
    // These settings must be in place before the description is parsed: the parser hands the
    // scaler options to scale filters, and the thread count is used when the first filter is
    // created.
    if (simple) {
        OutputStream* ost = fg->outputs[0]->ost;
        std::string sws;
        const AVDictionaryEntry* e = nullptr;
        while ((e = av_dict_get(ost->sws_dict, "", e, AV_DICT_IGNORE_SUFFIX)))
            sws += std::string(sws.empty() ? "" : ":") + e->key + "=" + e->value;
        // The graph frees this string itself with FFmpeg's allocator, hence av_strdup.
        fg->graph->scale_sws_opts = av_strdup(sws.c_str());
        std::string swr;
        e = nullptr;
        while ((e = av_dict_get(ost->swr_opts, "", e, AV_DICT_IGNORE_SUFFIX)))
            swr += std::string(swr.empty() ? "" : ":") + e->key + "=" + e->value;
        if (!swr.empty())
            av_opt_set(fg->graph, "aresample_swr_opts", swr.c_str(), 0);
        if (const AVDictionaryEntry* t = av_dict_get(ost->encoder_opts, "threads", nullptr, 0))
            av_opt_set(fg->graph, "threads", t->value, 0);
    }

    // Pads the description leaves unconnected come back in the two lists; the chains built below
    // are joined to them.
    if ((ret = avfilter_graph_parse2(fg->graph, graph_desc.c_str(), &pads.inputs, &pads.outputs)) < 0)
        goto fail;

    // A simple graph needs one open pad on each side. A description of "split" has one input but
    // two outputs, so it is rejected with "1" and ">1" in the message.
    if (simple && (!pads.inputs || pads.inputs->next || !pads.outputs || pads.outputs->next)) {
        const char* num_inputs = !pads.inputs ? "0" : pads.inputs->next ? ">1" : "1";
        const char* num_outputs = !pads.outputs ? "0" : pads.outputs->next ? ">1" : "1";
        rlog(AV_LOG_ERROR,
             "Simple filtergraph '%s' was expected to have exactly 1 input and 1 output. However, it had %s input(s) "
             "and %s output(s). Please adjust, or use a complex filtergraph (-filter_complex) instead.\n",
             graph_desc.c_str(), num_inputs, num_outputs);
        ret = AVERROR(EINVAL);
        goto fail;
    }

    {
        // The inner block keeps i out of scope at the fail label, since C++ does not allow a goto
        // to jump past an initialisation into its scope.
        size_t i = 0;
        // Pads are paired with fg->inputs by position. For a complex graph this works because the
        // same description was parsed in init_complex_filtergraph and yields the pads in the same
        // order. Extra pads are an error.
        for (AVFilterInOut* cur = pads.inputs; cur; cur = cur->next, i++) {
            if (i >= fg->inputs.size()) {
                ret = AVERROR(EINVAL);
                goto fail;
            }
            if ((ret = configure_input_filter(fg, fg->inputs[i].get(), cur)) < 0)
                goto fail;
        }
        i = 0;
        for (AVFilterInOut* cur = pads.outputs; cur; cur = cur->next, i++) {
            if (i >= fg->outputs.size()) {
                ret = AVERROR(EINVAL);
                goto fail;
            }
            if ((ret = configure_output_filter(fg, fg->outputs[i].get(), cur)) < 0)
                goto fail;
        }
    }
    // Must come last: it checks that every pad is linked, negotiates formats across all filters
    // and adds conversions where allowed.
    if ((ret = avfilter_graph_config(fg->graph, nullptr)) < 0)
        goto fail;
    // Set after a success, so a failed first attempt still counts as the first when the audio
    // inputs are configured again.
    fg->reconfiguration = 1;
    return 0;

fail:
    // Returns to the unbuilt state, so ifilter_needs_reconfig reports true for every input
    // afterwards. The pad lists are freed by their destructor.
    avfilter_graph_free(&fg->graph);
    for (auto& i : fg->inputs)
        i->filter = nullptr;
    for (auto& o : fg->outputs)
        o->filter = nullptr;
    return ret;
}

// Returns 1 if the stream feeds at least one input of the graph, otherwise 0.
int ist_in_filtergraph(FilterGraph* fg, InputStream* ist)
{
    for (auto& i : fg->inputs)
        if (i->ist == ist)
            return 1;
    return 0;
}

// Releases the FFmpeg resources held by the graph and its inputs and outputs. The FilterGraph
// object itself, and the filter objects it owns, are left to their unique_ptrs.
void free_filtergraph(FilterGraph* fg)
{
    avfilter_graph_free(&fg->graph);
    for (auto& i : fg->inputs) {
        av_buffer_unref(&i->hw_frames_ctx);
        av_channel_layout_uninit(&i->ch_layout);
    }
    // Still set just for complex outputs that were never bound to a stream.
    for (auto& o : fg->outputs)
        avfilter_inout_free(&o->out_tmp);
}

} // namespace ffcmd
