// The schedule panel and its time input, and a scheduled recording that
// starts at its time of day and stops at its length by itself.

#include "recorders/devices/RecordTimerWindow.h"
#include "recorders/devices/TimerInputView.h"
#include "recorders/screen/ScreenRecorderWindow.h"

#include "shell/GeneralSettings.h"
#include "uikit/BasePopView.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTime>

TEST(TimerInputView, ShowsTypesAndSteps)
{
    TimerInputView input;
    const auto shown = [&input] {
        return input.hourTF()->text() + ":" + input.minTF()->text() + ":" + input.secTF()->text();
    };
    input.setSeconds(3725);
    EXPECT_EQ(shown(), QStringLiteral("01:02:05"));
    EXPECT_EQ(input.seconds(), 3725);
    input.setSeconds(-1);
    EXPECT_EQ(shown(), QStringLiteral("00:00:00"));

    // Before any field was entered the buttons do nothing.
    input.upAction();
    EXPECT_EQ(shown(), QStringLiteral("00:00:00"));

    struct Typed {
        QLineEdit* field;
        const char* text;
        const char* kept;
    } typed[] = {
        {input.minTF(), "75", "59"},
        {input.minTF(), "7x", "7"},  // a non-digit is not taken
        {input.secTF(), "60", "59"},
        {input.hourTF(), "30", "23"},
        {input.hourTF(), "23", "23"},
        {input.secTF(), "123", "12"}, // two digits at most
    };
    for (const Typed& t : typed) {
        t.field->setFocus();
        input.beginEditing(t.field);
        t.field->clear();
        for (const QChar c : QString::fromLatin1(t.text)) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(t.field, &press);
        }
        EXPECT_EQ(t.field->text(), QString::fromLatin1(t.kept)) << t.text;
    }

    struct Step {
        QLineEdit* field;
        const char* from;
        bool up;
        const char* to;
    } steps[] = {
        {input.secTF(), "59", true, "59"},
        {input.secTF(), "58", true, "59"},
        {input.minTF(), "00", false, "00"},
        {input.hourTF(), "00", false, "00"},
        {input.hourTF(), "22", true, "23"},
        {input.hourTF(), "23", true, "23"}, // a time of day has no 24th hour
        {input.minTF(), "09", true, "10"},
    };
    for (const Step& s : steps) {
        input.beginEditing(s.field);
        s.field->setText(QString::fromLatin1(s.from));
        s.up ? input.upAction() : input.downAction();
        EXPECT_EQ(s.field->text(), QString::fromLatin1(s.to)) << s.from << (s.up ? " up" : " down");
    }
    // The last field entered keeps stepping after it lost the focus.
    input.beginEditing(input.minTF());
    input.hourTF()->setFocus();
    input.minTF()->setText(QStringLiteral("04"));
    input.upAction();
    EXPECT_EQ(input.seconds() % 3600 / 60, 5);
}

class RecordTimerWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = RecordTimerWindow::window();
        window->setStartControlEnabed(false);
        window->setStartControlOpened(false);
        window->setDurationControlOpened(false);
        window->setControlType(RecordTimerWindow::Min30);
        window->setDuration(0);
        window->setHander({});
        window->setDisapperHander({});
    }
    RecordTimerWindow* window = nullptr;
};

