// The command builders: their command lines, their runs end to end on
// generated media, the registry and the progress hooks.

#include "MediaFixture.h"

#include "Core/FFmpegCodec/Command/FFMpegCommand.h"
#include "Core/FFmpegCodec/Command/FFMpegCommandManager.h"
#include "Core/FFmpegCodec/Command/ffmpeg_run.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>

#include <sys/resource.h>
#include <vector>

namespace {

const QString S = QStringLiteral("!#$");

// What the callbacks of one run leave for the test. They hold a reference to it, so it has to
// outlive the run; the tests wait for done before they read the rest.
struct RunResult {
    bool done = false;
    // Stays empty when the run succeeded.
    std::optional<FFMpegError> error;
    std::vector<float> progress;
};

FFMpegCommand::ProcessBlock progressInto(RunResult& r)
{
    return [&r](float p) { r.progress.push_back(p); };
}

FFMpegCommand::CompletionBlock completionInto(RunResult& r)
{
    // The error is stored before done is set, because done is what ends the wait: a test that sees
    // it may read the error at once.
    return [&r](const std::optional<FFMpegError>& e) {
        r.error = e;
        r.done = true;
    };
}

// Keeps the main queue running while it waits, for up to 60 s, and returns false if no completion
// has set done by then.
bool waitDone(RunResult& r)
{
    return testsupport::pumpMainUntil([&] { return r.done; }, 60);
}

// Gives each test a temporary folder with one generated video in it. Conversions write their
// outputs beside that video.
class FFMpegCommandRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = testsupport::makeTempFolder("ffcmd");
        video = dir + "/clip one.mp4"; // a space in the name stays one argument
        fixture::VideoSpec spec;
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without
        // its input.
        ASSERT_TRUE(fixture::makeVideo(video, spec));
        // Swallows the runner's messages. The sink is set through a free function and outlives the
        // fixture object, so TearDown has to reset it for the tests that follow.
        ffcmd::setMessageSink([](int, const char*) {});
    }
    void TearDown() override { ffcmd::setMessageSink(nullptr); }

    QString dir, video;
};

} // namespace

