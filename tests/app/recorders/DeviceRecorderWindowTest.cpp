// The USB device recorder window over a capture of the test's own (its
// menu, size rules, recording flow and failures), and where the machine has
// a V4L2 node, a 5 s recording through the system's capture.

#include "recorders/devices/DeviceRecorderWindow.h"
#include "recorders/devices/ErrorAlertView.h"
#include "recorders/devices/RecordTimer.h"

#include "platform/media/AssetReader.h"
#include "platform/ui/BottomLeftFrame.h"
#include "shell/GeneralSettings.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTimer>

namespace {

// Shared by all captures a test's windows make, so counts run on from one to the next. Tests set
// the start answer and the duration here and read back what the windows asked for.
struct FakeDeviceState {
    int quality = 0;
    int fps = 0;
    int sessions = 0;
    QString sessionDevice;
    bool starts = true;
    std::vector<float> volumes = std::vector<float>(2, -1.0f);
    CameraCapture::Hander recording;
    int stops = 0;
    int sessionStops = 0;
    QString extension;
    // Set by a test before it records; at 0 the clock has nothing to show.
    float duration = 0;
};

// Stands in for the system's capture without threads or files: a recording begins when the window
// hands over its handler and ends when the test calls that handler.
class FakeDeviceCapture final : public CameraCapture {
public:
    explicit FakeDeviceCapture(FakeDeviceState* state) : m_state(state) {}
    void setCompressLevel(int) override {}
    void setDefaultSavePath(const QString&) override {}
    void setQuality(int quality) override { m_state->quality = quality; }
    int quality() const override { return m_state->quality; }
    void setFps(int fps) override { m_state->fps = fps; }
    void setPowerHander(PowerHander) override {}
    QWidget* previewView() override { return nullptr; }
    // The count and the device are stored before the answer is given, so they are right even if
    // the window's handler looks further or starts again, and also when the start is refused.
    void startSessionWithDevice(const CaptureDeviceInfo& video, const std::optional<CaptureDeviceInfo>&,
                                SessionHander complention) override
    {
        ++m_state->sessions;
        m_state->sessionDevice = video.uniqueID;
        complention(m_state->starts);
    }
    void setVideoPathExtention(const QString& extension) override { m_state->extension = extension; }
    void startRecordScreenWithComplention(Hander hander) override { m_state->recording = std::move(hander); }
    // Counts the request and nothing more. The window stays in its stopping state until the test
    // calls state.recording.
    void stopRecording() override { ++m_state->stops; }
    void pauseRecording() override {}
    void resumeRecording() override {}
    void stopSession() override { ++m_state->sessionStops; }
    float duration() const override { return m_state->duration; }
    int audioChannelCount() const override { return 2; }
    // Valid for channels 0 and 1, the two that audioChannelCount() promises.
    void setVolume(float volume, int channel) override { m_state->volumes[size_t(channel)] = volume; }

private:
    // Borrowed from the fixture, which must keep it alive longer than the capture.
    FakeDeviceState* m_state;
};

// A landscape picture that comes with its own sound.
const MuxedDevice kCard{{QStringLiteral("/dev/video2"), QStringLiteral("Capture Card"), QSize(1920, 1080)},
                        CaptureDeviceInfo{QStringLiteral("alsa_input.usb-card"), QStringLiteral("Card Sound"), {}}};
// A portrait picture without sound, which covers the empty audio side of a muxed device.
const MuxedDevice kPhone{{QStringLiteral("/dev/video4"), QStringLiteral("Phone Cam"), QSize(720, 1280)}, std::nullopt};

struct Report {
    QUrl video, audio;
    QString error;
};

class DeviceRecorderWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DevicePlatform platform;
        // The list is read anew at each call, so a test plugs or unplugs a device by changing the
        // fixture's list and then telling the window.
        platform.muxedDevices = [this] { return devices; };
        platform.makeCapture = [this] { return std::make_unique<FakeDeviceCapture>(&state); };
        // A 700 × 500 visible area over a 40-point panel, 20 points in.
        platform.visibleFrame = [] { return QRectF(20, 40, 700, 500); };
        window = std::make_unique<DeviceRecorderWindow>(std::move(platform));
        window->setComplention([this](const QUrl& video, const QUrl& audio, const QString& error) {
            reports.push_back({video, audio, error});
        });
    }
    // After the window is ready, or shows its notice, the loop turns for another 0.15 s, so that
    // work queued or timed within that span is done before a test reads the frame and the volumes.
    void startReady()
    {
        window->start();
        ASSERT_TRUE(testsupport::pumpMainUntil([&] { return window->recordEnabled() || window->alertShown(); }, 2));
        testsupport::pumpMainFor(0.15);
    }

    // The devices and the state stand before the window, so they outlive it and the platform
    // functions that refer to them stay valid.
    std::vector<MuxedDevice> devices{kCard, kPhone};
    FakeDeviceState state;
    std::unique_ptr<DeviceRecorderWindow> window;
    std::vector<Report> reports;
};

} // namespace

