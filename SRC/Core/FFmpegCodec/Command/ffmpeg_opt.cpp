// The option table of the ffmpeg command and its handlers.

#include "ffmpeg_run.h"

// Turns command line switches into state for a later run. Table entries either point at a field of
// g_opt, return the address of a field in an OptionsContext, or name a handler. Most handlers that
// take an OptionsContext rewrite their switch and send it back through parse_option, so shorthand
// such as "vf" ends up in the same list as "filter:v". Switches absent from the table go to
// opt_default, which collects them in the dictionaries of g_collected. Mapping, target and channel
// handlers read g_run.input_files, so the inputs must be open before the options of an output are
// applied.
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

// The GV entries of ffmpeg_options hold the addresses of members of this object, so it has to
// remain one object that lives as long as the table.
GlobalOptions g_opt;
// Filled while options are handled: complex graphs are appended to it here, and the map,
// map_channel and target handlers look up inputs in it by position.
RunState g_run;

// Picks the value that applies to one stream. The list is scanned to its end, so the last match on
// the command line wins: with "-c copy -c:a aac" an audio stream gets aac, while in the reverse
// order it gets copy. The result points at an element of the list and is valid only as long as
// that element stays in place. Null means that nothing matched.
const SpecifierOpt* matchPerStream(SpecifierList& list, AVFormatContext* s, AVStream* st)
{
    const SpecifierOpt* found = nullptr;
    for (auto& so : list) {
        int r = check_stream_specifier(s, st, so.specifier.c_str());
        // A negative result means the specifier itself could not be parsed, which is a mistake by
        // the user and ends the program, unlike zero, which just means that this stream is not
        // meant.
        if (r < 0)
            exit_program(1);
        if (r > 0)
            found = &so;
    }
    return found;
}

// Compares the specifier as plain text, with no stream at hand. Asked for "v" it accepts an entry
// from "-c:v", but not one from "-c" (empty specifier) or "-c:v:0". As in matchPerStream, the last
// equal entry wins and null means none.
const SpecifierOpt* matchPerType(SpecifierList& list, const char* letter)
{
    const SpecifierOpt* found = nullptr;
    for (auto& so : list)
        if (so.specifier == letter)
            found = &so;
    return found;
}

// Returns an empty string both for a file that can't be opened and for one with no content. A
// caller that has to tell the two apart must test for the file itself; the log line is the only
// difference here.
std::string readWholeFile(const char* name)
{
    // Binary mode keeps line endings and other bytes as they are in the file.
    std::ifstream in(name, std::ios::binary);
    if (!in) {
        rlog(AV_LOG_ERROR, "Error opening file %s.\n", name);
        return {};
    }
    std::ostringstream ss;
    // For an empty file this insertion sets the fail bit on ss, but str() still returns an empty
    // string, so that case needs no check of its own.
    ss << in.rdbuf();
    return ss.str();
}


