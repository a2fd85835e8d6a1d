#pragma once
// The records of one in-process ffmpeg run: input and output files and
// streams, filter graphs, the per-file options context and the run's global
// option values. Everything here belongs to the run in progress and is reset
// before the next one; only one run is inside the program at a time.

#include "cmdutils.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavcodec/bsf.h>
#include <libavfilter/avfilter.h>
#include <libavformat/avformat.h>
#include <libavutil/eval.h>
#include <libavutil/fifo.h>
}

#include <cstdio>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ffcmd {

enum HWAccelID { HWACCEL_NONE = 0, HWACCEL_AUTO = 1, HWACCEL_GENERIC = 2 };

struct StreamMap {
    int disabled = 0;
    int file_index = 0;
    int stream_index = 0;
    int sync_file_index = 0;
    int sync_stream_index = 0;
    std::string linklabel;
};

struct AudioChannelMap {
    int file_idx = -1, stream_idx = -1, channel_idx = -1;
    int ofile_idx = -1, ostream_idx = -1;
};

struct OptionsContext {
    OptionGroup* g = nullptr;

    int64_t start_time = AV_NOPTS_VALUE;
    int64_t start_time_eof = AV_NOPTS_VALUE;
    int seek_timestamp = 0;
    std::string format;

    SpecifierList codec_names, audio_channels, audio_sample_rate, frame_rates, frame_sizes, frame_pix_fmts;

    // input
    int64_t input_ts_offset = 0;
    int loop = 0;
    int rate_emu = 0;
    int accurate_seek = 1;
    int thread_queue_size = 8;
    SpecifierList ts_scale, dump_attachment, hwaccels, hwaccel_devices, hwaccel_output_formats, autorotate;

    // output
    std::vector<StreamMap> stream_maps;
    std::vector<AudioChannelMap> audio_channel_maps;
    std::vector<std::string> attachments;
    int chapters_input_file = INT_MAX;
    int64_t recording_time = INT64_MAX;
    int64_t stop_time = INT64_MAX;
    uint64_t limit_filesize = UINT64_MAX;
    float mux_preload = 0;
    float mux_max_delay = 0.7f;
    int shortest = 0;
    int video_disable = 0, audio_disable = 0, subtitle_disable = 0, data_disable = 0;
    std::vector<int> streamid_map;

    SpecifierList metadata, max_frames, bitstream_filters, codec_tags, sample_fmts, qscale, forced_key_frames,
        force_fps, frame_aspect_ratios, rc_overrides, intra_matrices, inter_matrices, chroma_intra_matrices, top_field_first,
        metadata_map, presets, copy_initial_nonkeyframes, copy_prior_start, filters, filter_scripts, reinit_filters,
        fix_sub_duration, canvas_sizes, pass, passlogfiles, guess_layout_max, apad, discard, disposition, program,
        time_bases;
};

struct FilterGraph;
struct InputStream;
struct OutputStream;

struct InputFilter {
    AVFilterContext* filter = nullptr;
    InputStream* ist = nullptr;
    FilterGraph* graph = nullptr;
    std::string name;
    enum AVMediaType type = AVMEDIA_TYPE_UNKNOWN;
    // Parameters the source was last configured with.
    int format = -1;
    int width = 0, height = 0;
    AVRational sample_aspect_ratio{0, 1};
    int sample_rate = 0;
    AVChannelLayout ch_layout{};
    AVBufferRef* hw_frames_ctx = nullptr;
    bool eof = false;
};

struct OutputFilter {
    AVFilterContext* filter = nullptr;
    OutputStream* ost = nullptr;
    FilterGraph* graph = nullptr;
    std::string name;
    std::string linklabel;
    AVFilterInOut* out_tmp = nullptr;
    enum AVMediaType type = AVMEDIA_TYPE_UNKNOWN;
};

struct FilterGraph {
    int index = 0;
    std::string graph_desc; // empty for a simple graph
    AVFilterGraph* graph = nullptr;
    int reconfiguration = 0;
    std::vector<std::unique_ptr<InputFilter>> inputs;
    std::vector<std::unique_ptr<OutputFilter>> outputs;
};

struct InputStream {
    int file_index = 0;
    AVStream* st = nullptr;
    int discard = 1;      // true if the stream is unused
    int user_set_discard = AVDISCARD_NONE;
    int decoding_needed = 0;
    const AVCodec* dec = nullptr;
    AVCodecContext* dec_ctx = nullptr;
    AVFrame* decoded_frame = nullptr;
    AVPacket* pkt = nullptr;

