/*
 * Builds one mask's inspector row and keeps its sliders, fields and buttons in step with each
 * other. Values flow in through setMaskFilter, which copies them from the mask to the widgets, and
 * out through the value handlers, which update the partner control first and then tell the
 * delegate. Position, zoom and intensity are not written to the mask here, so the delegate has to
 * store them. The visibility and invert clicks do write to it, under the project's edit lock. The
 * zoom lock is remembered per mask in VideoEditsManager, and the open state goes into the mask's
 * custom parameters.
 */
#include "inspector/EffectEditMaskView.h"

#include "inspector/EditViewsType.h"
#include "inspector/InspectorButtons.h"
#include "inspector/VideoEditsManager.h"
#include "resources/MaskDataManager.h"

#include "Core/Parameters/VEMaskFilter.h"
#include "Core/Project/VEProject.h"
#include "platform/foundation/NotificationCenter.h"
#include "uikit/Localized.h"
#include "uikit/ProgressView.h"
#include "uikit/SizeInputView.h"
#include "uikit/SystemFontManager.h"

#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <optional>

namespace {

using inspectorbuttons::imageButton;
using inspectorbuttons::setButtonImage;

constexpr int kMargin = 10;
constexpr int kLineHeight = 36;
constexpr int kLabelWidth = 64;
constexpr qint64 kFieldOptions = 30;

// The alpha is on a 0 to 255 scale: 153 gives 60 % white, 222 about 87 %.
QLabel* label(QWidget* parent, bool bold, int alpha)
{
    auto* result = new QLabel(parent);
    result->setFont(uikit::fontWithNameOrSystem(bold ? QStringLiteral("SFProText-Bold") : QStringLiteral("SFProText-Regular"),
                                                13, bold ? QFont::Bold : QFont::Normal));
    result->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, %1); background: transparent;").arg(alpha));
    return result;
}

// The limits set here also bound the coupled zoom, because zoomReported clamps to the minSize and
// maxSize of the field that follows.
SizeInputView* field(QWidget* parent, double min, double max, unsigned format, double step)
{
    auto* result = new SizeInputView(parent);
    result->setValueFormat(format);
    result->setMinSize(min);
    result->setMaxSize(max);
    result->setPercentValue(step);
    result->setEditOptions(kFieldOptions);
    return result;
}

// The attribute makes a plain QWidget draw the background its style sheet gives.
QWidget* backgroundView(QWidget* parent, const QString& css)
{
    auto* view = new QWidget(parent);
    view->setAttribute(Qt::WA_StyledBackground);
    view->setStyleSheet(css);
    return view;
}

// The project's edit lock while the row flips a flag of a mask the render reads.
struct MaskWrite {
    // The row's own source is asked for the project first and the mask only when that yields none.
    // With neither, no lock is taken and the flag is still flipped.
    MaskWrite(const VESource* rowSource, const VEMaskFilter* mask)
    {
        auto project = rowSource ? rowSource->project() : nullptr;
        if (!project && mask)
            project = mask->project();
        if (project)
            lock.emplace(*project);
    }
    // Held for as long as the MaskWrite lives. The click handlers declare it inside their if
    // block, so it is gone before the icon is redrawn and the callbacks run.
    std::optional<VEProject::EditLock> lock;
};

} // namespace

