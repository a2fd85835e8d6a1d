// The option framework and the option table of the in-process command, and
// the entry's behaviour across runs.

#include "MediaFixture.h"

#include "RunHelpers.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ffcmd;
using runhelpers::Argv;
using runhelpers::run;

namespace {

// This is the same string that the other tests reach through runhelpers::messages(), so text from
// an earlier test may be in it until SetUp clears it.
std::string& g_optionMessages = runhelpers::messages();

// The order matters, because the tests index octx.groups by it: 0 holds outputs and 1 holds
// inputs. An input group is closed by -i and its argument; outputs have no such option, so a bare
// file name closes them.
const OptionGroupDef kGroups[] = {{"output file", nullptr, OPT_OUTPUT}, {"input file", "i", OPT_INPUT}};

// Unlike a fixture with a ready input, this one only makes a folder and installs the sink. Several
// tests parse options without any media, so those that do run on a file make their own.
class FFmpegOptionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_optionMessages.clear();
        setMessageSink(runhelpers::captureSink);
        dir = testsupport::makeTempFolder("ffopt").toStdString();
    }
    // The sink outlives a single run, so it is removed after each test, including one that an
    // ASSERT ended early.
    void TearDown() override { setMessageSink(nullptr); }
    std::string dir;
};

} // namespace

// The command line is split without opening a file, so the names in it need not exist. Options
// collect until a file closes their group: -ss goes to in.mp4, the next three to out.mp4, and the
// rest up to second.m4a to that output, apart from the global ones.
TEST_F(FFmpegOptionsTest, SplitsIntoGlobalInputAndOutputGroups)
{
    Argv v({"ffmpeg", "-y", "-ss", "2", "-i", "in.mp4", "-c:v", "libx264", "-b:v", "300k", "-t", "1.5",
            "out.mp4", "-vn", "-nostdin", "-strict", "experimental", "second.m4a"});
    OptionParseContext octx;
    // The last argument is the number of entries in kGroups. The groups come back in the order of
    // that table, not in the order of the command line.
    ASSERT_EQ(split_commandline(&octx, v.argc(), v.argv(), ffmpeg_options, kGroups, 2), 0);
    ASSERT_EQ(octx.groups[1].groups.size(), 1u);
    ASSERT_EQ(octx.groups[0].groups.size(), 2u);
    EXPECT_EQ(octx.groups[1].groups[0].arg, "in.mp4");
    // Although -y stands before -ss, it is not counted here, since global options are kept in a
    // list of their own.
    ASSERT_EQ(octx.groups[1].groups[0].opts.size(), 1u);
    EXPECT_EQ(octx.groups[1].groups[0].opts[0].key, "ss");
    const OptionGroup& out0 = octx.groups[0].groups[0];
    EXPECT_EQ(out0.arg, "out.mp4");
    ASSERT_EQ(out0.opts.size(), 3u); // c:v, b:v (a table option with a specifier) and t
    EXPECT_EQ(out0.opts[0].key, "c:v");
    EXPECT_EQ(out0.opts[1].key, "b:v");
    // No -sws_flags was given, so this value is the default that each group's scaler dictionary
    // starts with.
    EXPECT_STREQ(av_dict_get(out0.sws_dict, "flags", nullptr, 0)->value, "bicubic");
    const OptionGroup& out1 = octx.groups[0].groups[1];
    EXPECT_EQ(out1.arg, "second.m4a");
    // The name strict is a codec option of the libraries, so it goes into the group's codec
    // dictionary. The table options of the group are kept in opts.
    EXPECT_STREQ(av_dict_get(out1.codec_opts, "strict", nullptr, 0)->value, "experimental");
    // -y and -nostdin are global
    ASSERT_EQ(octx.global_opts.opts.size(), 2u);
    // The key keeps its no prefix, and the negation shows in the value, which is 0. Global options
    // keep their order, so this entry follows -y.
    EXPECT_EQ(octx.global_opts.opts[1].key, "nostdin");
    EXPECT_EQ(octx.global_opts.opts[1].val, "0");
    // The context owns the groups and their dictionaries, so the strings read from them above must
    // not be used after this call.
    uninit_parse_context(&octx);
}

