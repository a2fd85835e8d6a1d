// The sound device lists: classes over property sets as the sound server
// reports them, one entry per port with its name, and the lists of a running
// private server with a null sink, its monitor and a sine source.

#include "recorders/screen/SSAudioDeviceCenter.h"

#include "support/PulseTestServer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Fills in a device as the server would describe it and leaves its ports empty. The description
// repeats the name, so a device without ports is listed under its name. The default driver is that
// of a sound card; rows for virtual or Bluetooth devices pass their own, and only monitors name
// the sink they listen to.
audio::SoundDeviceInfo device(bool input, const char* name, QMap<QString, QString> properties,
                              const char* driver = "module-alsa-card.c", const char* monitorOf = "")
{
    audio::SoundDeviceInfo d;
    d.isInput = input;
    d.name = QString::fromLatin1(name);
    d.description = d.name;
    d.driver = QString::fromLatin1(driver);
    d.monitorOf = QString::fromLatin1(monitorOf);
    d.properties = std::move(properties);
    return d;
}

TEST(SSAudioDeviceClasses, OverRecordedPropertySets)
{
    const QMap<QString, QString> card{{"device.class", "sound"}, {"device.bus", "pci"}, {"device.api", "alsa"}};
    const QMap<QString, QString> usb{{"device.class", "sound"}, {"device.bus", "usb"}, {"device.api", "alsa"}};
    const QMap<QString, QString> blue{{"device.bus", "bluetooth"}, {"device.api", "bluez"},
                                      {"device.class", "sound"}};
    struct Case {
        const char* what;
        audio::SoundDeviceInfo info;
        // The flags stand in the rows as 0 or 1 in this order. Recognized and filtered are not
        // opposites: the sine source is neither, and a card named Soundflower2ch is both. A null
        // sink's monitor counts as a monitor and not as a null sink, although both come from the
        // same driver.
        bool monitor, nullSink, filter, blue, recognized, filtered;
    } cases[] = {
        {"built-in output", device(false, "alsa_output.pci-0000_00_1f.3.analog-stereo", card), 0, 0, 0, 0, 1, 0},
        {"built-in microphone", device(true, "alsa_input.pci-0000_00_1f.3.analog-stereo", card), 0, 0, 0, 0, 1, 0},
        {"USB headset", device(true, "alsa_input.usb-Logitech_USB_Headset-00.mono-fallback", usb), 0, 0, 0, 0, 1, 0},
        {"card's monitor",
         device(true, "alsa_output.pci-0000_00_1f.3.analog-stereo.monitor", {{"device.class", "monitor"}},
                "module-alsa-card.c", "alsa_output.pci-0000_00_1f.3.analog-stereo"),
         1, 0, 0, 0, 0, 1},
        {"null sink", device(false, "recording_sink", {{"device.class", "abstract"}}, "module-null-sink.c"), 0, 1, 0, 0,
         0, 1},
        {"null sink's monitor", device(true, "recording_sink.monitor", {{"device.class", "monitor"}},
                                       "module-null-sink.c", "recording_sink"),
         1, 0, 0, 0, 0, 1},
        {"echo cancelling source",
         device(true, "echo-cancel-source", {{"device.class", "filter"}}, "module-echo-cancel.c"), 0, 0, 1, 0, 0, 1},
        {"Bluetooth sink", device(false, "bluez_sink.00_1B_66_AA_BB_CC.a2dp_sink", blue, "module-bluez5-device.c"), 0,
         0, 0, 1, 1, 0},
        {"sine source", device(true, "sine_input", {}, "module-sine-source.c"), 0, 0, 0, 0, 0, 0},
        {"a virtual device by name", device(false, "Soundflower2ch", card), 0, 0, 0, 0, 1, 1},
        {"the same word in other letters", device(false, "soundflower-copy", card), 0, 0, 0, 0, 1, 0},
        {"our own by name", device(false, "TavloAudioDevice_UID", card), 0, 0, 0, 0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The second argument is the index of a port, and -1 stands for a device taken without
        // one, as none of these has ports.
        const SSAudioDevice d(c.info, -1);
        EXPECT_EQ(d.isMonitor(), c.monitor);
        EXPECT_EQ(d.isNullSink(), c.nullSink);
        EXPECT_EQ(d.isFilter(), c.filter);
        EXPECT_EQ(d.isBlueDevice(), c.blue);
        EXPECT_EQ(d.isRecognized(), c.recognized);
        EXPECT_EQ(d.isFiltered(), c.filtered);
    }
}

TEST(SSAudioDeviceLists, OneEntryPerPortWithItsName)
{
    audio::SoundDeviceInfo card = device(false, "alsa_output.pci", {{"device.class", "sound"}});
    card.description = QStringLiteral("Built-in Audio");
    // Ports and their descriptions are parallel lists matched by index, so both must have the same
    // length and order.
    card.ports = {QStringLiteral("analog-output-speaker"), QStringLiteral("analog-output-headphones"),
                  QStringLiteral("hdmi-output-0")};
    card.portDescriptions = {QStringLiteral("Speakers"), QStringLiteral("Headphones"),
                             QStringLiteral("Built-in Audio")};
    audio::SoundDeviceInfo mic = device(true, "alsa_input.pci", {{"device.class", "sound"}});
    mic.description = QStringLiteral("Built-in Microphone");
    mic.ports = {QStringLiteral("analog-input-mic")};
    mic.portDescriptions = {QStringLiteral("Built-in Microphone")};
    const audio::SoundDeviceInfo plain = device(false, "null", {}, "module-null-sink.c");

    const std::vector<SSAudioDevice> list = SSAudioDeviceCenter::entries({card, mic, plain});
    // Three ports of the card, one of the microphone and one entry for the device without ports
    // make five, in the order given. It is an assertion because the lines below index up to 4.
    ASSERT_EQ(list.size(), 5u);
    // The name joins the device's description and the port's. When the two are equal, as for the
    // HDMI port and the microphone, it is given once.
    EXPECT_EQ(list[0].name(), QStringLiteral("Built-in Audio: Speakers"));
    EXPECT_EQ(list[1].coreAudioSourceType(), QStringLiteral("analog-output-headphones"));
    EXPECT_EQ(list[2].name(), QStringLiteral("Built-in Audio")); // the port's name is the device's
    EXPECT_EQ(list[3].name(), QStringLiteral("Built-in Microphone"));
    EXPECT_EQ(list[4].name(), QStringLiteral("null"));
    EXPECT_TRUE(list[4].coreAudioSourceType().isEmpty());
    // Ports of one device share its UID, so the UID alone does not identify an entry; equality
    // also takes the port into account.
    EXPECT_EQ(list[0].coreAudioDeviceUID(), list[1].coreAudioDeviceUID());
    EXPECT_FALSE(list[0] == list[1]);
    EXPECT_TRUE(list[1] == SSAudioDevice(card, 1));
    EXPECT_EQ(SSAudioDeviceCenter().setSelectedOutputDevice(nullptr), SSAudioDeviceCenter::kParameterError);
    // Entry 3 is the microphone: an input handed to the output setter is refused with the same
    // code as a null pointer.
    EXPECT_EQ(SSAudioDeviceCenter().setSelectedOutputDevice(&list[3]), SSAudioDeviceCenter::kParameterError);
}

TEST(SSAudioDeviceLists, ARunningServersNullSinkItsMonitorAndTheSineSource)
{
    testsupport::PulseTestServer server;
    ASSERT_TRUE(server.ready()) << server.reason();
    const SSAudioDeviceCenter center;
    const std::vector<SSAudioDevice> outputs = center.outputDevices();
    const std::vector<SSAudioDevice> inputs = center.inputDevices();
    // Returns a pointer into the list it is given, or null when no device has that name. The
    // pointer holds only while that vector lives unchanged, so the lists are kept in named
    // variables to the end of the test.
    auto find = [](const std::vector<SSAudioDevice>& list, const char* name) -> const SSAudioDevice* {
        for (const SSAudioDevice& d : list)
            if (d.coreAudioDeviceUID() == QLatin1String(name))
                return &d;
        return nullptr;
    };
    const SSAudioDevice* sink = find(outputs, "tavlo_test");
    const SSAudioDevice* monitor = find(inputs, "tavlo_test.monitor");
    const SSAudioDevice* sine = find(inputs, "tavlo_sine");
    // All three are dereferenced below, so the test stops here if one is absent.
    ASSERT_TRUE(sink && monitor && sine);
    EXPECT_TRUE(sink->isNullSink());
    EXPECT_TRUE(sink->isFiltered());
    EXPECT_TRUE(monitor->isMonitor());
    // The link is checked from both ends: the monitor names its sink, and the sink names its
    // monitor.
    EXPECT_EQ(monitor->info().monitorOf, QStringLiteral("tavlo_test"));
    EXPECT_EQ(sink->info().monitorSource, QStringLiteral("tavlo_test.monitor"));
    EXPECT_FALSE(sine->isMonitor());
    EXPECT_FALSE(sine->isRecognized());
    EXPECT_EQ(sine->sampleRate(), 44100);
    const auto mic = center.selectedInputDevice();
    ASSERT_TRUE(mic);
    EXPECT_EQ(mic->coreAudioDeviceUID(), QStringLiteral("tavlo_sine"));
    // The volume of the default input, set and read back, then put back as it was.
    const float before = center.inputVolume();
    // A NaN stops the test before the volume is changed, since there would be no level to put
    // back.
    ASSERT_FALSE(std::isnan(before));
    ASSERT_TRUE(center.setInputVolume(0.37f));
    // The server stores volumes in whole steps, so the value read back may differ slightly from
    // 0.37.
    EXPECT_NEAR(center.inputVolume(), 0.37f, 0.01f);
    ASSERT_TRUE(center.setInputVolume(before));
    // Making the monitor the default input is the server's to refuse or take; it takes it.
    EXPECT_EQ(center.setSelectedInputDevice(monitor), 0);
    EXPECT_EQ(center.selectedInputDevice()->coreAudioDeviceUID(), QStringLiteral("tavlo_test.monitor"));
}

} // namespace