// Compares text alone: no command is run, so the paths need not exist. Each argument is joined to
// the next by "!#$", which is why a path such as "/a b.mp4" needs no quotes.
TEST(FFMpegCommandText, BuildersMakeTheirCommandLines)
{
    const auto range = FFMpegTimeRange::seconds(1, 2.5);
    // A range of zero length leaves -ss and -t out of the line, which means the whole input.
    const auto none = FFMpegTimeRange::seconds(0, 0);
    // The rows pin down choices that are easy to change by accident. "Mono" gives one channel but
    // "mono" gives two; "WMA" becomes wma in one builder and wmav1 in the other; an empty codec
    // name copies the sound and drops rate, bit rate and channels. The output's extension is
    // matched without regard to case, as "/o.M4V" and "/o.MP3" show.
    struct Case {
        QString got, want;
    } cases[] = {
        {FFMpegCommand::speedConvertCommand("/a b.mp4", "/o.mp4", "AC-3", 44100, 192, "Mono", range),
         "ffmpeg!#$-i!#$/a b.mp4!#$-vcodec!#$copy!#$-ss!#$1.000000!#$-t!#$2.500000!#$-acodec!#$ac3!#$-ar!#$44100!#$"
         "-ab!#$192k!#$-ac!#$1!#$-y!#$/o.mp4"},
        {FFMpegCommand::speedConvertCommand("/a.mp4", "/o.mp4", "WMA", 8000, 32, "mono", none),
         "ffmpeg!#$-i!#$/a.mp4!#$-vcodec!#$copy!#$-acodec!#$wma!#$-ar!#$8000!#$-ab!#$32k!#$-ac!#$2!#$-y!#$/o.mp4"},
        {FFMpegCommand::convertAudioCommand("/a.mp4", "/o.m4a", "WMA", 8000, 32, "Stereo", none),
         "ffmpeg!#$-i!#$/a.mp4!#$-acodec!#$wmav1!#$-ar!#$8000!#$-ab!#$32k!#$-ac!#$2!#$-y!#$/o.m4a"},
        {FFMpegCommand::convertAudioCommand("/a.mp4", "/o.m4a", QString(), 0, 0, "Mono", none),
         "ffmpeg!#$-i!#$/a.mp4!#$-acodec!#$copy!#$-y!#$/o.m4a"},
        {FFMpegCommand::subtitlesCommand("/v.mp4", {{"/s1.ass", "eng"}, {"/s2.ass", "chi"}}, "/o.mkv"),
         "ffmpeg!#$-i!#$/v.mp4!#$-i!#$/s1.ass!#$-i!#$/s2.ass!#$-map!#$0:0!#$-map!#$0:1!#$-map!#$1!#$-map!#$2!#$"
         "-c:a!#$copy!#$-c:v!#$copy!#$-c:s!#$copy!#$-metadata:s:s:0!#$language=eng!#$-metadata:s:s:1!#$language=chi!#$"
         "-y!#$/o.mkv"},
        {FFMpegCommand::subtitlesCommand("/v.mkv", {{"/s.ass", "fre"}}, "/o.M4V"), // timed text only
         "ffmpeg!#$-i!#$/v.mkv!#$-i!#$/s.ass!#$-map!#$0:0!#$-map!#$0:1!#$-map!#$1!#$"
         "-c:a!#$copy!#$-c:v!#$copy!#$-c:s!#$mov_text!#$-metadata:s:s:0!#$language=fre!#$-y!#$/o.M4V"},
        {FFMpegCommand::mergeVideosCommand({"/a.ts", "/b.ts", "/c.ts"}, "/o.mp4"),
         "ffmpeg!#$-i!#$concat:/a.ts|/b.ts|/c.ts!#$-c!#$copy!#$-y!#$/o.mp4"},
        {FFMpegCommand::mergeVideoAudioCommand("/v.mp4", "/a.m4a", "/o.mp4"),
         "ffmpeg!#$-i!#$/v.mp4!#$-i!#$/a.m4a!#$-vcodec!#$copy!#$-acodec!#$copy!#$-y!#$/o.mp4"},
        {FFMpegCommand::keepRangeCommand("/v.mp4", FFMpegTimeRange::seconds(5.9, 61.5), "/o.mp4"),
         "ffmpeg!#$-ss!#$00:00:05.900!#$-i!#$/v.mp4!#$-t!#$00:01:01.500!#$-c:v!#$libx264!#$-c:a!#$aac!#$-strict!#$"
         "experimental!#$-y!#$/o.mp4"},
        {FFMpegCommand::convertVideoStreamCommand("/v.mp4", "/o.ts"),
         "ffmpeg!#$-i!#$/v.mp4!#$-vcodec!#$copy!#$-acodec!#$copy!#$-vbsf!#$h264_mp4toannexb!#$-y!#$/o.ts"},
        {FFMpegCommand::separateCommand("/v.mp4", "/o.MP3"), "ffmpeg!#$-i!#$/v.mp4!#$-f!#$mp3!#$-y!#$/o.MP3"},
        {FFMpegCommand::separateCommand("/v.mp4", "/o.m4a"),
         "ffmpeg!#$-i!#$/v.mp4!#$-vn!#$-y!#$-acodec!#$copy!#$/o.m4a"},
    };
    // Compared as std::string so that GoogleTest prints both lines readably when they differ.
    for (const auto& c : cases)
        EXPECT_EQ(c.got.toStdString(), c.want.toStdString());

    // Splitting happens at the separator and not at spaces, so "/a dir/b c.mp4" comes back as one
    // piece, the third of four.
    const QStringList pieces = FFMpegCommand::splitCommand("ffmpeg!#$-i!#$/a dir/b c.mp4!#$/o.mp4");
    ASSERT_EQ(pieces.size(), 4);
    EXPECT_EQ(pieces[2], "/a dir/b c.mp4");
}

