// Options of the in-process command that change what a run reads and writes
// beside its outputs: preset files, two-pass logs, the video statistics file,
// the SDP description, dumped attachments, programs, metadata maps and forced
// key frames.

#include "MediaFixture.h"
#include "RunHelpers.h"
#include "support/TestSupport.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

using runhelpers::run;

namespace {

// This refers to the one string behind runhelpers::messages(), not a copy, so clearing it here
// empties the text that the capture sink fills. Tests clear it before a run whose messages they
// check, otherwise a search could find the text of an earlier run.
std::string& g_messages = runhelpers::messages();

// The first list is taken by value, so a shared one such as kSteadyMpeg4 stays unchanged when
// arguments are added to it. Calls are nested to keep command line order, where an option applies
// to the file that follows it.
std::vector<std::string> cat(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Returns false when the file can't be opened or the write comes up short. The file closes as f
// goes out of scope, so a run started after the call finds the text on disk.
bool writeFile(const std::string& path, const QByteArray& text)
{
    // Opening a file for writing does not create its folders, and data, home/.ffmpeg and avconv do
    // not exist until a file is written into them.
    QDir().mkpath(QFileInfo(QString::fromStdString(path)).path());
    QFile f(QString::fromStdString(path));
    return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
}

// A missing file and an empty one both give an empty array, so tests that need to know a file is
// absent ask QFileInfo::exists instead.
QByteArray readFile(const std::string& path)
{
    QFile f(QString::fromStdString(path));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Times (seconds, to 0.01) of the key frames of the first video stream.
std::vector<double> keyFrameTimes(const std::string& path)
{
    std::vector<double> t;
    AVFormatContext* ic = nullptr;
    // An unreadable file gives an empty list. That still fails the comparisons, because each
    // expected list that is compared starts with a key frame at 0.
    if (avformat_open_input(&ic, path.c_str(), nullptr, nullptr) < 0)
        return t;
    // The result is negative when the file has no video stream. The loop is then skipped, but the
    // packet and the context are still released below.
    const int v = av_find_best_stream(ic, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    AVPacket* pkt = av_packet_alloc();
    while (v >= 0 && av_read_frame(ic, pkt) >= 0) {
        // Rounding hides the time base of the container: frame 5 at 12 fps lies at 0.41667 s and
        // becomes 42 / 100, the same double as the literal 0.42. This is why the tests can compare
        // the lists exactly.
        if (pkt->stream_index == v && (pkt->flags & AV_PKT_FLAG_KEY))
            t.push_back(std::round(double(pkt->pts) * av_q2d(ic->streams[v]->time_base) * 100) / 100);
        // Each packet read holds a reference to its data, so it is released for skipped packets
        // too, before the next read reuses pkt.
        av_packet_unref(pkt);
    }
    av_packet_free(&pkt);
    avformat_close_input(&ic);
    // Packets arrive in decoding order, which can differ from the order of their times.
    std::sort(t.begin(), t.end());
    return t;
}

// Tags of a file: "g:KEY" for the file, "N:KEY" for stream N.
std::map<std::string, std::string> tags(const std::string& path)
{
    std::map<std::string, std::string> m;
    AVFormatContext* ic = nullptr;
    // A file that can't be opened gives an empty map, so a lookup of an expected tag fails but a
    // check for an absent one passes.
    if (avformat_open_input(&ic, path.c_str(), nullptr, nullptr) < 0)
        return m;
    // Passing the previous entry back in continues the search behind it, and a null result ends
    // the loop. Key and value are copied into strings because the dictionary goes away with the
    // context.
    auto add = [&](const std::string& prefix, AVDictionary* d) {
        for (const AVDictionaryEntry* e = nullptr; (e = av_dict_get(d, "", e, AV_DICT_IGNORE_SUFFIX));) {
            std::string key = e->key;
            // A container may store its tag names in another case than the command line gave, so
            // keys are lowered to let tests look up "0:comment" whatever the file holds.
            for (char& c : key)
                c = char(tolower(c));
            m[prefix + key] = e->value;
        }
    };
    add("g:", ic->metadata);
    for (unsigned i = 0; i < ic->nb_streams; i++)
        add(std::to_string(i) + ":", ic->streams[i]->metadata);
    avformat_close_input(&ic);
    return m;
}

// Sets an environment variable for the life of the object.
struct ScopedEnv {
    // Only the pointer to the name is kept, so the name must outlive the object, as a string
    // literal does. The value may be a temporary, since setenv copies it.
    ScopedEnv(const char* n, const std::string& v) : name(n)
    {
        // The old value is copied before setenv runs, because the pointer from getenv may no
        // longer be valid afterwards. The flag had tells a variable that was set but empty from
        // one that was not set at all.
        if (const char* old = getenv(n))
            saved = old, had = true;
        setenv(n, v.c_str(), 1);
    }
    // A variable that did not exist before is removed rather than left empty, since programs may
    // treat the two differently.
    ~ScopedEnv()
    {
        if (had)
            setenv(name, saved.c_str(), 1);
        else
            unsetenv(name);
    }
    const char* name;
    std::string saved;
    bool had = false;
};

// Each test starts with its own folder, a new in.mp4 and an empty message log. The sink is set for
// the whole command and not per run, so it is installed before each test and taken away after it.
class FFmpegOptionEffectsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_messages.clear();
        ffcmd::setMessageSink(runhelpers::captureSink);
        dir = testsupport::makeTempFolder("ffeffects").toStdString();
        in = dir + "/in.mp4";
        // The default spec gives 12 x 2.5 = 30 frames with key frames 0, 12 and 24, at 0, 1 and 2
        // s. The line counts and key frame times expected in the tests below follow from these
        // numbers.
        fixture::VideoSpec spec; // 96x54, 12 fps, 2.5 s, key frames every second, mono AAC
        ASSERT_TRUE(fixture::makeVideo(QString::fromStdString(in), spec));
    }
    // GoogleTest calls this even when an ASSERT ended SetUp or the test early, so the sink does
    // not stay installed.
    void TearDown() override { ffcmd::setMessageSink(nullptr); }
    std::string dir, in;
};

// mpeg4 without scene-cut key frames: only the first frame and the forced ones are key frames.
const std::vector<std::string> kSteadyMpeg4 = {"-c:v", "mpeg4", "-g", "1000", "-sc_threshold", "1000000000"};

} // namespace

// Each preset leaves a trace that the output or the log can show: a codec, a key frame distance or
// an error message. Three environment variables point the search at folders of the test, so
// presets installed on the machine do not decide the result.
TEST_F(FFmpegOptionEffectsTest, PresetFilesComeFromTheUsersFolders)
{
    const std::string data = dir + "/data", home = dir + "/home", avconv = dir + "/avconv";
    // The comment and the empty line must be skipped for the run to succeed. The file names the
    // codec itself, so the case that uses it passes no -c:v.
    ASSERT_TRUE(writeFile(data + "/small.ffpreset", "# every sixth frame a key frame\n\nvcodec=mpeg4\ng=6\n"));
    // The file name joins codec and preset name, and the line ends in CR LF. The debug message
    // checked at the end shows the value as '40k', without the carriage return.
    ASSERT_TRUE(writeFile(home + "/.ffmpeg/mpeg4-tiny.ffpreset", "b=40k\r\n"));
    ASSERT_TRUE(writeFile(data + "/bad.ffpreset", "novalue\n"));
    ASSERT_TRUE(writeFile(data + "/badopt.ffpreset", "nonesuch_opt=3\n"));
    ASSERT_TRUE(writeFile(dir + "/direct.txt", "vcodec=mpeg4\n"));
    // The -pre cases use this second kind of preset, found through AVCONV_DATADIR. The name keys
    // is found as mpeg4-keys.avpreset, while bad is found without a codec prefix.
    ASSERT_TRUE(writeFile(avconv + "/mpeg4-keys.avpreset", "g=6\n"));
    ASSERT_TRUE(writeFile(avconv + "/bad.avpreset", "x\n"));
    // The variables must stay set until the last run of the test, so the objects live in the test
    // body and not in the loop.
    ScopedEnv e1("FFMPEG_DATADIR", data), e2("HOME", home), e3("AVCONV_DATADIR", avconv);
    // With g=6 the key frames are 0, 6, 12, 18 and 24; divided by 12 fps this gives 0 to 2 s in
    // steps of 0.5. The next would be frame 30, just past the last one.
    const std::vector<double> everySixth = {0, 0.5, 1, 1.5, 2};
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* message;
        std::vector<double> keys; // empty: not checked
    } cases[] = {
        {{"-vpre", "small"}, 0, "", everySixth},
        {{"-fpre", dir + "/direct.txt"}, 0, "", {}},
        {{"-vpre", "nope"}, 1, "File for preset 'nope' not found", {}},
        {{"-vpre", "libx264-lossless_fast"}, 1, "Please use -preset <speed> -qp 0", {}},
        {{"-vpre", "bad"}, 1, "bad.ffpreset: Invalid syntax: 'novalue'", {}},
        {{"-vpre", "badopt"}, 1, "Invalid option or argument: 'nonesuch_opt=3', parsed as 'nonesuch_opt' = '3'", {}},
        {{"-c:v", "mpeg4", "-pre", "keys"}, 0, "", everySixth},
        {{"-c:v", "mpeg4", "-pre", "missing"}, 1, "Preset missing specified for stream 0:0, but could not be opened.", {}},
        {{"-c:v", "mpeg4", "-pre", "bad"}, 1, "Invalid line found in the preset file.", {}},
    };
    // The counter gives each case its own output, so no case can pass on a file that an earlier
    // one left behind.
    int n = 0;
    for (auto& c : cases) {
        g_messages.clear();
        const std::string out = dir + "/preset" + std::to_string(n++) + ".mkv";
        // The high scene change threshold keeps the encoder from adding key frames of its own,
        // which would disturb the times expected from the preset.
        std::vector<std::string> a = cat({"ffmpeg", "-i", in, "-an", "-sc_threshold", "1000000000"}, c.args);
        // A wrong status ends the test here, since the checks below need the output of a
        // successful run. The text after the check names the preset and shows the log.
        ASSERT_EQ(run(cat(a, {"-y", out})), c.status) << c.args[1] << g_messages;
        EXPECT_NE(g_messages.find(c.message), std::string::npos) << c.args[1] << g_messages;
        // The first two cases give no codec on the command line, so mpeg4 in the output shows that
        // the vcodec line of the preset was applied.
        if (c.status == 0) {
            EXPECT_EQ(fixture::probe(QString::fromStdString(out)).streams, QStringList({"video:mpeg4"})) << c.args[1];
        }
        if (!c.keys.empty()) {
            EXPECT_EQ(keyFrameTimes(out), c.keys) << c.args[1];
        }
    }
    // The codec's own preset in HOME/.ffmpeg was read.
    g_messages.clear();
    // Lowering the bit rate leaves no clear mark on so small a file, so this run logs at debug
    // level and the test looks for the line that reports the option being set.
    ASSERT_EQ(run({"ffmpeg", "-loglevel", "debug", "-i", in, "-an", "-c:v", "mpeg4", "-vpre", "tiny", "-y",
                   dir + "/tiny.mkv"}),
              0);
    EXPECT_NE(g_messages.find("mpeg4-tiny.ffpreset]: set 'b' = '40k'"), std::string::npos);
}

