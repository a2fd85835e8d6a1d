// The Effects tab's lists: which entries each shows with all items, with
// favourites only and with a search that matches or not; the filter order;
// what their tiles store and report.
#include "resources/DrynamicListView.h"
#include "resources/EffectCatalog.h"
#include "resources/EffectListView.h"
#include "resources/ResourceSearchBar.h"
#include "resources/ResourceTileGrid.h"
#include "resources/FilterImageManager.h"
#include "resources/FilterListView.h"
#include "resources/MaskListView.h"
#include "resources/TransitionView.h"

#include "media/TLDataManager.h"
#include "platform/foundation/UserDefaults.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVariantList>

#include <gtest/gtest.h>

namespace {

void clearFavourites()
{
    auto& store = TLDataManager::defaultManager();
    store.favoriteFilters.clear();
    store.favoriteTransitions.clear();
    store.collectDrynamicArr.clear();
    store.favoriteMasks.clear();
    store.favoriteTextSources.clear();
    store.favoriteStickerSources.clear();
    store.favoriteSoundSources.clear();
    store.save();
}

QStringList values(const QVariantList& list, const char* key)
{
    QStringList out;
    for (const QVariant& v : list)
        out << v.toMap().value(QString::fromLatin1(key)).toString();
    return out;
}

void dropOldTiles()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class EffectListsTest : public ::testing::Test {
protected:
    void SetUp() override { clearFavourites(); }
    void TearDown() override
    {
        dropOldTiles();
        clearFavourites();
    }
};

struct ListCase {
    const char* label;
    bool showAll;
    QStringList favourites;
    QString search;
    QStringList expected;
    bool emptyView;
};

void search(ResourceEffectList& list, bool showAll, const QString& text)
{
    list.setShowAllData(showAll);
    list.setIsSearching(!text.isEmpty());
    list.setSearchString(text);
    list.reloadData();
}

TEST_F(EffectListsTest, TransitionsByFavouritesAndSearch)
{
    const QStringList all{"Fade to White", "Fade to Black", "Blend", "Spin", "Wipe Left", "Wipe Right",
                          "Horizontal Blur", "Vertical Blur", "Cross Zoom", "Spotlight", "Clock Wipe"};
    const ListCase cases[] = {
        {"all", true, {}, {}, all, false},
        {"all, search matches", true, {}, "Blur", {"Horizontal Blur", "Vertical Blur"}, false},
        {"all, search is case-sensitive", true, {}, "blur", {}, false},
        {"favourites in table order", false, {"Sector", "Radial"}, {}, {"Spin", "Clock Wipe"}, false},
        {"favourites, search matches", false, {"Sector", "Radial"}, "Clock", {"Clock Wipe"}, false},
        {"favourites, search misses", false, {"Sector", "Radial"}, "Blend", {}, true},
        {"no favourites", false, {}, {}, {}, true},
    };
    TransitionView view;
    view.resize(330, 400);
    for (const ListCase& c : cases) {
        TLDataManager::defaultManager().favoriteTransitions = c.favourites;
        search(view, c.showAll, c.search);
        EXPECT_EQ(values(view.sourceArrM(), "title"), c.expected) << c.label;
        EXPECT_EQ(view.isEmptyViewShown(), c.emptyView) << c.label;
    }
    EXPECT_EQ(view.emptyText(), QStringLiteral("No Favorite"));
}

TEST_F(EffectListsTest, TransitionTilesStoreTheEngineNameAndAddByNumber)
{
    TransitionView view;
    view.setShowAllData(true);
    std::vector<quint64> added;
    view.setAddTransitionHandle([&added](quint64 type) { added.push_back(type); });
    TransitionItemView* wipeLeft = view.itemAt(4);
    ASSERT_NE(wipeLeft, nullptr);
    wipeLeft->clickAdd();
    view.itemAt(2)->clickAdd();
    EXPECT_EQ(added, (std::vector<quint64>{6, 3}));

    view.itemAt(3)->clickCollect(); // "Spin"
    EXPECT_EQ(TLDataManager::defaultManager().favoriteTransitions, QStringList{"Radial"});
    EXPECT_TRUE(view.itemAt(3)->isCollected());

    // A drag carries the engine name only past 5 points.
    TransitionItemView* tile = view.itemAt(4);
    EXPECT_FALSE(tile->simulateDrag({10, 10}, {15, 15}));
    EXPECT_TRUE(tile->simulateDrag({10, 10}, {15.5, 10}));
    ASSERT_TRUE(tile->lastDragModel());
    const auto payload = ResourceDragModel::fromPasteboardData(tile->lastDragModel()->pasteboardData());
    EXPECT_EQ(payload.className(), QStringLiteral("TransitionDragModel"));
    EXPECT_EQ(payload.value(QStringLiteral("TransitionName")).toString(), QStringLiteral("RightTranslate"));
    EXPECT_EQ(payload.dragType(), 4u);
}

TEST_F(EffectListsTest, FavouritesSurviveARestart)
{
    TransitionView transitions;
    transitions.setShowAllData(true);
    transitions.itemAt(10)->clickCollect(); // "Clock Wipe"
    MaskListView masks;
    masks.setShowAllData(true);
    masks.itemAt(7)->clickCollect(); // "Love"
    DrynamicListView animations;
    animations.itemAt(1)->clickCollect(); // entrance "Left"

    // A new store read from the same file is what the next start sees.
    foundation::UserDefaults reread(foundation::UserDefaults::standardUserDefaults().filePath());
    EXPECT_EQ(reread.arrayForKey(QStringLiteral("favoriteTransitionsKey")), QVariantList{"Sector"});
    EXPECT_EQ(reread.arrayForKey(QStringLiteral("favoriteMasks")), QVariantList{"Love"});
    EXPECT_EQ(reread.arrayForKey(QStringLiteral("collectDrynamicArrKey")), QVariantList{"BaseTypeToRight_01"});
}

TEST_F(EffectListsTest, MasksByFavouritesAndSearch)
{
    const QStringList all{"Rectangle", "Circle", "Pentagram", "Triangle", "Square",
                          "Dialoge",   "Arrow",  "Love",      "Opening",  "X"};
    const ListCase cases[] = {
        {"all", true, {}, {}, all, false},
        {"all, search matches", true, {}, "gle", {"Rectangle", "Triangle"}, false},
        {"all, search misses shows the empty view", true, {}, "Hexagon", {}, true},
        {"favourites in catalogue order", false, {"X", "Circle", "Nonesuch"}, {}, {"Circle", "X"}, false},
        {"favourites, search matches", false, {"X", "Circle"}, "Ci", {"Circle"}, false},
        {"no favourites", false, {}, {}, {}, true},
    };
    MaskListView view;
    for (const ListCase& c : cases) {
        TLDataManager::defaultManager().favoriteMasks = c.favourites;
        search(view, c.showAll, c.search);
        EXPECT_EQ(values(view.infomationArr(), "name"), c.expected) << c.label;
        EXPECT_EQ(view.isEmptyViewShown(), c.emptyView) << c.label;
    }
    const QVariantList& catalogue = view.infomationArr();
    (void)catalogue;
    view.setShowAllData(true);
    view.setIsSearching(false);
    view.setSearchString({});
    view.reloadData();
    EXPECT_EQ(view.infomationArr().value(8).toMap().value("previewImg"), QStringLiteral("mask_09Thumb"));
    EXPECT_EQ(view.infomationArr().value(9).toMap().value("maskImg"), QStringLiteral("mask_10"));
    view.itemAt(9)->clickAdd();
    const auto payload = ResourceDragModel::fromPasteboardData(view.itemAt(9)->validDragModel().pasteboardData());
    EXPECT_EQ(payload.value(QStringLiteral("ImagePath")).toString(), QStringLiteral("mask_10"));
    EXPECT_EQ(payload.dragType(), 7u);
}

TEST_F(EffectListsTest, FilterOrderIsTheDisplayOrderAndMissingNamesGoLast)
{
    auto& manager = FilterImageManager::manager();
    const QStringList filters = EffectCatalog::filterNames(1);
    EXPECT_EQ(filters, manager.filterSortArr);
    EXPECT_FALSE(filters.contains(QStringLiteral("CustomLookUp")));
    for (const char* removed : {"Flip", "Mirror", "Mosaic"}) {
        EXPECT_FALSE(filters.contains(QString::fromLatin1(removed)));
        EXPECT_FALSE(EffectCatalog::filterNames(4).contains(QString::fromLatin1(removed)));
    }
    EXPECT_EQ(EffectCatalog::filterNames(4),
              (QStringList{"Ghost", "Swirl", "Fisheye", "Wave", "Whirlpool", "Blur", "TVwall", "Videowall", "Relief",
                           "Radialblur", "Linearblur", "Triangle", "Wipe Down", "Wipe Right", "Vertical Open",
                           "Shaking", "Closing"}));
    // Only a real ending is dropped from the shown name.
    EXPECT_EQ(EffectCatalog::shownFilterName("Kodak 160_lookup"), QStringLiteral("Kodak 160"));
    EXPECT_EQ(EffectCatalog::shownFilterName("Neon_lookup_2"), QStringLiteral("Neon_lookup_2"));
    // Unknown names keep their own order after every listed one.
    EXPECT_EQ(manager.sortedFilterNames({"Zeta", "Neon", "Alpha", "3Stripe_lookup", "Beta"}),
              (QStringList{"3Stripe_lookup", "Neon", "Zeta", "Alpha", "Beta"}));
}

TEST_F(EffectListsTest, FiltersByFavouritesAndSearchOnShownNames)
{
    const ListCase cases[] = {
        {"search on the shown names", true, {}, "Kodak",
         {"Kodak 2395_lookup", "Kodak 5218_lookup", "Kodak 5205_lookup", "Kodak 160_lookup"}, false},
        {"the ending is not searched", true, {}, "_lookup", {}, false},
        {"favourites in display order", false, {"Neon", "Agfa Ultra_lookup", "Kyoto"},
         {}, {"Kyoto", "Neon", "Agfa Ultra_lookup"}, false},
        {"favourites, search misses", false, {"Neon"}, "Kodak", {}, true},
    };
    FilterListView view;
    view.setEffectViewType(1);
    for (const ListCase& c : cases) {
        TLDataManager::defaultManager().favoriteFilters = c.favourites;
        search(view, c.showAll, c.search);
        EXPECT_EQ(view.titles(), c.expected) << c.label;
        EXPECT_EQ(view.isEmptyViewShown(), c.emptyView) << c.label;
    }
    view.setEffectViewType(7);
    view.setShowAllData(false);
    view.reloadData();
    EXPECT_TRUE(view.titles().isEmpty());
    EXPECT_TRUE(view.isEmptyViewShown());
}

TEST_F(EffectListsTest, AFilterNamesItsLookupCopyWhenAddedAndWhenDragged)
{
    FilterListView view;
    view.setShowAllData(true);
    view.setEffectViewType(1);
    std::vector<ResourceDragModel> added;
    view.setAddHandle([&added](const ResourceDragModel& model) { added.push_back(model); });
    const int agfa = int(view.titles().indexOf(QStringLiteral("Agfa Ultra_lookup")));
    FilterItemView* tile = view.itemAt(agfa);
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->nameLabel()->text(), QStringLiteral("Agfa Ultra"));
    tile->clickAdd();
    ASSERT_EQ(added.size(), 1u);
    const QString copy = FilterImageManager::manager().filterImgPath + QStringLiteral("/lookup/Agfa Ultra_lookup.png");
    EXPECT_EQ(added[0].value(QStringLiteral("LookupFilePath")).toString(), copy);
    EXPECT_EQ(added[0].value(QStringLiteral("FilterType")).toInt(), 46);
    EXPECT_EQ(added[0].value(QStringLiteral("FilterDragType")).toInt(), 2);
    ASSERT_TRUE(tile->simulateDrag({0, 0}, {0, 6}));
    EXPECT_EQ(tile->lastDragModel()->info(), added[0].info());