    int64_t start = 0; // rate emulation start, µs
    int64_t next_dts = AV_NOPTS_VALUE;
    int64_t dts = AV_NOPTS_VALUE;
    int64_t next_pts = AV_NOPTS_VALUE;
    int64_t pts = AV_NOPTS_VALUE;
    int64_t filter_in_rescale_delta_last = AV_NOPTS_VALUE;
    int saw_first_ts = 0;
    double ts_scale = 1.0;
    int autorotate = 1;
    AVDictionary* decoder_opts = nullptr;
    AVRational framerate{0, 0};
    int top_field_first = -1;
    int guess_layout_max = INT_MAX;
    int fix_sub_duration = 0;
    int reinit_filters = -1;
    std::vector<InputFilter*> filters;

    int64_t min_pts = INT64_MAX, max_pts = INT64_MIN;
    int64_t disc_offset = 0; // µs added to this stream after a timestamp jump
    int64_t nb_samples = 0;

    // hardware decoding
    HWAccelID hwaccel_id = HWACCEL_NONE;
    enum AVHWDeviceType hwaccel_device_type = AV_HWDEVICE_TYPE_NONE;
    std::string hwaccel_device;
    enum AVPixelFormat hwaccel_pix_fmt = AV_PIX_FMT_NONE;
    enum AVPixelFormat hwaccel_retrieved_pix_fmt = AV_PIX_FMT_NONE;
    AVFrame* hwaccel_sw_frame = nullptr;
    bool hwaccel_active = false;

    // Subtitles rendered as pictures for a filter graph.
    struct {
        AVFrame* frame = nullptr;       // the canvas, allocated when a graph takes the stream
        int64_t last_pts = INT64_MIN;   // time of the last canvas pushed, stream time base
        int64_t end_pts = 0;            // end of the subtitle on the canvas
        int w = 0, h = 0;               // canvas size
    } sub2video;

    uint64_t data_size = 0, nb_packets = 0, frames_decoded = 0, samples_decoded = 0;
    int got_output = 0;
    bool warned_new = false;
};

// The reader of an input file when a run has several: it reads packets on a
// thread of its own into a bounded queue that the run's thread takes them from.
struct InputThread {
    std::thread thread;
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<AVPacket*> queue;
    size_t capacity = 8;
    int non_blocking = 0;     // the run's thread does not wait for packets; the reader waits only once warned
    bool warned = false;
    bool closed = false;      // the run's thread takes nothing more: the reader ends
    int recv_error = 0;       // the reader's end (end of file or a read error), after the queued packets
    ~InputThread();           // closes the queue and joins the reader
};

struct InputFile {
    AVFormatContext* ctx = nullptr;
    int eof_reached = 0;
    int eagain = 0;
    int ist_index = 0;
    int loop = 0;
    int64_t duration = 0;
    AVRational time_base{1, 1};
    int64_t input_ts_offset = 0;
    int64_t ts_offset = 0;
    int64_t last_ts = AV_NOPTS_VALUE;
    int64_t start_time = AV_NOPTS_VALUE;
    int seek_timestamp = 0;
    int64_t recording_time = INT64_MAX;
    int nb_streams = 0;
    int nb_streams_warn = 0;
    int rate_emu = 0;
    int accurate_seek = 1;
    int thread_queue_size = 8;
    std::unique_ptr<InputThread> reader;
};

enum OSTFinished { ENCODER_FINISHED = 1, MUXER_FINISHED = 2 };

// Frame-rate modes: the -vsync numbers, and the two the automatic choice adds
// (a constant rate that keeps a late start instead of repeating the first
// picture, and dropping every stamp).
enum VideoSync { VSYNC_PASSTHROUGH = 0, VSYNC_CFR = 1, VSYNC_VFR = 2, VSYNC_VSCFR = 0xfe, VSYNC_DROP = 0xff };

