/*
 * Parses an ffmpeg command line inside the host process and holds the log, report and option state
 * of a run. split_commandline sorts the arguments into global options and one group per file, and
 * parse_optgroup then writes each group's options to their targets through write_option. Options
 * unknown to the run's own table go to opt_default, which collects them in g_collected until
 * finish_group hands them to the file they precede. Fatal errors leave through exit_program, which
 * throws RunExit instead of ending the process. The state lives in plain globals without a lock
 * here, so resetCmdutils has to come between runs, not during one.
 */
#include "cmdutils.h"

#include "ffmpeg_run.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavcodec/bsf.h>
#include <libavfilter/avfilter.h>
#include <libavutil/avstring.h>
#include <libavutil/channel_layout.h>
#include <libavutil/cpu.h>
#include <libavutil/display.h>
#include <libavutil/eval.h>
#include <libavutil/opt.h>
#include <libavutil/parseutils.h>
#include <libavutil/pixdesc.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>

// Declared outside the namespace so that the call in exit_program binds to the global function
// defined beside the command registry.
void ffmpeg_exit_hook();

namespace ffcmd {

// Library options read since the last file argument. finish_group moves them into that file's
// group and leaves this empty but for the scaler default.
CollectedOpts g_collected;
CmdutilsState g_cmd;

namespace {

// Null means messages go to stderr. This is not part of g_cmd, so a sink set once outlives
// resetCmdutils.
MessageSink g_sink = nullptr;

void defaultSink(int, const char* text)
{
    fputs(text, stderr);
}

void freeDict(AVDictionary** d)
{
    av_dict_free(d);
}

} // namespace

void setMessageSink(MessageSink sink)
{
    g_sink = sink;
}

int runLogLevel()
{
    return g_cmd.log_level;
}

void setRunLogLevel(int level)
{
    g_cmd.log_level = level;
}

// Formats once and offers the text to two outputs with separate limits. A smaller level is more
// severe, so a message passes when its level is not above the limit. The report is written before
// the silent test, so a silent run still fills its report file. Text beyond 4095 bytes is cut off.
void vrlog(int level, const char* fmt, va_list ap)
{
    char buf[4096];
    vsnprintf(buf, sizeof buf, fmt, ap);
    if (g_cmd.report_file && level <= g_cmd.report_level) {
        fputs(buf, g_cmd.report_file);
        // Flushed after each message, so the report is complete up to the last line even if the
        // process dies in the middle of a run.
        fflush(g_cmd.report_file);
    }
    if (g_cmd.silent || level > g_cmd.log_level)
        return;
    (g_sink ? g_sink : defaultSink)(level, buf);
}

void rlog(int level, const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    vrlog(level, fmt, ap);
    va_end(ap);
}

// Falls back to the system's text for the errno value when the library has no description of its
// own for the code.
std::string errText(int err)
{
    char buf[AV_ERROR_MAX_STRING_SIZE * 2];
    if (av_strerror(err, buf, sizeof buf) < 0)
        snprintf(buf, sizeof buf, "%s", strerror(AVUNERROR(err)));
    return buf;
}

void print_error(const char* filename, int err)
{
    rlog(AV_LOG_ERROR, "%s: %s\n", filename, errText(err).c_str());
}

// Puts the run state back to its defaults, including the log level and the exit callback, so a
// callback has to be registered again afterwards. The report must be closed first, because
// overwriting g_cmd would lose its file handle.
void resetCmdutils()
{
    closeReport();
    uninit_opts();
    g_cmd = CmdutilsState{};
}

void closeReport()
{
    if (g_cmd.report_file) {
        fclose(g_cmd.report_file);
        g_cmd.report_file = nullptr;
    }
}

void register_exit(void (*cb)(int))
{
    g_cmd.exit_cb = cb;
}

// Does not return: the callback runs first, then the hook, and the throw unwinds to whoever
// catches RunExit. Callers such as parse_number_or_die rely on this and have no return value after
// the call. Code between here and the catch has to release its resources by destructors, or they
// stay allocated.
void exit_program(int code)
{
    if (g_cmd.exit_cb)
        g_cmd.exit_cb(code);
    ffmpeg_exit_hook();
    throw RunExit{code};
}

// Reads a number with the library's parser, which also takes unit suffixes, so "128k" becomes
// 128000. Text left after the number, a value outside min to max, or a fraction where an integer
// type is asked for ends the run with code 1.
double parse_number_or_die(const char* context, const char* numstr, int type, double min, double max)
{
    char* tail = nullptr;
    const char* error;
    double d = av_strtod(numstr, &tail);
    if (*tail)
        error = "Expected number for %s but found: %s\n";
    else if (d < min || d > max)
        error = "The value for %s was %s which is not within %f - %f\n";
    else if (type == OPT_INT64 && (int64_t)d != d)
        error = "Expected int64 for %s but found %s\n";
    else if (type == OPT_INT && (int)d != d)
        error = "Expected int for %s but found %s\n";
    else
        return d;
    // The formats take different numbers of values; the ones that need only the name and the text
    // ignore the trailing min and max.
    rlog(AV_LOG_FATAL, error, context, numstr, min, max);
    exit_program(1);
}

// Returns microseconds: "1.5" read as a duration gives 1500000. With is_duration zero the text is
// read as a date instead. Text that cannot be parsed ends the run.
int64_t parse_time_or_die(const char* context, const char* timestr, int is_duration)
{
    int64_t us;
    if (av_parse_time(&us, timestr, is_duration) < 0) {
        rlog(AV_LOG_FATAL, "Invalid %s value for %s: %s\n", is_duration ? "duration" : "date", context,
             timestr);
        exit_program(1);
    }
    return us;
}

// Compares only the part before a colon, so "c:v" finds the entry "c". The length test demands the
// whole name, which keeps "s" from matching "ss". With no match the result is the closing entry of
// the table, so callers test its name for null, not the pointer.
const OptionDef* find_option(const OptionDef* po, const char* name)
{
    const char* p = strchr(name, ':');
    size_t len = p ? size_t(p - name) : strlen(name);
    while (po->name) {
        if (!strncmp(name, po->name, len) && strlen(po->name) == len)
            break;
        po++;
    }
    return po;
}

// Stores one option value where its table entry points. Per-file options resolve to a field of the
// given context and others to a fixed address; an entry with no type flag calls its function
// instead. Bad numbers and times leave through exit_program, while a failing function returns its
// negative code to the caller.
static int write_option(OptionsContext* optctx, const OptionDef* po, const char* opt, const char* arg)
{
    void* dst = nullptr;
    // optctx is needed only for entries with these flags and for functions that use it; a plain
    // global option is written through dst.
    if (po->flags & (OPT_OFFSET | OPT_SPEC))
        dst = po->field(optctx);
    else
        dst = po->dst;

    if (po->flags & OPT_SPEC) {
        auto* list = static_cast<SpecifierList*>(dst);
        const char* p = strchr(opt, ':');
        SpecifierOpt so;
        so.specifier = p ? p + 1 : "";
        // Each use adds an entry and keeps the earlier ones, so "-b:a 128k -b:v 2M" leaves two
        // entries with the specifiers "a" and "v". Without a colon the specifier is empty.
        list->push_back(so);
        // The reference stays valid because nothing is added to the list while the value is being
        // filled in.
        SpecifierOpt& v = list->back();
        if (po->flags & OPT_STRING)
            v.str = arg;
        else if (po->flags & (OPT_BOOL | OPT_INT))
            v.i = (int)parse_number_or_die(opt, arg, OPT_INT64, INT_MIN, INT_MAX);
        else if (po->flags & OPT_INT64)
            v.i64 = (int64_t)parse_number_or_die(opt, arg, OPT_INT64, -9223372036854775807.0 - 1, 9223372036854775807.0);
        else if (po->flags & OPT_TIME)
            v.i64 = parse_time_or_die(opt, arg, 1);
        else if (po->flags & OPT_FLOAT)
            v.f = (float)parse_number_or_die(opt, arg, OPT_FLOAT, -INFINITY, INFINITY);
        else if (po->flags & OPT_DOUBLE)
            v.dbl = parse_number_or_die(opt, arg, OPT_DOUBLE, -INFINITY, INFINITY);
    } else if (po->flags & OPT_STRING) {
        *static_cast<std::string*>(dst) = arg;
    } else if (po->flags & (OPT_BOOL | OPT_INT)) {
        *static_cast<int*>(dst) = (int)parse_number_or_die(opt, arg, OPT_INT64, INT_MIN, INT_MAX);
    } else if (po->flags & OPT_INT64) {
        *static_cast<int64_t*>(dst) =
            (int64_t)parse_number_or_die(opt, arg, OPT_INT64, -9223372036854775807.0 - 1, 9223372036854775807.0);
    } else if (po->flags & OPT_TIME) {
        *static_cast<int64_t*>(dst) = parse_time_or_die(opt, arg, 1);
    } else if (po->flags & OPT_FLOAT) {
        *static_cast<float*>(dst) = (float)parse_number_or_die(opt, arg, OPT_FLOAT, -INFINITY, INFINITY);
    } else if (po->flags & OPT_DOUBLE) {
        *static_cast<double*>(dst) = parse_number_or_die(opt, arg, OPT_DOUBLE, -INFINITY, INFINITY);
    } else if (po->func) {
        int ret = po->func(optctx, opt, arg);
        if (ret < 0) {
            rlog(AV_LOG_ERROR, "Failed to set value '%s' for option '%s': %s\n", arg, opt, errText(ret).c_str());
            return ret;
        }
    }
    // Informational options end the run with code 0 once their function has printed, so the
    // options after them are not applied.
    if (po->flags & OPT_EXIT)
        exit_program(0);
    return 0;
}

// Applies a single option at once, without groups. The result tells the caller how many further
// arguments to skip: 1 when the option took its value, 0 when it did not, negative on error.
int parse_option(OptionsContext* optctx, const char* opt, const char* arg, const OptionDef* options)
{
    const OptionDef* po = find_option(options, opt);
    // Only an unknown name is tried as a negation, so an option whose own name starts with "no"
    // keeps its meaning. For a boolean "foo", "nofoo" stores 0 and "foo" stores 1.
    if (!po->name && opt[0] == 'n' && opt[1] == 'o') {
        const OptionDef* negated = find_option(options, opt + 2);
        if (negated->name && (negated->flags & OPT_BOOL)) {
            po = negated;
            arg = "0";
        }
    } else if (po->flags & OPT_BOOL) {
        arg = "1";
    }
    if (!po->name) {
        rlog(AV_LOG_ERROR, "Unrecognized option '%s'\n", opt);
        return AVERROR(EINVAL);
    }
    if ((po->flags & HAS_ARG) && !arg) {
        rlog(AV_LOG_ERROR, "Missing argument for option '%s'\n", opt);
        return AVERROR(EINVAL);
    }
    int ret = write_option(optctx, po, opt, arg);
    if (ret < 0)
        return ret;
    return !!(po->flags & HAS_ARG);
}

// Scans the raw arguments before they are split and returns the index of the option, or 0 when it
// is absent. Index 0 is the program name, so it cannot be confused with a find.
int locate_option(int argc, char** argv, const OptionDef* options, const char* optname)
{
    for (int i = 1; i < argc; i++) {
        const char* cur_opt = argv[i];
        if (*cur_opt++ != '-')
            continue;
        const OptionDef* po = find_option(options, cur_opt);
        if (!po->name && cur_opt[0] == 'n' && cur_opt[1] == 'o')
            po = find_option(options, cur_opt + 2);
        if ((!po->name && !strcmp(cur_opt, optname)) || (po->name && !strcmp(optname, po->name)))
            return i;
        // The value of an option must be stepped over, or a value that looks like an option would
        // be taken for one. Names missing from the table are assumed to be library options, which
        // take a value.
        if (!po->name || (po->flags & HAS_ARG))
            i++;
    }
    return 0;
}

// Checks the option table itself, not the user's input. A per-file entry with neither direction
// flag would be refused by parse_optgroup for each group that has a direction, so the run stops
// early.
static void check_options(const OptionDef* po)
{
    for (; po->name; po++) {
        if ((po->flags & OPT_PERFILE) && !(po->flags & (OPT_INPUT | OPT_OUTPUT))) {
            rlog(AV_LOG_FATAL, "Assertion %s failed at %s:%d\n", "po->flags & (0x40000 | 0x80000)",
                 "SRC/Core/FFmpegCodec/Command/cmdutils", __LINE__);
            exit_program(1);
        }
    }
}

// Opens the log file of the run. The argument is a list of key=value items split at colons, for
// example "file=%p-%t.log:level=48", which records up to level 48 into a name built from "ffmpeg"
// and the time stamp. Unknown keys and items without an equals sign are ignored. A colon splits
// the list wherever it stands, so a file name cannot contain one.
static void open_report(const char* env)
{
    // The report goes into the working folder as "ffmpeg-YYYYMMDD-HHMMSS.log"
    // unless FFREPORT names a file; "level" sets what it records.
    std::string name;
    time_t now = time(nullptr);
    struct tm tmv;
    localtime_r(&now, &tmv);
    char stamp[64];
    strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tmv);
    name = std::string("ffmpeg-") + stamp + ".log";
    if (env) {
        std::string spec = env;
        size_t pos = 0;
        while (pos <= spec.size()) {
            size_t end = spec.find(':', pos);
            std::string item = spec.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
            size_t eq = item.find('=');
            if (eq != std::string::npos) {
                std::string k = item.substr(0, eq), v = item.substr(eq + 1);
                if (k == "file") {
                    std::string out;
                    // Expands %p to the program name, %t to the time stamp and %% to one percent
                    // sign. Other sequences are copied as they stand, and i moves one extra step
                    // past each expanded pair.
                    for (size_t i = 0; i < v.size(); i++) {
                        if (v[i] == '%' && i + 1 < v.size() && v[i + 1] == 'p') {
                            out += "ffmpeg";
                            i++;
                        } else if (v[i] == '%' && i + 1 < v.size() && v[i + 1] == 't') {
                            out += stamp;
                            i++;
                        } else if (v[i] == '%' && i + 1 < v.size() && v[i + 1] == '%') {
                            out += '%';
                            i++;
                        } else {
                            out += v[i];
                        }
                    }
                    name = out;
                } else if (k == "level") {
                    char* tail;
                    long lvl = strtol(v.c_str(), &tail, 10);
                    // A level with trailing text is ignored and the earlier limit stays.
                    if (!*tail)
                        g_cmd.report_level = int(lvl);
                }
            }
            if (end == std::string::npos)
                break;
            pos = end + 1;
        }
    }
    // An existing file of that name is emptied. Failure is only logged, and the run goes on
    // without a report.
    FILE* f = fopen(name.c_str(), "w");
    if (!f) {
        rlog(AV_LOG_ERROR, "Failed to open report \"%s\": %s\n", name.c_str(), strerror(errno));
        return;
    }
    // Set before the message below, so the report can record that line too.
    g_cmd.report_file = f;
    g_cmd.report_name = name;
    rlog(AV_LOG_INFO, "Report written to \"%s\"\n", name.c_str());
}

