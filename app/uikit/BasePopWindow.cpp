/*
 * Shows floating panels one at a time: a shared slot names the current one, showInWindow() hides
 * it before showing another, and hidden() empties the slot. Each panel listens to the click
 * monitor and to a notification from its constructor to its destructor, and both lead to hidden().
 * The media preview is switched off by showing and on again by hiding, through a handler that may
 * be unset.
 */
#include "uikit/BasePopWindow.h"
#include "platform/ui/SeeThroughBackground.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/BottomLeftFrame.h"

#include <QWindow>

namespace {

QPointer<BasePopWindow>& currentSlot()
{
    static QPointer<BasePopWindow> current;
    return current;
}

std::function<void(bool)>& mediaPreviewHandler()
{
    static std::function<void(bool)> handler;
    return handler;
}

void setMediaSourcePreEnabled(bool enabled)
{
    if (mediaPreviewHandler())
        mediaPreviewHandler()(enabled);
}

} // namespace

BasePopWindow::BasePopWindow() : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint)
{
    ui::setSeeThroughBackground(this);
    monitor_ = OutsideClickMonitor::shared().add([this](const OutsideClickMonitor::Event& e) { onMonitorEvent(e); });
    foundation::NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(hiddenNotificationName()), [this](const foundation::Notification&) { hidden(); }, nullptr,
        this);
}

BasePopWindow::~BasePopWindow()
{
    // Both registrations call back into this object, so they have to end with it.
    OutsideClickMonitor::shared().remove(monitor_);
    foundation::NotificationCenter::defaultCenter().removeObserversOwnedBy(this);
}

std::unique_ptr<BasePopWindow> BasePopWindow::popWindow()
{
    return std::make_unique<BasePopWindow>();
}

BasePopWindow* BasePopWindow::currentPopWindow()
{
    return currentSlot().data();
}

void BasePopWindow::setMediaSourcePreEnabledHandler(std::function<void(bool)> handler)
{
    mediaPreviewHandler() = std::move(handler);
}

void BasePopWindow::setContendView(QWidget* view)
{
    contendView_ = view;
    if (view) {
        // The panel becomes the parent and deletes the view with itself. Changing the parent hides
        // a widget, hence the show() below.
        view->setParent(this);
        view->setGeometry(rect());
        view->show();
    }
}

void BasePopWindow::showInWindow(QWidget* window, const QRectF& screenFrame)
{
    BasePopWindow* current = currentSlot().data();
    // This has to come first: hidden() on the former panel empties the slot and turns the preview
    // on, which would undo the last two steps here.
    if (current && current != this)
        current->hidden();
    ui::setFrame(this, screenFrame);
    if (contendView_)
        contendView_->setGeometry(rect());
    if (window) {
        // Forces the native window into being; before the first show windowHandle() would be null
        // and no transient parent could be set.
        winId();
        if (windowHandle() && window->window()->windowHandle())
            windowHandle()->setTransientParent(window->window()->windowHandle());
    }
    show();
    currentSlot() = this;
    setMediaSourcePreEnabled(false);
}

void BasePopWindow::showInView(QWidget* view, const QSizeF& size)
{
    if (!view)
        return;
    QRectF r;
    if (view->parentWidget())
        r = ui::rectOnScreen(view, ui::bounds(view));
    else
        r = QRectF(ui::frame(view->window()).topLeft(), QSizeF(0, 0));
    // In y-up coordinates a view at x 100, y 500 and a size of 200 by 80 give a panel at (0, 420),
    // whose top edge is at 500.
    showInWindow(view->window(), QRectF(r.x() - size.width() / 2, r.y() - size.height(), size.width(), size.height()));
}

void BasePopWindow::hidden()
{
    if (windowHandle())
        windowHandle()->setTransientParent(nullptr);
    hide();
    // The slot still names this panel while the handler runs, so currentPopWindow() returns it
    // there.
    if (disapperHandle_)
        disapperHandle_();
    if (currentSlot() == this)
        currentSlot() = nullptr;
    setMediaSourcePreEnabled(true);
}

void BasePopWindow::onMonitorEvent(const OutsideClickMonitor::Event& event)
{
    // The monitor reports for the panel's whole life, also while it is hidden.
    if (!isVisible())
        return;
    switch (event.kind) {
    case OutsideClickMonitor::Kind::LeftMouseDown:
    case OutsideClickMonitor::Kind::LeftMouseUp:
        if (event.window != this)
            hidden();
        break;
    case OutsideClickMonitor::Kind::WindowResized:
        if (event.window != this)
            hidden();
        break;
    // A click in another application leaves the panel open.
    case OutsideClickMonitor::Kind::OtherApplicationClick:
        break;
    }
}
