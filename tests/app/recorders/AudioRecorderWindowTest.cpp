// The voice-over window: its inputs (no monitors, no Bluetooth headsets,
// and a Bluetooth default left out), names taken within one second, what
// a level that is not a number does, the slider and the mute button, and
// with the private sound server's sine source a recording with a 10 s
// limit that is exactly 10 s long.

#include "recorders/devices/AudioRecorderWindow.h"

#include "platform/media/AssetReader.h"
#include "recorders/devices/RecordTimer.h"
#include "recorders/devices/VEAudioRecorder.h"
#include "shell/GeneralSettings.h"
#include "support/PulseTestServer.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTime>
#include <QTimeZone>

#include <cmath>
#include <limits>

namespace {

audio::SoundDeviceInfo source(const char* name, const char* description, const char* bus = "pci",
                              const char* monitorOf = "")
{
    audio::SoundDeviceInfo d;
    d.isInput = true;
    d.name = QString::fromLatin1(name);
    d.description = QString::fromLatin1(description);
    d.monitorOf = QString::fromLatin1(monitorOf);
    d.properties.insert(QStringLiteral("device.bus"), QString::fromLatin1(bus));
    d.channels = 2;
    d.sampleRate = 48000;
    return d;
}

audio::SoundServerState serverWith(const QString& defaultSource)
{
    audio::SoundServerState state;
    state.reachable = true;
    state.defaultSource = defaultSource;
    state.sources = {source("alsa_input.usb-mic", "USB Microphone", "usb"),
                     source("bluez_source.headset", "Headset", "bluetooth"),
                     source("alsa_output.monitor", "Monitor of Speakers", "pci", "alsa_output"),
                     source("alsa_input.pci-analog", "Built-in Audio", "pci")};
    return state;
}

double fileSeconds(const QString& path)
{
    media::AssetReaderSettings settings;
    settings.video = false;
    auto reader = media::AssetReader::open(path, settings);
    if (!reader)
        return -1;
    int64_t frames = 0;
    while (auto sample = reader->copyNextAudioSample())
        frames += sample->audioData.size() / 4;
    return double(frames) / 44100;
}

} // namespace

TEST(AudioRecorderWindow, ListsInputsWithoutMonitorsOrBluetoothAndLeavesABluetoothDefaultOut)
{
    struct Case {
        const char* defaultSource;
        int checked;
        const char* chosen;
    };
    const Case cases[] = {
        {"alsa_input.pci-analog", 1, "alsa_input.pci-analog"},
        // The default is the headset the list leaves out: the first listed input is taken instead.
        {"bluez_source.headset", 0, "alsa_input.usb-mic"},
        {"", 0, "alsa_input.usb-mic"},
    };
    for (const Case& c : cases) {
        const QString defaultSource = QString::fromLatin1(c.defaultSource);
        AudioRecorderWindow window([defaultSource] { return serverWith(defaultSource); });
        window.connectDevice();
        ASSERT_EQ(window.audioDevices().size(), 2u) << c.defaultSource;
        EXPECT_EQ(window.menuItems(), (QStringList{QStringLiteral("USB Microphone"), QStringLiteral("Built-in Audio")}));
        ASSERT_TRUE(window.audioDevice()) << c.defaultSource;
        EXPECT_EQ(window.audioDevice()->name, QString::fromLatin1(c.chosen));
        EXPECT_EQ(window.menuCheckedIndex(), c.checked);
        EXPECT_EQ(window.recordType(), 4);
    }

    // No input at all: the volume controls stay off and recording does nothing.
    AudioRecorderWindow empty([] { return audio::SoundServerState{}; });
    empty.connectDevice();
    EXPECT_FALSE(empty.audioDevice());
    empty.audioRecord();
    EXPECT_FALSE(empty.isRecording());
}

TEST(AudioRecorderWindow, NamesTakenWithinOneSecondGetASuffix)
{
    const QString folder = testsupport::makeTempFolder(QStringLiteral("voice"));
    const QDateTime when(QDate(2026, 3, 7), QTime(9, 5, 30, 500), Qt::UTC);
    const QDateTime sameSecond = when.addMSecs(400);
    // A file of the next name is already there (an earlier run's): it is stepped over too.
    QFile earlier(QDir(folder).filePath(QStringLiteral("20260307090530-3.m4a")));
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.close();
    const QStringList expected = {QStringLiteral("20260307090530.m4a"), QStringLiteral("20260307090530-2.m4a"),
                                  QStringLiteral("20260307090530-4.m4a")};
    QStringList names;
    for (const QDateTime& t : {when, sameSecond, sameSecond})
        names << QFileInfo(AudioRecorderWindow::recordingPathFor(folder, t)).fileName();
    EXPECT_EQ(names, expected);
    EXPECT_EQ(QFileInfo(AudioRecorderWindow::recordingPathFor(folder, when.addSecs(1))).fileName(),
              QStringLiteral("20260307090531.m4a"));
}

