#pragma once
// The stock browser of the Resources tab, one for the four services (list
// types 6 GIF and sticker service, 7 photo service, 8 and 9 photo-and-video
// services). "All" shows the service's trending list of the chosen media
// type or, while a search is active, its search results; "Download" shows
// the downloaded items of every service, filtered by media type. First pages
// and searches show the loading view; continuations are asked for near the
// end of the list, one at a time per browser. Every request carries the
// browser's generation, so an answer to an older first page or search never
// replaces newer results; a failed one leaves the lists and caches as they
// were and shows a message. Reports go to the delegate, the Resources pane.

#include "resources/ThirdSourceItem.h"
#include "stock/SearchPopView.h"
#include "stock/StockServiceClient.h"
#include "stock/ThirdSourceHeaderView.h"

#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimer;
class QToolButton;
class ResourceTileGrid;
class StockServiceClient;
class ThirdSourceView;

// Every method is optional; a question not answered is taken as no.
class ThirdSourceViewDelegate {
public:
    virtual ~ThirdSourceViewDelegate() = default;
    virtual bool thirdSourceViewShouldShowAddBtn(ThirdSourceView*) { return false; }
    virtual void thirdSourceViewDidAddModel(ThirdSourceView*, const ThirdSourceModel::Ptr&) {}
    // Empty after a deselection.
    virtual void thirdSourceViewDidSelectModels(ThirdSourceView*, const QList<ThirdSourceModel::Ptr>&) {}
    virtual void thirdSourceViewDidDoubleClicked(ThirdSourceView*, const ThirdSourceModel::Ptr&) {}
    virtual void thirdSourceViewDidDeleteModels(ThirdSourceView*, const QList<ThirdSourceModel::Ptr>&, bool /*all*/) {}
    virtual void thirdSourceViewDidChangeShowType(ThirdSourceView*) {}
    virtual void thirdSourceViewDidExitPreviewMode(ThirdSourceView*) {}
};

