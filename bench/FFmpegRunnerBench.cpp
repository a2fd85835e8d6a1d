// Times the in-process ffmpeg command on its two kinds of work against their
// floors in the same run: a stream-copy remux (floor: a bare read/write loop
// of the libraries) and a keep-range re-encode (floor: decoding and encoding
// the same frames directly). Last line: key=value pairs.

#include "Core/FFmpegCodec/Command/ffmpeg_run.h"

#include "../tests/engine/FFmpegCodec/MediaFixture.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
}

#include <QDir>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Seconds on the steady clock, whose zero point is arbitrary: use the difference of two readings,
// not one by itself.
double now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The arguments come by value because argv points straight into these strings' buffers: they are
// this call's own writable copies and stay alive until the command returns.
int runCommand(std::vector<std::string> args)
{
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    // argv ends with a null entry as main's does, but the count passed on leaves it out:
    // {"ffmpeg", "-i", in} gives a count of 3 and four pointers.
    argv.push_back(nullptr);
    return ffmpeg_command_main(int(args.size()), argv.data(), "bench");
}

// The floor of a remux: every packet read and written, nothing else.
bool bareRemux(const std::string& in, const std::string& out)
{
    AVFormatContext* ic = nullptr;
    if (avformat_open_input(&ic, in.c_str(), nullptr, nullptr) < 0)
        return false;
    avformat_find_stream_info(ic, nullptr);
    AVFormatContext* oc = nullptr;
    avformat_alloc_output_context2(&oc, nullptr, nullptr, out.c_str());
    for (unsigned i = 0; i < ic->nb_streams; i++) {
        AVStream* st = avformat_new_stream(oc, nullptr);
        avcodec_parameters_copy(st->codecpar, ic->streams[i]->codecpar);
        // A tag copied from the input may not be valid in the output container; zero lets the
        // muxer choose its own.
        st->codecpar->codec_tag = 0;
        st->time_base = ic->streams[i]->time_base;
    }
    avio_open(&oc->pb, out.c_str(), AVIO_FLAG_WRITE);
    bool ok = avformat_write_header(oc, nullptr) >= 0;
    AVPacket* pkt = av_packet_alloc();
    while (ok && av_read_frame(ic, pkt) >= 0) {
        // The time base set on the output stream is a request that writing the header may change,
        // so the timestamps are converted here, after it, from the value the stream then holds.
        av_packet_rescale_ts(pkt, ic->streams[pkt->stream_index]->time_base, oc->streams[pkt->stream_index]->time_base);
        // This call takes over the packet's reference and leaves the packet blank, so the loop
        // needs no unref.
        av_interleaved_write_frame(oc, pkt);
    }
    av_write_trailer(oc);
    av_packet_free(&pkt);
    // The output was opened by avio_open, and freeing the context does not close it; it has to be
    // closed while the context still holds the pointer, and after the trailer is written.
    avio_closep(&oc->pb);
    avformat_free_context(oc);
    avformat_close_input(&ic);
    return ok;
}

