#pragma once
// The right part of the Resources tab: the grid of text presets (type 1) or
// sound effects (type 2) it drives itself, or the sticker browser (type 4),
// under the "All" / "Favorite" bar and the live search; each of the three
// lists remembers its own choice between all items and favourites. It
// passes its tiles' reports on to its delegate, the editor. The stock
// services (types 6 to 9) show the stock browser, made on first use and
// released when another type is chosen.

#include "resources/Resources_SoundItem.h"
#include "resources/Resources_TextItem.h"
#include "resources/TextureListView.h"

#include "resources/ThirdSourceView.h"

#include "uikit/CustomCornerView.h"

#include <QVariantList>

class LibrarySourceListView;
class QLabel;
class ResourceSearchBar;
class ResourceTileGrid;
class SoundManager;

// Every method is optional; a question not answered is taken as no.
class LibrarySourceListViewDelegate {
public:
    virtual ~LibrarySourceListViewDelegate() = default;
    virtual std::optional<bool> librarySourceListViewShouldShowTextAddBtn(LibrarySourceListView*) { return std::nullopt; }
    virtual std::optional<bool> librarySourceListViewShouldShowSoundAddBtn(LibrarySourceListView*) { return std::nullopt; }
    virtual std::optional<bool> librarySourceListViewShouldShowStickerAddBtn(LibrarySourceListView*) { return std::nullopt; }
    virtual void librarySourceListViewDidAddText(LibrarySourceListView*, const ResourceDragModel&) {}
    virtual void librarySourceListViewDidAddSound(LibrarySourceListView*, const ResourceDragModel&) {}
    virtual void librarySourceListViewDidAddSticker(LibrarySourceListView*, const ResourceDragModel&) {}
    virtual void librarySourceListViewDidAddFile(LibrarySourceListView*, const ResourceDragModel&) {}
    // An empty list after a deselection.
    virtual void librarySourceListViewDidselectTexts(LibrarySourceListView*, const QList<ResourceDragModel>&) {}
    virtual void librarySourceListViewDidselectSounds(LibrarySourceListView*, const QList<std::shared_ptr<SoundModel>>&) {}
    virtual void librarySourceListViewDidTextDoubleClicked(LibrarySourceListView*, const ResourceDragModel&) {}
    virtual void librarySourceListViewDidDoubleClickedSound(LibrarySourceListView*, const std::shared_ptr<SoundModel>&) {}
    // The stock browser's reports: its items' download paths.
    virtual std::optional<bool> librarySourceListViewShouldShowStockAddBtn(LibrarySourceListView*) { return std::nullopt; }
    virtual void librarySourceListViewDidSelectStockFiles(LibrarySourceListView*, const QStringList&) {}
    virtual void librarySourceListViewDidDoubleClickStockFile(LibrarySourceListView*, const QString&) {}
    // The user asked to remove downloaded items; the editor confirms and removes them.
    virtual void librarySourceListViewDidDeleteStockItems(LibrarySourceListView*, const QList<ThirdSourceModel::Ptr>&,
                                                          bool /*all*/) {}
    virtual void librarySourceListViewStockShowTypeChanged(LibrarySourceListView*) {}
};