// The cases differ in their return value as well as in the message: an unknown option gives
// AVERROR_OPTION_NOT_FOUND, while a missing or bad argument gives AVERROR(EINVAL).
TEST_F(FFmpegOptionsTest, SplittingErrors)
{
    struct Case {
        std::vector<std::string> args;
        int ret;
        const char* message;
    } cases[] = {
        {{"ffmpeg", "-i"}, AVERROR(EINVAL), "Missing argument for option 'i'."},
        {{"ffmpeg", "-i", "a.mp4", "-t"}, AVERROR(EINVAL), "Missing argument for option 't'."},
        {{"ffmpeg", "-bogus_option", "1", "o.mp4"}, AVERROR_OPTION_NOT_FOUND, "Unrecognized option 'bogus_option'."},
        {{"ffmpeg", "-i", "a.mp4", "-sws_flags", "nonsense", "o.mp4"}, AVERROR(EINVAL),
         "Error parsing option 'sws_flags' with argument 'nonsense'."},
    };
    for (auto& c : cases) {
        g_optionMessages.clear();
        Argv v(c.args);
        // Each case parses into a new context, so groups begun before one error can't mix with the
        // next command line.
        OptionParseContext octx;
        EXPECT_EQ(split_commandline(&octx, v.argc(), v.argv(), ffmpeg_options, kGroups, 2), c.ret) << c.message;
        EXPECT_NE(g_optionMessages.find(c.message), std::string::npos) << g_optionMessages;
        // A failed split may have filled part of the context, so it is released in the error cases
        // too.
        uninit_parse_context(&octx);
    }
}

// The first table follows aliases into the codec dictionary, the second follows forwarding options
// into the lists of OptionsContext. A plain b is taken as video and warns, while ab says audio by
// its name and becomes b:a.
TEST_F(FFmpegOptionsTest, AliasesBecomeTheirPerStreamOptions)
{
    struct Case {
        const char* opt;
        const char* arg;
        const char* key;      // expected codec dictionary key, or empty
        const char* warning;  // expected warning, or empty
    } cases[] = {
        {"b", "1000k", "b:v", "Please use -b:a or -b:v, -b is ambiguous"},
        {"ab", "128k", "b:a", ""},
        {"profile", "main", "profile:v", "Please use -profile:a or -profile:v"},
    };
    for (auto& c : cases) {
        g_optionMessages.clear();
        OptionGroup g;
        OptionsContext o;
        // The reset ties the context to its group. Codec options parsed through o then land in
        // g.codec_opts, which is why the checks read the dictionary from g.
        resetOptionsContext(&o, &g);
        ASSERT_GE(parse_option(&o, c.opt, c.arg, ffmpeg_options), 0);
        const AVDictionaryEntry* e = av_dict_get(g.codec_opts, c.key, nullptr, 0);
        // The entry is tested before its value is read, since a lookup without a match gives null.
        ASSERT_NE(e, nullptr) << c.opt;
        EXPECT_STREQ(e->value, c.arg);
        if (*c.warning)
            EXPECT_NE(g_optionMessages.find(c.warning), std::string::npos) << c.opt;
        else
            EXPECT_EQ(g_optionMessages.find("ambiguous"), std::string::npos) << c.opt;
        // The group is made anew for each case, so its dictionary is freed by hand before g goes
        // out of scope.
        av_dict_free(&g.codec_opts);
    }
    // Forwarding options become per-stream list entries with their specifier.
    struct Fwd {
        const char* opt;
        const char* arg;
        // A pointer to a member lets one loop check lists of different names. vcodec, acodec and
        // scodec all write to codec_names and differ only in their specifier.
        SpecifierList OptionsContext::*list;
        const char* spec;
    } fwd[] = {
        {"vcodec", "libx264", &OptionsContext::codec_names, "v"},
        {"acodec", "aac", &OptionsContext::codec_names, "a"},
        {"scodec", "copy", &OptionsContext::codec_names, "s"},
        {"vbsf", "h264_mp4toannexb", &OptionsContext::bitstream_filters, "v"},
        {"absf", "aac_adtstoasc", &OptionsContext::bitstream_filters, "a"},
        {"vtag", "avc1", &OptionsContext::codec_tags, "v"},
        {"vf", "scale=32:18", &OptionsContext::filters, "v"},
        {"af", "volume=2", &OptionsContext::filters, "a"},
        {"vframes", "7", &OptionsContext::max_frames, "v"},
        {"qscale:a", "3", &OptionsContext::qscale, "a"},
        {"qscale", "3", &OptionsContext::qscale, "v"},
    };
    for (auto& c : fwd) {
        OptionGroup g;
        OptionsContext o;
        resetOptionsContext(&o, &g);
        ASSERT_GE(parse_option(&o, c.opt, c.arg, ffmpeg_options), 0) << c.opt;
        // The case's member pointer picks the list out of this context. A qscale without a
        // specifier must be stored as v, while qscale:a keeps its a.
        const SpecifierList& l = o.*c.list;
        // Exactly one entry is required before l[0] is read. The context is new for each option,
        // so the entry can't stem from another one.
        ASSERT_EQ(l.size(), 1u) << c.opt;
        EXPECT_EQ(l[0].specifier, c.spec) << c.opt;
    }
}

