#include "uikit/AlertWindow.h"

#include "platform/ui/BottomLeftFrame.h"
#include "uikit/AutoResize.h"
#include "uikit/ControlText.h"
#include "uikit/SystemColorManager.h"
#include "uikit/SystemFontManager.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace {

QPointer<AlertWindow>& currentAlertSlot()
{
    static QPointer<AlertWindow> current;
    return current;
}

constexpr float kMaxTextWidth = 300;

} // namespace

AlertWindow::AlertWindow()
    : contentCV_(new QWidget(this)), markIV_(new BubbleArrow(this)), titleLbl_(new QLabel(contentCV_)),
      alertLbl_(new QLabel(contentCV_)), moreBtn_(new QPushButton(contentCV_)), autoHideTimer_(new QTimer(this))
{
    resize(200, 120);
    contentCV_->setObjectName(QStringLiteral("contentCV"));
    contentCV_->setAttribute(Qt::WA_StyledBackground);
    contentCV_->setStyleSheet(QStringLiteral("#contentCV { background: white; border-radius: 4px; }"));
    for (QLabel* label : {titleLbl_, alertLbl_}) {
        label->setWordWrap(true);
        label->setFont(SystemFontManager::systemFontManager().subTitle1());
    }
    titleLbl_->setFont(SystemFontManager::systemFontManager().title1());
    moreBtn_->setFlat(true);
    moreBtn_->setAutoFillBackground(true);
    moreBtn_->setStyleSheet(QStringLiteral("QPushButton { background: white; border-radius: 4px; }"));
    moreBtn_->resize(40, 32);
    connect(moreBtn_, &QPushButton::clicked, this, &AlertWindow::doneAction);
    autoHideTimer_->setSingleShot(true);
    connect(autoHideTimer_, &QTimer::timeout, this, &AlertWindow::hidden);
    titleLbl_->hide();
    setDoneBtnTitle(QStringLiteral("OK"));
}

AlertWindow::~AlertWindow()
{
    autoHideTimer_->stop();
}

std::unique_ptr<AlertWindow> AlertWindow::window()
{
    return std::make_unique<AlertWindow>();
}

AlertWindow* AlertWindow::currentAlertWindow()
{
    return currentAlertSlot().data();
}

void AlertWindow::setTitleString(const std::optional<QString>& title)
{
    titleString_ = title.value_or(QString());
    titleLbl_->setTextFormat(Qt::PlainText);
    titleLbl_->setText(*titleString_);
    updateViewSize();
}

void AlertWindow::setAttributyTitleString(const std::optional<AttributedString>& title)
{
    attributyTitleString_ = title;
    uikit::setAttributedValue(titleLbl_, title.value_or(AttributedString()));
    updateViewSize();
}

void AlertWindow::setAlertString(const std::optional<QString>& message)
{
    alertString_ = message.value_or(QStringLiteral(" "));
    alertLbl_->setTextFormat(Qt::PlainText);
    alertLbl_->setText(*alertString_);
    updateViewSize();
}

void AlertWindow::setAttributyAlertString(const std::optional<AttributedString>& message)
{
    attributyAlertString_ = message;
    uikit::setAttributedValue(alertLbl_, message.value_or(AttributedString()));
    updateViewSize();
}

void AlertWindow::setDoneBtnTitle(const std::optional<QString>& title)
{
    doneBtnTitle_ = title.value_or(QString());
    TextAttributes attributes;
    attributes.alignment = Qt::AlignCenter;
    attributes.foreground = SystemColorManager::systemColorManager().mainColor();
    attributes.font = uikit::fontWithNameOrSystem(QStringLiteral("Helvetica Neue Bold"), 14, QFont::Bold);
    uikit::setAttributedValue(moreBtn_, AttributedString(doneBtnTitle_, attributes));
    const qreal fitted = QFontMetricsF(*attributes.font).horizontalAdvance(doneBtnTitle_);
    const QRectF frame = ui::frame(moreBtn_);
    ui::setFrame(moreBtn_, QRectF(frame.x(), frame.y(), std::max(40.0, std::ceil(fitted) + 12), 32));
    updateViewSize();
}