TEST_F(FFmpegOptionEffectsTest, TwoPassEncodingWritesThenReadsItsLog)
{
    const std::string prefix = dir + "/two";
    // The pass number is used both as the option's value and in the output name, so the passes
    // write pass1.mkv and pass2.mkv. The maps are a parameter because they decide the index of the
    // video stream, and with it the name of the log.
    const auto pass = [&](const char* n, const std::string& logPrefix, const std::vector<std::string>& maps) {
        std::vector<std::string> a = cat({"ffmpeg", "-i", in}, maps);
        a = cat(a, {"-c:v", "mpeg4", "-b:v", "400k", "-c:a", "copy", "-pass", n, "-passlogfile", logPrefix, "-y",
                    dir + "/pass" + n + ".mkv"});
        return run(a);
    };
    // The video is output stream 1 here: the log is named after it.
    ASSERT_EQ(pass("1", prefix, {"-map", "0:a", "-map", "0:v"}), 0) << g_messages;
    const QByteArray log = readFile(prefix + "-1.log");
    EXPECT_EQ(log.count('\n'), 30) << log.left(200).toStdString(); // a line per frame
    // Stream 0 is the copied audio, which has no encoder and so writes no statistics.
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(prefix + "-0.log")));
    // The second pass needs the log of the first and must use the same maps. With the video at
    // another index it would look for a log of another name.
    ASSERT_EQ(pass("2", prefix, {"-map", "0:a", "-map", "0:v"}), 0) << g_messages;
    EXPECT_EQ(fixture::probe(QString::fromStdString(dir + "/pass2.mkv")).streams,
              QStringList({"audio:aac", "video:mpeg4"}));
    g_messages.clear();
    // Without maps the video becomes output stream 0, which is why the error names missing-0.log
    // here and not missing-1.log.
    EXPECT_EQ(pass("2", dir + "/missing", {}), 1);
    EXPECT_NE(g_messages.find("Error reading log file '" + dir + "/missing-0.log' for pass-2 encoding"),
              std::string::npos)
        << g_messages;
    // libx264 keeps its statistics itself, under the same name.
    ASSERT_EQ(run({"ffmpeg", "-i", in, "-an", "-c:v", "libx264", "-preset", "ultrafast", "-pass", "1",
                   "-passlogfile", dir + "/x264", "-y", dir + "/x264.mkv"}),
              0)
        << g_messages;
    // x264 starts its statistics file with an #options: line, so this start shows that the encoder
    // wrote the file itself. With -an the video is stream 0, hence x264-0.log.
    EXPECT_TRUE(readFile(dir + "/x264-0.log").startsWith("#options:"));
}

