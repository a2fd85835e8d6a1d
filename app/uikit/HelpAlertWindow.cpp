#include "uikit/HelpAlertWindow.h"

#include "platform/ui/BottomLeftFrame.h"
#include "uikit/ControlText.h"
#include "uikit/Localized.h"
#include "uikit/SystemColorManager.h"
#include "uikit/SystemFontManager.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <cmath>

namespace {

QPointer<HelpAlertWindow>& currentHelpSlot()
{
    static QPointer<HelpAlertWindow> current;
    return current;
}

constexpr int kSideMargin = 16;

} // namespace

HelpAlertWindow::HelpAlertWindow()
    : body_(new QWidget(this)), alertLbl_(new QLabel(body_)), moreBtn_(new QPushButton(body_)),
      imageIV_(new BubbleArrow(this))
{
    resize(2 * kSideMargin + 100, 75);
    body_->setObjectName(QStringLiteral("helpBody"));
    body_->setAttribute(Qt::WA_StyledBackground);
    const QColor accent = SystemColorManager::systemColorManager().mainColor();
    body_->setStyleSheet(QStringLiteral("#helpBody { background: %1; border-radius: 6px; }").arg(accent.name()));
    imageIV_->setColor(accent);
    alertLbl_->setFont(uikit::fontWithNameOrSystem(QStringLiteral("SFProText-Regular"), 13, QFont::Normal));
    alertLbl_->setStyleSheet(QStringLiteral("color: white;"));
    alertLbl_->setGeometry(kSideMargin, 14, 100, 20);
    moreBtn_->setFlat(true);
    connect(moreBtn_, &QPushButton::clicked, this, [this] {
        if (moreHander_)
            moreHander_();
    });
    setMoreTitle(uikit::localizedString(QStringLiteral("Learn More")));
    setMoreHander(nullptr);
}

HelpAlertWindow::~HelpAlertWindow()
{
    removeMonitor();
}

std::unique_ptr<HelpAlertWindow> HelpAlertWindow::window()
{
    return std::make_unique<HelpAlertWindow>();
}

HelpAlertWindow* HelpAlertWindow::currentHelpAlertWindow()
{
    return currentHelpSlot().data();
}

void HelpAlertWindow::resizeForText(const QString& plain)
{
    const int margins = width() - alertLbl_->width();
    const double textWidth = std::ceil(QFontMetricsF(alertLbl_->font()).horizontalAdvance(plain));
    const int w = int(textWidth + 4 + margins);
    const int h = moreHander_ ? 100 : 75;
    resize(w, h);
    body_->setGeometry(0, BubbleArrow::kHeight - 4, w, h - (BubbleArrow::kHeight - 4));
    alertLbl_->setGeometry(kSideMargin, 14, w - margins, alertLbl_->height());
    moreBtn_->move(kSideMargin, alertLbl_->geometry().bottom() + 10);
    imageIV_->move(imageIV_->x(), 0);
}

void HelpAlertWindow::setAlertString(const std::optional<QString>& text)
{
    alertString_ = text.value_or(QStringLiteral(" "));
    alertLbl_->setTextFormat(Qt::PlainText);
    alertLbl_->setText(alertString_);
    resizeForText(alertString_);
}

void HelpAlertWindow::setAttrAlertString(const std::optional<AttributedString>& text)
{
    attrAlertString_ = text.value_or(AttributedString());
    uikit::setAttributedValue(alertLbl_, *attrAlertString_);
    resizeForText(attrAlertString_->string());
}

void HelpAlertWindow::setMoreTitle(const std::optional<QString>& title)
{
    moreTitle_ = title.value_or(QString());
    const QFont font = uikit::fontWithNameOrSystem(QStringLiteral("Helvetica Neue Bold"), 14, QFont::Bold);
    moreBtn_->setFont(font);
    moreBtn_->setText(moreTitle_);
    moreBtn_->setStyleSheet(QStringLiteral("QPushButton { color: white; border: none; text-align: left; }"));
    moreBtn_->resize(int(std::ceil(QFontMetricsF(font).horizontalAdvance(moreTitle_))) + 4, 25);
}

void HelpAlertWindow::setMoreHander(std::function<void()> moreHander)
{
    moreHander_ = std::move(moreHander);
    moreBtn_->setVisible(bool(moreHander_));
    if (attrAlertString_)
        setAttrAlertString(attrAlertString_);
    else
        setAlertString(alertString_.isEmpty() ? std::nullopt : std::optional<QString>(alertString_));
}

void HelpAlertWindow::showForView(QWidget* view)
{
    if (!view)
        return;
    HelpAlertWindow* current = currentHelpSlot().data();
    if (current && current != this)
        current->hidden();
    const QRectF r = viewRectOnScreen(view);
    const QRectF s = ui::visibleFrame(view->window()->screen());
    const double w = width(), h = height(), aw = imageIV_->width();
    const double mid = r.center().x();
    double x, arrowX;
    if (mid - s.left() >= w / 2 && s.right() - mid >= w / 2) {
        x = mid - w / 2;
        arrowX = (w - aw) / 2;
    } else if (s.right() - mid < w / 2 && mid - s.left() >= w / 2) {
        x = r.right() - w + 10;
        arrowX = w - 10 - aw;
    } else {
        x = r.left() - 10;
        arrowX = 10;
    }
    imageIV_->move(int(arrowX), 0);
    imageIV_->raise();
    attach(view, QRectF(x, r.top() - h, w, h));
    addMonitor();
    currentHelpSlot() = this;
}

bool HelpAlertWindow::insideMoreButton(const QPoint& globalPosition) const
{
    if (moreBtn_->isHidden())
        return false;
    return QRect(moreBtn_->mapToGlobal(QPoint(0, 0)), moreBtn_->size()).contains(globalPosition);
}

void HelpAlertWindow::addMonitor()
{
    if (monitor_)
        return;
    monitor_ = OutsideClickMonitor::shared().add([self = QPointer<HelpAlertWindow>(this)](
                                                     const OutsideClickMonitor::Event& event) {
        if (!self || !self->isVisible())
            return;
        switch (event.kind) {
        case OutsideClickMonitor::Kind::LeftMouseDown:
            // A press away from the link hides the bubble once the press has been handled.
            if (!self->insideMoreButton(event.globalPosition))
                QTimer::singleShot(0, self.data(), [self] {
                    if (self)
                        self->hidden();
                });
            break;
        case OutsideClickMonitor::Kind::LeftMouseUp:
            if (self->insideMoreButton(event.globalPosition))
                self->hidden();
            break;
        case OutsideClickMonitor::Kind::OtherApplicationClick:
            self->hidden();
            break;
        case OutsideClickMonitor::Kind::WindowResized:
            break;
        }
    });
}

void HelpAlertWindow::removeMonitor()
{
    if (monitor_)
        OutsideClickMonitor::shared().remove(monitor_);
    monitor_ = 0;
}

void HelpAlertWindow::hidden()
{
    if (auto hander = std::move(hander_)) {
        hander_ = nullptr;
        hander();
    }
    removeMonitor();
    detach();
    if (currentHelpSlot() == this)
        currentHelpSlot() = nullptr;
}
