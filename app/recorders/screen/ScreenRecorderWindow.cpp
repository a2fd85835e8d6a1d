/*
 * Runs a screen recording from the choice of an area to the finished file. The picker reports an
 * area, takeArea() stores it and areaChanged() brings the settings, the camera window and the
 * control window in line with it. recordAction() then opens a session on the engine,
 * sessionReady() runs the countdown, countdownEnded() starts the writing, and recordingFinished()
 * returns the window to idle and hands the result to the owner. The engine has to exist before
 * recordAction() can do anything, and an empty m_cropRect stands for the whole screen throughout.
 */
#include "recorders/screen/ScreenRecorderWindow.h"

#include "recorders/screen/PIPOperateAlertWindow.h"
#include "recorders/screen/ScreenRecorderLayout.h"
#include "recorders/screen/SelectRectView.h"
#include "recorders/devices/RecordTimer.h"
#include "recorders/devices/RecordTimerWindow.h"
#include "recorders/devices/TimerView.h"
#include "recorders/RecorderText.h"

#include "shell/BundleInfo.h"
#include "shell/GeneralSettings.h"
#include "shell/TavloStatusBar.h"
#include "uikit/FileNotFoundWindow.h"
#include "uikit/Localized.h"
#include "uikit/OpenOutside.h"
#include "uikit/SizeInputView.h"
#include "uikit/YVMoveWindow.h"

#include "platform/audio/AudioCaptureStream.h"
#include "platform/ui/BottomLeftFrame.h"

#include <QCloseEvent>
#include <QIcon>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSlider>
#include <QTimeZone>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

// A null platform means the real one. The widgets have to be built before the record type, the
// cameras and the area are set, as those steps write to them without checking.
ScreenRecorderWindow::ScreenRecorderWindow(std::unique_ptr<ScreenRecorder::Platform> platform, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), m_platform(std::move(platform))
{
    // A utility window the window manager keeps above the picker it is transient for (a plain
    // window under a full-screen one that stays on top would be covered by it).
    setWindowTitle(uikit::localizedString(QStringLiteral("Screen Recording")));
    const ScreenRecorder::Platform system = m_platform ? ScreenRecorder::Platform() : ScreenRecorder::Platform::system();
    const ScreenRecorder::Platform& chosen = m_platform ? *m_platform : system;
    // Either sign is enough for a shared screen. From here on m_x11 means that an area can be
    // picked, and m_canRecord that one of the two ways to get a picture is there.
    const bool shared = QGuiApplication::platformName().startsWith(QLatin1String("wayland")) ||
                        (chosen.screenIsShared && chosen.screenIsShared());
    m_x11 = !shared;
    m_canRecord = !shared || (chosen.screenShareAvailable && chosen.screenShareAvailable());
    buildInterface();
    const GeneralSettings& settings = GeneralSettings::defaults();
    const int stored = int(settings.recordAudioType());
    // The stored microphone or system sound, else (nothing stored, "None", a device) the system's
    // default input.
    setRecordType(stored >= Microphone && stored <= SystemSoundAndMicrophone ? stored : Microphone);
    // A platform without a camera function counts as one without cameras, which disables the
    // camera list and the switch.
    const auto cameras = m_platform ? m_platform->cameras : ScreenRecorder::Platform::system().cameras;
    setCameraDevices(cameras ? cameras() : std::vector<media::CameraDeviceInfo>{});
    areaChanged();
}

ScreenRecorderWindow::~ScreenRecorderWindow()
{
    // Both transient links to the picker are cut before the picker is deleted, so neither window
    // is left transient for one that is gone.
    setSettingWindowChild(false);
    if (m_preWindow->windowHandle())
        m_preWindow->windowHandle()->setTransientParent(nullptr);
    delete m_picker;
    delete m_controlWindow;
    // The camera stops while the window that holds its picture still exists; the session itself is
    // closed last.
    if (m_recorder)
        m_recorder->stopCameraPreview();
    delete m_preWindow;
    cancelCountdown();
    if (m_recorder)
        m_recorder->stopSession();
}

// Each call makes another window, and the caller owns it.
ScreenRecorderWindow* ScreenRecorderWindow::window()
{
    return new ScreenRecorderWindow;
}

