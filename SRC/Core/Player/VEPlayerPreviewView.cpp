/*
 * Stacks the rendered picture and the handle layer in one widget and keeps the two in step.
 * Project, scale, seeks and content updates go down to both children; playback and volume go to
 * the render view alone. The picture rectangle is worked out here from the view size, the video
 * size, the scale and the position type, then given to both. Reports travel the other way:
 * playback time moves the handles, handle gestures refresh the picture, and both are passed to
 * this view's delegate if there is one.
 */
#include "Core/Player/VEPlayerPreviewView.h"

#include "Core/Player/VEFrameTransitionTool.h"
#include "Core/Project/VEProject.h"

#include <cmath>

// Each child covers the whole view at first, and the handle layer is raised so that it gets mouse
// presses before the picture.
VEPlayerPreviewView::VEPlayerPreviewView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    m_playerView = new VEPlayerRenderView(this);
    m_playerView->setGeometry(rect());
    m_playerView->setDelegate(this);
    m_handleView = new VEPlayerHandleView(this);
    m_handleView->setGeometry(rect());
    m_handleView->setDelegate(this);
    m_handleView->raise();
}

// The children are deleted later, by the QWidget destructor, when this class's part is already
// gone. Clearing their delegates first keeps a late report from calling into it.
VEPlayerPreviewView::~VEPlayerPreviewView()
{
    m_playerView->setDelegate(nullptr);
    m_handleView->setDelegate(nullptr);
}

void VEPlayerPreviewView::setProject(const std::shared_ptr<VEProject>& project)
{
    m_project = project;
    m_playerView->setProject(project);
    m_handleView->setProject(project);
}

void VEPlayerPreviewView::setRate(double rate)
{
    m_rate = rate;
    m_playerView->setRate(rate);
}

// Stores the scale and lays out the picture before the children get the scale. With position type
// 2 the rectangle is the fitted one whatever scale is given, so updatePreviewWithPositionType
// passes the scale that matches it.
void VEPlayerPreviewView::setScale(double scale)
{
    m_scale = scale;
    updateFrameWithScale(scale, m_postionType);
    m_handleView->setScale(scale);
    m_playerView->setScale(scale);
}

void VEPlayerPreviewView::setAspect(int64_t aspect)
{
    m_aspect = aspect;
    m_playerView->setAspect(aspect);
}

void VEPlayerPreviewView::setSupportOperationSourceType(int64_t type)
{
    m_supportOperationSourceType = type;
    m_handleView->setSupportOperationSourceType(type);
    m_playerView->setSupportOperationSourceType(type);
}

void VEPlayerPreviewView::setEditHandleModelState(int64_t state)
{
    m_editHandleModelState = state;
    m_handleView->setEditHandleModelState(state);
}

// The layout is run explicitly because Qt sends no resize event when only the position changes,
// and delays it while the widget is hidden.
void VEPlayerPreviewView::setFrame(const QRectF& frame)
{
    setGeometry(frame.toRect());
    updatePreviewWithPositionType(m_postionType);
}

void VEPlayerPreviewView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updatePreviewWithPositionType(m_postionType);
}

// Stores the type, then applies and returns the scale that goes with it. For type 2 that is fitted
// width over video width: a 1920-wide video fitted to 960 gives 0.5. Without a project, or with a
// video width of 0, the current scale is kept, which avoids a division by zero. setScale stores
// the result, so a later change to type 0 goes on from the fitted scale.
double VEPlayerPreviewView::updatePreviewWithPositionType(int64_t type)
{
    m_postionType = type;
    double s = m_scale;
    if (type == 2 && m_project) {
        const QSizeF video = m_project->videoSize();
        const QRectF fit = VEFrameTransitionTool::fetchFitRectWithFatherSize(QSizeF(size()), video);
        if (video.width() > 0)
            s = fit.width() / video.width();
    }
    setScale(s);
    return s;
}

// Does nothing without a project or while both video dimensions are 0, so the children keep their
// last places.
void VEPlayerPreviewView::updateFrameWithScale(double scale, int64_t type)
{
    if (!m_project)
        return;
    const QSizeF video = m_project->videoSize();
    if (video.width() == 0 && video.height() == 0)
        return;
    const QSizeF frame(size());
    QRectF picture;
    if (type == 2) {
        picture = VEFrameTransitionTool::fetchFitRectWithFatherSize(frame, video);
    } else if (type == 0 || type == 1) {
        // Centres the scaled video: 1920 x 1080 at scale 0.5 in a 1000 x 600 view is 960 x 540 at
        // (20, 30). At scale 1 the origin becomes (-460, -240), and with both values negative the
        // handle layer spreads its guides over its whole area.
        const QSizeF scaled = video * scale;
        picture = QRectF(QPointF((frame.width() - scaled.width()) / 2, (frame.height() - scaled.height()) / 2),
                         scaled);
    }
    // Each value is rounded up by itself, so both children get the same whole numbers: an x of
    // 20.5 becomes 21 and one of -20.5 becomes -20. For a type other than 0, 1 or 2 the rectangle
    // is empty at the origin.
    const QRectF rounded(std::ceil(picture.x()), std::ceil(picture.y()), std::ceil(picture.width()),
                         std::ceil(picture.height()));
    m_playerView->setFrame(rounded);
    m_handleView->setPreviewRect(rounded);
    // If this changes the handle layer's size, its resize event places the handles again, now with
    // the new height and the rectangle just stored.
    m_handleView->setGeometry(rect());
}

double VEPlayerPreviewView::currentTime() const
{
    return m_playerView->currentTime();
}

int64_t VEPlayerPreviewView::playState() const
{
    return m_playerView->playState();
}

