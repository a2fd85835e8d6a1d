/*
 * Runs the sound recorder window around one VEAudioRecorder. start() makes the recorder and reads
 * the inputs; setAudioDevices() and setAudioDevice() pick one and open a session, whose result and
 * arriving levels switch the record button. audioRecord() starts a file and a clock, or stops the
 * file if one is being recorded. The recorder's completion reaches recordingFinished(), which
 * resets the state and reports through complention(). m_isRecording and m_menuLocked hold the
 * chosen input still meanwhile, and callbacks given to the recorder, watcher, timer and schedule
 * panel hold a QPointer because they may arrive after the window is gone.
 */
#include "recorders/devices/AudioRecorderWindow.h"

#include "recorders/RecorderText.h"
#include "recorders/devices/AudioPlotView.h"
#include "recorders/devices/RecordTimer.h"
#include "recorders/devices/RecordTimerWindow.h"
#include "recorders/devices/VEAudioRecorder.h"
#include "recorders/screen/AutoAudioCenter.h"
#include "recorders/screen/SSAudioDevice.h"

#include "platform/audio/SoundDeviceWatcher.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/BottomLeftFrame.h"
#include "shell/GeneralSettings.h"
#include "shell/TavloStatusBar.h"
#include "uikit/Localized.h"
#include "uikit/ProgressView.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>
#include <QWindow>

#include <cmath>

namespace {

void setImage(QPushButton* button, const QString& name)
{
    // The name is kept as a property because a QIcon made from a pixmap cannot tell which image it
    // came from.
    button->setProperty("imageName", name);
    button->setIcon(QIcon(ui::imageNamed(name)));
}

VEAudioRecorder::Device recorderDevice(const audio::SoundDeviceInfo& d)
{
    VEAudioRecorder::Device device;
    // The id is the sound server's name, not the readable text. setAudioDevice() compares it with
    // the chosen device's name to see whether the session already uses that input.
    device.id = d.name;
    device.name = d.description.isEmpty() ? d.name : d.description;
    device.channels = d.channels;
    device.sampleRate = d.sampleRate;
    return device;
}

bool sameDevice(const std::optional<audio::SoundDeviceInfo>& a, const std::optional<audio::SoundDeviceInfo>& b)
{
    // Only names are compared, so a changed description or sample rate does not make another
    // device. Two empty values count as the same.
    return a.has_value() == b.has_value() && (!a || a->name == b->name);
}

// Names handed out in this process: a recording started in the same second
// as one whose file is not written yet still gets a name of its own.
QSet<QString>& namesGiven()
{
    static QSet<QString> names;
    return names;
}

} // namespace

AudioRecorderWindow* AudioRecorderWindow::window()
{
    // Every call makes another window, and no pointer to it is kept here.
    return new AudioRecorderWindow;
}

AudioRecorderWindow::AudioRecorderWindow(DeviceSource devices, QWidget* parent)
    : RecorderWindow(QStringLiteral("AudioRecorderWindow"), QStringLiteral("#17161A"), parent),
      m_deviceSource(devices ? std::move(devices) : DeviceSource(&audio::SoundDevices::query))
{
    // Has to come first: the language and refresh calls below write to the widgets made here.
    buildInterface();
    // Devices plugged in or out anywhere; a fresh list each time.
    QPointer<AudioRecorderWindow> self(this);
    // The watcher's callback goes through the QPointer, so a late change of devices does not reach
    // a deleted window.
    m_watcher = std::make_unique<audio::SoundDeviceWatcher>([self] {
        if (self)
            self->connectDevice();
    });
    m_volumeBtn->setEnabled(false);
    m_volumePV->setEnabled(false);
    m_recordType = kRecordType;
    updateLanguage();
    // The observer is registered with this window as its owner, which is how the destructor
    // removes it; its handler holds a bare this.
    foundation::NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(uikit::kLocalizedLanguageUpdateNotificationKey),
        [this](const foundation::Notification&) { updateLanguage(); }, nullptr, this);
    m_timeSettingBtn->hide();
    refreshUI();
}

