/*
 * Forwards the viewer interface to a PreviewView, turning vectors into the QLists it takes.
 * Forwarding calls test the view first: without one, commands do nothing and queries answer as an
 * idle viewer would, paused, on the project and with no handles. Callers therefore need no check
 * of their own.
 */
#include "editor/PreviewPane.h"

#include "preview/PreviewView.h"

#include "Core/Project/VETrackItem.h"

namespace {
// Copies the shared pointers in order, not the items, so the view works on the caller's own
// objects.
template <typename T>
QList<std::shared_ptr<T>> toQList(const std::vector<std::shared_ptr<T>>& items)
{
    return QList<std::shared_ptr<T>>(items.begin(), items.end());
}
} // namespace

PreviewPane::PreviewPane(QWidget* parent) : m_view(new PreviewView(parent)) {}

PreviewPane::~PreviewPane()
{
    // Deleting a widget also takes it off its parent, so the parent does not delete it again; with
    // a null pointer this does nothing.
    delete m_view;
}

PreviewView* PreviewPane::view() const
{
    return m_view;
}

QWidget* PreviewPane::widget()
{
    return m_view;
}

void PreviewPane::setProject(const std::shared_ptr<VEProject>& project)
{
    if (m_view)
        m_view->setProject(project);
}

int64_t PreviewPane::playerState() const
{
    // Without a view the state is 2, paused, so a caller never waits on playback that cannot run.
    return m_view ? m_view->playerState() : 2;
}

void PreviewPane::play()
{
    if (m_view)
        m_view->play();
}

void PreviewPane::pause()
{
    if (m_view)
        m_view->pause();
}

void PreviewPane::seekToTime(double time, int64_t state, bool immediately)
{
    if (m_view)
        m_view->seekToTime(time, state, immediately);
}

int64_t PreviewPane::editModelType() const
{
    // Falls back to 0, the project, which tells a caller there is nothing to restore.
    return m_view ? m_view->editModelType() : 0;
}

void PreviewPane::restorePreviewEditModel()
{
    if (m_view)
        m_view->restorePreviewEditModel();
}

void PreviewPane::updateSources(const SourceList& sources)
{
    if (m_view)
        m_view->updateSources(toQList(sources));
}

void PreviewPane::updateTracks(const TrackList& tracks)
{
    if (m_view)
        m_view->updateTracks(toQList(tracks));
}

void PreviewPane::selectSources(const SourceList& sources)
{
    if (m_view)
        m_view->selectSources(toQList(sources));
}

void PreviewPane::moveTrackIndex(int64_t from, int64_t to)
{
    if (m_view)
        m_view->moveTrackIndex(from, to);
}

void PreviewPane::updateProjectDuration(double duration)
{
    if (m_view)
        m_view->updateProjectDuration(duration);
}

void PreviewPane::showClipWithMarks(const std::shared_ptr<VESource>& source)
{
    // A null clip is dropped here and leaves the viewer as it was; showMediaItem() hands its clip
    // on unchecked.
    if (m_view && source)
        m_view->changeModelWithData(source, PreviewView::ClipModel);
}

void PreviewPane::updatePreviewWithPositionType(int64_t type)
{
    if (m_view)
        m_view->updatePreviewWithPositionType(type);
}

bool PreviewPane::isFullScreenMode() const
{
    return m_view && m_view->isFullScreenMode();
}

void PreviewPane::setIsFullScreenMode(bool on)
{
    if (m_view)
        m_view->setIsFullScreenMode(on);
}

void PreviewPane::showMediaItem(const std::shared_ptr<VESource>& clip, bool autoPlay)
{
    // Model 3 is the trial item, shown apart from the edited project until
    // restorePreviewEditModel() is called.
    if (m_view)
        m_view->changeModelWithData(clip, 3, autoPlay);
}

void PreviewPane::previewTransition(int32_t type, const std::vector<std::shared_ptr<VESource>>& clips)
{
    if (m_view)
        m_view->previewTransition(type, QList<std::shared_ptr<VESource>>(clips.begin(), clips.end()));
}

void PreviewPane::showMissingFile(const QString& path)
{
    // Model 4 takes the path itself as its data, where the clip models take a source.
    if (m_view)
        m_view->changeModelWithData(path, 4);
}

int64_t PreviewPane::handleModelState() const
{
    // 0 stands for no handles drawn over the picture.
    return m_view ? m_view->handleModelState() : 0;
}

void PreviewPane::setHandleModelState(int64_t state)
{
    if (m_view)
        m_view->setHandleModelState(state);
}

void PreviewPane::update()
{
    if (m_view)
        m_view->update();
}

void PreviewPane::markInOutWithType(int64_t type)
{
    if (m_view)
        m_view->markInOutWithType(type);
}

void PreviewPane::preFrames()
{
    if (m_view)
        m_view->preFrames();
}

void PreviewPane::nextFrames()
{
    if (m_view)
        m_view->nextFrames();
}

void PreviewPane::updateScale(double scale)
{
    if (m_view)
        m_view->updateScale(scale);
}

// Answers in every case if done is set: an empty path stands for a missing view as well as for a
// failed snapshot.
void PreviewPane::screenshotComplention(const std::function<void(const QString& path)>& done)
{
    if (!m_view) {
        if (done)
            done({});
        return;
    }
    // Captures done by copy, because the caller's function may be gone by the time the view
    // answers.
    m_view->screenshotComplention([done](const QString& path, bool ok) {
        // The path counts only together with ok; on failure it is replaced by an empty one.
        if (done)
            done(ok ? path : QString());
    });
}
