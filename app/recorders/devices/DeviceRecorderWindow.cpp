/*
 * Records the picture and sound of a connected capture device in a window shaped to that picture.
 * DevicePlatform pairs video nodes with sound sources, two watchers refresh that list, and
 * updateSettingMenu settles which device is selected. startWithDevice has to create the capture
 * before anything can record; the session's start report then leads to resetSize, which fits the
 * window and enables recording. recordAction starts or stops, and recordingFinished ends either in
 * the completion or in an error alert whose answer alertChose carries out. The flags for
 * recording, connection and the menu decide together which controls are enabled.
 */
#include "recorders/devices/DeviceRecorderWindow.h"

#include "recorders/RecorderText.h"
#include "recorders/devices/AudioPlotView.h"
#include "recorders/devices/ErrorAlertView.h"
#include "recorders/devices/RecordTimer.h"

#include "platform/audio/SoundDeviceWatcher.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/audio/SoundDevices.h"
#include "platform/ui/BottomLeftFrame.h"
#include "shell/GeneralSettings.h"
#include "shell/TavloStatusBar.h"
#include "uikit/Localized.h"
#include "uikit/ProgressView.h"

#include <QCloseEvent>
#include <QCursor>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr QSizeF kDeviceNoticeMinimum(452, 552);
// Both the label a new window starts with and the single entry of the FPS group, so the comparison
// in updateSettingMenu marks it from the beginning.
const QString kFps30 = QStringLiteral("30fps");
const QString kVideoNodes = QStringLiteral("/sys/class/video4linux");

} // namespace

// Sorted by name, so that the node timer can compare two results as whole lists and a mere change
// of order does not look like a device coming or going.
QStringList DevicePlatform::videoNodeNames()
{
    return QDir(kVideoNodes).entryList({QStringLiteral("video*")}, QDir::Dirs | QDir::System, QDir::Name);
}

// ---- platform

QString DevicePlatform::usbDeviceOf(const QString& sysfsDevicePath)
{
    // Only a USB device gathers the picture and the sound under one folder:
    // the node's interface ("1-2:1.0") sits in the device ("1-2").
    if (!sysfsDevicePath.contains(QStringLiteral("/usb")))
        return sysfsDevicePath;
    // Climbs as long as the last folder name holds a colon: a path ending in "1-2/1-2:1.0" becomes
    // one ending in "1-2", and a path that already ends in "1-2" stays as it is. Picture and sound
    // interfaces of one device thus lead to the same folder.
    QString path = QDir::cleanPath(sysfsDevicePath);
    while (QFileInfo(path).fileName().contains(QLatin1Char(':')))
        path = QFileInfo(path).path();
    return path;
}

DevicePlatform DevicePlatform::system()
{
    DevicePlatform p;
    // Gives one entry for each video node, with the first matching sound source or with none. The
    // sound server is asked once per call, and its answer serves all the nodes.
    p.muxedDevices = [] {
        const CameraPlatform camera = CameraPlatform::system();
        const audio::SoundServerState sound = audio::SoundDevices::query();
        std::vector<MuxedDevice> devices;
        for (const CaptureDeviceInfo& node : camera.videoDevices()) {
            MuxedDevice device{node, std::nullopt};
            // Follows the node's "device" link to its real folder: an ID ending in "video0" looks
            // at /sys/class/video4linux/video0/device. When that does not exist the canonical path
            // is empty, and the node is listed without sound.
            const QString sysfs =
                QFileInfo(kVideoNodes + QLatin1Char('/') + QFileInfo(node.uniqueID).fileName() + QStringLiteral("/device"))
                    .canonicalFilePath();
            const QString usb = sysfs.isEmpty() ? QString() : usbDeviceOf(sysfs);
            for (const audio::SoundDeviceInfo& source : sound.sources) {
                const QString path = source.properties.value(QStringLiteral("sysfs.path"));
                // The source's path gets "/sys" in front to be comparable with the node's. The
                // slash after the device folder matters: without it "1-2" would also match a
                // source under "1-20". Sources that monitor an output are passed over, since they
                // carry what the computer plays and not the device's sound.
                if (!usb.isEmpty() && source.monitorOf.isEmpty() && !path.isEmpty() &&
                    (QStringLiteral("/sys") + path).startsWith(usb + QLatin1Char('/'))) {
                    device.audio = CaptureDeviceInfo{source.name, source.description, {}};
                    break;
                }
            }
            devices.push_back(device);
        }
        return devices;
    };
    p.makeCapture = [] { return CameraPlatform::system().makeCapture(); };
    // Lets the window poll the real node folder. A platform that leaves this off gets no node
    // timer, and its device list is refreshed by the sound watcher alone.
    p.watchNodes = true;
    return p;
}

// ---- window

DeviceRecorderWindow* DeviceRecorderWindow::window()
{
    return new DeviceRecorderWindow;
}

