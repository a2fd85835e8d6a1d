/*
 * Puts the stock browser together and keeps its list in step with the clients, the download index
 * and the user's choices. The clients own the trending and search lists and the index owns the
 * downloads; reloadData copies the list that applies into infomationArr_ and builds one tile per
 * entry, in the same order. A change of service, tab or media type first updates the state fields
 * and then goes through refreshData or search, whose answers store into the client before they
 * call reloadData. Each rebuild ends in updateScrollView, which may ask for a continuation through
 * loadMoreData. Selections, additions and deletions are passed to the delegate; nothing here
 * removes an item from the index.
 */
#include "resources/ThirdSourceView.h"

#include "stock/GiphyManager.h"
#include "stock/StockServiceClient.h"
#include "stock/ThirdSourceManager.h"

#include "resources/ResourceTileGrid.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/BottomLeftFrame.h"
#include "shell/RequestServerNet.h"
#include "shell/TLTrackEventManager.h"
#include "uikit/Localized.h"
#include "uikit/SystemColorManager.h"
#include "uikit/TLAlertView.h"

#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>

namespace {

using Kind = ThirdSourceModel::Kind;

constexpr int kTopBarHeight = 40;

// Maps a list type to its service; a type outside 6 to 9 has none. client() then returns null, and
// the methods that index mediaTypes_ or pages_ after a client check rely on this to stay inside
// their ten entries.
std::optional<Kind> kindOf(quint64 listType)
{
    switch (listType) {
    case 6:
        return Kind::Giphy;
    case 7:
        return Kind::Unsplash;
    case 8:
        return Kind::Pexels;
    case 9:
        return Kind::Pixabay;
    default:
        return std::nullopt;
    }
}

const QString kFailed = QStringLiteral("Network connection failed, please try again.");

} // namespace

