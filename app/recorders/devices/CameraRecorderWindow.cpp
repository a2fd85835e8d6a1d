/*
 * Runs the camera recording window: it builds the controls, keeps the chosen camera, microphone,
 * quality and frame rate, and drives one CameraCapture from preview to finished movie. The
 * constructor lists the devices and picks defaults while no capture exists yet; start() makes the
 * capture, and device changes reach it through restartCapture(). recordAction() starts or stops a
 * recording, whose end arrives in recordingFinished(), which passes the files on or asks the user
 * what to do after an error. Callbacks given to the capture hold a QPointer and do nothing once
 * the window is gone.
 */
#include "recorders/devices/CameraRecorderWindow.h"

#include "recorders/RecorderText.h"
#include "recorders/devices/ErrorAlertView.h"
#include "recorders/devices/RollingAudioPlot.h"

#include "shell/GeneralSettings.h"
#include "shell/TavloStatusBar.h"
#include "platform/ui/BottomLeftFrame.h"

#include <QCloseEvent>
#include <QEnterEvent>
#include <QDesktopServices>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Smallest size windowWillResize() grants while the notice covers the window.
constexpr QSizeF kNoticeMinimum(452, 552);

} // namespace

CameraRecorderWindow::CameraRecorderWindow(CameraPlatform platform, QWidget* parent)
    : RecorderWindow(QStringLiteral("CameraRecorderWindow"), QStringLiteral("#29272E"), parent),
      m_platform(std::move(platform))
{
    resize(800, 450);
    // The widgets must exist before the calls below, since choosing a default device writes the
    // title and switches the volume controls. The choice starts no session yet, because
    // restartCapture() returns while there is no recorder.
    buildInterface();
    // A platform function may be left empty, which counts as having no devices.
    m_audioDevices = m_platform.audioDevices ? m_platform.audioDevices() : std::vector<CaptureDeviceInfo>{};
    m_videoDevices = m_platform.videoDevices ? m_platform.videoDevices() : std::vector<CaptureDeviceInfo>{};
    updateLanguage();
    updateSettingMenu();
}

CameraRecorderWindow::~CameraRecorderWindow()
{
    if (m_timer)
        m_timer->stop();
    if (m_recorder) {
        // The handler's QPointer still points here, as it is cleared only by the base class
        // destructors. Taking the handler away first keeps sound blocks from reaching a window
        // that is being torn down.
        m_recorder->setPowerHander({});
        m_recorder->stopSession();
    }
}

CameraRecorderWindow* CameraRecorderWindow::window()
{
    return new CameraRecorderWindow;
}