// The values of a case are applied in turn to the same options, so the order in a list matters.
// After drop the method is 255 and a following 1 leaves it there, but a name still replaces a
// number: 2 and then cfr gives 1. Upper case names are accepted too.
TEST_F(FFmpegOptionsTest, VsyncValues)
{
    struct Case {
        std::vector<const char*> args;
        int method;
    } cases[] = {
        {{"cfr"}, 1}, {{"VFR"}, 2}, {{"passthrough"}, 0}, {{"drop"}, 255}, {{"1"}, 1},
        {{"drop", "1"}, 255}, // once set, a number no longer changes it
        {{"2", "cfr"}, 1},
    };
    for (auto& c : cases) {
        // Since an earlier value can block a later number, each case must start from default
        // options.
        g_opt = GlobalOptions{};
        for (const char* a : c.args)
            ASSERT_GE(parse_option(nullptr, "vsync", a, ffmpeg_options), 0);
        EXPECT_EQ(g_opt.video_sync_method, c.method) << c.args[0];
    }
    // The options are shared by the whole process, so the last case's method is cleared for the
    // tests that follow.
    g_opt = GlobalOptions{};
}

// The input has two streams, video 0:0 and audio 0:1, so 0:2 matches nothing. Maps act in order: 0
// takes both streams and -0:0 then removes the video, while 0:a before 0:v puts the audio first.
// With a trailing ? the unmatched map is passed over.
TEST_F(FFmpegOptionsTest, MapsSelectStreams)
{
    const std::string in = dir + "/in.mp4";
    ASSERT_TRUE(fixture::makeVideo(QString::fromStdString(in), fixture::VideoSpec{}));
    struct Case {
        std::vector<std::string> maps;
        int status;
        QStringList streams;
        const char* message;
    } cases[] = {
        {{"0:1"}, 0, {"audio:aac"}, ""},
        {{"0"}, 0, {"video:h264", "audio:aac"}, ""},
        {{"0", "-0:0"}, 0, {"audio:aac"}, ""},
        {{"0:a", "0:v"}, 0, {"audio:aac", "video:h264"}, ""},
        {{"0:2?", "0:0"}, 0, {"video:h264"}, ""},
        {{"0:2"}, 1, {}, "Stream map '0:2' matches no streams.\nTo ignore this, add a trailing '?' to the map."},
        {{"3"}, 1, {}, "Invalid input file index: 3."},
    };
    int n = 0;
    for (auto& c : cases) {
        g_optionMessages.clear();
        // Each case writes a file of its own. The check that a refused map leaves no output would
        // fail if an earlier case had used the name.
        const std::string out = dir + "/map" + std::to_string(n++) + ".mkv";
        std::vector<std::string> args = {"ffmpeg", "-i", in};
        for (auto& m : c.maps) {
            args.push_back("-map");
            args.push_back(m);
        }
        for (auto x : {"-c", "copy", "-y"})
            args.push_back(x);
        // The output name comes last because the maps and the copy options apply to the file that
        // follows them.
        args.push_back(out);
        EXPECT_EQ(run(args), c.status) << c.maps[0];
        if (*c.message)
            EXPECT_NE(g_optionMessages.find(c.message), std::string::npos) << g_optionMessages;
        // The streams are compared with their order, since it follows the maps. A refused map must
        // fail before any output file is created.
        if (c.status == 0)
            EXPECT_EQ(fixture::probe(QString::fromStdString(out)).streams, c.streams) << c.maps[0];
        else
            EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(out)));
    }
}

