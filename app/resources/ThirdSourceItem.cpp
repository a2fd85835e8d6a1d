/*
 * Shows one online picture, GIF or video as a tile with a preview and a centre button that
 * downloads the item or adds it once it is on disk. setSourceModel resets the tile's state and
 * starts the preview. Downloads are asked of index_, and their begin and finish come back as
 * notifications, which concerns() matches to the shown item. The finish sets the same model again,
 * so the button follows what is really on disk. Late preview answers are dropped once the tile is
 * gone or shows another item.
 */
#include "resources/ThirdSourceItem.h"

#include "stock/GiphyManager.h"
#include "stock/PixabayManager.h"
#include "stock/PixabayModel.h"
#include "stock/SpinningIcon.h"
#include "stock/ThirdSourceManager.h"

#include "Core/Export/VEConvertManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/BottomLeftFrame.h"
#include "shell/RequestServerNet.h"
#include "uikit/ImageCache.h"
#include "uikit/Localized.h"
#include "uikit/SystemColorManager.h"

#include <QBuffer>
#include <QContextMenuEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QMovie>
#include <QPainter>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

namespace {

constexpr int kButtonSize = 22;

} // namespace

ThirdSourceItem::ThirdSourceItem(ThirdSourceManager* index, GiphyManager* giphy, QWidget* parent)
    : ResourceTileItem(parent), index_(index), giphy_(giphy), spin_(new QTimer(this))
{
    setDragRule(DragRule::AtLeastFive);
    setSelectionBorderWidth(1);
    nameLabel()->hide();
    addBtn()->setFixedSize(kButtonSize, kButtonSize);
    // The icon is 18 pixels in a button of 22, which leaves 2 on each side.
    addBtn()->setIconSize(QSize(kButtonSize - 4, kButtonSize - 4));
    // One turn a second.
    spin_->setInterval(50);
    connect(spin_, &QTimer::timeout, this, [this] {
        // 18 degrees every 50 ms makes 20 ticks, or 1000 ms, for a full turn. fmod keeps the sign,
        // so the falling angle wraps from -342 to zero and does not grow without bound.
        angle_ = std::fmod(angle_ - 18.0, 360.0);
        // Each tick turns the untouched picture by the whole angle; turning the last result again
        // would blur it more with every step.
        const QPixmap base = ui::imageNamed(QStringLiteral("ic_text_downloading"));
        addBtn()->setIcon(QIcon(spunAboutCentre(base, angle_)));
        update();
    });
    auto& center = foundation::NotificationCenter::defaultCenter();
    // These notifications are not addressed to one tile, so the handlers filter them with
    // concerns(). Passing this as the owner lets the destructor remove both observers.
    center.addObserver(
        QStringLiteral("ThirdSourceDownloadBeginNoti"),
        [this](const foundation::Notification& note) { downloadBegin(note.objectMap()); }, nullptr, this);
    center.addObserver(
        QStringLiteral("ThirdSourceDownloadFinishNoti"),
        [this](const foundation::Notification& note) { downloadFinish(note.objectMap()); }, nullptr, this);
    resize(90, 90);
}

ThirdSourceItem::~ThirdSourceItem()
{
    *alive_ = false;
    // The observers' lambdas capture this, so they must not outlive the tile.
    foundation::NotificationCenter::defaultCenter().removeObserversOwnedBy(this);
}

void ThirdSourceItem::resizeEvent(QResizeEvent* event)
{
    ResourceTileItem::resizeEvent(event);
    // Placed after the base class's layout, so that this geometry holds: the picture fills the
    // tile, and in a 90 by 90 tile the button's corner stands at 34, 34.
    pictureView()->setGeometry(rect());
    collectBtn()->hide();
    addBtn()->move((width() - kButtonSize) / 2, (height() - kButtonSize) / 2);
}

bool ThirdSourceItem::isOnDisk() const
{
    // Asked afresh at each call, so the answer follows files that come and go. Without an index
    // nothing counts as downloaded.
    return index_ && index_->isSourceModelDownloaded(model_);
}

void ThirdSourceItem::setButtonImage(const QString& name)
{
    buttonImage_ = name;
    addBtn()->setIcon(QIcon(ui::imageNamed(name)));
}