TEST(AudioRecorderWindow, OnlyAFiniteLevelEnablesRecordingAndTheSliderMutes)
{
    AudioRecorderWindow window([] { return serverWith(QStringLiteral("alsa_input.usb-mic")); });
    window.connectDevice();
    struct Case {
        float level;
        bool enabled;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (const Case c : {Case{37.5f, true}, Case{nan, false}, Case{0.0f, true}, Case{inf, false}, Case{-inf, false}}) {
        window.levelArrived({}, c.level);
        EXPECT_EQ(window.recordEnabled(), c.enabled) << c.level;
    }

    window.levelArrived({}, 12.0f);
    EXPECT_TRUE(window.audioEnable());
    window.volumeSliderChanged(0.0005f);
    EXPECT_FALSE(window.audioEnable());
    window.volumeSliderChanged(0.25f);
    EXPECT_TRUE(window.audioEnable());
    // The microphone button mutes, keeping the level, and gives it back.
    window.audioVolumeAction();
    EXPECT_FALSE(window.audioEnable());
    EXPECT_FLOAT_EQ(window.sliderValue(), 0.0f);
    window.audioVolumeAction();
    EXPECT_TRUE(window.audioEnable());
    EXPECT_FLOAT_EQ(window.sliderValue(), window.latestVolume());

    window.setRecordDuration(3725);
    EXPECT_EQ(window.timeSettingTitle(), QStringLiteral("01:02:05"));
    EXPECT_EQ(window.timeText(), QStringLiteral("00:00:00"));
    window.setRecordDuration(-1);
    EXPECT_TRUE(window.timeSettingTitle().isEmpty());
}

// The window on the private server's sine source: a limit of 4 s gives a
// file of 4 s, the input is locked meanwhile, and the clock shows the
// recorder's time.
TEST(AudioRecorderWindow, ALimitRecordsItsLength)
{
    testsupport::PulseTestServer server;
    ASSERT_TRUE(server.ready()) << server.reason();
    GeneralSettings::defaults().setDefaultAudioPath(testsupport::makeTempFolder(QStringLiteral("voice-limit")));
    AudioRecorderWindow window;
    QUrl file;
    QString error;
    bool finished = false;
    int started = 0;
    window.setStartBlock([&] { ++started; });
    window.setComplention([&](const QUrl& video, const QUrl& sound, const QString& e) {
        EXPECT_TRUE(video.isEmpty());
        file = sound;
        error = e;
        finished = true;
    });
    window.start();
    ASSERT_TRUE(window.audioDevice());
    EXPECT_EQ(window.audioDevice()->name, QStringLiteral("tavlo_sine"));
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return window.recordEnabled(); }, 10));
    window.setRecordDuration(4);
    window.audioRecord();
    ASSERT_TRUE(window.isRecording());
    EXPECT_EQ(started, 1);
    EXPECT_TRUE(window.menuLocked());
    // Choosing another input while recording changes nothing.
    window.deviceMenuChose(0);
    EXPECT_EQ(window.audioRecorder()->device()->id, QStringLiteral("tavlo_sine"));
    // The clock shows the recorder's whole seconds while it records.
    const auto shownSeconds = [&] { return QTime::fromString(window.timeText(), QStringLiteral("HH:mm:ss")).msecsSinceStartOfDay() / 1000; };
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return window.isRecording() && shownSeconds() >= 2; }, 10));
    EXPECT_LE(shownSeconds(), int(window.audioRecorder()->duration()) + 1);
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return finished; }, 30));
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_FALSE(window.isRecording());
    EXPECT_FALSE(window.menuLocked());
    EXPECT_EQ(window.recordDuration(), -1);
    EXPECT_EQ(window.recordTimer(), nullptr);
    ASSERT_TRUE(QFileInfo::exists(file.toLocalFile()));
    EXPECT_TRUE(QFileInfo(file.toLocalFile()).fileName().endsWith(QStringLiteral(".m4a")));
    EXPECT_NEAR(fileSeconds(file.toLocalFile()), 4.0, 0.1);
    window.finishWithComplention({});
}