AudioRecorderWindow::~AudioRecorderWindow()
{
    foundation::NotificationCenter::defaultCenter().removeObserversOwnedBy(this);
    // Stopped early, so that no change of devices starts a session while the rest is taken down.
    m_watcher.reset();
    RecordTimerWindow::window()->hide();
    if (m_settingMenu)
        m_settingMenu->hide();
    if (m_timer)
        m_timer->stop();
    if (m_audioRecorder) {
        // The level handler is cleared before the session stops, so levels that arrive during the
        // stop are not passed to this window.
        m_audioRecorder->setPowerHander({});
        m_audioRecorder->stopSession();
    }
}

void AudioRecorderWindow::buildInterface()
{
    resize(420, 150);
    auto* layout = new QVBoxLayout(this);
    m_audioCV = new QWidget(this);
    auto* row = new QHBoxLayout(m_audioCV);
    row->setContentsMargins(0, 0, 0, 0);
    m_audioRecordBtn = new QPushButton(m_audioCV);
    m_audioRecordPauseBtn = new QPushButton(m_audioCV);
    m_audioPlotTime = new AudioPlotView(m_audioCV);
    m_audioPlotTime->setMinimumSize(120, 36);
    m_audioRecordTimeLbl = new QLabel(QStringLiteral("00:00:00"), m_audioCV);
    m_audioRecordTimeLbl->setStyleSheet(QStringLiteral("color: white;"));
    m_timeSettingBtn = new QPushButton(m_audioCV);
    m_filelistBtn = new QPushButton(m_audioCV);
    m_settingBtn = new QPushButton(m_audioCV);
    setImage(m_settingBtn, QStringLiteral("record_ic_setting"));
    for (QWidget* w : std::initializer_list<QWidget*>{m_audioRecordBtn, m_audioRecordPauseBtn, m_audioPlotTime,
                                                      m_audioRecordTimeLbl, m_timeSettingBtn, m_filelistBtn,
                                                      m_settingBtn})
        row->addWidget(w);
    row->setStretchFactor(m_audioPlotTime, 1);
    layout->addWidget(m_audioCV);

    auto* volumeRow = new QHBoxLayout;
    m_volumeBtn = new QPushButton(this);
    m_volumeBtn->setCheckable(true);
    m_volumePV = new ProgressView(this);
    m_volumePV->setMinimumSize(120, 20);
    volumeRow->addWidget(m_volumeBtn);
    volumeRow->addWidget(m_volumePV, 1);
    layout->addLayout(volumeRow);

    auto* muteRow = new QHBoxLayout;
    m_projectMuteBtn = new QPushButton(this);
    m_projectMuteLbl = new QLabel(this);
    muteRow->addWidget(m_projectMuteBtn);
    muteRow->addWidget(m_projectMuteLbl, 1);
    layout->addLayout(muteRow);

    m_audioRecordPauseBtn->hide();
    m_filelistBtn->hide();
    // These calls set images, texts and enabled states on widgets, so they come after all of them
    // exist. Recording stays disabled until a session reports success or a level arrives.
    setIsRecording(false);
    setIsPausing(false);
    setRecordEnabled(false);

    connect(m_audioRecordBtn, &QPushButton::clicked, this, [this] { audioRecord(); });
    connect(m_audioRecordPauseBtn, &QPushButton::clicked, this, [this] { pauseAction(); });
    connect(m_settingBtn, &QPushButton::clicked, this, [this] { settingAction(); });
    connect(m_volumeBtn, &QPushButton::clicked, this, [this] {
        // The menu is hidden first so that it does not stay open over the volume change.
        if (m_settingMenu)
            m_settingMenu->hide();
        audioVolumeAction();
    });
    connect(m_projectMuteBtn, &QPushButton::clicked, this, [this] { projectMuteBtnClicked(); });
    connect(m_timeSettingBtn, &QPushButton::clicked, this, [this] { durationControlAction(); });
    connect(m_filelistBtn, &QPushButton::clicked, this, [this] { showFilelistAction(); });
    m_volumePV->setValueHander([this](int, float value) { volumeSliderChanged(value); });
}

