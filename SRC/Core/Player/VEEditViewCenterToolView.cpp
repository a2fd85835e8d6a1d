/*
 * Lays out a row of tool buttons and a zoom slider, and turns clicks and drags into calls on two
 * handlers that carry a tag. The buttons are kept in m_buttons with their tags, which is how
 * updateState finds the ones to enable. That state depends on the sources last given and on the
 * optional separable test, so updateState has to run again when the test's answer may have
 * changed.
 */
#include "Core/Player/VEEditViewCenterToolView.h"

#include "Core/Player/VEColorConfig.h"
#include "Core/Project/VESource.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QSlider>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace {
// The English text is both the lookup key and the text shown when no translation is found.
QString lt(const char* english)
{
    return QCoreApplication::translate("Localizable", english);
}
// QSlider holds whole numbers, so a zoom of 0 to 1 is kept in thousandths: 0.25 is position 250.
constexpr int kSliderSteps = 1000;
} // namespace

VEEditViewCenterToolView::VEEditViewCenterToolView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("VEEditViewCenterToolView"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, VEColorConfig::config().backgroundColor2());
    setPalette(palette);
    setFixedHeight(kHeight);
    setStyleSheet(QStringLiteral("QToolButton { color: white; background: transparent; border: none; "
                                 "padding: 2px 6px; font-size: 12px; }"
                                 "QToolButton:hover { background: #3A3A3A; border-radius: 3px; }"
                                 "QToolButton:disabled { color: #666; }"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 4, 10, 4);
    layout->setSpacing(6);
    layout->addWidget(addButton(kTagSplit, lt("Split"), lt("Split the clip at the playhead")));
    layout->addWidget(addButton(kTagSeparateAudio, lt("Detach Audio"), lt("Separate the clip's sound")));
    layout->addWidget(addButton(kTagLink, lt("Link"), lt("Link or unlink the selected clips")));
    layout->addStretch(1);
    layout->addWidget(addButton(kTagFit, lt("Fit"), lt("Fit the project into the timeline")));
    layout->addWidget(addButton(kTagDetailed, lt("Detail"), lt("Show the timeline in detail")));
    layout->addWidget(addButton(kTagZoomOut, QStringLiteral("\u2212"), lt("Zoom out")));
    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setObjectName(QStringLiteral("VEEditZoomSlider"));
    m_slider->setRange(0, kSliderSteps);
    m_slider->setFixedWidth(140);
    m_slider->setFocusPolicy(Qt::NoFocus);
    connect(m_slider, &QSlider::sliderPressed, this, [this] {
        if (m_sliderHandler)
            m_sliderHandler(kTagZoomSlider, zoom(), 1);
    });
    // The value comes from the signal, because QSlider emits sliderMoved before it updates
    // value(), and zoom() would give the previous position.
    connect(m_slider, &QSlider::sliderMoved, this, [this](int value) {
        if (m_sliderHandler)
            m_sliderHandler(kTagZoomSlider, double(value) / kSliderSteps, 2);
    });
    connect(m_slider, &QSlider::sliderReleased, this, [this] {
        if (m_sliderHandler)
            m_sliderHandler(kTagZoomSlider, zoom(), 3);
    });
    layout->addWidget(m_slider);
    layout->addWidget(addButton(kTagZoomIn, QStringLiteral("+"), lt("Zoom in")));
    // Must follow the addButton calls, since updateState uses the results of button() directly.
    // With no selection yet, it disables the three edit buttons.
    updateState();
}

VEEditViewCenterToolView::~VEEditViewCenterToolView() = default;

QAbstractButton* VEEditViewCenterToolView::addButton(int64_t tag, const QString& text, const QString& toolTip)
{
    auto* button = new QToolButton(this);
    button->setText(text);
    button->setToolTip(toolTip);
    button->setFocusPolicy(Qt::NoFocus);
    // The handler is looked up at the click, so it may be set after the buttons are made.
    connect(button, &QAbstractButton::clicked, this, [this, tag] {
        if (m_buttonHandler)
            m_buttonHandler(tag);
    });
    m_buttons.emplace_back(tag, button);
    return button;
}

QAbstractButton* VEEditViewCenterToolView::button(int64_t tag) const
{
    // Gives null for an unknown tag and also for kTagZoomSlider, as the slider is not in this
    // list.
    for (const auto& [t, b] : m_buttons)
        if (t == tag)
            return b;
    return nullptr;
}

void VEEditViewCenterToolView::setCurrentSources(const std::vector<std::shared_ptr<VESource>>& sources)
{
    m_currentSources = sources;
    updateState();
}

void VEEditViewCenterToolView::updateState()
{
    // One entry that is null does not count as a selected clip.
    const bool single = m_currentSources.size() == 1 && m_currentSources.front();
    button(kTagSplit)->setEnabled(single);
    // The test is called only with a single, non-null clip; without a test, such a clip is enough.
    button(kTagSeparateAudio)->setEnabled(single && (!m_separableTest || m_separableTest(m_currentSources.front())));
    button(kTagLink)->setEnabled(m_currentSources.size() >= 2);
}

void VEEditViewCenterToolView::setZoom(double zoom)
{
    const QSignalBlocker block(m_slider);
    // Clamped, then rounded to the nearest step: 0.3337 becomes 334, and zoom() then gives 0.334.
    m_slider->setValue(int(std::lround(std::clamp(zoom, 0.0, 1.0) * kSliderSteps)));
}

double VEEditViewCenterToolView::zoom() const
{
    return double(m_slider->value()) / kSliderSteps;
}
