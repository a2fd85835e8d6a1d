/*
 * Joins a slider that works in values from 0 to 1 to an owner that works in times, with `m_times`
 * holding the times and converting both ways. A drag enters through a handler set in the
 * constructor, which turns the value into a time, stores it through the same setter the owner
 * uses, and then calls the owner's handler. The time setters update `m_times` first and then give
 * the slider the value read back from it. The child widgets are placed by hand on each resize.
 */
#include "Core/Player/VEPreviewProgressView.h"

#include "Core/Player/VEBaseButton.h"
#include "Core/Player/VEBasePopWindow.h"
#include "Core/Player/VEColorConfig.h"
#include "Core/Player/VEFontConfig.h"
#include "Core/Player/VEHexColor.h"
#include "Core/Player/VEPreviewProgressSliderView.h"

#include "platform/ui/BottomLeftFrame.h"
#include "platform/ui/BottomLeftView.h"

#include <QLabel>
#include <QPointer>

#include <algorithm>

namespace {

constexpr int kLabelWidth = 56;
constexpr int kButtonSide = 20;

} // namespace

VEPreviewProgressView::VEPreviewProgressView(QWidget* parent) : QWidget(parent)
{
    m_progressView = new VEPreviewProgressSliderView(this);
    m_currentTimeLabel = new QLabel(this);
    m_durationTimeLabel = new QLabel(this);
    const QFont font = VEFontConfig::fontNamed("SFProText-Regular", 12);
    for (QLabel* label : {m_currentTimeLabel, m_durationTimeLabel}) {
        label->setFont(font);
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, Qt::white);
        label->setPalette(p);
        label->setAlignment(Qt::AlignCenter);
    }
    m_volumeButton = new VEBaseButton(this);
    m_volumeButton->setNormalImage(ui::imageNamed(QStringLiteral("ic_player_audio_nor")));
    m_volumeButton->setImage(m_volumeButton->normalImage());
    m_volumeButton->setAction([this](VEBaseButton* b) { volumeClicked(b); });

    m_progressView->setTintColor(VEColorConfig::config().mainColor());
    m_progressView->setBackgroundColor(VEColorConfig::config().progressViewBackgroundColor());
    m_progressView->setPointColor(Qt::white);
    // The handlers hold a `QPointer`, which turns null once this view is destroyed, so a late call
    // returns before it touches a member.
    QPointer<VEPreviewProgressView> self(this);
    m_progressView->setSliderHandle([self](int64_t kind, int64_t state, double value) {
        if (!self)
            return;
        // The setter also sends the value kept by `m_times` back to the slider. The owner gets the
        // converted time itself, not one read back.
        const double time = self->m_times.timeForValue(value);
        self->setCurrentTime(time);
        if (self->m_sliderHandle)
            self->m_sliderHandle(kind, state, time);
    });
    m_progressView->setInOutHandle([self](int64_t kind, int64_t state, double in, double out) {
        if (!self)
            return;
        // Both times are stored before the owner is called, and it is given the times read back
        // from `m_times`.
        self->setInTime(self->m_times.timeForValue(in));
        self->setOutTime(self->m_times.timeForValue(out));
        if (self->m_inOutHandle)
            self->m_inOutHandle(kind, state, self->inTime(), self->outTime());
    });
    layoutParts();
}

// Defined here because the `unique_ptr` member needs the complete `VEBasePopWindow` type, which
// the header merely declares.
VEPreviewProgressView::~VEPreviewProgressView() = default;

void VEPreviewProgressView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutParts();
}

void VEPreviewProgressView::layoutParts()
{
    // Right-hand parts are placed first, since the slider takes what is left between the labels.
    // At a width of 600 the button sits at 574, the duration label at 518, and the slider gets 462
    // from 56 on. At 138 or less its width is 0, not negative.
    const int h = height();
    m_currentTimeLabel->setGeometry(0, 0, kLabelWidth, h);
    m_volumeButton->setGeometry(width() - kButtonSide - 6, (h - kButtonSide) / 2, kButtonSide, kButtonSide);
    m_durationTimeLabel->setGeometry(m_volumeButton->x() - kLabelWidth, 0, kLabelWidth, h);
    m_progressView->setGeometry(kLabelWidth, 0, std::max(0, m_durationTimeLabel->x() - kLabelWidth), h);
}

void VEPreviewProgressView::setCurrentTime(double time)
{
    m_times.setCurrentTime(time);
    updateSliderValue();
}

void VEPreviewProgressView::setDuration(double duration)
{
    m_times.setDuration(duration);
    updateSliderValue();
}

void VEPreviewProgressView::updateSliderValue()
{
    m_progressView->setCurrentValue(m_times.currentValue());
}

void VEPreviewProgressView::setInTime(double time)
{
    m_times.setInTime(time);
    m_progressView->setInValue(m_times.inValue());
}

void VEPreviewProgressView::setOutTime(double time)
{
    m_times.setOutTime(time);
    m_progressView->setOutValue(m_times.outValue());
}

void VEPreviewProgressView::setIsShowIn(bool show)
{
    m_isShowIn = show;
    m_progressView->setIsShowIn(show);
}

void VEPreviewProgressView::setIsShowOut(bool show)
{
    m_isShowOut = show;
    m_progressView->setIsShowOut(show);
}

void VEPreviewProgressView::setEditModelType(int64_t type)
{
    m_editModelType = type;
    m_progressView->setIsShowInOut(type == 2);
    // `setIsShowInOut` merely stores the flag, so the slider has to be laid out again for the mode
    // to show.
    m_progressView->updateValue();
}

void VEPreviewProgressView::updateVolume(double volume)
{
    setVolume(volume);
    // The panel is null until the first click on the volume button, hence the test before asking
    // whether it is visible.
    if (m_volumePopWindow && m_volumePopWindow->isVisible())
        m_volumePopWindow->hidden();
}

void VEPreviewProgressView::volumeClicked(QWidget* sender)
{
    // The panel is kept after the first click, so later clicks toggle the same one.
    if (!m_volumePopWindow)
        m_volumePopWindow = VEBasePopWindow::popWindow();
    if (m_volumePopWindow->isVisible()) {
        m_volumePopWindow->hidden();
    } else if (sender) {
        // On top of the button, shifted 5 points left.
        const QRectF button = ui::rectOnScreen(sender, ui::bounds(sender));
        m_volumePopWindow->showInWindow(window(), QRectF(button.x() - 5, button.y() + button.height(), 30, 95));
    }
    if (auto color = VEHexColor::colorWithHexString(QStringLiteral("#2E2E2E")))
        m_volumePopWindow->contendView()->setBackgroundColor(*color);
}
