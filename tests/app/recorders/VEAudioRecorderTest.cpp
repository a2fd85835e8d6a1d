// The audio recorder: its level maths, and recordings from the private
// sound server's 440 Hz sine source.

#include "recorders/devices/VEAudioRecorder.h"
#include "shell/LeftByKilledRuns.h"

#include "platform/audio/AudioCaptureStream.h"
#include "platform/foundation/UnfinishedFiles.h"
#include "platform/media/AssetReader.h"
#include "support/ChildProcess.h"
#include "support/PulseTestServer.h"
#include "support/SmallDisk.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTimer>

#include <atomic>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <memory>
#include <mutex>

namespace {

// RMS in dB of a file's sound from `from` seconds on (stereo s16 at 44100 Hz), and its decoded length.
struct FileSound {
    double seconds = 0;
    double containerSeconds = 0;
    double rmsDb = -INFINITY;
};

FileSound readSound(const QString& path, double from)
{
    FileSound sound;
    media::AssetReaderSettings settings;
    settings.video = false;
    auto reader = media::AssetReader::open(path, settings);
    if (!reader)
        return sound;
    sound.containerSeconds = reader->duration();
    double sum = 0;
    int64_t counted = 0;
    int64_t frames = 0;
    while (auto sample = reader->copyNextAudioSample()) {
        const auto* s = reinterpret_cast<const int16_t*>(sample->audioData.constData());
        const int64_t n = sample->audioData.size() / 4;
        for (int64_t i = 0; i < n; ++i, ++frames) {
            if (double(frames) / 44100 < from)
                continue;
            const double v = s[2 * i] / 32768.0;
            sum += v * v;
            ++counted;
        }
    }
    sound.seconds = double(frames) / 44100;
    if (counted)
        sound.rmsDb = 10 * std::log10(sum / double(counted));
    return sound;
}

// The source's own level, read straight from the sound server.
double sourceRmsDb(const QString& source)
{
    std::mutex mutex;
    double sum = 0;
    int64_t frames = 0;
    auto stream = audio::AudioCaptureStream::open(source, 44100, 2, [&](const float* s, uint32_t n) {
        std::lock_guard lock(mutex);
        for (uint32_t i = 0; i < n; ++i, ++frames)
            if (frames >= 4410) // past the stream's start
                sum += double(s[2 * i]) * s[2 * i];
    });
    if (!stream)
        return NAN;
    testsupport::pumpMainUntil([&] {
        std::lock_guard lock(mutex);
        return frames > 44100;
    });
    stream->close();
    std::lock_guard lock(mutex);
    return 10 * std::log10(sum / double(frames - 4410));
}

// How a recording ended: the calls of its handler, the last one's error.
struct Ending {
    int finished = 0;
    QString error;
};

std::shared_ptr<Ending> startRecording(VEAudioRecorder& recorder, const QString& path)
{
    auto ending = std::make_shared<Ending>();
    recorder.startRecordWithURL(QUrl::fromLocalFile(path), [ending](const QUrl&, const QString& e) {
        ending->error = e;
        ++ending->finished;
    });
    return ending;
}

} // namespace

TEST(VEAudioRecorder, LevelFromChannelPowers)
{
    struct Case {
        std::vector<float> db;
        float level;
    } cases[] = {
        {{-INFINITY}, 0},   // silence as the meter reports it
        {{-120}, 0},        // quieter than -100 dB is silence too, never a positive level
        {{-100}, 0},
        {{-60}, 20},
        {{-40}, 30},
        {{0}, 50},
        {{}, 0},            // no channel counts
        {{0, -INFINITY}, 25},
        {{-60, -40}, 25},
        {{NAN}, 0},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(VEAudioRecorder::levelForPowers(c.db), c.level) << (c.db.empty() ? 0 : c.db[0]);
}

TEST(VEAudioRecorder, CacheFoldersAndNames)
{
    const QString audio = VEAudioRecorder::audioCachePath();
    EXPECT_TRUE(QFileInfo(audio).isDir());
    EXPECT_TRUE(audio.endsWith(QStringLiteral("/Music/Tavlo Editor/Cache Files"))) << audio.toStdString();
    EXPECT_TRUE(VEAudioRecorder::videoCachePath().endsWith(QStringLiteral("/Videos/Tavlo Editor/Cache Files")) ||
                VEAudioRecorder::videoCachePath().endsWith(QStringLiteral("/Movies/Tavlo Editor/Cache Files")));
    EXPECT_EQ(VEAudioRecorder::audioPathForName(QStringLiteral("take 2"), QStringLiteral("m4a")),
              audio + QStringLiteral("/take 2.m4a"));
}

TEST(VEAudioRecorder, RefusedStartsAnswerTheirOwnCaller)
{
    auto recorder = VEAudioRecorder::recorder();
    std::vector<bool> answers;
    EXPECT_FALSE(recorder->startSessionWithAudio(std::nullopt, [&answers](bool ok) { answers.push_back(ok); }));
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_FALSE(recorder->isRunning());
    EXPECT_EQ(recorder->audioChannelCount(), 0u);
    // Without a session: nothing to record, reported as a finished recording with an error.
    QUrl file;
    QString error;
    recorder->startRecordWithURL({}, [&](const QUrl& url, const QString& e) {
        file = url;
        error = e;
    });
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_TRUE(testsupport::pumpMainUntil([&] { return !error.isEmpty(); }));
    EXPECT_EQ(recorder->duration(), 0);
}

class VEAudioRecorderOnServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!server.ready())
            GTEST_SKIP() << "no sound server could be started: " << server.reason();
    }
    // Recorded as from a microphone, whose sound comes as it is heard: the
    // server's own sine source hands on two seconds at a time, and what a
    // killed recording keeps would be set by where its kill fell between two
    // of them (sound that never reached the recorder).
    testsupport::PulseTestServer server{testsupport::SineSource::Live};
};

