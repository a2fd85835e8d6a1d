/*
 * Builds the strip of tool buttons from one table and keeps each button's enabled flag, picture
 * and tooltip in line with a small integer state. Clicks go through buttonClicked, which settles
 * toggles and zoom limits and then hands one command number to clickHandle; slider reports go
 * through sliderChanged to sliderHandle. The clip, the playhead and the project feed setOperation
 * from their setters, while notifications about the undo history and the language refresh the bar
 * by themselves. The operation number is also the index into buttons_ and states_, so the table,
 * the arrays and the switch must agree on it.
 */
#include "editor/EditToolBar.h"

#include "uikit/EditImages.h"
#include "editor/EditToolRules.h"
#include "editing/VEUndoRedoManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "shell/KeyCodes.h"
#include "uikit/VESmallAuidoTableView.h"
#include "uikit/Localized.h"
#include "uikit/ProgressView.h"

#include "Core/Project/VEProject.h"
#include "Core/Project/VESource.h"

#include <QPointer>
#include <QStyle>
#include <QToolButton>

#include <algorithm>

namespace {
// The number is used as an index into buttons_ and states_, which have 18 slots, so a new row must
// stay within 1 to 17 or the arrays and the range checks must grow with it.
struct Operation {
    int number;
    const char* outlet;
    const char* image;  // base name; empty: the image does not follow the state
    const char* toolTip;
    const char* text;   // shown while the image is missing
};

// In the bar's order, left to right.
const Operation kOperations[] = {
    {1, "deleteBtn", "ic_toolbar_delect_", "Delete (⌫)", "Delete"},
    {2, "undoBtn", "ic_toolbar_shangyibu_", "Undo (⌘Z)", "Undo"},
    {3, "redoBtn", "ic_toolbar_xiayibu_", "Redo (⇧⌘Z)", "Redo"},
    {4, "cutBtn", "ic_toolbar_jiandao_", "Split (⌘ B)", "Split"},
    {5, "separateBtn", "ic_toolbar_separate_", "Separate Video and Audio", "Separate"},
    {6, "linkSourceBtn", "ic_sidebar_linkSource_", "Link Clips", "Link"},
    {8, "transitionBtn", "ic_sidebar_transitions_", "Add Transition", "Transition"},
    {9, "dynamicBtn", "ic_toolbar_dynamic_", "Add Animation", "Animation"},
    {10, "mosaicBtn", "ic_toolbar_mosaic_", "Add Mosaic", "Mosaic"},
    {11, "backgroundBtn", "ic_toolbar_backgorund_", "Add Background", "Background"},
    {12, "detailZoomBtn", "ic_toolbar_orientate_", "Locate to The Rule", "Locate"},
    {13, "adaptBtn", "ic_toolbar_adapt_", "Zoom to Fit Timeline (⇧Z)", "Fit"},
    {14, "decreaseBtn", "ic_toolbar_narrow_", "Zoom Out (⌘-)", "−"},
    {15, "increaseBtn", "ic_toolbar_amplification_", "Zoom In (⌘+)", "+"},
    {16, "audioBtn", "", "Audio Table", "Meter"},
    {17, "markBtn", "", "Add Mark (M)", "Mark"},
};

// Searches the table and gives null for a number without a row, such as 7, so callers test the
// result.
const Operation* operationOf(int number)
{
    for (const Operation& operation : kOperations)
        if (operation.number == number)
            return &operation;
    return nullptr;
}

// Reads the link state back from the suffix of the image name. The base name
// ic_sidebar_linkSource_ contains none of the three suffixes, so ic_sidebar_linkSource_nor can
// match just "nor" and gives "Add Link".
QString linkToolTip(const QString& imageName)
{
    if (imageName.contains(QLatin1String("ash")))
        return uikit::localizedString(QStringLiteral("Link Clips"));
    if (imageName.contains(QLatin1String("nor")))
        return uikit::localizedString(QStringLiteral("Add Link"));
    if (imageName.contains(QLatin1String("sel")))
        return uikit::localizedString(QStringLiteral("Remove Link"));
    return QString();
}

// A guarded pointer: if the bar is destroyed along with a window that held it, this reads null and
// toolBar() makes a new one instead of returning a dead address.
QPointer<EditToolBar>& sharedBar()
{
    static QPointer<EditToolBar> bar;
    return bar;
}

constexpr int kButtonWidth = 30;
constexpr int kButtonGap = 6;
constexpr int kSliderWidth = 120;
} // namespace

// The bar is made without a parent. A window that shows it has to reparent it, and has to take it
// out again before being destroyed, because Qt deletes children with their parent.
EditToolBar* EditToolBar::toolBar()
{
    if (!sharedBar())
        sharedBar() = new EditToolBar;
    return sharedBar();
}