// Members are initialised in the order the class declares them, and several take an earlier one as
// parent. Keep contendView_ before headerBGView_ and lineView_, headerBGView_ before its buttons
// and labels, and infoContendView_ before infoBGView_.
EffectEditMaskView::EffectEditMaskView(QWidget* parent)
    : VideoEdit_EffectItem(parent)
    , contendView_(new QWidget(this))
    , headerBGView_(backgroundView(contendView_, QStringLiteral("background: #2D2D2D; border-radius: 4px;")))
    , expandBtn_(imageButton(headerBGView_, QStringLiteral("effect_On")))
    , typeImg_(new QLabel(headerBGView_))
    , typeLbl_(label(headerBGView_, true, 222))
    , deleteBtn_(imageButton(headerBGView_, QStringLiteral("ic_inspector_delete")))
    , visiableBtn_(imageButton(headerBGView_, QStringLiteral("ic_axis_show_on")))
    , infoContendView_(new QWidget(contendView_))
    , infoBGView_(backgroundView(infoContendView_, QStringLiteral("background: #2B2B2B; border-radius: 4px;")))
    , lineView_(backgroundView(contendView_, QStringLiteral("background: rgba(255, 255, 255, 13);")))
{
    setEffectType(EffectTypeMask);
    // The order must match the Line enum, since the index is cast to Line for the reset and used
    // to look up the line widgets below.
    const char* titles[] = {"X", "Y", "Zoom", "Intensity"};
    for (int line = 0; line < 4; ++line) {
        lineBGs_[line] = new QWidget(infoContendView_);
        lineLbls_[line] = label(lineBGs_[line], false, 153);
        // Keeps the untranslated key on the label, so updateLanguage can look the title up again
        // after each language change.
        lineLbls_[line]->setProperty("titleKey", QString::fromLatin1(titles[line]));
        refreshBtns_[line] = imageButton(lineBGs_[line], QStringLiteral("ic_inspector_reset"));
        refreshBtns_[line]->hide();
        // The filter on the whole line, not on the button, lets a hidden reset button appear when
        // the pointer enters the line.
        lineBGs_[line]->installEventFilter(this);
        connect(refreshBtns_[line], &QPushButton::clicked, this, [this, line] { refreshBtnClicked(Line(line)); });
    }
    QWidget* xLine = lineBGs_[kLineLocationX];
    QWidget* yLine = lineBGs_[kLineLocationY];
    QWidget* zoomLine = lineBGs_[kLineZoom];
    QWidget* strengthLine = lineBGs_[kLineStrength];
    locationXProgressView_ = new ProgressView(xLine);
    locationXSizeView_ = field(xLine, -1, 1, 2, 0.1);
    locationYProgressView_ = new ProgressView(yLine);
    locationYSizeView_ = field(yLine, -1, 1, 2, 0.1);
    zoomXLbl_ = label(zoomLine, false, 153);
    zoomXLbl_->setText(QStringLiteral("X"));
    zoomXSizeView_ = field(zoomLine, 0, 2, 3, 0.01);
    zoomContactBtn_ = imageButton(zoomLine, QStringLiteral("ic_checker_lock_on"));
    zoomYLbl_ = label(zoomLine, false, 153);
    zoomYLbl_->setText(QStringLiteral("Y"));
    zoomYSizeView_ = field(zoomLine, 0, 2, 3, 0.01);
    strenghtProgressView_ = new ProgressView(strengthLine);
    strenghtSizeView_ = field(strengthLine, 0, 1, 3, 0.01);
    invertBGView_ = new QWidget(infoContendView_);
    invertBtn_ = imageButton(invertBGView_, QStringLiteral("ic_checker_unselect"));
    invertLbl_ = label(invertBGView_, false, 222);
    headerBGView_->installEventFilter(this);
    deleteBtn_->hide();

    // Sliders: the field follows, the delegate hears the mask's value with the state plus one.
    for (bool x : {true, false}) {
        ProgressView* slider = x ? locationXProgressView_ : locationYProgressView_;
        SizeInputView* input = x ? locationXSizeView_ : locationYSizeView_;
        // The axis and the partner control are captured by value, because they are locals of the
        // loop and the handler outlives them.
        slider->setValueHander([this, x, input](int phase, float s) {
            // Maps the slider's 0 to 1 onto −1 to 1: a slider at 0.75 gives 0.5, the middle gives
            // 0.
            const double value = double(2 * s - 1);
            input->setSize(value);
            locationReported(x, value, dragStateFromPhase(phase));
        });
        input->setValueHandle([this, x, slider](SizeInputView* view, unsigned phase) {
            // The inverse mapping: a field value of 0.5 puts the slider at (0.5 + 1) * 0.5 = 0.75.
            slider->setCurrentValue(float((view->size() + 1) * 0.5));
            locationReported(x, view->size(), dragStateFromPhase(phase));
        });
    }
    strenghtProgressView_->setValueHander([this](int phase, float s) {
        strenghtSizeView_->setSize(s);
        // The controls work in 0 to 1 and the delegate in 0 to 20, so a slider at 0.25 reports 5.
        strengthReported(double(20 * s), dragStateFromPhase(phase));
    });
    strenghtSizeView_->setValueHandle([this](SizeInputView* view, unsigned phase) {
        strenghtProgressView_->setCurrentValue(float(view->size()));
        // The size is narrowed to float before scaling, as the slider's fraction is, so the same
        // fraction reports the same strength from either control.
        strengthReported(double(20 * float(view->size())), dragStateFromPhase(phase));
    });
    zoomXSizeView_->setValueHandle([this](SizeInputView*, unsigned phase) { zoomReported(true, phase); });
    zoomYSizeView_->setValueHandle([this](SizeInputView*, unsigned phase) { zoomReported(false, phase); });

    connect(expandBtn_, &QPushButton::clicked, this, [this] {
        setIsExpand(!isExpand());
        if (mask_) {
            // The map is read, extended and set back whole, so the other custom entries survive.
            QVariantMap custom = mask_->customParameter();
            custom.insert(QStringLiteral("sourceExpandKey"), isExpand() ? QStringLiteral("YES") : QStringLiteral("NO"));
            mask_->setCustomParameter(custom);
        }
        callExpandUpdate();
    });
    connect(deleteBtn_, &QPushButton::clicked, this, [this] { callDelete(); });
    connect(visiableBtn_, &QPushButton::clicked, this, [this] {
        if (mask_) {
            MaskWrite write(source().get(), mask_.get());
            mask_->setFilterHidden(!mask_->isFilterHidden());
        }
        // The icon is read from the mask, so it has to follow the flip. The callback comes last
        // and finds both up to date.
        showVisibility();
        callVisiableUpdate();
    });
    connect(invertBtn_, &QPushButton::clicked, this, [this] {
        if (mask_) {
            MaskWrite write(source().get(), mask_.get());
            mask_->setInvertMask(!mask_->invertMask());
        }
        showInvert();
        if (delegate_)
            delegate_->effectEditMaskViewDidUpdateInvertStatus(this);
    });
    connect(zoomContactBtn_, &QPushButton::clicked, this, [this] {
        setZoomLocked(!zoomLocked_);
        // Only a click stores the lock. setMaskFilter reads it back under the same key when the
        // mask is shown again.
        if (mask_)
            VideoEditsManager::manager().setExpandStatus(zoomLocked_, zoomLockKey(*mask_));
    });
    // Needs the body, the divider and the expand button to exist already, as it shows and repaints
    // them.
    setIsExpand(true);
    // Registered with this row as owner, which is what the destructor uses to remove it.
    foundation::NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(uikit::kLocalizedLanguageUpdateNotificationKey),
        [this](const foundation::Notification&) { updateLanguage(); }, nullptr, this);
    updateLanguage();
}

