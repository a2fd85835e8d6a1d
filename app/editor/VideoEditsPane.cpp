/*
 * Joins the inspector view to the editor's controller in both directions. Downwards, the editor
 * sets the project, time, clip and panel, and the calls go to the view while it exists. Upwards,
 * the pane is the view's delegate: an edit reported by the view is passed to the controller's
 * inspectorEdits(), which carries it out, provided reachable() agrees. Text typing is handled here
 * instead, with its own lock and undo step, and location, scale and rotation also make the viewer
 * render again. Values and state numbers otherwise pass through unread.
 */
#include "editor/VideoEditsPane.h"
#include "editing/ClipEditLock.h"

#include "Core/Parameters/VEMosaicFilter.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VETextSource.h"
#include "editing/VEUndoRedoManager.h"
#include "editor/EditToolBar.h"
#include "editor/EditViewController.h"
#include "inspector/VideoEditsView.h"
#include "preview/PreviewView.h"

#include <algorithm>
#include <optional>

namespace {

// Sets a text clip's text under its project's edit lock, then lets the
// controller fit the box and redraw, and the inspector read the clip again.
void applyText(const std::shared_ptr<VETextSource>& clip, const QString& text,
               const QPointer<EditViewController>& controller)
{
    {
        // The inner braces end the lock before the controller is called, so fitting and redrawing
        // do not run under it. Without a controller the lock gets a null project and the text is
        // still set.
        ClipEditLock lock(clip, controller ? controller->project() : nullptr);
        clip->setText(text);
    }
    // The controller is told 3 whatever state the view reported, because applyText does not
    // receive that state.
    if (controller)
        controller->inspectorEdits().videoEditsViewDidUpdateTextSourceString(clip, 3);
}

// One undo step that gives the clip `text` back; replaying it files the step
// that gives back the text it replaced, so redo follows undo.
void fileTextStep(const std::shared_ptr<VETextSource>& clip, const QString& text,
                  const QPointer<EditViewController>& controller)
{
    // The step holds the clip by shared pointer, so the clip lives as long as the step, even if it
    // leaves the project. The controller is held weakly and tested when the step runs.
    VEUndoRedoManager::shareInstance().registerUndo([clip, text, controller] {
        // Must come before applyText, since it reads the text about to be replaced. After "A"
        // became "B" the step holds "A"; undoing it files a step with "B" and then sets "A", and
        // redoing that files "A" and sets "B".
        fileTextStep(clip, clip->text(), controller);
        applyText(clip, text, controller);
        // The inspector has to read the clip again, as this change did not come from its own
        // field.
        if (controller && controller->inspector())
            controller->inspector()->updateSourceState(3);
    });
    VEUndoRedoManager::shareInstance().updateStatus();
}

// The viewer shows a clip placed, zoomed or turned anew once it renders the
// playhead's frame again; a repaint alone shows the frame from before.
void redrawViewer(const QPointer<EditViewController>& controller, int state)
{
    // Seeks to the time the playhead is already at, which renders the frame without moving it. The
    // state goes along from the edit that caused it.
    if (controller && controller->previewView())
        controller->previewView()->seekToTime(controller->currentTime(), state);
}

} // namespace

VideoEditsPane::VideoEditsPane(QWidget* parent, EditViewController* controller)
    : m_view(new VideoEditsView(parent)), m_controller(controller)
{
    // From here on the view's edits arrive at this pane's videoEditsView methods.
    m_view->setDelegate(this);
}

VideoEditsPane::~VideoEditsPane()
{
    // The delegate is cleared before the view is deleted, so nothing the view does while it is
    // being destroyed can call into a pane that is itself going away.
    if (m_view)
        m_view->setDelegate(nullptr);
    delete m_view;
}

VideoEditsView* VideoEditsPane::view() const
{
    return m_view;
}

void VideoEditsPane::setProject(const std::shared_ptr<VEProject>& project)
{
    if (m_view)
        m_view->setProject(project);
}

