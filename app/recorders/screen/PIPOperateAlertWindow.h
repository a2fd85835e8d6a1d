#pragma once
// The one-time tip "You can move or zoom the window" over the camera's
// picture-in-picture window: shown once per user on a single screen, closed
// by its "OK" (which calls the handler), by a click anywhere else in the
// application or by a press of the left button over another application
// (neither calls it). One shared tip at a time; main thread only.

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QTimer;

class QLabel;
class QPushButton;

class PIPOperateAlertWindow : public QWidget {
public:
    static inline const QString kShownKey = QStringLiteral("kShowPIPOperateAlertKey");

    // The shared tip, made when there is none.
    static PIPOperateAlertWindow* window();
    static PIPOperateAlertWindow* sharedWindow();

    void setAlertString(const QString& text);
    QString alertString() const;
    void setHander(std::function<void()> hander) { m_hander = std::move(hander); }
    // Shows the tip with its bottom edge's middle at `point` (screen coordinates)
    // when it was never shown and one screen is connected; otherwise only calls the handler.
    void showAtPoint(const QPoint& point);
    // "OK": the handler, then the tip goes.
    void hiddenAction();
    // The tip goes without the handler.
    void hidden();

    // The pointer outside the application: its place in the desktop's
    // points and whether its left button is down (the X server's by default;
    // tests hand in their own). The tip looks at it 20 times a second while shown.
    struct Pointer {
        bool valid = false;
        QPoint position;
        bool leftButtonDown = false;
    };
    static void setPointerSource(std::function<Pointer()> source);
    // One look at the pointer: a left button pressed since the last look, over no window of ours, closes the tip.
    void checkPointer();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PIPOperateAlertWindow();
    void addMonitor();
    void removeMonitor();

    QLabel* m_label = nullptr;
    QPushButton* m_close = nullptr;
    std::function<void()> m_hander;
    bool m_monitoring = false;
    QTimer* m_pointerTimer = nullptr;
    bool m_wasDown = false;
};
