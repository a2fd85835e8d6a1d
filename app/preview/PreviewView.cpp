// The viewer's structure, its edit models, play, pause and seek, zoom and
// placement, and the empty state.
#include "preview/PreviewView.h"

#include "Core/Project/VEAspectRatio.h"
#include "Core/Project/VEPlaybackSource.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VESource.h"
#include "Core/Project/VETrackItem.h"
#include "editing/ProjectEditManager.h"
#include "platform/media/AssetWriter.h"
#include "platform/ui/BottomLeftFrame.h"
#include "preview/PreviewProgressView.h"
#include "preview/PreviewToolBar.h"
#include "preview/PreviewViewDelegate.h"
#include "projects/TLMediaSource.h"
#include "uikit/SystemColorManager.h"
#include "uikit/SystemFontManager.h"

#include <QLabel>
#include <QResizeEvent>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// Whether the last scrub paused playback: one flag for the process.
bool s_scrubPausedPlayback = false;

// The label is this many pixels on each side, and layoutParts shifts it by half of that (54) from
// the middle of the picture.
constexpr int kPlaceholderSide = 108;

} // namespace

// Builds the fixed parts first and then the two players and the cover views. layoutParts must come
// last because it dereferences all of them. It is called explicitly because Qt holds back the
// resize event of a widget that is not shown yet.
PreviewView::PreviewView(QWidget* parent) : QWidget(parent)
{
    const auto& colors = SystemColorManager::systemColorManager();
    // A QWidget subclass paints a style sheet background only with this attribute. The object name
    // selector in the sheet keeps the colour and the rounded corners off the child widgets.
    setAttribute(Qt::WA_StyledBackground, true);
    setObjectName(QStringLiteral("PreviewView"));
    setStyleSheet(QStringLiteral("#PreviewView { background-color: %1; border-radius: 10px; }")
                      .arg(colors.viewBG().name(QColor::HexArgb)));
    m_contentView = new QWidget(this);
    m_titleLabelBackgroundView = new QWidget(m_contentView);
    m_titleLabelBackgroundView->setAttribute(Qt::WA_StyledBackground, true);
    m_titleLabelBackgroundView->setStyleSheet(
        QStringLiteral("background-color: %1;").arg(colors.backgroundColor3().name(QColor::HexArgb)));
    m_titleLabel = new QLabel(m_titleLabelBackgroundView);
    m_titleLabel->setAlignment(Qt::AlignCenter);
    m_titleLabel->setFont(SystemFontManager::systemFontManager().title4());
    m_titleLabel->setStyleSheet(QStringLiteral("color: %1;").arg(colors.titleColor1().name(QColor::HexArgb)));
    m_lineView = new QWidget(m_contentView);
    m_lineView->setAttribute(Qt::WA_StyledBackground, true);
    m_lineView->setStyleSheet(QStringLiteral("background-color: rgb(51, 51, 51);"));
    m_playerView = new QWidget(m_contentView);
    m_previewProgressView = new PreviewProgressView(m_contentView);
    m_previewToolBar = new PreviewToolBar(m_contentView);

    addToolBar();
    addPreviewProgressView();
    addTemporaryPreviewPlayerView();
    addPreviewPlayerView();
    addErrorSourceView();
    addEmptySourceView();
    resize(960, 640);
    layoutParts();
}

// Takes the engine objects down in a fixed order: players, project, folder. Left to the members'
// own destruction, the folder would go before the project, since it is declared after it.
PreviewView::~PreviewView()
{
    // The players go first, so nothing renders from the temporary project
    // while its folder is removed, and no report reaches a half-gone viewer.
    for (VEPlayerPreviewView* player : {m_previewPlayerView, m_temporaryPreviewPlayerView}) {
        player->setDelegate(nullptr);
        player->pause();
    }
    // Both players are children of m_playerView, which would otherwise delete them only in the
    // QWidget destructor, after this class's members are gone. Deleting a child here also takes it
    // off its parent's list, so it is not deleted twice.
    delete m_previewPlayerView;
    delete m_temporaryPreviewPlayerView;
    if (m_temporaryProject) {
        m_temporaryProject->flushScheduledSaves();
        m_temporaryProject->clear();
        m_temporaryProject.reset();
    }
    // QTemporaryDir deletes the folder with its contents when it is destroyed, so the project has
    // to be finished with it by now.
    m_temporaryFolder.reset();
}