// Serves both to match a level name and to print the list of names when the level is invalid.
static const struct {
    const char* name;
    int level;
} kLogLevels[] = {
    {"quiet", AV_LOG_QUIET}, {"panic", AV_LOG_PANIC},   {"fatal", AV_LOG_FATAL}, {"error", AV_LOG_ERROR},
    {"warning", AV_LOG_WARNING}, {"info", AV_LOG_INFO}, {"verbose", AV_LOG_VERBOSE}, {"debug", AV_LOG_DEBUG},
    {"trace", AV_LOG_TRACE},
};

int opt_loglevel(OptionsContext*, const char*, const char* arg)
{
    // Flags ("repeat+level") are accepted; the run's own logger always folds nothing.
    const char* token = arg;
    // Skips the leading flags one at a time: "repeat+level+info" becomes "level+info", then
    // "info". A flag word with no plus sign after it ends the loop.
    while (*token == '+' || *token == '-' || !strncmp(token, "repeat", 6) || !strncmp(token, "level", 5)) {
        const char* plus = strchr(token, '+');
        if (*token == '+' || *token == '-')
            token++;
        else if (plus)
            token = plus + 1;
        else
            break;
    }
    for (const auto& l : kLogLevels) {
        if (!strcmp(l.name, token)) {
            g_cmd.log_level = l.level;
            return 0;
        }
    }
    // Anything that is not a known name has to be a whole decimal number. The second test catches
    // text without a single digit, where the parser stops at the start.
    char* tail;
    long level = strtol(token, &tail, 10);
    if (*tail || tail == token) {
        rlog(AV_LOG_FATAL, "Invalid loglevel \"%s\". Possible levels are numbers or:\n", arg);
        for (const auto& l : kLogLevels)
            rlog(AV_LOG_FATAL, "\"%s\"\n", l.name);
        exit_program(1);
    }
    g_cmd.log_level = int(level);
    return 0;
}