// Runs once, from the constructor. The lists are connected through their activated signals, which
// come only from the user, so the places that set an entry from code do not run the handlers
// again.
void ScreenRecorderWindow::buildInterface()
{
    auto* layout = new QVBoxLayout(this);
    m_title = new QLabel(this);
    layout->addWidget(m_title);
    auto* row = new QHBoxLayout;
    m_quality = new QComboBox(this);
    m_quality->addItems({QStringLiteral("1080P"), QStringLiteral("720P")});
    // The entries' order is the engine's quality number, 0 for 1080P and 1 for 720P;
    // qualityForTitle() and the frame-rate rules count on it.
    m_quality->setCurrentIndex(1);
    m_fps = new QComboBox(this);
    // These rates stay only until the constructor calls areaChanged(), which replaces them with
    // the list that suits the area.
    for (int rate : {12, 15, 20, 24, 25, 30, 60})
        m_fps->addItem(QStringLiteral("%1fps").arg(rate));
    m_fps->setCurrentText(QStringLiteral("30fps"));
    m_audio = new QComboBox(this);
    // The order is that of the record types, since setRecordType() uses the type as the index. A
    // single device has no entry here.
    for (const char* source : {"None", "Microphone", "System Sound", "System Sound & Microphone"})
        m_audio->addItem(uikit::localizedString(QString::fromLatin1(source)));
    connect(m_audio, qOverload<int>(&QComboBox::activated), this, [this](int index) { audioTypeChosen(index); });
    m_volume = new QSlider(Qt::Horizontal, this);
    m_volume->setRange(0, 100);
    m_volume->setValue(100);
    connect(m_volume, &QSlider::valueChanged, this, [this](int value) { setVolume(float(value) / 100.0f); });
    m_size = new QComboBox(this);
    m_size->addItems(sizeTitles());
    connect(m_size, &QComboBox::textActivated, this, [this](const QString& title) { chooseSize(title); });
    row->addWidget(m_size);
    row->addWidget(m_quality);
    row->addWidget(m_fps);
    row->addWidget(m_audio);
    row->addWidget(m_volume);
    layout->addLayout(row);
    // Another quality can mean another frame-rate list for a large area, so the rate goes back to
    // the new list's default.
    connect(m_quality, qOverload<int>(&QComboBox::activated), this,
            [this](int) { updateFPSMenuForCropRect(areaRect(), true); });

    // The area's size in pixels, and the picture-in-picture's camera and switch.
    auto* sizeRow = new QHBoxLayout;
    m_widthInput = new SizeInputView(this);
    m_heightInput = new SizeInputView(this);
    for (SizeInputView* input : {m_widthInput, m_heightInput}) {
        // In the window's own look, as its lists beside them: the field's dark look is the inspector's.
        input->setFieldColors(palette().color(QPalette::Base), palette().color(QPalette::Text),
                              palette().color(QPalette::Mid));
        input->setValueFormat(1);
        input->setEditOptions(SizeInputView::kEditable);
        // Each field's handler remembers which side it edits, as both report to the same method.
        // Reports with state 0 change nothing.
        input->setValueHandle([this, width = input == m_widthInput](SizeInputView* field, unsigned state) {
            if (state != 0)
                sizeInputChanged(width, field->size());
        });
        sizeRow->addWidget(input);
    }
    m_cameraSelect = new QComboBox(this);
    // The row is the index into m_cameraDevices; the check covers an empty list's -1.
    connect(m_cameraSelect, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        if (index >= 0 && size_t(index) < m_cameraDevices.size())
            setCameraDevice(m_cameraDevices[size_t(index)].path);
    });
    m_pipBtn = new QPushButton(this);
    m_pipBtn->setCheckable(true);
    // The switch turns over m_isPipOpen and not the button's own checked state: a checkable button
    // has already flipped itself when clicked arrives, and setIsPipOpen() sets it again to what is
    // really on.
    connect(m_pipBtn, &QPushButton::clicked, this, [this] { setIsPipOpen(!m_isPipOpen); });
    sizeRow->addWidget(m_cameraSelect);
    sizeRow->addWidget(m_pipBtn);
    layout->addLayout(sizeRow);

    // The control window floats beside the area while a recording runs.
    m_controlWindow = new QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    // This window has no parent, and neither has the camera window below, so the destructor
    // deletes both.
    m_controlWindow->setObjectName(QStringLiteral("recordControlWindow"));
    m_controlWindow->setAttribute(Qt::WA_StyledBackground);
    m_controlWindow->setStyleSheet(QStringLiteral("background-color: rgba(32, 31, 36, 224); color: white;"));
    auto* control = new QHBoxLayout(m_controlWindow);
    control->setContentsMargins(6, 4, 6, 4);
    m_rcTimeLbl = new QLabel(QStringLiteral("00:00:00"), m_controlWindow);
    m_rcPauseBtn = new QPushButton(m_controlWindow);
    m_rcStartBtn = new QPushButton(uikit::localizedString(QStringLiteral("Stop")), m_controlWindow);
    m_rcPauseBtn->setObjectName(QStringLiteral("rcPauseBtn"));
    m_rcStartBtn->setObjectName(QStringLiteral("rcStartBtn"));
    control->addWidget(m_rcTimeLbl);
    control->addWidget(m_rcPauseBtn);
    control->addWidget(m_rcStartBtn);
    // The fixed size is what the placing rule measures with: at 220 × 36 the window needs more
    // than 41 points above or below the area, or more than 225 beside it.
    m_controlWindow->setFixedSize(220, 36);
    connect(m_rcPauseBtn, &QPushButton::clicked, this, [this] { pauseAction(); });
    connect(m_rcStartBtn, &QPushButton::clicked, this, [this] { recordAction(); });
    // Closed by the window manager (its close key), it ends the recording as the close box does.
    m_controlWindow->installEventFilter(this);

    // The camera window of the picture-in-picture, moved and resized inside the area.
    m_preWindow = new YVMoveWindow;
    m_preWindow->setStyleSheet(QStringLiteral("background: black;"));
    new QVBoxLayout(m_preWindow->contentCV());
    m_preWindow->contentCV()->layout()->setContentsMargins(0, 0, 0, 0);
    QPointer<ScreenRecorderWindow> owner(this);
    m_preWindow->setMoveHander([owner](YVMoveWindow*, const QRectF&) {
        // The camera moves in the recording as its window moves.
        if (owner && owner->isRecording())
            owner->updateRenderRect();
    });

    m_status = new QLabel(this);
    m_status->setWordWrap(true);
    layout->addWidget(m_status);
    m_waitLabel = new QLabel(this);
    m_waitLabel->hide();
    layout->addWidget(m_waitLabel);
    auto* controls = new QHBoxLayout;
    m_recordBtn = new QPushButton(this);
    m_recordBtn->setObjectName(QStringLiteral("recordBtn"));
    m_pauseBtn = new QPushButton(this);
    m_timeLabel = new QLabel(QStringLiteral("00:00:00"), this);
    controls->addWidget(m_recordBtn);
    controls->addWidget(m_pauseBtn);
    controls->addWidget(m_timeLabel);
    m_pickBtn = new QPushButton(uikit::localizedString(QStringLiteral("Select Area")), this);
    controls->addWidget(m_pickBtn);
    connect(m_pickBtn, &QPushButton::clicked, this, [this] { pickArea(); });
    // The schedule (start time and length limit) and the way out.
    m_timeSettingBtn = new QPushButton(this);
    m_timeSettingBtn->setObjectName(QStringLiteral("timeSettingBtn"));
    m_timeSettingBtn->setToolTip(uikit::localizedString(QStringLiteral("Schedule Recording")));
    controls->addWidget(m_timeSettingBtn);
    connect(m_timeSettingBtn, &QPushButton::clicked, this, [this] { durationControlAction(); });
    m_exitBtn = new QPushButton(uikit::localizedString(QStringLiteral("Cancel")), this);
    m_exitBtn->setObjectName(QStringLiteral("exitBtn"));
    controls->addWidget(m_exitBtn);
    connect(m_exitBtn, &QPushButton::clicked, this, [this] { cancelAction(); });
    // Sets the schedule button's icon as well as the value, so it has to come after the button is
    // made.
    setRecordDuration(-1);
    m_helpBtn = new QPushButton(QStringLiteral("?"), this);
    m_helpBtn->setToolTip(uikit::localizedString(QStringLiteral("Help")));
    controls->addWidget(m_helpBtn);
    connect(m_helpBtn, &QPushButton::clicked, this, [this] { helpAction(); });
    layout->addLayout(controls);
    connect(m_recordBtn, &QPushButton::clicked, this, [this] { recordAction(); });
    connect(m_pauseBtn, &QPushButton::clicked, this, [this] { pauseAction(); });
    // Comes before the two blocks below because it clears the status line and sets the record
    // button; the message for a machine that cannot record would be lost the other way round.
    showReady();
    if (!m_x11) {
        // The desktop's dialog chooses what is shared: nothing here picks or sizes an area.
        for (QWidget* areaTool : std::initializer_list<QWidget*>{m_size, m_widthInput, m_heightInput, m_pickBtn})
            areaTool->hide();
    }
    if (!m_canRecord) {
        // Neither the X server nor the desktop's screen sharing answers.
        m_status->setText(uikit::localizedString(QStringLiteral("Screen recording needs an X11 session.")));
        m_recordBtn->setEnabled(false);
    }
}

// Puts the controls back to idle after a recording, a failed session or a cancelled countdown. The
// status line is cleared here, so callers with something to report set their text afterwards. The
// record button comes back only where recording is possible at all.
void ScreenRecorderWindow::showReady()
{
    m_title->setText(uikit::localizedString(QStringLiteral("Screen Recording")));
    m_recordBtn->setText(uikit::localizedString(QStringLiteral("Record")));
    m_pauseBtn->setText(uikit::localizedString(QStringLiteral("Pause")));
    m_recordBtn->setEnabled(m_canRecord);
    m_status->clear();
    m_timeLabel->setText(QStringLiteral("00:00:00"));
    setEnableControl(false);
}

QString ScreenRecorderWindow::statusText() const
{
    return m_status->text();
}

// The size of the list counts: an empty list records no sound, while one empty string is a source,
// the default microphone. With both kinds the system sound comes first, so it is the first
// channel.
QStringList ScreenRecorderWindow::audioSourcesForType(int type, const QString& device)
{
    switch (type) {
    case Microphone: return {QString()};
    case SystemSound: return {audio::AudioCaptureStream::kSystemSoundSource};
    case SystemSoundAndMicrophone: return {audio::AudioCaptureStream::kSystemSoundSource, QString()};
    case Device: return device.isEmpty() ? QStringList() : QStringList{device};
    default: return {};
    }
}

// The result is the entry's index; an unknown title counts as 720P.
int ScreenRecorderWindow::qualityForTitle(const QString& title)
{
    const int index = QStringList{QStringLiteral("1080P"), QStringLiteral("720P")}.indexOf(title);
    return index < 0 ? 1 : index;
}

// Reads the digits up to the first other character, so "25fps" is 25. A title without a leading
// number gives 30.
int ScreenRecorderWindow::fpsForTitle(const QString& title)
{
    int rate = 0;
    for (const QChar c : title) {
        if (!c.isDigit())
            break;
        rate = rate * 10 + c.digitValue();
    }
    return rate > 0 ? rate : 30;
}

// Turns a time of day in seconds into its next occurrence. At 10:00:00, 32400 (9:00) gives
// tomorrow at 9:00, and 36000 gives today, because the current second still counts as today. The
// hour wraps at 24, so 86400 is midnight.
QDateTime ScreenRecorderWindow::startDateForSeconds(const QDateTime& now, qint64 seconds)
{
    const QTime time(int(seconds / 3600) % 24, int((seconds % 3600) / 60), int(seconds % 60));
    const QDateTime today(now.date(), time, now.timeZone());
    if (today.time().msecsSinceStartOfDay() / 1000 < now.time().msecsSinceStartOfDay() / 1000)
        return QDateTime(now.date().addDays(1), time, now.timeZone());
    return today;
}

// Counts down when there is a limit and up when there is none: with a limit of 60, 45 recorded
// seconds show 15 and 70 show 0.
qint64 ScreenRecorderWindow::shownSeconds(qint64 recorded, qint64 limit)
{
    return limit >= 1 ? limit - std::min(recorded, limit) : recorded;
}

QString ScreenRecorderWindow::timeLineText(qint64 recorded, qint64 limit)
{
    return RecordTimer::clockText(shownSeconds(recorded, limit));
}

// A value below 1 means no limit and shows the plain clock icon. updateClock() reads
// m_recordDuration on each tick, so a new limit also holds for a recording that is running.
void ScreenRecorderWindow::setRecordDuration(qint64 seconds)
{
    m_recordDuration = seconds;
    if (seconds < 1) {
        m_timeSettingBtn->setText(QString());
        m_timeSettingBtn->setStyleSheet(QString());
        m_timeSettingBtn->setIcon(QIcon(ui::imageNamed(QStringLiteral("record_ic_timing"))));
    } else {
        m_timeSettingBtn->setText(RecordTimer::clockText(seconds));
        m_timeSettingBtn->setStyleSheet(QStringLiteral("color: #3B99FC; text-align: left;"));
        m_timeSettingBtn->setIcon(QIcon(ui::imageNamed(QStringLiteral("record_ic_timing_blue_18"))));
    }
}