EditToolBar::EditToolBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("EditToolBar"));
    setFixedHeight(kHeight);
    // Every slot starts as disabled, so a state read before the first setOperation already means
    // "not usable".
    std::fill(std::begin(states_), std::end(states_), -1);
    for (const Operation& operation : kOperations) {
        auto* button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(operation.outlet));
        button->setAutoRaise(true);
        button->setProperty("operation", operation.number);
        // This lookup decides whether the button needs a text label in place of a picture; the
        // icon itself is put on later by setOperation.
        const QIcon icon = editimages::named(QString::fromLatin1(operation.image) + QStringLiteral("nor"));
        if (icon.isNull())
            button->setText(uikit::localizedString(QString::fromUtf8(operation.text)));
        button->setStyleSheet(QStringLiteral("QToolButton { color: rgba(255, 255, 255, 222); font-size: 11px; "
                                             "border: none; border-radius: 4px; padding: 0 3px; }"
                                             "QToolButton:disabled { color: rgba(255, 255, 255, 70); }"
                                             "QToolButton:hover { background: rgba(255, 255, 255, 20); }"
                                             "QToolButton[selected=\"true\"] { background: rgba(255, 255, 255, 51); }"));
        const int number = operation.number;
        connect(button, &QToolButton::clicked, this, [this, number] { buttonClicked(number); });
        buttons_[number] = button;
    }
    seplineView_ = new QWidget(this);
    seplineView_->setStyleSheet(QStringLiteral("background: rgba(255, 255, 255, 51);"));
    smallAudioContentView_ = new QWidget(this);
    smallAudioContentView_->setObjectName(QStringLiteral("smallAudioContentView"));
    smallAudioContentView_->setAttribute(Qt::WA_StyledBackground, true);
    audioDBView_ = new VESmallAuidoTableView(smallAudioContentView_);
    slider_ = new ProgressView(this);
    // The slider and notification blocks hold this guarded pointer, so a call that comes after the
    // bar is destroyed does nothing.
    QPointer<EditToolBar> self(this);
    slider_->setValueHander([self](int state, float value) {
        if (self)
            self->sliderChanged(value, state);
    });

    setUndoEnabled(false);
    setRedoEnabled(false);
    // Before any project is known, the zoom, transition, animation, mosaic and background buttons
    // start enabled, while delete, split, separate and link, which act on clips, start disabled.
    for (int number : {12, 13, 14, 15, 8, 9, 10, 11})
        setOperation(number, 0);
    for (int number : {1, 4, 5, 6})
        setOperation(number, -1);
    setOperation(16, 0);
    setOperation(17, 0);
    // A negative time stands for a playhead that is not known yet. No clip is set at this point,
    // so the call stores the time and leaves the split button as it is.
    setCurrentTime(-1);
    setTimeSliderValue(0.5);
    auto& center = foundation::NotificationCenter::defaultCenter();
    center.addObserver(
        VEUndoRedoManager::kStatusChangeNotification,
        [self](const foundation::Notification&) {
            if (self)
                self->updateUndoRedoStatus();
        },
        nullptr, this);
    center.addObserver(
        QString::fromLatin1(uikit::kLocalizedLanguageUpdateNotificationKey),
        [self](const foundation::Notification&) {
            if (self)
                self->updateLanguage();
        },
        nullptr, this);
    // Comes last because it walks the finished buttons, gives them their tooltips and lays them
    // out.
    updateLanguage();
}

EditToolBar::~EditToolBar()
{
    // Both observers were registered with this bar as their owner, so one call removes them.
    foundation::NotificationCenter::defaultCenter().removeObserversOwnedBy(this);
}

// Adds two names the table does not give: 7 has no row, and the row of 16 has an empty image. 17
// and numbers out of range give an empty string.
QString EditToolBar::imageNameWithOperation(int number)
{
    if (number == 7)
        return QStringLiteral("ic_toolbar_point_");
    if (number == 16)
        return QStringLiteral("ic_toolbar_audio_");
    if (number >= 1 && number <= 15)
        if (const Operation* operation = operationOf(number))
            return QString::fromLatin1(operation->image);
    return QString();
}

// Everything except 0 and 1 maps to "ash", so all negative states look the same.
QString EditToolBar::imageSuffixForState(int state)
{
    if (state == 0)
        return QStringLiteral("nor");
    if (state == 1)
        return QStringLiteral("sel");
    return QStringLiteral("ash");
}

// The range check protects the array access. A number in range can still give null, as 7 does, so
// callers must test the result.
QToolButton* EditToolBar::button(int number) const
{
    return number >= 1 && number <= 17 ? buttons_[number] : nullptr;
}

int EditToolBar::operationState(int number) const
{
    return button(number) ? states_[number] : -1;
}

