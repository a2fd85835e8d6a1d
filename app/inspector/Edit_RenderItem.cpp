/*
 * Keeps a slider and a number field in step around one fraction, which the field restates in the
 * adjustment's display range. A table gives each render type its title, that range and a linear
 * map to the clip's parameter. Call setRenderType before setSource, because the second reads the
 * type and the field bounds left by the first. Edits leave through report, which both controls
 * call once they agree.
 */
#include "inspector/Edit_RenderItem.h"

#include "inspector/EditViewsType.h"

#include "Core/Parameters/VERenderParameter.h"
#include "Core/Project/VESource.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/BottomLeftFrame.h"
#include "uikit/Localized.h"
#include "uikit/ProgressView.h"
#include "uikit/SizeInputView.h"
#include "uikit/SystemFontManager.h"

#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <array>

namespace {

// The display range and the parameter's range are separate: brightness 20 gives (20 + 100) / 200 =
// 0.6, shown as -50 + 100 * 0.6 = 10. Offset and scale also fix the parameter's limits, so colour
// temperature runs from 1000 to 9000 and contrast from 0 to 4. A scale must not be 0, since the
// inverse map divides by it.
const std::array<Edit_RenderItem::Adjustment, 8> kAdjustments{{
    {2, "Brightness", -50, 50, 100, 1.0 / 200},
    {3, "Contrast", 0, 100, 0, 0.25},
    {4, "Saturation", -50, 50, 100, 1.0 / 200},
    {5, "Sharpen", -50, 50, 4, 0.125},
    {6, "Highlight", 0, 100, 0, 1},
    {7, "Shadow", 0, 100, 0, 1},
    {8, "Color Temperature", -50, 50, -1000, 1.0 / 8000},
    {9, "Hue", -50, 50, 1000, 1.0 / 2000},
}};

// The cases must match kAdjustments; a type added only to the table would read as 0.
double parameterValue(unsigned type, const VERenderParameter& p)
{
    switch (type) {
    case 2:
        return p.brightness();
    case 3:
        return p.contrast();
    case 4:
        return p.saturation();
    case 5:
        return p.sharpen();
    case 6:
        return p.highlight();
    case 7:
        return p.shadow();
    case 8:
        return p.colorTemp();
    case 9:
        return p.tint();
    default:
        return 0;
    }
}

} // namespace

// Null for a type with no row, such as 0 or 1, so callers must test the result.
const Edit_RenderItem::Adjustment* Edit_RenderItem::adjustment(unsigned renderType)
{
    for (const Adjustment& a : kAdjustments)
        if (a.renderType == renderType)
            return &a;
    return nullptr;
}

// Not clamped: a contrast of 5 gives 1.25, which setSource cuts to 1 for the slider.
double Edit_RenderItem::fractionOfParameter(unsigned renderType, const VERenderParameter& parameter)
{
    const Adjustment* a = adjustment(renderType);
    return a ? (parameterValue(renderType, parameter) + a->offset) * a->scale : 0;
}

// Undoes fractionOfParameter: for brightness, 0.75 becomes 0.75 * 200 - 100 = 50.
double Edit_RenderItem::parameterFromFraction(unsigned renderType, double fraction)
{
    const Adjustment* a = adjustment(renderType);
    return a ? fraction / a->scale - a->offset : 0;
}

