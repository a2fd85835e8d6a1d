#pragma once
// One sticker picture of the Stickers list: the picture loaded from its
// address (and kept in its local file, from which an added or dropped
// sticker becomes a clip), its display name, the favourite star and the add
// button. It can be dragged once the local file exists.

#include "resources/ResourceTileItem.h"
#include "resources/TextureImageModel.h"

#include <memory>

class Sources_TextureItem;

// Every method is optional: a question not answered leaves the add button as it is.
class SourceTextureItemDelegate {
public:
    virtual ~SourceTextureItemDelegate() = default;
    virtual std::optional<bool> textureItemShouldShowAddBtn(Sources_TextureItem*) { return std::nullopt; }
    virtual void textureItemDidUpdateCollectStatus(Sources_TextureItem*) {}
    virtual void textureItemDidClicedAddBtn(Sources_TextureItem*, const ResourceDragModel&) {}
};

class Sources_TextureItem : public ResourceTileItem {
public:
    explicit Sources_TextureItem(QWidget* parent = nullptr);
    ~Sources_TextureItem() override;

    SourceTextureItemDelegate* delegate = nullptr;
    const std::shared_ptr<TextureImageModel>& imageModel() const { return model_; }
    void setImageModel(const std::shared_ptr<TextureImageModel>& model);
    ResourceDragModel validDragModel() const;
    // Shows a loaded picture and keeps it, as TIFF, in the local file.
    void pictureLoaded(const QImage& image);

protected:
    void mouseEntered() override;
    void mouseExited() override;
    void collectBtnClicked() override;
    void addFileBtnClicked() override;
    std::optional<ResourceDragModel> dragModelAt(QPointF point) override;

private:
    std::shared_ptr<TextureImageModel> model_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
