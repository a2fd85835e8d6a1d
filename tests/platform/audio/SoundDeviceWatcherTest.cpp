// The device watcher on a private sound server: a source plugged in and out
// reaches the main thread, a burst of events as few calls, and nothing comes
// after the watcher is gone.

#include "platform/audio/SoundDeviceWatcher.h"

#include "platform/audio/SoundDevices.h"
#include "support/PulseTestServer.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

TEST(SoundDeviceWatcher, PluggingASourceInAndOutIsHeardOnTheMainThread)
{
    testsupport::PulseTestServer server;
    ASSERT_TRUE(server.ready()) << server.reason();
    int calls = 0;
    auto watcher = std::make_unique<audio::SoundDeviceWatcher>([&] { ++calls; });
    ASSERT_TRUE(watcher->isWatching());

    const int64_t module = audio::SoundDevices::loadModule(
        QStringLiteral("module-sine-source"), QStringLiteral("source_name=tavlo_plugged rate=44100 frequency=880"));
    ASSERT_GE(module, 0);
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return calls > 0; }, 10));
    const int afterPlug = calls;
    ASSERT_TRUE(audio::SoundDevices::unloadModule(uint32_t(module)));
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return calls > afterPlug; }, 10));

    // A volume change is no device change.
    testsupport::pumpMainFor(0.3);
    const int beforeVolume = calls;
    ASSERT_TRUE(audio::SoundDevices::setVolume(true, QStringLiteral("tavlo_sine"), 0.5f));
    testsupport::pumpMainFor(0.5);
    EXPECT_EQ(calls, beforeVolume);

    watcher.reset();
    const int beforeGone = calls;
    const int64_t again = audio::SoundDevices::loadModule(QStringLiteral("module-null-sink"),
                                                          QStringLiteral("sink_name=tavlo_after"));
    ASSERT_GE(again, 0);
    testsupport::pumpMainFor(0.5);
    EXPECT_EQ(calls, beforeGone);
    audio::SoundDevices::unloadModule(uint32_t(again));
}

TEST(SoundDeviceWatcher, WithoutAServerWatchesNothing)
{
    qputenv("PULSE_SERVER", "unix:/nonexistent/tavlo-no-server");
    audio::SoundDeviceWatcher watcher([] {});
    EXPECT_FALSE(watcher.isWatching());
    qunsetenv("PULSE_SERVER");
}
