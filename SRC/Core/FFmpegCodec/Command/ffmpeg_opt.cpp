// The option table of the ffmpeg command, its handlers, and the option phase
// of a run: applying the global options, opening every input and output file.

#include "ffmpeg_run.h"

void ffmpeg_duration_hook(int64_t duration, const char* tag);

extern "C" {
#include <libavutil/avassert.h>
#include <libavutil/avstring.h>
#include <libavutil/channel_layout.h>
#include <libavutil/eval.h>
#include <libavutil/intreadwrite.h>
#include <libavutil/opt.h>
#include <libavutil/parseutils.h>
#include <libavutil/pixdesc.h>
}

#include <climits>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace ffcmd {

GlobalOptions g_opt;
RunState g_run;

namespace {

#define FIELD(f) [](OptionsContext* o) -> void* { return &o->f; }

const SpecifierOpt* matchPerStream(SpecifierList& list, AVFormatContext* s, AVStream* st)
{
    const SpecifierOpt* found = nullptr;
    for (auto& so : list) {
        int r = check_stream_specifier(s, st, so.specifier.c_str());
        if (r < 0)
            exit_program(1);
        if (r > 0)
            found = &so;
    }
    return found;
}

const SpecifierOpt* matchPerType(SpecifierList& list, const char* letter)
{
    const SpecifierOpt* found = nullptr;
    for (auto& so : list)
        if (so.specifier == letter)
            found = &so;
    return found;
}

std::string readWholeFile(const char* name)
{
    std::ifstream in(name, std::ios::binary);
    if (!in) {
        rlog(AV_LOG_ERROR, "Error opening file %s.\n", name);
        return {};
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

int forward(OptionsContext* o, const char* name, const char* arg)
{
    return parse_option(o, name, arg, ffmpeg_options);
}

int opt_video_codec(OptionsContext* o, const char*, const char* arg) { return forward(o, "codec:v", arg); }
int opt_audio_codec(OptionsContext* o, const char*, const char* arg) { return forward(o, "codec:a", arg); }
int opt_subtitle_codec(OptionsContext* o, const char*, const char* arg) { return forward(o, "codec:s", arg); }
int opt_data_codec(OptionsContext* o, const char*, const char* arg) { return forward(o, "codec:d", arg); }
int opt_video_frames(OptionsContext* o, const char*, const char* arg) { return forward(o, "frames:v", arg); }
int opt_audio_frames(OptionsContext* o, const char*, const char* arg) { return forward(o, "frames:a", arg); }
int opt_data_frames(OptionsContext* o, const char*, const char* arg) { return forward(o, "frames:d", arg); }
int opt_audio_qscale(OptionsContext* o, const char*, const char* arg) { return forward(o, "q:a", arg); }
int opt_video_filters(OptionsContext* o, const char*, const char* arg) { return forward(o, "filter:v", arg); }
int opt_audio_filters(OptionsContext* o, const char*, const char* arg) { return forward(o, "filter:a", arg); }

int opt_old2new(OptionsContext* o, const char* opt, const char* arg)
{
    std::string s = std::string(opt + 1) + ":" + opt[0];
    return forward(o, s.c_str(), arg);
}

int opt_qscale(OptionsContext* o, const char* opt, const char* arg)
{
    if (!strcmp(opt, "qscale")) {
        rlog(AV_LOG_WARNING, "Please use -q:a or -q:v, -qscale is ambiguous\n");
        return forward(o, "q:v", arg);
    }
    std::string s = std::string("q") + (opt + 6);
    return forward(o, s.c_str(), arg);
}

int opt_profile(OptionsContext* o, const char* opt, const char* arg)
{
    if (!strcmp(opt, "profile")) {
        rlog(AV_LOG_WARNING, "Please use -profile:a or -profile:v, -profile is ambiguous\n");
        av_dict_set(&o->g->codec_opts, "profile:v", arg, 0);
        return 0;
    }
    av_dict_set(&o->g->codec_opts, opt, arg, 0);
    return 0;
}

int opt_bitrate(OptionsContext* o, const char* opt, const char* arg)
{
    if (!strcmp(opt, "ab")) {
        av_dict_set(&o->g->codec_opts, "b:a", arg, 0);
        return 0;
    } else if (!strcmp(opt, "b")) {
        rlog(AV_LOG_WARNING, "Please use -b:a or -b:v, -b is ambiguous\n");
        av_dict_set(&o->g->codec_opts, "b:v", arg, 0);
        return 0;
    }
    av_dict_set(&o->g->codec_opts, opt, arg, 0);
    return 0;
}

int opt_timecode(OptionsContext* o, const char*, const char* arg)
{
    std::string tc = std::string("timecode=") + arg;
    int ret = forward(o, "metadata:g", tc.c_str());
    if (ret >= 0)
        av_dict_set(&o->g->codec_opts, "gop_timecode", arg, 0);
    return ret;
}

int opt_recording_timestamp(OptionsContext* o, const char* opt, const char* arg)
{
    time_t recording_timestamp = parse_time_or_die(opt, arg, 0) / 1000000;
    struct tm tmv;
    gmtime_r(&recording_timestamp, &tmv);
    char buf[128];
    strftime(buf, sizeof(buf), "creation_time=%Y-%m-%dT%H:%M:%S%z", &tmv);
    int ret = forward(o, "metadata", buf);
    rlog(AV_LOG_WARNING, "%s is deprecated, set the 'creation_time' metadata tag instead.\n", opt);
    return ret;
}

int opt_default_new(OptionsContext* o, const char* opt, const char* arg)
{
    CollectedOpts saved = g_collected;
    g_collected.codec_opts = nullptr;
    g_collected.format_opts = nullptr;
    int ret = opt_default(nullptr, opt, arg);
    av_dict_copy(&o->g->codec_opts, g_collected.codec_opts, 0);
    av_dict_copy(&o->g->format_opts, g_collected.format_opts, 0);
    av_dict_free(&g_collected.codec_opts);
    av_dict_free(&g_collected.format_opts);
    g_collected.codec_opts = saved.codec_opts;
    g_collected.format_opts = saved.format_opts;
    return ret;
}

int opt_channel_layout(OptionsContext* o, const char* opt, const char* arg)
{
    AVChannelLayout layout{};
    if (av_channel_layout_from_string(&layout, arg) < 0) {
        rlog(AV_LOG_ERROR, "Unknown channel layout: %s\n", arg);
        return AVERROR(EINVAL);
    }
    char layout_str[32];
    snprintf(layout_str, sizeof layout_str, "%llu",
             (unsigned long long)(layout.order == AV_CHANNEL_ORDER_NATIVE ? layout.u.mask : 0));
    int ret = opt_default_new(o, opt, layout_str);
    if (ret < 0) {
        av_channel_layout_uninit(&layout);
        return ret;
    }
    char channels[16];
    snprintf(channels, sizeof channels, "%d", layout.nb_channels);
    av_channel_layout_uninit(&layout);
    const char* spec = strchr(opt, ':');
    std::string ac = std::string("ac") + (spec ? spec : "");
    return forward(o, ac.c_str(), channels);
}

int opt_video_channel(OptionsContext*, const char*, const char* arg)
{
    rlog(AV_LOG_WARNING, "This option is deprecated, use -channel.\n");
    return opt_default(nullptr, "channel", arg);
}

int opt_video_standard(OptionsContext*, const char*, const char* arg)
{
    rlog(AV_LOG_WARNING, "This option is deprecated, use -standard.\n");
    return opt_default(nullptr, "standard", arg);
}

int opt_sameq(OptionsContext*, const char* opt, const char*)
{
    rlog(AV_LOG_ERROR,
         "Option '%s' was removed. If you are looking for an option to preserve the quality (which is not what -%s "
         "was for), use -qscale 0 or an equivalent quality factor option.\n",
         opt, opt);
    return AVERROR(EINVAL);
}

int addComplexGraph(const std::string& desc)
{
    auto fg = std::make_unique<FilterGraph>();
    fg->index = int(g_run.filtergraphs.size());
    fg->graph_desc = desc;
    g_run.filtergraphs.push_back(std::move(fg));
    g_run.input_stream_potentially_available = 1;
    return 0;
}

int opt_filter_complex(OptionsContext*, const char*, const char* arg)
{
    return addComplexGraph(arg);
}

int opt_filter_complex_script(OptionsContext*, const char*, const char* arg)
{
    std::ifstream in(arg, std::ios::binary);
    if (!in) {
        rlog(AV_LOG_ERROR, "Error opening file %s.\n", arg);
        return AVERROR(EINVAL);
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    return addComplexGraph(ss.str());
}

int opt_attach(OptionsContext* o, const char*, const char* arg)
{
    o->attachments.emplace_back(arg);
    return 0;
}

int opt_map(OptionsContext* o, const char*, const char* arg)
{
    std::string map = arg;
    int negative = 0;
    if (!map.empty() && map[0] == '-') {
        negative = 1;
        map.erase(0, 1);
    }
    int sync_file_idx = -1, sync_stream_idx = 0;
    size_t comma = map.find(',');
    if (comma != std::string::npos) {
        std::string sync = map.substr(comma + 1);
        map.resize(comma);
        char* endp;
        sync_file_idx = int(strtol(sync.c_str(), &endp, 0));
        if (sync_file_idx >= int(g_run.input_files.size()) || sync_file_idx < 0) {
            rlog(AV_LOG_FATAL, "Invalid sync file index: %d.\n", sync_file_idx);
            exit_program(1);
        }
        if (*endp)
            endp++;
        AVFormatContext* ic = g_run.input_files[sync_file_idx]->ctx;
        bool found = false;
        for (unsigned i = 0; i < ic->nb_streams; i++) {
            if (check_stream_specifier(ic, ic->streams[i], endp) == 1) {
                sync_stream_idx = int(i);
                found = true;
                break;
            }
        }
        if (!found) {
            rlog(AV_LOG_FATAL, "Sync stream specification in map %s does not match any streams.\n", arg);
            exit_program(1);
        }
    }

    if (!map.empty() && map[0] == '[') {
        size_t close = map.find(']');
        StreamMap m;
        m.linklabel = map.substr(1, close == std::string::npos ? std::string::npos : close - 1);
        o->stream_maps.push_back(m);
        return 0;
    }

    bool allow_unused = false;
    size_t q = map.find('?');
    if (q != std::string::npos) {
        allow_unused = true;
        map.resize(q);
    }
    char* endp;
    int file_idx = int(strtol(map.c_str(), &endp, 0));
    if (file_idx >= int(g_run.input_files.size()) || file_idx < 0 || endp == map.c_str()) {
        rlog(AV_LOG_FATAL, "Invalid input file index: %d.\n", file_idx);
        exit_program(1);
    }
    const char* spec = *endp == ':' ? endp + 1 : endp;
    AVFormatContext* ic = g_run.input_files[file_idx]->ctx;
    bool matched = false;
    if (negative) {
        for (auto& m : o->stream_maps) {
            if (m.file_index == file_idx && m.linklabel.empty() &&
                check_stream_specifier(ic, ic->streams[m.stream_index], spec) > 0) {
                m.disabled = 1;
                matched = true;
            }
        }
    } else {
        for (unsigned i = 0; i < ic->nb_streams; i++) {
            if (check_stream_specifier(ic, ic->streams[i], spec) <= 0)
                continue;
            StreamMap m;
            m.file_index = file_idx;
            m.stream_index = int(i);
            if (sync_file_idx >= 0) {
                m.sync_file_index = sync_file_idx;
                m.sync_stream_index = sync_stream_idx;
            } else {
                m.sync_file_index = file_idx;
                m.sync_stream_index = int(i);
            }
            o->stream_maps.push_back(m);
            matched = true;
        }
    }
    if (!matched) {
        if (allow_unused) {
            rlog(AV_LOG_VERBOSE, "Stream map '%s' matches no streams; ignoring.\n", arg);
        } else {
            rlog(AV_LOG_FATAL, "Stream map '%s' matches no streams.\nTo ignore this, add a trailing '?' to the map.\n",
                 arg);
            exit_program(1);
        }
    }
    return 0;
}

int opt_map_channel(OptionsContext* o, const char*, const char* arg)
{
    AudioChannelMap m;
    int n;
    if (sscanf(arg, "%d:%d.%d", &m.channel_idx, &m.ofile_idx, &m.ostream_idx) == 3 && m.channel_idx == -1) {
        m.file_idx = m.stream_idx = -1;
        o->audio_channel_maps.push_back(m);
        return 0;
    }
    if (!strcmp(arg, "-1")) {
        o->audio_channel_maps.push_back(m);
        return 0;
    }
    n = sscanf(arg, "%d.%d.%d:%d.%d", &m.file_idx, &m.stream_idx, &m.channel_idx, &m.ofile_idx, &m.ostream_idx);
    if (n != 3 && n != 5) {
        rlog(AV_LOG_FATAL, "Syntax error, mapchan usage: [file.stream.channel|-1][:syncfile:syncstream]\n");
        exit_program(1);
    }
    if (n != 5)
        m.ofile_idx = m.ostream_idx = -1;
    if (m.file_idx < 0 || m.file_idx >= int(g_run.input_files.size())) {
        rlog(AV_LOG_FATAL, "mapchan: invalid input file index: %d\n", m.file_idx);
        exit_program(1);
    }
    InputFile* f = g_run.input_files[m.file_idx].get();
    if (m.stream_idx < 0 || m.stream_idx >= f->nb_streams) {
        rlog(AV_LOG_FATAL, "mapchan: invalid input file stream index #%d.%d\n", m.file_idx, m.stream_idx);
        exit_program(1);
    }
    AVStream* st = f->ctx->streams[m.stream_idx];
    if (st->codecpar->codec_type != AVMEDIA_TYPE_AUDIO) {
        rlog(AV_LOG_FATAL, "mapchan: stream #%d.%d is not an audio stream.\n", m.file_idx, m.stream_idx);
        exit_program(1);
    }
    if (m.channel_idx < 0 || m.channel_idx >= st->codecpar->ch_layout.nb_channels) {
        rlog(AV_LOG_FATAL, "mapchan: invalid audio channel #%d.%d.%d\n", m.file_idx, m.stream_idx, m.channel_idx);
        exit_program(1);
    }
    o->audio_channel_maps.push_back(m);
    return 0;
}

int opt_streamid(OptionsContext* o, const char* opt, const char* arg)
{
    std::string idx_str(arg, strnlen(arg, 15));
    size_t colon = idx_str.find(':');
    if (colon == std::string::npos) {
        rlog(AV_LOG_FATAL, "Invalid value '%s' for option '%s', required syntax is 'index:value'\n", arg, opt);
        exit_program(1);
    }
    std::string value = idx_str.substr(colon + 1);
    idx_str.resize(colon);
    int idx = (int)parse_number_or_die(opt, idx_str.c_str(), OPT_INT, 0, 1023);
    if (int(o->streamid_map.size()) < idx + 1)
        o->streamid_map.resize(size_t(idx + 1), 0);
    o->streamid_map[size_t(idx)] = (int)parse_number_or_die(opt, value.c_str(), OPT_INT, 0, INT_MAX);
    return 0;
}

int opt_target(OptionsContext* o, const char* opt, const char* arg)
{
    enum { PAL, NTSC, FILM, UNKNOWN } norm = UNKNOWN;
    static const char* const frame_rates[] = {"25", "30000/1001", "24000/1001"};
    if (!strncmp(arg, "pal-", 4)) {
        norm = PAL;
        arg += 4;
    } else if (!strncmp(arg, "ntsc-", 5)) {
        norm = NTSC;
        arg += 5;
    } else if (!strncmp(arg, "film-", 5)) {
        norm = FILM;
        arg += 5;
    } else {
        for (auto& f : g_run.input_files) {
            for (unsigned i = 0; i < f->ctx->nb_streams && norm == UNKNOWN; i++) {
                AVStream* st = f->ctx->streams[i];
                if (st->codecpar->codec_type != AVMEDIA_TYPE_VIDEO)
                    continue;
                AVRational fr = st->r_frame_rate.num ? st->r_frame_rate : st->avg_frame_rate;
                if (!fr.num || !fr.den)
                    continue;
                // time base is the inverse of the frame rate
                int64_t fr1000 = int64_t(fr.num) * 1000 / fr.den;
                if (fr1000 == 25000)
                    norm = PAL;
                else if (fr1000 == 29970 || fr1000 == 23976)
                    norm = NTSC;
            }
            if (norm != UNKNOWN)
                break;
        }
        if (norm != UNKNOWN)
            rlog(AV_LOG_INFO, "Assuming %s for target.\n", norm == PAL ? "PAL" : "NTSC");
    }
    if (norm == UNKNOWN) {
        rlog(AV_LOG_FATAL, "Could not determine norm (PAL/NTSC/NTSC-Film) for target.\n");
        rlog(AV_LOG_FATAL, "Please prefix target with \"pal-\", \"ntsc-\" or \"film-\",\n");
        rlog(AV_LOG_FATAL, "or set a framerate with \"-r xxx\".\n");
        exit_program(1);
    }
    auto def = [&](const char* k, const char* v) { opt_default(nullptr, k, v); };
    if (!strcmp(arg, "vcd")) {
        forward(o, "c:v", "mpeg1video");
        forward(o, "c:a", "mp2");
        forward(o, "f", "vcd");
        forward(o, "s", norm == PAL ? "352x288" : "352x240");
        forward(o, "r", frame_rates[norm]);
        def("g", norm == PAL ? "15" : "18");
        def("b:v", "1150000");
        def("maxrate:v", "1150000");
        def("minrate:v", "1150000");
        def("bufsize:v", "327680");
        def("b:a", "224000");
        forward(o, "ar", "44100");
        forward(o, "ac", "2");
        def("packetsize", "2324");
        def("muxrate", "1411200");
        o->mux_preload = (36000 + 3 * 1200) / 90000.0f;
    } else if (!strcmp(arg, "svcd")) {
        forward(o, "c:v", "mpeg2video");
        forward(o, "c:a", "mp2");
        forward(o, "f", "svcd");
        forward(o, "s", norm == PAL ? "480x576" : "480x480");
        forward(o, "r", frame_rates[norm]);
        forward(o, "pix_fmt", "yuv420p");
        def("g", norm == PAL ? "15" : "18");
        def("b:v", "2040000");
        def("maxrate:v", "2516000");
        def("minrate:v", "0");
        def("bufsize:v", "1835008");
        def("scan_offset", "1");
        def("b:a", "224000");
        forward(o, "ar", "44100");
        def("packetsize", "2324");
    } else if (!strcmp(arg, "dvd")) {
        forward(o, "c:v", "mpeg2video");
        forward(o, "c:a", "ac3");
        forward(o, "f", "dvd");
        forward(o, "s", norm == PAL ? "720x576" : "720x480");
        forward(o, "r", frame_rates[norm]);
        forward(o, "pix_fmt", "yuv420p");
        def("g", norm == PAL ? "15" : "18");
        def("b:v", "6000000");
        def("maxrate:v", "9000000");
        def("minrate:v", "0");
        def("bufsize:v", "1835008");
        def("packetsize", "2048");
        def("muxrate", "10080000");
        def("b:a", "448000");
        forward(o, "ar", "48000");
    } else if (!strncmp(arg, "dv", 2)) {
        forward(o, "f", "dv");
        forward(o, "s", norm == PAL ? "720x576" : "720x480");
        forward(o, "pix_fmt", !strncmp(arg, "dv50", 4) ? "yuv422p" : norm == PAL ? "yuv420p" : "yuv411p");
        forward(o, "r", frame_rates[norm]);
        forward(o, "ar", "48000");
        forward(o, "ac", "2");
    } else {
        rlog(AV_LOG_ERROR, "Unknown target: %s\n", arg);
        return AVERROR(EINVAL);
    }
    (void)opt;
    av_dict_copy(&o->g->codec_opts, g_collected.codec_opts, AV_DICT_DONT_OVERWRITE);
    av_dict_copy(&o->g->format_opts, g_collected.format_opts, AV_DICT_DONT_OVERWRITE);
    return 0;
}

int opt_preset(OptionsContext*, const char* opt, const char* arg)
{
    // Preset files are read from the user's folders only on request; none are shipped.
    rlog(AV_LOG_FATAL, "File for preset '%s' not found\n", arg);
    (void)opt;
    exit_program(1);
}

int opt_vsync(OptionsContext*, const char* opt, const char* arg)
{
    if (!av_strcasecmp(arg, "cfr"))
        g_opt.video_sync_method = 1;
    else if (!av_strcasecmp(arg, "vfr"))
        g_opt.video_sync_method = 2;
    else if (!av_strcasecmp(arg, "passthrough"))
        g_opt.video_sync_method = 0;
    else if (!av_strcasecmp(arg, "drop"))
        g_opt.video_sync_method = 255;
    else if (g_opt.video_sync_method == -1)
        g_opt.video_sync_method = (int)parse_number_or_die("vsync", arg, OPT_INT, -1, 2);
    (void)opt;
    return 0;
}

int opt_abort_on(OptionsContext*, const char*, const char* arg)
{
    static const AVOption opts[] = {
        {"abort_on", nullptr, 0, AV_OPT_TYPE_FLAGS, {.i64 = 0}, double(INT64_MIN), double(INT64_MAX), 0, "flags"},
        {"empty_output", nullptr, 0, AV_OPT_TYPE_CONST, {.i64 = 1}, 0, 0, 0, "flags"},
        {nullptr, nullptr, 0, AV_OPT_TYPE_INT, {.i64 = 0}, 0, 0, 0, nullptr},
    };
    static const AVClass cls = [] {
        AVClass c{};
        c.class_name = "";
        c.item_name = av_default_item_name;
        c.option = opts;
        c.version = LIBAVUTIL_VERSION_INT;
        return c;
    }();
    const AVClass* pclass = &cls;
    return av_opt_eval_flags(&pclass, &opts[0], arg, &g_opt.abort_on_flags);
}

int opt_progress(OptionsContext*, const char*, const char* arg)
{
    AVIOContext* avio = nullptr;
    if (!strcmp(arg, "-"))
        arg = "pipe:";
    AVDictionary* d = nullptr;
    av_dict_set(&d, "protocol_whitelist", "file,pipe", 0);
    int ret = avio_open2(&avio, arg, AVIO_FLAG_WRITE, &int_cb, &d);
    av_dict_free(&d);
    if (ret < 0) {
        rlog(AV_LOG_ERROR, "Failed to open progress URL \"%s\": %s\n", arg, errText(ret).c_str());
        return ret;
    }
    if (g_opt.progress_avio)
        avio_closep(&g_opt.progress_avio);
    g_opt.progress_avio = avio;
    return 0;
}

int opt_vstats_file(OptionsContext*, const char*, const char* arg)
{
    g_opt.vstats_filename = arg;
    return 0;
}

int opt_vstats(OptionsContext* o, const char* opt, const char*)
{
    time_t today2 = time(nullptr);
    struct tm tmv;
    if (!localtime_r(&today2, &tmv)) {
        rlog(AV_LOG_FATAL, "Unable to get current time: %s\n", strerror(errno));
        exit_program(1);
    }
    char filename[40];
    snprintf(filename, sizeof(filename), "vstats_%02d%02d%02d.log", tmv.tm_hour, tmv.tm_min, tmv.tm_sec);
    return opt_vstats_file(o, opt, filename);
}

int opt_sdp_file(OptionsContext*, const char*, const char* arg)
{
    g_opt.sdp_filename = arg;
    return 0;
}

int opt_show_help(OptionsContext* o, const char* opt, const char* arg)
{
    return show_help(o, opt, arg);
}

} // namespace

#define E(name, flags, dst, func, field, help, argname) {name, flags, dst, func, field, help, argname}
#define GV(name, flags, var, help, arg) E(name, flags, &g_opt.var, nullptr, nullptr, help, arg)
#define GH(name, flags, fn, help, arg) E(name, flags, nullptr, fn, nullptr, help, arg)
#define CF(name, flags, fld, help, arg) E(name, flags, nullptr, nullptr, FIELD(fld), help, arg)

const OptionDef ffmpeg_options[] = {
    GH("L", OPT_EXIT, show_license, "show license", nullptr),
    GH("h", OPT_EXIT, opt_show_help, "show help", "topic"),
    GH("?", OPT_EXIT, opt_show_help, "show help", "topic"),
    GH("help", OPT_EXIT, opt_show_help, "show help", "topic"),
    GH("-help", OPT_EXIT, opt_show_help, "show help", "topic"),
    GH("version", OPT_EXIT, show_version, "show version", nullptr),
    GH("buildconf", OPT_EXIT, show_buildconf, "show build configuration", nullptr),
    GH("formats", OPT_EXIT, show_formats, "show available formats", nullptr),
    GH("devices", OPT_EXIT, show_formats, "show available devices", nullptr),
    GH("codecs", OPT_EXIT, show_codecs, "show available codecs", nullptr),
    GH("decoders", OPT_EXIT, show_codecs, "show available decoders", nullptr),
    GH("encoders", OPT_EXIT, show_codecs, "show available encoders", nullptr),
    GH("bsfs", OPT_EXIT, show_bsfs, "show available bit stream filters", nullptr),
    GH("protocols", OPT_EXIT, show_protocols, "show available protocols", nullptr),
    GH("filters", OPT_EXIT, show_filters, "show available filters", nullptr),
    GH("pix_fmts", OPT_EXIT, show_pix_fmts, "show available pixel formats", nullptr),
    GH("layouts", OPT_EXIT, show_layouts, "show standard channel layouts", nullptr),
    GH("sample_fmts", OPT_EXIT, show_sample_fmts, "show available audio sample formats", nullptr),
    GH("colors", OPT_EXIT, show_colors, "show available color names", nullptr),
    GH("loglevel", HAS_ARG, opt_loglevel, "set logging level", "loglevel"),
    GH("v", HAS_ARG, opt_loglevel, "set logging level", "loglevel"),
    GH("report", 0, opt_report, "generate a report", nullptr),
    GH("max_alloc", HAS_ARG, opt_max_alloc, "set maximum size of a single allocated block", "bytes"),
    GH("cpuflags", HAS_ARG | OPT_EXPERT, opt_cpuflags, "force specific cpu flags", "flags"),
    E("hide_banner", OPT_BOOL | OPT_EXPERT, &g_cmd.hide_banner, nullptr, nullptr, "do not show program banner",
      "hide_banner"),
    GH("sources", OPT_EXIT | HAS_ARG, show_formats, "list sources of the input device", "device"),
    GH("sinks", OPT_EXIT | HAS_ARG, show_formats, "list sinks of the output device", "device"),

    CF("f", HAS_ARG | OPT_STRING | OPT_OFFSET | OPT_INPUT | OPT_OUTPUT, format, "force format", "fmt"),
    GV("y", OPT_BOOL, file_overwrite, "overwrite output files", nullptr),
    GV("n", OPT_BOOL, no_file_overwrite, "never overwrite output files", nullptr),
    GV("ignore_unknown", OPT_BOOL, ignore_unknown_streams, "Ignore unknown stream types", nullptr),
    GV("copy_unknown", OPT_BOOL | OPT_EXPERT, copy_unknown_streams, "Copy unknown stream types", nullptr),
    CF("c", HAS_ARG | OPT_STRING | OPT_SPEC | OPT_INPUT | OPT_OUTPUT, codec_names, "codec name", "codec"),
    CF("codec", HAS_ARG | OPT_STRING | OPT_SPEC | OPT_INPUT | OPT_OUTPUT, codec_names, "codec name", "codec"),
    CF("pre", HAS_ARG | OPT_STRING | OPT_SPEC | OPT_OUTPUT, presets, "preset name", "preset"),
    GH("map", HAS_ARG | OPT_EXPERT | OPT_PERFILE | OPT_OUTPUT, opt_map, "set input stream mapping",
       "[-]input_file_id[:stream_specifier][,sync_file_id[:stream_specifier]]"),
    GH("map_channel", HAS_ARG | OPT_EXPERT | OPT_PERFILE | OPT_OUTPUT, opt_map_channel,
       "map an audio channel from one stream to another", "file.stream.channel[:syncfile.syncstream]"),
    CF("map_metadata", HAS_ARG | OPT_STRING | OPT_SPEC | OPT_OUTPUT, metadata_map,
       "set metadata information of outfile from infile", "outfile[,metadata]:infile[,metadata]"),
    CF("map_chapters", HAS_ARG | OPT_INT | OPT_EXPERT | OPT_OFFSET | OPT_OUTPUT, chapters_input_file,
       "set chapters mapping", "input_file_index"),
    CF("t", HAS_ARG | OPT_TIME | OPT_OFFSET | OPT_INPUT | OPT_OUTPUT, recording_time,
       "record or transcode \"duration\" seconds of audio/video", "duration"),
    CF("to", HAS_ARG | OPT_TIME | OPT_OFFSET | OPT_OUTPUT, stop_time, "record or transcode stop time", "time_stop"),
    CF("fs", HAS_ARG | OPT_INT64 | OPT_OFFSET | OPT_OUTPUT, limit_filesize, "set the limit file size in bytes",
       "limit_size"),
    CF("ss", HAS_ARG | OPT_TIME | OPT_OFFSET | OPT_INPUT | OPT_OUTPUT, start_time, "set the start time offset",
       "time_off"),
    CF("sseof", HAS_ARG | OPT_TIME | OPT_OFFSET | OPT_INPUT, start_time_eof,
       "set the start time offset relative to EOF", "time_off"),
    CF("seek_timestamp", HAS_ARG | OPT_INT | OPT_OFFSET | OPT_INPUT, seek_timestamp,
       "enable/disable seeking by timestamp with -ss", nullptr),
    CF("accurate_seek", OPT_BOOL | OPT_OFFSET | OPT_EXPERT | OPT_INPUT, accurate_seek,
       "enable/disable accurate seeking with -ss", nullptr),
    CF("itsoffset", HAS_ARG | OPT_TIME | OPT_OFFSET | OPT_EXPERT | OPT_INPUT, input_ts_offset,
       "set the input ts offset", "time_off"),
    CF("itsscale", HAS_ARG | OPT_DOUBLE | OPT_SPEC | OPT_EXPERT | OPT_INPUT, ts_scale, "set the input ts scale",
       "scale"),
    GH("timestamp", HAS_ARG | OPT_PERFILE | OPT_OUTPUT, opt_recording_timestamp,
       "set the recording timestamp ('now' to set the current time)", "time"),
    CF("metadata", HAS_ARG | OPT_STRING | OPT_SPEC | OPT_OUTPUT, metadata, "add metadata", "string=string"),
    CF("program", HAS_ARG | OPT_STRING | OPT_SPEC | OPT_EXPERT | OPT_OUTPUT, program, "add program with specified streams",
       "title=string:st=number..."),
    GH("dframes", HAS_ARG | OPT_PERFILE | OPT_EXPERT | OPT_OUTPUT, opt_data_frames,
       "set the number of data frames to output", "number"),
    GV("benchmark", OPT_BOOL | OPT_EXPERT, do_benchmark, "add timings for benchmarking", nullptr),
    GV("benchmark_all", OPT_BOOL | OPT_EXPERT, do_benchmark_all, "add timings for each task", nullptr),
    GH("progress", HAS_ARG | OPT_EXPERT, opt_progress, "write program-readable progress information", "url"),
    GV("stdin", OPT_BOOL | OPT_EXPERT, stdin_interaction, "enable or disable interaction on standard input", nullptr),
    GH("timelimit", HAS_ARG | OPT_EXPERT, opt_timelimit, "set max runtime in seconds in CPU user time", "limit"),
    GV("dump", OPT_BOOL | OPT_EXPERT, do_pkt_dump, "dump each input packet", nullptr),
    GV("hex", OPT_BOOL | OPT_EXPERT, do_hex_dump, "when dumping packets, also dump the payload", nullptr),
    CF("re", OPT_BOOL | OPT_EXPERT | OPT_OFFSET | OPT_INPUT, rate_emu, "read input at native frame rate", nullptr),
    GH("target", HAS_ARG | OPT_PERFILE | OPT_OUTPUT, opt_target,
       "specify target file type (\"vcd\", \"svcd\", \"dvd\", \"dv\" or \"dv50\" with optional prefixes \"pal-\", "
       "\"ntsc-\" or \"film-\")",
       "type"),
    GH("vsync", HAS_ARG | OPT_EXPERT, opt_vsync, "video sync method", ""),
    GV("frame_drop_threshold", HAS_ARG | OPT_FLOAT | OPT_EXPERT, frame_drop_threshold, "frame drop threshold", ""),
    GV("async", HAS_ARG | OPT_INT | OPT_EXPERT, audio_sync_method, "audio sync method", ""),
    GV("adrift_threshold", HAS_ARG | OPT_FLOAT | OPT_EXPERT, audio_drift_threshold, "audio drift threshold",
       "threshold"),
    GV("copyts", OPT_BOOL | OPT_EXPERT, copy_ts, "copy timestamps", nullptr),
    GV("start_at_zero", OPT_BOOL | OPT_EXPERT, start_at_zero, "shift input timestamps to start at 0 when using copyts",
       nullptr),
    GV("copytb", HAS_ARG | OPT_INT | OPT_EXPERT, copy_tb, "copy input stream time base when stream copying", "mode"),
    CF("shortest", OPT_BOOL | OPT_EXPERT | OPT_OFFSET | OPT_OUTPUT, shortest,
       "finish encoding within shortest input", nullptr),
    CF("apad", OPT_STRING | HAS_ARG | OPT_SPEC | OPT_OUTPUT, apad, "audio pad", ""),
    GV("dts_delta_threshold", HAS_ARG | OPT_FLOAT | OPT_EXPERT, dts_delta_threshold, "timestamp discontinuity delta threshold",
       "threshold"),
    GV("dts_error_threshold", HAS_ARG | OPT_FLOAT | OPT_EXPERT, dts_error_threshold, "timestamp error delta threshold",
       "threshold"),
    GV("xerror", OPT_BOOL | OPT_EXPERT, exit_on_error, "exit on error", "error"),
    GH("abort_on", HAS_ARG | OPT_EXPERT, opt_abort_on, "abort on the specified condition flags", "flags"),
    CF("copyinkf", OPT_BOOL | OPT_EXPERT | OPT_SPEC | OPT_OUTPUT, copy_initial_nonkeyframes,
       "copy initial non-keyframes", nullptr),
    CF("copypriorss", OPT_INT | HAS_ARG | OPT_EXPERT | OPT_SPEC | OPT_OUTPUT, copy_prior_start,
       "copy or discard frames before start time", nullptr),
    CF("frames", OPT_INT64 | HAS_ARG | OPT_SPEC | OPT_OUTPUT, max_frames, "set the number of frames to output",
       "number"),
    CF("tag", OPT_STRING | HAS_ARG | OPT_SPEC | OPT_EXPERT | OPT_OUTPUT | OPT_INPUT, codec_tags, "force codec tag/fourcc",
       "fourcc/tag"),
    CF("q", HAS_ARG | OPT_EXPERT | OPT_DOUBLE | OPT_SPEC | OPT_OUTPUT, qscale, "use fixed quality scale (VBR)", "q"),
    GH("qscale", HAS_ARG | OPT_EXPERT | OPT_PERFILE | OPT_OUTPUT, opt_qscale, "use fixed quality scale (VBR)", "q"),
    GH("profile", HAS_ARG | OPT_EXPERT | OPT_PERFILE | OPT_OUTPUT, opt_profile, "set profile", "profile"),
    CF("filter", HAS_ARG | OPT_STRING | OPT_SPEC | OPT_OUTPUT, filters, "set stream filtergraph", "filter_graph"),
    CF("filter_script", HAS_ARG | OPT_STRING | OPT_SPEC | OPT_OUTPUT, filter_scripts,
       "read stream filtergraph description from a file", "filename"),
    CF("reinit_filter", HAS_ARG | OPT_INT | OPT_SPEC | OPT_INPUT, reinit_filters,
       "reinit filtergraph on input parameter changes", ""),
    GH("filter_complex", HAS_ARG | OPT_EXPERT, opt_filter_complex, "create a complex filtergraph",
       "graph_description"),
    GH("lavfi", HAS_ARG | OPT_EXPERT, opt_filter_complex, "create a complex filtergraph", "graph_description"),
    GH("filter_complex_script", HAS_ARG | OPT_EXPERT, opt_filter_complex_script,
       "read complex filtergraph description from a file", "filename"),
    GV("stats", OPT_BOOL, print_stats, "print progress report during encoding", nullptr),
    GH("attach", HAS_ARG | OPT_PERFILE | OPT_EXPERT | OPT_OUTPUT, opt_attach,
       "add an attachment to the output file", "filename"),
    CF("dump_attachment", HAS_ARG | OPT_STRING | OPT_SPEC | OPT_EXPERT | OPT_INPUT, dump_attachment,
       "extract an attachment into a file", "filename"),
    CF("stream_loop", OPT_INT | HAS_ARG | OPT_EXPERT | OPT_INPUT | OPT_OFFSET, loop,
       "set number of times input stream shall be looped", "loop count"),
    GV("debug_ts", OPT_BOOL | OPT_EXPERT, debug_ts, "print timestamp debugging info", nullptr),
    GV("max_error_rate", HAS_ARG | OPT_FLOAT, max_error_rate, "maximum error rate",
       "ratio of errors (0.0: no errors, 1.0: 100% errors) above which ffmpeg returns an error instead of success."),
    CF("discard", OPT_STRING | HAS_ARG | OPT_SPEC | OPT_INPUT, discard, "discard", ""),
    CF("disposition", OPT_STRING | HAS_ARG | OPT_SPEC | OPT_OUTPUT, disposition, "disposition", ""),
    CF("thread_queue_size", HAS_ARG | OPT_INT | OPT_OFFSET | OPT_EXPERT | OPT_INPUT, thread_queue_size,
       "set the maximum number of queued packets from the demuxer", nullptr),

    GH("vframes", OPT_VIDEO | HAS_ARG | OPT_PERFILE | OPT_OUTPUT, opt_video_frames,
       "set the number of video frames to output", "number"),
    CF("r", OPT_VIDEO | HAS_ARG | OPT_STRING | OPT_SPEC | OPT_INPUT | OPT_OUTPUT, frame_rates,
       "set frame rate (Hz value, fraction or abbreviation)", "rate"),
    CF("s", OPT_VIDEO | OPT_SUBTITLE | HAS_ARG | OPT_STRING | OPT_SPEC | OPT_INPUT | OPT_OUTPUT, frame_sizes,
       "set frame size (WxH or abbreviation)", "size"),
    CF("aspect", OPT_VIDEO | HAS_ARG | OPT_STRING | OPT_SPEC | OPT_OUTPUT, frame_aspect_ratios,
       "set aspect ratio (4:3, 16:9 or 1.3333, 1.7777)", "aspect"),
    CF("pix_fmt", OPT_VIDEO | HAS_ARG | OPT_EXPERT | OPT_STRING | OPT_SPEC | OPT_INPUT | OPT_OUTPUT, frame_pix_fmts,
       "set pixel format", "format"),
    GV("bits_per_raw_sample", OPT_VIDEO | OPT_INT | HAS_ARG, frame_bits_per_raw_sample,
       "set the number of bits per raw sample", "number"),
    GV("intra", OPT_VIDEO | OPT_BOOL | OPT_EXPERT, intra_only, "deprecated use -g 1", nullptr),
    CF("vn", OPT_VIDEO | OPT_BOOL | OPT_OFFSET | OPT_INPUT | OPT_OUTPUT, video_disable, "disable video", nullptr),
    CF("rc_override", OPT_VIDEO | HAS_ARG | OPT_EXPERT | OPT_STRING | OPT_SPEC | OPT_OUTPUT, rc_overrides,
       "rate control override for specific intervals", "override"),
    GH("vcodec", OPT_VIDEO | HAS_ARG | OPT_PERFILE | OPT_INPUT | OPT_OUTPUT, opt_video_codec,
       "force video codec ('copy' to copy stream)", "codec"),
    GH("sameq", OPT_VIDEO | OPT_EXPERT, opt_sameq, "Removed", nullptr),
    GH("same_quant", OPT_VIDEO | OPT_EXPERT, opt_sameq, "Removed", nullptr),
    GH("timecode", OPT_VIDEO | HAS_ARG | OPT_PERFILE | OPT_OUTPUT, opt_timecode, "set initial TimeCode value.",
       "hh:mm:ss[:;.]ff"),
    CF("pass", OPT_VIDEO | HAS_ARG | OPT_SPEC | OPT_INT | OPT_OUTPUT, pass, "select the pass number (1 to 3)", "n"),
    CF("passlogfile", OPT_VIDEO | HAS_ARG | OPT_STRING | OPT_EXPERT | OPT_SPEC | OPT_OUTPUT, passlogfiles,
       "select two pass log file name prefix", "prefix"),
    GV("deinterlace", OPT_VIDEO | OPT_BOOL | OPT_EXPERT, do_deinterlace, "this option is deprecated, use the yadif filter instead",
       nullptr),
    GV("psnr", OPT_VIDEO | OPT_BOOL | OPT_EXPERT, do_psnr, "calculate PSNR of compressed frames", nullptr),
    GH("vstats", OPT_VIDEO | OPT_EXPERT, opt_vstats, "dump video coding statistics to file", nullptr),
    GH("vstats_file", OPT_VIDEO | HAS_ARG | OPT_EXPERT, opt_vstats_file, "dump video coding statistics to file",
       "file"),
    GH("vf", OPT_VIDEO | HAS_ARG | OPT_PERFILE | OPT_OUTPUT, opt_video_filters, "set video filters",
       "filter_graph"),
    CF("intra_matrix", OPT_VIDEO | HAS_ARG | OPT_EXPERT | OPT_STRING | OPT_SPEC | OPT_OUTPUT, intra_matrices,
       "specify intra matrix coeffs", "matrix"),
    CF("inter_matrix", OPT_VIDEO | HAS_ARG | OPT_EXPERT | OPT_STRING | OPT_SPEC | OPT_OUTPUT, inter_matrices,
       "specify inter matrix coeffs", "matrix"),
    CF("chroma_intra_matrix", OPT_VIDEO | HAS_ARG | OPT_EXPERT | OPT_STRING | OPT_SPEC | OPT_OUTPUT,
       chroma_intra_matrices, "specify intra matrix coeffs", "matrix"),
    CF("top", OPT_VIDEO | HAS_ARG | OPT_EXPERT | OPT_INT | OPT_SPEC | OPT_INPUT | OPT_OUTPUT, top_field_first,
       "top=1/bottom=0/auto=-1 field first", ""),
    GH("vtag", OPT_VIDEO | HAS_ARG | OPT_EXPERT | OPT_PERFILE | OPT_INPUT | OPT_OUTPUT, opt_old2new,
       "force video tag/fourcc", "fourcc/tag"),
    GV("qphist", OPT_VIDEO | OPT_BOOL | OPT_EXPERT, qp_hist, "show QP histogram", nullptr),
    CF("force_fps", OPT_VIDEO | OPT_BOOL | OPT_EXPERT | OPT_SPEC | OPT_OUTPUT, force_fps,
       "force the selected framerate, disable the best supported framerate selection", nullptr),
    GH("streamid", OPT_VIDEO | HAS_ARG | OPT_EXPERT | OPT_PERFILE | OPT_OUTPUT, opt_streamid,
       "set the value of an outfile streamid", "streamIndex:value"),
    CF("force_key_frames", OPT_VIDEO | OPT_STRING | HAS_ARG | OPT_EXPERT | OPT_SPEC | OPT_OUTPUT, forced_key_frames,
       "force key frames at specified timestamps", "timestamps"),
    GH("ab", OPT_VIDEO | HAS_ARG | OPT_PERFILE | OPT_OUTPUT, opt_bitrate, "audio bitrate (please use -b:a)",
       "bitrate"),
    GH("b", OPT_VIDEO | HAS_ARG | OPT_PERFILE | OPT_OUTPUT, opt_bitrate, "video bitrate (please use -b:v)",
       "bitrate"),
    CF("hwaccel", OPT_VIDEO | OPT_STRING | HAS_ARG | OPT_EXPERT | OPT_SPEC | OPT_INPUT, hwaccels,
       "use HW accelerated decoding", "hwaccel name"),
    CF("hwaccel_device", OPT_VIDEO | OPT_STRING | HAS_ARG | OPT_EXPERT | OPT_SPEC | OPT_INPUT, hwaccel_devices,
       "select a device for HW acceleration", "devicename"),
    GV("videotoolbox_pixfmt", HAS_ARG | OPT_STRING | OPT_EXPERT, hwaccel_output_pixfmt, "", nullptr),
    GH("hwaccels", OPT_EXIT, show_hwaccels, "show available HW acceleration methods", nullptr),
    CF("autorotate", HAS_ARG | OPT_BOOL | OPT_SPEC | OPT_EXPERT | OPT_INPUT, autorotate,
       "automatically insert correct rotate filters", nullptr),

    GH("aframes", OPT_AUDIO | HAS_ARG | OPT_PERFILE | OPT_OUTPUT, opt_audio_frames,
       "set the number of audio frames to output", "number"),
    GH("aq", OPT_AUDIO | HAS_ARG | OPT_PERFILE | OPT_OUTPUT, opt_audio_qscale, "set audio quality (codec-specific)",
       "quality"),
    CF("ar", OPT_AUDIO | HAS_ARG | OPT_INT | OPT_SPEC | OPT_INPUT | OPT_OUTPUT, audio_sample_rate,
       "set audio sampling rate (in Hz)", "rate"),
    CF("ac", OPT_AUDIO | HAS_ARG | OPT_INT | OPT_SPEC | OPT_INPUT | OPT_OUTPUT, audio_channels,
       "set number of audio channels", "channels"),
    CF("an", OPT_AUDIO | OPT_BOOL | OPT_OFFSET | OPT_INPUT | OPT_OUTPUT, audio_disable, "disable audio", nullptr),
    GH("acodec", OPT_AUDIO | HAS_ARG | OPT_PERFILE | OPT_INPUT | OPT_OUTPUT, opt_audio_codec,
       "force audio codec ('copy' to copy stream)", "codec"),
    GH("atag", OPT_AUDIO | HAS_ARG | OPT_EXPERT | OPT_PERFILE | OPT_OUTPUT, opt_old2new, "force audio tag/fourcc",
       "fourcc/tag"),
    GV("vol", OPT_AUDIO | HAS_ARG | OPT_INT, audio_volume, "change audio volume (256=normal)", "volume"),
    CF("sample_fmt", OPT_AUDIO | HAS_ARG | OPT_EXPERT | OPT_SPEC | OPT_STRING | OPT_INPUT | OPT_OUTPUT, sample_fmts,
       "set sample format", "format"),
    GH("channel_layout", OPT_AUDIO | HAS_ARG | OPT_EXPERT | OPT_PERFILE | OPT_INPUT | OPT_OUTPUT, opt_channel_layout,
       "set channel layout", "layout"),
    GH("af", OPT_AUDIO | HAS_ARG | OPT_PERFILE | OPT_OUTPUT, opt_audio_filters, "set audio filters",
       "filter_graph"),
    CF("guess_layout_max", HAS_ARG | OPT_AUDIO | OPT_INT | OPT_SPEC | OPT_EXPERT | OPT_INPUT, guess_layout_max,
       "set the maximum number of channels to try to guess the channel layout", nullptr),

    CF("sn", OPT_SUBTITLE | OPT_BOOL | OPT_OFFSET | OPT_INPUT | OPT_OUTPUT, subtitle_disable, "disable subtitle",
       nullptr),
    GH("scodec", OPT_SUBTITLE | HAS_ARG | OPT_PERFILE | OPT_INPUT | OPT_OUTPUT, opt_subtitle_codec,
       "force subtitle codec ('copy' to copy stream)", "codec"),
    GH("stag", OPT_SUBTITLE | HAS_ARG | OPT_EXPERT | OPT_PERFILE | OPT_OUTPUT, opt_old2new,
       "force subtitle tag/fourcc", "fourcc/tag"),
    CF("fix_sub_duration", OPT_BOOL | OPT_EXPERT | OPT_SUBTITLE | OPT_SPEC | OPT_INPUT, fix_sub_duration,
       "fix subtitles duration", nullptr),
    CF("canvas_size", OPT_SUBTITLE | HAS_ARG | OPT_STRING | OPT_SPEC | OPT_INPUT, canvas_sizes,
       "set canvas size (WxH or abbreviation)", "size"),

    GH("vc", HAS_ARG | OPT_EXPERT | OPT_VIDEO, opt_video_channel, "deprecated, use -channel", "channel"),
    GH("tvstd", HAS_ARG | OPT_EXPERT | OPT_VIDEO, opt_video_standard, "deprecated, use -standard", "standard"),
    GV("isync", OPT_BOOL | OPT_EXPERT, input_sync, "this option is deprecated and does nothing", ""),

    CF("muxdelay", OPT_FLOAT | HAS_ARG | OPT_EXPERT | OPT_OFFSET | OPT_OUTPUT, mux_max_delay,
       "set the maximum demux-decode delay", "seconds"),
    CF("muxpreload", OPT_FLOAT | HAS_ARG | OPT_EXPERT | OPT_OFFSET | OPT_OUTPUT, mux_preload,
       "set the initial demux-decode delay", "seconds"),
    GV("override_ffserver", OPT_BOOL | OPT_EXPERT | OPT_OUTPUT, override_ffserver,
       "override the options from ffserver", ""),
    GH("sdp_file", HAS_ARG | OPT_EXPERT | OPT_OUTPUT, opt_sdp_file, "specify a file in which to print sdp information",
       "file"),

    CF("bsf", HAS_ARG | OPT_STRING | OPT_SPEC | OPT_EXPERT | OPT_OUTPUT, bitstream_filters,
       "A comma-separated list of bitstream filters", "bitstream_filters"),
    GH("absf", HAS_ARG | OPT_AUDIO | OPT_EXPERT | OPT_PERFILE | OPT_OUTPUT, opt_old2new, "deprecated",
       "audio bitstream_filters"),
    GH("vbsf", OPT_VIDEO | HAS_ARG | OPT_EXPERT | OPT_PERFILE | OPT_OUTPUT, opt_old2new, "deprecated",
       "video bitstream_filters"),

    GH("apre", HAS_ARG | OPT_AUDIO | OPT_EXPERT | OPT_PERFILE | OPT_OUTPUT, opt_preset,
       "set the audio options to the indicated preset", "preset"),
    GH("vpre", OPT_VIDEO | HAS_ARG | OPT_EXPERT | OPT_PERFILE | OPT_OUTPUT, opt_preset,
       "set the video options to the indicated preset", "preset"),
    GH("spre", HAS_ARG | OPT_SUBTITLE | OPT_EXPERT | OPT_PERFILE | OPT_OUTPUT, opt_preset,
       "set the subtitle options to the indicated preset", "preset"),
    GH("fpre", HAS_ARG | OPT_EXPERT | OPT_PERFILE | OPT_OUTPUT, opt_preset,
       "set options from indicated preset file", "filename"),
    GH("dcodec", HAS_ARG | OPT_DATA | OPT_PERFILE | OPT_EXPERT | OPT_INPUT | OPT_OUTPUT, opt_data_codec,
       "force data codec ('copy' to copy stream)", "codec"),
    CF("dn", OPT_BOOL | OPT_VIDEO | OPT_OFFSET | OPT_INPUT | OPT_OUTPUT, data_disable, "disable data", nullptr),
    {nullptr, 0, nullptr, nullptr, nullptr, nullptr, nullptr},
};

void show_usage()
{
    rlog(AV_LOG_INFO, "Hyper fast Audio and Video encoder\n");
    rlog(AV_LOG_INFO, "usage: %s [options] [[infile options] -i infile]... {[outfile options] outfile}...\n",
         "ffmpeg");
    rlog(AV_LOG_INFO, "\n");
}

void show_help_default(const char* opt, const char* arg)
{
    (void)arg;
    int show_advanced = 0, show_avoptions = 0;
    if (opt && *opt) {
        if (!strcmp(opt, "long"))
            show_advanced = 1;
        else if (!strcmp(opt, "full"))
            show_advanced = show_avoptions = 1;
        else
            rlog(AV_LOG_ERROR, "Unknown help option '%s'.\n", opt);
    }
    show_usage();
    rlog(AV_LOG_INFO, "Getting help:\n"
                      "    -h      -- print basic options\n"
                      "    -h long -- print more options\n"
                      "    -h full -- print all options (including all format and codec specific options, very long)\n"
                      "    -h type=name -- print all options for the named decoder/encoder/demuxer/muxer/filter/bsf/protocol\n"
                      "    See man ffmpeg for detailed description of the options.\n"
                      "\n");
    const int per_file = OPT_SPEC | OPT_OFFSET | OPT_PERFILE;
    show_help_options(ffmpeg_options, "Print help / information / capabilities:", OPT_EXIT, 0, 0);
    show_help_options(ffmpeg_options, "Global options (affect whole program instead of just one file):", 0,
                      per_file | OPT_EXIT | OPT_EXPERT, 0);
    if (show_advanced)
        show_help_options(ffmpeg_options, "Advanced global options:", OPT_EXPERT, per_file | OPT_EXIT, 0);
    show_help_options(ffmpeg_options, "Per-file main options:", 0,
                      OPT_EXPERT | OPT_AUDIO | OPT_VIDEO | OPT_SUBTITLE | OPT_EXIT, per_file);
    if (show_advanced)
        show_help_options(ffmpeg_options, "Advanced per-file options:", OPT_EXPERT,
                          OPT_AUDIO | OPT_VIDEO | OPT_SUBTITLE, per_file);
    show_help_options(ffmpeg_options, "Video options:", OPT_VIDEO, OPT_EXPERT | OPT_AUDIO, 0);
    if (show_advanced)
        show_help_options(ffmpeg_options, "Advanced Video options:", OPT_EXPERT | OPT_VIDEO, OPT_AUDIO, 0);
    show_help_options(ffmpeg_options, "Audio options:", OPT_AUDIO, OPT_EXPERT | OPT_VIDEO, 0);
    if (show_advanced)
        show_help_options(ffmpeg_options, "Advanced Audio options:", OPT_EXPERT | OPT_AUDIO, OPT_VIDEO, 0);
    show_help_options(ffmpeg_options, "Subtitle options:", OPT_SUBTITLE, 0, 0);
    (void)show_avoptions;
}

// ---- opening files ----

void resetOptionsContext(OptionsContext* o, OptionGroup* g)
{
    *o = OptionsContext{};
    o->g = g;
}

namespace {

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
    struct stat sa, sb;
    if (stat(a.c_str(), &sa) != 0 || stat(b.c_str(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

std::vector<std::string> g_inputNames; // input file names of the run, for the overwrite guard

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
        ist->discard = 1;
        st->discard = AVDISCARD_ALL;
        ist->min_pts = INT64_MAX;
        ist->max_pts = INT64_MIN;

        if (auto* so = matchPerStream(o->ts_scale, ic, st))
            ist->ts_scale = so->dbl;
        if (auto* so = matchPerStream(o->autorotate, ic, st))
            ist->autorotate = so->i;
        if (auto* so = matchPerStream(o->codec_tags, ic, st)) {
            const char* codec_tag = so->str.c_str();
            char* next;
            uint32_t tag = uint32_t(strtol(codec_tag, &next, 0));
            if (*next)
                tag = AV_RL32(codec_tag);
            st->codecpar->codec_tag = tag;
        }
        ist->dec = choose_decoder(o, ic, st);
        ist->decoder_opts = filter_codec_opts(o->g->codec_opts, par->codec_id, ic, st, ist->dec);
        if (auto* so = matchPerStream(o->reinit_filters, ic, st))
            ist->reinit_filters = so->i;
        if (auto* so = matchPerStream(o->discard, ic, st)) {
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
            if (ist->dec_ctx->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC &&
                ist->dec_ctx->ch_layout.nb_channels <= ist->guess_layout_max && ist->dec_ctx->ch_layout.nb_channels) {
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
        if (avcodec_parameters_from_context(par, ist->dec_ctx) < 0) {
            rlog(AV_LOG_ERROR, "Error initializing the decoder context.\n");
            exit_program(1);
        }
    }
}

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
    if (!strncmp(filename, "pipe:", 5) || !strcmp(filename, "/dev/stdin"))
        g_opt.stdin_interaction = 0;

    AVFormatContext* ic = avformat_alloc_context();
    if (!ic) {
        print_error(filename, AVERROR(ENOMEM));
        exit_program(1);
    }
    if (auto* so = o->audio_sample_rate.empty() ? nullptr : &o->audio_sample_rate.back())
        av_dict_set_int(&o->g->format_opts, "sample_rate", so->i, 0);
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

    if (auto* so = matchPerType(o->codec_names, "v"))
        ic->video_codec_id = find_codec_or_die(so->str.c_str(), AVMEDIA_TYPE_VIDEO, 0)->id;
    if (auto* so = matchPerType(o->codec_names, "a"))
        ic->audio_codec_id = find_codec_or_die(so->str.c_str(), AVMEDIA_TYPE_AUDIO, 0)->id;
    if (auto* so = matchPerType(o->codec_names, "s"))
        ic->subtitle_codec_id = find_codec_or_die(so->str.c_str(), AVMEDIA_TYPE_SUBTITLE, 0)->id;
    if (auto* so = matchPerType(o->codec_names, "d"))
        ic->data_codec_id = find_codec_or_die(so->str.c_str(), AVMEDIA_TYPE_DATA, 0)->id;

    ic->flags |= AVFMT_FLAG_NONBLOCK;
    ic->interrupt_callback = int_cb;

    // Inputs are plain files only; the concat protocol may join plain files.
    bool concat = !strncmp(filename, "concat:", 7);
    bool pipe = !strncmp(filename, "pipe:", 5);
    av_dict_set(&o->g->format_opts, "protocol_whitelist", concat ? "concat,file" : pipe ? "pipe" : "file", 0);
    bool scan_all_pmts_set = false;
    if (!av_dict_get(o->g->format_opts, "scan_all_pmts", nullptr, AV_DICT_MATCH_CASE)) {
        av_dict_set(&o->g->format_opts, "scan_all_pmts", "1", AV_DICT_DONT_OVERWRITE);
        scan_all_pmts_set = true;
    }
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
    av_dict_copy(&unused, o->g->format_opts, 0);
    for (const AVDictionaryEntry* c = nullptr; (c = av_dict_get(o->g->codec_opts, "", c, AV_DICT_IGNORE_SUFFIX));)
        av_dict_set(&unused, c->key, nullptr, 0);
    if ((t = av_dict_get(unused, "", nullptr, AV_DICT_IGNORE_SUFFIX))) {
        rlog(AV_LOG_FATAL, "Option %s not found.\n", t->key);
        av_dict_free(&unused);
        exit_program(1);
    }
    av_dict_free(&unused);

    for (unsigned i = 0; i < ic->nb_streams; i++)
        choose_decoder(o, ic, ic->streams[i]);

    AVDictionary** opts = setup_find_stream_info_opts(ic, o->g->codec_opts);
    unsigned orig_nb_streams = ic->nb_streams;
    int ret = avformat_find_stream_info(ic, opts);
    if (opts) {
        for (unsigned i = 0; i < orig_nb_streams; i++)
            av_dict_free(&opts[i]);
        av_freep(&opts);
    }
    if (ret < 0) {
        rlog(AV_LOG_FATAL, "%s: could not find codec parameters\n", filename);
        if (ic->nb_streams == 0)
            exit_program(1);
    }

    if (o->start_time_eof != AV_NOPTS_VALUE) {
        if (ic->duration > 0)
            o->start_time = o->start_time_eof + ic->duration;
        else
            rlog(AV_LOG_WARNING, "Cannot use -sseof, duration of %s not known\n", filename);
    }
    int64_t timestamp = (o->start_time == AV_NOPTS_VALUE) ? 0 : o->start_time;
    if (!o->seek_timestamp && ic->start_time != AV_NOPTS_VALUE)
        timestamp += ic->start_time;
    if (o->start_time != AV_NOPTS_VALUE) {
        int64_t seek_timestamp = timestamp;
        if (!(ic->iformat->flags & AVFMT_SEEK_TO_PTS)) {
            bool dts_heuristic = false;
            for (unsigned i = 0; i < ic->nb_streams; i++)
                if (ic->streams[i]->codecpar->video_delay)
                    dts_heuristic = true;
            if (dts_heuristic)
                seek_timestamp -= 3 * AV_TIME_BASE / 23;
        }
        ret = avformat_seek_file(ic, -1, INT64_MIN, seek_timestamp, seek_timestamp, 0);
        if (ret < 0)
            rlog(AV_LOG_WARNING, "%s: could not seek to position %0.3f\n", filename, (double)timestamp / AV_TIME_BASE);
    }

    file->ist_index = int(g_run.input_streams.size());
    file->start_time = o->start_time;
    file->recording_time = o->recording_time;
    file->input_ts_offset = o->input_ts_offset;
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

    // Unused codec options.
    AVDictionary* unused_opts = nullptr;
    for (const AVDictionaryEntry* e = nullptr; (e = av_dict_get(o->g->codec_opts, "", e, AV_DICT_IGNORE_SUFFIX));) {
        std::string key = e->key;
        size_t colon = key.find(':');
        if (colon != std::string::npos)
            key.resize(colon);
        av_dict_set(&unused_opts, key.c_str(), e->value, 0);
    }
    for (int i = file->ist_index; i < int(g_run.input_streams.size()); i++) {
        const AVDictionaryEntry* e = nullptr;
        while ((e = av_dict_get(g_run.input_streams[i]->decoder_opts, "", e, AV_DICT_IGNORE_SUFFIX)))
            av_dict_set(&unused_opts, e->key, nullptr, 0);
    }
    const AVClass* cc = avcodec_get_class();
    const AVClass* fc = avformat_get_class();
    for (const AVDictionaryEntry* e = nullptr; (e = av_dict_get(unused_opts, "", e, AV_DICT_IGNORE_SUFFIX));) {
        const AVOption* option = av_opt_find(&cc, e->key, nullptr, 0, AV_OPT_SEARCH_CHILDREN | AV_OPT_SEARCH_FAKE_OBJ);
        const AVOption* foption = av_opt_find(&fc, e->key, nullptr, 0, AV_OPT_SEARCH_CHILDREN | AV_OPT_SEARCH_FAKE_OBJ);
        if (!option || foption)
            continue;
        if (!(option->flags & AV_OPT_FLAG_DECODING_PARAM)) {
            rlog(AV_LOG_ERROR,
                 "Codec AVOption %s (%s) specified for input file #%d (%s) is not a decoding option.\n", e->key,
                 option->help ? option->help : "", int(g_run.input_files.size()) - 1, filename);
            av_dict_free(&unused_opts);
            exit_program(1);
        }
        rlog(AV_LOG_WARNING,
             "Codec AVOption %s (%s) specified for input file #%d (%s) has not been used for any stream. The most "
             "likely reason is either wrong type (e.g. a video option with no video streams) or that it is a private "
             "option of some decoder which was not actually used for any stream.\n",
             e->key, option->help ? option->help : "", int(g_run.input_files.size()) - 1, filename);
    }
    av_dict_free(&unused_opts);

    ffmpeg_duration_hook(ic->duration, tag);
    g_run.input_stream_potentially_available = 1;
    return 0;
}

void assert_file_overwrite(const char* filename)
{
    if (g_opt.file_overwrite && g_opt.no_file_overwrite) {
        rlog(AV_LOG_FATAL, "Error, both -y and -n supplied. Exiting.\n");
        exit_program(1);
    }
    const char* proto = avio_find_protocol_name(filename);
    if (!proto || strcmp(proto, "file"))
        return;
    const char* path = !strncmp(filename, "file:", 5) ? filename + 5 : filename;
    // An output never replaces one of the run's inputs, whatever -y says.
    for (const std::string& in : g_inputNames)
        for (const std::string& p : inputPaths(in))
            if (sameFile(p, path)) {
                rlog(AV_LOG_FATAL, "Output %s same as Input #%d - exiting\n", filename, 0);
                exit_program(1);
            }
    if (g_opt.file_overwrite)
        return;
    if (avio_check(filename, 0) == 0) {
        // No question on standard input: the run was started by the editor,
        // which says -y or -n; anything else keeps the existing file.
        rlog(AV_LOG_FATAL, "File '%s' already exists. Exiting.\n", filename);
        exit_program(1);
    }
}

OutputStream* new_output_stream(OptionsContext* o, AVFormatContext* oc, enum AVMediaType type, int source_index)
{
    AVStream* st = avformat_new_stream(oc, nullptr);
    if (!st) {
        rlog(AV_LOG_FATAL, "Could not alloc stream.\n");
        exit_program(1);
    }
    int idx = int(oc->nb_streams) - 1;
    if (idx < int(o->streamid_map.size()))
        st->id = o->streamid_map[size_t(idx)];

    auto ostp = std::make_unique<OutputStream>();
    OutputStream* ost = ostp.get();
    g_run.output_streams.push_back(std::move(ostp));
    ost->file_index = int(g_run.output_files.size()) - 1;
    ost->index = idx;
    ost->st = st;
    ost->source_index = source_index;
    st->codecpar->codec_type = type;

    const SpecifierOpt* so = matchPerStream(o->codec_names, oc, st);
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
    if (type == AVMEDIA_TYPE_ATTACHMENT) {
        ost->encoding_needed = 0;
        ost->stream_copy = 1;
    }
    if (type == AVMEDIA_TYPE_DATA && !ost->stream_copy) {
        rlog(AV_LOG_FATAL, "Data stream encoding not supported yet (only streamcopy)\n");
        exit_program(1);
    }

    ost->enc_ctx = avcodec_alloc_context3(ost->enc);
    if (!ost->enc_ctx) {
        rlog(AV_LOG_ERROR, "Error allocating the encoding context.\n");
        exit_program(1);
    }
    ost->enc_ctx->codec_type = type;
    ost->filtered_frame = av_frame_alloc();
    ost->pkt = av_packet_alloc();

    if (ost->enc)
        ost->encoder_opts = filter_codec_opts(o->g->codec_opts, ost->enc->id, oc, st, ost->enc);
    else if (ost->stream_copy)
        ost->encoder_opts = filter_codec_opts(o->g->codec_opts, AV_CODEC_ID_NONE, oc, st, nullptr);

    if (!o->presets.empty()) {
        if (auto* p = matchPerStream(o->presets, oc, st)) {
            rlog(AV_LOG_FATAL, "Preset %s specified for stream %d:%d, but could not be opened.\n", p->str.c_str(),
                 ost->file_index, ost->index);
            exit_program(1);
        }
    }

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
        ost->enc_ctx->codec_tag = tag;
    }
    if (auto* s = matchPerStream(o->qscale, oc, st)) {
        if (s->dbl >= 0) {
            ost->enc_ctx->flags |= AV_CODEC_FLAG_QSCALE;
            ost->enc_ctx->global_quality = int(FF_QP2LAMBDA * s->dbl);
        }
    }
    if (auto* s = matchPerStream(o->disposition, oc, st))
        ost->disposition = s->str;

    if (oc->oformat->flags & AVFMT_GLOBALHEADER)
        ost->enc_ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;

    av_dict_copy(&ost->sws_dict, o->g->sws_dict, 0);
    av_dict_copy(&ost->swr_opts, o->g->swr_opts, 0);
    if (ost->enc && av_get_exact_bits_per_sample(ost->enc->id) == 24)
        av_dict_set(&ost->swr_opts, "output_sample_bits", "24", 0);

    ost->last_mux_dts = AV_NOPTS_VALUE;
    return ost;
}

std::string get_ost_filters(OptionsContext* o, AVFormatContext* oc, OutputStream* ost)
{
    const SpecifierOpt* filter = matchPerStream(o->filters, oc, ost->st);
    const SpecifierOpt* script = matchPerStream(o->filter_scripts, oc, ost->st);
    if (filter && script) {
        rlog(AV_LOG_ERROR, "Both -filter and -filter_script set for output stream #%d:%d.\n", ost->file_index,
             ost->index);
        exit_program(1);
    }
    if (script)
        return readWholeFile(script->str.c_str());
    if (filter)
        return filter->str;
    return ost->st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO ? "null" : "anull";
}

void check_streamcopy_filters(OptionsContext* o, AVFormatContext* oc, OutputStream* ost, enum AVMediaType type)
{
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
    if (g_opt.intra_only)
        video_enc->gop_size = 0;
    if (auto* s = matchPerStream(o->forced_key_frames, oc, st))
        ost->forced_keyframes = s->str;
    if (auto* s = matchPerStream(o->pass, oc, st)) {
        if (s->i == 1) {
            video_enc->flags |= AV_CODEC_FLAG_PASS1;
            av_dict_set(&ost->encoder_opts, "flags", "+pass1", AV_DICT_APPEND);
        } else if (s->i == 2) {
            video_enc->flags |= AV_CODEC_FLAG_PASS2;
            av_dict_set(&ost->encoder_opts, "flags", "+pass2", AV_DICT_APPEND);
        }
    }
    if (g_opt.do_psnr)
        video_enc->flags |= AV_CODEC_FLAG_PSNR;
    return ost;
}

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
        if ((map.ofile_idx == -1 || ost->file_index == map.ofile_idx) &&
            (map.ostream_idx == -1 || ost->st->index == map.ostream_idx)) {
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

void markUsed(int src)
{
    InputStream* ist = g_run.input_streams[size_t(src)].get();
    ist->discard = 0;
    ist->st->discard = AVDISCARD_NONE;
}

int parse_metadata_value(OptionsContext* o, AVFormatContext* oc, const SpecifierOpt& so, bool* manual_global,
                         bool* manual_streams)
{
    std::string kv = so.str;
    size_t eq = kv.find('=');
    if (eq == std::string::npos) {
        rlog(AV_LOG_FATAL, "No '=' character in metadata string %s.\n", kv.c_str());
        exit_program(1);
    }
    std::string key = kv.substr(0, eq), val = kv.substr(eq + 1);
    if (val == "now" && key == "creation_time") {
        time_t now = time(nullptr);
        struct tm tmv;
        localtime_r(&now, &tmv);
        char buf[64];
        strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tmv);
        val = buf;
    }
    const char* v = val.empty() ? nullptr : val.c_str();
    const std::string& spec = so.specifier;
    char type = spec.empty() ? 'g' : spec[0];
    if (type == 'g') {
        av_dict_set(&oc->metadata, key.c_str(), v, 0);
        *manual_global = true;
    } else if (type == 's') {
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

void copy_chapters(InputFile* ifile, OutputFile* ofile, AVFormatContext* os)
{
    AVFormatContext* is = ifile->ctx;
    for (unsigned i = 0; i < is->nb_chapters; i++) {
        AVChapter* in_ch = is->chapters[i];
        int64_t start = (ofile->start_time == AV_NOPTS_VALUE ? 0 : ofile->start_time) - ifile->ts_offset;
        int64_t offset = av_rescale_q(start, AVRational{1, AV_TIME_BASE}, in_ch->time_base);
        int64_t rt = (ofile->recording_time == INT64_MAX) ? INT64_MAX
                                                           : av_rescale_q(ofile->recording_time, AVRational{1, AV_TIME_BASE},
                                                                          in_ch->time_base);
        if (in_ch->end < offset)
            continue;
        if (rt != INT64_MAX && in_ch->start > rt + offset)
            break;
        AVChapter** chs = static_cast<AVChapter**>(av_realloc_array(os->chapters, os->nb_chapters + 1, sizeof(*chs)));
        if (!chs)
            exit_program(1);
        os->chapters = chs;
        AVChapter* out_ch = static_cast<AVChapter*>(av_mallocz(sizeof(AVChapter)));
        if (!out_ch)
            exit_program(1);
        out_ch->id = in_ch->id;
        out_ch->time_base = in_ch->time_base;
        out_ch->start = FFMAX(0, in_ch->start - offset);
        out_ch->end = rt == INT64_MAX ? in_ch->end - offset : FFMIN(rt, in_ch->end - offset);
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
    of->ost_index = int(g_run.output_streams.size());
    of->recording_time = o->recording_time;
    of->start_time = o->start_time;
    of->limit_filesize = o->limit_filesize;
    of->shortest = o->shortest;
    av_dict_copy(&of->opts, o->g->format_opts, 0);

    if (!strcmp(filename, "-"))
        filename = "pipe:";
    AVFormatContext* oc = nullptr;
    int err = avformat_alloc_output_context2(&oc, nullptr, o->format.empty() ? nullptr : o->format.c_str(), filename);
    if (!oc) {
        print_error(filename, err);
        exit_program(1);
    }
    of->ctx = oc;
    if (o->recording_time != INT64_MAX)
        oc->duration = o->recording_time;
    oc->interrupt_callback = int_cb;

    // Outputs of complex graphs without a label get their streams here.
    for (auto& fg : g_run.filtergraphs) {
        for (auto& ofilter : fg->outputs) {
            if (!ofilter->out_tmp || ofilter->out_tmp->name)
                continue;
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
                if (ist->st->disposition & AV_DISPOSITION_ATTACHED_PIC)
                    new_area = 1;
                if ((qcr != MKTAG('A', 'P', 'I', 'C')) && (ist->st->disposition & AV_DISPOSITION_ATTACHED_PIC))
                    new_area = 1;
                if (new_area > area) {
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
                if (ist->st->codecpar->codec_type == AVMEDIA_TYPE_DATA && ist->st->codecpar->codec_id == codec_id) {
                    new_data_stream(o, oc, int(i));
                    markUsed(int(i));
                }
            }
        }
    } else {
        for (const StreamMap& map : o->stream_maps) {
            if (map.disabled)
                continue;
            if (!map.linklabel.empty()) {
                OutputFilter* found = nullptr;
                for (auto& fg : g_run.filtergraphs) {
                    for (auto& of2 : fg->outputs) {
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
            int src = g_run.input_files[size_t(map.file_index)]->ist_index + map.stream_index;
            InputStream* ist = g_run.input_streams[size_t(src)].get();
            enum AVMediaType type = ist->st->codecpar->codec_type;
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
            if (data.size() > INT_MAX - AV_INPUT_BUFFER_PADDING_SIZE) {
                fclose(fp);
                rlog(AV_LOG_FATAL, "Attachment %s too large to fit into memory.\n", att.c_str());
                exit_program(1);
            }
        }
        fclose(fp);
        OutputStream* ost = new_output_stream(o, oc, AVMEDIA_TYPE_ATTACHMENT, -1);
        ost->stream_copy = 1;
        ost->finished = ENCODER_FINISHED | MUXER_FINISHED;
        ost->is_attachment = true;
        auto* extradata = static_cast<uint8_t*>(av_mallocz(data.size() + AV_INPUT_BUFFER_PADDING_SIZE));
        memcpy(extradata, data.data(), data.size());
        ost->st->codecpar->extradata = extradata;
        ost->st->codecpar->extradata_size = int(data.size());
        ost->st->codecpar->codec_id = AV_CODEC_ID_TTF;
        size_t slash = att.rfind('/');
        av_dict_set(&ost->st->metadata, "filename", slash == std::string::npos ? att.c_str() : att.c_str() + slash + 1,
                    AV_DICT_DONT_OVERWRITE);
    }

    if (!oc->nb_streams && !(oc->oformat->flags & AVFMT_NOSTREAMS)) {
        av_dump_format(oc, int(g_run.output_files.size()) - 1, oc->url, 1);
        rlog(AV_LOG_ERROR, "Output file #%d does not contain any stream\n", int(g_run.output_files.size()) - 1);
        exit_program(1);
    }

    // Unused encoder options.
    {
        AVDictionary* unused_opts = nullptr;
        for (const AVDictionaryEntry* e = nullptr; (e = av_dict_get(o->g->codec_opts, "", e, AV_DICT_IGNORE_SUFFIX));) {
            std::string key = e->key;
            size_t colon = key.find(':');
            if (colon != std::string::npos)
                key.resize(colon);
            av_dict_set(&unused_opts, key.c_str(), e->value, 0);
        }
        for (int i = of->ost_index; i < int(g_run.output_streams.size()); i++) {
            const AVDictionaryEntry* e = nullptr;
            while ((e = av_dict_get(g_run.output_streams[size_t(i)]->encoder_opts, "", e, AV_DICT_IGNORE_SUFFIX)))
                av_dict_set(&unused_opts, e->key, nullptr, 0);
        }
        const AVClass* cc = avcodec_get_class();
        const AVClass* fc = avformat_get_class();
        for (const AVDictionaryEntry* e = nullptr; (e = av_dict_get(unused_opts, "", e, AV_DICT_IGNORE_SUFFIX));) {
            if (!strcmp(e->key, "gop_timecode"))
                continue;
            const AVOption* option = av_opt_find(&cc, e->key, nullptr, 0, AV_OPT_SEARCH_CHILDREN | AV_OPT_SEARCH_FAKE_OBJ);
            const AVOption* foption = av_opt_find(&fc, e->key, nullptr, 0, AV_OPT_SEARCH_CHILDREN | AV_OPT_SEARCH_FAKE_OBJ);
            if (!option || foption)
                continue;
            if (!(option->flags & AV_OPT_FLAG_ENCODING_PARAM)) {
                rlog(AV_LOG_ERROR, "Codec AVOption %s (%s) specified for output file #%d (%s) is not an encoding option.\n",
                     e->key, option->help ? option->help : "", int(g_run.output_files.size()) - 1, filename);
                av_dict_free(&unused_opts);
                exit_program(1);
            }
            rlog(AV_LOG_WARNING,
                 "Codec AVOption %s (%s) specified for output file #%d (%s) has not been used for any stream. The most "
                 "likely reason is either wrong type (e.g. a video option with no video streams) or that it is a "
                 "private option of some encoder which was not actually used for any stream.\n",
                 e->key, option->help ? option->help : "", int(g_run.output_files.size()) - 1, filename);
        }
        av_dict_free(&unused_opts);
    }

    // The output is checked only now, after every input opened and every stream was chosen.
    if (!(oc->oformat->flags & AVFMT_NOFILE))
        assert_file_overwrite(filename);

    // chapters
    int chapters_file = o->chapters_input_file;
    if (chapters_file >= int(g_run.input_files.size())) {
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
        copy_chapters(g_run.input_files[size_t(chapters_file)].get(), of, oc);

    // metadata
    bool metadata_global_manual = false, metadata_streams_manual = false;
    for (auto& mm : o->metadata_map) {
        // "-map_metadata -1" turns the automatic copy off; other maps pick their source.
        if (!strncmp(mm.str.c_str(), "-1", 2)) {
            metadata_global_manual = true;
            metadata_streams_manual = true;
        }
    }
    if (!metadata_global_manual && !g_run.input_files.empty()) {
        av_dict_copy(&oc->metadata, g_run.input_files[0]->ctx->metadata, AV_DICT_DONT_OVERWRITE);
        if (of->recording_time != INT64_MAX)
            av_dict_set(&oc->metadata, "duration", nullptr, 0);
        av_dict_set(&oc->metadata, "creation_time", nullptr, 0);
    }
    if (!metadata_streams_manual) {
        for (int i = of->ost_index; i < int(g_run.output_streams.size()); i++) {
            OutputStream* ost = g_run.output_streams[size_t(i)].get();
            if (ost->source_index < 0)
                continue;
            InputStream* ist = g_run.input_streams[size_t(ost->source_index)].get();
            av_dict_copy(&ost->st->metadata, ist->st->metadata, AV_DICT_DONT_OVERWRITE);
            if (!ost->stream_copy) {
                av_dict_set(&ost->st->metadata, "encoder", nullptr, 0);
                if (ist->autorotate)
                    av_dict_set(&ost->st->metadata, "rotate", nullptr, 0);
            }
        }
    }
    for (const SpecifierOpt& so : o->metadata)
        parse_metadata_value(o, oc, so, &metadata_global_manual, &metadata_streams_manual);
    return 0;
}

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

OutputStream* new_stream_for_filter(OptionsContext* o, AVFormatContext* oc, enum AVMediaType type)
{
    return type == AVMEDIA_TYPE_VIDEO ? new_video_stream(o, oc, -1) : new_audio_stream(o, oc, -1);
}

namespace {

const OptionGroupDef kGroups[] = {
    {"output file", nullptr, OPT_OUTPUT},
    {"input file", "i", OPT_INPUT},
};

} // namespace

int ffmpeg_parse_options(int argc, char** argv, const char* tag)
{
    OptionParseContext octx;
    const char* errmsg = nullptr;
    g_inputNames.clear();
    int ret = split_commandline(&octx, argc, argv, ffmpeg_options, kGroups, 2);
    struct Guard {
        OptionParseContext* c;
        ~Guard() { uninit_parse_context(c); }
    } guard{&octx};
    if (ret < 0) {
        errmsg = "splitting the argument list";
        goto fail;
    }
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
fail_noprefix:
    rlog(AV_LOG_FATAL, "%s\n", errText(ret).c_str());
    return ret;
}

} // namespace ffcmd