// The language observer captures this row, so it must be removed before the row goes, or a later
// notification would call into a destroyed object.
EffectEditMaskView::~EffectEditMaskView()
{
    foundation::NotificationCenter::defaultCenter().removeObserversOwnedBy(this);
}

// Both the click that stores the lock and setMaskFilter use this key, so a change of format loses
// the remembered locks. An ID of "abc" gives "abc-zoomLocked".
QString EffectEditMaskView::zoomLockKey(const VEMaskFilter& mask)
{
    return QStringLiteral("%1-%2").arg(mask.sourceID(), QStringLiteral("zoomLocked"));
}

QPointF EffectEditMaskView::resetZoom(const VESource* rowSource, const VEMaskFilter& mask)
{
    // The cast gives null for a null source as well as for another kind of source, so rowSource
    // can be dereferenced after the check.
    const auto* maskClip = dynamic_cast<const VEMaskFilter*>(rowSource);
    if (!maskClip)
        return {1, 1};
    const auto project = rowSource->project();
    // Without a project the default QSizeF has negative sides, which the size test below catches.
    const QSizeF canvas = project ? project->videoSize() : QSizeF();
    const QSizeF picture = mask.maskImage().size();
    // Without a mask picture (or a canvas) there is nothing to fit: 1 and 1.
    if (picture.width() <= 0 || picture.height() <= 0 || canvas.width() <= 0 || canvas.height() <= 0)
        return {1, 1};
    const double k = std::min(canvas.width() / picture.width(), canvas.width() / picture.height());
    return {picture.width() * k / canvas.width(), picture.height() * k / canvas.height()};
}

