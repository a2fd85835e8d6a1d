/*
 * Drives a video clip's thumbnail strip and waveform, which the view sets up once and then reuses
 * from clip to clip. Requests to refresh them are only noted, in m_graphPending and m_stripState,
 * and settleLater is called; settled then does the work once for all the requests gathered. The
 * waveform's file path is handed over late, when the view is on show, and an empty path marks it
 * as not yet loaded.
 */
#include "timeline/TrackVideoSourceView.h"

#include "timeline/AudioGraphView.h"

#include "uikit/SystemColorManager.h"

#include "Core/Player/VEThumbView.h"
#include "Core/Project/VESourceInfo.h"
#include "Core/Project/VEVideoSource.h"

#include "platform/ui/BottomLeftFrame.h"

#include <algorithm>
#include <utility>

TrackVideoSourceView::TrackVideoSourceView(QWidget* parent) : TrackSourceView(parent)
{
    makeStrip();
    makeGraph();
}

bool TrackVideoSourceView::showsOwnSound() const
{
    // A null source or another kind of clip fails the cast and so has no sound to show.
    const auto* video = dynamic_cast<const VEVideoSource*>(source().get());
    return video && video->info()->isContainAudio() && !video->isSeparateAudio();
}

bool TrackVideoSourceView::isShown() const
{
    return !ui::rectInsideAncestors(this).isEmpty();
}

void TrackVideoSourceView::setSource(const std::shared_ptr<VESource>& clip)
{
    // Setting the same clip again only checks its file, so the strip and waveform are not set up
    // anew.
    if (clip && clip == source()) {
        updateFileState();
        return;
    }
    TrackSourceView::setSource(clip);
    if (!clip)
        return;
    // A missing file's strip is hidden before it is given the clip: a hidden
    // strip makes no cells and asks for no pictures.
    updateFileState();
    m_thumbView->setSource(clip);
    m_thumbView->setWidthOfSeconds(widthOfSeconds());
    m_thumbView->updateImageWithState(1);
    if (showsOwnSound()) {
        m_graph->setSpeed(speedOf(*clip));
        m_graph->setRenderColor(SystemColorManager::systemColorManager().trackVideoAudioLine());
        // When the view is out of sight the path stays empty, and updateGraphViewWithTime hands it
        // over on a later call.
        if (isShown())
            m_graph->setAudioFilePath(clip->filePath());
    }
    updateFileState();
}

void TrackVideoSourceView::layoutParts()
{
    // Keeps the strip one unit inside the content bounds on every side.
    const QRectF inside = contentBounds().adjusted(1, 1, -1, -1);
    m_thumbView->setFrameAndWidthOfSeconds(inView(inside), widthOfSeconds());
    // The waveform along the foot.
    m_graph->setPlace(inView(QRectF(inside.x(), inside.y() + 18, inside.width(), 18)));
}

void TrackVideoSourceView::updateFileState()
{
    TrackSourceView::updateFileState();
    if (!source())
        return;
    const bool exists = source()->isFileExist();
    setFileLost(!exists, true);
    m_graph->setShown(exists);
    m_thumbView->setVisible(exists);
}

void TrackVideoSourceView::updateThumbsViewWithTime(double time, int64_t state)
{
    updateGraphViewWithTime(time, state);
    // The strip refreshes once the view has settled; state 3 decodes missing pictures.
    m_stripState = std::max(m_stripState, state);
    settleLater();
}

void TrackVideoSourceView::updateGraphViewWithTime(double, int64_t)
{
    const auto clip = source();
    if (!clip || !showsOwnSound() || !clip->isFileExist()) {
        m_graph->setShown(false);
        return;
    }
    m_graph->setShown(true);
    // Only an empty path is filled, so repeated calls while scrolling or zooming do not load the
    // same file again.
    if (isShown() && m_graph->audioFilePath().isEmpty())
        m_graph->setAudioFilePath(clip->filePath());
    if (m_graph->speed() != speedOf(*clip))
        m_graph->setSpeed(speedOf(*clip));
    m_graphPending = true;
    settleLater();
}

void TrackVideoSourceView::settled()
{
    // The flag is cleared before the work, so a request made meanwhile is kept for the next
    // settling. It is also spent when the waveform is off screen; a later updateGraphViewWithTime
    // sets it again.
    if (std::exchange(m_graphPending, false) && source() && graphOnScreen()) {
        const auto& c = *source();
        m_graph->updateTiemBegin(float(c.trimLocation()), float(c.duration()), float(c.originalDuration()),
                                     c.filePath());
    }
    // State 0 means that nobody asked for a strip refresh.
    if (const int64_t state = std::exchange(m_stripState, 0))
        m_thumbView->updateImageWithState(state);
}

// Emptying the path matters beyond freeing the old waveform: updateGraphViewWithTime loads a file
// only when the path is empty, so a path left here would keep the next clip from getting its own.
void TrackVideoSourceView::prepareForReuse()
{
    TrackSourceView::prepareForReuse();
    // The next clip's waveform loads once its view shows.
    m_graph->setAudioFilePath(QString());
    m_thumbView->forgetSource();
}

void TrackVideoSourceView::updateFrameWithZoom(double zoom, int64_t state)
{
    TrackSourceView::updateFrameWithZoom(zoom, state);
    // The time can be 0 because the graph update ignores it and the strip request does not keep
    // it.
    updateThumbsViewWithTime(0, state);
}

void TrackVideoSourceView::updateSource()
{
    TrackSourceView::updateSource();
    updateThumbsViewWithTime(0, 3);
}

void TrackVideoSourceView::resetSource()
{
    TrackSourceView::resetSource();
    const auto clip = source();
    // The strip gets null first so that taking the same clip again is a change of clip for it.
    m_thumbView->setSource(nullptr);
    m_thumbView->setSource(clip);
    updateThumbsViewWithTime(0, 3);
}