TEST_F(DeviceRecorderWindowTest, StartsOnTheFirstDeviceAndFitsThePictureUnderTheTop)
{
    // Recording must be off until a session has started, even though devices are already listed.
    EXPECT_FALSE(window->recordEnabled());
    startReady();
    ASSERT_TRUE(window->videoDevice());
    EXPECT_EQ(window->videoDevice()->video.uniqueID, kCard.video.uniqueID);
    EXPECT_EQ(window->title(), QStringLiteral("Record by Capture Card"));
    EXPECT_EQ(state.quality, 2);
    EXPECT_EQ(state.fps, 30);
    EXPECT_TRUE(window->didConnect());
    EXPECT_TRUE(window->recordEnabled());
    // 1920 × 1080 into 700 × 500: scaled by 700/1920, centred, its top at the area's top.
    const QRectF frame = ui::frame(window.get());
    // 1080 × 700 / 1920 = 393.75, rounded to 394.
    EXPECT_EQ(frame.size(), QSizeF(700, 394));
    EXPECT_DOUBLE_EQ(frame.x(), 20);
    // The frame is bottom-left, so a window that hangs from the top of the area has its lower edge
    // at 540 - 394 = 146.
    EXPECT_DOUBLE_EQ(frame.y(), 40 + 500 - 394);
    // Both channels were at -1 before, so this shows that each was set to full volume and not
    // merely left alone.
    EXPECT_EQ(state.volumes, (std::vector<float>{1.0f, 1.0f}));
    // A second start is ignored.
    window->startWithDevice(kPhone);
    EXPECT_EQ(window->videoDevice()->video.uniqueID, kCard.video.uniqueID);

    // A picture is shrunk to fit but not enlarged. 720 × 1280 is held by the height: 720 × 900 /
    // 1280 = 506.25, so 506. 640 × 480 fits and stays. 3000 × 1000 is held by the width and
    // halved.
    struct Fit {
        QSizeF picture, visible, expected;
    };
    for (const Fit& f : {Fit{{720, 1280}, {1600, 900}, {506, 900}}, Fit{{640, 480}, {1600, 900}, {640, 480}},
                         Fit{{3000, 1000}, {1500, 900}, {1500, 500}}})
        EXPECT_EQ(DeviceRecorderWindow::fittedSize(f.picture, f.visible), f.expected);
    // Resizing follows the width and the picture's shape: 800 × 1080 / 1920 = 450. The 700-point
    // visible area does not limit it here.
    EXPECT_EQ(window->windowWillResize(QSizeF(800, 100)), QSizeF(800, 450));
}

