// The screen recorder window through the recorder interface, with an engine
// that records through outputs of the test's own.

#include "recorders/devices/TimerView.h"
#include "recorders/screen/ScreenRecorderWindow.h"
#include "recorders/screen/ScreenRecorderLayout.h"
#include "recorders/screen/SelectRectView.h"
#include "recorders/devices/ClosedAlertWindow.h"
#include "recorders/devices/RecordTimerWindow.h"
#include "recorders/devices/SystemAlertWindow.h"

#include "shell/GeneralSettings.h"
#include "shell/TavloStatusBar.h"
#include "uikit/BasePopView.h"
#include "uikit/FileNotFoundWindow.h"

#include "platform/audio/AudioCaptureStream.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/AssetWriter.h"
#include "platform/ui/BottomLeftFrame.h"
#include "support/MediaFixture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QWindow>
#include <QDir>
#include <QPointer>
#include <QTimeZone>
#include <QFile>

namespace {

// Writes a small file when stopped, so the result is a real file on disk.
class FileOutput final : public media::CaptureFileOutput {
public:
    bool startRecording(const QString& path, Finished finished, QString*) override
    {
        m_path = path;
        m_finished = std::move(finished);
        m_recording = true;
        return true;
    }
    void pauseRecording() override { m_paused = true; }
    void resumeRecording() override { m_paused = false; }
    bool isRecordingPaused() const override { return m_paused; }
    bool isRecording() const override { return m_recording; }
    void stopRecording() override
    {
        if (!m_recording)
            return;
        m_recording = false;
        QFile file(m_path);
        file.open(QIODevice::WriteOnly);
        file.write("movie");
        file.close();
        m_finished(m_path, {});
    }
    double recordedDuration() const override { return m_recorded ? *m_recorded : 1; }
    const double* m_recorded = nullptr; // the test's clock, when it sets one
    void setAudioVolume(int, float) override {}
    void setSampleObserver(SampleObserver) override {}

private:
    QString m_path;
    Finished m_finished;
    bool m_recording = false, m_paused = false;
};

// The confirmation or alert on screen, if any.
FileNotFoundWindow* shownAlert()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<FileNotFoundWindow*>(w); found && found->isVisible())
            return found;
    return nullptr;
}

struct Calls {
    std::vector<std::string> order;
    QUrl video;
    QString error;
};

class ScreenRecorderWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto platform = std::make_unique<ScreenRecorder::Platform>();
        platform->displays = [] { return std::vector<RecorderDisplay>{{1, QRect(0, 0, 1366, 768), 1.0}}; };
        platform->audioSourceAvailable = [this](const QString& source, QString*) {
            return systemSoundAvailable || source != audio::AudioCaptureStream::kSystemSoundSource;
        };
        platform->makeFileOutput = [this](const media::CaptureSettings& s) {
            sources = s.audioSources;
            area = s.area;
            auto output = std::make_unique<FileOutput>();
            output->m_recorded = &recorded;
            return output;
        };
        window = std::make_unique<ScreenRecorderWindow>(std::move(platform));
        window->setComplention([this](const QUrl& video, const QUrl&, const QString& error) {
            calls.order.push_back("complention");
            calls.video = video;
            calls.error = error;
        });
        window->start();
        window->recorder()->setDefaultSavePath(testsupport::makeTempFolder(QStringLiteral("window")));
    }
    bool systemSoundAvailable = true;
    double recorded = 1; // seconds the outputs report
    Calls calls;
    QStringList sources;
    QRect area;
    std::unique_ptr<ScreenRecorderWindow> window;
};

TEST_F(ScreenRecorderWindowTest, FinishingAnIdleWindowReportsNothingThenCallsBack)
{
    window->pauseRecording();
    EXPECT_FALSE(window->isPausing());
    window->finishWithComplention([this](const QUrl& v, const QUrl& a, const QString& e) {
        EXPECT_TRUE(v.isEmpty() && a.isEmpty() && e.isEmpty());
        calls.order.push_back("hander");
    });
    EXPECT_EQ(calls.order, (std::vector<std::string>{"complention", "hander"}));
}

