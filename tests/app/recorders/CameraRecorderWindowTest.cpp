// The camera recorder window's logic over a capture of the test's own: no
// camera is needed (V4L2CameraCaptureTest records through the real capture).

#include "recorders/devices/CameraRecorderWindow.h"
#include "recorders/devices/ErrorAlertView.h"
#include "recorders/devices/RollingAudioPlot.h"
#include "shell/GeneralSettings.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>

namespace {

// The fixture or test owns this record and every FakeCapture writes into it through a pointer, so
// it can still be read after the window drops or replaces a capture, and the counts add up over
// all captures made from it.
struct FakeState {
    int quality = 0;
    int fps = 0;
    int sessions = 0;
    bool cameraStarts = true;
    // Both channels start at -1, a level the tests do not send, so a channel that was not set
    // cannot pass for one muted to 0.
    std::vector<float> volumes = std::vector<float>(2, -1.0f);
    // The handler given at the start of a recording is kept here. The test calls it to end the
    // recording, choosing the movie, the sound file and the error itself.
    CameraCapture::Hander recording;
    CameraCapture::PowerHander power;
    int stops = 0;
    QString extension;
};

// Setters store what the window asked for and the rest does nothing or returns fixed values, so no
// time passes and nothing is written to disk unless a test does it.
class FakeCapture final : public CameraCapture {
public:
    explicit FakeCapture(FakeState* state) : m_state(state) {}
    void setCompressLevel(int) override {}
    void setDefaultSavePath(const QString&) override {}
    void setQuality(int quality) override { m_state->quality = quality; }
    int quality() const override { return m_state->quality; }
    void setFps(int fps) override { m_state->fps = fps; }
    void setPowerHander(PowerHander hander) override { m_state->power = std::move(hander); }
    QWidget* previewView() override { return nullptr; }
    // The answer comes inside the call, with the count already raised, so the window's handling of
    // a started or refused camera runs before this returns.
    void startSessionWithDevice(const CaptureDeviceInfo&, const std::optional<CaptureDeviceInfo>&,
                                SessionHander complention) override
    {
        ++m_state->sessions;
        complention(m_state->cameraStarts);
    }
    void setVideoPathExtention(const QString& extension) override { m_state->extension = extension; }
    void startRecordScreenWithComplention(Hander hander) override { m_state->recording = std::move(hander); }
    // Stopping is counted but ends nothing: the recording stays open until the test calls
    // state.recording. That gap lets a test look at the window between the stop and the movie.
    void stopRecording() override { ++m_state->stops; }
    void pauseRecording() override {}
    void resumeRecording() override {}
    void stopSession() override {}
    // 3725.4 seconds is 1 hour, 2 minutes and 5.4 seconds, so a recording window must read
    // 01:02:05 with the fraction dropped.
    float duration() const override { return 3725.4f; }
    int audioChannelCount() const override { return 2; }
    // The channel indexes a vector of two, which matches audioChannelCount(). Raising that count
    // without lengthening the vector would write past its end.
    void setVolume(float volume, int channel) override { m_state->volumes[size_t(channel)] = volume; }

private:
    // Not owned: the state must outlive the capture.
    FakeState* m_state;
};

const CaptureDeviceInfo kCamera{QStringLiteral("/dev/video4"), QStringLiteral("Desk Cam"), QSize(1280, 720)};
// 4:3 where the first camera is 16:9, so the resize check can tell which camera's shape the window
// follows.
const CaptureDeviceInfo kOther{QStringLiteral("/dev/video6"), QStringLiteral("Side Cam"), QSize(640, 480)};
const CaptureDeviceInfo kMic{QStringLiteral("tavlo_sine"), QStringLiteral("Sine"), {}};

class CameraRecorderWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CameraPlatform platform;
        platform.videoDevices = [] { return std::vector<CaptureDeviceInfo>{kCamera, kOther}; };
        platform.audioDevices = [] { return std::vector<CaptureDeviceInfo>{kMic}; };
        platform.defaultVideoDevice = [] { return std::optional<CaptureDeviceInfo>(kCamera); };
        platform.defaultAudioDevice = [] { return std::optional<CaptureDeviceInfo>(kMic); };
        platform.makeCapture = [this] { return std::make_unique<FakeCapture>(&state); };
        window = std::make_unique<CameraRecorderWindow>(std::move(platform));
        // Each report is appended, not overwritten, so a test can count them and catch a result
        // handed on twice or not at all.
        window->setComplention([this](const QUrl& video, const QUrl& audio, const QString& error) {
            reports.push_back({video, audio, error});
        });
    }
    // Both outcomes end the wait, so a refused camera does not run into the time limit. A failed
    // ASSERT here leaves this helper but not the test that called it, which goes on to its own
    // checks.
    void startReady()
    {
        window->start();
        ASSERT_TRUE(testsupport::pumpMainUntil([&] { return window->recordEnabled() || window->alertShown(); }, 2));
    }
    struct Report {
        QUrl video, audio;
        QString error;
    };
    // Declared before the window and so destroyed after it, which keeps the pointer held by the
    // capture and the list used by the callback valid while the window is torn down.
    FakeState state;
    std::vector<Report> reports;
    std::unique_ptr<CameraRecorderWindow> window;
};

} // namespace

