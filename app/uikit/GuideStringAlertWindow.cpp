#include "uikit/GuideStringAlertWindow.h"

#include "platform/ui/BottomLeftFrame.h"
#include "uikit/SystemColorManager.h"
#include "uikit/SystemFontManager.h"

#include <QFontMetricsF>
#include <QLabel>

#include <cmath>

namespace {

QPointer<GuideStringAlertWindow>& currentSlot()
{
    static QPointer<GuideStringAlertWindow> current;
    return current;
}

constexpr int kWidth = 160;
constexpr int kGuideTextWidth = 140;
// The arrow's rows that stand above the panel.
constexpr int kArrowRise = BubbleArrow::kHeight - 4;

} // namespace

GuideStringAlertWindow::GuideStringAlertWindow()
    : contendView_(new QWidget(this)), infoBGView_(new QWidget(contendView_)), arrowImg_(new BubbleArrow(this)),
      infoLbl_(new QLabel(infoBGView_))
{
    resize(kWidth, 40);
    infoBGView_->setObjectName(QStringLiteral("infoBGView"));
    infoBGView_->setAttribute(Qt::WA_StyledBackground);
    const QColor accent = SystemColorManager::systemColorManager().mainColor();
    infoBGView_->setStyleSheet(QStringLiteral("#infoBGView { background: %1; border-radius: 4px; }").arg(accent.name()));
    arrowImg_->setColor(accent);
    infoLbl_->setWordWrap(true);
    infoLbl_->setFont(uikit::fontWithNameOrSystem(QStringLiteral("SFProText-Regular"), 11, QFont::Normal));
    QPalette palette = infoLbl_->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgbF(1, 1, 1, 0.87f));
    infoLbl_->setPalette(palette);
    infoLbl_->setGeometry(4, 0, kGuideTextWidth + 4, 20);
    addMonitor();
}

GuideStringAlertWindow::~GuideStringAlertWindow()
{
    removeMonitor();
}

std::unique_ptr<GuideStringAlertWindow> GuideStringAlertWindow::alertWindow()
{
    return std::make_unique<GuideStringAlertWindow>();
}

GuideStringAlertWindow* GuideStringAlertWindow::currentGuideStringAlertWindow()
{
    return currentSlot().data();
}

void GuideStringAlertWindow::addMonitor()
{
    monitor_ = OutsideClickMonitor::shared().add([this](const OutsideClickMonitor::Event& event) {
        if (!isVisible())
            return;
        switch (event.kind) {
        case OutsideClickMonitor::Kind::LeftMouseUp:
        case OutsideClickMonitor::Kind::OtherApplicationClick:
            hidden();
            break;
        case OutsideClickMonitor::Kind::LeftMouseDown: {
            const QRect panel(contendView_->mapToGlobal(QPoint(0, 0)), contendView_->size());
            if (!panel.contains(event.globalPosition))
                hidden();
            break;
        }
        case OutsideClickMonitor::Kind::WindowResized:
            break;
        }
    });
}

void GuideStringAlertWindow::removeMonitor()
{
    OutsideClickMonitor::shared().remove(monitor_);
    monitor_ = 0;
}

void GuideStringAlertWindow::setTitleString(const QString& title)
{
    titleString_ = title;
    infoLbl_->setText(title);
    const QRectF used = QFontMetricsF(infoLbl_->font())
                            .boundingRect(QRectF(0, 0, kGuideTextWidth, 1e7), Qt::TextWordWrap, title);
    const double th = std::ceil(used.height());
    ui::setFrame(this, QRectF(0, 0, kWidth, th + 22));
    contendView_->setGeometry(0, kArrowRise, kWidth, height() - kArrowRise);
    infoBGView_->setGeometry(contendView_->rect());
    const double panelHeight = infoBGView_->height();
    ui::setFrame(infoLbl_, QRectF(4, (panelHeight - th - 6) / 2, infoLbl_->width(), th + 3));
}

void GuideStringAlertWindow::showForView(QWidget* view, double offset)
{
    if (!view)
        return;
    GuideStringAlertWindow* current = currentSlot().data();
    if (current && current != this)
        current->hidden();
    const QRectF r = viewRectOnScreen(view);
    const double w = width(), h = height();
    const double aw = arrowImg_->width(), ah = arrowImg_->height();
    arrowImg_->setMirrored(false);
    ui::setFrame(arrowImg_, QRectF((w - aw) / 2 + offset, h - ah, aw, ah));
    arrowImg_->raise();
    attach(view, QRectF(r.center().x() - w / 2 - offset, r.y() - h, w, h));
    currentSlot() = this;
}

void GuideStringAlertWindow::hiddenWithNoResponse()
{
    detach();
    currentSlot() = nullptr;
    if (hiddenHandle_)
        hiddenHandle_();
}