void AudioRecorderWindow::updateLanguage()
{
    m_filelistBtn->setToolTip(recorderText("File List"));
    m_filelistBtn->hide();
    m_timeSettingBtn->setToolTip(recorderText("Schedule Recording"));
    m_projectMuteLbl->setText(recorderText("Mute Project"));
    m_projectMuteLbl->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 222); font-size: 13px;"));
    setWindowTitle(recorderText("Audio Recording"));
    // Rebuilds the menu, since its heading is translated text too. The constructor's call is also
    // what first creates the menu.
    updateAudioDevicesMenu();
}

void AudioRecorderWindow::refreshUI()
{
    setImage(m_projectMuteBtn, GeneralSettings::defaults().isProjectMuteRecording() ? QStringLiteral("ic_checker_selected")
                                                                                    : QStringLiteral("ic_checker_unselect"));
}

// ---- start, devices

void AudioRecorderWindow::start()
{
    m_audioPlotTime->setColor(Qt::white);
    m_audioPlotTime->setGain(0.5f);
    m_audioPlotTime->setRollingHistoryLength(128);
    m_audioPlotTime->clear();
    m_volumePV->setCurrentValue(1.0f);
    m_latestVolume = 1.0f;
    m_audioRecorder = VEAudioRecorder::recorder();
    QPointer<AudioRecorderWindow> self(this);
    // Set before the devices are, because setAudioDevices() may open the session and levels can
    // follow from then on.
    m_audioRecorder->setPowerHander([self](const QByteArray& samples, float level) {
        if (self)
            self->levelArrived(samples, level);
    });
    // Each start begins without a time limit; one chosen earlier does not carry over.
    setRecordDuration(-1);
    setAudioDevices(allAudioDevices());
    setAudioEnable(true);
    show();
    raise();
}

std::vector<AudioRecorderWindow::Device> AudioRecorderWindow::allAudioDevices()
{
    const audio::SoundServerState state = m_deviceSource();
    // Remembered beside the returned list, because systemDefaultInput() needs it later. Both come
    // from the same query, so they describe one moment.
    m_defaultSource = state.defaultSource;
    std::vector<Device> inputs;
    // Sources that monitor an output are left out, as they carry what is being played and not a
    // microphone. Bluetooth inputs are left out as well.
    for (const Device& source : state.sources)
        if (source.monitorOf.isEmpty() && !SSAudioDevice::isBlueDevice(source))
            inputs.push_back(source);
    return inputs;
}

std::optional<AudioRecorderWindow::Device> AudioRecorderWindow::defaultInputOf(const std::vector<Device>& devices,
                                                                               const QString& defaultSource)
{
    // A default input the list leaves out (a Bluetooth headset) is not taken.
    for (const Device& d : devices)
        if (d.name == defaultSource)
            return d;
    // Falls back to the first input in the list. If the default is a headset that was filtered
    // out, the first remaining input is used; an empty list gives no device.
    if (!devices.empty())
        return devices.front();
    return std::nullopt;
}

std::optional<AudioRecorderWindow::Device> AudioRecorderWindow::systemDefaultInput() const
{
    return defaultInputOf(m_audioDevices, m_defaultSource);
}

void AudioRecorderWindow::setAudioDevices(const std::vector<Device>& devices)
{
    m_audioDevices = devices;
    std::optional<Device> still;
    // The current choice is looked up by name in the new list, so plugging in another device does
    // not change it. Only when it has vanished does the default take over.
    if (m_audioDevice)
        for (const Device& d : m_audioDevices)
            if (d.name == m_audioDevice->name)
                still = d;
    setAudioDevice(still ? still : systemDefaultInput());
}