TEST(FFMpegCommandText, AudioCodecNames)
{
    // Several names share one encoder: PCM, wav, au and AIFF all give pcm_s16le. Ogg gives flac,
    // not a Vorbis encoder.
    const std::pair<const char*, const char*> table[] = {
        {"AC-3", "ac3"},   {"MPEG Audio", "mp2"}, {"PCM", "pcm_s16le"}, {"wav", "pcm_s16le"}, {"au", "pcm_s16le"},
        {"AIFF", "pcm_s16le"}, {"WMA", "wmav1"}, {"m4a", "aac"},       {"M4B", "aac"},      {"Ogg", "flac"},
        {"AMR", "amr_nb"}, {"Opus", "opus"},
    };
    for (const auto& [in, out] : table)
        EXPECT_EQ(FFMpegCommand::audioCodecString(in).toStdString(), out) << in;
}

TEST(FFMpegCommandHooks, StatusLineTimeAndProgress)
{
    // Only the time field counts, wherever it stands in the line: 1 minute and 5.40 s make 65.4.
    EXPECT_DOUBLE_EQ(ffmpegStatusLineSeconds("frame=  10 fps=0.0 q=-1.0 size=   1kB time=00:01:05.40 bitrate=1.0kbits/s", 1024), 65.4);
    EXPECT_DOUBLE_EQ(ffmpegStatusLineSeconds("size=      12kB time=00:00:03.52 bitrate= 27.9kbits/s speed=88x", 1024), 3.52);
    // Past an hour, and past 99 hours.
    EXPECT_DOUBLE_EQ(ffmpegStatusLineSeconds("size=  9000kB time=01:02:03.50 bitrate= 19.8kbits/s", 1024), 3723.5);
    // The hours may take three digits: 100 * 3600 + 0.25 = 360000.25. Reading at fixed positions
    // after "time=" would get this wrong.
    EXPECT_DOUBLE_EQ(ffmpegStatusLineSeconds("time=100:00:00.25 bitrate=N/A", 1024), 360000.25);
    // A negative time is a valid reading and counts as 0. The -1 of the next three lines means
    // that no time could be read: the field is missing, cut short or without its hours.
    EXPECT_EQ(ffmpegStatusLineSeconds("size=N/A time=-00:00:01.00 bitrate=N/A", 1024), 0);
    EXPECT_EQ(ffmpegStatusLineSeconds("no time here", 1024), -1);
    EXPECT_EQ(ffmpegStatusLineSeconds("time=00:0", 1024), -1);
    EXPECT_EQ(ffmpegStatusLineSeconds("time=:01:02.00", 1024), -1);

    // The hooks get a tag and no command, and the manager leads from the tag to the command. The
    // command therefore has to be registered before the first hook call.
    auto cmd = FFMpegCommand::create();
    const QString tag = FFMpegCommandManager::defaultManager().registerCommand(cmd);
    // Keeps the tag's bytes alive, since the pointers passed to the hooks below point into it.
    const QByteArray t = tag.toUtf8();
    // The hook takes microseconds and stores whole seconds plus one: 130500000 gives 130 + 1, and
    // the 10 s further down give 10 + 1.
    ffmpeg_duration_hook(130500000, t.constData()); // 130.5 s -> 131
    EXPECT_EQ(cmd->duration(), 131);
    char line[1024] = "size=  1kB time=00:01:05.40 bitrate=1.0kbits/s";
    ffmpeg_progress_hook(line, t.constData());
    // The time gets one second added, as the duration does: (65.4 + 1) / 131 is about 0.51.
    EXPECT_FLOAT_EQ(cmd->process(), float(66.4 / 131.0));
    EXPECT_TRUE(cmd->isProcess());
    // Nine minutes are 540 s, and 541 / 131 would be about 4.1 without the clamp.
    char late[1024] = "size=  1kB time=00:09:00.00 bitrate=1.0kbits/s";
    ffmpeg_progress_hook(late, t.constData());
    EXPECT_FLOAT_EQ(cmd->process(), 1.0f); // clamped
    // 1:02:03.5 of a two-hour input.
    ffmpeg_duration_hook(7200000000, t.constData());
    char hour[1024] = "size=  9000kB time=01:02:03.50 bitrate= 19.8kbits/s";
    ffmpeg_progress_hook(hour, t.constData());
    // 3723.5 + 1 over 7200 + 1, about 0.52. The value falls back from the 1.0 above, so the hook
    // stores the latest reading and not the highest.
    EXPECT_FLOAT_EQ(cmd->process(), float(3724.5 / 7201.0));
    ffmpeg_duration_hook(130500000, t.constData());
    // INT64_MIN is FFmpeg's AV_NOPTS_VALUE, its mark for an unknown duration.
    ffmpeg_duration_hook(INT64_MIN, t.constData()); // a later input without duration keeps the divisor
    EXPECT_EQ(cmd->duration(), 131);
    ffmpeg_duration_hook(10000000, t.constData()); // exactly 10 s -> 11: the last known input decides
    EXPECT_EQ(cmd->duration(), 11);
    auto fresh = FFMpegCommand::create();
    const QString tag2 = FFMpegCommandManager::defaultManager().registerCommand(fresh);
    // This command has never had a known duration, so unlike the one above it has no earlier
    // divisor to fall back on.
    ffmpeg_duration_hook(INT64_MIN, tag2.toUtf8().constData());
    ffmpeg_progress_hook(line, tag2.toUtf8().constData());
    EXPECT_FLOAT_EQ(fresh->process(), 0.0f); // no duration at all: no progress, never negative
    // The manager is shared by the whole process, so both tags are taken out again. A lookup of a
    // removed tag gives null.
    FFMpegCommandManager::defaultManager().unregisterTag(tag2);
    FFMpegCommandManager::defaultManager().unregisterTag(tag);
    EXPECT_EQ(FFMpegCommandManager::defaultManager().commandForTag(tag), nullptr);
}

