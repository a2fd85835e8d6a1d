/*
 * Draws one mask entry as a tile and turns pointer events into delegate calls. setInfoDict does
 * the whole drawing, and a language change runs it again on the stored entry. The entry's raw name
 * is the key for both translation and favourites, while the drag and the add button carry its
 * "maskImg".
 */
#include "resources/MasklistItem.h"

#include "media/TLDataManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/BottomLeftFrame.h"
#include "uikit/Localized.h"

#include <QLabel>
#include <QPainter>

MasklistItem::MasklistItem(QWidget* parent) : ResourceTileItem(parent)
{
    setDragRule(DragRule::MoreThanFive);
    foundation::NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(uikit::kLocalizedLanguageUpdateNotificationKey), [this](const foundation::Notification&) { updateLanguage(); },
        nullptr, this);
}

MasklistItem::~MasklistItem()
{
    // The observer's lambda holds a bare this, so it must be gone before the tile is.
    foundation::NotificationCenter::defaultCenter().removeObserversOwnedBy(this);
}

void MasklistItem::setInfoDict(const QVariantMap& info)
{
    // updateLanguage passes infoDict_ itself, so both sides can be the same object; assigning a
    // map to itself changes nothing.
    infoDict_ = info;
    const QString name = info.value(QStringLiteral("name")).toString();
    nameLabel()->setText(name.isEmpty() ? QString() : uikit::localizedString(name));
    // The shape stands on the sample backdrop.
    QPixmap backdrop = ui::imageNamed(QStringLiteral("Filter_Mode_300_162"));
    const QPixmap shape = ui::imageNamed(info.value(QStringLiteral("previewImg")).toString());
    if (!backdrop.isNull() && !shape.isNull()) {
        QPainter painter(&backdrop);
        // The shape is fitted into 80% of the backdrop and centred. On a 300 x 162 backdrop the
        // box is 240 x 130, so a 100 x 100 shape grows to 130 x 130 and is drawn at (85, 16).
        const QSize fitted = shape.size().scaled(backdrop.size() * 0.8, Qt::KeepAspectRatio);
        painter.drawPixmap(QRect(QPoint((backdrop.width() - fitted.width()) / 2, (backdrop.height() - fitted.height()) / 2),
                                 fitted),
                           shape);
    }
    // If one picture is missing, the other is shown alone.
    pictureView()->setPixmap(backdrop.isNull() ? shape : backdrop);
    setIsCollected(TLDataManager::defaultManager().favoriteMasks.contains(name));
}

ResourceDragModel MasklistItem::validDragModel() const
{
    return ResourceDragModel::mask(infoDict_.value(QStringLiteral("maskImg")).toString());
}

void MasklistItem::mouseEntered()
{
    applyHighlight(true, delegate ? delegate->masklistItemShouldShowAddedBtn(this) : std::nullopt);
}

void MasklistItem::mouseExited()
{
    applyHighlight(false, std::nullopt);
}

void MasklistItem::collectBtnClicked()
{
    // The toggle comes before the delegate call because MaskListView answers that call by reading
    // the favourites again.
    toggleFavourite(TLDataManager::defaultManager().favoriteMasks, infoDict_.value(QStringLiteral("name")).toString());
    if (delegate)
        delegate->masklistItemDidUpdateCollectStatus(this);
}

void MasklistItem::addFileBtnClicked()
{
    if (delegate)
        delegate->masklistItemDidAdded(this, validDragModel());
    // Asks the delegate once more whether the add button should show, since the add may have
    // changed the answer.
    mouseEntered();
}

void MasklistItem::doubleClicked()
{
    if (delegate)
        delegate->masklistItemDidDoubleClicked(this);
}
