/*
 * Shows one source list at a time, chosen by sourceListType_, and relays what its tiles and
 * browsers report to one delegate. reloadData is the centre: changes of type, search text,
 * favourites choice or size mode lead to it, and it hides what the old type showed before filling
 * the grid or preparing a browser. Presets and sounds share grid_, so code reading its tiles goes
 * by sourceListType_. The sticker browser is kept once made, while the stock browser is deleted on
 * return to another list.
 */
#include "resources/LibrarySourceListView.h"

#include "resources/ResourceSearchBar.h"
#include "resources/ResourceTileGrid.h"
#include "resources/SoundManager.h"

#include "stock/ThirdSourceManager.h"

#include "Core/Export/VEConvertManager.h"
#include "media/TLDataManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "shell/TLTrackEventManager.h"
#include "uikit/Localized.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLabel>

#include <algorithm>

namespace {

constexpr int kSourceBarHeight = 44;

} // namespace

// A null catalogue falls back to the shared manager. The widgets are built first because the
// closing reloadData uses the bar, the grid and the empty notice; with the starting type 1 it
// fills the grid with text presets.
LibrarySourceListView::LibrarySourceListView(SoundManager* sounds, TextureManager* stickers, QWidget* parent)
    : CustomCornerView(parent),
      soundManager_(sounds ? sounds : &SoundManager::manager()),
      stickerManager_(stickers ? stickers : &TextureManager::manager())
{
    bar_ = new ResourceSearchBar(this);
    bar_->showListChanged = [this](bool favourites) { changeShowList(favourites); };
    bar_->searchChanged = [this] { reloadData(); };
    infoContendView_ = new QWidget(this);
    infoContendView_->setAttribute(Qt::WA_StyledBackground);
    infoContendView_->setStyleSheet(QStringLiteral("background: rgb(34, 34, 34);"));
    grid_ = new ResourceTileGrid(infoContendView_);
    grid_->selectionChanged = [this](bool grew) { selectionChanged(grew); };
    textEmptyView_ = new QWidget(infoContendView_);
    textEmptyLbl_ = new QLabel(textEmptyView_);
    textEmptyLbl_->setAlignment(Qt::AlignCenter);
    textEmptyLbl_->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 102);"));
    textEmptyLbl_->setText(uikit::localizedString(QStringLiteral("No Favorite")));
    textEmptyView_->hide();
    applyGridMode();
    auto& center = foundation::NotificationCenter::defaultCenter();
    // The view is passed as the observer's owner, which lets the destructor remove both observers
    // by that owner. Other lists ignore the news, and the sound list is rebuilt in full when it is
    // next chosen.
    center.addObserver(QStringLiteral("SoundFilesUpdateNoti"),
                       [this](const foundation::Notification&) {
                           if (sourceListType_ == 2)
                               reloadData();
                       },
                       nullptr, this);
    center.addObserver(QString::fromLatin1(uikit::kLocalizedLanguageUpdateNotificationKey),
                       [this](const foundation::Notification&) {
                           textEmptyLbl_->setText(uikit::localizedString(QStringLiteral("No Favorite")));
                           bar_->updateLanguage();
                           // Passing the current value skips the reload and just marks the choice
                           // on the bar again.
                           setShowCollData(showCollData_);
                       },
                       nullptr, this);
    reloadData();
}

LibrarySourceListView::~LibrarySourceListView()
{
    // The observers capture this, so they must be gone before the view is; a later notification
    // would otherwise call into a destroyed object.
    foundation::NotificationCenter::defaultCenter().removeObserversOwnedBy(this);
}

void LibrarySourceListView::applyGridMode()
{
    // makeTextItem repeats these two sizes for its tiles; change both places together.
    grid_->setItemSize(isFullSizeMode_ ? QSize(100, 77) : QSize(90, 77));
    grid_->setSpacing(isFullSizeMode_ ? 12 : 10);
}

// Brings back the favourites choice remembered for the new type before reloading, since reloadData
// filters by showCollData_. A stock type has no stored choice and leaves the value as it was. The
// same type given again still reloads.
void LibrarySourceListView::setSourceListType(quint64 type)
{
    sourceListType_ = type;
    if (type == 1)
        showCollData_ = showTextCollData_;
    else if (type == 4)
        showCollData_ = showStickerCollData_;
    else if (type == 2)
        showCollData_ = showSoundCollData_;
    bar_->showFavouritesChosen(showCollData_);
    grid_->deselectAll();
    reloadData();
}

