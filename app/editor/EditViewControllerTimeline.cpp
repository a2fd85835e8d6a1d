// The editor window's side of the timeline and the viewer: the handler
// blocks, track commands, zoom steps, markers and full screen.

#include "editor/EditViewController.h"
#include "editor/EditWindow.h"

#include "editor/EditInspectorPane.h"
#include "editor/EditTimelinePane.h"
#include "editor/EditToolBar.h"
#include "editor/EditViewerPane.h"
#include "editor/TopBarView.h"

#include "Core/Parameters/VEAnimation.h"
#include "Core/Parameters/VEFilterSource.h"
#include "Core/Project/VEKeyFramesPoint.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VESource.h"
#include "Core/Project/VESourceLink.h"
#include "Core/Project/VESourceMultiSelectManager.h"
#include "Core/Project/VETextSource.h"
#include "Core/Project/VETrackItem.h"
#include "Core/Project/VETrackTransition.h"
#include "Core/Project/VETransitionParameter.h"
#include "editing/ProjectEditManager.h"
#include "inspector/VEBigAudioTableView.h"
#include "media/AnimationDragModel.h"
#include "media/FileDragModel.h"
#include "media/FilterDragModel.h"
#include "media/MaskFilterDragModel.h"
#include "media/SoundDragModel.h"
#include "media/StickerDragModel.h"
#include "media/TextDragModel.h"
#include "editing/ToolUsage.h"
#include "editing/VEUndoRedoManager.h"
#include "preview/FullScreenPreviewWindow.h"
#include "preview/PreviewView.h"
#include "preview/PreviewViewDelegate.h"
#include "projects/ProjectEditorState.h"
#include "shell/APPGuideManager.h"
#include "shell/MainMenu.h"
#include "stock/ThirdSourceManager.h"
#include "timeline/EditorSelectManager.h"
#include "timeline/TimelineDragPayload.h"
#include "projects/TrackMark.h"
#include "timeline/TrackMarkEditWindow.h"
#include "projects/TrackMarkManager.h"
#include "timeline/TrackSourceView.h"
#include "media/MediaListView.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {
// A clip of a video, sound or picture file that is not there: it opens the
// bin's relocate sheet, not the inspector.
bool isMissingMedia(const VESource& source)
{
    // Only video, audio and image clips can count as missing, and an image whose subType is 2 is
    // left out. QFileInfo::exists is false for an empty path, so a file-backed clip without a path
    // counts as missing too.
    const int32_t type = source.sourceType();
    const bool fileBacked = type == VESourceTypeVideo || type == VESourceTypeAudio ||
        (type == VESourceTypeImage && source.subType() != 2);
    return fileBacked && !QFileInfo::exists(source.filePath());
}

// Checks the zoom level item of the scale (-1: "Fit"; 0.5: "50%") and clears the others.
void checkZoomLevelItem(double scale)
{
    QMenu* zoom = MainMenu::menu().submenu(QStringLiteral("view_zoomItems"));
    if (!zoom)
        return;
    // The scale is rounded to a whole percentage: 0.5 gives "50%" and 0.333 gives "33%". A scale
    // whose text matches no item's title leaves the whole submenu unchecked.
    const QString title = QString::asprintf("%.0f%%", scale * 100);
    for (QAction* item : zoom->actions()) {
        // The fit item's title is translated; it carries -100.
        const bool fit = item->data().toInt() == -100;
        // The conditional binds last: at -1 only the fit item is checked, otherwise the title must
        // match and the fit item is ruled out, whatever its translated text says.
        item->setChecked(scale == -1 ? fit : !fit && item->text() == title);
    }
}

// A null source is never found, even in a list that holds null entries, so callers can pass an
// inspector's source without testing it first.
bool contains(const EditViewController::SourceList& list, const std::shared_ptr<VESource>& source)
{
    return source && std::find(list.begin(), list.end(), source) != list.end();
}

// The viewer's reports that concern the controller: selection on the canvas and playback times.
class ViewerReports : public PreviewViewDelegate {
public:
    explicit ViewerReports(EditViewController* controller) : controller_(controller) {}
    void previewViewDidSelectSources(PreviewView*, const QList<std::shared_ptr<VESource>>& sources, int64_t) override
    {
        if (!controller_ || !controller_->timeline())
            return;
        // Only the first of several picked sources goes to the timeline, and an empty list means
        // the canvas was clicked clear of everything.
        if (!sources.isEmpty())
            controller_->timeline()->didSelectedSource(sources.front(), true);
        else
            controller_->timeline()->cancelAllSelectedSourceView();
        // Comes after the timeline calls because updateSelectSource copies the shared multi-select
        // manager's list as it stands at that moment.
        controller_->updateSelectSource();
    }
    void previewViewMoveSource(PreviewView*, const std::shared_ptr<VESource>& source,
                               const QList<std::shared_ptr<VESource>>&, const std::shared_ptr<VESource>& origin,
                               int64_t state) override
    {
        // Move, scale and rotate all end in the same controller method; the origin source travels
        // along so that the handler has the values from before the gesture.
        if (controller_)
            controller_->previewViewSourceTransform(source, origin, state);
    }
    void previewViewScaleSource(PreviewView*, const std::shared_ptr<VESource>& source,
                                const std::shared_ptr<VESource>& origin, int64_t state) override
    {
        if (controller_)
            controller_->previewViewSourceTransform(source, origin, state);
    }
    void previewViewRotateSource(PreviewView*, const std::shared_ptr<VESource>& source,
                                 const std::shared_ptr<VESource>& origin, int64_t state) override
    {
        if (controller_)
            controller_->previewViewSourceTransform(source, origin, state);
    }
    void previewViewCropRectChange(PreviewView*, const std::shared_ptr<VESource>& source,
                                   const std::shared_ptr<VECropFilter>& origin,
                                   const std::shared_ptr<VECropFilter>& crop, int64_t state) override
    {
        if (controller_)
            controller_->previewViewCropChange(source, origin, crop, state);
    }
    void previewViewProjectVolumeChange(PreviewView*, const std::shared_ptr<VEProject>&, double begin, double value,
                                        int64_t state) override
    {
        if (controller_)
            controller_->projectVolumeChange(begin, value, state);
    }
    void previewViewPlayAtTime(PreviewView*, double time, int64_t model, bool isEnd) override
    {
        if (!controller_)
            return;
        // Playback times move the playhead only for these three models. The isEnd test below
        // stands outside this block, so the end of playback resets the meters for the other models
        // as well.
        if (model == 0 || model == 1 || model == 5) {
            controller_->setCurrentTime(time);
            if (controller_->timeline())
                controller_->timeline()->seekToTime(time);
        }
        if (isEnd)
            controller_->resetLevelMeters();
    }

private:
    // A QPointer, which turns null when the controller is destroyed; the reports above test it
    // before use.
    QPointer<EditViewController> controller_;
};
} // namespace

// Clips, annotations and filter sources are looked at, but not tracks: a project with tracks and
// nothing on them counts as empty. deleteTracks uses this to decide whether to rewind.
bool EditViewController::projectIsEmpty(const VEProject& project)
{
    return project.assetClips().empty() && project.annotations().empty() && project.filterSources().empty();
}

// ---- The timeline's handler blocks ------------------------------------------------------------

