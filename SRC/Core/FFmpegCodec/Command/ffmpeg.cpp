// The in-process ffmpeg command: the entry, the end of a run and its cleanup,
// the transcoding loop with its decoding, filtering, encoding and muxing
// steps, and the status report.

#include "ffmpeg_run.h"

// Declared at global scope, ahead of the namespace, so that the call in print_report links to a
// function outside ffcmd. It is given the finished status line without its line end, and the tag
// that was passed to transcode.
void ffmpeg_progress_hook(char* line, const char* tag);

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/avstring.h>
#include <libavutil/bprint.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libavutil/intreadwrite.h>
#include <libavutil/time.h>
}

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <cstring>
#include <mutex>
#include <system_error>
#include <sys/resource.h>
#include <sys/time.h>

namespace ffcmd {

// transcode tests this at the head of its loop. A nonzero value ends the loop there, and the
// flushing of decoders, filters and encoders and the writing of trailers still follow.
std::atomic<int> received_sigterm{0};
// A running count rather than a flag, because decode_interrupt_cb compares it with
// transcode_init_done to tell a first signal from a second.
std::atomic<int> received_nb_signals{0};

// A nonzero result makes libavformat give up a blocking I/O call. transcode_init_done becomes 1
// when set-up ends, so during set-up one signal is enough (1 > 0). In the loop the first signal
// leaves I/O alone so the outputs can be finished (1 > 1 is false), and the second one interrupts
// it (2 > 1).
int decode_interrupt_cb(void*)
{
    return received_nb_signals.load() > g_run.transcode_init_done;
}

// Passed to avio_open2 for the output files and for the SDP target, so that these can be
// interrupted by signals as well.
const AVIOInterruptCB int_cb = {decode_interrupt_cb, nullptr};

// User CPU time of the whole process in microseconds: 2 s and 500000 us give 2500000. It does not
// start at zero for a run, so transcode subtracts cpu_start_us before comparing it with the time
// limit.
int64_t getutime()
{
    struct rusage rusage;
    getrusage(RUSAGE_SELF, &rusage);
    return (rusage.ru_utime.tv_sec * 1000000LL) + rusage.ru_utime.tv_usec;
}

// Linux reports ru_maxrss in kilobytes, hence the factor: 2048 becomes 2097152 bytes. The figure
// is the peak of the process so far, so it does not go down after a large run.
int64_t getmaxrss()
{
    struct rusage rusage;
    getrusage(RUSAGE_SELF, &rusage);
    return int64_t(rusage.ru_maxrss) * 1024;
}

namespace {

// The pointer is borrowed from g_run.output_files, which owns the file. file_index must be a valid
// index, as nothing is checked here.
OutputFile* fileOf(OutputStream* ost)
{
    return g_run.output_files[size_t(ost->file_index)].get();
}

// Null for a stream without a single source, such as an attachment (source_index below 0), so
// callers that can meet one have to test the result.
InputStream* sourceOf(OutputStream* ost)
{
    return ost->source_index >= 0 ? g_run.input_streams[size_t(ost->source_index)].get() : nullptr;
}

// Marks a stream as taking no more frames; nothing is flushed here. need_output and choose_output
// treat a nonzero finished value as done, while delayed packets of an encoder are still fetched at
// the end of transcode.
void close_output_stream(OutputStream* ost)
{
    ost->finished |= ENCODER_FINISHED;
    OutputFile* of = fileOf(ost);
    // With the shortest option the first stream to end also ends its siblings. The streams of one
    // file lie next to each other in output_streams, from ost_index on, so the range covers
    // exactly that file.
    if (of->shortest) {
        for (int i = of->ost_index; i < of->ost_index + int(of->ctx->nb_streams); i++)
            g_run.output_streams[size_t(i)]->finished = ENCODER_FINISHED | MUXER_FINISHED;
    }
}

// ---- muxing ----

void write_to_muxer(OutputFile* of, OutputStream* ost, AVPacket* pkt, AVRational src_tb)
{
    // Takes a packet in src_tb, moves it to the stream's time base and repairs its timestamps
    // before muxing. The stream's time base is read here and not earlier because
    // avformat_write_header may replace the one that was asked for. On return pkt is empty and can
    // be reused.
    AVFormatContext* s = of->ctx;
    AVStream* st = ost->st;
    av_packet_rescale_ts(pkt, src_tb, st->time_base);

    if (!(s->oformat->flags & AVFMT_NOTIMESTAMPS)) {
        // A packet cannot be decoded after it is shown, so dts > pts means that at least one of
        // the two is wrong.
        if (pkt->dts != AV_NOPTS_VALUE && pkt->pts != AV_NOPTS_VALUE && pkt->dts > pkt->pts) {
            rlog(AV_LOG_WARNING, "Invalid DTS: %" PRId64 " PTS: %" PRId64 " in output stream %d:%d, replacing by guess\n",
                 pkt->dts, pkt->pts, ost->file_index, ost->st->index);
            // Without a previous dts the pts is trusted. Otherwise the sum less the smallest and
            // the largest leaves the median: pts 10, dts 14 and a last dts of 11 give 10 + 14 + 12
            // - 10 - 14 = 12, which is used for both.
            if (ost->last_mux_dts == AV_NOPTS_VALUE)
                pkt->dts = pkt->pts;
            else // the middle one of pts, dts and the next possible dts
                pkt->pts = pkt->dts = pkt->pts + pkt->dts + ost->last_mux_dts + 1 -
                                      FFMIN3(pkt->pts, pkt->dts, ost->last_mux_dts + 1) -
                                      FFMAX3(pkt->pts, pkt->dts, ost->last_mux_dts + 1);
        }
        if ((st->codecpar->codec_type == AVMEDIA_TYPE_AUDIO || st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO ||
             st->codecpar->codec_type == AVMEDIA_TYPE_SUBTITLE) &&
            pkt->dts != AV_NOPTS_VALUE && ost->last_mux_dts != AV_NOPTS_VALUE) {
            // The lowest dts the muxer accepts. After a last dts of 100 it is 101, or 100 for
            // formats flagged AVFMT_TS_NONSTRICT, which allow equal stamps.
            int64_t max = ost->last_mux_dts + !(s->oformat->flags & AVFMT_TS_NONSTRICT);
            if (pkt->dts < max) {
                int loglevel = max - pkt->dts > 2 || st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO ? AV_LOG_WARNING
                                                                                                   : AV_LOG_DEBUG;
                rlog(loglevel, "Non-monotonous DTS in output stream %d:%d; previous: %" PRId64 ", current: %" PRId64
                               "; changing to %" PRId64 ". This may result in incorrect timestamps in the output file.\n",
                     ost->file_index, ost->st->index, ost->last_mux_dts, pkt->dts, max);
                // The pts is raised along with the dts, or the repair would itself create a dts
                // above the pts. With a limit of 101, dts 99 and pts 100 both become 101, while a
                // pts of 105 stays.
                if (pkt->pts >= pkt->dts)
                    pkt->pts = FFMAX(pkt->pts, max);
                pkt->dts = max;
            }
        }
    }
    // Stored after the repair, since the next packet is checked against what was really handed to
    // the muxer. choose_output also uses it to find the stream that lags behind.
    ost->last_mux_dts = pkt->dts;
    if (pkt->pts != AV_NOPTS_VALUE || pkt->dts != AV_NOPTS_VALUE) {
        int64_t t = pkt->pts != AV_NOPTS_VALUE ? pkt->pts : pkt->dts;
        // The end of the packet in microseconds: its start plus its duration. The maximum is kept,
        // because with B-frames the pts values do not arrive in rising order, and print_report
        // shows this as the time reached.
        int64_t end = av_rescale_q(t + pkt->duration, st->time_base, AV_TIME_BASE_Q);
        if (ost->last_pts_us == AV_NOPTS_VALUE || end > ost->last_pts_us)
            ost->last_pts_us = end;
    }
    // Size and count are taken before the write, as av_interleaved_write_frame takes over the
    // packet's reference and leaves it blank.
    ost->data_size += uint64_t(pkt->size);
    ost->packets_written++;
    pkt->stream_index = ost->index;

    int ret = av_interleaved_write_frame(s, pkt);
    // A write failure does not leave the run at once. It is recorded in g_run and the stream is
    // closed, so the other outputs can go on until need_output finds nothing left.
    if (ret < 0) {
        print_error("av_interleaved_write_frame()", ret);
        g_run.main_return_code = 1;
        g_run.failed = true;
        close_output_stream(ost);
    }
    av_packet_unref(pkt);
}

// The common way out for encoded, copied and subtitle packets. With eof set pkt carries no data;
// the call then just drains the bitstream filter. Packets come in mux_timebase and go on to
// write_to_muxer.
void output_packet(OutputFile* of, AVPacket* pkt, OutputStream* ost, bool eof)
{
    // The header needs the parameters of all streams in the file, and some encoders open later
    // than others. Until then a reference to the packet is queued on its stream, and
    // check_init_output_file sends it through here again. An eof call at this stage has no effect.
    if (!of->header_written) {
        if (!eof) {
            AVPacket* copy = av_packet_clone(pkt);
            if (copy)
                ost->queued.push_back(copy);
            av_packet_unref(pkt);
        }
        return;
    }
    if (ost->bsf_ctx) {
        // A null packet tells the filter that the stream has ended. One packet in may give none,
        // one or several out, hence the loop that receives until EAGAIN (wants more input) or EOF
        // (drained).
        int ret = av_bsf_send_packet(ost->bsf_ctx, eof ? nullptr : pkt);
        if (ret < 0 && ret != AVERROR_EOF) {
            rlog(AV_LOG_ERROR, "Error applying bitstream filters to an output packet for stream #%d:%d.\n",
                 ost->file_index, ost->index);
            g_run.failed = true;
            return;
        }
        // pkt serves as the output as well, since the filter has taken its reference. The filter
        // may change the time base, so its output is rescaled from time_base_out and not from
        // mux_timebase.
        while ((ret = av_bsf_receive_packet(ost->bsf_ctx, pkt)) >= 0)
            write_to_muxer(of, ost, pkt, ost->bsf_ctx->time_base_out);
        if (ret != AVERROR(EAGAIN) && ret != AVERROR_EOF) {
            rlog(AV_LOG_ERROR, "Error applying bitstream filters to an output packet for stream #%d:%d.\n",
                 ost->file_index, ost->index);
            g_run.failed = true;
        }
    } else if (!eof) {
        write_to_muxer(of, ost, pkt, ost->mux_timebase);
    }
}

// Once every output has its header: the SDP description of the outputs, into
// the -sdp_file target, or to standard output when every output is RTP.
void print_sdp()
{
    bool all_rtp = true;
    std::vector<AVFormatContext*> avc;
    // Called after each header; it returns early until the last file has one, because the
    // description covers the outputs together.
    for (auto& of : g_run.output_files) {
        if (!of->header_written)
            return;
        all_rtp = all_rtp && !strcmp(of->ctx->oformat->name, "rtp");
        avc.push_back(of->ctx);
    }
    // sdp_written keeps the description from being made twice. When some output is not RTP, a
    // description is made just on request, that is with a file name set.
    if (g_run.sdp_written || (!all_rtp && g_opt.sdp_filename.empty()))
        return;
    g_run.sdp_written = true;
    std::vector<char> sdp(16384);
    if (av_sdp_create(avc.data(), int(avc.size()), sdp.data(), int(sdp.size())) < 0) {
        rlog(AV_LOG_ERROR, "Could not create the SDP description.\n");
        return;
    }
    if (g_opt.sdp_filename.empty()) {
        printf("SDP:\n%s\n", sdp.data());
        fflush(stdout);
        return;
    }
    AVIOContext* pb = nullptr;
    AVDictionary* d = nullptr;
    av_dict_set(&d, "protocol_whitelist", "file,pipe", 0);
    const int ret = avio_open2(&pb, g_opt.sdp_filename.c_str(), AVIO_FLAG_WRITE, &int_cb, &d);
    av_dict_free(&d);
    if (ret < 0) {
        rlog(AV_LOG_ERROR, "Failed to open sdp file '%s'\n", g_opt.sdp_filename.c_str());
    } else {
        avio_printf(pb, "SDP:\n%s", sdp.data());
        avio_closep(&pb);
    }
    g_opt.sdp_filename.clear();
}

// Writes the header once every stream of the file has its parameters.
int check_init_output_file(OutputFile* of, int file_index)
{
    // init_output_stream calls this after each stream it sets up. The early return means "not
    // yet", not an error, so it is the last stream of the file that gets past this loop.
    for (unsigned i = 0; i < of->ctx->nb_streams; i++)
        if (!g_run.output_streams[size_t(of->ost_index) + i]->initialized)
            return 0;
    AVFormatContext* oc = of->ctx;
    // Formats with AVFMT_NOFILE do their own I/O and must not be given a pb.
    if (!(oc->oformat->flags & AVFMT_NOFILE)) {
        AVDictionary* d = nullptr;
        // Limits the protocols the output may open to the one its URL needs: pipe for "pipe:1",
        // file for the rest.
        bool pipe = !strncmp(oc->url, "pipe:", 5);
        av_dict_set(&d, "protocol_whitelist", pipe ? "pipe" : "file", 0);
        int ret = avio_open2(&oc->pb, oc->url, AVIO_FLAG_WRITE, &int_cb, &d);
        av_dict_free(&d);
        if (ret < 0) {
            print_error(oc->url, ret);
            exit_program(1);
        }
    }
    int ret = avformat_write_header(oc, &of->opts);
    if (ret < 0) {
        rlog(AV_LOG_ERROR, "Could not write header for output file #%d (incorrect codec parameters ?): %s\n",
             file_index, errText(ret).c_str());
        return ret;
    }
    // Must be set before the queued packets are replayed below, or output_packet would put them
    // back in the queue.
    of->header_written = 1;
    av_dump_format(oc, file_index, oc->url, 1);
    print_sdp();
    for (unsigned i = 0; i < oc->nb_streams; i++) {
        OutputStream* ost = g_run.output_streams[size_t(of->ost_index) + i].get();
        std::vector<AVPacket*> q;
        // The queue is emptied by the swap before the replay, so the loop walks a list that
        // nothing else changes. The clones are owned here and freed one by one after output_packet
        // has used them up.
        q.swap(ost->queued);
        for (AVPacket* p : q) {
            output_packet(of, p, ost, false);
            av_packet_free(&p);
        }
    }
    return 0;
}

// Runs after the stream's codecpar is filled and before the header is written: the filter reads
// the parameters, may change them, and the muxer must see the changed ones. Without a filter there
// is nothing to do.
int init_bsf(OutputStream* ost)
{
    if (!ost->bsf_ctx)
        return 0;
    int ret = avcodec_parameters_copy(ost->bsf_ctx->par_in, ost->st->codecpar);
    if (ret < 0)
        return ret;
    ost->bsf_ctx->time_base_in = ost->mux_timebase;
    ret = av_bsf_init(ost->bsf_ctx);
    if (ret < 0) {
        rlog(AV_LOG_ERROR, "Error initializing bitstream filter: %s\n", ost->bsf_ctx->filter->name);
        return ret;
    }
    ret = avcodec_parameters_copy(ost->st->codecpar, ost->bsf_ctx->par_out);
    if (ret < 0)
        return ret;
    // Packets leave the filter in its output time base, so that is what the muxer is asked for.
    ost->st->time_base = ost->bsf_ctx->time_base_out;
    return 0;
}

// ---- set-up of output streams ----

int init_output_stream_streamcopy(OutputStream* ost)
{
    // Prepares a stream whose packets are copied without decoding: parameters, tag, time base,
    // side data and aspect ratio come from the input stream. mux_timebase is set to the input's
    // time base, in which do_streamcopy then delivers its packets.
    OutputFile* of = fileOf(ost);
    InputStream* ist = sourceOf(ost);
    AVCodecParameters* par = ost->st->codecpar;
    if (!ist) {
        // attachment from -attach
        ost->mux_timebase = AVRational{1, 1000};
        return 0;
    }
    // The parameters make a detour through a temporary codec context so that codec options given
    // for the output can be applied to them. The context is freed on both paths.
    AVCodecContext* tmp = avcodec_alloc_context3(nullptr);
    int ret = avcodec_parameters_to_context(tmp, ist->st->codecpar);
    if (ret >= 0)
        ret = av_opt_set_dict(tmp, &ost->encoder_opts);
    if (ret < 0) {
        rlog(AV_LOG_FATAL, "Error setting up codec context options.\n");
        avcodec_free_context(&tmp);
        return ret;
    }
    ret = avcodec_parameters_from_context(par, tmp);
    avcodec_free_context(&tmp);
    if (ret < 0)
        return ret;

    // The input's tag is kept if the output format has no tag table or if its table maps the tag
    // to the same codec. Zero leaves the choice to the muxer, for instance when a tag from one
    // container means nothing in another.
    uint32_t codec_tag = par->codec_tag;
    if (!codec_tag) {
        unsigned int codec_tag_tmp;
        if (!of->ctx->oformat->codec_tag ||
            av_codec_get_id(of->ctx->oformat->codec_tag, par->codec_tag) == par->codec_id ||
            !av_codec_get_tag2(of->ctx->oformat->codec_tag, par->codec_id, &codec_tag_tmp))
            codec_tag = par->codec_tag;
    }
    // A tag the muxer cannot keep is chosen again by the muxer.
    if (of->ctx->oformat->codec_tag && av_codec_get_id(of->ctx->oformat->codec_tag, par->codec_tag) != par->codec_id)
        codec_tag = 0;
    par->codec_tag = codec_tag;

    AVRational tb = ist->st->time_base;
    if (g_opt.copy_tb == 1 || g_opt.copy_tb < 0)
        tb = ist->st->time_base;
    ost->st->time_base = tb;
    ost->mux_timebase = tb;
    // An estimate for the muxer, filled in just when the input knows its length and the output has
    // none yet.
    if (ist->st->duration > 0 && ost->st->duration <= 0)
        ost->st->duration = av_rescale_q(ist->st->duration, ist->st->time_base, ost->st->time_base);
    ost->st->disposition = ist->st->disposition;
    ost->st->avg_frame_rate = ist->st->avg_frame_rate;
    ost->st->r_frame_rate = ist->st->r_frame_rate;
    for (int i = 0; i < ist->st->nb_side_data; i++) {
        const AVPacketSideData* sd_src = &ist->st->side_data[i];
        // The output stream owns its side data, so a new block is allocated there and the bytes
        // are copied; the input's block stays with the input.
        uint8_t* dst_data = av_stream_new_side_data(ost->st, sd_src->type, sd_src->size);
        if (!dst_data)
            return AVERROR(ENOMEM);
        memcpy(dst_data, sd_src->data, sd_src->size);
    }
    if (par->codec_type == AVMEDIA_TYPE_AUDIO) {
        // 256 stands for unchanged volume here. Another value needs decoded samples, which a
        // copied stream does not have, so the run ends with an error rather than ignoring the
        // option.
        if (g_opt.audio_volume != 256) {
            rlog(AV_LOG_FATAL, "-acodec copy and -vol are incompatible (frames are not decoded)\n");
            exit_program(1);
        }
        // These block sizes are cleared for MP3, and AC-3 loses its block size in every case, so
        // the muxer does not take the value for a fixed packet size.
        if ((par->block_align == 1 || par->block_align == 1152 || par->block_align == 576) &&
            par->codec_id == AV_CODEC_ID_MP3)
            par->block_align = 0;
        if (par->codec_id == AV_CODEC_ID_AC3)
            par->block_align = 0;
    } else if (par->codec_type == AVMEDIA_TYPE_VIDEO) {
        if (ost->frame_aspect_ratio.num) {
            // Turns a display aspect into a sample aspect by multiplying with height / width. 16:9
            // at 720x576 gives 16 * 576 / (9 * 720) = 64:45.
            AVRational sar = av_mul_q(ost->frame_aspect_ratio, AVRational{par->height, par->width});
            rlog(AV_LOG_WARNING, "Overriding aspect ratio with stream copy may produce invalid files\n");
            ost->st->sample_aspect_ratio = par->sample_aspect_ratio = sar;
        } else {
            ost->st->sample_aspect_ratio = ist->st->sample_aspect_ratio;
        }
    }
    return 0;
}

void set_encoder_id(OutputStream* ost)
{
    // An "encoder" tag that is already present, for example one set by the user, is left as it is.
    if (av_dict_get(ost->st->metadata, "encoder", nullptr, 0))
        return;
    // Bit-exact output must not differ between library versions, so the version is left out when
    // either the muxer flags or the encoder flags ask for it. The text is then "Lavc " and the
    // encoder name.
    bool bitexact = false;
    if (const AVDictionaryEntry* e = av_dict_get(fileOf(ost)->opts, "fflags", nullptr, 0))
        bitexact = strstr(e->value, "bitexact") != nullptr;
    if (const AVDictionaryEntry* e = av_dict_get(ost->encoder_opts, "flags", nullptr, 0))
        bitexact = bitexact || strstr(e->value, "bitexact") != nullptr;
    std::string enc = bitexact ? std::string("Lavc ") : std::string(LIBAVCODEC_IDENT " ");
    enc += ost->enc->name;
    av_dict_set(&ost->st->metadata, "encoder", enc.c_str(), 0);
}

// The variables an expression may use. Their order must match the enum below, since av_expr_eval
// looks values up by position in this list, and the null ends it.
const char* const kForcedKeyframesConstNames[] = {"n", "n_forced", "prev_forced_n", "prev_forced_t", "t", nullptr};
enum { FKF_N, FKF_N_FORCED, FKF_PREV_FORCED_N, FKF_PREV_FORCED_T, FKF_T };

} // namespace

// "expr:EXPR", "source", or a list of times where "chapters[+offset]" stands
// for the start of every chapter of the output file.
void parse_forced_key_frames(OutputStream* ost)
{
    // Fills one of three things that forced_key_frame reads: a parsed expression, the source flag
    // or a sorted list of times. The times are converted to the encoder's time base, so
    // enc_ctx->time_base has to be set before the call.
    const std::string& s = ost->forced_keyframes;
    if (s.empty())
        return;
    if (!s.compare(0, 5, "expr:")) {
        if (av_expr_parse(&ost->forced_keyframes_pexpr, s.c_str() + 5, kForcedKeyframesConstNames, nullptr, nullptr,
                          nullptr, nullptr, 0, nullptr) < 0) {
            rlog(AV_LOG_FATAL, "Invalid force_key_frames expression '%s'\n", s.c_str() + 5);
            exit_program(1);
        }
        // Starting values for the first frame. The previous forced frame does not exist yet, so
        // its number and time are NAN, which an expression can test with isnan.
        double* c = ost->forced_keyframes_expr_const_values;
        c[FKF_N] = 0;
        c[FKF_N_FORCED] = 0;
        c[FKF_PREV_FORCED_N] = NAN;
        c[FKF_PREV_FORCED_T] = NAN;
        c[FKF_T] = NAN;
        return;
    }
    if (s == "source") {
        ost->forced_keyframes_source = true;
        return;
    }
    AVFormatContext* oc = fileOf(ost)->ctx;
    size_t pos = 0;
    // Walks the comma-separated list. pos may equal the length after a trailing comma; substr then
    // gives an empty item, which is skipped. "0,2.5" at 25 fps adds the times 0 and 63 or 62,
    // rounded to whole frames.
    while (pos <= s.size()) {
        size_t comma = s.find(',', pos);
        std::string item = s.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
        if (!item.compare(0, 8, "chapters")) {
            // What follows the eight letters of "chapters" is an offset in time, as in
            // "chapters-0.1", which puts a key frame a tenth of a second before the chapter
            // starts.
            const int64_t offset = item.size() > 8 ? parse_time_or_die("force_key_frames", item.c_str() + 8, 1) : 0;
            for (unsigned j = 0; j < oc->nb_chapters; j++) {
                const AVChapter* ch = oc->chapters[j];
                ost->forced_kf_pts.push_back(
                    av_rescale_q(ch->start, ch->time_base, ost->enc_ctx->time_base) +
                    av_rescale_q(offset, AV_TIME_BASE_Q, ost->enc_ctx->time_base));
            }
        } else if (!item.empty()) {
            int64_t t = parse_time_or_die("force_key_frames", item.c_str(), 1);
            ost->forced_kf_pts.push_back(av_rescale_q(t, AV_TIME_BASE_Q, ost->enc_ctx->time_base));
        }
        if (comma == std::string::npos)
            break;
        pos = comma + 1;
    }
    // forced_key_frame walks the list with one index that moves forward, so the times must rise
    // even if the user gave them out of order or mixed them with chapters.
    std::sort(ost->forced_kf_pts.begin(), ost->forced_kf_pts.end());
}

// Whether this frame is made a key frame by -force_key_frames.
bool forced_key_frame(OutputStream* ost, const AVFrame* frame)
{
    // Works with state that moves on with the calls, so it has to be called once per picture sent,
    // in order, as encode_video_frame does.
    if (frame->pts == AV_NOPTS_VALUE)
        return false;
    // The first frame at or after the wanted time is taken, since few times fall exactly on a
    // frame. One entry is used up per frame: with times 10 and 11, a frame at 12 is forced for 10
    // and the next one for 11.
    if (ost->forced_kf_index < ost->forced_kf_pts.size() && frame->pts >= ost->forced_kf_pts[ost->forced_kf_index]) {
        ost->forced_kf_index++;
        return true;
    }
    if (ost->forced_keyframes_pexpr) {
        double* c = ost->forced_keyframes_expr_const_values;
        c[FKF_T] = double(frame->pts) * av_q2d(ost->enc_ctx->time_base);
        const double res = av_expr_eval(ost->forced_keyframes_pexpr, c, nullptr);
        // n is raised after the evaluation, so the first frame sees n = 0. This is why the number
        // of the frame just forced is c[FKF_N] - 1 below.
        c[FKF_N] += 1;
        if (res) {
            c[FKF_PREV_FORCED_N] = c[FKF_N] - 1;
            c[FKF_PREV_FORCED_T] = c[FKF_T];
            c[FKF_N_FORCED] += 1;
            return true;
        }
        return false;
    }
    // In "source" mode the decoded picture's own key flag decides, so the output repeats the
    // input's key frame positions.
    return ost->forced_keyframes_source && frame->key_frame;
}

namespace {

// Opens the encoder of a stream once its filter graph is configured.
int init_output_stream_encode(OutputStream* ost)
{
    // Reads the format of the pictures or samples from the buffer sink, so the graph must be
    // configured first; reap_filters sees to that. It leaves the encoder open, the stream
    // parameters copied and mux_timebase set.
    AVCodecContext* enc_ctx = ost->enc_ctx;
    AVFilterContext* sink = ost->filter->filter;
    InputStream* ist = sourceOf(ost);
    OutputFile* of = fileOf(ost);
    set_encoder_id(ost);

    switch (enc_ctx->codec_type) {
    case AVMEDIA_TYPE_VIDEO: {
        // The rate is looked for in this order: the -r option, the filter graph, the input's own
        // rate, then 25 fps. The time base and the constant-rate logic both rest on it, so it may
        // not stay zero.
        AVRational fr = av_buffersink_get_frame_rate(sink);
        const bool forced_rate = ost->frame_rate.num != 0;
        if (forced_rate)
            fr = ost->frame_rate;
        if (!fr.num && ist)
            fr = ist->framerate.num ? ist->framerate : ist->st->r_frame_rate;
        if (!fr.num) {
            fr = AVRational{25, 1};
            rlog(AV_LOG_WARNING,
                 "No information about the input framerate is available. Falling back to a default value of 25fps for "
                 "output stream #%d:%d. Use the -r option if you want a different framerate.\n",
                 ost->file_index, ost->index);
        }
        // Some encoders accept just a fixed list of rates; the nearest one is taken unless
        // force_fps is set.
        if (ost->enc->supported_framerates && !ost->force_fps) {
            int idx = av_find_nearest_q_idx(fr, ost->enc->supported_framerates);
            fr = ost->enc->supported_framerates[idx];
        }
        ost->frame_rate = fr;
        enc_ctx->framerate = fr;
        // Frame-rate mode: automatic gives a constant rate for muxers that
        // cannot store variable rates, and passes timestamps through otherwise.
        // A constant rate from an input of one stream, or with the input's
        // own stamps kept, keeps a late start rather than repeating the
        // first picture up to it.
        ost->vsync_method = g_opt.video_sync_method;
        if (ost->vsync_method == -1) {
            const AVOutputFormat* format = fileOf(ost)->ctx->oformat;
            const int fflags = format->flags;
            ost->vsync_method = !strcmp(format->name, "avi") ? VSYNC_VFR
                                : (fflags & AVFMT_VARIABLE_FPS)
                                    ? ((fflags & AVFMT_NOTIMESTAMPS) ? VSYNC_PASSTHROUGH : VSYNC_VFR)
                                    : VSYNC_CFR;
            // For a single-stream input with no extra offset, a late start is meant to stay, so
            // the constant-rate mode is swapped for the variant that jumps to the first frame
            // instead of filling the gap.
            const InputFile* in = ist ? g_run.input_files[size_t(ist->file_index)].get() : nullptr;
            if (ost->vsync_method == VSYNC_CFR && in && in->ctx->nb_streams == 1 && in->input_ts_offset == 0)
                ost->vsync_method = VSYNC_VSCFR;
            if (ost->vsync_method == VSYNC_CFR && g_opt.copy_ts)
                ost->vsync_method = VSYNC_VSCFR;
        }
        // The encoder counts in frames: rate control spends its bit budget per
        // time-base unit, so a finer time base would starve every frame.
        enc_ctx->time_base = av_inv_q(fr);
        enc_ctx->width = av_buffersink_get_w(sink);
        enc_ctx->height = av_buffersink_get_h(sink);
        // The same aspect goes to the encoder and to the stream, so that codec and container
        // agree. An aspect given by the user wins over the one from the graph.
        enc_ctx->sample_aspect_ratio = ost->st->sample_aspect_ratio =
            ost->frame_aspect_ratio.num
                ? av_mul_q(ost->frame_aspect_ratio, AVRational{enc_ctx->height, enc_ctx->width})
                : av_buffersink_get_sample_aspect_ratio(sink);
        enc_ctx->pix_fmt = AVPixelFormat(av_buffersink_get_format(sink));
        // Colour properties are taken from the decoder, not from the sink. Outputs of graphs
        // without a single source have no ist and keep what the encoder context already holds.
        if (ist && ist->dec_ctx) {
            enc_ctx->color_range = ist->dec_ctx->color_range;
            enc_ctx->color_primaries = ist->dec_ctx->color_primaries;
            enc_ctx->color_trc = ist->dec_ctx->color_trc;
            enc_ctx->colorspace = ist->dec_ctx->colorspace;
            enc_ctx->chroma_sample_location = ist->dec_ctx->chroma_sample_location;
        }
        // The source's precision is limited by what the encoder's pixel format can hold: a 10-bit
        // source encoded in an 8-bit format is recorded as 8.
        if (!enc_ctx->bits_per_raw_sample && ist && ist->dec_ctx)
            enc_ctx->bits_per_raw_sample =
                FFMIN(ist->dec_ctx->bits_per_raw_sample, av_pix_fmt_desc_get(enc_ctx->pix_fmt)->comp[0].depth);
        if (av_q2d(enc_ctx->time_base) < 0.001 &&
            (ost->vsync_method == VSYNC_CFR || ost->vsync_method == VSYNC_VSCFR))
            rlog(AV_LOG_WARNING, "Frame rate very high for a muxer not efficiently supporting it.\nPlease consider "
                                 "specifying a lower framerate, a different muxer or -vsync 2\n");
        // Placed after the time base is set, because the listed times are converted to it.
        parse_forced_key_frames(ost);
        break;
    }
    case AVMEDIA_TYPE_AUDIO:
        enc_ctx->sample_fmt = AVSampleFormat(av_buffersink_get_format(sink));
        enc_ctx->sample_rate = av_buffersink_get_sample_rate(sink);
        // The layout structure may own memory, so its old content is released before the sink's
        // layout is copied in.
        av_channel_layout_uninit(&enc_ctx->ch_layout);
        if (av_buffersink_get_ch_layout(sink, &enc_ctx->ch_layout) < 0)
            return AVERROR(ENOMEM);
        // Audio is counted in samples, which makes sync_opts in do_audio_out a plain sample count.
        enc_ctx->time_base = AVRational{1, enc_ctx->sample_rate};
        break;
    default:
        break;
    }
    (void)of;

    // A copy is used because avcodec_open2 removes the options it recognises from the dictionary
    // it is given, and ost->encoder_opts should stay complete.
    AVDictionary* opts = nullptr;
    av_dict_copy(&opts, ost->encoder_opts, 0);
    if (!av_dict_get(opts, "threads", nullptr, 0))
        av_dict_set(&opts, "threads", "auto", 0);
    int ret = avcodec_open2(enc_ctx, ost->enc, &opts);
    if (ret < 0) {
        rlog(AV_LOG_ERROR,
             "Error while opening encoder for output stream #%d:%d - maybe incorrect parameters such as bit_rate, "
             "rate, width or height: %s\n",
             ost->file_index, ost->index, errText(ret).c_str());
        av_dict_free(&opts);
        return ret;
    }
    // Whatever is left after opening was recognised by neither the codec nor its private options,
    // so it is reported as unknown and ends the run.
    if (const AVDictionaryEntry* t = av_dict_get(opts, "", nullptr, AV_DICT_IGNORE_SUFFIX)) {
        rlog(AV_LOG_FATAL, "Option %s not found.\n", t->key);
        av_dict_free(&opts);
        exit_program(1);
    }
    av_dict_free(&opts);
    // Such encoders need the same number of samples in each frame, 1024 for AAC for example. The
    // size is known once the encoder is open, so the sink is told here, before the first frame is
    // pulled from it.
    if (ost->enc->type == AVMEDIA_TYPE_AUDIO && !(ost->enc->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE))
        av_buffersink_set_frame_size(sink, unsigned(enc_ctx->frame_size));
    if (enc_ctx->bit_rate && enc_ctx->bit_rate < 1000 && enc_ctx->codec_id != AV_CODEC_ID_CODEC2)
        rlog(AV_LOG_WARNING, "The bitrate parameter is set too low. It takes bits/s as argument, not kbits/s\n");

    // Copied after opening, since the encoder fills in values such as its extradata while it
    // opens, and the muxer needs them for the header.
    ret = avcodec_parameters_from_context(ost->st->codecpar, enc_ctx);
    if (ret < 0) {
        rlog(AV_LOG_FATAL, "Error initializing the output stream codec context.\n");
        exit_program(1);
    }
    ost->st->time_base = enc_ctx->time_base;
    // The time base encoded packets come in. It is kept apart from st->time_base, which the muxer
    // may change when it writes the header.
    ost->mux_timebase = enc_ctx->time_base;
    if (enc_ctx->codec_type == AVMEDIA_TYPE_VIDEO) {
        ost->st->avg_frame_rate = ost->frame_rate;
    }
    return 0;
}

// Subtitle encoders have no filter graph, so their parameters come straight from the decoder. This
// needs a source stream with an opened decoder; transcode_init checks the source and opens the
// decoders before it calls init_output_stream.
int init_output_stream_subtitle(OutputStream* ost)
{
    InputStream* ist = sourceOf(ost);
    AVCodecContext* enc_ctx = ost->enc_ctx;
    set_encoder_id(ost);
    // Microseconds, the unit in which AVSubtitle gives its pts.
    enc_ctx->time_base = AV_TIME_BASE_Q;
    if (!enc_ctx->width) {
        enc_ctx->width = ist->dec_ctx->width;
        enc_ctx->height = ist->dec_ctx->height;
    }
    if (ist->dec_ctx->subtitle_header) {
        // ASS-based encoders take the decoder's script header.
        enc_ctx->subtitle_header = static_cast<uint8_t*>(av_mallocz(size_t(ist->dec_ctx->subtitle_header_size) + 1));
        if (!enc_ctx->subtitle_header)
            return AVERROR(ENOMEM);
        memcpy(enc_ctx->subtitle_header, ist->dec_ctx->subtitle_header, size_t(ist->dec_ctx->subtitle_header_size));
        enc_ctx->subtitle_header_size = ist->dec_ctx->subtitle_header_size;
    }
    // Text cannot be turned into bitmaps here or the reverse. The check fires just when both
    // codecs declare a kind and share none, so a codec without either property passes.
    const AVCodecDescriptor* in = avcodec_descriptor_get(ist->dec_ctx->codec_id);
    const AVCodecDescriptor* out = avcodec_descriptor_get(enc_ctx->codec_id);
    const int mask = AV_CODEC_PROP_TEXT_SUB | AV_CODEC_PROP_BITMAP_SUB;
    if (in && out && (in->props & mask) && (out->props & mask) && !((in->props & mask) & (out->props & mask))) {
        rlog(AV_LOG_ERROR, "Subtitle encoding currently only possible from text to text or bitmap to bitmap\n");
        return AVERROR_INVALIDDATA;
    }
    AVDictionary* opts = nullptr;
    av_dict_copy(&opts, ost->encoder_opts, 0);
    int ret = avcodec_open2(enc_ctx, ost->enc, &opts);
    av_dict_free(&opts);
    if (ret < 0) {
        rlog(AV_LOG_ERROR,
             "Error while opening encoder for output stream #%d:%d - maybe incorrect parameters such as bit_rate, "
             "rate, width or height: %s\n",
             ost->file_index, ost->index, errText(ret).c_str());
        return ret;
    }
    ret = avcodec_parameters_from_context(ost->st->codecpar, enc_ctx);
    if (ret < 0)
        return ret;
    ost->st->time_base = enc_ctx->time_base;
    ost->mux_timebase = enc_ctx->time_base;
    return 0;
}

// Sets up one output stream in the order its parts need: codec parameters, disposition, bitstream
// filter, and then the file header if this was the last stream missing.
int init_output_stream(OutputStream* ost)
{
    int ret = 0;
    if (ost->encoding_needed && ost->enc_ctx->codec_type == AVMEDIA_TYPE_SUBTITLE)
        ret = init_output_stream_subtitle(ost);
    else if (ost->encoding_needed)
        ret = init_output_stream_encode(ost);
    else
        ret = init_output_stream_streamcopy(ost);
    if (ret < 0)
        return ret;
    if (!ost->disposition.empty()) {
        // A table in the form the option parser reads: the first entry stands for the flags field,
        // the following ones give names to its bits, and the entry without a name ends the list.
        static const AVOption opts[] = {
            {"disposition", nullptr, 0, AV_OPT_TYPE_FLAGS, {.i64 = 0}, double(INT64_MIN), double(INT64_MAX), 0, "flags"},
            {"default", nullptr, 0, AV_OPT_TYPE_CONST, {.i64 = AV_DISPOSITION_DEFAULT}, 0, 0, 0, "flags"},
            {"dub", nullptr, 0, AV_OPT_TYPE_CONST, {.i64 = AV_DISPOSITION_DUB}, 0, 0, 0, "flags"},
            {"original", nullptr, 0, AV_OPT_TYPE_CONST, {.i64 = AV_DISPOSITION_ORIGINAL}, 0, 0, 0, "flags"},
            {"comment", nullptr, 0, AV_OPT_TYPE_CONST, {.i64 = AV_DISPOSITION_COMMENT}, 0, 0, 0, "flags"},
            {"lyrics", nullptr, 0, AV_OPT_TYPE_CONST, {.i64 = AV_DISPOSITION_LYRICS}, 0, 0, 0, "flags"},
            {"karaoke", nullptr, 0, AV_OPT_TYPE_CONST, {.i64 = AV_DISPOSITION_KARAOKE}, 0, 0, 0, "flags"},
            {"forced", nullptr, 0, AV_OPT_TYPE_CONST, {.i64 = AV_DISPOSITION_FORCED}, 0, 0, 0, "flags"},
            {"hearing_impaired", nullptr, 0, AV_OPT_TYPE_CONST, {.i64 = AV_DISPOSITION_HEARING_IMPAIRED}, 0, 0, 0, "flags"},
            {"visual_impaired", nullptr, 0, AV_OPT_TYPE_CONST, {.i64 = AV_DISPOSITION_VISUAL_IMPAIRED}, 0, 0, 0, "flags"},
            {"clean_effects", nullptr, 0, AV_OPT_TYPE_CONST, {.i64 = AV_DISPOSITION_CLEAN_EFFECTS}, 0, 0, 0, "flags"},
            {"attached_pic", nullptr, 0, AV_OPT_TYPE_CONST, {.i64 = AV_DISPOSITION_ATTACHED_PIC}, 0, 0, 0, "flags"},
            {"captions", nullptr, 0, AV_OPT_TYPE_CONST, {.i64 = AV_DISPOSITION_CAPTIONS}, 0, 0, 0, "flags"},
            {"descriptions", nullptr, 0, AV_OPT_TYPE_CONST, {.i64 = AV_DISPOSITION_DESCRIPTIONS}, 0, 0, 0, "flags"},
            {"dependent", nullptr, 0, AV_OPT_TYPE_CONST, {.i64 = AV_DISPOSITION_DEPENDENT}, 0, 0, 0, "flags"},
            {"metadata", nullptr, 0, AV_OPT_TYPE_CONST, {.i64 = AV_DISPOSITION_METADATA}, 0, 0, 0, "flags"},
            {nullptr, nullptr, 0, AV_OPT_TYPE_INT, {.i64 = 0}, 0, 0, 0, nullptr},
        };
        ret = eval_flags(opts, ost->disposition.c_str(), &ost->st->disposition);
        if (ret < 0)
            return ret;
    }
    if ((ret = init_bsf(ost)) < 0)
        return ret;
    // Set before the check below, which tests this flag on the streams of the file, the current
    // one included.
    ost->initialized = 1;
    return check_init_output_file(fileOf(ost), ost->file_index);
}

// ---- filters to encoders ----

void encode_video_frame(OutputFile* of, OutputStream* ost, AVFrame* frame);

// d is the mean squared error relative to the squared peak value: 0.001 gives 30 dB.
// do_video_stats gets it by dividing the summed error by width * height * 255 * 255.
double psnr(double d)
{
    return -10.0 * log10(d);
}

// One line of the -vstats file per encoded video packet.
void do_video_stats(OutputStream* ost, int frame_size)
{
    // Opened on the first packet and kept in g_run for the rest of the run, so the streams write
    // to one shared file.
    if (!g_run.vstats_file) {
        g_run.vstats_file = fopen(g_opt.vstats_filename.c_str(), "w");
        if (!g_run.vstats_file) {
            rlog(AV_LOG_FATAL, "%s: %s\n", g_opt.vstats_filename.c_str(), strerror(errno));
            exit_program(1);
        }
    }
    FILE* f = g_run.vstats_file;
    AVCodecContext* enc = ost->enc_ctx;
    fprintf(f, "frame= %5d q= %2.1f ", int(ost->packets_encoded), ost->quality / double(FF_QP2LAMBDA));
    if (ost->error[0] >= 0 && (enc->flags & AV_CODEC_FLAG_PSNR))
        fprintf(f, "PSNR= %6.2f ", psnr(double(ost->error[0]) / (enc->width * enc->height * 255.0 * 255.0)));
    fprintf(f, "f_size= %6d ", frame_size);
    // At least 0.01 s, since the average below is divided by it and sync_opts is still 0 for the
    // first packet.
    const double ti1 = FFMAX(double(ost->sync_opts) * av_q2d(enc->time_base), 0.01);
    // The rate this packet would give if each frame were as large: 5000 bytes at 25 fps are 40000
    // bits in 0.04 s, or 1000 kbit/s.
    const double bitrate = (frame_size * 8) / av_q2d(enc->time_base) / 1000.0;
    const double avg_bitrate = double(ost->data_size * 8) / ti1 / 1000.0;
    fprintf(f, "s_size= %8.0fkB time= %0.3f br= %7.1fkbits/s avg_br= %7.1fkbits/s ", ost->data_size / 1024.0, ti1,
            bitrate, avg_bitrate);
    fprintf(f, "type= %c\n", av_get_picture_type_char(AVPictureType(ost->pict_type)));
}

// Whether the stream's next output time is still inside the file's
// recording time (-t); a stream past it is closed.
bool check_recording_time(OutputStream* ost)
{
    const OutputFile* of = fileOf(ost);
    // sync_opts is the time of the frame about to be sent, in encoder units, and is measured from
    // first_pts if that is known. With -t 2 at 25 fps the frames 0 to 49 pass and 50 is exactly 2
    // s, so it closes the stream.
    if (of->recording_time != INT64_MAX &&
        av_compare_ts(ost->sync_opts - (ost->first_pts == AV_NOPTS_VALUE ? 0 : ost->first_pts),
                      ost->enc_ctx->time_base, of->recording_time, AV_TIME_BASE_Q) >= 0) {
        close_output_stream(ost);
        return false;
    }
    return true;
}

// A filtered picture's length in encoder units, as ffmpeg 5.1 reckons it: one
// slot of the graph's frame rate, at most one of the output's -r, or the
// source packet's own length when no filter stands between them; a 25 fps
// source in a 10 fps output lasts 0.4 of a slot, so the constant rate drops
// frames rather than keeping each.
double videoFrameDuration(const OutputStream* ost, AVFilterContext* sink, const AVFrame* frame)
{
    const AVRational tb = ost->enc_ctx->time_base;
    double duration = 1.0;
    const AVRational rate = av_buffersink_get_frame_rate(sink);
    if (rate.num > 0 && rate.den > 0)
        duration = 1 / (av_q2d(rate) * av_q2d(tb));
    const InputStream* ist = ost->source_index >= 0 && size_t(ost->source_index) < g_run.input_streams.size()
                                 ? g_run.input_streams[size_t(ost->source_index)].get()
                                 : nullptr;
    // The length is cut to one slot of the output when the output is slower to tick than the
    // graph: it is the smaller of the two that counts.
    if (ist && ist->st->start_time != AV_NOPTS_VALUE && ost->frame_rate.num)
        duration = FFMIN(duration, 1 / (av_q2d(ost->frame_rate) * av_q2d(tb)));
    // A description in the first graph marks a complex graph, where the source packet's length
    // says nothing about the filtered picture.
    const bool complexGraph = !g_run.filtergraphs.empty() && !g_run.filtergraphs[0]->graph_desc.empty();
    if ((ost->avfilter.empty() || ost->avfilter == "null") && !complexGraph && ist) {
        // Without a filter in between, the packet's own length is converted to encoder units and
        // rounded. 40 in units of 1/1000 s is 1 at 25 fps. A length that rounds to 0 leaves the
        // computed value in place.
        const long packet = lrint(double(frame->pkt_duration) * av_q2d(ist->st->time_base) / av_q2d(tb));
        if (packet > 0)
            duration = double(packet);
    }
    return duration;
}

// Frame-rate conversion: a frame (time in encoder units, fractional) is
// dropped, sent once or repeated, by the stream's frame-rate mode. At a
// constant rate a gap before the frame is filled with the previous picture,
// and a stream that starts late repeats its first one from the start unless
// the mode keeps the late start.
void do_video_out(OutputFile* of, OutputStream* ost, AVFrame* frame, double sync_ipts, double duration)
{
    // A null frame is the flush request: it goes straight to the encoder, with no slot counted and
    // no frame repeated.
    if (!frame) {
        encode_video_frame(of, ost, nullptr);
        return;
    }
    if (ost->frame_number >= ost->max_frames) {
        close_output_stream(ost);
        return;
    }
    int64_t nb_frames = 1, nb0_frames = 0;
    // sync_opts is the next free slot. delta0 tells how far the frame starts after it and delta
    // how far it ends after it. A frame at 4.8 of length 1 with slot 5 next gives -0.2 and 0.8,
    // and the step below clips it to start at 5.
    double delta0 = sync_ipts - double(ost->sync_opts);
    double delta = delta0 + duration;
    const int mode = ost->vsync_method;
    if (delta0 < 0 && delta > 0 && mode != VSYNC_PASSTHROUGH && mode != VSYNC_DROP) {
        // The frame starts a little before its slot: it is clipped to it.
        sync_ipts = double(ost->sync_opts);
        duration += delta0;
        delta0 = 0;
    }
    switch (mode) {
    case VSYNC_VSCFR:
        // A first frame that comes late moves the slot counter to its own time, so no repeats are
        // made for the gap in front of it.
        if (ost->frame_number == 0 && delta0 >= 0.5) {
            delta = duration;
            delta0 = 0;
            ost->sync_opts = llrint(sync_ipts);
        }
        [[fallthrough]];
    case VSYNC_CFR:
        // The optional threshold drops a frame that ends too early, except for the first one. The
        // fixed limits below leave a tolerance of about one slot, so small jitter neither drops
        // nor repeats. At 25 fps into 10 fps the frames at 0, 0.4 and 0.8 are sent, 1.2 is dropped
        // with delta -1.4, and 1.6 is sent.
        if (g_opt.frame_drop_threshold != 0 && delta < g_opt.frame_drop_threshold && ost->frame_number)
            nb_frames = 0;
        else if (delta < -1.1)
            nb_frames = 0;
        else if (delta > 1.1) {
            // A gap is filled so that the slots stay without holes. With slot 10 next and a frame
            // at 13 of length 1, delta is 4 and delta0 is 3: four pictures are sent, the first
            // llrint(2.4) = 2 of them being the previous one.
            nb_frames = llrintf(float(delta));
            if (delta0 > 1.1)
                nb0_frames = llrintf(float(delta0 - 0.6));
        }
        break;
    case VSYNC_VFR:
        // In variable-rate mode a frame is sent at most once. One that ends at least 0.6 before
        // the free slot is dropped, one that ends clearly after it takes its own rounded time, and
        // one in between uses the free slot.
        if (delta <= -0.6)
            nb_frames = 0;
        else if (delta > 0.6)
            ost->sync_opts = llrint(sync_ipts);
        break;
    default: // passthrough, drop
        ost->sync_opts = llrint(sync_ipts);
        break;
    }
    // Repeats must not carry the stream past its frame limit, and the part taken from the old
    // picture cannot be more than the whole.
    nb_frames = FFMIN(nb_frames, ost->max_frames - ost->frame_number);
    nb0_frames = FFMIN(nb0_frames, nb_frames);
    if (nb_frames == 0) {
        g_run.nb_frames_drop++;
        rlog(AV_LOG_VERBOSE, "*** drop!\n");
        return;
    }
    if (nb_frames > 1) {
        g_run.nb_frames_dup += nb_frames - 1;
        rlog(AV_LOG_VERBOSE, "*** %d dup!\n", int(nb_frames - 1));
    }
    for (int64_t i = 0; i < nb_frames && !(ost->finished & ENCODER_FINISHED); i++) {
        // The old picture is used just if there is one with data; before the first frame the new
        // one fills in.
        AVFrame* picture = i < nb0_frames && ost->last_frame && ost->last_frame->buf[0] ? ost->last_frame : frame;
        // The slot number becomes the pts, which keeps the stamps sent to the encoder rising by
        // one even when the same picture goes out twice.
        picture->pts = ost->sync_opts;
        if (!check_recording_time(ost))
            return;
        encode_video_frame(of, ost, picture);
        ost->sync_opts++;
    }
    // Keeps a reference to the picture sent, for filling a later gap. Dropped frames return
    // earlier and do not replace it. If the reference fails, the frame is left empty, which the
    // test on buf[0] above recognises.
    if (ost->last_frame) {
        av_frame_unref(ost->last_frame);
        if (av_frame_ref(ost->last_frame, frame) < 0)
            av_frame_unref(ost->last_frame);
    }
}

// Sends one picture, or null to flush, and takes out whatever packets the encoder has ready.
// Because of its delay, packets often belong to earlier pictures, so frames_encoded and
// packets_encoded are counted apart.
void encode_video_frame(OutputFile* of, OutputStream* ost, AVFrame* frame)
{
    AVCodecContext* enc = ost->enc_ctx;
    if (frame) {
        if (ost->top_field_first >= 0) {
            frame->interlaced_frame = 1;
            frame->top_field_first = ost->top_field_first;
        }
        frame->quality = enc->global_quality;
        frame->pict_type = AV_PICTURE_TYPE_NONE;
        if (forced_key_frame(ost, frame)) {
            frame->pict_type = AV_PICTURE_TYPE_I;
            rlog(AV_LOG_DEBUG, "Forced keyframe at time %f\n", double(frame->pts) * av_q2d(enc->time_base));
        }
        ost->frames_encoded++;
        ost->frame_number++;
    }
    int ret = avcodec_send_frame(enc, frame);
    // EOF on a null frame means the encoder has been flushed before, which is harmless. Other
    // errors end the run.
    if (ret < 0 && !(ret == AVERROR_EOF && !frame)) {
        rlog(AV_LOG_FATAL, "Error while encoding a video frame: %s\n", errText(ret).c_str());
        exit_program(1);
    }
    AVPacket* pkt = ost->pkt;
    while ((ret = avcodec_receive_packet(enc, pkt)) >= 0) {
        size_t sd_size = 0;
        const uint8_t* sd = av_packet_get_side_data(pkt, AV_PKT_DATA_QUALITY_STATS, &sd_size);
        if (sd && sd_size >= 5) {
            // The quality block starts with the quality as 32 bits, then a byte for the picture
            // type and one for the number of error values; the 64-bit errors follow from byte 8.
            // The size test comes before sd[5] in the loop condition, so that byte is read just
            // when the block is long enough.
            ost->quality = int(AV_RL32(sd));
            ost->pict_type = sd[4];
            for (int i = 0; i < 4 && size_t(8 + 8 * i + 8) <= sd_size && i < sd[5]; i++)
                ost->error[i] = int64_t(AV_RL64(sd + 8 + 8 * i));
        }
        // The encoder's pass-1 statistics of this packet.
        if (ost->logfile && enc->stats_out)
            fprintf(ost->logfile, "%s", enc->stats_out);
        ost->packets_encoded++;
        // Noted first, since output_packet empties the packet.
        const int frame_size = pkt->size;
        output_packet(of, pkt, ost, false);
        if (!g_opt.vstats_filename.empty())
            do_video_stats(ost, frame_size);
    }
    if (ret != AVERROR(EAGAIN) && ret != AVERROR_EOF) {
        rlog(AV_LOG_FATAL, "Video encoding failed\n");
        exit_program(1);
    }
    // The encoder is drained, so the end is passed on for the bitstream filter to release what it
    // holds.
    if (ret == AVERROR_EOF)
        output_packet(of, pkt, ost, true);
}

void do_audio_out(OutputFile* of, OutputStream* ost, AVFrame* frame)
{
    // The audio counterpart of do_video_out and encode_video_frame. Nothing is dropped or repeated
    // here; a null frame flushes.
    AVCodecContext* enc = ost->enc_ctx;
    if (frame) {
        if (ost->frame_number >= ost->max_frames) {
            close_output_stream(ost);
            return;
        }
        // sync_opts still holds the end of the previous frame at this point, so the limit is
        // tested against where this frame is expected to start.
        if (!check_recording_time(ost))
            return;
        // A frame without a stamp, or with audio sync set below 0, continues where the last one
        // ended. After a frame at 1024 with 1024 samples that is 2048.
        if (frame->pts == AV_NOPTS_VALUE || g_opt.audio_sync_method < 0)
            frame->pts = ost->sync_opts;
        ost->sync_opts = frame->pts + frame->nb_samples;
        ost->frames_encoded++;
        ost->samples_encoded += uint64_t(frame->nb_samples);
        ost->frame_number++;
    }
    int ret = avcodec_send_frame(enc, frame);
    if (ret < 0 && !(ret == AVERROR_EOF && !frame)) {
        rlog(AV_LOG_FATAL, "Audio encoding failed\n");
        exit_program(1);
    }
    AVPacket* pkt = ost->pkt;
    while ((ret = avcodec_receive_packet(enc, pkt)) >= 0)
        output_packet(of, pkt, ost, false);
    if (ret != AVERROR(EAGAIN) && ret != AVERROR_EOF) {
        rlog(AV_LOG_FATAL, "Audio encoding failed\n");
        exit_program(1);
    }
    if (ret == AVERROR_EOF)
        output_packet(of, pkt, ost, true);
}

// Moves finished frames from the filter graphs to the encoders and opens an encoder the first time
// its graph is found configured. With flush set, a sink at its end also ends its encoder. It
// returns 0; an encoder that cannot be opened ends the run through exit_program.
int reap_filters(int flush)
{
    for (auto& up : g_run.output_streams) {
        OutputStream* ost = up.get();
        // Copied streams and subtitle encoders have no filter, and a graph may still wait for its
        // input format. Both are passed over.
        if (!ost->filter || !ost->filter->graph->graph || !ost->filter->filter)
            continue;
        if (!ost->initialized) {
            int ret = init_output_stream(ost);
            if (ret < 0) {
                rlog(AV_LOG_ERROR, "Error initializing output stream %d:%d -- %s\n", ost->file_index, ost->index,
                     errText(ret).c_str());
                exit_program(1);
            }
        }
        OutputFile* of = fileOf(ost);
        AVFilterContext* sink = ost->filter->filter;
        AVFrame* frame = ost->filtered_frame;
        while (true) {
            // The flag takes what already waits in the sink without asking the graph for more.
            // Asking is left to transcode_from_filter, which can then see which input is short of
            // data.
            int ret = av_buffersink_get_frame_flags(sink, frame, AV_BUFFERSINK_FLAG_NO_REQUEST);
            if (ret < 0) {
                if (ret != AVERROR(EAGAIN) && ret != AVERROR_EOF)
                    rlog(AV_LOG_WARNING, "Error in av_buffersink_get_frame_flags(): %s\n", errText(ret).c_str());
                else if (flush && ret == AVERROR_EOF && !ost->eof_sent && !(ost->finished & ENCODER_FINISHED)) {
                    ost->eof_sent = true;
                    if (ost->enc_ctx->codec_type == AVMEDIA_TYPE_VIDEO)
                        do_video_out(of, ost, nullptr, 0, 1);
                    else
                        do_audio_out(of, ost, nullptr);
                    ost->finished |= ENCODER_FINISHED;
                }
                break;
            }
            // A finished stream still takes its frames and throws them away, so they do not pile
            // up in a graph that other outputs share.
            if (ost->finished) {
                av_frame_unref(frame);
                continue;
            }
            double float_pts = double(ost->sync_opts);
            if (frame->pts != AV_NOPTS_VALUE) {
                // The frame's time in encoder units with the fraction kept:
                // both terms in a finer time base, so an output start between
                // two frames leaves the first one half a slot late (and the
                // constant rate repeats it), and nudged off exact halves.
                int64_t start_time = (of->start_time == AV_NOPTS_VALUE) ? 0 : of->start_time;
                AVRational filter_tb = av_buffersink_get_time_base(sink);
                AVRational tb = ost->enc_ctx->time_base;
                // As many extra bits as fit, up to 16. For 1/25, log2 is 4 and 29 - 4 is cut to
                // 16, so the fine unit is 1/65536 of a frame; for 1/48000 it is 14 bits.
                const int extra_bits = av_clip(29 - av_log2(unsigned(tb.den)), 0, 16);
                AVRational fine = tb;
                fine.den <<= extra_bits;
                float_pts = double(av_rescale_q(frame->pts, filter_tb, fine) - av_rescale_q(start_time, AV_TIME_BASE_Q, fine));
                float_pts /= double(1 << extra_bits);
                // Half of the smallest fine step, added away from zero. It settles which way a
                // time exactly between two slots is rounded.
                float_pts += FFSIGN(float_pts) * 1.0 / (1 << 17);
                frame->pts = av_rescale_q(frame->pts, filter_tb, tb) - av_rescale_q(start_time, AV_TIME_BASE_Q, tb);
            }
            if (av_buffersink_get_type(sink) == AVMEDIA_TYPE_VIDEO)
                do_video_out(of, ost, frame, float_pts, videoFrameDuration(ost, sink, frame));
            else
                do_audio_out(of, ost, frame);
            av_frame_unref(frame);
        }
    }
    return 0;
}

// ---- decoding ----

int configure_and_start(FilterGraph* fg)
{
    // Used for the first configuration as well as for later ones, after a change of the input's
    // format.
    int ret = configure_filtergraph(fg);
    if (ret < 0) {
        rlog(AV_LOG_ERROR, "Error reinitializing filters!\n");
        return ret;
    }
    return 0;
}

// Feeds one decoded frame into a graph input, and builds or rebuilds the graph first when the
// frame's parameters call for it.
int ifilter_send_frame(InputFilter* ifilter, AVFrame* frame)
{
    FilterGraph* fg = ifilter->graph;
    bool need_reinit = ifilter_needs_reconfig(ifilter, frame);
    if (need_reinit) {
        int ret = ifilter_parameters_from_frame(ifilter, frame);
        if (ret < 0)
            return ret;
        // With reinit_filters at 0 a graph that already runs is kept in spite of the change. The
        // first configuration is not affected.
        if (fg->graph && ifilter->ist->reinit_filters == 0)
            need_reinit = false;
    }
    if (need_reinit || !fg->graph) {
        // Frames still inside the old graph are drained before it is replaced.
        if (fg->graph) {
            // A null frame marks the end on each input, which lets filters release what they hold.
            // The call with 0 then collects these frames without ending the encoders, since the
            // new graph will feed them further.
            for (auto& i : fg->inputs)
                if (i->filter)
                    av_buffersrc_add_frame(i->filter, nullptr);
            reap_filters(0);
        }
        for (auto& i : fg->inputs)
            if (i->format < 0)
                return 0; // another input has no parameters yet
        int ret = configure_and_start(fg);
        if (ret < 0)
            return ret;
    }
    // KEEP_REF leaves the caller its own reference, as send_frame_to_filters offers the same frame
    // to several graphs. PUSH runs the frame through the graph at once, so it can be waiting at
    // the sink when reap_filters looks.
    int ret = av_buffersrc_add_frame_flags(ifilter->filter, frame, AV_BUFFERSRC_FLAG_PUSH | AV_BUFFERSRC_FLAG_KEEP_REF);
    if (ret < 0 && ret != AVERROR_EOF) {
        rlog(AV_LOG_ERROR, "Error while filtering: %s\n", errText(ret).c_str());
        return ret;
    }
    return 0;
}

int ifilter_send_eof(InputFilter* ifilter)
{
    // Set first and kept even on the early return below, so transcode does not try to close this
    // input again at the end.
    ifilter->eof = true;
    FilterGraph* fg = ifilter->graph;
    if (!fg->graph) {
        // The stream never gave a frame: configure from what probing found.
        for (auto& i : fg->inputs)
            if (i->format < 0)
                return 0;
        int ret = configure_and_start(fg);
        if (ret < 0)
            return ret;
    }
    if (ifilter->filter) {
        // No end time is given, so the filters work out the end from the frames they had. With
        // PUSH the end travels through the graph right away.
        int ret = av_buffersrc_close(ifilter->filter, AV_NOPTS_VALUE, AV_BUFFERSRC_FLAG_PUSH);
        if (ret < 0)
            return ret;
    }
    return 0;
}

int send_frame_to_filters(InputStream* ist, AVFrame* frame)
{
    for (InputFilter* f : ist->filters) {
        int ret = ifilter_send_frame(f, frame);
        // EOF means this graph wants no more frames, for example after a trim. The other graphs
        // fed by the stream still get theirs, so it does not count as an error.
        if (ret == AVERROR_EOF)
            ret = 0;
        if (ret < 0) {
            rlog(AV_LOG_ERROR, "Failed to inject frame into filter network: %s\n", errText(ret).c_str());
            return ret;
        }
    }
    return 0;
}

// A failed decoding call counts as a decoding error; with -xerror it ends the run.
void decode_error(InputStream* ist, int ret)
{
    // The count is kept beside decode_ok, which counts successes. Without -xerror decoding goes on
    // with the next packet.
    g_run.decode_errors++;
    rlog(AV_LOG_ERROR, "Error while decoding stream #%d:%d: %s\n", ist->file_index, ist->st->index,
         errText(ret).c_str());
    if (g_opt.exit_on_error)
        exit_program(1);
}

// Gives the decoder one packet, or null to drain it, and passes on the frames that come out. It
// returns AVERROR_EOF when the decoder is drained, 0 when it wants more input or a decoding error
// was counted, and another negative value if filtering failed.
int decode_stream(InputStream* ist, const AVPacket* pkt, bool* got_output)
{
    int ret = avcodec_send_packet(ist->dec_ctx, pkt);
    if (ret < 0 && ret != AVERROR_EOF && ret != AVERROR(EAGAIN)) {
        decode_error(ist, ret);
        return 0;
    }
    AVFrame* frame = ist->decoded_frame;
    // Frames are received until the decoder reports EAGAIN, so it has room again when the next
    // packet is sent.
    while (true) {
        ret = avcodec_receive_frame(ist->dec_ctx, frame);
        if (ret == AVERROR(EAGAIN) || ret == AVERROR_EOF)
            return ret == AVERROR_EOF ? AVERROR_EOF : 0;
        if (ret < 0) {
            decode_error(ist, ret);
            return 0;
        }
        g_run.decode_ok++;
        *got_output = true;
        if (ist->hwaccel_active && frame->format == ist->hwaccel_pix_fmt) {
            // The frame is still in the memory of the hardware device. If fetching it fails, the
            // frame is given up and counted as an error, and the loop goes on.
            ret = hw_retrieve_data(ist, frame);
            if (ret < 0) {
                av_frame_unref(frame);
                decode_error(ist, ret);
                continue;
            }
        }
        // libavcodec's estimate from both pts and dts, which also covers files where one of them
        // is missing or broken.
        frame->pts = frame->best_effort_timestamp;
        if (ist->dec_ctx->codec_type == AVMEDIA_TYPE_AUDIO) {
            ist->samples_decoded += uint64_t(frame->nb_samples);
            // Audio is given times in samples, so consecutive frames join exactly. next_pts is
            // kept in microseconds and supplies the time of a frame without a stamp: after a frame
            // at 48000 with 1024 samples at 48 kHz it is 1021333.
            AVRational tb = AVRational{1, frame->sample_rate};
            if (frame->pts != AV_NOPTS_VALUE) {
                frame->pts = av_rescale_q(frame->pts, ist->st->time_base, tb);
                ist->next_pts = av_rescale_q(frame->pts + frame->nb_samples, tb, AV_TIME_BASE_Q);
            } else if (ist->next_pts != AV_NOPTS_VALUE) {
                frame->pts = av_rescale_q(ist->next_pts, AV_TIME_BASE_Q, tb);
                ist->next_pts += av_rescale_q(frame->nb_samples, tb, AV_TIME_BASE_Q);
            }
        }
        ist->frames_decoded++;
        ret = send_frame_to_filters(ist, frame);
        // The graphs hold references of their own, so the frame can be emptied here for the next
        // turn.
        av_frame_unref(frame);
        if (ret < 0)
            return ret;
    }
}

void do_subtitle_out(OutputFile* of, OutputStream* ost, AVSubtitle* sub)
{
    // Encodes one decoded subtitle and hands it to the muxer. Its pts is in microseconds while the
    // display window is in milliseconds relative to it, and both are merged into a single start
    // and a duration.
    if (sub->pts == AV_NOPTS_VALUE) {
        rlog(AV_LOG_ERROR, "Subtitle packets must have a pts\n");
        if (g_opt.exit_on_error)
            exit_program(1);
        return;
    }
    if (ost->frame_number >= ost->max_frames) {
        close_output_stream(ost);
        return;
    }
    const int64_t start_time = (of->start_time == AV_NOPTS_VALUE) ? 0 : of->start_time;
    int64_t pts = sub->pts - start_time;
    // pts is relative to the output's start here, so it can be compared directly with the
    // recording time.
    if (of->recording_time != INT64_MAX && pts >= of->recording_time) {
        close_output_stream(ost);
        return;
    }
    // The display window starts with the packet.
    pts += av_rescale_q(sub->start_display_time, AVRational{1, 1000}, AV_TIME_BASE_Q);
    // The length of the window in milliseconds. With pts 10 s and a window from 500 to 2500 ms,
    // the packet starts at 10.5 s and lasts 2000 ms.
    const uint32_t end = sub->end_display_time - sub->start_display_time;
    const uint32_t start_display = sub->start_display_time;
    sub->pts = pts;
    sub->end_display_time = end;
    sub->start_display_time = 0;
    // The encoder writes into a buffer of fixed size, so a megabyte is reserved first and
    // av_shrink_packet cuts the packet to the n bytes used.
    const int size = 1 << 20;
    AVPacket* pkt = ost->pkt;
    if (av_new_packet(pkt, size) < 0)
        exit_program(1);
    ost->frames_encoded++;
    const int n = avcodec_encode_subtitle(ost->enc_ctx, pkt->data, size, sub);
    sub->start_display_time = start_display;
    if (n < 0) {
        av_packet_unref(pkt);
        rlog(AV_LOG_FATAL, "Subtitle encoding failed\n");
        exit_program(1);
    }
    av_shrink_packet(pkt, n);
    pkt->pts = av_rescale_q(pts, AV_TIME_BASE_Q, ost->mux_timebase);
    // Subtitles are not reordered, so both stamps are the same.
    pkt->dts = pkt->pts;
    pkt->duration = av_rescale_q(end, AVRational{1, 1000}, ost->mux_timebase);
    ost->frame_number++;
    output_packet(of, pkt, ost, false);
}

void decode_subtitle(InputStream* ist, const AVPacket* pkt)
{
    AVSubtitle sub;
    int got = 0;
    int ret = avcodec_decode_subtitle2(ist->dec_ctx, &sub, &got, const_cast<AVPacket*>(pkt));
    if (ret < 0) {
        decode_error(ist, ret);
        return;
    }
    // A packet may carry no complete subtitle; nothing was filled in that would need freeing.
    if (!got)
        return;
    g_run.decode_ok++;
    ist->frames_decoded++;
    // Comes before the encoders, because do_subtitle_out rewrites the times inside sub.
    sub2video_update(ist, &sub);
    // Output streams name their source by its index in input_streams, so the index of this stream
    // is looked up first.
    int ist_index = -1;
    for (size_t i = 0; i < g_run.input_streams.size(); i++)
        if (g_run.input_streams[i].get() == ist)
            ist_index = int(i);
    for (auto& up : g_run.output_streams) {
        OutputStream* ost = up.get();
        if (ost->source_index == ist_index && ost->encoding_needed && ost->initialized && !ost->finished &&
            ost->enc_ctx->codec_type == AVMEDIA_TYPE_SUBTITLE)
            do_subtitle_out(fileOf(ost), ost, &sub);
    }
    avsubtitle_free(&sub);
}

// Sends a packet on without decoding, or a null one as the end of the stream. Tests for the start
// and the length of the output come first, then the times are moved to the output's time base and
// origin.
void do_streamcopy(InputStream* ist, OutputStream* ost, const AVPacket* pkt)
{
    OutputFile* of = fileOf(ost);
    InputFile* f = g_run.input_files[size_t(ist->file_index)].get();
    int64_t start_time = (of->start_time == AV_NOPTS_VALUE) ? 0 : of->start_time;
    int64_t ost_tb_start_time = av_rescale_q(start_time, AV_TIME_BASE_Q, ost->mux_timebase);
    AVPacket* opkt = ost->pkt;

    if (!pkt) {
        output_packet(of, opkt, ost, true);
        return;
    }
    // A copied stream has to begin with a key frame, since the frames after it depend on it. The
    // packets before it are skipped unless copy_initial_nonkeyframes is set. Once frame_number is
    // above 0 the test no longer applies.
    if (!ost->frame_number && !(pkt->flags & AV_PKT_FLAG_KEY) && !ost->copy_initial_nonkeyframes)
        return;
    if (!ost->frame_number && !ost->copy_prior_start) {
        int64_t comp_start = start_time;
        // When the original stamps are kept, the start is the later one of the output's start and
        // the input's start with its offset added.
        if (g_opt.copy_ts && f->start_time != AV_NOPTS_VALUE)
            comp_start = FFMAX(start_time, f->start_time + f->ts_offset);
        if (pkt->pts == AV_NOPTS_VALUE ? ist->pts < comp_start
                                       : pkt->pts < av_rescale_q(comp_start, AV_TIME_BASE_Q, ist->st->time_base))
            return;
    }
    // ist->pts counts from the input, so the output's start is added: a start of 5 s and a length
    // of 10 s close the stream at 15 s.
    if (of->recording_time != INT64_MAX && ist->pts >= of->recording_time + start_time) {
        close_output_stream(ost);
        return;
    }
    if (f->recording_time != INT64_MAX) {
        int64_t fst = 0;
        if (g_opt.copy_ts) {
            fst = f->ctx->start_time != AV_NOPTS_VALUE ? f->ctx->start_time : 0;
            fst += f->start_time != AV_NOPTS_VALUE ? f->start_time : 0;
        }
        if (ist->pts >= f->recording_time + fst) {
            close_output_stream(ost);
            return;
        }
    }
    // Makes opkt a second reference to the same data. The stamps can be changed in it while the
    // caller's packet stays as it was for other outputs.
    if (av_packet_ref(opkt, pkt) < 0)
        exit_program(1);
    if (pkt->pts != AV_NOPTS_VALUE)
        opkt->pts = av_rescale_q(pkt->pts, ist->st->time_base, ost->mux_timebase) - ost_tb_start_time;
    // Without a dts the time predicted for the stream is used, which is in microseconds and so
    // needs a different source time base.
    if (pkt->dts == AV_NOPTS_VALUE)
        opkt->dts = av_rescale_q(ist->dts, AV_TIME_BASE_Q, ost->mux_timebase);
    else
        opkt->dts = av_rescale_q(pkt->dts, ist->st->time_base, ost->mux_timebase);
    opkt->dts -= ost_tb_start_time;
    opkt->duration = av_rescale_q(pkt->duration, ist->st->time_base, ost->mux_timebase);
    ost->frame_number++;
    output_packet(of, opkt, ost, false);
}

// Tells whether a packet of ist belongs in ost now: it must be the stream's source, still open,
// and the input must have reached the output's start time.
bool check_output_constraints(InputStream* ist, OutputStream* ost)
{
    OutputFile* of = fileOf(ost);
    int ist_index = -1;
    for (size_t i = 0; i < g_run.input_streams.size(); i++)
        if (g_run.input_streams[i].get() == ist)
            ist_index = int(i);
    if (ost->source_index != ist_index)
        return false;
    if (ost->finished)
        return false;
    if (of->start_time != AV_NOPTS_VALUE && ist->pts < of->start_time)
        return false;
    return true;
}

// Decodes or copies one packet (none at the end of the input).
int process_input_packet(InputStream* ist, const AVPacket* pkt, bool no_eof)
{
    bool eof_reached = false;
    if (!ist->saw_first_ts) {
        // With B-frames decoding starts ahead of display, so the first dts is set back by the
        // reorder delay: 2 frames at 25 fps give -80000 us. Without a known rate it starts at 0.
        ist->dts = ist->st->avg_frame_rate.num ? -ist->dec_ctx->has_b_frames * AV_TIME_BASE / av_q2d(ist->st->avg_frame_rate) : 0;
        ist->pts = 0;
        if (pkt && pkt->pts != AV_NOPTS_VALUE && !ist->decoding_needed) {
            ist->dts += av_rescale_q(pkt->pts, ist->st->time_base, AV_TIME_BASE_Q);
            ist->pts = ist->dts;
        }
        ist->saw_first_ts = 1;
    }
    if (ist->next_dts == AV_NOPTS_VALUE)
        ist->next_dts = ist->dts;
    if (ist->next_pts == AV_NOPTS_VALUE && ist->st->codecpar->codec_type != AVMEDIA_TYPE_AUDIO)
        ist->next_pts = ist->pts;

    if (pkt && pkt->dts != AV_NOPTS_VALUE) {
        // A real dts replaces the prediction. For video that is decoded the pts is left alone,
        // because reordering makes the dts of a packet differ from its display time.
        ist->next_dts = ist->dts = av_rescale_q(pkt->dts, ist->st->time_base, AV_TIME_BASE_Q);
        if (ist->dec_ctx->codec_type != AVMEDIA_TYPE_VIDEO || !ist->decoding_needed)
            ist->next_pts = ist->pts = ist->dts;
    }
    if (pkt && pkt->pts != AV_NOPTS_VALUE && !ist->decoding_needed)
        ist->pts = av_rescale_q(pkt->pts, ist->st->time_base, AV_TIME_BASE_Q);

    if (ist->decoding_needed && ist->dec_ctx->codec_type == AVMEDIA_TYPE_SUBTITLE) {
        if (pkt) {
            decode_subtitle(ist, pkt);
        } else {
            eof_reached = true;
            // The canvas is cleared at the end of its last subtitle, then its graph inputs end.
            sub2video_flush(ist);
            for (InputFilter* f : ist->filters) {
                if (!f->eof && ifilter_send_eof(f) < 0) {
                    rlog(AV_LOG_FATAL, "Error marking filters as finished\n");
                    exit_program(1);
                }
            }
        }
    } else if (ist->decoding_needed) {
        bool got_output = false;
        int ret = decode_stream(ist, pkt, &got_output);
        if (ret == AVERROR_EOF)
            eof_reached = true;
        else if (ret < 0)
            return ret;
        // The graph inputs are closed after the decoder reports its end, so the frames it held
        // back are filtered first.
        if (!pkt && eof_reached) {
            for (InputFilter* f : ist->filters) {
                int r = ifilter_send_eof(f);
                if (r < 0) {
                    rlog(AV_LOG_FATAL, "Error marking filters as finished\n");
                    exit_program(1);
                }
            }
        }
    }

    // advance the predicted next time
    if (pkt) {
        // The length of the packet in microseconds, used to predict the next one: its own duration
        // if known, else one frame of video (40000 at 25 fps) or of audio (1024 samples at 48 kHz
        // are 21333). process_input compares the next dts with this prediction to find jumps.
        int64_t dur = 0;
        if (pkt->duration > 0)
            dur = av_rescale_q(pkt->duration, ist->st->time_base, AV_TIME_BASE_Q);
        else if (ist->st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
            AVRational fr = ist->framerate.num ? ist->framerate : ist->st->avg_frame_rate;
            if (fr.num)
                dur = av_rescale_q(1, av_inv_q(fr), AV_TIME_BASE_Q);
        } else if (ist->st->codecpar->codec_type == AVMEDIA_TYPE_AUDIO && ist->st->codecpar->sample_rate) {
            dur = int64_t(AV_TIME_BASE) * ist->st->codecpar->frame_size / ist->st->codecpar->sample_rate;
        }
        ist->next_dts += dur;
        if (!ist->decoding_needed)
            ist->next_pts += dur;
    }

    // Copied outputs are served here even if the same input is also decoded for other outputs.
    // Encoded ones got their data through the filters or decode_subtitle above.
    for (auto& up : g_run.output_streams) {
        OutputStream* ost = up.get();
        if (ost->encoding_needed || !check_output_constraints(ist, ost))
            continue;
        do_streamcopy(ist, ost, pkt);
    }
    (void)no_eof;
    // 1 while there may be more to come, 0 once the end was reached; process_input relies on this
    // when it drains the decoders.
    return !eof_reached;
}

void finish_copy_streams_of(int file_index)
{
    InputFile* ifile = g_run.input_files[size_t(file_index)].get();
    // Copied streams and subtitle encoders have no filter sink that could report the end, so they
    // are closed here when their input file ends.
    for (auto& up : g_run.output_streams) {
        OutputStream* ost = up.get();
        InputStream* ist = sourceOf(ost);
        if (ist && ist->file_index == file_index && (ost->stream_copy || ost->enc_ctx->codec_type == AVMEDIA_TYPE_SUBTITLE)) {
            // The bitstream filter is drained before the stream is marked as finished, and just if
            // a header exists for its packets to follow.
            if (!(ost->finished & ENCODER_FINISHED) && fileOf(ost)->header_written)
                output_packet(fileOf(ost), ost->pkt, ost, true);
            close_output_stream(ost);
        }
    }
    (void)ifile;
}

int seek_to_start(InputFile* ifile)
{
    // Goes back for another pass of a looping input. The target and the upper bound are both the
    // start time, so the demuxer may land before it but not after it.
    int ret = avformat_seek_file(ifile->ctx, -1, INT64_MIN, ifile->ctx->start_time, ifile->ctx->start_time, 0);
    if (ret < 0)
        return ret;
    int64_t duration = 0;
    for (int i = 0; i < ifile->nb_streams; i++) {
        InputStream* ist = g_run.input_streams[size_t(ifile->ist_index + i)].get();
        if (ist->max_pts > ist->min_pts) {
            int64_t d = ist->max_pts - ist->min_pts;
            AVRational fr = ist->st->avg_frame_rate;
            // The stamps mark where frames start, so the last frame's length is added. 250 frames
            // at 25 fps span 0 to 249, and the extra frame makes it 250, or 10 s. Without it the
            // next pass would begin on top of the last frame.
            if (fr.num)
                d += av_rescale_q(1, av_inv_q(fr), ist->st->time_base);
            duration = FFMAX(duration, av_rescale_q(d, ist->st->time_base, AV_TIME_BASE_Q));
        }
    }
    ifile->duration += duration;
    ifile->time_base = AV_TIME_BASE_Q;
    // A positive number counts down to 0. A negative one is not changed and so keeps process_input
    // looping without end.
    if (ifile->loop > 0)
        ifile->loop--;
    return ret;
}

// Body of the reader thread: reads packets of one input ahead into a bounded queue. It ends on a
// read error, at the end of the file or when the InputThread is closed. recv_error then tells
// get_input_packet why nothing more comes.
void input_thread(InputFile* f)
{
    InputThread* t = f->reader.get();
    while (true) {
        AVPacket* pkt = av_packet_alloc();
        int ret = pkt ? av_read_frame(f->ctx, pkt) : AVERROR(ENOMEM);
        // The source has nothing yet. The thread waits 10 ms without holding the mutex, then looks
        // whether it should stop, since this path does not reach the wait below.
        if (ret == AVERROR(EAGAIN)) {
            av_packet_free(&pkt);
            av_usleep(10000);
            std::lock_guard<std::mutex> lock(t->mutex);
            if (t->closed)
                return;
            continue;
        }
        std::unique_lock<std::mutex> lock(t->mutex);
        if (ret < 0) {
            av_packet_free(&pkt);
            t->recv_error = ret;
            t->changed.notify_all();
            return;
        }
        if (t->queue.size() >= t->capacity && t->non_blocking && !t->warned) {
            t->warned = true;
            rlog(AV_LOG_WARNING, "Thread message queue blocking; consider raising the thread_queue_size option "
                                 "(current value: %d)\n",
                 int(t->capacity));
        }
        // A full queue holds the reader back, so a fast input cannot fill the memory. The wait
        // also ends when the queue is closed, and the packet in hand is then freed here, as nobody
        // else owns it.
        t->changed.wait(lock, [t] { return t->closed || t->queue.size() < t->capacity; });
        if (t->closed) {
            av_packet_free(&pkt);
            t->recv_error = AVERROR_EOF;
            return;
        }
        t->queue.push_back(pkt);
        t->changed.notify_all();
    }
}

int get_input_packet(InputFile* f, AVPacket* pkt)
{
    // Reading at natural speed: if a stream's time is ahead of the clock, the caller is told to
    // come back. At dts 3 s and 2.5 s after the start, nothing is read yet.
    if (f->rate_emu) {
        for (int i = 0; i < f->nb_streams; i++) {
            InputStream* ist = g_run.input_streams[size_t(f->ist_index + i)].get();
            int64_t pts = av_rescale(ist->dts, 1000000, AV_TIME_BASE);
            int64_t now = av_gettime_relative() - ist->start;
            if (pts > now)
                return AVERROR(EAGAIN);
        }
    }
    InputThread* t = f->reader.get();
    // Without a reader thread the file is read directly on the run's thread.
    if (!t)
        return av_read_frame(f->ctx, pkt);
    std::unique_lock<std::mutex> lock(t->mutex);
    // For a seekable input, waiting is worth it, as data will come soon. For a live one the call
    // returns EAGAIN, so the other inputs can be served meanwhile.
    if (!t->non_blocking)
        t->changed.wait(lock, [t] { return !t->queue.empty() || t->recv_error; });
    // The error is reported once the queue is empty, so packets read before the end are all
    // delivered. It is not cleared, so later calls see it again.
    if (t->queue.empty())
        return t->recv_error ? t->recv_error : AVERROR(EAGAIN);
    AVPacket* p = t->queue.front();
    t->queue.pop_front();
    t->changed.notify_all();
    lock.unlock();
    av_packet_move_ref(pkt, p);
    av_packet_free(&p);
    return 0;
}

int process_input(int file_index)
{
    InputFile* ifile = g_run.input_files[size_t(file_index)].get();
    AVFormatContext* is = ifile->ctx;
    AVPacket* pkt = av_packet_alloc();
    // Frees the packet on whichever return is taken below.
    struct PktGuard {
        AVPacket** p;
        ~PktGuard() { av_packet_free(p); }
    } guard{&pkt};

    // Reads one packet of a file, corrects its stamps and passes it to process_input_packet.
    // EAGAIN has two meanings for transcode_step: no data yet if eagain is set, or the file has
    // ended if eof_reached is set.
    int ret = get_input_packet(ifile, pkt);
    if (ret == AVERROR(EAGAIN)) {
        ifile->eagain = 1;
        return ret;
    }
    if (ret < 0 && ifile->loop) {
        for (int i = 0; i < ifile->nb_streams; i++) {
            InputStream* ist = g_run.input_streams[size_t(ifile->ist_index + i)].get();
            if (ist->decoding_needed) {
                process_input_packet(ist, nullptr, true);
                // The decoder was drained and refuses packets until it is flushed, so this is
                // needed before the next pass.
                avcodec_flush_buffers(ist->dec_ctx);
            }
        }
        ret = seek_to_start(ifile);
        if (ret < 0)
            rlog(AV_LOG_WARNING, "Seek to start failed.\n");
        else
            ret = get_input_packet(ifile, pkt);
        if (ret == AVERROR(EAGAIN)) {
            ifile->eagain = 1;
            return ret;
        }
    }
    if (ret < 0) {
        if (ret != AVERROR_EOF) {
            print_error(is->url, ret);
            if (g_opt.exit_on_error)
                exit_program(1);
        }
        for (int i = 0; i < ifile->nb_streams; i++) {
            InputStream* ist = g_run.input_streams[size_t(ifile->ist_index + i)].get();
            if (ist->decoding_needed) {
                int r = process_input_packet(ist, nullptr, false);
                // The decoder is not drained yet. The next call meets the same end of file and
                // comes back here, until each decoder reports its end.
                if (r > 0)
                    return 0;
            }
        }
        finish_copy_streams_of(file_index);
        ifile->eof_reached = 1;
        return AVERROR(EAGAIN);
    }

    // A packet came in, so streams and files that had nothing to offer are worth asking again.
    for (auto& up : g_run.output_streams)
        up->unavailable = 0;
    for (auto& f : g_run.input_files)
        f->eagain = 0;

    if (g_opt.do_pkt_dump)
        av_pkt_dump_log2(nullptr, AV_LOG_INFO, pkt, g_opt.do_hex_dump, is->streams[pkt->stream_index]);

    // Some formats announce streams in the middle of a file. These have no InputStream, so their
    // packets are ignored; nb_streams_warn makes sure each new one is reported once.
    if (pkt->stream_index >= ifile->nb_streams) {
        if (pkt->stream_index >= ifile->nb_streams_warn) {
            rlog(AV_LOG_WARNING, "New %s stream %d:%d at pos:%" PRId64 " and DTS:%ss\n",
                 av_get_media_type_string(is->streams[pkt->stream_index]->codecpar->codec_type), file_index,
                 pkt->stream_index, pkt->pos,
                 pkt->dts == AV_NOPTS_VALUE
                     ? "NOPTS"
                     : std::to_string(pkt->dts * av_q2d(is->streams[pkt->stream_index]->time_base)).c_str());
            ifile->nb_streams_warn = pkt->stream_index + 1;
        }
        return 0;
    }
    InputStream* ist = g_run.input_streams[size_t(ifile->ist_index + pkt->stream_index)].get();
    ist->data_size += uint64_t(pkt->size);
    ist->nb_packets++;
    if (ist->discard)
        return 0;
    if (pkt->flags & AV_PKT_FLAG_CORRUPT) {
        rlog(g_opt.exit_on_error ? AV_LOG_FATAL : AV_LOG_WARNING, "%s: corrupt input packet in stream %d\n", is->url,
             pkt->stream_index);
        if (g_opt.exit_on_error)
            exit_program(1);
    }

    // The time taken by earlier passes of a looping input. It is added after the scaling below,
    // because it was measured on stamps that were already scaled.
    int64_t duration = av_rescale_q(ifile->duration, ifile->time_base, ist->st->time_base);
    if (pkt->dts != AV_NOPTS_VALUE)
        pkt->dts += av_rescale_q(ifile->ts_offset, AV_TIME_BASE_Q, ist->st->time_base);
    if (pkt->pts != AV_NOPTS_VALUE)
        pkt->pts += av_rescale_q(ifile->ts_offset, AV_TIME_BASE_Q, ist->st->time_base);
    if (ist->disc_offset) {
        // A stream that jumped earlier keeps its own correction (see below).
        const int64_t d = av_rescale_q(ist->disc_offset, AV_TIME_BASE_Q, ist->st->time_base);
        if (pkt->dts != AV_NOPTS_VALUE)
            pkt->dts += d;
        if (pkt->pts != AV_NOPTS_VALUE)
            pkt->pts += d;
    }
    // The offsets go in before the scaling and are scaled with the stamp: 100 plus an offset of 50
    // at scale 2 gives 300.
    if (pkt->pts != AV_NOPTS_VALUE)
        pkt->pts = int64_t(double(pkt->pts) * ist->ts_scale);
    if (pkt->dts != AV_NOPTS_VALUE)
        pkt->dts = int64_t(double(pkt->dts) * ist->ts_scale);

    enum AVMediaType type = ist->st->codecpar->codec_type;
    if ((type == AVMEDIA_TYPE_VIDEO || type == AVMEDIA_TYPE_AUDIO) && pkt->dts != AV_NOPTS_VALUE &&
        ist->next_dts == AV_NOPTS_VALUE && !g_opt.copy_ts && (is->iformat->flags & AVFMT_TS_DISCONT) &&
        ifile->last_ts != AV_NOPTS_VALUE) {
        // The first packet of a stream has no prediction to be compared with, so it is measured
        // against the last dts seen in the file. Too large a distance moves the offset of the
        // whole file, and this packet with it.
        int64_t delta = av_rescale_q(pkt->dts, ist->st->time_base, AV_TIME_BASE_Q) - ifile->last_ts;
        if (delta < -1LL * g_opt.dts_delta_threshold * AV_TIME_BASE || delta > 1LL * g_opt.dts_delta_threshold * AV_TIME_BASE) {
            ifile->ts_offset -= delta;
            rlog(AV_LOG_DEBUG, "Inter stream timestamp discontinuity %" PRId64 ", new offset= %" PRId64 "\n", delta,
                 ifile->ts_offset);
            pkt->dts -= av_rescale_q(delta, AV_TIME_BASE_Q, ist->st->time_base);
            if (pkt->pts != AV_NOPTS_VALUE)
                pkt->pts -= av_rescale_q(delta, AV_TIME_BASE_Q, ist->st->time_base);
        }
    }
    if (pkt->pts != AV_NOPTS_VALUE)
        pkt->pts += duration;
    if (pkt->dts != AV_NOPTS_VALUE)
        pkt->dts += duration;
    if (pkt->pts != AV_NOPTS_VALUE) {
        ist->max_pts = FFMAX(pkt->pts, ist->max_pts);
        ist->min_pts = FFMIN(pkt->pts, ist->min_pts);
    }

    if ((type == AVMEDIA_TYPE_VIDEO || type == AVMEDIA_TYPE_AUDIO) && pkt->dts != AV_NOPTS_VALUE &&
        ist->next_dts != AV_NOPTS_VALUE && !g_opt.copy_ts) {
        int64_t pkt_dts = av_rescale_q(pkt->dts, ist->st->time_base, AV_TIME_BASE_Q);
        // The distance from the predicted dts. With a prediction of 100 s, a packet at 5 s and a
        // threshold of 10 s, delta is -95 s: the stream's offset grows by 95 s and the packet is
        // moved to 100 s.
        int64_t delta = pkt_dts - ist->next_dts;
        if (is->iformat->flags & AVFMT_TS_DISCONT) {
            // Formats with AVFMT_TS_DISCONT may restart their clock, so a jump is corrected. The
            // last test also catches small steps back, of more than 0.1 s behind the stream's
            // position.
            if (delta < -1LL * g_opt.dts_delta_threshold * AV_TIME_BASE ||
                delta > 1LL * g_opt.dts_delta_threshold * AV_TIME_BASE || pkt_dts + AV_TIME_BASE / 10 < FFMAX(ist->pts, ist->dts)) {
                // Each stream continues from its own end: at the joint of
                // concatenated transport streams the streams of the two parts
                // interleave, so one offset for the whole file would shift
                // the last packets of the first part along with the second.
                ist->disc_offset -= delta;
                rlog(AV_LOG_DEBUG, "timestamp discontinuity %" PRId64 ", new offset= %" PRId64 "\n", delta,
                     ist->disc_offset);
                pkt->dts -= av_rescale_q(delta, AV_TIME_BASE_Q, ist->st->time_base);
                if (pkt->pts != AV_NOPTS_VALUE)
                    pkt->pts -= av_rescale_q(delta, AV_TIME_BASE_Q, ist->st->time_base);
            }
        } else {
            // Other formats should not jump, so a stamp this far off is taken for damaged and
            // removed. dts and pts are judged apart, so one can survive without the other.
            if (delta < -1LL * g_opt.dts_error_threshold * AV_TIME_BASE ||
                delta > 1LL * g_opt.dts_error_threshold * AV_TIME_BASE) {
                rlog(AV_LOG_WARNING, "DTS %" PRId64 ", next:%" PRId64 " st:%d invalid dropping\n", pkt->dts,
                     ist->next_dts, pkt->stream_index);
                pkt->dts = AV_NOPTS_VALUE;
            }
            if (pkt->pts != AV_NOPTS_VALUE) {
                int64_t pkt_pts = av_rescale_q(pkt->pts, ist->st->time_base, AV_TIME_BASE_Q);
                delta = pkt_pts - ist->next_dts;
                if (delta < -1LL * g_opt.dts_error_threshold * AV_TIME_BASE ||
                    delta > 1LL * g_opt.dts_error_threshold * AV_TIME_BASE) {
                    rlog(AV_LOG_WARNING, "PTS %" PRId64 ", next:%" PRId64 " invalid dropping st:%d\n", pkt->pts,
                         ist->next_dts, pkt->stream_index);
                    pkt->pts = AV_NOPTS_VALUE;
                }
            }
        }
    }
    // Recorded after the corrections, as the reference for the first packet of another stream.
    if (pkt->dts != AV_NOPTS_VALUE)
        ifile->last_ts = av_rescale_q(pkt->dts, ist->st->time_base, AV_TIME_BASE_Q);

    sub2video_heartbeat(ist, pkt->pts);
    process_input_packet(ist, pkt, false);
    // Frames pushed through the graphs by this packet are encoded at once.
    reap_filters(0);
    return 0;
}

// ---- the loop ----

bool need_output()
{
    for (auto& up : g_run.output_streams) {
        OutputStream* ost = up.get();
        OutputFile* of = fileOf(ost);
        // A stream whose file has reached the size limit is not closed, but it no longer keeps the
        // run going. A file without a pb has no size to test.
        if (ost->finished || (of->ctx->pb && uint64_t(avio_tell(of->ctx->pb)) >= of->limit_filesize))
            continue;
        if (ost->frame_number >= ost->max_frames) {
            // One stream at its frame limit ends the whole file, since the others would have
            // nothing to be played with.
            for (unsigned j = 0; j < of->ctx->nb_streams; j++)
                close_output_stream(g_run.output_streams[size_t(of->ost_index) + j].get());
            continue;
        }
        return true;
    }
    return false;
}

OutputStream* choose_output()
{
    // Picks the stream that lags most, so the outputs advance together and the muxer has little to
    // hold back for interleaving. With video at 2.0 s and audio at 1.9 s, audio is next.
    int64_t opts_min = INT64_MAX;
    OutputStream* chosen = nullptr;
    for (auto& up : g_run.output_streams) {
        OutputStream* ost = up.get();
        int64_t opts = ost->last_mux_dts == AV_NOPTS_VALUE
                           ? INT64_MIN
                           : av_rescale_q(ost->last_mux_dts, ost->st->time_base, AV_TIME_BASE_Q);
        if (ost->last_mux_dts == AV_NOPTS_VALUE)
            rlog(AV_LOG_DEBUG, "cur_dts is invalid (this is harmless if it occurs once at the start per stream)\n");
        // A stream that is not set up yet goes first, because its file cannot get a header without
        // it.
        if (!ost->initialized && !ost->inputs_done)
            return ost->unavailable ? nullptr : ost;
        if (!ost->finished && opts < opts_min) {
            opts_min = opts;
            // If the stream that lags most has no data for now, the result is null rather than the
            // next best, and transcode_step then waits a little instead of letting the others run
            // ahead.
            chosen = ost->unavailable ? nullptr : ost;
        }
    }
    return chosen;
}

int transcode_from_filter(FilterGraph* graph, InputStream** best_ist)
{
    *best_ist = nullptr;
    // Asks the graph for a frame at the sink that is furthest behind. Success means a frame has
    // arrived; EAGAIN means the graph needs input, and the rest of the function finds out from
    // where.
    int ret = avfilter_graph_request_oldest(graph->graph);
    if (ret >= 0)
        return reap_filters(0);
    if (ret == AVERROR_EOF) {
        // The graph has ended, so the encoders are flushed first and their streams closed
        // afterwards. In the other order reap_filters would skip the flush for streams already
        // finished.
        ret = reap_filters(1);
        for (auto& o : graph->outputs)
            if (o->ost)
                close_output_stream(o->ost);
        return ret;
    }
    if (ret != AVERROR(EAGAIN))
        return ret;
    // The input that was asked in vain most often is the one holding up the graph. Files that are
    // at their end or have no data now are left out.
    int nb_requests_max = -1;
    for (auto& ifilter : graph->inputs) {
        InputStream* ist = ifilter->ist;
        if (g_run.input_files[size_t(ist->file_index)]->eagain || g_run.input_files[size_t(ist->file_index)]->eof_reached)
            continue;
        int nb_requests = ifilter->filter ? int(av_buffersrc_get_nb_failed_requests(ifilter->filter)) : 0;
        if (nb_requests > nb_requests_max) {
            nb_requests_max = nb_requests;
            *best_ist = ist;
        }
    }
    // No input can help at the moment, so the graph's outputs are set aside until process_input
    // gets a packet or transcode_step clears the flags.
    if (!*best_ist)
        for (auto& o : graph->outputs)
            if (o->ost)
                o->ost->unavailable = 1;
    return 0;
}

// One turn of the loop: choose an output, find the input it waits for and read one packet from it.
// 0 means carry on, AVERROR_EOF that nothing is left to do.
int transcode_step()
{
    OutputStream* ost = choose_output();
    if (!ost) {
        bool any_unavailable = false;
        for (auto& up : g_run.output_streams)
            if (up->unavailable && !up->finished)
                any_unavailable = true;
        // Outputs are just waiting, so their flags are cleared and the loop tries again after 10
        // ms, which keeps it from using a full CPU while a live input is silent.
        if (any_unavailable) {
            for (auto& up : g_run.output_streams)
                up->unavailable = 0;
            for (auto& f : g_run.input_files)
                f->eagain = 0;
            av_usleep(10000);
            return 0;
        }
        rlog(AV_LOG_VERBOSE, "No more inputs to read from, finishing.\n");
        return AVERROR_EOF;
    }
    InputStream* ist = nullptr;
    // A complex graph decides by itself which of its inputs to read next; if it names none, this
    // turn is over.
    if (ost->filter && ost->filter->graph->graph && !filtergraph_is_simple(ost->filter->graph)) {
        int ret = transcode_from_filter(ost->filter->graph, &ist);
        if (ret < 0)
            return ret;
        if (!ist)
            return 0;
    } else if (ost->filter && filtergraph_is_simple(ost->filter->graph)) {
        ist = ost->filter->graph->inputs[0]->ist;
        // A running graph can be done long before its input is (a time limit
        // trims its end): ask it first, so a finished output stops the reading
        // instead of draining the input, which may never end.
        if (ost->filter->graph->graph && !g_run.input_files[size_t(ist->file_index)]->eof_reached) {
            InputStream* wanted = nullptr;
            int ret = transcode_from_filter(ost->filter->graph, &wanted);
            if (ret < 0)
                return ret;
            // No input is wanted when the graph has delivered, has ended or cannot go on for now.
            // The loop then chooses again without reading.
            if (!wanted)
                return 0;
        }
    } else if (ost->filter) {
        // a complex graph not configured yet: read its first input
        ist = ost->filter->graph->inputs.empty() ? nullptr : ost->filter->graph->inputs[0]->ist;
    } else {
        ist = sourceOf(ost);
    }
    // Nothing feeds this stream, as with an attachment, so it is marked as done and does not keep
    // the loop alive.
    if (!ist) {
        ost->inputs_done = 1;
        ost->finished = ENCODER_FINISHED | MUXER_FINISHED;
        return 0;
    }
    InputFile* f = g_run.input_files[size_t(ist->file_index)].get();
    if (f->eof_reached) {
        // Everything of that input is in; let the stream end.
        ost->inputs_done = 1;
        // Called before the stream is closed, because reap_filters sends no flush to a stream that
        // is marked as finished.
        reap_filters(1);
        if (!ost->initialized) {
            rlog(AV_LOG_ERROR, "Output stream #%d:%d got no data from its input.\n", ost->file_index, ost->index);
            g_run.failed = true;
        }
        close_output_stream(ost);
        return 0;
    }
    int ret = process_input(ist->file_index);
    if (ret == AVERROR(EAGAIN)) {
        // The flag is set when the file has no data yet, but not when it has just ended; in that
        // case the next turn takes the branch for eof_reached.
        if (f->eagain)
            ost->unavailable = 1;
        return 0;
    }
    if (ret < 0)
        return ret == AVERROR_EOF ? 0 : ret;
    return reap_filters(0);
}

// ---- status report ----

void print_final_stats(int64_t total_size)
{
    uint64_t video_size = 0, audio_size = 0, extra_size = 0, other_size = 0, subtitle_size = 0, data_size = 0;
    float percent = -1.0;
    for (auto& up : g_run.output_streams) {
        OutputStream* ost = up.get();
        switch (ost->st->codecpar->codec_type) {
        case AVMEDIA_TYPE_VIDEO:
            video_size += ost->data_size;
            break;
        case AVMEDIA_TYPE_AUDIO:
            audio_size += ost->data_size;
            break;
        case AVMEDIA_TYPE_SUBTITLE:
            subtitle_size += ost->data_size;
            break;
        default:
            other_size += ost->data_size;
            break;
        }
        extra_size += uint64_t(ost->enc_ctx->extradata_size);
        data_size += ost->data_size;
    }
    // The share the container adds to the payload: 1050000 bytes written for 1000000 of packets
    // are 5 %. It stays "unknown" if the size could not be read or is below the sum of the
    // packets.
    if (data_size && total_size > 0 && uint64_t(total_size) >= data_size)
        percent = 100.0f * float(uint64_t(total_size) - data_size) / float(data_size);
    char pct[32];
    if (percent >= 0.0)
        snprintf(pct, sizeof pct, "%f%%", percent);
    else
        snprintf(pct, sizeof pct, "unknown");
    rlog(AV_LOG_INFO,
         "video:%1.0fkB audio:%1.0fkB subtitle:%1.0fkB other streams:%1.0fkB global headers:%1.0fkB muxing overhead: "
         "%s\n",
         video_size / 1024.0, audio_size / 1024.0, subtitle_size / 1024.0, other_size / 1024.0, extra_size / 1024.0, pct);

    for (size_t i = 0; i < g_run.input_files.size(); i++) {
        InputFile* f = g_run.input_files[i].get();
        uint64_t total_packets = 0, total_size2 = 0;
        rlog(AV_LOG_VERBOSE, "Input file #%zu (%s):\n", i, f->ctx->url);
        for (int j = 0; j < f->nb_streams; j++) {
            InputStream* ist = g_run.input_streams[size_t(f->ist_index + j)].get();
            enum AVMediaType type = ist->dec_ctx->codec_type;
            total_size2 += ist->data_size;
            total_packets += ist->nb_packets;
            rlog(AV_LOG_VERBOSE, "  Input stream #%zu:%d (%s): ", i, j, av_get_media_type_string(type));
            rlog(AV_LOG_VERBOSE, "%" PRIu64 " packets read (%" PRIu64 " bytes); ", ist->nb_packets, ist->data_size);
            if (ist->decoding_needed) {
                rlog(AV_LOG_VERBOSE, "%" PRIu64 " frames decoded", ist->frames_decoded);
                if (type == AVMEDIA_TYPE_AUDIO)
                    rlog(AV_LOG_VERBOSE, " (%" PRIu64 " samples)", ist->samples_decoded);
                rlog(AV_LOG_VERBOSE, "; ");
            }
            rlog(AV_LOG_VERBOSE, "\n");
        }
        rlog(AV_LOG_VERBOSE, "  Total: %" PRIu64 " packets (%" PRIu64 " bytes) demuxed\n", total_packets, total_size2);
    }
    for (size_t i = 0; i < g_run.output_files.size(); i++) {
        OutputFile* of = g_run.output_files[i].get();
        uint64_t total_packets = 0, total_size2 = 0;
        rlog(AV_LOG_VERBOSE, "Output file #%zu (%s):\n", i, of->ctx->url);
        for (unsigned j = 0; j < of->ctx->nb_streams; j++) {
            OutputStream* ost = g_run.output_streams[size_t(of->ost_index) + j].get();
            enum AVMediaType type = ost->st->codecpar->codec_type;
            total_size2 += ost->data_size;
            total_packets += ost->packets_written;
            rlog(AV_LOG_VERBOSE, "  Output stream #%zu:%u (%s): ", i, j, av_get_media_type_string(type));
            if (ost->encoding_needed) {
                rlog(AV_LOG_VERBOSE, "%" PRIu64 " frames encoded", ost->frames_encoded);
                if (type == AVMEDIA_TYPE_AUDIO)
                    rlog(AV_LOG_VERBOSE, " (%" PRIu64 " samples)", ost->samples_encoded);
                rlog(AV_LOG_VERBOSE, "; ");
            }
            rlog(AV_LOG_VERBOSE, "%" PRIu64 " packets muxed (%" PRIu64 " bytes); ", ost->packets_written,
                 ost->data_size);
            rlog(AV_LOG_VERBOSE, "\n");
        }
        rlog(AV_LOG_VERBOSE, "  Total: %" PRIu64 " packets (%" PRIu64 " bytes) muxed\n", total_packets, total_size2);
    }
    if (video_size + data_size + audio_size + subtitle_size + extra_size == 0) {
        // In the first of two passes an empty file is expected, so the hint about options is
        // printed just if some audio or video encoder was not in that mode.
        bool pass1_used = true;
        for (auto& up : g_run.output_streams) {
            const AVCodecContext* enc = up->enc_ctx;
            if (up->encoding_needed && (enc->codec_type == AVMEDIA_TYPE_VIDEO || enc->codec_type == AVMEDIA_TYPE_AUDIO) &&
                (enc->flags & (AV_CODEC_FLAG_PASS1 | AV_CODEC_FLAG_PASS2)) != AV_CODEC_FLAG_PASS1)
                pass1_used = false;
        }
        rlog(AV_LOG_WARNING, "Output file is empty, nothing was encoded ");
        rlog(AV_LOG_WARNING, pass1_used ? "\n" : "(check -ss / -t / -frames parameters if used)\n");
    }
}

} // namespace

// Appends to a fixed buffer within the room left.
static void appendf(char* buf, size_t size, const char* fmt, ...) __attribute__((format(printf, 3, 4)));
static void appendf(char* buf, size_t size, const char* fmt, ...)
{
    // The buffer must hold a terminated string already; new text goes after it. A full buffer is
    // left unchanged, and vsnprintf cuts what does not fit, so the result stays terminated.
    size_t len = strnlen(buf, size);
    if (len + 1 >= size)
        return;
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(buf + len, size - len, fmt, ap);
    va_end(ap);
}

// Builds two reports from the same figures: a short line for the log and the hook, and key=value
// lines for the -progress target. The last report is made whatever the options say and is followed
// by the final statistics.
void print_report(int is_last_report, int64_t timer_start, int64_t cur_time, const char* tag)
{
    if (!g_opt.print_stats && !is_last_report && !g_opt.progress_avio)
        return;
    if (!is_last_report) {
        // -1 marks that no report was made. The first call just starts the clock, and later ones
        // pass at most once in half a second.
        if (g_run.last_report_time == -1) {
            g_run.last_report_time = cur_time;
            return;
        }
        if ((cur_time - g_run.last_report_time) < 500000)
            return;
        g_run.last_report_time = cur_time;
    }
    double t = (cur_time - timer_start) / 1000000.0;
    AVFormatContext* oc = g_run.output_files[0]->ctx;
    // avio_size fails for targets such as pipes, where the write position tells the size instead.
    // -1 stays for formats that have no pb.
    int64_t total_size = oc->pb ? avio_size(oc->pb) : -1;
    if (total_size <= 0 && oc->pb)
        total_size = avio_tell(oc->pb);

    char buf[1024];
    buf[0] = 0;
    AVBPrint buf_script;
    // This size keeps the text inside the structure without a heap allocation, so long reports may
    // be cut; the write below allows for that.
    av_bprint_init(&buf_script, 0, AV_BPRINT_SIZE_AUTOMATIC);
    int vid = 0;
    // One above the smallest value, so it can mark "no time yet" while FFABS could still negate it
    // without overflow.
    int64_t pts = INT64_MIN + 1;
    for (auto& up : g_run.output_streams) {
        OutputStream* ost = up.get();
        float q = -1;
        if (!ost->stream_copy)
            q = ost->quality / (float)FF_QP2LAMBDA;
        // Further video streams add just their quality. This test stands before the one for the
        // first stream, which sets vid, so the first is not reported twice.
        if (vid && ost->st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
            appendf(buf, sizeof buf, "q=%2.1f ", q);
            av_bprintf(&buf_script, "stream_%d_%d_q=%.1f\n", ost->file_index, ost->index, q);
        }
        if (!vid && ost->st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
            int64_t frame_number = ost->frame_number;
            // During the first second the rate would say little, so 0 is shown.
            float fps = t > 1 ? float(frame_number / t) : 0;
            // The comparison fps < 9.95 is the number of decimals: 1 for slow rates, as in 7.3,
            // and 0 from there on.
            appendf(buf, sizeof buf, "frame=%5" PRId64 " fps=%3.*f q=%3.1f ", frame_number, fps < 9.95, fps, q);
            av_bprintf(&buf_script, "frame=%" PRId64 "\n", frame_number);
            av_bprintf(&buf_script, "fps=%.2f\n", fps);
            av_bprintf(&buf_script, "stream_%d_%d_q=%.1f\n", ost->file_index, ost->index, q);
            if (is_last_report)
                appendf(buf, sizeof buf, "L");
            if (g_opt.qp_hist) {
                int qp = int(lrintf(q));
                if (qp >= 0 && qp < 52)
                    g_run.qp_histogram[qp]++;
                // One hexadecimal digit for each step of the histogram, on a logarithmic scale: a
                // count of 0 gives 0, 1 gives 1 and 7 gives 3.
                for (int j = 0; j < 32; j++)
                    appendf(buf, sizeof buf, "%X", av_log2(unsigned(g_run.qp_histogram[j]) + 1));
            }
            vid = 1;
        }
        if (ost->last_pts_us != AV_NOPTS_VALUE)
            pts = FFMAX(pts, ost->last_pts_us);
        if (is_last_report)
            g_run.nb_frames_drop += 0;
    }
    if (pts == INT64_MIN + 1)
        pts = 0;
    // The sign is printed separately, so the parts are taken from the absolute value. 3725500000
    // us become 01:02:05.50 in the line and 01:02:05.500000 in the progress report.
    int64_t secs = FFABS(pts) / AV_TIME_BASE;
    int64_t us = FFABS(pts) % AV_TIME_BASE;
    int64_t mins = secs / 60;
    secs %= 60;
    int64_t hours = mins / 60;
    mins %= 60;
    // Bits divided by milliseconds are kbit/s: 1000000 bytes in 8 s give 8000000 / 8000 = 1000. A
    // time of 0 or an unknown size gives -1, printed as N/A.
    double bitrate = pts && total_size >= 0 ? total_size * 8 / (pts / 1000.0) : -1;
    // Output time per elapsed time: 10 s of output after 4 s is 2.5x.
    double speed = t != 0.0 ? (double)pts / AV_TIME_BASE / t : -1;

    if (total_size < 0)
        appendf(buf, sizeof buf, "size=N/A time=");
    else
        appendf(buf, sizeof buf, "size=%8.0fkB time=", total_size / 1024.0);
    if (pts < 0)
        appendf(buf, sizeof buf, "-");
    appendf(buf, sizeof buf, "%02d:%02d:%02d.%02d ", int(hours), int(mins), int(secs), int((100 * us) / AV_TIME_BASE));
    if (bitrate < 0) {
        appendf(buf, sizeof buf, "bitrate=N/A");
        av_bprintf(&buf_script, "bitrate=N/A\n");
    } else {
        appendf(buf, sizeof buf, "bitrate=%6.1fkbits/s", bitrate);
        av_bprintf(&buf_script, "bitrate=%6.1fkbits/s\n", bitrate);
    }
    if (total_size < 0)
        av_bprintf(&buf_script, "total_size=N/A\n");
    else
        av_bprintf(&buf_script, "total_size=%" PRId64 "\n", total_size);
    // The value is pts itself, so this figure is in microseconds whatever the key suggests.
    av_bprintf(&buf_script, "out_time_ms=%" PRId64 "\n", pts);
    av_bprintf(&buf_script, "out_time=%s%02d:%02d:%02d.%06d\n", pts < 0 ? "-" : "", int(hours), int(mins), int(secs),
               int(us));
    if (g_run.nb_frames_dup || g_run.nb_frames_drop)
        appendf(buf, sizeof buf, " dup=%" PRId64 " drop=%" PRId64, g_run.nb_frames_dup, g_run.nb_frames_drop);
    av_bprintf(&buf_script, "dup_frames=%" PRId64 "\n", g_run.nb_frames_dup);
    av_bprintf(&buf_script, "drop_frames=%" PRId64 "\n", g_run.nb_frames_drop);
    if (speed < 0) {
        appendf(buf, sizeof buf, " speed=N/A");
        av_bprintf(&buf_script, "speed=N/A\n");
    } else {
        appendf(buf, sizeof buf, " speed=%4.3gx", speed);
        av_bprintf(&buf_script, "speed=%4.3gx\n", speed);
    }

    if (g_opt.print_stats || is_last_report) {
        // The carriage return lets the next report overwrite this one on a terminal; the last one
        // ends its line.
        const char end = is_last_report ? '\n' : '\r';
        rlog(AV_LOG_INFO, "%s    %c", buf, end);
        ffmpeg_progress_hook(buf, tag);
    }
    if (g_opt.progress_avio) {
        av_bprintf(&buf_script, "progress=%s\n", is_last_report ? "end" : "continue");
        // len counts the text that was wanted, even if it was cut, so the amount written is
        // limited to what the buffer holds without its final zero.
        avio_write(g_opt.progress_avio, reinterpret_cast<const unsigned char*>(buf_script.str),
                   int(FFMIN(buf_script.len, buf_script.size - 1)));
        avio_flush(g_opt.progress_avio);
        if (is_last_report) {
            // avio_closep also sets the pointer to null, so nothing is written to the target after
            // this.
            int ret = avio_closep(&g_opt.progress_avio);
            if (ret < 0)
                rlog(AV_LOG_ERROR, "Error closing progress log, loss of information possible: %s\n", errText(ret).c_str());
        }
    }
    av_bprint_finalize(&buf_script, nullptr);
    if (is_last_report)
        print_final_stats(total_size);
}

namespace {

int transcode_init()
{
    // An output of a graph with one input gets that input as its source. init_output_stream_encode
    // can then fall back on the input's frame rate and take over its colour properties. Graphs
    // with several inputs have no such single source.
    for (auto& fg : g_run.filtergraphs) {
        for (auto& ofilter : fg->outputs) {
            OutputStream* ost = ofilter->ost;
            if (!ost || ost->source_index >= 0 || fg->inputs.size() != 1)
                continue;
            for (int k = int(g_run.input_streams.size()) - 1; k >= 0; k--)
                if (fg->inputs[0]->ist == g_run.input_streams[size_t(k)].get()) {
                    ost->source_index = k;
                    break;
                }
        }
    }
    // get_input_packet measures the elapsed time from this mark when it reads at natural speed.
    for (auto& f : g_run.input_files)
        if (f->rate_emu)
            for (int j = 0; j < f->nb_streams; j++)
                g_run.input_streams[size_t(f->ist_index + j)]->start = av_gettime_relative();

    // Output streams: encoders get their simple graph, copies their parameters.
    for (auto& up : g_run.output_streams) {
        OutputStream* ost = up.get();
        if (ost->is_attachment)
            continue;
        if (ost->encoding_needed) {
            if (!ost->enc) {
                rlog(AV_LOG_ERROR, "Encoder (codec %s) not found for output stream #%d:%d\n",
                     avcodec_get_name(ost->st->codecpar->codec_id), ost->file_index, ost->index);
                return AVERROR(EINVAL);
            }
            if (ost->enc->type == AVMEDIA_TYPE_SUBTITLE) {
                // A subtitle encoder works on the decoder's output directly, so it must have a
                // subtitle stream as its source and gets no filter graph.
                InputStream* ist = sourceOf(ost);
                if (!ist || ist->st->codecpar->codec_type != AVMEDIA_TYPE_SUBTITLE) {
                    rlog(AV_LOG_ERROR, "Subtitle encoding needs a subtitle input for output stream #%d:%d\n",
                         ost->file_index, ost->index);
                    return AVERROR(EINVAL);
                }
                // Set before the decoder loop below, which opens just the streams that carry this
                // mark.
                ist->decoding_needed |= 1;
                continue;
            }
            if (!ost->filter) {
                InputStream* ist = sourceOf(ost);
                if (!ist)
                    return AVERROR(EINVAL);
                init_simple_filtergraph(ist, ost);
                ist->decoding_needed |= 1;
            }
        }
    }
    // Decoders.
    for (auto& up : g_run.input_streams) {
        InputStream* ist = up.get();
        if (!ist->decoding_needed)
            continue;
        if (!ist->dec) {
            rlog(AV_LOG_ERROR, "Decoder (codec %s) not found for input stream #%d:%d\n",
                 avcodec_get_name(ist->dec_ctx->codec_id), ist->file_index, ist->st->index);
            return AVERROR(EINVAL);
        }
        // Lets callbacks that receive the codec context find their InputStream.
        ist->dec_ctx->opaque = ist;
        ist->dec_ctx->pkt_timebase = ist->st->time_base;
        // Done before avcodec_open2, as the decoder has to know about the hardware when it opens.
        int ret = hw_decoder_setup(ist);
        if (ret < 0)
            return ret;
        if (!av_dict_get(ist->decoder_opts, "threads", nullptr, 0))
            av_dict_set(&ist->decoder_opts, "threads", "auto", 0);
        ret = avcodec_open2(ist->dec_ctx, ist->dec, &ist->decoder_opts);
        if (ret < 0) {
            if (ret == AVERROR_EXPERIMENTAL) {
                rlog(AV_LOG_FATAL, "Decoder %s is experimental; add -strict -2 to use it.\n", ist->dec->name);
                exit_program(1);
            }
            rlog(AV_LOG_ERROR, "Error while opening decoder for input stream #%d:%d : %s\n", ist->file_index,
                 ist->st->index, errText(ret).c_str());
            return ret;
        }
        // Options still in the dictionary were not recognised by the decoder, which ends the run
        // as it does for encoders.
        if (const AVDictionaryEntry* t = av_dict_get(ist->decoder_opts, "", nullptr, AV_DICT_IGNORE_SUFFIX)) {
            rlog(AV_LOG_FATAL, "Option %s not found.\n", t->key);
            exit_program(1);
        }
        ist->next_pts = AV_NOPTS_VALUE;
        ist->next_dts = AV_NOPTS_VALUE;
    }
    // Discard programs no stream uses.
    for (auto& f : g_run.input_files) {
        AVFormatContext* ic = f->ctx;
        for (unsigned j = 0; j < ic->nb_programs; j++) {
            AVProgram* p = ic->programs[j];
            // A program is dropped unless at least one of its streams is in use, which spares the
            // demuxer from reading it.
            int discard = AVDISCARD_ALL;
            for (unsigned k = 0; k < p->nb_stream_indexes; k++)
                if (!g_run.input_streams[size_t(f->ist_index) + p->stream_index[k]]->discard) {
                    discard = AVDISCARD_DEFAULT;
                    break;
                }
            p->discard = AVDiscard(discard);
        }
    }
    // Streams that need no frames start now, and subtitle encoders, which
    // take their parameters from the decoder; the others open on their first frame.
    for (auto& up : g_run.output_streams) {
        // The decoders are open by now, which the subtitle encoders depend on. A file made up just
        // of copied streams gets its header in this loop.
        OutputStream* ost = up.get();
        if (ost->encoding_needed && ost->enc_ctx->codec_type != AVMEDIA_TYPE_SUBTITLE)
            continue;
        int ret = init_output_stream(ost);
        if (ret < 0)
            return ret;
    }
    // Complex graphs configured during option parsing can open their encoders now.
    reap_filters(0);

    rlog(AV_LOG_INFO, "Stream mapping:\n");
    for (auto& up : g_run.output_streams) {
        OutputStream* ost = up.get();
        if (ost->is_attachment) {
            rlog(AV_LOG_INFO, "  File %s -> Stream #%d:%d\n", ost->attachment_filename.c_str(), ost->file_index,
                 ost->index);
            continue;
        }
        if (ost->filter && !filtergraph_is_simple(ost->filter->graph)) {
            rlog(AV_LOG_INFO, "  %s", ost->filter->name.c_str());
            if (g_run.filtergraphs.size() > 1)
                rlog(AV_LOG_INFO, " (graph %d)", ost->filter->graph->index);
            rlog(AV_LOG_INFO, " -> Stream #%d:%d (%s)\n", ost->file_index, ost->index, ost->enc ? ost->enc->name : "?");
            continue;
        }
        InputStream* ist = sourceOf(ost);
        if (!ist)
            continue;
        rlog(AV_LOG_INFO, "  Stream #%d:%d -> #%d:%d", ist->file_index, ist->st->index, ost->file_index, ost->index);
        if (ost->stream_copy) {
            rlog(AV_LOG_INFO, " (copy)");
        } else {
            const char* in_codec_name = avcodec_get_name(ist->st->codecpar->codec_id);
            const char* decoder_name = ist->dec ? ist->dec->name : "?";
            const char* out_codec_name = avcodec_get_name(ost->st->codecpar->codec_id);
            const char* encoder_name = ost->enc ? ost->enc->name : "?";
            // A codec with the same name as its format is libavcodec's own, so it is shown as
            // "native"; another name, such as libx264, is printed.
            if (!strcmp(decoder_name, in_codec_name))
                decoder_name = "native";
            if (!strcmp(encoder_name, out_codec_name))
                encoder_name = "native";
            rlog(AV_LOG_INFO, " (%s (%s) -> %s (%s))", in_codec_name, decoder_name, out_codec_name, encoder_name);
        }
        rlog(AV_LOG_INFO, "\n");
    }
    // From here on one signal no longer interrupts I/O; see decode_interrupt_cb.
    g_run.transcode_init_done = 1;
    return 0;
}

} // namespace

// Stops the reader. The flag is set under the mutex and the thread is woken, so a wait for room in
// the queue ends. The join comes after the lock is released, because the thread needs the mutex to
// see the flag. A read in progress has to return first.
InputThread::~InputThread()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        closed = true;
        for (AVPacket* p : queue)
            av_packet_free(&p);
        queue.clear();
        changed.notify_all();
    }
    if (thread.joinable())
        thread.join();
}

