/*
 * Binds the clip inspector to the editor window in both directions. The window drives the public
 * half, handing in the project, time, clip and panel, and the view answers through the private
 * delegate overrides, which pass what the user changed towards the controller. Reports that carry
 * a state argument belong to a running gesture and can arrive many times; those without one are
 * complete in a single call. Between calls the class itself keeps two guarded pointers, to the
 * view and the controller, and the clip and text a typing gesture started from.
 */
#pragma once
// The editor window's clip inspector: the inspector view behind the pane
// interface, and the inspector's delegate. Made when the inspector opens and
// dropped when it closes. Every report the inspector sends reaches the
// window's controller, which applies it before the call returns; a report the
// controller has no handler for yet changes nothing.

#include "editor/EditInspectorPane.h"
#include "inspector/VideoEditsViewDelegate.h"

#include <QPointer>

// Forward declarations are enough because this header names these types through pointers and
// templates alone. A source file that calls into one of them must include its full definition.
class EditViewController;
class QWidget;
class VEProject;
class VideoEditsView;

// The delegate base is private, so outside code cannot treat a pane as a delegate; the conversion
// needed to register with the view compiles inside the class's own members. The view still reaches
// the private overrides through virtual dispatch.
class VideoEditsPane : public EditInspectorPane, private VideoEditsViewDelegate {
public:
    VideoEditsPane(QWidget* parent, EditViewController* controller);
    // A QPointer member deletes nothing when it goes away, so the view's lifetime rests on its Qt
    // parent or on an explicit delete, not on the member.
    ~VideoEditsPane() override;

    // Returns a raw pointer, which loses the null-on-destroy guard of the member behind it. Ask
    // again when needed instead of storing the result.
    VideoEditsView* view() const;
    // Not part of the pane interface's marked overrides, so call it through the concrete type. The
    // class declares no project field of its own.
    void setProject(const std::shared_ptr<VEProject>& project);
    void setCurrentTime(double seconds);

    // Panel numbers are plain ints here and in changeEditViewsType, as are the state values
    // elsewhere, so the compiler will not catch one passed for the other.
    bool offersPanel(int panel) const override;
    int selViewType() const override;
    void changeEditViewsType(int panel) override;
    // The result is a shared pointer by value, so a caller that keeps it also keeps the clip
    // alive, even after the clip leaves the project. Expect null when the inspector shows the
    // project's own settings.
    std::shared_ptr<VESource> source() const override;
    void setSource(const std::shared_ptr<VESource>& source) override;
    void updateSourceState(int state) override;
    void finishEditing() override;

private:
    // Whether the inspector's reports may reach the controller: the clip it shows (none for the
    // project's own settings) is still in the project. A clip that left it (its add undone, a
    // delete) takes no edit, so no step of it enters the history.
    bool reachable() const;
    // A question from the view, not a report: it is the one delegate override here that returns a
    // value, so it must answer and not change anything.
    bool videoEditsViewIsEditBackgroundInfo(VideoEditsView*) override;
    // Typing: the text goes into the clip at every step; the gesture's end
    // files one undo step back to the text its began carried.
    void videoEditsViewDidUpdateTextSourceString(VideoEditsView*, const std::shared_ptr<VETextSource>& clip,
                                                 const QString& text, int state) override;
    void videoEditsViewDidUpdateMosaicSourceStrength(VideoEditsView*, const std::shared_ptr<VESource>& clip,
                                                     double strength, int state) override;
    // A mosaic type is picked in one go, so there is no state and no gesture end to wait for,
    // unlike the strength above.
    void videoEditsViewDidUpdateMosaicSourceType(VideoEditsView*, const std::shared_ptr<VESource>& clip,
                                                 int32_t mosaicType) override;