TEST_F(ScreenRecorderWindowTest, AStopDuringTheCountdownLeavesTheWindowReady)
{
    ASSERT_TRUE(GeneralSettings::defaults().showTimerAnimated());
    window->setRecordType(ScreenRecorderWindow::SystemSoundAndMicrophone);
    window->recordAction();
    ASSERT_TRUE(window->isCountingDown());
    EXPECT_TRUE(window->isRecording()); // the session is open during the countdown
    EXPECT_EQ(sources, QStringList());  // nothing is written yet
    window->finishWithComplention({});
    EXPECT_FALSE(window->isCountingDown());
    EXPECT_FALSE(window->isRecording());
    EXPECT_EQ(calls.order, (std::vector<std::string>{"complention"}));
    testsupport::pumpMainFor(3.5);
    EXPECT_FALSE(window->recorder()->isRecording()); // the countdown did not come back

    // The record button during a countdown does the same, with no result.
    window->recordAction();
    ASSERT_TRUE(window->isCountingDown());
    window->recordAction();
    EXPECT_FALSE(window->isRecording());
    EXPECT_EQ(calls.order.size(), 1u);
}

TEST_F(ScreenRecorderWindowTest, ARecordingReachesTheCompletionOnce)
{
    window->setRecordType(ScreenRecorderWindow::SystemSoundAndMicrophone);
    window->recordAction();
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return window->recorder()->isRecording(); }, 6));
    EXPECT_EQ(sources, (QStringList{QStringLiteral("@DEFAULT_MONITOR@"), QString()}));
    // The whole screen: the control window floats inside it, 5 points from its right and bottom edges.
    ASSERT_TRUE(window->canShowControlWindow());
    EXPECT_TRUE(window->controlWindow()->isVisible());
    const QRectF screen = window->recorderFrame();
    const QRectF control = ui::frame(window->controlWindow());
    EXPECT_DOUBLE_EQ(control.right(), screen.right() - 5);
    EXPECT_DOUBLE_EQ(control.y(), screen.y() + 5);
    window->pauseAction();
    EXPECT_TRUE(window->isPausing());
    // Resuming counts down first, still paused; a press during the countdown takes it away.
    window->pauseAction();
    EXPECT_TRUE(window->isResumeCountingDown());
    EXPECT_FALSE(window->isCountingDown());
    EXPECT_TRUE(window->isPausing());
    window->pauseAction();
    EXPECT_FALSE(window->isResumeCountingDown());
    EXPECT_TRUE(window->isPausing());
    window->pauseAction();
    ASSERT_TRUE(window->isResumeCountingDown());
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return !window->isPausing(); }, 8));
    EXPECT_FALSE(window->isResumeCountingDown());
    EXPECT_FALSE(window->recorder()->isPaused());
    // Paused again, and stopped from the status item while the resume counts down:
    // what was recorded is kept, and the result comes through complention only.
    window->pauseAction();
    window->pauseAction();
    ASSERT_TRUE(window->isResumeCountingDown());
    bool handerCalled = false;
    window->finishWithComplention([&](const QUrl&, const QUrl&, const QString&) { handerCalled = true; });
    EXPECT_FALSE(window->isResumeCountingDown());
    window->finishWithComplention({}); // a stop in progress: nothing more
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return !calls.order.empty(); }, 5));
    testsupport::pumpMainFor(0.1);
    EXPECT_EQ(calls.order, (std::vector<std::string>{"complention"}));
    EXPECT_FALSE(handerCalled);
    EXPECT_TRUE(calls.error.isEmpty());
    EXPECT_TRUE(QFile::exists(calls.video.toLocalFile()));
    EXPECT_FALSE(window->isRecording());
    EXPECT_FALSE(window->controlWindow()->isVisible());
}

