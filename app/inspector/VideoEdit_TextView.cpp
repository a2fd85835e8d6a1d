/*
 * Lets the user edit a text clip's words, font, colours, spacing, outline and background.
 * setTextSource() fills the controls from the clip's VETextParameter. Font changes and the switch
 * of the settings section are written into that parameter here and then reported; most other edits
 * go to the delegate first, and the controls then read back what the clip holds. recordOriginal()
 * has to run before such a write, because its snapshot is what the report carries as the former
 * state. Typing is a gesture of its own: textEdited() opens it and finishEditing() closes it.
 */
#include "inspector/VideoEdit_TextView.h"

#include "inspector/EditViewsType.h"
#include "inspector/TextEditViewDelegate.h"
#include "inspector/TextFontChoice.h"
#include "inspector/Text_ColorEditView.h"
#include "inspector/InspectorButtons.h"

#include "Core/Project/VETextParameter.h"
#include "Core/Project/VETextSource.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/BottomLeftFrame.h"
#include "platform/ui/HexColor.h"
#include "platform/ui/ViewOpacity.h"
#include "uikit/BasePopView.h"
#include "uikit/CustomTextField.h"
#include "uikit/Localized.h"
#include "uikit/ProgressView.h"
#include "uikit/SizeInputView.h"
#include "uikit/SystemFontManager.h"

#include <QEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace {

using inspectorbuttons::setButtonImage;

QPushButton* textImageButton(QWidget* parent, const QString& image)
{
    return inspectorbuttons::imageButton(parent, image, QSize(16, 16));
}

constexpr int kTextMargin = 14;
constexpr int kTextRowHeight = 30;
constexpr int kTextLabelWidth = 82;
constexpr int kFieldWidth = 60;
// The sliders work with positions from 0 to 1, and these ranges scale them: tracking at position
// 0.25 is 2.5, outline thickness at 0.1 is 2.
constexpr double kKernRange = 10;
constexpr double kLineSpacingRange = 20;
constexpr double kThicknessRange = 20;
// The size slider runs from 10 to 100. The size field goes up to 1000, so a typed size can lie
// beyond the slider's end.
constexpr int kSmallestSlidSize = 10;
constexpr int kSizeSlideRange = 90;
// Alignment numbers of the four buttons, left to right (the platform's numbering).
constexpr std::array<int64_t, 4> kAlignments{0, 2, 1, 3};
// The style a new text clip has: what "Settings" off and the resets return to.
const QColor kDefaultTextColor(Qt::white);
constexpr double kDefaultKern = 1;
constexpr double kDefaultLineSpacing = 0;

QLabel* textViewLabel(QWidget* parent, bool title)
{
    auto* result = new QLabel(parent);
    result->setFont(uikit::fontWithNameOrSystem(title ? QStringLiteral("SFProText-Bold") : QStringLiteral("SFProText-Regular"), 13,
                                                title ? QFont::Bold : QFont::Normal));
    result->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, %1); background: transparent;")
                              .arg(title ? 222 : 153));
    return result;
}

void setLabelAlpha(QLabel* textViewLabel, double alpha)
{
    // The style sheet takes alpha from 0 to 255: 0.6 gives 153, the same as a fresh plain label,
    // and 0.44 gives 112.
    textViewLabel->setStyleSheet(
        QStringLiteral("color: rgba(255, 255, 255, %1); background: transparent;").arg(int(std::lround(alpha * 255))));
}

QPushButton* styleButton(QWidget* parent, const QString& text, bool checkable)
{
    auto* button = new QPushButton(text, parent);
    button->setCheckable(checkable);
    button->setStyleSheet(QStringLiteral(
        "QPushButton { background: #2B2B2B; color: rgba(255,255,255,153); border: none; border-radius: 4px; }"
        "QPushButton:checked { background: #3A3A3A; color: white; }"
        "QPushButton:disabled { color: rgba(255,255,255,60); }"));
    return button;
}

CustomTextField* hexField(QWidget* parent)
{
    auto* field = new CustomTextField(parent);
    field->setFont(uikit::fontWithNameOrSystem(QStringLiteral("SFProText-Regular"), 13, QFont::Normal));
    field->setStyleSheet(QStringLiteral(
        "QLineEdit { color: rgba(255,255,255,222); background: #444444; border: none; border-radius: 4px; padding: 0 4px; }"));
    return field;
}

double sliderOfSize(int size)
{
    // Turns a size into a slider position, the reverse of the sum in sizeFromSlider(): 55 gives 45
    // / 90 = 0.5. The result is not limited, so 190 gives 2.
    return double(size - kSmallestSlidSize) / kSizeSlideRange;
}

} // namespace