TEST(FFMpegCommandHooks, TagsAreUniqueAmongRegistered)
{
    std::vector<std::shared_ptr<FFMpegCommand>> cmds;
    QStringList tags;
    // All 200 commands are held in cmds and stay registered together, so each new tag has to
    // differ from every one still in use.
    for (int i = 0; i < 200; i++) {
        cmds.push_back(FFMpegCommand::create());
        tags << FFMpegCommandManager::defaultManager().registerCommand(cmds.back());
    }
    // The list keeps its 200 entries only if no tag came up twice.
    tags.removeDuplicates();
    EXPECT_EQ(tags.size(), 200);
    // Digits, an underscore, then one to four digits.
    QRegularExpression form("^\\d+_\\d{1,4}$");
    EXPECT_TRUE(form.match(tags[0]).hasMatch()) << tags[0].toStdString();
    for (const QString& t : tags)
        FFMpegCommandManager::defaultManager().unregisterTag(t);
}

// Each call here is refused by the checks made before a run starts. The output file already exists
// with known content, so a call that cleared its output first would be noticed at the end.
TEST_F(FFMpegCommandRunTest, CheckFailuresReportAtOnceAndTouchNothing)
{
    auto cmd = FFMpegCommand::create();
    const QString out = dir + "/merged.mp4";
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("keep");
    f.close();
    struct Case {
        std::function<void(FFMpegCommand::CompletionBlock)> call;
        // Empty means that an error is wanted but its wording is not checked. Both such rows use a
        // path that the command line cannot carry: "|" parts the files of a concat input, and
        // "!#$" parts the arguments.
        QString message;
    } cases[] = {
        {[&](auto c) { cmd->mergeVideos({video, dir + "/missing.mp4"}, out, nullptr, c); },
         dir + "/missing.mp4 is not exist!"},
        {[&](auto c) { cmd->mergeVideos({video, dir + "/a|b.mp4"}, out, nullptr, c); }, ""},
        {[&](auto c) { cmd->mergeVideoWithVideoPath(video, dir + "/none.m4a", out, nullptr, c); },
         "videoPath or audioPath not exist"},
        {[&](auto c) { cmd->trimVideoWithPath(dir + "/none.mp4", FFMpegTimeRange::seconds(0, 1), 0, 0, out, nullptr, c); },
         "videoPath not exist"},
        {[&](auto c) { cmd->convertAudioWithInputPath(dir + "/none.mp4", out, "aac", 1, 1, "Mono", {}, nullptr, c); },
         "input file not exist"},
        {[&](auto c) { cmd->separateWithVideoPath(video, dir + "/x!#$y.m4a", nullptr, c); }, ""},
    };
    for (auto& c : cases) {
        // Fresh for each row, so a completion from an earlier row cannot pass for this one.
        std::optional<FFMpegError> got;
        bool called = false;
        c.call([&](const std::optional<FFMpegError>& e) {
            got = e;
            called = true;
        });
        // Nothing pumps the main queue between the call and this check, so a completion posted
        // there would come too late.
        ASSERT_TRUE(called); // synchronously, on this thread
        ASSERT_TRUE(got.has_value());
        if (!c.message.isEmpty())
            EXPECT_EQ(got->message.toStdString(), c.message.toStdString());
    }
    // The output was never removed before the inputs were checked.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("keep"));
}