int opt_report(OptionsContext*, const char*, const char*)
{
    // parse_loglevel may already have opened the report before the options were split; opening it
    // again here would replace the handle and empty a file of the same name.
    if (!g_cmd.report_file)
        open_report(nullptr);
    return 0;
}

int opt_max_alloc(OptionsContext*, const char*, const char* arg)
{
    // The allocation limit is process-wide in the libraries; a run only checks the value.
    char* tail;
    strtol(arg, &tail, 10);
    if (*tail) {
        rlog(AV_LOG_FATAL, "Invalid max_alloc \"%s\".\n", arg);
        exit_program(1);
    }
    return 0;
}

int opt_cpuflags(OptionsContext*, const char*, const char* arg)
{
    unsigned flags = (unsigned)av_get_cpu_flags();
    int ret = av_parse_cpu_caps(&flags, arg);
    return ret < 0 ? ret : 0; // checked, not applied: the CPU flags are process-wide
}

int opt_timelimit(OptionsContext*, const char* opt, const char* arg)
{
    int lim = (int)parse_number_or_die(opt, arg, OPT_INT64, 0, INT_MAX);
    // Kept in microseconds. The widening comes before the multiplication, since 3000 seconds is
    // already 3000000000 and does not fit a 32-bit int.
    g_cmd.time_limit_us = int64_t(lim) * 1000000;
    return 0;
}

