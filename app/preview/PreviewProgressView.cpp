/*
 * Keeps one set of times behind the labels and the scrub slider. A setter writes to the time
 * model, then reads the accepted value back for the label and the fraction back for the slider, so
 * the parts cannot drift apart. A drag goes the other way: the slider's fraction becomes seconds,
 * the bar updates itself, and then the owner's handle is called. The volume slider is made with
 * the bar but moves into the pop-over on the first click, so it has both a smart pointer and a Qt
 * parent from then on.
 */
#include "preview/PreviewProgressView.h"

#include "Core/Player/VEPreviewProgressSliderView.h"
#include "Core/Project/VEProjectEditManager.h"
#include "platform/ui/BottomLeftFrame.h"
#include "uikit/BaseButton.h"
#include "uikit/BasePopWindow.h"
#include "uikit/SystemColorManager.h"
#include "uikit/VerticalProgressView.h"

#include <QFontDatabase>
#include <QLabel>

#include <algorithm>

namespace {

constexpr int kVolumeSide = 20;

QString timeText(double seconds)
{
    return VEProjectEditManager::projectEditManager().timeStringWithSeconds(seconds);
}

QFont labelFont()
{
    // Falls back to the system's general font where the named family is not installed.
    QFont font = QFontDatabase::families().contains(QStringLiteral("SF Pro Text"))
                     ? QFont(QStringLiteral("SF Pro Text"))
                     : QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSize(12);
    font.setWeight(QFont::Normal);
    return font;
}

} // namespace

PreviewProgressView::PreviewProgressView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground, true);
    m_progressView = new VEPreviewProgressSliderView(this);
    m_currentTimeLabel = new QLabel(this);
    m_durationTimeLabel = new QLabel(this);
    m_durationTimeLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (QLabel* label : {m_currentTimeLabel, m_durationTimeLabel}) {
        label->setStyleSheet(QStringLiteral("color: white;"));
        label->setFont(labelFont());
        label->setText(timeText(0));
    }
    m_volumeBtn = new BaseButton(this);
    m_volumeBtn->setFlat(true);
    m_volumeBtn->setFixedSize(kVolumeSide, kVolumeSide);
    connect(m_volumeBtn, &QPushButton::clicked, this, [this] { volumeClicked(); });

    const auto& colors = SystemColorManager::systemColorManager();
    m_progressView->setTintColor(colors.mainColor());
    m_progressView->setBackgroundColor(colors.progressViewBackgroundColor());
    m_progressView->setPointColor(Qt::white);
    // The bar takes the new time before it reports, so a handle that reads currentTime() already
    // sees the result of the drag.
    m_progressView->setSliderHandle([this](int64_t kind, int64_t state, double fraction) {
        const double time = m_times.timeForValue(fraction);
        setCurrentTime(time);
        if (m_sliderHandle)
            m_sliderHandle(kind, state, time);
    });
    // Both marks are converted and stored first, and the report carries the stored values instead
    // of the raw fractions.
    m_progressView->setInOutHandle([this](int64_t kind, int64_t state, double inFraction, double outFraction) {
        setInTime(m_times.timeForValue(inFraction));
        setOutTime(m_times.timeForValue(outFraction));
        if (m_inOutHandle)
            m_inOutHandle(kind, state, inTime(), outTime());
    });
    // It has no parent yet; volumeClicked() gives it one. It must exist before setVolume(0) below,
    // which writes to it.
    m_volumeProgressView = VerticalProgressView::progressView();
    m_volumeProgressView->setProgressHandle([this](int state, double value, double beginValue) {
        setVolume(value);
        if (m_previewVolumeHandle)
            m_previewVolumeHandle(this, state, value, beginValue);
    });
    setVolume(0);
    // Qt holds back the resize event of a widget that is not shown yet, so the parts are laid out
    // by a direct call here.
    resize(480, 24);
    layoutParts();
}

PreviewProgressView::~PreviewProgressView()
{
    // The slider lives in the pop-over's content while shown: take it back first.
    if (m_volumeProgressView)
        m_volumeProgressView->setParent(nullptr);
}

// The label is filled from currentTime(), not from the argument, so a time past the end shows as
// the limited value.
void PreviewProgressView::setCurrentTime(double time)
{
    m_times.setCurrentTime(time);
    m_currentTimeLabel->setText(timeText(currentTime()));
    updateSliderValue();
}

// The slider is refreshed as well because its place is a share of the duration: 5 s is 0.5 of 10 s
// but 0.25 of 20 s.
void PreviewProgressView::setDuration(double duration)
{
    m_times.setDuration(duration);
    m_durationTimeLabel->setText(timeText(this->duration()));
    m_currentTimeLabel->setText(timeText(currentTime()));
    updateSliderValue();
}

