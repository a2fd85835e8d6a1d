/*
 * Shows one effect of a clip as a card, a header over a value area, with the same controls serving
 * a filter, an animation or a transition. Set the source first and then the effect type, which
 * loads an animation or a transition; a filter needs setFilterSource after that, since the eye
 * icon depends on the type. The slider and the number field mirror each other and send a fraction
 * through sliderValueUpdateBlock_, without writing the clip here. The eye button differs: it flips
 * the hidden flag on the model object itself and then notifies.
 */
#include "inspector/EffectEditFilterView.h"

#include "inspector/EditViewsType.h"
#include "inspector/VideoEdit_EffectView.h"
#include "inspector/InspectorButtons.h"
#include "shell/TLMediaModel.h"

#include "Core/Parameters/VEAnimation.h"
#include "Core/Parameters/VECustomLookupFilter.h"
#include "Core/Parameters/VEEffectManager.h"
#include "Core/Parameters/VEFilterSource.h"
#include "Core/Project/VESource.h"
#include "Core/Project/VETransitionParameter.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/BottomLeftFrame.h"
#include "uikit/Localized.h"
#include "uikit/ProgressView.h"
#include "uikit/SizeInputView.h"
#include "uikit/SystemFontManager.h"
#include "uikit/TavloProModel.h"

#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace {

using inspectorbuttons::setButtonImage;

QPushButton* filterImageButton(QWidget* parent, const QString& image)
{
    return inspectorbuttons::imageButton(parent, image, QSize(16, 16));
}

// A filter of this type takes its title from the path of its lookup file; other types get theirs
// from VEEffectManager.
constexpr int kLookupFilterType = 46;

QLabel* textLabel(QWidget* parent, bool bold)
{
    auto* label = new QLabel(parent);
    label->setFont(uikit::fontWithNameOrSystem(bold ? QStringLiteral("SFProText-Bold") : QStringLiteral("SFProText-Regular"),
                                               13, bold ? QFont::Bold : QFont::Normal));
    // The transparent background matters in the header, whose style sheet has no selector and so
    // would also paint the labels inside it.
    label->setStyleSheet(
        QStringLiteral("color: rgba(255, 255, 255, %1); background: transparent;").arg(bold ? 222 : 153));
    return label;
}

} // namespace

// Members are initialized in declaration order, so typeBGView_ and infoBGView_ must be declared
// before the widgets that take them as parent here.
EffectEditFilterView::EffectEditFilterView(QWidget* parent)
    : VideoEdit_EffectItem(parent)
    , typeBGView_(new QWidget(this))
    , iconImg_(new QLabel(typeBGView_))
    , typeNameLbl_(textLabel(typeBGView_, true))
    , visiableBtn_(filterImageButton(typeBGView_, QStringLiteral("ic_axis_show_on")))
    , expandBtn_(filterImageButton(typeBGView_, QStringLiteral("effect_On")))
    , deleteBtn_(filterImageButton(typeBGView_, QStringLiteral("ic_inspector_delete")))
    , lineView_(new QWidget(this))
    , infoBGView_(new QWidget(this))
    , infoLbl_(textLabel(infoBGView_, false))
    , progressView_(new ProgressView(infoBGView_))
    , sizeInputView_(new SizeInputView(infoBGView_))
    , refreshBtn_(filterImageButton(infoBGView_, QStringLiteral("ic_inspector_reset")))
{
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("EffectEditFilterView { background: #2B2B2B; border-radius: 4px; }"));
    typeBGView_->setAttribute(Qt::WA_StyledBackground);
    typeBGView_->setStyleSheet(QStringLiteral("background: #2D2D2D; border-radius: 4px;"));
    lineView_->setAttribute(Qt::WA_StyledBackground);
    lineView_->setStyleSheet(QStringLiteral("background: rgba(255, 255, 255, 13);"));
    // Plain widgets get no hover events without WA_Hover, and eventFilter needs those events to
    // show the delete and reset buttons.
    for (QWidget* area : {typeBGView_, infoBGView_}) {
        area->setAttribute(Qt::WA_Hover);
        area->installEventFilter(this);
    }
    deleteBtn_->hide();
    refreshBtn_->hide();
    resize(260, kExpandedHeight);

    sizeInputView_->setValueFormat(2);
    sizeInputView_->setEditOptions(30);
    sizeInputView_->setMinSize(0);
    sizeInputView_->setMaxSize(1);
    // The report carries the fraction x, while the field shows the same position within its
    // bounds: with bounds 0 and 1, x = 0.4 shows 0.4; with bounds 1 and 5 it shows 1 + 4 * 0.4 =
    // 2.6.
    progressView_->setValueHander([this](int phase, float x) {
        if (sliderValueUpdateBlock_)
            sliderValueUpdateBlock_(this, x, dragStateFromPhase(phase));
        sizeInputView_->setSize(minValue() + (maxValue() - minValue()) * x);
    });
    sizeInputView_->setValueHandle([this](SizeInputView* field, unsigned phase) {
        const double span = maxValue() - minValue();
        // The slider is moved first because the report below sends its value, so typed and dragged
        // changes both arrive as fractions. A range with no width gives 0 instead of a division by
        // zero.
        progressView_->setCurrentValue(span > 0 ? float((field->size() - minValue()) / span) : 0.f);
        if (sliderValueUpdateBlock_)
            sliderValueUpdateBlock_(this, progressView_->currentValue(), dragStateFromPhase(phase));
    });
    // The new state is set before the callback, so a listener that reads isExpand() sees the
    // result of the click.
    connect(expandBtn_, &QPushButton::clicked, this, [this] {
        setIsExpand(!isExpand());
        callExpandUpdate();
    });
    connect(deleteBtn_, &QPushButton::clicked, this, [this] { callDelete(); });
    connect(visiableBtn_, &QPushButton::clicked, this, [this] { visiableClicked(); });
    connect(refreshBtn_, &QPushButton::clicked, this, [this] { refreshClicked(); });

    foundation::NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(uikit::kLocalizedLanguageUpdateNotificationKey),
        [this](const foundation::Notification&) { updateLanguage(); }, nullptr, this);
    updateLanguage();
    // Qt holds back the resize event of a widget that is not yet visible, so the children are
    // placed here once to have a geometry before the card is first shown.
    layoutParts();
}

