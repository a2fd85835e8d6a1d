/*
 * Reduces each incoming block of sound to one loudness value in a bounded queue and paints that
 * queue as a filled band. updateBuffer, clear and the length and colour setters change state and
 * ask for a repaint. paintEvent reads the queue later, when Qt delivers the paint.
 */
#include "recorders/devices/RollingAudioPlot.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

RollingAudioPlot::RollingAudioPlot(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void RollingAudioPlot::setRollingHistoryLength(int length)
{
    m_length = std::max(1, length);
    while (int(m_history.size()) > m_length)
        m_history.pop_front();
    update();
}

void RollingAudioPlot::setColor(const QColor& color)
{
    m_color = color;
    update();
}

void RollingAudioPlot::updateBuffer(const float* samples, int count)
{
    if (!samples || count <= 0)
        return;
    double sum = 0;
    for (int i = 0; i < count; ++i)
        sum += double(samples[i]) * samples[i];
    const float level = float(std::sqrt(sum / count)) * m_gain;
    // A NaN or infinite level is stored as silence; the test comes first because clamp would let a
    // NaN through.
    m_history.push_back(std::clamp(std::isfinite(level) ? level : 0.0f, 0.0f, 1.0f));
    while (int(m_history.size()) > m_length)
        m_history.pop_front();
    update();
}

void RollingAudioPlot::clear()
{
    m_history.clear();
    update();
}

void RollingAudioPlot::paintEvent(QPaintEvent*)
{
    if (m_history.empty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double w = width(), mid = height() / 2.0;
    // With a length of 128 there are 127 gaps: 1270 pixels give a step of 10, so three values
    // start at 1250.
    const double step = m_length > 1 ? w / (m_length - 1) : w;
    // The newest block sits at the right edge.
    const double start = w - step * double(m_history.size() - 1);
    QPainterPath band;
    band.moveTo(start, mid);
    for (size_t i = 0; i < m_history.size(); ++i)
        band.lineTo(start + step * double(i), mid - m_history[i] * mid);
    // Comes back right to left along the lower edge, so the outline closes into one band.
    for (size_t i = m_history.size(); i-- > 0;)
        band.lineTo(start + step * double(i), mid + m_history[i] * mid);
    band.closeSubpath();
    painter.fillPath(band, m_color);
}