    // The band comes with each step, since no field here remembers which band a drag began on.
    void videoEditsViewDidUpdateSourceGainInfo(VideoEditsView*, const std::shared_ptr<VESource>& clip, unsigned band,
                                               double position, int state) override;
    void videoEditsViewDidUpdateSourceGainType(VideoEditsView*, const std::shared_ptr<VESource>& clip,
                                               int32_t preset) override;
    // A reset names what to reset but not the value to go back to, so that value has to come from
    // somewhere other than the arguments.
    void videoEditsViewDidUpdateSourceRebackWithType(VideoEditsView*, const std::shared_ptr<VESource>& clip,
                                                     unsigned code) override;
    void videoEditsViewDidUpdateSourceRenderParameterInfo(VideoEditsView*, const std::shared_ptr<VESource>& clip,
                                                          unsigned renderType, double fraction, int state) override;
    void videoEditsViewDidRebackSourceRenderParameterInfo(VideoEditsView*, const std::shared_ptr<VESource>& clip,
                                                          unsigned renderType) override;
    void videoEditsViewDidTransitionDurationChanged(VideoEditsView*, const std::shared_ptr<VETrackTransition>& transition,
                                                    double duration, int state) override;
    void videoEditsViewDidTransitionDurationReback(VideoEditsView*,
                                                   const std::shared_ptr<VETrackTransition>& transition) override;
    // No on or off flag is passed, so the new visibility cannot be read from the arguments; it
    // depends on what the transition holds when the call arrives.
    void videoEditsViewDidTransitionVisiableStatusUpdate(VideoEditsView*,
                                                         const std::shared_ptr<VETrackTransition>& transition) override;
    void videoEditsViewDidDeleteTransition(VideoEditsView*,
                                           const std::shared_ptr<VETrackTransition>& transition) override;
    // The side is unsigned here but a signed 64-bit number in the delete report below. Convert
    // with care: a signed -1 turned into a 32-bit unsigned becomes 4294967295 and matches no small
    // side number.
    void videoEditsViewDidUpdateSourceTransitionDuration(VideoEditsView*, const std::shared_ptr<VESource>& clip,
                                                         unsigned side, double seconds, int state) override;
    // No clip is passed, so the side alone does not identify what to delete; the clip has to be
    // known by other means.
    void videoEditsViewDidDeleteSourceTransition(VideoEditsView*, int64_t side) override;
    void videoEditsViewDidSourceHeadTranstionVisiableStatusUpdated(VideoEditsView*,
                                                                   const std::shared_ptr<VESource>& clip) override;
    void videoEditsViewDidSourceTailTranstionVisiableStatusUpdated(VideoEditsView*,
                                                                   const std::shared_ptr<VESource>& clip) override;
    void videoEditsViewDidUpdateSourceWithTextAlignment(VideoEditsView*, const std::shared_ptr<VETextSource>& clip,
                                                        int64_t alignment) override;
    // Colour reports carry no state, so each one that arrives is an edit of its own, unlike the
    // line height, kern and stroke size drags below.
    void videoEditsViewDidSelectTextColor(VideoEditsView*, const std::shared_ptr<VETextSource>& clip,
                                          const QColor& color) override;
    void videoEditsViewDidUpdateSourceTextStrokeColor(VideoEditsView*, const std::shared_ptr<VETextSource>& clip,
                                                      const QColor& color) override;
    void videoEditsViewDidUpdateSourceTextBackgroundColor(VideoEditsView*, const std::shared_ptr<VETextSource>& clip,
                                                          const QColor& color) override;
    void videoEditsViewDidUpdateSourceTextLineHeight(VideoEditsView*, const std::shared_ptr<VETextSource>& clip,
                                                     double spacing, int state) override;
    void videoEditsViewDidUpdateSourceTextKern(VideoEditsView*, const std::shared_ptr<VETextSource>& clip, double kern,
                                               int state) override;
    void videoEditsViewDidUpdateSourceTextStrokeSize(VideoEditsView*, const std::shared_ptr<VETextSource>& clip,
                                                     double thickness, int state) override;
    // The style is optional: an absent map means none came with this step, while an empty map is a
    // style without entries. Test for presence before reading it.
    void videoEditsViewDidUpdateSourceChangeTextFont(VideoEditsView*, const std::shared_ptr<VETextSource>& clip,
                                                     const std::optional<QVariantMap>& originalStyle,
                                                     int state) override;
    // Here the original style is required and there is no state, so the one call brings both the
    // clip and what is needed to go back.
    void videoEditsViewDidUpdateTextSource(VideoEditsView*, const std::shared_ptr<VETextSource>& clip,
                                           const QVariantMap& originalStyle) override;
    void videoEditsViewDidRebackTextSource(VideoEditsView*, const std::shared_ptr<VETextSource>& clip, unsigned type,
                                           const QVariantMap& originalStyle) override;
    // Colour and thickness travel together so that switching the stroke on can set both in one
    // edit; the background report below needs just the colour.
    void videoEditsViewDidUpdateTextStrokeEnabled(VideoEditsView*, const std::shared_ptr<VETextSource>& clip,
                                                  const QColor& color, double thickness) override;
    void videoEditsViewDidUpdateTextBackEnabled(VideoEditsView*, const std::shared_ptr<VETextSource>& clip,
                                                const QColor& color) override;