TEST_F(FFmpegOptionsTest, EntryReportsUsageAndMissingOutput)
{
    EXPECT_EQ(run({"ffmpeg"}), 1);
    EXPECT_NE(g_optionMessages.find("usage: ffmpeg [options]"), std::string::npos);
    EXPECT_NE(g_optionMessages.find("Use -h to get full help or, even better, run 'man ffmpeg'"), std::string::npos);
    const std::string in = dir + "/in.mp4";
    ASSERT_TRUE(fixture::makeVideo(QString::fromStdString(in), fixture::VideoSpec{}));
    g_optionMessages.clear();
    EXPECT_EQ(run({"ffmpeg", "-i", in}), 1);
    EXPECT_NE(g_optionMessages.find("At least one output file must be specified"), std::string::npos);
    // The command named an input, so the empty list shows that the shared run state is cleared on
    // the failing path as well.
    EXPECT_TRUE(g_run.input_files.empty());
    g_optionMessages.clear();
    // Asking for the version is complete in itself: the run succeeds without an input or an
    // output, unlike the two before.
    EXPECT_EQ(run({"ffmpeg", "-hide_banner", "-version"}), 0);
    EXPECT_NE(g_optionMessages.find("libavcodec"), std::string::npos);
}

// Options live in shared state, so each run must start from defaults. The runs use the same files
// on purpose: a leftover -y would overwrite out.m4a in the second run, and a leftover quiet level
// would hide its message.
TEST_F(FFmpegOptionsTest, RunsDoNotInheritEachOthersOptions)
{
    const std::string in = dir + "/in.mp4";
    ASSERT_TRUE(fixture::makeVideo(QString::fromStdString(in), fixture::VideoSpec{}));
    const std::string out = dir + "/out.m4a";
    // First run: -y, a silent log level.
    EXPECT_EQ(run({"ffmpeg", "-loglevel", "quiet", "-y", "-i", in, "-vn", "-c:a", "copy", out}), 0);
    EXPECT_TRUE(g_optionMessages.empty()) << g_optionMessages;
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(out)));
    // Second run without -y: the existing output is kept, the log speaks again.
    const auto before = QFileInfo(QString::fromStdString(out)).lastModified();
    EXPECT_EQ(run({"ffmpeg", "-i", in, "-vn", "-c:a", "copy", out}), 1);
    EXPECT_NE(g_optionMessages.find("already exists. Exiting."), std::string::npos) << g_optionMessages;
    EXPECT_EQ(QFileInfo(QString::fromStdString(out)).lastModified(), before);
    // -y and -n together are refused.
    g_optionMessages.clear();
    EXPECT_EQ(run({"ffmpeg", "-y", "-n", "-i", in, "-vn", "-c:a", "copy", out}), 1);
    EXPECT_NE(g_optionMessages.find("Error, both -y and -n supplied. Exiting."), std::string::npos);
    // An output never replaces an input, even with -y.
    g_optionMessages.clear();
    // Input and output are the same path here, and opening it for writing would empty the file
    // being read. Probing it afterwards shows that it is still a readable media file.
    EXPECT_EQ(run({"ffmpeg", "-y", "-i", in, "-c", "copy", in}), 1);
    EXPECT_TRUE(fixture::probe(QString::fromStdString(in)).ok);
}

TEST_F(FFmpegOptionsTest, StatusLinesAndCopyTimesOnAudioOnlyOutput)
{
    const std::string in = dir + "/in.mp4";
    fixture::VideoSpec spec;
    // The cut starts at 1 s and lasts 1.5 s, so it ends at 2.5 s. The longer input makes sure that
    // -t ends the output and not the end of the file.
    spec.seconds = 3.5;
    ASSERT_TRUE(fixture::makeVideo(QString::fromStdString(in), spec));
    const std::string out = dir + "/part.m4a";
    // Both -ss and -t stand after the input, so they apply to the output, and the copied packets
    // before 1 s are dropped.
    EXPECT_EQ(run({"ffmpeg", "-i", in, "-vn", "-c:a", "copy", "-ss", "1", "-t", "1.5", "-y", out}), 0);
    // The last status line: audio only, no frame count.
    const size_t pos = g_optionMessages.rfind("size=");
    // The status is printed repeatedly during a run, so the search goes from the end. Without a
    // match, pos could not serve as a start below.
    ASSERT_NE(pos, std::string::npos);
    EXPECT_EQ(g_optionMessages.find("frame="), std::string::npos);
    // Only the whole second is compared, since the fraction depends on which audio packet comes
    // last.
    EXPECT_NE(g_optionMessages.find("time=00:00:01.", pos), std::string::npos) << g_optionMessages.substr(pos, 120);
    const auto p = fixture::probe(QString::fromStdString(out));
    // Copying can cut only between packets, not inside one, so the duration may miss 1.5 s
    // slightly.
    EXPECT_NEAR(p.duration, 1.5, 0.15);
}