void CameraRecorderWindow::buildInterface()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_titleLbl = new QLabel(this);
    m_titleLbl->setAlignment(Qt::AlignCenter);
    m_titleLbl->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 222); background: black;"));
    layout->addWidget(m_titleLbl);
    m_previewView = new QWidget(this);
    m_previewView->setStyleSheet(QStringLiteral("background: black;"));
    m_previewView->setAttribute(Qt::WA_StyledBackground);
    layout->addWidget(m_previewView, 1);
    // This layout stays empty until start() puts the capture's preview into it.
    new QVBoxLayout(m_previewView);
    m_previewView->layout()->setContentsMargins(0, 0, 0, 0);

    m_settingCV = new QWidget(this);
    m_settingCV->setStyleSheet(QStringLiteral("background-color: rgba(32, 31, 36, 224); border-radius: 10px;"));
    auto* bar = new QHBoxLayout(m_settingCV);
    m_settingBtnIcon = new QPushButton(recorderText("Settings"), m_settingCV);
    m_audioRecordPauseBtn = new QPushButton(recorderText("Pause"), m_settingCV);
    m_audioRecordBtn = new QPushButton(recorderText("Record"), m_settingCV);
    m_audioRecordTimeLbl = new QLabel(QStringLiteral("00:00:00"), m_settingCV);
    m_audioPlotTime = new RollingAudioPlot(m_settingCV);
    m_audioPlotTime->setMinimumSize(120, 24);
    m_volumeBtn = new QPushButton(m_settingCV);
    m_volumeBtn->setCheckable(true);
    m_volumePV = new QSlider(Qt::Horizontal, m_settingCV);
    m_volumePV->setRange(0, 1000);
    m_filelistBtn = new QPushButton(m_settingCV);
    m_filelistBtn->hide();
    // Only the level plot gets a stretch of 1, so it takes the spare width of the bar.
    for (QWidget* w : std::initializer_list<QWidget*>{m_settingBtnIcon, m_audioRecordPauseBtn, m_audioRecordBtn,
                                                      m_audioPlotTime, m_audioRecordTimeLbl, m_volumeBtn, m_volumePV})
        bar->addWidget(w, w == m_audioPlotTime ? 1 : 0);
    layout->addWidget(m_settingCV);
    m_audioRecordPauseBtn->hide();
    // Recording waits for the camera.
    m_audioRecordBtn->setEnabled(false);
    // setAudioDevice() enables the volume controls once there is a microphone.
    m_volumeBtn->setEnabled(false);
    m_volumePV->setEnabled(false);
    // Slider steps are thousandths, so 1000 is full volume. It is set before the signal is
    // connected below and so triggers no volume change.
    m_volumePV->setValue(1000);

    // The notice is in no layout; resizeEvent() stretches it over the whole window.
    m_alertView = new QWidget(this);
    m_alertView->setAttribute(Qt::WA_StyledBackground);
    m_alertView->setStyleSheet(QStringLiteral("background-color: #333333;"));
    auto* notice = new QVBoxLayout(m_alertView);
    m_alertLbl = new QLabel(m_alertView);
    m_alertLbl->setWordWrap(true);
    m_alertLbl->setAlignment(Qt::AlignCenter);
    m_alertLbl->setStyleSheet(QStringLiteral("color: white;"));
    m_settingBtn = new QPushButton(m_alertView);
    m_settingBtn->setStyleSheet(QStringLiteral("QPushButton { background-color: #201F24; border-radius: 5px;"
                                               " color: rgba(255, 255, 255, 224); font-size: 16px; }"));
    notice->addWidget(m_alertLbl);
    notice->addWidget(m_settingBtn, 0, Qt::AlignHCenter);
    m_alertView->hide();

    connect(m_settingBtnIcon, &QPushButton::clicked, this, [this] {
        // The menu is made by the first updateSettingMenu() call, so it can still be null here. It
        // opens at the lower left corner of the button.
        if (m_settingMenu)
            m_settingMenu->popup(m_settingBtnIcon->mapToGlobal(QPoint(0, m_settingBtnIcon->height())));
    });
    connect(m_audioRecordBtn, &QPushButton::clicked, this, [this] { recordAction(); });
    connect(m_audioRecordPauseBtn, &QPushButton::clicked, this, [this] { pauseAction(); });
    connect(m_volumeBtn, &QPushButton::clicked, this, [this] { audioVolumeAction(); });
    connect(m_volumePV, &QSlider::valueChanged, this, [this](int v) { volumeSliderChanged(float(v) / 1000.0f); });
    connect(m_filelistBtn, &QPushButton::clicked, this, [this] { showFilelistAction(); });
    connect(m_settingBtn, &QPushButton::clicked, this, [] {
        // Linux keeps no camera permission: the desktop's privacy settings, where it has them.
        QDesktopServices::openUrl(QUrl(QStringLiteral("settings://privacy")));
    });
    setAudioEnable(true);
}

void CameraRecorderWindow::updateLanguage()
{
    m_filelistBtn->setToolTip(recorderText("File List"));
    m_settingBtn->setText(recorderText("Go System Preference"));
    // Passing the present visibility back in renews the texts without showing or hiding the
    // notice.
    showNotice(!m_alertView->isHidden());
    // Menu titles are translated when the menu is built, so a new language needs a rebuild.
    updateSettingMenu();
}

void CameraRecorderWindow::showNotice(bool shown)
{
    // A machine without a camera is told so: the desktop's privacy settings would not give it one.
    const bool noCamera = !m_videoDevice;
    m_alertLbl->setText(noCamera ? recorderText("No camera is connected.")
                                 : recorderText("Please go System Preference to enable camera and microphone permissions first."));
    // The settings button is offered only when a camera is chosen, since settings cannot help
    // without one.
    m_settingBtn->setVisible(!noCamera);
    m_alertView->setVisible(shown);
    if (shown)
        m_alertView->raise();
}

ErrorAlertView* CameraRecorderWindow::errorAlert() const
{
    return m_errorAlert;
}