// The order matters. buildInterface makes the widgets that the later steps write to, the device
// list is read next, and updateLanguage comes after both because it builds the menu, which picks
// the first listed device as the selection.
DeviceRecorderWindow::DeviceRecorderWindow(DevicePlatform platform, QWidget* parent)
    : RecorderWindow(QStringLiteral("DeviceRecorderWindow"), QStringLiteral("#29272E"), parent),
      m_platform(std::move(platform))
{
    resize(640, 480);
    buildInterface();
    m_videoDevices = m_platform.muxedDevices ? m_platform.muxedDevices() : std::vector<MuxedDevice>{};
    m_selectFPS = kFps30;
    // Sound sources and video nodes plugged in or out.
    QPointer<DeviceRecorderWindow> self(this);
    // The callback holds a guarded pointer and not the bare window, so a notice that arrives after
    // the window is gone does nothing.
    m_watcher = std::make_unique<audio::SoundDeviceWatcher>([self] {
        if (self)
            self->connectDevice();
    });
    if (m_platform.watchNodes) {
        m_nodeIDs = DevicePlatform::videoNodeNames();
        m_nodeTimer = new QTimer(this);
        m_nodeTimer->setInterval(1000);
        connect(m_nodeTimer, &QTimer::timeout, this, [this] {
            const QStringList now = DevicePlatform::videoNodeNames();
            if (now == m_nodeIDs)
                return;
            // One removed name is enough to take the disconnect path, even when another node
            // appeared within the same second: from video0 and video1 to video1 and video2 counts
            // as a removal. Nothing is lost by that, as disconnectDevice reads the whole list
            // again and so finds the new node too.
            const bool removed = std::any_of(m_nodeIDs.begin(), m_nodeIDs.end(),
                                             [&now](const QString& id) { return !now.contains(id); });
            m_nodeIDs = now;
            removed ? disconnectDevice() : connectDevice();
        });
        m_nodeTimer->start();
    }
    // The pointer's global position is read ten times a second, so the bars react also when it is
    // outside the window, where the window gets no mouse events.
    m_pointerTimer = new QTimer(this);
    m_pointerTimer->setInterval(100);
    connect(m_pointerTimer, &QTimer::timeout, this, [this] {
        if (isVisible())
            pointerMoved(QCursor::pos());
    });
    m_pointerTimer->start();
    updateLanguage();
    foundation::NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(uikit::kLocalizedLanguageUpdateNotificationKey),
        [this](const foundation::Notification&) { updateLanguage(); }, nullptr, this);
}

DeviceRecorderWindow::~DeviceRecorderWindow()
{
    // The sources of callbacks are cut off first, then the capture is wound down. Its power
    // handler is replaced by an empty one before the session stops, so samples that arrive during
    // the stop no longer reach the plot.
    foundation::NotificationCenter::defaultCenter().removeObserversOwnedBy(this);
    m_watcher.reset();
    if (m_settingMenu)
        m_settingMenu->hide();
    if (m_timer)
        m_timer->stop();
    if (m_recorder) {
        m_recorder->setPowerHander({});
        m_recorder->stopSession();
    }
}

