// The recorders' sound routing: the preferred devices of recorded lists, and
// on a private server the system sound as the default sink's monitor, the
// combined source that holds the microphone and the sink's tone while it is
// loaded and is gone after, and manual choices that are put back.

#include "recorders/screen/AutoAudioCenter.h"

#include "platform/audio/AudioCaptureStream.h"
#include "platform/audio/AudioOutputStream.h"
#include "platform/audio/SoundDevices.h"
#include "support/PulseTestServer.h"
#include "support/TestSupport.h"
#include "support/ToneShare.h"

#include <gtest/gtest.h>

#include <cmath>
#include <mutex>

namespace {

using testsupport::toneShare;

audio::SoundDeviceInfo info(bool input, const char* name, const char* kind, const char* monitorOf = "")
{
    audio::SoundDeviceInfo d;
    d.isInput = input;
    d.name = QString::fromLatin1(name);
    d.description = d.name;
    d.monitorOf = QString::fromLatin1(monitorOf);
    if (*kind)
        d.properties.insert(QStringLiteral("device.class"), QString::fromLatin1(kind));
    return d;
}

TEST(AutoAudioCenterRules, PreferredDevicesOfRecordedLists)
{
    const auto inputs = SSAudioDeviceCenter::entries({
        info(true, "alsa_output.pci.monitor", "monitor", "alsa_output.pci"),
        info(true, "sine_input", ""),
        info(true, "alsa_input.pci", "sound"),
        info(true, "echo-cancel-source", "filter"),
    });
    auto pick = [&](const char* defaultSource) {
        const auto d = AutoAudioCenter::preferredInput(inputs, QString::fromLatin1(defaultSource));
        return d ? d->coreAudioDeviceUID().toStdString() : std::string();
    };
    EXPECT_EQ(pick("alsa_output.pci.monitor"), "alsa_input.pci"); // a monitor is no microphone
    EXPECT_EQ(pick("echo-cancel-source"), "alsa_input.pci");
    EXPECT_EQ(pick("sine_input"), "sine_input");                 // the user's own default stays
    const auto onlySine = SSAudioDeviceCenter::entries({info(true, "sine_input", "")});
    EXPECT_EQ(AutoAudioCenter::preferredInput(onlySine, QString())->coreAudioDeviceUID(), QStringLiteral("sine_input"));
    EXPECT_FALSE(AutoAudioCenter::preferredInput({}, QString()));

    audio::SoundDeviceInfo null = info(false, "recording_sink", "abstract");
    null.driver = QStringLiteral("module-null-sink.c");
    const auto outputs = SSAudioDeviceCenter::entries({null, info(false, "alsa_output.pci", "sound")});
    EXPECT_EQ(AutoAudioCenter::preferredOutput(outputs, QStringLiteral("recording_sink"))->coreAudioDeviceUID(),
              QStringLiteral("alsa_output.pci"));
}

TEST(AutoAudioCenterOnServer, TheCombinedSourceHoldsBothWhileLoadedAndManualChoicesGoBack)
{
    testsupport::PulseTestServer server;
    ASSERT_TRUE(server.ready()) << server.reason();
    AutoAudioCenter center;
    EXPECT_TRUE(center.hasTavloDriver());
    ASSERT_TRUE(center.plugDevice());
    EXPECT_EQ(center.plugDevice()->coreAudioDeviceUID(), QStringLiteral("tavlo_test.monitor"));
    ASSERT_TRUE(center.defaultInputDevice());
    EXPECT_EQ(center.defaultInputDevice()->coreAudioDeviceUID(), QStringLiteral("tavlo_sine"));

    // The machine plays 1000 Hz; the microphone is the 440 Hz sine.
    std::atomic<uint64_t> phase{0};
    auto tone = audio::AudioOutputStream::open(audio::StreamFormat{}, [&](void* buffer, uint32_t frames) {
        auto* out = static_cast<float*>(buffer);
        for (uint32_t i = 0; i < frames; ++i)
            out[2 * i] = out[2 * i + 1] = 0.5f * float(std::sin(2 * M_PI * 1000.0 * double(phase++) / 44100));
    });
    ASSERT_TRUE(tone && tone->start());
    QString error;
    const QString combined = center.beginCombinedSource(&error);
    ASSERT_EQ(combined, QStringLiteral("tavlo_combined.monitor")) << error.toStdString();
    EXPECT_TRUE(center.hasCombinedSource());
    std::mutex lock;
    std::vector<float> heard;
    QString openError;
    auto stream = audio::AudioCaptureStream::open(
        combined, 44100, 1,
        [&](const float* samples, uint32_t frames) {
            std::lock_guard guard(lock);
            heard.insert(heard.end(), samples, samples + frames);
        },
        &openError);
    ASSERT_TRUE(stream) << openError.toStdString();
    // The loopbacks settle their latency first: the sound flows after a second or two.
    testsupport::pumpMainUntil(
        [&] {
            std::lock_guard guard(lock);
            return heard.size() > 3 * 44100;
        },
        15);
    stream->close();
    tone->stop();
    std::vector<float> middle;
    {
        std::lock_guard guard(lock);
        ASSERT_GT(heard.size(), 44100u);
        middle.assign(heard.begin() + 22050, heard.end());
    }
    const double mic = toneShare(middle, 440, 44100), system = toneShare(middle, 1000, 44100),
                 neither = toneShare(middle, 700, 44100);
    EXPECT_GT(std::min(mic, system), 20 * neither) << mic << " " << system << " " << neither;

    // Unloaded: the combined source is gone and nothing of ours stays on the server.
    EXPECT_TRUE(center.endCombinedSource());
    EXPECT_FALSE(center.hasCombinedSource());
    center.refresh();
    EXPECT_FALSE(center.deviceWithUID(combined, true));
    EXPECT_FALSE(center.deviceWithUID(AutoAudioCenter::kCombinedSink, false));

    // A manual choice becomes the default, and the reset puts the one from before back.
    const auto monitor = center.plugDevice();
    ASSERT_TRUE(center.configInputSSAudio(&*monitor));
    EXPECT_EQ(center.deviceCenter().selectedInputDevice()->coreAudioDeviceUID(),
              QStringLiteral("tavlo_test.monitor"));
    center.resetAudioConfig();
    EXPECT_EQ(center.deviceCenter().selectedInputDevice()->coreAudioDeviceUID(), QStringLiteral("tavlo_sine"));
    EXPECT_FALSE(center.isConfigInput());
}

// The combined source follows the user: a new default sink (headphones, a
// USB headset) moves its system-sound loopback onto that sink's monitor
// within the 0.3 s check, and the default stays the user's.
TEST(AutoAudioCenterOnServer, TheCombinedSourceFollowsANewDefaultSink)
{
    testsupport::PulseTestServer server;
    ASSERT_TRUE(server.ready()) << server.reason();
    QString why;
    const int64_t headphones = audio::SoundDevices::loadModule(
        QStringLiteral("module-null-sink"), QStringLiteral("sink_name=tavlo_headphones rate=44100 channels=2"), &why);
    ASSERT_GE(headphones, 0) << why.toStdString();
    AutoAudioCenter center;
    QString error;
    ASSERT_FALSE(center.beginCombinedSource(&error).isEmpty()) << error.toStdString();
    EXPECT_EQ(center.combinedSources(), (QStringList{QStringLiteral("tavlo_sine"), QStringLiteral("tavlo_test.monitor")}));
    ASSERT_TRUE(audio::SoundDevices::setDefault(false, QStringLiteral("tavlo_headphones")));
    EXPECT_TRUE(testsupport::pumpMainUntil(
        [&] { return center.combinedSources().value(1) == QStringLiteral("tavlo_headphones.monitor"); }, 5));
    EXPECT_EQ(center.combinedSources().value(0), QStringLiteral("tavlo_sine"));
    center.refresh();
    EXPECT_TRUE(center.deviceWithUID(QStringLiteral("tavlo_combined.monitor"), true));
    EXPECT_EQ(audio::SoundDevices::query().defaultSink, QStringLiteral("tavlo_headphones"));
    // Ended: every module of ours goes, the replaced loopback included.
    EXPECT_TRUE(center.endCombinedSource());
    EXPECT_TRUE(center.combinedSources().isEmpty());
    center.refresh();
    EXPECT_FALSE(center.deviceWithUID(AutoAudioCenter::kCombinedSink, false));
    audio::SoundDevices::unloadModule(uint32_t(headphones));
}

} // namespace