struct OutputStream {
    int file_index = 0;
    int index = 0;
    int source_index = -1;
    AVStream* st = nullptr;
    int encoding_needed = 0;
    int stream_copy = 0;
    int64_t frame_number = 0;
    int64_t sync_opts = 0;   // next output time in encoder units
    int vsync_method = -1;   // frame-rate mode chosen when the encoder opens (VideoSync)
    int64_t first_pts = AV_NOPTS_VALUE;
    int64_t last_mux_dts = AV_NOPTS_VALUE;
    AVBSFContext* bsf_ctx = nullptr;
    const AVCodec* enc = nullptr;
    AVCodecContext* enc_ctx = nullptr;
    AVFrame* filtered_frame = nullptr;
    AVFrame* last_frame = nullptr;   // the picture last sent, repeated to fill a gap
    AVPacket* pkt = nullptr;
    int64_t max_frames = INT64_MAX;
    AVDictionary* encoder_opts = nullptr;
    AVDictionary* sws_dict = nullptr;
    AVDictionary* swr_opts = nullptr;
    std::string avfilter;
    OutputFilter* filter = nullptr;
    int copy_initial_nonkeyframes = 0;
    int copy_prior_start = -1;
    int keep_pix_fmt = 0;
    AVRational frame_rate{0, 0};
    int force_fps = 0;
    int top_field_first = -1;
    AVRational frame_aspect_ratio{0, 0};
    std::string forced_keyframes;
    std::vector<int64_t> forced_kf_pts;
    size_t forced_kf_index = 0;
    AVExpr* forced_keyframes_pexpr = nullptr; // "expr:"
    double forced_keyframes_expr_const_values[5] = {};
    bool forced_keyframes_source = false;     // "source"
    // two-pass encoding
    std::string logfile_prefix;
    FILE* logfile = nullptr;                  // pass-1 statistics written as they come
    uint64_t packets_encoded = 0;             // for the statistics file
    std::string apad;
    std::string disposition;
    int finished = 0;
    int unavailable = 0;
    int inputs_done = 0;
    int initialized = 0;
    int quality = 0;
    int pict_type = 0;
    uint64_t data_size = 0, packets_written = 0, frames_encoded = 0, samples_encoded = 0;
    AVRational enc_timebase{0, 0};
    std::vector<int> audio_channels_map;
    int audio_channels_mapped = 0;
    int64_t error[4] = {0, 0, 0, 0};
    bool is_attachment = false;
    AVRational mux_timebase{0, 0};   // time base of packets handed to the muxing path
    std::vector<AVPacket*> queued;   // packets waiting for the file's header
    int64_t last_pts_us = AV_NOPTS_VALUE; // end of the last written packet, µs (status line)
    bool eof_sent = false;
    std::string attachment_filename;
};

struct OutputFile {
    AVFormatContext* ctx = nullptr;
    AVDictionary* opts = nullptr;
    int ost_index = 0;
    int64_t recording_time = INT64_MAX;
    int64_t start_time = AV_NOPTS_VALUE;
    uint64_t limit_filesize = UINT64_MAX;
    int shortest = 0;
    int header_written = 0;
};

// Global option values of the ffmpeg command; every run starts from these defaults.
struct GlobalOptions {
    int file_overwrite = 0;
    int no_file_overwrite = 0;
    int ignore_unknown_streams = 0;
    int copy_unknown_streams = 0;
    int do_benchmark = 0;
    int do_benchmark_all = 0;
    int stdin_interaction = 1;
    int do_pkt_dump = 0;
    int do_hex_dump = 0;
    float frame_drop_threshold = 0;
    int audio_sync_method = 0;
    float audio_drift_threshold = 0.1f;
    int copy_ts = 0;
    int start_at_zero = 0;
    int copy_tb = -1;
    float dts_delta_threshold = 10;
    float dts_error_threshold = 3600 * 30;
    int exit_on_error = 0;
    int print_stats = -1;
    int debug_ts = 0;
    float max_error_rate = 2.0f / 3;
    int frame_bits_per_raw_sample = 0;
    int intra_only = 0;
    int do_deinterlace = 0;
    int do_psnr = 0;
    int qp_hist = 0;
    int audio_volume = 256;
    int input_sync = 0;
    int override_ffserver = 0;
    std::string hwaccel_output_pixfmt; // "videotoolbox_pixfmt"
    int video_sync_method = -1;
    int abort_on_flags = 0;
    std::string vstats_filename;
    std::string sdp_filename;
    AVIOContext* progress_avio = nullptr;
    int run_as_daemon = 0;
};

// Everything of the run in progress.
struct RunState {
    std::vector<std::unique_ptr<InputStream>> input_streams;
    std::vector<std::unique_ptr<InputFile>> input_files;
    std::vector<std::unique_ptr<OutputStream>> output_streams;
    std::vector<std::unique_ptr<OutputFile>> output_files;
    std::vector<std::unique_ptr<FilterGraph>> filtergraphs;