VideoEdit_TextView::VideoEdit_TextView(QWidget* parent)
    : QWidget(parent)
    , textInfoLbl_(textViewLabel(this, true))
    , textBox_(new QPlainTextEdit(this))
    , textTitleLbl_(textViewLabel(this, true))
    , fontNamePopView_(new BasePopView(this))
    , fontStylePopView_(new BasePopView(this))
    , alignmentLbl_(textViewLabel(this, false))
    , decorationLbl_(textViewLabel(this, false))
    , boldBtn_(styleButton(this, QStringLiteral("B"), true))
    , italicsBtn_(styleButton(this, QStringLiteral("I"), true))
    , underlineBtn_(styleButton(this, QStringLiteral("U"), true))
{
    // The widget is still hidden, so Qt holds the resize event back until it is shown. That
    // matters because layoutParts() uses the sections and rows, which are made further down.
    resize(280, kOwnHeight);
    textBox_->setStyleSheet(QStringLiteral("QPlainTextEdit { background: #444444; color: rgba(255,255,255,153);"
                                           " border: none; border-radius: 4px; padding: 4px; }"));
    // The filter catches the loss of focus that ends typing.
    textBox_->installEventFilter(this);
    connect(textBox_, &QPlainTextEdit::textChanged, this, [this] { textEdited(); });
    for (BasePopView* list : {fontNamePopView_, fontStylePopView_})
        list->setBoardColor(QColor(0x44, 0x44, 0x44));
    {
        QFont bold = boldBtn_->font();
        bold.setBold(true);
        boldBtn_->setFont(bold);
        QFont italic = italicsBtn_->font();
        italic.setItalic(true);
        italicsBtn_->setFont(italic);
        QFont underline = underlineBtn_->font();
        underline.setUnderline(true);
        underlineBtn_->setFont(underline);
    }
    for (QPushButton* button : {boldBtn_, italicsBtn_, underlineBtn_})
        connect(button, &QPushButton::clicked, this, [this, button] { styleButtonClicked(button); });

    // The order must match kAlignments, since the index picks both the text and the number: Center
    // is button 1 with number 2, Right is button 2 with number 1.
    static const char* const alignments[] = {"Left", "Center", "Right", "Justified"};
    for (int i = 0; i < 4; ++i) {
        auto* button = styleButton(this, uikit::localizedString(QString::fromLatin1(alignments[i])), true);
        connect(button, &QPushButton::clicked, this, [this, i] {
            if (delegate_)
                delegate_->textViewDidChangeTextAligment(this, kAlignments[size_t(i)]);
            // The click has already toggled the button by itself. Reading the clip again leaves
            // the button of the clip's alignment checked, also when the delegate changed nothing
            // or the checked button was pressed.
            readStyle();
        });
        alignmentButtons_[size_t(i)] = button;
    }

    auto makeSection = [this](Section& section, auto clicked) {
        section.view = new QWidget(this);
        section.check = textImageButton(section.view, QStringLiteral("ic_checker_selected"));
        section.title = textViewLabel(section.view, true);
        section.reset = textImageButton(section.view, QStringLiteral("ic_inspector_reset"));
        connect(section.check, &QPushButton::clicked, this, clicked);
    };
    makeSection(attribute_, [this] { attributeClicked(); });
    makeSection(stroke_, [this] { strokeClicked(); });
    makeSection(background_, [this] { backgroundClicked(); });

    // Builds one row in either of two shapes: a hex field with a colour well, or a slider with a
    // number field. The pointers of the other shape stay unused, and layoutRow() tells the shapes
    // apart by hexField.
    auto makeRow = [this](Row& row, const Section& section, bool colour, double fieldMax, unsigned resetType,
                          bool rowReset) {
        row.view = new QWidget(section.view);
        // Makes Qt send hover events to the row; the filter on the next line uses them to show and
        // hide the row's reset.
        row.view->setAttribute(Qt::WA_Hover);
        row.view->installEventFilter(this);
        row.label = textViewLabel(row.view, false);
        if (colour) {
            row.hexField = hexField(row.view);
            row.hexField->setText(QStringLiteral("#FFFFFF"));
            row.well = new Text_ColorEditView(row.view);
            // The handler outlives this call, so it captures a copy of the pointer. The rows are
            // members, so their addresses hold as long as the view does, and colorCommitted()
            // compares those addresses.
            Row* self = &row;
            connect(row.hexField, &QLineEdit::editingFinished, this, [this, self] { colorCommitted(*self); });
        } else {
            row.slider = new ProgressView(row.view);
            row.field = new SizeInputView(row.view);
            row.field->setEditOptions(30);
            row.field->setValueFormat(1);
            // The size row, with its maximum of 1000, starts at 10. The rows with maxima of 10 and
            // 20 start at 0.
            row.field->setMinSize(fieldMax > 20 ? kSmallestSlidSize : 0);
            row.field->setMaxSize(fieldMax);
        }
        if (rowReset) {
            row.reset = textImageButton(row.view, QStringLiteral("ic_inspector_reset"));
            row.reset->hide();
            connect(row.reset, &QPushButton::clicked, this, [this, resetType] { reback(resetType); });
        }
    };
    // The numbers 7 to 10 and 12 to 14 are reset types. They must agree with the cases in
    // reback(), which also hands them to the delegate. 6 and 11 reset a whole section; 14 serves
    // the background section, whose single row has no reset of its own.
    makeRow(colorRow_, attribute_, true, 0, 7, true);
    makeRow(sizeRow_, attribute_, false, 1000, 8, true);
    makeRow(kernRow_, attribute_, false, kKernRange, 10, true);
    makeRow(lineHeightRow_, attribute_, false, kLineSpacingRange, 9, true);
    makeRow(strokeColorRow_, stroke_, true, 0, 12, true);
    makeRow(strokeThickRow_, stroke_, false, kThicknessRange, 13, true);
    makeRow(fillRow_, background_, true, 0, 14, false);
    connect(attribute_.reset, &QPushButton::clicked, this, [this] { reback(6); });
    connect(stroke_.reset, &QPushButton::clicked, this, [this] { reback(11); });
    connect(background_.reset, &QPushButton::clicked, this, [this] { reback(14); });

    colorRow_.well->setSelectHandle([this](const QColor& color) {
        if (delegate_)
            delegate_->textViewDidUpdateTextColor(this, color);
        // Shows the colour the clip now holds, which need not be the one picked.
        readTextColor();
    });
    strokeColorRow_.well->setSelectHandle([this](const QColor& color) {
        if (delegate_)
            delegate_->textViewDidUpdateTextStrokeColor(this, color);
        if (auto parameter = textParameter())
            strokeColorRow_.hexField->setText(stringForColor(parameter->outlineColor()));
    });
    fillRow_.well->setSelectHandle([this](const QColor& color) {
        if (delegate_)
            delegate_->textViewDidUpdateTextBackgroundColor(this, color);
        if (auto parameter = textParameter())
            fillRow_.hexField->setText(stringForColor(parameter->fieldColor()));
    });

    sizeRow_.slider->setValueHander([this](int phase, float position) { sizeFromSlider(phase, position); });
    sizeRow_.field->setValueHandle([this](SizeInputView*, unsigned phase) { sizeFromField(phase); });
    // The slider and the field of a row drive each other. The handler of one reports the value and
    // then sets the other from the clip, leaving alone the control the user is holding. The line
    // spacing row works the same way.
    kernRow_.slider->setValueHander([this](int phase, float position) {
        if (delegate_)
            delegate_->textViewDidUpdateTextKern(this, kKernRange * position, dragStateFromPhase(phase));
        if (auto parameter = textParameter())
            kernRow_.field->setSize(parameter->kern());
    });
    kernRow_.field->setValueHandle([this](SizeInputView* field, unsigned phase) {
        if (delegate_)
            delegate_->textViewDidUpdateTextKern(this, field->size(), dragStateFromPhase(phase));
        if (auto parameter = textParameter())
            kernRow_.slider->setCurrentValue(float(parameter->kern() / kKernRange));
    });
    lineHeightRow_.slider->setValueHander([this](int phase, float position) {
        if (delegate_)
            delegate_->textViewDidUpdateTextLineHeight(this, kLineSpacingRange * position, dragStateFromPhase(phase));
        if (auto parameter = textParameter())
            lineHeightRow_.field->setSize(parameter->lineSpacing());
    });
    // The line-spacing field reports its value as its neighbour, the tracking field, does.
    lineHeightRow_.field->setValueHandle([this](SizeInputView* field, unsigned phase) {
        if (delegate_)
            delegate_->textViewDidUpdateTextLineHeight(this, field->size(), dragStateFromPhase(phase));
        if (auto parameter = textParameter())
            lineHeightRow_.slider->setCurrentValue(float(parameter->lineSpacing() / kLineSpacingRange));
    });
    // Here the field is set first and its value is what gets reported, so the number shown and the
    // number sent agree. Unlike tracking, the clip is not read back.
    strokeThickRow_.slider->setValueHander([this](int phase, float position) {
        strokeThickRow_.field->setSize(kThicknessRange * position);
        if (delegate_)
            delegate_->textViewDidUpdateTextStrokeSize(this, strokeThickRow_.field->size(), dragStateFromPhase(phase));
    });
    strokeThickRow_.field->setValueHandle([this](SizeInputView* field, unsigned phase) {
        strokeThickRow_.slider->setCurrentValue(float(field->size() / kThicknessRange));
        if (delegate_)
            delegate_->textViewDidUpdateTextStrokeSize(this, field->size(), dragStateFromPhase(phase));
    });

    // The installed families; the face list follows the shown clip.
    fontNamePopView_->setItems(TextFontChoice::validFontNames());
    fontNamePopView_->setHander([this](quint64 index) { familyChosen(index); });
    fontStylePopView_->setHander([this](quint64 index) { faceChosen(index); });

    auto& center = foundation::NotificationCenter::defaultCenter();
    // Both observers are registered with this as owner, which is how the destructor finds them
    // again.
    center.addObserver(
        QStringLiteral("VideoEditsViewScrollViewDidScrollNoti"),
        [this](const foundation::Notification&) {
            fontNamePopView_->reset();
            fontStylePopView_->reset();
        },
        nullptr, this);
    center.addObserver(
        QString::fromLatin1(uikit::kLocalizedLanguageUpdateNotificationKey),
        [this](const foundation::Notification&) { updateLanguage(); }, nullptr, this);
    // From here on the code uses the labels, buttons and rows, so it has to follow the
    // makeSection() and makeRow() calls.
    updateLanguage();
    setTextAttriEnable(true);
    setTextStrokEnable(false);
    setTextBackEnable(false);
    // Places the parts at once instead of waiting for the first resize event.
    layoutParts();
}

