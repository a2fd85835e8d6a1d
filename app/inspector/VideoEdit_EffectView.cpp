/*
 * Works out which kinds of effect a clip carries and builds a column of rows from them, one for
 * each animation, transition, filter or mask. A refresh retires the old rows and then adds new
 * ones downward, passing a running offset from one builder call to the next. The row callbacks
 * capture the filter, mask or type they stand for and report to the delegate, which may be null.
 * Whether a row is open is written to VideoEditsManager before a refresh is requested, because the
 * rebuild reads it back from there.
 */
#include "inspector/VideoEdit_EffectView.h"

#include "inspector/EditViewsType.h"
#include "inspector/EffectEditFilterView.h"
#include "inspector/VideoEditEffectViewDelegate.h"
#include "inspector/VideoEditsManager.h"
#include "shell/TLMediaModel.h"

#include "Core/Parameters/VEAnimation.h"
#include "Core/Parameters/VEEffectManager.h"
#include "Core/Parameters/VEFilterSource.h"
#include "Core/Parameters/VEMaskFilter.h"
#include "Core/Parameters/VERenderParameter.h"
#include "Core/Project/VEImageSource.h"
#include "Core/Project/VESource.h"
#include "Core/Project/VETransitionParameter.h"
#include "Core/Project/VEVideoSource.h"
#include "platform/foundation/NotificationCenter.h"
#include "uikit/Localized.h"
#include "uikit/SystemFontManager.h"

#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace {

// Space above the first row.
constexpr int kFirstOffset = 24;
// Space after a row. It follows the last one too, so it also separates the rows from the Delete
// All button.
constexpr int kRowGap = 16;

bool effectViewHasType(const std::vector<unsigned>& types, unsigned type)
{
    return std::find(types.begin(), types.end(), type) != types.end();
}

// The static empty list lets this return a reference even for a clip without a render parameter,
// so callers can loop without a null check. Entries of a real list may still be null and are
// tested where they are used.
const std::vector<std::shared_ptr<VEFilterSource>>& filtersOf(const VESource& source)
{
    static const std::vector<std::shared_ptr<VEFilterSource>> none;
    return source.renderParameter() ? source.renderParameter()->filters() : none;
}

// Builds the key under which a row's open state is stored: id "A1" with "inAnimator" gives
// "A1-inAnimator". Both parts go into a single arg call, so a percent sign in the id is not taken
// for a placeholder. The same word must be used when the state is read in refreshEffectItemView
// and when it is written in the row handlers.
QString animationKey(const std::shared_ptr<VESource>& source, const char* which)
{
    return QStringLiteral("%1-%2").arg(source ? source->sourceID() : QString(), QLatin1String(which));
}

// The clip's head (kind 1) or tail (kind 2) transition when it stands at that end of the clip
// alone. A half of a transition between two clips is edited with its other half, on the
// transition's own tab, so that the two never disagree.
std::shared_ptr<VETransition> ownTransition(const VESource& source, unsigned kind)
{
    const auto parameter = source.transitionParameter();
    if (!parameter)
        return nullptr;
    auto transition = kind == VideoEdit_EffectItem::EffectTypeHeadTransition ? parameter->headTransition()
                                                                             : parameter->tailTransition();
    // Type 0 counts as no transition, and a non-zero location marks a half that is shared with a
    // neighbouring clip.
    if (!transition || transition->transitionType() == 0 || transition->sourceLocationType() != 0)
        return nullptr;
    return transition;
}

} // namespace

