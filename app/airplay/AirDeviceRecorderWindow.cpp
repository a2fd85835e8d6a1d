/*
 * Shows a sender's mirrored picture, plays its sound and records both into one file. The session
 * delivers pictures and sound on its own threads: the latest picture is kept under m_bufferLock,
 * waiting sound under m_playLock and the recorded sound segment under m_segmentLock, while widgets
 * are touched on the main thread. During a recording a timer feeds the encoder from the latest
 * picture. Stopping closes the encoder, mixes the sound segments, joins both files and reports
 * through complete, after which the window closes. A window records once.
 */
#include "airplay/AirDeviceRecorderWindow.h"

#include "airplay/AirDevice.h"
#include "airplay/DeviceControl.h"
#include "recorders/RecorderText.h"
#include "recorders/devices/AVEncoder.h"
#include "recorders/devices/AudioMixManager.h"
#include "recorders/devices/AudioUnitPlayer.h"
#include "recorders/devices/BufferObject.h"
#include "recorders/devices/ErrorAlertView.h"
#include "recorders/devices/PlayerView.h"
#include "recorders/devices/VEAudioRecorder.h"
#include "recorders/devices/YVRecorder.h"
#include "recorders/screen/AVCombiner.h"
#include "shell/GeneralSettings.h"
#include "shell/TavloStatusBar.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/PopMenuEntry.h"
#include "platform/ui/ViewOpacity.h"
#include "uikit/Localized.h"
#include "uikit/PopMenu.h"
#include "uikit/ProgressView.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QResizeEvent>
#include <QWindow>
#include <QWindowStateChangeEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QUuid>
#include <QVBoxLayout>
#include <QtDebug>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace airplay {

namespace {

// The recording's time unit: frame index n stands for n / 20 seconds, in the encoder's time stamps
// and in the sound segments' start and end.
constexpr int kFramesPerSecond = 20;
// About 83 ms, the shortest gap between two drawn previews. The recording does not depend on it.
constexpr double kPreviewInterval = 1.0 / 12.0;

// Wall-clock seconds with millisecond resolution. The code works with differences between two
// readings, so a change of the system clock shows up in them.
double now()
{
    return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}

// 3725 seconds read "01:02:05". Hours are not wrapped, so a count above 99 takes more digits.
QString timeTextFor(int64_t secs)
{
    return QString::asprintf("%02lu:%02lu:%02lu", (unsigned long)(secs / 3600), (unsigned long)(secs % 3600 / 60),
                             (unsigned long)(secs % 60));
}

// Cuts the last suffix only: "/a/b.wav" gives "/a/b" and "/a/b.c.wav" gives "/a/b.c". A path
// without a suffix comes back unchanged.
QString withoutExtension(const QString& path)
{
    const QFileInfo info(path);
    return info.suffix().isEmpty() ? path : path.left(path.size() - info.suffix().size() - 1);
}

void removeFile(const QString& path)
{
    if (!path.isEmpty())
        QFile::remove(path);
}

} // namespace

AirDeviceRecorderWindow::AirDeviceRecorderWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    // Closing hides the window but does not delete it; whoever holds it does that. The observer
    // below is registered under this window, so that the destructor can remove it by owner.
    setAttribute(Qt::WA_DeleteOnClose, false);
    buildInterface();
    foundation::NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(uikit::kLocalizedLanguageUpdateNotificationKey),
        [this](const foundation::Notification&) { updateLanguage(); }, nullptr, this);
}

AirDeviceRecorderWindow::~AirDeviceRecorderWindow()
{
    foundation::NotificationCenter::defaultCenter().removeObserversOwnedBy(this);
    if (m_settingMenu) {
        // Both handlers are cleared before the menu is hidden, so that hiding it does not call
        // back into a window being destroyed.
        m_settingMenu->setComplention(nullptr);
        m_settingMenu->setHiddenHander(nullptr);
        m_settingMenu->hidden();
    }
    // Handlers go before the player: once they are gone no packet can ask for a new play-out, and
    // stopping the player then ends the render block, which holds a plain pointer to this window.
    removeHandlers();
    stopAudioPlay();
    if (m_timer)
        m_timer->stop();
    std::lock_guard guard(m_segmentLock);
    if (m_audioRecorder)
        m_audioRecorder->stopRecord();
}

AirDeviceRecorderWindow* AirDeviceRecorderWindow::window()
{
    // Made without a parent: the caller owns it.
    return new AirDeviceRecorderWindow();
}