// Records the state, enables the button for 0 and above, and then picks the picture by state:
// operation 4 with state -1 asks for ic_toolbar_jiandao_ash. A number without a button is ignored.
void EditToolBar::setOperation(int number, int state)
{
    QToolButton* target = button(number);
    if (!target)
        return;
    states_[number] = state;
    target->setEnabled(state >= 0);
    // For the meter and mark buttons just the stored state and the enabled flag change here; they
    // get no state picture and no selected look.
    if (number == 16 || number == 17)
        return;
    const QString image = imageNameWithOperation(number) + imageSuffixForState(state);
    // Stored even when no picture is found, because isOperationEditing(11) and the link tooltip
    // read the state back from this name.
    target->setProperty("imageName", image);
    const QIcon icon = editimages::named(image);
    if (!icon.isNull())
        target->setIcon(icon);
    // Without images the selected look is a lit background.
    target->setProperty("selected", state == 1);
    // Qt evaluates the [selected="true"] style rule when a widget is polished, so a changed
    // property does not show until the button is polished again.
    target->style()->unpolish(target);
    target->style()->polish(target);
    if (number == 6)
        target->setToolTip(linkToolTip(image));
}

bool EditToolBar::isOperationEditing(int number) const
{
    if (number == 11)
        return buttons_[11]->property("imageName").toString().contains(QLatin1String("sel"));
    if (number == 17)
        return buttons_[17]->isEnabled();
    return false;
}

void EditToolBar::setTimeSliderValue(double value)
{
    // Holds the value within 0 and 1, so a step past the end stops there: 0.95 plus one zoom step
    // of 1/11 gives 1.
    timeSliderValue_ = std::clamp(value, 0.0, 1.0);
    slider_->setCurrentValue(float(timeSliderValue_));
}

void EditToolBar::setUndoEnabled(bool enabled)
{
    undoEnabled_ = enabled;
    setOperation(2, enabled ? 0 : -1);
}

void EditToolBar::setRedoEnabled(bool enabled)
{
    redoEnabled_ = enabled;
    setOperation(3, enabled ? 0 : -1);
}

void EditToolBar::updateUndoRedoStatus()
{
    const VEUndoRedoManager& history = VEUndoRedoManager::shareInstance();
    setOperation(2, history.canUndo() ? 0 : -1);
    setOperation(3, history.canRedo() ? 0 : -1);
}

void EditToolBar::updateSplitState()
{
    // Without a clip the button keeps its state; setSource is what disables it when the clip goes.
    if (source_)
        setOperation(4, EditToolRules::canSplit(*source_, currentTime_) ? 0 : -1);
}

void EditToolBar::setCurrentTime(double seconds)
{
    currentTime_ = seconds;
    // Whether a clip can be split depends on the playhead, so each new time judges it again.
    updateSplitState();
}

void EditToolBar::setSource(const std::shared_ptr<VESource>& source)
{
    source_ = source;
    slider_->setEnabled(true);
    // Transition, animation and mosaic stay enabled with or without a clip.
    for (int number : {8, 9, 10})
        setOperation(number, 0);
    if (!source) {
        for (int number : {1, 4, 5})
            setOperation(number, -1);
    } else {
        setOperation(1, 0);
        updateSplitState();
        setOperation(5, EditToolRules::canSeparateAudio(*source) ? 0 : -1);
    }
    // Must come after the setEnabled(true) above: it decides again from the project's content and
    // disables the slider when the project has no clips.
    projectSourcesUpdated();
}

void EditToolBar::projectSourcesUpdated()
{
    // The project is held weakly, so one that has gone away counts as empty and disables the same
    // buttons.
    const std::shared_ptr<VEProject> project = project_.lock();
    const bool any = project &&
        (!project->annotations().empty() || !project->assetClips().empty() || !project->filterSources().empty());
    for (int number : {12, 13, 14, 15, 17})
        setOperation(number, any ? 0 : -1);
    slider_->setEnabled(any);
}

void EditToolBar::updateLanguage()
{
    for (const Operation& operation : kOperations) {
        QToolButton* button = buttons_[operation.number];
        button->setToolTip(keycodes::withDesktopKeyNames(uikit::localizedString(QString::fromUtf8(operation.toolTip))));
        // A button without its picture shows its name, in the language chosen now.
        if (!button->text().isEmpty())
            button->setText(uikit::localizedString(QString::fromUtf8(operation.text)));
    }
    // The loop has just given the link button its tooltip from the table, but its real one depends
    // on its state, so it is set once more from the image name.
    buttons_[6]->setToolTip(linkToolTip(buttons_[6]->property("imageName").toString()));
    // Names of another length take other widths.
    layoutButtons();
}