TEST_F(ScreenRecorderWindowTest, ThePickedAreaIsRecordedAndThePickerGoesWhenTheRecordingStarts)
{
    window->pickArea();
    SelectRectView* picker = window->picker();
    ASSERT_TRUE(picker);
    picker->setScreenList([] { return std::vector<SelectRectView::Screen>{{1, QRectF(0, 0, 1366, 768), 1}}; });
    EXPECT_TRUE(picker->isVisible());
    picker->selectCropRect(QRectF(100, 68, 400, 300));
    EXPECT_EQ(window->cropRect(), QRectF(100, 68, 400, 300));
    EXPECT_EQ(window->recordWindow(), 0u);
    // A discarded choice goes back to the whole screen; a committed whole screen is the whole screen.
    picker->cancelPickerAction();
    EXPECT_EQ(window->cropRect(), QRectF());
    picker->selectCropRect(QRectF(0, 0, 1366, 768));
    EXPECT_EQ(window->cropRect(), QRectF());
    picker->selectCropRect(QRectF(100, 68, 400, 300));

    window->setRecordType(ScreenRecorderWindow::None);
    window->recordAction();
    // The settings go; the picker, disabled, shows the countdown over the area and goes when the writing starts.
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(picker->isPickerEnabled());
    ASSERT_TRUE(window->isCountingDown());
    EXPECT_TRUE(picker->isVisible());
    EXPECT_EQ(window->timerView()->parentWidget(), picker);
    EXPECT_TRUE(ui::frame(window->timerView()).contains(QRectF(100, 68, 400, 300).center()));
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return window->recorder()->isRecording(); }, 6));
    EXPECT_FALSE(picker->isVisible());
    EXPECT_EQ(area, QRect(100, 400, 400, 300)); // the screen's top-left pixels
    window->finishWithComplention({});
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return !calls.order.empty(); }, 5));

    // The size menu's ratio locks the picker and sizes the area about its centre.
    window->pickArea();
    window->chooseSize(QStringLiteral("16:9(Widesreen)"));
    EXPECT_TRUE(picker->needScaleLock());
    EXPECT_EQ(picker->lockScale(), QSizeF(16, 9));
    EXPECT_EQ(window->cropRect(), QRectF(100, 106, 400, 225)) << window->cropRect().y();
}

// The settings window is the picker's child: only the picker shows until an
// area is committed, the settings then sit beside it, and go while the user
// picks again; a cancel with nothing committed leaves the recorder.
TEST_F(ScreenRecorderWindowTest, TheSettingsWindowIsThePickersChild)
{
    SelectRectView* picker = window->picker();
    ASSERT_TRUE(picker);
    EXPECT_TRUE(picker->isVisible());
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->isSettingWindowChild());

    const QRectF area(100, 300, 400, 200);
    picker->selectCropRect(area);
    ASSERT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isSettingWindowChild());
    EXPECT_EQ(window->cropRect(), area);
    // Placed with the window manager's frame around it (the offscreen platform's is 2 points a side).
    const QRectF recorder = window->recorderFrame();
    const QRectF settings = ui::frame(window.get());
    const QMargins m = window->windowHandle()->frameMargins();
    const QSizeF framed = settings.size() + QSizeF(m.left() + m.right(), m.top() + m.bottom());
    const auto origin = ScreenRecorderLayout::settingWindowOrigin(area, framed, recorder.size());
    ASSERT_TRUE(origin);
    EXPECT_EQ(settings.topLeft(), *origin + recorder.topLeft() + QPointF(m.left(), m.bottom()));

    // Picking again: the settings wait for the next commit.
    picker->cancelPickerAction();
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->isSettingWindowChild());
    EXPECT_TRUE(calls.order.empty());
    picker->cancelPickerAction(); // nothing committed: the user leaves
    EXPECT_EQ(calls.order, (std::vector<std::string>{"complention"}));
    EXPECT_TRUE(calls.video.isEmpty());
    EXPECT_FALSE(picker->isVisible());
}