VideoEdit_TextView::~VideoEdit_TextView()
{
    foundation::NotificationCenter::defaultCenter().removeObserversOwnedBy(this);
}

std::shared_ptr<VETextParameter> VideoEdit_TextView::textParameter() const
{
    // Null when no clip is set; callers test for that before they read or write.
    return textSource_ ? textSource_->textParameter() : nullptr;
}

QString VideoEdit_TextView::stringForColor(const QColor& color)
{
    // An invalid or fully transparent colour reads as the word for none. The smallest visible
    // 8-bit alpha, 1 / 255, is about 0.004 and still gives a hex string.
    if (!color.isValid() || color.alphaF() < 0.001)
        return uikit::localizedString(QStringLiteral("None"));
    return ui::HexColor::hexStringWithColor(color);
}

void VideoEdit_TextView::setTextSource(std::shared_ptr<VETextSource> source)
{
    // Typing on the former clip must end before anything else changes: finishEditing() reports the
    // text still in the box, which setPlainText() below would replace with the new clip's words.
    if (typing_ && typingSource_ != source)
        finishEditing();
    // A colour popup opened for the former clip would otherwise send its pick to the new one.
    if (source != textSource_)
        for (const Row* row : {&colorRow_, &strokeColorRow_, &fillRow_})
            row->well->hidePopup();
    textSource_ = std::move(source);
    const QString text = textSource_ ? textSource_->text() : QString();
    // The editor hands the clip back after every applied keystroke: the box
    // keeps its caret when it already shows that text.
    if (text != textBox_->toPlainText()) {
        // Without the blocker, setPlainText() would reach textEdited() and could be taken for
        // typing.
        const QSignalBlocker block(textBox_);
        textBox_->setPlainText(text);
    }
    // The text textEdited() compares with; it must match the box, or the next signal would count
    // as an edit.
    shownText_ = text;
    auto parameter = textParameter();
    if (!parameter)
        return;

    // The order counts: readFont() sets the family, fillFaceList() lists that family's faces, and
    // setCurrentFontStyle() judges the bold and italic buttons by that list.
    readFont();
    fillFaceList();
    const QString face = parameter->textFont() ? TextFontChoice::faceOfFont(*parameter->textFont()) : QString();
    setCurrentFontStyle(face);
    const QStringList& faces = fontStylePopView_->items();
    // The clip's face is selected if the family has it, else Regular, else the first face.
    // currentFontStyle_ changes along with the list, as refreshWithState() builds the font from
    // it.
    if (!faces.isEmpty()) {
        if (faces.contains(face)) {
            fontStylePopView_->setIndexOfSelected(quint64(faces.indexOf(face)));
        } else if (faces.contains(QLatin1String("Regular"))) {
            setCurrentFontStyle(QStringLiteral("Regular"));
            fontStylePopView_->setIndexOfSelected(quint64(faces.indexOf(QLatin1String("Regular"))));
        } else {
            fontStylePopView_->setIndexOfSelected(0);
            setCurrentFontStyle(faces.front());
        }
    }
    isUnderline_ = parameter->textAttributed() == 2;
    underlineBtn_->setChecked(isUnderline_);

    readStyle();
    readTextColor();
    setTextAttriEnable(parameter->textAttributeEnabled());
    // Has to precede the outline block below, which tests textStrokEnable_, just as the fill line
    // tests textBackEnable_.
    setTextStrokEnable(parameter->textStrokeEnabled());
    setTextBackEnable(parameter->textBackgroundEnabled());
    kernRow_.slider->setCurrentValue(float(parameter->kern() / kKernRange));
    kernRow_.field->setSize(parameter->kern());
    lineHeightRow_.slider->setCurrentValue(float(parameter->lineSpacing() / kLineSpacingRange));
    lineHeightRow_.field->setSize(parameter->lineSpacing());
    if (textStrokEnable_) {
        strokeThickRow_.slider->setCurrentValue(float(parameter->thickness() / kThicknessRange));
        strokeThickRow_.field->setSize(kThicknessRange * strokeThickRow_.slider->currentValue());
        strokeColorRow_.well->setColor(parameter->outlineColor());
    } else {
        // An outline switched on starts black and 2 thick.
        strokeThickRow_.slider->setCurrentValue(0.1f);
        // The same 2 as slider position 0.1 of a range of 20. strokeClicked() sends the slider's
        // value and the well's colour to the delegate, so these presets become the new outline's
        // start values.
        strokeThickRow_.field->setSize(2);
        strokeColorRow_.well->setColor(Qt::black);
    }
    strokeColorRow_.hexField->setText(stringForColor(strokeColorRow_.well->color()));
    // With the background off the well is preset to black, which backgroundClicked() hands over
    // when it is switched on.
    fillRow_.well->setColor(textBackEnable_ ? parameter->fieldColor() : QColor(Qt::black));
    fillRow_.hexField->setText(stringForColor(fillRow_.well->color()));
}

