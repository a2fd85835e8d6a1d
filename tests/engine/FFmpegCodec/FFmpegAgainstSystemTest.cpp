// The runner's command lines run twice, through the in-process runner and
// through the system's ffmpeg command, and their outputs compared: streams,
// packets, durations, start times and, where the encoders are
// deterministic, the decoded frames.

#include "Core/FFmpegCodec/Command/FFMpegCommand.h"

#include "MediaFixture.h"
#include "RunHelpers.h"
#include "support/ChildProcess.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace {

// What is compared for one stream. Type, codec and bit rate come from the container, the packet
// count and times from reading the file through, and frames and hash from decoding it.
struct StreamFacts {
    std::string type;   // "video", "audio"
    std::string codec;
    int packets = 0;
    int frames = 0;     // decoded
    double start = 0;   // first presentation time, seconds
    double duration = 0;
    // 0 when the file does not state one.
    int64_t bitRate = 0;
    uint64_t hash = 1469598103934665603ull; // FNV-1a of the decoded pictures or samples
};

// When the file could not be opened, opened is false and the list is empty.
struct FileFacts {
    bool opened = false;
    std::vector<StreamFacts> streams;
};

// Carries the hash on from call to call, so the order of the bytes counts but not how they are
// split over calls. Frames with the same content in another order give another hash.
void mix(uint64_t& hash, const uint8_t* data, size_t size)
{
    for (size_t i = 0; i < size; ++i) {
        hash ^= data[i];
        hash *= 1099511628211ull;
    }
}

// Adds one decoded frame to the stream's count and hash, leaving out padding bytes.
void hashFrame(StreamFacts& s, const AVFrame* f)
{
    ++s.frames;
    // Sound frames have no width, which tells the two kinds apart.
    if (f->width > 0) {
        // Pictures are read as 8-bit 4:2:0. At 96 by 54 the first plane is 96 by 54 and the two
        // others 48 by 27 each; NV12 has one second plane with both colours interleaved, 96 bytes
        // by 27 rows.
        const int planes = f->format == AV_PIX_FMT_NV12 ? 2 : 3;
        for (int p = 0; p < planes && f->data[p]; ++p) {
            // Halves are rounded up, as FFmpeg does for odd sizes: 5 rows of brightness have 3
            // rows of colour.
            const int h = p == 0 ? f->height : (f->height + 1) / 2;
            const int w = p == 0 ? f->width : (f->width + 1) / 2 * (planes == 2 ? 2 : 1);
            // Row by row, because linesize may be larger than the picture's width and the bytes
            // between are not part of the picture.
            for (int y = 0; y < h; ++y)
                mix(s.hash, f->data[p] + size_t(y) * size_t(f->linesize[p]), size_t(w));
        }
    } else {
        // The bytes of one channel: 1024 float samples make 4096.
        const int bytes = av_get_bytes_per_sample(AVSampleFormat(f->format)) * f->nb_samples;
        const bool planar = av_sample_fmt_is_planar(AVSampleFormat(f->format));
        // Planar sound has one buffer per channel. Interleaved sound has a single buffer, longer
        // by the number of channels.
        for (int c = 0; c < (planar ? f->ch_layout.nb_channels : 1); ++c)
            mix(s.hash, f->extended_data[c], size_t(bytes) * (planar ? 1 : size_t(f->ch_layout.nb_channels)));
    }
}