TEST(CameraRecorderWindowRules, FitFramesClockAndFrameRates)
{
    // Frames are bottom-left, centred sideways, with their top at the top of the visible area. Row
    // one: 800 wide gives 450 high, x = (1440 - 800) / 2 = 320, y = 877 - 450 = 427. Row two: 1600
    // wide would need 1200 of height, so the height is held to 877 and the width becomes 877 × 4 /
    // 3, rounded to 1169.
    struct Fit {
        QSize video;
        double width;
        QRectF visible, frame;
    } fits[] = {
        {{1280, 720}, 800, {0, 0, 1440, 877}, {320, 427, 800, 450}},
        {{640, 480}, 1600, {0, 0, 1440, 877}, {135.5, 0, 1169, 877}},
        // 562.5 rounds to the even 562.
        {{1920, 1080}, 1000, {100, 40, 1800, 1000}, {500, 478, 1000, 562}},
    };
    for (const Fit& f : fits)
        EXPECT_EQ(CameraRecorderWindow::fittedFrame(f.video, f.width, f.visible), f.frame) << f.video.width();
    // The fraction is cut, not rounded: 29.97 gives 29 and 23.976 gives 23.
    const std::pair<const char*, int> fps[] = {{"15fps", 15}, {"23.976fps", 23}, {"29.97fps", 29}, {"30fps", 30}};
    for (const auto& [label, value] : fps)
        EXPECT_EQ(CameraRecorderWindow::fpsForLabel(QString::fromLatin1(label)), value) << label;
    EXPECT_EQ(CameraRecorderWindow::clockText(3725), QStringLiteral("01:02:05"));
    EXPECT_EQ(CameraRecorderWindow::clockText(59), QStringLiteral("00:00:59"));
}

