#pragma once
// The one floating pop-up panel of the application: shown over a window,
// one at a time in the whole application, hidden by a left click in any
// other window of the application and by the resizing of any window. The
// panel is a frameless tool window kept above its parent.

#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <functional>

#include "uikit/OutsideClickMonitor.h"

class BasePopWindow : public QWidget {
    Q_OBJECT
public:
    BasePopWindow();
    ~BasePopWindow() override;

    // A new, hidden panel; callers keep theirs and reuse it.
    static std::unique_ptr<BasePopWindow> popWindow();
    // The panel shown at present, if any.
    static BasePopWindow* currentPopWindow();

    // Shows the panel over `window` at a y-up screen frame.
    void showInWindow(QWidget* window, const QRectF& screenFrame);
    // Shows the panel hanging below the view's bottom edge, centred on its left edge.
    void showInView(QWidget* view, const QSizeF& size);
    void hidden();

    // Where the media bin's hover preview is switched off while a panel shows.
    static void setMediaSourcePreEnabledHandler(std::function<void(bool)> handler);

    QWidget* contendView() const { return contendView_; }
    void setContendView(QWidget* view);
    void setDisapperHandle(std::function<void()> handle) { disapperHandle_ = std::move(handle); }
    const std::function<void()>& disapperHandle() const { return disapperHandle_; }

    static const char* hiddenNotificationName() { return "TLBasePopWindowHiddenNoti"; }

private:
    void onMonitorEvent(const OutsideClickMonitor::Event& event);

    QPointer<QWidget> contendView_;
    std::function<void()> disapperHandle_;
    OutsideClickMonitor::Token monitor_ = 0;
};