// The button works as a switch: a press while the schedule window is open only closes it.
// Otherwise the stored times are filled in, and the two switches show what is set in this window
// now.
void ScreenRecorderWindow::durationControlAction()
{
    RecordTimerWindow* schedule = RecordTimerWindow::window();
    if (schedule->isVisible()) {
        schedule->hide();
        return;
    }
    const GeneralSettings& settings = GeneralSettings::defaults();
    schedule->setStartTI(settings.screenStartTimer());
    schedule->setDuration(settings.screenRecordDuration());
    schedule->setStartControlEnabed(true);
    // Only a start after midnight opens the start control: one at 0 s shows it closed.
    schedule->setStartControlOpened(m_startSeconds > 0);
    schedule->setDurationControlOpened(m_recordDuration > 0);
    QPointer<ScreenRecorderWindow> self(this);
    // A -1 means that the part is switched off. It clears that part here but is not stored, so the
    // last time used is filled in again when the schedule window opens next.
    schedule->setHander([self](qint64 start, qint64 length) {
        GeneralSettings& stored = GeneralSettings::defaults();
        if (length != -1)
            stored.setScreenRecordDuration(length);
        if (start != -1)
            stored.setScreenStartTimer(start);
        if (!self)
            return;
        self->setRecordDuration(length);
        self->setStartSeconds(start);
    });
    schedule->setDisapperHander({});
    // Beside the settings window it belongs to (right of it where there is room, else left), so its
    // buttons stay in sight, and inside that window's screen; it grows downwards from there.
    const QRect beside = frameGeometry();
    const QRect area = screen() ? screen()->availableGeometry() : beside;
    const int gap = 4;
    // QRect::right() is the last pixel inside, hence the + 1. Settings at x = 100 that are 400
    // wide have right() 499, so the schedule goes to x = 504.
    QPoint at(beside.right() + 1 + gap, beside.top());
    if (at.x() + schedule->width() > area.right() + 1)
        at.setX(beside.left() - gap - schedule->width());
    // The upper bound is never below the lower one, which std::clamp requires. A schedule window
    // larger than the screen therefore keeps its left and top edges in sight.
    at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - schedule->width())));
    at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() + 1 - schedule->height())));
    schedule->move(at);
    showAbove(schedule);
}

// Without a schedule there is nothing to lose and the window leaves at once. With one the user
// confirms first, and a refusal leaves the schedule running.
void ScreenRecorderWindow::cancelAction()
{
    if (m_startSeconds < 0) {
        exit();
        return;
    }
    QPointer<ScreenRecorderWindow> self(this);
    cancelWithComplention([self](bool confirmed) {
        if (self && confirmed)
            self->exit();
    });
}

// Asks whether to give up the schedule and hands the answer to the block. While a question is
// already open, a second caller gets false at once, which to the callers here means that nothing
// changes. The alert is no child of this window and can outlive it, so a block that uses the
// window has to check that it is still there.
void ScreenRecorderWindow::cancelWithComplention(std::function<void(bool)> block)
{
    // One confirmation at a time in the process.
    static bool confirming = false;
    if (confirming) {
        block(false);
        return;
    }
    confirming = true;
    FileNotFoundWindow* alert = FileNotFoundWindow::window().release();
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint);
    alert->updateInfoDict({{QStringLiteral("AlertWindowTitleKey"), recorderText(QStringLiteral("Note"))},
                           {QStringLiteral("AlertWindowSubTitleKey"),
                            recorderText(QStringLiteral("Are you sure to quit the schedule recording?"))},
                           {QStringLiteral("AlertWindowCancelBtnKey"), recorderText(QStringLiteral("Cancel"))},
                           {QStringLiteral("AlertWindowConfirmBtnKey"), recorderText(QStringLiteral("Exit"))}});
    QPointer<ScreenRecorderWindow> self(this);
    alert->setOperationHandle([self, block](FileNotFoundWindow* shown, unsigned result) {
        // Released before the block runs, so the block's own actions may ask again. Only result 1,
        // the "Exit" button, counts as a yes.
        confirming = false;
        shown->close();
        if (self && self->isVisible())
            self->raise();
        block(result == 1);
    });
    showAbove(alert);
}

void ScreenRecorderWindow::showAbove(QWidget* window)
{
    // Transient for the settings, which are transient for the picker: the window manager keeps
    // the chain in this order.
    winId();
    // winId() makes the native window; without it windowHandle() would be null here. The parent is
    // set before show(), as it is read when the window is mapped.
    window->winId();
    window->windowHandle()->setTransientParent(windowHandle());
    window->show();
    window->raise();
    window->activateWindow();
}

// A negative value removes the schedule, while 0 is a valid start at midnight. The old timer goes
// first in both cases, so at most one is waiting.
void ScreenRecorderWindow::setStartSeconds(qint64 seconds)
{
    m_startSeconds = seconds;
    if (m_startTimer) {
        m_startTimer->stop();
        m_startTimer->deleteLater();
        m_startTimer = nullptr;
    }
    if (seconds < 0) {
        m_waitLabel->hide();
        return;
    }
    m_startDate = startDateForSeconds(QDateTime::currentDateTime(), seconds);
    m_startTimer = new QTimer(this);
    m_startTimer->setTimerType(Qt::PreciseTimer);
    m_startTimer->setInterval(300);
    connect(m_startTimer, &QTimer::timeout, this, [this] { updateStartTime(); });
    m_startTimer->start();
    // Fills in the label without waiting for the first tick. When the start is already due this
    // call begins the recording and drops the timer, so nothing that uses m_startTimer may follow
    // it.
    updateStartTime();
}

// Asks isHidden() and not isVisible(), so the text is there while the settings window itself is
// hidden.
QString ScreenRecorderWindow::waitText() const
{
    return m_waitLabel->isHidden() ? QString() : m_waitLabel->text();
}

// Each tick shows the time left and decides whether the recording is due. The timer is expected to
// exist, as it is made just before the first call.
void ScreenRecorderWindow::updateStartTime()
{
    const qint64 msecs = QDateTime::currentDateTime().msecsTo(m_startDate);
    const qint64 secs = msecs / 1000;
    m_waitLabel->setVisible(msecs >= 0 && m_startSeconds >= 0);
    const qint64 shown = std::max<qint64>(secs, 0);
    // The placeholders are filled from left to right, each step replacing the first one still
    // left: 3725 s become 01, 02 and 05. A translation with fewer of them ends the loop early.
    QString text = uikit::localizedString(QStringLiteral("Start after \n%02lu:%02lu:%02lu"));
    for (const qint64 part : {shown / 3600, (shown % 3600) / 60, shown % 60}) {
        const int at = int(text.indexOf(QLatin1String("%02lu")));
        if (at < 0)
            break;
        text.replace(at, 5, QStringLiteral("%1").arg(part, 2, 10, QLatin1Char('0')));
    }
    m_waitLabel->setText(text);
    // The recording begins at the start time itself: the record action runs the countdown's
    // 3 s before it, or at it without a countdown (whole seconds left would start it up to a
    // second early), and the last tick before it is shortened to meet it.
    const qint64 left = msecs - (GeneralSettings::defaults().showTimerAnimated() ? 3000 : 0);
    if (left > 0) {
        // With 120 ms left and an interval of 300, the timer is restarted at 120 and so fires at
        // the start time, not 180 ms after it. Should it fire a little early, the same step waits
        // for the rest.
        if (left < m_startTimer->interval())
            m_startTimer->start(int(left));
        return;
    }
    // The timer is gone before recordAction() runs; otherwise that call would take this for a
    // start by hand and clear the schedule. It may be the sender of the current signal, hence
    // deleteLater().
    m_startTimer->stop();
    m_startTimer->deleteLater();
    m_startTimer = nullptr;
    m_waitLabel->hide();
    recordAction();
}

QUrl ScreenRecorderWindow::helpAddress()
{
    return QUrl(BundleInfo::main().productSite + QStringLiteral("/help/How-to-record-online-class-or-online-meetings"));
}

void ScreenRecorderWindow::helpAction()
{
    uikit::openOutside(helpAddress(), this);
}

// Makes the engine on first need and keeps it for the window's life. The compress level and the
// save folder are therefore read from the settings once, here, while quality, frame rate and file
// type are read at each start.
void ScreenRecorderWindow::makeRecorder()
{
    if (m_recorder)
        return;
    m_recorder = m_platform ? std::make_unique<ScreenRecorder>(*m_platform) : std::make_unique<ScreenRecorder>();
    const GeneralSettings& settings = GeneralSettings::defaults();
    m_recorder->setCompressLevel(settings.recordQuality());
    m_recorder->setDefaultSavePath(settings.defaultVideoPath());
    // The editor names the project the window records for.
    m_recorder->setUnfinishedNote(property("recordingProject").toString());
    // The window owns the engine, so the handler can hold it by a plain pointer.
    m_recorder->setSourceLeftHander([this](const QString& reason) { sourceLeft(reason); });
}

