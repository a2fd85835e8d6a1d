// Random argument lists through the option splitting and the options of the
// in-process ffmpeg command. Arguments are the input's lines; no file is
// opened: every input file stands for one made in memory (a video and an
// audio stream), so stream maps, complex filter graphs and -target resolve
// against it, and -force_key_frames is read for a stream made in memory too.

#include "Core/FFmpegCodec/Command/ffmpeg_run.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

using namespace ffcmd;

namespace {

const OptionGroupDef kGroups[] = {{"output file", nullptr, OPT_OUTPUT}, {"input file", "i", OPT_INPUT}};
void quiet(int, const char*) {}

// Option handlers that only touch the run's tables; every other handler of
// a per-file or global option may open a file, a device or a URL.
bool tableHandler(const OptionDef* opt)
{
    static const char* const handlers[] = {"map", "filter_complex", "lavfi", "target"};
    for (const char* name : handlers)
        if (!strcmp(opt->name, name))
            return true;
    return false;
}

bool reachable(const OptionDef* opt)
{
    return (opt->flags & (OPT_OFFSET | OPT_SPEC)) || tableHandler(opt);
}

// Whether every filter the graph names only computes: sources such as
// "movie" and filters with files of their own ("subtitles", "lut3d",
// "sendcmd", ...) would open files when the graph is parsed.
bool computesOnly(const std::string& graph)
{
    static const char* const filters[] = {
        "null",  "anull", "scale", "split",    "asplit", "concat",    "overlay", "hstack",  "vstack", "amix",
        "amerge", "pan",  "aresample", "fps", "trim",   "atrim",     "setpts",  "asetpts", "format", "aformat",
        "crop",  "pad",   "hflip", "vflip",    "transpose", "volume", "color",   "nullsrc", "anullsrc", "sine",
        "testsrc", "apad", "setsar", "setdar"};
    size_t i = 0;
    while (i < graph.size()) {
        const char c = graph[i];
        if (c == '[') {
            const size_t close = graph.find(']', i);
            if (close == std::string::npos)
                return false;
            i = close + 1;
        } else if (c == ',' || c == ';' || c == ' ' || c == '\n') {
            ++i;
        } else {
            size_t end = i;
            while (end < graph.size() && std::string(",;[=@ ").find(graph[end]) == std::string::npos)
                ++end;
            const std::string name = graph.substr(i, end - i);
            bool known = false;
            for (const char* f : filters)
                known = known || name == f;
            if (!known)
                return false;
            // Skip the arguments up to the next filter.
            while (end < graph.size() && graph[end] != ',' && graph[end] != ';' && graph[end] != '[')
                ++end;
            i = end;
        }
    }
    return true;
}

// Whether the graph holds a number of five digits or more, or one written
// with a unit suffix ("30k"), an exponent or in hexadecimal. The pad counts
// (amix's and the stacks' inputs, concat's segments) come from the
// arguments, and libavfilter makes a count in the tens of thousands pad by
// pad for longer than the fuzzer's time limit, with no fault of ours.
bool holdsLargeNumber(const std::string& graph)
{
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    for (size_t i = 0; i < graph.size();) {
        if (!isDigit(graph[i])) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < graph.size() && isDigit(graph[end]))
            ++end;
        if (end - i >= 5)
            return true;
        if (end < graph.size() && std::string("kKMGTPEZYex").find(graph[end]) != std::string::npos)
            return true;
        i = end;
    }
    return false;
}

// An input file as the run keeps one after opening it: 64 x 48 video at 25
// frames a second and 44.1 kHz stereo sound.
void addInputFile()
{
    auto file = std::make_unique<InputFile>();
    file->ctx = avformat_alloc_context();
    file->ist_index = int(g_run.input_streams.size());
    for (const AVMediaType type : {AVMEDIA_TYPE_VIDEO, AVMEDIA_TYPE_AUDIO}) {
        AVStream* st = avformat_new_stream(file->ctx, nullptr);
        st->codecpar->codec_type = type;
        st->time_base = type == AVMEDIA_TYPE_VIDEO ? AVRational{1, 25} : AVRational{1, 44100};
        if (type == AVMEDIA_TYPE_VIDEO) {
            st->codecpar->codec_id = AV_CODEC_ID_H264;
            st->codecpar->width = 64;
            st->codecpar->height = 48;
            st->codecpar->format = AV_PIX_FMT_YUV420P;
            st->r_frame_rate = st->avg_frame_rate = AVRational{25, 1};
        } else {
            st->codecpar->codec_id = AV_CODEC_ID_AAC;
            st->codecpar->sample_rate = 44100;
            st->codecpar->format = AV_SAMPLE_FMT_FLTP;
            av_channel_layout_default(&st->codecpar->ch_layout, 2);
        }
        auto ist = std::make_unique<InputStream>();
        ist->st = st;
        ist->file_index = int(g_run.input_files.size());
        g_run.input_streams.push_back(std::move(ist));
    }
    file->nb_streams = int(file->ctx->nb_streams);
    g_run.input_files.push_back(std::move(file));
}