void ThirdSourceItem::setSourceModel(const ThirdSourceModel::Ptr& model)
{
    // Changed before anything else, because previews still loading for the former item compare
    // themselves with model_ and give up. The flags are cleared here too, so a caller that needs
    // them must read them first.
    model_ = model;
    isDownloading_ = false;
    doubleClicked_ = false;
    spin_->stop();
    progress_.reset();
    if (movie_) {
        movie_->stop();
        // The movie's buffer is its child and goes with it. The deletion waits for the event loop,
        // by which time the label has been cleared of the movie.
        movie_->deleteLater();
        movie_ = nullptr;
    }
    pictureView()->clear();
    loadPicture();
    setButtonImage(isOnDisk() ? QStringLiteral("ic_file_add") : QStringLiteral("ic_download"));
    update();
}

void ThirdSourceItem::loadPicture()
{
    if (!model_)
        return;
    std::weak_ptr<bool> alive = alive_;
    const ThirdSourceModel::Ptr shown = model_;
    // Life is tested before model_, which belongs to the tile. If the tile moves from item A to
    // item B while A's preview loads, model_ no longer equals shown and A's answer is dropped.
    auto stillShown = [this, alive, shown] { return !alive.expired() && *alive.lock() && model_ == shown; };
    // A GIF preview is sought in the model's memory first, then in what giphy_ has saved, and only
    // then on the network.
    if (model_->isGIF()) {
        if (!model_->previewGIFData.isEmpty()) {
            showGIF(model_->previewGIFData);
            return;
        }
        if (giphy_ && giphy_->isPreviewGIFDataSaved(model_)) {
            model_->previewGIFData = giphy_->previewGIFData(model_);
            showGIF(model_->previewGIFData);
            return;
        }
        // The preview's bytes come to a scratch file and are handed over here, on the main thread.
        auto scratch = std::make_shared<QTemporaryDir>();
        // The callback holds the scratch folder's shared pointer, so the folder lasts until the
        // bytes are read and is deleted with the last copy.
        const QString file = scratch->filePath(QStringLiteral("preview.gif"));
        GiphyManager* giphy = giphy_;
        RequestServerNet::requestServer().downLoadWithURL(
            model_->previewImageURLString(), file, nullptr,
            [this, stillShown, shown, scratch, file, giphy](const RequestTask& task, const QUrl&,
                                                             const std::optional<RequestError>& error) {
                // Nothing more once the tile is gone or shows another item: the client may be gone too.
                if (error || task.statusCode < 200 || task.statusCode > 299 || !stillShown())
                    return;
                QFile read(file);
                if (!read.open(QIODevice::ReadOnly))
                    return;
                const QByteArray bytes = read.readAll();
                if (bytes.isEmpty())
                    return;
                // Kept on the model, so the next showing of this item takes the memory path above.
                shown->previewGIFData = bytes;
                if (giphy)
                    giphy->savePreviewGIFDataWithModel(shown);
                showGIF(bytes);
            },
            StockServiceSettings::requestTimeout());
        return;
    }
    QString address;
    if (model_->kind() == ThirdSourceModel::Kind::Pixabay && model_->isVideo()) {
        const QSizeF size = model_->imageSize();
        // Asks for a width of 200 in the video's own proportions: 1280 by 960 gives 200 by 150. A
        // size with a zero side would divide by zero or ask for no height, so a 16:9 size stands
        // in.
        const QSizeF asked = size.width() == 0 || size.height() == 0
                                 ? QSizeF(200, 112.5)
                                 : QSizeF(200, 200 * size.height() / size.width());
        // The cast relies on the kind test above.
        address = PixabayManager::validImageURLWithImageID(
            static_cast<const PixabayModel*>(model_.get())->pictureID().toString(), asked);
    } else if (model_->kind() == ThirdSourceModel::Kind::Pixabay) {
        address = model_->imageURLString();
    } else {
        address = model_->previewImageURLString();
    }
    if (address.isEmpty())
        return;
    ImageCache::loadImageWithPath(address, [this, stillShown](const QImage& image) {
        if (stillShown())
            showPicture(image);
    });
}