// Members are initialised in the order the header declares them, not in the order of this list.
// typeBG_, searchBG_, loadingView_ and emptyView_ must therefore stay declared ahead of the
// widgets that take them as parent.
ThirdSourceView::ThirdSourceView(QWidget* parent, ClientLookup clients, ThirdSourceManager* index)
    : QWidget(parent), clients_(std::move(clients)), index_(index ? index : &ThirdSourceManager::manager()),
      typeBG_(new QWidget(this)), showAllBtn_(new QPushButton(typeBG_)), showDownBtn_(new QPushButton(typeBG_)),
      searchBG_(new QWidget(this)), searchField_(new QLineEdit(searchBG_)), searchBtn_(new QToolButton(searchBG_)),
      header_(new ThirdSourceHeaderView(this)), grid_(new ResourceTileGrid(this)), loadingView_(new QWidget(this)),
      loadingIndicator_(new QProgressBar(loadingView_)), emptyView_(new QWidget(this)), emptyImg_(new QLabel(emptyView_)),
      emptyLbl_(new QLabel(emptyView_)), searchTimer_(new QTimer(this))
{
    // Needed before the first reloadData at the end of this constructor: that calls clients_ for
    // the GIF client even while no service is chosen, and calling an empty std::function throws.
    if (!clients_)
        clients_ = [](Kind kind) { return &StockServiceClient::client(kind); };
    typeBG_->setAttribute(Qt::WA_StyledBackground);
    typeBG_->setStyleSheet(QStringLiteral("background: rgb(47, 47, 47); border-radius: 4px;"));
    connect(showAllBtn_, &QPushButton::clicked, this, [this] { changeShowType(false); });
    connect(showDownBtn_, &QPushButton::clicked, this, [this] { changeShowType(true); });
    searchBG_->setAttribute(Qt::WA_StyledBackground);
    searchField_->setFrame(false);
    searchField_->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; color: rgba(255, 255, 255, 222); }"));
    searchField_->installEventFilter(this);
    // textEdited is sent for the user's edits only, so clear() and setText() elsewhere in this
    // class change the field without starting the search timer.
    connect(searchField_, &QLineEdit::textEdited, this, [this] { textChanged(); });
    connect(searchField_, &QLineEdit::editingFinished, this, [this] {
        // The box stays: its own button is the way back into it.
        if (searchField_->text().isEmpty())
            setSearchImage();
        setIsSearching(false);
        if (popWindow_)
            popWindow_->hide();
    });
    searchBtn_->setAutoRaise(true);
    searchBtn_->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    connect(searchBtn_, &QToolButton::clicked, this, [this] { searchBtnClicked(); });
    // Each edit starts the second again, so a word typed without a longer pause costs one request,
    // not one per letter.
    searchTimer_->setSingleShot(true);
    searchTimer_->setInterval(1000);
    connect(searchTimer_, &QTimer::timeout, this, [this] { search(searchField_->text()); });
    header_->delegate = this;
    grid_->setStyleSheet(QStringLiteral("background: transparent;"));
    grid_->selectionChanged = [this](bool) {
        if (delegate && !ownSelection_)
            delegate->thirdSourceViewDidSelectModels(this, selectedModels());
    };
    connect(grid_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { updateScrollView(); });
    // An empty range makes QProgressBar show a busy animation instead of a percentage.
    loadingIndicator_->setRange(0, 0);
    loadingIndicator_->setTextVisible(false);
    loadingView_->hide();
    emptyView_->hide();
    emptyImg_->setAlignment(Qt::AlignCenter);
    emptyLbl_->setAlignment(Qt::AlignCenter);
    emptyLbl_->setWordWrap(true);
    QFont font = emptyLbl_->font();
    font.setPixelSize(13);
    emptyLbl_->setFont(font);
    emptyLbl_->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 102);"));
    setIsSearching(false);
    setSearchImage();
    setShowAllData(true);

    auto& center = foundation::NotificationCenter::defaultCenter();
    center.addObserver(
        QString::fromLatin1(uikit::kLocalizedLanguageUpdateNotificationKey),
        [this](const foundation::Notification&) { updateLanguage(); }, nullptr, this);
    // Pairs each notification with the list type it concerns; 0 stands for every type. With type 6
    // on screen the notification for 8 is ignored, since reloadData reads the lists afresh when 8
    // is chosen.
    const struct {
        const char* name;
        quint64 listType;
    } updates[] = {{"GIPHYDataUpdateNoti", 6}, {"UnsplashDataUpdateNoti", 7}, {"PexlesDataUpdateNoti", 8},
                   {"PixabayDataUpdateNoti", 9}, {"ThirdSourceDidRemoveNoti", 0}};
    for (const auto& update : updates) {
        const quint64 listType = update.listType;
        center.addObserver(
            QString::fromLatin1(update.name),
            [this, listType](const foundation::Notification&) {
                if (listType == 0 || listType == sourceListType_)
                    reloadData();
            },
            nullptr, this);
    }
    // Observed for this browser's life only; other browsers observe on their own.
    RequestServerNet::requestServer().observeReachability(this, [this](int status) {
        reachability_ = status;
        if (showAllData_)
            updateLanguage();
    });
    updateLanguage();
    reloadData();
}

ThirdSourceView::~ThirdSourceView()
{
    *alive_ = false;
    // The handlers registered in the constructor hold a bare pointer to this browser, so they have
    // to go before it does.
    foundation::NotificationCenter::defaultCenter().removeObserversOwnedBy(this);
    // The pop window is made without a parent, so Qt's child ownership does not cover it. It is
    // still null if the search field was never used, which delete accepts.
    delete popWindow_;
}

StockServiceClient* ThirdSourceView::client() const
{
    const auto kind = kindOf(sourceListType_);
    return kind ? clients_(*kind) : nullptr;
}

// In "Download" the one choice shared by all services, in "All" the choice kept for the shown
// service. 0 means that no choice is kept, as for type 7 at the start; updateHeader shows that as
// option 1.
quint64 ThirdSourceView::currentMediaType() const
{
    if (!showAllData_)
        return downloadMediaType_ ? downloadMediaType_ : 1;
    return sourceListType_ < 10 ? mediaTypes_[sourceListType_] : 0;
}

// Picks between a client's two lists and request kinds. Type 6 with media type 3 and types 8 or 9
// with media type 2 give true; type 7 never does, so its list is always the first one. It reads
// the choice made in "All", whatever tab is shown.
bool ThirdSourceView::asksSecond() const
{
    const quint64 type = sourceListType_ < 10 ? mediaTypes_[sourceListType_] : 0;
    return (sourceListType_ == 6 && type == 3) || ((sourceListType_ == 8 || sourceListType_ == 9) && type == 2);
}

