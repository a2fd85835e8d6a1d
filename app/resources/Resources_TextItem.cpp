/*
 * Shows a text preset as the still word "TEXT" and, while the pointer is inside, plays it as a
 * moving preview. Entering builds a sample clip and a renderer in reloadData(), then starts a
 * timer whose ticks advance currentTime_ and ask the renderer for a frame; leaving drops the
 * renderer and the timer and puts the word back. dataDic_ is the base for the rest: the name, the
 * animation number, the favourite state and the drag model are derived from it. Clicks and drags
 * are passed on to the optional delegate.
 */
#include "resources/Resources_TextItem.h"

#include "resources/ResourcePreviewRender.h"

#include "Core/Parameters/VEAnimation.h"
#include "Core/Project/VETextParameter.h"
#include "Core/Project/VETextSource.h"
#include "media/TLDataManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "uikit/Localized.h"

#include <QLabel>
#include <QPointer>
#include <QTimer>

namespace {

// Clip time added per tick, in seconds. The timer interval is cut to whole milliseconds, 41
// instead of 41.67, so clip time runs slightly ahead of the clock.
constexpr double kTick = 1.0 / 24.0;

} // namespace

Resources_TextItem::Resources_TextItem(QWidget* parent) : ResourceTileItem(parent)
{
    setDragRule(DragRule::AtLeastFive);
    setHoverBorder(true);
    setSelectionBorderWidth(1);
    QFont font = pictureView()->font();
    font.setPixelSize(13);
    pictureView()->setFont(font);
    pictureView()->setScaledContents(false);
    pictureView()->setStyleSheet(QStringLiteral("background: black; border-radius: 4px; color: white;"));
    pictureView()->setText(QStringLiteral("TEXT"));
    foundation::NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(uikit::kLocalizedLanguageUpdateNotificationKey),
        [this](const foundation::Notification&) { updateLanguage(); }, nullptr, this);
}

Resources_TextItem::~Resources_TextItem()
{
    // The language observer captures this, so it has to be gone before the object is.
    foundation::NotificationCenter::defaultCenter().removeObserversOwnedBy(this);
    stopTimer();
}

// A missing "textType" reads as 0, which means no animation. The preset is stored with its name
// untranslated, because updateLanguage() passes dataDic_ back in here to translate it again.
void Resources_TextItem::setDataDic(const QVariantMap& preset)
{
    dataDic_ = preset;
    animationType_ = preset.value(QStringLiteral("textType")).toLongLong();
    const QString name = uikit::localizedString(preset.value(QStringLiteral("name")).toString());
    nameLabel()->setText(name);
    setToolTip(name);
    setIsCollected(TLDataManager::defaultManager().isTextSourceFavorite(preset));
}

ResourceDragModel Resources_TextItem::validTextDragModel() const
{
    return ResourceDragModel::text(dataDic_.value(QStringLiteral("TextSourceID")).toString(), animationType_);
}

void Resources_TextItem::reloadData()
{
    source_ = std::make_shared<VETextSource>();
    source_->setStartTime(0);
    source_->setDuration(2);
    source_->setText(QStringLiteral("TEXT"));
    if (auto parameter = source_->textParameter()) {
        QFont font;
        font.setPixelSize(13);
        parameter->setTextFont(font);
        parameter->setFieldColor(Qt::transparent);
    }
    // Numbers 1 to 13 are used for both the in and the out animation under type 1; from 14 up the
    // number goes in as a special text type under type 3. So 13 sets two base types and 14 sets
    // one special type.
    if (animationType_ > 0) {
        auto animation = std::make_shared<VEAnimation>();
        if (animationType_ <= 13) {
            animation->setAnimationType(1);
            animation->setInAnimationTypeBaseType(animationType_);
            animation->setOutAnimationTypeBaseType(animationType_);
        } else {
            animation->setAnimationType(3);
            animation->setSpecialTextType(animationType_);
        }
        source_->setAnimation(animation);
    }
    // The canvas is half the label's size in both directions, and the text is centred on it. With
    // a canvas 60 wide and text 36 wide, the frame starts at x = 12.
    const QSizeF canvas(pictureView()->width() / 2.0, pictureView()->height() / 2.0);
    const QSizeF text = source_->textSize();
    source_->setBaseFrame(QRectF(QPointF((canvas.width() - text.width()) / 2, (canvas.height() - text.height()) / 2), text));
    // A second enter without an exit, as after the add button, keeps the renderer that is already
    // there.
    if (!render_)
        render_ = std::make_unique<ResourcePreviewRender>(source_, canvas);
}

void Resources_TextItem::startTimer()
{
    currentTime_ = 0;
    // Stopping first means a repeated enter never leaves two timers running.
    stopTimer();
    timer_ = new QTimer(this);
    timer_->setInterval(int(kTick * 1000));
    connect(timer_, &QTimer::timeout, this, [this] { timerAction(); });
    timer_->start();
}

void Resources_TextItem::stopTimer()
{
    delete timer_;
    timer_ = nullptr;
}

void Resources_TextItem::timerAction()
{
    currentTime_ += kTick;
    double t = currentTime_;
    // Once the time passes the clip's end it restarts at 0, but this tick shows the middle of the
    // clip: 1 s for the 2 s sample. The next tick renders 1/24 s.
    if (source_ && currentTime_ > source_->duration()) {
        currentTime_ = 0;
        t = source_->duration() / 2;
    }
    renderedTime_ = t;
    if (!render_)
        return;
    // The callback holds a guarded pointer to the label and not this, so a frame delivered after
    // the label is destroyed is dropped.
    QPointer<QLabel> view = pictureView();
    render_->renderAt(t, [view](const QImage& frame) {
        if (view && !frame.isNull())
            view->setPixmap(QPixmap::fromImage(frame).scaled(view->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    });
}

void Resources_TextItem::mouseEntered()
{
    reloadData();
    startTimer();
    applyHighlight(true, delegate ? delegate->resourceTextItemShouldShowAddBtn(this) : std::nullopt);
}

void Resources_TextItem::mouseExited()
{
    render_.reset();
    stopTimer();
    pictureView()->clear();
    pictureView()->setText(QStringLiteral("TEXT"));
    applyHighlight(false, std::nullopt);
}

void Resources_TextItem::collectBtnClicked()
{
    auto& store = TLDataManager::defaultManager();
    if (store.isTextSourceFavorite(dataDic_))
        store.unCollectTextSource(dataDic_);
    else
        store.collectTextSource(dataDic_);
    // The star is read back from the store, so it shows what the store really holds after the
    // change.
    setIsCollected(store.isTextSourceFavorite(dataDic_));
    store.save();
    if (delegate)
        delegate->resourceTextItemDidUpdateCollectStatus(this);
}

void Resources_TextItem::addFileBtnClicked()
{
    if (delegate)
        delegate->resourceTextItemDidAdded(this, validTextDragModel());
    // Runs the enter step again, which restarts the preview and asks the delegate anew about the
    // add button.
    mouseEntered();
}

void Resources_TextItem::doubleClicked()
{
    if (delegate)
        delegate->resourceTextItemDidDoubleClicked(this);
}

void Resources_TextItem::dragEventSeen()
{
    if (delegate)
        delegate->resourceTextItemDidDrag(this);
}
