// The option phase of a run: applying the global options, opening every
// input and output file with its options and choosing the output streams.

#include "ffmpeg_run.h"

// Turns a split command line into open inputs, output streams and configured filter graphs, all
// stored in g_run. ffmpeg_parse_options drives the order: global options, inputs, complex graphs,
// outputs, then graph configuration, and the later stages look up what the earlier ones stored.
// Each file gets a fresh OptionsContext, whose values are matched to streams by specifier and
// copied into the run's own objects. New objects join the run's lists before the checks that may
// fail, because exit_program does not return and the cleanup frees only what it can reach from
// those lists. Stream and file indices are positions in these lists, so the order of insertion
// must be kept.
void ffmpeg_duration_hook(int64_t duration, const char* tag);

extern "C" {
#include <libavutil/avstring.h>
#include <libavutil/channel_layout.h>
#include <libavutil/intreadwrite.h>
#include <libavutil/opt.h>
#include <libavutil/parseutils.h>
#include <libavutil/pixdesc.h>
}

#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

namespace ffcmd {

// ---- opening files ----

void resetOptionsContext(OptionsContext* o, OptionGroup* g)
{
    *o = OptionsContext{};
    // Set after the reset, which would otherwise wipe it. The group is borrowed and has to outlive
    // the context.
    o->g = g;
}

namespace {

// Tries the exact codec name first and then the name of the format. "h264" may name no encoder,
// but its descriptor leads to whichever H.264 encoder the library has, such as libx264. The result
// is never null and always of the wanted media type, because both failures end the run.
const AVCodec* find_codec_or_die(const char* name, enum AVMediaType type, int encoder)
{
    const char* codec_string = encoder ? "encoder" : "decoder";
    const AVCodec* codec = encoder ? avcodec_find_encoder_by_name(name) : avcodec_find_decoder_by_name(name);
    if (!codec) {
        const AVCodecDescriptor* desc = avcodec_descriptor_get_by_name(name);
        if (desc) {
            codec = encoder ? avcodec_find_encoder(desc->id) : avcodec_find_decoder(desc->id);
            if (codec)
                rlog(AV_LOG_VERBOSE, "Matched %s '%s' for codec '%s'.\n", codec_string, codec->name, desc->name);
        }
    }
    if (!codec) {
        rlog(AV_LOG_FATAL, "Unknown %s '%s'\n", codec_string, name);
        exit_program(1);
    }
    if (codec->type != type) {
        rlog(AV_LOG_FATAL, "Invalid %s type '%s'\n", codec_string, name);
        exit_program(1);
    }
    return codec;
}

// Besides returning the decoder, a forced codec is written into codecpar, and open_input_file
// relies on that before probing. Without a matching option the result may be null, when the
// library has no decoder for the stream.
const AVCodec* choose_decoder(OptionsContext* o, AVFormatContext* s, AVStream* st)
{
    const SpecifierOpt* so = matchPerStream(o->codec_names, s, st);
    if (so) {
        const AVCodec* codec = find_codec_or_die(so->str.c_str(), st->codecpar->codec_type, 0);
        st->codecpar->codec_id = codec->id;
        return codec;
    }
    return avcodec_find_decoder(st->codecpar->codec_id);
}

// The plain file paths named by an input: one file, or each piece of a concat list.
std::vector<std::string> inputPaths(const std::string& name)
{
    std::vector<std::string> out;
    if (name.rfind("concat:", 0) == 0) {
        std::string rest = name.substr(7);
        size_t pos = 0;
        // "concat:a.ts|b.ts" becomes "a.ts" and "b.ts". The last piece has no bar after it, so the
        // loop ends inside the body once that piece is stored. An empty piece between two bars is
        // kept as an empty string, which sameFile then cannot stat.
        while (true) {
            size_t bar = rest.find('|', pos);
            out.push_back(rest.substr(pos, bar == std::string::npos ? std::string::npos : bar - pos));
            if (bar == std::string::npos)
                break;
            pos = bar + 1;
        }
    } else if (name.rfind("file:", 0) == 0) {
        out.push_back(name.substr(5));
    } else {
        out.push_back(name);
    }
    return out;
}

bool sameFile(const std::string& a, const std::string& b)
{
    // Compares device and inode rather than text, so a link or another spelling of the path still
    // counts as the same file. If either path does not exist the answer is false, which is the
    // usual case for a new output.
    struct stat sa, sb;
    if (stat(a.c_str(), &sa) != 0 || stat(b.c_str(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// Lives outside g_run, so the reset at the start of a run does not clear it; ffmpeg_parse_options
// does.
std::vector<std::string> g_inputNames; // input file names of the run, for the overwrite guard

// Builds one InputStream for each demuxer stream and fills it from the per-stream options. The
// file must already be the last entry of g_run.input_files, because the file index is taken from
// the size of that list.
void add_input_streams(OptionsContext* o, AVFormatContext* ic)
{
    for (unsigned i = 0; i < ic->nb_streams; i++) {
        AVStream* st = ic->streams[i];
        AVCodecParameters* par = st->codecpar;
        // In the run's list at once, so the cleanup frees it when a check below ends the run.
        g_run.input_streams.push_back(std::make_unique<InputStream>());
        InputStream* ist = g_run.input_streams.back().get();
        ist->st = st;
        ist->file_index = int(g_run.input_files.size()) - 1;
        // Streams start out discarded, both here and in the demuxer. Only markUsed turns one on,
        // once an output picks it, so packets nobody needs are dropped early.
        ist->discard = 1;
        st->discard = AVDISCARD_ALL;
        // The range starts inverted, so the first timestamp compared with it replaces both ends.
        ist->min_pts = INT64_MAX;
        ist->max_pts = INT64_MIN;

        if (auto* so = matchPerStream(o->ts_scale, ic, st))
            ist->ts_scale = so->dbl;
        if (auto* so = matchPerStream(o->autorotate, ic, st))
            ist->autorotate = so->i;
        if (auto* so = matchPerStream(o->codec_tags, ic, st)) {
            const char* codec_tag = so->str.c_str();
            char* next;
            // A tag is either a number or four characters. With "avc1" strtol stops at the 'a',
            // *next is not zero, and the bytes are read as little-endian 0x31637661. With
            // "0x31637661" the whole text is used up and the number gives the same tag.
            uint32_t tag = uint32_t(strtol(codec_tag, &next, 0));
            if (*next)
                tag = AV_RL32(codec_tag);
            st->codecpar->codec_tag = tag;
        }
        // Comes before the option filter below, which reads par->codec_id and so has to see the
        // codec forced by the user.
        ist->dec = choose_decoder(o, ic, st);
        ist->decoder_opts = filter_codec_opts(o->g->codec_opts, par->codec_id, ic, st, ist->dec);
        if (auto* so = matchPerStream(o->reinit_filters, ic, st))
            ist->reinit_filters = so->i;
        if (auto* so = matchPerStream(o->discard, ic, st)) {
            // Borrows the parser of the decoder's own skip_frame option, so the names that option
            // knows, such as "nokey", work here as well. A pointer to the class pointer serves as
            // a fake object, as AV_OPT_SEARCH_FAKE_OBJ requires.
            const AVClass* cc = avcodec_get_class();
            const AVOption* discard_opt = av_opt_find(&cc, "skip_frame", nullptr, 0, AV_OPT_SEARCH_FAKE_OBJ);
            if (av_opt_eval_int(&cc, discard_opt, so->str.c_str(), &ist->user_set_discard) < 0) {
                rlog(AV_LOG_ERROR, "Error parsing discard %s.\n", so->str.c_str());
                exit_program(1);
            }
        }
        ist->dec_ctx = avcodec_alloc_context3(ist->dec);
        if (!ist->dec_ctx) {
            rlog(AV_LOG_ERROR, "Error allocating the decoder context.\n");
            exit_program(1);
        }
        if (avcodec_parameters_to_context(ist->dec_ctx, par) < 0) {
            rlog(AV_LOG_ERROR, "Error initializing the decoder context.\n");
            exit_program(1);
        }
        ist->decoded_frame = av_frame_alloc();
        ist->pkt = av_packet_alloc();

        switch (par->codec_type) {
        case AVMEDIA_TYPE_VIDEO: {
            if (!ist->dec)
                ist->dec = avcodec_find_decoder(par->codec_id);
            if (auto* so = matchPerStream(o->frame_rates, ic, st)) {
                if (av_parse_video_rate(&ist->framerate, so->str.c_str()) < 0) {
                    rlog(AV_LOG_ERROR, "Error parsing framerate %s.\n", so->str.c_str());
                    exit_program(1);
                }
            }
            if (auto* so = matchPerStream(o->top_field_first, ic, st))
                ist->top_field_first = so->i;
            // Three outcomes: no acceleration, automatic choice, or a named device type that the
            // library knows. Any other name ends the run after the supported names are listed.
            if (auto* so = matchPerStream(o->hwaccels, ic, st)) {
                const std::string& h = so->str;
                if (h == "none") {
                    ist->hwaccel_id = HWACCEL_NONE;
                } else if (h == "auto") {
                    ist->hwaccel_id = HWACCEL_AUTO;
                } else {
                    enum AVHWDeviceType type = av_hwdevice_find_type_by_name(h.c_str());
                    if (type != AV_HWDEVICE_TYPE_NONE) {
                        ist->hwaccel_id = HWACCEL_GENERIC;
                        ist->hwaccel_device_type = type;
                    } else {
                        rlog(AV_LOG_FATAL, "Unrecognized hwaccel: %s.\n", h.c_str());
                        rlog(AV_LOG_FATAL, "Supported hwaccels: ");
                        // AV_HWDEVICE_TYPE_NONE both starts the iteration and marks its end.
                        type = AV_HWDEVICE_TYPE_NONE;
                        while ((type = av_hwdevice_iterate_types(type)) != AV_HWDEVICE_TYPE_NONE)
                            rlog(AV_LOG_FATAL, "%s ", av_hwdevice_get_type_name(type));
                        rlog(AV_LOG_FATAL, "\n");
                        exit_program(1);
                    }
                }
            }
            if (auto* so = matchPerStream(o->hwaccel_devices, ic, st))
                ist->hwaccel_device = so->str;
            break;
        }
        case AVMEDIA_TYPE_AUDIO:
            if (auto* so = matchPerStream(o->guess_layout_max, ic, st))
                ist->guess_layout_max = so->i;
            // Only a layout that gives a channel count but no order is guessed, and only up to
            // guess_layout_max channels. With a limit of 2, a 2-channel stream becomes stereo
            // while a 6-channel one stays unspecified.
            if (ist->dec_ctx->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC &&
                ist->dec_ctx->ch_layout.nb_channels <= ist->guess_layout_max && ist->dec_ctx->ch_layout.nb_channels) {
                // The count is saved first because av_channel_layout_uninit zeroes the layout that
                // holds it.
                int n = ist->dec_ctx->ch_layout.nb_channels;
                av_channel_layout_uninit(&ist->dec_ctx->ch_layout);
                av_channel_layout_default(&ist->dec_ctx->ch_layout, n);
                char buf[64];
                av_channel_layout_describe(&ist->dec_ctx->ch_layout, buf, sizeof buf);
                rlog(AV_LOG_WARNING, "Guessed Channel Layout for  Input Stream #%d.%d : %s\n", ist->file_index,
                     st->index, buf);
            }
            break;
        case AVMEDIA_TYPE_DATA:
        case AVMEDIA_TYPE_SUBTITLE: {
            if (!ist->dec)
                ist->dec = avcodec_find_decoder(par->codec_id);
            if (auto* so = matchPerStream(o->fix_sub_duration, ic, st))
                ist->fix_sub_duration = so->i;
            // Sets the size on the decoder context, and the copy at the end of the loop carries it
            // back into the stream parameters.
            if (auto* so = matchPerStream(o->canvas_sizes, ic, st)) {
                if (av_parse_video_size(&ist->dec_ctx->width, &ist->dec_ctx->height, so->str.c_str()) < 0) {
                    rlog(AV_LOG_FATAL, "Invalid canvas size: %s.\n", so->str.c_str());
                    exit_program(1);
                }
            }
            break;
        }
        default:
            break;
        }
        // Writes the decoder context back into codecpar, so that a guessed channel layout or a
        // given canvas size is also seen by the code that scores the streams for an output.
        if (avcodec_parameters_from_context(par, ist->dec_ctx) < 0) {
            rlog(AV_LOG_ERROR, "Error initializing the decoder context.\n");
            exit_program(1);
        }
    }
}

void assert_file_overwrite(const char* filename);

// Codec options of a file group that none of its streams took: an option of
// the wrong direction ends the run, an unused one is only reported. The
// streams of the file start at `first` in the run's input or output list.
void check_unused_codec_opts(OptionsContext* o, bool output, int first, int file_index, const char* filename)
{
    AVDictionary* unused_opts = nullptr;
    for (const AVDictionaryEntry* e = nullptr; (e = av_dict_get(o->g->codec_opts, "", e, AV_DICT_IGNORE_SUFFIX));) {
        // "b:v" is stored as "b", because the stream dictionaries hold names without specifiers.
        // "b:v" and "b:a" therefore fold into a single entry.
        std::string key = e->key;
        const size_t colon = key.find(':');
        if (colon != std::string::npos)
            key.resize(colon);
        av_dict_set(&unused_opts, key.c_str(), e->value, 0);
    }
    const size_t count = output ? g_run.output_streams.size() : g_run.input_streams.size();
    for (size_t i = size_t(first); i < count; i++) {
        AVDictionary* used = output ? g_run.output_streams[i]->encoder_opts : g_run.input_streams[i]->decoder_opts;
        // Setting a null value deletes the key, so after this loop only options that no stream of
        // the file took are left.
        for (const AVDictionaryEntry* e = nullptr; (e = av_dict_get(used, "", e, AV_DICT_IGNORE_SUFFIX));)
            av_dict_set(&unused_opts, e->key, nullptr, 0);
    }
    const char* dir = output ? "output" : "input";
    const AVClass* cc = avcodec_get_class();
    const AVClass* fc = avformat_get_class();
    for (const AVDictionaryEntry* e = nullptr; (e = av_dict_get(unused_opts, "", e, AV_DICT_IGNORE_SUFFIX));) {
        if (output && !strcmp(e->key, "gop_timecode"))
            continue;
        const AVOption* option = av_opt_find(&cc, e->key, nullptr, 0, AV_OPT_SEARCH_CHILDREN | AV_OPT_SEARCH_FAKE_OBJ);
        // An option that libavformat knows too, such as "strict", may have been meant for the
        // format and is not reported. The same goes for a name the codec classes do not know.
        const AVOption* foption = av_opt_find(&fc, e->key, nullptr, 0, AV_OPT_SEARCH_CHILDREN | AV_OPT_SEARCH_FAKE_OBJ);
        if (!option || foption)
            continue;
        if (!(option->flags & (output ? AV_OPT_FLAG_ENCODING_PARAM : AV_OPT_FLAG_DECODING_PARAM))) {
            rlog(AV_LOG_ERROR, "Codec AVOption %s (%s) specified for %s file #%d (%s) is not a%s option.\n", e->key,
                 option->help ? option->help : "", dir, file_index, filename, output ? "n encoding" : " decoding");
            // Freed by hand because exit_program leaves the function at once and the cleanup does
            // not know this dictionary.
            av_dict_free(&unused_opts);
            exit_program(1);
        }
        rlog(AV_LOG_WARNING,
             "Codec AVOption %s (%s) specified for %s file #%d (%s) has not been used for any stream. The most "
             "likely reason is either wrong type (e.g. a video option with no video streams) or that it is a private "
             "option of some %s which was not actually used for any stream.\n",
             e->key, option->help ? option->help : "", dir, file_index, filename, output ? "encoder" : "decoder");
    }
    av_dict_free(&unused_opts);
}

// Writes the extra data of an attachment stream to a file: the name given, or
// the last part of the stream's "filename" tag, which comes from the input
// and so never names a folder.
void dump_attachment(AVStream* st, int file_index, const std::string& given)
{
    // A stream with nothing to write is only a warning, and the remaining streams are still
    // handled.
    if (!st->codecpar->extradata_size) {
        rlog(AV_LOG_WARNING, "No extradata to dump in stream #%d:%d.\n", file_index, st->index);
        return;
    }
    std::string name = given;
    if (name.empty()) {
        if (const AVDictionaryEntry* tag = av_dict_get(st->metadata, "filename", nullptr, AV_DICT_MATCH_CASE)) {
            name = tag->value;
            // "fonts/sub/a.ttf" is cut to "a.ttf". A tag that ends in a slash, or is "." or "..",
            // leaves the name empty and ends the run just below.
            const size_t slash = name.find_last_of('/');
            if (slash != std::string::npos)
                name.erase(0, slash + 1);
            if (name == "." || name == "..")
                name.clear();
        }
        if (name.empty()) {
            rlog(AV_LOG_FATAL, "No filename specified and no 'filename' tagin stream #%d:%d.\n", file_index, st->index);
            exit_program(1);
        }
    }
    // The input's own name is already in g_inputNames at this point, so the attachment cannot be
    // written over the file it comes from.
    assert_file_overwrite(name.c_str());
    AVIOContext* out = nullptr;
    AVDictionary* d = nullptr;
    // Limits the name to the file protocol, so text taken from the stream's tag cannot select
    // another one.
    av_dict_set(&d, "protocol_whitelist", "file", 0);
    const int ret = avio_open2(&out, name.c_str(), AVIO_FLAG_WRITE, &int_cb, &d);
    av_dict_free(&d);
    if (ret < 0) {
        rlog(AV_LOG_FATAL, "Could not open file %s for writing.\n", name.c_str());
        exit_program(1);
    }
    avio_write(out, st->codecpar->extradata, st->codecpar->extradata_size);
    avio_flush(out);
    avio_close(out);
}

// Opens one input, probes it, seeks to the start time and records the file with its streams.
// Returns 0; the failures found here end the run through exit_program, while a failed probe that
// still found streams and a failed seek only log a message.
int open_input_file(OptionsContext* o, const char* filename, const char* tag)
{
    const AVInputFormat* file_iformat = nullptr;
    if (!o->format.empty()) {
        if (!(file_iformat = av_find_input_format(o->format.c_str()))) {
            rlog(AV_LOG_FATAL, "Unknown input format: '%s'\n", o->format.c_str());
            exit_program(1);
        }
    }
    if (!strcmp(filename, "-"))
        filename = "pipe:";
    // Media bytes and key presses would come from the same descriptor, so keyboard use is given
    // up. The entry reads this flag only after all inputs are open.
    if (!strncmp(filename, "pipe:", 5) || !strcmp(filename, "/dev/stdin"))
        g_opt.stdin_interaction = 0;

    AVFormatContext* ic = avformat_alloc_context();
    if (!ic) {
        print_error(filename, AVERROR(ENOMEM));
        exit_program(1);
    }
    // An input has no streams yet, so specifiers cannot be matched and the last value given wins.
    // The same holds for the channel count, frame rate, size and pixel format below.
    if (auto* so = o->audio_sample_rate.empty() ? nullptr : &o->audio_sample_rate.back())
        av_dict_set_int(&o->g->format_opts, "sample_rate", so->i, 0);
    // Set only when -f names a demuxer that has such an option. An option the demuxer does not
    // take would stay in the dictionary and end the run in the check for leftovers. The text form
    // is "2C" for 2 channels.
    if (!o->audio_channels.empty() && file_iformat && file_iformat->priv_class &&
        av_opt_find((void*)&file_iformat->priv_class, "ch_layout", nullptr, 0, AV_OPT_SEARCH_FAKE_OBJ)) {
        char buf[32];
        snprintf(buf, sizeof buf, "%dC", o->audio_channels.back().i);
        av_dict_set(&o->g->format_opts, "ch_layout", buf, 0);
    }
    if (!o->frame_rates.empty() && file_iformat && file_iformat->priv_class &&
        av_opt_find((void*)&file_iformat->priv_class, "framerate", nullptr, 0, AV_OPT_SEARCH_FAKE_OBJ))
        av_dict_set(&o->g->format_opts, "framerate", o->frame_rates.back().str.c_str(), 0);
    if (!o->frame_sizes.empty())
        av_dict_set(&o->g->format_opts, "video_size", o->frame_sizes.back().str.c_str(), 0);
    if (!o->frame_pix_fmts.empty())
        av_dict_set(&o->g->format_opts, "pixel_format", o->frame_pix_fmts.back().str.c_str(), 0);

    // Given to the demuxer before opening, so that probing already uses the forced codecs instead
    // of its own guess.
    if (auto* so = matchPerType(o->codec_names, "v"))
        ic->video_codec_id = find_codec_or_die(so->str.c_str(), AVMEDIA_TYPE_VIDEO, 0)->id;
    if (auto* so = matchPerType(o->codec_names, "a"))
        ic->audio_codec_id = find_codec_or_die(so->str.c_str(), AVMEDIA_TYPE_AUDIO, 0)->id;
    if (auto* so = matchPerType(o->codec_names, "s"))
        ic->subtitle_codec_id = find_codec_or_die(so->str.c_str(), AVMEDIA_TYPE_SUBTITLE, 0)->id;
    if (auto* so = matchPerType(o->codec_names, "d"))
        ic->data_codec_id = find_codec_or_die(so->str.c_str(), AVMEDIA_TYPE_DATA, 0)->id;

    // Both settings must be in place before avformat_open_input, because opening already does I/O
    // and may need to be interrupted.
    ic->flags |= AVFMT_FLAG_NONBLOCK;
    ic->interrupt_callback = int_cb;

    // Inputs are plain files only; the concat protocol may join plain files.
    bool concat = !strncmp(filename, "concat:", 7);
    bool pipe = !strncmp(filename, "pipe:", 5);
    // Flag 0 replaces an existing value, so a protocol_whitelist from the command line does not
    // survive. "concat:a.ts|b.ts" gets "concat,file", "pipe:" gets "pipe", and a plain path gets
    // "file".
    av_dict_set(&o->g->format_opts, "protocol_whitelist", concat ? "concat,file" : pipe ? "pipe" : "file", 0);
    bool scan_all_pmts_set = false;
    // Added only when the user did not set it, and the flag remembers this. Demuxers that do not
    // know the option leave it in the dictionary, so it is taken out again after opening;
    // otherwise the leftover check would reject it.
    if (!av_dict_get(o->g->format_opts, "scan_all_pmts", nullptr, AV_DICT_MATCH_CASE)) {
        av_dict_set(&o->g->format_opts, "scan_all_pmts", "1", AV_DICT_DONT_OVERWRITE);
        scan_all_pmts_set = true;
    }
    // On failure avformat_open_input frees the context and sets ic to null, so there is nothing
    // left to release before leaving.
    int err = avformat_open_input(&ic, filename, file_iformat, &o->g->format_opts);
    if (err < 0) {
        print_error(filename, err);
        if (err == AVERROR_PROTOCOL_NOT_FOUND)
            rlog(AV_LOG_ERROR, "Did you mean file:%s?\n", filename);
        exit_program(1);
    }
    if (scan_all_pmts_set)
        av_dict_set(&o->g->format_opts, "scan_all_pmts", nullptr, AV_DICT_MATCH_CASE);
    av_dict_set(&o->g->format_opts, "protocol_whitelist", nullptr, 0);

    // The file joins the run's list at once, so the cleanup closes it on every later failure.
    g_run.input_files.push_back(std::make_unique<InputFile>());
    InputFile* file = g_run.input_files.back().get();
    file->ctx = ic;

    const AVDictionaryEntry* t = av_dict_get(o->g->format_opts, "", nullptr, AV_DICT_IGNORE_SUFFIX);
    AVDictionary* unused = nullptr;
    // Opening has removed the options it used, so whatever remains was not understood. Names that
    // also occur among the codec options are taken off first, as a decoder may still use them. Any
    // other leftover is fatal, which catches misspelled options.
    av_dict_copy(&unused, o->g->format_opts, 0);
    for (const AVDictionaryEntry* c = nullptr; (c = av_dict_get(o->g->codec_opts, "", c, AV_DICT_IGNORE_SUFFIX));)
        av_dict_set(&unused, c->key, nullptr, 0);
    if ((t = av_dict_get(unused, "", nullptr, AV_DICT_IGNORE_SUFFIX))) {
        rlog(AV_LOG_FATAL, "Option %s not found.\n", t->key);
        av_dict_free(&unused);
        exit_program(1);
    }
    av_dict_free(&unused);

    // Called for its side effect alone: a forced codec is written into each stream's codecpar, so
    // the probe below decodes with it.
    for (unsigned i = 0; i < ic->nb_streams; i++)
        choose_decoder(o, ic, ic->streams[i]);

    AVDictionary** opts = setup_find_stream_info_opts(ic, o->g->codec_opts);
    // Probing can add streams, while the option array was made for the streams known before it.
    // With 2 streams before and 3 after, only 2 dictionaries exist to be freed.
    unsigned orig_nb_streams = ic->nb_streams;
    int ret = avformat_find_stream_info(ic, opts);
    if (opts) {
        for (unsigned i = 0; i < orig_nb_streams; i++)
            av_dict_free(&opts[i]);
        av_freep(&opts);
    }
    if (ret < 0) {
        rlog(AV_LOG_FATAL, "%s: could not find codec parameters\n", filename);
        // A failed probe is fatal only when no stream was found at all. Otherwise the run goes on
        // with what is known.
        if (ic->nb_streams == 0)
            exit_program(1);
    }

    // The value counts from the end and is normally negative: -10 s on a 60 s file gives a start
    // of 50 s. It replaces any start time given directly. With an unknown duration only a warning
    // follows.
    if (o->start_time_eof != AV_NOPTS_VALUE) {
        if (ic->duration > 0)
            o->start_time = o->start_time_eof + ic->duration;
        else
            rlog(AV_LOG_WARNING, "Cannot use -sseof, duration of %s not known\n", filename);
    }
    // Container time need not start at 0. For a file that starts at 1.4 s, a start time of 10 s
    // means position 11.4 s, or 11400000. With seek_timestamp set the value is already in
    // container time and is used as it is.
    int64_t timestamp = (o->start_time == AV_NOPTS_VALUE) ? 0 : o->start_time;
    if (!o->seek_timestamp && ic->start_time != AV_NOPTS_VALUE)
        timestamp += ic->start_time;
    if (o->start_time != AV_NOPTS_VALUE) {
        int64_t seek_timestamp = timestamp;
        // Such a demuxer seeks by decoding time, which runs behind presentation time when frames
        // are reordered. If any stream has a video delay the target moves back by 3 * 1000000 / 23
        // = 130434 microseconds, so that the wanted frame is not missed.
        if (!(ic->iformat->flags & AVFMT_SEEK_TO_PTS)) {
            bool dts_heuristic = false;
            for (unsigned i = 0; i < ic->nb_streams; i++)
                if (ic->streams[i]->codecpar->video_delay)
                    dts_heuristic = true;
            if (dts_heuristic)
                seek_timestamp -= 3 * AV_TIME_BASE / 23;
        }
        // The target is also the upper limit, so the demuxer lands at or before it. A failed seek
        // is only a warning.
        ret = avformat_seek_file(ic, -1, INT64_MIN, seek_timestamp, seek_timestamp, 0);
        if (ret < 0)
            rlog(AV_LOG_WARNING, "%s: could not seek to position %0.3f\n", filename, (double)timestamp / AV_TIME_BASE);
    }

    // Taken before the streams are added, so it is the position of this file's first stream in the
    // run-wide list. If the first input has 3 streams, the second one gets 3.
    file->ist_index = int(g_run.input_streams.size());
    file->start_time = o->start_time;
    file->recording_time = o->recording_time;
    file->input_ts_offset = o->input_ts_offset;
    // This offset is added to the file's timestamps. Without copy_ts, the 11400000 from the
    // example above becomes -11400000 and output starts near 0. With copy_ts stamps stay as they
    // are, unless start_at_zero asks for the container's own start to be removed.
    file->ts_offset = o->input_ts_offset - (g_opt.copy_ts ? (g_opt.start_at_zero && ic->start_time != AV_NOPTS_VALUE ? ic->start_time : 0) : timestamp);
    file->nb_streams = int(ic->nb_streams);
    file->nb_streams_warn = int(ic->nb_streams);
    file->rate_emu = o->rate_emu;
    file->accurate_seek = o->accurate_seek;
    file->loop = o->loop;
    file->thread_queue_size = o->thread_queue_size;
    file->duration = 0;
    file->time_base = AVRational{1, 1};

    add_input_streams(o, ic);
    av_dump_format(ic, int(g_run.input_files.size()) - 1, filename, 0);
    g_inputNames.push_back(filename);

    // Needs the streams in place, because it compares the options of the group with those each
    // stream took.
    check_unused_codec_opts(o, false, file->ist_index, int(g_run.input_files.size()) - 1, filename);

    // A specifier may match several streams, and each match is written out. A negative result
    // means the specifier itself is malformed and ends the run.
    for (const SpecifierOpt& da : o->dump_attachment)
        for (unsigned i = 0; i < ic->nb_streams; i++) {
            const int r = check_stream_specifier(ic, ic->streams[i], da.specifier.c_str());
            if (r < 0)
                exit_program(1);
            if (r > 0)
                dump_attachment(ic->streams[i], int(g_run.input_files.size()) - 1, da.str);
        }

    // Passed on as the demuxer reports it, so it is AV_NOPTS_VALUE when the duration is unknown.
    ffmpeg_duration_hook(ic->duration, tag);
    g_run.input_stream_potentially_available = 1;
    return 0;
}

// Ends the run when writing to the name would destroy something that must be kept, and returns
// otherwise. The order of the tests is part of the rule: contradicting flags, then the run's
// inputs, then -y, then any existing file.
void assert_file_overwrite(const char* filename)
{
    if (g_opt.file_overwrite && g_opt.no_file_overwrite) {
        rlog(AV_LOG_FATAL, "Error, both -y and -n supplied. Exiting.\n");
        exit_program(1);
    }
    // Only names handled by the file protocol can overwrite anything on disk, so a pipe passes
    // here.
    const char* proto = avio_find_protocol_name(filename);
    if (!proto || strcmp(proto, "file"))
        return;
    // stat needs a bare path, so the protocol prefix is cut off: "file:out.mp4" is compared as
    // "out.mp4".
    const char* path = !strncmp(filename, "file:", 5) ? filename + 5 : filename;
    // An output never replaces one of the run's inputs, whatever -y says.
    for (const std::string& in : g_inputNames)
        for (const std::string& p : inputPaths(in))
            if (sameFile(p, path)) {
                rlog(AV_LOG_FATAL, "Output %s same as Input #%d - exiting\n", filename, 0);
                exit_program(1);
            }
    // Stands after the comparison with the inputs on purpose. Placed earlier, -y would let an
    // output truncate a file that is still being read.
    if (g_opt.file_overwrite)
        return;
    if (avio_check(filename, 0) == 0) {
        // No question on standard input: the run was started by the editor,
        // which says -y or -n; anything else keeps the existing file.
        rlog(AV_LOG_FATAL, "File '%s' already exists. Exiting.\n", filename);
        exit_program(1);
    }
}

// "-pre NAME": "CODEC-NAME.avpreset" or "NAME.avpreset" in $AVCONV_DATADIR or
// $HOME/.avconv; its key=value lines join the encoder options without
// replacing options given on the command line.
void apply_avpreset(OutputStream* ost, const std::string& name)
{
    const char* datadir = getenv("AVCONV_DATADIR");
    const char* home = getenv("HOME");
    // The codec name is part of the first candidate, so ost->enc must be set; the caller looks up
    // presets only for streams with an encoder.
    const std::string path = find_readable_file(
        {datadir ? datadir : "", home ? std::string(home) + "/.avconv" : ""},
        {std::string(ost->enc->name) + "-" + name + ".avpreset", name + ".avpreset"});
    if (path.empty()) {
        rlog(AV_LOG_FATAL, "Preset %s specified for stream %d:%d, but could not be opened.\n", name.c_str(),
             ost->file_index, ost->index);
        exit_program(1);
    }
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        // getline strips only the line feed, so a file with CRLF endings would otherwise leave
        // '\r' at the end of each value.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        const size_t eq = line.find('=');
        // A line without '=' or with nothing before it is fatal. Later '=' signs belong to the
        // value, so "x=a=b" sets x to "a=b".
        if (eq == std::string::npos || eq == 0) {
            rlog(AV_LOG_FATAL, "Invalid line found in the preset file.\n");
            exit_program(1);
        }
        av_dict_set(&ost->encoder_opts, line.substr(0, eq).c_str(), line.c_str() + eq + 1, AV_DICT_DONT_OVERWRITE);
    }
}

// Shared first step for all output stream types: makes the muxer stream and its OutputStream,
// decides between copying and encoding, and applies the options that do not depend on the type.
// The output file must already be the last one in g_run.output_files. source_index is a position
// in the run-wide input list, or -1 when no input stream feeds it directly.
OutputStream* new_output_stream(OptionsContext* o, AVFormatContext* oc, enum AVMediaType type, int source_index)
{
    AVStream* st = avformat_new_stream(oc, nullptr);
    if (!st) {
        rlog(AV_LOG_FATAL, "Could not alloc stream.\n");
        exit_program(1);
    }
    int idx = int(oc->nb_streams) - 1;
    // IDs are assigned by position: the first stream of the file takes entry 0. Streams beyond the
    // end of the list keep the muxer's choice.
    if (idx < int(o->streamid_map.size()))
        st->id = o->streamid_map[size_t(idx)];

    auto ostp = std::make_unique<OutputStream>();
    OutputStream* ost = ostp.get();
    // The list takes ownership here, before the first codec lookup can end the run. The raw
    // pointer stays valid when the list grows, because only the unique_ptr moves.
    g_run.output_streams.push_back(std::move(ostp));
    ost->file_index = int(g_run.output_files.size()) - 1;
    ost->index = idx;
    ost->st = st;
    ost->source_index = source_index;
    // Set before options are matched, since a type specifier such as "v" can match only a stream
    // whose type is known.
    st->codecpar->codec_type = type;

    const SpecifierOpt* so = matchPerStream(o->codec_names, oc, st);
    // "copy" is a keyword, not a codec, and has to be tested before the name is looked up. A named
    // encoder must exist. With no option the container's default is used, and enc may then be null
    // when the library lacks that encoder, which is why later steps test it.
    if (so && so->str == "copy") {
        ost->stream_copy = 1;
    } else if (so) {
        ost->enc = find_codec_or_die(so->str.c_str(), type, 1);
        st->codecpar->codec_id = ost->enc->id;
        ost->encoding_needed = 1;
    } else {
        enum AVCodecID id = av_guess_codec(oc->oformat, nullptr, oc->url, nullptr, type);
        st->codecpar->codec_id = id;
        ost->enc = avcodec_find_encoder(id);
        ost->encoding_needed = 1;
    }
    // Overrides the choice above: an attachment is carried over as it is, whatever codec was
    // named.
    if (type == AVMEDIA_TYPE_ATTACHMENT) {
        ost->encoding_needed = 0;
        ost->stream_copy = 1;
    }
    if (type == AVMEDIA_TYPE_DATA && !ost->stream_copy) {
        rlog(AV_LOG_FATAL, "Data stream encoding not supported yet (only streamcopy)\n");
        exit_program(1);
    }

    // Allocated for copied streams too, with a null codec, so enc_ctx is never null in a finished
    // stream. The debug keys of an interactive run write to it without a test.
    ost->enc_ctx = avcodec_alloc_context3(ost->enc);
    if (!ost->enc_ctx) {
        rlog(AV_LOG_ERROR, "Error allocating the encoding context.\n");
        exit_program(1);
    }
    ost->enc_ctx->codec_type = type;
    ost->filtered_frame = av_frame_alloc();
    ost->last_frame = av_frame_alloc();
    ost->pkt = av_packet_alloc();

    // A copied stream has no encoder to filter by, so its options are chosen with
    // AV_CODEC_ID_NONE.
    if (ost->enc)
        ost->encoder_opts = filter_codec_opts(o->g->codec_opts, ost->enc->id, oc, st, ost->enc);
    else if (ost->stream_copy)
        ost->encoder_opts = filter_codec_opts(o->g->codec_opts, AV_CODEC_ID_NONE, oc, st, nullptr);

    // Runs after the command line options are in the dictionary, so that the preset can only fill
    // the gaps.
    if (auto* p = ost->enc ? matchPerStream(o->presets, oc, st) : nullptr)
        apply_avpreset(ost, p->str);

    // Walks all entries instead of asking for one match, so that it can warn about a limit without
    // a specifier. When several match, the last one sets the value.
    for (auto& mf : o->max_frames) {
        int r = check_stream_specifier(oc, st, mf.specifier.c_str());
        if (r < 0)
            exit_program(1);
        if (r > 0) {
            ost->max_frames = mf.i64;
            if (mf.specifier.empty() && type != AVMEDIA_TYPE_VIDEO)
                rlog(AV_LOG_WARNING, "Applying unspecific -frames to non video streams, maybe you meant -vframes ?\n");
        }
    }
    if (auto* s = matchPerStream(o->copy_prior_start, oc, st))
        ost->copy_prior_start = s->i;

    if (auto* s = matchPerStream(o->bitstream_filters, oc, st)) {
        // An empty filter text leaves bsf_ctx unset rather than being parsed.
        if (!s->str.empty()) {
            int ret = av_bsf_list_parse_str(s->str.c_str(), &ost->bsf_ctx);
            if (ret < 0) {
                rlog(AV_LOG_ERROR, "Error parsing bitstream filter sequence '%s': %s\n", s->str.c_str(),
                     errText(ret).c_str());
                exit_program(1);
            }
        }
    }
    if (auto* s = matchPerStream(o->codec_tags, oc, st)) {
        char* next;
        uint32_t tag = uint32_t(strtol(s->str.c_str(), &next, 0));
        if (*next)
            tag = AV_RL32(s->str.c_str());
        st->codecpar->codec_tag = tag;
        // Both the muxer's parameters and the encoder context get the tag, so the two do not
        // disagree. Numbers and four-character tags are told apart as for inputs.
        ost->enc_ctx->codec_tag = tag;
    }
    if (auto* s = matchPerStream(o->qscale, oc, st)) {
        // The scale turns a quantizer into the library's lambda unit: FF_QP2LAMBDA is 118, so a
        // value of 2 becomes 236. A negative value leaves the encoder's rate control alone.
        if (s->dbl >= 0) {
            ost->enc_ctx->flags |= AV_CODEC_FLAG_QSCALE;
            ost->enc_ctx->global_quality = int(FF_QP2LAMBDA * s->dbl);
        }
    }
    if (auto* s = matchPerStream(o->disposition, oc, st))
        ost->disposition = s->str;

    // Containers such as MP4 keep codec headers once in the file header, so the encoder must put
    // them in extradata instead of in the key frames.
    if (oc->oformat->flags & AVFMT_GLOBALHEADER)
        ost->enc_ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;

    // Each stream gets its own copies, because the cleanup frees them per stream and the group's
    // dictionaries serve other streams as well.
    av_dict_copy(&ost->sws_dict, o->g->sws_dict, 0);
    av_dict_copy(&ost->swr_opts, o->g->swr_opts, 0);
    // 24-bit samples travel in 32-bit words, so the resampler has to be told how many of the bits
    // count.
    if (ost->enc && av_get_exact_bits_per_sample(ost->enc->id) == 24)
        av_dict_set(&ost->swr_opts, "output_sample_bits", "24", 0);

    ost->last_mux_dts = AV_NOPTS_VALUE;
    return ost;
}

std::string get_ost_filters(OptionsContext* o, AVFormatContext* oc, OutputStream* ost)
{
    const SpecifierOpt* filter = matchPerStream(o->filters, oc, ost->st);
    const SpecifierOpt* script = matchPerStream(o->filter_scripts, oc, ost->st);
    // The text can come from only one of the two options, and giving both for one stream is fatal
    // rather than letting one win silently.
    if (filter && script) {
        rlog(AV_LOG_ERROR, "Both -filter and -filter_script set for output stream #%d:%d.\n", ost->file_index,
             ost->index);
        exit_program(1);
    }
    if (script)
        return readWholeFile(script->str.c_str());
    if (filter)
        return filter->str;
    // With no filter given, a pass-through graph is used, so an encoded stream always has a graph
    // description.
    return ost->st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO ? "null" : "anull";
}

void check_streamcopy_filters(OptionsContext* o, AVFormatContext* oc, OutputStream* ost, enum AVMediaType type)
{
    // Copied packets are never decoded, so there are no frames to filter. A filter option on such
    // a stream ends the run instead of being ignored.
    const SpecifierOpt* filter = matchPerStream(o->filters, oc, ost->st);
    const SpecifierOpt* script = matchPerStream(o->filter_scripts, oc, ost->st);
    if (filter || script) {
        rlog(AV_LOG_ERROR,
             "%s '%s' was defined for %s output stream %d:%d but codec copy was selected.\nFiltering and streamcopy "
             "cannot be used together.\n",
             filter ? "Filtergraph" : "Filtergraph script", filter ? filter->str.c_str() : script->str.c_str(),
             av_get_media_type_string(type), ost->file_index, ost->index);
        exit_program(1);
    }
}

// The statistics of two-pass encoding: "PREFIX-N.log" for output stream N of
// its file (prefix "ffmpeg2pass"); libx264 keeps its own file under that name.
void open_pass_log(OutputStream* ost, int do_pass)
{
    // With no prefix and stream index 0 the name is "ffmpeg2pass-0.log". The index keeps apart the
    // streams of one file.
    const std::string name =
        (ost->logfile_prefix.empty() ? std::string("ffmpeg2pass") : ost->logfile_prefix) + "-" +
        std::to_string(ost->index) + ".log";
    if (ost->enc && !strcmp(ost->enc->name, "libx264")) {
        // Only the name is handed over, as the encoder reads and writes the file itself. A "stats"
        // value given by the user is kept.
        av_dict_set(&ost->encoder_opts, "stats", name.c_str(), AV_DICT_DONT_OVERWRITE);
        return;
    }
    // Reading comes before writing, because "wb" truncates. With both bits set (3), the statistics
    // of the earlier pass are in memory before the same file is opened for new ones.
    if (do_pass & 2) {
        std::ifstream in(name, std::ios::binary);
        const std::string text = in ? std::string(std::istreambuf_iterator<char>(in), {}) : std::string();
        if (!in.is_open() || in.bad() || !(ost->enc_ctx->stats_in = av_strdup(text.c_str()))) {
            rlog(AV_LOG_FATAL, "Error reading log file '%s' for pass-2 encoding\n", name.c_str());
            exit_program(1);
        }
    }
    if (do_pass & 1) {
        // Stays open for the rest of the run; ffmpeg_cleanup closes it and reports a failed close.
        if (!(ost->logfile = fopen(name.c_str(), "wb"))) {
            rlog(AV_LOG_FATAL, "Cannot write log file '%s' for pass-1 encoding: %s\n", name.c_str(), strerror(errno));
            exit_program(1);
        }
    }
}

// Adds the video options to a new stream. Rate, aspect ratio and field order apply to copied
// streams too; the settings after the early return matter only when encoding.
OutputStream* new_video_stream(OptionsContext* o, AVFormatContext* oc, int source_index)
{
    OutputStream* ost = new_output_stream(o, oc, AVMEDIA_TYPE_VIDEO, source_index);
    AVStream* st = ost->st;
    AVCodecContext* video_enc = ost->enc_ctx;

    if (auto* s = matchPerStream(o->frame_rates, oc, st)) {
        if (av_parse_video_rate(&ost->frame_rate, s->str.c_str()) < 0) {
            rlog(AV_LOG_FATAL, "Invalid framerate value: %s\n", s->str.c_str());
            exit_program(1);
        }
        if (g_opt.video_sync_method == 0)
            rlog(AV_LOG_ERROR, "Using -vsync 0 and -r can produce invalid output files\n");
    }
    if (auto* s = matchPerStream(o->frame_aspect_ratios, oc, st)) {
        AVRational q;
        // A ratio with a zero or negative part would parse but cannot describe a picture, so it is
        // refused as well.
        if (av_parse_ratio(&q, s->str.c_str(), 255, 0, nullptr) < 0 || q.num <= 0 || q.den <= 0) {
            rlog(AV_LOG_FATAL, "Invalid aspect ratio: %s\n", s->str.c_str());
            exit_program(1);
        }
        ost->frame_aspect_ratio = q;
    }
    if (auto* s = matchPerStream(o->force_fps, oc, st))
        ost->force_fps = s->i;
    if (auto* s = matchPerStream(o->top_field_first, oc, st))
        ost->top_field_first = s->i;

    // Copied streams leave here, after making sure that no filter was asked for. Their avfilter
    // text stays empty.
    if (ost->stream_copy) {
        if (auto* s = matchPerStream(o->copy_initial_nonkeyframes, oc, st))
            ost->copy_initial_nonkeyframes = s->i;
        check_streamcopy_filters(o, oc, ost, AVMEDIA_TYPE_VIDEO);
        return ost;
    }
    ost->avfilter = get_ost_filters(o, oc, ost);

    if (auto* s = matchPerStream(o->frame_sizes, oc, st)) {
        if (av_parse_video_size(&video_enc->width, &video_enc->height, s->str.c_str()) < 0) {
            rlog(AV_LOG_FATAL, "Invalid frame size: %s.\n", s->str.c_str());
            exit_program(1);
        }
    }
    video_enc->bits_per_raw_sample = g_opt.frame_bits_per_raw_sample;
    if (auto* s = matchPerStream(o->frame_pix_fmts, oc, st)) {
        const char* frame_pix_fmt = s->str.c_str();
        // A leading '+' sets keep_pix_fmt. "+yuv420p" keeps the flag and names a format, while "+"
        // alone leaves the pointer null, so the lookup below is skipped.
        if (*frame_pix_fmt == '+') {
            ost->keep_pix_fmt = 1;
            if (!*++frame_pix_fmt)
                frame_pix_fmt = nullptr;
        }
        if (frame_pix_fmt && (video_enc->pix_fmt = av_get_pix_fmt(frame_pix_fmt)) == AV_PIX_FMT_NONE) {
            rlog(AV_LOG_FATAL, "Unknown pixel format requested: %s.\n", frame_pix_fmt);
            exit_program(1);
        }
    }
    // A group size of 0 makes the encoder produce key frames only.
    if (g_opt.intra_only)
        video_enc->gop_size = 0;
    if (auto* s = matchPerStream(o->forced_key_frames, oc, st))
        ost->forced_keyframes = s->str;
    int do_pass = 0;
    if (auto* s = matchPerStream(o->pass, oc, st))
        do_pass = s->i;
    // do_pass is a bit set: 1 writes statistics, 2 reads them, 3 does both. The flag goes into the
    // context and is also appended to the "flags" option, so a user value such as "+ilme" becomes
    // "+ilme+pass1" and is not lost.
    if (do_pass & 1) {
        video_enc->flags |= AV_CODEC_FLAG_PASS1;
        av_dict_set(&ost->encoder_opts, "flags", "+pass1", AV_DICT_APPEND);
    }
    if (do_pass & 2) {
        video_enc->flags |= AV_CODEC_FLAG_PASS2;
        av_dict_set(&ost->encoder_opts, "flags", "+pass2", AV_DICT_APPEND);
    }
    // Has to be set before open_pass_log, which builds the file name from it.
    if (auto* s = matchPerStream(o->passlogfiles, oc, st))
        ost->logfile_prefix = s->str;
    if (do_pass & 3)
        open_pass_log(ost, do_pass);
    if (g_opt.do_psnr)
        video_enc->flags |= AV_CODEC_FLAG_PSNR;
    return ost;
}

// Adds the audio options to a new stream. As with video, a copied stream returns early and takes
// none of the encoding settings.
OutputStream* new_audio_stream(OptionsContext* o, AVFormatContext* oc, int source_index)
{
    OutputStream* ost = new_output_stream(o, oc, AVMEDIA_TYPE_AUDIO, source_index);
    AVStream* st = ost->st;
    AVCodecContext* audio_enc = ost->enc_ctx;
    if (ost->stream_copy) {
        check_streamcopy_filters(o, oc, ost, AVMEDIA_TYPE_AUDIO);
        return ost;
    }
    ost->avfilter = get_ost_filters(o, oc, ost);
    if (auto* s = matchPerStream(o->audio_channels, oc, st)) {
        av_channel_layout_uninit(&audio_enc->ch_layout);
        // States only how many channels are wanted, not which ones, so the layout is left open at
        // this point.
        audio_enc->ch_layout.order = AV_CHANNEL_ORDER_UNSPEC;
        audio_enc->ch_layout.nb_channels = s->i;
    }
    if (auto* s = matchPerStream(o->sample_fmts, oc, st)) {
        if ((audio_enc->sample_fmt = av_get_sample_fmt(s->str.c_str())) == AV_SAMPLE_FMT_NONE) {
            rlog(AV_LOG_FATAL, "Invalid sample format '%s'\n", s->str.c_str());
            exit_program(1);
        }
    }
    if (auto* s = matchPerStream(o->audio_sample_rate, oc, st))
        audio_enc->sample_rate = s->i;
    if (auto* s = matchPerStream(o->apad, oc, st))
        ost->apad = s->str;
    for (const AudioChannelMap& map : o->audio_channel_maps) {
        // An index of -1 for the output file or stream means that the entry applies to all of
        // them.
        if ((map.ofile_idx == -1 || ost->file_index == map.ofile_idx) &&
            (map.ostream_idx == -1 || ost->st->index == map.ostream_idx)) {
            // A channel of -1 needs no source and is stored as it is. For the others, the order of
            // the options is the order of the output channels: channel 1 followed by channel 0 of
            // the source gives {1, 0}, which swaps a stereo pair. Entries that name another input
            // stream are skipped.
            if (map.channel_idx == -1) {
                ost->audio_channels_map.push_back(-1);
            } else if (ost->source_index < 0) {
                rlog(AV_LOG_FATAL, "Cannot determine input stream for channel mapping %d.%d\n", ost->file_index,
                     ost->st->index);
                continue;
            } else {
                InputStream* ist = g_run.input_streams[size_t(ost->source_index)].get();
                if (map.file_idx == ist->file_index && map.stream_idx == ist->st->index)
                    ost->audio_channels_map.push_back(map.channel_idx);
            }
        }
    }
    ost->audio_channels_mapped = int(ost->audio_channels_map.size());
    return ost;
}

OutputStream* new_subtitle_stream(OptionsContext* o, AVFormatContext* oc, int source_index)
{
    OutputStream* ost = new_output_stream(o, oc, AVMEDIA_TYPE_SUBTITLE, source_index);
    if (auto* s = matchPerStream(o->copy_initial_nonkeyframes, oc, ost->st))
        ost->copy_initial_nonkeyframes = s->i;
    // The size matters only to an encoder, so a copied subtitle stream ignores it.
    if (!ost->stream_copy) {
        if (auto* s = matchPerStream(o->frame_sizes, oc, ost->st)) {
            if (av_parse_video_size(&ost->enc_ctx->width, &ost->enc_ctx->height, s->str.c_str()) < 0) {
                rlog(AV_LOG_FATAL, "Invalid frame size: %s.\n", s->str.c_str());
                exit_program(1);
            }
        }
    }
    return ost;
}

OutputStream* new_data_stream(OptionsContext* o, AVFormatContext* oc, int source_index)
{
    return new_output_stream(o, oc, AVMEDIA_TYPE_DATA, source_index);
}

// Sends a stream to the builder for its type. Other types give null, so callers must handle
// attachments and unknown streams themselves.
OutputStream* new_for_type(OptionsContext* o, AVFormatContext* oc, enum AVMediaType type, int src)
{
    switch (type) {
    case AVMEDIA_TYPE_VIDEO:
        return new_video_stream(o, oc, src);
    case AVMEDIA_TYPE_AUDIO:
        return new_audio_stream(o, oc, src);
    case AVMEDIA_TYPE_SUBTITLE:
        return new_subtitle_stream(o, oc, src);
    case AVMEDIA_TYPE_DATA:
        return new_data_stream(o, oc, src);
    default:
        return nullptr;
    }
}

// Undoes the discard set when the input was opened. src is a position in the run-wide list, not
// the stream number within its file. A chosen stream that misses this call gets no packets,
// because the demuxer goes on dropping them.
void markUsed(int src)
{
    InputStream* ist = g_run.input_streams[size_t(src)].get();
    ist->discard = 0;
    ist->st->discard = AVDISCARD_NONE;
}

// Applies one -metadata option to the file, to matching streams, to a chapter or to a program,
// according to the first letter of the specifier. The chapter and program indices refer to the
// output, so those must already exist.
int parse_metadata_value(OptionsContext* o, AVFormatContext* oc, const SpecifierOpt& so, bool* manual_global,
                         bool* manual_streams)
{
    std::string kv = so.str;
    size_t eq = kv.find('=');
    if (eq == std::string::npos) {
        rlog(AV_LOG_FATAL, "No '=' character in metadata string %s.\n", kv.c_str());
        exit_program(1);
    }
    // Only the first '=' separates: "comment=a=b" sets comment to "a=b".
    std::string key = kv.substr(0, eq), val = kv.substr(eq + 1);
    // "now" is replaced by the local time, and only for creation_time; for other keys it stays
    // plain text.
    if (val == "now" && key == "creation_time") {
        time_t now = time(nullptr);
        struct tm tmv;
        localtime_r(&now, &tmv);
        char buf[64];
        strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tmv);
        val = buf;
    }
    // An empty value becomes null, which makes av_dict_set delete the key. "title=" therefore
    // removes a title copied from the input.
    const char* v = val.empty() ? nullptr : val.c_str();
    const std::string& spec = so.specifier;
    char type = spec.empty() ? 'g' : spec[0];
    if (type == 'g') {
        av_dict_set(&oc->metadata, key.c_str(), v, 0);
        *manual_global = true;
    } else if (type == 's') {
        // "s:a:0" leaves "a:0" as the stream specifier, and a bare "s" leaves an empty one, which
        // matches all streams.
        const char* stspec = spec.size() > 1 && spec[1] == ':' ? spec.c_str() + 2 : "";
        for (unsigned j = 0; j < oc->nb_streams; j++) {
            int r = check_stream_specifier(oc, oc->streams[j], stspec);
            if (r < 0)
                exit_program(1);
            if (r > 0)
                av_dict_set(&oc->streams[j]->metadata, key.c_str(), v, 0);
        }
        *manual_streams = true;
    } else if (type == 'c' || type == 'p') {
        // The number starts after the letter and the colon: "c:1" gives 1, and a bare "c" gives 0.
        int index = spec.size() > 2 ? atoi(spec.c_str() + 2) : 0;
        if (type == 'c') {
            if (index < 0 || unsigned(index) >= oc->nb_chapters) {
                rlog(AV_LOG_FATAL, "Invalid chapter index %d in metadata specifier.\n", index);
                exit_program(1);
            }
            av_dict_set(&oc->chapters[index]->metadata, key.c_str(), v, 0);
        } else {
            if (index < 0 || unsigned(index) >= oc->nb_programs) {
                rlog(AV_LOG_FATAL, "Invalid program index %d in metadata specifier.\n", index);
                exit_program(1);
            }
            av_dict_set(&oc->programs[index]->metadata, key.c_str(), v, 0);
        }
    } else {
        rlog(AV_LOG_FATAL, "Invalid metadata specifier %s.\n", spec.c_str());
        exit_program(1);
    }
    (void)o;
    return 0;
}

// Which metadata were set by hand (by -map_metadata), so not copied automatically.
struct MetadataManual {
    // A flag that is set switches off the matching automatic copy in open_output_file.
    bool global = false, streams = false, chapters = false;
};

// A side of a metadata map: "g" (or nothing), "s[:SPEC]", "c:N" or "p:N".
void parse_meta_type(const char* arg, char* type, int* index, const char** stream_spec)
{
    *type = 'g';
    *index = 0;
    *stream_spec = "";
    // An empty text keeps the defaults set above, which stand for the file's global metadata.
    if (!*arg)
        return;
    *type = *arg;
    switch (*arg) {
    case 'g':
        break;
    case 's':
        // The letter must stand alone or be followed by a colon, so "sx" is refused while "s:a:1"
        // yields "a:1". The returned pointer refers into arg and lives only as long as it does.
        if (arg[1] && arg[1] != ':') {
            rlog(AV_LOG_FATAL, "Invalid metadata specifier %s.\n", arg);
            exit_program(1);
        }
        *stream_spec = arg[1] ? arg + 2 : "";
        break;
    case 'c':
    case 'p':
        if (arg[1] == ':')
            *index = int(strtol(arg + 2, nullptr, 0));
        break;
    default:
        rlog(AV_LOG_FATAL, "Invalid metadata type %c.\n", *arg);
        exit_program(1);
    }
}

// The metadata dictionary of a side other than streams, its index checked.
AVDictionary** meta_of(AVFormatContext* ctx, char type, int index)
{
    // Hands out the address of the dictionary pointer, because av_dict_copy may have to create the
    // dictionary and store it there. A type other than 'g' and 'c' is taken as a program, so
    // callers must keep 's' away.
    if (type == 'g')
        return &ctx->metadata;
    const unsigned count = type == 'c' ? ctx->nb_chapters : ctx->nb_programs;
    if (index < 0 || unsigned(index) >= count) {
        rlog(AV_LOG_FATAL, "Invalid %s index %d while processing metadata maps.\n", type == 'c' ? "chapter" : "program",
             index);
        exit_program(1);
    }
    return type == 'c' ? &ctx->chapters[index]->metadata : &ctx->programs[index]->metadata;
}

// -map_metadata[:OUTSPEC] INFILE[,INSPEC]: copies without replacing; a
// negative INFILE (ic none) only marks the output side as set by hand.
void copy_metadata(const char* outspec, const char* inspec, AVFormatContext* oc, AVFormatContext* ic,
                   MetadataManual* manual)
{
    char type_in, type_out;
    int idx_in, idx_out;
    const char *istream_spec, *ostream_spec;
    parse_meta_type(inspec, &type_in, &idx_in, &istream_spec);
    parse_meta_type(outspec, &type_out, &idx_out, &ostream_spec);
    if (!ic) {
        // With no output side given, all three kinds are marked, so "-map_metadata -1" stops all
        // the automatic copying. "-map_metadata:s -1" stops it for streams only.
        manual->global |= type_out == 'g' || !*outspec;
        manual->streams |= type_out == 's' || !*outspec;
        manual->chapters |= type_out == 'c' || !*outspec;
        return;
    }
    // With a real input, both sides count: a kind that was read from or written to by hand is no
    // longer copied automatically.
    manual->global |= type_in == 'g' || type_out == 'g';
    manual->streams |= type_in == 's' || type_out == 's';
    manual->chapters |= type_in == 'c' || type_out == 'c';

    AVDictionary* meta_in = nullptr;
    if (type_in == 's') {
        // Stops at the first matching stream that has a dictionary. meta_in is only borrowed from
        // the input and must not be freed.
        for (unsigned i = 0; i < ic->nb_streams && !meta_in; i++) {
            const int r = check_stream_specifier(ic, ic->streams[i], istream_spec);
            if (r < 0)
                exit_program(1);
            if (r > 0)
                meta_in = ic->streams[i]->metadata;
        }
        if (!meta_in) {
            rlog(AV_LOG_FATAL, "Stream specifier %s does not match  any streams.\n", istream_spec);
            exit_program(1);
        }
    } else {
        meta_in = *meta_of(ic, type_in, idx_in);
    }
    if (type_out == 's') {
        for (unsigned i = 0; i < oc->nb_streams; i++) {
            const int r = check_stream_specifier(oc, oc->streams[i], ostream_spec);
            if (r < 0)
                exit_program(1);
            // A stream specifier on the output side may match several streams, and each of them
            // gets its own copy.
            if (r > 0)
                av_dict_copy(&oc->streams[i]->metadata, meta_in, AV_DICT_DONT_OVERWRITE);
        }
    } else {
        av_dict_copy(meta_of(oc, type_out, idx_out), meta_in, AV_DICT_DONT_OVERWRITE);
    }
}

// -program title=T:program_num=N:st=I...: a program of the output (numbered
// by position unless program_num says otherwise) with its streams.
void add_program(AVFormatContext* oc, const std::string& spec, int position)
{
    std::vector<std::pair<std::string, std::string>> pairs;
    size_t pos = 0;
    // "title=News:program_num=5:st=0:st=1" is split into four pairs. The colon always separates,
    // so a title cannot contain one.
    while (pos < spec.size()) {
        size_t colon = spec.find(':', pos);
        const std::string item = spec.substr(pos, colon == std::string::npos ? std::string::npos : colon - pos);
        const size_t eq = item.find('=');
        if (eq == std::string::npos) {
            rlog(AV_LOG_FATAL, "No '=' character in program string %s.\n", item.c_str());
            exit_program(1);
        }
        pairs.emplace_back(item.substr(0, eq), item.substr(eq + 1));
        if (colon == std::string::npos)
            break;
        pos = colon + 1;
    }
    int progid = position;
    // A pass of its own, because the number is needed to create the program and may stand after
    // other keys. If it is given twice, the last one wins.
    for (auto& kv : pairs)
        if (kv.first == "program_num")
            progid = int(strtol(kv.second.c_str(), nullptr, 0));
    AVProgram* program = av_new_program(oc, progid);
    if (!program)
        exit_program(1);
    for (auto& kv : pairs) {
        if (kv.first == "title") {
            av_dict_set(&program->metadata, "title", kv.second.c_str(), 0);
        } else if (kv.first == "program_num") {
        } else if (kv.first == "st") {
            // The number is a stream index of the output file, and repeated "st" keys add several
            // streams to the program.
            av_program_add_stream_index(oc, progid, unsigned(strtol(kv.second.c_str(), nullptr, 0)));
        } else {
            rlog(AV_LOG_FATAL, "Unknown program key %s.\n", kv.first.c_str());
            exit_program(1);
        }
    }
}

// Copies the chapters that overlap the output's time range and shifts them to its start. Times are
// compared in each chapter's own time base.
void copy_chapters(InputFile* ifile, OutputFile* ofile, AVFormatContext* os, bool copy_metadata)
{
    AVFormatContext* is = ifile->ctx;
    for (unsigned i = 0; i < is->nb_chapters; i++) {
        AVChapter* in_ch = is->chapters[i];
        // Example in milliseconds: an output start of 10 s with an input offset of 0 gives offset
        // 10000, and a recording time of 20 s gives rt 20000. A chapter from 5000 to 15000 then
        // becomes 0 to 5000.
        int64_t start = (ofile->start_time == AV_NOPTS_VALUE ? 0 : ofile->start_time) - ifile->ts_offset;
        int64_t offset = av_rescale_q(start, AVRational{1, AV_TIME_BASE}, in_ch->time_base);
        int64_t rt = (ofile->recording_time == INT64_MAX) ? INT64_MAX
                                                           : av_rescale_q(ofile->recording_time, AVRational{1, AV_TIME_BASE},
                                                                          in_ch->time_base);
        // The chapter is over before the output begins: with offset 10000, one that ends at 9000
        // is dropped.
        if (in_ch->end < offset)
            continue;
        // Starts after the output ends: with rt 20000 and offset 10000, a chapter at 31000 ends
        // the loop. This relies on the chapters being in order of their start.
        if (rt != INT64_MAX && in_ch->start > rt + offset)
            break;
        AVChapter** chs = static_cast<AVChapter**>(av_realloc_array(os->chapters, os->nb_chapters + 1, sizeof(*chs)));
        if (!chs)
            exit_program(1);
        // The grown array is stored at once, and the count goes up only when the new chapter is
        // complete. If an allocation fails in between, the context still describes just the
        // finished chapters.
        os->chapters = chs;
        AVChapter* out_ch = static_cast<AVChapter*>(av_mallocz(sizeof(AVChapter)));
        if (!out_ch)
            exit_program(1);
        out_ch->id = in_ch->id;
        out_ch->time_base = in_ch->time_base;
        out_ch->start = FFMAX(0, in_ch->start - offset);
        // FFMAX and FFMIN clip a chapter that sticks out on either side. With no recording limit
        // the end is only shifted.
        out_ch->end = rt == INT64_MAX ? in_ch->end - offset : FFMIN(rt, in_ch->end - offset);
        if (copy_metadata)
            av_dict_copy(&out_ch->metadata, in_ch->metadata, 0);
        os->chapters[os->nb_chapters++] = out_ch;
    }
}

int open_output_file(OptionsContext* o, const char* filename, const char*)
{
    if (o->stop_time != INT64_MAX && o->recording_time != INT64_MAX) {
        o->stop_time = INT64_MAX;
        rlog(AV_LOG_WARNING, "-t and -to cannot be used together; using -t.\n");
    }
    // Turns an end position into a length: a start of 10 s with an end of 25 s records 15 s. An
    // end at or before the start would give nothing to record and is fatal.
    if (o->stop_time != INT64_MAX && o->recording_time == INT64_MAX) {
        int64_t start_time = o->start_time == AV_NOPTS_VALUE ? 0 : o->start_time;
        if (o->stop_time <= start_time) {
            rlog(AV_LOG_ERROR, "-to value smaller than -ss; aborting.\n");
            exit_program(1);
        }
        o->recording_time = o->stop_time - start_time;
    }

    auto ofp = std::make_unique<OutputFile>();
    OutputFile* of = ofp.get();
    g_run.output_files.push_back(std::move(ofp));
    // Files are opened one after another, so while this one is being built, its streams are those
    // from this index to the end of the list.
    of->ost_index = int(g_run.output_streams.size());
    of->recording_time = o->recording_time;
    of->start_time = o->start_time;
    of->limit_filesize = o->limit_filesize;
    of->shortest = o->shortest;
    av_dict_copy(&of->opts, o->g->format_opts, 0);

    if (!strcmp(filename, "-"))
        filename = "pipe:";
    AVFormatContext* oc = nullptr;
    // Without -f the container is guessed from the file name.
    int err = avformat_alloc_output_context2(&oc, nullptr, o->format.empty() ? nullptr : o->format.c_str(), filename);
    if (!oc) {
        print_error(filename, err);
        exit_program(1);
    }
    of->ctx = oc;
    if (o->recording_time != INT64_MAX)
        oc->duration = o->recording_time;
    oc->interrupt_callback = int_cb;
    // -muxdelay and -muxpreload: the muxer's largest demux-decode delay and
    // its initial delay (MPEG-TS and PS shift every stamp by it).
    oc->max_delay = int(o->mux_max_delay * AV_TIME_BASE);
    if (o->mux_preload)
        av_dict_set_int(&of->opts, "preload", int64_t(o->mux_preload * AV_TIME_BASE), 0);

    // Outputs of complex graphs without a label get their streams here.
    for (auto& fg : g_run.filtergraphs) {
        for (auto& ofilter : fg->outputs) {
            // Outputs with a label wait for a stream map that names them. Those without out_tmp
            // have no open link left to connect.
            if (!ofilter->out_tmp || ofilter->out_tmp->name)
                continue;
            // A graph output takes the place of the automatic choice for its type. Without this
            // the file would get a second stream of that type straight from an input.
            switch (ofilter->type) {
            case AVMEDIA_TYPE_VIDEO:
                o->video_disable = 1;
                break;
            case AVMEDIA_TYPE_AUDIO:
                o->audio_disable = 1;
                break;
            case AVMEDIA_TYPE_SUBTITLE:
                o->subtitle_disable = 1;
                break;
            default:
                break;
            }
            init_output_filter(ofilter.get(), o, int(g_run.output_files.size()) - 1);
        }
    }

    if (o->stream_maps.empty()) {
        // video: the largest picture, frames seen while probing weigh most
        if (!o->video_disable && av_guess_codec(oc->oformat, nullptr, filename, nullptr, AVMEDIA_TYPE_VIDEO) != AV_CODEC_ID_NONE) {
            // A 1920x1080 stream scores 2073600 + 100000000 = 102073600. One with unknown width
            // scores 0, does not exceed the starting area and is never picked. Among equal scores
            // the first stream wins.
            int best = -1;
            int64_t area = 0;
            int qcr = avformat_query_codec(oc->oformat, oc->oformat->video_codec, 0);
            for (size_t i = 0; i < g_run.input_streams.size(); i++) {
                InputStream* ist = g_run.input_streams[i].get();
                if (ist->st->codecpar->codec_type != AVMEDIA_TYPE_VIDEO)
                    continue;
                // Streams that gave frames while probing have known sizes.
                int64_t new_area = int64_t(ist->st->codecpar->width) * ist->st->codecpar->height +
                                   100000000 * (ist->st->codecpar->width > 0);
                // Cover art scores 1, so it is taken only when there is no real video.
                if (ist->st->disposition & AV_DISPOSITION_ATTACHED_PIC)
                    new_area = 1;
                if ((qcr != MKTAG('A', 'P', 'I', 'C')) && (ist->st->disposition & AV_DISPOSITION_ATTACHED_PIC))
                    new_area = 1;
                if (new_area > area) {
                    // The APIC answer means that the container stores video only as attached
                    // pictures, so a moving picture is passed over whatever its size.
                    if ((qcr == MKTAG('A', 'P', 'I', 'C')) && !(ist->st->disposition & AV_DISPOSITION_ATTACHED_PIC))
                        continue;
                    area = new_area;
                    best = int(i);
                }
            }
            if (best >= 0) {
                new_video_stream(o, oc, best);
                markUsed(best);
            }
        }
        if (!o->audio_disable && av_guess_codec(oc->oformat, nullptr, filename, nullptr, AVMEDIA_TYPE_AUDIO) != AV_CODEC_ID_NONE) {
            int best = -1, best_score = 0;
            for (size_t i = 0; i < g_run.input_streams.size(); i++) {
                InputStream* ist = g_run.input_streams[i].get();
                if (ist->st->codecpar->codec_type != AVMEDIA_TYPE_AUDIO)
                    continue;
                // The bonus for a known sample rate outweighs any channel count: 6 channels score
                // 100000006 and stereo 100000002, while 6 channels without a rate score just 6.
                int score = ist->st->codecpar->ch_layout.nb_channels + 100000000 * (ist->st->codecpar->sample_rate > 0);
                if (score > best_score) {
                    best_score = score;
                    best = int(i);
                }
            }
            if (best >= 0) {
                new_audio_stream(o, oc, best);
                markUsed(best);
            }
        }
        const SpecifierOpt* subtitle_codec_name = matchPerType(o->codec_names, "s");
        // Considered only if the container's default subtitle codec has an encoder or the user
        // named a codec.
        if (!o->subtitle_disable &&
            (avcodec_find_encoder(oc->oformat->subtitle_codec) || subtitle_codec_name)) {
            for (size_t i = 0; i < g_run.input_streams.size(); i++) {
                InputStream* ist = g_run.input_streams[i].get();
                if (ist->st->codecpar->codec_type != AVMEDIA_TYPE_SUBTITLE)
                    continue;
                const AVCodecDescriptor* input_descriptor = avcodec_descriptor_get(ist->st->codecpar->codec_id);
                const AVCodecDescriptor* output_descriptor = nullptr;
                const AVCodec* output_codec = avcodec_find_encoder(oc->oformat->subtitle_codec);
                int input_props = 0, output_props = 0;
                if (output_codec)
                    output_descriptor = avcodec_descriptor_get(output_codec->id);
                if (input_descriptor)
                    input_props = input_descriptor->props & (AV_CODEC_PROP_TEXT_SUB | AV_CODEC_PROP_BITMAP_SUB);
                if (output_descriptor)
                    output_props = output_descriptor->props & (AV_CODEC_PROP_TEXT_SUB | AV_CODEC_PROP_BITMAP_SUB);
                // Text converts to text and bitmap to bitmap, but not across, so the two kinds
                // must share a property. A codec named by the user skips this test. Only the first
                // fitting stream is used.
                if (subtitle_codec_name || (input_props & output_props) ||
                    (input_descriptor && output_descriptor && (!input_descriptor->props || !output_descriptor->props))) {
                    new_subtitle_stream(o, oc, int(i));
                    markUsed(int(i));
                    break;
                }
            }
        }
        if (!o->data_disable) {
            enum AVCodecID codec_id = av_guess_codec(oc->oformat, nullptr, filename, nullptr, AVMEDIA_TYPE_DATA);
            for (size_t i = 0; codec_id != AV_CODEC_ID_NONE && i < g_run.input_streams.size(); i++) {
                InputStream* ist = g_run.input_streams[i].get();
                // Unlike the other types, all data streams with the container's own data codec are
                // taken, not just one.
                if (ist->st->codecpar->codec_type == AVMEDIA_TYPE_DATA && ist->st->codecpar->codec_id == codec_id) {
                    new_data_stream(o, oc, int(i));
                    markUsed(int(i));
                }
            }
        }
    } else {
        // Streams are created in the order of the maps, so that order fixes their indices in the
        // output.
        for (const StreamMap& map : o->stream_maps) {
            if (map.disabled)
                continue;
            if (!map.linklabel.empty()) {
                OutputFilter* found = nullptr;
                for (auto& fg : g_run.filtergraphs) {
                    for (auto& of2 : fg->outputs) {
                        // Only a link that still has out_tmp can be found, which is why the
                        // message also speaks of labels already used.
                        if (of2->out_tmp && of2->out_tmp->name && map.linklabel == of2->out_tmp->name) {
                            found = of2.get();
                            break;
                        }
                    }
                    if (found)
                        break;
                }
                if (!found) {
                    rlog(AV_LOG_FATAL,
                         "Output with label '%s' does not exist in any defined filter graph, or was already used "
                         "elsewhere.\n",
                         map.linklabel.c_str());
                    exit_program(1);
                }
                init_output_filter(found, o, int(g_run.output_files.size()) - 1);
                continue;
            }
            // Converts a file and stream number into a run-wide index: stream 2 of a file whose
            // first stream is at 3 gives 5. The numbers are not checked here, so the map must hold
            // valid ones.
            int src = g_run.input_files[size_t(map.file_index)]->ist_index + map.stream_index;
            InputStream* ist = g_run.input_streams[size_t(src)].get();
            enum AVMediaType type = ist->st->codecpar->codec_type;
            // A disabled type wins over an explicit map, and the entry is skipped without a
            // message.
            if ((o->subtitle_disable && type == AVMEDIA_TYPE_SUBTITLE) ||
                (o->video_disable && type == AVMEDIA_TYPE_VIDEO) || (o->audio_disable && type == AVMEDIA_TYPE_AUDIO) ||
                (o->data_disable && type == AVMEDIA_TYPE_DATA))
                continue;
            OutputStream* ost = nullptr;
            switch (type) {
            case AVMEDIA_TYPE_VIDEO:
            case AVMEDIA_TYPE_AUDIO:
            case AVMEDIA_TYPE_SUBTITLE:
            case AVMEDIA_TYPE_DATA:
                ost = new_for_type(o, oc, type, src);
                break;
            case AVMEDIA_TYPE_ATTACHMENT:
                ost = new_output_stream(o, oc, AVMEDIA_TYPE_ATTACHMENT, src);
                ost->stream_copy = 1;
                break;
            case AVMEDIA_TYPE_UNKNOWN:
                // An unknown stream is accepted only for copying. When copy_unknown_streams is
                // off, control falls through to the unsupported case, which skips the stream or
                // ends the run depending on ignore_unknown_streams.
                if (g_opt.copy_unknown_streams) {
                    ost = new_output_stream(o, oc, AVMEDIA_TYPE_UNKNOWN, src);
                    if (!ost->stream_copy) {
                        rlog(AV_LOG_FATAL, "Unknown stream encoding not supported yet (only streamcopy)\n");
                        exit_program(1);
                    }
                    break;
                }
                [[fallthrough]];
            default:
                rlog(g_opt.ignore_unknown_streams ? AV_LOG_WARNING : AV_LOG_FATAL,
                     "Cannot map stream #%d:%d - unsupported type.\n", map.file_index, map.stream_index);
                if (!g_opt.ignore_unknown_streams) {
                    rlog(AV_LOG_FATAL, "If you want unsupported types ignored instead of failing, please use the "
                                       "-ignore_unknown option\nIf you want them copied, please use -copy_unknown\n");
                    exit_program(1);
                }
                continue;
            }
            if (ost)
                markUsed(src);
        }
    }

    // attachments
    for (const std::string& att : o->attachments) {
        FILE* fp = fopen(att.c_str(), "rb");
        if (!fp) {
            rlog(AV_LOG_FATAL, "Could not open attachment file %s.\n", att.c_str());
            exit_program(1);
        }
        std::string data;
        char buf[65536];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, fp)) > 0) {
            data.append(buf, n);
            // The size is stored as an int and padding is added to the allocation, so both
            // together have to fit. Testing inside the loop stops a huge file early instead of
            // reading it all into memory.
            if (data.size() > INT_MAX - AV_INPUT_BUFFER_PADDING_SIZE) {
                fclose(fp);
                rlog(AV_LOG_FATAL, "Attachment %s too large to fit into memory.\n", att.c_str());
                exit_program(1);
            }
        }
        fclose(fp);
        OutputStream* ost = new_output_stream(o, oc, AVMEDIA_TYPE_ATTACHMENT, -1);
        ost->stream_copy = 1;
        // No packets will ever come for this stream, so it is marked finished from the start.
        // Otherwise the run would wait for it.
        ost->finished = ENCODER_FINISHED | MUXER_FINISHED;
        ost->is_attachment = true;
        // The zeroed padding is what libavcodec expects behind extradata. Ownership passes to
        // codecpar, which frees the buffer together with the format context.
        auto* extradata = static_cast<uint8_t*>(av_mallocz(data.size() + AV_INPUT_BUFFER_PADDING_SIZE));
        memcpy(extradata, data.data(), data.size());
        ost->st->codecpar->extradata = extradata;
        ost->st->codecpar->extradata_size = int(data.size());
        ost->st->codecpar->codec_id = AV_CODEC_ID_TTF;
        // Stores only the last path part, so the folder on this machine does not end up in the
        // output.
        size_t slash = att.rfind('/');
        av_dict_set(&ost->st->metadata, "filename", slash == std::string::npos ? att.c_str() : att.c_str() + slash + 1,
                    AV_DICT_DONT_OVERWRITE);
    }