QString CameraRecorderWindow::title() const
{
    return m_titleLbl->text();
}

float CameraRecorderWindow::sliderValue() const
{
    return float(m_volumePV->value()) / 1000.0f;
}

bool CameraRecorderWindow::recordEnabled() const
{
    return m_audioRecordBtn->isEnabled();
}

bool CameraRecorderWindow::alertShown() const
{
    // isHidden() looks at the notice's own flag. isVisible() would also be false while the window
    // itself is not on screen yet.
    return !m_alertView->isHidden();
}

QString CameraRecorderWindow::timeText() const
{
    return m_audioRecordTimeLbl->text();
}

// Reads the leading digits of a label: "30 FPS" gives 30, and a label that starts with no digit
// gives 0.
int CameraRecorderWindow::fpsForLabel(const QString& label)
{
    QString digits;
    for (const QChar c : label) {
        if (!c.isDigit())
            break;
        digits += c;
    }
    return digits.toInt();
}

// Formats seconds as hours, minutes and seconds: 3725 gives 1 hour, (3725 - 3600) / 60 = 2 minutes
// and 3725 % 60 = 5 seconds, so "01:02:05". Negative input shows as zero, and 100 hours or more
// simply widen the first field, as 2 is a minimum width.
QString CameraRecorderWindow::clockText(qint64 seconds)
{
    const qint64 s = std::max<qint64>(0, seconds);
    const qint64 hours = s / 3600;
    return QStringLiteral("%1:%2:%3")
        .arg(hours, 2, 10, QLatin1Char('0'))
        .arg((s - hours * 3600) / 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}

// Keeps the given width and derives the height from the video's aspect, then shrinks both by one
// factor if either exceeds the visible area. The video height must not be zero;
// fitWindowToCamera() rules that out before calling.
QRectF CameraRecorderWindow::fittedFrame(const QSize& video, double width, const QRectF& visible)
{
    const float a = float(video.width()) / float(video.height());
    double w = width;
    double h = std::rint(w / a);
    if (w > visible.width() || h > visible.height()) {
        // The larger overshoot decides, so both sides fit: a 16:9 picture 1600 wide in 1440 x 900
        // has h = 900 and r = 1600 / 1440, giving 1440 x 810.
        const float r = float(std::max(h / visible.height(), w / visible.width()));
        w = std::rint(w / r);
        h = std::rint(h / r);
    }
    // Centred in x, with the far y edge on that of the area: 800 x 450 in 1440 x 900 at the origin
    // lands at x 320, y 450.
    return QRectF(visible.x() + (visible.width() - w) / 2, visible.y() + visible.height() - h, w, h);
}

QSizeF CameraRecorderWindow::windowWillResize(const QSizeF& proposed) const
{
    // The notice comes before the camera's aspect, as its text needs room: a proposed 400 x 600
    // becomes 452 x 600.
    if (alertShown())
        return proposed.expandedTo(kNoticeMinimum);
    if (m_videoDevice && !m_videoDevice->videoSize.isEmpty()) {
        const float a = float(m_videoDevice->videoSize.width()) / float(m_videoDevice->videoSize.height());
        // The width leads and the height follows: with a 1280 x 720 camera a proposed 640 x 500
        // becomes 640 x 360.
        return QSizeF(proposed.width(), std::rint(proposed.width() / a));
    }
    return proposed;
}

void CameraRecorderWindow::fitWindowToCamera()
{
    // Without a camera, or with one of unknown size, there is no aspect to take and the window
    // keeps its shape.
    if (!m_videoDevice || m_videoDevice->videoSize.isEmpty())
        return;
    const QRectF frame = fittedFrame(m_videoDevice->videoSize, width(), ui::visibleFrame(screen()));
    ui::setFrame(this, frame);
}

void CameraRecorderWindow::pointerMoved(bool inside)
{
    // The pointer leaves the window to reach the open settings menu, so the bars must stay while
    // the menu is up. In full screen they stay wherever the pointer is.
    const bool menuOpen = m_settingMenu && m_settingMenu->isVisible();
    const bool show = inside || menuOpen || isFullScreen();
    m_titleLbl->setVisible(show);
    m_settingCV->setVisible(show);
}

RollingAudioPlot* CameraRecorderWindow::audioPlot() const
{
    return m_audioPlotTime;
}

bool CameraRecorderWindow::barsShown() const
{
    return !m_settingCV->isHidden();
}

void CameraRecorderWindow::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    pointerMoved(true);
}

