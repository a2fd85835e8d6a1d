// A run ends when its outputs are done (-t, -frames, -shortest), not when
// its inputs run dry: sources far longer than the output are read only as
// far as the output needs.

#include "MediaFixture.h"
#include "RunHelpers.h"
#include "support/TestSupport.h"

extern "C" {
#include <libavdevice/avdevice.h>
}

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include <sys/resource.h>

using runhelpers::run;

namespace {

std::string& g_runEndMessages = runhelpers::messages();

// Packets read from one input stream, from the run's closing summary.
long packetsRead(int file, int stream)
{
    const QRegularExpression re(QStringLiteral("Input stream #%1:%2 \\([a-z]+\\): (\\d+) packets read")
                                    .arg(file)
                                    .arg(stream));
    const auto m = re.match(QString::fromStdString(g_runEndMessages));
    return m.hasMatch() ? m.captured(1).toLong() : -1;
}

class FFmpegRunEndTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { avdevice_register_all(); } // lavfi sources are a device
    void SetUp() override
    {
        g_runEndMessages.clear();
        ffcmd::setMessageSink(runhelpers::captureSink);
        dir = testsupport::makeTempFolder("ffend").toStdString();
    }
    void TearDown() override { ffcmd::setMessageSink(nullptr); }
    std::string dir;
};

// Sources of a minute; every output below needs well under a second of them.
const char* kPicture = "testsrc=size=80x46:rate=25:duration=60";
const char* kTone = "sine=frequency=330:sample_rate=16000:duration=60";
const char* kShortTone = "sine=frequency=330:sample_rate=16000:duration=0.5";
// Half a second of pictures and a few frames of the filters' look-ahead.
constexpr long kFewPackets = 20;

} // namespace

TEST_F(FFmpegRunEndTest, StopsReadingOnceEveryOutputHasFinished)
{
    struct Case {
        const char* name;
        std::vector<std::string> args; // between the program name and the output
        double duration;                // of the output, seconds
    } cases[] = {
        {"time limit", {"-f", "lavfi", "-i", kPicture, "-t", "0.52", "-c:v", "mpeg4"}, 0.52},
        {"frame limit", {"-f", "lavfi", "-i", kPicture, "-frames:v", "7", "-c:v", "mpeg4"}, 0.28},
        {"time limit, sound only", {"-f", "lavfi", "-i", kTone, "-t", "0.52", "-c:a", "pcm_s16le"}, 0.52},
        {"time limit, two inputs",
         {"-f", "lavfi", "-i", kPicture, "-f", "lavfi", "-i", kTone, "-t", "0.52", "-c:v", "mpeg4", "-c:a",
          "pcm_s16le"},
         0.52},
        {"shortest input",
         {"-f", "lavfi", "-i", kPicture, "-f", "lavfi", "-i", kShortTone, "-shortest", "-c:v", "mpeg4", "-c:a",
          "pcm_s16le"},
         0.5},
        {"time limit, a complex graph beside a plain one",
         {"-f", "lavfi", "-i", kPicture, "-f", "lavfi", "-i", kPicture, "-f", "lavfi", "-i", kTone,
          "-filter_complex", "[0:v][1:v]hstack[v]", "-map", "[v]", "-map", "2:a", "-t", "0.52", "-c:v", "mpeg4",
          "-c:a", "pcm_s16le"},
         0.52},
    };
    for (const Case& c : cases) {
        g_runEndMessages.clear();
        const std::string out = dir + "/out.mkv";
        std::vector<std::string> a{"ffmpeg", "-nostdin", "-v", "verbose", "-y"};
        a.insert(a.end(), c.args.begin(), c.args.end());
        a.push_back(out);
        ASSERT_EQ(run(a), 0) << c.name << g_runEndMessages;
        int inputs = 0;
        for (long read; (read = packetsRead(inputs, 0)) >= 0; inputs++) {
            EXPECT_GT(read, 0) << c.name << ", input " << inputs;
            EXPECT_LE(read, kFewPackets) << c.name << ", input " << inputs; // of the 1500 or 938 there are
        }
        EXPECT_GT(inputs, 0) << c.name;
        const fixture::Probe p = fixture::probe(QString::fromStdString(out));
        ASSERT_TRUE(p.ok) << c.name;
        EXPECT_NEAR(p.duration, c.duration, 0.1) << c.name;
    }
}

// A run whose writing fails part way (a full disk) ends with status 1 and
// says so; one whose complex graph names an input that is not there ends
// before the transcode with its reason, and leaves nothing allocated (the
// test build's leak check sees to that).
TEST_F(FFmpegRunEndTest, FailedRunsEndWithStatusOneAndTheirReason)
{
    const std::string out = dir + "/full.mkv";
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous{};
    getrlimit(RLIMIT_FSIZE, &previous);
    rlimit tiny = previous;
    tiny.rlim_cur = 20000;
    setrlimit(RLIMIT_FSIZE, &tiny);
    const int status = run({"ffmpeg", "-nostdin", "-y", "-f", "lavfi", "-i", kPicture, "-t", "5", "-c:v", "mpeg4",
                            "-q:v", "1", out});
    setrlimit(RLIMIT_FSIZE, &previous);
    EXPECT_EQ(status, 1) << g_runEndMessages;
    EXPECT_NE(g_runEndMessages.find("Conversion failed!"), std::string::npos) << g_runEndMessages;

    g_runEndMessages.clear();
    EXPECT_EQ(run({"ffmpeg", "-nostdin", "-y", "-f", "lavfi", "-i", kPicture, "-filter_complex",
                   "[0:v]split[a][b];[5:v][b]overlay[o]", "-map", "[o]", "-map", "[a]", dir + "/graph.mkv"}),
              1);
    EXPECT_NE(g_runEndMessages.find("Invalid file index 5"), std::string::npos) << g_runEndMessages;

    // Options that parse, for an encoder that then refuses to open (AAC has no 7 Hz rate).
    g_runEndMessages.clear();
    const std::string refused = dir + "/refused.m4a";
    EXPECT_EQ(run({"ffmpeg", "-nostdin", "-y", "-f", "lavfi", "-i", kTone, "-t", "1", "-c:a", "aac", "-ar", "7",
                   refused}),
              1)
        << g_runEndMessages;
    EXPECT_NE(g_runEndMessages.find("Error while opening encoder"), std::string::npos) << g_runEndMessages;
}