TEST_F(VEAudioRecorderOnServer, ChannelsVolumesAndLevels)
{
    const auto devices = VEAudioRecorder::audioDevices();
    ASSERT_EQ(devices.size(), 1u) << "the sine source only; the sink's monitor is no input";
    EXPECT_EQ(devices[0].id, QStringLiteral("tavlo_sine"));
    ASSERT_TRUE(VEAudioRecorder::defaultAudioDevice());

    auto recorder = VEAudioRecorder::recorder();
    std::vector<bool> sessions;
    ASSERT_TRUE(recorder->startSessionWithAudio(VEAudioRecorder::defaultAudioDevice(),
                                                [&sessions](bool ok) { sessions.push_back(ok); }));
    EXPECT_EQ(sessions, std::vector<bool>{true});
    ASSERT_EQ(recorder->audioChannelCount(), 2u);

    std::atomic<float> lastLevel{-1};
    std::atomic<qsizetype> lastBytes{0};
    recorder->setPowerHander([&](const QByteArray& data, float level) {
        lastLevel = level;
        lastBytes = data.size();
    });
    // The sine sits a few dB under full scale: a level just under 50. A
    // reading may fall short of it while the test's feeder of the sine falls
    // behind on a busy machine (43.6 was read first under the thread checker
    // on two processors), so the level is waited for.
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return lastLevel.load() > 45; }));
    EXPECT_LT(lastLevel.load(), 50);
    EXPECT_GT(recorder->averagePowerForChannel(0), -10);
    EXPECT_GE(recorder->peakPowerForChannel(0), recorder->averagePowerForChannel(0));

    recorder->setVolume(1.5f);
    EXPECT_FLOAT_EQ(recorder->volumeForChannel(0), 1.0f);
    EXPECT_FLOAT_EQ(recorder->meteringVolumeForChannel(1), 1.5f);
    // Out of range: reads 0 or false, writes ignored.
    recorder->setVolume(0.3f, 2);
    EXPECT_EQ(recorder->volumeForChannel(2), 0.0f);
    EXPECT_FALSE(recorder->enabledForChannel(2));

    // Every channel at 0.01 or less stops counting: level 0, the waveform still has its samples.
    recorder->setVolume(0.01f);
    lastLevel = -1;
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return lastLevel.load() == 0 && lastBytes.load() > 0; }));
    // A switched-off channel drops out of the count: the other one alone gives the level.
    recorder->setVolume(1.0f);
    recorder->setEnabled(false, 0);
    lastLevel = -1;
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return lastLevel.load() > 45; }));
    EXPECT_FALSE(recorder->enabledForChannel(0));
    recorder->setEnabled(false);
    lastLevel = -1;
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return lastLevel.load() == 0; }));
    recorder->stopSession();
    EXPECT_FALSE(recorder->isRunning());
}

