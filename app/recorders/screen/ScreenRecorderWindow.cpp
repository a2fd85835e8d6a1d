#include "recorders/screen/ScreenRecorderWindow.h"

#include "recorders/screen/SelectRectView.h"

#include "shell/BundleInfo.h"
#include "shell/GeneralSettings.h"
#include "shell/TavloStatusBar.h"
#include "uikit/Localized.h"

#include "platform/audio/AudioCaptureStream.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSlider>
#include <QTimeZone>
#include <QTimer>
#include <QVBoxLayout>

ScreenRecorderWindow::ScreenRecorderWindow(std::unique_ptr<ScreenRecorder::Platform> platform, QWidget* parent)
    : QWidget(parent), m_platform(std::move(platform))
{
    setWindowTitle(uikit::localizedString(QStringLiteral("Screen Recording")));
    m_x11 = !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    buildInterface();
    const GeneralSettings& settings = GeneralSettings::defaults();
    const int stored = int(settings.recordAudioType());
    // Without a stored choice the system's default input is recorded.
    setRecordType(stored >= None && stored <= SystemSoundAndMicrophone ? stored : Microphone);
}

ScreenRecorderWindow::~ScreenRecorderWindow()
{
    delete m_picker;
    cancelCountdown();
    if (m_recorder)
        m_recorder->stopSession();
}

ScreenRecorderWindow* ScreenRecorderWindow::window()
{
    return new ScreenRecorderWindow;
}

void ScreenRecorderWindow::buildInterface()
{
    auto* layout = new QVBoxLayout(this);
    m_title = new QLabel(this);
    layout->addWidget(m_title);
    auto* row = new QHBoxLayout;
    m_quality = new QComboBox(this);
    m_quality->addItems({QStringLiteral("1080P"), QStringLiteral("720P")});
    m_quality->setCurrentIndex(1);
    m_fps = new QComboBox(this);
    for (int rate : {12, 15, 20, 24, 25, 30, 60})
        m_fps->addItem(QStringLiteral("%1fps").arg(rate));
    m_fps->setCurrentText(QStringLiteral("30fps"));
    m_audio = new QComboBox(this);
    for (const char* source : {"None", "Microphone", "System Sound", "System Sound & Microphone"})
        m_audio->addItem(uikit::localizedString(QString::fromLatin1(source)));
    connect(m_audio, qOverload<int>(&QComboBox::activated), this, [this](int index) { setRecordType(index); });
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
    m_status = new QLabel(this);
    m_status->setWordWrap(true);
    layout->addWidget(m_status);
    m_waitLabel = new QLabel(this);
    m_waitLabel->hide();
    layout->addWidget(m_waitLabel);
    auto* controls = new QHBoxLayout;
    m_recordBtn = new QPushButton(this);
    m_pauseBtn = new QPushButton(this);
    m_timeLabel = new QLabel(QStringLiteral("00:00:00"), this);
    controls->addWidget(m_recordBtn);
    controls->addWidget(m_pauseBtn);
    controls->addWidget(m_timeLabel);
    m_pickBtn = new QPushButton(uikit::localizedString(QStringLiteral("Select Area")), this);
    controls->addWidget(m_pickBtn);
    connect(m_pickBtn, &QPushButton::clicked, this, [this] { pickArea(); });
    m_helpBtn = new QPushButton(QStringLiteral("?"), this);
    m_helpBtn->setToolTip(uikit::localizedString(QStringLiteral("Help")));
    controls->addWidget(m_helpBtn);
    connect(m_helpBtn, &QPushButton::clicked, this, [this] { helpAction(); });
    layout->addLayout(controls);
    connect(m_recordBtn, &QPushButton::clicked, this, [this] { recordAction(); });
    connect(m_pauseBtn, &QPushButton::clicked, this, [this] { pauseAction(); });
    showReady();
    if (!m_x11) {
        // Nothing here records a Wayland desktop.
        m_status->setText(uikit::localizedString(QStringLiteral("Screen recording needs an X11 session.")));
        m_recordBtn->setEnabled(false);
    }
}

void ScreenRecorderWindow::showReady()
{
    m_title->setText(uikit::localizedString(QStringLiteral("Screen Recording")));
    m_recordBtn->setText(uikit::localizedString(QStringLiteral("Record")));
    m_pauseBtn->setText(uikit::localizedString(QStringLiteral("Pause")));
    m_recordBtn->setEnabled(m_x11);
    m_status->clear();
    m_timeLabel->setText(QStringLiteral("00:00:00"));
    setEnableControl(false);
}