// Builds the widgets and timers once. Qt stacks sibling widgets in the order they are made, so the
// picture comes first and the overlays after it. Sizes are left to layoutOverlays and texts to
// updateLanguage, which must run after all widgets exist.
void AirDeviceRecorderWindow::buildInterface()
{
    setAttribute(Qt::WA_StyledBackground);
    setObjectName(QStringLiteral("AirDeviceRecorderWindow"));
    setStyleSheet(QStringLiteral("#AirDeviceRecorderWindow { background-color: #29272E; }"));
    // The picture fills the window; the title strip, the controls and the notices lie over it.
    m_previewView = new QWidget(this);
    m_previewView->setAttribute(Qt::WA_StyledBackground);
    m_previewView->setStyleSheet(QStringLiteral("background-color: black;"));
    auto* preview = new QVBoxLayout(m_previewView);
    preview->setContentsMargins(0, 0, 0, 0);
    m_playerView = new PlayerView(m_previewView);
    preview->addWidget(m_playerView);
    m_alertMessageTF = new QLabel(this);
    m_alertMessageTF->setAlignment(Qt::AlignCenter);
    m_alertMessageTF->setWordWrap(true);
    m_alertMessageTF->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    m_alertMessageTF->hide();

    m_titleBar = new QWidget(this);
    m_titleBar->setAttribute(Qt::WA_StyledBackground);
    m_titleBar->setStyleSheet(QStringLiteral("background-color: black;"));
    auto* titleRow = new QHBoxLayout(m_titleBar);
    titleRow->setContentsMargins(80, 1, 80, 1);
    m_titleLbl = new QLabel(m_titleBar);
    m_titleLbl->setAlignment(Qt::AlignCenter);
    m_titleLbl->setTextInteractionFlags(Qt::NoTextInteraction);
    // White at 0.87 in a label at 0.7.
    m_titleLbl->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 155); background: transparent;"));
    titleRow->addWidget(m_titleLbl);

    m_settingCV = new QWidget(this);
    m_settingCV->setObjectName(QStringLiteral("settingCV"));
    m_settingCV->setAttribute(Qt::WA_StyledBackground);
    // "#201F24" at 0.88 in a view at 0.5.
    m_settingCV->setStyleSheet(QStringLiteral("#settingCV { background-color: rgba(32, 31, 36, 112); border-radius: 10px; }"
                                              " QLabel { color: white; background: transparent; }"));
    auto* bar = new QHBoxLayout(m_settingCV);
    bar->setContentsMargins(10, 6, 10, 6);
    m_settingIV = new QPushButton(m_settingCV);
    m_selectIV = new QLabel(QStringLiteral("\u25BE"), m_settingCV);
    m_audioRecordBtn = new QPushButton(m_settingCV);
    m_pauseBtn = new QPushButton(m_settingCV);
    m_audioRecordTimeLbl = new QLabel(timeTextFor(0), m_settingCV);
    m_volumeBtn = new QPushButton(m_settingCV);
    m_volumeBtn->setCheckable(true);
    m_volumeBtn->setChecked(true);
    m_volumePV = new ProgressView(m_settingCV);
    m_volumePV->setMinimumSize(90, 20);
    m_filelistBtn = new QPushButton(m_settingCV);
    for (QWidget* w : std::initializer_list<QWidget*>{m_settingIV, m_selectIV, m_audioRecordBtn, m_pauseBtn,
                                                      m_audioRecordTimeLbl, m_volumeBtn, m_volumePV, m_filelistBtn})
        bar->addWidget(w);
    bar->setStretchFactor(m_volumePV, 1);

    m_processAlertContentView = new QWidget(this);
    m_processAlertContentView->setAttribute(Qt::WA_StyledBackground);
    m_processAlertContentView->setStyleSheet(
        QStringLiteral("background-color: rgba(255, 255, 255, 178); border-radius: 5px;"));
    auto* process = new QVBoxLayout(m_processAlertContentView);
    m_processVideoAlert = new QLabel(m_processAlertContentView);
    m_processVideoAlert->setAlignment(Qt::AlignCenter);
    m_processVideoAlert->setStyleSheet(QStringLiteral("color: black; background: transparent;"));
    m_indicator = new QProgressBar(m_processAlertContentView);
    m_indicator->setTextVisible(false);
    m_indicator->setRange(0, 1);
    process->addWidget(m_processVideoAlert);
    process->addWidget(m_indicator);
    showProcessAlert(false);

    // Set before the handler is installed, so the first value does not arrive in
    // volumeSliderChanged as if the user had moved the slider.
    m_volumePV->setCurrentValue(1.0f);
    m_volumePV->setValueHander([this](int, float value) { volumeSliderChanged(value); });
    connect(m_settingIV, &QPushButton::clicked, this, [this] { settingAction(); });
    connect(m_volumeBtn, &QPushButton::clicked, this, [this] { audioVolumeAction(); });
    connect(m_audioRecordBtn, &QPushButton::clicked, this, [this] { recordAction(); });
    connect(m_pauseBtn, &QPushButton::clicked, this, [this] { pauseAction(); });
    connect(m_filelistBtn, &QPushButton::clicked, this, [this] { showRecorderFileList(); });
    // Single-shot and restarted by receivedPicture: it fires when no newer picture has taken over
    // the drawing.
    m_redrawTimer = new QTimer(this);
    m_redrawTimer->setSingleShot(true);
    connect(m_redrawTimer, &QTimer::timeout, this, [this] { updatePlayview(); });
    // The current picture is drawn again once a resize has settled.
    m_resizeRedrawTimer = new QTimer(this);
    m_resizeRedrawTimer->setSingleShot(true);
    m_resizeRedrawTimer->setInterval(300);
    connect(m_resizeRedrawTimer, &QTimer::timeout, this, [this] { updatePlayview(); });

    // Pointer moves, in the program and outside it, are followed by looking at the
    // pointer ten times a second: X11 reports no moves outside the program's windows.
    m_pointerTimer = new QTimer(this);
    m_pointerTimer->setInterval(100);
    connect(m_pointerTimer, &QTimer::timeout, this, [this] {
        const QPoint at = QCursor::pos();
        // A resting pointer is not reported, which lets the hide timer started in pointerMoved run
        // out in full screen.
        if (!isVisible() || at == m_lastPointer)
            return;
        m_lastPointer = at;
        // The second argument says whether the pointer is over one of this program's windows.
        pointerMoved(at, QApplication::topLevelAt(at) != nullptr);
    });
    m_pointerTimer->start();
    m_hideSettingsTimer = new QTimer(this);
    m_hideSettingsTimer->setSingleShot(true);
    m_hideSettingsTimer->setInterval(3000);
    connect(m_hideSettingsTimer, &QTimer::timeout, this, [this] { hideSettings(); });

    // A new window counts as connected: the waiting notice appears only once setDidConnect is
    // called with false.
    m_didConnect = true;
    updateRecordButtons();
    updateLanguage();
    // Choice 2 is the 720 one in recordSize. The call also rebuilds the menu, so that its quality
    // entry shows as selected.
    setExportQuality(2);
    resize(640, 400);
}

// Lays the overlays out, then corrects the size to the picture's aspect. In full screen, and
// before a picture has given a size, whatever size arrives is kept.
void AirDeviceRecorderWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutOverlays();
    m_resizeRedrawTimer->start();
    if (isFullScreen() || m_videoSize.isEmpty())
        return;
    // The window's first size, that the window manager gave it as it was shown,
    // reported after the first picture had set the window's size: not a resize
    // of the user's, but the answer to an earlier request. The picture's size is
    // asked for again, once: a window manager that keeps the window at that size
    // has it put to the picture's aspect below when it reports it again.
    if (event->size() == m_sizeBeforePicture && event->size() != m_pictureWindowSize) {
        // Cleared so that this branch is taken once for each size set by resetSize; the next
        // report of the same size goes through the aspect correction below.
        m_sizeBeforePicture = QSize();
        QPointer<AirDeviceRecorderWindow> weak(this);
        // Asked for from the event loop, after this resize event has been dealt with, and through
        // a weak pointer because the window may be gone by then.
        QTimer::singleShot(0, this, [weak, asked = m_pictureWindowSize] {
            if (weak)
                weak->resize(asked);
        });
        return;
    }
    // X11 asks nothing before a resize: a size off the picture's aspect is put right after it.
    const QSize kept = windowWillResize(QSizeF(event->size())).toSize();
    // One pixel of tolerance absorbs rounding. Without it, the resize made here could find itself
    // off by a pixel again and ask for another one.
    if (std::abs(kept.width() - width()) > 1 || std::abs(kept.height() - height()) > 1) {
        QPointer<AirDeviceRecorderWindow> weak(this);
        QTimer::singleShot(0, this, [weak, kept] {
            if (weak)
                weak->resize(kept);
        });
    }
}

// The width leads and the height follows the picture; if either exceeds the primary screen, both
// shrink by one factor. For a 1080x2160 picture and a proposed width of 1000 the height is 2000;
// on a 1920x1080 screen the factor is min(1.92, 0.54), which gives 540x1080. Without a picture
// size the proposal is returned unchanged.
QSizeF AirDeviceRecorderWindow::windowWillResize(const QSizeF& proposed) const
{
    if (m_videoSize.isEmpty())
        return proposed;
    const double w = proposed.width();
    const double h = std::round(w * m_videoSize.height() / m_videoSize.width());
    const QScreen* primary = QGuiApplication::primaryScreen();
    const QSizeF screen = primary ? QSizeF(primary->geometry().size()) : QSizeF(w, h);
    if (w > screen.width() || h > screen.height()) {
        const double r = std::min(screen.width() / w, screen.height() / h);
        return QSizeF(std::round(w * r), std::round(h * r));
    }
    return QSizeF(w, h);
}

void AirDeviceRecorderWindow::layoutOverlays()
{
    m_previewView->setGeometry(rect());
    m_alertMessageTF->setGeometry(rect().adjusted(20, 0, -20, 0));
    m_titleBar->setGeometry(0, 0, width(), m_titleLbl->sizeHint().height() + 8);
    const QSize bar = m_settingCV->sizeHint();
    // The bar keeps at least 10 pixels on either side: in a window 300 wide a wider bar is cut to
    // 280. The max keeps the width from going negative in a tiny window.
    const int barWidth = std::min(bar.width(), std::max(0, width() - 20));
    m_settingCV->setGeometry((width() - barWidth) / 2, height() - bar.height() - 10, barWidth, bar.height());
    const QSize process = m_processAlertContentView->sizeHint().expandedTo(QSize(200, 80));
    m_processAlertContentView->setGeometry((width() - process.width()) / 2, (height() - process.height()) / 2,
                                           process.width(), process.height());
}

void AirDeviceRecorderWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    // Kept as a member for pointerMoved, which treats the bars differently in full screen.
    m_isFullScreen = isFullScreen();
    // No picture is drawn while minimised: the latest is drawn on the way back.
    if (static_cast<QWindowStateChangeEvent*>(event)->oldState().testFlag(Qt::WindowMinimized) && !isMinimized())
        updatePlayview();
}

