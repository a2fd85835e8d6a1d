#pragma once
// What the pop-ups and bubbles use in place of event monitors: an
// application-wide event filter that tells its watchers of every left-button
// press and release in the application (with the window it happened in) and
// of the application losing the focus to another program, which is all that
// a click elsewhere on the desktop shows. Events always go on to their
// target.

#include <QObject>
#include <QPoint>
#include <QPointer>

#include <functional>
#include <map>

class QWidget;

class OutsideClickMonitor : public QObject {
    Q_OBJECT
public:
    enum class Kind { LeftMouseDown, LeftMouseUp, OtherApplicationClick, WindowResized };
    struct Event {
        Kind kind;
        // The window the click happened in, or the window that was resized.
        QWidget* window = nullptr;
        // The click's position in screen coordinates (Qt's, y down).
        QPoint globalPosition;
    };
    using Handler = std::function<void(const Event&)>;
    using Token = quint64;

    static OutsideClickMonitor& shared();

    Token add(Handler handler);
    void remove(Token token);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    OutsideClickMonitor();
    void dispatch(const Event& event);

    std::map<Token, Handler> handlers_;
    Token next_ = 1;
    bool installed_ = false;
    const QEvent* lastEvent_ = nullptr;
    int lastType_ = 0;
    quint64 lastTimestamp_ = 0;
};