void AudioRecorderWindow::setAudioDevice(const std::optional<Device>& device)
{
    const bool running = m_audioRecorder && m_audioRecorder->isRunning();
    // The same input with its session already running needs no restart; only the menu is rebuilt,
    // as the list around it may have changed.
    if (sameDevice(device, m_audioDevice) && device && (m_recordType & 3) == 0 && running) {
        updateAudioDevicesMenu();
        return;
    }
    // The input never changes during a recording.
    if ((m_audioRecorder && m_audioRecorder->isRecording()) || m_isRecording || m_audioCV->isHidden()) {
        updateAudioDevicesMenu();
        return;
    }
    // An empty argument means the default input. The result can still be empty when there are no
    // inputs, and the volume controls are then switched off.
    m_audioDevice = device ? device : systemDefaultInput();
    m_volumeBtn->setEnabled(m_audioDevice.has_value());
    m_volumePV->setEnabled(m_audioDevice.has_value());
    if (m_audioRecorder) {
        const auto& current = m_audioRecorder->device();
        if (!m_audioDevice) {
            // Nothing left to record from.
            m_audioRecorder->stopSession();
            // An input with a dead session is started again below, but with no input at all there
            // is nothing to start.
            setRecordEnabled(false);
        } else if (!current || current->id != m_audioDevice->name || !m_audioRecorder->isRunning()) {
            // Disabled until the session answers, so that a click in between cannot start a
            // recording on an input that is not open.
            setRecordEnabled(false);
            QPointer<AudioRecorderWindow> self(this);
            m_audioRecorder->startSessionWithAudio(recorderDevice(*m_audioDevice), [self](bool ok) {
                if (!self)
                    return;
                self->setRecordEnabled(ok);
                // The volume is sent again after each start, so the new session follows the slider
                // whatever the previous one was set to.
                if (self->m_audioRecorder)
                    self->m_audioRecorder->setVolume(self->sliderValue());
            });
        }
    }
    updateAudioDevicesMenu();
}

void AudioRecorderWindow::updateAudioDevicesMenu()
{
    if (!m_settingMenu) {
        m_settingMenu = new QMenu(this);
        connect(m_settingMenu, &QMenu::aboutToHide, this, [this] { m_settingBtn->setWindowOpacity(1.0); });
    }
    // The entries are made anew each time, as each captures its index in m_audioDevices. The menu
    // must therefore be rebuilt whenever that list changes, which setAudioDevices() ensures by
    // always ending in this method.
    m_settingMenu->clear();
    m_settingMenu->addSection(recorderText("Audio Sources") + QStringLiteral(" (%1)").arg(recorderText("More")));
    const int checked = menuCheckedIndex();
    for (size_t i = 0; i < m_audioDevices.size(); ++i) {
        QAction* action = m_settingMenu->addAction(m_audioDevices[i].description.isEmpty() ? m_audioDevices[i].name
                                                                                             : m_audioDevices[i].description);
        action->setCheckable(true);
        action->setChecked(int(i) == checked);
        action->setEnabled(!m_menuLocked);
        connect(action, &QAction::triggered, this, [this, i] { deviceMenuChose(int(i)); });
    }
    // A menu that was open is closed, so the user does not pick from entries that changed under
    // the pointer.
    m_settingMenu->hide();
}

QStringList AudioRecorderWindow::menuItems() const
{
    QStringList items;
    if (m_settingMenu)
        for (QAction* a : m_settingMenu->actions())
            if (!a->isSeparator())
                items << a->text();
    return items;
}

int AudioRecorderWindow::menuCheckedIndex() const
{
    // No entry is ticked without a device, or when either of the two lowest bits of m_recordType
    // is set.
    if (!m_audioDevice || (m_recordType & 3) != 0)
        return -1;
    for (size_t i = 0; i < m_audioDevices.size(); ++i)
        if (m_audioDevices[i].name == m_audioDevice->name)
            return int(i);
    return -1;
}

void AudioRecorderWindow::settingAction()
{
    // A second click on the button closes the menu instead of opening it again.
    if (m_settingMenu->isVisible()) {
        m_settingMenu->hide();
        return;
    }
    m_settingMenu->popup(m_settingBtn->mapToGlobal(QPoint(0, m_settingBtn->height())));
}

void AudioRecorderWindow::deviceMenuChose(int index)
{
    // The entries are disabled while locked, but a direct call to this method must be refused as
    // well.
    if (m_menuLocked)
        return;
    m_settingMenu->hide();
    // An index outside the list changes no device, yet the routing below is still applied.
    if (index >= 0 && size_t(index) < m_audioDevices.size()) {
        m_recordType = kRecordType;
        setAudioDevice(m_audioDevices[size_t(index)]);
    }
    applyRouting();
}

