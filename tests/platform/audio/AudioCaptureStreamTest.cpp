#include "platform/audio/AudioCaptureStream.h"
#include "support/PulseTestServer.h"

#include <gtest/gtest.h>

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