// The handle layer is not told: it follows through the time reports of the render view.
void VEPlayerPreviewView::play()
{
    m_playerView->play();
}

void VEPlayerPreviewView::pause()
{
    m_playerView->pause();
}

void VEPlayerPreviewView::seekToTime(double time, int64_t state)
{
    m_playerView->seekToTime(time, state);
    m_handleView->seekToTime(time, state);
}

QImage VEPlayerPreviewView::screenImage() const
{
    return m_playerView->screenImage();
}

void VEPlayerPreviewView::moveTrackIndex(int64_t from, int64_t to)
{
    m_playerView->moveTrackIndex(from, to);
}

void VEPlayerPreviewView::updateTracks(const QList<std::shared_ptr<VETrackItem>>& tracks)
{
    m_playerView->updateTracks(tracks);
    m_handleView->updateTracks(tracks);
}

// Rebuilds the handles as well. The gesture reports below call only the render view's
// updateSources, so the handle being dragged is not replaced in the middle of its gesture.
void VEPlayerPreviewView::updateSources(const QList<std::shared_ptr<VESource>>& sources)
{
    m_playerView->updateSources(sources);
    m_handleView->updateSources(sources);
}

void VEPlayerPreviewView::updateProjectVolume(double volume)
{
    m_playerView->updateProjectVolume(volume);
}

// Only the handle layer keeps a selection; the render view is not involved.
void VEPlayerPreviewView::selectSources(const QList<std::shared_ptr<VESource>>& sources)
{
    m_handleView->selectSources(sources);
}

void VEPlayerPreviewView::reset()
{
    m_playerView->reset();
    m_handleView->reset();
}

// Hides QWidget::update: it refreshes both children's content and schedules no repaint of this
// widget itself.
void VEPlayerPreviewView::update()
{
    m_playerView->update();
    m_handleView->update();
}

// ---- Reports of the children ----

void VEPlayerPreviewView::playerRenderViewPlayAtTime(VEPlayerRenderView*, double time, bool isEnd)
{
    if (m_delegate)
        m_delegate->playerPreviewViewPlayAtTime(this, time, isEnd);
    // The handles follow playback; the picture is not asked again.
    m_handleView->seekToTime(time, 2);
}

// The picture is refreshed before the delegate hears of the selection. The list is empty after a
// press outside every handle, which arrives with state 3.
void VEPlayerPreviewView::playerHandleViewDidSelectSources(VEPlayerHandleView*,
                                                           const QList<std::shared_ptr<VESource>>& sources,
                                                           int64_t state)
{
    m_playerView->updateSources(sources);
    if (m_delegate)
        m_delegate->playerPreviewViewDidSelectSources(this, sources, state);
}

// Refreshes the picture for the whole selection, not just for the clip whose handle was moved.
void VEPlayerPreviewView::playerHandleViewMoveSource(VEPlayerHandleView*, const std::shared_ptr<VESource>& source,
                                                     const QList<std::shared_ptr<VESource>>& multiSources,
                                                     const std::shared_ptr<VESource>& originSource, int64_t state)
{
    m_playerView->updateSources(multiSources);
    if (m_delegate)
        m_delegate->playerPreviewViewMoveSource(this, source, multiSources, originSource, state);
}

// The handle reports one clip, so a list of just that clip is refreshed; rotating, deleting,
// editing and cropping do the same.
void VEPlayerPreviewView::playerHandleViewScaleSource(VEPlayerHandleView*, const std::shared_ptr<VESource>& source,
                                                      const std::shared_ptr<VESource>& originSource, int64_t state)
{
    m_playerView->updateSources({source});
    if (m_delegate)
        m_delegate->playerPreviewViewScaleSource(this, source, originSource, state);
}

void VEPlayerPreviewView::playerHandleViewRotateSource(VEPlayerHandleView*, const std::shared_ptr<VESource>& source,
                                                       const std::shared_ptr<VESource>& originSource, int64_t state)
{
    m_playerView->updateSources({source});
    if (m_delegate)
        m_delegate->playerPreviewViewRotateSource(this, source, originSource, state);
}

// Nothing is removed from the project here; the delegate gets the clip and the state after the
// picture was refreshed.
void VEPlayerPreviewView::playerHandleViewDeleteSource(VEPlayerHandleView*, const std::shared_ptr<VESource>& source,
                                                       int64_t state)
{
    m_playerView->updateSources({source});
    if (m_delegate)
        m_delegate->playerPreviewViewDeleteSource(this, source, state);
}

void VEPlayerPreviewView::playerHandleViewEditSource(VEPlayerHandleView*, const std::shared_ptr<VESource>& source,
                                                     int64_t state)
{
    m_playerView->updateSources({source});
    if (m_delegate)
        m_delegate->playerPreviewViewEditSource(this, source, state);
}

void VEPlayerPreviewView::playerHandleViewCropRectChange(VEPlayerHandleView*, const std::shared_ptr<VESource>& source,
                                                         const std::shared_ptr<VECropFilter>& originCropFilter,
                                                         const std::shared_ptr<VECropFilter>& cropFilter,
                                                         int64_t state)
{
    m_playerView->updateSources({source});
    if (m_delegate)
        m_delegate->playerPreviewViewCropRectChange(this, source, originCropFilter, cropFilter, state);
}

// Here the delegate comes first, unlike in the other gesture reports, so whatever it changes in
// the clip is in place when the picture is refreshed.
void VEPlayerPreviewView::playerHandleViewTextChange(VEPlayerHandleView*, const std::shared_ptr<VESource>& source,
                                                     const QString& text, int64_t state)
{
    if (m_delegate)
        m_delegate->playerPreviewViewTextChange(this, source, text, state);
    m_playerView->updateSources({source});
}