EffectEditFilterView::~EffectEditFilterView()
{
    // The language observer captures this and was registered with this as owner; left in place, it
    // would call into a destroyed card.
    foundation::NotificationCenter::defaultCenter().removeObserversOwnedBy(this);
}

std::shared_ptr<VEAnimation> EffectEditFilterView::animation() const
{
    return source() ? source()->animation() : nullptr;
}

bool EffectEditFilterView::isAnimationRow() const
{
    return effectType() == EffectTypeInAnimation || effectType() == EffectTypeOutAnimation
        || effectType() == EffectTypeCycleAnimation;
}

// Null for any type other than a head or tail transition, and also when the clip has no transition
// parameter. A non-null result therefore tells callers that source() and its transitionParameter()
// were there, which setEffectType relies on.
std::shared_ptr<VETransition> EffectEditFilterView::transition() const
{
    const auto parameter = source() ? source()->transitionParameter() : nullptr;
    if (!parameter)
        return nullptr;
    if (effectType() == EffectTypeHeadTransition)
        return parameter->headTransition();
    return effectType() == EffectTypeTailTransition ? parameter->tailTransition() : nullptr;
}

// The numbers are the values of transitionType(). One without a case, 0 included, gives an empty
// title, so a new transition needs a line here.
QString EffectEditFilterView::validStringFromTransitionType(int type)
{
    switch (type) {
    case 1: return uikit::localizedString(QStringLiteral("Fade to White"));
    case 2: return uikit::localizedString(QStringLiteral("Fade to Black"));
    case 3: return uikit::localizedString(QStringLiteral("Blend"));
    case 4: return uikit::localizedString(QStringLiteral("Spin"));
    case 5: return uikit::localizedString(QStringLiteral("Wipe Right"));
    case 6: return uikit::localizedString(QStringLiteral("Wipe Left"));
    case 7: return uikit::localizedString(QStringLiteral("Horizontal Blur"));
    case 8: return uikit::localizedString(QStringLiteral("Vertical Blur"));
    case 9: return uikit::localizedString(QStringLiteral("Cross Zoom"));
    case 10: return uikit::localizedString(QStringLiteral("Spotlight"));
    case 11: return uikit::localizedString(QStringLiteral("Clock Wipe"));
    default: return {};
    }
}

double EffectEditFilterView::minValue() const
{
    return sizeInputView_->minSize();
}

