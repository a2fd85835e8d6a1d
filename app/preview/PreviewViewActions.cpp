// The tool bar's actions, the current clip and the handle states, the title,
// and the reports of both engine players.
#include "preview/PreviewView.h"

#include "Core/Parameters/VEMosaicFilter.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VESource.h"
#include "Core/Project/VESourceInfo.h"
#include "Core/Project/VETrackItem.h"
#include "editing/ToolUsage.h"
#include "preview/PreviewProgressView.h"
#include "preview/PreviewToolBar.h"
#include "preview/PreviewViewDelegate.h"
#include "inspector/Track_SpeedPopView.h"
#include "inspector/Track_VolumnPopView.h"
#include "timeline/TrackPopView.h"
#include "uikit/BaseButton.h"
#include "uikit/Localized.h"

#include <QCursor>
#include <QGuiApplication>
#include <QLabel>

// Turns tool bar clicks and engine player reports into one viewer state, and passes both on to the
// delegate and the handles. A click enters through the handle set here, runs through
// toolBarButtonAction and ends in m_toolBarAction; a scale choice ends in m_aspectHandle. The clip
// in m_currentSource and the number in m_handleModelState are shared by nearly all of it, and
// setCurrentSource and setHandleModelState carry a change on to the player, the buttons and the
// title. Since setCurrentSource reads the handle state to decide what the player gets, the order
// of those two calls matters to their callers.
void PreviewView::addToolBar()
{
    // The tool bar keeps these callbacks, so they hold a QPointer, which turns null when the
    // viewer is destroyed, and a late click then does nothing.
    QPointer<PreviewView> self(this);
    m_previewToolBar->setActionHandle([self](BaseButton* button, int64_t tag) {
        if (self)
            self->toolBarButtonAction(button, tag);
    });
    m_previewToolBar->setAspectHandle([self](double scale) {
        if (self)
            self->zoomChoice(scale);
    });
}

// The button's selection is read as the state the click asks for: a selected play button plays, an
// unselected one pauses. A tag without a case of its own changes nothing here but still reaches
// m_toolBarAction.
void PreviewView::toolBarButtonAction(BaseButton* button, int64_t tag)
{
    // A null button counts as unselected, so a play tag without a button pauses.
    const bool selected = button && button->isSelected();
    switch (tag) {
    case 0:
        removetrackPopView();
        break;
    case PreviewToolBar::TagPlay:
        selected ? play() : pause();
        break;
    case PreviewToolBar::TagReplay:
        pause();
        // In the project model the delegate hears of time 0 before the seek. Otherwise the seek
        // goes straight to the temporary player and the delegate is not told from here.
        if (m_editModelType == ProjectModel) {
            if (m_delegate)
                m_delegate->previewViewPlayAtTime(this, 0, m_editModelType, false);
            seekToTime(0, 3);
        } else {
            setCurrentTime(0);
            m_temporaryPreviewPlayerView->seekToTime(0, 3);
        }
        break;
    case PreviewToolBar::TagSlow:
        preFrames();
        break;
    case PreviewToolBar::TagQuick:
        nextFrames();
        break;
    case PreviewToolBar::TagIn:
        pause();
        // Types 1 and 2 set the in and out marks at the playhead, 3 and 4 take them away. A
        // selected button sets, an unselected one clears.
        markInOutWithType(selected ? 1 : 3);
        break;
    case PreviewToolBar::TagOut:
        pause();
        markInOutWithType(selected ? 2 : 4);
        break;
    case PreviewToolBar::TagTransform:
        trackTool("Transform");
        transformOrCrop(button, 2);
        break;
    case PreviewToolBar::TagTailor:
        trackTool("Crop");
        transformOrCrop(button, 3);
        break;
    case PreviewToolBar::TagSpeed:
    case PreviewToolBar::TagVolume:
        if (tag == PreviewToolBar::TagSpeed)
            trackTool("Speed Control");
        pause();
        // The viewer keeps which button opened the pop-over, so a second click closes it.
        if (button && button == m_closedByOpenerPress) {
            // The press has already closed the pop-over through its disappear handle, and this is
            // the click that follows. The record is used up once, so the next click on the button
            // opens the pop-over again.
            m_closedByOpenerPress = nullptr;
            button->setIsSelected(false);
        } else if (button == m_beforeButton && !selected) {
            m_beforeButton = nullptr;
            button->setIsSelected(false);
            removetrackPopView();
        } else {
            // Recorded before the call on purpose: showTrackPopView first removes an older
            // pop-over without running its disappear handle, so this value is not cleared on the
            // way.
            m_beforeButton = button;
            showTrackPopView(button, tag);
        }
        break;
    case PreviewToolBar::TagScreenshot:
        if (isPlaying())
            pause();
        break;
    default:
        break;
    }
    // Comes after the switch, so the handle receives the clip and the handle state that
    // transformOrCrop may just have changed.
    if (m_toolBarAction)
        m_toolBarAction(this, m_currentSource, tag, m_handleModelState, button);
}