int init_input_threads()
{
    // A single input has nothing to hold up, so it is read directly.
    if (g_run.input_files.size() < 2)
        return 0;
    for (auto& up : g_run.input_files) {
        InputFile* f = up.get();
        // A looping input seeks back on the run's thread, so it is read there too.
        if (f->loop)
            continue;
        auto t = std::make_unique<InputThread>();
        t->capacity = size_t(FFMAX(f->thread_queue_size, 1));
        AVFormatContext* ic = f->ctx;
        // Seekable files deliver without long waits, so the run may block on them. Other sources
        // may stay silent and are only polled. Formats without a pb are polled too, except lavfi,
        // which produces its data itself.
        t->non_blocking = ic->pb ? !(ic->pb->seekable & AVIO_SEEKABLE_NORMAL) : strcmp(ic->iformat->name, "lavfi") != 0;
        // Stored before the thread starts, because input_thread fetches its InputThread from
        // f->reader.
        f->reader = std::move(t);
        try {
            f->reader->thread = std::thread(input_thread, f);
        } catch (const std::system_error& e) {
            rlog(AV_LOG_ERROR, "pthread_create failed: %s. Try to increase `ulimit -v` or decrease `ulimit -s`.\n",
                 e.what());
            // The object without a thread is removed here; threads already started for other
            // inputs are stopped by transcode through free_input_threads.
            f->reader.reset();
            return AVERROR(e.code().value());
        }
    }
    return 0;
}

