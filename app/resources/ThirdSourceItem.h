#pragma once
// One tile of the stock browser: the item's picture (a GIF animates), and
// one action button: "ic_download" while the file is missing, the spinning
// "ic_text_downloading" with a progress line along the tile's foot while it
// downloads, "ic_file_add" once it is on disk. It follows downloads only
// through the index's begin and finish notifications, compares ids as text,
// and drags a file payload of the item's download path whether or not the
// file has arrived. Completions that arrive after the tile was given another
// item, or was destroyed, do nothing.

#include "stock/ThirdSourceModel.h"

#include "resources/ResourceTileItem.h"

#include <memory>

class DownloadProgress;
class GiphyManager;
class QMovie;
class QTimer;
class ThirdSourceItem;
class ThirdSourceManager;

// Every message is optional; a question not answered is taken as no.
class ThirdSourceItemDelegate {
public:
    virtual ~ThirdSourceItemDelegate() = default;
    virtual bool thirdSourceItemShouldShowAddBtn(ThirdSourceItem*) { return false; }
    virtual void thirdSourceItemDidMouseDown(ThirdSourceItem*) {}
    virtual void thirdSourceItemDidAdded(ThirdSourceItem*) {}
    virtual void thirdSourceItemDidDoubleClicked(ThirdSourceItem*) {}
    virtual void thirdSourceItemDidRightMouseDown(ThirdSourceItem*) {}
    virtual void thirdSourceItemDidDelete(ThirdSourceItem*) {}
    virtual void thirdSourceItemDidDeleteAll(ThirdSourceItem*) {}
    // A download this tile followed ended without the file.
    virtual void thirdSourceItemDownloadDidFail(ThirdSourceItem*) {}
};

class ThirdSourceItem : public ResourceTileItem {
public:
    // The index it downloads through and the GIF client that keeps previews.
    ThirdSourceItem(ThirdSourceManager* index, GiphyManager* giphy, QWidget* parent = nullptr);
    ~ThirdSourceItem() override;

    ThirdSourceItemDelegate* delegate = nullptr;
    bool showDownloadInfo = false;
    qint64 itemIndex = 0;

    const ThirdSourceModel::Ptr& sourceModel() const { return model_; }
    void setSourceModel(const ThirdSourceModel::Ptr& model);
    bool isDownloading() const { return isDownloading_; }
    bool isDoubleClickWaiting() const { return doubleClicked_; }
    // The button's image name: "ic_download", "ic_text_downloading" or "ic_file_add".
    const QString& buttonImage() const { return buttonImage_; }
    QToolButton* downloadBtn() const { return addBtn(); }
    // The latest progress shown, 0 to 1, or -1 when none.
    double shownProgress() const;
    // A shown picture (a GIF's current frame).
    bool hasPicture() const;

    // The pointer's and menu's steps, for tests.
    void simulateDoubleClick() { doubleClicked(); }
    void chooseMenuItem(bool removeAll);

protected:
    void mouseEntered() override;
    void mouseExited() override;
    void addFileBtnClicked() override;
    void doubleClicked() override;
    std::optional<ResourceDragModel> dragModelAt(QPointF point) override;
    void dragWillBegin() override;
    void dragDidBegin() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void downloadBegin(const QVariantMap& object);
    void downloadFinish(const QVariantMap& object);
    bool concerns(const QVariantMap& object) const;
    void beginDownload();
    void setButtonImage(const QString& name);
    bool isOnDisk() const;
    void loadPicture();
    void showPicture(const QImage& image);
    void showGIF(const QByteArray& bytes);

    ThirdSourceManager* index_;
    GiphyManager* giphy_;
    ThirdSourceModel::Ptr model_;
    bool isDownloading_ = false;
    bool doubleClicked_ = false;
    QString buttonImage_;
    QTimer* spin_;
    double angle_ = 0;
    std::shared_ptr<DownloadProgress> progress_;
    QMovie* movie_ = nullptr;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