TEST_F(FFmpegOptionEffectsTest, VideoStatisticsFileHasALinePerFrame)
{
    const std::string stats = dir + "/v.log";
    ASSERT_EQ(run(cat({"ffmpeg", "-vstats_file", stats, "-i", in, "-an"}, cat(kSteadyMpeg4, {"-y", dir + "/v.mkv"}))), 0)
        << g_messages;
    // Each line ends with a newline, so splitting gives one empty piece after the last line: 30
    // frames make 31 pieces.
    const QList<QByteArray> lines = readFile(stats).split('\n');
    // This has to stop the test on a mismatch, because the code below reads the lines by index up
    // to 29.
    ASSERT_EQ(lines.size(), 31); // 30 lines and the end
    // Numbers are padded to a fixed width, so the pattern allows several spaces before them. The
    // anchors at both ends make it cover the whole line, so an extra field would fail as well.
    const QRegularExpression line(R"(^frame= +\d+ q= *[\d.]+ f_size= +\d+ s_size= +\d+kB time= [\d.]+ )"
                                  R"(br= +[\d.]+kbits/s avg_br= +[\d.]+kbits/s type= [IP]$)");
    for (int i = 0; i < 30; i++)
        EXPECT_TRUE(line.match(QString::fromUtf8(lines[i])).hasMatch()) << lines[i].toStdString();
    // Counting starts at 1, not 0. The space after the number matters in these checks: without it,
    // 1 would also match 10 to 19.
    EXPECT_TRUE(lines[0].startsWith("frame=     1 ")) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].endsWith("type= I"));
    EXPECT_TRUE(lines[29].startsWith("frame=    30 ")) << lines[29].toStdString();
    EXPECT_TRUE(lines[29].endsWith("type= P"));
    // -vstats names the file after the time of day; a later run starts without it.
    ffcmd::g_opt = ffcmd::GlobalOptions{};
    // The option fills the shared g_opt and needs no per-file context, so null is passed. Parsing
    // it directly shows the name without a run that would write such a file into the current
    // folder.
    ASSERT_GE(ffcmd::parse_option(nullptr, "vstats", "1", ffcmd::ffmpeg_options), 0);
    // Only the shape is checked, vstats_ and six digits, as the test can't know the second in
    // which the option was parsed.
    EXPECT_TRUE(QRegularExpression(R"(^vstats_\d{6}\.log$)")
                    .match(QString::fromStdString(ffcmd::g_opt.vstats_filename))
                    .hasMatch())
        << ffcmd::g_opt.vstats_filename;
    // The reset keeps the file name out of the options that later tests in the same process start
    // from.
    ffcmd::g_opt = ffcmd::GlobalOptions{};
}