void free_input_threads()
{
    // The destructor of InputThread closes the queue and joins the thread. Files without a reader
    // are not affected, so a second call does nothing.
    for (auto& f : g_run.input_files)
        f->reader.reset();
}

// Runs the whole job after the options are parsed. A negative result means set-up failed. Errors
// inside the loop or while finishing are noted in g_run.failed, and the function still returns 0,
// so a caller has to look at both.
int transcode(const char* tag)
{
    int ret = transcode_init();
    if (ret < 0)
        return ret;
    if (g_run.interactive)
        rlog(AV_LOG_INFO, "Press [q] to stop, [?] for help\n");
    int64_t timer_start = av_gettime_relative();
    if ((ret = init_input_threads()) < 0) {
        free_input_threads();
        return ret;
    }

    while (!received_sigterm.load()) {
        int64_t cur_time = av_gettime_relative();
        if (g_run.interactive && check_keyboard_interaction(cur_time) < 0)
            break;
        // cpu_start_us holds the process's CPU time from before, so what earlier runs used does
        // not count against this limit.
        if (g_cmd.time_limit_us && getutime() - g_run.cpu_start_us > g_cmd.time_limit_us) {
            rlog(AV_LOG_ERROR, "CPU time limit of the run reached, stopping.\n");
            g_run.failed = true;
            break;
        }
        // Covers -t, -frames and the size limit: once no stream wants more, the inputs need not be
        // read to their end.
        if (!need_output()) {
            rlog(AV_LOG_VERBOSE, "No more output streams to write to, finishing.\n");
            break;
        }
        ret = transcode_step();
        if (ret < 0 && ret != AVERROR_EOF) {
            rlog(AV_LOG_ERROR, "Error while filtering: %s\n", errText(ret).c_str());
            g_run.failed = true;
            break;
        }
        if (ret == AVERROR_EOF)
            break;
        print_report(0, timer_start, cur_time, tag);
    }

    // The reader threads are joined first, so nothing reads the inputs while the run is being
    // finished.
    free_input_threads();
    // Flush decoders of inputs that did not reach their end (stopped early).
    for (auto& up : g_run.input_streams) {
        InputStream* ist = up.get();
        // Inputs that ended by themselves have drained their decoders in process_input already.
        if (!g_run.input_files[size_t(ist->file_index)]->eof_reached && ist->decoding_needed)
            process_input_packet(ist, nullptr, false);
    }
    // Close every graph input still open, then flush the encoders.
    for (auto& fg : g_run.filtergraphs)
        for (auto& ifilter : fg->inputs)
            if (!ifilter->eof)
                ifilter_send_eof(ifilter.get());
    reap_filters(1);
    for (auto& up : g_run.output_streams) {
        OutputStream* ost = up.get();
        // A stream closed by a time or frame limit was passed over by reap_filters, but its
        // encoder may still hold delayed packets. They are fetched here, before the trailer is
        // written.
        if (ost->encoding_needed && ost->initialized && !ost->eof_sent) {
            ost->eof_sent = true;
            if (ost->enc_ctx->codec_type == AVMEDIA_TYPE_VIDEO)
                do_video_out(g_run.output_files[size_t(ost->file_index)].get(), ost, nullptr, 0, 1);
            else if (ost->enc_ctx->codec_type == AVMEDIA_TYPE_AUDIO)
                do_audio_out(g_run.output_files[size_t(ost->file_index)].get(), ost, nullptr);
        } else if (ost->stream_copy && ost->initialized && !(ost->finished & ENCODER_FINISHED) &&
                   g_run.output_files[size_t(ost->file_index)]->header_written) {
            output_packet(g_run.output_files[size_t(ost->file_index)].get(), ost->pkt, ost, true);
        }
    }
    term_exit();

    for (size_t i = 0; i < g_run.output_files.size(); i++) {
        OutputFile* of = g_run.output_files[i].get();
        // A trailer may just follow a header. A file without one is reported and the others are
        // still completed.
        if (!of->header_written) {
            rlog(AV_LOG_ERROR, "Nothing was written to output file #%zu (%s): no stream got its parameters.\n", i,
                 of->ctx->url);
            g_run.failed = true;
            continue;
        }
        int r = av_write_trailer(of->ctx);
        if (r < 0) {
            rlog(AV_LOG_ERROR, "Error writing trailer of %s: %s\n", of->ctx->url, errText(r).c_str());
            g_run.failed = true;
            if (g_opt.exit_on_error)
                exit_program(1);
        }
        // I/O errors can stay unnoticed until the buffer is written out, so the context's own
        // error field is checked as well.
        if (of->ctx->pb && of->ctx->pb->error < 0) {
            rlog(AV_LOG_ERROR, "Error writing %s: %s\n", of->ctx->url, errText(of->ctx->pb->error).c_str());
            g_run.failed = true;
        }
    }
    // Made after the trailers while the files are still open, so the size reported includes them.
    print_report(1, timer_start, av_gettime_relative(), tag);

    uint64_t total_packets_written = 0;
    for (auto& up : g_run.output_streams)
        total_packets_written += up->packets_written;
    // Counts packets given to the muxers. An empty result is an error just if bit 0 of
    // abort_on_flags asks for it.
    if (!total_packets_written && (g_opt.abort_on_flags & 1)) {
        rlog(AV_LOG_FATAL, "Empty output\n");
        exit_program(1);
    }
    return 0;
}

} // namespace ffcmd
