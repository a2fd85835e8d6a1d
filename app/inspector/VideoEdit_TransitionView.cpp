/*
 * Fills the panel from a VETrackTransition and turns slider drags, typed values and button clicks
 * into calls on the owner's blocks. setTrackTransition finds the edited side, works out the
 * longest duration the clips allow and sets the slider and the field from it. The two controls
 * mirror each other: the field holds the duration, the slider a fraction of the field's range, and
 * reportDuration reads the field. The model is only read here, so after changing it the owner has
 * to call setTrackTransition again.
 */
#include "inspector/VideoEdit_TransitionView.h"

#include "inspector/EditViewsType.h"
#include "inspector/InspectorButtons.h"

#include "Core/Project/VESource.h"
#include "Core/Project/VETrackTransition.h"
#include "Core/Project/VETransitionParameter.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/BottomLeftFrame.h"
#include "uikit/Localized.h"
#include "uikit/ProgressView.h"
#include "uikit/SizeInputView.h"
#include "uikit/SystemFontManager.h"

#include <QEvent>
#include <QHoverEvent>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace {

constexpr int kNameHeight = 40;
constexpr int kInfoHeight = 56;
constexpr int kTransitionMargin = 12;

// A clip's head or tail transition counts only when it has a type.
std::shared_ptr<VETransition> activeSide(const std::shared_ptr<VESource>& clip, bool head)
{
    if (!clip || !clip->transitionParameter())
        return nullptr;
    auto side = head ? clip->transitionParameter()->headTransition() : clip->transitionParameter()->tailTransition();
    return side && side->transitionType() != 0 ? side : nullptr;
}

// The clip's length less the transition at its other end.
double roomBeside(const std::shared_ptr<VESource>& clip, bool otherEndIsHead)
{
    if (!clip)
        return 0;
    auto other = activeSide(clip, otherEndIsHead);
    // For the head of a 5 s clip with a 1 s tail transition this gives 4. The result has no lower
    // limit; setTrackTransition applies one.
    return clip->duration() - (other ? other->duration() : 0);
}

QWidget* filledView(QWidget* parent, const QString& css)
{
    auto* view = new QWidget(parent);
    view->setAttribute(Qt::WA_StyledBackground);
    view->setStyleSheet(css);
    return view;
}

using inspectorbuttons::setButtonImage;

QPushButton* imageButton(QWidget* parent)
{
    auto* button = inspectorbuttons::imageButton(parent, QString(), QSize(20, 20));
    // layoutParts centres these buttons by subtracting 12, half this height, so the two must
    // change together.
    button->setFixedSize(24, 24);
    return button;
}

QLabel* whiteLabel(QWidget* parent, const char* face, qreal size, QFont::Weight weight)
{
    auto* label = new QLabel(parent);
    label->setFont(uikit::fontWithNameOrSystem(QString::fromLatin1(face), size, weight));
    label->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 204); background: transparent;"));
    return label;
}

} // namespace

