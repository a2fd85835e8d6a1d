// The entry of the in-process ffmpeg command, the end of a run, its cleanup,
// and the terminal and keyboard handling of an interactive run.
//
// A run never ends or takes over the process that hosts it: a fatal error
// unwinds to the entry, every option value starts from its default, and the
// terminal and signal handlers are only touched when standard input is a
// terminal the run may read, and are put back when it ends.

#include "ffmpeg_run.h"

extern "C" {
#include <libavdevice/avdevice.h>
#include <libavfilter/avfilter.h>
#include <libavutil/time.h>
}

#include <cerrno>
#include <cinttypes>
#include <csignal>
#include <cstring>
#include <mutex>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace ffcmd {
// Runs one ffmpeg command line inside the host process and turns its end, normal or fatal, into a
// return status. The entry resets g_opt and g_run, parses the options, lets transcode do the work
// and cleans up on both ways out. Signals and stop requests end up in the same two atomics,
// received_sigterm and received_nb_signals, which the keyboard check reads. Terminal setup has to
// follow option parsing, because a pipe input switches keyboard use off. Cleanup has to precede
// freeTables, since it releases objects through the tables that freeTables empties.
int transcode(const char* tag);
void print_report(int is_last_report, int64_t timer_start, int64_t cur_time, const char* tag);

namespace {

std::mutex g_runMutex;          // one run inside the program at a time
std::mutex g_tagMutex;          // guards the two texts below
std::string g_currentTag;       // tag of the run in progress
std::vector<std::string> g_stopRequests; // tags asked to stop before or while running

struct termios g_oldtty;
bool g_restoreTty = false;
bool g_handlersInstalled = false;
struct sigaction g_oldActions[4];
// Entry i belongs to g_oldActions[i]. A fifth signal needs both array sizes and both loops over 4
// changed together.
const int kSignals[4] = {SIGINT, SIGTERM, SIGXCPU, SIGQUIT};

// Touches nothing but atomics: logging or freeing inside a signal handler could deadlock on a lock
// held by the code it interrupted.
void sigterm_handler(int sig)
{
    received_sigterm.store(sig);
    received_nb_signals.fetch_add(1);
    // The run stops at its next check; the process goes on.
}

void restoreSignals()
{
    // Without this test a run that never installed handlers would write the zeroed g_oldActions
    // over the host's own signal handling.
    if (!g_handlersInstalled)
        return;
    for (int i = 0; i < 4; i++)
        sigaction(kSignals[i], &g_oldActions[i], nullptr);
    g_handlersInstalled = false;
}

void ffmpeg_cleanup(int ret)
{
    // A normal end calls this twice, once with the final status and once after the try block. The
    // flag is set before anything is freed, so the second call returns at once.
    if (g_run.cleanup_done)
        return;
    g_run.cleanup_done = true;
    if (g_opt.do_benchmark)
        rlog(AV_LOG_INFO, "bench: maxrss=%ikB\n", int(getmaxrss() / 1024));

    for (auto& fg : g_run.filtergraphs)
        free_filtergraph(fg.get());

    for (auto& of : g_run.output_files) {
        // avformat_free_context does not close pb, so the file is closed first. AVFMT_NOFILE
        // formats handle their own I/O and are left out.
        AVFormatContext* s = of->ctx;
        if (s && s->oformat && !(s->oformat->flags & AVFMT_NOFILE))
            avio_closep(&s->pb);
        avformat_free_context(s);
        av_dict_free(&of->opts);
    }
    for (auto& ost : g_run.output_streams) {
        av_bsf_free(&ost->bsf_ctx);
        av_frame_free(&ost->filtered_frame);
        av_frame_free(&ost->last_frame);
        av_packet_free(&ost->pkt);
        for (AVPacket* p : ost->queued)
            av_packet_free(&p);
        ost->queued.clear();
        av_dict_free(&ost->encoder_opts);
        av_dict_free(&ost->sws_dict);
        av_dict_free(&ost->swr_opts);
        av_expr_free(ost->forced_keyframes_pexpr);
        ost->forced_keyframes_pexpr = nullptr;
        if (ost->logfile) {
            if (fclose(ost->logfile))
                rlog(AV_LOG_ERROR, "Error closing logfile, loss of information possible: %s\n", strerror(errno));
            ost->logfile = nullptr;
        }
        // This is the av_strdup copy that open_pass_log made for pass 2. avcodec_free_context does
        // not release it, so it goes while the context still exists.
        if (ost->enc_ctx)
            av_freep(&ost->enc_ctx->stats_in);
        avcodec_free_context(&ost->enc_ctx);
    }
    // Has to stay ahead of closing the inputs: a reader thread still running would otherwise use a
    // freed demuxer context.
    free_input_threads();
    for (auto& f : g_run.input_files)
        avformat_close_input(&f->ctx);
    for (auto& ist : g_run.input_streams) {
        av_frame_free(&ist->decoded_frame);
        sub2video_free(ist.get());
        av_packet_free(&ist->pkt);
        av_dict_free(&ist->decoder_opts);
        hw_uninit(ist.get());
        avcodec_free_context(&ist->dec_ctx);
    }
    if (g_opt.progress_avio)
        avio_closep(&g_opt.progress_avio);
    if (g_run.vstats_file) {
        if (fclose(g_run.vstats_file))
            rlog(AV_LOG_ERROR, "Error closing vstats file, loss of information possible: %s\n", strerror(errno));
        g_run.vstats_file = nullptr;
    }

    if (received_sigterm.load())
        rlog(AV_LOG_INFO, "Exiting normally, received signal %d.\n", received_sigterm.load());
    else if (ret && g_run.transcode_init_done)
        rlog(AV_LOG_INFO, "Conversion failed!\n");
    term_exit();
}

void freeTables()
{
    g_run.filtergraphs.clear();
    g_run.output_streams.clear();
    g_run.output_files.clear();
    g_run.input_streams.clear();
    g_run.input_files.clear();
}

bool takeStopRequest(const std::string& tag)
{
    std::lock_guard<std::mutex> lock(g_tagMutex);
    for (auto it = g_stopRequests.begin(); it != g_stopRequests.end(); ++it)
        if (*it == tag) {
            g_stopRequests.erase(it);
            return true;
        }
    return false;
}

// Gives the byte read, 0 at end of input, or -1 when no key is waiting or the read fails. The zero
// poll timeout keeps the caller from blocking.
int read_key()
{
    struct pollfd pfd = {0, POLLIN, 0};
    int n = poll(&pfd, 1, 0);
    if (n > 0 && (pfd.revents & POLLIN)) {
        unsigned char ch;
        ssize_t r = read(0, &ch, 1);
        if (r == 1)
            return ch;
        return int(r);
    }
    return -1;
}

} // namespace