double EffectEditFilterView::maxValue() const
{
    return sizeInputView_->maxSize();
}

void EffectEditFilterView::setSource(std::shared_ptr<VESource> source)
{
    VideoEdit_EffectItem::setSource(std::move(source));
}

void EffectEditFilterView::setEffectType(unsigned type)
{
    // This goes first because isAnimationRow, transition, itemHidden and updateLanguage all work
    // from effectType().
    VideoEdit_EffectItem::setEffectType(type);
    auto anim = animation();
    if (isAnimationRow() && anim && source()) {
        const double duration = source()->duration();
        double value = 0;
        double max = duration;
        if (type == EffectTypeInAnimation) {
            // In and out animations may each take up to half the clip, so the two cannot overlap:
            // in a clip of 8 seconds each stops at 4. A cycle animation may use the whole length.
            max = duration / 2;
            value = anim->inAnimationDuration();
        } else if (type == EffectTypeOutAnimation) {
            max = duration / 2;
            value = anim->outAnimationDuration();
        } else {
            value = anim->cycleAnimationDuration();
        }
        // A clip too short for the shortest animation leaves one value: the
        // range never inverts and the slider never divides by an empty span.
        max = std::max(max, kMinimumAnimationDuration);
        sizeInputView_->setMinSize(kMinimumAnimationDuration);
        sizeInputView_->setMaxSize(max);
        const double span = max - kMinimumAnimationDuration;
        // The slider spans the minimum duration to max, not 0 to max, so the shortest animation
        // sits at 0 and a duration equal to max sits at 1.
        progressView_->setCurrentValue(span > 0 ? float((value - kMinimumAnimationDuration) / span) : 0.f);
        sizeInputView_->setSize(std::clamp(value, kMinimumAnimationDuration, max));
        iconImg_->setPixmap(ui::imageNamed(QStringLiteral("ic_sidebar_effect")));
        showVisibility();
    }
    if (const auto own = transition()) {
        // The other end's transition takes its share of the clip.
        const auto parameter = source()->transitionParameter();
        const auto other = type == EffectTypeHeadTransition ? parameter->tailTransition() : parameter->headTransition();
        // An end whose transition type is 0 takes no time. In a clip of 10 seconds with a
        // transition of 3 seconds at the other end, this one may last up to 7; without one it may
        // last 10.
        double max = source()->duration() - (other && other->transitionType() != 0 ? other->duration() : 0);
        max = std::max(max, kMinimumAnimationDuration);
        sizeInputView_->setMinSize(kMinimumAnimationDuration);
        sizeInputView_->setMaxSize(max);
        const double span = max - kMinimumAnimationDuration;
        // The stored duration can lie outside the range, for instance when the other end's
        // transition leaves less room than this one uses, so both the fraction and the field value
        // are clamped. The controls then show the limit while the transition keeps its own
        // duration.
        progressView_->setCurrentValue(
            span > 0 ? float(std::clamp((own->duration() - kMinimumAnimationDuration) / span, 0.0, 1.0)) : 0.f);
        sizeInputView_->setSize(std::clamp(own->duration(), kMinimumAnimationDuration, max));
        iconImg_->setPixmap(ui::imageNamed(QStringLiteral("ic_sidebar_transitions_nor")));
        showVisibility();
    }
    updateLanguage();
}