// Title bar, picture and settings bar are stacked in one layout, and the picture takes all the
// spare height. The button and slider handlers are connected last, after the initial states are
// set, so these first values do not run any of the window's actions.
void DeviceRecorderWindow::buildInterface()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_titleBar = new QWidget(this);
    m_titleBar->setAttribute(Qt::WA_StyledBackground);
    m_titleBar->setStyleSheet(QStringLiteral("background: black;"));
    auto* titleRow = new QHBoxLayout(m_titleBar);
    titleRow->setContentsMargins(80, 1, 80, 1);
    m_titleLbl = new QLabel(m_titleBar);
    m_titleLbl->setAlignment(Qt::AlignCenter);
    m_titleLbl->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 222); background: transparent;"));
    titleRow->addWidget(m_titleLbl);
    layout->addWidget(m_titleBar);

    m_previewView = new QWidget(this);
    m_previewView->setAttribute(Qt::WA_StyledBackground);
    m_previewView->setStyleSheet(QStringLiteral("background: black;"));
    new QVBoxLayout(m_previewView);
    m_previewView->layout()->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_previewView, 1);

    m_settingCV = new QWidget(this);
    m_settingCV->setAttribute(Qt::WA_StyledBackground);
    m_settingCV->setStyleSheet(QStringLiteral("background-color: rgba(32, 31, 36, 224); border-radius: 10px;"));
    auto* bar = new QHBoxLayout(m_settingCV);
    m_settingIV = new QPushButton(recorderText("Settings"), m_settingCV);
    m_audioRecordPauseBtn = new QPushButton(m_settingCV);
    m_audioRecordBtn = new QPushButton(m_settingCV);
    m_audioPlotTime = new AudioPlotView(m_settingCV);
    m_audioPlotTime->setMinimumSize(100, 30);
    m_audioRecordTimeLbl = new QLabel(m_settingCV);
    m_audioRecordTimeLbl->setStyleSheet(QStringLiteral("color: white;"));
    m_volumeBtn = new QPushButton(m_settingCV);
    m_volumeBtn->setCheckable(true);
    m_volumePV = new ProgressView(m_settingCV);
    m_volumePV->setMinimumSize(90, 20);
    m_filelistBtn = new QPushButton(m_settingCV);
    for (QWidget* w : std::initializer_list<QWidget*>{m_settingIV, m_audioRecordPauseBtn, m_audioRecordBtn,
                                                      m_audioPlotTime, m_audioRecordTimeLbl, m_volumeBtn, m_volumePV,
                                                      m_filelistBtn})
        bar->addWidget(w);
    bar->setStretchFactor(m_audioPlotTime, 1);
    layout->addWidget(m_settingCV);

    // A child of the window but not part of its layout: resizeEvent stretches it over the whole
    // area, so when shown it covers the picture and both bars.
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
                                               " color: rgba(255, 255, 255, 222); font-size: 16px; }"));
    notice->addWidget(m_alertLbl);
    notice->addWidget(m_settingBtn, 0, Qt::AlignHCenter);
    m_alertView->hide();

    // Nothing records before the device's picture is known.
    setRecordEnabled(false);
    m_audioRecordTimeLbl->setEnabled(false);
    m_volumePV->setEnabled(false);
    m_volumeBtn->setEnabled(false);
    m_volumePV->setCurrentValue(1.0f);
    // Read back from the slider, so that the remembered volume is what the slider holds.
    m_latestVolume = m_volumePV->currentValue();
    setAudioEnable(true);
    m_audioRecordTimeLbl->setText(RecordTimer::clockText(0));
    setIsRecording(false);
    setIsPausing(false);

    connect(m_settingIV, &QPushButton::clicked, this, [this] { settingAction(); });
    connect(m_audioRecordBtn, &QPushButton::clicked, this, [this] { recordAction(); });
    connect(m_audioRecordPauseBtn, &QPushButton::clicked, this, [this] { pauseAction(); });
    connect(m_volumeBtn, &QPushButton::clicked, this, [this] { audioVolumeAction(); });
    connect(m_filelistBtn, &QPushButton::clicked, this, [this] { showFilelistAction(); });
    m_volumePV->setValueHander([this](int, float value) { volumeSliderChanged(value); });
    connect(m_settingBtn, &QPushButton::clicked, this, [] {
        // Linux keeps no camera permission of its own: the desktop's privacy settings, where it has them.
        QDesktopServices::openUrl(QUrl(QStringLiteral("settings://privacy")));
    });
}

// Runs at the end of construction and again at each language notice. The menu is rebuilt because
// its texts are fixed when its entries are made, and in a new window that rebuild also chooses the
// first device.
void DeviceRecorderWindow::updateLanguage()
{
    m_alertLbl->setText(recorderText("Please go System Preference to enable camera and microphone permissions first."));
    m_settingBtn->setText(recorderText("Go System Preference"));
    m_filelistBtn->setToolTip(recorderText("File List"));
    m_filelistBtn->hide();
    setWindowTitle(recorderText("Record iOS Device"));
    updateTitle();
    updateSettingMenu();
}

void DeviceRecorderWindow::updateTitle()
{
    const QString name = m_videoDevice ? m_videoDevice->video.localizedName : QString();
    m_titleLbl->setText(recorderText("Record by %@").replace(QStringLiteral("%@"), name.isEmpty() ? recorderText("iOS Device") : name));
}

QString DeviceRecorderWindow::title() const
{
    return m_titleLbl->text();
}

QString DeviceRecorderWindow::timeText() const
{
    return m_audioRecordTimeLbl->text();
}

bool DeviceRecorderWindow::recordEnabled() const
{
    return m_audioRecordBtn->isEnabled();
}

bool DeviceRecorderWindow::alertShown() const
{
    return !m_alertView->isHidden();
}

float DeviceRecorderWindow::sliderValue() const
{
    return m_volumePV->currentValue();
}

bool DeviceRecorderWindow::barsShown() const
{
    return !m_settingCV->isHidden();
}

// Reads the leading digits and dots and drops the fraction: "23.976fps" gives 23 and "30fps" gives
// 30. A label without a leading number, or with one that does not parse such as "1.2.3", gives 0.
int DeviceRecorderWindow::fpsForLabel(const QString& label)
{
    bool ok = false;
    QString number;
    for (const QChar c : label) {
        if (!c.isDigit() && c != QLatin1Char('.'))
            break;
        number += c;
    }
    const double fps = number.toDouble(&ok);
    return ok && fps > 0 ? int(fps) : 0;
}

// ---- start and capture