void EditViewController::installTimelineHandlers()
{
    // The pane must exist before this is called, otherwise nothing is installed. The handlers are
    // written straight into the pane's own Handlers object through a reference, and they capture a
    // QPointer instead of this, so a call that arrives after the controller is gone does nothing.
    if (!timelinePane_)
        return;
    timelinePane_->setDelegate(this);
    TrackManagerView::Handlers& h = timelinePane_->handlers();
    QPointer<EditViewController> self(this);
    // Ruler drags and marker drags share playheadDragged; the last argument tells them apart,
    // false here and true in trackMarkTimeChangeHandle.
    h.timeChangeHandle = [self](double time, int64_t state) {
        if (self)
            self->playheadDragged(time, state, false);
    };
    h.trackItemInfoChange = [self](TrackIndexView*, const std::shared_ptr<VETrackItem>& track, bool value,
                                   int64_t kind) {
        if (!self)
            return;
        self->restorePreviewEditModel();
        // The order of the last two arguments is swapped on the way: the handler gets value then
        // kind, the method takes type then value. An int converts to bool silently, so a mix-up
        // here would still compile.
        self->trackItemInfoChange(track, int(kind), value);
    };
    h.sourceViewMoveHnadle = [self](TrackManagerView*, const std::shared_ptr<VESource>& source, double startTime,
                                    int64_t toTrackIndex, int64_t state) {
        if (!self)
            return;
        // State 1 is the start of a drag and 3 its end. The start only leaves the preview edit
        // mode, the steps between are ignored here, and the project is changed once, at the end.
        if (state == 1)
            self->restorePreviewEditModel();
        if (state != 3)
            return;
        // Taking the focus away first lets a field that is still being typed in finish before the
        // clips move; a QLineEdit, for one, reports editingFinished when it loses focus.
        if (QWidget* focus = QApplication::focusWidget())
            focus->clearFocus();
        self->timelineEdits().sourceMove(source,
                                         VESourceMultiSelectManager::sourceMultiSelectManager().currentSelectSources(),
                                         startTime, toTrackIndex, true);
        self->setCurrentTime(self->currentTime_);
    };
    h.sourceViewTrimHnadle = [self](TrackManagerView*, const std::shared_ptr<VESource>& source, double startTime,
                                    double trimTime, double duration, int64_t state) {
        if (!self)
            return;
        // Same pattern as a move: the trim values of the steps in between are dropped and only
        // those of state 3 reach the project. The inspector is refreshed afterwards, since it may
        // be showing the clip that was trimmed.
        if (state == 1)
            self->restorePreviewEditModel();
        if (state != 3)
            return;
        self->timelineEdits().sourceTrim(source, startTime, trimTime, duration, true);
        if (self->inspectorPane_)
            self->inspectorPane_->updateSourceState(3);
        self->setCurrentTime(self->currentTime_);
    };
    h.sourceViewDidSelected = [self](TrackManagerView*, const std::shared_ptr<VESource>& source, bool) {
        if (self)
            self->sourceDidSelected(source);
    };
    h.sourceViewDidDoubleSelected = [self](TrackManagerView*, TrackSourceView* view) {
        if (self)
            self->sourceDidDoubleSelected(view ? view->source() : nullptr);
    };
    h.sourceViewMenuHandle = [self](TrackManagerView*, const std::shared_ptr<VESource>& source, int action,
                                    QEvent*) {
        if (!self)
            return;
        // Action 0 reaches the edit manager without leaving the preview edit mode; the other
        // actions leave it first.
        if (action != 0)
            self->restorePreviewEditModel();
        self->timelineEdits().sourceViewMenuWithSource(source, action);
        if (action == 12)
            self->projectSourceInfoDidUpdate();
        if (self->inspectorPane_)
            self->inspectorPane_->updateSourceState(3);
    };
    h.sourceViewRightMouseDown = [self](TrackSourceView*, const std::shared_ptr<VESource>&, QMouseEvent*) {
        if (self && self->viewerPane_)
            self->viewerPane_->pause();
    };
    h.trackViewMenuHandle = [self](TrackManagerView* view, const std::shared_ptr<VETrackItem>& track,
                                   const SourceList* paste, int action, QEvent*) {
        if (!self)
            return;
        self->restorePreviewEditModel();
        // A null paste list becomes an empty one. The time is the one the track menu was opened
        // at, so a menu command acts there and not at the playhead, which is only the fallback
        // when there is no view.
        self->timelineEdits().trackViewMenuWithTrackItem(track, paste ? *paste : SourceList{}, action,
                                                         view ? view->trackMenuTime() : self->currentTime_);
    };
    h.trackExchangeHandle = [self](TrackIndexView*, int64_t from, int64_t to, int64_t state) {
        // Only the finished drag counts. The viewer is told about the same pair of indexes before
        // the project's tracks are exchanged.
        if (!self || state != 3)
            return;
        self->viewerPane_->moveTrackIndex(from, to);
        ProjectEditManager::projectEditManager().exchangeTrackIndex(from, to, true, nullptr);
    };
    h.zoomChange = [self](TrackManagerView*, double zoom, int64_t) {
        if (!self)
            return;
        self->restorePreviewEditModel();
        // A zoom made on the ruler is not an undo step.
        self->editToolBar_->setTimeSliderValue(zoom);
    };
    h.keyframeSelected = [self](TrackIndexViewCell*, const std::shared_ptr<VETrackItem>&,
                                const std::shared_ptr<VESource>& source, const std::shared_ptr<VEKeyFramesPoint>&) {
        if (!self)
            return;
        self->restorePreviewEditModel();
        if (!self->inspectorPane_)
            return;
        // The clip goes in before keyframePicked runs, because that method asks the inspector
        // which panels it offers.
        self->inspectorPane_->setSource(source);
        self->keyframePicked(false);
    };
    h.keyframeDoubleClicked = [self](TrackSourceView*, const TrackManagerView::PointList&) {
        if (!self)
            return;
        self->restorePreviewEditModel();
        self->setIsExpand(true);
        // Called even if the pane was already expanded, unlike openInspector, which returns early
        // in that case.
        if (self->topBar_->checkHander)
            self->topBar_->checkHander(true);
        self->keyframePicked(true);
    };
    h.effectBtnDoubleClicked = [self](TrackSourceView*, const std::shared_ptr<VESource>& source) {
        if (!self)
            return;
        self->editToolBar_->setOperation(11, 0);
        self->openInspector();
        if (self->inspectorPane_)
            self->inspectorPane_->changeEditViewsType(
                std::dynamic_pointer_cast<VETextSource>(self->inspectorPane_->source()) ? 17 : 16);
        // The selected data is replaced before the inspector takes the clip below;
        // transitionPicked keeps the same order.
        EditorSelectManager::manager().setSelectedData(EffectButtonSelection{source});
        self->timelinePane_->selectSourcesChanged();
        if (self->inspectorPane_)
            self->inspectorPane_->setSource(source);
    };
    h.effectBtnClicked = [self](TrackSourceView*, const std::shared_ptr<VESource>& source) {
        if (!self)
            return;
        EditInspectorPane* inspector = self->inspectorPane_;
        // With two or more clips picked and no current one, the inspector may be showing a
        // different clip from the one whose button was clicked, so it switches to that clip first.
        // With a single clip picked it is left as it is.
        if (inspector && self->selectSources_.size() >= 2 && !self->currentSource_ && inspector->source() != source)
            inspector->setSource(source);
        // Reads the inspector's source after the possible switch above: a text clip gets panel 17,
        // anything else 16, and so does a null source, since casting null yields null. A collapsed
        // inspector is not opened by a single click.
        if (inspector && self->topBar_->isExpand())
            inspector->changeEditViewsType(std::dynamic_pointer_cast<VETextSource>(inspector->source()) ? 17 : 16);
        EditorSelectManager::manager().setSelectedData(EffectButtonSelection{source});
        self->timelinePane_->selectSourcesChanged();
    };
    h.boxToChooseDrag = [self](TrackManagerView*, const SourceList&, int64_t state) {
        if (self)
            self->boxToChooseDrag(int(state));
    };
    h.strayTransitionHalves = [self](TrackManagerView*, const std::vector<VEStrayTransitionHalf>& halves) {
        if (self)
            self->clearStrayTransitionHalves(halves);
    };
    h.didScroll = [self](QScrollArea*) {
        if (self)
            self->updateProjectTotalTime();
    };
    h.pauseHandle = [self] {
        if (self)
            self->previewViewPause();
    };
    h.trackMarkTimeChangeHandle = [self](double time, int64_t state) {
        if (self)
            self->playheadDragged(time, state, true);
    };
    h.trackMarkEditHandle = [self](TrackManagerView*, const std::shared_ptr<TrackMark>& mark) {
        if (self)
            self->editTrackMark(mark);
    };
    h.trackMarkSelectedHandle = [self](TrackManagerView*, const std::shared_ptr<TrackMark>& mark) {
        if (!self)
            return;
        // A null marker means that none is selected any more. A default SelectedData is the empty
        // state that trackItemInfoChange tests for with std::monostate.
        EditorSelectManager::manager().setSelectedData(mark ? EditorSelectManager::SelectedData(mark)
                                                            : EditorSelectManager::SelectedData());
        self->timelinePane_->selectSourcesChanged();
    };
    // Shared by the single click (open is false) and the double click (open is true). The lambda
    // is copied into both handlers, which works because it captures nothing but the QPointer.
    auto transitionPicked = [self](const std::shared_ptr<VETrackTransition>& transition, bool open) {
        if (!self)
            return;
        // Only a double click opens the inspector. After a single click with the inspector
        // collapsed, just the selection changes.
        if (open) {
            self->editToolBar_->setOperation(11, 0);
            self->openInspector();
        }
        EditorSelectManager::manager().setSelectedData(transition);
        // The inspector takes its own clip again, so it shows the transition panel.
        if (self->inspectorPane_ && (open || self->topBar_->isExpand()))
            self->inspectorPane_->setSource(self->inspectorPane_->source());
        self->timelinePane_->selectSourcesChanged();
    };
    h.transitionSelHandle = [transitionPicked](TrackTransitionView*, const std::shared_ptr<VETrackTransition>& t,
                                               QWidget*) { transitionPicked(t, false); };
    h.transitionDoubleClickHandle = [transitionPicked](TrackTransitionView*,
                                                       const std::shared_ptr<VETrackTransition>& t,
                                                       QWidget*) { transitionPicked(t, true); };
}