    void videoEditsViewDidUpdateSourceVolume(VideoEditsView*, const std::shared_ptr<VESource>& clip, double volume,
                                             int state) override;
    // needUndo and state are separate: state says where the gesture stands, needUndo whether the
    // change wants an undo step. Reading one for the other would lose a step or file an extra one.
    void videoEditsViewDidUpdateKeyFramesPointVolumeInfo(VideoEditsView*, const std::shared_ptr<VEKeyFramesPoint>& point,
                                                         double volume, bool needUndo, int state) override;
    void videoEditsViewDidAddVolumeKeyFramesPoint(VideoEditsView*, const std::shared_ptr<VEKeyFramesPoint>& point) override;
    // The shared pointer lets an undo step hold on to the removed point, so that putting it back
    // restores the same object instead of a copy.
    void videoEditsViewDidRemoveVolumeKeyFramesPoint(VideoEditsView*,
                                                     const std::shared_ptr<VEKeyFramesPoint>& point) override;
    void videoEditsViewDidUpdateSourceFadeStatus(VideoEditsView*, const std::shared_ptr<VESource>& clip,
                                                 int status) override;
    // status and state are neighbouring ints, so swapping them compiles silently. The fade status
    // comes first and the gesture state last.
    void videoEditsViewDidUpdateSourceFadeTime(VideoEditsView*, const std::shared_ptr<VESource>& clip, double seconds,
                                               int status, int state) override;

    void videoEditsViewDidUpdateSourceBackNoice(VideoEditsView*, const std::shared_ptr<VESource>& clip) override;
    // The level is an int next to the int state, the same silent swap risk as with the fade time;
    // the level comes first.
    void videoEditsViewDidUpdateSourceBackNoiceLevel(VideoEditsView*, const std::shared_ptr<VESource>& clip, int level,
                                                     int state) override;
    void videoEditsViewDidUpdateSourcePitchStatus(VideoEditsView*, const std::shared_ptr<VESource>& clip) override;
    void videoEditsViewDidUpdateSourcePitchValue(VideoEditsView*, const std::shared_ptr<VESource>& clip, double position,
                                                 int state) override;

    void videoEditsViewDidUpdateSourceLocationInfo(VideoEditsView*, const std::shared_ptr<VESource>& clip, QPointF location,
                                                   int state) override;
    void videoEditsViewDidUpdateKeyFramesPointLocationInfo(VideoEditsView*, const std::shared_ptr<VEKeyFramesPoint>& point,
                                                           QPointF location, bool needUndo, int state) override;
    // The scale is a pair, so the two axes can differ, and the base frame comes along because the
    // scale alone does not say which rectangle it applies to.
    void videoEditsViewDidUpdateSourceScalePoint(VideoEditsView*, const std::shared_ptr<VESource>& clip, QPointF scale,
                                                 const QRectF& baseFrame, int state) override;
    // The pair is named for the start of the gesture, where the clip report above passes the scale
    // itself. Do not copy the arithmetic of one handler into the other.
    void videoEditsViewDidUpdateKeyFramesPointScalePoint(VideoEditsView*, const std::shared_ptr<VEKeyFramesPoint>& point,
                                                         QPointF startScale, bool needUndo, int state) override;
    void videoEditsViewDidUpdateSourceRotateInfo(VideoEditsView*, const std::shared_ptr<VESource>& clip, double degrees,
                                                 int state) override;
    void videoEditsViewDidUpdateRotateKeyPoint(VideoEditsView*, const std::shared_ptr<VEKeyFramesPoint>& point,
                                               double degrees, bool needUndo, int state) override;
    void videoEditsViewDidUpdateSourceOpacityInfo(VideoEditsView*, const std::shared_ptr<VESource>& clip, double opacity,
                                                  int state) override;
    void videoEditsViewDidUpdateOpacityKeyPoint(VideoEditsView*, const std::shared_ptr<VEKeyFramesPoint>& point,
                                                double opacity, bool needUndo, int state) override;
    void videoEditsViewEditSourceAddNewKeyframePoint(VideoEditsView*, const std::shared_ptr<VESource>& clip,
                                                     const std::shared_ptr<VEKeyFramesPoint>& point, int type) override;
    // Neither mirror report says which way the flag went, so applying one twice is not the same as
    // applying it once if the handler flips the flag.
    void videoEditsViewDidTransfromHorizontalMirrorChanged(VideoEditsView*, const std::shared_ptr<VESource>& clip) override;
    void videoEditsViewDidTransfromVerticalMirrorChanged(VideoEditsView*, const std::shared_ptr<VESource>& clip) override;
    // The transform tab's key frame button and resets, its crop and speed
    // sections and the sound tab's speed row (VideoEditsPaneTransform.cpp).
    void videoEditsViewEditSourceRemoveKeyframePoint(VideoEditsView*, const std::shared_ptr<VESource>& clip,
                                                     const std::shared_ptr<VEKeyFramesPoint>& point, int type) override;
    // The four old values arrive with the report so that one undo step can restore frame, scale,
    // rotation and opacity together, without reading them from a clip that may already be reset.
    void videoEditsViewDidResetSourceTransform(VideoEditsView*, const std::shared_ptr<VESource>& clip,
                                               const QRectF& oldBaseFrame, QPointF oldScale, double oldRotate,
                                               double oldOpacity) override;
    // point and before have the same type, so a swap compiles and would exchange the undo and redo
    // sides. The earlier values come last.
    void videoEditsViewDidResetKeyFramesPoint(VideoEditsView*, const std::shared_ptr<VESource>& clip,
                                              const std::shared_ptr<VEKeyFramesPoint>& point,
                                              const std::shared_ptr<VEKeyFramesPoint>& before) override;
    void videoEditsViewDidUpdateSourceCropRect(VideoEditsView*, const std::shared_ptr<VESource>& clip, const QRectF& rect,
                                               int state) override;
    // Unlike the transform reset, no old rectangle is passed; a handler that wants it for undo
    // must read it from the clip before overwriting it.
    void videoEditsViewDidResetSourceCropRect(VideoEditsView*, const std::shared_ptr<VESource>& clip) override;
    void videoEditsViewDidAddedTailorKeyFramesPoint(VideoEditsView*, const std::shared_ptr<VEKeyFramesPoint>& point) override;
    void videoEditsViewDidResetTailorKeyFramesPoint(VideoEditsView*, const std::shared_ptr<VEKeyFramesPoint>& point) override;
    // There is no needUndo here, unlike the location, scale, rotation and opacity key frame
    // reports, so the state alone has to tell when a step is due.
    void videoEditsViewDidUpdateTailorKeyFramesPoint(VideoEditsView*, const std::shared_ptr<VEKeyFramesPoint>& point,
                                                     const QRectF& rect, int state) override;
    void videoEditsViewDidUpdateSourceSpeed(VideoEditsView*, const std::shared_ptr<VESource>& clip, double speed,
                                            int state) override;
    // Placement and strength share one report, so both arrive even when a drag moves just one of
    // them.
    void videoEditsViewDidUpdateMaskFilter(VideoEditsView*, const std::shared_ptr<VESource>& clip,
                                           const std::shared_ptr<VEMaskFilter>& mask, const QRectF& placement,
                                           double strength, int state) override;
    void videoEditsViewDidUpdateMaskInvert(VideoEditsView*, const std::shared_ptr<VESource>& clip,
                                           const std::shared_ptr<VEMaskFilter>& mask) override;