void term_init()
{
    // Only an interactive run on a terminal reads keys; anything else leaves
    // the terminal and the process's signal handling alone.
    if (!g_run.interactive)
        return;
    struct termios tty;
    if (tcgetattr(0, &tty) == 0) {
        g_oldtty = tty;
        g_restoreTty = true;
        // With ICANON off each key arrives without Enter, and with ICRNL off Enter arrives as
        // '\r', which is why the line readers below accept both endings. ISIG is not touched, so
        // Ctrl-C goes on raising SIGINT.
        tty.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
        tty.c_oflag |= OPOST;
        tty.c_lflag &= ~(ECHO | ECHONL | ICANON | IEXTEN);
        tty.c_cflag &= ~(CSIZE | PARENB);
        tty.c_cflag |= CS8;
        tty.c_cc[VMIN] = 1;
        tty.c_cc[VTIME] = 0;
        tcsetattr(0, TCSANOW, &tty);
    }
    struct sigaction sa;
    memset(&sa, 0, sizeof sa);
    sa.sa_handler = sigterm_handler;
    sigemptyset(&sa.sa_mask);
    for (int i = 0; i < 4; i++)
        sigaction(kSignals[i], &sa, &g_oldActions[i]);
    g_handlersInstalled = true;
}

void term_exit()
{
    if (g_restoreTty) {
        tcsetattr(0, TCSANOW, &g_oldtty);
        g_restoreTty = false;
    }
    restoreSignals();
}