void VideoEditsPane::setCurrentTime(double seconds)
{
    if (m_view)
        m_view->setCurrentTime(seconds);
}

bool VideoEditsPane::offersPanel(int panel) const
{
    // Negative numbers are refused before the cast, which would turn -1 into 4294967295.
    if (!m_view || panel < 0)
        return false;
    const auto& offered = m_view->typeViewsArr();
    return std::find(offered.begin(), offered.end(), unsigned(panel)) != offered.end();
}

int VideoEditsPane::selViewType() const
{
    // Gives 0 when there is no view, so a 0 does not show by itself that a panel is open.
    return m_view ? int(m_view->selViewType()) : 0;
}

void VideoEditsPane::changeEditViewsType(int panel)
{
    // The same guard as in offersPanel: a negative number would become a huge unsigned one.
    // Whether the panel is on offer is not tested here, so ask offersPanel first if that matters.
    if (m_view && panel >= 0)
        m_view->changeEditViewsType(unsigned(panel));
}

std::shared_ptr<VESource> VideoEditsPane::source() const
{
    return m_view ? m_view->source() : nullptr;
}

void VideoEditsPane::setSource(const std::shared_ptr<VESource>& source)
{
    if (m_view)
        m_view->setSource(source);
}

void VideoEditsPane::updateSourceState(int state)
{
    if (m_view)
        m_view->updateSourceState(state);
}

void VideoEditsPane::finishEditing()
{
    if (m_view)
        m_view->finishEditing();
}

// The gate for the edits below. True guarantees a controller, which is why the methods use
// m_controller without a test of their own once this has passed. It looks at the clip the
// inspector shows, not at the clip an edit names.
bool VideoEditsPane::reachable() const
{
    if (!m_controller)
        return false;
    const auto shown = source();
    // With no clip shown there is nothing to look up, so the edit passes. The project has not been
    // checked at that point and may still be null.
    if (!shown)
        return true;
    const auto project = m_controller->project();
    if (!project)
        return false;
    const auto all = project->allSources();
    // Shared pointers compare by address, so the very same clip object must be in the project; an
    // equal copy does not count. A clip deleted while the inspector still shows it is caught here.
    // The search is linear and runs again for each report, including the steps of a drag.
    return std::find(all.begin(), all.end(), shown) != all.end();
}

bool VideoEditsPane::videoEditsViewIsEditBackgroundInfo(VideoEditsView*)
{
    // Answers false if the controller or its tool bar is missing. This is a question and not an
    // edit, so reachable() is not asked.
    return m_controller && m_controller->editToolBar() && m_controller->editToolBar()->isOperationEditing(11);
}

void VideoEditsPane::videoEditsViewDidUpdateTextSourceString(VideoEditsView*, const std::shared_ptr<VETextSource>& clip,
                                                             const QString& text, int state)
{
    if (!clip || !reachable())
        return;
    // State 1 opens a typing session. The text that comes with it is the one from before the
    // typing, so it is kept for undo and not applied.
    if (state == 1) {
        m_typedClip = clip;
        m_typedFrom = text;
        return;
    }
    // All states but 1 set the text at once, so the viewer follows the typing. No undo step is
    // filed for the steps in between.
    applyText(clip, text, m_controller);
    // Only state 3 for the clip that opened the session goes on to undo. A closing report without
    // such an opening has set the text but files nothing, because the earlier text is unknown.
    if (state != 3 || m_typedClip != clip)
        return;
    // The session ends even when no step is filed, so a later 3 cannot reuse the old text.
    m_typedClip.reset();
    // Typing "Hi" into "Hip" and back to "Hi" files nothing; ending on "Hip" files one step that
    // gives back "Hi", however many keys were pressed.
    if (m_typedFrom != text)
        fileTextStep(clip, m_typedFrom, m_controller);
}