void DeviceRecorderWindow::startWithDevice(const std::optional<MuxedDevice>& device)
{
    // A window starts once. Later calls return here as soon as a capture exists, so the preview
    // and the handlers are not installed twice. After a failed creation m_recorder is still null,
    // and a new call tries again.
    if (m_recorder)
        return;
    // With no device given, the one chosen by the menu stays. The title and the controls are
    // brought up to date further down, when the capture exists.
    if (device)
        m_videoDevice = device;
    // The window has to be visible before setExportQuality below rebuilds the menu. While it is
    // hidden, updateSettingMenu puts the first listed device in place of the current selection,
    // and the device passed in here would be lost.
    show();
    raise();
    activateWindow();
    m_audioPlotTime->setColor(Qt::white);
    m_audioPlotTime->setGain(0.5f);
    m_audioPlotTime->setRollingHistoryLength(128);
    m_audioPlotTime->clear();
    m_volumePV->setCurrentValue(1.0f);
    m_latestVolume = 1.0f;
    m_recorder = m_platform.makeCapture ? m_platform.makeCapture() : nullptr;
    if (!m_recorder) {
        m_alertView->show();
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
    // The value that updateSettingMenu marks as 720P. The call skips the capture if it already
    // reports this quality, and it rebuilds the menu in either case.
    setExportQuality(2);
    m_recorder->setQuality(m_exportQuality);
    QPointer<DeviceRecorderWindow> self(this);
    // The plot moves only while a recording runs and is not paused. The bytes are read as floats,
    // so 4096 bytes are passed on as 1024 samples.
    m_recorder->setPowerHander([self](const QByteArray& samples, float) {
        if (!self || samples.isEmpty() || !self->m_isRecording || self->m_isPausing)
            return;
        self->m_audioPlotTime->updateBuffer(reinterpret_cast<const float*>(samples.constData()),
                                            int(samples.size() / qsizetype(sizeof(float))));
    });
    if (m_videoDevice) {
        updateTitle();
        // Passes the flag its own value. The call is made for its effect: it works out again which
        // controls are enabled, now for the device chosen above.
        setDidConnect(m_didConnect);
        m_recorder->setFps(fpsForLabel(m_selectFPS));
        startCapture(true);
    }
}

// Starts the session and handles its report in two steps. The window takes the picture's size at
// once; the notice, the record button and the volume follow 100 ms later. Both steps check the
// guarded pointer, since the window can be destroyed while either is pending.
void DeviceRecorderWindow::startCapture(bool reportStart)
{
    if (!m_recorder || !m_videoDevice)
        return;
    QPointer<DeviceRecorderWindow> self(this);
    m_recorder->startSessionWithDevice(m_videoDevice->video, m_videoDevice->audio, [self, reportStart](bool started) {
        if (!self)
            return;
        self->resetSize();
        QTimer::singleShot(100, self, [self, reportStart, started] {
            if (!self)
                return;
            // resetSize may already have enabled recording because the picture's size is known.
            // This later step has the last word: if the session did not start, it disables the
            // button again and shows the notice.
            if (reportStart) {
                self->m_alertView->setVisible(!started);
                self->setRecordEnabled(started);
            }
            if (self->m_audioDevice)
                self->applyVolumeToChannels();
        });
    });
}

// Shrinks a picture that is too large and keeps its aspect, but does not enlarge a small one. For
// 1920 by 1080 in an area of 1280 by 700 the ratios are 0.667 and 0.648; the smaller one applies
// and gives 1244 by 700.
QSizeF DeviceRecorderWindow::fittedSize(const QSizeF& picture, const QSizeF& visible)
{
    double w = picture.width(), h = picture.height();
    if (w > visible.width() || h > visible.height()) {
        const double r = std::min(visible.width() / w, visible.height() / h);
        w = std::round(w * r);
        h = std::round(h * r);
    }
    return QSizeF(w, h);
}

void DeviceRecorderWindow::resetSize()
{
    // An unchanged size ends here, so a session that restarts with the same picture does not move
    // a window the user has placed. A missing or empty size is still stored, and recordAction
    // refuses to start as long as it stands.
    const QSizeF size = m_videoDevice ? QSizeF(m_videoDevice->video.videoSize) : QSizeF();
    if (size == m_videoSize)
        return;
    m_videoSize = size;
    if (size.isEmpty())
        return;
    setDidConnect(true);
    const QRectF visible = m_platform.visibleFrame ? m_platform.visibleFrame() : ui::visibleFrame(screen());
    const QSizeF fitted = fittedSize(size, visible.size());
    if (fitted.isEmpty())
        return;
    hide();
    // Centred across and set against the top, with y counting upwards. A window of 1280 by 720 in
    // a visible area of 1600 by 900 at the origin gets x 160 and y 180.
    ui::setFrame(this, QRectF(visible.x() + (visible.width() - fitted.width()) / 2,
                              visible.y() + visible.height() - fitted.height(), fitted.width(), fitted.height()));
    show();
    setWindowTitle(recorderText("Record iOS Device"));
    // A capture records once its picture's size is known.
    setRecordEnabled(true);
}

QSizeF DeviceRecorderWindow::windowWillResize(const QSizeF& proposed) const
{
    // Each side is raised to its minimum on its own, so 300 by 600 becomes 452 by 600. The
    // picture's aspect plays no part while the notice covers it.
    if (alertShown())
        return proposed.expandedTo(kDeviceNoticeMinimum);
    if (!m_videoDevice || m_videoSize.isEmpty())
        return proposed;
    // The width leads and the proposed height is ignored: with a 1920 by 1080 picture a width of
    // 960 gives 540. A result larger than the primary screen is scaled down as a whole, so 2880 by
    // 1620 on a 1920 by 1080 screen becomes 1920 by 1080.
    const double w = proposed.width();
    const double h = std::round(w / (m_videoSize.width() / m_videoSize.height()));
    const QScreen* primary = QGuiApplication::primaryScreen();
    const QSizeF screenSize = primary ? QSizeF(primary->geometry().size()) : QSizeF(w, h);
    if (w > screenSize.width() || h > screenSize.height()) {
        const double r = std::min(screenSize.width() / w, screenSize.height() / h);
        return QSizeF(std::round(w * r), std::round(h * r));
    }
    return QSizeF(w, h);
}

void DeviceRecorderWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_alertView->setGeometry(rect());
}

void DeviceRecorderWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Kept as a flag for pointerMoved, which leaves the bars up in full screen.
    if (event->type() == QEvent::WindowStateChange)
        m_isFullScreen = isFullScreen();
}

void DeviceRecorderWindow::pointerMoved(const QPoint& global)
{
    // The open menu counts as inside, because it can reach beyond the window and the button it
    // hangs from must not vanish under it. Most calls change nothing and return before the layout
    // is touched. The settings bar alone is asked for the current state, as both bars are switched
    // together.
    const bool inside = frameGeometry().contains(global);
    const bool menuOpen = m_settingMenu && m_settingMenu->isVisible();
    const bool show = inside || menuOpen || m_isFullScreen;
    if (show == barsShown())
        return;
    m_titleBar->setVisible(show);
    m_settingCV->setVisible(show);
}

// ---- devices

std::optional<MuxedDevice> DeviceRecorderWindow::defaultMuxedDevice() const
{
    if (m_videoDevices.empty())
        return std::nullopt;
    return m_videoDevices.front();
}

// Looks in the list last read, so the answer is only as fresh as the latest connectDevice or
// disconnectDevice. No device at all does not count.
bool DeviceRecorderWindow::counts(const std::optional<MuxedDevice>& device) const
{
    return device && std::find(m_videoDevices.begin(), m_videoDevices.end(), *device) != m_videoDevices.end();
}

// Selecting the same device again, or none twice, does nothing. Without these checks a menu
// rebuild that settles on the current device would restart its session.
void DeviceRecorderWindow::setVideoDevice(const std::optional<MuxedDevice>& device)
{
    if (device && m_videoDevice && *device == *m_videoDevice)
        return;
    if (!device && !m_videoDevice)
        return;
    m_videoDevice = device;
    updateTitle();
    setDidConnect(m_didConnect);
    // Before startWithDevice there is no capture, and the choice is merely remembered for it. From
    // then on a new device starts its session here.
    if (!m_videoDevice || !m_recorder)
        return;
    QPointer<DeviceRecorderWindow> self(this);
    m_recorder->startSessionWithDevice(m_videoDevice->video, m_videoDevice->audio, [self](bool) {
        if (!self)
            return;
        self->resetSize();
        QTimer::singleShot(100, self, [self] {
            if (self && self->m_audioDevice)
                self->applyVolumeToChannels();
        });
    });
}

void DeviceRecorderWindow::setAudioDevice(const std::optional<MuxedDevice>& device)
{
    // The two sides are dereferenced only when both hold a device: the first test makes sure they
    // agree on having one, the second stops when that means none.
    const bool same = device.has_value() == m_audioDevice.has_value() && (!device || *device == *m_audioDevice);
    if (same)
        return;
    m_audioDevice = device;
    // The volume can be changed only for a device that brings its own sound, and not during a
    // recording.
    const bool sound = m_audioDevice && m_audioDevice->audio && !m_isRecording;
    m_volumePV->setEnabled(sound);
    m_volumeBtn->setEnabled(sound);
}

void DeviceRecorderWindow::setExportQuality(int quality)
{
    m_exportQuality = quality;
    if (m_recorder && m_recorder->quality() != quality)
        m_recorder->setQuality(quality);
    updateSettingMenu();
}