    // Toggling twice leaves the list as it was, with the name last while it was in.
    TLDataManager::defaultManager().favoriteFilters = {"Neon"};
    tile->clickCollect();
    EXPECT_EQ(TLDataManager::defaultManager().favoriteFilters, (QStringList{"Neon", "Agfa Ultra_lookup"}));
    view.itemAt(agfa)->clickCollect();
    EXPECT_EQ(TLDataManager::defaultManager().favoriteFilters, QStringList{"Neon"});
}

TEST_F(EffectListsTest, AnimationsByKindFavouritesAndSearch)
{
    DrynamicListView view;
    EXPECT_EQ(view.sourceArrM().size(), 11);
    EXPECT_EQ(values(view.sourceArrM(), "dynamciID").value(1), QStringLiteral("BaseTypeToRight_01"));
    view.setDrynamicType(3);
    EXPECT_EQ(values(view.sourceArrM(), "name").value(9), QStringLiteral("Twinkle"));
    view.setIsSearching(true);
    view.setSearchString(QStringLiteral("Rock"));
    view.reloadData();
    EXPECT_EQ(values(view.sourceArrM(), "name"), (QStringList{"Rock 1", "Rock 2"}));
    view.setSearchString(QStringLiteral("rock"));
    view.reloadData();
    EXPECT_TRUE(view.sourceArrM().isEmpty());
    EXPECT_TRUE(view.isEmptyViewShown());

    // Favourites of the cycle kind only: the entrance kind shows none, the bar stays.
    TLDataManager::defaultManager().collectDrynamicArr = {"CycleTypeShake_03"};
    view.setIsSearching(false);
    view.setSearchString({});
    view.setShowAllData(false);
    view.setDrynamicType(1);
    EXPECT_TRUE(view.sourceArrM().isEmpty());
    EXPECT_TRUE(view.isTypeBarShown());
    view.setDrynamicType(3);
    EXPECT_EQ(values(view.sourceArrM(), "name"), QStringList{"Shake"});
    TLDataManager::defaultManager().collectDrynamicArr.clear();
    view.reloadData();
    EXPECT_FALSE(view.isTypeBarShown());

    EXPECT_EQ(DrynamicItem::iconName(1, 12), QStringLiteral("iconEditingAnimationScalesmall"));
    EXPECT_EQ(DrynamicItem::iconName(3, 11), QStringLiteral("iconEditingAnimationSpiny"));
    EXPECT_EQ(DrynamicItem::iconName(2, 6), QStringLiteral("ic_animation_18"));
}