TEST_F(RecordTimerWindowTest, DoneHandsTheSwitchedOnValues)
{
    struct Case {
        const char* name;
        bool startEnabled, startOn, durationOn;
        quint64 type;
        qint64 setStart, setDuration;
        qint64 start, duration;
    } cases[] = {
        {"both off", true, false, false, RecordTimerWindow::Min30, 3600, 0, -1, -1},
        {"start section absent, its switch left on", false, true, true, RecordTimerWindow::Min60, 3600, 0, -1, 3600},
        {"start on, 30 mins", true, true, true, RecordTimerWindow::Min30, 45296, 5400, 45296, 1800},
        {"custom", true, true, true, RecordTimerWindow::Custom, 0, 5400, 0, 5400},
        {"custom beyond a day", false, false, true, RecordTimerWindow::Custom, 0, 90000, -1, 82800},
        {"custom odd", false, false, true, RecordTimerWindow::Custom, 0, 3725, -1, 3725},
        {"unknown choice", false, false, true, 7, 0, 60, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window->setStartControlEnabed(c.startEnabled);
        window->setStartControlOpened(c.startOn);
        window->setDurationControlOpened(c.durationOn);
        window->setControlType(c.type);
        window->setStartTI(c.setStart);
        window->setDuration(c.setDuration);
        window->show();
        std::vector<std::pair<qint64, qint64>> handed;
        window->setHander([&handed](qint64 start, qint64 duration) { handed.emplace_back(start, duration); });
        window->doneBtn()->click();
        EXPECT_EQ(handed, (std::vector<std::pair<qint64, qint64>>{{c.start, c.duration}}));
        EXPECT_FALSE(window->isVisible());
    }
    // 5400 set while "30 mins" is chosen selects 1 h 30 min 0 s, yet hands 1800 until "Custom".
    window->setControlType(RecordTimerWindow::Min30);
    window->setDuration(5400);
    EXPECT_EQ(window->hourPopView()->indexOfSelected(), 1u);
    EXPECT_EQ(window->minPopView()->indexOfSelected(), 30u);
    EXPECT_EQ(window->duration(), 1800);
    window->customAction();
    EXPECT_EQ(window->duration(), 5400);
}

TEST_F(RecordTimerWindowTest, MenusAndTitles)
{
    EXPECT_EQ(window->hourPopView()->items().size(), 24);
    EXPECT_EQ(window->minPopView()->items().size(), 60);
    EXPECT_EQ(window->secPopView()->items().size(), 60);
    const QStringList hours = window->hourPopView()->items();
    EXPECT_EQ(hours.mid(0, 3), (QStringList{"0 Hour", "1 Hour", "2 Hours"}));
    EXPECT_EQ(hours.last(), QStringLiteral("23 Hours"));
    EXPECT_EQ(window->secPopView()->items().at(1), QStringLiteral("1 Second"));
    EXPECT_FLOAT_EQ(RecordTimerWindow::menuHeightLimit(900), 400);
    EXPECT_FLOAT_EQ(RecordTimerWindow::menuHeightLimit(600), 285);
    window->setStartControlEnabed(true);
    EXPECT_EQ(window->durationCrontrolTitleLbl()->text(), QStringLiteral("Screen Recording Length"));
    window->setStartControlEnabed(false);
    EXPECT_EQ(window->durationCrontrolTitleLbl()->text(), QStringLiteral("Schedule Recording"));
}

TEST_F(RecordTimerWindowTest, SectionsGrowAndShrinkTheWindowBelowItsTop)
{
    window->move(200, 150);
    window->setStartControlEnabed(true);
    const QRect closed = window->geometry();
    const int sections = window->startCTView()->height() + window->durationCrontrolView()->height() +
                         window->doneView()->height() + 22;
    EXPECT_EQ(closed.height(), sections);

    window->setControlType(RecordTimerWindow::Custom);
    window->durationOpenAction();
    const QRect open = window->geometry();
    EXPECT_EQ(open.top(), closed.top());
    EXPECT_EQ(open.height(), closed.height() + window->durationTimerView()->height() +
                                 window->customTimeView()->height());
    EXPECT_FALSE(window->customTimeView()->isHidden());
    window->min30Action();
    EXPECT_TRUE(window->customTimeView()->isHidden());
    EXPECT_EQ(window->geometry().height(), open.height() - window->customTimeView()->height());
    EXPECT_EQ(window->geometry().top(), closed.top());

    // Without the start section the panel is shorter by its header.
    const int withStart = window->geometry().height();
    window->setStartControlEnabed(false);
    EXPECT_EQ(window->geometry().height(), withStart - window->startCTView()->findChild<QWidget*>()->height());
}

TEST_F(RecordTimerWindowTest, CloseHidesAndKeepsTheWindow)
{
    int gone = 0;
    window->setDisapperHander([&gone] { ++gone; });
    window->show();
    EXPECT_FALSE(window->close());
    EXPECT_EQ(gone, 1);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(RecordTimerWindow::window(), window);
}

namespace {

// A file output whose recorded time is the wall clock's since its start.
class ClockOutput final : public media::CaptureFileOutput {
public:
    ClockOutput(int* stops, double* seconds) : m_stops(stops), m_stoppedAt(seconds) {}
    bool startRecording(const QString& path, Finished finished, QString*) override
    {
        m_path = path;
        m_finished = std::move(finished);
        m_recording = true;
        m_clock.start();
        return true;
    }
    void pauseRecording() override {}
    void resumeRecording() override {}
    bool isRecordingPaused() const override { return false; }
    bool isRecording() const override { return m_recording; }
    void stopRecording() override
    {
        if (!m_recording)
            return;
        m_recording = false;
        m_seconds = double(m_clock.elapsed()) / 1000.0;
        *m_stoppedAt = m_seconds;
        ++*m_stops;
        QFile file(m_path);
        file.open(QIODevice::WriteOnly);
        file.write("movie");
        file.close();
        m_finished(m_path, {});
    }
    double recordedDuration() const override { return m_recording ? double(m_clock.elapsed()) / 1000.0 : m_seconds; }
    void setAudioVolume(int, float) override {}
    void setSampleObserver(SampleObserver) override {}

private:
    int* m_stops;
    double* m_stoppedAt;
    QString m_path;
    Finished m_finished;
    QElapsedTimer m_clock;
    double m_seconds = 0;
    bool m_recording = false;
};

} // namespace

TEST_F(RecordTimerWindowTest, AScheduledThreeSecondRecordingStartsAndStopsByItself)
{
    if (QTime::currentTime().msecsSinceStartOfDay() / 1000 > 24 * 3600 - 60)
        GTEST_SKIP() << "the start would fall on the next day";
    int stops = 0;
    double recorded = 0;
    auto platform = std::make_unique<ScreenRecorder::Platform>();
    platform->displays = [] { return std::vector<RecorderDisplay>{{1, QRect(0, 0, 1366, 768), 1.0}}; };
    platform->audioSourceAvailable = [](const QString&, QString*) { return true; };
    platform->makeFileOutput = [&](const media::CaptureSettings&) { return std::make_unique<ClockOutput>(&stops, &recorded); };
    ScreenRecorderWindow recorder(std::move(platform));
    int reports = 0;
    QUrl video;
    recorder.setComplention([&](const QUrl& v, const QUrl&, const QString&) {
        ++reports;
        video = v;
    });
    recorder.start();
    recorder.recorder()->setDefaultSavePath(testsupport::makeTempFolder(QStringLiteral("scheduled")));

    // The schedule as a user sets it: start in 6 s, a custom length of 3 s.
    // The time is read here, not at the test's start: making the recorder
    // can take seconds on a loaded machine, and a start less than the
    // countdown's 4 s away begins at once.
    window->setStartControlEnabed(true);
    window->setStartControlOpened(true);
    window->setDurationControlOpened(true);
    window->setStartTI(QTime::currentTime().msecsSinceStartOfDay() / 1000 + 6);
    window->customAction();
    window->setDuration(3);
    window->setHander([&recorder](qint64 start, qint64 length) {
        recorder.setRecordDuration(length);
        recorder.setStartSeconds(start);
    });
    window->doneAction();
    EXPECT_EQ(recorder.recordDuration(), 3);
    EXPECT_FALSE(recorder.isRecording());

    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return recorder.isRecording(); }, 20)) << "the start time came";
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return reports > 0; }, 15)) << "the length ended it";
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(stops, 1);
    EXPECT_TRUE(QFile::exists(video.toLocalFile()));
    EXPECT_FALSE(recorder.isRecording());
    // It stopped once its clock had reached the length.
    EXPECT_GE(recorded, 3.0);
}