// Runs for the whole life of a drag. State 1 remembers whether the viewer was playing and pauses
// it, all states move the playhead and the viewer, and state 3 either resumes playback or asks for
// a settled frame. The state between calls is kept in dragPlayerState_.
void EditViewController::playheadDragged(double time, int64_t state, bool marker)
{
    // A marker drag leaves the media bin's single selection alone after its start.
    if ((state == 1 || !marker) && mediaListView_ && mediaListView_->canRename())
        mediaListView_->cancelSelectFiles();
    if (state == 1) {
        if (QWidget* focus = QApplication::focusWidget())
            focus->clearFocus();
        // Read before the pause below; afterwards the viewer would no longer report that it was
        // playing, and the end of the drag would not resume.
        dragPlayerState_ = viewerPane_->playerState();
        if (dragPlayerState_ == 1)
            previewViewPause();
        // Must come before setCurrentTime: leaving the preview edit mode seeks the viewer to the
        // old currentTime_, and the seek below then takes it to the dragged time.
        restorePreviewEditModel();
    }
    setCurrentTime(time);
    viewerPane_->seekToTime(time, state, true);
    if (state == 3) {
        // Playback resumes only if it was running when the drag began. A marker drag that began
        // while paused ends without the extra frame.
        if (dragPlayerState_ == 1) {
            previewViewPlay();
        } else if (!marker) {
            // A final full-quality frame once the drag has settled.
            QPointer<EditViewController> self(this);
            // The third argument is false here but true for the seeks during the drag. The pane is
            // tested again because the timer fires 100 ms later, when it may be gone.
            QTimer::singleShot(100, this, [self, time] {
                if (self && self->viewerPane_)
                    self->viewerPane_->seekToTime(time, 3, false);
            });
        }
        // Forgets the remembered state, so that a state 3 arriving without a state 1 before it
        // cannot start playback.
        dragPlayerState_ = 0;
    }
    if (!marker && inspectorPane_)
        inspectorPane_->finishEditing();
}

void EditViewController::sourceDidSelected(const std::shared_ptr<VESource>& source)
{
    // Drops a selected marker, transition or effect button first, so that it does not stay
    // selected next to the clip.
    EditorSelectManager::manager().setSelectedData({});
    if (source && source->sourceType() != VESourceTypeNone) {
        restorePreviewEditModel();
        if (mediaListView_)
            mediaListView_->cancelSelectFiles();
        // A real clip was picked, so the empty stretch remembered for a ripple delete no longer
        // applies.
        rippleSource_.reset();
        // Refreshes the controller's selection from the multi-select manager before the lines
        // below use selectSources_ and currentSource_. In the other order the viewer would be
        // handed the previous selection.
        updateSelectSource();
        viewerPane_->selectSources(selectSources_);
        // An open inspector follows the one clip picked (the title's page
        // would stay for a filter clip picked after it); a missing file's
        // clip opens no page, as on a double click.
        if (inspectorPane_ && topBar_->isExpand() && selectSources_.size() == 1 && currentSource_ == source &&
            !isMissingMedia(*source))
            inspectorPane_->setSource(source);
        return;
    }
    // Reached for a source of type VESourceTypeNone, which is an empty stretch, or for null. Null
    // is stored in rippleSource_ below as well, which forgets an earlier stretch.
    updateSelectSource();
    viewerPane_->selectSources(selectSources_);
    // The empty stretch a later ripple delete removes.
    rippleSource_ = source;
    updateEditToolbarStatus();
}

void EditViewController::sourceDidDoubleSelected(const std::shared_ptr<VESource>& source)
{
    editToolBar_->setOperation(11, 0);
    restorePreviewEditModel();
    if (mediaListView_)
        mediaListView_->cancelSelectFiles();
    // With several clips picked, or none, a double click gets no further than leaving the preview
    // edit mode and clearing the media bin's selection.
    if (selectSources_.size() != 1 || !source)
        return;
    if (isMissingMedia(*source)) {
        // The media bin's relocate sheet instead of the inspector.
        if (mediaListView_)
            mediaListView_->showFilePathInValidAlert({source->filePath()});
        updateSelectSource();
        return;
    }
    // Opened before the clip is handed over, so the inspector is already expanded when it receives
    // its source.
    openInspector();
    if (inspectorPane_)
        inspectorPane_->setSource(currentSource_);
    updateSelectSource();
}