// Begins with a clean state, without a schedule or a length limit. The engine is made first
// because recordAction() does nothing without one.
void ScreenRecorderWindow::start()
{
    m_recordDuration = -1;
    setStartSeconds(-1);
    makeRecorder();
    if (!m_x11) {
        // Nothing to pick on: the desktop's dialog chooses, or the window says why it cannot record.
        show();
        raise();
        return;
    }
    // Only the picker is active until an area is committed; this window then shows beside it.
    pickArea();
    const GeneralSettings& settings = GeneralSettings::defaults();
    const QRectF last = settings.lastRecordFrame();
    if (settings.rememberLastRecordPosition() && !last.isEmpty()) {
        // The screen recorded last, while it is still attached; else the first one.
        const std::vector<SelectRectView::Screen> screens = m_picker->screens();
        const SelectRectView::Screen* chosen = screens.empty() ? nullptr : &screens.front();
        for (const SelectRectView::Screen& screen : screens)
            if (screen.number == settings.lastRecordScreenID())
                chosen = &screen;
        // The stored area is in the coordinates of its screen, so the picker moves there before
        // the area is selected.
        if (chosen)
            m_picker->moveToScreen(*chosen);
        m_picker->selectCropRect(last);
    }
}

// True for as long as a session runs, which includes the countdown before the first picture and
// any pause. Whether something is being written is the narrower question that
// m_recorder->isRecording() answers.
bool ScreenRecorderWindow::isRecording() const
{
    return m_recorder && m_recorder->isRunning();
}

// With a picker and no session, the area goes to the picker and returns through pickerReported(),
// which takes the picker's own screen; displayID is then not used. Otherwise the values are stored
// directly.
void ScreenRecorderWindow::setCropRect(const QRectF& rect, uint32_t displayID)
{
    if (m_picker && !isRecording()) {
        // Committed on the picker, whose report brings it here.
        m_picker->setSelectWindow(0);
        m_picker->selectCropRect(rect.isEmpty() ? QRectF(QPointF(0, 0), QSizeF(m_picker->size())) : rect);
        return;
    }
    takeArea(rect, displayID, 0);
}

// The area, its screen and the window to record change together here, so they belong to the same
// choice whenever areaChanged() looks at them. A window of 0 means that the area is recorded.
void ScreenRecorderWindow::takeArea(const QRectF& rect, uint32_t displayID, unsigned long window)
{
    m_cropRect = rect;
    m_displayID = displayID;
    m_recordWindow = window;
    areaChanged();
}

namespace {

// The positions matter: entries 0 to 3 are addressed by index when a size is chosen and when the
// list is set to match an area. The texts are also the keys for the translations.
const char* const kSizeTitles[] = {"Custom", "Full Screen", "1920\u00d71080", "960\u00d7720",
                                   "9:16(Portrait)", "16:9(Widesreen)", "4:3(Standard)", "21:9(Cinema)",
                                   "1:1(Instagram)"};

// The number a text starts with ("9(Portrait)" is 9); 0 without one.
double leadingNumber(const QString& text)
{
    // Spaces and a sign in front are allowed, so a result can be negative; the caller accepts only
    // ratios above zero.
    static const QRegularExpression number(QStringLiteral("^\\s*[-+]?(\\d+\\.?\\d*|\\.\\d+)"));
    const QRegularExpressionMatch m = number.match(text);
    return m.hasMatch() ? m.captured(0).trimmed().toDouble() : 0;
}

} // namespace

QStringList ScreenRecorderWindow::sizeTitles()
{
    QStringList titles;
    for (const char* title : kSizeTitles) {
        const QString text = QString::fromUtf8(title);
        // The two sizes are numbers, the same in every language.
        titles << (text.contains(QChar(0x00d7)) ? text : uikit::localizedString(text));
    }
    return titles;
}

// Turns a size entry into a size and, for the ratio entries, a lock. Full screen and the two fixed
// sizes give their size without a lock, and "Custom" keeps the area as it is. A ratio keeps the
// area's width within the limits and works out the height: "16:9(Widesreen)" on 1000 × 800 gives
// 1000 × 562, as 562.5 rounds to even.
ScreenRecorderWindow::SizeChoice ScreenRecorderWindow::sizeChoiceForTitle(
    const QString& title, const QSizeF& area, const QSizeF& screen,
    const std::function<QSizeF(const QSizeF& ratio)>& widthLimits)
{
    SizeChoice choice;
    const QStringList titles = sizeTitles();
    if (title == titles.value(1))
        choice.size = screen;
    else if (title == QString::fromUtf8(kSizeTitles[2]))
        choice.size = QSizeF(1920, 1080);
    else if (title == QString::fromUtf8(kSizeTitles[3]))
        choice.size = QSizeF(960, 720);
    if (!choice.size.isEmpty() || title == titles.value(0)) {
        if (choice.size.isEmpty())
            choice.size = area;
        return choice;
    }
    const QStringList parts = title.split(QLatin1Char(':'));
    QSizeF ratio(1, 1);
    if (parts.size() >= 2)
        ratio = QSizeF(leadingNumber(parts.first()), leadingNumber(parts.last()));
    if (!(ratio.width() > 0) || !(ratio.height() > 0)) {
        // A title that gives no usable ratio (a translation that lost its numbers): the free ratio.
        choice.size = area;
        return choice;
    }
    choice.lock = true;
    choice.ratio = ratio;
    // The pair is a range and not a size: its width is the smallest width allowed and its height
    // the largest. When the two conflict the smallest wins.
    const QSizeF limits = widthLimits ? widthLimits(ratio) : QSizeF(0, 1e9);
    const float width = float(std::max(limits.width(), std::min(area.width(), limits.height())));
    choice.size = QSizeF(width, std::nearbyint(ratio.height() * double(width) / ratio.width()));
    return choice;
}

// Choosing a size can come before any picking, so the picker is made on demand. pickArea() makes
// none during a session or where the desktop shares the screen, hence the second check.
void ScreenRecorderWindow::chooseSize(const QString& title)
{
    if (!m_picker)
        pickArea();
    if (!m_picker)
        return;
    SelectRectView* picker = m_picker;
    const SizeChoice choice =
        sizeChoiceForTitle(title, picker->cropRect().size(), QSizeF(picker->size()), [picker](const QSizeF& ratio) {
            return QSizeF(SelectRectView::minSizeForLockScale(ratio).width(),
                          picker->maxSizeForLockScale(ratio).width());
        });
    applyAreaSize(choice.size, choice.lock, choice.ratio);
}

// Needs a picker. The lock and its ratio are set before the size, so the size is applied under the
// new lock and not the one before.
void ScreenRecorderWindow::applyAreaSize(const QSizeF& size, bool lock, const QSizeF& ratio)
{
    SelectRectView* picker = m_picker;
    picker->setNeedScaleLock(lock);
    picker->setLockScale(ratio);
    // There has to be a committed area to resize, so the whole screen is committed first when
    // there is none.
    if (!picker->didFinishPicker())
        picker->selectCropRect(QRectF(QPointF(0, 0), QSizeF(picker->size())));
    picker->updateCropSize(size);
    // The area is read back from the picker, which may have fitted it differently from what was
    // asked. An area that covers the whole picker is stored as an empty one.
    const bool whole = picker->cropRect() == QRectF(QPointF(0, 0), QSizeF(picker->size()));
    takeArea(whole ? QRectF() : picker->cropRect(), picker->displayID(), 0);
}

// Brings the picker up, made on the first call and used again afterwards. If it already holds an
// area, the settings appear beside it; if not, this window hides until one is committed.
void ScreenRecorderWindow::pickArea()
{
    if (isRecording() || !m_x11)
        return;
    if (!m_picker) {
        m_picker = new SelectRectView;
        QPointer<ScreenRecorderWindow> self(this);
        m_picker->setSelectHander([self](bool finished, uint32_t window, const QRectF& rect) {
            if (self && self->m_picker)
                self->pickerReported(finished, window, rect);
        });
        // Escape or a right click drops a committed area and with it the schedule: while a start
        // waits, the user is asked first, and a "Cancel" keeps both.
        m_picker->setShouldUpdateHander([self](bool finished, std::function<void(bool)> reply) {
            if (self && !finished && self->m_startSeconds >= 0)
                self->cancelWithComplention(std::move(reply));
            else
                reply(true);
        });
        // Cancelled with nothing committed: the user leaves the recorder.
        m_picker->setQuitHander([self] {
            if (self)
                self->exit();
        });
        // The camera window floats over the picker too.
        m_picker->winId();
        m_preWindow->winId();
        m_preWindow->windowHandle()->setTransientParent(m_picker->windowHandle());
    }
    m_picker->setPickerEnabled(true);
    m_picker->show();
    if (m_picker->didFinishPicker())
        showSettings();
    else
        hide();
}