// Appends filter kinds first, then animations, then transitions: a video with one mask and an in
// animation gives {9, 3}. The order of the result does not decide the order of the rows, since
// refreshEffectItemView only tests for membership and counts the kinds.
std::vector<unsigned> VideoEdit_EffectView::effectTypesOfSource(const VESource& source)
{
    std::vector<unsigned> types;
    // Keeps the kinds distinct, so the size of the result is a count of kinds and not of effects.
    auto add = [&](unsigned type) {
        if (!effectViewHasType(types, type))
            types.push_back(type);
    };
    // Only a video clip separates special effects from plain filters. The mask test comes first
    // because a mask is also a filter source and would otherwise be counted as one of the other
    // two.
    if (dynamic_cast<const VEVideoSource*>(&source)) {
        bool plain = false, special = false, mask = false;
        for (const auto& filter : filtersOf(source)) {
            if (std::dynamic_pointer_cast<VEMaskFilter>(filter))
                mask = true;
            else if (filter && TLMediaModel::model().isSourceBelongToSpecialEffect(*filter))
                special = true;
            else if (filter)
                plain = true;
        }
        if (plain)
            add(VideoEdit_EffectItem::EffectTypeFilter);
        if (special)
            add(VideoEdit_EffectItem::EffectTypeSpecialEffect);
        if (mask)
            add(VideoEdit_EffectItem::EffectTypeMask);
    } else if (dynamic_cast<const VEFilterSource*>(&source)) {
        // A clip that is itself a filter is its own single effect, so its type is looked at and
        // not a filter list.
        add(dynamic_cast<const VEMaskFilter*>(&source) ? VideoEdit_EffectItem::EffectTypeMask
                                                        : VideoEdit_EffectItem::EffectTypeFilter);
    } else if (dynamic_cast<const VEImageSource*>(&source)) {
        // For an image, any filter that is not a mask counts as a plain filter, without asking
        // TLMediaModel about special effects.
        bool other = false, mask = false;
        for (const auto& filter : filtersOf(source)) {
            if (std::dynamic_pointer_cast<VEMaskFilter>(filter))
                mask = true;
            else if (filter)
                other = true;
        }
        if (other)
            add(VideoEdit_EffectItem::EffectTypeFilter);
        if (mask)
            add(VideoEdit_EffectItem::EffectTypeMask);
    }
    if (auto animation = source.animation()) {
        // Animation type 1 holds separate in and out parts, where a base type of 0 means that part
        // is absent. Type 2 is the cycle animation, so a cycle row never appears together with in
        // or out rows.
        if (animation->animationType() == 1) {
            if (animation->inAnimationTypeBaseType() != 0)
                add(VideoEdit_EffectItem::EffectTypeInAnimation);
            if (animation->outAnimationTypeBaseType() != 0)
                add(VideoEdit_EffectItem::EffectTypeOutAnimation);
        } else if (animation->animationType() == 2) {
            add(VideoEdit_EffectItem::EffectTypeCycleAnimation);
        }
    }
    if (ownTransition(source, VideoEdit_EffectItem::EffectTypeHeadTransition))
        add(VideoEdit_EffectItem::EffectTypeHeadTransition);
    if (ownTransition(source, VideoEdit_EffectItem::EffectTypeTailTransition))
        add(VideoEdit_EffectItem::EffectTypeTailTransition);
    return types;
}

// Members are initialised in the order the class declares them, and two of them depend on it:
// infoContendView_ takes contendView_ as its parent, and emptyLbl_ takes emptyView_.
VideoEdit_EffectView::VideoEdit_EffectView(QWidget* parent)
    : QWidget(parent)
    , contendView_(new QWidget(this))
    , infoContendView_(new QWidget(contendView_))
    , deleteAllBtn_(new QPushButton(this))
    , emptyView_(new QWidget(this))
    , emptyLbl_(new QLabel(emptyView_))
{
    resize(300, 400);
    deleteAllBtn_->setFont(uikit::fontWithNameOrSystem(QStringLiteral("SFProText-Bold"), 13, QFont::Bold));
    deleteAllBtn_->setStyleSheet(QStringLiteral(
        "QPushButton { background: #404040; border: none; border-radius: 6px; color: rgba(255,255,255,222); }"));
    emptyLbl_->setFont(uikit::fontWithNameOrSystem(QStringLiteral("SFProText-Bold"), 13, QFont::Bold));
    emptyLbl_->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 102); background: transparent;"));
    emptyLbl_->setAlignment(Qt::AlignCenter);
    emptyLbl_->setWordWrap(true);
    // The rows are rebuilt here directly after the delegate has returned, so the tab shows
    // whatever is still on the clip, without waiting for a new setSource.
    connect(deleteAllBtn_, &QPushButton::clicked, this, [this] {
        if (delegate_)
            delegate_->effectViewDidDeleteAllEffect(this);
        refreshEffectItemView();
    });
    // Registered with this view as owner, which is how the destructor finds the observer again.
    foundation::NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(uikit::kLocalizedLanguageUpdateNotificationKey),
        [this](const foundation::Notification&) { updateLanguage(); }, nullptr, this);
    updateLanguage();
}

