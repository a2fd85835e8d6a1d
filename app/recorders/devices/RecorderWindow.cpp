/*
 * The state flags and the order of steps live here, while the derived windows supply the engine
 * and the controls through virtual hooks. Pausing from the button or from code ends in
 * pauseAction(), and exit() and the close box end in finishWithComplention(). The mute button and
 * the level control meet in setAudioEnable().
 */
#include "recorders/devices/RecorderWindow.h"

#include <QCloseEvent>

RecorderWindow::RecorderWindow(const QString& name, const QString& background, QWidget* parent) : QWidget(parent)
{
    setObjectName(name);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("QWidget#%1 { background-color: %2; }").arg(name, background));
}

void RecorderWindow::setIsPausing(bool pausing)
{
    m_isPausing = pausing;
    showPausing(pausing);
}

void RecorderWindow::pauseAction()
{
    hideMenus();
    if (!m_isRecording || !hasEngine())
        return;
    if (m_isPausing)
        resumeEngine();
    else
        pauseEngine();
    // Flipped last, as the branch above needs the old state.
    setIsPausing(!m_isPausing);
}

void RecorderWindow::pauseRecording()
{
    // pauseAction() toggles, so without this check a second pause request would resume the
    // recording.
    if (m_isRecording && !m_isPausing)
        pauseAction();
}

void RecorderWindow::resumeRecording()
{
    if (m_isRecording && m_isPausing)
        pauseAction();
}

void RecorderWindow::finishWithComplention(Complention hander)
{
    hideMenus();
    if (m_isRecording && hasEngine()) {
        // The recording's own end reports through `complention`; the given callback is not called.
        stopEngineRecording();
        return;
    }
    if (hasEngine())
        stopEngineSession();
    // With nothing recording, both the stored completion and the given callback get empty values.
    if (complention())
        complention()({}, {}, {});
    if (hander)
        hander({}, {}, {});
}

void RecorderWindow::exit()
{
    finishWithComplention([](const QUrl&, const QUrl&, const QString&) {});
}

void RecorderWindow::showFilelistAction()
{
    if (m_showFilelistHandle)
        m_showFilelistHandle();
}

void RecorderWindow::closeEvent(QCloseEvent* event)
{
    // A window already hidden falls through to the default close; a visible one that is not
    // closable ignores the request.
    if (isVisible()) {
        event->ignore();
        if (m_closable)
            exit();
        return;
    }
    QWidget::closeEvent(event);
}

void RecorderWindow::volumeSliderChanged(float value)
{
    // The level under which the sound counts as switched off.
    constexpr float kSilent = 0.001f;
    applyVolumeToChannels();
    // Acts only when the level crosses the limit, so further moves on the same side do not switch
    // again.
    if (m_audioEnable && value < kSilent)
        setAudioEnable(false);
    else if (!m_audioEnable && value >= kSilent)
        setAudioEnable(true);
}

void RecorderWindow::audioVolumeAction()
{
    // Saved before the control drops to 0: muting at 0.7 keeps 0.7, and the next press shows it
    // again. The engine comes last, once the control has its new value.
    if (m_audioEnable)
        m_latestVolume = sliderValue();
    setAudioEnable(!m_audioEnable);
    showSliderValue(m_audioEnable ? m_latestVolume : 0.0f);
    applyVolumeToChannels();
}

void RecorderWindow::setAudioEnable(bool enabled)
{
    m_audioEnable = enabled;
    showAudioEnabled(enabled);
}
