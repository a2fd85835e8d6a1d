/*
 * Fills a grid with the animation presets of one kind, chosen by three buttons, and rebuilds it
 * from EffectCatalog when the kind is set. reloadData filters the presets by favourites and search
 * text into sourceArrM_, then makeItem turns each entry into a tile that reports back here as its
 * delegate. The favourites live in TLDataManager and are shared with the tiles, so a change made
 * in a tile is read from there.
 */
#include "resources/DrynamicListView.h"

#include "resources/EffectCatalog.h"
#include "resources/ResourceTileGrid.h"

#include "media/TLDataManager.h"
#include "uikit/Localized.h"
#include "uikit/SystemColorManager.h"

#include <QLabel>
#include <QPushButton>

namespace {

constexpr int kBarHeight = 34;

} // namespace

DrynamicListView::DrynamicListView(QWidget* parent) : ResourceEffectList(parent)
{
    typeBGView_ = new QWidget(this);
    const char* const titles[] = {"Entrance", "Appearance", "Cycle"};
    for (int i = 0; i < 3; ++i) {
        buttons_[i] = new QPushButton(typeBGView_);
        buttons_[i]->setFlat(true);
        buttons_[i]->setProperty("kindTitle", QString::fromLatin1(titles[i]));
        connect(buttons_[i], &QPushButton::clicked, this, [this, i] { setDrynamicType(quint64(i + 1)); });
    }
    setShowAllData(true);
    // Runs reloadData, which uses typeBGView_ and all three buttons, so it comes after they are
    // made.
    setDrynamicType(1);
}

QPushButton* DrynamicListView::kindButton(int kind) const
{
    return kind >= 1 && kind <= 3 ? buttons_[kind - 1] : nullptr;
}

void DrynamicListView::setDrynamicType(quint64 type)
{
    drynamicType_ = type;
    reloadData();
}

DrynamicItem* DrynamicListView::makeItem(const QVariantMap& entry)
{
    auto* item = new DrynamicItem;
    item->delegate = this;
    item->resize(isFullSizeMode() ? QSize(100, 77) : QSize(90, 77));
    // The kind goes in before the entry, because setInfoDict picks the icon and builds the preview
    // from it.
    item->setDrynamicType(drynamicType_);
    item->setInfoDict(entry);
    return item;
}

void DrynamicListView::reloadData()
{
    sourceArrM_.clear();
    if (drynamicType_ >= 1 && drynamicType_ <= 3) {
        const QString mainColor = SystemColorManager::systemColorManager().mainColor().name();
        for (int i = 0; i < 3; ++i) {
            buttons_[i]->setText(uikit::localizedString(buttons_[i]->property("kindTitle").toString()));
            buttons_[i]->setStyleSheet(quint64(i + 1) == drynamicType_
                                           ? QStringLiteral("color: %1; border: none;").arg(mainColor)
                                           : QStringLiteral("color: rgba(255, 255, 255, 102); border: none;"));
        }
    }
    const QStringList& favourites = TLDataManager::defaultManager().collectDrynamicArr;
    for (const QVariant& value : EffectCatalog::animationPresets(drynamicType_)) {
        QVariantMap entry = value.toMap();
        // Replaces the English key by the localized name, so the search below and the tile's label
        // work on the words the user sees.
        entry.insert(QStringLiteral("name"), uikit::localizedString(entry.value(QStringLiteral("name")).toString()));
        if (!showAllData() && !favourites.contains(entry.value(QStringLiteral("dynamciID")).toString()))
            continue;
        if (searchRejects(entry.value(QStringLiteral("name")).toString()))
            continue;
        sourceArrM_.append(entry);
    }
    // Favourites of all kinds share one list, so with only an entrance preset starred the bar
    // stays while the cycle page is empty, and the user can still switch kinds.
    typeBGView_->setVisible(showAllData() || !favourites.isEmpty());
    showEmptyView(sourceArrM_.isEmpty());
    QList<ResourceTileItem*> tiles;
    for (const QVariant& entry : sourceArrM_)
        tiles.append(makeItem(entry.toMap()));
    grid_->setTiles(tiles, gridInsets());
}

bool DrynamicListView::isTypeBarShown() const
{
    return !typeBGView_->isHidden();
}

DrynamicItem* DrynamicListView::itemAt(int index) const
{
    return tileAt<DrynamicItem>(index);
}

std::optional<bool> DrynamicListView::drynamicItemCanAddto(DrynamicItem*)
{
    return delegate ? delegate->dynamicListViewCanAddDynamic(this) : false;
}

void DrynamicListView::drynamicItemDidAddToProject(DrynamicItem*, const ResourceDragModel& model)
{
    if (addDynamicHandle)
        addDynamicHandle(model);
}

void DrynamicListView::drynamicItemDidUpdateCollectStatus(DrynamicItem* item)
{
    const QVariantMap entry = item->infoDict();
    // A preset just starred swaps only its own tile; one just unstarred takes the full reload,
    // which drops it when only favourites are shown.
    if (TLDataManager::defaultManager().collectDrynamicArr.contains(entry.value(QStringLiteral("dynamciID")).toString())) {
        if (sourceArrM_.contains(entry))
            grid_->replaceTile(item, makeItem(entry));
        return;
    }
    reloadData();
}

void DrynamicListView::resizeEvent(QResizeEvent* event)
{
    ResourceEffectList::resizeEvent(event);
    typeBGView_->setGeometry(0, 0, width(), kBarHeight);
    // Whole-pixel division: a width of 200 gives three buttons of 66 and leaves 2 pixels free at
    // the right.
    const int buttonWidth = width() / 3;
    for (int i = 0; i < 3; ++i)
        buttons_[i]->setGeometry(i * buttonWidth, 0, buttonWidth, kBarHeight);
    grid_->setGeometry(0, kBarHeight, width(), height() - kBarHeight);
    emptyView_->setGeometry(0, kBarHeight, width(), height() - kBarHeight);
}