void VideoEditsPane::videoEditsViewDidUpdateMosaicSourceStrength(VideoEditsView*, const std::shared_ptr<VESource>& clip,
                                                                 double strength, int state)
{
    // The view reports a general clip but the controller wants the mosaic type. The cast gives
    // null for another kind of clip, and for a null one, and the report is then dropped before
    // reachable() is asked.
    if (auto mosaic = std::dynamic_pointer_cast<VEMosaicFilter>(clip); mosaic && reachable())
        m_controller->inspectorEdits().videoEditsViewDidUpdateMosaicSourceStrength(mosaic, strength, state);
}

void VideoEditsPane::videoEditsViewDidUpdateMosaicSourceType(VideoEditsView*, const std::shared_ptr<VESource>& clip,
                                                             int32_t mosaicType)
{
    // Filters by type in the same way as the strength above. There is no state here, as a choice
    // of type has no opening or closing phase to pass on.
    if (auto mosaic = std::dynamic_pointer_cast<VEMosaicFilter>(clip); mosaic && reachable())
        m_controller->inspectorEdits().videoEditsViewDidUpdateMosaicSourceType(mosaic, mosaicType);
}

void VideoEditsPane::videoEditsViewDidUpdateSourceGainInfo(VideoEditsView*, const std::shared_ptr<VESource>& clip,
                                                           unsigned band, double position, int state)
{
    // The view counts bands unsigned and the controller takes an int, so the number is converted
    // and otherwise unchanged. The position goes on as the view gave it.
    if (reachable())
        m_controller->inspectorEdits().videoEditsViewDidUpdateSourceGainInfo(clip, int(band), position, state);
}

void VideoEditsPane::videoEditsViewDidUpdateSourceGainType(VideoEditsView*, const std::shared_ptr<VESource>& clip,
                                                           int32_t preset)
{
    if (reachable())
        m_controller->inspectorEdits().videoEditsViewDidUpdateSourceGainType(clip, preset);
}

void VideoEditsPane::videoEditsViewDidUpdateSourceRebackWithType(VideoEditsView*, const std::shared_ptr<VESource>& clip,
                                                                 unsigned code)
{
    // Resets of several kinds share this one call and the code tells them apart. Resets of text
    // clips end in the same controller method, through videoEditsViewDidRebackTextSource.
    if (reachable())
        m_controller->inspectorEdits().videoEditsViewDidUpdateSourceRebackWithType(clip, int(code));
}

void VideoEditsPane::videoEditsViewDidUpdateSourceVolume(VideoEditsView*, const std::shared_ptr<VESource>& clip,
                                                         double volume, int state)
{
    if (reachable())
        m_controller->inspectorEdits().videoEditsViewDidUpdateSourceVolume(clip, volume, state);
}

void VideoEditsPane::videoEditsViewDidUpdateKeyFramesPointVolumeInfo(VideoEditsView*,
                                                                     const std::shared_ptr<VEKeyFramesPoint>& point,
                                                                     double volume, bool needUndo, int state)
{
    // A key frame point is passed on without its clip, so reachable() can judge only by the clip
    // shown. needUndo is left for the controller to act on.
    if (reachable())
        m_controller->inspectorEdits().videoEditsViewDidUpdateKeyFramesPointVolumeInfo(point, volume, needUndo, state);
}

void VideoEditsPane::videoEditsViewDidAddVolumeKeyFramesPoint(VideoEditsView*,
                                                              const std::shared_ptr<VEKeyFramesPoint>& point)
{
    if (reachable())
        m_controller->inspectorEdits().videoEditsViewDidAddVolumeKeyFramesPoint(point);
}

void VideoEditsPane::videoEditsViewDidRemoveVolumeKeyFramesPoint(VideoEditsView*,
                                                                 const std::shared_ptr<VEKeyFramesPoint>& point)
{
    if (reachable())
        m_controller->inspectorEdits().videoEditsViewDidRemoveVolumeKeyFramesPoint(point);
}