// Sets every text again from the current state, so it can run at any time: the record and pause
// buttons show what a press would do now. The layout comes last because new texts change the size
// hints it reads.
void AirDeviceRecorderWindow::updateLanguage()
{
    updateTitle();
    m_filelistBtn->setToolTip(recorderText("File List"));
    m_filelistBtn->hide();
    m_alertMessageTF->setText(recorderText("Please Connect Tavlo Editor via AirPlay."));
    m_processVideoAlert->setText(recorderText("Process Video..."));
    m_settingIV->setText(recorderText("Settings"));
    m_audioRecordBtn->setText(isRecording() ? recorderText("Stop") : recorderText("Record"));
    m_pauseBtn->setText(m_isPaused ? recorderText("Resume") : recorderText("Pause"));
    m_volumeBtn->setText(recorderText("Sound"));
    updateSettingMenu();
    layoutOverlays();
}

void AirDeviceRecorderWindow::updateTitle()
{
    // A sender's name is its own; the window without one says what it records.
    m_titleLbl->setText(m_device ? QStringLiteral("[WiFi]%1").arg(m_device->name())
                                 : recorderText("Record by %@").replace(QStringLiteral("%@"), QStringLiteral("Air Device")));
    // The label is the single source of the title: the window's caption and title() both take it
    // from there.
    setWindowTitle(m_titleLbl->text());
}

QString AirDeviceRecorderWindow::title() const
{
    return m_titleLbl->text();
}

// --- title strip and settings

bool AirDeviceRecorderWindow::barsShown() const
{
    return !m_settingCV->isHidden();
}

// Shows the title strip and the controls while the pointer is over the window's frame or the
// settings menu is open, and hides them otherwise. In full screen, any window of this program
// under the pointer is enough.
void AirDeviceRecorderWindow::pointerMoved(const QPoint& global, bool local)
{
    const bool menuOpen = m_settingMenu && m_settingMenu->isVisible();
    const bool show = frameGeometry().contains(global) || menuOpen || (local && m_isFullScreen);
    // Both bars are compared because they can differ: hideSettings hides the controls and leaves
    // the title strip, so testing one of them alone would miss a change.
    if (show != barsShown() || show == m_titleBar->isHidden()) {
        m_titleBar->setVisible(show);
        m_settingCV->setVisible(show);
    }
    // In full screen the controls go once the pointer rests.
    if (m_isFullScreen)
        m_hideSettingsTimer->start();
}

// Called when the pointer has rested for 3 seconds in full screen. The next movement brings the
// controls back through pointerMoved.
void AirDeviceRecorderWindow::hideSettings()
{
    m_hideSettingsTimer->stop();
    m_settingCV->hide();
    closeSettingMenu();
}

bool AirDeviceRecorderWindow::settingsHidePending() const
{
    return m_hideSettingsTimer->isActive();
}

void AirDeviceRecorderWindow::setExportQuality(int quality)
{
    m_exportQuality = quality;
    updateSettingMenu();
}

// The menu object and its handlers are made once; later calls replace the items, after a change of
// language or quality. The handlers hold the window weakly, since the menu may call them late.
void AirDeviceRecorderWindow::updateSettingMenu()
{
    using namespace ui::popmenu;
    if (!m_settingMenu) {
        m_settingMenu = PopMenu::menu();
        QPointer<AirDeviceRecorderWindow> weak(this);
        m_settingMenu->setComplention([weak](PopMenu* menu, qint64 group, const QString&) {
            if (weak)
                weak->settingMenuChose(menu, group);
        });
        m_settingMenu->setHiddenHander([weak](PopMenu*) {
            if (weak)
                weak->setSettingIconsAlpha(1.0);
        });
    }
    const QVariantList order{itemForTitle(recorderText("On Top"), QString(), false, true, QString()),
                             itemForTitle(recorderText("On Bottom"), QString(), false, true, QString())};
    // Every Linux machine takes the 720P choice.
    const QVariantList quality{itemForTitle(QStringLiteral("720P"), QString(), m_exportQuality == 2, true, QString())};
    // The position in this list is the group number settingMenuChose receives: 0 for the order, 1
    // for the quality.
    m_settingMenu->setItems({groupForGroupTitle(recorderText("iOS Screen Order"), order),
                             groupForGroupTitle(recorderText("Quality"), quality)});
    // Items have just been replaced, so a lock set when recording began has to be applied to the
    // new ones.
    if (m_settingsLocked)
        lockSettingMenu();
    m_settingMenu->hidden();
}

void AirDeviceRecorderWindow::lockSettingMenu()
{
    // Remembered even when no menu exists yet; updateSettingMenu then locks the menu it makes.
    m_settingsLocked = true;
    if (!m_settingMenu)
        return;
    m_settingMenu->setEditEnable(false);
    m_settingMenu->setItemWithTitle(recorderText("On Top"), true);
    m_settingMenu->setItemWithTitle(recorderText("On Bottom"), true);
}

// Group 0 changes the window's place among the others, where index 0 is "On Top". Group 1 has a
// single entry, so choosing it always sets quality 2. Other groups are ignored.
void AirDeviceRecorderWindow::settingMenuChose(PopMenu* menu, qint64 group)
{
    closeSettingMenu();
    if (group == 1) {
        setExportQuality(2);
        return;
    }
    if (group != 0)
        return;
    // On top of the other windows, or among them.
    const bool onTop = menu->indexOfSelectedForGroup(0) == 0;
    changeWindowFlags(windowFlags().setFlag(Qt::WindowStaysOnTopHint, onTop));
}

void AirDeviceRecorderWindow::changeWindowFlags(Qt::WindowFlags flags)
{
    // QWidget::setWindowFlags makes the window again, hidden until shown anew: the
    // shown window is told instead, and stays shown, answerable and where it is.
    overrideWindowFlags(flags);
    // Before the native window exists there is nothing to tell: it takes the overridden flags when
    // it is created.
    if (QWindow* handle = windowHandle())
        handle->setFlags(flags);
}

// A second press on the button closes the open menu. The icons are dimmed while it shows and
// restored by the hidden handler.
void AirDeviceRecorderWindow::settingAction()
{
    if (m_settingMenu && m_settingMenu->isVisible()) {
        closeSettingMenu();
        return;
    }
    if (!m_settingMenu)
        updateSettingMenu();
    m_settingMenu->showInView(m_settingIV);
    setSettingIconsAlpha(0.5);
}

void AirDeviceRecorderWindow::closeSettingMenu()
{
    // Hiding tells the hidden handler, which brings the icons back.
    if (m_settingMenu)
        m_settingMenu->hidden();
}

void AirDeviceRecorderWindow::setSettingIconsAlpha(double alpha)
{
    m_settingIconsAlpha = alpha;
    ui::setViewOpacity(m_settingIV, alpha);
    ui::setViewOpacity(m_selectIV, alpha);
}

void AirDeviceRecorderWindow::showRecorderFileList()
{
    if (m_showFilelistHandle)
        m_showFilelistHandle();
}

void AirDeviceRecorderWindow::showProcessAlert(bool shown)
{
    m_processAlertContentView->setVisible(shown);
    // A busy bar runs while it has no range.
    m_indicator->setRange(0, shown ? 0 : 1);
    if (shown)
        m_processAlertContentView->raise();
}

// Shows the window, then attaches it to the sender. The device must already have its session: it
// is read once here, and without one installHandlers returns and neither picture nor sound
// arrives. A null device leaves the window shown and unattached.
void AirDeviceRecorderWindow::startWithDevice(AirDevice* device)
{
    show();
    raise();
    activateWindow();
    if (!device)
        return;
    m_device = device;
    m_deviceControl = device->deviceControl();
    updateTitle();
    installHandlers();
}