// Takes the picker's two kinds of report, an area that was committed and one that is still open or
// was dropped. Both end in takeArea(), so the rest of the window follows in either case.
void ScreenRecorderWindow::pickerReported(bool finished, uint32_t window, const QRectF& rect)
{
    if (!finished) {
        // Hovering, drawing or a discarded area: the settings wait for a commit, the schedule and camera go.
        hide();
        setSettingWindowChild(false);
        setStartSeconds(-1);
        m_recordDuration = -1;
        stopPreview();
        // The whole screen until something else is chosen.
        takeArea(QRectF(), m_displayID, 0);
        return;
    }
    makeRecorder();
    // The whole screen is a zero rectangle to the engine. The area is taken before the settings
    // show: a newly committed area starts from its own default frame rate.
    const bool whole = rect == QRectF(QPointF(0, 0), QSizeF(m_picker->size()));
    takeArea(whole ? QRectF() : rect, m_picker->displayID(), window);
    if (isRecording())
        hide();
    else if (!isVisible())
        showSettings();
}

void ScreenRecorderWindow::showSettings()
{
    // The transient parent is set before show() and the place afterwards, since the window
    // manager's frame is known only once the window has been mapped.
    setSettingWindowChild(true);
    show();
    placeSettingWindow(areaRect());
    raise();
    activateWindow();
}

void ScreenRecorderWindow::setSettingWindowChild(bool child)
{
    if (!m_picker)
        return;
    // The platform's transient parent keeps this window above the picker's
    // full-screen one; it is read when the window is mapped, so it is set while hidden.
    winId();
    m_picker->winId();
    windowHandle()->setTransientParent(child ? m_picker->windowHandle() : nullptr);
}

// Both handles are checked because windowHandle() is null until a window has its native side.
bool ScreenRecorderWindow::isSettingWindowChild() const
{
    return m_picker && windowHandle() && m_picker->windowHandle() &&
           windowHandle()->transientParent() == m_picker->windowHandle();
}

// Places the window with its frame beside the area. The rule gets the size with the frame, and the
// origin it returns is moved in by the left and bottom margins: a 500 × 200 window with margins of
// 2 and a 30 point title bar counts as 504 × 232 and starts at (2, 2) inside that. Without a
// fitting spot the window stays where it is.
void ScreenRecorderWindow::placeSettingWindow(const QRectF& rect)
{
    if (!m_picker)
        return;
    // The window manager's frame is part of what must fit beside the area and inside the screen
    // (known once the window has been mapped: it is placed again then).
    const QMargins m = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    // Noted before the frame is set: setFrame() moves the window, and moveEvent() would place it
    // again if the margins still looked new.
    m_placedMargins = m;
    const QRectF recorder = recorderFrame();
    const QSizeF size = ui::frame(this).size();
    const QSizeF framed = size + QSizeF(m.left() + m.right(), m.top() + m.bottom());
    if (const auto origin = ScreenRecorderLayout::settingWindowOrigin(rect, framed, recorder.size()))
        ui::setFrame(this, QRectF(*origin + recorder.topLeft() + QPointF(m.left(), m.bottom()), size));
}

void ScreenRecorderWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The frame comes with the window manager's answer to the mapping.
    QPointer<ScreenRecorderWindow> self(this);
    QTimer::singleShot(100, this, [self] {
        if (self && self->isVisible() && self->windowHandle() &&
            self->windowHandle()->frameMargins() != self->m_placedMargins)
            self->placeSettingWindow(self->areaRect());
    });
}

void ScreenRecorderWindow::moveEvent(QMoveEvent* event)
{
    // Catches margins that become known later than the wait in showEvent(). Once they match the
    // noted ones, the user can move the window freely.
    QWidget::moveEvent(event);
    if (isVisible() && m_picker && windowHandle() && windowHandle()->frameMargins() != m_placedMargins)
        placeSettingWindow(areaRect());
}

// An unknown type counts as None. For a single device the list keeps its entry, as there is none
// for it.
void ScreenRecorderWindow::setRecordType(int type)
{
    m_recordType = type >= None && type <= Device ? type : None;
    if (m_recordType <= SystemSoundAndMicrophone)
        m_audio->setCurrentIndex(m_recordType);
    // The volume applies only where something is recorded.
    m_volume->setEnabled(!audioSourcesForType(m_recordType, m_audioDevice).isEmpty());
}

// An empty name switches the sound off; it does not mean the default microphone here.
void ScreenRecorderWindow::setAudioDevice(const QString& source)
{
    m_audioDevice = source;
    setRecordType(source.isEmpty() ? None : Device);
}

// A move of the slider before the engine exists has no effect yet; countdownEnded() hands over the
// slider's value when the recording starts.
void ScreenRecorderWindow::setVolume(float volume)
{
    // In the process only: the system's own input volume is left as it is.
    if (m_recorder)
        m_recorder->setAudioVolume(volume);
}

// Covers pausing and the control window's buttons. The record button is left out because
// recordAction() uses its state as a gate of its own.
void ScreenRecorderWindow::setEnableControl(bool enable)
{
    m_pauseBtn->setEnabled(enable);
    m_rcPauseBtn->setEnabled(enable);
    m_rcStartBtn->setEnabled(enable);
}

// Only shows the state, here, in the control window and in the status bar; the engine is paused or
// resumed by the callers.
void ScreenRecorderWindow::setIsPausing(bool pausing)
{
    m_isPausing = pausing;
    TavloStatusBar::statusBar().setScreenPausing(pausing);
    m_pauseBtn->setText(uikit::localizedString(pausing ? QStringLiteral("Resume") : QStringLiteral("Pause")));
    m_rcPauseBtn->setText(m_pauseBtn->text());
}

// One action for three cases. Without a session it starts one, during the first countdown it gives
// the session up, and during a recording or a pause it stops and keeps what was written. The
// buttons, the status bar, the schedule and the length limit come through here, so the checks at
// the top hold for them too: nothing happens while a stop is under way or the desktop's dialog is
// still open.
void ScreenRecorderWindow::recordAction()
{
    if (!m_recordBtn->isEnabled() || m_isProcessing || !m_recorder || m_recorder->isWaitingForScreenShare())
        return;
    if (isRecording()) {
        if (isCountingDown()) {
            // Nothing is written yet: back to the settings, ready for the next try.
            cancelCountdown();
            m_recorder->stopSession();
            backToSettings();
            return;
        }
        // A resume countdown, or the second after it, goes; what was recorded before the pause is kept.
        cancelCountdown();
        // Makes a resume that is still waiting its extra second worthless, so it cannot continue a
        // recording that is being stopped.
        ++m_resumeTicket;
        m_recordBtn->setEnabled(false);
        TavloStatusBar::statusBar().setEnabled(false);
        setEnableControl(false);
        // Held until recordingFinished(), so a second press cannot stop the same recording twice.
        m_isProcessing = true;
        m_recorder->stopRecording();
        return;
    }
    // A start by hand replaces the scheduled one. When the schedule itself calls, its timer is
    // already gone and this is skipped.
    if (m_startTimer)
        setStartSeconds(-1);
    GeneralSettings& settings = GeneralSettings::defaults();
    if (m_picker) {
        // The picker shows the countdown over the area; the settings go for the recording.
        hide();
        m_picker->setPickerEnabled(false);
        // Stored for start(), which can offer the same area on the same screen next time.
        settings.setLastRecordFrame(m_picker->selectRect());
        settings.setLastRecordScreenID(m_displayID);
    }
    m_recorder->setQuality(qualityForTitle(m_quality->currentText()));
    m_recorder->setFps(uint64_t(fpsForTitle(m_fps->currentText())));
    m_recorder->setVideoPathExtention(settings.recordFileType() == 0 ? QStringLiteral("mp4") : QStringLiteral("mov"));
    // A single device is not stored, as the constructor restores only the types that need no
    // device name.
    if (m_recordType != Device)
        settings.setRecordAudioType(quint64(m_recordType));
    // The camera's place is known to the engine before the session starts.
    updateRenderRect();
    QPointer<ScreenRecorderWindow> self(this);
    // The answer can come much later, after the desktop's dialog, so it checks that the window
    // still exists.
    auto ready = [self](bool ok) {
        if (self)
            self->sessionReady(ok);
    };
    const QStringList sources = audioSourcesForType(m_recordType, m_audioDevice);
    // A picked window is recorded as such, whatever the area is; the display and the area count
    // only without one.
    if (m_recordWindow != 0)
        m_recorder->startSessionWithWindow(m_recordWindow, sources, false,
                                           [self](unsigned long window, bool visible) {
                                               if (self)
                                                   self->recordWindowVisibilityChanged(window, visible);
                                           },
                                           ready);
    else
        m_recorder->startSessionWithDisplayID(m_displayID, sources, m_cropRect, settings.captureMouseClick(), ready);
    // Known only after the start call. The text stays until the countdown has ended or a failure
    // replaces it.
    if (m_recorder->isWaitingForScreenShare())
        m_status->setText(uikit::localizedString(QStringLiteral("Choose the screen or window to record.")));
}

