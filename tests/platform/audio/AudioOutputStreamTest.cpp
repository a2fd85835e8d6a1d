#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioOutputStream.h"
#include "platform/foundation/Log.h"
#include "support/PulseTestServer.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <pulse/error.h>
#include <pulse/simple.h>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <chrono>
#include <cmath>
#include <thread>

using namespace audio;

namespace {

// A tone source for the streams: 1 kHz on the left, half as loud 1.5 kHz on the right.
struct Tone {
    std::atomic<uint64_t> frames{0};
    std::atomic<uint32_t> largestPull{0};
    std::atomic<bool> wrongThread{false};
    std::thread::id caller = std::this_thread::get_id();
    int rate = 44100;

    AudioOutputStream::RenderCallback callback()
    {
        return [this](void* buffer, uint32_t n) {
            if (std::this_thread::get_id() == caller)
                wrongThread = true;
            auto* f = static_cast<float*>(buffer);
            const uint64_t start = frames.load();
            for (uint32_t i = 0; i < n; ++i) {
                const double t = double(start + i) / rate;
                f[i * 2] = float(0.5 * std::sin(2 * M_PI * 1000 * t));
                f[i * 2 + 1] = float(0.25 * std::sin(2 * M_PI * 1500 * t));
            }
            frames += n;
            largestPull = std::max(largestPull.load(), n);
        };
    }
};

} // namespace

TEST(AudioOutputStream, SilentDeviceKeepsRealTime)
{
    Tone tone;
    QString error;
    auto stream = AudioOutputStream::open({44100, 2, SampleFormat::Float32}, tone.callback(), &error,
                                          AudioDevices::kSilentDeviceID);
    ASSERT_TRUE(stream) << error.toStdString();
    EXPECT_TRUE(stream->isSilent());
    EXPECT_EQ(stream->periodFrames(), 512u);
    const auto begin = std::chrono::steady_clock::now();
    ASSERT_TRUE(stream->start());
    EXPECT_TRUE(stream->start()); // already running
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    stream->stop();
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    const uint64_t pulled = tone.frames.load();
    // Never ahead of the clock by more than one period, and not far behind it.
    EXPECT_LE(double(pulled), elapsed * 44100 + 512);
    EXPECT_GE(double(pulled), 0.5 * 0.6 * 44100);
    EXPECT_EQ(stream->framesRendered(), pulled);
    EXPECT_LE(tone.largestPull.load(), 512u);
    EXPECT_FALSE(tone.wrongThread.load());
    EXPECT_FALSE(stream->isRunning());
    // Stopped means stopped: no more pulls.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(tone.frames.load(), pulled);
    // And it starts again.
    ASSERT_TRUE(stream->start());
    EXPECT_TRUE(testsupport::pumpMainUntil([&] { return tone.frames.load() > pulled; }, 2.0));
}

TEST(AudioOutputStream, WithoutServerTheDefaultIsSilent)
{
    unsetenv("PULSE_SERVER");
    ASSERT_FALSE(AudioDevices::serverAvailable());
    const auto devices = AudioDevices::outputDevices();
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_TRUE(devices[0].isSilent);
    EXPECT_TRUE(devices[0].isDefault);
    EXPECT_TRUE(AudioDevices::defaultOutputDevice().isSilent);

    // The first default stream of the process tells the log, once, where the sound goes.
    QStringList told;
    foundation::setLogSink([&](const char* category, const QString& message, foundation::LogLevel) {
        if (QLatin1String(category) == QLatin1String("audio"))
            told.append(message);
    });
    Tone tone;
    QString error;
    auto stream = AudioOutputStream::open({48000, 2, SampleFormat::Int16}, tone.callback(), &error);
    ASSERT_TRUE(stream);
    EXPECT_TRUE(stream->isSilent());
    EXPECT_TRUE(AudioOutputStream::open({44100, 1, SampleFormat::Float32}, tone.callback(), &error)->isSilent());
    foundation::setLogSink({});
    // Once a process: a run of this test again in the same process tells nothing more.
    static QStringList toldInProcess;
    toldInProcess += told;
    ASSERT_EQ(toldInProcess.size(), 1) << toldInProcess.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(toldInProcess.front().contains(QStringLiteral("silent device")));
    // A named device that cannot be reached, and bad formats, are errors, not crashes.
    EXPECT_FALSE(AudioOutputStream::open({48000, 2, SampleFormat::Float32}, {}, &error, QStringLiteral("hdmi-out")));
    EXPECT_TRUE(error.contains(QStringLiteral("hdmi-out")));
    for (const StreamFormat bad : {StreamFormat{0, 2, SampleFormat::Float32}, StreamFormat{44100, 0, SampleFormat::Int16}}) {
        error.clear();
        EXPECT_FALSE(AudioOutputStream::open(bad, {}, &error, AudioDevices::kSilentDeviceID));
        EXPECT_FALSE(error.isEmpty());
    }
}


