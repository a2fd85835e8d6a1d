#include "uikit/BasePopView.h"

#include "platform/ui/BottomLeftFrame.h"
#include "platform/ui/PopMenuEntry.h"
#include "platform/ui/ViewOpacity.h"
#include "uikit/PopMenu.h"
#include "uikit/SystemFontManager.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace {

QPointer<BasePopView>& openSlot()
{
    static QPointer<BasePopView> open;
    return open;
}

} // namespace

BasePopView::BasePopView(QWidget* parent)
    : QWidget(parent), contentView_(new QWidget(this)), titleLbl_(new QLabel(contentView_)),
      selectIV_(new QLabel(QStringLiteral("▾"), contentView_)), btn_(new QPushButton(contentView_))
{
    resize(150, 26);
    contentView_->setObjectName(QStringLiteral("popBox"));
    contentView_->setAttribute(Qt::WA_StyledBackground);
    titleLbl_->setFont(uikit::fontWithNameOrSystem(QStringLiteral("SFProText-Regular"), 13, QFont::Normal));
    titleLbl_->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 222);"));
    selectIV_->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 222);"));
    btn_->setFlat(true);
    btn_->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; }"));
    connect(btn_, &QPushButton::clicked, this, &BasePopView::itemAction);
    applyBoxStyle();
    setItems({});
}

BasePopView::~BasePopView()
{
    if (openSlot() == this)
        openSlot() = nullptr;
}

BasePopView* BasePopView::openPopView()
{
    return openSlot().data();
}

void BasePopView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    contentView_->setGeometry(rect());
    btn_->setGeometry(rect());
    selectIV_->setGeometry(width() - 14, 0, 10, height());
    setTitle(titleLbl_->text());
}

void BasePopView::applyBoxStyle()
{
    contentView_->setStyleSheet(QStringLiteral("#popBox { background: %1; border-radius: 4px; }")
                                    .arg(boardColor_.name(QColor::HexArgb)));
}

void BasePopView::setBoardColor(const QColor& color)
{
    boardColor_ = color;
    applyBoxStyle();
}

void BasePopView::setTitle(const QString& title)
{
    titleLbl_->setText(title);
    const int h = titleLbl_->sizeHint().height();
    titleLbl_->setGeometry(3, (height() - h) / 2, std::max(0, width() - 15), h);
}

QString BasePopView::title() const
{
    return titleLbl_->text();
}

void BasePopView::setItems(const QStringList& items)
{
    items_ = items;
    setIndexOfSelected(0);
    btn_->setEnabled(!items_.isEmpty() && enabled_);
}

void BasePopView::setSubItems(const QStringList& subItems)
{
    subItems_ = subItems;
    setIndexOfSelected(indexOfSelected_);
}

void BasePopView::setImages(const QStringList& images)
{
    images_ = images;
    setIndexOfSelected(indexOfSelected_);
}

void BasePopView::setIndexOfSelected(quint64 index)
{
    if (!items_.isEmpty())
        index = std::min(index, quint64(items_.size() - 1));
    indexOfSelected_ = index;
    if (items_.isEmpty()) {
        setTitle(placeHoldString_);
        return;
    }
    setTitle(items_[qsizetype(index)]);
    if (!popMenu_) {
        popMenu_ = PopMenu::menu();
        QPointer<BasePopView> self(this);
        popMenu_->setComplention([self](PopMenu* menu, qint64, const QString&) {
            if (!self)
                return;
            menu->setIsVisible(false);
            self->setIndexOfSelected(menu->indexOfSelectedForGroup(0));
            if (self->hander_)
                self->hander_(self->indexOfSelected_);
        });
        popMenu_->setHiddenHander([self](PopMenu*) {
            if (!self)
                return;
            if (openSlot() == self)
                openSlot() = nullptr;
            self->selectIV_->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 222);"));
            if (self->disapperHandle_)
                self->disapperHandle_(true);
        });
    }
    QVariantList rows;
    for (qsizetype i = 0; i < items_.size(); ++i) {
        rows.append(ui::popmenu::itemForTitle(items_[i], i < subItems_.size() ? subItems_[i] : QString(),
                                              quint64(i) == indexOfSelected_, true,
                                              i < images_.size() ? images_[i] : QString()));
    }
    popMenu_->setMaxHeight(maxHeight_);
    popMenu_->setMaxWidth(maxWidth_);
    popMenu_->setItems(rows);
}

void BasePopView::setEditEnable(bool enable)
{
    editEnable_ = enable;
    if (popMenu_)
        popMenu_->setEditEnable(enable);
}

void BasePopView::setEnabled(bool enabled)
{
    enabled_ = enabled;
    btn_->setEnabled(!items_.isEmpty() && enabled);
    ui::setViewOpacity(contentView_, enabled ? 1.0 : 0.5);
}

void BasePopView::itemAction()
{
    if (!popMenu_ || items_.isEmpty() || popMenu_->isVisible()) {
        if (popMenu_)
            popMenu_->setIsVisible(false);
        openSlot() = nullptr;
        return;
    }
    BasePopView* open = openSlot().data();
    if (open && open != this && open->popMenu_)
        open->popMenu_->setIsVisible(false);
    popMenu_->setEditEnable(editEnable_);
    popMenu_->setNeedCover(needCover_);
    popMenu_->showInView(this);
    selectIV_->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 111);"));
    openSlot() = this;
    if (disapperHandle_)
        disapperHandle_(false);
}

void BasePopView::reset()
{
    if (popMenu_)
        popMenu_->setIsVisible(false);
    openSlot() = nullptr;
}