// Reads the logging options ahead of the real parse, so that messages from the splitting already
// follow the chosen level and reach the report. Needs an argument array that ends in a null
// pointer, because the value after a last option is tested against it. "loglevel" wins over "v"
// when both are present.
void parse_loglevel(int argc, char** argv, const OptionDef* options)
{
    check_options(options);
    int idx = locate_option(argc, argv, options, "loglevel");
    if (!idx)
        idx = locate_option(argc, argv, options, "v");
    if (idx && argv[idx + 1])
        opt_loglevel(nullptr, "loglevel", argv[idx + 1]);
    idx = locate_option(argc, argv, options, "report");
    const char* env = getenv("FFREPORT");
    // The environment variable alone is enough to start a report. With only the option given, env
    // is null and the default file name is used. No report should be open at this point, as
    // open_report replaces the stored handle.
    if (env || idx)
        open_report(env);
    idx = locate_option(argc, argv, options, "hide_banner");
    if (idx)
        g_cmd.hide_banner = 1;
}

// Reads hide_banner as set by parse_loglevel, so it has to run after it. The banner is also left
// out when the version is asked for, as show_version prints the same library versions.
void show_banner(int argc, char** argv, const OptionDef* options)
{
    int idx = locate_option(argc, argv, options, "version");
    if (g_cmd.hide_banner || idx)
        return;
    rlog(AV_LOG_INFO, "ffmpeg (in-process) with libavcodec %s, libavformat %s, libavfilter %s\n",
         AV_STRINGIFY(LIBAVCODEC_VERSION), AV_STRINGIFY(LIBAVFORMAT_VERSION), AV_STRINGIFY(LIBAVFILTER_VERSION));
}

// Gives the scaler options a default of bicubic. A scaler flags option given later for the file
// replaces it, or adds to it when it starts with a sign.
void init_opts()
{
    av_dict_set(&g_collected.sws_dict, "flags", "bicubic", 0);
}

// Frees what was collected but not yet handed to a group. The library also clears each pointer, so
// a second call finds nothing to free.
void uninit_opts()
{
    freeDict(&g_collected.codec_opts);
    freeDict(&g_collected.format_opts);
    freeDict(&g_collected.resample_opts);
    freeDict(&g_collected.sws_dict);
    freeDict(&g_collected.swr_opts);
}

// Treats an option whose flags are zero as not found, so the caller goes on to the next library.
static const AVOption* opt_find(void* obj, const char* name, const char* unit, int opt_flags, int search_flags)
{
    const AVOption* o = av_opt_find(obj, name, unit, opt_flags, search_flags);
    if (o && !o->flags)
        return nullptr;
    return o;
}

// Uses the o and arg of opt_default. A flags value that starts with a sign is appended to the
// earlier one, so "+a" followed by "+b" is kept as "+a+b"; other values replace what was there.
#define FLAGS (o->type == AV_OPT_TYPE_FLAGS && (arg[0] == '-' || arg[0] == '+')) ? AV_DICT_APPEND : 0
// Offers an option to the codec, format, scaler and resampler libraries in that order and files it
// in the matching dictionary. The first two are both asked, so one option can land in both; the
// other two are tried only when neither took it. The not-found code has its own meaning:
// split_commandline goes on with other readings of the name after it but stops on any other error.
int opt_default(OptionsContext*, const char* opt, const char* arg)
{
    const AVOption* o;
    int consumed = 0;
    char opt_stripped[128];
    const char* p;
    const AVClass* cc = avcodec_get_class();
    const AVClass* fc = avformat_get_class();
    const AVClass* sc = sws_get_class();
    const AVClass* swr_class = swr_get_class();

    if (!strcmp(opt, "debug") || !strcmp(opt, "fdebug"))
        setRunLogLevel(AV_LOG_DEBUG);

    if (!(p = strchr(opt, ':')))
        p = opt + strlen(opt);
    // Copies the name without its stream specifier: for "b:v" the size is 2, which is one letter
    // and the terminator. Names longer than the buffer are cut.
    av_strlcpy(opt_stripped, opt, FFMIN(sizeof(opt_stripped), size_t(p - opt + 1)));

    // The second lookup accepts an old-style media letter in front, as in "vprofile" for
    // "profile".
    if ((o = opt_find(&cc, opt_stripped, nullptr, 0, AV_OPT_SEARCH_CHILDREN | AV_OPT_SEARCH_FAKE_OBJ)) ||
        ((opt[0] == 'v' || opt[0] == 'a' || opt[0] == 's') &&
         (o = opt_find(&cc, opt + 1, nullptr, 0, AV_OPT_SEARCH_FAKE_OBJ)))) {
        // Stored under the full key with its specifier, because the streams are not known yet;
        // filter_codec_opts picks the matching ones later.
        av_dict_set(&g_collected.codec_opts, opt, arg, FLAGS);
        consumed = 1;
    }
    if ((o = opt_find(&fc, opt, nullptr, 0, AV_OPT_SEARCH_CHILDREN | AV_OPT_SEARCH_FAKE_OBJ))) {
        av_dict_set(&g_collected.format_opts, opt, arg, FLAGS);
        if (consumed)
            rlog(AV_LOG_VERBOSE, "Routing option %s to both codec and muxer layer\n", opt);
        consumed = 1;
    }
    if (!consumed && (o = opt_find(&sc, opt, nullptr, 0, AV_OPT_SEARCH_CHILDREN | AV_OPT_SEARCH_FAKE_OBJ))) {
        // Check the value on a scaler context before keeping it.
        SwsContext* sws = sws_alloc_context();
        int ret = av_opt_set(sws, opt, arg, 0);
        sws_freeContext(sws);
        // Refused by name whatever the check above returned, since size and format have options of
        // their own.
        if (!strcmp(opt, "srcw") || !strcmp(opt, "srch") || !strcmp(opt, "dstw") || !strcmp(opt, "dsth") ||
            !strcmp(opt, "src_format") || !strcmp(opt, "dst_format")) {
            rlog(AV_LOG_ERROR, "Directly using swscale dimensions/format options is not supported, please use the "
                               "-s or -pix_fmt options\n");
            return AVERROR(EINVAL);
        }
        if (ret < 0) {
            rlog(AV_LOG_ERROR, "Error setting option %s.\n", opt);
            return ret;
        }
        av_dict_set(&g_collected.sws_dict, opt, arg, FLAGS);
        consumed = 1;
    } else if (!consumed && !strcmp(opt, "flags")) {
        consumed = 1;
    }
    if (!consumed && (o = opt_find(&swr_class, opt, nullptr, 0, AV_OPT_SEARCH_CHILDREN | AV_OPT_SEARCH_FAKE_OBJ))) {
        // The value is tried on a throwaway context, so a bad one fails while the command line is
        // read and not when audio is first converted.
        SwrContext* swr = swr_alloc();
        int ret = av_opt_set(swr, opt, arg, 0);
        swr_free(&swr);
        if (ret < 0) {
            rlog(AV_LOG_ERROR, "Error setting option %s.\n", opt);
            return ret;
        }
        av_dict_set(&g_collected.swr_opts, opt, arg, FLAGS);
        consumed = 1;
    }
    if (consumed)
        return 0;
    return AVERROR_OPTION_NOT_FOUND;
}
#undef FLAGS

