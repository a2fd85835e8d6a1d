#pragma once
// The generic command-line machinery of the in-process ffmpeg command: option
// records, per-file option groups, the routing of unknown options to the
// libraries' option dictionaries, number and time parsing, and exit_program,
// the one way a fatal error ends a run (it unwinds to the entry, never ends
// the process).

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/opt.h>
}

#include <cstdarg>
#include <cstdint>
#include <string>
#include <vector>

namespace ffcmd {

struct OptionsContext;

enum OptionFlags : uint32_t {
    HAS_ARG = 0x1,
    OPT_BOOL = 0x2,
    OPT_EXPERT = 0x4,
    OPT_STRING = 0x8,
    OPT_VIDEO = 0x10,
    OPT_AUDIO = 0x20,
    OPT_INT = 0x80,
    OPT_FLOAT = 0x100,
    OPT_SUBTITLE = 0x200,
    OPT_INT64 = 0x400,
    OPT_EXIT = 0x800,
    OPT_DATA = 0x1000,
    OPT_PERFILE = 0x2000,
    OPT_OFFSET = 0x4000,
    OPT_SPEC = 0x8000,
    OPT_TIME = 0x10000,
    OPT_DOUBLE = 0x20000,
    OPT_INPUT = 0x40000,
    OPT_OUTPUT = 0x80000,
};

// One value of a per-stream option: the stream specifier written after the
// first ":" of the option name, and the value in the option's type.
struct SpecifierOpt {
    std::string specifier;
    std::string str;
    int i = 0;
    int64_t i64 = 0;
    float f = 0;
    double dbl = 0;
};
using SpecifierList = std::vector<SpecifierOpt>;

using OptionHandler = int (*)(OptionsContext* o, const char* opt, const char* arg);
// Reaches a field of the per-file options context (OPT_OFFSET / OPT_SPEC).
using OptionField = void* (*)(OptionsContext* o);

struct OptionDef {
    const char* name = nullptr;
    uint32_t flags = 0;
    void* dst = nullptr;           // process-wide variable
    OptionHandler func = nullptr;  // handler
    OptionField field = nullptr;   // per-file context field
    const char* help = nullptr;
    const char* argname = nullptr;
};

struct OptionGroupDef {
    const char* name;
    const char* sep;
    uint32_t flags;
};

struct Option {
    const OptionDef* opt;
    std::string key;
    std::string val;
};

struct OptionGroup {
    const OptionGroupDef* def = nullptr;
    std::string arg;
    std::vector<Option> opts;
    AVDictionary* codec_opts = nullptr;
    AVDictionary* format_opts = nullptr;
    AVDictionary* resample_opts = nullptr;
    AVDictionary* sws_dict = nullptr;
    AVDictionary* swr_opts = nullptr;
};

struct OptionGroupList {
    const OptionGroupDef* def = nullptr;
    std::vector<OptionGroup> groups;
};

struct OptionParseContext {
    OptionGroup global_opts;
    std::vector<OptionGroupList> groups;
    OptionGroup cur_group;
};

// Thrown by exit_program and caught by the entry; never crosses a library call.
struct RunExit {
    int code;
};

// The libraries' option dictionaries collected since the last group boundary.
struct CollectedOpts {
    AVDictionary* codec_opts = nullptr;
    AVDictionary* format_opts = nullptr;
    AVDictionary* resample_opts = nullptr;
    AVDictionary* sws_dict = nullptr;
    AVDictionary* swr_opts = nullptr;
};
extern CollectedOpts g_collected;

// Log levels of the runner's own messages (the libraries' numbers).
void rlog(int level, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void vrlog(int level, const char* fmt, va_list ap);
int runLogLevel();
void setRunLogLevel(int level);

void register_exit(void (*cb)(int));
[[noreturn]] void exit_program(int code);

double parse_number_or_die(const char* context, const char* numstr, int type, double min, double max);
int64_t parse_time_or_die(const char* context, const char* timestr, int is_duration);

int split_commandline(OptionParseContext* octx, int argc, char* argv[], const OptionDef* options,
                      const OptionGroupDef* groups, int nb_groups);
int parse_optgroup(OptionsContext* optctx, OptionGroup* g);
void uninit_parse_context(OptionParseContext* octx);
void init_opts();
void uninit_opts();
int parse_option(OptionsContext* optctx, const char* opt, const char* arg, const OptionDef* options);
const OptionDef* find_option(const OptionDef* po, const char* name);
int locate_option(int argc, char** argv, const OptionDef* options, const char* optname);
void parse_loglevel(int argc, char** argv, const OptionDef* options);
void show_banner(int argc, char** argv, const OptionDef* options);
int opt_default(OptionsContext* o, const char* opt, const char* arg);
int check_stream_specifier(AVFormatContext* s, AVStream* st, const char* spec);
AVDictionary* filter_codec_opts(AVDictionary* opts, enum AVCodecID codec_id, AVFormatContext* s, AVStream* st,
                                const AVCodec* codec);
AVDictionary** setup_find_stream_info_opts(AVFormatContext* s, AVDictionary* codec_opts);
int get_rotation(AVStream* st);
// Reads a set of flags named by the constants after the first entry of
// `options` (a flags option), as "a+b-c" texts.
int eval_flags(const AVOption* options, const char* arg, int* flags);
// The first file of the names that opens for reading, tried name by name in
// each folder in order; an empty folder (an unset variable) is skipped.
std::string find_readable_file(const std::vector<std::string>& folders, const std::vector<std::string>& names);
// A preset file: the name itself with the file-name flag, otherwise
// "NAME.ffpreset" and then "CODEC-NAME.ffpreset" in $FFMPEG_DATADIR and in
// $HOME/.ffmpeg. The path of the file found, or an empty text.
std::string get_preset_file(const char* preset_name, bool is_filename, const char* codec_name);
void print_error(const char* filename, int err);
std::string errText(int err);

// Informational handlers and the shared options of every command.
int show_help(OptionsContext*, const char*, const char*);
int show_version(OptionsContext*, const char*, const char*);
int show_buildconf(OptionsContext*, const char*, const char*);
int show_license(OptionsContext*, const char*, const char*);
int show_formats(OptionsContext*, const char*, const char*);
int show_codecs(OptionsContext*, const char*, const char*);
int show_bsfs(OptionsContext*, const char*, const char*);
int show_protocols(OptionsContext*, const char*, const char*);
int show_filters(OptionsContext*, const char*, const char*);
int show_pix_fmts(OptionsContext*, const char*, const char*);
int show_layouts(OptionsContext*, const char*, const char*);
int show_sample_fmts(OptionsContext*, const char*, const char*);
int show_colors(OptionsContext*, const char*, const char*);
int opt_loglevel(OptionsContext*, const char*, const char*);
int opt_report(OptionsContext*, const char*, const char*);
int opt_max_alloc(OptionsContext*, const char*, const char*);
int opt_cpuflags(OptionsContext*, const char*, const char*);
int opt_timelimit(OptionsContext*, const char*, const char*);

// Help printing over a table (used by the ffmpeg command's help).
void show_help_options(const OptionDef* options, const char* msg, int req_flags, int rej_flags, int alt_flags);

// Per-run state of this layer, reset at the start of every run.
struct CmdutilsState {
    int hide_banner = 0;
    int report_level = AV_LOG_DEBUG;
    FILE* report_file = nullptr;
    std::string report_name;
    int log_level = AV_LOG_INFO;
    bool silent = false;          // "-d": nothing is printed for this run
    int64_t time_limit_us = 0;    // "-timelimit": CPU time allowed for this run, 0 = none
    void (*exit_cb)(int) = nullptr;
};
extern CmdutilsState g_cmd;
void resetCmdutils();
void closeReport();

// Where the runner's messages go; the default writes to standard error.
using MessageSink = void (*)(int level, const char* text);
void setMessageSink(MessageSink sink);

} // namespace ffcmd