// Stores the choice under the current type, then applies it. Calling setShowCollData directly
// changes what is on screen but not the stored choice, so the next setSourceListType would return
// to the stored one. For example, favourites chosen for texts are still chosen after a visit to
// the sounds.
void LibrarySourceListView::changeShowList(bool favourites)
{
    if (sourceListType_ == 1)
        showTextCollData_ = favourites;
    else if (sourceListType_ == 4)
        showStickerCollData_ = favourites;
    else if (sourceListType_ == 2)
        showSoundCollData_ = favourites;
    else
        return;
    setShowCollData(favourites);
}

void LibrarySourceListView::setShowCollData(bool favourites)
{
    if (favourites != showCollData_) {
        showCollData_ = favourites;
        reloadData();
    }
    // Done even when nothing changed, because the language observer relies on it to refresh the
    // bar.
    bar_->showFavouritesChosen(showCollData_);
}

void LibrarySourceListView::setIsFullSizeMode(bool fullSize)
{
    if (fullSize == isFullSizeMode_)
        return;
    isFullSizeMode_ = fullSize;
    // The two browsers are made on demand. One that does not exist yet is given the mode when it
    // is created.
    if (textureListView_)
        textureListView_->setIsFullSizeMode(fullSize);
    if (thirdSourceView_)
        thirdSourceView_->setIsFullSizeMode(fullSize);
    // The grid's item size changes first, so the tiles made by reloadData are laid out in the new
    // size.
    applyGridMode();
    reloadData();
}

void LibrarySourceListView::deSelectFiles()
{
    grid_->deselectAll();
    if (thirdSourceView_)
        thirdSourceView_->grid()->deselectAll();
}

bool LibrarySourceListView::canDeleteSelectedFiles() const
{
    // isVisibleTo asks whether the browser would show if this view did, so the answer does not
    // depend on the window or tab being on screen.
    return thirdSourceView_ && thirdSourceView_->isVisibleTo(this) && thirdSourceView_->canDeleteSelectedFiles();
}

void LibrarySourceListView::deleteSelectFiles()
{
    // The check also guards the pointer, which is null until a stock type is chosen and again
    // after the browser is released.
    if (canDeleteSelectedFiles())
        thirdSourceView_->deleteSelectFiles();
}

bool LibrarySourceListView::isEmptyViewShown() const
{
    // Reads the widget's own hidden flag rather than isVisible, which would be false while the
    // window is not shown.
    return !textEmptyView_->isHidden();
}

Resources_TextItem* LibrarySourceListView::makeTextItem(const QVariantMap& preset)
{
    auto* item = new Resources_TextItem;
    item->delegate = this;
    item->resize(isFullSizeMode_ ? QSize(100, 77) : QSize(90, 77));
    item->setDataDic(preset);
    return item;
}