TEST_F(DeviceRecorderWindowTest, TheMenuPicksDevicesAndOnlyTheOrderWhileRecording)
{
    startReady();
    const auto& groups = window->settingGroups();
    ASSERT_EQ(groups.size(), 4u);
    EXPECT_EQ(groups[0].items, (QStringList{QStringLiteral("On Top"), QStringLiteral("On Bottom")}));
    EXPECT_EQ(groups[1].items, (QStringList{QStringLiteral("Capture Card"), QStringLiteral("Phone Cam")}));
    // The marks are indexes into the items of the same group, so 0 is the first device, the one
    // the window started on.
    EXPECT_EQ(groups[1].marked, 0);
    EXPECT_EQ(groups[2].marked, 0);
    EXPECT_EQ(groups[3].items, QStringList{QStringLiteral("30fps")});
    EXPECT_EQ(groups[3].marked, 0);

    // Taken before choosing the device already shown, which must not restart its session.
    const int sessions = state.sessions;
    window->settingMenuChose(1, 0); // the device shown: nothing
    EXPECT_EQ(state.sessions, sessions);
    // The menu index is the device's place in the list, so entry 1 opens the phone.
    window->settingMenuChose(1, 1);
    EXPECT_EQ(state.sessionDevice, kPhone.video.uniqueID);
    EXPECT_EQ(window->settingGroups()[1].marked, 1);
    window->settingMenuChose(3, 0);
    EXPECT_EQ(window->selectFPS(), QStringLiteral("30fps"));
    EXPECT_EQ(DeviceRecorderWindow::fpsForLabel(QStringLiteral("29.97fps")), 29);

    window->recordAction();
    ASSERT_TRUE(window->isRecording());
    EXPECT_FALSE(window->isClosable());
    // The window order stays open to change during a recording, while the device is locked.
    EXPECT_TRUE(window->settingEntryEnabled(0, 1));
    EXPECT_FALSE(window->settingEntryEnabled(1, 0));
    // The locked entry is chosen directly, past the menu, so the window itself has to refuse. The
    // session device must still be the phone.
    window->settingMenuChose(1, 0);
    EXPECT_EQ(state.sessionDevice, kPhone.video.uniqueID);
    // On Top and On Bottom are checked through the window flag, in both directions and while
    // recording, so changing the flag must not end the recording's hold on the window.
    window->settingMenuChose(0, 0);
    EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
    window->settingMenuChose(0, 1);
    EXPECT_FALSE(window->windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST_F(DeviceRecorderWindowTest, ARecordingHandsItsMovieOnOnceAndTheClockShowsTheRecordersTime)
{
    GeneralSettings::defaults();
    startReady();
    // 3725.9 is chosen close to the next second: the clock must cut it to 01:02:05 and not round
    // up to 06.
    state.duration = 3725.9f;
    window->recordAction();
    ASSERT_TRUE(window->isRecording());
    // The clock text changes as the main loop turns, so the test waits for it and does not read it
    // at once.
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return window->timeText() == QStringLiteral("01:02:05"); }));
    // finishWithComplention while recording stops it and never calls its own callback.
    int own = 0;
    window->finishWithComplention([&](const QUrl&, const QUrl&, const QString&) { ++own; });
    EXPECT_EQ(state.stops, 1);
    ASSERT_TRUE(state.recording);
    // Only the address is made up; no movie is written. Without an error the window passes it on
    // as it is.
    const QUrl movie = QUrl::fromLocalFile(testsupport::makeTempFolder(QStringLiteral("device")) + "/take.mp4");
    // The earlier stop was merely counted, so this call is what ends the recording and brings the
    // single report.
    state.recording(movie, {}, {});
    EXPECT_EQ(own, 0);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].video, movie);
    EXPECT_TRUE(reports[0].error.isEmpty());
    EXPECT_FALSE(window->isRecording());
    EXPECT_TRUE(window->isClosable());
    // The timer must be gone with the recording, or it would go on updating the clock.
    EXPECT_EQ(window->recordTimer(), nullptr);
}

