#pragma once
// The "Speed Control" section of the inspector: the offered playback speeds
// as a step slider and as a drop-down list, and the clip's duration. The host
// (the transform tab for video clips, the sound tab for audio clips) gives it
// the speeds, then the clip's speed and duration; the section shows a speed
// without reporting it and reports each speed the user picks once, as a
// finished choice.

#include <QStringList>
#include <QWidget>

#include <functional>

class BasePopView;
class QLabel;
class ZStepSlider;

class VideoEdit_SpeedView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kOwnHeight = 87;

    explicit VideoEdit_SpeedView(QWidget* parent = nullptr);
    ~VideoEdit_SpeedView() override;

    // The five speeds both hosts offer, in slider order.
    static QStringList defaultSpeedValues();
    // The slider step of a speed: 0 at 0.25, else the whole part of (speed − 0.5) × 2 + 1.
    static qint64 stepOfSpeed(double speed);

    void setSpeedValueArr(const QStringList& values);
    const QStringList& speedValueArr() const { return speedValueArr_; }
    // Held to 0.25 … 2; selects the matching step and entry. Reports nothing.
    void setSpeed(double speed);
    double speed() const { return speed_; }
    void setSourceDuration(double seconds);
    double sourceDuration() const { return sourceDuration_; }

    // (panel, speed): a speed the user picked, after the panel shows it.
    std::function<void(VideoEdit_SpeedView*, double)> updateHandle;

    ZStepSlider* stepSlider() const { return stepSlider_; }
    BasePopView* speedPopView() const { return speedPopView_; }
    QLabel* timeValueLbl() const { return timeValueLbl_; }

    void updateLanguage();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void picked(qint64 index, bool fromList);

    QStringList speedValueArr_;
    double speed_ = 1;
    double sourceDuration_ = 0;
    QLabel* titleLbl_;
    QLabel* speedTitleLbl_;
    QLabel* timeTitleLbl_;
    BasePopView* speedPopView_;
    ZStepSlider* stepSlider_;
    QWidget* timeBGView_;
    QLabel* timeValueLbl_;
};