// Focus alone counts, even with an empty field. That is why reloadData also looks for an answer or
// for held results before it leaves the trending list.
bool ThirdSourceView::searchActive() const
{
    return isSearching_ || !searchField_->text().isEmpty();
}

ThirdSourceView::Pages* ThirdSourceView::pages()
{
    return sourceListType_ < 10 ? &pages_[sourceListType_] : nullptr;
}

qint64 ThirdSourceView::pageIndexShown() const
{
    StockServiceClient* shown = client();
    return shown ? shown->pageIndex : 0;
}

// The cast holds because reloadData fills the grid with ThirdSourceItem tiles.
QList<ThirdSourceItem*> ThirdSourceView::tiles() const
{
    QList<ThirdSourceItem*> found;
    for (ResourceTileItem* tile : grid_->tiles())
        found.append(static_cast<ThirdSourceItem*>(tile));
    return found;
}

void ThirdSourceView::setSourceListType(quint64 type)
{
    if (type == sourceListType_) {
        // Chosen again while its list holds nothing (its key entered since it said it needs one, or the
        // service back after a failure): the service is asked again.
        StockServiceClient* shown = client();
        if (showAllData_ && !isLoading_ && shown && shown->trendingList(asksSecond()).isEmpty() &&
            searchField_->text().isEmpty())
            refreshData(false);
        return;
    }
    sourceListType_ = type;
    isLoadingMore_ = false;
    listEnded_ = false;
    grid_->verticalScrollBar()->setValue(0);
    // Must come before refreshData, which in the "Download" state only rebuilds the download list
    // and asks no service. The search is left first as well, so that reloadData takes the new
    // service's trending list.
    setShowAllData(true);
    exitSearchState();
    updateHeader();
    refreshData(false);
    updateScrollView();
}

// Tile size and spacing are set when tiles are built, so a change of mode needs a rebuild as well
// as a new layout.
void ThirdSourceView::setIsFullSizeMode(bool fullSize)
{
    isFullSizeMode_ = fullSize;
    layoutViews();
    reloadData();
}

// Sets the flag and the look of the controls only. The list on screen stays as it was until the
// caller runs refreshData or reloadData.
void ThirdSourceView::setShowAllData(bool all)
{
    showAllData_ = all;
    auto style = [](QPushButton* button, bool chosen) {
        QFont font = button->font();
        font.setPixelSize(13);
        font.setWeight(QFont::Medium);
        button->setFont(font);
        button->setStyleSheet(QStringLiteral("QPushButton { border: none; border-radius: 4px; background: %1; color: %2; }")
                                  .arg(chosen ? QStringLiteral("rgb(80, 80, 80)") : QStringLiteral("transparent"),
                                       chosen ? QStringLiteral("rgba(255, 255, 255, 222)")
                                              : QStringLiteral("rgba(255, 255, 255, 102)")));
    };
    style(showAllBtn_, all);
    style(showDownBtn_, !all);
    showAllBtn_->setText(uikit::localizedString(QStringLiteral("All")));
    showDownBtn_->setText(uikit::localizedString(QStringLiteral("Download")));
    header_->setHiddenRefresh(!all);
    searchBtn_->setVisible(all);
    searchBG_->setVisible(all);
}

// Going to "Download" drops the search, so a later return to "All" starts from the trending list.
// The flag is set before refreshData because that method branches on it.
void ThirdSourceView::changeShowType(bool download)
{
    if (download) {
        setIsSearching(false);
        searchField_->clear();
        searchAnswered_ = false;
        setSearchImage();
    }
    setShowAllData(!download);
    updateHeader();
    refreshData(false);
    if (delegate)
        delegate->thirdSourceViewDidChangeShowType(this);
}

void ThirdSourceView::exitSearchState()
{
    searchField_->clear();
    searchTimer_->stop();
    searchAnswered_ = false;
    setIsSearching(false);
    setSearchImage();
}

void ThirdSourceView::setIsSearching(bool searching)
{
    isSearching_ = searching;
    searchBG_->setStyleSheet(QStringLiteral("background: rgb(31, 31, 31); border-radius: 12px; border: 1px solid %1;")
                                 .arg(searching ? SystemColorManager::systemColorManager().mainColor().name()
                                                : QStringLiteral("transparent")));
}

void ThirdSourceView::setSearchImage()
{
    searchBtn_->setIcon(QIcon(ui::imageNamed(searchField_->text().isEmpty() ? QStringLiteral("ic_search")
                                                                             : QStringLiteral("ic_search_delete"))));
}