// Enters transform (state 2) or crop (state 3) when the button is selected. Otherwise it goes back
// to state 1 and lets go of the current clip.
void PreviewView::transformOrCrop(BaseButton* button, int64_t state)
{
    if (isPlaying())
        pause();
    const bool selected = button && button->isSelected();
    if (!m_currentSource && selected && m_project) {
        // The clip under the playhead, from the highest video track down; each
        // track with one reports it, and the lowest track's pick remains.
        const auto& tracks = m_project->tracks();
        for (auto t = tracks.rbegin(); t != tracks.rend(); ++t) {
            const auto& track = *t;
            if (!track || track->trackType() != 1)
                continue;
            const auto clips = track->sources();
            for (auto c = clips.rbegin(); c != clips.rend(); ++c) {
                const auto& clip = *c;
                // Both bounds are strict: a clip from 2 s to 5 s is picked at 3 s, but not at
                // exactly 2 s or 5 s.
                if (clip->startTime() < m_currentTime && clip->endTime() > m_currentTime) {
                    setCurrentSource(clip);
                    if (m_delegate)
                        m_delegate->previewViewDidSelectSources(this, {clip}, 3);
                    break;
                }
            }
        }
    }
    if (selected) {
        setHandleModelState(state);
    } else {
        // State 1 comes first, so the setCurrentSource after it leaves the player's selection
        // alone; the call below clears that.
        setHandleModelState(1);
        setCurrentSource(nullptr);
    }
    // Needed even after setCurrentSource, which passes a clip to the player only in states 2 and
    // 3. A clip picked in the loop above while the state was 1 has not reached the player yet.
    m_previewPlayerView->selectSources(m_currentSource ? QList<std::shared_ptr<VESource>>{m_currentSource}
                                                       : QList<std::shared_ptr<VESource>>{});
    seekToTime(m_currentTime, 3);
}

// A scale of -1 carries no factor and goes through position type 2, the one full screen uses too.
// With 0.5, position type 0 is set first and the scale of 0.5 after it.
void PreviewView::zoomChoice(double scale)
{
    pause();
    if (scale != -1) {
        updatePreviewWithPositionType(0);
        updateScale(scale);
    } else {
        updatePreviewWithPositionType(2);
    }
    if (m_aspectHandle)
        m_aspectHandle(scale);
}