// Reads the file once from start to end, counting and decoding as it goes, then flushes the
// decoders and turns the times into seconds.
FileFacts factsOf(const QString& path)
{
    FileFacts facts;
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, QFile::encodeName(path).constData(), nullptr, nullptr) != 0)
        return facts;
    avformat_find_stream_info(format, nullptr);
    facts.opened = true;
    // Indexed like the streams. An entry is null where no decoder was found or it did not open;
    // such a stream still has its packets counted, but no frames.
    std::vector<AVCodecContext*> decoders;
    std::vector<int64_t> first, last;
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVCodecParameters* par = format->streams[i]->codecpar;
        StreamFacts s;
        // The name is null for an unknown type, and a std::string must not be made from null.
        s.type = av_get_media_type_string(par->codec_type) ? av_get_media_type_string(par->codec_type) : "?";
        s.codec = avcodec_get_name(par->codec_id);
        s.bitRate = par->bit_rate;
        facts.streams.push_back(s);
        const AVCodec* codec = avcodec_find_decoder(par->codec_id);
        AVCodecContext* decoder = codec ? avcodec_alloc_context3(codec) : nullptr;
        if (decoder) {
            avcodec_parameters_to_context(decoder, par);
            decoder->thread_count = 1;
            // avcodec_free_context also sets the pointer to null, and that null is what goes into
            // the list.
            if (avcodec_open2(decoder, codec, nullptr) < 0)
                avcodec_free_context(&decoder);
        }
        decoders.push_back(decoder);
        // Starting at the far ends lets the first timed packet replace both values. A stream
        // without any keeps INT64_MAX, which is tested below.
        first.push_back(INT64_MAX);
        last.push_back(INT64_MIN);
    }
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    // One packet may yield no frame or several, so frames are taken until the decoder has none
    // ready.
    const auto drain = [&](size_t i) {
        while (avcodec_receive_frame(decoders[i], frame) >= 0) {
            hashFrame(facts.streams[i], frame);
            av_frame_unref(frame);
        }
    };
    while (av_read_frame(format, packet) >= 0) {
        const auto i = size_t(packet->stream_index);
        StreamFacts& s = facts.streams[i];
        ++s.packets;
        const int64_t pts = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
        if (pts != AV_NOPTS_VALUE) {
            // Smallest and largest rather than first and last read: with B-frames, packets come in
            // decoding order and not in order of display.
            first[i] = std::min(first[i], pts);
            last[i] = std::max(last[i], pts + packet->duration);
        }
        if (decoders[i] && avcodec_send_packet(decoders[i], packet) >= 0)
            drain(i);
        av_packet_unref(packet);
    }
    for (size_t i = 0; i < decoders.size(); ++i) {
        if (decoders[i]) {
            // A null packet tells the decoder that the input has ended. Without it the frames it
            // still holds back for reordering would be missing from count and hash.
            avcodec_send_packet(decoders[i], nullptr);
            drain(i);
        }
        // Each stream counts time in its own unit, so the ticks are scaled stream by stream.
        const double tb = av_q2d(format->streams[i]->time_base);
        if (first[i] != INT64_MAX) {
            facts.streams[i].start = double(first[i]) * tb;
            facts.streams[i].duration = double(last[i] - first[i]) * tb;
        }
        avcodec_free_context(&decoders[i]);
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avformat_close_input(&format);
    return facts;
}

// Empty when no ffmpeg is on the search path; the test is then skipped.
QString systemFfmpeg()
{
    return QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
}

// One command line to run both ways.
struct Line {
    const char* name;
    // Arguments after "ffmpeg"; "IN" and "OUT" stand for the input and output.
    std::vector<std::string> args;
    const char* extension;
    bool deterministic; // the decoded frames must match
};

// Replaces only arguments that are exactly "IN" or "OUT", so one list serves both runs with
// different output files.
std::vector<std::string> substituted(const std::vector<std::string>& args, const std::string& in,
                                     const std::string& out)
{
    std::vector<std::string> result;
    for (const std::string& a : args)
        result.push_back(a == "IN" ? in : a == "OUT" ? out : a);
    return result;
}

} // namespace

