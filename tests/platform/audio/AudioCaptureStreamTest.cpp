#include "platform/audio/AudioCaptureStream.h"
#include "platform/audio/SoundDevices.h"
#include "support/PulseTestServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <thread>
#include <vector>

using namespace audio;

namespace {

// What a stream delivered, kept as it came.
struct Captured {
    std::mutex mutex;
    std::vector<float> samples;

    AudioCaptureStream::Callback callback()
    {
        return [this](const float* s, uint32_t frames) {
            std::lock_guard lock(mutex);
            samples.insert(samples.end(), s, s + frames);
        };
    }
    size_t frames()
    {
        std::lock_guard lock(mutex);
        return samples.size();
    }
    // The loudest sample among frames [from, to).
    float peak(size_t from, size_t to)
    {
        std::lock_guard lock(mutex);
        float peak = 0;
        for (size_t i = from; i < std::min(to, samples.size()); ++i)
            peak = std::max(peak, std::fabs(samples[i]));
        return peak;
    }
};

constexpr int kRate = 44100;

// Records `source` in mono for `seconds`; the frames delivered by then, in seconds.
double recordFor(Captured& captured, const QString& source, double seconds)
{
    QString error;
    auto stream = AudioCaptureStream::open(source, kRate, 1, captured.callback(), &error);
    EXPECT_TRUE(stream) << error.toStdString();
    if (!stream)
        return 0;
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    const double got = double(captured.frames()) / kRate;
    stream->close();
    return got;
}

} // namespace

// The sink's monitor while nothing plays sends its first block only with
// the sink's next one, up to two seconds after the stream began; the time
// before it comes as silence, so the recording's clock is the stream's.
TEST(AudioCaptureStream, AnIdleMonitorsLateStartComesAsSilenceInFront)
{
    testsupport::PulseTestServer server(testsupport::SineSource::Live);
    if (!server.ready())
        GTEST_SKIP() << server.reason();
    Captured captured;
    const double got = recordFor(captured, AudioCaptureStream::kSystemSoundSource, 3.0);
    // One block behind at most, never the sink's wait.
    EXPECT_GT(got, 3.0 - 0.15) << "the monitor's late start is missing from the stream";
    EXPECT_LT(got, 3.0 + 0.15) << "more silence than the time that passed";
    EXPECT_EQ(captured.peak(0, captured.frames()), 0.0f);
}

// A microphone that sends as it hears gets nothing put in front: its sine
// from the first frame, and as much of it as the time that passed.
TEST(AudioCaptureStream, AMicrophoneOnTimeGetsNoSilenceInFront)
{
    testsupport::PulseTestServer server(testsupport::SineSource::Live);
    if (!server.ready())
        GTEST_SKIP() << server.reason();
    Captured captured;
    const double got = recordFor(captured, QString(), 1.2);
    EXPECT_GT(got, 1.2 - 0.15);
    EXPECT_LT(got, 1.2 + 0.15);
    // The sine is at half of full scale; 10 ms holds more than four of its periods.
    EXPECT_GT(captured.peak(0, kRate / 100), 0.4f) << "silence before the microphone's first sound";
    EXPECT_GT(captured.peak(kRate / 2, kRate / 2 + kRate / 100), 0.4f);
}

// A stream of the default input follows the default to another source, but
// when the source it reads from goes the server would move it to whatever
// remains (the sink's monitor): then it says so once, as left, and delivers
// nothing more. A named source that goes ends its stream as lost instead.
TEST(AudioCaptureStream, ADefaultInputWhoseDeviceGoesIsLeftNotMovedOn)
{
    testsupport::PulseTestServer server(testsupport::SineSource::Live);
    if (!server.ready())
        GTEST_SKIP() << server.reason();
    const struct {
        const char* what;
        QString source;     // recorded: "" the default input
        bool unload;        // the first sine's module unloaded, else the default moved to the second
        bool left, lost;
    } cases[] = {
        {"the default input's device unloaded", QString(), true, true, false},
        {"the default input moved to another device", QString(), false, false, false},
        {"a named input's device unloaded", QStringLiteral("desk_a"), true, false, true},
    };
    for (const auto& c : cases) {
        const int64_t first = SoundDevices::loadModule(QStringLiteral("module-sine-source"),
                                                       QStringLiteral("source_name=desk_a rate=44100 frequency=600"));
        const int64_t second = SoundDevices::loadModule(QStringLiteral("module-sine-source"),
                                                        QStringLiteral("source_name=desk_b rate=44100 frequency=900"));
        ASSERT_GE(first, 0) << c.what;
        ASSERT_GE(second, 0) << c.what;
        ASSERT_TRUE(SoundDevices::setDefault(true, QStringLiteral("desk_a"))) << c.what;
        Captured captured;
        std::atomic<int> left{0}, lost{0};
        std::mutex mutex;
        QString reason;
        QString error;
        auto stream = AudioCaptureStream::open(
            c.source, kRate, 1, captured.callback(), &error,
            [&](const QString& why) {
                ++lost;
                std::lock_guard lock(mutex);
                reason = why;
            },
            [&](const QString& why) {
                ++left;
                std::lock_guard lock(mutex);
                reason = why;
            });
        ASSERT_TRUE(stream) << c.what << ": " << error.toStdString();
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        if (c.unload)
            ASSERT_TRUE(SoundDevices::unloadModule(uint32_t(first))) << c.what;
        else
            ASSERT_TRUE(SoundDevices::setDefault(true, QStringLiteral("desk_b"))) << c.what;
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        const size_t then = captured.frames();
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        const size_t later = captured.frames();
        stream->close();
        EXPECT_EQ(left.load(), c.left ? 1 : 0) << c.what;
        EXPECT_EQ(lost.load(), c.lost ? 1 : 0) << c.what;
        // (Where the stream goes on, the sine sources hand their blocks over in bursts: when is the server's.)
        if (c.left || c.lost) {
            std::lock_guard lock(mutex);
            EXPECT_TRUE(reason.contains(AudioCaptureStream::describe(c.source))) << c.what << ": " << reason.toStdString();
            EXPECT_EQ(later, then) << c.what << ": the stream went on with another source";
        }
        if (!c.unload)
            SoundDevices::unloadModule(uint32_t(first));
        SoundDevices::unloadModule(uint32_t(second));
    }
}
