/*
 * Shows one project through a render surface that fills this widget as a child. Project, scale and
 * position mode are kept here, and updateFrameWithScale turns the last two into the rectangle the
 * surface draws in; updatePreviewWithPositionType, setScale and resizeEvent end there. Playback
 * calls go straight down to the surface, and times come back through playerRenderViewPlayAtTime,
 * which stores them and tells the delegate. For a file, a project is built first and its path is
 * remembered so that the destructor can delete it.
 */
#include "Core/Player/VEPlayerView.h"

#include "Core/Player/VEFrameTransitionTool.h"
#include "Core/Project/VEAspectRatio.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VEProjectManager.h"
#include "Core/Project/VESource.h"
#include "platform/ui/BottomLeftFrame.h"

#include <QFileInfo>

VEPlayerView::VEPlayerView(QWidget* parent) : QWidget(parent)
{
    setup();
}

VEPlayerView::VEPlayerView(const std::shared_ptr<VEProject>& project, QWidget* parent) : QWidget(parent)
{
    // The surface has to exist before setProject, which uses it without a null check.
    setup();
    setProject(project);
}

VEPlayerView::~VEPlayerView()
{
    // Copied before setProject(nullptr) drops m_project, so the project is still at hand for the
    // flush below.
    const std::shared_ptr<VEProject> owned = m_ownedProjectPath.isEmpty() ? nullptr : m_project;
    if (m_project)
        setProject(nullptr);
    // The surface is a child widget and dies in the QWidget destructor, after this class's own
    // part is gone; without this it would still point at a delegate that no longer exists.
    if (m_playerRenderView)
        m_playerRenderView->setDelegate(nullptr);
    // The project made for a previewed file leaves the library with the
    // player. Its making scheduled a rewrite of its file, which would make
    // the folder again after the removal: it is written first.
    if (owned)
        owned->flushScheduledSaves();
    if (!m_ownedProjectPath.isEmpty())
        VEProjectManager::defaultManager()->deleteProjectWithPath(m_ownedProjectPath);
}

VEPlayerView* VEPlayerView::initWithProject(const std::shared_ptr<VEProject>& project, QWidget* parent)
{
    return new VEPlayerView(project, parent);
}

VEPlayerView* VEPlayerView::initWithFilePath(const QString& path, QWidget* parent)
{
    auto* view = new VEPlayerView(parent);
    if (const auto project = projectForFile(path)) {
        // Setting this path makes the project the player's own. It stays empty for a project
        // handed in by the caller, and the destructor then deletes nothing.
        view->m_ownedProjectPath = project->projectPath();
        view->setProject(project);
    }
    return view;
}

std::shared_ptr<VEProject> VEPlayerView::projectForFile(const QString& path)
{
    const auto project = VEProjectManager::defaultManager()->createProjectWithName(QFileInfo(path).fileName());
    if (!project)
        return nullptr;
    // Held until the function returns, so track, source, canvas and base frame are all set under
    // one lock.
    VEProject::EditLock edit(*project);
    project->addTrack();
    const auto source = VESource::sourceWithFilePath(path);
    // The project is returned even with an empty track, so the caller still records its path and
    // its folder is removed with the player.
    if (!source)
        return project;
    project->addSource(source, 0, 0, VEProject::kHandleTypeOverwrite, nullptr);
    const QSizeF size = source->originalSize();
    const auto aspect = project->aspectRatio();
    if (aspect) {
        aspect->setAspectRatioType(0);
        aspect->setResolutionType(0);
        // A file without a picture size (sound only) keeps an empty canvas
        // rather than a ratio divided by zero.
        if (size.width() > 0 && size.height() > 0) {
            // The ratio is width over height: a 1920 by 1080 file gives about 1.78.
            aspect->setCustomAspect(size.width() / size.height());
            aspect->setCustomVideoSize(size);
            aspect->setIsCustomVideoSize(true);
        }
    }
    if (size.width() > 0 && size.height() > 0)
        source->setBaseFrame(source->fetchBaseFrame());
    return project;
}

void VEPlayerView::setup()
{
    setAttribute(Qt::WA_TranslucentBackground);
    addPlayerRenderView();
}