void ScreenRecorderWindow::sessionReady(bool ok)
{
    if (!ok) {
        // Comes first, as it clears the status line that the reason is written to.
        backToSettings();
        // The desktop's own reason (a cancelled or refused screen sharing) where it gave one.
        const QString reason = m_recorder ? m_recorder->sessionError() : QString();
        m_status->setText(!reason.isEmpty() ? uikit::localizedString(reason)
                                            : uikit::localizedString(QStringLiteral("The screen or a sound source cannot be recorded.")));
        return;
    }
    m_recordBtn->setText(uikit::localizedString(QStringLiteral("Stop")));
    // Without the countdown the recording starts right here.
    if (!GeneralSettings::defaults().showTimerAnimated()) {
        countdownEnded();
        return;
    }
    QPointer<ScreenRecorderWindow> self(this);
    showCountdown([self] {
        if (self)
            self->countdownEnded();
    });
}

// Shows three seconds over the area and then calls the block. The block runs only when the
// countdown reaches its end: cancelCountdown() takes the handler away. Whether this is a first or
// a resume countdown is not decided here; the caller sets m_resumeCountdown beforehand.
void ScreenRecorderWindow::showCountdown(std::function<void()> ended)
{
    auto* view = TimerView::view();
    m_timerView = view;
    // Nowhere beside the area for the control window: the status item stops the recording.
    const bool control = canShowControlWindow();
    view->setShowStatusBarIcon(!control);
    view->setAlertString(uikit::localizedString(
        !control                 ? QStringLiteral("Click the upper icon to stop recording")
        : m_recordDuration > 0 ? QStringLiteral("Get Ready to schedule recording...")
                               : QStringLiteral("Get Ready to Record...")));
    view->setSeconds(3);
    QPointer<ScreenRecorderWindow> self(this);
    view->setHander([self, ended = std::move(ended)] {
        if (!self)
            return;
        // Cleared before the block runs, so the block already sees a window that is not counting
        // down.
        self->m_timerView = nullptr;
        self->m_resumeCountdown = false;
        ended();
    });
    // The picker is hidden while a recording runs, so it is brought back for a resume countdown.
    // Without a picker this window itself carries the countdown.
    if (m_picker) {
        m_picker->show();
        view->showInView(m_picker, areaRect());
    } else {
        view->showInView(this, ui::bounds(this));
        show();
    }
    view->startTimer();
}

// Means only the countdown before the first picture, when stopping leaves nothing to keep. The one
// before a resume has its own test, because a recording already exists then.
bool ScreenRecorderWindow::isCountingDown() const
{
    return m_timerView != nullptr && !m_resumeCountdown;
}

bool ScreenRecorderWindow::isResumeCountingDown() const
{
    return m_timerView != nullptr && m_resumeCountdown;
}

TimerView* ScreenRecorderWindow::timerView() const
{
    return m_timerView;
}

void ScreenRecorderWindow::cancelCountdown()
{
    if (!m_timerView)
        return;
    // The handler goes first, so hiding the view cannot start or resume anything.
    m_timerView->setHander({});
    m_timerView->hide();
    m_timerView->deleteLater();
    m_timerView = nullptr;
    // Only a resume countdown hides the picker, as the recording goes on without it. After the
    // first countdown the settings return, and they need the picker.
    if (m_resumeCountdown && m_picker)
        m_picker->hide();
    m_resumeCountdown = false;
}

// The way back when nothing was recorded. The picker becomes active again and the settings take
// their place beside the area; without a picker the window simply returns.
void ScreenRecorderWindow::backToSettings()
{
    showReady();
    if (m_picker) {
        m_picker->setPickerEnabled(true);
        showSettings();
    } else {
        show();
        raise();
    }
}

void ScreenRecorderWindow::countdownEnded()
{
    // The picker is not part of the picture: an X server without a
    // compositor shows a see-through window as black, and the capture reads the root window.
    if (m_picker)
        m_picker->hide();
    m_status->clear();
    m_title->setText(uikit::localizedString(QStringLiteral("Recording")));
    // The slider is read at this point because setVolume() drops changes made before the engine
    // exists.
    m_recorder->setAudioVolume(float(m_volume->value()) / 100.0f);
    QPointer<ScreenRecorderWindow> self(this);
    // The completion can arrive before this call returns, when the start fails; the check of
    // isRecording() below depends on that.
    m_recorder->startRecordScreenWithComplention([self](const QUrl& video, const QUrl& audio, const QString& error) {
        if (self)
            self->recordingFinished(video, audio, error);
    });
    TavloStatusBar::statusBar().setScreenRecording(true);
    setIsPausing(false);
    if (!m_recorder->isRecording())
        return; // the start failed; its completion has come already
    setEnableControl(true);
    TavloStatusBar::statusBar().setEnabled(true);
    // Shown first and placed second: the placing hides it again when no spot around the area is
    // large enough.
    m_controlWindow->show();
    updateControlWindowFrameWithCropRect(areaRect());
    // Made anew for each recording and removed in recordingFinished(). At 50 ms the display
    // follows closely and the length limit is noticed in time.
    m_clock = new QTimer(this);
    m_clock->setInterval(50);
    connect(m_clock, &QTimer::timeout, this, [this] { updateClock(); });
    m_clock->start();
}

void ScreenRecorderWindow::updateClock()
{
    // The fraction is cut off, so a second is shown once it is complete.
    const auto seconds = qint64(m_recorder->duration());
    m_timeLabel->setText(timeLineText(seconds, m_recordDuration));
    m_rcTimeLbl->setText(m_timeLabel->text());
    TavloStatusBar::statusBar().updateRecordTime(shownSeconds(seconds, m_recordDuration), 1);
    if (m_recordDuration <= 0 || !m_recorder->isRecording() || m_recorder->isPaused())
        return;
    // The length limit ends the recording: at its time, not at the tick after it.
    const double left = double(m_recordDuration) - double(m_recorder->duration());
    // Already past the limit, for instance because a shorter one was set during the recording.
    if (left <= 0) {
        recordAction();
    } else if (left < 2.0 * m_clock->interval() / 1000 && !m_limitArmed) {
        m_limitArmed = true;
        QPointer<ScreenRecorderWindow> self(this);
        QTimer::singleShot(int(std::ceil(left * 1000)), Qt::PreciseTimer, this, [self] {
            if (!self)
                return;
            // Released before the checks, so a pause in the last moment only skips this stop and a
            // later tick can arm it again. The 2 ms allow for a timer that fires slightly early.
            self->m_limitArmed = false;
            if (self->m_recorder && self->m_recorder->isRecording() && !self->m_recorder->isPaused() &&
                double(self->m_recorder->duration()) >= double(self->m_recordDuration) - 0.002)
                self->recordAction();
        });
    }
}

// Takes the single completion of a recording, whether it was stopped or failed. The clock stops
// before the session is closed, then the window returns to idle. The error is written after
// showReady(), which would clear it.
void ScreenRecorderWindow::recordingFinished(const QUrl& video, const QUrl& audio, const QString& error)
{
    if (m_clock) {
        m_clock->stop();
        m_clock->deleteLater();
        m_clock = nullptr;
    }
    m_isProcessing = false;
    m_recorder->stopSession();
    m_controlWindow->hide();
    stopPreview();
    TavloStatusBar::statusBar().setScreenRecording(false);
    setIsPausing(false);
    showReady();
    show(); // the settings again, until the owner takes the result and closes the window
    if (!error.isEmpty())
        m_status->setText(error);
    // The owner is told last, when the window is idle again, and nothing of the window is used
    // after this call.
    if (complention())
        complention()(video, audio, error);
}

void ScreenRecorderWindow::pauseRecording()
{
    // The last check matters in the first countdown, when a session is running but nothing is
    // being written.
    if (!isRecording() || m_isPausing || !m_recorder->isRecording())
        return;
    m_recorder->pauseRecording();
    setIsPausing(true);
}

// Resumes at once. The countdown before it belongs to pauseAction().
void ScreenRecorderWindow::resumeRecording()
{
    if (!isRecording() || !m_isPausing)
        return;
    m_recorder->resumeRecording();
    setIsPausing(false);
}