void DeviceRecorderWindow::setDidConnect(bool connected)
{
    m_didConnect = connected;
    // Recording needs a chosen device that is still listed as well as the connected flag. The flag
    // alone is not enough, because it keeps its value when the selection changes.
    const bool connectedNow = m_videoDevice && counts(m_videoDevice) && connected;
    const bool sound = m_audioDevice && m_audioDevice->audio && connectedNow && !m_isRecording;
    m_volumePV->setEnabled(sound);
    m_volumeBtn->setEnabled(sound);
    setRecordEnabled(connectedNow);
    m_audioRecordTimeLbl->setEnabled(connectedNow);
}

// The whole label is kept for the menu's mark, while the capture gets the number alone: "30fps"
// sets 30.
void DeviceRecorderWindow::setSelectFPS(const QString& label)
{
    if (label == m_selectFPS)
        return;
    m_selectFPS = label;
    if (m_recorder)
        m_recorder->setFps(fpsForLabel(label));
}

// Something new does not take over by itself. The menu rebuild keeps a selected device that is
// still listed while the window is visible, and otherwise takes the first one.
void DeviceRecorderWindow::connectDevice()
{
    m_videoDevices = m_platform.muxedDevices ? m_platform.muxedDevices() : std::vector<MuxedDevice>{};
    updateSettingMenu();
}

void DeviceRecorderWindow::disconnectDevice()
{
    const std::vector<MuxedDevice> now = m_platform.muxedDevices ? m_platform.muxedDevices() : std::vector<MuxedDevice>{};
    // Compared with the fresh list, because m_videoDevices still holds the state before the
    // removal. The window exits only when its own device is gone; the loss of another one just
    // shortens the menu.
    if (m_videoDevice && std::find(now.begin(), now.end(), *m_videoDevice) == now.end()) {
        exit();
    }
    m_videoDevices = now;
    updateSettingMenu();
}

void DeviceRecorderWindow::updateSettingMenu()
{
    // Settles the selection before the entries are made, as the marks below depend on it. A hidden
    // window goes back to the first device each time; a visible one keeps its choice until the
    // device leaves the list.
    if (!m_audioDevice || !counts(m_audioDevice) || !isVisible())
        setAudioDevice(defaultMuxedDevice());
    if (!m_videoDevice || !counts(m_videoDevice) || !isVisible())
        setVideoDevice(defaultMuxedDevice());
    if (!m_settingMenu) {
        m_settingMenu = new QMenu(this);
        connect(m_settingMenu, &QMenu::aboutToHide, this, [this] { m_settingIV->setProperty("dimmed", false); });
    }
    // The position of a group in this list is its number in settingEntryEnabled and
    // settingMenuChose: 0 window order, 1 devices, 2 quality, 3 frame rate. A group moved or
    // inserted here has to be moved there as well. A mark of -1 leaves all entries of a group
    // unchecked.
    m_groups.clear();
    m_groups.push_back({recorderText("iOS Screen Order"), {recorderText("On Top"), recorderText("On Bottom")}, -1});
    MenuGroup devices{recorderText("iOS Devices"), {}, -1};
    for (size_t i = 0; i < m_videoDevices.size(); ++i) {
        devices.items << m_videoDevices[i].video.localizedName;
        if (m_videoDevice && m_videoDevices[i] == *m_videoDevice)
            devices.marked = int(i);
    }
    m_groups.push_back(devices);
    // Every Linux machine takes the 720P choice.
    m_groups.push_back({recorderText("Quality"), {QStringLiteral("720P")}, m_exportQuality == 2 ? 0 : -1});
    m_groups.push_back({QStringLiteral("FPS"), {kFps30}, m_selectFPS == kFps30 ? 0 : -1});
    m_settingMenu->clear();
    for (size_t g = 0; g < m_groups.size(); ++g) {
        m_settingMenu->addSection(m_groups[g].title);
        for (int i = 0; i < m_groups[g].items.size(); ++i) {
            QAction* action = m_settingMenu->addAction(m_groups[g].items[i]);
            action->setCheckable(true);
            action->setChecked(i == m_groups[g].marked);
            action->setEnabled(settingEntryEnabled(int(g), i));
            connect(action, &QAction::triggered, this, [this, g, i] { settingMenuChose(int(g), i); });
        }
    }
    m_settingMenu->hide();
}

bool DeviceRecorderWindow::settingEntryEnabled(int group, int) const
{
    // While recording only the window order can change.
    return !m_recordingMenu || group == 0;
}

void DeviceRecorderWindow::settingMenuChose(int group, int index)
{
    if (m_settingMenu)
        m_settingMenu->hide();
    // Tested again here, since this method can also be called directly and not just by an enabled
    // menu entry.
    if (index < 0 || !settingEntryEnabled(group, index))
        return;
    switch (group) {
    case 0:
        // Qt hides a window whose flags change, so it has to be shown again. That must happen
        // before the rebuild at the end, which would otherwise find it hidden and return to the
        // first device.
        setWindowFlag(Qt::WindowStaysOnTopHint, index == 0);
        show();
        break;
    case 1:
        if (size_t(index) < m_videoDevices.size())
            setVideoDevice(m_videoDevices[size_t(index)]);
        break;
    case 2: setExportQuality(2); break;
    case 3:
        if (index < m_groups[3].items.size())
            setSelectFPS(m_groups[3].items[index]);
        break;
    default: break;
    }
    updateSettingMenu();
}

