/*
 * Keeps a short history of buffer peaks and paints it as one filled, mirrored outline.
 * updateBuffer() reduces a buffer to its peak, drops the oldest beyond m_history and asks for a
 * repaint; paintEvent() applies the gain, so a changed gain also affects peaks already stored.
 */
#include "recorders/devices/AudioPlotView.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

AudioPlotView::AudioPlotView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void AudioPlotView::setRollingHistoryLength(int buffers)
{
    // At least one peak is kept, which also keeps paintEvent() from dividing by zero.
    m_history = std::max(1, buffers);
    while (int(m_peaks.size()) > m_history)
        m_peaks.pop_front();
}

void AudioPlotView::updateBuffer(const float* samples, int count)
{
    float peak = 0;
    for (int i = 0; i < count; ++i)
        if (std::isfinite(samples[i]))
            peak = std::max(peak, std::fabs(samples[i]));
    // Capped at full scale before storing. A count of 0 stores a peak of 0, so the plot still
    // moves on.
    m_peaks.push_back(std::min(1.0f, peak));
    while (int(m_peaks.size()) > m_history)
        m_peaks.pop_front();
    update();
}

void AudioPlotView::clear()
{
    m_peaks.clear();
    update();
}

void AudioPlotView::paintEvent(QPaintEvent*)
{
    if (m_peaks.empty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double w = width(), mid = height() / 2.0;
    const double step = w / double(m_history);
    // A history not yet full hugs the right edge: at width 256 with a length of 128 each step is
    // 2, so 10 peaks start at x = 236.
    const double start = w - step * double(m_peaks.size());
    QPainterPath path;
    path.moveTo(start, mid);
    // The upper edge runs left to right and the lower edge comes back right to left, so the closed
    // path encloses the band between them. With a middle of 18, a peak of 0.5 at gain 0.5 reaches
    // 4.5 above and below it.
    for (size_t i = 0; i < m_peaks.size(); ++i)
        path.lineTo(start + step * double(i), mid - std::min(1.0, double(m_peaks[i] * m_gain)) * mid);
    // The index is unsigned, so it is tested before it is decreased; a test for i >= 0 would never
    // end.
    for (size_t i = m_peaks.size(); i-- > 0;)
        path.lineTo(start + step * double(i), mid + std::min(1.0, double(m_peaks[i] * m_gain)) * mid);
    path.closeSubpath();
    painter.fillPath(path, m_color);
}