// Closes the pending options into a group of the given kind, with arg as its file name. This is
// why options count for the file that follows them.
static void finish_group(OptionParseContext* octx, int group_idx, const char* arg)
{
    OptionGroupList* l = &octx->groups[group_idx];
    OptionGroup g;
    g.def = l->def;
    g.arg = arg;
    g.opts = std::move(octx->cur_group.opts);
    g.codec_opts = g_collected.codec_opts;
    g.format_opts = g_collected.format_opts;
    g.resample_opts = g_collected.resample_opts;
    g.sws_dict = g_collected.sws_dict;
    g.swr_opts = g_collected.swr_opts;
    // The group now owns the dictionaries. Only the pointers are cleared here; freeing them would
    // leave the group with dead ones.
    g_collected = CollectedOpts{};
    l->groups.push_back(std::move(g));
    octx->cur_group = OptionGroup{};
    // The scaler default went away with the old dictionaries, so the next file needs it set again.
    init_opts();
}

static void add_opt(OptionParseContext* octx, const OptionDef* opt, const char* key, const char* val)
{
    // An option with none of these flags concerns the whole run, so it joins the global list
    // wherever it stands on the command line.
    int global = !(opt->flags & (OPT_PERFILE | OPT_SPEC | OPT_OFFSET));
    OptionGroup* g = global ? &octx->global_opts : &octx->cur_group;
    g->opts.push_back(Option{opt, key, val});
}

// Direction flags of zero turn off the input or output check in parse_optgroup, and with no
// separator it cannot be opened by an argument.
static const OptionGroupDef kGlobalGroup = {"global", nullptr, 0};

// Walks the arguments once and sorts them without applying the run's own options. Each name is
// tried as a group separator, then in the run's table, then as a library option and last as a
// negated boolean. groups[0] has to be the kind that a bare file name closes. argv must end in a
// null pointer, since the missing-value tests depend on it. After an error, what was collected so
// far still has to be released with uninit_parse_context.
int split_commandline(OptionParseContext* octx, int argc, char* argv[], const OptionDef* options,
                      const OptionGroupDef* groups, int nb_groups)
{
    *octx = OptionParseContext{};
    octx->groups.resize(nb_groups);
    for (int i = 0; i < nb_groups; i++)
        octx->groups[i].def = &groups[i];
    octx->global_opts.def = &kGlobalGroup;
    octx->global_opts.arg = "";
    init_opts();
    rlog(AV_LOG_DEBUG, "Splitting the commandline.\n");

    int optindex = 1;
    // Starts at -2 so that the test for dashdash + 1 cannot match before a "--" was seen.
    int dashdash = -2;
    while (optindex < argc) {
        const char* opt = argv[optindex++];
        rlog(AV_LOG_DEBUG, "Reading option '%s' ...", opt);
        if (opt[0] == '-' && opt[1] == '-' && !opt[2]) {
            // With "--" at index 4, optindex and dashdash are both 5. The next argument makes
            // optindex 6, which equals dashdash + 1, so it is taken as a file name even if it
            // starts with a dash. Only that one argument is affected.
            dashdash = optindex;
            continue;
        }
        // A single dash counts as a file name too, which is how ffmpeg names standard input or
        // output.
        if (opt[0] != '-' || !opt[1] || dashdash + 1 == optindex) {
            finish_group(octx, 0, opt);
            rlog(AV_LOG_DEBUG, " matched as %s.\n", groups[0].name);
            continue;
        }
        opt++;

        bool matchedSep = false;
        for (int i = 0; i < nb_groups; i++) {
            // A kind without a separator is skipped here and can be closed only by a bare name.
            if (groups[i].sep && !strcmp(groups[i].sep, opt)) {
                const char* arg = argv[optindex++];
                if (!arg) {
                    rlog(AV_LOG_ERROR, "Missing argument for option '%s'.\n", opt);
                    return AVERROR(EINVAL);
                }
                finish_group(octx, i, arg);
                rlog(AV_LOG_DEBUG, " matched as %s with argument '%s'.\n", groups[i].name, arg);
                matchedSep = true;
                break;
            }
        }
        if (matchedSep)
            continue;

        const OptionDef* po = find_option(options, opt);
        if (po->name) {
            const char* arg;
            if (po->flags & OPT_EXIT) {
                arg = argv[optindex++];
                if (!arg)
                    arg = "";
                // An informational option may stand last with no argument; keep the index in range.
                if (optindex > argc)
                    optindex = argc;
            } else if (po->flags & HAS_ARG) {
                arg = argv[optindex++];
                if (!arg) {
                    rlog(AV_LOG_ERROR, "Missing argument for option '%s'.\n", opt);
                    return AVERROR(EINVAL);
                }
            } else {
                arg = "1";
            }
            add_opt(octx, po, opt, arg);
            rlog(AV_LOG_DEBUG, " matched as option '%s' (%s) with argument '%s'.\n", po->name,
                 po->help ? po->help : "", arg);
            continue;
        }

        // A library option needs a value, so it is tried only if an argument follows. The index
        // moves on only after a success; otherwise that argument is read again as an option or
        // file of its own.
        if (argv[optindex]) {
            int ret = opt_default(nullptr, opt, argv[optindex]);
            if (ret >= 0) {
                rlog(AV_LOG_DEBUG, " matched as AVOption '%s' with argument '%s'.\n", opt, argv[optindex]);
                optindex++;
                continue;
            } else if (ret != AVERROR_OPTION_NOT_FOUND) {
                rlog(AV_LOG_ERROR, "Error parsing option '%s' with argument '%s'.\n", opt, argv[optindex]);
                return ret;
            }
        }

        // Comes last, so a library option whose name really starts with "no" is found first. The
        // key keeps its "no", and the stored value 0 carries the meaning.
        if (opt[0] == 'n' && opt[1] == 'o') {
            po = find_option(options, opt + 2);
            if (po->name && (po->flags & OPT_BOOL)) {
                add_opt(octx, po, opt, "0");
                rlog(AV_LOG_DEBUG, " matched as option '%s' (%s) with argument 0.\n", po->name,
                     po->help ? po->help : "");
                continue;
            }
        }

        rlog(AV_LOG_ERROR, "Unrecognized option '%s'.\n", opt);
        return AVERROR_OPTION_NOT_FOUND;
    }

    // Options after the last file belong to nothing and only cause a warning. The scaler
    // dictionary is left out of the test because init_opts fills it even when the user gave no
    // option.
    if (!octx->cur_group.opts.empty() || g_collected.codec_opts || g_collected.format_opts ||
        g_collected.resample_opts)
        rlog(AV_LOG_WARNING, "Trailing options were found on the commandline.\n");
    rlog(AV_LOG_DEBUG, "Finished splitting the commandline.\n");
    return 0;
}

