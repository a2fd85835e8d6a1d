#include "timeline/AudioGraphView.h"

#include <QPainter>

AudioGraphView::AudioGraphView(QWidget* parent) : BottomLeftView(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void AudioGraphView::setRenderColor(const QColor& color)
{
    m_renderColor = color.isValid() ? color : QColor(Qt::black);
    update();
}

void AudioGraphView::updateTiemBegin(float start, float length, float, const QString&)
{
    if (length == 0)
        return;
    // The file's time runs faster than the clip's above speed 1, slower below it.
    const float scale = m_speed >= 1 ? float(m_speed) : float(1 / m_speed);
    m_begin = m_speed >= 1 ? start * scale : start / scale;
    m_length = m_speed >= 1 ? length * scale : length / scale;
    update();
}

void AudioGraphView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(QPen(m_renderColor, 1));
    painter.drawLine(0, height() / 2, width(), height() / 2);
}