void ThirdSourceItem::showPicture(const QImage& image)
{
    if (image.isNull())
        return;
    // Scaled to cover the view with its proportions kept: for a view of 90 by 90, a picture of 200
    // by 100 becomes 180 by 90 and overhangs in width.
    pictureView()->setPixmap(QPixmap::fromImage(image).scaled(pictureView()->size(), Qt::KeepAspectRatioByExpanding,
                                                              Qt::SmoothTransformation));
}

void ThirdSourceItem::showGIF(const QByteArray& bytes)
{
    auto* buffer = new QBuffer(this);
    buffer->setData(bytes);
    movie_ = new QMovie(buffer, QByteArray(), this);
    // The movie reads its frames from the buffer while it plays, so the buffer must live as long.
    // It starts as the tile's child only because the movie does not exist yet.
    buffer->setParent(movie_);
    movie_->setScaledSize(pictureView()->size());
    pictureView()->setMovie(movie_);
    movie_->start();
}

bool ThirdSourceItem::hasPicture() const
{
    return (movie_ && movie_->isValid()) || !pictureView()->pixmap().isNull();
}

double ThirdSourceItem::shownProgress() const
{
    // -1 means that the progress is unknown, and paintEvent then draws no bar. The test also keeps
    // a total of zero out of the division; 30 of 120 units give 0.25.
    if (!progress_ || progress_->totalUnitCount() <= 0)
        return -1;
    return double(progress_->completedUnitCount()) / double(progress_->totalUnitCount());
}

bool ThirdSourceItem::concerns(const QVariantMap& object) const
{
    if (!model_ || !object.contains(QStringLiteral("ID")))
        return false;
    // The id as text: a number and its digits agree. The path tells the kind apart.
    return ThirdSourceModel::idText(object.value(QStringLiteral("ID"))) == model_->sourceIDText() &&
           (!index_ || object.value(QStringLiteral("filePath")).toString() == index_->localFilePathForModel(model_));
}

void ThirdSourceItem::beginDownload()
{
    // The still icon stands until the first tick, 50 ms later, puts a turned one in its place.
    setButtonImage(QStringLiteral("ic_text_downloading"));
    isDownloading_ = true;
    spin_->start();
}

void ThirdSourceItem::downloadBegin(const QVariantMap& object)
{
    if (!concerns(object))
        return;
    // Reached for any download of the shown item, including one this tile did not ask for. The
    // button is shown even without the mouse over it, as it carries the spinning icon.
    beginDownload();
    addBtn()->show();
    if (index_) {
        progress_ = index_->progressForModel(model_);
        // With this as the context, the connection ends with the tile. When the index has no
        // progress object the icon spins without a bar.
        if (progress_)
            connect(progress_.get(), &DownloadProgress::changed, this, [this] { update(); });
    }
}

void ThirdSourceItem::downloadFinish(const QVariantMap& object)
{
    if (!concerns(object))
        return;
    // Read before setSourceModel below clears both flags. A failure is reported only if this tile
    // waited for the download or showed it running.
    const bool waiting = doubleClicked_;
    const bool followed = waiting || isDownloading_;
    doubleClicked_ = false;
    spin_->stop();
    // Shows the item again, which picks the button by whether the file arrived.
    const ThirdSourceModel::Ptr model = model_;
    setSourceModel(model);
    if (!delegate)
        return;
    if (waiting)
        delegate->thirdSourceItemDidDoubleClicked(this);
    if (followed && !isOnDisk())
        delegate->thirdSourceItemDownloadDidFail(this);
}

void ThirdSourceItem::mouseEntered()
{
    // An item on disk offers its button only if the delegate agrees; one still to be fetched
    // always offers the download.
    if (isOnDisk())
        addBtn()->setVisible(delegate && delegate->thirdSourceItemShouldShowAddBtn(this));
    else
        addBtn()->show();
}

void ThirdSourceItem::mouseExited()
{
    // A running download keeps its spinning icon in view after the mouse has left.
    if (!isDownloading_)
        addBtn()->hide();
}

void ThirdSourceItem::addFileBtnClicked()
{
    if (!model_)
        return;
    if (isOnDisk()) {
        if (delegate)
            delegate->thirdSourceItemDidAdded(this);
        // Asks the delegate again, since adding the item may have changed whether the button
        // belongs there.
        mouseEntered();
    } else if (!isDownloading_ && index_) {
        // Set before the request, so a second click is ignored even if the begin notification has
        // not come yet.
        isDownloading_ = true;
        index_->downloadSourceModel(model_);
    }
}

