/*
 * Lets the user pick a clip's speed by slider, plus and minus buttons or reset, and reports the
 * pick to the host. The user's paths meet in choose, which stores and shows the speed through
 * setSpeed and then calls updateHandle; setSpeed alone is the silent path for loading. speedOfStep
 * and stepOfSpeed translate between speeds and the slider's steps 0 to 4.
 */
#include "inspector/Track_SpeedPopView.h"

#include "inspector/InspectorButtons.h"
#include "uikit/Localized.h"
#include "uikit/SystemColorManager.h"
#include "uikit/SystemFontManager.h"
#include "uikit/ZStepSlider.h"

#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace {

QLabel* titleLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setFont(SystemFontManager::systemFontManager().subTitle1());
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;")
                             .arg(SystemColorManager::systemColorManager().previewAspectTitleColor().name(QColor::HexArgb)));
    return label;
}

} // namespace

Track_SpeedPopView::Track_SpeedPopView(QWidget* parent)
    : QWidget(parent)
    , titleLbl_(titleLabel(this))
    , speedView_(new QWidget(this))
    , speedInfoView_(new QWidget(speedView_))
    , stepSlider_(new ZStepSlider(speedInfoView_))
    , speedValueLbl_(titleLabel(speedView_))
    , upBtn_(new QPushButton(QStringLiteral("+"), speedView_))
    , downBtn_(new QPushButton(QStringLiteral("\u2212"), speedView_))
    , rebackBtn_(inspectorbuttons::imageButton(this, QStringLiteral("ic_inspector_reset")))
{
    resize(136, 92);
    speedView_->setAttribute(Qt::WA_StyledBackground);
    speedView_->setStyleSheet(QStringLiteral("background: rgba(255, 255, 255, 41); border-radius: 4px;"));
    speedValueLbl_->setAlignment(Qt::AlignCenter);
    for (QPushButton* step : {upBtn_, downBtn_}) {
        step->setFlat(true);
        step->setFont(SystemFontManager::systemFontManager().subTitle1());
        step->setStyleSheet(QStringLiteral("QPushButton { color: rgba(255, 255, 255, 222); border: none; background: transparent; }"));
    }
    inspectorbuttons::styleStepSlider(stepSlider_, 5, 2);
    // The reported index decides the speed; the float beside it is ignored.
    stepSlider_->currentSlectedValue = [this](float, qint64 index) { choose(speedOfStep(index)); };
    connect(upBtn_, &QPushButton::clicked, this, [this] { upBtnClicked(); });
    connect(downBtn_, &QPushButton::clicked, this, [this] { downBtnClicked(); });
    connect(rebackBtn_, &QPushButton::clicked, this, [this] { rebackBtnClicked(); });
    titleLbl_->setText(uikit::localizedString(QStringLiteral("Speed")));
    // Loaded at 1, which is then the speed the reset goes back to.
    setSpeed(1);
}

double Track_SpeedPopView::speedOfStep(qint64 step)
{
    // Steps outside the slider are held: -1 gives 0.25, 3 gives 1.5 and 7 gives 2.0.
    return step <= 0 ? 0.25 : std::min<double>(double(step) * 0.5, 2.0);
}

qint64 Track_SpeedPopView::stepOfSpeed(double speed)
{
    const double held = std::clamp(speed, 0.25, 2.0);
    // A speed between two steps takes the lower one: 1.7 gives floor(3.4), step 3, and 0.3 gives
    // floor(0.6), step 0.
    return held > 0.25 ? qint64(std::floor((held - 0.5) * 2 + 1)) : 0;
}

QString Track_SpeedPopView::speedText(double speed)
{
    // The exact comparison works because 0.25 has an exact binary form and the clamp in setSpeed
    // returns that very bound.
    return speed == 0.25 ? QString::asprintf("%.2fx", speed) : QString::asprintf("%.1fx", speed);
}

void Track_SpeedPopView::setSpeed(double speed)
{
    // A NaN would pass through the clamp and reach the conversion to an integer step, so it is
    // replaced first.
    if (!std::isfinite(speed))
        speed = 1;
    // Zero means no speed has been given yet. The constructor's call with 1 fills it, so later
    // calls leave the reset's target alone.
    if (oldSpeed_ == 0)
        oldSpeed_ = speed;
    speed_ = std::clamp(speed, 0.25, 2.0);
    const qint64 step = stepOfSpeed(speed_);
    stepSlider_->setIndex(step);
    stepSlider_->resetDotWithIndexOnlyUI(step);
    speedValueLbl_->setText(speedText(speed_));
}

void Track_SpeedPopView::choose(double speed)
{
    setSpeed(speed);
    // The report carries the held speed_ rather than the argument, and comes after the view has
    // changed, so a host that reads speed() in the handler sees the same value.
    if (updateHandle)
        updateHandle(this, speed_);
}

// A button press moves the thumb without the slider's own report, so one
// press is one choice and one report.
void Track_SpeedPopView::upBtnClicked()
{
    // Adding half to 0.25 would give 0.75, which is no step, so the lowest speed goes to 0.5 by
    // name. At 2.0 the speed stays and the press is still reported.
    choose(speed_ == 0.25 ? 0.5 : std::min(speed_ + 0.5, 2.0));
}

void Track_SpeedPopView::downBtnClicked()
{
    // From 1.5 this goes to 1.0, from 0.5 to 0.25; at 0.25 it stays and still reports.
    choose(speed_ == 0.5 ? 0.25 : std::max(speed_ - 0.5, 0.25));
}

void Track_SpeedPopView::rebackBtnClicked()
{
    choose(oldSpeed_);
}

void Track_SpeedPopView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int w = width();
    titleLbl_->setGeometry(10, 6, w - 44, 20);
    rebackBtn_->setGeometry(w - 30, 4, 22, 22);
    speedView_->setGeometry(8, 30, w - 16, 52);
    // Read after speedView_ has its new geometry, since its children are placed from this width: a
    // view 136 wide gives 120, and the value label spans 26 to 94 between the buttons.
    const int inner = speedView_->width();
    downBtn_->setGeometry(4, 4, 20, 20);
    speedValueLbl_->setGeometry(26, 4, inner - 52, 20);
    upBtn_->setGeometry(inner - 24, 4, 20, 20);
    speedInfoView_->setGeometry(4, 28, inner - 8, 20);
    stepSlider_->setGeometry(speedInfoView_->rect());
}
