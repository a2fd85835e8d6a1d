// The level listener over the private sound server's inputs, and the
// vertical two-channel meter.

#include "recorders/devices/AudioListener.h"
#include "recorders/devices/VEAudioRecorder.h"
#include "recorders/devices/VerticleAudioTableView.h"

#include "platform/ui/BottomLeftFrame.h"
#include "support/PulseTestServer.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QThread>

#include <cmath>
#include <thread>

// The vectors differ in length, so the mean has to be taken over the count passed in and not over
// a fixed block size.
TEST(AudioListener, LevelIsTheRootMeanSquare)
{
    const std::vector<float> silence(512, 0.0f);
    const std::vector<float> half(441, 0.5f);
    std::vector<float> square(1000);
    for (size_t i = 0; i < square.size(); ++i)
        square[i] = i % 2 ? 1.0f : -1.0f;
    // One second at 440 Hz holds whole periods only, so the level is 0.8 / sqrt(2), about 0.566,
    // with no error from a cut wave.
    std::vector<float> sine(44100);
    for (size_t i = 0; i < sine.size(); ++i)
        sine[i] = float(0.8 * std::sin(2 * M_PI * 440 * double(i) / 44100));
    // One bad sample spoils the whole sum; the level is then 0, not the 0.5 of the remaining
    // samples.
    const std::vector<float> broken{0.5f, NAN, 0.5f};
    struct Case {
        const char* name;
        const std::vector<float>* samples;
        float level;
    } cases[] = {
        {"silence", &silence, 0}, {"all 0.5", &half, 0.5f}, {"full-scale square", &square, 1.0f},
        {"sine at 0.8", &sine, float(0.8 / std::sqrt(2.0))}, {"not a number", &broken, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(AudioListener::levelOfSamples(c.samples->data(), c.samples->size()), c.level, 1e-4) << c.name;
    // No samples give 0 instead of a division by zero.
    EXPECT_EQ(AudioListener::levelOfSamples(nullptr, 0), 0);
}

class AudioListenerOnServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Skipping in SetUp also keeps the test body from running, so a machine without a sound
        // server reports a skip and not a failure.
        if (!server.ready())
            GTEST_SKIP() << "no sound server could be started: " << server.reason();
        auto device = VEAudioRecorder::defaultAudioDevice();
        ASSERT_TRUE(device);
        sine = *device;
    }
    // Built anew with the fixture for each test, before SetUp asks for the default device, and
    // destroyed after the listeners, which are locals of the test bodies.
    testsupport::PulseTestServer server;
    AudioListener::Device sine;
};

TEST_F(AudioListenerOnServer, LevelsFlowUntilTheListenerIsCleared)
{
    AudioListener listener({sine});
    EXPECT_EQ(listener.audioInputCount(), 1u);
    EXPECT_TRUE(listener.isRunning());
    int calls = 0;
    float level = -1;
    listener.setListener([&](const QByteArray& samples, float l) {
        ++calls;
        level = l;
        EXPECT_GT(samples.size(), 0);
    });
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return calls > 3; }));
    // The server's sine: a level well above silence, under full scale.
    EXPECT_GT(level, 0.3f);
    EXPECT_LT(level, 1.0f);

    // Calls already posted are dropped once the listener is cleared.
    QThread::msleep(100);
    // The sleep does not pump, so calls are still queued at this point. The count is read before
    // pumping again, and any call that got through would raise it.
    listener.setListener({});
    const int before = calls;
    testsupport::pumpMainFor(0.3);
    EXPECT_EQ(calls, before);

    // A paused listener hears nothing; continuing on a running one does nothing.
    listener.setListener([&](const QByteArray&, float) { ++calls; });
    listener.pauseListener();
    EXPECT_FALSE(listener.isRunning());
    listener.pauseListener();
    // Lets calls already under way arrive before the count is taken; only what comes after that
    // would show that the pause failed.
    testsupport::pumpMainFor(0.2);
    const int paused = calls;
    testsupport::pumpMainFor(0.2);
    EXPECT_EQ(calls, paused);
    listener.continueListener();
    listener.continueListener();
    // Continuing twice must not open the input a second time.
    EXPECT_EQ(listener.audioInputCount(), 1u);
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return calls > paused + 2; }));

    // An empty list stops the streams.
    listener.setDevices({});
    EXPECT_FALSE(listener.isRunning());
    testsupport::pumpMainFor(0.2);
    const int emptied = calls;
    testsupport::pumpMainFor(0.2);
    EXPECT_EQ(calls, emptied);
    listener.stopListener();
    EXPECT_FALSE(listener.hasListener());
}

