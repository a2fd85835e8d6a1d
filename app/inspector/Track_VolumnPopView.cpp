/*
 * Shows a clip's volume on a bar with a per cent read-out and a reset button, and passes gestures
 * to updateHandle. setVolume is the one place that changes volume_, the bar and the text together;
 * the bar's handler and the reset both go through it and report around it.
 */
#include "inspector/Track_VolumnPopView.h"

#include "inspector/InspectorButtons.h"
#include "uikit/Localized.h"
#include "uikit/ProgressView.h"
#include "uikit/SystemColorManager.h"
#include "uikit/SystemFontManager.h"

#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace {

QLabel* titleLabel(QWidget* parent, const QFont& font)
{
    auto* label = new QLabel(parent);
    label->setFont(font);
    // The transparent background keeps the tint of valueBGView_, which its style sheet hands down
    // to children, from being painted again behind the text.
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;")
                             .arg(SystemColorManager::systemColorManager().previewAspectTitleColor().name(QColor::HexArgb)));
    return label;
}

} // namespace

Track_VolumnPopView::Track_VolumnPopView(QWidget* parent)
    : QWidget(parent)
    , titleLbl_(titleLabel(this, SystemFontManager::systemFontManager().subTitle1()))
    , valueBGView_(new QWidget(this))
    , volumeProgressView_(new ProgressView(valueBGView_))
    , valueLbl_(titleLabel(valueBGView_, SystemFontManager::systemFontManager().subTitle1()))
    , percentLbl_(titleLabel(valueBGView_, SystemFontManager::systemFontManager().subTitle2()))
    , rebackBtn_(inspectorbuttons::imageButton(this, QStringLiteral("ic_inspector_reset")))
{
    resize(136, 92);
    valueBGView_->setAttribute(Qt::WA_StyledBackground);
    valueBGView_->setStyleSheet(QStringLiteral("background: rgba(255, 255, 255, 41); border-radius: 4px;"));
    valueLbl_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    percentLbl_->setText(QStringLiteral("%"));
    titleLbl_->setText(uikit::localizedString(QStringLiteral("Volume")));
    volumeProgressView_->setValueHander([this](int state, float value) {
        // Runs before the report, so the host receives the held volume_ and not the bar's raw
        // value.
        setVolume(value);
        if (updateHandle)
            updateHandle(state, volume_);
    });
    connect(rebackBtn_, &QPushButton::clicked, this, [this] { rebackBtnClicked(); });
    setVolume(1);
}

void Track_VolumnPopView::setVolume(double volume)
{
    // 1.4 is held to 1 and -0.2 to 0, but a NaN or an infinity of either sign becomes 1, the full
    // level.
    volume_ = std::isfinite(volume) ? std::clamp(volume, 0.0, 1.0) : 1.0;
    volumeProgressView_->setCurrentValue(float(volume_));
    valueLbl_->setText(QString::asprintf("%.0f", volume_ * 100));
}

void Track_VolumnPopView::rebackBtnClicked()
{
    // A whole gesture: its beginning carries the volume the reset replaces,
    // so the receiver's undo step has it.
    const double before = volume_;
    if (updateHandle)
        updateHandle(0, before);
    // Sits between the two reports: from 0.4 the host gets (0, 0.4) and then (2, 1), and volume()
    // agrees with the report each time.
    setVolume(1);
    // Tested again because the first report ran host code, which may have cleared the handler.
    if (updateHandle)
        updateHandle(2, volume_);
}

void Track_VolumnPopView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int w = width();
    titleLbl_->setGeometry(10, 6, w - 44, 20);
    rebackBtn_->setGeometry(w - 30, 4, 22, 22);
    valueBGView_->setGeometry(8, 30, w - 16, 52);
    // Taken after the box has been resized. At a width of 136 it is 120: the right-aligned number
    // ends at 100 and the per cent sign starts at 102.
    const int inner = valueBGView_->width();
    valueLbl_->setGeometry(4, 4, inner - 24, 20);
    percentLbl_->setGeometry(inner - 18, 4, 14, 20);
    volumeProgressView_->setGeometry(4, 26, inner - 8, 22);
}