// A null filter is stored but leaves the card looking as it did. Otherwise this replaces the icon,
// the title and the field's bounds, and decides whether the card has a value area at all.
// Intensity runs from 0 to 1, so the slider and the field take the same number.
void EffectEditFilterView::setFilterSource(std::shared_ptr<VEFilterSource> filter)
{
    filterSource_ = std::move(filter);
    if (!filterSource_)
        return;
    iconImg_->setPixmap(ui::imageNamed(TLMediaModel::model().isSourceBelongToSpecialEffect(*filterSource_)
                                           ? QStringLiteral("ic_toolbar_specialeffects_nor")
                                           : QStringLiteral("ic_sidebar_filter")));
    showVisibility();
    const int32_t type = filterSource_->filterType();
    if (type == kLookupFilterType) {
        const auto* lookup = dynamic_cast<const VECustomLookupFilter*>(filterSource_.get());
        if (lookup && !lookup->wannaLookUpPath().isEmpty()) {
            QString name = QFileInfo(lookup->wannaLookUpPath()).completeBaseName();
            // The last seven characters are dropped only if at least one remains: a base name of
            // twelve characters keeps its first five, one of eight keeps one, and one of seven
            // stays whole.
            if (name.size() >= 8)
                name.chop(7);
            typeNameLbl_->setText(uikit::localizedString(name));
        }
    } else {
        typeNameLbl_->setText(uikit::localizedString(VEEffectManager::defaultManager().filterNameFromFilterType(type)));
    }
    sizeInputView_->setMinSize(0);
    sizeInputView_->setMaxSize(1);
    sizeInputView_->setValueFormat(3);
    sizeInputView_->setSize(filterSource_->intensity());
    progressView_->setCurrentValue(filterSource_->intensity());
    // Only filter types in the supported list have an adjustable intensity. For the others the
    // value area and the expand button are both hidden, and setIsExpand checks this flag so that
    // expanding does not bring the area back.
    showInfoBGView_ = VEEffectManager::defaultManager().supportIntensityArray().contains(type);
    infoBGView_->setVisible(showInfoBGView_ && isExpand());
    expandBtn_->setVisible(showInfoBGView_);
}

// Changes the card's parts but not its height, and sends no notification; the expand button's
// click handler does that separately.
void EffectEditFilterView::setIsExpand(bool expand)
{
    VideoEdit_EffectItem::setIsExpand(expand);
    if (showInfoBGView_)
        infoBGView_->setVisible(expand);
    lineView_->setVisible(expand);
    setButtonImage(expandBtn_, expand ? QStringLiteral("effect_On") : QStringLiteral("effect_Off"));
}

// Filters and transitions are settled before the animation is looked at, because they do not
// depend on it. When the object behind the card is absent the answer is false, so the eye is drawn
// as visible.
bool EffectEditFilterView::itemHidden() const
{
    if (effectType() == EffectTypeFilter)
        return filterSource_ && filterSource_->isFilterHidden();
    if (const auto own = transition())
        return own->isHidden();
    auto anim = animation();
    if (!anim)
        return false;
    switch (effectType()) {
    case EffectTypeInAnimation:
        return anim->isHiddenInAnimation();
    case EffectTypeOutAnimation:
        return anim->isHiddenOutAnimation();
    case EffectTypeCycleAnimation:
        return anim->isHiddenCycleType();
    default:
        return false;
    }
}

void EffectEditFilterView::showVisibility()
{
    setButtonImage(visiableBtn_, itemHidden() ? QStringLiteral("ic_axis_show_off") : QStringLiteral("ic_axis_show_on"));
}

// Writes straight to the filter, animation or transition. The icon is redrawn and the callback
// made after the switch, so both see the new flag; the callback is also made when there was no
// object to change.
void EffectEditFilterView::visiableClicked()
{
    auto anim = animation();
    switch (effectType()) {
    case EffectTypeFilter:
        if (filterSource_)
            filterSource_->setFilterHidden(!filterSource_->isFilterHidden());
        break;
    case EffectTypeInAnimation:
        if (anim)
            anim->setHiddenInAnimation(!anim->isHiddenInAnimation());
        break;
    case EffectTypeOutAnimation:
        if (anim)
            anim->setHiddenOutAnimation(!anim->isHiddenOutAnimation());
        break;
    case EffectTypeCycleAnimation:
        if (anim)
            anim->setHiddenCycleAnimation(!anim->isHiddenCycleType());
        break;
    case EffectTypeHeadTransition:
    case EffectTypeTailTransition:
        if (const auto own = transition())
            own->setHidden(!own->isHidden());
        break;
    default:
        break;
    }
    showVisibility();
    callVisiableUpdate();
}

void EffectEditFilterView::refreshClicked()
{
    // A filter resets to full intensity. The programmatic moves are followed by a single report
    // with the ended state, sent through refreshBlock_ and not through the slider's callback.
    if (effectType() == EffectTypeFilter) {
        progressView_->setCurrentValue(1);
        sizeInputView_->setSize(1);
        if (refreshBlock_)
            refreshBlock_(this, 1.0, EditDragStateEnded);
        return;
    }
    // An animation's or a transition's reset only moves the controls; the next rebuild
    // shows the clip's value.
    if ((!isAnimationRow() && !transition()) || !source())
        return;
    const double duration = source()->duration();
    const bool perLength = effectType() == EffectTypeCycleAnimation || transition();
    // For a cycle animation or a transition the fraction is one over the clip's length: 4 seconds
    // give 0.25, half a second gives 2 and is cut to 1, and an empty clip gives 0. In and out
    // animations go to the middle of their range.
    progressView_->setCurrentValue(perLength ? float(duration > 0 ? std::min(1.0, 1 / duration) : 0) : 0.5f);
    sizeInputView_->setSize(minValue() + (maxValue() - minValue()) * progressView_->currentValue());
}