    // A file without streams is an error unless the format allows it, as its AVFMT_NOSTREAMS flag
    // tells.
    if (!oc->nb_streams && !(oc->oformat->flags & AVFMT_NOSTREAMS)) {
        av_dump_format(oc, int(g_run.output_files.size()) - 1, oc->url, 1);
        rlog(AV_LOG_ERROR, "Output file #%d does not contain any stream\n", int(g_run.output_files.size()) - 1);
        exit_program(1);
    }

    check_unused_codec_opts(o, true, of->ost_index, int(g_run.output_files.size()) - 1, filename);

    // The output is checked only now, after every input opened and every stream was chosen.
    if (!(oc->oformat->flags & AVFMT_NOFILE))
        assert_file_overwrite(filename);

    // metadata maps
    MetadataManual manual;
    for (const SpecifierOpt& mm : o->metadata_map) {
        char* p;
        // strtol stops at the colon: "0:s:1" gives file 0 and the input side "s:1". For a plain
        // "0", *p is the terminator and p itself serves as the empty side. A negative number
        // passes no input, which only marks the output side.
        const int in_file_index = int(strtol(mm.str.c_str(), &p, 0));
        if (in_file_index >= int(g_run.input_files.size())) {
            rlog(AV_LOG_FATAL, "Invalid input file index %d while processing metadata maps\n", in_file_index);
            exit_program(1);
        }
        copy_metadata(mm.specifier.c_str(), *p ? p + 1 : p, oc,
                      in_file_index >= 0 ? g_run.input_files[size_t(in_file_index)]->ctx : nullptr, &manual);
    }