// Shares ownership of the mask. A null mask is stored too, but then the widgets keep what they
// showed before.
void EffectEditMaskView::setMaskFilter(std::shared_ptr<VEMaskFilter> mask)
{
    mask_ = std::move(mask);
    if (!mask_)
        return;
    setZoomLocked(VideoEditsManager::manager().isExpandForKey(zoomLockKey(*mask_)));
    // The last built-in shape whose picture name the mask's file carries names it.
    const QString file = QFileInfo(mask_->maskStoredImagePath()).fileName();
    for (const QVariant& entry : MaskDataManager::manager().maskInfoArr) {
        const QVariantMap map = entry.toMap();
        const QString picture = map.value(QStringLiteral("maskImg")).toString();
        // The empty test is needed because contains() is true for an empty string, so an entry
        // without a picture name would match every file.
        if (!picture.isEmpty() && file.contains(picture)) {
            const QString name = map.value(QStringLiteral("name")).toString();
            typeLbl_->setText(name.isEmpty() ? QString() : uikit::localizedString(name));
        }
    }
    showVisibility();
    showValues();
    showInvert();
}

// Reads mask_ without a check, so call it only with a mask set. It applies the inverse of the
// handlers' scaling: a position of −0.5 puts the slider at 0.25, and the strength is divided by
// 20.
void EffectEditMaskView::showValues()
{
    locationXProgressView_->setCurrentValue((mask_->x() + 1) * 0.5f);
    locationXSizeView_->setSize(mask_->x());
    locationYProgressView_->setCurrentValue((mask_->y() + 1) * 0.5f);
    locationYSizeView_->setSize(mask_->y());
    zoomXSizeView_->setSize(mask_->scaleX());
    zoomYSizeView_->setSize(mask_->scaleY());
    strenghtProgressView_->setCurrentValue(mask_->blurStrength() / 20);
    strenghtSizeView_->setSize(mask_->blurStrength() / 20);
}

// A row without a mask shows the "on" icon.
void EffectEditMaskView::showVisibility()
{
    setButtonImage(visiableBtn_, mask_ && mask_->isFilterHidden() ? QStringLiteral("ic_axis_show_off")
                                                                  : QStringLiteral("ic_axis_show_on"));
}

void EffectEditMaskView::showInvert()
{
    setButtonImage(invertBtn_, mask_ && mask_->invertMask() ? QStringLiteral("ic_checker_selected")
                                                            : QStringLiteral("ic_checker_unselect"));
}

// Hiding infoContendView_ takes its lines and the invert box with it, as they are its children.
// The divider belongs to contendView_ and must be switched separately.
void EffectEditMaskView::setIsExpand(bool expand)
{
    VideoEdit_EffectItem::setIsExpand(expand);
    infoContendView_->setVisible(expand);
    lineView_->setVisible(expand);
    setButtonImage(expandBtn_, expand ? QStringLiteral("effect_On") : QStringLiteral("effect_Off"));
}

// Changes only the flag and the icon. It neither stores the lock nor alters the zoom fields, so
// setMaskFilter can call it while loading a mask.
void EffectEditMaskView::setZoomLocked(bool locked)
{
    zoomLocked_ = locked;
    setButtonImage(zoomContactBtn_, locked ? QStringLiteral("ic_checker_lock_on") : QStringLiteral("ic_checker_lock_off"));
}

void EffectEditMaskView::locationReported(bool x, double value, int state)
{
    if (!delegate_)
        return;
    if (x)
        delegate_->effectEditMaskViewDidUpdateLocationX(this, value, state);
    else
        delegate_->effectEditMaskViewDidUpdateLocationY(this, value, state);
}

void EffectEditMaskView::strengthReported(double value, int state)
{
    if (delegate_)
        delegate_->effectEditMaskViewDidUpdateStrength(this, value, state);
}

void EffectEditMaskView::reportScaleXY(double x, double y, int state)
{
    if (delegate_)
        delegate_->effectEditMaskViewDidUpdateScaleXY(this, x, y, state);
}