void CameraRecorderWindow::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    pointerMoved(false);
}

void CameraRecorderWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_alertView->setGeometry(rect());
}

void CameraRecorderWindow::devicesChanged()
{
    // Both lists are read again before the menu update, which finds out from them whether a chosen
    // device has gone.
    m_audioDevices = m_platform.audioDevices ? m_platform.audioDevices() : std::vector<CaptureDeviceInfo>{};
    m_videoDevices = m_platform.videoDevices ? m_platform.videoDevices() : std::vector<CaptureDeviceInfo>{};
    updateSettingMenu();
}

// First brings the chosen devices in line with the current lists, then rebuilds the group data and
// the menu from them. The device setters called here do not call back into this method, so there
// is no recursion.
void CameraRecorderWindow::updateSettingMenu()
{
    const auto contains = [](const std::vector<CaptureDeviceInfo>& list, const std::optional<CaptureDeviceInfo>& d) {
        // Devices compare by uniqueID alone, so a changed name or size still counts as the same
        // device. Having no choice counts as missing, which is how the first default gets picked.
        return d && std::find(list.begin(), list.end(), *d) != list.end();
    };
    // A chosen device that went away is replaced by the system's default.
    if (!contains(m_audioDevices, m_audioDevice))
        setAudioDevice(m_platform.defaultAudioDevice ? m_platform.defaultAudioDevice() : std::nullopt);
    if (!contains(m_videoDevices, m_videoDevice))
        setVideoDevice(m_platform.defaultVideoDevice ? m_platform.defaultVideoDevice() : std::nullopt);
    const auto group = [](const QString& title, const std::vector<CaptureDeviceInfo>& list,
                          const std::optional<CaptureDeviceInfo>& chosen) {
        // A mark of -1 leaves all items of the group unchecked.
        MenuGroup g{title, {}, -1};
        for (size_t i = 0; i < list.size(); ++i) {
            g.items << list[i].localizedName;
            if (chosen && list[i] == *chosen)
                g.marked = int(i);
        }
        return g;
    };
    m_groups.clear();
    m_groups.push_back(group(recorderText("Video Sources"), m_videoDevices, m_videoDevice));
    m_groups.push_back(group(recorderText("Audio Sources"), m_audioDevices, m_audioDevice));
    // Quality 1 is row 0 and quality 2 is row 1; settingMenuChose() relies on this order when it
    // adds 1 to the row.
    m_groups.push_back({recorderText("Quality"), {QStringLiteral("1080P"), QStringLiteral("720P")},
                        m_exportQuality == 1 ? 0 : m_exportQuality == 2 ? 1 : -1});
    m_groups.push_back({recorderText("FPS"), kFpsTitles, int(kFpsTitles.indexOf(m_selectFPS))});
    if (!m_settingMenu)
        m_settingMenu = new QMenu(this);
    // clear() also deletes the actions this menu owns, so their old connections go with them
    // instead of piling up.
    m_settingMenu->clear();
    m_settingMenu->setEnabled(m_settingsEditable);
    for (size_t g = 0; g < m_groups.size(); ++g) {
        m_settingMenu->addSection(m_groups[g].title);
        for (int i = 0; i < m_groups[g].items.size(); ++i) {
            QAction* action = m_settingMenu->addAction(m_groups[g].items[i]);
            action->setCheckable(true);
            action->setChecked(i == m_groups[g].marked);
            // The action carries positions, not devices. They stay matched to the lists because
            // devicesChanged() rebuilds the menu after reading new lists.
            connect(action, &QAction::triggered, this, [this, g, i] { settingMenuChose(int(g), i); });
        }
    }
}

