#pragma once
// What the camera, device and audio recorder windows share, written once so
// that a mend reaches all three: their dark backdrop, pause and resume over
// their engine, the finish that asks a running recording to stop (its own end
// then reports through the completion) or reports at once that there is
// none, the close box of a visible window, the file-list button's handle,
// and the sound's switch and level.

#include "recorders/screen/Recorder.h"

#include <QString>
#include <QWidget>

#include <functional>

class RecorderWindow : public QWidget, public Recorder {
public:
    // --- Recorder
    void pauseRecording() override;
    void resumeRecording() override;
    void finishWithComplention(Complention hander) override;
    bool isRecording() const override { return m_isRecording; }
    bool isPausing() const override { return m_isPausing; }
    // Finishes with an empty callback.
    void exit();

    // The pause button: pauses a running recording, resumes a paused one.
    void pauseAction();
    void setShowFilelistHandle(std::function<void()> handle) { m_showFilelistHandle = std::move(handle); }
    void showFilelistAction();
    bool isClosable() const { return m_closable; }

    // The sound's switch: mutes, keeping the level to give back, or gives that level back.
    void audioVolumeAction();
    // The level control moved to `value` (0 to 1): the engine takes the level, and a level
    // dragged to nothing mutes, one dragged up again unmutes.
    void volumeSliderChanged(float value);
    void setAudioEnable(bool enabled);
    bool audioEnable() const { return m_audioEnable; }
    float latestVolume() const { return m_latestVolume; }
    // The level control's value (0 to 1).
    virtual float sliderValue() const = 0;

protected:
    // `name` is the window's object name, which its backdrop's style rule
    // selects: a rule naming the class would not match, as the class does not
    // declare itself to Qt's meta-object system.
    RecorderWindow(const QString& name, const QString& background, QWidget* parent);

    // The engine the window drives; none before its session opens.
    virtual bool hasEngine() const = 0;
    virtual void pauseEngine() = 0;
    virtual void resumeEngine() = 0;
    virtual void stopEngineRecording() = 0;
    virtual void stopEngineSession() = 0;
    // The pause button's look; `m_isPausing` is set before it is called.
    virtual void showPausing(bool pausing) = 0;
    // What must go before a pause or a finish acts (an open settings menu).
    virtual void hideMenus() {}
    // The level control shown at `value`, without reporting it as moved.
    virtual void showSliderValue(float value) = 0;
    // The level control's value to the engine, when there is one to take it.
    virtual void applyVolumeToChannels() = 0;
    // The sound switch's look.
    virtual void showAudioEnabled(bool enabled) = 0;

    void setIsPausing(bool pausing);
    // A visible window finishes (when it may) and stays for its owner to close it.
    void closeEvent(QCloseEvent* event) override;

    bool m_isRecording = false;
    bool m_isPausing = false;
    bool m_closable = true;
    bool m_audioEnable = true;
    float m_latestVolume = 1.0f;
    std::function<void()> m_showFilelistHandle;
};