TEST_F(VEAudioRecorderOnServer, FiveSecondsOfTheSineAtItsLevel)
{
    const double sourceDb = sourceRmsDb(QStringLiteral("tavlo_sine"));
    ASSERT_FALSE(std::isnan(sourceDb));

    auto recorder = VEAudioRecorder::recorder();
    int sessions = 0;
    ASSERT_TRUE(recorder->startSessionWithAudio(VEAudioRecorder::defaultAudioDevice(), [&](bool ok) { sessions += ok; }));
    QUrl file;
    QString error;
    int finished = 0;
    recorder->startRecordWithURL({}, [&](const QUrl& url, const QString& e) {
        file = url;
        error = e;
        ++finished;
    });
    // The wall clock from the moment the recording runs (the encoder's opening is not recorded time).
    QElapsedTimer wall;
    wall.start();
    double stoppedAt = 0;
    QTimer::singleShot(5000, Qt::PreciseTimer, [&] {
        stoppedAt = double(wall.nsecsElapsed()) / 1e9;
        recorder->stopRecording();
    });
    ASSERT_TRUE(recorder->isRecording());
    // A second start while recording leaves the running one and its handler alone.
    int other = 0;
    recorder->startRecordWithURL(QUrl::fromLocalFile(QDir::temp().filePath(QStringLiteral("never.m4a"))),
                                 [&other](const QUrl&, const QString&) { ++other; });
    EXPECT_TRUE(recorder->outputURL().toLocalFile().startsWith(VEAudioRecorder::audioCachePath()));
    EXPECT_TRUE(recorder->outputURL().toLocalFile().endsWith(QStringLiteral(".m4a")));
    // A refused session start while recording answers only its own caller.
    bool refused = true;
    EXPECT_FALSE(recorder->startSessionWithAudio(VEAudioRecorder::defaultAudioDevice(), [&](bool ok) { refused = ok; }));
    EXPECT_FALSE(refused);

    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return finished > 0; }, 15));
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(other, 0);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_EQ(recorder->duration(), 0);
    // The recorder reopened its session for the next recording.
    EXPECT_EQ(sessions, 2);
    EXPECT_TRUE(recorder->isRunning());

    const FileSound sound = readSound(file.toLocalFile(), 0.5);
    // As long as the recording ran by the wall clock (which a loaded machine may stretch past 5 s).
    EXPECT_NEAR(stoppedAt, 5.0, 0.5);
    EXPECT_NEAR(sound.seconds, stoppedAt, 0.1);
    EXPECT_NEAR(sound.containerSeconds, stoppedAt, 0.1);
    EXPECT_NEAR(sound.rmsDb, sourceDb, 1.0);
}

// A sound server that dies while it records ends the recording: the file
// keeps what came before, and the error names the source that went.
TEST_F(VEAudioRecorderOnServer, AKilledServerEndsTheRecordingAndNamesTheSource)
{
    auto recorder = VEAudioRecorder::recorder();
    ASSERT_TRUE(recorder->startSessionWithAudio(VEAudioRecorder::defaultAudioDevice(), {}));
    QUrl file;
    QString error;
    int finished = 0;
    recorder->startRecordWithURL({}, [&](const QUrl& url, const QString& e) {
        file = url;
        error = e;
        ++finished;
    });
    ASSERT_TRUE(recorder->isRecording());
    testsupport::pumpMainFor(2.5);
    server.kill();
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return finished > 0; }, 15)) << "the recording went on";
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(error.contains(QStringLiteral("was lost"))) << error.toStdString();
    EXPECT_FALSE(recorder->isRecording());
    const FileSound sound = readSound(file.toLocalFile(), 0.5);
    EXPECT_NEAR(sound.seconds, 2.5, 0.5);
}

TEST_F(VEAudioRecorderOnServer, PausesLeaveNoGapAndALimitEndsTheFileByItself)
{
    auto recorder = VEAudioRecorder::recorder();
    ASSERT_TRUE(recorder->startSessionWithAudio(VEAudioRecorder::defaultAudioDevice(), {}));
    recorder->setMaxRecordedDuration(1.5);
    const QString path = QDir(testsupport::makeTempFolder(QStringLiteral("limit"))).filePath(QStringLiteral("sub/take.m4a"));
    const auto ending = startRecording(*recorder, path);
    ASSERT_TRUE(recorder->isRecording());
    recorder->pauseRecording();
    recorder->pauseRecording();
    EXPECT_TRUE(recorder->isPaused());
    testsupport::pumpMainFor(0.6);
    EXPECT_LT(recorder->duration(), 0.1) << "nothing is recorded while paused";
    recorder->resumeRecording();
    EXPECT_FALSE(recorder->isPaused());
    recorder->resumeRecording();
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return ending->finished > 0; }, 10));
    EXPECT_EQ(ending->error, VEAudioRecorder::kMaximumDurationReached);
    const FileSound sound = readSound(path, 0);
    EXPECT_NEAR(sound.seconds, 1.5, 0.05);
    EXPECT_GT(sound.rmsDb, -10);
}