// Calls checkHander only on the change from collapsed to expanded; with the inspector already
// open, nothing is called a second time.
void EditViewController::openInspector()
{
    if (topBar_->isExpand())
        return;
    topBar_->setIsExpand(true);
    if (topBar_->checkHander)
        topBar_->checkHander(true);
}

// Switches the inspector to the first panel on a list of candidates that it offers for the picked
// keyframe. The list depends on the keyframe's kind and on whether it was a double click.
void EditViewController::keyframePicked(bool doubleClick)
{
    if (!inspectorPane_)
        return;
    // Several keyframes can be current at once; only the first one decides the panel.
    const TrackManagerView::PointList points = timelinePane_->currentKeyframePoints();
    if (points.empty() || !points.front())
        return;
    const int64_t kind = points.front()->keyFramesPointType();
    // The kind is a set of bits and the test for 1 or 2 comes first. A kind of 5 (1 and 4)
    // therefore tries 3, 10 and 13 and never panel 4, while a kind of 8 leaves the list empty and
    // the panel unchanged.
    std::vector<int> order;
    if (kind & (1 | 2))
        order = doubleClick ? std::vector<int>{3, 10, 13, 2} : std::vector<int>{3, 10, 13};
    else if (kind & 4)
        order = {4};
    // The order is the priority: if 3 is not offered but 10 and 13 are, panel 10 opens. If none is
    // offered, the inspector stays where it is.
    for (int panel : order) {
        if (inspectorPane_->offersPanel(panel)) {
            inspectorPane_->changeEditViewsType(panel);
            return;
        }
    }
}

void EditViewController::boxToChooseDrag(int)
{
    updateEditToolbarStatus();
}

// Zeroes the listed transition halves, adds their old values to the history and redraws their
// clips in the next turn of the event loop. It is called through the strayTransitionHalves handler
// while the timeline rebuilds its slots, so it has to put up with being called again for the same
// halves.
void EditViewController::clearStrayTransitionHalves(const std::vector<VEStrayTransitionHalf>& halves)
{
    // A shared half whose partner no longer meets it stops being a transition.
    // A step being undone or redone puts back exactly what it recorded.
    VEUndoRedoManager& history = VEUndoRedoManager::shareInstance();
    if (!project_ || history.isUndoing() || history.isRedoing())
        return;
    VEUndoRedoManager::HalfList before;
    SourceList changed;
    {
        // The lock covers only the loop that edits the project; it is released at the end of this
        // block, before the history, the save and the redraw.
        VEProject::EditLock lock(*project_);
        for (const VEStrayTransitionHalf& half : halves) {
            const std::shared_ptr<VETransitionParameter> transitions =
                half.source ? half.source->transitionParameter() : nullptr;
            // A half without a clip, or a clip without transition parameters, gives null here and
            // is skipped below.
            const std::shared_ptr<VETransition> end =
                !transitions ? nullptr : half.isHead ? transitions->headTransition() : transitions->tailTransition();
            // Every rebuild of the slots lists a stray half again: one cleared already changes nothing.
            if (!end || (end->sourceLocationType() != 1 && end->sourceLocationType() != 2) ||
                (end->transitionType() == 0 && end->duration() == 0))
                continue;
            // The old type and duration are copied before the two setters wipe them; these copies
            // are what undo has to put back.
            before.push_back({half.source, half.isHead, end->transitionType(), end->duration()});
            end->setTransitionType(0);
            end->setDuration(0);
            // A clip with both a stray head and a stray tail has two entries in before but only
            // one in changed, so it is redrawn once.
            if (!contains(changed, half.source))
                changed.push_back(half.source);
        }
    }
    // Ends the cycle: a rebuild that lists only halves already cleared records nothing, saves
    // nothing and asks for no further redraw.
    if (changed.empty())
        return;
    // Part of the move or trim that parted the clips: its undo brings the transition back.
    history.clearTransitionHalves(before);
    project_->save(true);
    // The timeline reports while it builds its slots: it redraws these clips in the next turn.
    QPointer<EditViewController> self(this);
    // The list is captured by value, so its shared pointers keep the clips alive until the timer
    // fires, even if they leave the project before then.
    QTimer::singleShot(0, this, [self, changed] {
        if (!self || !self->timelinePane_ || !self->viewerPane_)
            return;
        self->timelinePane_->updateSources(changed);
        self->viewerPane_->updateSources(changed);
    });
}

// ---- Drops and effect requests ----------------------------------------------------------------

void EditViewController::addFileDragModel(const FileDragModel& file, const std::shared_ptr<VETrackItem>& track,
                                          double time)
{
    QString path = file.filePath;
    // The suffix is compared in lower case, so "cat.GIF" counts as well. It matters only for
    // sourceType 2: a .gif file of another type keeps the music or video role.
    const bool gif = QFileInfo(path).suffix().toLower() == QLatin1String("gif");
    int role = file.sourceType == 3   ? VESourceSubTypeMusic
               : file.sourceType == 2 ? (gif ? VESourceSubTypeGif : VESourceSubTypeImage)
                                      : VESourceSubTypeVideo;
    // A stock file that is not on disk yet cannot be placed. Its path, drag data, role and time
    // are queued instead, the time as text with six decimals, so 1.5 is stored as "1.500000".
    if (file.isThirdSource && !QFileInfo::exists(path)) {
        // Placed where it was dropped once its download is there.
        QVariantMap entry{{QStringLiteral("filePath"), path},
                          {QStringLiteral("dragModel"), file.info()},
                          {QStringLiteral("subType"), uint(role)},
                          {QStringLiteral("startTime"), QString::asprintf("%f", time)}};
        // Without a track the key is left out altogether, so whoever reads the entry has to allow
        // for its absence.
        if (track)
            entry.insert(QStringLiteral("trackItem"), QVariant::fromValue(track));
        // Queued before the download is requested, so the entry is in place however soon the
        // download ends.
        waitingAddSources_.append(entry);
        ThirdSourceManager::manager().downloadSourceModelWithPath(path);
        return;
    }
    if (file.isThirdSource) {
        // From here on the path is the one handed back for the project, which may differ from the
        // dropped one. An empty result ends the drop without adding a clip.
        path = media_->stockFileInProject(path);
        if (path.isEmpty())
            return;
        // The folder decides here, not the suffix or sourceType: a stock file kept in this folder
        // gets the GIF role even if it is not named .gif.
        if (QFileInfo(path).absoluteDir().path().endsWith(QLatin1String("/GIPHYModel/texture")))
            role = VESourceSubTypeGif;
        timelineEdits_->addSourceFilePath(path, role, track, time);
        return;
    }
    QPointer<EditViewController> self(this);
    // Files that are not stock go through a check first, and the clip is added only when the check
    // calls back. The path, role, track and time are copied into the lambda so that they outlive
    // this call.
    media_->checkDroppedFile(path, [self, path, role, track, time] {
        if (self)
            self->timelineEdits().addSourceFilePath(path, role, track, time);
    });
}