void LibrarySourceListView::reloadData()
{
    // Both lists are emptied for any type, so textSources and soundSources never report entries of
    // a list that has been left.
    texts_.clear();
    sounds_.clear();
    if (sourceListType_ >= 6 && sourceListType_ <= 9) {
        showThirdSourceView();
        return;
    }
    bar_->show();
    if (thirdSourceView_) {
        // Texts, sounds and stickers release the stock browser.
        thirdSourceView_->hide();
        // Deletion waits for the event loop, so a call still running inside the browser can
        // finish. The pointer is cleared at once, and the next stock type builds a new browser.
        thirdSourceView_->deleteLater();
        thirdSourceView_ = nullptr;
    }
    if (textureListView_)
        textureListView_->hide();
    grid_->hide();
    textEmptyView_->hide();
    const QString search = bar_->text();
    QList<ResourceTileItem*> tiles;
    // Takes tiles by reference, so a branch must fill the list before calling this. The notice
    // appears just for favourites that are empty without a search; a search that finds nothing
    // shows an empty grid. The tiles are handed over even when there are none, to replace those of
    // the previous list.
    auto showGrid = [&](bool empty) {
        if (search.isEmpty() && showCollData_ && empty)
            textEmptyView_->show();
        else
            grid_->show();
        grid_->setTiles(tiles, QMargins(20, 16, 20, 16));
    };
    auto& store = TLDataManager::defaultManager();
    if (sourceListType_ == 1) {
        QVariantList presets = showCollData_ ? store.favoriteTextSources : store.allTextSources();
        // Groups the presets by textType. The stable sort keeps the store's order within a group:
        // types 2, 1, 2 become 1, 2, 2 with the two 2s in their old order. A preset without the
        // key counts as 0 and comes first. The sort works on a local copy.
        std::stable_sort(presets.begin(), presets.end(), [](const QVariant& a, const QVariant& b) {
            return a.toMap().value(QStringLiteral("textType")).toLongLong() <
                   b.toMap().value(QStringLiteral("textType")).toLongLong();
        });
        for (const QVariant& preset : presets) {
            const QString name = uikit::localizedString(preset.toMap().value(QStringLiteral("name")).toString());
            // The match is on the localized name and is case-sensitive, so "bold" does not find
            // "Bold".
            if (!search.isEmpty() && !name.contains(search))
                continue;
            texts_.append(preset);
            tiles.append(makeTextItem(preset.toMap()));
        }
        showGrid(texts_.isEmpty());
    } else if (sourceListType_ == 2) {
        if (showCollData_) {
            // Favourites appear in the order of the stored slugs, not of the catalogue. A slug
            // without a matching sound is skipped.
            for (const QString& slug : store.favoriteSoundSources) {
                const auto it = std::find_if(soundManager_->allSounds.cbegin(), soundManager_->allSounds.cend(),
                                             [&slug](const auto& sound) { return sound->slug == slug; });
                if (it != soundManager_->allSounds.cend())
                    sounds_.append(*it);
            }
        } else {
            sounds_ = soundManager_->allSounds;
        }
        // Erasing works on this view's own list; the manager's allSounds keeps its entries.
        if (!search.isEmpty())
            sounds_.erase(std::remove_if(sounds_.begin(), sounds_.end(),
                                         [&search](const auto& sound) {
                                             return !uikit::localizedString(sound->curlanguageName()).contains(search);
                                         }),
                          sounds_.end());
        for (const auto& sound : sounds_) {
            auto* item = new Resources_SoundItem;
            item->delegate = this;
            item->setSoundObject(sound);
            tiles.append(item);
        }
        showGrid(sounds_.isEmpty());
        // Runs on every reload of the sound list, including the reloads that SoundFilesUpdateNoti
        // starts.
        soundManager_->checkAndDownload();
    } else if (sourceListType_ == 4) {
        // Made on first use and afterwards just hidden and shown. It needs its geometry here
        // because no resize of this view need follow its creation.
        if (!textureListView_) {
            textureListView_ = new TextureListView(stickerManager_, infoContendView_);
            textureListView_->delegate = this;
            textureListView_->setIsFullSizeMode(isFullSizeMode_);
            textureListView_->setGeometry(infoContendView_->rect());
        }
        // The search and favourites state is handed over before the closing reloadData, so that
        // reload works with the current values.
        textureListView_->setIsSearching(bar_->isSearching());
        textureListView_->setSearchString(search);
        textureListView_->show();
        textureListView_->setShowCollData(showCollData_);
        textureListView_->reloadData();
    }
}

// Reports the grid's selection as drag models or sounds, depending on the type. When the selection
// did not grow, the list stays empty whatever is still selected. Other types report nothing from
// here.
void LibrarySourceListView::selectionChanged(bool grew)
{
    if (!delegate)
        return;
    const auto selected = grid_->selectedTiles();
    if (sourceListType_ == 1) {
        QList<ResourceDragModel> models;
        if (grew)
            for (ResourceTileItem* tile : selected)
                models.append(static_cast<Resources_TextItem*>(tile)->validTextDragModel());
        delegate->librarySourceListViewDidselectTexts(this, models);
    } else if (sourceListType_ == 2) {
        QList<std::shared_ptr<SoundModel>> sounds;
        if (grew)
            for (ResourceTileItem* tile : selected)
                if (const auto& sound = static_cast<Resources_SoundItem*>(tile)->soundObject())
                    sounds.append(sound);
        delegate->librarySourceListViewDidselectSounds(this, sounds);
    }
}

std::optional<bool> LibrarySourceListView::resourceTextItemShouldShowAddBtn(Resources_TextItem*)
{
    // No delegate and an unanswered question both count as no.
    return delegate ? delegate->librarySourceListViewShouldShowTextAddBtn(this).value_or(false) : false;
}