TEST_F(CameraRecorderWindowTest, MenuChoicesReachTheCapture)
{
    startReady();
    EXPECT_TRUE(window->recordEnabled());
    EXPECT_FALSE(window->alertShown());
    EXPECT_EQ(window->title(), QStringLiteral("Record by Desk Cam"));
    // The first quality entry stands for 1 and the second, chosen below, for 2: the capture's
    // value is one more than the menu index in both.
    EXPECT_EQ(state.quality, 1);
    EXPECT_EQ(state.fps, 30);
    const auto& groups = window->settingGroups();
    ASSERT_EQ(groups.size(), 4u);
    EXPECT_EQ(groups[0].items, (QStringList{"Desk Cam", "Side Cam"}));
    EXPECT_EQ(groups[0].marked, 0);
    EXPECT_EQ(groups[2].marked, 0) << "1080P";
    EXPECT_EQ(groups[3].marked, 5) << "30fps";
    window->settingMenuChose(2, 1);
    EXPECT_EQ(state.quality, 2) << "720P";
    window->settingMenuChose(3, 4);
    EXPECT_EQ(state.fps, 29) << "29.97fps";
    // The groups are fetched again, so the check holds whether settingGroups() hands out a
    // reference or a copy.
    EXPECT_EQ(window->settingGroups()[3].marked, 4);
    // Taken just before the camera changes, so that sessions started by earlier steps do not
    // count.
    const int sessions = state.sessions;
    window->settingMenuChose(0, 1);
    EXPECT_EQ(window->videoDevice()->uniqueID, kOther.uniqueID);
    EXPECT_EQ(state.sessions, sessions + 1) << "a new camera restarts the capture";
    // Resizing keeps the camera's aspect.
    EXPECT_EQ(window->windowWillResize(QSizeF(700, 100)), QSizeF(700, 525));
}

TEST_F(CameraRecorderWindowTest, SliderAndMuteToggle)
{
    startReady();
    window->volumeSliderChanged(0.6f);
    // Compared with the slider and not with 0.6, so what is pinned is that the capture and the
    // slider agree.
    EXPECT_FLOAT_EQ(state.volumes[1], window->sliderValue());
    window->volumeSliderChanged(0);
    EXPECT_FALSE(window->audioEnable()) << "dragged to 0: muted";
    window->volumeSliderChanged(0.2f);
    EXPECT_TRUE(window->audioEnable()) << "dragged up again: unmuted";
    // Muting at 0.6 puts the slider at 0; unmuting brings 0.6 back.
    window->setAudioEnable(true);
    // Two toggles end where they began. The level that must come back is then read from the
    // slider, so the checks below rest on no fixed number.
    window->audioVolumeAction(); // mute with the slider wherever it is
    window->audioVolumeAction();
    const float level = window->sliderValue();
    window->audioVolumeAction();
    EXPECT_FALSE(window->audioEnable());
    EXPECT_FLOAT_EQ(window->sliderValue(), 0);
    // Channel 0 is checked on muting and channel 1 on unmuting, so a change that reaches one
    // channel alone fails one of the two.
    EXPECT_FLOAT_EQ(state.volumes[0], 0);
    window->audioVolumeAction();
    EXPECT_TRUE(window->audioEnable());
    EXPECT_FLOAT_EQ(window->sliderValue(), level);
    EXPECT_FLOAT_EQ(state.volumes[1], level);
}

TEST_F(CameraRecorderWindowTest, FinishingIdleReportsNothingTwiceAndRecordingReportsOnce)
{
    startReady();
    int handed = 0;
    // With no recording to wait for, both the window's own callback and the given block run with
    // empty values before this call returns.
    window->finishWithComplention([&handed](const QUrl& v, const QUrl& a, const QString& e) {
        EXPECT_TRUE(v.isEmpty() && a.isEmpty() && e.isEmpty());
        ++handed;
    });
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(reports[0].video.isEmpty());
    EXPECT_EQ(handed, 1);

    // Cleared so that the count of one below belongs to the recording and not to the idle finish.
    reports.clear();
    window->recordAction();
    ASSERT_TRUE(window->isRecording());
    EXPECT_FALSE(window->isClosable());
    EXPECT_FALSE(window->settingsEditable());
    EXPECT_EQ(window->timeText(), QStringLiteral("01:02:05"));
    EXPECT_EQ(state.extension, QStringLiteral("mp4"));
    // During a recording this asks the capture to stop and reports nothing yet. The result comes
    // later, through the capture's handler.
    window->finishWithComplention([&handed](const QUrl&, const QUrl&, const QString&) { ++handed; });
    EXPECT_EQ(state.stops, 1);
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(handed, 1) << "the given block is not called while recording";
    // No file is written at this path: a recording that ends without an error is passed on by its
    // address, whether or not the movie exists.
    const QUrl movie = QUrl::fromLocalFile(QDir(testsupport::makeTempFolder(QStringLiteral("cam"))).filePath("take.mp4"));
    state.recording(movie, {}, {});
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].video, movie);
    EXPECT_FALSE(window->isRecording());
}

