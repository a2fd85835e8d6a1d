#pragma once
// The one panel of the process in which a recording is scheduled: a start
// time of day and a recording length of 30 minutes, 60 minutes or a chosen
// number of hours, minutes and seconds. It stores nothing and starts
// nothing: "Done" hides it and hands both values to the caller's handler,
// in seconds, -1 for a section that is switched off. Its close button only
// hides it.

#include <QWidget>

#include <functional>

class BasePopView;
class QLabel;
class QPushButton;
class TimerInputView;

class RecordTimerWindow : public QWidget {
public:
    enum ControlType : quint64 { Custom = 0, Min30 = 1, Min60 = 2 };
    using Hander = std::function<void(qint64 start, qint64 duration)>;

    static RecordTimerWindow* window();

    void setStartControlEnabed(bool enabled);
    bool startControlEnabed() const { return m_startControlEnabed; }
    void setStartControlOpened(bool opened);
    bool startControlOpened() const { return m_startControlOpened; }
    void setDurationControlOpened(bool opened);
    bool durationControlOpened() const { return m_durationControlOpened; }
    void setControlType(quint64 type);
    quint64 controlType() const { return m_controlType; }

    void setStartTI(qint64 seconds);
    // -1 unless the start section is present and switched on.
    qint64 startTI() const;
    // Selects the pop-ups' hours (at most 23), minutes and seconds (at most 59); the choice stays.
    void setDuration(qint64 seconds);
    // -1 when switched off; 1800, 3600, or the pop-ups' time for a custom length.
    qint64 duration() const;

    void setHander(Hander hander) { m_hander = std::move(hander); }
    void setDisapperHander(std::function<void()> hander) { m_disapperHander = std::move(hander); }

    void startCVOpenAction();
    void durationOpenAction();
    void min30Action();
    void min60Action();
    void customAction();
    void doneAction();

    // The pop-ups' menu height on a screen whose visible frame is this high.
    static float menuHeightLimit(double visibleHeight);
    // "N Hour(s)", "N Min(s)", "N Second(s)" items of the three pop-ups.
    static QStringList popItems(int count, const QString& one, const QString& many);

    QWidget* startCTView() const { return m_startCTView; }
    QWidget* startCTTimerView() const { return m_startCTTimerView; }
    QWidget* durationCrontrolView() const { return m_durationCrontrolView; }
    QWidget* durationTimerView() const { return m_durationTimerView; }
    QWidget* customTimeView() const { return m_customTimeView; }
    QWidget* doneView() const { return m_doneView; }
    QLabel* durationCrontrolTitleLbl() const { return m_durationCrontrolTitleLbl; }
    QPushButton* doneBtn() const { return m_doneBtn; }
    TimerInputView* startTIInputView() const { return m_startTIInputView; }
    BasePopView* hourPopView() const { return m_hourPopView; }
    BasePopView* minPopView() const { return m_minPopView; }
    BasePopView* secPopView() const { return m_secPopView; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    RecordTimerWindow();
    ~RecordTimerWindow() override;
    void updateViews();
    void resetPopViews();
    void placeSwitch(QLabel* label, QPushButton* button);
    void styleSwitch(QPushButton* button, bool on);

    bool m_startControlEnabed = false;
    bool m_startControlOpened = false;
    bool m_durationControlOpened = false;
    quint64 m_controlType = Min30;
    Hander m_hander;
    std::function<void()> m_disapperHander;

    QLabel* m_titleLbl = nullptr;
    QWidget* m_startCTView = nullptr;
    QWidget* m_startCTTitleView = nullptr;
    QLabel* m_startCTTitleLbl = nullptr;
    QPushButton* m_startCTSwitch = nullptr;
    QWidget* m_startCTTimerView = nullptr;
    TimerInputView* m_startTIInputView = nullptr;
    QLabel* m_startCTDescLbl = nullptr;
    QWidget* m_durationCrontrolView = nullptr;
    QWidget* m_durationCTTitleView = nullptr;
    QLabel* m_durationCrontrolTitleLbl = nullptr;
    QPushButton* m_durationCrontrolSwitch = nullptr;
    QWidget* m_durationTimerView = nullptr;
    QPushButton* m_customBtn = nullptr;
    QPushButton* m_min30Btn = nullptr;
    QPushButton* m_min60Btn = nullptr;
    QLabel* m_durationCrontrolDescLbl = nullptr;
    QWidget* m_customTimeView = nullptr;
    BasePopView* m_hourPopView = nullptr;
    BasePopView* m_minPopView = nullptr;
    BasePopView* m_secPopView = nullptr;
    QWidget* m_doneView = nullptr;
    QPushButton* m_doneBtn = nullptr;
};