// A committed area starts from its own frame rate and size entry (the
// settings were hidden while it was drawn); the whole screen is "Full Screen".
TEST_F(ScreenRecorderWindowTest, ACommittedAreaStartsFromItsOwnDefaults)
{
    SelectRectView* picker = window->picker();
    ASSERT_TRUE(picker);
    const QSizeF screen = window->recorderFrame().size();
    const struct {
        const char* what;
        QRectF area;
        const char* fps;
        const char* size;
    } cases[] = {
        {"a small area", QRectF(100, 300, 640, 360), "25fps", "Custom"},
        {"the whole screen", QRectF(QPointF(0, 0), screen), "15fps", "Full Screen"},
        {"960 x 720", QRectF(10, 20, 960, 720), "25fps", "960\u00d7720"},
        {"a large area", QRectF(30, 10, 1200, 740), "15fps", "Custom"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        picker->selectCropRect(c.area);
        ASSERT_TRUE(window->isVisible());
        EXPECT_EQ(window->selectFPS(), QString::fromLatin1(c.fps));
        EXPECT_EQ(window->sizeTitle(), QString::fromUtf8(c.size));
        picker->cancelPickerAction(); // the settings go until the next commit
        ASSERT_FALSE(window->isVisible());
    }
}

// A new window records the stored microphone or system sound; with nothing
// stored, "None" or a device stored, the system's default input.
TEST(ScreenRecorderWindowRules, ANewWindowRecordsTheStoredSourceOrTheDefaultInput)
{
    using W = ScreenRecorderWindow;
    const struct {
        quint64 stored;
        int recorded;
    } cases[] = {{0, W::Microphone}, {1, W::Microphone}, {2, W::SystemSound}, {3, W::SystemSoundAndMicrophone},
                 {4, W::Microphone}, {17, W::Microphone}};
    for (const auto& c : cases) {
        GeneralSettings::defaults().setRecordAudioType(c.stored);
        auto platform = std::make_unique<ScreenRecorder::Platform>();
        platform->displays = [] { return std::vector<RecorderDisplay>{{1, QRect(0, 0, 1366, 768), 1.0}}; };
        const W window(std::move(platform));
        EXPECT_EQ(window.recordType(), c.recorded) << c.stored;
        EXPECT_EQ(W::audioSourcesForType(window.recordType(), {}).isEmpty(), false) << c.stored;
    }
    GeneralSettings::defaults().setRecordAudioType(0);
}

// The status item's clock follows the screen recording on every tick: the
// recorded time, or under a length limit the time left; at the limit it
// reads 00:00:00 and the recording stops.
TEST_F(ScreenRecorderWindowTest, TheStatusItemShowsTheScreenRecordingsClock)
{
    window->recordAction();
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return window->recorder()->isRecording(); }, 6));
    QLabel* clock = TavloStatusBar::statusBar().screenRecordTimeLbl();
    const struct {
        double recorded;
        qint64 limit;
        const char* shown;
        bool stops;
    } cases[] = {{7.5, -1, "00:00:07", false},
                 {3725.5, 0, "01:02:05", false},
                 {7.5, 10, "00:00:03", false},
                 {9.5, 10, "00:00:01", false},
                 {10.5, 10, "00:00:00", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        recorded = c.recorded;
        window->setRecordDuration(c.limit);
        testsupport::pumpMainFor(0.15);
        EXPECT_EQ(clock->text(), QString::fromLatin1(c.shown));
        EXPECT_EQ(window->isProcessing() || !calls.order.empty(), c.stops);
    }
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return !calls.order.empty(); }, 5));
}