void VideoEdit_TextView::readFont()
{
    // Not checked for null here; callers make sure that a parameter exists.
    auto parameter = textParameter();
    const auto& font = parameter->textFont();
    currentFontName_ = font ? TextFontChoice::familyOfFont(*font) : QString();
    const QStringList& families = fontNamePopView_->items();
    // With no family to read from the font, the one selected in the list stands in.
    if (currentFontName_.isEmpty() && !families.isEmpty())
        currentFontName_ = families[qsizetype(fontNamePopView_->indexOfSelected())];
    // The fraction is dropped, so 36.5 becomes 36. A font sized in pixels reports a point size of
    // −1 and, like a missing font, falls back to 80.
    const int size = font ? int(font->pointSizeF()) : 0;
    curFontSize_ = size > 0 ? size : 80;
    if (const qsizetype i = families.indexOf(currentFontName_); i >= 0)
        fontNamePopView_->setIndexOfSelected(quint64(i));
    sizeRow_.slider->setCurrentValue(float(sliderOfSize(curFontSize_)));
    sizeRow_.field->setSize(curFontSize_);
}

void VideoEdit_TextView::fillFaceList()
{
    fontStylePopView_->setItems(TextFontChoice::fontTypeWithName(currentFontName_));
}

void VideoEdit_TextView::setCurrentFontStyle(const QString& face)
{
    currentFontStyle_ = face;
    // The list of faces takes part in the answer: it decides which buttons can be pressed. It must
    // therefore belong to the current family before this runs.
    const auto buttons = TextFontChoice::buttonsForFace(face, fontStylePopView_->items());
    boldBtn_->setChecked(buttons.boldOn);
    boldBtn_->setEnabled(buttons.boldEnabled);
    italicsBtn_->setChecked(buttons.italicOn);
    italicsBtn_->setEnabled(buttons.italicEnabled);
    isBold_ = buttons.boldOn;
    isItalic_ = buttons.italicOn;
}