TEST_F(FFmpegOptionsTest, EncodesWithFiltersSizesAndFrameLimits)
{
    const std::string in = dir + "/in.mp4";
    ASSERT_TRUE(fixture::makeVideo(QString::fromStdString(in), fixture::VideoSpec{}));
    const std::string out = dir + "/small.mkv";
    EXPECT_EQ(run({"ffmpeg", "-i", in, "-vf", "hflip", "-s", "48x26", "-vframes", "7", "-c:v", "mpeg4", "-c:a",
                   "pcm_s16le", "-ar", "11025", "-ac", "2", "-y", out}),
              0)
        << g_optionMessages;
    const auto p = fixture::probe(QString::fromStdString(out));
    EXPECT_EQ(p.streams, QStringList({"video:mpeg4", "audio:pcm_s16le"}));
    // The test input has mono sound, so two channels at 11025 Hz can only come from -ac and -ar,
    // which make the run convert the audio before encoding it.
    EXPECT_EQ(p.sampleRate, 11025);
    EXPECT_EQ(p.channels, 2);
    // -vf with two outputs is refused.
    g_optionMessages.clear();
    // A simple filter chain links one decoded stream to one encoder. split makes two outputs from
    // its input, so there would be no place for the second.
    EXPECT_EQ(run({"ffmpeg", "-i", in, "-an", "-vf", "split[a][b]", "-y", dir + "/bad.mkv"}), 1);
    EXPECT_NE(g_optionMessages.find("was expected to have exactly 1 input and 1 output. However, it had 1 input(s) and >1 output(s)"),
              std::string::npos)
        << g_optionMessages;
    // copy and filters together are refused.
    g_optionMessages.clear();
    // Filters work on decoded frames, while copy passes packets on undecoded, so the run refuses
    // the pair instead of ignoring one of them.
    EXPECT_EQ(run({"ffmpeg", "-i", in, "-c:v", "copy", "-vf", "hflip", "-y", dir + "/bad2.mkv"}), 1);
    EXPECT_NE(g_optionMessages.find("Filtering and streamcopy cannot be used together."), std::string::npos);
}

TEST_F(FFmpegOptionsTest, ComplexGraphFeedsAnEncoder)
{
    const std::string in = dir + "/in.mp4";
    ASSERT_TRUE(fixture::makeVideo(QString::fromStdString(in), fixture::VideoSpec{}));
    const std::string out = dir + "/graph.mkv";
    // The label [v] ties the end of the graph to the -map option. An explicit map also turns off
    // the automatic choice of streams, so the audio of the input must not appear in the output.
    EXPECT_EQ(run({"ffmpeg", "-i", in, "-filter_complex", "[0:v]scale=32:18,vflip[v]", "-map", "[v]", "-c:v",
                   "mpeg4", "-y", out}),
              0)
        << g_optionMessages;
    EXPECT_EQ(fixture::probe(QString::fromStdString(out)).streams, QStringList({"video:mpeg4"}));
}

TEST_F(FFmpegOptionsTest, HardwareRequestFallsBackToSoftware)
{
    const std::string in = dir + "/in.mp4";
    ASSERT_TRUE(fixture::makeVideo(QString::fromStdString(in), fixture::VideoSpec{}));
    // A machine may have no such hardware, so the request counts as a wish: the run must succeed
    // and give the same kind of output with or without it. The test does not check which decoder
    // did the work.
    for (const char* h : {"auto", "vaapi", "none"}) {
        const std::string out = dir + "/hw_" + h + ".mkv";
        EXPECT_EQ(run({"ffmpeg", "-hwaccel", h, "-i", in, "-an", "-c:v", "mpeg4", "-y", out}), 0) << h << g_optionMessages;
        EXPECT_EQ(fixture::probe(QString::fromStdString(out)).streams, QStringList({"video:mpeg4"})) << h;
    }
    g_optionMessages.clear();
    // Only hardware that can't be used leads to the fallback. A name that the command does not
    // know ends the run.
    EXPECT_EQ(run({"ffmpeg", "-hwaccel", "nonesuch", "-i", in, "-y", dir + "/x.mkv"}), 1);
    EXPECT_NE(g_optionMessages.find("Unrecognized hwaccel: nonesuch."), std::string::npos);
}