TEST_F(FFmpegOptionEffectsTest, SdpDescriptionGoesToItsFile)
{
    const std::string sdp = dir + "/s.sdp";
    ASSERT_EQ(run({"ffmpeg", "-sdp_file", sdp, "-i", in, "-c", "copy", "-y", dir + "/s.mkv"}), 0) << g_messages;
    const QByteArray text = readFile(sdp);
    // The description itself starts at v=0, the first line of any SDP text; the SDP: line before
    // it is part of what the option writes. One m= line is expected for each of the two copied
    // streams.
    EXPECT_TRUE(text.startsWith("SDP:\nv=0")) << text.toStdString();
    EXPECT_TRUE(text.contains("m=video ")) << text.toStdString();
    EXPECT_TRUE(text.contains("m=audio ")) << text.toStdString();
    // Without the option nothing is written.
    QFile::remove(QString::fromStdString(sdp));
    ASSERT_EQ(run({"ffmpeg", "-i", in, "-c", "copy", "-y", dir + "/s.mkv"}), 0);
    // The file was removed before this second run, so finding it now would mean that the option
    // had carried over from the run before.
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(sdp)));
}

TEST_F(FFmpegOptionEffectsTest, AttachmentsAreDumpedByNameOrTag)
{
    // The length is given because the text holds control bytes and is to include the literal's
    // closing zero byte: 27 characters and the zero make 28. The dump must match byte for byte, so
    // treating the attachment as text would show.
    const QByteArray payload("font bytes \x01\x02\x03 of seventeen", 28);
    ASSERT_TRUE(writeFile(dir + "/font.bin", payload));
    const std::string withTag = dir + "/att.mkv", withPath = dir + "/att_path.mkv";
    // Both files carry the same bytes and differ only in the filename tag. The Matroska muxer
    // needs a mimetype on an attachment, so one is set along with the name.
    for (auto& [file, name] : {std::pair{withTag, std::string("font.bin")}, std::pair{withPath, std::string("../evil.bin")}})
        ASSERT_EQ(run({"ffmpeg", "-i", in, "-attach", dir + "/font.bin", "-metadata:s:t",
                       "mimetype=application/octet-stream", "-metadata:s:t", "filename=" + name, "-c", "copy", "-y",
                       file}),
                  0)
            << g_messages;
    const std::string work = dir + "/work";
    QDir().mkpath(QString::fromStdString(work));
    // The current folder belongs to the whole process, so it is remembered here and put back at
    // the end of the test.
    const QString cwd = QDir::currentPath();
    // Names taken from a tag are relative, so the dumped files land in this folder. All checks
    // until it is changed back are EXPECTs: an ASSERT would leave the test early and keep later
    // tests in the wrong folder.
    QDir::setCurrent(QString::fromStdString(work));
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string written; // the file that holds the attachment afterwards
        const char* message;
    } cases[] = {
        {{"-dump_attachment:t", dir + "/given.bin", "-i", withTag}, 0, dir + "/given.bin", ""},
        {{"-dump_attachment:t", "", "-i", withTag}, 0, work + "/font.bin", ""},
        // A tag naming another folder only gives the file its name.
        {{"-dump_attachment:t", "", "-i", withPath}, 0, work + "/evil.bin", ""},
        {{"-dump_attachment:v", "", "-i", withTag}, 1, "", "No filename specified and no 'filename' tagin stream #0:0."},
    };
    for (auto& c : cases) {
        g_messages.clear();
        // The dump option stands before -i because it belongs to the input. The copy to o.mkv only
        // gives the command an output to write, and its content is not checked.
        EXPECT_EQ(run(cat(cat({"ffmpeg", "-y"}, c.args), {"-c", "copy", "-y", dir + "/o.mkv"})), c.status)
            << c.args[1] << g_messages;
        if (!c.written.empty()) {
            EXPECT_EQ(readFile(c.written), payload) << c.written;
        }
        EXPECT_NE(g_messages.find(c.message), std::string::npos) << g_messages;
    }
    // This is where ../evil.bin would land when seen from the work folder. The file must not
    // appear there, only under its bare name inside the work folder.
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(dir + "/evil.bin")));
    // Without -y an existing file is kept.
    g_messages.clear();
    // The font.bin that the second case wrote is still in the work folder and is what this run
    // meets. The output o2.mkv is new, so the refusal can only concern the attachment.
    EXPECT_EQ(run({"ffmpeg", "-dump_attachment:t", "", "-i", withTag, "-c", "copy", dir + "/o2.mkv"}), 1);
    EXPECT_NE(g_messages.find("File 'font.bin' already exists. Exiting."), std::string::npos) << g_messages;
    QDir::setCurrent(cwd);
}