void VideoEdit_TextView::readStyle()
{
    auto parameter = textParameter();
    // Without a parameter the value 0 checks the left button. A number outside the table leaves
    // the four buttons unchecked.
    const int64_t alignment = parameter ? parameter->textAligment() : 0;
    for (int i = 0; i < 4; ++i)
        alignmentButtons_[size_t(i)]->setChecked(kAlignments[size_t(i)] == alignment);
}

void VideoEdit_TextView::readTextColor()
{
    if (auto parameter = textParameter()) {
        colorRow_.well->setColor(parameter->textColor());
        colorRow_.hexField->setText(stringForColor(parameter->textColor()));
    }
}

void VideoEdit_TextView::readStroke()
{
    if (auto parameter = textParameter()) {
        strokeColorRow_.well->setColor(parameter->outlineColor());
        strokeColorRow_.hexField->setText(stringForColor(strokeColorRow_.well->color()));
    }
}

void VideoEdit_TextView::readFill()
{
    if (auto parameter = textParameter()) {
        fillRow_.well->setColor(parameter->fieldColor());
        fillRow_.hexField->setText(stringForColor(fillRow_.well->color()));
    }
}

void VideoEdit_TextView::refreshWithState()
{
    // Writes the shown family, face, size and underline straight into the clip's parameter,
    // without reporting or recording anything. Callers take the snapshot before it and report
    // after it.
    auto parameter = textParameter();
    if (!parameter)
        return;
    // A clip's font of a family this machine lacks (a new title's Helvetica)
    // shows as the family the system draws it in. In its plain face it stays
    // the font it is, at the new size: it draws the same, and the project
    // keeps the name it gave. A face chosen makes the shown family's font.
    const std::optional<QFont>& current = parameter->textFont();
    const bool substituted = current && TextFontChoice::plainFamily(current->family()) != currentFontName_ &&
                             TextFontChoice::familyOfFont(*current) == currentFontName_;
    // Stays empty in two cases: a substituted family in its plain face, or a choice fontFor() can
    // make no font for. Both end in the branch below, which copies the clip's own font and changes
    // its size.
    std::optional<QFont> font;
    if (!substituted || currentFontStyle_ != QLatin1String("Regular"))
        font = TextFontChoice::fontFor(currentFontName_, currentFontStyle_, curFontSize_);
    // Nothing to make would drop the font and draw the words small in the
    // fallback face: the clip's own stays, at the new size.
    if (!font && parameter->textFont()) {
        font = *parameter->textFont();
        font->setPointSizeF(curFontSize_);
    }
    parameter->setTextFont(font);
    // 2 stands for underlined and 0 for not, the counterpart of the test in setTextSource().
    parameter->setTextAttributed(isUnderline_ ? 2 : 0);
}

void VideoEdit_TextView::recordOriginal()
{
    // The snapshot stays in originalSourceDict_, so the later steps of a size drag can report the
    // state from before its first step.
    if (auto parameter = textParameter())
        originalSourceDict_ = parameter->dictionaryOfParameter();
}

void VideoEdit_TextView::reportFont(const std::optional<QVariantMap>& original, int state)
{
    if (delegate_)
        delegate_->textViewDidChangeTextFont(this, original, state);
}

void VideoEdit_TextView::familyChosen(quint64 index)
{
    const QStringList& families = fontNamePopView_->items();
    if (!textSource_ || index >= quint64(families.size()))
        return;
    recordOriginal();
    currentFontName_ = families[qsizetype(index)];
    fillFaceList();
    // A new family starts with its first face, whatever face was chosen before. If it lists none,
    // value(0) gives an empty name instead of reading past the end.
    setCurrentFontStyle(fontStylePopView_->items().value(0));
    refreshWithState();
    reportFont(originalSourceDict_, EditDragStateEnded);
}

void VideoEdit_TextView::faceChosen(quint64 index)
{
    const QStringList& faces = fontStylePopView_->items();
    if (!textSource_ || index >= quint64(faces.size()))
        return;
    // Comes before refreshWithState(), which overwrites the font the snapshot has to hold.
    recordOriginal();
    setCurrentFontStyle(faces[qsizetype(index)]);
    refreshWithState();
    reportFont(originalSourceDict_, EditDragStateEnded);
}

void VideoEdit_TextView::styleButtonClicked(QPushButton* button)
{
    if (!textSource_)
        return;
    recordOriginal();
    // Qt toggles a checkable button before it sends clicked, so these are the states the user
    // wants, not the former ones.
    isBold_ = boldBtn_->isChecked();
    isItalic_ = italicsBtn_->isChecked();
    isUnderline_ = underlineBtn_->isChecked();
    const QStringList& faces = fontStylePopView_->items();
    // Underline is an attribute beside the font, so it leaves the face list alone. Bold and italic
    // are reached by picking another face; the pressed button is passed along with both wishes.
    if (button != underlineBtn_) {
        const qsizetype index = TextFontChoice::faceIndexForBoldItalic(
            isBold_, isItalic_, button == boldBtn_, faces, qsizetype(fontStylePopView_->indexOfSelected()));
        fontStylePopView_->setIndexOfSelected(quint64(index));
    }
    // The buttons follow what the chosen face really is, so one whose face
    // does not exist springs back.
    setCurrentFontStyle(faces.value(qsizetype(fontStylePopView_->indexOfSelected())));
    refreshWithState();
    if (delegate_)
        delegate_->textViewDidUpdateTextInfo(this, originalSourceDict_);
}