void PreviewProgressView::setInTime(double time)
{
    m_times.setInTime(time);
    m_progressView->setInValue(m_times.inValue());
}

void PreviewProgressView::setOutTime(double time)
{
    m_times.setOutTime(time);
    m_progressView->setOutValue(m_times.outValue());
}

void PreviewProgressView::setIsShowIn(bool show)
{
    m_isShowIn = show;
    m_progressView->setIsShowIn(show);
}

void PreviewProgressView::setIsShowOut(bool show)
{
    m_isShowOut = show;
    m_progressView->setIsShowOut(show);
}

void PreviewProgressView::setEditModelType(int64_t type)
{
    m_editModelType = type;
    m_progressView->setIsShowInOut(type == 2);
    m_progressView->updateValue();
}

QString PreviewProgressView::volumeImageName(double volume)
{
    return volume > 0 ? QStringLiteral("ic_player_sound_on_nor") : QStringLiteral("ic_play_sound_off");
}

// The volume is stored as given while the slider gets it limited to 0 to 1: for 1.5, volume()
// answers 1.5 and the slider stands at 1. A missing picture gives an empty icon.
void PreviewProgressView::setVolume(double volume)
{
    m_volume = volume;
    m_volumeProgressView->setCurrentValue(float(std::clamp(volume, 0.0, 1.0)));
    const QPixmap picture = ui::imageNamed(volumeImageName(volume));
    m_volumeBtn->setIcon(picture.isNull() ? QIcon() : QIcon(picture));
    m_volumeBtn->setProperty("imageName", volumeImageName(volume));
}

void PreviewProgressView::updateVolume(double volume)
{
    setVolume(volume);
    // There is no pop-over until the first click on the button.
    if (m_volumePopWindow)
        m_volumePopWindow->hidden();
}

void PreviewProgressView::updateSliderValue()
{
    m_progressView->setCurrentValue(m_times.currentValue());
}

void PreviewProgressView::volumeClicked()
{
    // The window and its content are built once and kept; later clicks just show or hide them.
    if (!m_volumePopWindow) {
        m_volumePopWindow = BasePopWindow::popWindow();
        auto* content = new QWidget;
        content->setAttribute(Qt::WA_StyledBackground, true);
        content->setStyleSheet(QStringLiteral("background-color: #2E2E2E;"));
        m_volumePopWindow->setContendView(content);
        m_volumeProgressView->setParent(content);
    }
    if (m_volumePopWindow->isVisible()) {
        m_volumePopWindow->hidden();
    } else {
        // 30 x 95 above the button, 5 points left of its left edge (bottom-left screen frame).
        const QRectF button = ui::rectOnScreen(m_volumeBtn, ui::bounds(m_volumeBtn));
        // In the bottom-left frame y grows upwards, so y plus height is the button's top edge. A
        // button at x 400, y 100 and 20 high puts the pop-over at x 395, y 120.
        m_volumePopWindow->showInWindow(window(), QRectF(button.x() - 5, button.y() + button.height(), 30, 95));
    }
    // x 10, y 8 from the bottom, 10 x 79.
    m_volumeProgressView->setGeometry(10, 95 - 8 - 79, 10, 79);
    m_volumeProgressView->setCurrentValue(float(std::clamp(m_volume, 0.0, 1.0)));
    // Changing a widget's parent hides it in Qt, so the slider must be shown again after its move
    // into the content.
    m_volumeProgressView->show();
}

void PreviewProgressView::layoutParts()
{
    const int h = height();
    // Room for the longest time code in the labels' font.
    const int labelWidth = m_currentTimeLabel->fontMetrics().horizontalAdvance(QStringLiteral("00:00:00:00")) + 6;
    m_currentTimeLabel->setGeometry(8, 0, labelWidth, h);
    m_volumeBtn->move(width() - kVolumeSide - 8, (h - kVolumeSide) / 2);
    m_durationTimeLabel->setGeometry(m_volumeBtn->x() - labelWidth - 4, 0, labelWidth, h);
    const int sliderX = 8 + labelWidth + 4;
    // The slider takes what is left between the labels. With a width of 480 and labels of 70, the
    // button is at 452, the duration at 378, the slider at 82 and 292 wide. A bar too narrow gives
    // width 0, not a negative one.
    m_progressView->setGeometry(sliderX, 0, std::max(0, m_durationTimeLabel->x() - 4 - sliderX), h);
}

void PreviewProgressView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutParts();
}