namespace {

// The inputs a conversion may draw on. The video comes from the fixture, and the test makes the
// other two.
struct Paths {
    QString video, audio, ass;
};

// One row of the end-to-end table: a call of one public method and what its output has to look
// like.
struct Conversion {
    const char* name;
    // A function, because the methods take different arguments. It has to pass on both callbacks,
    // since the test waits for the completion and checks the progress.
    std::function<void(FFMpegCommand&, const Paths&, const QString&, RunResult&)> run;
    const char* out;
    // Written as "type:codec", in the order of the output's streams.
    QStringList streams;
    // In seconds; the tolerance beside it is in seconds too.
    double duration;
    double tolerance;
    int sampleRate = 0; // of the first audio stream, 0 = not checked
};

// Built on the first call and then shared by the test body and the name generator. The test
// parameter is an index into it, so the number of rows and the range given to
// INSTANTIATE_TEST_SUITE_P have to agree.
const std::vector<Conversion>& conversions()
{
    static const std::vector<Conversion> cases = {
        {"speed", [](FFMpegCommand& c, const Paths& in, const QString& o, RunResult& r) {
             // The range is a start and a length: 1.5 s from 0.5 s on. The pictures are copied and
             // not coded again, so they cannot be cut at an arbitrary time, and the length may be
             // well off 1.5 s.
             c.speedConvertVideoWithInputPath(in.video, o, "aac", 16000, 48, "Mono", FFMpegTimeRange::seconds(0.5, 1.5),
                                              progressInto(r), completionInto(r));
         }, "speed.mp4", {"video:h264", "audio:aac"}, 1.5, 0.6, 16000},
        {"audio", [](FFMpegCommand& c, const Paths& in, const QString& o, RunResult& r) {
             // A zero range converts the whole input, hence the full 2.5 s.
             c.convertAudioWithInputPath(in.video, o, "WAV", 8000, 64, "Stereo", FFMpegTimeRange::seconds(0, 0),
                                         progressInto(r), completionInto(r));
         }, "audio.wav", {"audio:pcm_s16le"}, 2.5, 0.1, 8000},
        {"subtitle", [](FFMpegCommand& c, const Paths& in, const QString& o, RunResult& r) {
             // The subtitle stream comes out as ass because Matroska can hold it as it is; the
             // builder picks mov_text for an .M4V output.
             c.addSubtitlesWithInputPath(in.video, {{in.ass, "eng"}}, o, progressInto(r), completionInto(r));
         }, "subs.mkv", {"video:h264", "audio:aac", "subtitle:ass"}, 2.5, 0.2},
        {"mux", [](FFMpegCommand& c, const Paths& in, const QString& o, RunResult& r) {
             // The command maps no streams, so FFmpeg picks the sound with the most channels. The
             // 16000 Hz checked here is the tone's rate and shows that the tone was taken.
             c.mergeVideoWithVideoPath(in.video, in.audio, o, progressInto(r), completionInto(r));
         }, "mux.mp4", {"video:h264", "audio:aac"}, 2.5, 0.2, 16000}, // the two-channel tone wins
        {"keep", [](FFMpegCommand& c, const Paths& in, const QString& o, RunResult& r) {
             // With 0 as the argument after the range, the range is what stays: 1.0 s.
             c.trimVideoWithPath(in.video, FFMpegTimeRange::seconds(0.5, 1.0), 0, 0, o, progressInto(r),
                                 completionInto(r));
         }, "keep.mp4", {"video:h264", "audio:aac"}, 1.0, 0.25},
        {"stream", [](FFMpegCommand& c, const Paths& in, const QString& o, RunResult& r) {
             c.convertVideoStreamWithFilePath(in.video, o, progressInto(r), completionInto(r));
         }, "stream.ts", {"video:h264", "audio:aac"}, 2.5, 0.3},
        {"separate", [](FFMpegCommand& c, const Paths& in, const QString& o, RunResult& r) {
             c.separateWithVideoPath(in.video, o, progressInto(r), completionInto(r));
         }, "sep.m4a", {"audio:aac"}, 2.5, 0.2},
        {"separate_mp3", [](FFMpegCommand& c, const Paths& in, const QString& o, RunResult& r) {
             // The same call as the row above: the extension alone turns a copy of the AAC stream
             // into an MP3 encode.
             c.separateWithVideoPath(in.video, o, progressInto(r), completionInto(r));
         }, "sep.mp3", {"audio:mp3"}, 2.5, 0.2},
        {"export_range", [](FFMpegCommand& c, const Paths& in, const QString& o, RunResult& r) {
             // The two numbers are a start and a length. Were the second an end, nothing would be
             // left between 1.0 and 1.0.
             c.exportVideostreamWithFilePath(in.video, 1.0f, 1.0f, o, progressInto(r), completionInto(r));
         }, "range.ts", {"video:h264", "audio:aac"}, 1.0, 0.35},
        {"cut_out", [](FFMpegCommand& c, const Paths& in, const QString& o, RunResult& r) {
             // With 1 as the argument after the range, the range is taken out. The 2.5 s input
             // loses the 0.5 s from 1.0 s on, so 1.0 s before and 1.0 s after it remain, 2.0 s in
             // all.
             c.trimVideoWithPath(in.video, FFMpegTimeRange::seconds(1.0, 0.5), 1, 2.5f, o, progressInto(r),
                                 completionInto(r));
         }, "cut.mp4", {"video:h264", "audio:aac"}, 2.0, 0.4},
    };
    return cases;
}

// Takes the folder and video from the fixture above and adds an index into the table as parameter.
class FFMpegConversionTest : public FFMpegCommandRunTest, public ::testing::WithParamInterface<size_t> {};

} // namespace