TEST_F(AudioListenerOnServer, AnAbsentFirstInputStartsOnceItConnects)
{
    bool connected = false;
    AudioListener listener;
    // Stands in for the real presence check, and is set before setDevices so that the first
    // attempt already sees the input as absent.
    listener.setConnectedCheck([&connected](const AudioListener::Device&) { return connected; });
    int calls = 0;
    listener.setListener([&calls](const QByteArray&, float) { ++calls; });
    listener.setDevices({sine});
    EXPECT_FALSE(listener.isRunning());
    EXPECT_TRUE(listener.isWaitingForDevice());
    testsupport::pumpMainFor(1.2);
    EXPECT_EQ(calls, 0);
    // Nothing else is called after this: the listener has to notice the change by itself while the
    // main queue is pumped.
    connected = true;
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return calls > 0; }));
    EXPECT_TRUE(listener.isRunning());
    EXPECT_FALSE(listener.isWaitingForDevice());
}

TEST_F(AudioListenerOnServer, ADeviceListFromAnotherThreadRebuildsOnTheMainThread)
{
    AudioListener listener;
    int calls = 0;
    listener.setListener([&calls](const QByteArray&, float) { ++calls; });
    std::thread other([&] {
        listener.setDevices({sine});
        // Taking the streams apart from here posts the work and returns without waiting.
        listener.resetSession();
    });
    // The main thread is blocked here and pumps nothing, so either call would deadlock if it
    // waited for work on the main queue.
    other.join();
    EXPECT_FALSE(listener.isRunning());
    testsupport::pumpMainFor(0.05);
    EXPECT_EQ(listener.audioInputCount(), 0u) << "the reset posted after the rebuild ran after it";
    // The reset removed the streams but not the handler, so giving the devices again is enough to
    // make levels flow.
    listener.setDevices({sine});
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return calls > 0; }));
}

TEST(VerticleAudioTableView, ValuesLightSegmentsFromTheBottom)
{
    // Values without a usable level light nothing and values above 0 are held at 8. All eight need
    // a full 0, as -0.1 still gives 7.
    struct Case {
        double value;
        int lit;
    } cases[] = {{-INFINITY, 0}, {NAN, 0}, {-60, 0}, {-50, 1}, {-12.5, 5}, {-10, 6}, {-0.1, 7}, {0, 8}, {6, 8}};
    for (const Case& c : cases)
        EXPECT_EQ(VerticleAudioTableView::litSegments(c.value), c.lit) << c.value;

    VerticleAudioTableView meter;
    // -12.5 lights five segments, 0 to 4, and -45 only segment 0. The samples below are taken on
    // both sides of each of these limits.
    meter.updateMeterWithLeftValue(-12.5, -45);
    EXPECT_EQ(meter.leftValue(), -12.5);
    QImage image(meter.size(), QImage::Format_ARGB32);
    image.fill(Qt::black);
    meter.render(&image);
    // Segment frames count from the bottom left while the image counts from the top, so each frame
    // is flipped by the meter's height first.
    const auto centre = [&meter](int column, int k) {
        return ui::widgetRectFromFrame(VerticleAudioTableView::segmentFrame(column, k), meter.height()).center();
    };
    const QColor litLeft = image.pixelColor(centre(0, 4));
    const QColor unlitLeft = image.pixelColor(centre(0, 5));
    const QColor litRight = image.pixelColor(centre(1, 0));
    const QColor unlitRight = image.pixelColor(centre(1, 1));
    EXPECT_GT(litLeft.green(), 150);
    EXPECT_LT(litLeft.red(), 100);
    EXPECT_EQ(litRight, litLeft);
    EXPECT_LT(unlitLeft.green(), 80) << "the track only";
    EXPECT_EQ(unlitRight, unlitLeft);
    // The bottom segment sits 25 points above the bottom edge.
    EXPECT_EQ(image.pixelColor(QPoint(47, meter.height() - 20)), image.pixelColor(QPoint(5, 5)));
}