// Moves the other field by the edited field's change since the gesture began, scaled by the
// starting X / Y ratio. With X 1 and Y 0.5 the ratio is 2: raising X to 1.2 sets Y to 0.2 / 2 +
// 0.5 = 0.6, and raising Y to 0.6 sets X to 2 * 0.1 + 1 = 1.2.
void EffectEditMaskView::zoomReported(bool xField, unsigned phase)
{
    SizeInputView* edited = xField ? zoomXSizeView_ : zoomYSizeView_;
    SizeInputView* other = xField ? zoomYSizeView_ : zoomXSizeView_;
    // Later phases of the gesture compute from these three values, so a gesture must open with
    // phase 0.
    if (phase == 0) {
        staticValue_ = other->size();
        beginValue_ = edited->size();
        // A zoom of 0 in either field leaves no proportion to keep (0 for none).
        beginAspect_ = zoomYSizeView_->size() > 0 ? zoomXSizeView_->size() / zoomYSizeView_->size() : 0;
    }
    const int state = dragStateFromPhase(phase);
    if (zoomLocked_ && beginAspect_ > 0) {
        const double follow = xField ? (edited->size() - beginValue_) / beginAspect_ + staticValue_
                                     : beginAspect_ * (edited->size() - beginValue_) + staticValue_;
        // The result may leave the range: from X 1 and Y 1.5, X at 1.5 asks for Y 2.25 and gets 2.
        // As each step starts from the stored values, moving X back restores the proportion.
        other->setSize(std::clamp(follow, other->minSize(), other->maxSize()));
    }
    if (!delegate_)
        return;
    // With the lock on both values are reported, even when there was no proportion to keep and the
    // other field stayed put.
    if (zoomLocked_)
        reportScaleXY(zoomXSizeView_->size(), zoomYSizeView_->size(), state);
    else if (xField)
        delegate_->effectEditMaskViewDidUpdateScaleX(this, edited->size(), state);
    else
        delegate_->effectEditMaskViewDidUpdateScaleY(this, edited->size(), state);
}

// Plays a reset as one complete gesture: the old value is reported as began and changed, then the
// controls move and the new value is reported as ended.
void EffectEditMaskView::refreshBtnClicked(Line line)
{
    switch (line) {
    case kLineZoom: {
        // Read before the fields are overwritten, because the first two reports must carry the old
        // zoom.
        const double x = zoomXSizeView_->size(), y = zoomYSizeView_->size();
        reportScaleXY(x, y, EditDragStateBegan);
        reportScaleXY(x, y, EditDragStateChanged);
        const QPointF zoom = mask_ ? resetZoom(source().get(), *mask_) : QPointF(1, 1);
        zoomXSizeView_->setSize(zoom.x());
        zoomYSizeView_->setSize(zoom.y());
        // Both axes go out together whatever the lock says, since a reset changes both.
        reportScaleXY(zoomXSizeView_->size(), zoomYSizeView_->size(), EditDragStateEnded);
        break;
    }
    case kLineLocationX:
    case kLineLocationY: {
        const bool x = line == kLineLocationX;
        SizeInputView* input = x ? locationXSizeView_ : locationYSizeView_;
        locationReported(x, input->size(), EditDragStateBegan);
        locationReported(x, input->size(), EditDragStateChanged);
        (x ? locationXProgressView_ : locationYProgressView_)->setCurrentValue(0.5f);
        // Field 0 and slider 0.5 are the same centred position, as 2 * 0.5 - 1 = 0.
        input->setSize(0);
        locationReported(x, input->size(), EditDragStateEnded);
        break;
    }
    case kLineStrength: {
        // The old strength is taken from the slider's fraction, scaled to 0 to 20 like the other
        // strength reports.
        const double before = double(strenghtProgressView_->currentValue() * 20);
        strengthReported(before, EditDragStateBegan);
        strengthReported(before, EditDragStateChanged);
        strenghtSizeView_->setSize(0);
        strenghtProgressView_->setCurrentValue(0);
        strengthReported(0, EditDragStateEnded);
        break;
    }
    }
}

// Shows the delete or reset button while the pointer is inside its area. Qt sends no Leave to a
// widget when the pointer moves onto its child, so the button stays up while it is being clicked.
// Events are passed on, not consumed.
bool EffectEditMaskView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
        const bool entered = event->type() == QEvent::Enter;
        if (watched == headerBGView_)
            deleteBtn_->setVisible(entered);
        for (int line = 0; line < 4; ++line)
            if (watched == lineBGs_[line])
                refreshBtns_[line]->setVisible(entered);
    }
    return VideoEdit_EffectItem::eventFilter(watched, event);
}