// Applies the options of one group in command line order, so a later use of a plain option
// overrides an earlier one. It stops at the first failure and leaves the options before it
// applied. The library dictionaries of the group are not touched here.
int parse_optgroup(OptionsContext* optctx, OptionGroup* g)
{
    rlog(AV_LOG_DEBUG, "Parsing a group of options: %s %s.\n", g->def->name, g->arg.c_str());
    for (const Option& o : g->opts) {
        // A group with a direction accepts only options that share one of its flags, so an input
        // option placed before an output file is refused.
        if (g->def->flags && !(g->def->flags & o.opt->flags)) {
            rlog(AV_LOG_ERROR,
                 "Option %s (%s) cannot be applied to %s %s -- you are trying to apply an input option to an output "
                 "file or vice versa. Move this option before the file it belongs to.\n",
                 o.key.c_str(), o.opt->help ? o.opt->help : "", g->def->name, g->arg.c_str());
            return AVERROR(EINVAL);
        }
        rlog(AV_LOG_DEBUG, "Applying option %s (%s) with argument %s.\n", o.key.c_str(),
             o.opt->help ? o.opt->help : "", o.val.c_str());
        int ret = write_option(optctx, o.opt, o.key.c_str(), o.val.c_str());
        if (ret < 0)
            return ret;
    }
    rlog(AV_LOG_DEBUG, "Successfully parsed a group of options.\n");
    return 0;
}

static void freeGroup(OptionGroup& g)
{
    av_dict_free(&g.codec_opts);
    av_dict_free(&g.format_opts);
    av_dict_free(&g.resample_opts);
    av_dict_free(&g.sws_dict);
    av_dict_free(&g.swr_opts);
}

// Frees the dictionaries of all groups and whatever is still waiting in g_collected. This covers a
// split that stopped halfway, where the last options never reached a group.
void uninit_parse_context(OptionParseContext* octx)
{
    for (auto& l : octx->groups)
        for (auto& g : l.groups)
            freeGroup(g);
    octx->groups.clear();
    freeGroup(octx->global_opts);
    freeGroup(octx->cur_group);
    octx->global_opts = OptionGroup{};
    octx->cur_group = OptionGroup{};
    uninit_opts();
}

// Positive means the stream matches, zero that it does not, and negative that the specifier is
// malformed. Only the last is logged.
int check_stream_specifier(AVFormatContext* s, AVStream* st, const char* spec)
{
    int ret = avformat_match_stream_specifier(s, st, spec);
    if (ret < 0)
        rlog(AV_LOG_ERROR, "Invalid stream specifier: %s.\n", spec);
    return ret;
}

// Builds the options for one stream from the collected ones, with specifiers and media letters
// removed. With "b:v" set to 2M, a video stream gets "b" as 2M and an audio stream gets nothing
// from it. The result is a new dictionary that the caller frees, or null when nothing applies;
// opts itself stays unchanged.
AVDictionary* filter_codec_opts(AVDictionary* opts, enum AVCodecID codec_id, AVFormatContext* s, AVStream* st,
                                const AVCodec* codec)
{
    AVDictionary* ret = nullptr;
    const AVDictionaryEntry* t = nullptr;
    // An output context has oformat set, so it looks for encoder options, and an input context for
    // decoder options.
    int flags = s->oformat ? AV_OPT_FLAG_ENCODING_PARAM : AV_OPT_FLAG_DECODING_PARAM;
    // Stays zero for other stream types, which matches no key, so the media letter form is off for
    // them.
    char prefix = 0;
    const AVClass* cc = avcodec_get_class();

    if (!codec)
        codec = s->oformat ? avcodec_find_encoder(codec_id) : avcodec_find_decoder(codec_id);

    switch (st->codecpar->codec_type) {
    case AVMEDIA_TYPE_VIDEO:
        prefix = 'v';
        flags |= AV_OPT_FLAG_VIDEO_PARAM;
        break;
    case AVMEDIA_TYPE_AUDIO:
        prefix = 'a';
        flags |= AV_OPT_FLAG_AUDIO_PARAM;
        break;
    case AVMEDIA_TYPE_SUBTITLE:
        prefix = 's';
        flags |= AV_OPT_FLAG_SUBTITLE_PARAM;
        break;
    default:
        break;
    }

    // The empty key with this flag walks through all entries.
    while ((t = av_dict_get(opts, "", t, AV_DICT_IGNORE_SUFFIX))) {
        const char* p = strchr(t->key, ':');
        std::string key = t->key;
        if (p) {
            key.resize(size_t(p - t->key));
            // A malformed specifier ends the whole run, while one that belongs to another stream
            // only skips the entry.
            int r = check_stream_specifier(s, st, p + 1);
            if (r < 0)
                exit_program(1);
            if (!r)
                continue;
        }
        // Keeps a key that the generic codec options or the private options of this codec know.
        // Without a codec nothing can be checked, so the key is kept as it is. Otherwise the media
        // letter is tried: "vprofile" on a video stream is stored as "profile". A later entry with
        // the same final key replaces the earlier one.
        if (av_opt_find(&cc, key.c_str(), nullptr, flags, AV_OPT_SEARCH_FAKE_OBJ) || !codec ||
            (codec->priv_class &&
             av_opt_find((void*)&codec->priv_class, key.c_str(), nullptr, flags, AV_OPT_SEARCH_FAKE_OBJ)))
            av_dict_set(&ret, key.c_str(), t->value, 0);
        else if (key.size() > 1 && key[0] == prefix &&
                 av_opt_find(&cc, key.c_str() + 1, nullptr, flags, AV_OPT_SEARCH_FAKE_OBJ))
            av_dict_set(&ret, key.c_str() + 1, t->value, 0);
    }
    return ret;
}

