/*
 * Draws a category tab and reports clicks on it through clickHandle. The tab does not select
 * itself: the owner reacts to the click and calls setIsSelected(), which switches the underline
 * and the text colour together.
 */
#include "resources/TextureCategoryItem.h"

#include "uikit/Localized.h"
#include "uikit/SystemColorManager.h"

#include <QLabel>
#include <QMouseEvent>

TextureCategoryItem::TextureCategoryItem(const QRect& frame, QWidget* parent) : QWidget(parent)
{
    setGeometry(frame);
    titleField_ = new QLabel(this);
    titleField_->setAlignment(Qt::AlignCenter);
    titleField_->setGeometry(0, 4, frame.width(), 18);
    lineImg_ = new QWidget(this);
    lineImg_->setAttribute(Qt::WA_StyledBackground);
    // Centres the 32-wide underline: a 74-wide tab puts it at 37 - 16 = 21.
    lineImg_->setGeometry(frame.width() / 2 - 16, 24, 32, 2);
    setIsSelected(false);
}

void TextureCategoryItem::setCategoryName(const QString& name)
{
    // Kept untranslated, because the list compares it with its selected category.
    categoryName_ = name;
    titleField_->setText(uikit::localizedString(name));
}

void TextureCategoryItem::setIsSelected(bool selected)
{
    selected_ = selected;
    const QString main = SystemColorManager::systemColorManager().mainColor().name();
    lineImg_->setVisible(selected);
    lineImg_->setStyleSheet(QStringLiteral("background: %1;").arg(main));
    titleField_->setStyleSheet(selected ? QStringLiteral("color: %1;").arg(main)
                                        : QStringLiteral("color: rgba(255, 255, 255, 102);"));
}

void TextureCategoryItem::typeItemClicked()
{
    if (clickHandle)
        clickHandle(this);
}

void TextureCategoryItem::mouseReleaseEvent(QMouseEvent* event)
{
    // A release outside the tab doesn't count, so a press can be cancelled by moving away.
    if (rect().contains(event->position().toPoint()))
        typeItemClicked();
}