namespace {

// Yields a lambda without captures, which converts to a plain function pointer that can sit in the
// constant table. The field is reached through the live object instead of a byte offset, so it
// also works for members of class type such as containers.
#define FIELD(f) [](OptionsContext* o) -> void* { return &o->f; }

// Re-enters the option parser under another name, so the value is converted and stored by the
// table entry for that name. The name may carry a stream specifier, as in "codec:v", but its base
// part has to exist in ffmpeg_options. Forwarding a name back to its own handler would recurse
// without end.
int forward(OptionsContext* o, const char* name, const char* arg)
{
    return parse_option(o, name, arg, ffmpeg_options);
}

// This handler and the ones below it add a fixed specifier to a general option. Since "-vcodec x"
// becomes "-codec:v x", both spellings append to the same list and their order on the command line
// decides which one counts.
int opt_video_codec(OptionsContext* o, const char*, const char* arg) { return forward(o, "codec:v", arg); }
int opt_audio_codec(OptionsContext* o, const char*, const char* arg) { return forward(o, "codec:a", arg); }
int opt_subtitle_codec(OptionsContext* o, const char*, const char* arg) { return forward(o, "codec:s", arg); }
int opt_data_codec(OptionsContext* o, const char*, const char* arg) { return forward(o, "codec:d", arg); }
int opt_video_frames(OptionsContext* o, const char*, const char* arg) { return forward(o, "frames:v", arg); }
int opt_audio_frames(OptionsContext* o, const char*, const char* arg) { return forward(o, "frames:a", arg); }
int opt_data_frames(OptionsContext* o, const char*, const char* arg) { return forward(o, "frames:d", arg); }
// The target is "q", not "qscale": "q" stores straight into the qscale list, while "qscale" is
// itself a handler that forwards to "q".
int opt_audio_qscale(OptionsContext* o, const char*, const char* arg) { return forward(o, "q:a", arg); }
int opt_video_filters(OptionsContext* o, const char*, const char* arg) { return forward(o, "filter:v", arg); }
int opt_audio_filters(OptionsContext* o, const char*, const char* arg) { return forward(o, "filter:a", arg); }

// Serves the names made of a media letter followed by the real option name, moving the letter to
// the end as a specifier: "vtag" becomes "tag:v", "stag" becomes "tag:s" and "absf" becomes
// "bsf:a". A new table entry can use it only if its name has this shape and the rest of the name
// is an option of its own.
int opt_old2new(OptionsContext* o, const char* opt, const char* arg)
{
    std::string s = std::string(opt + 1) + ":" + opt[0];
    return forward(o, s.c_str(), arg);
}

// Without a specifier the value is applied to video, after a warning. With one, the specifier is
// carried over to "q".
int opt_qscale(OptionsContext* o, const char* opt, const char* arg)
{
    if (!strcmp(opt, "qscale")) {
        rlog(AV_LOG_WARNING, "Please use -q:a or -q:v, -qscale is ambiguous\n");
        return forward(o, "q:v", arg);
    }
    // Skips the six characters of "qscale" and keeps the rest, so "qscale:a:1" turns into "q" plus
    // ":a:1".
    std::string s = std::string("q") + (opt + 6);
    return forward(o, s.c_str(), arg);
}

// The profile is an encoder setting, so it goes directly into the codec dictionary of the current
// file, not into a field of the context. A bare "profile" is taken to mean video.
int opt_profile(OptionsContext* o, const char* opt, const char* arg)
{
    if (!strcmp(opt, "profile")) {
        rlog(AV_LOG_WARNING, "Please use -profile:a or -profile:v, -profile is ambiguous\n");
        av_dict_set(&o->g->codec_opts, "profile:v", arg, 0);
        return 0;
    }
    // The full name, specifier included, is the key, so "profile:a" and "profile:v" are separate
    // entries. Flag 0 replaces an earlier value under the same key.
    av_dict_set(&o->g->codec_opts, opt, arg, 0);
    return 0;
}

// Reduces three spellings to one key form in the file's codec dictionary: "ab" is stored as "b:a",
// a bare "b" as "b:v" with a warning, and a name that already has a specifier, such as "b:a:1", is
// stored unchanged. Because the keys end up equal, a later "-b:a" replaces an earlier "-ab".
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

// Stores the timecode twice: as global metadata for the container and as the codec option
// "gop_timecode". For "01:00:00:00" the metadata argument is "timecode=01:00:00:00".
int opt_timecode(OptionsContext* o, const char*, const char* arg)
{
    std::string tc = std::string("timecode=") + arg;
    int ret = forward(o, "metadata:g", tc.c_str());
    // The codec option is set only once the metadata was accepted, so a failure does not leave
    // half of the pair behind.
    if (ret >= 0)
        av_dict_set(&o->g->codec_opts, "gop_timecode", arg, 0);
    return ret;
}

// Converts a date into a "creation_time" tag and adds it as ordinary metadata. An unreadable date
// ends the program inside parse_time_or_die; it is not reported through the return value.
int opt_recording_timestamp(OptionsContext* o, const char* opt, const char* arg)
{
    // The third argument 0 asks for a point in time, not a duration. The result is in
    // microseconds, hence the division to get the whole seconds that time_t needs; the fraction is
    // dropped.
    time_t recording_timestamp = parse_time_or_die(opt, arg, 0) / 1000000;
    struct tm tmv;
    // Broken down as UTC, so the text does not depend on the time zone of the machine.
    gmtime_r(&recording_timestamp, &tmv);
    char buf[128];
    strftime(buf, sizeof(buf), "creation_time=%Y-%m-%dT%H:%M:%S%z", &tmv);
    int ret = forward(o, "metadata", buf);
    rlog(AV_LOG_WARNING, "%s is deprecated, set the 'creation_time' metadata tag instead.\n", opt);
    return ret;
}

// Runs opt_default for a single option but stores the outcome in the dictionaries of this file
// instead of the shared ones. It does so by lending opt_default two empty dictionaries and putting
// the shared ones back afterwards. The swap works on a global, so no other code may use
// g_collected meanwhile.
int opt_default_new(OptionsContext* o, const char* opt, const char* arg)
{
    // Copies the pointers, not the dictionaries. From here until they are put back, saved is what
    // keeps the shared dictionaries reachable.
    CollectedOpts saved = g_collected;
    // Null is a valid empty dictionary, and the first entry allocates a new one. Without this
    // reset the option would be added to the shared dictionaries, and the frees below would
    // destroy everything collected so far.
    g_collected.codec_opts = nullptr;
    g_collected.format_opts = nullptr;
    int ret = opt_default(nullptr, opt, arg);
    // Flag 0 means that the new value replaces one already set for this file. Copying a null
    // dictionary adds nothing, so it does not matter which of the two opt_default filled.
    av_dict_copy(&o->g->codec_opts, g_collected.codec_opts, 0);
    av_dict_copy(&o->g->format_opts, g_collected.format_opts, 0);
    av_dict_free(&g_collected.codec_opts);
    av_dict_free(&g_collected.format_opts);
    // Reached on failure as well, since ret is examined only by the caller. An early return above
    // this point would lose the shared dictionaries.
    g_collected.codec_opts = saved.codec_opts;
    g_collected.format_opts = saved.format_opts;
    return ret;
}

// Splits one layout into two settings: the mask as a generic option and the channel count as "ac".
// "stereo" has two channels and mask 3, so "-channel_layout:a:0 stereo" stores "3" under the given
// name and then forwards "ac:a:0" with "2".
int opt_channel_layout(OptionsContext* o, const char* opt, const char* arg)
{
    AVChannelLayout layout{};
    if (av_channel_layout_from_string(&layout, arg) < 0) {
        rlog(AV_LOG_ERROR, "Unknown channel layout: %s\n", arg);
        return AVERROR(EINVAL);
    }
    char layout_str[32];
    // A mask exists only for layouts in native order; for other orders u holds something else, so
    // 0 is written in its place. A 64-bit value needs at most 20 digits and fits in the buffer.
    snprintf(layout_str, sizeof layout_str, "%llu",
             (unsigned long long)(layout.order == AV_CHANNEL_ORDER_NATIVE ? layout.u.mask : 0));
    // The original name is passed on with its specifier, so the mask reaches the same streams as
    // the channel count set below.
    int ret = opt_default_new(o, opt, layout_str);
    if (ret < 0) {
        av_channel_layout_uninit(&layout);
        return ret;
    }
    // The count has to be read before the layout is released, because av_channel_layout_uninit
    // also resets the structure.
    char channels[16];
    snprintf(channels, sizeof channels, "%d", layout.nb_channels);
    av_channel_layout_uninit(&layout);
    // Points at the colon itself, so the specifier can be appended to "ac" as it stands. With no
    // colon the count applies through a plain "ac".
    const char* spec = strchr(opt, ':');
    std::string ac = std::string("ac") + (spec ? spec : "");
    return forward(o, ac.c_str(), channels);
}

// Passes the value on under the name "channel". The context is not used: the table entry lacks
// OPT_PERFILE, and the result goes to the shared dictionaries and not to those of one file.
int opt_video_channel(OptionsContext*, const char*, const char* arg)
{
    rlog(AV_LOG_WARNING, "This option is deprecated, use -channel.\n");
    return opt_default(nullptr, "channel", arg);
}

// Same route as opt_video_channel, with "standard" as the new name.
int opt_video_standard(OptionsContext*, const char*, const char* arg)
{
    rlog(AV_LOG_WARNING, "This option is deprecated, use -standard.\n");
    return opt_default(nullptr, "standard", arg);
}

// Serves both "sameq" and "same_quant", which is why the message prints the name that was typed.
// The entries have no HAS_ARG, so a following word is not consumed as a value, and the error code
// makes the command fail with an explanation.
int opt_sameq(OptionsContext*, const char* opt, const char*)
{
    rlog(AV_LOG_ERROR,
         "Option '%s' was removed. If you are looking for an option to preserve the quality (which is not what -%s "
         "was for), use -qscale 0 or an equivalent quality factor option.\n",
         opt, opt);
    return AVERROR(EINVAL);
}

// Shared end of both ways to give a complex graph, so that graph and flag are set together. The
// description is stored as text and not parsed here; a syntax error in it does not show up at this
// point.
int addComplexGraph(const std::string& desc)
{
    auto fg = std::make_unique<FilterGraph>();
    // Has to be taken before push_back: the size at this moment is the position the new graph will
    // get, 0 for the first one.
    fg->index = int(g_run.filtergraphs.size());
    fg->graph_desc = desc;
    // Ownership moves to g_run; fg is null after this line.
    g_run.filtergraphs.push_back(std::move(fg));
    g_run.input_stream_potentially_available = 1;
    return 0;
}

int opt_filter_complex(OptionsContext*, const char*, const char* arg)
{
    return addComplexGraph(arg);
}

// Opens the file itself instead of calling readWholeFile, which would return the same empty string
// for a missing and an empty file. Here a missing file is an error, while an empty one still adds
// a graph with an empty description.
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

// Records the file name only; the file is not opened or tested here.
int opt_attach(OptionsContext* o, const char*, const char* arg)
{
    o->attachments.emplace_back(arg);
    return 0;
}

// Parses "[-]file[:specifier][?][,syncfile[:specifier]]" or "[label]" and appends to, or switches
// off entries of, o->stream_maps. The parts are cut off the text one after another, so their order
// matters: sign, sync part, label, question mark, then file index and specifier. Errors end the
// program; a normal return is 0.
int opt_map(OptionsContext* o, const char*, const char* arg)
{
    std::string map = arg;
    int negative = 0;
    if (!map.empty() && map[0] == '-') {
        negative = 1;
        map.erase(0, 1);
    }
    // Index -1 means that no sync stream was given, in which case each mapped stream will be its
    // own reference.
    int sync_file_idx = -1, sync_stream_idx = 0;
    size_t comma = map.find(',');
    if (comma != std::string::npos) {
        std::string sync = map.substr(comma + 1);
        // Cuts the sync part off so that it can't be taken for part of the stream specifier. In
        // "0:v,1:a" the text left is "0:v" and sync holds "1:a".
        map.resize(comma);
        char* endp;
        sync_file_idx = int(strtol(sync.c_str(), &endp, 0));
        // Checked before use as an index into input_files, from both sides since strtol accepts a
        // minus sign.
        if (sync_file_idx >= int(g_run.input_files.size()) || sync_file_idx < 0) {
            rlog(AV_LOG_FATAL, "Invalid sync file index: %d.\n", sync_file_idx);
            exit_program(1);
        }
        // Steps over the separator, so "1:a" leaves "a". For a bare "1" the pointer stays on the
        // terminator and gives an empty specifier, which matches the first stream of the file.
        if (*endp)
            endp++;
        AVFormatContext* ic = g_run.input_files[sync_file_idx]->ctx;
        bool found = false;
        for (unsigned i = 0; i < ic->nb_streams; i++) {
            // The first match is enough, as a map has a single sync stream. The mapping loop
            // further down goes on through all streams instead.
            if (check_stream_specifier(ic, ic->streams[i], endp) == 1) {
                sync_stream_idx = int(i);
                found = true;
                break;
            }
        }
        if (!found) {
            rlog(AV_LOG_FATAL, "Sync stream specifier in map %s does not match any streams.\n", arg);
            exit_program(1);
        }
    }

    // A bracket means the output of a complex graph, not an input stream. This branch comes before
    // the search for '?' and the number parsing, neither of which applies to a label.
    if (!map.empty() && map[0] == '[') {
        size_t close = map.find(']');
        StreamMap m;
        // For "[out]" the closing bracket is at position 4, so three characters from position 1
        // are taken: "out". If the bracket is missing, the rest of the text is the label.
        m.linklabel = map.substr(1, close == std::string::npos ? std::string::npos : close - 1);
        o->stream_maps.push_back(m);
        return 0;
    }

    bool allow_unused = false;
    // The mark makes the map optional. It has to go before the specifier is used, or "a?" would be
    // handed to the matcher in place of "a". Anything after the mark is cut as well.
    size_t q = map.find('?');
    if (q != std::string::npos) {
        allow_unused = true;
        map.resize(q);
    }
    // endp will point into the buffer of map, so map must not be changed from here on.
    char* endp;
    int file_idx = int(strtol(map.c_str(), &endp, 0));
    // strtol returns 0 when there are no digits, and 0 is a valid file index. Comparing endp with
    // the start of the text is what rejects input such as "v:0".
    if (file_idx >= int(g_run.input_files.size()) || file_idx < 0 || endp == map.c_str()) {
        rlog(AV_LOG_FATAL, "Invalid input file index: %d.\n", file_idx);
        exit_program(1);
    }
    // "0:a:1" gives file 0 and specifier "a:1"; a plain "0" gives an empty specifier, which
    // selects every stream of the file.
    const char* spec = *endp == ':' ? endp + 1 : endp;
    AVFormatContext* ic = g_run.input_files[file_idx]->ctx;
    bool matched = false;
    // A negative map works on entries that earlier maps of the same output have added, so "-map 0
    // -map -0:a" drops the audio while the reverse order does not. Entries are marked as disabled
    // and stay in the list.
    if (negative) {
        for (auto& m : o->stream_maps) {
            // The first two tests must come before the third: they make sure that the entry
            // belongs to ic and is not a graph label before its stream_index is used on
            // ic->streams.
            if (m.file_index == file_idx && m.linklabel.empty() &&
                check_stream_specifier(ic, ic->streams[m.stream_index], spec) > 0) {
                m.disabled = 1;
                matched = true;
            }
        }
    } else {
        // Adds one entry per matching stream, in the order of the input file. Repeated maps are
        // not merged, so giving "0:v" twice adds each video stream twice.
        for (unsigned i = 0; i < ic->nb_streams; i++) {
            if (check_stream_specifier(ic, ic->streams[i], spec) <= 0)
                continue;
            StreamMap m;
            m.file_index = file_idx;
            m.stream_index = int(i);
            // Every stream matched by one map shares the explicit sync stream. Without one, the
            // reference is the stream itself.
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
    // Also reached when the specifier could not be parsed, since both loops treat a negative
    // result as no match. The '?' therefore turns that case into a log line too.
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

// Accepts three forms: "-1", "-1:file.stream" and "file.stream.channel" with an optional
// ":file.stream" for the output. The first two name no input channel and are stored without
// looking at the inputs; the last is checked step by step against the opened files. An invalid
// entry ends the program.
int opt_map_channel(OptionsContext* o, const char*, const char* arg)
{
    AudioChannelMap m;
    int n;
    // Tried first because the long pattern below can't read "-1:0.1". For "0.1.2" this scan stops
    // at the dot after one number; the value it left in channel_idx is overwritten by the second
    // scan.
    if (sscanf(arg, "%d:%d.%d", &m.channel_idx, &m.ofile_idx, &m.ostream_idx) == 3 && m.channel_idx == -1) {
        m.file_idx = m.stream_idx = -1;
        o->audio_channel_maps.push_back(m);
        return 0;
    }
    if (!strcmp(arg, "-1")) {
        o->audio_channel_maps.push_back(m);
        return 0;
    }
    // "0.1.2" yields three values and "0.1.2:0.1" yields five. Four means that the output part
    // broke off in the middle, and that is refused like any other count.
    n = sscanf(arg, "%d.%d.%d:%d.%d", &m.file_idx, &m.stream_idx, &m.channel_idx, &m.ofile_idx, &m.ostream_idx);
    if (n != 3 && n != 5) {
        rlog(AV_LOG_FATAL, "Syntax error, mapchan usage: [file.stream.channel|-1][:syncfile:syncstream]\n");
        exit_program(1);
    }
    // With three values no output was named, and -1 in both fields records that.
    if (n != 5)
        m.ofile_idx = m.ostream_idx = -1;
    // Each check from here on protects the next access: the file index before input_files is read,
    // the stream index before streams, and the audio type before the channel count is compared.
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

// Sets the identifier of one output stream from "index:value". The map is a plain vector indexed
// by stream number, so it grows to the highest index used.
int opt_streamid(OptionsContext* o, const char* opt, const char* arg)
{
    // Works on a copy cut to 15 characters. That is just enough for the longest values in range:
    // "1023:2147483647" has 4 + 1 + 10 = 15.
    std::string idx_str(arg, strnlen(arg, 15));
    size_t colon = idx_str.find(':');
    if (colon == std::string::npos) {
        rlog(AV_LOG_FATAL, "Invalid value '%s' for option '%s', required syntax is 'index:value'\n", arg, opt);
        exit_program(1);
    }
    // The value has to be copied out before the next line shortens the string to the index.
    std::string value = idx_str.substr(colon + 1);
    idx_str.resize(colon);
    // The upper limit also bounds the vector to 1024 entries. A number out of range or not a
    // number ends the program here.
    int idx = (int)parse_number_or_die(opt, idx_str.c_str(), OPT_INT, 0, 1023);
    // Grows but does not shrink, and fills gaps with 0. Giving "2:40" first makes the vector 0, 0,
    // 40, and a later "0:33" changes just the first entry.
    if (int(o->streamid_map.size()) < idx + 1)
        o->streamid_map.resize(size_t(idx + 1), 0);
    o->streamid_map[size_t(idx)] = (int)parse_number_or_die(opt, value.c_str(), OPT_INT, 0, INT_MAX);
    return 0;
}

// Expands one target name into a set of options. The television norm comes from a prefix
// ("pal-dvd" leaves "dvd") or, failing that, from the frame rate of the opened inputs. Settings of
// the table go through forward into the context; codec and muxer settings go through def into
// g_collected and are merged into the file at the end.
int opt_target(OptionsContext* o, const char* opt, const char* arg)
{
    // The first three values index frame_rates, so both lists must keep the same order. UNKNOWN
    // has no rate, and the program ends below before it could be used as an index.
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
        // Looks for the first video stream with a recognised rate, over all inputs in order.
        // Streams with other rates are passed over, not treated as errors.
        for (auto& f : g_run.input_files) {
            for (unsigned i = 0; i < f->ctx->nb_streams && norm == UNKNOWN; i++) {
                AVStream* st = f->ctx->streams[i];
                if (st->codecpar->codec_type != AVMEDIA_TYPE_VIDEO)
                    continue;
                // Prefers the base rate and falls back to the average when the first is not set.
                AVRational fr = st->r_frame_rate.num ? st->r_frame_rate : st->avg_frame_rate;
                // A zero denominator would make the division below fail.
                if (!fr.num || !fr.den)
                    continue;
                // time base is the inverse of the frame rate
                int64_t fr1000 = int64_t(fr.num) * 1000 / fr.den;
                // Rates are compared in thousandths, cut to whole numbers: 25/1 gives 25000,
                // 30000/1001 gives 29970 and 24000/1001 gives 23976. The last one also selects
                // NTSC, so FILM is reached only through its prefix.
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
    // Goes to the shared dictionaries, not to the file, which is why the copies at the end of the
    // method are needed for these values to reach the output.
    auto def = [&](const char* k, const char* v) { opt_default(nullptr, k, v); };
    // In all branches FILM takes the same picture size and GOP length as NTSC, because the code
    // asks only whether the norm is PAL. It differs in the frame rate taken from frame_rates.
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
        // Works out to 39600 / 90000 = 0.44 seconds. It is written straight into the context and
        // so replaces a value set by an earlier "-muxpreload".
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
        // "dv50" uses yuv422p for every norm; otherwise PAL gets yuv420p and the other norms
        // yuv411p.
        forward(o, "pix_fmt", !strncmp(arg, "dv50", 4) ? "yuv422p" : norm == PAL ? "yuv420p" : "yuv411p");
        forward(o, "r", frame_rates[norm]);
        forward(o, "ar", "48000");
        forward(o, "ac", "2");
    } else {
        // Returns before the merge below, so an unknown name changes nothing in the file's
        // dictionaries.
        rlog(AV_LOG_ERROR, "Unknown target: %s\n", arg);
        return AVERROR(EINVAL);
    }
    (void)opt;
    // Entries already in the file's dictionaries are kept, so an explicit "-b:v" takes precedence
    // over the bit rate of the target.
    av_dict_copy(&o->g->codec_opts, g_collected.codec_opts, AV_DICT_DONT_OVERWRITE);
    av_dict_copy(&o->g->format_opts, g_collected.format_opts, AV_DICT_DONT_OVERWRITE);
    return 0;
}

// Reads a file of "key=value" lines and applies each one as if it had been given for the current
// output. The first letter of the option name decides how the file is found: by media type and
// codec, or directly by name. A file that isn't found, a malformed line or a refused option ends
// the program.
int opt_preset(OptionsContext* o, const char* opt, const char* arg)
{
    // "apre", "vpre", "spre" take the codec chosen for their media type; "fpre" names the file.
    const bool is_file = opt[0] == 'f';
    const char letter[2] = {opt[0], 0};
    // Finds only a codec that was set before this option is handled, and only with the plain
    // specifier, such as "-c:v". The pointer refers to an element of codec_names; it is used for
    // the path and not after that, as the loop below may append to that list.
    const SpecifierOpt* codec = is_file ? nullptr : matchPerType(o->codec_names, letter);
    const std::string path = get_preset_file(arg, is_file, codec ? codec->str.c_str() : nullptr);
    if (path.empty()) {
        // A prefix comparison, so longer names that start with "libx264-lossless" get the same
        // hint.
        if (!strncmp(arg, "libx264-lossless", strlen("libx264-lossless")))
            rlog(AV_LOG_FATAL, "Please use -preset <speed> -qp 0\n");
        else
            rlog(AV_LOG_FATAL, "File for preset '%s' not found\n", arg);
        exit_program(1);
    }
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        // Caps a line at 999 characters; the rest is dropped without a message. The cut comes
        // before the test for a carriage return, so what is tested is the end of the shortened
        // line.
        if (line.size() > 999)
            line.resize(999);
        // getline removes the newline only. In a file with CRLF endings the carriage return would
        // otherwise become part of the value, and an empty line would not be seen as empty.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // The size test comes first and guards the access to the first character. Only a '#' in
        // the first column starts a comment.
        if (line.empty() || line[0] == '#')
            continue;
        // Splits at the first '=', so a value may contain more of them: "x264opts=keyint=25" gives
        // the key "x264opts" and the value "keyint=25". An empty key or value is refused.
        const size_t eq = line.find('=');
        if (eq == std::string::npos || eq == 0 || eq + 1 == line.size()) {
            rlog(AV_LOG_FATAL, "%s: Invalid syntax: '%s'\n", path.c_str(), line.c_str());
            exit_program(1);
        }
        const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        rlog(AV_LOG_DEBUG, "ffpreset[%s]: set '%s' = '%s'\n", path.c_str(), key.c_str(), value.c_str());
        // The four codec keys are translated to names that the option table stores directly. They
        // would not work through opt_default_new, which fills codec and format dictionaries and
        // not codec_names.
        static const char* const kCodecKeys[][2] = {
            {"acodec", "codec:a"}, {"vcodec", "codec:v"}, {"scodec", "codec:s"}, {"dcodec", "codec:d"}};
        const char* codec_opt = nullptr;
        for (auto& k : kCodecKeys)
            if (key == k[0])
                codec_opt = k[1];
        if (codec_opt) {
            forward(o, codec_opt, value.c_str());
        } else if (opt_default_new(o, key.c_str(), value.c_str()) < 0) {
            rlog(AV_LOG_FATAL, "%s: Invalid option or argument: '%s', parsed as '%s' = '%s'\n", path.c_str(),
                 line.c_str(), key.c_str(), value.c_str());
            exit_program(1);
        }
    }
    return 0;
}

// A name sets the method each time it is given, whereas a number counts only while the method is
// still at -1. After "-vsync cfr", a later "-vsync 2" is therefore ignored, but "-vsync vfr" is
// not. Names are compared without regard to case.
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

// Lets the option parser of libavutil translate condition names into bits, so "empty_output" sets
// the value 1 in abort_on_flags.
int opt_abort_on(OptionsContext*, const char*, const char* arg)
{
    // The shared unit "flags" ties the named constants to the option. A further condition needs
    // its own constant with an unused bit, placed before the entry with the null name that ends
    // the array.
    static const AVOption opts[] = {
        {"abort_on", nullptr, 0, AV_OPT_TYPE_FLAGS, {.i64 = 0}, double(INT64_MIN), double(INT64_MAX), 0, "flags"},
        {"empty_output", nullptr, 0, AV_OPT_TYPE_CONST, {.i64 = 1}, 0, 0, 0, "flags"},
        {nullptr, nullptr, 0, AV_OPT_TYPE_INT, {.i64 = 0}, 0, 0, 0, nullptr},
    };
    return eval_flags(opts, arg, &g_opt.abort_on_flags);
}

// Opens the target for progress reports and keeps it in g_opt, which holds one at a time. The new
// target is opened before the old one is closed, so after a failure the earlier one remains in
// use.
int opt_progress(OptionsContext*, const char*, const char* arg)
{
    AVIOContext* avio = nullptr;
    // "pipe:" without a number means standard output when writing.
    if (!strcmp(arg, "-"))
        arg = "pipe:";
    AVDictionary* d = nullptr;
    // Restricts the target to the file and pipe protocols; a URL with another protocol fails to
    // open.
    av_dict_set(&d, "protocol_whitelist", "file,pipe", 0);
    int ret = avio_open2(&avio, arg, AVIO_FLAG_WRITE, &int_cb, &d);
    // avio_open2 leaves the options it did not use in the dictionary, so it has to be freed on
    // success and on failure alike, before ret is examined.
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

// Builds a file name from the local time and hands it to opt_vstats_file, so both options end in
// the same setting and the later one wins. At 14:05:09 the name is "vstats_140509.log".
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

// Lists the fields in the order of OptionDef. The three macros below each fill one of dst, func
// and field and set the other two to null, which keeps an entry from having two destinations.
#define E(name, flags, dst, func, field, help, argname) {name, flags, dst, func, field, help, argname}
// The value is written to a member of g_opt, so it holds for the whole program. The type flag,
// such as OPT_BOOL or OPT_FLOAT, has to agree with the type of that member.
#define GV(name, flags, var, help, arg) E(name, flags, &g_opt.var, nullptr, nullptr, help, arg)
// The value is handed to a function. A handler that reads or changes the OptionsContext needs
// OPT_PERFILE among its flags.
#define GH(name, flags, fn, help, arg) E(name, flags, nullptr, fn, nullptr, help, arg)
// The value goes into the OptionsContext of one file. The entries combine this with OPT_OFFSET for
// a single value or OPT_SPEC for a list with one element per stream specifier.
#define CF(name, flags, fld, help, arg) E(name, flags, nullptr, nullptr, FIELD(fld), help, arg)

// Searched by name, up to the entry with the null name that ends it. Names are stored without
// specifiers, though handlers forward names like "codec:v". "c" and "codec" share one field, so
// their relative order on the command line is kept. The names that handlers forward to, among them
// "codec", "frames", "q", "filter", "metadata", "tag", "bsf" and "ac", must not be removed or
// renamed alone. OPT_INPUT and OPT_OUTPUT state on which side an option may be used.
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

// Prints the usage line, the hints and then the option table in groups chosen by flags. A null or
// empty topic gives the basic list; an unknown one is reported, and the basic list still follows.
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
    // Any one of these three flags ties an option to a single file. Options with none of them are
    // the global ones.
    const int per_file = OPT_SPEC | OPT_OFFSET | OPT_PERFILE;
    // The three numbers are the flags an option must have, the flags it must not have, and a set
    // of which it needs at least one; 0 leaves a condition out.
    show_help_options(ffmpeg_options, "Print help / information / capabilities:", OPT_EXIT, 0, 0);
    show_help_options(ffmpeg_options, "Global options (affect whole program instead of just one file):", 0,
                      per_file | OPT_EXIT | OPT_EXPERT, 0);
    if (show_advanced)
        show_help_options(ffmpeg_options, "Advanced global options:", OPT_EXPERT, per_file | OPT_EXIT, 0);
    // The mask goes into the last argument because one of its flags is enough: "f" has OPT_OFFSET
    // and "map" has OPT_PERFILE. As required flags they would all have to be present at once.
    // Media options are left out here and listed in their own groups below.
    show_help_options(ffmpeg_options, "Per-file main options:", 0,
                      OPT_EXPERT | OPT_AUDIO | OPT_VIDEO | OPT_SUBTITLE | OPT_EXIT, per_file);
    if (show_advanced)
        show_help_options(ffmpeg_options, "Advanced per-file options:", OPT_EXPERT,
                          OPT_AUDIO | OPT_VIDEO | OPT_SUBTITLE, per_file);
    // Expert options are held back for the advanced group, so an option does not appear in both.
    show_help_options(ffmpeg_options, "Video options:", OPT_VIDEO, OPT_EXPERT | OPT_AUDIO, 0);
    if (show_advanced)
        show_help_options(ffmpeg_options, "Advanced Video options:", OPT_EXPERT | OPT_VIDEO, OPT_AUDIO, 0);
    show_help_options(ffmpeg_options, "Audio options:", OPT_AUDIO, OPT_EXPERT | OPT_VIDEO, 0);
    if (show_advanced)
        show_help_options(ffmpeg_options, "Advanced Audio options:", OPT_EXPERT | OPT_AUDIO, OPT_VIDEO, 0);
    // Rejects nothing, so expert options are listed here even in the basic help, and "s", which is
    // flagged for video and subtitles, appears in both groups.
    show_help_options(ffmpeg_options, "Subtitle options:", OPT_SUBTITLE, 0, 0);
    (void)show_avoptions;
}

} // namespace ffcmd
