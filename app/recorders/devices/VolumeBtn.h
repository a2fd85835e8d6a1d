#pragma once
// A push button that shows whether a sound input is audible and, when
// clicked, opens a small panel with a volume slider just above itself,
// overlapping its top by 15 points; the next click anywhere outside the
// panel and the button closes it. Every change of the volume is reported
// through one callback with the slider's phase (0 press, 1 drag, 2 release;
// opening the panel reports the current volume with 2). A volume of 0.001
// or less mutes; the volume before muting comes back when it is unmuted.

#include "uikit/OutsideClickMonitor.h"

#include <QPushButton>

#include <functional>

class ProgressView;

class VolumeBtn : public QPushButton {
public:
    using ValueHander = std::function<void(float volume, int phase)>;

    explicit VolumeBtn(QWidget* parent = nullptr);
    ~VolumeBtn() override;

    void setVolume(float volume);
    float volume() const { return m_volume; }
    void setAudioEnabled(bool enabled);
    bool audioEnabled() const { return m_audioEnabled; }
    void setIsExpend(bool expend);
    bool isExpend() const { return m_isExpend; }
    float latestValue() const { return m_latestValue; }
    void setValueHander(ValueHander hander) { m_valueHander = std::move(hander); }

    void expendAction();
    void hiddenMenu();
    // The slider reported `value` in `phase` (public for the tests).
    void sliderMoved(float value, int phase);
    // A left press elsewhere (public for the tests): closes the panel unless it
    // falls on the panel or the button; `global` in screen coordinates.
    void pressedAt(const QPoint& global, bool otherApplication);

    QWidget* sliderWindow() const { return m_sliderWindow; }
    ProgressView* sliderView() const { return m_sliderView; }
    QString imageName() const { return m_imageName; }

private:
    void loadSliderView();

    bool m_audioEnabled = true;
    bool m_isExpend = false;
    float m_volume = 1.0f;
    float m_latestValue = 1.0f;
    ValueHander m_valueHander;
    QString m_imageName;
    QWidget* m_sliderWindow = nullptr;
    QWidget* m_sliderCV = nullptr;
    ProgressView* m_sliderView = nullptr;
    OutsideClickMonitor::Token m_monitor = 0;
};