// Members are built in the order the header declares them, not in the order of this list. The
// background views must stay declared ahead of the labels and controls that take them as parents.
VideoEdit_TransitionView::VideoEdit_TransitionView(QWidget* parent)
    : QWidget(parent)
    , typeBGView_(filledView(this, QStringLiteral("background: #2D2D2D; border-radius: 4px;")))
    , contendBGView_(filledView(this, QStringLiteral("background: #2B2B2B; border-radius: 4px;")))
    , infoBGView_(new QWidget(this))
    , lineView_(filledView(this, QStringLiteral("background: rgba(255, 255, 255, 13);")))
    , typeNameLbl_(whiteLabel(typeBGView_, "SFProText-Semibold", 13, QFont::DemiBold))
    , infoLbl_(whiteLabel(infoBGView_, "SFProText-Regular", 12, QFont::Normal))
    , visiableBtn_(imageButton(typeBGView_))
    , deleteBtn_(imageButton(typeBGView_))
    , refreshBtn_(imageButton(infoBGView_))
    , expandBtn_(imageButton(typeBGView_))
    , progressView_(new ProgressView(infoBGView_))
    , sizeInputView_(new SizeInputView(infoBGView_))
{
    // Without this attribute Qt sends the panel no hover events, and event() would never show the
    // delete and reset buttons.
    setAttribute(Qt::WA_Hover);
    resize(280, kTransitionMargin + kNameHeight + kInfoHeight + kTransitionMargin);
    // This view also covers the area of the name row and was created after it, so it would be
    // drawn on top if it were not lowered.
    contendBGView_->lower();
    setButtonImage(deleteBtn_, QStringLiteral("ic_inspector_delete"));
    setButtonImage(refreshBtn_, QStringLiteral("ic_inspector_reset"));
    deleteBtn_->hide();
    refreshBtn_->hide();

    connect(expandBtn_, &QPushButton::clicked, this, [this] { setIsExpand(!isExpand_); });
    connect(deleteBtn_, &QPushButton::clicked, this, [this] {
        if (deleteBlock_)
            deleteBlock_(this);
    });
    connect(visiableBtn_, &QPushButton::clicked, this, [this] {
        if (visiableStatusBlock_)
            visiableStatusBlock_(this);
    });
    connect(refreshBtn_, &QPushButton::clicked, this, [this] {
        if (rebackBlock_)
            rebackBlock_(this);
    });

    // The field is set first because reportDuration reads it. In a range of 0.1 to 2.1 a fraction
    // of 0.25 gives 0.6.
    progressView_->setValueHander([this](int phase, float fraction) {
        auto* field = sizeInputView_;
        field->setSize(field->minSize() + (field->maxSize() - field->minSize()) * fraction);
        reportDuration(phase);
    });
    sizeInputView_->setValueFormat(2);
    sizeInputView_->setEditOptions(30);
    sizeInputView_->setValueHandle([this](SizeInputView* field, unsigned phase) {
        const double span = field->maxSize() - field->minSize();
        // The reverse of the slider's handler: 0.6 in a range of 0.1 to 2.1 puts the slider at
        // 0.25. A range of one value puts it at 0.
        progressView_->setCurrentValue(span > 0 ? float((field->size() - field->minSize()) / span) : 0.f);
        reportDuration(int(phase));
    });

    foundation::NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(uikit::kLocalizedLanguageUpdateNotificationKey),
        [this](const foundation::Notification&) { updateLanguage(); }, nullptr, this);
    updateLanguage();
    setIsExpand(true);
    // Qt holds back the resize event of a hidden widget until it is shown, so the parts are placed
    // here directly.
    layoutParts();
}

VideoEdit_TransitionView::~VideoEdit_TransitionView()
{
    // The observer's lambda holds this panel's bare pointer, so it must not outlive the panel.
    foundation::NotificationCenter::defaultCenter().removeObserversOwnedBy(this);
}

QString VideoEdit_TransitionView::transitionStrWithType(int32_t type)
{
    static const char* const names[] = {"Fade to White",   "Fade to Black", "Blend",      "Spin",
                                        "Wipe Right",      "Wipe Left",     "Horizontal Blur",
                                        "Vertical Blur",   "Cross Zoom",    "Spotlight",  "Clock Wipe"};
    // Type 1 is the first name and 11 the last; 0 and any other value get the general name below.
    // The names are also the keys given to localizedString, so rewording one changes which
    // translation is looked up.
    if (type >= 1 && type <= 11)
        return QString::fromLatin1(names[type - 1]);
    return QStringLiteral("Transitions");
}

std::shared_ptr<VETransition> VideoEdit_TransitionView::editedTransition(const VETrackTransition& transition)
{
    const auto& clips = transition.transitionSources;
    if (clips.empty())
        return nullptr;
    // Every location other than kHead edits the tail of the first clip, also when the transition
    // lies between two clips.
    const bool head = transition.transitionLocationType == VETrackTransition::kHead;
    return activeSide(clips.front(), head);
}

double VideoEdit_TransitionView::roomForTransition(const VETrackTransition& transition)
{
    const auto& clips = transition.transitionSources;
    if (clips.empty())
        return 0;
    switch (transition.transitionLocationType) {
    case VETrackTransition::kHead:
        return roomBeside(clips.front(), false);
    case VETrackTransition::kTail:
        return roomBeside(clips.front(), true);
    default: {
        // Both clips must have room. A 5 s left clip with a 1 s head transition leaves 4, a 3 s
        // right clip with a 0.5 s tail transition leaves 2.5, so the result is 2.5.
        const double left = roomBeside(clips.front(), true);
        return clips.size() > 1 ? std::min(left, roomBeside(clips[1], false)) : left;
    }
    }
}