void AirDeviceRecorderWindow::installHandlers()
{
    DeviceControl* session = m_deviceControl;
    if (!session)
        return;
    // The handlers run on the stream's and the sound's threads; they hold the window
    // weakly and hop to the main thread for anything that touches widgets.
    QPointer<AirDeviceRecorderWindow> weak(this);
    session->connectHander = [weak](DeviceControl*, bool connected) {
        if (weak)
            weak->connectionChanged(connected);
    };
    session->audioConnectHander = [weak](DeviceControl*, bool connected, int, int, int, int) {
        if (weak)
            weak->audioConnectChanged(connected);
    };
    // The gate is shared by the picture and sound handlers and outlives the window if a thread
    // still holds it. Its lock is held for the whole call into the window, so that removeHandlers
    // can wait for a call in progress and shut out later ones.
    m_gate = std::make_shared<HanderGate>();
    m_gate->window = this;
    session->setVideoBufferHander([gate = m_gate](DeviceControl*, const std::shared_ptr<media::PixelBuffer>& picture) {
        std::lock_guard guard(gate->lock);
        if (gate->window && picture)
            gate->window->receivedPicture(BufferObject::objectForPixbuffer(picture));
    });
    session->setAudioHander([gate = m_gate](DeviceControl*, const QByteArray& pcm, uint32_t, double) {
        std::lock_guard guard(gate->lock);
        if (gate->window)
            gate->window->receivedSound(pcm);
    });
}

// After this returns, no picture or sound handler is running inside the window or can enter it. It
// must not be called with m_segmentLock or m_playLock held: receivedSound takes both while it
// holds the gate's lock, and the two threads would wait for each other. A repeated call does no
// harm.
void AirDeviceRecorderWindow::removeHandlers()
{
    if (m_gate) {
        std::lock_guard guard(m_gate->lock);
        m_gate->window = nullptr;
    }
    if (DeviceControl* session = m_deviceControl) {
        session->connectHander = nullptr;
        session->audioConnectHander = nullptr;
        session->setVideoBufferHander(nullptr);
        session->setAudioHander(nullptr);
    }
    m_deviceControl = nullptr;
    m_device = nullptr;
}

// The waiting notice and the picture replace each other: exactly one of them is set visible.
void AirDeviceRecorderWindow::setDidConnect(bool connected)
{
    m_didConnect = connected;
    m_alertMessageTF->setVisible(!connected);
    m_playerView->setVisible(connected);
    updateRecordButtons();
}

// Derives every control's state from the flags, so it has to be called after any of them changes.
// A finished window cannot record again, pausing needs a running recording, and the sound controls
// are locked while recording or processing.
void AirDeviceRecorderWindow::updateRecordButtons()
{
    m_audioRecordBtn->setEnabled(!m_isProcessing && !m_finished);
    m_pauseBtn->setEnabled(isRecording() && !m_isProcessing);
    m_volumeBtn->setEnabled(!isRecording() && !m_isProcessing);
    m_volumePV->setEnabled(!isRecording() && !m_isProcessing);
    m_audioRecordTimeLbl->setEnabled(m_didConnect);
}

void AirDeviceRecorderWindow::connectionChanged(bool connected)
{
    // While a recording is being written the loss of the sender changes nothing: the files are
    // already on their way.
    if (m_isProcessing)
        return;
    setDidConnect(connected);
    if (connected)
        return;
    // A recording cut short asks the user whether to keep it; without one the window simply ends.
    if (isRecording())
        interrupted();
    else
        exit();
}

std::shared_ptr<BufferObject> AirDeviceRecorderWindow::videoBuffer() const
{
    // The caller gets its own reference, so the picture stays alive after the lock is released
    // even if a newer one replaces it.
    std::lock_guard guard(m_bufferLock);
    return m_videoBuffer;
}

// Runs on the stream's thread. It stores the picture, replacing one nobody has taken yet, and
// posts the drawing and sizing to the main thread. Recording reads the same stored picture at its
// own pace.
void AirDeviceRecorderWindow::receivedPicture(const std::shared_ptr<BufferObject>& object)
{
    // Set when a recording stops, so that the picture written last is not replaced while the files
    // are finished.
    if (m_stopRender)
        return;
    {
        std::lock_guard guard(m_bufferLock);
        m_videoBuffer = object;
    }
    const QSizeF size(object->pixBuffer()->width(), object->pixBuffer()->height());
    QPointer<AirDeviceRecorderWindow> weak(this);
    foundation::postTo(this, [weak, size] {
        if (!weak)
            return;
        AirDeviceRecorderWindow* self = weak;
        // The preview draws at most twelve times a second; the last picture of a
        // burst is drawn by the delayed redraw.
        self->m_redrawTimer->stop();
        if (now() - self->m_lastRenderTimeInterval > kPreviewInterval && !self->isMinimized())
            self->updatePlayview();
        else
            self->m_redrawTimer->start(int(kPreviewInterval * 1000));
        // During a recording the size stays fixed.
        if (size != self->m_videoSize && !self->isRecording()) {
            self->m_videoSize = size;
            self->resetSize();
        }
    });
}

void AirDeviceRecorderWindow::updatePlayview()
{
    const auto buffer = videoBuffer();
    if (!buffer || isMinimized() || m_stopRender)
        return;
    m_playerView->display(buffer);
    // Noted only after a real drawing; returns above leave the old time, so the next picture is
    // not held back by one that was never drawn.
    m_lastRenderTimeInterval = now();
}

// Fits the window to a new picture size: small pictures are shown at their own size and larger
// ones are shrunk, never enlarged. With 1920x1000 left inside the decorations, a 1080x2160 picture
// is scaled by 1000 / 2160 and shown at 500x1000.
void AirDeviceRecorderWindow::resetSize()
{
    if (m_videoSize.isEmpty())
        return;
    setDidConnect(true);
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? (isFullScreen() ? screen->geometry() : screen->availableGeometry()) : QRect();
    // The window manager draws its title bar and borders around the picture: the
    // window with them is what fits the screen, or a phone held upright on a screen
    // no taller than its picture would lose its bottom, and the controls there.
    const QSize decorations = isFullScreen() ? QSize() : frameGeometry().size() - geometry().size();
    const QSizeF room = QSizeF(area.size() - decorations);
    QSizeF size = m_videoSize;
    if (!area.isEmpty() && (size.width() > room.width() || size.height() > room.height())) {
        const double scale = std::min(room.width() / size.width(), room.height() / size.height());
        size = QSizeF(std::round(size.width() * scale), std::round(size.height() * scale));
    }
    if (!isFullScreen()) {
        // Both sizes are noted before the resize, because resizeEvent uses them to tell the window
        // manager's late report of the old size from a resize by the user.
        m_sizeBeforePicture = this->size();
        m_pictureWindowSize = size.toSize();
        resize(m_pictureWindowSize);
        placeOnScreen();
    }
    updateRecordButtons();
}

void AirDeviceRecorderWindow::placeOnScreen()
{
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    QWindow* handle = windowHandle();
    const QMargins frame = handle ? handle->frameMargins() : QMargins();
    // The first picture can come before the window manager has framed the
    // window it was just asked to show: the place asked for then is lost or
    // taken for the window without its frame (its title bar, and the close
    // button, above the screen), so it is asked again once the frame is known.
    m_placeWhenFramed = frame.isNull();
    // Watches for the expose event that tells when to try again. Qt keeps one registration per
    // filter object, so repeated calls do not add up.
    if (handle && m_placeWhenFramed)
        handle->installEventFilter(this);
    // Centred across the usable screen area and placed at its top, with the frame's side borders
    // counted in: a window 500 wide without borders on an area 1920 wide starts at 710.
    if (!area.isEmpty())
        move(area.x() + (area.width() - width() - frame.left() - frame.right()) / 2, area.y());
}