VideoEdit_EffectView::~VideoEdit_EffectView()
{
    // The observer's callback captures this view, so it has to be removed before the view is gone.
    foundation::NotificationCenter::defaultCenter().removeObserversOwnedBy(this);
}

// Rebuilds even when the same clip is passed again, which makes it usable after a change inside
// the clip. A null clip leads to the empty state.
void VideoEdit_EffectView::setSource(std::shared_ptr<VESource> source)
{
    source_ = std::move(source);
    refreshEffectItemView();
}

// Returns the live rows from top to bottom. Rows replaced by a rebuild remain children until the
// event loop deletes them, so the "retired" mark is needed to leave them out.
std::vector<EffectEditFilterView*> VideoEdit_EffectView::rows() const
{
    std::vector<EffectEditFilterView*> result;
    for (auto* row : infoContendView_->findChildren<EffectEditFilterView*>(Qt::FindDirectChildrenOnly))
        if (!row->property("retired").toBool())
            result.push_back(row);
    std::sort(result.begin(), result.end(), [](auto* a, auto* b) { return a->y() < b->y(); });
    return result;
}

std::vector<EffectEditMaskView*> VideoEdit_EffectView::maskRows() const
{
    std::vector<EffectEditMaskView*> result;
    for (auto* row : infoContendView_->findChildren<EffectEditMaskView*>(Qt::FindDirectChildrenOnly))
        if (!row->property("retired").toBool())
            result.push_back(row);
    // Sorted by position, since the order of child widgets is not a promise about where they
    // stand.
    std::sort(result.begin(), result.end(), [](auto* a, auto* b) { return a->y() < b->y(); });
    return result;
}

// Adds one mask row at the given offset and moves the offset to where the next row starts. The
// open state is looked up by the mask's own id, so several masks on one clip open and close
// independently.
void VideoEdit_EffectView::addMaskRow(int& offset, const std::shared_ptr<VEMaskFilter>& mask)
{
    auto* row = new EffectEditMaskView(infoContendView_);
    const bool expand = VideoEditsManager::manager().isExpandForKey(mask->sourceID());
    row->setSource(source_);
    row->setMaskFilter(mask);
    row->setIsExpand(expand);
    // Set once the mask and the open state are in place, so this view receives no reports while
    // the row is being filled.
    row->setDelegate(this);
    const int height = expand ? EffectEditMaskView::kExpandedHeight : EffectEditMaskView::kHeaderHeight;
    row->setGeometry(0, offset, infoContendView_->width(), height);
    row->show();
    offset += height + kRowGap;
    // The handlers hold the mask by shared pointer, which keeps it alive for as long as the row
    // exists, even if the clip drops it first. The new state must be stored before the refresh is
    // requested, or the rebuild would restore the old one.
    row->setExpandUpdateHandle([this, mask](VideoEdit_EffectItem* r) {
        VideoEditsManager::manager().setExpandStatus(r->isExpand(), mask->sourceID());
        refreshRequest();
    });
    row->setDeleteHandle([this, mask](VideoEdit_EffectItem*) {
        if (delegate_)
            delegate_->effectViewDidDeleteFilterSource(this, mask);
    });
    row->setVisiableUpdateHandle([this, mask](VideoEdit_EffectItem*) {
        if (delegate_)
            delegate_->effectViewDidFilterSourceVisiableStatusUpdated(this, mask);
    });
}