void EditViewController::timelineDidDrop(const SourceList* clips, const std::shared_ptr<VETrackItem>& track,
                                         const TimelineDragPayload& payload, double time,
                                         const std::shared_ptr<VETrackTransition>& slot)
{
    // A payload without a model is ignored, and a null clip pointer becomes an empty list, so the
    // next method can work with plain references.
    if (payload.model())
        sourceViewDragObjectHandle(clips ? *clips : SourceList{}, track, *payload.model(), time, slot);
}

// Sends a dropped library item to the method for its kind. The dragType and the model's real class
// have to agree: if the dynamic_cast fails, that kind's add call is skipped.
void EditViewController::sourceViewDragObjectHandle(const SourceList& sources,
                                                    const std::shared_ptr<VETrackItem>& track,
                                                    const DragModel& model, double time,
                                                    const std::shared_ptr<VETrackTransition>& transition)
{
    restorePreviewEditModel();
    // Animations, filters and masks are applied to the last clip of the list. It is null when the
    // drop hit no clip, and is passed on as null.
    const std::shared_ptr<VESource> last = sources.empty() ? nullptr : sources.back();
    switch (model.dragType) {
    case DragModel::kFile:
        if (const auto* file = dynamic_cast<const FileDragModel*>(&model))
            addFileDragModel(*file, track, time);
        break;
    case DragModel::kText:
        if (const auto* text = dynamic_cast<const TextDragModel*>(&model))
            addTextSource(*text, track, time);
        break;
    case DragModel::kSticker:
        if (const auto* sticker = dynamic_cast<const StickerDragModel*>(&model))
            addStickerSource(*sticker, track, time);
        break;
    case DragModel::kTransition:
        trackTool(QStringLiteral("Transition"));
        // A transition needs a slot between clips; dropped anywhere else it changes nothing.
        if (!transition)
            break;
        // The timeline applies the dropped type after this call: the step keeps the type from before.
        VEUndoRedoManager::shareInstance().addTrackTransition(transition, transition->transitionType);
        if (inspectorPane_ && contains(sources, inspectorPane_->source()))
            inspectorPane_->updateSourceState(3);
        viewerPane_->updateSources(sources);
        // With the selected data and the current clip both cleared, an inspector still on panel 18
        // would have nothing to show there, so it is sent back to panel 0 below.
        EditorSelectManager::manager().setSelectedData({});
        setCurrentSource(nullptr);
        if (inspectorPane_ && inspectorPane_->selViewType() == 18)
            inspectorPane_->changeEditViewsType(0);
        break;
    case DragModel::kAnimation:
        if (const auto* animation = dynamic_cast<const AnimationDragModel*>(&model))
            timelineEdits_->addAnimation(*animation, last);
        if (inspectorPane_ && contains(sources, inspectorPane_->source()))
            inspectorPane_->updateSourceState(3);
        break;
    case DragModel::kFilter:
        if (const auto* filter = dynamic_cast<const FilterDragModel*>(&model))
            timelineEdits_->addFilterSource(*filter, last, track, time);
        break;
    case DragModel::kMaskFilter:
        if (const auto* mask = dynamic_cast<const MaskFilterDragModel*>(&model))
            addMaskSource(*mask, last, track, time);
        break;
    case DragModel::kSound:
        if (const auto* sound = dynamic_cast<const SoundDragModel*>(&model))
            addSoundWithPath(sound->filePath, sound->fileName, track, time);
        break;
    default:
        break;
    }
}

// Handles requests made on a clip's effects in the timeline. The kind picks the group (8 for
// transitions, 1 and 2 for filters, 4 to 7 for animations), the operation picks the action, and
// the state tells where in a drag the request falls. Other kinds do nothing.
void EditViewController::sourceViewEffectHandle(const std::shared_ptr<VESource>& source, const Effect& effect,
                                                int kind, int operation, int state)
{
    // Comes before the null test, so a drag that starts without a clip still leaves the preview
    // edit mode.
    if (state == 1)
        restorePreviewEditModel();
    if (!source)
        return;
    VEUndoRedoManager& undo = VEUndoRedoManager::shareInstance();
    // Only the history is written here, with the type or duration the transition holds at the time
    // of the call. The clip is redrawn even when no transition came along.
    if (kind == 8) {
        if (const auto& t = effect.transition) {
            if (operation == 1)
                undo.addTrackTransition(t, t->transitionType);
            else if (operation == 2)
                undo.removeTrackTransition(t, t->transitionType);
            else if (operation == 4)
                undo.changeTrackTransitionDuration(t, t->duration);
        }
        viewerPane_->updateSources({source});
        return;
    }
    if (kind == 1 || kind == 2) {
        // Null unless the clip itself is a filter clip. Operations 3 and 6 act on such a clip and
        // ignore others, while 2 and 5 work on the filter passed in the effect.
        auto filterClip = std::dynamic_pointer_cast<VEFilterSource>(source);
        switch (operation) {
        case 1:
            undo.replaceSource(source, effect.filter, nullptr);
            break;
        case 2:
            if (effect.filter)
                undo.removeFilter(source, {effect.filter});
            break;
        case 3:
            // Waits for the end of the gesture, so a delete request that reports several states
            // removes the clip once.
            if (state == 3 && filterClip)
                deleteSources({source}, true);
            break;
        case 5:
            if (state == 3)
                undo.changeFilterIntensity(source, effect.filter);
            break;
        case 6: {
            const double value = effect.value.value_or(0);
            // Dragging the strength from 0.8 to 0.3 stores 0.8 in undoOldValue_ at state 1, writes
            // the passing values at state 2, then writes 0.3 and records 0.8 at state 3. State 1
            // itself does not change the clip.
            if (state == 1 && filterClip)
                undoOldValue_ = filterClip->intensity();
            if (filterClip && (state == 2 || state == 3))
                filterClip->setIntensity(float(value));
            // One step per drag, holding the strength from its start.
            if (filterClip && state == 3)
                undo.updateSource(source, 8, undoOldValue_);
            break;
        }
        default:
            break;
        }
        // Passes the drag state on, so the viewer can tell a passing frame from the final one at
        // state 3.
        viewerPane_->seekToTime(currentTime_, state, false);
        return;
    }
    if (kind >= 4 && kind <= 7) {
        if (effect.animation) {
            if (operation == 4) {
                undo.changeAnimationDuration(source, effect.animation);
            } else if (operation == 2) {
                // The clip's own animation object is reset only if there is one, but the removal
                // is recorded with effect.animation either way.
                if (std::shared_ptr<VEAnimation> animation = source->animation()) {
                    if (kind == 4) {
                        animation->setInAnimationTypeBaseType(0);
                    } else if (kind == 5) {
                        animation->setOutAnimationTypeBaseType(0);
                    } else if (kind == 6) {
                        // Kinds 6 and 7 share the animationType field, so both also set it to 0.
                        // Kinds 4 and 5 have a field each and leave it alone.
                        animation->setAnimationTypeCycleType(0);
                        animation->setAnimationType(0);
                    } else {
                        // The neutral value written for the special text type is 14, not 0 as in
                        // the other branches.
                        animation->setSpecialTextType(14);
                        animation->setAnimationType(0);
                    }
                }
                undo.removeAnimation(source, effect.animation);
            }
        }
        // Outside the test for an animation, so the clip is redrawn in the viewer even if the
        // effect carried none.
        viewerPane_->updateSources({source});
    }
}