void VideoEdit_TransitionView::setTrackTransition(std::shared_ptr<VETrackTransition> transition)
{
    // Null clears the pointer, while the widgets keep showing their last values.
    trackTransition_ = std::move(transition);
    if (!trackTransition_)
        return;
    auto edited = editedTransition(*trackTransition_);
    setButtonImage(visiableBtn_, edited && edited->isHidden() ? QStringLiteral("ic_axis_show_off")
                                                              : QStringLiteral("ic_axis_show_on"));
    typeNameLbl_->setText(uikit::localizedString(transitionStrWithType(edited ? edited->transitionType() : 0)));

    // A room of the minimum or less leaves a range of one value: the slider
    // rests at its start and every value it reports is the minimum, instead
    // of an inverted range or a division by zero.
    const double room = std::max(roomForTransition(*trackTransition_), kMinimumDuration);
    sizeInputView_->setMinSize(kMinimumDuration);
    sizeInputView_->setMaxSize(room);
    sizeInputView_->setSize(trackTransition_->duration);
    const double span = room - kMinimumDuration;
    const double position = span > 0 ? (trackTransition_->duration - kMinimumDuration) / span : 0;
    // With a room of 2.1, a duration of 1.1 gives (1.1 - 0.1) / 2.0 = 0.5. A duration longer than
    // the room pins the slider at its end.
    progressView_->setCurrentValue(float(std::clamp(position, 0.0, 1.0)));
}

// Hides or shows the duration part only; the panel keeps its size and the name row stays.
void VideoEdit_TransitionView::setIsExpand(bool expand)
{
    isExpand_ = expand;
    infoBGView_->setVisible(expand);
    lineView_->setVisible(expand);
    contendBGView_->setVisible(expand);
    setButtonImage(expandBtn_, expand ? QStringLiteral("effect_On") : QStringLiteral("effect_Off"));
}

void VideoEdit_TransitionView::updateLanguage()
{
    infoLbl_->setText(uikit::localizedString(QStringLiteral("Time")) + QStringLiteral(":(s)"));
    // Runs the whole refresh to translate the name, which also returns the slider and the field to
    // the transition's stored duration.
    if (trackTransition_)
        setTrackTransition(trackTransition_);
}

void VideoEdit_TransitionView::mouseMovedTo(const QPoint& position)
{
    // Both areas are direct children of the panel, so their geometry and the hover position share
    // the same coordinates.
    deleteBtn_->setVisible(typeBGView_->geometry().contains(position));
    refreshBtn_->setVisible(infoBGView_->isVisible() && infoBGView_->geometry().contains(position));
}

void VideoEdit_TransitionView::mouseExitedPanel()
{
    refreshBtn_->hide();
    deleteBtn_->hide();
}

bool VideoEdit_TransitionView::event(QEvent* event)
{
    if (event->type() == QEvent::HoverMove || event->type() == QEvent::HoverEnter)
        mouseMovedTo(static_cast<QHoverEvent*>(event)->position().toPoint());
    else if (event->type() == QEvent::HoverLeave)
        mouseExitedPanel();
    return QWidget::event(event);
}

void VideoEdit_TransitionView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutParts();
}

void VideoEdit_TransitionView::layoutParts()
{
    // At a width of 280 this is 256, which puts the slider at 76 to 156, the field at 162 to 222
    // and the reset button at 226 to 250. Those positions are relative to infoBGView_, not to the
    // panel.
    const int inner = width() - 2 * kTransitionMargin;
    contendBGView_->setGeometry(kTransitionMargin, kTransitionMargin, inner, kNameHeight + kInfoHeight);
    typeBGView_->setGeometry(kTransitionMargin, kTransitionMargin, inner, kNameHeight);
    lineView_->setGeometry(kTransitionMargin, kTransitionMargin + kNameHeight, inner, 1);
    infoBGView_->setGeometry(kTransitionMargin, kTransitionMargin + kNameHeight + 1, inner, kInfoHeight - 1);

    const int middle = kNameHeight / 2;
    visiableBtn_->move(8, middle - 12);
    typeNameLbl_->setGeometry(38, 0, std::max(0, inner - 38 - 64), kNameHeight);
    deleteBtn_->move(inner - 60, middle - 12);
    expandBtn_->move(inner - 32, middle - 12);

    const int infoMiddle = infoBGView_->height() / 2;
    infoLbl_->setGeometry(10, infoMiddle - 10, 62, 20);
    refreshBtn_->move(inner - 30, infoMiddle - 12);
    sizeInputView_->setGeometry(inner - 30 - 64, infoMiddle - 12, 60, 24);
    progressView_->setGeometry(76, infoMiddle - 10, std::max(0, inner - 76 - 100), 20);
}

void VideoEdit_TransitionView::reportDuration(int phase)
{
    // The slider and the field both report through here, so the owner gets the same kind of state
    // from either, made from the phase by dragStateFromPhase.
    if (durationChangedBlock_)
        durationChangedBlock_(this, sizeInputView_->size(), dragStateFromPhase(phase));
}