// Packs the placement into a QRectF that is not a true rectangle: x and y are the position, while
// width and height carry scaleX and scaleY. Receivers should not apply edge or intersection
// arithmetic to it. Nothing is sent without a delegate or a mask.
void VideoEdit_EffectView::reportMask(EffectEditMaskView* row, double x, double y, double scaleX, double scaleY,
                                      double strength, int state)
{
    if (delegate_ && row->maskFilter())
        delegate_->effectViewDidUpdateMaskFilter(this, row->maskFilter(), QRectF(x, y, scaleX, scaleY), strength,
                                                 state);
}

// Each report carries one value; the others are the mask's own, so a
// gesture's began holds the whole placement from before it.
void VideoEdit_EffectView::effectEditMaskViewDidUpdateInvertStatus(EffectEditMaskView* row)
{
    // An invert change has no value or drag state to pass on, so the delegate gets just the mask.
    if (delegate_ && row->maskFilter())
        delegate_->effectViewDidUpdateMaskInvert(this, row->maskFilter());
}

// The given strength takes the argument that the sibling reports fill with the mask's current
// blurStrength.
void VideoEdit_EffectView::effectEditMaskViewDidUpdateStrength(EffectEditMaskView* row, double strength, int state)
{
    if (const auto& m = row->maskFilter())
        reportMask(row, m->x(), m->y(), m->scaleX(), m->scaleY(), strength, state);
}

// For a mask at x 0.2 and y 0.5 with both scales 1, a drag to 0.3 reports the rectangle (0.3, 0.5,
// 1, 1) together with the mask's present blur strength.
void VideoEdit_EffectView::effectEditMaskViewDidUpdateLocationX(EffectEditMaskView* row, double x, int state)
{
    if (const auto& m = row->maskFilter())
        reportMask(row, x, m->y(), m->scaleX(), m->scaleY(), m->blurStrength(), state);
}

void VideoEdit_EffectView::effectEditMaskViewDidUpdateLocationY(EffectEditMaskView* row, double y, int state)
{
    if (const auto& m = row->maskFilter())
        reportMask(row, m->x(), y, m->scaleX(), m->scaleY(), m->blurStrength(), state);
}

void VideoEdit_EffectView::effectEditMaskViewDidUpdateScaleX(EffectEditMaskView* row, double scaleX, int state)
{
    if (const auto& m = row->maskFilter())
        reportMask(row, m->x(), m->y(), scaleX, m->scaleY(), m->blurStrength(), state);
}

void VideoEdit_EffectView::effectEditMaskViewDidUpdateScaleY(EffectEditMaskView* row, double scaleY, int state)
{
    if (const auto& m = row->maskFilter())
        reportMask(row, m->x(), m->y(), m->scaleX(), scaleY, m->blurStrength(), state);
}

// Both scales travel in one report, so the delegate never sees a state where only one of them has
// changed.
void VideoEdit_EffectView::effectEditMaskViewDidUpdateScaleXY(EffectEditMaskView* row, double scaleX, double scaleY,
                                                             int state)
{
    if (const auto& m = row->maskFilter())
        reportMask(row, m->x(), m->y(), scaleX, scaleY, m->blurStrength(), state);
}

// Asks the delegate for a refresh and does not rebuild anything itself. Without a delegate the
// rows stay as they are.
void VideoEdit_EffectView::refreshRequest()
{
    if (delegate_)
        delegate_->effectViewDidRefreshView(this);
}