TEST_F(EffectListsTest, AnExitPreviewPlaysOnceAndRestsBeforeTheExit)
{
    DrynamicListView view;
    view.setDrynamicType(2);
    DrynamicItem* item = view.itemAt(0);
    ASSERT_NE(item, nullptr);
    item->simulateEnter();
    EXPECT_DOUBLE_EQ(item->currentTime(), 2.0);
    for (int i = 0; i < 49; ++i) // past 4 s
        item->timerAction();
    EXPECT_NEAR(item->renderedTime(), 2.0, 1e-9); // at 4 s it holds the frame at half the length
    item->simulateExit();
    const auto payload = item->validDragModel();
    EXPECT_EQ(payload.value(QStringLiteral("DrynamicListType")).toULongLong(), 2u);
    EXPECT_EQ(payload.value(QStringLiteral("AnimationTypeName")).toString(), QStringLiteral("BaseTypeAlpha"));
}

TEST_F(EffectListsTest, TheWideLayoutReachesListsMadeLater)
{
    EffectListView pane;
    pane.resize(456, 500);
    pane.setEffectViewType(2);
    pane.setIsFullSizeMode(true);
    for (quint64 kind : {1, 3, 4, 5, 2}) {
        pane.setEffectViewType(kind);
        ASSERT_NE(pane.currentList(), nullptr);
        EXPECT_TRUE(pane.currentList()->isFullSizeMode()) << kind;
        ResourceTileItem* tile = pane.currentList()->grid()->tiles().value(0);
        ASSERT_NE(tile, nullptr) << kind;
        EXPECT_EQ(tile->width(), 100) << kind;
    }
    pane.setIsFullSizeMode(false);
    for (ResourceEffectList* list : std::initializer_list<ResourceEffectList*>{
             pane.filterListView(), pane.transitionListView(), pane.drynamicListView(), pane.maskListView()})
        EXPECT_FALSE(list->isFullSizeMode());
    // Switching kinds empties the search.
    pane.searchBar()->searchField()->setText(QStringLiteral("Blur"));
    EXPECT_EQ(pane.transitionListView()->sourceArrM().size(), 2);
    pane.setEffectViewType(5);
    EXPECT_TRUE(pane.searchBar()->text().isEmpty());
    EXPECT_EQ(pane.maskListView()->infomationArr().size(), 10);
}

} // namespace