// Creates the trial player and the project it plays. If no folder can be made, m_temporaryProject
// stays null and the viewer still works, so code that uses the temporary project has to test it
// first.
void PreviewView::addTemporaryPreviewPlayerView()
{
    m_temporaryPreviewPlayerView = new VEPlayerPreviewView(m_playerView);
    m_temporaryPreviewPlayerView->setDelegate(this);
    m_temporaryPreviewPlayerView->setScale(m_scale);
    m_temporaryPreviewPlayerView->hide();
    // A folder of this viewer's own, out of the user's project library; the
    // process's private temporary folder goes with the process even after a crash.
    const QString base = media::privateTemporaryFolder(QStringLiteral("tavlo-preview"));
    if (!base.isEmpty()) {
        // QTemporaryDir replaces the XXXXXX with random characters, so two viewers in one process
        // get separate folders.
        auto folder = std::make_unique<QTemporaryDir>(base + QStringLiteral("/temporaryProject-XXXXXX"));
        if (folder->isValid())
            m_temporaryFolder = std::move(folder);
    }
    if (m_temporaryFolder) {
        auto project = VEProject::init();
        project->setProjectPath(m_temporaryFolder->path());
        project->setProjectName(QStringLiteral("temporaryProject"));
        // Whatever tracks a new project starts with are dropped, so the trial project has just the
        // two added here, at index 0 and 1.
        project->removeTracks(project->tracks());
        project->addTrackAtIndex(0, 2);
        project->addTrackAtIndex(1, 1);
        project->save();
        m_temporaryProject = std::move(project);
    }
    m_temporaryPreviewPlayerView->setProject(m_temporaryProject);
}

// Gives an empty string when the folder could not be created.
QString PreviewView::temporaryProjectFolder() const
{
    return m_temporaryFolder ? m_temporaryFolder->path() : QString();
}

void PreviewView::addPreviewPlayerView()
{
    // Above the trial player.
    m_previewPlayerView = new VEPlayerPreviewView(m_playerView);
    m_previewPlayerView->setDelegate(this);
    m_previewPlayerView->setScale(m_scale);
    m_previewPlayerView->setProject(m_project);
    m_previewPlayerView->raise();
}

void PreviewView::addErrorSourceView()
{
    // A child of m_playerView, so it can be raised above the two players and still leaves the
    // title, transport and tool bar uncovered.
    m_errorSourceView = new QWidget(m_playerView);
    m_errorSourceView->setAttribute(Qt::WA_StyledBackground, true);
    m_errorSourceView->setStyleSheet(QStringLiteral("background-color: black;"));
    m_errorSourceImg = new QLabel(m_errorSourceView);
    m_errorSourceImg->setAlignment(Qt::AlignCenter);
    m_errorSourceView->hide();
}

void PreviewView::addEmptySourceView()
{
    m_emptySourceView = new QWidget(m_contentView);
    m_emptySourceView->setAttribute(Qt::WA_StyledBackground, true);
    m_emptySourceView->setStyleSheet(QStringLiteral("background-color: %1;")
                                         .arg(SystemColorManager::systemColorManager().viewBG().name(QColor::HexArgb)));
    m_emptySourceView->hide();
}

