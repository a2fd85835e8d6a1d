#pragma once
// The speed view of the clip pop-over (the timeline's TrackPopView hosts it):
// a clip's playback speed on five steps, 0.25, 0.5, 1.0, 1.5 and 2.0, with
// up, down and reset buttons. It shows and reports; the host applies.

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class ZStepSlider;

class Track_SpeedPopView : public QWidget {
    Q_OBJECT
public:
    explicit Track_SpeedPopView(QWidget* parent = nullptr);

    // The speed of a slider step: 0.25 at step 0, else half the step's number.
    static double speedOfStep(qint64 step);
    static qint64 stepOfSpeed(double speed);
    // "%.1fx", or "%.2fx" at 0.25.
    static QString speedText(double speed);

    // Held to 0.25 … 2; the first speed given (1, while loading) is the
    // one the reset goes back to. Reports nothing.
    void setSpeed(double speed);
    double speed() const { return speed_; }
    double oldSpeed() const { return oldSpeed_; }

    void upBtnClicked();
    void downBtnClicked();
    void rebackBtnClicked();

    // (view, speed): every press and every step picked reports once, as a finished choice.
    std::function<void(Track_SpeedPopView*, double)> updateHandle;

    ZStepSlider* stepSlider() const { return stepSlider_; }
    QLabel* speedValueLbl() const { return speedValueLbl_; }
    QPushButton* upBtn() const { return upBtn_; }
    QPushButton* downBtn() const { return downBtn_; }
    QPushButton* rebackBtn() const { return rebackBtn_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void choose(double speed);

    double speed_ = 0;
    double oldSpeed_ = 0;
    QLabel* titleLbl_;
    QWidget* speedView_;
    QWidget* speedInfoView_;
    ZStepSlider* stepSlider_;
    QLabel* speedValueLbl_;
    QPushButton* upBtn_;
    QPushButton* downBtn_;
    QPushButton* rebackBtn_;
};