void ThirdSourceView::startLoading()
{
    loadingView_->show();
    loadingView_->raise();
    emptyView_->hide();
    isLoading_ = true;
}

// Call this before reloadData when an answer arrives: while isLoading_ is set, reloadData keeps
// the empty view hidden and updateScrollView asks for no continuation.
void ThirdSourceView::stopLoading()
{
    loadingView_->hide();
    isLoading_ = false;
}

void ThirdSourceView::showMessage(const QString& text)
{
    lastMessage_ = text;
    TLAlertView::alertView()->showInView(this, uikit::localizedString(text));
}

void ThirdSourceView::showFailure(const StockServiceClient::Page& page)
{
    // A failure that a retry does not mend (no key, an answer too large) is said as it is; the others
    // are the network's. Either stays said under an empty list once the toast is gone.
    failureNote_ = page.message.isEmpty() ? uikit::localizedString(kFailed) : page.message;
    showMessage(page.message.isEmpty() ? kFailed : page.message);
}

// Renews the translated texts and picks the line for an empty list. In "All" a reachability of 0
// wins over "No results found", and that wins over the last failure's note; with none of them the
// line is blank. The closing setShowAllData call keeps the state and is there to set the two
// button texts again.
void ThirdSourceView::updateLanguage()
{
    if (showAllData_) {
        const StockServiceClient* shown = client();
        const bool nothingFound = searchAnswered_ && searchActive() && shown && shown->searchDatas.isEmpty();
        emptyLbl_->setText(reachability_ == 0 ? uikit::localizedString(kFailed)
                           : nothingFound   ? uikit::localizedString(QStringLiteral("No results found"))
                                            : failureNote_);
        emptyImg_->setPixmap(reachability_ == 0 ? ui::imageNamed(QStringLiteral("pic_disconnect")) : QPixmap());
    } else {
        emptyLbl_->setText(uikit::localizedString(QStringLiteral("No Download")));
        emptyImg_->setPixmap(ui::imageNamed(QStringLiteral("pic_collect_default")));
    }
    searchField_->setPlaceholderText(uikit::localizedString(QStringLiteral("Search")));
    if (popView_)
        popView_->updateLanguage();
    setShowAllData(showAllData_);
}

// The one place that fills infomationArr_. It builds new tiles on every call, so pointers to
// earlier tiles should not be kept across it. It may also start a request, because it ends in
// updateScrollView.
void ThirdSourceView::reloadData()
{
    infomationArr_.clear();
    if (showAllData_) {
        if (StockServiceClient* shown = client()) {
            // Results count once the search was answered, even with none, or while the client
            // still holds some. Until then the trending list stays visible under a focused or
            // half-typed search.
            if (searchActive() && (searchAnswered_ || !shown->searchDatas.isEmpty()))
                infomationArr_ = shown->searchDatas;
            else
                infomationArr_ = shown->trendingList(asksSecond());
        }
    } else {
        // Media type 2 takes videos and 3 takes GIFs. Every other value takes what is neither, so
        // an item falls under exactly one of the three unless it reports itself as both.
        for (const Ptr& item : index_->allDownloadInfo) {
            const bool take = downloadMediaType_ == 2   ? item->isVideo()
                              : downloadMediaType_ == 3 ? item->isGIF()
                                                        : !item->isVideo() && !item->isGIF();
            if (take)
                infomationArr_.append(item);
        }
    }
    // The lookup has to return a GiphyManager for this kind, since the cast is not checked. Tiles
    // of every service get it.
    GiphyManager* giphy = static_cast<GiphyManager*>(clients_(Kind::Giphy));
    QList<ResourceTileItem*> made;
    const QSize size = isFullSizeMode_ ? QSize(100, 100) : QSize(90, 90);
    for (int i = 0; i < infomationArr_.size(); ++i) {
        auto* tile = new ThirdSourceItem(index_, giphy);
        tile->resize(size);
        tile->setSourceModel(infomationArr_[i]);
        tile->delegate = this;
        tile->itemIndex = i;
        tile->showDownloadInfo = !showAllData_;
        made.append(tile);
    }
    grid_->setItemSize(size);
    grid_->setSpacing(isFullSizeMode_ ? 12 : 10);
    grid_->setTiles(made, QMargins(20, 16, 20, 16));
    grid_->setVisible(!infomationArr_.isEmpty());
    // An empty list during loading is not yet a result, so the "nothing here" view waits for the
    // answer.
    if (infomationArr_.isEmpty() && !isLoading_) {
        emptyView_->show();
        updateLanguage();
    } else {
        emptyView_->hide();
    }
    updateHeader();
    header_->endRefresh();
    updateScrollView();
}