    std::string tag;
    uint64_t decode_errors = 0, decode_ok = 0;
    int64_t nb_frames_dup = 0, nb_frames_drop = 0;
    int main_return_code = 0;
    int transcode_init_done = 0;
    int input_stream_potentially_available = 0;
    int filtergraph_is_simple_allowed = 1;
    bool cleanup_done = false;
    bool failed = false; // a step failed after start (write, trailer): the run reports failure
    int64_t last_report_time = -1;
    int qp_histogram[52] = {};
    int64_t last_key_poll = 0;
    int64_t cpu_start_us = 0;
    FILE* vstats_file = nullptr; // the -vstats/-vstats_file statistics, opened on first use
    bool sdp_written = false;
    bool interactive = false; // standard input is a terminal and the run may read keys
};

extern GlobalOptions g_opt;
extern RunState g_run;

// The run's stop request: a cancel from outside, a terminal key or a signal
// received while the run had its handlers installed.
extern std::atomic<int> received_sigterm;
extern std::atomic<int> received_nb_signals;

// The option table of the ffmpeg command.
extern const OptionDef ffmpeg_options[];
void show_help_default(const char* opt, const char* arg);
void show_usage();

int ffmpeg_parse_options(int argc, char** argv, const char* tag);
// The value of a per-stream option that applies to a stream (the last match),
// or of a per-type option ("v", "a", "s", "d"); an invalid specifier ends the run.
const SpecifierOpt* matchPerStream(SpecifierList& list, AVFormatContext* s, AVStream* st);
const SpecifierOpt* matchPerType(SpecifierList& list, const char* letter);
// The whole content of a file, or an empty text after "Error opening file %s.".
std::string readWholeFile(const char* name);
void resetOptionsContext(OptionsContext* o, OptionGroup* g);

// -force_key_frames: the stream's times or expression read from its text,
// and whether a frame is one of them.
void parse_forced_key_frames(OutputStream* ost);
bool forced_key_frame(OutputStream* ost, const AVFrame* frame);

// Filter graphs.
int init_simple_filtergraph(InputStream* ist, OutputStream* ost);
int init_complex_filtergraph(FilterGraph* fg);
int configure_filtergraph(FilterGraph* fg);
int ist_in_filtergraph(FilterGraph* fg, InputStream* ist);
bool filtergraph_is_simple(const FilterGraph* fg);
void free_filtergraph(FilterGraph* fg);
enum AVPixelFormat choose_pixel_fmt(AVStream* st, AVCodecContext* enc_ctx, const AVCodec* codec,
                                    enum AVPixelFormat target);
int ifilter_parameters_from_frame(InputFilter* ifilter, const AVFrame* frame);
bool ifilter_needs_reconfig(const InputFilter* ifilter, const AVFrame* frame);
void ifilter_parameters_from_codecpar(InputFilter* ifilter, const AVCodecParameters* par);
void init_output_filter(OutputFilter* ofilter, OptionsContext* o, int file_index);
OutputStream* new_stream_for_filter(OptionsContext* o, AVFormatContext* oc, enum AVMediaType type);

// Subtitles as pictures: sizing the canvas of a subtitle stream bound to a
// video pad, painting a decoded subtitle (none: clear it from the end of the
// one shown), pushing the canvas on as packets of its file pass, the end.
int sub2video_prepare(InputStream* ist, InputFilter* ifilter);
enum AVPixelFormat sub2video_format();
void sub2video_update(InputStream* ist, const AVSubtitle* sub);
void sub2video_heartbeat(InputStream* ist, int64_t pts);
void sub2video_flush(InputStream* ist);
void sub2video_free(InputStream* ist);

// Hardware decoding.
int hw_decoder_setup(InputStream* ist);
enum AVPixelFormat hw_get_format(AVCodecContext* s, const enum AVPixelFormat* pix_fmts);
int hw_retrieve_data(InputStream* ist, AVFrame* frame);
void hw_uninit(InputStream* ist);
int show_hwaccels(OptionsContext*, const char*, const char*);

// Reader threads: started when a run has several input files, ended (and
// joined) before the inputs close; calling it again does nothing.
int init_input_threads();
void free_input_threads();

// Terminal and keyboard.
void term_init();
void term_exit();
int check_keyboard_interaction(int64_t cur_time);

// Interrupt check given to every context the run opens.
int decode_interrupt_cb(void* ctx);
extern const AVIOInterruptCB int_cb;

int64_t getutime();
int64_t getmaxrss();

} // namespace ffcmd

// The entry of the in-process command-line program: runs one command line on
// the calling thread and always returns (0 success, otherwise the status).
int ffmpeg_command_main(int argc, char** argv, const char* tag);
// Asks the run with this tag, when it is the one in progress, to stop at its
// next loop check; a run that has not started yet stops as soon as it starts.
void ffmpeg_command_request_stop(const char* tag);