// ---- Viewer ----------------------------------------------------------------------------------

void EditViewController::installViewerHandlers()
{
    PreviewView* view = previewView();
    if (!view)
        return;
    // Made once and kept by the controller, because the view is given only a raw pointer. A second
    // call to this method reuses the same object.
    if (!viewerReports_)
        viewerReports_ = std::make_unique<ViewerReports>(this);
    view->setDelegate(viewerReports_.get());
    QPointer<EditViewController> self(this);
    view->setToolBarAction([self](PreviewView*, const std::shared_ptr<VESource>&, int64_t tag, int64_t, BaseButton*) {
        if (!self)
            return;
        if (tag == 2 || tag == 4)
            self->resetLevelMeters();
        // Tag 4 does both things: the meters are reset above and the timeline scrolls back to time
        // 0.
        if (tag == 4)
            self->timelinePane_->scrollToTime(0, 3);
        if (tag == 128) {
            APPGuideManager& guides = APPGuideManager::manager();
            // The guide is shown only while its key is not saved, and the key is saved straight
            // after showing it, so later clicks skip it.
            if (!guides.guideForKey(QStringLiteral("Guide_Preview_TransformKey"))) {
                self->showGuideWindowWithKey(QStringLiteral("Guide_Preview_TransformKey"));
                guides.saveGuideForKey(QStringLiteral("Guide_Preview_TransformKey"));
            }
        }
        if (tag == 4096)
            self->project_screenCaptureAction();
        if (tag == 8192)
            self->toggleFullScreen();
    });
    // The viewer's zoom pop-up: the View menu's zoom level follows it.
    view->setAspectHandle([](double scale) {
        trackTool(QStringLiteral("Project Ratio"));
        // Touches only the shared menu and no controller state, which is why this handler captures
        // nothing.
        checkZoomLevelItem(scale);
    });
    view->setSourceInfoChange([self](PreviewView*, const std::shared_ptr<VESource>& source, int64_t kind,
                                     int64_t state, double value, double) {
        if (self)
            self->sourceInfoChange(source, kind, state, value);
    });
    view->setVolumeKeyframeHandle([self](PreviewView*, const std::shared_ptr<VESource>& source,
                                         const std::shared_ptr<VEKeyFramesPoint>& point) {
        if (self)
            self->sourceVolumeKeyframeChange(source, point);
    });
    view->setInOutHandle([self](const std::shared_ptr<VESource>& source, const std::shared_ptr<VESource>& begin,
                                int64_t state, double inTime, double outTime) {
        if (self)
            self->sourceInOutChange(source, begin, state, inTime, outTime);
    });
    view->setPlayActionHandle([self](int64_t action) {
        if (!self)
            return;
        // Action 1 takes the clip away from the toolbar, as previewViewPlay does. Other actions
        // give it back and reset the level display, as previewViewPause does.
        if (action == 1) {
            self->editToolBar_->setSource(nullptr);
            return;
        }
        // The shared manager is asked here, not selectSources_. With nothing picked, the toolbar
        // and the canvas selection are left alone.
        if (!VESourceMultiSelectManager::sourceMultiSelectManager().currentSelectSources().empty()) {
            self->editToolBar_->setSource(self->currentSource_);
            self->viewerPane_->selectSources(self->selectSources_);
        }
        self->editToolBar_->resetDBValue();
    });
    // The full-screen window's Escape leaves full screen, as the viewer's own button does.
    FullScreenPreviewWindow::window()->setEscapeHandle([self] {
        // The full-screen test is needed because toggleFullScreen works both ways: without it, an
        // Escape outside full screen would enter it.
        if (self && self->viewerPane_ && self->viewerPane_->isFullScreenMode())
            self->toggleFullScreen();
    });
}

void EditViewController::previewViewPlay()
{
    viewerPane_->play();
    // The toolbar holds no clip during playback; previewViewPause hands the current one back.
    editToolBar_->setSource(nullptr);
}

void EditViewController::previewViewPause()
{
    if (!viewerPane_)
        return;
    viewerPane_->pause();
    // A static_cast checks nothing at run time, so audioTableView_ must hold a VEBigAudioTableView
    // or null. Null passes through the cast and skips the reset.
    if (auto* meter = static_cast<VEBigAudioTableView*>(audioTableView_.data()))
        meter->resetDBValue();
    // Refreshes the selection first, so the clip given back to the toolbar below is the one picked
    // now and not the one from before playback.
    updateSelectSource();
    if (editToolBar_) {
        if (!VESourceMultiSelectManager::sourceMultiSelectManager().currentSelectSources().empty())
            editToolBar_->setSource(currentSource_);
        editToolBar_->resetDBValue();
    }
}

// Called at the start of most edits in the timeline handlers. With model type 0 it only turns the
// aspect pop-up back on, so extra calls cost little.
void EditViewController::restorePreviewEditModel()
{
    if (viewerPane_ && viewerPane_->editModelType() != 0) {
        // Mode first, seek second: the seek then draws the project's own frame at the playhead.
        viewerPane_->restorePreviewEditModel();
        viewerPane_->seekToTime(currentTime_, 3, false);
        resetLevelMeters();
    }
    // A preview of a library item turned the aspect pop-up off.
    if (topBar_)
        topBar_->setAspectTypeEnabled(true);
}

void EditViewController::seekViewerToPlayhead()
{
    if (viewerPane_)
        viewerPane_->seekToTime(currentTime_, 3, false);
}

void EditViewController::updateSelectSource()
{
    // Once the controller is closed, late reports from the viewer or the timeline no longer change
    // the selection.
    if (closed_)
        return;
    setSelectSources(VESourceMultiSelectManager::sourceMultiSelectManager().currentSelectSources());
}

// Playback is paused while the viewer's widget changes windows. actionAutoPlay_ carries the fact
// that it was playing into the enter or exit method, which clears the flag and resumes 100 ms
// later.
void EditViewController::toggleFullScreen()
{
    if (!viewerPane_)
        return;
    actionAutoPlay_ = false;
    if (viewerPane_->playerState() == 1) {
        // Sets the flag only after a real pause, so a viewer that was standing still stays still
        // on the other side.
        previewViewPause();
        actionAutoPlay_ = true;
    }
    if (viewerPane_->isFullScreenMode())
        exitFullScreenPreviewMode();
    else
        enterFullScreenPreviewMode();
}

void EditViewController::enterFullScreenPreviewMode()
{
    QWidget* view = viewerPane_->widget();
    if (!view)
        return;
    fullScreenWindow_ = FullScreenPreviewWindow::window();
    // The viewer's own widget is shown in the full-screen window, not a copy;
    // exitFullScreenPreviewMode has to give it back to viewer_.
    fullScreenWindow_->showView(view);
    viewerPane_->setIsFullScreenMode(true);
    if (actionAutoPlay_) {
        actionAutoPlay_ = false;
        QPointer<EditViewController> self(this);
        QTimer::singleShot(100, this, [self] {
            if (self && self->viewerPane_)
                self->previewViewPlay();
        });
    }
}