// Rebuilds the column from scratch in a fixed order: cycle, in and out animations, head and tail
// transitions, filters, then masks. With a null clip the list of kinds is empty, so the branches
// that dereference source_ are not entered.
void VideoEdit_EffectView::refreshEffectItemView()
{
    const std::vector<unsigned> types = source_ ? effectTypesOfSource(*source_) : std::vector<unsigned>{};
    contendView_->setVisible(!types.empty());
    emptyView_->setVisible(types.empty());
    // A rebuild may run inside a row's own click: the old rows go on the next turn.
    for (auto* row : infoContendView_->findChildren<VideoEdit_EffectItem*>(Qt::FindDirectChildrenOnly)) {
        // The mark takes effect at once, while deleteLater only acts later. In between, rows() and
        // maskRows() must not return these widgets.
        row->setProperty("retired", true);
        row->hide();
        row->deleteLater();
    }
    // Each added row moves this down by its height plus the gap, so the order of the calls below
    // is the order on screen.
    int offset = kFirstOffset;
    auto& store = VideoEditsManager::manager();
    if (effectViewHasType(types, VideoEdit_EffectItem::EffectTypeCycleAnimation))
        addRow(offset, store.isExpandForKey(animationKey(source_, "cycleAnimator")),
               VideoEdit_EffectItem::EffectTypeCycleAnimation, nullptr);
    if (effectViewHasType(types, VideoEdit_EffectItem::EffectTypeInAnimation))
        addRow(offset, store.isExpandForKey(animationKey(source_, "inAnimator")),
               VideoEdit_EffectItem::EffectTypeInAnimation, nullptr);
    if (effectViewHasType(types, VideoEdit_EffectItem::EffectTypeOutAnimation))
        addRow(offset, store.isExpandForKey(animationKey(source_, "outAnimator")),
               VideoEdit_EffectItem::EffectTypeOutAnimation, nullptr);
    // Head comes before tail, and each side keeps its own open state under its own key.
    for (const unsigned side : {VideoEdit_EffectItem::EffectTypeHeadTransition,
                                VideoEdit_EffectItem::EffectTypeTailTransition})
        if (effectViewHasType(types, side))
            addRow(offset,
                   store.isExpandForKey(animationKey(source_, side == VideoEdit_EffectItem::EffectTypeHeadTransition
                                                                  ? "headTransition"
                                                                  : "tailTransition")),
                   side, nullptr);
    if (effectViewHasType(types, VideoEdit_EffectItem::EffectTypeFilter)
        || effectViewHasType(types, VideoEdit_EffectItem::EffectTypeSpecialEffect)) {
        // Plain filters and special effects share one list and one row kind, so they appear in the
        // order the clip holds them. A clip that is itself a filter lists only itself.
        std::vector<std::shared_ptr<VEFilterSource>> filters;
        if (auto self = std::dynamic_pointer_cast<VEFilterSource>(source_))
            filters.push_back(self);
        else
            for (const auto& filter : filtersOf(*source_))
                if (filter && !std::dynamic_pointer_cast<VEMaskFilter>(filter))
                    filters.push_back(filter);
        const auto intensityTypes = VEEffectManager::defaultManager().supportIntensityArray();
        // A filter without an intensity has no value area and stays a header.
        for (const auto& filter : filters) {
            // The intensity check comes first, so a stored open state cannot expand a filter whose
            // type is not in the supported list.
            const bool expand = intensityTypes.contains(filter->filterType())
                && store.isExpandForKey(filter->sourceID());
            addRow(offset, expand, VideoEdit_EffectItem::EffectTypeFilter, filter);
        }
    }
    // As with the filters, a mask clip gets one row for itself, while another clip gets one for
    // each mask in its list.
    if (effectViewHasType(types, VideoEdit_EffectItem::EffectTypeMask)) {
        if (auto self = std::dynamic_pointer_cast<VEMaskFilter>(source_))
            addMaskRow(offset, self);
        else
            for (const auto& filter : filtersOf(*source_))
                if (auto mask = std::dynamic_pointer_cast<VEMaskFilter>(filter))
                    addMaskRow(offset, mask);
    }

    // Leaves room for the button's height of 28 and a margin of 20 below it. With no rows at all
    // this is 24 + 28 + 20 = 72.
    contendHeight_ = offset + 28 + 20;
    // The test counts kinds, not rows: three filters and nothing else are a single kind and leave
    // the geometry alone. When it applies, the view also moves to its parent's origin.
    if (types.size() >= 2)
        setGeometry(0, 0, width(), int(contendHeight_));
    // Called explicitly because setGeometry brings no resize event when the size is unchanged, and
    // may not have been called at all.
    placeDeleteAll();
    // Hidden for a clip that is itself a filter or mask.
    deleteAllBtn_->setVisible(!std::dynamic_pointer_cast<VEFilterSource>(source_));
    // emptyView_ covers the whole view and was created after the button, so without this it would
    // lie on top and take the clicks.
    deleteAllBtn_->raise();
}