// Repeats the placing once the frame's margins are known. placeOnScreen clears m_placeWhenFramed
// before it moves the window, so the move event this causes ends at the test below instead of
// going round again.
void AirDeviceRecorderWindow::placeAgainIfFramed()
{
    if (!m_placeWhenFramed || !isVisible() || isFullScreen() || !windowHandle() ||
        windowHandle()->frameMargins().isNull())
        return;
    // The size too fits the screen with the frame; a recording keeps its size.
    if (isRecording())
        placeOnScreen();
    else
        resetSize();
}

bool AirDeviceRecorderWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == windowHandle() && event->type() == QEvent::Expose && windowHandle()->isExposed())
        placeAgainIfFramed();
    // The event is passed on, never swallowed: the window still needs its expose.
    return QWidget::eventFilter(watched, event);
}

void AirDeviceRecorderWindow::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    placeAgainIfFramed();
}

// --- live sound

void AirDeviceRecorderWindow::audioConnectChanged(bool connected)
{
    bool playing;
    {
        // receivedSound reads the same two members on the sound's thread, so they are read
        // together under the lock.
        std::lock_guard guard(m_playLock);
        playing = m_audioBufferPlayer || m_didInitAudioPlay;
    }
    // Each call toggles the play-out, as the sender announces and ends its streams.
    if (playing)
        stopAudioPlay();
    else
        startAudioPlay();
    // A recording gets one sound segment per stretch of connected sound: the end of a stream
    // closes the segment and the next stream opens another at its own start time.
    if (isRecording()) {
        if (connected)
            startAudioRecord();
        else
            stopAudioRecord();
    }
}

// Keeps the flag, the button's check mark and the audible level in step; code that changes the
// flag alone has to end here.
void AirDeviceRecorderWindow::setAudioEnable(bool enabled)
{
    m_audioEnable = enabled;
    m_volumeBtn->setChecked(enabled);
    applyLevel();
}

void AirDeviceRecorderWindow::volumeSliderChanged(float value)
{
    // Written only when it differs, so a value that came from the slider itself is not set on it
    // again.
    if (m_volumePV->currentValue() != value)
        m_volumePV->setCurrentValue(value);
    // Below 0.001 counts as off: dragging to 0 turns the sound off and dragging back to 0.5 turns
    // it on. Other moves change the level alone.
    if (value < 0.001f && m_audioEnable)
        setAudioEnable(false);
    else if (value >= 0.001f && !m_audioEnable)
        setAudioEnable(true);
    else
        applyLevel();
}

void AirDeviceRecorderWindow::audioVolumeAction()
{
    // The level is remembered before muting: from 0.6 the slider drops to 0, and the next press
    // brings 0.6 back.
    if (m_audioEnable)
        m_latestVolume = m_volumePV->currentValue();
    // Flipped before the slider moves. Should the slider report the new value, volumeSliderChanged
    // then finds flag and value in agreement and does not flip it back. For the same reason the
    // restored level is at least 0.001.
    m_audioEnable = !m_audioEnable;
    m_volumePV->setCurrentValue(m_audioEnable ? std::max(m_latestVolume, 0.001f) : 0.0f);
    setAudioEnable(m_audioEnable);
}

void AirDeviceRecorderWindow::applyLevel()
{
    // The controls set the level the sender is heard at, not only what they show.
    m_liveLevel = m_audioEnable ? std::clamp(m_volumePV->currentValue(), 0.0f, 1.0f) : 0.0f;
}

// Starts play-out with the format the session announced; a value that is not positive falls back
// to 44100 Hz, 352 frames per packet, 2 channels or 16 bits. Without a session it does nothing.
void AirDeviceRecorderWindow::startAudioPlay()
{
    DeviceControl* session = m_deviceControl;
    if (!session)
        return;
    const double sampleRate = session->a_samplerate > 0 ? session->a_samplerate : 44100;
    const double frameSize = session->a_frame_size > 0 ? session->a_frame_size : 352;
    const uint32_t channels = session->a_channels > 0 ? uint32_t(session->a_channels) : 2;
    const uint32_t bits = session->a_bits > 0 ? uint32_t(session->a_bits) : 16;
    {
        std::lock_guard guard(m_playLock);
        // Set before the player exists, so packets arriving meanwhile do not ask for a second one.
        // The clock and the packet count start together here, since the drift correction in
        // receivedSound compares them.
        m_didInitAudioPlay = true;
        m_audioBeginTI = now();
        m_packetIndex = 0;
        m_bufferQueue.clear();
        m_cacheData.clear();
        m_usedIndex = 0;
        m_sampleRate = sampleRate;
        m_frameSize = frameSize;
        m_bits = bits;
    }
    auto player = std::make_unique<AudioUnitPlayer>(sampleRate, channels, bits, uint32_t(frameSize));
    // The block runs on the sound device's thread with a plain pointer to the window, so the
    // player has to be stopped before the window goes; the destructor and closeEvent see to it.
    player->setBlock([this](AudioUnitPlayer*, uint32_t*, const double*, uint32_t, uint32_t,
                            AudioUnitPlayer::AudioBufferList* buffers) {
        for (uint32_t i = 0; i < buffers->mNumberBuffers; ++i)
            render(buffers->mBuffers[i].mData, buffers->mBuffers[i].mDataByteSize);
        return int32_t(0);
    });
    // Started without the play lock: a sound server asks for the first sound (the
    // render block, which takes that lock) before the start returns.
    // Without a sound device the picture still shows and the recording still has its sound.
    if (!player->start())
        qInfo("Mirroring receiver: no sound device, the sender's sound is not played");
    {
        std::lock_guard guard(m_playLock);
        // After the swap, player holds the one that was there before, if there was one.
        std::swap(m_audioBufferPlayer, player);
    }
    // A player this one replaces is stopped outside the lock, as in stopAudioPlay.
    if (player)
        player->finished();
}

// Takes the player out under the lock and stops it afterwards. From that moment the queue stays
// empty, because receivedSound adds to it only while there is a player.
void AirDeviceRecorderWindow::stopAudioPlay()
{
    std::unique_ptr<AudioUnitPlayer> player;
    {
        std::lock_guard guard(m_playLock);
        player = std::move(m_audioBufferPlayer);
        m_didInitAudioPlay = false;
        m_bufferQueue.clear();
    }
    // Stopped outside the lock: the device's thread may be waiting for it in the render block.
    if (player) {
        player->stop();
        player->finished();
    }
}

// Scales the copy handed to the sound device. The packets and the recording keep their full level,
// so turning the sound down does not quiet the recorded file.
void AirDeviceRecorderWindow::applyLiveLevel(char* data, qsizetype bytes) const
{
    const float level = m_liveLevel;
    if (level >= 1.0f)
        return;
    if (level <= 0.0f) {
        std::memset(data, 0, size_t(bytes));
        return;
    }
    // The receiver decodes to 16-bit samples; chunks hold whole frames.
    if (m_bits != 16)
        return;
    // Each 16-bit sample is read and written through memcpy because the buffer need not be
    // aligned. At level 0.5 a sample of 1001 becomes 501; the level is below 1 here, so the result
    // cannot overflow.
    for (qsizetype i = 0; i + 1 < bytes; i += 2) {
        int16_t sample;
        std::memcpy(&sample, data + i, 2);
        sample = int16_t(std::lround(sample * level));
        std::memcpy(data + i, &sample, 2);
    }
}

// Fills the device's buffer from as many packets as it takes and keeps the place in the last one.
// With packets of 1408 bytes (352 frames of 4 bytes), a request for 2048 uses one packet and 640
// bytes of the next, and the following call goes on with the remaining 768.
int32_t AirDeviceRecorderWindow::render(void* data, uint32_t bytes)
{
    auto* out = static_cast<char*>(data);
    uint32_t filled = 0;
    while (filled < bytes) {
        if (m_usedIndex >= m_cacheData.size()) {
            // Locked only to fetch a packet, not while copying, so the thread that delivers sound
            // is held up as little as possible.
            std::lock_guard guard(m_playLock);
            if (m_bufferQueue.isEmpty())
                return 0; // the rest stays silent
            m_cacheData = m_bufferQueue.takeFirst();
            m_usedIndex = 0;
        }
        const qsizetype count = std::min<qsizetype>(bytes - filled, m_cacheData.size() - m_usedIndex);
        std::memcpy(out + filled, m_cacheData.constData() + m_usedIndex, size_t(count));
        applyLiveLevel(out + filled, count);
        m_usedIndex += count;
        filled += uint32_t(count);
    }
    return 0;
}