void VideoEditsPane::videoEditsViewDidUpdateSourceFadeStatus(VideoEditsView*, const std::shared_ptr<VESource>& clip,
                                                             int status)
{
    // The status goes alone here, while the fade time below sends seconds, status and state
    // together.
    if (reachable())
        m_controller->inspectorEdits().videoEditsViewDidUpdateSourceFadeStatus(clip, status);
}

void VideoEditsPane::videoEditsViewDidUpdateSourceFadeTime(VideoEditsView*, const std::shared_ptr<VESource>& clip,
                                                           double seconds, int status, int state)
{
    if (reachable())
        m_controller->inspectorEdits().videoEditsViewDidUpdateSourceFadeTime(clip, seconds, status, state);
}

void VideoEditsPane::videoEditsViewDidUpdateSourceBackNoice(VideoEditsView*, const std::shared_ptr<VESource>& clip)
{
    // No value comes with this report, just the clip, so the controller has to work out the new
    // setting itself. The level has its own report below.
    if (reachable())
        m_controller->inspectorEdits().videoEditsViewDidUpdateSourceBackNoice(clip);
}

void VideoEditsPane::videoEditsViewDidUpdateSourceBackNoiceLevel(VideoEditsView*, const std::shared_ptr<VESource>& clip,
                                                                 int level, int state)
{
    if (reachable())
        m_controller->inspectorEdits().videoEditsViewDidUpdateSourceBackNoiceLevel(clip, level, state);
}

void VideoEditsPane::videoEditsViewDidUpdateSourcePitchStatus(VideoEditsView*, const std::shared_ptr<VESource>& clip)
{
    // Carries no new value either; the pitch position is reported separately and with a state.
    if (reachable())
        m_controller->inspectorEdits().videoEditsViewDidUpdateSourcePitchStatus(clip);
}

void VideoEditsPane::videoEditsViewDidUpdateSourcePitchValue(VideoEditsView*, const std::shared_ptr<VESource>& clip,
                                                             double position, int state)
{
    if (reachable())
        m_controller->inspectorEdits().videoEditsViewDidUpdateSourcePitchValue(clip, position, state);
}

void VideoEditsPane::videoEditsViewDidUpdateSourceRenderParameterInfo(VideoEditsView*,
                                                                      const std::shared_ptr<VESource>& clip,
                                                                      unsigned renderType, double fraction, int state)
{
    // One call serves the different render parameters, told apart by renderType. The fraction is
    // not turned into the parameter's own units here, so the controller receives what the view
    // reported.
    if (reachable())
        m_controller->inspectorEdits().videoEditsViewDidUpdateSourceRenderParameterInfo(clip, int(renderType), fraction,
                                                                                        state);
}

void VideoEditsPane::videoEditsViewDidRebackSourceRenderParameterInfo(VideoEditsView*,
                                                                      const std::shared_ptr<VESource>& clip,
                                                                      unsigned renderType)
{
    // The reset counterpart of the call above, with the same renderType but no value.
    if (reachable())
        m_controller->inspectorEdits().videoEditsViewDidRebackSourceRenderParameterInfo(clip, int(renderType));
}

void VideoEditsPane::videoEditsViewDidTransitionDurationChanged(VideoEditsView*,
                                                                const std::shared_ptr<VETrackTransition>& transition,
                                                                double duration, int state)
{
    // What is edited is a transition, yet reachable() still tests the clip shown and passes when
    // there is none. The transition itself is not looked up in the project.
    if (reachable())
        m_controller->inspectorEdits().videoEditsViewDidTransitionDurationChanged(transition, duration, state);
}

void VideoEditsPane::videoEditsViewDidTransitionDurationReback(VideoEditsView*,
                                                               const std::shared_ptr<VETrackTransition>& transition)
{
    if (reachable())
        m_controller->inspectorEdits().videoEditsViewDidTransitionDurationReback(transition);
}