// Builds one row for a filter, a transition or an animation and advances the offset past it. A
// non-null filter decides the handlers on its own and returns early; otherwise the type selects
// between the transition and animation handlers.
EffectEditFilterView* VideoEdit_EffectView::addRow(int& offset, bool expand, unsigned type,
                                                   const std::shared_ptr<VEFilterSource>& filter)
{
    auto* row = new EffectEditFilterView(infoContendView_);
    row->setIsExpand(expand);
    row->setSource(source_);
    if (filter)
        row->setFilterSource(filter);
    // Set after the source and the filter, because setting the type is also how a row's range is
    // brought up to date, as addTransitionHandlers does for the opposite transition.
    row->setEffectType(type);
    const int height = expand ? EffectEditFilterView::kExpandedHeight : EffectEditFilterView::kHeaderHeight;
    row->setGeometry(0, offset, infoContendView_->width(), height);
    row->show();
    offset += height + kRowGap;

    if (filter) {
        // The slider position is passed on as it is, unlike the animation and transition rows,
        // which convert it to a duration. The slider and the refresh block share this report.
        auto report = [this](EffectEditFilterView* r, double x, int state) {
            if (delegate_)
                delegate_->effectViewDidUpdateFilterSource(this, r->filterSource(), x, state);
        };
        row->setSliderValueUpdateBlock(report);
        row->setRefreshBlock(report);
        row->setExpandUpdateHandle([this, filter](VideoEdit_EffectItem* r) {
            VideoEditsManager::manager().setExpandStatus(r->isExpand(), filter->sourceID());
            refreshRequest();
        });
        row->setDeleteHandle([this, filter](VideoEdit_EffectItem*) {
            if (delegate_)
                delegate_->effectViewDidDeleteFilterSource(this, filter);
        });
        row->setVisiableUpdateHandle([this, filter](VideoEdit_EffectItem*) {
            if (delegate_)
                delegate_->effectViewDidFilterSourceVisiableStatusUpdated(this, filter);
        });
        return row;
    }
    if (type == VideoEdit_EffectItem::EffectTypeHeadTransition || type == VideoEdit_EffectItem::EffectTypeTailTransition) {
        addTransitionHandlers(row, type);
        return row;
    }
    // These words must match the ones refreshEffectItemView looks up, or a row would forget that
    // it was opened. They are string literals, so the handler may keep the bare pointer.
    const char* key = type == VideoEdit_EffectItem::EffectTypeCycleAnimation ? "cycleAnimator"
        : type == VideoEdit_EffectItem::EffectTypeInAnimation                ? "inAnimator"
                                                                             : "outAnimator";
    // Deletion uses its own numbering, 1 for cycle, 2 for in and 3 for out, which differs from the
    // row types 5, 3 and 4. The duration and visibility calls below pass the row type instead.
    const int32_t code = type == VideoEdit_EffectItem::EffectTypeCycleAnimation ? 1
        : type == VideoEdit_EffectItem::EffectTypeInAnimation                   ? 2
                                                                                : 3;
    // Maps the slider fraction onto the row's range: with a minimum of 0.1 and a maximum of 2.1, x
    // = 0.5 gives 1.1. The range is read when the event arrives, so a later change of limits is
    // respected.
    row->setSliderValueUpdateBlock([this, type](EffectEditFilterView* r, double x, int state) {
        if (delegate_)
            delegate_->effectViewDidUpdateSourceAnimationDuration(
                this, source_, type, r->minValue() + (r->maxValue() - r->minValue()) * x, state);
    });
    row->setExpandUpdateHandle([this, key](VideoEdit_EffectItem* r) {
        VideoEditsManager::manager().setExpandStatus(r->isExpand(), animationKey(source_, key));
        refreshRequest();
    });
    // The refresh that follows can retire this very row while its handler is still running, which
    // is why rows are deleted later and not on the spot.
    row->setDeleteHandle([this, code](VideoEdit_EffectItem*) {
        if (delegate_)
            delegate_->effectViewDidDeleteSourceAnimationWithType(this, code);
        refreshRequest();
    });
    row->setVisiableUpdateHandle([this, type](VideoEdit_EffectItem*) {
        if (delegate_)
            delegate_->effectViewDidSourceInfoVisiableStatusUpdated(this, source_, type);
    });
    return row;
}

