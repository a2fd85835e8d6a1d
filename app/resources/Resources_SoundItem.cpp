/*
 * Shows one sound as a tile and lets the presence of its file decide what the tile offers. A new
 * sound, a language change and a finished download all go through setSoundObject, which rebuilds
 * the labels, star and icon. Hovering and dragging ask the model about the file afresh instead of
 * relying on the stored opacity. User actions end at the delegate, which may be null; the star
 * updates the store first.
 */
#include "resources/Resources_SoundItem.h"

#include "media/TLDataManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/BottomLeftFrame.h"
#include "shell/TLMediaModel.h"
#include "uikit/Localized.h"

#include <QPainter>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>

Resources_SoundItem::Resources_SoundItem(QWidget* parent) : ResourceTileItem(parent)
{
    setDragRule(DragRule::AtLeastFive);
    setHoverBorder(true);
    setSelectionBorderWidth(1);
    // Undoes the base tile's stretching, so the icon keeps its own size.
    pictureView()->setScaledContents(false);
    pictureView()->setPixmap(ui::imageNamed(QStringLiteral("ic_resources_sound")));
    // As a child of the picture, the label is transparent to the mouse along with it.
    time_ = new QLabel(pictureView());
    QFont font = time_->font();
    font.setPixelSize(10);
    font.setWeight(QFont::DemiBold);
    time_->setFont(font);
    time_->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    time_->move(4, 4);
    // Both observers capture this tile and name it as their owner; the destructor removes them by
    // that owner, or a later notification would reach a deleted tile.
    auto& center = foundation::NotificationCenter::defaultCenter();
    center.addObserver(QString::fromLatin1(uikit::kLocalizedLanguageUpdateNotificationKey),
                       [this](const foundation::Notification&) { setSoundObject(sound_); }, nullptr, this);
    center.addObserver(
        QStringLiteral("SoundDownloadFinishNoti"),
        [this](const foundation::Notification& note) {
            // The path comparison limits the refresh to tiles showing the file that arrived. The
            // empty check matters because a notification without a filePath also reads as an empty
            // string and would match.
            if (sound_ && !sound_->localFilePath().isEmpty() &&
                note.objectMap().value(QStringLiteral("filePath")).toString() == sound_->localFilePath())
                setSoundObject(sound_);
        },
        nullptr, this);
}

Resources_SoundItem::~Resources_SoundItem()
{
    foundation::NotificationCenter::defaultCenter().removeObserversOwnedBy(this);
}

QString Resources_SoundItem::lengthText() const
{
    return time_->text();
}

void Resources_SoundItem::setSoundObject(const std::shared_ptr<SoundModel>& sound)
{
    sound_ = sound;
    // A null sound is stored but leaves the labels as they were.
    if (!sound_)
        return;
    setIsCollected(TLDataManager::defaultManager().isSoundCollected(sound_->slug));
    nameLabel()->setText(sound_->curlanguageName());
    time_->setText(TLMediaModel::validStringFromDuration(sound_->soundDuration.toDouble()));
    time_->adjustSize();
    opacity_ = sound_->isFileExit() ? 1.0 : 0.4;
    // Dimmed by the colours' alpha: an opacity effect would not survive a grab of the tile.
    const int alpha = int(opacity_ * 255);
    // The name's normal alpha of 222 is scaled by the dimming: at 0.4, alpha is 102 and 102 * 222
    // / 255 gives 88. Multiplying first matters, as 222 / 255 alone is 0 in whole numbers.
    nameLabel()->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, %1);").arg(alpha * 222 / 255));
    time_->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, %1); background: transparent;").arg(alpha));
    QPixmap icon = ui::imageNamed(QStringLiteral("ic_resources_sound"));
    if (!icon.isNull() && opacity_ < 1) {
        QPixmap faded(icon.size());
        faded.fill(Qt::transparent);
        QPainter painter(&faded);
        painter.setOpacity(opacity_);
        painter.drawPixmap(0, 0, icon);
        // Painting has to end before the pixmap is passed on.
        painter.end();
        icon = faded;
    }
    pictureView()->setPixmap(icon);
}

ResourceDragModel Resources_SoundItem::validDragModel() const
{
    return ResourceDragModel::sound(sound_ ? sound_->localFilePath() : QString(),
                                    sound_ ? sound_->curlanguageName() : QString());
}

void Resources_SoundItem::mouseEntered()
{
    if (!sound_ || !sound_->isFileExit())
        return;
    applyHighlight(true, delegate ? delegate->resourceSoundItemShouldShowAddBtn(this) : std::nullopt);
}

void Resources_SoundItem::mouseExited()
{
    applyHighlight(false, std::nullopt);
}

void Resources_SoundItem::collectBtnClicked()
{
    if (!sound_)
        return;
    auto& store = TLDataManager::defaultManager();
    if (store.isSoundCollected(sound_->slug))
        store.unCollectSoundSource(sound_->slug);
    else
        store.collectSoundSource(sound_->slug);
    // Read back from the store, so the star shows what was really recorded. The delegate is told
    // last, after the save.
    setIsCollected(store.isSoundCollected(sound_->slug));
    store.save();
    if (delegate)
        delegate->resourceSoundItemDidUpdateCollectStatus(this);
}

void Resources_SoundItem::addFileBtnClicked()
{
    if (delegate)
        delegate->resourceSoundItemDidAdded(this, validDragModel());
    // Asks the delegate again, since adding the sound may have changed its answer about the add
    // button.
    mouseEntered();
}

void Resources_SoundItem::doubleClicked()
{
    if (delegate)
        delegate->resourceSoundItemDidDoubleClicked(this);
}

// `point` is the pointer's current position, not the press, and must lie in the picture; the name
// row starts no drag.
std::optional<ResourceDragModel> Resources_SoundItem::dragModelAt(QPointF point)
{
    // The press decides; a drag that leaves the tile starts nothing.
    if (!(sound_ && sound_->isFileExit()) || !pictureView()->geometry().contains(point.toPoint()))
        return std::nullopt;
    return validDragModel();
}

// Keeps the buttons and the length out of the drag picture, which is grabbed next.
void Resources_SoundItem::dragWillBegin()
{
    addBtn()->hide();
    collectBtn()->hide();
    time_->hide();
}

void Resources_SoundItem::dragDidBegin()
{
    time_->show();
    // Brings the star back if the tile is still highlighted. With no answer passed, the add button
    // stays hidden until the next mouseEntered.
    applyHighlight(isHighlight(), std::nullopt);
}