QString ScreenRecorderWindow::statusText() const
{
    return m_status->text();
}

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

int ScreenRecorderWindow::qualityForTitle(const QString& title)
{
    const int index = QStringList{QStringLiteral("1080P"), QStringLiteral("720P")}.indexOf(title);
    return index < 0 ? 1 : index;
}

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

QDateTime ScreenRecorderWindow::startDateForSeconds(const QDateTime& now, qint64 seconds)
{
    const QTime time(int(seconds / 3600) % 24, int((seconds % 3600) / 60), int(seconds % 60));
    const QDateTime today(now.date(), time, now.timeZone());
    if (today.time().msecsSinceStartOfDay() / 1000 < now.time().msecsSinceStartOfDay() / 1000)
        return QDateTime(now.date().addDays(1), time, now.timeZone());
    return today;
}

QString ScreenRecorderWindow::timeLineText(qint64 recorded, qint64 limit)
{
    const qint64 shown = limit >= 1 ? limit - std::min(recorded, limit) : recorded;
    return QString::asprintf("%02lld:%02lld:%02lld", shown / 3600, (shown % 3600) / 60, shown % 60);
}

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
    m_startTimer->setInterval(300);
    connect(m_startTimer, &QTimer::timeout, this, [this] { updateStartTime(); });
    m_startTimer->start();
    updateStartTime();
}

QString ScreenRecorderWindow::waitText() const
{
    return m_waitLabel->isHidden() ? QString() : m_waitLabel->text();
}

void ScreenRecorderWindow::updateStartTime()
{
    const qint64 secs = QDateTime::currentDateTime().secsTo(m_startDate);
    m_waitLabel->setVisible(secs >= 0 && m_startSeconds >= 0);
    const qint64 shown = std::max<qint64>(secs, 0);
    QString text = uikit::localizedString(QStringLiteral("Start after \n%02lu:%02lu:%02lu"));
    for (const qint64 part : {shown / 3600, (shown % 3600) / 60, shown % 60}) {
        const int at = int(text.indexOf(QLatin1String("%02lu")));
        if (at < 0)
            break;
        text.replace(at, 5, QStringLiteral("%1").arg(part, 2, 10, QLatin1Char('0')));
    }
    m_waitLabel->setText(text);
    if ((GeneralSettings::defaults().showTimerAnimated() && secs < 4) || secs <= 0) {
        m_startTimer->stop();
        m_startTimer->deleteLater();
        m_startTimer = nullptr;
        m_waitLabel->hide();
        recordAction();
    }
}

QUrl ScreenRecorderWindow::helpAddress()
{
    return QUrl(BundleInfo::main().productSite + QStringLiteral("/help/How-to-record-online-class-or-online-meetings"));
}

void ScreenRecorderWindow::helpAction()
{
    QDesktopServices::openUrl(helpAddress());
}

void ScreenRecorderWindow::start()
{
    m_recordDuration = -1;
    setStartSeconds(-1);
    if (!m_recorder) {
        m_recorder = m_platform ? std::make_unique<ScreenRecorder>(*m_platform) : std::make_unique<ScreenRecorder>();
        const GeneralSettings& settings = GeneralSettings::defaults();
        m_recorder->setCompressLevel(settings.recordQuality());
        m_recorder->setDefaultSavePath(settings.defaultVideoPath());
    }
    show();
    raise();
}

bool ScreenRecorderWindow::isRecording() const
{
    return m_recorder && m_recorder->isRunning();
}

void ScreenRecorderWindow::setCropRect(const QRectF& rect, uint32_t displayID)
{
    m_cropRect = rect;
    m_displayID = displayID;
    m_recordWindow = 0;
}