TEST_F(FFmpegOptionsTest, ProgressTargetGetsKeyValueLines)
{
    const std::string in = dir + "/in.mp4";
    ASSERT_TRUE(fixture::makeVideo(QString::fromStdString(in), fixture::VideoSpec{}));
    const std::string progress = dir + "/progress.txt";
    // -nostats turns off the usual status line, so the file is checked without relying on it. The
    // 30 frames of the input are copied, which gives the final frame=30.
    EXPECT_EQ(run({"ffmpeg", "-progress", progress, "-nostats", "-i", in, "-c", "copy", "-y", dir + "/p.mkv"}), 0);
    QFile f(QString::fromStdString(progress));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    for (const char* key : {"frame=30\n", "out_time_ms=", "total_size=", "speed=", "progress=end\n"})
        EXPECT_TRUE(text.contains(key)) << key << "\n" << text.toStdString();
    // The target receives a block of lines per report, and a reader can tell from progress=end
    // that no further block follows. It must therefore be the last line of the file.
    EXPECT_TRUE(text.endsWith("progress=end\n"));
}

TEST_F(FFmpegOptionsTest, ConstantRateRepeatsAndDropsFramesPerRun)
{
    const std::string in = dir + "/in.mp4";
    ASSERT_TRUE(fixture::makeVideo(QString::fromStdString(in), fixture::VideoSpec{})); // 30 frames at 12 fps
    struct Case {
        const char* rate;
        // The ranges leave room for how the first and last frames are rounded. At 24 fps the 2.5 s
        // need about 60 frames, so about 30 of the 30 read are repeated; at 6 fps about 15 remain
        // and 15 are dropped. A dupMin of -1 marks the case that must print no counters.
        int dupMin, dupMax, dropMin, dropMax;
    } cases[] = {
        {"24", 27, 31, 0, 0},
        {"6", 0, 0, 13, 16},
        {"12", -1, -1, -1, -1}, // nothing repeated or dropped: the counters of the runs before do not show
    };
    int n = 0;
    for (auto& c : cases) {
        g_optionMessages.clear();
        const std::string out = dir + "/rate" + std::to_string(n++) + ".mp4";
        ASSERT_EQ(run({"ffmpeg", "-i", in, "-an", "-r", c.rate, "-c:v", "mpeg4", "-y", out}), 0) << g_optionMessages;
        // Counters grow during the run, so the last status line is the one that holds the totals.
        const size_t pos = g_optionMessages.rfind(" dup=");
        // This case is settled before the check below, which requires the counters to be present.
        if (c.dupMin < 0) {
            EXPECT_EQ(pos, std::string::npos) << c.rate;
            continue;
        }
        ASSERT_NE(pos, std::string::npos) << c.rate;
        int dup = -1, drop = -1;
        // sscanf returns how many numbers it read, so 2 means that both counters were found; with
        // fewer, the comparisons below would use the starting -1.
        ASSERT_EQ(sscanf(g_optionMessages.c_str() + pos, " dup=%d drop=%d", &dup, &drop), 2);
        EXPECT_GE(dup, c.dupMin) << c.rate;
        EXPECT_LE(dup, c.dupMax) << c.rate;
        EXPECT_GE(drop, c.dropMin) << c.rate;
        EXPECT_LE(drop, c.dropMax) << c.rate;
    }
}