class LibrarySourceListView : public CustomCornerView,
                              private ResourceTextItemDelegate,
                              private ResourceSoundItemDelegate,
                              private TextureListViewDelegate,
                              private ThirdSourceViewDelegate {
public:
    // The catalogues default to the process's own.
    explicit LibrarySourceListView(SoundManager* sounds = nullptr, TextureManager* stickers = nullptr,
                                   QWidget* parent = nullptr);
    ~LibrarySourceListView() override;

    LibrarySourceListViewDelegate* delegate = nullptr;
    quint64 sourceListType() const { return sourceListType_; }
    void setSourceListType(quint64 type);
    bool showCollData() const { return showCollData_; }
    void setShowCollData(bool favourites);
    // The bar's "All" (false) or "Favorite" (true) for the list on screen.
    void changeShowList(bool favourites);
    bool isFullSizeMode() const { return isFullSizeMode_; }
    void setIsFullSizeMode(bool fullSize);
    void setProjectPath(const QString& path) { projectPath_ = path; }
    void deSelectFiles();
    // The stock browser's selection, while it is shown, is what the editor's Delete removes.
    bool canDeleteSelectedFiles() const;
    void deleteSelectFiles();
    void reloadData();

    // Text presets (dictionaries) or sounds, as shown.
    const QVariantList& textSources() const { return texts_; }
    const QList<std::shared_ptr<SoundModel>>& soundSources() const { return sounds_; }
    ResourceSearchBar* searchBar() const { return bar_; }
    ResourceTileGrid* grid() const { return grid_; }
    TextureListView* textureListView() const { return textureListView_; }
    ThirdSourceView* thirdSourceView() const { return thirdSourceView_; }
    // The stock browser's clients and download index (the process's own by default), before its first use.
    void setStockSources(ThirdSourceView::ClientLookup clients, ThirdSourceManager* index);
    bool isEmptyViewShown() const;

    // A stock file added from the stock browser: a file payload with the
    // source type its extension gives and an id of the current time that no
    // other id made in the same second repeats.
    static ResourceDragModel fileDragModelForStockFile(const QString& localFilePath, const QString& downloadFileName);
    static QString uniqueStockID();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::optional<bool> resourceTextItemShouldShowAddBtn(Resources_TextItem*) override;
    void resourceTextItemDidUpdateCollectStatus(Resources_TextItem* item) override;
    void resourceTextItemDidDrag(Resources_TextItem*) override;
    void resourceTextItemDidAdded(Resources_TextItem*, const ResourceDragModel& model) override;
    void resourceTextItemDidDoubleClicked(Resources_TextItem* item) override;
    std::optional<bool> resourceSoundItemShouldShowAddBtn(Resources_SoundItem* item) override;
    void resourceSoundItemDidUpdateCollectStatus(Resources_SoundItem* item) override;
    void resourceSoundItemDidAdded(Resources_SoundItem*, const ResourceDragModel& model) override;
    void resourceSoundItemDidDoubleClicked(Resources_SoundItem* item) override;
    bool textureListViewShouldShowAddBtn(TextureListView*) override;
    void textureListViewDidAddSticker(TextureListView*, const ResourceDragModel& model) override;
    bool thirdSourceViewShouldShowAddBtn(ThirdSourceView*) override;
    void thirdSourceViewDidAddModel(ThirdSourceView*, const ThirdSourceModel::Ptr& model) override;
    void thirdSourceViewDidSelectModels(ThirdSourceView*, const QList<ThirdSourceModel::Ptr>& models) override;
    void thirdSourceViewDidDoubleClicked(ThirdSourceView*, const ThirdSourceModel::Ptr& model) override;
    void thirdSourceViewDidDeleteModels(ThirdSourceView*, const QList<ThirdSourceModel::Ptr>& models, bool all) override;
    void thirdSourceViewDidChangeShowType(ThirdSourceView*) override;
    void showThirdSourceView();
    void selectionChanged(bool grew);
    void applyGridMode();
    Resources_TextItem* makeTextItem(const QVariantMap& preset);

    SoundManager* soundManager_;
    TextureManager* stickerManager_;
    quint64 sourceListType_ = 1;
    bool showCollData_ = false;
    bool showTextCollData_ = false;
    bool showSoundCollData_ = false;
    bool showStickerCollData_ = false;
    bool isFullSizeMode_ = false;
    QString projectPath_;
    QVariantList texts_;
    QList<std::shared_ptr<SoundModel>> sounds_;
    ResourceSearchBar* bar_;
    QWidget* infoContendView_;
    ResourceTileGrid* grid_;
    QWidget* textEmptyView_;
    QLabel* textEmptyLbl_;
    TextureListView* textureListView_ = nullptr;
    ThirdSourceView* thirdSourceView_ = nullptr;
    ThirdSourceView::ClientLookup stockClients_;
    ThirdSourceManager* stockIndex_ = nullptr;
};