void PreviewView::addPreviewProgressView()
{
    // A trial model seeks its player directly, because seekToTime would end the trial. In the
    // project model a seek is refused during playback, so the first report of a scrub (state 1)
    // only pauses and the later ones move the picture.
    m_previewProgressView->setSliderHandle([this](int64_t, int64_t state, double time) {
        if (isTrialModel())
            m_temporaryPreviewPlayerView->seekToTime(time, state);
        else
            seekToTime(time, state);
        // The last seek above has to run before playback resumes, since seekToTime ignores calls
        // while playing. The flag is cleared even when nothing resumes, so it can't restart
        // playback after a later scrub.
        if (state == 3) {
            if (s_scrubPausedPlayback)
                play();
            s_scrubPausedPlayback = false;
        } else if (state == 1 && isPlaying()) {
            s_scrubPausedPlayback = true;
            pause();
        }
        if (m_editModelType == ProjectModel && m_delegate)
            m_delegate->previewViewPlayAtTime(this, time, ProjectModel, false);
    });
    m_previewProgressView->setInOutHandle(
        [this](int64_t kind, int64_t state, double in, double out) { inOutDragged(kind, state, in, out); });
    m_previewProgressView->setPreviewVolumeHandle(
        [this](PreviewProgressView* bar, int64_t state, double value, double beginValue) {
            // A trial's volume goes straight into the temporary project and is not reported. In
            // the project model nothing is changed here: the delegate gets the begin and current
            // values and the gesture's state. The missing file model ignores the drag.
            if (isTrialModel()) {
                if (m_temporaryProject)
                    m_temporaryProject->setVolume(float(bar->volume()));
            } else if (m_editModelType == ProjectModel && m_delegate) {
                m_delegate->previewViewProjectVolumeChange(this, m_project, beginValue, value, state);
            }
        });
}

// Stacks the strips from the top and gives the picture what is left. At 960 x 640 the picture is
// 640 - 32 - 24 - 56 = 528 high, the transport starts at 560 and the tool bar at 584. Below a
// height of 112 the picture is 0, not negative.
void PreviewView::layoutParts()
{
    const int w = width(), h = height();
    m_contentView->setGeometry(rect());
    m_titleLabelBackgroundView->setGeometry(0, 0, w, kTitleHeight);
    m_titleLabel->setGeometry(0, 0, w, kTitleHeight);
    m_lineView->setGeometry(0, kTitleHeight - 1, w, 1);
    const int picture = std::max(0, h - kTitleHeight - kTransportHeight - kToolBarHeight);
    m_playerView->setGeometry(0, kTitleHeight, w, picture);
    m_previewProgressView->setGeometry(0, kTitleHeight + picture, w, kTransportHeight);
    m_previewToolBar->setGeometry(0, kTitleHeight + picture + kTransportHeight, w, kToolBarHeight);
    const QRectF frame(0, 0, w, picture);
    m_previewPlayerView->setFrame(frame);
    m_temporaryPreviewPlayerView->setFrame(frame);
    m_errorSourceView->setGeometry(0, 0, w, picture);
    // The placeholder picture stays centred at 108 x 108.
    m_errorSourceImg->setGeometry(int(w * 0.5 - kPlaceholderSide / 2), int(picture * 0.5 - kPlaceholderSide / 2),
                                  kPlaceholderSide, kPlaceholderSide);
    // This view is a sibling of m_playerView, so it can take the same geometry. The error view is
    // a child of it and is placed from 0, 0 instead.
    m_emptySourceView->setGeometry(m_playerView->geometry());
}

void PreviewView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Qt resizes often with the same size; only a real change pauses.
    if (event->size() == event->oldSize())
        return;
    pause();
    layoutParts();
}

// ---- Project and models ----

void PreviewView::setProject(const std::shared_ptr<VEProject>& project)
{
    // Stored first, because setScale and updateProjectInfo below work on m_project. The duration
    // is not read here: it arrives through setDuration or a change to the project model.
    m_project = project;
    m_previewPlayerView->setProject(project);
    m_previewToolBar->setProject(project);
    // A null project is accepted: the volume and scale then keep their old values, and updateState
    // shows the empty view if the project model is active.
    if (project) {
        m_previewProgressView->setVolume(project->volume());
        setScale(project->scale());
    }
    // The player returns the scale for this placement and it replaces the one just taken from the
    // project.
    updatePreviewWithPositionType(2);
    updateProjectInfo();
    updateState();
}

void PreviewView::setRatioType(int64_t type)
{
    m_ratioType = type;
    updatePreviewWithPositionType(2);
}

// The missing file model has no player of its own and falls to the project player.
VEPlayerPreviewView* PreviewView::modelPlayer() const
{
    return isTrialModel() ? m_temporaryPreviewPlayerView : m_previewPlayerView;
}