void ThirdSourceItem::doubleClicked()
{
    if (!model_)
        return;
    if (isOnDisk()) {
        if (delegate)
            delegate->thirdSourceItemDidDoubleClicked(this);
        return;
    }
    // Remembers the double click for downloadFinish, which passes it to the delegate. It is set
    // before the request, so that a finish arriving within the call would find it.
    doubleClicked_ = true;
    if (index_)
        index_->downloadSourceModel(model_);
}

std::optional<ResourceDragModel> ThirdSourceItem::dragModelAt(QPointF point)
{
    if (!model_ || !index_ || !rect().contains(point.toPoint()))
        return std::nullopt;
    // Upper case for the look-up in the list of video formats: clip.mp4 is sought as MP4. The path
    // handed over below is the item's local path, whether or not the file is there yet.
    const QString extension = QFileInfo(model_->downloadFileName()).suffix().toUpper();
    const bool video = VEConvertManager::defaultManager()->videoFormat().contains(extension);
    return ResourceDragModel::file(video ? 1 : 2, index_->localFilePathForModel(model_), QString(), true);
}

void ThirdSourceItem::dragWillBegin()
{
    addBtn()->hide();
}

void ThirdSourceItem::dragDidBegin()
{
    addBtn()->show();
}

void ThirdSourceItem::mousePressEvent(QMouseEvent* event)
{
    // A right press reaches neither the base class nor the delegate; its menu opens on release.
    // The event stays accepted, so Qt sends that release to this tile.
    if (event->button() == Qt::RightButton)
        return;
    ResourceTileItem::mousePressEvent(event);
    if (delegate)
        delegate->thirdSourceItemDidMouseDown(this);
}

void ThirdSourceItem::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::RightButton) {
        ResourceTileItem::mouseReleaseEvent(event);
        return;
    }
    if (!showDownloadInfo)
        return;
    // Told before the menu opens, so the delegate can act on the tile while the choice is still
    // pending.
    if (delegate)
        delegate->thirdSourceItemDidRightMouseDown(this);
    // Over the window: under the tile the grid's style sheet would clear the
    // menu's ground and leave its titles black on black.
    QMenu menu(window());
    QAction* remove = menu.addAction(uikit::localizedString(QStringLiteral("Remove")));
    menu.addSeparator();
    QAction* removeAll = menu.addAction(uikit::localizedString(QStringLiteral("Remove All")));
    // exec runs its own event loop, in which the tile may be deleted. The pointer then turns null
    // and no member is touched; a null action means the menu was dismissed.
    QPointer<ThirdSourceItem> self(this);
    QAction* chosen = menu.exec(event->globalPosition().toPoint());
    if (!self || !chosen)
        return;
    if (chosen == remove || chosen == removeAll)
        chooseMenuItem(chosen == removeAll);
}

void ThirdSourceItem::contextMenuEvent(QContextMenuEvent* event)
{
    // The X server's context menu comes with the press, before the release that
    // opens this tile's own menu: kept here, it would open the browser's
    // "Remove All" alone in its place.
    if (showDownloadInfo)
        event->accept();
    else
        event->ignore();
}

void ThirdSourceItem::chooseMenuItem(bool removeAll)
{
    // The tile removes nothing itself: the delegate carries out either choice, and without one the
    // choice has no effect.
    if (!delegate)
        return;
    if (removeAll)
        delegate->thirdSourceItemDidDeleteAll(this);
    else
        delegate->thirdSourceItemDidDelete(this);
}

void ThirdSourceItem::paintEvent(QPaintEvent* event)
{
    ResourceTileItem::paintEvent(event);
    const double shown = shownProgress();
    if (!isDownloading_ || shown < 0)
        return;
    QPainter painter(this);
    painter.fillRect(QRect(0, height() - 3, width(), 3), QColor(255, 255, 255, 60));
    // The filled part is cut to whole pixels: 0.25 of a 90 pixel tile is 22. The clamp keeps it
    // within the track when more units are reported than the total.
    painter.fillRect(QRect(0, height() - 3, int(width() * std::clamp(shown, 0.0, 1.0)), 3),
                     SystemColorManager::systemColorManager().mainColor());
}
