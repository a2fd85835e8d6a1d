/*
 * Drives a push button and the floating slider panel it opens, keeping the icon, the check state,
 * the slider and the stored volume in step. Slider moves pass through the mute threshold into the
 * volume and then out to the callback. A click on the button toggles the panel, while a shared
 * click monitor closes it on presses elsewhere. The panel is built in the constructor, before
 * anything can set a volume, because both setters write to the slider.
 */
#include "recorders/devices/VolumeBtn.h"
#include "platform/ui/SeeThroughBackground.h"

#include "platform/ui/BottomLeftFrame.h"
#include "uikit/ProgressView.h"

#include <QPointer>
#include <QVBoxLayout>

namespace {

constexpr float kMuted = 0.001f;
constexpr int kOverlap = 15;

} // namespace

VolumeBtn::VolumeBtn(QWidget* parent) : QPushButton(parent)
{
    loadSliderView();
}

VolumeBtn::~VolumeBtn()
{
    // The monitor is shared and outlives the button, so the registration is taken back here. The
    // panel has no parent widget, so nothing else deletes it; its children go with it.
    if (m_monitor)
        OutsideClickMonitor::shared().remove(m_monitor);
    delete m_sliderWindow;
}

void VolumeBtn::loadSliderView()
{
    m_sliderWindow = new QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    ui::setSeeThroughBackground(m_sliderWindow, QColor(0x29, 0x27, 0x2E));
    // Showing the panel leaves the keyboard focus in the window the user was working in.
    m_sliderWindow->setAttribute(Qt::WA_ShowWithoutActivating);
    m_sliderCV = new QWidget(m_sliderWindow);
    m_sliderCV->setAttribute(Qt::WA_StyledBackground);
    m_sliderCV->setStyleSheet(QStringLiteral("background-color: #29272E; border-radius: 6px;"));
    auto* layout = new QVBoxLayout(m_sliderWindow);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_sliderCV);
    auto* inner = new QVBoxLayout(m_sliderCV);
    // The extra 15 at the bottom keep the slider out of the strip that covers the button.
    inner->setContentsMargins(8, 10, 8, 10 + kOverlap);
    m_sliderView = new ProgressView(m_sliderCV);
    m_sliderView->setIsVertical(true);
    inner->addWidget(m_sliderView);
    m_sliderWindow->resize(36, 140);
    // The slider reports the phase first, while `sliderMoved` takes the value first.
    m_sliderView->setValueHander([this](int phase, float value) { sliderMoved(value, phase); });
    m_latestValue = 1.0f;
    connect(this, &QPushButton::clicked, this, [this] { expendAction(); });
    QPointer<VolumeBtn> self(this);
    // The monitor holds the button weakly: once it is gone the monitor does nothing.
    m_monitor = OutsideClickMonitor::shared().add([self](const OutsideClickMonitor::Event& event) {
        if (!self)
            return;
        if (event.kind == OutsideClickMonitor::Kind::LeftMouseDown)
            self->pressedAt(event.globalPosition, false);
        else if (event.kind == OutsideClickMonitor::Kind::OtherApplicationClick)
            self->pressedAt(event.globalPosition, true);
    });
    setAudioEnabled(true);
}

void VolumeBtn::sliderMoved(float value, int phase)
{
    if (m_audioEnabled && value <= kMuted)
        setAudioEnabled(false);
    else if (!m_audioEnabled && value > kMuted)
        setAudioEnabled(true);
    setVolume(value);
    // Called last, so a handler that reads the button back finds the new volume and mute state.
    if (m_valueHander)
        m_valueHander(value, phase);
}

void VolumeBtn::setVolume(float volume)
{
    m_volume = volume;
    m_sliderView->setCurrentValue(volume);
    m_latestValue = volume;
    setAudioEnabled(volume > kMuted);
}

void VolumeBtn::setAudioEnabled(bool enabled)
{
    // Only the change from on to off remembers the slider. Switching off twice would otherwise
    // remember the 0 set below. With the slider at 0.6, off shows 0 and on shows 0.6 again, while
    // `m_volume` stays as it was.
    if (m_audioEnabled && !enabled)
        m_latestValue = m_sliderView->currentValue();
    m_audioEnabled = enabled;
    // Qt ignores `setChecked` on a button that is not checkable, so this comes first.
    setCheckable(true);
    setChecked(enabled);
    m_imageName = enabled ? QStringLiteral("record_ic_sound") : QStringLiteral("record_ic_sound_none");
    setIcon(QIcon(ui::imageNamed(m_imageName)));
    m_sliderView->setCurrentValue(enabled ? m_latestValue : 0.0f);
}

void VolumeBtn::expendAction()
{
    if (m_isExpend) {
        setIsExpend(false);
        return;
    }
    // Centred over the button, its lower edge 15 points into the button's top.
    const QPoint top = mapToGlobal(QPoint(width() / 2, 0));
    const QSize size = m_sliderWindow->size();
    // With the button's top centre at (500, 300) and a panel of 36 by 140, the panel moves to
    // (482, 175) and ends at 315.
    m_sliderWindow->move(top.x() - size.width() / 2, top.y() + kOverlap - size.height());
    setIsExpend(true);
    if (m_valueHander)
        m_valueHander(m_volume, 2);
}

void VolumeBtn::setIsExpend(bool expend)
{
    m_isExpend = expend;
    if (expend) {
        m_sliderWindow->show();
        m_sliderWindow->raise();
    } else {
        m_sliderWindow->hide();
    }
    // QPushButton has no opacity of its own: the dimmed look is a style.
    setStyleSheet(expend ? QStringLiteral("QPushButton { color: rgba(255, 255, 255, 128); }") : QString());
    setProperty("dimmed", expend);
}

void VolumeBtn::hiddenMenu()
{
    setIsExpend(false);
}

void VolumeBtn::pressedAt(const QPoint& global, bool otherApplication)
{
    if (!m_isExpend)
        return;
    // A click in another application closes the panel wherever it falls, even at a position inside
    // the panel's frame.
    if (otherApplication) {
        setIsExpend(false);
        return;
    }
    const bool onPanel = m_sliderWindow->frameGeometry().contains(global);
    // A press on the button is left to its own click, which closes the open panel. Closing here as
    // well would make that click open it again.
    const bool onButton = QRect(mapToGlobal(QPoint(0, 0)), size()).contains(global);
    if (!onPanel && !onButton)
        setIsExpend(false);
}