int64_t PreviewView::playerState() const
{
    return modelPlayer()->playState();
}

void PreviewView::showPlaceholder(const QString& imageName)
{
    // The name is kept beside the pixmap because a pixmap can't tell which image it came from.
    m_errorSourceImageName = imageName;
    m_errorSourceImg->setPixmap(ui::imageNamed(imageName));
    m_errorSourceView->show();
    m_errorSourceView->raise();
}

// Switches the whole viewer to one model. The new type is stored before anything else because
// isPlaying, setCurrentTime and seekToTime choose their player by it. An unknown type still
// reaches the tool bar, the progress bar and the edit manager, but changes no view's visibility in
// the switch.
void PreviewView::setEditModelType(int64_t type)
{
    m_editModelType = type;
    m_previewToolBar->setEditModelType(type);
    m_previewProgressView->setEditModelType(type);
    ProjectEditManager::projectEditManager().setEditModelType(type);
    const double tempDuration = m_temporaryProject ? m_temporaryProject->duration() : 0;
    const double tempVolume = m_temporaryProject ? m_temporaryProject->volume() : 1;
    switch (type) {
    case ProjectModel: {
        setDuration(m_project ? m_project->duration() : 0);
        m_previewPlayerView->show();
        m_temporaryPreviewPlayerView->hide();
        m_errorSourceView->hide();
        m_previewProgressView->setIsShowIn(false);
        m_previewProgressView->setIsShowOut(false);
        m_previewProgressView->setVolume(m_project ? m_project->volume() : 1);
        if (m_handleModelState == 0)
            setHandleModelState(1);
        // The trial player is paused before its clips are taken away.
        m_temporaryPreviewPlayerView->pause();
        if (m_temporaryProject) {
            for (const auto& track : m_temporaryProject->tracks()) {
                // Declared without a reference, so the loop walks its own copy of the list while
                // removeSource takes clips out of the track.
                const auto clips = track->sources();
                for (const auto& clip : clips)
                    m_temporaryProject->removeSource(clip, VEProject::kHandleTypeOverwrite);
            }
        }
        // Brings the project player back to the viewer's time. The type is already ProjectModel
        // here, so this call can't come back into setEditModelType.
        seekToTime(m_currentTime, 3);
        break;
    }
    case ClipModel: {
        const auto& clip = m_currentSource;
        if (!clip)
            break;
        const auto* playback = dynamic_cast<const VEPlaybackSource*>(clip.get());
        // The trim is in the source's own time, while the marks are in playing time. A trim of 6
        // at speed 2 gives an in mark at 3. A clip without a speed, or with one of 0 or less,
        // counts as speed 1, which also avoids dividing by zero.
        const double speed = playback && playback->speed() > 0 ? playback->speed() : 1;
        const double inTime = clip->trimLocation() / speed;
        setDuration(tempDuration);
        setCurrentTime(playback ? inTime : clip->trimLocation());
        m_temporaryPreviewPlayerView->show();
        m_previewPlayerView->hide();
        m_errorSourceView->hide();
        if (clip->trimLocation() > 0) {
            m_previewProgressView->setIsShowIn(true);
            m_previewToolBar->setIsShowIn(true);
        } else {
            m_previewProgressView->setIsShowIn(false);
        }
        const double copyDuration = m_temporarySource ? m_temporarySource->duration() : 0;
        // True when material is left after the clip's end. With a copy of 10 and a clip of 4, an
        // in time of 3 gives 6 > 3, so the out mark shows, at 7. An in time of 6 gives 6 > 6, so
        // the clip reaches the end and no mark shows. Without a copy the test fails too.
        if (copyDuration - clip->duration() > inTime) {
            m_previewProgressView->setIsShowOut(true);
            m_previewToolBar->setIsShowOut(true);
        } else {
            m_previewProgressView->setIsShowOut(false);
        }
        if (clip->sourceType() == VESourceTypeAudio)
            showPlaceholder(QStringLiteral("ic_preview_miss_audio"));
        m_previewProgressView->setVolume(tempVolume);
        m_previewProgressView->setInTime(inTime);
        m_previewProgressView->setOutTime(inTime + clip->duration());
        QPointer<PreviewView> self(this);
        // Seeks the trial player itself, since seekToTime would leave the clip model. The timer
        // has this viewer as its context, so it does not fire once the viewer is destroyed.
        QTimer::singleShot(300, this, [self, inTime] {
            if (self)
                self->m_temporaryPreviewPlayerView->seekToTime(inTime, 3);
        });
        break;
    }
    case TrialModel:
        setDuration(tempDuration);
        m_temporaryPreviewPlayerView->show();
        m_previewPlayerView->hide();
        m_errorSourceView->hide();
        if (m_temporarySource && m_temporarySource->sourceType() == VESourceTypeAudio)
            showPlaceholder(QStringLiteral("ic_preview_miss_audio"));
        m_previewProgressView->setIsShowIn(false);
        m_previewProgressView->setIsShowOut(false);
        m_previewProgressView->setVolume(tempVolume);
        // Only the bar goes to 0. m_currentTime is left alone here because the project model seeks
        // back to it.
        m_previewProgressView->setCurrentTime(0);
        break;
    // Shows the placeholder with whatever picture the label already holds, and leaves the
    // duration, volume and marks as they were.
    case MissingMediaModel:
        m_errorSourceView->show();
        m_errorSourceView->raise();
        m_previewPlayerView->hide();
        m_temporaryPreviewPlayerView->hide();
        break;
    default:
        break;
    }
    // The title names a clip only in the project model.
    updateTitleLable();
    updateState();
}

