/*
 * Builds the filter grid from a type number, the favourites choice and the search text, and passes
 * tile events on to a delegate. reloadData turns catalogue names into entries in sourceArrM_, then
 * into tiles. The tiles report back through the private delegate methods, which forward the event
 * or rebuild what a changed favourite affects.
 */
#include "resources/FilterListView.h"

#include "resources/EffectCatalog.h"
#include "resources/ResourceTileGrid.h"

#include "media/TLDataManager.h"
#include "uikit/Localized.h"

FilterListView::FilterListView(QWidget* parent) : ResourceEffectList(parent)
{
    grid_->selectionChanged = [this](bool grew) {
        if (delegate)
            delegate->filterlistViewDidSelectItem(this, selectedEntries<FilterItemView>(grew));
    };
}

void FilterListView::setEffectViewType(quint64 type)
{
    if (type == effectViewType_)
        return;
    effectViewType_ = type;
    reloadData();
}

QStringList FilterListView::titles() const
{
    QStringList list;
    for (const QVariant& entry : sourceArrM_)
        list.append(entry.toMap().value(QStringLiteral("title")).toString());
    return list;
}

FilterItemView* FilterListView::makeItem(const QVariantMap& entry)
{
    auto* item = new FilterItemView;
    // The delegate and size mode are set before the entry, so they are in place while setInfoDict
    // runs.
    item->delegate = this;
    item->isFullSizeMode = isFullSizeMode();
    item->setInfoDict(entry);
    return item;
}

void FilterListView::reloadData()
{
    sourceArrM_.clear();
    const QStringList& favourites = TLDataManager::defaultManager().favoriteFilters;
    for (const QString& name : EffectCatalog::filterNames(effectViewType_)) {
        if (!showAllData() && !favourites.contains(name))
            continue;
        // The search looks at the localized shown name, while the entry keeps the catalogue name
        // that the favourites are matched by.
        if (searchRejects(uikit::localizedString(EffectCatalog::shownFilterName(name))))
            continue;
        sourceArrM_.append(QVariantMap{{QStringLiteral("title"), name}});
    }
    showEmptyView(!showAllData() && sourceArrM_.isEmpty());
    QList<ResourceTileItem*> tiles;
    for (const QVariant& entry : sourceArrM_)
        tiles.append(makeItem(entry.toMap()));
    grid_->setTiles(tiles, gridInsets());
}

FilterItemView* FilterListView::itemAt(int index) const
{
    return tileAt<FilterItemView>(index);
}

std::optional<bool> FilterListView::filterItemCanAddToProject(FilterItemView*)
{
    return delegate ? delegate->filterlistViewCanAddFilterToCurrentSouce(this).value_or(false) : false;
}

void FilterListView::filterItemViewDidAddToProject(FilterItemView*, const ResourceDragModel& model)
{
    if (addHandle)
        addHandle(model);
}

void FilterListView::filterItemViewDidUpdateCollectStatus(FilterItemView* item)
{
    const QVariantMap entry = item->infoDict();
    // Still a favourite: a fresh tile for the same entry is enough. Otherwise the whole list is
    // rebuilt, so the entry leaves the favourites list.
    if (TLDataManager::defaultManager().favoriteFilters.contains(item->title())) {
        if (sourceArrM_.contains(entry))
            grid_->replaceTile(item, makeItem(entry));
        return;
    }
    reloadData();
}

void FilterListView::filterItemViewDidDoubleClicked(FilterItemView* item)
{
    if (delegate)
        delegate->filterlistViewDidDoubleClicked(this, item->infoDict());
}