// A press pauses right away, but resuming goes through a countdown unless it is switched off in
// the settings. In the first countdown the button does nothing.
void ScreenRecorderWindow::pauseAction()
{
    if (!isRecording() || isCountingDown())
        return;
    if (!m_isPausing) {
        pauseRecording();
        return;
    }
    // Each press in a pause takes a new ticket, and a delayed resume counts only with the newest.
    // If it was planned with ticket 1 and another press makes it 2, the first one does nothing.
    ++m_resumeTicket;
    if (isResumeCountingDown()) {
        // A second press takes the countdown away: the recording stays paused.
        cancelCountdown();
        return;
    }
    if (!GeneralSettings::defaults().showTimerAnimated()) {
        resumeRecording();
        return;
    }
    // Set before the countdown starts, so a stop in the meantime is treated as the end of a
    // recording and not as a start that was given up.
    m_resumeCountdown = true;
    QPointer<ScreenRecorderWindow> self(this);
    const quint64 ticket = m_resumeTicket;
    showCountdown([self, ticket] {
        // The countdown calls this only while the window exists, so self needs no check here; the
        // timer below comes a second later and does need one.
        if (self->m_picker)
            self->m_picker->hide();
        // One second more, so the countdown has left the screen before the picture is taken again.
        QTimer::singleShot(1000, self, [self, ticket] {
            if (self && self->m_resumeTicket == ticket)
                self->resumeRecording();
        });
    });
}

// Ends whatever is going on. A recording is stopped and its result arrives through
// recordingFinished(); without one the session, the camera and the picker go, and both the owner
// and the handler get empty values, meaning that nothing was recorded. A first countdown is undone
// first and then ends in that second way.
void ScreenRecorderWindow::finishWithComplention(Complention hander)
{
    if (isCountingDown()) {
        // A stop during the countdown leaves nothing recorded: the window is left idle.
        cancelCountdown();
        m_recorder->stopSession();
        backToSettings();
    }
    // A resume countdown, or the second after it, goes; what was recorded before the pause is kept.
    cancelCountdown();
    ++m_resumeTicket;
    // A stop is already under way, and its completion will follow. The record button is also
    // disabled where recording is impossible, and there the user must still be able to leave.
    if (m_isProcessing || (!m_recordBtn->isEnabled() && m_canRecord))
        return;
    TavloStatusBar::statusBar().setEnabled(false);
    setEnableControl(false);
    if (isRecording()) {
        m_recordBtn->setEnabled(false);
        m_isProcessing = true;
        m_recorder->stopRecording();
        return;
    }
    if (m_recorder)
        m_recorder->stopSession();
    stopPreview();
    if (m_picker)
        m_picker->hide();
    if (complention())
        complention()({}, {}, {});
    if (hander)
        hander({}, {}, {});
}

void ScreenRecorderWindow::exit()
{
    // What the recorder opened goes with it.
    if (RecordTimerWindow* schedule = RecordTimerWindow::window(); schedule->isVisible())
        schedule->hide();
    // The handler is empty because the owner hears of the end through the window's own completion.
    finishWithComplention([](const QUrl&, const QUrl&, const QString&) {});
}

void ScreenRecorderWindow::closeEvent(QCloseEvent* event)
{
    // Closing a visible window is only a request to end, because a running recording still has to
    // be completed. Once hidden, the window closes normally.
    if (isVisible()) {
        exit(); // the owner closes the window once it has the result
        event->ignore();
        return;
    }
    event->accept();
}