TEST_F(DeviceRecorderWindowTest, AFailureOffersReRecordSaveOrDoneAndAnUnpluggedDeviceEnds)
{
    startReady();
    const QString folder = testsupport::makeTempFolder(QStringLiteral("device"));
    const QString path = folder + QStringLiteral("/broken.mp4");
    // The same file object is opened a second time further down, which writes the partial movie
    // anew after Re-record has deleted it.
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::WriteOnly));
    written.write("partial");
    written.close();

    window->recordAction();
    state.recording(QUrl::fromLocalFile(path), {}, QStringLiteral("The device stopped sending pictures."));
    ASSERT_TRUE(window->errorAlert());
    // An error holds the report back until the user has chosen, so nothing may arrive yet.
    EXPECT_TRUE(reports.empty());
    window->errorAlert()->retryAction();
    // Turns the loop so that anything queued by the answer has run before the state is read.
    testsupport::pumpMainFor(0.05);
    EXPECT_TRUE(reports.empty());
    // Re-record puts the window back to its state before the recording: the clock at zero, the
    // devices open to choice and the partial file deleted.
    EXPECT_EQ(window->timeText(), QStringLiteral("00:00:00"));
    EXPECT_TRUE(window->settingEntryEnabled(1, 0));
    EXPECT_FALSE(QFile::exists(path));

    // Unplugged while recording: the alert says so and Save hands the partial file on.
    ASSERT_TRUE(written.open(QIODevice::WriteOnly));
    written.write("partial");
    written.close();
    window->recordAction();
    ASSERT_TRUE(window->isRecording());
    // Emptied before the window is told, so that a look at the list during disconnectDevice()
    // finds the device gone.
    devices.clear();
    window->disconnectDevice();
    // Unplugging asks the capture to stop and drops the device at once, but the alert waits for
    // the capture's handler, which brings the partial file.
    EXPECT_EQ(state.stops, 1);
    EXPECT_FALSE(window->videoDevice());
    state.recording(QUrl::fromLocalFile(path), {}, QStringLiteral("The device went away."));
    ASSERT_TRUE(window->errorAlert());
    // The text is about the interruption and not the error string handed in, so the window must
    // remember that the device was unplugged when the handler comes.
    EXPECT_EQ(window->errorAlert()->alertTitle(),
              QStringLiteral("Recording interrupted. Please check the connection. Do you want to save the clips?"));
    window->errorAlert()->saveAction();
    // The list was not cleared after the first part, so a count of one also confirms that
    // Re-record reported nothing.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].video.toLocalFile(), path);
    EXPECT_TRUE(QFile::exists(path));
}

TEST_F(DeviceRecorderWindowTest, WithoutADeviceTheWindowWaitsAndTheBarsFollowThePointer)
{
    devices.clear();
    // Reads the list again after it was emptied, so the window starts with no device at all.
    window->connectDevice();
    window->start();
    EXPECT_FALSE(window->videoDevice());
    EXPECT_EQ(window->title(), QStringLiteral("Record by iOS Device"));
    EXPECT_FALSE(window->recordEnabled());
    // With no device the action must do nothing, even when it is called past the disabled button.
    window->recordAction();
    EXPECT_FALSE(window->isRecording());
    // A device plugged in later fills the list and starts the picture.
    devices = {kPhone};
    // start() is not called again: connecting a device is enough to open its session.
    window->connectDevice();
    ASSERT_TRUE(window->videoDevice());
    EXPECT_EQ(state.sessionDevice, kPhone.video.uniqueID);

    // Positions are in screen coordinates: the centre of the window's frame counts as inside, and
    // 50 points beyond its lower right corner as outside.
    window->pointerMoved(window->frameGeometry().center());
    EXPECT_TRUE(window->barsShown());
    window->pointerMoved(window->frameGeometry().bottomRight() + QPoint(50, 50));
    EXPECT_FALSE(window->barsShown());
    window->pointerMoved(window->frameGeometry().center());
    EXPECT_TRUE(window->barsShown());

    // A capture that does not start shows the notice, and the window keeps a notice's size.
    state.starts = false;
    // A second window with its own device list but the same state, so its captures also get the
    // refused start. The first window already has its session and is not affected.
    auto other = std::make_unique<DeviceRecorderWindow>([this] {
        DevicePlatform p;
        p.muxedDevices = [] { return std::vector<MuxedDevice>{kCard}; };
        p.makeCapture = [this] { return std::make_unique<FakeDeviceCapture>(&state); };
        return p;
    }());
    other->start();
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return other->alertShown(); }, 2));
    EXPECT_FALSE(other->recordEnabled());
    // With the notice up the picture's shape is not used. Both sides are below the least size and
    // are raised to it, 300 to 452 and 300 to 552.
    EXPECT_EQ(other->windowWillResize(QSizeF(300, 300)), QSizeF(452, 552));
}

