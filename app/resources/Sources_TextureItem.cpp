/*
 * Shows a sticker picture, stores it on disk and offers it for adding or dragging. setImageModel()
 * sets the name and star and starts the image load; the result reaches pictureLoaded(), which
 * displays a scaled copy and writes the original to the model's local file. That file is what
 * dragModelAt() waits for, so a drag becomes possible after the picture has been stored. The
 * favourite state lives in the shared data manager, keyed by the image name.
 */
#include "resources/Sources_TextureItem.h"

#include "resources/ResourceContentClient.h"

#include "media/TLDataManager.h"
#include "platform/foundation/FileUtils.h"
#include "platform/foundation/NotificationCenter.h"
#include "uikit/ImageCache.h"
#include "uikit/Localized.h"

#include <QBuffer>
#include <QFileInfo>
#include <QLabel>
#include <QToolButton>

Sources_TextureItem::Sources_TextureItem(QWidget* parent) : ResourceTileItem(parent)
{
    setDragRule(DragRule::Immediate);
    pictureView()->setScaledContents(false);
    foundation::NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(uikit::kLocalizedLanguageUpdateNotificationKey),
        [this](const foundation::Notification&) {
            if (model_)
                nameLabel()->setText(model_->curLanguageName());
        },
        nullptr, this);
}

Sources_TextureItem::~Sources_TextureItem()
{
    foundation::NotificationCenter::defaultCenter().removeObserversOwnedBy(this);
}

// A null model clears the star and returns, leaving the name and picture as they were.
void Sources_TextureItem::setImageModel(const std::shared_ptr<TextureImageModel>& model)
{
    model_ = model;
    setIsCollected(model_ && TLDataManager::defaultManager().isTextureCollected(model_->imageName));
    if (!model_)
        return;
    nameLabel()->setText(model_->curLanguageName());
    if (model_->image_Url.isEmpty())
        return;
    std::weak_ptr<bool> alive = alive_;
    const auto shown = model_;
    ImageCache::loadImageWithPath(ResourceContentClient::addressWithScheme(model_->image_Url),
                                  [this, alive, shown](const QImage& image) {
                                      // The tile may be destroyed or given another model before
                                      // the image arrives. alive is tested first because model_
                                      // can't be read once the tile is gone; the pointer
                                      // comparison then drops a picture that belongs to an earlier
                                      // model.
                                      if (!alive.expired() && shown == model_)
                                          pictureLoaded(image);
                                  });
}

void Sources_TextureItem::pictureLoaded(const QImage& image)
{
    if (image.isNull() || !model_)
        return;
    pictureView()->setPixmap(
        QPixmap::fromImage(image).scaled(pictureView()->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    // Asking for the path also creates the folder, so the write below finds it. With an empty path
    // the picture is shown but not stored.
    const QString path = model_->localFilePath();
    if (path.isEmpty())
        return;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Encoded in memory first, so a failed encoding leaves an existing file untouched. The format
    // is TIFF whatever extension the image name has.
    if (image.save(&buffer, "TIFF"))
        foundation::writeFileAtomically(path, bytes);
}

ResourceDragModel Sources_TextureItem::validDragModel() const
{
    return ResourceDragModel::sticker(nameLabel()->text(), model_ ? model_->localFilePath() : QString());
}

void Sources_TextureItem::mouseEntered()
{
    const std::optional<bool> answer = delegate ? delegate->textureItemShouldShowAddBtn(this) : std::nullopt;
    collectBtn()->show();
    // No answer leaves the add button as it is, while true or false sets it.
    if (answer)
        addBtn()->setVisible(*answer);
}

void Sources_TextureItem::mouseExited()
{
    collectBtn()->hide();
    addBtn()->hide();
}

void Sources_TextureItem::collectBtnClicked()
{
    if (!model_)
        return;
    auto& favourites = TLDataManager::defaultManager().favoriteStickerSources;
    // The new state is the opposite of the star shown. The contains() test keeps a name from being
    // listed twice, and removeAll() clears repeats that are already there.
    const bool collected = !isCollected();
    if (collected && !favourites.contains(model_->imageName))
        favourites.append(model_->imageName);
    if (!collected)
        favourites.removeAll(model_->imageName);
    setIsCollected(collected);
    TLDataManager::defaultManager().save();
    // Told last, after the change is saved, because TextureListView answers by reloading its list
    // from the same favourites.
    if (delegate)
        delegate->textureItemDidUpdateCollectStatus(this);
}

void Sources_TextureItem::addFileBtnClicked()
{
    if (delegate)
        delegate->textureItemDidClicedAddBtn(this, validDragModel());
    mouseEntered();
}

std::optional<ResourceDragModel> Sources_TextureItem::dragModelAt(QPointF)
{
    if (!model_)
        return std::nullopt;
    // The path alone proves nothing, since localFilePath() returns one before the picture has been
    // stored; the file itself must exist.
    const QString path = model_->localFilePath();
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return std::nullopt;
    return validDragModel();
}
