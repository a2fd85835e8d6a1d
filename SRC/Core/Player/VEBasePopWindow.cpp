/*
 * Floats a panel over a parent window and closes it on a mouse press or release elsewhere in the
 * application. Both show methods first hide a different panel found in the shared slot, then
 * attach places this one, ties it to the parent window and takes the slot. Outside clicks, the
 * notification and a newly shown panel all close it through hidden, which undoes those ties and
 * tells the owner.
 */
#include "Core/Player/VEBasePopWindow.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/BottomLeftFrame.h"
#include "platform/ui/BottomLeftView.h"
#include "platform/ui/SeeThroughBackground.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>
#include <QWindow>

namespace {

// Process-wide; it turns null by itself if the panel is destroyed.
QPointer<VEBasePopWindow>& shownSlot()
{
    static QPointer<VEBasePopWindow> shown;
    return shown;
}

} // namespace

VEBasePopWindow::VEBasePopWindow()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
{
    ui::setSeeThroughBackground(this);
    setAttribute(Qt::WA_ShowWithoutActivating);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_contendView = new ui::BottomLeftView(this);
    m_contendView->setCornerRadius(6);
    layout->addWidget(m_contendView);
    hide();
    m_level = kMainMenuLevel;
    // Presses anywhere in the application pass through this filter; it goes with the panel.
    qApp->installEventFilter(this);
    foundation::NotificationCenter::defaultCenter().addObserver(
        QStringLiteral("BasePopWindowHiddenNoti"), [this](const foundation::Notification&) { hidden(); }, nullptr,
        this);
}

VEBasePopWindow::~VEBasePopWindow()
{
    // The observer captured this panel, so it must go before the panel does.
    foundation::NotificationCenter::defaultCenter().removeObserversOwnedBy(this);
    if (shownSlot() == this)
        shownSlot() = nullptr;
}

std::unique_ptr<VEBasePopWindow> VEBasePopWindow::popWindow()
{
    return std::make_unique<VEBasePopWindow>();
}

VEBasePopWindow* VEBasePopWindow::shownWindow()
{
    return shownSlot().data();
}

QRectF VEBasePopWindow::frameForAnchor(const QRectF& anchorInWindow, const QPointF& windowOrigin, const QSizeF& size)
{
    // With y growing upwards, an anchor at (100, 50) in a window at (300, 400) gives (400, 450). A
    // panel of 60 by 120 then starts at (370, 330) and its top edge, at 450, touches the anchor's
    // lower edge.
    const QPointF anchor = anchorInWindow.topLeft() + windowOrigin; // x and the bottom edge y
    return QRectF(anchor.x() - size.width() / 2, anchor.y() - size.height(), size.width(), size.height());
}

void VEBasePopWindow::showInView(QWidget* anchor, const QSizeF& size)
{
    if (VEBasePopWindow* other = shownSlot().data(); other && other != this)
        other->hidden();
    // Both stay zero when there is no anchor or it has no parent widget; the frame is then worked
    // out from the screen origin.
    QRectF inWindow;
    QPointF origin;
    QWidget* window = anchor ? anchor->window() : nullptr;
    if (anchor && anchor->parentWidget() && window) {
        inWindow = ui::convertRect(ui::frame(anchor), anchor->parentWidget(), window);
        origin = ui::frame(window).topLeft();
    }
    attach(window, frameForAnchor(inWindow, origin, size));
}

void VEBasePopWindow::showInWindow(QWidget* parentWindow, const QRectF& rect)
{
    if (VEBasePopWindow* other = shownSlot().data(); other && other != this)
        other->hidden();
    attach(parentWindow ? parentWindow->window() : nullptr, rect);
}

void VEBasePopWindow::attach(QWidget* parentWindow, const QRectF& frame)
{
    ui::setFrame(this, frame);
    m_parentWindow = parentWindow;
    // Above its parent window without being owned by it.
    create();
    // The native window exists only after create(), and the transient parent is set before the
    // panel shows.
    if (windowHandle())
        windowHandle()->setTransientParent(parentWindow ? parentWindow->windowHandle() : nullptr);
    show();
    raise();
    shownSlot() = this;
}

void VEBasePopWindow::hidden()
{
    if (windowHandle())
        windowHandle()->setTransientParent(nullptr);
    m_parentWindow = nullptr;
    hide();
    m_level = kNormalLevel;
    // Runs while the slot still names this panel, so shownWindow() called from the handle returns
    // it. The notification gets here without a visibility test, so the handle can also run for a
    // panel that is already hidden.
    if (m_disapperHandle)
        m_disapperHandle();
    if (shownSlot() == this)
        shownSlot() = nullptr;
}

void VEBasePopWindow::paintEvent(QPaintEvent*)
{
    // Where the corners cannot be see-through they take the content's colour,
    // which the owner may give it after the panel shows.
    const QColor colour = m_contendView->backgroundColor();
    // Rebuilding the colour from red, green and blue drops its alpha, so the fill is opaque.
    if (!ui::hasSeeThroughBackground(this) && colour.isValid())
        QPainter(this).fillRect(rect(), QColor(colour.red(), colour.green(), colour.blue()));
}

bool VEBasePopWindow::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // The filter sees events of the whole application, also while the panel is hidden. The widget
    // test must come before the cast, since windows and other objects receive events too.
    if ((type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease) && isVisible() &&
        watched->isWidgetType()) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        auto* widget = static_cast<QWidget*>(watched);
        // Releases count as well: a panel shown from a press handler is closed by the release that
        // follows in the other window. The event is not consumed, so the click still reaches its
        // target.
        if (mouse->button() == Qt::LeftButton && widget->window() != this)
            hidden();
    }
    return QWidget::eventFilter(watched, event);
}