void VideoEditsPane::videoEditsViewDidTransitionVisiableStatusUpdate(
    VideoEditsView*, const std::shared_ptr<VETrackTransition>& transition)
{
    if (reachable())
        m_controller->inspectorEdits().videoEditsViewDidTransitionVisiableStatusUpdate(transition);
}

void VideoEditsPane::videoEditsViewDidDeleteTransition(VideoEditsView*,
                                                       const std::shared_ptr<VETrackTransition>& transition)
{
    // The shared pointer keeps the transition alive for the duration of the call, even if the
    // controller takes it out of the project.
    if (reachable())
        m_controller->inspectorEdits().videoEditsViewDidDeleteTransition(transition);
}

void VideoEditsPane::videoEditsViewDidUpdateSourceTransitionDuration(VideoEditsView*,
                                                                     const std::shared_ptr<VESource>& clip,
                                                                     unsigned side, double seconds, int state)
{
    // The side goes on unsigned, just as the view reports it.
    if (reachable())
        m_controller->inspectorEdits().videoEditsViewDidUpdateSourceTransitionDuration(clip, side, seconds, state);
}

void VideoEditsPane::videoEditsViewDidDeleteSourceTransition(VideoEditsView*, int64_t side)
{
    // Only the side is known here, so the controller has to find the clip itself.
    if (reachable())
        m_controller->inspectorEdits().videoEditsViewDidDeleteSourceTransition(side);
}

void VideoEditsPane::videoEditsViewDidSourceHeadTranstionVisiableStatusUpdated(VideoEditsView*,
                                                                               const std::shared_ptr<VESource>& clip)
{
    // Head and tail are two reports from the view but one call on the controller: false stands for
    // the head here, and true for the tail in the next method.
    if (reachable())
        m_controller->inspectorEdits().videoEditsViewDidSourceTransitionVisiableStatusUpdated(clip, false);
}

void VideoEditsPane::videoEditsViewDidSourceTailTranstionVisiableStatusUpdated(VideoEditsView*,
                                                                               const std::shared_ptr<VESource>& clip)
{
    if (reachable())
        m_controller->inspectorEdits().videoEditsViewDidSourceTransitionVisiableStatusUpdated(clip, true);
}

void VideoEditsPane::videoEditsViewDidUpdateSourceLocationInfo(VideoEditsView*, const std::shared_ptr<VESource>& clip,
                                                               QPointF location, int state)
{
    // Returns early instead of wrapping one call, because two steps follow and neither may run for
    // a clip that has left the project.
    if (!reachable())
        return;
    m_controller->inspectorEdits().videoEditsViewDidUpdateSourceLocationInfo(clip, location, state);
    // Comes after the controller's update; the other way round the frame would be rendered with
    // the old location.
    redrawViewer(m_controller, state);
}

void VideoEditsPane::videoEditsViewDidUpdateKeyFramesPointLocationInfo(VideoEditsView*,
                                                                       const std::shared_ptr<VEKeyFramesPoint>& point,
                                                                       QPointF location, bool needUndo, int state)
{
    // Just hands the edit on. The seek made for a clip's own location is not made from here for a
    // key frame point.
    if (reachable())
        m_controller->inspectorEdits().videoEditsViewDidUpdateKeyFramesPointLocationInfo(point, location, needUndo,
                                                                                         state);
}

void VideoEditsPane::videoEditsViewDidUpdateSourceScalePoint(VideoEditsView*, const std::shared_ptr<VESource>& clip,
                                                             QPointF scale, const QRectF& baseFrame, int state)
{
    if (!reachable())
        return;
    // The scale travels with the base frame it refers to, and both go on unchanged. As with the
    // location, the edit comes first and the new frame second.
    m_controller->inspectorEdits().videoEditsViewDidUpdateSourceScalePoint(clip, scale, baseFrame, state);
    redrawViewer(m_controller, state);
}