// ---- Transport ----

void PreviewView::setCurrentTime(double time)
{
    // Records the time and shows it on the bars, but does not move a player: seekToTime does that.
    // The project stores it as a float, the viewer keeps the full double.
    m_currentTime = time;
    if (m_project)
        m_project->setCurrentTime(float(time));
    m_previewProgressView->setCurrentTime(time);
    m_previewToolBar->setCurrentTime(time);
    // A seek or a step moves the title to the clip shown there.
    if (!isPlaying())
        updateTitleLable();
}

void PreviewView::setDuration(double duration)
{
    m_duration = duration;
    m_previewProgressView->setDuration(duration);
}

// Does nothing if the model's player is already playing. At or past the end it starts again from
// 0, which also covers an empty project, where both times are 0. In the missing file model no
// player starts and only the tool bar, pop-over and title are refreshed.
void PreviewView::play()
{
    if (isPlaying())
        return;
    if (isTrialModel()) {
        const double end = m_temporaryProject ? m_temporaryProject->duration() : 0;
        if (m_temporaryPreviewPlayerView->currentTime() >= end)
            m_temporaryPreviewPlayerView->seekToTime(0, 3);
        m_temporaryPreviewPlayerView->play();
    } else if (m_editModelType == ProjectModel) {
        const double end = m_project ? m_project->duration() : 0;
        if (m_previewPlayerView->currentTime() >= end)
            m_previewPlayerView->seekToTime(0, 3);
        m_previewPlayerView->play();
        // Playing the project drops the current clip; playing a trial keeps it.
        setCurrentSource(nullptr);
        if (m_playActionHandle)
            m_playActionHandle(1);
    }
    m_previewToolBar->setPlayerState(playerState());
    removetrackPopView();
    updateTitleLable();
}

void PreviewView::pause()
{
    // State 0, before the first play, passes this test too. Both players are paused, not just the
    // model's. A pause while already paused skips the handler, so repeated calls from updateState
    // or a resize don't report again.
    if (playerState() != 2) {
        m_previewPlayerView->pause();
        m_temporaryPreviewPlayerView->pause();
        if (m_editModelType == ProjectModel && m_playActionHandle)
            m_playActionHandle(2);
    }
    // Also when the player stopped by itself at the end: the play button
    // shows Play again.
    m_previewToolBar->setPlayerState(playerState());
}