void PreviewView::showTrackPopView(BaseButton* button, int64_t tag)
{
    // Runs before the checks, so an open pop-over goes away even when no clip is current and no
    // new one follows.
    removetrackPopView();
    if (!m_currentSource || (tag != PreviewToolBar::TagSpeed && tag != PreviewToolBar::TagVolume))
        return;
    const bool speed = tag == PreviewToolBar::TagSpeed;
    auto* pop = TrackPopView::popViewWithType(speed ? TrackPopView::kPopSpeed : TrackPopView::kPopVolume);
    // The panels below read their first values back from the pop-over, so it gets the clip before
    // they are built.
    pop->setSource(m_currentSource);
    if (speed) {
        auto* panel = new Track_SpeedPopView;
        panel->setSpeed(pop->speed());
        // The panel talks to the pop-over alone; the pop-over's update handle, set below, carries
        // the value on to the viewer.
        panel->updateHandle = [pop](Track_SpeedPopView*, double value) { pop->speedChosen(value); };
        pop->setPanel(panel);
    } else {
        auto* panel = new Track_VolumnPopView;
        panel->setVolume(pop->volume());
        panel->setOldVolume(pop->oldVolume());
        panel->updateHandle = [pop](int state, double value) { pop->volumeReported(state, value); };
        pop->setPanel(panel);
    }
    QPointer<PreviewView> self(this);
    pop->setUpdateHandle([self](TrackPopView*, const std::shared_ptr<VESource>& source, unsigned popType,
                                unsigned state, double value) {
        if (!self)
            return;
        // The kind of change travels as a number, 512 for speed and 1024 for volume, with the
        // pop-over's state and value unchanged.
        if (self->m_sourceInfoChange)
            self->m_sourceInfoChange(self, source, popType == TrackPopView::kPopSpeed ? 512 : 1024, int64_t(state),
                                     value, 0);
        // The player takes the clip at its new speed; the pop-over stays open for the next step.
        if (popType == TrackPopView::kPopSpeed && source) {
            self->updateProjectInfo();
            self->m_previewPlayerView->updateSources({source});
        }
    });
    pop->setKeyframeHandle([self](TrackPopView*, const std::shared_ptr<VESource>& source,
                                  const std::shared_ptr<VEKeyFramesPoint>& point) {
        if (self && self->m_volumeKeyframeHandle)
            self->m_volumeKeyframeHandle(self, source, point);
    });
    // Closed by the pop-up's own rules: the button no longer shows it open.
    QPointer<BaseButton> opener(button);
    pop->setDisapperHandle([self, opener] {
        if (opener)
            opener->setIsSelected(false);
        // Cleared just when it still names this opener, so closing an old pop-over does not wipe
        // the record of a newer one.
        if (self && self->m_beforeButton == opener)
            self->m_beforeButton = nullptr;
        // Closed by a press on its own button: the click that follows must not open it again.
        const bool pressedOnOpener = opener && (QGuiApplication::mouseButtons() & Qt::LeftButton)
            && opener->rect().contains(opener->mapFromGlobal(QCursor::pos()));
        // With the pop-over open, a press on its button closes it while the left button is down
        // and the cursor is inside, so the opener is recorded and toolBarButtonAction skips the
        // coming click. Closing it in another way stores null, and the next click opens it as
        // usual.
        if (self)
            self->m_closedByOpenerPress = pressedOnOpener ? opener : nullptr;
    });
    m_trackPopView = pop;
    if (button && window()) {
        // Centred over the button, the pointer's tip on its top edge (window points, y up).
        const QPoint top = button->mapTo(window(), QPoint(button->width() / 2, 0));
        // Qt counts y downwards from the top, so it is turned over here. In a window 600 high, a
        // button whose top edge is at 560 gives y = 40.
        pop->showInWindow(window(), QPointF(top.x(), window()->height() - top.y()));
    }
}

// Closes the pop-over from the viewer's side. The disappear handle is taken off first, so remove()
// cannot run it and change the button, m_beforeButton or m_closedByOpenerPress behind the caller.
void PreviewView::removetrackPopView()
{
    if (auto* pop = dynamic_cast<TrackPopView*>(m_trackPopView.data())) {
        pop->setDisapperHandle(nullptr);
        pop->remove();
    }
    // Tested again after remove(). The widget is hidden and detached at once, but deleteLater
    // leaves its deletion to the event loop, so a call from one of its own handlers does not
    // delete it while it is running.
    if (m_trackPopView) {
        m_trackPopView->hide();
        m_trackPopView->setParent(nullptr);
        m_trackPopView->deleteLater();
    }
    m_trackPopView = nullptr;
}

// ---- Selection and handles ----

void PreviewView::selectSources(const QList<std::shared_ptr<VESource>>& sources)
{
    // Clips are compared by pointer. Selecting the clip that is already current leaves a trial
    // running, while another clip, several or none end it and bring the project back.
    const bool justCurrent = sources.size() == 1 && sources.front() == m_currentSource;
    if (!justCurrent && isTrialModel())
        changeModelWithData(std::shared_ptr<VESource>(), ProjectModel);
    setSelectedSources(sources);
}