// Opens the menu below the button, or closes it when it is open. The dimmed property lasts as long
// as the menu is up: the menu's aboutToHide handler clears it, whichever way the menu closes.
void DeviceRecorderWindow::settingAction()
{
    if (m_settingMenu->isVisible()) {
        m_settingMenu->hide();
        return;
    }
    m_settingIV->setProperty("dimmed", true);
    m_settingMenu->popup(m_settingIV->mapToGlobal(QPoint(0, m_settingIV->height())));
}

// ---- volume

void DeviceRecorderWindow::applyVolumeToChannels()
{
    if (!m_recorder || !m_audioDevice)
        return;
    // All channels get the same slider value. The count is asked of the capture at each call, and
    // with no channels nothing is set.
    for (int c = 0; c < m_recorder->audioChannelCount(); ++c)
        m_recorder->setVolume(sliderValue(), c);
}

void DeviceRecorderWindow::showSliderValue(float value)
{
    m_volumePV->setCurrentValue(value);
}

void DeviceRecorderWindow::showAudioEnabled(bool enabled)
{
    // The button is checkable and flips by itself on a click, so its state is set outright here,
    // with checked meaning that the sound is on.
    m_volumeBtn->setChecked(enabled);
    const QString image = enabled ? QStringLiteral("record_ic_sound") : QStringLiteral("record_ic_sound_none");
    m_volumeBtn->setProperty("imageName", image);
    m_volumeBtn->setIcon(QIcon(ui::imageNamed(image)));
}

// ---- recording

void DeviceRecorderWindow::setRecordEnabled(bool enabled)
{
    m_audioRecordBtn->setEnabled(enabled);
}

void DeviceRecorderWindow::recordAction()
{
    if (!m_audioRecordBtn->isEnabled() || !m_recorder)
        return;
    if (m_isRecording) {
        // Stopping only asks the capture to finish. The button stays disabled until the outcome is
        // known, so a second click cannot land in between: recordingFinished enables it after a
        // success, alertChose after a failure.
        setRecordEnabled(false);
        m_recorder->stopRecording();
        return;
    }
    // The capture records once the picture's size is known.
    if (m_videoSize.isEmpty())
        return;
    m_timer = RecordTimer::timer();
    // Set before the rebuild, which reads it through settingEntryEnabled to disable the entries.
    m_recordingMenu = true;
    updateSettingMenu();
    // Comes after the rebuild, because that can pass through setAudioDevice, which may enable
    // these controls while m_isRecording is still false.
    m_volumePV->setEnabled(false);
    m_volumeBtn->setEnabled(false);
    // Kept for the failure message, as the selection can be different by the time the recording
    // ends.
    m_recordingDeviceName = m_videoDevice ? m_videoDevice->video.localizedName : QString();
    m_closable = false;
    m_recorder->setVideoPathExtention(GeneralSettings::defaults().recordFileType() == 0 ? QStringLiteral("mp4")
                                                                                         : QStringLiteral("mov"));
    QPointer<DeviceRecorderWindow> self(this);
    m_recorder->startRecordScreenWithComplention([self](const QUrl& video, const QUrl& audio, const QString& error) {
        if (self)
            self->recordingFinished(video, audio, error);
    });
    // This bare pointer serves only as the clock's identity. clockTicked compares it with the
    // current clock and does not use what it points to.
    const RecordTimer* clock = m_timer.get();
    m_timer->startTimerWithBlock([self, clock](uint64_t) {
        if (self)
            self->clockTicked(clock);
    });
    setIsRecording(true);
    setIsPausing(false);
}

void DeviceRecorderWindow::clockTicked(const RecordTimer* clock)
{
    // A tick a stopped clock had already posted belongs to no recording.
    if (!m_isRecording || clock != m_timer.get() || !m_recorder)
        return;
    // The time comes from the capture's duration and not from counting ticks, so a late or lost
    // tick does not make the clock drift. A negative duration shows as 0, and 61.9 seconds show as
    // 61.
    const auto whole = qint64(std::floor(std::max(0.0f, m_recorder->duration())));
    TavloStatusBar::statusBar().updateRecordTime(whole, 4);
    m_audioRecordTimeLbl->setText(RecordTimer::clockText(whole));
}