TEST_F(FFmpegOptionEffectsTest, ProgramsGroupOutputStreams)
{
    const std::string out = dir + "/prog.ts";
    // Colons separate the fields of a program and each field is a key=value pair. Repeating st
    // adds one output stream each time, here 0 and 1, so the program is expected to hold two.
    ASSERT_EQ(run({"ffmpeg", "-i", in, "-c", "copy", "-program", "title=Main:program_num=7:st=0:st=1", "-y", out}), 0)
        << g_messages;
    AVFormatContext* ic = nullptr;
    ASSERT_GE(avformat_open_input(&ic, out.c_str(), nullptr, nullptr), 0);
    // The streams and programs of a transport stream are read from its packets, so the file is
    // probed before the programs are counted.
    ASSERT_GE(avformat_find_stream_info(ic, nullptr), 0);
    // A wrong count ends the test here, since the next lines read programs[0].
    ASSERT_EQ(ic->nb_programs, 1u);
    EXPECT_EQ(ic->programs[0]->id, 7);
    EXPECT_EQ(ic->programs[0]->nb_stream_indexes, 2u);
    avformat_close_input(&ic);
    struct Case {
        const char* spec;
        const char* message;
    } cases[] = {
        {"title", "No '=' character in program string title."},
        {"title=A:lang=fr", "Unknown program key lang."},
    };
    for (auto& c : cases) {
        g_messages.clear();
        EXPECT_EQ(run({"ffmpeg", "-i", in, "-c", "copy", "-program", c.spec, "-y", dir + "/bad.ts"}), 1);
        EXPECT_NE(g_messages.find(c.message), std::string::npos) << g_messages;
    }
}