TEST_P(FFMpegConversionTest, RunsEndToEnd)
{
    const Conversion& c = conversions()[GetParam()];
    Paths in{video, dir + "/tone.m4a", dir + "/sub.ass"};
    // The tone differs from the video's own sound in ways the mux row relies on: two channels, at
    // 16000 Hz.
    ASSERT_TRUE(fixture::makeAudio(in.audio, 1.5, 16000, 2));
    ASSERT_TRUE(fixture::makeAss(in.ass));
    auto cmd = FFMpegCommand::create();
    RunResult r;
    const QString out = dir + "/" + c.out;
    c.run(*cmd, in, out, r);
    ASSERT_TRUE(waitDone(r));
    EXPECT_FALSE(r.error.has_value()) << (r.error ? r.error->message.toStdString() : "");
    const fixture::Probe p = fixture::probe(out);
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.streams, c.streams) << p.streams.join(",").toStdString();
    EXPECT_NEAR(p.duration, c.duration, c.tolerance);
    if (c.sampleRate)
        EXPECT_EQ(p.sampleRate, c.sampleRate);
    // Must be fatal: back() on an empty vector is undefined.
    ASSERT_FALSE(r.progress.empty());
    // The last report has to be the full 1.0, even where rounding or a short stream would leave
    // the last status line below it.
    EXPECT_FLOAT_EQ(r.progress.back(), 1.0f);
    for (float v : r.progress) {
        EXPECT_GE(v, 0.0f);
        EXPECT_LE(v, 1.0f);
    }
    // The finished command left the registry.
    EXPECT_EQ(FFMpegCommandManager::defaultManager().commandForTag(cmd->processTag()), nullptr);
}