TEST_F(CameraRecorderWindowTest, AFailedRecordingAsksAndReRecordLeavesNoFileBehind)
{
    // Each row is one answer to the overlay. Re-record reports nothing and deletes the partial
    // movie; the second button reports the error once, with the movie if the file exists and an
    // empty address if it does not.
    struct Case {
        const char* name;
        bool button2;       // the second button, else Re-record
        bool fileKept;      // the failed movie exists when the overlay asks
        size_t reports;
        bool videoReported;
        bool fileAfter;
    } cases[] = {
        {"re-record", false, true, 0, false, false},
        {"save", true, true, 1, true, true},
        {"done", true, false, 1, false, false},
    };
    startReady();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One window serves all rows, so each row also checks that the one before left it able to
        // record again.
        reports.clear();
        const QString path = QDir(testsupport::makeTempFolder(QStringLiteral("failed"))).filePath("take.mp4");
        if (c.fileKept) {
            // The file object ends with this block, which closes it and puts the bytes on disk
            // before the window looks for the movie.
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("part");
        }
        testsupport::pumpMainFor(1.1); // the record button comes back a second after a start
        window->recordAction();
        ASSERT_TRUE(window->isRecording());
        state.recording(QUrl::fromLocalFile(path), {}, QStringLiteral("The camera went away."));
        // Fetched as soon as the handler returns: the overlay must be up by then. The pointer is
        // not used after the click, since an answered overlay goes away.
        ErrorAlertView* alert = window->errorAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->saveBtn()->text(), c.fileKept ? QStringLiteral("Save") : QStringLiteral("Done"));
        (c.button2 ? alert->saveBtn() : alert->retryBtn())->click();
        EXPECT_EQ(reports.size(), c.reports);
        if (!reports.empty()) {
            EXPECT_EQ(!reports[0].video.isEmpty(), c.videoReported);
            EXPECT_EQ(reports[0].error, QStringLiteral("The camera went away."));
        }
        EXPECT_EQ(QFile::exists(path), c.fileAfter);
        // This tests the re-record row, where the window must be closable again. In the other rows
        // the second operand is already true.
        EXPECT_TRUE(window->isClosable() || c.button2);
        EXPECT_FALSE(window->isRecording());
    }
}

TEST_F(CameraRecorderWindowTest, ARefusedCameraShowsTheNoticeAndKeepsRecordingOff)
{
    // Must be set before the start, because the capture answers within the call that starts it.
    state.cameraStarts = false;
    startReady();
    EXPECT_TRUE(window->alertShown());
    EXPECT_FALSE(window->recordEnabled());
    // Called directly, past the disabled button, so the action itself has to refuse.
    window->recordAction();
    EXPECT_FALSE(window->isRecording());
    // While the notice shows, the camera's aspect is not applied: 300 is raised to the least width
    // of 452 and 900 is left as it is.
    EXPECT_EQ(window->windowWillResize(QSizeF(300, 900)), QSizeF(452, 900));
}