void VideoEdit_TextView::sizeFromSlider(int phase, float position)
{
    if (!textSource_)
        return;
    // Just the beginning takes a snapshot. A snapshot at each step would record a size from the
    // middle of the drag as the former state.
    if (phase == 0)
        recordOriginal();
    // Position 0.5 gives 10 + 90 × 0.5 = 55. The size is then read back from the field, so the
    // clip gets the number the field holds, without its fraction.
    sizeRow_.field->setSize(kSmallestSlidSize + kSizeSlideRange * double(position));
    curFontSize_ = int(sizeRow_.field->size());
    refreshWithState();
    reportFont(originalSourceDict_, dragStateFromPhase(phase));
}

void VideoEdit_TextView::sizeFromField(unsigned phase)
{
    if (!textSource_)
        return;
    if (phase == 0)
        recordOriginal();
    // The slider follows the field: 55 puts it at 0.5. Snapshot, write and report then run as in
    // sizeFromSlider().
    sizeRow_.slider->setCurrentValue(float(sliderOfSize(int(sizeRow_.field->size()))));
    curFontSize_ = int(sizeRow_.field->size());
    refreshWithState();
    reportFont(originalSourceDict_, dragStateFromPhase(phase));
}

void VideoEdit_TextView::colorCommitted(Row& row)
{
    auto parameter = textParameter();
    if (!parameter)
        return;
    // Text that is no hex colour, including the word for none, means something different in each
    // row. The text colour and the fill keep the well's colour, while the outline becomes
    // transparent, which is shown as none again.
    const QString text = row.hexField->text();
    const std::optional<QColor> typed =
        ui::HexColor::isValidHexString(text) ? ui::HexColor::colorWithHexString(text) : std::nullopt;
    if (&row == &colorRow_) {
        const QColor color = typed.value_or(row.well->color());
        if (delegate_)
            delegate_->textViewDidUpdateTextColor(this, color);
        // Puts the clip's colour back into the field and the well, which also replaces unusable
        // text.
        readTextColor();
    } else if (&row == &strokeColorRow_) {
        // The well is set first because the field's text and the reported colour are both taken
        // from it.
        row.well->setColor(typed.value_or(QColor(Qt::transparent)));
        row.hexField->setText(stringForColor(row.well->color()));
        if (delegate_)
            delegate_->textViewDidUpdateTextStrokeColor(this, row.well->color());
    } else {
        if (typed)
            row.well->setColor(*typed);
        row.hexField->setText(stringForColor(row.well->color()));
        if (delegate_)
            delegate_->textViewDidUpdateTextBackgroundColor(this, row.well->color());
    }
}

void VideoEdit_TextView::attributeClicked()
{
    auto parameter = textParameter();
    if (!parameter)
        return;
    recordOriginal();
    setTextAttriEnable(!textAttriEnable_);
    // Switching off returns colour, tracking and line spacing to their defaults; the font and its
    // size stay. Switching on again writes no former values back.
    if (!textAttriEnable_) {
        parameter->setTextColor(kDefaultTextColor);
        parameter->setKern(kDefaultKern);
        parameter->setLineSpacing(kDefaultLineSpacing);
    }
    parameter->setTextAttributeEnabled(textAttriEnable_);
    refreshWithState();
    // Switching off overwrote the user's colour and spacing: one undo step brings them back.
    reportFont(originalSourceDict_, EditDragStateEnded);
    readTextColor();
    kernRow_.slider->setCurrentValue(float(parameter->kern() / kKernRange));
    kernRow_.field->setSize(parameter->kern());
    lineHeightRow_.slider->setCurrentValue(float(parameter->lineSpacing() / kLineSpacingRange));
    lineHeightRow_.field->setSize(parameter->lineSpacing());
}

void VideoEdit_TextView::strokeClicked()
{
    if (!textSource_)
        return;
    // The clip is not touched here. The delegate gets the well's colour and the slider's thickness
    // (0.1 × 20 = 2 after the preset) and switches the outline; the flag is then read from the
    // clip, so the check mark shows what really happened.
    if (delegate_)
        delegate_->textViewDidUpdateTextFieldState(this, strokeColorRow_.well->color(),
                                                   kThicknessRange * strokeThickRow_.slider->currentValue());
    setTextStrokEnable(textParameter()->textStrokeEnabled());
}

void VideoEdit_TextView::backgroundClicked()
{
    if (!textSource_)
        return;
    // Works like strokeClicked(), with the well's colour as the fill to use.
    if (delegate_)
        delegate_->textViewDidUpdateTextBackState(this, fillRow_.well->color());
    setTextBackEnable(textParameter()->textBackgroundEnabled());
}

void VideoEdit_TextView::reback(unsigned type)
{
    auto parameter = textParameter();
    if (!parameter)
        return;
    // The order is snapshot, delegate, controls: the delegate restores the clip's values, and the
    // cases below then read the ones that belong to the type. For a type without a case, no
    // control is read again.
    recordOriginal();
    if (delegate_)
        delegate_->textViewDidReback(this, type, originalSourceDict_);
    switch (type) {
    case 6:
        readTextColor();
        readFont();
        kernRow_.slider->setCurrentValue(float(parameter->kern() / kKernRange));
        kernRow_.field->setSize(parameter->kern());
        lineHeightRow_.slider->setCurrentValue(float(parameter->lineSpacing() / kLineSpacingRange));
        lineHeightRow_.field->setSize(parameter->lineSpacing());
        break;
    case 7:
        readTextColor();
        break;
    case 8:
        // The restored family and size keep the shown face where the family has it.
        readFont();
        // Writes the restored size together with the current face, then reports without a
        // snapshot, since textViewDidReback() has already been given it.
        refreshWithState();
        reportFont(std::nullopt, EditDragStateEnded);
        break;
    case 9:
        lineHeightRow_.slider->setCurrentValue(float(parameter->lineSpacing() / kLineSpacingRange));
        lineHeightRow_.field->setSize(parameter->lineSpacing());
        break;
    case 10:
        kernRow_.slider->setCurrentValue(float(parameter->kern() / kKernRange));
        kernRow_.field->setSize(parameter->kern());
        break;
    case 11:
    case 12:
    case 13:
        // Type 11 resets the whole outline and passes both tests; 12 reads back just the colour
        // and 13 just the thickness. A thickness of 5 puts the slider at 0.25.
        if (type != 13)
            readStroke();
        if (type != 12) {
            strokeThickRow_.field->setSize(parameter->thickness());
            strokeThickRow_.slider->setCurrentValue(float(strokeThickRow_.field->size() / kThicknessRange));
        }
        break;
    case 14:
        readFill();
        break;
    default:
        break;
    }
}