namespace {

const char* const kSizeTitles[] = {"Custom", "Full Screen", "1920\u00d71080", "960\u00d7720",
                                   "9:16(Portrait)", "16:9(Widesreen)", "4:3(Standard)", "21:9(Cinema)",
                                   "1:1(Instagram)"};

// The number a text starts with ("9(Portrait)" is 9); 0 without one.
double leadingNumber(const QString& text)
{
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
    const QSizeF limits = widthLimits ? widthLimits(ratio) : QSizeF(0, 1e9);
    const float width = float(std::max(limits.width(), std::min(area.width(), limits.height())));
    choice.size = QSizeF(width, std::nearbyint(ratio.height() * double(width) / ratio.width()));
    return choice;
}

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
    picker->setNeedScaleLock(choice.lock);
    picker->setLockScale(choice.ratio);
    if (!picker->didFinishPicker())
        picker->selectCropRect(QRectF(QPointF(0, 0), QSizeF(picker->size())));
    picker->updateCropSize(choice.size);
    const bool whole = picker->cropRect() == QRectF(QPointF(0, 0), QSizeF(picker->size()));
    setCropRect(whole ? QRectF() : picker->cropRect(), picker->displayID());
}

void ScreenRecorderWindow::pickArea()
{
    if (isRecording() || !m_x11)
        return;
    if (!m_picker) {
        m_picker = new SelectRectView;
        QPointer<ScreenRecorderWindow> self(this);
        m_picker->setSelectHander([self](bool finished, uint32_t window, const QRectF& rect) {
            if (!self || !self->m_picker)
                return;
            if (!finished) {
                // Discarded: the whole screen until something else is chosen.
                self->setCropRect(QRectF(), self->m_displayID);
                return;
            }
            // The whole screen is a zero rectangle to the engine.
            const bool whole = rect == QRectF(QPointF(0, 0), QSizeF(self->m_picker->size()));
            self->setCropRect(whole ? QRectF() : rect, self->m_picker->displayID());
            self->m_recordWindow = window;
        });
        m_picker->setQuitHander([self] {
            if (self && self->m_picker)
                self->m_picker->hide();
        });
    }
    m_picker->setPickerEnabled(true);
    m_picker->show();
    raise(); // the controls stay above the picker
}

void ScreenRecorderWindow::setRecordType(int type)
{
    m_recordType = type >= None && type <= Device ? type : None;
    if (m_recordType <= SystemSoundAndMicrophone)
        m_audio->setCurrentIndex(m_recordType);
    // The volume applies only where something is recorded.
    m_volume->setEnabled(!audioSourcesForType(m_recordType, m_audioDevice).isEmpty());
}

void ScreenRecorderWindow::setAudioDevice(const QString& source)
{
    m_audioDevice = source;
    setRecordType(source.isEmpty() ? None : Device);
}

void ScreenRecorderWindow::setVolume(float volume)
{
    // In the process only: the system's own input volume is left as it is.
    if (m_recorder)
        m_recorder->setAudioVolume(volume);
}

void ScreenRecorderWindow::setEnableControl(bool enable)
{
    m_pauseBtn->setEnabled(enable);
}

void ScreenRecorderWindow::setIsPausing(bool pausing)
{
    m_isPausing = pausing;
    TavloStatusBar::statusBar().setScreenPausing(pausing);
    m_pauseBtn->setText(uikit::localizedString(pausing ? QStringLiteral("Resume") : QStringLiteral("Pause")));
}

void ScreenRecorderWindow::recordAction()
{
    if (!m_recordBtn->isEnabled() || m_isProcessing || !m_recorder)
        return;
    if (isRecording()) {
        if (isCountingDown()) {
            // Nothing is written yet: back to the settings, ready for the next try.
            cancelCountdown();
            m_recorder->stopSession();
            showReady();
            return;
        }
        m_recordBtn->setEnabled(false);
        TavloStatusBar::statusBar().setEnabled(false);
        setEnableControl(false);
        m_isProcessing = true;
        m_recorder->stopRecording();
        return;
    }
    if (m_startTimer)
        setStartSeconds(-1);
    GeneralSettings& settings = GeneralSettings::defaults();
    m_recorder->setQuality(qualityForTitle(m_quality->currentText()));
    m_recorder->setFps(uint64_t(fpsForTitle(m_fps->currentText())));
    m_recorder->setVideoPathExtention(settings.recordFileType() == 0 ? QStringLiteral("mp4") : QStringLiteral("mov"));
    if (m_recordType != Device)
        settings.setRecordAudioType(quint64(m_recordType));
    if (m_picker) {
        // The picker is not part of the picture.
        m_picker->setPickerEnabled(false);
        m_picker->hide();
    }
    QPointer<ScreenRecorderWindow> self(this);
    auto ready = [self](bool ok) {
        if (self)
            self->sessionReady(ok);
    };
    const QStringList sources = audioSourcesForType(m_recordType, m_audioDevice);
    if (m_recordWindow != 0)
        m_recorder->startSessionWithWindow(m_recordWindow, sources, false, {}, ready);
    else
        m_recorder->startSessionWithDisplayID(m_displayID, sources, m_cropRect, settings.captureMouseClick(), ready);
}

