#pragma once
// The animation page of the Effects tab: the entrance, exit and cycle
// presets chosen with a bar of three buttons; all or the favourites,
// narrowed by the search text on the localized names.

#include "resources/DrynamicItem.h"
#include "resources/ResourceEffectList.h"

#include <QVariantList>

#include <functional>

class DrynamicListView;
class QPushButton;

class DynamicListViewDelegate {
public:
    virtual ~DynamicListViewDelegate() = default;
    virtual bool dynamicListViewCanAddDynamic(DrynamicListView*) = 0;
};

class DrynamicListView : public ResourceEffectList, private DrynamicItemDelegate {
public:
    explicit DrynamicListView(QWidget* parent = nullptr);

    DynamicListViewDelegate* delegate = nullptr;
    std::function<void(const ResourceDragModel& model)> addDynamicHandle;
    void setAddDynamicHandle(std::function<void(const ResourceDragModel&)> handle) { addDynamicHandle = std::move(handle); }
    quint64 drynamicType() const { return drynamicType_; }
    // Stores the kind and always rebuilds.
    void setDrynamicType(quint64 type);
    const QVariantList& sourceArrM() const { return sourceArrM_; }
    void reloadData() override;
    DrynamicItem* itemAt(int index) const;
    bool isTypeBarShown() const;
    // The bar's buttons: 1 entrance, 2 exit, 3 cycle.
    QPushButton* kindButton(int kind) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::optional<bool> drynamicItemCanAddto(DrynamicItem*) override;
    void drynamicItemDidAddToProject(DrynamicItem*, const ResourceDragModel& model) override;
    void drynamicItemDidUpdateCollectStatus(DrynamicItem* item) override;
    DrynamicItem* makeItem(const QVariantMap& entry);

    quint64 drynamicType_ = 1;
    QVariantList sourceArrM_;
    QWidget* typeBGView_;
    QPushButton* buttons_[3];
};