void AudioRecorderWindow::applyRouting()
{
    // Automatic routing records from the chosen input as it is and touches
    // no default device; only the devices a user chose in the preferences
    // are made the system's.
    const GeneralSettings& settings = GeneralSettings::defaults();
    if (settings.useAutoAudioSetting())
        return;
    AutoAudioCenter& center = AutoAudioCenter::defaultCenter();
    // A preferred device that is not found leaves the system's default as it is. The pointer
    // passed on refers to a local value, so it is valid only during the call.
    if (const auto input = settings.inputDevice())
        if (const auto device = center.deviceWithUID(input->uid, true))
            center.configInputSSAudio(&*device);
    if (const auto output = settings.outputDevice())
        if (const auto device = center.deviceWithUID(output->uid, false))
            center.configOutputAudio(&*device);
}

// ---- level, volume

void AudioRecorderWindow::levelArrived(const QByteArray& samples, float level)
{
    // The plot moves only while sound is being recorded; before that and during a pause, levels
    // still arrive but only decide whether recording is possible. The byte count is divided by the
    // size of a float to get the number of samples.
    if (!samples.isEmpty() && m_isRecording && !m_isPausing)
        m_audioPlotTime->updateBuffer(reinterpret_cast<const float*>(samples.constData()),
                                      int(samples.size() / qsizetype(sizeof(float))));
    // A level that is not a number says nothing about the input: it does not make it recordable.
    setRecordEnabled(std::isfinite(level / 100.0f));
}

void AudioRecorderWindow::setRecordEnabled(bool enabled)
{
    m_audioRecordBtn->setEnabled(enabled);
    // The volume controls also need a chosen input. The record button does not check for one here,
    // because audioRecord() does so itself.
    m_volumePV->setEnabled(enabled && m_audioDevice.has_value());
    m_volumeBtn->setEnabled(enabled && m_audioDevice.has_value());
}

bool AudioRecorderWindow::recordEnabled() const
{
    return m_audioRecordBtn->isEnabled();
}

float AudioRecorderWindow::sliderValue() const
{
    return m_volumePV->currentValue();
}

void AudioRecorderWindow::showSliderValue(float value)
{
    m_volumePV->setCurrentValue(value);
}

void AudioRecorderWindow::applyVolumeToChannels()
{
    // Does nothing before start(), when no recorder exists. The slider keeps its value, and the
    // session's start callback sends it later.
    if (m_audioRecorder)
        m_audioRecorder->setVolume(sliderValue());
}

void AudioRecorderWindow::showAudioEnabled(bool enabled)
{
    m_volumeBtn->setChecked(enabled);
    setImage(m_volumeBtn, enabled ? QStringLiteral("record_ic_sound") : QStringLiteral("record_ic_sound_none"));
}

void AudioRecorderWindow::projectMuteBtnClicked()
{
    GeneralSettings& settings = GeneralSettings::defaults();
    // The setting is changed first, because refreshUI() reads it back to pick the image, and the
    // block may read it too.
    settings.setIsProjectMuteRecording(!settings.isProjectMuteRecording());
    refreshUI();
    if (m_muteStatusBlock)
        m_muteStatusBlock();
}

// ---- recording

QString AudioRecorderWindow::recordingPathFor(const QString& folder, const QDateTime& when)
{
    const QDir dir(folder);
    const QString stem = when.toString(QStringLiteral("yyyyMMddHHmmss"));
    QString path = dir.filePath(stem + QStringLiteral(".m4a"));
    // If the plain name is taken, the numbered ones are tried from 2: stem.m4a, then stem-2.m4a,
    // then stem-3.m4a. Both the disk and the names already handed out are checked.
    for (int n = 2; QFileInfo::exists(path) || namesGiven().contains(path); ++n)
        path = dir.filePath(QStringLiteral("%1-%2.m4a").arg(stem).arg(n));
    // Names are never taken out of the set, so even a recording that left no file does not free
    // its name within this process.
    namesGiven().insert(path);
    return path;
}