// Ends in layoutViews because the rows the header shows decide its wantedHeight, and the grid
// starts right below it.
void ThirdSourceView::updateHeader()
{
    header_->setShowDownloadInfo(!showAllData_);
    header_->setSourceListType(sourceListType_);
    header_->setShowDownloadInfo(!showAllData_);
    if (!showAllData_ || kindOf(sourceListType_))
        header_->setSourceMediaType(currentMediaType() ? currentMediaType() : 1);
    layoutViews();
}

// Shows the first page: from the client's list if it holds one and force is false, otherwise from
// the service. In "Download" there is nothing to ask for, so it only rebuilds.
void ThirdSourceView::refreshData(bool force)
{
    if (!showAllData_) {
        reloadData();
        return;
    }
    StockServiceClient* shown = client();
    if (!shown)
        return;
    // A reference, so the correction below is kept. An option the service does not offer falls
    // back to 1: type 8 with a stored 3 becomes 1, and the header then marks an option that
    // exists.
    quint64& type = mediaTypes_[sourceListType_];
    if (sourceListType_ == 6 && type != 1 && type != 3)
        type = 1;
    if ((sourceListType_ == 8 || sourceListType_ == 9) && type != 1 && type != 2)
        type = 1;
    const bool second = asksSecond();
    if (!shown->trendingList(second).isEmpty() && !force) {
        reloadData();
        return;
    }
    startLoading();
    listEnded_ = false;
    Pages* counters = pages();
    (second ? counters->video : counters->photo) = 1;
    shown->pageIndex = 1;
    const quint64 generation = ++generation_;
    std::weak_ptr<bool> alive = alive_;
    // The life check has to stand first: generation_ is a member and may be read only while the
    // browser exists. The weak pointer lets a late answer find that out without keeping anything
    // alive.
    shown->fetchTrendingSources(second, [this, alive, shown, second, generation](const StockServiceClient::Page& page) {
        if (alive.expired() || !*alive.lock() || generation != generation_)
            return;
        stopLoading();
        if (!page.error) {
            if (isRefreshing_)
                showMessage(QStringLiteral("Updated to Latest"));
            // Stored by the client and list kind captured at the request, not by those on screen
            // now. The user may have moved to a cached list meanwhile, which starts no new
            // generation; reloadData then shows whatever is current.
            shown->trendingList(second) = page.items;
            shown->saveDefaultData();
            failureNote_.clear();
        } else {
            // Has to precede reloadData, which may show the empty view and takes its line from
            // failureNote_.
            showFailure(page);
        }
        reloadData();
        isRefreshing_ = false;
    });
}

// Asks for the first page of results and remembers the text, because loadMoreData continues with
// searchString_ and not with what the field holds by then.
void ThirdSourceView::search(const QString& text)
{
    searchString_ = text;
    StockServiceClient* shown = client();
    if (!shown)
        return;
    const bool second = asksSecond();
    startLoading();
    listEnded_ = false;
    pages()->search = 1;
    shown->pageIndex = 1;
    const quint64 generation = ++generation_;
    std::weak_ptr<bool> alive = alive_;
    shown->searchSources(second, text, [this, alive, shown, generation](const StockServiceClient::Page& page) {
        if (alive.expired() || !*alive.lock() || generation != generation_)
            return;
        stopLoading();
        if (page.error) {
            showFailure(page);
            reloadData();
            return;
        }
        failureNote_.clear();
        shown->searchDatas = page.items;
        // Without this an answer with no results would look like no answer, and reloadData would
        // show the trending list instead of "No results found".
        searchAnswered_ = true;
        reloadData();
    });
}

// Puts the shown service's three counters back to 1 and lets scrolling ask again. Without a client
// it does nothing, so pages() is not null where it is dereferenced.
void ThirdSourceView::resetPageIndex()
{
    if (StockServiceClient* shown = client()) {
        if (sourceListType_ == 6)
            shown->pageIndex = 1;
        *pages() = Pages();
        listEnded_ = false;
    }
}