// Turns a click into one command for clickHandle. Plain buttons send their own number, the two
// toggles (11 and 16) send it when switched on and 0 when switched off, and a zoom button at its
// limit sends 0.
void EditToolBar::buttonClicked(int number)
{
    // A click on any other button switches the background toggle off first; its own click needs
    // the old state to decide which way to go.
    if (number != 11)
        setOperation(11, 0);
    unsigned command = 0;
    switch (number) {
    case 1: case 2: case 3: case 4: case 5: case 6: case 8: case 9: case 10: case 12: case 13: case 17:
        command = unsigned(number);
        break;
    case 11:
        if (isOperationEditing(11)) {
            setOperation(11, 0);
            command = 0;
        } else {
            setOperation(11, 1);
            command = 11;
        }
        break;
    case 14:
        // At 0 there is nothing left to zoom out, so the command stays 0 and the unchanged value
        // is set again on the slider. The zoom-in case below does the same at 1.
        if (timeSliderValue_ > 0)
            command = 14;
        else
            setTimeSliderValue(timeSliderValue_);
        break;
    case 15:
        if (timeSliderValue_ < 1)
            command = 15;
        else
            setTimeSliderValue(timeSliderValue_);
        break;
    case 16:
        isShowAudio_ = !isShowAudio_;
        // Only the frame: the meter and its bars inside keep their own looks.
        smallAudioContentView_->setStyleSheet(
            isShowAudio_ ? QStringLiteral("#smallAudioContentView { background: rgba(255, 255, 255, 51); border-radius: 4px; }")
                         : QString());
        command = isShowAudio_ ? 16 : 0;
        // Both values are 0 or above, so the meter button stays enabled whether the meter is shown
        // or not.
        setOperation(16, isShowAudio_ ? 1 : 0);
        break;
    default:
        break;
    }
    if (clickHandle)
        clickHandle(command);
}

void EditToolBar::resetDBValue()
{
    audioDBView_->resetDBValue();
}

// Remembers the value at mouse-down and sends it with each later report, so the receiver knows
// where the drag began. A drag from 0.3 to 0.6 ends with sliderHandle(0.6, 0.3, 2).
void EditToolBar::sliderChanged(double value, int state)
{
    setTimeSliderValue(value);
    if (state == 0)
        startSliderValue_ = value;
    if (sliderHandle)
        sliderHandle(value, startSliderValue_, state);
}

void EditToolBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutButtons();
}

// Places one part from the left edge rightwards and the other from the right edge leftwards, so a
// wider window adds its space between the two.
void EditToolBar::layoutButtons()
{
    const int h = 28;
    const int y = (kHeight - h) / 2;
    // Picture buttons are 30 wide. A button that shows its name grows to fit the text, which is
    // why a language change needs a new layout.
    auto widthOf = [](QToolButton* button) {
        return button->icon().isNull() ? std::max(kButtonWidth, button->sizeHint().width()) : kButtonWidth;
    };
    int x = 20;
    for (int number : {1, 2, 3, 4, 5}) {
        buttons_[number]->setGeometry(x, y, widthOf(buttons_[number]), h);
        x += buttons_[number]->width() + kButtonGap;
    }
    // The separator stands 20 right of the separate button.
    seplineView_->setGeometry(buttons_[5]->geometry().right() + 1 + 20, 13, 1, 16);
    // QRect::right() is the last pixel inside, hence the extra 1 above. With five picture buttons
    // the separate button ends at 193, the separator stands at 214 and this group starts at 235.
    x = seplineView_->x() + 1 + 20;
    for (int number : {6, 8, 9, 10, 11}) {
        buttons_[number]->setGeometry(x, y, widthOf(buttons_[number]), h);
        x += buttons_[number]->width() + kButtonGap;
    }
    // The zoom group and the meter keep to the right edge.
    int right = width() - 20;
    for (int number : {17, 16}) {
        right -= widthOf(buttons_[number]);
        buttons_[number]->setGeometry(right, y, widthOf(buttons_[number]), h);
        right -= kButtonGap;
    }
    // The meter view is 40 wide, so these 44 plus the gap already taken off leave 10 free before
    // the meter button.
    right -= 44;
    smallAudioContentView_->setGeometry(right, y + 4, 40, h - 8);
    audioDBView_->setGeometry(smallAudioContentView_->rect());
    right -= kButtonGap + widthOf(buttons_[15]);
    buttons_[15]->setGeometry(right, y, widthOf(buttons_[15]), h);
    // Leaves 2 between the slider and the zoom-in button. The loop below then puts zoom-out, fit
    // and locate to the left of the slider, in that order.
    right -= kSliderWidth + 2;
    slider_->setGeometry(right, y + 4, kSliderWidth, h - 8);
    for (int number : {14, 13, 12}) {
        right -= kButtonGap + widthOf(buttons_[number]);
        buttons_[number]->setGeometry(right, y, widthOf(buttons_[number]), h);
    }
}