void EditViewController::exitFullScreenPreviewMode()
{
    QWidget* view = viewerPane_->widget();
    // The full-screen window lets go of the widget before it gets its old parent back.
    if (fullScreenWindow_ && view)
        fullScreenWindow_->hideView(view);
    if (view) {
        // In Qt, setParent hides the widget, so the show below is needed even if it was visible
        // before. The geometry is set after the new parent because it is relative to that parent.
        view->setParent(viewer_);
        view->setGeometry(viewer_->rect());
        view->show();
    }
    // Switched off before the layout refresh, so the refresh already finds the viewer out of full
    // screen.
    viewerPane_->setIsFullScreenMode(false);
    refreshContendViewUI();
    if (actionAutoPlay_) {
        actionAutoPlay_ = false;
        QPointer<EditViewController> self(this);
        QTimer::singleShot(100, this, [self] {
            if (self && self->viewerPane_)
                self->previewViewPlay();
        });
    }
}

// ---- Tracks -----------------------------------------------------------------------------------

void EditViewController::addTracks(const TrackList& tracks, bool isUndoRedo)
{
    QPointer<EditViewController> self(this);
    ProjectEditManager::projectEditManager().addTrackWithItems(tracks, isUndoRedo,
                                                               [self](bool, const TrackList& added) {
                                                                   if (!self)
                                                                       return;
                                                                   // Uses the list handed to the callback, not the one
                                                                   // that was requested, so the views show the tracks
                                                                   // that were reported as added.
                                                                   self->timelinePane_->addTracks(added);
                                                                   self->viewerPane_->updateTracks(added);
                                                               });
}

void EditViewController::deleteTracks(const TrackList& tracks, bool isUndoRedo)
{
    QPointer<EditViewController> self(this);
    ProjectEditManager::projectEditManager().deleteTracks(tracks, isUndoRedo, [self](bool, const TrackList& gone) {
        if (!self)
            return;
        // Playback stops before the tracks leave the timeline and the viewer.
        self->previewViewPause();
        self->timelinePane_->deleteTracks(gone);
        self->viewerPane_->updateTracks(gone);
        self->projectSourceInfoDidUpdate();
        // With the last content gone the old playhead time has no meaning, so the timeline and the
        // viewer both go back to 0.
        if (self->project_ && projectIsEmpty(*self->project_)) {
            self->timelinePane_->seekToTime(0);
            self->viewerPane_->seekToTime(0, 3, false);
        }
        self->updateEditToolbarStatus();
    });
}

void EditViewController::trackItemInfoChange(const std::shared_ptr<VETrackItem>& track, int type, bool value)
{
    if (!track)
        return;
    // The track's parameters are captured before the change below; recorded after it, undo would
    // restore the new values.
    VEUndoRedoManager::shareInstance().changeTrackInfo(track, track->dictionaryOfParameter());
    if (type == 4) {
        trackTool(QStringLiteral("Lock Track"));
        track->setLock(value);
    } else if (type == 8) {
        trackTool(QStringLiteral("Hide Track"));
        // The value means "hide", the field means "visible", hence the negation: true makes the
        // track invisible.
        track->setVisible(!value);
        if (viewerPane_->playerState() != 1)
            viewerPane_->updateTracks({track});
    } else if (type == 16) {
        trackTool(QStringLiteral("Mute Track"));
        track->setMute(value);
    }
    // Tests the track's state, not the type of change, so muting or hiding a track that is already
    // locked clears the selection as well.
    if (track->isLock()) {
        // Nothing on a locked track stays selected.
        timelinePane_->cancelAllSelectedSourceView();
        EditorSelectManager& selection = EditorSelectManager::manager();
        if (!std::holds_alternative<std::monostate>(selection.selectedData()))
            selection.setSelectedData({});
        // Clips are matched to the track by index. The current clip, the inspector's clip, the
        // current track and the ripple stretch are four separate references, so they are tested
        // one by one.
        if (currentSource_ && currentSource_->trackIndex() == track->trackIndex())
            setCurrentSource(nullptr);
        if (inspectorPane_ && inspectorPane_->source() &&
            inspectorPane_->source()->trackIndex() == track->trackIndex())
            inspectorPane_->setSource(nullptr);
        if (timelinePane_->currentTrackItem() == track)
            timelinePane_->setCurrentTrackItem(nullptr);
        if (rippleSource_ && rippleSource_->trackIndex() == track->trackIndex())
            rippleSource_.reset();
        auto& multi = VESourceMultiSelectManager::sourceMultiSelectManager();
        const auto& picked = multi.currentSelectSources();
        // One picked clip on the locked track is enough to empty the whole multiple selection,
        // including clips on other tracks.
        if (std::any_of(picked.begin(), picked.end(),
                        [&](const auto& clip) { return clip && clip->trackIndex() == track->trackIndex(); }))
            multi.setCurrentSelectSources({});
        // Follows the change to the manager, since this copies the manager's list into the
        // controller.
        updateSelectSource();
    }
    updateTrackWithTrackItem(track);
}

void EditViewController::updateTrackWithTrackItem(const std::shared_ptr<VETrackItem>& track)
{
    if (track && track->isLock() && currentSource_)
        setCurrentSource(nullptr);
    timelinePane_->updateTrackWithTrackItem(track);
    viewerPane_->updateTracks({track});
    projectSourceInfoDidUpdate();
}

void EditViewController::trackAutoFit(bool isUndoRedo)
{
    // Read before the slider gets its new value; this is the zoom that undo returns to.
    const double old = editToolBar_->timeSliderValue();
    const double zoom = timelinePane_->trackAutoFit();
    editToolBar_->setTimeSliderValue(zoom);
    updateProjectTotalTime();
    restorePreviewEditModel();
    if (isUndoRedo)
        recordZoomStep(zoom, old);
}

void EditViewController::trackDetailed()
{
    const double old = editToolBar_->timeSliderValue();
    const double zoom = timelinePane_->trackDetailed();
    editToolBar_->setTimeSliderValue(zoom);
    // The zoom is applied to the timeline explicitly here, while trackAutoFit only moves the
    // slider to the value the timeline returned.
    timelinePane_->updateTrackWithZoom(zoom, 3);
    updateProjectTotalTime();
    restorePreviewEditModel();
    recordZoomStep(zoom, old);
}

void EditViewController::recordZoomStep(double zoom, double oldZoom)
{
    // The history's zoom step is the editor's: undo puts the old zoom back and files the redo.
    QPointer<EditViewController> self(this);
    // The step undoes itself by filing its mirror image. Going from zoom 20 to 50 records (50,
    // 20); undo sets 20 and records (20, 50); redo sets 50 and records (50, 20) again.
    VEUndoRedoManager::shareInstance().registerUndo([self, zoom, oldZoom] {
        if (!self || !self->editToolBar_ || !self->timelinePane_)
            return;
        self->editToolBar_->setTimeSliderValue(oldZoom);
        // Reads the zoom back from the slider, so the timeline follows the value the slider
        // actually holds.
        self->timelinePane_->updateTrackWithZoom(self->editToolBar_->timeSliderValue(), 3);
        self->updateProjectTotalTime();
        self->recordZoomStep(oldZoom, zoom);
    });
}