int check_keyboard_interaction(int64_t cur_time)
{
    if (received_nb_signals.load())
        return AVERROR_EXIT;
    int key = -1;
    // Keys are read only once cur_time has advanced by 100000: after a poll at 500000, a call at
    // 550000 skips the read and one at 600000 does it. Otherwise key stays -1 and matches no test
    // below.
    if (cur_time - g_run.last_key_poll >= 100000 && !g_opt.run_as_daemon) {
        key = read_key();
        g_run.last_key_poll = cur_time;
    }
    if (key == 'q') {
        rlog(AV_LOG_INFO, "\n\n[q] command received. Exiting.\n\n");
        return AVERROR_EXIT;
    }
    if (key == '+')
        setRunLogLevel(runLogLevel() + 10);
    if (key == '-')
        setRunLogLevel(runLogLevel() - 10);
    if (key == 's')
        g_opt.qp_hist ^= 1;
    if (key == 'h') {
        // Cycles through off, packet dump, packet plus hex dump, and off again. The log level goes
        // to debug in all three states.
        if (g_opt.do_hex_dump) {
            g_opt.do_hex_dump = g_opt.do_pkt_dump = 0;
        } else if (g_opt.do_pkt_dump) {
            g_opt.do_hex_dump = 1;
        } else {
            g_opt.do_pkt_dump = 1;
        }
        setRunLogLevel(AV_LOG_DEBUG);
    }
    if (key == 'c' || key == 'C') {
        char buf[4096], target[64], command[256], arg[256] = {0};
        double time;
        int k, n = 0;
        fprintf(stderr, "\nEnter command: <target>|all <time>|-1 <command>[ <argument>]\n");
        int i = 0;
        struct termios tty;
        bool echo = tcgetattr(0, &tty) == 0;
        if (echo) {
            tty.c_lflag |= ECHO;
            tcsetattr(0, TCSANOW, &tty);
        }
        // read_key gives -1 while nothing has been typed, so the loop keeps polling until a line
        // ending, end of input (0) or a full buffer.
        while ((k = read_key()) != '\n' && k != '\r' && i < int(sizeof(buf)) - 1)
            if (k > 0)
                buf[i++] = char(k);
            else if (k == 0)
                break;
        buf[i] = 0;
        if (echo) {
            tty.c_lflag &= ~ECHO;
            tcsetattr(0, TCSANOW, &tty);
        }
        fprintf(stderr, "\n");
        // "volume -1 volume 0.5" gives target "volume", time -1, command "volume" and arg "0.5",
        // so n is 4. Without an argument n is 3 and arg keeps its initial empty text.
        if (k > 0 && (n = sscanf(buf, "%63[^ ] %lf %255[^ ] %255[^\n]", target, &time, command, arg)) >= 3) {
            rlog(AV_LOG_DEBUG, "Processing command target:%s time:%f command:%s arg:%s", target, time, command, arg);
            for (auto& fg : g_run.filtergraphs) {
                if (!fg->graph)
                    continue;
                // A negative time sends the command now, to the first matching filter for 'c' and
                // to all for 'C'. A time of 0 or more queues it, which only 'C' can do.
                if (time < 0) {
                    char res[4096];
                    int ret = avfilter_graph_send_command(fg->graph, target, command, arg, res, sizeof(res),
                                                          key == 'c' ? AVFILTER_CMD_FLAG_ONE : 0);
                    fprintf(stderr, "Command reply for stream %d: ret:%d res:\n%s", fg->index, ret, res);
                } else if (key == 'c') {
                    fprintf(stderr, "Queing commands only on filters supporting the specific command is unsupported\n");
                } else {
                    int ret = avfilter_graph_queue_command(fg->graph, target, command, arg, 0, time);
                    if (ret < 0)
                        fprintf(stderr, "Queing command failed with error %s\n", errText(ret).c_str());
                }
            }
        } else {
            rlog(AV_LOG_ERROR, "Parse error, at least 3 arguments were expected, only %d given in string '%s'\n", n,
                 buf);
        }
    }
    if (key == 'd' || key == 'D') {
        int debug = 0;
        if (key == 'D') {
            debug = g_run.input_streams.empty() ? 0 : g_run.input_streams[0]->dec_ctx->debug << 1;
            if (!debug)
                debug = 1;
            // Skips the 0x40 bit: a value of 32 doubles to 64, which is passed over, and 128 is
            // used.
            while (debug & 0x40)
                debug = debug << 1;
        } else {
            char buf[32];
            int k, i = 0;
            while ((k = read_key()) != '\n' && k != '\r' && i < int(sizeof(buf)) - 1)
                if (k > 0)
                    buf[i++] = char(k);
                else if (k == 0)
                    break;
            buf[i] = 0;
            fprintf(stderr, "\n");
            if (k <= 0 || sscanf(buf, "%d", &debug) != 1)
                fprintf(stderr, "error parsing debug value\n");
        }
        for (auto& ist : g_run.input_streams)
            ist->dec_ctx->debug = debug;
        for (auto& ost : g_run.output_streams)
            ost->enc_ctx->debug = debug;
        if (debug)
            setRunLogLevel(AV_LOG_DEBUG);
        fprintf(stderr, "debug=%d\n", debug);
    }
    if (key == '?') {
        fprintf(stderr, "key    function\n"
                        "?      show this help\n"
                        "+      increase verbosity\n"
                        "-      decrease verbosity\n"
                        "c      Send command to first matching filter supporting it\n"
                        "C      Send/Que command to all matching filters\n"
                        "D      cycle through available debug modes\n"
                        "h      dump packets/hex press to cycle through the 3 states\n"
                        "q      quit\n"
                        "s      Show QP histogram\n");
    }
    return 0;
}

} // namespace ffcmd