// The intensity caption is the default, and the branches below replace it for animations and
// transitions. setEffectType ends with this call, so the title and caption follow a change of type
// as well as a change of language. A filter matches no branch and keeps the title given by
// setFilterSource.
void EffectEditFilterView::updateLanguage()
{
    infoLbl_->setText(uikit::localizedString(QStringLiteral("Intensity")) + QLatin1Char(':'));
    auto anim = animation();
    if (effectType() == EffectTypeCycleAnimation && anim) {
        typeNameLbl_->setText(TavloProModel::localizedStringWithCycleAnimationType(anim->animationTypeCycleType()));
        infoLbl_->setText(uikit::localizedString(QStringLiteral("Speed")));
    } else if ((effectType() == EffectTypeInAnimation || effectType() == EffectTypeOutAnimation) && anim) {
        typeNameLbl_->setText(TavloProModel::localizedStringWithBaseAnimationType(
            effectType() == EffectTypeInAnimation ? anim->inAnimationTypeBaseType() : anim->outAnimationTypeBaseType()));
        infoLbl_->setText(uikit::localizedString(QStringLiteral("Time")) + QStringLiteral(":(s)"));
    } else if (const auto own = transition()) {
        typeNameLbl_->setText(validStringFromTransitionType(own->transitionType()));
        infoLbl_->setText(uikit::localizedString(QStringLiteral("Time")) + QStringLiteral(":(s)"));
    }
}

bool EffectEditFilterView::eventFilter(QObject* watched, QEvent* event)
{
    // The delete button shows over the header, the reset over the value area.
    if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave) {
        const bool inside = event->type() == QEvent::HoverEnter;
        if (watched == typeBGView_)
            deleteBtn_->setVisible(inside);
        else if (watched == infoBGView_)
            refreshBtn_->setVisible(inside);
    }
    // The event is passed on after the buttons are switched, so the watched areas still handle
    // their own hover events.
    return VideoEdit_EffectItem::eventFilter(watched, event);
}

// Hides both buttons together when the pointer leaves the card, whichever area it was over last.
void EffectEditFilterView::leaveEvent(QEvent* event)
{
    VideoEdit_EffectItem::leaveEvent(event);
    deleteBtn_->hide();
    refreshBtn_->hide();
}

void EffectEditFilterView::resizeEvent(QResizeEvent* event)
{
    VideoEdit_EffectItem::resizeEvent(event);
    layoutParts();
}

// Positions inside the header and the value area are relative to those widgets, not to the card.
// At the initial width of 260 the title is 146 wide, the delete, eye and expand buttons start at
// 176, 202 and 230, and the slider runs from 84 to 158, 8 short of the field at 166. On a narrow
// card the title and slider widths stop at 0 instead of going negative.
void EffectEditFilterView::layoutParts()
{
    const int w = width();
    typeBGView_->setGeometry(0, 0, w, kHeaderHeight);
    iconImg_->setGeometry(8, 6, 16, 16);
    typeNameLbl_->setGeometry(30, 4, std::max(0, w - 30 - 84), 20);
    deleteBtn_->setGeometry(w - 84, 4, 20, 20);
    visiableBtn_->setGeometry(w - 58, 4, 20, 20);
    expandBtn_->setGeometry(w - 30, 4, 20, 20);
    lineView_->setGeometry(0, kHeaderHeight, w, 1);
    infoBGView_->setGeometry(0, kHeaderHeight + 1, w, kExpandedHeight - kHeaderHeight - 1);
    infoLbl_->setGeometry(10, 12, 70, 20);
    refreshBtn_->setGeometry(w - 30, 12, 20, 20);
    sizeInputView_->setGeometry(w - 30 - 4 - 60, 10, 60, 24);
    progressView_->setGeometry(84, 12, std::max(0, w - 30 - 4 - 60 - 8 - 84), 20);
}
