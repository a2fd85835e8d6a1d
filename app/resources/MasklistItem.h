#pragma once
// One mask shape of the Effects tab's mask grid: the shape over the sample
// backdrop with its localized name, the favourite star and the add button,
// and a drag that carries the shape's mask image.

#include "resources/ResourceTileItem.h"

#include <QVariantMap>

class MasklistItem;

// Every method is optional: a question not answered leaves the add button hidden.
class MaskListItemDelegate {
public:
    virtual ~MaskListItemDelegate() = default;
    virtual std::optional<bool> masklistItemShouldShowAddedBtn(MasklistItem*) { return std::nullopt; }
    virtual void masklistItemDidAdded(MasklistItem*, const ResourceDragModel&) {}
    virtual void masklistItemDidUpdateCollectStatus(MasklistItem*) {}
    virtual void masklistItemDidDoubleClicked(MasklistItem*) {}
};

class MasklistItem : public ResourceTileItem {
public:
    explicit MasklistItem(QWidget* parent = nullptr);
    ~MasklistItem() override;

    MaskListItemDelegate* delegate = nullptr;
    const QVariantMap& infoDict() const { return infoDict_; }
    void setInfoDict(const QVariantMap& info);
    ResourceDragModel validDragModel() const;
    void updateLanguage() { setInfoDict(infoDict_); }

protected:
    void mouseEntered() override;
    void mouseExited() override;
    void collectBtnClicked() override;
    void addFileBtnClicked() override;
    void doubleClicked() override;
    std::optional<ResourceDragModel> dragModelAt(QPointF) override { return validDragModel(); }

private:
    QVariantMap infoDict_;
};