// The group numbers follow the order in which updateSettingMenu() fills m_groups, so a change
// there must be repeated in this switch.
void CameraRecorderWindow::settingMenuChose(int group, int index)
{
    if (!m_settingsEditable || index < 0)
        return;
    switch (group) {
    case 0:
        if (size_t(index) < m_videoDevices.size())
            setVideoDevice(m_videoDevices[size_t(index)]);
        break;
    case 1:
        if (size_t(index) < m_audioDevices.size())
            setAudioDevice(m_audioDevices[size_t(index)]);
        break;
    case 2: setExportQuality(index + 1); break;
    case 3:
        if (index < kFpsTitles.size())
            setSelectFPS(kFpsTitles[index]);
        break;
    default: break;
    }
    // A checkable action flips its own mark when clicked, so choosing the marked item again would
    // uncheck it. The rebuild sets the marks from the actual choices.
    updateSettingMenu();
}

void CameraRecorderWindow::restartCapture(bool reportStart)
{
    // Lets the device setters call this at any time: before start() has made a recorder, or
    // without a camera, it does nothing.
    if (!m_recorder || !m_videoDevice)
        return;
    m_recorder->setFps(fpsForLabel(m_selectFPS));
    QPointer<CameraRecorderWindow> self(this);
    m_recorder->startSessionWithDevice(*m_videoDevice, m_audioDevice, [self, reportStart](bool started) {
        // The result is handled 100 ms after the session reports it. The window may be closed in
        // that time, hence the second check of the pointer.
        QTimer::singleShot(100, self, [self, reportStart, started] {
            if (!self)
                return;
            // With reportStart the outcome decides the notice and the record button, so a failed
            // camera cannot be recorded. The volume below is applied in either case.
            if (reportStart) {
                self->m_cameraStarted = started;
                self->showNotice(!started);
                self->m_audioRecordBtn->setEnabled(started);
            }
            if (self->m_audioDevice)
                self->applyVolumeToChannels();
        });
    });
}

void CameraRecorderWindow::setVideoDevice(const std::optional<CaptureDeviceInfo>& device)
{
    // An empty request means the system's default; the result is still empty when there is none.
    const std::optional<CaptureDeviceInfo> chosen =
        device ? device : (m_platform.defaultVideoDevice ? m_platform.defaultVideoDevice() : std::nullopt);
    // Choosing the current camera again must not tear down and rebuild a running session.
    if (chosen == m_videoDevice)
        return;
    m_videoDevice = chosen;
    const QString title =
        chosen ? recorderText("Record by %@").replace(QStringLiteral("%@"), chosen->localizedName) : QString();
    m_titleLbl->setText(title);
    setWindowTitle(title);
    // The session starts with the new choice, so m_videoDevice has to be set before this.
    restartCapture(true);
    fitWindowToCamera();
}

// Unlike for the camera, an empty value is kept as it is and means recording without a microphone.
void CameraRecorderWindow::setAudioDevice(const std::optional<CaptureDeviceInfo>& device)
{
    if (device == m_audioDevice)
        return;
    m_audioDevice = device;
    m_volumePV->setEnabled(m_audioDevice.has_value());
    m_volumeBtn->setEnabled(m_audioDevice.has_value());
    // The microphone is part of the session, so a change rebuilds it whole. Without a camera there
    // is none to rebuild, and a later start reads m_audioDevice.
    if (m_videoDevice) {
        restartCapture(true);
        fitWindowToCamera();
    }
}

void CameraRecorderWindow::setExportQuality(int quality)
{
    // Remembered even without a recorder, so the menu can mark it; the recorder is told only when
    // its own value differs.
    m_exportQuality = quality;
    if (m_recorder && m_recorder->quality() != quality)
        m_recorder->setQuality(quality);
}

void CameraRecorderWindow::setSelectFPS(const QString& label)
{
    if (label == m_selectFPS)
        return;
    m_selectFPS = label;
    // A new rate is handed over without a session restart; restartCapture() passes it again for
    // each new session.
    if (m_recorder)
        m_recorder->setFps(fpsForLabel(label));
}

void CameraRecorderWindow::applyVolumeToChannels()
{
    if (!m_recorder || !m_audioDevice)
        return;
    // Each channel gets the same slider level. The count is read from the recorder on every call,
    // as it can differ between microphones.
    for (int c = 0; c < m_recorder->audioChannelCount(); ++c)
        m_recorder->setVolume(sliderValue(), c);
}

void CameraRecorderWindow::showSliderValue(float value)
{
    // Without the blocker, showing a value would come back through valueChanged as if the user had
    // moved the slider.
    const QSignalBlocker blocker(m_volumePV);
    // Rounded, not cut: 0.3337 becomes 334, where a plain cast would give 333.
    m_volumePV->setValue(int(std::lround(value * 1000)));
}

