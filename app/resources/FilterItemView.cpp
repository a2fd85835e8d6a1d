/*
 * Shows one filter as a tile and reports clicks on it to a delegate. setInfoDict() fills the tile
 * and chooses where its still picture comes from; for an animated effect, pointer entry starts a
 * timer whose ticks render frames of rising intensity on a worker queue, and pointer exit puts the
 * sample back. Pictures that arrive later test `alive_` before they touch the tile.
 */
#include "resources/FilterItemView.h"

#include "resources/EffectCatalog.h"
#include "resources/FilterImageManager.h"

#include "Core/Parameters/VEEffectManager.h"
#include "Core/Project/VEVideoGeneral.h"
#include "Core/Render/VEFiltersManager.h"
#include "media/TLDataManager.h"
#include "platform/foundation/DispatchQueue.h"
#include "uikit/Localized.h"

#include <QLabel>
#include <QTimer>

namespace {

// Seconds per animation step. The timer interval is cut to 83 whole milliseconds, while the
// animation's own time advances by the full twelfth.
constexpr double kFilterTick = 1.0 / 12.0;

} // namespace

FilterItemView::FilterItemView(QWidget* parent) : ResourceTileItem(parent)
{
    setDragRule(DragRule::MoreThanFive);
}

FilterItemView::~FilterItemView()
{
    stopTimer();
}

QString FilterItemView::title() const
{
    return infoDict_.value(QStringLiteral("title")).toString();
}

QString FilterItemView::sampleName() const
{
    // For named filters this also becomes part of the preview's file name, so the two sizes are
    // saved separately.
    return isFullSizeMode ? QStringLiteral("Filter_Mode_300_162") : QStringLiteral("Filter_Mode_270_162");
}

bool FilterItemView::isAnimatedEffect() const
{
    return VEEffectManager::defaultManager().supportedVideoAnimationTypesWithName().contains(title());
}

void FilterItemView::showPreview(const QImage& image)
{
    pictureView()->setPixmap(QPixmap::fromImage(image));
}

void FilterItemView::setInfoDict(const QVariantMap& info)
{
    // Must be stored first, since title() and isAnimatedEffect() read it.
    infoDict_ = info;
    const QString name = title();
    nameLabel()->setText(uikit::localizedString(EffectCatalog::shownFilterName(name)));
    // Removes the previous filter's picture, which would otherwise stay while the new one is
    // rendered, or for good if none comes.
    pictureView()->clear();
    setIsCollected(TLDataManager::defaultManager().favoriteFilters.contains(name));
    auto& previews = FilterImageManager::manager();
    const QImage sample = FilterImageManager::bundleImage(sampleName());
    std::weak_ptr<bool> alive = alive_;
    auto deliver = [this, alive](const QImage& image) {
        if (!alive.expired() && !image.isNull())
            showPreview(image);
    };
    // Look-up filters are tested first and use the bundle's file. An animated effect shows the
    // plain sample until the pointer enters, and a name found nowhere leaves the picture empty.
    if (previews.default_LookupImages.contains(name)) {
        previews.fetchImageWithLookupImagePath(sample, FilterImageManager::bundleLookupPath(name), deliver);
    } else if (isAnimatedEffect()) {
        showPreview(sample);
    } else if (VEEffectManager::defaultManager().supportedEffectWithType(VEEffectManager::kEffectFilter).contains(name)) {
        previews.fetchImage(sample, sampleName(), name, deliver);
    }
}

ResourceDragModel FilterItemView::validDragModel() const
{
    const QString name = title();
    // A look-up filter is dragged with the path of its per-user copy, not the bundle's file; other
    // filters carry their engine type and an empty path.
    if (FilterImageManager::manager().default_LookupImages.contains(name))
        return ResourceDragModel::filter(46, 2, FilterImageManager::manager().libraryPathForLookupImage(name));
    return ResourceDragModel::filter(VEEffectManager::defaultManager().videoTypeFilterWithName(name), 1, {});
}

void FilterItemView::mouseEntered()
{
    applyHighlight(true, delegate ? delegate->filterItemCanAddToProject(this) : std::nullopt);
    if (isAnimatedEffect())
        startTimer();
}

void FilterItemView::mouseExited()
{
    applyHighlight(false, std::nullopt);
    if (isAnimatedEffect()) {
        showPreview(FilterImageManager::bundleImage(sampleName()));
        stopTimer();
    }
}

bool FilterItemView::isTimerRunning() const
{
    return timer_ != nullptr;
}

void FilterItemView::startTimer()
{
    // Keeps a single timer when the pointer entry is repeated, and the animation starts from zero
    // again.
    stopTimer();
    currentTime_ = 0;
    timer_ = new QTimer(this);
    timer_->setInterval(int(kFilterTick * 1000));
    connect(timer_, &QTimer::timeout, this, [this] { timerAction(); });
    timer_->start();
}

void FilterItemView::stopTimer()
{
    delete timer_;
    // The null pointer is what isTimerRunning() and late frames test, so it must be reset along
    // with the delete.
    timer_ = nullptr;
}

void FilterItemView::timerAction()
{
    currentTime_ += kFilterTick;
    // Time climbs to about 4 seconds in 48 steps and starts over; multiplied by 0.25 it gives an
    // intensity from 0 to 1, for example 0.5 after 2 seconds.
    if (currentTime_ > 4)
        currentTime_ = 0;
    if (!VEVideoGeneral::isSupportMetal())
        return;
    const QImage sample = FilterImageManager::bundleImage(sampleName());
    const int32_t type = VEEffectManager::defaultManager().videoTypeFilterWithName(title());
    const double intensity = currentTime_ * 0.25;
    std::weak_ptr<bool> alive = alive_;
    // The sample, type and intensity are worked out beforehand on the calling thread, so the
    // worker reads nothing from the tile.
    foundation::DispatchQueue::global()->async([this, alive, sample, type, intensity] {
        auto filters = std::make_shared<VEFiltersManager>();
        filters->filterWithImage(sample, type, intensity, [this, alive, filters, sample](const QImage& frame) {
            foundation::DispatchQueue::main()->async([this, alive, sample, frame] {
                if (alive.expired())
                    return;
                // A frame that comes after the pointer has left shows the sample instead.
                showPreview(timer_ ? frame : sample);
            });
        });
    });
}

void FilterItemView::collectBtnClicked()
{
    // Favourites are kept under the title from the dictionary, not the localized text, which
    // matches the lookup in setInfoDict(). The list changes before the delegate is told, so the
    // delegate sees the new state.
    toggleFavourite(TLDataManager::defaultManager().favoriteFilters, title());
    if (delegate)
        delegate->filterItemViewDidUpdateCollectStatus(this);
}

void FilterItemView::addFileBtnClicked()
{
    if (delegate)
        delegate->filterItemViewDidAddToProject(this, validDragModel());
    // Asks the delegate again whether the filter can be added, as the answer may differ after the
    // add; an animated effect also restarts from zero.
    mouseEntered();
}

void FilterItemView::doubleClicked()
{
    if (delegate)
        delegate->filterItemViewDidDoubleClicked(this);
}