// Returns one dictionary per stream, in stream order, as the library's stream probing expects. The
// caller frees each dictionary and then the array. Null stands both for a file without streams and
// for a failed allocation; only the second is logged.
AVDictionary** setup_find_stream_info_opts(AVFormatContext* s, AVDictionary* codec_opts)
{
    if (!s->nb_streams)
        return nullptr;
    auto** opts = static_cast<AVDictionary**>(av_calloc(s->nb_streams, sizeof(AVDictionary*)));
    if (!opts) {
        rlog(AV_LOG_ERROR, "Could not alloc memory for stream options.\n");
        return nullptr;
    }
    for (unsigned i = 0; i < s->nb_streams; i++)
        opts[i] = filter_codec_opts(codec_opts, s->streams[i]->codecpar->codec_id, s, s->streams[i], nullptr);
    return opts;
}

// Turns the display matrix of a stream into whole degrees. The sign is flipped because the library
// reports counterclockwise angles. A stream without a matrix gives 0.
int get_rotation(AVStream* st)
{
    const uint8_t* displaymatrix = av_stream_get_side_data(st, AV_PKT_DATA_DISPLAYMATRIX, nullptr);
    double theta = 0;
    if (displaymatrix)
        theta = -av_display_rotation_get(reinterpret_cast<const int32_t*>(displaymatrix));
    // Removes full turns, with a margin of 0.9 degrees so that an angle just short of 360 falls to
    // about zero. -90 becomes 270, and 359.5 becomes -0.5, which rounds to 0.
    theta -= 360 * floor(theta / 360 + 0.9 / 360);
    // More than 2 degrees away from a quarter turn is only reported; the angle is still returned.
    if (fabs(theta - 90 * rint(theta / 90)) > 2)
        rlog(AV_LOG_WARNING, "Odd rotation angle.\n");
    return int(rint(theta)) % 360;
}

// ---- informational options ----

void show_help_options(const OptionDef* options, const char* msg, int req_flags, int rej_flags, int alt_flags)
{
    int first = 1;
    for (const OptionDef* po = options; po->name; po++) {
        if (((po->flags & req_flags) != uint32_t(req_flags)) || (alt_flags && !(po->flags & alt_flags)) ||
            (po->flags & rej_flags))
            continue;
        // The heading waits for the first match, so a filter that matches nothing prints nothing
        // at all.
        if (first) {
            rlog(AV_LOG_INFO, "%s\n", msg);
            first = 0;
        }
        char buf[64];
        snprintf(buf, sizeof buf, "-%s%s%s", po->name, po->argname ? " " : "", po->argname ? po->argname : "");
        rlog(AV_LOG_INFO, "%-18s  %s\n", buf, po->help ? po->help : "");
    }
    if (!first)
        rlog(AV_LOG_INFO, "\n");
}

// Evaluates a flags expression against a bare option table. The first entry has to be the flags
// option itself, with its named constants after it.
int eval_flags(const AVOption* options, const char* arg, int* flags)
{
    AVClass cls{};
    cls.class_name = "";
    cls.item_name = av_default_item_name;
    cls.option = options;
    cls.version = LIBAVUTIL_VERSION_INT;
    // The library expects an object whose first member points to its class, so the address of this
    // pointer passes for such an object.
    const AVClass* pclass = &cls;
    return av_opt_eval_flags(&pclass, &options[0], arg, flags);
}

// Folders take priority over names: the second name in the first folder wins over the first name
// in the second folder. Opening the file proves that it can be read. An empty result means nothing
// was found.
std::string find_readable_file(const std::vector<std::string>& folders, const std::vector<std::string>& names)
{
    for (const std::string& folder : folders) {
        if (folder.empty())
            continue;
        for (const std::string& name : names) {
            const std::string path = folder + "/" + name;
            if (FILE* f = fopen(path.c_str(), "r")) {
                fclose(f);
                return path;
            }
        }
    }
    return {};
}

// A file name is used as given, if it can be opened. A preset name is searched for: "fast" with
// the codec "libx264" looks for "fast.ffpreset" and then "libx264-fast.ffpreset", first in
// FFMPEG_DATADIR and then in .ffmpeg under the home folder. A variable that is not set leaves an
// empty folder, which the search skips.
std::string get_preset_file(const char* preset_name, bool is_filename, const char* codec_name)
{
    if (is_filename) {
        FILE* f = fopen(preset_name, "r");
        if (!f)
            return {};
        fclose(f);
        return preset_name;
    }
    const char* datadir = getenv("FFMPEG_DATADIR");
    const char* home = getenv("HOME");
    std::vector<std::string> names = {std::string(preset_name) + ".ffpreset"};
    if (codec_name)
        names.push_back(std::string(codec_name) + "-" + preset_name + ".ffpreset");
    // No data folder is built in: presets come from the user's folders only.
    return find_readable_file({datadir ? datadir : "", home ? std::string(home) + "/.ffmpeg" : ""}, names);
}

int show_help(OptionsContext*, const char*, const char* arg)
{
    show_help_default(arg ? arg : "", nullptr);
    return 0;
}