// The upper bound is exclusive: 0 to 9 cover the ten rows. An added row is not run until the bound
// is raised.
INSTANTIATE_TEST_SUITE_P(Builders, FFMpegConversionTest, ::testing::Range<size_t>(0, 10),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                             // Becomes part of the test's name, so a row's name has to be unique
                             // and made of letters, digits and underscores.
                             return std::string(conversions()[info.param].name);
                         });

// The concat input joins files byte after byte. Transport streams can be joined that way and MP4
// files cannot, so the video is first turned into two .ts files.
TEST_F(FFMpegCommandRunTest, ConcatMergeJoinsTransportStreams)
{
    auto cmd = FFMpegCommand::create();
    RunResult a, b;
    cmd->convertVideoStreamWithFilePath(video, dir + "/a.ts", nullptr, completionInto(a));
    // The merge reads both files, so each conversion has to be over before it starts.
    ASSERT_TRUE(waitDone(a));
    cmd->convertVideoStreamWithFilePath(video, dir + "/b.ts", nullptr, completionInto(b));
    ASSERT_TRUE(waitDone(b));
    RunResult r;
    // The folders sub/dir do not exist yet, so the run has to create them.
    cmd->mergeVideos({dir + "/a.ts", dir + "/b.ts"}, dir + "/sub/dir/joined.mp4", progressInto(r), completionInto(r));
    ASSERT_TRUE(waitDone(r));
    EXPECT_FALSE(r.error.has_value());
    const auto p = fixture::probe(dir + "/sub/dir/joined.mp4");
    EXPECT_EQ(p.streams, QStringList({"video:h264", "audio:aac"}));
    // Two copies of 2.5 s.
    EXPECT_NEAR(p.duration, 5.0, 0.4);
    EXPECT_EQ(FFMpegCommandManager::defaultManager().commandForTag(cmd->processTag()), nullptr);
}

// The input exists and so passes the checks made beforehand. The failure comes from the run itself
// and arrives through the main queue, with the general message.
TEST_F(FFMpegCommandRunTest, FailedRunReportsUnknownErrorAndNextRunWorks)
{
    const QString bad = dir + "/bad.mp4";
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("this is no media file at all, just text of some length to probe");
    f.close();
    auto cmd = FFMpegCommand::create();
    RunResult r1;
    cmd->separateWithVideoPath(bad, dir + "/x.m4a", progressInto(r1), completionInto(r1));
    ASSERT_TRUE(waitDone(r1));
    ASSERT_TRUE(r1.error.has_value());
    EXPECT_EQ(r1.error->message, "unknown error.");
    EXPECT_FALSE(QFileInfo::exists(dir + "/x.m4a"));

    // The same command object is used again, with a new result, to show that a failed run leaves
    // nothing behind that spoils the next.
    RunResult r2;
    cmd->separateWithVideoPath(video, dir + "/y.m4a", progressInto(r2), completionInto(r2));
    ASSERT_TRUE(waitDone(r2));
    EXPECT_FALSE(r2.error.has_value());
}

// A job whose options parse and whose encoder then refuses to open (AAC
// has no 7 Hz rate) ends through its completion with an error, once, and
// leaves no output.
TEST_F(FFMpegCommandRunTest, AJobWhoseEncoderRefusesToOpenFails)
{
    // The rate passes the builder, which puts it into the command line as it is, so the refusal
    // comes only when the encoder is opened.
    auto cmd = FFMpegCommand::create();
    const QString out = dir + "/refused.m4a";
    RunResult result;
    cmd->convertAudioWithInputPath(video, out, "aac", 7, 128, "Stereo", {}, progressInto(result),
                                   completionInto(result));
    ASSERT_TRUE(waitDone(result));
    ASSERT_TRUE(result.error.has_value());
    EXPECT_FALSE(result.error->message.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(out));
}