// A recording whose process is killed plays up to about the kill: its file is
// written in fragments of a quarter second, and the next start makes it
// whole (its whole packets under one index, as long as what it holds).
TEST_F(VEAudioRecorderOnServer, AKilledRecordingPlaysUpToTheKillAndTheNextStartMakesItWhole)
{
    const QString folder = testsupport::makeTempFolder(QStringLiteral("killed"));
    testsupport::ChildProcess child;
    ASSERT_TRUE(child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=AudioRecorderChild.*")},
                            folder + QStringLiteral("/child.log"),
                            {QStringLiteral("TAVLO_RECORD_UNTIL_KILLED=") + folder,
                             QStringLiteral("TAVLO_TEST_HOME=") + QDir::homePath()}));
    QString path;
    const bool reported = testsupport::pumpMainUntil(
        [&] {
            const QByteArray out = child.output();
            const qsizetype at = out.indexOf("RECORDING ");
            const qsizetype end = out.indexOf('\n', at);
            if (at < 0 || end < 0)
                return false;
            path = QString::fromUtf8(out.mid(at + 10, end - at - 10));
            return true;
        },
        60);
    ASSERT_TRUE(reported) << child.output().toStdString();
    QElapsedTimer since;
    since.start();
    testsupport::pumpMainFor(3.0);
    const double killedAt = double(since.nsecsElapsed()) / 1e9;
    ASSERT_EQ(::kill(child.pid(), SIGKILL), 0); // nothing of the recorder runs after this
    child.wait(10);

    const FileSound left = readSound(path, 0);
    EXPECT_GE(left.seconds, killedAt - 1.0) << "killed after " << killedAt << " s";

    shell::clearLeftByKilledRunsNow();
    const FileSound whole = readSound(path, 0.5);
    EXPECT_GE(whole.seconds, killedAt - 1.0) << "killed after " << killedAt << " s";
    EXPECT_LE(whole.seconds, killedAt + 0.2);
    // Its index states what it holds.
    EXPECT_NEAR(whole.containerSeconds, whole.seconds, 0.05);
    EXPECT_GT(whole.rmsDb, -10);
    EXPECT_EQ(foundation::UnfinishedFiles::clearLeft(), 0) << "the recording's record stayed";
}

// The child of the kill test: records the default source until it is killed.
TEST(AudioRecorderChild, RecordsUntilKilled)
{
    const QString folder = qEnvironmentVariable("TAVLO_RECORD_UNTIL_KILLED");
    if (folder.isEmpty())
        GTEST_SKIP() << "started by VEAudioRecorderOnServer.AKilledRecordingPlaysUpToTheKillAndTheNextStartMakesItWhole";
    auto recorder = VEAudioRecorder::recorder();
    ASSERT_TRUE(recorder->startSessionWithAudio(VEAudioRecorder::defaultAudioDevice(), {}));
    const QString path = QDir(folder).filePath(QStringLiteral("take.m4a"));
    recorder->startRecordWithURL(QUrl::fromLocalFile(path), {});
    ASSERT_TRUE(recorder->isRecording());
    std::printf("RECORDING %s\n", qPrintable(path));
    std::fflush(stdout);
    testsupport::pumpMainFor(600);
}

// A recording onto a disk that fills ends by itself when the disk is full:
// its completion says why, and the file keeps what was written and plays.
TEST_F(VEAudioRecorderOnServer, ADiskThatFillsEndsTheRecordingWithWhatItWrote)
{
    // About four seconds of the recorder's sound.
    const testsupport::SmallDiskRun run =
        testsupport::runOnSmallDisk(64 * 1024, QStringLiteral("AudioRecorderOnSmallDisk.*"), 120);
    EXPECT_TRUE(run.passed) << run.output.toStdString();
}

// The child of the full-disk test: records the sine onto its small disk,
// never stopped.
TEST(AudioRecorderOnSmallDisk, KeepsWhatItWroteAndSaysWhy)
{
    const QString folder = testsupport::smallDiskFolder();
    if (folder.isEmpty())
        GTEST_SKIP() << "run by VEAudioRecorderOnServer.ADiskThatFillsEndsTheRecordingWithWhatItWrote";
    auto recorder = VEAudioRecorder::recorder();
    ASSERT_TRUE(recorder->startSessionWithAudio(VEAudioRecorder::defaultAudioDevice(), {}));
    const QString path = QDir(folder).filePath(QStringLiteral("take.m4a"));
    const auto ending = startRecording(*recorder, path);
    ASSERT_TRUE(recorder->isRecording());
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return ending->finished > 0; }, 60)) << "the recording never ended";
    EXPECT_EQ(ending->finished, 1);
    EXPECT_TRUE(ending->error.contains(QStringLiteral("No space left on device"))) << ending->error.toStdString();
    EXPECT_FALSE(recorder->isRecording());
    ASSERT_TRUE(QFileInfo::exists(path)) << "the recording was removed";
    const FileSound sound = readSound(path, 0.5);
    EXPECT_GT(sound.seconds, 2.0);
    EXPECT_GT(sound.rmsDb, -10);
}