// Takes one packet on the sound's thread: starts play-out if none runs, adds the packet to the
// recording, then queues it for the device. Recording comes before the drift correction, so a
// packet dropped from play-out is still recorded.
void AirDeviceRecorderWindow::receivedSound(const QByteArray& pcm)
{
    DeviceControl* session = m_deviceControl;
    bool start = false;
    {
        std::lock_guard guard(m_playLock);
        start = !m_audioBufferPlayer && !m_didInitAudioPlay && session && session->audioDidConnect();
    }
    if (start) {
        QPointer<AirDeviceRecorderWindow> weak(this);
        // Checked again on the main thread: several packets may have posted this before the first
        // of them starts the player.
        foundation::postTo(this, [weak] {
            if (weak && !weak->m_didInitAudioPlay)
                weak->startAudioPlay();
        });
    }
    {
        // The pause flag and the recorder are read under the lock that pauseAction and
        // stopAudioRecord take to change them, so a packet never goes to a recorder being closed.
        std::lock_guard guard(m_segmentLock);
        if (m_audioRecorder && !m_isPaused) {
            // The first packet of a segment takes the packets still waiting for play-out with it.
            if (m_audioRecorder->duration() == 0) {
                QList<QByteArray> datas;
                {
                    // m_playLock is taken inside m_segmentLock here. Code that needs both has to
                    // keep this order, or the two threads can block each other.
                    std::lock_guard playGuard(m_playLock);
                    datas = m_bufferQueue;
                }
                datas.append(pcm);
                m_audioRecorder->appendRemainDatas(datas);
            } else {
                m_audioRecorder->appendData(pcm);
            }
        }
    }
    std::lock_guard guard(m_playLock);
    // Drift correction: every 400 packets the count is held against the wall clock,
    // and packets that came late are dropped from the queue rather than played behind.
    if (m_packetIndex == 0)
        m_packetIndex = 1;
    if (m_packetIndex % 400 != 0) {
        ++m_packetIndex;
    } else {
        // How many packets should have come by now. At 44100 Hz and 352 frames per packet, 3.5
        // seconds make 438. If the count stands at 400 with 10 packets waiting, w is min(11, 38) =
        // 11: the 10 waiting packets and this one are dropped and the count becomes 411.
        const auto expected = uint64_t(std::llround((now() - m_audioBeginTI) * m_sampleRate / m_frameSize));
        if (m_packetIndex < expected) {
            if (m_enableAudioPlay) {
                const uint64_t w = std::min<uint64_t>(uint64_t(m_bufferQueue.size()) + 1, expected - m_packetIndex);
                m_packetIndex += w;
                for (uint64_t i = 1; i < w && !m_bufferQueue.isEmpty(); ++i)
                    m_bufferQueue.removeLast();
            } else {
                // With play-out switched off there is nothing to drop, so the packet is only
                // counted.
                m_packetIndex += 1;
            }
            return;
        }
        ++m_packetIndex;
    }
    if (m_enableAudioPlay && m_audioBufferPlayer)
        m_bufferQueue.append(pcm);
}

// --- recording

QSizeF AirDeviceRecorderWindow::recordSize(const QSizeF& sourceSize, int exportQuality)
{
    // Scales the shorter side to the target and never enlarges. For quality 2, 1920x1080 is
    // divided by 1.5 to 1280x720. A 640x480 source would grow to 960x720 and keeps its own size
    // instead. An empty size is taken as 1280x960.
    const QSizeF source = sourceSize.isEmpty() ? QSizeF(1280, 960) : sourceSize;
    const double target = exportQuality == 0 ? 4320 : exportQuality == 1 ? 1080 : 720;
    const float s = float(std::min(source.width(), source.height()) / target);
    QSizeF size(std::round(source.width() / s), std::round(source.height() / s));
    if (size.width() > source.width() || size.height() > source.height())
        size = source;
    // H.264 pictures have even sides: an odd side would be cut by the writer and stretch the picture.
    return QSizeF(double(int64_t(size.width()) & ~int64_t(1)), double(int64_t(size.height()) & ~int64_t(1)));
}

bool AirDeviceRecorderWindow::isRecording() const
{
    // The timer's existence is the recording state: startRecord makes it and stopAndMix deletes it
    // before anything else.
    return m_timer != nullptr;
}

QList<AirDeviceRecorderWindow::AudioSegment> AirDeviceRecorderWindow::audioFiles() const
{
    std::lock_guard guard(m_segmentLock);
    return m_audioFiles;
}

QString AirDeviceRecorderWindow::timeText() const
{
    return m_audioRecordTimeLbl->text();
}

// Starts or stops a recording. Starting needs a picture, since the video's size comes from it.
// Nothing is recorded until prepareRecording has an encoder; if that fails, the window stays as it
// was apart from the error notice.
void AirDeviceRecorderWindow::recordAction()
{
    closeSettingMenu();
    if (!m_audioRecordBtn->isEnabled())
        return;
    if (isRecording()) {
        m_redrawTimer->stop();
        // The window may be captured directly: stopAndMix checks its weak pointer before it calls
        // this.
        stopAndMix([this](const QString& video, const QString& mix, const QString& error) {
            combineVideo(video, mix, error);
        });
        m_audioRecordBtn->setText(recorderText("Record"));
        return;
    }
    const auto buffer = videoBuffer();
    if (!buffer || std::min(buffer->pixBuffer()->width(), buffer->pixBuffer()->height()) <= 0)
        return;
    // A fresh UUID and the current second make the name, so recordings do not overwrite each
    // other.
    const QString name = QStringLiteral("%1-%2")
                             .arg(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper())
                             .arg(QDateTime::currentSecsSinceEpoch());
    const QString extension =
        GeneralSettings::defaults().recordFileType() == 0 ? QStringLiteral("mp4") : QStringLiteral("mov");
    const QString videoPath = VEAudioRecorder::videoPathForName(name, extension);
    const QString audioPath = VEAudioRecorder::audioPathForName(name, QStringLiteral("wav"));
    QDir().mkpath(QFileInfo(videoPath).absolutePath());
    QDir().mkpath(QFileInfo(audioPath).absolutePath());
    if (!prepareRecording(videoPath, audioPath))
        return;
    startRecord();
    // The encoder's size is fixed by now, so the choices can no longer be changed.
    lockSettingMenu();
    m_audioRecordBtn->setText(recorderText("Stop"));
    // The window cannot be closed while it records, nor afterwards: it records once.
    // Its other decorations stay.
    Qt::WindowFlags flags = windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                            | Qt::WindowMaximizeButtonHint;
    changeWindowFlags(flags & ~(Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint));
    updateRecordButtons();
}

// Makes the encoder and resets what the last attempt may have left. On failure it shows the reason
// and returns false before touching the paths or the segment list.
bool AirDeviceRecorderWindow::prepareRecording(const QString& videoPath, const QString& audioPath)
{
    const QSizeF size = recordSize(m_videoSize, m_exportQuality);
    // The size comes from m_videoSize, which receivedPicture leaves alone during a recording. A
    // stored quality outside 0 to 2 is brought into that range.
    m_encoder = AVEncoder::encoderWithFilePath(videoPath, size, kFramesPerSecond,
                                               uint64_t(std::clamp(GeneralSettings::defaults().recordQuality(), 0, 2)));
    if (!m_encoder) {
        m_lastError = recorderText("The recording could not be started: the video file cannot be written.");
        qWarning("Mirroring receiver: the video encoder could not be made");
        m_alertMessageTF->setText(m_lastError);
        m_alertMessageTF->show();
        return false;
    }
    // One before the first frame: processImage counts up before it encodes, so the first picture
    // gets index 0.
    m_frameIndex = -1;
    m_encoder->setScaleType(1);
    m_encoder->startSession();
    m_videoPath = videoPath;
    m_baseAPath = audioPath;
    std::lock_guard guard(m_segmentLock);
    m_audioFiles.clear();
    return true;
}