// Follows the timeline's selection. The list is stored in every case, but the current clip and the
// buttons follow it only while nothing plays and the handle state is 1 to 3; full screen, with
// state 0, ignores it.
void PreviewView::setSelectedSources(const QList<std::shared_ptr<VESource>>& sources)
{
    m_selectedSources = sources;
    if (isPlaying() || m_handleModelState < 1 || m_handleModelState > 3)
        return;
    if (sources.isEmpty()) {
        m_previewToolBar->transformButton()->setEnabled(true);
        m_previewToolBar->tailorButton()->setEnabled(true);
        setCurrentSource(nullptr);
    } else if (sources.size() == 1) {
        pause();
        setCurrentSource(sources.front());
    } else {
        // Transform and crop work on one clip, so with two or more there is no current clip and
        // both buttons are off.
        setCurrentSource(nullptr);
        m_previewToolBar->transformButton()->setEnabled(false);
        m_previewToolBar->tailorButton()->setEnabled(false);
    }
}

void PreviewView::setCurrentSource(const std::shared_ptr<VESource>& source)
{
    // The same pointer again ends here, so neither the title nor the tool bar is refreshed by a
    // repeated call.
    if (source == m_currentSource)
        return;
    m_currentSource = source;
    // In states 0 and 1 the player's selection is left as it is, and a caller that wants it
    // changed calls selectSources itself.
    if (m_handleModelState == 2 || m_handleModelState == 3) {
        m_previewPlayerView->selectSources(source ? QList<std::shared_ptr<VESource>>{source}
                                                  : QList<std::shared_ptr<VESource>>{});
        // Mosaic and mask clips are transformed, not cropped: picking one while crop (state 3) is
        // on switches to state 2.
        if (source && (source->subType() == VESourceSubTypeMosaic || source->subType() == VESourceSubTypeMask))
            setHandleModelState(2);
    }
    m_previewToolBar->setSource(source);
    updateTitleLable();
    updateState();
}

// Passes the state to the player and keeps the two buttons exclusive: 2 selects transform, 3
// selects crop, 0 and 1 select neither. The last two also report an empty selection to the
// delegate.
void PreviewView::setHandleModelState(int64_t state)
{
    m_handleModelState = state;
    m_previewPlayerView->setEditHandleModelState(state);
    BaseButton* transform = m_previewToolBar->transformButton();
    BaseButton* crop = m_previewToolBar->tailorButton();
    if (state == 2) {
        transform->setIsSelected(true);
        crop->setIsSelected(false);
    } else if (state == 3) {
        crop->setIsSelected(true);
        transform->setIsSelected(false);
    } else if (state == 0 || state == 1) {
        transform->setIsSelected(false);
        crop->setIsSelected(false);
        // The trial model is left out, so the editor keeps its selection. This relies on
        // m_editModelType being set before the call, as changeModelWithData does when a trial
        // starts.
        if (m_editModelType != TrialModel && m_delegate)
            m_delegate->previewViewDidSelectSources(this, {}, 3);
    }
}

std::shared_ptr<VESource> PreviewView::shownSource() const
{
    const auto& clip = m_currentSource;
    // The start counts and the end does not: a clip from 2 s to 5 s is shown at 2 s but not at 5
    // s, where a clip that follows directly takes over.
    const bool shown = clip && !clip->hidden() && clip->startTime() <= m_currentTime && m_currentTime < clip->endTime();
    return shown ? clip : nullptr;
}

// Builds the title anew on each call. With no shown clip, during playback or outside the project
// model it stays empty and clears the label.
void PreviewView::updateTitleLable()
{
    QString title;
    // Set when a media clip has neither a tag name nor an asset name; the label then keeps its
    // previous text instead of going blank.
    bool keep = false;
    // The current clip while the viewer shows it, never one picked elsewhere
    // on the timeline than where the playhead stands.
    const std::shared_ptr<VESource> shown =
        !isPlaying() && m_editModelType == ProjectModel ? shownSource() : nullptr;
    if (shown) {
        const int32_t kind = shown->sourceType();
        if (kind == VESourceTypeVideo || kind == VESourceTypeImage || kind == VESourceTypeAudio) {
            const auto info = shown->info();
            if (info && !info->tempTagName().isEmpty())
                title = info->tempTagName();
            else if (info && !info->assetName().isEmpty())
                title = info->assetName();
            else
                keep = true;
        } else if (const auto* mosaic = dynamic_cast<const VEMosaicFilter*>(shown.get())) {
            // The position in this table is the mosaic type, so the order matters. Type 3 has no
            // name and leaves the title empty, and type 4 gives "Particle Mosaic".
            static const char* const names[] = {"Pixel Mosaic", "Circular Mosaic", "Hexagon Mosaic", nullptr,
                                                "Particle Mosaic"};
            const int32_t type = mosaic->mosaicType();
            if (type >= 0 && type <= 4 && names[type])
                title = uikit::localizedString(QString::fromLatin1(names[type]));
        }
    }
    if (!keep)
        m_titleLabel->setText(title);
}

