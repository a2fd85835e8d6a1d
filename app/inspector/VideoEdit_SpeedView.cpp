/*
 * Keeps two controls for one speed in step, a step slider and a drop-down list, and shows a
 * duration below them. A pick in either control reaches picked() as an index into speedValueArr_;
 * picked() sends that speed through setSpeed(), which moves both controls, then reports it through
 * updateHandle. A speed set by the host enters at setSpeed() and is not reported.
 * setSpeedValueArr() has to come first: without values a pick is dropped and setSpeed() finds no
 * list entry.
 */
#include "inspector/VideoEdit_SpeedView.h"

#include "inspector/InspectorButtons.h"
#include "platform/foundation/NotificationCenter.h"
#include "shell/TLMediaModel.h"
#include "uikit/BasePopView.h"
#include "uikit/Localized.h"
#include "uikit/SystemFontManager.h"
#include "uikit/ZStepSlider.h"

#include <QLabel>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kSpeedMargin = 14;
const QString kGrey = QStringLiteral("rgb(68, 68, 68)");

QLabel* speedLabel(QWidget* parent, bool title, int size = 13, int alpha = 153)
{
    auto* result = new QLabel(parent);
    result->setFont(uikit::fontWithNameOrSystem(title ? QStringLiteral("SFProText-Bold") : QStringLiteral("SFProText-Regular"),
                                                size, title ? QFont::Bold : QFont::Normal));
    result->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, %1); background: transparent;").arg(alpha));
    return result;
}

} // namespace

// Members are built in the order the header declares them. timeValueLbl_ takes timeBGView_ as its
// parent, so timeBGView_ must stay declared before it.
VideoEdit_SpeedView::VideoEdit_SpeedView(QWidget* parent)
    : QWidget(parent)
    , titleLbl_(speedLabel(this, true, 13, 222))
    , speedTitleLbl_(speedLabel(this, false))
    , timeTitleLbl_(speedLabel(this, false))
    , speedPopView_(new BasePopView(this))
    , stepSlider_(new ZStepSlider(this))
    , timeBGView_(new QWidget(this))
    , timeValueLbl_(speedLabel(timeBGView_, false, 12, 222))
{
    resize(300, kOwnHeight);
    speedPopView_->setBoardColor(QColor(68, 68, 68));
    timeBGView_->setAttribute(Qt::WA_StyledBackground);
    timeBGView_->setStyleSheet(QStringLiteral("background: %1; border-radius: 4px;").arg(kGrey));
    timeValueLbl_->setAlignment(Qt::AlignCenter);
    inspectorbuttons::styleStepSlider(stepSlider_, 5, 2);
    stepSlider_->stepsliderCurrentSlectedValue = [this](ZStepSlider*, float, qint64 index) { picked(index, false); };
    speedPopView_->setHander([this](quint64 index) { picked(qint64(index), true); });
    auto& center = foundation::NotificationCenter::defaultCenter();
    center.addObserver(QStringLiteral("VideoEditsViewScrollViewDidScrollNoti"),
                       [this](const foundation::Notification&) { speedPopView_->reset(); }, nullptr, this);
    center.addObserver(QString::fromLatin1(uikit::kLocalizedLanguageUpdateNotificationKey),
                       [this](const foundation::Notification&) { updateLanguage(); }, nullptr, this);
    updateLanguage();
}

VideoEdit_SpeedView::~VideoEdit_SpeedView()
{
    // The observers added in the constructor capture this, so they must be gone before the object
    // is.
    foundation::NotificationCenter::defaultCenter().removeObserversOwnedBy(this);
}

QStringList VideoEdit_SpeedView::defaultSpeedValues()
{
    return {QStringLiteral("0.25"), QStringLiteral("0.5"), QStringLiteral("1.0"), QStringLiteral("1.5"),
            QStringLiteral("2.0")};
}

qint64 VideoEdit_SpeedView::stepOfSpeed(double speed)
{
    // For the default speeds the result is the index in defaultSpeedValues(): 0.5 gives 1, 1.0
    // gives 2, 2.0 gives 4. A speed between two steps falls to the lower one: 1.25 gives 2.5, so
    // step 2.
    const double held = std::clamp(speed, 0.25, 2.0);
    return held > 0.25 ? qint64(std::floor((held - 0.5) * 2 + 1)) : 0;
}

void VideoEdit_SpeedView::setSpeedValueArr(const QStringList& values)
{
    speedValueArr_ = values;
    QStringList items;
    // setSpeed() looks entries up by text, one decimal and an x, so the values must be written
    // that way; "0.25x" is matched by position instead.
    for (const QString& value : values)
        items << value + QStringLiteral("x");
    speedPopView_->setItems(items);
    stepSlider_->setNumberOfStep(values.size());
}

void VideoEdit_SpeedView::setSpeed(double speed)
{
    // A speed that is not a number shows as the usual 1.
    speed_ = std::isfinite(speed) ? std::clamp(speed, 0.25, 2.0) : 1.0;
    const qint64 step = stepOfSpeed(speed_);
    stepSlider_->setIndex(step);
    stepSlider_->resetDotWithIndexOnlyUI(step);
    if (speed_ > 0.25) {
        // A speed between the entries, such as 1.2, finds nothing here and the list keeps its
        // former selection.
        const qsizetype entry = speedPopView_->items().indexOf(QString::asprintf("%.1fx", speed_));
        if (entry >= 0)
            speedPopView_->setIndexOfSelected(quint64(entry));
    } else {
        speedPopView_->setIndexOfSelected(0);
    }
}

void VideoEdit_SpeedView::setSourceDuration(double seconds)
{
    sourceDuration_ = seconds;
    timeValueLbl_->setText(TLMediaModel::validStringFromDuration(seconds));
}

void VideoEdit_SpeedView::picked(qint64 index, bool fromList)
{
    if (index < 0 || index >= speedValueArr_.size())
        return;
    // Text that is no number converts to 0, which setSpeed() raises to 0.25.
    setSpeed(speedValueArr_[index].toDouble());
    if (fromList)
        stepSlider_->resetDotWithIndexOnlyUI(index);
    if (updateHandle)
        updateHandle(this, speed_);
}

void VideoEdit_SpeedView::updateLanguage()
{
    titleLbl_->setText(uikit::localizedString(QStringLiteral("Speed Control")));
    speedTitleLbl_->setText(uikit::localizedString(QStringLiteral("Speed")));
    timeTitleLbl_->setText(uikit::localizedString(QStringLiteral("Duration")));
}

void VideoEdit_SpeedView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int w = width();
    titleLbl_->setGeometry(kSpeedMargin, 6, w - 2 * kSpeedMargin, 20);
    speedTitleLbl_->setGeometry(kSpeedMargin, 32, 80, 22);
    // The 124 kept free right of the slider is this width plus the margin and a gap of 14. At
    // width 300 the slider is 70 wide and ends at 176; the list starts at 190.
    const int popWidth = 96;
    speedPopView_->setGeometry(w - kSpeedMargin - popWidth, 32, popWidth, 22);
    // Between the caption and the list, its vertical middle on the list's.
    stepSlider_->setGeometry(106, 32 + 11 - 5, std::max(20, w - 106 - 124), 10);
    timeTitleLbl_->setGeometry(kSpeedMargin, 60, 80, 22);
    timeBGView_->setGeometry(w - kSpeedMargin - popWidth, 60, popWidth, 22);
    timeValueLbl_->setGeometry(0, 0, popWidth, 22);
}
