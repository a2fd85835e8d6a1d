#include "timeline/AudioGraphView.h"

#include "timeline/WaveformCache.h"

#include <QPaintEvent>
#include <QPainter>

#include <vector>

#include <algorithm>

void AudioGraph::setRenderColor(const QColor& color)
{
    m_renderColor = color.isValid() ? color : QColor(Qt::black);
    changed();
}

void AudioGraph::setAudioFilePath(const QString& path)
{
    if (path == m_audioFilePath)
        return;
    m_audioFilePath = path;
    m_peaks = timeline::WaveformCache::peaksFor(path);
    changed();
    if (path.isEmpty() || m_peaks)
        return;
    std::weak_ptr<AudioGraph*> weak = m_self;
    timeline::WaveformCache::request(path, [weak, path](std::shared_ptr<const timeline::WaveformPeaks> peaks) {
        const auto self = weak.lock();
        if (!self || (*self)->m_audioFilePath != path)
            return;
        (*self)->m_peaks = std::move(peaks);
        (*self)->changed();
    });
}

void AudioGraph::updateTiemBegin(float start, float length, float originalDuration, const QString&)
{
    if (length == 0)
        return;
    // The start is the clip's trim point in the file; the clip's length on
    // the timeline times its speed is the stretch of the file it plays,
    // up to the file's end.
    m_begin = std::max(0.0f, start);
    m_length = length * float(m_speed);
    if (originalDuration > 0)
        m_length = std::min(m_length, originalDuration - m_begin);
    changed();
}

void AudioGraph::setPlace(const QRectF& place)
{
    if (place == m_place)
        return;
    m_place = place;
    changed();
}

void AudioGraph::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    changed();
}

void AudioGraph::paint(QPainter& painter, const QRect& rect, const QRect& exposed) const
{
    const int width = rect.width();
    const int height = rect.height();
    if (width <= 0 || height <= 0)
        return;
    painter.save();
    painter.translate(rect.topLeft());
    painter.setClipRect(QRect(0, 0, width, height), Qt::IntersectClip);
    painter.setPen(QPen(m_renderColor, 1));
    const double middle = height / 2.0;
    if (!m_peaks || m_length <= 0) {
        painter.drawLine(QPointF(0, middle), QPointF(width, middle));
        painter.restore();
        return;
    }
    // One column a point, as tall as the loudest sample of its stretch of
    // the file at a gain of 1.5, mirrored about the centre line. Only the
    // exposed columns are read: a long clip zoomed in is far wider than the
    // part of it in sight.
    const double perPoint = double(m_length) / width;
    const QRect columns = exposed.translated(-rect.topLeft());
    const int firstColumn = std::max(0, columns.left());
    const int endColumn = std::min(width, columns.right() + 1);
    // Drawn in one call: a timeline paints the columns of every clip in sight.
    std::vector<QLineF> lines;
    lines.reserve(size_t(std::max(0, endColumn - firstColumn)));
    for (int x = firstColumn; x < endColumn; ++x) {
        const double half = std::min(middle, std::max(0.5, middle * 1.5 * m_peaks->peakIn(m_begin + x * perPoint, perPoint)));
        lines.emplace_back(QPointF(x + 0.5, middle - half), QPointF(x + 0.5, middle + half));
    }
    painter.drawLines(lines.data(), int(lines.size()));
    painter.restore();
}

AudioGraphView::AudioGraphView(QWidget* parent) : BottomLeftView(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void AudioGraphView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    paint(painter, rect(), event->rect());
}