// Called by the capture when a recording ends, with or without an error. A success hands the movie
// on at once and stops the session. A failure leaves the files and the completion to alertChose,
// while the window itself already leaves the recording state below.
void DeviceRecorderWindow::recordingFinished(const QUrl& video, const QUrl& audio, const QString& error)
{
    m_closable = true;
    if (error.isEmpty()) {
        if (complention())
            complention()(video, audio, {});
        setRecordEnabled(true);
        if (m_recorder)
            m_recorder->stopSession();
    } else {
        ErrorAlertView* alert = ErrorAlertView::view();
        m_errorAlert = alert;
        alert->setFileURL(video);
        QString message;
        // Three cases: the device is gone, a file was written before the failure, or nothing was
        // written. Only the second message names the device.
        if (!m_videoDevice)
            message = recorderText(
                "Recording interrupted. Please check the connection. Do you want to save the clips?");
        else if (QFileInfo::exists(video.toLocalFile()))
            message = recorderText("Something wrong with %@ recording, Please keep your iPhone/iPad screen orientation locked in "
                         "case it is interrupted.")
                          .replace(QStringLiteral("%@"), m_recordingDeviceName);
        else
            message = recorderText("Something wrong... Please keep your device active.");
        alert->setAlertTitle(message);
        QPointer<DeviceRecorderWindow> self(this);
        alert->setHander([self, video, audio, error](int choice) {
            if (self)
                self->alertChose(choice, video, audio, error);
        });
        alert->showInView(this);
    }
    // Done after both outcomes, so the button is back to Record even while an error alert is still
    // open. With the flag cleared, clockTicked ignores ticks that are still on their way.
    setIsRecording(false);
    setIsPausing(false);
    if (m_timer) {
        m_timer->stop();
        m_timer.reset();
    }
}

// Carries out the answer to the error alert. Recording again keeps the session and does not call
// the completion; every other answer reports through the completion and stops the session.
void DeviceRecorderWindow::alertChose(int choice, const QUrl& video, const QUrl& audio, const QString& error)
{
    setRecordEnabled(true);
    m_audioRecordTimeLbl->setText(RecordTimer::clockText(0));
    // Needs a device to record from. Without one, this answer runs on into the code below and is
    // treated as not saving: the file is removed and the completion gets empty URLs with the
    // error.
    if (choice == ErrorAlertView::ReRecord && m_videoDevice) {
        // What the failed recording left is nobody's once the user records again.
        QFile::remove(video.toLocalFile());
        QPointer<DeviceRecorderWindow> self(this);
        // Runs from the event loop, after the alert's handler has returned, and so checks again
        // that the window exists. It opens the menu entries and the volume controls that
        // recordAction had disabled.
        QTimer::singleShot(0, this, [self] {
            if (!self)
                return;
            self->m_recordingMenu = false;
            self->updateSettingMenu();
            const bool sound = self->m_audioDevice && self->m_audioDevice->audio && !self->m_isRecording;
            self->m_volumePV->setEnabled(sound);
            self->m_volumeBtn->setEnabled(sound);
        });
        return;
    }
    // Only Save passes the URLs on. The error goes along in either case, so the receiver can tell
    // a rescued movie from a recording that ended normally.
    const bool save = choice == ErrorAlertView::Save;
    if (!save)
        QFile::remove(video.toLocalFile());
    if (complention())
        complention()(save ? video : QUrl(), save ? audio : QUrl(), error);
    if (m_recorder)
        m_recorder->stopSession();
}

void DeviceRecorderWindow::setIsRecording(bool recording)
{
    m_isRecording = recording;
    const QString image = recording ? QStringLiteral("record_btn_stop_36") : QStringLiteral("record_btn_strat_36");
    m_audioRecordBtn->setProperty("imageName", image);
    m_audioRecordBtn->setIcon(QIcon(ui::imageNamed(image)));
    m_audioRecordBtn->setText(recording ? recorderText("Stop") : recorderText("Record"));
    // Pausing makes sense only during a recording, so this button comes and goes with the flag.
    m_audioRecordPauseBtn->setVisible(recording);
}

void DeviceRecorderWindow::showPausing(bool pausing)
{
    const QString image = pausing ? QStringLiteral("record_btn_resume_36") : QStringLiteral("record_btn_pause_36");
    m_audioRecordPauseBtn->setProperty("imageName", image);
    m_audioRecordPauseBtn->setIcon(QIcon(ui::imageNamed(image)));
    m_audioRecordPauseBtn->setText(pausing ? recorderText("Resume") : recorderText("Pause"));
}

// This and the three engine calls below use m_recorder without testing it, so they may be called
// only after startWithDevice has created a capture.
void DeviceRecorderWindow::pauseEngine()
{
    m_recorder->pauseRecording();
}

void DeviceRecorderWindow::resumeEngine()
{
    m_recorder->resumeRecording();
}

void DeviceRecorderWindow::stopEngineRecording()
{
    m_recorder->stopRecording();
}

void DeviceRecorderWindow::stopEngineSession()
{
    m_recorder->stopSession();
}