    // chapters
    int chapters_file = o->chapters_input_file;
    if (chapters_file >= int(g_run.input_files.size())) {
        // INT_MAX stands for no choice by the user: the first input that has chapters is used, or
        // none. A negative index given by hand turns chapter copying off.
        if (chapters_file == INT_MAX) {
            chapters_file = -1;
            for (size_t i = 0; i < g_run.input_files.size(); i++)
                if (g_run.input_files[i]->ctx->nb_chapters) {
                    chapters_file = int(i);
                    break;
                }
        } else {
            rlog(AV_LOG_FATAL, "Invalid input file index %d in chapter mapping.\n", chapters_file);
            exit_program(1);
        }
    }
    if (chapters_file >= 0)
        copy_chapters(g_run.input_files[size_t(chapters_file)].get(), of, oc, !manual.chapters);

    // automatic metadata
    if (!manual.global && !g_run.input_files.empty()) {
        // Global tags come from the first input only and do not replace tags already mapped.
        av_dict_copy(&oc->metadata, g_run.input_files[0]->ctx->metadata, AV_DICT_DONT_OVERWRITE);
        // These two describe the input: its duration no longer fits a shortened output, and its
        // creation time is not that of the new file. A -metadata option can still set them, as it
        // is applied later.
        if (of->recording_time != INT64_MAX)
            av_dict_set(&oc->metadata, "duration", nullptr, 0);
        av_dict_set(&oc->metadata, "creation_time", nullptr, 0);
    }
    if (!manual.streams) {
        for (int i = of->ost_index; i < int(g_run.output_streams.size()); i++) {
            OutputStream* ost = g_run.output_streams[size_t(i)].get();
            // Streams from filter graphs and attachments have no single source to copy from.
            if (ost->source_index < 0)
                continue;
            InputStream* ist = g_run.input_streams[size_t(ost->source_index)].get();
            av_dict_copy(&ost->st->metadata, ist->st->metadata, AV_DICT_DONT_OVERWRITE);
            // Copied packets are still the work of the source's encoder, so the tag stays for
            // them. After re-encoding it would be wrong.
            if (!ost->stream_copy) {
                av_dict_set(&ost->st->metadata, "encoder", nullptr, 0);
                // Autorotation has already turned the frames upright, and a leftover tag would
                // make a player turn them again.
                if (ist->autorotate)
                    av_dict_set(&ost->st->metadata, "rotate", nullptr, 0);
            }
        }
    }

