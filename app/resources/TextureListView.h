#pragma once
// The Stickers list of the Resources tab. In its category mode a bar of
// category tabs stands above the chosen category's sticker groups, each a
// section with a header that collapses it; in its favourites mode (most
// recent favourite first) and its search mode one flat grid of pictures.

#include "resources/Sources_TextureItem.h"
#include "resources/TextureManager.h"

#include <QList>
#include <QWidget>

#include <variant>

class QLabel;
class QScrollArea;
class ResourceTileGrid;
class TextureCategoryItem;
class TextureListView;

class TextureListViewDelegate {
public:
    virtual ~TextureListViewDelegate() = default;
    virtual bool textureListViewShouldShowAddBtn(TextureListView*) = 0;
    virtual void textureListViewDidAddSticker(TextureListView*, const ResourceDragModel& model) = 0;
};

class TextureListView : public QWidget, private SourceTextureItemDelegate {
public:
    // `manager` defaults to the process's sticker catalogue.
    explicit TextureListView(TextureManager* manager = nullptr, QWidget* parent = nullptr);
    ~TextureListView() override;

    TextureListViewDelegate* delegate = nullptr;
    bool isFullSizeMode = false;
    bool showCollData = false;
    bool isSearching = false;
    QString searchString;
    QString selectCategory;
    void setIsFullSizeMode(bool value) { isFullSizeMode = value; }
    void setShowCollData(bool value) { showCollData = value; }
    void setIsSearching(bool value) { isSearching = value; }
    void setSearchString(const QString& value) { searchString = value; }
    void setSelectCategory(const QString& name) { selectCategory = name; }

    // Groups in category mode, pictures in the flat modes.
    using Entry = std::variant<TextureManager::GroupPtr, TextureModel::ImagePtr>;
    const QList<Entry>& infomationArr() const { return infomationArr_; }
    bool hideCategoryData() const { return showCollData || !searchString.isEmpty(); }

    void reloadData();
    void refreshCategoryUI();
    void updateLanguage();
    void expandBtnClicked(int section);
    void categoryClicked(TextureCategoryItem* item);
    // The shown tabs and tiles.
    QList<TextureCategoryItem*> categoryItems() const { return tabs_; }
    ResourceTileGrid* grid() const { return grid_; }
    bool isCategoryBarShown() const;
    bool isEmptyViewShown() const;
    int catalogueRequests() const { return catalogueRequests_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::optional<bool> textureItemShouldShowAddBtn(Sources_TextureItem*) override;
    void textureItemDidUpdateCollectStatus(Sources_TextureItem*) override;
    void textureItemDidClicedAddBtn(Sources_TextureItem*, const ResourceDragModel& model) override;
    void fill();
    void rebuildGrid();
    void layoutParts();
    Sources_TextureItem* makeTile(const TextureModel::ImagePtr& picture);

    TextureManager* manager_;
    QList<Entry> infomationArr_;
    QWidget* categoryBGView_;
    QScrollArea* categoryScrollView_;
    QWidget* categoryContendView_ = nullptr;
    QList<TextureCategoryItem*> tabs_;
    ResourceTileGrid* grid_;
    QWidget* collectEmptyView_;
    QLabel* collectEmtpyLbl_;
    bool retriedEmptyCatalogue_ = false;
    int catalogueRequests_ = 0;
};