TEST(DevicePlatform, AUsbNodeSharesItsDeviceFolderWithItsSound)
{
    // The last folder is one interface of the USB device. Cutting it leaves the folder that the
    // interfaces of one device have in common, by which a picture node and a sound card can be
    // matched.
    EXPECT_EQ(DevicePlatform::usbDeviceOf(QStringLiteral("/sys/devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0")),
              QStringLiteral("/sys/devices/pci0000:00/0000:00:14.0/usb1/1-2"));
    // Colons alone do not mark an interface: this PCI address has them too and comes back whole.
    EXPECT_EQ(DevicePlatform::usbDeviceOf(QStringLiteral("/sys/devices/pci0000:00/0000:00:1c.0/0000:03:00.0")),
              QStringLiteral("/sys/devices/pci0000:00/0000:00:1c.0/0000:03:00.0"));
}

// Only where the kernel offers a V4L2 capture node: five seconds through the system's capture.
TEST(DeviceRecorderWindowOnV4L2, RecordsFiveSeconds)
{
    DevicePlatform platform = DevicePlatform::system();
    const std::vector<MuxedDevice> devices = platform.muxedDevices();
    if (devices.empty())
        GTEST_SKIP() << "no V4L2 video node on this machine (/sys/class/video4linux is empty or absent)";
    // Set before the window is made, so that the movie goes to a temporary folder and not to the
    // user's own.
    GeneralSettings::defaults().setDefaultVideoPath(testsupport::makeTempFolder(QStringLiteral("device-v4l2")));
    DeviceRecorderWindow window(platform);
    QUrl movie;
    QString error;
    bool done = false;
    // The callback writes to locals declared above the window, so they are still there if it runs
    // while the window is being destroyed.
    window.setComplention([&](const QUrl& video, const QUrl&, const QString& e) {
        movie = video;
        error = e;
        done = true;
    });
    window.start();
    // The result is not checked, because the next lines sort it out: a notice, or a picture size
    // still unknown after the limit, skips the test and does not fail it.
    testsupport::pumpMainUntil([&] { return window.alertShown() || !window.videoSize().isEmpty(); }, 10);
    if (window.alertShown() || window.videoSize().isEmpty())
        GTEST_SKIP() << "the system's capture does not record " << devices.front().video.uniqueID.toStdString()
                     << " (capture unavailable or its picture size unknown)";
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return window.recordEnabled(); }, 10));
    window.recordAction();
    ASSERT_TRUE(window.isRecording());
    // The second recordAction() stops the recording. A precise timer matters here: Qt's default
    // coarse timer may be 5 percent off, which is 0.25 s of 5 s and half the tolerance below. With
    // the window as context, the call is dropped if the window is gone.
    QTimer::singleShot(5000, Qt::PreciseTimer, &window, [&window] { window.recordAction(); });
    // The limit covers the five seconds of recording and the time the capture needs to finish its
    // file.
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return done; }, 30));
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    media::AssetReaderSettings settings;
    auto reader = media::AssetReader::open(movie.toLocalFile(), settings);
    ASSERT_TRUE(reader);
    // Start and stop are not exact to the frame, so lengths from 4.5 to 5.5 seconds pass.
    EXPECT_NEAR(reader->duration(), 5.0, 0.5);
}