TEST_F(FFmpegOptionsTest, TextSubtitlesAreReencoded)
{
    const std::string in = dir + "/in.mp4";
    ASSERT_TRUE(fixture::makeVideo(QString::fromStdString(in), fixture::VideoSpec{}));
    const std::string ass = dir + "/s.ass";
    ASSERT_TRUE(fixture::makeAss(QString::fromStdString(ass)));
    const std::string out = dir + "/with_subs.mp4";
    // The maps take both streams of the video first and the subtitles after them, which fixes the
    // order expected below. MP4 holds text subtitles as mov_text, so the ASS lines are converted,
    // while video and audio are copied.
    EXPECT_EQ(run({"ffmpeg", "-i", in, "-i", ass, "-map", "0", "-map", "1", "-c:v", "copy", "-c:a", "copy", "-c:s",
                   "mov_text", "-metadata:s:s:0", "language=fra", "-y", out}),
              0)
        << g_optionMessages;
    const auto p = fixture::probe(QString::fromStdString(out));
    EXPECT_EQ(p.streams, QStringList({"video:h264", "audio:aac", "subtitle:mov_text"}));
    EXPECT_EQ(p.language, "fra");
    const std::string srt = dir + "/s.srt";
    // No codec is given here, so the subtitle format follows from the .srt extension of the
    // output.
    EXPECT_EQ(run({"ffmpeg", "-i", ass, "-y", srt}), 0) << g_optionMessages;
    QFile f(QString::fromStdString(srt));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // SRT writes milliseconds after a comma. The line shows that the time from 0.5 s to 1.5 s came
    // through the conversion.
    EXPECT_TRUE(f.readAll().contains("00:00:00,500 --> 00:00:01,500"));
}