TEST_F(FFmpegOptionEffectsTest, MetadataMapsChooseSourceAndTarget)
{
    const std::string src = dir + "/tagged.mkv";
    // The source has one global tag and a different comment on each stream. The value alone
    // therefore shows where a copied tag came from: vid from the video, aud from the audio.
    ASSERT_EQ(run({"ffmpeg", "-i", in, "-c", "copy", "-metadata", "title=Film", "-metadata:s:v", "comment=vid",
                   "-metadata:s:a", "comment=aud", "-y", src}),
              0)
        << g_messages;
    using Tags = std::map<std::string, std::string>;
    struct Case {
        // A map for one kind of stream also stops the automatic copy for the others. With
        // -map_metadata:s:a -1 the video loses its comment too, while the global title is still
        // copied.
        std::vector<std::string> maps;
        int status;
        Tags expected;   // must be present with these values
        std::vector<std::string> absent;
        const char* message;
    } cases[] = {
        {{}, 0, {{"g:title", "Film"}, {"0:comment", "vid"}, {"1:comment", "aud"}}, {}, ""},
        {{"-map_metadata", "-1"}, 0, {}, {"g:title", "0:comment", "1:comment"}, ""},
        {{"-map_metadata:s:a", "-1"}, 0, {{"g:title", "Film"}}, {"0:comment", "1:comment"}, ""},
        // Global tags onto the video stream: global and stream copies are then by hand only.
        {{"-map_metadata:s:v", "0:g"}, 0, {{"0:title", "Film"}}, {"g:title", "1:comment"}, ""},
        {{"-map_metadata:g", "0:s:a"}, 0, {{"g:comment", "aud"}}, {"g:title", "0:comment"}, ""},
        {{"-map_metadata", "3"}, 1, {}, {}, "Invalid input file index 3 while processing metadata maps"},
        {{"-map_metadata:x", "0"}, 1, {}, {}, "Invalid metadata type x."},
        {{"-map_metadata:sv", "0"}, 1, {}, {}, "Invalid metadata specifier sv."},
        {{"-map_metadata", "0,c:2"}, 1, {}, {}, "Invalid chapter index 2 while processing metadata maps."},
        {{"-map_metadata", "0,s:d"}, 1, {}, {}, "Stream specifier d does not match  any streams."},
    };
    int n = 0;
    for (auto& c : cases) {
        g_messages.clear();
        // The counter goes up here, before the checks, so their texts count from 1: "case 1" is
        // the run that wrote meta0.mkv.
        const std::string out = dir + "/meta" + std::to_string(n++) + ".mkv";
        ASSERT_EQ(run(cat(cat({"ffmpeg", "-i", src, "-c", "copy"}, c.maps), {"-y", out})), c.status)
            << n << g_messages;
        EXPECT_NE(g_messages.find(c.message), std::string::npos) << g_messages;
        // A refused map is judged by its status and message alone; there are no output tags to
        // compare.
        if (c.status)
            continue;
        const Tags t = tags(out);
        // The expected tags are looked up one by one instead of comparing whole maps, because the
        // muxer may add tags of its own, such as the encoder.
        for (auto& [k, v] : c.expected) {
            auto it = t.find(k);
            EXPECT_TRUE(it != t.end() && it->second == v) << "case " << n << " " << k;
        }
        for (auto& k : c.absent)
            EXPECT_EQ(t.count(k), 0u) << "case " << n << " " << k;
    }
}