// Runs at the end of the constructor and again on each language notification, so it must stay
// repeatable: titles are built from the stored key, not from the current text.
void EffectEditMaskView::updateLanguage()
{
    for (QLabel* title : lineLbls_)
        title->setText(uikit::localizedString(title->property("titleKey").toString()) + QStringLiteral(":"));
    invertLbl_->setText(uikit::localizedString(QStringLiteral("Invert Mask")));
    for (QPushButton* reset : refreshBtns_)
        reset->setToolTip(uikit::localizedString(QStringLiteral("Reset")));
}

void EffectEditMaskView::resizeEvent(QResizeEvent* event)
{
    VideoEdit_EffectItem::resizeEvent(event);
    const int w = width();
    contendView_->setGeometry(rect());
    headerBGView_->setGeometry(0, 0, w, kHeaderHeight);
    expandBtn_->setGeometry(6, 4, 20, 20);
    typeImg_->setGeometry(30, 4, 20, 20);
    typeLbl_->setGeometry(54, 4, w - 54 - 60, 20);
    deleteBtn_->setGeometry(w - 52, 4, 20, 20);
    visiableBtn_->setGeometry(w - 28, 4, 20, 20);
    lineView_->setGeometry(0, kHeaderHeight, w, 1);
    // The body is 218 - 28 - 1 = 189 high. Its five lines need 4 + 5 * 36 = 184, so another line
    // or a taller one means raising kExpandedHeight.
    infoContendView_->setGeometry(0, kHeaderHeight + 1, w, kExpandedHeight - kHeaderHeight - 1);
    infoBGView_->setGeometry(infoContendView_->rect());
    const int fieldsLeft = kMargin + kLabelWidth;
    const int resetLeft = w - kMargin - 20;
    for (int line = 0; line < 4; ++line) {
        lineBGs_[line]->setGeometry(0, 4 + line * kLineHeight, w, kLineHeight);
        lineLbls_[line]->setGeometry(kMargin, 6, kLabelWidth, 24);
        refreshBtns_[line]->setGeometry(resetLeft, 8, 20, 20);
    }
    // Laid out from the right edge: at a width of 300 the reset starts at 270, the field at 206
    // and the slider spans 74 to 200.
    const int inputLeft = resetLeft - 4 - 60;
    for (auto [slider, input] : {std::pair{locationXProgressView_, locationXSizeView_},
                                 std::pair{locationYProgressView_, locationYSizeView_},
                                 std::pair{strenghtProgressView_, strenghtSizeView_}}) {
        slider->setGeometry(fieldsLeft, 6, std::max(30, inputLeft - 6 - fieldsLeft), 24);
        input->setGeometry(inputLeft, 6, 60, 24);
    }
    // The two zoom fields share what the captions (14 each) and the lock (24) leave. At a width of
    // 300 that is (270 - 4 - 74 - 28 - 24) / 2 = 70 each, ending at 266, 4 short of the reset.
    const int zoomField = std::max(44, (resetLeft - 4 - fieldsLeft - 2 * 14 - 24) / 2);
    zoomXLbl_->setGeometry(fieldsLeft, 6, 14, 24);
    zoomXSizeView_->setGeometry(fieldsLeft + 14, 6, zoomField, 24);
    zoomContactBtn_->setGeometry(fieldsLeft + 14 + zoomField, 6, 24, 24);
    zoomYLbl_->setGeometry(fieldsLeft + 14 + zoomField + 24, 6, 14, 24);
    zoomYSizeView_->setGeometry(fieldsLeft + 2 * 14 + zoomField + 24, 6, zoomField, 24);
    // Takes the fifth line slot, below the four that have a reset.
    invertBGView_->setGeometry(0, 4 + 4 * kLineHeight, w, kLineHeight);
    invertBtn_->setGeometry(kMargin, 8, 20, 20);
    invertLbl_->setGeometry(kMargin + 26, 6, w - 2 * kMargin - 26, 24);
}