// A conversion whose writing fails part way (the disk fills: the file may
// grow to 40 KB of the 2 MB of sound it would hold) ends through its
// completion with an error, once, never as done.
TEST_F(FFMpegCommandRunTest, AConversionWhoseWritingFailsPartWayIsReportedAsFailed)
{
    auto cmd = FFMpegCommand::create();
    const QString out = dir + "/full.wav";
    // The default action of SIGXFSZ ends the process. Ignored, it lets the write past the limit
    // fail with an error that the run can report.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous{};
    getrlimit(RLIMIT_FSIZE, &previous);
    rlimit tiny = previous;
    // Only the soft limit is lowered. The hard limit stays, so the old value can be set again
    // without special rights.
    tiny.rlim_cur = 40000;
    setrlimit(RLIMIT_FSIZE, &tiny);
    RunResult result;
    int completions = 0;
    // Stereo 16-bit sound at 48000 Hz takes 192000 bytes a second, so the limit is reached after
    // about 0.2 s of sound, well after the output has been opened.
    cmd->convertAudioWithInputPath(video, out, "PCM", 48000, 1536, "Stereo", {}, progressInto(result),
                                   [&](const std::optional<FFMpegError>& error) {
                                       // Counted apart from the result, in which a second
                                       // completion would just overwrite the first.
                                       ++completions;
                                       completionInto(result)(error);
                                   });
    const bool done = waitDone(result);
    // Restored before any assertion can leave the function: the limit holds for the whole process
    // and would break later tests that write files.
    setrlimit(RLIMIT_FSIZE, &previous);
    ASSERT_TRUE(done);
    // Time for a second completion to arrive and be counted.
    testsupport::pumpMainFor(0.2);
    EXPECT_EQ(completions, 1);
    ASSERT_TRUE(result.error.has_value()) << "a conversion that could not write its file was reported as done";
    EXPECT_FALSE(result.error->message.isEmpty());
}

TEST_F(FFMpegCommandRunTest, StopRuningCancelsTheRun)
{
    auto cmd = FFMpegCommand::create();
    RunResult r;
    // The request is kept until the run begins and is not cleared by starting one.
    cmd->stopRuning(); // before the run starts: it stops at once
    cmd->separateWithVideoPath(video, dir + "/stopped.m4a", nullptr, completionInto(r));
    ASSERT_TRUE(waitDone(r));
    EXPECT_TRUE(r.error.has_value());
    // Read after the completion, when the run has left its status.
    EXPECT_NE(cmd->lastStatus(), 0);
}

TEST_F(FFMpegCommandRunTest, QueuedRunsOfTwoCommandsBothComplete)
{
    // Two queue builders at once: the runs take turns inside the program.
    auto a = FFMpegCommand::create();
    auto b = FFMpegCommand::create();
    RunResult ra, rb;
    // Neither call is waited for before the next is made, so the second is asked for while the
    // first may still be running.
    a->separateWithVideoPath(video, dir + "/a.m4a", progressInto(ra), completionInto(ra));
    b->convertVideoStreamWithFilePath(video, dir + "/b.ts", progressInto(rb), completionInto(rb));
    ASSERT_TRUE(waitDone(ra));
    ASSERT_TRUE(waitDone(rb));
    EXPECT_FALSE(ra.error.has_value());
    EXPECT_FALSE(rb.error.has_value());
    EXPECT_EQ(fixture::probe(dir + "/a.m4a").streams, QStringList({"audio:aac"}));
    EXPECT_EQ(fixture::probe(dir + "/b.ts").streams, QStringList({"video:h264", "audio:aac"}));
    // Each command reports into its own list, and each list has to end at 1.0.
    EXPECT_FLOAT_EQ(ra.progress.back(), 1.0f);
    EXPECT_FLOAT_EQ(rb.progress.back(), 1.0f);
}
