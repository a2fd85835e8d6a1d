#include "uikit/BasePopMenuCell.h"

#include "platform/ui/BottomLeftFrame.h"
#include "uikit/SystemFontManager.h"
#include "uikit/ViewAlpha.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {

QFont helvetica(qreal size)
{
    return uikit::fontWithNameOrSystem(QStringLiteral("Helvetica Neue"), size, QFont::Normal);
}

QSizeF measure(const QString& text, qreal size, qreal width)
{
    if (text.isEmpty())
        return QSizeF(0, 0);
    const QRectF r = QFontMetricsF(helvetica(size))
                         .boundingRect(QRectF(0, 0, std::max<qreal>(width, 1), 1e7), Qt::TextWordWrap, text);
    return QSizeF(std::ceil(r.width()), std::ceil(r.height()));
}

} // namespace

BasePopMenuCell::BasePopMenuCell(QWidget* parent)
    : QWidget(parent), titleLbl_(new QLabel(this)), subTitleLbl_(new QLabel(this)), toggleIV_(new QLabel(this)),
      markIV_(new QLabel(this))
{
    resize(200, 35);
    setAttribute(Qt::WA_Hover);
    titleLbl_->setFont(helvetica(14));
    subTitleLbl_->setFont(helvetica(12));
    subTitleLbl_->setWordWrap(true);
    for (QLabel* label : {titleLbl_, subTitleLbl_})
        label->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 222);"));
    toggleIV_->setText(QStringLiteral("✓"));
    toggleIV_->setStyleSheet(QStringLiteral("color: white;"));
    toggleIV_->hide();
    markIV_->hide();
    titleLbl_->setGeometry(28, 8, 150, 19);
    subTitleLbl_->setGeometry(28, 26, 150, 14);
    subTitleLbl_->hide();
}

QSizeF BasePopMenuCell::sizeForTitle(const QString& title, const QString& subTitle, bool needImage, float maxWidth)
{
    const double extra = needImage ? 25 : 0;
    const double limit = maxWidth - (extra + 50);
    const QSizeF t = measure(title, 14, limit);
    const QSizeF s = measure(subTitle, 12, limit);
    return QSizeF(extra + std::max(t.width(), s.width()) + 50, s.height() == 0 ? 35 : s.height() + 38);
}

void BasePopMenuCell::setTitle(const QString& title)
{
    title_ = title;
    titleLbl_->setText(title);
}

void BasePopMenuCell::setSubTitle(const QString& subTitle)
{
    subTitle_ = subTitle;
    subTitleLbl_->setText(subTitle);
    subTitleLbl_->setVisible(!subTitle.isEmpty());
    double h = 38;
    if (!subTitle.isEmpty())
        h = float(measure(subTitle, 12, maxWidth - (markImage_.isEmpty() ? 50 : 75)).height() + 35 + 3);
    if (subTitle.isEmpty())
        h = 35;
    // The top edge stays where it is.
    resize(width(), int(h));
    if (subTitleLbl_->isVisibleTo(this))
        subTitleLbl_->setGeometry(subTitleLbl_->x(), 28, subTitleLbl_->width(), int(h) - 33);
    setMarkImage(markImage_);
}

void BasePopMenuCell::setMarkImage(const QString& name)
{
    markImage_ = name;
    const int w = width(), h = height();
    const int fitted = titleLbl_->sizeHint().height();
    if (!name.isEmpty()) {
        markIV_->setPixmap(ui::imageNamed(QFileInfo(name).completeBaseName()));
        markIV_->setGeometry(16, (h - 24) / 2, 24, 24);
        markIV_->show();
        titleLbl_->setGeometry(50, titleLbl_->y(), w - 67, titleLbl_->height());
        subTitleLbl_->setGeometry(50, subTitleLbl_->y(), w - 67, subTitleLbl_->height());
        toggleIV_->setGeometry(w - 20, h / 2 - 8, 14, 16);
        return;
    }
    markIV_->clear();
    markIV_->hide();
    if (subTitleLbl_->isHidden()) {
        titleLbl_->setGeometry(28, h / 2 - fitted / 2, w - 45, fitted);
    } else {
        titleLbl_->setGeometry(28, 6, w - 45, fitted);
        subTitleLbl_->setGeometry(28, subTitleLbl_->y(), w - 45, subTitleLbl_->height());
    }
    toggleIV_->setGeometry(w - 20, h / 2 - 8, 14, 16);
}

void BasePopMenuCell::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The menu sets the row's width: the labels and the check mark follow it.
    setMarkImage(markImage_);
}

void BasePopMenuCell::setSelected(bool selected)
{
    selected_ = selected;
    toggleIV_->setVisible(selected);
}

void BasePopMenuCell::setEditEnable(bool enable)
{
    editEnable_ = enable;
    uikit::setViewAlpha(this, enable ? 1.0 : 0.6);
    updateHover();
}

void BasePopMenuCell::toggleAction()
{
    if (!editEnable_)
        return;
    setSelected(true);
    if (hander)
        hander(this);
}

void BasePopMenuCell::updateHover()
{
    const bool over = isVisible() && rect().contains(mapFromGlobal(QCursor::pos()));
    const bool lit = over && editEnable_;
    if (lit != highlighted_) {
        highlighted_ = lit;
        update();
    }
}

void BasePopMenuCell::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        toggleAction();
}

void BasePopMenuCell::enterEvent(QEnterEvent*)
{
    highlighted_ = editEnable_;
    update();
}

void BasePopMenuCell::leaveEvent(QEvent*)
{
    highlighted_ = false;
    update();
}

void BasePopMenuCell::paintEvent(QPaintEvent*)
{
    if (!highlighted_)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0xC0, 0x4C, 0xF8));
}

BasePopMenuTopCell::BasePopMenuTopCell(QWidget* parent)
    : QWidget(parent), titleLbl_(new QLabel(this)), singleLine_(new QWidget(this))
{
    resize(200, 34);
    titleLbl_->setFont(helvetica(12));
    titleLbl_->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 153);"));
    titleLbl_->setGeometry(16, 10, 170, 20);
    // A line half a point high along the top, black at 0.87.
    singleLine_->setGeometry(0, 0, 200, 1);
    singleLine_->setAttribute(Qt::WA_StyledBackground);
    singleLine_->setStyleSheet(QStringLiteral("background: rgba(0, 0, 0, 222);"));
}

float BasePopMenuTopCell::widthForTitle(const QString& title, float maxWidth)
{
    return float(measure(title, 12, maxWidth - 35).width() + 35);
}

void BasePopMenuTopCell::setTitle(const QString& title)
{
    title_ = title;
    titleLbl_->setText(title);
}

void BasePopMenuTopCell::setDisableSepLine(bool disable)
{
    disableSepLine_ = disable;
    singleLine_->setVisible(!disable);
}

void BasePopMenuTopCell::setEditEnable(bool enable)
{
    editEnable_ = enable;
    uikit::setViewAlpha(this, enable ? 1.0 : 0.6);
}