TEST(FFmpegAgainstSystem, TheRunnersOutputsMatchTheSystemCommands)
{
    const QString ffmpeg = systemFfmpeg();
    if (ffmpeg.isEmpty())
        GTEST_SKIP() << "the system's ffmpeg command is not installed (scripts/install-deps.sh installs it)";
    const QDir folder(testsupport::makeTempFolder("against"));
    const QString input = folder.filePath("input.mp4");
    fixture::VideoSpec spec;
    spec.width = 96;
    spec.height = 54;
    spec.fps = 25;
    spec.seconds = 3.0;
    spec.sampleRate = 44100;
    spec.channels = 2;
    ASSERT_TRUE(fixture::makeVideo(input, spec));

    // The keep-range builder's own line, 0.5 s to 2 s.
    QStringList keep = FFMpegCommand::splitCommand(
        FFMpegCommand::keepRangeCommand(QStringLiteral("IN"), FFMpegTimeRange::seconds(0.5, 1.5), QStringLiteral("OUT")));
    // The line starts with the program's name, which the table's argument lists leave out.
    keep.removeFirst();
    std::vector<std::string> keepArgs;
    for (const QString& a : keep)
        keepArgs.push_back(a.toStdString());

    // The lines marked true use stream copies or encoders held to repeatable settings, such as
    // mpeg4 at a fixed quality on one thread. The keep-range line encodes with libx264 under the
    // builder's own options, so its frames are counted but their content is not compared.
    const std::vector<Line> lines = {
        {"copy to TS", {"-i", "IN", "-c", "copy", "-y", "OUT"}, "ts", true},
        {"copy to TS without mux delay", {"-i", "IN", "-c", "copy", "-muxdelay", "0", "-muxpreload", "0", "-y", "OUT"},
         "ts", true},
        {"AAC extraction", {"-i", "IN", "-vn", "-c:a", "aac", "-y", "OUT"}, "m4a", true},
        {"MP3 extraction", {"-i", "IN", "-vn", "-y", "OUT"}, "mp3", true},
        {"-ss on the output",
         {"-i", "IN", "-ss", "1.3", "-c:v", "mpeg4", "-q:v", "5", "-threads", "1", "-c:a", "copy", "-y", "OUT"},
         "mp4", true},
        {"-t cut", {"-i", "IN", "-t", "2", "-c:v", "mpeg4", "-q:v", "5", "-threads", "1", "-an", "-y", "OUT"}, "mp4",
         true},
        {"keep range", keepArgs, "mp4", false},
        // The constant-rate mode duplicates (30 fps from 25) and drops (10 fps), and -frame_drop_threshold drops
        // frames that fall behind their slot.
        {"constant rate up",
         {"-i", "IN", "-r", "30", "-vsync", "cfr", "-c:v", "mpeg4", "-q:v", "5", "-threads", "1", "-an", "-y", "OUT"},
         "mp4", true},
        {"constant rate down",
         {"-i", "IN", "-r", "10", "-c:v", "mpeg4", "-q:v", "5", "-threads", "1", "-an", "-f", "avi", "-y", "OUT"}, "avi",
         true},
        {"frame drop threshold",
         {"-i", "IN", "-r", "30", "-vsync", "cfr", "-frame_drop_threshold", "-1.1", "-c:v", "mpeg4", "-q:v", "5",
          "-threads", "1", "-an", "-y", "OUT"},
         "mp4", true},
    };
    int n = 0;
    for (const Line& line : lines) {
        SCOPED_TRACE(line.name);
        // The number gives each line its own pair of files, and the two suffixes keep the outputs
        // of the two runs apart.
        const std::string stem = folder.filePath(QStringLiteral("line%1").arg(++n)).toStdString();
        const std::string ours = stem + "-runner." + line.extension;
        const std::string theirs = stem + "-ffmpeg." + line.extension;

        // The runner takes a full argument vector, with the program's name first.
        std::vector<std::string> runner{"ffmpeg"};
        for (const std::string& a : substituted(line.args, input.toStdString(), ours))
            runner.push_back(a);
        // The messages are collected in one shared place. Clearing them makes a failure show those
        // of this line alone.
        runhelpers::messages().clear();
        ffcmd::setMessageSink(runhelpers::captureSink);
        const int status = runhelpers::run(runner);
        // Taken off before the assertion, which may leave the function.
        ffcmd::setMessageSink(nullptr);
        ASSERT_EQ(status, 0) << runhelpers::messages();

        // Keeps the command from reading the terminal and from printing anything but errors. These
        // options do not touch the output file.
        QStringList system{"-nostdin", "-hide_banner", "-loglevel", "error"};
        for (const std::string& a : substituted(line.args, input.toStdString(), theirs))
            system << QString::fromStdString(a);
        // Not a QProcess: see ChildProcess.h.
        testsupport::ChildProcess process;
        ASSERT_TRUE(process.start(ffmpeg, system, QString::fromStdString(stem + "-ffmpeg.log")));
        ASSERT_EQ(process.wait(60), 0) << process.output().toStdString();

        const FileFacts a = factsOf(QString::fromStdString(ours));
        const FileFacts b = factsOf(QString::fromStdString(theirs));
        ASSERT_TRUE(a.opened && b.opened);
        // Fatal, because the loop uses one index for both lists.
        ASSERT_EQ(a.streams.size(), b.streams.size());
        for (size_t i = 0; i < a.streams.size(); ++i) {
            SCOPED_TRACE("stream " + std::to_string(i) + " (" + b.streams[i].type + ")");
            EXPECT_EQ(a.streams[i].type, b.streams[i].type);
            EXPECT_EQ(a.streams[i].codec, b.streams[i].codec);
            EXPECT_EQ(a.streams[i].packets, b.streams[i].packets);
            EXPECT_EQ(a.streams[i].frames, b.streams[i].frames);
            // Times may differ by a millisecond, a small part of the 40 ms a picture lasts at 25
            // frames a second.
            EXPECT_NEAR(a.streams[i].start, b.streams[i].start, 0.001);
            EXPECT_NEAR(a.streams[i].duration, b.streams[i].duration, 0.001);
            // Compared within a tenth, and only where the system's file states a rate.
            if (b.streams[i].bitRate > 0)
                EXPECT_NEAR(double(a.streams[i].bitRate), double(b.streams[i].bitRate), 0.1 * double(b.streams[i].bitRate));
            if (line.deterministic)
                EXPECT_EQ(a.streams[i].hash, b.streams[i].hash);
        }
    }
}

