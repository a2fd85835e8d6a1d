/*
 * Feeds the waveform graph of a sound clip from the clip's state. `setSource` gives it speed,
 * colour and, if the view is on screen, the file path; updates, resets, thumbnail passes and zooms
 * all go through `refreshWaveform`, which fills in a path held back earlier. `settled` hands over
 * the trimmed range, and only while the graph is on screen.
 */
#include "timeline/TrackAudioSourceView.h"

#include "timeline/AudioGraphView.h"

#include "uikit/SystemColorManager.h"

#include "Core/Project/VESource.h"
#include "Core/Project/VESourceInfo.h"

#include "platform/ui/BottomLeftFrame.h"

TrackAudioSourceView::TrackAudioSourceView(QWidget* parent) : TrackSourceView(parent)
{
    makeGraph();
}

bool TrackAudioSourceView::hasSound() const
{
    const auto info = source() ? source()->info() : nullptr;
    return info && info->isContainAudio() && source()->isFileExist();
}

bool TrackAudioSourceView::isOnScreen(const QWidget* widget) const
{
    return !ui::rectInsideAncestors(widget).isEmpty();
}

void TrackAudioSourceView::setSource(const std::shared_ptr<VESource>& source)
{
    if (source == this->source())
        return;
    TrackSourceView::setSource(source);
    // The base class must have the source by now, because `hasSound` reads it back. A null source
    // also stops here, so the lines below can use it.
    if (!hasSound())
        return;
    m_graph->setSpeed(speedOf(*source));
    m_graph->setRenderColor(SystemColorManager::systemColorManager().trackAudioAudioLine());
    if (isOnScreen(this))
        m_graph->setAudioFilePath(source->filePath());
}

void TrackAudioSourceView::refreshWaveform()
{
    if (!hasSound()) {
        m_graph->setShown(false);
        return;
    }
    m_graph->setShown(true);
    // Only an empty path is filled in, as left by a `setSource` off screen or by
    // `prepareForReuse`; a path already set is kept.
    if (isOnScreen(this) && m_graph->audioFilePath().isEmpty())
        m_graph->setAudioFilePath(source()->filePath());
    if (m_graph->speed() != speedOf(*source()))
        m_graph->setSpeed(speedOf(*source()));
    settleLater();
}

void TrackAudioSourceView::settled()
{
    if (!source() || !graphOnScreen())
        return;
    const auto& s = *source();
    m_graph->updateTiemBegin(float(s.trimLocation()), float(s.duration()), float(s.originalDuration()), s.filePath());
}

void TrackAudioSourceView::updateSource()
{
    TrackSourceView::updateSource();
    refreshWaveform();
}

void TrackAudioSourceView::resetSource()
{
    TrackSourceView::resetSource();
    refreshWaveform();
}

void TrackAudioSourceView::updateFileState()
{
    TrackSourceView::updateFileState();
    // No source counts as a missing file, so the cover is shown for it too.
    const bool exists = source() && source()->isFileExist();
    setFileLost(!exists, false);
    m_graph->setShown(exists && hasSound());
    if (!exists)
        setBodyBorderWidth(1);
}

void TrackAudioSourceView::updateThumbsViewWithTime(double, int64_t)
{
    refreshWaveform();
}

void TrackAudioSourceView::prepareForReuse()
{
    TrackSourceView::prepareForReuse();
    m_graph->setAudioFilePath(QString());
    // A new view shows the cover only once told the file is missing.
    setFileLost(false, false);
}

void TrackAudioSourceView::updateFrameWithZoom(double zoom, int64_t state)
{
    TrackSourceView::updateFrameWithZoom(zoom, state);
    refreshWaveform();
}

void TrackAudioSourceView::layoutParts()
{
    m_graph->setPlace(inView(contentBounds().adjusted(1, 22, -1, -36)));
}