// Ignored during playback unless isImmediately is set; the shorter overload passes false. In the
// trial models the given time is dropped.
void PreviewView::seekToTime(double time, int64_t state, bool isImmediately)
{
    if (isPlaying() && !isImmediately)
        return;
    if (m_editModelType == ProjectModel || m_editModelType == MissingMediaModel) {
        // Read before the seek, so the extra redraw below depends on the state the call began
        // with. It is done only for a final seek (state 3) while not playing.
        const bool playing = isPlaying();
        setCurrentTime(time);
        m_previewPlayerView->seekToTime(time, state);
        if (!playing && state == 3)
            m_previewPlayerView->update();
    } else if (isTrialModel()) {
        // A seek ends the trial: back to the project at the viewer's own time.
        setEditModelType(ProjectModel);
    }
}

// ---- Zoom and placement ----

void PreviewView::setScale(double scale)
{
    // One field serves both players. Every model but the project's, the missing file model
    // included, writes to the temporary project and the trial player.
    m_scale = scale;
    const bool trial = m_editModelType != ProjectModel;
    if (const auto& target = trial ? m_temporaryProject : m_project)
        target->setScale(float(scale));
    (trial ? m_temporaryPreviewPlayerView : m_previewPlayerView)->setScale(scale);
    m_previewToolBar->setScale(scale);
}

void PreviewView::updatePreviewWithPositionType(int64_t type)
{
    updateScale(modelPlayer()->updatePreviewWithPositionType(type));
    // Has to follow updateScale, which has just given the tool bar the plain number; this replaces
    // it with -1.
    if (type == 2)
        m_previewToolBar->setScale(-1);
}

int64_t PreviewView::postionType() const
{
    return m_previewPlayerView->postionType();
}

// ---- Refreshes ----

void PreviewView::updateProjectInfo()
{
    m_previewProgressView->setDuration(m_duration);
    if (m_project)
        m_previewProgressView->updateVolume(m_project->volume());
    m_previewPlayerView->update();
}

void PreviewView::updateSourceInfo()
{
    // The provider may be unset, which counts as no media.
    const bool hasMedia = m_mediaSources && !m_mediaSources().empty();
    // Type 6 is given to the tool bar only; m_editModelType keeps its value. Without a project
    // nothing changes.
    if (m_project && m_project->assetClips().empty() && m_project->annotations().empty() &&
        m_project->filterSources().empty() && !hasMedia)
        m_previewToolBar->setEditModelType(6);
}

void PreviewView::updateSources(const QList<std::shared_ptr<VESource>>& sources)
{
    // An empty list returns before the title, the pop-over and the empty state are touched.
    if (sources.isEmpty())
        return;
    m_previewPlayerView->updateSources(sources);
    updateTitleLable();
    removetrackPopView();
    updateState();
}

void PreviewView::updateTracks(const QList<std::shared_ptr<VETrackItem>>& tracks)
{
    m_previewPlayerView->updateTracks(tracks);
}

void PreviewView::moveTrackIndex(int64_t from, int64_t to)
{
    m_previewPlayerView->moveTrackIndex(from, to);
}

// Hides QWidget::update, which is not virtual: a call through a QWidget pointer repaints only this
// widget and doesn't reach the players.
void PreviewView::update()
{
    m_previewPlayerView->update();
    m_temporaryPreviewPlayerView->update();
}

void PreviewView::reset()
{
    m_previewPlayerView->reset();
    m_temporaryPreviewPlayerView->reset();
}

void PreviewView::updateState()
{
    m_previewToolBar->updateButtonState();
    // A model other than the project's always counts as having something to show. In the project
    // model a single clip, annotation or filter is enough, and no project counts as empty.
    const bool isExistSource =
        m_editModelType != ProjectModel ||
        (m_project && (!m_project->assetClips().empty() || !m_project->annotations().empty() ||
                       !m_project->filterSources().empty()));
    if (isExistSource) {
        m_emptySourceView->hide();
        // Only the empty type is undone, so a type set by setEditModelType is not overwritten.
        if (m_previewToolBar->editModelType() == 6)
            m_previewToolBar->setEditModelType(0);
    } else {
        // Playback stops before the picture is covered, so an emptied project doesn't go on
        // playing under the empty view.
        pause();
        m_emptySourceView->show();
        m_emptySourceView->raise();
        m_previewToolBar->setEditModelType(6);
    }
}