Edit_RenderItem::Edit_RenderItem(QWidget* parent)
    : QWidget(parent)
    , titleLbl_(new QLabel(this))
    , progressView_(new ProgressView(this))
    , sizeInputView_(new SizeInputView(this))
    , rebackBtn_(new QPushButton(this))
{
    resize(300, 36);
    sizeInputView_->setEditOptions(30);
    sizeInputView_->setValueFormat(1);
    titleLbl_->setFont(uikit::fontWithNameOrSystem(QStringLiteral("SFProText-Regular"), 13, QFont::Normal));
    titleLbl_->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 222); background: transparent;"));
    titleLbl_->setWordWrap(true);
    rebackBtn_->setFlat(true);
    rebackBtn_->setIconSize(QSize(16, 16));
    rebackBtn_->setIcon(QIcon(ui::imageNamed(QStringLiteral("ic_inspector_reset"))));
    rebackBtn_->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    rebackBtn_->hide();
    connect(rebackBtn_, &QPushButton::clicked, this, [this] {
        if (rebackUpdateHandle_)
            rebackUpdateHandle_(this);
    });
    progressView_->setValueHander([this](int phase, float x) {
        sizeInputView_->setSize(minValue() + (maxValue() - minValue()) * x);
        report(phase);
    });
    sizeInputView_->setValueHandle([this](SizeInputView* field, unsigned phase) {
        // A value that rounds to nothing is shown as 0; a field already at 0 is
        // left alone, since rewriting it would wipe out what is being typed.
        if (field->size() != 0 && field->size() > -1 && field->size() < 1)
            field->setSize(0);
        const double span = maxValue() - minValue();
        // The slider must move before report runs, because report sends the slider's value and not
        // the field's. An empty range puts it at 0 instead of dividing by zero.
        progressView_->setCurrentValue(span > 0 ? float((field->size() - minValue()) / span) : 0.f);
        report(int(phase));
    });
    foundation::NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(uikit::kLocalizedLanguageUpdateNotificationKey),
        [this](const foundation::Notification&) { updateLanguage(); }, nullptr, this);
    updateLanguage();
}

Edit_RenderItem::~Edit_RenderItem()
{
    // The observer's lambda holds this, so it must leave the shared centre before the row is gone.
    foundation::NotificationCenter::defaultCenter().removeObserversOwnedBy(this);
}

double Edit_RenderItem::minValue() const
{
    return sizeInputView_->minSize();
}

double Edit_RenderItem::maxValue() const
{
    return sizeInputView_->maxSize();
}

void Edit_RenderItem::report(int phase)
{
    if (valueUpdateHandle_)
        valueUpdateHandle_(this, dragStateFromPhase(phase), progressView_->currentValue());
}

// A type without a table entry is stored but leaves the old title and bounds in place.
// updateLanguage calls this again with the same type to translate the title.
void Edit_RenderItem::setRenderType(unsigned type)
{
    renderType_ = type;
    if (const Adjustment* a = adjustment(type)) {
        titleLbl_->setText(uikit::localizedString(QString::fromLatin1(a->title)) + QLatin1Char(':'));
        sizeInputView_->setMinSize(a->min);
        sizeInputView_->setMaxSize(a->max);
    }
}

// With no source or no render parameter the controls keep their previous values.
void Edit_RenderItem::setSource(std::shared_ptr<VESource> source)
{
    source_ = std::move(source);
    const auto parameter = source_ ? source_->renderParameter() : nullptr;
    if (!parameter)
        return;
    progressView_->setCurrentValue(float(std::clamp(fractionOfParameter(renderType_, *parameter), 0.0, 1.0)));
    sizeInputView_->setSize(minValue() + (maxValue() - minValue()) * progressView_->currentValue());
}

void Edit_RenderItem::updateLanguage()
{
    setRenderType(renderType_);
    rebackBtn_->setToolTip(uikit::localizedString(QStringLiteral("Reset")));
}

void Edit_RenderItem::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    rebackBtn_->show();
}

void Edit_RenderItem::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    rebackBtn_->hide();
}

// At the initial width of 300 the reset starts at 266, the field at 202 and the slider at 110 with
// a width of 84. Below 216 the slider's width is held at 0.
void Edit_RenderItem::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The panel places the title; the controls sit to its right.
    const int w = width();
    const int y = (height() - 20) / 2;
    rebackBtn_->setGeometry(w - 14 - 20, y, 20, 20);
    sizeInputView_->setGeometry(w - 14 - 20 - 4 - 60, y - 2, 60, 24);
    progressView_->setGeometry(110, y, std::max(0, w - 14 - 20 - 4 - 60 - 8 - 110), 20);
}