// The schedule button opens the schedule window above the settings; its
// "Done" sets the length limit (shown on the button) and the start. While a
// start waits, the cancel button asks first and leaves only on "Exit"; a
// second cancel while it asks is refused.
TEST_F(ScreenRecorderWindowTest, TheScheduleSetsTheLimitAndTheCancelAsksWhileAStartWaits)
{
    window->picker()->selectCropRect(QRectF(100, 300, 640, 360));
    ASSERT_TRUE(window->isVisible());
    window->scheduleButton()->click();
    RecordTimerWindow* schedule = RecordTimerWindow::window();
    ASSERT_TRUE(schedule->isVisible());
    EXPECT_EQ(schedule->windowHandle()->transientParent(), window->windowHandle());
    schedule->durationOpenAction();
    schedule->customAction();
    schedule->minPopView()->setIndexOfSelected(2);
    schedule->secPopView()->setIndexOfSelected(3);
    schedule->startCVOpenAction();
    const qint64 start = (QTime::currentTime().msecsSinceStartOfDay() / 1000 + 7200) % 86400;
    schedule->setStartTI(start);
    schedule->doneBtn()->click();
    EXPECT_FALSE(schedule->isVisible());
    EXPECT_EQ(window->recordDuration(), 123);
    EXPECT_EQ(window->scheduleButton()->text(), QStringLiteral("00:02:03"));
    EXPECT_EQ(window->startSeconds(), start);
    EXPECT_EQ(GeneralSettings::defaults().screenRecordDuration(), 123);

    for (const bool confirm : {false, true}) {
        window->cancelButton()->click();
        FileNotFoundWindow* asked = shownAlert();
        ASSERT_TRUE(asked);
        EXPECT_EQ(asked->subtitleLbl()->text(), QStringLiteral("Are you sure to quit the schedule recording?"));
        bool second = true;
        window->cancelWithComplention([&](bool confirmed) { second = confirmed; });
        EXPECT_FALSE(second);
        (confirm ? asked->openBtn() : asked->cancelBtn())->click();
        EXPECT_EQ(shownAlert(), nullptr);
        EXPECT_EQ(calls.order.size(), confirm ? 1u : 0u);
    }
    window->setStartSeconds(-1);
}

