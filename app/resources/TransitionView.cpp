/*
 * Builds the list of transitions to show and a tile for each, and passes tile events on to the
 * page's own delegate or the add callback. reloadData() filters the catalogue into sourceArrM_ and
 * then makes the tiles from it, so entries and tiles start in the same order. Favourites live in
 * TLDataManager and are read anew at each reload.
 */
#include "resources/TransitionView.h"

#include "resources/EffectCatalog.h"
#include "resources/ResourceTileGrid.h"

#include "Core/Parameters/VEEffectManager.h"
#include "media/TLDataManager.h"
#include "uikit/Localized.h"

TransitionView::TransitionView(QWidget* parent) : ResourceEffectList(parent)
{
    grid_->selectionChanged = [this](bool grew) {
        if (delegate)
            delegate->transitionViewDidSelected(this, selectedEntries<TransitionItemView>(grew));
    };
    reloadData();
}

TransitionItemView* TransitionView::makeItem(const QVariantMap& entry)
{
    auto* item = new TransitionItemView;
    item->delegate = this;
    item->setInfoDict(entry);
    return item;
}

void TransitionView::reloadData()
{
    sourceArrM_.clear();
    const QStringList& favourites = TLDataManager::defaultManager().favoriteTransitions;
    for (const QVariant& value : EffectCatalog::transitions()) {
        QVariantMap entry = value.toMap();
        // Localized before the search test, so the search runs on the title the user sees and the
        // tile gets the same text.
        entry.insert(QStringLiteral("title"), uikit::localizedString(entry.value(QStringLiteral("title")).toString()));
        if (searchRejects(entry.value(QStringLiteral("title")).toString()))
            continue;
        if (!showAllData() && !favourites.contains(entry.value(QStringLiteral("typeString")).toString()))
            continue;
        sourceArrM_.append(entry);
    }
    // With all transitions shown, the empty view stays off even when a search matches nothing.
    showEmptyView(!showAllData() && sourceArrM_.isEmpty());
    QList<ResourceTileItem*> tiles;
    for (const QVariant& entry : sourceArrM_)
        tiles.append(makeItem(entry.toMap()));
    grid_->setTiles(tiles, gridInsets());
}

TransitionItemView* TransitionView::itemAt(int index) const
{
    return tileAt<TransitionItemView>(index);
}

std::optional<bool> TransitionView::transitionItemCanAddto(TransitionItemView*)
{
    return delegate ? delegate->transitionViewCanAddTransion(this).value_or(false) : false;
}

void TransitionView::transitionItemDidUpdateCollectStatus(TransitionItemView* item)
{
    // Taken as a copy because the tile itself may be replaced below.
    const QVariantMap entry = item->infoDict();
    if (TLDataManager::defaultManager().favoriteTransitions.contains(entry.value(QStringLiteral("typeString")).toString())) {
        // A new favourite keeps its place, so its tile alone is rebuilt. A removed one takes the
        // full reload, which drops it when just the favourites are shown.
        const qsizetype index = sourceArrM_.indexOf(entry);
        if (index >= 0)
            grid_->replaceTile(item, makeItem(entry));
        return;
    }
    reloadData();
}

void TransitionView::transitionItemDidAddToProject(TransitionItemView* item)
{
    const int32_t type =
        VEEffectManager::defaultManager().transitionTypeWithName(item->infoDict().value(QStringLiteral("typeString")).toString());
    if (addTransitionHandle)
        addTransitionHandle(quint64(type));
}

void TransitionView::transitionItemDidDoubleClicked(TransitionItemView* item)
{
    if (delegate)
        delegate->transitionViewDidDoubleClicked(this, item->infoDict());
}