    // Position counts from 1, so the first program without a number of its own gets ID 1.
    for (size_t i = 0; i < o->program.size(); i++)
        add_program(oc, o->program[i].str, int(i) + 1);

    bool metadata_global_manual = manual.global, metadata_streams_manual = manual.streams;
    // Runs last, so values given by hand replace copied ones and an empty value can delete them.
    // It also needs the chapters and programs created above.
    for (const SpecifierOpt& so : o->metadata)
        parse_metadata_value(o, oc, so, &metadata_global_manual, &metadata_streams_manual);
    return 0;
}

// Opens the files of one direction in command line order, each with a context of its own, so
// options given for one file do not leak into the next. The first negative result stops the loop
// and is returned.
int open_files(OptionGroupList* l, const char* inout, const char* tag,
               int (*open_file)(OptionsContext*, const char*, const char*))
{
    for (auto& g : l->groups) {
        OptionsContext o;
        resetOptionsContext(&o, &g);
        int ret = parse_optgroup(&o, &g);
        if (ret < 0) {
            rlog(AV_LOG_ERROR, "Error parsing options for %s file %s.\n", inout, g.arg.c_str());
            return ret;
        }
        rlog(AV_LOG_DEBUG, "Opening an %s file: %s.\n", inout, g.arg.c_str());
        ret = open_file(&o, g.arg.c_str(), tag);
        if (ret < 0) {
            rlog(AV_LOG_ERROR, "Error opening %s file %s.\n", inout, g.arg.c_str());
            return ret;
        }
        rlog(AV_LOG_DEBUG, "Successfully opened the file.\n");
    }
    return 0;
}

} // namespace

