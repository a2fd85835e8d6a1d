// The screen recorder window's two alerts: the system-sound prompt when a
// system-sound source is picked that the sound server cannot give, and the
// minimised-window alert while one window is recorded.
#include "recorders/screen/ScreenRecorderWindow.h"

#include "recorders/devices/ClosedAlertWindow.h"
#include "recorders/devices/SystemAlertWindow.h"
#include "shell/TavloStatusBar.h"

#include "platform/audio/AudioCaptureStream.h"

#include <QComboBox>
#include <QPointer>

namespace {

// The minimised-window alert on screen, for whichever recorder window showed it.
QPointer<ClosedAlertWindow>& shownClosedAlert()
{
    static QPointer<ClosedAlertWindow> alert;
    return alert;
}

} // namespace

void ScreenRecorderWindow::audioTypeChosen(int type)
{
    setRecordType(type);
    if (type != SystemSound && type != SystemSoundAndMicrophone)
        return;
    const auto available =
        m_platform ? m_platform->audioSourceAvailable : ScreenRecorder::Platform::system().audioSourceAvailable;
    if (available && available(audio::AudioCaptureStream::kSystemSoundSource, nullptr))
        return;
    SystemAlertWindow* alert = SystemAlertWindow::window();
    QPointer<ScreenRecorderWindow> self(this);
    alert->setHander([self](int choice) {
        SystemAlertWindow::handleChoice(choice);
        // As after any fix of the sound set-up, the recorder starts afresh.
        if (choice == 0 && self)
            self->exit();
    });
    alert->showForMenu(QRect(m_audio->mapToGlobal(QPoint(0, 0)), m_audio->size()));
    alert->raise();
}

void ScreenRecorderWindow::recordWindowVisibilityChanged(unsigned long, bool visible)
{
    QPointer<ClosedAlertWindow>& shown = shownClosedAlert();
    if (visible) {
        if (ClosedAlertWindow* alert = shown.data()) {
            alert->setHander({});
            alert->hidden();
            shown = nullptr;
        }
        if (m_recorder && m_recorder->isPaused())
            resumeRecording();
        return;
    }
    if (ClosedAlertWindow::didChooseContinue())
        return;
    pauseRecording();
    if (ClosedAlertWindow::didChoosePause())
        return;
    if (ClosedAlertWindow* old = shown.data())
        old->hide();
    ClosedAlertWindow* alert = ClosedAlertWindow::window();
    shown = alert;
    QPointer<ScreenRecorderWindow> self(this);
    alert->setHander([self](int choice) {
        shownClosedAlert() = nullptr;
        if (choice != 0 || !self)
            return;
        self->resumeRecording();
        TavloStatusBar::statusBar().setScreenPausing(false);
    });
    alert->show();
    alert->raise();
}