// The floor of the re-encode: the video decoded and encoded with libx264, no muxing.
bool bareReencode(const std::string& in)
{
    AVFormatContext* ic = nullptr;
    if (avformat_open_input(&ic, in.c_str(), nullptr, nullptr) < 0)
        return false;
    avformat_find_stream_info(ic, nullptr);
    int vi = av_find_best_stream(ic, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    AVStream* st = ic->streams[vi];
    const AVCodec* dc = avcodec_find_decoder(st->codecpar->codec_id);
    AVCodecContext* dec = avcodec_alloc_context3(dc);
    avcodec_parameters_to_context(dec, st->codecpar);
    avcodec_open2(dec, dc, nullptr);
    const AVCodec* ec = avcodec_find_encoder_by_name("libx264");
    AVCodecContext* enc = avcodec_alloc_context3(ec);
    // Decoded frames go to the encoder with no scaler between, so size, pixel format and time base
    // have to agree with what the decoder delivers.
    enc->width = dec->width;
    enc->height = dec->height;
    enc->pix_fmt = AV_PIX_FMT_YUV420P;
    enc->time_base = st->time_base;
    avcodec_open2(enc, ec, nullptr);
    AVPacket* pkt = av_packet_alloc();
    AVPacket* out = av_packet_alloc();
    AVFrame* f = av_frame_alloc();
    // Sends one frame and drops the packets that are ready. A null frame starts the encoder's
    // flush, and the same loop then empties it.
    auto encodeAll = [&](AVFrame* frame) {
        avcodec_send_frame(enc, frame);
        while (avcodec_receive_packet(enc, out) >= 0)
            av_packet_unref(out);
    };
    while (av_read_frame(ic, pkt) >= 0) {
        if (pkt->stream_index == vi) {
            avcodec_send_packet(dec, pkt);
            while (avcodec_receive_frame(dec, f) >= 0) {
                f->pts = f->best_effort_timestamp;
                encodeAll(f);
                av_frame_unref(f);
            }
        }
        av_packet_unref(pkt);
    }
    // A null packet makes the decoder give up the frames it still holds. This has to come before
    // the encoder's flush, after which the encoder accepts no more frames.
    avcodec_send_packet(dec, nullptr);
    while (avcodec_receive_frame(dec, f) >= 0) {
        encodeAll(f);
        av_frame_unref(f);
    }
    encodeAll(nullptr);
    av_frame_free(&f);
    av_packet_free(&pkt);
    av_packet_free(&out);
    avcodec_free_context(&dec);
    avcodec_free_context(&enc);
    avformat_close_input(&ic);
    return true;
}

// Returns the shortest run, the one least disturbed by other work on the machine: runs of 0.31,
// 0.28 and 0.30 s give 0.28.
template <class F>
double best(int reps, F&& f)
{
    double b = 1e9;
    for (int i = 0; i < reps; i++) {
        const double t0 = now();
        f();
        b = std::min(b, now() - t0);
    }
    return b;
}

} // namespace

int main()
{
    ffcmd::setMessageSink([](int, const char*) {});
    av_log_set_level(AV_LOG_ERROR);
    QTemporaryDir tmp;
    const std::string dir = tmp.path().toStdString();
    const std::string in = dir + "/in.mp4";
    fixture::VideoSpec spec;
    spec.width = 640;
    spec.height = 360;
    spec.fps = 30;
    spec.seconds = 10;
    spec.sampleRate = 48000;
    spec.channels = 2;
    if (!fixture::makeVideo(QString::fromStdString(in), spec)) {
        fprintf(stderr, "fixture failed\n");
        return 1;
    }
    const int reps = 3;
    const double copyRunner = best(reps, [&] { runCommand({"ffmpeg", "-i", in, "-c", "copy", "-y", dir + "/c.mp4"}); });
    const double copyFloor = best(reps, [&] { bareRemux(in, dir + "/f.mp4"); });
    const double encRunner = best(reps, [&] {
        // The range spans the fixture's full 10 s (300 frames at 30 fps) and -an drops the sound,
        // so the command encodes the same pictures as the floor, which skips audio packets.
        runCommand({"ffmpeg", "-ss", "00:00:00.000", "-i", in, "-t", "00:00:10.000", "-an", "-c:v", "libx264", "-y",
                    dir + "/e.mp4"});
    });
    const double encFloor = best(reps, [&] { bareReencode(in); });
    // A ratio is the command's time over its floor's: 0.012 s against 0.010 s prints 1.20, a fifth
    // more than the bare library calls.
    printf("remux_runner_s=%.4f remux_floor_s=%.4f remux_ratio=%.2f encode_runner_s=%.4f encode_floor_s=%.4f "
           "encode_ratio=%.2f\n",
           copyRunner, copyFloor, copyRunner / copyFloor, encRunner, encFloor, encRunner / encFloor);
    return 0;
}