bool ScreenRecorderWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_controlWindow && event->type() == QEvent::Close && m_controlWindow->isVisible()) {
        // The recording is kept: the window stays until the stop has handed it over.
        event->ignore();
        exit();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// --- what follows the area

QRectF ScreenRecorderWindow::recorderFrame() const
{
    // Gives the frame in screen points counted from the bottom left. Areas are relative to it, so
    // callers add its topLeft(), the corner with the smallest y and here the lower left one, to
    // get from an area to the screen.
    if (m_picker)
        return ui::frame(m_picker);
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? ui::frameFromWidgetRect(QRectF(screen->geometry()), ui::screenSpaceHeight()) : QRectF();
}

QRectF ScreenRecorderWindow::areaRect() const
{
    // The empty rectangle that stands for the whole screen is turned into a real one here, so the
    // layout rules get a size to work with.
    if (!m_cropRect.isEmpty())
        return m_cropRect;
    return QRectF(QPointF(0, 0), recorderFrame().size());
}

double ScreenRecorderWindow::screenScale() const
{
    // Values below 1 count as 1, so an area is never taken for fewer pixels than it has points.
    if (m_picker)
        return std::max(1.0, m_picker->currentScreen().scale);
    const QScreen* screen = QGuiApplication::primaryScreen();
    return std::max(1.0, screen ? screen->devicePixelRatio() : 1.0);
}

// Called for each new area and once from the constructor, when neither the picker nor the engine
// exists; the steps below work without both.
void ScreenRecorderWindow::areaChanged()
{
    const QRectF r = areaRect();
    updateSettingViewWithCropRect(r);
    updateCameraInScreenFrameWithCropRect(r);
    updateControlWindowFrameWithCropRect(r);
    // Starts a camera that was wanted but is not running, for example after a dropped area had
    // stopped it.
    if (m_isPipOpen && m_recorder && !m_recorder->isPreviewRunning() && isVisible())
        startPreview();
}

// The entry to keep is worked out before the list is cleared, as clearing loses the current text.
// With "24fps" chosen, an area that grows past 720 pixels gets the list of 15 and 20, and 15 is
// selected.
void ScreenRecorderWindow::updateFPSMenuForCropRect(const QRectF& rect, bool needResetFPS)
{
    const auto menu = ScreenRecorderLayout::fpsMenuForArea(rect.size(), screenScale(), m_quality->currentIndex());
    const QString chosen = ScreenRecorderLayout::chosenFps(menu, m_fps->currentText(), needResetFPS);
    const QSignalBlocker blocker(m_fps);
    m_fps->clear();
    m_fps->addItems(menu.titles);
    m_fps->setCurrentText(chosen);
    m_fps->setEnabled(menu.titles.size() > 1);
}

QStringList ScreenRecorderWindow::fpsTitles() const
{
    QStringList titles;
    for (int i = 0; i < m_fps->count(); ++i)
        titles << m_fps->itemText(i);
    return titles;
}

QString ScreenRecorderWindow::selectFPS() const
{
    return m_fps->currentText();
}

QString ScreenRecorderWindow::sizeTitle() const
{
    return m_size->currentText();
}

// Tells whether the list is offered for this area, also while the window itself is hidden.
bool ScreenRecorderWindow::qualityShown() const
{
    return !m_quality->isHidden();
}

QString ScreenRecorderWindow::qualityTitle() const
{
    return m_quality->currentText();
}

// The fields show pixels while the area is in points: 500 × 350 at scale 2 reads 1000 × 700. The
// limits are set before the values, so the values are not held against those of an earlier screen.
void ScreenRecorderWindow::updateSettingViewWithCropRect(const QRectF& rect)
{
    const double s = screenScale();
    const double p = ScreenRecorderLayout::shorterPixelSide(rect.size(), s);
    const QSizeF least = SelectRectView::minSize() * s;
    const QSizeF most = (m_picker ? m_picker->maxSize() : recorderFrame().size()) * s;
    m_widthInput->setMinSize(least.width());
    m_widthInput->setMaxSize(most.width());
    m_heightInput->setMinSize(least.height());
    m_heightInput->setMaxSize(most.height());
    m_widthInput->setSize(std::round(rect.width() * s));
    m_heightInput->setSize(std::round(rect.height() * s));
    // A small area records at 720P, which needs no choice.
    m_quality->setVisible(p > 720);
    // Has to happen before the frame-rate list is built below, since that reads the quality's
    // index.
    if (p <= 720)
        m_quality->setCurrentIndex(1);
    if (isVisible() && m_picker)
        placeSettingWindow(rect);
    // The choice survives only while the settings are on screen.
    updateFPSMenuForCropRect(rect, !isVisible());
    // The size entry the area has: the whole screen, one of the two fixed sizes, the locked ratio, else "Custom".
    const QStringList titles = sizeTitles();
    QString title = titles.value(0);
    const QSizeF screen = recorderFrame().size();
    // Sizes are compared exactly and in points, so an area one point smaller than the screen is
    // "Custom".
    if (rect.size() == screen)
        title = titles.value(1);
    else if (rect.size() == QSizeF(1920, 1080) || rect.size() == QSizeF(960, 720))
        title = titles.value(rect.width() == 1920 ? 2 : 3);
    // Comes last and so wins over the sizes above: a locked ratio of 16 to 9 gives "16:9", which
    // finds the entry that starts with it.
    if (m_picker && m_picker->needScaleLock()) {
        const QString ratio = QStringLiteral("%1:%2").arg(std::lround(m_picker->lockScale().width()))
                                  .arg(std::lround(m_picker->lockScale().height()));
        for (const QString& entry : titles)
            if (entry.startsWith(ratio))
                title = entry;
    }
    const QSignalBlocker blocker(m_size);
    m_size->setCurrentText(title);
}

// The edited side is converted to points, so 1280 typed at scale 2 becomes 640, and the other side
// stays. A typed size releases the ratio lock. Zero and negative values are ignored.
void ScreenRecorderWindow::sizeInputChanged(bool width, double pixels)
{
    if (isRecording() || !m_x11 || !(pixels > 0))
        return;
    if (!m_picker)
        pickArea();
    if (!m_picker)
        return;
    const double s = screenScale();
    const QSizeF area = areaRect().size();
    applyAreaSize(width ? QSizeF(pixels / s, area.height()) : QSizeF(area.width(), pixels / s), false,
                  m_picker->lockScale());
}

// Uses the same rule as the placing below, so the countdown's hint about where to stop agrees with
// what appears afterwards.
bool ScreenRecorderWindow::canShowControlWindow() const
{
    return ScreenRecorderLayout::controlWindowOrigin(areaRect(), QSizeF(m_controlWindow->size()),
                                                     recorderFrame().size())
        .has_value();
}

void ScreenRecorderWindow::updateControlWindowFrameWithCropRect(const QRectF& rect)
{
    const QRectF recorder = recorderFrame();
    const QSizeF size(m_controlWindow->size());
    const auto origin = ScreenRecorderLayout::controlWindowOrigin(rect, size, recorder.size());
    // Hides the window where nothing fits but does not show it again; that is left to
    // countdownEnded().
    if (!origin) {
        m_controlWindow->hide();
        return;
    }
    ui::setFrame(m_controlWindow, QRectF(*origin + recorder.topLeft(), size));
}

void ScreenRecorderWindow::setCameraDevices(const std::vector<media::CameraDeviceInfo>& cameras)
{
    // The list's rows and m_cameraDevices stay in the same order, because the row chosen is used
    // as an index into it.
    m_cameraDevices = cameras;
    const QSignalBlocker blocker(m_cameraSelect);
    m_cameraSelect->clear();
    for (const media::CameraDeviceInfo& camera : cameras)
        m_cameraSelect->addItem(camera.name);
    m_cameraSelect->setEnabled(!cameras.empty());
    // The chosen camera is looked up again in the new list, so its row is right even if it moved.
    setCameraDevice(m_cameraDevice);
}

void ScreenRecorderWindow::setCameraDevice(const QString& path)
{
    int index = -1;
    for (size_t i = 0; i < m_cameraDevices.size(); ++i)
        if (m_cameraDevices[i].path == path)
            index = int(i);
    // None, or one that went away: the first camera.
    if (index < 0 && !m_cameraDevices.empty())
        index = 0;
    m_cameraDevice = index < 0 ? QString() : m_cameraDevices[size_t(index)].path;
    {
        const QSignalBlocker blocker(m_cameraSelect);
        m_cameraSelect->setCurrentIndex(index);
    }
    // An open camera window changes over to the new camera. If none is left, the
    // picture-in-picture is switched off.
    if (m_isPipOpen) {
        stopPreview();
        setIsPipOpen(!m_cameraDevice.isEmpty());
    }
}

// m_isPipOpen keeps what the user wants, while the button shows whether it is possible too. In an
// area that is too small the button reads "Off", but the wish stays and the button returns to "On"
// when the area grows.
void ScreenRecorderWindow::setIsPipOpen(bool open)
{
    m_isPipOpen = open;
    m_pipBtn->setChecked(open && m_pipBtn->isEnabled());
    m_pipBtn->setText(uikit::localizedString(m_pipBtn->isChecked() ? QStringLiteral("On") : QStringLiteral("Off")));
    if (open && isVisible())
        startPreview();
    else
        stopPreview();
}

// Opens the camera and gives its window a first place in the area. The camera runs even when the
// window has to stay hidden, so it can appear as soon as an area suits it.
void ScreenRecorderWindow::startPreview()
{
    if (!m_recorder || m_cameraDevice.isEmpty())
        return;
    if (!m_recorder->startCameraPreviewWithDevice(m_cameraDevice)) {
        m_preWindow->hide();
        return;
    }
    // The engine's picture widget is put into the window once; the layout then keeps it at the
    // window's size.
    if (QWidget* picture = m_recorder->cp_previewView(); picture->parentWidget() != m_preWindow->contentCV()) {
        picture->setParent(m_preWindow->contentCV());
        m_preWindow->contentCV()->layout()->addWidget(picture);
        picture->show();
    }
    const QRectF c = areaRect();
    const QPointF origin = recorderFrame().topLeft();
    // The camera window works in screen coordinates, hence the shift. The rectangle noted here is
    // also the old area that the next change starts from.
    m_preWindow->setVisableRect(c.translated(origin));
    const QSize camera = m_recorder->cp_VideoSize();
    // The window keeps the camera's aspect between the sizes of the smallest and the largest area.
    m_preWindow->setAspectRatio(QSizeF(camera));
    // For a 640 × 480 camera this gives 100 × 75 at the least and 300 × 225 at the most.
    m_preWindow->setMinSize(ScreenRecorderLayout::cameraWindowFrame(QRectF(0, 0, 300, 300), camera).size());
    m_preWindow->setMaxSize(ScreenRecorderLayout::cameraWindowFrame(QRectF(0, 0, 900, 900), camera).size());
    const QRectF frame = ScreenRecorderLayout::cameraWindowFrame(c, camera);
    if (!frame.isEmpty())
        ui::setFrame(m_preWindow, frame.translated(origin));
    const bool visible = ScreenRecorderLayout::cameraFits(c) && m_isPipOpen && (!m_picker || m_picker->didFinishPicker());
    m_preWindow->setVisible(visible);
    if (isVisible())
        raise(); // the settings stay in front of the camera window
    if (visible)
        PIPOperateAlertWindow::window()->showAtPoint(m_preWindow->geometry().center());
}

// Leaves m_isPipOpen as it is, so the camera can come back with a later area.
void ScreenRecorderWindow::stopPreview()
{
    if (m_recorder)
        m_recorder->stopCameraPreview();
    m_preWindow->hide();
}

void ScreenRecorderWindow::updateCameraInScreenFrameWithCropRect(const QRectF& r)
{
    const bool fits = ScreenRecorderLayout::cameraFits(r);
    if (m_cameraDevices.empty()) {
        m_pipBtn->setEnabled(false);
        m_pipBtn->setToolTip(uikit::localizedString(QStringLiteral(
            "The picture-in-picture recording is unable to be opened since it failed to detect camera device.")));
    } else {
        m_pipBtn->setEnabled(fits);
        // The hint names the smallest area in pixels: 300 points at scale 2 read 600x600.
        const double side = ScreenRecorderLayout::kCameraAreaMinimum * screenScale();
        m_pipBtn->setToolTip(
            fits ? uikit::localizedString(QStringLiteral("Picture in Picture Mode"))
                 : uikit::localizedString(QStringLiteral("The picture-in-picture recording cannot be opened since your "
                                                         "target recording area is less than %@."))
                       .replace(QStringLiteral("%@"), QStringLiteral("%1x%2").arg(side, 0, 'f', 0).arg(side, 0, 'f', 0)));
    }
    m_pipBtn->setChecked(m_isPipOpen && m_pipBtn->isEnabled());
    m_pipBtn->setText(uikit::localizedString(m_pipBtn->isChecked() ? QStringLiteral("On") : QStringLiteral("Off")));
    // A camera that is wanted but not running keeps its window hidden; startPreview() shows it
    // when it runs.
    const bool visible = fits && m_isPipOpen && (!m_picker || m_picker->didFinishPicker()) && m_recorder &&
                         m_recorder->isPreviewRunning();
    m_preWindow->setVisible(visible);
    if (!visible)
        return;
    const QRectF N = r.translated(recorderFrame().topLeft());
    const QRectF V = m_preWindow->visableRect();
    // Only a changed area moves the window. Otherwise it stays where the user put it.
    if (V != N) {
        // The old area is needed for the gaps and the growth, so the new one is noted after the
        // move.
        ui::setFrame(m_preWindow, ScreenRecorderLayout::followArea(ui::frame(m_preWindow), V, N,
                                                                   m_preWindow->minSize(), m_preWindow->maxSize()));
        m_preWindow->setVisableRect(N);
    }
    if (isRecording())
        updateRenderRect();
}

// Tells the engine where the camera sits in the picture, with both rectangles in screen
// coordinates. It is called before a session starts and again whenever the camera window or the
// area moves while one runs. A hidden camera window gives an empty rectangle.
void ScreenRecorderWindow::updateRenderRect()
{
    if (!m_recorder)
        return;
    const QRectF recorded = areaRect().translated(recorderFrame().topLeft());
    m_recorder->setRenderRect(m_preWindow->isVisible()
                                  ? ScreenRecorderLayout::cameraRenderRect(ui::frame(m_preWindow), recorded)
                                  : QRectF());
}