class ThirdSourceView : public QWidget,
                        private ThirdSourceHeaderDelegate,
                        private ThirdSourceItemDelegate {
public:
    using Ptr = ThirdSourceModel::Ptr;
    using ClientLookup = std::function<StockServiceClient*(ThirdSourceModel::Kind)>;

    // The clients and the index default to the process's own.
    explicit ThirdSourceView(QWidget* parent = nullptr, ClientLookup clients = nullptr,
                             ThirdSourceManager* index = nullptr);
    ~ThirdSourceView() override;

    ThirdSourceViewDelegate* delegate = nullptr;
    quint64 sourceListType() const { return sourceListType_; }
    void setSourceListType(quint64 type);
    bool isFullSizeMode() const { return isFullSizeMode_; }
    void setIsFullSizeMode(bool fullSize);
    void setProjectPath(const QString& path) { projectPath_ = path; }
    bool showAllData() const { return showAllData_; }
    void setShowAllData(bool all);
    // The "All" (false) or "Download" (true) button.
    void changeShowType(bool download);
    // The chosen media type of the list on screen (the header's tab).
    quint64 currentMediaType() const;

    const QList<Ptr>& infomationArr() const { return infomationArr_; }
    QList<ThirdSourceItem*> tiles() const;
    bool isLoading() const { return isLoading_; }
    bool isLoadingMore() const { return isLoadingMore_; }
    bool isSearching() const { return isSearching_; }
    void setIsSearching(bool searching);
    const QString& searchString() const { return searchString_; }
    // The page last asked for of the list on screen (the GIF service: its client's offset).
    qint64 pageIndexShown() const;
    // The last message shown over the browser ("Updated to Latest", a failure).
    const QString& lastMessage() const { return lastMessage_; }

    void reloadData();
    void refreshData(bool force);
    void search(const QString& text);
    void resetPageIndex();
    void loadMoreData();
    void exitSearchState();
    void searchBtnClicked();
    void showSearchPopWindow();
    void updateLanguage();
    void updateScrollView();
    bool canDeleteSelectedFiles() const;
    void deleteSelectFiles();

    ThirdSourceHeaderView* headerView() const { return header_; }
    ResourceTileGrid* grid() const { return grid_; }
    QLineEdit* searchField() const { return searchField_; }
    QToolButton* searchBtn() const { return searchBtn_; }
    QPushButton* showAllBtn() const { return showAllBtn_; }
    QPushButton* showDownBtn() const { return showDownBtn_; }
    QWidget* searchBGView() const { return searchBG_; }
    QWidget* loadingView() const { return loadingView_; }
    QWidget* emptyView() const { return emptyView_; }
    QLabel* emptyLbl() const { return emptyLbl_; }
    QWidget* searchPopWindow() const { return popWindow_; }
    SearchPopView* searchPopView() const { return popView_; }
    // A text typed into the search field, as the user's keystrokes would.
    void typeSearchText(const QString& text);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Pages {
        qint64 photo = 1;
        qint64 video = 1;
        qint64 search = 1;
    };

    // ThirdSourceHeaderDelegate
    void sourceHeaderViewDidRefresh(ThirdSourceHeaderView*) override;
    void sourceHeaderViewDidSelectMediaType(ThirdSourceHeaderView*, quint64 type) override;
    // ThirdSourceItemDelegate
    bool thirdSourceItemShouldShowAddBtn(ThirdSourceItem*) override;
    void thirdSourceItemDidAdded(ThirdSourceItem* item) override;
    void thirdSourceItemDidDoubleClicked(ThirdSourceItem* item) override;
    void thirdSourceItemDidRightMouseDown(ThirdSourceItem* item) override;
    void thirdSourceItemDidDelete(ThirdSourceItem*) override;
    void thirdSourceItemDidDeleteAll(ThirdSourceItem*) override;
    void thirdSourceItemDownloadDidFail(ThirdSourceItem*) override;

    StockServiceClient* client() const;
    // The current request asks for videos or GIFs.
    bool asksSecond() const;
    bool searchActive() const;
    Pages* pages();
    QList<Ptr> selectedModels() const;
    void startLoading();
    void stopLoading();
    void showMessage(const QString& text);
    void showFailure(const StockServiceClient::Page& page);
    void setSearchImage();
    void textChanged();
    void layoutViews();
    // The header for the list on screen: its rows, the service's options and the chosen one.
    void updateHeader();

    quint64 sourceListType_ = 0;
    bool showAllData_ = true;
    quint64 downloadMediaType_ = 1;
    quint64 mediaTypes_[10] = {0, 0, 0, 0, 0, 0, 1, 0, 1, 1};
    Pages pages_[10];
    QList<Ptr> infomationArr_;
    bool isSearching_ = false;
    QString searchString_;
    bool isRefreshing_ = false;
    bool isLoading_ = false;
    bool isLoadingMore_ = false;
    // The last continuation of the shown list brought nothing: the list is at
    // its end until a first page, a search or a reset, so scrolling asks no more.
    bool listEnded_ = false;
    // The shown search was answered: its results are the list, also when there are none.
    bool searchAnswered_ = false;
    bool isFullSizeMode_ = false;
    // Raised by every first page and search; an answer of an older one is dropped.
    quint64 generation_ = 0;
    // Set while the browser changes the selection itself: that sends no report.
    bool ownSelection_ = false;
    QString projectPath_;
    QString lastMessage_;
    QString failureNote_;
    ClientLookup clients_;
    ThirdSourceManager* index_;

    QWidget* typeBG_;
    QPushButton* showAllBtn_;
    QPushButton* showDownBtn_;
    QWidget* searchBG_;
    QLineEdit* searchField_;
    QToolButton* searchBtn_;
    ThirdSourceHeaderView* header_;
    ResourceTileGrid* grid_;
    QWidget* loadingView_;
    QProgressBar* loadingIndicator_;
    QWidget* emptyView_;
    QLabel* emptyImg_;
    QLabel* emptyLbl_;
    QTimer* searchTimer_;
    QWidget* popWindow_ = nullptr;
    SearchPopView* popView_ = nullptr;
    int reachability_ = 1;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