void AirDeviceRecorderWindow::startRecord()
{
    if (m_timer)
        return;
    m_beginRecordTimeInterval = now();
    m_totalPauseTimeInterval = 0;
    m_lastFrameIndex = -1;
    m_timer = new QTimer(this);
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &QTimer::timeout, this, [this] { processImage(); });
    // 1000 / 20 gives a tick every 50 ms.
    m_timer->start(1000 / kFramesPerSecond);
    // Started before the first picture, while the frame index is still -1; startAudioRecord takes
    // that as 0, so sound and picture begin together. The direct call below then encodes the first
    // frame without waiting for a tick.
    startAudioRecord();
    processImage();
}

void AirDeviceRecorderWindow::processImage()
{
    if (m_isPaused)
        return;
    // The index follows the wall clock less the pauses: an early tick adds nothing,
    // a late one jumps ahead and the previous picture covers the gap.
    ++m_frameIndex;
    // The first frame skips the clock and is stamped 0.
    if (m_frameIndex != 0) {
        // 0.12 s after the start t is 2. A tick that counts up to 3 is early and is taken back to
        // 2; one that comes from 0 is late and goes straight to 2.
        const auto t = int64_t((now() - m_beginRecordTimeInterval - m_totalPauseTimeInterval) * kFramesPerSecond);
        if (m_frameIndex > t) {
            --m_frameIndex;
            return;
        }
        m_frameIndex = t;
    }
    const int64_t secs = m_frameIndex / kFramesPerSecond;
    const auto buffer = videoBuffer();
    // A picture already encoded is not sent again: it lasts until the next one. The index must
    // also have grown, so that no two frames share a time stamp.
    if (buffer && buffer != m_lastBuffer && m_lastFrameIndex < m_frameIndex) {
        m_lastBuffer = buffer;
        m_lastFrameIndex = m_frameIndex;
        // A holder of its own: the encoder stamps the time into the object it is given.
        m_encoder->encodeFrameWithBuffer(BufferObject::objectForPixbuffer(buffer->pixBuffer()),
                                         AVEncoder::Time{m_frameIndex, kFramesPerSecond});
    }
    TavloStatusBar::statusBar().updateRecordTime(secs, 4);
    m_audioRecordTimeLbl->setText(timeTextFor(secs));
}

// Encodes the latest picture once more at the final index. If the picture stood still from index
// 100 to 160, the video would otherwise end with its frame at 5 seconds instead of 8.
void AirDeviceRecorderWindow::processFinishedImage()
{
    // The last picture lasts until the stop.
    const auto buffer = videoBuffer();
    if (m_lastFrameIndex < m_frameIndex && buffer && m_encoder)
        m_encoder->encodeFrameWithBuffer(BufferObject::objectForPixbuffer(buffer->pixBuffer()),
                                         AVEncoder::Time{m_frameIndex, kFramesPerSecond});
    m_lastBuffer.reset();
    m_lastFrameIndex = -1;
}

// The length of a pause is added on resuming: paused from 10 to 13 s, the total grows by 3 and the
// frame index goes on where it stood. A stop during a pause needs no correction, since the index
// has not moved.
void AirDeviceRecorderWindow::pauseAction()
{
    closeSettingMenu();
    if (!isRecording())
        return;
    if (!m_isPaused)
        m_beginPauseTimeInterval = now();
    else
        m_totalPauseTimeInterval += now() - m_beginPauseTimeInterval;
    // Taken for the flag, which receivedSound reads on its own thread.
    std::lock_guard guard(m_segmentLock);
    m_isPaused = !m_isPaused;
    m_pauseBtn->setText(m_isPaused ? recorderText("Resume") : recorderText("Pause"));
}

// Opens a sound segment at the current frame index. Does nothing if one is open or the sender has
// no sound yet; audioConnectChanged calls it again when sound connects.
void AirDeviceRecorderWindow::startAudioRecord()
{
    DeviceControl* session = m_deviceControl;
    std::lock_guard guard(m_segmentLock);
    if (m_audioRecorder || !session || !session->audioDidConnect())
        return;
    m_startFrameIndex = std::max<int64_t>(m_frameIndex, 0);
    // Numbered by the segments finished so far: with a base of "x.wav" the first is "x-0.wav" and
    // the second "x-1.wav".
    const QString path = QStringLiteral("%1-%2.%3")
                             .arg(withoutExtension(m_baseAPath))
                             .arg(m_audioFiles.size())
                             .arg(QFileInfo(m_baseAPath).suffix());
    m_audioRecorder = std::make_unique<YVRecorder>(path, session->a_samplerate > 0 ? session->a_samplerate : 44100,
                                                   session->a_channels > 0 ? uint32_t(session->a_channels) : 2,
                                                   session->a_bits > 0 ? uint32_t(session->a_bits) : 16);
    // A recorder that could not open its file is kept: stopAudioRecord then lists a segment with
    // an empty path, which the mixing skips.
    if (!m_audioRecorder->isOpen())
        qWarning("Mirroring receiver: a sound segment could not be created: %s",
                 qUtf8Printable(m_audioRecorder->openError()));
}

// Moves the recorder out under the lock, which ends the delivery of packets to it, and closes the
// file outside, so the sound's thread does not wait for the disk.
void AirDeviceRecorderWindow::stopAudioRecord()
{
    std::unique_ptr<YVRecorder> recorder;
    {
        std::lock_guard guard(m_segmentLock);
        recorder = std::move(m_audioRecorder);
    }
    if (!recorder)
        return;
    const QString path = recorder->isOpen() ? YVRecorder::filePathFor(recorder->audioPath()) : QString();
    recorder->stopRecord();
    std::lock_guard guard(m_segmentLock);
    // Start and end are in seconds of the video: frames 45 to 100 give 2.25 to 5.0.
    m_audioFiles.append({path, double(m_startFrameIndex) / kFramesPerSecond, double(m_frameIndex) / kFramesPerSecond});
}

