#include "inspector/VideoEdit_TextView.h"

#include "inspector/EditViewsType.h"

#include "Core/Project/VETextParameter.h"
#include "Core/Project/VETextSource.h"
#include "platform/foundation/NotificationCenter.h"
#include "uikit/Localized.h"
#include "uikit/ProgressView.h"
#include "uikit/SystemFontManager.h"

#include <QEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include <algorithm>

namespace {

constexpr int kMargin = 14;
constexpr double kKernRange = 10;
constexpr double kLineSpacingRange = 20;

QLabel* sectionLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setFont(uikit::fontWithNameOrSystem(QStringLiteral("SFProText-Regular"), 12, QFont::Normal));
    label->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 153); background: transparent;"));
    return label;
}

} // namespace

VideoEdit_TextView::VideoEdit_TextView(QWidget* parent)
    : QWidget(parent)
    , textTitleLbl_(sectionLabel(this))
    , textBox_(new QPlainTextEdit(this))
    , alignmentLbl_(sectionLabel(this))
    , kernLbl_(sectionLabel(this))
    , kernSlider_(new ProgressView(this))
    , lineSpacingLbl_(sectionLabel(this))
    , lineSpacingSlider_(new ProgressView(this))
{
    resize(280, kOwnHeight);
    textBox_->setStyleSheet(QStringLiteral(
        "QPlainTextEdit { background: #2B2B2B; color: white; border: none; border-radius: 4px; padding: 4px; }"));
    textBox_->installEventFilter(this);
    connect(textBox_, &QPlainTextEdit::textChanged, this, [this] { textEdited(); });

    static const char* const alignments[] = {"Left", "Center", "Right", "Justified"};
    for (int i = 0; i < 4; ++i) {
        auto* button = new QPushButton(uikit::localizedString(QString::fromLatin1(alignments[i])), this);
        button->setCheckable(true);
        button->setStyleSheet(QStringLiteral(
            "QPushButton { background: #2B2B2B; color: rgba(255,255,255,153); border: none; border-radius: 4px; }"
            "QPushButton:checked { background: #3A3A3A; color: white; }"));
        connect(button, &QPushButton::clicked, this, [this, i] {
            if (alignmentHandle_)
                alignmentHandle_(this, i);
            readStyle();
        });
        alignmentButtons_[size_t(i)] = button;
    }
    kernSlider_->setValueHander([this](int phase, float position) {
        if (kernHandle_)
            kernHandle_(this, kKernRange * position, dragStateFromPhase(phase));
    });
    lineSpacingSlider_->setValueHander([this](int phase, float position) {
        if (lineHeightHandle_)
            lineHeightHandle_(this, kLineSpacingRange * position, dragStateFromPhase(phase));
    });

    foundation::NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(uikit::kLocalizedLanguageUpdateNotificationKey),
        [this](const foundation::Notification&) { updateLanguage(); }, nullptr, this);
    updateLanguage();
    layoutParts();
}

VideoEdit_TextView::~VideoEdit_TextView()
{
    foundation::NotificationCenter::defaultCenter().removeObserversOwnedBy(this);
}

void VideoEdit_TextView::setTextSource(std::shared_ptr<VETextSource> source)
{
    if (typing_ && typingSource_ != source)
        finishEditing();
    textSource_ = std::move(source);
    const QString text = textSource_ ? textSource_->text() : QString();
    // The editor hands the clip back after every applied keystroke: the box
    // keeps its caret when it already shows that text.
    if (text != textBox_->toPlainText()) {
        const QSignalBlocker block(textBox_);
        textBox_->setPlainText(text);
    }
    shownText_ = text;
    readStyle();
}

void VideoEdit_TextView::textEdited()
{
    if (!textSource_)
        return;
    const QString text = textBox_->toPlainText();
    if (text == shownText_)
        return;
    if (!typing_) {
        typing_ = true;
        typingSource_ = textSource_;
        if (stringUpdateHandle_)
            stringUpdateHandle_(this, typingSource_, shownText_, EditDragStateBegan);
    }
    shownText_ = text;
    if (stringUpdateHandle_)
        stringUpdateHandle_(this, typingSource_, text, EditDragStateChanged);
}

void VideoEdit_TextView::finishEditing()
{
    if (!typing_)
        return;
    typing_ = false;
    auto source = std::move(typingSource_);
    typingSource_.reset();
    if (stringUpdateHandle_)
        stringUpdateHandle_(this, source, textBox_->toPlainText(), EditDragStateEnded);
}

void VideoEdit_TextView::readStyle()
{
    auto parameter = textSource_ ? textSource_->textParameter() : nullptr;
    const int64_t alignment = parameter ? parameter->textAligment() : 0;
    for (int i = 0; i < 4; ++i)
        alignmentButtons_[size_t(i)]->setChecked(i == alignment);
    kernSlider_->setCurrentValue(parameter ? float(std::clamp(parameter->kern() / kKernRange, 0.0, 1.0)) : 0.f);
    lineSpacingSlider_->setCurrentValue(
        parameter ? float(std::clamp(parameter->lineSpacing() / kLineSpacingRange, 0.0, 1.0)) : 0.f);
}

void VideoEdit_TextView::updateLanguage()
{
    textTitleLbl_->setText(uikit::localizedString(QStringLiteral("Text")));
    alignmentLbl_->setText(uikit::localizedString(QStringLiteral("Alignment")));
    kernLbl_->setText(uikit::localizedString(QStringLiteral("Tracking")));
    lineSpacingLbl_->setText(uikit::localizedString(QStringLiteral("Line spacing")));
}

bool VideoEdit_TextView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == textBox_ && event->type() == QEvent::FocusOut)
        finishEditing();
    return QWidget::eventFilter(watched, event);
}

void VideoEdit_TextView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutParts();
}

void VideoEdit_TextView::layoutParts()
{
    const int inner = std::max(0, width() - 2 * kMargin);
    int y = kMargin;
    textTitleLbl_->setGeometry(kMargin, y, inner, 18);
    y += 22;
    textBox_->setGeometry(kMargin, y, inner, 96);
    y += 108;
    alignmentLbl_->setGeometry(kMargin, y, inner, 18);
    y += 22;
    const int buttonWidth = (inner - 3 * 6) / 4;
    for (int i = 0; i < 4; ++i)
        alignmentButtons_[size_t(i)]->setGeometry(kMargin + i * (buttonWidth + 6), y, buttonWidth, 26);
    y += 38;
    kernLbl_->setGeometry(kMargin, y, 90, 20);
    kernSlider_->setGeometry(kMargin + 96, y, std::max(0, inner - 96), 20);
    y += 32;
    lineSpacingLbl_->setGeometry(kMargin, y, 90, 20);
    lineSpacingSlider_->setGeometry(kMargin + 96, y, std::max(0, inner - 96), 20);
}