void AudioRecorderWindow::audioRecord()
{
    if (m_settingMenu)
        m_settingMenu->hide();
    if (!m_audioRecordBtn->isEnabled() || !m_audioDevice || !m_audioRecorder)
        return;
    // The same button stops a running recording. Nothing is reset here: that waits for the
    // recorder's completion in recordingFinished().
    if (m_isRecording) {
        m_audioRecorder->stopRecording();
        return;
    }
    RecordTimerWindow::window()->hide();
    setIsPausing(false);
    // Set before the recorder starts, so that a change of devices from here on is refused by
    // setAudioDevice().
    setIsRecording(true);
    m_timer = RecordTimer::timer();
    // Locked before the menu is rebuilt, since the entries take their enabled state while they are
    // made.
    m_menuLocked = true;
    updateAudioDevicesMenu();

    const QString folder = GeneralSettings::defaults().defaultAudioPath();
    // The folder may not exist yet. Making one that is already there does no harm.
    QDir().mkpath(folder);
    const QString path = recordingPathFor(folder, QDateTime::currentDateTime());
    // The recorder ends the file at exactly the limit's length.
    m_audioRecorder->setMaxRecordedDuration(m_recordDuration > 0 ? double(m_recordDuration) : 0.0);
    // The editor names the project the window records for.
    m_audioRecorder->setUnfinishedNote(property("recordingProject").toString());
    QPointer<AudioRecorderWindow> self(this);
    m_audioRecorder->startRecordWithURL(QUrl::fromLocalFile(path), [self](const QUrl& file, const QString& error) {
        if (self)
            self->recordingFinished(file, error);
    });
    // Used only as an identity: clockTicked() compares this address with the current clock and
    // never reads through it, so it may outlive the clock.
    const RecordTimer* clock = m_timer.get();
    m_timer->startTimerWithBlock([self, clock](uint64_t) {
        if (self)
            self->clockTicked(clock);
    });
    if (m_startBlock)
        m_startBlock();
}

void AudioRecorderWindow::clockTicked(const RecordTimer* clock)
{
    // A tick of a clock already stopped (posted before its stop) is not this recording's.
    if (!m_isRecording || !clock || clock != m_timer.get() || !m_audioRecorder)
        return;
    // The time shown comes from the recorder's own duration and not from counting ticks, so late
    // or lost ticks add no error. Rounding down shows 9 at 9.98 s and 10 only once 10 s are
    // reached.
    const auto whole = qint64(std::floor(std::max(0.0, m_audioRecorder->duration())));
    TavloStatusBar::statusBar().updateRecordTime(whole, 8);
    m_audioRecordTimeLbl->setText(RecordTimer::clockText(whole));
    // With a limit of 10, the first tick at 10 s or more asks for a stop, in addition to the
    // maximum length given to the recorder.
    if (m_recordDuration > 0 && whole >= m_recordDuration)
        m_audioRecorder->stopRecording();
}

void AudioRecorderWindow::recordingFinished(const QUrl& file, const QString& error)
{
    // With m_timer empty, a tick already on its way no longer matches the current clock and is
    // dropped in clockTicked().
    if (m_timer) {
        m_timer->stop();
        m_timer.reset();
    }
    m_audioPlotTime->clear();
    // The limit holds for one recording: it is cleared here, and the time label goes back to zero
    // with it.
    setRecordDuration(-1);
    // Unlocked before the rebuild, so the new entries are enabled again.
    m_menuLocked = false;
    updateAudioDevicesMenu();
    setIsRecording(false);
    setIsPausing(false);
    // A recording that reached its limit is complete: that is no failure.
    const QString failure = error == VEAudioRecorder::kMaximumDurationReached ? QString() : error;
    // Comes last, after the flags are reset, so a handler that closes the window or records again
    // finds it idle.
    if (complention())
        complention()(QUrl(), file, failure);
}

void AudioRecorderWindow::hideMenus()
{
    if (m_settingMenu)
        m_settingMenu->hide();
}

void AudioRecorderWindow::pauseEngine()
{
    // Needs the recorder that start() makes; the three methods below have the same precondition.
    m_audioRecorder->pauseRecording();
}

void AudioRecorderWindow::resumeEngine()
{
    m_audioRecorder->resumeRecording();
}