void ScreenRecorderWindow::sessionReady(bool ok)
{
    if (!ok) {
        m_status->setText(uikit::localizedString(QStringLiteral("The screen or a sound source cannot be recorded.")));
        return;
    }
    m_title->setText(uikit::localizedString(m_recordDuration > 0 ? QStringLiteral("Get Ready to schedule recording...")
                                                                  : QStringLiteral("Get Ready to Record...")));
    m_recordBtn->setText(uikit::localizedString(QStringLiteral("Stop")));
    if (!GeneralSettings::defaults().showTimerAnimated()) {
        countdownEnded();
        return;
    }
    m_countdownLeft = 3;
    m_status->setText(QString::number(m_countdownLeft));
    m_countdown = new QTimer(this);
    m_countdown->setInterval(1000);
    connect(m_countdown, &QTimer::timeout, this, [this] {
        if (--m_countdownLeft > 0) {
            m_status->setText(QString::number(m_countdownLeft));
            return;
        }
        cancelCountdown();
        countdownEnded();
    });
    m_countdown->start();
}

void ScreenRecorderWindow::cancelCountdown()
{
    if (!m_countdown)
        return;
    m_countdown->stop();
    m_countdown->deleteLater();
    m_countdown = nullptr;
}

void ScreenRecorderWindow::countdownEnded()
{
    m_status->clear();
    m_title->setText(uikit::localizedString(QStringLiteral("Recording")));
    m_recorder->setAudioVolume(float(m_volume->value()) / 100.0f);
    QPointer<ScreenRecorderWindow> self(this);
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
    m_clock = new QTimer(this);
    m_clock->setInterval(50);
    connect(m_clock, &QTimer::timeout, this, [this] { updateClock(); });
    m_clock->start();
}

void ScreenRecorderWindow::updateClock()
{
    const auto seconds = qint64(m_recorder->duration());
    m_timeLabel->setText(timeLineText(seconds, m_recordDuration));
    if (m_recordDuration > 0 && seconds >= m_recordDuration && m_recorder->isRecording())
        recordAction(); // the length limit ends the recording
}

void ScreenRecorderWindow::recordingFinished(const QUrl& video, const QUrl& audio, const QString& error)
{
    if (m_clock) {
        m_clock->stop();
        m_clock->deleteLater();
        m_clock = nullptr;
    }
    m_isProcessing = false;
    m_recorder->stopSession();
    TavloStatusBar::statusBar().setScreenRecording(false);
    setIsPausing(false);
    showReady();
    if (!error.isEmpty())
        m_status->setText(error);
    if (complention())
        complention()(video, audio, error);
}

void ScreenRecorderWindow::pauseRecording()
{
    if (!isRecording() || m_isPausing || !m_recorder->isRecording())
        return;
    m_recorder->pauseRecording();
    setIsPausing(true);
}

void ScreenRecorderWindow::resumeRecording()
{
    if (!isRecording() || !m_isPausing)
        return;
    m_recorder->resumeRecording();
    setIsPausing(false);
}

void ScreenRecorderWindow::pauseAction()
{
    if (m_isPausing)
        resumeRecording();
    else
        pauseRecording();
}

void ScreenRecorderWindow::finishWithComplention(Complention hander)
{
    if (isCountingDown()) {
        // A stop during the countdown leaves nothing recorded: the window is left idle.
        cancelCountdown();
        m_recorder->stopSession();
        showReady();
    }
    if (m_isProcessing || (!m_recordBtn->isEnabled() && m_x11))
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
    if (complention())
        complention()({}, {}, {});
    if (hander)
        hander({}, {}, {});
}

void ScreenRecorderWindow::exit()
{
    finishWithComplention([](const QUrl&, const QUrl&, const QString&) {});
}

void ScreenRecorderWindow::closeEvent(QCloseEvent* event)
{
    if (isVisible()) {
        exit(); // the owner closes the window once it has the result
        event->ignore();
        return;
    }
    event->accept();
}