void VideoEdit_TextView::setTextAttriEnable(bool enabled)
{
    // Changes the look and the use of the controls; the clip's flag is set elsewhere, in
    // attributeClicked(). That lets setTextSource() call this while it merely shows a clip.
    textAttriEnable_ = enabled;
    setButtonImage(attribute_.check,
                   enabled ? QStringLiteral("ic_checker_selected") : QStringLiteral("ic_checker_unselect"));
    colorRow_.hexField->setReadOnly(!enabled);
    ui::setViewOpacity(colorRow_.hexField, enabled ? 1.0 : 0.5);
    colorRow_.well->setEnabled(enabled);
    for (const Row* row : {&sizeRow_, &kernRow_, &lineHeightRow_})
        row->slider->setEnabled(enabled);
    for (const Row* row : {&colorRow_, &sizeRow_, &kernRow_, &lineHeightRow_})
        setLabelAlpha(row->label, enabled ? 0.6 : 0.44);
}

void VideoEdit_TextView::setTextStrokEnable(bool enabled)
{
    // This flag has two more readers: setTextSource() chooses between the clip's outline and the
    // presets by it, and eventFilter() shows the resets of the outline rows only while it is set.
    textStrokEnable_ = enabled;
    setButtonImage(stroke_.check, enabled ? QStringLiteral("ic_checker_selected") : QStringLiteral("ic_checker_unselect"));
    strokeColorRow_.hexField->setReadOnly(!enabled);
    strokeColorRow_.hexField->setEnabled(enabled);
    ui::setViewOpacity(strokeColorRow_.hexField, enabled ? 1.0 : 0.5);
    strokeColorRow_.well->setEnabled(enabled);
    strokeThickRow_.slider->setEnabled(enabled);
    // 30 is the set of options makeRow() gave the field, so switching on restores its first state.
    strokeThickRow_.field->setEditOptions(enabled ? 30 : SizeInputView::kDisabled);
    for (const Row* row : {&strokeColorRow_, &strokeThickRow_})
        setLabelAlpha(row->label, enabled ? 0.6 : 0.44);
}

void VideoEdit_TextView::setTextBackEnable(bool enabled)
{
    textBackEnable_ = enabled;
    setButtonImage(background_.check,
                   enabled ? QStringLiteral("ic_checker_selected") : QStringLiteral("ic_checker_unselect"));
    // Read-only keeps the text selectable while blocking typing.
    fillRow_.hexField->setReadOnly(!enabled);
    ui::setViewOpacity(fillRow_.hexField, enabled ? 1.0 : 0.4);
    fillRow_.well->setEnabled(enabled);
    setLabelAlpha(fillRow_.label, enabled ? 0.6 : 0.44);
}

void VideoEdit_TextView::textEdited()
{
    if (!textSource_)
        return;
    const QString text = textBox_->toPlainText();
    // The signal can also come without a change of text, for example when formatting is applied;
    // that must not open a gesture.
    if (text == shownText_)
        return;
    if (!typing_) {
        // The first change opens the gesture with the text from before it. Typing a t after "Hi"
        // reports a beginning with "Hi" and then a change with "Hit"; later keystrokes report just
        // the change. typingSource_ holds on to the clip, so the end is reported for the same one.
        typing_ = true;
        typingSource_ = textSource_;
        if (stringUpdateHandle_)
            stringUpdateHandle_(this, typingSource_, shownText_, EditDragStateBegan);
    }
    // Stored before the callback, because the host may call setTextSource() from inside it.
    shownText_ = text;
    if (stringUpdateHandle_)
        stringUpdateHandle_(this, typingSource_, text, EditDragStateChanged);
}

void VideoEdit_TextView::finishEditing()
{
    if (!typing_)
        return;
    // Cleared before the callback, so a nested call returns at the test above and the end is
    // reported once. The local pointer keeps the clip alive through the callback.
    typing_ = false;
    auto source = std::move(typingSource_);
    typingSource_.reset();
    if (stringUpdateHandle_)
        stringUpdateHandle_(this, source, textBox_->toPlainText(), EditDragStateEnded);
}

void VideoEdit_TextView::updateLanguage()
{
    const auto lt = [](const char* text) { return uikit::localizedString(QString::fromLatin1(text)); };
    textInfoLbl_->setText(lt("Text Box"));
    textTitleLbl_->setText(lt("Text"));
    alignmentLbl_->setText(lt("Alignment"));
    decorationLbl_->setText(lt("Style"));
    attribute_.title->setText(lt("Settings"));
    colorRow_.label->setText(lt("Color"));
    strokeColorRow_.label->setText(lt("Color"));
    sizeRow_.label->setText(lt("Size"));
    strokeThickRow_.label->setText(lt("Size"));
    kernRow_.label->setText(lt("Tracking"));
    lineHeightRow_.label->setText(lt("Line Spacing"));
    stroke_.title->setText(lt("Stroke"));
    background_.title->setText(lt("Background"));
    fillRow_.label->setText(lt("Fill"));
    for (const Section* section : {&attribute_, &stroke_, &background_})
        section->reset->setToolTip(lt("Reset All"));
}