TEST_F(FFmpegOptionEffectsTest, ForcedKeyFramesByTimesExpressionOrSource)
{
    struct Case {
        const char* spec;
        // The first frame of an encode is always a key frame, so each list starts with 0, also for
        // "1.5,0.5", which doesn't name it. In the first expression n_forced counts the key frames
        // forced so far: it is 0 at t=0, then asks for 1 s and 2 s, and 3 s lies past the end. In
        // the second, eq(n,0) starts the chain, as there is no earlier forced frame to add 5 to;
        // frames 5 and 10 then give 0.42 and 0.83.
        std::vector<double> keys;
    } cases[] = {
        {"1.5,0.5", {0, 0.5, 1.5}},
        {"expr:gte(t,n_forced*1)", {0, 1, 2}},
        {"expr:eq(n,prev_forced_n+5)+eq(n,0)", {0, 0.42, 0.83, 1.25, 1.67, 2.08}}, // every fifth frame
        {"source", {0, 1, 2}}, // the input's own key frames
        {"chapters", {0}},     // the output has no chapters
    };
    int n = 0;
    for (auto& c : cases) {
        g_messages.clear();
        const std::string out = dir + "/keys" + std::to_string(n++) + ".mkv";
        // With -g 1000 the regular key frame distance is far beyond the 30 frames, so key frames
        // after the first come from the option under test.
        ASSERT_EQ(run(cat(cat({"ffmpeg", "-i", in, "-an"}, kSteadyMpeg4), {"-force_key_frames", c.spec, "-y", out})), 0)
            << c.spec << g_messages;
        EXPECT_EQ(keyFrameTimes(out), c.keys) << c.spec;
    }
    g_messages.clear();
    // The closing parenthesis is missing on purpose. The run must fail, and the message quotes the
    // expression without its expr: prefix.
    EXPECT_EQ(run({"ffmpeg", "-i", in, "-an", "-c:v", "mpeg4", "-force_key_frames", "expr:gte(t", "-y",
                   dir + "/bad.mkv"}),
              1);
    EXPECT_NE(g_messages.find("Invalid force_key_frames expression 'gte(t'"), std::string::npos) << g_messages;
}