void AlertWindow::updateViewSize()
{
    float widest = 0, used = 15;
    const float panelWidth = float(contentCV_->width());
    const bool hasTitle = titleString_ || attributyTitleString_;
    titleLbl_->setVisible(hasTitle);
    // Labels are placed from the panel's top edge, so they keep their places
    // when the window grows below them.
    if (hasTitle) {
        const QSizeF fitted = uikit::sizeThatFits(titleLbl_, QSizeF(kMaxTextWidth, qInf()));
        titleLbl_->setGeometry(QRectF(16, 15, panelWidth - 32, fitted.height()).toRect());
        widest = float(fitted.width());
        used = float(fitted.height()) + 5 + 15;
    }
    if (alertString_ || attributyAlertString_) {
        const QSizeF fitted = uikit::sizeThatFits(alertLbl_, QSizeF(kMaxTextWidth, qInf()));
        alertLbl_->setGeometry(QRectF(16, used, panelWidth - 32, fitted.height()).toRect());
        widest = std::max(widest, float(fitted.width()));
        used += float(fitted.height()) + 5;
    }
    const float height = uikit::ar_height(moreBtn_) + used + 15 + 18;
    // Keep the top-left corner on screen: the y-up origin stays.
    ui::setFrame(this, QRectF(uikit::ar_minX(this), uikit::ar_minY(this), widest + 32, height));
    // The panel and the button follow the window until it is placed.
    contentCV_->setGeometry(QRectF(0, 7, width(), height - 10).toRect());
    moreBtn_->move(int(width() - 16 - moreBtn_->width()), int(contentCV_->height() - 10 - moreBtn_->height()));
    alertLbl_->resize(std::max(0, width() - 32), alertLbl_->height());
    titleLbl_->resize(std::max(0, width() - 32), titleLbl_->height());
}

void AlertWindow::showForView(QWidget* view)
{
    if (!view)
        return;
    AlertWindow* current = currentAlertSlot().data();
    if (current && current != this)
        current->hidden();
    const QRectF r = viewRectOnScreen(view);
    const QScreen* screen = view->window()->screen();
    const QRectF visible = ui::visibleFrame(screen);
    const double w = width(), h = height();
    markIV_->resize(BubbleArrow::kWidth, BubbleArrow::kHeight);
    const double aw = markIV_->width(), ah = markIV_->height();
    QRectF frame;
    if (r.y() - h > visible.y()) {
        // Below the view, the arrow at the top pointing up.
        markIV_->setMirrored(false);
        ui::setFrame(markIV_, QRectF((w - aw) / 2, h + 4 - ah, aw, ah));
        ui::setFrame(contentCV_, QRectF(0, 3, w, h - 10));
        frame = QRectF(r.center().x() - w / 2, r.y() - h, w, h);
    } else {
        markIV_->setMirrored(true);
        ui::setFrame(markIV_, QRectF((w - aw) / 2, -4, aw, ah));
        ui::setFrame(contentCV_, QRectF(0, 7, w, h - 10));
        frame = QRectF(r.center().x() - w / 2, r.y() + r.height(), w, h);
    }
    moreBtn_->move(int(w - 16 - moreBtn_->width()), int(contentCV_->height() - 10 - moreBtn_->height()));
    markIV_->raise();
    attach(view, frame);
    currentAlertSlot() = this;
    if (enabledAutoHidden_)
        autoHideTimer_->start(int(autoHiddenTimeInterval_ * 1000));
}

void AlertWindow::doneAction()
{
    if (auto hander = std::move(hander_)) {
        hander_ = nullptr;
        hander(true);
    }
    hiddenWithNoResponse();
}

void AlertWindow::hidden()
{
    if (auto hander = std::move(hander_)) {
        hander_ = nullptr;
        hander(false);
    }
    hiddenWithNoResponse();
}

void AlertWindow::hiddenWithNoResponse()
{
    autoHideTimer_->stop();
    detach();
    // The handler runs at most once.
    hander_ = nullptr;
    currentAlertSlot() = nullptr;
}