TEST(AudioOutputStream, AServerThatNeverAnswersFallsToTheSilentDeviceInItsSecond)
{
    // A socket that takes the connection and never says a word: the client
    // waits for the server's reply to its greeting.
    const QByteArray path = QFile::encodeName(testsupport::makeSocketFolder(QStringLiteral("mute")) + "/native");
    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(size_t(path.size()), sizeof(address.sun_path));
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(listen(listener, 4), 0);
    setenv("PULSE_SERVER", ("unix:" + path).constData(), 1);

    Tone tone;
    QString error;
    const auto begin = std::chrono::steady_clock::now();
    auto stream = AudioOutputStream::open({44100, 2, SampleFormat::Float32}, tone.callback(), &error);
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    ASSERT_TRUE(stream);
    EXPECT_TRUE(stream->isSilent());
    // The connection's one second, and not the client library's own half minute.
    EXPECT_LT(waited, 5.0);
    // A named device on that server is an error, reported as soon.
    const auto namedBegin = std::chrono::steady_clock::now();
    EXPECT_FALSE(AudioOutputStream::open({44100, 2, SampleFormat::Float32}, {}, &error, QStringLiteral("hdmi-out")));
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - namedBegin).count(), 5.0);
    EXPECT_TRUE(error.contains(QStringLiteral("does not answer"))) << error.toStdString();
    unsetenv("PULSE_SERVER");
    close(listener);
}

TEST(AudioOutputStream, PlaysThroughARunningServer)
{
    testsupport::PulseTestServer server;
    if (!server.ready())
        GTEST_SKIP() << "no sound server could be started: " << server.reason();

    const auto devices = AudioDevices::outputDevices();
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(devices[0].id, QStringLiteral("tavlo_test"));
    EXPECT_TRUE(devices[0].isDefault);
    EXPECT_EQ(devices[0].sampleRate, 44100);
    EXPECT_TRUE(devices[1].isSilent);
    EXPECT_FALSE(devices[1].isDefault);
    EXPECT_EQ(AudioDevices::defaultOutputDevice().id, QStringLiteral("tavlo_test"));

    // Record what reaches the sink while the stream plays.
    pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, 44100, 2};
    int err = 0;
    pa_simple* recorder = pa_simple_new(nullptr, "test", PA_STREAM_RECORD, "tavlo_test.monitor", "monitor", &spec,
                                        nullptr, nullptr, &err);
    ASSERT_TRUE(recorder) << pa_strerror(err);

    Tone tone;
    QString error;
    auto stream = AudioOutputStream::open({44100, 2, SampleFormat::Float32}, tone.callback(), &error);
    ASSERT_TRUE(stream) << error.toStdString();
    EXPECT_FALSE(stream->isSilent());
    ASSERT_TRUE(stream->start(&error)) << error.toStdString();
    EXPECT_TRUE(stream->isRunning());

    std::vector<float> captured(size_t(44100) * 2);
    ASSERT_EQ(pa_simple_read(recorder, captured.data(), captured.size() * sizeof(float), &err), 0) << pa_strerror(err);
    stream->stop();
    pa_simple_free(recorder);

    EXPECT_GT(tone.frames.load(), 20000u);
    EXPECT_LE(tone.largestPull.load(), stream->periodFrames());
    EXPECT_FALSE(tone.wrongThread.load());
    // The second half of the second holds the tone: left twice as loud as right.
    double left = 0, right = 0;
    for (size_t f = 22050; f < 44100; ++f) {
        left += double(captured[f * 2]) * captured[f * 2];
        right += double(captured[f * 2 + 1]) * captured[f * 2 + 1];
    }
    left = std::sqrt(left / 22050);
    right = std::sqrt(right / 22050);
    EXPECT_NEAR(left, 0.5 / std::sqrt(2.0), 0.05);
    EXPECT_NEAR(right, 0.25 / std::sqrt(2.0), 0.03);
}