// The level display rolls only while recording and not paused, one step per
// block at half gain; the bars make way for the picture when the pointer leaves.
TEST_F(CameraRecorderWindowTest, TheLevelDisplayRollsWhileRecordingAndTheBarsHideOutside)
{
    startReady();
    // The handler is called directly below, so the test must stop here if the window did not set
    // one.
    ASSERT_TRUE(state.power);
    // For a block of equal samples the root mean square is the sample itself, so 0.8 at half gain
    // gives exactly one step of 0.4.
    const std::vector<float> block(441, 0.8f);
    const QByteArray samples(reinterpret_cast<const char*>(block.data()), qsizetype(block.size() * sizeof(float)));
    state.power(samples, 40);
    EXPECT_TRUE(window->audioPlot()->history().empty()) << "not recording";
    window->recordAction();
    state.power(samples, 40);
    ASSERT_EQ(window->audioPlot()->history().size(), 1u);
    EXPECT_FLOAT_EQ(window->audioPlot()->history().front(), 0.4f) << "root mean square 0.8 at gain 0.5";
    window->pauseAction();
    state.power(samples, 40);
    EXPECT_EQ(window->audioPlot()->history().size(), 1u) << "paused";
    window->pauseAction();
    // With the step already there, 201 blocks have counted by the end; the history keeps 128 of
    // them and lets the rest go.
    for (int i = 0; i < 200; ++i)
        state.power(samples, 40);
    EXPECT_EQ(window->audioPlot()->history().size(), 128u) << "the history rolls";

    window->pointerMoved(false);
    EXPECT_FALSE(window->barsShown());
    window->pointerMoved(true);
    EXPECT_TRUE(window->barsShown());
    // Ends the recording, with no movie and no error, before the fixture destroys the window.
    state.recording({}, {}, {});
}

namespace {

class CameraRecorderWindowInChinese : public CameraRecorderWindowTest {
protected:
    // The order matters: the old language is saved before it is replaced, and the new one is set
    // before the base builds the window, because the test reads the texts without starting it.
    void SetUp() override
    {
        saved = GeneralSettings::defaults().language();
        GeneralSettings::defaults().setLanguage(QStringLiteral("简体中文"));
        CameraRecorderWindowTest::SetUp();
    }
    // The window is still alive here, since the fixture's members go after TearDown. The setting
    // is shared by the whole process, so leaving it changed would reach later tests.
    void TearDown() override { GeneralSettings::defaults().setLanguage(saved); }
    QString saved;
};

} // namespace

TEST_F(CameraRecorderWindowInChinese, ItsTextsComeFromTheInterfaceLanguagesTable)
{
    const QString want = GeneralSettings::defaults().localizedString(QStringLiteral("Go System Preference"));
    // Without this guard a missing translation would return the English text, and the search below
    // would pass on an untranslated button.
    ASSERT_NE(want, QStringLiteral("Go System Preference"));
    QStringList shown;
    for (const auto* button : window->findChildren<QPushButton*>())
        shown << button->text();
    EXPECT_TRUE(shown.contains(want)) << shown.join(QLatin1Char('|')).toStdString();
}

TEST(CameraRecorderWindowWithoutCamera, SaysNoCameraIsConnectedAndKeepsRecordingOff)
{
    // Declared before the window, so it is still there when the window and its capture are
    // destroyed.
    FakeState state;
    CameraPlatform platform;
    platform.videoDevices = [] { return std::vector<CaptureDeviceInfo>{}; };
    platform.audioDevices = [] { return std::vector<CaptureDeviceInfo>{kMic}; };
    platform.defaultVideoDevice = [] { return std::optional<CaptureDeviceInfo>(); };
    platform.defaultAudioDevice = [] { return std::optional<CaptureDeviceInfo>(kMic); };
    platform.makeCapture = [&state] { return std::make_unique<FakeCapture>(&state); };
    CameraRecorderWindow window(std::move(platform));
    window.start();
    // Checked without turning the event loop: the notice must be up when start() returns.
    EXPECT_TRUE(window.alertShown());
    EXPECT_FALSE(window.recordEnabled());
    // With no device to open, a session must not even be tried.
    EXPECT_EQ(state.sessions, 0);
    // The window is not shown in this test, so isVisible() would be false for every label.
    // isVisibleTo() asks whether the label would appear if the window did, which rules out hidden
    // labels that carry the same text.
    bool told = false;
    for (const QLabel* label : window.findChildren<QLabel*>())
        told = told || (label->isVisibleTo(&window) && label->text() == QStringLiteral("No camera is connected."));
    EXPECT_TRUE(told);
    window.recordAction();
    EXPECT_FALSE(window.isRecording());
}
