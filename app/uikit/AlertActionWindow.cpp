/*
 * Shows a short message in a coloured bubble placed against a view, with an optional button that
 * runs a callback. Changing the message or the callback recomputes the window's size and then the
 * layout; showForView uses that size to place the window, so set both before showing. One static
 * slot remembers the window shown last, which lets a new one close its predecessor. A click
 * monitor closes the window through hidden().
 */
#include "uikit/AlertActionWindow.h"

#include "platform/ui/BottomLeftFrame.h"
#include "uikit/AutoResize.h"
#include "uikit/ControlText.h"
#include "uikit/Localized.h"
#include "uikit/SystemColorManager.h"
#include "uikit/SystemFontManager.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QPushButton>

namespace {

// A QPointer turns null when its window is destroyed, so the slot never holds a dangling pointer.
QPointer<AlertActionWindow>& currentSlot()
{
    static QPointer<AlertActionWindow> current;
    return current;
}

// The message's margins inside the window.
constexpr int kSideMargin = 20;

QFont messageFont()
{
    return uikit::fontWithNameOrSystem(QStringLiteral("SFProText-Regular"), 13, QFont::Normal);
}

} // namespace

// The label and buttons take panel_ as parent, so panel_ must stay declared before them in the
// class: members are initialised in declaration order.
AlertActionWindow::AlertActionWindow()
    : panel_(new QWidget(this)), alertLbl_(new QLabel(panel_)), moreBtn_(new QPushButton(panel_)),
      moreImgBtn_(new QPushButton(panel_))
{
    resize(200, 75);
    panel_->setObjectName(QStringLiteral("alertPanel"));
    panel_->setAttribute(Qt::WA_StyledBackground);
    panel_->setStyleSheet(QStringLiteral("#alertPanel { background: %1; border-radius: 6px; }")
                              .arg(SystemColorManager::systemColorManager().mainColor().name()));
    alertLbl_->setFont(messageFont());
    alertLbl_->setStyleSheet(QStringLiteral("color: white;"));
    // Sets the label 40 narrower than the window before setAlertString first runs, because that
    // method takes the margins from the difference of the two widths.
    alertLbl_->setGeometry(kSideMargin, 0, width() - 2 * kSideMargin, 20);
    moreBtn_->setFlat(true);
    moreImgBtn_->setFlat(true);
    moreImgBtn_->setText(QStringLiteral("›"));
    moreImgBtn_->setStyleSheet(QStringLiteral("color: white; border: none;"));
    connect(moreBtn_, &QPushButton::clicked, this, &AlertActionWindow::moreAction);
    connect(moreImgBtn_, &QPushButton::clicked, this, &AlertActionWindow::moreAction);
    addMonitor();
    setMoreTitle(uikit::localizedString(QStringLiteral("Learn More")));
    // Comes last because it ends in setAlertString and layoutContent, which read the button size
    // that setMoreTitle has just fixed.
    setMoreHander(nullptr);
}

AlertActionWindow::~AlertActionWindow()
{
    // The monitor's callback captures this, so it must be gone before the object is.
    removeMonitor();
}

std::unique_ptr<AlertActionWindow> AlertActionWindow::window()
{
    return std::make_unique<AlertActionWindow>();
}

AlertActionWindow* AlertActionWindow::currentAlertActionWindow()
{
    return currentSlot().data();
}

void AlertActionWindow::addMonitor()
{
    monitor_ = OutsideClickMonitor::shared().add([this](const OutsideClickMonitor::Event& event) {
        if (!isVisible())
            return;
        if (event.kind == OutsideClickMonitor::Kind::LeftMouseUp
            || event.kind == OutsideClickMonitor::Kind::OtherApplicationClick)
            hidden();
    });
}

void AlertActionWindow::removeMonitor()
{
    OutsideClickMonitor::shared().remove(monitor_);
    monitor_ = 0;
}

void AlertActionWindow::setAlertString(const std::optional<QString>& message)
{
    alertString_ = message.value_or(QStringLiteral(" "));
    const qreal textWidth = QFontMetricsF(messageFont()).boundingRect(*alertString_).width() + 4;
    // Window width less label width is the two side margins, so 200 - 160 + a text width of 100
    // gives 140.
    const qreal width = this->width() - alertLbl_->width() + textWidth;
    const qreal height = moreHander_ ? 100 : 75;
    ui::setFrame(this, QRectF(0, 0, width, height));
    alertLbl_->setText(*alertString_);
    layoutContent();
}

void AlertActionWindow::layoutContent()
{
    panel_->setGeometry(0, BubbleArrow::kHeight - 4, width(), height() - (BubbleArrow::kHeight - 4));
    const int labelHeight = int(QFontMetricsF(messageFont()).height()) + 2;
    const bool withButton = bool(moreHander_);
    const int contentHeight = labelHeight + (withButton ? 6 + moreBtn_->height() : 0);
    // Centres label and button as one block: a label of 18, the gap of 6 and a button of 20 make
    // 44, so a panel 80 high starts them at 18.
    const int top = (panel_->height() - contentHeight) / 2;
    alertLbl_->setGeometry(kSideMargin, top, std::max(0, width() - 2 * kSideMargin), labelHeight);
    moreBtn_->move(kSideMargin, top + labelHeight + 6);
    moreImgBtn_->setGeometry(moreBtn_->geometry().right() + 1, moreBtn_->y() + (moreBtn_->height() - 12) / 2, 12, 12);
}

void AlertActionWindow::setMoreTitle(const std::optional<QString>& title)
{
    moreTitle_ = title.value_or(QString());
    TextAttributes attributes;
    attributes.foreground = QColor(Qt::white);
    attributes.alignment = Qt::AlignLeft;
    attributes.font = messageFont();
    uikit::setAttributedValue(moreBtn_, AttributedString(moreTitle_, attributes));
    moreBtn_->setStyleSheet(QStringLiteral("color: white; border: none; text-align: left;"));
    const QSizeF fitted = QFontMetricsF(messageFont()).boundingRect(moreTitle_).size();
    moreBtn_->resize(int(std::ceil(fitted.width())) + 2, int(std::ceil(fitted.height())) + 2);
    // QRect::right() is x + width - 1, so adding 1 puts the arrow directly against the title.
    moreImgBtn_->setGeometry(moreBtn_->geometry().right() + 1, moreBtn_->y() + (moreBtn_->height() - 12) / 2, 12, 12);
}

void AlertActionWindow::setMoreHander(std::function<void()> moreHander)
{
    moreHander_ = std::move(moreHander);
    moreBtn_->setVisible(bool(moreHander_));
    moreImgBtn_->setVisible(bool(moreHander_));
    // The height depends on whether a callback is set, so the current message is set again to redo
    // size and layout.
    setAlertString(alertString_.value_or(QString()));
}

void AlertActionWindow::moreAction()
{
    if (moreHander_)
        moreHander_();
}

void AlertActionWindow::showForView(QWidget* view)
{
    if (!view)
        return;
    AlertActionWindow* current = currentSlot().data();
    if (current && current != this && current->isVisible())
        current->hidden();
    const QRectF r = viewRectOnScreen(view);
    const double w = width(), h = height();
    // Centred on the view, with the far edge in y meeting the view's origin: a view at x 100, y
    // 300 and 100 wide puts a 200 by 75 window at (50, 225).
    attach(view, QRectF(r.center().x() - w / 2, r.y() - h, w, h));
    currentSlot() = this;
}

void AlertActionWindow::hidden()
{
    // Runs before detach, so the callback is called while the window is still attached.
    if (hander_)
        hander_();
    detach();
    currentSlot() = nullptr;
}