void LibrarySourceListView::resourceTextItemDidUpdateCollectStatus(Resources_TextItem* item)
{
    // A preset that is now a favourite needs just its own tile renewed. One that no longer is may
    // have to leave the favourites list, so the list is rebuilt.
    if (TLDataManager::defaultManager().isTextSourceFavorite(item->dataDic()))
        grid_->replaceTile(item, makeTextItem(item->dataDic()));
    else
        reloadData();
}

void LibrarySourceListView::resourceTextItemDidDrag(Resources_TextItem*)
{
    // Starting a drag clears the selection in the grid.
    grid_->deselectAll();
}

void LibrarySourceListView::resourceTextItemDidAdded(Resources_TextItem*, const ResourceDragModel& model)
{
    if (delegate)
        delegate->librarySourceListViewDidAddText(this, model);
}

void LibrarySourceListView::resourceTextItemDidDoubleClicked(Resources_TextItem* item)
{
    if (delegate)
        delegate->librarySourceListViewDidTextDoubleClicked(this, item->validTextDragModel());
}

std::optional<bool> LibrarySourceListView::resourceSoundItemShouldShowAddBtn(Resources_SoundItem* item)
{
    // A sound whose file is not there yet gets no add button, and the delegate is not asked.
    if (!item->soundObject() || !item->soundObject()->isFileExit())
        return false;
    return delegate ? delegate->librarySourceListViewShouldShowSoundAddBtn(this).value_or(false) : false;
}

void LibrarySourceListView::resourceSoundItemDidUpdateCollectStatus(Resources_SoundItem* item)
{
    // Acts just when a sound stops being a favourite, since it may then have to leave the list. A
    // newly marked sound changes nothing here.
    if (item->soundObject() && !TLDataManager::defaultManager().isSoundCollected(item->soundObject()->slug))
        reloadData();
}

void LibrarySourceListView::resourceSoundItemDidAdded(Resources_SoundItem*, const ResourceDragModel& model)
{
    if (delegate)
        delegate->librarySourceListViewDidAddSound(this, model);
}

void LibrarySourceListView::resourceSoundItemDidDoubleClicked(Resources_SoundItem* item)
{
    if (delegate)
        delegate->librarySourceListViewDidDoubleClickedSound(this, item->soundObject());
}

bool LibrarySourceListView::textureListViewShouldShowAddBtn(TextureListView*)
{
    return delegate && delegate->librarySourceListViewShouldShowStickerAddBtn(this).value_or(false);
}

void LibrarySourceListView::textureListViewDidAddSticker(TextureListView*, const ResourceDragModel& model)
{
    if (delegate)
        delegate->librarySourceListViewDidAddSticker(this, model);
}

QString LibrarySourceListView::uniqueStockID()
{
    // The time as 16 digits ("yyyyMMddHHmmssss"); an id already given in
    // the same second is counted on by one, so two stock files added in one
    // second never share an id.
    static qint64 last = 0;
    const qint64 now = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmssss")).toLongLong();
    // The format writes the seconds twice, so at 12:30:45 an id ends in 12304545. A second call in
    // that second gives ...4546, and the next second starts at ...4646. Taking the larger value
    // keeps ids rising even if the count runs past the clock or the clock is set back.
    last = std::max(now, last + 1);
    return QString::number(last);
}

ResourceDragModel LibrarySourceListView::fileDragModelForStockFile(const QString& localFilePath,
                                                                  const QString& downloadFileName)
{
    // The type comes from the download name, not the local path. "clip.mp4" gives "MP4", which is
    // upper case for the comparison with videoFormat(). A listed extension makes source type 1,
    // any other makes 2.
    const QString extension = QFileInfo(downloadFileName).suffix().toUpper();
    const bool video = VEConvertManager::defaultManager()->videoFormat().contains(extension);
    return ResourceDragModel::file(video ? 1 : 2, localFilePath, uniqueStockID(), true);
}

// Call this before a stock type is first shown. An existing browser keeps the clients and index it
// was built with, while the reports below look up paths through the new index.
void LibrarySourceListView::setStockSources(ThirdSourceView::ClientLookup clients, ThirdSourceManager* index)
{
    stockClients_ = std::move(clients);
    stockIndex_ = index;
}