// Ends the recording, waits for the encoder and mixes the sound segments, then calls done with the
// video path, the mixed path (empty without segments) and the first error. The steps after the
// stop may finish later, so each checks that the window still exists.
void AirDeviceRecorderWindow::stopAndMix(
    std::function<void(const QString& video, const QString& mix, const QString& error)> done)
{
    // Deleted first: no tick can move the frame index any more, and the last picture and the last
    // segment below end at the same time.
    delete m_timer;
    m_timer = nullptr;
    processFinishedImage();
    stopAudioRecord();
    m_stopRender = true;
    m_enableAudioPlay = false;
    m_isProcessing = true;
    showProcessAlert(true);
    updateRecordButtons();
    // Shared because its own finish handler holds it, which keeps the encoder alive until it has
    // written the file. It is moved out after processFinishedImage, which still needs m_encoder.
    std::shared_ptr<AVEncoder> encoder = std::move(m_encoder);
    QPointer<AirDeviceRecorderWindow> weak(this);
    auto mix = [weak, done](const QString& video, const QString& encoderError) {
        if (!weak)
            return;
        const QList<AudioSegment> segments = weak->audioFiles();
        if (segments.isEmpty()) {
            done(video, QString(), encoderError);
            return;
        }
        // A first segment "x-0.wav" gives "x-0-final.m4a"; if that segment has no file, the base
        // path is used.
        const QString mixPath = withoutExtension(segments.first().path.isEmpty() ? weak->m_baseAPath
                                                                                   : segments.first().path)
            + QStringLiteral("-final.m4a");
        auto mixer = AudioMixManager::initWithAudioPath(mixPath);
        // Segments without a file are left out. The others pass on their start and length, so they
        // keep their place against the video.
        for (const AudioSegment& segment : segments)
            if (!segment.path.isEmpty() && QFileInfo::exists(segment.path))
                mixer->addAudioTrackWithFile(segment.path, segment.beginDuration,
                                             segment.endDuration - segment.beginDuration);
        // The mixer is captured by its own block, so that it lives until the export has ended.
        mixer->exportWithBlock([weak, done, video, mixPath, encoderError, mixer](const QString& path,
                                                                                  const QString& error) {
            if (!weak)
                return;
            if (!error.isEmpty())
                qWarning("Mirroring receiver: the recording's sound could not be mixed: %s", qUtf8Printable(error));
            // The encoder's error comes first; the mixer's is passed on when the encoder had none.
            done(video, path.isEmpty() ? mixPath : path, encoderError.isEmpty() ? error : encoderError);
        });
    };
    // Without an encoder there is no video, but the sound is still mixed and handed on with this
    // message.
    if (!encoder) {
        mix(QString(), recorderText("No video was recorded."));
        return;
    }
    encoder->finishSessionWithHander([mix, encoder](const QString& path, const QString& error) {
        if (!error.isEmpty())
            qWarning("Mirroring receiver: the recording's video was not written whole: %s", qUtf8Printable(error));
        mix(path, error);
    });
}

void AirDeviceRecorderWindow::combineVideo(const QString& video, const QString& mix, const QString& error)
{
    QPointer<AirDeviceRecorderWindow> weak(this);
    auto finish = [weak, video, mix, error](const QString& output, const QString& joinError) {
        if (!weak)
            return;
        AirDeviceRecorderWindow* self = weak;
        // The segments are temporary and go in either case; the mixed file holds their sound.
        self->removeSegments();
        // The joined file counts only if no earlier step failed either. Then the two parts are
        // deleted and the joined file is the sole result.
        if (joinError.isEmpty() && !output.isEmpty() && error.isEmpty()) {
            removeFile(video);
            removeFile(mix);
            self->complete(QUrl::fromLocalFile(output), QUrl(), QString());
        } else {
            // The join failed, or the encoder or the mixer did: the files are handed
            // on with the first error so the editor can say what went wrong.
            removeFile(output);
            const bool hasMix = !mix.isEmpty() && QFileInfo::exists(mix);
            self->complete(QFileInfo::exists(video) ? QUrl::fromLocalFile(video) : QUrl(),
                           hasMix ? QUrl::fromLocalFile(mix) : QUrl(), joinError.isEmpty() ? error : joinError);
        }
    };
    // With nothing to join, finish runs at once with an empty output. A recording without sound
    // takes this path and hands on the video alone, with an empty error if nothing failed.
    if (video.isEmpty() || mix.isEmpty() || !QFileInfo::exists(mix)) {
        finish(QString(), QString());
        return;
    }
    // Kept as a member, so that it outlives this call while the join runs.
    if (!m_combiner)
        m_combiner = std::make_unique<AVCombiner>();
    m_combiner->combinerWithVideoPath(video, mix, true, QStringLiteral("AVAssetExportPresetPassthrough"), nullptr,
                                      finish);
}

// Finishes the files as a normal stop does, then asks whether to keep them. The parts are joined
// only if the user chooses to save; otherwise they are deleted and the outcome is reported with
// empty addresses.
void AirDeviceRecorderWindow::interrupted()
{
    QPointer<AirDeviceRecorderWindow> weak(this);
    stopAndMix([weak](const QString& video, const QString& mix, const QString& error) {
        if (!weak)
            return;
        AirDeviceRecorderWindow* self = weak;
        self->m_audioRecordBtn->setText(recorderText("Record"));
        auto* alert = new ErrorAlertView(self);
        self->m_errorAlert = alert;
        alert->setFileURL(QUrl::fromLocalFile(video));
        alert->setAlertTitle(recorderText("Recording interrupted. Please check the connection. Do you want to save the clips?"));
        alert->setHander([weak, video, mix, error](int choice) {
            if (!weak)
                return;
            AirDeviceRecorderWindow* self = weak;
            self->m_audioRecordTimeLbl->setText(timeTextFor(0));
            if (choice == ErrorAlertView::Save) {
                self->combineVideo(video, mix, error);
            } else {
                // Not saved: nothing of the recording is kept.
                removeFile(video);
                removeFile(mix);
                self->removeSegments();
                self->complete(QUrl(), QUrl(), error);
            }
            self->m_isProcessing = false;
        });
        alert->showInView(self);
    });
}

void AirDeviceRecorderWindow::removeSegments()
{
    QList<AudioSegment> segments;
    {
        std::lock_guard guard(m_segmentLock);
        // Copied under the lock, so that the files are deleted without holding it.
        segments = m_audioFiles;
    }
    for (const AudioSegment& segment : segments)
        removeFile(segment.path);
}

// The common end of a recording. m_finished is set first, so that closeEvent accepts the close and
// the record button stays off. The completion runs before closeSoon, which hides the window.
void AirDeviceRecorderWindow::complete(const QUrl& video, const QUrl& audio, const QString& error)
{
    m_finished = true;
    showProcessAlert(false);
    updateRecordButtons();
    if (complention())
        complention()(video, audio, error);
    closeSoon();
}

void AirDeviceRecorderWindow::closeSoon()
{
    hide();
    QPointer<AirDeviceRecorderWindow> weak(this);
    // Closes 100 ms later, giving the callers up the stack time to return, and weakly, in case the
    // window is deleted before that.
    QTimer::singleShot(100, this, [weak] {
        if (weak)
            weak->close();
    });
}

// Ends the window from any state. A running recording is finished and saved first; an idle window
// reports empty results; one already finished does nothing.
void AirDeviceRecorderWindow::finishWithComplention(Complention hander)
{
    if (isRecording()) {
        // The outcome goes to the window's completion only.
        stopAndMix([this](const QString& video, const QString& mix, const QString& error) {
            combineVideo(video, mix, error);
        });
        return;
    }
    if (m_finished)
        return;
    // Set here and not in the posted call, so that a second request made in between is ignored.
    m_finished = true;
    QPointer<AirDeviceRecorderWindow> weak(this);
    foundation::postTo(this, [weak, hander] {
        if (!weak)
            return;
        if (hander)
            hander(QUrl(), QUrl(), QString());
        // Either callback may delete the window, which is why the weak pointer is tested again
        // after each one.
        if (weak && weak->complention())
            weak->complention()(QUrl(), QUrl(), QString());
        if (weak)
            weak->closeSoon();
    });
}

void AirDeviceRecorderWindow::exit()
{
    // The empty handler is enough: the window's own completion is told either way.
    finishWithComplention([](const QUrl&, const QUrl&, const QString&) {});
}

void AirDeviceRecorderWindow::closeEvent(QCloseEvent* event)
{
    // A visible window ends through the finish path, which closes it itself.
    if (!isHidden() && !m_finished) {
        event->ignore();
        // While files are being written a close request is ignored altogether; complete closes the
        // window afterwards.
        if (!m_isProcessing)
            exit();
        return;
    }
    closeSettingMenu();
    m_redrawTimer->stop();
    m_pointerTimer->stop();
    m_hideSettingsTimer->stop();
    m_enableAudioPlay = false;
    // Detached before play-out stops, as in the destructor: a packet arriving in between could
    // otherwise start a new player.
    removeHandlers();
    stopAudioPlay();
    event->accept();
}

} // namespace airplay
