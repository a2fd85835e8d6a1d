/*
 * Shows one animation preset as a tile and plays it on the tile's own icon while the pointer is
 * over it. setInfoDict stores the preset, loads the icon and has reloadData build a short source
 * and its renderer. Entering the tile starts a timer, timerAction works out a time for the kind
 * and asks render_ for that frame, and leaving stops the timer and restores the still icon.
 * drynamicType decides icon, clip length and playback range, so it has to be set before
 * setInfoDict.
 */
#include "resources/DrynamicItem.h"

#include "resources/ResourcePreviewRender.h"

#include "Core/Parameters/VEAnimation.h"
#include "Core/Project/VEImageSource.h"
#include "media/TLDataManager.h"
#include "platform/ui/BottomLeftFrame.h"

#include <QLabel>
#include <QPointer>
#include <QTimer>

namespace {

// Serves both as the step of currentTime_ in seconds and, times 1000, as the timer interval, where
// 41.67 ms is cut to 41.
constexpr double kTick = 1.0 / 24.0;

} // namespace

DrynamicItem::DrynamicItem(QWidget* parent) : ResourceTileItem(parent)
{
    setDragRule(DragRule::MoreThanFive);
}

// Has to be defined where ResourcePreviewRender is complete, because the header only
// forward-declares it and render_ is a unique_ptr to it.
DrynamicItem::~DrynamicItem()
{
    stopTimer();
}

QString DrynamicItem::iconName(quint64 kind, qint64 type)
{
    static const char* const moves[] = {"ic_animation_17", "ic_animation_16", "ic_animation_15", "ic_animation_14",
                                        "ic_animation_13", "ic_animation_12", "ic_animation_18", "ic_animation_11",
                                        "ic_animation_04", "ic_animation_02", "ic_animation_03", "ic_animation_01"};
    static const char* const cycles[] = {"ic_animation_17", "ic_animation_10", "ic_animation_20", "ic_animation_19",
                                         "ic_animation_22", "ic_animation_21", "ic_animation_05", "ic_animation_06",
                                         "ic_animation_07", "ic_animation_08", "ic_animation_09"};
    // Both tables are indexed by "type" directly, so kind 1 with type 3 gives "ic_animation_14";
    // the range test keeps a stray type from reading outside the table.
    if (kind == 1 || kind == 2)
        return type >= 0 && type <= 11 ? QString::fromLatin1(moves[type]) : QStringLiteral("iconEditingAnimationScalesmall");
    if (kind == 3)
        return type >= 0 && type <= 10 ? QString::fromLatin1(cycles[type]) : QStringLiteral("iconEditingAnimationSpiny");
    return {};
}

void DrynamicItem::setInfoDict(const QVariantMap& info)
{
    infoDict_ = info;
    nameLabel()->setText(info.value(QStringLiteral("name")).toString());
    setIsCollected(TLDataManager::defaultManager().collectDrynamicArr.contains(
        info.value(QStringLiteral("dynamciID")).toString()));
    icon_ = ui::imageNamed(iconName(drynamicType, info.value(QStringLiteral("type")).toLongLong()));
    pictureView()->setScaledContents(false);
    pictureView()->setPixmap(icon_);
    reloadData();
}

void DrynamicItem::reloadData()
{
    render_.reset();
    source_ = std::make_shared<VEImageSource>();
    source_->setSubType(VESourceSubTypeGif);
    source_->setStartTime(0);
    source_->setImage(icon_.toImage());
    auto animation = std::make_shared<VEAnimation>();
    const qint64 type = infoDict_.value(QStringLiteral("type")).toLongLong();
    if (drynamicType == 1) {
        source_->setDuration(2);
        animation->setAnimationType(1);
        animation->setInAnimationDuration(2);
        animation->setInAnimationTypeBaseType(type);
    } else if (drynamicType == 2) {
        source_->setDuration(4);
        animation->setAnimationType(1);
        animation->setOutAnimationDuration(2);
        animation->setOutAnimationTypeBaseType(type);
    } else if (drynamicType == 3) {
        source_->setDuration(2);
        animation->setAnimationType(2);
        animation->setAnimationTypeCycleType(type);
    }
    if (drynamicType >= 1 && drynamicType <= 3)
        source_->setAnimation(animation);
    const QSizeF frame = pictureView()->size();
    const QSizeF picture = icon_.size();
    source_->setBaseFrame(QRectF(QPointF((frame.width() - picture.width()) / 2, (frame.height() - picture.height()) / 2),
                                 picture));
    render_ = std::make_unique<ResourcePreviewRender>(source_, frame);
}

ResourceDragModel DrynamicItem::validDragModel() const
{
    return ResourceDragModel::animation(drynamicType, infoDict_.value(QStringLiteral("dynamicTypeStr")).toString());
}

void DrynamicItem::mouseEntered()
{
    applyHighlight(true, delegate ? delegate->drynamicItemCanAddto(this) : std::nullopt);
    previewShown_ = true;
    startTimer();
}

void DrynamicItem::mouseExited()
{
    applyHighlight(false, std::nullopt);
    previewShown_ = false;
    pictureView()->setPixmap(icon_);
    stopTimer();
}

void DrynamicItem::startTimer()
{
    currentTime_ = drynamicType == 2 ? 2 : 0;
    stopTimer();
    timer_ = new QTimer(this);
    timer_->setInterval(int(kTick * 1000));
    connect(timer_, &QTimer::timeout, this, [this] { timerAction(); });
    timer_->start();
}

void DrynamicItem::stopTimer()
{
    delete timer_;
    timer_ = nullptr;
}

void DrynamicItem::timerAction()
{
    currentTime_ += kTick;
    const double duration = source_ ? source_->duration() : 0;
    double t = currentTime_;
    if (drynamicType == 2) {
        // The exit clip lasts 4 s and startTimer begins at 2. Once 4 is reached, 4 * 0.5 = 2 is
        // rendered on each further tick, so the preview rests on the time it began with.
        if (currentTime_ >= duration)
            t = duration * 0.5;
    } else if (drynamicType == 1) {
        if (currentTime_ >= duration)
            t = duration;
    } else if (drynamicType == 3) {
        // t was copied before this reset, so the tick that reaches the end still renders that time
        // and the next one starts over at one step.
        if (currentTime_ >= duration)
            currentTime_ = 0;
    }
    renderedTime_ = t;
    if (!render_)
        return;
    QPointer<QLabel> view = pictureView();
    // A frame may be delivered after mouseExited; previewShown_ then keeps it from covering the
    // restored icon, and view is tested first in case the label is gone.
    render_->renderAt(t, [this, view](const QImage& frame) {
        if (view && previewShown_)
            view->setPixmap(QPixmap::fromImage(frame));
    });
}

void DrynamicItem::collectBtnClicked()
{
    // The favourites change before the delegate is told, since DrynamicListView reads them to
    // choose between replacing this tile and a full reload; nothing here uses the tile afterwards.
    toggleFavourite(TLDataManager::defaultManager().collectDrynamicArr, infoDict_.value(QStringLiteral("dynamciID")).toString());
    if (delegate)
        delegate->drynamicItemDidUpdateCollectStatus(this);
}

void DrynamicItem::addFileBtnClicked()
{
    if (delegate)
        delegate->drynamicItemDidAddToProject(this, validDragModel());
    // Asks again whether the preset can be added, as the add may have changed the answer, and
    // restarts the preview.
    mouseEntered();
}

QPixmap DrynamicItem::dragPixmap()
{
    return icon_.isNull() ? grab() : icon_;
}
