// The screen recorder window's alerts: the system-sound prompt when a
// system-sound source is picked that the sound server cannot give, the
// minimised-window alert while one window is recorded, and the word that a
// sound source went while recording.
#include "recorders/screen/ScreenRecorderWindow.h"

#include "recorders/devices/ClosedAlertWindow.h"
#include "recorders/devices/SystemAlertWindow.h"
#include "shell/TavloStatusBar.h"
#include "uikit/Localized.h"

#include "platform/audio/AudioCaptureStream.h"

#include <QComboBox>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>

#include <algorithm>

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

QStringList ScreenRecorderWindow::sourcesLeft() const
{
    return m_recorder ? m_recorder->sourcesLeft() : QStringList();
}

void ScreenRecorderWindow::sourceLeft(const QString& reason)
{
    QString text = uikit::localizedString(QStringLiteral("While recording, %@. The recording goes on without it."));
    text.replace(QStringLiteral("%@"), reason);
    // Not modal: the control window's Stop and Pause stay within reach.
    QMessageBox* box = uikit::warningBox(uikit::localizedString(QStringLiteral("Screen Recording")), text, nullptr);
    box->setWindowModality(Qt::NonModal);
    box->setWindowFlag(Qt::WindowStaysOnTopHint);
    box->adjustSize();
    // Above the control window where there is room, else below it; always on its screen.
    if (m_controlWindow && m_controlWindow->isVisible()) {
        const QRect control = m_controlWindow->frameGeometry();
        const QScreen* screen = m_controlWindow->screen();
        const QRect area = screen ? screen->availableGeometry() : QRect(control.topLeft(), box->size());
        QPoint at(control.center().x() - box->width() / 2, control.top() - box->height() - 40);
        if (at.y() < area.top())
            at.setY(control.bottom() + 40);
        at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - box->width())));
        at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() - box->height())));
        box->move(at);
    }
    box->show();
    box->raise();
}