// Asks for the next part of the shown list and appends it. One request runs at a time, and none
// starts once an answer came back empty.
void ThirdSourceView::loadMoreData()
{
    if (!showAllData_ || isLoadingMore_ || listEnded_)
        return;
    StockServiceClient* shown = client();
    if (!shown)
        return;
    isLoadingMore_ = true;
    const bool searching = searchActive();
    const bool second = asksSecond();
    Pages* counters = pages();
    qint64* raised = nullptr;
    if (sourceListType_ == 6) {
        // Type 6 counts items, not pages: with 25 held, the next request starts at 26. The others
        // count pages, so after the first page the counter goes from 1 to 2.
        shown->pageIndex = (searching ? shown->searchDatas : shown->trendingList(second)).size() + 1;
    } else {
        raised = searching ? &counters->search : second ? &counters->video : &counters->photo;
        shown->pageIndex = ++*raised;
    }
    // Taken without raising it: a continuation replaces nothing, so it must not invalidate other
    // requests, but a first page or search started later does invalidate it.
    const quint64 generation = generation_;
    std::weak_ptr<bool> alive = alive_;
    auto done = [this, alive, shown, second, searching, raised, generation](const StockServiceClient::Page& page) {
        if (alive.expired() || !*alive.lock())
            return;
        isLoadingMore_ = false;
        // A continuation of a list a newer first page or search replaced adds nothing to it.
        if (generation != generation_) {
            if (raised)
                --*raised;
            return;
        }
        // The same page again at the next scroll to the end; a rebuild now would ask again at once.
        if (page.error) {
            if (raised)
                --*raised;
            return;
        }
        QList<Ptr>& list = searching ? shown->searchDatas : shown->trendingList(second);
        list.append(page.items);
        // Ends the chain of requests. reloadData below checks the scroll position again, and a
        // list too short to scroll would otherwise ask without end.
        listEnded_ = page.items.isEmpty();
        if (!searching && shown->kind() == Kind::Unsplash) {
            if (isRefreshing_)
                showMessage(QStringLiteral("Updated to Latest"));
            shown->saveDefaultData();
        }
        reloadData();
    };
    if (searching)
        shown->searchSources(second, searchString_, done);
    else
        shown->fetchTrendingSources(second, done);
}

// Asks once less than a page remains below. With a maximum of 600 and a page step of 400, a value
// of 201 is enough. A list that fits has a maximum of 0 and passes at once, so short lists are
// filled up until they scroll or the service has no more.
void ThirdSourceView::updateScrollView()
{
    // Near the end of a shown list, the next page.
    if (infomationArr_.isEmpty() || isLoading_ || !showAllData_)
        return;
    const QScrollBar* bar = grid_->verticalScrollBar();
    if (bar->value() > bar->maximum() - bar->pageStep())
        loadMoreData();
}

void ThirdSourceView::textChanged()
{
    setSearchImage();
    showSearchPopWindow();
    searchTimer_->start();
    resetPageIndex();
}

// setText does not send textEdited, so the handler is called by hand.
void ThirdSourceView::typeSearchText(const QString& text)
{
    searchField_->setText(text);
    textChanged();
}

// Clears the search and goes back to the trending list; outside a search it also puts the cursor
// in the field.
void ThirdSourceView::searchBtnClicked()
{
    searchBG_->show();
    const bool wasSearching = isSearching_;
    searchField_->clear();
    searchTimer_->stop();
    if (!wasSearching)
        searchField_->setFocus();
    // Both the held results and the answered flag must go. With the field focused the search still
    // counts as active, and either one left over would make reloadData show the search list.
    if (StockServiceClient* shown = client())
        shown->searchDatas.clear();
    searchAnswered_ = false;
    setSearchImage();
    reloadData();
}