// Reads each -force_key_frames value of the group for a stream in memory and
// asks about a few frames.
void tryForcedKeyFrames(OptionsContext& o)
{
    for (const SpecifierOpt& value : o.forced_key_frames) {
        auto file = std::make_unique<OutputFile>();
        avformat_alloc_output_context2(&file->ctx, nullptr, "mp4", nullptr);
        if (!file->ctx)
            continue;
        g_run.output_files.push_back(std::move(file));
        OutputStream ost;
        ost.file_index = int(g_run.output_files.size()) - 1;
        ost.enc_ctx = avcodec_alloc_context3(nullptr);
        ost.enc_ctx->time_base = AVRational{1, 25};
        ost.forced_keyframes = value.str;
        try {
            parse_forced_key_frames(&ost);
            AVFrame* frame = av_frame_alloc();
            for (int n = 0; n < 8; n++) {
                frame->pts = n * 7;
                frame->key_frame = n == 0;
                forced_key_frame(&ost, frame);
            }
            av_frame_free(&frame);
        } catch (const RunExit&) {
        }
        av_expr_free(ost.forced_keyframes_pexpr);
        avcodec_free_context(&ost.enc_ctx);
    }
}

void freeRun()
{
    for (auto& fg : g_run.filtergraphs)
        free_filtergraph(fg.get());
    for (auto& of : g_run.output_files) {
        avformat_free_context(of->ctx);
        of->ctx = nullptr;
        av_dict_free(&of->opts);
    }
    for (auto& f : g_run.input_files)
        avformat_free_context(f->ctx);
    g_run = RunState{};
    if (g_opt.progress_avio)
        avio_closep(&g_opt.progress_avio);
    g_opt = GlobalOptions{};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    setMessageSink(quiet);
    // The libraries' own messages stay unprinted. Besides the noise, the
    // scale filter of FFmpeg 5.1 reports a flags text it cannot read through
    // a stand-in context on its stack, and the default logger then reads a
    // parent context from beyond it: a fault of the library's logging that
    // only a bad filter text reaches, which the program's own lines never hold.
    av_log_set_level(AV_LOG_QUIET);
    std::vector<std::string> args{"ffmpeg"};
    std::string cur;
    for (size_t i = 0; i < size && args.size() < 64; i++) {
        if (data[i] == '\n') {
            args.push_back(cur);
            cur.clear();
        } else if (data[i]) {
            cur += char(data[i]);
        }
    }
    if (!cur.empty())
        args.push_back(cur);
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    g_opt = GlobalOptions{};
    g_run = RunState{};
    OptionParseContext octx;
    try {
        if (split_commandline(&octx, int(args.size()), argv.data(), ffmpeg_options, kGroups, 2) >= 0) {
            for (auto& g : octx.global_opts.opts)
                if (tableHandler(g.opt) && !(g.opt->flags & OPT_PERFILE))
                    parse_option(nullptr, g.key.c_str(), g.val.c_str(), ffmpeg_options);
            // Inputs first, as the run opens them before the outputs.
            for (size_t l = octx.groups.size(); l-- > 0;)
                for (auto& g : octx.groups[l].groups) {
                    if (octx.groups[l].def->flags & OPT_INPUT)
                        addInputFile();
                    OptionsContext o;
                    resetOptionsContext(&o, &g);
                    try {
                        for (auto& opt : g.opts)
                            if (reachable(opt.opt))
                                parse_option(&o, opt.key.c_str(), opt.val.c_str(), ffmpeg_options);
                        tryForcedKeyFrames(o);
                    } catch (const RunExit&) {
                    }
                }
            for (auto& fg : g_run.filtergraphs) {
                if (!computesOnly(fg->graph_desc) || holdsLargeNumber(fg->graph_desc))
                    continue;
                try {
                    init_complex_filtergraph(fg.get());
                } catch (const RunExit&) {
                }
            }
        }
    } catch (const RunExit&) {
    }
    uninit_parse_context(&octx);
    freeRun();
    return 0;
}