// Escape or a right click in the picker drops the committed area and the
// schedule: at once with no start waiting; while one waits, only after the
// cancel button's question, and its "Cancel" keeps the area, the settings and
// the start. Neither answer leaves the recorder.
TEST_F(ScreenRecorderWindowTest, DroppingTheAreaInThePickerAsksWhileAStartWaits)
{
    SelectRectView* picker = window->picker();
    ASSERT_TRUE(picker);
    const QRectF area(130, 250, 642, 361);
    const qint64 start = (QTime::currentTime().msecsSinceStartOfDay() / 1000 + 5400) % 86400;
    const auto escape = [picker] {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(picker, &press);
    };
    const auto rightClick = [picker] {
        const QPointF at(37.5, 41);
        QMouseEvent press(QEvent::MouseButtonPress, at, picker->mapToGlobal(at), Qt::RightButton, Qt::RightButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(picker, &press);
    };
    const struct {
        const char* what;
        std::function<void()> drop;
        bool scheduled;
        int answer; // the button clicked in the question: -1 none asked, 0 "Cancel", 1 "Exit"
    } cases[] = {
        {"Escape, no start waiting", escape, false, -1},
        {"a right click, no start waiting", rightClick, false, -1},
        {"Escape, then Cancel", escape, true, 0},
        {"Escape, then Exit", escape, true, 1},
        {"a right click, then Cancel", rightClick, true, 0},
        {"a right click, then Exit", rightClick, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        picker->selectCropRect(area);
        ASSERT_TRUE(window->isVisible());
        window->setStartSeconds(c.scheduled ? start : -1);
        c.drop();
        FileNotFoundWindow* asked = shownAlert();
        if (c.answer < 0) {
            EXPECT_EQ(asked, nullptr);
        } else {
            ASSERT_TRUE(asked);
            EXPECT_EQ(asked->subtitleLbl()->text(), QStringLiteral("Are you sure to quit the schedule recording?"));
            EXPECT_EQ(asked->openBtn()->text(), QStringLiteral("Exit"));
            // Asked once: a second drop while the question is up changes nothing.
            c.drop();
            EXPECT_TRUE(picker->didFinishPicker());
            (c.answer == 1 ? asked->openBtn() : asked->cancelBtn())->click();
            EXPECT_EQ(shownAlert(), nullptr);
        }
        const bool kept = c.answer == 0;
        EXPECT_EQ(picker->didFinishPicker(), kept);
        EXPECT_EQ(window->isVisible(), kept);
        EXPECT_EQ(window->startSeconds(), kept ? start : -1);
        EXPECT_EQ(window->waitText().isEmpty(), !kept);
        if (kept)
            EXPECT_EQ(window->cropRect(), area);
        EXPECT_TRUE(picker->isVisible());
        EXPECT_TRUE(calls.order.empty());
        if (kept) {
            window->setStartSeconds(-1);
            escape();
            ASSERT_FALSE(picker->didFinishPicker());
        }
    }
}

// A remembered area is committed again when the window starts.
TEST(ScreenRecorderWindowRules, TheLastAreaIsPickedAgain)
{
    GeneralSettings& settings = GeneralSettings::defaults();
    settings.setRememberLastRecordPosition(true);
    settings.setLastRecordFrame(QRectF(40, 50, 320, 240));
    settings.setLastRecordScreenID(7); // no longer attached: the first screen
    ScreenRecorderWindow window(std::make_unique<ScreenRecorder::Platform>());
    window.start();
    settings.setRememberLastRecordPosition(false);
    settings.setLastRecordFrame(QRectF());
    ASSERT_TRUE(window.picker());
    EXPECT_TRUE(window.picker()->didFinishPicker());
    EXPECT_EQ(window.cropRect(), QRectF(40, 50, 320, 240));
    EXPECT_TRUE(window.isVisible());
}

TEST(ScreenRecorderWindowRules, SizeMenuChoicesAndRatiosReadFromTitles)
{
    const QSizeF area(1000, 700), screen(1440, 900);
    const auto limits = [](const QSizeF&) { return QSizeF(36, 1440); };
    struct Case {
        const char* title;
        bool lock;
        QSizeF ratio, size;
    } cases[] = {
        {"Full Screen", false, {1, 1}, {1440, 900}},
        {"1920\u00d71080", false, {1, 1}, {1920, 1080}},
        {"Custom", false, {1, 1}, {1000, 700}},
        {"16:9(Widesreen)", true, {16, 9}, {1000, 562}}, // 562.5 to the even 562
        {"9:16(Portrait)", true, {9, 16}, {1000, 1778}},
        {"16:9(\u5bbd\u5c4f)", true, {16, 9}, {1000, 562}}, // as a translation shows it
        {"2.35:1", true, {2.35, 1}, {1000, 426}},
        {"Square", true, {1, 1}, {1000, 1000}},             // no ":": 1:1, locked
        {"0:9(Widesreen)", false, {1, 1}, {1000, 700}},     // a zero side: the free ratio
        {"16:(Widesreen)", false, {1, 1}, {1000, 700}},
        {"-4:3", false, {1, 1}, {1000, 700}},
    };
    for (const Case& c : cases) {
        const QString title = QString::fromUtf8(c.title);
        SCOPED_TRACE(c.title);
        const auto choice = ScreenRecorderWindow::sizeChoiceForTitle(title, area, screen, limits);
        EXPECT_EQ(choice.lock, c.lock);
        EXPECT_EQ(choice.ratio, c.ratio);
        EXPECT_EQ(choice.size, c.size);
    }
    // The greatest width the picker allows caps a locked ratio.
    const auto capped = ScreenRecorderWindow::sizeChoiceForTitle(QStringLiteral("4:3(Standard)"), area, screen,
                                                                 [](const QSizeF&) { return QSizeF(27, 800); });
    EXPECT_EQ(capped.size, QSizeF(800, 600));
}

TEST(ScreenRecorderWindowRules, ScheduleByCalendarDaysAndTheClockText)
{
    const QTimeZone berlin("Europe/Berlin");
    ASSERT_TRUE(berlin.isValid());
    struct Case {
        QDateTime now;
        qint64 startSeconds;
        QDateTime start;
        qint64 wait;
    } cases[] = {
        // Past today: tomorrow at the same clock time, across the spring change (22 h later, not 23).
        {QDateTime(QDate(2026, 3, 28), QTime(10, 0), berlin), 32400, QDateTime(QDate(2026, 3, 29), QTime(9, 0), berlin),
         22 * 3600},
        {QDateTime(QDate(2026, 6, 10), QTime(8, 59, 50), berlin), 32400,
         QDateTime(QDate(2026, 6, 10), QTime(9, 0), berlin), 10},
        // Across the autumn change the night is an hour longer.
        {QDateTime(QDate(2026, 10, 24), QTime(22, 0), berlin), 36000,
         QDateTime(QDate(2026, 10, 25), QTime(10, 0), berlin), 13 * 3600},
    };
    for (const auto& c : cases) {
        const QDateTime start = ScreenRecorderWindow::startDateForSeconds(c.now, c.startSeconds);
        EXPECT_EQ(start, c.start) << start.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(c.now.secsTo(start), c.wait);
    }
    EXPECT_EQ(ScreenRecorderWindow::timeLineText(75, 60), QStringLiteral("00:00:00"));
    EXPECT_EQ(ScreenRecorderWindow::timeLineText(75, -1), QStringLiteral("00:01:15"));
    EXPECT_EQ(ScreenRecorderWindow::timeLineText(3725, 0), QStringLiteral("01:02:05"));
}

TEST_F(ScreenRecorderWindowTest, AScheduledStartRunsTheRecordAction)
{
    const QTime now = QTime::currentTime();
    if (now.hour() == 23 && now.minute() == 59)
        GTEST_SKIP() << "the start would fall on the next day";
    const qint64 inTen = now.msecsSinceStartOfDay() / 1000 + 10;
    window->setStartSeconds(inTen);
    EXPECT_TRUE(window->waitText().endsWith(QStringLiteral("00:00:10")) ||
                window->waitText().endsWith(QStringLiteral("00:00:09")))
        << window->waitText().toStdString();
    // With the countdown on, a start closer than the countdown's 3 s counts down at once.
    window->setStartSeconds(now.msecsSinceStartOfDay() / 1000 + 3);
    EXPECT_TRUE(testsupport::pumpMainUntil([&] { return window->isCountingDown(); }, 2));
    EXPECT_TRUE(window->waitText().isEmpty());
    window->finishWithComplention({});
    // Exactly the countdown's 3 s before the start, so that the recording begins at it.
    const qint64 inFive = QTime::currentTime().msecsSinceStartOfDay() / 1000 + 5;
    const QDateTime startsAt = ScreenRecorderWindow::startDateForSeconds(QDateTime::currentDateTime(), inFive);
    window->setStartSeconds(inFive);
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return window->isCountingDown(); }, 5));
    const qint64 left = QDateTime::currentDateTime().msecsTo(startsAt);
    EXPECT_LE(left, 3000);
    EXPECT_GT(left, 2500);
    window->finishWithComplention({});
}

