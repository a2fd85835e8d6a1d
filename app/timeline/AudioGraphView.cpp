#include "timeline/AudioGraphView.h"

#include "timeline/WaveformCache.h"

#include <QPainter>
#include <algorithm>
#include <QPointer>

AudioGraphView::AudioGraphView(QWidget* parent) : BottomLeftView(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void AudioGraphView::setRenderColor(const QColor& color)
{
    m_renderColor = color.isValid() ? color : QColor(Qt::black);
    update();
}

void AudioGraphView::setAudioFilePath(const QString& path)
{
    if (path == m_audioFilePath)
        return;
    m_audioFilePath = path;
    m_peaks = timeline::WaveformCache::peaksFor(path);
    update();
    if (path.isEmpty() || m_peaks)
        return;
    QPointer<AudioGraphView> self(this);
    timeline::WaveformCache::request(path, [self, path](std::shared_ptr<const timeline::WaveformPeaks> peaks) {
        if (!self || self->m_audioFilePath != path)
            return;
        self->m_peaks = std::move(peaks);
        self->update();
    });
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
    const double middle = height() / 2.0;
    if (!m_peaks || m_length <= 0 || width() <= 0) {
        painter.drawLine(QPointF(0, middle), QPointF(width(), middle));
        return;
    }
    // One column a point, as tall as the loudest sample of its stretch of the file.
    const double perPoint = double(m_length) / width();
    for (int x = 0; x < width(); ++x) {
        const double half = std::max(0.5, middle * m_peaks->peakIn(m_begin + x * perPoint, perPoint));
        painter.drawLine(QPointF(x + 0.5, middle - half), QPointF(x + 0.5, middle + half));
    }
}