void EditViewController::removeEmptyTrack()
{
    if (!project_)
        return;
    TrackList audio, video;
    // Sorts the tracks into audio and video; tracks of other types are never collected for
    // removal.
    for (const auto& track : project_->tracks()) {
        if (!track)
            continue;
        if (track->trackType() == VETrackTypeAudio)
            audio.push_back(track);
        else if (track->trackType() == VETrackTypeVideo)
            video.push_back(track);
    }
    TrackList collected;
    // Collects empty tracks in list order until only keep tracks would be left. With keep at 2 and
    // four video tracks (empty, filled, empty, empty), the first and third are collected and the
    // fourth stays. Tracks with clips count towards keep but are never collected.
    auto walk = [&collected](const TrackList& tracks, size_t keep) {
        if (tracks.size() <= keep)
            return;
        size_t left = tracks.size();
        for (const auto& track : tracks) {
            if (track->sources().empty()) {
                collected.push_back(track);
                --left;
            }
            if (left <= keep)
                break;
        }
    };
    // At least one audio track and two video tracks stay, even if they are all empty.
    walk(audio, 1);
    walk(video, 2);
    // Recorded while the tracks are still in the project, before removeTracks takes them out.
    VEUndoRedoManager::shareInstance().removeEmptyTrack(collected);
    project_->removeTracks(collected);
    timelinePane_->deleteTracks(collected);
    viewerPane_->updateTracks(collected);
}

void EditViewController::updateTrackSourceLinkWithSources(const SourceList& sources)
{
    if (!project_ || !project_->sourceLink())
        return;
    // Redraws whole groups, so clips that are linked to the given ones but not in the list are
    // refreshed too.
    for (const auto& group : project_->sourceLink()->fetchSourceGroupWithSources(sources))
        timelinePane_->updateSources(group->allSources());
}

// Works as a switch. If A and B form a group, calling it with A and B unlinks them, while calling
// it with A, B and C drops the old group and links all three.
void EditViewController::addSourceLink(const SourceList& sources)
{
    if (!project_ || sources.size() < 2)
        return;
    std::shared_ptr<VESourceLink> link = project_->sourceLink();
    // The link object is created the first time it is needed, so a project without links may have
    // none.
    if (!link) {
        link = std::make_shared<VESourceLink>();
        project_->setSourceLink(link);
    }
    VEUndoRedoManager& undo = VEUndoRedoManager::shareInstance();
    const auto groups = link->fetchSourceGroupWithSources(sources);
    auto same = std::find_if(groups.begin(), groups.end(),
                             [&](const auto& group) { return group->sourceGroupIsSameWithSources(sources); });
    // One link-change step either way: the groups found before, and the group made (none when
    // the selection is unlinked).
    if (same != groups.end()) {
        link->deleteGroupWithGroup(*same);
        undo.changeSourceLink(groups, {});
    } else {
        auto group = std::make_shared<VESourceGroup>();
        group->addSources(sources);
        // The old groups and the new one are recorded before the link object is changed.
        undo.changeSourceLink(groups, {group});
        for (const auto& old : groups)
            link->deleteGroupWithGroup(old);
        link->addSourceGroup(group);
    }
    link->updateSourceLink();
    // The clips are redrawn directly as well, because after an unlink their group can no longer be
    // looked up by the next call.
    timelinePane_->updateSources(sources);
    updateTrackSourceLinkWithSources(sources);
}

// ---- Markers ----------------------------------------------------------------------------------

void EditViewController::addTrackMark()
{
    if (!project_)
        return;
    trackTool(QStringLiteral("Mark"));
    ProjectEditorState& state = ProjectEditorState::of(*project_);
    // The marker manager is created with the first marker; code that reads it elsewhere has to
    // allow for null.
    if (!state.trackMarkManager)
        state.trackMarkManager = std::make_shared<TrackMarkManager>(project_);
    TrackMarkManager& marks = *state.trackMarkManager;
    // One frame in seconds, counted as 1/30 when the project has no frame rate. At 25 fps it is
    // 0.04: with a marker at 2.00 a playhead at 2.03 adds nothing, while one at 2.05 does.
    const double frame = project_->fps() > 0 ? 1.0 / project_->fps() : 1.0 / 30;
    for (const auto& mark : marks.allMarks())
        if (mark && std::abs(mark->markTime - currentTime_) < frame)
            return;
    std::shared_ptr<TrackMark> mark = marks.createNewMark();
    // The time is set before the marker joins the manager, so it is never in the list with its
    // initial time.
    mark->markTime = currentTime_;
    marks.addTrackMark(mark);
    timelinePane_->updateTimeLineView();
    VEUndoRedoManager::shareInstance().addTrackMarks({mark}, project_);
}

TrackMarkEditWindow* EditViewController::trackmarkEditWindow() const
{
    return trackmarkEditWindow_;
}

void EditViewController::editTrackMark(const std::shared_ptr<TrackMark>& mark)
{
    if (!project_ || !mark)
        return;
    // One editor at a time: another double click hands the open one its marker.
    if (!trackmarkEditWindow_)
        trackmarkEditWindow_ = TrackMarkEditWindow::window();
    // A copy of the pointer for the close handler, which compares it with the member and deletes
    // the window through it.
    QPointer<TrackMarkEditWindow> editor = trackmarkEditWindow_;
    editor->setTrackmark(mark);
    QPointer<EditViewController> self(this);
    auto redraw = [self] {
        if (self && self->timelinePane_)
            self->timelinePane_->updateTimeLineView();
    };
    editor->setDeleteHandle([self, redraw](TrackMarkEditWindow* window) {
        if (!self || !self->project_)
            return;
        // Takes the marker from the window at the time of the click, so the one removed is the one
        // being shown. The local shared pointer keeps it alive for the undo step after the manager
        // has dropped it.
        const std::shared_ptr<TrackMark> gone = window->trackmark();
        if (const auto& marks = ProjectEditorState::of(*self->project_).trackMarkManager)
            marks->deleteTrackMark(gone);
        VEUndoRedoManager::shareInstance().removeTrackMarks({gone}, self->project_);
        redraw();
    });
    // A marker's name, note and colour are written, not recorded for undo.
    editor->setSaveHandle([self, redraw](TrackMarkEditWindow*) {
        if (self && self->project_)
            if (const auto& marks = ProjectEditorState::of(*self->project_).trackMarkManager)
                marks->saveData();
        redraw();
    });
    // Redraws the timeline while the marker is being edited but writes nothing; only the save
    // handler calls saveData.
    editor->setUpdateBlock([redraw](TrackMarkEditWindow*) { redraw(); });
    editor->setCloseHandle([self, editor, redraw] {
        // Clears the member only if it still points to this window, so that the next editTrackMark
        // makes a new one.
        if (self && self->trackmarkEditWindow_ == editor)
            self->trackmarkEditWindow_ = nullptr;
        redraw();
        // Uses deleteLater because this runs from the window's own close handler; a direct delete
        // would destroy it in the middle of its call. It stands outside the test of self, so the
        // window goes away even if the controller is already gone.
        if (editor)
            editor->deleteLater();
    });
    if (window_) {
        const QRect over = window_->geometry();
        // Centres the editor over the main window: with the centre at (800, 500) and an editor of
        // 300 by 200, its corner goes to (650, 400).
        editor->move(over.center() - QPoint(editor->width() / 2, editor->height() / 2));
    }
    editor->show();
    // A reused editor is already visible and may lie behind another window, so show alone would
    // not bring it forward.
    editor->raise();
}