void ThirdSourceView::showSearchPopWindow()
{
    if (!popWindow_) {
        // A window of its own that takes no focus, so the field keeps the keystrokes.
        popWindow_ = new QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
        popWindow_->setAttribute(Qt::WA_ShowWithoutActivating);
        popWindow_->resize(SearchPopView::kWidth, SearchPopView::kHeight);
        popView_ = new SearchPopView(popWindow_);
        popView_->setGeometry(popWindow_->rect());
        QPointer<ThirdSourceView> self(this);
        popView_->clickHandle = [self](SearchPopView*, const QString& keyword) {
            if (!self || keyword.isEmpty())
                return;
            TLTrackEventManager::manager().trackOnceEvent(QStringLiteral("Resources"),
                                                              QVariantMap{{QStringLiteral("API"), keyword}});
            // The field shows the translated keyword while the service is asked for the original
            // one. The timer is stopped so that letters typed just before the click do not start a
            // second search that replaces this one.
            self->resetPageIndex();
            self->searchField_->setText(uikit::localizedString(keyword));
            self->searchTimer_->stop();
            self->popWindow_->hide();
            self->setSearchImage();
            self->search(keyword);
        };
    }
    if (!popWindow_->isVisible()) {
        // Lines up the window's right edge with the search box's right edge, directly below it.
        // The position is taken only when the window is about to be shown.
        const QPoint corner = searchBG_->mapToGlobal(QPoint(searchBG_->width(), searchBG_->height()));
        popWindow_->move(corner.x() - SearchPopView::kWidth, corner.y());
        popWindow_->show();
    }
    if (delegate)
        delegate->thirdSourceViewDidExitPreviewMode(this);
}

bool ThirdSourceView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == searchField_ && event->type() == QEvent::FocusIn) {
        setIsSearching(true);
        setSearchImage();
        showSearchPopWindow();
    }
    // Passed on, so the field still handles the focus event itself.
    return QWidget::eventFilter(watched, event);
}

void ThirdSourceView::sourceHeaderViewDidRefresh(ThirdSourceHeaderView*)
{
    if (delegate)
        delegate->thirdSourceViewDidExitPreviewMode(this);
    resetPageIndex();
    // Set before the request, since the answer reads it to say "Updated to Latest". The forced
    // refresh then asks the service even if the client holds a list.
    isRefreshing_ = true;
    refreshData(true);
}

// In "All" the choice belongs to the shown service and is stored before the request, because
// asksSecond reads it. In "Download" it is a filter over items already held, so a rebuild is
// enough.
void ThirdSourceView::sourceHeaderViewDidSelectMediaType(ThirdSourceHeaderView*, quint64 type)
{
    if (showAllData_) {
        if (kindOf(sourceListType_)) {
            if (type != mediaTypes_[sourceListType_]) {
                mediaTypes_[sourceListType_] = type;
                listEnded_ = false;
            }
            // The words in the box, when it holds any: an emptied box searches for nothing gone before.
            if (!searchField_->text().isEmpty())
                search(searchField_->text());
            else
                refreshData(false);
        }
        QPointer<ThirdSourceView> self(this);
        QTimer::singleShot(350, this, [self] {
            if (self)
                self->updateScrollView();
        });
    } else {
        downloadMediaType_ = type;
        reloadData();
    }
    if (delegate)
        delegate->thirdSourceViewDidExitPreviewMode(this);
}

bool ThirdSourceView::thirdSourceItemShouldShowAddBtn(ThirdSourceItem*)
{
    return delegate && delegate->thirdSourceViewShouldShowAddBtn(this);
}

void ThirdSourceView::thirdSourceItemDidAdded(ThirdSourceItem* item)
{
    if (delegate && item->sourceModel())
        delegate->thirdSourceViewDidAddModel(this, item->sourceModel());
}

// Makes the clicked item the only selected one. ownSelection_ holds back the reports of the
// deselection and the selection, so the delegate hears of the double click alone. The index check
// covers an item that is no longer in the list.
void ThirdSourceView::thirdSourceItemDidDoubleClicked(ThirdSourceItem* item)
{
    ownSelection_ = true;
    grid_->deselectAll();
    const int at = infomationArr_.indexOf(item->sourceModel());
    if (at >= 0)
        grid_->select(grid_->tiles().value(at), false);
    ownSelection_ = false;
    if (delegate && item->sourceModel())
        delegate->thirdSourceViewDidDoubleClicked(this, item->sourceModel());
}

// A right click inside the selection keeps it, so the menu can act on several items; one outside
// it selects that tile alone, without a report.
void ThirdSourceView::thirdSourceItemDidRightMouseDown(ThirdSourceItem* item)
{
    if (!grid_->selectedTiles().contains(item)) {
        ownSelection_ = true;
        grid_->deselectAll();
        grid_->select(item, false);
        ownSelection_ = false;
    }
}