    // The blur and colour panels and the Effects tab's list (VideoEditsPaneEffects.cpp).
    void videoEditsViewDidUpdateProjectFuzzy(VideoEditsView*, double value, int state) override;
    void videoEditsViewDidSelectColor(VideoEditsView*, const QColor& color) override;
    void videoEditsViewDidSelectColorWithStickerImage(VideoEditsView*, const QColor& color, const QImage& original) override;
    // Takes the same arguments as the report above but goes the opposite way, so the two must stay
    // separate methods. QImage shares its pixels on copy, which keeps holding the original for
    // undo cheap.
    void videoEditsViewDidRebackWithColorWithStickerImage(VideoEditsView*, const QColor& color,
                                                          const QImage& original) override;
    void videoEditsViewDidSourceAllEffectDeleted(VideoEditsView*, const std::shared_ptr<VESource>& clip) override;
    void videoEditsViewDidUpdateFilterSource(VideoEditsView*, const std::shared_ptr<VEFilterSource>& filter,
                                             double strength, int state) override;
    void videoEditsViewDidUpdateSourceAnimationDuration(VideoEditsView*, const std::shared_ptr<VESource>& clip,
                                                        unsigned kind, double seconds, int state) override;
    // The filter and its clip both come along, since removing from a clip's list, and putting back
    // on undo, needs to know the list's owner.
    void videoEditsViewDidDeleteFilterSource(VideoEditsView*, const std::shared_ptr<VEFilterSource>& filter,
                                             const std::shared_ptr<VESource>& clip) override;
    void videoEditsViewDidDeleteSourceAnimationWithType(VideoEditsView*, int32_t code,
                                                        const std::shared_ptr<VESource>& clip) override;
    void videoEditsViewDidFilterSourceVisiableStatusUpdated(VideoEditsView*,
                                                            const std::shared_ptr<VEFilterSource>& filter) override;
    void videoEditsViewDidSourceInfoVisiableStatusUpdated(VideoEditsView*, const std::shared_ptr<VESource>& clip,
                                                          unsigned kind) override;

    // Turns null by itself when the view is destroyed, so test it before use; Qt may delete the
    // widget through its parent while the pane still exists.
    QPointer<VideoEditsView> m_view;
    // Guarded for the same reason: the pane does not own the controller, and a report may come
    // when it is already gone.
    QPointer<EditViewController> m_controller;
    // The text from before the typing gesture that runs, and its clip.
    std::shared_ptr<VETextSource> m_typedClip;
    // Belongs with the clip above and means nothing without it. If typing takes "Hi" through "Hi
    // t" to "Hi there", this stays "Hi" and a single undo returns there. An empty text is a valid
    // start, so emptiness must not be read as no gesture running.
    QString m_typedFrom;
};