void VideoEditsPane::videoEditsViewDidUpdateKeyFramesPointScalePoint(VideoEditsView*,
                                                                     const std::shared_ptr<VEKeyFramesPoint>& point,
                                                                     QPointF startScale, bool needUndo, int state)
{
    // This carries the starting scale, not the new one as the clip's own scale report does, so do
    // not swap the two arguments when changing either path.
    if (reachable())
        m_controller->inspectorEdits().videoEditsViewDidUpdateKeyFramesPointScalePoint(point, startScale, needUndo,
                                                                                       state);
}

void VideoEditsPane::videoEditsViewDidUpdateSourceRotateInfo(VideoEditsView*, const std::shared_ptr<VESource>& clip,
                                                             double degrees, int state)
{
    if (!reachable())
        return;
    m_controller->inspectorEdits().videoEditsViewDidUpdateSourceRotateInfo(clip, degrees, state);
    // Rendered after the angle is stored, for the same reason as the location. The degrees are not
    // wrapped or limited here.
    redrawViewer(m_controller, state);
}

void VideoEditsPane::videoEditsViewDidUpdateRotateKeyPoint(VideoEditsView*, const std::shared_ptr<VEKeyFramesPoint>& point,
                                                           double degrees, bool needUndo, int state)
{
    if (reachable())
        m_controller->inspectorEdits().videoEditsViewDidUpdateRotateKeyPoint(point, degrees, needUndo, state);
}

void VideoEditsPane::videoEditsViewDidUpdateSourceOpacityInfo(VideoEditsView*, const std::shared_ptr<VESource>& clip,
                                                              double opacity, int state)
{
    // Opacity is passed on without the seek that location, scale and rotation get from this pane.
    if (reachable())
        m_controller->inspectorEdits().videoEditsViewDidUpdateSourceOpacityInfo(clip, opacity, state);
}

void VideoEditsPane::videoEditsViewDidUpdateOpacityKeyPoint(VideoEditsView*, const std::shared_ptr<VEKeyFramesPoint>& point,
                                                            double opacity, bool needUndo, int state)
{
    if (reachable())
        m_controller->inspectorEdits().videoEditsViewDidUpdateOpacityKeyPoint(point, opacity, needUndo, state);
}

void VideoEditsPane::videoEditsViewEditSourceAddNewKeyframePoint(VideoEditsView*, const std::shared_ptr<VESource>& clip,
                                                                 const std::shared_ptr<VEKeyFramesPoint>& point, int type)
{
    // Takes both the clip and the new point, unlike the reports that change an existing point;
    // type is passed through unread.
    if (reachable())
        m_controller->inspectorEdits().videoEditsViewEditSourceAddNewKeyframePoint(clip, point, type);
}

void VideoEditsPane::videoEditsViewDidTransfromHorizontalMirrorChanged(VideoEditsView*,
                                                                       const std::shared_ptr<VESource>& clip)
{
    // No on or off value is sent, so the controller derives the new mirror setting from the clip.
    if (reachable())
        m_controller->inspectorEdits().videoEditsViewDidTransfromHorizontalMirrorChanged(clip);
}

void VideoEditsPane::videoEditsViewDidTransfromVerticalMirrorChanged(VideoEditsView*, const std::shared_ptr<VESource>& clip)
{
    if (reachable())
        m_controller->inspectorEdits().videoEditsViewDidTransfromVerticalMirrorChanged(clip);
}

void VideoEditsPane::videoEditsViewDidUpdateSourceWithTextAlignment(VideoEditsView*, const std::shared_ptr<VETextSource>& clip, int64_t alignment)
{
    // Alignment and the colours below arrive without a state, so there is no opening or closing
    // phase to forward. Line height, kerning and stroke size do carry one.
    if (reachable())
        m_controller->inspectorEdits().videoEditsViewDidUpdateSourceWithTextAlignment(clip, alignment);
}