void AudioRecorderWindow::stopEngineRecording()
{
    m_audioRecorder->stopRecording();
}

void AudioRecorderWindow::stopEngineSession()
{
    m_audioRecorder->stopSession();
}

void AudioRecorderWindow::closeEvent(QCloseEvent* event)
{
    // The editor hides the window before it closes it: that close reports nothing again.
    if (!isVisible()) {
        QWidget::closeEvent(event);
        return;
    }
    if (m_isRecording) {
        // The close is refused so that the recording can be finished first. The callback given is
        // empty, so this request itself reports nothing to its caller.
        event->ignore();
        finishWithComplention([](const QUrl&, const QUrl&, const QString&) {});
        return;
    }
    // Hidden before reporting, so if the handler closes the window again, that close takes the
    // first branch and does not report twice.
    hide();
    if (complention())
        complention()({}, {}, {});
    QWidget::closeEvent(event);
}

void AudioRecorderWindow::setIsRecording(bool recording)
{
    m_isRecording = recording;
    setImage(m_audioRecordBtn, recording ? QStringLiteral("record_btn_sound_stop") : QStringLiteral("record_btn_start"));
    m_audioRecordBtn->setText(recording ? recorderText("Stop") : recorderText("Record"));
    // There is nothing to pause outside a recording, so the button comes and goes with it.
    m_audioRecordPauseBtn->setVisible(recording);
}

void AudioRecorderWindow::showPausing(bool pausing)
{
    setImage(m_audioRecordPauseBtn,
             pausing ? QStringLiteral("record_btn_sound_resume") : QStringLiteral("record_btn_sound_pause"));
    m_audioRecordPauseBtn->setText(pausing ? recorderText("Resume") : recorderText("Pause"));
}

QString AudioRecorderWindow::timeText() const
{
    return m_audioRecordTimeLbl->text();
}

QString AudioRecorderWindow::timeSettingTitle() const
{
    return m_timeSettingBtn->text();
}

void AudioRecorderWindow::setRecordDuration(qint64 seconds)
{
    m_recordDuration = seconds;
    m_audioRecordTimeLbl->setText(QStringLiteral("00:00:00"));
    // Anything under 1 second, such as the -1 used for none, means no limit: the button then shows
    // only its icon. A limit of 90 shows its clock text in blue with the blue icon.
    if (seconds < 1) {
        m_timeSettingBtn->setText(QString());
        setImage(m_timeSettingBtn, QStringLiteral("record_ic_timing"));
    } else {
        m_timeSettingBtn->setText(RecordTimer::clockText(seconds));
        m_timeSettingBtn->setStyleSheet(QStringLiteral("color: #3B99FC; text-align: left;"));
        setImage(m_timeSettingBtn, QStringLiteral("record_ic_timing_blue_18"));
    }
}

void AudioRecorderWindow::durationControlAction()
{
    if (m_settingMenu)
        m_settingMenu->hide();
    RecordTimerWindow* schedule = RecordTimerWindow::window();
    // The button works as a switch: a second click closes the panel and leaves the limit
    // unchanged.
    if (schedule->isVisible()) {
        schedule->hide();
        return;
    }
    // The panel opens with the length last stored, while its length control is on only if a limit
    // is set for the next recording.
    schedule->setDuration(GeneralSettings::defaults().audioRecordDuration());
    schedule->setStartControlEnabed(false);
    schedule->setDurationControlOpened(m_recordDuration > 0);
    QPointer<AudioRecorderWindow> self(this);
    schedule->setHander([self](qint64, qint64 length) {
        // Here -1 means the limit was switched off. It is not stored, so the last length is
        // offered again next time. Storing does not depend on this window still being there.
        if (length != -1)
            GeneralSettings::defaults().setAudioRecordDuration(length);
        if (self)
            self->setRecordDuration(length);
    });
    // Above this window (the one panel of the process may still be transient for another recorder's).
    winId();
    // Asking for winId() creates the native window. Both windows need one, as windowHandle() can
    // be null before that and the line below uses both handles.
    schedule->winId();
    schedule->windowHandle()->setTransientParent(windowHandle());
    schedule->show();
    schedule->raise();
}

