#pragma once
// The mask page of the Effects tab: the ten mask shapes, all or the
// favourites (in catalogue order), narrowed by the search text.

#include "resources/MasklistItem.h"
#include "resources/ResourceEffectList.h"

#include <QVariantList>

class MaskListView;

// Every method is optional; a question not answered is taken as no.
class MaskListViewDelegate {
public:
    virtual ~MaskListViewDelegate() = default;
    virtual std::optional<bool> maskListViewShouldShowItemAddedBtn(MaskListView*) { return std::nullopt; }
    virtual void maskListViewDidAddedMaskFilter(MaskListView*, const ResourceDragModel&) {}
    virtual void maskListViewDidSelectMaskItems(MaskListView*, const QVariantList&) {}
    virtual void maskListViewDidDoubleClicked(MaskListView*, const QVariantMap&) {}
};

class MaskListView : public ResourceEffectList, private MaskListItemDelegate {
public:
    explicit MaskListView(QWidget* parent = nullptr);

    MaskListViewDelegate* delegate = nullptr;
    const QVariantList& infomationArr() const { return infomationArr_; }
    void reloadData() override;
    MasklistItem* itemAt(int index) const;

private:
    std::optional<bool> masklistItemShouldShowAddedBtn(MasklistItem*) override;
    void masklistItemDidAdded(MasklistItem*, const ResourceDragModel& model) override;
    void masklistItemDidUpdateCollectStatus(MasklistItem*) override;
    void masklistItemDidDoubleClicked(MasklistItem* item) override;

    QVariantList infomationArr_;
};