// ---- Engine players ----

void PreviewView::reportSelection(const QList<std::shared_ptr<VESource>>& sources, int64_t state)
{
    if (m_delegate)
        m_delegate->previewViewDidSelectSources(this, sources, state);
}

void PreviewView::playerPreviewViewDidSelectSources(VEPlayerPreviewView* player,
                                                    const QList<std::shared_ptr<VESource>>& sources, int64_t state)
{
    // A trial has no selectable clips: the player's own selection is taken back and nobody is
    // told.
    if (m_editModelType == TrialModel) {
        player->selectSources({});
        return;
    }
    if (isPlaying())
        pause();
    if (sources.size() == 1) {
        // Goes to state 2 before the clip is set, so that setCurrentSource finds handles on and
        // selects the clip in the player.
        if (m_handleModelState == 1)
            setHandleModelState(2);
        setCurrentSource(sources.front());
    } else {
        setCurrentSource(nullptr);
    }
    reportSelection(sources, state);
}

void PreviewView::playerPreviewViewMoveSource(VEPlayerPreviewView*, const std::shared_ptr<VESource>& source,
                                              const QList<std::shared_ptr<VESource>>& multiSources,
                                              const std::shared_ptr<VESource>& originSource, int64_t state)
{
    if (m_delegate)
        m_delegate->previewViewMoveSource(this, source, multiSources, originSource, state);
    // State 1 is the start of the drag. Dragging a clip with no handles on turns transform on,
    // once per gesture.
    if (m_handleModelState == 1 && state == 1)
        setHandleModelState(2);
}

void PreviewView::playerPreviewViewScaleSource(VEPlayerPreviewView*, const std::shared_ptr<VESource>& source,
                                               const std::shared_ptr<VESource>& originSource, int64_t state)
{
    if (m_delegate)
        m_delegate->previewViewScaleSource(this, source, originSource, state);
}

void PreviewView::playerPreviewViewRotateSource(VEPlayerPreviewView*, const std::shared_ptr<VESource>& source,
                                                const std::shared_ptr<VESource>& originSource, int64_t state)
{
    if (m_delegate)
        m_delegate->previewViewRotateSource(this, source, originSource, state);
}

void PreviewView::playerPreviewViewCropRectChange(VEPlayerPreviewView*, const std::shared_ptr<VESource>& source,
                                                  const std::shared_ptr<VECropFilter>& originCropFilter,
                                                  const std::shared_ptr<VECropFilter>& cropFilter, int64_t state)
{
    // Stops playback when the crop drag begins; the later phases are just passed on.
    if (state == 1)
        pause();
    if (m_delegate)
        m_delegate->previewViewCropRectChange(this, source, originCropFilter, cropFilter, state);
}

// Both players report here. At the end playback is paused before the delegate hears of it, so the
// delegate finds the viewer already stopped.
void PreviewView::playerPreviewViewPlayAtTime(VEPlayerPreviewView* player, double time, bool isEnd)
{
    if (isEnd)
        pause();
    if (m_delegate)
        m_delegate->previewViewPlayAtTime(this, time, m_editModelType, isEnd);
    if (player == m_previewPlayerView) {
        setCurrentTime(time);
    } else {
        // Times of the temporary player go straight to the two bars and bypass the viewer's own
        // setCurrentTime.
        m_previewProgressView->setCurrentTime(time);
        m_previewToolBar->setCurrentTime(time);
    }
}
