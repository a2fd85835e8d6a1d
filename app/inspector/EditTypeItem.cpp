/*
 * Shows an inspector tab as either a text title or an icon, chosen by its numeric type. Two tables
 * decide this: a type with a title never shows an icon, and a type in neither table shows nothing.
 * A transparent button lies over both labels, takes the clicks and passes the item to its handler.
 * Selection changes the title's colour or swaps the icon's image.
 */
#include "inspector/EditTypeItem.h"

#include "platform/ui/BottomLeftFrame.h"
#include "uikit/Localized.h"
#include "uikit/SystemColorManager.h"
#include "uikit/SystemFontManager.h"

#include <QLabel>
#include <QPushButton>

namespace {

const char* titleKey(unsigned type)
{
    switch (type) {
    case 1: return "Edit";
    case 2: return "Transform";
    case 8: return "Color";
    case 9: return "Color";
    case 11: return "Fuzzy";
    case 12: return "Mosaic";
    case 13: return "Transform";
    case 14: return "Sound FX";
    case 15: return "Info";
    case 17: return "Effects";
    default: return nullptr;
    }
}

// No type listed here has a title in titleKey; one added to both tables would show only its title.
const char* iconStem(unsigned type)
{
    switch (type) {
    case 3: return "ic_checker_video";
    case 4: return "ic_checker_audio";
    case 5: return "ic_checker_picture";
    case 6: return "ic_checker_tonal";
    case 7: return "ic_checker_info";
    case 16:
    case 18: return "ic_checker_Effect";
    default: return nullptr;
    }
}

QColor dimWhite() { return QColor::fromRgbF(1, 1, 1, 0.4f); }

void setTextColor(QLabel* label, const QColor& color)
{
    // Works on a copy of the label's palette, so the other colour roles stay as they were.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

} // namespace

EditTypeItem::EditTypeItem(QWidget* parent)
    : QWidget(parent)
    , titleField_(new QLabel(this))
    , iconImg_(new QLabel(this))
    , contendBtn_(new QPushButton(this))
{
    titleField_->setAlignment(Qt::AlignCenter);
    titleField_->setFont(uikit::fontWithNameOrSystem(QStringLiteral("SFProText-Semibold"), 13, QFont::DemiBold));
    titleField_->setAttribute(Qt::WA_TransparentForMouseEvents);
    setTextColor(titleField_, dimWhite());
    titleField_->hide();
    iconImg_->setFixedSize(24, 24);
    iconImg_->setScaledContents(true);
    iconImg_->setAttribute(Qt::WA_TransparentForMouseEvents);
    contendBtn_->setFlat(true);
    contendBtn_->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    connect(contendBtn_, &QPushButton::clicked, this, [this] { typeItemClicked(); });
    placeParts();
}

QString EditTypeItem::stringFromType(unsigned type)
{
    const char* key = titleKey(type);
    return key ? uikit::localizedString(QString::fromLatin1(key)) : QString();
}

// Type 3, for example, gives ic_checker_video_nor here and ic_checker_video_sel from
// selectImageNameFromType. A type without a stem gives an empty name, which makes showIcon hide
// the label.
QString EditTypeItem::imageNameFromType(unsigned type)
{
    const char* stem = iconStem(type);
    return stem ? QString::fromLatin1(stem) + QStringLiteral("_nor") : QString();
}

QString EditTypeItem::selectImageNameFromType(unsigned type)
{
    const char* stem = iconStem(type);
    return stem ? QString::fromLatin1(stem) + QStringLiteral("_sel") : QString();
}

void EditTypeItem::setType(unsigned type)
{
    type_ = type;
    titleField_->hide();
    const QString title = stringFromType(type);
    if (!title.isEmpty()) {
        titleField_->setText(title);
        titleField_->show();
        showIcon({});
    } else {
        // The icon starts with its unselected image; setIsSelected chooses between the two.
        showIcon(imageNameFromType(type));
    }
    placeParts();
}

void EditTypeItem::setIsSelected(bool selected)
{
    isSelected_ = selected;
    // With fewer than two types there is nothing to switch between, so a selected item keeps its
    // dim look. The flag itself is still stored.
    const bool showsSelection = typesArr_.size() >= 2 && selected;
    setTextColor(titleField_, showsSelection ? SystemColorManager::systemColorManager().mainColor() : dimWhite());
    // Titled types are done once the colour is set, as their icon stays hidden.
    if (!stringFromType(type_).isEmpty())
        return;
    showIcon(showsSelection ? selectImageNameFromType(type_) : imageNameFromType(type_));
}

void EditTypeItem::typeItemClicked()
{
    if (selectedHandle_)
        selectedHandle_(this);
}

void EditTypeItem::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeParts();
}

void EditTypeItem::showIcon(const QString& name)
{
    shownImageName_ = name;
    if (name.isEmpty()) {
        iconImg_->clear();
        iconImg_->hide();
        return;
    }
    iconImg_->setPixmap(ui::imageNamed(name));
    iconImg_->show();
}

// Positions depend on the widget's size and the title's height, so this runs after a type change
// and on each resize. The icon is 24 wide and high, so half of that, 12, is taken off the centre:
// in a 100 by 40 item it sits at 38, 8.
void EditTypeItem::placeParts()
{
    const int titleHeight = titleField_->sizeHint().height();
    titleField_->setGeometry(0, height() / 2 - titleHeight / 2, width(), titleHeight);
    iconImg_->move(width() / 2 - 12, height() / 2 - 12);
    contendBtn_->setGeometry(rect());
    // Keeps the button on top of both labels, so the whole item is clickable.
    contendBtn_->raise();
}