TEST_F(FFmpegOptionsTest, SeveralInputsAreReadAlikeWhateverTheirQueueSize)
{
    const std::string video = dir + "/v.mp4", audio = dir + "/a.m4a";
    fixture::VideoSpec spec;
    // Without sound in the first file, each input has one stream: output stream 0 is the video and
    // stream 1 the audio of the other file.
    spec.audio = false;
    ASSERT_TRUE(fixture::makeVideo(QString::fromStdString(video), spec));
    ASSERT_TRUE(fixture::makeAudio(QString::fromStdString(audio), 1.5, 44100, 2));
    // Options stand in front of the -i they belong to, so the two inputs can be given different
    // ones. The result is the text of the hash file, or an empty array if it can't be opened.
    const auto hashes = [&](const std::vector<std::string>& videoOpts, const std::vector<std::string>& audioOpts,
                            const std::string& name) {
        std::vector<std::string> a = {"ffmpeg"};
        a.insert(a.end(), videoOpts.begin(), videoOpts.end());
        a.insert(a.end(), {"-i", video});
        a.insert(a.end(), audioOpts.begin(), audioOpts.end());
        // framemd5 writes one line per packet with its stream index, times and hash. Equal files
        // therefore mean the same packets with the same times in the same order.
        a.insert(a.end(), {"-i", audio, "-map", "0:v", "-map", "1:a", "-c", "copy", "-f", "framemd5", "-y", dir + "/" + name});
        // An EXPECT is used because ASSERT returns without a value, which a lambda that returns an
        // array does not allow.
        EXPECT_EQ(run(a), 0) << g_optionMessages;
        QFile f(QString::fromStdString(dir + "/" + name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    // A queue of one packet makes a reader wait as soon as it is one ahead, while 64 lets it run
    // on. The size may change the timing of the threads but not the order in the output.
    const QByteArray small = hashes({"-thread_queue_size", "1"}, {"-thread_queue_size", "1"}, "q1.txt");
    const QByteArray large = hashes({"-thread_queue_size", "64"}, {"-thread_queue_size", "64"}, "q64.txt");
    EXPECT_EQ(small, large);
    // The newline before the index ties the match to the start of a line, so the same characters
    // inside a line are not counted.
    EXPECT_EQ(small.count("\n0, "), 30); // every video packet
    const int audioPackets = small.count("\n1, ");
    // 1.5 s at 44100 Hz are 66150 samples, which makes about 65 packets of 1024. The bound stays a
    // little below, as the exact count depends on the encoder.
    EXPECT_GT(audioPackets, 60); // 1.5 s of 1024-sample frames
    // A looping input is read on the run's thread beside the other's reader.
    const QByteArray looped = hashes({"-stream_loop", "1"}, {"-thread_queue_size", "1"}, "loop.txt");
    // One loop means one extra pass over the video, so its 30 packets appear twice. The other
    // input does not loop and keeps its count.
    EXPECT_EQ(looped.count("\n0, "), 60);
    EXPECT_EQ(looped.count("\n1, "), audioPackets);
}

TEST_F(FFmpegOptionsTest, AutomaticInputFiltersFollowTheOptions)
{
    const std::string in = dir + "/in.mp4";
    ASSERT_TRUE(fixture::makeVideo(QString::fromStdString(in), fixture::VideoSpec{})); // 30 frames at 12 fps
    struct Case {
        // Position gives an option its meaning: before goes in front of -i and acts on the input,
        // after belongs to the output. The same -r as an output option would repeat frames and
        // keep the length of 2.5 s.
        std::vector<std::string> before, after;
        double duration;
        const char* message;
    } cases[] = {
        // A forced input rate numbers the frames anew: 30 frames at 24 fps.
        {{"-r", "24"}, {"-an", "-c:v", "mpeg4"}, 1.25, ""},
        {{}, {"-vn", "-vol", "512", "-c:a", "pcm_s16le"}, 2.5, "-vol is forwarded to lavfi similarly to -af volume=2.000000."},
        {{}, {"-vn", "-async", "1", "-c:a", "pcm_s16le"}, 2.5,
         "-async is forwarded to lavfi similarly to -af aresample=async=1:first_pts=0."},
    };
    int n = 0;
    for (auto& c : cases) {
        g_optionMessages.clear();
        const std::string out = dir + "/auto" + std::to_string(n++) + ".mkv";
        std::vector<std::string> a = {"ffmpeg"};
        a.insert(a.end(), c.before.begin(), c.before.end());
        a.insert(a.end(), {"-i", in});
        a.insert(a.end(), c.after.begin(), c.after.end());
        a.insert(a.end(), {"-y", out});
        ASSERT_EQ(run(a), 0) << g_optionMessages;
        // 30 frames at 24 fps last 1.25 s; the audio cases keep the 2.5 s of the input. The
        // counter has already gone up, so a failure text of 1 means the first case.
        EXPECT_NEAR(fixture::probe(QString::fromStdString(out)).duration, c.duration, 0.1) << n;
        EXPECT_NE(g_optionMessages.find(c.message), std::string::npos) << g_optionMessages;
    }
}

// An option of the wrong kind ends the run: maxrate is for encoders but stands before the input,
// and skip_frame is for decoders but stands before the output. cutoff is a proper encoding option
// for audio, and with -an no stream takes it, so the run succeeds and only reports it.
TEST_F(FFmpegOptionsTest, CodecOptionsNoStreamTookAreReported)
{
    const std::string in = dir + "/in.mp4";
    ASSERT_TRUE(fixture::makeVideo(QString::fromStdString(in), fixture::VideoSpec{}));
    const std::string out = dir + "/unused.mkv";
    struct Case {
        std::vector<std::string> before, after;
        int status;
        // The messages contain the paths of this test's files, so they are built as strings at run
        // time and can't be plain literals.
        std::string message;
    } cases[] = {
        {{"-maxrate", "100k"}, {}, 1, "Codec AVOption maxrate (maximum bitrate (in bits/s). Used for VBV together with "
                                      "bufsize.) specified for input file #0 (" + in + ") is not a decoding option."},
        {{}, {"-skip_frame", "nokey"}, 1, "specified for output file #0 (" + out + ") is not an encoding option."},
        {{}, {"-cutoff", "1000"}, 0, "Codec AVOption cutoff (set cutoff bandwidth) specified for output file #0 (" +
                                         out + ") has not been used for any stream. The most likely reason is either "
                                               "wrong type (e.g. a video option with no video streams) or that it is "
                                               "a private option of some encoder which was not actually used"},
    };
    for (auto& c : cases) {
        g_optionMessages.clear();
        std::vector<std::string> a = {"ffmpeg"};
        a.insert(a.end(), c.before.begin(), c.before.end());
        a.insert(a.end(), {"-i", in, "-an", "-c:v", "mpeg4"});
        a.insert(a.end(), c.after.begin(), c.after.end());
        // All cases share one output name, so -y keeps a file left by one of them from stopping
        // the next with a different error.
        a.insert(a.end(), {"-y", out});
        EXPECT_EQ(run(a), c.status) << c.message;
        EXPECT_NE(g_optionMessages.find(c.message), std::string::npos) << g_optionMessages;
    }
}
