#pragma once
// The filter grid of the Effects tab, serving both the colour filters
// (type 1, in the browser's display order) and the special effects (type 4);
// all or the favourites, narrowed by the search text on the shown names.

#include "resources/FilterItemView.h"
#include "resources/ResourceEffectList.h"

#include <QVariantList>

#include <functional>

class FilterListView;

// Every method is optional; a question not answered is taken as no.
class FilterListViewDelegate {
public:
    virtual ~FilterListViewDelegate() = default;
    virtual std::optional<bool> filterlistViewCanAddFilterToCurrentSouce(FilterListView*) { return std::nullopt; }
    virtual void filterlistViewDidSelectItem(FilterListView*, const QVariantList&) {}
    virtual void filterlistViewDidDoubleClicked(FilterListView*, const QVariantMap&) {}
};

class FilterListView : public ResourceEffectList, private FilterItemViewDelegate {
public:
    explicit FilterListView(QWidget* parent = nullptr);

    FilterListViewDelegate* delegate = nullptr;
    std::function<void(const ResourceDragModel& model)> addHandle;
    void setAddHandle(std::function<void(const ResourceDragModel&)> handle) { addHandle = std::move(handle); }
    quint64 effectViewType() const { return effectViewType_; }
    // Stores and reloads when changed.
    void setEffectViewType(quint64 type);
    const QVariantList& sourceArrM() const { return sourceArrM_; }
    QStringList titles() const;
    void reloadData() override;
    FilterItemView* itemAt(int index) const;

private:
    std::optional<bool> filterItemCanAddToProject(FilterItemView*) override;
    void filterItemViewDidAddToProject(FilterItemView*, const ResourceDragModel& model) override;
    void filterItemViewDidUpdateCollectStatus(FilterItemView* item) override;
    void filterItemViewDidDoubleClicked(FilterItemView* item) override;
    FilterItemView* makeItem(const QVariantMap& entry);

    quint64 effectViewType_ = 0;
    QVariantList sourceArrM_;
};