void CameraRecorderWindow::showAudioEnabled(bool enabled)
{
    // A checked button means the sound is off. setChecked() does not emit clicked, so this does
    // not run audioVolumeAction().
    m_volumeBtn->setChecked(!enabled);
    m_volumeBtn->setIcon(QIcon(ui::imageNamed(enabled ? QStringLiteral("record_ic_sound")
                                                      : QStringLiteral("record_ic_sound_none"))));
    m_volumeBtn->setText(enabled ? QString() : QStringLiteral("×"));
}

void CameraRecorderWindow::start()
{
    // One capture per window: a second call returns here. If no capture could be made, m_recorder
    // stays null and start() can be tried again.
    if (m_recorder)
        return;
    show();
    raise();
    // The level display rolls white, mirrored and filled, over the last 128 blocks.
    m_audioPlotTime->setColor(Qt::white);
    m_audioPlotTime->setGain(0.5f);
    m_audioPlotTime->setRollingHistoryLength(128);
    m_audioPlotTime->clear();
    m_recorder = m_platform.makeCapture ? m_platform.makeCapture() : nullptr;
    if (!m_recorder) {
        showNotice(true);
        return;
    }
    const GeneralSettings& settings = GeneralSettings::defaults();
    m_recorder->setCompressLevel(settings.recordQuality());
    m_recorder->setDefaultSavePath(settings.defaultVideoPath());
    if (QWidget* preview = m_recorder->previewView()) {
        preview->setParent(m_previewView);
        m_previewView->layout()->addWidget(preview);
        preview->show();
    }
    // A start always begins at quality 1, whatever the menu had chosen before.
    setExportQuality(1);
    // With m_recorder set, a device replaced in here restarts the session at once. That is why the
    // compress level, save path and quality are given beforehand.
    updateSettingMenu();
    QPointer<CameraRecorderWindow> self(this);
    m_recorder->setPowerHander([self](const QByteArray& samples, float) {
        // The rolling level display follows the sound while recording.
        if (!self || samples.isEmpty() || !self->m_isRecording || self->m_isPausing || !self->m_audioPlotTime)
            return;
        // The bytes are read as 32-bit floats, so a block of 4096 bytes counts as 1024 samples.
        self->m_audioPlotTime->updateBuffer(reinterpret_cast<const float*>(samples.constData()),
                                            int(samples.size() / qsizetype(sizeof(float))));
    });
    if (m_videoDevice) {
        restartCapture(true);
        fitWindowToCamera();
    } else {
        showNotice(true);
    }
}

void CameraRecorderWindow::recordAction()
{
    if (m_settingMenu)
        m_settingMenu->hide();
    if (!m_audioRecordBtn->isEnabled() || !m_recorder)
        return;
    // Stopping only asks the recorder. The flags, buttons and timer change when its completion
    // reaches recordingFinished().
    if (m_isRecording) {
        m_recorder->stopRecording();
        return;
    }
    // Choosing a camera or microphone rebuilds the session, which must not happen from the menu
    // during a recording. The menu is rebuilt so that it shows as disabled.
    m_settingsEditable = false;
    updateSettingMenu();
    m_closable = false;
    // Clicks in the first second after a start are not taken.
    m_audioRecordBtn->setEnabled(false);
    m_audioRecordPauseBtn->setEnabled(false);
    QPointer<CameraRecorderWindow> self(this);
    QTimer::singleShot(1000, this, [self] {
        if (!self)
            return;
        self->m_audioRecordBtn->setEnabled(true);
        self->m_audioRecordPauseBtn->setEnabled(true);
    });
    m_audioPlotTime->clear();
    // The extension has to be set before the recording starts below: file type 0 gives mp4, any
    // other value mov.
    m_recorder->setVideoPathExtention(GeneralSettings::defaults().recordFileType() == 0 ? QStringLiteral("mp4")
                                                                                         : QStringLiteral("mov"));
    m_recorder->startRecordScreenWithComplention([self](const QUrl& video, const QUrl& audio, const QString& error) {
        if (self)
            self->recordingFinished(video, audio, error);
    });
    m_timer = new QTimer(this);
    m_timer->setInterval(50);
    connect(m_timer, &QTimer::timeout, this, [this] { updateTimeLine(); });
    // Drawn once right away, so the clock does not wait for the first 50 ms tick.
    updateTimeLine();
    m_timer->start();
    setIsRecording(true);
    setIsPausing(false);
}

