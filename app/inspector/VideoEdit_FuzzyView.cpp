/*
 * Keeps a slider running from 0 to 1 and a field running from 0 to 100 in step, so that a change
 * in either one updates the other and sends the fraction to a single callback. setCurrentValue
 * fills both from outside.
 */
#include "inspector/VideoEdit_FuzzyView.h"

#include "inspector/EditViewsType.h"

#include "platform/foundation/NotificationCenter.h"
#include "uikit/Localized.h"
#include "uikit/ProgressView.h"
#include "uikit/SizeInputView.h"
#include "uikit/SystemFontManager.h"

#include <QLabel>

#include <algorithm>
#include <cmath>

namespace {

QLabel* label(QWidget* parent, const char* face, QFont::Weight weight, int alpha)
{
    auto* result = new QLabel(parent);
    result->setFont(uikit::fontWithNameOrSystem(QString::fromLatin1(face), 13, weight));
    result->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, %1); background: transparent;").arg(alpha));
    return result;
}

} // namespace

VideoEdit_FuzzyView::VideoEdit_FuzzyView(QWidget* parent)
    : QWidget(parent)
    , backTitleLbl_(label(this, "SFProText-Semibold", QFont::DemiBold, 222))
    , blurTitleLbl_(label(this, "SFProText-Regular", QFont::Normal, 153))
    , blurProgressView_(new ProgressView(this))
    , blurInputView_(new SizeInputView(this))
{
    resize(280, 480);
    // The callback gets the full fraction, while the field shows it rounded down: 0.426 appears as
    // 42.
    blurProgressView_->setValueHander([this](int phase, float value) {
        if (valueHandle_)
            valueHandle_(dragStateFromPhase(phase), value);
        blurInputView_->setSize(std::floor(100.0 * value));
    });
    blurInputView_->setEditOptions(30);
    blurInputView_->setValueFormat(1);
    blurInputView_->setMinSize(0);
    blurInputView_->setMaxSize(100);
    // The slider is set first and then read back, so the reported number is what the slider holds.
    // A typed 42 becomes 0.42.
    blurInputView_->setValueHandle([this](SizeInputView* field, unsigned phase) {
        blurProgressView_->setCurrentValue(float(field->size() / 100.0));
        if (valueHandle_)
            valueHandle_(dragStateFromPhase(phase), blurProgressView_->currentValue());
    });
    foundation::NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(uikit::kLocalizedLanguageUpdateNotificationKey),
        [this](const foundation::Notification&) { updateLanguage(); }, nullptr, this);
    updateLanguage();
    setCurrentValue(0);
}

VideoEdit_FuzzyView::~VideoEdit_FuzzyView()
{
    // The language callback captures this view and must not outlive it.
    foundation::NotificationCenter::defaultCenter().removeObserversOwnedBy(this);
}

// Stores the value as given and limits only what is displayed: 1.2 is kept, but the field shows
// 100 and the slider stands at 1.
void VideoEdit_FuzzyView::setCurrentValue(double value)
{
    currentValue_ = value;
    blurInputView_->setSize(std::clamp(100.0 * value, 0.0, 100.0));
    blurProgressView_->setCurrentValue(float(std::clamp(value, 0.0, 1.0)));
}

void VideoEdit_FuzzyView::updateLanguage()
{
    backTitleLbl_->setText(uikit::localizedString(QStringLiteral("Background Blur")));
    blurTitleLbl_->setText(uikit::localizedString(QStringLiteral("Blurriness")));
}

// At a width of 280 the slider spans 96 to 196 and the field 206 to 266.
void VideoEdit_FuzzyView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int inner = std::max(0, width() - 28);
    backTitleLbl_->setGeometry(14, 14, inner, 20);
    blurTitleLbl_->setGeometry(14, 50, 80, 20);
    blurProgressView_->setGeometry(96, 50, std::max(0, inner - 82 - 70), 20);
    blurInputView_->setGeometry(width() - 14 - 60, 48, 60, 24);
}
