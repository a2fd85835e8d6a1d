/*
 * Turns the shared mask table into tiles: reloadData filters the entries, keeps the remaining ones
 * in infomationArr_ and builds a new tile for each in the same order. The list is the delegate of
 * its own tiles and passes their add and double-click events on to its delegate.
 */
#include "resources/MaskListView.h"

#include "resources/MaskDataManager.h"
#include "resources/ResourceTileGrid.h"

#include "media/TLDataManager.h"
#include "uikit/Localized.h"

MaskListView::MaskListView(QWidget* parent) : ResourceEffectList(parent)
{
    grid_->selectionChanged = [this](bool grew) {
        if (delegate)
            delegate->maskListViewDidSelectMaskItems(this, selectedEntries<MasklistItem>(grew));
    };
    // The base constructor cannot make this first load, as reloadData is pure virtual there.
    // showAllData starts out false, so the load holds favourites only.
    reloadData();
}

void MaskListView::reloadData()
{
    infomationArr_.clear();
    const QStringList& favourites = TLDataManager::defaultManager().favoriteMasks;
    for (const QVariant& value : MaskDataManager::manager().maskInfoArr) {
        const QVariantMap entry = value.toMap();
        const QString name = entry.value(QStringLiteral("name")).toString();
        if (!showAllData() && !favourites.contains(name))
            continue;
        // Search looks at the localized name, the favourites test above at the raw one. Unlike
        // searchRejects in the base, a leftover text filters here even with isSearching off. An
        // empty text drops nothing; an entry without a name fails any other text.
        if ((isSearching() || !searchString().isEmpty()) &&
            !(name.isEmpty() ? QString() : uikit::localizedString(name)).contains(searchString(), Qt::CaseSensitive))
            continue;
        infomationArr_.append(entry);
    }
    showEmptyView(infomationArr_.isEmpty());
    QList<ResourceTileItem*> tiles;
    for (const QVariant& entry : infomationArr_) {
        auto* item = new MasklistItem;
        item->delegate = this;
        item->setInfoDict(entry.toMap());
        tiles.append(item);
    }
    grid_->setTiles(tiles, gridInsets());
}

MasklistItem* MaskListView::itemAt(int index) const
{
    return tileAt<MasklistItem>(index);
}

std::optional<bool> MaskListView::masklistItemShouldShowAddedBtn(MasklistItem*)
{
    // No delegate and no answer both become false, so a tile of this list gets a definite reply.
    return delegate ? delegate->maskListViewShouldShowItemAddedBtn(this).value_or(false) : false;
}

void MaskListView::masklistItemDidAdded(MasklistItem*, const ResourceDragModel& model)
{
    if (delegate)
        delegate->maskListViewDidAddedMaskFilter(this, model);
}

void MaskListView::masklistItemDidUpdateCollectStatus(MasklistItem*)
{
    // With all masks shown, a changed star neither adds nor removes a tile, so only the favourites
    // view is rebuilt.
    if (!showAllData())
        reloadData();
}

void MaskListView::masklistItemDidDoubleClicked(MasklistItem* item)
{
    if (delegate)
        delegate->maskListViewDidDoubleClicked(this, item->infoDict());
}