// The source index of -1 marks a stream that is fed by a filter graph. Any type other than video
// becomes an audio stream.
OutputStream* new_stream_for_filter(OptionsContext* o, AVFormatContext* oc, enum AVMediaType type)
{
    return type == AVMEDIA_TYPE_VIDEO ? new_video_stream(o, oc, -1) : new_audio_stream(o, oc, -1);
}

namespace {

// The order is fixed: ffmpeg_parse_options uses group 0 as outputs and group 1 as inputs. Outputs
// have no option of their own, since a bare file name ends such a group.
const OptionGroupDef kGroups[] = {
    {"output file", nullptr, OPT_OUTPUT},
    {"input file", "i", OPT_INPUT},
};

} // namespace

// Returns 0, or a negative error after logging it, which the entry turns into exit status 1. Fatal
// problems inside the steps leave by unwinding instead.
int ffmpeg_parse_options(int argc, char** argv, const char* tag)
{
    OptionParseContext octx;
    const char* errmsg = nullptr;
    g_inputNames.clear();
    int ret = split_commandline(&octx, argc, argv, ffmpeg_options, kGroups, 2);
    // Frees the parse context on normal return, on the error paths and during unwinding. A plain
    // call at the end would be skipped when exit_program ends the run.
    struct Guard {
        OptionParseContext* c;
        ~Guard() { uninit_parse_context(c); }
    } guard{&octx};
    if (ret < 0) {
        errmsg = "splitting the argument list";
        goto fail;
    }
    // Global options come first, because opening files reads them, for example copy_ts and the
    // overwrite flags.
    ret = parse_optgroup(nullptr, &octx.global_opts);
    if (ret < 0) {
        errmsg = "parsing global options";
        goto fail;
    }
    ret = open_files(&octx.groups[1], "input", tag, open_input_file);
    if (ret < 0) {
        errmsg = "opening input files";
        goto fail;
    }
    // Placed between inputs and outputs: the graphs may refer to input streams that are open by
    // now, and the outputs look up the graphs' labels.
    for (auto& fg : g_run.filtergraphs) {
        ret = init_complex_filtergraph(fg.get());
        if (ret < 0) {
            rlog(AV_LOG_FATAL, "Error initializing complex filters.\n");
            goto fail_noprefix;
        }
    }
    ret = open_files(&octx.groups[0], "output", tag, open_output_file);
    if (ret < 0) {
        errmsg = "opening output files";
        goto fail;
    }
    for (auto& fg : g_run.filtergraphs) {
        // Simple graphs and those that already have a graph are passed over; the other complex
        // ones are configured here, now that their outputs belong to streams.
        if (fg->graph || filtergraph_is_simple(fg.get()))
            continue;
        ret = configure_filtergraph(fg.get());
        if (ret < 0) {
            rlog(AV_LOG_FATAL, "Error configuring complex filters.\n");
            goto fail_noprefix;
        }
    }
    return 0;
fail:
    rlog(AV_LOG_FATAL, "Error %s: ", errmsg);
// The graph errors enter here because they have already logged their own heading and errmsg is not
// set for them.
fail_noprefix:
    rlog(AV_LOG_FATAL, "%s\n", errText(ret).c_str());
    return ret;
}

} // namespace ffcmd