void VEPlayerView::addPlayerRenderView()
{
    if (m_playerRenderView)
        return;
    m_playerRenderView = new VEPlayerRenderView(this);
    m_playerRenderView->setGeometry(rect());
    m_playerRenderView->setDelegate(this);
}

void VEPlayerView::setProject(const std::shared_ptr<VEProject>& project)
{
    m_project = project;
    m_playerRenderView->setProject(project);
}

double VEPlayerView::duration() const
{
    return m_project ? m_project->duration() : 0;
}

int64_t VEPlayerView::playState() const
{
    return m_playerRenderView->playState();
}

void VEPlayerView::setFrame(const QRectF& frame)
{
    // Resizing can run resizeEvent, which places the picture in the old mode; the call with 2 at
    // the end then switches to fitted, whatever the mode was.
    ui::setFrame(this, frame);
    m_playerRenderView->setFrame(QRectF(rect()));
    m_playerRenderView->update();
    updatePreviewWithPositionType(2);
}

void VEPlayerView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The rectangle is worked out again from the new size, while m_scale keeps its value.
    updateFrameWithScale(m_scale, m_postionType);
}

double VEPlayerView::updatePreviewWithPositionType(int64_t type)
{
    // Stored first, because setScale below reads it to place the picture.
    m_postionType = type;
    double s = m_scale;
    if (type == 2 && m_project) {
        const QSizeF canvas = m_project->videoSize();
        // No scale comes out of an empty canvas: the current one stays.
        if (canvas.width() > 0 && canvas.height() > 0) {
            const QRectF fit = VEFrameTransitionTool::fetchFitRectWithFatherSize(QSizeF(size()), canvas);
            // The scale is view units per canvas unit: a fitted rectangle 960 wide for a canvas
            // 1920 wide gives 0.5.
            s = fit.width() / canvas.width();
        }
    }
    setScale(s);
    return s;
}

void VEPlayerView::setScale(double scale)
{
    m_scale = scale;
    updateFrameWithScale(scale, m_postionType);
    m_playerRenderView->setScale(scale);
}

void VEPlayerView::updateFrameWithScale(double scale, int64_t type)
{
    const QSizeF view(size());
    const QSizeF canvas = m_project ? m_project->videoSize() : QSizeF();
    QRectF frame;
    if (canvas.width() > 0 && canvas.height() > 0) {
        if (type == 2) {
            frame = VEFrameTransitionTool::fetchFitRectWithFatherSize(view, canvas);
        } else if (type == 0 || type == 1) {
            // At scale 0.5 a 1920 by 1080 canvas becomes 960 by 540 and sits at (20, 30) in a 1000
            // by 600 view. A picture larger than the view gets negative offsets and overhangs both
            // sides equally.
            const QSizeF scaled(scale * canvas.width(), scale * canvas.height());
            frame = QRectF(QPointF((view.width() - scaled.width()) * 0.5, (view.height() - scaled.height()) * 0.5),
                           scaled);
        }
    }
    // With no project, an empty canvas or another mode, the frame is still the empty one and is
    // passed on as such. The conversion needs the view's height because bottom-left frames count y
    // upwards.
    m_playerRenderView->setFrame(QRectF(ui::widgetRectFromFrame(frame, view.height())));
}

void VEPlayerView::play()
{
    m_playerRenderView->play();
}

void VEPlayerView::pause()
{
    m_playerRenderView->pause();
}

void VEPlayerView::stop()
{
    m_playerRenderView->stop();
}

void VEPlayerView::reset()
{
    m_playerRenderView->reset();
}

void VEPlayerView::seekToTime(double time, int64_t state)
{
    // Taken over at once, so currentTime() answers with the target before the surface reports a
    // time.
    m_currentTime = time;
    m_playerRenderView->seekToTime(time, state);
}

void VEPlayerView::playerRenderViewPlayAtTime(VEPlayerRenderView*, double time, bool isEnd)
{
    // Stored before the delegate is told, so a delegate that asks currentTime() gets the time it
    // was just given.
    m_currentTime = time;
    if (m_delegate)
        m_delegate->playerViewPlayAtTime(this, time, isEnd);
}
