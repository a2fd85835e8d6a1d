#include "Core/Player/VEVolumeButton.h"

#include "Core/Player/VEProgressView.h"

#include "platform/ui/BottomLeftFrame.h"
#include "platform/ui/BottomLeftView.h"
#include "platform/ui/SeeThroughBackground.h"
#include "platform/ui/ViewOpacity.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace {

// The pop-up: a narrow column holding an upright slider.
constexpr int kPopupWidth = 30;
constexpr int kPopupHeight = 110;
const QColor kPopupColour(0x2E, 0x2E, 0x2E);

} // namespace

VEVolumeButton::VEVolumeButton(QWidget* parent) : QPushButton(parent)
{
    setFlat(true);
    setFocusPolicy(Qt::NoFocus);
    setCheckable(true);
    loadSliderView();
}

VEVolumeButton::~VEVolumeButton()
{
    // The pop-up is a window of its own; it goes with the button.
    delete m_sliderWindow;
}

void VEVolumeButton::loadSliderView()
{
    // A tool window stays above the button's window without taking its focus.
    m_sliderWindow = new QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    ui::setSeeThroughBackground(m_sliderWindow, kPopupColour);
    m_sliderWindow->setAttribute(Qt::WA_ShowWithoutActivating);
    m_sliderWindow->resize(kPopupWidth, kPopupHeight);
    auto* content = new ui::BottomLeftView(m_sliderWindow);
    content->setBackgroundColor(kPopupColour);
    content->setCornerRadius(6);
    content->setGeometry(0, 0, kPopupWidth, kPopupHeight);
    m_sliderCV = content;
    m_sliderView = new VEProgressView(content);
    m_sliderView->setGeometry(0, 0, kPopupWidth, kPopupHeight);
    m_sliderView->setIsVertical(true);

    QPointer<VEVolumeButton> self(this);
    m_sliderView->setValueHander([self](int32_t state, float value) {
        if (self)
            self->sliderDidReport(state, value);
    });
    m_latestValue = 1.0f;
    connect(this, &QPushButton::clicked, this, [this] { expendAction(); });
    // Presses anywhere in the application pass through this filter; it is
    // removed with the button.
    qApp->installEventFilter(this);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive)
            setIsExpend(false);
    });
    setChecked(false);
}

void VEVolumeButton::sliderDidReport(int32_t state, float value)
{
    if (m_audioEnabled && value <= kMuteThreshold)
        setAudioEnabled(false);
    else if (!m_audioEnabled && value > kMuteThreshold)
        setAudioEnabled(true);
    setVolume(value);
    if (m_valueHander)
        m_valueHander(state, m_volume);
}

void VEVolumeButton::setVolume(float volume)
{
    m_volume = std::clamp(std::isnan(volume) ? 0.0f : volume, 0.0f, 1.0f);
    m_sliderView->setCurrentValue(m_volume);
    m_latestValue = m_volume;
    setAudioEnabled(m_volume > kMuteThreshold);
}

void VEVolumeButton::setAudioEnabled(bool enabled)
{
    if (m_audioEnabled && !enabled)
        m_latestValue = m_sliderView->currentValue();
    m_audioEnabled = enabled;
    setChecked(enabled);
    if (enabled) {
        m_sliderView->setCurrentValue(m_latestValue);
        setImage(m_normalImage);
    } else {
        m_sliderView->setCurrentValue(0);
        setImage(m_muteImage);
    }
}

void VEVolumeButton::setNormalImage(const QPixmap& image)
{
    m_normalImage = image;
}

void VEVolumeButton::setMuteImage(const QPixmap& image)
{
    m_muteImage = image;
}

void VEVolumeButton::setImage(const QPixmap& image)
{
    m_image = image;
    update();
}

void VEVolumeButton::expendAction()
{
    // A click toggles the checked state; the sound state decides it instead.
    setChecked(m_audioEnabled);
    if (m_isExpend) {
        setIsExpend(false);
        return;
    }
    const QRectF button = ui::rectOnScreen(this, ui::bounds(this));
    const QSizeF size = m_sliderCV->size();
    // Centred on the button, its bottom edge 15 points below the button's top
    // edge (bottom-left screen coordinates: the top edge is y + height).
    const double top = button.y() + button.height();
    ui::setFrame(m_sliderWindow,
                 QRectF(button.center().x() - size.width() / 2, top - 15, size.width(), size.height()));
    setIsExpend(true);
    if (m_valueHander)
        m_valueHander(3, m_volume);
}

void VEVolumeButton::setIsExpend(bool expend)
{
    m_isExpend = expend;
    m_sliderWindow->setVisible(expend);
    if (expend)
        m_sliderWindow->raise();
    setAlphaValue(expend ? 0.5 : 1.0);
}

void VEVolumeButton::setAlphaValue(double alpha)
{
    m_alphaValue = alpha;
    ui::setViewOpacity(this, alpha);
}

bool VEVolumeButton::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress && m_isExpend && watched->isWidgetType()) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            const QPoint global = mouse->globalPosition().toPoint();
            const QRect popup(m_sliderCV->mapToGlobal(QPoint()), m_sliderCV->size());
            const QRect own(mapToGlobal(QPoint()), size());
            // Inside the pop-up nothing happens; a press on the button is
            // left to its own action, which closes the pop-up.
            if (!popup.contains(global) && !own.contains(global))
                setIsExpend(false);
        }
    }
    return QPushButton::eventFilter(watched, event);
}

void VEVolumeButton::paintEvent(QPaintEvent*)
{
    if (m_image.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // A button that cannot be used shows its picture dimmed.
    if (!isEnabled())
        painter.setOpacity(0.35);
    QSizeF size = m_image.deviceIndependentSize();
    size.scale(QSizeF(this->size()), Qt::KeepAspectRatio);
    const QRectF target(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size);
    painter.drawPixmap(target, m_image, QRectF(m_image.rect()));
}