TEST(ScreenRecorderWindowRules, TitlesAndSources)
{
    EXPECT_EQ(ScreenRecorderWindow::qualityForTitle(QStringLiteral("1080P")), 0);
    EXPECT_EQ(ScreenRecorderWindow::qualityForTitle(QStringLiteral("720P")), 1);
    EXPECT_EQ(ScreenRecorderWindow::fpsForTitle(QStringLiteral("25fps")), 25);
    EXPECT_EQ(ScreenRecorderWindow::fpsForTitle(QStringLiteral("fps")), 30);
    EXPECT_EQ(ScreenRecorderWindow::helpAddress(),
              QUrl(QStringLiteral("https://www.tavlo.com/help/How-to-record-online-class-or-online-meetings")));
    EXPECT_EQ(ScreenRecorderWindow::audioSourcesForType(ScreenRecorderWindow::None, QStringLiteral("x")), QStringList());
    EXPECT_EQ(ScreenRecorderWindow::audioSourcesForType(ScreenRecorderWindow::Microphone, {}), QStringList{QString()});
    EXPECT_EQ(ScreenRecorderWindow::audioSourcesForType(ScreenRecorderWindow::Device, QStringLiteral("usb")),
              QStringList{QStringLiteral("usb")});
}

} // namespace

TEST_F(ScreenRecorderWindowTest, SystemSoundThatCannotBeRecordedBringsUpThePrompt)
{
    auto& defaults = foundation::UserDefaults::standardUserDefaults();
    defaults.removeObject(SystemAlertWindow::kSoundGuideAlertKey);
    window->show();
    // Available system sound, or the microphone alone, asks nothing.
    window->audioTypeChosen(ScreenRecorderWindow::SystemSound);
    EXPECT_EQ(SystemAlertWindow::sharedWindow(), nullptr);
    systemSoundAvailable = false;
    window->audioTypeChosen(ScreenRecorderWindow::Microphone);
    EXPECT_EQ(SystemAlertWindow::sharedWindow(), nullptr);

    for (int type : {int(ScreenRecorderWindow::SystemSound), int(ScreenRecorderWindow::SystemSoundAndMicrophone)}) {
        window->audioTypeChosen(type);
        EXPECT_EQ(window->recordType(), type);
        QPointer<SystemAlertWindow> prompt = SystemAlertWindow::sharedWindow();
        ASSERT_TRUE(prompt) << type;
        EXPECT_TRUE(prompt->isVisible());
        // "Cancel" keeps the recorder and is remembered.
        prompt->choose(1);
        EXPECT_EQ(defaults.objectForKey(SystemAlertWindow::kSoundGuideAlertKey).toInt(), 1);
        EXPECT_TRUE(calls.order.empty());
        EXPECT_EQ(SystemAlertWindow::sharedWindow(), nullptr);
        defaults.removeObject(SystemAlertWindow::kSoundGuideAlertKey);
        testsupport::pumpMainFor(0.01);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    defaults.removeObject(SystemAlertWindow::kSoundGuideAlertKey);
}

TEST_F(ScreenRecorderWindowTest, AMinimisedRecordedWindowPausesTheRecordingAndAsksOnlyWithoutARememberedAnswer)
{
    auto& defaults = foundation::UserDefaults::standardUserDefaults();
    defaults.removeObject(ClosedAlertWindow::kUseCheckContinueKey);
    window->recordAction();
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return window->recorder()->isRecording(); }, 6));

    struct Case {
        const char* remembered; // "", "pause" or "continue"
        bool paused;
        bool asks;
    };
    const Case cases[] = {{"", true, true}, {"pause", true, false}, {"continue", false, false}};
    for (const Case& c : cases) {
        const std::string remembered = c.remembered;
        if (remembered.empty())
            defaults.removeObject(ClosedAlertWindow::kUseCheckContinueKey);
        else
            defaults.setBool(remembered == "continue", ClosedAlertWindow::kUseCheckContinueKey);
        window->recordWindowVisibilityChanged(42, false);
        EXPECT_EQ(window->isPausing(), c.paused) << c.remembered;
        EXPECT_EQ(window->recorder()->isPaused(), c.paused) << c.remembered;
        QPointer<ClosedAlertWindow> alert = ClosedAlertWindow::window();
        EXPECT_EQ(alert->isVisible(), c.asks) << c.remembered;
        // Shown again, the window takes the alert away and the recording goes on.
        window->recordWindowVisibilityChanged(42, true);
        EXPECT_FALSE(window->isPausing()) << c.remembered;
        EXPECT_FALSE(window->recorder()->isPaused()) << c.remembered;
        if (alert && c.asks)
            EXPECT_FALSE(alert->isVisible());
        if (alert && !c.asks)
            alert->hidden();
        testsupport::pumpMainFor(0.01);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Resumed from the alert, and left paused by its other answers.
    defaults.removeObject(ClosedAlertWindow::kUseCheckContinueKey);
    for (int choice : {1, 2, 0}) {
        window->recordWindowVisibilityChanged(42, false);
        ASSERT_TRUE(window->isPausing());
        ClosedAlertWindow* alert = ClosedAlertWindow::window();
        ASSERT_TRUE(alert->isVisible());
        alert->choose(choice);
        EXPECT_EQ(window->isPausing(), choice != 0) << choice;
        testsupport::pumpMainFor(0.01);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (choice != 0)
            window->recordWindowVisibilityChanged(42, true);
        EXPECT_FALSE(window->isPausing());
    }
    EXPECT_FALSE(ClosedAlertWindow::didChooseContinue() || ClosedAlertWindow::didChoosePause());
    window->finishWithComplention({});
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return !calls.order.empty(); }, 5));
}