// A cut of 2 s at 25 frames a second holds 50 frames, whichever builder made it.
TEST(FFmpegAgainstSystem, ACutHoldsTheFramesOfItsLength)
{
    // Needs no system command: the expected numbers follow from the length and rate of the cut.
    const QDir folder(testsupport::makeTempFolder("cut"));
    const QString input = folder.filePath("input.mp4");
    fixture::VideoSpec spec;
    spec.fps = 25;
    spec.seconds = 3.0;
    ASSERT_TRUE(fixture::makeVideo(input, spec));
    const QString out = folder.filePath("cut.mp4");
    // From 0.4 s for 2.0 s ends at 2.4 s, inside the 3 s input, so the cut is limited by its own
    // length. The program's name stays in the list here, as the runner wants it first.
    QStringList args = FFMpegCommand::splitCommand(
        FFMpegCommand::keepRangeCommand(input, FFMpegTimeRange::seconds(0.4, 2.0), out));
    std::vector<std::string> argv;
    for (const QString& a : args)
        argv.push_back(a.toStdString());
    ASSERT_EQ(runhelpers::run(argv), 0);
    const FileFacts facts = factsOf(out);
    ASSERT_TRUE(facts.opened);
    ASSERT_FALSE(facts.streams.empty());
    EXPECT_EQ(facts.streams[0].type, "video");
    // 2.0 s * 25 = 50, with one packet for each picture. One more or one fewer would mean that the
    // cut's start or end is a frame off.
    EXPECT_EQ(facts.streams[0].packets, 50);
    EXPECT_NEAR(facts.streams[0].duration, 2.0, 0.001);
}
