#pragma once
// The countdown laid over the recording area just before a recording
// starts or resumes: the seconds left, a message under them and, when the
// floating controls cannot show, the status-bar mark telling the user where
// to stop later. It counts whole seconds of the wall clock; when the count
// runs out it takes itself away and then calls its handler, always in a
// later turn of the main thread than the tick that saw the end, and once
// only, whatever the length it was given.

#include <QRectF>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QTimer;

class TimerView : public QWidget {
public:
    // Seconds since 1970, as the countdown reads the wall clock.
    using Clock = std::function<double()>;

    static TimerView* view();
    explicit TimerView(QWidget* parent = nullptr);
    ~TimerView() override;

    // Places the view over `frame` (bottom-left, in the host's points) as the host's topmost child.
    void showInView(QWidget* host, const QRectF& frame);
    // Places the view again for a new area; it stays where it is among its siblings.
    void updateFrame(const QRectF& frame);
    // The frame the view takes for an area inside bounds: the area, grown
    // evenly to the panel where the panel does not fit, or the bounds
    // likewise when the area reaches outside them.
    static QRectF frameForRect(const QRectF& rect, const QRectF& bounds, const QSizeF& content);

    void startTimer();
    void setSeconds(qint64 seconds) { m_seconds = seconds; }
    qint64 seconds() const { return m_seconds; }
    void setHander(std::function<void()> hander) { m_hander = std::move(hander); }
    void setAlertString(const QString& text);
    void setAttributedAlertString(const QString& html);
    void setShowStatusBarIcon(bool show);
    bool showStatusBarIcon() const { return m_showStatusBarIcon; }
    bool isVisable() const { return parentWidget() != nullptr; }

    // The wall clock the count reads (tests hand in their own).
    void setClock(Clock clock) { m_clock = std::move(clock); }
    // One tick of the count, as the timer runs it each second.
    void tick();

    QWidget* contentView() const { return m_contentView; }
    QLabel* timeLbl() const { return m_timeLbl; }
    QLabel* alertLbl() const { return m_alertLbl; }
    QLabel* markIV() const { return m_markIV; }
    bool isCounting() const { return m_timer != nullptr; }

private:
    void placeMark(int textHeight, int gap);

    qint64 m_seconds = 0;
    double m_startTimeInterval = 0;
    QTimer* m_timer = nullptr;
    bool m_ended = false;
    bool m_showStatusBarIcon = true;
    std::function<void()> m_hander;
    Clock m_clock;

    QWidget* m_contentView = nullptr;
    QWidget* m_contentBGView = nullptr;
    QLabel* m_timeLbl = nullptr;
    QLabel* m_alertLbl = nullptr;
    QLabel* m_markIV = nullptr;
};
