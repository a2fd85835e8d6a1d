#include "uikit/FileRightMenuView.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/BottomLeftFrame.h"
#include "uikit/SystemFontManager.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

const QString kTitleKey = QStringLiteral("ItemTitleKey");
const QString kIconKey = QStringLiteral("ItemIconImgKey");
const QString kEnableKey = QStringLiteral("ItemEditEnableKey");
const QString kSubMenuKey = QStringLiteral("ItemSubMenuTitlesKey");
const QString kActionKey = QStringLiteral("ItemActionTypeKey");

bool boolValue(const QVariant& value)
{
    const QString text = value.toString();
    return text.compare(QLatin1String("YES"), Qt::CaseInsensitive) == 0 || text == QLatin1String("1")
           || text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

} // namespace

FileRightMenuView::FileRightMenuView(const void* menu, QWidget* parent)
    : QWidget(parent), menu_(menu), titleBtn_(new QLabel(this)), iconImg_(new QLabel(this)),
      arrowBtn_(new QLabel(QStringLiteral("▸"), this))
{
    resize(100, 22);
    setMinimumSize(100, 22);
    setMouseTracking(true);
    titleBtn_->setFont(uikit::fontWithNameOrSystem(QStringLiteral("SFProText-Regular"), 13, QFont::Normal));
    arrowBtn_->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 222);"));
    iconImg_->hide();
    arrowBtn_->hide();
    // Only the rows of the same menu hear of each other's highlight.
    foundation::NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(selectedChangedNotification()),
        [this](const foundation::Notification& n) { mouseChanged(n.objectMap()); }, menu_, this);
}

FileRightMenuView::~FileRightMenuView()
{
    foundation::NotificationCenter::defaultCenter().removeObserversOwnedBy(this);
}

void FileRightMenuView::setDict(const QVariantMap& dict)
{
    dict_ = dict;
    arrowBtn_->setVisible(dict.contains(kSubMenuKey));
    iconImg_->hide();
    if (dict.contains(kIconKey)) {
        iconImg_->setPixmap(ui::imageNamed(dict.value(kIconKey).toString()));
        iconImg_->show();
    }
    setEditEnabled(boolValue(dict.value(kEnableKey)));
}

void FileRightMenuView::setEditEnabled(bool enabled)
{
    editEnabled_ = enabled;
    const QString title = dict_.value(kTitleKey).toString();
    titleBtn_->setText(title);
    titleBtn_->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, %1);").arg(enabled ? 222 : 102));
    const QFontMetricsF metrics(titleBtn_->font());
    const int w = int(std::ceil(metrics.horizontalAdvance(title)));
    const int h = int(std::ceil(metrics.height()));
    const double rowHeight = height();
    QRectF titleFrame;
    if (!dict_.value(kIconKey).toString().isEmpty()) {
        ui::setFrame(iconImg_, QRectF(13, rowHeight / 2 - 8, 16, 16));
        titleFrame = QRectF(35, rowHeight / 2 - h / 2.0, w, h);
    } else {
        titleFrame = QRectF(10, rowHeight / 2 - h / 2.0, w, h);
    }
    ui::setFrame(titleBtn_, titleFrame);
    const int width = std::max(this->width(), int(titleFrame.right() + 6) + (arrowBtn_->isVisibleTo(this) ? 14 : 0));
    setMinimumWidth(width);
    resize(width, height());
    arrowBtn_->setGeometry(width - 14, 0, 12, height());
}

void FileRightMenuView::clickAction()
{
    if (editEnabled_ && clickHandle_)
        clickHandle_(this, dict_.value(kActionKey));
}

void FileRightMenuView::setLit(bool lit)
{
    if (highlighted_ != lit) {
        highlighted_ = lit;
        update();
    }
}

void FileRightMenuView::mouseMoved()
{
    auto& center = foundation::NotificationCenter::defaultCenter();
    const QString name = QString::fromLatin1(selectedChangedNotification());
    if (editEnabled_) {
        center.post(name, dict_, {}, menu_);
        setLit(true);
        emit hovered(this);
    } else {
        center.post(name, {}, {}, menu_);
    }
}

void FileRightMenuView::mouseChanged(const QVariantMap& hoveredDict)
{
    if (!dict_.contains(kSubMenuKey)) {
        setLit(false);
        return;
    }
    bool lit = false;
    if (!hoveredDict.isEmpty()) {
        for (const QVariant& sub : dict_.value(kSubMenuKey).toList()) {
            if (sub.toMap().value(kTitleKey) == hoveredDict.value(kTitleKey))
                lit = true;
        }
    }
    setLit(lit);
}

void FileRightMenuView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        clickAction();
}

void FileRightMenuView::mouseMoveEvent(QMouseEvent* event)
{
    QWidget::mouseMoveEvent(event);
    mouseMoved();
}

void FileRightMenuView::enterEvent(QEnterEvent*)
{
    setLit(editEnabled_);
}

void FileRightMenuView::leaveEvent(QEvent*)
{
    // A row whose sub-menu holds the pointer stays lit (the sub-menu's rows say so).
    if (!dict_.contains(kSubMenuKey))
        setLit(false);
}

void FileRightMenuView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(46, 46, 46));
    if (!highlighted_)
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath plate;
    plate.addRoundedRect(QRectF(rect()).adjusted(4, 1, -4, -1), 4, 4);
    painter.fillPath(plate, QColor(78, 78, 78));
}