// Matches tiles to models by position, which works because reloadData builds both in the same
// order. Anything that reorders one has to reorder the other.
QList<ThirdSourceModel::Ptr> ThirdSourceView::selectedModels() const
{
    QList<Ptr> models;
    const QList<ResourceTileItem*> all = grid_->tiles();
    for (int i = 0; i < all.size() && i < infomationArr_.size(); ++i) {
        if (all[i]->isSelected())
            models.append(infomationArr_[i]);
    }
    return models;
}

// Acts on the whole selection, not on the tile that sent the message; the right click has already
// made that tile part of it.
void ThirdSourceView::thirdSourceItemDidDelete(ThirdSourceItem*)
{
    const QList<Ptr> models = selectedModels();
    if (!models.isEmpty() && delegate)
        delegate->thirdSourceViewDidDeleteModels(this, models, false);
}

void ThirdSourceView::thirdSourceItemDidDeleteAll(ThirdSourceItem*)
{
    // A copy: removing the items rebuilds the shown list.
    const QList<Ptr> shown = infomationArr_;
    if (delegate)
        delegate->thirdSourceViewDidDeleteModels(this, shown, true);
}

void ThirdSourceView::thirdSourceItemDownloadDidFail(ThirdSourceItem*)
{
    showMessage(kFailed);
}

bool ThirdSourceView::canDeleteSelectedFiles() const
{
    return !showAllData_ && !grid_->selectedTiles().isEmpty();
}

// In "All" the delegate is still called, with an empty list, since only downloaded items can be
// deleted.
void ThirdSourceView::deleteSelectFiles()
{
    if (delegate)
        delegate->thirdSourceViewDidDeleteModels(this, showAllData_ ? QList<Ptr>() : selectedModels(), false);
}

void ThirdSourceView::contextMenuEvent(QContextMenuEvent* event)
{
    if (showAllData_ || infomationArr_.isEmpty())
        return;
    QMenu menu(this);
    QAction* removeAll = menu.addAction(uikit::localizedString(QStringLiteral("Remove All")));
    QPointer<ThirdSourceView> self(this);
    // A dismissed menu returns null, which never equals the action. The null tile is fine because
    // thirdSourceItemDidDeleteAll does not use its argument.
    if (menu.exec(event->globalPos()) == removeAll && self)
        thirdSourceItemDidDeleteAll(nullptr);
}

void ThirdSourceView::resizeEvent(QResizeEvent*)
{
    layoutViews();
}

// Places everything by hand from the current width, height and mode, so it has to run again after
// a change of any of these or of the header's rows. Heights and widths that could fall below zero
// in a small pane are held at 0.
void ThirdSourceView::layoutViews()
{
    const int w = width();
    typeBG_->setGeometry(20, 8, 150, 24);
    showAllBtn_->setGeometry(0, 0, 75, 24);
    showDownBtn_->setGeometry(75, 0, 75, 24);
    const int searchWidth = isFullSizeMode_ ? 150 : 110;
    const int searchRight = isFullSizeMode_ ? 20 : 12;
    // Placed from the right edge: 400 wide and not in full size mode, the box starts at 400 - 12 -
    // 110 = 278. Inside it the field runs from 10 to 86, where the button begins.
    searchBG_->setGeometry(w - searchRight - searchWidth, 8, searchWidth, 24);
    searchField_->setGeometry(10, 2, searchWidth - 34, 20);
    searchBtn_->setGeometry(searchWidth - 24, 2, 20, 20);
    const int headerHeight = header_->wantedHeight();
    header_->setGeometry(0, kTopBarHeight, w, headerHeight);
    const QRect list(0, kTopBarHeight + headerHeight, w, std::max(0, height() - kTopBarHeight - headerHeight));
    grid_->setGeometry(list);
    loadingView_->setGeometry(list);
    loadingIndicator_->setGeometry((list.width() - 120) / 2, (list.height() - 6) / 2, 120, 6);
    emptyView_->setGeometry(list);
    // The picture ends at the middle of the list and the text starts 4 below it: in a list 300
    // high they take 70 to 150 and 154 to 194.
    emptyImg_->setGeometry(0, list.height() / 2 - 80, list.width(), 80);
    emptyLbl_->setGeometry(20, list.height() / 2 + 4, std::max(0, list.width() - 40), 40);
}