using namespace ffcmd;

void ffmpeg_command_request_stop(const char* tag)
{
    if (!tag)
        return;
    std::lock_guard<std::mutex> lock(g_tagMutex);
    // Comparing and queueing under one lock leaves no gap: a request for a run still waiting on
    // g_runMutex is kept in the list, and that run picks it up when it starts.
    if (g_currentTag == tag) {
        received_sigterm.store(SIGTERM);
        received_nb_signals.fetch_add(1);
    } else {
        g_stopRequests.emplace_back(tag);
    }
}

int ffmpeg_command_main(int argc, char** argv, const char* tag)
{
    if (argc < 1 || !argv)
        return 1;
    std::lock_guard<std::mutex> runLock(g_runMutex);

    // Every run starts from the defaults; nothing of the previous run stays.
    g_opt = GlobalOptions{};
    g_run = RunState{};
    resetCmdutils();
    // The order matters. The counters are cleared before the tag is published, so a request that
    // sees the tag cannot be wiped out. Older requests are taken after that, so one that came
    // earlier is found in the list.
    received_sigterm.store(0);
    received_nb_signals.store(0);
    g_run.tag = tag ? tag : "";
    {
        std::lock_guard<std::mutex> lock(g_tagMutex);
        g_currentTag = g_run.tag;
    }
    if (takeStopRequest(g_run.tag)) {
        received_sigterm.store(SIGTERM);
        received_nb_signals.fetch_add(1);
    }

    int status = 0;
    try {
        register_exit(ffmpeg_cleanup);
        parse_loglevel(argc, argv, ffmpeg_options);
        if (argc > 1 && !strcmp(argv[1], "-d")) {
            g_opt.run_as_daemon = 1;
            g_cmd.silent = true;
            // Drops "-d" by letting it take the place of the program name, so the option parser
            // does not see it.
            argc--;
            argv++;
        }
        show_banner(argc, argv, ffmpeg_options);

        int ret = ffmpeg_parse_options(argc, argv, tag);
        if (ret < 0)
            exit_program(1);
        if (g_run.output_files.empty() && g_run.input_files.empty()) {
            show_usage();
            rlog(AV_LOG_WARNING, "Use -h to get full help or, even better, run 'man %s'\n", "ffmpeg");
            exit_program(1);
        }
        if (g_run.output_files.empty()) {
            rlog(AV_LOG_FATAL, "At least one output file must be specified\n");
            exit_program(1);
        }
        // Evaluated after parsing because open_input_file clears stdin_interaction when the media
        // itself comes through a pipe.
        g_run.interactive = g_opt.stdin_interaction && !g_opt.run_as_daemon && isatty(0);
        term_init();
        g_run.cpu_start_us = getutime();
        if (transcode(tag) < 0)
            exit_program(1);
        if (g_opt.do_benchmark)
            rlog(AV_LOG_INFO, "bench: utime=%0.3fs\n", (getutime() - g_run.cpu_start_us) / 1000000.0);
        rlog(AV_LOG_DEBUG, "%" PRIu64 " frames successfully decoded, %" PRIu64 " decoding errors\n", g_run.decode_ok,
             g_run.decode_errors);
        // The factor 2 cancels out, so this asks whether errors exceed their allowed share. With 1
        // good frame, 3 errors and a rate of 0.5 it compares 6 with 4 and ends with 69. With no
        // frames at all, 0 > 0 is false.
        if (2 * g_run.decode_errors > (g_run.decode_ok + g_run.decode_errors) * 2 * g_opt.max_error_rate)
            exit_program(69);
        // A failed write or trailer fails the run; so does a stop request.
        if (g_run.failed && !g_run.main_return_code)
            g_run.main_return_code = 1;
        if (received_sigterm.load())
            g_run.main_return_code = 255;
        status = g_run.main_return_code;
        ffmpeg_cleanup(status);
    } catch (const RunExit& e) {
        status = e.code;
    }
    // Reached after a RunExit as well, so a fatal error also releases files, codecs and the
    // terminal before the tables go.
    ffmpeg_cleanup(status);
    freeTables();
    closeReport();
    uninit_opts();
    {
        std::lock_guard<std::mutex> lock(g_tagMutex);
        g_currentTag.clear();
    }
    return status;
}