void CameraRecorderWindow::updateTimeLine()
{
    if (!m_recorder)
        return;
    // Fractions are cut, so 59.9 seconds still shows as 00:00:59.
    const auto seconds = qint64(m_recorder->duration());
    m_audioRecordTimeLbl->setText(clockText(seconds));
    TavloStatusBar::statusBar().updateRecordTime(seconds, 2);
}

void CameraRecorderWindow::recordingFinished(const QUrl& video, const QUrl& audio, const QString& error)
{
    // Each recording makes its own timer as a child of the window, so it is released here;
    // otherwise one more would stay behind after every recording.
    if (m_timer) {
        m_timer->stop();
        m_timer->deleteLater();
        m_timer = nullptr;
    }
    if (error.isEmpty()) {
        setIsRecording(false);
        setIsPausing(false);
        // The completion receives the files with an empty error before the session is stopped.
        if (complention())
            complention()(video, audio, {});
        if (m_recorder)
            m_recorder->stopSession();
        return;
    }
    setIsRecording(false);
    setIsPausing(false);
    // After an error the session keeps running until the user has chosen, so that recording again
    // needs no new session.
    ErrorAlertView* alert = ErrorAlertView::view();
    m_errorAlert = alert;
    alert->setFileURL(video);
    alert->setAlertTitle(recorderText("Something wrong with camera recording..."));
    QPointer<CameraRecorderWindow> self(this);
    // The URLs and the error are captured by value, because the references passed in end long
    // before the user answers.
    alert->setHander([self, video, audio, error](int choice) {
        if (!self)
            return;
        switch (choice) {
        case ErrorAlertView::ReRecord:
            // What the failed recording left is nobody's once the user records again.
            QFile::remove(video.toLocalFile());
            // The audio URL can be empty when there is no separate sound file, so it is checked
            // before removal.
            if (!audio.isEmpty())
                QFile::remove(audio.toLocalFile());
            // The settings and the closable flag locked by recordAction() are released, and the
            // session is left running for the next attempt.
            self->m_settingsEditable = true;
            self->m_closable = true;
            self->updateSettingMenu();
            break;
        case ErrorAlertView::Save:
            // The files are kept and handed on together with the error, so the receiver can tell a
            // damaged recording from a good one.
            if (self->complention())
                self->complention()(video, audio, error);
            if (self->m_recorder)
                self->m_recorder->stopSession();
            break;
        // Any other choice discards the recording: the files are removed and the completion gets
        // empty URLs with the error.
        default:
            QFile::remove(video.toLocalFile());
            if (!audio.isEmpty())
                QFile::remove(audio.toLocalFile());
            if (self->complention())
                self->complention()({}, {}, error);
            if (self->m_recorder)
                self->m_recorder->stopSession();
            break;
        }
    });
    alert->showInView(this);
}

void CameraRecorderWindow::setIsRecording(bool recording)
{
    m_isRecording = recording;
    m_audioRecordBtn->setText(recording ? recorderText("Stop") : recorderText("Record"));
    // The pause button shows only while recording, as there is nothing to pause otherwise.
    m_audioRecordPauseBtn->setVisible(recording);
}

void CameraRecorderWindow::showPausing(bool pausing)
{
    m_audioRecordPauseBtn->setText(pausing ? recorderText("Resume") : recorderText("Pause"));
}

void CameraRecorderWindow::hideMenus()
{
    if (m_settingMenu)
        m_settingMenu->hide();
}

// This and the three methods below use m_recorder without a check, so they may be called only
// after start() has made a capture.
void CameraRecorderWindow::pauseEngine()
{
    m_recorder->pauseRecording();
}

void CameraRecorderWindow::resumeEngine()
{
    m_recorder->resumeRecording();
}

void CameraRecorderWindow::stopEngineRecording()
{
    // Ends the movie but not the session; the result comes through the completion given in
    // recordAction().
    m_recorder->stopRecording();
}

void CameraRecorderWindow::stopEngineSession()
{
    // Ends the session itself, so a new recording needs restartCapture() first.
    m_recorder->stopSession();
}