int show_version(OptionsContext*, const char*, const char*)
{
    rlog(AV_LOG_INFO, "ffmpeg (in-process) libavcodec %s libavformat %s libavfilter %s libavutil %s\n",
         AV_STRINGIFY(LIBAVCODEC_VERSION), AV_STRINGIFY(LIBAVFORMAT_VERSION), AV_STRINGIFY(LIBAVFILTER_VERSION),
         AV_STRINGIFY(LIBAVUTIL_VERSION));
    return 0;
}

int show_buildconf(OptionsContext*, const char*, const char*)
{
    rlog(AV_LOG_INFO, "  configuration:\n    %s\n", avcodec_configuration());
    return 0;
}

int show_license(OptionsContext*, const char*, const char*)
{
    rlog(AV_LOG_INFO, "%s\n", avcodec_license());
    return 0;
}

int show_formats(OptionsContext*, const char* opt, const char*)
{
    // Each name switches off the opposite list; any other option name leaves both on.
    bool muxers = strcmp(opt, "demuxers") != 0, demuxers = strcmp(opt, "muxers") != 0;
    bool devices = !strcmp(opt, "devices");
    rlog(AV_LOG_INFO, "%s:\n D. = Demuxing supported\n .E = Muxing supported\n --\n", devices ? "Devices" : "File formats");
    void* it = nullptr;
    const AVOutputFormat* of;
    while (muxers && (of = av_muxer_iterate(&it)))
        rlog(AV_LOG_INFO, " .E %-15s %s\n", of->name, of->long_name ? of->long_name : " ");
    // The two lists have separate iterators in the library, so the state must start from null
    // again.
    it = nullptr;
    const AVInputFormat* inf;
    while (demuxers && (inf = av_demuxer_iterate(&it)))
        rlog(AV_LOG_INFO, " D. %-15s %s\n", inf->name, inf->long_name ? inf->long_name : " ");
    return 0;
}

// Serves three options and tells them apart by name. The library lists an encoder and a decoder as
// separate entries, so a codec with both shows up twice, each line with the first letter of its
// media type and then E or D.
int show_codecs(OptionsContext*, const char* opt, const char*)
{
    bool enc = !strcmp(opt, "encoders"), dec = !strcmp(opt, "decoders");
    void* it = nullptr;
    const AVCodec* c;
    rlog(AV_LOG_INFO, "%s:\n", enc ? "Encoders" : dec ? "Decoders" : "Codecs");
    while ((c = av_codec_iterate(&it))) {
        bool isEnc = av_codec_is_encoder(c);
        if ((enc && !isEnc) || (dec && isEnc))
            continue;
        rlog(AV_LOG_INFO, " %c%c %-20s %s\n", av_get_media_type_string(c->type) ? av_get_media_type_string(c->type)[0] : '?',
             isEnc ? 'E' : 'D', c->name, c->long_name ? c->long_name : "");
    }
    return 0;
}

int show_bsfs(OptionsContext*, const char*, const char*)
{
    void* it = nullptr;
    const AVBitStreamFilter* bsf;
    rlog(AV_LOG_INFO, "Bitstream filters:\n");
    while ((bsf = av_bsf_iterate(&it)))
        rlog(AV_LOG_INFO, "%s\n", bsf->name);
    rlog(AV_LOG_INFO, "\n");
    return 0;
}

int show_protocols(OptionsContext*, const char*, const char*)
{
    void* opaque = nullptr;
    const char* name;
    rlog(AV_LOG_INFO, "Supported file protocols:\nInput:\n");
    while ((name = avio_enum_protocols(&opaque, 0)))
        rlog(AV_LOG_INFO, "  %s\n", name);
    rlog(AV_LOG_INFO, "Output:\n");
    // The same iterator serves the second pass, because the library sets it back to null at the
    // end of a list.
    while ((name = avio_enum_protocols(&opaque, 1)))
        rlog(AV_LOG_INFO, "  %s\n", name);
    return 0;
}

int show_filters(OptionsContext*, const char*, const char*)
{
    void* it = nullptr;
    const AVFilter* f;
    rlog(AV_LOG_INFO, "Filters:\n");
    while ((f = av_filter_iterate(&it)))
        rlog(AV_LOG_INFO, " %-17s %s\n", f->name, f->description ? f->description : "");
    return 0;
}

int show_pix_fmts(OptionsContext*, const char*, const char*)
{
    rlog(AV_LOG_INFO, "Pixel formats:\nNAME            NB_COMPONENTS BITS_PER_PIXEL\n-----\n");
    const AVPixFmtDescriptor* d = nullptr;
    while ((d = av_pix_fmt_desc_next(d)))
        rlog(AV_LOG_INFO, "%-16s %d %3d\n", d->name, d->nb_components, av_get_bits_per_pixel(d));
    return 0;
}

int show_layouts(OptionsContext*, const char*, const char*)
{
    rlog(AV_LOG_INFO, "Standard channel layouts:\nNAME           DECOMPOSITION\n");
    void* it = nullptr;
    const AVChannelLayout* ch;
    char buf[128];
    while ((ch = av_channel_layout_standard(&it))) {
        av_channel_layout_describe(ch, buf, sizeof buf);
        rlog(AV_LOG_INFO, "%-14s %d channels\n", buf, ch->nb_channels);
    }
    return 0;
}

int show_sample_fmts(OptionsContext*, const char*, const char*)
{
    char fmt_str[128];
    // Starts at -1 because the library returns the table heading for a negative format.
    for (int i = -1; i < AV_SAMPLE_FMT_NB; i++)
        rlog(AV_LOG_INFO, "%s\n", av_get_sample_fmt_string(fmt_str, sizeof(fmt_str), AVSampleFormat(i)));
    return 0;
}

int show_colors(OptionsContext*, const char*, const char*)
{
    const char* name;
    const uint8_t* rgb;
    rlog(AV_LOG_INFO, "%-32s #RRGGBB\n", "name");
    // The loop ends when the library returns null for an index past the last color.
    for (int i = 0; (name = av_get_known_color_name(i, &rgb)); i++)
        rlog(AV_LOG_INFO, "%-32s #%02x%02x%02x\n", name, rgb[0], rgb[1], rgb[2]);
    return 0;
}

} // namespace ffcmd