void LibrarySourceListView::showThirdSourceView()
{
    bar_->hide();
    grid_->hide();
    textEmptyView_->hide();
    if (textureListView_)
        textureListView_->hide();
    // Switching between types 6 and 9 reuses the same browser. The project path is handed over
    // just here, so it has to be set before the browser is made.
    if (!thirdSourceView_) {
        thirdSourceView_ = new ThirdSourceView(this, stockClients_, stockIndex_);
        thirdSourceView_->delegate = this;
        thirdSourceView_->setProjectPath(projectPath_);
        thirdSourceView_->setIsFullSizeMode(isFullSizeMode_);
    }
    // The bar is hidden for stock types, so the browser covers the whole view.
    thirdSourceView_->setGeometry(rect());
    thirdSourceView_->show();
    // The type comes last, when the browser already has its delegate, path, mode and size.
    thirdSourceView_->setSourceListType(sourceListType_);
}

bool LibrarySourceListView::thirdSourceViewShouldShowAddBtn(ThirdSourceView*)
{
    return delegate && delegate->librarySourceListViewShouldShowStockAddBtn(this).value_or(false);
}

void LibrarySourceListView::thirdSourceViewDidAddModel(ThirdSourceView* view, const ThirdSourceModel::Ptr& model)
{
    if (!delegate || !model)
        return;
    // Without an index from setStockSources the shared manager gives the path. It has to be the
    // index the browser uses, or the path would not belong to the downloaded item.
    ThirdSourceManager& index = stockIndex_ ? *stockIndex_ : ThirdSourceManager::manager();
    delegate->librarySourceListViewDidAddFile(
        this, fileDragModelForStockFile(index.localFilePathForModel(model), model->downloadFileName()));
    static const char* const tools[] = {"GIPHY", "Unsplash", "Pexels", "Pixabay"};
    const quint64 type = view->sourceListType();
    // The names are ordered by type, so type 6 gives entry 0, "GIPHY", and type 9 gives entry 3,
    // "Pixabay". The range check keeps the unsigned subtraction from wrapping; a new service needs
    // both a name and a wider range.
    if (type >= 6 && type <= 9)
        TLTrackEventManager::manager().trackOnceEvent(
            QStringLiteral("Features"), QVariantMap{{QStringLiteral("M_Tools"), QString::fromLatin1(tools[type - 6])}});
}

void LibrarySourceListView::thirdSourceViewDidSelectModels(ThirdSourceView*, const QList<ThirdSourceModel::Ptr>& models)
{
    if (!delegate)
        return;
    ThirdSourceManager& index = stockIndex_ ? *stockIndex_ : ThirdSourceManager::manager();
    QStringList paths;
    // The paths keep the order of the models. An empty selection is still reported, as an empty
    // list.
    for (const auto& model : models)
        paths << index.localFilePathForModel(model);
    delegate->librarySourceListViewDidSelectStockFiles(this, paths);
}

void LibrarySourceListView::thirdSourceViewDidDoubleClicked(ThirdSourceView*, const ThirdSourceModel::Ptr& model)
{
    ThirdSourceManager& index = stockIndex_ ? *stockIndex_ : ThirdSourceManager::manager();
    if (delegate && model)
        delegate->librarySourceListViewDidDoubleClickStockFile(this, index.localFilePathForModel(model));
}

void LibrarySourceListView::thirdSourceViewDidDeleteModels(ThirdSourceView*, const QList<ThirdSourceModel::Ptr>& models,
                                                           bool all)
{
    // Nothing is removed at this point; the request goes on with the browser's all flag unchanged.
    if (delegate)
        delegate->librarySourceListViewDidDeleteStockItems(this, models, all);
}

void LibrarySourceListView::thirdSourceViewDidChangeShowType(ThirdSourceView*)
{
    if (delegate)
        delegate->librarySourceListViewStockShowTypeChanged(this);
}

void LibrarySourceListView::resizeEvent(QResizeEvent*)
{
    if (thirdSourceView_)
        thirdSourceView_->setGeometry(rect());
    bar_->setGeometry(0, 0, width(), kSourceBarHeight);
    // The content area is sized before its children, which take their size from its rect. In a
    // view of 300 by 500 the bar takes the top 44 and the content the remaining 456. The stock
    // browser is the exception and fills the whole view.
    infoContendView_->setGeometry(0, kSourceBarHeight, width(), height() - kSourceBarHeight);
    grid_->setGeometry(infoContendView_->rect());
    textEmptyView_->setGeometry(infoContendView_->rect());
    textEmptyLbl_->setGeometry(textEmptyView_->rect());
    if (textureListView_)
        textureListView_->setGeometry(infoContendView_->rect());
}