void VideoEditsPane::videoEditsViewDidSelectTextColor(VideoEditsView*, const std::shared_ptr<VETextSource>& clip, const QColor& color)
{
    if (reachable())
        m_controller->inspectorEdits().videoEditsViewDidSelectTextColor(clip, color);
}

void VideoEditsPane::videoEditsViewDidUpdateSourceTextStrokeColor(VideoEditsView*, const std::shared_ptr<VETextSource>& clip, const QColor& color)
{
    if (reachable())
        m_controller->inspectorEdits().videoEditsViewDidUpdateSourceTextStrokeColor(clip, color);
}

void VideoEditsPane::videoEditsViewDidUpdateSourceTextBackgroundColor(VideoEditsView*, const std::shared_ptr<VETextSource>& clip, const QColor& color)
{
    if (reachable())
        m_controller->inspectorEdits().videoEditsViewDidUpdateSourceTextBackgroundColor(clip, color);
}

void VideoEditsPane::videoEditsViewDidUpdateSourceTextLineHeight(VideoEditsView*, const std::shared_ptr<VETextSource>& clip, double spacing, int state)
{
    if (reachable())
        m_controller->inspectorEdits().videoEditsViewDidUpdateSourceTextLineHeight(clip, spacing, state);
}

void VideoEditsPane::videoEditsViewDidUpdateSourceTextKern(VideoEditsView*, const std::shared_ptr<VETextSource>& clip, double kern, int state)
{
    if (reachable())
        m_controller->inspectorEdits().videoEditsViewDidUpdateSourceTextKern(clip, kern, state);
}

void VideoEditsPane::videoEditsViewDidUpdateSourceTextStrokeSize(VideoEditsView*, const std::shared_ptr<VETextSource>& clip, double thickness, int state)
{
    if (reachable())
        m_controller->inspectorEdits().videoEditsViewDidUpdateSourceTextStrokeSize(clip, thickness, state);
}

void VideoEditsPane::videoEditsViewDidUpdateSourceChangeTextFont(VideoEditsView*, const std::shared_ptr<VETextSource>& clip, const std::optional<QVariantMap>& originalStyle, int state)
{
    // The earlier style is optional and is passed on as it is, so the controller must also cope
    // with a report that has none.
    if (reachable())
        m_controller->inspectorEdits().videoEditsViewDidUpdateSourceChangeTextFont(clip, originalStyle, state);
}

void VideoEditsPane::videoEditsViewDidUpdateTextSource(VideoEditsView*, const std::shared_ptr<VETextSource>& clip,
                                                       const QVariantMap& originalStyle)
{
    // Here the earlier style is required, in contrast to the font change above, and there is no
    // state.
    if (reachable())
        m_controller->inspectorEdits().videoEditsViewDidUpdateTextSource(clip, originalStyle);
}

void VideoEditsPane::videoEditsViewDidRebackTextSource(VideoEditsView*, const std::shared_ptr<VETextSource>& clip,
                                                       unsigned type, const QVariantMap&)
{
    // The controller takes the style from before the reset itself.
    if (reachable())
        m_controller->inspectorEdits().videoEditsViewDidUpdateSourceRebackWithType(clip, int(type));
}

void VideoEditsPane::videoEditsViewDidUpdateTextStrokeEnabled(VideoEditsView*, const std::shared_ptr<VETextSource>& clip,
                                                              const QColor& color, double thickness)
{
    // Colour and thickness come together, so the controller has both when the stroke is switched.
    if (reachable())
        m_controller->inspectorEdits().videoEditsViewDidUpdateTextStrokeEnabled(clip, color, thickness);
}

void VideoEditsPane::videoEditsViewDidUpdateTextBackEnabled(VideoEditsView*, const std::shared_ptr<VETextSource>& clip,
                                                            const QColor& color)
{
    // The background needs a colour alone, otherwise this works as the stroke report does.
    if (reachable())
        m_controller->inspectorEdits().videoEditsViewDidUpdateTextBackEnabled(clip, color);
}