// Connects a transition row in the same way as an animation row, with one addition: both ends
// affect each other's range, so the other row has to be updated too.
void VideoEdit_EffectView::addTransitionHandlers(EffectEditFilterView* row, unsigned side)
{
    const bool head = side == VideoEdit_EffectItem::EffectTypeHeadTransition;
    // Uses the same mapping from fraction to duration as the animation rows. At the end of the
    // gesture the opposite row gets its own type set again, which renews its range. It is looked
    // up through rows() at that moment, so a rebuild caused by the delegate call does not leave a
    // stale pointer.
    row->setSliderValueUpdateBlock([this, side](EffectEditFilterView* r, double x, int state) {
        if (delegate_)
            delegate_->effectViewDidUpdateSourceTransitionDuration(
                this, source_, side, r->minValue() + (r->maxValue() - r->minValue()) * x, state);
        // The other end's range follows the new length once the gesture ends.
        if (state == EditDragStateEnded)
            for (auto* other : rows())
                if (other->effectType() != side
                    && (other->effectType() == VideoEdit_EffectItem::EffectTypeHeadTransition
                        || other->effectType() == VideoEdit_EffectItem::EffectTypeTailTransition))
                    other->setEffectType(other->effectType());
    });
    row->setExpandUpdateHandle([this, head](VideoEdit_EffectItem* r) {
        VideoEditsManager::manager().setExpandStatus(r->isExpand(),
                                                     animationKey(source_, head ? "headTransition" : "tailTransition"));
        refreshRequest();
    });
    row->setDeleteHandle([this, head](VideoEdit_EffectItem*) {
        // The delegate's 1 and 2 have the same values as the head and tail row types.
        if (delegate_)
            delegate_->effectViewDidDeleteSourceTransition(this, head ? 1 : 2);
        refreshRequest();
    });
    row->setVisiableUpdateHandle([this, head](VideoEdit_EffectItem*) {
        if (!delegate_)
            return;
        if (head)
            delegate_->effectViewDidSourceHeadTranstionVisiableStatusUpdated(this, source_);
        else
            delegate_->effectViewDidSourceTailTranstionVisiableStatusUpdated(this, source_);
    });
}

// Runs once from the constructor and again on each language notification. The English sentence
// itself is the lookup key, so changing its wording also changes the key.
void VideoEdit_EffectView::updateLanguage()
{
    emptyLbl_->setText(uikit::localizedString(
        QStringLiteral("Click Effects on the left to add transitions, masks or other effects to the video")));
    deleteAllBtn_->setText(uikit::localizedString(QStringLiteral("Delete All")));
}

// Sizes the containers from the outside in, since each takes its parent's new rectangle. Rows only
// change width; their heights and positions stay as the last rebuild left them.
void VideoEdit_EffectView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    contendView_->setGeometry(rect());
    infoContendView_->setGeometry(contendView_->rect());
    emptyView_->setGeometry(rect());
    // Keeps 16 free on each side, and the lower bound of 0 prevents a negative width in a very
    // narrow view.
    emptyLbl_->setGeometry(16, 0, std::max(0, width() - 32), height());
    for (auto* row : rows())
        row->resize(infoContendView_->width(), row->height());
    for (auto* row : maskRows())
        row->resize(infoContendView_->width(), row->height());
    placeDeleteAll();
}

// Aligns the button to the lower right: in a view of 300 by 400 it lands at x 165, y 352.
void VideoEdit_EffectView::placeDeleteAll()
{
    // 20 above the bottom, in the room `contendHeight` keeps for it.
    deleteAllBtn_->setGeometry(width() - 120 - 15, height() - 20 - 28, 120, 28);
}