bool VideoEdit_TextView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == textBox_ && event->type() == QEvent::FocusOut)
        finishEditing();
    // The fill row is not in the list below because it was made without a reset.
    if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave) {
        // A row's reset shows while the pointer is over the row; the outline's
        // rows follow the pointer only while the outline is on.
        for (const Row* row : {&colorRow_, &sizeRow_, &kernRow_, &lineHeightRow_, &strokeColorRow_, &strokeThickRow_}) {
            if (row->view != watched || !row->reset)
                continue;
            const bool strokeRow = row == &strokeColorRow_ || row == &strokeThickRow_;
            if (!strokeRow || textStrokEnable_)
                row->reset->setVisible(event->type() == QEvent::HoverEnter);
        }
    }
    // The filter watches without consuming: the text box still handles its loss of focus.
    return QWidget::eventFilter(watched, event);
}

void VideoEdit_TextView::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    // The six rows named here were made with a reset; the fill row has none to hide.
    for (const Row* row : {&colorRow_, &sizeRow_, &kernRow_, &lineHeightRow_, &strokeColorRow_, &strokeThickRow_})
        row->reset->hide();
}

void VideoEdit_TextView::mousePressEvent(QMouseEvent* event)
{
    // A press outside the controls ends editing.
    textBox_->clearFocus();
    // clearFocus() makes the text box lose focus, and eventFilter() answers that with
    // finishEditing(), so the press closes an open typing gesture.
    QWidget::mousePressEvent(event);
}

void VideoEdit_TextView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutParts();
}

void VideoEdit_TextView::layoutParts()
{
    // The parts are stacked from top to bottom, with y as the upper edge of the next one. The zero
    // bounds here and further down keep a very narrow view from producing negative widths.
    const int inner = std::max(0, width() - 2 * kTextMargin);
    int y = kTextMargin;
    textInfoLbl_->setGeometry(kTextMargin, y, inner, 18);
    y += 22;
    textBox_->setGeometry(kTextMargin, y, inner, 80);
    y += 92;
    textTitleLbl_->setGeometry(kTextMargin, y, inner, 18);
    y += 22;
    const int half = (inner - 8) / 2;
    fontNamePopView_->setGeometry(kTextMargin, y, half, 26);
    fontStylePopView_->setGeometry(kTextMargin + half + 8, y, inner - half - 8, 26);
    y += 34;
    alignmentLbl_->setGeometry(kTextMargin, y, kTextLabelWidth, 26);
    // The four buttons share what the caption and three gaps of 4 leave: at width 280 that is (252
    // − 82 − 12) / 4, so 39 each.
    const int alignWidth = std::max(0, (inner - kTextLabelWidth - 3 * 4) / 4);
    for (int i = 0; i < 4; ++i)
        alignmentButtons_[size_t(i)]->setGeometry(kTextMargin + kTextLabelWidth + i * (alignWidth + 4), y, alignWidth, 26);
    y += 34;
    decorationLbl_->setGeometry(kTextMargin, y, kTextLabelWidth, 26);
    int x = kTextMargin + kTextLabelWidth;
    for (QPushButton* button : {boldBtn_, italicsBtn_, underlineBtn_}) {
        button->setGeometry(x, y, 32, 26);
        x += 36;
    }
    y += 40;

    auto layoutRow = [&](const Row& row, int rowY) {
        row.view->setGeometry(0, rowY, width(), kTextRowHeight);
        row.label->setGeometry(kTextMargin, 5, kTextLabelWidth, 20);
        // The place of the reset is kept free in rows without one too, so the columns line up. At
        // width 280 the reset starts at 246, the field at 182, and the slider runs from 96 to 174.
        const int resetX = width() - kTextMargin - 20;
        if (row.reset)
            row.reset->setGeometry(resetX, 5, 20, 20);
        const int left = kTextMargin + kTextLabelWidth;
        if (row.hexField) {
            row.hexField->setGeometry(left, 5, 80, 20);
            row.well->move(left + 88, 5);
        } else {
            const int fieldX = resetX - 4 - kFieldWidth;
            row.slider->setGeometry(left, 5, std::max(0, fieldX - 8 - left), 20);
            row.field->setGeometry(fieldX, 3, kFieldWidth, 24);
        }
    };
    auto layoutSection = [&](const Section& section, std::initializer_list<const Row*> rows) {
        // 28 for the heading and 30 per row, so the settings section with four rows is 148 high.
        // The rows are children of the section's view, which is why rowY starts at 28 again in
        // each section.
        const int height = 28 + kTextRowHeight * int(rows.size());
        section.view->setGeometry(0, y, width(), height);
        section.check->setGeometry(kTextMargin, 4, 20, 20);
        section.title->setGeometry(kTextMargin + 26, 4, inner - 60, 20);
        section.reset->setGeometry(width() - kTextMargin - 20, 4, 20, 20);
        int rowY = 28;
        for (const Row* row : rows) {
            layoutRow(*row, rowY);
            rowY += kTextRowHeight;
        }
        // y is captured by reference, so the order of the calls below is the order on screen. The
        // first section starts at 258, the second at 416 and the third at 514.
        y += height + 10;
    };
    layoutSection(attribute_, {&colorRow_, &sizeRow_, &kernRow_, &lineHeightRow_});
    layoutSection(stroke_, {&strokeColorRow_, &strokeThickRow_});
    layoutSection(background_, {&fillRow_});
}
